/*
 * Builds the error that failed service calls throw, and words a status whose answer brought no
 * message. The fallback text joins the number with a phrase from a fixed table, or with a general
 * phrase for its range.
 */
#include "openai/APIError.h"

#include <QHash>

namespace {
QString reasonPhrase(int status)
{
    static const QHash<int, QString> phrases{
        {400, QStringLiteral("Bad Request")},
        {401, QStringLiteral("Unauthorized")},
        {402, QStringLiteral("Payment Required")},
        {403, QStringLiteral("Forbidden")},
        {404, QStringLiteral("Not Found")},
        {405, QStringLiteral("Method Not Allowed")},
        {408, QStringLiteral("Request Timeout")},
        {409, QStringLiteral("Conflict")},
        {410, QStringLiteral("Gone")},
        {413, QStringLiteral("Content Too Large")},
        {415, QStringLiteral("Unsupported Media Type")},
        {422, QStringLiteral("Unprocessable Content")},
        {429, QStringLiteral("Too Many Requests")},
        {500, QStringLiteral("Internal Server Error")},
        {501, QStringLiteral("Not Implemented")},
        {502, QStringLiteral("Bad Gateway")},
        {503, QStringLiteral("Service Unavailable")},
        {504, QStringLiteral("Gateway Timeout")},
    };
    if (const auto it = phrases.constFind(status); it != phrases.constEnd())
        return *it;
    // Only statuses outside the table get here. The higher range must be tested first, or 599
    // would read "Client Error"; 418 gives "Client Error" and 302 "Unknown Status".
    if (status >= 500)
        return QStringLiteral("Server Error");
    if (status >= 400)
        return QStringLiteral("Client Error");
    return QStringLiteral("Unknown Status");
}
} // namespace

// The UTF-8 copy reads this->message because the parameter has already been moved from. That needs
// m_what declared after message.
APIError::APIError(Service service, QString message, int status, std::optional<QString> code)
    : service(service), message(std::move(message)), status(status), code(std::move(code)),
      m_what(this->message.toUtf8())
{
}

QString APIError::fallbackMessage(int status)
{
    return QString::number(status) + u' ' + reasonPhrase(status);
}
