/*
 * Checks how blobs and JSON documents are written, read, named and deleted on disk, working on
 * real files in the data directory. Blob tests go through StoredFile, which pairs a file name with
 * a MIME type, and compare the result with a direct listing of the blob folder. Document tests
 * write, read, remove and set aside files by bare name in the folder above it. The blob folder is
 * emptied before each test, but documents are not, so tests share what is left there. Failure
 * cases lower the process's file size limit or put a plain file where the blob folder was.
 */
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "storage/DataDirectory.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
// Without QDir::Hidden the listing leaves out dot files, so a test that cares about those has to
// list the folder itself.
QStringList blobNames() { return QDir(blobDirectory()).entryList(QDir::Files); }

// A file that cannot be opened gives the same empty array as an empty file, so only a comparison
// with non-empty bytes proves that the file is there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class BlobStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Tests that compare the whole
    // listing, such as the one expecting exactly two blobs, depend on it.
    void init()
    {
        for (const QString &name : blobNames())
            QFile::remove(QDir(blobDirectory()).filePath(name));
    }

    void directoriesLiveInTheDataLocation()
    {
        QCOMPARE(dataDirectory(), QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(u"TovanirChat"_s));
        QCOMPARE(blobDirectory(), dataDirectory() + u"/Blobs"_s);
        // Nothing is saved in this test, so the folder has to exist without a blob being written
        // first.
        QVERIFY(QDir(blobDirectory()).exists());
    }

    void extensionByMimeType_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("extension");
        QTest::newRow("jpeg") << u"image/jpeg"_s << u"jpg"_s;
        QTest::newRow("png") << u"image/png"_s << u"png"_s;
        QTest::newRow("webp") << u"image/webp"_s << u"webp"_s;
        QTest::newRow("gif") << u"image/gif"_s << u"gif"_s;
        QTest::newRow("pdf") << u"application/pdf"_s << u"pdf"_s;
        QTest::newRow("json") << u"application/json"_s << u"json"_s;
        // The lookup is exact: an alias, another letter case or an added parameter is not
        // normalised, and falls back to "bin" like an unknown type.
        QTest::newRow("image/jpg") << u"image/jpg"_s << u"bin"_s;
        QTest::newRow("upper case") << u"IMAGE/PNG"_s << u"bin"_s;
        QTest::newRow("parameters") << u"application/json; charset=utf-8"_s << u"bin"_s;
        QTest::newRow("heic") << u"image/heic"_s << u"bin"_s;
        QTest::newRow("text") << u"text/plain"_s << u"bin"_s;
        QTest::newRow("empty") << QString() << u"bin"_s;
    }

    void extensionByMimeType()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, extension);
        QCOMPARE(fileExtension(mimeType), extension);
        const StoredFile file = StoredFile::save("bytes", mimeType);
        // The MIME type is kept as it was given, even when the name had to fall back to "bin".
        QCOMPARE(file.mimeType, mimeType);
        QVERIFY(file.name.endsWith(u'.' + extension));
        // A name is a UUID of 36 characters without braces, a dot and the extension: 36 + 1 + 3 =
        // 40 for "jpg" and 41 for "json".
        QCOMPARE(file.name.size(), 36 + 1 + extension.size());
        // Upper-casing must change nothing, since jsonForm() expects a name with a lower-case UUID
        // to be refused when it is read back.
        QCOMPARE(file.name.left(36), file.name.left(36).toUpper());
        QCOMPARE(file.data(), QByteArray("bytes"));
        QCOMPARE(file.url(), QUrl::fromLocalFile(QDir(blobDirectory()).filePath(file.name)));
    }

    void identicalBytesMakeTwoBlobs()
    {
        const StoredFile a = StoredFile::save("same", u"image/png"_s);
        const StoredFile b = StoredFile::save("same", u"image/png"_s);
        // Names do not come from the content, so deleting one of two equal blobs leaves the other
        // in place.
        QVERIFY(a.name != b.name);
        QCOMPARE(blobNames().size(), 2);
    }

    void equalityUsesBothFields()
    {
        const StoredFile a{u"x.png"_s, u"image/png"_s};
        const StoredFile b{u"x.png"_s, u"image/jpeg"_s};
        QVERIFY(a != b);
        QCOMPARE(a.name, b.name);
        // Unequal values may share a hash in general. This pair differs only in mimeType, so the
        // check shows that the MIME type goes into the hash as well.
        QVERIFY(qHash(a) != qHash(b));
    }

    void jsonForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("both keys") << QByteArray(R"({"name":"6F9619FF-8B86-D011-B42D-00C04FC964FF.jpg","mimeType":"image/jpeg"})") << true;
        // The MIME type may be any string, here "x", and is not matched against the extension.
        // Unknown keys are skipped.
        QTest::newRow("extra key") << QByteArray(R"({"name":"6F9619FF-8B86-D011-B42D-00C04FC964FF.bin","mimeType":"x","size":3})") << true;
        QTest::newRow("no mimeType") << QByteArray(R"({"name":"6F9619FF-8B86-D011-B42D-00C04FC964FF.jpg"})") << false;
        QTest::newRow("no name") << QByteArray(R"({"mimeType":"image/jpeg"})") << false;
        QTest::newRow("name not a string") << QByteArray(R"({"name":1,"mimeType":"image/jpeg"})") << false;
        // Only a name of the form the store writes is a blob name, never a path.
        QTest::newRow("parent path") << QByteArray(R"({"name":"../../x.txt","mimeType":"image/jpeg"})") << false;
        QTest::newRow("blob name behind a parent path")
            << QByteArray(R"({"name":"../6F9619FF-8B86-D011-B42D-00C04FC964FF.jpg","mimeType":"image/jpeg"})") << false;
        QTest::newRow("absolute path") << QByteArray(R"({"name":"/etc/passwd","mimeType":"image/jpeg"})") << false;
        // JSON reads \/ as a plain slash, so the name has to be checked after unescaping. Here it
        // becomes the same "../" name as in the parent path row above.
        QTest::newRow("escaped slash")
            << QByteArray(R"({"name":"..\/6F9619FF-8B86-D011-B42D-00C04FC964FF.jpg","mimeType":"image/jpeg"})") << false;
        QTest::newRow("lower-case uuid") << QByteArray(R"({"name":"6f9619ff-8b86-d011-b42d-00c04fc964ff.jpg","mimeType":"image/jpeg"})") << false;
        QTest::newRow("unknown extension") << QByteArray(R"({"name":"6F9619FF-8B86-D011-B42D-00C04FC964FF.txt","mimeType":"text/plain"})") << false;
        QTest::newRow("empty name") << QByteArray(R"({"name":"","mimeType":"image/jpeg"})") << false;
    }

    void jsonForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const auto file = JsonReader::decode<StoredFile>(json);
        QCOMPARE(file.has_value(), decodes);
        // Encoding writes just the two known keys, so the "size" of the extra key row is gone.
        // QJsonObject returns its keys sorted, which puts mimeType first whatever order they were
        // written in.
        if (file)
            QCOMPARE(QJsonDocument::fromJson(JsonWriter::encode(*file)).object().keys(),
                     (QStringList{u"mimeType"_s, u"name"_s}));
    }

    void namesThatAreNotBlobNamesAreNeverFollowed()
    {
        const QString outside = QDir(dataDirectory()).filePath(u"outside.txt"_s);
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a blob");
        file.close();
        // Built directly, without the decoder and its name check. Seen from the blob folder, the
        // name leads to the file just written, so reading and deleting each have to refuse it
        // themselves.
        const StoredFile escaping{u"../outside.txt"_s, u"image/jpeg"_s};

        // The target exists and is readable, so the exception cannot come from a missing file.
        QVERIFY_THROWS_EXCEPTION(BlobError, escaping.data());
        // Deleting does not throw for such a name; the unchanged bytes read afterwards show that
        // it was passed over.
        StoredFile::deleteFiles({escaping});
        QCOMPARE(readFile(outside), QByteArray("not a blob"));
        QVERIFY(QFile::remove(outside));
    }

    void deleteGoesOnPastAMissingFile()
    {
        const StoredFile a = StoredFile::save("a", u"image/png"_s);
        const StoredFile b = StoredFile::save("b", u"image/png"_s);
        const StoredFile c = StoredFile::save("c", u"image/png"_s);
        // The missing file is the middle one, so c is deleted only if the loop carries on after b.
        QFile::remove(b.path());
        StoredFile::deleteFiles({a, b, c});
        QVERIFY(blobNames().isEmpty());
    }

    void readingAMissingBlobThrows()
    {
        QVERIFY_THROWS_EXCEPTION(BlobError, (StoredFile{u"gone.png"_s, u"image/png"_s}.data()));
    }

    void blobNamesAreFoundWhateverSurroundsThem_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("names");
        const QByteArray a = "0F8A1C2E-3B4D-4E5F-9A6B-7C8D9E0F1A2B";
        const QByteArray b = "FFFFFFFF-0000-4000-8000-000000000000";
        QTest::newRow("in a document") << "{\"photos\":[{\"name\":\"" + a + ".jpg\"}]}" << QStringList{a + ".jpg"};
        QTest::newRow("every extension")
            << a + ".png " + a + ".webp " + a + ".gif " + a + ".pdf " + a + ".json " + a + ".bin"
            << QStringList{a + ".png", a + ".webp", a + ".gif", a + ".pdf", a + ".json", a + ".bin"};
        QTest::newRow("whole text") << a + ".pdf" << QStringList{a + ".pdf"};
        // No separator stands between the names, so the search has to go on directly after the
        // first extension.
        QTest::newRow("back to back") << a + ".png" + b + ".gif" << QStringList{a + ".png", b + ".gif"};
        // Neither end needs a word boundary. The six hex digits in front must not shift the match,
        // and the "x" after "jpg" does not spoil it.
        QTest::newRow("longer runs around it") << "ABCDEF" + a + ".jpgx" << QStringList{a + ".jpg"};
        QTest::newRow("after text in other scripts") << "Фото 🙂" + b + ".png…" << QStringList{b + ".png"};
        QTest::newRow("lower-case hex") << a.toLower() + ".jpg" << QStringList{};
        // Index 13 holds the second dash, after 8 digits, a dash and 4 digits. The length stays
        // 36, so only the dash position can rule this text out.
        QTest::newRow("a dash out of place") << QByteArray(a).replace(13, 1, "0") + ".jpg" << QStringList{};
        // Index 35 is the last hex digit of the UUID, so everything before it still matches.
        QTest::newRow("a letter past F") << QByteArray(a).replace(35, 1, "G") + ".jpg" << QStringList{};
        QTest::newRow("unknown extension") << a + ".txt" << QStringList{};
        QTest::newRow("extension cut short") << a + ".jp" << QStringList{};
        QTest::newRow("sentences") << QByteArray("One. Two... 0F8A1C2E-3B4D-4E5F. Done.") << QStringList{};
    }

    void blobNamesAreFoundWhateverSurroundsThem()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, names);
        // The result is a set: the order of names in the text and repeated names do not matter.
        QCOMPARE(StoredFile::blobNamesIn(text), QSet<QString>(names.begin(), names.end()));
    }

    void deleteUnreferencedKeepsOnlyTheKeptNames()
    {
        const StoredFile keep = StoredFile::save("k", u"image/png"_s);
        StoredFile::save("d1", u"image/png"_s);
        StoredFile::save("d2", u"application/json"_s);
        // A stray file left by an interrupted write is not a blob either.
        QFile stray(QDir(blobDirectory()).filePath(u".stray"_s));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();

        StoredFile::deleteUnreferenced({keep.name});
        // Hidden files are listed too, otherwise the check would pass with the stray dot file
        // still there.
        QCOMPARE(QDir(blobDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList{keep.name});

        // An empty set means that nothing is kept. It is not taken as a request to do nothing.
        StoredFile::deleteUnreferenced({});
        QVERIFY(blobNames().isEmpty());
    }

    void deleteUnreferencedDeletesNothingWhenTheFolderCannotBeListed()
    {
        const StoredFile kept = StoredFile::save("k", u"image/png"_s);
        const QString moved = dataDirectory() + u"/Blobs-aside"_s;
        QVERIFY(QDir().rename(blobDirectory(), moved));
        // The blob path now names a plain file, which cannot be listed.
        QFile impostor(blobDirectory());
        QVERIFY(impostor.open(QIODevice::WriteOnly));
        impostor.close();

        // Nothing is named as kept, so no name protects what lies at this path. The plain file
        // must still be there afterwards.
        StoredFile::deleteUnreferenced({});
        QVERIFY(QFileInfo(blobDirectory()).isFile());

        // Later tests use the same folder, so the swap is undone before the last check, which also
        // needs the real folder to list.
        QVERIFY(QFile::remove(blobDirectory()));
        QVERIFY(QDir().rename(moved, blobDirectory()));
        QCOMPARE(blobNames(), QStringList{kept.name});
    }

    void documentsRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("small") << QByteArray(R"([{"a":1}])");
        // Megabytes are read into a buffer sized to whole 2 MB pages: only the file's bytes
        // come back.
        QByteArray large = "[\"" + QByteArray(3 * 1024 * 1024, 'x') + "\"]";
        // Breaks up the run of equal bytes so that a shifted or repeated block would show. The
        // loop leaves the two bytes at each end alone to keep the JSON valid. Index 2 gets 'c',
        // and the next, 4095, gets 'n' because 4095 % 26 is 13.
        for (qsizetype i = 2; i < large.size() - 2; i += 4093)
            large[i] = char('a' + i % 26);
        QTest::newRow("3 MB") << large;
        // 2 + (2097152 - 5) + 2 = 2097151 bytes, one less than 2 MB.
        QTest::newRow("just under 2 MB") << "[\"" + QByteArray(2 * 1024 * 1024 - 5, 'y') + "\"]";
    }

    void documentsRoundTrip()
    {
        QFETCH(QByteArray, document);
        writeDocument(document, u"doc.json"_s);
        // The file is read once without the store, so an error made alike in writing and reading
        // cannot cancel itself out.
        QCOMPARE(readFile(QDir(dataDirectory()).filePath(u"doc.json"_s)), document);
        QCOMPARE(readDocument(u"doc.json"_s), std::optional(document));
        removeDocument(u"doc.json"_s);
        QVERIFY(!readDocument(u"doc.json"_s));
        removeDocument(u"doc.json"_s); // a second removal is silent
    }

    void invalidDocumentDoesNotDecodeAndIsReplaced()
    {
        const QString path = QDir(dataDirectory()).filePath(u"bad.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{not json");
        file.close();
        // readDocument() hands back the bytes without parsing them, so value() succeeds here and
        // it is the decoder that refuses them.
        QVERIFY(!JsonReader::decode<StoredFile>(readDocument(u"bad.json"_s).value()));
        QVERIFY(QFile::exists(path));
        const StoredFile stored{u"6F9619FF-8B86-D011-B42D-00C04FC964FF.png"_s, u"image/png"_s};
        // writeDocument() returns a reason on failure and an empty optional on success, hence the
        // negation.
        QVERIFY(!writeDocument(JsonWriter::encode(stored), u"bad.json"_s));
        QCOMPARE(JsonReader::decode<StoredFile>(readDocument(u"bad.json"_s).value()), std::optional(stored));
    }

    void failedWriteKeepsThePreviousDocument()
    {
        const QByteArray previous = R"({"version":1})";
        writeDocument(previous, u"state.json"_s);
        const QByteArray bigger = "{\"version\":\"" + QByteArray(4096, 'x') + "\"}";
        {
            // The new document has 12 + 4096 + 2 = 4110 bytes, well past the cap. The inner block
            // ends the cap before the checks that follow.
            FileSizeLimit limit(1024);
            const std::optional<QString> failure = writeDocument(bigger, u"state.json"_s);
            QVERIFY(failure);
            QVERIFY(!failure->isEmpty());
            QVERIFY_THROWS_EXCEPTION(BlobError, StoredFile::save(QByteArray(4096, 'b'), u"image/png"_s));
        }
        QCOMPARE(readDocument(u"state.json"_s), std::optional(previous));
        // The wildcard and QDir::Hidden also catch a temporary file named after the document, so a
        // failed write may not leave one behind.
        QCOMPARE(QDir(dataDirectory()).entryList({u"state.json*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"state.json"_s});
        QVERIFY(blobNames().isEmpty());
    }

    // A disk that fills part of the way through a write: the first write call gets some bytes
    // in and no reason, only the next one says why.
    void aWriteCutShortReportsTheSystemsReason_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("nothing fits") << 0 << qsizetype(100);
        QTest::newRow("a quarter fits") << 1024 << qsizetype(4096);
        QTest::newRow("all but a byte fits") << 1024 << qsizetype(1025);
    }

    void aWriteCutShortReportsTheSystemsReason()
    {
        QFETCH(int, limit);
        QFETCH(qsizetype, size);
        // Taken from the system at run time, so the comparison does not depend on the wording or
        // language of the message.
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        // Lives to the end of the function, so both the document and the blob are written under
        // it.
        FileSizeLimit cap(limit);
        QCOMPARE(writeDocument(QByteArray(size, 'd'), u"state.json"_s), std::optional(reason));
        // The exception is caught by hand because its reason is compared, not just its type.
        try {
            StoredFile::save(QByteArray(size, 'b'), u"image/png"_s);
            QFAIL("the blob was written past the limit");
        } catch (const BlobError &error) {
            QCOMPARE(error.reason(), reason);
        }
        QVERIFY(blobNames().isEmpty());
    }

    void damagedDocumentsAreSetAsideUnderNamesThatSaySo()
    {
        const QDir folder(dataDirectory());
        // Holds the copies from earlier rounds. Taking them out of the listing leaves just the one
        // made in this round.
        QStringList copies;
        for (const QByteArray &damaged : {QByteArray("[{\"id\""), QByteArray("garbage")}) {
            QVERIFY(!writeDocument(damaged, u"notes.json"_s));
            QVERIFY(!setDamagedDocumentAside(u"notes.json"_s));
            QVERIFY(!documentExists(u"notes.json"_s));
            QStringList added = folder.entryList({u"notes.damaged-*.json"_s}, QDir::Files);
            for (const QString &copy : std::as_const(copies))
                added.removeOne(copy);
            QCOMPARE(added.size(), 1);
            // The name carries a time to the second. Both rounds can fall within the same second,
            // so a number may follow to keep the names apart.
            QVERIFY2(QRegularExpression(u"^notes\\.damaged-\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d(-\\d+)?\\.json$"_s)
                         .match(added.first())
                         .hasMatch(),
                     qPrintable(added.first()));
            // The copy holds the damaged bytes as they were; a second copy never replaces the first.
            QCOMPARE(readFile(folder.filePath(added.first())), damaged);
            copies += added;
        }
        QVERIFY(setDamagedDocumentAside(u"notes.json"_s)); // nothing to move: the reason comes back
        // A copy left here would be counted as a new one when the test runs again on the same
        // folder.
        for (const QString &copy : std::as_const(copies))
            QVERIFY(QFile::remove(folder.filePath(copy)));
    }
};

TOVANIR_TEST_MAIN(BlobStoreTest)
#include "tst_blobstore.moc"
