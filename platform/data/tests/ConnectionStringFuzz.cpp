// Reads arbitrary text as a connection string. Whatever reads must come back from its masked form
// with every secret replaced, and the masking must never show a secret's value.
#include "platform/data/ColumnTypes.h"
#include "platform/data/ConnectionString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool IsSecretKey(const std::string& key) {
    std::string lower;
    for (char c : key)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const char* word : {"password", "pwd", "secret", "token", "key", "credential"}) {
        if (lower.find(word) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    data::SqliteDatabaseFile(text);
    const std::string masked = data::MaskConnectionSecrets(text);
    // What is stored keeps no secret value, whether the text reads or not.
    const std::string stored = data::RemoveConnectionSecrets(text);
    if (const auto kept = data::ParseConnectionProperties(stored)) {
        for (const data::ConnectionProperty& property : *kept) {
            if (IsSecretKey(property.key) && property.value != "***")
                std::abort();
        }
    }

    // Stored dates arrive as text too.
    SYSTEMTIME time;
    if (data::ParseDateTimeText(text, time)) {
        DATE date = 0;
        if (!data::OleDateOfKind(time, data::ColumnType::DateTime, date))
            std::abort();
    }

    const auto properties = data::ParseConnectionProperties(text);
    if (!properties)
        return 0;
    const auto again = data::ParseConnectionProperties(masked);
    if (!again || again->size() != properties->size())
        std::abort();
    for (size_t i = 0; i < properties->size(); ++i) {
        const bool secret = IsSecretKey((*properties)[i].key);
        if ((*again)[i].value != (secret ? "***" : (*properties)[i].value))
            std::abort();
    }
    return 0;
}
