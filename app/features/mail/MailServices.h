#pragma once

#include "core/api/models/Folder.h"
#include "l10n/L.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class MailStore;
class ProviderContainer;
class VexloApi;

// What the message list and the folder list take from the rest of the application, read at
// the moment of use. The providers wire them to the container (fromContainer); a test wires
// them to the fake service, a temporary cache and a container of its own.
struct MailServices {
    // The mail-service API; none ends the operation as a failure.
    std::function<VexloApi *()> api;
    // The cache account (the active mailbox's address), none while no mailbox is active.
    std::function<std::optional<QString>()> account;
    // The mail cache, settling with none when it cannot be opened.
    std::function<QFuture<MailStore *>()> store;
    // Whether bodies are fetched with their remote images.
    std::function<QCoro::Task<bool>()> remoteImages;
    // The texts of the language shown.
    std::function<L()> strings;
    // Grows with every change of the session key; answers of an earlier session are dropped.
    std::function<quint64()> generation;
    // The folder list as loaded now (empty while none is loaded).
    std::function<QList<Folder>()> folders;
    // The folder counts changed on the server: the folder list is loaded again.
    std::function<void()> foldersChanged;

    static MailServices fromContainer(ProviderContainer &container);
};

} // namespace vexlo
