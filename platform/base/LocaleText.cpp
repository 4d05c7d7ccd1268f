#include "platform/base/LocaleText.h"

#include "platform/base/Utf8.h"

#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>

namespace {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The name without case, "-" and "_", so that "utf8", "UTF-8" and "Utf_8" compare equal.
std::string Folded(std::string_view name) {
    std::string folded;
    for (char c : name) {
        if (c == '-' || c == '_')
            continue;
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The variables setlocale(LC_CTYPE, "") reads, in the order it reads them.
std::string LocaleVariables() {
    std::string key;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = Variable(name);
        key += value ? value : "";
        key += '\n';
    }
    return key;
}

// "zh_CN.GB18030@stroke" names GB18030; a name without a character set names none.
std::string CharsetOfLocaleName(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return {};
    std::string_view charset = name.substr(dot + 1);
    return std::string(charset.substr(0, charset.find('@')));
}

std::string FindCharset() {
    std::string charset;
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        charset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
    } else {
        const char* name = Variable("LC_ALL");
        if (!name)
            name = Variable("LC_CTYPE");
        if (!name)
            name = Variable("LANG");
        charset = CharsetOfLocaleName(name ? name : "");
    }
    const std::string folded = Folded(charset);
    if (folded.empty() || folded == "utf8" || folded == "ansix3.41968" || folded == "ascii" ||
        folded == "usascii" || folded == "646")
        return "UTF-8";
    return charset;
}

// The text converted whole between two character sets; nothing when a byte of it is not valid
// in `from` or a character has no place in `to`.
std::optional<std::string> ConvertWhole(std::string_view text, const char* to, const char* from) {
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Four bytes out for each byte in is room enough between UTF-8 and a locale's character set,
    // either way.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* written = out.data();
    size_t writtenLeft = out.size();
    const bool whole =
        iconv(converter, &in, &inLeft, &written, &writtenLeft) != static_cast<size_t>(-1) &&
        inLeft == 0 &&
        iconv(converter, nullptr, nullptr, &written, &writtenLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!whole)
        return std::nullopt;
    out.resize(static_cast<size_t>(written - out.data()));
    return out;
}

std::string WithReplacements(std::string_view bytes) {
    std::string text;
    for (size_t pos = 0; pos < bytes.size();) {
        const Utf8Char c = DecodeUtf8Char(bytes, pos);
        AppendUtf8(text, c.code);
        pos += c.length;
    }
    return text;
}

} // namespace

std::string LocaleCharset() {
    // Read again only when the variables change (tests change them; a program does not).
    static std::string variables;
    static std::string charset;
    const std::string now = LocaleVariables();
    if (charset.empty() || now != variables) {
        variables = now;
        charset = FindCharset();
    }
    return charset;
}

namespace {

// One part of a path, decoded by the first character set in which it is valid.
std::string PartForDisplay(std::string_view part, const std::string& charset) {
    if (IsAscii(part))
        return std::string(part);
    if (charset == "UTF-8") {
        if (IsValidUtf8(part))
            return std::string(part);
    } else if (std::optional<std::string> text = ConvertWhole(part, "UTF-8", charset.c_str())) {
        return std::move(*text);
    }
    if (std::optional<std::string> text = ConvertWhole(part, "UTF-8", "GB18030"))
        return std::move(*text);
    return WithReplacements(part);
}

} // namespace

CString FileNameForDisplay(const CString& bytes) {
    const std::string_view path = bytes.view();
    if (IsAscii(path))
        return bytes;
    // Each part on its own: a file copied into a folder named in another character set keeps
    // both names readable.
    const std::string charset = LocaleCharset();
    std::string shown;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        shown += PartForDisplay(path.substr(start, slash - start), charset);
        if (slash == std::string_view::npos)
            break;
        shown += '/';
        start = slash + 1;
    }
    return CString(std::move(shown));
}

std::string FileNameForTyped(std::string_view typed) {
    const std::string charset = LocaleCharset();
    if (charset == "UTF-8" || IsAscii(typed) || !IsValidUtf8(typed))
        return std::string(typed);
    std::optional<std::string> written = ConvertWhole(typed, charset.c_str(), "UTF-8");
    return written ? std::move(*written) : std::string(typed);
}

std::string ToLocaleCharset(std::string_view utf8) {
    const std::string charset = LocaleCharset();
    if (charset == "UTF-8" || IsAscii(utf8))
        return std::string(utf8);
    const iconv_t converter = iconv_open(charset.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string out;
    char buffer[256];
    for (size_t pos = 0; pos < utf8.size();) {
        // One character at a time, so that one the character set cannot hold is one "?".
        const Utf8Char c = DecodeUtf8Char(utf8, pos);
        char* in = const_cast<char*>(utf8.data() + pos);
        size_t inLeft = c.length;
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        if (c.code == 0xFFFD && c.length == 1)
            out += '?';
        else if (iconv(converter, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1) ||
                 inLeft != 0)
            out += '?';
        else
            out.append(buffer, static_cast<size_t>(to - buffer));
        pos += c.length;
    }
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    if (iconv(converter, nullptr, nullptr, &to, &toLeft) != static_cast<size_t>(-1))
        out.append(buffer, static_cast<size_t>(to - buffer));
    iconv_close(converter);
    return out;
}
