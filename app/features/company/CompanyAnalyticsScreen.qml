import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The mail traffic of a company domain: the period and domain controls, five key figures, the
// day and hour charts and one row per staff mailbox. Embedded it is the manager shell's
// analytics tab (the session's first domain); pushed it is a page for a domain with a way back.
//   CompanyAnalyticsScreen { embedded: true }
//   CompanyAnalyticsScreen { domain: "acme.az"; onBackRequested: ... }
Rectangle {
    id: root

    property string domain
    property bool embedded: false
    readonly property alias analytics: stats
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width

    signal backRequested()

    objectName: "companyAnalyticsScreen"
    color: App.c.background

    CompanyAnalyticsModel {
        id: stats

        app: App
        initialDomain: root.domain
    }

    Component.onCompleted: stats.start()

    // A framed box with a title row, and the received and sent keys when asked.
    component Panel: Rectangle {
        id: panel

        property string title
        property bool legend: false
        default property alias content: body.data

        color: App.c.surface
        border.width: 1
        border.color: App.c.divider
        radius: 12
        implicitHeight: column.implicitHeight + 32

        Column {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            RowLayout {
                width: parent.width
                spacing: 12

                AppText {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: panel.title
                    textStyle: AppTypography.rowTitle(App.c).withWeight(700)
                }
                Repeater {
                    model: panel.legend ? [{ tint: App.c.accent, label: App.l.text("analyticsReceived") },
                                     { tint: App.c.textTertiary, label: App.l.text("analyticsSent") }] : []

                    Row {
                        required property var modelData

                        spacing: 4

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10
                            height: 10
                            radius: 4
                            color: modelData.tint
                        }
                        AppText {
                            text: modelData.label
                            textStyle: AppTypography.meta(App.c)
                        }
                    }
                }
            }

            Item {
                id: body

                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            objectName: "analyticsBar"
            visible: !root.embedded
            Layout.fillWidth: true
            Material.background: App.c.background
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "backButton"
                    contentItem: AppIcon { name: "arrow_back"; color: App.c.text; width: 24; height: 24 }
                    onClicked: root.backRequested()
                }
                AppText {
                    objectName: "pageTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: App.l.text("staffAnalytics")
                    textStyle: AppTypography.navTitle(App.c)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ErrorState {
                objectName: "analyticsError"
                visible: stats.area === "error"
                anchors.fill: parent
                error: stats.error
                onRetry: stats.retry()
            }

            Flickable {
                id: list

                objectName: "analyticsList"
                visible: stats.area !== "error"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: Math.max(content.implicitHeight, height + 1)
                boundsBehavior: stats.area === "figures" ? Flickable.DragOverBounds : Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: content

                    x: Math.max(16, (list.width - width) / 2)
                    width: Math.min(list.width - 32, 1200)
                    topPadding: pull.running ? 48 : 16
                    bottomPadding: 40
                    spacing: 16

                    AnalyticsControls {
                        width: parent.width
                        analytics: stats
                    }

                    RowsSkeleton {
                        objectName: "analyticsSkeleton"
                        visible: stats.area === "skeleton"
                        width: parent.width
                        count: 6
                    }

                    EmptyState {
                        objectName: "analyticsEmpty"
                        visible: stats.area === "figures" && stats.noNumbers
                        width: parent.width
                        height: visible ? implicitHeight + 24 : 0
                        icon: "bar_chart"
                        title: App.l.text("analyticsNoNumbers")
                        message: App.l.text("analyticsNoNumbersBody")
                    }

                    Column {
                        objectName: "analyticsFigures"
                        visible: stats.area === "figures" && !stats.noNumbers
                        width: parent.width
                        spacing: 16

                        // The five key figures, in rows of as many as fit.
                        Flow {
                            id: kpis

                            objectName: "kpiTiles"
                            readonly property int columns: stats.kpiColumns(width)
                            readonly property real tileWidth: (width - (columns - 1) * 12) / columns

                            width: parent.width
                            spacing: 12

                            Repeater {
                                model: stats.kpis

                                Rectangle {
                                    required property var modelData

                                    objectName: "kpiTile"
                                    width: kpis.tileWidth
                                    height: tile.implicitHeight + 32
                                    color: App.c.surface
                                    border.width: 1
                                    border.color: App.c.divider
                                    radius: 12

                                    Column {
                                        id: tile

                                        x: 16
                                        y: 16
                                        width: parent.width - 32
                                        spacing: 4

                                        AppText {
                                            width: parent.width
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            text: modelData.label
                                            textStyle: AppTypography.meta(App.c).withWeight(600)
                                        }
                                        AppText {
                                            objectName: "kpiValue"
                                            width: parent.width
                                            elide: Text.ElideRight
                                            text: modelData.value
                                            textStyle: AppTypography.screenTitle(App.c).withWeight(700)
                                            color: modelData.accent ? App.c.accent : App.c.text
                                        }
                                        AppText {
                                            objectName: "kpiCaption"
                                            width: parent.width
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            text: modelData.caption !== "" ? modelData.caption : " "
                                            textStyle: AppTypography.meta(App.c)
                                        }
                                    }
                                }
                            }
                        }

                        // The day chart and the hour chart, side by side when there is room.
                        GridLayout {
                            id: charts

                            readonly property bool sideBySide: width >= 760

                            width: parent.width
                            columns: sideBySide ? 2 : 1
                            columnSpacing: 12
                            rowSpacing: 12

                            Panel {
                                objectName: "dayPanel"
                                Layout.fillHeight: true
                                Layout.preferredWidth: charts.sideBySide ? (charts.width - 12) * 3 / 5 : charts.width
                                title: App.l.text("analyticsDayByDay")
                                legend: true

                                DayChart {
                                    width: parent.width
                                    bars: stats.dayBars
                                }
                            }

                            Panel {
                                objectName: "hourPanel"
                                Layout.fillHeight: true
                                Layout.preferredWidth: charts.sideBySide ? (charts.width - 12) * 2 / 5 : charts.width
                                title: App.l.text("analyticsHourByHour")

                                HourChart {
                                    width: parent.width
                                    bars: stats.hourBars
                                    caption: stats.hourCaption
                                }
                            }
                        }

                        ErrorBanner {
                            objectName: "missingBanner"
                            visible: stats.missingBanner !== ""
                            width: parent.width
                            tone: "warning"
                            message: stats.missingBanner
                        }

                        AppText {
                            text: App.l.text("analyticsPeople")
                            textStyle: AppTypography.sectionTitle(App.c)
                        }

                        Column {
                            width: parent.width

                            Repeater {
                                model: stats.members

                                AnalyticsMemberRow {
                                    width: parent.width
                                    wide: root.windowWidth >= 760
                                    periodLabel: stats.periodLabel
                                }
                            }
                        }
                    }
                }
            }

            BusyPullRefresh {
                id: pull

                objectName: "analyticsPull"
                flickable: list
                enabled: stats.area === "figures"
                busy: stats.loading
                onPulled: stats.refresh()
            }
        }
    }
}
