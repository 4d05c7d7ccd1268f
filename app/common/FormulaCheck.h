// The check a formula passes before the formula editor stores it: it must be one its evaluator
// can compute. Summary formulas (of sub-projects and project items) go to the summary evaluator,
// fee formulas and quantity formulas to the fee formula evaluator. Variables whose values are
// only known when the costs are calculated are given a stand-in value, so only the formula's own
// faults are found: its syntax, names that nothing publishes (of a fee formula, and of a summary
// formula checked with its document), and arithmetic on the numbers it holds.
#pragma once

#include "platform/base/CString.h"

class CLombDoc;
class qfb;

enum class FormulaKind {
    summary, // a sub-project's or project item's formula, over "name.kind" variables
    fee,     // a fee item's base, over the unit-project variables and the table's fee codes
    quantity // a quota row's quantity, over no variables
};

struct FormulaProblem {
    bool valid = true;
    CString message; // the evaluator's message, for the user
    int position = -1; // the character of the formula where the fault was found, -1 unknown
};

// An empty formula is valid (it means "no formula"). For a fee formula, the codes of the fee
// items of the table, except the item being edited, are variables too: a fee item cannot read its
// own code, and a formula that does is refused for that reason. A name without a value is told
// at the character where it begins.
FormulaProblem CheckFormula(FormulaKind kind, const CString& formula, const qfb* feeTable = nullptr,
                            int editedRow = -1);

// A summary formula of `doc`: as above, and with a document every name it reads must be one that
// a sub-project or project item of the document publishes (its name, or its name, a point and a
// kind).
FormulaProblem CheckSummaryFormula(const CString& formula, const CLombDoc* doc);

// The message that tells the user why a formula is refused: "计算公式有误: " with the problem and,
// when known, the character where it was found.
CString FormulaProblemText(const FormulaProblem& problem);
