#include "features/company/CompanyThreadModel.h"

#include "core/api/VexloApi.h"
#include "core/errors/ApiErrorValue.h"
#include "features/company/ChatOversightView.h"

namespace vexlo {

void CompanyThreadModel::set(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void CompanyThreadModel::setAEmail(const QString &value) { set(m_aEmail, value); }
void CompanyThreadModel::setBEmail(const QString &value) { set(m_bEmail, value); }
void CompanyThreadModel::setALabel(const QString &value) { set(m_aLabel, value); }
void CompanyThreadModel::setBLabel(const QString &value) { set(m_bLabel, value); }

QString CompanyThreadModel::title() const { return chatoversight::pairTitle(m_aLabel, m_bLabel); }

QString CompanyThreadModel::area() const
{
    if (m_loaded)
        return QStringLiteral("loaded");
    return m_failure ? QStringLiteral("error") : QStringLiteral("skeleton");
}

QVariant CompanyThreadModel::error() const { return m_loaded ? QVariant() : errorStateValue(m_failure); }

QVariantList CompanyThreadModel::rows() const
{
    const chatoversight::Members members{m_aEmail, m_bEmail, m_aLabel, m_bLabel};
    return chatoversight::threadRows(m_messages, members, strings(), now());
}

void CompanyThreadModel::load() { loaded(false); }

void CompanyThreadModel::loadOlder()
{
    if (!m_loadingOlder)
        loaded(true);
}

QCoro::Task<> CompanyThreadModel::loaded(bool older)
{
    if (!app())
        co_return;
    QPointer<CompanyThreadModel> self(this);
    const quint64 number = startLoad();
    if (older)
        m_loadingOlder = true;
    emit changed();
    // Older messages: those before the oldest one shown.
    const std::optional<qint64> before =
        older && !m_messages.isEmpty() ? std::optional<qint64>(m_messages.first().id()) : std::nullopt;
    std::optional<CompanyThread> page;
    std::exception_ptr failure;
    try {
        QCoro::Task<CompanyThread> call = api().companyThread(m_aEmail, m_bEmail, before, domain(), token());
        page = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (older)
        m_loadingOlder = false;
    if (!finishLoad(number)) {
        emit changed();
        co_return;
    }
    if (page) {
        if (older)
            m_messages = page->messages + m_messages;
        else
            m_messages = page->messages;
        m_hasMore = page->hasMore;
        m_loaded = true;
        m_failure.reset();
    } else {
        m_failure = failureOf(failure);
    }
    emit changed();
}

} // namespace vexlo
