/*
 * Copies a stored blob's bytes into a folder under the user's Pictures location on a worker
 * thread, turning each failure into a PhotoLibraryError.
 */
#include "media/PhotoLibrary.h"

#include "core/Task.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

void copyIntoLibrary(const StoredFile &file)
{
    const QString folder = PhotoLibrary::folder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw PhotoLibraryError(PhotoLibraryError::Kind::Denied);
    // The blob is read in full before anything is written, so a blob that cannot be read leaves no
    // file in the folder.
    QByteArray bytes;
    try {
        bytes = file.data();
    } catch (const BlobError &) {
        throw PhotoLibraryError(PhotoLibraryError::Kind::Unreadable);
    }
    // A result that tests true means the write failed.
    if (writeFileAtomically(QDir(folder).filePath(file.name), bytes))
        throw PhotoLibraryError(PhotoLibraryError::Kind::Denied);
}

} // namespace

QString PhotoLibrary::folder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return {};
    return QDir(pictures).filePath(u"Tovanir Chat"_s);
}

QCoro::Task<> PhotoLibrary::save(StoredFile file)
{
    auto copy = [file] { copyIntoLibrary(file); };
    co_await runInBackground(std::move(copy));
}
