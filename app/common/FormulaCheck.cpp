#include "app/common/FormulaCheck.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/FeeTable.h"
#include "app/model/FormulaEvaluator.h"
#include "app/model/SummaryNames.h"
#include "app/model/SystemData.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace {

// The stand-in value of every variable: not 0, so that dividing by a variable is no fault.
constexpr double kStandInValue = 1.0;

// The character index of a byte index of UTF-8 text.
int CharacterIndex(std::string_view text, size_t byteIndex) {
    int characters = 0;
    for (size_t i = 0; i < byteIndex && i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++characters;
    }
    return characters;
}

const char* SyntaxMessage(int error, bool afterName) {
    switch (error) {
    case CFormulaEvaluator::kStackFull:
        return "公式的括号或运算嵌套过深";
    case CFormulaEvaluator::kOperandExpected:
        return afterName ? "公式中有未定义的变量" : "此处应为数值、变量或函数";
    case CFormulaEvaluator::kOperatorExpected:
        return "此处应为运算符";
    case CFormulaEvaluator::kParenAfterFunction:
        return "函数名后应为\"(\"";
    case CFormulaEvaluator::kCloseParenExpected:
        return "此处应为\")\"或运算符";
    default:
        return "公式有误";
    }
}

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
    const std::string_view text = formula.str();
    const size_t at = evaluator.GetErrorPosition();
    if (evaluator.m_nError != 0) {
        const bool afterName =
            at > 0 && at <= text.size() &&
            (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        return Problem(SyntaxMessage(evaluator.m_nError, afterName), CharacterIndex(text, at));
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
