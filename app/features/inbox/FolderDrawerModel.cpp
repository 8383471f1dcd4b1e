/*
 * Serves the folder drawer's rows to QML as a flat list model. Each setter stores its value in a
 * FolderRows::Input and emits a signal. The constructor connects inputChanged and foldersChanged
 * to rebuild, while setApp and setLoadFailure call rebuild directly, so every change rebuilds all
 * rows with the current strings. rebuild then shows only the difference: a changed sequence of
 * keys resets the model, and otherwise only rows whose content changed emit dataChanged. The load
 * failure is kept as an exception_ptr and is turned into an ApiError only when QML or error()
 * reads it.
 */
#include "features/inbox/FolderDrawerModel.h"

#include "core/errors/ApiErrorValue.h"
#include "features/mail/FolderNames.h"

#include <QVariantMap>

namespace vexlo {

namespace {

// Gives the text QML sees in the kind role. scheduled leaves the switch and reaches the trailing
// return, so every path returns a string.
QString kindName(FolderRow::Kind kind)
{
    switch (kind) {
    case FolderRow::Kind::folder:
        return QStringLiteral("folder");
    case FolderRow::Kind::myFolders:
        return QStringLiteral("myFolders");
    case FolderRow::Kind::filter:
        return QStringLiteral("filter");
    case FolderRow::Kind::divider:
        return QStringLiteral("divider");
    case FolderRow::Kind::addAccount:
        return QStringLiteral("addAccount");
    case FolderRow::Kind::scheduled:
        break;
    }
    return QStringLiteral("scheduled");
}

// Two lists lay out the same rows when their keys match position by position. Comparing sizes
// first keeps the loop in range of both lists.
bool sameKeys(const QList<FolderRow> &a, const QList<FolderRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key)
            return false;
    }
    return true;
}

} // namespace

FolderDrawerModel::FolderDrawerModel(QObject *parent) : QAbstractListModel(parent)
{
    // setFolders emits foldersChanged without comparing, so assigning an equal list still
    // rebuilds; rebuild then emits nothing because every row is equal.
    connect(this, &FolderDrawerModel::inputChanged, this, &FolderDrawerModel::rebuild);
    connect(this, &FolderDrawerModel::foldersChanged, this, &FolderDrawerModel::rebuild);
    // Builds rows from the default input (current folder "inbox", filter "all") with a default L,
    // so the model has rows before any property is set.
    rebuild();
}

int FolderDrawerModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FolderDrawerModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of another model and rows out of range, which keeps at() below in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const FolderRow &row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return kindName(row.kind);
    case KeyRole:
        return row.key;
    case FolderIdRole:
        return row.folderId;
    case FilterRole:
        return row.filter;
    // The standard display role also yields the label, so plain views show text.
    case Qt::DisplayRole:
    case LabelRole:
        return row.label;
    case IconRole:
        return row.icon;
    case ActiveRole:
        return row.active;
    case BoldRole:
        return row.bold;
    case CountRole:
        return row.count;
    case OffersEmptyRole:
        return row.offersEmpty;
    case SelectableRole:
        return row.selectable;
    case ExpandedRole:
        return row.expanded;
    case FailedRole:
        return row.failed;
    case IndentRole:
        return row.indent;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> FolderDrawerModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {KeyRole, "key"},
        {FolderIdRole, "folderId"},
        {FilterRole, "filter"},
        {LabelRole, "label"},
        {IconRole, "icon"},
        {ActiveRole, "active"},
        {BoldRole, "bold"},
        {CountRole, "count"},
        {OffersEmptyRole, "offersEmpty"},
        {SelectableRole, "selectable"},
        {ExpandedRole, "expanded"},
        {FailedRole, "failed"},
        {IndentRole, "indent"},
    };
}

void FolderDrawerModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Drops every connection from the old facade to this model, including the lambda below;
    // otherwise a language change there would still rebuild these rows.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        // Labels come from L, so a language change rebuilds the rows.
        connect(m_app, &AppFacade::lChanged, this, &FolderDrawerModel::rebuild);
        // The load-failure text follows the language.
        connect(m_app, &AppFacade::lChanged, this, [this] {
            if (m_failure)
                emit stateChanged();
        });
    }
    emit appChanged();
    // Also runs when the app becomes null; strings() then falls back to a default L.
    rebuild();
}

void FolderDrawerModel::setFolders(const QList<Folder> &folders)
{
    m_input.folders = folders;
    emit foldersChanged();
}

void FolderDrawerModel::setCurrentFolder(const QString &id)
{
    if (m_input.currentFolder == id)
        return;
    m_input.currentFolder = id;
    emit inputChanged();
}

void FolderDrawerModel::setFilter(const QString &filter)
{
    if (m_input.filter == filter)
        return;
    m_input.filter = filter;
    emit inputChanged();
}

void FolderDrawerModel::setMyFoldersOpen(bool open)
{
    if (m_input.myFoldersOpen == open)
        return;
    m_input.myFoldersOpen = open;
    emit inputChanged();
}

void FolderDrawerModel::setScheduledCount(int count)
{
    if (m_input.scheduledCount == count)
        return;
    m_input.scheduledCount = count;
    emit inputChanged();
}

void FolderDrawerModel::setScheduledFailed(bool failed)
{
    if (m_input.scheduledFailed == failed)
        return;
    m_input.scheduledFailed = failed;
    emit inputChanged();
}

void FolderDrawerModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit stateChanged();
}

void FolderDrawerModel::setLoadFailure(std::exception_ptr failure)
{
    // Pointers to the same exception object compare equal, so setting the same failure again emits
    // nothing.
    if (m_failure == failure)
        return;
    m_failure = std::move(failure);
    m_input.listFailed = bool(m_failure);
    emit stateChanged();
    rebuild();
}

std::optional<ApiError> FolderDrawerModel::error() const
{
    if (!m_failure)
        return std::nullopt;
    // A server's refusal as it comes; any other failure in the drawer's own words.
    try {
        // Rethrowing is how the dynamic type of the stored exception is inspected.
        std::rethrow_exception(m_failure);
    } catch (const ApiError &error) {
        // An ApiError that reports isConverted, or any exception that is not an ApiError, falls
        // through to the generic load-failure text in the current language.
        if (!error.isConverted())
            return error;
    } catch (...) {
    }
    return ApiError(ApiErrorKind::unknown, strings().folderLoadFailed());
}

void FolderDrawerModel::setFailure(const QVariant &failure)
{
    // A QVariant holding any other type, or nothing, becomes a null pointer, which clears the
    // failure.
    setLoadFailure(failure.metaType() == QMetaType::fromType<std::exception_ptr>()
                       ? *static_cast<const std::exception_ptr *>(failure.constData())
                       : std::exception_ptr());
}

QString FolderDrawerModel::folderTitle(const L &l, const QString &id) const
{
    return FolderNames::folderTitle(id, m_input.folders, l);
}

QString FolderDrawerModel::labelOf(const L &l, const QString &id) const
{
    // The first folder with a matching id wins; an id that is not listed gives "".
    for (const Folder &folder : m_input.folders) {
        if (folder.id() == id)
            return FolderNames::folderLabel(folder, l);
    }
    return QString();
}

QString FolderDrawerModel::slugOf(const QString &id) const
{
    for (const Folder &folder : m_input.folders) {
        if (folder.id() == id)
            return folder.slug().value_or(QString());
    }
    return QString();
}

QVariantList FolderDrawerModel::qmlFolders() const
{
    QVariantList list;
    for (const Folder &folder : m_input.folders)
        list.append(QVariant::fromValue(folder));
    return list;
}

void FolderDrawerModel::setQmlFolders(const QVariantList &folders)
{
    QList<Folder> list;
    for (const QVariant &value : folders) {
        // Values of other types are skipped, so a mixed list sets only its Folder entries.
        if (value.metaType() == QMetaType::fromType<Folder>())
            list.append(value.value<Folder>());
    }
    setFolders(list);
}

QVariant FolderDrawerModel::qmlError() const
{
    return errorStateValue(error());
}

// Without an app, the texts come from a default L.
L FolderDrawerModel::strings() const { return m_app ? m_app->l() : L(); }

void FolderDrawerModel::rebuild()
{
    QList<FolderRow> next = FolderRows::build(m_input, strings());
    // A key change means rows were added, removed or moved. For example, opening "My folders" with
    // three user folders inserts three rows, so the model is reset.
    if (!sameKeys(m_rows, next)) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        // With equal keys, only changed rows are reported. For example, switching the filter from
        // "all" to "unread" on the inbox clears the inbox row's active flag and sets the unread
        // filter row's, which emits two dataChanged signals.
        if (m_rows[i] == next[i])
            continue;
        m_rows[i] = next[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

} // namespace vexlo
