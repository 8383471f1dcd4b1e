/*
 * Tests MailListRules, which decides from a MailboxState what the list body and footer show,
 * whether rows swipe, which way the bulk read toggle goes and when scrolling is near the end. The
 * state helper builds a state from a short description, and each data-driven slot pairs states
 * with an expected result. No window is needed, so the test runs without a GUI.
 */
#include "features/mail/MailListRules.h"

#include "l10n/L.h"

#include <QDateTime>
#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

namespace {

// Rows are one minute apart per uid and carry no sender.
MessageSummary row(qint64 uid, bool unread = false)
{
    const QDateTime date = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(uid * 60);
    return MessageSummary::parse(QJsonObject{
        {"uid", uid},
        {"folder_id", "INBOX"},
        {"subject", QStringLiteral("Subject %1").arg(uid)},
        {"date", date.toString(Qt::ISODate)},
        {"is_unread", unread},
    });
}

// A state from a short description: the listed uids (a negative uid is an unread row), the
// paging block (page of last page, or none), and the flags.
MailboxState state(const QList<qint64> &uids, std::optional<std::pair<int, int>> pages = std::nullopt,
                   bool loading = false, bool loadingMore = false, bool failed = false,
                   const QList<qint64> &selected = {})
{
    // The sign of a uid chooses unread and its absolute value the uid, so -2 is an unread row with
    // uid 2.
    MailboxState s;
    for (qint64 uid : uids)
        s.items.append(row(qAbs(uid), uid < 0));
    if (pages) {
        // per_page and total are fixed. A total of 100 that differs from the listed rows lets the
        // footer cases show that the count comes from the items.
        s.meta = PageMeta::parse(QJsonObject{
            {"page", pages->first}, {"last_page", pages->second}, {"per_page", 40}, {"total", 100}});
    }
    s.loading = loading;
    s.loadingMore = loadingMore;
    // A failure is always a network ApiError.
    if (failed)
        s.error = ApiError(ApiErrorKind::network, QStringLiteral("No connection"));
    s.selected = selected;
    return s;
}

} // namespace

// These declarations let the state and enum types be table columns read back by QFETCH.
Q_DECLARE_METATYPE(MailboxState)
Q_DECLARE_METATYPE(MailListBody)
Q_DECLARE_METATYPE(MailListFooter)

class TestMailListRules : public QObject {
    Q_OBJECT

private slots:
    void body_data()
    {
        QTest::addColumn<MailboxState>("state");
        QTest::addColumn<MailListBody>("expected");
        // The cases fix the order: loading with no rows wins even over a failure, a failure beats
        // empty, and any rows win over both.
        QTest::newRow("first load, no rows: placeholder") << state({}, {}, true) << MailListBody::skeleton;
        QTest::newRow("loading with a failure and no rows: still the placeholder")
            << state({}, {}, true, false, true) << MailListBody::skeleton;
        QTest::newRow("failure, no rows: error state") << state({}, {}, false, false, true)
                                                       << MailListBody::errorState;
        QTest::newRow("no rows, nothing loading: empty state") << state({}) << MailListBody::empty;
        QTest::newRow("rows with a failure: rows (and the banner)") << state({1, 2}, {}, false, false, true)
                                                                     << MailListBody::rows;
        QTest::newRow("cached rows while loading: rows") << state({1}, {}, true) << MailListBody::rows;
    }
    void body()
    {
        QFETCH(MailboxState, state);
        QFETCH(MailListBody, expected);
        QCOMPARE(MailListRules::body(state), expected);
    }

    void footer_data()
    {
        QTest::addColumn<MailboxState>("state");
        QTest::addColumn<MailListFooter>("expected");
        QTest::addColumn<QString>("text");
        // Loading more shows progress; a page below last_page leaves space; the last page, or no
        // paging block, shows the count of listed rows.
        QTest::newRow("loading more: progress") << state({1}, std::pair{1, 3}, false, true)
                                                << MailListFooter::progress << QString();
        QTest::newRow("more pages: space") << state({1}, std::pair{1, 3}) << MailListFooter::space << QString();
        QTest::newRow("last page: the listed count, not the total")
            << state({1, 2, 3}, std::pair{3, 3}) << MailListFooter::count << QStringLiteral("3 messages");
        QTest::newRow("one row: singular") << state({1}) << MailListFooter::count << QStringLiteral("1 message");
        QTest::newRow("no paging block: count") << state({1, 2}) << MailListFooter::count
                                                << QStringLiteral("2 messages");
    }
    void footer()
    {
        QFETCH(MailboxState, state);
        QFETCH(MailListFooter, expected);
        QFETCH(QString, text);
        QCOMPARE(MailListRules::footer(state), expected);
        // The text is empty unless the footer is a count, and it comes from the given language
        // object.
        QCOMPARE(MailListRules::footerText(state, LEn()), text);
    }

    void footerCountsInTheShownLanguage()
    {
        // Plural forms come from each language object, not from the rules.
        QCOMPARE(MailListRules::footerText(state({1, 2, 3, 4, 5}), LRu()), QStringLiteral("5 писем"));
        QCOMPARE(MailListRules::footerText(state({1, 2}), LAz()), QStringLiteral("2 məktub"));
    }

    void swipes_data()
    {
        QTest::addColumn<MailboxState>("state");
        QTest::addColumn<bool>("trash");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing selected: swipes") << state({1, 2}) << false << true;
        // Any selection turns swipes off, and so does the trash.
        QTest::newRow("while selecting: none") << state({1, 2}, {}, false, false, false, {2}) << false << false;
        QTest::newRow("in the trash: none") << state({1, 2}) << true << false;
    }
    void swipes()
    {
        QFETCH(MailboxState, state);
        QFETCH(bool, trash);
        QFETCH(bool, expected);
        QCOMPARE(MailListRules::swipes(state, trash), expected);
    }

    void readToggle_data()
    {
        QTest::addColumn<MailboxState>("state");
        QTest::addColumn<bool>("marksRead");
        // Marks read when any selected, listed row is unread: in {1, -2, 3} with {1, 2} selected,
        // uid 2 is unread, so true.
        QTest::newRow("one selected row unread: marks read")
            << state({1, -2, 3}, {}, false, false, false, {1, 2}) << true;
        QTest::newRow("all selected rows read: marks unread")
            << state({1, -2, 3}, {}, false, false, false, {1, 3}) << false;
        QTest::newRow("an unread row that is not selected does not count")
            << state({-1, 2}, {}, false, false, false, {2}) << false;
        QTest::newRow("a selected uid no longer listed does not count")
            << state({1}, {}, false, false, false, {1, 9}) << false;
    }
    void readToggle()
    {
        QFETCH(MailboxState, state);
        QFETCH(bool, marksRead);
        QCOMPARE(MailListRules::readToggleMarksRead(state), marksRead);
    }

    void nearEnd_data()
    {
        QTest::addColumn<double>("extent");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("expected");
        // The cases measure what is left as extent minus offset and expect true only below 600:
        // 3000 - 2400 = 600 gives false, 3000 - 2401 = 599 gives true. A zero extent gives false.
        QTest::newRow("far from the end") << 3000.0 << 0.0 << false;
        QTest::newRow("exactly 600 left: not yet") << 3000.0 << 2400.0 << false;
        QTest::newRow("under 600 left") << 3000.0 << 2401.0 << true;
        QTest::newRow("at the end") << 3000.0 << 3000.0 << true;
        QTest::newRow("a list that cannot scroll has no position") << 0.0 << 0.0 << false;
    }
    void nearEnd()
    {
        QFETCH(double, extent);
        QFETCH(double, offset);
        QFETCH(bool, expected);
        QCOMPARE(MailListRules::nearEnd(extent, offset), expected);
    }
};

QTEST_GUILESS_MAIN(TestMailListRules)
#include "tst_mail_list_rules.moc"
