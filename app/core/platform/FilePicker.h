#pragma once

#include "core/state/Provider.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// What a file panel offers: its title and its name filters ("Images (*.png *.jpg)").
struct FileChoice {
    QString title;
    QStringList nameFilters;
};

// The window's file panel for choosing one file to open. A screen asks it for a file and awaits
// the answer; the window's FilePickerHost shows the panel for every request and answers it.
// Tests put a picker of their own in its place (ProviderContainer::overrideWith) and script
// what the user picks.
class FilePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.filePicker")
public:
    explicit FilePicker(QObject *parent = nullptr) : QObject(parent) {}

    // Lets the user choose one file: its address (a local file, or any other address the panel
    // gives), or none when the panel is closed without a choice.
    virtual QCoro::Task<std::optional<QUrl>> chooseFile(FileChoice choice);

    // The panel of `request` closed with `url` chosen; an empty url counts as no choice. An
    // answer to a request that is not waiting is ignored.
    Q_INVOKABLE void answer(int request, const QUrl &url);
    // The panel of `request` closed without a choice.
    Q_INVOKABLE void dismiss(int request) { answer(request, QUrl()); }

signals:
    // The window shows a panel for `request` and answers it with answer() or dismiss().
    void fileWanted(int request, const QString &title, const QStringList &nameFilters);
    void answered(int request, const QUrl &url);

private:
    int m_lastRequest = 0;
    QList<int> m_waiting;
    QHash<int, QUrl> m_answers; // answered, not yet taken by the waiting request
};

// The one file panel of the window.
extern const Provider<FilePicker> filePickerProvider;

} // namespace vexlo
