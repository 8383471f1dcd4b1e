#include "core/i18n/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtTest>

using namespace vexlo;

namespace {

QString cancelText() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

} // namespace

// Qt's own texts follow the shown language where Qt ships it, and fall back to English where
// it does not (Azerbaijani).
class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheShownLanguage()
    {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's translations are not installed (scripts/setup installs them)");
        QtTranslations texts;

        QVERIFY(texts.show(QStringLiteral("ru")));
        QCOMPARE(cancelText(), QStringLiteral("Отмена"));
        QVERIFY(texts.show(QStringLiteral("tr")));
        QCOMPARE(cancelText(), QStringLiteral("İptal"));
        // No Azerbaijani catalogue: Qt's English, nothing of the language before left.
        QVERIFY(!texts.show(QStringLiteral("az")));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

    void aFolderWithoutCataloguesChangesNothing()
    {
        QtTranslations texts(QDir::tempPath() + QStringLiteral("/no-such-folder"));
        QVERIFY(!texts.show(QStringLiteral("ru")));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(QtTranslationsTest)
#include "tst_qt_translations.moc"
