#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace vexlo {

// Outcome of one keychain operation.
struct KeychainResult {
    enum class Status {
        ok,
        notFound,    // read or delete of an item that does not exist
        unavailable, // no keychain service can be reached (no Secret Service on Linux)
        failed,      // the service refused or failed
    };
    Status status = Status::ok;
    QByteArray data; // the item's secret on a successful read
    QString detail;  // the service's own text, for logs; never holds the secret

    bool ok() const { return status == Status::ok; }
};

// Storage of secret items in the system keychain, one secret per key.
class KeychainItem {
public:
    virtual ~KeychainItem() = default;
    virtual QCoro::Task<KeychainResult> read(QString key) = 0;
    virtual QCoro::Task<KeychainResult> write(QString key, QByteArray secret) = 0;
    virtual QCoro::Task<KeychainResult> remove(QString key) = 0;
};

} // namespace vexlo
