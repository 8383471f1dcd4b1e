#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;

// The body view and the map watermark come up offscreen without a warning, and the body's
// links reach the screen only when they survived the sanitiser.
class MailBodyViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::WarningLog::install(); }
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();
    void pageFollowsTheBody_data();
    void pageFollowsTheBody();
    void onlyAllowedLinksReachTheScreen();
    void latePicturesEnlargeTheBody();
};

void MailBodyViewTest::loadsWithoutWarnings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("body with pictures, links and a blocked remote picture")
        << QByteArray("MailBodyView { width: 400; html: '<p>Hello <a href=\"https://example.org\">"
                      "there</a></p><img src=\"https://cdn.example/a.png\"><img src=\"cid:x\">"
                      "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\">' }");
    QTest::newRow("framed body on a white page")
        << QByteArray("MailBodyView { width: 400; html: '<div data-vexlo-body><p>x</p></div>' }");
    QTest::newRow("watermark") << QByteArray("AzMapWatermark { width: 400; height: 300 }");
    QTest::newRow("watermark in no space") << QByteArray("AzMapWatermark { width: 0; height: 300 }");
}

void MailBodyViewTest::loadsWithoutWarnings()
{
    QFETCH(QByteArray, body);
    const QByteArray problems = test::problemsLoading(body, 50);
    QVERIFY2(problems.isEmpty(), problems.constData());
}

void MailBodyViewTest::pageFollowsTheBody_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("white");
    QTest::addColumn<qreal>("inset");
    QTest::newRow("framed") << "<style>p{}</style><p>x</p>" << false << true << 0.0;
    QTest::newRow("light background") << "<p>x</p>" << true << true << 16.0;
    QTest::newRow("neither") << "<p>x</p>" << false << false << 0.0;
}

void MailBodyViewTest::pageFollowsTheBody()
{
    QFETCH(QString, html);
    QFETCH(bool, light);
    QFETCH(bool, white);
    QFETCH(qreal, inset);
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    QQuickItem *view = scene.load("MailBodyView { width: 400 }");
    QVERIFY(view);
    view->setProperty("lightBackground", light);
    view->setProperty("html", html);
    QQuickItem *page = test::itemNamed(view, "mailBodyPage");
    QQuickItem *text = test::itemNamed(view, "mailBodyText");
    QVERIFY(page && text);
    QCOMPARE(page->property("color").value<QColor>(), white ? QColor(Qt::white) : QColor(Qt::transparent));
    QCOMPARE(text->x(), inset);
    QTRY_VERIFY(view->implicitHeight() > 2 * inset);
    QVERIFY(text->property("text").toString().contains("x"));
    delete view;
}

void MailBodyViewTest::onlyAllowedLinksReachTheScreen()
{
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    QQuickItem *view = scene.load(
        "MailBodyView { width: 400; html: '<p><a href=\"javascript:alert(1)\">WWWWWWWW</a></p>"
        "<p><a href=\"https://example.org/ok\">WWWWWWWW</a></p>' }");
    QVERIFY(view);
    QSignalSpy links(view, SIGNAL(link(QString)));
    QQuickItem *text = test::itemNamed(view, "mailBodyText");
    QVERIFY(text);
    QTRY_VERIFY(text->height() > 20);

    const auto clickAt = [&](int position) {
        QRectF box;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, box),
                                  Q_ARG(int, position));
        const QPoint point = text->mapToScene(box.center() + QPointF(4, 0)).toPoint();
        QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, point);
    };
    clickAt(2); // the first paragraph: its script link was removed
    QTest::qWait(20);
    QCOMPARE(links.size(), 0);
    clickAt(11); // the second paragraph
    QTRY_COMPARE(links.size(), 1);
    QCOMPARE(links.first().first().toString(), QStringLiteral("https://example.org/ok"));
    delete view;
}

void MailBodyViewTest::latePicturesEnlargeTheBody()
{
    test::FakeService service;
    service.on("GET", "/tall.png", test::FakeReply::raw(200, test::pngBytes(10, 300, Qt::blue)));

    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    const QString html = "<p>top</p><img src=\"" + service.origin().toString() + "/tall.png\">";
    QQuickItem *view = scene.load(
        "MailBodyView { width: 400; html: '" + html.toUtf8() + "'; remoteImages: true }");
    QVERIFY(view);
    QTRY_COMPARE(service.count("GET", "/tall.png"), 1);
    QTRY_VERIFY(view->implicitHeight() > 300);
    QVERIFY(!service.last().hasHeader("cookie"));
    delete view;
}

QTEST_MAIN(MailBodyViewTest)
#include "tst_mail_body_view.moc"
