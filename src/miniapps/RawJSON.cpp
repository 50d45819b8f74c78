#include "miniapps/RawJSON.h"

#include "core/JsonReader.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype longStringLength = 200;
constexpr qsizetype shortenedPrefixLength = 32;
constexpr int indentWidth = 4;
// Deeper nesting than any request or response has; it keeps hostile input from exhausting the
// stack.
constexpr int maximumDepth = 1024;

bool isAscii(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(QByteArrayView bytes)
{
    // One OR over all bytes rather than an early exit: the compiler makes it a vector loop.
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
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

// What follows the first characters of a shortened string.
QString lengthNote(qsizetype count)
{
    return u"\u2026 "_s + QCoreApplication::translate("RawJSON", "%n characters", nullptr, int(count));
}

QString shortened(const QString &text)
{
    // Cheap tests first: most strings are short, and prose has a space early on.
    if (text.size() <= longStringLength || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return text;
    const qsizetype count = characterCount(text);
    if (count <= longStringLength)
        return text;
    return firstCharacters(text, shortenedPrefixLength) + lengthNote(count);
}

// Whether one member name sorts before another: by code point, as their UTF-8 would. Plain
// UTF-16 order would put U+E000 to U+FFFF after the characters beyond U+FFFF.
bool precedes(QStringView a, QStringView b)
{
    const auto next = [](QStringView text, qsizetype &i) -> char32_t {
        const char16_t unit = text[i++].unicode();
        if (QChar::isHighSurrogate(unit) && i < text.size() && text[i].isLowSurrogate())
            return QChar::surrogateToUcs4(unit, text[i++].unicode());
        return unit;
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = next(a, i);
        const char32_t y = next(b, j);
        if (x != y)
            return x < y;
    }
    return i == a.size() && j < b.size();
}

// A string's text with its escapes resolved. Each \u escape stands for one UTF-16 unit, so an
// escaped lone surrogate stays what it is and is written back as the same escape.
std::optional<QString> unescaped(QByteArrayView body)
{
    // UTF-16 never needs more units than UTF-8 has bytes, nor an escape more than its text.
    QString text(body.size(), Qt::Uninitialized);
    QChar *out = text.data();
    QStringDecoder utf8(QStringDecoder::Utf8);
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '\\')
            continue;
        out = utf8.appendToBuffer(out, body.sliced(plainStart, i - plainStart));
        // The reader has seen to it that a character follows every backslash.
        switch (const char kind = body[++i]) {
        case '"':
        case '\\':
        case '/': *out++ = QLatin1Char(kind); break;
        case 'b': *out++ = u'\b'; break;
        case 'f': *out++ = u'\f'; break;
        case 'n': *out++ = u'\n'; break;
        case 'r': *out++ = u'\r'; break;
        case 't': *out++ = u'\t'; break;
        case 'u': {
            const char *const digits = body.data() + i + 1;
            const char *const end = std::min(digits + 4, body.data() + body.size());
            unsigned unit = 0;
            const auto [last, error] = std::from_chars(digits, end, unit, 16);
            if (error != std::errc() || last != digits + 4)
                return std::nullopt;
            *out++ = QChar(char16_t(unit));
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
        plainStart = i + 1;
    }
    out = utf8.appendToBuffer(out, body.sliced(plainStart));
    text.truncate(out - text.constData());
    return text;
}

// The text as a JSON string: quotes, backslashes and control characters escaped, a lone
// surrogate (which has no UTF-8 form) as its \u escape, everything else as UTF-8.
void appendQuoted(QByteArray &out, QStringView text)
{
    out.append('"');
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\' && !QChar::isSurrogate(c))
            continue;
        out.append(text.sliced(plainStart, i - plainStart).toUtf8());
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: out.append("\\u").append(QByteArray::number(c, 16).rightJustified(4, '0'));
        }
        plainStart = i + 1;
    }
    out.append(text.sliced(plainStart).toUtf8());
    out.append('"');
}

// A number as the formatted text shows it: an integer that fits 64 bits exactly as written
// (minus zero as 0); any other number as the nearest double, which is written as an integer when
// it is whole and fits 64 bits, otherwise in the shorter of its plain and exponent forms (as Qt
// writes JSON). Nothing when the number is beyond the range of a double.
std::optional<QByteArray> formattedNumber(QByteArrayView text)
{
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    if (!text.contains('.') && !text.contains('e') && !text.contains('E')) {
        qint64 integer = 0;
        const auto [last, error] = std::from_chars(begin, end, integer);
        if (error == std::errc() && last == end)
            return integer == 0 ? "0"_ba : text.toByteArray();
    }
    double value = 0;
    const auto [last, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || last != end)
        return std::nullopt;
    if (value >= -0x1p63 && value < 0x1p63 && std::trunc(value) == value)
        return QByteArray::number(qint64(value));
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Reads the document once and writes it as it goes: indented by four spaces, one member or
// element per line, each object's members sorted by name (of repeated names the last one
// counts). An object's members are written where they come and moved only when they are out of
// order.
class PrettyPrinter
{
public:
    PrettyPrinter(QByteArrayView json, bool shorten) : m_reader(json), m_shorten(shorten) {}

    // The formatted UTF-8 text, or nothing when the input is not one well-formed JSON value.
    std::optional<QByteArray> print()
    {
        if (!value(0) || !m_reader.atEnd())
            return std::nullopt;
        return std::move(m_out);
    }

private:
    struct Member
    {
        QString name;
        // Where the member's line, "name": value, starts and ends in the output.
        qsizetype start;
        qsizetype end;
    };

    bool value(int depth)
    {
        switch (m_reader.nextKind()) {
        case JsonReader::Kind::Object:
            return depth < maximumDepth && object(depth);
        case JsonReader::Kind::Array:
            return depth < maximumDepth && array(depth);
        case JsonReader::Kind::String:
            return string();
        case JsonReader::Kind::Number:
            return number();
        case JsonReader::Kind::Boolean:
            if (const std::optional<bool> boolean = m_reader.boolean()) {
                m_out.append(*boolean ? "true" : "false");
                return true;
            }
            return false;
        case JsonReader::Kind::Null:
            if (!m_reader.skipNull())
                return false;
            m_out.append("null");
            return true;
        case JsonReader::Kind::Invalid:
            break;
        }
        return false;
    }

    bool object(int depth)
    {
        m_reader.beginObject();
        m_out.append('{');
        QList<Member> members;
        while (const std::optional<JsonReader::RawString> name = m_reader.nextRawKey()) {
            m_out.append(members.isEmpty() ? "\n" : ",\n");
            const qsizetype start = m_out.size();
            indent(depth + 1);
            std::optional<QString> text = name->escaped ? unescaped(name->body) : QString::fromUtf8(name->body);
            if (!text)
                return false;
            appendString(*name, *text);
            m_out.append(": ");
            if (!value(depth + 1))
                return false;
            members.append({std::move(*text), start, m_out.size()});
        }
        if (m_reader.failed())
            return false;
        sortMembers(members);
        close('}', depth);
        return true;
    }

    bool array(int depth)
    {
        m_reader.beginArray();
        m_out.append('[');
        bool first = true;
        while (m_reader.nextElement()) {
            m_out.append(first ? "\n" : ",\n");
            first = false;
            indent(depth + 1);
            if (!value(depth + 1))
                return false;
        }
        if (m_reader.failed())
            return false;
        close(']', depth);
        return true;
    }

    bool string()
    {
        const std::optional<JsonReader::RawString> raw = m_reader.rawString();
        if (!raw)
            return false;
        if (!raw->escaped && (!m_shorten || raw->body.size() <= longStringLength)) {
            appendRaw(raw->body);
            return true;
        }
        if (!raw->escaped && isAscii(raw->body)) {
            // The usual long string, base64: one byte per character, and without escapes a
            // space is the only white space it can hold.
            if (raw->body.contains(' '))
                appendRaw(raw->body);
            else
                appendQuoted(m_out, QString::fromLatin1(raw->body.first(shortenedPrefixLength)) + lengthNote(raw->body.size()));
            return true;
        }
        const std::optional<QString> text = raw->escaped ? unescaped(raw->body) : QString::fromUtf8(raw->body);
        if (!text)
            return false;
        appendQuoted(m_out, m_shorten ? shortened(*text) : *text);
        return true;
    }

    bool number()
    {
        const std::optional<QByteArrayView> text = m_reader.numberText();
        const std::optional<QByteArray> formatted = text ? formattedNumber(*text) : std::nullopt;
        if (!formatted)
            return false;
        m_out.append(*formatted);
        return true;
    }

    // A string without escapes is written as it stands: it is valid UTF-8 and holds no quote,
    // backslash or control character.
    void appendString(const JsonReader::RawString &raw, const QString &text)
    {
        if (raw.escaped)
            appendQuoted(m_out, text);
        else
            appendRaw(raw.body);
    }

    void appendRaw(QByteArrayView body) { m_out.append('"').append(body).append('"'); }

    void indent(int depth) { m_out.append(qsizetype(depth) * indentWidth, ' '); }

    void close(char bracket, int depth)
    {
        m_out.append('\n');
        indent(depth);
        m_out.append(bracket);
    }

    // Rewrites the members' lines in the order of their names when they came in another order
    // or with a name repeated.
    void sortMembers(QList<Member> &members)
    {
        const auto byName = [](const Member &a, const Member &b) { return precedes(a.name, b.name); };
        const auto notBefore = [&byName](const Member &a, const Member &b) { return !byName(a, b); };
        if (std::adjacent_find(members.cbegin(), members.cend(), notBefore) == members.cend())
            return;
        const qsizetype start = members.first().start;
        const QByteArray lines = m_out.sliced(start);
        m_out.truncate(start);
        std::stable_sort(members.begin(), members.end(), byName);
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1].name == members[i].name)
                continue;
            if (m_out.size() > start)
                m_out.append(",\n");
            m_out.append(QByteArrayView(lines).sliced(members[i].start - start, members[i].end - members[i].start));
        }
    }

    JsonReader m_reader;
    bool m_shorten;
    QByteArray m_out;
};

} // namespace

QString formatRawJSON(const QByteArray &bytes, bool shorten)
{
    const std::optional<QByteArray> formatted = PrettyPrinter(bytes, shorten).print();
    return QString::fromUtf8(formatted ? *formatted : bytes);
}
