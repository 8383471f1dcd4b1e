/*
 * Holds the id of the shown folder, starting at "inbox"; set calls setState only for a different
 * id.
 */
#include "features/mail/CurrentFolderNotifier.h"

namespace vexlo {

CurrentFolderNotifier::CurrentFolderNotifier(QObject *parent)
    : StateNotifier(QStringLiteral("inbox"), parent)
{
}

void CurrentFolderNotifier::set(const QString &folderId)
{
    if (folderId == state())
        return;
    setState(folderId);
}

} // namespace vexlo
