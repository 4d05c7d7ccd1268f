// The detail grid's groups, their header and footer sections and their collection, and what a
// group does in a data run: its dataset of one record per group instance, and the summaries and
// parameter values of its sections' text boxes.
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/GroupLinks.h"
#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"
#include "engine/model/Sections.h"

#include "fvegn30/FVGroups.h"

#include "platform/com/Bstr.h"

#include <vector>

struct IFVControl;
struct IFVField;
struct IFVParameter;

namespace fvegn {

class CFVControl;
class CFVDetailGrid;
class CFVField;
class CFVGroup;
class CFVRecordset;

// One summary of a data run: a function over a source field, accumulated into a box's storage,
// and for a group the dataset field that keeps each instance's final value.
struct SummaryEntry {
    CComPtr<IFVField> datasetField;
    CComPtr<IFVField> source;
    FVSummaryFun function = fvsfSum;
    double* accumulator = nullptr;
    // Whether a value has been taken: Min and Max start from the first value that is not null.
    bool seeded = false;
};

// Sets every accumulator to 0.
void ResetSummaries(std::vector<SummaryEntry>& summaries);
// Takes the source fields' current values in; null values and missing fields count for nothing.
void AccumulateSummaries(std::vector<SummaryEntry>& summaries);
// Avg divides by the number of records (those with null values included), Count becomes it.
void FinishSummaries(std::vector<SummaryEntry>& summaries, LONG records);

// The defaults a group section takes from its group's grid.
OLE_COLOR GroupSectionBackColor(const CFVGroup* group);
double GroupSectionHeight(const CFVGroup* group);
CFVFont* GroupSectionParentFont(const CFVGroup* group);
IUnknown* GroupUnknown(CFVGroup* group);
// The group's Name, for the sections' Name; E_UNEXPECTED once the group has gone.
HRESULT GetGroupName(const CFVGroup* group, BSTR* name);
HRESULT PutGroupName(CFVGroup* group, BSTR name);

// IFVGroupSection over IFVSection for the header and the footer.
template <class Kind, class I> class CFVGroupSectionImpl : public CFVSectionImpl<Kind, I> {
public:
    CFVGroup* Group() const { return m_group; }
    // The group lets the section go.
    void ForgetGroup() {
        m_group = nullptr;
        this->Detach();
    }
    HRESULT InitForGroup(CFVGroup* group, CFolvoReport* report) {
        m_group = group;
        return this->Init(report);
    }

    HRESULT get_Name(BSTR* name) override { return GetGroupName(m_group, name); }
    HRESULT put_Name(BSTR name) override { return PutGroupName(m_group, name); }
    HRESULT get_KeepTogether(BOOL* value) override { return CopyValue(m_keepTogether, value); }
    HRESULT put_KeepTogether(BOOL value) override { return Put(m_keepTogether, value); }
    HRESULT get_NewPage(FVNewPageStyle* style) override { return CopyValue(m_newPage, style); }
    HRESULT put_NewPage(FVNewPageStyle style) override { return Put(m_newPage, style); }
    HRESULT get_PrintGridBorder(BOOL* value) override {
        return CopyValue(m_printGridBorder, value);
    }
    HRESULT put_PrintGridBorder(BOOL value) override { return Put(m_printGridBorder, value); }
    HRESULT get_Group(IFVGroup** group) override {
        if (!group)
            return E_POINTER;
        *group = nullptr;
        IUnknown* unknown = GroupUnknown(m_group);
        return unknown ? unknown->QueryInterface(group) : S_OK;
    }

protected:
    explicit CFVGroupSectionImpl(FVSectionType type) : CFVSectionImpl<Kind, I>(type) {}

    OLE_COLOR DefaultBackColor() const override { return GroupSectionBackColor(m_group); }
    double DefaultHeight() const override { return GroupSectionHeight(m_group); }
    CFVFont* ParentFont() const override { return GroupSectionParentFont(m_group); }
    IUnknown* ParentUnknown() const override { return GroupUnknown(m_group); }
    void WriteKeysBeforeControls(TemplateWriter& writer) const override {
        if (m_keepTogether != 1)
            writer.WriteBool("KeepTogether", m_keepTogether);
        if (m_newPage != fvnpsNone)
            writer.WriteEnum("NewPage", FVReuse::FVEnumKind::NewPageStyle, m_newPage);
        if (m_printGridBorder != 1)
            writer.WriteBool("PrintGridBorder", m_printGridBorder);
    }
    void SetGroupSectionDefaults() {
        m_keepTogether = 1;
        m_newPage = fvnpsNone;
        m_printGridBorder = 1;
    }
    template <class Builder> static void AddGroupSectionKeys(Builder& b) {
        CFVSection::AddSharedKeys(b);
        b.Bool("KeepTogether", &CFVGroupSectionImpl::m_keepTogether);
        b.Enum("NewPage", FVReuse::FVEnumKind::NewPageStyle, &CFVGroupSectionImpl::m_newPage);
        b.Bool("PrintGridBorder", &CFVGroupSectionImpl::m_printGridBorder);
    }

    SHORT m_keepTogether = 1;
    FVNewPageStyle m_newPage = fvnpsNone;
    SHORT m_printGridBorder = 1;
    CFVGroup* m_group = nullptr;
};

class CFVGroupHeader : public CFVGroupSectionImpl<CFVGroupHeader, IFVGroupHeader> {
public:
    CFVGroupHeader() : CFVGroupSectionImpl(fvstGroupHeader) {}
    static const PropertyTable& Table();

    bool OccupiesColumns() const { return m_occupyColumn != 0; }
    bool IncludesFooter() const { return m_includeFooter != 0; }
    bool IsVisible() const { return m_visible != 0; }

    FVControlOwnerKind ControlOwnerKind() const override { return FVControlOwnerKind::GroupHeader; }

    HRESULT get_OccupyColumn(BOOL* value) override { return CopyValue(m_occupyColumn, value); }
    HRESULT put_OccupyColumn(BOOL value) override { return Put(m_occupyColumn, value); }
    HRESULT get_OccupiedColumns(BSTR* columns) override {
        return CopyText(m_occupiedColumns, columns);
    }
    HRESULT put_OccupiedColumns(BSTR columns) override {
        return Put(m_occupiedColumns, BstrToCString(columns));
    }
    HRESULT get_VAlign(FVOCGroupHeaderVAlign* align) override { return CopyValue(m_vAlign, align); }
    HRESULT put_VAlign(FVOCGroupHeaderVAlign align) override { return Put(m_vAlign, align); }
    HRESULT get_SameAsColumn(BOOL* value) override { return CopyValue(m_sameAsColumn, value); }
    HRESULT put_SameAsColumn(BOOL value) override { return Put(m_sameAsColumn, value); }
    HRESULT get_IncludeFooter(BOOL* value) override { return CopyValue(m_includeFooter, value); }
    HRESULT put_IncludeFooter(BOOL value) override { return Put(m_includeFooter, value); }
    HRESULT get_NewPageColumn(FVNewPageColumnStyle* style) override {
        return CopyValue(m_newPageColumn, style);
    }
    HRESULT put_NewPageColumn(FVNewPageColumnStyle style) override {
        return Put(m_newPageColumn, style);
    }
    HRESULT get_GroupKeepTogether(FVGrpKpTogetherStyle* style) override {
        return CopyValue(m_groupKeepTogether, style);
    }
    HRESULT put_GroupKeepTogether(FVGrpKpTogetherStyle style) override {
        return Put(m_groupKeepTogether, style);
    }

protected:
    void WriteKindKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    SHORT m_occupyColumn = 0;
    SHORT m_sameAsColumn = 1;
    SHORT m_includeFooter = 0;
    CString m_occupiedColumns;
    FVOCGroupHeaderVAlign m_vAlign = fvbaTop;
    FVNewPageColumnStyle m_newPageColumn = fvncsNone;
    FVGrpKpTogetherStyle m_groupKeepTogether = fvgktsNone;
    // Reached only through the template.
    FVRepeatStyle m_repeatStyle = fvrsNone;
};

class CFVGroupFooter : public CFVGroupSectionImpl<CFVGroupFooter, IFVGroupFooter> {
public:
    CFVGroupFooter() : CFVGroupSectionImpl(fvstGroupFooter) {}
    static const PropertyTable& Table();

    bool IsVisible() const { return m_visible != 0; }

    FVControlOwnerKind ControlOwnerKind() const override { return FVControlOwnerKind::GroupFooter; }

    HRESULT get_PrintAtBottom(BOOL* value) override { return CopyValue(m_printAtBottom, value); }
    HRESULT put_PrintAtBottom(BOOL value) override { return Put(m_printAtBottom, value); }

protected:
    void WriteKindKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    SHORT m_printAtBottom = 0;
};

class CFVGroup : public CDispatchImpl<IFVGroup> {
public:
    static const PropertyTable& Table();
    ~CFVGroup() override;

    CFVDetailGrid* Grid() const { return m_grid; }
    const CString& Name() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& ByFields() const { return m_byFields; }
    bool IsPageGroup() const { return m_pageGroup != 0; }
    CFVGroupHeader* Header() const { return m_header; }
    CFVGroupFooter* Footer() const { return m_footer; }

    // Joins the grid with a new header and footer.
    HRESULT Attach(CFVDetailGrid* grid);
    // Leaves the grid: a run it was prepared for is released, its sections forget it.
    void Detach();
    // The grid's report has gone.
    void ForgetReport();
    void ConvertUnit(FVUnit from, FVUnit to);
    // Name, ByFields, PageGroup and both sections back to a new group's.
    void ResetToDefaults();

    // The group's item: "Item", the body.
    void WriteItem(TemplateWriter& writer) const;
    // The body after the "Item" line, up to "End".
    bool ReadBody(TemplateReader& reader);

    // The data run. Preparation makes the dataset and links the sections' text boxes; release
    // lets both go.
    HRESULT PrepareRun(CFVRecordset* mainRecordset, LONG position);
    void ReleaseRun();
    bool IsPrepared() const { return m_dataset != nullptr; }
    // Instances ended in this run.
    LONG InstanceCount() const { return m_instanceCount; }
    // The record number at which the instance that is current in the dataset began; -1 outside
    // a run.
    LONG InstanceBeginNo() const;
    CFVRecordset* Dataset() const { return m_dataset; }

    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    HRESULT get_ByFields(BSTR* fields) override { return CopyText(m_byFields, fields); }
    HRESULT put_ByFields(BSTR fields) override {
        m_byFields = BstrToCString(fields);
        return S_OK;
    }
    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override {
        m_name = BstrToCString(name);
        return S_OK;
    }
    HRESULT get_Header(IFVGroupHeader** header) override;
    HRESULT get_Footer(IFVGroupFooter** footer) override;
    HRESULT get_Parent(IFVDetailGrid** grid) override;
    HRESULT get_PageGroup(BOOL* value) override { return CopyValue(m_pageGroup, value); }
    HRESULT put_PageGroup(BOOL value) override {
        m_pageGroup = static_cast<SHORT>(value);
        return S_OK;
    }
    HRESULT _BeginOneGroup() override;
    HRESULT _EndOneGroup() override;
    HRESULT _ProcessGroupRecord() override;
    HRESULT get__Dataset(IFVRecordset** dataset) override;

private:
    class Linker;
    struct CapturedParameter {
        CComPtr<IFVField> field;
        CComPtr<IFVParameter> parameter;
    };
    struct LinkedBox {
        CComPtr<IFVControl> reference;
        CFVControl* control;
    };

    void WriteBody(TemplateWriter& writer) const;
    LONG MainRecordNo() const;
    void FireGroupEvent(DISPID event);

    CString m_name;
    CString m_byFields;
    SHORT m_pageGroup = 0;
    CComPtr<CFVGroupHeader> m_header;
    CComPtr<CFVGroupFooter> m_footer;
    CFVDetailGrid* m_grid = nullptr;

    // The data run.
    CComPtr<CFVRecordset> m_dataset;
    CComPtr<CFVField> m_beginNo;
    CComPtr<CFVField> m_endNo;
    CComPtr<CFVRecordset> m_mainRecordset;
    LONG m_instanceCount = 0;
    LONG m_instanceRecordCount = 0;
    LONG m_position = 0;
    std::vector<SummaryEntry> m_summaries;
    std::vector<CapturedParameter> m_parameters;
    // The boxes whose accumulators the summaries point at, held until the run ends.
    std::vector<LinkedBox> m_linkedBoxes;
};

class CFVGroups : public CFVListImpl<CFVGroups, IFVGroups, CFVGroup, IFVGroup> {
public:
    static HRESULT Create(CFVDetailGrid* grid, CFVGroups** groups);
    ~CFVGroups() override;

    // Adds a new group of the grid; *added (when given) without a reference of its own.
    HRESULT AddGroup(CFVGroup** added);
    // The grid lets the collection go.
    void Detach();
    void ForgetReport();
    void ConvertUnit(FVUnit from, FVUnit to);

    // "Items Group" with one item per group, when there is a group.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "Group"); }
    bool ReadTemplate(TemplateReader& reader) { return ReadNewItems(reader, &CFVGroups::AddGroup); }

    HRESULT Add(IFVGroup** group) override { return AddNewItem(group, &CFVGroups::AddGroup); }

private:
    CFVDetailGrid* m_grid = nullptr;
};

} // namespace fvegn
