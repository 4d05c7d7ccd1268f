// CFormulaVarDlg: the formula editor "计算公式维护器". The caller sets the mode and the context and
// the formula, runs the dialog modally and, on OK, stores m_strFormula back and marks its
// document modified. The keypad and a double-click on a variable insert text at the caret. OK
// takes the formula only when its evaluator can compute it; otherwise the evaluator's message is
// shown, the fault is selected and the dialog stays open.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <optional>

class CLombDoc;
class qfb;

class CFormulaVarDlg : public CDialog {
public:
    enum Mode {
        kGlobalVariables = 0, // summary formulas: the sub-projects and items of the document
        kFeeTableVariables = 1, // fee formulas: the unit-project variables and the fee codes
        kAvailableVariables = 2 // quantity formulas: no variables
    };

    explicit CFormulaVarDlg(CWnd* parent = nullptr);

    int m_nMode = kGlobalVariables;
    CString m_strFormula;
    CLombDoc* m_pDoc = nullptr;
    qfb* m_pFeeTable = nullptr;
    int m_nEditedRow = 0;

    // The text of a node of the document tree: "%s、%s%s" with code, marker and name, the marker
    // being "× " for an object left out of the sums and "[∑]" for one with a formula.
    static CString NodeText(const CString& code, const CString& name, bool notCounted,
                            bool hasFormula);
    // While the dialog runs, the formula typed in it as OK takes it (without its outer blanks);
    // none while it is the formula the dialog opened on.
    std::optional<CString> TypedFormula() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

    void OnKey(UINT id);
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnVariableDblClk(NMHDR* header, LRESULT* result);

private:
    void Insert(const char* text);
    void FillTree();
    void FillFeeVariables();
    void ShowGlobals(HTREEITEM node);
    static void SetUpList(CListCtrl& list, int nameWidth);
    // The "变量" column as wide as the longest name it lists, and never below `minimum`.
    static void FitNames(CListCtrl& list, int minimum);

    CTreeCtrl m_tree;
    CListCtrl m_globals;
    CTabCtrl m_tab;
    CListCtrl m_variables;
    CEdit m_edit;
};
