#include "storage/StoredFile.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/UuidText.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace Qt::StringLiterals;

QString fileExtension(const QString &mimeType)
{
    static const QHash<QString, QString> extensions{
        {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("image/png"), QStringLiteral("png")},
        {QStringLiteral("image/webp"), QStringLiteral("webp")},
        {QStringLiteral("image/gif"), QStringLiteral("gif")},
        {QStringLiteral("application/pdf"), QStringLiteral("pdf")},
        {QStringLiteral("application/json"), QStringLiteral("json")},
    };
    return extensions.value(mimeType, QStringLiteral("bin"));
}

StoredFile StoredFile::save(const QByteArray &bytes, const QString &mimeType)
{
    StoredFile file{uuidText(QUuid::createUuid()) + u'.' + fileExtension(mimeType),
                    mimeType};
    if (!writeFileAtomically(file.path(), bytes))
        throw BlobError("The file could not be saved.");
    return file;
}

void StoredFile::deleteFiles(const QList<StoredFile> &files)
{
    for (const StoredFile &file : files)
        QFile::remove(file.path());
}

void StoredFile::deleteUnreferenced(const QSet<QString> &keptNames)
{
    QDir blobs(blobDirectory());
    if (!blobs.exists() || !blobs.isReadable())
        return;
    const QStringList names =
        blobs.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (!keptNames.contains(name))
            blobs.remove(name);
    }
}

QString StoredFile::path() const { return QDir(blobDirectory()).filePath(name); }

QUrl StoredFile::url() const { return QUrl::fromLocalFile(path()); }

QByteArray StoredFile::data() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        throw BlobError("The file could not be read.");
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
    return StoredFile{*name, *mimeType};
}
