#include "media/FileImport.h"

#include "media/ImageProcessing.h"
#include "storage/JsonFields.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

QJsonObject PickedFile::toJson() const
{
    QJsonObject object{{"id"_L1, JsonFields::uuidText(id)}, {"name"_L1, name}, {"mimeType"_L1, mimeType}};
    if (stored)
        object.insert("stored"_L1, stored->toJson());
    if (text)
        object.insert("text"_L1, *text);
    return object;
}

std::optional<PickedFile> PickedFile::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto id = JsonFields::requiredUuid(object, "id"_L1);
    const auto name = JsonFields::requiredString(object, "name"_L1);
    const auto mimeType = JsonFields::requiredString(object, "mimeType"_L1);
    if (!value.isObject() || !id || !name || !mimeType)
        return std::nullopt;
    PickedFile file{*id, *name, *mimeType, std::nullopt, std::nullopt};
    const QJsonValue stored = object.value("stored"_L1);
    if (!stored.isUndefined() && !stored.isNull()) {
        file.stored = StoredFile::fromJson(stored);
        if (!file.stored)
            return std::nullopt;
    }
    const QJsonValue text = object.value("text"_L1);
    if (!text.isUndefined() && !text.isNull()) {
        if (!text.isString())
            return std::nullopt;
        file.text = text.toString();
    }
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
        u"txt"_s, u"md"_s,  u"markdown"_s, u"csv"_s, u"tsv"_s, u"json"_s, u"xml"_s,
        u"yaml"_s, u"yml"_s, u"html"_s,    u"htm"_s, u"css"_s, u"js"_s,   u"ts"_s,
        u"py"_s,  u"sql"_s, u"log"_s,      u"srt"_s, u"vtt"_s};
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

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    QByteArray bytes = file.readAll();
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
        return readImage(readWhole(path), name);

    // Refused from the reported size so a huge document is never read into memory.
    if (info.exists() && info.size() > pickedFileSizeLimit)
        throw FileReadingError(FileReadingError::Kind::TooLarge);
    const QByteArray bytes = readWhole(path);
    if (bytes.size() > pickedFileSizeLimit)
        throw FileReadingError(FileReadingError::Kind::TooLarge);

    if (textExtensions().contains(extension.toLower()) || (type && isTextType(*type))) {
        const QString mimeType = type ? type->name() : u"text/plain"_s;
        return PickedFile{QUuid::createUuid(), name, mimeType, std::nullopt, decodeText(bytes)};
    }
    const QString mimeType = type ? type->name() : u"application/octet-stream"_s;
    return PickedFile{QUuid::createUuid(), name, mimeType, StoredFile::save(bytes, mimeType), std::nullopt};
}
