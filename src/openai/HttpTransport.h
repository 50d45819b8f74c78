#pragma once

#include "core/Task.h"
#include "openai/APIError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

class QNetworkAccessManager;

// The one HTTP transport of the app, shared by the OpenAI and Groq calls. Made on first use on
// the main thread, with a 60-second idle limit per request and a 300-second limit per transfer.
QNetworkAccessManager &sharedNetwork();

// Sends the request and returns the body of a 2xx answer. Every other outcome is an APIError
// of the given service, or Cancelled when the token was cancelled (before or during the call).
QCoro::Task<QByteArray> perform(QNetworkRequest request, QByteArray method, QByteArray body,
                                APIError::Service service, CancelToken token);
