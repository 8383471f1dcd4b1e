import QtQuick
import Vexlo

// The counts of a task in a row: updates, checklist done of all, attachments; each only when
// there is something to count.
//   TaskMetaIcons { task: item }
Row {
    id: root

    property var task

    readonly property var entries: {
        const out = [];
        if (!task)
            return out;
        if (task.updatesCount > 0)
            out.push({ icon: "chat_bubble_outline", text: String(task.updatesCount) });
        if (task.checklist.length > 0)
            out.push({ icon: "check_circle_filled", text: task.checklistDone + "/" + task.checklist.length });
        if (task.attachments.length > 0)
            out.push({ icon: "attach_file", text: String(task.attachments.length) });
        return out;
    }

    spacing: 0

    Repeater {
        model: root.entries

        Row {
            required property var modelData

            objectName: "metaEntry"
            leftPadding: 8
            spacing: 2

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: parent.modelData.icon
                color: App.c.textTertiary
            }

            AppText {
                objectName: "metaCount"
                anchors.verticalCenter: parent.verticalCenter
                text: parent.modelData.text
                textStyle: AppTypography.meta(App.c)
            }
        }
    }
}
