/*
 * Tests what the app does with its data folder at launch: which blobs the clean-up deletes, how
 * damaged documents hold it back, what happens when the folder cannot be written, and how the lock
 * keeps a second owner out. Documents, blobs and lock files that a launch should find are put in
 * place before TovanirChatApp is constructed. Construction takes the lock; startUp is called where
 * loaded messages or the clean-up matter. The checks compare the app's state with the files on
 * disk.
 */
#include "FileSizeLimit.h"
#include "StandIn.h"
#include "TestEnvironment.h"
#include "app/TovanirChatApp.h"
#include "core/JsonWriter.h"
#include "core/UuidText.h"
#include "miniapps/RunStore.h"
#include "storage/DataDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// Lists the directory itself, so the checks rest on the files present and not on what the app
// reports.
QSet<QString> blobNames()
{
    const QStringList names = QDir(blobDirectory()).entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

void saveConversation(const QList<Message> &messages)
{
    writeDocument(JsonWriter::encodeList(messages), u"conversation.json"_s);
}
} // namespace

class AppTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no test builds on
    // another's files.
    void init() { TestEnvironment::current().clearAppData(); }

    void startUpRemovesOnlyUnreferencedBlobsOncePerLaunch()
    {
        const StoredFile photo = StoredFile::save("photo", u"image/jpeg"_s);
        Message reply = Message::pendingReply();
        // pendingReply() gives an unfinished turn, so the status and phase are changed by hand to
        // make it a finished one.
        reply.status = Message::Status::Done;
        reply.phase.reset();
        reply.images = {GeneratedImage{StoredFile::save("full", u"image/png"_s), StoredFile::save("small", u"image/jpeg"_s)}};
        saveConversation({Message::user(u"hi"_s, {photo}), reply});
        // No document names this blob, so it is the one file the clean-up should take.
        const StoredFile stray = StoredFile::save("stray", u"image/png"_s);

        TovanirChatApp app;
        app.startUp();
        QCOMPARE(app.chat()->messages().size(), 2);
        QCOMPARE(blobNames(), (QSet<QString>{photo.name, reply.images[0].full.name, reply.images[0].input.name}));

        // A blob written after the clean-up (say, a photo being attached) survives a second start-up.
        const StoredFile attached = StoredFile::save("new", u"image/jpeg"_s);
        app.startUp();
        QVERIFY(blobNames().contains(attached.name));
        QVERIFY(!blobNames().contains(stray.name));
    }

    void anUnreadableConversationKeepsItsBlobs()
    {
        const StoredFile photo = StoredFile::save("photo", u"image/jpeg"_s);
        QByteArray damaged = JsonWriter::encodeList(QList<Message>{Message::user(u"hi"_s, {photo})});
        // Inserting before the closing bracket turns [a] into [a,{"role":"robot"}]. The list is
        // still JSON, but its second turn does not decode, while the first still names the photo.
        damaged.insert(damaged.size() - 1, R"(,{"role":"robot"})");
        writeDocument(damaged, u"conversation.json"_s);

        TovanirChatApp app;
        app.startUp();
        // One bad turn leaves the whole chat empty, so the photo survives although no loaded
        // message refers to it.
        QVERIFY(app.chat()->messages().isEmpty());
        QCOMPARE(blobNames(), QSet<QString>{photo.name});
        QVERIFY(readDocument(u"conversation.json"_s)); // left in place until the next save
    }

    void blobsNamedByAnyDocumentSurviveTheCleanUp()
    {
        const StoredFile photo = StoredFile::save("photo", u"image/jpeg"_s);
        const StoredFile picked = StoredFile::save("picked", u"application/pdf"_s);
        const StoredFile stray = StoredFile::save("stray", u"image/png"_s);
        QByteArray conversation = JsonWriter::encodeList(QList<Message>{Message::user(u"hi"_s, {photo}), Message::user(u"more"_s, {})});
        // Cutting off the last 30 bytes breaks the JSON inside the second turn; the photo's name
        // in the first turn remains in the text.
        conversation.chop(30);
        writeDocument(conversation, u"conversation.json"_s);
        // The run of a mini app that a damaged list no longer knows.
        writeDocument(R"({"answers":{},"files":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"a.pdf","mimeType":"application/pdf","stored":{"name":")"
                          + picked.name.toUtf8() + R"(","mimeType":"application/pdf"}}]}})",
                      RunStore::runFileName(QUuid::createUuid()));
        writeDocument("[{", u"mini-apps.json"_s);
        {
            TovanirChatApp app;
            app.startUp();
            // The cut conversation and the broken mini-app list count as one problem each.
            QCOMPARE(app.documentProblems().size(), 2);
            QCOMPARE(blobNames().size(), 3); // nothing is cleaned up while a document is damaged
            // These two calls change both stores, which gets their damaged documents moved aside.
            // Without them the next launch would find the same damage and clean up nothing.
            app.chat()->newChat();
            app.miniApps()->add(u"n"_s, u"p"_s, {});
            QVERIFY(app.saveProblems().isEmpty());
        }
        // The block above has ended the first app. While it lived it owned the folder, and this
        // construction would have thrown.
        TovanirChatApp app;
        app.startUp();
        QVERIFY(app.documentProblems().isEmpty());
        // By now the photo is named only in the conversation that was moved aside, and the picked
        // file only in the run's document, so both must count as references.
        QCOMPARE(blobNames(), (QSet<QString>{photo.name, picked.name}));
        QVERIFY(!blobNames().contains(stray.name));
    }

    void aFolderThatCannotBeWrittenIsOpenedForReading_data()
    {
        // Each row is one way for writing to fail, with words that the reported problem must
        // contain.
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("problem");
        QTest::newRow("full disk") << false << u"the disk may be full"_s;
        QTest::newRow("read-only") << true << u"may not write to its data folder"_s;
    }

    void aFolderThatCannotBeWrittenIsOpenedForReading()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, problem);
        saveConversation({Message::user(u"hi"_s, {})});
        const StoredFile stray = StoredFile::save("stray", u"image/png"_s);
        const QFileDevice::Permissions permissions = QFile::permissions(dataDirectory());
        // Set up before the permissions change, so that a failed check or a skip also restores
        // them. A folder left read-only would get in the way of clearing the data for the next
        // test.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(dataDirectory(), permissions); });
        std::optional<FileSizeLimit> fullDisk;
        if (readOnly) {
            QVERIFY(QFile::setPermissions(dataDirectory(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QFile probe(dataDirectory() + u"/probe"_s);
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("Folder permissions do not bind this user (root).");
            }
        } else {
            // The optional is declared outside this branch so that the limit lasts to the end of
            // the test. The app, declared later, is destroyed before it.
            fullDisk.emplace(0);
        }

        TovanirChatApp app;
        QVERIFY2(app.dataFolderProblem().contains(problem), qPrintable(app.dataFolderProblem()));
        QVERIFY(app.dataFolderProblem().contains(dataDirectory()));
        QVERIFY(!app.dataFolderProblem().contains(u"Another"_s));
        app.startUp();
        QCOMPARE(app.chat()->messages().size(), 1);
        QVERIFY(blobNames().contains(stray.name)); // no clean-up without owning the folder
    }

    void oneProcessOwnsTheDataFolder()
    {
        TovanirChatApp first;
        try {
            // Both apps live in one process, so the lock must refuse a second owner even when the
            // process id it names is the caller's own.
            TovanirChatApp second;
            QFAIL("a second owner was let in");
        } catch (const DataDirectoryInUse &error) {
            // The owner is named, so the user can find it.
            QVERIFY2(error.text().contains(QString::number(QCoreApplication::applicationPid())), qPrintable(error.text()));
        }
    }

    void aLockThatNamesNoOwnerIsTakenOver()
    {
        // What a process killed while writing the lock leaves behind.
        QFile lock(dataDirectory() + u"/.lock"_s);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The empty file is dated a minute back so that it looks abandoned, not like a lock being
        // written at this moment.
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        lock.close();
        TovanirChatApp app;
        QVERIFY(app.dataFolderProblem().isEmpty());
        // Taking over must leave a working lock behind: a further app is refused while this one
        // lives.
        QVERIFY_THROWS_EXCEPTION(DataDirectoryInUse, TovanirChatApp());
    }

    void theLockNamesOnlyItsOwner()
    {
        // A longer record from an earlier owner must not leave its tail behind.
        QFile lock(dataDirectory() + u"/.lock"_s);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QVERIFY(lock.write("4194303999\nan-earlier-release\na-host-with-a-much-longer-name.example\n") > 0);
        lock.close();
        TovanirChatApp app;
        QVERIFY(lock.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = lock.readAll().split('\n');
        // Three lines that each end in a newline split into four parts, the last one empty.
        // Remains of the longer record would add parts or put text in the last one.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QByteArray::number(QCoreApplication::applicationPid()));
        QCOMPARE(lines[1], QCoreApplication::applicationName().toUtf8());
        QCOMPARE(lines[3], QByteArray());
    }

    void theFolderIsFreeOnceTheOwnerIsGone()
    {
        {
            TovanirChatApp first;
        }
        // Constructing the second app is the real check, since it throws if the folder is still
        // owned.
        TovanirChatApp second;
        QVERIFY(second.chat());
    }
};

TOVANIR_TEST_MAIN(AppTest)
#include "tst_app.moc"
