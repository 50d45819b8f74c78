#include "FileSizeLimit.h"
#include "StandIn.h"
#include "TestEnvironment.h"
#include "app/TovanirChatApp.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/UuidText.h"
#include "miniapps/RunStore.h"
#include "replies/ReplyEngine.h"
#include "settings/SettingsStore.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
QStringList blobNames() { return QDir(blobDirectory()).entryList(QDir::Files); }

// Reads the run document from disk rather than from the store, so a test can tell what was really
// saved. It gives no value when the document can't be read; callers that use -> rely on it being
// there.
std::optional<Run> savedRun(const QUuid &appId)
{
    const auto document = readDocument(RunStore::runFileName(appId));
    return document ? JsonReader::decode<Run>(*document) : std::nullopt;
}

using StandInFaults::fault;
using StandInFaults::hang;
using StandInFaults::noUsableAnswer;

// Sorting makes the result independent of the order in which files are listed.
QStringList names(const QList<StoredFile> &files)
{
    QStringList list;
    for (const StoredFile &file : files)
        list.append(file.name);
    list.sort();
    return list;
}

// The bytes are written to the blob folder right here, before any run refers to them.
PickedFile pickedBlob(const QString &name, const QByteArray &bytes, const QString &mimeType)
{
    return {QUuid::createUuid(), name, mimeType, StoredFile::save(bytes, mimeType), std::nullopt};
}
} // namespace

class RunStoreTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;
    // Declared before m_runs so that it is destroyed after it; the run store is given a plain
    // pointer to these settings.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RunStore> m_runs;
    // Gets a new id in init(), so each test works with its own run document name.
    MiniApp m_app;

    // Stands for quitting and reopening the app. The old run store must go first, because it was
    // built on the old settings, and its end also writes answers that were still waiting to be
    // saved. The new store knows no runs until loadRuns() is called.
    void startStores()
    {
        m_runs.reset();
        m_settings = std::make_unique<SettingsStore>();
        m_settings->useAPIKeyForThisRun(u"sk-standin"_s);
        m_runs = std::make_unique<RunStore>(m_settings.get());
    }

    void waitForRun() { runBlocking(m_runs->waitUntilIdle()); }
    // Reads through the result without checking it, so it may be called only once a run has
    // started and while its result still exists.
    Message result() const { return *m_runs->run(m_app.id).result; }
    QList<QJsonObject> posts() const { return m_standIn->requests(u"POST"_s, u"/v1/responses"_s); }
    // Cancel requests are POSTs below the same path and are among posts(), so they are taken off.
    // One create and one cancel give 2 - 1 = 1.
    int creates() const { return int(posts().size()) - cancels(); }
    int cancels() const
    {
        int count = 0;
        // The trailing slash leaves out the creating requests, and the comparison adds 0 or 1 for
        // each of the others.
        for (const QJsonObject &request : m_standIn->requests(u"POST"_s, u"/v1/responses/"_s))
            count += request.value("path"_L1).toString().endsWith(u"/cancel"_s);
        return count;
    }
    // The logged body is JSON held in a string, so it is parsed a second time. Any missing level
    // gives an empty string, which makes a check fail instead of crashing.
    QString systemTextOf(const QJsonObject &post) const
    {
        const QJsonObject body = QJsonDocument::fromJson(post.value("body"_L1).toString().toUtf8()).object();
        return body.value("input"_L1).toArray().at(0).toObject().value("content"_L1).toString();
    }

private slots:
    void initTestCase()
    {
        // Short delays keep the tests quick. The save delay still has to be long enough for
        // typedAnswersAreSavedAfterAPause() to look at the disk before the save.
        ReplyEngine::setPollIntervalForTesting(10ms);
        RunStore::setSaveDelayForTesting(50ms);
    }

    void init()
    {
        // The old store must end before the data is cleared: it writes pending answers as it goes,
        // which would leave a document behind for the next test.
        m_runs.reset();
        TestEnvironment::current().clearAppData();
        m_standIn = std::make_unique<StandIn>(QStringList{u"--polls"_s, u"2"_s});
        m_standIn->exportBaseUrls();
        startStores();
        // The prompt has two placeholders, Who and Tone, and the app has one image input; the
        // tests address them by these names and by inputs[0].
        m_app = {QUuid::createUuid(), u"Letters"_s, u"Write to [[[Who]]] in a [[[Tone]]] tone."_s, {{QUuid::createUuid(), MiniAppInput::Kind::Image, u"Photo"_s}}, TimePoint::now()};
    }

    void runSendsAnswersAndPhotoAndKeepsRawDocuments()
    {
        m_runs->setAnswer(m_app.id, u"Tone"_s, u" warm "_s);
        m_runs->addFile(pickedBlob(u"photo.jpg"_s, "jpeg bytes", u"image/jpeg"_s), m_app.id, m_app.inputs[0].id);
        m_runs->run(m_app);
        QVERIFY(m_runs->isRunning(m_app.id));
        // No event loop has run since run(), so the pending result was written within the call. A
        // quit from here on leaves a trace that loadRuns() can pick up.
        QCOMPARE(savedRun(m_app.id)->result->status, Message::Status::Pending);
        waitForRun();

        QCOMPARE(result().status, Message::Status::Done);
        QVERIFY(!m_runs->isRunning(m_app.id));
        QVERIFY(result().text.contains(u"1 photo"_s));
        QCOMPARE(creates(), 1);
        // An answer follows its placeholder on a new line, with the spaces around it trimmed: "
        // warm " becomes "warm". Who has no answer, so its placeholder stands alone.
        QVERIFY(systemTextOf(posts().first()).endsWith(u"Write to [[[Who]]] in a [[[Tone]]]\nwarm tone."_s));
        QCOMPARE(result().rawRequest->mimeType, u"application/json"_s);
        // Both sides are parsed, so key order and spacing don't matter.
        QCOMPARE(QJsonDocument::fromJson(result().rawRequest->data()).object(),
                 QJsonDocument::fromJson(posts().first().value("body"_L1).toString().toUtf8()).object());
        QVERIFY(result().rawResponse.has_value());
        QCOMPARE(savedRun(m_app.id), m_runs->run(m_app.id));
    }

    void twoQuickRunsStartOne()
    {
        m_runs->run(m_app);
        const QUuid first = result().id;
        m_runs->run(m_app);
        // The second call is ignored while the first is in progress; a new run would have given
        // the result a new id.
        QCOMPARE(result().id, first);
        waitForRun();
        QCOMPARE(creates(), 1);
    }

    void runWaitsForFilesBeingRead()
    {
        // The input now counts two files being read. After one endReading() one is left, so run()
        // returns without creating a result.
        m_runs->beginReading(m_app.inputs[0].id, 2);
        m_runs->endReading(m_app.inputs[0].id);
        m_runs->run(m_app);
        QVERIFY(!m_runs->run(m_app.id).result);
        m_runs->endReading(m_app.inputs[0].id);
        // One call more than was begun: the count goes 1, 0 and stays at 0.
        m_runs->endReading(m_app.inputs[0].id);
        QCOMPARE(m_runs->reading().value(m_app.inputs[0].id), 0);
        // Here run() is called again once the count is zero, and this time it starts.
        m_runs->run(m_app);
        QVERIFY(m_runs->isRunning(m_app.id));
        waitForRun();
    }

    void runningAgainDeletesTheOldResultsBlobsFirst()
    {
        m_runs->addFile(pickedBlob(u"photo.jpg"_s, "jpeg", u"image/jpeg"_s), m_app.id, m_app.inputs[0].id);
        m_runs->run(m_app);
        waitForRun();
        const QStringList old = names(result().files());
        // The photo isn't counted here, because it belongs to the run's input and not to its
        // result.
        QCOMPARE(old.size(), 2); // raw request and raw response
        m_runs->run(m_app);
        // Checked before waiting, so the old blobs must be gone by the time run() returns, not
        // when the new answer arrives.
        for (const QString &name : old)
            QVERIFY(!blobNames().contains(name));
        // The picked photo must outlive the old result, since the new run sends it again.
        QVERIFY(blobNames().contains(m_runs->run(m_app.id).files.value(m_app.inputs[0].id).first().stored->name));
        waitForRun();
        QCOMPARE(result().status, Message::Status::Done);
    }

    void stopSendsOneCancelAndALateFailureChangesNothing()
    {
        // So many polls keep the run pending for as long as the test needs it.
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 100000}});
        m_runs->run(m_app);
        // Waits until the service's id for the response is known, so that there is something to
        // cancel.
        QTRY_VERIFY(result().responseId.has_value());
        m_runs->stop(m_app.id);
        // The status changes within stop(), before the cancel request has been waited for.
        QCOMPARE(result().status, Message::Status::Cancelled);
        QVERIFY(!result().phase);
        QCOMPARE(savedRun(m_app.id)->result->status, Message::Status::Cancelled);
        waitForRun();
        QCOMPARE(cancels(), 1);
        // fail() returns false for a result that has already ended, so an error that arrives late
        // can't replace the cancelled status.
        QVERIFY(!m_runs->fail(result().id, std::make_exception_ptr(std::runtime_error("late"))));
        QCOMPARE(result().status, Message::Status::Cancelled);
        // Stopping a stopped run sends no second cancel.
        m_runs->stop(m_app.id);
        waitForRun();
        QCOMPARE(cancels(), 1);
    }

    void retryOfAResumableFailureSendsNothingNew()
    {
        // The faults hit polling and not creation, so the service already has the request and its
        // answer can still be fetched. That is what makes the failure resumable.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault("poll", noUsableAnswer, 8)}}});
        m_runs->run(m_app);
        waitForRun();
        QCOMPARE(result().status, Message::Status::Failed);
        QVERIFY(result().error->resumable);
        const Message failed = result();

        m_runs->retry(m_app);
        QCOMPARE(result().status, Message::Status::Pending);
        QVERIFY(!result().error);
        waitForRun();
        QCOMPARE(result().status, Message::Status::Done);
        // The same id and raw request show that the old result was taken up again; a new run would
        // have replaced both.
        QCOMPARE(result().id, failed.id);
        QCOMPARE(result().rawRequest, failed.rawRequest);
        QCOMPARE(creates(), 1);
    }

    void retryOfAnotherFailureSendsTheCurrentAnswers()
    {
        // The request is refused at creation, so there is no response to return to, and the retry
        // has to send a new one.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault("create", {{"status"_L1, 401}, {"body"_L1, R"({"error":{"message":"Incorrect API key provided.","code":"invalid_api_key"}})"_L1}})}}});
        m_runs->run(m_app);
        waitForRun();
        QCOMPARE(result().status, Message::Status::Failed);
        QVERIFY(result().error->auth && !result().error->resumable);
        const QStringList failedFiles = names(result().files());

        // Changed between failure and retry, to show that the second request is built from the
        // answers as they are now.
        m_runs->setAnswer(m_app.id, u"Who"_s, u"Ada"_s);
        m_runs->retry(m_app);
        waitForRun();
        QCOMPARE(result().status, Message::Status::Done);
        QCOMPARE(creates(), 2);
        // No cancel was sent in this test, so the last POST is the second create.
        QVERIFY(systemTextOf(posts().last()).contains(u"[[[Who]]]\nAda"_s));
        for (const QString &name : failedFiles)
            QVERIFY(!blobNames().contains(name));
    }

    void startOverEmptiesTheRunDocument()
    {
        m_runs->setAnswer(m_app.id, u"Who"_s, u"Ada"_s);
        m_runs->addFile(pickedBlob(u"photo.jpg"_s, "jpeg", u"image/jpeg"_s), m_app.id, m_app.inputs[0].id);
        m_runs->run(m_app);
        waitForRun();
        m_runs->startOver(m_app.id);
        QCOMPARE(m_runs->run(m_app.id), Run());
        // The document still exists and holds an empty run, whereas removeRun() deletes the file.
        QCOMPARE(savedRun(m_app.id), Run());
        // Both the picked photo and the result's raw documents are gone.
        QVERIFY(blobNames().isEmpty());
    }

    void deletingAMiniAppMidRunLeavesNothing()
    {
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 100000}});
        m_runs->addFile(pickedBlob(u"photo.jpg"_s, "jpeg", u"image/jpeg"_s), m_app.id, m_app.inputs[0].id);
        m_runs->run(m_app);
        QTRY_VERIFY(result().responseId.has_value());
        // Taken now because result() can't be used once the run is removed.
        const QUuid resultId = result().id;
        m_runs->removeRun(m_app.id);
        QVERIFY(!QFileInfo::exists(dataDirectory() + u'/' + RunStore::runFileName(m_app.id)));
        QVERIFY(blobNames().isEmpty());
        waitForRun();
        QCOMPARE(cancels(), 1);

        // A late answer from the engine finds nothing to change.
        m_runs->update(resultId, [](Message &message) { message.text = u"late"_s; });
        // A save after the removal must not bring the document back.
        m_runs->save();
        QVERIFY(m_runs->runs().isEmpty());
        QVERIFY(!m_runs->message(resultId));
        QVERIFY(!QFileInfo::exists(dataDirectory() + u'/' + RunStore::runFileName(m_app.id)));
    }

    void removingOneFileKeepsTheOther()
    {
        const PickedFile first = pickedBlob(u"a.jpg"_s, "a", u"image/jpeg"_s);
        const PickedFile second = pickedBlob(u"b.jpg"_s, "b", u"image/jpeg"_s);
        m_runs->addFile(first, m_app.id, m_app.inputs[0].id);
        m_runs->addFile(second, m_app.id, m_app.inputs[0].id);
        m_runs->removeFiles(m_app.id, m_app.inputs[0].id, {first});
        QCOMPARE(m_runs->run(m_app.id).files.value(m_app.inputs[0].id), QList<PickedFile>{second});
        // The blob goes together with its entry, and the other file's blob is left alone.
        QCOMPARE(blobNames(), QStringList{second.stored->name});
        // Read without waiting, so removing a file saves at once and not after the delay used for
        // typed answers.
        QCOMPARE(savedRun(m_app.id)->files.value(m_app.inputs[0].id), QList<PickedFile>{second});
    }

    void endReadingNeverGoesBelowZero()
    {
        const QUuid field = QUuid::createUuid();
        m_runs->endReading(field);
        // The default of -1 tells a missing entry from a zero: an endReading() without a beginning
        // leaves an entry that holds 0.
        QCOMPARE(m_runs->reading().value(field, -1), 0);
        m_runs->beginReading(field, 1);
        m_runs->endReading(field);
        m_runs->endReading(field);
        QCOMPARE(m_runs->reading().value(field, -1), 0);
    }

    void typedAnswersAreSavedAfterAPause()
    {
        m_runs->setAnswer(m_app.id, u"Who"_s, u"A"_s);
        m_runs->setAnswer(m_app.id, u"Who"_s, u"Ada"_s);
        // Right after typing nothing is on disk; the save waits for its delay to pass.
        QVERIFY(!savedRun(m_app.id));
        // Keeps the event loop going until the delayed save has happened; the later of the two
        // answers is the one written.
        QTRY_VERIFY(savedRun(m_app.id).has_value());
        QCOMPARE(savedRun(m_app.id)->answers.value(u"Who"_s), u"Ada"_s);
    }

    void runWritesPendingAnswersAtOnce()
    {
        m_runs->setAnswer(m_app.id, u"Who"_s, u"Ada"_s);
        m_runs->run(m_app);
        // Read straight after run(), so the run did not leave the answer to the delayed save.
        QCOMPARE(savedRun(m_app.id)->answers.value(u"Who"_s), u"Ada"_s);
        waitForRun();
    }

    void aStoreGoingAwayKeepsTypedAnswers()
    {
        m_runs->setAnswer(m_app.id, u"Who"_s, u"Ada"_s);
        // The store is destroyed before the save delay can pass, so the answer can only have been
        // written as the store ended.
        startStores();
        QCOMPARE(savedRun(m_app.id)->answers.value(u"Who"_s), u"Ada"_s);
    }

    void loadResumesARunThatReachedTheService()
    {
        // Forty polls at 10 ms take roughly 0.4 seconds, which leaves time to restart the stores
        // while the run is still pending.
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 40}});
        m_runs->run(m_app);
        QTRY_VERIFY(result().responseId.has_value());
        startStores(); // the app was quit while the service worked on it

        m_runs->loadRuns({m_app});
        // Loading a pending run that has a response id starts polling for it again without a call
        // to retry().
        QVERIFY(m_runs->hasRunningTask(m_app.id));
        waitForRun();
        QCOMPARE(result().status, Message::Status::Done);
        // Still one create across both stores: the second one fetched the answer and didn't send
        // the request again.
        QCOMPARE(creates(), 1);
        QCOMPARE(savedRun(m_app.id)->result->status, Message::Status::Done);
    }

    void loadFailsARunThatNeverReachedTheService()
    {
        // Builds the document that a quit before the service's first answer would leave: a pending
        // result without a response id.
        Run run;
        run.result = Message::pendingReply();
        writeDocument(JsonWriter::encode(run), RunStore::runFileName(m_app.id));
        m_runs->loadRuns({m_app});
        QCOMPARE(result().status, Message::Status::Failed);
        QCOMPARE(result().error, (MessageError{u"The request was interrupted."_s, false, false}));
        // The failure is saved as well, so the document no longer says pending.
        QCOMPARE(savedRun(m_app.id)->result->status, Message::Status::Failed);
        // Without an id there is nothing to ask for, and loading doesn't send the request again by
        // itself.
        QVERIFY(m_standIn->log().isEmpty());
    }

    void loadSkipsLoadedAndUnreadableRuns()
    {
        // Puts the run in memory first; the document written below disagrees with it on purpose.
        m_runs->setAnswer(m_app.id, u"Who"_s, u"in memory"_s);
        Run saved;
        saved.answers.insert(u"Who"_s, u"on disk"_s);
        writeDocument(JsonWriter::encode(saved), RunStore::runFileName(m_app.id));
        const MiniApp other{QUuid::createUuid(), u"o"_s, u"p"_s, {}, TimePoint::now()};
        // Valid JSON that doesn't decode as a run.
        writeDocument(R"({"files":{}})", RunStore::runFileName(other.id));

        m_runs->loadRuns({m_app, other});
        // A run already in memory wins over its document, so loading can't overwrite what was just
        // typed.
        QCOMPARE(m_runs->answer(m_app.id, u"Who"_s), u"in memory"_s);
        QVERIFY(!m_runs->runs().contains(other.id));
        // The unreadable run is reported under its app's id and kept out of runs(), so it can't be
        // mistaken for an empty one.
        QCOMPARE(m_runs->documentProblems().keys(), QList<QUuid>{other.id});
    }

    void aDamagedRunIsKeptAsideAndNeverDeleted_data()
    {
        QTest::addColumn<QByteArray>("document");
        Run run;
        run.answers.insert(u"Who"_s, u"Ana"_s);
        // init() clears the data before each row, so this blob is gone by then; only the encoded
        // document matters.
        run.files.insert(QUuid::createUuid(), {pickedBlob(u"photo.jpg"_s, "jpeg", u"image/jpeg"_s)});
        const QByteArray valid = JsonWriter::encode(run);
        QTest::newRow("truncated") << valid.left(valid.size() - 10);
        // The byte ff can't occur in UTF-8, so the document is no longer valid text.
        QTest::newRow("garbled") << QByteArray(valid).replace("Ana", "\xff");
        // A run wrapped in an array is valid JSON of the wrong shape.
        QTest::newRow("wrongly shaped") << QByteArray(R"([{"answers":{}}])");
        // Everything else in the document is valid; the stored name alone, which climbs out of the
        // blob folder, makes the whole run unreadable.
        QTest::newRow("file outside the blob folder")
            << QByteArray(valid).replace(run.files.begin()->first().stored->name.toUtf8(), "../../x.txt");
    }

    void aDamagedRunIsKeptAsideAndNeverDeleted()
    {
        QFETCH(QByteArray, document);
        const QString path = QDir(dataDirectory()).filePath(RunStore::runFileName(m_app.id));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.close();
        // Lists the directory anew at each call, so the counts below show the state at that
        // moment.
        const auto copies = [this] {
            return QDir(dataDirectory()).entryList({u"run-"_s + uuidText(m_app.id) + u".damaged-*.json"_s}, QDir::Files);
        };

        QSignalSpy problems(m_runs.get(), &RunStore::documentProblemsChanged);
        m_runs->loadRuns({m_app});
        QCOMPARE(problems.count(), 1);
        QVERIFY2(m_runs->documentProblems().value(m_app.id).contains(u"\u201cLetters\u201d could not be read"_s),
                 qPrintable(m_runs->documentProblems().value(m_app.id)));
        QVERIFY(!m_runs->runs().contains(m_app.id));

        m_runs->setAnswer(m_app.id, u"Who"_s, u"Bo"_s);
        // The first save sets the damaged document aside and then writes the new one under the
        // usual name.
        m_runs->saveRun(m_app.id);
        QCOMPARE(savedRun(m_app.id)->answers.value(u"Who"_s), u"Bo"_s);
        QCOMPARE(copies().size(), 1);

        // Deleting the mini app deletes its new run document, but a damaged one is set aside.
        m_runs.reset();
        startStores();
        // QFile::rename() doesn't overwrite, so the new document must go before the damaged copy
        // can take its place.
        QFile::remove(path);
        // Moving the copy back leaves no damaged-* file, so the one counted after removeRun() was
        // made by that call.
        QVERIFY(QFile::rename(QDir(dataDirectory()).filePath(copies().first()), path));
        m_runs->loadRuns({m_app});
        m_runs->removeRun(m_app.id);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(copies().size(), 1);
        QFile copy(QDir(dataDirectory()).filePath(copies().first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Byte for byte the same after being set aside twice.
        QCOMPARE(copy.readAll(), document);
    }

    void aFailedSaveIsReportedAndTheNextChangeSavesAgain()
    {
        QSignalSpy problems(m_runs.get(), &RunStore::saveProblemChanged);
        {
            const FileSizeLimit fullDisk(16);
            m_runs->setAnswer(m_app.id, u"Who"_s, u"someone with a long name"_s);
            // Saves at once, so the attempt happens while the size limit is in force and not later
            // from the delayed save.
            m_runs->saveRun(m_app.id);
        }
        QVERIFY2(m_runs->saveProblem().startsWith(u"Couldn't save the answers and result of a mini app: "_s),
                 qPrintable(m_runs->saveProblem()));
        QVERIFY(!savedRun(m_app.id));
        // The answer stays in memory after the failed save, ready for the next one.
        QCOMPARE(m_runs->answer(m_app.id, u"Who"_s), u"someone with a long name"_s);

        m_runs->setAnswer(m_app.id, u"Tone"_s, u"warm"_s);
        m_runs->saveRun(m_app.id);
        QVERIFY(m_runs->saveProblem().isEmpty());
        // One signal for the problem appearing and one for it being cleared.
        QCOMPARE(problems.count(), 2);
        // The run is written whole, so the answer that failed to save before is now on disk too.
        QCOMPARE(savedRun(m_app.id)->answers.size(), 2);
    }

    void resumeAllPicksUpOnlyPendingRunsWithoutATask()
    {
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 100000}});
        m_runs->run(m_app);
        QTRY_VERIFY(result().responseId.has_value());
        m_runs->resumeAll(); // its task is still running: nothing new
        startStores();
        // The pending run is on disk but isn't loaded, and resumeAll() works only on loaded runs,
        // so no task starts.
        m_runs->loadRuns({});
        m_runs->resumeAll();
        QVERIFY(!m_runs->hasRunningTask(m_app.id));
        m_runs->loadRuns({m_app});
        // Loading has resumed a run that would otherwise go on polling for a very long time;
        // without the stop the wait below would not end in reasonable time.
        m_runs->stop(m_app.id);
        waitForRun();
        // Neither resumeAll() nor loading sent a second request.
        QCOMPARE(creates(), 1);
    }

    void startUpKeepsRunBlobsAndRemovesStrays()
    {
        // The app brings its own run store, so the one from init() is released first.
        m_runs.reset();
        // No run refers to this blob, which is what marks it for removal at start-up.
        const StoredFile stray = StoredFile::save("stray", u"application/pdf"_s);
        const PickedFile picked = pickedBlob(u"photo.jpg"_s, "jpeg", u"image/jpeg"_s);
        {
            // This first app only prepares the data; the scope ends it so that the second has to
            // load everything from disk.
            TovanirChatApp app;
            const MiniApp miniApp = app.miniApps()->add(u"n"_s, u"p"_s, {});
            app.runs()->addFile(picked, miniApp.id, QUuid::createUuid());
        }
        TovanirChatApp app;
        app.startUp();
        // The photo is kept because the saved run names it.
        QCOMPARE(blobNames(), QStringList{picked.stored->name});
        QVERIFY(!blobNames().contains(stray.name));
    }

    void anUnreadableRunKeepsEveryBlob()
    {
        m_runs.reset();
        const StoredFile kept = StoredFile::save("maybe the run's", u"application/pdf"_s);
        {
            TovanirChatApp app;
            const MiniApp miniApp = app.miniApps()->add(u"n"_s, u"p"_s, {});
            // A number stands where the answers belong, so the run can't be read and its files
            // can't be known.
            writeDocument(R"({"answers":1})", RunStore::runFileName(miniApp.id));
        }
        TovanirChatApp app;
        app.startUp();
        // The blob is as unreferenced as the one removed in the test above, but an unreadable run
        // might own it, so start-up deletes nothing.
        QCOMPARE(blobNames(), QStringList{kept.name});
    }
};

TOVANIR_TEST_MAIN(RunStoreTest)
#include "tst_runstore.moc"
