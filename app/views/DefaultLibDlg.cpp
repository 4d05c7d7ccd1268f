/*
 * Fills two combo boxes with the display names of the quota and materials libraries, selects the
 * entries that match the stored codes, and turns the chosen names back into codes. The boxes hold
 * only names, so each direction goes through a lookup in the library list. Choice reads the boxes
 * without changing the members; OnOK has it write into them.
 */
#include "app/views/DefaultLibDlg.h"

#include "app/model/LibraryFiles.h"

#include "platform/mfc/StringArray.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/Dc.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// Fills the combo box with the kind's display names and returns the widest name's width.
int FillLibraryList(CWnd& dialog, unsigned id, LibraryKind kind) {
    HWND combo = ::GetDlgItem(dialog.m_hWnd, int(id));
    const CStringArray& names = LibraryNames(kind);
    CClientDC dc(&dialog);
    CFont* font = dialog.GetFont();
    // Text is measured in the dialog's own font; without one, the device context keeps its default
    // font.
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
void SelectLibrary(CWnd& dialog, unsigned id, LibraryKind kind, const CString& code) {
    // An empty code selects nothing, and ChosenLibrary then hands the empty code back unless the
    // user picks an entry.
    const int line = code.IsEmpty() ? -1 : FindLibraryByCode(kind, code);
    const CStringArray& names = LibraryNames(kind);
    if (line < 0 || line >= names.GetSize())
        return;
    HWND combo = ::GetDlgItem(dialog.m_hWnd, int(id));
    // The box is asked for the position because its entries need not stand in the order of the
    // names array; -1 searches from the first entry.
    const LRESULT index = ::SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(names[line].c_str()));
    if (index != CB_ERR)
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
}

// The code of the chosen entry; the code as it was when nothing or an unknown name is chosen.
CString ChosenLibrary(const CWnd& dialog, unsigned id, LibraryKind kind, const CString& code) {
    const CString name = ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, int(id)));
    LibraryEntry entry;
    // An entry without a code also keeps the old one, so a stored code is not replaced by an empty
    // one.
    if (!LibraryEntryAt(kind, FindLibraryByName(kind, name), entry) || entry.code.IsEmpty())
        return code;
    return entry.code;
}

} // namespace

CDefaultLibDlg::CDefaultLibDlg(CWnd* parent) : CDialog(IDD_DEFAULT_LIB, parent) {}

BOOL CDefaultLibDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int quotaWidth = FillLibraryList(*this, IDC_DEFAULT_QUOTA_LIB, LibraryKind::quota);
    ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_DEFAULT_QUOTA_LIB)), CB_SETDROPPEDWIDTH,
                  WPARAM(quotaWidth), 0);
    SelectLibrary(*this, IDC_DEFAULT_QUOTA_LIB, LibraryKind::quota, m_strQuotaLib);
    // With widths 180 for quota and 140 for materials, both lists drop down 180 wide; with 140 and
    // 180, the quota list stays at 140.
    const int widest = std::max(quotaWidth, FillLibraryList(*this, IDC_DEFAULT_MATERIAL_LIB, LibraryKind::materials));
    ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_DEFAULT_MATERIAL_LIB)), CB_SETDROPPEDWIDTH,
                  WPARAM(widest), 0);
    SelectLibrary(*this, IDC_DEFAULT_MATERIAL_LIB, LibraryKind::materials, m_strMaterialLib);
    return TRUE;
}

void CDefaultLibDlg::Choice(CString& quotaLib, CString& materialLib) const {
    quotaLib = m_strQuotaLib;
    materialLib = m_strMaterialLib;
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    quotaLib = ChosenLibrary(*this, IDC_DEFAULT_QUOTA_LIB, LibraryKind::quota, m_strQuotaLib);
    materialLib = ChosenLibrary(*this, IDC_DEFAULT_MATERIAL_LIB, LibraryKind::materials, m_strMaterialLib);
}

void CDefaultLibDlg::OnOK() {
    // The members are both fallback and output here, which works because ChosenLibrary returns its
    // result by value.
    Choice(m_strQuotaLib, m_strMaterialLib);
    CDialog::OnOK();
}
