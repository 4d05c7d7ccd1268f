/*
 * Runs the modal dialog in which a connection string and a SQL text are edited and tried out. The
 * texts start in the object's members, are copied to the edits when the dialog opens and come back
 * trimmed on OK or Test. The window handle is remembered only while the dialog exists, which lets
 * the current texts be read from outside during that time. Database work is left to
 * DataLinkHelper.
 */
#include "fvdes/model/DbQueryDialog.h"

#include "fvdes/model/DataLinkHelper.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace fvdes {

namespace {

ui::DialogTemplate DbQueryDialogTemplate() {
    using namespace ui;
    DialogTemplate dialog;
    dialog.style |= DS_CENTER;
    dialog.cx = 320;
    dialog.cy = 186;
    dialog.caption = "设置数据库连接串与查询SQL - FolvoReport";
    // ES_WANTRETURN makes Enter start a new line in these edits instead of pressing the default
    // button.
    const DWORD multiline = 0x0004 /*ES_MULTILINE*/ | 0x0040 /*ES_AUTOVSCROLL*/ |
                            0x1000 /*ES_WANTRETURN*/ | WS_VSCROLL | WS_TABSTOP;
    dialog.items = {
        LText("数据库连接串：", -1, 7, 7, 120, 8),
        PushButton("创建数据库连接串...", CFVDbQueryDialog::kIdPrompt, 228, 4, 85, 14),
        EditText(CFVDbQueryDialog::kIdConnection, 7, 21, 306, 40, multiline),
        LText("查询SQL：", -1, 7, 67, 120, 8),
        EditText(CFVDbQueryDialog::kIdSql, 7, 78, 306, 80, multiline),
        PushButton("测试", CFVDbQueryDialog::kIdTest, 7, 165, 50, 14),
        DefPushButton("确定", IDOK, 209, 165, 50, 14),
        PushButton("取消", IDCANCEL, 263, 165, 50, 14),
    };
    return dialog;
}

// Works on a copy, because Trim changes the string it is called on.
CString DbQueryTrimmedText(const CString& text) {
    CString trimmed = text;
    trimmed.Trim();
    return trimmed;
}

} // namespace

// Gives back the code passed to EndDialog. The handler captures this object, which must therefore
// outlive the call.
INT_PTR CFVDbQueryDialog::DoModal(HWND owner) {
    const ui::DialogTemplate source = DbQueryDialogTemplate();
    return DialogBoxIndirectParam(
        nullptr, &source, owner,
        [this](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
            return OnMessage(dialog, message, wParam);
        },
        0);
}

void CFVDbQueryDialog::Store(const CString& connection, const CString& sql) {
    m_connectionString = DbQueryTrimmedText(connection);
    m_querySql = DbQueryTrimmedText(sql);
}

// Storing comes first, so the members hold the tested texts even if the user cancels afterwards. A
// caller must go by DoModal's result, not by whether the texts changed.
void CFVDbQueryDialog::Test(const CString& connection, const CString& sql) {
    Store(connection, sql);
    DataLinkHelper::TestQuery(m_connectionString, m_querySql, m_baseFolder);
}

// Reads the edits themselves, not the members, which lag behind until OK or Test; empty when no
// dialog is open.
std::optional<std::pair<CString, CString>> CFVDbQueryDialog::TypedTexts() const {
    if (!m_shown)
        return std::nullopt;
    return std::pair{DbQueryTrimmedText(ui::GetWindowText(GetDlgItem(m_shown, kIdConnection))),
                     DbQueryTrimmedText(ui::GetWindowText(GetDlgItem(m_shown, kIdSql)))};
}

void CFVDbQueryDialog::StoreFrom(HWND dialog) {
    Store(ui::GetWindowText(GetDlgItem(dialog, kIdConnection)),
          ui::GetWindowText(GetDlgItem(dialog, kIdSql)));
}

INT_PTR CFVDbQueryDialog::OnMessage(HWND dialog, UINT message, WPARAM wParam) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(dialog, kIdConnection, m_connectionString.c_str());
        SetDlgItemText(dialog, kIdSql, m_querySql.c_str());
        m_shown = dialog;
        // TRUE lets the dialog manager give the focus to the first control that takes it.
        return TRUE;
    }
    // Forgets the handle before the window is gone, so TypedTexts cannot read from a destroyed
    // dialog. The message then falls through to FALSE below for its default handling.
    if (message == WM_DESTROY)
        m_shown = nullptr;
    // Edits send WM_COMMAND too, with codes of their own such as the one for a changed text; these
    // are passed over here.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The texts must be read before EndDialog, while the edits still exist.
        StoreFrom(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kIdTest:
        Test(ui::GetWindowText(GetDlgItem(dialog, kIdConnection)),
             ui::GetWindowText(GetDlgItem(dialog, kIdSql)));
        return TRUE;
    case kIdPrompt: {
        // Only the connection string changes; a cancelled choice leaves it as it was.
        const CString current = ui::GetWindowText(GetDlgItem(dialog, kIdConnection));
        // Only the edit is filled; m_connectionString follows at the next OK or Test.
        if (auto chosen = DataLinkHelper::PromptConnectionString(dialog, current, m_baseFolder))
            SetDlgItemText(dialog, kIdConnection, chosen->c_str());
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace fvdes
