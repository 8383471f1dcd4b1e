/*
 * Tests SecretClipboard against FakeClipboard, which records the text and whether it was marked
 * concealed. copy sets both and leaves an expiry pending. expire is called directly instead of
 * waiting clearAfter; in both expiry rows it ends the pending state. It clears the clipboard only
 * while the clipboard still holds the last secret copied. A provider container hands out one
 * shared helper.
 */
#include "core/platform/SecretClipboard.h"
#include "core/state/ProviderContainer.h"
#include "support/TestPlatform.h"

#include <QTest>

using namespace vexlo;
using namespace vexlo::test;

// Secrets go to the clipboard marked for password managers and leave it again after the delay,
// unless the user has copied something else since.
class SecretClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void copiesWithTheHintAndArmsTheDelay();
    void expiry_data();
    void expiry();
    void aSecondSecretIsTheOneWatched();
    void oneHelperPerProcess();
};

void SecretClipboardTest::copiesWithTheHintAndArmsTheDelay()
{
    FakeClipboard clipboard;
    SecretClipboard secrets(&clipboard);
    // Nothing is pending before the first copy.
    QVERIFY(!secrets.pending());

    secrets.copy(QStringLiteral("JBFHX9CSUMMI2IFV"));

    QCOMPARE(clipboard.content, QStringLiteral("JBFHX9CSUMMI2IFV"));
    QVERIFY(clipboard.concealed);
    QVERIFY(secrets.pending());
    // The delay before clearing is 60 seconds.
    QCOMPARE(SecretClipboard::clearAfter, std::chrono::seconds(60));
}

void SecretClipboardTest::expiry_data()
{
    QTest::addColumn<QString>("copiedSince");
    QTest::addColumn<QString>("left");

    // An empty copiedSince means nothing was copied after the secret.
    QTest::newRow("still the secret: cleared") << QString() << QString();
    QTest::newRow("the user copied something else: kept") << QStringLiteral("lunch at 12") << QStringLiteral("lunch at 12");
}

void SecretClipboardTest::expiry()
{
    QFETCH(QString, copiedSince);
    QFETCH(QString, left);
    FakeClipboard clipboard;
    SecretClipboard secrets(&clipboard);
    secrets.copy(QStringLiteral("4821-9930\n1177-0042"));
    if (!copiedSince.isEmpty())
        clipboard.setText(copiedSince);

    // Called directly, standing in for the 60-second delay.
    secrets.expire();

    QCOMPARE(clipboard.content, left);
    QVERIFY(!secrets.pending());
}

void SecretClipboardTest::aSecondSecretIsTheOneWatched()
{
    FakeClipboard clipboard;
    SecretClipboard secrets(&clipboard);
    secrets.copy(QStringLiteral("first"));
    secrets.copy(QStringLiteral("second"));

    // The clipboard still holds "second", the secret last copied, so it is cleared.
    secrets.expire();

    QCOMPARE(clipboard.content, QString());
}

void SecretClipboardTest::oneHelperPerProcess()
{
    TestPlatform platform;
    ProviderContainer container(platform.services());
    SecretClipboard *secrets = container.read(secretClipboardProvider);
    // Repeated reads return the same pointer, so there is one helper per container.
    QCOMPARE(container.read(secretClipboardProvider), secrets);

    secrets->copy(QStringLiteral("key"));

    // The helper writes to the platform's clipboard, with the concealed hint set.
    QCOMPARE(platform.clipboard.content, QStringLiteral("key"));
    QVERIFY(platform.clipboard.concealed);
}

QTEST_GUILESS_MAIN(SecretClipboardTest)
#include "tst_secret_clipboard.moc"
