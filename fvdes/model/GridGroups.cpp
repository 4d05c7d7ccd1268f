/*
 * Models the groups of a detail grid in the designer: each group owns one header and one footer
 * section, and each section owns one container for its boxes. Loading runs from the group through
 * its sections to their containers, reading engine objects into members, and saving takes the same
 * path back. Fields and columns are held as plain pointers but stored in templates as names joined
 * with ";", so the recordset's fields and the grid's columns must exist before a group loads. The
 * group and its header register as referrers with every field or column they list, and the lists
 * must change together with those registrations. Put methods serve edits and carry a change kind;
 * Load and the Set methods bypass that.
 */
#include "fvdes/model/GridGroups.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/FVException.h"

#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVGroups.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Painting.h"

#include <algorithm>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// A ";"-separated list of names: the parts as they stand (not trimmed); none for an empty text.
std::vector<CString> SplitNameList(const CString& text) {
    // Empty parts are kept: "A;;B" gives "A", "" and "B", and "A;" gives "A" and "". The callers
    // look up an empty part like any other name.
    std::vector<CString> parts;
    if (text.IsEmpty())
        return parts;
    std::string_view rest = text.view();
    while (true) {
        // Without a further ";" find returns npos, and substr(0, npos) takes the whole remainder,
        // so the last part is added before the loop ends.
        const size_t end = rest.find(';');
        parts.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        rest.remove_prefix(end + 1);
    }
}

// Counterpart of SplitNameList: keeps the order of the list and puts ";" only between names, so
// two elements A and B give "A;B" and an empty list gives an empty text.
template <class T> CString JoinNames(const std::vector<T*>& elements) {
    CString text;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            text += ";";
        text += elements[i]->GetName();
    }
    return text;
}

// The columns and fields of a list of names: a name that finds none throws (150, 152), or is
// skipped when quiet (loads).
std::vector<CFVColumnDesign*> ColumnsNamed(const CFVDetailGridDesign& grid, const CString& text,
                                           bool quiet) {
    // The result follows the order of the text, and a name given twice yields its column twice.
    // Since the list is built locally, a throw halfway leaves the caller's list as it was.
    std::vector<CFVColumnDesign*> columns;
    for (const CString& name : SplitNameList(text)) {
        if (CFVColumnDesign* column = grid.ColumnByName(name))
            columns.push_back(column);
        else if (!quiet)
            throw CFVException(FVReuse::IDS_FVD_NO_SUCH_COLUMN, name);
    }
    return columns;
}

std::vector<CFVFieldDesign*> FieldsNamed(const CFVDetailGridDesign& grid, const CString& text,
                                         bool quiet) {
    // Works as ColumnsNamed does, but looks the names up in the grid's recordset, not in the grid
    // itself.
    std::vector<CFVFieldDesign*> fields;
    for (const CString& name : SplitNameList(text)) {
        if (CFVFieldDesign* field = grid.Recordset().FieldByName(name))
            fields.push_back(field);
        else if (!quiet)
            throw CFVException(FVReuse::IDS_FVD_NO_SUCH_FIELD, name);
    }
    return fields;
}

// Adds a fresh group to the proxy grid obtained for the element and returns it, or null when the
// grid has no groups collection or the Add call fails. The new group knows nothing of the
// element's current values; SaveTo has to write them.
CComPtr<IFVGroup> NewProxyGroup(const CFVDesignElement& element) {
    CComPtr<IFVDetailGrid> grid = ProxyDetailGrid(element);
    CComPtr<IFVGroups> groups = GetEngineChild<IFVGroups>(grid.p, &IFVDetailGrid::get_Groups);
    CComPtr<IFVGroup> group;
    if (!groups || FAILED(groups->Add(&group)))
        return nullptr;
    return group;
}

} // namespace

// Containers

CFVGroupSectionControlsDesign::CFVGroupSectionControlsDesign(CFVGroupSectionDesign* section)
    : CFVControlsDesign(section) {
    // The section's constructor creates this container, so the section is only partly built here.
    // The grid can be reached, but IsHeader is pure virtual at that level and must not be called
    // from this constructor.
    m_backColor = section->Grid().BackColor();
}

CFVGroupSectionDesign& CFVGroupSectionControlsDesign::Section() const {
    return *static_cast<CFVGroupSectionDesign*>(Parent());
}

CString CFVGroupSectionControlsDesign::GetName() const {
    return Section().GetName();
}

CString CFVGroupSectionControlsDesign::GetTypeName() const {
    return Section().GetTypeName();
}

CFVDesignElement* CFVGroupSectionControlsDesign::GetNotifyOwner() {
    return &Section();
}

// The path kind tells header boxes from footer boxes. It is needed beside ContainerIndex, which
// gives the same group index for both sections.
int CFVGroupSectionControlsDesign::ControlsPathKind() const {
    return Section().IsHeader() ? fvpkGroupHeaderBox : fvpkGroupFooterBox;
}

IFont* CFVGroupSectionControlsDesign::DefaultFont() const {
    return Section().Grid().GetEffectiveFont();
}

int CFVGroupSectionControlsDesign::ContainerIndex() const {
    return Section().Grid().IndexOfGroup(&Section().Group());
}

// Sub-reports are refused in any section. Footers and full-row headers take every other type at
// any position; a header that occupies columns takes boxes only over those columns, and none at
// all while it shows the columns' own cells.
bool CFVGroupSectionControlsDesign::CanHoldControlType(int controlType, int x, int) const {
    if (controlType == fvctSubReport)
        return false;
    if (!Section().IsHeader())
        return true;
    const auto& header = static_cast<const CFVGroupHeaderDesign&>(Section());
    if (!header.IsOccupyColumnHeader())
        return true;
    // x counts from the container's left edge, while the column cells are compared in the
    // coordinates of Rect(), so the offset is added first. With the container scrolled to left =
    // -40, a box at x = 100 is tested at 60.
    return !header.SameAsColumn() && header.IsOverOccupiedColumn(x + Rect().left);
}

// Follows the same conditions as CanHoldControlType, so the grey area matches the places where a
// box is refused. A change to one of the two methods needs the same change in the other.
void CFVGroupSectionControlsDesign::BeforePaintingBoxes(HDC dc) {
    if (!Section().IsHeader())
        return;
    const auto& header = static_cast<const CFVGroupHeaderDesign&>(Section());
    if (!header.IsOccupyColumnHeader())
        return;
    // Where no box may stand is grey: everything when the header shows the columns' own cells,
    // else the columns it does not occupy. The grey lies beneath the boxes, so that boxes a
    // template placed there stay in sight.
    HBRUSH grey = GetSysColorBrush(COLOR_GRAYTEXT);
    if (header.SameAsColumn()) {
        FillRect(dc, &Rect(), grey);
        return;
    }
    const CFVDetailGridDesign& grid = Section().Grid();
    const auto& occupied = header.OccupiedColumns();
    for (auto& column : grid.Columns()) {
        // Columns without a content cell have no horizontal extent to fill and are skipped.
        if (!column->ContentCell() ||
            std::find(occupied.begin(), occupied.end(), column.get()) != occupied.end())
            continue;
        const RECT cell = column->ContentCell()->Rect();
        // The strip takes the full height of the container and includes the column line to the
        // right of the cell, the same span that IsOverOccupiedColumn accepts.
        const RECT range{cell.left, Rect().top, cell.right + grid.ShownColLineWidth(), Rect().bottom};
        FillRect(dc, &range, grey);
    }
}

// Sections

CFVGroupSectionDesign::CFVGroupSectionDesign(CFVGroupDesign* group, CFVDetailGridDesign& grid)
    : CFVGridBandDesign(group, grid) {
    // This container gets index 0, which Controls() relies on when it casts GetContainer(0)
    // without a check. Adding another container ahead of it would break that cast.
    AddContainer(std::make_unique<CFVGroupSectionControlsDesign>(this));
    // The starting height of 24 is converted by the root's vertical axis. Without a root there is
    // nothing to convert with, and 24 is stored directly as pixels.
    StoreHeightPixels(grid.Root() ? grid.Root()->VertAxis().FromReference(24) : 24);
}

CFVGroupDesign& CFVGroupSectionDesign::Group() const {
    return *static_cast<CFVGroupDesign*>(Parent());
}

CFVGroupSectionControlsDesign& CFVGroupSectionDesign::Controls() const {
    return *static_cast<CFVGroupSectionControlsDesign*>(GetContainer(0));
}

// Creates a whole new proxy group just to obtain its header or footer, because the section object
// is reached through a group. Each call therefore yields a new object holding a new section's
// values.
CComPtr<IFVObject> CFVGroupSectionDesign::GetEngineObject() {
    CComPtr<IFVGroup> group = NewProxyGroup(*this);
    if (IsHeader())
        return CComPtr<IFVObject>(GetEngineChild<IFVGroupHeader>(group.p, &IFVGroup::get_Header).p);
    return CComPtr<IFVObject>(GetEngineChild<IFVGroupFooter>(group.p, &IFVGroup::get_Footer).p);
}

void CFVGroupSectionDesign::AddExplorerChildren(FVExplorerItem item) {
    Controls().AddExplorerChildren(item);
}

// The flag for adding to the selection is ignored: SelectGroupBand is given the section alone.
void CFVGroupSectionDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectGroupBand(this);
}

// An object that is no group section leaves everything unchanged, whereas SaveTo throws in the
// same case. The section's own values are read before the container reloads its contents.
void CFVGroupSectionDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFVGroupSection> section = QueryEngine<IFVGroupSection>(object);
    if (!section)
        return;
    CFVBandDesign::Load(object, flags);
    // The conversion stores exactly 1 or 0, so another nonzero value from the engine, such as -1,
    // becomes 1 and compares equal to a flag that is already set.
    m_keepTogether =
        GetEngineValue(section.p, &IFVGroupSection::get_KeepTogether, BOOL(TRUE)) ? TRUE : FALSE;
    m_newPage = GetEngineValue(section.p, &IFVGroupSection::get_NewPage, fvnpsNone);
    m_printGridBorder =
        GetEngineValue(section.p, &IFVGroupSection::get_PrintGridBorder, BOOL(TRUE)) ? TRUE
                                                                                     : FALSE;
    Controls().Reload(object, flags);
}

void CFVGroupSectionDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFVGroupSection> section = QueryEngine<IFVGroupSection>(object);
    if (!section)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    // The section is saved under the group's name. Load does not read this name back; the group
    // restores its own.
    PutEngineText(section.p, &IFVGroupSection::put_Name, Group().GetName());
    CFVBandDesign::SaveTo(object, flags);
    section->put_KeepTogether(m_keepTogether);
    section->put_NewPage(static_cast<FVNewPageStyle>(m_newPage));
    section->put_PrintGridBorder(m_printGridBorder);
    Controls().Save(object, flags);
}

void CFVGroupSectionDesign::LayoutContainers(bool arrange) {
    const CFVDetailGridDesign& grid = Grid();
    // The container spans the grid's columns.
    const int left = grid.LeftLimit() - grid.GetScrolledWidth();
    // The width leaves out the last column line, and a grid without columns falls back to the
    // printable width. Columns of 300 pixels with a line of 1 give 299, so a container starting at
    // -40 ends at 259.
    const int width = grid.Columns().empty() ? PrintableWidth()
                                             : grid.GetColumnsWidth() - grid.ShownColLineWidth();
    // The row line at the bottom stays outside the container: a height of 24 with a line of 1
    // gives 23. The clamp to 0 keeps a section lower than its line from getting an inverted
    // rectangle.
    const int bottom = std::max(0, Height().Pixels() - grid.ShownRowLineWidth());
    Controls().SetRect(RECT{left, 0, left + std::max(0, width), bottom}, arrange);
}

void CFVGroupSectionDesign::PaintGridLines(HDC dc) {
    const CFVDetailGridDesign& grid = Grid();
    if (grid.ShowColLine() || grid.ShowRowLine())
        PaintGridCellLines(dc, grid, Controls().Rect(), grid.ShowColLine(), grid.ShowRowLine());
}

void CFVGroupSectionDesign::PutKeepTogether(SHORT value, int changeKind) {
    StoreFlag(m_keepTogether, value, changeKind);
}

void CFVGroupSectionDesign::PutNewPage(LONG value, int changeKind) {
    StoreProperty(m_newPage, value, changeKind);
}

void CFVGroupSectionDesign::PutPrintGridBorder(SHORT value, int changeKind) {
    StoreFlag(m_printGridBorder, value, changeKind);
}

// Headers

CFVGroupHeaderDesign::CFVGroupHeaderDesign(CFVGroupDesign* group, CFVDetailGridDesign& grid)
    : CFVGroupSectionDesign(group, grid) {}

CFVGroupHeaderDesign::~CFVGroupHeaderDesign() {
    // The columns hold this header as a referrer and would keep a dangling pointer if it went
    // without unregistering. The qualified name states that this class's version runs, as a
    // virtual call in a destructor reaches no further derived one.
    CFVGroupHeaderDesign::UnlinkAll();
}

void CFVGroupHeaderDesign::GetPath(FVObjectPath& path) const {
    // The index is that of the group within the grid, so the header's path changes when the
    // group's position does.
    path = FVObjectPath{fvpkGroupHeader, Grid().IndexOfGroup(&Group()), -1, 0};
}

CString CFVGroupHeaderDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_GROUPHEADER, IDS_TYPE_GROUPHEADER + 1);
}

void CFVGroupHeaderDesign::OnTargetDeleted(CFVDesignElement* target) {
    // Only the pointer is dropped, every occurrence of it; RemoveReferrer is not called on a
    // column that is being deleted.
    std::erase(m_occupied, target);
}

// Restores a single reference. Targets of another kind are ignored before the cast, which is valid
// only for columns, and a column already listed is not added twice. The column goes to the end of
// the list, whatever place it had before.
void CFVGroupHeaderDesign::LinkTarget(CFVDesignElement* target, int targetKind) {
    if (targetKind != fvpkColumn)
        return;
    auto* column = static_cast<CFVColumnDesign*>(target);
    if (std::find(m_occupied.begin(), m_occupied.end(), column) != m_occupied.end())
        return;
    m_occupied.push_back(column);
    column->AddReferrer(this);
}

// Registers with the listed columns where that has not happened yet, so it can run repeatedly, or
// over a list naming a column twice, without a second registration.
void CFVGroupHeaderDesign::LinkAll() {
    for (CFVColumnDesign* column : m_occupied)
        if (!column->HasReferrer(this))
            column->AddReferrer(this);
}

// Empties the list as well as unregistering. A LinkAll straight afterwards thus finds nothing to
// link; the list has to be filled again first, as SetOccupied does.
void CFVGroupHeaderDesign::UnlinkAll() {
    for (CFVColumnDesign* column : m_occupied)
        column->RemoveReferrer(this);
    m_occupied.clear();
}

// The OccupyColumn flag keeps its value while the group is a page group and merely has no effect.
// Painting and placing boxes must ask this method, not the flag.
bool CFVGroupHeaderDesign::IsOccupyColumnHeader() const {
    return m_occupyColumn && !Group().PageGroup();
}

CString CFVGroupHeaderDesign::GetOccupiedColumnsText() const {
    return JoinNames(m_occupied);
}

// Takes the list by value because UnlinkAll empties m_occupied, which would also empty an argument
// referring to it. The order is fixed: unregister from the old columns, replace the list, then
// register with the new ones. Nothing is recorded for undo here.
void CFVGroupHeaderDesign::SetOccupied(std::vector<CFVColumnDesign*> columns) {
    if (columns == m_occupied)
        return;
    UnlinkAll();
    m_occupied = std::move(columns);
    LinkAll();
    InvalidateWindow();
}

void CFVGroupHeaderDesign::SetOccupiedColumnsText(const CString& text) {
    SetOccupied(ColumnsNamed(Grid(), text, false));
}

bool CFVGroupHeaderDesign::IsOverOccupiedColumn(int x) const {
    // The range is half open and includes the column line: a cell from 100 to 180 with a line of 1
    // accepts x from 100 to 180 and rejects 181, which belongs to the next column. The
    // OccupyColumn and SameAsColumn flags are not looked at; CanHoldControlType checks them first.
    const int colLine = Grid().ShownColLineWidth();
    for (const CFVColumnDesign* column : m_occupied) {
        if (!column->ContentCell())
            continue;
        const RECT cell = column->ContentCell()->Rect();
        if (x >= cell.left && x < cell.right + colLine)
            return true;
    }
    return false;
}

// The common section values and the boxes are loaded by the base before the header's own values.
// Names that find no column are gone from the list, so the next save no longer writes them.
void CFVGroupHeaderDesign::Load(IFVObject* object, int flags) {
    CFVGroupSectionDesign::Load(object, flags);
    CComPtr<IFVGroupHeader> header = QueryEngine<IFVGroupHeader>(object);
    if (!header)
        return;
    m_vAlign = GetEngineValue(header.p, &IFVGroupHeader::get_VAlign, fvbaTop);
    m_groupKeepTogether =
        GetEngineValue(header.p, &IFVGroupHeader::get_GroupKeepTogether, fvgktsNone);
    m_includeFooter =
        GetEngineValue(header.p, &IFVGroupHeader::get_IncludeFooter, BOOL(TRUE)) ? TRUE : FALSE;
    m_newPageColumn = GetEngineValue(header.p, &IFVGroupHeader::get_NewPageColumn, fvncsNone);
    m_occupyColumn =
        GetEngineValue(header.p, &IFVGroupHeader::get_OccupyColumn, BOOL(FALSE)) ? TRUE : FALSE;
    m_sameAsColumn =
        GetEngineValue(header.p, &IFVGroupHeader::get_SameAsColumn, BOOL(TRUE)) ? TRUE : FALSE;
    // A template may name a column that no longer exists: the load keeps the others, as
    // loads do with every name that finds nothing.
    SetOccupied(
        ColumnsNamed(Grid(), GetEngineText(header.p, &IFVGroupHeader::get_OccupiedColumns), true));
}

void CFVGroupHeaderDesign::SaveTo(IFVObject* object, int flags) {
    CFVGroupSectionDesign::SaveTo(object, flags);
    CComPtr<IFVGroupHeader> header = QueryEngine<IFVGroupHeader>(object);
    if (!header)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    header->put_VAlign(static_cast<FVOCGroupHeaderVAlign>(m_vAlign));
    header->put_GroupKeepTogether(static_cast<FVGrpKpTogetherStyle>(m_groupKeepTogether));
    header->put_IncludeFooter(m_includeFooter);
    header->put_NewPageColumn(static_cast<FVNewPageColumnStyle>(m_newPageColumn));
    header->put_OccupyColumn(m_occupyColumn);
    header->put_SameAsColumn(m_sameAsColumn);
    PutEngineText(header.p, &IFVGroupHeader::put_OccupiedColumns, GetOccupiedColumnsText());
}

void CFVGroupHeaderDesign::PutVAlign(LONG value, int changeKind) {
    StoreProperty(m_vAlign, value, changeKind);
}

void CFVGroupHeaderDesign::PutGroupKeepTogether(LONG value, int changeKind) {
    StoreProperty(m_groupKeepTogether, value, changeKind);
}

void CFVGroupHeaderDesign::PutIncludeFooter(SHORT value, int changeKind) {
    StoreFlag(m_includeFooter, value, changeKind);
}

void CFVGroupHeaderDesign::PutNewPageColumn(LONG value, int changeKind) {
    StoreProperty(m_newPageColumn, value, changeKind);
}

// An unchanged value ends here. A real change also notifies that properties changed, beyond the
// repaint that moves the grey areas.
void CFVGroupHeaderDesign::PutOccupyColumn(SHORT value, int changeKind) {
    if (!StoreFlag(m_occupyColumn, value, changeKind))
        return;
    if (Designer())
        Core().Notify(NotifyPropertiesChanged);
    InvalidateWindow();
}

void CFVGroupHeaderDesign::PutSameAsColumn(SHORT value, int changeKind) {
    if (StoreFlag(m_sameAsColumn, value, changeKind))
        InvalidateWindow();
}

// The text is compared first, then the resolved list, so a different text that leads to the same
// columns records no undo step. Order counts: "A;B" and "B;A" are different lists.
void CFVGroupHeaderDesign::PutOccupiedColumns(const CString& text, int changeKind) {
    if (text == GetOccupiedColumnsText())
        return;
    // Every name resolved before anything is recorded: a refused text changes nothing.
    std::vector<CFVColumnDesign*> columns = ColumnsNamed(Grid(), text, false);
    if (columns == m_occupied)
        return;
    // The undo step is recorded while the old columns are still in place; after SetOccupied it
    // would capture the new ones.
    RecordPropertyUndo(changeKind);
    SetOccupied(std::move(columns));
}

// Footers

CFVGroupFooterDesign::CFVGroupFooterDesign(CFVGroupDesign* group, CFVDetailGridDesign& grid)
    : CFVGroupSectionDesign(group, grid) {}

void CFVGroupFooterDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkGroupFooter, Grid().IndexOfGroup(&Group()), -1, 0};
}

CString CFVGroupFooterDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_GROUPFOOTER, IDS_TYPE_GROUPFOOTER + 1);
}

// The base reads the common section values and the boxes; PrintAtBottom is the one value a footer
// adds to them.
void CFVGroupFooterDesign::Load(IFVObject* object, int flags) {
    CFVGroupSectionDesign::Load(object, flags);
    CComPtr<IFVGroupFooter> footer = QueryEngine<IFVGroupFooter>(object);
    m_printAtBottom =
        GetEngineValue(footer.p, &IFVGroupFooter::get_PrintAtBottom, BOOL(FALSE)) ? TRUE : FALSE;
}

void CFVGroupFooterDesign::SaveTo(IFVObject* object, int flags) {
    CFVGroupSectionDesign::SaveTo(object, flags);
    if (CComPtr<IFVGroupFooter> footer = QueryEngine<IFVGroupFooter>(object))
        footer->put_PrintAtBottom(m_printAtBottom);
}

void CFVGroupFooterDesign::PutPrintAtBottom(SHORT value, int changeKind) {
    StoreFlag(m_printAtBottom, value, changeKind);
}

// Groups

CFVGroupDesign::CFVGroupDesign(CFVDetailGridDesign* grid)
    : CFVDesignElement(grid, grid->Designer()) {
    // Both sections exist from construction until the destructor, whatever the group's settings,
    // so Header() and Footer() can dereference their pointers without a check.
    m_header = std::make_unique<CFVGroupHeaderDesign>(this, *grid);
    m_footer = std::make_unique<CFVGroupFooterDesign>(this, *grid);
}

// The group first unregisters from its fields. The sections are then destroyed explicitly while
// the group's own members still exist, since they reach the group through their parent pointer.
CFVGroupDesign::~CFVGroupDesign() {
    CFVGroupDesign::UnlinkAll();
    m_footer.reset();
    m_header.reset();
}

CComPtr<IFVObject> CFVGroupDesign::GetEngineObject() {
    return CComPtr<IFVObject>(NewProxyGroup(*this).p);
}

void CFVGroupDesign::AddExplorerChildren(FVExplorerItem item) {
    if (!Designer())
        return;
    for (CFVGroupSectionDesign* section :
         {static_cast<CFVGroupSectionDesign*>(m_header.get()),
          static_cast<CFVGroupSectionDesign*>(m_footer.get())}) {
        // Each section gets a node under the group's, and its container then adds its entries
        // below that node.
        FVExplorerItem node = Designer()->AddExplorerItem(section, item);
        section->AddExplorerChildren(node);
    }
}

void CFVGroupDesign::AddInspectorChildren() {
    if (!Designer())
        return;
    Designer()->AddInspectorObject(m_header.get());
    Designer()->AddInspectorObject(m_footer.get());
}

void CFVGroupDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkGroup, Grid().IndexOfGroup(this), -1, 0};
}

// The sections take part because they go by the group's name. Without a designer only the name is
// stored. Load uses StoreName and so does not pass through these notifications.
void CFVGroupDesign::SetName(const CString& name) {
    CFVDesignElement::SetName(name);
    if (!Designer())
        return;
    Core().Notify(NotifyTextChanged, m_header.get());
    Core().Notify(NotifyTextChanged, m_footer.get());
    Designer()->InvalidateSurface();
}

CString CFVGroupDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_GROUP, IDS_TYPE_GROUP + 1);
}

void CFVGroupDesign::Select(bool add) {
    if (Designer())
        Core().Selection().SelectGroup(this, add);
}

void CFVGroupDesign::Delete() {
    // The grid owns the removal, and this call stays last so that nothing here uses the group
    // after it.
    Grid().DeleteGroup(this);
}

void CFVGroupDesign::OnTargetDeleted(CFVDesignElement* target) {
    std::erase(m_byFields, target);
}

// Mirrors the header's LinkTarget for fields: other kinds are ignored, a field is listed once, and
// a restored one is appended at the end.
void CFVGroupDesign::LinkTarget(CFVDesignElement* target, int targetKind) {
    if (targetKind != fvpkField)
        return;
    auto* field = static_cast<CFVFieldDesign*>(target);
    if (std::find(m_byFields.begin(), m_byFields.end(), field) != m_byFields.end())
        return;
    m_byFields.push_back(field);
    field->AddReferrer(this);
}

void CFVGroupDesign::LinkAll() {
    for (CFVFieldDesign* field : m_byFields)
        if (!field->HasReferrer(this))
            field->AddReferrer(this);
}

// Clears the list too, so LinkAll has an effect only after the fields have been set again.
void CFVGroupDesign::UnlinkAll() {
    for (CFVFieldDesign* field : m_byFields)
        field->RemoveReferrer(this);
    m_byFields.clear();
}

CString CFVGroupDesign::GetByFieldsText() const {
    return JoinNames(m_byFields);
}

// As with the header's columns, the by-value argument survives the clearing in UnlinkAll, and
// registration with the new fields comes last.
void CFVGroupDesign::SetByFields(std::vector<CFVFieldDesign*> fields) {
    if (fields == m_byFields)
        return;
    UnlinkAll();
    m_byFields = std::move(fields);
    LinkAll();
}

void CFVGroupDesign::SetByFieldsText(const CString& text) {
    SetByFields(FieldsNamed(Grid(), text, false));
}

// An object that is no group leaves this one unchanged. The name, the page-group flag and the
// fields are read with any flags, and field names missing from the recordset are skipped.
void CFVGroupDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFVGroup> group = QueryEngine<IFVGroup>(object);
    if (!group)
        return;
    StoreName(GetEngineText(group.p, &IFVGroup::get_Name));
    m_pageGroup = GetEngineValue(group.p, &IFVGroup::get_PageGroup, BOOL(FALSE)) ? TRUE : FALSE;
    // The header and footer travel only with the group's children: a snapshot of the group alone
    // holds a new group's sections, which must not overwrite these.
    if (flags == kWithChildren) {
        m_header->Reload(GetEngineChild<IFVGroupHeader>(group.p, &IFVGroup::get_Header), flags);
        m_footer->Reload(GetEngineChild<IFVGroupFooter>(group.p, &IFVGroup::get_Footer), flags);
    }
    SetByFields(FieldsNamed(Grid(), GetEngineText(group.p, &IFVGroup::get_ByFields), true));
}

// Name, page-group flag and fields are written for every kind of save; the header and footer are
// written only with kWithChildren, the same condition under which Load reads them back.
void CFVGroupDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFVGroup> group = QueryEngine<IFVGroup>(object);
    if (!group)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(group.p, &IFVGroup::put_Name, GetName());
    group->put_PageGroup(m_pageGroup);
    PutEngineText(group.p, &IFVGroup::put_ByFields, GetByFieldsText());
    if (flags != kWithChildren)
        return;
    CComPtr<IFVGroupHeader> header = GetEngineChild<IFVGroupHeader>(group.p, &IFVGroup::get_Header);
    CComPtr<IFVGroupFooter> footer = GetEngineChild<IFVGroupFooter>(group.p, &IFVGroup::get_Footer);
    // Both sections are fetched and checked before either is saved, so a missing footer is noticed
    // before the header is written.
    if (!header || !footer)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    m_header->Save(header, kWithChildren);
    m_footer->Save(footer, kWithChildren);
}

void CFVGroupDesign::PutPageGroup(SHORT value, int changeKind) {
    if (!StoreFlag(m_pageGroup, value, changeKind))
        return;
    // The header is repainted because IsOccupyColumnHeader depends on this flag: turning a group
    // into a page group removes the grey areas of a header that occupies columns. A header without
    // a window has nothing to repaint.
    if (HWND window = m_header->Window())
        InvalidateRect(window, nullptr, TRUE);
    if (Designer())
        Core().Notify(NotifyPropertiesChanged);
}

void CFVGroupDesign::PutByFields(const CString& text, int changeKind) {
    if (text == GetByFieldsText())
        return;
    // All names are resolved before the undo step is recorded, so an unknown field throws with the
    // group and the undo record untouched.
    std::vector<CFVFieldDesign*> fields = FieldsNamed(Grid(), text, false);
    if (fields == m_byFields)
        return;
    RecordPropertyUndo(changeKind);
    SetByFields(std::move(fields));
}

} // namespace fvdes
