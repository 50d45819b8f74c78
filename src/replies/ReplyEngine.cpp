#include "replies/ReplyEngine.h"

#include "media/ImageProcessing.h"
#include "openai/APIError.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace ReplyEngine {

namespace {

std::chrono::milliseconds pollWait = pollInterval;

// The texts are marked where they are written, so that lupdate finds them in this context.
QString text(const char *english) { return QCoreApplication::translate("ReplyEngine", english); }

// What Finish made from a final response, before it is applied.
struct FinishedReply
{
    QString text;
    QList<GeneratedImage> images;
    std::optional<StoredFile> rawResponse;
    // Images of the response that could not be stored, and why the last one could not.
    int unstoredImages = 0;
    QString unstoredReason;

    QList<StoredFile> files() const
    {
        QList<StoredFile> files;
        for (const GeneratedImage &image : images)
            files << image.full << image.input;
        if (rawResponse)
            files << *rawResponse;
        return files;
    }
};

QString sniffImageType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return u"image/jpeg"_s;
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return u"image/webp"_s;
    return u"image/png"_s;
}

// Off the main thread: decode the content and write its blobs.
FinishedReply storeReply(const FetchedResponse &final, bool keepRaw)
{
    ReplyContent content = replyContent(final.response);
    FinishedReply reply;
    reply.text = std::move(content.text);
    for (const QByteArray &bytes : content.images) {
        StoredFile full;
        try {
            full = StoredFile::save(bytes, sniffImageType(bytes));
        } catch (const BlobError &error) {
            ++reply.unstoredImages;
            reply.unstoredReason = error.reason();
            continue;
        }
        StoredFile input = full;
        try {
            const PreparedImage prepared = prepareImage(bytes);
            input = StoredFile::save(prepared.bytes, prepared.mimeType);
        } catch (...) {
            // Later turns then send the full image instead of a reduced copy.
        }
        reply.images.append(GeneratedImage{full, input});
    }
    if (keepRaw) {
        try {
            reply.rawResponse = StoredFile::save(final.raw, u"application/json"_s);
        } catch (const BlobError &) {
        }
    }
    return reply;
}

// The remark for images of a finished reply that could not be stored, so they do not vanish
// without a word.
std::optional<QString> unstoredImagesNotice(const FinishedReply &reply)
{
    if (reply.unstoredImages == 0)
        return std::nullopt;
    if (reply.unstoredImages == 1)
        return text(QT_TRANSLATE_NOOP("ReplyEngine", "An image could not be saved: %1.")).arg(reply.unstoredReason);
    return text(QT_TRANSLATE_NOOP("ReplyEngine", "%1 images could not be saved: %2.")).arg(reply.unstoredImages).arg(reply.unstoredReason);
}

// Sets the result on a message that is still pending; false when it no longer is.
bool applyReply(Message &message, const OpenAIResponse &response, const FinishedReply &reply)
{
    if (message.status != Message::Status::Pending)
        return false;
    message.text = reply.text;
    message.images = reply.images;
    message.rawResponse = reply.rawResponse;
    message.phase.reset();
    if (response.status == "failed"_L1) {
        message.status = Message::Status::Failed;
        const std::optional<QString> serviceMessage = response.error ? response.error->message : std::nullopt;
        message.error = MessageError{serviceMessage.value_or(text(QT_TRANSLATE_NOOP("ReplyEngine", "Something went wrong."))), false, false};
    } else if (response.status == "cancelled"_L1) {
        message.status = Message::Status::Cancelled;
    } else {
        message.status = Message::Status::Done;
        if (response.status == "incomplete"_L1) {
            const auto reason = response.incompleteDetails ? response.incompleteDetails->reason : std::nullopt;
            message.notice = reason ? text(QT_TRANSLATE_NOOP("ReplyEngine", "The response is incomplete (%1).")).arg(*reason)
                                    : text(QT_TRANSLATE_NOOP("ReplyEngine", "The response is incomplete."));
        } else if (reply.text.isEmpty() && reply.images.isEmpty() && reply.unstoredImages == 0) {
            message.notice = text(QT_TRANSLATE_NOOP("ReplyEngine", "The response was empty."));
        }
        if (const std::optional<QString> unstored = unstoredImagesNotice(reply))
            message.notice = message.notice ? *message.notice + u' ' + *unstored : *unstored;
    }
    return true;
}

QCoro::Task<> finish(FetchedResponse finalResponse, ReplyHost *host, QUuid messageId, CancelToken token)
{
    // Lambdas below capture locals only: GCC 12 binds a by-reference capture of a coroutine
    // parameter to the caller's copy, which is gone after the first suspension.
    const FetchedResponse final = std::move(finalResponse);
    const bool keepRaw = host->keepsRawResponse();
    auto store = [final, keepRaw] { return storeReply(final, keepRaw); };
    const FinishedReply reply = co_await runInBackground(std::move(store));
    // A host that cancelled the task may be gone by now; the blobs are nobody's.
    if (token.isCancelled()) {
        StoredFile::deleteFiles(reply.files());
        throw Cancelled();
    }
    bool applied = false;
    host->update(messageId, [&](Message &message) { applied = applyReply(message, final.response, reply); });
    if (applied)
        host->save();
    else
        StoredFile::deleteFiles(reply.files());
}

void updatePhase(ReplyHost *host, const QUuid &messageId, const OpenAIResponse &response)
{
    const Message::Phase phase = isGeneratingImage(response) ? Message::Phase::Image : Message::Phase::Thinking;
    host->update(messageId, [phase](Message &message) {
        if (message.status == Message::Status::Pending && message.phase != phase)
            message.phase = phase;
    });
}

// The create request runs to its answer (within its time-out) even when the task is cancelled:
// by then the service may have started the response, which would run on unseen and billed,
// and only the answer's id lets it be cancelled. A cancelled task sends that cancel request
// and ends with Cancelled, without touching the host, which has settled the message itself.
QCoro::Task<FetchedResponse> createCancellingIfStopped(OpenAIClient client, QByteArray body, CancelToken token)
{
    token.throwIfCancelled();
    FetchedResponse created = co_await client.createResponse(std::move(body));
    if (token.isCancelled()) {
        try {
            co_await client.cancelResponse(created.response.id);
        } catch (...) {
        }
        throw Cancelled();
    }
    co_return created;
}

bool isRetryable(const APIError &error)
{
    return error.status == 0 || error.status >= 500
        || (error.status == 429 && error.code != u"insufficient_quota"_s);
}

} // namespace

void setPollIntervalForTesting(std::chrono::milliseconds interval) { pollWait = interval; }

QCoro::Task<> startReply(QByteArray body, OpenAIClient client, ReplyHost *host, QUuid messageId,
                         CancelToken token)
{
    FetchedResponse created = co_await createCancellingIfStopped(client, std::move(body), token);
    const QString responseId = created.response.id;
    host->update(messageId, [&](Message &message) { message.responseId = responseId; });
    host->save();
    co_await pollReply(std::move(client), responseId, std::move(created), host, messageId, token);
}

QCoro::Task<> pollReply(OpenAIClient client, QString responseId, std::optional<FetchedResponse> current,
                        ReplyHost *host, QUuid messageId, CancelToken token)
{
    int failures = 0;
    for (;;) {
        if (current) {
            if (!current->response.isRunning()) {
                co_await finish(std::move(*current), host, messageId, token);
                co_return;
            }
            updatePhase(host, messageId, current->response);
        }
        if (current || failures > 0)
            co_await sleepFor(pollWait, token);
        try {
            current = co_await client.fetchResponse(responseId, token);
            failures = 0;
        } catch (const APIError &error) {
            if (!isRetryable(error) || failures >= pollRetries)
                throw;
            ++failures;
        }
    }
}

QCoro::Task<> resumeReply(ReplyHost *host, QUuid messageId, OpenAIClient client, CancelToken token)
{
    const std::optional<Message> message = host->message(messageId);
    if (!message || !message->responseId)
        throw Cancelled();
    co_await pollReply(std::move(client), *message->responseId, std::nullopt, host, messageId, token);
}

MessageError messageError(std::exception_ptr error, const std::optional<QString> &responseId)
{
    const bool hasResponse = responseId.has_value();
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        if (apiError.status == 0)
            return {text(QT_TRANSLATE_NOOP("ReplyEngine", "Couldn't reach OpenAI. Check your connection and try again.")), false, hasResponse};
        if (!hasResponse)
            return {apiError.message, apiError.status == 401, false};
        if (apiError.status >= 500)
            return {apiError.message, false, true};
        if (apiError.status == 429)
            return {apiError.message, false, apiError.code != u"insufficient_quota"_s};
        return {apiError.message, apiError.status == 401, false};
    } catch (const Cancelled &) {
        return {text(QT_TRANSLATE_NOOP("ReplyEngine", "The request was interrupted.")), false, hasResponse};
    } catch (...) {
        return {text(QT_TRANSLATE_NOOP("ReplyEngine", "Something went wrong.")), false, false};
    }
}

TaskHandle cancelOnService(OpenAIClient client, QString responseId)
{
    return TaskHandle::launch([client, responseId](CancelToken token) -> QCoro::Task<> {
        try {
            co_await client.cancelResponse(responseId, token);
        } catch (...) {
        }
    });
}

bool markFailed(Message &message, std::exception_ptr error)
{
    if (message.status != Message::Status::Pending)
        return false;
    message.status = Message::Status::Failed;
    message.phase.reset();
    message.error = messageError(error, message.responseId);
    return true;
}

} // namespace ReplyEngine
