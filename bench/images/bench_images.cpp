// Times image preparation on the kinds of picture users attach.
//
//   bench-images [--runs N]            prepareImage in this process, median of N runs
//   bench-images --compare [--runs N]  also the camera photo as whole processes, ours beside
//                                      vipsthumbnail, runs alternating, with the ratio
//   bench-images --prepare IN OUT      prepares one file (the process --compare times)

#include "ImageFixtures.h"
#include "media/ImageProcessing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

struct Sample
{
    QString label;
    QByteArray bytes;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A phone photo: 12 megapixels stored sideways with the orientation in Exif.
QByteArray cameraPhoto()
{
    const QImage photo = ImageFixtures::photoLike({4032, 3024});
    return ImageFixtures::withExifOrientation(ImageFixtures::encode(photo, "jpeg", 92), 6);
}

// A sticker: a photo cut out in a disc, transparent around it.
QByteArray transparentPng()
{
    QImage image = ImageFixtures::photoLike({2000, 2000}).convertToFormat(QImage::Format_ARGB32);
    const int radius = 900;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 1000;
            const int dy = y - 1000;
            if (dx * dx + dy * dy > radius * radius)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return ImageFixtures::encode(image, "png");
}

// A laptop screenshot saved with an alpha channel that is opaque everywhere.
QByteArray opaquePngWithAlpha()
{
    const QImage image = ImageFixtures::photoLike({2880, 1800}).convertToFormat(QImage::Format_ARGB32);
    return ImageFixtures::encode(image, "png");
}

QString describe(const PreparedImage &prepared)
{
    const QSize size = QImage::fromData(prepared.bytes).size();
    return u"%1x%2 %3, %4 KB"_s.arg(size.width())
        .arg(size.height())
        .arg(prepared.mimeType)
        .arg(prepared.bytes.size() / 1024);
}

void benchPrepare(int runs)
{
    const QList<Sample> samples{
        {u"4032x3024 JPEG, Exif-rotated"_s, cameraPhoto()},
        {u"2000x2000 PNG with transparency"_s, transparentPng()},
        {u"2880x1800 PNG, alpha channel all opaque"_s, opaquePngWithAlpha()},
    };
    out << "prepareImage in process, median of " << runs << " runs (after one warm-up):\n";
    for (const Sample &sample : samples) {
        PreparedImage prepared = prepareImage(sample.bytes);
        QList<double> times;
        for (int run = 0; run < runs; ++run)
            times << millisecondsOf([&] { prepared = prepareImage(sample.bytes); });
        out << u"  %1  %2 ms  (min %3, max %4)  -> %5\n"_s.arg(sample.label, -40)
                   .arg(median(times), 7, 'f', 1)
                   .arg(*std::min_element(times.begin(), times.end()), 0, 'f', 1)
                   .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 1)
                   .arg(describe(prepared));
        out.flush();
    }
}

// Wall time of one whole process, from its start to its exit; negative when it failed.
double processMilliseconds(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

int benchCompare(int runs)
{
    const QString vips = QStandardPaths::findExecutable(u"vipsthumbnail"_s);
    if (vips.isEmpty()) {
        out << "vipsthumbnail not found: install libvips-tools (scripts/install-deps)\n";
        return 1;
    }
    QTemporaryDir folder;
    const QString input = folder.filePath(u"camera.jpg"_s);
    const QString ours = folder.filePath(u"ours.jpg"_s);
    const QString theirs = folder.filePath(u"vips.jpg"_s);
    if (!writeFile(input, cameraPhoto()))
        return 1;

    const QString self = QCoreApplication::applicationFilePath();
    const QStringList ourArguments{u"--prepare"_s, input, ours};
    const QStringList vipsArguments{input, u"--size"_s, u"2048"_s, u"-o"_s, theirs + u"[Q=88,strip]"_s};

    // One untimed run each fills the page cache with both programs and their libraries.
    processMilliseconds(self, ourArguments);
    processMilliseconds(vips, vipsArguments);
    // Alternating runs keep a drift in the machine's speed from favouring either side.
    QList<double> ourTimes;
    QList<double> vipsTimes;
    QList<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const double a = processMilliseconds(self, ourArguments);
        const double b = processMilliseconds(vips, vipsArguments);
        if (a < 0 || b < 0) {
            out << "a run failed\n";
            return 1;
        }
        ourTimes << a;
        vipsTimes << b;
        ratios << a / b;
    }

    out << "\nWhole process, the 4032x3024 Exif-rotated JPEG fitted into 2048 at quality 88,\n"
        << "median of " << runs << " alternating runs:\n";
    out << u"  bench-images --prepare  %1 ms  -> %2x%3, %4 KB\n"_s.arg(median(ourTimes), 7, 'f', 1)
               .arg(QImageReader(ours).size().width())
               .arg(QImageReader(ours).size().height())
               .arg(QFile(ours).size() / 1024);
    out << u"  vipsthumbnail           %1 ms  -> %2x%3, %4 KB\n"_s.arg(median(vipsTimes), 7, 'f', 1)
               .arg(QImageReader(theirs).size().width())
               .arg(QImageReader(theirs).size().height())
               .arg(QFile(theirs).size() / 1024);
    out << u"  ratio ours / vipsthumbnail: %1 (median of the per-pair ratios)\n"_s.arg(median(ratios), 0, 'f', 2);
    return 0;
}

int prepareOne(const QString &input, const QString &output)
{
    try {
        const PreparedImage prepared = prepareImage(readFile(input));
        return writeFile(output, prepared.bytes) ? 0 : 1;
    } catch (const ImageError &) {
        QTextStream(stderr) << "unreadable image: " << input << '\n';
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Image preparation benchmark"_s);
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Timed runs per case (default 7)."_s, u"N"_s, u"7"_s);
    const QCommandLineOption compareOption(u"compare"_s, u"Also race vipsthumbnail as whole processes."_s);
    const QCommandLineOption prepareOption(u"prepare"_s, u"Prepare one image file and exit."_s);
    parser.addOptions({runsOption, compareOption, prepareOption});
    parser.addPositionalArgument(u"in out"_s, u"With --prepare: the image to read, the file to write."_s);
    parser.process(app);

    if (parser.isSet(prepareOption)) {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 2)
            parser.showHelp(2);
        return prepareOne(files[0], files[1]);
    }
    const int runs = qMax(1, parser.value(runsOption).toInt());
    benchPrepare(runs);
    return parser.isSet(compareOption) ? benchCompare(runs) : 0;
}
