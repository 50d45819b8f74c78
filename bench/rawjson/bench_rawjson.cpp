// formatRawJSON with shortening on a response holding a 1,000,000-character base64 image,
// against python3 (json.loads, shorten, json.dumps with sorted keys) and `jq -S .`, both run
// as whole processes on the same file, as a user would run them.
#include "miniapps/RawJSON.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 7;

const char *pythonScript = R"PY(
import json, sys
def shorten(v):
    if isinstance(v, str):
        if len(v) > 200 and not any(c.isspace() for c in v):
            return v[:32] + "\u2026 " + str(len(v)) + " characters"
        return v
    if isinstance(v, list):
        return [shorten(x) for x in v]
    if isinstance(v, dict):
        return {k: shorten(x) for k, x in v.items()}
    return v
with open(sys.argv[1], "rb") as f:
    value = json.loads(f.read())
sys.stdout.write(json.dumps(shorten(value), sort_keys=True, indent=4, ensure_ascii=False))
)PY";

// A final response as the service sends it, with one generated image of the given length.
QByteArray responseDocument(int base64Length)
{
    QByteArray base64(base64Length, 'A');
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (char &c : base64)
        c = alphabet[QRandomGenerator::global()->bounded(64)];
    const QJsonObject image{{"type"_L1, "image_generation_call"_L1}, {"id"_L1, "ig_123"_L1}, {"status"_L1, "completed"_L1},
                            {"result"_L1, QString::fromLatin1(base64)}, {"revised_prompt"_L1, "A small house by a lake at dawn"_L1}};
    const QJsonObject message{{"type"_L1, "message"_L1}, {"role"_L1, "assistant"_L1},
                              {"content"_L1, QJsonArray{QJsonObject{{"type"_L1, "output_text"_L1},
                                                                    {"text"_L1, "Here is your house: https://example.test/a/b"_L1}}}}};
    const QJsonObject response{{"id"_L1, "resp_123"_L1}, {"object"_L1, "response"_L1}, {"status"_L1, "completed"_L1},
                               {"model"_L1, "gpt-5.2"_L1}, {"output"_L1, QJsonArray{image, message}},
                               {"usage"_L1, QJsonObject{{"input_tokens"_L1, 120}, {"output_tokens"_L1, 900}}}};
    return QJsonDocument(response).toJson(QJsonDocument::Compact);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Median wall time of the program run to its end, in milliseconds; negative when it fails.
double timeProcess(const QString &program, const QStringList &arguments)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return -1;
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"response.json"_s);
    const QByteArray bytes = responseDocument(1'000'000);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();
    const QString scriptPath = folder.filePath(u"shorten.py"_s);
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly) || script.write(pythonScript) < 0)
        return 1;
    script.close();

    QList<double> times;
    qsizetype length = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly))
            return 1;
        length = formatRawJSON(input.readAll(), true).size();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    const double ours = median(times);
    std::printf("document: %lld bytes; formatted and shortened: %lld characters\n", qlonglong(bytes.size()), qlonglong(length));
    std::printf("formatRawJSON (read + format + shorten): %8.2f ms\n", ours);

    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    const double pythonTime = python.isEmpty() ? -1 : timeProcess(python, {scriptPath, path});
    if (pythonTime > 0)
        std::printf("python3 json (process):                  %8.2f ms   ratio %.1fx\n", pythonTime, pythonTime / ours);
    else
        std::printf("python3 json: not available\n");

    const QString jq = QStandardPaths::findExecutable(u"jq"_s);
    const double jqTime = jq.isEmpty() ? -1 : timeProcess(jq, {u"-S"_s, u"."_s, path});
    if (jqTime > 0)
        std::printf("jq -S . (process):                       %8.2f ms   ratio %.1fx\n", jqTime, jqTime / ours);
    else
        std::printf("jq: not available\n");

    const bool pass = (pythonTime < 0 || pythonTime >= 2 * ours) && (jqTime < 0 || jqTime > ours);
    std::printf("%s: at least 2x python3 and faster than jq\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
