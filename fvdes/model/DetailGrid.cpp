/*
 * Holds the design-time detail grid: its columns, groups, title row, content row and recordset,
 * the two collection nodes of the Explorer, and the drawing shared by its bands. Load copies an
 * engine grid's values into the members and rebuilds the parts, and SaveTo writes them into an
 * engine grid. Columns are owned by the grid, while title and content cells point at them, so
 * columns are created before cells and destroyed after them. Changes of structure end in
 * RebuildTitleCells or a structure change bracket on the report. The property setters record undo,
 * store the value, and then re-lay out, repaint or do nothing, according to what the value affects
 * on the surface.
 */
#include "fvdes/model/DetailGrid.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/Rulers.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/CollectionDialog.h"
#include "fvdes/model/ColumnTitleLayout.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/OwnedLists.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"
#include "reuse/PaneWindow.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVGroups.h"
#include "fvegn30/FVRecordset.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/TextCompare.h"
#include "platform/com/Variant.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/OleColor.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

#include <algorithm>

namespace fvdes {

using FVReuse::CFVException;

// Gives null when the element has no designer, when the core has no proxy report, or when the
// proxy refuses the insertion, so callers must test the result.
CComPtr<IFVDetailGrid> ProxyDetailGrid(const CFVDesignElement& element) {
    IFolvoReport* proxy = element.Designer() ? element.Core().ProxyReport() : nullptr;
    CComPtr<IFVDetailGrid> grid;
    if (!proxy || FAILED(proxy->InsertDetailGrid(&grid)))
        return nullptr;
    return grid;
}

// A shown line lies just outside the cell, in the gap the layout leaves for it, while a hidden one
// is drawn as a one-pixel shadow line on the cell's own last pixel, so that the designer still
// sees the cell's edge. With cell.right = 100 and a width of 3, the shown line is centred on x =
// 101 and covers 100 to 102; hidden, it stands at x = 99.
void PaintGridCellLines(HDC dc, const CFVDetailGridDesign& grid, const RECT& cell,
                        bool columnLine, bool rowLine) {
    const COLORREF lineColor = TranslateColor(grid.LineColor());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    auto line = [&](bool shown, int width, int x1, int y1, int x2, int y2) {
        HPEN pen = CreatePen(PS_SOLID, shown ? width : 1, shown ? lineColor : shadow);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    if (columnLine) {
        const bool shown = grid.ShowColLine();
        // A stored width of 0 still draws a line of one pixel when the line is shown.
        const int width = std::max<int>(1, grid.ColLineWidth());
        const int x = shown ? cell.right + width / 2 : cell.right - 1;
        // The line runs on by the shown row line's width so that the corner where both lines cross
        // is filled; the row line below does the same to the right.
        line(shown, width, x, cell.top, x, cell.bottom + grid.ShownRowLineWidth());
    }
    if (rowLine) {
        const bool shown = grid.ShowRowLine();
        const int width = std::max<int>(1, grid.RowLineWidth());
        const int y = shown ? cell.bottom + width / 2 : cell.bottom - 1;
        line(shown, width, cell.left, y, cell.right + grid.ShownColLineWidth(), y);
    }
}

// The collection nodes

CFVColumnsDesign::CFVColumnsDesign(CFVDetailGridDesign* grid)
    : CFVDesignElement(grid, grid->Designer()) {}

CString CFVColumnsDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_COLUMNS, IDS_TYPE_COLUMNS + 1);
}

// The cast relies on the constructor, which accepts only a grid as parent. Columns are added as
// leaves, without asking them for children.
void CFVColumnsDesign::AddExplorerChildren(FVExplorerItem item) {
    if (!Designer())
        return;
    for (auto& column : static_cast<CFVDetailGridDesign*>(Parent())->Columns())
        Designer()->AddExplorerItem(column.get(), item);
}

void CFVColumnsDesign::AddInspectorChildren() {
    if (!Designer())
        return;
    for (auto& column : static_cast<CFVDetailGridDesign*>(Parent())->Columns())
        Designer()->AddInspectorObject(column.get());
}

CFVGroupsDesign::CFVGroupsDesign(CFVDetailGridDesign* grid)
    : CFVDesignElement(grid, grid->Designer()) {}

CString CFVGroupsDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_GROUPS, IDS_TYPE_GROUPS + 1);
}

// Unlike columns, each group gets its new tree node passed on, so that its own children hang below
// it.
void CFVGroupsDesign::AddExplorerChildren(FVExplorerItem item) {
    if (!Designer())
        return;
    for (auto& group : static_cast<CFVDetailGridDesign*>(Parent())->Groups()) {
        FVExplorerItem node = Designer()->AddExplorerItem(group.get(), item);
        group->AddExplorerChildren(node);
    }
}

void CFVGroupsDesign::AddInspectorChildren() {
    if (!Designer())
        return;
    for (auto& group : static_cast<CFVDetailGridDesign*>(Parent())->Groups()) {
        Designer()->AddInspectorObject(group.get());
        group->AddInspectorChildren();
    }
}

// Grid bands

CFVGridBandDesign::CFVGridBandDesign(CFVDesignElement* parent, CFVDetailGridDesign& grid)
    : CFVBandDesign(parent, grid.Designer(), 1), m_grid(grid) {}

// A collapsed grid takes the strips of its bands away with it, whatever each band's own flag says.
int CFVGridBandDesign::StripHeight() const {
    return m_grid.IsExpanded() ? CFVBandDesign::StripHeight() : 0;
}

// The band's own flag is left alone while the grid is collapsed, so expanding the grid again
// brings back each band in the state it had.
bool CFVGridBandDesign::IsExpanded() const {
    return ExpandedFlag() && m_grid.IsExpanded();
}

int CFVGridBandDesign::WindowWidth() const {
    return m_grid.GetPageColumnWidth();
}

// Paints from back to front: the empty area right of the columns, the containers, the grid lines,
// then the grid's left and right borders, which must come last to stay on top.
void CFVGridBandDesign::PaintBand(HDC dc) {
    RECT client{0, 0, WindowWidth(), Height().Pixels()};
    if (HWND window = Window())
        GetClientRect(window, &client);
    // The area right of the columns, as the display viewer shows it.
    const CFVColumnContentDesign& content = m_grid.ContentRow();
    // Each band takes the end of the columns from the content row's last cell, so this needs the
    // cells in column order. With no cells the background starts right after the left border.
    int right = m_grid.LeftLimit();
    if (content.GetContainerCount() > 0)
        right = content.GetContainer(content.GetContainerCount() - 1)->Rect().right +
                m_grid.ShownColLineWidth();
    if (right < client.right) {
        const RECT rest{right, client.top, client.right, client.bottom};
        HBRUSH background = CreateSolidBrush(TranslateColor(m_grid.BackgroundColor()));
        FillRect(dc, &rest, background);
        DeleteObject(background);
    }
    PaintContainers(dc);
    PaintGridLines(dc);
    const int width = m_grid.BorderWidth();
    if (width < 1)
        return;
    HPEN pen = CreatePen(PS_SOLID, width, TranslateColor(m_grid.BorderColor()));
    HGDIOBJ old = SelectObject(dc, pen);
    // Bits 1 and 4 of the border styles stand for the left and right edges. A pen draws centred on
    // its path, so a left border 3 wide is drawn at x = 1 to cover pixels 0 to 2.
    if (m_grid.BorderStyles() & 1) {
        MoveToEx(dc, width / 2, client.top, nullptr);
        LineTo(dc, width / 2, client.bottom);
    }
    if (m_grid.BorderStyles() & 4) {
        MoveToEx(dc, client.right - width / 2, client.top, nullptr);
        LineTo(dc, client.right - width / 2, client.bottom);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The grid

CFVDetailGridDesign::CFVDetailGridDesign(CFVReportDesign* report)
    : CFVPanelElement(report, report->Designer(), 0), m_backColor(report->BackColor()),
      m_backgroundColor(report->BackColor()), m_columnsNode(this), m_groupsNode(this) {
    m_contentRow = std::make_unique<CFVColumnContentDesign>(*this);
    m_titleRow = std::make_unique<CFVColumnTitleDesign>(*this);
    m_recordset = std::make_unique<CFVRecordsetDesign>(this);
}

// The parts are released by hand so that the order does not depend on how the members are
// declared: the ruler window first, and both rows before the columns their cells point at.
CFVDetailGridDesign::~CFVDetailGridDesign() {
    DestroyWindows();
    m_font = nullptr;
    m_recordset.reset();
    m_titleRow.reset();
    m_contentRow.reset();
    m_groups.clear();
    m_columns.clear();
}

// The grid is not a target of references itself; it only passes the request on to its columns and
// its recordset's fields, which are.
void CFVDetailGridDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    for (auto& column : m_columns)
        column->GetReferrerPaths(paths);
    for (auto& field : m_recordset->Fields())
        field->GetReferrerPaths(paths);
}

// The new pointer takes its own reference before the temporary one is released at the end of the
// statement, so the engine object survives the return.
CComPtr<IFVObject> CFVDetailGridDesign::GetEngineObject() {
    return CComPtr<IFVObject>(ProxyDetailGrid(*this).p);
}

void CFVDetailGridDesign::AddExplorerChildren(FVExplorerItem item) {
    CFVDesigner* designer = Designer();
    if (!designer)
        return;
    // This order is the order of the nodes in the tree. Each part fills its own subtree through
    // the node it was given.
    for (CFVDesignElement* part :
         std::initializer_list<CFVDesignElement*>{&m_columnsNode, m_contentRow.get(),
                                                  m_titleRow.get(), &m_groupsNode,
                                                  m_recordset.get()}) {
        FVExplorerItem node = designer->AddExplorerItem(part, item);
        part->AddExplorerChildren(node);
    }
    designer->ExpandExplorerItem(item);
}

// Follows the same order as the Explorer, but the two collection nodes are not listed themselves;
// only their columns and groups are.
void CFVDetailGridDesign::AddInspectorChildren() {
    CFVDesigner* designer = Designer();
    if (!designer)
        return;
    m_columnsNode.AddInspectorChildren();
    designer->AddInspectorObject(m_contentRow.get());
    m_contentRow->AddInspectorChildren();
    designer->AddInspectorObject(m_titleRow.get());
    m_titleRow->AddInspectorChildren();
    m_groupsNode.AddInspectorChildren();
    designer->AddInspectorObject(m_recordset.get());
    m_recordset->AddInspectorChildren();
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

// The report owns the grid and carries out the deletion, so the grid must not be used after this
// call. Without a report nothing happens.
void CFVDetailGridDesign::Delete() {
    if (CFVReportDesign* root = Root())
        root->DeleteDetailGrid();
}

// Lists the bands from top to bottom. Footers come in reverse so that groups nest: groups A and B
// give title, A header, B header, content, B footer, A footer.
std::vector<CFVBandDesign*> CFVDetailGridDesign::Bands() const {
    std::vector<CFVBandDesign*> bands{m_titleRow.get()};
    for (auto& group : m_groups)
        bands.push_back(&group->Header());
    bands.push_back(m_contentRow.get());
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        bands.push_back(&(*it)->Footer());
    return bands;
}

// Load and save

void CFVDetailGridDesign::Load(IFVObject* object, int flags) {
    // An object that is not a detail grid leaves the element as it was; SaveTo, by contrast,
    // throws for it.
    CComPtr<IFVDetailGrid> grid = QueryEngine<IFVDetailGrid>(object);
    if (!grid)
        return;
    CComPtr<IFVFont> font = GetEngineChild<IFVFont>(grid.p, &IFVDetailGrid::get_Font);
    m_font = GetEngineChild<IFont>(font.p, &IFVFont::get_OleFont);
    StoreName(GetEngineText(grid.p, &IFVDetailGrid::get_Name));
    // Engine flags are BOOL while the members are SHORT, so the value is brought to TRUE or FALSE
    // on the way, with the present member value as the fallback.
    auto flag = [&](HRESULT (IFVDetailGrid::*get)(BOOL*), SHORT fallback) -> SHORT {
        return GetEngineValue(grid.p, get, BOOL(fallback)) ? TRUE : FALSE;
    };
    m_backColor = GetEngineValue(grid.p, &IFVDetailGrid::get_BackColor, m_backColor);
    m_backgroundColor =
        GetEngineValue(grid.p, &IFVDetailGrid::get_BackgroundColor, m_backgroundColor);
    m_borderColor = GetEngineValue(grid.p, &IFVDetailGrid::get_BorderColor, m_borderColor);
    m_borderWidth = GetEngineValue(grid.p, &IFVDetailGrid::get_BorderWidth, m_borderWidth);
    m_borderStyles = GetEngineValue(grid.p, &IFVDetailGrid::get_BorderStyles,
                                    static_cast<FVBorderStyles>(m_borderStyles));
    m_lineColor = GetEngineValue(grid.p, &IFVDetailGrid::get_LineColor, m_lineColor);
    m_selectionBackColor =
        GetEngineValue(grid.p, &IFVDetailGrid::get_SelectionBackColor, m_selectionBackColor);
    m_selectionForeColor =
        GetEngineValue(grid.p, &IFVDetailGrid::get_SelectionForeColor, m_selectionForeColor);
    m_pageColumnCount =
        GetEngineValue(grid.p, &IFVDetailGrid::get_PageColumnCount, m_pageColumnCount);
    m_pageColumnDirection =
        GetEngineValue(grid.p, &IFVDetailGrid::get_PageColumnDirection,
                       static_cast<FVPageColumnDirection>(m_pageColumnDirection));
    // The spacing is a two-way length and needs the report's axis to work out its pixels, so it is
    // read only when there is a report. Its fallback is 0 and not the present value.
    if (const CFVReportDesign* root = Root())
        m_pageColumnSpacing.SetHorzUnits(
            GetEngineValue(grid.p, &IFVDetailGrid::get_PageColumnSpacing, 0.0), *root);
    m_printAdaptMethod =
        GetEngineValue(grid.p, &IFVDetailGrid::get_PrintAdaptMethod,
                       static_cast<FVColumnPrintAdaptMethod>(m_printAdaptMethod));
    m_printAdaptRepeat = flag(&IFVDetailGrid::get_PrintAdaptRepeat, m_printAdaptRepeat);
    m_newPage =
        GetEngineValue(grid.p, &IFVDetailGrid::get_NewPage, static_cast<FVNewPageStyle>(m_newPage));
    m_appendBlankRow = flag(&IFVDetailGrid::get_AppendBlankRow, m_appendBlankRow);
    m_fixCols = GetEngineValue(grid.p, &IFVDetailGrid::get_FixCols, m_fixCols);
    m_centerView = flag(&IFVDetailGrid::get_CenterView, m_centerView);
    m_alwaysShowHScrollBar = flag(&IFVDetailGrid::get_AlwaysShowHScrollBar, m_alwaysShowHScrollBar);
    m_alwaysShowVScrollBar = flag(&IFVDetailGrid::get_AlwaysShowVScrollBar, m_alwaysShowVScrollBar);
    m_columnMove = flag(&IFVDetailGrid::get_ColumnMove, m_columnMove);
    m_columnResize = flag(&IFVDetailGrid::get_ColumnResize, m_columnResize);
    m_showColLine = flag(&IFVDetailGrid::get_ShowColLine, m_showColLine);
    m_showRowLine = flag(&IFVDetailGrid::get_ShowRowLine, m_showRowLine);
    m_colLineWidth = GetEngineValue(grid.p, &IFVDetailGrid::get_ColLineWidth, m_colLineWidth);
    m_rowLineWidth = GetEngineValue(grid.p, &IFVDetailGrid::get_RowLineWidth, m_rowLineWidth);
    m_rowSelection = flag(&IFVDetailGrid::get_RowSelection, m_rowSelection);
    // An element loaded alone keeps its present columns, groups, rows and recordset, so restoring
    // a shallow snapshot does not invalidate pointers to them.
    if (flags != kWithChildren)
        return;

    // The cells point at the columns: they go first.
    m_contentRow->ClearCells();
    m_titleRow->ClearCells();
    m_groups.clear();
    m_columns.clear();
    m_recordset->Reload(GetEngineChild<IFVRecordset>(grid.p, &IFVDetailGrid::get_Recordset),
                        kWithChildren);
    CComPtr<IFVColumns> columns = GetEngineChild<IFVColumns>(grid.p, &IFVDetailGrid::get_Columns);
    const LONG columnCount = GetEngineValue(columns.p, &IFVColumns::get_Count, LONG(0));
    // Engine collections count from 1. An item that cannot be fetched is skipped, so the model may
    // hold fewer columns than the engine's count and its indexes then differ from the engine's.
    for (LONG i = 1; i <= columnCount; ++i) {
        CComPtr<IFVColumn> column;
        if (FAILED(columns->get_Item(CComVariant(static_cast<int>(i)), &column)) || !column)
            continue;
        m_columns.push_back(std::make_unique<CFVColumnDesign>(this));
        // The column is already in the grid's list when it loads, so lookups such as IndexOfColumn
        // find it during the load.
        m_columns.back()->Reload(column, kWithChildren);
    }
    CComPtr<IFVGroups> groups = GetEngineChild<IFVGroups>(grid.p, &IFVDetailGrid::get_Groups);
    const LONG groupCount = GetEngineValue(groups.p, &IFVGroups::get_Count, LONG(0));
    for (LONG i = 1; i <= groupCount; ++i) {
        CComPtr<IFVGroup> group;
        if (FAILED(groups->get_Item(CComVariant(static_cast<int>(i)), &group)) || !group)
            continue;
        m_groups.push_back(std::make_unique<CFVGroupDesign>(this));
        m_groups.back()->Reload(group, kWithChildren);
    }
    // The rows are reloaded after the columns because their cells point at column objects, which
    // must exist by then.
    m_contentRow->Reload(
        GetEngineChild<IFVColumnContent>(grid.p, &IFVDetailGrid::get_ColumnContent), flags);
    m_titleRow->Reload(GetEngineChild<IFVColumnTitle>(grid.p, &IFVDetailGrid::get_ColumnTitle),
                       flags);
    // Columns stored without a name get one only after the whole list is loaded, so that the new
    // name is chosen with the stored names already in place.
    if (CFVReportDesign* root = Root()) {
        for (auto& column : m_columns)
            if (column->GetName().IsEmpty())
                column->InitializeName(root->NewColumnName());
    }
    m_contentRow->SortCells();
    // Passing the present index looks idle but clamps it to the new list: with 5 kept from before
    // and three columns loaded, it becomes 2. An index still in range returns at once.
    SetFirstVisibleColumn(m_firstVisibleColumn);
}

// Writes the grid's own values, and with kWithChildren its parts too. Columns and groups are
// appended with Add and nothing empties the engine's lists first, so the target should be a fresh
// grid such as GetEngineObject gives.
void CFVDetailGridDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFVDetailGrid> grid = QueryEngine<IFVDetailGrid>(object);
    if (!grid)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    // Without a font of its own the grid leaves the engine's font untouched instead of writing the
    // report's font into it.
    if (m_font) {
        if (CComPtr<IFVFont> font = GetEngineChild<IFVFont>(grid.p, &IFVDetailGrid::get_Font))
            font->put_OleFont(m_font);
    }
    PutEngineText(grid.p, &IFVDetailGrid::put_Name, GetName());
    grid->put_BackColor(m_backColor);
    grid->put_BackgroundColor(m_backgroundColor);
    grid->put_BorderColor(m_borderColor);
    grid->put_BorderWidth(m_borderWidth);
    grid->put_BorderStyles(static_cast<FVBorderStyles>(m_borderStyles));
    grid->put_LineColor(m_lineColor);
    grid->put_SelectionBackColor(m_selectionBackColor);
    grid->put_SelectionForeColor(m_selectionForeColor);
    grid->put_PageColumnCount(m_pageColumnCount);
    grid->put_PageColumnDirection(static_cast<FVPageColumnDirection>(m_pageColumnDirection));
    grid->put_PageColumnSpacing(m_pageColumnSpacing.Units());
    grid->put_PrintAdaptMethod(static_cast<FVColumnPrintAdaptMethod>(m_printAdaptMethod));
    grid->put_PrintAdaptRepeat(m_printAdaptRepeat);
    grid->put_NewPage(static_cast<FVNewPageStyle>(m_newPage));
    grid->put_AppendBlankRow(m_appendBlankRow);
    grid->put_FixCols(m_fixCols);
    grid->put_CenterView(m_centerView);
    grid->put_AlwaysShowHScrollBar(m_alwaysShowHScrollBar);
    grid->put_AlwaysShowVScrollBar(m_alwaysShowVScrollBar);
    grid->put_ColumnMove(m_columnMove);
    grid->put_ColumnResize(m_columnResize);
    grid->put_ShowColLine(m_showColLine);
    grid->put_ShowRowLine(m_showRowLine);
    grid->put_ColLineWidth(m_colLineWidth);
    grid->put_RowLineWidth(m_rowLineWidth);
    grid->put_RowSelection(m_rowSelection);
    if (flags != kWithChildren)
        return;

    // The lambda always throws, so the code after each failed() call can rely on the pointers that
    // were just tested.
    auto failed = [] { throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED); };
    CComPtr<IFVRecordset> recordset =
        GetEngineChild<IFVRecordset>(grid.p, &IFVDetailGrid::get_Recordset);
    if (!recordset)
        failed();
    m_recordset->Save(recordset, kWithChildren);
    CComPtr<IFVColumns> columns = GetEngineChild<IFVColumns>(grid.p, &IFVDetailGrid::get_Columns);
    // Columns are written before the content and title rows, the same order in which Load needs
    // them.
    for (auto& column : m_columns) {
        CComPtr<IFVColumn> added;
        if (!columns || FAILED(columns->Add(&added)) || !added)
            failed();
        column->Save(added, kWithChildren);
    }
    CComPtr<IFVColumnContent> content =
        GetEngineChild<IFVColumnContent>(grid.p, &IFVDetailGrid::get_ColumnContent);
    CComPtr<IFVColumnTitle> title =
        GetEngineChild<IFVColumnTitle>(grid.p, &IFVDetailGrid::get_ColumnTitle);
    if (!content || !title)
        failed();
    m_contentRow->Save(content, kWithChildren);
    m_titleRow->Save(title, kWithChildren);
    CComPtr<IFVGroups> groups = GetEngineChild<IFVGroups>(grid.p, &IFVDetailGrid::get_Groups);
    for (auto& group : m_groups) {
        CComPtr<IFVGroup> added;
        if (!groups || FAILED(groups->Add(&added)) || !added)
            failed();
        group->Save(added, kWithChildren);
    }
}

// InvalidateAll computes the layout anew and repaints the inner windows; InvalidateBands then lets
// each band invalidate its window in its own way.
void CFVDetailGridDesign::OnGeometryChanged() {
    InvalidateAll();
    InvalidateBands();
}

void CFVDetailGridDesign::OnContentChanged() {
    if (Designer())
        Designer()->RelayoutSurface();
}

// The panel

int CFVDetailGridDesign::StripHeight() const {
    // Room for the canvas's column toolbar.
    const CFVLayoutCanvas* canvas = Designer() ? Designer()->Canvas() : nullptr;
    // Without a canvas the constant stands in, so heights can be computed before the surface
    // exists or with no designer at all.
    return canvas ? canvas->ColumnStripHeight() : CFVLayoutCanvas::kColumnStripHeight;
}

int CFVDetailGridDesign::GetFullHeight() const {
    return StripHeight() + (IsExpanded() ? kRulerHeight : 0);
}

// The position is kept even when there is no ruler window yet. The ruler sits right below the
// strip, is as wide as one page column and is hidden while the grid is collapsed.
void CFVDetailGridDesign::PositionWindow(int top) {
    m_top = top;
    HWND ruler = RulerWindow();
    if (!ruler)
        return;
    MoveWindow(ruler, 0, top + StripHeight(), GetPageColumnWidth(), kRulerHeight, TRUE);
    ShowWindow(ruler, IsExpanded() ? SW_SHOW : SW_HIDE);
}

// Drops an earlier ruler first, so a second call does not leave two windows. The empty rectangle
// is enough here because PositionWindow gives the ruler its place and size.
void CFVDetailGridDesign::CreateWindows(HWND canvas) {
    DestroyWindows();
    if (!Designer())
        return;
    m_ruler = std::make_unique<CFVHorzRuler>(*Designer(), *this);
    m_ruler->Create(canvas, RECT{0, 0, 0, 0});
}

// The window goes before the object that stands behind it. Calling this with no ruler does
// nothing, which lets CreateWindows and the destructor call it freely.
void CFVDetailGridDesign::DestroyWindows() {
    if (!m_ruler)
        return;
    if (m_ruler->m_hWnd)
        DestroyWindow(m_ruler->m_hWnd);
    m_ruler.reset();
}

void CFVDetailGridDesign::InvalidateWindows() {
    if (HWND ruler = RulerWindow())
        InvalidateRect(ruler, nullptr, FALSE);
}

HWND CFVDetailGridDesign::RulerWindow() const {
    return m_ruler ? m_ruler->m_hWnd : nullptr;
}

// Lookups

int CFVDetailGridDesign::IndexOfColumn(const CFVDesignElement* column) const {
    return IndexInOwnedList(m_columns, column);
}

// Letter case is ignored and the first match wins. The -1 for an unknown name can go straight into
// ColumnAt, which turns it into null; ColumnByName relies on that.
int CFVDetailGridDesign::IndexOfColumnByName(const CString& name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (EqualsIgnoreCase(m_columns[i]->GetName().view(), name.view()))
            return static_cast<int>(i);
    return -1;
}

// Any index outside the list gives null, so callers may ask for the neighbours of the first or
// last column without a check of their own.
CFVColumnDesign* CFVDetailGridDesign::ColumnAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return nullptr;
    return m_columns[static_cast<size_t>(index)].get();
}

CFVColumnDesign* CFVDetailGridDesign::ColumnByName(const CString& name) const {
    return ColumnAt(IndexOfColumnByName(name));
}

int CFVDetailGridDesign::IndexOfGroup(const CFVDesignElement* group) const {
    return IndexInOwnedList(m_groups, group);
}

CFVGroupDesign* CFVDetailGridDesign::GroupAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return nullptr;
    return m_groups[static_cast<size_t>(index)].get();
}

// Structure

void CFVDetailGridDesign::NotifyColumnsChanged() {
    if (!Designer())
        return;
    // One column appears in three places, as a column, a title cell and a content cell, so the
    // children of all three parents have changed.
    Core().Notify(NotifyChildrenChanged, &m_columnsNode);
    Core().Notify(NotifyChildrenChanged, m_titleRow.get());
    Core().Notify(NotifyChildrenChanged, m_contentRow.get());
}

// Appends a column together with its content cell and title cell, and returns a pointer that the
// grid still owns. With notify false the caller must call RebuildTitleCells and
// NotifyColumnsChanged itself, once after all its changes. No undo is recorded here.
CFVColumnDesign* CFVDetailGridDesign::InsertColumn(bool notify) {
    auto column = std::make_unique<CFVColumnDesign>(this);
    if (CFVReportDesign* root = Root())
        column->InitializeName(root->NewColumnName());
    m_columns.push_back(std::move(column));
    CFVColumnDesign* added = m_columns.back().get();
    m_contentRow->AddCell(added)->SetFree(false);
    CFVColumnTitleCellDesign* title = m_titleRow->AddColumnCell(added);
    title->SetFree(false);
    // The title starts out as the column's name, so the name has to be set before the cells are
    // made.
    title->SetTitleText(added->GetName());
    added->UpdateRulerScale();
    if (notify) {
        RebuildTitleCells();
        NotifyColumnsChanged();
    }
    SetDirty();
    return added;
}

// Removes the two cells before the column they point at; a column that is not in this grid is
// ignored. With notify false only the rebuild of the title cells is left to the caller: the
// notifications about changed children are sent in either case.
void CFVDetailGridDesign::DeleteColumn(CFVColumnDesign* column, bool notify) {
    const int index = IndexOfColumn(column);
    if (index < 0)
        return;
    if (CFVColumnTitleCellDesign* title = column->TitleCell()) {
        // The title tree keeps plain pointers, so the entry in its holder's list goes before the
        // cell itself is removed.
        if (std::vector<CFVColumnTitleCellDesign*>* holder = m_titleRow->HolderOf(title))
            std::erase(*holder, title);
        m_titleRow->RemoveContainer(title);
        if (Designer())
            Core().Notify(NotifyChildrenChanged, m_titleRow.get());
    }
    if (CFVColumnContentCellDesign* content = column->ContentCell()) {
        m_contentRow->RemoveContainer(content);
        if (Designer())
            Core().Notify(NotifyChildrenChanged, m_contentRow.get());
    }
    // The column leaves the list before it is destroyed, so nothing that walks the list during its
    // destruction meets a half-destroyed column.
    std::unique_ptr<CFVColumnDesign> removed = std::move(m_columns[static_cast<size_t>(index)]);
    m_columns.erase(m_columns.begin() + index);
    removed.reset();
    if (Designer())
        Core().Notify(NotifyChildrenChanged, &m_columnsNode);
    if (notify)
        RebuildTitleCells();
    SetDirty();
}

// Changes only the order of the column list. Layout and notification stay with the caller, as in
// RecreateColumn.
void CFVDetailGridDesign::MoveColumn(CFVColumnDesign* column, int index) {
    MoveInOwnedList(m_columns, IndexOfColumn(column), index);
}

// Adds a title cell that belongs to no column. Its name comes from the same generator as column
// names. The title cells are not rebuilt here, so the caller does that once the cell is in place.
CFVColumnTitleCellDesign* CFVDetailGridDesign::InsertTitleGroupCell() {
    CFVColumnTitleCellDesign* cell = m_titleRow->AddGroupCell();
    if (CFVReportDesign* root = Root())
        cell->InitializeName(root->NewColumnName());
    cell->SetFree(false);
    cell->SetTitleText(cell->GetName());
    if (Designer())
        Core().Notify(NotifyChildrenChanged, m_titleRow.get());
    SetDirty();
    return cell;
}

// Makes a new column and puts it at a given index, with its title cell next to a neighbour's. The
// insertion runs without notification because the title cells are rebuilt and announced only after
// everything has moved. When there is no neighbour, the title cell stays where the insertion put
// it.
CFVColumnDesign* CFVDetailGridDesign::RecreateColumn(int index) {
    CFVColumnDesign* column = InsertColumn(false);
    MoveColumn(column, index);
    // The title cell goes before the next column's title cell, else after the previous one's,
    // in that cell's list: where the column's own stood when both were in the same place.
    CFVColumnTitleCellDesign* title = column->TitleCell();
    const int at = IndexOfColumn(column);
    CFVColumnDesign* next = ColumnAt(at + 1);
    CFVColumnDesign* previous = ColumnAt(at - 1);
    const bool before = next && next->TitleCell();
    CFVColumnTitleCellDesign* beside = before     ? next->TitleCell()
                                       : previous ? previous->TitleCell()
                                                  : nullptr;
    std::vector<CFVColumnTitleCellDesign*>* from = title ? m_titleRow->HolderOf(title) : nullptr;
    std::vector<CFVColumnTitleCellDesign*>* to = beside ? m_titleRow->HolderOf(beside) : nullptr;
    if (from && to) {
        // Both lists may be the same one, so the title is erased first and the neighbour is
        // searched for afterwards; a position found earlier would no longer hold. For [A, C, N]
        // with N to go before C, erasing gives [A, C] and inserting gives [A, N, C].
        std::erase(*from, title);
        auto position = std::find(to->begin(), to->end(), beside);
        if (!before && position != to->end())
            ++position;
        to->insert(position, title);
    }
    RebuildTitleCells();
    NotifyColumnsChanged();
    return column;
}

// The index counts the title row's containers and not a place in the tree of title cells.
CFVColumnTitleCellDesign* CFVDetailGridDesign::RecreateTitleGroupCell(int index) {
    CFVColumnTitleCellDesign* cell = InsertTitleGroupCell();
    m_titleRow->MoveContainer(cell, index);
    RebuildTitleCells();
    return cell;
}

// Deletes a title cell but keeps the cells below it, which move up into its place in the same
// order. With [A, G, D] and B and C under G, the holder's list becomes [A, B, C, D].
void CFVDetailGridDesign::DeleteTitleCell(CFVColumnTitleCellDesign* cell, bool notify) {
    std::vector<CFVColumnTitleCellDesign*>* holder = m_titleRow->HolderOf(cell);
    if (holder) {
        auto position = std::find(holder->begin(), holder->end(), cell);
        // The children are copied and the cell's own list is emptied before the cell is removed,
        // so they are no longer tied to it when they join the holder's list.
        const std::vector<CFVColumnTitleCellDesign*> children = cell->Children();
        cell->Children().clear();
        // Erasing returns the position that followed the cell, which is just where its children
        // belong.
        position = holder->erase(position);
        holder->insert(position, children.begin(), children.end());
    }
    m_titleRow->RemoveContainer(cell);
    if (Designer())
        Core().Notify(NotifyChildrenChanged, m_titleRow.get());
    if (notify)
        RebuildTitleCells();
    SetDirty();
}

// Brings the title row up to date after its tree has changed. The old number of levels is read
// before the new one is computed, and the costlier Relayout runs only when they differ; the cells
// are laid out and repainted in both cases.
void CFVDetailGridDesign::RebuildTitleCells() {
    const int levels = m_titleRow->LevelCount();
    if (m_titleRow->ComputeLevelCount() != levels)
        m_titleRow->Relayout();
    InvalidateAll();
    SetDirty();
}

// A new group becomes the innermost one, because its header goes last and its footer first around
// the content row. The name is given inside the bracket, so the group already has it when the
// structure change ends. Without a report the group stays unnamed.
CFVGroupDesign* CFVDetailGridDesign::InsertGroup() {
    CFVReportDesign* root = Root();
    if (root)
        root->BeginStructureChange();
    m_groups.push_back(std::make_unique<CFVGroupDesign>(this));
    CFVGroupDesign* group = m_groups.back().get();
    if (root) {
        group->InitializeName(root->NewGroupName());
        root->EndStructureChange();
    }
    return group;
}

void CFVDetailGridDesign::DeleteGroup(CFVGroupDesign* group) {
    const int index = IndexOfGroup(group);
    // Leaving here, before the bracket is opened, keeps the Begin and End calls paired.
    if (index < 0)
        return;
    CFVReportDesign* root = Root();
    if (root)
        root->BeginStructureChange();
    std::unique_ptr<CFVGroupDesign> removed = std::move(m_groups[static_cast<size_t>(index)]);
    m_groups.erase(m_groups.begin() + index);
    removed.reset();
    if (root)
        root->EndStructureChange();
}

// The order of the groups decides how their bands nest, so a move counts as a structure change
// although nothing is added or removed.
void CFVDetailGridDesign::MoveGroup(CFVGroupDesign* group, int index) {
    CFVReportDesign* root = Root();
    if (root)
        root->BeginStructureChange();
    MoveInOwnedList(m_groups, IndexOfGroup(group), index);
    if (root)
        root->EndStructureChange();
    if (Designer())
        Designer()->InvalidateSurface();
}

// Replaces all columns with one for each field of the recordset. Returns false, with the grid
// unchanged, when the user declines to lose the present columns or when there are no fields.
bool CFVDetailGridDesign::AutoGenerateColumns() {
    using namespace FVReuse;
    if (!m_columns.empty() &&
        ShowMessageById(IDS_FVD_CLEAR_COLUMNS, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    const std::vector<std::unique_ptr<CFVFieldDesign>>& fields = m_recordset->Fields();
    if (fields.empty()) {
        ShowMessageById(IDS_FVD_NO_FIELDS, MB_ICONINFORMATION);
        return false;
    }
    // The grid is selected first so that the selection does not keep pointing at columns and cells
    // that are about to be destroyed.
    Select(false);
    while (!m_columns.empty())
        DeleteColumn(m_columns.front().get(), false);
    // Deleting the columns took their title cells, which leaves the group cells. Each pass removes
    // one and moves its children up, so a nested cell reaches the top level and is removed in a
    // later pass.
    while (!m_titleRow->TopLevel().empty())
        DeleteTitleCell(m_titleRow->TopLevel().front(), false);
    // Both the grid's index and the canvas go back to the first column, since the old scroll
    // position belonged to the deleted columns.
    SetFirstVisibleColumn(0);
    if (CFVLayoutCanvas* canvas = Designer() ? Designer()->Canvas() : nullptr)
        canvas->ShowFromColumn(0);
    CFVReportDesign* root = Root();
    for (auto& field : fields) {
        CFVColumnDesign* column = InsertColumn(false);
        // Columns are named after their fields; a name a column has already (letter case
        // ignored, as the engine finds columns) or no name keeps the new column's own.
        const CString name = field->GetName();
        if (!name.IsEmpty() && (!root || root->IsColumnNameUnique(name)))
            column->InitializeName(name);
        // The title shows the field's name even when the column could not take it. For fields Qty
        // and qty, the second column keeps its generated name but is titled qty.
        column->TitleCell()->SetTitleText(name.IsEmpty() ? column->GetName() : name);
        // Only a content cell that holds a field box can be bound to the field; with another kind
        // of box, or none, the column keeps just its name and title.
        if (auto* box = dynamic_cast<CFVFieldBoxDesign*>(column->ContentCell()->CellBox())) {
            box->DataField().Set(field.get());
            if (field->IsNumeric())
                box->SetTextAlign(36);
        }
    }
    RebuildTitleCells();
    NotifyColumnsChanged();
    return true;
}

// The surface

void CFVDetailGridDesign::SetFirstVisibleColumn(int index) {
    // The inner maximum keeps the upper bound at 0 for an empty grid, where the size less one
    // would be -1 and clamp would get its bounds the wrong way round.
    index = std::clamp(index, 0, std::max(0, static_cast<int>(m_columns.size()) - 1));
    if (index == m_firstVisibleColumn)
        return;
    m_firstVisibleColumn = index;
    InvalidateAll();
    InvalidateBands();
}

// Scrolls by whole columns until the column's content cell can be seen. A column without a content
// cell is ignored.
void CFVDetailGridDesign::EnsureCellVisible(const CFVColumnDesign* column) {
    if (!column || !column->ContentCell())
        return;
    const RECT cell = column->ContentCell()->Rect();
    const int visibleWidth = GetPageColumnWidth();
    int first = m_firstVisibleColumn;
    // A cell that starts left of the limit is scrolled out, at least in part, so it becomes the
    // first visible one itself.
    if (LeftLimit() > cell.left) {
        first = m_contentRow->IndexOfContainer(column->ContentCell());
    } else if (cell.right > visibleWidth) {
        // Columns are dropped from the left until their widths cover the part that sticks out.
        // With 300 visible and cell.right at 420, 120 are needed; widths of 80 and 60 add up to
        // 140, so the first visible index grows by 2. The last column is never scrolled away.
        const int need = cell.right - visibleWidth;
        int sum = 0;
        const int count = static_cast<int>(m_columns.size());
        while (sum < need && first < count - 1) {
            auto* shown = static_cast<CFVColumnContentCellDesign*>(m_contentRow->GetContainer(first));
            if (shown && shown->Column())
                sum += shown->Column()->Width().Pixels();
            ++first;
        }
    }
    // The canvas is asked when there is one, so that its own scrolling follows; otherwise the
    // grid's index is set directly.
    if (CFVLayoutCanvas* canvas = Designer() ? Designer()->Canvas() : nullptr)
        canvas->ShowFromColumn(first);
    else
        SetFirstVisibleColumn(first);
}

int CFVDetailGridDesign::GetPageColumnWidth() const {
    const CFVReportDesign* root = Root();
    const int printable = root ? root->PrintableWidthPixels() : 0;
    // Counts outside the range come only from templates: the surface shows them as the nearest.
    const int count = std::clamp<int>(m_pageColumnCount, 1, kMaxPageColumns);
    // Shares the printable width among the page columns after taking out the gaps between them:
    // 700 pixels, 3 columns and a spacing of 20 give (700 - 40) / 3 = 220. Gaps wider than the
    // page give 0 and not a negative width.
    return std::max(0, (printable - (count - 1) * m_pageColumnSpacing.Pixels()) / count);
}

// Adds up in 64 bits and then limits the sum, so very wide columns from a template cannot overflow
// an int.
int CFVDetailGridDesign::GetColumnsWidth() const {
    long long width = 0;
    for (auto& column : m_columns)
        width += column->Width().Pixels();
    return SurfacePosition(width);
}

// The width of the columns scrolled out on the left. The count of cells is checked as well as the
// index, because the index can briefly exceed it while the grid is being rebuilt.
int CFVDetailGridDesign::GetScrolledWidth() const {
    long long width = 0;
    for (int i = 0; i < m_firstVisibleColumn && i < m_contentRow->GetContainerCount(); ++i) {
        auto* cell = static_cast<CFVColumnContentCellDesign*>(m_contentRow->GetContainer(i));
        if (cell->Column())
            width += cell->Column()->Width().Pixels();
    }
    return SurfacePosition(width);
}

// The columns start right of the left border, which takes up room only when its style bit is set.
int CFVDetailGridDesign::LeftLimit() const {
    return (m_borderStyles & 1) ? m_borderWidth : 0;
}

// Gives 0 for a hidden line, so callers can add the width without asking whether the line is
// shown.
int CFVDetailGridDesign::ShownColLineWidth() const {
    return m_showColLine ? m_colLineWidth : 0;
}

int CFVDetailGridDesign::ShownRowLineWidth() const {
    return m_showRowLine ? m_rowLineWidth : 0;
}

// The grid's own font goes before the report's. The pointer is lent without a new reference, so
// the caller must not release it; it is null when neither has a font.
IFont* CFVDetailGridDesign::GetEffectiveFont() const {
    if (m_font)
        return m_font;
    const CFVReportDesign* root = Root();
    return root ? root->Font() : nullptr;
}

// Each band is laid out before its window is invalidated, so the next paint finds the new
// rectangles. Meant for changes that move cells, such as line and border widths; changes of colour
// only need InvalidateBands.
void CFVDetailGridDesign::InvalidateAll() {
    m_titleRow->Layout();
    if (HWND window = m_titleRow->Window())
        InvalidateRect(window, nullptr, TRUE);
    m_contentRow->Layout();
    if (HWND window = m_contentRow->Window())
        InvalidateRect(window, nullptr, TRUE);
    for (auto& group : m_groups) {
        for (CFVBandDesign* band : {static_cast<CFVBandDesign*>(&group->Header()),
                                    static_cast<CFVBandDesign*>(&group->Footer())}) {
            band->Layout();
            if (HWND window = band->Window())
                InvalidateRect(window, nullptr, TRUE);
        }
    }
    InvalidateWindows();
}

void CFVDetailGridDesign::InvalidateBands() {
    for (CFVBandDesign* band : Bands())
        band->InvalidateWindow();
}

// Fills the canvas right of the grid's windows. With several page columns the bands are only as
// wide as one of them and leave a part uncovered; the ruler has that width in every case, so its
// row is always filled.
void CFVDetailGridDesign::PaintBackground(HDC dc) {
    CFVLayoutCanvas* canvas = Designer() ? Designer()->Canvas() : nullptr;
    if (!canvas || !canvas->m_hWnd)
        return;
    const int canvasRight = canvas->ClientWidth();
    auto fillRightOf = [&](HWND window) {
        if (!window || !IsWindowVisible(window))
            return;
        RECT rect{};
        GetWindowRect(window, &rect);
        // GetWindowRect answers in screen coordinates, while the device context draws in those of
        // the canvas.
        MapWindowPoints(nullptr, canvas->m_hWnd, &rect);
        const RECT rest{rect.right, rect.top, canvasRight, rect.bottom};
        if (rest.right > rest.left)
            FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    };
    if (m_pageColumnCount > 1)
        for (CFVBandDesign* band : Bands())
            fillRightOf(band->Window());
    fillRightOf(RulerWindow());
}

void CFVDetailGridDesign::ConvertUnits(int oldUnit, int newUnit) {
    // As the report's own unit change: the gap between page columns keeps its length too.
    m_pageColumnSpacing.ConvertUnits(oldUnit, newUnit);
    // The cell rows, the columns and the group bands keep lengths of their own, so each has to be
    // converted along with the grid.
    m_contentRow->ConvertUnits(oldUnit, newUnit);
    m_titleRow->ConvertUnits(oldUnit, newUnit);
    for (auto& column : m_columns)
        column->ConvertUnits(oldUnit, newUnit);
    for (auto& group : m_groups) {
        group->Header().ConvertUnits(oldUnit, newUnit);
        group->Footer().ConvertUnits(oldUnit, newUnit);
    }
}

// Dialogs

FVCollectionFunctions ColumnCollection() {
    // The functions cast their owner to the grid without a check, so this collection may only be
    // run with a detail grid as owner. No move function is set for columns, unlike for groups.
    FVCollectionFunctions functions;
    functions.list = [](CFVDesignElement& owner) {
        std::vector<CFVDesignElement*> columns;
        for (auto& column : static_cast<CFVDetailGridDesign&>(owner).Columns())
            columns.push_back(column.get());
        return columns;
    };
    functions.add = [](CFVDesignElement& owner) -> CFVDesignElement* {
        return InsertColumnWithUndo(static_cast<CFVDetailGridDesign&>(owner));
    };
    // The owner is not needed, because a column is passed to the undo command on its own.
    functions.remove = [](CFVDesignElement&, CFVDesignElement& column) {
        DeleteColumnWithUndo(static_cast<CFVColumnDesign&>(column));
    };
    return functions;
}

// Changes made in the dialog go through the undo commands and not straight to InsertGroup,
// DeleteGroup and MoveGroup, so each can be undone by itself.
FVCollectionFunctions GroupCollection() {
    FVCollectionFunctions functions;
    functions.list = [](CFVDesignElement& owner) {
        std::vector<CFVDesignElement*> groups;
        for (auto& group : static_cast<CFVDetailGridDesign&>(owner).Groups())
            groups.push_back(group.get());
        return groups;
    };
    functions.add = [](CFVDesignElement& owner) -> CFVDesignElement* {
        return InsertGroupWithUndo(static_cast<CFVDetailGridDesign&>(owner));
    };
    functions.remove = [](CFVDesignElement&, CFVDesignElement& group) {
        DeleteGroupWithUndo(static_cast<CFVGroupDesign&>(group));
    };
    functions.move = [](CFVDesignElement& group, int index) {
        MoveGroupWithUndo(static_cast<CFVGroupDesign&>(group), index);
    };
    return functions;
}

void CFVDetailGridDesign::ShowColumnsDialog() {
    CFVCollectionDialog::Run(ColumnCollection(), *this);
}

void CFVDetailGridDesign::ShowGroupsDialog() {
    CFVCollectionDialog::Run(GroupCollection(), *this);
}

void CFVDetailGridDesign::ShowFieldsDialog() {
    m_recordset->ShowFieldsDialog();
}

void CFVDetailGridDesign::ShowColumnTitleLayoutDialog() {
    RunColumnTitleLayoutDialog(*this);
}

// Setters

void CFVDetailGridDesign::PutBackColor(OLE_COLOR value, int changeKind) {
    // An equal value neither records undo nor repaints. Colours do not move anything, so a repaint
    // of the bands is enough.
    if (StoreProperty(m_backColor, value, changeKind))
        InvalidateBands();
}

void CFVDetailGridDesign::PutBackgroundColor(OLE_COLOR value, int changeKind) {
    if (StoreProperty(m_backgroundColor, value, changeKind))
        InvalidateBands();
}

// Fonts are not compared, so each call records undo and repaints, even for the same font. Null
// takes the grid's own font away, and GetEffectiveFont then falls back to the report's.
void CFVDetailGridDesign::PutFont(IFont* font, int changeKind) {
    RecordPropertyUndo(changeKind);
    m_font = font;
    InvalidateBands();
}

void CFVDetailGridDesign::PutLineColor(OLE_COLOR value, int changeKind) {
    if (StoreProperty(m_lineColor, value, changeKind))
        InvalidateBands();
}

// The selection colours are not used when the bands are painted here, so there is nothing to
// repaint; the same goes for the setters below that only store their value.
void CFVDetailGridDesign::PutSelectionBackColor(OLE_COLOR value, int changeKind) {
    StoreProperty(m_selectionBackColor, value, changeKind);
}

void CFVDetailGridDesign::PutSelectionForeColor(OLE_COLOR value, int changeKind) {
    StoreProperty(m_selectionForeColor, value, changeKind);
}

// The left border's width is the columns' left limit, so a change shifts the cells and needs a new
// layout, not just a repaint.
void CFVDetailGridDesign::PutBorderWidth(SHORT value, int changeKind) {
    if (StoreProperty(m_borderWidth, value, changeKind))
        InvalidateAll();
}

void CFVDetailGridDesign::PutBorderColor(OLE_COLOR value, int changeKind) {
    if (StoreProperty(m_borderColor, value, changeKind))
        InvalidateBands();
}

// Turning the left edge on or off moves the columns by the border's width, which is why this lays
// out again.
void CFVDetailGridDesign::PutBorderStyles(LONG value, int changeKind) {
    if (StoreProperty(m_borderStyles, value, changeKind))
        InvalidateAll();
}

void CFVDetailGridDesign::PutFixCols(SHORT value, int changeKind) {
    StoreProperty(m_fixCols, value, changeKind);
}

// StoreFlag turns the value into TRUE or FALSE before it compares, so putting 5 over a stored TRUE
// is no change and records no undo.
void CFVDetailGridDesign::PutCenterView(SHORT value, int changeKind) {
    StoreFlag(m_centerView, value, changeKind);
}

void CFVDetailGridDesign::PutAlwaysShowHScrollBar(SHORT value, int changeKind) {
    StoreFlag(m_alwaysShowHScrollBar, value, changeKind);
}

void CFVDetailGridDesign::PutAlwaysShowVScrollBar(SHORT value, int changeKind) {
    StoreFlag(m_alwaysShowVScrollBar, value, changeKind);
}

void CFVDetailGridDesign::PutColumnMove(SHORT value, int changeKind) {
    StoreFlag(m_columnMove, value, changeKind);
}

void CFVDetailGridDesign::PutColumnResize(SHORT value, int changeKind) {
    StoreFlag(m_columnResize, value, changeKind);
}

void CFVDetailGridDesign::PutPageColumnCount(SHORT value, int changeKind) {
    // Equality is tested before the range, so an out-of-range count that came from a template can
    // be put back unchanged without an error.
    if (value == m_pageColumnCount)
        return;
    // The range is checked before undo is recorded, so a refused count leaves neither an undo
    // record nor a changed value.
    if (value < 1 || value > kMaxPageColumns)
        throw CFVException(FVReuse::IDS_FVD_PAGE_COLUMN_COUNT_RANGE);
    RecordPropertyUndo(changeKind);
    m_pageColumnCount = value;
    // The count sets the width of each band and of the ruler, so the whole surface is laid out
    // again.
    if (Designer())
        Designer()->RelayoutSurface();
}

void CFVDetailGridDesign::PutPageColumnDirection(LONG value, int changeKind) {
    StoreProperty(m_pageColumnDirection, value, changeKind);
}

void CFVDetailGridDesign::PutPageColumnSpacing(double units, int changeKind) {
    if (units == m_pageColumnSpacing.Units())
        return;
    // The check comes before the undo record, so if it throws, nothing has been recorded or
    // changed.
    CheckLengthOnPage(*this, "页栏间隙", units, FVPageAxis::across);
    RecordPropertyUndo(changeKind);
    if (const CFVReportDesign* root = Root())
        m_pageColumnSpacing.SetHorzUnits(units, *root);
    if (Designer())
        Designer()->RelayoutSurface();
}

// Switching the line changes the room left between the columns from its width to 0 or back, so the
// cells have to be laid out again.
void CFVDetailGridDesign::PutShowColLine(SHORT value, int changeKind) {
    if (StoreFlag(m_showColLine, value, changeKind))
        InvalidateAll();
}

void CFVDetailGridDesign::PutShowRowLine(SHORT value, int changeKind) {
    if (StoreFlag(m_showRowLine, value, changeKind))
        InvalidateAll();
}

void CFVDetailGridDesign::PutRowSelection(SHORT value, int changeKind) {
    StoreFlag(m_rowSelection, value, changeKind);
}

void CFVDetailGridDesign::PutColLineWidth(SHORT value, int changeKind) {
    if (StoreProperty(m_colLineWidth, value, changeKind))
        InvalidateAll();
}

void CFVDetailGridDesign::PutRowLineWidth(SHORT value, int changeKind) {
    if (StoreProperty(m_rowLineWidth, value, changeKind))
        InvalidateAll();
}

// The setters from here on concern the printed report and not the design surface, so they record
// undo and store the value without a refresh.
void CFVDetailGridDesign::PutPrintAdaptMethod(LONG value, int changeKind) {
    StoreProperty(m_printAdaptMethod, value, changeKind);
}

void CFVDetailGridDesign::PutPrintAdaptRepeat(SHORT value, int changeKind) {
    StoreFlag(m_printAdaptRepeat, value, changeKind);
}

void CFVDetailGridDesign::PutNewPage(LONG value, int changeKind) {
    StoreProperty(m_newPage, value, changeKind);
}

void CFVDetailGridDesign::PutAppendBlankRow(SHORT value, int changeKind) {
    StoreFlag(m_appendBlankRow, value, changeKind);
}

} // namespace fvdes
