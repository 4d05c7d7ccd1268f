/*
 * Carries the document's current sub-project into the page's controls and each edit back out of
 * them. Loading goes from the record to the dialog values and through the data exchange to the
 * controls; an edit goes from one control straight to the record, after which Stored announces it.
 * Both directions raise the same control notifications, so m_bShowing must be on while controls
 * are filled. Handlers call SubProject() before touching the record, which also refreshes
 * m_pSubProject for the helpers they call next.
 */
#include "app/views/ZxmPage.h"

#include "app/common/NodeLook.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/SharedNameNotice.h"
#include "app/views/SummaryFormulaBox.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/DataExchange.h"

BEGIN_MESSAGE_MAP(ZxmPage, CSummaryFormulaPage)
ON_EN_SETFOCUS(IDC_ZXM_NAME, &ZxmPage::OnTypingBegins)
ON_EN_KILLFOCUS(IDC_ZXM_NAME, &ZxmPage::OnTypingEnds)
ON_EN_CHANGE(IDC_ZXM_NAME, &ZxmPage::OnNameChange)
ON_EN_CHANGE(IDC_ZXM_NOTE, &ZxmPage::OnNoteChange)
ON_CBN_SELCHANGE(IDC_ZXM_SEQ, &ZxmPage::OnSeqSelChange)
ON_CBN_EDITCHANGE(IDC_ZXM_SEQ, &ZxmPage::OnSeqEditChange)
ON_BN_CLICKED(IDC_ZXM_EXCLUDED, &ZxmPage::OnExcludedClicked)
ON_BN_CLICKED(IDC_ZXM_USE_FORMULA, &ZxmPage::OnUseFormulaClicked)
ON_BN_CLICKED(IDC_ZXM_FORMULA_BUTTON, &ZxmPage::OnFormulaButton)
END_MESSAGE_MAP()

ZxmPage::ZxmPage()
    : CSummaryFormulaPage(IDD_ZXM_PAGE, IDC_ZXM_FORMULA, IDC_ZXM_FORMULA_BUTTON) {}

// Sets m_pSubProject as a side effect: a handler that gets a non-null result may go on using the
// member, and without a document or current sub-project the member becomes null too.
zxm* ZxmPage::SubProject() {
    CLombDoc* doc = Document();
    m_pSubProject = doc ? doc->m_pCurZxm : nullptr;
    return m_pSubProject;
}

BOOL ZxmPage::OnInitDialog() {
    // Must come first: m_seqBox has no window until the dialog's first exchange attaches it, and
    // AddString below needs one.
    CSummaryFormulaPage::OnInitDialog();
    // Saved and put back rather than cleared, so a call made while values are already being shown
    // does not switch the guard off early.
    const bool showing = m_bShowing;
    m_bShowing = true;
    // These codes are only suggestions; OnSeqEditChange stores whatever else is typed.
    const SysSection& codes = GetSysSection(SysFile::lombdata, "序号");
    for (int i = 0; i < codes.keys.GetSize(); ++i)
        m_seqBox.AddString(codes.keys[i]);
    m_bShowing = showing;
    return TRUE;
}

void ZxmPage::DoDataExchange(CDataExchange* dx) {
    CSummaryFormulaPage::DoDataExchange(dx);
    const bool showing = m_bShowing;
    // On only when values go to the controls. A save fills the page's members alone; writing them
    // to the record is left to the handlers.
    m_bShowing = !dx->m_bSaveAndValidate;
    DDX_Control(dx, IDC_ZXM_SEQ, m_seqBox);
    DDX_CBString(dx, IDC_ZXM_SEQ, m_strSeq);
    DDX_Text(dx, IDC_ZXM_NAME, m_strName);
    DDX_Text(dx, IDC_ZXM_NOTE, m_strNote);
    DDX_Text(dx, IDC_ZXM_FORMULA, m_strFormula);
    DDX_Check(dx, IDC_ZXM_EXCLUDED, m_bExcluded);
    DDX_Check(dx, IDC_ZXM_USE_FORMULA, m_bFormula);
    DDX_Text(dx, IDC_ZXM_TOTAL, m_nTotal);
    DDX_Text(dx, IDC_ZXM_BUILDING, m_nBuilding);
    DDX_Text(dx, IDC_ZXM_INSTALL, m_nInstall);
    DDX_Text(dx, IDC_ZXM_OTHER, m_nOther);
    DDX_Text(dx, IDC_ZXM_EQUIPMENT, m_nEquipment);
    m_bShowing = showing;
    // The page is not left with a formula the sub-project cannot take.
    ExchangeFormula(dx);
}

// With no current sub-project or no window yet the controls stay as they are, but m_pSubProject
// has already been updated.
void ZxmPage::Refresh() {
    zxm* subProject = SubProject();
    if (!subProject || !m_hWnd)
        return;
    const CostTotals& t = subProject->m_totals;
    m_strSeq = subProject->m_strSeq;
    m_strName = subProject->m_strName;
    m_strNote = subProject->m_strNote;
    m_strFormula = subProject->m_strFormula;
    m_bExcluded = subProject->m_bExcluded;
    m_bFormula = subProject->m_bFormula;
    m_nTotal = t.m_nTotal;
    m_nBuilding = t.m_nBuilding;
    m_nInstall = t.m_nInstall;
    m_nOther = t.m_nOther;
    m_nEquipment = t.m_nEquipmentColumn;
    UpdateData(FALSE);
}

void ZxmPage::OnUpdate(CView*, LPARAM hint, CObject* record) {
    // Only pointers are compared here, so a record being removed is not read. Dropping a pointer
    // that is no longer current keeps Stored, Retitle and RecordFormula, which do not look it up
    // again, from using it.
    if (hint == kHintRecordRemoving) {
        CLombDoc* doc = Document();
        if (!doc || doc->m_pCurZxm != m_pSubProject)
            m_pSubProject = nullptr;
        return;
    }
    if (record && record == m_pSubProject)
        Refresh();
}

CString ZxmPage::ControlText(unsigned id) const {
    CString text;
    GetDlgItemText(int(id), text);
    return text;
}

void ZxmPage::Stored() {
    CLombDoc* doc = Document();
    if (!doc || !m_pSubProject)
        return;
    doc->SetModifiedFlag(TRUE);
    // The owner view is passed as sender and so is skipped: the page does not get its own edit
    // back and reload while the user types.
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, m_pSubProject);
}

void ZxmPage::Retitle() {
    if (CViewHost* host = FindViewHost(this); host && m_pSubProject)
        host->RetitleNode(m_pSubProject);
}

void ZxmPage::OnTypingBegins() {
    // emplace destroys a hold that is still there before making the new one, so there is at most
    // one.
    m_typing.emplace(Document());
}

void ZxmPage::OnTypingEnds() {
    m_typing.reset();
}

// Each keystroke is stored at once, from the control alone: the page is not shown again while
// the user types, so the caret stays where it is.
void ZxmPage::OnNameChange() {
    if (m_bShowing || !SubProject())
        return;
    // Made before the name is written and destroyed on return, so its lifetime spans the change
    // and its announcement.
    const CSharedNameNotice notice(Document());
    // The page's copy is set together with the record, or a later exchange to the controls would
    // bring the old name back.
    m_strName = m_pSubProject->m_strName = ControlText(IDC_ZXM_NAME);
    Retitle();
    Stored();
}

void ZxmPage::OnNoteChange() {
    if (m_bShowing || !SubProject())
        return;
    m_strNote = m_pSubProject->m_strNote = ControlText(IDC_ZXM_NOTE);
    Stored();
}

// Gives direct access to the record's text, not to a copy; null means there is no sub-project to
// take a formula.
CString* ZxmPage::RecordFormula() {
    return m_pSubProject ? &m_pSubProject->m_strFormula : nullptr;
}

CString ZxmPage::RecordName() const {
    return m_pSubProject ? m_pSubProject->m_strName : CString();
}

void ZxmPage::FormulaTaken() {
    // Here the record is already up to date and the page follows it, the reverse of the other
    // handlers. A loaded sub-project is a precondition, as the pointer is not tested.
    m_strFormula = m_pSubProject->m_strFormula;
    Retitle();
    Stored();
}

// A code chosen from the list is stored although the box's edit text is not updated yet.
void ZxmPage::OnSeqSelChange() {
    // GetCurSel gives -1 when nothing is selected, and then nothing is stored. Typing in the box
    // arrives as CBN_EDITCHANGE instead, handled below.
    const int selected = m_seqBox.GetCurSel();
    if (m_bShowing || !SubProject() || selected < 0)
        return;
    m_seqBox.GetLBText(selected, m_strSeq);
    m_pSubProject->m_strSeq = m_strSeq;
    Retitle();
    Stored();
}

void ZxmPage::OnSeqEditChange() {
    if (m_bShowing || !SubProject())
        return;
    m_strSeq = m_pSubProject->m_strSeq = ControlText(IDC_ZXM_SEQ);
    Retitle();
    Stored();
}

void ZxmPage::OnExcludedClicked() {
    if (m_bShowing || !SubProject())
        return;
    const CSharedNameNotice notice(Document());
    m_bExcluded = IsDlgButtonChecked(int(IDC_ZXM_EXCLUDED)) ? 1 : 0;
    // Has to precede the choice of the node's picture, which is worked out from the record.
    m_pSubProject->m_bExcluded = m_bExcluded;
    if (CViewHost* host = FindViewHost(this))
        host->SetNodeImage(m_pSubProject, nav::SubProjectImage(*m_pSubProject));
    Stored();
}

void ZxmPage::OnUseFormulaClicked() {
    if (m_bShowing || !SubProject())
        return;
    m_bFormula = IsDlgButtonChecked(int(IDC_ZXM_USE_FORMULA)) ? 1 : 0;
    m_pSubProject->m_bFormula = m_bFormula;
    Retitle();
    Stored();
}

void ZxmPage::OnFormulaButton() {
    CLombDoc* doc = Document();
    // The editor works on the page's m_strFormula; the record gets the text only when the call
    // returns true.
    if (!doc || !SubProject() || !EditInFormulaEditor(*doc, m_strFormula))
        return;
    const CSharedNameNotice notice(doc);
    m_pSubProject->m_strFormula = m_strFormula;
    // Filling the box sends change notifications, which must not be taken for typing.
    m_bShowing = true;
    SetDlgItemText(int(IDC_ZXM_FORMULA), m_strFormula);
    m_bShowing = false;
    Retitle();
    Stored();
}
