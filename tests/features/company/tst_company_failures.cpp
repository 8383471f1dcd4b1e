/*
 * Runs each company screen model and controller against broken answers from the fake services,
 * with one table row for each step and kind of breakage. Every row builds a fresh Company fixture:
 * the manager of acme.az is signed in, and the company and member reads answer normally. The row
 * then scripts the one route under test with a malformed reply. It checks the screen's state, the
 * notice log, the member read count and the change log. Steps that change something call mark()
 * just before acting, so the change log holds only what that action sent.
 */
#include "AppFacade.h"
#include "core/api/models/CompanySession.h"
#include "core/api/models/CorvaneInvoice.h"
#include "core/state/ProviderContainer.h"
#include "features/company/CompanyAnalyticsModel.h"
#include "features/company/CompanyTasksModel.h"
#include "features/company/DashboardController.h"
#include "features/company/InvoiceSheetModel.h"
#include "features/company/InvoicesController.h"
#include "features/company/MailboxesModel.h"
#include "features/company/NewMailboxFormModel.h"
#include "support/Await.h"
#include "support/MalformedAnswers.h"
#include "support/NoticeLog.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The one domain of this company. It feeds both the session and the company answer, so the two
// agree. Its corvane_service_id of 5 is the id in the usage path that the "usage" step breaks.
const QJsonObject acme{{"domain", "acme.az"}, {"plan", "business"}, {"email_limit", 10}, {"corvane_service_id", 5}};

// The parse result is dereferenced unchecked, so this JSON must stay one that
// CompanySession::parse accepts.
CompanySession managerOfAcme()
{
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", QJsonArray{acme}}});
}

QJsonObject member(const QString &email, const QString &name)
{
    return QJsonObject{{"email", email}, {"name", name}, {"position", "Sales"}, {"has_mailbox", true},
                       {"used_mb", 100}, {"quota_mb", 1024}, {"sessions", 1}, {"is_self", false}};
}

QJsonObject todo(qint64 id, const QString &status)
{
    return QJsonObject{{"id", id}, {"title", "Write the brief"}, {"status", status}, {"board_id", 1}};
}

// The hosting provider wraps nothing: its answer of the wrong shape is `wrongShape` as it
// stands, its refusal the same as the mail service's.
FakeReply providerReply(Malformed kind, const QJsonObject &wrongShape)
{
    // Only wrongShape gets this case's own JSON, as a 200 answer. Every other kind falls through
    // to malformedReply, the same reply the mail service routes use.
    return kind == Malformed::wrongShape ? FakeReply::json(200, wrongShape) : malformedReply(kind);
}

// The manager of acme.az with a full company session, over the fake mail service and the fake
// hosting provider. Every request is recorded; a case scripts the one answer it breaks.
struct Company {
    // The service is wired and routed before signedIn runs, so requests made from the sign-in
    // onward already meet these answers.
    Company()
    {
        useService(scene.container(), service.origin());
        // Any request with no route of its own gets an empty data list rather than an error.
        service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
        service.on("GET", "/api/v1/company", FakeReply::data(QJsonObject{{"domains", QJsonArray{acme}}}));
        // The list answer carries its extra fields, "mailboxes" and "mailbox_count" of 1, next to
        // the single member.
        service.on("GET", "/api/v1/company/members",
                   FakeReply::data(QJsonArray{member("ann@acme.az", "Ann Lee")},
                                   QJsonObject{{"mailboxes", "ok"}, {"mailbox_count", 1}}));
        signedIn(scene, with(QJsonObject(), managerOfAcme()));
    }

    void mark() { changes.mark(); }
    QStringList changesSent() const { return changes.list(); }
    int reads(const QString &path) const { return service.count("GET", path); }
    // The facade's localized texts. Expected messages are read from here, so the checks follow the
    // app's language.
    L l() { return scene.facade().l(); }

    // Returns a model bound to the facade and owned by the caller. Nothing is loaded yet; each
    // step decides when to load.
    template <class Model>
    std::unique_ptr<Model> model()
    {
        auto made = std::make_unique<Model>();
        made->setApp(&scene.facade());
        return made;
    }
    // Returns the acme.az mailboxes page after its list has loaded, for steps that act on an
    // existing list.
    std::unique_ptr<MailboxesModel> mailboxes()
    {
        auto page = model<MailboxesModel>();
        page->setDomain(QStringLiteral("acme.az"));
        page->load();
        // QTRY_COMPARE returns from the enclosing function on failure, which cannot compile in a
        // function returning a pointer. It is therefore wrapped in a void lambda. A failed wait is
        // still recorded, and the page is returned anyway.
        [&] { QTRY_COMPARE(page->area(), QStringLiteral("list")); }();
        return page;
    }

    // Members are built in the order declared. The scene comes before the notice log, which reads
    // the scene's snack bar. The service comes before the change log that wraps it.
    QuickScene scene{QSize(480, 640)};
    FakeService service;
    NoticeLog notices{*scene.facade().snacks()};
    ChangesSent changes{service};
};

// A value that is not a map, or that has no "message", yields empty text. Such a value therefore
// never matches the expected message.
QString messageOf(const QVariant &error) { return error.toMap().value(QStringLiteral("message")).toString(); }

} // namespace

// Each server action and load of the company screens against an answer of the wrong shape and
// against a refusal whose "message" is not text: the busy state ends, a change shown at once
// goes back, the unexpected-response text is shown, and nothing else is sent.
class CompanyFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void step_data();
    void step();
};

void CompanyFailuresTest::step_data()
{
    // Adds the "malformed" column that step() fetches. Each addMalformedRows call that follows
    // gives a label and the step key that step() dispatches on.
    addMalformedColumn();
    QTest::addColumn<QString>("step");
    addMalformedRows("staff list", QStringLiteral("members"));
    addMalformedRows("staff name and position", QStringLiteral("staff"));
    addMalformedRows("member password", QStringLiteral("password"));
    addMalformedRows("member sign-out", QStringLiteral("signOut"));
    addMalformedRows("task status", QStringLiteral("task"));
    addMalformedRows("analytics", QStringLiteral("analytics"));
    addMalformedRows("invoice list", QStringLiteral("invoices"));
    addMalformedRows("invoice payment", QStringLiteral("pay"));
    addMalformedRows("dashboard usage", QStringLiteral("usage"));
    // A new mailbox's success is not read: only its refusal, or a page in its place, can be
    // malformed.
    addUnreadableRows("new mailbox form", QStringLiteral("create"));
}

// Each row builds its own Company, so routes scripted by one row never reach another. The step key
// selects the branch, and an unknown key fails the row.
void CompanyFailuresTest::step()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, step);
    Company c;
    // The unexpected-response text, read from the same localization the screens use.
    const QString unexpected = c.l().errUnexpected();
    const QString membersPath = QStringLiteral("/api/v1/company/members");

    if (step == QLatin1String("members")) {
        // Broken before the page loads, so the first list read meets the bad answer. The page must
        // end in the "error" area with loading off.
        c.service.on("GET", membersPath, malformedReply(malformed));
        auto page = c.model<MailboxesModel>();
        page->setDomain(QStringLiteral("acme.az"));
        page->load();
        QTRY_COMPARE(page->area(), QStringLiteral("error"));
        QVERIFY(!page->loading());
        QCOMPARE(messageOf(page->error()), unexpected);
    } else if (step == QLatin1String("staff")) {
        auto page = c.mailboxes();
        // Reads counted after the list has loaded. The later equal count shows that a failed save
        // starts no reload of the list.
        const int listReads = c.reads(membersPath);
        c.service.on("POST", "/api/v1/staff", malformedReply(malformed));
        c.mark();
        await(page->staffSaved(QStringLiteral("ann@acme.az"), QStringLiteral("Ann"), QStringLiteral("Head")));
        QCOMPARE(c.notices.texts, QStringList{unexpected});
        QCOMPARE(c.reads(membersPath), listReads);
        QCOMPARE(c.changesSent(), QStringList{"POST /api/v1/staff"});
    } else if (step == QLatin1String("password") || step == QLatin1String("signOut")) {
        auto page = c.mailboxes();
        const int listReads = c.reads(membersPath);
        const bool password = step == QLatin1String("password");
        const QString path = membersPath + (password ? QStringLiteral("/ann@acme.az/password") : QStringLiteral("/ann@acme.az/sign-out"));
        c.service.on("POST", path, malformedReply(malformed));
        // The spy is made before the action, so any credentials handed out while the call runs are
        // seen.
        QSignalSpy credentials(page.get(), &MailboxesModel::credentialsReady);
        c.mark();
        if (password)
            await(page->passwordChanged(QStringLiteral("ann@acme.az"), QStringLiteral("Secret-pass-42")));
        else
            await(page->signedOut(QStringLiteral("ann@acme.az")));
        QCOMPARE(c.notices.texts, QStringList{unexpected});
        QVERIFY(credentials.isEmpty());
        QCOMPARE(c.reads(membersPath), listReads);
        QCOMPARE(c.changesSent(), QStringList{"POST " + path});
    } else if (step == QLatin1String("create")) {
        auto page = c.mailboxes();
        auto form = c.model<NewMailboxFormModel>();
        form->setDomain(QStringLiteral("acme.az"));
        form->setCreator(page.get());
        form->editName(QStringLiteral("Cem Kaya"));
        form->editLocalPart(QStringLiteral("cem"));
        form->editPassword(QStringLiteral("Secret-pass-42"));
        const int listReads = c.reads(membersPath);
        c.service.on("POST", membersPath, malformedReply(malformed));
        QSignalSpy done(form.get(), &NewMailboxFormModel::done);
        QSignalSpy credentials(page.get(), &MailboxesModel::credentialsReady);
        c.mark();
        await(form->submitted());
        // The form must leave its busy state and show the text in its banner. A done signal would
        // close it.
        QVERIFY(!form->busy());
        QCOMPARE(form->bannerText(), unexpected);
        QVERIFY(done.isEmpty());
        // No address and password are handed out for a mailbox that may not exist.
        QTest::qWait(50);
        QVERIFY(credentials.isEmpty());
        QCOMPARE(c.reads(membersPath), listReads);
        QCOMPARE(c.changesSent(), QStringList{"POST " + membersPath});
    } else if (step == QLatin1String("task")) {
        int loads = 0;
        c.service.on("GET", "/api/v1/company/tasks", [&loads](const RecordedRequest &) {
            // The reload after the refusal fails as well: what shows is what the page put back.
            return ++loads == 1 ? FakeReply::data(QJsonArray{todo(1, "todo")}, QJsonObject{{"boards", QJsonArray{}}, {"people", QJsonArray{}}})
                                : FakeReply::json(500, QJsonObject{{"message", "Down"}});
        });
        c.service.on("PATCH", "/api/v1/todos/1", malformedReply(malformed));
        auto page = c.model<CompanyTasksModel>();
        page->setDomain(QStringLiteral("acme.az"));
        await(page->loaded());
        QCOMPARE(page->tasks().value(0).toMap().value("status").toString(), QStringLiteral("todo"));
        c.mark();
        await(page->statusSet(1, QStringLiteral("done")));
        QCOMPARE(page->tasks().value(0).toMap().value("status").toString(), QStringLiteral("todo"));
        QCOMPARE(c.notices.texts, QStringList{unexpected});
        QVERIFY(!page->loading());
        QCOMPARE(c.changesSent(), QStringList{"PATCH /api/v1/todos/1"});
    } else if (step == QLatin1String("analytics")) {
        c.service.on("GET", "/api/v1/company/analytics", malformedReply(malformed));
        auto page = c.model<CompanyAnalyticsModel>();
        page->setInitialDomain(QStringLiteral("acme.az"));
        // Starts from the initial domain. The wait ends once the page holds any valid error.
        page->start();
        QTRY_VERIFY(page->error().isValid());
        QVERIFY(!page->loading());
        QCOMPARE(messageOf(page->error()), unexpected);
    } else if (step == QLatin1String("invoices")) {
        // The list is read leniently (no list, entries that are no object, fields of another
        // type give fewer rows or defaults); an invoice whose lines are no list cannot be read.
        c.service.on("GET", "/api/mobile/invoices",
                     providerReply(malformed, QJsonObject{{"invoices", QJsonArray{QJsonObject{{"id", 1}, {"items", 7}}}}}));
        // The test starts no load itself. It reads the controller the signed-in session uses and
        // waits until its loading ends.
        InvoicesController *invoices = c.scene.container().read(invoicesProvider);
        QTRY_VERIFY(!invoices->state().loading);
        QVERIFY(invoices->state().error);
        QCOMPARE(invoices->state().error->message(), unexpected);
    } else if (step == QLatin1String("pay")) {
        auto sheet = c.model<InvoiceSheetModel>();
        // An unpaid invoice 41 of 12.5 to pay. The closeRequested spy shows whether the sheet
        // tried to close after the failure.
        sheet->setInvoice(QVariant::fromValue(
            CorvaneInvoice::parse(QJsonObject{{"id", 41}, {"status", "Unpaid"}, {"total", 12.5}})));
        QSignalSpy closing(sheet.get(), &InvoiceSheetModel::closeRequested);
        // An answer without an order id, or a refusal that cannot be read.
        c.service.on("POST", "/api/mobile/epoint/checkout",
                     providerReply(malformed, QJsonObject{{"order_id", QJsonArray{}}, {"redirect_url", 7}}));
        c.mark();
        await(sheet->pay());
        QVERIFY(!sheet->busy());
        QVERIFY(closing.isEmpty());
        QCOMPARE(c.notices.texts.size(), 1);
        // An answer of the wrong shape gives the bad-response text. A refusal that cannot be read
        // gives the unexpected-response text.
        QCOMPARE(c.notices.texts.first(), malformed == Malformed::wrongShape ? c.l().errBadResponse() : unexpected);
        QCOMPARE(c.changesSent(), QStringList{"POST /api/mobile/epoint/checkout"});
    } else if (step == QLatin1String("usage")) {
        // A usage answer, or a refusal, that cannot be read fails the whole load.
        c.service.on("GET", "/api/mobile/services/5/usage",
                     providerReply(malformed, QJsonObject{{"usage", QJsonObject{{"user", 5}}}}));
        // The dashboard loads from the session by itself. A broken usage read must end its loading
        // with an error that carries the unexpected text.
        DashboardController *dashboard = c.scene.container().read(dashboardProvider);
        QTRY_VERIFY(!dashboard->state().loading);
        QVERIFY(dashboard->state().error);
        QCOMPARE(dashboard->state().error->message(), unexpected);
    } else {
        QFAIL("no such step");
    }
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(CompanyFailuresTest)
#include "tst_company_failures.moc"
