#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"
#include "core/networking/PathSegment.h"

namespace vexlo {

// --- Company ---------------------------------------------------------------------------------------

QCoro::Task<QList<CompanyDomain>> VexloApi::companyDomains(bool sync, std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    if (sync)
        options.query = {{QStringLiteral("sync"), QStringLiteral("1")}};
    const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/company"), options);
    const QJsonObject data = shape::object(result);
    co_return parse::objectList<CompanyDomain>(data.value(u"domains"));
}

QCoro::Task<QJsonObject> VexloApi::openMemberMailbox(QString email, std::optional<QString> token)
{
    const QString path = QStringLiteral("/company/members/") + pathSegment(email) + QStringLiteral("/open");
    const ApiResult<QJsonValue> result = co_await m_client.post(path, withToken(std::move(token)));
    co_return shape::object(result);
}

} // namespace vexlo
