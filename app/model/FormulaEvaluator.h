// The fee formula evaluator: short arithmetic formulas over named figures, as users type them for
// the bases of fee items and the quantities of quota rows ("(DERG+DECL)*0.05", "ROUND(L/50)").
// A table-driven shift-reduce parser that computes while it parses; each Evaluate scans the text
// from the start.
//
// Syntax: + - lowest, * / next, ^ (right-associative) and MOD, a unary minus before a number,
// variable or function call, parentheses, numbers with an optional exponent ("1E-2"), and the
// functions ABS ATAN COS EXP LN ROUND SIN SQRT SQR TRUNC NOT BOOL SGN. Letters are read without
// regard to case. Variable names are letters, digits and "_", beginning with a letter.
#pragma once

#include "platform/base/CString.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFormulaEvaluator {
public:
    CFormulaEvaluator() = default;
    CFormulaEvaluator(const CFormulaEvaluator&) = delete;
    CFormulaEvaluator& operator=(const CFormulaEvaluator&) = delete;

    // Replaces the value of the variable of that name (compared without regard to case), or
    // appends a variable that keeps the name as given.
    void SetVariable(double value, const CString& name);
    // The value of the variable of that name, compared without regard to case; FALSE and the
    // target untouched when there is none.
    int GetVariable(const CString& name, double* value) const;
    // Parses and computes m_strExpr with the current variables; sets m_bFailed, m_dResult and
    // m_nError. The text is upper-cased in place.
    void Evaluate();
    // Where the last Evaluate stopped, as a byte index of m_strExpr: after a syntax error, the
    // start of the offending token (for an undefined variable, the end of its name).
    size_t GetErrorPosition() const { return m_nPos; }

    CString m_strExpr;
    int m_bMathError = 0; // an arithmetic error (or a "!") met by the last Evaluate
    int m_nError = 0;     // the syntax error of the last Evaluate (the codes below); 0 for none
    int m_bFailed = 0;    // 1 when the last Evaluate failed
    double m_dResult = 0; // its value; 0 when it failed

    // Syntax error codes.
    enum {
        kStackFull = 1,
        kOperandExpected = 3,
        kOperatorExpected = 4,
        kParenAfterFunction = 5,
        kCloseParenExpected = 6,
    };

private:
    // Token kinds.
    enum Token {
        kPlus,
        kMinus,
        kTimes,
        kDivide,
        kPower,
        kLParen,
        kRParen,
        kNum,
        kFunc,
        kEnd,
        kBad,
        kBang,
        kMod,
    };

    struct Record {
        int state = 0;
        double value = 0;
        int function = -1; // of a FUNC record: which function
    };

    struct Variable {
        std::string name;  // as first given
        std::string upper; // upper-cased, the key
        double value;
    };

    static constexpr int kStackSize = 100;

    void Scan();
    void ScanNumber();
    void ScanIdentifier();
    void Shift(int state);
    void Reduce(int production);
    bool Push(int state);
    void Apply(int production, const Record* right);
    double Power(double base, double exponent);
    double Function(int function, double x);
    double Modulo(double a, double b);
    // The variable whose upper-cased name is `upper`.
    const Variable* Find(std::string_view upper) const;
    // The slot that holds `upper`, or the free slot where it belongs.
    size_t Slot(std::string_view upper) const;

    Record m_token; // the token just read (number, variable value, function name)
    Record m_work;  // the value a reduction computes
    std::array<Record, kStackSize> m_stack;
    int m_nTop = -1;
    Token m_nToken = kEnd;
    size_t m_nPos = 0; // the next character of the text
    size_t m_nTokenLength = 0;
    std::vector<Variable> m_variables; // in the order of first definition
    // An open-addressed index of m_variables by upper-cased name; -1 marks a free slot.
    std::vector<int> m_slots;
};
