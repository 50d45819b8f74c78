/*
 * Checks how readFile sorts picked files: text comes back in memory, other data goes to the blob
 * directory, and images are prepared before they are stored. Tests put real entries into one
 * temporary folder, call readFile, then compare the returned PickedFile and the names in the blob
 * directory. Refusals go through failureOf, which turns the thrown FileReadingError into its kind.
 * The checks for an empty or single-entry blob directory rely on init() clearing app data before
 * each test and data row.
 */
#include "ImageFixtures.h"
#include "TestEnvironment.h"
#include "media/FileImport.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
QStringList blobNames() { return QDir(blobDirectory()).entryList(QDir::Files); }

// A file of exactly `size` bytes; sparse, so large ones cost no disk or time.
QString makeFile(const QTemporaryDir &folder, const QString &name, qint64 size, const QByteArray &start = {})
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // The resize comes after the write: it extends the file with zeros past `start`, or cuts it
    // when `size` is smaller.
    if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size() || !file.resize(size))
        qFatal("cannot write the fixture");
    return path;
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    return makeFile(folder, name, bytes.size(), bytes);
}

// Only a FileReadingError counts as a refusal; another exception passes through. A successful read
// ends the whole run, which is also why no return is needed after the catch block.
FileReadingError::Kind failureOf(const QString &path)
{
    try {
        readFile(path);
    } catch (const FileReadingError &error) {
        return error.kind;
    }
    qFatal("the file was read");
}
} // namespace

// The folder lives as long as the test object, so files pile up across rows. Regular files may
// share a name, since opening for writing truncates the old one, but links, pipes and folders need
// names not used before.
class FileImportTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_folder;

private slots:
    void init() { TestEnvironment::current().clearAppData(); }

    void textFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("upper-case markdown") << u"NOTES.MD"_s << QByteArray("# Title") << u"# Title"_s << u"text/markdown"_s;
        // The literal is split after \xff because the b that follows would otherwise be read as
        // another hex digit. That byte is not valid UTF-8, so U+FFFD is expected in its place.
        QTest::newRow("bad utf-8 in python") << u"script.py"_s << QByteArray("print('a\xff"
                                                                             "b')")
                                             << u"print('a\uFFFDb')"_s << u"text/x-python"_s;
        QTest::newRow("json keeps its type") << u"data.json"_s << QByteArray("{}") << u"{}"_s << u"application/json"_s;
        QTest::newRow("subtitles") << u"film.srt"_s << QByteArray("1\n") << u"1\n"_s << u"application/x-subrip"_s;
        QTest::newRow("text type outside the list") << u"main.c"_s << QByteArray("int x;") << u"int x;"_s << u"text/x-csrc"_s;
    }

    void textFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, mimeType);
        const PickedFile file = readFile(writeFile(m_folder, name, bytes));
        QCOMPARE(file.name, name);
        QCOMPARE(file.text, text);
        // Text is carried in the result alone, so there is neither a stored file nor a blob.
        QVERIFY(!file.stored);
        QCOMPARE(file.mimeType, mimeType);
        QVERIFY(blobNames().isEmpty());
    }

    void pdfIsStoredWithItsType()
    {
        const PickedFile file = readFile(writeFile(m_folder, u"report.pdf"_s, "%PDF-1.4 body"));
        QCOMPARE(file.mimeType, u"application/pdf"_s);
        QVERIFY(!file.text);
        QVERIFY(file.stored->name.endsWith(u".pdf"_s));
        QCOMPARE(file.stored->data(), QByteArray("%PDF-1.4 body"));
    }

    void sizeLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // The limit is 25 × 1024 × 1024 = 26,214,400 bytes and is inclusive, so this row and the
        // next sit on either side of it.
        QTest::newRow("unknown type at the limit") << u"data.zzqq"_s << qint64(26'214'400) << true;
        QTest::newRow("one byte over") << u"data.zzqq"_s << qint64(26'214'401) << false;
        QTest::newRow("30 MB pdf") << u"big.pdf"_s << qint64(30'000'000) << false;
        QTest::newRow("text over the limit") << u"big.txt"_s << qint64(26'214'401) << false;
    }

    void sizeLimit()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        const QString path = makeFile(m_folder, name, size);
        if (!accepted) {
            QCOMPARE(failureOf(path), FileReadingError::Kind::TooLarge);
            QVERIFY(blobNames().isEmpty());
            return;
        }
        const PickedFile file = readFile(path);
        QCOMPARE(file.mimeType, u"application/octet-stream"_s);
        QVERIFY(file.stored->name.endsWith(u".bin"_s));
        QCOMPARE(QFileInfo(file.stored->path()).size(), size);
    }

    void missingFileIsUnreadable()
    {
        QCOMPARE(failureOf(m_folder.filePath(u"gone.pdf"_s)), FileReadingError::Kind::Unreadable);
        QCOMPARE(failureOf(m_folder.filePath(u"gone.txt"_s)), FileReadingError::Kind::Unreadable);
    }

    // A device never ends and a pipe blocks the open until something writes to it; neither is a
    // file a person means to pick.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        // The same device appears under a plain, a text and an image name, so the refusal must
        // hold whichever way the name would send the file.
        QTest::newRow("device") << u"zero.bin"_s << u"device"_s;
        QTest::newRow("device with a text name") << u"zero.txt"_s << u"device"_s;
        QTest::newRow("device with an image name") << u"zero.png"_s << u"device"_s;
        QTest::newRow("pipe") << u"pipe.pdf"_s << u"pipe"_s;
        QTest::newRow("pipe with an image name") << u"pipe.jpg"_s << u"pipe"_s;
        QTest::newRow("folder") << u"folder.txt"_s << u"folder"_s;
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const QString path = m_folder.filePath(name);
        // The link itself is an ordinary directory entry, so the check has to look at what it
        // points to.
        if (kind == "device"_L1)
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        else if (kind == "pipe"_L1)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir(m_folder.path()).mkdir(name));
        QCOMPARE(failureOf(path), FileReadingError::Kind::Unreadable);
        QVERIFY(blobNames().isEmpty());
    }

    void images_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mimeType");
        // Every pixel is clear here, while photoLike has no alpha at all; the expected types
        // follow from that difference, not from the file name.
        QImage transparent(64, 48, QImage::Format_ARGB32);
        transparent.fill(Qt::transparent);
        const QImage photo = ImageFixtures::photoLike({640, 480});
        QTest::newRow("transparent png stays png") << u"logo.png"_s << ImageFixtures::encode(transparent, "png") << u"image/png"_s;
        QTest::newRow("jpeg stays jpeg") << u"shot.jpg"_s << ImageFixtures::encode(photo, "jpeg", 90) << u"image/jpeg"_s;
        QTest::newRow("opaque png becomes jpeg, name kept") << u"chart.png"_s << ImageFixtures::encode(photo, "png") << u"image/jpeg"_s;
        QTest::newRow("heic photo becomes jpeg, name kept") << u"IMG_0042.HEIC"_s << ImageFixtures::heic(photo) << u"image/jpeg"_s;
    }

    void images()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mimeType);
        const PickedFile file = readFile(writeFile(m_folder, name, bytes));
        QCOMPARE(file.name, name);
        QCOMPARE(file.mimeType, mimeType);
        QCOMPARE(file.stored->mimeType, mimeType);
        QVERIFY(!file.text);
        // Exactly one blob, under the name the result gives: no copy of the source may be left
        // beside the prepared image.
        QCOMPARE(blobNames(), QStringList{file.stored->name});
    }

    void largeImageIsReducedNotRefused()
    {
        // Over the limit as bytes, still accepted: images shrink instead.
        QByteArray jpeg = ImageFixtures::encode(ImageFixtures::photoLike({3000, 2000}), "jpeg", 90);
        // The zeros follow the JPEG's end marker, where its picture is complete, so they add size
        // without changing it. The encoded photo has to be smaller than 27,000,000 bytes, or the
        // padding length would be negative.
        const QString path = writeFile(m_folder, u"huge.jpg"_s, jpeg + QByteArray(27'000'000 - jpeg.size(), '\0'));
        const PickedFile file = readFile(path);
        QCOMPARE(file.mimeType, u"image/jpeg"_s);
        // Read back from the blob, so this measures what was written: 3000 pixels wide before, at
        // most 2048 now.
        QVERIFY(QImage(file.stored->path()).width() <= 2048);
    }

    void undecodableImageLeavesNothing()
    {
        QCOMPARE(failureOf(writeFile(m_folder, u"broken.png"_s, "not an image")), FileReadingError::Kind::Unreadable);
        QVERIFY(blobNames().isEmpty());
        try {
            readImage("junk", u"photo-1.jpg"_s);
            QFAIL("junk was read as an image");
        } catch (const FileReadingError &error) {
            QCOMPARE(error.text(), u"Couldn't read that file."_s);
        }
    }
};

TOVANIR_TEST_MAIN(FileImportTest)
#include "tst_fileimport.moc"
