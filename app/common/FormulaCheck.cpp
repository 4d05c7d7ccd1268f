#include "app/common/FormulaCheck.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/FeeTable.h"
#include "app/model/FormulaEvaluator.h"
#include "app/model/SummaryNames.h"
#include "app/model/SystemData.h"

#include <optional>

namespace {

// The stand-in value of every variable: not 0, so that dividing by a variable is no fault.
constexpr double kStandInValue = 1.0;

FormulaProblem Problem(const CString& message, int position) {
    FormulaProblem problem;
    problem.valid = false;
    problem.message = message;
    problem.position = position;
    return problem;
}

FormulaProblem CheckFeeFormula(FormulaKind kind, const CString& formula, const qfb* feeTable,
                               int editedRow) {
    CFormulaEvaluator evaluator;
    if (kind == FormulaKind::fee) {
        const CStringArray& names = GetSysSection(SysFile::bl, "单位工程").keys;
        for (int i = 0; i < names.GetSize(); ++i)
            evaluator.SetVariable(kStandInValue, names[i]);
        for (int i = 0; feeTable && i < feeTable->m_arrQf.GetSize(); ++i) {
            if (i != editedRow && !feeTable->m_arrQf[i]->m_strCode.IsEmpty())
                evaluator.SetVariable(kStandInValue, feeTable->m_arrQf[i]->m_strCode);
        }
    }
    evaluator.m_strExpr = formula;
    evaluator.Evaluate();
    if (evaluator.m_nError != 0) {
        const FormulaSyntaxError error = DescribeFormulaSyntaxError(
            evaluator.m_nError, formula.view(), evaluator.GetErrorPosition());
        return Problem(error.message, error.character);
    }
    // A fee formula's arithmetic depends on the figures of the item it is applied to; a quantity
    // formula holds only numbers, so its arithmetic is the formula's own.
    if (evaluator.m_bFailed && (kind == FormulaKind::quantity || formula.Find('!') >= 0))
        return Problem("公式无法计算(除数为零、超出函数定义域或含有\"!\")", -1);
    return FormulaProblem();
}

// With a document, every name must be one that the calculation publishes.
FormulaProblem CheckSummaryText(const CString& formula, const CLombDoc* doc) {
    CExprEvaluator evaluator(formula);
    if (evaluator.IsFailed())
        return Problem(evaluator.DescribeError(), evaluator.GetErrorPosition());
    std::optional<SummaryNames> names;
    if (doc)
        names.emplace(*doc);
    for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
        const CString name = evaluator.GetVariableName(i);
        if (names && !names->Publishes(name.view()))
            return Problem(NotPublishedText(name.view()), evaluator.GetVariablePosition(i));
        evaluator.SetVariable(kStandInValue, name);
    }
    evaluator.Evaluate();
    if (evaluator.IsFailed())
        return Problem(evaluator.DescribeError(), evaluator.GetErrorPosition());
    return FormulaProblem();
}

} // namespace

FormulaProblem CheckFormula(FormulaKind kind, const CString& formula, const qfb* feeTable,
                            int editedRow) {
    if (formula.IsEmpty())
        return FormulaProblem();
    if (kind == FormulaKind::summary)
        return CheckSummaryText(formula, nullptr);
    return CheckFeeFormula(kind, formula, feeTable, editedRow);
}

FormulaProblem CheckSummaryFormula(const CString& formula, const CLombDoc* doc) {
    if (formula.IsEmpty())
        return FormulaProblem();
    return CheckSummaryText(formula, doc);
}

CString FormulaProblemText(const FormulaProblem& problem) {
    CString text = "计算公式有误: " + problem.message;
    if (problem.position >= 0) {
        CString at;
        at.Format("(第%d个字符处)", problem.position + 1);
        text += at;
    }
    return text;
}
