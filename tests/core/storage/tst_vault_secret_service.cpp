// The vault in a real Secret Service through QtKeychain. Registered to run inside
// tests/support/with-keyring.sh, which gives it a private session bus and an unlocked keyring.

#include "core/config/Env.h"
#include "core/storage/SecureStore.h"
#include "plugins/LinuxPlatform.h"
#include "support/Await.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <qt6keychain/keychain.h>

#include <cstdio>

using namespace vexlo;
using vexlo::test::await;

namespace {

const StoredAccount ann(QStringLiteral("ann@acme.az"), QStringLiteral("token-ann"), QStringLiteral("Ann"));
const StoredAccount bob(QStringLiteral("bob@acme.az"), QStringLiteral("token-bob"));

// Set only in the child's environment. main checks it to run runWithoutSecretService instead of
// the test slots.
const char childMarker[] = "VEXLO_VAULT_WITHOUT_SECRET_SERVICE";

QJsonObject rawItem(SecretServiceKeychain &keychain)
{
    const KeychainResult item = await(keychain.read(QStringLiteral("vexlo.vault")));
    // An item that cannot be read yields an empty object, so later value() lookups return empty
    // strings.
    return item.ok() ? QJsonDocument::fromJson(item.data).object() : QJsonObject();
}

QStringList emailsOf(const QList<StoredAccount> &accounts)
{
    QStringList emails;
    for (const StoredAccount &account : accounts)
        emails.append(account.email());
    return emails;
}

// Child process: a session bus address that leads nowhere.
int runWithoutSecretService()
{
    SecretServiceKeychain keychain;
    SecureStore store(&keychain);
    // The child prints a reason and exits with 1 at the first failed check. The parent shows that
    // output as its failure message.
    if (!await(store.readAccounts()).isEmpty())
        return std::puts("accounts read without a keychain"), 1;
    if (store.loadFailure() != VaultError::Kind::unavailable)
        return std::puts("load failure is not 'unavailable'"), 1;
    try {
        await(store.upsert(ann));
        return std::puts("a write succeeded without a keychain"), 1;
    } catch (const VaultError &error) {
        if (error.kind() != VaultError::Kind::unavailable)
            return std::puts("write failure is not 'unavailable'"), 1;
    }
    // The parent looks for this word in the child's output.
    std::puts("unavailable");
    return 0;
}

} // namespace

class VaultSecretServiceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void vaultOutlivesItsProcess();
    void itemOfAnotherBuildIsTakenOverInPlace();
    void missingSecretServiceIsReported_data();
    void missingSecretServiceIsReported();
    void answersWhileTheAskingThreadIsBusy();
};

void VaultSecretServiceTest::initTestCase()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Stops early with a hint when nothing owns the Secret Service name on the session bus.
    QVERIFY2(bus && bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value(),
             "no Secret Service: run this test through tests/support/with-keyring.sh");
    SecretServiceKeychain keychain;
    // Clears any vault left by an earlier run, so the first store below starts empty.
    await(keychain.remove(QStringLiteral("vexlo.vault")));
}

void VaultSecretServiceTest::vaultOutlivesItsProcess()
{
    // The first store lives in a block, so it is gone before a second store reads the same item.
    QString tag;
    {
        SecretServiceKeychain keychain;
        SecureStore store(&keychain);
        QVERIFY(await(store.readAccounts()).isEmpty());
        QCOMPARE(store.loadFailure(), std::nullopt);
        tag = await(store.installTag());
        await(store.upsert(ann));
        await(store.upsert(bob));
        await(store.writeCompany(CompanySession::parse(QJsonObject{
            {"jwt", "provider-token"}, {"token", "company-token"}, {"email", "boss@acme.az"}})));
        // Waits for every queued write before the block ends.
        await(store.handOffForUpdate());
    }

    SecretServiceKeychain keychain;
    SecureStore store(&keychain);
    QCOMPARE(emailsOf(await(store.readAccounts())), (QStringList{"ann@acme.az", "bob@acme.az"}));
    // bob was upserted last, so his token is the active one.
    QCOMPARE(await(store.readToken()), std::optional<QString>("token-bob"));
    QCOMPARE(await(store.readCompany())->token(), QStringLiteral("company-token"));
    QCOMPARE(await(store.installTag()), tag);
    QCOMPARE(rawItem(keychain).value("vexlo.build").toString(), Env::version());

    // Removing the active bob makes ann active, and a fresh store over the same keychain sees
    // that.
    QCOMPARE(await(store.remove(QStringLiteral("bob@acme.az"))), std::optional<QString>("ann@acme.az"));
    SecureStore later(&keychain);
    QCOMPARE(await(later.readToken()), std::optional<QString>("token-ann"));
}

void VaultSecretServiceTest::itemOfAnotherBuildIsTakenOverInPlace()
{
    SecretServiceKeychain keychain;
    // The account list is stored as JSON text inside the vault object, not as a nested array.
    const QJsonObject foreign{{"vexlo.accounts", QString::fromUtf8(QJsonDocument(QJsonArray{ann.toJson()}).toJson())},
                              {"vexlo.active", "ann@acme.az"},
                              {"vexlo.build", "0.9.0+5"}};
    QVERIFY(await(keychain.write(QStringLiteral("vexlo.vault"), QJsonDocument(foreign).toJson())).ok());

    await(takeOverKeychainAfterUpdate(&keychain));
    const QJsonObject item = rawItem(keychain);
    QCOMPARE(item.value("vexlo.build").toString(), Env::version());
    QCOMPARE(item.value("vexlo.active").toString(), QStringLiteral("ann@acme.az"));

    SecureStore store(&keychain);
    QCOMPARE(await(store.readToken()), std::optional<QString>("token-ann"));
}

void VaultSecretServiceTest::missingSecretServiceIsReported_data()
{
    QTest::addColumn<bool>("busNamed");
    // Points the bus address at a socket file that is never created.
    QTest::newRow("a session bus address that leads nowhere") << true;
    // No bus named in the environment and none in the runtime folder: no bus is started.
    QTest::newRow("no session bus at all") << false;
}

void VaultSecretServiceTest::missingSecretServiceIsReported()
{
    QFETCH(bool, busNamed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir dir(root.path());
    for (const char *sub : {"home", "config", "data"})
        QVERIFY(dir.mkpath(QString::fromLatin1(sub)));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childMarker), QStringLiteral("1"));
    QVERIFY(dir.mkpath(QStringLiteral("run")));
    // The runtime folder is new and empty, so no bus socket can be found in it.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath("run"));
    if (busNamed)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + dir.filePath("no-bus"));
    else
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Home, config and data point into the temporary folder, so the scan below would catch any
    // file written there.
    environment.insert(QStringLiteral("HOME"), dir.filePath("home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));

    QProcess child;
    child.setProcessEnvironment(environment);
    // The child is this same binary; the marker sends it down the no-keychain path.
    child.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 60 seconds for the child to end.
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY(output.contains("unavailable"));

    // Nothing fell back to a file.
    QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Uses the first file found, if any, as the failure message.
    QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
}

// A job's answer arrives while the thread that asked runs no event loop at all, as the window's
// thread at start while its first frame is made.
void VaultSecretServiceTest::answersWhileTheAskingThreadIsBusy()
{
    SecretServiceKeychain keychain;
    QVERIFY(await(keychain.write(QStringLiteral("vexlo.busy"), "secret")).ok());

    // The read job runs on the shared keychain thread, and its answer comes back as a future that
    // this thread only polls.
    const QFuture<KeychainResult> answer = KeychainJobThread::shared().run([] {
        auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("Vexlo"));
        job->setKey(QStringLiteral("vexlo.busy"));
        return job;
    });
    // Polls for at most 20 seconds before checking the result.
    const QDeadlineTimer limit(20000);
    while (!answer.isFinished() && !limit.hasExpired())
        QThread::msleep(2); // no events are processed on this thread meanwhile
    QVERIFY(answer.isFinished());
    QVERIFY(answer.result().ok());
    QCOMPARE(answer.result().data, QByteArray("secret"));

    // Removes the extra item so it does not outlive the test.
    QVERIFY(await(keychain.remove(QStringLiteral("vexlo.busy"))).ok());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // In the child process only the no-keychain check runs, and its return value becomes the exit
    // code.
    if (qEnvironmentVariableIsSet(childMarker))
        return runWithoutSecretService();
    VaultSecretServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vault_secret_service.moc"
