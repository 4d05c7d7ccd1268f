// The faults that keep the totals of a cost calculation from being trusted: figures their stored
// fields cannot hold, fee formulas the fee evaluator cannot read (an estimate stored before its
// formulas were checked may hold one), fee formulas that read but give no figure for a project
// item, and summary formulas of sub-projects and project items that give none. Money totals are
// 32-bit whole units; the calculation forms its sums wider and holds a figure that outgrew its
// field at the field's limit, so a figure at a limit of the int range is taken for one that did
// not fit (as the editors take it). The calculation goes on with the held figures, and with no
// figure (0) for such a formula, and tells its caller the first fault it met.
#pragma once

#include "platform/base/CString.h"

#include <optional>
#include <variant>

struct CostTotals;

// Whether the calculation holds the money figure as it is, not at a limit of the range.
inline bool HeldAsMoney(int value) {
    // INT_MAX and INT_MIN are the two values from 0x7FFFFFFF on, as unsigned, that wrap to 0 and 1.
    return static_cast<unsigned>(value) - 0x7FFFFFFFu > 1u;
}

// The kinds of record whose figures the calculation computes.
enum class CostRecordKind {
    kSubProject,    // 子项目
    kItem,          // 项目
    kMaterialTable, // 装材表
};

struct CostFigureBeyondRange {
    CostRecordKind kind = CostRecordKind::kItem;
    CString record;  // the record's name, blanks trimmed
    CString caption; // the figure's caption as the views and fee tables show it
};

// What the calculation tells the user: the figure past the range, and that totals printed from
// this calculation would be wrong.
CString CostRangeMessage(const CostFigureBeyondRange& figure);

// A fee item's formula that does not read: a syntax the fee evaluator does not know, or a name
// that is neither a figure of the item nor the code of another fee item of its table.
struct UnreadableFeeFormula {
    CString table;   // the fee table's name
    CString item;    // the fee item's name
    CString formula; // as stored
};

// A fee item's formula that reads but stays without a figure for one project item once the
// items after it were tried: its arithmetic fails on that item's figures, or it waits for items
// whose formulas wait for it in turn.
struct FailingFeeFormula {
    CString table;       // the fee table's name
    CString item;        // the fee item's name
    CString formula;     // as stored
    CString projectItem; // the project item's name
    CString reason;      // in words: "除数为零" ...
};

// A sub-project's or project item's formula that gives no figure once the objects after it
// were tried: it does not read, names what no object publishes or what is computed only after
// it, or its arithmetic fails.
struct FailingSummaryFormula {
    CostRecordKind kind = CostRecordKind::kSubProject;
    CString record;  // the record's name
    CString formula; // as stored
    CString reason;  // in words
};

using CostFault = std::variant<CostFigureBeyondRange, UnreadableFeeFormula, FailingFeeFormula,
                               FailingSummaryFormula>;
// The fault, named for the user, and that totals printed from this calculation would be wrong.
CString CostFaultMessage(const CostFault& fault);

// The caption of the first total of `totals` that is not held (a money total at a limit, a
// work-day total that is no finite number), the total and its columns first; null when every one
// is held.
const char* TotalBeyondRange(const CostTotals& totals);

// The first fault of one calculation. Faults are noted only while it listens: the calculation's
// main walk, whose figures are the ones kept (a look-ahead computes objects that the walk
// computes again later).
class CostFaultWatch {
public:
    bool Listening() const { return m_bListening; }
    void SetListening(bool listening) { m_bListening = listening; }
    // Whether a fault was noted already: later ones are not.
    bool Noted() const { return m_first.has_value(); }
    // Whether a fault met now would be noted: the calculation finds out why a formula fails only
    // then.
    bool Wants() const { return m_bListening && !m_first; }
    // Notes the figure not held when listening and nothing was noted yet.
    void Note(CostRecordKind kind, const CString& record, const CString& caption);
    // Notes the first total of `totals` not held, if any.
    void NoteTotals(CostRecordKind kind, const CString& record, const CostTotals& totals);
    // Notes a fee formula that does not read, likewise.
    void NoteUnreadable(const CString& table, const CString& item, const CString& formula);
    // Notes a formula that gives no figure, likewise; names are trimmed.
    void NoteFailing(FailingFeeFormula failing);
    void NoteFailing(FailingSummaryFormula failing);
    const std::optional<CostFault>& First() const { return m_first; }

private:
    bool m_bListening = true;
    std::optional<CostFault> m_first;
};
