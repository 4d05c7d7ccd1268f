/*
 * Takes a formula typed into a page's edit box into the record, or refuses it and leaves the
 * record's formula alone. Losing the focus posts kLeft, whose handler reaches EndFormulaEdit;
 * Enter, data exchange and WM_ENDEDITUNDERWAY get there directly. EndFormulaEdit has the box
 * compare, check and store the text, then calls FormulaTaken if it was stored. WM_EDITFORCOPY goes
 * its own way, lending the typed text to the record until it is taken back.
 */
#include "app/views/SummaryFormulaBox.h"

#include "app/common/FormulaCheck.h"
#include "app/common/FormulaVarDlg.h"
#include "app/grid/EditEnding.h"
#include "app/model/LombDoc.h"
#include "app/views/SharedNameNotice.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"

CString SummaryFormulaRefusal(const CString& typed, const CString& owner, const CString& kept,
                              const CLombDoc* doc) {
    CString text = FormulaProblemText(CheckSummaryFormula(typed, doc));
    if (kept.IsEmpty())
        text += "\n“" + owner + "”仍没有计算公式。";
    else
        text += "\n“" + owner + "”的计算公式仍是“" + kept + "”。";
    return text;
}

// Writes to formula only when the result is stored. With tellRefusal false an invalid text reports
// unchanged, though the box still differs from the record.
FormulaBoxEnd CSummaryFormulaBox::End(CWnd& page, CString& formula, const CString& owner,
                                      const CLombDoc* doc, bool tellRefusal) {
    HWND box = ::GetDlgItem(page.m_hWnd, int(m_nBoxId));
    // While a refusal is being told, the message itself can move the focus and bring control back
    // here; m_bTelling keeps it from being told twice.
    if (!box || m_bTelling)
        return FormulaBoxEnd::unchanged;
    const CString typed = ui::GetWindowText(box);
    if (typed == formula)
        return FormulaBoxEnd::unchanged;
    if (CheckSummaryFormula(typed, doc).valid) {
        formula = typed;
        return FormulaBoxEnd::stored;
    }
    if (!tellRefusal)
        return FormulaBoxEnd::unchanged;
    RefuseBoxText(page, box, SummaryFormulaRefusal(typed, owner, formula, doc), m_bTelling);
    return FormulaBoxEnd::refused;
}

void CSummaryFormulaBox::OnKillFocus(CWnd& page) {
    if (m_bTelling)
        return;
    // Posted, so that the formula is checked, and a refusal perhaps shown, after the focus change
    // is over. Testing button first matters: a missing button and no focus are both null and would
    // compare equal.
    const HWND button = ::GetDlgItem(page.m_hWnd, int(m_nButtonId));
    page.PostMessage(kLeft, button && ::GetFocus() == button);
}

// Asked when the posted message arrives, since the focus may have returned to the box by then and
// the edit is still going on.
bool CSummaryFormulaBox::IsLeft(CWnd& page) const {
    const HWND box = ::GetDlgItem(page.m_hWnd, int(m_nBoxId));
    return box && ::GetFocus() != box;
}


BEGIN_MESSAGE_MAP(CSummaryFormulaPage, CPropertyViewPage)
ON_MESSAGE(CSummaryFormulaBox::kLeft, &CSummaryFormulaPage::OnFormulaLeft)
ON_MESSAGE(WM_ENDEDITUNDERWAY, &CSummaryFormulaPage::OnEndEditUnderWay)
ON_MESSAGE(WM_EDITFORCOPY, &CSummaryFormulaPage::OnEditForCopy)
END_MESSAGE_MAP()

CSummaryFormulaPage::CSummaryFormulaPage(UINT templateId, unsigned boxId, unsigned buttonId)
    : CPropertyViewPage(templateId), m_nBoxId(boxId), m_formulaBox(boxId, buttonId) {}

CLombDoc* CSummaryFormulaPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

FormulaBoxEnd CSummaryFormulaPage::EndFormulaEdit(bool tellRefusal) {
    CString* formula = RecordFormula();
    if (!formula)
        return FormulaBoxEnd::unchanged;
    // What the new formula reads, or no longer reads, is told once the program is idle again.
    const CSharedNameNotice notice(Document());
    // The notice above must exist before this call, because it records what the formulas read
    // before the new text replaces the old.
    const FormulaBoxEnd end =
        m_formulaBox.End(*this, *formula, RecordName(), Document(), tellRefusal);
    if (end == FormulaBoxEnd::stored)
        FormulaTaken();
    return end;
}

// Acts only when the page is being saved, and lets stored and unchanged pass. After a refusal,
// PrepareEditCtrl names the box to return to and Fail abandons the exchange by throwing.
void CSummaryFormulaPage::ExchangeFormula(CDataExchange* dx) {
    if (!dx->m_bSaveAndValidate || EndFormulaEdit() != FormulaBoxEnd::refused)
        return;
    dx->PrepareEditCtrl(int(m_nBoxId));
    dx->Fail();
}

// Enter ends the edit only while the box has the focus; the base handler is not called, so the
// page stays open.
void CSummaryFormulaPage::OnOK() {
    if (::GetFocus() == ::GetDlgItem(m_hWnd, int(m_nBoxId)))
        EndFormulaEdit();
}

// Escape in the box takes back what was typed: the box shows the record's formula again.
void CSummaryFormulaPage::OnCancel() {
    const HWND box = ::GetDlgItem(m_hWnd, int(m_nBoxId));
    const CString* formula = RecordFormula();
    if (!box || !formula || ::GetFocus() != box)
        return;
    ::SetWindowText(box, formula->c_str());
    ::SendMessage(box, EM_SETSEL, 0, -1);
}

BOOL CSummaryFormulaPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == m_nBoxId && HIWORD(wParam) == EN_KILLFOCUS)
        m_formulaBox.OnKillFocus(*this);
    return CPropertyViewPage::OnCommand(wParam, lParam);
}

// A move to the button arrives with toButton 1, so tellRefusal is false: an invalid text stays in
// the box without a message, while a valid one is stored as usual.
LRESULT CSummaryFormulaPage::OnFormulaLeft(WPARAM toButton, LPARAM) {
    // The formula editor's button opens the editor on the box's text, which may be being mended.
    if (m_formulaBox.IsLeft(*this))
        EndFormulaEdit(!toButton);
    return 0;
}

LRESULT CSummaryFormulaPage::OnEndEditUnderWay(WPARAM, LPARAM) {
    switch (EndFormulaEdit()) {
    case FormulaBoxEnd::stored:
        return kEditEnded;
    case FormulaBoxEnd::refused:
        return kEditRefused;
    default:
        return kNoEditUnderWay;
    }
}

// While the formula editor is open its text is newer than the box's, so it is asked first; the box
// answers when the editor has nothing to give.
std::optional<CString> CSummaryFormulaPage::TypedFormula() const {
    if (m_pEditor)
        if (std::optional<CString> inEditor = m_pEditor->TypedFormula())
            return inEditor;
    const HWND box = ::GetDlgItem(m_hWnd, int(m_nBoxId));
    if (!box)
        return std::nullopt;
    return ui::GetWindowText(box);
}

// The record takes the typed formula for the copy without a word: the page, the tree and the
// modified mark stay as they are, and taking it back gives the record its formula again.
LRESULT CSummaryFormulaPage::OnEditForCopy(WPARAM action, LPARAM lParam) {
    auto* edit = reinterpret_cast<TypedEdit*>(lParam);
    CString* formula = RecordFormula();
    if (!formula)
        return kNoEditUnderWay;
    // Handled before the typed text is looked at: after a store, record and box agree, and the
    // comparison below would report no edit.
    if (action == kTakeBackTyping) {
        if (!edit)
            return kNoEditUnderWay;
        *formula = edit->earlier;
        return kEditEnded;
    }
    const std::optional<CString> typed = TypedFormula();
    if (!typed || *typed == *formula)
        return kNoEditUnderWay;
    // Any other action, or a call without a TypedEdit, only learns that an edit is there; the
    // record is not changed.
    if (action != kStoreTyping || !edit)
        return kEditEnded;
    // Filled before the check, so a refused edit can still be named to the user. With "A" in the
    // record and "B" typed, earlier keeps "A", the record holds "B", and kTakeBackTyping writes
    // "A" back.
    edit->cell = "“" + RecordName() + "”的计算公式";
    edit->typed = *typed;
    edit->earlier = *formula;
    if (!CheckSummaryFormula(*typed, Document()).valid)
        return kEditRefused;
    *formula = *typed;
    return kEditEnded;
}

// Starts from the box's text, not the record's formula, and sets formula only on OK. It neither
// checks the result nor calls FormulaTaken; that is left to the caller.
bool CSummaryFormulaPage::EditInFormulaEditor(CLombDoc& doc, CString& formula) {
    CFormulaVarDlg dialog(this);
    dialog.m_nMode = CFormulaVarDlg::kGlobalVariables;
    dialog.m_pDoc = &doc;
    GetDlgItemText(int(m_nBoxId), dialog.m_strFormula);
    m_pEditor = &dialog;
    const INT_PTR answer = dialog.DoModal();
    // The dialog lives on this stack frame, so the pointer TypedFormula follows must be cleared
    // before returning.
    m_pEditor = nullptr;
    if (answer != IDOK)
        return false;
    formula = dialog.m_strFormula;
    return true;
}
