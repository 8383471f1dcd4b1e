/*
 * Runs the shared malformed-answer rows against the staff list, each row being a wrong-shape reply
 * served as the active mailbox's answer. The first test checks that the load ends in the localized
 * unexpected-response error, that the model shows the error body, and that no retry is sent. The
 * second delays that reply and hands the session, provider and expected addresses to
 * checkLateAnswerTouchesNothing. Staff's handler picks the reply by bearer token, so the two
 * mailboxes' lists never mix.
 */
#include "AppFacade.h"
#include "features/directory/DirectoryModel.h"
#include "features/directory/DirectoryNotifier.h"
#include "support/Await.h"
#include "support/LateAnswers.h"
#include "support/MalformedAnswers.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

QJsonObject member(const QString &email, const QString &name)
{
    return QJsonObject{{"email", email}, {"name", name}};
}

// The staff list of Ann's company, and of Bob's; Ann's answers `annsReply` when set, after
// `annsDelay`.
struct Staff {
    Staff()
    {
        // Bob's token always gets the fixed two-member list. Any other token gets annsReply when
        // set, otherwise a one-member list, delayed by annsDelay.
        f.onMail("GET", "/staff", [this](const RecordedRequest &request) {
            if (request.header("authorization") == "Bearer token-bob")
                return FakeReply::data(QJsonArray{member("bob@acme.az", "Bob"), member("leyla@acme.az", "Leyla")});
            FakeReply reply = annsReply.value_or(FakeReply::data(QJsonArray{member("ann@acme.az", "Ann")}));
            reply.delay = annsDelay;
            return reply;
        });
    }

    DirectoryNotifier *loaded() { return loadedFrom(f.container, directoryProvider); }
    // An unset value counts as no addresses, so an errored state compares equal to an empty list.
    static QStringList emailsOf(const DirectoryNotifier &directory)
    {
        QStringList emails;
        for (const StaffMember &one : directory.state().value.value_or(QList<StaffMember>()))
            emails.append(one.email());
        return emails;
    }

    SessionFixture f;
    std::optional<FakeReply> annsReply;
    std::chrono::milliseconds annsDelay{0};
};

} // namespace

// The colleague directory against answers of the wrong shape: the load ends, the screen shows
// the unexpected-response text and asks nothing more; an answer that comes after its session
// has ended touches nothing.
class StaffListFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void loadShowsTheUnexpectedResponseText_data();
    void loadShowsTheUnexpectedResponseText();
    void answerAfterTheSessionEndedTouchesNothing_data();
    void answerAfterTheSessionEndedTouchesNothing();
};

void StaffListFailuresTest::loadShowsTheUnexpectedResponseText_data()
{
    addMalformedColumn();
    addMalformedRows("staff");
}

void StaffListFailuresTest::loadShowsTheUnexpectedResponseText()
{
    QFETCH(Malformed, malformed);
    Staff s;
    s.annsReply = malformedReply(malformed, true);
    s.f.start(mailboxes({people::ann}, "ann@acme.az"));
    DirectoryNotifier *directory = s.loaded();
    // The expected text is read from this session's localization provider.
    const QString unexpected = s.f.container.read(lProvider)->state().errUnexpected();
    QVERIFY(!directory->state().loading);
    QVERIFY(!directory->state().value.has_value());
    QCOMPARE(directory->state().error->message(), unexpected);

    AppFacade facade(s.f.container);
    DirectoryModel model;
    model.setApp(&facade);
    model.componentComplete();
    QCOMPARE(model.body(), QStringLiteral("error"));
    QCOMPARE(model.errorMessage(), unexpected);
    QVERIFY(!model.refreshing());
    // After a short wait there is still exactly one GET: a malformed answer causes no retry.
    QTest::qWait(50);
    QCOMPARE(s.f.mailCount("GET", "/staff"), 1);
}

void StaffListFailuresTest::answerAfterTheSessionEndedTouchesNothing_data()
{
    addMalformedColumn();
    addMalformedRows("staff");
}

void StaffListFailuresTest::answerAfterTheSessionEndedTouchesNothing()
{
    QFETCH(Malformed, malformed);
    Staff s;
    s.annsReply = malformedReply(malformed, true);
    // Holds ann's malformed answer back. The same delay, together with bob's two addresses as the
    // list that must remain, is passed to the helper.
    s.annsDelay = 300ms;
    AuthController &session = s.f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    checkLateAnswerTouchesNothing<DirectoryNotifier>(
        s.f.container, session, directoryProvider, [&s] { return s.f.mailCount("GET", "/staff"); }, Staff::emailsOf,
        {"bob@acme.az", "leyla@acme.az"}, s.annsDelay);
}

QTEST_MAIN(StaffListFailuresTest)
#include "tst_staff_list_failures.moc"
