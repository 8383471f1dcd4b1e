/*
 * Loads a read-only thread between two members page by page and builds its rows from the held
 * messages on every read. loaded(older) either replaces the messages with the newest page or puts
 * an older page in front of them. Each load takes a number, so an answer that a newer load has
 * overtaken is dropped. The member setters emit changed only when a value really changes.
 */
#include "features/company/CompanyThreadModel.h"

#include "core/api/VexloApi.h"
#include "core/errors/ApiErrorValue.h"
#include "core/state/AnswerGuard.h"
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
    // Only older loads are kept from overlapping, so a plain load can still start while one runs.
    if (!m_loadingOlder)
        loaded(true);
}

QCoro::Task<> CompanyThreadModel::loaded(bool older)
{
    if (!app())
        co_return;
    const AnswerGuard live(this);
    const quint64 number = startLoad();
    if (older)
        m_loadingOlder = true;
    emit changed();
    // Older messages: those before the oldest one shown.
    const std::optional<qint64> before =
        older && !m_messages.isEmpty() ? std::optional<qint64>(m_messages.first().id()) : std::nullopt;
    std::optional<CompanyThread> page;
    std::optional<ApiError> failure;
    try {
        QCoro::Task<CompanyThread> call = api().companyThread(m_aEmail, m_bEmail, before, domain(), token());
        page = co_await std::move(call);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    // The flag is cleared before the staleness check, so the older button comes back even when
    // this answer is dropped.
    if (older)
        live->m_loadingOlder = false;
    // A stale answer still emits, to publish the cleared loadingOlder flag.
    if (!live->finishLoad(number)) {
        emit live->changed();
        co_return;
    }
    if (page) {
        // Prepending keeps the messages oldest first: a page with messages 1 to 80 put before the
        // shown 81 to 160 gives 1 to 160.
        if (older)
            live->m_messages = page->messages + live->m_messages;
        else
            live->m_messages = page->messages;
        live->m_hasMore = page->hasMore;
        live->m_loaded = true;
        live->m_failure.reset();
    } else {
        // A failed older load sets m_failure, yet area stays loaded once anything has arrived.
        live->m_failure = failure;
    }
    emit live->changed();
}

} // namespace vexlo
