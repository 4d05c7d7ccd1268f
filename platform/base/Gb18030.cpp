#include "platform/base/Gb18030.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace gb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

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

// Decodes one UTF-8 character at text[pos]; returns its length (0 when invalid).
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t* cp) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    size_t length;
    char32_t value;
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *cp = value;
    return length;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Conversion tables, built once with the converter and then used without it: the GB18030 bytes
// of every character of the basic plane (1, 2 or 4 bytes; a character the converter refuses is
// written as '?'), and the character of every two-byte code. Four-byte codes of the basic plane
// are rare and are decoded with the converter; those beyond it follow a formula.
class Tables {
public:
    Tables() {
        Converter encoder("GB18030", "UTF-8");
        std::string utf8;
        std::string out;
        for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            utf8.clear();
            out.clear();
            AppendUtf8(utf8, cp);
            char* in = utf8.data();
            size_t inLeft = utf8.size();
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
                m_twoByte[TwoByteIndex(out[0], out[1])] = static_cast<char16_t>(cp);
        }
    }

    size_t Length(char32_t cp) const { return m_lengths[cp]; }

    void Append(std::string& out, char32_t cp) const {
        uint32_t packed = m_bytes[cp];
        for (size_t i = 0; i < m_lengths[cp]; ++i)
            out += static_cast<char>((packed >> (8 * i)) & 0xFF);
    }

    // The character of a two-byte code, or 0 when it is not one.
    char16_t TwoByte(char lead, char trail) const {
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

    std::array<uint8_t, 0x10000> m_lengths{};
    std::array<uint32_t, 0x10000> m_bytes{};
    std::array<char16_t, 126 * 191> m_twoByte{};
};

const Tables& GbTables() {
    static const Tables tables;
    return tables;
}

size_t GbLengthOf(char32_t cp) {
    if (cp < 0x80)
        return 1;
    if (cp >= 0x10000)
        return 4;
    return GbTables().Length(cp);
}

// Characters beyond the basic plane are four-byte codes counted from 0x90 0x30 0x81 0x30.
void AppendSupplementary(std::string& out, char32_t cp) {
    uint32_t linear = cp - 0x10000;
    char b4 = static_cast<char>(0x30 + linear % 10);
    linear /= 10;
    char b3 = static_cast<char>(0x81 + linear % 126);
    linear /= 126;
    char b2 = static_cast<char>(0x30 + linear % 10);
    char b1 = static_cast<char>(0x90 + linear / 10);
    out += b1;
    out += b2;
    out += b3;
    out += b4;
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
        uint32_t linear = (((b(0) - 0x90) * 10 + (b(1) - 0x30)) * 126 + (b(2) - 0x81)) * 10 +
                          (b(3) - 0x30);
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

std::string FromUtf8(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    const Tables& tables = GbTables();
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        size_t length = DecodeUtf8(utf8, pos, &cp);
        if (length == 0) {
            out += '?';
            ++pos;
            continue;
        }
        pos += length;
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x10000)
            tables.Append(out, cp);
        else
            AppendSupplementary(out, cp);
    }
    return out;
}

std::string ToUtf8(std::string_view gbBytes) {
    if (IsAscii(gbBytes))
        return std::string(gbBytes);
    const Tables& tables = GbTables();
    std::string out;
    out.reserve(gbBytes.size() * 3 / 2);
    size_t pos = 0;
    while (pos < gbBytes.size()) {
        auto lead = static_cast<unsigned char>(gbBytes[pos]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++pos;
            continue;
        }
        if (pos + 1 < gbBytes.size()) {
            if (char16_t cp = tables.TwoByte(gbBytes[pos], gbBytes[pos + 1])) {
                AppendUtf8(out, cp);
                pos += 2;
                continue;
            }
        }
        if (IsFourByte(gbBytes, pos)) {
            if (char32_t cp = DecodeFourByte(gbBytes, pos)) {
                AppendUtf8(out, cp);
                pos += 4;
                continue;
            }
        }
        // A byte that starts no character.
        AppendUtf8(out, kReplacement);
        ++pos;
    }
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
