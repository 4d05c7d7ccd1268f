// Connection strings of the database provider: "Provider=SQLite;Data Source=<file>".
//
// The text is a list of key=value pairs separated by ';', written as data-link strings are: blanks
// around keys and values are dropped, keys compare ignoring ASCII case, and a value in double or
// single quotes (the quote doubled inside) may hold ';' and blanks. Connection strings come from
// report templates, so they are read as outside text: anything that does not read is refused, and
// what is shown to the user never carries a secret.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

struct ConnectionProperty {
    std::string key;
    std::string value;
};

// The pairs in order; nothing when the text does not read (a pair without '=', an empty key, an
// unterminated quote, text after a closing quote). Blank items (";;", a trailing ';') are skipped.
std::optional<std::vector<ConnectionProperty>> ParseConnectionProperties(std::string_view text);

// The database file a SQLite connection string names, as written. Nothing when the text does not
// read, names another provider or no file, gives a key twice, or has a key this provider does not
// know ("User ID", "Password" and "Persist Security Info" are accepted and have no effect).
std::optional<std::string> SqliteDatabaseFile(std::string_view connectionString);

// The text as messages may show it: the value of every key that names a secret (a password, a
// key, a token) is replaced by "***", and so is a broken item that mentions one, also where the
// text as a whole does not read.
std::string MaskConnectionSecrets(std::string_view connectionString);

// The text as it may be stored: without the items that name a secret or the user (a password, a
// key, a token, "User ID"), the others as written. A text that does not read comes back masked.
std::string RemoveConnectionSecrets(std::string_view connectionString);

} // namespace data
