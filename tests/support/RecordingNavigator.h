#pragma once

#include "core/navigation/Navigator.h"
#include "core/state/ProviderContainer.h"

#include <QList>

namespace vexlo::test {

// A navigator that keeps what it was asked to open instead of opening it.
class RecordingNavigator : public Navigator {
public:
    // A page asked for: its name and what it is given.
    struct Page {
        QString name;
        QVariantMap args;
    };

    QList<ComposeArgs> composed;
    QList<Page> pages;
    QList<std::pair<TodoItem, bool>> taskDetails; // the task and whether it was to be adopted
    int signatureOpenings = 0;
    int securityOpenings = 0;
    QList<ChatPeer> chats;

    void openCompose(const ComposeArgs &args) override { composed.append(args); }
    void openPage(const QString &page, const QVariantMap &args) override { pages.append({page, args}); }
    void openTaskDetail(const TodoItem &task, bool adopt) override { taskDetails.append({task, adopt}); }
    void openSignature() override { ++signatureOpenings; }
    void openSecurity() override { ++securityOpenings; }
    void openChat(const ChatPeer &peer) override { chats.append(peer); }

    // Takes the navigator's place in `container`; call it before anything reads the navigator.
    static RecordingNavigator &install(ProviderContainer &container)
    {
        container.overrideWith(navigatorProvider, [](ProviderContainer &) { return new RecordingNavigator(); });
        return *static_cast<RecordingNavigator *>(container.read(navigatorProvider));
    }
};

} // namespace vexlo::test
