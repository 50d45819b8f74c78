#include "StandIn.h"
#include "TestEnvironment.h"
#include "dictation/GroqClient.h"
#include "openai/HttpTransport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Bytes that a text-minded body builder would mangle: a NUL, a CR LF, a delimiter look-alike.
const QByteArray audioBytes = QByteArray("\x00\x00\x00\x1c"
                                         "ftypM4A \r\n--Boundary-X\r\n\xff\xfe",
                                         30);

// The file name is fixed, so each call replaces the recording of the call before. The default
// bytes contain NULs, which is why they are built with an explicit length of 30; without it the
// array would end at the first NUL and be empty.
QString writeAudio(const QByteArray &bytes = audioBytes)
{
    const QString path = QDir(TestEnvironment::current().tempPath()).filePath(u"recording.m4a"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the recording");
    return path;
}

// One scripted answer of the transcription route. The body passes through a QString, so it has to
// be valid UTF-8.
QJsonObject fault(int status, const QByteArray &body)
{
    return QJsonObject{{"route"_L1, "groq-transcriptions"_L1}, {"status"_L1, status}, {"body"_L1, QString::fromUtf8(body)}};
}

// Going through QJsonDocument escapes the text, so a segment may contain a line break, as " two\n"
// does in one of the rows.
QByteArray segment(const char *text, double averageLogProbability, double noSpeechProbability)
{
    return QJsonDocument(QJsonObject{{"id"_L1, 0}, {"text"_L1, QString::fromUtf8(text)}, {"avg_logprob"_L1, averageLogProbability}, {"no_speech_prob"_L1, noSpeechProbability}})
        .toJson(QJsonDocument::Compact);
}

// The text is pasted in without escaping, so it must not hold quotes, backslashes or line breaks.
// The default differs from the segment texts used here, so a transcript taken from the wrong field
// shows up.
QByteArray answerWithSegments(const QList<QByteArray> &segments, const char *text = " Whole text.")
{
    return R"({"task":"transcribe","text":")" + QByteArray(text) + R"(","segments":[)" + segments.join(',') + "]}";
}

// A body is logged either as Base64 or as text. Base64 is what keeps bytes such as the ff fe at
// the end of the test audio, which are not valid UTF-8.
QByteArray loggedBody(const QJsonObject &request)
{
    return request.contains("bodyBase64"_L1)
        ? QByteArray::fromBase64(request.value("bodyBase64"_L1).toString().toLatin1())
        : request.value("body"_L1).toString().toUtf8();
}

QString loggedHeader(const QJsonObject &request, const QString &name)
{
    const QJsonObject headers = request.value("headers"_L1).toObject();
    // Header names are case-insensitive in HTTP, so a lookup by exact key could miss one. An
    // absent header gives an empty string, which then fails the caller's comparison.
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}
} // namespace

class GroqClientTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;

    // Writes the audio anew and blocks until the answer is there. An exception thrown in the
    // client's coroutine comes out of this call, which is what lets the failure tests catch it.
    QString transcribe(const QString &key = u"gsk_standin"_s, const QString &language = u"en"_s)
    {
        return runBlocking(GroqClient(key).transcribe(writeAudio(), language));
    }

private slots:
    void init()
    {
        // The transcript given here is what the server answers as long as no fault is scripted.
        m_standIn = std::make_unique<StandIn>(QStringList{u"--transcript"_s, u"Buy milk. Then call Ana!"_s});
        m_standIn->exportBaseUrls();
    }

    void bodyIsTheFormLaidOutByteForByte()
    {
        // Each part opens with the delimiter, and the closing one has two more dashes. The audio
        // goes in unchanged, although it contains a line that looks like a delimiter. The file has
        // to stay the first part, since the test of the dictate command takes the audio from
        // there.
        const QByteArray expected =
            "--Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\r\n"
            "Content-Disposition: form-data; name=\"file\"; filename=\"dictation.m4a\"\r\n"
            "Content-Type: audio/m4a\r\n"
            "\r\n"
            + audioBytes + "\r\n"
                           "--Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\r\n"
                           "Content-Disposition: form-data; name=\"model\"\r\n"
                           "\r\n"
                           "whisper-large-v3\r\n"
                           "--Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\r\n"
                           "Content-Disposition: form-data; name=\"language\"\r\n"
                           "\r\n"
                           "es\r\n"
                           "--Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\r\n"
                           "Content-Disposition: form-data; name=\"response_format\"\r\n"
                           "\r\n"
                           "verbose_json\r\n"
                           "--Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\r\n"
                           "Content-Disposition: form-data; name=\"temperature\"\r\n"
                           "\r\n"
                           "0\r\n"
                           "--Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0--\r\n";
        QCOMPARE(GroqClient::multipartBody("Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", audioBytes, u"es"_s),
                 expected);
    }

    void transcribeSendsTheFileAsTheServiceExpects()
    {
        QCOMPARE(transcribe(u"gsk_standin"_s, u"es"_s), u"Buy milk. Then call Ana!"_s);

        const QList<QJsonObject> sent = m_standIn->requests(u"POST"_s, u"/openai/v1/audio/transcriptions"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(loggedHeader(sent[0], u"Authorization"_s), u"Bearer gsk_standin"_s);
        // The boundary is not known in advance, so the pattern checks its form, an upper-case UUID
        // after "Boundary-", and captures it for the comparison below.
        const QRegularExpressionMatch type =
            QRegularExpression(u"^multipart/form-data; boundary=(Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"_s)
                .match(loggedHeader(sent[0], u"Content-Type"_s));
        QVERIFY2(type.hasMatch(), qPrintable(loggedHeader(sent[0], u"Content-Type"_s)));
        // Rebuilding the form with the captured boundary compares the body down to the last byte.
        // It also shows that the header and the body use the same boundary.
        QCOMPARE(loggedBody(sent[0]),
                 GroqClient::multipartBody(type.captured(1).toLatin1(), audioBytes, u"es"_s));
    }

    void everyTranscriptionHasItsOwnBoundary()
    {
        transcribe();
        transcribe();
        const QList<QJsonObject> sent = m_standIn->requests(u"POST"_s, u"/openai/v1/audio/transcriptions"_s);
        QCOMPARE(sent.size(), 2);
        // The boundary is the one part of this header that varies, so different headers mean
        // different boundaries.
        QVERIFY(loggedHeader(sent[0], u"Content-Type"_s) != loggedHeader(sent[1], u"Content-Type"_s));
    }

    void answersAreFilteredJoinedAndTrimmed_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("transcript");
        // A segment is dropped when its log probability is below -1.0 and its no-speech
        // probability is above 0.6. -1.2 with 0.61 meets both; the next two rows meet one each and
        // stay.
        QTest::newRow("silence marked on both counts is dropped")
            << answerWithSegments({segment(" Hello.", -0.2, 0.1), segment(" Hmm.", -1.2, 0.61)}) << u"Hello."_s;
        QTest::newRow("high no-speech probability alone stays")
            << answerWithSegments({segment(" Hello.", -0.5, 0.61)}) << u"Hello."_s;
        QTest::newRow("low confidence alone stays")
            << answerWithSegments({segment(" Hello.", -3.0, 0.2)}) << u"Hello."_s;
        // Both limits are exclusive: -1.0 with 0.9 stays here, and -2.0 with 0.6 stays in the next
        // row.
        QTest::newRow("exactly -1.0 stays")
            << answerWithSegments({segment(" Hello.", -1.0, 0.9)}) << u"Hello."_s;
        QTest::newRow("exactly 0.6 stays")
            << answerWithSegments({segment(" Hello.", -2.0, 0.6)}) << u"Hello."_s;
        // Once there is a list of segments, the text field is not consulted, even if no segment is
        // left or, as in the next row, there was none to begin with. Falling back would return "
        // Whole text." for silence.
        QTest::newRow("all dropped gives nothing, whatever text says")
            << answerWithSegments({segment(" Thank you.", -1.3, 0.8), segment(" Bye.", -1.01, 0.99)}) << QString();
        QTest::newRow("empty segments give nothing")
            << answerWithSegments({}) << QString();
        // No separator is added, because the segments bring their own spaces: " One," and " two\n"
        // make " One, two\n", and trimming touches the ends alone.
        QTest::newRow("segments joined as they are")
            << answerWithSegments({segment(" One,", -0.1, 0.0), segment(" two\n", -0.1, 0.0)}) << u"One, two"_s;
        QTest::newRow("no segments: the text, trimmed")
            << QByteArray(R"({"text":"  word \n"})") << u"word"_s;
        // A null counts as a missing list, so the text is used, unlike with an empty list.
        QTest::newRow("null segments: the text")
            << QByteArray(R"({"text":" Hi there.","segments":null})") << u"Hi there."_s;
        QTest::newRow("neither text nor segments")
            << QByteArray(R"({"x_groq":{"id":"req_1"}})") << QString();
        // The doubled backslashes leave the escapes to the JSON parser: a no-break space and an
        // ideographic space in front, an em space behind.
        QTest::newRow("Unicode white space is trimmed")
            << QByteArray("{\"text\":\"\\u00a0\\u3000Hola\\u2003\"}") << u"Hola"_s;
    }

    void answersAreFilteredJoinedAndTrimmed()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, transcript);
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault(200, answer)}}});
        QCOMPARE(transcribe(), transcript);
    }

    void theServiceExampleKeepsItsSpeech()
    {
        QFile example(QStringLiteral(TOVANIR_SERVICE_EXAMPLES "/06-groq-transcription-verbose-json.json"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QCOMPARE(GroqClient::transcriptFromAnswer(example.readAll()),
                 u"Please remind me to buy milk tomorrow morning. And book a table for two at eight."_s);
    }

    void undecodableAnswersAreInvalidResponses_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not JSON") << QByteArray("<html>Bad gateway</html>");
        QTest::newRow("JSON array") << QByteArray(R"([{"text":"hi"}])");
        // The text alone would be enough for a transcript, yet one incomplete segment makes the
        // whole answer invalid.
        QTest::newRow("segment without avg_logprob")
            << QByteArray(R"({"text":"hi","segments":[{"text":" hi","no_speech_prob":0.1}]})");
        QTest::newRow("segment without text")
            << QByteArray(R"({"segments":[{"avg_logprob":-0.1,"no_speech_prob":0.1}]})");
        QTest::newRow("segment probability as text")
            << QByteArray(R"({"segments":[{"text":" hi","avg_logprob":"-0.1","no_speech_prob":0.1}]})");
        QTest::newRow("segments not a list") << QByteArray(R"({"segments":{"text":" hi"}})");
        // A wrong type is not the same as a missing field: an answer without text or segments
        // gives an empty transcript, but a number as text is an error.
        QTest::newRow("text a number") << QByteArray(R"({"text":42})");
    }

    void undecodableAnswersAreInvalidResponses()
    {
        QFETCH(QByteArray, answer);
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault(200, answer)}}});
        try {
            transcribe();
            // Without this line a wrongly accepted answer would leave the try block, and the row
            // would pass with nothing checked.
            QFAIL("an undecodable answer was accepted");
        } catch (const APIError &error) {
            QCOMPARE(error.service, APIError::Service::Groq);
            QCOMPARE(error.message, u"Invalid response"_s);
            // 0 and not the 200 the server sent, so callers can tell an unreadable answer from a
            // refusal by the service.
            QCOMPARE(error.status, 0);
            QVERIFY(!error.code);
        }
    }

    void failuresCarryTheirStatusAndMessage_data()
    {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Nothing is scripted here: the server refuses a key it does not know.
        QTest::newRow("rejected key") << QJsonObject() << u"gsk_wrong"_s << 401 << u"Invalid API Key"_s;
        QTest::newRow("too large")
            << QJsonObject{{"faults"_L1, QJsonArray{fault(413, R"({"error":{"message":"Request Entity Too Large","type":"invalid_request_error","code":"request_too_large"}})")}}}
            << u"gsk_standin"_s << 413 << u"Request Entity Too Large"_s;
        QTest::newRow("rate limited")
            << QJsonObject{{"faults"_L1, QJsonArray{fault(429, R"({"error":{"message":"Rate limit reached","type":"tokens","code":"rate_limit_exceeded"}})")}}}
            << u"gsk_standin"_s << 429 << u"Rate limit reached"_s;
        QTest::newRow("server error with a message")
            << QJsonObject{{"faults"_L1, QJsonArray{fault(500, R"({"error":{"message":"The transcription backend is down.","type":"internal_server_error"}})")}}}
            << u"gsk_standin"_s << 500 << u"The transcription backend is down."_s;
        // No HTTP answer arrives, so there is no status to carry and it stays 0.
        QTest::newRow("dropped connection")
            << QJsonObject{{"faults"_L1, QJsonArray{QJsonObject{{"route"_L1, "groq-transcriptions"_L1}, {"drop"_L1, true}, {"count"_L1, 2}}}}}
            << u"gsk_standin"_s << 0 << u"Network error"_s;
    }

    void failuresCarryTheirStatusAndMessage()
    {
        QFETCH(QJsonObject, script);
        QFETCH(QString, key);
        QFETCH(int, status);
        QFETCH(QString, message);
        if (!script.isEmpty())
            m_standIn->script(script);
        try {
            transcribe(key);
            QFAIL("the failure was not reported");
        } catch (const APIError &error) {
            QCOMPARE(error.service, APIError::Service::Groq);
            QCOMPARE(error.status, status);
            QCOMPARE(error.message, message);
        }
    }

    // The upload is billed as it arrives, so a connection that closes before the answer must not
    // bring a second copy behind the caller's back.
    void aDroppedUploadIsSentOnce()
    {
        QCOMPARE(transcribe(), u"Buy milk. Then call Ana!"_s); // the next upload reuses this connection
        // Clears the first upload from the log, so that the count at the end covers the dropped
        // one alone.
        m_standIn->reset();
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{QJsonObject{{"route"_L1, "groq-transcriptions"_L1}, {"drop"_L1, true}}}}});
        try {
            transcribe();
            QFAIL("the dropped upload was not reported");
        } catch (const APIError &error) {
            QCOMPARE(error.status, 0);
        }
        // A repeat by the transport would be logged as a second request. HTTP clients commonly
        // send again when a reused connection closes before the answer, which is why an upload
        // that succeeds comes first.
        QCOMPARE(m_standIn->requests(u"POST"_s, u"/openai/v1/audio/transcriptions"_s).size(), 1);
    }

    void aMissingFileFailsBeforeAnyTraffic()
    {
        const QString missing = QDir(TestEnvironment::current().tempPath()).filePath(u"gone.m4a"_s);
        // The error is RecordingReadError and not APIError, and the empty log below shows that the
        // file is read before a request goes out.
        QVERIFY_THROWS_EXCEPTION(RecordingReadError, runBlocking(GroqClient(u"gsk_standin"_s).transcribe(missing, u"en"_s)));
        QVERIFY(m_standIn->log().isEmpty());
    }

    void standInRejectsMalformedForms_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // With this type the delimiters are --B, and --B-- closes the form.
        const QByteArray type = "multipart/form-data; boundary=B";
        QTest::newRow("not multipart") << QByteArray("application/json") << QByteArray(R"({"model":"whisper-large-v3"})");
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << QByteArray("--B\r\n");
        QTest::newRow("no closing delimiter")
            << type << QByteArray("--B\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\nwhisper-large-v3\r\n");
        QTest::newRow("part without a name")
            << type << QByteArray("--B\r\nContent-Disposition: form-data\r\n\r\nx\r\n--B--\r\n");
        // This form and the next are well formed and are refused for the part they lack.
        QTest::newRow("no file")
            << type << QByteArray("--B\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\nwhisper-large-v3\r\n--B--\r\n");
        QTest::newRow("no model")
            << type << QByteArray("--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.m4a\"\r\n\r\nabc\r\n--B--\r\n");
    }

    // The upload tests lean on the server to refuse a bad form. If it took one, a mistake in the
    // client's form could go unnoticed there.
    void standInRejectsMalformedForms()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // Built by hand and sent with perform(), because GroqClient lays out its own form and
        // leaves no way to pass a broken one.
        HttpRequest request;
        request.url = QUrl(m_standIn->baseUrl() + u"/openai/v1/audio/transcriptions"_s);
        request.method = "POST";
        // The key is one the server accepts, so the refusal is about the form: 400 and not 401.
        request.headers = {{"Authorization", "Bearer gsk_standin"}, {"Content-Type", contentType}};
        request.body = body;
        try {
            runBlocking(perform(request, APIError::Service::Groq, CancelToken()));
            QFAIL("a malformed form was accepted");
        } catch (const APIError &error) {
            QCOMPARE(error.status, 400);
            // An error without a message of its own is told as its status, such as "500 Internal
            // Server Error". A text that does not start with 400 therefore shows that the server
            // gave a reason.
            QVERIFY2(!error.message.startsWith(u"400"_s), qPrintable(error.message));
        }
    }
};

TOVANIR_TEST_MAIN(GroqClientTest)
#include "tst_groqclient.moc"
