/*
 * Reads typed values strictly: the type is checked before converting, so a mismatch gives nothing
 * instead of Qt's default value.
 */
#include "storage/JsonFields.h"

namespace JsonFields {

std::optional<QString> requiredString(const QJsonObject &object, QLatin1StringView key)
{
    // A missing key gives an undefined value, which fails the type check below just as a wrong
    // type does.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> requiredBool(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> requiredNumber(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QUuid> requiredUuid(const QJsonObject &object, QLatin1StringView key)
{
    const std::optional<QString> text = requiredString(object, key);
    return text ? parseUuid(*text) : std::nullopt;
}

QString uuidText(const QUuid &uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> parseUuid(const QString &text)
{
    // Keeps out other forms that fromString() takes, such as the 38 characters with braces.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    // fromString() reports failure as the null UUID, so only the text tells a genuine null from
    // bad input.
    if (uuid.isNull() && text != QLatin1StringView("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

} // namespace JsonFields
