#include "AppDelegate.h"
#include "MainWindow.h"
#include "main.h"
#include "plugins/LinuxPlatform.h"

#include "core/config/Env.h"
#include "support/QuickItems.h"

#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace vexlo;
using test::itemNamed;

// The whole client, as its host starts it (real window on Xvfb, real keychain in a private
// session bus, real network), against the vexlo-devserver executable on a free port. The
// test signs in through the screens with key presses and clicks, as a person would.
class EndToEndSignInTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInWithSecondStepShowsTheMailbox();

private:
    QQuickItem *root() const { return m_window ? m_window->rootObject() : nullptr; }
    QQuickItem *waitForItem(const QString &name);
    void click(QQuickItem *item);
    void type(QQuickItem *field, const QString &text);

    QProcess m_server;
    std::unique_ptr<LinuxPlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

void EndToEndSignInTest::initTestCase()
{
    // The stand-in on a free port; its first line names the port.
    m_server.setProgram(QStringLiteral(VEXLO_DEVSERVER));
    m_server.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--messages"), QStringLiteral("60"),
                            QStringLiteral("--log-requests")});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine() || m_server.state() != QProcess::Running, 20000);
    const QString ready = QString::fromUtf8(m_server.readLine()).trimmed();
    const QRegularExpressionMatch origin =
        QRegularExpression(QStringLiteral("ready on (http://127\\.0\\.0\\.1:\\d+)$")).match(ready);
    QVERIFY2(origin.hasMatch(), qPrintable(ready));
    const QUrl url(origin.captured(1));
    QVERIFY(Env::useServiceOrigins(url, url));

    // The host's own start-up: platform plug-ins, the window, the application entry.
    m_platform = std::make_unique<LinuxPlatform>();
    m_window = std::make_unique<MainWindow>();
    QCOMPARE(vexlo::main(*m_window, m_platform->services()), 0);
    m_window->present();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 10000));
    // Key presses go to the active window.
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), 10000));
}

void EndToEndSignInTest::cleanupTestCase()
{
    m_window.reset();
    m_platform.reset();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
}

QQuickItem *EndToEndSignInTest::waitForItem(const QString &name)
{
    QQuickItem *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            found = itemNamed(root(), name);
            return found && found->isVisible() && found->width() > 0;
        },
        20000);
    return shown ? found : nullptr;
}

void EndToEndSignInTest::click(QQuickItem *item)
{
    QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, test::centreOf(item));
}

// The text input inside a field (the field itself when it is one).
static QQuickItem *inputIn(QQuickItem *field)
{
    if (field->inherits("QQuickTextInput"))
        return field;
    for (QQuickItem *child : field->childItems()) {
        if (QQuickItem *input = inputIn(child))
            return input;
    }
    return nullptr;
}

void EndToEndSignInTest::type(QQuickItem *field, const QString &text)
{
    QQuickItem *input = inputIn(field);
    QVERIFY2(input, qPrintable(field->objectName() + QStringLiteral(" holds no text input")));
    click(input);
    QTRY_VERIFY(input->hasActiveFocus());
    for (const QChar letter : text)
        QTest::keyClick(m_window.get(), letter.toLatin1()); // the texts typed here are plain ASCII
}

void EndToEndSignInTest::signInWithSecondStepShowsTheMailbox()
{
    const QString address = QStringLiteral("tomas@demo.vexlo.test");
    QQuickItem *email = waitForItem(QStringLiteral("emailField"));
    QVERIFY2(email, "the sign-in screen did not show");
    QQuickItem *password = itemNamed(root(), QStringLiteral("passwordField"));
    QVERIFY(password);

    // A wrong password is refused by the server and shown on the screen.
    type(email, address);
    QTRY_COMPARE(email->property("text").toString(), address);
    type(password, QStringLiteral("not-the-password"));
    click(itemNamed(root(), QStringLiteral("submitButton")));
    QQuickItem *banner = waitForItem(QStringLiteral("errorBanner"));
    QVERIFY2(banner, "no error shown for a wrong password");

    // The demo password leads to the second step.
    click(inputIn(password));
    QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    QTRY_COMPARE(password->property("text").toString(), QString());
    type(password, QStringLiteral("demo-pass"));
    QTRY_COMPARE(password->property("text").toString(), QStringLiteral("demo-pass"));
    click(itemNamed(root(), QStringLiteral("submitButton")));
    QQuickItem *code = waitForItem(QStringLiteral("codeField"));
    QVERIFY2(code, "the second step did not show");
    // The sixth digit sends the code.
    type(code, QStringLiteral("123456"));

    // The mail shell shows the signed-in mailbox.
    QQuickItem *shell = waitForItem(QStringLiteral("inboxShell"));
    QVERIFY2(shell, "the mail shell did not show");
    QTRY_COMPARE_WITH_TIMEOUT(shell->property("activeEmail").toString(), address, 20000);

    // The inbox lists the mailbox's messages; one opens in the reader pane with its subject
    // and its body.
    QQuickItem *row = waitForItem(QStringLiteral("mailRowButton"));
    QVERIFY2(row, "the inbox shows no messages");
    click(row);
    QQuickItem *subject = waitForItem(QStringLiteral("subject"));
    QVERIFY2(subject, "the message did not open");
    QTRY_VERIFY_WITH_TIMEOUT(!subject->property("text").toString().isEmpty(), 20000);
    QVERIFY2(waitForItem(QStringLiteral("bodyView")), "the message body did not show");
}

int main(int argc, char *argv[])
{
    // The host's application object (name, organisation: the paths the client stores under).
    AppDelegate app(argc, argv);
    EndToEndSignInTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_sign_in.moc"
