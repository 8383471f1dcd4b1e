/*
 * Keeps a QML list model in step with a mailbox controller's rows and selection without ever
 * resetting it. setController subscribes to the controller and passes each new state to apply.
 * apply first drops rows no longer listed, then picks the largest set of remaining rows already in
 * the wanted order to leave in place, then walks the wanted list, inserting runs of new rows and
 * moving the rest into position. Content and selection differences found on the way are collected
 * and announced only after the structure matches, so every dataChanged index refers to final rows.
 * data reads each role straight from the stored MessageSummary.
 */
#include "features/mail/MailListModel.h"

#include "core/api/models/QmlValue.h"
#include "features/mail/MailboxController.h"

#include <algorithm>
#include <vector>

namespace vexlo {

namespace {

bool sameAddress(const MailAddress &a, const MailAddress &b)
{
    // Two addresses match only when both the email and the display name are equal, so a renamed
    // sender refreshes the row.
    return a.email() == b.email() && a.name() == b.name();
}

bool sameAddress(const std::optional<MailAddress> &a, const std::optional<MailAddress> &b)
{
    // Two absent senders match; one absent and one present never do.
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameAddress(*a, *b);
}

bool sameAddresses(const QList<MailAddress> &a, const QList<MailAddress> &b)
{
    // Order matters: the same recipients in another order count as a change.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameAddress(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

bool sameAttachments(const QList<Attachment> &a, const QList<Attachment> &b)
{
    // Compared pairwise and in order, so a reordered attachment list counts as a change even with
    // the same files.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Attachment &x = a.at(i);
        const Attachment &y = b.at(i);
        if (x.id() != y.id() || x.name() != y.name() || x.size() != y.size() || x.kind() != y.kind()
            || x.mime() != y.mime() || x.contentId() != y.contentId())
            return false;
    }
    return true;
}

bool sameText(const QString &a, const QString &b)
{
    // Copies of one parsed row share their texts: no need to read them.
    return a.constData() == b.constData() || a == b;
}

// Whether a row shows the same in both versions (cheap values first).
bool sameRow(const MessageSummary &a, const MessageSummary &b)
{
    if (a.isUnread() != b.isUnread() || a.isStarred() != b.isStarred() || a.isAnswered() != b.isAnswered()
        || a.isDraft() != b.isDraft() || a.hasAttachments() != b.hasAttachments()
        || a.attachmentCount() != b.attachmentCount() || a.threadCount() != b.threadCount() || a.size() != b.size()
        || a.date() != b.date())
        return false;
    if (!sameText(a.subject(), b.subject()) || !sameText(a.snippet(), b.snippet())
        || !sameText(a.folderId(), b.folderId()) || !sameText(a.folder(), b.folder()))
        return false;
    // When both lists share their data, the deep comparison is skipped; if either list is not
    // shared, both lists are compared element by element.
    const bool sameLists = a.to().constData() == b.to().constData()
        && a.attachments().constData() == b.attachments().constData();
    return sameAddress(a.from(), b.from())
        && (sameLists || (sameAddresses(a.to(), b.to()) && sameAttachments(a.attachments(), b.attachments())));
}

// For rows that stay, their places in the new list in their present order: marks the longest
// run that keeps its order (these stay put), so that only the others move. Linear when nothing
// changed order, which is the common case.
std::vector<bool> keptInPlace(const QList<int> &targets)
{
    const size_t n = size_t(targets.size());
    if (std::is_sorted(targets.cbegin(), targets.cend()))
        return std::vector<bool>(n, true);
    // Patience-style search for the longest increasing run: tails[k] is the index ending the run
    // of length k+1 with the smallest last target, and previous links each index to the one before
    // it in its run. For targets [2,0,1], index 0 starts tails [0], index 1 (target 0) replaces
    // it, and index 2 (target 1) extends tails to [1,2] with previous[2]=1.
    std::vector<qsizetype> tails;
    std::vector<qsizetype> previous(n, -1);
    for (qsizetype i = 0; i < qsizetype(n); ++i) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), targets.at(i),
                                         [&targets](qsizetype tail, int value) { return targets.at(tail) < value; });
        if (it != tails.begin())
            previous[size_t(i)] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> kept(n, false);
    // Walks back from the end of the longest run; for [2,0,1] this marks indexes 2 and 1, so only
    // the row aimed at position 2 moves.
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}

QString dayOf(const MessageSummary &row)
{
    // Converted to local time first, so the day heading follows the user's time zone rather than
    // the stored offset.
    return row.date() ? row.date()->toLocalTime().date().toString(Qt::ISODate) : QString();
}

} // namespace

MailListModel::MailListModel(QObject *parent) : QAbstractListModel(parent) {}

int MailListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MailListModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range or child indexes give an empty QVariant instead of reading past m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MessageSummary &row = m_rows.at(index.row());
    switch (role) {
    case UidRole:
        return row.uid();
    case KeyRole:
        return row.key();
    case FolderIdRole:
        return row.folderId();
    case Qt::DisplayRole:
    case SubjectRole:
        return row.subject();
    case SnippetRole:
        return row.snippet();
    case FromRole:
        return qmlvalue::orUndefined(row.from());
    case FromNameRole:
        return row.from() ? row.from()->name().value_or(row.from()->email()) : QString();
    case FromEmailRole:
        return row.from() ? row.from()->email() : QString();
    case ToRole:
        return qmlvalue::list(row.to());
    case DateRole:
        return qmlvalue::orUndefined(row.date());
    case DayRole:
        return dayOf(row);
    case SizeRole:
        return qmlvalue::orUndefined(row.size());
    case UnreadRole:
        return row.isUnread();
    case StarredRole:
        return row.isStarred();
    case AnsweredRole:
        return row.isAnswered();
    case DraftRole:
        return row.isDraft();
    case HasAttachmentsRole:
        return row.hasAttachments();
    case AttachmentCountRole:
        return row.attachmentCount();
    case ThreadCountRole:
        return row.threadCount();
    case AttachmentsRole:
        return qmlvalue::list(row.attachments());
    case SelectedRole:
        // The selection lives in m_selected, not in the row, so apply can announce it with
        // SelectedRole alone.
        return m_selected.contains(row.uid());
    case SummaryRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> MailListModel::roleNames() const
{
    return {
        {UidRole, "uid"},
        {KeyRole, "key"},
        {FolderIdRole, "folderId"},
        {SubjectRole, "subject"},
        {SnippetRole, "snippet"},
        {FromRole, "from"},
        {FromNameRole, "fromName"},
        {FromEmailRole, "fromEmail"},
        {ToRole, "to"},
        {DateRole, "date"},
        {DayRole, "day"},
        {SizeRole, "size"},
        {UnreadRole, "isUnread"},
        {StarredRole, "isStarred"},
        {AnsweredRole, "isAnswered"},
        {DraftRole, "isDraft"},
        {HasAttachmentsRole, "hasAttachments"},
        {AttachmentCountRole, "attachmentCount"},
        {ThreadCountRole, "threadCount"},
        {AttachmentsRole, "attachments"},
        {SelectedRole, "selected"},
        {SummaryRole, "summary"},
    };
}

void MailListModel::setController(MailboxController *controller)
{
    // Setting the same controller again keeps the connections and emits nothing.
    if (controller == m_controller)
        return;
    // Drops every connection from the old controller to this model, so its states no longer reach
    // apply.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller) {
        connect(controller, &Notifier::stateChanged, this, [this] {
            if (m_controller)
                apply(m_controller->state().items, m_controller->state().selected);
        });
        // A controller of an ended session leaves nothing of its account on screen.
        connect(controller, &Notifier::disposed, this, [this] { apply({}, {}); });
        // Applies the current state at once, so the list fills without waiting for the next
        // change.
        apply(controller->state().items, controller->state().selected);
    } else {
        apply({}, {});
    }
    emit controllerChanged();
}

int MailListModel::indexOfUid(qint64 uid) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).uid() == uid)
            return int(i);
    }
    return -1;
}

void MailListModel::removeGone(const QHash<qint64, int> &wanted)
{
    // Walks backwards so removing a run never shifts rows still to be checked, with one begin/end
    // pair per run. For uids [A,x,y,B,z] with only A and B wanted, row 4 goes first, then rows 1
    // to 2 together.
    for (qsizetype i = m_rows.size() - 1; i >= 0;) {
        if (wanted.contains(m_rows.at(i).uid())) {
            --i;
            continue;
        }
        const qsizetype last = i;
        while (i >= 0 && !wanted.contains(m_rows.at(i).uid()))
            --i;
        beginRemoveRows(QModelIndex(), int(i + 1), int(last));
        m_rows.remove(i + 1, last - i);
        endRemoveRows();
    }
}

void MailListModel::apply(const QList<MessageSummary> &rows, const QList<qint64> &selected)
{
    const int before = count();

    // The wanted order by uid; a uid listed twice shows once.
    QHash<qint64, int> position;
    position.reserve(rows.size());
    QList<MessageSummary> deduplicated;
    bool duplicates = false;
    // position maps each uid to its index in the deduplicated order, and the first occurrence
    // wins: rows A,B,A,C give A→0, B→1, C→2.
    for (const MessageSummary &row : rows) {
        if (position.contains(row.uid())) {
            duplicates = true;
            continue;
        }
        position.insert(row.uid(), int(position.size()));
    }
    if (duplicates) {
        QSet<qint64> seen;
        for (const MessageSummary &row : rows) {
            if (!seen.contains(row.uid())) {
                seen.insert(row.uid());
                deduplicated.append(row);
            }
        }
    }
    const QList<MessageSummary> &wanted = duplicates ? deduplicated : rows;

    // Copied before m_selected is replaced, so the loop below can tell whose selection flipped.
    const QSet<qint64> wasSelected = m_selected;
    m_selected = QSet<qint64>(selected.cbegin(), selected.cend());

    // Removal comes first, so targets and staying describe only rows that remain, and every one of
    // them has an entry in position.
    removeGone(position);

    // Rows that stay: those keeping their order stay put, the others move.
    QList<int> targets;
    targets.reserve(m_rows.size());
    for (const MessageSummary &row : std::as_const(m_rows))
        targets.append(position.value(row.uid()));
    const std::vector<bool> kept = keptInPlace(targets);
    QHash<qint64, bool> staying;
    staying.reserve(m_rows.size());
    // staying tells both that a uid is already present (so it is never inserted) and whether it
    // belongs to the run left in place.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        staying.insert(m_rows.at(i).uid(), kept[size_t(i)]);

    // Rows before `i` are final; changes are announced once the structure is in place.
    QList<int> changed;
    QList<int> selectionChanged;
    for (qsizetype i = 0; i < wanted.size();) {
        const MessageSummary &next = wanted.at(i);
        const qint64 uid = next.uid();
        if (i < m_rows.size() && m_rows.at(i).uid() == uid) {
            // A content change is announced with all roles, which covers a selection change too,
            // so each row lands in at most one of the two lists.
            if (!sameRow(m_rows.at(i), next)) {
                m_rows[i] = next;
                changed.append(int(i));
            } else if (wasSelected.contains(uid) != m_selected.contains(uid)) {
                selectionChanged.append(int(i));
            }
            ++i;
            continue;
        }
        const auto stays = staying.constFind(uid);
        if (stays == staying.constEnd()) {
            // A run of new rows goes in at once.
            qsizetype end = i + 1;
            // The run ends at the next uid already present: for wanted [N1,N2,B] with only B
            // present, N1 and N2 go in together at i.
            while (end < wanted.size() && !staying.contains(wanted.at(end).uid()))
                ++end;
            beginInsertRows(QModelIndex(), int(i), int(end - 1));
            m_rows.insert(i, end - i, MessageSummary());
            std::copy(wanted.cbegin() + i, wanted.cbegin() + end, m_rows.begin() + i);
            endInsertRows();
            i = end;
            continue;
        }
        if (*stays) {
            // The row due here stays put: the row in its way belongs further down.
            const qsizetype last = m_rows.size() - 1;
            beginMoveRows(QModelIndex(), int(i), int(i), QModelIndex(), int(m_rows.size()));
            m_rows.move(i, last);
            endMoveRows();
            continue;
        }
        // Rows before i are final, so the backward search always stops at i or beyond. For rows
        // [A,B,C] and wanted [C,A,B], only C is out of order and moves from row 2 to row 0.
        qsizetype from = m_rows.size() - 1;
        while (m_rows.at(from).uid() != uid)
            --from;
        beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(i));
        m_rows.move(from, i);
        endMoveRows();
    }
    Q_ASSERT(m_rows.size() == wanted.size());

    // Recorded indexes are still valid here, because every later step touched only rows after
    // them; an empty role list means all roles.
    emitChanged(changed, {});
    emitChanged(selectionChanged, {SelectedRole});
    // Moves and edits leave the count alone, so countChanged fires only when rows were added or
    // removed in net.
    if (count() != before)
        emit countChanged();
}

void MailListModel::emitChanged(const QList<int> &rows, const QList<int> &roles)
{
    // `rows` ascend: one signal per run of neighbouring rows.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i;
        // For rows [2,3,4,7], this emits one signal for rows 2 to 4 and one for row 7.
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        emit dataChanged(index(rows.at(i)), index(rows.at(end)), roles);
        i = end + 1;
    }
}

} // namespace vexlo
