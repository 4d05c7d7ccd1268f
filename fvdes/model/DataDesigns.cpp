#include "fvdes/model/DataDesigns.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/FVException.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVGroups.h"
#include "fvegn30/FVParameters.h"
#include "fvegn30/FVRecordset.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/TextCompare.h"

namespace fvdes {

using FVReuse::CFVException;

namespace {

template <class Item, class Collection> CComPtr<Item> ItemAt(Collection* collection, LONG index) {
    CComPtr<Item> item;
    if (collection)
        collection->get_Item(CComVariant(static_cast<int>(index)), &item);
    return item;
}

template <class List, class T> int IndexIn(const List& list, const T* element) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == element)
            return static_cast<int>(i);
    return -1;
}

void AddReferrerPaths(CFVDesignElement& target, const CFVReferenceTarget& references,
                      std::vector<FVElementPaths>& paths) {
    FVElementPaths entry;
    entry.path = target.Path();
    for (CFVReferrer* referrer : references.Referrers())
        entry.referrers.push_back(referrer->ReferrerElement()->Path());
    paths.push_back(std::move(entry));
}

// A grid nested deeper than this in title cells is not walked further (names only).
constexpr int kMaxTitleDepth = 64;

} // namespace

// Parameters

CFVParameterDesign::CFVParameterDesign(CFVDesignElement* report)
    : CFVDesignElement(report, report->Designer()), CFVReferenceTarget(this) {}

CFVParameterDesign::~CFVParameterDesign() {
    NotifyTargetDeleted();
}

void CFVParameterDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    AddReferrerPaths(*this, *this, paths);
}

CComPtr<IFVObject> CFVParameterDesign::GetEngineObject() {
    IFolvoReport* proxy = Designer() ? Core().ProxyReport() : nullptr;
    CComPtr<IFVParameter> parameter;
    if (!proxy || FAILED(proxy->AddParameter(CComBSTR(""), fvptString, &parameter)))
        return nullptr;
    return CComPtr<IFVObject>(parameter.p);
}

void CFVParameterDesign::GetPath(FVObjectPath& path) const {
    const CFVReportDesign* root = Root();
    path = FVObjectPath{fvpkParameter, root ? root->IndexOfParameter(this) : -1, -1, 0};
}

CString CFVParameterDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_PARAMETER, IDS_TYPE_PARAMETER + 1);
}

bool CFVParameterDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsParameterNameUnique(name);
}

void CFVParameterDesign::Select(bool add) {
    if (Designer())
        Core().Selection().SelectParameter(this, add);
}

void CFVParameterDesign::Delete() {
    if (CFVReportDesign* root = Root())
        root->DeleteParameter(this);
}

void CFVParameterDesign::Load(IFVObject* object, int) {
    CComPtr<IFVParameter> parameter = QueryEngine<IFVParameter>(object);
    if (!parameter)
        return;
    StoreName(GetEngineText(parameter.p, &IFVParameter::get_Name));
    m_dataType = GetEngineValue(parameter.p, &IFVParameter::get_DataType, fvptString);
    m_format = GetEngineText(parameter.p, &IFVParameter::get_Format);
    // A value that does not convert to text (a null value) is empty text.
    CComVariant value;
    parameter->get_Value(&value);
    m_value = CString();
    if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BSTR)) && value.vt == VT_BSTR)
        m_value = BstrToCString(value.bstrVal);
}

void CFVParameterDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVParameter> parameter = QueryEngine<IFVParameter>(object);
    if (!parameter)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(parameter.p, &IFVParameter::put_Name, GetName());
    parameter->put_DataType(static_cast<FVParameterDataType>(m_dataType));
    PutEngineText(parameter.p, &IFVParameter::put_Format, m_format);
    if (m_value.IsEmpty())
        return;
    CComVariant value(m_value.view());
    VARTYPE type = VT_DATE;
    switch (m_dataType) {
    case fvptString:
        type = VT_BSTR;
        break;
    case fvptInteger:
        type = VT_I4;
        break;
    case fvptFloat:
        type = VT_R8;
        break;
    case fvptBoolean:
        type = VT_BOOL;
        break;
    default:
        break;
    }
    // A text that does not convert stays text.
    VariantChangeType(&value, &value, 0, type);
    parameter->put_Value(value);
}

void CFVParameterDesign::PutDataType(LONG type, int changeKind) {
    if (type == m_dataType)
        return;
    RecordPropertyUndo(changeKind);
    m_dataType = type;
    OnLayoutChanged();
}

void CFVParameterDesign::PutFormat(const CString& format, int changeKind) {
    if (format == m_format)
        return;
    RecordPropertyUndo(changeKind);
    m_format = format;
}

void CFVParameterDesign::PutValue(const CString& value, int changeKind) {
    if (value == m_value)
        return;
    RecordPropertyUndo(changeKind);
    m_value = value;
}

// Fields

CFVFieldDesign::CFVFieldDesign(CFVDesignElement* recordset)
    : CFVDesignElement(recordset, recordset->Designer()), CFVReferenceTarget(this) {}

CFVFieldDesign::~CFVFieldDesign() {
    NotifyTargetDeleted();
}

void CFVFieldDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    AddReferrerPaths(*this, *this, paths);
}

void CFVFieldDesign::GetPath(FVObjectPath& path) const {
    const auto* recordset = static_cast<const CFVRecordsetDesign*>(Parent());
    path = FVObjectPath{fvpkField, recordset->IndexOfField(this), -1, 0};
}

CString CFVFieldDesign::GetTypeName() const {
    switch (m_fieldType) {
    case fvftBoolean:
        return LoadTypeName(IDS_TYPE_BOOLEANFIELD, IDS_TYPE_BOOLEANFIELD + 1);
    case fvftDateTime:
        return LoadTypeName(IDS_TYPE_DATETIMEFIELD, IDS_TYPE_DATETIMEFIELD + 1);
    case fvftBinary:
        return LoadTypeName(IDS_TYPE_BINARYFIELD, IDS_TYPE_BINARYFIELD + 1);
    case fvftInteger:
        return LoadTypeName(IDS_TYPE_INTEGERFIELD, IDS_TYPE_INTEGERFIELD + 1);
    case fvftFloat:
    case fvftCurrency:
        return LoadTypeName(IDS_TYPE_FLOATFIELD, IDS_TYPE_FLOATFIELD + 1);
    default:
        return LoadTypeName(IDS_TYPE_STRINGFIELD, IDS_TYPE_STRINGFIELD + 1);
    }
}

bool CFVFieldDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsFieldNameUnique(name);
}

void CFVFieldDesign::Select(bool add) {
    if (Designer())
        Core().Selection().SelectField(this, add);
}

void CFVFieldDesign::Load(IFVObject* object, int) {
    CComPtr<IFVField> field = QueryEngine<IFVField>(object);
    StoreName(GetEngineText(field.p, &IFVField::get_Name));
    m_fieldType = GetEngineValue(field.p, &IFVField::get_FieldType, fvftString);
}

// Recordset

CFVRecordsetDesign::CFVRecordsetDesign(CFVDesignElement* grid)
    : CFVDesignElement(grid, grid->Designer()) {}

CFVRecordsetDesign::~CFVRecordsetDesign() {
    m_fields.clear();
}

void CFVRecordsetDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkRecordset, -1, -1, 0};
}

CString CFVRecordsetDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_RECORDSET, IDS_TYPE_RECORDSET + 1);
}

void CFVRecordsetDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectRecordset(this);
}

void CFVRecordsetDesign::Load(IFVObject* object, int) {
    m_fields.clear();
    CComPtr<IFVRecordset> recordset = QueryEngine<IFVRecordset>(object);
    CComPtr<IFVFields> fields = GetEngineChild<IFVFields>(recordset.p, &IFVRecordset::get_Fields);
    const LONG count = GetEngineValue(fields.p, &IFVFields::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVField> field = ItemAt<IFVField>(fields.p, i);
        if (!field)
            continue;
        m_fields.push_back(std::make_unique<CFVFieldDesign>(this));
        m_fields.back()->Reload(field, kWithChildren);
    }
}

int CFVRecordsetDesign::IndexOfField(const CFVDesignElement* field) const {
    return IndexIn(m_fields, field);
}

CFVFieldDesign* CFVRecordsetDesign::FieldAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return nullptr;
    return m_fields[static_cast<size_t>(index)].get();
}

CFVFieldDesign* CFVRecordsetDesign::FieldByName(const CString& name) const {
    for (auto& field : m_fields)
        if (EqualsIgnoreCase(field->GetName().view(), name.view()))
            return field.get();
    return nullptr;
}

// Columns

CFVColumnDesign::CFVColumnDesign(CFVDesignElement* grid)
    : CFVDesignElement(grid, grid->Designer()), CFVReferenceTarget(this) {}

CFVColumnDesign::~CFVColumnDesign() {
    NotifyTargetDeleted();
}

void CFVColumnDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    AddReferrerPaths(*this, *this, paths);
}

void CFVColumnDesign::GetPath(FVObjectPath& path) const {
    const auto* grid = static_cast<const CFVDetailGridDesign*>(Parent());
    path = FVObjectPath{fvpkColumn, grid->IndexOfColumn(this), -1, 0};
}

CString CFVColumnDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_COLUMN, IDS_TYPE_COLUMN + 1);
}

bool CFVColumnDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsColumnNameUnique(name);
}

void CFVColumnDesign::Select(bool add) {
    if (Designer())
        Core().Selection().SelectColumn(this, add);
}

void CFVColumnDesign::Load(IFVObject* object, int) {
    CComPtr<IFVColumn> column = QueryEngine<IFVColumn>(object);
    StoreName(GetEngineText(column.p, &IFVColumn::get_Name));
    if (const CFVReportDesign* root = Root())
        m_width.SetHorzUnits(GetEngineValue(column.p, &IFVColumn::get_Width, 0.0), *root);
}

int CFVColumnDesign::LeftPixels() const {
    const auto* grid = static_cast<const CFVDetailGridDesign*>(Parent());
    int left = 0;
    for (auto& column : grid->Columns()) {
        if (column.get() == this)
            break;
        left += column->Width().Pixels();
    }
    return left;
}

// The detail grid

CFVDetailGridDesign::CFVDetailGridDesign(CFVDesignElement* report)
    : CFVDesignElement(report, report->Designer()), m_recordset(this) {}

CFVDetailGridDesign::~CFVDetailGridDesign() {
    m_columns.clear();
}

void CFVDetailGridDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    for (auto& column : m_columns)
        column->GetReferrerPaths(paths);
    for (auto& field : m_recordset.Fields())
        field->GetReferrerPaths(paths);
}

CComPtr<IFVObject> CFVDetailGridDesign::GetEngineObject() {
    IFolvoReport* proxy = Designer() ? Core().ProxyReport() : nullptr;
    CComPtr<IFVDetailGrid> grid;
    if (!proxy || FAILED(proxy->InsertDetailGrid(&grid)))
        return nullptr;
    return CComPtr<IFVObject>(grid.p);
}

void CFVDetailGridDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkDetailGrid, -1, -1, 0};
}

CString CFVDetailGridDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_DETAILGRID, IDS_TYPE_DETAILGRID + 1);
}

void CFVDetailGridDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectDetailGrid(this);
}

void CFVDetailGridDesign::Delete() {
    if (CFVReportDesign* root = Root())
        root->DeleteDetailGrid();
}

int CFVDetailGridDesign::IndexOfColumn(const CFVDesignElement* column) const {
    return IndexIn(m_columns, column);
}

CFVColumnDesign* CFVDetailGridDesign::ColumnAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return nullptr;
    return m_columns[static_cast<size_t>(index)].get();
}

CFVColumnDesign* CFVDetailGridDesign::ColumnByName(const CString& name) const {
    for (auto& column : m_columns)
        if (EqualsIgnoreCase(column->GetName().view(), name.view()))
            return column.get();
    return nullptr;
}

namespace {

void CollectControlNames(IFVControls* controls, std::vector<CString>& names) {
    const LONG count = GetEngineValue(controls, &IFVControls::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i)
        if (CComPtr<IFVControl> control = ItemAt<IFVControl>(controls, i))
            names.push_back(GetEngineText(control.p, &IFVControl::get_Name));
}

void CollectTitleNames(IFVColumnTitleCells* cells, std::vector<CString>& names, int depth) {
    if (!cells || depth > kMaxTitleDepth)
        return;
    const LONG count = GetEngineValue(cells, &IFVColumnTitleCells::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVColumnTitleCell> cell = ItemAt<IFVColumnTitleCell>(cells, i);
        if (!cell)
            continue;
        if (GetEngineValue(cell.p, &IFVColumnTitleCell::get_GroupTitle, BOOL(FALSE)))
            names.push_back(GetEngineText(cell.p, &IFVColumnTitleCell::get_Name));
        CollectControlNames(GetEngineChild<IFVControls>(cell.p, &IFVColumnTitleCell::get_Controls),
                            names);
        CollectTitleNames(
            GetEngineChild<IFVColumnTitleCells>(cell.p, &IFVColumnTitleCell::get_SubTitles), names,
            depth + 1);
    }
}

} // namespace

void CFVDetailGridDesign::CollectNames(IFVObject* object) {
    m_namesInside.clear();
    CComPtr<IFVDetailGrid> grid = QueryEngine<IFVDetailGrid>(object);
    if (!grid)
        return;
    CComPtr<IFVColumnContent> content =
        GetEngineChild<IFVColumnContent>(grid.p, &IFVDetailGrid::get_ColumnContent);
    CComPtr<IFVColumnTitle> title =
        GetEngineChild<IFVColumnTitle>(grid.p, &IFVDetailGrid::get_ColumnTitle);
    m_namesInside.push_back(GetEngineText(content.p, &IFVColumnContent::get_Name));
    m_namesInside.push_back(GetEngineText(title.p, &IFVColumnTitle::get_Name));
    CComPtr<IFVColumnContentCells> cells =
        GetEngineChild<IFVColumnContentCells>(content.p, &IFVColumnContent::get_ContentCells);
    const LONG cellCount = GetEngineValue(cells.p, &IFVColumnContentCells::get_Count, LONG(0));
    for (LONG i = 1; i <= cellCount; ++i)
        if (CComPtr<IFVColumnContentCell> cell = ItemAt<IFVColumnContentCell>(cells.p, i))
            CollectControlNames(
                GetEngineChild<IFVControls>(cell.p, &IFVColumnContentCell::get_Controls),
                m_namesInside);
    CollectTitleNames(GetEngineChild<IFVColumnTitleCells>(title.p, &IFVColumnTitle::get_TitleCells),
                      m_namesInside, 0);
    CComPtr<IFVGroups> groups = GetEngineChild<IFVGroups>(grid.p, &IFVDetailGrid::get_Groups);
    const LONG groupCount = GetEngineValue(groups.p, &IFVGroups::get_Count, LONG(0));
    for (LONG i = 1; i <= groupCount; ++i) {
        CComPtr<IFVGroup> group = ItemAt<IFVGroup>(groups.p, i);
        if (!group)
            continue;
        m_namesInside.push_back(GetEngineText(group.p, &IFVGroup::get_Name));
        CComPtr<IFVGroupHeader> header =
            GetEngineChild<IFVGroupHeader>(group.p, &IFVGroup::get_Header);
        CComPtr<IFVGroupFooter> footer =
            GetEngineChild<IFVGroupFooter>(group.p, &IFVGroup::get_Footer);
        for (IFVSection* section :
             {static_cast<IFVSection*>(header.p), static_cast<IFVSection*>(footer.p)}) {
            if (!section)
                continue;
            m_namesInside.push_back(GetEngineText(section, &IFVSection::get_Name));
            CollectControlNames(GetEngineChild<IFVControls>(section, &IFVSection::get_Controls),
                                m_namesInside);
        }
    }
    std::erase_if(m_namesInside, [](const CString& name) { return name.IsEmpty(); });
}

void CFVDetailGridDesign::Load(IFVObject* object, int) {
    CComPtr<IFVDetailGrid> grid = QueryEngine<IFVDetailGrid>(object);
    if (!grid)
        return;
    StoreName(GetEngineText(grid.p, &IFVDetailGrid::get_Name));
    m_columns.clear();
    CComPtr<IFVColumns> columns = GetEngineChild<IFVColumns>(grid.p, &IFVDetailGrid::get_Columns);
    const LONG count = GetEngineValue(columns.p, &IFVColumns::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVColumn> column = ItemAt<IFVColumn>(columns.p, i);
        if (!column)
            continue;
        m_columns.push_back(std::make_unique<CFVColumnDesign>(this));
        m_columns.back()->Reload(column, kWithChildren);
    }
    m_recordset.Reload(GetEngineChild<IFVRecordset>(grid.p, &IFVDetailGrid::get_Recordset),
                       kWithChildren);
    CollectNames(grid);
    IFolvoReport* transfer = Designer() ? Core().TransferReport() : nullptr;
    m_state = SaveTransfer(transfer, {grid.p});
}

void CFVDetailGridDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVDetailGrid> grid = QueryEngine<IFVDetailGrid>(object);
    if (!grid)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    if (m_state.IsEmpty())
        return;
    IFolvoReport* transfer = Designer() ? Core().TransferReport() : nullptr;
    CFVLoadTransfer load(transfer, m_state.Data(), m_state.Count());
    load.Load(grid);
}

void CFVDetailGridDesign::ConvertUnits(int oldUnit, int newUnit) {
    for (auto& column : m_columns)
        column->ConvertUnits(oldUnit, newUnit);
    if (oldUnit == newUnit || m_state.IsEmpty() || !Designer())
        return;
    // The engine converts the grid's lengths: the state goes through a grid of a report in the
    // old unit whose unit then changes.
    IFolvoReport* work = Core().ProxyReport();
    IFolvoReport* transfer = Core().TransferReport();
    if (!work || !transfer)
        return;
    FVUnit saved = fvmuCm;
    work->get_Unit(&saved);
    try {
        work->put_Unit(static_cast<FVUnit>(oldUnit));
        CComPtr<IFVDetailGrid> grid;
        if (FAILED(work->InsertDetailGrid(&grid)) || !grid)
            throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
        {
            CFVLoadTransfer load(transfer, m_state.Data(), m_state.Count());
            load.Load(grid);
        }
        work->put_Unit(static_cast<FVUnit>(newUnit));
        m_state = SaveTransfer(transfer, {grid.p});
    } catch (const CFVException&) {
        // The grid keeps its state; the engine read it in its own unit.
    }
    work->DeleteDetailGrid();
    work->put_Unit(saved);
}

} // namespace fvdes
