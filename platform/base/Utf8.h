// Reading and writing one character as UTF-8, for the places that build text from code points
// (wide and UTF-16 input, Latin-1 key events, escapes in rich text) or take it apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 form of cp (below U+110000) to out.
inline void AppendUtf8(std::string& out, char32_t cp) {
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

// One character read from UTF-8: its code point and its length in bytes.
struct Utf8Char {
    char32_t code;
    size_t length;
};

// Reads the character at text[pos] (pos < text.size()). A byte that starts no valid character
// (overlong forms, surrogates, truncated sequences) is one character of its own, U+FFFD.
inline Utf8Char DecodeUtf8Char(std::string_view text, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (pos + length > text.size())
        return {0xFFFD, 1};
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return {0xFFFD, 1};
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0xFFFD, 1};
    return {code, length};
}

// Decodes one UTF-8 character at text[pos]; returns its length (0 when invalid).
inline size_t DecodeUtf8(std::string_view text, size_t pos, char32_t* cp) {
    const Utf8Char c = DecodeUtf8Char(text, pos);
    if (c.code == 0xFFFD && c.length == 1)
        return 0;
    *cp = c.code;
    return c.length;
}

// Whether the bytes are UTF-8 text throughout: no byte starts an invalid or truncated sequence.
inline bool IsValidUtf8(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Utf8Char c = DecodeUtf8Char(bytes, pos);
        if (c.length == 1)
            return false;
        pos += c.length;
    }
    return true;
}

// The text as a message quotes it: its first `characters` characters and "…" when it has more,
// so that no message grows with what it quotes.
inline std::string AbridgedUtf8(std::string_view text, size_t characters) {
    size_t pos = 0;
    for (size_t taken = 0; pos < text.size(); ++taken) {
        if (taken == characters)
            return std::string(text.substr(0, pos)) + "…";
        pos += DecodeUtf8Char(text, pos).length;
    }
    return std::string(text);
}
