/*
 * Keeps the columns of a detail grid in the designer, with the content row and title row that show
 * them, and carries them to and from the report engine. A column and its cells point at each other
 * without ownership: the cells set and clear the links in their constructors and destructors, and
 * the row's container list owns the cells. Loading a row with its children matches cells to
 * columns by name, so the grid's columns must be there first. Saving finds engine columns by
 * position, so the engine must already hold them in the design's order. Title cells also form a
 * tree of group titles, whose leaves from left to right set the order of the content cells and so
 * the layout.
 */
#include "fvdes/model/GridColumns.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVFont.h"

#include "platform/com/TextCompare.h"
#include "platform/com/Variant.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/OleColor.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// A cell of a loaded row that names no column of the grid goes, and the user hears of it as of
// any line a template load drops: one box for the load, with the first such line.
void ReportDroppedGridCells(const std::vector<CString>& names) {
    // A load that dropped nothing shows no box, and front() below needs at least one name.
    if (names.empty())
        return;
    const CString line = "Column='" + names.front() + "'";
    CString text = FVReuse::FormatMessageText(
        FVReuse::LoadModuleString(FVReuse::IDS_FV_UNPARSABLE_DATA_LINE), line);
    // Only the first name is shown, with the total behind it: dropped cells A, B and C give a line
    // with Column='A' and the number 3.
    text.AppendFormat("（本次载入共丢弃 %d 行）", static_cast<int>(names.size()));
    FVReuse::ShowMessage(text, FVReuse::MB_ICONINFORMATION);
}

// Goes up from the row to its grid and down again to the grid's columns. The result is not tested
// here, because EngineColumnOf throws when it gets no columns.
CComPtr<IFVColumns> EngineColumnsOf(IFVColumnSection* row) {
    CComPtr<IFVDetailGrid> grid = GetEngineChild<IFVDetailGrid>(row, &IFVColumnSection::get_DetailGrid);
    return GetEngineChild<IFVColumns>(grid.p, &IFVDetailGrid::get_Columns);
}

// The engine's column of a design column: the grid writes its columns in its own order, so the
// design's position names the engine's (names may repeat or be empty; positions never do).
CComPtr<IFVColumn> EngineColumnOf(IFVColumns* columns, const CFVColumnDesign& column) {
    CComPtr<IFVColumn> engine;
    // Engine collections count from 1, so design position 0 asks for item 1. A column that is not
    // in the grid, or an item that cannot be fetched, ends the save with an exception, and callers
    // can use the result without a test of their own.
    const int index = column.Grid().IndexOfColumn(&column);
    if (!columns || index < 0 ||
        FAILED(columns->get_Item(CComVariant(index + 1), &engine)) || !engine)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    return engine;
}

// The same position counted from 1 that EngineColumnOf uses, in the form that the engine's calls
// for moving titles take.
CComVariant EngineColumnIndex(const CFVColumnDesign& column) {
    return CComVariant(column.Grid().IndexOfColumn(&column) + 1);
}

} // namespace

// Loaded cells name their columns; columns of one name take their cells in grid order.
class CFVColumnCellPairing {
public:
    CFVColumnCellPairing(const CFVDetailGridDesign& grid, bool titleCells) {
        // Only columns that still lack a cell of the wanted kind are queued, and they are looked
        // at just once, here. The row's old cells must be gone before this runs, or their columns
        // would be passed over. The casts to void* give the two unrelated pointer types of the
        // conditional one common type.
        for (auto& column : grid.Columns())
            if (!(titleCells ? static_cast<void*>(column->TitleCell())
                             : static_cast<void*>(column->ContentCell())))
                m_columns[column->GetName().str()].push_back(column.get());
    }
    // Each column is handed out once, because it leaves its queue here. With columns "Qty" and
    // "QTY", the first cell named "qty" gets the first column, the second cell gets the other, and
    // a third gets null.
    CFVColumnDesign* Take(const CString& name) {
        const auto found = m_columns.find(name.view());
        if (found == m_columns.end() || found->second.empty())
            return nullptr;
        CFVColumnDesign* column = found->second.front();
        found->second.pop_front();
        return column;
    }

private:
    // Names that differ only in case compare as equal and so share one queue. The is_transparent
    // member lets find() take a string view without building a std::string.
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return CompareStringIgnoreCase(a, b) < 0;
        }
    };
    // Plain pointers into the grid's columns: none of those columns may be deleted while a pairing
    // is open.
    std::map<std::string, std::deque<CFVColumnDesign*>, NameLess> m_columns;
};

// Columns

CFVColumnDesign::CFVColumnDesign(CFVDetailGridDesign* grid)
    : CFVDesignElement(grid, grid->Designer()), CFVReferenceTarget(this) {
    // The conversion needs the report's horizontal axis. Without a report the width keeps the
    // value CFVLength starts with.
    if (const CFVReportDesign* root = Root())
        m_width.SetHorzPixels(root->HorzAxis().FromReference(kNewWidthPixels), *root);
}

CFVColumnDesign::~CFVColumnDesign() {
    // Cells can outlive their column. Their destructors look at the column through m_column, so
    // both are told to let go of it here, while the column is still whole.
    NotifyTargetDeleted();
    if (m_contentCell)
        m_contentCell->ForgetColumn();
    if (m_titleCell)
        m_titleCell->ForgetColumn();
}

void CFVColumnDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    AddReferrerPaths(paths);
}

// An engine column is obtained by adding one to a proxy grid, so each call adds another, with
// empty strings and a width of 1.0. Null means that there was no grid or that the engine refused.
CComPtr<IFVObject> CFVColumnDesign::GetEngineObject() {
    CComPtr<IFVDetailGrid> grid = ProxyDetailGrid(*this);
    CComPtr<IFVColumn> column;
    if (!grid || FAILED(grid->AddColumn(CComBSTR(""), CComBSTR(""), CComBSTR(""), 1.0, &column)))
        return nullptr;
    return CComPtr<IFVObject>(column.p);
}

void CFVColumnDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkColumn, Grid().IndexOfColumn(this), -1, 0};
}

void CFVColumnDesign::SetName(const CString& name) {
    // The base stores the name before the notices go out. Both cells read their name from the
    // column, so a listener that asks a cell for its name gets the new one, and one rename has to
    // be announced for both.
    CFVDesignElement::SetName(name);
    if (!Designer())
        return;
    if (m_contentCell)
        Core().Notify(NotifyTextChanged, m_contentCell);
    if (m_titleCell)
        Core().Notify(NotifyTextChanged, m_titleCell);
}

CString CFVColumnDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_COLUMN, IDS_TYPE_COLUMN + 1);
}

bool CFVColumnDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsColumnNameUnique(name);
}

void CFVColumnDesign::Select(bool add) {
    if (!Designer())
        return;
    // With add, a second click on a selected column takes it out of the selection. Without add,
    // the call goes to SelectColumn even if the column is already selected.
    if (IsSelected() && add)
        Core().Selection().Deselect(this);
    else
        Core().Selection().SelectColumn(this, add);
}

void CFVColumnDesign::Delete() {
    CFVDetailGridDesign& grid = Grid();
    if (Designer()) {
        // Selected cells of this column leave the selection first, so that it does not go on
        // pointing at cells of a deleted column.
        for (CFVDesignElement* cell :
             {static_cast<CFVDesignElement*>(m_titleCell), static_cast<CFVDesignElement*>(m_contentCell)})
            if (cell && Core().Selection().Contains(cell))
                Core().Selection().Deselect(cell);
        // Deleting touches the columns, the rows and the title tree together, so the undo is a
        // snapshot of the grid and not of one property. It has to be taken before DeleteColumn
        // changes anything.
        Core().UndoHistory().Add(std::make_unique<CFVGridSnapshotUndo>(*Designer()));
    }
    grid.DeleteColumn(this, true);
}

void CFVColumnDesign::Load(IFVObject* object, int) {
    CComPtr<IFVColumn> column = QueryEngine<IFVColumn>(object);
    if (!column)
        return;
    // The name goes in through StoreName and not through SetName above, so the text notices that
    // SetName sends for the cells do not come from here.
    StoreName(GetEngineText(column.p, &IFVColumn::get_Name));
    m_visible = GetEngineValue(column.p, &IFVColumn::get_Visible, BOOL(TRUE)) ? TRUE : FALSE;
    if (const CFVReportDesign* root = Root())
        m_width.SetHorzUnits(GetEngineValue(column.p, &IFVColumn::get_Width, 0.0), *root);
    UpdateRulerScale();
}

void CFVColumnDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVColumn> column = QueryEngine<IFVColumn>(object);
    // Load passes over an object of the wrong kind, but a save throws, since returning quietly
    // would lose the column's data without a word.
    if (!column)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(column.p, &IFVColumn::put_Name, GetName());
    column->put_Visible(m_visible);
    column->put_Width(m_width.Units());
}

void CFVColumnDesign::OnContentChanged() {
    UpdateRulerScale();
    Grid().InvalidateAll();
}

// The scale is derived from the width, so each change of m_width must be followed by this call, as
// the setters below do. Otherwise the ruler would go on showing the old length.
void CFVColumnDesign::UpdateRulerScale() {
    const CFVReportDesign* root = Root();
    if (!root)
        return;
    m_rulerScale.Build(0.0, m_width.Units(), root->HorzPixelsPerUnit(), root->RulerTicksPerUnit());
}

void CFVColumnDesign::SetWidthUnits(double units) {
    if (const CFVReportDesign* root = Root())
        m_width.SetHorzUnits(units, *root);
    UpdateRulerScale();
}

void CFVColumnDesign::SetWidthPixels(int pixels) {
    if (const CFVReportDesign* root = Root())
        m_width.SetHorzPixels(pixels, *root);
    UpdateRulerScale();
}

// Copies pixels and units as they are. Nothing is converted, so nothing is rounded, and no report
// is needed.
void CFVColumnDesign::SetWidth(const CFVLength& width) {
    m_width = width;
    UpdateRulerScale();
}

void CFVColumnDesign::SetVisible(bool visible) {
    m_visible = visible ? TRUE : FALSE;
}

// Adds up the widths of the columns whose cells stand before this one in the content row, which is
// the order on the surface and can differ from the order of the grid's columns. With widths 80, 50
// and 60, the third column gets 130. Scrolling and the grid's left limit are not included. A
// column without a content cell meets no match and gets the sum of all the widths.
int CFVColumnDesign::GetLeftOffset() const {
    const CFVColumnContentDesign& content = Grid().ContentRow();
    long long left = 0;
    for (int i = 0; i < content.GetContainerCount(); ++i) {
        auto* cell = static_cast<CFVColumnContentCellDesign*>(content.GetContainer(i));
        if (cell == m_contentCell)
            break;
        if (cell->Column())
            left += cell->Column()->Width().Pixels();
    }
    return SurfacePosition(left);
}

void CFVColumnDesign::ConvertUnits(int oldUnit, int newUnit) {
    m_width.ConvertUnits(oldUnit, newUnit);
    UpdateRulerScale();
}

void CFVColumnDesign::PutWidth(double units, int changeKind) {
    if (units == m_width.Units())
        return;
    // The page check stands before the undo record, so a width it throws on leaves neither an undo
    // step nor a changed column.
    CheckLengthOnPage(*this, "宽度", units, FVPageAxis::across);
    RecordPropertyUndo(changeKind);
    SetWidthUnits(units);
    Grid().InvalidateAll();
}

void CFVColumnDesign::PutVisible(SHORT value, int changeKind) {
    StoreFlag(m_visible, value, changeKind);
}

// The rows

CFVColumnRowDesign::CFVColumnRowDesign(CFVDetailGridDesign& grid)
    : CFVGridBandDesign(&grid, grid), m_backColor(grid.BackColor()),
      m_snapshotColor(grid.BackColor()) {
    // Without a report there is no axis to scale by, and the 24 pixels are used as they are. Both
    // colours start as the grid's, so a new row has no difference for OnContentChanged to pass on
    // to its cells.
    StoreHeightPixels(grid.Root() ? grid.Root()->VertAxis().FromReference(24) : 24);
}

// Defined here because the unique_ptr to the pairing can only be destroyed where
// CFVColumnCellPairing is a complete type.
CFVColumnRowDesign::~CFVColumnRowDesign() = default;

// Call this after the row's cells are cleared, since only columns without a cell take part, and
// close it with EndPairing once the last cell is loaded.
void CFVColumnRowDesign::BeginPairing(bool titleCells) {
    m_pairing = std::make_unique<CFVColumnCellPairing>(Grid(), titleCells);
}

void CFVColumnRowDesign::EndPairing() {
    m_pairing.reset();
}

// Gives null both when no pairing is open and when no column of that name is left. The callers
// then search the grid's columns themselves.
CFVColumnDesign* CFVColumnRowDesign::TakePairedColumn(const CString& name) const {
    return m_pairing ? m_pairing->Take(name) : nullptr;
}

IFont* CFVColumnRowDesign::GetEffectiveFont() const {
    return m_font ? m_font.p : Grid().GetEffectiveFont();
}

CFVColumnCellDesign* CFVColumnRowDesign::CellAt(int index) const {
    return static_cast<CFVColumnCellDesign*>(GetContainer(index));
}

CFVColumnCellDesign* CFVColumnRowDesign::CellFromPoint(int x, int y) const {
    return static_cast<CFVColumnCellDesign*>(ContainerFromPoint(x, y));
}

// Removes from the end, so the indices of the remaining cells stay valid. As each cell is
// destroyed it clears its column's link, which is what makes the column available to the next
// pairing.
void CFVColumnRowDesign::ClearCells() {
    while (GetContainerCount() > 0)
        RemoveContainerAt(GetContainerCount() - 1);
}

void CFVColumnRowDesign::OnContentChanged() {
    // Cells that still wear the remembered colour follow the row's new one, just as they do in
    // PutBackColor.
    RecolorCells(m_snapshotColor, m_backColor);
    CFVGridBandDesign::OnContentChanged();
}

void CFVColumnRowDesign::LayoutContainers(bool arrange) {
    LayoutCells(arrange);
}

// Only cells that have the row's old colour follow it. When a white row turns yellow, its white
// cells turn yellow and a red cell stays red. A cell that was set to white by hand cannot be told
// from the others and changes as well.
void CFVColumnRowDesign::RecolorCells(OLE_COLOR from, OLE_COLOR to) {
    if (from == to)
        return;
    for (int i = 0; i < GetContainerCount(); ++i)
        if (GetContainer(i)->BackColor() == from)
            GetContainer(i)->SetBackColor(to);
}

void CFVColumnRowDesign::PutBackColor(OLE_COLOR color, int changeKind) {
    if (color == m_backColor)
        return;
    RecordPropertyUndo(changeKind);
    // The old colour is kept aside before it is overwritten, because RecolorCells needs it to find
    // the cells that follow the row.
    const OLE_COLOR old = m_backColor;
    m_backColor = color;
    RecolorCells(old, color);
}

// There is no test for an unchanged font, so each call records an undo step. Null is allowed and
// makes GetEffectiveFont fall back to the grid's font. Cells take their default font from the row,
// so the whole window is repainted.
void CFVColumnRowDesign::PutFont(IFont* font, int changeKind) {
    RecordPropertyUndo(changeKind);
    m_font = font;
    if (HWND window = Window())
        InvalidateRect(window, nullptr, TRUE);
}

void CFVColumnRowDesign::PutKeepTogether(SHORT value, int changeKind) {
    StoreFlag(m_keepTogether, value, changeKind);
}

void CFVColumnRowDesign::PaintGridLines(HDC dc) {
    for (int i = 0; i < GetContainerCount(); ++i)
        PaintGridCellLines(dc, Grid(), GetContainer(i)->Rect(), true, true);
}

// The content row

CFVColumnContentDesign::CFVColumnContentDesign(CFVDetailGridDesign& grid)
    : CFVColumnRowDesign(grid), m_alternatingBackColor(grid.BackColor()) {}

CComPtr<IFVObject> CFVColumnContentDesign::GetEngineObject() {
    // The colour is remembered before the engine object is handed out, so that OnContentChanged
    // can later tell which cells were following the row.
    RememberColor();
    CComPtr<IFVDetailGrid> grid = ProxyDetailGrid(*this);
    return CComPtr<IFVObject>(
        GetEngineChild<IFVColumnContent>(grid.p, &IFVDetailGrid::get_ColumnContent).p);
}

void CFVColumnContentDesign::AddExplorerChildren(FVExplorerItem item) {
    if (!Designer())
        return;
    for (int i = 0; i < GetContainerCount(); ++i) {
        FVExplorerItem node = Designer()->AddExplorerItem(GetContainer(i), item);
        GetContainer(i)->AddExplorerChildren(node);
    }
}

void CFVColumnContentDesign::AddInspectorChildren() {
    if (!Designer())
        return;
    for (int i = 0; i < GetContainerCount(); ++i)
        Designer()->AddInspectorObject(GetContainer(i));
}

void CFVColumnContentDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkContentRow, -1, -1, 0};
}

CString CFVColumnContentDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_CONTENTROW, IDS_TYPE_CONTENTROW + 1);
}

void CFVColumnContentDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectContentRow(this);
}

// The cell goes to the end of the row, whatever the column's place, and SortCells puts it in order
// at the next layout. The row owns the cell and the returned pointer does not. The cell's
// constructor has already linked it to the column.
CFVColumnContentCellDesign* CFVColumnContentDesign::AddCell(CFVColumnDesign* column) {
    AddContainer(std::make_unique<CFVColumnContentCellDesign>(this, column));
    return static_cast<CFVColumnContentCellDesign*>(GetContainer(GetContainerCount() - 1));
}

CFVColumnDesign* CFVColumnContentDesign::TakeColumnForCell(const CString& name) const {
    // An open pairing is asked first. After that, the search takes the first column in grid order
    // that has this name and no content cell yet.
    if (CFVColumnDesign* paired = TakePairedColumn(name))
        return paired;
    for (auto& column : Grid().Columns())
        if (!column->ContentCell() && EqualsIgnoreCase(column->GetName().view(), name.view()))
            return column.get();
    return nullptr;
}

void CFVColumnContentDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFVColumnContent> row = QueryEngine<IFVColumnContent>(object);
    if (!row)
        return;
    CFVBandDesign::Load(object, flags);
    StoreName(GetEngineText(row.p, &IFVColumnContent::get_Name));
    m_adjustRowHeight =
        GetEngineValue(row.p, &IFVColumnContent::get_AdjustRowHeight, BOOL(TRUE)) ? TRUE : FALSE;
    // The present value is passed as the fallback, so a property the engine cannot supply stays as
    // it was. The same holds for the back colour and the rows per page below.
    m_alternatingBackColor =
        GetEngineValue(row.p, &IFVColumnContent::get_AlternatingBackColor, m_alternatingBackColor);
    m_backColor = GetEngineValue(row.p, &IFVColumnContent::get_BackColor, m_backColor);
    CComPtr<IFVFont> font = GetEngineChild<IFVFont>(row.p, &IFVColumnContent::get_Font);
    m_font = GetEngineChild<IFont>(font.p, &IFVFont::get_OleFont);
    m_keepTogether =
        GetEngineValue(row.p, &IFVColumnContent::get_KeepTogether, BOOL(TRUE)) ? TRUE : FALSE;
    m_rowsPerPage = GetEngineValue(row.p, &IFVColumnContent::get_RowsPerPage, m_rowsPerPage);
    // Without children, only the row's own properties are taken over and the existing cells stay
    // as they are.
    if (flags != kWithChildren)
        return;
    // The order matters: clearing the cells frees the columns, and the pairing then queues the
    // columns that are free.
    ClearCells();
    BeginPairing(false);
    std::vector<CString> dropped;
    CComPtr<IFVColumnContentCells> cells =
        GetEngineChild<IFVColumnContentCells>(row.p, &IFVColumnContent::get_ContentCells);
    const LONG count = GetEngineValue(cells.p, &IFVColumnContentCells::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVColumnContentCell> cell;
        if (FAILED(cells->get_Item(CComVariant(static_cast<int>(i)), &cell)) || !cell)
            continue;
        // Cells name their columns; columns of one name take their cells in turn.
        const CString name = GetEngineText(cell.p, &IFVColumnContentCell::get_Name);
        CFVColumnDesign* column = TakeColumnForCell(name);
        // The name is kept for the report at the end and the loop goes on, so one unknown cell
        // does not cost the row its other cells.
        if (!column) {
            dropped.push_back(name);
            continue;
        }
        // AddCell links the cell to its column before the cell is loaded, so later cells of the
        // same name no longer find this column free.
        AddCell(column)->Reload(cell, kWithChildren);
    }
    EndPairing();
    // A column without its cell would have nowhere to show on the surface or the page.
    for (auto& column : Grid().Columns())
        if (!column->ContentCell())
            AddCell(column.get())->SetFree(false);
    // The message comes last, when each column has its cell again, so whatever runs while the box
    // is open meets a finished row.
    ReportDroppedGridCells(dropped);
}

void CFVColumnContentDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFVColumnContent> row = QueryEngine<IFVColumnContent>(object);
    if (!row)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    CFVBandDesign::SaveTo(object, flags);
    PutEngineText(row.p, &IFVColumnContent::put_Name, GetName());
    row->put_AdjustRowHeight(m_adjustRowHeight);
    row->put_AlternatingBackColor(m_alternatingBackColor);
    row->put_BackColor(m_backColor);
    // The font is written only if the row has one of its own. Writing the font inherited from the
    // grid would turn it into a fixed font of the row.
    if (m_font) {
        if (CComPtr<IFVFont> font = GetEngineChild<IFVFont>(row.p, &IFVColumnContent::get_Font))
            font->put_OleFont(m_font);
    }
    row->put_KeepTogether(m_keepTogether);
    row->put_RowsPerPage(m_rowsPerPage);
    if (flags != kWithChildren)
        return;
    CComPtr<IFVColumns> columns = EngineColumnsOf(row);
    for (int i = 0; i < GetContainerCount(); ++i) {
        // A cell without a column has no counterpart in the engine and is passed over. For the
        // others, the engine's cell is fetched through its column and not created.
        auto* cell = static_cast<CFVColumnContentCellDesign*>(GetContainer(i));
        if (!cell->Column())
            continue;
        CComPtr<IFVColumn> column = EngineColumnOf(columns, *cell->Column());
        CComPtr<IFVColumnContentCell> engine =
            GetEngineChild<IFVColumnContentCell>(column.p, &IFVColumn::get_ContentCell);
        if (!engine)
            throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
        cell->Save(engine, kWithChildren);
    }
}

void CFVColumnContentDesign::Layout() {
    // LayoutCells places the cells from left to right in list order, so the list has to be sorted
    // before the base lays it out.
    SortCells();
    CFVColumnRowDesign::Layout();
}

void CFVColumnContentDesign::SortCells() {
    // The title tree's leaves, left to right, give the order of the columns on the surface.
    std::unordered_map<const CFVColumnDesign*, size_t> order;
    // Ranks count up from 0 over the leaves. Group titles are left out because they have no
    // content cell.
    for (const CFVColumnTitleCellDesign* title : Grid().TitleRow().TreeOrder())
        if (!title->IsGroupTitle() && title->Column())
            order.emplace(title->Column(), order.size());
    // A cell whose column is not in the title tree ranks behind all the others, and the stable
    // sort keeps such cells in their present order. With title leaves B and A and cells A, B and
    // C, the ranks are 1, 0 and 2, and the row becomes B, A, C. The sort changes cell indices, but
    // pointers to the cells stay valid.
    auto rank = [&](const CFVControlsDesign* container) {
        const CFVColumnDesign* column =
            static_cast<const CFVColumnContentCellDesign*>(container)->Column();
        const auto found = order.find(column);
        return found == order.end() ? order.size() : found->second;
    };
    std::stable_sort(
        ContainerList().begin(), ContainerList().end(),
        [&](const auto& a, const auto& b) { return rank(a.get()) < rank(b.get()); });
}

// A column's width includes the grid line on its right. From x = 10, with width 80 and a line of
// 1, the cell runs from 10 to 89 and the next one starts at 90. The sums are made in long long so
// that they cannot overflow an int before SurfacePosition takes them. A column narrower than its
// line gets an empty rectangle and never a reversed one.
void CFVColumnContentDesign::LayoutCells(bool arrange) {
    const CFVDetailGridDesign& grid = Grid();
    const int colLine = grid.ShownColLineWidth();
    const int bottom = std::max(0, Height().Pixels() - grid.ShownRowLineWidth());
    int x = grid.LeftLimit() - grid.GetScrolledWidth();
    for (int i = 0; i < GetContainerCount(); ++i) {
        auto* cell = static_cast<CFVColumnContentCellDesign*>(GetContainer(i));
        const int width = cell->Column() ? cell->Column()->Width().Pixels() : 0;
        const int right = std::max(x, SurfacePosition(static_cast<long long>(x) + width - colLine));
        cell->SetRect(RECT{x, 0, right, bottom}, arrange);
        x = SurfacePosition(static_cast<long long>(right) + colLine);
    }
}

void CFVColumnContentDesign::PutAdjustRowHeight(SHORT value, int changeKind) {
    StoreFlag(m_adjustRowHeight, value, changeKind);
}

void CFVColumnContentDesign::PutAlternatingBackColor(OLE_COLOR value, int changeKind) {
    StoreProperty(m_alternatingBackColor, value, changeKind);
}

void CFVColumnContentDesign::PutRowsPerPage(SHORT value, int changeKind) {
    StoreProperty(m_rowsPerPage, value, changeKind);
}

// The title row

CFVColumnTitleDesign::CFVColumnTitleDesign(CFVDetailGridDesign& grid) : CFVColumnRowDesign(grid) {}

CComPtr<IFVObject> CFVColumnTitleDesign::GetEngineObject() {
    RememberColor();
    CComPtr<IFVDetailGrid> grid = ProxyDetailGrid(*this);
    return CComPtr<IFVObject>(
        GetEngineChild<IFVColumnTitle>(grid.p, &IFVDetailGrid::get_ColumnTitle).p);
}

void CFVColumnTitleDesign::AddExplorerChildren(FVExplorerItem item) {
    if (!Designer())
        return;
    // Only the top level is walked here. Each group title adds its own children below its node, so
    // a walk over all the cells would list the nested ones twice.
    for (CFVColumnTitleCellDesign* cell : m_topLevel) {
        FVExplorerItem node = Designer()->AddExplorerItem(cell, item);
        cell->AddExplorerChildren(node);
    }
}

void CFVColumnTitleDesign::AddInspectorChildren() {
    if (!Designer())
        return;
    for (CFVColumnTitleCellDesign* cell : m_topLevel) {
        Designer()->AddInspectorObject(cell);
        cell->AddInspectorChildren();
    }
}

void CFVColumnTitleDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkTitleRow, -1, -1, 0};
}

CString CFVColumnTitleDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_TITLEROW, IDS_TYPE_TITLEROW + 1);
}

void CFVColumnTitleDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectTitleRow(this);
}

void CFVColumnTitleDesign::ClearCells() {
    // The tree's lists are emptied before the cells are destroyed, so that none of them is left
    // with pointers to cells that are gone.
    m_topLevel.clear();
    // The tree's lists own nothing; the band's list owns every cell.
    for (int i = 0; i < GetContainerCount(); ++i)
        static_cast<CFVColumnTitleCellDesign*>(GetContainer(i))->Children().clear();
    CFVColumnRowDesign::ClearCells();
}

// The cell is entered twice: the row's container list owns it, and the tree list of its parent, or
// the top level when parent is null, holds a plain pointer. Code that removes a cell has to take
// care of both.
CFVColumnTitleCellDesign* CFVColumnTitleDesign::AddColumnCell(CFVColumnDesign* column,
                                                              CFVColumnTitleCellDesign* parent) {
    AddContainer(std::make_unique<CFVColumnTitleCellDesign>(this, column));
    auto* cell = static_cast<CFVColumnTitleCellDesign*>(GetContainer(GetContainerCount() - 1));
    (parent ? parent->Children() : m_topLevel).push_back(cell);
    return cell;
}

// A group title is a title cell made with a null column; the cell's constructor sets the group
// flag from that.
CFVColumnTitleCellDesign* CFVColumnTitleDesign::AddGroupCell(CFVColumnTitleCellDesign* parent) {
    return AddColumnCell(nullptr, parent);
}

namespace {

// Searches depth first and returns the very list that holds the cell, so the caller can insert or
// erase in it. Null means that the cell is not in the tree.
std::vector<CFVColumnTitleCellDesign*>* FindTitleHolder(std::vector<CFVColumnTitleCellDesign*>& list,
                                                        const CFVColumnTitleCellDesign* cell) {
    for (CFVColumnTitleCellDesign* item : list) {
        if (item == cell)
            return &list;
        if (auto* found = FindTitleHolder(item->Children(), cell))
            return found;
    }
    return nullptr;
}

// Null can mean a cell at the top level or one that is not in the tree at all. HolderOf tells
// these cases apart.
CFVColumnTitleCellDesign* FindTitleParent(const std::vector<CFVColumnTitleCellDesign*>& list,
                                          const CFVColumnTitleCellDesign* cell) {
    for (CFVColumnTitleCellDesign* item : list) {
        const auto& children = item->Children();
        if (std::find(children.begin(), children.end(), cell) != children.end())
            return item;
        if (CFVColumnTitleCellDesign* found = FindTitleParent(children, cell))
            return found;
    }
    return nullptr;
}

// A group comes before its children: a group G over A and B, followed by C, gives G, A, B, C.
// SortCells relies on the leaves coming out from left to right.
void AppendTreeOrder(const std::vector<CFVColumnTitleCellDesign*>& list,
                     std::vector<CFVColumnTitleCellDesign*>& order) {
    for (CFVColumnTitleCellDesign* item : list) {
        order.push_back(item);
        AppendTreeOrder(item->Children(), order);
    }
}

// Only group titles add a level, so a list without any, or an empty list, gives the level passed
// in. Starting at 1, a group that holds a group over column A gives 3. An empty group still counts
// the level below it.
int DeepestTitleLevel(const std::vector<CFVColumnTitleCellDesign*>& list, int level) {
    int deepest = level;
    for (const CFVColumnTitleCellDesign* item : list)
        if (item->IsGroupTitle())
            deepest = std::max(deepest, DeepestTitleLevel(item->Children(), level + 1));
    return deepest;
}

} // namespace

std::vector<CFVColumnTitleCellDesign*>*
CFVColumnTitleDesign::HolderOf(const CFVColumnTitleCellDesign* cell) {
    return FindTitleHolder(m_topLevel, cell);
}

CFVColumnTitleCellDesign* CFVColumnTitleDesign::ParentOf(const CFVColumnTitleCellDesign* cell) const {
    return FindTitleParent(m_topLevel, cell);
}

std::vector<CFVColumnTitleCellDesign*> CFVColumnTitleDesign::TreeOrder() const {
    std::vector<CFVColumnTitleCellDesign*> order;
    AppendTreeOrder(m_topLevel, order);
    return order;
}

// The count is stored as well as returned. Heights and layout divide by the stored value, so call
// this after the shape of the title tree changes and before the next layout.
int CFVColumnTitleDesign::ComputeLevelCount() {
    m_levelCount = DeepestTitleLevel(m_topLevel, 1);
    return m_levelCount;
}

CFVColumnDesign* CFVColumnTitleDesign::TakeColumnForCell(const CString& name) const {
    // No pairing is open when a group title is loaded apart from its row. The search by name then
    // finds the columns that have no title cell.
    if (CFVColumnDesign* paired = TakePairedColumn(name))
        return paired;
    for (auto& column : Grid().Columns())
        if (!column->TitleCell() && EqualsIgnoreCase(column->GetName().view(), name.view()))
            return column.get();
    return nullptr;
}

// While the row itself is loading, names only collect, and Load shows them together at the end. A
// group title loaded by itself has no such end, so its dropped cell is reported at once.
void CFVColumnTitleDesign::DropCell(const CString& name) {
    m_droppedCells.push_back(name);
    if (!m_loadingCells) {
        ReportDroppedGridCells(m_droppedCells);
        m_droppedCells.clear();
    }
}

void CFVColumnTitleDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFVColumnTitle> row = QueryEngine<IFVColumnTitle>(object);
    if (!row)
        return;
    CFVBandDesign::Load(object, flags);
    StoreName(GetEngineText(row.p, &IFVColumnTitle::get_Name));
    m_backColor = GetEngineValue(row.p, &IFVColumnTitle::get_BackColor, m_backColor);
    CComPtr<IFVFont> font = GetEngineChild<IFVFont>(row.p, &IFVColumnTitle::get_Font);
    m_font = GetEngineChild<IFont>(font.p, &IFVFont::get_OleFont);
    m_keepTogether =
        GetEngineValue(row.p, &IFVColumnTitle::get_KeepTogether, BOOL(TRUE)) ? TRUE : FALSE;
    m_repeatStyle = GetEngineValue(row.p, &IFVColumnTitle::get_RepeatStyle,
                                   static_cast<FVRepeatStyle>(m_repeatStyle));
    if (flags != kWithChildren)
        return;
    ClearCells();
    BeginPairing(true);
    // Nested group titles load inside the loop below and call DropCell. This flag keeps each of
    // them from opening a box of its own.
    m_loadingCells = true;
    m_droppedCells.clear();
    CComPtr<IFVColumnTitleCells> cells =
        GetEngineChild<IFVColumnTitleCells>(row.p, &IFVColumnTitle::get_TitleCells);
    const LONG count = GetEngineValue(cells.p, &IFVColumnTitleCells::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVColumnTitleCell> cell;
        if (FAILED(cells->get_Item(CComVariant(static_cast<int>(i)), &cell)) || !cell)
            continue;
        // A group title takes columns for its sub titles during its own Load. That is why the
        // pairing has to stay open until the loop over the top level is done.
        if (GetEngineValue(cell.p, &IFVColumnTitleCell::get_GroupTitle, BOOL(FALSE))) {
            AddGroupCell()->Reload(cell, kWithChildren);
            continue;
        }
        const CString name = GetEngineText(cell.p, &IFVColumnTitleCell::get_Name);
        if (CFVColumnDesign* column = TakeColumnForCell(name))
            AddColumnCell(column)->Reload(cell, kWithChildren);
        else
            m_droppedCells.push_back(name);
    }
    m_loadingCells = false;
    EndPairing();
    // A column that no loaded cell claimed gets a normal title cell at the top level, with the
    // column's name as its text. SetFree(false) comes first because SetTitleText does nothing in a
    // cell without its static box.
    for (auto& column : Grid().Columns()) {
        if (column->TitleCell())
            continue;
        CFVColumnTitleCellDesign* cell = AddColumnCell(column.get());
        cell->SetFree(false);
        cell->SetTitleText(column->GetName());
    }
    // Counted only now, since the cells just added belong to the tree too.
    ComputeLevelCount();
    ReportDroppedGridCells(m_droppedCells);
    m_droppedCells.clear();
}

void CFVColumnTitleDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFVColumnTitle> row = QueryEngine<IFVColumnTitle>(object);
    if (!row)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    CFVBandDesign::SaveTo(object, flags);
    PutEngineText(row.p, &IFVColumnTitle::put_Name, GetName());
    row->put_BackColor(m_backColor);
    if (m_font) {
        if (CComPtr<IFVFont> font = GetEngineChild<IFVFont>(row.p, &IFVColumnTitle::get_Font))
            font->put_OleFont(m_font);
    }
    row->put_KeepTogether(m_keepTogether);
    row->put_RepeatStyle(static_cast<FVRepeatStyle>(m_repeatStyle));
    if (flags != kWithChildren)
        return;
    CComPtr<IFVDetailGrid> grid =
        GetEngineChild<IFVDetailGrid>(row.p, &IFVColumnTitle::get_DetailGrid);
    CComPtr<IFVColumns> columns = GetEngineChild<IFVColumns>(grid.p, &IFVDetailGrid::get_Columns);
    if (!grid)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    // Each top-level cell moves to the end in turn, so the engine's title tree ends up in the
    // design's order whatever order its columns stand in.
    for (CFVColumnTitleCellDesign* cell : m_topLevel) {
        CComPtr<IFVColumnTitleCell> engine;
        // A group title is created in the engine, while a column's title already exists there and
        // is moved. With G and B in the design and B in the engine, adding G gives B, G, and
        // moving B to the end gives G, B.
        if (cell->IsGroupTitle()) {
            if (FAILED(grid->AddGroupTitle(CComBSTR(cell->GetName()), CComBSTR(""), &engine)))
                engine = nullptr;
        } else if (cell->Column()) {
            if (FAILED(grid->ColumnMoveToEnd(EngineColumnIndex(*cell->Column()))))
                throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
            // The column is looked up by its position after the move, so this relies on
            // ColumnMoveToEnd changing the title tree and not the order of the engine's columns.
            CComPtr<IFVColumn> column = EngineColumnOf(columns, *cell->Column());
            engine = GetEngineChild<IFVColumnTitleCell>(column.p, &IFVColumn::get_TitleCell);
        } else {
            continue;
        }
        if (!engine)
            throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
        cell->Save(engine, kWithChildren);
    }
}

void CFVColumnTitleDesign::Relayout() {
    const int levels = std::max(1, m_levelCount);
    // The height is cut down to a multiple of the level count, so that all levels are equally
    // high: 50 pixels over 3 levels become 48. This happens before the base lays out the row, so
    // the cells get the final height.
    StoreHeightPixels(Height().Pixels() / levels * levels);
    CFVColumnRowDesign::Relayout();
}

CFVLength CFVColumnTitleDesign::LeastHeight() const {
    CFVLength least = CFVColumnRowDesign::LeastHeight();
    const int levels = std::max(1, m_levelCount);
    // Rounds up to whole levels, because Relayout rounds down: a least height of 50 pixels over 3
    // levels becomes 51, where 50 would end up as 48. The present height is the upper limit, so
    // the least height never exceeds what the row already has.
    const int pixels = std::min((least.Pixels() + levels - 1) / levels * levels,
                                Height().Pixels());
    // A height typed in units keeps at least those pixels once snapped down.
    const CFVReportDesign* root = Root();
    const double units =
        root ? std::max(least.Units(), root->VertAxis().UnitsOf(pixels))
             : least.Units();
    least.Assign(pixels, std::min(units, Height().Units()));
    return least;
}

// A group title fills one level, and a column's cell reaches from its top to the bottom of the
// band. In a band of 60 pixels with 3 levels, a group gets 1/3 and a column's cell that starts at
// 20 gets 40/60. The cell's rectangle is read, so the row must have been laid out. A height of 0
// takes the first branch and avoids a division by zero.
double CFVColumnTitleDesign::HeightShareOf(const CFVControlsDesign& container) const {
    const int levels = std::max(1, m_levelCount);
    const int height = Height().Pixels();
    const auto& cell = static_cast<const CFVColumnTitleCellDesign&>(container);
    if (cell.IsGroupTitle() || height <= 0)
        return 1.0 / levels;
    return static_cast<double>(height - container.Rect().top) / height;
}

void CFVColumnTitleDesign::LayoutCells(bool arrange) {
    const CFVDetailGridDesign& grid = Grid();
    const int height = Height().Pixels();
    const int levelHeight = height / std::max(1, m_levelCount);
    int x = grid.LeftLimit() - grid.GetScrolledWidth();
    for (CFVColumnTitleCellDesign* cell : m_topLevel) {
        // The cell's rectangle is set by this call and read in the next line: a group's right edge
        // is not known until its children have been placed.
        LayoutTitleCell(*cell, x, 0, height, levelHeight, arrange);
        x = SurfacePosition(static_cast<long long>(cell->Rect().right) + grid.ShownColLineWidth());
    }
}

void CFVColumnTitleDesign::LayoutTitleCell(CFVColumnTitleCellDesign& cell, int x, int y,
                                           int height, int levelHeight, bool arrange) {
    const CFVDetailGridDesign& grid = Grid();
    const int colLine = grid.ShownColLineWidth();
    const int rowLine = grid.ShownRowLineWidth();
    if (!cell.IsGroupTitle()) {
        // A column's title cell reaches the bottom of the band whatever its depth.
        const int width = cell.Column() ? cell.Column()->Width().Pixels() : 0;
        const int right = SurfacePosition(static_cast<long long>(x) + width - colLine);
        cell.SetRect(RECT{x, y, std::max(x, right), std::max(y, y + height - rowLine)}, arrange);
        return;
    }
    // A group title cell spans exactly its children, laid out one level down.
    int childX = x;
    // Children come first, each starting where the one before ended plus the column line. With 2
    // levels in 60 pixels and a row line of 1, the group covers 0 to 29 and its children 30 to 59.
    for (CFVColumnTitleCellDesign* child : cell.Children()) {
        LayoutTitleCell(*child, childX, y + levelHeight, height - levelHeight, levelHeight, arrange);
        childX = SurfacePosition(static_cast<long long>(child->Rect().right) + colLine);
    }
    // Takes off the line added after the last child. A group without children still has childX
    // equal to x and ends up with no width.
    const int right = std::max(x, childX - colLine);
    cell.SetRect(RECT{x, y, right, std::max(y, y + levelHeight - rowLine)}, arrange);
}

void CFVColumnTitleDesign::PutRepeatStyle(LONG value, int changeKind) {
    StoreProperty(m_repeatStyle, value, changeKind);
}

// Cells

CFVColumnCellDesign::CFVColumnCellDesign(CFVColumnRowDesign* row) : CFVControlsDesign(row) {
    // Starting with the row's colour makes a new cell one of those that follow when the row is
    // recoloured.
    m_backColor = row->BackColor();
}

bool CFVColumnCellDesign::CanHoldControlType(int controlType, int, int) const {
    // A normal cell is filled by its one box, so only a free cell accepts further controls, and
    // even there summary boxes and sub reports are refused.
    return IsFree() && controlType != fvctSummaryBox && controlType != fvctSubReport;
}

void CFVColumnCellDesign::AfterPaintingBoxes(HDC dc) {
    if (!IsSelected())
        return;
    // Draws up to seven nested rings, from the outside inwards. DrawFocusRect works by XOR, so
    // each ring is painted white first to make the dots look the same over any cell colour. In a
    // cell 10 pixels high the fifth ring uses up the height, and the loop stops there. The brush
    // is a stock object and must not be deleted.
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT frame = Rect();
    for (int i = 0; i < 7; ++i) {
        if (frame.right <= frame.left || frame.bottom <= frame.top)
            break;
        FrameRect(dc, &frame, white);
        DrawFocusRect(dc, &frame);
        InflateRect(&frame, -1, -1);
    }
}

// The one box of a normal cell, or null when the cell is free, is empty or starts with another
// type of control. The type test is what makes the static_cast valid, and the text properties
// below depend on this null to leave free cells alone.
CFVTextBoxDesign* CFVColumnCellDesign::CellBox() const {
    if (IsFree() || GetControlCount() == 0 || GetControl(0)->ControlType() != CellBoxType())
        return nullptr;
    return static_cast<CFVTextBoxDesign*>(GetControl(0));
}

void CFVColumnCellDesign::BuildCellBox() {
    // A box of the right type stays, with its content. A single control of another type is removed
    // before the new box goes in.
    if (GetControlCount() == 0 || GetControl(0)->ControlType() != CellBoxType()) {
        if (GetControlCount() == 1)
            RemoveControl(GetControl(0));
        InsertControl(CellBoxType(), true);
    }
    CFVControlDesign* box = GetControl(0);
    box->SetDock(5);
    if (auto* text = dynamic_cast<CFVTextBoxDesign*>(box))
        text->SetTextAlign(33);
}

void CFVColumnCellDesign::PutFreeCell(SHORT value, int) {
    const bool free = value != 0;
    if (free == IsFree())
        return;
    // Switching between free and normal can change which controls the cell holds, so the undo is a
    // snapshot of the grid, taken before SetFree. The change kind has no use here and is ignored.
    if (Designer())
        Core().UndoHistory().Add(std::make_unique<CFVGridSnapshotUndo>(*Designer()));
    SetFree(free);
    SetDirty();
}

// A free cell has no box to ask, so fixed values are reported for it here and in the getters
// below.
OLE_COLOR CFVColumnCellDesign::ForeColor() const {
    return CellBox() ? CellBox()->ForeColor() : 0x80000008;
}

bool CFVColumnCellDesign::WordWrap() const {
    return CellBox() && CellBox()->WordWrap();
}

bool CFVColumnCellDesign::EndEllipsis() const {
    return CellBox() && CellBox()->EndEllipsis();
}

LONG CFVColumnCellDesign::TextAlign() const {
    return CellBox() ? CellBox()->TextAlign() : 33;
}

LONG CFVColumnCellDesign::PrintType() const {
    return CellBox() ? CellBox()->PrintType() : 2;
}

// This and the next setters pass the change on to the box, which also receives the change kind. On
// a free cell they do nothing.
void CFVColumnCellDesign::PutForeColor(OLE_COLOR value, int changeKind) {
    if (CFVTextBoxDesign* box = CellBox())
        box->PutForeColor(value, changeKind);
}

void CFVColumnCellDesign::PutWordWrap(SHORT value, int changeKind) {
    if (CFVTextBoxDesign* box = CellBox())
        box->PutWordWrap(value, changeKind);
}

void CFVColumnCellDesign::PutEndEllipsis(SHORT value, int changeKind) {
    if (CFVTextBoxDesign* box = CellBox())
        box->PutEndEllipsis(value, changeKind);
}

void CFVColumnCellDesign::PutTextAlign(LONG value, int changeKind) {
    if (CFVTextBoxDesign* box = CellBox())
        box->PutTextAlign(value, changeKind);
}

void CFVColumnCellDesign::PutPrintType(LONG value, int changeKind) {
    if (CFVTextBoxDesign* box = CellBox())
        box->PutPrintType(value, changeKind);
}

void CFVColumnCellDesign::LoadCell(IFVObject* object, int flags) {
    CComPtr<IFVColumnCell> cell = QueryEngine<IFVColumnCell>(object);
    if (!cell)
        return;
    // Read before the boxes, because IsFree decides below whether they are loaded.
    m_free = GetEngineValue(cell.p, &IFVColumnCell::get_FreeCell, BOOL(FALSE)) ? TRUE : FALSE;
    CComPtr<IFVFont> font = GetEngineChild<IFVFont>(cell.p, &IFVColumnCell::get_Font);
    m_font = GetEngineChild<IFont>(font.p, &IFVFont::get_OleFont);
    m_backColor = GetEngineValue(cell.p, &IFVColumnCell::get_BackColor, m_backColor);
    // A normal cell loads its box even without children, since its alignment, wrapping and fore
    // colour are kept in the box. The boxes of a free cell count as children.
    if (flags == kWithChildren || !IsFree())
        LoadBoxes(GetEngineChild<IFVControls>(cell.p, &IFVColumnCell::get_Controls));
}

void CFVColumnCellDesign::SaveCell(IFVObject* object, int flags) {
    CComPtr<IFVColumnCell> cell = QueryEngine<IFVColumnCell>(object);
    if (!cell)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    cell->put_FreeCell(m_free);
    if (m_font) {
        if (CComPtr<IFVFont> font = GetEngineChild<IFVFont>(cell.p, &IFVColumnCell::get_Font))
            font->put_OleFont(m_font);
    }
    cell->put_BackColor(m_backColor);
    CComPtr<IFVControls> controls = GetEngineChild<IFVControls>(cell.p, &IFVColumnCell::get_Controls);
    // A free cell writes its controls only when children are wanted. A normal cell goes on to
    // write its box in either case, matching LoadCell.
    if (IsFree()) {
        if (flags == kWithChildren)
            SaveBoxes(controls);
        return;
    }
    // A normal cell keeps exactly one control, its box: the engine made it with the cell.
    CComPtr<IFVControl> box;
    if (GetControlCount() > 0 && controls &&
        SUCCEEDED(controls->get_Item(CComVariant(1), &box)) && box)
        GetControl(0)->Save(box, kWithChildren);
}

// Content cells

CFVColumnContentCellDesign::CFVColumnContentCellDesign(CFVColumnContentDesign* row,
                                                       CFVColumnDesign* column)
    : CFVColumnCellDesign(row), m_column(column) {
    if (m_column)
        m_column->SetContentCell(this);
}

CFVColumnContentCellDesign::~CFVColumnContentCellDesign() {
    // The link is cleared only if it still points here. A newer cell may have taken over the
    // column, and its link must survive the end of this one.
    if (m_column && m_column->ContentCell() == this)
        m_column->SetContentCell(nullptr);
}

CComPtr<IFVObject> CFVColumnContentCellDesign::GetEngineObject() {
    CComPtr<IFVDetailGrid> grid = ProxyDetailGrid(*this);
    // A content cell comes into being with its column, so a column is added to the proxy grid just
    // to reach the cell.
    CComPtr<IFVColumn> column;
    if (!grid || FAILED(grid->AddColumn(CComBSTR(""), CComBSTR(""), CComBSTR(""), 1.0, &column)))
        return nullptr;
    return CComPtr<IFVObject>(
        GetEngineChild<IFVColumnContentCell>(column.p, &IFVColumn::get_ContentCell).p);
}

void CFVColumnContentCellDesign::GetPath(FVObjectPath& path) const {
    // The index is the cell's present place in the row. SortCells can change it, so a stored path
    // holds only as long as the order does.
    path = FVObjectPath{fvpkContentCell, ContainerIndex(), -1, 0};
}

CString CFVColumnContentCellDesign::GetName() const {
    return m_column ? m_column->GetName() : CString();
}

// The name belongs to the column, so renaming the cell renames the column and with it the column's
// title cell.
void CFVColumnContentCellDesign::SetName(const CString& name) {
    if (m_column)
        m_column->SetName(name);
}

CString CFVColumnContentCellDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_CONTENTCELL, IDS_TYPE_CONTENTCELL + 1);
}

CFVDesignElement* CFVColumnContentCellDesign::GetUndoOwner() {
    // Undo is recorded for the column, which holds the name that the cell shows. Only a cell
    // without a column stands for itself.
    return m_column ? static_cast<CFVDesignElement*>(m_column) : this;
}

bool CFVColumnContentCellDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsColumnNameUnique(name);
}

void CFVColumnContentCellDesign::Select(bool add) {
    if (!Designer())
        return;
    // With add, a selected cell is taken out of the selection, and the view is not scrolled to it.
    if (IsSelected() && add) {
        Core().Selection().Deselect(this);
        return;
    }
    Core().Selection().SelectContentCell(this, add);
    Grid().EnsureCellVisible(m_column);
}

void CFVColumnContentCellDesign::Load(IFVObject* object, int flags) {
    LoadCell(object, flags);
    CComPtr<IFVColumnContentCell> cell = QueryEngine<IFVColumnContentCell>(object);
    m_canGrow =
        GetEngineValue(cell.p, &IFVColumnContentCell::get_CanGrow, BOOL(FALSE)) ? TRUE : FALSE;
    m_canShrink =
        GetEngineValue(cell.p, &IFVColumnContentCell::get_CanShrink, BOOL(FALSE)) ? TRUE : FALSE;
}

void CFVColumnContentCellDesign::SaveTo(IFVObject* object, int flags) {
    SaveCell(object, flags);
    CComPtr<IFVColumnContentCell> cell = QueryEngine<IFVColumnContentCell>(object);
    // Written through the getters and not from the fields, so that in a normal cell the box's own
    // setting is what gets saved.
    cell->put_CanGrow(CanGrow());
    cell->put_CanShrink(CanShrink());
}

IFont* CFVColumnContentCellDesign::DefaultFont() const {
    return Row().GetEffectiveFont();
}

int CFVColumnContentCellDesign::ContainerIndex() const {
    return Row().IndexOfContainer(this);
}

void CFVColumnContentCellDesign::ArrangeLeadingBoxes(int count,
                                                     const FVContainerGrowth& growth) {
    CFVControlsDesign::ArrangeLeadingBoxes(count, growth);
    // The count is limited to the controls that exist. Boxes aligned to this column are fitted
    // after the base has arranged them, so the column has the last word on their place.
    count = std::min(count, GetControlCount());
    for (int i = 0; i < count; ++i) {
        CFVControlDesign* box = GetControl(i);
        if (m_column && box->AlignColumn() == m_column)
            box->AlignToColumn();
    }
}

// In a normal cell the box decides, and the cell's own flag counts only when there is no box.
bool CFVColumnContentCellDesign::CanGrow() const {
    const CFVTextBoxDesign* box = CellBox();
    return box ? box->CanGrow() : m_canGrow != 0;
}

bool CFVColumnContentCellDesign::CanShrink() const {
    const CFVTextBoxDesign* box = CellBox();
    return box ? box->CanShrink() : m_canShrink != 0;
}

CString CFVColumnContentCellDesign::DataFieldName() const {
    auto* box = dynamic_cast<CFVFieldBoxDesign*>(CellBox());
    return box ? box->DataFieldName() : CString();
}

void CFVColumnContentCellDesign::PutCanGrow(SHORT value, int changeKind) {
    // Compared as truth values, so -1 and 1 both equal a flag that is already set. The new value
    // then goes to the flag and to the box, so the answer stays the same if the cell later has no
    // box.
    if ((value != 0) == CanGrow())
        return;
    RecordPropertyUndo(changeKind);
    m_canGrow = value ? TRUE : FALSE;
    if (CFVTextBoxDesign* box = CellBox())
        box->SetCanGrow(value != 0);
}

void CFVColumnContentCellDesign::PutCanShrink(SHORT value, int changeKind) {
    if ((value != 0) == CanShrink())
        return;
    RecordPropertyUndo(changeKind);
    m_canShrink = value ? TRUE : FALSE;
    if (CFVTextBoxDesign* box = CellBox())
        box->SetCanShrink(value != 0);
}

void CFVColumnContentCellDesign::PutDataField(const CString& name, int changeKind) {
    // Only a field box can refer to a data field; with another kind of box, or with none, the call
    // does nothing.
    if (auto* box = dynamic_cast<CFVFieldBoxDesign*>(CellBox()))
        PutFieldReferenceByName(*box, box->DataField(), name, changeKind);
}

// Title cells

CFVColumnTitleCellDesign::CFVColumnTitleCellDesign(CFVColumnTitleDesign* row,
                                                   CFVColumnDesign* column)
    : CFVColumnCellDesign(row), m_column(column), m_groupTitle(column ? FALSE : TRUE) {
    // The group flag is set separately from the column, so a cell can be neither a group nor have
    // a column. Saving passes over such cells.
    if (m_column)
        m_column->SetTitleCell(this);
}

CFVColumnTitleCellDesign::~CFVColumnTitleCellDesign() {
    if (m_column && m_column->TitleCell() == this)
        m_column->SetTitleCell(nullptr);
}

CComPtr<IFVObject> CFVColumnTitleCellDesign::GetEngineObject() {
    CComPtr<IFVDetailGrid> grid = ProxyDetailGrid(*this);
    CComPtr<IFVColumnTitleCell> cell;
    // A group title can be made without a column, so it serves as the engine object for both kinds
    // of title cell.
    if (!grid || FAILED(grid->AddGroupTitle(CComBSTR(""), CComBSTR(""), &cell)))
        return nullptr;
    return CComPtr<IFVObject>(cell.p);
}

void CFVColumnTitleCellDesign::AddExplorerChildren(FVExplorerItem item) {
    CFVColumnCellDesign::AddExplorerChildren(item);
    if (!Designer())
        return;
    for (CFVColumnTitleCellDesign* child : m_children) {
        FVExplorerItem node = Designer()->AddExplorerItem(child, item);
        child->AddExplorerChildren(node);
    }
}

void CFVColumnTitleCellDesign::AddInspectorChildren() {
    CFVColumnCellDesign::AddInspectorChildren();
    if (!Designer())
        return;
    for (CFVColumnTitleCellDesign* child : m_children) {
        Designer()->AddInspectorObject(child);
        child->AddInspectorChildren();
    }
}

void CFVColumnTitleCellDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkTitleCell, ContainerIndex(), -1, 0};
}

CString CFVColumnTitleCellDesign::GetName() const {
    // A group title has a name of its own, while a column's title cell shares the column's name.
    // SetName makes the same distinction.
    if (IsGroupTitle())
        return CFVColumnCellDesign::GetName();
    return m_column ? m_column->GetName() : CString();
}

void CFVColumnTitleCellDesign::SetName(const CString& name) {
    if (IsGroupTitle())
        CFVColumnCellDesign::SetName(name);
    else if (m_column)
        m_column->SetName(name);
}

CString CFVColumnTitleCellDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_TITLECELL, IDS_TYPE_TITLECELL + 1);
}

CFVDesignElement* CFVColumnTitleCellDesign::GetUndoOwner() {
    if (!IsGroupTitle() && m_column)
        return m_column;
    return this;
}

bool CFVColumnTitleCellDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsColumnNameUnique(name);
}

void CFVColumnTitleCellDesign::Select(bool add) {
    if (!Designer())
        return;
    // Unlike a content cell, a title cell is not dropped from the selection here when add is set;
    // the call goes to the selection either way. A group scrolls to its first column, and one
    // without columns does not scroll.
    Core().Selection().SelectTitleCell(this, add);
    if (CFVColumnDesign* first = FirstColumn())
        Grid().EnsureCellVisible(first);
}

void CFVColumnTitleCellDesign::Delete() {
    if (Designer())
        Core().UndoHistory().Add(std::make_unique<CFVGridSnapshotUndo>(*Designer()));
    Grid().DeleteTitleCell(this, true);
}

// Follows the first child down to a column's cell. The result is null when that path ends in an
// empty group, or when the last cell has no column.
CFVColumnDesign* CFVColumnTitleCellDesign::FirstColumn() const {
    const CFVColumnTitleCellDesign* cell = this;
    while (cell->IsGroupTitle()) {
        if (cell->m_children.empty())
            return nullptr;
        cell = cell->m_children.front();
    }
    return cell->m_column;
}

void CFVColumnTitleCellDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFVColumnTitleCell> cell = QueryEngine<IFVColumnTitleCell>(object);
    if (!cell)
        return;
    LoadCell(object, flags);
    const bool visible = GetEngineValue(cell.p, &IFVColumnTitleCell::get_Visible, BOOL(TRUE)) != 0;
    // The visibility of a column's title cell is that of the column, so it is stored there,
    // without an undo step. Name and sub titles concern group titles only.
    if (!IsGroupTitle()) {
        if (m_column)
            m_column->SetVisible(visible);
        return;
    }
    StoreName(GetEngineText(cell.p, &IFVColumnTitleCell::get_Name));
    m_visible = visible ? TRUE : FALSE;
    if (flags != kWithChildren)
        return;
    CFVColumnTitleDesign& row = TitleRow();
    // The loop runs over a copy, so changes to m_children during the removal cannot upset it.
    // Destroying the old cells also frees their columns, which the sub titles loaded below need in
    // order to find them.
    for (CFVColumnTitleCellDesign* child : std::vector<CFVColumnTitleCellDesign*>(m_children))
        row.RemoveContainer(child);
    m_children.clear();
    CComPtr<IFVColumnTitleCells> subTitles =
        GetEngineChild<IFVColumnTitleCells>(cell.p, &IFVColumnTitleCell::get_SubTitles);
    const LONG count = GetEngineValue(subTitles.p, &IFVColumnTitleCells::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVColumnTitleCell> child;
        if (FAILED(subTitles->get_Item(CComVariant(static_cast<int>(i)), &child)) || !child)
            continue;
        if (GetEngineValue(child.p, &IFVColumnTitleCell::get_GroupTitle, BOOL(FALSE))) {
            row.AddGroupCell(this)->Reload(child, kWithChildren);
            continue;
        }
        const CString name = GetEngineText(child.p, &IFVColumnTitleCell::get_Name);
        // Passing this as the parent puts the cell in this group's list, while the row still owns
        // it.
        if (CFVColumnDesign* column = row.TakeColumnForCell(name))
            row.AddColumnCell(column, this)->Reload(child, kWithChildren);
        else
            row.DropCell(name);
    }
}

void CFVColumnTitleCellDesign::SaveTo(IFVObject* object, int flags) {
    SaveCell(object, flags);
    CComPtr<IFVColumnTitleCell> cell = QueryEngine<IFVColumnTitleCell>(object);
    // Visible() asks the column for a column's cell, so the engine gets the value that Load would
    // read back.
    cell->put_Visible(Visible());
    if (!IsGroupTitle())
        return;
    PutEngineText(cell.p, &IFVColumnTitleCell::put_Name, GetName());
    if (flags != kWithChildren)
        return;
    // The engine's columns are reached through the title row above this group, since children are
    // found by the position of their column.
    CComPtr<IFVColumnTitle> row = GetEngineChild<IFVColumnTitle>(cell.p, &IFVColumnTitleCell::get_Parent);
    CComPtr<IFVColumns> columns = EngineColumnsOf(row);
    for (CFVColumnTitleCellDesign* child : m_children) {
        CComPtr<IFVColumnTitleCell> engine;
        if (child->IsGroupTitle()) {
            // Sub titles are added or enclosed in the design's order, so the group's children in
            // the engine follow that order. An enclosed column already has its title cell, which
            // is then fetched from the column and filled.
            if (FAILED(cell->AddSubGroupTitle(CComBSTR(child->GetName()), CComBSTR(""), &engine)))
                engine = nullptr;
        } else if (child->Column()) {
            if (FAILED(cell->EncloseColumn(EngineColumnIndex(*child->Column()))))
                throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
            CComPtr<IFVColumn> column = EngineColumnOf(columns, *child->Column());
            engine = GetEngineChild<IFVColumnTitleCell>(column.p, &IFVColumn::get_TitleCell);
        } else {
            continue;
        }
        if (!engine)
            throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
        child->Save(engine, kWithChildren);
    }
}

IFont* CFVColumnTitleCellDesign::DefaultFont() const {
    return Row().GetEffectiveFont();
}

int CFVColumnTitleCellDesign::ContainerIndex() const {
    return Row().IndexOfContainer(this);
}

bool CFVColumnTitleCellDesign::Visible() const {
    // A column's title cell that has no column counts as visible.
    if (!IsGroupTitle())
        return m_column ? m_column->Visible() : true;
    return m_visible != 0;
}

CString CFVColumnTitleCellDesign::TitleText() const {
    auto* box = dynamic_cast<CFVStaticBoxDesign*>(CellBox());
    return box ? box->Text() : CString();
}

void CFVColumnTitleCellDesign::PutVisible(SHORT value, int changeKind) {
    if (!IsGroupTitle()) {
        if (m_column)
            m_column->PutVisible(value, changeKind);
        return;
    }
    StoreFlag(m_visible, value, changeKind);
}

void CFVColumnTitleCellDesign::PutTitleText(const CString& text, int changeKind) {
    if (auto* box = dynamic_cast<CFVStaticBoxDesign*>(CellBox()))
        box->PutText(text, changeKind);
}

// Sets the text directly, with no change kind, and asks for the repaint itself. PutTitleText is
// the way for edits that carry one. Without a static box, as in a free cell, nothing happens.
void CFVColumnTitleCellDesign::SetTitleText(const CString& text) {
    if (auto* box = dynamic_cast<CFVStaticBoxDesign*>(CellBox())) {
        box->SetText(text);
        box->Invalidate();
    }
}

} // namespace fvdes
