/*
 * Keeps bulky content as separate files in the blob directory and hands out small references that
 * documents store as JSON. Saving makes a new UUID name with an extension for the MIME type;
 * loading a reference, reading a blob and deleting listed files check that form first. The
 * clean-up takes the names to keep, which can be gathered from raw document text, and removes the
 * directory's other files. One extension table feeds the naming, the name check and the text
 * search, so the three agree.
 */
#include "storage/StoredFile.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/UuidText.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
const QHash<QString, QString> &extensions()
{
    static const QHash<QString, QString> extensions{
        {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("image/png"), QStringLiteral("png")},
        {QStringLiteral("image/webp"), QStringLiteral("webp")},
        {QStringLiteral("image/gif"), QStringLiteral("gif")},
        {QStringLiteral("application/pdf"), QStringLiteral("pdf")},
        {QStringLiteral("application/json"), QStringLiteral("json")},
    };
    return extensions;
}

const QString otherExtension = QStringLiteral("bin");

// The names save() makes, unanchored.
QString blobNamePattern()
{
    // The alternatives come from the table plus "bin", so a type added there is recognised without
    // a change here. Lower-case hex digits do not match.
    return u"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(?:"_s
        + (extensions().values() << otherExtension).join(u'|') + u')';
}
// Every extension a blob name may have.
const QList<QByteArray> &knownExtensions()
{
    static const QList<QByteArray> known = [] {
        QList<QByteArray> known{otherExtension.toLatin1()};
        // Iterating a QHash gives its values, here the extensions and not the MIME types.
        for (const QString &extension : extensions())
            known.append(extension.toLatin1());
        return known;
    }();
    return known;
}

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Whether the 36 characters are a UUID in its upper-case text form. Read from the end, where
// ordinary text before a "." usually fails at once.
bool isUuidText(QByteArrayView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // In the 8-4-4-4-12 form, eight digits fill 0 to 7, so the first dash is at 8 and the
        // next, four digits later, at 13. The length is not checked here: the caller must pass
        // exactly 36 characters.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isUpperHexDigit(text[i]))
            return false;
    }
    return true;
}
} // namespace

QString fileExtension(const QString &mimeType) { return extensions().value(mimeType, otherExtension); }

StoredFile StoredFile::save(const QByteArray &bytes, const QString &mimeType)
{
    StoredFile file{uuidText(QUuid::createUuid()) + u'.' + fileExtension(mimeType),
                    mimeType};
    // The reference is returned only once the write has succeeded, so no caller can record a blob
    // that was not written.
    if (const std::optional<QString> failure = writeFileAtomically(file.path(), bytes))
        throw BlobError(*failure);
    return file;
}

void StoredFile::deleteFiles(const QList<StoredFile> &files)
{
    for (const StoredFile &file : files) {
        if (isBlobName(file.name))
            QFile::remove(file.path());
    }
}

bool StoredFile::isBlobName(QStringView name)
{
    // Compiled once, on the first call. Anchoring makes the whole name match, so a folder in front
    // or text behind rules it out.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(blobNamePattern()));
    return pattern.match(name).hasMatch();
}

QSet<QString> StoredFile::blobNamesIn(QByteArrayView text)
{
    // A name is the 36 characters of a UUID, "." and an extension, all ASCII, so the bytes are
    // searched as they are: at each ".", the UUID before it and an extension after it. Large
    // documents are mostly text, and this reads each byte about once.
    constexpr qsizetype uuidLength = 36;
    QSet<QString> names;
    // A dot before offset 36 has no room for a UUID in front of it, and starting there keeps the
    // slice below in range. In {"name":"<UUID>.png"} the UUID fills 9 to 44 and the dot is at 45.
    for (qsizetype dot = text.indexOf('.', uuidLength); dot >= 0; dot = text.indexOf('.', dot + 1)) {
        const QByteArrayView uuid = text.sliced(dot - uuidLength, uuidLength);
        if (!isUuidText(uuid))
            continue;
        const QByteArrayView after = text.sliced(dot + 1);
        for (const QByteArray &extension : knownExtensions()) {
            // No extension in the table begins another, so their order does not matter. What
            // follows is not looked at: ".pngx" counts as ".png", which can make a clean-up keep a
            // file too many, not too few.
            if (after.startsWith(extension)) {
                names.insert(QString::fromLatin1(text.sliced(dot - uuidLength, uuidLength + 1 + extension.size())));
                break;
            }
        }
    }
    return names;
}

void StoredFile::deleteUnreferenced(const QSet<QString> &keptNames)
{
    QDir blobs(blobDirectory());
    // These names come from the directory listing, not from a document, so a file there need not
    // look like a blob name to be removed.
    for (const QString &name : unreferencedBlobs(keptNames))
        blobs.remove(name);
}

QStringList StoredFile::unreferencedBlobs(const QSet<QString> &keptNames)
{
    const QDir blobs(blobDirectory());
    if (!blobs.exists() || !blobs.isReadable())
        return {};
    // Without Hidden and System, dot files and, on Unix, broken links would be missing from the
    // list.
    QStringList names =
        blobs.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeIf([&keptNames](const QString &name) { return keptNames.contains(name); });
    return names;
}

// Joins without checking the name, and filePath returns an absolute name unchanged. Code that
// opens or deletes by a stored name therefore tests isBlobName first.
QString StoredFile::path() const { return QDir(blobDirectory()).filePath(name); }

QUrl StoredFile::url() const { return QUrl::fromLocalFile(path()); }

QByteArray StoredFile::data() const
{
    if (!isBlobName(name))
        throw BlobError(u"Not a blob name."_s);
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        throw BlobError(file.errorString());
    return file.readAll();
}

void StoredFile::write(JsonWriter &json) const
{
    json.beginObject().key("name"_L1).string(name).key("mimeType"_L1).string(mimeType).endObject();
}

std::optional<StoredFile> StoredFile::read(JsonReader &json)
{
    std::optional<QString> name;
    std::optional<QString> mimeType;
    const bool read = json.object(JsonReader::member("name", [&] { name = json.string(); }),
                                  JsonReader::member("mimeType", [&] { mimeType = json.string(); }));
    if (!read || !name || !mimeType)
        return std::nullopt;
    if (!isBlobName(*name)) {
        // The JSON itself was well formed, so the reader has to be told that the name is
        // unacceptable.
        json.fail();
        return std::nullopt;
    }
    return StoredFile{*name, *mimeType};
}

SharedBytes StoredFile::openedData() const
{
    if (!isBlobName(name))
        throw BlobError(u"Not a blob name."_s);
    QString error;
    std::optional<SharedBytes> bytes = SharedBytes::openFile(path(), &error);
    if (!bytes)
        throw BlobError(error);
    return *std::move(bytes);
}
