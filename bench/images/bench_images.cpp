// Times image preparation on the kinds of picture users attach.
//
//   bench-images [--runs N]            prepareImage in this process, median of N runs
//   bench-images --compare [--runs N]  also the camera photo against libvips, with its goal line
//
// Why the comparison is fair: both sides run in this process on the same bytes in memory, a
// 12-megapixel JPEG stored sideways with its orientation in Exif, and end with JPEG bytes in
// memory: decoded (each may decode at a reduced scale), turned upright, fitted into 2048
// pixels and encoded at quality 88 without metadata. libvips does it with vips_thumbnail_buffer
// and vips_jpegsave_buffer, its operation cache off so every run does the whole work, and its
// own threads as usual. Runs alternate after a warm-up (see BenchSupport.h).

// Before any Qt header: GLib names a struct member "signals", which Qt defines as a macro.
#include <vips/vips.h>

#include "BenchSupport.h"
#include "ImageFixtures.h"
#include "media/ImageProcessing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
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
            times << Bench::millisecondsOf([&] { prepared = prepareImage(sample.bytes); });
        out << u"  %1  %2 ms  (min %3, max %4)  -> %5\n"_s.arg(sample.label, -40)
                   .arg(Bench::median(times), 7, 'f', 1)
                   .arg(*std::min_element(times.begin(), times.end()), 0, 'f', 1)
                   .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 1)
                   .arg(describe(prepared));
        out.flush();
    }
}

// The camera photo through libvips; nothing when it fails.
std::optional<double> vipsMilliseconds(const QByteArray &jpeg)
{
    QElapsedTimer timer;
    timer.start();
    VipsImage *thumbnail = nullptr;
    if (vips_thumbnail_buffer(const_cast<char *>(jpeg.constData()), size_t(jpeg.size()), &thumbnail, preparedImageMaxPixelSize,
                              nullptr))
        return std::nullopt;
    void *bytes = nullptr;
    size_t size = 0;
    const int failed = vips_jpegsave_buffer(thumbnail, &bytes, &size, "Q", preparedImageJpegQuality, "strip", TRUE, nullptr);
    g_object_unref(thumbnail);
    g_free(bytes);
    if (failed || size == 0)
        return std::nullopt;
    return timer.nsecsElapsed() / 1e6;
}

bool benchCompare(int runs)
{
    if (VIPS_INIT("bench-images")) {
        out << "libvips did not start\n";
        return false;
    }
    vips_cache_set_max(0);
    const QByteArray photo = cameraPhoto();
    const auto ours = [&photo]() -> std::optional<double> {
        qsizetype size = 0;
        const double milliseconds = Bench::millisecondsOf([&] { size = prepareImage(photo).bytes.size(); });
        return size > 0 ? std::optional(milliseconds) : std::nullopt;
    };
    out.flush();
    return Bench::report("12-megapixel JPEG prepared, in process", "libvips",
                         Bench::alternate(runs, ours, [&photo] { return vipsMilliseconds(photo); }), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Image preparation benchmark"_s);
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Timed runs per case (default 7)."_s, u"N"_s, u"7"_s);
    const QCommandLineOption compareOption(u"compare"_s, u"Also compare with libvips in process."_s);
    parser.addOptions({runsOption, compareOption});
    parser.process(app);

    const int runs = qMax(1, parser.value(runsOption).toInt());
    benchPrepare(runs);
    return !parser.isSet(compareOption) || benchCompare(runs) ? 0 : 1;
}
