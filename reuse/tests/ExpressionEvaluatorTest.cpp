/*
 * Checks the expression evaluator through a subclass that supplies the operands. SetExpression
 * parses the text and asks ResolveName or ResolveFunction for a value source for each operand that
 * is not a number. Evaluate then reads GetValue from the sources it was given, without resolving
 * again. The subclass owns those sources, so they have to stay alive as long as the expression
 * that uses them. Table-driven tests cover valid and malformed texts, and the rest look at
 * resolution, tokens and deep nesting.
 */
#include "reuse/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace expression_evaluator_test {

using namespace FVReuse;

namespace {

// The value stays public and writable so that a test can change an operand after the expression
// was parsed and see the next evaluation pick it up.
class Variable : public CFVValueSource {
public:
    explicit Variable(double value) : value(value) {}
    double GetValue() override { return value; }
    double value;
};

// Names resolve to variables; Sum(...) and Count(...) to one source per call.
class TestEvaluator : public CFVExpressionEvaluator {
public:
    // Held by pointer because the evaluator keeps the raw address it got from ResolveName; the
    // variable must not move while an expression refers to it.
    std::map<std::string, std::unique_ptr<Variable>> names;
    std::vector<std::pair<CString, CString>> calls;
    int resolutions = 0;

    Variable& Define(const std::string& name, double value) {
        // Defining a name again destroys its earlier variable, so a reference returned before, or
        // an expression already resolved against it, would dangle. Define names before
        // SetExpression, and each one once.
        names[name] = std::make_unique<Variable>(value);
        return *names[name];
    }

protected:
    CFVValueSource* ResolveFunction(const CString& name, const CString& argument) override {
        ++resolutions;
        // Recorded before the name is checked, so calls to unknown functions are counted and
        // listed too.
        calls.emplace_back(name, argument);
        // A null source marks the function as unknown, which is what makes "Avg(Amount)" invalid
        // in the malformed cases.
        if (name != "Sum" && name != "Count")
            return nullptr;
        // Sum is worth 10 and Count 4 whatever the argument. The sources sit behind unique_ptr, so
        // growth of the vector leaves the addresses already handed out intact; they pile up until
        // the evaluator is destroyed.
        m_callResults.push_back(std::make_unique<Variable>(name == "Sum" ? 10 : 4));
        return m_callResults.back().get();
    }
    CFVValueSource* ResolveName(const CString& name) override {
        ++resolutions;
        auto found = names.find(name.str());
        // Null for an undefined name makes the whole expression invalid, as "x+nope" shows
        // although x is known.
        return found == names.end() ? nullptr : found->second.get();
    }

private:
    std::vector<std::unique_ptr<Variable>> m_callResults;
};

struct Case {
    const char* expression;
    bool valid;
    double value;
};

} // namespace

TEST(ExpressionEvaluator, EvaluatesOrdinaryArithmetic) {
    const Case cases[] = {
        {"2+3*4", true, 14},
        {"(2+3)*4", true, 20},
        {"8/4/2", true, 1},
        {"2*3*4", true, 24},
        {"-3+5", true, 2},
        {"5-3", true, 2},
        {"2*(-3)", true, -6},
        {"-(2+3)", true, -5},
        {"-(2+3)*2", true, -10},
        {"+4", true, 4},
        {"x*2", true, 6},
        {"2*x", true, 6},
        {"-x*2+1", true, -5},
        {" 1.5 + .5 ", true, 2},
        {"2*3+4*5", true, 26},
        {"100/10*2", true, 20},
        {"(((7)))", true, 7},
        {"Sum(Amount)*2-Count( Rows )", true, 16},
        {"unit price*2", true, 5},
        // Operators of one level apply left to right.
        {"10-3-2", true, 5},
        {"10-3+2", true, 9},
        {"2-3+4", true, 3},
        // A bracketed group is one operand.
        {"1+(2)*3", true, 7},
        {"1+(1+1)*3-1", true, 6},
        // Brackets left open close at the end, every one of them.
        {"(2+3", true, 5},
        {"2+(3+4", true, 9},
        {"2*(3+(4", true, 14},
        // A surplus ")" closes everything before it; where nothing is open it adds nothing.
        {"2+3)*4", true, 20},
        {"2+3))", true, 5},
        {")2", true, 2},
        // Empty brackets add nothing.
        {"()", true, 0},
        {"(())", true, 0},
        {"(", true, 0},
        {"()+2", true, 2},
        {"2()", true, 2},
        {"(2)()*3", true, 6},
        // A "*" or "/" at the start takes the operand that follows.
        {"*4", true, 4},
        {"/x", true, 3},
        {"*(2+3)*2", true, 10},
        {"()*4", true, 4},
        // A division by zero leaves the left operand.
        {"7/0", true, 7},
        {"1+7/(2-2)", true, 8},
    };
    for (const Case& c : cases) {
        // A new evaluator for each row, so no token or resolved source of one expression can
        // influence the next.
        TestEvaluator e;
        e.Define("x", 3);
        e.Define("unit price", 2.5);
        e.SetExpression(c.expression);
        // Validity needs its own check because 0 is also what an invalid expression evaluates to:
        // "()" is valid and 0, while an empty text is invalid and 0.
        EXPECT_EQ(e.IsValid(), c.valid) << c.expression;
        // Two rows worked out: "Sum(Amount)*2-Count( Rows )" is 10*2-4 = 16, and "1+7/(2-2)" drops
        // the division by zero, keeps the 7 and gives 1+7 = 8.
        EXPECT_DOUBLE_EQ(e.Evaluate(), c.value) << c.expression;
        // Every evaluation starts afresh.
        EXPECT_DOUBLE_EQ(e.Evaluate(), c.value) << c.expression;
    }
}

// Operands side by side, missing operands and signs after an operator are refused: "2*-3" is
// invalid, whereas "2*(-3)" in the table above gives -6.
TEST(ExpressionEvaluator, MalformedExpressionsAreInvalidAndZero) {
    const char* cases[] = {
        "1 2",  "2*",  "2*-3",   "3+",      "5--3", "2(3)", "",       "   ",
        "2+*3", "-",   "(2)(3)", "Sum(a)3", "1-+2", "nope", "x+nope", "Avg(Amount)",
        "2*()", "2+(", "**4",    "(*4)",    "*",    "2+)",
    };
    for (const char* expression : cases) {
        TestEvaluator e;
        e.Define("x", 3);
        e.SetExpression(expression);
        EXPECT_FALSE(e.IsValid()) << expression;
        EXPECT_EQ(e.Evaluate(), 0) << expression;
    }
}

TEST(ExpressionEvaluator, ResolvesOnceAndReadsValuesAtEveryEvaluation) {
    TestEvaluator e;
    Variable& amount = e.Define("Amount", 3);
    // Each mention resolves separately, so the two Amounts and the Sum make 3 resolutions. The
    // values are 3*3+10 = 19, then 4*4+10 = 26 once amount changes, with the count still 3.
    e.SetExpression("Amount*Amount+Sum( 金额 )");
    ASSERT_TRUE(e.IsValid());
    EXPECT_EQ(e.resolutions, 3);
    EXPECT_DOUBLE_EQ(e.Evaluate(), 19);
    amount.value = 4;
    EXPECT_DOUBLE_EQ(e.Evaluate(), 26);
    EXPECT_EQ(e.resolutions, 3);
    // Fatal on failure, because the lines below index calls[0].
    ASSERT_EQ(e.calls.size(), 1u);
    EXPECT_EQ(e.calls[0].first, "Sum");
    // The argument arrives without its surrounding blanks, while GetExpression returns the text
    // exactly as it was set.
    EXPECT_EQ(e.calls[0].second, "金额");
    EXPECT_EQ(e.GetExpression(), "Amount*Amount+Sum( 金额 )");
}

// The derived class shows an expression of one name or one call by itself.
TEST(ExpressionEvaluator, ExposesItsTokens) {
    TestEvaluator e;
    // A blank before the bracket still makes a call, and the missing ")" is supplied at the end,
    // so all of it becomes one token.
    e.SetExpression(" Sum (Amount ");
    ASSERT_TRUE(e.IsValid());
    ASSERT_EQ(e.GetTokenCount(), 1);
    EXPECT_EQ(e.GetToken(0).kind, fvtkCall);
    EXPECT_EQ(e.calls.back().second, "Amount");
    EXPECT_DOUBLE_EQ(e.GetToken(0).OperandValue(), 10);

    e.SetExpression("-2.5*(1)");
    // The tokens are -2.5, *, (, 1 and ). The leading minus is folded into the number instead of
    // taking a token of its own.
    ASSERT_EQ(e.GetTokenCount(), 5);
    EXPECT_EQ(e.GetToken(0).kind, fvtkNumber);
    EXPECT_EQ(e.GetToken(0).number, -2.5);
    EXPECT_EQ(e.GetToken(1).kind, fvtkMultiply);
    EXPECT_EQ(e.GetToken(2).kind, fvtkOpen);
    EXPECT_EQ(e.GetToken(4).kind, fvtkClose);
}

// Deep nesting is handled without recursion.
TEST(ExpressionEvaluator, DeepBracketsDoNotExhaustTheStack) {
    TestEvaluator e;
    // With one stack frame or more per bracket, 200000 levels would be likely to overflow the
    // stack; the result must still be 1+2 = 3.
    const std::string deep = std::string(200000, '(') + "1+2" + std::string(200000, ')');
    e.SetExpression(deep.c_str());
    EXPECT_TRUE(e.IsValid());
    EXPECT_DOUBLE_EQ(e.Evaluate(), 3);
}

} // namespace expression_evaluator_test
