/*
 * Keeps the design-time data source of the detail grid: a connection string, a query and an
 * ordered list of owned fields. Load copies these from an engine recordset and SaveTo writes them
 * back; in between, the dialogs and the setters change them. Additions by the user or from a query
 * go through InsertField, removals through DeleteField, so the designer is told and a field's
 * referrers hear of its end. Field names are checked and numbered through the report at the root,
 * which looks at the recordset of its own detail grid. Connection strings pass through
 * StoredConnectionString before they reach the member.
 */
#include "fvdes/model/RecordsetDesign.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/CollectionDialog.h"
#include "fvdes/model/DataLinkHelper.h"
#include "fvdes/model/DbQueryDialog.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/OwnedLists.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/control/UndoHistory.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVRecordset.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/TextCompare.h"
#include "platform/data/ConnectionString.h"
#include "platform/ui/Input.h"
#include "platform/com/Variant.h"

#include <algorithm>

namespace fvdes {

namespace {

// What the template keeps of a connection string: never a password or a user's name.
CString StoredConnectionString(const CString& text) {
    return CString(data::RemoveConnectionSecrets(text.view()));
}

// While the query dialog runs, a copy of the user's work holds its texts as OK would keep them.
class CFVQueryTyping final : public CFVTypingHolder {
public:
    // Keeps references, not copies, so the recordset and the dialog must outlive this object;
    // EditDataSource declares the dialog outside the block that holds it.
    CFVQueryTyping(const CFVRecordsetDesign& recordset, const CFVDbQueryDialog& dialog)
        : m_recordset(recordset), m_dialog(dialog) {}

    // The typed connection string is compared in its stored form, since the member holds that
    // form. Typing nothing but a part that is removed before storing thus counts as no typing.
    bool HasTyping() override {
        const auto typed = m_dialog.TypedTexts();
        return typed && (StoredConnectionString(typed->first) != m_recordset.ConnectionString() ||
                         typed->second != m_recordset.QuerySQL());
    }
    CString DescribeTyping() override {
        const auto typed = m_dialog.TypedTexts();
        if (!typed)
            return CString();
        return "数据库查询里输入的连接串“" + StoredConnectionString(typed->first) + "”、查询SQL“" +
               typed->second + "”";
    }
    // Writes the typed texts into another design of the same report, finding the matching
    // recordset by path rather than by pointer. No typed texts is a success with nothing to do;
    // false means the other design has no recordset at that path, as when it has no detail grid.
    bool StoreTyping(CFVReportDesign& design) override {
        const auto typed = m_dialog.TypedTexts();
        if (!typed)
            return true;
        auto* counterpart =
            dynamic_cast<CFVRecordsetDesign*>(design.FindByPath(m_recordset.Path()));
        if (!counterpart)
            return false;
        counterpart->PutConnectionString(typed->first, fvckGeometry);
        counterpart->PutQuerySQL(typed->second, fvckGeometry);
        return true;
    }

private:
    const CFVRecordsetDesign& m_recordset;
    const CFVDbQueryDialog& m_dialog;
};

CComPtr<IFVRecordset> ProxyRecordset(const CFVDesignElement& element) {
    CComPtr<IFVDetailGrid> grid = ProxyDetailGrid(element);
    return GetEngineChild<IFVRecordset>(grid.p, &IFVDetailGrid::get_Recordset);
}

} // namespace

// Fields

CFVFieldDesign::CFVFieldDesign(CFVDesignElement* recordset)
    : CFVDesignElement(recordset, recordset->Designer()), CFVReferenceTarget(this) {}

// Referrers are told here, while the object is still a complete field. The base class destructor
// would tell them too, but by then the type, format and overrides of the field are gone.
CFVFieldDesign::~CFVFieldDesign() {
    NotifyTargetDeleted();
}

void CFVFieldDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    AddReferrerPaths(paths);
}

// Asks the proxy recordset for a new field on each call instead of looking one up, so two calls
// give two engine fields. Null when there is no proxy recordset or the field cannot be added.
CComPtr<IFVObject> CFVFieldDesign::GetEngineObject() {
    CComPtr<IFVRecordset> recordset = ProxyRecordset(*this);
    CComPtr<IFVField> field;
    if (!recordset || FAILED(recordset->AddField(CComBSTR(""), fvftString, &field)))
        return nullptr;
    return CComPtr<IFVObject>(field.p);
}

// The position in the list is the field's whole address, and FindByPath reads it back through
// FieldAt. It changes when an earlier field is removed or moved, and is -1 for a field already
// taken out of the list.
void CFVFieldDesign::GetPath(FVObjectPath& path) const {
    const auto* recordset = static_cast<const CFVRecordsetDesign*>(Parent());
    path = FVObjectPath{fvpkField, recordset->IndexOfField(this), -1, 0};
}

CString CFVFieldDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_FIELD, IDS_TYPE_FIELD_CN);
}

// A field outside any report has no neighbours to collide with, so every name passes.
bool CFVFieldDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsFieldNameUnique(name);
}

void CFVFieldDesign::Select(bool add) {
    if (Designer())
        Core().Selection().SelectField(this, add);
}

// The recordset owns this field and destroys it inside the call: no member may be touched
// afterwards.
void CFVFieldDesign::Delete() {
    static_cast<CFVRecordsetDesign*>(Parent())->DeleteField(this);
}

bool CFVFieldDesign::IsNumeric() const {
    return m_fieldType == fvftInteger || m_fieldType == fvftFloat || m_fieldType == fvftCurrency;
}

void CFVFieldDesign::Load(IFVObject* object, int) {
    CComPtr<IFVField> field = QueryEngine<IFVField>(object);
    StoreName(GetEngineText(field.p, &IFVField::get_Name));
    m_fieldType = GetEngineValue(field.p, &IFVField::get_FieldType, fvftString);
    m_format = GetEngineText(field.p, &IFVField::get_Format);
}

void CFVFieldDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVField> field = QueryEngine<IFVField>(object);
    if (!field)
        throw FVReuse::CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(field.p, &IFVField::put_Name, GetName());
    field->put_FieldType(static_cast<FVFieldType>(m_fieldType));
    PutEngineText(field.p, &IFVField::put_Format, m_format);
}

// The layout follows only when StoreProperty returns true.
void CFVFieldDesign::PutFieldType(LONG type, int changeKind) {
    if (StoreProperty(m_fieldType, type, changeKind))
        OnLayoutChanged();
}

void CFVFieldDesign::PutFormat(const CString& format, int changeKind) {
    StoreProperty(m_format, format, changeKind);
}

// Recordset

CFVRecordsetDesign::CFVRecordsetDesign(CFVDetailGridDesign* grid)
    : CFVDesignElement(grid, grid->Designer()) {}

// The fields go while the recordset, which is their parent, still has its other members; their
// destructors call out to referrers.
CFVRecordsetDesign::~CFVRecordsetDesign() {
    m_fields.clear();
}

CFVDetailGridDesign& CFVRecordsetDesign::Grid() const {
    return *static_cast<CFVDetailGridDesign*>(Parent());
}

CComPtr<IFVObject> CFVRecordsetDesign::GetEngineObject() {
    return CComPtr<IFVObject>(ProxyRecordset(*this).p);
}

// Fields have no children of their own, so the node returned for each is not needed.
void CFVRecordsetDesign::AddExplorerChildren(FVExplorerItem item) {
    if (!Designer())
        return;
    for (auto& field : m_fields)
        Designer()->AddExplorerItem(field.get(), item);
}

void CFVRecordsetDesign::AddInspectorChildren() {
    if (!Designer())
        return;
    for (auto& field : m_fields)
        Designer()->AddInspectorObject(field.get());
}

void CFVRecordsetDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkRecordset, -1, -1, 0};
}

CString CFVRecordsetDesign::GetTypeName() const {
    // The second text is taken from the id after the first, so the two ids must stay next to each
    // other.
    return LoadTypeName(IDS_TYPE_RECORDSET, IDS_TYPE_RECORDSET + 1);
}

CFVDesignElement* CFVRecordsetDesign::GetUndoOwner() {
    return &Grid();
}

void CFVRecordsetDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectRecordset(this);
}

// Names go out one at a time, so a field named here counts for the next: "Field3" and two unnamed
// fields become Field3, Field4 and Field5. The numbering walks the report's detail grid, so the
// grid must already be in the report; CFVReportDesign::Load stores it before loading it.
void CFVRecordsetDesign::NameUnnamedFields() {
    CFVReportDesign* root = Root();
    if (!root)
        return;
    for (auto& field : m_fields)
        if (field->GetName().IsEmpty())
            field->InitializeName(root->NewFieldName());
}

void CFVRecordsetDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFVRecordset> recordset = QueryEngine<IFVRecordset>(object);
    m_connectionString = StoredConnectionString(
        GetEngineText(recordset.p, &IFVRecordset::get_ConnectionString));
    m_querySql = GetEngineText(recordset.p, &IFVRecordset::get_QuerySQL);
    m_skipQuery =
        GetEngineValue(recordset.p, &IFVRecordset::get_SkipQuery, BOOL(FALSE)) ? TRUE : FALSE;
    // Without children the present fields stay; with them the list is rebuilt from the engine's,
    // whose items count from 1. An item that cannot be read is left out and the rest move up.
    if (flags == kWithChildren) {
        m_fields.clear();
        CComPtr<IFVFields> fields =
            GetEngineChild<IFVFields>(recordset.p, &IFVRecordset::get_Fields);
        const LONG count = GetEngineValue(fields.p, &IFVFields::get_Count, LONG(0));
        for (LONG i = 1; i <= count; ++i) {
            CComPtr<IFVField> field;
            if (FAILED(fields->get_Item(CComVariant(static_cast<int>(i)), &field)) || !field)
                continue;
            AddFieldDesign()->Reload(field, kWithChildren);
        }
    }
    // Runs after all fields are in, so that a new name is numbered above the loaded ones.
    NameUnnamedFields();
}

void CFVRecordsetDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFVRecordset> recordset = QueryEngine<IFVRecordset>(object);
    if (!recordset)
        throw FVReuse::CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(recordset.p, &IFVRecordset::put_ConnectionString, m_connectionString);
    PutEngineText(recordset.p, &IFVRecordset::put_QuerySQL, m_querySql);
    recordset->put_SkipQuery(m_skipQuery);
    if (flags != kWithChildren)
        return;
    CComPtr<IFVFields> fields = GetEngineChild<IFVFields>(recordset.p, &IFVRecordset::get_Fields);
    // The engine fields are added in list order, which is what keeps a field's index, and so its
    // path, the same after the next load.
    for (auto& field : m_fields) {
        CComPtr<IFVField> added;
        if (!fields || FAILED(fields->Add(&added)) || !added)
            throw FVReuse::CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
        field->Save(added, kElementAlone);
    }
}

int CFVRecordsetDesign::IndexOfField(const CFVDesignElement* field) const {
    return IndexInOwnedList(m_fields, field);
}

int CFVRecordsetDesign::IndexOfFieldByName(const CString& name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (EqualsIgnoreCase(m_fields[i]->GetName().view(), name.view()))
            return static_cast<int>(i);
    return -1;
}

CFVFieldDesign* CFVRecordsetDesign::FieldAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return nullptr;
    return m_fields[static_cast<size_t>(index)].get();
}

// The -1 for a missing name goes straight to FieldAt, whose range check turns it into null.
CFVFieldDesign* CFVRecordsetDesign::FieldByName(const CString& name) const {
    return FieldAt(IndexOfFieldByName(name));
}

// The list holds owning pointers, so the returned pointer stays good when the vector grows or is
// reordered, until the field itself is deleted.
CFVFieldDesign* CFVRecordsetDesign::AddFieldDesign() {
    m_fields.push_back(std::make_unique<CFVFieldDesign>(this));
    return m_fields.back().get();
}

// The field joins the list before it is named; its empty name has no number and does not disturb
// the count. With Field1 and Field4 present it becomes Field5: gaps are not filled.
CFVFieldDesign* CFVRecordsetDesign::InsertField() {
    CFVFieldDesign* field = AddFieldDesign();
    if (CFVReportDesign* root = Root())
        field->InitializeName(root->NewFieldName());
    if (Designer())
        Core().Notify(NotifyChildrenChanged, this);
    SetDirty();
    return field;
}

void CFVRecordsetDesign::DeleteField(CFVFieldDesign* field) {
    const int index = IndexOfField(field);
    if (index < 0)
        return;
    // The field leaves the list before it goes: its referrers look at the list no more.
    std::unique_ptr<CFVFieldDesign> removed = std::move(m_fields[static_cast<size_t>(index)]);
    // The move left an empty slot, which has to be gone before the reset below lets referrers run
    // code that walks the fields.
    m_fields.erase(m_fields.begin() + index);
    removed.reset();
    if (Designer())
        Core().Notify(NotifyChildrenChanged, this);
}

// The index is the field's final position, counted after it has been taken out. In A, B, C, D,
// moving A to 2 gives B, C, A, D. The upper bound is the size after the erase, so 9 puts A last.
void CFVRecordsetDesign::MoveField(CFVFieldDesign* field, int index) {
    const int from = IndexOfField(field);
    if (from < 0)
        return;
    std::unique_ptr<CFVFieldDesign> moved = std::move(m_fields[static_cast<size_t>(from)]);
    m_fields.erase(m_fields.begin() + from);
    index = std::clamp(index, 0, static_cast<int>(m_fields.size()));
    m_fields.insert(m_fields.begin() + index, std::move(moved));
    if (Designer())
        Core().Notify(NotifyChildrenChanged, this);
}

// For the columns id and ID, in that order and with no other fields, the first field is named id;
// the second finds that name taken and keeps the Field1 that InsertField gave it.
CFVFieldDesign* CFVRecordsetDesign::AddGeneratedField(LONG fieldType, const CString& columnName) {
    // A name taken by an earlier field would make every lookup by name find that one.
    const bool taken = columnName.IsEmpty() || IndexOfFieldByName(columnName) >= 0;
    // Comes after the test above, because the number name given here could be the column's own
    // name and the field would then collide with itself.
    CFVFieldDesign* field = InsertField();
    if (!taken)
        field->InitializeName(columnName);
    field->SetFieldType(fieldType);
    return field;
}

bool CFVRecordsetDesign::AutoGenerateFields() {
    if (!m_fields.empty() &&
        FVReuse::ShowMessageById(FVReuse::IDS_FVD_CLEAR_FIELDS,
                                 FVReuse::MB_OKCANCEL | FVReuse::MB_ICONQUESTION) != FVReuse::IDOK)
        return false;
    // The query's columns are taken first: settings that do not work leave the fields alone.
    std::vector<std::pair<LONG, CString>> columns;
    const bool read = DataLinkHelper::GenerateFields(
        [&](LONG type, const CString& name) { columns.emplace_back(type, name); },
        m_connectionString, m_querySql, QueryBaseFolder(), false);
    if (!read)
        return false;
    // The selection moves to the recordset before the fields it might hold are destroyed.
    Select(false);
    // Each pass removes the first field, so the loop ends; DeleteField is used rather than a plain
    // clear so that the referrers and the designer are told.
    while (!m_fields.empty())
        DeleteField(m_fields.front().get());
    for (const auto& [type, name] : columns)
        AddGeneratedField(type, name);
    // InsertField gave its notice before the column's name and type were set, so one more goes out
    // now that they are.
    if (Designer())
        Core().Notify(NotifyChildrenChanged, this);
    SetDirty();
    return true;
}

void CFVRecordsetDesign::EditDataSource() {
    CFVDbQueryDialog dialog(m_connectionString, m_querySql, QueryBaseFolder());
    {
        CFVQueryTyping typing(*this, dialog);
        const CFVTypingHolding holding(Designer() ? Designer()->CorePointer() : nullptr, typing);
        if (dialog.DoModal(GetActiveWindow()) != FVReuse::IDOK)
            return;
    }
    // Compared in stored form, so a confirmed dialog that differs only in the removed parts makes
    // no undo step and leaves the document as it was.
    const CString connection = StoredConnectionString(dialog.ConnectionString());
    if (connection == m_connectionString && dialog.QuerySQL() == m_querySql)
        return;
    // Must come before both assignments, while the members still hold the old texts; one record
    // then covers the two.
    RecordPropertyUndo(fvckGeometry);
    m_connectionString = connection;
    m_querySql = dialog.QuerySQL();
    SetDirty();
}

void CFVRecordsetDesign::PutConnectionString(const CString& text, int changeKind) {
    StoreProperty(m_connectionString, StoredConnectionString(text), changeKind);
}

void CFVRecordsetDesign::PutQuerySQL(const CString& text, int changeKind) {
    StoreProperty(m_querySql, text, changeKind);
}

void CFVRecordsetDesign::PutSkipQuery(SHORT value, int changeKind) {
    StoreFlag(m_skipQuery, value, changeKind);
}

CString CFVRecordsetDesign::QueryBaseFolder() const {
    IFolvoReport* report = Designer() ? Designer()->Report() : nullptr;
    return GetEngineText(report, &IFolvoReport::_GetTemplateFolder);
}

// The functions cast without a check: the owner must be a CFVRecordsetDesign and the elements its
// fields. The list is a fresh vector of plain pointers, so it has to be asked for again after an
// add, remove or move.
FVCollectionFunctions FieldCollection() {
    FVCollectionFunctions functions;
    functions.list = [](CFVDesignElement& owner) {
        std::vector<CFVDesignElement*> fields;
        for (auto& field : static_cast<CFVRecordsetDesign&>(owner).Fields())
            fields.push_back(field.get());
        return fields;
    };
    functions.add = [](CFVDesignElement& owner) -> CFVDesignElement* {
        return InsertFieldWithUndo(static_cast<CFVRecordsetDesign&>(owner));
    };
    functions.remove = [](CFVDesignElement&, CFVDesignElement& field) {
        DeleteFieldWithUndo(static_cast<CFVFieldDesign&>(field));
    };
    functions.move = [](CFVDesignElement& field, int index) {
        MoveFieldWithUndo(static_cast<CFVFieldDesign&>(field), index);
    };
    return functions;
}

void CFVRecordsetDesign::ShowFieldsDialog() {
    CFVCollectionDialog::Run(FieldCollection(), *this);
}

} // namespace fvdes
