// The summary formulas that read a name several sub-projects or project items hold, and which of
// them each reads: the one the calculation's walk completes last before the formula, else the
// first after it (the rule every path of the calculation follows). Nothing is wrong in such an
// estimate, but a figure may come from another object than the user meant: "计算", the printing
// desk and lombprint warn of every such read, and the editing views tell of those an edit makes.
#pragma once

#include "app/model/CostFaults.h"

#include "platform/base/CString.h"

#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <compare>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CLombDoc;
class CObject;
class zxm;

// A sub-project or item and where it stands, for the user: its name, and the names of the
// sub-project and items above it, outermost first; with its row in its list where another in
// the same list holds the same name, and likewise the row of each above it.
struct NamedPlace {
    CostRecordKind kind = CostRecordKind::kItem;
    CString name;               // blanks trimmed
    std::vector<CString> above; // the sub-project, then the items down to it; empty for a sub-project
    int row = 0;                // from 1, where another in its list has its name; else 0
    std::vector<int> aboveRows; // the same for each of `above`
};

// The places of every sub-project and item of a document's sub-projects, made at once.
class NamedPlaces {
public:
    explicit NamedPlaces(const CTypedPtrArray<CObArray, zxm*>& subProjects);
    const NamedPlace& Of(const CObject& object) const { return m_places.at(&object); }

private:
    template <class List>
    void AddList(const List& list, CostRecordKind kind, std::vector<CString>& above,
                 std::vector<int>& aboveRows);

    std::unordered_map<const CObject*, NamedPlace> m_places;
};

// A formula's read of a name that several objects hold.
struct SharedNameRead {
    NamedPlace reader;    // the formula's sub-project or item
    CString formula;      // as stored
    CString name;         // as the formula writes it
    int holders = 0;      // how many objects hold it
    NamedPlace read;      // the object it reads
    // Which objects these are: while the estimate stays as it is, and by their ids (which a
    // move keeps), to tell reads before an edit from those after it.
    const CObject* readerObject = nullptr;
    const CObject* readObject = nullptr;
    int readerId = 0;
    int readId = 0;
};

// Every such read of the estimate's formulas, in the order the calculation computes the
// formulas; a formula once for each name. The formulas of sub-projects left out of the
// calculation give none.
std::vector<SharedNameRead> FindSharedNameReads(CLombDoc& doc);

// One read in one sentence: the formula, the name, how many hold it and the object it reads.
CString SharedNameReadText(const SharedNameRead& read);

// The warning of the reads, naming each formula, the name and the object it reads, the first
// ones in full and the rest counted, and how a formula chooses; empty for none.
CString SharedNameWarning(const std::vector<SharedNameRead>& reads);

// The reads as they stand before an edit. After it, the reads the edit made are those that are
// new (a formula's name that one object held, or a formula that was not there) and those that
// read another object than before; the same formula's read of the same name is known by the
// kind and id of the formula's object.
class SharedNameReadsBefore {
public:
    explicit SharedNameReadsBefore(CLombDoc& doc);
    // The reads the edit made, in the estimate as it is now.
    std::vector<SharedNameRead> MadeBy(CLombDoc& doc) const;

private:
    struct Key {
        bool subProject;
        int id;
        std::string name;
        auto operator<=>(const Key&) const = default;
    };
    std::map<Key, std::pair<bool, int>> m_reads; // what each read, by kind and id
};

// What the user is told of the reads an edit made; empty for none.
CString SharedNameNoticeText(const std::vector<SharedNameRead>& made);

// "项目“工地运输”（子项目“辅助设施工程”）": an object and where it stands. `aboveRows`: with the
// rows of the sub-project and items above it where another in their list has their name
// ("项目“X”（第 2 个子项目“P”／第 1 项“分部”）"), which tells apart every two objects.
CString NamedPlaceText(const NamedPlace& place, bool aboveRows = false);

// The members of a circle of summary formulas in order, the first again at the end
// ("甲 → 乙 → 甲"): each by its name, and where another member has its name, by its place
// (NamedPlaceText), with the rows above it where the places alone read alike.
CString CircleText(const std::vector<const CObject*>& members, const NamedPlaces& places);
