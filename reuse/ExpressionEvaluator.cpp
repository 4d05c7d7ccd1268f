/*
 * Turns an arithmetic text into a small postfix program and runs it on a stack of doubles.
 * SetExpression drives the work: Tokenize splits the text and resolves names and calls to value
 * sources, then Compile orders the operators. Evaluate can then run again and again, asking the
 * sources for their values each time. Program steps refer to operands by their index in m_tokens,
 * so the token list must stay unchanged for as long as the program is used. A text that fails in
 * either stage evaluates to 0.
 */
#include "reuse/ExpressionEvaluator.h"

#include "reuse/TextHelpers.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace FVReuse {

namespace {

// Anything else belongs to a name, including spaces and digits inside it: "Unit Price2*3" starts
// with the name "Unit Price2".
constexpr std::string_view kNameEnds = "()*+-/";

// There is no exponent form: "1e5" splits into the number 1 and a name "e5", which makes the
// expression invalid.
bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

CString Trimmed(std::string_view text) {
    CString out(text);
    Trim(out);
    return out;
}

// The tokens that shape the expression, by index. Empty brackets add nothing: a pair with
// nothing but empty pairs inside, a "(" that nothing follows (it closes at the end) and a ")"
// where nothing is open yet are left out.
std::vector<size_t> ShapingTokens(const std::vector<CFVExpressionToken>& tokens) {
    // Indices are returned, not copies, because Compile stores them in the program as positions in
    // m_tokens.
    std::vector<size_t> kept;
    kept.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        // Removing the matching "(" at once lets nested pairs collapse: in "(())" the first ")"
        // removes the inner bracket and the second the outer one.
        if (tokens[i].kind == fvtkClose && (kept.empty() || tokens[kept.back()].kind == fvtkOpen)) {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(i);
    }
    while (!kept.empty() && tokens[kept.back()].kind == fvtkOpen)
        kept.pop_back();
    return kept;
}

} // namespace

// A name or call asks its source anew on each use, so results follow the source's current value.
double CFVExpressionToken::OperandValue() const {
    if (kind == fvtkNumber)
        return number;
    return source ? source->GetValue() : 0.0;
}

void CFVExpressionEvaluator::SetExpression(const char* text) {
    m_text = text ? text : "";
    // Compile only appends to the program and only raises the stack depth, so both must be reset
    // first.
    m_program.clear();
    m_stackDepth = 0;
    // Compile runs only on a complete token list. An empty or null text gives no tokens and is
    // therefore invalid.
    m_valid = Tokenize() && Compile();
    // Compile may stop halfway, so the steps it has already added are dropped.
    if (!m_valid)
        m_program.clear();
}

bool CFVExpressionEvaluator::Tokenize() {
    m_tokens.clear();
    const std::string_view t = m_text.view();
    // A minus at a group's start waits here until the next non-space character shows whether a
    // number follows. "-3*2" yields the number -3, while "-A" yields a minus and a name.
    bool signPending = false;
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        // Only the space is skipped. It also ends a number, so "1 2" gives two numbers, which
        // Compile rejects.
        if (c == ' ') {
            ++i;
            continue;
        }
        if (IsNumberCharacter(c)) {
            size_t end = i;
            while (end < t.size() && IsNumberCharacter(t[end]))
                ++end;
            // A string_view has no terminating null, so the digits are copied into a std::string
            // first.
            double value = crt::atof(std::string(t.substr(i, end - i)).c_str());
            if (signPending)
                value = -value;
            signPending = false;
            m_tokens.push_back({fvtkNumber, value, nullptr});
            i = end;
            continue;
        }
        // No number followed the held minus, so it goes out as an operator ahead of this token, as
        // in "-(2+3)".
        if (signPending) {
            m_tokens.push_back({fvtkMinus, 0, nullptr});
            signPending = false;
        }
        switch (c) {
        // Reached only for a grouping bracket, since the name branch below consumes the one that
        // opens a call.
        case '(':
            m_tokens.push_back({fvtkOpen, 0, nullptr});
            ++i;
            continue;
        case ')':
            m_tokens.push_back({fvtkClose, 0, nullptr});
            ++i;
            continue;
        case '*':
            m_tokens.push_back({fvtkMultiply, 0, nullptr});
            ++i;
            continue;
        case '/':
            m_tokens.push_back({fvtkDivide, 0, nullptr});
            ++i;
            continue;
        case '+':
            m_tokens.push_back({fvtkPlus, 0, nullptr});
            ++i;
            continue;
        case '-':
            // A sign at the start of a group folds into the number after it.
            if (m_tokens.empty() || m_tokens.back().kind == fvtkOpen)
                signPending = true;
            else
                m_tokens.push_back({fvtkMinus, 0, nullptr});
            ++i;
            continue;
        default:
            break;
        }

        // The character here is not in kNameEnds, so the scan takes at least one character and the
        // outer loop always advances.
        size_t end = i;
        while (end < t.size() && kNameEnds.find(t[end]) == std::string_view::npos)
            ++end;
        const CString name = Trimmed(t.substr(i, end - i));
        CFVExpressionToken token;
        // Spaces belong to the scanned name, so "Sum (x)" is still a call, and trimming gives
        // "Sum".
        if (end < t.size() && t[end] == '(') {
            // The argument is passed on as text up to the first ")", without being tokenized. If
            // the bracket is missing, the rest of the text is the argument.
            const size_t close = t.find(')', end + 1);
            const size_t argumentEnd = close == std::string_view::npos ? t.size() : close;
            token.kind = fvtkCall;
            token.source = ResolveFunction(name, Trimmed(t.substr(end + 1, argumentEnd - end - 1)));
            i = close == std::string_view::npos ? t.size() : close + 1;
        } else {
            token.kind = fvtkName;
            token.source = ResolveName(name);
            i = end;
        }
        // One name or function without a source makes the whole expression invalid.
        if (!token.source)
            return false;
        m_tokens.push_back(token);
    }
    return !m_tokens.empty();
}

// Operator precedence over the token list, checking the shape as it goes: operands and binary
// operators alternate, a sign only starts a group, a "*" or "/" before the first operand only
// introduces it, and the expression ends on an operand. Stored templates hold such texts, so
// they stay valid.
bool CFVExpressionEvaluator::Compile() {
    enum class Op { add, subtract, multiply, divide, negate, plus, open };
    // A sign ranks below "*" and "/" but above binary "+" and "-": "-A*B" is -(A*B), while "-A+B"
    // is (-A)+B. An open bracket ranks lowest.
    auto precedence = [](Op op) {
        switch (op) {
        case Op::add:
        case Op::subtract:
            return 1;
        case Op::negate:
        case Op::plus:
            return 2;
        case Op::multiply:
        case Op::divide:
            return 3;
        case Op::open:
            break;
        }
        return 0;
    };
    // Tracks the height Evaluate's stack will have: an operand adds one and a binary operator
    // takes one away. The peak goes into m_stackDepth.
    int depth = 0;
    auto emit = [&](Op op) {
        switch (op) {
        case Op::add:
            m_program.push_back({Step::add, 0});
            --depth;
            break;
        case Op::subtract:
            m_program.push_back({Step::subtract, 0});
            --depth;
            break;
        case Op::multiply:
            m_program.push_back({Step::multiply, 0});
            --depth;
            break;
        case Op::divide:
            m_program.push_back({Step::divide, 0});
            --depth;
            break;
        case Op::negate:
            m_program.push_back({Step::negate, 0});
            break;
        case Op::plus:
        case Op::open:
            break;
        }
    };

    const std::vector<size_t> shaping = ShapingTokens(m_tokens);
    if (shaping.empty())
        return true; // nothing but empty brackets: the value is 0
    // Operators and open brackets wait here until their right operand is complete.
    std::vector<Op> pending;
    bool expectOperand = true;
    for (size_t k = 0; k < shaping.size(); ++k) {
        const size_t i = shaping[k];
        const FVTokenKind kind = m_tokens[i].kind;
        if (expectOperand) {
            // Looks at the shaping tokens, not the raw ones, so the minus in "()-A" still counts
            // as starting the group.
            const bool groupStart = k == 0 || m_tokens[shaping[k - 1]].kind == fvtkOpen;
            switch (kind) {
            case fvtkNumber:
            case fvtkName:
            case fvtkCall:
                m_program.push_back({Step::operand, static_cast<int>(i)});
                m_stackDepth = std::max(m_stackDepth, ++depth);
                expectOperand = false;
                break;
            case fvtkOpen:
                pending.push_back(Op::open);
                break;
            case fvtkPlus:
            case fvtkMinus:
                // "2*-3" fails here, while "2*(-3)" is accepted.
                if (!groupStart)
                    return false;
                pending.push_back(kind == fvtkMinus ? Op::negate : Op::plus);
                break;
            case fvtkMultiply:
            case fvtkDivide:
                // "*4" is 4: the operator takes the operand that follows.
                if (k != 0)
                    return false;
                pending.push_back(Op::plus);
                break;
            // A ")" straight after an operator ends up here, as in "(2+)".
            default:
                return false;
            }
            continue;
        }

        Op op;
        switch (kind) {
        case fvtkPlus:
            op = Op::add;
            break;
        case fvtkMinus:
            op = Op::subtract;
            break;
        case fvtkMultiply:
            op = Op::multiply;
            break;
        case fvtkDivide:
            op = Op::divide;
            break;
        // For "1+2)*3" the addition is emitted here, so the result is 9.
        case fvtkClose:
            // Without an open bracket this closes everything before it.
            while (!pending.empty() && pending.back() != Op::open) {
                emit(pending.back());
                pending.pop_back();
            }
            if (!pending.empty())
                pending.pop_back();
            // expectOperand stays false because a closed group acts as an operand. An operator
            // must follow, so "(1)(2)" is invalid.
            continue;
        default:
            return false; // two operands in a row
        }
        // Using ">=" makes equal operators group from the left: "8-3-2" is (8-3)-2 = 3, where ">"
        // would give 7.
        while (!pending.empty() && pending.back() != Op::open &&
               precedence(pending.back()) >= precedence(op)) {
            emit(pending.back());
            pending.pop_back();
        }
        pending.push_back(op);
        expectOperand = true;
    }
    // The text ended while an operand was still due, as in "2+".
    if (expectOperand)
        return false;
    // Brackets still open close here.
    for (; !pending.empty(); pending.pop_back())
        emit(pending.back());
    return true;
}

// Relies on Compile's shape checks: each operator finds its operands on the stack, so there are no
// underflow tests here.
double CFVExpressionEvaluator::Evaluate() const {
    if (!m_valid)
        return 0;
    std::vector<double> stack;
    stack.reserve(static_cast<size_t>(m_stackDepth));
    for (const Instruction& instruction : m_program) {
        if (instruction.step == Step::operand) {
            stack.push_back(m_tokens[static_cast<size_t>(instruction.token)].OperandValue());
            continue;
        }
        if (instruction.step == Step::negate) {
            stack.back() = -stack.back();
            continue;
        }
        // The right operand was pushed last and comes off first, which matters for "-" and "/".
        // The result then replaces the left one in place.
        const double right = stack.back();
        stack.pop_back();
        double& left = stack.back();
        switch (instruction.step) {
        case Step::add:
            left += right;
            break;
        case Step::subtract:
            left -= right;
            break;
        case Step::multiply:
            left *= right;
            break;
        case Step::divide:
            // A division by zero leaves the left operand.
            if (right != 0)
                left /= right;
            break;
        default:
            break;
        }
    }
    // The stack is empty only for a valid text of nothing but empty brackets, such as "()".
    return stack.empty() ? 0 : stack.back();
}

} // namespace FVReuse
