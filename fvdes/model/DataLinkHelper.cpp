/*
 * Opens the database a connection string names, runs the query on it and turns the result's
 * columns into report fields. Testing and field generation share one opening step, which shows the
 * failure message itself, so their callers only learn whether it worked. The opened connection and
 * rows belong to a local object and are released when the operation ends. Choosing a database file
 * is separate: it opens no connection and only builds the string that the other operations take
 * later.
 */
#include "fvdes/model/DataLinkHelper.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"
#include "reuse/TextHelpers.h"

#include "fvegn30/FVEnums.h"

#include "platform/data/ConnectionString.h"
#include "platform/data/Database.h"
#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace fvdes::DataLinkHelper {

namespace {

using FVReuse::MB_ICONINFORMATION;

// A connection and the statement's rows, or nothing after the message that says why. Missing
// settings are refused before anything is opened.
struct FVOpenedQuery {
    // Declared before the rows on purpose: members are destroyed in reverse order, so the rows go
    // while their connection is still open.
    std::unique_ptr<data::Connection> connection;
    std::unique_ptr<data::Rowset> rows;
};

std::optional<FVOpenedQuery> OpenDesignQuery(const CString& connection, const CString& sql,
                                             const CString& baseFolder) {
    if (connection.IsEmpty() || sql.IsEmpty()) {
        FVReuse::ShowMessageById(FVReuse::IDS_FVD_NO_QUERY, MB_ICONINFORMATION);
        return std::nullopt;
    }
    FVOpenedQuery query;
    data::Error error;
    // The base folder goes along so that a relative file name in the string can be resolved.
    query.connection = data::Connection::Open(connection.view(), baseFolder.view(), &error);
    if (!query.connection) {
        // The message quotes the string as typed, with its secrets masked.
        const std::string shown = data::MaskConnectionSecrets(connection.view());
        FVReuse::ShowMessage(
            FVReuse::FormatMessageText(FVReuse::LoadModuleString(FVReuse::IDS_FV_CANNOT_CONNECT),
                                       shown.c_str()),
            MB_ICONINFORMATION);
        return std::nullopt;
    }
    query.rows = query.connection->Execute(sql.view(), data::QueryLimits{}, &error);
    if (!query.rows) {
        FVReuse::ShowMessage(
            FVReuse::FormatMessageText(FVReuse::LoadModuleString(FVReuse::IDS_FV_CANNOT_OPEN_QUERY),
                                       sql.c_str()),
            MB_ICONINFORMATION);
        return std::nullopt;
    }
    return query;
}

// Tells a usable name from the text of an expression: "total" passes, "SUM(a)" fails on its
// parentheses, and so does an empty name. Bytes from 0x80 up are accepted, which lets UTF-8 names
// in Chinese through. The cast to unsigned char matters, since a signed char would make those
// bytes negative and fail the comparison.
bool IsPlainColumnName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
               (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    });
}

} // namespace

// BigInt joins Double and Numeric as a Float field; only Integer gives an Integer field.
LONG FieldTypeOfColumn(data::ColumnType type) {
    switch (type) {
    case data::ColumnType::Boolean:
        return fvftBoolean;
    case data::ColumnType::Integer:
        return fvftInteger;
    case data::ColumnType::BigInt:
    case data::ColumnType::Double:
    case data::ColumnType::Numeric:
        return fvftFloat;
    case data::ColumnType::Currency:
        return fvftCurrency;
    case data::ColumnType::Date:
    case data::ColumnType::Time:
    case data::ColumnType::DateTime:
        return fvftDateTime;
    case data::ColumnType::Binary:
        return fvftBinary;
    case data::ColumnType::Text:
    case data::ColumnType::Variant:
        return fvftString;
    }
    // Reached only by a value outside the cases above, which is then treated as text.
    return fvftString;
}

// An unnamed third column "COUNT(*)" is passed on with an empty name and ordinal 3, giving
// "Exp03"; the same column written with AS total keeps "total". A column that is no expression
// keeps its name even when it has blanks or signs in it.
CString FieldNameOfColumn(const std::string& name, bool isExpression, int ordinal) {
    if (isExpression && !IsPlainColumnName(name))
        return FVReuse::QueryColumnName("", ordinal);
    return FVReuse::QueryColumnName(name.c_str(), ordinal);
}

void TestQuery(const CString& connection, const CString& sql, const CString& baseFolder) {
    // The opened query is a temporary of this condition, so its rows and connection are already
    // closed when the success message appears.
    if (!OpenDesignQuery(connection, sql, baseFolder))
        return;
    FVReuse::ShowMessageById(FVReuse::IDS_FVD_QUERY_TEST_PASSED, MB_ICONINFORMATION);
}

bool GenerateFields(const FVAddGeneratedField& add, const CString& connection, const CString& sql,
                    const CString& baseFolder, bool checkOnly) {
    std::optional<FVOpenedQuery> query = OpenDesignQuery(connection, sql, baseFolder);
    if (!query)
        return false;
    // Stops only after the statement has been executed, so a check covers the connection and the
    // SQL alike.
    if (checkOnly)
        return true;
    // The columns are known before any row is read: nothing of the data is fetched.
    const data::Rowset& rows = *query->rows;
    // Ordinals count from 1, so the column at index 0 is passed on as 1. The query stays open
    // while add is called.
    for (size_t i = 0; i < rows.ColumnCount(); ++i) {
        const data::ColumnInfo& column = rows.Column(i);
        add(FieldTypeOfColumn(column.type),
            FieldNameOfColumn(column.name, column.isExpression, static_cast<int>(i) + 1));
    }
    return true;
}

std::optional<CString> PromptConnectionString(HWND owner, const CString& current,
                                              const CString& baseFolder) {
    std::string initial;
    if (const std::optional<std::string> file = data::SqliteDatabaseFile(current.view()))
        initial = *file;
    // The buffer both proposes the current file and receives the chosen one. It has at least 1024
    // bytes, and a longer initial path gets one more than its length, so a terminating zero always
    // remains.
    std::vector<char> path(std::max<size_t>(1024, initial.size() + 1), '\0');
    std::copy(initial.begin(), initial.end(), path.begin());
    std::string filter = "数据库文件(*.db;*.sqlite;*.sqlite3)\t*.db;*.sqlite;*.sqlite3\t" +
                         FVReuse::LoadModuleString(FVReuse::IDS_FV_FILTER_ALL).str() +
                         "(*.*)\t*.*\t";
    // The filter is a list of zero-separated strings ended by an empty one. Tabs hold the places
    // until the text is complete, because a zero would cut it short while it is being joined; the
    // last tab and the string's own terminator make the closing pair.
    FVReuse::TabsToNulls(filter.data());
    OPENFILENAME ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrInitialDir = baseFolder.IsEmpty() ? nullptr : baseFolder.c_str();
    // OFN_NOCHANGEDIR keeps browsing from changing the process's current directory.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileName(&ofn))
        return std::nullopt;
    std::string file = path.data();
    // A file beside the template is named relatively, so the two can move together.
    if (!baseFolder.IsEmpty()) {
        std::error_code error;
        const std::filesystem::path relative =
            std::filesystem::path(file).lexically_relative(baseFolder.str());
        // With the folder /r, /r/data/a.db becomes data/a.db, while /s/a.db would become ../s/a.db
        // and therefore keeps its full path. An empty result means that no relative path exists,
        // and the full one stays too.
        if (!relative.empty() && *relative.begin() != "..")
            file = relative.string();
    }
    // Quoted so that ';' and blanks in a folder's name stay part of it.
    std::string quoted = "\"";
    // A quote inside the path is doubled, so that it does not end the quoted value: a"b is written
    // as "a""b".
    for (char c : file)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    return CString("Provider=SQLite;Data Source=" + quoted);
}

} // namespace fvdes::DataLinkHelper
