#include "storage/DataDirectory.h"

#include "core/FreshMemory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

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

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) is seen here: a buffered flush failing inside
    // commit() would go unnoticed and a truncated file would replace the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // A disk that fills part of the way through gives a short write with no reason; the system
    // says why only when a write gets nothing in, so the rest is written again until one does.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            file.commit();
            return reason;
        }
        written += count;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> writeDocument(const QByteArray &json, const QString &fileName)
{
    return writeFileAtomically(QDir(dataDirectory()).filePath(fileName), json);
}

std::optional<QByteArray> readDocument(const QString &fileName)
{
    QFile file(QDir(dataDirectory()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Documents run to megabytes: the buffer is brought in whole before the read fills it.
    QByteArray bytes;
    bytes.reserve(FreshMemory::capacityFor(file.size()));
    bytes.resize(file.size());
    FreshMemory::prepareForWriting(bytes.data(), bytes.capacity());
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0)
        return std::nullopt;
    bytes.truncate(read);
    // A file something else made longer since its size was taken is still read to its end.
    bytes += file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool documentExists(const QString &fileName) { return QFileInfo::exists(QDir(dataDirectory()).filePath(fileName)); }

void removeDocument(const QString &fileName)
{
    QFile::remove(QDir(dataDirectory()).filePath(fileName));
}

std::optional<QString> setDamagedDocumentAside(const QString &fileName)
{
    const QDir folder(dataDirectory());
    const QFileInfo document(fileName);
    const QString stem = document.completeBaseName() + u".damaged-"_s
        + QDateTime::currentDateTime().toString(u"yyyy-MM-dd'T'HH-mm-ss"_s);
    const QString suffix = u'.' + document.suffix();
    QString aside = stem + suffix;
    // Two documents set aside within one second get numbered names: no copy replaces another.
    for (int number = 2; folder.exists(aside); ++number)
        aside = stem + u'-' + QString::number(number) + suffix;
    QFile file(folder.filePath(fileName));
    if (!file.rename(folder.filePath(aside)))
        return file.errorString();
    return std::nullopt;
}
