#include "StandIn.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {
const QString spoken = u"please remind me to buy milk tomorrow"_s;

// Runs a helper program to its end and returns its standard output. A program that does not start,
// takes over 60 seconds or exits with another code than 0 ends the whole test program.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The audio part of a logged transcription request.
QByteArray sentAudio(const QJsonObject &request)
{
    // The body's first line is the opening delimiter; later ones are the same line after a CR LF.
    // The audio lies between the first blank line, whose four bytes are skipped, and the next
    // delimiter. This holds while the file is the first part of the form.
    const QByteArray body = QByteArray::fromBase64(request.value("bodyBase64"_L1).toString().toLatin1());
    const qsizetype start = body.indexOf("\r\n\r\n") + 4;
    const QByteArray delimiter = "\r\n" + body.left(body.indexOf("\r\n"));
    return body.mid(start, body.indexOf(delimiter, start) - start);
}
} // namespace

// The whole road on the real parts: a virtual microphone speaks, `tovanir dictate` records it
// as AAC and the stand-in recognises the sentence offline.
class DictateTest : public QObject
{
    Q_OBJECT

private slots:
    void aSpokenSentenceComesBackAsText()
    {
        const QString sink = qEnvironmentVariable("TOVANIR_VIRTUAL_MICROPHONE");
        if (sink.isEmpty())
            QSKIP("needs the virtual microphone of scripts/test-session");
        const QDir temp(TestEnvironment::current().tempPath());
        const QString sentences = temp.filePath(u"sentences.txt"_s);
        QFile list(sentences);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Please remind me to buy milk tomorrow\nBook a table for two at eight\n"
                   "What is the weather like today\n");
        list.close();
        const QString speech = temp.filePath(u"speech.wav"_s);
        run(u"espeak-ng"_s, {u"-w"_s, speech, spoken});

        StandIn standIn({u"--sentences"_s, sentences});
        QProcess dictate;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"GROQ_BASE_URL"_s, standIn.baseUrl());
        environment.insert(u"GROQ_API_KEY"_s, u"gsk_standin"_s);
        dictate.setProcessEnvironment(environment);
        // waitForReadyRead watches the current read channel, which is standard output by default,
        // while the "Recording." notice comes on standard error.
        dictate.setReadChannel(QProcess::StandardError);
        dictate.start(QStringLiteral(TOVANIR_CLI_PATH), {u"dictate"_s});
        QVERIFY(dictate.waitForStarted());
        QByteArray said;
        // Output can arrive in pieces, so it is gathered until the whole word is there. The 20
        // seconds apply to each wait, not to the loop.
        while (!said.contains("Recording.")) {
            QVERIFY2(dictate.waitForReadyRead(20000), said.constData());
            said += dictate.readAllStandardError();
        }

        run(u"paplay"_s, {u"--device="_s + sink, speech});
        QTest::qWait(500); // the sink's last block reaches the recorder
        dictate.write("\n");
        QVERIFY(dictate.waitForFinished(60000));
        QCOMPARE(dictate.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(dictate.readAllStandardOutput()).trimmed().toLower(), spoken);

        const QList<QJsonObject> sent = standIn.requests(u"POST"_s, u"/openai/v1/audio/transcriptions"_s);
        QCOMPARE(sent.size(), 1);
        const QString recording = temp.filePath(u"sent.m4a"_s);
        QFile file(recording);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sentAudio(sent[0]));
        file.close();
        // ffprobe prints bare values, the stream on one line and the brand on the next.
        // simplified() turns the line break into a space and drops the blank that pads "M4A ".
        QCOMPARE(run(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"stream=codec_name,profile,sample_rate,channels:format_tags=major_brand"_s, u"-of"_s, u"compact=p=0:nk=1"_s, recording}).simplified(),
                 QByteArray("aac|LC|16000|1 M4A"));
    }
};

TOVANIR_TEST_MAIN(DictateTest)
#include "tst_dictate.moc"
