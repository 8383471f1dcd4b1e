#include "core/api/VexloApi.h"

namespace vexlo {

QString VexloApi::one()
{
    return QStringLiteral("1");
}

RequestOptions VexloApi::withToken(std::optional<QString> token) const
{
    RequestOptions options;
    options.withToken = tokenFor(std::move(token));
    return options;
}

RequestOptions VexloApi::jsonBody(QJsonObject body, std::optional<QString> token) const
{
    RequestOptions options = withToken(std::move(token));
    options.body = std::move(body);
    return options;
}

RequestOptions VexloApi::formBody(MultipartForm form, std::optional<QString> token) const
{
    RequestOptions options = withToken(std::move(token));
    options.body = std::move(form);
    return options;
}

} // namespace vexlo
