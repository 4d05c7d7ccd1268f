/*
 * Feeds formulas to CExprEvaluator and checks the value, error code, failed flag and message that
 * come back. A table drives the single evaluations, all on one evaluator; the later tests take
 * several steps and pin down which errors and variables survive from one call to the next. The
 * working order is SetExpression, then SetVariable for each name, then Evaluate, then the getters.
 * Compile errors can already be read after SetExpression.
 */
#include "app/model/ExprEvaluator.h"

#include "app/model/MathErrors.h"

#include "platform/base/Gb18030.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The result alone does not prove success or failure: "1/0+1" carries this value on and yields
// kFailed + 1, and "10^(-400)" yields 0 with code 4.
constexpr double kFailed = CExprEvaluator::kFailedValue;

struct Case {
    const char* formula;
    std::vector<std::pair<const char*, double>> variables;
    double value;
    // 0 is success. An invalid character gives minus its position counted from 1, so "1 +2" gives
    // -2. Positive codes are not unique: 1 is both a surplus right bracket and an asin domain
    // error, so the message is needed to tell them apart.
    int code;
    // 0 does not mean success: "A.X/B.Y" with B.Y = 0 has code 9 and flag 0, because a new
    // variable value can mend it. The right operand decides for operators: "(0-1)^A.X" gives 0,
    // "A.X/(1-1)" gives 1.
    int failed;
    const char* message;
};

// Equal priorities run left to right even for powers, so "2^3^2" is 8^2 = 64 and not 2^9 = 512. A
// leading minus is applied after the power, hence -4 for "-2^2". A sign is accepted at the start
// or after a left bracket, but not straight after an operator, as "2*-3" shows.
const Case kCases[] = {
    // Priorities: brackets, functions, "^", "*" and "/", "+" and "-", each left to right.
    {"1+2*3", {}, 7, 0, 0, "Good!"},
    {"(1+2)*3", {}, 9, 0, 0, "Good!"},
    {"2^3^2", {}, 64, 0, 0, "Good!"},
    {"-2^2", {}, -4, 0, 0, "Good!"},
    {"2^(-1)", {}, 0.5, 0, 0, "Good!"},
    {"+5-(-3)*2", {}, 11, 0, 0, "Good!"},
    {"sqrt4+1", {}, 3, 0, 0, "Good!"},
    {"2*sqrt(4)", {}, 4, 0, 0, "Good!"},
    {"10-4-3", {}, 3, 0, 0, "Good!"},
    {"2*cos(0)+sin(0)+atan(0)+tan(0)", {}, 2, 0, 0, "Good!"},
    {"2*-3", {}, kFailed, 12, 1, "Oprand less!"},
    {"-", {}, kFailed, 12, 1, "Oprand is less!"},
    // Full precision from step to step: no digit of a money total is lost.
    {"1234567+1", {}, 1234568, 0, 0, "Good!"},
    {"12345678*1", {}, 12345678, 0, 0, "Good!"},
    {"A.X", {{"A.X", 1234.5678}}, 1234.5678, 0, 0, "Good!"},
    {"线路工程.安装*0.03", {{"线路工程.安装", 1234567}}, 37037.01, 0, 0, "Good!"},
    // Arithmetic errors: flag 1 when the operand is a number written in the formula.
    {"1/0", {}, kFailed, 9, 1, "Divisor is zero!"},
    {"A.X/B.Y", {{"A.X", 5}, {"B.Y", 0}}, kFailed, 9, 0, "Divisor is zero!"},
    {"A.X/(1-1)", {{"A.X", 5}}, kFailed, 9, 1, "Divisor is zero!"},
    {"1/0+1", {}, kFailed + 1, 9, 1, "Divisor is zero!"},
    {"sqrt(-4)", {}, kFailed, 5, 1, "Negative has no square root!"},
    {"log(0)", {}, kFailed, 4, 1, "log function exception. Argument domain error."},
    {"cot(0)", {}, kFailed, 7, 1, "Cotangent fonction exception!"},
    {"asin(2)", {}, kFailed, 1, 1, "arcsine function exception.Argument domain error."},
    {"acos(A.X)",
     {{"A.X", -3}},
     kFailed,
     1,
     0,
     "arccosine function exception.Argument domain error."},
    {"(0-1)^A.X", {{"A.X", 0.5}}, kFailed, 1, 0, "power function exception.Argument domain error."},
    {"0^(-1)", {}, kFailed, 2, 1, "power function exception.Argument singularity."},
    {"10^400", {}, kFailed, 3, 1, "power function exception.Overflow range error."},
    {"10^(-400)", {}, 0, 4, 1, "power function exception.Underflow range error."},
    // Compile errors.
    {"1 +2", {}, kFailed, -2, 1, "The 2th character,\" \" is invalidated!"},
    {"A;B", {}, kFailed, -2, 1, "The 2th character,\";\" is invalidated!"},
    {"((1)", {}, kFailed, 2, 1, "There are some more left brackets!"},
    {"(1))", {}, kFailed, 1, 1, "There are some more right brackets!"},
    {"1.2.3", {}, kFailed, 11, 1, "There are more than one point continuously!"},
    {"A.B.C", {}, kFailed, 11, 1, "There are more than one point continuously!"},
    {"2x", {}, kFailed, 11, 1, "Variant cann't start with digital (1 in expression)!"},
    {"1+2x", {}, kFailed, 11, 1, "Variant cann't start with digital (3 in expression)!"},
    {"", {}, kFailed, 12, 1, "Oprand is less or more!"},
    {"(1)(2)", {}, kFailed, 12, 1, "Oprand is less or more!"},
    {"A.X+1", {}, kFailed, 20, 1, "存在没有付值的变量"},
    {"A.X+1", {{"a.x", 1}}, kFailed, 20, 1, "存在没有付值的变量"}, // names keep their case
};

// Sharing one evaluator also tests the reset: earlier rows set A.X, yet "A.X+1" without variables
// must still end in code 20.
TEST(ExprEvaluatorTest, EvaluatesEveryCase) {
    CExprEvaluator evaluator;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formula);
        evaluator.SetExpression(c.formula);
        for (const auto& [name, value] : c.variables)
            evaluator.SetVariable(value, name);
        // The comparison allows for rounding in the last binary digits, which products such as
        // 1234567*0.03 need.
        EXPECT_DOUBLE_EQ(evaluator.Evaluate(), c.value);
        EXPECT_EQ(evaluator.GetErrorCode(), c.code);
        EXPECT_EQ(evaluator.IsFailed(), c.failed);
        EXPECT_EQ(evaluator.GetErrorMessage(), c.message);
    }
}

// An empty evaluator reports code 0 and "Good" until it is evaluated; evaluating "" gives code 12.
// Evaluate's own success message is "Good!", with the exclamation mark.
TEST(ExprEvaluatorTest, ConstructionCompilesAndReportsGood) {
    CExprEvaluator empty;
    EXPECT_EQ(empty.GetErrorCode(), 0);
    EXPECT_EQ(empty.GetErrorMessage(), "Good");
    CExprEvaluator formula("(1+2)*3");
    EXPECT_EQ(formula.Evaluate(), 9);
}

TEST(ExprEvaluatorTest, AFailedFormulaStaysFailedUntilTheNextExpression) {
    CExprEvaluator evaluator;
    evaluator.SetExpression("A.X*2");
    EXPECT_EQ(evaluator.Evaluate(), kFailed);
    EXPECT_EQ(evaluator.GetErrorCode(), 20);
    evaluator.SetVariable(4, "A.X");
    EXPECT_EQ(evaluator.Evaluate(), kFailed); // the failure stands
    // Setting the same text again is enough to lift the failure; the value is then supplied anew,
    // and 4*2 gives 8.
    evaluator.SetExpression("A.X*2");
    evaluator.SetVariable(4, "A.X");
    EXPECT_EQ(evaluator.Evaluate(), 8);
    EXPECT_EQ(evaluator.GetErrorMessage(), "Good!");
}

TEST(ExprEvaluatorTest, AnErrorOnAVariableIsClearedByTheNextEvaluation) {
    CExprEvaluator evaluator;
    evaluator.SetExpression("A.X/B.Y");
    evaluator.SetVariable(6, "A.X");
    evaluator.SetVariable(0, "B.Y");
    EXPECT_EQ(evaluator.Evaluate(), kFailed);
    EXPECT_EQ(evaluator.GetErrorCode(), 9);
    EXPECT_EQ(evaluator.IsFailed(), 0);
    // Only the divisor is replaced. A.X keeps its 6 and the expression is not set again, so the
    // result is 6/3 = 2.
    evaluator.SetVariable(3, "B.Y");
    EXPECT_EQ(evaluator.Evaluate(), 2);
    EXPECT_EQ(evaluator.GetErrorCode(), 0);
}

// Indexes start at 0, a repeated name keeps its first place, and the constant 0.017 is not
// counted.
TEST(ExprEvaluatorTest, ListsItsVariablesOnceInOrderOfAppearance) {
    CExprEvaluator evaluator;
    evaluator.SetExpression("(线路工程.安装+B)*0.017+线路工程.安装");
    ASSERT_EQ(evaluator.GetVariableCount(), 2);
    EXPECT_EQ(evaluator.GetVariableName(0), "线路工程.安装");
    EXPECT_EQ(evaluator.GetVariableName(1), "B");
}

// Function names are found wherever they stand, also inside a name.
TEST(ExprEvaluatorTest, FunctionNamesSplitVariableNames) {
    CExprEvaluator evaluator;
    // "cos" is taken as the function, which leaves "t" as its operand and only variable.
    evaluator.SetExpression("cost");
    ASSERT_EQ(evaluator.GetVariableCount(), 1);
    EXPECT_EQ(evaluator.GetVariableName(0), "t");
}

// The text is scanned as GB18030 bytes: a double-byte character whose second byte is "^" splits
// a name at a power operator, and one whose second byte is an invalid character fails.
TEST(ExprEvaluatorTest, ScansDoubleByteCharactersAsTwoBytes) {
    const std::string caret = gb::ToUtf8("\x81\x5E"); // second byte "^"
    const std::string at = gb::ToUtf8("\x81\x40");    // second byte "@"
    CExprEvaluator evaluator;
    evaluator.SetExpression(CString("A" + caret + "B"));
    EXPECT_EQ(evaluator.GetErrorCode(), 0);
    EXPECT_EQ(evaluator.GetVariableCount(), 2); // "A\x81" and "B"
    // The whole name matches neither piece, so both variables stay without a value and Evaluate
    // ends in code 20, although the expression compiled with code 0.
    evaluator.SetVariable(2, CString("A" + caret + "B"));
    EXPECT_EQ(evaluator.Evaluate(), kFailed);
    EXPECT_EQ(evaluator.GetErrorCode(), 20);

    // 甲 fills bytes 1 and 2, \x81 is byte 3 and "@" byte 4: the position in the code counts bytes,
    // not characters.
    evaluator.SetExpression(CString("甲" + at));
    EXPECT_EQ(evaluator.GetErrorCode(), -4); // the fourth byte
    EXPECT_EQ(evaluator.IsFailed(), 1);
}

// A guarded call clears the pending error first, so an error left by another computation is
// never taken over.
TEST(ExprEvaluatorTest, TakesOverOnlyTheErrorOfItsOwnCall) {
    // Plants an overflow that no formula here caused; 2^10 must still report code 0.
    matherr::SetPending(matherr::kOverflow, "");
    CExprEvaluator evaluator;
    evaluator.SetExpression("2^10");
    EXPECT_EQ(evaluator.Evaluate(), 1024);
    EXPECT_EQ(evaluator.GetErrorCode(), 0);

    evaluator.SetExpression("tan(A.X)");
    evaluator.SetVariable(0.5, "A.X");
    EXPECT_DOUBLE_EQ(evaluator.Evaluate(), std::tan(0.5));
    EXPECT_EQ(evaluator.GetErrorCode(), 0);
    // A successful guarded call must also leave nothing pending for whichever computation comes
    // next.
    EXPECT_EQ(matherr::PendingCode(), matherr::kNone);
}

} // namespace
