#include "features/company/CompanyChatsModel.h"

#include "core/api/VexloApi.h"
#include "core/errors/ApiErrorValue.h"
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
    QPointer<CompanyChatsModel> self(this);
    const quint64 number = startLoad();
    m_failure.reset();
    emit changed();
    std::optional<QList<ChatPair>> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<ChatPair>> call = api().companyChats(domain(), token());
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !finishLoad(number))
        co_return;
    if (answer)
        m_pairs = std::move(answer);
    else
        m_failure = failureOf(failure);
    emit changed();
}

} // namespace vexlo
