/*
 * Tests MailLinks' handling of links in a message body. One table of URLs checks the action each
 * gets (external, compose or none), whether it is allowed, the compose recipient, and whether
 * openExternal passes it to the opener. Two more tests check that openExternal returns the
 * opener's own answer, returns false with a null opener, and returns false when the opener throws.
 */
#include "features/mail/MailLinks.h"
#include "support/TestPlatform.h"

#include <QtTest>

#include <stdexcept>

using namespace vexlo;

namespace {
// An opener that fails the way a broken desktop integration does.
class ThrowingOpener : public UrlOpener {
public:
    // Throws for every URL; openExternal must absorb the exception and return false.
    bool openUrl(const QUrl &) override { throw std::runtime_error("no handler"); }
    bool openFile(const QString &) override { return false; }
};
} // namespace

// Which links of a message body open, and how.
class MailLinksTest : public QObject {
    Q_OBJECT
private slots:
    void allowList_data();
    void allowList();
    void openerAnswerIsTheResult();
    void throwingOpenerIsNotHandled();
};

void MailLinksTest::allowList_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("action");    // "external", "compose" or ""
    QTest::addColumn<QString>("recipient"); // for compose
    QTest::addColumn<bool>("opened");       // handed to the system's opener

    QTest::newRow("https") << "https://example.org/a?b=1" << "external" << "" << true;
    QTest::newRow("http, upper-case scheme") << "HTTP://example.org" << "external" << "" << true;
    QTest::newRow("tel") << "tel:+994501234567" << "external" << "" << true;
    QTest::newRow("mailto with encoded address and subject")
        << "mailto:%20a%40b.c?subject=x" << "compose" << "a@b.c" << false;
    QTest::newRow("mailto without address") << "mailto:" << "compose" << "" << false;
    QTest::newRow("ftp") << "ftp://files.example.org/x" << "" << "" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << "" << "" << false;
    QTest::newRow("file") << "file:///etc/passwd" << "" << "" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << "" << "" << false;
    QTest::newRow("relative") << "/inbox" << "" << "" << false;
    QTest::newRow("unparsable") << "http://[::1" << "" << "" << false;
    // A web scheme with no host is refused, just like relative and unparsable URLs.
    QTest::newRow("web address without host") << "https:relative" << "" << "" << false;
}

void MailLinksTest::allowList()
{
    QFETCH(QString, url);
    QFETCH(QString, action);
    QFETCH(QString, recipient);
    QFETCH(bool, opened);
    MailLinks links;
    QCOMPARE(links.action(url), action);
    // A link is allowed exactly when it has an action.
    QCOMPARE(MailLinks::isAllowed(url), !action.isEmpty());
    QCOMPARE(links.recipient(url), recipient);

    test::FakeUrlOpener opener;
    QCOMPARE(MailLinks::openExternal(&opener, url), opened);
    QCOMPARE(opener.openedUrls.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(opener.openedUrls.first(), QUrl(url));
}

void MailLinksTest::openerAnswerIsTheResult()
{
    test::FakeUrlOpener opener;
    opener.succeed = false;
    QVERIFY(!MailLinks::openExternal(&opener, QStringLiteral("https://example.org")));
    QCOMPARE(opener.openedUrls.size(), 1);
    // With no opener, the result is false.
    QVERIFY(!MailLinks::openExternal(nullptr, QStringLiteral("https://example.org")));
}

void MailLinksTest::throwingOpenerIsNotHandled()
{
    ThrowingOpener opener;
    QVERIFY(!MailLinks::openExternal(&opener, QStringLiteral("tel:123")));
}

QTEST_MAIN(MailLinksTest)
#include "tst_mail_links.moc"
