// The database query dialog: the connection string (typed, or made by choosing a database file),
// the SQL, a test of both, OK and Cancel. The dialog holds only its two texts; its caller decides
// what to keep after OK.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/Messages.h"

#include <optional>
#include <utility>

namespace fvdes {

class CFVDbQueryDialog {
public:
    enum : int {
        kIdPrompt = 3,
        kIdTest = 4,
        kIdSql = 211,
        kIdConnection = 212,
    };

    CFVDbQueryDialog(CString connectionString, CString querySql, CString baseFolder)
        : m_connectionString(std::move(connectionString)), m_querySql(std::move(querySql)),
          m_baseFolder(std::move(baseFolder)) {}

    // IDOK or IDCANCEL.
    INT_PTR DoModal(HWND owner);

    const CString& ConnectionString() const { return m_connectionString; }
    const CString& QuerySQL() const { return m_querySql; }
    // While the dialog is shown, the texts OK would keep now (connection string, SQL).
    std::optional<std::pair<CString, CString>> TypedTexts() const;

    // The edits' texts kept without their leading and trailing blanks (OK and Test).
    void Store(const CString& connection, const CString& sql);
    // Stores the texts, then tests them and tells the user the outcome.
    void Test(const CString& connection, const CString& sql);

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam);
    void StoreFrom(HWND dialog);

    CString m_connectionString;
    CString m_querySql;
    CString m_baseFolder;
    HWND m_shown = nullptr;
};

} // namespace fvdes
