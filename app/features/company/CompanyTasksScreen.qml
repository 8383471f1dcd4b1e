import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The company's task overview of one domain for its manager: the filter (open, overdue, done,
// all), who has what (a tap narrows the list to one person), and the tasks on all the domain's
// boards, each to tick, re-status, delete after asking, or open in the task detail.
//   CompanyTasksScreen { domain: "acme.az"; onBackRequested: ... }
Rectangle {
    id: root

    property string domain
    readonly property alias tasks: tasks
    readonly property alias pickers: pickers

    signal backRequested()

    objectName: "companyTasksScreen"
    color: App.c.background

    CompanyTasksModel {
        id: tasks

        app: App
        domain: root.domain
    }

    Component.onCompleted: tasks.load()

    TaskEdits {
        id: taskEdits
        app: App
    }

    TaskPickers {
        id: pickers
        edits: taskEdits
    }

    function pickStatus(pill, row) {
        pickers.pickStatus(pill, row.status, (status) => {
            if (status !== undefined)
                tasks.setStatus(row.id, status);
        });
    }

    function askDelete(bin, row) {
        const id = row.id;
        pickers.confirm(bin, row.title, App.l.text("taskDelete"), (yes) => {
            if (yes)
                tasks.remove(id);
        });
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OversightBar {
            Layout.fillWidth: true
            title: App.l.text("dashTaskOverview")
            onBack: root.backRequested()
        }

        FilterControl {
            objectName: "taskFilters"
            Layout.fillWidth: true
            options: tasks.filters.map((f) => f.name)
            value: tasks.filter
            labelOf: (name) => {
                const found = tasks.filters.find((f) => f.name === name);
                return found ? found.label : name;
            }
            onChanged: (name) => tasks.chooseFilter(name)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowsSkeleton {
                objectName: "tasksSkeleton"
                width: parent.width
                visible: tasks.area === "skeleton"
                count: 6
            }

            ErrorState {
                objectName: "tasksError"
                anchors.fill: parent
                visible: tasks.area === "error"
                error: tasks.error
                onRetry: tasks.load()
            }

            ListView {
                id: list

                // The list's entries in order: the introduction, who has what, the filter's
                // header, "No tasks." for an empty list, then the tasks.
                readonly property var entries: {
                    const all = [{ kind: "intro" }];
                    if (tasks.people.length > 0) {
                        all.push({ kind: "peopleHeader" });
                        for (const person of tasks.people)
                            all.push({ kind: "person", row: person });
                    }
                    all.push({ kind: "filterHeader" });
                    if (tasks.tasks.length === 0)
                        all.push({ kind: "empty" });
                    for (const task of tasks.tasks)
                        all.push({ kind: "task", row: task });
                    return all;
                }

                objectName: "tasksList"
                anchors.fill: parent
                visible: tasks.area === "list"
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                model: entries
                ScrollBar.vertical: ScrollBar {}
                footer: Item { width: 1; height: 40 }

                delegate: Loader {
                    required property var modelData

                    width: ListView.view.width
                    sourceComponent: modelData.kind === "task" ? taskEntry
                                     : modelData.kind === "person" ? personEntry
                                     : modelData.kind === "intro" ? introEntry
                                     : modelData.kind === "empty" ? emptyEntry
                                     : modelData.kind === "peopleHeader" ? peopleHeaderEntry : filterHeaderEntry
                }
            }

            Component {
                id: introEntry

                AppText {
                    objectName: "tasksIntro"
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 12
                    wrapMode: Text.Wrap
                    text: App.l.text("oversightTasksIntro")
                    textStyle: AppTypography.rowSubtitle(App.c)
                }
            }

            Component {
                id: peopleHeaderEntry

                SectionHeader {
                    objectName: "peopleHeader"
                    title: App.l.text("oversightWhoHasWhat")
                }
            }

            Component {
                id: filterHeaderEntry

                SectionHeader {
                    objectName: "filterHeader"
                    title: tasks.filterLabel
                }
            }

            Component {
                id: emptyEntry

                Column {
                    Item { width: 1; height: 24 }
                    EmptyState {
                        objectName: "tasksEmpty"
                        width: parent.width
                        icon: "check_circle"
                        title: App.l.text("oversightNoTasks")
                    }
                }
            }

            Component {
                id: personEntry

                OversightPersonRow {
                    row: parent ? parent.modelData.row : ({})
                    onTapped: tasks.togglePerson(row.email)
                }
            }

            Component {
                id: taskEntry

                OversightTaskRow {
                    row: parent ? parent.modelData.row : ({})
                    onOpened: tasks.open(row.id)
                    onToggled: tasks.toggle(row.id)
                    onStatusTapped: (pill) => root.pickStatus(pill, row)
                    onDeleteTapped: (bin) => root.askDelete(bin, row)
                }
            }

            OversightPull {
                flickable: list
                busy: tasks.loading
                onPulled: tasks.load()
            }
        }
    }
}
