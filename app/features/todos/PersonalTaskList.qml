import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The user's tasks without a board, in sections by status (not started, working on it, stuck,
// done), each headed by the status and its count. The status button of a row toggles the task
// between done and not started; the row opens the task. The list is loaded each time it is
// placed; pulling it down past its top loads it again.
//   PersonalTaskList { snacks: snack }
Item {
    id: root

    property SnackHost snacks: null
    readonly property alias personal: personal

    objectName: "personalList"

    PersonalListModel {
        id: personal
        app: App
    }

    TaskEdits {
        id: taskEdits
        app: App
    }

    Loader {
        anchors.fill: parent
        sourceComponent: personal.phase === "error" ? failure
                       : personal.phase === "list" || personal.phase === "empty" ? list : skeleton
    }

    Component {
        id: skeleton
        Item {
            objectName: "personalSkeleton"
            RowsSkeleton { y: 16; width: parent.width; count: 5 }
        }
    }

    Component {
        id: failure
        ErrorState {
            objectName: "personalError"
            error: personal.error
            onRetry: personal.reload()
        }
    }

    Component {
        id: list

        Item {
            TaskPullRefresh {
                flickable: flick
                onRefresh: (finish) => personal.reload(finish)
            }

            Flickable {
                id: flick

                objectName: "personalFlick"
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.height + 96
                boundsBehavior: Flickable.DragAndOvershootBounds
                flickableDirection: Flickable.VerticalFlick
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: column

                    width: flick.width

                    Item {
                        visible: personal.phase === "empty"
                        width: 1
                        height: root.Window.height * 0.14
                    }

                    EmptyState {
                        objectName: "personalEmpty"
                        visible: personal.phase === "empty"
                        width: parent.width
                        height: 280
                        icon: "check_circle"
                        title: App.l.text("taskPersonal")
                        message: App.l.text("taskPersonalEmpty")
                    }

                    Repeater {
                        model: personal.sections

                        Column {
                            id: section

                            required property var modelData

                            objectName: "personalSection"
                            width: column.width

                            SectionHeader {
                                objectName: "personalHeader"
                                width: parent.width
                                topGap: 24
                                title: section.modelData.header
                            }

                            Repeater {
                                model: section.modelData.tasks

                                PersonalTaskRow {
                                    required property var modelData

                                    width: section.width
                                    task: modelData
                                    summary: personal.summaryOf(modelData)
                                    onToggled: taskEdits.toggle(modelData, root.snacks)
                                    onClicked: App.navigator.taskDetail(modelData)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
