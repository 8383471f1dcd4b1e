/*
 * Builds compose arguments from a QML map and gives them value equality and a matching hash, so
 * they can serve as a hash key. The source message takes part only through its folder id and uid,
 * and the kept state only by pointer identity; ownEmail takes part in neither.
 */
#include "core/navigation/ComposeArgs.h"

namespace vexlo {

std::optional<QString> ComposeArgs::sourceKey() const
{
    if (!source)
        return std::nullopt;
    // A source in folder "INBOX" with uid 42 gives "INBOX:42".
    return source->folderId() + QLatin1Char(':') + QString::number(source->uid());
}

ComposeArgs ComposeArgs::fromMap(const QVariantMap &map)
{
    ComposeArgs args;
    const QString mode = map.value(QStringLiteral("mode")).toString();
    // Only the three named modes are matched; an unknown or missing "mode", and "fresh" itself,
    // leave the default fresh.
    for (ComposeMode candidate : {ComposeMode::reply, ComposeMode::replyAll, ComposeMode::forward}) {
        if (mode == composeModeName(candidate))
            args.mode = candidate;
    }
    const QVariant source = map.value(QStringLiteral("source"));
    if (source.canConvert<MessageDetail>())
        args.source = source.value<MessageDetail>();
    const QString own = map.value(QStringLiteral("ownAddress")).toString();
    if (!own.isEmpty())
        args.ownEmail = own;
    const QString to = map.value(QStringLiteral("to")).toString();
    if (!to.isEmpty())
        args.initialTo = to;
    // A missing or non-numeric value converts to 0 and, like any negative, means no draft.
    const qint64 draftUid = map.value(QStringLiteral("draftUid")).toLongLong();
    if (draftUid > 0)
        args.draftUid = draftUid;
    args.editingScheduled = map.value(QStringLiteral("editingScheduled")).toBool();
    return args;
}

bool operator==(const ComposeArgs &a, const ComposeArgs &b)
{
    return a.owner == b.owner && a.mode == b.mode && a.sourceKey() == b.sourceKey() && a.initialTo == b.initialTo
        && a.draftUid == b.draftUid && a.editingScheduled == b.editingScheduled && a.restored == b.restored;
}

size_t qHash(const ComposeArgs &args, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, args.owner);
    seed = combine(seed, int(args.mode));
    // An absent value hashes like an empty text or -1, which equality still tells apart from a
    // present one; equal arguments always hash alike.
    seed = combine(seed, args.sourceKey().value_or(QString()));
    seed = combine(seed, args.initialTo.value_or(QString()));
    seed = combine(seed, args.draftUid.value_or(-1));
    seed = combine(seed, args.editingScheduled);
    // The state is hashed by its address, matching the pointer comparison of equality.
    seed = combine(seed, quintptr(args.restored.get()));
    return seed;
}

QString composeModeName(ComposeMode mode)
{
    // fresh leaves the switch for the common return, which also catches a value outside the enum.
    switch (mode) {
    case ComposeMode::reply:
        return QStringLiteral("reply");
    case ComposeMode::replyAll:
        return QStringLiteral("replyAll");
    case ComposeMode::forward:
        return QStringLiteral("forward");
    case ComposeMode::fresh:
        break;
    }
    return QStringLiteral("fresh");
}

} // namespace vexlo
