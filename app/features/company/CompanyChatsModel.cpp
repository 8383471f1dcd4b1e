/*
 * Loads one domain's chat pairs through the OversightModel base and offers them as area, error and
 * rows. loaded takes a number from startLoad before the call and hands it to finishLoad
 * afterwards. The answer is applied only when the model is still alive and finishLoad accepts that
 * number.
 */
#include "features/company/CompanyChatsModel.h"

#include "core/api/VexloApi.h"
#include "core/errors/ApiErrorValue.h"
#include "core/state/AnswerGuard.h"
#include "features/company/ChatOversightView.h"

namespace vexlo {

QString CompanyChatsModel::area() const
{
    if (m_pairs)
        return QStringLiteral("list");
    return m_failure ? QStringLiteral("error") : QStringLiteral("skeleton");
}

QVariant CompanyChatsModel::error() const { return m_pairs ? QVariant() : errorStateValue(m_failure); }

QVariantList CompanyChatsModel::rows() const
{
    QVariantList rows;
    if (!m_pairs)
        return rows;
    const L l = strings();
    // One `now` for all rows keeps every date in the list relative to the same moment.
    const QDateTime at = now();
    for (const ChatPair &pair : *m_pairs)
        rows.append(chatoversight::pairRow(pair, l, at));
    return rows;
}

void CompanyChatsModel::load() { loaded(); }

QCoro::Task<> CompanyChatsModel::loaded()
{
    if (!app())
        co_return;
    const quint64 number = startLoad();
    const AnswerGuard live(this, AnswerGuardBase::SessionReader(), latestLoad());
    m_failure.reset();
    emit changed();
    std::optional<QList<ChatPair>> answer;
    std::optional<ApiError> failure;
    try {
        QCoro::Task<QList<ChatPair>> call = api().companyChats(domain(), token());
        answer = co_await std::move(call);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live || !live->finishLoad(number))
        co_return;
    // A failure after a list has arrived leaves the list showing, because area and error check the
    // pairs first.
    if (answer)
        live->m_pairs = std::move(answer);
    else
        live->m_failure = failure;
    emit live->changed();
}

} // namespace vexlo
