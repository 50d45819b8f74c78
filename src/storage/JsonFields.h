#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

// Small helpers shared by the records' JSON forms. Strict readers return nothing when a key is
// missing or of the wrong type; optional fields treat a missing key and null alike as absent.
namespace JsonFields {

std::optional<QString> requiredString(const QJsonObject &object, QLatin1StringView key);
std::optional<bool> requiredBool(const QJsonObject &object, QLatin1StringView key);
std::optional<double> requiredNumber(const QJsonObject &object, QLatin1StringView key);
std::optional<QUuid> requiredUuid(const QJsonObject &object, QLatin1StringView key);

// The canonical upper-case form of a UUID, 36 characters.
QString uuidText(const QUuid &uuid);
// Reads the canonical 36-character form (either case); anything else gives nothing.
std::optional<QUuid> parseUuid(const QString &text);

template <typename T>
QJsonArray toArray(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return array;
}

// Decodes every element with T::fromJson; one failure fails the list.
template <typename T>
std::optional<QList<T>> listFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<T> items;
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<T> item = T::fromJson(element);
        if (!item)
            return std::nullopt;
        items.append(std::move(*item));
    }
    return items;
}

} // namespace JsonFields
