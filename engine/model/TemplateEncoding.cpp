#include "engine/model/TemplateEncoding.h"

#include "platform/base/Gb18030.h"

namespace fvegn {

std::string TemplateTextFromBytes(std::string_view bytes) {
    return gb::ToUtf8(bytes);
}

std::string TemplateBytesFromText(std::string_view text) {
    return gb::FromUtf8(text);
}

std::string TemplateTextFromFileBytes(std::string_view bytes) {
    // GB18030 never uses CR or LF inside a character, so line ends are found in the bytes.
    std::string lines;
    lines.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        lines += bytes[i];
    }
    return gb::ToUtf8(lines);
}

std::string TemplateFileBytesFromText(std::string_view text) {
    const std::string bytes = gb::FromUtf8(text);
    std::string file;
    file.reserve(bytes.size() + bytes.size() / 16);
    for (const char c : bytes) {
        if (c == '\n')
            file += '\r';
        file += c;
    }
    return file;
}

} // namespace fvegn
