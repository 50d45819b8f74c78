/*
 * Runs the command-line client against a StandIn service and checks its output, its exit codes and
 * the data it leaves on disk. Each test starts from cleared app data and a fresh StandIn, then
 * adds a mini app named Letters through the client itself. Later commands in the same test build
 * on what earlier ones saved, so their order matters. The free helper functions read the saved
 * documents and blobs directly, which lets a test compare the client's words with the stored
 * state.
 */
#include "CliProcess.h"
#include "StandIn.h"
#include "TestEnvironment.h"
#include "core/JsonReader.h"
#include "core/UuidText.h"
#include "miniapps/MiniApp.h"
#include "miniapps/Run.h"
#include "miniapps/RunStore.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {
// Gives an empty list both when there is no document and when it fails to decode, so emptiness
// alone does not tell the two apart.
QList<MiniApp> savedApps()
{
    const auto document = readDocument(u"mini-apps.json"_s);
    return document ? JsonReader::decodeList<MiniApp>(*document).value_or(QList<MiniApp>()) : QList<MiniApp>();
}

// Reads the document afresh on each call, so it can be polled while a client process is still
// writing. No document and an undecodable one both give nullopt.
std::optional<Run> savedRun(const QUuid &appId)
{
    const auto document = readDocument(RunStore::runFileName(appId));
    return document ? JsonReader::decode<Run>(*document) : std::nullopt;
}

// A set, because directory order says nothing and the names are compared with those a run refers
// to.
QSet<QString> blobNames()
{
    const QStringList names = QDir(blobDirectory()).entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}
} // namespace

class AppsCliTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;
    QTemporaryDir m_files;

    CliResult run(const QStringList &arguments) { return runCli(*m_standIn, arguments); }

    // Opening with WriteOnly truncates, so a second call with the same name replaces the file. The
    // QFile closes when it goes out of scope, which flushes the bytes before a client process
    // reads them. Failure ends in qFatal because QVERIFY can only return from a void function.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_files.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(name));
        file.write(bytes);
        return file.fileName();
    }

    // Adds an app with the questions Who and Tone plus one image field, and returns the id that
    // the client prints. The name is the same on each call, so calling it twice produces the
    // ambiguous name that one test needs.
    QString addLetterApp()
    {
        const QString promptPath = writeFile(u"prompt.txt"_s, "Write to [[[Who]]] about this photo in a [[[Tone]]] tone.");
        const CliResult added = run({u"apps"_s, u"add"_s, u"--name"_s, u"Letters"_s, u"--prompt-file"_s, promptPath,
                                     u"--image-field"_s, u"Photo"_s});
        if (added.exitCode != 0)
            qFatal("apps add failed: %s", qPrintable(added.err));
        return added.out.trimmed();
    }

    QString photoPath()
    {
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        const QString path = m_files.filePath(u"photo.png"_s);
        photo.save(path);
        return path;
    }

private slots:
    void init()
    {
        // Runs before each test function and each data row. An app left by an earlier row would
        // make the name Letters ambiguous.
        TestEnvironment::current().clearAppData();
        m_standIn = std::make_unique<StandIn>();
    }

    void addRunAndShowTheRawRequest()
    {
        addLetterApp();
        const CliResult listed = run({u"apps"_s});
        QVERIFY2(listed.out.contains(u"Letters  2 questions \u00b7 1 image"_s), qPrintable(listed.out));

        const CliResult ran = run({u"apps"_s, u"run"_s, u"Letters"_s, u"--answer"_s, u"Who=Ada"_s, u"--answer"_s,
                                   u"Tone=warm"_s, u"--file"_s, u"Photo="_s + photoPath()});
        QVERIFY2(ran.exitCode == 0, qPrintable(ran.err));
        QVERIFY2(ran.out.contains(u"1 photo"_s), qPrintable(ran.out));

        const CliResult raw = run({u"apps"_s, u"raw"_s, u"Letters"_s, u"request"_s});
        QCOMPARE(raw.exitCode, 0);
        // The shortened form keeps the 23 characters of the data prefix and nine of the payload,
        // then an ellipsis and a character count. The picked file is a PNG, yet the request
        // carries JPEG data.
        static const QRegularExpression shortenedPhoto(u"\"image_url\": \"(data:image/jpeg;base64,.{9})\u2026 \\d+ characters\""_s);
        QVERIFY2(shortenedPhoto.match(raw.out).hasMatch(), qPrintable(raw.out));
        // The output is JSON text, so the line feed between marker and answer shows up as a
        // backslash and an n.
        QVERIFY(raw.out.contains(u"[[[Who]]]\\nAda"_s));
        const CliResult full = run({u"apps"_s, u"raw"_s, u"Letters"_s, u"request"_s, u"--full"_s});
        QVERIFY(full.out.size() > raw.out.size());
        QVERIFY(!full.out.contains(u'\u2026'));

        // This is a new command, so the answer and the file name must come from the saved run.
        const CliResult shown = run({u"apps"_s, u"show"_s, u"Letters"_s});
        QVERIFY(shown.out.contains(u"Tone: warm"_s));
        QVERIFY(shown.out.contains(u"photo.png"_s));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown app") << QStringList{u"apps"_s, u"show"_s, u"Nope"_s} << u"There is no mini app \u201cNope\u201d."_s;
        QTest::newRow("unknown question") << QStringList{u"apps"_s, u"run"_s, u"Letters"_s, u"--answer"_s, u"Mood=x"_s}
                                          << u"The mini app asks no question \u201cMood\u201d."_s;
        QTest::newRow("unreadable photo") << QStringList{u"apps"_s, u"run"_s, u"Letters"_s, u"--file"_s, u"Photo=/nonexistent.png"_s}
                                          << u"Couldn't read that file."_s;
        QTest::newRow("no raw response yet") << QStringList{u"apps"_s, u"raw"_s, u"Letters"_s, u"response"_s}
                                             << u"Waiting for the response\u2026"_s;
    }

    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        addLetterApp();
        const CliResult result = run(arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // No POST may have gone out: each of these errors has to be found before a response is
        // requested.
        QCOMPARE(m_standIn->requests(u"POST"_s, u"/v1/responses"_s).size(), 0);
    }

    void ambiguousNameNeedsTheId()
    {
        const QString first = addLetterApp();
        const QString second = addLetterApp();
        const CliResult ambiguous = run({u"apps"_s, u"delete"_s, u"Letters"_s});
        QCOMPARE(ambiguous.exitCode, 1);
        QVERIFY(ambiguous.err.contains(u"more than one mini app"_s));
        // The first eight characters of an id are enough to pick one app where the name is not.
        QCOMPARE(run({u"apps"_s, u"delete"_s, second.left(8)}).exitCode, 0);
        QCOMPARE(savedApps().size(), 1);
        // The first app must be the survivor, which shows that the prefix chose the second.
        QCOMPARE(uuidText(savedApps().first().id), first);
    }

    void killedRunFinishesOnTheNextStart()
    {
        const QUuid appId = *parseUuid(addLetterApp());
        // Forty polls keep the response unfinished long enough for the process to be killed in
        // between.
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 40}});
        QProcess process;
        startCli(process, *m_standIn, {u"apps"_s, u"run"_s, u"Letters"_s, u"--answer"_s, u"Who=Ada"_s});
        // Wait until the response id is on disk. Killed any earlier, the client would leave no id
        // for the next start to resume with.
        QTRY_VERIFY_WITH_TIMEOUT(savedRun(appId) && savedRun(appId)->result && savedRun(appId)->result->responseId, 20000);
        const QString responseId = *savedRun(appId)->result->responseId;
        ::kill(pid_t(process.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the client has no chance to tidy up. The run is read only
        // after the process is gone, when nothing can write to it any more.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(savedRun(appId)->result->status, Message::Status::Pending);

        // No answers are given this time; the command picks up the pending run.
        const CliResult resumed = run({u"apps"_s, u"run"_s, u"Letters"_s});
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.err));
        const Message result = *savedRun(appId)->result;
        QCOMPARE(result.status, Message::Status::Done);
        QCOMPARE(result.responseId, std::optional(responseId));
        // One POST in total, together with the unchanged response id, proves that the run was
        // resumed and not sent again.
        QCOMPARE(m_standIn->requests(u"POST"_s, u"/v1/responses"_s).size(), 1);
        QSet<QString> referenced;
        for (const StoredFile &file : savedRun(appId)->allStoredFiles())
            referenced.insert(file.name);
        // Equality works both ways: a leftover blob or a missing one fails the test.
        QCOMPARE(blobNames(), referenced);
    }

    void deleteRemovesTheRunAndItsBlobs()
    {
        const QUuid appId = *parseUuid(addLetterApp());
        QCOMPARE(run({u"apps"_s, u"run"_s, u"Letters"_s, u"--file"_s, u"Photo="_s + photoPath()}).exitCode, 0);
        // Without this check, the empty directory at the end could also mean that no blob was ever
        // written.
        QVERIFY(!blobNames().isEmpty());
        QCOMPARE(run({u"apps"_s, u"delete"_s, u"Letters"_s}).exitCode, 0);
        QVERIFY(savedApps().isEmpty());
        QVERIFY(!savedRun(appId));
        QVERIFY(blobNames().isEmpty());
    }
};

TOVANIR_TEST_MAIN(AppsCliTest)
#include "tst_appscli.moc"
