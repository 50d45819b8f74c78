#include "TestingTools.h"

#include "StandIn.h"
#include "TestEnvironment.h"
#include "app/TovanirChatApp.h"
#include "highlighting/CodeStyle.h"
#include "platform/Preferences.h"
#include "storage/DataDirectory.h"
#include "storage/StoredFile.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtQuickTest/quicktest.h>

#include <cerrno>
#include <cstring>

TestingTools::TestingTools(StandIn &standIn, TovanirChatApp &app, QObject *parent)
    : QObject(parent), m_standIn(standIn), m_app(app)
{
}

void TestingTools::script(const QJsonObject &document) const { m_standIn.script(document); }

void TestingTools::resetStandIn() const { m_standIn.reset(); }

int TestingTools::requestCount(const QString &method, const QString &pathPrefix) const
{
    return int(m_standIn.requests(method, pathPrefix).size());
}

QStringList TestingTools::blobNames() const
{
    return QDir(blobDirectory()).entryList(QDir::Files, QDir::Name);
}

void TestingTools::writeBlob(const QString &name) const
{
    QFile file(QDir(blobDirectory()).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write("left over");
}

QString TestingTools::storeTestImage(int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x4D, 0x4A, 0xD6));
    gradient.setColorAt(1, QColor(0xF2, 0x9D, 0x4B));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    // Both radii come from the width, so this is a circle: an image of 200 × 100 gets one of
    // radius 40 around (100, 50).
    painter.drawEllipse(QPoint(width / 2, height / 2), width / 5, width / 5);
    // The painter must let go of the image before it is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return StoredFile::save(bytes, QStringLiteral("image/png")).name;
}

QString TestingTools::usePicturesFolder(bool writable) const
{
    const QDir root(TestEnvironment::current().root());
    // A new identifier for each call keeps a test from finding pictures that an earlier one saved.
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString folder = root.filePath(QStringLiteral("Pictures-") + unique);
    if (!writable) {
        // A regular file where a folder should be: not even root can make folders inside it.
        const QString blocker = root.filePath(QStringLiteral("file-") + unique);
        QFile file(blocker);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a folder");
        folder = blocker + QStringLiteral("/Pictures");
    }
    // Qt looks up the Pictures location in this file, so the app's next lookup gets the new
    // folder. Truncating leaves only the latest call's entry. The folder itself is not created
    // here.
    QFile dirs(QDir(TestEnvironment::current().configHome()).filePath(QStringLiteral("user-dirs.dirs")));
    if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dirs.write("XDG_PICTURES_DIR=\"" + folder.toUtf8() + "\"\n");
    return folder;
}

QStringList TestingTools::fileNames(const QString &folder) const
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QUrl TestingTools::makeFile(const QString &name, const QString &text, qint64 size) const
{
    QFile file(m_files.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // With a size above 0 the text is ignored: resizing the empty file extends it without
        // writing its bytes, so even a very large file is made quickly.
        if (size > 0)
            file.resize(size);
        else
            file.write(text.toUtf8());
    }
    return QUrl::fromLocalFile(file.fileName());
}

QUrl TestingTools::makeImage(const QString &name, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x4D, 0x4A, 0xD6));
    const QString path = m_files.filePath(name);
    // The format is fixed, so the content is PNG whatever ending the name has; writePicture goes
    // by the ending instead.
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

QString TestingTools::clipboardText() const { return QGuiApplication::clipboard()->text(); }

void TestingTools::storeAPIKey(const QString &key) const { QCoro::waitFor(m_app.settings()->saveAPIKey(key)); }

void TestingTools::removeAPIKey() const { QCoro::waitFor(m_app.settings()->removeAPIKey()); }

void TestingTools::removeGroqKey() const { QCoro::waitFor(m_app.settings()->removeGroqKey()); }

void TestingTools::setPreference(const QString &key, const QString &value) const { Preferences().setString(key, value); }

QString TestingTools::translated(const QString &context, const QString &source, int count) const
{
    // The converted names live until the call returns, which is long enough for the lookup. A
    // count of 0 or more fills in %n and picks the plural form; the default of -1 leaves %n alone.
    return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData(), nullptr, count);
}

void TestingTools::storeGroqKey(const QString &key) const { QCoro::waitFor(m_app.settings()->saveGroqKey(key)); }

void TestingTools::newChat() const
{
    // A reply still under way (a test may leave one that never ends) is stopped first.
    m_app.chat()->stop();
    // Stopping comes before this wait, since a reply that never ends would otherwise block here
    // for good.
    QCoro::waitFor(m_app.chat()->waitUntilIdle());
    m_app.chat()->newChat();
}

namespace {
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0x4D, 0x4A, 0xD6));
    painter.setBrush(QColor(0xF2, 0xB1, 0x34));
    // Insets of a quarter on each side leave an ellipse of half the width and height: 200 × 100
    // gives one of about 100 × 50 in the middle.
    painter.drawEllipse(image.rect().adjusted(width / 4, height / 4, -width / 4, -height / 4));
    return image;
}
} // namespace

QUrl TestingTools::writePicture(const QString &name, int width, int height) const
{
    const QString path = QDir(TestEnvironment::current().tempPath()).filePath(name);
    // The endings are compared case-sensitively, so "a.PNG" gets the plain text below. For the two
    // endings accepted here, save picks the format from the name.
    if (name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".jpg"))) {
        picture(width, height).save(path);
    } else {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("no picture at all");
    }
    return QUrl::fromLocalFile(path);
}

void TestingTools::putPictureOnClipboard(int width, int height) const
{
    QGuiApplication::clipboard()->setImage(picture(width, height));
}

void TestingTools::clearClipboard() const { QGuiApplication::clipboard()->clear(); }

void TestingTools::putFilesOnClipboard(const QList<QUrl> &files) const
{
    auto *data = new QMimeData;
    data->setUrls(files);
    QStringList paths;
    for (const QUrl &file : files)
        paths.append(file.toLocalFile());
    // Offers the paths as plain text beside the URLs, one on each line: /a and /b become "/a", a
    // line break and "/b". A URL that is not a local file adds an empty line.
    data->setText(paths.join(u'\n'));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// The cap lasts as long as the member holds this object; endFileSizeLimit, or the end of the
// tools, destroys it.
void TestingTools::limitFileSize(qint64 bytes) { m_fileSizeLimit = std::make_unique<FileSizeLimit>(rlim_t(bytes)); }

void TestingTools::endFileSizeLimit() { m_fileSizeLimit.reset(); }

// EFBIG is the error a write past the process's file size limit fails with. Its text comes in the
// locale's encoding, hence the conversion.
QString TestingTools::fileTooLargeReason() const { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

bool TestingTools::speak(const QString &words) const
{
    const QString sink = qEnvironmentVariable("TOVANIR_VIRTUAL_MICROPHONE");
    if (sink.isEmpty())
        return false;
    const QString speech = QDir(TestEnvironment::current().tempPath()).filePath(QStringLiteral("speech.wav"));
    // Waits for the synthesis to end, so that the player below does not open a half-written file.
    // The player runs detached, so true means that it started, not that the words have been heard.
    QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), speech, words});
    return QProcess::startDetached(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, speech});
}

QColor TestingTools::codeColour(const QString &kind, bool dark) const
{
    const std::optional<CodeStyle> style = CodeStyle::of(kind, dark);
    // An unknown kind gives an invalid colour, whose components read as 0; pixelsOfColour would
    // then count nearly black pixels.
    return style ? style->color : QColor();
}

int TestingTools::pixelsOfColour(QQuickItem *item, const QColor &colour) const
{
    if (!item || !item->window())
        return 0;
    // Pending layout must be done before the grab, or the item's place worked out below would not
    // match the picture.
    QQuickTest::qWaitForPolish(item->window());
    const QImage frame = item->window()->grabWindow();
    const qreal scale = frame.devicePixelRatio();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Item coordinates are logical and the grab is in device pixels: at scale 2, an item at (10,
    // 20) of 100 × 30 covers 200 × 60 pixels from (20, 40). The part outside the window is cut
    // off; an item wholly outside leaves an empty rectangle, and the count stays 0.
    const QRect pixels = QRect((area.topLeft() * scale).toPoint(), (area.size() * scale).toSize()) & frame.rect();
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor shown = frame.pixelColor(x, y);
            // Sums the differences of the three channels: 10 + 5 + 5 = 20 still counts as a match,
            // 10 + 10 + 5 = 25 does not.
            const int distance = std::abs(shown.red() - colour.red()) + std::abs(shown.green() - colour.green())
                + std::abs(shown.blue() - colour.blue());
            count += distance <= 24;
        }
    }
    return count;
}

void TestingTools::screenshot(QQuickItem *item, const QString &name) const
{
    const QString folder = qEnvironmentVariable("TOVANIR_SCREENSHOTS");
    if (folder.isEmpty() || !item || !item->window())
        return;
    const QString scheme = qEnvironmentVariable("TOVANIR_COLOR_SCHEME") == QLatin1String("dark")
        ? QStringLiteral("dark")
        : QStringLiteral("light");
    // Keeps the two-letter start of the first interface language, so "de-DE" becomes "de"; with no
    // language at all, that part of the name is empty.
    const QString language = QLocale().uiLanguages().value(0).left(2);
    QDir().mkpath(folder);
    // Layouts settle in polish passes: a picture taken before them shows the last frame's places.
    QQuickTest::qWaitForPolish(item->window());
    item->window()->grabWindow().save(
        QDir(folder).filePath(QStringLiteral("%1-%2-%3.png").arg(name, scheme, language)));
}

double TestingTools::residentKilobytes() const
{
    // Linux's own account of this process; where it cannot be opened, the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}
