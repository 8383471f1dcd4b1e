#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace vexlo {

// The key of one opened message: its uid and the folder id under which the list, the thread
// or the search result names it.
struct MessageRef {
    Q_GADGET
    Q_PROPERTY(qint64 uid MEMBER uid)
    Q_PROPERTY(QString folder MEMBER folder)

public:
    qint64 uid = 0;
    QString folder;

    friend bool operator==(const MessageRef &a, const MessageRef &b)
    {
        return a.uid == b.uid && a.folder == b.folder;
    }
    friend bool operator!=(const MessageRef &a, const MessageRef &b) { return !(a == b); }
};

inline size_t qHash(const MessageRef &ref, size_t seed = 0)
{
    return qHashMulti(seed, ref.uid, ref.folder);
}

} // namespace vexlo
