import QtQuick
import QtQuick.Controls.Material
import Vexlo

// Shown while the session is being restored: the product mark, name and tagline.
Rectangle {
    id: splash

    // The palette in force: dark until the stored appearance has been read.
    readonly property color backgroundColor: App.c.background
    readonly property color accentColor: App.c.accent
    readonly property color accentInkColor: App.c.onAccent
    readonly property color textColor: App.c.text
    readonly property color textTertiaryColor: App.c.textTertiary

    color: backgroundColor

    Column {
        anchors.centerIn: parent
        spacing: 0

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 68
            height: 68
            radius: 18
            color: splash.accentColor

            // Rounded mail outline.
            Rectangle {
                anchors.centerIn: parent
                width: 34
                height: 26
                radius: 5
                color: "transparent"
                border.color: splash.accentInkColor
                border.width: 3

                Canvas {
                    readonly property color ink: splash.accentInkColor

                    anchors.fill: parent
                    onInkChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d");
                        ctx.reset();
                        ctx.strokeStyle = splash.accentInkColor;
                        ctx.lineWidth = 3;
                        ctx.lineCap = "round";
                        ctx.lineJoin = "round";
                        ctx.beginPath();
                        ctx.moveTo(5, 6);
                        ctx.lineTo(width / 2, height / 2 + 1);
                        ctx.lineTo(width - 5, 6);
                        ctx.stroke();
                    }
                }
            }
        }

        Item { width: 1; height: 24 }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Vexlo"
            textFormat: Text.PlainText
            color: splash.textColor
            font.pixelSize: 24
            font.weight: Font.DemiBold
            font.letterSpacing: -0.8
        }

        Item { width: 1; height: 8 }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: App.l.text("splashTagline")
            textFormat: Text.PlainText
            color: splash.textTertiaryColor
            font.pixelSize: 14
        }
    }
}
