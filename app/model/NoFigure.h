// Why a block of a running cost calculation holds no figure of its object's own, and how that is
// told. Every block without a figure carries a reason; following what its formula read, or what
// its object summed, leads to the reason it comes down to: a formula that waits for a figure being
// resolved, one that cannot be computed, or a circle of formulas each needing the next, named with
// its members in order, each once ("甲 → 乙 → 甲"), members that share a name by their places
// (CircleText, SharedNames.h). The words are those a failing summary formula is reported with.
//   Two reasons that everything after them goes by alike share a cause (CauseOf): a formula that
// reads either, and every formula after it, would take the same course and be told in the same
// words. So a read of a value without a figure holds while its cause stays the same. Internal to
// the model library.
#pragma once

#include "platform/base/CString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CExprEvaluator;
class CObject;
class NamedPlaces;
class WalkOrder;

namespace calc {

class CalcVariables;
class CostLists;

struct NoFigure {
    enum class Kind {
        kReads,    // its formula read, or its object summed, the block `block`, which has none
        kWaitsFor, // its formula needs `object`, whose figure was being resolved
        kFails,    // its formula does not compile, names what no object publishes or itself,
                   // or its arithmetic fails
        kCircle,   // its formula needs its own figure, through `circle`
    };
    Kind kind = Kind::kFails;
    int block = -1;
    const CObject* object = nullptr;
    std::vector<const CObject*> circle; // the members in order, beginning with its object
    int rootCause = -1; // the reason the reads lead to; its own index when it is no kReads
};

// The reasons of one calculation, each kept for as long as it runs: blocks name them by index.
class NoFigureReasons {
public:
    NoFigureReasons(const CalcVariables& variables, const WalkOrder& walk, const CostLists& lists);
    ~NoFigureReasons();
    NoFigureReasons(const NoFigureReasons&) = delete;
    NoFigureReasons& operator=(const NoFigureReasons&) = delete;

    // Keeps a reason; gives its index.
    int Add(NoFigure reason);

    // The cause of the reason at `noFigure`: the same number for two reasons exactly where they
    // come down to the same, as far as anything after them can tell: a formula that fails by the
    // formula (its object's), a circle by its members in their order, and a wait for an object
    // by that object and the objects whose reads lead to the wait, in order, since a formula of
    // the object waited for that reads it finds itself in a circle of those objects.
    int CauseOf(int noFigure) const { return m_causes[size_t(noFigure)]; }

    // The reason the one at `noFigure` comes down to.
    const NoFigure& RootCause(int noFigure) const {
        return m_reasons[size_t(m_reasons[size_t(noFigure)].rootCause)];
    }
    // The reason a block without a figure comes down to.
    const NoFigure& RootCauseOfBlock(int block) const;

    // Why `reader` has no figure of its own, having read (or summed) `block`, which has none: a
    // circle when what the block waits for is the reader itself.
    int Reading(const CObject& reader, int block);

    // Why the summary formula of `reader` gives no figure of its own, in words; `evaluator` tries
    // the formula again where it fails by itself.
    CString Describe(const CObject& reader, const CString& formula, int noFigure,
                     CExprEvaluator& evaluator) const;

private:
    int CauseOfNew(const NoFigure& reason);
    CString CircleText(const std::vector<const CObject*>& circle, const CObject* first) const;
    CString ReasonOfFailure(const CObject& reader, const CString& formula,
                            CExprEvaluator& evaluator) const;

    const CalcVariables& m_variables;
    const WalkOrder& m_walk;
    const CostLists& m_lists;
    std::vector<NoFigure> m_reasons;
    // By reason; and each cause once: a failing formula, or the end of a wait, by its kind, its
    // object and the cause of the step after it (-1 for none), a circle by its members.
    std::vector<int> m_causes;
    struct Step {
        int kind;
        const CObject* object;
        int next;
        bool operator==(const Step&) const = default;
    };
    struct StepHash {
        size_t operator()(const Step& step) const {
            return std::hash<const void*>()(step.object) ^
                   (size_t(uint32_t(step.next)) * 0x9E3779B97F4A7C15u) ^ size_t(step.kind);
        }
    };
    std::unordered_map<Step, int, StepHash> m_stepCauses;
    std::map<std::vector<const CObject*>, int> m_circleCauses;
    int m_nextCause = 0;
    // Where each object stands, made when a circle is first told.
    mutable std::unique_ptr<NamedPlaces> m_places;
};

} // namespace calc
