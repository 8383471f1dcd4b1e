#pragma once

#include "support/TestPlatform.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QStringList>

#include <memory>

class QQuickView;

namespace vexlo {
class AppFacade;
class ProviderContainer;
} // namespace vexlo

namespace vexlo::test {

// A shown window with the application's facade installed over test services, in English on
// the light palette, the window holding the palette's Material settings as the application's
// does: QML is loaded into it the way screens are, through the Vexlo module.
class QuickScene {
public:
    explicit QuickScene(QSize size = QSize(480, 640));
    ~QuickScene();

    TestPlatform &platform() { return *m_platform; }
    ProviderContainer &container() { return *m_container; }
    AppFacade &facade() { return *m_facade; }
    QQuickView &view() { return *m_view; }
    // Whether the window came up; check it before loading.
    bool isExposed() const { return m_exposed; }

    // Creates the QML snippet (QtQuick, Material and Vexlo imported) in the window; null with
    // a warning when it does not build.
    QQuickItem *load(const QByteArray &body);
    void click(QQuickItem *item);
    // Presses the left button at `from`, moves the pointer to `to` in steps of a few pixels, as
    // a hand does, and lets go there (window coordinates).
    void drag(QPoint from, QPoint to);
    // Turns the mouse wheel over the middle of `item` by `angle` (eighths of a degree, 120 a
    // notch, positive away from the user) as the window system delivers a turn of the wheel:
    // one spontaneous event to the window, with no pixel distance and no phase.
    void turnWheel(QQuickItem *item, int angle);
    // Saves what the window shows as `name` in the folder that VEXLO_PICTURES names (pictures
    // for people to look at); true when it is saved or no folder is named.
    bool savePicture(const QString &name);

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<AppFacade> m_facade;
    std::unique_ptr<QQuickView> m_view;
    // What load() made, taken down before the window as a view takes down its own root.
    QList<QPointer<QQuickItem>> m_loaded;
    bool m_exposed = false;
};

// Loads the QML snippet into a fresh scene and lets it settle for `settleMs`: what went wrong
// (the warnings it printed, or why it did not come up), empty when it came up cleanly. Needs
// WarningLog::install().
QByteArray problemsLoading(const QByteArray &body, int settleMs = 0);

// Warnings and critical messages since the last clear(), still passed on to be printed.
class WarningLog {
public:
    static void install();
    static const QStringList &messages();
    static void clear();
    static QByteArray text(); // the messages, one a line
};

} // namespace vexlo::test
