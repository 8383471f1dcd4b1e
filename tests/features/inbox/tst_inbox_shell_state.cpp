/*
 * Qt Test cases for the mail shell's layout state, run on a fresh InboxShellController with no
 * session attached. They cover the width at which the layout becomes wide, which list a message
 * opened from a given tab returns to, when the selected message is cleared, when typing switches
 * to search, and how the shown destination carries across a switch between wide and narrow
 * layouts. The controller keeps a separate tab for each layout: goTab sets the wide one and
 * setPhoneTab the narrow one. setWide decides which layout is active, so each test calls it before
 * choosing a tab.
 */
#include "features/inbox/InboxShellController.h"

#include <QSignalSpy>
#include <QTest>

using namespace vexlo;

// The mail shell's own rules, before it is attached to a session: the current folder is then
// the inbox.
class TestInboxShellState : public QObject {
    Q_OBJECT

private slots:
    void wideFromExactly1000_data();
    void wideFromExactly1000();
    void listRefFollowsWhereTheMessageWasOpened_data();
    void listRefFollowsWhereTheMessageWasOpened();
    void moreClearsTheSelectionOthersKeepIt();
    void searchShowsFromTwoCharacters_data();
    void searchShowsFromTwoCharacters();
    void crossingTheWidthKeepsWhatIsShown_data();
    void crossingTheWidthKeepsWhatIsShown();
};

// The rows straddle the threshold: 999.5 is still narrow and 1000 is already wide, so the boundary
// itself counts as wide.
void TestInboxShellState::wideFromExactly1000_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("999.5") << 999.5 << false;
    QTest::newRow("1000") << 1000.0 << true;
    QTest::newRow("1440") << 1440.0 << true;
    QTest::newRow("720") << 720.0 << false;
}

void TestInboxShellState::wideFromExactly1000()
{
    QFETCH(qreal, width);
    QFETCH(bool, wide);
    // isWideWidth is static, so the threshold is checked without building a controller.
    QCOMPARE(InboxShellController::isWideWidth(width), wide);
}

// Tab 0 is the list and tab 1 is search. From the list, the expected reference is always the
// current folder, "inbox". From search, it is "inbox" only when the message's folder is the
// current one, and a null value otherwise.
void TestInboxShellState::listRefFollowsWhereTheMessageWasOpened_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("messageFolder");
    QTest::addColumn<QVariant>("listRef");
    // A default-constructed QVariant is the null reference expected when the message has no list
    // to return to.
    const QVariant none;
    const QVariant inbox(QStringLiteral("inbox"));
    QTest::newRow("wide list, same folder") << true << 0 << "inbox" << inbox;
    QTest::newRow("wide list, other folder") << true << 0 << "sent" << inbox;
    QTest::newRow("wide search, other folder") << true << 1 << "sent" << none;
    QTest::newRow("wide search, current folder") << true << 1 << "inbox" << inbox;
    // The service's rows name the inbox "INBOX"; the shell opens it as "inbox" at start.
    QTest::newRow("wide search, the inbox spelt otherwise") << true << 1 << "INBOX" << inbox;
    // In the narrow layout, a message from another folder still leads back to the inbox list.
    QTest::newRow("narrow mail tab, other folder") << false << 0 << "sent" << inbox;
}

void TestInboxShellState::listRefFollowsWhereTheMessageWasOpened()
{
    QFETCH(bool, wide);
    QFETCH(int, tab);
    QFETCH(QString, messageFolder);
    QFETCH(QVariant, listRef);
    // A new controller starts in the inbox folder, so "inbox" is the current folder that the rows
    // compare against.
    InboxShellController shell;
    shell.setWide(wide);
    // The tab is set through the setter of the active layout; setting the other layout's tab would
    // leave this one unchanged.
    if (wide)
        shell.goTab(tab);
    else
        shell.setPhoneTab(tab);
    QCOMPARE(shell.listRefFor(messageFolder), listRef);
}

// Chat, tasks and search each keep the selected message; only the more tab drops it.
void TestInboxShellState::moreClearsTheSelectionOthersKeepIt()
{
    InboxShellController shell;
    shell.setWide(true);
    // A summary with uid 7 in the inbox folder, parsed from the same JSON shape that the service's
    // rows use.
    const MessageSummary message = MessageSummary::parse(
        QJsonObject{{QStringLiteral("uid"), 7}, {QStringLiteral("folder"), QStringLiteral("inbox")}});
    // In the wide layout, open reports true and the message becomes the selection shown beside the
    // list.
    QVERIFY(shell.open(QVariant::fromValue(message)));
    QVERIFY(shell.selected());
    for (int tab : {InboxShellController::tabChat, InboxShellController::tabTasks, InboxShellController::tabSearch})
        shell.goTab(tab);
    QVERIFY(shell.selected());
    shell.goTab(InboxShellController::tabMore);
    QVERIFY(!shell.selected());

    // The narrow layout opens a page of its own instead.
    shell.setWide(false);
    // Narrow, open reports false and leaves nothing selected, since the message is shown on a page
    // of its own.
    QVERIFY(!shell.open(QVariant::fromValue(message)));
    QVERIFY(!shell.selected());
}

// The text is measured after trimming: "  a  " counts as one character and stays on tab 0, while
// "ab" moves to the search tab 1. Empty text stays put.
void TestInboxShellState::searchShowsFromTwoCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tab");
    QTest::newRow("one character") << "a" << 0;
    QTest::newRow("two characters") << "ab" << 1;
    QTest::newRow("spaces around one") << "  a  " << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestInboxShellState::searchShowsFromTwoCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, tab);
    InboxShellController shell;
    shell.setWide(true);
    // searchTextChanged is called the way the search field would call it, with the untrimmed text.
    shell.searchTextChanged(text);
    QCOMPARE(shell.tab(), tab);
}

void TestInboxShellState::crossingTheWidthKeepsWhatIsShown_data()
{
    using Shell = InboxShellController;
    // When narrowing is true, the test leaves the wide layout for the narrow one; when false, the
    // reverse.
    QTest::addColumn<bool>("narrowing");
    QTest::addColumn<bool>("otherShownBefore"); // whether the other layout was shown earlier
    QTest::addColumn<int>("shown"); // the destination of the layout left
    QTest::addColumn<int>("otherBefore"); // where the other layout stood
    QTest::addColumn<int>("otherAfter");
    // A layout shown for the first time takes up what is on screen.
    QTest::newRow("wide mail: mail") << true << false << int(Shell::tabMail) << int(Shell::phoneMail)
                                     << int(Shell::phoneMail);
    QTest::newRow("wide search: mail") << true << false << int(Shell::tabSearch) << int(Shell::phoneMail)
                                       << int(Shell::phoneMail);
    // The wide more tab has a narrow counterpart in the profile page, and the reverse row maps
    // profile back to tabMore.
    QTest::newRow("wide settings: the profile") << true << false << int(Shell::tabMore) << int(Shell::phoneMail)
                                                << int(Shell::phoneProfile);
    QTest::newRow("wide chat: chat") << true << false << int(Shell::tabChat) << int(Shell::phoneMail)
                                     << int(Shell::phoneChat);
    QTest::newRow("wide tasks: tasks") << true << false << int(Shell::tabTasks) << int(Shell::phoneMail)
                                       << int(Shell::phoneTasks);
    QTest::newRow("narrow mail: mail") << false << false << int(Shell::phoneMail) << int(Shell::tabMail)
                                       << int(Shell::tabMail);
    QTest::newRow("narrow chat: chat") << false << false << int(Shell::phoneChat) << int(Shell::tabMail)
                                       << int(Shell::tabChat);
    QTest::newRow("narrow tasks: tasks") << false << false << int(Shell::phoneTasks) << int(Shell::tabMail)
                                         << int(Shell::tabTasks);
    QTest::newRow("narrow profile: settings") << false << false << int(Shell::phoneProfile) << int(Shell::tabMail)
                                              << int(Shell::tabMore);
    // Contacts exist only in the narrow layout, so a first wide showing stays on its default
    // tabMail.
    QTest::newRow("narrow contacts: the wide layout's own") << false << false << int(Shell::phoneContacts)
                                                            << int(Shell::tabMail) << int(Shell::tabMail);
    // A layout shown before keeps the choice made in it.
    QTest::newRow("wide chat, narrow tasks before: tasks") << true << true << int(Shell::tabChat)
                                                           << int(Shell::phoneTasks) << int(Shell::phoneTasks);
    // This row traces as follows: goTab(tabChat) while wide, then setPhoneTab(phoneProfile) while
    // narrow, then back to wide, where the tab is still tabChat rather than tabMore.
    QTest::newRow("narrow profile, wide chat before: chat") << false << true << int(Shell::phoneProfile)
                                                            << int(Shell::tabChat) << int(Shell::tabChat);
}

// In rows where otherShownBefore is false, otherBefore is simply the other layout's starting tab,
// phoneMail or tabMail.
void TestInboxShellState::crossingTheWidthKeepsWhatIsShown()
{
    QFETCH(bool, narrowing);
    QFETCH(bool, otherShownBefore);
    QFETCH(int, shown);
    QFETCH(int, otherBefore);
    QFETCH(int, otherAfter);
    InboxShellController shell;
    // Showing the other layout first makes its next showing a return rather than a first showing,
    // so its own choice must win over the mapping.
    if (otherShownBefore) {
        // The other layout's place is chosen while it is shown.
        shell.setWide(!narrowing);
        if (narrowing)
            shell.setPhoneTab(otherBefore);
        else
            shell.goTab(otherBefore);
    }
    // The layout being left is made active and its destination is chosen there.
    shell.setWide(narrowing);
    if (narrowing)
        shell.goTab(shown);
    else
        shell.setPhoneTab(shown);

    // For example, in "wide tasks: tasks" this switch to narrow turns the phone tab from phoneMail
    // into phoneTasks.
    shell.setWide(!narrowing);
    // The ternary reads the tab of the layout now shown: phoneTab after narrowing, tab after
    // widening.
    QCOMPARE(narrowing ? shell.phoneTab() : shell.tab(), otherAfter);
    // The layout left keeps its own place for a return.
    QCOMPARE(narrowing ? shell.tab() : shell.phoneTab(), shown);
    shell.setWide(narrowing);
    // Switching back shows the destination that was left, unchanged by the round trip.
    QCOMPARE(narrowing ? shell.tab() : shell.phoneTab(), shown);
}

QTEST_MAIN(TestInboxShellState)
#include "tst_inbox_shell_state.moc"
