// The chat's heavy paths: the request body of a conversation that carries 20 photos, and
// saving and loading a long conversation.
//
//   bench-chat              our timings in this process
//   bench-chat --compare    also the comparisons below, with their goal lines
//   bench-chat --request    prints the request body of the stored conversation (the process
//                           --compare times)
//
// Why the comparisons are fair:
// - Request body: `bench-chat --request` against `base64 -w0` as whole processes, each from its
//   start to its exit, output thrown away. Both read the 20 photos (10 MB) from files and write
//   them as base64; ours also reads the conversation, and writes the JSON around the photos.
// - Save plus load of 10,000 messages: in process on both sides, against one long-running
//   /usr/bin/python3 that times only its own work. Both read the same conversation file and
//   decode it (Python into dicts and lists, ours into typed records), then encode it and write
//   it atomically (a temporary file, flushed to disk, renamed over the old one). The program
//   runs with the system's default allocator, as shipped.
// Runs alternate after a warm-up (see BenchSupport.h).

#include "BenchSupport.h"
#include "chat/ChatRequest.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "storage/DataDirectory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 11;
const QString historyDocument = u"request-history.json"_s;
const QString conversationDocument = u"conversation.json"_s;

// For every line on its standard input, loads the conversation file named on its command line,
// saves it back atomically, and prints the milliseconds it took.
const char pythonPeer[] = R"PY(
import json, os, sys, time
path = sys.argv[1]
temporary = path + ".tmp"
for line in sys.stdin:
    start = time.perf_counter()
    with open(path, "rb") as f:
        messages = json.loads(f.read())
    with open(temporary, "wb") as f:
        f.write(json.dumps(messages, ensure_ascii=False, separators=(",", ":")).encode())
        f.flush()
        os.fdatasync(f.fileno())
    os.replace(temporary, path)
    print((time.perf_counter() - start) * 1000, flush=True)
)PY";

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

QString sentence(int i)
{
    return u"Message %1: here is a paragraph of ordinary reply text, with **Markdown**, a list\n"
           "- one\n- two\nand a line with \"quotes\", émoji 🙂 and a path C:\\temp to escape. "_s.arg(i)
               .repeated(2);
}

Message finishedReply(const QString &text)
{
    Message reply = Message::pendingReply();
    reply.status = Message::Status::Done;
    reply.phase.reset();
    reply.text = text;
    return reply;
}

QList<Message> conversation(int count)
{
    QList<Message> messages;
    messages.reserve(count);
    for (int i = 0; i < count; ++i) {
        Message message = i % 2 ? finishedReply(sentence(i)) : Message::user(sentence(i), {});
        if (i % 2)
            message.responseId = u"resp_%1"_s.arg(i, 48, 16, QChar(u'0'));
        messages << message;
    }
    return messages;
}

std::optional<QList<Message>> loadConversation(const QString &fileName)
{
    const std::optional<QByteArray> bytes = readDocument(fileName);
    return bytes ? JsonReader::decodeList<Message>(*bytes) : std::nullopt;
}

QByteArray requestBody(const QList<Message> &history)
{
    return assembleChatRequest(history, u"gpt-5.2"_s, u"gpt-image-1.5"_s).encode();
}

int printRequest()
{
    const std::optional<QList<Message>> history = loadConversation(historyDocument);
    QFile output;
    if (!history || !output.open(stdout, QIODevice::WriteOnly))
        return 1;
    return output.write(requestBody(*history)) < 0 ? 1 : 0;
}

// Python's side of the save-and-load comparison: one process, asked for one run at a time.
class PythonPeer
{
public:
    bool start(const QString &conversationPath)
    {
        m_process.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(pythonPeer), conversationPath});
        return m_process.waitForStarted();
    }

    std::optional<double> run()
    {
        m_process.write("\n");
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(120000))
                return std::nullopt;
        }
        bool ok = false;
        const double milliseconds = m_process.readLine().trimmed().toDouble(&ok);
        return ok ? std::optional(milliseconds) : std::nullopt;
    }

    ~PythonPeer()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Chat request and conversation benchmark"_s);
    parser.addHelpOption();
    const QCommandLineOption compareOption(u"compare"_s, u"Also compare with base64 -w0 and Python."_s);
    const QCommandLineOption requestOption(u"request"_s, u"Print the stored conversation's request body and exit."_s);
    parser.addOptions({compareOption, requestOption});
    parser.process(app);
    // The --request child inherits the data folder of the run that starts it.
    if (parser.isSet(requestOption))
        return printRequest();
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const bool compare = parser.isSet(compareOption);
    bool met = true;

    // A conversation of 20 turns, each with a photo of 500 KB.
    QList<Message> history;
    QByteArray allPhotos;
    for (int i = 0; i < 20; ++i) {
        const QByteArray photo = randomBytes(500 * 1024, quint32(i));
        allPhotos += photo;
        history << Message::user(u"What is in this photo?"_s, {StoredFile::save(photo, u"image/jpeg"_s)});
        history << finishedReply(sentence(i));
    }
    writeDocument(JsonWriter::encodeList(history), historyDocument);
    qsizetype bodySize = 0;
    QList<double> requestTimes;
    for (int i = 0; i < rounds; ++i)
        requestTimes << Bench::millisecondsOf([&] { bodySize = requestBody(history).size(); });
    const double requestMs = Bench::median(requestTimes);
    std::printf("request with 20 photos of 500 KB, in process: %.1f ms (%.0f MB/s of photo bytes, body %.1f MB)\n",
                requestMs, allPhotos.size() / 1e3 / requestMs, bodySize / 1e6);

    const QList<Message> messages = conversation(10'000);
    QList<double> saveTimes;
    QList<double> loadTimes;
    qsizetype loaded = 0;
    for (int i = 0; i < rounds; ++i) {
        saveTimes << Bench::millisecondsOf([&] { writeDocument(JsonWriter::encodeList(messages), conversationDocument); });
        loadTimes << Bench::millisecondsOf([&] { loaded = loadConversation(conversationDocument).value_or(QList<Message>()).size(); });
    }
    const QString conversationPath = QDir(dataDirectory()).filePath(conversationDocument);
    std::printf("10000 messages (%.1f MB): save %.1f ms, load %.1f ms (%lld read back)\n",
                QFileInfo(conversationPath).size() / 1e6, Bench::median(saveTimes), Bench::median(loadTimes),
                qlonglong(loaded));
    if (!compare)
        return 0;

    const QString photosPath = home.filePath(u"photos.bin"_s);
    QFile photos(photosPath);
    if (!photos.open(QIODevice::WriteOnly) || photos.write(allPhotos) != allPhotos.size())
        return 1;
    photos.close();
    const QString self = QCoreApplication::applicationFilePath();
    met &= Bench::report("request body with 20 photos, whole process", "base64 -w0",
                         Bench::alternate(
                             rounds, [&] { return Bench::processMilliseconds(self, {u"--request"_s}); },
                             [&] { return Bench::processMilliseconds(u"base64"_s, {u"-w0"_s, photosPath}); }),
                         0.5);

    // Python works on a copy of the same file, so that each side reads back what it wrote.
    const QString pythonPath = home.filePath(u"python-conversation.json"_s);
    if (!QFile::copy(conversationPath, pythonPath))
        return 1;
    PythonPeer python;
    if (!python.start(pythonPath)) {
        std::printf("/usr/bin/python3 did not start\n");
        return 1;
    }
    const auto ours = [&]() -> std::optional<double> {
        std::optional<QList<Message>> read;
        const double milliseconds = Bench::millisecondsOf([&] {
            read = loadConversation(conversationDocument);
            if (read)
                writeDocument(JsonWriter::encodeList(*read), conversationDocument);
        });
        return read && read->size() == messages.size() ? std::optional(milliseconds) : std::nullopt;
    };
    met &= Bench::report("conversation load plus save, 10000 messages, in process", "python3",
                         Bench::alternate(rounds, ours, [&python] { return python.run(); }), 2);
    return met ? 0 : 1;
}
