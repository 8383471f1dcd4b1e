/*
 * Installs Qt's own catalogues for one language into the application and keeps the translators it
 * installed, so that the next language, or destruction, removes and deletes them first. Each
 * catalogue is loaded on its own, and the language counts as shown when at least one of them
 * loaded and installed.
 */
#include "core/i18n/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vexlo {

namespace {

// Qt's catalogues that hold texts our screens can show: the widgets' and platform's, and
// the Quick dialogs'.
const char *const catalogues[] = {"qtbase", "qtdeclarative"};

} // namespace

QtTranslations::QtTranslations(QString folder, QObject *parent)
    : QObject(parent),
      m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
}

QtTranslations::~QtTranslations() { removeInstalled(); }

void QtTranslations::removeInstalled()
{
    for (QTranslator *translator : std::as_const(m_installed)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    m_installed.clear();
}

bool QtTranslations::show(const QString &code)
{
    removeInstalled();
    for (const char *catalogue : catalogues) {
        auto *translator = new QTranslator(this);
        // For code "ru" this loads "qtbase_ru" and then "qtdeclarative_ru" from m_folder; a
        // translator that fails to load or to install is deleted at once.
        if (translator->load(QLatin1String(catalogue) + QLatin1Char('_') + code, m_folder)
            && QCoreApplication::installTranslator(translator)) {
            m_installed.append(translator);
        } else {
            delete translator;
        }
    }
    return !m_installed.isEmpty();
}

} // namespace vexlo
