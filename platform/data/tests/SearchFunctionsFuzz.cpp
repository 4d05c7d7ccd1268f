// The provider's instr(), replace(), trim(), ltrim() and rtrim() against SQLite's own, on values
// made of any bytes: the first byte tells which of the three values are blobs (the others text),
// the rest splits into the values at 0xFF bytes. Both must answer alike, in kind and bytes, or
// fail alike; a trim character set longer than a LIKE pattern may be is refused by the provider
// alone.
#include "platform/data/SearchFunctions.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kPatternLengthLimit = 50;

sqlite3* OpenMemory(bool searching) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        std::abort();
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kPatternLengthLimit);
    if (searching && !data::RegisterSearchFunctions(db))
        std::abort();
    return db;
}

struct Answer {
    int rc = SQLITE_OK;
    int type = SQLITE_NULL;
    std::string bytes;
    bool operator==(const Answer&) const = default;
};

Answer Call(sqlite3* db, const char* sql, const std::vector<std::string>& values, unsigned blobs) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    for (int i = 0; i < sqlite3_bind_parameter_count(statement); ++i) {
        const std::string& value = values[static_cast<size_t>(i)];
        if (blobs & (1u << i))
            sqlite3_bind_blob(statement, i + 1, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(statement, i + 1, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
    }
    Answer answer;
    answer.rc = sqlite3_step(statement);
    if (answer.rc == SQLITE_ROW) {
        answer.type = sqlite3_column_type(statement, 0);
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
        answer.bytes.assign(bytes ? bytes : "",
                            static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sqlite3* const builtIn = OpenMemory(false);
    static sqlite3* const searching = OpenMemory(true);
    if (size == 0)
        return 0;
    const unsigned blobs = data[0];
    std::vector<std::string> values(3);
    size_t value = 0;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF && value + 1 < values.size()) {
            ++value;
            continue;
        }
        values[value] += static_cast<char>(data[i]);
    }
    // A set is read up to its first zero byte.
    const bool longSet = std::strlen(values[1].c_str()) > static_cast<size_t>(kPatternLengthLimit);
    struct Function {
        const char* sql;
        bool setArgument; // the provider refuses a long character set
    };
    static const Function functions[] = {
        {"SELECT instr(?1, ?2)", false},
        {"SELECT replace(?1, ?2, ?3)", false},
        {"SELECT trim(?1, ?2)", true},
        {"SELECT ltrim(?1, ?2)", true},
        {"SELECT rtrim(?1, ?2)", true},
        {"SELECT trim(?1)", false},
        {"SELECT ltrim(?1)", false},
        {"SELECT rtrim(?1)", false},
        {"SELECT instr(?1, CAST(?2 AS TEXT))", false},
    };
    for (const Function& function : functions) {
        const Answer expected = Call(builtIn, function.sql, values, blobs);
        const Answer answered = Call(searching, function.sql, values, blobs);
        if (function.setArgument && longSet) {
            if (answered.rc != SQLITE_ERROR)
                std::abort();
            continue;
        }
        if (!(answered == expected))
            std::abort();
    }
    return 0;
}
