#pragma once

#include "core/api/models/ChatPair.h"
#include "features/company/OversightModel.h"

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// The team chats page of a domain: the pairs of members who have chatted, read with the
// company session's token. Reading sends nothing back. A failure shows only while no list has
// arrived; afterwards the list stays.
//   CompanyChatsModel { id: chats; app: App; domain: "acme.az" }   ...   chats.load()
class CompanyChatsModel : public OversightModel {
    Q_OBJECT
    QML_ELEMENT
    // "skeleton" (no list, no failure), "error" (no list, a failed load) or "list".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    // The failure for ErrorState; undefined without one or once a list is shown.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // One row per pair in the server's order (see chatoversight::pairRow).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit CompanyChatsModel(QObject *parent = nullptr) : OversightModel(parent) {}

    QString area() const;
    QVariant error() const;
    QVariantList rows() const;

    // Loads the pairs (the page's start, a pull, the retry).
    Q_INVOKABLE void load();
    QCoro::Task<> loaded();

private:
    std::optional<QList<ChatPair>> m_pairs;
    std::optional<ApiError> m_failure;
};

} // namespace vexlo
