/*
 * Ties a name box, a remark box and a type list to the document's current material table, in both
 * directions. Refresh takes the table from the document and fills the controls while m_bShowing is
 * set. Each change handler compares its control with the field, stores a difference and calls
 * Changed, which marks the document and tells the other views. SaveToTable writes the remark and
 * the type again, each only if its handler has run for the user since the last Refresh.
 */
#include "app/editors/ZcAttrPage.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/editors/EditorsIds.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"

#include <string>

BEGIN_MESSAGE_MAP(CZcAttrPage, CPropertyViewPage)
ON_EN_CHANGE(IDC_ZC_NAME, &CZcAttrPage::OnNameChange)
ON_EN_CHANGE(IDC_ZC_REMARK, &CZcAttrPage::OnRemarkChange)
ON_CBN_SELCHANGE(IDC_ZC_TYPE, &CZcAttrPage::OnTypeChange)
END_MESSAGE_MAP()

CZcAttrPage::CZcAttrPage() : CPropertyViewPage(IDD_ZC_ATTR_PAGE) {}

CLombDoc* CZcAttrPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

BOOL CZcAttrPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    HWND types = ::GetDlgItem(m_hWnd, int(IDC_ZC_TYPE));
    const SysSection& names = GetSysSection(SysFile::lombdata, "构件类型");
    // Without the list window the loop does not run. Refresh later looks a name up by its text, so
    // nothing depends on the list keeping the order of the keys.
    for (int i = 0; types && i < names.keys.GetSize(); ++i)
        ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names.keys[i].c_str()));
    if (CWnd* remark = GetDlgItem(int(IDC_ZC_REMARK)))
        AddSzControl(remark->GetSafeHwnd(), mdResize, mdResize);
    return TRUE;
}

void CZcAttrPage::OnInitialUpdate() {
    CPropertyViewPage::OnInitialUpdate();
    Refresh();
}

void CZcAttrPage::Refresh() {
    CLombDoc* doc = Document();
    if (!doc || !m_hWnd)
        return;
    // Taken before the null test: without a current table m_pTable becomes null, and the change
    // handlers and SaveToTable then store nothing.
    m_pTable = doc->m_pCurClb;
    // Cleared with every table taken, or an edit made in the previous table would let SaveToTable
    // write into this one.
    m_bRemarkTyped = false;
    m_bTypeChosen = false;
    if (!m_pTable)
        return;
    ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_ZC_NAME)), EM_SETREADONLY,
                  doc->m_bItemSelected ? TRUE : FALSE, 0);
    // Setting an edit's text raises EN_CHANGE at once; without this flag OnRemarkChange would
    // count the filling as typing even where text and field agree.
    m_bShowing = true;
    SetDlgItemText(int(IDC_ZC_NAME), m_pTable->m_strName);
    SetDlgItemText(int(IDC_ZC_REMARK), m_pTable->m_strRemark);
    HWND types = ::GetDlgItem(m_hWnd, int(IDC_ZC_TYPE));
    // The search covers the whole list and ignores case, so a hit alone does not settle it; the
    // name must also pass StringArrayContains below.
    const LRESULT found = ::SendMessage(types, CB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(m_pTable->m_strCategory.c_str()));
    // A type that is not a configured name shows no selection; the table keeps it.
    const bool known = found != CB_ERR && !m_pTable->m_strCategory.IsEmpty() &&
                       StringArrayContains(GetSysSection(SysFile::lombdata, "构件类型").keys,
                                           m_pTable->m_strCategory.c_str());
    ::SendMessage(types, CB_SETCURSEL, known ? WPARAM(found) : WPARAM(-1), 0);
    m_bShowing = false;
}

CString CZcAttrPage::ControlText(unsigned id) const {
    CString text;
    GetDlgItemText(int(id), text);
    return text;
}

CString CZcAttrPage::ChosenType() const {
    HWND types = ::GetDlgItem(m_hWnd, int(IDC_ZC_TYPE));
    const LRESULT index = ::SendMessage(types, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return CString();
    const auto length = ::SendMessage(types, CB_GETLBTEXTLEN, WPARAM(index), 0);
    // One more than the length for the terminating zero: a name of 8 bytes gets 9. An error, which
    // is negative, counts as length 0.
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    ::SendMessage(types, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    return CString(text.c_str());
}

// Callers must have checked Document() and m_pTable. The owner view is passed as the sender, so
// UpdateAllViews skips it.
void CZcAttrPage::Changed() {
    CLombDoc* doc = Document();
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, m_pTable);
}

void CZcAttrPage::OnNameChange() {
    CLombDoc* doc = Document();
    if (m_bShowing || !doc || !m_pTable)
        return;
    const CString name = ControlText(IDC_ZC_NAME);
    if (name == m_pTable->m_strName)
        return;
    m_pTable->m_strName = name;
    if (CViewHost* host = FindViewHost(this))
        host->RetitleNode(m_pTable);
    Changed();
}

void CZcAttrPage::OnRemarkChange() {
    if (m_bShowing || !Document() || !m_pTable)
        return;
    // Set before the comparison, so it records that the user typed, not that the text differs.
    m_bRemarkTyped = true;
    const CString remark = ControlText(IDC_ZC_REMARK);
    if (remark == m_pTable->m_strRemark)
        return;
    m_pTable->m_strRemark = remark;
    Changed();
}

void CZcAttrPage::OnTypeChange() {
    if (m_bShowing || !Document() || !m_pTable)
        return;
    m_bTypeChosen = true;
    const CString type = ChosenType();
    if (type == m_pTable->m_strCategory)
        return;
    m_pTable->m_strCategory = type;
    Changed();
}

void CZcAttrPage::SaveToTable() {
    if (!m_pTable || !m_hWnd)
        return;
    if (m_bRemarkTyped)
        m_pTable->m_strRemark = ControlText(IDC_ZC_REMARK);
    if (m_bTypeChosen)
        m_pTable->m_strCategory = ChosenType();
}
