/*
 * Presents this installation's preferences to the settings hub. Getters read the theme, locale and
 * notification-preference controllers through the facade and turn them into labels and option
 * lists; the choose and set methods write back to those controllers. setApp connects every source
 * to the single changed signal, so QML rereads every row when any one changes. The notification
 * switches and the self-test run as coroutines that outlive the call that starts them.
 */
#include "features/settings/PreferenceRowsModel.h"

#include "core/notify/MailWatcher.h"
#include "core/notify/NotifyPrefs.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>
#include <QVariantMap>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcPrefs, "vexlo.ui")

struct LanguageName {
    const char *code;
    const char *name; // the language's own name, the same in every interface language
};

// The order here is the order of languageOptions after the system row; languageValue shows a code
// missing from this table as the raw code.
constexpr LanguageName languages[] = {{"az", "Azərbaycanca"}, {"tr", "Türkçe"}, {"ru", "Русский"}, {"en", "English"}};

QVariantMap option(const char *key, const QString &value, const QString &label, bool current)
{
    // Example: option("mode", "dark", label, true) gives {mode: "dark", label: label, current:
    // true}.
    return {{QLatin1String(key), value}, {QStringLiteral("label"), label}, {QStringLiteral("current"), current}};
}

} // namespace

PreferenceRowsModel::PreferenceRowsModel(QObject *parent) : QObject(parent) {}

void PreferenceRowsModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app) {
        disconnect(m_app, nullptr, this, nullptr);
        disconnect(m_app->theme(), nullptr, this, nullptr);
        disconnect(m_app->locale(), nullptr, this, nullptr);
        // The prefs notifier is read from the old facade's container before m_app changes, so the
        // object connected earlier is the one disconnected.
        disconnect(m_app->container().read(notifyPrefsProvider), nullptr, this, nullptr);
    }
    m_app = app;
    if (m_app) {
        connect(m_app, &AppFacade::lChanged, this, &PreferenceRowsModel::changed);
        connect(m_app->theme(), &Notifier::stateChanged, this, &PreferenceRowsModel::changed);
        connect(m_app->locale(), &Notifier::stateChanged, this, &PreferenceRowsModel::changed);
        connect(m_app->container().read(notifyPrefsProvider), &Notifier::stateChanged, this,
                &PreferenceRowsModel::changed);
    }
    emit appChanged();
    emit changed();
}

QString PreferenceRowsModel::themeValue() const
{
    if (!m_app)
        return QString();
    const L l = m_app->l();
    // dark leaves the switch and returns after it, so a value outside the enum also gets the dark
    // label.
    switch (m_app->theme()->state()) {
    case ThemeMode::system:
        return l.prefThemeSystem();
    case ThemeMode::light:
        return l.prefThemeLight();
    case ThemeMode::dark:
        break;
    }
    return l.prefThemeDark();
}

QVariantList PreferenceRowsModel::themeOptions() const
{
    if (!m_app)
        return {};
    const L l = m_app->l();
    const ThemeMode mode = m_app->theme()->state();
    // The system row uses the match-system text, while themeValue shows the shorter system label.
    return {option("mode", QStringLiteral("system"), l.prefMatchSystem(), mode == ThemeMode::system),
            option("mode", QStringLiteral("light"), l.prefThemeLight(), mode == ThemeMode::light),
            option("mode", QStringLiteral("dark"), l.prefThemeDark(), mode == ThemeMode::dark)};
}

QString PreferenceRowsModel::languageValue() const
{
    if (!m_app)
        return QString();
    const LocaleChoice choice = m_app->locale()->state();
    if (choice.followsSystem())
        return m_app->l().prefMatchSystem();
    for (const LanguageName &language : languages) {
        if (choice.code == QLatin1String(language.code))
            return QString::fromUtf8(language.name);
    }
    // Example: a stored code "de" is not in the table and is shown as "de".
    return choice.code;
}

QVariantList PreferenceRowsModel::languageOptions() const
{
    if (!m_app)
        return {};
    const LocaleChoice choice = m_app->locale()->state();
    // The system row carries an empty code, which chooseLanguage passes on to mean follow the
    // system.
    QVariantList rows{option("code", QString(), m_app->l().prefMatchSystem(), choice.followsSystem())};
    for (const LanguageName &language : languages) {
        const QString code = QString::fromLatin1(language.code);
        rows.append(option("code", code, QString::fromUtf8(language.name), choice.code == code));
    }
    return rows;
}

bool PreferenceRowsModel::notify() const
{
    // Without a facade both switches read as on.
    return !m_app || m_app->container().read(notifyPrefsProvider)->state().notify;
}

bool PreferenceRowsModel::sounds() const
{
    return !m_app || m_app->container().read(notifyPrefsProvider)->state().sounds;
}

void PreferenceRowsModel::chooseTheme(const QString &mode)
{
    // The mode string goes to the controller unchecked; repeating the current choice sends it
    // again.
    if (m_app)
        m_app->theme()->set(mode);
}

void PreferenceRowsModel::chooseLanguage(const QString &code)
{
    if (m_app)
        m_app->locale()->set(code);
}

void PreferenceRowsModel::setNotify(bool on) { setSwitch(&NotifyPrefs::setNotify, on); }

void PreferenceRowsModel::setSounds(bool on) { setSwitch(&NotifyPrefs::setSounds, on); }

// Reads the prefs object once and runs the setter detached. The QPointer makes the coroutine do
// nothing if the object is gone when it runs. A thrown failure is only logged under lcPrefs with
// the given text, and the bool the setter yields is ignored.
void PreferenceRowsModel::setSwitch(QCoro::Task<bool> (NotifyPrefs::*set)(bool), bool on)
{
    if (!m_app)
        return;
    QPointer<NotifyPrefs> prefs = m_app->container().read(notifyPrefsProvider);
    detached([prefs, set, on]() -> QCoro::Task<> {
        if (!prefs)
            co_return;
        QCoro::Task<bool> stored = (prefs.data()->*set)(on);
        co_await std::move(stored);
    }, lcPrefs, "switching a notification preference failed:");
}

// Starts the coroutine without awaiting it.
void PreferenceRowsModel::testNotification() { notificationTested(); }

QCoro::Task<> PreferenceRowsModel::notificationTested()
{
    if (!m_app)
        co_return;
    // Both are held by QPointer across the await; the snack bar is skipped if it went away during
    // the test.
    QPointer<SnackHost> snacks = m_app->snacks();
    QPointer<MailWatcher> watcher = m_app->container().read(mailWatcherProvider);
    QString report;
    try {
        report = co_await watcher->selfTest();
    } catch (const std::exception &error) {
        qCWarning(lcPrefs) << "the notification test failed:" << error.what();
        co_return;
    }
    if (snacks)
        snacks->notice(report);
}

} // namespace vexlo
