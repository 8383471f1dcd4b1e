#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

namespace vexlo {

class L;

enum class ApiErrorKind {
    unauthorized,
    forbidden,
    notFound,
    validation,
    rateLimited,
    server,
    timeout,
    network,
    unknown,
};

// "ApiErrorKind.rateLimited"
QString kindText(ApiErrorKind kind);

// The one failure that API calls raise and screens show. `message` is always filled: the
// server's own text, or a default text in the language shown when the failure happened.
class ApiError : public std::exception {
public:
    using FieldErrors = QMap<QString, QStringList>;

    ApiError(ApiErrorKind kind, QString message, std::optional<QString> code = {},
             std::optional<int> status = {}, FieldErrors fieldErrors = {},
             std::optional<std::chrono::seconds> retryAfter = {});

    // The error a caller shows for a failure that is not an ApiError.
    static ApiError unexpected(const L &strings);
    // The failure as an ApiError: itself when it is one, the unreadable-file error for a local
    // file that could not be read, else unexpected().
    static ApiError of(const std::exception_ptr &failure, const L &strings);

    ApiErrorKind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const std::optional<QString> &code() const { return m_code; }
    const std::optional<int> &status() const { return m_status; }
    const FieldErrors &fieldErrors() const { return m_fieldErrors; }
    const std::optional<std::chrono::seconds> &retryAfter() const { return m_retryAfter; }

    // Whether this error stands for a failure that was not an error of its own: an answer of
    // the wrong shape, a local file that could not be read (made by of() and unexpected()).
    // A screen with a text of its own for such failures shows it: messageOr(text).
    bool isConverted() const { return m_converted; }
    const QString &messageOr(const QString &ownText) const { return m_converted ? ownText : m_message; }

    // The first server message for a form field.
    std::optional<QString> field(const QString &name) const;
    // Whether a validation error belongs under one of the given form fields, not in a banner.
    bool shownAt(const QStringList &names) const;

    // "ApiError(ApiErrorKind.notFound, status=404, code=null): Not found."
    QString toString() const;
    const char *what() const noexcept override;

private:
    ApiErrorKind m_kind;
    QString m_message;
    std::optional<QString> m_code;
    std::optional<int> m_status;
    FieldErrors m_fieldErrors;
    std::optional<std::chrono::seconds> m_retryAfter;
    bool m_converted = false;
    QByteArray m_what;
};

// A response whose JSON does not have the shape the caller asked for. Never shown as such:
// the typed APIs turn it into ApiError::unexpected().
class ResponseShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A local file of a form that could not be opened or measured (gone, unreadable, not
// allowed): nothing reached the server. Never shown as such: the typed APIs turn it into the
// unreadable-file ApiError.
class LocalFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vexlo
