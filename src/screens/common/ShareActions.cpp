#include "screens/common/ShareActions.h"

#include "core/Task.h"
#include "media/ImageProcessing.h"
#include "storage/DataDirectory.h"
#include "storage/StoredFile.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A fresh folder of its own in the temporary folder for a file handed to another application.
QString handOverPath(const QString &fileName)
{
    const QString folder = QDir(QDir::tempPath()).filePath(u"Tovanir Chat/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

QString imageName(const QString &fileName)
{
    return ShareActions::tr("Tovanir Chat image") + u'.' + QFileInfo(fileName).suffix();
}

QString textName()
{
    //: the suggested file name of a saved reply
    return ShareActions::tr("Tovanir Chat reply") + u".md"_s;
}

} // namespace

void ShareActions::copyImage(const QString &fileName) { copyImageTask(fileName); }

QCoro::Task<> ShareActions::copyImageTask(QString fileName)
{
    QPointer self(this);
    // Named: GCC 12 destroys a braced temporary inside a co_await expression twice.
    const StoredFile file{fileName, {}};
    std::optional<QImage> image = co_await loadImage(file);
    if (!self)
        co_return;
    if (image)
        QGuiApplication::clipboard()->setImage(*image);
    else
        emit failed(tr("Couldn't copy the image."));
}

void ShareActions::saveImageCopy(const QString &fileName, const QUrl &destination)
{
    writeTask(StoredFile{fileName, {}}.path(), {}, destination.toLocalFile(), false);
}

void ShareActions::openImage(const QString &fileName)
{
    writeTask(StoredFile{fileName, {}}.path(), {}, handOverPath(imageName(fileName)), true);
}

void ShareActions::saveText(const QString &text, const QUrl &destination)
{
    writeTask({}, text.toUtf8(), destination.toLocalFile(), false);
}

void ShareActions::openText(const QString &text)
{
    writeTask({}, text.toUtf8(), handOverPath(textName()), true);
}

QUrl ShareActions::suggestedImageLocation(const QString &fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QDir(folder).filePath(imageName(fileName)));
}

QUrl ShareActions::suggestedTextLocation()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(folder).filePath(textName()));
}

// Writes `text`, or the bytes of the file at `source` when one is given, to `path`; then
// opens the result with the default application when asked to.
QCoro::Task<> ShareActions::writeTask(QString source, QByteArray text, QString path, bool open)
{
    QPointer self(this);
    auto write = [source, text, path] {
        QByteArray bytes = text;
        if (!source.isEmpty()) {
            QFile file(source);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            bytes = file.readAll();
        }
        return !path.isEmpty() && !writeFileAtomically(path, bytes);
    };
    const bool written = co_await runInBackground(std::move(write));
    if (!self)
        co_return;
    if (!written) {
        emit failed(open ? tr("Couldn't open it.") : tr("Couldn't save a copy."));
        co_return;
    }
    if (open && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        emit failed(tr("No application could open it."));
}
