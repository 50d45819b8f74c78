#include "core/JsonReader.h"

#include "core/UuidText.h"

#include <charconv>

namespace {

// Deeper nesting than any document of the app has; it stops hostile input from exhausting the
// stack while an unknown member is skipped.
constexpr int maximumDepth = 256;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(QByteArray &out, char32_t point)
{
    if (point < 0x80) {
        out.append(char(point));
    } else if (point < 0x800) {
        out.append(char(0xC0 | point >> 6)).append(char(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.append(char(0xE0 | point >> 12)).append(char(0x80 | (point >> 6 & 0x3F)))
            .append(char(0x80 | (point & 0x3F)));
    } else {
        out.append(char(0xF0 | point >> 18)).append(char(0x80 | (point >> 12 & 0x3F)))
            .append(char(0x80 | (point >> 6 & 0x3F))).append(char(0x80 | (point & 0x3F)));
    }
}

} // namespace

JsonReader::JsonReader(QByteArrayView json) : m_json(json), m_failed(!json.isValidUtf8()) {}

bool JsonReader::atEnd() { return !m_failed && peek() == 0 && m_pos == m_json.size(); }

std::optional<QString> JsonReader::string()
{
    const std::optional<QByteArrayView> bytes = stringBytes();
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<QUuid> JsonReader::uuid()
{
    const std::optional<QByteArrayView> bytes = stringBytes();
    if (!bytes)
        return std::nullopt;
    const std::optional<QUuid> uuid = parseUuid(QUtf8StringView(*bytes));
    if (!uuid)
        fail();
    return uuid;
}

std::optional<double> JsonReader::number()
{
    peek();
    const qsizetype numberStart = m_pos;
    if (!skipNumber())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(m_json.data() + numberStart, m_json.data() + m_pos, value);
    if (error != std::errc() || end != m_json.data() + m_pos) {
        fail();
        return std::nullopt;
    }
    return value;
}

std::optional<bool> JsonReader::boolean()
{
    const char c = peek();
    if (c == 't' && expectWord("true"))
        return true;
    if (c == 'f' && expectWord("false"))
        return false;
    fail();
    return std::nullopt;
}

bool JsonReader::skipNull() { return peek() == 'n' && expectWord("null"); }

void JsonReader::skip()
{
    if (++m_depth > maximumDepth)
        fail();
    switch (peek()) {
    case '{':
        beginObject();
        while (nextKey())
            skip();
        break;
    case '[':
        beginArray();
        while (nextElement())
            skip();
        break;
    case '"':
        stringBytes();
        break;
    case 't':
    case 'f':
        boolean();
        break;
    case 'n':
        if (!skipNull())
            fail();
        break;
    default:
        skipNumber();
    }
    --m_depth;
}

bool JsonReader::beginObject()
{
    if (!expect('{'))
        return false;
    m_atFirst = true;
    return true;
}

std::optional<QByteArrayView> JsonReader::nextKey()
{
    const char c = peek();
    if (m_failed)
        return std::nullopt;
    if (c == '}') {
        ++m_pos;
        m_atFirst = false;
        return std::nullopt;
    }
    if (!m_atFirst && !expect(','))
        return std::nullopt;
    m_atFirst = false;
    const std::optional<QByteArrayView> name = stringBytes();
    if (!name || !expect(':'))
        return std::nullopt;
    return name;
}

bool JsonReader::beginArray()
{
    if (!expect('['))
        return false;
    m_atFirst = true;
    return true;
}

bool JsonReader::nextElement()
{
    const char c = peek();
    if (m_failed)
        return false;
    if (c == ']') {
        ++m_pos;
        m_atFirst = false;
        return false;
    }
    if (!m_atFirst && !expect(','))
        return false;
    m_atFirst = false;
    return true;
}

char JsonReader::peek()
{
    while (m_pos < m_json.size()) {
        const char c = m_json[m_pos];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return c;
        ++m_pos;
    }
    return 0;
}

bool JsonReader::expect(char c)
{
    if (m_failed || peek() != c) {
        fail();
        return false;
    }
    ++m_pos;
    return true;
}

bool JsonReader::expectWord(QByteArrayView word)
{
    if (m_failed || !m_json.sliced(m_pos).startsWith(word)) {
        fail();
        return false;
    }
    m_pos += word.size();
    return true;
}

std::optional<QByteArrayView> JsonReader::stringBytes()
{
    if (!expect('"'))
        return std::nullopt;
    const qsizetype start = m_pos;
    bool escaped = false;
    while (m_pos < m_json.size() && m_json[m_pos] != '"') {
        const auto c = static_cast<unsigned char>(m_json[m_pos]);
        if (c < 0x20) {
            fail();
            return std::nullopt;
        }
        escaped = escaped || c == '\\';
        m_pos += c == '\\' ? 2 : 1;
    }
    if (m_pos >= m_json.size()) {
        fail();
        return std::nullopt;
    }
    const QByteArrayView body = m_json.sliced(start, m_pos - start);
    ++m_pos;
    if (!escaped)
        return body;

    m_unescaped.clear();
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '\\')
            continue;
        m_unescaped.append(body.sliced(plainStart, i - plainStart));
        const char kind = body[++i];
        switch (kind) {
        case '"':
        case '\\':
        case '/': m_unescaped.append(kind); break;
        case 'b': m_unescaped.append('\b'); break;
        case 'f': m_unescaped.append('\f'); break;
        case 'n': m_unescaped.append('\n'); break;
        case 'r': m_unescaped.append('\r'); break;
        case 't': m_unescaped.append('\t'); break;
        case 'u': {
            const auto unitAt = [&body](qsizetype at) -> int {
                if (at + 4 > body.size())
                    return -1;
                int unit = 0;
                for (qsizetype k = at; k < at + 4; ++k) {
                    const int digit = hexValue(body[k]);
                    if (digit < 0)
                        return -1;
                    unit = unit << 4 | digit;
                }
                return unit;
            };
            const int unit = unitAt(i + 1);
            if (unit < 0) {
                fail();
                return std::nullopt;
            }
            i += 4;
            char32_t point = char32_t(unit);
            if (QChar::isHighSurrogate(point) && i + 2 < body.size() && body[i + 1] == '\\'
                && body[i + 2] == 'u') {
                const int low = unitAt(i + 3);
                if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                    point = QChar::surrogateToUcs4(char16_t(unit), char16_t(low));
                    i += 6;
                }
            }
            // A lone surrogate has no UTF-8 form.
            appendUtf8(m_unescaped, QChar::isSurrogate(point) ? char32_t(QChar::ReplacementCharacter) : point);
            break;
        }
        default:
            fail();
            return std::nullopt;
        }
        plainStart = i + 1;
    }
    m_unescaped.append(body.sliced(plainStart));
    return QByteArrayView(m_unescaped);
}

bool JsonReader::skipNumber()
{
    if (m_failed)
        return false;
    const auto digits = [this] {
        const qsizetype first = m_pos;
        while (m_pos < m_json.size() && isDigit(m_json[m_pos]))
            ++m_pos;
        return m_pos - first;
    };
    const auto next = [this] { return m_pos < m_json.size() ? m_json[m_pos] : '\0'; };
    if (next() == '-')
        ++m_pos;
    const qsizetype integerStart = m_pos;
    const qsizetype integerDigits = digits();
    bool valid = integerDigits > 0 && (integerDigits == 1 || m_json[integerStart] != '0');
    if (valid && next() == '.') {
        ++m_pos;
        valid = digits() > 0;
    }
    if (valid && (next() == 'e' || next() == 'E')) {
        ++m_pos;
        if (next() == '+' || next() == '-')
            ++m_pos;
        valid = digits() > 0;
    }
    if (!valid)
        fail();
    return valid;
}
