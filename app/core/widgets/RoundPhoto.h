#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// A picture given as encoded image bytes, covering the item (cropped to fill it, centred) and
// clipped to a disc or, with `cornerRadius` of 0 or more, to a rounded rectangle. Bytes that do
// not decode (or would take too much memory, see decodeImageBytes) paint nothing; `valid`
// tells which.
class RoundPhoto : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY bytesChanged)
    // The decoded picture's own size; an empty size while there is none.
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY bytesChanged)
    // Negative (the default): a disc; otherwise the radius of the corners.
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
public:
    explicit RoundPhoto(QQuickItem *parent = nullptr);

    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes);
    bool isValid() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void bytesChanged();
    void cornerRadiusChanged();

private:
    QByteArray m_bytes;
    QImage m_image;
    qreal m_cornerRadius = -1;
};

} // namespace vexlo
