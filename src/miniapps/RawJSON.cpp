#include "miniapps/RawJSON.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype longStringLength = 200;
constexpr qsizetype shortenedPrefixLength = 32;

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Lengths count user-perceived characters; ASCII, the usual case for base64, is counted fast.
qsizetype characterCount(const QString &text)
{
    if (isAscii(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    if (isAscii(text))
        return text.first(count);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count && end != -1; ++i)
        end = finder.toNextBoundary();
    return text.first(end == -1 ? text.size() : end);
}

QString shortened(const QString &text)
{
    // Cheap tests first: most strings are short, and prose has a space early on.
    if (text.size() <= longStringLength || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return text;
    const qsizetype count = characterCount(text);
    if (count <= longStringLength)
        return text;
    return firstCharacters(text, shortenedPrefixLength) + u"\u2026 "_s
        + QCoreApplication::translate("RawJSON", "%n characters", nullptr, int(count));
}

QJsonValue shortened(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return shortened(value.toString());
    case QJsonValue::Array: {
        QJsonArray array = value.toArray();
        for (QJsonValueRef element : array)
            element = shortened(QJsonValue(element));
        return array;
    }
    case QJsonValue::Object: {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = shortened(QJsonValue(it.value()));
        return object;
    }
    default:
        return value;
    }
}

// The parser takes only an object or an array at the top, so any other value is read as the
// single element of an array around it.
std::optional<QJsonValue> parse(const QByteArray &bytes)
{
    const QByteArray trimmed = bytes.trimmed();
    const bool container = trimmed.startsWith('{') || trimmed.startsWith('[');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(container ? bytes : '[' + bytes + ']', &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return document.object();
    const QJsonArray array = document.array();
    if (container)
        return array;
    if (array.size() != 1)
        return std::nullopt;
    return array.first();
}

QByteArray serialise(const QJsonValue &value)
{
    // QJsonObject keeps its keys sorted, and the writer leaves "/" as it is.
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented).chopped(1);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented).chopped(1);
    // A scalar is written as the only element of an array ("[\n    1\n]") and taken out again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Indented);
    const qsizetype start = wrapped.indexOf('\n') + 1;
    const qsizetype end = wrapped.lastIndexOf("\n]");
    return wrapped.mid(start, end - start).trimmed();
}

} // namespace

QString formatRawJSON(const QByteArray &bytes, bool shorten)
{
    std::optional<QJsonValue> value = parse(bytes);
    if (!value)
        return QString::fromUtf8(bytes);
    if (shorten)
        value = shortened(*value);
    return QString::fromUtf8(serialise(*value));
}
