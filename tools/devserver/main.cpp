/*
 * Reads the command-line options into DemoOptions, starts a DevServer with them, prints a ready
 * line with the port actually used, and runs the Qt event loop until the process is stopped. A bad
 * option value exits with 2, failing to listen exits with 1, and otherwise the exit code is the
 * event loop's result.
 */
#include "DevServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

using vexlo::dev::DemoOptions;

bool readOptions(const QCoreApplication &app, DemoOptions &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Local stand-in for the Vexlo mail service and hosting provider, with invented demo data."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                  QStringLiteral("port"), QString::number(DemoOptions::defaultPort));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password of every demo mailbox."),
                                      QStringLiteral("text"), QString::fromLatin1(DemoOptions::defaultPassword));
    const QCommandLineOption code(QStringLiteral("two-factor-code"),
                                  QStringLiteral("Second-step code of the mailbox that asks for one."),
                                  QStringLiteral("code"), QString::fromLatin1(DemoOptions::defaultTwoFactorCode));
    const QCommandLineOption manager(QStringLiteral("manager-password"),
                                     QStringLiteral("Password of the company manager at the hosting provider."),
                                     QStringLiteral("text"), QString::fromLatin1(DemoOptions::defaultManagerPassword));
    // The default is the current value in `options`, so it is whatever DemoOptions starts with.
    const QCommandLineOption messages(QStringLiteral("messages"), QStringLiteral("Messages per mailbox."),
                                      QStringLiteral("count"), QString::number(options.messagesPerMailbox));
    const QCommandLineOption update(QStringLiteral("offer-update"),
                                    QStringLiteral("Build number the update manifest offers (0: none)."),
                                    QStringLiteral("build"), QStringLiteral("0"));
    const QCommandLineOption log(QStringLiteral("log-requests"),
                                 QStringLiteral("Print the method, path and status of every request."));
    parser.addOptions({port, password, code, manager, messages, update, log});
    // process() handles --help by printing the help and ending the process itself.
    parser.process(app);

    bool portOk = false;
    bool messagesOk = false;
    bool updateOk = false;
    // The range check below uses the unsigned value, not the narrowed one, so 70000 is rejected
    // rather than wrapping to port 4464.
    const uint portValue = parser.value(port).toUInt(&portOk);
    options.port = quint16(portValue);
    options.password = parser.value(password);
    options.twoFactorCode = parser.value(code);
    options.managerPassword = parser.value(manager);
    options.messagesPerMailbox = parser.value(messages).toInt(&messagesOk);
    options.updateBuild = parser.value(update).toInt(&updateOk);
    options.logRequests = parser.isSet(log);
    // All values are checked together after reading: a non-number, a port above 65535, a negative
    // message count, or an empty password, manager password or second-step code all fail with the
    // same message.
    if (!portOk || portValue > 65535 || !messagesOk || options.messagesPerMailbox < 0 || !updateOk
        || options.password.isEmpty() || options.managerPassword.isEmpty() || options.twoFactorCode.isEmpty()) {
        QTextStream(stderr) << "vexlo-devserver: invalid option value (see --help)\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexlo-devserver"));
    DemoOptions options;
    if (!readOptions(app, options))
        return 2;

    // Whether the server listens is settled when it is constructed; the printed port is the one it
    // got, which matters when 0 was asked for.
    vexlo::dev::DevServer server(options);
    if (!server.isListening()) {
        QTextStream(stderr) << "vexlo-devserver: cannot listen on 127.0.0.1:" << options.port << '\n';
        return 1;
    }
    // Nothing is kept on disk, so the default end on SIGTERM or SIGINT loses nothing.
    // Scripts wait for this line and read the port from it.
    QTextStream(stdout) << "vexlo-devserver ready on http://127.0.0.1:" << server.port() << Qt::endl;
    return app.exec();
}
