import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The team's chats of one domain for its manager: the pairs of members who have chatted, with
// their message count and the day of the last message. A pair opens its read-only thread on
// `pages`. Reading sends nothing back.
//   CompanyChatsScreen { domain: "acme.az"; pages: stack; onBackRequested: ... }
Rectangle {
    id: root

    property string domain
    property StackView pages: null
    readonly property alias chats: chats

    signal backRequested()

    objectName: "companyChatsScreen"
    color: App.c.background

    CompanyChatsModel {
        id: chats

        app: App
        domain: root.domain
    }

    Component.onCompleted: chats.load()

    function open(row) {
        if (root.pages)
            root.pages.push(threadPage, { domain: root.domain, aEmail: row.aEmail, bEmail: row.bEmail,
                                          aLabel: row.aLabel, bLabel: row.bLabel });
    }

    Component {
        id: threadPage

        CompanyThreadScreen {
            id: thread
            onBackRequested: {
                if (thread.StackView.view)
                    thread.StackView.view.pop();
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OversightBar {
            Layout.fillWidth: true
            title: App.l.text("dashTeamChats")
            onBack: root.backRequested()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowsSkeleton {
                objectName: "chatsSkeleton"
                width: parent.width
                visible: chats.area === "skeleton"
                count: 6
            }

            ErrorState {
                objectName: "chatsError"
                anchors.fill: parent
                visible: chats.area === "error"
                error: chats.error
                onRetry: chats.load()
            }

            ListView {
                id: list

                // The introduction, "No conversations yet." for an empty list, then the pairs.
                readonly property var entries: {
                    const all = [{ kind: "intro" }];
                    if (chats.rows.length === 0)
                        all.push({ kind: "empty" });
                    for (const pair of chats.rows)
                        all.push({ kind: "pair", row: pair });
                    return all;
                }

                objectName: "chatsList"
                anchors.fill: parent
                visible: chats.area === "list"
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                model: entries
                ScrollBar.vertical: ScrollBar {}

                delegate: Loader {
                    required property var modelData

                    width: ListView.view.width
                    sourceComponent: modelData.kind === "pair" ? pairEntry
                                     : modelData.kind === "intro" ? introEntry : emptyEntry
                }
            }

            Component {
                id: introEntry

                AppText {
                    objectName: "chatsIntro"
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 12
                    bottomPadding: 8
                    wrapMode: Text.Wrap
                    text: App.l.text("oversightChatsIntro")
                    textStyle: AppTypography.rowSubtitle(App.c)
                }
            }

            Component {
                id: emptyEntry

                Column {
                    Item { width: 1; height: 40 }
                    EmptyState {
                        objectName: "chatsEmpty"
                        width: parent.width
                        icon: "forum"
                        title: App.l.text("oversightNoChats")
                    }
                }
            }

            Component {
                id: pairEntry

                ChatPairRow {
                    row: parent ? parent.modelData.row : ({})
                    onTapped: root.open(row)
                }
            }

            OversightPull {
                flickable: list
                busy: chats.loading
                onPulled: chats.load()
            }
        }
    }
}
