// The scanner and the shift-reduce tables are this file's own; variables are interned by their
// upper-cased name into slots, so that a calculation binds a name once and sets its slot per item.
#include "app/model/FormulaEvaluator.h"

#include "app/model/MathErrors.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Only ASCII letters change: the text may hold UTF-8 (which no token uses).
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// A name's position here is the function number that the lexemes, the parse records and the
// recorded steps carry, and Function() switches on it, so both must keep the same order.
constexpr const char* kFunctions[] = {"ABS",  "ATAN", "COS",   "EXP", "LN",   "ROUND", "SIN",
                                      "SQRT", "SQR",  "TRUNC", "NOT", "BOOL", "SGN"};

// The number of records each production takes off the stack.
int RightSideLength(int production) {
    // Reduce() pops this many records and Apply() finds the operands by it: 3 for a binary
    // operation or a parenthesized expression, 2 for a unary minus, 4 for a function call with its
    // parentheses. Any production left to the default only passes one record on.
    switch (production) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 14:
    case 100:
        return 3;
    case 9:
        return 2;
    case 16:
        return 4;
    default:
        return 1;
    }
}

bool IsOperandState(int state) {
    // These are the states in which a value must come next: the start, after an opening
    // parenthesis and after a binary operator. State 5, after a unary minus, is left out because
    // it takes fewer tokens.
    switch (state) {
    case 0:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
    case 40:
        return true;
    default:
        return false;
    }
}

// The state after reducing `production` with `state` on top; -1 where the tables have none.
int Goto(int state, int production) {
    // The state passed in is the one uncovered once the right side is popped, so it tells what the
    // value belongs to. An expression gives 19 after a plain parenthesis but 28 after a
    // function's, and the closing parenthesis then leads to production 14 or 16.
    switch (production) {
    case 1:
    case 2:
    case 3: // E
        return state == 0 ? 1 : state == 9 ? 19 : state == 20 ? 28 : -1;
    case 4:
    case 5:
    case 6: // T
        if (state == 0 || state == 9 || state == 20)
            return 2;
        return state == 12 ? 21 : state == 13 ? 22 : -1;
    case 7:
    case 8:
    case 100: // X
        switch (state) {
        case 0:
        case 9:
        case 12:
        case 13:
        case 20:
            return 3;
        case 14:
            return 23;
        case 15:
            return 24;
        case 16:
            return 25;
        case 40:
            return 80;
        default:
            return -1;
        }
    case 9:
    case 10: // U
        return IsOperandState(state) ? 4 : -1;
    case 12: // V
        return IsOperandState(state) ? 6 : state == 5 ? 17 : -1;
    case 14:
    case 15:
    case 16: // W
        return IsOperandState(state) || state == 5 ? 8 : -1;
    default:
        return -1;
    }
}

} // namespace

void CFormulaEvaluator::SetVariable(double value, const CString& name) {
    SetSlot(int(Intern(Upper(name.view()), name)), value);
}

// Gives the index of the variable, adding it without a value when it is new. That index is the
// slot callers keep: variables are only appended, so it outlives a growth of the table, while a
// pointer into m_variables may not. The spelling of the first call is the one kept.
size_t CFormulaEvaluator::Intern(std::string_view upper, const CString& name) {
    if (!m_slots.empty()) {
        if (const int index = m_slots[Slot(upper)]; index >= 0)
            return size_t(index);
    }
    // Keep the index at most half full.
    if (2 * (m_variables.size() + 1) > m_slots.size()) {
        // The size stays a power of two, as the mask in Slot() needs: 64 cells take 32 names, and
        // the 33rd rebuilds them as 4 * 32 = 128. Every name is entered again, since its cell
        // depends on the size.
        m_variables.reserve(m_slots.empty() ? 32 : m_variables.size() * 2);
        m_slots.assign(std::max<size_t>(64, 4 * m_variables.size()), -1);
        for (size_t i = 0; i < m_variables.size(); ++i)
            m_slots[Slot(m_variables[i].upper)] = int(i);
    }
    m_slots[Slot(upper)] = int(m_variables.size());
    m_variables.push_back({name.str(), std::string(upper), 0.0, 0});
    return m_variables.size() - 1;
}

size_t CFormulaEvaluator::Slot(std::string_view upper) const {
    // Linear probing: gives the cell that holds the name, or the empty one where it would go. The
    // table must not be empty, and the search ends only because Intern() leaves free cells.
    const size_t mask = m_slots.size() - 1;
    size_t slot = std::hash<std::string_view>()(upper) & mask;
    while (m_slots[slot] >= 0 && m_variables[size_t(m_slots[slot])].upper != upper)
        slot = (slot + 1) & mask;
    return slot;
}

// Returns 0 and leaves *value untouched when the name is unknown or has no value at present.
int CFormulaEvaluator::GetVariable(const CString& name, double* value) const {
    if (m_variables.empty())
        return 0;
    const Variable* variable = Find(Upper(name.view()));
    if (!variable || !HasValue(*variable))
        return 0;
    *value = variable->value;
    return 1;
}

const CFormulaEvaluator::Variable* CFormulaEvaluator::Find(std::string_view upper) const {
    if (m_slots.empty())
        return nullptr;
    const int index = m_slots[Slot(upper)];
    return index < 0 ? nullptr : &m_variables[size_t(index)];
}

int CFormulaEvaluator::Bind(const CString& name) {
    return int(Intern(Upper(name.view()), name));
}

// The slot must come from Bind() or from a formula this evaluator read; it is not checked. The
// generation stamp is what marks the value as current.
void CFormulaEvaluator::SetSlot(int slot, double value) {
    Variable& variable = m_variables[size_t(slot)];
    variable.value = value;
    variable.generation = m_generation;
}

int CFormulaEvaluator::GetSlot(int slot, double* value) const {
    const Variable& variable = m_variables[size_t(slot)];
    if (!HasValue(variable))
        return 0;
    *value = variable.value;
    return 1;
}

// Gives the name as first spelled; a name first met by Read() comes in upper case, since Read()
// interns from the upper-cased text.
CString CFormulaEvaluator::SlotName(int slot) const {
    return CString(m_variables[size_t(slot)].name);
}

void CFormulaEvaluator::ClearValues() {
    // Every value set so far keeps an older stamp, so all lose their currency at once without a
    // pass over the variables. Names and slots stay, and formulas already read remain usable.
    ++m_generation;
}

// Scans the text once and, if it parses, records the operations as a postfix list: 2+3*4 becomes
// push 2, push 3, push 4, multiply, add. The formula holds slots of this evaluator, so it can be
// evaluated by this one only.
CFormulaEvaluator::Formula CFormulaEvaluator::Read(const CString& text) {
    Formula formula;
    const std::string upper = Upper(text.view());
    size_t pos = 0;
    for (;;) {
        Lexeme lexeme = ScanAt(upper, pos);
        if (lexeme.kind == kName) {
            const std::string_view name =
                std::string_view(upper).substr(lexeme.nameStart, lexeme.end - lexeme.nameStart);
            lexeme.slot = int(Intern(name, CString(name)));
        }
        formula.m_lexemes.push_back(lexeme);
        if (lexeme.kind == kName)
            formula.m_names.push_back(lexeme.slot);
        // The parse ends at these at the latest; a BAD or "!" token does not move on.
        if (lexeme.kind == kEnd || lexeme.kind == kBad || lexeme.kind == kBang)
            break;
        pos = lexeme.end;
    }
    // The parse with every name a number: the parse of the formula whenever its names all have
    // values, for the parse does not depend on values.
    CFormulaEvaluator recorder;
    recorder.m_formula = &formula;
    recorder.m_recording = &formula.m_steps;
    recorder.Parse();
    // Without steps, Evaluate() parses the lexemes each time, which sets the error and its
    // position anew.
    if (recorder.m_nError || recorder.m_bMathError) // a syntax error or a "!"
        formula.m_steps.clear();
    formula.m_end = recorder.m_nPos;
    return formula;
}

// The recorded steps serve only when every name has a value. Otherwise the full parse runs,
// because it alone finds where the first undefined name stands: with B undefined, A+B stops with
// position 3, just after the B.
void CFormulaEvaluator::Evaluate(const Formula& formula) {
    bool valued = !formula.m_steps.empty();
    for (size_t i = 0; valued && i < formula.m_names.size(); ++i)
        valued = HasValue(m_variables[size_t(formula.m_names[i])]);
    if (valued) {
        Run(formula);
        return;
    }
    m_formula = &formula;
    m_nNext = 0;
    Parse();
    m_formula = nullptr;
}

// Replays the steps on a stack of plain values, setting the same result, error flags and end
// position that a parse would. An arithmetic fault does not stop the run; the substitute value
// goes on, and the result is set to 0 at the end.
void CFormulaEvaluator::Run(const Formula& formula) {
    m_nError = 0;
    m_bMathError = 0;
    m_bFailed = 0;
    m_nArithmeticFault = ArithmeticFault::kNone;
    m_nPos = formula.m_end;
    // The parse stack holds a record for each value, so the values fit as many.
    std::array<double, kStackSize> values;
    size_t top = 0;
    for (const Step& step : formula.m_steps) {
        switch (step.what) {
        case Step::kPushNumber:
            values[top++] = step.value;
            break;
        case Step::kPushVariable:
            values[top++] = m_variables[size_t(step.argument)].value;
            break;
        case 9:
            values[top - 1] = -values[top - 1];
            break;
        case 16:
            values[top - 1] = Function(step.argument, values[top - 1]);
            break;
        default:
            // The right operand is on top, so 7-2 finds 7 below and 2 above; the result replaces
            // the left one.
            --top;
            values[top - 1] = Combine(step.what, values[top - 1], values[top]);
            break;
        }
    }
    const double value = top > 0 ? values[top - 1] : 0.0; // a parse ends with one value
    if (!m_bMathError && !std::isfinite(value))
        MathError(ArithmeticFault::kOutOfRange);
    if (m_bMathError) {
        m_bFailed = 1;
        m_dResult = 0.0;
        return;
    }
    m_dResult = value;
}

void CFormulaEvaluator::Evaluate() {
    // The stored expression itself is changed, because the scanner knows only upper-case names and
    // exponents. Its length stays the same, so error positions still fit the text as entered.
    for (char& c : m_strExpr.str()) { // ASCII letters only: the text may hold UTF-8
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    m_formula = nullptr;
    Parse();
}

// The shift-reduce loop. The state on top of the stack and the current token choose the action:
// Shift() pushes the token and scans the next, while Reduce() replaces finished records by their
// result and keeps the token. It ends at the end token in state 1, at an error or at a "!".
void CFormulaEvaluator::Parse() {
    m_nTop = 0;
    m_stack[0] = Record{};
    m_nPos = 0;
    m_nError = 0;
    m_bMathError = 0;
    m_nArithmeticFault = ArithmeticFault::kNone;
    m_bFailed = 0;
    Scan();
    bool done = false;
    while (!done && !m_nError) {
        const int state = m_stack[m_nTop].state;
        auto fail = [&](int code) {
            m_nError = code;
            // The position goes back to the start of the token that did not fit. An undefined name
            // has a token length of 0, so there it stays after the name.
            m_nPos -= m_nTokenLength;
        };
        if (IsOperandState(state)) {
            switch (m_nToken) {
            case kNum:
                Shift(10);
                break;
            case kFunc:
                Shift(11);
                break;
            case kMinus:
                Shift(5);
                break;
            case kLParen:
                Shift(9);
                break;
            case kBang:
                // A "!" where a value is due fails the formula as an arithmetic error, not as a
                // syntax error, and the fault kind stays kNone.
                m_bMathError = 1;
                done = true;
                break;
            default:
                fail(kOperandExpected);
            }
            continue;
        }
        switch (state) {
        case 1:
            if (m_nToken == kEnd)
                done = true;
            else if (m_nToken == kPlus)
                Shift(12);
            else if (m_nToken == kMinus)
                Shift(13);
            else
                fail(kOperatorExpected);
            break;
        case 2:
        case 21:
        case 22:
            // A product binds tighter than the sum or difference before it.
            if (m_nToken == kTimes)
                Shift(14);
            else if (m_nToken == kDivide)
                Shift(15);
            else
                Reduce(state == 2 ? 3 : state == 21 ? 1 : 2);
            break;
        case 3:
            // MOD binds tighter than a product that follows it: 7 MOD 4*2 is 3*2 = 6. A chain runs
            // from the left, since state 80 reduces at once: 10 MOD 7 MOD 2 is 3 MOD 2 = 1.
            if (m_nToken == kMod)
                Shift(40);
            else
                Reduce(6);
            break;
        case 4:
            // The power is shifted before anything is reduced, so a chain runs from the right:
            // 2^3^2 is 2^9 = 512. A unary minus is already part of the base here.
            if (m_nToken == kPower)
                Shift(16);
            else
                Reduce(8);
            break;
        case 5:
            // A unary minus stands before a number, a variable or a function call only.
            if (m_nToken == kNum)
                Shift(10);
            else if (m_nToken == kFunc)
                Shift(11);
            else
                fail(kParenAfterFunction);
            break;
        case 11:
            if (m_nToken == kLParen)
                Shift(20);
            else
                fail(kParenAfterFunction);
            break;
        case 19:
        case 28:
            if (m_nToken == kPlus)
                Shift(12);
            else if (m_nToken == kMinus)
                Shift(13);
            else if (m_nToken == kRParen)
                Shift(state == 19 ? 27 : 29);
            else
                fail(kCloseParenExpected);
            break;
        case 6:
            Reduce(10);
            break;
        case 8:
            Reduce(12);
            break;
        case 10:
            Reduce(15);
            break;
        case 17:
            Reduce(9);
            break;
        case 23:
            Reduce(4);
            break;
        case 24:
            Reduce(5);
            break;
        case 25:
            Reduce(7);
            break;
        case 27:
            Reduce(14);
            break;
        case 29:
            Reduce(16);
            break;
        case 80:
            Reduce(100);
            break;
        default:
            fail(kOperatorExpected);
        }
    }
    const double value = m_stack[m_nTop].value;
    // An infinite or undefined value (a number beyond the double range) is no amount either.
    if (!m_nError && !m_bMathError && !std::isfinite(value))
        MathError(ArithmeticFault::kOutOfRange);
    if (m_nError || m_bMathError) {
        m_bFailed = 1;
        m_dResult = 0.0;
        return;
    }
    m_dResult = value;
}

// Takes the next token either from the lexemes of a formula read before or from the expression
// text, depending on m_formula; the parser does not see the difference.
void CFormulaEvaluator::Scan() {
    if (m_formula) {
        const std::vector<Lexeme>& lexemes = m_formula->m_lexemes;
        if (m_nNext >= lexemes.size()) { // a formula read from no text: nothing but the end
            Take(Lexeme{}, nullptr);
            return;
        }
        const Lexeme& lexeme = lexemes[m_nNext++];
        // A recording evaluator has no variables of its own, and the lexeme's slot belongs to the
        // evaluator that reads the formula, so it must not be used as an index here.
        const bool lookUp = lexeme.kind == kName && !m_recording;
        Take(lexeme, lookUp ? &m_variables[size_t(lexeme.slot)] : nullptr);
        return;
    }
    const std::string& text = m_strExpr.str();
    const Lexeme lexeme = ScanAt(text, m_nPos);
    const Variable* variable = nullptr;
    if (lexeme.kind == kName) // the text is upper case already
        variable = Find(std::string_view(text).substr(lexeme.nameStart, lexeme.length));
    Take(lexeme, variable);
}

void CFormulaEvaluator::Take(const Lexeme& lexeme, const Variable* variable) {
    m_nPos = lexeme.end;
    m_nTokenLength = lexeme.length;
    m_token.value = 0;
    m_nTokenSlot = -1;
    switch (lexeme.kind) {
    case kName:
        // While recording, a name passes as a number whether or not it has a value, and its slot
        // is kept for the push step.
        if (m_recording) {
            m_nToken = kNum;
            m_nTokenSlot = lexeme.slot;
            return;
        }
        if (variable && HasValue(*variable)) {
            m_nToken = kNum;
            m_token.value = variable->value;
            return;
        }
        // An undefined name: the position stays after it.
        m_nToken = kBad;
        m_nTokenLength = 0;
        return;
    case kNum:
        m_token.value = lexeme.value;
        break;
    case kFunc:
        m_token.function = lexeme.function;
        break;
    default:
        break;
    }
    m_nToken = lexeme.kind;
}

// Expects upper-case text and skips blanks only; a tab, a lower-case letter or a UTF-8 byte gives
// kBad. For the end, kBad and kBang, the end stays at the character itself, so scanning on from
// there would give the same token again.
CFormulaEvaluator::Lexeme CFormulaEvaluator::ScanAt(const std::string& text, size_t pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    Lexeme lexeme;
    lexeme.end = pos;
    if (pos >= text.size()) {
        lexeme.kind = kEnd;
        return lexeme;
    }
    const char c = text[pos];
    if (IsDigit(c) || c == '.') {
        ScanNumber(text, lexeme);
        return lexeme;
    }
    if (IsUpper(c)) {
        ScanIdentifier(text, lexeme);
        return lexeme;
    }
    static constexpr struct {
        char ch;
        Token token;
    } kOperators[] = {{'+', kPlus},  {'-', kMinus},  {'*', kTimes}, {'/', kDivide},
                      {'^', kPower}, {'(', kLParen}, {')', kRParen}};
    for (const auto& op : kOperators) {
        if (c == op.ch) {
            lexeme.kind = op.token;
            lexeme.length = 1;
            lexeme.end = pos + 1;
            return lexeme;
        }
    }
    lexeme.kind = c == '!' ? kBang : kBad;
    return lexeme;
}

// From lexeme.end, which moves past the number.
void CFormulaEvaluator::ScanNumber(const std::string& text, Lexeme& lexeme) {
    const size_t start = lexeme.end;
    size_t pos = start;
    bool point = false;
    while (pos < text.size()) {
        const char c = text[pos];
        // A second point ends the number: 1.2.3 reads as 1.2 and .3, and the parse then asks for
        // an operator.
        if (c == '.' && !point)
            point = true;
        else if (!IsDigit(c))
            break;
        ++pos;
    }
    // An E right after a number belongs to it even when no digits follow, so 3EXP reads as the
    // number 3E and the name XP. At most four exponent digits are taken.
    if (pos < text.size() && text[pos] == 'E') {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        for (int digits = 0; digits < 4 && pos < text.size() && IsDigit(text[pos]); ++digits)
            ++pos;
    }
    lexeme.kind = kNum;
    lexeme.end = pos;
    lexeme.length = pos - start;
    lexeme.value = crt::atof(text.substr(start, lexeme.length).c_str());
}

// From lexeme.end, which moves past the identifier.
void CFormulaEvaluator::ScanIdentifier(const std::string& text, Lexeme& lexeme) {
    const size_t start = lexeme.end;
    size_t pos = start;
    while (pos < text.size() && (IsUpper(text[pos]) || IsDigit(text[pos]) || text[pos] == '_'))
        ++pos;
    const std::string_view name(text.data() + start, pos - start);
    lexeme.end = pos;
    lexeme.length = name.size();
    if (name == "MOD") {
        lexeme.kind = kMod;
        return;
    }
    // The whole identifier is compared, so SQRT is not taken for SQR, and ABS1 is a variable. A
    // variable that bears a function's name, or MOD, cannot be read by a formula.
    for (int function = 0; function < int(std::size(kFunctions)); ++function) {
        if (name == kFunctions[function]) {
            lexeme.kind = kFunc;
            lexeme.function = function;
            return;
        }
    }
    lexeme.kind = kName;
    lexeme.nameStart = start;
}

// Puts m_work on the stack under the given state. Only a shift can find the stack full, as with
// deeply nested parentheses; a reduction has popped at least one record first.
bool CFormulaEvaluator::Push(int state) {
    if (m_nTop + 1 >= kStackSize) {
        m_nError = kStackFull;
        return false;
    }
    ++m_nTop;
    m_stack[m_nTop] = m_work;
    m_stack[m_nTop].state = state;
    return true;
}

void CFormulaEvaluator::Shift(int state) {
    m_work = m_token;
    if (!Push(state))
        return;
    // The step must be recorded before Scan(), which overwrites the token and its slot.
    if (m_recording && m_nToken == kNum) {
        if (m_nTokenSlot >= 0)
            m_recording->push_back({Step::kPushVariable, m_nTokenSlot});
        else
            m_recording->push_back({Step::kPushNumber, -1, m_token.value});
    }
    Scan();
}

// The result is built in m_work before the pop, because the push that follows overwrites the first
// record of the right side.
void CFormulaEvaluator::Reduce(int production) {
    const int length = RightSideLength(production);
    const Record* right = &m_stack[m_nTop - length + 1];
    if (!m_recording) {
        Apply(production, right);
    } else {
        // Unit productions and parentheses pass a value on unchanged.
        if (length > 1 && production != 14)
            m_recording->push_back({production, right[0].function});
        // A single record is passed on whole, so a number or a function index stays with it; a
        // longer right side leaves no value, as nothing is computed while recording.
        m_work = length == 1 ? right[0] : Record{};
    }
    m_nTop -= length;
    const int state = Goto(m_stack[m_nTop].state, production);
    if (state < 0) {
        m_nError = kOperatorExpected;
        return;
    }
    Push(state);
}

// Operands sit at fixed places in the right side: a binary operation has them at 0 and 2 around
// its operator, and a function call has the function at 0 and its argument at 2.
void CFormulaEvaluator::Apply(int production, const Record* right) {
    if (RightSideLength(production) == 1) {
        m_work = right[0];
        return;
    }
    m_work = Record{};
    switch (production) {
    case 9:
        m_work.value = -right[1].value;
        break;
    case 14:
        m_work.value = right[1].value;
        break;
    case 16:
        m_work.value = Function(right[0].function, right[2].value);
        break;
    default:
        m_work.value = Combine(production, right[0].value, right[2].value);
        break;
    }
}

void CFormulaEvaluator::MathError(ArithmeticFault fault) {
    // The first fault is kept: 1/0+LN(0) reports the division, although the logarithm fails as
    // well.
    if (!m_bMathError)
        m_nArithmeticFault = fault;
    m_bMathError = 1;
}

double CFormulaEvaluator::Combine(int production, double a, double b) {
    switch (production) {
    case 1:
        return a + b;
    case 2:
        return a - b;
    case 4:
        return a * b;
    case 5:
        // A divisor closer to zero than a millionth counts as zero: 1/0.0000005 fails, while
        // 1/0.00001 gives 100000.
        if (std::fabs(b) < 0.000001) {
            MathError(ArithmeticFault::kDivisionByZero);
            return 0;
        }
        return a / b;
    case 7:
        return Power(a, b);
    case 100:
        return Modulo(a, b);
    default:
        return 0;
    }
}

// A negative base fails even for a whole exponent, so (-2)^2 gives no value, and neither does
// -2^2, where the minus is taken into the base first.
double CFormulaEvaluator::Power(double base, double exponent) {
    if (base < 0) {
        MathError(ArithmeticFault::kOutsideDomain);
        return 0;
    }
    // The logarithm of 0 yields the handler's substitute, so 0^0 is 1 and 0^b fails for all but
    // the tiniest exponents.
    const double t = matherr::Log(base) * exponent;
    if (t < -11356 || t > 11356) {
        MathError(ArithmeticFault::kOutOfRange);
        return 0;
    }
    if (base == 0)
        return matherr::Exp(t);
    // The library's power is exact for whole exponents, where e^t is not (2^3 would be 7.99...).
    return matherr::Pow(base, exponent);
}

// An argument outside the domain raises the fault and is handed back unchanged; that value does
// not matter, since a formula with a fault results in 0.
double CFormulaEvaluator::Function(int function, double x) {
    auto inRange = [&](double limit) {
        // Written so that an undefined value fails both comparisons and is refused.
        if (x >= -limit && x <= limit)
            return true;
        MathError(ArithmeticFault::kOutOfRange);
        return false;
    };
    auto positive = [&](bool ok) {
        if (!ok)
            MathError(ArithmeticFault::kOutsideDomain);
        return ok;
    };
    // In the order of kFunctions.
    switch (function) {
    case 0: // ABS
        return std::fabs(x);
    case 1: // ATAN
        return std::atan(x);
    case 2: // COS
        return inRange(9e18) ? std::cos(x) : x;
    case 3: // EXP
        return inRange(11356) ? matherr::Exp(x) : x;
    case 4: // LN
        return positive(x > 0) ? matherr::Log(x) : x;
    case 5: // ROUND: an exact half goes to the lower neighbour
        // 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
        return inRange(1e9) ? std::ceil(x - 0.5) : x;
    case 6: // SIN
        return inRange(9e18) ? std::sin(x) : x;
    case 7: // SQRT
        return positive(x >= 0) ? std::sqrt(x) : x;
    case 8: // SQR: the square root; a negative argument yields the handler's substitute
        return inRange(1e246) ? matherr::Sqrt(x) : x;
    case 9: // TRUNC
        return inRange(1e9) ? std::trunc(x) : x;
    case 10: // NOT
        // Anything within a thousandth of zero counts as false, so NOT(0.0005) is 1 and
        // BOOL(0.0005) is 0.
        return x > -0.001 && x < 0.001 ? 1 : 0;
    case 11: // BOOL
        return x > -0.001 && x < 0.001 ? 0 : 1;
    case 12: // SGN
        // A negative argument gives 0, not -1, so the result can switch an amount on or off.
        return x > 0 ? 1 : 0;
    default:
        return x;
    }
}

// Both operands are rounded to whole numbers first, an exact half going down: 7.5 MOD 2 is 7 MOD 2
// = 1. The result takes the sign of the dividend, so -7 MOD 3 is -1.
double CFormulaEvaluator::Modulo(double a, double b) {
    if (std::fabs(b) < 0.000001) {
        MathError(ArithmeticFault::kDivisionByZero);
        return 0;
    }
    const double m = std::ceil(a - 0.5);
    const double n = std::ceil(b - 0.5);
    // A divisor such as 0.3 passes the first test but rounds to 0.
    if (n == 0) {
        MathError(ArithmeticFault::kDivisionByZero);
        return 0;
    }
    return std::fmod(m, n);
}

// Turns an error code and a byte position into a message and a character position. The text is
// only measured and looked at around the position, so it must be the one the position was taken
// from.
FormulaSyntaxError DescribeFormulaSyntaxError(int error, std::string_view text, size_t at) {
    int character = 0;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        // UTF-8 continuation bytes are not counted: after one Chinese character of three bytes,
        // byte position 3 is character 1.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++character;
    }
    // A missing operand and an undefined name share one error code. Only the name leaves the
    // position right after a letter, digit or underscore: A+B with B undefined stops after the B,
    // while "A+" stops after the plus.
    const bool afterName =
        at > 0 && at <= text.size() &&
        (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
    switch (error) {
    case CFormulaEvaluator::kStackFull:
        return {"公式的括号或运算嵌套过深", character};
    case CFormulaEvaluator::kOperandExpected:
        return {afterName ? "公式中有未定义的变量" : "此处应为数值、变量或函数", character};
    case CFormulaEvaluator::kOperatorExpected:
        return {"此处应为运算符", character};
    case CFormulaEvaluator::kParenAfterFunction:
        return {"函数名后应为\"(\"", character};
    case CFormulaEvaluator::kCloseParenExpected:
        return {"此处应为\")\"或运算符", character};
    default:
        return {"公式有误", character};
    }
}
