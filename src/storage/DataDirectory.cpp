#include "storage/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString createdDirectory(const QString &path)
{
    // A failure here shows up later, when reads and writes in the folder fail on their own.
    QDir().mkpath(path);
    return path;
}
} // namespace

QString dataDirectory()
{
    static const QString path = createdDirectory(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/TovanirChat"));
    return path;
}

QString blobDirectory()
{
    static const QString path = createdDirectory(dataDirectory() + QStringLiteral("/Blobs"));
    return path;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) is seen here: a buffered flush failing inside
    // commit() would go unnoticed and a truncated file would replace the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

void writeDocument(const QByteArray &json, const QString &fileName)
{
    writeFileAtomically(QDir(dataDirectory()).filePath(fileName), json);
}

std::optional<QByteArray> readDocument(const QString &fileName)
{
    QFile file(QDir(dataDirectory()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void removeDocument(const QString &fileName)
{
    QFile::remove(QDir(dataDirectory()).filePath(fileName));
}
