// The reasons a block of the calculation has no figure, and the words they are told in.
#include "app/model/NoFigure.h"

#include "app/model/ArithmeticFault.h"
#include "app/model/CalcVariables.h"
#include "app/model/CostLists.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/SharedNames.h"
#include "app/model/SummaryNames.h"
#include "app/model/WalkOrder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace calc {

NoFigureReasons::NoFigureReasons(const CalcVariables& variables, const WalkOrder& walk,
                                 const CostLists& lists)
    : m_variables(variables), m_walk(walk), m_lists(lists) {}

NoFigureReasons::~NoFigureReasons() = default;

int NoFigureReasons::Add(NoFigure reason) {
    const int index = static_cast<int>(m_reasons.size());
    if (reason.kind != NoFigure::Kind::kReads)
        reason.rootCause = index;
    m_causes.push_back(CauseOfNew(reason));
    m_reasons.push_back(std::move(reason));
    return index;
}

// A read of a value whose reason comes down to a failing formula or a circle has the cause of
// that: what the reads passed on the way is told of no formula after it. The reads down to a
// wait are told once the object waited for reads them: they are the rest of its circle.
int NoFigureReasons::CauseOfNew(const NoFigure& reason) {
    auto causeOf = [&](auto& causes, auto key) {
        const auto [at, isNew] = causes.try_emplace(std::move(key), m_nextCause);
        if (isNew)
            ++m_nextCause;
        return at->second;
    };
    switch (reason.kind) {
    case NoFigure::Kind::kCircle:
        return causeOf(m_circleCauses, reason.circle);
    case NoFigure::Kind::kFails:
    case NoFigure::Kind::kWaitsFor:
        return causeOf(m_stepCauses, Step{int(reason.kind), reason.object, -1});
    case NoFigure::Kind::kReads:
        break;
    }
    if (m_reasons[size_t(reason.rootCause)].kind != NoFigure::Kind::kWaitsFor)
        return m_causes[size_t(reason.rootCause)];
    const Block& read = m_variables.At(reason.block);
    return causeOf(m_stepCauses,
                   Step{int(reason.kind), read.object, m_causes[size_t(read.noFigure)]});
}

const NoFigure& NoFigureReasons::RootCauseOfBlock(int block) const {
    return RootCause(m_variables.At(block).noFigure);
}

int NoFigureReasons::Reading(const CObject& reader, int block) {
    const NoFigure& cause = RootCauseOfBlock(block);
    if (cause.kind != NoFigure::Kind::kWaitsFor || cause.object != &reader) {
        const int causeIndex = cause.rootCause;
        return Add({NoFigure::Kind::kReads, block, nullptr, {}, causeIndex});
    }
    // The reads lead back to the reader, and may pass an object more than once on the way: each
    // computation of an object in full gives it a new block, which reads the blocks of the others
    // as they stood then. The circle is named once round: meeting an object named already drops
    // the lap since, so that each member is named once and each names the next.
    NoFigure circle{NoFigure::Kind::kCircle, -1, nullptr, {&reader}, -1};
    std::unordered_map<const CObject*, size_t> named{{&reader, 0}};
    for (int at = block;;) {
        const Block& read = m_variables.At(at);
        const auto [member, isNew] = named.try_emplace(read.object, circle.circle.size());
        if (isNew) {
            circle.circle.push_back(read.object);
        } else {
            for (size_t lap = member->second + 1; lap < circle.circle.size(); ++lap)
                named.erase(circle.circle[lap]);
            circle.circle.resize(member->second + 1);
        }
        const NoFigure& why = m_reasons[size_t(read.noFigure)];
        if (why.kind != NoFigure::Kind::kReads)
            break;
        at = why.block;
    }
    return Add(std::move(circle));
}

CString NoFigureReasons::Describe(const CObject& reader, const CString& formula, int noFigure,
                                  CExprEvaluator& evaluator) const {
    const NoFigure& why = m_reasons[size_t(noFigure)];
    auto quoted = [&](const CObject* object) {
        return "“" + CString(m_walk.Of(*object).name) + "”";
    };
    auto isMember = [&](const NoFigure& circle) {
        return std::find(circle.circle.begin(), circle.circle.end(), &reader) !=
               circle.circle.end();
    };
    switch (why.kind) {
    case NoFigure::Kind::kFails:
        return ReasonOfFailure(reader, formula, evaluator);
    case NoFigure::Kind::kCircle:
        return "计算公式循环引用：" + CircleText(why.circle, &reader);
    case NoFigure::Kind::kWaitsFor:
        return "它用到的" + quoted(why.object) + "这时还算不出，只能按 0 计算";
    case NoFigure::Kind::kReads:
        break;
    }
    const CObject* read = m_variables.At(why.block).object;
    const NoFigure& cause = m_reasons[size_t(why.rootCause)];
    if (cause.kind == NoFigure::Kind::kCircle) {
        if (isMember(cause))
            return "计算公式循环引用：" + CircleText(cause.circle, &reader);
        return "它用到的" + quoted(read) + "处在计算公式的循环引用中：" +
               CircleText(cause.circle, nullptr);
    }
    if (cause.kind == NoFigure::Kind::kFails) {
        if (cause.object == read)
            return "它用到的" + quoted(read) + "的计算公式无法计算，只能按 0 计算";
        return "它用到的" + quoted(read) + "要用到" + quoted(cause.object) + "，而" +
               quoted(cause.object) + "的计算公式无法计算，只能按 0 计算";
    }
    return "它用到的" + quoted(read) + "这时还算不出，只能按 0 计算";
}

// The members of a circle from `first` on ("甲 → 乙 → 甲"); without a member to begin with, from
// the first that has a formula of its own.
CString NoFigureReasons::CircleText(const std::vector<const CObject*>& circle,
                                    const CObject* first) const {
    auto hasFormula = [&](const CObject* object) {
        return !m_lists.FormulaAt(m_walk.Of(*object).place).IsEmpty();
    };
    auto start = std::find(circle.begin(), circle.end(), first);
    if (start == circle.end())
        start = std::find_if(circle.begin(), circle.end(), hasFormula);
    if (start == circle.end())
        start = circle.begin();
    std::vector<const CObject*> inOrder(start, circle.end());
    inOrder.insert(inOrder.end(), circle.begin(), start);
    // Where no two members share a name, their names tell them apart.
    std::unordered_set<std::string_view> names;
    for (const CObject* member : inOrder)
        names.insert(m_walk.Of(*member).name);
    if (names.size() == inOrder.size()) {
        CString text;
        for (size_t i = 0; i <= inOrder.size(); ++i) {
            if (i > 0)
                text += " → ";
            text += CString(m_walk.Of(*inOrder[i % inOrder.size()]).name);
        }
        return text;
    }
    if (!m_places)
        m_places = std::make_unique<NamedPlaces>(m_lists.SubProjects());
    return ::CircleText(inOrder, *m_places);
}

// Why the formula of `reader` fails with the variables defined now: it does not compile, names
// a variable that no object publishes or only itself, or its arithmetic fails.
CString NoFigureReasons::ReasonOfFailure(const CObject& reader, const CString& formula,
                                         CExprEvaluator& evaluator) const {
    evaluator.SetExpression(formula);
    if (evaluator.IsFailed())
        return evaluator.DescribeError();
    for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
        const CString name = evaluator.GetVariableName(i);
        const std::optional<ReadKey> key = ReadKeyOf(m_walk, reader, name.view());
        if (!key) {
            if (!m_walk.Publishes(name.view()))
                return NotPublishedText(name.view());
            return "它用到的“" + name + "”就是它自己，没有别的子项目或项目叫这个名称";
        }
        const Lookup found = m_variables.Find(*key);
        if (found.block >= 0) {
            evaluator.SetVariable(found.value, name);
            continue;
        }
        return "它用到的“" + name + "”这时还算不出，只能按 0 计算";
    }
    const double value = evaluator.Evaluate();
    if (evaluator.IsFailed() || evaluator.GetErrorCode() != 0)
        return evaluator.DescribeError();
    if (!std::isfinite(value))
        return ArithmeticFaultText(ArithmeticFault::kOutOfRange);
    return "它的计算结果无法得出";
}

} // namespace calc
