import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The people of a task: the staff (of the board's domain when it has members there), the user
// first when not on the staff, and current assignees who left the staff last. A tap ticks or
// unticks a person; "Save" gives the chosen people in order (those chosen before first, then
// those ticked since), a dismissal gives undefined (see TaskPopup).
TaskPopup {
    id: root

    required property TaskEdits edits
    property var current: []
    property var domain
    property var chosenPeople: current
    readonly property var staff: edits.staff()
    readonly property bool failed: staff !== null && staff.errorMessage !== ""
    readonly property var staffList: staff ? staff.staff : []
    // Follows the staff list as it arrives.
    readonly property var people: staffList.length >= 0 ? edits.candidates(current, domain) : []

    maxWidth: 420
    maxHeight: Math.min((parent ? parent.height : 600) * (shape === "sheet" ? 0.8 : 0.85),
                        shape === "sheet" ? 100000 : 600)

    contentItem: ColumnLayout {
        spacing: 8

        AppText {
            objectName: "assigneesTitle"
            Layout.topMargin: root.shape === "dialog" ? 16 : 0
            text: App.l.text("taskAssigneesTitle")
            textStyle: AppTypography.navTitle(App.c)
        }

        AppText {
            objectName: "staffError"
            visible: root.failed
            Layout.fillWidth: true
            Layout.margins: 16
            wrapMode: Text.Wrap
            text: root.staff ? root.staff.errorMessage : ""
            textStyle: AppTypography.rowSubtitle(App.c)
        }

        RowsSkeleton {
            visible: !root.failed && root.staff !== null && root.staff.loading && root.people.length === 0
            Layout.fillWidth: true
            count: 4
        }

        ListView {
            id: list

            objectName: "candidates"
            visible: !root.failed
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(contentHeight, 420)
            clip: true
            model: root.people

            delegate: AbstractButton {
                id: person

                required property var modelData
                readonly property bool picked: root.edits.chosen(root.chosenPeople, modelData.email)

                objectName: "candidate"
                width: list.width
                height: 56
                hoverEnabled: true
                Accessible.role: Accessible.CheckBox
                Accessible.checked: picked
                Accessible.name: modelData.name

                background: Rectangle {
                    radius: 8
                    color: person.hovered ? App.c.hover : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 12

                    PersonAvatar {
                        size: 36
                        name: person.modelData.name
                        email: person.modelData.email
                    }
                    Column {
                        Layout.fillWidth: true
                        AppText {
                            width: parent.width
                            elide: Text.ElideRight
                            text: person.modelData.name
                            textStyle: AppTypography.rowTitle(App.c)
                        }
                        AppText {
                            width: parent.width
                            elide: Text.ElideRight
                            text: person.modelData.email
                            textStyle: AppTypography.rowSubtitle(App.c)
                        }
                    }
                    AppIcon {
                        objectName: person.picked ? "ticked" : "unticked"
                        width: 22
                        height: 22
                        name: person.picked ? "check_circle_filled" : "radio_button_unchecked"
                        color: person.picked ? App.c.accent : App.c.textTertiary
                    }
                }
                onClicked: root.chosenPeople = root.edits.toggled(root.chosenPeople, modelData)
            }
        }

        PrimaryButton {
            objectName: "assigneesSave"
            Layout.fillWidth: true
            label: App.l.text("taskSave")
            onClicked: root.finish(root.chosenPeople)
        }
    }
}
