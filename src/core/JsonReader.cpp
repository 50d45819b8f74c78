#include "core/JsonReader.h"

#include "core/UuidText.h"

#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The UTF-16 unit of the four hex digits at in, or -1.
int hexUnit(const char *in, const char *end)
{
    if (end - in < 4)
        return -1;
    int unit = 0;
    for (int k = 0; k < 4; ++k) {
        const int digit = hexValue(in[k]);
        if (digit < 0)
            return -1;
        unit = unit << 4 | digit;
    }
    return unit;
}

constexpr bool stopsString(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }
constexpr bool stopsPlainText(unsigned char c) { return stopsString(c) || c >= 0x80; }

// Widens the plain ASCII text from the start up to the first quote, backslash, control
// character or non-ASCII byte. Reply text runs for kilobytes between escapes, so it goes
// sixteen bytes at a time; out has room for as many units as there are bytes left, as UTF-16
// never needs more units than UTF-8 has bytes.
void widenPlainAscii(const char *&in, const char *end, char16_t *&out)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(' ');
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        // Signed, a byte of 0x80 or more is below a space too. The units past the first stop
        // were written as well, but are not counted.
        const __m128i stops = _mm_or_si128(_mm_cmplt_epi8(bytes, space),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        if (const int mask = _mm_movemask_epi8(stops)) {
            const int plain = __builtin_ctz(unsigned(mask));
            in += plain;
            out += plain;
            return;
        }
        in += 16;
        out += 16;
    }
#endif
    for (; in < end && !stopsPlainText(static_cast<unsigned char>(*in)); ++in)
        *out++ = char16_t(static_cast<unsigned char>(*in));
}

// Reads the escape at in, just after its backslash, into out. False when it is no escape.
bool decodeEscape(const char *&in, const char *end, char16_t *&out)
{
    if (in == end)
        return false;
    const char kind = *in++;
    switch (kind) {
    case '"':
    case '\\':
    case '/': *out++ = char16_t(kind); return true;
    case 'b': *out++ = u'\b'; return true;
    case 'f': *out++ = u'\f'; return true;
    case 'n': *out++ = u'\n'; return true;
    case 'r': *out++ = u'\r'; return true;
    case 't': *out++ = u'\t'; return true;
    case 'u': break;
    default: return false;
    }
    const int unit = hexUnit(in, end);
    if (unit < 0)
        return false;
    in += 4;
    const bool pairFollows = QChar::isHighSurrogate(char16_t(unit)) && end - in >= 2 && in[0] == '\\' && in[1] == 'u';
    const int low = pairFollows ? hexUnit(in + 2, end) : -1;
    if (low >= 0 && QChar::isLowSurrogate(char16_t(low))) {
        *out++ = char16_t(unit);
        *out++ = char16_t(low);
        in += 6;
    } else {
        // A lone surrogate is not text; it reads as U+FFFD, as invalid UTF-8 would.
        *out++ = QChar::isSurrogate(char16_t(unit)) ? char16_t(QChar::ReplacementCharacter) : char16_t(unit);
    }
    return true;
}

// Decodes the one UTF-8 character of two to four bytes at the start; the input is known to
// be valid UTF-8.
void decodeCharacter(const char *&in, char16_t *&out)
{
    const auto byte = [&in](int k) { return char32_t(static_cast<unsigned char>(in[k])); };
    const char32_t lead = byte(0);
    if (lead < 0xE0) {
        *out++ = char16_t((lead & 0x1F) << 6 | (byte(1) & 0x3F));
        in += 2;
    } else if (lead < 0xF0) {
        *out++ = char16_t((lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
        in += 3;
    } else {
        const char32_t point = (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        *out++ = QChar::highSurrogate(point);
        *out++ = QChar::lowSurrogate(point);
        in += 4;
    }
}

// The position of the first quote, backslash or control character from the start, or the end.
// Strings run to kilobytes of reply text: it looks at sixteen bytes at a time.
qsizetype findStringStop(const char *data, qsizetype start, qsizetype size)
{
    qsizetype at = start;
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                           control);
        if (const int mask = _mm_movemask_epi8(stops))
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    while (at < size && !stopsString(static_cast<unsigned char>(data[at])))
        ++at;
    return at;
}

} // namespace

JsonReader::JsonReader(QByteArrayView json) : m_json(json), m_failed(!json.isValidUtf8()) {}

bool JsonReader::atEnd() { return !m_failed && peek() == 0 && m_pos == m_json.size(); }

std::optional<QString> JsonReader::string()
{
    if (!expect('"'))
        return std::nullopt;
    // The text is decoded as it is read, into room kept for every string of the document, then
    // copied out once: finding the closing quote first would be a second pass over kilobytes
    // of reply text. No string needs more units than the rest of the input has bytes.
    if (!m_decoded)
        m_decoded = std::make_unique_for_overwrite<char16_t[]>(size_t(m_json.size()));
    char16_t *const start = m_decoded.get();
    char16_t *out = start;
    const char *in = m_json.data() + m_pos;
    const char *const end = m_json.data() + m_json.size();
    for (;;) {
        widenPlainAscii(in, end, out);
        const auto c = in == end ? 0u : static_cast<unsigned char>(*in);
        if (c == '"')
            break;
        if (c >= 0x80) {
            decodeCharacter(in, out);
        } else if (c != '\\' || !decodeEscape(++in, end, out)) {
            // The end of the input, a control character or a malformed escape.
            fail();
            return std::nullopt;
        }
    }
    m_pos = in + 1 - m_json.data();
    return QString(reinterpret_cast<const QChar *>(start), out - start);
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
    const std::optional<QByteArrayView> text = numberText();
    if (!text)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) {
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
        string();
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
        // Read as a double, so that a number beyond its range fails here as it does in number().
        number();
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
    if (!another('}'))
        return std::nullopt;
    const std::optional<QByteArrayView> name = stringBytes();
    if (!name || !expect(':'))
        return std::nullopt;
    return name;
}

std::optional<JsonReader::RawString> JsonReader::nextRawKey()
{
    if (!another('}'))
        return std::nullopt;
    const std::optional<RawString> name = rawString();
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

bool JsonReader::nextElement() { return another(']'); }

JsonReader::Kind JsonReader::nextKind()
{
    const char c = peek();
    switch (c) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't':
    case 'f': return Kind::Boolean;
    case 'n': return Kind::Null;
    case '-': return Kind::Number;
    default: return isDigit(c) ? Kind::Number : Kind::Invalid;
    }
}

std::optional<QByteArrayView> JsonReader::numberText()
{
    peek();
    const qsizetype start = m_pos;
    if (!skipNumber())
        return std::nullopt;
    return m_json.sliced(start, m_pos - start);
}

bool JsonReader::another(char closing)
{
    const char c = peek();
    if (m_failed)
        return false;
    if (c == closing) {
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

std::optional<JsonReader::RawString> JsonReader::rawString()
{
    if (!expect('"'))
        return std::nullopt;
    const qsizetype start = m_pos;
    const char *const data = m_json.data();
    const qsizetype size = m_json.size();
    bool escaped = false;
    for (;;) {
        m_pos = findStringStop(data, m_pos, size);
        if (m_pos >= size || static_cast<unsigned char>(data[m_pos]) < 0x20) {
            fail();
            return std::nullopt;
        }
        if (data[m_pos] == '"')
            break;
        // A backslash: the escaped character cannot end the string.
        escaped = true;
        m_pos += 2;
    }
    const QByteArrayView body = m_json.sliced(start, m_pos - start);
    ++m_pos;
    return RawString{body, escaped};
}

std::optional<QByteArrayView> JsonReader::stringBytes()
{
    const qsizetype start = m_pos;
    const std::optional<RawString> raw = rawString();
    if (!raw)
        return std::nullopt;
    if (!raw->escaped)
        return raw->body;
    // Escapes in names and ids are rare enough that reading the string again, through UTF-16,
    // costs nothing.
    m_pos = start;
    const std::optional<QString> text = string();
    if (!text)
        return std::nullopt;
    m_unescaped = text->toUtf8();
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
