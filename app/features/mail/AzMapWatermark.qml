import QtQuick
import Vexlo

// A faint outline of Azerbaijan, centred in the space it is given. It takes no pointer input
// and stays out of the accessibility tree. Painted on a Canvas (the Shapes module is not part
// of the toolkit we ship with); the geometry comes from AzMap.
Item {
    id: root

    readonly property color fillColor: AzMap.tint(App.c.accent)

    enabled: false
    Accessible.ignored: true

    Canvas {
        id: canvas

        anchors.fill: parent
        // The outline is only repainted when the colour or the size changes.
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const box = AzMap.outlineRect(width, height)
            if (box.width <= 0 || box.height <= 0)
                return
            ctx.fillStyle = root.fillColor
            ctx.fillRule = Qt.WindingFill
            const polygons = AzMap.polygons
            for (let i = 0; i < polygons.length; ++i) {
                const points = polygons[i]
                if (points.length === 0)
                    continue
                ctx.beginPath()
                ctx.moveTo(box.x + points[0].x * box.width, box.y + points[0].y * box.height)
                for (let k = 1; k < points.length; ++k)
                    ctx.lineTo(box.x + points[k].x * box.width, box.y + points[k].y * box.height)
                ctx.closePath()
                ctx.fill()
            }
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }

    onFillColorChanged: canvas.requestPaint()
}
