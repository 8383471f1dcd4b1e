import QtQuick
import QtQuick.Controls
import Vexlo

// The tasks area of a shell: the desktop workspace on windows at least 1000 wide, the phone
// tasks screen (whose lists open on `pages`) below. Refusals go to the window's snack bars.
//   TasksArea { anchors.fill: parent; pages: shell.pageStack }
Item {
    id: root

    property StackView pages: null
    property SnackHost snacks: App.snacks
    readonly property bool wide: TaskText.isWide(Window.width)

    objectName: "tasksArea"

    Loader {
        anchors.fill: parent
        sourceComponent: root.wide ? workspace : phone
    }

    Component {
        id: workspace
        TasksWorkspace { snacks: root.snacks }
    }

    Component {
        id: phone
        TodosScreen {
            pages: root.pages
            snacks: root.snacks
        }
    }
}
