#include "app/views/DefaultLibDlg.h"

#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/Dc.h"
#include "platform/ui/Controls/ComboBox.h"

#include <algorithm>

namespace {

const SysSection& Libraries(const char* section) {
    return GetSysSection(SysFile::dek, section);
}

// Fills the combo box with the section's display names and returns the widest name's width.
int FillLibraryList(CWnd& dialog, unsigned id, const char* section) {
    HWND combo = ::GetDlgItem(dialog.m_hWnd, int(id));
    const CStringArray& names = Libraries(section).keys;
    CClientDC dc(&dialog);
    CFont* font = dialog.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    int widest = 0;
    for (int i = 0; i < names.GetSize(); ++i) {
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
        widest = std::max<int>(widest, dc.GetTextExtent(names[i]).cx);
    }
    if (old)
        dc.SelectObject(old);
    return widest;
}

// Selects the entry equal to the display name of the library with that code: a name that only
// begins another library's name never stands for it.
void SelectLibrary(CWnd& dialog, unsigned id, const char* section, const CString& code) {
    const int line = code.IsEmpty() ? -1 : FindLibraryByCode(section, code);
    const CStringArray& names = Libraries(section).keys;
    if (line < 0 || line >= names.GetSize())
        return;
    HWND combo = ::GetDlgItem(dialog.m_hWnd, int(id));
    const LRESULT index = ::SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(names[line].c_str()));
    if (index != CB_ERR)
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
}

// The code of the chosen entry; the code as it was when nothing or an unknown name is chosen.
CString ChosenLibrary(CWnd& dialog, unsigned id, const char* section, const CString& code) {
    CString name;
    dialog.GetDlgItemText(int(id), name);
    const CString chosen = LibraryCodeOfName(section, name);
    return chosen.IsEmpty() ? code : chosen;
}

} // namespace

int FindLibraryByCode(const char* section, const CString& code) {
    return StringArrayFind(Libraries(section).Field(1), code.c_str());
}

CString LibraryCodeOfName(const char* section, const CString& name) {
    const SysSection& list = Libraries(section);
    const int line = StringArrayFind(list.keys, name.c_str());
    if (line < 0 || line >= list.Field(1).GetSize())
        return CString();
    return list.Field(1)[line];
}

CDefaultLibDlg::CDefaultLibDlg(CWnd* parent) : CDialog(IDD_DEFAULT_LIB, parent) {}

BOOL CDefaultLibDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int quotaWidth = FillLibraryList(*this, IDC_DEFAULT_QUOTA_LIB, "dek");
    ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_DEFAULT_QUOTA_LIB)), CB_SETDROPPEDWIDTH,
                  WPARAM(quotaWidth), 0);
    SelectLibrary(*this, IDC_DEFAULT_QUOTA_LIB, "dek", m_strQuotaLib);
    const int widest = std::max(quotaWidth, FillLibraryList(*this, IDC_DEFAULT_MATERIAL_LIB, "zck"));
    ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_DEFAULT_MATERIAL_LIB)), CB_SETDROPPEDWIDTH,
                  WPARAM(widest), 0);
    SelectLibrary(*this, IDC_DEFAULT_MATERIAL_LIB, "zck", m_strMaterialLib);
    return TRUE;
}

void CDefaultLibDlg::OnOK() {
    m_strQuotaLib = ChosenLibrary(*this, IDC_DEFAULT_QUOTA_LIB, "dek", m_strQuotaLib);
    m_strMaterialLib = ChosenLibrary(*this, IDC_DEFAULT_MATERIAL_LIB, "zck", m_strMaterialLib);
    CDialog::OnOK();
}
