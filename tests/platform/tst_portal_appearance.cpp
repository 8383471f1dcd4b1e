/*
 * Tests PortalAppearance against a fake desktop settings portal served on a private D-Bus bus.
 * initTestCase starts dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it, so the code under
 * test uses that bus. It also opens a second named connection through which FakePortal is
 * published. The tests that publish the portal unregister it before they end, so
 * noPortalMeansTheDesktopSaysNothing, declared last, finds no portal. The tests cover the mapping
 * of color-scheme numbers, the values read at construction, and which SettingChanged signals cause
 * a change.
 */
#include "plugins/PortalAppearance.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using Scheme = SystemAppearance::Scheme;

// The settings portal as a desktop would serve it, on a private bus.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Settings keyed as "group/key", set by each test before publishing.
    QVariantMap values;

public slots:
    // Answers like the portals that wrap the value in a second variant.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        const QVariant value = values.value(group + QLatin1Char('/') + key);
        if (!value.isValid()) {
            // An unknown setting is answered with the NotFound error name, and the return value is
            // then unused.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        // The value is wrapped in a second QDBusVariant, as the portals this class copies do.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }

signals:
    // Emitted directly by the tests to simulate the desktop changing a setting.
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

class PortalAppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void schemeValues_data();
    void schemeValues();
    void readsTheDesktopsChoiceAtStart();
    void followsChangesOfTheDesktop();
    void noPortalMeansTheDesktopSaysNothing();

private:
    // Exports the fake object at the portal path and then claims the portal's service name; true
    // only if both succeed.
    bool publishPortal();

    QProcess m_bus;
    QString m_address;
    FakePortal m_portal;
    // A separate named connection, so the portal's service name is owned by a peer other than the
    // code under test.
    std::unique_ptr<QDBusConnection> m_portalConnection;
};

void PortalAppearanceTest::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    // --print-address writes the bus address on standard output, and --nofork keeps the daemon as
    // this child process, so terminate in cleanupTestCase ends it.
    m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address")});
    QVERIFY(m_bus.waitForStarted());
    // Polls until the address line has been printed.
    QTRY_VERIFY(m_bus.canReadLine());
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // The code under test uses the session bus: make the private bus that bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());
    m_portalConnection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_address, QStringLiteral("fake-portal")));
    QVERIFY(m_portalConnection->isConnected());
}

void PortalAppearanceTest::cleanupTestCase()
{
    // The connection object is dropped before disconnectFromBus closes the named connection.
    if (m_portalConnection) {
        m_portalConnection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished();
    }
}

bool PortalAppearanceTest::publishPortal()
{
    return m_portalConnection->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                                              QDBusConnection::ExportAllSlots
                                                  | QDBusConnection::ExportAllSignals)
           && m_portalConnection->registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

void PortalAppearanceTest::schemeValues_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<Scheme>("scheme");
    // Only 1 and 2 carry a preference; 0 and any other number map to unknown.
    QTest::newRow("0 says nothing") << 0u << Scheme::unknown;
    QTest::newRow("1 prefers dark") << 1u << Scheme::dark;
    QTest::newRow("2 prefers light") << 2u << Scheme::light;
    QTest::newRow("unknown value") << 7u << Scheme::unknown;
}

void PortalAppearanceTest::schemeValues()
{
    QFETCH(uint, value);
    QFETCH(Scheme, scheme);
    QCOMPARE(PortalAppearance::schemeOf(value), scheme);
}

void PortalAppearanceTest::noPortalMeansTheDesktopSaysNothing()
{
    // No portal on the bus: the tests above withdraw theirs when they end.
    PortalAppearance appearance;
    QSignalSpy changes(&appearance, &SystemAppearance::changed);
    // The wait gives the object time to query the absent portal; the state must stay unknown with
    // no changed signal.
    QTest::qWait(200);
    QCOMPARE(appearance.colorScheme(), Scheme::unknown);
    QVERIFY(!appearance.reduceMotion());
    QCOMPARE(changes.count(), 0);
}

void PortalAppearanceTest::readsTheDesktopsChoiceAtStart()
{
    // Color-scheme 1 means dark, and animations turned off must show as reduced motion.
    m_portal.values = {{QStringLiteral("org.freedesktop.appearance/color-scheme"), QVariant::fromValue(1u)},
                       {QStringLiteral("org.gnome.desktop.interface/enable-animations"), false}};
    QVERIFY(publishPortal());
    PortalAppearance appearance;
    // Polled, since the values may arrive after construction.
    QTRY_COMPARE(appearance.colorScheme(), Scheme::dark);
    QTRY_VERIFY(appearance.reduceMotion());
    // Withdrawn here so the following tests start without a portal.
    m_portalConnection->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    m_portalConnection->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
}

void PortalAppearanceTest::followsChangesOfTheDesktop()
{
    m_portal.values = {{QStringLiteral("org.freedesktop.appearance/color-scheme"), QVariant::fromValue(0u)}};
    QVERIFY(publishPortal());
    PortalAppearance appearance;
    QSignalSpy changes(&appearance, &SystemAppearance::changed);
    // Lets the initial read of 0, which maps to unknown, finish before any change is emitted.
    QTest::qWait(200);
    QCOMPARE(appearance.colorScheme(), Scheme::unknown);

    emit m_portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                 QDBusVariant(QVariant::fromValue(2u)));
    // Moving from unknown to light emits exactly one changed signal.
    QTRY_COMPARE(appearance.colorScheme(), Scheme::light);
    QCOMPARE(changes.count(), 1);

    // Other settings and repeated values change nothing.
    emit m_portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
                                 QDBusVariant(QVariant::fromValue(1u)));
    emit m_portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                 QDBusVariant(QVariant::fromValue(2u)));
    emit m_portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                 QStringLiteral("enable-animations"), QDBusVariant(false));
    // Of the three signals above, only enable-animations changed anything, so the count rises by
    // exactly one, to 2.
    QTRY_VERIFY(appearance.reduceMotion());
    QCOMPARE(changes.count(), 2);
    m_portalConnection->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    m_portalConnection->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
}

QTEST_GUILESS_MAIN(PortalAppearanceTest)
#include "tst_portal_appearance.moc"
