#include "features/settings/ChangePasswordModel.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/PageOwner.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "core/widgets/SnackHost.h"

#include <QJsonObject>

namespace vexlo {

namespace {

const QString currentKey = QStringLiteral("current_password");
const QString newKey = QStringLiteral("new_password");

} // namespace

ChangePasswordModel::ChangePasswordModel(QObject *parent) : QObject(parent) {}

void ChangePasswordModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    takeOwner();
    emit appChanged();
}

void ChangePasswordModel::setOwner(const QString &key)
{
    if (m_ownerKey == key)
        return;
    m_ownerKey = key;
    takeOwner();
    emit ownerChanged();
}

// The password changed is the one of the owner the page was opened for.
void ChangePasswordModel::takeOwner()
{
    m_api = m_app ? ownerApiSource(m_app->container(), m_ownerKey) : std::function<VexloApi *()>();
}

L ChangePasswordModel::strings() const { return m_app ? m_app->l() : L(); }

QString ChangePasswordModel::currentError() const
{
    if (!m_currentCheck.isEmpty())
        return m_currentCheck;
    return m_error ? m_error->field(currentKey).value_or(QString()) : QString();
}

QString ChangePasswordModel::newError() const
{
    if (!m_newCheck.isEmpty())
        return m_newCheck;
    return m_error ? m_error->field(newKey).value_or(QString()) : QString();
}

QString ChangePasswordModel::bannerText() const
{
    if (!m_error || m_error->shownAt({currentKey, newKey}))
        return QString();
    return m_error->message();
}

void ChangePasswordModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ChangePasswordModel::save(const QString &current, const QString &next, const QString &repeat)
{
    saved(current, next, repeat);
}

QCoro::Task<> ChangePasswordModel::saved(QString current, QString next, QString repeat)
{
    if (!m_app || m_busy)
        co_return;
    const L l = strings();
    // Lengths in UTF-16 code units, as the service counts them.
    m_currentCheck = current.isEmpty() ? l.secEnterCurrent() : QString();
    m_newCheck = next.size() < minimumLength ? l.secMinLength() : QString();
    m_repeatCheck = repeat != next ? l.secMismatch() : QString();
    if (!m_currentCheck.isEmpty() || !m_newCheck.isEmpty() || !m_repeatCheck.isEmpty()) {
        emit errorsChanged();
        co_return;
    }
    const AnswerGuard live(this);
    m_error.reset();
    emit errorsChanged();
    setBusy(true);
    StartedState busy(live, [this] { setBusy(false); });
    VexloApi *api = m_api();
    QJsonObject fields;
    fields.insert(currentKey, current);
    fields.insert(newKey, next);
    fields.insert(QStringLiteral("new_password_confirmation"), repeat);
    std::optional<ApiError> failure;
    try {
        co_await api->changePassword(fields);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    busy.end();
    if (failure) {
        live->m_error = failure;
        emit live->errorsChanged();
        co_return;
    }
    if (live->m_app)
        live->m_app->snacks()->notice(l.secPasswordChanged());
    emit live->changed();
}

} // namespace vexlo
