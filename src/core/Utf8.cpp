#include "core/Utf8.h"

#include <cstring>
#include <tuple>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

#ifdef __SSE2__

// How many of the sixteen code units at in are ASCII before the first that is not; 16 when all
// are. Their bytes are stored at out either way: sixteen bytes, of which only those counted are
// kept.
int storeAscii(const char16_t *in, char *out)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
    const __m128i beyondAscii = _mm_set1_epi16(short(0xff80));
    const auto asciiMask = [&](__m128i units) {
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, beyondAscii), _mm_setzero_si128())));
    };
    const unsigned ascii = asciiMask(low) | asciiMask(high) << 16;
    return ascii == 0xffffffff ? 16 : __builtin_ctz(~ascii) / 2;
}

bool eightAre(const char16_t *in, char16_t c)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(short(c)))) == 0xffff;
}
#endif

// Writes the character at in, and any copies of it that follow, to out. Returns where each
// stopped. Code units that are no character (a lone surrogate) become '?'.
std::pair<const char16_t *, char *> encodeRun(const char16_t *in, const char16_t *end, char *out)
{
    const char16_t c = *in++;
    char encoded[4] = {};
    int size;
    if (c < 0x800) {
        encoded[0] = char(0xc0 | (c >> 6));
        encoded[1] = char(0x80 | (c & 0x3f));
        size = 2;
    } else if (!QChar::isSurrogate(c)) {
        encoded[0] = char(0xe0 | (c >> 12));
        encoded[1] = char(0x80 | ((c >> 6) & 0x3f));
        encoded[2] = char(0x80 | (c & 0x3f));
        size = 3;
    } else if (QChar::isHighSurrogate(c) && in != end && QChar::isLowSurrogate(*in)) {
        const char32_t point = QChar::surrogateToUcs4(c, *in++);
        encoded[0] = char(0xf0 | (point >> 18));
        encoded[1] = char(0x80 | ((point >> 12) & 0x3f));
        encoded[2] = char(0x80 | ((point >> 6) & 0x3f));
        encoded[3] = char(0x80 | (point & 0x3f));
        std::memcpy(out, encoded, 4);
        return {in, out + 4};
    } else {
        *out = '?';
        return {in, out + 1};
    }
    std::memcpy(out, encoded, 4);
    out += size;
#ifdef __SSE2__
    if (end - in >= 8 && eightAre(in, c)) {
        char eight[8 * 3 + 1];
        for (int i = 0; i < 8; ++i)
            std::memcpy(eight + i * size, encoded, 4);
        do {
            std::memcpy(out, eight, 8 * 3);
            out += 8 * size;
            in += 8;
        } while (end - in >= 8 && eightAre(in, c));
    }
#endif
    for (; in != end && *in == c; ++in, out += size)
        std::memcpy(out, encoded, 4);
    return {in, out};
}

} // namespace

void appendUtf8(QByteArray &bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    // No code unit takes more than three bytes (a surrogate pair takes four for two), and one
    // more byte lets every character be written four bytes at a time.
    bytes.resize(start + text.size() * 3 + 1);
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    char *out = bytes.data() + start;
    while (in != end) {
#ifdef __SSE2__
        if (end - in >= 16) {
            const int ascii = storeAscii(in, out);
            in += ascii;
            out += ascii;
            if (ascii == 16)
                continue;
        }
#endif
        if (*in < 0x80) {
            *out++ = char(*in++);
            continue;
        }
        std::tie(in, out) = encodeRun(in, end, out);
    }
    bytes.truncate(out - bytes.constData());
}
