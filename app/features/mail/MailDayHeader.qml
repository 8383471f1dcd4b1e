import QtQuick
import Vexlo

// The day above the first row of a day in the message list; nothing for rows without a date.
Item {
    property string label

    implicitHeight: label !== "" ? text.implicitHeight + 20 : 0
    height: implicitHeight

    AppText {
        id: text
        objectName: "dayHeader"
        visible: parent.label !== ""
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: parent.label
        textStyle: AppTypography.dayHeader(App.c)
    }
}
