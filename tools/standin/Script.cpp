/*
 * Holds the faults, endings and poll count that steer simulated answers. add() checks a JSON
 * document in full, through readFault() and readAnswer(), and then appends to the queues, so
 * documents accumulate until clear(). takeFault() and takeEnding() consume from the front, faults
 * by route name and endings from one common queue. The reading functions return false with a
 * message in *error, and their other outputs are meant for use after true.
 */
#include "Script.h"

#include <QJsonArray>

#include <cmath>

namespace {

std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Rejects fractions such as 2.5 and keeps to a range where a double holds whole numbers
    // exactly and the cast below cannot overflow.
    if (std::floor(number) != number || std::abs(number) > 1e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Reads a fault's own answer ("status", "body", "contentType"); no "status" means none.
bool readAnswer(const QJsonObject &fault, std::optional<HttpResponse> *answer, QString *error)
{
    const QJsonValue body = fault.value(QStringLiteral("body"));
    const QJsonValue contentType = fault.value(QStringLiteral("contentType"));
    // Success here leaves *answer untouched, which readFault() takes as a fault without an answer
    // of its own.
    if (!fault.contains(QStringLiteral("status"))) {
        if (body.isUndefined() && contentType.isUndefined())
            return true;
        *error = QStringLiteral("\"body\" and \"contentType\" need a \"status\".");
        return false;
    }
    const std::optional<qint64> status = integerValue(fault.value(QStringLiteral("status")));
    if (!status || *status < 200 || *status > 599) {
        *error = QStringLiteral("\"status\" must be an HTTP status from 200 to 599.");
        return false;
    }
    // An explicit null is not undefined, so it is refused here, while an absent "body" becomes an
    // empty one below.
    if ((!body.isUndefined() && !body.isString())
        || (!contentType.isUndefined() && !contentType.isString())) {
        *error = QStringLiteral("\"body\" and \"contentType\" must be strings.");
        return false;
    }
    // A line break would end the header early and break the framing of the answer.
    const QString type = contentType.toString(QStringLiteral("application/json"));
    if (type.contains(QLatin1Char('\r')) || type.contains(QLatin1Char('\n'))) {
        *error = QStringLiteral("\"contentType\" must be one line.");
        return false;
    }
    *answer = HttpResponse{static_cast<int>(*status), type.toUtf8(), body.toString().toUtf8()};
    return true;
}

} // namespace

Script::Script(int pollsUntilDone)
    : m_startingPolls(pollsUntilDone), m_pollsUntilDone(pollsUntilDone)
{
}

bool Script::add(const QJsonObject &document, const QStringList &routeNames, QString *error)
{
    static const QStringList scriptKeys{QStringLiteral("faults"), QStringLiteral("endings"),
                                        QStringLiteral("pollsUntilDone")};
    for (const QString &key : document.keys()) {
        if (!scriptKeys.contains(key)) {
            *error = QStringLiteral("unknown key %1; a script has the keys \"faults\", \"endings\" "
                                    "and \"pollsUntilDone\".")
                         .arg(quoted(key));
            return false;
        }
    }

    // Everything is read before anything is queued, so a bad document leaves no trace.
    QList<std::pair<QString, Fault>> faults;
    const QJsonValue faultsValue = document.value(QStringLiteral("faults"));
    if (!faultsValue.isUndefined() && !faultsValue.isArray()) {
        *error = QStringLiteral("\"faults\" must be an array.");
        return false;
    }
    // An absent key reads as undefined and toArray() makes it an empty array, so the loop is
    // skipped.
    const QJsonArray faultArray = faultsValue.toArray();
    for (qsizetype i = 0; i < faultArray.size(); ++i) {
        QString routeName;
        Fault fault;
        QString reason;
        if (!readFault(faultArray[i], routeNames, &routeName, &fault, &reason)) {
            *error = QStringLiteral("faults[%1]: %2").arg(i).arg(reason);
            return false;
        }
        faults.append({routeName, fault});
    }

    QList<QJsonObject> endings;
    const QJsonValue endingsValue = document.value(QStringLiteral("endings"));
    if (!endingsValue.isUndefined() && !endingsValue.isArray()) {
        *error = QStringLiteral("\"endings\" must be an array.");
        return false;
    }
    const QJsonArray endingArray = endingsValue.toArray();
    for (qsizetype i = 0; i < endingArray.size(); ++i) {
        if (!endingArray[i].isObject()) {
            *error = QStringLiteral("endings[%1] must be an object of keys to merge over the final "
                                    "response.")
                         .arg(i);
            return false;
        }
        endings.append(endingArray[i].toObject());
    }

    // Starts from the current count, so a document without the key leaves it as it was.
    std::optional<qint64> polls = m_pollsUntilDone;
    if (document.contains(QStringLiteral("pollsUntilDone"))) {
        polls = integerValue(document.value(QStringLiteral("pollsUntilDone")));
        // The upper limit also keeps the value within int for the cast at the end.
        if (!polls || *polls < 0 || *polls > 1000000) {
            *error = QStringLiteral("\"pollsUntilDone\" must be a whole number from 0 up.");
            return false;
        }
    }

    // Nothing is refused from here on. New entries go behind those still waiting from earlier
    // documents, in document order for each route.
    for (const auto &[routeName, fault] : std::as_const(faults))
        m_faults[routeName].append(fault);
    m_endings += endings;
    m_pollsUntilDone = static_cast<int>(*polls);
    return true;
}

// Fills the outputs as it reads, so after false they may be half set; add() gives each fault fresh
// variables and discards them on failure.
bool Script::readFault(const QJsonValue &value, const QStringList &routeNames,
                       QString *routeName, Fault *fault, QString *error)
{
    static const QStringList faultKeys{
        QStringLiteral("route"), QStringLiteral("count"), QStringLiteral("status"),
        QStringLiteral("body"), QStringLiteral("contentType"), QStringLiteral("drop"),
        QStringLiteral("delayMs")};
    if (!value.isObject()) {
        *error = QStringLiteral("a fault must be an object.");
        return false;
    }
    const QJsonObject object = value.toObject();
    for (const QString &key : object.keys()) {
        if (!faultKeys.contains(key)) {
            *error = QStringLiteral("unknown key %1; a fault has the keys %2.")
                         .arg(quoted(key), faultKeys.join(QStringLiteral(", ")));
            return false;
        }
    }

    *routeName = object.value(QStringLiteral("route")).toString();
    // A missing or non-string "route" reads as an empty string and is checked against the names
    // like any other.
    if (!routeNames.contains(*routeName)) {
        *error = QStringLiteral("\"route\" must be one of %1.").arg(routeNames.join(QStringLiteral(", ")));
        return false;
    }

    // Without "count" the fault keeps the default that Fault gives to remaining.
    if (object.contains(QStringLiteral("count"))) {
        const std::optional<qint64> count = integerValue(object.value(QStringLiteral("count")));
        if (!count || *count < 1 || *count > 1000000) {
            *error = QStringLiteral("\"count\" must be a whole number from 1 up.");
            return false;
        }
        fault->remaining = static_cast<int>(*count);
    }

    const QJsonValue drop = object.value(QStringLiteral("drop"));
    if (!drop.isUndefined() && !drop.isBool()) {
        *error = QStringLiteral("\"drop\" must be true or false.");
        return false;
    }
    fault->detour.drop = drop.toBool();

    if (object.contains(QStringLiteral("delayMs"))) {
        const std::optional<qint64> delay = integerValue(object.value(QStringLiteral("delayMs")));
        if (!delay || *delay < 0 || *delay > 3600000) {
            *error = QStringLiteral("\"delayMs\" must be a whole number of milliseconds from 0 up to an hour.");
            return false;
        }
        fault->detour.delay = std::chrono::milliseconds(*delay);
    }

    if (!readAnswer(object, &fault->detour.answer, error))
        return false;

    if (fault->detour.drop && fault->detour.answer) {
        *error = QStringLiteral("a fault cannot both drop the connection and answer it.");
        return false;
    }
    // The presence of "delayMs" is what counts, so a delay of 0 alone is accepted, while "drop":
    // false alone is refused.
    if (!fault->detour.drop && !fault->detour.answer && !object.contains(QStringLiteral("delayMs"))) {
        *error = QStringLiteral("a fault needs \"status\", \"drop\": true or \"delayMs\".");
        return false;
    }
    return true;
}

void Script::clear()
{
    m_faults.clear();
    m_endings.clear();
    // Returns to the count given at construction, not to the one from an earlier document.
    m_pollsUntilDone = m_startingPolls;
}

std::optional<Detour> Script::takeFault(const QString &routeName)
{
    const auto queued = m_faults.find(routeName);
    // A list emptied by earlier calls stays in m_faults under its name, so both cases mean that
    // nothing is queued.
    if (queued == m_faults.end() || queued->isEmpty())
        return std::nullopt;
    Fault &next = queued->first();
    // Copied because next refers into the list and removeFirst() destroys that element. With
    // "count": 2 the first call lowers remaining to 1, the second lowers it to 0 and removes the
    // fault, and the third call moves on to whatever is queued behind it.
    const Detour detour = next.detour;
    if (--next.remaining == 0)
        queued->removeFirst();
    return detour;
}

QJsonObject Script::takeEnding()
{
    // An empty object, with no keys to merge, stands for no scripted ending.
    return m_endings.isEmpty() ? QJsonObject() : m_endings.takeFirst();
}
