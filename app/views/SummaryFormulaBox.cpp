#include "app/views/SummaryFormulaBox.h"

#include "app/common/FormulaCheck.h"
#include "app/common/FormulaVarDlg.h"
#include "app/model/LombDoc.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"

bool IsComputableSummaryFormula(const CString& formula, const CLombDoc* doc) {
    return CheckSummaryFormula(formula, doc).valid;
}

void ValidateSummaryFormulaBox(CDataExchange* dx, unsigned boxId, const CString& formula,
                               const CLombDoc* doc) {
    if (!dx->m_bSaveAndValidate)
        return;
    const FormulaProblem problem = CheckSummaryFormula(formula, doc);
    if (problem.valid)
        return;
    dx->PrepareEditCtrl(int(boxId));
    AfxMessageBox(FormulaProblemText(problem), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

bool EditSummaryFormulaBox(CWnd& page, unsigned boxId, CLombDoc& doc, CString& formula) {
    CFormulaVarDlg dialog(&page);
    dialog.m_nMode = CFormulaVarDlg::kGlobalVariables;
    dialog.m_pDoc = &doc;
    page.GetDlgItemText(int(boxId), dialog.m_strFormula);
    if (dialog.DoModal() != IDOK)
        return false;
    formula = dialog.m_strFormula;
    return true;
}
