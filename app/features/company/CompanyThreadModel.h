#pragma once

#include "core/api/models/ChatMessage.h"
#include "features/company/OversightModel.h"

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// The read-only thread of two members for a manager: the newest page of at most 80 messages,
// older pages put above it on request, day headers and sides (b on the right). Only reads are
// sent: nothing is marked read. A failure shows only while nothing has arrived.
//   CompanyThreadModel { app: App; domain: "acme.az"; aEmail: ...; bEmail: ...; aLabel: ...; bLabel: ... }
class CompanyThreadModel : public OversightModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString aEmail READ aEmail WRITE setAEmail NOTIFY changed)
    Q_PROPERTY(QString bEmail READ bEmail WRITE setBEmail NOTIFY changed)
    Q_PROPERTY(QString aLabel READ aLabel WRITE setALabel NOTIFY changed)
    Q_PROPERTY(QString bLabel READ bLabel WRITE setBLabel NOTIFY changed)
    // "{a} ↔ {b}"
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "skeleton" (nothing yet, no failure), "error" (nothing yet, a failed load) or "loaded".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // The server holds messages older than the first one shown.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY changed)
    // One row per message, oldest first (see chatoversight::threadRows).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    static constexpr int pageSize = 80;

    explicit CompanyThreadModel(QObject *parent = nullptr) : OversightModel(parent) {}

    const QString &aEmail() const { return m_aEmail; }
    void setAEmail(const QString &value);
    const QString &bEmail() const { return m_bEmail; }
    void setBEmail(const QString &value);
    const QString &aLabel() const { return m_aLabel; }
    void setALabel(const QString &value);
    const QString &bLabel() const { return m_bLabel; }
    void setBLabel(const QString &value);

    QString title() const;
    QString area() const;
    QVariant error() const;
    bool hasMore() const { return m_hasMore; }
    bool loadingOlder() const { return m_loadingOlder; }
    QVariantList rows() const;
    const QList<ChatMessage> &messages() const { return m_messages; }

    // The newest page, replacing what is shown (the start and the retry).
    Q_INVOKABLE void load();
    // The page before the first message shown ("Older messages"); nothing while one loads.
    Q_INVOKABLE void loadOlder();
    QCoro::Task<> loaded(bool older);

private:
    void set(QString &field, const QString &value);

    QString m_aEmail;
    QString m_bEmail;
    QString m_aLabel;
    QString m_bLabel;
    QList<ChatMessage> m_messages;
    bool m_loaded = false;
    bool m_hasMore = false;
    bool m_loadingOlder = false;
    std::optional<ApiError> m_failure;
};

} // namespace vexlo
