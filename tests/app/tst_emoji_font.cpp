#include "core/theme/AppTypography.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace vexlo;

// Subjects and chat messages often carry emoji. In the interface's own font they must come
// out as colour pictures, never as empty boxes or a monochrome stand-in.
class EmojiFontTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(AppTypography::registerFonts()); }

    void emojiDrawnInColour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("face") << QStringLiteral("\U0001F600");
        QTest::newRow("party in a subject") << QStringLiteral("Launch \U0001F389 today");
        QTest::newRow("flag sequence") << QStringLiteral("\U0001F1E6\U0001F1FF");
    }

    void emojiDrawnInColour()
    {
        QFETCH(QString, text);

        // A text style's font starts from the application's font, as every QML text does.
        QFont font;
        font.setPixelSize(32);
        QImage image(400, 64, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
        }

        // The ordinary letters are drawn in black on white, so any saturated pixel is a
        // colour glyph; a missing glyph would be a grey box outline.
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.hsvSaturation() > 120 && c.value() > 80)
                    ++coloured;
            }
        }
        QVERIFY2(coloured > 50, qPrintable(QStringLiteral("%1 coloured pixels").arg(coloured)));
    }
};

QTEST_MAIN(EmojiFontTest)
#include "tst_emoji_font.moc"
