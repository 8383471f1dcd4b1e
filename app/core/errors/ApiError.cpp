/*
 * Builds the error value and its text, and maps any caught failure to an ApiError through of().
 * The constructor renders toString() once into m_what, so what() returns a pointer that lives as
 * long as the error.
 */
#include "core/errors/ApiError.h"

#include "l10n/L.h"

namespace vexlo {

QString kindText(ApiErrorKind kind)
{
    // Indexed by the enum's value, so the order must match ApiErrorKind: rateLimited is 4, giving
    // "ApiErrorKind.rateLimited".
    static const char *const names[] = {
        "unauthorized", "forbidden", "notFound", "validation", "rateLimited",
        "server",       "timeout",   "network",  "unknown",
    };
    return QStringLiteral("ApiErrorKind.") + QLatin1String(names[int(kind)]);
}

// The text for what() is computed last; m_what is declared after every member toString() reads, so
// those are already set when it runs.
ApiError::ApiError(ApiErrorKind kind, QString message, std::optional<QString> code,
                   std::optional<int> status, FieldErrors fieldErrors,
                   std::optional<std::chrono::seconds> retryAfter)
    : m_kind(kind),
      m_message(std::move(message)),
      m_code(std::move(code)),
      m_status(status),
      m_fieldErrors(std::move(fieldErrors)),
      m_retryAfter(retryAfter),
      m_what(toString().toUtf8())
{
}

ApiError ApiError::unexpected(const L &strings)
{
    ApiError error(ApiErrorKind::unknown, strings.errUnexpected());
    error.m_converted = true;
    return error;
}

ApiError ApiError::of(const std::exception_ptr &failure, const L &strings)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return error;
    } catch (const LocalFileError &) {
        ApiError error(ApiErrorKind::unknown, strings.composeAttachmentUnreadable());
        error.m_converted = true;
        return error;
    } catch (...) {
        return unexpected(strings);
    }
}

std::optional<QString> ApiError::field(const QString &name) const
{
    const auto it = m_fieldErrors.constFind(name);
    // A field that is present with an empty list counts as having no message.
    if (it == m_fieldErrors.cend() || it->isEmpty())
        return std::nullopt;
    return it->first();
}

bool ApiError::shownAt(const QStringList &names) const
{
    if (m_kind != ApiErrorKind::validation)
        return false;
    for (const QString &name : names) {
        if (field(name))
            return true;
    }
    return false;
}

QString ApiError::toString() const
{
    const QString status = m_status ? QString::number(*m_status) : QStringLiteral("null");
    const QString code = m_code ? *m_code : QStringLiteral("null");
    return QStringLiteral("ApiError(%1, status=%2, code=%3): ")
               .arg(kindText(m_kind), status, code)
        + m_message;
}

const char *ApiError::what() const noexcept { return m_what.constData(); }

} // namespace vexlo
