// Formula texts come from documents: both evaluators and the cost calculation must take any
// bytes without crashing or hanging. The input is one formula; its first byte picks where it is
// used.
#include "app/model/ArithmeticFault.h"
#include "app/model/CostFaults.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/FormulaEvaluator.h"
#include "app/model/LombDoc.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const CString formula(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    CFormulaEvaluator fees;
    fees.SetVariable(1000, "DERG");
    fees.SetVariable(0, "ZC");
    fees.m_strExpr = formula;
    fees.Evaluate();
    // Read once into its tokens, the formula evaluates as its text does.
    const int failed = fees.m_bFailed, error = fees.m_nError, mathError = fees.m_bMathError;
    const ArithmeticFault arithmetic = fees.m_nArithmeticFault;
    const double result = fees.m_dResult;
    const size_t position = fees.GetErrorPosition();
    const CFormulaEvaluator::Formula read = fees.Read(formula);
    fees.Evaluate(read);
    if (fees.m_bFailed != failed || fees.m_nError != error || fees.m_bMathError != mathError ||
        fees.m_dResult != result || fees.GetErrorPosition() != position ||
        fees.m_nArithmeticFault != arithmetic)
        __builtin_trap();

    CExprEvaluator summary;
    summary.SetExpression(formula);
    for (int i = 0; i < summary.GetVariableCount(); ++i)
        summary.SetVariable(double(i), summary.GetVariableName(i));
    summary.Evaluate();
    // What the user is told of its error, and where: within the formula.
    summary.DescribeError();
    if (summary.GetErrorPosition() > formula.GetLength())
        __builtin_trap();

    // As a fee item, a sub-project formula and item formulas that name each other.
    CLombDoc doc;
    qfb* table = new qfb(1, "取费");
    for (int i = 0; i < 3; ++i) {
        qf* item = new qf;
        item->m_strCode = i == 0 ? "A" : i == 1 ? "B" : "C";
        item->m_strFormula = i == data[0] % 3 ? formula : CString("A+B+C+DERG");
        item->m_fInstallRate = 100;
        table->m_arrQf.Add(item);
    }
    doc.m_arrQfb.Add(table);
    zxm* first = new zxm(1, "", "甲", 0, data[0] & 4 ? formula : CString());
    xm* leaf = new xm(1, "乙");
    leaf->m_nQfbId = 1;
    de* row = new de(1, "YX1-1", "quota");
    row->m_fQuantity = 1;
    row->m_fLabourPrice = 100;
    leaf->m_arrDe.Add(row);
    first->m_xms.Add(leaf);
    xm* formulaItem = new xm(2, "丙");
    formulaItem->m_strFormula = data[0] & 8 ? formula : CString("丁+乙.安装");
    first->m_xms.Add(formulaItem);
    xm* other = new xm(3, "丁");
    other->m_strFormula = data[0] & 16 ? formula : CString("丙*2");
    first->m_xms.Add(other);
    doc.m_arrZxm.Add(first);
    doc.m_arrZxm.Add(new zxm(2, "", "合计", 0, data[0] & 32 ? formula : CString("甲+合计")));
    // What the user is told stays at a readable length, whatever the formula holds.
    if (const CostFaults faults = doc.CalculateCosts())
        if (CostFaultMessage(faults).GetLength() > 4096)
            __builtin_trap();
    return 0;
}
