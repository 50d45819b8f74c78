/*
 * Runs MiniAppStore against a real mini-apps.json in the data directory and checks what it keeps
 * in memory and what reaches the disk. A test changes one store and then builds another on the
 * same directory, which knows only what the first one wrote. Damaged input is put on disk before a
 * store is built, and failing writes are brought about with a FileSizeLimit. The app data is
 * cleared before each test, so no document carries over from one to the next.
 */
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "core/JsonWriter.h"
#include "miniapps/MiniAppStore.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {
QString documentPath() { return dataDirectory() + u"/mini-apps.json"_s; }
// A file that can't be opened gives the same empty bytes as an empty file.
QByteArray documentBytes()
{
    QFile file(documentPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class MiniAppStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { TestEnvironment::current().clearAppData(); }

    void addedAppsSurviveARestartInOrder()
    {
        QList<QUuid> ids;
        {
            // The inner scope destroys this store before the second is built, so the second has
            // only the document to go on.
            MiniAppStore store;
            // The operands of << are evaluated left to right, so ids holds the apps in the order
            // they were added.
            ids << store.add(u"one"_s, u"p1"_s, {}).id << store.add(u"two"_s, u"p2"_s, {}).id
                << store.add(u"three"_s, u"p3"_s, {{QUuid::createUuid(), MiniAppInput::Kind::File, u"Doc"_s}}).id;
        }
        MiniAppStore reopened;
        QCOMPARE(reopened.apps().size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(reopened.apps().at(i).id, ids.at(i));
        QCOMPARE(reopened.apps().last().inputs.first().title, u"Doc"_s);
    }

    void updateKeepsIdentityAndCreationTime()
    {
        MiniAppStore store;
        const MiniApp app = store.add(u"old"_s, u"p"_s, {});
        store.update(app.id, u"new"_s, u"q"_s, {});
        const MiniApp updated = *store.app(app.id);
        QCOMPARE(updated.name, u"new"_s);
        QCOMPARE(updated.prompt, u"q"_s);
        QCOMPARE(updated.createdAt, app.createdAt);
        // The temporary store reads the document again, so this compares every compared field
        // after a round trip through JSON, the creation time included.
        QCOMPARE(MiniAppStore().app(app.id), updated);
    }

    void updateOfAnUnknownIdWritesNothing()
    {
        MiniAppStore store;
        store.update(QUuid::createUuid(), u"x"_s, u"y"_s, {});
        // Nothing was added and init() cleared the directory, so the file could exist only if
        // update() had saved.
        QVERIFY(!QFileInfo::exists(documentPath()));
    }

    void removeOfAnUnknownIdRewritesTheDocument()
    {
        MiniAppStore store;
        const MiniApp app = store.add(u"a"_s, u"p"_s, {});
        // Deleting the document behind the store's back makes a save visible: the file returns
        // only if remove() writes the whole list from memory, even when no id matched.
        QFile::remove(documentPath());
        store.remove(QUuid::createUuid());
        QCOMPARE(MiniAppStore().apps(), QList<MiniApp>{app});
        store.remove(app.id);
        QVERIFY(MiniAppStore().apps().isEmpty());
        // Removing the last app leaves a document with an empty array; the file itself stays.
        QCOMPARE(documentBytes(), QByteArray("[]"));
    }

    void appWithoutIdIsNothing()
    {
        MiniAppStore store;
        store.add(u"a"_s, u"p"_s, {});
        QVERIFY(!store.app(std::nullopt));
    }

    void aBadKindEmptiesTheWholeList()
    {
        MiniApp good{QUuid::createUuid(), u"good"_s, u"p"_s, {}, TimePoint::now()};
        const MiniApp badApp{QUuid::createUuid(), u"bad"_s, u"p"_s, {{QUuid::createUuid(), MiniAppInput::Kind::Image, u"t"_s}}, TimePoint::now()};
        // Encoding a real app and then editing it keeps the rest of the shape valid, so the kind
        // is the only thing that can be rejected.
        QJsonObject bad = QJsonDocument::fromJson(JsonWriter::encode(badApp)).object();
        QJsonArray inputs = bad.value("inputs"_L1).toArray();
        QJsonObject input = inputs.first().toObject();
        input.insert("kind"_L1, "photo"_L1);
        // Qt's JSON values are copies, so each changed level must be put back into its parent:
        // input into inputs, then inputs into bad.
        inputs.replace(0, input);
        bad.insert("inputs"_L1, inputs);
        const QJsonObject goodObject = QJsonDocument::fromJson(JsonWriter::encode(good)).object();
        writeDocument(QJsonDocument(QJsonArray{goodObject, bad}).toJson(), u"mini-apps.json"_s);
        const QByteArray written = documentBytes();

        MiniAppStore store;
        // The good entry is lost from the list as well: one entry that can't be decoded makes the
        // store start empty and report a problem.
        QVERIFY(store.apps().isEmpty());
        QVERIFY(!store.documentProblem().isEmpty());
        // Loading leaves the file as it was; only a later save touches it.
        QCOMPARE(documentBytes(), written);
    }

    void aDamagedListIsKeptAsideAtTheFirstSave_data()
    {
        QTest::addColumn<QByteArray>("document");
        const MiniApp app{QUuid::createUuid(), u"Letters"_s, u"Write to [[[Who]]]"_s, {}, TimePoint::now()};
        const QByteArray valid = JsonWriter::encodeList(QList<MiniApp>{app});
        QTest::newRow("truncated") << valid.left(valid.size() / 2);
        // The byte c3 opens a two-byte UTF-8 sequence and 28 can't continue one, so the text is no
        // longer valid UTF-8.
        QTest::newRow("garbled") << QByteArray(valid).replace("Letters", "\xc3\x28");
        // This is valid JSON, but an object stands where the list is expected.
        QTest::newRow("wrongly shaped") << QByteArray(R"({"apps":[]})");
    }

    void aDamagedListIsKeptAsideAtTheFirstSave()
    {
        QFETCH(QByteArray, document);
        QFile file(documentPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
        // Closing flushes the bytes, so the store below reads the whole document.
        file.close();

        MiniAppStore store;
        QVERIFY(store.apps().isEmpty());
        QVERIFY2(store.documentProblem().contains(u"could not be read"_s), qPrintable(store.documentProblem()));
        // The first save is what sets the damaged file aside; after it mini-apps.json holds just
        // the new app.
        const MiniApp added = store.add(u"new"_s, u"p"_s, {});
        QCOMPARE(MiniAppStore().apps(), QList<MiniApp>{added});
        // The middle of the copy's name isn't fixed, so the copy is found by pattern.
        const QStringList copies = QDir(dataDirectory()).entryList({u"mini-apps.damaged-*.json"_s}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QFile copy(QDir(dataDirectory()).filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), document);
    }

    void aFailedSaveIsReportedAndTheNextChangeSavesAgain()
    {
        MiniAppStore store;
        QSignalSpy problems(&store, &MiniAppStore::saveProblemChanged);
        MiniApp first;
        {
            // Saving fails while this object lives. The scope must end before the second add,
            // which relies on writing working again.
            const FileSizeLimit fullDisk(16);
            first = store.add(u"first"_s, u"a prompt long enough not to fit"_s, {});
        }
        QVERIFY2(store.saveProblem().startsWith(u"Couldn't save the mini apps: "_s), qPrintable(store.saveProblem()));
        // A failed save doesn't undo the add: the app stays in memory though the disk has nothing.
        QCOMPARE(store.apps(), QList<MiniApp>{first});
        QVERIFY(MiniAppStore().apps().isEmpty());

        const MiniApp second = store.add(u"second"_s, u"p"_s, {});
        QVERIFY(store.saveProblem().isEmpty());
        // One signal came when the problem appeared and one when the next save cleared it.
        QCOMPARE(problems.count(), 2);
        // Each save writes the full list, so the second add also brings the first app to disk.
        QCOMPARE(MiniAppStore().apps(), (QList<MiniApp>{first, second}));
    }
};

TOVANIR_TEST_MAIN(MiniAppStoreTest)
#include "tst_miniappstore.moc"
