// The formula box of the sub-project and project item pages, which holds the record's summary
// formula. While the user types, the record keeps the formula it had before: what the box holds
// becomes the record's formula on Enter or when the box is left, whichever way (another control,
// window, node or page, or a command), and only when the calculation can compute it. A formula it cannot
// compute is told, naming the formula that stays, and waits in the box to be mended; where the
// leaving can be held back (a command, another node or page) it is. So a formula half typed never
// becomes the record's; Escape in the box takes back what was typed. The formula editor opens on
// the text the box shows, which may be one
// being mended: when the keyboard goes to the editor's button, a formula that can be computed is
// stored and one that cannot waits, untold, for the editor or the next end of the edit. An
// automatic copy holds the formula typed in the box, or in the editor while it runs, as leaving
// the box or the editor's OK would store it; one the calculation cannot compute is named instead.
#pragma once

#include "app/common/PropertyView.h"

#include "platform/base/CString.h"
#include "platform/ui/Messages.h"

#include <optional>

class CDataExchange;
class CFormulaVarDlg;
class CLombDoc;
class CWnd;

// What became of the box's text when its edit ended.
enum class FormulaBoxEnd {
    unchanged, // the box shows the record's formula
    stored,    // the record took the box's formula
    refused    // the calculation cannot compute it: told, and the keyboard is back in the box
};

class CSummaryFormulaBox {
public:
    // Posted to the page when the box lost the keyboard, with whether it went to the formula
    // editor's button; the page ends the edit on it (IsLeft, then End) once the keyboard has
    // settled. Apart from the messages every window that holds typing answers (EditEnding.h).
    static constexpr UINT kLeft = WM_APP + 35;

    CSummaryFormulaBox(unsigned boxId, unsigned buttonId) : m_nBoxId(boxId), m_nButtonId(buttonId) {}

    // Ends the edit: a text other than the record's `formula` becomes it when the calculation
    // can compute it over the document's names; else the user is told why, with the formula that
    // stays (the record named by `owner`), and the box gets the keyboard back. Without
    // `tellRefusal` a formula it cannot compute stays in the box untold (unchanged).
    FormulaBoxEnd End(CWnd& page, CString& formula, const CString& owner, const CLombDoc* doc,
                      bool tellRefusal = true);
    // The box's EN_KILLFOCUS: kLeft is posted, unless the keyboard went to the box's own message.
    void OnKillFocus(CWnd& page);
    // On kLeft: whether the box is still left (the keyboard did not come back to it).
    bool IsLeft(CWnd& page) const;

private:
    unsigned m_nBoxId;
    unsigned m_nButtonId;
    bool m_bTelling = false; // the box's message is shown
};

// A page with a summary formula box, the sub-project and project item pages: the box's edit ends
// on Enter, when the box is left, in the exchange that leaves the page (which fails while the box
// holds a formula the record cannot take), and when the frame ends the edit under way
// (WM_ENDEDITUNDERWAY). An automatic copy asks it for the formula being typed (WM_EDITFORCOPY).
class CSummaryFormulaPage : public CPropertyViewPage {
public:
    CSummaryFormulaPage(UINT templateId, unsigned boxId, unsigned buttonId);

protected:
    // The record the page shows: its formula, null while there is none, and its name.
    virtual CString* RecordFormula() = 0;
    virtual CString RecordName() const = 0;
    // The record took the box's formula: the page keeps its value, the node and the document in
    // step.
    virtual void FormulaTaken() = 0;

    // The estimate the page's view shows; null before the page has its view.
    CLombDoc* Document() const;
    // Ends the box's edit (CSummaryFormulaBox::End).
    FormulaBoxEnd EndFormulaEdit(bool tellRefusal = true);
    // To be called at the end of the page's DoDataExchange.
    void ExchangeFormula(CDataExchange* dx);
    // Opens the formula editor on the text of the box, over the document's names; true, with
    // `formula` set, when the user took the editor's formula.
    bool EditInFormulaEditor(CLombDoc& doc, CString& formula);

    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
    LRESULT OnFormulaLeft(WPARAM, LPARAM);
    LRESULT OnEndEditUnderWay(WPARAM, LPARAM);
    LRESULT OnEditForCopy(WPARAM action, LPARAM edit);

private:
    // What an automatic copy takes as the record's formula: the formula editor's while it runs
    // and holds a changed formula, else the box's text; none without a box.
    std::optional<CString> TypedFormula() const;

    unsigned m_nBoxId;
    CSummaryFormulaBox m_formulaBox;
    const CFormulaVarDlg* m_pEditor = nullptr; // the formula editor, while it runs
};

// The message that refuses `typed` as the formula of the record named `owner`, whose formula
// stays `kept`: why the calculation cannot compute it, where, and what stays.
CString SummaryFormulaRefusal(const CString& typed, const CString& owner, const CString& kept,
                              const CLombDoc* doc);
