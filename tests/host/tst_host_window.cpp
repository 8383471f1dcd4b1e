#include "AppDelegate.h"
#include "MainWindow.h"
#include "SandboxPrefsMigration.h"

#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppColors.h"
#include "support/PropertyLists.h"
#include "support/TestPlatform.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace vexlo;

namespace {

const QString flag = QString::fromLatin1(SandboxPrefsMigration::migratedFlag);
const QString fixedId = QString::fromUtf8(build::bundleIdentifier);
const QString prefix = QString::fromUtf8(build::preferencesKeyPrefix);

// What an earlier, sandboxed build left for `bundleId` in `home`: the light theme.
bool writeOldPreferences(const QString &home, const QString &bundleId)
{
    const QString path = SandboxPrefsMigration::oldPreferencesFile(home, bundleId);
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>"
        + (prefix + QStringLiteral("vexlo.themeMode")).toUtf8()
        + "</key><string>light</string></dict></plist>\n";
    return test::writeFileAt(path, document);
}

// Standard preferences in memory that note every call, and whether the window showed any
// screen at that moment.
class RecordingPreferences : public test::FakePreferences {
public:
    QVariant value(const QString &key) const override
    {
        note(QStringLiteral("read ") + key);
        return FakePreferences::value(key);
    }
    bool setValue(const QString &key, const QVariant &value) override
    {
        note(QStringLiteral("write ") + key);
        return FakePreferences::setValue(key, value);
    }

    struct Call {
        QString what;
        bool screensShown = false;
    };
    mutable QList<Call> calls;
    const QQuickView *window = nullptr;

private:
    void note(const QString &what) const
    {
        calls.append({what, window && window->rootObject()});
    }
};

// The window of another program on this display, seen as the window system sees it.
class XDisplay {
public:
    XDisplay() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~XDisplay() { xcb_disconnect(m_connection); }
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool connected() const { return m_root != nullptr; }
    QSize screenSize() const { return {m_root->width_in_pixels, m_root->height_in_pixels}; }

    // The shown top-level window of process `pid`.
    std::optional<xcb_window_t> shownWindowOf(qint64 pid)
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root->root), nullptr),
            &std::free);
        if (!tree)
            return std::nullopt;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr),
                &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const QList<quint32> owner = property(children[i], atom("_NET_WM_PID"), 1);
            if (!owner.isEmpty() && owner.first() == quint64(pid))
                return children[i];
        }
        return std::nullopt;
    }

    // Position and size on the screen (the window is a child of the root: no window manager).
    QRect geometryOf(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &std::free);
        return geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height)
                        : QRect();
    }

    // The minimum size the window asks every window manager to keep (WM_NORMAL_HINTS).
    QSize minimumSizeOf(xcb_window_t window)
    {
        const QList<quint32> hints = property(window, XCB_ATOM_WM_NORMAL_HINTS, 18);
        constexpr quint32 minimumSizeGiven = 1u << 4;
        if (hints.size() < 7 || !(hints.first() & minimumSizeGiven))
            return {};
        return QSize(int(hints.at(5)), int(hints.at(6)));
    }

    // What a window manager sends when the user closes the window.
    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, false, uint16_t(qstrlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QList<quint32> property(xcb_window_t window, xcb_atom_t name, uint32_t length)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, false, window, name,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, length),
                                   nullptr),
            &std::free);
        QList<quint32> values;
        if (!reply || reply->format != 32)
            return values;
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values.append(data[i]);
        return values;
    }

    xcb_connection_t *m_connection;
    xcb_screen_t *m_root = nullptr;
};

} // namespace

// The host as it starts: the order of its set-up in this process, and the program itself,
// started and closed as a user would.
class HostWindowTest : public QObject {
    Q_OBJECT
private slots:
    void migrationRunsBeforeAnythingReadsAPreference();
    void oldPreferencesAreLookedForUnderTheBundleIdentifier_data();
    void oldPreferencesAreLookedForUnderTheBundleIdentifier();
    void windowIsCentredAtItsSizeWithItsMinimum();
    void programOpensItsWindowAndEndsWhenItCloses();

private:
    // A window made as the host makes its own, over `defaults`. Like the host's, the windows
    // (with the services they registered) and their preferences live as long as the test
    // program: the application's start-up work may still use them after a case has ended.
    MainWindow &newWindow(std::unique_ptr<test::FakePreferences> defaults);
    // Runs the window's set-up and waits for the application's start.
    static bool awake(MainWindow &window, const HostSystem &system);

    std::vector<std::unique_ptr<test::FakePreferences>> m_defaults;
    std::vector<std::unique_ptr<MainWindow>> m_windows;
};

MainWindow &HostWindowTest::newWindow(std::unique_ptr<test::FakePreferences> defaults)
{
    m_defaults.push_back(std::move(defaults));
    for (const std::unique_ptr<MainWindow> &earlier : m_windows)
        earlier->hide();
    m_windows.push_back(std::make_unique<MainWindow>());
    return *m_windows.back();
}

bool HostWindowTest::awake(MainWindow &window, const HostSystem &system)
{
    return window.awakeFromNib(system)
        && QTest::qWaitFor([] { return AppFacade::create(nullptr, nullptr)->started(); }, 20000);
}

void HostWindowTest::migrationRunsBeforeAnythingReadsAPreference()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeOldPreferences(home.path(), fixedId));
    auto recording = std::make_unique<RecordingPreferences>();
    RecordingPreferences &defaults = *recording;
    MainWindow &window = newWindow(std::move(recording));
    defaults.window = &window;
    QVERIFY(awake(window, HostSystem{&defaults, home.path(), QString()}));
    QVERIFY(window.rootObject());

    QStringList calls;
    for (const RecordingPreferences::Call &call : defaults.calls)
        calls.append(call.what + (call.screensShown ? QStringLiteral(" (screens shown)") : QString()));
    const QString trace = calls.join(QStringLiteral("\n"));
    // The migration's own calls come first, before any screen exists...
    QVERIFY2(calls.size() > 4, qPrintable(trace));
    QCOMPARE(calls.at(0), QStringLiteral("read ") + flag);
    QCOMPARE(calls.at(1), QStringLiteral("read ") + prefix + QStringLiteral("vexlo.themeMode"));
    QCOMPARE(calls.at(2), QStringLiteral("write ") + prefix + QStringLiteral("vexlo.themeMode"));
    QCOMPARE(calls.at(3), QStringLiteral("write ") + flag);
    // ...and the application's first read, still before its screens, sees the copied
    // theme: the window is cleared in the light palette.
    QVERIFY2(calls.at(4).startsWith(QStringLiteral("read ") + prefix), qPrintable(trace));
    QCOMPARE(window.color(), AppColors::forDark(false).background);
}

void HostWindowTest::oldPreferencesAreLookedForUnderTheBundleIdentifier_data()
{
    QTest::addColumn<QString>("bundleId");  // as the system gives it; empty: no bundle
    QTest::addColumn<QString>("fileOf");    // the identifier the old file was left under
    QTest::addColumn<bool>("copied");

    QTest::newRow("no bundle identifier: the fixed one")
        << QString() << fixedId << true;
    QTest::newRow("a bundle identifier names the container")
        << QStringLiteral("com.example.vexlo-beta") << QStringLiteral("com.example.vexlo-beta")
        << true;
    QTest::newRow("a bundle identifier: the fixed one's file is not read")
        << QStringLiteral("com.example.vexlo-beta") << fixedId << false;
}

void HostWindowTest::oldPreferencesAreLookedForUnderTheBundleIdentifier()
{
    QFETCH(QString, bundleId);
    QFETCH(QString, fileOf);
    QFETCH(bool, copied);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeOldPreferences(home.path(), fileOf));
    auto fake = std::make_unique<test::FakePreferences>();
    test::FakePreferences &defaults = *fake;
    QVERIFY(awake(newWindow(std::move(fake)), HostSystem{&defaults, home.path(), bundleId}));
    QCOMPARE(defaults.values.value(prefix + QStringLiteral("vexlo.themeMode")).isValid(), copied);
    QCOMPARE(defaults.values.value(flag).toBool(), copied);
}

void HostWindowTest::windowIsCentredAtItsSizeWithItsMinimum()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    auto fake = std::make_unique<test::FakePreferences>();
    test::FakePreferences &defaults = *fake;
    MainWindow &window = newWindow(std::move(fake));
    // A frame of its own before the set-up, as a window may come with one.
    window.setGeometry(5, 7, 300, 200);
    QVERIFY(awake(window, HostSystem{&defaults, home.path(), QString()}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect area = window.screen()->availableGeometry();
    QVERIFY2(area.width() >= 1280 && area.height() >= 840, "the test display is too small");
    QCOMPARE(window.size(), QSize(1280, 840));
    QCOMPARE(window.minimumSize(), QSize(720, 520));
    QCOMPARE(window.position(), area.topLeft() + QPoint((area.width() - 1280) / 2,
                                                        (area.height() - 840) / 2));
    // The screens fill the window, at its size.
    QVERIFY(window.rootObject());
    QCOMPARE(window.rootObject()->size(), QSizeF(1280, 840));
}

void HostWindowTest::programOpensItsWindowAndEndsWhenItCloses()
{
    XDisplay display;
    QVERIFY2(display.connected(), "no display");

    // A home of its own, where the earlier build left its preferences.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeOldPreferences(home.path(), fixedId));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("VEXLO_NO_UPDATE_CHECK"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VEXLO_HOST_EXECUTABLE), QStringList());
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

    std::optional<xcb_window_t> window;
    QVERIFY(QTest::qWaitFor([&] {
        window = display.shownWindowOf(program.processId());
        return window.has_value() || program.state() == QProcess::NotRunning;
    }, 60000));
    QVERIFY2(window, "the program showed no window");

    const QSize screen = display.screenSize();
    QCOMPARE(display.geometryOf(*window),
             QRect(QPoint((screen.width() - 1280) / 2, (screen.height() - 840) / 2), QSize(1280, 840)));
    QCOMPARE(display.minimumSizeOf(*window), QSize(720, 520));

    display.askToClose(*window);
    QVERIFY2(program.waitForFinished(30000), "the program did not end when its window closed");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The earlier build's theme is in the user's settings, under the application's key.
    QSettings settings(home.filePath(QStringLiteral(".config/Vexlo/Vexlo.conf")), QSettings::IniFormat);
    QCOMPARE(settings.value(prefix + QStringLiteral("vexlo.themeMode")).toString(), QStringLiteral("light"));
    QVERIFY(settings.value(flag).toBool());
}

int main(int argc, char *argv[])
{
    // Whatever the application stores while it runs here goes to a home of its own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".cache"))));
    AppDelegate app(argc, argv);
    HostWindowTest test;
    const int status = QTest::qExec(&test, argc, argv);
    // The application's state ends before the windows whose services it borrows.
    qDeleteAll(app.findChildren<ProviderContainer *>(Qt::FindDirectChildrenOnly));
    return status;
}

#include "tst_host_window.moc"
