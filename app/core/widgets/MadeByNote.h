#pragma once

#include <QColor>
#include <QString>

namespace vexlo {

class L;

// The texts of the side rail's footer: the maker's sentence, the version line and the label
// of its update button.
class MadeByNote {
public:
    static constexpr const char *maker = "Selvanor Holding MMC";

    // The maker's sentence as styled text for a QML Text in Text.StyledText: the sentence of
    // the language cut at its placeholder, the maker's name in bold and the given colour
    // between the two parts. Every part is escaped.
    static QString span(const L &l, const QColor &nameColor);
    // "Version 1.4.2" for an installed version; a build number after "+" is left out.
    static QString versionLine(const L &l, const QString &version);

    // Stages of an update install, as named by the installer.
    static bool isBusyStage(const QString &stage);
    // The update button's label for the stage; `progress` is the fraction downloaded, or -1
    // while the size is unknown.
    static QString updateLabel(const L &l, const QString &stage, double progress,
                               const QString &version);
};

} // namespace vexlo
