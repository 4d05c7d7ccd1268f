// The designer's selection: the selected design elements in the order they were added, with one
// kind that says what they are. Elements select themselves through the typed operations; each
// change is announced with NotifySelectionChanged (held back while a hold is open) and keeps the
// current mouse tool in step with the kind.
#pragma once

#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVDesignElement;

enum FVSelectionKind : int {
    fvskReport = 0,
    fvskPageHeader = 1,
    fvskPageFooter = 2,
    fvskReportHeader = 3,
    fvskReportFooter = 4,
    fvskControl = 5,
    fvskControls = 6,
    fvskDetailGrid = 7,
    fvskColumns = 8,
    fvskContentCells = 9,
    fvskTitleCells = 10,
    fvskContentRow = 11,
    fvskTitleRow = 12,
    fvskGroups = 13,
    fvskGroupBand = 14,
    fvskGroupBandOther = 15, // never set; treated as 14
    fvskRecordset = 16,
    fvskFields = 17,
    fvskParameters = 18,
};

class CFVSelection {
public:
    explicit CFVSelection(CFVDesigner& designer) : m_designer(designer) {}

    // Kind 5 for one box, 6 for several; other kinds are dropped first.
    void SelectControl(CFVDesignElement* box, bool add);
    void SelectColumn(CFVDesignElement* column, bool add) {
        SelectOfKind(fvskColumns, column, add);
    }
    void SelectContentCell(CFVDesignElement* cell, bool add) {
        SelectOfKind(fvskContentCells, cell, add);
    }
    void SelectTitleCell(CFVDesignElement* cell, bool add) {
        SelectOfKind(fvskTitleCells, cell, add);
    }
    void SelectField(CFVDesignElement* field, bool add) { SelectOfKind(fvskFields, field, add); }
    void SelectParameter(CFVDesignElement* parameter, bool add) {
        SelectOfKind(fvskParameters, parameter, add);
    }
    void SelectGroup(CFVDesignElement* group, bool add) { SelectOfKind(fvskGroups, group, add); }
    void SelectDetailGrid(CFVDesignElement* grid) { SelectAlone(fvskDetailGrid, grid); }
    void SelectContentRow(CFVDesignElement* row) { SelectAlone(fvskContentRow, row); }
    void SelectTitleRow(CFVDesignElement* row) { SelectAlone(fvskTitleRow, row); }
    void SelectGroupBand(CFVDesignElement* band) { SelectAlone(fvskGroupBand, band); }
    void SelectPageHeader(CFVDesignElement* section) { SelectAlone(fvskPageHeader, section); }
    void SelectPageFooter(CFVDesignElement* section) { SelectAlone(fvskPageFooter, section); }
    void SelectReportHeader(CFVDesignElement* section) { SelectAlone(fvskReportHeader, section); }
    void SelectReportFooter(CFVDesignElement* section) { SelectAlone(fvskReportFooter, section); }
    void SelectRecordset(CFVDesignElement* recordset) { SelectAlone(fvskRecordset, recordset); }
    // The report alone (announced unless it already was); the kind becomes 0 in every case.
    void SelectReport();
    // Takes a listed element out; an emptied selection selects the report.
    void Deselect(CFVDesignElement* element);

    // Null outside 0 .. count - 1.
    CFVDesignElement* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    bool IsSingle() const { return m_elements.size() == 1; }
    bool IsReportAlone() const;
    bool Contains(const CFVDesignElement* element) const;
    const std::vector<CFVDesignElement*>& Elements() const { return m_elements; }
    int Kind() const { return m_kind; }

    void BeginHold() { m_hold = true; }
    bool IsHeld() const { return m_hold; }
    void EndHold();
    // Empties the list, leaving the elements' states and announcing nothing (the model goes).
    void Clear() { m_elements.clear(); }
    // Stores the kind and makes the tool that suits it current.
    void SetKind(int kind);

private:
    void SelectOfKind(int kind, CFVDesignElement* element, bool add);
    void SelectAlone(int kind, CFVDesignElement* element);
    void Add(CFVDesignElement* element, bool add);
    // Takes a listed element out of the list; false when it is not listed.
    bool Erase(const CFVDesignElement* element);
    void NotifyChange();

    CFVDesigner& m_designer;
    std::vector<CFVDesignElement*> m_elements;
    int m_kind = fvskReport;
    bool m_hold = false;
    bool m_pending = false;
};

} // namespace fvdes
