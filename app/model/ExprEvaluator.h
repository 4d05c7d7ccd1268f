// The summary expression evaluator: the formulas of sub-projects and project items, over variables
// named after the objects the calculation has computed ("线路工程.安装*0.03"). The text is
// compiled once into operators and operands and evaluated by applying, again and again, the
// leftmost operator of highest local priority: "(" and ")" raise the priority of what they hold;
// inside, functions (sqrt log sin cos tan cot asin acos atan, lower case only) bind tightest, then
// "^", then "*" and "/", then "+" and "-" (a unary sign included), each left to right.
//
// The text is scanned as GB18030 bytes, as it is stored: a double-byte character is two bytes to
// every rule. Values keep full double precision from step to step.
#pragma once

#include "app/model/ArithmeticFault.h"

#include "platform/base/CString.h"

#include <string>
#include <unordered_map>
#include <vector>

class CExprEvaluator {
public:
    explicit CExprEvaluator(const CString& expression = CString());
    CExprEvaluator(const CExprEvaluator&) = delete;
    CExprEvaluator& operator=(const CExprEvaluator&) = delete;

    // Stores and compiles a formula; clears the variables and the error.
    void SetExpression(const CString& expression);
    // Gives the variable of exactly that name (case and bytes compared as they are) its value; a
    // name the formula does not use is ignored.
    void SetVariable(double value, const CString& name);
    // The formula's value with the current variables, 9999999.0 when it cannot be computed.
    double Evaluate();

    // 1 when the error makes the formula unusable: a compile error, a variable without a value, or
    // an arithmetic error on a number written in the formula. An arithmetic error on a variable's
    // value sets the error code alone.
    int IsFailed() const { return m_bFailed; }
    int GetErrorCode() const { return m_nErrorCode; }
    const CString& GetErrorMessage() const { return m_strErrorMessage; }
    void SetError(int code, int failed, const CString& message);
    // The error in the words the program tells the user (the message above is the evaluator's
    // own); empty when there is none.
    CString DescribeError() const;
    // The character of the formula where the error was found, -1 when unknown.
    int GetErrorPosition() const;

    // The variables the formula uses, in the order of their first appearance.
    int GetVariableCount() const { return static_cast<int>(m_variables.size()); }
    CString GetVariableName(int index) const;
    // The character of the formula where the variable first appears.
    int GetVariablePosition(int index) const;

    // The value that stands for a failed computation.
    static constexpr double kFailedValue = 9999999.0;

private:
    struct Operator {
        std::string text; // the character or the function name
        int priority = 0;
        bool binary = true;
        int position = 0; // byte index in the formula
    };
    enum OperandKind { kVariable = 0, kNumber = 1 };
    struct Operand {
        std::string text; // bytes of the formula
        int kind = kVariable;
        int position = 0;
        double value = 0;
        bool assigned = false;
        int variable = -1; // of a variable operand: its entry in the variable table
    };

    void Compile();
    bool CheckCharacters();
    bool CheckBrackets();
    void ScanOperators(std::vector<bool>* taken);
    bool ScanOperands(const std::vector<bool>& taken);
    double ApplyUnary(const Operator& op, const Operand& x);
    double ApplyBinary(const Operator& op, const Operand& a, const Operand& b);
    void TakePendingMathError(int failed, int position);
    // The character index of a byte index of the formula.
    int CharacterAt(int byteIndex) const;
    // Sets the error with where it was found (a byte index of the formula) and, for one of
    // arithmetic, which.
    void SetErrorAt(int code, int failed, const CString& message, int position,
                    ArithmeticFault fault = ArithmeticFault::kNone);

    int m_nErrorCode = 0;
    int m_bFailed = 0;
    CString m_strErrorMessage;
    int m_nErrorAt = -1; // byte index of m_bytes
    ArithmeticFault m_arithmeticFault = ArithmeticFault::kNone;
    CString m_strExpression;
    std::string m_bytes; // the formula as GB18030 bytes
    std::vector<Operator> m_operators;
    std::vector<Operand> m_operands;
    std::vector<Operand> m_variables;         // one per distinct name
    std::vector<std::string> m_variableNames; // their names as text
    // The variables' names as text, for those whose bytes are whole characters (a name cut
    // inside a character can be given no value).
    std::unordered_map<std::string, int> m_variableByName;
};
