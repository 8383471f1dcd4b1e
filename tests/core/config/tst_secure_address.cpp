/*
 * Checks Env::isSecureAddress against a table of addresses, each paired with an optional trusted
 * local origin, then checks that this build reports no trusted local origin at all. The rows cover
 * https with and without an origin, and http that matches the origin exactly. They also cover near
 * misses that differ only in port, host name, a missing port or user info, plus other schemes, a
 * host-less https, a relative and an empty address. The last test relies on useServiceOrigins
 * accepting loopback origins while trustedLocalOrigin still stays empty.
 */
#include "core/config/Env.h"

#include <QtTest>

using namespace vexlo;

// Registers the optional origin with the meta-type system so the data table can hold it as a
// column.
Q_DECLARE_METATYPE(std::optional<QUrl>)

// Which addresses the client hands to the browser: https only, and in the demo build also the
// pages of its local stand-in, on exactly its origin.
class SecureAddressTest : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void thisBuildTrustsNoLocalPage();
};

void SecureAddressTest::rule_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<std::optional<QUrl>>("trusted");
    QTest::addColumn<bool>("secure");

    const std::optional<QUrl> none;
    // The port 8787 is part of the origin: later rows differ from it only in port, host name or by
    // leaving the port out, and each such difference makes http insecure.
    const std::optional<QUrl> local(QUrl("http://127.0.0.1:8787"));
    QTest::newRow("https") << "https://pay.epoint.test/checkout?o=1" << none << true;
    QTest::newRow("https with a trusted origin too") << "https://pay.epoint.test/x" << local << true;
    QTest::newRow("http without a trusted origin") << "http://127.0.0.1:8787/demo/pay" << none << false;
    QTest::newRow("http on the trusted origin") << "http://127.0.0.1:8787/demo/pay?order=3" << local << true;
    QTest::newRow("other port of the same host") << "http://127.0.0.1:8788/demo/pay" << local << false;
    QTest::newRow("other loopback host") << "http://localhost:8787/demo/pay" << local << false;
    // An address with no port does not match an origin that names 8787.
    QTest::newRow("default port is not the origin's") << "http://127.0.0.1/demo/pay" << local << false;
    // Credentials in the address disqualify it even though scheme, host and port match the origin.
    QTest::newRow("user info on the trusted origin") << "http://x:y@127.0.0.1:8787/demo" << local << false;
    QTest::newRow("file") << "file:///etc/passwd" << local << false;
    QTest::newRow("script") << "javascript:alert(1)" << local << false;
    QTest::newRow("https without host") << "https:///pay" << none << false;
    QTest::newRow("relative") << "/demo/pay" << local << false;
    QTest::newRow("empty") << "" << local << false;
    // An origin counts only on loopback: an http origin on a remote host makes even its own pages
    // insecure.
    QTest::newRow("a trusted origin that is not loopback counts for nothing")
        << "http://pay.example.com/x" << std::optional<QUrl>(QUrl("http://pay.example.com")) << false;
}

void SecureAddressTest::rule()
{
    QFETCH(QString, url);
    QFETCH(std::optional<QUrl>, trusted);
    QFETCH(bool, secure);
    // The two-argument form is called, so each outcome depends only on the row's origin, not on
    // the build's.
    QCOMPARE(Env::isSecureAddress(QUrl(url), trusted), secure);
}

void SecureAddressTest::thisBuildTrustsNoLocalPage()
{
    // The test build is no demo build, even with loopback service origins.
    QVERIFY(Env::useServiceOrigins(QUrl("http://127.0.0.1:9"), QUrl("http://127.0.0.1:9")));
    // Accepting loopback service origins does not make their pages trusted here; the trusted
    // origin stays empty.
    QCOMPARE(Env::trustedLocalOrigin(), std::optional<QUrl>());
    // With no origin passed, local http is refused in this build while https still passes.
    QVERIFY(!Env::isSecureAddress(QUrl("http://127.0.0.1:9/demo/pay")));
    QVERIFY(Env::isSecureAddress(QUrl("https://pay.epoint.test/x")));
}

QTEST_GUILESS_MAIN(SecureAddressTest)
#include "tst_secure_address.moc"
