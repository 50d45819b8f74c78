#pragma once

#include "core/Task.h"
#include "openai/OpenAIClient.h"
#include "replies/ReplyHost.h"
#include "storage/MessageError.h"

#include <QCoroTask>

#include <chrono>
#include <exception>

// Drives a pending assistant message through a background response: create, record the
// response id, poll every two seconds until the service reports an end state, then store the
// images (and for some hosts the raw response) and apply the result through the host.
// Failures are thrown; the host records them with markFailed.
namespace ReplyEngine {

constexpr std::chrono::seconds pollInterval{2};
// Failed polls in a row that are retried; the next one ends the reply.
constexpr int pollRetries = 7;

// Creates the response and polls it to its end. A cancel during the create request lets the
// request finish and then cancels the response it started on the service; the task ends only
// after that, so a host waiting for it knows the cancel request went out.
QCoro::Task<> startReply(QByteArray body, OpenAIClient client, ReplyHost *host, QUuid messageId,
                         CancelToken token);
// Polls an existing response to its end, starting from `current` when there is one.
QCoro::Task<> pollReply(OpenAIClient client, QString responseId, std::optional<FetchedResponse> current,
                        ReplyHost *host, QUuid messageId, CancelToken token);
// Polls the message's stored response again (after a relaunch, a return to the foreground, or
// the retry of a resumable failure). Throws Cancelled when the message has no response id.
QCoro::Task<> resumeReply(ReplyHost *host, QUuid messageId, OpenAIClient client, CancelToken token);

// The user-facing failure for an error of the engine.
MessageError messageError(std::exception_ptr error, const std::optional<QString> &responseId);
// Marks a still-pending message failed with the error; false (and nothing changed) otherwise.
bool markFailed(Message &message, std::exception_ptr error);

// Asks the service to stop a response, on its own task; the outcome changes nothing for the
// caller, which has already settled the message. The handle lets a host wait for the request.
TaskHandle cancelOnService(OpenAIClient client, QString responseId);

// Tests shorten the wait between polls; the app always waits pollInterval.
void setPollIntervalForTesting(std::chrono::milliseconds interval);

} // namespace ReplyEngine
