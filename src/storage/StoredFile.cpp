#include "storage/StoredFile.h"

#include "storage/DataDirectory.h"
#include "storage/JsonFields.h"

#include <QDir>
#include <QFile>
#include <QUuid>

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
    StoredFile file{JsonFields::uuidText(QUuid::createUuid()) + u'.' + fileExtension(mimeType),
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

QJsonObject StoredFile::toJson() const
{
    return QJsonObject{{QLatin1StringView("name"), name}, {QLatin1StringView("mimeType"), mimeType}};
}

std::optional<StoredFile> StoredFile::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto name = JsonFields::requiredString(object, QLatin1StringView("name"));
    const auto mimeType = JsonFields::requiredString(object, QLatin1StringView("mimeType"));
    if (!value.isObject() || !name || !mimeType)
        return std::nullopt;
    return StoredFile{*name, *mimeType};
}
