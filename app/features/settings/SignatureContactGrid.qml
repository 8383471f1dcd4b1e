import QtQuick
import Vexlo

// The contacts of the pro preview, two to a row, each row with 3k above and below. A cell is
// the contact's icon (18k, accent), a gap of 8k and its text on one line, cut with an ellipsis;
// each of a row's cells takes at most an equal share of `avail` and no more than it needs.
Column {
    id: root

    property var contacts: []
    property real k: 1
    property string family: ""
    property color accent
    property real avail: Number.POSITIVE_INFINITY

    readonly property real naturalWidth: {
        let widest = 0;
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i);
            if (row)
                widest = Math.max(widest, row.naturalWidth);
        }
        return widest;
    }

    Repeater {
        id: rows

        model: Math.ceil(root.contacts.length / 2)

        Item {
            id: line

            required property int index
            readonly property var first: root.contacts[index * 2]
            readonly property var second: index * 2 + 1 < root.contacts.length ? root.contacts[index * 2 + 1] : null
            readonly property real gap: second ? 24 * root.k : 0
            readonly property real share: (root.avail - gap) / (second ? 2 : 1)
            readonly property real naturalWidth: firstCell.naturalWidth + gap
                                                 + (second ? secondCell.naturalWidth : 0)

            width: Math.min(naturalWidth, root.avail)
            height: cells.height + 6 * root.k

            Row {
                id: cells

                y: 3 * root.k
                spacing: line.gap

                SignatureContactCell {
                    id: firstCell

                    contact: line.first
                    k: root.k
                    family: root.family
                    accent: root.accent
                    avail: line.share
                }

                SignatureContactCell {
                    id: secondCell

                    visible: line.second !== null
                    contact: line.second
                    k: root.k
                    family: root.family
                    accent: root.accent
                    avail: line.share
                }
            }
        }
    }
}
