#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The error of every HTTP call to OpenAI or Groq. Callers word it for the user by status and
// code; status 0 means there was no usable answer (network failure, or a success answer whose
// body did not decode).
class APIError : public std::exception
{
public:
    enum class Service {
        OpenAI,
        Groq
    };

    APIError(Service service, QString message, int status, std::optional<QString> code = {});

    Service service;
    QString message;
    int status;
    std::optional<QString> code;

    const char *what() const noexcept override { return m_what.constData(); }

    // The message used when an error answer carries none of its own: "500 Internal Server Error".
    static QString fallbackMessage(int status);

private:
    QByteArray m_what;
};
