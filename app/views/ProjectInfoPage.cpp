/*
 * Shows the project's header fields and document type, and writes the user's changes back to the
 * document. Refresh fills the controls from the document. The handlers for text and combo changes
 * pass the control's id and text to Store, which marks the document modified and tells the other
 * views. The two number boxes are instead checked when they lose the focus or when
 * WM_ENDEDITUNDERWAY arrives, so a half-typed number is not refused at each key.
 */
#include "app/views/ProjectInfoPage.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/grid/EditEnding.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/ProjectInfoRules.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The controls that show a header field, in the order the page fills them.
constexpr unsigned kInfoControls[] = {
    IDC_INFO_PROJECT_NAME, IDC_INFO_INDEX_NO, IDC_INFO_VOLTAGE, IDC_INFO_COST_TYPE,
    IDC_INFO_LINE_LENGTH,  IDC_INFO_CAPACITY, IDC_INFO_DATE,    IDC_INFO_OWNER,
    IDC_INFO_BUILDER,      IDC_INFO_DESIGNER, IDC_INFO_COMPILER_ORG, IDC_INFO_COMPILER,
    IDC_INFO_REVIEWER,     IDC_INFO_MANAGER,  IDC_INFO_REMARK,
};

} // namespace

// ON_CONTROL_RANGE passes the control's id to the handler, so one handler can serve several
// controls. That is why it is used even where the first and last id are the same.
BEGIN_MESSAGE_MAP(CProjectInfoPage, CPropertyViewPage)
ON_CONTROL_RANGE(EN_CHANGE, IDC_INFO_PROJECT_NAME, IDC_INFO_INDEX_NO, &CProjectInfoPage::OnEditChange)
ON_CONTROL_RANGE(EN_CHANGE, IDC_INFO_DATE, IDC_INFO_DATE, &CProjectInfoPage::OnEditChange)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_INFO_LINE_LENGTH, IDC_INFO_LINE_LENGTH, &CProjectInfoPage::OnNumberKillFocus)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_INFO_CAPACITY, IDC_INFO_CAPACITY, &CProjectInfoPage::OnNumberKillFocus)
ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_INFO_VOLTAGE, IDC_INFO_VOLTAGE, &CProjectInfoPage::OnComboEditChange)
ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_INFO_COST_TYPE, IDC_INFO_COST_TYPE, &CProjectInfoPage::OnComboEditChange)
ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_INFO_VOLTAGE, IDC_INFO_VOLTAGE, &CProjectInfoPage::OnComboSelChange)
ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_INFO_COST_TYPE, IDC_INFO_COST_TYPE, &CProjectInfoPage::OnComboSelChange)
ON_CBN_SELCHANGE(IDC_INFO_DOC_TYPE, &CProjectInfoPage::OnDocTypeChange)
ON_MESSAGE(WM_ENDEDITUNDERWAY, &CProjectInfoPage::OnEndEditUnderWay)
END_MESSAGE_MAP()

CProjectInfoPage::CProjectInfoPage() : CPropertyViewPage(IDD_PROJECT_INFO_PAGE) {}

// Null while the page has no owner view, or when the view's document is of another class; callers
// must check for it.
CLombDoc* CProjectInfoPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

BOOL CProjectInfoPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    // The lists the two free-text combos offer.
    const struct {
        unsigned id;
        std::vector<const char*> entries;
    } lists[] = {{IDC_INFO_VOLTAGE, {"10KV", "35KV", "110KV", "220KV", "500KV"}},
                 {IDC_INFO_COST_TYPE, {"概", "预", "结", "决", "估"}}};
    for (const auto& list : lists)
        for (const char* entry : list.entries)
            ::SendMessage(::GetDlgItem(m_hWnd, int(list.id)), CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(entry));
    HWND types = ::GetDlgItem(m_hWnd, int(IDC_INFO_DOC_TYPE));
    const SysSection& docTypes = GetSysSection(SysFile::lombdata, "文档类型");
    for (int i = 0; types && i < docTypes.keys.GetSize(); ++i) {
        // The index is taken from the reply rather than from i, because a sorting combo may insert
        // the entry elsewhere, and the type code must be attached to that same entry.
        const LRESULT entry =
            ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(docTypes.keys[i].c_str()));
        // A key without a value gets code 0, as does a value that does not start with a number.
        const int value = i < docTypes.values.GetSize() ? std::atoi(docTypes.values[i].c_str()) : 0;
        ::SendMessage(types, CB_SETITEMDATA, WPARAM(entry), LPARAM(value));
    }
    AddSzControl(GetDlgItem(int(IDC_INFO_REMARK))->GetSafeHwnd(), mdResize, mdResize);
    return TRUE;
}

void CProjectInfoPage::OnInitialUpdate() {
    CPropertyViewPage::OnInitialUpdate();
    Refresh();
}

void CProjectInfoPage::Refresh() {
    CLombDoc* doc = Document();
    if (!doc || !m_hWnd)
        return;
    // Setting the text of an edit box raises EN_CHANGE at once. With this flag set, Store ignores
    // it; otherwise filling the page would write the fields back and could mark the document
    // modified. The early return stands before it, so the flag cannot stay set.
    m_bShowing = true;
    for (unsigned id : kInfoControls) {
        CString text;
        ProjectInfoText(doc->m_docinfo, id, text);
        SetDlgItemText(int(id), text);
    }
    HWND types = ::GetDlgItem(m_hWnd, int(IDC_INFO_DOC_TYPE));
    const int count = int(::SendMessage(types, CB_GETCOUNT, 0, 0));
    // If no entry carries the document's type, this stays -1, and CB_SETCURSEL with -1 clears the
    // selection instead of showing a wrong type.
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i)
        if (int(::SendMessage(types, CB_GETITEMDATA, WPARAM(i), 0)) == doc->m_nDocType)
            chosen = i;
    ::SendMessage(types, CB_SETCURSEL, WPARAM(chosen), 0);
    m_bShowing = false;
}

void CProjectInfoPage::Store(unsigned id, const CString& text) {
    CLombDoc* doc = Document();
    if (m_bShowing || !doc)
        return;
    // Any result but stored ends here, so the document is not marked modified and no view is told.
    if (StoreProjectInfoText(doc->m_docinfo, id, text) != InfoEdit::stored)
        return;
    doc->SetModifiedFlag(TRUE);
    // The tree's root carries the project's name.
    if (id == IDC_INFO_PROJECT_NAME)
        if (CViewHost* host = FindViewHost(this))
            host->RetitleNode(&doc->m_docinfo);
    // The owner view is passed as the sender, which UpdateAllViews leaves out, so typing here does
    // not send the update back to the view that holds this page.
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, &doc->m_docinfo);
}

void CProjectInfoPage::OnEditChange(UINT id) {
    CString text;
    GetDlgItemText(int(id), text);
    Store(id, text);
}

void CProjectInfoPage::OnComboEditChange(UINT id) {
    OnEditChange(id);
}

// While the selection changes the combo's edit still shows the old text: the chosen entry's.
void CProjectInfoPage::OnComboSelChange(UINT id) {
    HWND combo = ::GetDlgItem(m_hWnd, int(id));
    const LRESULT index = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return;
    // The length leaves out the closing null, so "110KV" with its 5 characters needs a buffer of
    // 6.
    const auto length = ::SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    ::SendMessage(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    Store(id, CString(text.c_str()));
}

CString CProjectInfoPage::NumberRefusal(unsigned id) {
    CLombDoc* doc = Document();
    CString text, refusal;
    GetDlgItemText(int(id), text);
    // Only a refused text gives a message; without a document, or with an accepted text, the
    // result is empty, which both callers read as nothing to tell.
    if (!doc || StoreProjectInfoText(doc->m_docinfo, id, text, &refusal) != InfoEdit::refused)
        return CString();
    return refusal;
}

void CProjectInfoPage::OnNumberKillFocus(UINT id) {
    // OnEndEditUnderWay hands this same flag to RefuseBoxText. While it is set, losing the focus
    // tells nothing, so a message box that takes the focus away does not lead to a second one.
    if (m_bTelling)
        return;
    if (const CString refusal = NumberRefusal(id); !refusal.IsEmpty())
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
}

LRESULT CProjectInfoPage::OnEndEditUnderWay(WPARAM, LPARAM) {
    const HWND focus = ::GetFocus();
    // Only a direct child of the page counts. With the focus nowhere, in another window or in the
    // inner edit of a combo, the id is 0 and the page answers that no edit is under way.
    const unsigned id = focus && ::GetParent(focus) == m_hWnd ? unsigned(::GetDlgCtrlID(focus)) : 0;
    if (id != IDC_INFO_LINE_LENGTH && id != IDC_INFO_CAPACITY)
        return kNoEditUnderWay;
    return RefuseBoxText(*this, focus, NumberRefusal(id), m_bTelling);
}

void CProjectInfoPage::OnDocTypeChange() {
    CLombDoc* doc = Document();
    if (m_bShowing || !doc)
        return;
    HWND types = ::GetDlgItem(m_hWnd, int(IDC_INFO_DOC_TYPE));
    const LRESULT index = ::SendMessage(types, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return;
    // The type is the code OnInitDialog attached to the entry, not the entry's position in the
    // list.
    const int type = int(::SendMessage(types, CB_GETITEMDATA, WPARAM(index), 0));
    // Choosing the current type again ends here, without marking the document modified or
    // rebuilding the outline.
    if (type == doc->m_nDocType)
        return;
    // The new type must be in the document before RebuildOutline runs, since the groups are built
    // from it.
    doc->m_nDocType = type;
    doc->SetModifiedFlag(TRUE);
    // The outline's groups follow the document type.
    if (CViewHost* host = FindViewHost(this))
        host->RebuildOutline();
}
