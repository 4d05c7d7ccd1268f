/*
 * Checks four functions that work on connection string text: splitting it into pairs, finding the
 * SQLite file it names, masking secrets for messages and removing them for storage. Each test
 * walks a table of inputs and expected results under a SCOPED_TRACE, so a failure shows the text
 * that caused it. The tests share no state and create none of the files their strings name.
 */
#include "platform/data/ConnectionString.h"

#include <gtest/gtest.h>

namespace {

using data::ConnectionProperty;

// Spaces around keys and unquoted values are dropped, and a doubled quote inside a quoted value
// stands for one. The first '=' ends the key, so `Data Source=a=b.db` gives the value `a=b.db`.
// Empty segments are skipped, which lets `;;` read as no pairs, but one segment without '=' or
// without a key refuses the whole text.
TEST(ConnectionStringTest, ReadsPairsAsDataLinkStringsAreWritten) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* text;
        // False: the whole text is refused, and `pairs` is not looked at.
        bool reads;
        Pairs pairs;
    };
    const Case cases[] = {
        {"Provider=SQLite;Data Source=a.db",
         true,
         {{"Provider", "SQLite"}, {"Data Source", "a.db"}}},
        {"  Provider = SQLite ;  Data Source =  预算 数据.db  ;",
         true,
         {{"Provider", "SQLite"}, {"Data Source", "预算 数据.db"}}},
        {"Data Source=\"a;b.db\"", true, {{"Data Source", "a;b.db"}}},
        {"Data Source='it''s.db' ; X=1", true, {{"Data Source", "it's.db"}, {"X", "1"}}},
        {"Data Source=\"say \"\"hi\"\"\"", true, {{"Data Source", "say \"hi\""}}},
        {"Data Source=a=b.db", true, {{"Data Source", "a=b.db"}}},
        {"Password=", true, {{"Password", ""}}},
        {";;", true, {}},
        {"", true, {}},
        {"Provider", false, {}},
        {"=SQLite", false, {}},
        {"Data Source=\"a.db", false, {}},
        {"Data Source=\"a.db\"x", false, {}},
        {"Provider=SQLite;junk", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = data::ParseConnectionProperties(c.text);
        ASSERT_EQ(parsed.has_value(), c.reads);
        if (!parsed)
            continue;
        Pairs pairs;
        for (const ConnectionProperty& p : *parsed)
            pairs.emplace_back(p.key, p.value);
        EXPECT_EQ(pairs, c.pairs);
    }
}

// The provider must be named, in upper or lower case, and exactly one non-empty Data Source must
// follow or precede it. Login keys are accepted without affecting the file, while a key such as
// Mode refuses the string.
TEST(ConnectionStringTest, SqliteStringsNameOneFile) {
    struct Case {
        const char* text;
        const char* file; // null: refused
    };
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/data/estimate.db", "/data/estimate.db"},
        {"provider=sqlite;DATA SOURCE=rel/x.db", "rel/x.db"},
        {"Data Source=x.db;Provider=SQLite;User ID=admin;Password=p;Persist Security Info=False",
         "x.db"},
        {"Provider=SQLite", nullptr},
        {"Data Source=x.db", nullptr},
        {"Provider=SQLite;Data Source=", nullptr},
        {"Provider=SQLOLEDB;Data Source=server", nullptr},
        {"Provider=SQLite;Data Source=a.db;Data Source=b.db", nullptr},
        {"Provider=SQLite;Data Source=a.db;Mode=ReadWrite", nullptr},
        {"Provider=SQLite;Data Source=\"a.db", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = data::SqliteDatabaseFile(c.text);
        // Once this holds, a value in `file` means `c.file` is not null, so the comparison below
        // never reads a null pointer.
        ASSERT_EQ(file.has_value(), c.file != nullptr);
        if (file) {
            EXPECT_EQ(*file, c.file);
        }
    }
}

// Text outside a secret's value comes back as it was, and the quotes around a value go with it:
// `PWD='a;b'` becomes `PWD=***`. A key counts as secret when the telling word is only part of it,
// as in `Jet OLEDB:Database Password`.
TEST(ConnectionStringTest, MessagesNeverCarryASecret) {
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {"Provider=SQLite;Data Source=a.db", "Provider=SQLite;Data Source=a.db"},
        {"Provider=SQLOLEDB;User ID=sa;Password=hunter2;Initial Catalog=budget",
         "Provider=SQLOLEDB;User ID=sa;Password=***;Initial Catalog=budget"},
        {"PWD='a;b';Jet OLEDB:Database Password=x2", "PWD=***;Jet OLEDB:Database Password=***"},
        {"Encryption Key=abc;Access Token=t0k", "Encryption Key=***;Access Token=***"},
        // Broken texts: an unterminated quote runs to the end; bare words after a secret are
        // taken as the rest of it.
        {"Password=\"hunter2;Data Source=a.db", "Password=***"},
        {"Data Source='a.db;Password=hunter2", "Data Source=***"},
        {"Password=hun;ter2;Data Source=a.db", "Password=***;***;Data Source=a.db"},
        {"garbage password hunter2", "***"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(data::MaskConnectionSecrets(c.text), c.masked);
    }
}

// Unlike masking, this drops the whole property with its separator, wherever it stands, and the
// user name too. A text that does not read is masked instead, so the unterminated password keeps
// its key with `***`.
TEST(ConnectionStringTest, StoredTextsKeepNoSecretAndNoUser) {
    struct Case {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"Provider=SQLite; Data Source = a.db", "Provider=SQLite; Data Source = a.db"},
        {"Provider=SQLite;User ID=sa;Password='p;w';Data Source=a.db",
         "Provider=SQLite;Data Source=a.db"},
        {"pwd=x;Provider=SQLite;Data Source=a.db;Uid=bob", "Provider=SQLite;Data Source=a.db"},
        {"Data Source=a.db;Password=\"hunter2", "Data Source=a.db;Password=***"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(data::RemoveConnectionSecrets(c.text), c.stored);
    }
}

} // namespace
