/*
 * Checks how the shared QML components draw and how they react to clicks, wheel turns, palette
 * switches and property changes. init() builds a fresh QuickScene before every test and clears the
 * warning log, and cleanup() destroys it, so each test gets its own window, provider container,
 * facade and platform settings. load() hands a QML body to that scene and returns its root item.
 * The WarningLog, installed once, gathers the warnings that several tests require to be empty.
 * Tests find inner items by object name and watch their signals through string-based spies, since
 * the components are QML types without C++ classes.
 */
#include "AppFacade.h"
#include "core/platform/FilePicker.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppTheme.h"
#include "core/theme/AppTypography.h"
#include "core/theme/ThemeController.h"
#include "l10n/L.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/TestPlatform.h"

#include <QFontInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <cstdlib>

#include <memory>
#include <optional>

using namespace vexlo;
using test::centreOf;
using test::itemNamed;
using test::itemsNamed;


// Loads the shared components the way screens use them: in a window, through the Vexlo module,
// with the application's facade installed.
class WidgetsQmlTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsWithoutWarningsInBothPalettes_data();
    void loadsWithoutWarningsInBothPalettes();
    void primaryButtonBusyShowsSpinnerAndIgnoresClicks();
    void primaryButtonDisabledLooksDisabled();
    void filePanelOpensInTheWindow();
    void segmentSwitchWithUnknownValueSelectsNothing();
    void tapOnSelectedSegmentStillReports();
    void tapOnSelectedFilterStillReports();
    void settingsRowTrailingReplacesTheChevron();
    void settingsRowWithoutTapIgnoresTaps();
    void unreadBadgeTakesNoSpaceBelowOne();
    void mailListSkeletonKeepsStillWhenAsked();
    void madeByNoteShowsOnlyWhatIsKnown();
    void updateButtonIgnoresTapsWhileBusy();
    void searchFieldClearButton();
    void errorStateFromNetworkError();
    void monoStyleUsesTheShippedFont();
    void pressWavesStayInside_data();
    void pressWavesStayInside();
    void overlayPopupsTakeThePalette_data();
    void overlayPopupsTakeThePalette();
    void timeWheelsTakeClicksAndTheMouseWheel();

private:
    QQuickItem *load(const QByteArray &body);

    // The scene for the current test; it is null between cleanup() and the next init().
    std::unique_ptr<test::QuickScene> m_scene;
};

// Installed once for the whole run; each test only clears what it holds.
void WidgetsQmlTest::initTestCase() { test::WarningLog::install(); }

// A new scene per test keeps items, theme modes and platform settings changed by one test out of
// the next.
void WidgetsQmlTest::init()
{
    m_scene = std::make_unique<test::QuickScene>();
    // If the window is not exposed, init() fails and the test function does not run, since clicks
    // and window grabs need a shown window.
    QVERIFY(m_scene->isExposed());
    test::WarningLog::clear();
}

// Destroying the scene also destroys every item loaded during the test.
void WidgetsQmlTest::cleanup() { m_scene.reset(); }

// Returns the root item, or null when the body fails to load; callers pass the warning log to
// QVERIFY2 to show why.
QQuickItem *WidgetsQmlTest::load(const QByteArray &body) { return m_scene->load(body); }

void WidgetsQmlTest::loadsWithoutWarningsInBothPalettes_data()
{
    QTest::addColumn<QByteArray>("body");
    // Adds a row whose name is the case and whose only column is the QML body.
    const auto row = [](const char *name, const char *body) { QTest::newRow(name) << QByteArray(body); };
    row("AppText", "AppText { text: 'x'; textStyle: AppTypography.mono(14) }");
    row("PrimaryButton", "PrimaryButton { width: 300; label: 'Sign in'; icon: 'check' }");
    row("PrimaryButton busy", "PrimaryButton { width: 300; label: 'Sign in'; busy: true }");
    row("SecondaryButton", "SecondaryButton { width: 300; label: 'Remove'; icon: 'delete'; destructive: true }");
    row("CtaPill", "CtaPill { label: 'Compose' }");
    row("ComposeFab", "ComposeFab { tooltip: 'New message'; icon: 'edit' }");
    row("ErrorBanner danger", "ErrorBanner { width: 300; message: 'Wrong password'; tone: 'danger' }");
    row("ErrorBanner warning", "ErrorBanner { width: 300; message: 'Careful'; tone: 'warning' }");
    row("ErrorBanner info", "ErrorBanner { width: 300; message: 'Note'; tone: 'info' }");
    // The action is given as a Component, so the state creates the button itself.
    row("EmptyState", "EmptyState { width: 400; height: 400; icon: 'inbox'; title: 'Empty'; message: 'No mail'; "
                      "action: Component { SecondaryButton { width: 140; label: 'Refresh' } } }");
    row("EmptyState bare", "EmptyState { width: 400; height: 400; title: 'Empty' }");
    // error is a JavaScript object with kind and message, the shape ErrorState reads.
    row("ErrorState", "ErrorState { width: 400; height: 400; error: ({ kind: 'server', message: 'Boom' }) }");
    row("ErrorState without error", "ErrorState { width: 400; height: 400 }");
    row("SectionHeader", "SectionHeader { width: 300; title: 'Notifications'; topGap: 16 }");
    row("SettingsGroup", "SettingsGroup { width: 300; SettingsRow { title: 'A' } SettingsRow { title: 'B' } }");
    row("SettingsRow", "SettingsRow { width: 300; icon: 'info'; title: 'Language'; subtitle: 'Shown in menus'; "
                       "value: 'English'; tappable: true; selected: true }");
    row("SettingsRow destructive", "SettingsRow { width: 300; icon: 'delete'; title: 'Sign out'; destructive: true }");
    row("SheetOption", "SheetOption { icon: 'delete'; label: 'Delete message'; destructive: true }");
    row("AppDivider", "AppDivider { width: 300; indent: 16 }");
    row("SegmentSwitch", "SegmentSwitch { width: 300; options: ['light', 'dark', 'system']; value: 'dark' }");
    row("SegmentSwitch sublabels", "SegmentSwitch { width: 300; options: [1, 2]; value: 2; "
                                   "labelOf: (v) => 'L' + v; sublabelOf: (v) => 'S' + v }");
    row("FilterControl", "FilterControl { width: 300; options: ['All', 'Unread']; value: 'All' }");
    row("SearchField", "SearchField { width: 300; hint: 'Search'; text: 'abc' }");
    row("UnreadBadge accent", "UnreadBadge { count: 5 }");
    row("UnreadBadge neutral", "UnreadBadge { count: 1200; tone: 'neutral' }");
    row("UnreadBadge text", "UnreadBadge { count: 7; tone: 'text'; emphasised: true }");
    row("Avatar", "Avatar { name: 'Anna Karimova'; seed: 'anna@vexlo.app'; size: 38 }");
    row("RowsSkeleton", "RowsSkeleton { width: 300; count: 4 }");
    row("MailListSkeleton", "MailListSkeleton { width: 300; height: 300; count: 5 }");
    row("RailRow", "RailRow { width: 240; icon: 'inbox'; label: 'Inbox'; selected: true }");
    row("RailRow with item", "RailRow { width: 240; label: 'Me'; "
                             "iconItem: Component { Avatar { size: 20; name: 'Me' } } }");
    row("NavBarItem", "NavBarItem { icon: 'inbox'; selectedIcon: 'inbox'; label: 'Mail'; selected: true }");
    row("LogoMark", "LogoMark { size: 40 }");
    row("MadeByNote", "MadeByNote { width: 260; appVersion: '1.4.2'; update: ({ version: '1.5.0' }) }");
    row("MadeByNote downloading", "MadeByNote { width: 260; update: ({ version: '1.5.0' }); "
                                  "installStage: 'downloading'; installProgress: 0.4 }");
    row("KeyboardGuard", "KeyboardGuard { width: 200; height: 100; Rectangle { anchors.fill: parent } }");
    // A guard with no size and no child must still load without warnings.
    row("KeyboardGuard empty", "KeyboardGuard {}");
}

void WidgetsQmlTest::loadsWithoutWarningsInBothPalettes()
{
    QFETCH(QByteArray, body);
    QQuickItem *item = load(body);
    QVERIFY2(item, test::WarningLog::text().constData());
    QVERIFY(QTest::qWaitForWindowExposed(&m_scene->view()));
    // Lets pending events run so items finish their first layout before their sizes are read.
    QCoreApplication::processEvents();
    QVERIFY2(item->implicitWidth() >= 0 && item->implicitHeight() >= 0, "sized");
    // Dark first (the stored choice has not been read); then the light palette repaints it.
    m_scene->container().read(themeModeProvider)->set(ThemeMode::system);
    QCoreApplication::processEvents();
    // The facade's colours must now report a light palette, showing that the system mode reached
    // them.
    QVERIFY(!m_scene->facade().c().isDark);
    QVERIFY(m_scene->view().grabWindow().width() > 0); // painted items draw once
    // Any warning raised while loading or repainting in either palette fails the row, with the
    // collected text as the message.
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void WidgetsQmlTest::primaryButtonBusyShowsSpinnerAndIgnoresClicks()
{
    QQuickItem *button = load("PrimaryButton { width: 300; label: 'Send'; busy: true }");
    QVERIFY(button);
    // A string-based spy, since clicked is declared in QML.
    QSignalSpy clicks(button, SIGNAL(clicked()));
    // Clicks the button's centre in window coordinates, as a user would.
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(button));
    QCOMPARE(clicks.count(), 0);
    // The spinner is found by object name under the button and must be visible while busy.
    QVERIFY(itemNamed(button, QStringLiteral("spinner"))->isVisible());

    button->setProperty("busy", false);
    // Turning busy off hides the spinner and lets the next click through.
    QVERIFY(!itemNamed(button, QStringLiteral("spinner"))->isVisible());
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(button));
    QCOMPARE(clicks.count(), 1);
}

void WidgetsQmlTest::primaryButtonDisabledLooksDisabled()
{
    QQuickItem *button = load("PrimaryButton { width: 300; label: 'Send' }");
    QVERIFY(button);
    // The middle-left of the button, away from the label.
    const auto sample = [&] {
        // Grabs the whole window each time, so every sample reflects the current state after any
        // repaint.
        const QImage shot = m_scene->view().grabWindow();
        const QPoint left = button->mapToScene(QPointF(6, button->height() / 2)).toPoint();
        // Scene coordinates are logical pixels; multiplying by the image's device pixel ratio
        // picks the matching pixel on a high-density screen.
        return shot.pixelColor(left * shot.devicePixelRatio());
    };
    const QColor usable = sample();
    // The enabled fill at that spot must have green over 200 and blue under 200.
    QVERIFY2(usable.green() > 200 && usable.blue() < 200, qPrintable(usable.name()));

    // Regression: "Confirm and turn on" looked the same whether it could be used or not.
    button->setProperty("enabled", false);
    // The spy is created after disabling, so it counts only the click below.
    QSignalSpy clicks(button, SIGNAL(clicked()));
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(button));
    QCOMPARE(clicks.count(), 0);
    const QColor faded = sample();
    // The three channel differences are summed: for example 40 + 30 + 25 = 95 passes, since more
    // than 90 is needed.
    const int difference = std::abs(usable.red() - faded.red()) + std::abs(usable.green() - faded.green())
        + std::abs(usable.blue() - faded.blue());
    QVERIFY2(difference > 90, qPrintable(usable.name() + " / " + faded.name()));
    // Still the button's colour, faded: not the background.
    QVERIFY2(faded != QColor(Qt::white) && faded.blue() < 250, qPrintable(faded.name()));

    // Busy is not disabled: the button keeps its full colour under the spinner.
    button->setProperty("enabled", true);
    // Busy is set on an enabled button, and the same pixel must keep the exact enabled colour.
    button->setProperty("busy", true);
    QCOMPARE(sample(), usable);
}

// Here, as on a desktop without a file dialog of its own, the panel is Qt's built-in one, which
// opens in the window that holds it. Regression: the photo sheet's "Gallery" opened nothing.
void WidgetsQmlTest::filePanelOpensInTheWindow()
{
    QQuickItem *host = load("FilePickerHost {}");
    QVERIFY(host);
    FilePicker *picker = m_scene->facade().filePicker();
    // The outer optional says whether the request has finished; the inner one holds the chosen
    // file and is empty after a cancel.
    std::optional<std::optional<QUrl>> answer;
    // Captures answer and picker by reference; both live until the test returns, after the last
    // answer is awaited.
    auto ask = [&]() -> QCoro::Task<> {
        FileChoice choice{QStringLiteral("Photo"), {QStringLiteral("Pictures (*.png)")}};
        QCoro::Task<std::optional<QUrl>> asking = picker->chooseFile(std::move(choice));
        answer = co_await std::move(asking);
    };
    // Starts the request; answer is set only after the panel has answered.
    ask();
    QObject *panel = nullptr;
    // QTRY polls until a panel named filePanel appears under the host, since it may appear only
    // after events are processed.
    QTRY_VERIFY((panel = host->findChild<QObject *>(QStringLiteral("filePanel"))));
    QTRY_VERIFY(panel->property("visible").toBool());
    QCOMPARE(panel->property("title").toString(), QStringLiteral("Photo"));
    // Rejecting the panel must finish the request with no file.
    QMetaObject::invokeMethod(panel, "reject");
    QTRY_VERIFY(answer.has_value());
    QVERIFY(!answer->has_value());
    // The next request gets a panel of its own.
    answer.reset();
    // A second request must open a visible panel again after the first was rejected.
    ask();
    QTRY_VERIFY((panel = host->findChild<QObject *>(QStringLiteral("filePanel"))) && panel->property("visible").toBool());
    QMetaObject::invokeMethod(panel, "reject");
    QTRY_VERIFY(answer.has_value());
}

void WidgetsQmlTest::segmentSwitchWithUnknownValueSelectsNothing()
{
    QQuickItem *control = load("SegmentSwitch { width: 300; options: ['light', 'dark']; value: 'sepia' }");
    QVERIFY(control);
    const QList<QQuickItem *> segments = itemsNamed(control, QStringLiteral("segment"));
    // One segment is made per option.
    QCOMPARE(segments.size(), 2);
    for (QQuickItem *segment : segments)
        QVERIFY(!segment->property("selected").toBool());
    QCOMPARE(control->height(), 46.0); // 40 per segment row plus the track's inner space
}

void WidgetsQmlTest::tapOnSelectedSegmentStillReports()
{
    QQuickItem *control = load("SegmentSwitch { width: 300; options: ['light', 'dark']; value: 'dark' }");
    QVERIFY(control);
    // changed carries the tapped value as a QVariant.
    QSignalSpy changes(control, SIGNAL(changed(QVariant)));
    const QList<QQuickItem *> segments = itemsNamed(control, QStringLiteral("segment"));
    QVERIFY(segments.at(1)->property("selected").toBool());
    // Tapping the segment that is already selected still emits changed with its value.
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(segments.at(1)));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toString(), QStringLiteral("dark"));
    // The other segment reports its own value.
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(segments.at(0)));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.last().first().toString(), QStringLiteral("light"));
    // The switch keeps no selection of its own.
    QVERIFY(segments.at(1)->property("selected").toBool());
}

void WidgetsQmlTest::tapOnSelectedFilterStillReports()
{
    QQuickItem *control = load("FilterControl { width: 300; options: ['All', 'Unread']; value: 'All' }");
    QVERIFY(control);
    QSignalSpy changes(control, SIGNAL(changed(QVariant)));
    // Polls until both options exist, since they may only appear after the first layout.
    QTRY_COMPARE(itemsNamed(control, QStringLiteral("filterOption")).size(), 2);
    QQuickItem *all = itemsNamed(control, QStringLiteral("filterOption")).first();
    // The selection bar marks All as chosen before the tap.
    QVERIFY(itemNamed(all, QStringLiteral("selectionBar"))->isVisible());
    // Tapping the chosen option still reports it.
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(all));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toString(), QStringLiteral("All"));
}

void WidgetsQmlTest::settingsRowTrailingReplacesTheChevron()
{
    // trailing is a Component that the row creates in place of its chevron.
    QQuickItem *withTrailing = load("SettingsRow { width: 300; title: 'Sounds'; tappable: true; "
                                    "trailing: Component { Switch {} } }");
    QVERIFY(withTrailing);
    // With a trailing item the chevron hides even though the row is tappable.
    QVERIFY(itemNamed(withTrailing, QStringLiteral("trailing"))->isVisible());
    QVERIFY(!itemNamed(withTrailing, QStringLiteral("chevron"))->isVisible());

    QQuickItem *plain = load("SettingsRow { y: 100; width: 300; title: 'Language'; tappable: true }");
    QVERIFY(plain);
    // A tappable row without a trailing item shows its chevron.
    QVERIFY(itemNamed(plain, QStringLiteral("chevron"))->isVisible());
    QVERIFY(plain->height() >= 52); // at least 50 inside 1 of space above and below
}

void WidgetsQmlTest::settingsRowWithoutTapIgnoresTaps()
{
    QQuickItem *row = load("SettingsRow { width: 300; title: 'Version'; value: '1.4.2' }");
    QVERIFY(row);
    // tapped is declared in QML, hence the string-based spy.
    QSignalSpy taps(row, SIGNAL(tapped()));
    // A row that is not tappable shows no chevron and ignores the click below.
    QVERIFY(!itemNamed(row, QStringLiteral("chevron"))->isVisible());
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(row));
    QCOMPARE(taps.count(), 0);
    // Turning tappable on at run time makes the same row react to the next click.
    row->setProperty("tappable", true);
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(row));
    QCOMPARE(taps.count(), 1);
}

void WidgetsQmlTest::unreadBadgeTakesNoSpaceBelowOne()
{
    QQuickItem *badge = load("UnreadBadge { count: 0 }");
    QVERIFY(badge);
    // A zero count collapses the badge to no size and hides it, so it takes no room in a layout.
    QCOMPARE(badge->width(), 0.0);
    QCOMPARE(badge->height(), 0.0);
    QVERIFY(!badge->isVisible());
    // A negative count also collapses it.
    badge->setProperty("count", -3);
    QCOMPARE(badge->width(), 0.0);
    badge->setProperty("count", 3);
    QVERIFY(badge->isVisible());
    QVERIFY(badge->width() >= 26); // the pill's least width
    // The badge's text property gives the count as shown.
    QCOMPARE(badge->property("text").toString(), QStringLiteral("3"));
}

void WidgetsQmlTest::mailListSkeletonKeepsStillWhenAsked()
{
    QQuickItem *moving = load("MailListSkeleton { width: 300; height: 300; count: 5 }");
    QVERIFY(moving);
    // phase rises above 0 once the shimmer is running.
    QTRY_VERIFY(moving->property("phase").toReal() > 0);

    // The platform appearance changes before the second load, and that skeleton must come up
    // still.
    m_scene->platform().appearance.set(SystemAppearance::Scheme::light, true);
    QQuickItem *still = load("MailListSkeleton { width: 300; height: 300; count: 5 }");
    QVERIFY(still);
    QVERIFY(still->property("still").toBool());
    QTest::qWait(100); // a moving skeleton has left its start within this time (checked above)
    // After 100 ms a still skeleton's phase is still exactly 0.
    QCOMPARE(still->property("phase").toReal(), 0.0);
    // A still skeleton draws its bars in the base colour, with no shimmer.
    QCOMPARE(still->property("barColor").value<QColor>(), still->property("baseColor").value<QColor>());
    // One bar per counted row, 5 here.
    QCOMPARE(itemsNamed(still, QStringLiteral("bar")).size(), 5);
}

void WidgetsQmlTest::madeByNoteShowsOnlyWhatIsKnown()
{
    QQuickItem *note = load("MadeByNote { width: 260 }");
    QVERIFY(note);
    // With no version and no update, both lines hide and only the maker sentence shows.
    QVERIFY(!itemNamed(note, QStringLiteral("versionLine"))->isVisible());
    QVERIFY(!itemNamed(note, QStringLiteral("updateButton"))->isVisible());
    QVERIFY(itemNamed(note, QStringLiteral("makerSentence"))
                ->property("text").toString().contains(QStringLiteral("Selvanor Holding MMC")));

    // A version set later shows the line, with the build number after the plus sign dropped.
    note->setProperty("appVersion", QStringLiteral("1.4.2+37"));
    QQuickItem *version = itemNamed(note, QStringLiteral("versionLine"));
    QVERIFY(version->isVisible());
    QCOMPARE(version->property("text").toString(), QStringLiteral("Version 1.4.2"));
}

void WidgetsQmlTest::updateButtonIgnoresTapsWhileBusy()
{
    QQuickItem *note = load("MadeByNote { width: 260; update: ({ version: '1.5.0' }) }");
    QVERIFY(note);
    QQuickItem *button = itemNamed(note, QStringLiteral("updateButton"));
    QVERIFY(button->isVisible());
    // runUpdate is emitted on the note itself and carries the update object.
    QSignalSpy runs(note, SIGNAL(runUpdate(QVariant)));
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(button));
    // Idle: the tap starts the update once.
    QCOMPARE(runs.count(), 1);

    // Downloading is a busy stage, so the progress shows and the same tap is ignored.
    note->setProperty("installStage", QStringLiteral("downloading"));
    note->setProperty("installProgress", 0.25);
    QVERIFY(itemNamed(note, QStringLiteral("updateProgress"))->isVisible());
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(button));
    QCOMPARE(runs.count(), 1);

    // Failed is not busy: the progress hides and the button takes taps again.
    note->setProperty("installStage", QStringLiteral("failed"));
    QVERIFY(!itemNamed(note, QStringLiteral("updateProgress"))->isVisible());
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(button));
    QCOMPARE(runs.count(), 2);
}

void WidgetsQmlTest::searchFieldClearButton()
{
    QQuickItem *field = load("SearchField { width: 300; hint: 'Search' }");
    QVERIFY(field);
    QQuickItem *clear = itemNamed(field, QStringLiteral("clearButton"));
    // The clear button hides while the field is empty.
    QVERIFY(!clear->isVisible());
    // The field has no focus, so the button shows from the text alone.
    QVERIFY(!field->hasActiveFocus());
    field->setProperty("text", QStringLiteral("invoice"));
    // Setting text from outside shows the button at once.
    QVERIFY(clear->isVisible());
    QSignalSpy clears(field, SIGNAL(cleared()));
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(clear));
    // One tap gives one cleared signal.
    QCOMPARE(clears.count(), 1);
    // The caller empties the text; the field leaves it alone.
    QCOMPARE(field->property("text").toString(), QStringLiteral("invoice"));
}

void WidgetsQmlTest::errorStateFromNetworkError()
{
    QQuickItem *state = load("ErrorState { width: 400; height: 400; "
                             "error: ({ kind: 'network', message: 'No internet connection.' }) }");
    QVERIFY(state);
    // The kind network selects both the title and the icon.
    QCOMPARE(state->property("title").toString(), QStringLiteral("No connection"));
    QCOMPARE(state->property("icon").toString(), QStringLiteral("cloud_off"));
    // The message is passed through unchanged.
    QCOMPARE(state->property("message").toString(), QStringLiteral("No internet connection."));
    QSignalSpy retries(state, SIGNAL(retry()));
    QQuickItem *retry = nullptr;
    // The retry button may appear only after layout, so it is polled by name.
    QTRY_VERIFY((retry = itemNamed(state, QStringLiteral("retryButton"))));
    QVERIFY(retry->width() >= 140);
    // The retry button is 42 px high and at least 140 px wide.
    QCOMPARE(retry->height(), 42.0);
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, centreOf(retry));
    QCOMPARE(retries.count(), 1);

    // Replacing the error derives the title and icon again from the new kind.
    state->setProperty("error", QVariantMap{{QStringLiteral("kind"), QStringLiteral("server")},
                                            {QStringLiteral("message"), QStringLiteral("x")}});
    QCOMPARE(state->property("title").toString(), QStringLiteral("Failed"));
    QCOMPARE(state->property("icon").toString(), QStringLiteral("error"));
}

void WidgetsQmlTest::monoStyleUsesTheShippedFont()
{
    // The bundled fonts are registered first; QFontInfo then reports the family the font database
    // actually matched, which must be the shipped one and fixed-pitch.
    QVERIFY(AppTypography::registerFonts());
    const QFontInfo info(AppTypography::mono(14).font());
    QCOMPARE(info.family(), QStringLiteral("DM Mono Medium"));
    QVERIFY(info.fixedPitch());
}

// A press wave grows to the far corner of its control: it is clipped to the control (or to its
// rounded shape), never drawn over the rows beside it.
void WidgetsQmlTest::pressWavesStayInside_data()
{
    QTest::addColumn<QByteArray>("body");
    const auto row = [](const char *name, const char *body) { QTest::newRow(name) << QByteArray(body); };
    row("RailRow", "RailRow { width: 240; icon: 'inbox'; label: 'Inbox' }");
    row("SettingsRow", "SettingsRow { width: 300; icon: 'info'; title: 'Language'; tappable: true }");
    row("SheetOption", "SheetOption { icon: 'delete'; label: 'Delete message' }");
    row("PrimaryButton", "PrimaryButton { width: 300; label: 'Sign in' }");
    row("SecondaryButton", "SecondaryButton { width: 300; label: 'Remove' }");
    row("CtaPill", "CtaPill { label: 'Compose' }");
    row("ComposeFab", "ComposeFab { tooltip: 'New message'; icon: 'edit' }");
    row("NavBarItem", "NavBarItem { icon: 'inbox'; selectedIcon: 'inbox'; label: 'Mail' }");
    row("MadeByNote", "MadeByNote { width: 260; appVersion: '1.4.2'; update: ({ version: '1.5.0' }) }");
}

void WidgetsQmlTest::pressWavesStayInside()
{
    QFETCH(QByteArray, body);
    QQuickItem *root = load(body);
    QVERIFY2(root, test::WarningLog::text().constData());
    int waves = 0;
    // Walks the loaded tree recursively, counting as a press wave any item whose class name
    // contains Ripple; std::function lets the lambda call itself.
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (QByteArray(item->metaObject()->className()).contains("Ripple")) {
            ++waves;
            bool clipped = false;
            // Climbs from the wave up to the loaded root and stops there, passing if the wave or
            // any ancestor inside the control clips; clipping above the control does not count.
            for (QQuickItem *at = item; at && !clipped; at = at == root ? nullptr : at->parentItem())
                clipped = at->clip();
            QVERIFY2(clipped, item->metaObject()->className());
        }
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    visit(root);
    // At least one wave must be found, so a control whose wave is missing cannot pass by default.
    QVERIFY(waves > 0);
}

// Popups shown over the window's overlay sit outside the root's items, which set the palette's
// Material theme and accent: each sets them itself, so no control of theirs (a highlighted
// button, a selected day) falls back to the style's own pink on a light theme.
void WidgetsQmlTest::overlayPopupsTakeThePalette_data()
{
    QTest::addColumn<QByteArray>("popup");
    QTest::newRow("AdaptivePanel") << QByteArray("AdaptivePanel {}");
    QTest::newRow("DatePickerDialog") << QByteArray("DatePickerDialog {}");
    QTest::newRow("TimePickerDialog") << QByteArray("TimePickerDialog {}");
    QTest::newRow("PaymentDialog") << QByteArray("PaymentDialog {}");
    QTest::newRow("MailFilterSheet") << QByteArray("MailFilterSheet {}");
}

void WidgetsQmlTest::overlayPopupsTakeThePalette()
{
    QFETCH(QByteArray, popup);
    // Wraps the popup in an Item that exposes it through an alias; replace edits the body in
    // place, inserting "id: p; " after each opening brace, and every row here has exactly one.
    QQuickItem *root = load("Item { property alias popup: p; " + popup.replace("{", "{ id: p; ") + " }");
    QVERIFY2(root, test::WarningLog::text().constData());
    auto *shown = root->property("popup").value<QObject *>();
    QVERIFY(shown);
    // Sets each mode in turn through the provider; the popup must follow each change, not just the
    // first.
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        m_scene->container().read(themeModeProvider)->set(mode);
        const AppTheme theme = m_scene->facade().appTheme();
        // Reads the popup's attached Material accent through the root's QML context, polling
        // because the new theme reaches the popup through bindings.
        QTRY_COMPARE(QQmlProperty(shown, QStringLiteral("Material.accent"), qmlContext(root)).read().value<QColor>(),
                     theme.accent);
        // The Material theme must match the facade's as an enum value.
        QCOMPARE(QQmlProperty(shown, QStringLiteral("Material.theme"), qmlContext(root)).read().toInt(),
                 theme.materialTheme());
    }
}

// Besides dragging, a wheel of the time picker turns to a clicked value and a notch of the
// mouse wheel at a time, past the end round to the start.
void WidgetsQmlTest::timeWheelsTakeClicksAndTheMouseWheel()
{
    // Opened once in the window, as a tap opens it.
    QQuickItem *root = load("Item { anchors.fill: parent; TimePickerDialog {} }");
    QVERIFY(root);
    auto *picker = root->findChild<QObject *>(QStringLiteral("timePicker"));
    QVERIFY(picker);
    // Opens the picker at 09:58, passing hour and minute as QVariant arguments.
    QVERIFY(QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 9), Q_ARG(QVariant, 58)));
    QTRY_VERIFY(picker->property("opened").toBool()); // the opening transition has ended
    // The wheels are found from the window's content item, where the opened popup's items sit, not
    // under the loaded root.
    QQuickItem *hours = itemNamed(m_scene->view().contentItem(), "hourWheel");
    QVERIFY(hours && hours->isVisible());
    QQuickItem *minutes = itemNamed(m_scene->view().contentItem(), "minuteWheel");
    // Waits for polish so the wheels have laid out their rows before any point is mapped.
    QQuickTest::qWaitForPolish(&m_scene->view());

    // Five values show, 09 in the middle as soon as it is open: the one two rows below is 11.
    const qreal row = hours->height() / 5;
    // The centre plus two row heights: a 200 px wheel, for example, has 40 px rows, so the click
    // lands 80 px below the middle, on 11.
    const QPointF below = hours->mapToScene(QPointF(hours->width() / 2, hours->height() / 2 + 2 * row));
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, below.toPoint());
    QTRY_COMPARE(hours->property("currentIndex").toInt(), 11);

    // A notch towards the user turns to the next value, past the end round to the start.
    m_scene->turnWheel(minutes, -120);
    // One notch from 58 gives 59, and the next wraps round to 0.
    QTRY_COMPARE(minutes->property("currentIndex").toInt(), 59);
    m_scene->turnWheel(minutes, -120);
    QTRY_COMPARE(minutes->property("currentIndex").toInt(), 0);
    // Two notches away in one turn; then a touchpad's small steps, a value per whole notch.
    m_scene->turnWheel(minutes, 240);
    // From 0, two notches the other way wrap back to 59 and then 58.
    QTRY_COMPARE(minutes->property("currentIndex").toInt(), 58);
    // Three steps of 30 add up to 90, short of a whole notch of 120, so the value must stay at 58.
    for (int i = 0; i < 3; ++i)
        m_scene->turnWheel(minutes, 30);
    QTest::qWait(20);
    QCOMPARE(minutes->property("currentIndex").toInt(), 58);
    // The fourth step brings the total to 120, and the wheel turns one value, to 57.
    m_scene->turnWheel(minutes, 30);
    QTRY_COMPARE(minutes->property("currentIndex").toInt(), 57);
    // Turning the minute wheel must leave the hour wheel where the click put it, at 11.
    QCOMPARE(hours->property("currentIndex").toInt(), 11);
}

QTEST_MAIN(WidgetsQmlTest)
#include "tst_widgets_qml.moc"
