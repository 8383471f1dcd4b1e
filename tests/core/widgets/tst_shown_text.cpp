#include "core/api/models/TaskAssignee.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;

namespace {

// A server's text that would draw bold type and fetch a picture if it were read as markup.
const QString markup = QStringLiteral("<b>x</b><img src=\"https://tracker.example/p.png\">");

// The object named `name` at or under `root`, popups included.
QObject *namedObject(QObject *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject *>(name);
}

// Whether the item and every item above it are visible.
bool shown(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() <= 0)
            return false;
    }
    return true;
}

// The text items under `root` in the visual tree (popups included) that show `text`, in any
// case.
QList<QQuickItem *> showing(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    if (!root->property("textFormat").isNull() && shown(root)
        && root->property("text").toString().contains(text, Qt::CaseInsensitive))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(showing(child, text));
    return found;
}

// Gives `target` the text: shows it when `member` is "show" (a snack note), else writes the
// property of that name.
bool feed(QObject *target, const QByteArray &member, const QString &text)
{
    if (member == "host.notice") { // a view of the window's snack bars: the text goes to its host
        auto *host = target->property("host").value<QObject *>();
        return host && QMetaObject::invokeMethod(host, "notice", Q_ARG(QString, text));
    }
    if (member == "assignees") { // a task's people: the names show in the stack's tooltip
        target->setProperty("assignees", QVariantList{QVariant::fromValue(TaskAssignee("ann@acme.az", text))});
        QObject *tip = target->findChild<QObject *>(QStringLiteral("assigneeTip"));
        return tip && QMetaObject::invokeMethod(tip, "open");
    }
    if (member == "open") // a popup whose text the body gave: it opens as when hovered or tapped
        return QMetaObject::invokeMethod(target, "open");
    if (member == "popup.open") { // a combo box whose entries the body gave: its list opens
        auto *popup = target->property("popup").value<QObject *>();
        return popup && QMetaObject::invokeMethod(popup, "open");
    }
    if (member != "show")
        return target->setProperty(member.constData(), text);
    return QMetaObject::invokeMethod(target, "show", Q_ARG(QString, text));
}

// The buttons under `root` (popups included) whose font the style upper-cases.
QStringList upperCasedButtons(QObject *root)
{
    QStringList found;
    for (QObject *object : root->findChildren<QObject *>()) {
        if (!object->inherits("QQuickAbstractButton"))
            continue;
        if (object->property("font").value<QFont>().capitalization() == QFont::AllUppercase)
            found.append(QStringLiteral("%1 \"%2\" (%3)")
                             .arg(QString::fromLatin1(object->metaObject()->className()), object->property("text").toString(),
                                  object->objectName()));
    }
    return found;
}

} // namespace

// Text from outside (a server's message, a name, an address) shows as it is, never read as
// markup; and no button upper-cases its text by the style's own rule, which ignores the
// language (Azerbaijani "istifadə" would read "ISTIFADƏ").
class ShownTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::WarningLog::install(); }
    void markupShowsLiterally_data();
    void markupShowsLiterally();
    void noStyleUpperCase_data();
    void noStyleUpperCase();
    void twoStepToggleInAzerbaijani();
};

void ShownTextTest::markupShowsLiterally_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("member");

    QTest::newRow("folder drawer's snack bar (a refused clear)")
        << QByteArray("FolderDrawer { width: 300; height: 900 }") << "drawerSnack" << QByteArray("host.notice");
    QTest::newRow("registration screen's snack bar")
        << QByteArray("RegisterScreen { width: 480; height: 640 }") << "registerSnack" << QByteArray("show");
    QTest::newRow("snack note of the shell and the drawer")
        << QByteArray("Item { width: 480; height: 640; SnackNote { objectName: \"note\" } }") << "note"
        << QByteArray("show");
    QTest::newRow("window's snack bar")
        << QByteArray("Item { width: 480; height: 640; SnackHostView { objectName: \"bar\" } }") << "bar"
        << QByteArray("host.notice");
    QTest::newRow("manager-view bar's address")
        << QByteArray("ManagerViewBar { objectName: \"bar\"; width: 700 }") << "bar" << QByteArray("address");
    QTest::newRow("error banner")
        << QByteArray("ErrorBanner { objectName: \"bar\"; width: 400; tone: \"danger\" }") << "bar"
        << QByteArray("message");
    QTest::newRow("error state")
        << QByteArray("EmptyState { objectName: \"state\"; width: 400; title: \"Failed\" }") << "state"
        << QByteArray("message");
    QTest::newRow("settings row")
        << QByteArray("SettingsRow { objectName: \"row\"; width: 400; title: \"Name\" }") << "row"
        << QByteArray("subtitle");
    QTest::newRow("section header, upper-cased")
        << QByteArray("SectionHeader { objectName: \"header\"; width: 400 }") << "header" << QByteArray("title");
    QTest::newRow("filter chip") << QByteArray("MailFilterChip { objectName: \"chip\" }") << "chip"
                                 << QByteArray("label");
    // Where the body names MARKUP, the server's text is given there.
    QTest::newRow("assignee stack's tooltip (the names)")
        << QByteArray("Item { width: 480; height: 640; AssigneeStack { objectName: \"stack\"; x: 100; y: 200 } }")
        << "stack" << QByteArray("assignees");
    QTest::newRow("board menu's tooltip (the board's name)")
        << QByteArray("Item { width: 480; height: 640; TaskBoardMenuButton { x: 100; y: 200; "
                      "board: ({ id: 1, name: MARKUP, groups: [] }) } }")
        << "boardMenuTip" << QByteArray("open");
    QTest::newRow("plain tooltip")
        << QByteArray("Item { width: 480; height: 640; Button { x: 100; y: 200; "
                      "PlainToolTip { objectName: \"tip\"; text: MARKUP } } }")
        << "tip" << QByteArray("open");
    QTest::newRow("plain combo box, its field and its list")
        << QByteArray("Item { width: 480; height: 640; PlainComboBox { objectName: \"combo\"; "
                      "model: [MARKUP, \"shop.az\"] } }")
        << "combo" << QByteArray("popup.open");
}

void ShownTextTest::markupShowsLiterally()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, target);
    QFETCH(QByteArray, member);
    test::QuickScene scene(QSize(900, 700));
    QVERIFY(scene.isExposed());
    test::WarningLog::clear();
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{markup}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    QQuickItem *root = scene.load(QString::fromUtf8(body).replace(QStringLiteral("MARKUP"), literal).toUtf8());
    QVERIFY2(root, test::WarningLog::text().constData());
    QObject *place = namedObject(root, target);
    QVERIFY(place);
    QVERIFY(feed(place, member, markup));

    QList<QQuickItem *> texts;
    QTRY_VERIFY(!(texts = showing(scene.view().contentItem(), markup)).isEmpty());
    for (QQuickItem *text : texts)
        QCOMPARE(text->property("textFormat").toInt(), 0); // Text.PlainText
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    delete root;
}

void ShownTextTest::noStyleUpperCase_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("sign-in screen") << QByteArray("LoginScreen { width: 1200; height: 800 }");
    QTest::newRow("registration screen") << QByteArray("RegisterScreen { width: 480; height: 640 }");
    QTest::newRow("two-step screen") << QByteArray("TwoFactorScreen { width: 480; height: 640 }");
    QTest::newRow("payment dialog") << QByteArray("Item { width: 480; height: 640; PaymentDialog { handOff: null } }");
    QTest::newRow("folder drawer") << QByteArray("FolderDrawer { width: 300; height: 900 }");
    QTest::newRow("manager-view bar") << QByteArray("ManagerViewBar { width: 700 }");
    QTest::newRow("mail list") << QByteArray("MailListScreen { width: 480; height: 640; folderId: \"INBOX\" }");
    QTest::newRow("bulk bar") << QByteArray("MailBulkBar { width: 480; count: 2 }");
    QTest::newRow("window's snack bar with an action")
        << QByteArray("Item { width: 480; height: 640; SnackHostView { Component.onCompleted: host.showAction(\"Moved\", \"Undo\") } }");
    QTest::newRow("search") << QByteArray("SearchScreen { width: 480; height: 640 }");
}

void ShownTextTest::noStyleUpperCase()
{
    QFETCH(QByteArray, body);
    test::QuickScene scene(QSize(1200, 800));
    QVERIFY(scene.isExposed());
    QQuickItem *root = scene.load(body);
    QVERIFY(root);
    const QStringList upper = upperCasedButtons(root) + upperCasedButtons(scene.view().contentItem());
    QVERIFY2(upper.isEmpty(), qPrintable(upper.join(QStringLiteral(", "))));
    delete root;
}

// The two-step screen's mode toggle in Azerbaijani shows its text as written, with its dotted
// capitals, never the style's upper case.
void ShownTextTest::twoStepToggleInAzerbaijani()
{
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    QVERIFY(scene.container().read(localeProvider)->set(QStringLiteral("az")));
    QQuickItem *root = scene.load("TwoFactorScreen { width: 480; height: 640 }");
    QVERIFY(root);
    QQuickItem *toggle = test::itemNamed(root, QStringLiteral("toggle"));
    QVERIFY(toggle);
    QTRY_COMPARE(toggle->property("text").toString(), QStringLiteral("Bərpa kodundan istifadə et"));
    QCOMPARE(toggle->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    delete root;
}

QTEST_MAIN(ShownTextTest)
#include "tst_shown_text.moc"
