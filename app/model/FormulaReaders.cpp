// The readers are described by kind and quoted name, cut to a length a message box shows.
#include "app/model/FormulaReaders.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SummaryNames.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/Utf8.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// A sub-project or item of the outline, and whether it goes with the records in question.
struct OutlineEntry {
    FormulaReader reader;
    // True for a record asked about and for whatever lies below it, since a deletion takes the
    // whole subtree.
    bool inQuestion = false;
};

// Walks the items depth first and appends each before its children. `place` is one stack shared by
// the whole recursion: it holds the names above the current level, and each entry copies it before
// the item's own name is pushed. Every push needs its pop, or later siblings would appear to lie
// under this item.
void AddItems(const xms& items, std::vector<CString>& place, bool inQuestion,
              const std::unordered_set<const CObject*>& records, std::vector<OutlineEntry>& out) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        // The flag is only ever switched on going down, so an item inside a taken one stays taken
        // even when `records` does not list it.
        const bool taken = inQuestion || records.contains(&item);
        out.push_back({{CostRecordKind::kItem, &item, item.m_strName, place, item.m_strFormula},
                       taken});
        place.push_back(item.m_strName);
        AddItems(item.m_xms, place, taken, records, out);
        place.pop_back();
    }
}

// The sub-projects and items, each before what it holds.
std::vector<OutlineEntry> OutlineOf(const CLombDoc& doc,
                                    const std::unordered_set<const CObject*>& records) {
    std::vector<OutlineEntry> outline;
    std::vector<CString> place;
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        const zxm& subProject = *doc.m_arrZxm[k];
        const bool taken = records.contains(&subProject);
        outline.push_back({{CostRecordKind::kSubProject, &subProject, subProject.m_strName, {},
                            subProject.m_strFormula},
                           taken});
        place.push_back(subProject.m_strName);
        AddItems(subProject.m_xms, place, taken, records, outline);
        place.pop_back();
    }
    return outline;
}

// The object a formula's variable names: the name itself, or the name before a point and a kind.
// Empty when that is none of `names`.
std::string_view ObjectNamed(std::string_view variable,
                             const std::unordered_set<std::string_view>& names) {
    // The whole name is tried first, so an object whose own name contains a point is found before
    // anything is cut off.
    if (names.contains(variable))
        return variable;
    // Only the last point can separate a kind: "A.B.K" gives the object "A.B" if K is a known
    // kind, and nothing otherwise.
    const size_t point = variable.rfind('.');
    if (point == std::string_view::npos || SummaryKindSlot(variable.substr(point + 1)) < 0)
        return {};
    const std::string_view object = variable.substr(0, point);
    return names.contains(object) ? object : std::string_view();
}

std::string QuotedObjectName(const CString& text, size_t characters) {
    return "“" + AbridgedUtf8(SummaryObjectName(text.view()), characters) + "”";
}

// "项目“招标费”（其他费用／项目建设管理费）：(…)*0.003".
std::string Described(const FormulaReader& reader) {
    std::string text = reader.kind == CostRecordKind::kSubProject ? "子项目" : "项目";
    text += QuotedObjectName(reader.name, 30);
    // The first name opens the bracket and later ones are joined by "／"; with an empty place
    // neither bracket is written.
    for (size_t i = 0; i < reader.place.size(); ++i)
        text += (i ? "／" : "（") + AbridgedUtf8(SummaryObjectName(reader.place[i].view()), 30);
    if (!reader.place.empty())
        text += "）";
    return text + "：" + AbridgedUtf8(reader.formula.view(), 60);
}

} // namespace

std::vector<FormulaReader> FormulasReading(const CLombDoc& doc,
                                           const std::vector<const CObject*>& records) {
    // The name sets below are built from views of the names held here, so the outline must stay
    // unchanged while they are in use.
    const std::vector<OutlineEntry> outline =
        OutlineOf(doc, std::unordered_set<const CObject*>(records.begin(), records.end()));
    std::unordered_set<std::string_view> inQuestion;
    std::unordered_set<std::string_view> others;
    for (const OutlineEntry& entry : outline)
        (entry.inQuestion ? inQuestion : others).insert(SummaryObjectName(entry.reader.name.view()));
    std::vector<FormulaReader> readers;
    if (inQuestion.empty())
        return readers;
    CExprEvaluator evaluator;
    for (const OutlineEntry& entry : outline) {
        // A formula in question goes away with its record, so it loses nothing.
        if (entry.inQuestion || entry.reader.formula.IsEmpty())
            continue;
        evaluator.SetExpression(entry.reader.formula);
        bool reads = false;
        // Starts true and falls at the first name that no remaining record publishes. With A and B
        // deleted and another A left, "A+B" ends false because of B.
        bool readsAnother = true;
        for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
            // `object` below is a view into this string, so it has to be kept in a local.
            const CString variable = evaluator.GetVariableName(i);
            const std::string_view object = ObjectNamed(variable.view(), inQuestion);
            if (object.empty())
                continue;
            reads = true;
            readsAnother = readsAnother && others.contains(object);
        }
        if (!reads)
            continue;
        readers.push_back(entry.reader);
        readers.back().readsAnother = readsAnother;
    }
    return readers;
}

CString DeleteQuestion(const std::vector<FormulaReader>& readers, const CString& question) {
    // How many of the formulas left without a figure are told in full.
    constexpr size_t kInFull = 5;
    std::vector<const FormulaReader*> losing;
    size_t readingAnother = 0;
    for (const FormulaReader& reader : readers) {
        if (reader.readsAnother)
            ++readingAnother;
        else
            losing.push_back(&reader);
    }
    std::string text;
    if (!losing.empty()) {
        text += crt::Format("删除后，下列 %zu 个公式读取的子项目或项目就不存在了，计算时这些公式计为 0：\n",
                            losing.size());
        // With 7 losing formulas, 5 are written out and the line after the loop counts the other
        // 2.
        for (size_t i = 0; i < losing.size() && i < kInFull; ++i)
            text += Described(*losing[i]) + "\n";
        if (losing.size() > kInFull)
            text += crt::Format("另有 %zu 个公式。\n", losing.size() - kInFull);
    }
    if (readingAnother > 0)
        text += crt::Format("有 %zu 个公式读取的名称还有其他同名的子项目或项目，删除后改为读取它们。\n",
                            readingAnother);
    return CString(std::move(text)) + question;
}
