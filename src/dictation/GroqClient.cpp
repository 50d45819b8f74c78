/*
 * Reads a recording from disk, posts it as a multipart form and reduces the JSON answer to plain
 * text. transcribe() drives the path: readRecording() loads the whole file, multipartBody() wraps
 * it, perform() carries out the exchange and transcriptFromAnswer() judges the reply. The body and
 * answer steps are static and work from their arguments alone. Failures travel as exceptions; a
 * malformed answer becomes an APIError with status 0.
 */
#include "dictation/GroqClient.h"

#include "openai/HttpTransport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
constexpr std::chrono::seconds requestTimeout{60};
const QByteArray crlf = QByteArrayLiteral("\r\n");

// Whisper marks segments it probably hallucinated over silence with both a high no-speech
// probability and a low confidence; either one alone is common in real speech.
constexpr double silentNoSpeechProbability = 0.6;
constexpr double silentAverageLogProbability = -1.0;

struct Segment
{
    QString text;
    double averageLogProbability;
    double noSpeechProbability;

    // Both comparisons are strict and both must hold: 0.9 with -1.4 is dropped, while 0.9 with
    // -0.3, or exactly 0.6 with -1.4, is kept.
    bool isLikelySilence() const
    {
        return noSpeechProbability > silentNoSpeechProbability
            && averageLogProbability < silentAverageLogProbability;
    }
};

[[noreturn]] void throwInvalidResponse()
{
    throw APIError(APIError::Service::Groq, u"Invalid response"_s, 0);
}

// Empty when the value is not an object or one of the three fields is missing or of another type.
// toObject() gives an empty object for other values, so the lookups can run before the check.
std::optional<Segment> segmentFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue text = object.value("text"_L1);
    const QJsonValue logProbability = object.value("avg_logprob"_L1);
    const QJsonValue noSpeech = object.value("no_speech_prob"_L1);
    if (!value.isObject() || !text.isString() || !logProbability.isDouble() || !noSpeech.isDouble())
        return std::nullopt;
    return Segment{text.toString(), logProbability.toDouble(), noSpeech.toDouble()};
}

QByteArray readRecording(const QString &fileURL)
{
    QFile file(fileURL);
    if (!file.open(QIODevice::ReadOnly))
        throw RecordingReadError(file.errorString());
    QByteArray audio = file.readAll();
    // readAll() has no failure result of its own; only error() tells a read that broke off from a
    // short file.
    if (file.error() != QFileDevice::NoError)
        throw RecordingReadError(file.errorString());
    return audio;
}
} // namespace

QCoro::Task<QString> GroqClient::transcribe(QString fileURL, QString language, CancelToken token) const
{
    const QByteArray audio = readRecording(fileURL);
    // A fresh random boundary for each request keeps the delimiter from turning up inside the
    // audio bytes, where it would end the file part early.
    const QByteArray boundary = "Boundary-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();

    HttpRequest request;
    request.url = QUrl(baseURL() + u"/openai/v1/audio/transcriptions"_s);
    request.method = "POST";
    request.idleLimit = requestTimeout;
    request.headers.emplaceBack("Authorization", "Bearer " + m_apiKey.toUtf8());
    request.headers.emplaceBack("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.body = multipartBody(boundary, audio, language);

    const QByteArray answer = co_await perform(std::move(request), APIError::Service::Groq, std::move(token));
    co_return transcriptFromAnswer(answer);
}

QString GroqClient::baseURL()
{
    QString base = qEnvironmentVariable("GROQ_BASE_URL", u"https://api.groq.com"_s);
    // The request path starts with a slash, so trailing ones here would double it.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QByteArray GroqClient::multipartBody(const QByteArray &boundary, const QByteArray &audio,
                                     const QString &language)
{
    const QByteArray delimiter = "--" + boundary;
    QByteArray body;
    // The extra 1024 bytes leave room for the boundary lines, headers and short fields, so
    // appending the audio need not reallocate.
    body.reserve(audio.size() + 1024);
    // Groq goes by the declared name and type, not by the recording's own file name.
    body += delimiter + crlf;
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"dictation.m4a\"" + crlf;
    body += "Content-Type: audio/m4a" + crlf + crlf;
    // This line break belongs to the delimiter that follows, not to the audio.
    body += audio + crlf;

    // verbose_json is what brings the segments with their probabilities; transcriptFromAnswer()
    // has nothing to filter without them.
    const std::pair<QByteArray, QByteArray> fields[] = {
        {"model", "whisper-large-v3"},
        {"language", language.toUtf8()},
        {"response_format", "verbose_json"},
        {"temperature", "0"},
    };
    for (const auto &[name, value] : fields) {
        body += delimiter + crlf;
        body += "Content-Disposition: form-data; name=\"" + name + '"' + crlf + crlf;
        body += value + crlf;
    }
    body += delimiter + "--" + crlf;
    return body;
}

QString GroqClient::transcriptFromAnswer(const QByteArray &answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        throwInvalidResponse();
    const QJsonObject transcription = document.object();
    const QJsonValue text = transcription.value("text"_L1);
    const QJsonValue segments = transcription.value("segments"_L1);
    // Absent and null are accepted, another type is not: {} gives an empty transcript, {"text": 5}
    // throws.
    const bool textUsable = text.isString() || text.isNull() || text.isUndefined();
    const bool segmentsUsable = segments.isArray() || segments.isNull() || segments.isUndefined();
    if (!textUsable || !segmentsUsable)
        throwInvalidResponse();

    // Without segments the full text stands unfiltered. An empty array is still an array, so it
    // takes the path below and gives an empty transcript whatever "text" says.
    if (!segments.isArray())
        return text.toString().trimmed();

    QString joined;
    for (const QJsonValue &value : segments.toArray()) {
        const std::optional<Segment> segment = segmentFromJson(value);
        // One malformed segment fails the whole answer, so words are not lost silently.
        if (!segment)
            throwInvalidResponse();
        // Segment texts carry their own leading spaces; they are joined as they are.
        if (!segment->isLikelySilence())
            joined += segment->text;
    }
    return joined.trimmed();
}
