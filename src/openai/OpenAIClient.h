#pragma once

#include "core/Task.h"
#include "openai/OpenAIResponse.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>
#include <QUrl>

#include <chrono>

// A decoded response together with the bytes it came from (kept for the raw-response blob).
struct FetchedResponse
{
    OpenAIResponse response;
    QByteArray raw;
};

// The app's one way to the OpenAI API. Made on demand with the current key and dropped after
// use; it keeps no state between calls. Failures are APIError (service OpenAI) or Cancelled.
class OpenAIClient
{
public:
    static constexpr std::chrono::seconds createTimeout{60};
    static constexpr std::chrono::seconds fetchTimeout{20};
    static constexpr std::chrono::seconds cancelTimeout{60};
    static constexpr std::chrono::seconds listTimeout{20};

    explicit OpenAIClient(QString apiKey);

    // "https://api.openai.com/v1", or OPENAI_BASE_URL when it is set.
    static QString baseURL();

    QCoro::Task<FetchedResponse> createResponse(QByteArray body, CancelToken token = {}) const;
    // Both fail with a 404, and send nothing, for the ids "." and "..", which no URL can carry
    // as one path segment.
    QCoro::Task<FetchedResponse> fetchResponse(QString responseId, CancelToken token = {}) const;
    QCoro::Task<OpenAIResponse> cancelResponse(QString responseId, CancelToken token = {}) const;
    // Model ids, newest first; models the service lists with equal times keep its order.
    QCoro::Task<QStringList> listModels(CancelToken token = {}) const;

    // The id as one path segment: everything outside the path characters, and "/", escaped.
    static QByteArray encodedId(const QString &responseId);

    // Stretches every time-out by this factor; tests shorten them, the app never does.
    static void setTimeoutScaleForTesting(double scale);

private:
    QCoro::Task<QByteArray> send(QByteArray method, QByteArray path, QByteArray body,
                                 std::chrono::milliseconds timeout, CancelToken token) const;

    QString m_apiKey;
};

// Decodes a model list ("data": [{"id", "created"?}]) and orders it newest first, keeping
// the service's order among equal times. Nothing when the list does not decode.
std::optional<QStringList> decodeModelList(const QByteArray &json);
