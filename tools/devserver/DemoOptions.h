#pragma once

#include <QString>

namespace vexlo::dev {

// The settings of one run of the devserver; every value has a command-line option.
struct DemoOptions {
    static constexpr quint16 defaultPort = 8787;
    static constexpr const char *defaultPassword = "demo-pass";
    static constexpr const char *defaultTwoFactorCode = "123456";
    static constexpr const char *defaultManagerPassword = "manager-pass";

    quint16 port = defaultPort; // 0 picks a free port
    QString password = QString::fromLatin1(defaultPassword);             // every demo mailbox
    QString twoFactorCode = QString::fromLatin1(defaultTwoFactorCode);   // the mailbox with two steps
    QString managerPassword = QString::fromLatin1(defaultManagerPassword); // the company manager
    int messagesPerMailbox = 240;
    int updateBuild = 0; // above 0: the update manifest offers this build
    bool logRequests = false; // one line per request on standard error (never bodies or tokens)
};

} // namespace vexlo::dev
