// The detail grid's groups: records with equal values of the group's fields (ByFields, names
// separated by ";") form one instance of the group, printed between the group's header and footer.
// While a data run is open each group has a small recordset of its own, one record per instance:
// the numbers of the instance's first and last records ("BeginNo", "EndNo", both records of the
// instance, the last instance's too), and the summaries and parameter values of its header and
// footer. Whatever shows a header row moves the records to BeginNo, a footer row to EndNo.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVSections.h"

struct IFVDetailGrid;
struct IFVGroupHeader;
struct IFVGroupFooter;
struct IFVRecordset;

struct IFVGroup : IFVObject {
    static constexpr IID iid = MakeGuid("1358835A-4B62-4243-B825-5B31B36DCC21");
    using base_interface = IFVObject;

    virtual HRESULT get_ByFields(BSTR* fields) = 0;
    virtual HRESULT put_ByFields(BSTR fields) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Header(IFVGroupHeader** header) = 0;
    virtual HRESULT get_Footer(IFVGroupFooter** footer) = 0;
    // Null once the group has left its grid.
    virtual HRESULT get_Parent(IFVDetailGrid** grid) = 0;
    // A page group begins and ends with every page instead of with its fields' values.
    virtual HRESULT get_PageGroup(BOOL* value) = 0;
    virtual HRESULT put_PageGroup(BOOL value) = 0;
    // The instance operations of a data run: begin an instance at the grid's current record,
    // count the current record into it, end it. E_UNEXPECTED outside a data run.
    virtual HRESULT _BeginOneGroup() = 0;
    virtual HRESULT _EndOneGroup() = 0;
    virtual HRESULT _ProcessGroupRecord() = 0;
    // Null outside a data run.
    virtual HRESULT get__Dataset(IFVRecordset** dataset) = 0;
};

// What the group header and the group footer add to a section. Their Name is the group's.
struct IFVGroupSection : IFVSection {
    static constexpr IID iid = MakeGuid("5214FE56-447F-4C1E-8B76-7B95973A0A54");
    using base_interface = IFVSection;

    virtual HRESULT get_KeepTogether(BOOL* value) = 0;
    virtual HRESULT put_KeepTogether(BOOL value) = 0;
    virtual HRESULT get_NewPage(FVNewPageStyle* style) = 0;
    virtual HRESULT put_NewPage(FVNewPageStyle style) = 0;
    virtual HRESULT get_PrintGridBorder(BOOL* value) = 0;
    virtual HRESULT put_PrintGridBorder(BOOL value) = 0;
    // Null once the section's group has gone.
    virtual HRESULT get_Group(IFVGroup** group) = 0;
};

struct IFVGroupHeader : IFVGroupSection {
    static constexpr IID iid = MakeGuid("BF198CF4-917A-4B25-A4E2-96A2CDE6C2C1");
    using base_interface = IFVGroupSection;

    // The header stands beside its records in the columns OccupiedColumns names (";"-separated).
    virtual HRESULT get_OccupyColumn(BOOL* value) = 0;
    virtual HRESULT put_OccupyColumn(BOOL value) = 0;
    virtual HRESULT get_OccupiedColumns(BSTR* columns) = 0;
    virtual HRESULT put_OccupiedColumns(BSTR columns) = 0;
    virtual HRESULT get_VAlign(FVOCGroupHeaderVAlign* align) = 0;
    virtual HRESULT put_VAlign(FVOCGroupHeaderVAlign align) = 0;
    virtual HRESULT get_SameAsColumn(BOOL* value) = 0;
    virtual HRESULT put_SameAsColumn(BOOL value) = 0;
    virtual HRESULT get_IncludeFooter(BOOL* value) = 0;
    virtual HRESULT put_IncludeFooter(BOOL value) = 0;
    virtual HRESULT get_NewPageColumn(FVNewPageColumnStyle* style) = 0;
    virtual HRESULT put_NewPageColumn(FVNewPageColumnStyle style) = 0;
    virtual HRESULT get_GroupKeepTogether(FVGrpKpTogetherStyle* style) = 0;
    virtual HRESULT put_GroupKeepTogether(FVGrpKpTogetherStyle style) = 0;
};

struct IFVGroupFooter : IFVGroupSection {
    static constexpr IID iid = MakeGuid("EB400661-534F-47A6-ABC8-4828C2F6148B");
    using base_interface = IFVGroupSection;

    virtual HRESULT get_PrintAtBottom(BOOL* value) = 0;
    virtual HRESULT put_PrintAtBottom(BOOL value) = 0;
};

// Numbered from 1 or named, ignoring case, as every collection of the engine.
struct IFVGroups : IDispatch {
    static constexpr IID iid = MakeGuid("9E4A0A8B-84EB-4963-8174-8531EECBE015");
    using base_interface = IDispatch;

    virtual HRESULT get_Item(VARIANT index, IFVGroup** group) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT Add(IFVGroup** group) = 0;
    virtual HRESULT Remove(VARIANT index) = 0;
    virtual HRESULT IndexByName(BSTR name, LONG* index) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT _ItemByNumber(LONG number, IFVGroup** group) = 0;
};
