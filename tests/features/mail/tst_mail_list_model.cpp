/*
 * Tests that MailListModel takes a whole new list of message summaries and turns the difference
 * into row-level insert, remove, move and dataChanged signals, never a reset or layout change. The
 * helpers build summaries keyed by uid, read back the shown uids in row order, and spy on every
 * row signal a model can send. Each test applies a first list before attaching spies, so only the
 * later apply is counted. A table of mailbox changes pins exact signal counts, a selection test
 * checks that only SelectedRole is touched, a role test reads each role by its QML name, and a
 * seeded random run drives 200 rounds through QAbstractItemModelTester.
 */
#include "features/mail/MailListModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;

namespace {

// Builds a summary through MessageSummary::parse. Its date is a fixed base plus uid minutes, so a
// higher uid is always later: uid 9 is nine minutes after the base. An empty subject becomes
// "Subject <uid>".
MessageSummary row(qint64 uid, bool unread = false, const QString &subject = QString())
{
    const QDateTime date = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(uid * 60);
    return MessageSummary::parse(QJsonObject{
        {"uid", uid},
        {"folder_id", "INBOX"},
        {"subject", subject.isEmpty() ? QStringLiteral("Subject %1").arg(uid) : subject},
        {"from", QJsonObject{{"name", "Aylin"}, {"email", "aylin@example.az"}}},
        {"date", date.toString(Qt::ISODate)},
        {"is_unread", unread},
    });
}

// Keeps the given order and any duplicate uids, so duplicate handling is left to the model.
QList<MessageSummary> rows(const QList<qint64> &uids)
{
    QList<MessageSummary> list;
    for (qint64 uid : uids)
        list.append(row(uid));
    return list;
}

// Reads UidRole row by row, so a comparison checks both which rows are shown and their order.
QList<qint64> shown(const MailListModel &model)
{
    QList<qint64> uids;
    for (int i = 0; i < model.rowCount(); ++i)
        uids.append(model.data(model.index(i), MailListModel::UidRole).toLongLong());
    return uids;
}

// Every signal a model sends about its rows, counted.
struct Signals {
    // The spies count only from construction on, which is why each test builds this after its
    // first apply.
    explicit Signals(MailListModel &model)
        : reset(&model, &QAbstractItemModel::modelReset), inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved), moved(&model, &QAbstractItemModel::rowsMoved),
          changed(&model, &QAbstractItemModel::dataChanged), layout(&model, &QAbstractItemModel::layoutChanged)
    {
    }
    QSignalSpy reset, inserted, removed, moved, changed, layout;
};

} // namespace

class MailListModelTest : public QObject {
    Q_OBJECT
private slots:
    void appliesChangesByKey_data();
    void appliesChangesByKey();
    void selectionChangesOnlyTheSelectedRole();
    void rolesShowTheRow();
    void randomChangesKeepTheModelConsistent();
};

// Each case gives the uid order before and after, which uids come back unread, the exact number of
// insert, remove and move signals, and the rows that dataChanged reports. A contiguous run is
// expected as one signal: appending 6, 5, 4 after 9, 8, 7 is a single insert.
void MailListModelTest::appliesChangesByKey_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<QList<qint64>>("unreadAfter"); // rows whose content changes
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QList<int>>("changedRows");

    using U = QList<qint64>;
    QTest::newRow("page appended: one insert at the end")
        << U{9, 8, 7} << U{9, 8, 7, 6, 5, 4} << U{} << 1 << 0 << 0 << QList<int>{};
    QTest::newRow("new mail on top: one insert at the start")
        << U{9, 8, 7} << U{11, 10, 9, 8, 7} << U{} << 1 << 0 << 0 << QList<int>{};
    // 8 and 6 are separated by 7, which stays, so they leave in two removals.
    QTest::newRow("rows moved away: removals only")
        << U{9, 8, 7, 6, 5} << U{9, 7, 5} << U{} << 0 << 2 << 0 << QList<int>{};
    QTest::newRow("a run removed at once") << U{9, 8, 7, 6, 5} << U{9, 5} << U{} << 0 << 1 << 0 << QList<int>{};
    QTest::newRow("flag changed by a poll: that row only")
        << U{9, 8, 7} << U{9, 8, 7} << U{8} << 0 << 0 << 0 << QList<int>{1};
    QTest::newRow("restored row goes back in place")
        << U{9, 7} << U{9, 8, 7} << U{} << 1 << 0 << 0 << QList<int>{};
    QTest::newRow("one row to the end: one row moves")
        << U{1, 2, 3, 4, 5} << U{2, 3, 4, 5, 1} << U{} << 0 << 0 << 1 << QList<int>{};
    QTest::newRow("one row to the top: one row moves")
        << U{1, 2, 3, 4, 5} << U{5, 1, 2, 3, 4} << U{} << 0 << 0 << 1 << QList<int>{};
    // Trace: 5,4,3,2,1 becomes 7,6,5,3,2. 7 and 6 form one run at the top (one insert), 4 and 1
    // are not adjacent (two removals), and 3 turns unread and ends up at row 3.
    QTest::newRow("refresh: new on top, gone below, one changed")
        << U{5, 4, 3, 2, 1} << U{7, 6, 5, 3, 2} << U{3} << 1 << 2 << 0 << QList<int>{3};
    QTest::newRow("nothing changed: no signal") << U{3, 2, 1} << U{3, 2, 1} << U{} << 0 << 0 << 0 << QList<int>{};
    QTest::newRow("emptied") << U{3, 2, 1} << U{} << U{} << 0 << 1 << 0 << QList<int>{};
    // The expected list keeps only the first occurrence, so 3,2,3 shows as 3,2 and arrives as one
    // insert.
    QTest::newRow("a uid listed twice shows once") << U{} << U{3, 2, 3} << U{} << 1 << 0 << 0 << QList<int>{};
}

void MailListModelTest::appliesChangesByKey()
{
    QFETCH(QList<qint64>, before);
    QFETCH(QList<qint64>, after);
    QFETCH(QList<qint64>, unreadAfter);
    QFETCH(int, inserts);
    QFETCH(int, removes);
    QFETCH(int, moves);
    QFETCH(QList<int>, changedRows);

    MailListModel model;
    // With QtTest reporting, the tester fails the test on any signal sequence that leaves the
    // model inconsistent.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.apply(rows(before), {});
    Signals spies(model);

    QList<MessageSummary> next;
    for (qint64 uid : after)
        next.append(row(uid, unreadAfter.contains(uid)));
    // All earlier rows were read, so the rows listed in unreadAfter are the only content changes
    // in this apply.
    model.apply(next, {});

    // Drops later duplicates of a uid, matching the case with a uid listed twice.
    QList<qint64> expected;
    for (qint64 uid : after) {
        if (!expected.contains(uid))
            expected.append(uid);
    }
    QCOMPARE(shown(model), expected);
    // No reset and no layout change: every change must come as fine-grained signals a view can
    // animate.
    QCOMPARE(spies.reset.size(), 0);
    QCOMPARE(spies.layout.size(), 0);
    QCOMPARE(spies.inserted.size(), inserts);
    QCOMPARE(spies.removed.size(), removes);
    QCOMPARE(spies.moved.size(), moves);
    // Expands each dataChanged range from its first to its last index into single rows, in the
    // order the signals came.
    QList<int> changed;
    for (const QList<QVariant> &signal : std::as_const(spies.changed)) {
        const QModelIndex first = signal.at(0).toModelIndex();
        const QModelIndex last = signal.at(1).toModelIndex();
        for (int i = first.row(); i <= last.row(); ++i)
            changed.append(i);
    }
    QCOMPARE(changed, changedRows);
    // Each reported row now shows the new unread flag, so the signal came after the data changed.
    for (int i : changedRows)
        QVERIFY(model.data(model.index(i), MailListModel::UnreadRole).toBool());
}

void MailListModelTest::selectionChangesOnlyTheSelectedRole()
{
    MailListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<MessageSummary> list = rows({5, 4, 3, 2, 1});
    model.apply(list, {});
    Signals spies(model);

    // Same rows, new selection: uids 4 and 3 sit at rows 1 and 2, and nothing else differs.
    model.apply(list, {4, 3});
    QCOMPARE(spies.changed.size(), 1); // rows 1 and 2 side by side: one signal
    QCOMPARE(spies.changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(spies.changed.first().at(1).toModelIndex().row(), 2);
    // The roles argument names only SelectedRole, so views need not refresh any other role.
    QCOMPARE(spies.changed.first().at(2).value<QList<int>>(), QList<int>{MailListModel::SelectedRole});
    QVERIFY(model.data(model.index(1), MailListModel::SelectedRole).toBool());
    QVERIFY(!model.data(model.index(0), MailListModel::SelectedRole).toBool());

    spies.changed.clear();
    // Narrowing to uid 3 deselects uid 4 at row 1 and keeps row 2 selected, so one signal starting
    // at row 1.
    model.apply(list, {3});
    QCOMPARE(spies.changed.size(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(spies.reset.size(), 0);
}

void MailListModelTest::rolesShowTheRow()
{
    MailListModel model;
    // One row with every field set, and selected through the second argument.
    model.apply({MessageSummary::parse(QJsonObject{
                    {"uid", 41},
                    {"folder_id", "INBOX"},
                    {"subject", "<b>Hello</b>"},
                    {"snippet", "Snippet"},
                    {"from", QJsonObject{{"email", "nadir@example.az"}}},
                    {"date", "2026-03-08T09:30:00Z"},
                    {"is_unread", true},
                    {"is_starred", true},
                    {"has_attachments", true},
                    {"attachment_count", 2},
                    {"thread_count", 3},
                })},
                {41});
    const QModelIndex index = model.index(0);
    const QHash<int, QByteArray> names = model.roleNames();
    // Looks up the role number by its QML name; a name missing from roleNames gives QHash's
    // default key 0.
    auto value = [&](const QByteArray &name) { return model.data(index, names.key(name)); };
    QCOMPARE(value("uid").toLongLong(), 41);
    // The key joins folder id and uid with a colon.
    QCOMPARE(value("key").toString(), QStringLiteral("INBOX:41"));
    QCOMPARE(value("subject").toString(), QStringLiteral("<b>Hello</b>"));
    QCOMPARE(value("snippet").toString(), QStringLiteral("Snippet"));
    QCOMPARE(value("fromName").toString(), QStringLiteral("nadir@example.az")); // no name: the address
    QCOMPARE(value("fromEmail").toString(), QStringLiteral("nadir@example.az"));
    // The day is the date in local time, so the expected text follows the test machine's time
    // zone.
    QCOMPARE(value("day").toString(),
             QDateTime(QDate(2026, 3, 8), QTime(9, 30), Qt::UTC).toLocalTime().date().toString(Qt::ISODate));
    QVERIFY(value("isUnread").toBool());
    QVERIFY(value("isStarred").toBool());
    QVERIFY(!value("isAnswered").toBool());
    QVERIFY(value("hasAttachments").toBool());
    QCOMPARE(value("attachmentCount").toLongLong(), 2);
    QCOMPARE(value("threadCount").toLongLong(), 3);
    QVERIFY(value("selected").toBool());
    QCOMPARE(value("summary").value<MessageSummary>().uid(), 41);
    // A size absent from the JSON comes back as an invalid QVariant, not zero.
    QVERIFY(!value("size").isValid());
    QCOMPARE(model.indexOfUid(41), 0);
    // A uid not in the list gives -1.
    QCOMPARE(model.indexOfUid(7), -1);
}

void MailListModelTest::randomChangesKeepTheModelConsistent()
{
    // Removals, insertions, moves and flag changes at random, checked against the wanted list
    // by the model tester after every signal.
    MailListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A fixed seed makes every run draw the same sequence, so a failure can be repeated.
    QRandomGenerator random(20260308);
    QList<qint64> uids;
    for (qint64 uid = 1; uid <= 60; ++uid)
        uids.append(uid);
    qint64 nextUid = 61;
    // Each round drops about one row in ten, inserts up to three new uids, makes up to two moves
    // and marks about one row in five unread.
    for (int round = 0; round < 200; ++round) {
        QList<qint64> next;
        for (qint64 uid : std::as_const(uids)) {
            if (random.bounded(10) != 0)
                next.append(uid);
        }
        for (int n = random.bounded(4); n > 0; --n)
            next.insert(random.bounded(int(next.size()) + 1), nextUid++);
        for (int n = random.bounded(3); n > 0 && next.size() > 1; --n)
            next.move(random.bounded(int(next.size())), random.bounded(int(next.size())));
        QList<MessageSummary> list;
        for (qint64 uid : std::as_const(next))
            list.append(row(uid, random.bounded(5) == 0));
        model.apply(list, {});
        QCOMPARE(shown(model), next);
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(model.data(model.index(i), MailListModel::UnreadRole).toBool(), list.at(i).isUnread());
        // The next round starts from the list just shown.
        uids = next;
    }
    // Across all rounds the model never fell back to a reset.
    QCOMPARE(reset.size(), 0);
}

QTEST_MAIN(MailListModelTest)
#include "tst_mail_list_model.moc"
