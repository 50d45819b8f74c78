/*
 * Turns an uploaded audio form into a transcription reply. answer() splits the multipart body,
 * checks the fields in a fixed order, obtains a transcript and formats it as plain text, short
 * JSON or verbose JSON. The transcript is the configured one unless sentences were given; then
 * recognise() converts the audio with ffmpeg and runs pocketsphinx on it, both as blocking child
 * processes. grammarWords() links the steps: it filters the sentence list, builds the grammar and
 * lets recognised words be matched back to their listed spelling.
 */
#include "GroqTranscription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <optional>

namespace {

const QString modelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

HttpResponse groqError(int status, const QString &message,
                       const QString &type = QStringLiteral("invalid_request_error"))
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), QJsonObject{
                                                                                {QStringLiteral("message"), message},
                                                                                {QStringLiteral("type"), type},
                                                                            }}});
}

struct FormPart
{
    QByteArray name;
    std::optional<QByteArray> fileName;
    QByteArray content;
};

// Finds one parameter in a header value, quoted or bare. The name must follow the start or a
// semicolon, so asking for name in form-data; filename="a.m4a"; name="file" gives file and not
// a.m4a. An absent parameter and an empty one both come back empty.
QByteArray parameter(const QByteArray &headerValue, const QByteArray &name)
{
    const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=(\"([^\"]*)\"|([^;\\s]*))")
                                         .arg(QRegularExpression::escape(QString::fromLatin1(name))),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(headerValue));
    if (!match.hasMatch())
        return {};
    return (match.capturedLength(2) ? match.captured(2) : match.captured(3)).toUtf8();
}

// Splits a multipart/form-data body the strict way a real service does: every part opens with
// the delimiter line, carries a Content-Disposition with a name, and the body closes with the
// final delimiter. Anything else is malformed.
std::optional<QList<FormPart>> formParts(const QByteArray &body, const QByteArray &boundary)
{
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter + "\r\n"))
        return std::nullopt;
    QList<FormPart> parts;
    // Skips the opening delimiter and its CRLF. With boundary B the delimiter is --B, so the first
    // headers start at offset 5.
    qsizetype position = delimiter.size() + 2;
    const QByteArray separator = "\r\n" + delimiter;
    while (true) {
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", position);
        const qsizetype next = body.indexOf(separator, position);
        // Both marks must exist, and the blank line has to come before the next delimiter;
        // otherwise this part has no header end of its own and the one found belongs to a later
        // part.
        if (headerEnd < 0 || next < 0 || headerEnd > next)
            return std::nullopt;
        FormPart part;
        for (const QByteArray &line : body.mid(position, headerEnd - position).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                return std::nullopt;
            if (trimmed.left(colon).trimmed().toLower() != "content-disposition")
                continue;
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (!value.toLower().startsWith("form-data"))
                return std::nullopt;
            part.name = parameter(value, "name");
            if (value.contains("filename="))
                part.fileName = parameter(value, "filename");
        }
        if (part.name.isEmpty())
            return std::nullopt;
        part.content = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        position = next + separator.size();
        // After a delimiter, -- ends the form and may be followed by nothing but whitespace, while
        // CRLF opens another part; other bytes make the form malformed.
        if (body.mid(position, 2) == "--")
            return body.mid(position + 2).trimmed().isEmpty() ? std::optional(parts) : std::nullopt;
        if (body.mid(position, 2) != "\r\n")
            return std::nullopt;
        position += 2;
    }
}

// Whisper's sentence segments, each with the leading space Whisper gives them.
QStringList sentencesOf(const QString &transcript)
{
    // The lookbehind keeps the punctuation with its sentence, and whitespace must follow it: "Pay
    // 3.5 now. Bye." gives " Pay 3.5 now." and " Bye.".
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.!?])\\s+"));
    QStringList sentences;
    for (const QString &sentence : transcript.split(sentenceEnd, Qt::SkipEmptyParts))
        sentences.append(QLatin1Char(' ') + sentence.trimmed());
    return sentences;
}

QJsonObject verboseAnswer(const QString &transcript, const QString &language)
{
    // About 2.5 words a second, the pace of ordinary speech.
    QJsonArray segments;
    double start = 0;
    int id = 0;
    for (const QString &sentence : sentencesOf(transcript)) {
        // Segments follow each other without gaps and last at least one second: five words take 5
        // / 2.5 = 2.0 s, two words 0.8 s, raised to 1.0. After the loop, start holds the total and
        // serves as the duration, 0 for an empty transcript.
        const double end = start + std::max(1.0, sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() / 2.5);
        segments.append(QJsonObject{
            {QStringLiteral("id"), id++},
            {QStringLiteral("seek"), 0},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end},
            {QStringLiteral("text"), sentence},
            {QStringLiteral("tokens"), QJsonArray{50365, 50536}},
            {QStringLiteral("temperature"), 0.0},
            {QStringLiteral("avg_logprob"), -0.21342558},
            {QStringLiteral("compression_ratio"), 0.9152542},
            {QStringLiteral("no_speech_prob"), 0.009765625},
        });
        start = end;
    }
    // Codes outside this table, and a request without a language, are reported as English.
    static const QHash<QString, QString> languageNames{
        {QStringLiteral("en"), QStringLiteral("English")}, {QStringLiteral("es"), QStringLiteral("Spanish")}, {QStringLiteral("fr"), QStringLiteral("French")}, {QStringLiteral("de"), QStringLiteral("German")}};
    return QJsonObject{
        {QStringLiteral("task"), QStringLiteral("transcribe")},
        {QStringLiteral("language"), languageNames.value(language, QStringLiteral("English"))},
        {QStringLiteral("duration"), start},
        {QStringLiteral("text"), transcript.isEmpty() ? QString() : QLatin1Char(' ') + transcript},
        {QStringLiteral("segments"), segments},
        {QStringLiteral("x_groq"), QJsonObject{{QStringLiteral("id"), QStringLiteral("req_") + QUuid::createUuid().toString(QUuid::Id128).left(26)}}},
    };
}

// The words of a sentence as the recogniser's dictionary spells them.
QString grammarWords(const QString &sentence)
{
    // Runs of anything but a to z, apostrophes and spaces become a space, so "Don't stop, Bob!"
    // turns into "don't stop bob". Digits and accented letters vanish as well, which means a line
    // like "42" yields an empty string.
    static const QRegularExpression nonWord(QStringLiteral("[^a-z' ]+"));
    return sentence.toLower().replace(nonWord, QStringLiteral(" ")).simplified();
}

// Runs a program to its end and hands over its standard output. False covers a program that cannot
// start, one still running after 60 seconds, a crash and a non-zero exit code; *output is then
// left as it was. The call blocks the thread meanwhile.
bool runTool(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    *output = process.readAllStandardOutput();
    return true;
}

} // namespace

GroqTranscription::GroqTranscription(QString transcript, QStringList sentences)
    : m_transcript(std::move(transcript)), m_sentences(std::move(sentences))
{
}

bool GroqTranscription::readSentences(const QString &path, QStringList *sentences, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Tests the normalised form but stores the original spelling: a line with no usable word
        // would become an empty alternative in the grammar.
        if (!grammarWords(line).isEmpty())
            sentences->append(line.trimmed());
    }
    if (sentences->isEmpty()) {
        *error = QStringLiteral("it lists no sentence");
        return false;
    }
    return true;
}

// The first failed check decides the reply: a malformed form is reported before a missing file,
// and a missing or unknown model before an empty file.
HttpResponse GroqTranscription::answer(const HttpRequest &request) const
{
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray boundary = parameter(contentType, "boundary");
    if (!contentType.toLower().startsWith("multipart/form-data") || boundary.isEmpty())
        return groqError(400, QStringLiteral("request Content-Type isn't multipart/form-data"));
    const std::optional<QList<FormPart>> parts = formParts(request.body, boundary);
    if (!parts)
        return groqError(400, QStringLiteral("could not parse multipart form"));

    QHash<QByteArray, QString> fields;
    const FormPart *file = nullptr;
    for (const FormPart &part : *parts) {
        // A part called file without a filename is treated as a text field, so the request still
        // counts as having no upload. When a name occurs twice, the last part wins.
        if (part.name == "file" && part.fileName)
            file = &part;
        else
            fields.insert(part.name, QString::fromUtf8(part.content));
    }
    if (!file)
        return groqError(400, QStringLiteral("either file or url must be provided"));
    if (!fields.contains("model"))
        return groqError(400, QStringLiteral("property 'model' is missing"));
    if (!fields.value("model").startsWith(QLatin1String("whisper-")))
        return groqError(404, QStringLiteral("The model `%1` does not exist or you do not have access to it.").arg(fields.value("model")));
    if (file->content.isEmpty())
        return groqError(400, QStringLiteral("file is empty"));

    QString transcript = m_transcript;
    if (!m_sentences.isEmpty()) {
        HttpResponse failure;
        transcript = recognise(file->content, QString::fromUtf8(*file->fileName), &failure);
        // recognise() writes to failure only when it fails, so this relies on a default
        // HttpResponse carrying status 200.
        if (failure.status != 200)
            return failure;
    }

    // Without a response_format the reply is json. An unknown format is turned down only at the
    // end, after any recognition has run.
    const QString format = fields.value("response_format", QStringLiteral("json"));
    if (format == QLatin1String("text"))
        return HttpResponse{200, "text/plain; charset=utf-8", (QLatin1Char(' ') + transcript).toUtf8()};
    const QJsonObject verbose = verboseAnswer(transcript, fields.value("language"));
    if (format == QLatin1String("verbose_json"))
        return HttpResponse::json(200, verbose);
    if (format == QLatin1String("json"))
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("text"), verbose.value(QStringLiteral("text"))}, {QStringLiteral("x_groq"), verbose.value(QStringLiteral("x_groq"))}});
    return groqError(400, QStringLiteral("response_format must be one of json, text, verbose_json"));
}

QString GroqTranscription::recognise(const QByteArray &audio, const QString &fileName,
                                     HttpResponse *failure) const
{
    QTemporaryDir folder;
    const QString extension = QFileInfo(fileName).suffix();
    const QString input = folder.filePath(QStringLiteral("input.") + (extension.isEmpty() ? QStringLiteral("m4a") : extension));
    const QString wave = folder.filePath(QStringLiteral("input.wav"));
    const QString grammar = folder.filePath(QStringLiteral("sentences.jsgf"));

    // Keeps the order and length of m_sentences, because the lookup at the end uses an index into
    // one list for the other.
    QStringList alternatives;
    for (const QString &sentence : m_sentences)
        alternatives.append(grammarWords(sentence));
    QFile audioFile(input);
    QFile grammarFile(grammar);
    if (!audioFile.open(QIODevice::WriteOnly) || audioFile.write(audio) != audio.size()
        || !grammarFile.open(QIODevice::WriteOnly)) {
        *failure = groqError(500, QStringLiteral("The stand-in could not write the audio."), QStringLiteral("internal_server_error"));
        return {};
    }
    // Closing flushes the buffered bytes, so that ffmpeg reads the whole upload.
    audioFile.close();
    // For the sentences "Hello, Bob." and "Good night." the rule's alternatives are hello bob |
    // good night.
    grammarFile.write("#JSGF V1.0;\ngrammar sentences;\npublic <sentence> = "
                      + alternatives.join(QStringLiteral(" | ")).toUtf8() + ";\n");
    grammarFile.close();

    // Digital silence makes the recogniser give up; a faint noise floor keeps it listening.
    QByteArray ignored;
    // The filter shifts each sample by up to 0.002 of full scale, about 65 steps of a 16-bit
    // value, in either direction. A failing ffmpeg is put down to the upload with status 400,
    // whereas a failing recogniser below gives 500.
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), input,
                  QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
                  QStringLiteral("-af"), QStringLiteral("aeval=val(0)+0.002*(random(0)*2-1)"),
                  QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), wave},
                 &ignored)) {
        *failure = groqError(400, QStringLiteral("could not process file - is it a valid media file?"));
        return {};
    }
    QByteArray heard;
    if (!runTool(QStringLiteral("pocketsphinx_continuous"),
                 {QStringLiteral("-infile"), wave, QStringLiteral("-hmm"), modelFolder + QStringLiteral("/en-us"),
                  QStringLiteral("-jsgf"), grammar, QStringLiteral("-dict"),
                  modelFolder + QStringLiteral("/cmudict-en-us.dict"), QStringLiteral("-logfn"), QStringLiteral("/dev/null")},
                 &heard)) {
        *failure = groqError(500, QStringLiteral("The stand-in's speech recogniser failed."), QStringLiteral("internal_server_error"));
        return {};
    }
    // One line per utterance; the sentences are rebuilt in their listed spelling.
    QStringList words;
    for (const QByteArray &line : heard.split('\n')) {
        const QString utterance = QString::fromUtf8(line).simplified();
        if (utterance.isEmpty())
            continue;
        // An exact match with an alternative restores case and punctuation: "hello bob" becomes
        // "Hello, Bob.". If two sentences normalise alike, the first is used; an utterance
        // matching none is passed on as heard.
        const qsizetype listed = alternatives.indexOf(utterance);
        words.append(listed >= 0 ? m_sentences.at(listed) : utterance);
    }
    return words.join(QLatin1Char(' '));
}
