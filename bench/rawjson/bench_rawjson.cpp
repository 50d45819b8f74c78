// Raw JSON formatting of a final response that holds one generated image as 1,000,000
// characters of base64, the document the raw JSON viewer shows most.
//
//   bench-rawjson                 formatRawJSON in this process, median of the runs
//   bench-rawjson --compare       also the two comparisons below, with their goal lines
//   bench-rawjson --format FILE   prints FILE formatted in full (the process --compare times)
//
// Why the comparisons are fair:
// - In process: formatRawJSON (parse, shorten, sort, indent) against the same work in Python
//   (json.loads, the same shortening, json.dumps with sorted keys and an indent of four) in
//   one long-running /usr/bin/python3 that times only that work. Both start from the same
//   bytes in memory and end with the text in memory; neither side's start-up is counted.
//   Python's shortening counts code points where ours counts user-perceived characters; on
//   this ASCII document both come to the same text.
// - Whole processes: `bench-rawjson --format` against `jq -S --indent 4 .` on the same file,
//   each a whole process from its start to its exit, output thrown away. Both parse, sort the
//   keys and print everything indented by four spaces, so both write the full 1 MB; jq cannot
//   shorten, so neither side does. Our side pays for starting Qt Core.
// Runs alternate after a warm-up (see BenchSupport.h).

#include "BenchSupport.h"
#include "miniapps/RawJSON.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 11;

// Reads the document named on its command line once, then for every line on its standard
// input does the work once and prints the milliseconds it took.
const char pythonPeer[] = R"PY(
import json, re, sys, time
white_space = re.compile(r"\s")
def shorten(value):
    if isinstance(value, str):
        if len(value) > 200 and not white_space.search(value):
            return value[:32] + "\u2026 " + str(len(value)) + " characters"
        return value
    if isinstance(value, list):
        return [shorten(item) for item in value]
    if isinstance(value, dict):
        return {key: shorten(item) for key, item in value.items()}
    return value
with open(sys.argv[1], "rb") as f:
    data = f.read()
for line in sys.stdin:
    start = time.perf_counter()
    text = json.dumps(shorten(json.loads(data)), sort_keys=True, indent=4, ensure_ascii=False)
    print((time.perf_counter() - start) * 1000, flush=True)
)PY";

// A final response as the service sends it, with one generated image of the given length.
QByteArray responseDocument(int base64Length)
{
    QByteArray base64(base64Length, Qt::Uninitialized);
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QRandomGenerator random(14);
    for (char &c : base64)
        c = alphabet[random.bounded(64)];
    const QJsonObject image{{"type"_L1, "image_generation_call"_L1}, {"id"_L1, "ig_123"_L1}, {"status"_L1, "completed"_L1}, {"result"_L1, QString::fromLatin1(base64)}, {"revised_prompt"_L1, "A small house by a lake at dawn"_L1}};
    const QJsonObject message{{"type"_L1, "message"_L1}, {"role"_L1, "assistant"_L1}, {"content"_L1, QJsonArray{QJsonObject{{"type"_L1, "output_text"_L1}, {"text"_L1, "Here is your house: https://example.test/a/b"_L1}}}}};
    const QJsonObject response{{"id"_L1, "resp_123"_L1}, {"object"_L1, "response"_L1}, {"status"_L1, "completed"_L1}, {"model"_L1, "gpt-5.2"_L1}, {"output"_L1, QJsonArray{image, message}}, {"usage"_L1, QJsonObject{{"input_tokens"_L1, 120}, {"output_tokens"_L1, 900}}}};
    return QJsonDocument(response).toJson(QJsonDocument::Compact);
}

bool writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size();
}

int formatFile(const QString &path)
{
    QFile input(path);
    QFile output;
    if (!input.open(QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return 1;
    return output.write(formatRawJSON(input.readAll(), false).toUtf8()) < 0 ? 1 : 0;
}

// The Python side of the in-process comparison: one process, asked for one run at a time.
class PythonPeer
{
public:
    bool start(const QString &documentPath)
    {
        m_process.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(pythonPeer), documentPath});
        return m_process.waitForStarted();
    }

    std::optional<double> run()
    {
        m_process.write("\n");
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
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

int compare(const QString &documentPath, const QByteArray &document)
{
    bool met = true;

    PythonPeer python;
    if (!python.start(documentPath)) {
        std::printf("/usr/bin/python3 did not start\n");
        return 1;
    }
    const auto ours = [&document]() -> std::optional<double> {
        qsizetype length = 0;
        const double milliseconds = Bench::millisecondsOf([&] { length = formatRawJSON(document, true).size(); });
        return length > 0 ? std::optional(milliseconds) : std::nullopt;
    };
    met &= Bench::report("raw JSON shortened, sorted and pretty, in process", "python3",
                         Bench::alternate(rounds, ours, [&python] { return python.run(); }), 2);

    const QString jq = QStandardPaths::findExecutable(u"jq"_s);
    if (jq.isEmpty()) {
        std::printf("jq not found: install it (scripts/install-deps)\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    met &= Bench::report("raw JSON sorted and pretty, whole process", "jq -S",
                         Bench::alternate(
                             rounds, [&] { return Bench::processMilliseconds(self, {u"--format"_s, documentPath}); },
                             [&] { return Bench::processMilliseconds(jq, {u"-S"_s, u"--indent"_s, u"4"_s, u"."_s, documentPath}); }),
                         1);
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Raw JSON formatting benchmark"_s);
    parser.addHelpOption();
    const QCommandLineOption compareOption(u"compare"_s, u"Also compare with Python in process and jq as whole processes."_s);
    const QCommandLineOption formatOption(u"format"_s, u"Print the file formatted in full and exit."_s, u"file"_s);
    parser.addOptions({compareOption, formatOption});
    parser.process(app);
    if (parser.isSet(formatOption))
        return formatFile(parser.value(formatOption));

    QTemporaryDir folder;
    const QString documentPath = folder.filePath(u"response.json"_s);
    const QByteArray document = responseDocument(1'000'000);
    if (!writeFile(documentPath, document))
        return 1;

    QList<double> times;
    QString formatted;
    for (int i = 0; i < rounds; ++i)
        times << Bench::millisecondsOf([&] { formatted = formatRawJSON(document, true); });
    std::printf("document: %lld bytes; formatted and shortened: %lld characters\n", qlonglong(document.size()),
                qlonglong(formatted.size()));
    std::printf("formatRawJSON, shortened: %.2f ms (median of %d)\n", Bench::median(times), rounds);
    return parser.isSet(compareOption) ? compare(documentPath, document) : 0;
}
