/*
 * Tests of the mail body view, loaded as QML into an offscreen scene, and of the map watermark.
 * The view must load without warnings, take its page colour and inset from the body, emit its link
 * signal only for links that survived, grow when remote pictures arrive, colour links from the
 * palette, and offer a selection menu for copying. Each test loads a QML snippet, finds inner
 * items by object name and drives them with simulated mouse and key events. It waits with QTRY or
 * qWaitFor because layout and loading finish on later events. Text positions become window points
 * through the text item's positionToRectangle. The warning log is installed once and read or
 * cleared by the tests that require silence.
 */
#include "AppFacade.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppColors.h"
#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

using namespace vexlo;

// The body view and the map watermark come up offscreen without a warning, and the body's
// links reach the screen only when they survived the sanitiser.
class MailBodyViewTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once, before any test, so that every later test can clear the captured messages or
    // read them.
    void initTestCase() { test::WarningLog::install(); }
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();
    void pageFollowsTheBody_data();
    void pageFollowsTheBody();
    void onlyAllowedLinksReachTheScreen();
    void latePicturesEnlargeTheBody();
    void linksTakeThePalettesColour_data();
    void linksTakeThePalettesColour();
    void selectionMenu_data();
    void selectionMenu();
    void selectionMenuClosesWhenTheBodyScrolls();
    void menuKeyOpensTheMenuWithinTheShownBody_data();
    void menuKeyOpensTheMenuWithinTheShownBody();
    void copyLeavesThePicturesOut_data();
    void copyLeavesThePicturesOut();
};

namespace {

// The colour the rendered document gives the text of its first link; invalid without one.
QColor firstLinkColour(QTextDocument *document)
{
    // Walks every block and every fragment in document order, so the first anchor with a non-empty
    // href wins. An anchor without an href, such as a named target, is passed over.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                return format.foreground().color();
        }
    }
    // A default QColor is invalid, so comparing it with any expected colour fails instead of
    // matching by accident.
    return {};
}

// A body much taller than the list that shows it: forty paragraphs.
QString tallBody()
{
    QString html;
    // The paragraphs are numbered 1 to 40, so the body ends with "Paragraph 40 of a long message",
    // which the select-all check looks for at the end of the selection.
    for (int i = 1; i <= 40; ++i)
        html += QStringLiteral("<p>Paragraph %1 of a long message</p>").arg(i);
    return html;
}

// The message reader in small: in a 480 by 640 window the body scrolls in a list from 52 to 532,
// with a bar's room above and below it.
struct Reader {
    explicit Reader(const QString &html)
    {
        // The html is spliced between single quotes in the QML source, so it must hold no single
        // quote. contentHeight follows body.implicitHeight so the list can scroll the body, and
        // clip keeps what is drawn between y 52 and 532. The view is given the list as its
        // scroller.
        root = scene.load("Flickable { id: list; y: 52; width: 480; height: 480\n"
                          "  clip: true; contentWidth: width; contentHeight: body.implicitHeight\n"
                          "  MailBodyView { id: body; width: 480; scroller: list; html: '"
                          + html.toUtf8() + "' } }");
        // If loading failed, root is null and the lookups below yield null, so ready() reports
        // false instead of the test dereferencing nothing.
        text = test::itemNamed(root, "mailBodyText");
        // The menu is a QObject found among root's children by its object name, not a visual child
        // item.
        menu = root ? root->findChild<QObject *>(QStringLiteral("bodySelectionMenu")) : nullptr;
    }

    // Ready only once the text item and the menu exist and the text has grown taller than the
    // 480-pixel list, that is, once the body can scroll. Because && short-circuits, the lambda
    // never runs with a null text. qWaitFor returns false when its default timeout passes.
    bool ready() { return text && menu && QTest::qWaitFor([this] { return text->height() > root->height(); }); }
    bool menuOpen() const { return menu->property("opened").toBool(); }
    // Where the text position `position` stands, in window coordinates.
    QPoint pointOf(int position) const
    {
        QRectF box;
        // positionToRectangle is the text item's invokable method, called by name through the
        // meta-object. The box it returns is in the text item's coordinates, so its centre is
        // mapped to the window.
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, box), Q_ARG(int, position));
        return text->mapToScene(box.center()).toPoint();
    }
    // The part of the body the list shows, in window coordinates.
    QRectF shownBody() const
    {
        // The list's viewport intersected with the text item, both in window coordinates. With the
        // list at y 52 and 480 high, the result never reaches above 52 or below 532, whatever the
        // scroll position.
        return root->mapRectToScene(QRectF(0, 0, root->width(), root->height()))
            .intersected(text->mapRectToScene(QRectF(0, 0, text->width(), text->height())));
    }
    // The selection menu's place in window coordinates (it is placed relative to the text).
    QRectF menuBox() const
    {
        // The menu's x, y, width and height are read as properties relative to the text item.
        // Mapping them through the text gives window coordinates that can be compared with
        // shownBody().
        return text->mapRectToScene(QRectF(menu->property("x").toReal(), menu->property("y").toReal(),
                                           menu->property("width").toReal(), menu->property("height").toReal()));
    }

    // Owns the window and the loaded items. root, text and menu only point into it, and Reader
    // deletes none of them.
    test::QuickScene scene;
    QQuickItem *root = nullptr;
    QQuickItem *text = nullptr;
    QObject *menu = nullptr;
};

// Formats a box as "x,y wxh" for a failure message; for example, a box at 0,52 of size 480 by 480
// prints "0,52 480x480".
QString describe(const QRectF &box)
{
    return QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

} // namespace

// Each row is a complete QML snippet. The rows cover a body with a link and three kinds of
// pictures, a framed body marked data-vexlo-body, and the watermark both with a size and with zero
// width.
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
    // An empty result means nothing was reported while loading; otherwise the text becomes the
    // failure message.
    const QByteArray problems = test::problemsLoading(body, 50);
    QVERIFY2(problems.isEmpty(), problems.constData());
}

void MailBodyViewTest::pageFollowsTheBody_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("white");
    QTest::addColumn<qreal>("inset");
    // A body with its own style sheet gets a white page and no inset. lightBackground alone gives
    // a white page with a 16-pixel inset. Neither leaves the page transparent with the text at x
    // 0.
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
    // Colour and inset are compared right after html is set, with no wait, so both must follow the
    // body at once.
    QCOMPARE(page->property("color").value<QColor>(), white ? QColor(Qt::white) : QColor(Qt::transparent));
    QCOMPARE(text->x(), inset);
    // The height must exceed the inset above and below, for example 32 with an inset of 16, which
    // shows that the text itself takes room. The check waits because layout finishes later.
    QTRY_VERIFY(view->implicitHeight() > 2 * inset);
    QVERIFY(text->property("text").toString().contains("x"));
    // The view is deleted before the scene leaves scope, while its window still exists.
    delete view;
}

void MailBodyViewTest::onlyAllowedLinksReachTheScreen()
{
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    // Both links have the same eight-letter text. Paragraph one holds positions 0 to 7 and its
    // separator is at 8, so position 2 falls in the script link and position 11 in the second
    // link.
    QQuickItem *view = scene.load(
        "MailBodyView { width: 400; html: '<p><a href=\"javascript:alert(1)\">WWWWWWWW</a></p>"
        "<p><a href=\"https://example.org/ok\">WWWWWWWW</a></p>' }");
    QVERIFY(view);
    // Uses the string-based SIGNAL macro to spy on the view's link(QString) signal.
    QSignalSpy links(view, SIGNAL(link(QString)));
    QQuickItem *text = test::itemNamed(view, "mailBodyText");
    QVERIFY(text);
    QTRY_VERIFY(text->height() > 20);

    const auto clickAt = [&](int position) {
        QRectF box;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, box),
                                  Q_ARG(int, position));
        // The click lands 4 pixels right of the character's centre, still inside the
        // eight-character link.
        const QPoint point = text->mapToScene(box.center() + QPointF(4, 0)).toPoint();
        QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, point);
    };
    clickAt(2); // the first paragraph: its script link was removed
    // No signal is expected here, so there is nothing to wait on: a fixed 20 ms lets any stray
    // emission arrive before the count is checked.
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
    // The fake service serves a 10 by 300 PNG, whose height alone passes the 300-pixel check
    // below.
    service.on("GET", "/tall.png", test::FakeReply::raw(200, test::pngBytes(10, 300, Qt::blue)));

    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    const QString html = "<p>top</p><img src=\"" + service.origin().toString() + "/tall.png\">";
    QQuickItem *view = scene.load(
        "MailBodyView { width: 400; html: '" + html.toUtf8() + "'; remoteImages: true }");
    QVERIFY(view);
    // Exactly one fetch, even as the layout changes while the picture arrives.
    QTRY_COMPARE(service.count("GET", "/tall.png"), 1);
    // The height passes 300 only once the fetched picture is laid out, so this shows the body
    // growing after it first loaded.
    QTRY_VERIFY(view->implicitHeight() > 300);
    // The picture request carries no cookie header.
    QVERIFY(!service.last().hasHeader("cookie"));
    delete view;
}


// A link the body does not colour itself takes the palette's link colour, readable in the dark
// palette; on a white page the light palette's; a colour of the body's own stays.
void MailBodyViewTest::linksTakeThePalettesColour_data()
{
    // The theme name, the body, whether the page is white, and the colour the first link must end
    // with.
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QColor>("colour");

    const QString plain = QStringLiteral("<p>See <a href=\"https://example.org\">the plan</a></p>");
    QTest::newRow("dark palette") << "dark" << plain << false << AppColors::dark().accent;
    QTest::newRow("light palette") << "light" << plain << false << AppColors::light().accent;
    // A white page, like the framed body below, takes the light palette's accent even while the
    // dark theme is set.
    QTest::newRow("white page in the dark palette") << "dark" << plain << true << AppColors::light().accent;
    QTest::newRow("framed body in the dark palette")
        << "dark" << QStringLiteral("<div data-vexlo-body><a href=\"https://example.org\">the plan</a></div>") << false
        << AppColors::light().accent;
    QTest::newRow("the body's own colour")
        << "dark" << QStringLiteral("<p><a href=\"https://example.org\"><font color=\"#C0392B\">the plan</font></a></p>")
        << false << QColor(0xC0, 0x39, 0x2B);
    QTest::newRow("the body's own style sheet")
        << "dark" << QStringLiteral("<style>a { color: #C0392B }</style><p><a href=\"https://example.org\">the plan</a></p>")
        << false << QColor(0xC0, 0x39, 0x2B);
}

void MailBodyViewTest::linksTakeThePalettesColour()
{
    QFETCH(QString, theme);
    QFETCH(QString, html);
    QFETCH(bool, light);
    QFETCH(QColor, colour);
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    // The theme is set before the view loads; set returns false for a name it does not know.
    QVERIFY(scene.facade().theme()->set(theme));
    QQuickItem *view = scene.load("MailBodyView { width: 400 }");
    QVERIFY(view);
    view->setProperty("lightBackground", light);
    view->setProperty("html", html);
    QQuickItem *text = test::itemNamed(view, "mailBodyText");
    QVERIFY(text);
    // The QTextDocument behind the QML text item, read through its textDocument property, so
    // firstLinkColour can read the rendered formats.
    QTextDocument *document = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
    QTRY_COMPARE(firstLinkColour(document), colour);

    // A change of the palette colours the shown body anew.
    if (!light && !html.contains("C0392B") && !html.contains("data-vexlo-body")) {
        // Runs only for plain bodies on a dark page, where the palette alone decides. It switches
        // to the other theme and expects the other accent without loading the body again.
        QVERIFY(scene.facade().theme()->set(theme == "dark" ? "light" : "dark"));
        QTRY_COMPARE(firstLinkColour(document), (theme == "dark" ? AppColors::light() : AppColors::dark()).accent);
    }
    delete view;
}

// A right click on the body, or the menu key once the body has the focus, opens the selection
// menu in the shown language, the selection left as it was: Copy, enabled only while text is
// selected, copies the selection; Select all selects the whole body.
void MailBodyViewTest::selectionMenu_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("menuKey");
    QTest::addColumn<bool>("wordSelected");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("selectAll");
    // Each row sets a language, the way of opening the menu, and whether a word is selected first,
    // together with the labels expected in that language.
    QTest::newRow("right click on a selected word") << "en" << false << true << "Copy" << "Select all";
    QTest::newRow("right click with nothing selected") << "az" << false << false << "Kopyala" << "Hamısını seç";
    QTest::newRow("menu key with a word selected") << "ru" << true << true << "Копировать" << "Выделить всё";
    QTest::newRow("menu key with nothing selected") << "tr" << true << false << "Kopyala" << "Tümünü seç";
}

void MailBodyViewTest::selectionMenu()
{
    QFETCH(QString, language);
    QFETCH(bool, menuKey);
    QFETCH(bool, wordSelected);
    QFETCH(QString, copy);
    QFETCH(QString, selectAll);
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    // The locale is set through its provider; the facade follows on later events, hence QTRY
    // before the view loads.
    scene.container().read(localeProvider)->set(language);
    QTRY_COMPARE(scene.facade().l().localeName(), language);
    // Clears warnings raised while changing the locale, so only the view's own warnings count in
    // the check at the end.
    test::WarningLog::clear();
    QQuickItem *view = scene.load("MailBodyView { width: 400; html: '<p>Hello brave world</p><p>Second line</p>' }");
    QVERIFY(view);
    QQuickItem *text = test::itemNamed(view, "mailBodyText");
    QVERIFY(text);
    QTRY_VERIFY(text->height() > 20);
    auto *menu = view->findChild<QObject *>(QStringLiteral("bodySelectionMenu"));
    QVERIFY(menu);

    // Where "brave" stands: a double click there selects it, a single one only gives the focus.
    QVERIFY(QQuickTest::qWaitForPolish(&scene.view()));
    QRectF box;
    // "Hello " takes positions 0 to 5 and "brave" takes 6 to 10, so position 8 lies inside
    // "brave".
    QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, box), Q_ARG(int, 8));
    const QPoint word = text->mapToScene(box.center()).toPoint();
    if (wordSelected)
        QTest::mouseDClick(&scene.view(), Qt::LeftButton, {}, word);
    else
        QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, word);
    // Either click gives the text active focus, which the menu key needs.
    QTRY_VERIFY(text->hasActiveFocus());
    QCOMPARE(text->property("selectedText").toString(), wordSelected ? QStringLiteral("brave") : QString());

    // Opens the menu either with the menu key or with a right click 12 pixels right of the word,
    // still on the first line, then waits for the menu to report that it is open.
    const auto open = [&] {
        if (menuKey)
            QTest::keyClick(&scene.view(), Qt::Key_Menu);
        else
            QTest::mouseClick(&scene.view(), Qt::RightButton, {}, word + QPoint(12, 0));
        return QTest::qWaitFor([menu] { return menu->property("opened").toBool(); });
    };
    QVERIFY(open());
    auto *copyItem = view->findChild<QQuickItem *>(QStringLiteral("bodyCopy"));
    auto *selectAllItem = view->findChild<QQuickItem *>(QStringLiteral("bodySelectAll"));
    QVERIFY(copyItem && selectAllItem);
    QCOMPARE(copyItem->property("text").toString(), copy);
    QCOMPARE(selectAllItem->property("text").toString(), selectAll);
    QCOMPARE(copyItem->isEnabled(), wordSelected);
    // Opening the menu, by either means, leaves the selection exactly as it was.
    QCOMPARE(text->property("selectedText").toString(), wordSelected ? QStringLiteral("brave") : QString());

    // With nothing selected Copy is disabled, so Select all runs first and the menu is opened
    // again, now with Copy enabled.
    if (!wordSelected) {
        scene.click(selectAllItem);
        QTRY_VERIFY(!menu->property("visible").toBool());
        // selectedText separates the paragraphs with U+2029, while the clipboard below receives a
        // plain newline.
        QCOMPARE(text->property("selectedText").toString(), QStringLiteral("Hello brave world\u2029Second line"));
        QVERIFY(open());
        QVERIFY(copyItem->isEnabled());
    }
    scene.click(copyItem);
    QTRY_VERIFY(!menu->property("visible").toBool());
    // The clipboard belongs to the test platform, so nothing reaches the system clipboard.
    QCOMPARE(scene.platform().clipboard.text(),
             wordSelected ? QStringLiteral("brave") : QStringLiteral("Hello brave world\nSecond line"));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    delete view;
}

// The menu stays with the text it was opened for: when the body scrolls under it, it closes.
void MailBodyViewTest::selectionMenuClosesWhenTheBodyScrolls()
{
    // Forty paragraphs make the body taller than the list, so the list can scroll.
    Reader r(tallBody());
    QVERIFY(r.scene.isExposed());
    QVERIFY(r.ready());
    // Position 3 is in the first paragraph, near the top of the shown list.
    QTest::mouseClick(&r.scene.view(), Qt::RightButton, {}, r.pointOf(3));
    QTRY_VERIFY(r.menuOpen());

    // A negative wheel delta scrolls the body down, which the positive contentY confirms.
    r.scene.turnWheel(r.root, -240);
    QTRY_VERIFY(r.root->property("contentY").toReal() > 0);
    // Waits for the menu to be hidden, not merely to report that it is closed.
    QTRY_VERIFY(!r.menu->property("visible").toBool());
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

// The menu key opens the menu where the reader can see it: at the shown part of the selection,
// or within the shown body when no selected text is in view, never over the bars around the list.
void MailBodyViewTest::menuKeyOpensTheMenuWithinTheShownBody_data()
{
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<int>("scrolledTo");
    // At contentY 0 the select-all selection ends far below the list. At 500 the list shows the
    // middle of the body. A double-clicked word in paragraph 1 lies above the view at 500.
    QTest::newRow("select all at the top: its end far below") << true << 0;
    QTest::newRow("select all in the middle of the body") << true << 500;
    QTest::newRow("a word scrolled out of view above") << false << 500;
}

void MailBodyViewTest::menuKeyOpensTheMenuWithinTheShownBody()
{
    QFETCH(bool, selectAll);
    QFETCH(int, scrolledTo);
    Reader r(tallBody());
    QVERIFY(r.scene.isExposed());
    QVERIFY(r.ready());
    QVERIFY(QQuickTest::qWaitForPolish(&r.scene.view()));
    if (selectAll) {
        // The single click gives focus, so the select-all key sequence reaches the text.
        QTest::mouseClick(&r.scene.view(), Qt::LeftButton, {}, r.pointOf(3));
        QTRY_VERIFY(r.text->hasActiveFocus());
        QTest::keySequence(&r.scene.view(), QKeySequence::SelectAll);
        QTRY_VERIFY(r.text->property("selectedText").toString().endsWith(QStringLiteral("Paragraph 40 of a long message")));
    } else {
        QTest::mouseDClick(&r.scene.view(), Qt::LeftButton, {}, r.pointOf(3));
        // A double click at position 3 selects the word spanning positions 0 to 8, "Paragraph".
        QTRY_COMPARE(r.text->property("selectedText").toString(), QStringLiteral("Paragraph"));
    }
    // contentY is set directly, and the polish wait lets the menu placement see the new scroll
    // before the key is pressed.
    r.root->setProperty("contentY", scrolledTo);
    QVERIFY(QQuickTest::qWaitForPolish(&r.scene.view()));

    QTest::keyClick(&r.scene.view(), Qt::Key_Menu);
    QTRY_VERIFY(r.menuOpen());
    // The whole menu box must lie inside the shown body; on failure both boxes are printed.
    QVERIFY2(r.shownBody().contains(r.menuBox()),
             qPrintable(describe(r.menuBox()) + QStringLiteral(" outside ") + describe(r.shownBody())));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

// Copying puts text only on the clipboard: the pictures of the body (a signature's logo) leave
// no object-replacement characters in it, whether copied with the menu or the keyboard.
void MailBodyViewTest::copyLeavesThePicturesOut_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Copy in the selection menu") << false;
    QTest::newRow("the copy key") << true;
}

void MailBodyViewTest::copyLeavesThePicturesOut()
{
    QFETCH(bool, byKey);
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    // A 40 by 20 PNG, base64-encoded into a data URL placed between two words.
    const QByteArray logo = test::pngBytes(40, 20, Qt::darkBlue).toBase64();
    QQuickItem *view = scene.load("MailBodyView { width: 400; html: '<p>Best regards,</p><p>Ann <img src=\"data:image/png;base64,"
                                  + logo + "\"> Vexlo</p>' }");
    QVERIFY(view);
    QQuickItem *text = test::itemNamed(view, "mailBodyText");
    auto *menu = view->findChild<QObject *>(QStringLiteral("bodySelectionMenu"));
    QVERIFY(text && menu);
    QTRY_VERIFY(text->height() > 20);
    QVERIFY(QQuickTest::qWaitForPolish(&scene.view()));

    // A click 4 pixels into the text, at the start of the first line, to give it focus.
    QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, text->mapToScene(QPointF(4, 4)).toPoint());
    QTRY_VERIFY(text->hasActiveFocus());
    QTest::keySequence(&scene.view(), QKeySequence::SelectAll);
    // The picture is part of the selection.
    QTRY_VERIFY(text->property("selectedText").toString().contains(QChar::ObjectReplacementCharacter));
    if (byKey) {
        QTest::keySequence(&scene.view(), QKeySequence::Copy);
    } else {
        // A right click at the same spot opens the menu with the select-all selection kept.
        QTest::mouseClick(&scene.view(), Qt::RightButton, {}, text->mapToScene(QPointF(4, 4)).toPoint());
        QTRY_VERIFY(menu->property("opened").toBool());
        scene.click(view->findChild<QQuickItem *>(QStringLiteral("bodyCopy")));
    }
    // The picture's U+FFFC is dropped and both spaces around it remain, giving two spaces between
    // the words; the paragraph break becomes a newline.
    QTRY_COMPARE(scene.platform().clipboard.text(), QStringLiteral("Best regards,\nAnn  Vexlo"));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    delete view;
}

// QTEST_MAIN builds the application object the Quick scenes need, then runs the private slots in
// order.
QTEST_MAIN(MailBodyViewTest)
#include "tst_mail_body_view.moc"
