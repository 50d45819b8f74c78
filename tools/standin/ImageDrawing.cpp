/*
 * Turns a prompt into a PNG without any random source: the SHA-256 digest of its UTF-8 bytes is
 * the one input to the varying hues, positions and sizes. Shapes are painted from back to front,
 * sky, sun, hills, then bubbles, so a later one covers an earlier one. The finished image is
 * encoded into a byte array in memory.
 */
#include "ImageDrawing.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr int side = 256;

} // namespace

QByteArray drawPicture(const QString &prompt)
{
    // A digest rather than qHash, whose seed changes from run to run.
    const QByteArray digest = QCryptographicHash::hash(prompt.toUtf8(), QCryptographicHash::Sha256);
    auto byte = [&digest](int index) { return static_cast<quint8>(digest.at(index)); };

    // Two bytes, since a single one stops at 255 and would leave part of the hue circle out.
    const int skyHue = (byte(0) << 8 | byte(1)) % 360;
    const int landHue = (skyHue + 90 + byte(2) % 180) % 360;

    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, side);
    sky.setColorAt(0, QColor::fromHsv(skyHue, 90, 255));
    sky.setColorAt(1, QColor::fromHsv((skyHue + 40) % 360, 200, 170));
    painter.fillRect(image.rect(), sky);

    const QPointF sunCentre(40 + byte(3) % 176, 40 + byte(4) % 60);
    QRadialGradient sun(sunCentre, 34);
    sun.setColorAt(0, QColor::fromHsv((skyHue + 180) % 360, 60, 255));
    sun.setColorAt(1, QColor::fromHsv((skyHue + 180) % 360, 220, 240));
    painter.setBrush(sun);
    painter.drawEllipse(sunCentre, 30, 30);

    // Baselines move down from 150 to 182 and 214 while brightness drops from 200 to 155 and 110,
    // so nearer hills sit lower and look darker.
    for (int layer = 0; layer < 3; ++layer) {
        const int baseline = 150 + layer * 32;
        QPainterPath hill(QPointF(0, side));
        hill.lineTo(0, baseline - byte(5 + layer) % 40);
        hill.cubicTo(side / 3.0, baseline - 30 - byte(8 + layer) % 50, 2 * side / 3.0,
                     baseline + 10 - byte(11 + layer) % 40, side, baseline - byte(14 + layer) % 40);
        hill.lineTo(side, side);
        painter.setBrush(QColor::fromHsv(landHue, 120 + layer * 40, 200 - layer * 45));
        painter.drawPath(hill);
    }

    painter.setBrush(QColor::fromHsv((landHue + 180) % 360, 160, 250, 170));
    const int bubbles = 3 + byte(17) % 5;
    // With at most 7 bubbles, i reaches 6 and the digest indexes stay between 18 and 30, inside
    // its 32 bytes.
    for (int i = 0; i < bubbles; ++i) {
        const QPointF centre(byte(18 + i) % side, 20 + byte(24 + i) % 120);
        const qreal radius = 4 + byte(30 - i) % 10;
        painter.drawEllipse(centre, radius, radius);
    }
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
