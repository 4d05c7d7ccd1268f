// What the tests and fuzz targets of file readers ask of a refusal's message: the user reads it
// in Chinese. Class names the message quotes (in “ ”) are the file's own and may be Latin.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

namespace chinese_message {

inline bool ReadsInChinese(std::string_view message) {
    constexpr std::string_view open = "“";
    constexpr std::string_view close = "”";
    bool quoted = false;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message.substr(i, open.size()) == open || message.substr(i, close.size()) == close) {
            quoted = message.substr(i, open.size()) == open;
            i += open.size() - 1;
        } else if (!quoted && std::isalpha(static_cast<unsigned char>(message[i]))) {
            return false;
        }
    }
    return !message.empty();
}

} // namespace chinese_message
