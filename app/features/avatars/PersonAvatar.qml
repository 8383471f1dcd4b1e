import QtQuick
import Vexlo

// A person's round picture: the photo from the people-photo cache (the user's own profile
// photo for the active mailbox's address), else the initials of the name on a colour chosen
// by the address. It has no action of its own.
//   PersonAvatar { name: peer.label; email: peer.email; size: 48 }
Item {
    id: root

    property string name
    property string email
    property real size: 40
    // The owner of the page it is on (a PageOwner key); empty in the shells.
    property string owner: ""

    implicitWidth: size
    implicitHeight: size

    PersonPhoto {
        id: source

        app: App
        owner: root.owner
        email: root.email
    }

    Avatar {
        anchors.fill: parent
        name: root.name
        seed: root.email
        size: root.size
        photo: source.hasPhoto ? source.photo : null
    }
}
