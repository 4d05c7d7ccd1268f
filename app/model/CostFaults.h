// The faults that keep the totals of a cost calculation from being trusted: figures their stored
// fields cannot hold, fee formulas the fee evaluator cannot read (an estimate stored before its
// formulas were checked may hold one), fee formulas that read but give no figure for a project
// item, and summary formulas of sub-projects and project items that give none. Money totals are
// 32-bit whole units; the calculation forms its sums wider and holds a figure that outgrew its
// field at the field's limit, so a figure at a limit of the int range is taken for one that did
// not fit (as the editors take it). The calculation goes on with the held figures, and with no
// figure (0) for such a formula, and tells its caller the faults it met: every formula that gives
// no figure, every code that two items of a fee table hold, and the first figure not held.
#pragma once

#include "platform/base/CString.h"

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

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
    CString projectItem = {};  // the first project item whose fees it was to compute
    CString reason = {};       // in words: where its syntax fails, or the name it cannot read
    int otherProjectItems = 0; // how many more project items' fees it was to compute
};

// A fee item's formula that reads but stays without a figure for one project item once the
// items after it were tried: its arithmetic fails on that item's figures, or it waits for items
// whose formulas wait for it in turn.
struct FailingFeeFormula {
    CString table;       // the fee table's name
    CString item;        // the fee item's name
    CString formula;     // as stored
    CString projectItem; // the first project item it gives no figure for
    CString reason;      // in words: "除数为零" ...
    int otherProjectItems = 0; // how many more project items it gives no figure for
};

// A code that several fee items of one table hold: a formula that reads it takes one of their
// amounts and leaves the others out.
struct DuplicateFeeCode {
    CString table;         // the fee table's name
    CString code;          // as the first of the items holds it, blanks trimmed
    std::vector<int> rows; // the items that hold it, numbered from 1 as the fee table shows them
};

// A link of a project item priced from its own quota rows that names nothing in the estimate: a
// fee table or material table id that no table has (one deleted while the item still named it),
// or quota rows' terrain rows past the end of the terrain table (a shorter one read in). The
// item is priced as without the link: no fees, no installation material, no terrain adjustment.
struct MissingTableLink {
    enum class Kind { feeTable, materialTable, terrainRow };
    Kind kind = Kind::feeTable;
    CString item;               // the item's name
    std::vector<CString> place; // the sub-project and the items above the item, outermost first
    int id = 0;                 // the table id it names
    std::vector<int> rows = {}; // for terrain rows: the quota rows, numbered from 1
    int terrainRows = 0;        // for terrain rows: how many rows the terrain table has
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
                               DuplicateFeeCode, MissingTableLink, FailingSummaryFormula>;
// The fault, named for the user, and that totals printed from this calculation would be wrong.
// Names, formulas and reasons are quoted at most at a readable length, cut with "…".
CString CostFaultMessage(const CostFault& fault);

// The faults of one calculation in the order it met them, each figure, formula or code once: the
// first few told in full, the next ones by where they are, the rest counted.
class CostFaults {
public:
    // How many faults a message tells in full, and how many more it names by where they are.
    static constexpr size_t kInFull = 5;
    static constexpr size_t kByPlace = 10;

    explicit operator bool() const { return !m_kept.empty(); }
    // The first kInFull + kByPlace faults.
    const std::vector<CostFault>& Kept() const { return m_kept; }
    const CostFault& First() const { return m_kept.front(); }
    // Every fault met, the kept ones included.
    size_t Count() const { return m_kept.size() + m_uncounted; }

private:
    friend class CostFaultWatch;
    std::vector<CostFault> m_kept;
    size_t m_uncounted = 0;
};
// One fault as above; several listed, the first ones in full, the next ones by where they are,
// and the count of all.
CString CostFaultMessage(const CostFaults& faults);

// The caption of the first total of `totals` that is not held (a money total at a limit, a
// work-day total that is no finite number), the total and its columns first; null when every one
// is held.
const char* TotalBeyondRange(const CostTotals& totals);

// The faults of one calculation. Faults are noted only while it listens: the calculation's
// main walk, whose figures are the ones kept (a look-ahead computes objects that the walk
// computes again later).
class CostFaultWatch {
public:
    bool Listening() const { return m_bListening; }
    void SetListening(bool listening) { m_bListening = listening; }
    // Whether a fault met now would be told in full: the calculation finds out why a formula
    // fails only then. Past that a fault is named by where it is, or counted, and its reason may
    // be left empty.
    bool Wants() const { return m_bListening && m_faults.m_kept.size() < CostFaults::kInFull; }
    // Whether a figure not held was noted: a figure held at a limit carries into every total that
    // adds it up, so only the first is.
    bool FigureNoted() const { return m_bFigureNoted; }
    // Notes the figure not held when listening and no figure was noted yet.
    void Note(CostRecordKind kind, const CString& record, const CString& caption);
    // Notes the first total of `totals` not held, if any, likewise.
    void NoteTotals(CostRecordKind kind, const CString& record, const CostTotals& totals);
    // Note a formula when listening, each once; names are trimmed. A fee formula noted again for
    // another project item counts that item (the caller notes it once for each project item).
    void NoteUnreadable(UnreadableFeeFormula unreadable);
    void NoteFailing(FailingFeeFormula failing);
    void NoteFailing(FailingSummaryFormula failing);
    // Notes a code several items of a table hold, when listening, once for each table and code.
    void NoteDuplicateCode(DuplicateFeeCode duplicate);
    // Notes a link that names nothing, when listening, once for each item (`holder`) and kind.
    void NoteMissingLink(MissingTableLink link, const void* holder);
    const CostFaults& Faults() const { return m_faults; }

private:
    // The fault noted under `key`: added when none was (kept, or counted past the kept ones);
    // null when it is only counted. `added` tells which.
    CostFault* Add(const std::string& key, CostFault&& fault, bool& added);
    // A fee formula's fault, or one more project item for it.
    void NoteFee(CostFault&& fault, const CString& table, const CString& item,
                 const CString& formula);

    bool m_bListening = true;
    bool m_bFigureNoted = false;
    CostFaults m_faults;
    std::unordered_map<std::string, size_t> m_noted; // key -> index among the kept, or npos
};
