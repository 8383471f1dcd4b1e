#pragma once

#include <QQuickView>

#include <memory>

namespace vexlo {

class LinuxPlatform;
class Preferences;

// What the host takes from the system as it starts: the user's standard preferences, the home
// folder and the identifier of the bundle the program runs from.
struct HostSystem {
    Preferences *defaults = nullptr;
    QString home;
    QString bundleIdentifier; // empty when the program runs from no bundle

    // This system's: the home folder of the environment. A program here runs from no bundle,
    // so the application's fixed identifier stands in for the bundle's.
    static HostSystem current(Preferences &defaults);
};

// The one window: 1280 × 840, at least 720 × 520, centred on the screen. It owns the host's
// services, registered once by awakeFromNib, for as long as it lives.
class MainWindow : public QQuickView {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1280, 840};
    static constexpr QSize minimumContentSize{720, 520};

    MainWindow();
    ~MainWindow() override;

    // The window's set-up, once, before it is shown:
    //  1. copies the preferences of the earlier sandboxed build (SandboxPrefsMigration), with
    //     the bundle's identifier or the application's fixed one when there is none, before
    //     anything else reads a preference;
    //  2. sets the minimum size, the size, and centres the window on its screen;
    //  3. registers the host's services;
    //  4. runs the application's entry, which loads its screens into this window.
    // `system.defaults` must outlive the window. False when the screens did not load.
    bool awakeFromNib(const HostSystem &system);

    // Sets the minimum size and the size, and centres the window on its screen (never larger
    // than the screen's free area).
    void centre();
    // Centres the window and shows it.
    void present();

private:
    std::unique_ptr<LinuxPlatform> m_services;
};

} // namespace vexlo
