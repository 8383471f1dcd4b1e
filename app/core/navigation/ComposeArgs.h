#pragma once

#include "core/api/models/MessageDetail.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace vexlo {

class ComposeState;

// How a message starts.
enum class ComposeMode { fresh, reply, replyAll, forward };

// What the compose screen is opened with. Two arguments name the same form (one controller)
// when owner, mode, source message, prefilled address, draft uid and scheduled-edit flag are
// equal and `restored` is the very same kept state; the user's own address takes no part, so
// every restored state gets a form of its own while two openings of a reply to one message
// share one, and two mailboxes never share a form.
struct ComposeArgs {
    ComposeMode mode = ComposeMode::fresh;
    std::optional<MessageDetail> source;  // the message answered or forwarded
    std::optional<QString> ownEmail;      // left out of reply-all recipients
    std::optional<QString> initialTo;     // put into To of a new message
    std::optional<qint64> draftUid;       // a stored draft to load
    bool editingScheduled = false;        // the draft belongs to a scheduled message
    std::shared_ptr<const ComposeState> restored; // a state kept from an earlier form
    // The identity the form acts for (a PageOwner key), set by the screen when it opens.
    QString owner;

    // "<folder id>:<uid>" of the source, none without one.
    std::optional<QString> sourceKey() const;

    // The arguments of a QML map: "mode" ("fresh", "reply", "replyAll", "forward"; anything
    // else is fresh), "source" (a MessageDetail), "ownAddress", "to" (a prefilled address;
    // empty is none), "draftUid" (a number above 0), "editingScheduled".
    static ComposeArgs fromMap(const QVariantMap &map);

    friend bool operator==(const ComposeArgs &a, const ComposeArgs &b);
    friend bool operator!=(const ComposeArgs &a, const ComposeArgs &b) { return !(a == b); }
};

size_t qHash(const ComposeArgs &args, size_t seed = 0);

// "fresh", "reply", "replyAll", "forward".
QString composeModeName(ComposeMode mode);

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::ComposeArgs)
