// The property table: every row the Inspector can show, each binding one property of one design
// class (and of the classes derived from it) to a property item. The rows for the inspected
// elements are those of their common class code; a row is disabled when it needs exactly one
// element or when its applicability predicate refuses the elements.
#pragma once

#include "fvdes/model/PropertyItems.h"

#include <memory>
#include <vector>

namespace fvdes {

using FVApplicability = bool (*)(const FVElementList& elements);

struct CFVPropertyTableEntry {
    bool singleObject = false;
    FVDesignClassCode classCode = 0;
    int category = fvpcMisc;
    FVApplicability predicate = nullptr;
    std::unique_ptr<CFVPropertyItem> item;
};

class CFVPropertyTable {
public:
    // Runs every builder in its fixed order.
    CFVPropertyTable();

    // Appends a row (builders call it).
    CFVPropertyItem& Add(FVDesignClassCode classCode, int category,
                         std::unique_ptr<CFVPropertyItem> item, UINT descriptionId, int changeKind,
                         bool singleObject = false, FVApplicability predicate = nullptr);

    const std::vector<CFVPropertyTableEntry>& Entries() const { return m_entries; }
    // The rows each builder added, in call order: (builder's class code, count).
    const std::vector<std::pair<FVDesignClassCode, int>>& BuilderCounts() const {
        return m_builderCounts;
    }

    // The longest common run of trailing digits of the elements' codes.
    static FVDesignClassCode CommonClassCodeOf(const FVElementList& elements);
    // Every row whose class code the code is of, in table order.
    std::vector<CFVPropertyTableEntry*> RowsFor(FVDesignClassCode code);
    // The row of a key among the rows of a code; null when none.
    CFVPropertyTableEntry* FindRow(FVDesignClassCode code, const char* key);
    // Enables each row for the elements and loads the values of the enabled ones.
    static void Refresh(const std::vector<CFVPropertyTableEntry*>& rows,
                        const FVElementList& elements);

private:
    void RunBuilder(FVDesignClassCode code, void (*builder)(CFVPropertyTable&));

    std::vector<CFVPropertyTableEntry> m_entries;
    std::vector<std::pair<FVDesignClassCode, int>> m_builderCounts;
};

// The process's table, built on first use.
CFVPropertyTable& DesignerPropertyTable();

// Helpers of the builders: a getter and a setter of a design class's members.
template <class C, class T, class R> auto MemberGetter(R (C::*get)() const) {
    return [get](CFVDesignElement& element) -> T { return (static_cast<C&>(element).*get)(); };
}
template <class C, class T, class V> auto MemberSetter(void (C::*put)(V, int)) {
    return [put](CFVPropertyItem& item, CFVDesignElement& element, const T& value) {
        (static_cast<C&>(element).*put)(value, item.ChangeKind());
    };
}

} // namespace fvdes
