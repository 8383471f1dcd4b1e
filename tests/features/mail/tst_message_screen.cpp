/*
 * Runs the message screen offscreen in a QuickScene, with a fresh fake mail service for each test.
 * Some tests load the MessageScreen QML and find items by object name. Others drive a
 * MessageScreenModel directly through shownModel, which waits until the model's view reports the
 * message body. Each reply must be registered on m_service before loading, because loading starts
 * the fetch. WarningLog is installed once and cleared in init, and several tests fail if any
 * warning was logged.
 */
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/MailBodyDocument.h"
#include "features/mail/MessageScreenModel.h"
#include "features/mail/OpeningAttachments.h"
#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/ShownNotices.h"
#include "support/ServiceOverrides.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

using namespace vexlo;

// The message screen loaded offscreen over a message controller that talks to the fake mail
// service.
class MessageScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole run; init clears the collected warnings before each test.
    void initTestCase() { test::WarningLog::install(); }
    void init();
    void cleanup();
    void showsHtmlMessageWithAttachment();
    void failedOpenShowsErrorWithRetry();
    void newSessionShowsNothing();
    void archiveWithoutListMovesDirectly();
    void refusedDirectMoveStaysOpen();
    void moveTheListDoesNotCarryOutStaysOpen();
    void linksAndCompose();
    void openingAnAttachmentKeepsTheBody();
    void bodyMenuStaysOverTheBody();

private:
    // Loads MessageScreen for uid 481 in INBOX, filling the scene; the fetch goes to whatever
    // reply is registered at that moment.
    QQuickItem *loadMessage();
    // A model over the fake service with the message shown.
    std::unique_ptr<MessageScreenModel> shownModel(const QString &listRef = QString());
    // Saves a grab of the window as a PNG with the given name; failing to save fails the test.
    void shoot(const QString &name);

    // Both are created in init and reset in cleanup, so no state carries over between tests.
    std::unique_ptr<test::QuickScene> m_scene;
    std::unique_ptr<test::FakeService> m_service;
};

namespace {

// Builds the message fixture. Its size, 2'621'440 bytes, reads 2.5 MB in the meta line. The first
// attachment, 1'048'575 bytes, reads 1024 KB. The second has a content_id, so it is inline and not
// listed. The thread includes this message itself.
QJsonObject htmlMessage()
{
    return QJsonObject{
        {QStringLiteral("uid"), 481},
        {QStringLiteral("folder_id"), QStringLiteral("INBOX")},
        {QStringLiteral("subject"), QStringLiteral("Quarterly report")},
        {QStringLiteral("from"), QJsonObject{{QStringLiteral("email"), QStringLiteral("leyla@firma.az")},
                                             {QStringLiteral("name"), QStringLiteral("Leyla Aliyeva")}}},
        {QStringLiteral("to"), QJsonArray{QJsonObject{{QStringLiteral("email"), QStringLiteral("me@firma.az")}},
                                          QJsonObject{{QStringLiteral("email"), QStringLiteral("team@firma.az")}}}},
        {QStringLiteral("date"), QStringLiteral("2024-03-08T09:41:00Z")},
        {QStringLiteral("size"), 2'621'440},
        {QStringLiteral("body_html"),
         QStringLiteral("<p>Hello team,</p><p>the <b>report</b> is attached. "
                        "<a href=\"https://firma.az/q1\">Open online</a></p>")},
        {QStringLiteral("has_remote_images"), true},
        {QStringLiteral("attachments"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("2")},
                                {QStringLiteral("name"), QStringLiteral("report-q1.pdf")},
                                {QStringLiteral("mime"), QStringLiteral("application/pdf")},
                                {QStringLiteral("size"), 1'048'575}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("3")},
                                {QStringLiteral("name"), QStringLiteral("logo.png")},
                                {QStringLiteral("content_id"), QStringLiteral("logo")}}}},
        {QStringLiteral("thread"),
         QJsonArray{QJsonObject{{QStringLiteral("uid"), 470},
                                {QStringLiteral("folder_id"), QStringLiteral("INBOX")},
                                {QStringLiteral("snippet"), QStringLiteral("Draft numbers for Q1")},
                                {QStringLiteral("from"), QJsonObject{{QStringLiteral("email"), QStringLiteral("me@firma.az")}}}},
                    QJsonObject{{QStringLiteral("uid"), 481}, {QStringLiteral("folder_id"), QStringLiteral("INBOX")}}}},
    };
}

// A missing item gives an empty string, so a comparison fails with a readable value instead of
// crashing.
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

} // namespace

void MessageScreenTest::init()
{
    m_service = std::make_unique<test::FakeService>();
    // The window is 720 by 900; bodyMenuStaysOverTheBody needs the body to be taller than this.
    m_scene = std::make_unique<test::QuickScene>(QSize(720, 900));
    test::useService(m_scene->container(), m_service->origin());
    // Grabbing and clicking need an exposed window, so init stops the test here if the window is
    // not exposed.
    QVERIFY(m_scene->isExposed());
    test::WarningLog::clear();
}

void MessageScreenTest::cleanup()
{
    // The scene goes first, so its container and providers are gone before the service they send
    // to.
    m_scene.reset();
    m_service.reset();
}

QQuickItem *MessageScreenTest::loadMessage()
{
    return m_scene->load(R"(
        MessageScreen { anchors.fill: parent; uid: 481; folder: "INBOX" }
    )");
}

void MessageScreenTest::shoot(const QString &name)
{
    QVERIFY(test::savePicture(m_scene->view().grabWindow(), name + QStringLiteral(".png")));
}

void MessageScreenTest::showsHtmlMessageWithAttachment()
{
    m_service->on("GET", QStringLiteral("/api/v1/messages/481"), test::FakeReply::data(htmlMessage()));
    QQuickItem *root = loadMessage();
    QVERIFY(root);

    // QTRY waits for the fetch and render; the checks after it run at once, on the already shown
    // message.
    QTRY_COMPARE(textOf(test::itemNamed(root, QStringLiteral("subject"))), QStringLiteral("Quarterly report"));
    QCOMPARE(textOf(test::itemNamed(root, QStringLiteral("sender"))), QStringLiteral("Leyla Aliyeva"));
    QVERIFY(test::itemNamed(root, QStringLiteral("bodyView")));
    // The message has two addresses in to, so the recipient chip and reply-all both show.
    QVERIFY(test::itemNamed(root, QStringLiteral("recipientChip"))->isVisible());
    QVERIFY(test::itemNamed(root, QStringLiteral("imagesNotice"))->isVisible());
    QVERIFY(test::itemNamed(root, QStringLiteral("topActions"))->isVisible());
    QVERIFY(test::itemNamed(root, QStringLiteral("compose_replyAll"))->isVisible());
    // The back control shows on a pushed route.
    QVERIFY(test::itemNamed(root, QStringLiteral("backButton"))->isVisible());

    // The inline picture is not listed; the other attachment shows its size by the byte rule.
    const QList<QQuickItem *> rows = test::itemsNamed(root, QStringLiteral("attachmentRow"));
    // 1'048'575 bytes is one byte under a mebibyte, so it stays in KB: 1'048'575 / 1024 is just
    // under 1024, which rounds to 1024 KB.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(textOf(test::itemNamed(rows.first(), QStringLiteral("attachmentSize"))), QStringLiteral("1024 KB"));
    // The thread holds two entries: one row, for the other message.
    QCOMPARE(test::itemsNamed(root, QStringLiteral("threadRow")).size(), 1);

    QTest::qWait(50); // let the body's pictures settle before the picture is taken
    shoot(QStringLiteral("message-screen"));

    // The recipient chip opens the recipients, the folder and the full date with the size.
    m_scene->click(test::itemNamed(root, QStringLiteral("recipientChip")));
    QTRY_VERIFY(test::itemNamed(root, QStringLiteral("recipientDetails"))->isVisible());
    // The meta line ends with the size: 2'621'440 / 1'048'576 = 2.5, so 2.5 MB.
    QCOMPARE(textOf(test::itemNamed(root, QStringLiteral("metaLine"))).endsWith(QStringLiteral(" · 2.5 MB")), true);
    shoot(QStringLiteral("message-screen-recipients"));
    // Any warning logged during the test fails it, with the collected log as the message.
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void MessageScreenTest::failedOpenShowsErrorWithRetry()
{
    m_service->on("GET", QStringLiteral("/api/v1/messages/481"),
                  test::FakeReply::json(500, QJsonObject{{QStringLiteral("message"), QStringLiteral("Mailbox is busy")}}));
    QQuickItem *root = loadMessage();
    QVERIFY(root);
    // While nothing is shown, the error replaces the body and neither the top actions nor the
    // bottom bar are visible.
    QTRY_VERIFY(test::itemNamed(root, QStringLiteral("messageError")));
    QVERIFY(!test::itemNamed(root, QStringLiteral("topActions"))->isVisible());
    QVERIFY(!test::itemNamed(root, QStringLiteral("bottomBar"))->isVisible());

    // The route now answers with the message, so the fetch started by retry succeeds and the
    // subject appears.
    m_service->on("GET", QStringLiteral("/api/v1/messages/481"), test::FakeReply::data(htmlMessage()));
    m_scene->click(test::itemNamed(root, QStringLiteral("retryButton")));
    QTRY_COMPARE(textOf(test::itemNamed(root, QStringLiteral("subject"))), QStringLiteral("Quarterly report"));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void MessageScreenTest::newSessionShowsNothing()
{
    m_service->on("GET", QStringLiteral("/api/v1/messages/481"), test::FakeReply::data(htmlMessage()));
    QQuickItem *root = loadMessage();
    QVERIFY(root);
    QTRY_VERIFY(test::itemNamed(root, QStringLiteral("subject")));

    // Another mailbox becomes active: the same uid there is another message.
    m_scene->container().setSessionKey(m_scene->container().sessionKey() + 1);
    QTRY_VERIFY(!test::itemNamed(root, QStringLiteral("subject")));
    QVERIFY(!test::itemNamed(root, QStringLiteral("topActions"))->isVisible());
}

std::unique_ptr<MessageScreenModel> MessageScreenTest::shownModel(const QString &listRef)
{
    m_service->on("GET", QStringLiteral("/api/v1/messages/481"), test::FakeReply::data(htmlMessage()));
    // The model is built in C++ without QML, so its properties are set by hand in the order the
    // screen needs.
    auto model = std::make_unique<MessageScreenModel>();
    model->setApp(&m_scene->facade());
    model->setUid(481);
    model->setFolder(QStringLiteral("INBOX"));
    model->setListRef(listRef);
    // Called by hand, as QML would after setting the properties; only then does the model load the
    // message.
    model->componentComplete();
    MessageScreenModel *watched = model.get();
    // The wait ends when the view's body entry is the message; a timeout only warns and the test's
    // own checks fail later.
    if (!QTest::qWaitFor([watched] { return watched->view().value("body") == QStringLiteral("message"); }, 5000))
        qWarning("the message was not shown");
    return model;
}

void MessageScreenTest::archiveWithoutListMovesDirectly()
{
    m_service->on("POST", QStringLiteral("/api/v1/messages/move"), test::FakeReply::data(QJsonObject()));
    std::unique_ptr<MessageScreenModel> model = shownModel();
    QSignalSpy closed(model.get(), &MessageScreenModel::closeRequested);
    // Records the snack host's notices from this point on, so only notices caused by the action
    // are counted.
    test::ShownNotices notices(*m_scene->container().read(snackHostProvider));

    // With no listRef, archive posts the move itself, shows one notice and asks to close.
    model->archive();
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.texts.first(), QStringLiteral("Moved to Archive"));
    const test::RecordedRequest move = m_service->last();
    QCOMPARE(move.path, QStringLiteral("/api/v1/messages/move"));
    // The move request names the target folder kind in its body.
    QVERIFY(move.body.contains("archive"));
}

void MessageScreenTest::refusedDirectMoveStaysOpen()
{
    // A 422 reply carries the server's message, which becomes the notice text.
    m_service->on("POST", QStringLiteral("/api/v1/messages/move"),
                  test::FakeReply::json(422, QJsonObject{{QStringLiteral("message"), QStringLiteral("Folder is full")}}));
    std::unique_ptr<MessageScreenModel> model = shownModel();
    QSignalSpy closed(model.get(), &MessageScreenModel::closeRequested);
    test::ShownNotices notices(*m_scene->container().read(snackHostProvider));

    model->trash();
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.texts.first(), QStringLiteral("Folder is full"));
    // Checked after the notice arrived: a refused move leaves the screen open.
    QCOMPARE(closed.size(), 0);
}

void MessageScreenTest::moveTheListDoesNotCarryOutStaysOpen()
{
    // The list of INBOX does not hold the message (its page is empty): nothing is moved.
    const QJsonObject meta{{QStringLiteral("page"), 1}, {QStringLiteral("per_page"), 40},
                           {QStringLiteral("total"), 0}, {QStringLiteral("last_page"), 1}};
    // An empty first page with total 0: the INBOX list does not hold message 481.
    m_service->on("GET", QStringLiteral("/api/v1/messages"), test::FakeReply::data(QJsonArray(), meta));
    std::unique_ptr<MessageScreenModel> model = shownModel(QStringLiteral("INBOX"));
    QSignalSpy closed(model.get(), &MessageScreenModel::closeRequested);
    test::ShownNotices notices(*m_scene->container().read(snackHostProvider));

    // Blocks until the move coroutine has finished, so the checks below see its final outcome
    // without polling.
    QCoro::waitFor(model->move(FolderKind::spam, QStringLiteral("Marked as spam")));
    QCOMPARE(closed.size(), 0);
    QCOMPARE(notices.size(), 0);
    // With a listRef, the move goes only through the list; the screen never posts the move
    // endpoint itself.
    for (const test::RecordedRequest &request : m_service->requests())
        QVERIFY2(request.path != QStringLiteral("/api/v1/messages/move"), "the screen moved the message itself");
}

void MessageScreenTest::linksAndCompose()
{
    // Replaces navigation in the container with a recorder, so compose requests are captured
    // instead of opened.
    test::RecordingNavigator &navigator = test::RecordingNavigator::install(m_scene->container());
    std::unique_ptr<MessageScreenModel> model = shownModel();
    // Every compose it opens acts for the mailbox its page was pushed with.
    const QString owner = QStringLiteral("mailbox:ann@acme.az:0123456789ab");
    model->setOwner(owner);

    // ftp and javascript links are refused, and neither opens a compose.
    QVERIFY(!model->openLink(QStringLiteral("ftp://firma.az/file")));
    QVERIFY(!model->openLink(QStringLiteral("javascript:alert(1)")));
    QCOMPARE(navigator.composed.size(), 0);

    // The mailto address is percent-decoded and trimmed to the bare address, and the subject query
    // is not taken into initialTo.
    QVERIFY(model->openLink(QStringLiteral("mailto:%20kamran%40firma.az?subject=x")));
    QCOMPARE(navigator.composed.size(), 1);
    QCOMPARE(navigator.composed.last().mode, ComposeMode::fresh);
    QCOMPARE(navigator.composed.last().initialTo, QStringLiteral("kamran@firma.az"));

    // A bare mailto still opens a fresh compose, with initialTo left empty.
    QVERIFY(model->openLink(QStringLiteral("mailto:")));
    QCOMPARE(navigator.composed.size(), 2);
    QVERIFY(!navigator.composed.last().initialTo);

    // The mode is given by name; replyAll maps to ComposeMode::replyAll, with the shown message
    // (uid 481) as source.
    model->compose(QStringLiteral("replyAll"));
    QCOMPARE(navigator.composed.size(), 3);
    const ComposeArgs args = navigator.composed.last();
    QCOMPARE(args.mode, ComposeMode::replyAll);
    QVERIFY(args.source);
    QCOMPARE(args.source->uid(), 481);
    // The owner set after loading applies to each of the three composes, including the two opened
    // from links.
    for (const ComposeArgs &opened : navigator.composed)
        QCOMPARE(opened.owner, owner);
}

void MessageScreenTest::openingAnAttachmentKeepsTheBody()
{
    // The body shows the inline logo; the listed attachment is opened while it is shown.
    QJsonObject message = htmlMessage();
    // The body now refers to cid:logo, which matches the content_id of attachment 3, so that
    // picture is fetched for the body.
    message.insert(QStringLiteral("body_html"), QStringLiteral("<p>Hello team,</p><img src=\"cid:logo\">"));
    m_service->on("GET", QStringLiteral("/api/v1/messages/481"), test::FakeReply::data(message));
    // Attachment 3 answers with a 12 by 8 PNG and attachment 2 with a short PDF header.
    m_service->on("GET", QStringLiteral("/api/v1/attachments/481/3"), test::FakeReply::raw(200, test::pngBytes(12, 8)));
    m_service->on("GET", QStringLiteral("/api/v1/attachments/481/2"), test::FakeReply::raw(200, "%PDF-1.4"));

    QQuickItem *root = loadMessage();
    QVERIFY(root);
    QTRY_VERIFY(test::itemNamed(root, QStringLiteral("attachmentRow")));
    auto *body = root->findChild<MailBodyDocument *>();
    QVERIFY(body);
    // Shown with its picture: the refill once the logo arrived marks the body's text.
    QTRY_VERIFY(body->pendingImages() == 0 && body->renderedHtml().contains(QStringLiteral("<!--")));
    // The inline logo was fetched once for the body.
    QCOMPARE(m_service->count("GET", QStringLiteral("/api/v1/attachments/481/3")), 1);

    // Counts renders from this point on, so any re-render caused by opening the attachment would
    // show.
    QSignalSpy rendered(body, &MailBodyDocument::rendered);
    OpeningAttachments *opening = m_scene->container().read(openingAttachmentsProvider);
    // The opening attachments state changes once when the open starts and once when it ends, hence
    // two signals.
    QSignalSpy openings(opening, &Notifier::stateChanged);
    m_scene->click(test::itemNamed(root, QStringLiteral("attachmentRow")));
    QTRY_COMPARE(m_service->count("GET", QStringLiteral("/api/v1/attachments/481/2")), 1);
    QTRY_COMPARE(openings.size(), 2); // started, then done
    // Opening the listed attachment neither re-renders the body nor fetches the logo again, and
    // leaves no picture pending.
    QCOMPARE(rendered.size(), 0);
    QCOMPARE(m_service->count("GET", QStringLiteral("/api/v1/attachments/481/3")), 1);
    QCOMPARE(body->pendingImages(), 0);
}

// The body's selection menu stays over the body in the reader: opened with the menu key after
// selecting all of a long body it lies between the top bar and the reply bar, not at the
// selection's end out of view; scrolling the message closes it.
void MessageScreenTest::bodyMenuStaysOverTheBody()
{
    QJsonObject message = htmlMessage();
    QString body;
    // Sixty paragraphs make the body taller than the 900-pixel window; without a thread nothing
    // else adds height.
    for (int i = 1; i <= 60; ++i)
        body += QStringLiteral("<p>Line %1 of the quarterly figures</p>").arg(i);
    message.insert(QStringLiteral("body_html"), body);
    message.remove(QStringLiteral("thread"));
    m_service->on("GET", QStringLiteral("/api/v1/messages/481"), test::FakeReply::data(message));
    QQuickItem *root = loadMessage();
    QVERIFY(root);
    QQuickItem *text = nullptr;
    // The assignment inside the check keeps polling until the text item exists and is taller than
    // the window.
    QTRY_VERIFY((text = test::itemNamed(root, QStringLiteral("mailBodyText"))) && text->height() > 900);
    QQuickItem *content = test::itemNamed(root, QStringLiteral("messageContent"));
    auto *menu = root->findChild<QObject *>(QStringLiteral("bodySelectionMenu"));
    QVERIFY(content && menu);
    // Waits for layout polish, so the positions used for the click and the menu are final.
    QVERIFY(QQuickTest::qWaitForPolish(&m_scene->view()));

    // Clicks just inside the text's top-left corner to give it focus before selecting.
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, text->mapToScene(QPointF(20, 8)).toPoint());
    QTRY_VERIFY(text->hasActiveFocus());
    QTest::keySequence(&m_scene->view(), QKeySequence::SelectAll);
    QTest::keyClick(&m_scene->view(), Qt::Key_Menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    // The content's visible box in scene coordinates; the menu's box is mapped through the text,
    // since its x and y are relative to the text.
    const QRectF shown = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
    const QRectF box = text->mapRectToScene(QRectF(menu->property("x").toReal(), menu->property("y").toReal(),
                                                   menu->property("width").toReal(),
                                                   menu->property("height").toReal()));
    QVERIFY2(shown.contains(box), qPrintable(QStringLiteral("menu at %1,%2, the message from %3 to %4")
                                                 .arg(box.x()).arg(box.y()).arg(shown.top()).arg(shown.bottom())));
    shoot(QStringLiteral("message-body-menu"));

    // A delta of -240 is two standard wheel steps of 120; the negative sign scrolls the content
    // down, so contentY grows.
    m_scene->turnWheel(content, -240);
    QTRY_VERIFY(content->property("contentY").toReal() > 0);
    // Scrolling closes the menu; the test waits until it is no longer visible.
    QTRY_VERIFY(!menu->property("visible").toBool());
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

QTEST_MAIN(MessageScreenTest)
#include "tst_message_screen.moc"
