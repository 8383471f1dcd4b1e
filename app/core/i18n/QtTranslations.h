#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QTranslator;

namespace vexlo {

// Qt's own texts (the standard buttons, the fallback file dialog) in the language shown, from
// the translations Qt ships (Debian's qt6-translations-l10n) where it ships that language;
// Qt's English otherwise. One per process; installs into the application.
class QtTranslations : public QObject {
public:
    // `folder` holds the catalogues ("qtbase_ru.qm", ...): Qt's translations folder by default.
    explicit QtTranslations(QString folder = QString(), QObject *parent = nullptr);
    ~QtTranslations() override;

    // Replaces the installed catalogues with those of the language `code` ("ru", "tr");
    // whether Qt ships any for it.
    bool show(const QString &code);

private:
    void removeInstalled();

    QString m_folder;
    QList<QTranslator *> m_installed;
};

} // namespace vexlo
