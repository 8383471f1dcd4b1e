#pragma once

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

namespace vexlo {

class Clock;
class ProcessRunner;
class UrlOpener;
struct Platform;

// Opens files the client has downloaded (mail and task attachments): first marks the file as
// downloaded by this application, where the system honours such a mark, then hands it to the
// application the system associates with its type. Downloading, naming the file and telling
// the user anything are the callers' business.
//
// A running operation keeps its own copy of the service pointers, so the FileOpener itself
// may go away while a task is pending; the services belong to the host and outlive it.
class FileOpener {
public:
    static constexpr const char *xattrTool = "/usr/bin/xattr";
    static constexpr const char *quarantineAttribute = "com.apple.quarantine";

    explicit FileOpener(const Platform &platform);
    FileOpener(ProcessRunner *processes, UrlOpener *urls, const Clock *clock, bool marksFiles);

    // Marks the file and waits for that, then asks the system to open it. True when the
    // system accepted the request. An exception of the URL opener reaches the caller.
    QCoro::Task<bool> openDownloadedFile(QString path) const;

    // Writes the quarantine attribute. Never fails: a missing tool, a missing file or a
    // refused attribute leave the file unmarked.
    QCoro::Task<> markQuarantined(QString path) const;

    // The attribute's value at the given moment: "0081;<seconds, lowercase hex>;Vexlo;".
    static QString quarantineValue(const QDateTime &at);

private:
    ProcessRunner *m_processes = nullptr;
    UrlOpener *m_urls = nullptr;
    const Clock *m_clock = nullptr;
    bool m_marksFiles = false;
};

} // namespace vexlo
