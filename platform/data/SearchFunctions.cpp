#include "platform/data/SearchFunctions.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace data {

namespace {

struct ValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueFree>;

// A value's text (UTF-8) or bytes; the pointer is null when the value has none or memory ran out.
struct Bytes {
    const char* data = nullptr;
    size_t size = 0;
    std::string_view View() const {
        return data ? std::string_view(data, size) : std::string_view();
    }
};

Bytes TextOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text, static_cast<size_t>(sqlite3_value_bytes(value))};
}

Bytes BlobOf(sqlite3_value* value) {
    const auto* blob = static_cast<const char*>(sqlite3_value_blob(value));
    return {blob, static_cast<size_t>(sqlite3_value_bytes(value))};
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first place of needle in haystack at or after from, or npos.
size_t Find(std::string_view haystack, std::string_view needle, size_t from) {
    if (from > haystack.size() || needle.size() > haystack.size() - from)
        return std::string_view::npos;
    const void* found =
        memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return found ? static_cast<size_t>(static_cast<const char*>(found) - haystack.data())
                 : std::string_view::npos;
}

sqlite3_int64 LengthLimit(sqlite3_context* context) {
    return sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
}

// instr(X, Y): the 1-based place of the first Y in X, counted in bytes when both are blobs and
// in characters otherwise; 0 when there is none, 1 for an empty Y, null when either is null.
void Instr(sqlite3_context* context, int, sqlite3_value** argv) {
    const int haystackType = sqlite3_value_type(argv[0]);
    const int needleType = sqlite3_value_type(argv[1]);
    if (haystackType == SQLITE_NULL || needleType == SQLITE_NULL)
        return;
    if (sqlite3_value_bytes(argv[1]) == 0) {
        sqlite3_result_int(context, 1);
        return;
    }
    const bool inBytes = haystackType == SQLITE_BLOB && needleType == SQLITE_BLOB;
    // Text searched for a blob or in one: both are read as text, from copies, so that the
    // arguments keep their kind.
    const bool mixed = !inBytes && (haystackType == SQLITE_BLOB || needleType == SQLITE_BLOB);
    OwnedValue haystackCopy(mixed ? sqlite3_value_dup(argv[0]) : nullptr);
    OwnedValue needleCopy(mixed ? sqlite3_value_dup(argv[1]) : nullptr);
    if (mixed && (!haystackCopy || !needleCopy)) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_value* const haystackValue = mixed ? haystackCopy.get() : argv[0];
    sqlite3_value* const needleValue = mixed ? needleCopy.get() : argv[1];
    const Bytes haystackBytes = inBytes ? BlobOf(haystackValue) : TextOf(haystackValue);
    const Bytes needleBytes = inBytes ? BlobOf(needleValue) : TextOf(needleValue);
    if (!needleBytes.data || (haystackBytes.size > 0 && !haystackBytes.data)) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const std::string_view haystack = haystackBytes.View();
    const std::string_view needle = needleBytes.View();
    if (needle.empty()) {
        sqlite3_result_int(context, 1);
        return;
    }
    // Text is compared at the start and at the first byte of every character: a needle that
    // begins inside a character can only be found at the start.
    size_t at = std::string_view::npos;
    if (inBytes || !IsContinuationByte(needle[0]))
        at = Find(haystack, needle, 0);
    else if (haystack.substr(0, needle.size()) == needle)
        at = 0;
    if (at == std::string_view::npos) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_int64 place = 1;
    if (inBytes) {
        place += static_cast<sqlite3_int64>(at);
    } else {
        for (size_t i = 1; i <= at; ++i)
            place += IsContinuationByte(haystack[i]) ? 0 : 1;
    }
    sqlite3_result_int64(context, place);
}

// replace(X, Y, Z): X as text with every Y, from the left and not overlapping, replaced by Z;
// X unchanged when Y is empty (or begins with a zero byte); null when any is null.
void Replace(sqlite3_context* context, int, sqlite3_value** argv) {
    const Bytes textBytes = TextOf(argv[0]);
    if (!textBytes.data)
        return;
    const Bytes patternBytes = TextOf(argv[1]);
    if (!patternBytes.data)
        return;
    if (patternBytes.size == 0 || patternBytes.data[0] == '\0') {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const Bytes replacementBytes = TextOf(argv[2]);
    if (!replacementBytes.data)
        return;
    const std::string_view text = textBytes.View();
    const std::string_view pattern = patternBytes.View();
    const std::string_view replacement = replacementBytes.View();

    // Counted first, so that a result past the length limit is refused before it is built.
    sqlite3_int64 length = static_cast<sqlite3_int64>(text.size());
    const sqlite3_int64 change =
        static_cast<sqlite3_int64>(replacement.size()) - static_cast<sqlite3_int64>(pattern.size());
    const sqlite3_int64 limit = LengthLimit(context);
    for (size_t at = Find(text, pattern, 0); at != std::string_view::npos;
         at = Find(text, pattern, at + pattern.size())) {
        length += change;
        if (length > limit) {
            sqlite3_result_error_toobig(context);
            return;
        }
    }
    auto* out = static_cast<char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(length) + 1));
    if (!out) {
        sqlite3_result_error_nomem(context);
        return;
    }
    size_t written = 0;
    size_t from = 0;
    for (size_t at = Find(text, pattern, 0); at != std::string_view::npos;
         at = Find(text, pattern, from)) {
        std::memcpy(out + written, text.data() + from, at - from);
        written += at - from;
        std::memcpy(out + written, replacement.data(), replacement.size());
        written += replacement.size();
        from = at + pattern.size();
    }
    std::memcpy(out + written, text.data() + from, text.size() - from);
    written += text.size() - from;
    out[written] = '\0';
    sqlite3_result_text64(context, out, written, sqlite3_free, SQLITE_UTF8);
}

enum TrimSides { kTrimLeft = 1, kTrimRight = 2, kTrimBoth = 3 };

// trim(X [, Y]), ltrim and rtrim: X as text without the characters of Y (a blank when Y is not
// given) at its start, its end or both. Y's characters are taken up to a zero byte, a lead byte
// with the continuation bytes after it; the first of them that matches is removed each time.
// A Y longer than a LIKE pattern may be is refused: every removal tries each of its characters.
void Trim(sqlite3_context* context, int count, sqlite3_value** argv) {
    const auto sides = static_cast<int>(reinterpret_cast<intptr_t>(sqlite3_user_data(context)));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const Bytes textBytes = TextOf(argv[0]);
    if (!textBytes.data)
        return;
    std::string_view text = textBytes.View();
    std::vector<std::string_view> characters;
    if (count == 1) {
        characters.emplace_back(" ");
    } else {
        const Bytes setBytes = TextOf(argv[1]);
        if (!setBytes.data)
            return;
        const std::string_view set(setBytes.data, std::strlen(setBytes.data));
        const sqlite3_int64 longest =
            sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
        if (static_cast<sqlite3_int64>(set.size()) > longest) {
            sqlite3_result_error(context, "trim character set too complex", -1);
            return;
        }
        for (size_t at = 0; at < set.size();) {
            size_t end = at + 1;
            if (static_cast<unsigned char>(set[at]) >= 0xC0) {
                while (end < set.size() && IsContinuationByte(set[end]))
                    ++end;
            }
            characters.push_back(set.substr(at, end - at));
            at = end;
        }
    }
    const auto matchAtStart = [&](std::string_view rest) -> size_t {
        for (std::string_view c : characters) {
            if (rest.starts_with(c))
                return c.size();
        }
        return 0;
    };
    const auto matchAtEnd = [&](std::string_view rest) -> size_t {
        for (std::string_view c : characters) {
            if (rest.ends_with(c))
                return c.size();
        }
        return 0;
    };
    if (sides & kTrimLeft) {
        while (!text.empty()) {
            const size_t matched = matchAtStart(text);
            if (matched == 0)
                break;
            text.remove_prefix(matched);
        }
    }
    if (sides & kTrimRight) {
        while (!text.empty()) {
            const size_t matched = matchAtEnd(text);
            if (matched == 0)
                break;
            text.remove_suffix(matched);
        }
    }
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

bool RegisterSearchFunctions(sqlite3* db) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const auto add = [db](const char* name, int arguments, void* data,
                          void (*function)(sqlite3_context*, int, sqlite3_value**)) {
        return sqlite3_create_function_v2(db, name, arguments, kFlags, data, function, nullptr,
                                          nullptr, nullptr) == SQLITE_OK;
    };
    bool added = add("instr", 2, nullptr, Instr) && add("replace", 3, nullptr, Replace);
    for (auto [name, sides] : {std::pair{"trim", kTrimBoth}, std::pair{"ltrim", kTrimLeft},
                               std::pair{"rtrim", kTrimRight}}) {
        void* const data = reinterpret_cast<void*>(static_cast<intptr_t>(sides));
        added = added && add(name, 1, data, Trim) && add(name, 2, data, Trim);
    }
    return added;
}

} // namespace data
