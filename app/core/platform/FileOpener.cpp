/*
 * Opens a downloaded file in two steps. It first writes a quarantine extended attribute with an
 * external tool, then hands a local-file URL to the URL opener. Each coroutine copies *this before
 * its first suspension, so the service pointers stay usable even if this FileOpener is destroyed
 * while the task waits. Marking happens only when the platform marks files and a process runner
 * exists, and a failed mark is only logged.
 */
#include "core/platform/FileOpener.h"

#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/platform/ProcessRunner.h"
#include "core/platform/UrlOpener.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

namespace vexlo {

Q_LOGGING_CATEGORY(lcFileOpener, "vexlo.files")

namespace {
// Always an absolute path, so a file name that begins with "-" can never be read as an
// option of the marking tool.
QString absolute(const QString &path) { return QFileInfo(path).absoluteFilePath(); }
} // namespace

// Takes the process runner, URL opener, clock and quarantine flag from the host's Platform.
FileOpener::FileOpener(const Platform &platform)
    : FileOpener(platform.processes, platform.urls, platform.clock, platform.quarantinesDownloads)
{
}

FileOpener::FileOpener(ProcessRunner *processes, UrlOpener *urls, const Clock *clock,
                       bool marksFiles)
    : m_processes(processes), m_urls(urls), m_clock(clock), m_marksFiles(marksFiles)
{
}

QString FileOpener::quarantineValue(const QDateTime &at)
{
    // Integer division drops the milliseconds: 1700000000500 ms gives 1700000000 seconds, written
    // by number(…, 16) as "6553f100".
    const qint64 seconds = at.toMSecsSinceEpoch() / 1000;
    return QStringLiteral("0081;") + QString::number(seconds, 16) + QStringLiteral(";Vexlo;");
}

QCoro::Task<bool> FileOpener::openDownloadedFile(QString path) const
{
    // Copied before the first co_await, because after it `this` may no longer exist.
    const FileOpener self = *this;
    if (path.isEmpty() || !self.m_urls)
        co_return false;
    // The same absolute path is marked and then opened, so a relative or dash-prefixed name cannot
    // reach the tool as an option.
    const QString file = absolute(path);
    co_await self.markQuarantined(file);
    co_return self.m_urls->openUrl(QUrl::fromLocalFile(file));
}

QCoro::Task<> FileOpener::markQuarantined(QString path) const
{
    const FileOpener self = *this;
    if (!self.m_marksFiles || !self.m_processes || path.isEmpty())
        co_return;
    // Without a clock the current UTC time is used.
    const QDateTime now = self.m_clock ? self.m_clock->now() : QDateTime::currentDateTimeUtc();
    const QStringList arguments{QStringLiteral("-w"), QString::fromLatin1(quarantineAttribute),
                                quarantineValue(now), absolute(path)};
    // Every exception from the runner is swallowed, so openDownloadedFile still goes on to open
    // the file unmarked.
    try {
        const ProcessResult result =
            co_await self.m_processes->run(QString::fromLatin1(xattrTool), arguments);
        if (!result.succeeded())
            qCDebug(lcFileOpener) << "quarantine mark not written, exit code" << result.exitCode;
    } catch (const std::exception &error) {
        qCDebug(lcFileOpener) << "quarantine mark not written:" << error.what();
    } catch (...) {
        qCDebug(lcFileOpener) << "quarantine mark not written";
    }
}

} // namespace vexlo
