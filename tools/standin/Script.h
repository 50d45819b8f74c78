#pragma once

#include "HttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the tests have queued for the stand-in: faults for the next requests of each route,
// end states for the next responses created, and how many polls a response takes.
class Script
{
public:
    // pollsUntilDone is the count in effect until a script changes it.
    explicit Script(int pollsUntilDone);

    // Adds a script document to what is queued; its faults may name the given routes. A
    // malformed document changes nothing and returns false with the reason in *error.
    bool add(const QJsonObject &document, const QStringList &routeNames, QString *error);
    // Forgets every queued fault and ending and returns to the starting poll count.
    void clear();

    // The fault for one more request of the route, if any is queued; faults of one route are
    // used in the order they were queued.
    std::optional<Detour> takeFault(const QString &routeName);
    // The keys to merge over the final state of the next response created (empty when none
    // is queued).
    QJsonObject takeEnding();
    int pollsUntilDone() const { return m_pollsUntilDone; }

private:
    struct Fault
    {
        Detour detour;
        int remaining = 1;
    };

    static bool readFault(const QJsonValue &value, const QStringList &routeNames, QString *routeName,
                          Fault *fault, QString *error);

    int m_startingPolls;
    int m_pollsUntilDone;
    QHash<QString, QList<Fault>> m_faults;
    QList<QJsonObject> m_endings;
};
