// The account pages act for the account that opened them: what they read before a switch of
// mailbox is never written into the next account, and their requests carry their own token.
#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/UndoSendSetting.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/SessionFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// Ann and Bob signed in, Ann active.
struct TwoMailboxes : SessionFixture {
    TwoMailboxes() { start(mailboxes({people::ann, people::bob}, people::ann.email())); }

    AuthController &auth() { return *container.read(authControllerProvider); }

    QList<QByteArray> authorizations(const QByteArray &method, const QString &path) const
    {
        QList<QByteArray> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == QStringLiteral("/api/v1") + path)
                found.append(request.header("Authorization"));
        }
        return found;
    }
};

} // namespace

class AccountOwnerTest : public QObject {
    Q_OBJECT
private slots:
    // The delay is changed while the record is still being read, and the mailbox switches
    // meanwhile: the record read for Ann is saved for Ann, never over Bob's settings.
    void undoDelayIsSavedForTheAccountItWasReadFor()
    {
        TwoMailboxes f;
        FakeReply annsRecord = FakeReply::data(
            QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 5}, {"signature_mode", "ann"}}}});
        annsRecord.delay = 300ms;
        f.onMail("GET", "/settings", annsRecord);
        f.onMail("PUT", "/settings", FakeReply::empty(204));
        QPointer<UndoSendSettingController> setting = f.container.read(undoSendSecondsProvider);
        // The first read is answered; the change then reads the record again only when it has
        // none, so this one starts before the first answer came.
        QCoro::Task<void> change = setting->set(10);
        await(f.auth().switchTo(QStringLiteral("bob@acme.az")));
        try {
            await(std::move(change));
        } catch (const ApiError &) {
        }
        QTRY_VERIFY(!f.authorizations("PUT", "/settings").isEmpty());
        for (const QByteArray &sent : f.authorizations("PUT", "/settings"))
            QCOMPARE(sent, QByteArray("Bearer token-ann"));
        QVERIFY(f.authorizations("GET", "/settings").contains(QByteArray("Bearer token-ann")));
    }
};

QTEST_GUILESS_MAIN(AccountOwnerTest)
#include "tst_account_owner.moc"
