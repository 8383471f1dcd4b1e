import QtQuick
import Vexlo

// A message centred in the space it is given: an optional icon badge, the title, an optional
// message and an optional action (a component, usually a button).
//   EmptyState { anchors.fill: parent; icon: "inbox"; title: ...; message: ... }
Item {
    id: root

    property string title
    property string icon: ""
    property string message: ""
    property Component action: null

    implicitWidth: column.width + 64
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column

        anchors.centerIn: parent
        width: Math.min(280, Math.max(0, root.width - 64))
        spacing: 0

        Item {
            objectName: "iconBadge"
            visible: root.icon !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: 132
            height: visible ? 132 + 20 : 0

            Rectangle {
                width: 132
                height: 132
                radius: 66
                color: Qt.rgba(App.c.accentSoft.r, App.c.accentSoft.g, App.c.accentSoft.b,
                               App.c.accentSoft.a / 2)

                Rectangle {
                    anchors.centerIn: parent
                    width: 92
                    height: 92
                    radius: 46
                    color: App.c.background

                    Rectangle {
                        anchors.fill: parent
                        radius: 46
                        color: App.c.accentSoft

                        AppIcon {
                            anchors.centerIn: parent
                            width: 38
                            height: 38
                            name: root.icon
                            ctaGradient: true
                        }
                    }
                }
            }
        }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            textStyle: AppTypography.navTitle(App.c).withSize(19).withWeight(700)
        }

        Item {
            width: 1
            height: root.message !== "" ? 8 : 0
        }

        AppText {
            objectName: "message"
            visible: root.message !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: AppTypography.rowSubtitle(App.c).withSize(13.5).withLineHeight(1.5)
        }

        Item {
            width: 1
            height: root.action ? 20 : 0
        }

        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: root.action !== null
            sourceComponent: root.action
        }
    }
}
