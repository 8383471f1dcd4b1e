/*
 * Exercises SnackHost, which shows one SnackBar at a time and reports how it closed: each bar's
 * onClosed callback gets the reason (action, swipe, hide, replacement or timeout), and onAction
 * runs when its action is taken. The Log helper builds bars whose callbacks append "name:event"
 * strings, so a test compares the order of reports as a list. The close report comes before the
 * action callback, a bar reports closing only once, and a persistent bar outlasts its duration.
 * showAction gives QML a SnackTicket that relays the same events as signals.
 */
#include "core/widgets/SnackHost.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;

// The window's snack bars: one at a time, each telling how it closed.
class SnackHostTest : public QObject {
    Q_OBJECT
private slots:
    void closeReasons_data();
    void closeReasons();
    void persistentBarOutlivesItsTime();
    void actionMayShowTheNextBar();
    void ticketReportsToQml();
};

namespace {

// Collects callback reports in order; the bars' lambdas capture this pointer, so a Log must
// outlive every bar it made.
struct Log {
    QStringList events;
    SnackBar bar(const QString &name, int durationMs = 60'000, bool persistent = false)
    {
        SnackBar bar;
        bar.text = name;
        bar.actionLabel = QStringLiteral("Undo");
        bar.durationMs = durationMs;
        bar.persistent = persistent;
        bar.onAction = [this, name] { events.append(name + QStringLiteral(":acted")); };
        bar.onClosed = [this, name](SnackClose how) { events.append(name + QLatin1Char(':') + snackCloseName(how)); };
        return bar;
    }
};

} // namespace

void SnackHostTest::closeReasons_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("action: closed first, then the action")
        << "action" << QStringList{"first:action", "first:acted"};
    QTest::newRow("swiped") << "swipe" << QStringList{"first:swiped"};
    QTest::newRow("hidden") << "hide" << QStringList{"first:hidden"};
    QTest::newRow("replaced by another bar") << "replace" << QStringList{"first:replaced"};
    QTest::newRow("its time ran out") << "timeout" << QStringList{"first:timeout"};
}

void SnackHostTest::closeReasons()
{
    QFETCH(QString, how);
    QFETCH(QStringList, events);
    SnackHost host;
    Log log;
    // Only the timeout row uses a 20 ms duration; the others use 60 s so nothing expires while the
    // test runs.
    host.show(log.bar(QStringLiteral("first"), how == QLatin1String("timeout") ? 20 : 60'000));
    QVERIFY(host.shown());
    QCOMPARE(host.text(), QStringLiteral("first"));
    if (how == QLatin1String("action"))
        host.act();
    else if (how == QLatin1String("swipe"))
        host.swipe();
    else if (how == QLatin1String("hide"))
        host.hideCurrent();
    else if (how == QLatin1String("replace"))
        host.notice(QStringLiteral("second"));
    // QTRY polls the event loop, which lets the 20 ms timer fire in the timeout row.
    QTRY_COMPARE(log.events, events);
    // Only a replacement leaves a bar shown, the second one.
    QCOMPARE(host.shown(), how == QLatin1String("replace"));
    // A bar closes once: nothing more is reported later.
    host.hideCurrent();
    QCOMPARE(log.events, events);
}

void SnackHostTest::persistentBarOutlivesItsTime()
{
    SnackHost host;
    Log log;
    host.show(log.bar(QStringLiteral("undo"), 20, true));
    // Waits four times the 20 ms duration; a persistent bar must still show and have reported
    // nothing.
    QTest::qWait(80);
    QVERIFY(host.shown());
    QVERIFY(log.events.isEmpty());
    host.swipe();
    QCOMPARE(log.events, QStringList{"undo:swiped"});
}

void SnackHostTest::actionMayShowTheNextBar()
{
    SnackHost host;
    Log log;
    SnackBar first = log.bar(QStringLiteral("first"));
    // The action itself shows the next bar; because the first bar has already reported its close,
    // the new bar does not turn that report into a replacement.
    first.onAction = [&host, &log] { host.show(log.bar(QStringLiteral("outcome"))); };
    host.show(std::move(first));
    host.act();
    QCOMPARE(host.text(), QStringLiteral("outcome"));
    QCOMPARE(log.events, QStringList{"first:action"});
}

void SnackHostTest::ticketReportsToQml()
{
    SnackHost host;
    SnackTicket *ticket = host.showAction(QStringLiteral("Moved to Archive"), QStringLiteral("Undo"), true);
    QSignalSpy acted(ticket, &SnackTicket::acted);
    QSignalSpy closed(ticket, &SnackTicket::closed);
    QCOMPARE(host.actionLabel(), QStringLiteral("Undo"));
    host.act();
    QCOMPARE(acted.size(), 1);
    QCOMPARE(closed.size(), 1);
    // The closed signal carries the reason as text, here action.
    QCOMPARE(closed.first().first().toString(), QStringLiteral("action"));
    QVERIFY(!host.shown());
}

QTEST_MAIN(SnackHostTest)
#include "tst_snack_host.moc"
