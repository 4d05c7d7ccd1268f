/*
 * Implements the groups of a detail grid, from their header and footer sections and template text
 * to the values gathered for each instance in a data run. PrepareRun creates a dataset and lets
 * the controls of both sections register summaries and parameters through Linker. Then each
 * instance takes _BeginOneGroup, one _ProcessGroupRecord per record and _EndOneGroup, which writes
 * the results into the instance's record. ReleaseRun undoes the preparation and can be repeated.
 * Summaries accumulate in storage owned by the boxes, so the group holds the boxes for as long as
 * entries point at them.
 */
#include "engine/model/Groups.h"

#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/ObjectTransfer.h"

#include "engine/generate/Parameters.h"
#include "engine/generate/Recordset.h"

#include "reuse/Units.h"

#include "fvegn30/FVControls.h"
#include "fvegn30/FVParameters.h"

#include "platform/com/TextCompare.h"

#include <string>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// The height of a new group section, in centimetres.
constexpr double kGroupSectionHeightCm = 1.2;

// Picks the dataset field type that can hold a captured parameter. A type without a case of its
// own becomes a date and time field.
FVFieldType FieldTypeOf(FVParameterDataType type) {
    switch (type) {
    case fvptString:
        return fvftString;
    case fvptInteger:
        return fvftInteger;
    case fvptFloat:
        return fvftFloat;
    case fvptBoolean:
        return fvftBoolean;
    default:
        return fvftDateTime;
    }
}

} // namespace

// Summaries.

void ResetSummaries(std::vector<SummaryEntry>& summaries) {
    for (SummaryEntry& entry : summaries) {
        if (entry.accumulator)
            *entry.accumulator = 0;
        // Makes the next value replace the 0 instead of being compared with it. Were the flag left
        // set, the values 5 and 8 would give a Min of 0.
        entry.seeded = false;
    }
}

void AccumulateSummaries(std::vector<SummaryEntry>& summaries) {
    for (SummaryEntry& entry : summaries) {
        // Count reads no values: FinishSummaries sets it from the number of records, so it also
        // works for a box whose field does not exist.
        if (entry.function == fvsfCount || !entry.source || !entry.accumulator)
            continue;
        BOOL isNull = TRUE;
        // A field whose null state cannot be read is treated as null.
        if (FAILED(entry.source->get_IsNull(&isNull)) || isNull)
            continue;
        double value = 0;
        if (FAILED(entry.source->_AsDoubleValue(&value)))
            continue;
        double& accumulator = *entry.accumulator;
        switch (entry.function) {
        case fvsfSum:
        case fvsfAvg:
            accumulator += value;
            break;
        case fvsfMin:
            // The first value is taken whatever it is. For 7, null, 3 the accumulator goes from 0
            // to 7, the null is skipped before it gets here, and 3 replaces 7.
            if (!entry.seeded || value < accumulator)
                accumulator = value;
            break;
        case fvsfMax:
            if (!entry.seeded || value > accumulator)
                accumulator = value;
            break;
        default:
            break;
        }
        // Reached only when a value was read, so leading nulls do not use up the first-value rule.
        // If every value is null, the accumulator stays at 0.
        entry.seeded = true;
    }
}

// Run this once per instance, after the last record: a second call would divide an average again.
void FinishSummaries(std::vector<SummaryEntry>& summaries, LONG records) {
    for (SummaryEntry& entry : summaries) {
        if (!entry.accumulator)
            continue;
        // The values 10, null and 20 give 30 / 3 = 10, not 15. With no records the division is
        // skipped and the average stays 0.
        if (entry.function == fvsfAvg && records > 0)
            *entry.accumulator /= records;
        else if (entry.function == fvsfCount)
            *entry.accumulator = records;
    }
}

// Group sections.

OLE_COLOR GroupSectionBackColor(const CFVGroup* group) {
    // The group is null once the section has been let go, and the grid is null once the group has
    // been detached. The defaults must work in both states.
    const CFVDetailGrid* grid = group ? group->Grid() : nullptr;
    return grid ? grid->BackColor() : kWindowColor;
}

double GroupSectionHeight(const CFVGroup* group) {
    const CFVDetailGrid* grid = group ? group->Grid() : nullptr;
    // The constant is in centimetres, so it is converted to the grid's unit; without a grid the
    // result stays in centimetres.
    return FVReuse::CmToUnitValue(kGroupSectionHeightCm, grid ? grid->Unit() : fvmuCm);
}

CFVFont* GroupSectionParentFont(const CFVGroup* group) {
    const CFVDetailGrid* grid = group ? group->Grid() : nullptr;
    return grid ? grid->Font() : nullptr;
}

IUnknown* GroupUnknown(CFVGroup* group) {
    return group ? group->GetUnknown() : nullptr;
}

HRESULT GetGroupName(const CFVGroup* group, BSTR* name) {
    if (!name)
        return E_POINTER;
    if (!group)
        return E_UNEXPECTED;
    return CopyText(group->Name(), name);
}

// The name is stored in the group alone, so setting it through the header also changes what the
// footer returns.
HRESULT PutGroupName(CFVGroup* group, BSTR name) {
    if (!group)
        return E_UNEXPECTED;
    group->SetName(BstrToCString(name));
    return S_OK;
}

// Built on the first call and shared by all headers. The key names must match those in
// WriteKindKeys, or a saved value would not be read back.
const PropertyTable& CFVGroupHeader::Table() {
    static const PropertyTable table = MakePropertyTable<CFVGroupHeader>([](auto& b) {
        using H = CFVGroupHeader;
        AddGroupSectionKeys(b);
        b.Bool("OccupyColumn", &H::m_occupyColumn);
        b.Enum("GroupKeepTogether", FVEnumKind::GrpKpTogetherStyle, &H::m_groupKeepTogether);
        b.Bool("SameAsColumn", &H::m_sameAsColumn);
        b.Bool("IncludeFooter", &H::m_includeFooter);
        b.String("OccupiedColumns", &H::m_occupiedColumns);
        b.Enum("VAlign", FVEnumKind::OCGroupHeaderVAlign, &H::m_vAlign);
        b.Enum("NewPageColumn", FVEnumKind::NewPageColumnStyle, &H::m_newPageColumn);
        b.Enum("RepeatStyle", FVEnumKind::RepeatStyle, &H::m_repeatStyle);
    });
    return table;
}

// Writes only what differs from SetKindDefaults, so a missing key stands for the default. A
// default changed in one place must be changed in the other and in the member initialisers.
void CFVGroupHeader::WriteKindKeys(TemplateWriter& writer) const {
    if (m_occupyColumn)
        writer.WriteBool("OccupyColumn", m_occupyColumn);
    if (m_groupKeepTogether != fvgktsNone)
        writer.WriteEnum("GroupKeepTogether", FVEnumKind::GrpKpTogetherStyle, m_groupKeepTogether);
    // The two layouts save different keys. A header that occupies columns leaves out NewPageColumn
    // and RepeatStyle, and one that does not leaves out SameAsColumn, IncludeFooter,
    // OccupiedColumns and VAlign.
    if (m_occupyColumn) {
        if (m_sameAsColumn != 1)
            writer.WriteBool("SameAsColumn", m_sameAsColumn);
        if (m_includeFooter)
            writer.WriteBool("IncludeFooter", m_includeFooter);
        if (!m_occupiedColumns.IsEmpty())
            writer.WriteString("OccupiedColumns", m_occupiedColumns.view());
        if (m_vAlign != fvbaTop)
            writer.WriteEnum("VAlign", FVEnumKind::OCGroupHeaderVAlign, m_vAlign);
        return;
    }
    if (m_newPageColumn != fvncsNone)
        writer.WriteEnum("NewPageColumn", FVEnumKind::NewPageColumnStyle, m_newPageColumn);
    if (m_repeatStyle != fvrsNone)
        writer.WriteEnum("RepeatStyle", FVEnumKind::RepeatStyle, m_repeatStyle);
}

void CFVGroupHeader::SetKindDefaults() {
    SetGroupSectionDefaults();
    m_occupyColumn = 0;
    m_sameAsColumn = 1;
    m_includeFooter = 0;
    m_occupiedColumns.Empty();
    m_vAlign = fvbaTop;
    m_newPageColumn = fvncsNone;
    m_groupKeepTogether = fvgktsNone;
    m_repeatStyle = fvrsNone;
}

const PropertyTable& CFVGroupFooter::Table() {
    static const PropertyTable table = MakePropertyTable<CFVGroupFooter>([](auto& b) {
        AddGroupSectionKeys(b);
        b.Bool("PrintAtBottom", &CFVGroupFooter::m_printAtBottom);
    });
    return table;
}

void CFVGroupFooter::WriteKindKeys(TemplateWriter& writer) const {
    if (m_printAtBottom)
        writer.WriteBool("PrintAtBottom", m_printAtBottom);
}

void CFVGroupFooter::SetKindDefaults() {
    SetGroupSectionDefaults();
    m_printAtBottom = 0;
}

// CFVGroup.

// Links the text boxes of the group's sections to the group dataset.
class CFVGroup::Linker : public CFVGroupLinker {
public:
    explicit Linker(CFVGroup& group) : m_group(group) {}

    // Adds a field for the result and an entry that ties it to the box's accumulator. A null
    // source is accepted: Count still gets its number, and the other functions stay at 0.
    IFVField* LinkSummary(FVSummaryFun function, IFVField* source, double* accumulator) override {
        if (!accumulator)
            return nullptr;
        // Float for every function, Count included, because all accumulators are doubles.
        CFVField* field = AddField(fvftFloat);
        if (!field)
            return nullptr;
        m_group.m_summaries.push_back({field, source, function, accumulator, false});
        return field;
    }
    IFVField* LinkParameter(IFVParameter* parameter) override {
        if (!parameter)
            return nullptr;
        // Remains the type if the parameter does not report one.
        FVParameterDataType type = fvptString;
        parameter->get_DataType(&type);
        CFVField* field = AddField(FieldTypeOf(type));
        if (!field)
            return nullptr;
        CComBSTR format;
        parameter->get_Format(&format);
        field->put_Format(format);
        // Only the pairing is recorded here; the value is copied when an instance ends.
        m_group.m_parameters.push_back({field, parameter});
        return field;
    }

private:
    // "F" and the number of fields before it: "F2" first, after "BeginNo" and "EndNo".
    CFVField* AddField(FVFieldType type) {
        CFVRecordset* dataset = m_group.m_dataset;
        // Summaries and parameters share one numbering. The count grows with each added field, so
        // names do not repeat.
        const std::string name = "F" + std::to_string(dataset->FieldCount());
        return dataset->AddNewField(name, type);
    }

    CFVGroup& m_group;
};

// Holds the plain keys only; the two sections are nested objects, which ReadBody handles.
const PropertyTable& CFVGroup::Table() {
    static const PropertyTable table = MakePropertyTable<CFVGroup>([](auto& b) {
        b.String("Name", &CFVGroup::m_name);
        b.String("ByFields", &CFVGroup::m_byFields);
        b.Bool("PageGroup", &CFVGroup::m_pageGroup);
    });
    return table;
}

CFVGroup::~CFVGroup() {
    // Releases the run while the group's members are still intact.
    Detach();
    // A client may still hold a section after the group is gone, so the section's plain pointer to
    // the group has to be cleared.
    if (m_header)
        m_header->ForgetGroup();
    if (m_footer)
        m_footer->ForgetGroup();
}

HRESULT CFVGroup::Attach(CFVDetailGrid* grid) {
    // Set before the sections are initialised, because their default height, colour and font are
    // looked up through the group's grid.
    m_grid = grid;
    m_pageGroup = 0;
    // Writing to the raw pointer releases nothing, so Attach expects a group that has no sections
    // yet.
    HRESULT hr = CreateComObject(&m_header.p);
    if (SUCCEEDED(hr))
        hr = m_header->InitForGroup(this, grid->Report());
    if (FAILED(hr))
        return hr;
    hr = CreateComObject(&m_footer.p);
    if (SUCCEEDED(hr))
        hr = m_footer->InitForGroup(this, grid->Report());
    return hr;
}

void CFVGroup::Detach() {
    // Without a grid, FireGroupEvent does nothing and PrepareRun fails, so a detached group cannot
    // start another run.
    m_grid = nullptr;
    ForgetReport();
}

void CFVGroup::ForgetReport() {
    // The dataset fires the report's events.
    ReleaseRun();
    // A section can be missing when Attach failed halfway.
    if (m_header)
        m_header->Detach();
    if (m_footer)
        m_footer->Detach();
}

// Relies on a successful Attach: both sections must exist.
void CFVGroup::ConvertUnit(FVUnit from, FVUnit to) {
    m_header->ConvertUnit(from, to);
    m_footer->ConvertUnit(from, to);
}

void CFVGroup::ResetToDefaults() {
    m_name.Empty();
    m_byFields.Empty();
    m_pageGroup = 0;
    m_header->ResetToDefaults();
    m_footer->ResetToDefaults();
}

void CFVGroup::WriteItem(TemplateWriter& writer) const {
    // Adds only the item line; _ObjSave writes the same body without it.
    writer.BeginItem();
    WriteBody(writer);
}

void CFVGroup::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (!m_byFields.IsEmpty())
        writer.WriteString("ByFields", m_byFields.view());
    if (m_pageGroup)
        writer.WriteBool("PageGroup", m_pageGroup);
    writer.BeginObject("GroupHeader");
    m_header->WriteBody(writer);
    writer.BeginObject("GroupFooter");
    m_footer->WriteBody(writer);
    writer.End();
}

bool CFVGroup::ReadBody(TemplateReader& reader) {
    // Table() covers the simple keys. The callback takes only the two section objects and answers
    // false for any other line.
    return ReadObjectBlock(reader, this, Table(), [this](TemplateReader& r) {
        if (r.IsObjectLine() && r.Value() == "GroupHeader")
            return m_header->ReadBody(r);
        if (r.IsObjectLine() && r.Value() == "GroupFooter")
            return m_footer->ReadBody(r);
        return false;
    });
}

HRESULT CFVGroup::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVGroup::_ObjLoad() {
    return LoadFromTransfer([this](TemplateReader& reader) {
        // Default values are left out when saving, so without this reset a missing key would keep
        // the group's old value.
        ResetToDefaults();
        return ReadBody(reader);
    });
}

HRESULT CFVGroup::get_Header(IFVGroupHeader** header) {
    return CopyInterface(m_header, header);
}

HRESULT CFVGroup::get_Footer(IFVGroupFooter** footer) {
    return CopyInterface(m_footer, footer);
}

HRESULT CFVGroup::get_Parent(IFVDetailGrid** grid) {
    return CopyInterface(m_grid, grid);
}

// The data run.

HRESULT CFVGroup::PrepareRun(CFVRecordset* mainRecordset, LONG position) {
    // Ends a run that was never released, which also empties m_dataset before its address is
    // passed to Create.
    ReleaseRun();
    CFolvoReport* report = m_grid ? m_grid->Report() : nullptr;
    if (!report || !mainRecordset)
        return E_UNEXPECTED;
    m_mainRecordset = mainRecordset;
    m_position = position;
    m_instanceCount = 0;
    m_instanceRecordCount = 0;
    HRESULT hr = CFVRecordset::Create(report, &m_dataset);
    if (FAILED(hr))
        return hr;
    // These two come first, so the fields of the boxes are numbered from 2.
    m_beginNo = m_dataset->AddNewField("BeginNo", fvftInteger);
    m_endNo = m_dataset->AddNewField("EndNo", fvftInteger);
    if (!m_beginNo || !m_endNo) {
        // Leaves IsPrepared false after the failure.
        ReleaseRun();
        return E_OUTOFMEMORY;
    }
    Linker linker(*this);
    for (CFVSection* section :
         {static_cast<CFVSection*>(m_header.p), static_cast<CFVSection*>(m_footer.p)}) {
        section->Controls()->ForEach([&](CFVControl& control) {
            // Recorded before linking, so the box is already held when its accumulator's address
            // is stored, and ReleaseRun will unlink it.
            m_linkedBoxes.push_back({control.Interface(), &control});
            control.LinkForRun(linker);
        });
    }
    // Comes after linking, when all the fields have been added.
    m_dataset->CreateRecordStore();
    return S_OK;
}

// Boxes are unlinked while their references are still held. m_instanceCount is kept, so the number
// of instances can be read until the next preparation.
void CFVGroup::ReleaseRun() {
    for (LinkedBox& box : m_linkedBoxes)
        box.control->UnlinkRun();
    m_linkedBoxes.clear();
    m_summaries.clear();
    m_parameters.clear();
    m_beginNo = nullptr;
    m_endNo = nullptr;
    if (m_dataset) {
        m_dataset->DestroyRecordStore();
        // A client may keep the dataset it got from get__Dataset, so its tie to the report is cut
        // here.
        m_dataset->SetReport(nullptr);
    }
    m_dataset = nullptr;
    m_mainRecordset = nullptr;
}

LONG CFVGroup::MainRecordNo() const {
    return m_mainRecordset ? m_mainRecordset->RecordNo() : -1;
}

LONG CFVGroup::InstanceBeginNo() const {
    LONG begin = -1;
    if (!m_beginNo || m_beginNo->IsNull())
        return begin;
    m_beginNo->get_AsInteger(&begin);
    return begin;
}

void CFVGroup::FireGroupEvent(DISPID event) {
    CFolvoReport* report = m_grid ? m_grid->Report() : nullptr;
    if (!report)
        return;
    // A plain VARIANT does not count references by itself; the pointer held below keeps the group
    // alive during the event.
    VARIANT sender;
    sender.vt = VT_DISPATCH;
    sender.pdispVal = static_cast<IFVGroup*>(this);
    // The sinks get the group for the length of the call.
    CComPtr<IFVGroup> held(this);
    report->FireEvent(event, {sender});
}

HRESULT CFVGroup::_BeginOneGroup() {
    if (!m_dataset)
        return E_UNEXPECTED;
    // The new record must exist before BeginNo is set, since the value belongs to this instance.
    m_dataset->AppendRecord();
    m_beginNo->put_AsInteger(MainRecordNo());
    m_instanceRecordCount = 0;
    ResetSummaries(m_summaries);
    // Fired last, so a handler finds BeginNo set and the accumulators at 0.
    FireGroupEvent(DISPID_FVREPORT_GROUPBEGIN);
    return S_OK;
}

HRESULT CFVGroup::_ProcessGroupRecord() {
    if (!m_dataset)
        return E_UNEXPECTED;
    AccumulateSummaries(m_summaries);
    ++m_instanceRecordCount;
    return S_OK;
}

HRESULT CFVGroup::_EndOneGroup() {
    if (!m_dataset)
        return E_UNEXPECTED;
    // Held: a handler of GroupEnd may let the run go.
    CComPtr<CFVRecordset> dataset = m_dataset;
    // ReleaseRun clears m_endNo, yet the field is still needed after the event.
    CComPtr<CFVField> endNo = m_endNo;
    FinishSummaries(m_summaries, m_instanceRecordCount);
    // An instance without records gets no summary values in its record.
    if (m_instanceRecordCount > 0) {
        for (SummaryEntry& summary : m_summaries)
            summary.datasetField->put_AsFloat(*summary.accumulator);
    }
    // Comes after the summaries are stored and before the parameters are read, so a parameter
    // changed by the handler is captured with its new value. If the handler releases the run, the
    // parameter list is empty and the loop below does nothing.
    FireGroupEvent(DISPID_FVREPORT_GROUPEND);
    for (CapturedParameter& captured : m_parameters) {
        BOOL isNull = TRUE;
        captured.parameter->get_IsNull(&isNull);
        if (isNull)
            continue;
        CComVariant value;
        if (SUCCEEDED(captured.parameter->get_Value(&value)))
            captured.field->put_Value(value);
    }
    // An instance ends at its last record, also when the main recordset has gone past the end:
    // page filling and the display viewer move the recordset to EndNo for the footer.
    LONG end = MainRecordNo();
    const LONG count = m_mainRecordset ? m_mainRecordset->RecordCount() : 0;
    // With 10 records and the recordset past the end at 10, EndNo becomes 9. An empty recordset
    // has no last record, so the number is left as it is.
    if (end >= count && count > 0)
        end = count - 1;
    endNo->put_AsInteger(end);
    // Posted after the summaries, parameters and EndNo have been set, so the record is complete.
    dataset->Post();
    ++m_instanceCount;
    return S_OK;
}

HRESULT CFVGroup::get__Dataset(IFVRecordset** dataset) {
    return CopyInterface(m_dataset, dataset);
}

// CFVGroups.

HRESULT CFVGroups::Create(CFVDetailGrid* grid, CFVGroups** groups) {
    const HRESULT hr = CreateComObject(groups);
    if (SUCCEEDED(hr))
        (*groups)->m_grid = grid;
    return hr;
}

CFVGroups::~CFVGroups() {
    // Groups held by clients can outlive the collection, so they must drop their plain pointer to
    // the grid.
    Detach();
}

HRESULT CFVGroups::AddGroup(CFVGroup** added) {
    return AddAttached(m_grid, added);
}

void CFVGroups::Detach() {
    for (CFVGroup* group : m_items)
        group->Detach();
    m_grid = nullptr;
}

// Unlike Detach, this leaves the grid pointers in place.
void CFVGroups::ForgetReport() {
    for (CFVGroup* group : m_items)
        group->ForgetReport();
}

void CFVGroups::ConvertUnit(FVUnit from, FVUnit to) {
    for (CFVGroup* group : m_items)
        group->ConvertUnit(from, to);
}

} // namespace fvegn
