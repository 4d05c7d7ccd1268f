// The reads are found by going through every summary formula in walk order (excluded
// sub-projects left out) and asking the walk order which object each name several objects hold
// means; a notice compares the reads before and after an edit by the readers' ids.
#include "app/model/SharedNames.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SummaryNames.h"
#include "app/model/WalkOrder.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/Utf8.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The most characters a message quotes of a name and of a formula.
constexpr size_t kReadNameChars = 30;
constexpr size_t kReadFormulaChars = 60;
// The most reads a warning names.
constexpr size_t kListedReads = 10;

// The quotes are added after the cut, so a shortened name still gets its closing quote.
std::string ReadQuoted(const CString& text, size_t characters = kReadNameChars) {
    return "“" + AbridgedUtf8(text.view(), characters) + "”";
}

// An entry without a list is a sub-project, and its index then counts in m_arrZxm; otherwise the
// index counts in the entry's own item list.
int IdOf(const CLombDoc& doc, const WalkOrder::Entry& entry) {
    const ObjectPlace place = entry.place;
    return place.list ? place.list->GetAt(place.index)->m_nId : doc.m_arrZxm[place.index]->m_nId;
}

} // namespace

// The places are keyed by object address and hold copies of the names, so they describe the list
// as it stood here. Of throws for an object that was not in it.
NamedPlaces::NamedPlaces(const CTypedPtrArray<CObArray, zxm*>& subProjects) {
    std::vector<CString> above;
    std::vector<int> aboveRows;
    AddList(subProjects, CostRecordKind::kSubProject, above, aboveRows);
}

// The sub-projects, or the items of one list, and all below them.
template <class List>
void NamedPlaces::AddList(const List& list, CostRecordKind kind, std::vector<CString>& above,
                          std::vector<int>& aboveRows) {
    // The names of the whole list are counted before any row is given, since the first of two
    // equal names must already know of the second. The count starts afresh for each list, so equal
    // names in different lists get no row here.
    std::unordered_map<std::string, int> named;
    for (int i = 0; i < list.GetSize(); ++i)
        ++named[std::string(SummaryObjectName(list.GetAt(i)->m_strName.view()))];
    for (int i = 0; i < list.GetSize(); ++i) {
        const auto& object = *list.GetAt(i);
        const std::string_view name = SummaryObjectName(object.m_strName.view());
        const int row = named[std::string(name)] > 1 ? i + 1 : 0;
        // The place copies `above` before the object adds itself, so it holds only what stands
        // over the object.
        m_places[&object] = {kind, CString(name), above, row, aboveRows};
        // `above` and `aboveRows` grow and shrink together around the recursion: one index serves
        // both, and the next sibling finds them as this one did.
        above.push_back(CString(name));
        aboveRows.push_back(row);
        AddList(object.m_xms, CostRecordKind::kItem, above, aboveRows);
        above.pop_back();
        aboveRows.pop_back();
    }
}

std::vector<SharedNameRead> FindSharedNameReads(CLombDoc& doc) {
    std::vector<SharedNameRead> reads;
    const WalkOrder walk(doc);
    // Made only at the first shared name found, so an estimate without any is spared the map of
    // all places.
    std::unique_ptr<NamedPlaces> places;
    CExprEvaluator evaluator;
    for (int w = 0; w < walk.Size(); ++w) {
        const WalkOrder::Entry& entry = walk.At(w);
        // A null item marks the entry as a sub-project's, and the lines below choose the formula
        // by it.
        const xm* item = entry.place.list ? entry.place.list->GetAt(entry.place.index) : nullptr;
        const zxm* subProject = item ? nullptr : doc.m_arrZxm[entry.place.index];
        if (subProject && subProject->m_bExcluded)
            continue;
        const CString& formula = item ? item->m_strFormula : subProject->m_strFormula;
        if (formula.IsEmpty())
            continue;
        evaluator.SetExpression(formula);
        // An expression the evaluator reports as failed gives no reads, and the walk goes on with
        // the next formula.
        for (int v = 0; !evaluator.IsFailed() && v < evaluator.GetVariableCount(); ++v) {
            const CString name = evaluator.GetVariableName(v);
            // A read counts only when at least two objects hold the name and the walk finds one
            // that this formula means.
            const size_t holders = walk.PublishersOf(name.view()).size();
            const WalkOrder::Entry* meant = walk.Meant(name.view(), *entry.object);
            if (holders < 2 || !meant)
                continue;
            if (!places)
                places = std::make_unique<NamedPlaces>(doc.m_arrZxm);
            // The places are copied, so they outlive `places`; the two object pointers still point
            // into the document and hold only while its objects do.
            reads.push_back({places->Of(*entry.object), formula, name, int(holders),
                             places->Of(*meant->object), entry.object, meant->object,
                             IdOf(doc, entry), IdOf(doc, *meant)});
        }
    }
    return reads;
}

// An item X in row 3 of its list under sub-project P, without the rows above, gives 项目“X”（子项目“P”，第
// 3 项）. With nothing above and no row there is no bracket at all.
CString NamedPlaceText(const NamedPlace& place, bool aboveRows) {
    std::string text = (place.kind == CostRecordKind::kSubProject ? "子项目" : "项目") +
                       ReadQuoted(place.name);
    for (size_t i = 0; i < place.above.size(); ++i) {
        // Row 0 stands for a name unique in its list as well as for rows not asked for; both print
        // the name without a number.
        const int row = aboveRows ? place.aboveRows[i] : 0;
        text += i ? "／" : "（";
        if (row > 0)
            text += crt::Format(i ? "第 %d 项" : "第 %d 个子项目", row);
        else if (i == 0)
            text += "子项目";
        text += ReadQuoted(place.above[i]);
    }
    // The object's own row joins the bracket opened for the names above, or opens one itself when
    // there are none.
    if (place.row > 0) {
        text += place.above.empty() ? "（" : "，";
        text += crt::Format(place.kind == CostRecordKind::kSubProject ? "第 %d 个子项目" : "第 %d 项",
                            place.row);
    }
    if (!place.above.empty() || place.row > 0)
        text += "）";
    return CString(text);
}

// The wording is settled in two passes: first each member gets its name, or its place if the name
// occurs twice in the circle; then texts that still coincide get the rows above them. The second
// pass needs the counts of all texts, so it cannot be merged into the first.
CString CircleText(const std::vector<const CObject*>& members, const NamedPlaces& places) {
    std::unordered_map<std::string, int> named;
    for (const CObject* member : members)
        ++named[places.Of(*member).name.str()];
    std::vector<std::string> texts;
    std::unordered_map<std::string, int> placed;
    for (const CObject* member : members) {
        const NamedPlace& place = places.Of(*member);
        texts.push_back(named[place.name.str()] > 1 ? NamedPlaceText(place).str()
                                                    : place.name.str());
        ++placed[texts.back()];
    }
    std::string text;
    // Runs one step past the end, and the remainder brings back the first member: three members
    // give 0, 1, 2, 0. The test for an empty list also keeps the remainder from dividing by zero.
    for (size_t i = 0; i <= members.size() && !members.empty(); ++i) {
        const size_t at = i % members.size();
        if (i > 0)
            text += " → ";
        // Places that read alike are told apart by the rows above them.
        text +=
            placed[texts[at]] > 1 ? NamedPlaceText(places.Of(*members[at]), true).str() : texts[at];
    }
    return CString(std::move(text));
}

// The temporary strings behind the c_str() calls live until the whole expression ends, so Format
// may read them.
CString SharedNameReadText(const SharedNameRead& read) {
    return CString(crt::Format("%s的计算公式%s用到的%s有 %d 个子项目或项目叫这个名称，用的是%s",
                               NamedPlaceText(read.reader).c_str(),
                               ReadQuoted(read.formula, kReadFormulaChars).c_str(),
                               ReadQuoted(read.name).c_str(), read.holders,
                               NamedPlaceText(read.read).c_str()));
}

CString SharedNameWarning(const std::vector<SharedNameRead>& reads) {
    if (reads.empty())
        return CString();
    auto describe = [](const SharedNameRead& read) { return SharedNameReadText(read).str(); };
    std::string text;
    if (reads.size() == 1) {
        text = describe(reads.front()) + "。";
    } else {
        text = crt::Format("有 %zu 处计算公式用到的名称有几个子项目或项目同名：", reads.size());
        // Each listed read ends in "；", which the code below relies on when it closes the list.
        for (size_t i = 0; i < reads.size() && i < kListedReads; ++i)
            text += crt::Format("\n%zu. %s；", i + 1, describe(reads[i]).c_str());
        // With 12 reads, ten are listed and a line counts the other 2. With ten or fewer, the last
        // "；" becomes "。", cut by its length in bytes because it takes more than one.
        if (reads.size() > kListedReads)
            text += crt::Format("\n另有 %zu 处。", reads.size() - kListedReads);
        else
            text.replace(text.size() - std::string_view("；").size(), std::string::npos, "。");
        text += "\n";
    }
    // States the rule by which walk.Meant chooses, so the two must change together.
    text += "同名时，公式用按计算顺序在它之前算完的最后一个，之前没有时用它之后的第一个。"
            "要用另一个，请给它们改用不同的名称。";
    return CString(text);
}

SharedNameReadsBefore::SharedNameReadsBefore(CLombDoc& doc) {
    for (const SharedNameRead& read : FindSharedNameReads(doc)) {
        // The kind is part of the key and of the value, so a sub-project and an item with equal
        // ids stay apart. No pointers are kept, so objects the edit deletes do no harm here.
        m_reads[{read.reader.kind == CostRecordKind::kSubProject, read.readerId, read.name.str()}] =
            {read.read.kind == CostRecordKind::kSubProject, read.readId};
    }
}

// A read of object 7 that now goes to object 9 is reported; one that still goes to 7 is not, even
// if the number of holders or the rest of the formula changed.
std::vector<SharedNameRead> SharedNameReadsBefore::MadeBy(CLombDoc& doc) const {
    std::vector<SharedNameRead> made;
    for (SharedNameRead& read : FindSharedNameReads(doc)) {
        const auto before = m_reads.find(
            {read.reader.kind == CostRecordKind::kSubProject, read.readerId, read.name.str()});
        // Taken before the read is moved into the result.
        const std::pair<bool, int> now{read.read.kind == CostRecordKind::kSubProject, read.readId};
        if (before == m_reads.end() || before->second != now)
            made.push_back(std::move(read));
    }
    return made;
}

CString SharedNameNoticeText(const std::vector<SharedNameRead>& made) {
    // Without this return the opening words would stand alone, as the warning is empty for no
    // reads.
    if (made.empty())
        return CString();
    return "这样改动后，" + SharedNameWarning(made);
}
