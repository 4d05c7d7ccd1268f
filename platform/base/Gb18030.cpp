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

Converter& FromUtf8Converter() {
    thread_local Converter converter("GB18030", "UTF-8");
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

// The GB18030 length of every character of the basic plane: 2 or 4 bytes, or 1 for the few that
// the converter refuses (they are written as '?'). Computed once, character by character.
class PlaneLengths {
public:
    PlaneLengths() {
        Converter converter("GB18030", "UTF-8");
        for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            std::string utf8;
            AppendUtf8(utf8, cp);
            std::string out;
            char* in = utf8.data();
            size_t inLeft = utf8.size();
            bool ok = converter.Convert(&in, &inLeft, out);
            m_lengths[cp] = static_cast<uint8_t>(ok ? out.size() : 1);
        }
    }

    size_t Length(char32_t cp) const { return m_lengths[cp]; }

private:
    std::array<uint8_t, 0x10000> m_lengths{};
};

const PlaneLengths& Plane() {
    static const PlaneLengths table;
    return table;
}

size_t GbLengthOf(char32_t cp) {
    if (cp < 0x80)
        return 1;
    if (cp >= 0x10000)
        return 4;
    return Plane().Length(cp);
}

} // namespace

std::string FromUtf8(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    Converter& converter = FromUtf8Converter();
    std::string run;
    size_t pos = 0;
    while (pos < utf8.size()) {
        // Convert the longest run of valid UTF-8; an invalid byte, or a character the converter
        // refuses, is written as '?'.
        size_t end = pos;
        char32_t cp;
        while (end < utf8.size()) {
            size_t length = DecodeUtf8(utf8, end, &cp);
            if (length == 0)
                break;
            end += length;
        }
        run.assign(utf8.substr(pos, end - pos));
        char* in = run.data();
        size_t inLeft = run.size();
        while (!converter.Convert(&in, &inLeft, out)) {
            out += '?';
            size_t length = DecodeUtf8(std::string_view(in, inLeft), 0, &cp);
            length = length == 0 ? 1 : length;
            in += length;
            inLeft -= length;
        }
        pos = end;
        if (pos < utf8.size() && DecodeUtf8(utf8, pos, &cp) == 0) {
            out += '?';
            ++pos;
        }
    }
    return out;
}

std::string ToUtf8(std::string_view gbBytes) {
    if (IsAscii(gbBytes))
        return std::string(gbBytes);
    std::string input(gbBytes);
    std::string out;
    out.reserve(input.size() * 3 / 2);
    Converter& converter = ToUtf8Converter();
    char* in = input.data();
    size_t inLeft = input.size();
    while (inLeft > 0) {
        if (converter.Convert(&in, &inLeft, out))
            break;
        AppendUtf8(out, kReplacement);
        ++in;
        --inLeft;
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
