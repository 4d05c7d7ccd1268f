/*
 * Splits connection strings into items, finds the SQLite file they name, and masks or drops their
 * secrets. A single item reader serves all of this: strict callers refuse a text with a broken
 * item, while masking carries on and hides what looks suspect. Each item also keeps its untouched
 * source text, so that harmless items are written back exactly as they came. These raw parts are
 * views and hold only as long as the caller's text does.
 */
#include "platform/data/ConnectionString.h"

#include "platform/base/CString.h"

#include <algorithm>
#include <array>

namespace data {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kMask = "***";

std::string Trimmed(std::string_view text) {
    CString trimmed(text);
    trimmed.Trim();
    return std::move(trimmed.str());
}

std::string Lowered(std::string_view text) {
    CString lower(text);
    lower.MakeLower();
    return std::move(lower.str());
}

// Words that make a key's value a secret, or a broken item suspect.
bool MentionsSecret(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kWords = {"password", "pwd", "secret",
                                                               "token",    "key", "credential"};
    // Matches anywhere and ignores case, so "ApiKey" and "db_password" count as well.
    const std::string lower = Lowered(text);
    return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

// One ';'-separated item.
struct Item {
    std::string_view raw; // the item's text without its ';'
    std::string key;
    std::string value;
    bool hasEquals = false;
    bool wellFormed = false;
};

// A failed search returns npos, the largest size_t, so the minimum turns "not found" into the end
// of the text.
size_t EndOrNext(std::string_view text, size_t found) {
    return std::min(found, text.size());
}

// Reads the item that starts at pos; returns the position of the ';' after it, or the end. A
// broken value runs to the next ';' (an unterminated quote to the end of the text).
size_t ReadItem(std::string_view text, size_t pos, Item& item) {
    item = Item{};
    const size_t start = pos;
    const size_t keyEnd = EndOrNext(text, text.find_first_of("=;", pos));
    item.key = Trimmed(text.substr(start, keyEnd - start));
    // No '=' before the ';': a bare word or a blank. It leaves with hasEquals and wellFormed both
    // false.
    if (keyEnd == text.size() || text[keyEnd] == ';') {
        item.raw = text.substr(start, keyEnd - start);
        return keyEnd;
    }
    item.hasEquals = true;
    // Blanks before the value are skipped here so that a quote after them is still seen as the
    // opening one.
    pos = EndOrNext(text, text.find_first_not_of(kBlanks, keyEnd + 1));
    bool valueRead = true;
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos++];
        bool closed = false;
        while (pos < text.size()) {
            if (text[pos] != quote) {
                item.value += text[pos++];
                continue;
            }
            // A doubled quote stands for one quote inside the value: "a""b" reads as a"b. This has
            // to be tested before a lone quote is taken as the closing one.
            if (pos + 1 < text.size() && text[pos + 1] == quote) {
                item.value += quote;
                pos += 2;
                continue;
            }
            ++pos;
            closed = true;
            break;
        }
        pos = EndOrNext(text, text.find_first_not_of(kBlanks, pos));
        // After the closing quote just blanks may come before the ';'. With "a"b;c=1 the value is
        // broken, but reading resumes at c=1.
        valueRead = closed && (pos == text.size() || text[pos] == ';');
        pos = EndOrNext(text, text.find(';', pos));
    } else {
        const size_t end = EndOrNext(text, text.find(';', pos));
        item.value = Trimmed(text.substr(pos, end - pos));
        pos = end;
    }
    item.raw = text.substr(start, pos - start);
    item.wellFormed = valueRead && !item.key.empty();
    return pos;
}

// Visits at least one item, even for an empty text, and a trailing ';' gives a last blank one:
// "a=1;" visits "a=1" and then "". Joining the raw parts with ';' therefore restores the text.
template <class Visit> void ForEachItem(std::string_view text, Visit&& visit) {
    size_t pos = 0;
    while (true) {
        Item item;
        pos = ReadItem(text, pos, item);
        visit(item);
        if (pos >= text.size())
            return;
        ++pos; // the ';'
    }
}

// "=x" is not blank: it has an equals sign but no key, and parsing refuses it.
bool IsBlank(const Item& item) {
    return !item.hasEquals && item.key.empty();
}

// Keys that name who logs in: kept out of stored texts with the secrets.
bool NamesUser(std::string_view key) {
    const std::string lower = Lowered(key);
    return lower == "user id" || lower == "uid" || lower == "user" || lower == "user name" ||
           lower == "username";
}

} // namespace

std::optional<std::vector<ConnectionProperty>> ParseConnectionProperties(std::string_view text) {
    std::vector<ConnectionProperty> properties;
    bool readable = true;
    ForEachItem(text, [&](Item& item) {
        if (IsBlank(item))
            return;
        if (!item.hasEquals || !item.wellFormed) {
            readable = false;
            return;
        }
        // The strings can be moved out because the item is made afresh for every visit.
        properties.push_back({std::move(item.key), std::move(item.value)});
    });
    if (!readable)
        return std::nullopt;
    return properties;
}

std::optional<std::string> SqliteDatabaseFile(std::string_view connectionString) {
    const auto properties = ParseConnectionProperties(connectionString);
    if (!properties)
        return std::nullopt;
    std::optional<std::string> provider;
    std::optional<std::string> file;
    for (const ConnectionProperty& property : *properties) {
        const std::string key = Lowered(property.key);
        if (key == "provider" || key == "data source") {
            // Presence is tested rather than content, so a repeated key is refused even when the
            // first value was empty or both are the same.
            std::optional<std::string>& slot = key == "provider" ? provider : file;
            // A key given twice is ambiguous: which one the user meant is not known.
            if (slot)
                return std::nullopt;
            slot = property.value;
            continue;
        }
        // An unknown key refuses the whole string instead of being skipped, so a new key has to be
        // added here before it can be used.
        if (key != "user id" && key != "password" && key != "persist security info")
            return std::nullopt;
    }
    if (!provider || Lowered(*provider) != "sqlite" || !file || file->empty())
        return std::nullopt;
    return file;
}

std::string MaskConnectionSecrets(std::string_view connectionString) {
    std::string masked;
    bool first = true;
    // Bare words after a secret are likely the rest of its value, cut at an unquoted ';'.
    bool afterSecret = false;
    // For example, "Password=ab;cd;Data Source=x" becomes "Password=***;***;Data Source=x": the
    // bare "cd" is hidden because it follows a secret.
    ForEachItem(connectionString, [&](const Item& item) {
        if (!first)
            masked += ';';
        first = false;
        // A broken value may have swallowed the items after it (an unterminated quote).
        const bool secretValue =
            MentionsSecret(item.key) || (!item.wellFormed && MentionsSecret(item.raw));
        // An item such as A="x;Password=p has a harmless key, but its open quote runs over the
        // password; the search through the raw text catches it and leaves A=***.
        if (item.hasEquals && secretValue) {
            masked += item.key;
            masked += '=';
            masked += kMask;
            afterSecret = true;
            return;
        }
        if (!item.hasEquals && !IsBlank(item) && (afterSecret || MentionsSecret(item.raw))) {
            masked += kMask;
            return;
        }
        // Just a harmless pair ends the run after a secret. Blank items do not, so in "pwd=a;;b"
        // the "b" is masked too.
        if (item.hasEquals)
            afterSecret = false;
        masked += item.raw;
    });
    return masked;
}

std::string RemoveConnectionSecrets(std::string_view connectionString) {
    // Items can be dropped reliably only when their borders are certain, so a text that does not
    // parse is masked instead and keeps its user name items.
    if (!ParseConnectionProperties(connectionString))
        return MaskConnectionSecrets(connectionString);
    std::string kept;
    bool removed = false;
    bool first = true;
    ForEachItem(connectionString, [&](const Item& item) {
        // "User ID=me;Data Source=a.db;Password=x" leaves "Data Source=a.db". The separator is
        // written before each kept item except the first, so dropped items leave no stray ';'.
        if (item.hasEquals && (MentionsSecret(item.key) || NamesUser(item.key))) {
            removed = true;
            return;
        }
        if (!first)
            kept += ';';
        first = false;
        kept += item.raw;
    });
    return removed ? kept : std::string(connectionString);
}

} // namespace data
