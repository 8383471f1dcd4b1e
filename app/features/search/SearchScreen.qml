import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// Mail search: the field (unless `embedded`), the scope chips while the query is long enough,
// and the results, whose rows open the message through `open(message)`.
//   SearchScreen { embedded: true; onOpen: message => shell.openMessage(message) }
//   SearchScreen { initialQuery: address; initialScope: SearchScope.Scope.attachments
//                  controller: ownSearch; onOpen: ... }
// `controller` is the search to show; without one the session's search is used.
Rectangle {
    id: screen

    property string initialQuery: ""
    property int initialScope: SearchScope.Scope.all
    property bool embedded: false
    property SearchController controller: null
    // The owner of the page the search is on (a PageOwner key); empty for the shell's search.
    property string owner: ""

    // A result was tapped (a MessageSummary).
    signal open(var message)

    readonly property SearchController search: searchModel.search
    readonly property var searchState: search ? search.state : null

    color: App.c.background

    SearchScreenModel {
        id: searchModel

        app: App
        controller: screen.controller
        owner: screen.owner
    }

    RowAttachments {
        id: chips

        app: App
    }

    Component.onCompleted: {
        if (initialQuery === "")
            return;
        field.text = initialQuery;
        Qt.callLater(() => { if (screen.visible && screen.search) screen.search.begin(screen.initialQuery, screen.initialScope); });
    }

    Column {
        id: top

        width: parent.width
        topPadding: screen.embedded ? 0 : 12

        SearchField {
            id: field

            objectName: "searchField"
            x: 16
            width: parent.width - 32
            visible: !screen.embedded
            height: visible ? implicitHeight : 0
            hint: App.l.text("searchHint")
            onChanged: text => { if (screen.search) screen.search.onQueryChanged(text); }
            onSubmitted: { if (screen.search) screen.search.submit(); }
            onCleared: {
                text = "";
                if (screen.search)
                    screen.search.clear();
            }
        }

        FilterControl {
            objectName: "scopeChips"
            visible: searchModel.scopesShown
            height: visible ? implicitHeight : 0
            options: searchModel.scopes.map(s => s.scope)
            value: screen.searchState ? screen.searchState.scope : SearchScope.Scope.all
            labelOf: option => {
                const found = searchModel.scopes.find(s => s.scope === option);
                return found ? found.label : "";
            }
            onChanged: option => { if (screen.search) screen.search.pickScope(option); }
        }
    }

    Loader {
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: {
            switch (searchModel.area) {
            case "skeleton": return skeleton;
            case "error": return failure;
            case "empty": return empty;
            case "results": return results;
            default: return idle;
            }
        }
    }

    Component {
        id: skeleton

        Item { RowsSkeleton { objectName: "searchSkeleton"; count: 6 } }
    }

    Component {
        id: failure

        ErrorState {
            objectName: "searchError"
            error: screen.searchState ? screen.searchState.error : null
            onRetry: { if (screen.search) screen.search.submit(); }
        }
    }

    Component {
        id: empty

        EmptyState {
            objectName: "searchEmpty"
            icon: "search_off"
            title: App.l.text("searchNoResults")
            message: searchModel.nothingFoundText
        }
    }

    Component {
        id: idle

        EmptyState {
            objectName: "searchIdle"
            title: App.l.text("searchIdleTitle")
            message: App.l.text("searchIdleText")
        }
    }

    Component {
        id: results

        ListView {
            id: list

            objectName: "searchResults"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: searchModel.results
            ScrollBar.vertical: ScrollBar {}

            onContentYChanged: searchModel.scrolled(contentHeight, height, contentY - originY)

            header: Item {
                width: list.width
                height: 34

                Row {
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    AppText {
                        id: count

                        objectName: "searchCount"
                        text: searchModel.countText
                        textStyle: AppTypography.meta(App.c)
                    }
                    AppText {
                        objectName: "searchCutOff"
                        width: parent.width - count.width - 4
                        visible: text !== ""
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: searchModel.cutOffText
                        textStyle: AppTypography.meta(App.c).withColor(App.c.textTertiary)
                    }
                }
            }

            delegate: Item {
                id: row

                required property var message
                required property bool outgoing
                required property int index

                width: list.width
                height: mailRow.height

                MailRow {
                    id: mailRow

                    objectName: "searchRow"
                    message: row.message
                    outgoing: row.outgoing
                    opensAttachments: true
                    openingKeys: chips.openingKeys
                    onTapped: screen.open(row.message)
                    onAttachmentTapped: attachment => chips.open(row.message, attachment)
                }

                AppDivider {
                    anchors.bottom: parent.bottom
                    indent: 72
                    visible: row.index < list.count - 1
                }
            }

            footer: Item {
                width: list.width
                height: 40

                BusyIndicator {
                    objectName: "searchMore"
                    anchors.centerIn: parent
                    width: 22; height: 22
                    padding: 0
                    visible: screen.searchState ? screen.searchState.loadingMore : false
                    running: visible
                    Material.accent: App.c.accent
                }
            }
        }
    }
}
