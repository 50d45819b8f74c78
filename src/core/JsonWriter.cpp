#include "core/JsonWriter.h"

#include "core/FreshMemory.h"
#include "core/UuidText.h"

#include <QLocale>

#include <array>
#include <cstring>
#include <stdexcept>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Writes the escape of an ASCII character that may not stand in a JSON string as it is.
char *writeEscape(char *out, char16_t c)
{
    *out++ = '\\';
    switch (c) {
    case '"': *out++ = '"'; break;
    case '\\': *out++ = '\\'; break;
    case '\n': *out++ = 'n'; break;
    case '\r': *out++ = 'r'; break;
    case '\t': *out++ = 't'; break;
    case '\b': *out++ = 'b'; break;
    case '\f': *out++ = 'f'; break;
    default:
        std::memcpy(out, "u00", 3);
        out[3] = hexDigits[c >> 4];
        out[4] = hexDigits[c & 0xF];
        out += 5;
    }
    return out;
}

constexpr bool needsEscape(char16_t c) { return c < 0x20 || c == '"' || c == '\\'; }

// Base64 works on 12-bit halves of each 3-byte group: one lookup gives two output characters.
constexpr std::array<char, 8192> base64Pairs = [] {
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<char, 8192> pairs{};
    for (int i = 0; i < 4096; ++i) {
        pairs[2 * i] = alphabet[i >> 6];
        pairs[2 * i + 1] = alphabet[i & 63];
    }
    return pairs;
}();

#ifdef __x86_64__
// 24 bytes to 32 characters at a time with AVX2 (the well-known multiply-and-shuffle method):
// each 12-byte half is spread to four 6-bit indices per 3 bytes, and each index is moved into
// its character range by one table lookup on its range. Leaves the last 27 bytes or fewer.
__attribute__((target("avx2"))) const unsigned char *writeBase64Blocks(char *&out, const unsigned char *in,
                                                                       const unsigned char *end)
{
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // Offsets from an index to its character, by range: 0 for A-Z, 1 for a-z, 2-11 for 0-9,
    // 12 for +, 13 for /.
    const __m256i offsets = _mm256_setr_epi8(
        'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
        'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    // Each half reads 16 bytes and uses 12 of them.
    for (; end - in >= 28; in += 24, out += 32) {
        const __m256i halves = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 12)), 1);
        const __m256i groups = _mm256_shuffle_epi8(halves, spread);
        const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(groups, _mm256_set1_epi32(0x0fc0fc00)),
                                                _mm256_set1_epi32(0x04000040));
        const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(groups, _mm256_set1_epi32(0x003f03f0)),
                                               _mm256_set1_epi32(0x01000010));
        const __m256i indices = _mm256_or_si256(high, low);
        __m256i range = _mm256_subs_epu8(indices, _mm256_set1_epi8(51));
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), indices);
        range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
        const __m256i characters = _mm256_add_epi8(_mm256_shuffle_epi8(offsets, range), indices);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), characters);
    }
    return in;
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

char *writeBase64(char *out, QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = in + bytes.size();
#ifdef __x86_64__
    if (hasAvx2)
        in = writeBase64Blocks(out, in, end);
#endif
    for (; end - in >= 3; in += 3, out += 4) {
        const unsigned group = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | in[2];
        std::memcpy(out, &base64Pairs[2 * (group >> 12)], 2);
        std::memcpy(out + 2, &base64Pairs[2 * (group & 0xFFF)], 2);
    }
    if (end - in == 0)
        return out;
    const unsigned group = unsigned(in[0]) << 16 | (end - in == 2 ? unsigned(in[1]) << 8 : 0);
    std::memcpy(out, &base64Pairs[2 * (group >> 12)], 2);
    out[2] = end - in == 2 ? base64Pairs[2 * (group & 0xFFF)] : '=';
    out[3] = '=';
    return out + 4;
}

} // namespace

JsonWriter::JsonWriter(qsizetype expectedSize)
{
    if (expectedSize <= 0)
        return;
    m_out.reserve(FreshMemory::capacityFor(expectedSize));
    // A request body with photos is megabytes of fresh memory, written through once.
    FreshMemory::prepareForWriting(m_out.data(), m_out.capacity());
}

JsonWriter &JsonWriter::beginObject()
{
    beginValue();
    m_out.append('{');
    m_afterValue = false;
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    m_out.append('}');
    m_afterValue = true;
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    beginValue();
    m_out.append('[');
    m_afterValue = false;
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    m_out.append(']');
    m_afterValue = true;
    return *this;
}

JsonWriter &JsonWriter::key(QLatin1StringView name)
{
    // The app's own member names are plain ASCII identifiers.
    beginValue();
    m_out.append('"').append(name.data(), name.size()).append("\":");
    m_afterValue = false;
    return *this;
}

JsonWriter &JsonWriter::key(QStringView name)
{
    string(name);
    m_out.append(':');
    m_afterValue = false;
    return *this;
}

JsonWriter &JsonWriter::string(QStringView text)
{
    beginValue();
    m_out.append('"');
    appendEscaped(text);
    m_out.append('"');
    return *this;
}

JsonWriter &JsonWriter::utf8String(QByteArrayView text)
{
    beginValue();
    m_out.append('"');
    appendEscaped(text);
    m_out.append('"');
    return *this;
}

JsonWriter &JsonWriter::uuid(const QUuid &uuid)
{
    return string(uuidText(uuid));
}

JsonWriter &JsonWriter::number(double value)
{
    beginValue();
    if (qIsFinite(value))
        m_out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    else
        m_out.append("null");
    return *this;
}

JsonWriter &JsonWriter::boolean(bool value)
{
    beginValue();
    m_out.append(value ? "true" : "false");
    return *this;
}

JsonWriter &JsonWriter::null()
{
    beginValue();
    m_out.append("null");
    return *this;
}

JsonWriter &JsonWriter::dataURL(const SharedBytes &bytes, QStringView mimeType)
{
    beginValue();
    m_out.append("\"data:");
    appendEscaped(mimeType);
    m_out.append(";base64,");
    const qsizetype start = m_out.size();
    const qsizetype encodedSize = (bytes.size() + 2) / 3 * 4;
    m_out.resize(start + encodedSize);
    // The bytes are read into the end of the room their base64 takes and encoded forwards in
    // place: each step writes four characters for three bytes, a third more room than the
    // bytes left, so the writing never reaches what is still to be read. A photo then needs
    // no memory of its own.
    char *const encoded = m_out.data() + start;
    char *const raw = encoded + encodedSize - bytes.size();
    if (!bytes.copyTo(raw))
        throw std::runtime_error("A file to send could not be read whole.");
    writeBase64(encoded, QByteArrayView(raw, bytes.size()));
    m_out.append('"');
    return *this;
}

qsizetype JsonWriter::dataURLSize(qsizetype byteCount, qsizetype mimeTypeSize)
{
    return qsizetype(sizeof("data:;base64,") - 1) + mimeTypeSize + (byteCount + 2) / 3 * 4;
}

void JsonWriter::beginValue()
{
    if (m_afterValue)
        m_out.append(',');
    m_afterValue = true;
}

void JsonWriter::appendEscaped(QStringView text)
{
    // Encodes UTF-16 to UTF-8 and escapes in one pass. Room for the worst case first: six
    // bytes for one UTF-16 unit, the \u00XX escape of a control character.
    const qsizetype start = m_out.size();
    m_out.resize(start + text.size() * 6);
    char *out = m_out.data() + start;
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in < end) {
        const char16_t c = *in++;
        if (c < 0x80) {
            if (needsEscape(c))
                out = writeEscape(out, c);
            else
                *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | c >> 6);
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && in < end && QChar::isLowSurrogate(*in)) {
            const char32_t point = QChar::surrogateToUcs4(c, *in++);
            *out++ = char(0xF0 | point >> 18);
            *out++ = char(0x80 | (point >> 12 & 0x3F));
            *out++ = char(0x80 | (point >> 6 & 0x3F));
            *out++ = char(0x80 | (point & 0x3F));
        } else {
            // A lone surrogate has no UTF-8 form; it becomes U+FFFD, the replacement character.
            const char16_t unit = QChar::isSurrogate(c) ? char16_t(QChar::ReplacementCharacter) : c;
            *out++ = char(0xE0 | unit >> 12);
            *out++ = char(0x80 | (unit >> 6 & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    }
    m_out.truncate(out - m_out.constData());
}

void JsonWriter::appendEscaped(QByteArrayView utf8)
{
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (!needsEscape(c))
            continue;
        m_out.append(utf8.sliced(plainStart, i - plainStart));
        char escape[6];
        m_out.append(escape, writeEscape(escape, c) - escape);
        plainStart = i + 1;
    }
    m_out.append(utf8.sliced(plainStart));
}
