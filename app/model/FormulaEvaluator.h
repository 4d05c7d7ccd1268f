// The fee formula evaluator: short arithmetic formulas over named figures, as users type them for
// the bases of fee items and the quantities of quota rows ("(DERG+DECL)*0.05", "ROUND(L/50)").
// A table-driven shift-reduce parser that computes while it parses; each Evaluate scans the text
// from the start. A formula evaluated many times over changing values (the fee items of every
// project item) can be read into its tokens once, its names bound to slots of the evaluator, and
// evaluated from them with the same outcome.
//
// Syntax: + - lowest, * / next, ^ (right-associative) and MOD, a unary minus before a number,
// variable or function call, parentheses, numbers with an optional exponent ("1E-2"), and the
// functions ABS ATAN COS EXP LN ROUND SIN SQRT SQR TRUNC NOT BOOL SGN. Letters are read without
// regard to case. Variable names are letters, digits and "_", beginning with a letter.
#pragma once

#include "app/model/ArithmeticFault.h"

#include "platform/base/CString.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFormulaEvaluator {
    struct Lexeme;
    struct Step;

public:
    // A formula text read into its tokens by one evaluator, for that evaluator alone. A formula
    // that parses, its names taken as numbers, also keeps the computations of its parse in
    // order: while all its names have values, evaluating it is doing those.
    class Formula {
    public:
        Formula() = default;

        // Whether it parses, its names taken as numbers: a syntax error or a "!" does not. A
        // formula that does not parse fails whatever values its names have.
        bool Parses() const { return !m_steps.empty(); }
        // The slots of the names it uses, in order, each as often as it is used.
        const std::vector<int>& Names() const { return m_names; }

    private:
        friend class CFormulaEvaluator;
        std::vector<Lexeme> m_lexemes; // up to and with the token that ends every parse
        std::vector<Step> m_steps;     // empty unless it parses
        std::vector<int> m_names;      // the slots of the names it uses
        size_t m_end = 0;              // where its parse ends
    };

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

    // Reads a formula text, upper-cased as Evaluate upper-cases it, into its tokens; every name
    // in it is bound to the slot of its variable, which need not have a value yet.
    Formula Read(const CString& text);
    // Evaluates a formula this evaluator read, as Evaluate would evaluate its text with the
    // current variables: the same m_bFailed, m_dResult, m_nError and error position (a byte
    // index of the text read). m_strExpr is left alone.
    void Evaluate(const Formula& formula);

    // The slot of the variable of that name (compared without regard to case); a new variable
    // has no value until one is set.
    int Bind(const CString& name);
    void SetSlot(int slot, double value);
    // FALSE, and the target untouched, when the slot's variable has no value.
    int GetSlot(int slot, double* value) const;
    // The name of the slot's variable as first given (a name read from a formula upper-cased).
    CString SlotName(int slot) const;
    // Takes every variable's value away: the names keep their slots, and a formula that uses
    // one fails until a value is set again.
    void ClearValues();

    CString m_strExpr;
    int m_bMathError = 0; // an arithmetic error (or a "!") met by the last Evaluate
    // The first arithmetic error the last Evaluate met; none for a "!".
    ArithmeticFault m_nArithmeticFault = ArithmeticFault::kNone;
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
        kName, // a name, looked up when the parser takes it: a number, or BAD when undefined
    };

    // One token of a formula text: its kind, its value (a number), its function (FUNC) or the
    // slot of its variable (a name read by Read), where it ends and how long it is.
    struct Lexeme {
        Token kind = kEnd;
        int function = -1;
        int slot = -1;
        double value = 0;
        size_t end = 0;
        size_t length = 0;
        size_t nameStart = 0; // of a name: where it begins
    };

    // One computation of a parse: a number or a variable's value pushed, or a production (9, 16
    // or a binary one) applied to the values on top.
    struct Step {
        enum : int { kPushNumber = -1, kPushVariable = -2 };
        int what;          // kPushNumber, kPushVariable or the production
        int argument = -1; // the variable's slot, or the function of production 16
        double value = 0;  // the number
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
        uint64_t generation; // it has a value while this is the evaluator's m_generation
    };

    static constexpr int kStackSize = 100;

    // Reads the token at `pos` of an upper-cased text; a name is left to the caller.
    static Lexeme ScanAt(const std::string& text, size_t pos);
    static void ScanNumber(const std::string& text, Lexeme& lexeme);
    static void ScanIdentifier(const std::string& text, Lexeme& lexeme);
    // Takes the next token: from the formula being evaluated, or scanned from m_strExpr.
    void Scan();
    // Makes `lexeme` the current token, a name taking its variable's value or becoming BAD.
    void Take(const Lexeme& lexeme, const Variable* variable);
    void Parse();
    bool HasValue(const Variable& variable) const { return variable.generation == m_generation; }
    // The index of the variable whose upper-cased name is `upper`, appended (without a value)
    // when there is none.
    size_t Intern(std::string_view upper, const CString& name);
    void Shift(int state);
    void Reduce(int production);
    bool Push(int state);
    void Apply(int production, const Record* right);
    // Notes an arithmetic error; the first one of an evaluation is its fault.
    void MathError(ArithmeticFault fault);
    // The value of a binary production.
    double Combine(int production, double a, double b);
    // Does the steps of a formula that parses and whose names all have values.
    void Run(const Formula& formula);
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
    const Formula* m_formula = nullptr; // the formula being evaluated; none for m_strExpr
    size_t m_nNext = 0;                 // its next token
    // While a formula is read: where its parse puts its steps, names being taken as numbers,
    // and the slot of the current token when it is a name.
    std::vector<Step>* m_recording = nullptr;
    int m_nTokenSlot = -1;
    uint64_t m_generation = 1;
    std::vector<Variable> m_variables; // in the order of first definition
    // An open-addressed index of m_variables by upper-cased name; -1 marks a free slot.
    std::vector<int> m_slots;
};

// A syntax error of the fee evaluator in words, and the character of the text where it was found.
struct FormulaSyntaxError {
    const char* message;
    int character; // from 0
};
// The syntax error `error` (m_nError) that an evaluation of `text` met at byte `at`
// (GetErrorPosition): an operand missing right after a name is a name without a value.
FormulaSyntaxError DescribeFormulaSyntaxError(int error, std::string_view text, size_t at);
