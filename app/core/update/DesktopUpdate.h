#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// A newer build of the application that the update manifest offers.
class DesktopUpdate {
    Q_GADGET
    QML_VALUE_TYPE(desktopUpdate)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(qint64 build MEMBER build CONSTANT)
    Q_PROPERTY(QString macUrl MEMBER macUrl CONSTANT)
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
public:
    // Name of the download when the address leaves nothing usable.
    static constexpr const char *fallbackFileName = "Vexlo-update.dmg";

    QString version; // the version to show; empty when the manifest has none
    qint64 build = 0;
    QString macUrl; // absolute https address of the disk image

    // The last path segment of the address, reduced to characters that are safe in a file
    // name (letters, digits, ".", "-", "_", "+"); never a path, never "." or "..", and the
    // fallback name when nothing is left. The query and fragment are not part of it.
    QString fileName() const;

    bool operator==(const DesktopUpdate &other) const = default;

    // The offer of a manifest body for the installed build, or none when it offers nothing.
    // Throws parse::ModelTypeError when the body is not a manifest at all (not an object, a
    // "build" that is not a number, a "mac_url" that is not a text).
    static std::optional<DesktopUpdate> fromManifest(const QJsonValue &body, qint64 installedBuild);

    // The platform's build number as a decimal integer; 0 when it is not one.
    static qint64 installedBuild(const QString &buildNumber);

    // Whether an address may be offered for download: absolute, https, with a host.
    static bool isDownloadAddress(const QString &address);
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::DesktopUpdate)
