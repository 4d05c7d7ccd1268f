// Compiling checks the characters and the brackets, then scans operators (with their priorities)
// and operands in one pass each; evaluating copies both lists and reduces them, passing every
// intermediate value through "%g" text, six significant digits, which the figures rely on.
#include "app/model/ExprEvaluator.h"

#include "app/model/MathErrors.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/Gb18030.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The message of a number with a second point.
constexpr const char* kTwoPointsMessage = "There are more than one point continuously!";

// Characters that no formula may hold.
constexpr char kInvalidCharacters[] = ";': []{}\\|,\"=&%$@#!`~?";

// A plain range test, independent of locale and well defined for bytes from 0x80 up, which may be
// negative as char; CharacterAt also uses it on the second byte of a character.
bool IsExprDigit(char c) {
    return c >= '0' && c <= '9';
}

// Function names, tried in this order at every byte, also inside a variable's name.
constexpr const char* kExprFunctions[] = {"sqrt", "log",  "sin",  "cos", "tan",
                                      "cot",  "asin", "acos", "atan"};

} // namespace

// Errors in the text do not throw; they stay in the error fields, and Evaluate then returns
// kFailedValue.
CExprEvaluator::CExprEvaluator(const CString& expression)
    : m_strErrorMessage("Good"), m_strExpression(expression) {
    Compile();
}

void CExprEvaluator::SetExpression(const CString& expression) {
    m_strExpression = expression;
    // Compile appends to these lists and writes the error fields only on failure, so both must be
    // reset before it runs. Values given by SetVariable go with them and must be set again.
    m_operators.clear();
    m_operands.clear();
    m_variables.clear();
    m_variableNames.clear();
    m_variableByName.clear();
    SetError(0, 0, "Good!");
    Compile();
}

// Also wipes the position and the arithmetic fault, so a new error cannot carry those of an
// earlier one. SetErrorAt therefore calls it first and fills in both afterwards.
void CExprEvaluator::SetError(int code, int failed, const CString& message) {
    m_nErrorCode = code;
    m_bFailed = failed;
    m_strErrorMessage = message;
    m_nErrorAt = -1;
    m_arithmeticFault = ArithmeticFault::kNone;
}

void CExprEvaluator::SetErrorAt(int code, int failed, const CString& message, int position,
                                ArithmeticFault fault) {
    SetError(code, failed, message);
    m_nErrorAt = position;
    m_arithmeticFault = fault;
}

CString CExprEvaluator::DescribeError() const {
    if (m_nErrorCode == 0)
        return CString();
    // Comes before the codes: faults 4, 5, 7 and 9 have no case below, and codes taken over from
    // matherr are not numbered with this switch in mind.
    if (m_arithmeticFault != ArithmeticFault::kNone)
        return ArithmeticFaultText(m_arithmeticFault);
    if (m_nErrorCode < 0) {
        // Undoes the coding of CheckCharacters, which stores -(index + 1) so that index 0 still
        // gives a nonzero code: a bad byte at index 4 is code -5, and 5 - 1 = 4 finds it again.
        const size_t at = size_t(-m_nErrorCode - 1);
        return CString(crt::Format("公式中不能有字符“%c”", at < m_bytes.size() ? m_bytes[at] : '?'));
    }
    switch (m_nErrorCode) {
    case 1:
        return "右括号没有对应的左括号";
    case 2:
        return "左括号没有对应的右括号";
    case 11:
        // Code 11 covers two faults that differ just in their message, so ScanOperands must go on
        // using this same constant for the second point.
        return m_strErrorMessage == kTwoPointsMessage ? "一个数中有两个小数点"
                                                      : "数字后紧跟着名称（名称不能以数字开头）";
    case 12:
        return "缺少运算数";
    case 20:
        return "公式中有没有值的变量";
    default:
        return "公式有误";
    }
}

// Gives -1 also for an error without a place, such as operands left over at the end of Evaluate.
// Otherwise the byte index becomes a character index.
int CExprEvaluator::GetErrorPosition() const {
    return m_nErrorCode == 0 || m_nErrorAt < 0 ? -1 : CharacterAt(m_nErrorAt);
}

int CExprEvaluator::GetVariablePosition(int index) const {
    // An index out of range throws std::out_of_range; a negative one turns into a huge size_t and
    // does the same.
    return CharacterAt(m_variables.at(static_cast<size_t>(index)).position);
}

// A GB18030 character is one byte below 0x80, four when its second byte is a digit, else two.
int CExprEvaluator::CharacterAt(int byteIndex) const {
    // Counts the characters that start before the byte. In "变a" the letter is at byte 2; the first
    // step jumps from 0 to 2 and counts one, so its character index is 1.
    int characters = 0;
    for (size_t i = 0; i < size_t(byteIndex) && i < m_bytes.size(); ++characters) {
        const unsigned char lead = static_cast<unsigned char>(m_bytes[i]);
        if (lead < 0x80)
            i += 1;
        else if (i + 1 < m_bytes.size() && IsExprDigit(m_bytes[i + 1]))
            i += 4;
        else
            i += 2;
    }
    return characters;
}

void CExprEvaluator::SetVariable(double value, const CString& name) {
    // A name the formula does not use is ignored, so a caller may offer more variables than are
    // needed.
    auto found = m_variableByName.find(name.str());
    if (found == m_variableByName.end())
        return;
    // A name has a single entry however often it occurs, so one assignment reaches all its
    // occurrences, and it lasts over repeated evaluations.
    Operand& variable = m_variables[size_t(found->second)];
    variable.value = value;
    variable.assigned = true;
}

CString CExprEvaluator::GetVariableName(int index) const {
    return CString(m_variableNames.at(static_cast<size_t>(index)));
}

void CExprEvaluator::Compile() {
    // From here on positions are byte indexes into this GB18030 text, not into the UTF-8
    // expression.
    m_bytes = gb::FromUtf8(m_strExpression.view());
    // The first failing check ends the compilation, so its error is not overwritten and the lists
    // stay empty.
    if (!CheckCharacters() || !CheckBrackets())
        return;
    // Marks the bytes claimed by operators, function names and brackets; what remains unmarked is
    // operands, so the operators must be scanned first.
    std::vector<bool> taken(m_bytes.size(), false);
    ScanOperators(&taken);
    if (!ScanOperands(taken)) {
        m_operators.clear();
        m_operands.clear();
        return;
    }
    std::unordered_map<std::string, int> byBytes;
    for (Operand& operand : m_operands) {
        if (operand.kind != kVariable)
            continue;
        // Gives a new name the next index and a repeated one its old index: in "a*b+a" the
        // operands get 0, 1 and 0, and two variables are stored.
        auto [entry, added] = byBytes.try_emplace(operand.text, int(m_variables.size()));
        operand.variable = entry->second;
        if (!added)
            continue;
        m_variables.push_back(operand);
        std::string text = gb::ToUtf8(operand.text);
        // A name that does not survive the conversion there and back cannot be found by
        // SetVariable, but still gets its index and a name to show.
        if (gb::FromUtf8(text) == operand.text)
            m_variableByName.emplace(text, operand.variable);
        // Pushed for every new variable, so that names and variables share one index. The move
        // must follow the map's use of the text.
        m_variableNames.push_back(std::move(text));
    }
}

bool CExprEvaluator::CheckCharacters() {
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        const char c = m_bytes[i];
        // The zero byte needs its own test, because strchr would find it as the end of the list
        // and report it as a forbidden character.
        if (c == '\0' || !std::strchr(kInvalidCharacters, c))
            continue;
        const int index = static_cast<int>(i);
        SetErrorAt(-(index + 1), 1,
                   CString(crt::Format("The %dth character,\"%c\" is invalidated!", index + 1, c)),
                   index);
        return false;
    }
    return true;
}

bool CExprEvaluator::CheckBrackets() {
    // A closing bracket removes the latest open one. In "((a)" that leaves index 0, and the
    // earliest bracket left is the one reported.
    std::vector<int> open; // where the brackets not closed yet stand
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '(') {
            open.push_back(static_cast<int>(i));
        } else if (m_bytes[i] == ')') {
            if (open.empty()) {
                SetErrorAt(1, 1, "There are some more right brackets!", static_cast<int>(i));
                return false;
            }
            open.pop_back();
        }
    }
    if (!open.empty()) {
        SetErrorAt(2, 1, "There are some more left brackets!", open.front());
        return false;
    }
    return true;
}

void CExprEvaluator::ScanOperators(std::vector<bool>* taken) {
    int level = 0;
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        const char c = m_bytes[i];
        const int position = static_cast<int>(i);
        switch (c) {
        case '(':
        case ')':
            // Priorities outside a bracket reach at most 3 above their level, so a step of 6 puts
            // even a + inside above a function outside. In "2*(3+4)" the * has 1 and the + has 6,
            // so the sum comes first.
            level += c == '(' ? 6 : -6;
            (*taken)[i] = true;
            continue;
        case '+':
        case '-': {
            // A sign is unary just at the start or right after an opening bracket. In "2*-3" the
            // minus counts as binary, finds a single operand and ends in error 12. A unary sign
            // keeps the low priority of its level, so "-2^2" is -4.
            const bool unary = i == 0 || m_bytes[i - 1] == '(';
            m_operators.push_back({std::string(1, c), level, !unary, position});
            (*taken)[i] = true;
            continue;
        }
        case '*':
        case '/':
        case '^':
            m_operators.push_back({std::string(1, c), level + (c == '^' ? 2 : 1), true, position});
            (*taken)[i] = true;
            continue;
        default:
            break;
        }
        for (const char* function : kExprFunctions) {
            const size_t length = std::strlen(function);
            if (m_bytes.compare(i, length, function) != 0)
                continue;
            // Binds tighter than ^, so "sin2^2" squares the sine of 2.
            m_operators.push_back({function, level + 3, false, position});
            for (size_t k = 0; k < length; ++k)
                (*taken)[i + k] = true;
            // Steps over the rest of the name, the loop adding the last byte. Without it "asin"
            // would be met again one byte later as "sin".
            i += length - 1;
            break;
        }
    }
}

bool CExprEvaluator::ScanOperands(const std::vector<bool>& taken) {
    size_t i = 0;
    while (i < m_bytes.size()) {
        if (taken[i]) {
            ++i;
            continue;
        }
        // An operand is the longest run of unclaimed bytes, and has at least one, so reading its
        // first byte below is valid. Blanks were already refused by CheckCharacters.
        const size_t start = i;
        while (i < m_bytes.size() && !taken[i])
            ++i;
        Operand operand;
        operand.text = m_bytes.substr(start, i - start);
        operand.position = static_cast<int>(start);
        const char first = operand.text[0];
        operand.kind = IsExprDigit(first) || first == '.' ? kNumber : kVariable;
        int points = 0;
        for (char c : operand.text) {
            // Applies to variable names too: a name may hold one point, not two.
            if (c == '.' && ++points == 2) {
                SetErrorAt(11, 1, kTwoPointsMessage, operand.position);
                return false;
            }
            // Refuses "2a" and also "1e5", so numbers cannot be written with an exponent.
            if (operand.kind == kNumber && c != '.' && !IsExprDigit(c)) {
                SetErrorAt(
                    11, 1,
                    CString(crt::Format("Variant cann't start with digital (%d in expression)!",
                                        operand.position + 1)),
                    operand.position);
                return false;
            }
        }
        if (operand.kind == kNumber)
            operand.value = crt::atof(operand.text.c_str());
        m_operands.push_back(std::move(operand));
    }
    return true;
}

double CExprEvaluator::Evaluate() {
    // An error with the failed flag lasts until the expression is set again; one without it is
    // cleared and the formula is tried anew.
    if (m_nErrorCode != 0) {
        if (m_bFailed)
            return kFailedValue;
        SetError(0, 0, "Good!");
    }
    // Reducing uses up its operands, so it works on a copy and the compiled lists can be evaluated
    // again with other values.
    std::deque<Operand> operands;
    for (const Operand& operand : m_operands) {
        operands.push_back(operand);
        if (operand.kind != kVariable)
            continue;
        const Operand& variable = m_variables[size_t(operand.variable)];
        // Variables must have their values before the first call: this error sets the failed flag,
        // which SetVariable does not clear.
        if (!variable.assigned) {
            SetErrorAt(20, 1, "存在没有付值的变量", operand.position);
            return kFailedValue;
        }
        operands.back().value = variable.value;
    }
    // Operators wait, with the left operand of a binary one, while the operator to their right
    // binds tighter; the waiting ones form a run of rising priority.
    std::vector<std::pair<Operator, std::optional<Operand>>> waiting;
    // For "2+3*4" the + waits with 2, since * binds tighter; 3 × 4 leaves 12, then + returns, 2
    // goes back in front and the sum is 14. Setting the left operand aside keeps the tighter
    // operator's operands at the front of the queue.
    size_t next = 0;
    while (true) {
        Operator candidate;
        if (!waiting.empty()) {
            // A waiting operator is compared again with the next one, as something tighter may
            // still follow. Its left operand goes back to the front so that subtraction and
            // division keep their order.
            candidate = waiting.back().first;
            if (waiting.back().second)
                operands.push_front(*waiting.back().second);
            waiting.pop_back();
        } else if (next < m_operators.size()) {
            candidate = m_operators[next++];
        } else {
            break;
        }
        // Strictly greater, so equal priorities run from left to right: "2^3^2" is 8^2 = 64.
        while (next < m_operators.size() && m_operators[next].priority > candidate.priority) {
            std::optional<Operand> left;
            if (candidate.binary && !operands.empty()) {
                left = operands.front();
                operands.pop_front();
            }
            waiting.emplace_back(std::move(candidate), std::move(left));
            candidate = m_operators[next++];
        }
        if (!candidate.binary) {
            if (operands.empty()) {
                SetErrorAt(12, 1, "Oprand is less!", candidate.position);
                return kFailedValue;
            }
            // A fault in an operation does not stop the loop: kFailedValue stands in for the
            // result and the reduction goes on, so the error code tells of it, not the number
            // returned.
            operands.front().value = ApplyUnary(candidate, operands.front());
            continue;
        }
        if (operands.size() < 2) {
            SetErrorAt(12, 1, "Oprand less!", candidate.position);
            return kFailedValue;
        }
        const Operand left = operands.front();
        operands.pop_front();
        // The result takes the right operand's slot and keeps its kind, which a later fault passes
        // on as its failed flag.
        operands.front().value = ApplyBinary(candidate, left, operands.front());
    }
    // Catches operands with no operator between them, as in "(2)(3)", and an empty formula, which
    // compiles without error but leaves nothing here.
    if (operands.size() != 1) {
        SetError(12, 1, "Oprand is less or more!");
        return kFailedValue;
    }
    return operands.front().value;
}

double CExprEvaluator::ApplyUnary(const Operator& op, const Operand& operand) {
    const double x = operand.value;
    const std::string& name = op.text;
    if (name == "-")
        return -x;
    if (name == "+")
        return x;
    if (name == "log") {
        // The natural logarithm. NaN fails this test and becomes a fault as well, as it does for
        // the root below.
        if (x > 0)
            return std::log(x);
        SetErrorAt(4, operand.kind, "log function exception. Argument domain error.",
                   op.position, ArithmeticFault::kOutsideDomain);
        return kFailedValue;
    }
    if (name == "sqrt") {
        if (x >= 0)
            return std::sqrt(x);
        // The operand's kind serves as the failed flag, here and in the other arithmetic faults,
        // and so decides whether the next Evaluate starts anew or returns at once.
        SetErrorAt(5, operand.kind, "Negative has no square root!", op.position,
                   ArithmeticFault::kOutsideDomain);
        return kFailedValue;
    }
    if (name == "sin")
        return std::sin(x);
    if (name == "cos")
        return std::cos(x);
    if (name == "cot") {
        // Angles are in radians. Near multiples of pi the sine is seldom exactly 0, hence a
        // threshold instead of a comparison with 0.
        const double sine = std::sin(x);
        if (std::fabs(sine) > 0.0000001)
            return std::cos(x) / sine;
        SetErrorAt(7, operand.kind, "Cotangent fonction exception!", op.position,
                   ArithmeticFault::kOutsideDomain);
        return kFailedValue;
    }
    if (name == "atan")
        return std::atan(x);
    // These three go through matherr, which records a fault instead of returning one, so it must
    // be collected right after the call.
    double value = x;
    if (name == "tan")
        value = matherr::Tan(x);
    else if (name == "asin")
        value = matherr::Asin(x);
    else if (name == "acos")
        value = matherr::Acos(x);
    TakePendingMathError(operand.kind, op.position);
    return value;
}

double CExprEvaluator::ApplyBinary(const Operator& op, const Operand& left, const Operand& right) {
    const double a = left.value;
    const double b = right.value;
    switch (op.text[0]) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        // The limit is absolute, so a divisor of 0.00000005 counts as zero even when the quotient
        // would be an ordinary number.
        if (std::fabs(b) > 0.0000001)
            return a / b;
        SetErrorAt(9, right.kind, "Divisor is zero!", op.position,
                   ArithmeticFault::kDivisionByZero);
        return kFailedValue;
    // Of the binary operators ScanOperators produces, only ^ gets here.
    default: {
        const double value = matherr::Pow(a, b);
        TakePendingMathError(right.kind, op.position);
        return value;
    }
    }
}

// The guarded call cleared the pending error first, so what is pending is its own.
void CExprEvaluator::TakePendingMathError(int failed, int position) {
    const int code = matherr::PendingCode();
    if (code == matherr::kNone)
        return;
    const ArithmeticFault fault = code == matherr::kDomain || code == matherr::kSingularity
                                      ? ArithmeticFault::kOutsideDomain
                                      : ArithmeticFault::kOutOfRange;
    // The message is read and stored before the pending error is cleared.
    SetErrorAt(code, failed, CString(matherr::PendingMessage()), position, fault);
    matherr::ClearPending();
}
