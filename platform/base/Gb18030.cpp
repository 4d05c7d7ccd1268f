#include "platform/base/Gb18030.h"

#include "platform/base/Utf8.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the text's leading run of ASCII, which converts as it stands. Most stored text
// is ASCII or starts with it, so the run is found eight bytes at a time.
size_t AsciiPrefix(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// Conversions write into a stack buffer when their output is short, as nearly all texts are, so
// that the result is built with one copy into the caller's string.
class Output {
public:
    Output(size_t bound) {
        if (bound > sizeof m_small) {
            m_large.resize(bound);
            m_start = m_large.data();
        }
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    char* begin() { return m_start; }
    void MoveTo(std::string& out, const char* end) {
        const auto length = static_cast<size_t>(end - m_start);
        if (m_start == m_small) {
            out.assign(m_small, length);
            return;
        }
        m_large.resize(length);
        out = std::move(m_large);
    }

private:
    char m_small[256];
    std::string m_large;
    char* m_start = m_small;
};

// One converter per thread and direction: iconv descriptors keep state and are not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between GB18030 and UTF-8");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; returns false at an invalid or incomplete sequence, with
    // *in and *inLeft pointing at it.
    bool Convert(char** in, size_t* inLeft, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (*inLeft > 0) {
            char buffer[1024];
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(m_cd, in, inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (rc != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& ToUtf8Converter() {
    thread_local Converter converter("UTF-8", "GB18030");
    return converter;
}

// Writes the UTF-8 form of cp at p (room for four bytes); returns the end.
char* PutUtf8(char* p, char32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

// Conversion tables, built once with the converter and then used without it: the GB18030 bytes
// of every character of the basic plane (1, 2 or 4 bytes; a character the converter refuses is
// written as '?'), and the character of every two-byte code. Four-byte codes of the basic plane
// are rare and are decoded with the converter; those beyond it follow a formula, except for the
// few characters beyond the basic plane that have two-byte codes (FE51 and five more), which
// must come back to those codes so that stored text is written back unchanged.
class Tables {
public:
    Tables() {
        Converter encoder("GB18030", "UTF-8");
        std::string out;
        for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            out.clear();
            char utf8[4];
            char* in = utf8;
            size_t inLeft = static_cast<size_t>(PutUtf8(utf8, cp) - utf8);
            if (!encoder.Convert(&in, &inLeft, out) || (out.size() != 2 && out.size() != 4)) {
                m_lengths[cp] = 1;
                m_bytes[cp] = '?';
                continue;
            }
            m_lengths[cp] = static_cast<uint8_t>(out.size());
            uint32_t packed = 0;
            for (size_t i = 0; i < out.size(); ++i)
                packed |= uint32_t(static_cast<unsigned char>(out[i])) << (8 * i);
            m_bytes[cp] = packed;
            if (out.size() == 2)
                m_twoByte[TwoByteIndex(out[0], out[1])] = cp;
        }
        AddSupplementaryTwoByteCodes();
    }

    size_t Length(char32_t cp) const { return m_lengths[cp]; }

    // Writes the code of cp at p, always four bytes of which the code's length count; returns
    // the end of the code.
    char* Put(char* p, char32_t cp) const {
        static_assert(std::endian::native == std::endian::little,
                      "codes are packed first byte low");
        const uint32_t packed = m_bytes[cp];
        std::memcpy(p, &packed, sizeof packed);
        return p + m_lengths[cp];
    }

    // The two-byte code of a character beyond the basic plane, packed first byte low; 0 when it
    // has none (it then takes the four-byte formula).
    uint32_t SupplementaryTwoByte(char32_t cp) const {
        for (const auto& [character, packed] : m_supplementary) {
            if (character == cp)
                return packed;
        }
        return 0;
    }

    // The character of a two-byte code, or 0 when it is not one.
    char32_t TwoByte(char lead, char trail) const {
        auto l = static_cast<unsigned char>(lead);
        auto t = static_cast<unsigned char>(trail);
        if (l < 0x81 || l > 0xFE || t < 0x40 || t > 0xFE || t == 0x7F)
            return 0;
        return m_twoByte[TwoByteIndex(lead, trail)];
    }

private:
    static size_t TwoByteIndex(char lead, char trail) {
        return size_t(static_cast<unsigned char>(lead) - 0x81) * 191 +
               (static_cast<unsigned char>(trail) - 0x40);
    }

    // The two-byte codes no character of the basic plane took: the converter may still read
    // them as a character beyond it.
    void AddSupplementaryTwoByteCodes() {
        Converter decoder("UTF-8", "GB18030");
        std::string utf8;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char32_t& entry = m_twoByte[TwoByteIndex(code[0], code[1])];
                if (entry != 0)
                    continue;
                utf8.clear();
                char in[2] = {code[0], code[1]};
                char* from = in;
                size_t left = sizeof in;
                char32_t cp = 0;
                if (!decoder.Convert(&from, &left, utf8) || utf8.empty() ||
                    DecodeUtf8(utf8, 0, &cp) != utf8.size() || cp < 0x10000)
                    continue;
                entry = cp;
                m_supplementary.emplace_back(cp, lead | (trail << 8));
            }
        }
    }

    std::array<uint8_t, 0x10000> m_lengths{};
    std::array<uint32_t, 0x10000> m_bytes{};
    std::array<char32_t, 126 * 191> m_twoByte{};
    std::vector<std::pair<char32_t, uint32_t>> m_supplementary;
};

const Tables& GbTables() {
    static const Tables tables;
    return tables;
}

size_t GbLengthOf(char32_t cp) {
    if (cp < 0x80)
        return 1;
    if (cp >= 0x10000)
        return GbTables().SupplementaryTwoByte(cp) ? 2 : 4;
    return GbTables().Length(cp);
}

// Characters beyond the basic plane are four-byte codes counted from 0x90 0x30 0x81 0x30.
char* PutSupplementary(char* p, char32_t cp) {
    uint32_t linear = cp - 0x10000;
    p[3] = static_cast<char>(0x30 + linear % 10);
    linear /= 10;
    p[2] = static_cast<char>(0x81 + linear % 126);
    linear /= 126;
    p[1] = static_cast<char>(0x30 + linear % 10);
    p[0] = static_cast<char>(0x90 + linear / 10);
    return p + 4;
}

bool IsFourByte(std::string_view bytes, size_t pos) {
    if (pos + 4 > bytes.size())
        return false;
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
    return b(0) >= 0x81 && b(0) <= 0xFE && b(1) >= 0x30 && b(1) <= 0x39 && b(2) >= 0x81 &&
           b(2) <= 0xFE && b(3) >= 0x30 && b(3) <= 0x39;
}

// Decodes the four-byte code at pos; 0 when it names no character.
char32_t DecodeFourByte(std::string_view bytes, size_t pos) {
    auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[pos + i])); };
    if (b(0) >= 0x90) {
        uint32_t linear =
            (((b(0) - 0x90) * 10 + (b(1) - 0x30)) * 126 + (b(2) - 0x81)) * 10 + (b(3) - 0x30);
        char32_t cp = 0x10000 + linear;
        return cp <= 0x10FFFF ? cp : 0;
    }
    std::string code(bytes.substr(pos, 4));
    std::string utf8;
    char* in = code.data();
    size_t inLeft = code.size();
    if (!ToUtf8Converter().Convert(&in, &inLeft, utf8))
        return 0;
    char32_t cp = 0;
    return DecodeUtf8(utf8, 0, &cp) == utf8.size() ? cp : 0;
}

} // namespace

void FromUtf8(std::string_view utf8, std::string& out) {
    const size_t ascii = AsciiPrefix(utf8);
    if (ascii == utf8.size()) {
        out.assign(utf8);
        return;
    }
    // The conversion writes straight into `out`, so that a caller converting text after text
    // reuses its storage; text that lies in `out` itself is converted from a copy.
    const auto first = reinterpret_cast<uintptr_t>(utf8.data());
    const auto storage = reinterpret_cast<uintptr_t>(out.data());
    if (first >= storage && first <= storage + out.capacity()) {
        FromUtf8(std::string(utf8), out);
        return;
    }
    const Tables& tables = GbTables();
    // A character takes at most twice its UTF-8 length in GB18030 (two bytes may become four);
    // four more bytes of room for the table's whole-word writes.
    out.resize(ascii + 2 * (utf8.size() - ascii) + 4);
    char* const start = out.data();
    std::memcpy(start, utf8.data(), ascii);
    char* p = start + ascii;
    size_t pos = ascii;
    while (pos < utf8.size()) {
        char32_t cp;
        size_t length = DecodeUtf8(utf8, pos, &cp);
        if (length == 0) {
            *p++ = '?';
            ++pos;
            continue;
        }
        pos += length;
        if (cp < 0x80)
            *p++ = static_cast<char>(cp);
        else if (cp < 0x10000)
            p = tables.Put(p, cp);
        else if (const uint32_t packed = tables.SupplementaryTwoByte(cp)) {
            *p++ = static_cast<char>(packed & 0xFF);
            *p++ = static_cast<char>(packed >> 8);
        } else
            p = PutSupplementary(p, cp);
    }
    out.resize(static_cast<size_t>(p - start));
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    FromUtf8(utf8, out);
    return out;
}

void ToUtf8(std::string_view gbBytes, std::string& out) {
    const size_t ascii = AsciiPrefix(gbBytes);
    if (ascii == gbBytes.size()) {
        out.assign(gbBytes);
        return;
    }
    const Tables& tables = GbTables();
    // No byte gives more than three bytes of UTF-8: a two-byte code at most three, a four-byte
    // code at most four, a byte that starts no character the three of U+FFFD.
    Output buffer(ascii + 3 * (gbBytes.size() - ascii));
    char* p = buffer.begin();
    std::memcpy(p, gbBytes.data(), ascii);
    p += ascii;
    size_t pos = ascii;
    while (pos < gbBytes.size()) {
        auto lead = static_cast<unsigned char>(gbBytes[pos]);
        if (lead < 0x80) {
            *p++ = static_cast<char>(lead);
            ++pos;
            continue;
        }
        if (pos + 1 < gbBytes.size()) {
            if (char32_t cp = tables.TwoByte(gbBytes[pos], gbBytes[pos + 1])) {
                p = PutUtf8(p, cp);
                pos += 2;
                continue;
            }
        }
        if (IsFourByte(gbBytes, pos)) {
            if (char32_t cp = DecodeFourByte(gbBytes, pos)) {
                p = PutUtf8(p, cp);
                pos += 4;
                continue;
            }
        }
        // A byte that starts no character.
        p = PutUtf8(p, kReplacement);
        ++pos;
    }
    buffer.MoveTo(out, p);
}

std::string ToUtf8(std::string_view gbBytes) {
    std::string out;
    ToUtf8(gbBytes, out);
    return out;
}

size_t CharByteLength(std::string_view utf8, size_t pos, size_t* utf8Length) {
    char32_t cp;
    size_t length = DecodeUtf8(utf8, pos, &cp);
    if (length == 0) {
        // An invalid byte is written as '?'.
        *utf8Length = 1;
        return 1;
    }
    *utf8Length = length;
    return GbLengthOf(cp);
}

size_t ByteLength(std::string_view utf8) {
    size_t total = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++total;
            ++pos;
            continue;
        }
        size_t length;
        total += CharByteLength(utf8, pos, &length);
        pos += length;
    }
    return total;
}

std::string_view CutToBytes(std::string_view utf8, size_t maxBytes) {
    size_t total = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t length;
        size_t bytes = CharByteLength(utf8, pos, &length);
        if (total + bytes > maxBytes)
            break;
        total += bytes;
        pos += length;
    }
    return utf8.substr(0, pos);
}

} // namespace gb
