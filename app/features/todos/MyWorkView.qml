import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// My work: every task assigned to the user, in sections by when it is due (overdue, today,
// this week, later, no date, done in the last seven days). From a width of 720 each section is
// a table with Due date, Priority and Status cells that edit in place (the column captions
// above the first); below that, compact rows. My work is loaded again each time the view is
// placed; pulling the list down past its top loads it again.
//   MyWorkView { snacks: snack }
Item {
    id: root

    property SnackHost snacks: null
    readonly property bool wide: width >= 720
    readonly property alias work: work
    readonly property alias taskPickers: pickers

    objectName: "myWorkView"

    MyWorkModel {
        id: work
        app: App
    }

    TaskEdits {
        id: taskEdits
        app: App
    }

    TaskPickers {
        id: pickers
        edits: taskEdits
    }

    Loader {
        anchors.fill: parent
        sourceComponent: work.phase === "error" ? failure
                       : work.phase === "list" || work.phase === "empty" ? list : skeleton
    }

    Component {
        id: skeleton
        Item {
            objectName: "myWorkSkeleton"
            RowsSkeleton { y: 16; width: parent.width; count: 6 }
        }
    }

    Component {
        id: failure
        ErrorState {
            objectName: "myWorkError"
            error: work.error
            onRetry: work.reload()
        }
    }

    Component {
        id: list

        Item {
            TaskPullRefresh {
                flickable: flick
                onRefresh: (finish) => work.reload(finish)
            }

            Flickable {
                id: flick

                objectName: "myWorkList"
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.height + 16 + 96
                boundsBehavior: Flickable.DragAndOvershootBounds
                flickableDirection: Flickable.VerticalFlick
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: column

                    x: root.wide ? 24 : 12
                    y: 16
                    width: flick.width - 2 * x
                    spacing: 24

                    Item {
                        visible: work.phase === "empty"
                        width: 1
                        height: root.Window.height / 10
                    }

                    EmptyState {
                        objectName: "myWorkEmpty"
                        visible: work.phase === "empty"
                        width: parent.width
                        height: 280
                        icon: "assignment_ind"
                        title: App.l.text("taskMyWork")
                        message: App.l.text("myWorkEmpty")
                    }

                    Repeater {
                        model: work.sections

                        Column {
                            id: section

                            required property var modelData
                            required property int index

                            objectName: "myWorkSection"
                            width: column.width
                            spacing: 8

                            Row {
                                spacing: 8

                                AppText {
                                    objectName: "bucketLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: section.modelData.label
                                    textStyle: AppTypography.rowTitle(App.c).withSize(16.5).withWeight(700)
                                               .withColor(section.modelData.tone)
                                }
                                AppText {
                                    objectName: "bucketCount"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: section.modelData.count
                                    textStyle: AppTypography.meta(App.c)
                                }
                            }

                            Rectangle {
                                objectName: "bucketCard"
                                width: parent.width
                                height: rows.height
                                radius: 8
                                color: App.c.surface
                                border.width: 0.5
                                border.color: App.c.divider
                                clip: true

                                Column {
                                    id: rows

                                    width: parent.width

                                    MyWorkHeaderRow {
                                        visible: root.wide && section.index === 0
                                        width: parent.width
                                    }

                                    Repeater {
                                        model: root.wide ? section.modelData.tasks : []

                                        MyWorkRow {
                                            required property var modelData

                                            width: rows.width
                                            height: work.rowHeight
                                            task: modelData
                                            origin: work.originOf(modelData)
                                            pickers: root.taskPickers
                                            snacks: root.snacks
                                        }
                                    }

                                    Repeater {
                                        model: root.wide ? [] : section.modelData.tasks

                                        MyWorkCompactRow {
                                            required property var modelData

                                            width: rows.width
                                            task: modelData
                                            origin: work.originOf(modelData)
                                            pickers: root.taskPickers
                                            snacks: root.snacks
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
