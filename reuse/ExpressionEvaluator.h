// The arithmetic of memo box expressions: numbers, names and one-argument calls combined with
// + - * /, brackets and a leading sign. The expression is read once; a derived class resolves
// every name and call at that time into a value source, whose current value is read at every
// evaluation, so one expression serves every record and page.
//
// Arithmetic is the ordinary one: * and / bind tighter than + and -, operators of one level
// apply left to right, a bracketed group is one operand, and a leading sign (at the start or
// after "(") applies to its term. Texts that stored templates hold stay valid: a "*" or "/" at
// the start takes the operand that follows ("*4" is 4); a missing ")" is closed at the end; a
// surplus ")" closes everything before it as one group; empty brackets add nothing. Two
// operands in a row, an operator at the end and a name that means nothing are invalid. A
// division by zero leaves the left operand.
#pragma once

#include "platform/base/CString.h"

#include <vector>

namespace FVReuse {

// What a name or call stands for; owned by the derived evaluator, read at every evaluation.
class CFVValueSource {
public:
    virtual ~CFVValueSource() = default;
    virtual double GetValue() = 0;
};

enum FVTokenKind : int {
    fvtkPlus = 0,
    fvtkMinus = 1,
    fvtkMultiply = 2,
    fvtkDivide = 3,
    fvtkOpen = 4,
    fvtkClose = 5,
    fvtkNumber = 6,
    fvtkName = 7,
    fvtkCall = 8,
};

struct CFVExpressionToken {
    FVTokenKind kind = fvtkNumber;
    double number = 0;                // a number token's value
    CFVValueSource* source = nullptr; // a name or call token's source (not owned)

    // A number's value, or a name's or call's current value (0 without a source).
    double OperandValue() const;
};

class CFVExpressionEvaluator {
public:
    CFVExpressionEvaluator() = default;
    virtual ~CFVExpressionEvaluator() = default;

    // Stores the text, reads it into tokens, resolving names and calls, and checks it.
    void SetExpression(const char* text);
    // The value; 0 when the expression is not valid.
    double Evaluate() const;

    bool IsValid() const { return m_valid; }
    const CString& GetExpression() const { return m_text; }
    // So that a derived class can treat an expression of one name or call by itself.
    int GetTokenCount() const { return static_cast<int>(m_tokens.size()); }
    const CFVExpressionToken& GetToken(int index) const {
        return m_tokens.at(static_cast<size_t>(index));
    }

protected:
    // A name followed by "(argument)"; nullptr when there is no such function.
    virtual CFVValueSource* ResolveFunction(const CString& name, const CString& argument) = 0;
    // A bare name; nullptr when it means nothing.
    virtual CFVValueSource* ResolveName(const CString& name) = 0;

private:
    enum class Step { operand, add, subtract, multiply, divide, negate };
    struct Instruction {
        Step step;
        int token; // for operand steps
    };

    bool Tokenize();
    bool Compile();

    std::vector<CFVExpressionToken> m_tokens;
    bool m_valid = false;
    CString m_text;
    // The expression in postfix order, built by Compile.
    std::vector<Instruction> m_program;
    int m_stackDepth = 0;
};

} // namespace FVReuse
