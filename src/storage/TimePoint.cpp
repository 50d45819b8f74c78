/*
 * Converts between QDateTime and seconds since 2001 by way of Unix milliseconds.
 */
#include "storage/TimePoint.h"

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceMSecs = 978307200000;
} // namespace

TimePoint TimePoint::now() { return fromDateTime(QDateTime::currentDateTimeUtc()); }

TimePoint TimePoint::fromDateTime(const QDateTime &dateTime)
{
    return TimePoint{double(dateTime.toMSecsSinceEpoch() - referenceMSecs) / 1000.0};
}

QDateTime TimePoint::toDateTime() const
{
    // The cast drops what is left below a millisecond: 1.2345 seconds becomes 1234 ms.
    return QDateTime::fromMSecsSinceEpoch(referenceMSecs + qint64(secondsSince2001 * 1000.0),
                                          Qt::UTC);
}
