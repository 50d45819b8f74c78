// Times the chat's heavy paths: building and encoding a request that carries 20 photos, and
// saving and loading long conversations. `--compare` runs `base64 -w0` and Python's json
// module on the same bytes in the same run and prints the ratios.
#include "chat/ChatRequest.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "storage/DataDirectory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

double medianMilliseconds(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

QString sentence(int i)
{
    return u"Message %1: here is a paragraph of ordinary reply text, with **Markdown**, a list\n"
           "- one\n- two\nand a line with \"quotes\", émoji 🙂 and a path C:\\temp to escape. "_s.arg(i)
        .repeated(2);
}

QList<Message> conversation(int count)
{
    QList<Message> messages;
    messages.reserve(count);
    for (int i = 0; i < count; ++i) {
        Message message = i % 2 ? Message::pendingReply() : Message::user(sentence(i), {});
        if (i % 2) {
            message.status = Message::Status::Done;
            message.phase.reset();
            message.text = sentence(i);
            message.responseId = u"resp_%1"_s.arg(i, 48, 16, QChar(u'0'));
        }
        messages << message;
    }
    return messages;
}

// Seconds Python itself spends in json.load + json.dump of the file (interpreter start excluded).
std::optional<double> pythonSeconds(const QString &path)
{
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, uR"(import json, sys, time
start = time.perf_counter()
with open(sys.argv[1]) as f: data = json.load(f)
with open(sys.argv[1] + '.out', 'w') as f: json.dump(data, f, separators=(',', ':'))
print(time.perf_counter() - start))"_s, path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return std::nullopt;
    return python.readAllStandardOutput().trimmed().toDouble();
}

std::optional<double> base64Milliseconds(const QString &path)
{
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        QProcess base64;
        base64.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        base64.start(u"base64"_s, {u"-w0"_s, path});
        if (!base64.waitForFinished(60000) || base64.exitCode() != 0)
            return std::nullopt;
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    const bool compare = app.arguments().contains(u"--compare"_s);

    // A conversation of 20 turns, each with a photo of about 500 KB.
    QList<Message> history;
    QByteArray allPhotos;
    for (int i = 0; i < 20; ++i) {
        const QByteArray photo = randomBytes(500 * 1024);
        allPhotos += photo;
        history << Message::user(u"What is in this photo?"_s, {StoredFile::save(photo, u"image/jpeg"_s)});
        Message reply = Message::pendingReply();
        reply.status = Message::Status::Done;
        reply.phase.reset();
        reply.text = sentence(i);
        history << reply;
    }
    qsizetype bodySize = 0;
    const double requestMs = medianMilliseconds(9, [&] {
        bodySize = assembleChatRequest(history, u"gpt-5.2"_s, u"gpt-image-1.5"_s).encode().size();
    });
    const double requestMBs = allPhotos.size() / 1e6 / (requestMs / 1e3);
    std::printf("request with 20 photos of 500 KB: %.1f ms (%.0f MB/s of photo bytes, body %.1f MB)\n",
                requestMs, requestMBs, bodySize / 1e6);
    if (compare) {
        const QString photosPath = home.filePath(u"photos.bin"_s);
        QFile file(photosPath);
        file.open(QIODevice::WriteOnly);
        file.write(allPhotos);
        file.close();
        if (const auto ms = base64Milliseconds(photosPath)) {
            const double base64MBs = allPhotos.size() / 1e6 / (*ms / 1e3);
            std::printf("  base64 -w0 on the same bytes: %.1f ms (%.0f MB/s); ours is %.2f of its throughput (target >= 0.5)\n",
                        *ms, base64MBs, requestMBs / base64MBs);
        }
    }

    for (const int count : {1000, 10000}) {
        const QList<Message> messages = conversation(count);
        const double saveMs = medianMilliseconds(5, [&] {
            writeDocument(JsonWriter::encodeList(messages), u"conversation.json"_s);
        });
        int loaded = 0;
        const double loadMs = medianMilliseconds(5, [&] {
            loaded = int(JsonReader::decodeList<Message>(*readDocument(u"conversation.json"_s))->size());
        });
        const qint64 size = QFileInfo(dataDirectory() + u"/conversation.json"_s).size();
        std::printf("%d messages (%.1f MB): save %.1f ms, load %.1f ms (%d read back)\n", count, size / 1e6,
                    saveMs, loadMs, loaded);
        if (compare) {
            if (const auto seconds = pythonSeconds(dataDirectory() + u"/conversation.json"_s))
                std::printf("  python json.load + json.dump: %.1f ms; ours is %.2fx as fast (target >= 2)\n",
                            *seconds * 1e3, *seconds * 1e3 / (saveMs + loadMs));
        }
    }
    return 0;
}
