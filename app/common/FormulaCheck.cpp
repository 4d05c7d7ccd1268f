#include "app/common/FormulaCheck.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/FeeItems.h"
#include "app/model/FeeTable.h"
#include "app/model/FormulaEvaluator.h"
#include "app/model/SummaryNames.h"
#include "app/model/SystemData.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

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

// A name of a fee formula (letters, digits and "_") that ends at byte `end`, and the character
// where it begins (from 0).
struct NameBefore {
    std::string text;
    int character = 0;
};
std::optional<NameBefore> NameEndingAt(std::string_view formula, size_t end) {
    if (end == 0 || end > formula.size())
        return std::nullopt;
    auto isNameByte = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    size_t begin = end;
    while (begin > 0 && isNameByte(formula[begin - 1]))
        --begin;
    if (begin == end)
        return std::nullopt;
    NameBefore name{std::string(formula.substr(begin, end - begin)), 0};
    for (size_t i = 0; i < begin; ++i)
        if ((static_cast<unsigned char>(formula[i]) & 0xC0) != 0x80)
            ++name.character;
    return name;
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
        const size_t at = evaluator.GetErrorPosition();
        const FormulaSyntaxError error =
            DescribeFormulaSyntaxError(evaluator.m_nError, formula.view(), at);
        const std::optional<NameBefore> name =
            evaluator.m_nError == CFormulaEvaluator::kOperandExpected
                ? NameEndingAt(formula.view(), at)
                : std::nullopt;
        if (!name)
            return Problem(error.message, error.character);
        // A name without a value: the table's other codes and the unit-project figures have
        // one, so it is the item's own code or a name nothing publishes. Told where it begins.
        const qf* edited = kind == FormulaKind::fee && feeTable && editedRow >= 0 &&
                                   editedRow < feeTable->m_arrQf.GetSize()
                               ? feeTable->m_arrQf[editedRow]
                               : nullptr;
        if (edited && FeeCodeHolder(*feeTable, CString(name->text)) == editedRow) {
            CString code = edited->m_strCode;
            code.Trim();
            return Problem("取费项目不能引用它自己的编码“" + code + "”", name->character);
        }
        return Problem(error.message, name->character);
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
