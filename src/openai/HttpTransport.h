#pragma once

#include "core/Task.h"
#include "openai/APIError.h"
#include "openai/HttpRequest.h"

#include <QByteArray>
#include <QCoroTask>

// The one HTTP transport of the app, shared by the OpenAI and Groq calls: one connection pool,
// made on first use on the main thread, with a 60-second idle limit per request (unless the
// request sets its own) and a 300-second limit per transfer. Qt Network stays in the network
// plugin (see NetworkPlugin.h), loaded by the first request.

// Sends the request and returns the body of a 2xx answer. Every other outcome is an APIError
// of the given service, or Cancelled when the token was cancelled (before or during the call).
QCoro::Task<QByteArray> perform(HttpRequest request, APIError::Service service, CancelToken token);
