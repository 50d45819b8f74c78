#include "CliProcess.h"
#include "FileSizeLimit.h"
#include "StandIn.h"
#include "TestEnvironment.h"
#include "app/TovanirChatApp.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {
// Reads the file afresh on every call, so a test can poll it while a command is writing. A missing
// document and one that can't be decoded both come back as an empty list; a check for emptiness
// doesn't tell the two apart.
QList<Message> savedConversation()
{
    const auto document = readDocument(u"conversation.json"_s);
    return document ? JsonReader::decodeList<Message>(*document).value_or(QList<Message>()) : QList<Message>();
}

// Returned as a set so that it can be compared with referencedNames() whatever order the folder
// lists its files in.
QSet<QString> blobNames()
{
    const QStringList names = QDir(blobDirectory()).entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

// The names the saved messages still point to. A file used by two messages counts once. Equality
// with blobNames() therefore means both that no blob is left over and that no message points to a
// missing one.
QSet<QString> referencedNames()
{
    QSet<QString> names;
    for (const Message &message : savedConversation())
        for (const StoredFile &file : message.files())
            names.insert(file.name);
    return names;
}
} // namespace

class CliTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;
    // Lives as long as the test object, and init() doesn't empty it: a file written by one case is
    // still there for the next. Use a new name, or write the file again before relying on its
    // content.
    QTemporaryDir m_files;

    // Hands the current m_standIn to the command, so it can be called only after init() has made
    // one.
    CliResult run(const QStringList &arguments, CliKey key = CliKey::StandIn, const QByteArray &input = {})
    {
        return runCli(*m_standIn, arguments, key, input);
    }

    // WriteOnly truncates, so a second call with the same name replaces the content. The local
    // QFile closes on return, before the caller passes the path to a command.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    // Counts requests for new replies. A cancel is also a POST below /v1/responses, so paths
    // ending in /cancel add 0: one create and one cancel give 1.
    int creates() const
    {
        int count = 0;
        for (const QJsonObject &request : m_standIn->requests(u"POST"_s, u"/v1/responses"_s))
            count += !request.value("path"_L1).toString().endsWith(u"/cancel"_s);
        return count;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows don't
    // see each other's saved data or requests.
    void init()
    {
        TestEnvironment::current().clearAppData();
        m_standIn = std::make_unique<StandIn>();
    }

    void sendPrintsTheReplyAndItsImage()
    {
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        const QString photoPath = m_files.filePath(u"photo.png"_s);
        QVERIFY(photo.save(photoPath));

        const CliResult result = run({u"send"_s, u"--photo"_s, photoPath, u"draw a cat"_s});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.contains(u"draw a cat"_s));
        const QStringList lines = result.out.trimmed().split(u'\n');
        // The last line of the output must be the path of the reply's image. Without trimmed()
        // above, the final line break would make the last element empty. An image that can't be
        // loaded has width 0, so this also proves that the file exists and decodes.
        QVERIFY2(QImage(lines.last()).width() > 0, qPrintable(lines.last()));
        const QList<Message> saved = savedConversation();
        // One user message and one reply. QCOMPARE leaves the function when it fails, so the
        // indexing below is reached only with two entries present.
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].photos.size(), 1);
        QCOMPARE(saved[0].photos[0].mimeType, u"image/jpeg"_s); // an opaque PNG is sent as JPEG
        QCOMPARE(saved[1].status, Message::Status::Done);

        const CliResult shown = run({u"show"_s});
        QCOMPARE(shown.exitCode, 0);
        QVERIFY(shown.out.contains(u"draw a cat"_s));
        const CliResult json = run({u"show"_s, u"--json"_s});
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).array().size(), 2);
    }

    // Commands that must be refused before anything reaches the service. The rows differ in
    // whether a key is supplied, so that the missing key is the reason for failure only where the
    // row says so.
    void badInputIsExplained_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing photo") << QStringList{u"send"_s, u"--photo"_s, u"/nonexistent/photo.jpg"_s, u"hi"_s} << true
                                       << u"Can't open the photo /nonexistent/photo.jpg."_s;
        // /dev/zero can be opened but never reaches an end, so reading it as a photo would not
        // finish; it has to be refused with the same message as a missing file.
        QTest::newRow("device as photo") << QStringList{u"send"_s, u"--photo"_s, u"/dev/zero"_s, u"hi"_s} << true
                                         << u"Can't open the photo /dev/zero."_s;
        QTest::newRow("no key") << QStringList{u"send"_s, u"hi"_s} << false << u"No OpenAI API key is set."_s;
        QTest::newRow("nothing to send") << QStringList{u"send"_s} << true << u"Say something"_s;
        QTest::newRow("unknown option") << QStringList{u"send"_s, u"--colour"_s, u"hi"_s} << true << u"Unknown option --colour."_s;
        QTest::newRow("bad model use") << QStringList{u"model"_s, u"sound"_s, u"x"_s} << true << u"tovanir model text ID"_s;
    }

    void badInputIsExplained()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withKey);
        QFETCH(QString, message);
        const CliResult result = run(arguments, withKey ? CliKey::StandIn : CliKey::None);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(m_standIn->log().isEmpty());
        QVERIFY(savedConversation().isEmpty());
    }

    void unreadablePhotoIsExplained()
    {
        // The name ends in .jpg but the bytes are plain text, so the refusal has to come from
        // reading the content. The file does open, which is why the message differs from the one
        // for a missing photo.
        const QString notAnImage = writeFile(u"notes.jpg"_s, "just some text");
        const CliResult result = run({u"send"_s, u"--photo"_s, notAnImage, u"hi"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"Couldn't read the photo"_s), qPrintable(result.err));
        QVERIFY(blobNames().isEmpty());
    }

    void aFailedReplyExitsWithItsError()
    {
        // Scripts the reply's ending as a failure with a message of its own, which must then come
        // through to the error output and turn the exit code to 1.
        m_standIn->script(QJsonObject{{"endings"_L1, QJsonArray{QJsonObject{{"status"_L1, "failed"_L1}, {"error"_L1, QJsonObject{{"message"_L1, "Model exploded"_L1}}}}}}});
        const CliResult result = run({u"send"_s, u"hello"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains(u"Model exploded"_s));
    }

    void aSecondProcessLeavesTheDataFolderAlone()
    {
        writeDocument(JsonWriter::encodeList(QList<Message>{Message::user(u"mine"_s, {})}), u"conversation.json"_s);
        const QByteArray before = *readDocument(u"conversation.json"_s);
        // Constructed after the conversation is written and kept alive until the test returns, so
        // this process holds the data folder while the command runs. Moving it into a smaller
        // scope would let the command have the folder.
        TovanirChatApp owner;
        const CliResult result = run({u"new"_s});
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.err.contains(u"Another Tovanir Chat"_s), qPrintable(result.err));
        // Compares raw bytes, so even rewriting the same messages in another form would fail. Had
        // "new" gone ahead, it would have replaced the conversation.
        QCOMPARE(*readDocument(u"conversation.json"_s), before);
    }

    void aDamagedConversationIsReported()
    {
        QByteArray damaged = JsonWriter::encodeList(QList<Message>{Message::user(u"mine"_s, {})});
        // Cutting the last five bytes takes away the array's closing bracket, so the document
        // can't be read as a whole even though its start is intact.
        damaged.chop(5);
        writeDocument(damaged, u"conversation.json"_s);
        const CliResult shown = run({u"show"_s});
        QVERIFY2(shown.err.contains(u"The saved conversation could not be read"_s), qPrintable(shown.err));
        QVERIFY(shown.err.contains(dataDirectory()));
        // The damaged file must stay byte for byte as it was: showing it may not replace it with
        // an empty conversation, and what is left can still be recovered by hand from the folder
        // named in the message.
        QCOMPARE(*readDocument(u"conversation.json"_s), damaged);
    }

    void aFailedSaveFailsTheCommand()
    {
        // Declared outside the block so that the result outlives the limit, which ends with the
        // scope of fullDisk.
        CliResult result;
        {
            // Room for the lock file, not for the conversation.
            const FileSizeLimit fullDisk(256);
            // The text alone is 300 characters, more than the limit of 256, so the conversation
            // can't fit however little else is stored with it.
            result = run({u"send"_s, QString(300, u'a')});
        }
        QVERIFY(result.out.contains(QString(300, u'a'))); // the reply still shows
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"Couldn't save the conversation: "_s), qPrintable(result.err));
        // The failed save must not leave a conversation that decodes, such as one holding the
        // question without its reply.
        QVERIFY(savedConversation().isEmpty());
    }

    void aFolderThatCannotBeWrittenCanStillBeShown()
    {
        // Has to be written before the limit below is in force, since a limit of 0 leaves no room
        // for any content.
        writeDocument(JsonWriter::encodeList(QList<Message>{Message::user(u"mine"_s, {})}), u"conversation.json"_s);
        CliResult shown, sent;
        {
            const FileSizeLimit fullDisk(0);
            shown = run({u"show"_s});
            sent = run({u"send"_s, u"hello"_s});
        }
        QCOMPARE(shown.exitCode, 0);
        QVERIFY(shown.out.contains(u"mine"_s));
        QCOMPARE(sent.exitCode, 1);
        QVERIFY2(sent.err.contains(u"couldn't write to its data folder"_s), qPrintable(sent.err));
        // The failed write has to be noticed before the message is sent; otherwise a reply would
        // be produced that could not be kept. The earlier message is still the only one saved.
        QVERIFY(m_standIn->log().isEmpty());
        QCOMPARE(savedConversation().size(), 1);
    }

    void interruptStopsTheReplyWithOneCancel()
    {
        // Far more polls than the test can last, so the reply can't finish before the signal
        // arrives.
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 1000000}});
        QProcess process;
        startCli(process, *m_standIn, {u"send"_s, u"hello"_s});
        // Waits until the reply's id is on disk, the sign that the service has accepted the
        // request and there is something to cancel. The emptiness check comes first because last()
        // may not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!savedConversation().isEmpty() && savedConversation().last().responseId, 20000);
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(20000));
        // The shell convention for a command ended by a signal: 128 plus the signal's number, and
        // SIGINT is 2. The program must exit by itself with this code.
        QCOMPARE(process.exitCode(), 130);
        QCOMPARE(savedConversation().last().status, Message::Status::Cancelled);
        QCOMPARE(m_standIn->requests(u"POST"_s, u"/v1/responses/"_s).size(), 1); // the cancel
    }

    // Resuming must pick up the response that was already ordered, not order a second one.
    void killedSendIsFinishedByResume()
    {
        // Long enough for the process to be killed during the reply, yet short enough for "resume"
        // to reach the end.
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 40}});
        QProcess process;
        startCli(process, *m_standIn, {u"send"_s, u"draw a house"_s});
        // SIGKILL can't be caught, so the process gets no chance to save on its way out. Whatever
        // "resume" needs must already be on disk, which is what this waits for.
        QTRY_VERIFY_WITH_TIMEOUT(!savedConversation().isEmpty() && savedConversation().last().responseId, 20000);
        const QString responseId = *savedConversation().last().responseId;
        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(savedConversation().last().status, Message::Status::Pending);

        const CliResult resumed = run({u"resume"_s});
        QCOMPARE(resumed.exitCode, 0);
        const Message reply = savedConversation().last();
        QCOMPARE(reply.status, Message::Status::Done);
        // The same id as before the kill, together with a single create, shows that the first
        // response was continued.
        QCOMPARE(reply.responseId, std::optional(responseId));
        QCOMPARE(reply.images.size(), 1);
        QCOMPARE(creates(), 1);
        QCOMPARE(blobNames(), referencedNames());
    }

    void resumeAfterAResumableFailurePointsToRetry()
    {
        // A fault that answers eight polls with status 200 but a body that is no response. The
        // reply may still exist on the service, so the failure is saved as resumable.
        const QJsonObject noUsableAnswer{{"route"_L1, "poll"_L1}, {"status"_L1, 200}, {"body"_L1, "not a response"_L1}, {"count"_L1, 8}};
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{noUsableAnswer}}});
        QCOMPARE(run({u"send"_s, u"hello"_s}).exitCode, 1);
        QVERIFY(savedConversation().last().error->resumable);
        // Clears the script and the log of the first command, so the empty log checked below
        // speaks for "resume" alone.
        m_standIn->reset();

        // "resume" leaves a reply that has already failed as it is: it contacts nothing, names the
        // command to use instead and exits with 1.
        const CliResult resumed = run({u"resume"_s});
        QCOMPARE(resumed.exitCode, 1);
        QVERIFY2(resumed.err.contains(u"\u201ctovanir retry\u201d"_s), qPrintable(resumed.err));
        QVERIFY(m_standIn->log().isEmpty());
        QCOMPARE(savedConversation().last().status, Message::Status::Failed);
    }

    void keyIsReadFromStandardInput()
    {
        const CliResult rejected = run({u"key"_s, u"set"_s}, CliKey::None, "sk-wrong\n");
        QCOMPARE(rejected.exitCode, 1);
        QVERIFY(rejected.err.contains(u"OpenAI rejected this API key."_s));
        const CliResult stored = run({u"key"_s, u"set"_s}, CliKey::None, "  sk-standin  \n");
        QCOMPARE(stored.exitCode, 0);
        // The key must not be echoed on either stream, where a terminal or a log would keep it.
        QVERIFY(!stored.out.contains(u"sk-standin"_s) && !stored.err.contains(u"sk-standin"_s));
    }

    // A line break in a key would end the Authorization header and add headers of its own.
    void keysWithControlCharactersAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        // A carriage return and line feed, the pair that separates HTTP headers. The other rows
        // use a lone line feed, a lone carriage return and an escape character, so no single one
        // of them can be overlooked.
        const QString injected = u"sk-standin\r\nX-Injected: yes"_s;
        QTest::newRow("OPENAI_API_KEY") << QStringList{u"send"_s, u"hi"_s} << u"OPENAI_API_KEY"_s << injected << QByteArray()
                                        << u"OPENAI_API_KEY: An API key can't contain"_s;
        QTest::newRow("GROQ_API_KEY") << QStringList{u"models"_s} << u"GROQ_API_KEY"_s << u"gsk_standin\nX-Injected: yes"_s
                                      << QByteArray() << u"GROQ_API_KEY: An API key can't contain"_s;
        // The line break at the end merely closes the input line and is allowed, as
        // keyIsReadFromStandardInput() shows; it is the carriage return inside the key that must
        // be refused.
        QTest::newRow("key set") << QStringList{u"key"_s, u"set"_s} << QString() << QString()
                                 << QByteArray("sk-standin\rX-Injected: yes\n") << u"An API key can't contain"_s;
        QTest::newRow("groq-key set") << QStringList{u"groq-key"_s, u"set"_s} << QString() << QString()
                                      << QByteArray("gsk_standin\x1b[2J\n") << u"An API key can't contain"_s;
    }

    void keysWithControlCharactersAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        QProcessEnvironment variables;
        // The rows that feed the key through standard input leave the name empty, and no variable
        // is set for them.
        if (!variable.isEmpty())
            variables.insert(variable, value);
        const CliResult result = runCli(*m_standIn, arguments, CliKey::StandIn, input, variables);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(m_standIn->log(), QJsonArray());
    }

    // Qt Network and the key store's libraries load only with a command that uses them, and the
    // key store is asked only by a command that needs the keys (see KeyUse in cli/Command.h).
    void commandsLoadOnlyThePluginsTheyUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("readsKeys");
        QTest::addColumn<bool>("callsAService");
        QTest::newRow("help") << QStringList{u"help"_s} << false << false;
        QTest::newRow("show") << QStringList{u"show"_s} << false << false;
        QTest::newRow("apps") << QStringList{u"apps"_s} << false << false;
        QTest::newRow("model") << QStringList{u"model"_s, u"text"_s, u"gpt-5.2"_s} << false << false;
        // It stops a reply under way on the service, with the key, when there is one.
        QTest::newRow("new") << QStringList{u"new"_s} << true << false;
        QTest::newRow("models") << QStringList{u"models"_s} << true << true;
        QTest::newRow("send") << QStringList{u"send"_s, u"hello"_s} << true << true;
    }

    void commandsLoadOnlyThePluginsTheyUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, readsKeys);
        QFETCH(bool, callsAService);
        QProcessEnvironment variables;
        // Makes Qt log to the error output which libraries it loads, so the checks below can read
        // there which plugins the command used.
        variables.insert(u"QT_LOGGING_RULES"_s, u"qt.core.library.debug=true"_s);
        const CliResult result = runCli(*m_standIn, arguments, CliKey::StandIn, {}, variables);
        QCOMPARE(result.exitCode, 0);
        // The text includes the words that follow a successful load, so a mere mention of the
        // plugin, or a failed attempt to load it, doesn't count.
        QCOMPARE(result.err.contains(u"tovanir-keychain.so\" loaded library"_s), readsKeys);
        QCOMPARE(result.err.contains(u"tovanir-network.so\" loaded library"_s), callsAService);
        QCOMPARE(!m_standIn->log().isEmpty(), callsAService);
    }

    // The same version as the package's and the window's About row, with nothing else run.
    void versionIsTheProjects()
    {
        const CliResult result = run({u"--version"_s});
        QCOMPARE(result.exitCode, 0);
        // The macro is joined to its neighbours as a string literal at compile time. The whole
        // output is compared, so one extra line would fail.
        QCOMPARE(result.out, QStringLiteral("tovanir " TOVANIR_PROJECT_VERSION "\n"));
        QCOMPARE(result.err, QString());
        QCOMPARE(m_standIn->log(), QJsonArray());
    }

    void modelsListsBothMenus()
    {
        const CliResult result = run({u"models"_s});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.contains(u"Text models:"_s));
        QVERIFY(result.out.contains(u"Image models:"_s));
        // Two characters stand before each name, a star for the chosen model or a space. Before a
        // choice is made this test doesn't care which one it is; after the "model" command below
        // it must be the star, which also shows that the choice lasts from one command to the
        // next.
        QVERIFY(result.out.contains(u"  gpt-5.2\n"_s) || result.out.contains(u"* gpt-5.2\n"_s));
        QCOMPARE(run({u"model"_s, u"text"_s, u"gpt-5.2"_s}).exitCode, 0);
        QVERIFY(run({u"models"_s}).out.contains(u"* gpt-5.2\n"_s));
    }
};

TOVANIR_TEST_MAIN(CliTest)
#include "tst_cli.moc"
