#include "media/FileImport.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "media/ImageProcessing.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

void PickedFile::write(JsonWriter &json) const
{
    json.beginObject().key("id"_L1).uuid(id).key("name"_L1).string(name).key("mimeType"_L1).string(mimeType);
    if (stored) {
        json.key("stored"_L1);
        stored->write(json);
    }
    if (text)
        json.key("text"_L1).string(*text);
    json.endObject();
}

std::optional<PickedFile> PickedFile::read(JsonReader &json)
{
    PickedFile file;
    std::optional<QUuid> id;
    std::optional<QString> name;
    std::optional<QString> mimeType;
    const bool read = json.object(
        JsonReader::member("id", [&] { id = json.uuid(); }),
        JsonReader::member("name", [&] { name = json.string(); }),
        JsonReader::member("mimeType", [&] { mimeType = json.string(); }),
        JsonReader::member("stored", [&] { json.optional(file.stored, [&json] { return StoredFile::read(json); }); }),
        JsonReader::member("text", [&] { json.optional(file.text, [&json] { return json.string(); }); }));
    if (!read || !id || !name || !mimeType)
        return std::nullopt;
    file.id = *id;
    file.name = std::move(*name);
    file.mimeType = std::move(*mimeType);
    return file;
}

size_t qHash(const PickedFile &file, size_t seed) noexcept
{
    const auto optionalHash = [](const auto &field) -> size_t { return field ? qHash(*field) : 0; };
    return qHashMulti(seed, file.id, file.name, file.mimeType, optionalHash(file.stored), optionalHash(file.text));
}

QString FileReadingError::text() const
{
    switch (kind) {
    case Kind::TooLarge:
        return QCoreApplication::translate("FileImport", "That file is too large: 25 MB at most.");
    case Kind::Unreadable:
        break;
    }
    return QCoreApplication::translate("FileImport", "Couldn't read that file.");
}

const char *FileReadingError::what() const noexcept
{
    return kind == Kind::TooLarge ? "file too large" : "file unreadable";
}

namespace {

// Read as text whatever the type registry says about them.
const QSet<QString> &textExtensions()
{
    static const QSet<QString> extensions{
        u"txt"_s, u"md"_s, u"markdown"_s, u"csv"_s, u"tsv"_s, u"json"_s, u"xml"_s,
        u"yaml"_s, u"yml"_s, u"html"_s, u"htm"_s, u"css"_s, u"js"_s, u"ts"_s,
        u"py"_s, u"sql"_s, u"log"_s, u"srt"_s, u"vtt"_s};
    return extensions;
}

// The type the extension names, or nothing when the registry knows none. Only the name is
// asked: the content of a file is never sniffed.
std::optional<QMimeType> typeForExtension(const QString &extension)
{
    if (extension.isEmpty())
        return std::nullopt;
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(u"file."_s + extension);
    if (types.isEmpty() || !types.first().isValid() || types.first().isDefault())
        return std::nullopt;
    return types.first();
}

bool isImageType(const QMimeType &type) { return type.name().startsWith("image/"_L1); }

bool isTextType(const QMimeType &type) { return type.inherits(u"text/plain"_s); }

// Reads the file, or its first maxBytes when a limit is given. Only regular files are read:
// a device never ends (/dev/zero) and a pipe holds the open until something writes to it.
QByteArray readContent(const QString &path, std::optional<qint64> maxBytes = std::nullopt)
{
    if (!QFileInfo(path).isFile())
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    QByteArray bytes = maxBytes ? file.read(*maxBytes) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    return bytes;
}

// Invalid sequences become U+FFFD, so decoding never fails.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

} // namespace

bool namesImage(const QString &path)
{
    const std::optional<QMimeType> type = typeForExtension(QFileInfo(path).suffix());
    return type && isImageType(*type);
}

PickedFile readImage(const QByteArray &bytes, const QString &name)
{
    StoredFile stored;
    try {
        stored = storeImage(bytes);
    } catch (const ImageError &) {
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    }
    return PickedFile{QUuid::createUuid(), name, stored.mimeType, stored, std::nullopt};
}

PickedFile readFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString extension = info.suffix();
    const std::optional<QMimeType> type = typeForExtension(extension);

    if (type && isImageType(*type))
        return readImage(readContent(path), name);

    // Refused from the reported size so a huge document is never read into memory; a file
    // that grows meanwhile is read only as far as it takes to see that it is too large.
    if (info.exists() && info.size() > pickedFileSizeLimit)
        throw FileReadingError(FileReadingError::Kind::TooLarge);
    const QByteArray bytes = readContent(path, pickedFileSizeLimit + 1);
    if (bytes.size() > pickedFileSizeLimit)
        throw FileReadingError(FileReadingError::Kind::TooLarge);

    if (textExtensions().contains(extension.toLower()) || (type && isTextType(*type))) {
        const QString mimeType = type ? type->name() : u"text/plain"_s;
        return PickedFile{QUuid::createUuid(), name, mimeType, std::nullopt, decodeText(bytes)};
    }
    const QString mimeType = type ? type->name() : u"application/octet-stream"_s;
    return PickedFile{QUuid::createUuid(), name, mimeType, StoredFile::save(bytes, mimeType), std::nullopt};
}
