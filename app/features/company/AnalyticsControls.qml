import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The controls above the analytics: the status line, the domain choice (only for a company with
// more than one domain), the period switch and the refresh button, which a spinner replaces
// while a load runs. One row where the whole status line fits beside the others; stacked
// otherwise, the status line then wrapping rather than cut.
//   AnalyticsControls { width: parent.width; analytics: model }
Column {
    id: root

    required property CompanyAnalyticsModel analytics
    readonly property bool choosesDomain: analytics.domains.length > 1
    // The row's natural width is the whole status line beside the controls.
    readonly property bool wide: width >= wideRow.implicitWidth

    objectName: "analyticsControls"
    spacing: 12

    // Inline components see none of this file's ids: each is given the model.
    component StatusLine: AppText {
        property CompanyAnalyticsModel source

        objectName: "analyticsStatus"
        wrapMode: Text.Wrap
        text: source ? source.statusLine : ""
        textStyle: AppTypography.rowSubtitle(App.c)
    }

    component DomainChoice: PlainComboBox {
        property CompanyAnalyticsModel source

        objectName: "domainChoice"
        model: source ? source.domains : []
        currentIndex: source ? source.domains.indexOf(source.domain) : -1
        font.capitalization: Font.MixedCase
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        Material.background: App.appTheme.background
        Material.foreground: App.appTheme.foreground
        popup.Material.theme: App.appTheme.materialTheme
        popup.Material.accent: App.appTheme.accent
        popup.Material.background: App.appTheme.background
        popup.Material.foreground: App.appTheme.foreground
        onActivated: (index) => source.chooseDomain(textAt(index))
    }

    component PeriodSwitch: SegmentSwitch {
        property CompanyAnalyticsModel source

        objectName: "periodSwitch"
        options: [7, 14, 30]
        value: source ? source.period : 7
        labelOf: (days) => source ? source.daysLabel(App.l, days) : String(days)
        onChanged: (days) => source.choosePeriod(days)
    }

    component Refresh: Item {
        id: refresh

        property CompanyAnalyticsModel source

        implicitWidth: 40
        implicitHeight: 40

        BusyIndicator {
            objectName: "analyticsSpinner"
            visible: refresh.source !== null && refresh.source.loading
            running: visible
            anchors.centerIn: parent
            width: 20
            height: 20
            padding: 0
            Material.accent: App.c.accent
        }
        ToolButton {
            objectName: "refreshButton"
            visible: !refresh.source || !refresh.source.loading
            anchors.centerIn: parent
            contentItem: AppIcon { name: "refresh"; color: App.c.text; width: 22; height: 22 }
            ToolTip.visible: hovered
            ToolTip.text: App.l.text("staffRefresh")
            Accessible.name: App.l.text("staffRefresh")
            onClicked: refresh.source.refresh()
        }
    }

    // Wide: everything in one row.
    RowLayout {
        id: wideRow

        visible: root.wide
        width: parent.width
        spacing: 0

        StatusLine {
            source: root.analytics
            Layout.fillWidth: true
            Layout.rightMargin: 12
        }
        DomainChoice {
            source: root.analytics
            visible: root.choosesDomain
            Layout.preferredWidth: 220
        }
        Item { Layout.preferredWidth: 12 }
        PeriodSwitch {
            source: root.analytics
            Layout.preferredWidth: 300
            width: 300
        }
        Refresh { source: root.analytics }
    }

    // Narrow: the domain choice (or the status line) with the refresh button, then the status
    // line under a domain choice, then the period switch across the width.
    RowLayout {
        visible: !root.wide
        width: parent.width
        spacing: 8

        DomainChoice {
            source: root.analytics
            visible: root.choosesDomain
            Layout.fillWidth: true
        }
        StatusLine {
            source: root.analytics
            visible: !root.choosesDomain
            Layout.fillWidth: true
        }
        Refresh { source: root.analytics }
    }
    StatusLine {
        source: root.analytics
        visible: !root.wide && root.choosesDomain
        width: parent.width
    }
    PeriodSwitch {
        source: root.analytics
        visible: !root.wide
        width: parent.width
    }
}
