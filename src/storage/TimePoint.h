#pragma once

#include <QDateTime>
#include <QtGlobal>

// A point in time as the documents store it: seconds since 2001-01-01 00:00:00 UTC, with
// fraction. Kept as the double itself so a stored time reads back exactly as written.
struct TimePoint
{
    double secondsSince2001 = 0;

    static TimePoint now();
    static TimePoint fromDateTime(const QDateTime &dateTime);
    QDateTime toDateTime() const;

    friend bool operator==(const TimePoint &, const TimePoint &) = default;
    friend auto operator<=>(const TimePoint &, const TimePoint &) = default;
};

inline size_t qHash(const TimePoint &time, size_t seed = 0) noexcept
{
    return qHash(time.secondsSince2001, seed);
}
