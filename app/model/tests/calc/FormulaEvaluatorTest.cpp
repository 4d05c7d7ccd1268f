#include "app/model/FormulaEvaluator.h"

#include "app/model/MathErrors.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>

namespace formula_evaluator_test {

namespace {

constexpr int kOk = -1;  // the formula evaluates
constexpr int kMath = 0; // fails with no syntax error: an arithmetic error or a "!"

struct Case {
    const char* formula;
    int error; // kOk, kMath or the syntax error code
    double value;
};

// With DERG = 1000 and DECL = 500 defined.
const Case kCases[] = {
    // Priorities and associativity. A product after a sum or a difference binds first.
    {"2+3*4", kOk, 14},
    {"1-2*3", kOk, -5},
    {"1-2*3+4", kOk, -1},
    {"10-4/2", kOk, 8},
    {"2+3*4^2", kOk, 50},
    {"5-3-1", kOk, 1},
    {"8/4/2", kOk, 1},
    {"(2+3)*4", kOk, 20},
    {"2^3^2", kOk, 512},
    {"2^-2", kOk, 0.25},
    {"-2^2", kMath, 0}, // a negative base
    {"-3+5", kOk, 2},
    {"0^2", kMath, 0},
    {"0^0", kOk, 1},
    {"7 MOD 3*2", kOk, 2},
    {"2*7 MOD 3", CFormulaEvaluator::kOperatorExpected, 0},
    {"8 MOD 3 MOD 2", kOk, 0},
    {"7 MOD 0.3", kMath, 0},
    {"-7 MOD 3", kOk, -1},
    {"7.6 MOD 3", kOk, 2},
    // Functions.
    {"ROUND(2.5)", kOk, 2},
    {"ROUND(2.6)", kOk, 3},
    {"ROUND(-2.5)", kOk, -3},
    {"ROUND(3)", kOk, 3},
    {"ROUND(2E9)", kMath, 0},
    {"TRUNC(-2.7)", kOk, -2},
    {"SGN(-5)", kOk, 0},
    {"SGN(0)", kOk, 0},
    {"SGN(0.1)", kOk, 1},
    {"NOT(0.0005)", kOk, 1},
    {"NOT(2)", kOk, 0},
    {"BOOL(-1)", kOk, 1},
    {"SQR(16)", kOk, 4},
    {"SQR(-4)", kOk, 9999999.0}, // the math-error handler's substitute
    {"abs(-3)", kOk, 3},
    {"-ABS(3)", kOk, -3},
    {"EXP(0)+LN(1)+COS(0)+SIN(0)+ATAN(0)", kOk, 2},
    {"SQRT(2.25)", kOk, 1.5},
    // Arithmetic errors.
    {"1/0", kMath, 0},
    {"1/0.0000001", kMath, 0},
    {"LN(0)", kMath, 0},
    {"SQRT(-1)", kMath, 0},
    {"EXP(11357)", kMath, 0},
    {"EXP(710)", kOk, 9999999.0}, // overflow: the handler's substitute
    {"1E9999", kMath, 0},         // beyond the double range
    {"1+2!", CFormulaEvaluator::kOperatorExpected, 0},
    {"(!)", kMath, 0},
    // Numbers.
    {"1E2", kOk, 100},
    {"1E-2", kOk, 0.01},
    {"2*.5", kOk, 1},
    {".5", kOk, 0.5},
    {"1.5.2", CFormulaEvaluator::kOperatorExpected, 0},
    // Syntax errors.
    {"", CFormulaEvaluator::kOperandExpected, 0},
    {"(2+3", CFormulaEvaluator::kCloseParenExpected, 0},
    {"2+", CFormulaEvaluator::kOperandExpected, 0},
    {"SIN 2", CFormulaEvaluator::kParenAfterFunction, 0},
    {"-(2)", CFormulaEvaluator::kParenAfterFunction, 0},
    {"-((2))", CFormulaEvaluator::kParenAfterFunction, 0},
    {"1,5", CFormulaEvaluator::kOperatorExpected, 0},
    {"2*UNKNOWN", CFormulaEvaluator::kOperandExpected, 0},
    {"SIN(1", CFormulaEvaluator::kCloseParenExpected, 0},
    {"2 3", CFormulaEvaluator::kOperatorExpected, 0},
    {"人工", CFormulaEvaluator::kOperandExpected, 0},
    // Variables, in any case.
    {"(derg+DECL)*0.05", kOk, 75},
    {"Derg/DeCl", kOk, 2},
    {"-DERG", kOk, -1000},
};

class FormulaEvaluatorTest : public ::testing::Test {
protected:
    FormulaEvaluatorTest() {
        evaluator.SetVariable(1000, "DERG");
        evaluator.SetVariable(500, "DECL");
    }

    void Run(const std::string& formula) {
        evaluator.m_strExpr = formula.c_str();
        evaluator.Evaluate();
    }

    CFormulaEvaluator evaluator;
};

TEST_F(FormulaEvaluatorTest, EvaluatesEveryCase) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formula);
        Run(c.formula);
        if (c.error == kOk) {
            EXPECT_EQ(evaluator.m_bFailed, 0);
            EXPECT_EQ(evaluator.m_nError, 0);
            EXPECT_DOUBLE_EQ(evaluator.m_dResult, c.value);
        } else {
            EXPECT_EQ(evaluator.m_bFailed, 1);
            EXPECT_EQ(evaluator.m_nError, c.error);
            EXPECT_EQ(evaluator.m_dResult, 0.0);
        }
    }
}

TEST_F(FormulaEvaluatorTest, NestingBeyondTheStackFailsAndTheNextEvaluationStartsAfresh) {
    Run(std::string(99, '(') + "1" + std::string(99, ')'));
    EXPECT_EQ(evaluator.m_nError, CFormulaEvaluator::kStackFull);
    EXPECT_EQ(evaluator.m_bFailed, 1);
    EXPECT_EQ(evaluator.m_dResult, 0.0);

    Run(std::string(40, '(') + "1" + std::string(40, ')'));
    EXPECT_EQ(evaluator.m_nError, 0);
    EXPECT_EQ(evaluator.m_bFailed, 0);
    EXPECT_EQ(evaluator.m_dResult, 1.0);
}

TEST_F(FormulaEvaluatorTest, FormulaTextIsUpperCasedInPlace) {
    Run("derg*2");
    EXPECT_EQ(evaluator.m_strExpr, "DERG*2");
    EXPECT_EQ(evaluator.m_dResult, 2000);
}

TEST(FormulaEvaluatorVariables, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    CFormulaEvaluator evaluator;
    double value = -1;
    EXPECT_FALSE(evaluator.GetVariable("RGF", &value));
    EXPECT_EQ(value, -1);

    evaluator.SetVariable(12, "rgf");
    evaluator.SetVariable(34, "RGF"); // replaces the value of "rgf"
    ASSERT_TRUE(evaluator.GetVariable("Rgf", &value));
    EXPECT_EQ(value, 34);
    EXPECT_FALSE(evaluator.GetVariable("RG", &value));

    // Published values persist from one formula to the next.
    evaluator.m_strExpr = "rgf*2";
    evaluator.Evaluate();
    EXPECT_EQ(evaluator.m_dResult, 68);
    evaluator.SetVariable(evaluator.m_dResult, "DYJ");
    evaluator.m_strExpr = "DYJ+RGF";
    evaluator.Evaluate();
    EXPECT_EQ(evaluator.m_dResult, 102);
}

// A function or variable name can hold digits and "_" after its first letter; a name that is a
// function's is never a variable.
TEST(FormulaEvaluatorVariables, IdentifiersAreWholeWords) {
    CFormulaEvaluator evaluator;
    evaluator.SetVariable(3, "A_1");
    evaluator.SetVariable(5, "SINX");
    evaluator.SetVariable(7, "ABS");
    evaluator.m_strExpr = "a_1*sinx";
    evaluator.Evaluate();
    EXPECT_EQ(evaluator.m_dResult, 15);
    evaluator.m_strExpr = "ABS+1";
    evaluator.Evaluate();
    EXPECT_EQ(evaluator.m_nError, CFormulaEvaluator::kParenAfterFunction);
}

// What one evaluation leaves for its caller.
struct Outcome {
    int failed, error, mathError;
    double result;
    size_t position;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "failed " << o.failed << " error " << o.error << " math " << o.mathError
               << " result " << o.result << " at " << o.position;
}

Outcome OutcomeOf(const CFormulaEvaluator& evaluator) {
    return {evaluator.m_bFailed, evaluator.m_nError, evaluator.m_bMathError, evaluator.m_dResult,
            evaluator.GetErrorPosition()};
}

Outcome FromText(CFormulaEvaluator& evaluator, const std::string& formula) {
    evaluator.m_strExpr = formula.c_str();
    evaluator.Evaluate();
    return OutcomeOf(evaluator);
}

Outcome FromRead(CFormulaEvaluator& evaluator, const CFormulaEvaluator::Formula& formula) {
    evaluator.Evaluate(formula);
    return OutcomeOf(evaluator);
}

// A formula read once gives, evaluation after evaluation, what its text gives: over every case
// above, while its names have values, after they have lost them and once they have them again.
TEST_F(FormulaEvaluatorTest, AFormulaReadOnceEvaluatesAsItsText) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formula);
        const CFormulaEvaluator::Formula formula = evaluator.Read(c.formula);
        EXPECT_EQ(FromRead(evaluator, formula), FromText(evaluator, c.formula));
        evaluator.ClearValues();
        EXPECT_EQ(FromRead(evaluator, formula), FromText(evaluator, c.formula));
        evaluator.SetVariable(1000, "DERG");
        evaluator.SetSlot(evaluator.Bind("decl"), 500);
        EXPECT_EQ(FromRead(evaluator, formula), FromText(evaluator, c.formula));
    }
}

// Random formulas of numbers, names with and without values, functions, operators, brackets
// and stray characters: a formula read once evaluates as its text, the values changing between
// evaluations.
TEST(FormulaEvaluatorRead, RandomFormulasEvaluateAsTheirText) {
    const char* pieces[] = {"A",    "b", "C1", "NOPE", "2",   "0",     "0.5",    "1E3",
                            ".25",  "+", "-",  "*",    "/",   "^",     " MOD ",  "(",
                            ")",    "(", ")",  "ABS(", "LN(", "SQRT(", "ROUND(", "EXP(",
                            "SGN(", " ", "!",  ",",    "-A",  "7",     "A*B",    "B/C1"};
    const double values[] = {0, 1, -1, 2.5, 1e-7, 800, -3.25};
    std::mt19937 random(20240611);
    CFormulaEvaluator evaluator;
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int count = 1 + int(random() % 9);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        const CFormulaEvaluator::Formula formula = evaluator.Read(text.c_str());
        for (int pass = 0; pass < 3; ++pass) {
            evaluator.ClearValues();
            for (const char* name : {"A", "B", "C1"}) {
                if (random() % 5 != 0)
                    evaluator.SetVariable(values[random() % std::size(values)], name);
            }
            SCOPED_TRACE(testing::Message() << "round " << round << ": " << text);
            ASSERT_EQ(FromRead(evaluator, formula), FromText(evaluator, text));
        }
    }
}

TEST(FormulaEvaluatorRead, SlotsAreTheVariablesOfTheirNames) {
    CFormulaEvaluator evaluator;
    const int slot = evaluator.Bind("rgf");
    EXPECT_EQ(evaluator.Bind("RGF"), slot);
    double value = -1;
    EXPECT_FALSE(evaluator.GetSlot(slot, &value)); // bound, without a value
    EXPECT_FALSE(evaluator.GetVariable("RGF", &value));
    EXPECT_EQ(value, -1);

    evaluator.SetVariable(12, "Rgf");
    ASSERT_TRUE(evaluator.GetSlot(slot, &value));
    EXPECT_EQ(value, 12);
    evaluator.SetSlot(slot, 34);
    ASSERT_TRUE(evaluator.GetVariable("rgf", &value));
    EXPECT_EQ(value, 34);

    // Clearing takes the value away from names and slots alike; formulas using them fail.
    evaluator.ClearValues();
    EXPECT_FALSE(evaluator.GetSlot(slot, &value));
    EXPECT_FALSE(evaluator.GetVariable("RGF", &value));
    const CFormulaEvaluator::Formula formula = evaluator.Read("RGF*2");
    evaluator.Evaluate(formula);
    EXPECT_EQ(evaluator.m_bFailed, 1);
    EXPECT_EQ(evaluator.m_nError, CFormulaEvaluator::kOperandExpected);
    EXPECT_EQ(evaluator.GetErrorPosition(), 3u); // after the name
    evaluator.SetSlot(slot, 5);
    evaluator.Evaluate(formula);
    EXPECT_EQ(evaluator.m_bFailed, 0);
    EXPECT_EQ(evaluator.m_dResult, 10);
}

TEST(FormulaEvaluatorMathErrors, OverflowLeavesThePendingErrorOfItsCall) {
    CFormulaEvaluator evaluator;
    evaluator.m_strExpr = "EXP(710)";
    evaluator.Evaluate();
    EXPECT_EQ(matherr::PendingCode(), matherr::kOverflow);
    EXPECT_STREQ(matherr::PendingMessage(), "Overflow range error.");
    // The next guarded call clears it.
    evaluator.m_strExpr = "EXP(1)";
    evaluator.Evaluate();
    EXPECT_EQ(matherr::PendingCode(), matherr::kNone);
}

} // namespace

} // namespace formula_evaluator_test
