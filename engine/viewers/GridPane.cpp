/*
 * Shows a report's detail grid as a pane of record and group rows under a tree of column titles,
 * with scrolling, a selection and mouse tools that move and size columns. Build reads settings,
 * titles and groups; LayOut then settles the scroll bars, their ranges, the columns and the rows,
 * and Paint and the hit tests work from the places stored there. Row heights are measured on
 * demand by moving the report's recordset, so layout, scrolling and painting finish by returning
 * it to the selected row. The title tree owns the columns, m_leaves lists them all by id, and
 * m_columns holds the shown ones in display order. A tool or a visibility change alters the tree
 * or a width and lays out again, while PostColumnLayout is what writes the result back to the
 * report's objects.
 */
#include "engine/viewers/GridPane.h"

#include "engine/generate/LayoutReads.h"
#include "engine/model/FolvoReport.h"

#include "fvegn30/FolvoReport.h"

#include "reuse/Drawing.h"
#include "reuse/PaneWindow.h"

#include "platform/base/Clock.h"
#include "platform/com/TextCompare.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <cstdlib>

namespace fvegn {

// A node of the title tree. A group title has sub-titles and no column of its own; a leaf has the
// column, its content cell and its widths. Each node lives on the heap behind a unique_ptr, so the
// raw pointers in m_leaves, m_columns, parent and Group::occupied stay good when a move reorders
// the vectors.
struct CFVGridPane::TitleCell {
    CComPtr<IFVColumnTitleCell> object;
    CString name;
    bool group = false;
    bool visible = true; // the shown flag (SetColumnVisible)
    // Not owned. Columns move only among their siblings, so this stays the same for the life of
    // the cell.
    TitleCell* parent = nullptr;
    std::vector<std::unique_ptr<TitleCell>> subs;
    std::unique_ptr<CFVScreenSection> section;
    // A column title cell's column.
    CComPtr<IFVColumn> column;
    CComPtr<IFVColumnContentCell> contentCell;
    std::unique_ptr<CFVScreenSection> content;
    // The leaf's index in m_leaves, or -1 for a group title. It does not change when columns are
    // moved or hidden, so it can be kept while positions in m_columns cannot.
    int id = -1;
    // The width the report gives, in pixels. Controls are stretched by width - designWidth: a
    // column of 100 sized to 130 lays out its controls with a change of 30.
    int designWidth = 0;
    int width = 0;
    // Left edge in window coordinates. A column scrolled away has one too, lying under the fixed
    // columns.
    int x = 0;
    // Also true for a column that is only partly visible at the right; IsColumnFullyVisible is the
    // stricter test.
    bool columnOnScreen = false;
    // Where the title shows.
    RECT rect{0, 0, 0, 0};
    bool onScreen = false;
    // For a group title, the widths of the sub-titles scrolled away at its left and lying beyond
    // the right edge. PaintTitleCell clips these parts off.
    int offLeft = 0;
    int offRight = 0;

    // A cell shows only if all its ancestors do. Hiding a group title leaves the flags of its
    // sub-titles alone, so they come back as they were when the group is shown again.
    bool IsShown() const {
        for (const TitleCell* cell = this; cell; cell = cell->parent)
            if (!cell->visible)
                return false;
        return true;
    }
};

// A group whose header or footer may show. An occupying header has no strip of its own across the
// grid: it is drawn in the occupied columns, over the rows of each entry in ranges, and the record
// cells there are left out.
struct CFVGridPane::Group {
    CComPtr<IFVGroup> object;
    // Counts the groups without the page groups, as the row information does. With a page group
    // followed by two others, those two have ordinals 0 and 1.
    LONG ordinal = 0;
    std::unique_ptr<CFVScreenSection> header;
    std::unique_ptr<CFVScreenSection> footer;
    bool occupies = false;
    std::vector<TitleCell*> occupied;
    FVOCGroupHeaderVAlign vAlign = fvbaTop;
    bool sameAsColumn = false;
    bool includeFooter = false;
    std::vector<std::pair<LONG, LONG>> ranges; // first and last rows
};

namespace {

int Width(const RECT& rect) {
    return rect.right - rect.left;
}
int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// Raises the report's section format event with the section as its one argument. Callers position
// the data first, so that a handler reads the values of the row about to be painted.
void FireSectionFormat(CFolvoReport* report, IUnknown* section) {
    CComPtr<IDispatch> dispatch;
    if (!report || !section || FAILED(section->QueryInterface(&dispatch)))
        return;
    VARIANT argument;
    VariantInit(&argument);
    // The VARIANT borrows the reference that dispatch holds. It must not be cleared here, since
    // VariantClear would release that reference a second time.
    argument.vt = VT_DISPATCH;
    argument.pdispVal = dispatch;
    report->FireEvent(DISPID_FVREPORT_SECTIONFORMAT, {argument});
}

// Copies a collection counted from 1 into a vector that holds references. Items that cannot be
// fetched are left out, so a position in the result need not match the index in the collection. A
// null collection gives an empty vector.
template <class Item, class Collection> std::vector<CComPtr<Item>> ItemsOf(Collection* collection) {
    std::vector<CComPtr<Item>> items;
    LONG count = 0;
    if (!collection || FAILED(collection->get_Count(&count)))
        return items;
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<Item> item;
        CComVariant index(static_cast<int>(i));
        if (SUCCEEDED(collection->get_Item(index, &item)) && item)
            items.push_back(item);
    }
    return items;
}

} // namespace

// Only stores its arguments. Build has to run before the pane can be laid out or painted.
CFVGridPane::CFVGridPane(CFVScreenLayout& layout, IFVDetailGrid* grid)
    : m_layout(layout), m_grid(grid) {}

CFVGridPane::~CFVGridPane() {
    // Takes a drag mark still on the window off again. This needs the window, so it comes before
    // anything is torn down.
    EndTool();
    // Destroying the parent window destroys its child windows too, so the bars may be gone
    // already; IsWindow tells.
    for (HWND bar : {m_hBar, m_vBar})
        if (bar && IsWindow(bar))
            DestroyWindow(bar);
}

HWND CFVGridPane::Window() const {
    return m_layout.Grid().Window();
}

// ---- Building ----

void CFVGridPane::Build() {
    CFVScreenGrid& grid = m_layout.Grid();
    // The order matters: the content cells are built with the row height from the settings, and
    // the groups look up their occupied columns by name among the titles.
    ReadSettings();
    ReadTitleCells();
    ReadGroups();
    // Other code indexes m_columns up to m_fixCols - 1 without a check, so the count has to stay
    // between 0 and the number of shown columns.
    m_fixCols = std::clamp(m_fixCols, 0, static_cast<int>(m_columns.size()));
    // Without an owner there are no bars. LayOutBars then shows none, and both scroll positions
    // stay 0.
    if (CFVScreenOwner* owner = grid.Owner()) {
        owner->AddPane(this);
        m_hBar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 0, 0, 0, grid.Window(),
                                nullptr, nullptr, nullptr);
        m_vBar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, grid.Window(),
                                nullptr, nullptr, nullptr);
    }
    // Stays 3 if the system call fails.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    m_wheelLines = static_cast<int>(lines);
    m_grid->_GetRowCount(&m_rowCount);
    // -1 stands for no selection in a grid without rows. ReturnToSelection tests for it before it
    // moves the data.
    m_selectedRow = m_rowCount > 0 ? 0 : -1;
    m_selectedColumn = 0;
    if (m_recordset)
        m_recordset->First();
    // Reports the starting cell to the owner as well. There was no earlier one, so row 0 and
    // column 0 are passed as the old cell.
    FireSelectionChange(0, 0);
}

void CFVGridPane::ReadSettings() {
    IFVDetailGrid* grid = m_grid;
    grid->get_Recordset(&m_recordset);
    grid->get_Font(&m_font);
    auto color = [grid](HRESULT (IFVDetailGrid::*get)(OLE_COLOR*), OLE_COLOR fallback) {
        return TranslatedColor(ReadProperty<OLE_COLOR>(grid, get, fallback));
    };
    auto flag = [grid](HRESULT (IFVDetailGrid::*get)(BOOL*)) {
        return ReadProperty<BOOL>(grid, get, FALSE) != FALSE;
    };
    m_backgroundColor = color(&IFVDetailGrid::get_BackgroundColor, 0x808080);
    m_lineColor = color(&IFVDetailGrid::get_LineColor, 0);
    m_borderColor = color(&IFVDetailGrid::get_BorderColor, 0);
    m_borderWidth = std::max<int>(ReadProperty<SHORT>(grid, &IFVDetailGrid::get_BorderWidth, 0), 0);
    m_borderStyles =
        ReadProperty<FVBorderStyles>(grid, &IFVDetailGrid::get_BorderStyles, FVBorderStyles(0));
    m_selectionColors.back = color(&IFVDetailGrid::get_SelectionBackColor, 0x800000);
    m_selectionColors.fore = color(&IFVDetailGrid::get_SelectionForeColor, 0xFFFFFF);
    m_fixCols = ReadProperty<SHORT>(grid, &IFVDetailGrid::get_FixCols, 0);
    m_centerView = flag(&IFVDetailGrid::get_CenterView);
    // Only 1 asks for a bar always shown.
    m_alwaysH = ReadProperty<BOOL>(grid, &IFVDetailGrid::get_AlwaysShowHScrollBar, FALSE) == 1;
    m_alwaysV = ReadProperty<BOOL>(grid, &IFVDetailGrid::get_AlwaysShowVScrollBar, FALSE) == 1;
    m_columnMove = flag(&IFVDetailGrid::get_ColumnMove);
    m_columnResize = flag(&IFVDetailGrid::get_ColumnResize);
    m_showColLine = flag(&IFVDetailGrid::get_ShowColLine);
    m_showRowLine = flag(&IFVDetailGrid::get_ShowRowLine);
    m_rowSelection = flag(&IFVDetailGrid::get_RowSelection);
    // Negative widths count as 0, which draws no line and takes no room from the cells.
    m_colLineWidth =
        std::max<int>(ReadProperty<SHORT>(grid, &IFVDetailGrid::get_ColLineWidth, 1), 0);
    m_rowLineWidth =
        std::max<int>(ReadProperty<SHORT>(grid, &IFVDetailGrid::get_RowLineWidth, 1), 0);

    CComPtr<IFVColumnContent> content;
    grid->get_ColumnContent(&content);
    if (content) {
        m_contentSection = std::make_unique<CFVScreenSection>(m_layout);
        // At least a pixel, because SetRanges divides by this height.
        m_contentRowHeight = std::max(
            m_layout.PixelsY(ReadProperty<double>(content.p, &IFVColumnContent::get_Height, 0)), 1);
        m_contentBack =
            ReadProperty<OLE_COLOR>(content.p, &IFVColumnContent::get_BackColor, 0xFFFFFF);
        // Falls back to the normal back colour, and equal colours mean no alternation. Both are
        // kept untranslated: PaintRecordRow compares them and translates the one it needs.
        m_alternateBack = ReadProperty<OLE_COLOR>(
            content.p, &IFVColumnContent::get_AlternatingBackColor, m_contentBack);
    }
    CComPtr<IFVColumnTitle> title;
    grid->get_ColumnTitle(&title);
    if (title) {
        // Kept as a section, the form in which the format event and SectionAt hand it out.
        title->QueryInterface(&m_titleSection);
        m_titleHeight =
            m_layout.PixelsY(ReadProperty<double>(title.p, &IFVColumnTitle::get_Height, 0));
        m_titleShown = ReadProperty<BOOL>(title.p, &IFVColumnTitle::get_Visible, TRUE) != FALSE;
    }
}

void CFVGridPane::ReadTitleCells() {
    CComPtr<IFVColumnTitle> title;
    m_grid->get_ColumnTitle(&title);
    CComPtr<IFVColumnTitleCells> cells;
    if (title)
        title->get_TitleCells(&cells);
    // Builds the tree in two passes: first every cell with its column, then the sections with
    // their controls. A cell that reads as null has nothing to show and is dropped.
    for (const auto& cell : ItemsOf<IFVColumnTitleCell>(cells.p)) {
        if (auto read = ReadTitleCell(cell, nullptr, 1))
            m_titles.push_back(std::move(read));
    }
    ComputeTitleRows();
    // The cells' controls once every column is known: controls align with columns.
    std::function<void(TitleCell&)> build = [&](TitleCell& cell) {
        cell.section = std::make_unique<CFVScreenSection>(m_layout);
        cell.section->BuildCell(cell.object, 0);
        if (cell.contentCell) {
            cell.content = std::make_unique<CFVScreenSection>(m_layout);
            cell.content->BuildCell(cell.contentCell, m_contentRowHeight);
        }
        for (auto& sub : cell.subs)
            build(*sub);
    };
    for (auto& cell : m_titles)
        build(*cell);
    // Fills m_columns for the first time, from the tree just read.
    RebuildColumns();
}

// Reads one title and, for a group, the titles below it. Null means that the cell shows nothing: a
// group without usable sub-titles or a leaf without a column. A leaf enters m_leaves as soon as it
// is read, which is sound because a group with at least one sub-title read is always kept, so the
// leaf ends up in the tree.
std::unique_ptr<CFVGridPane::TitleCell> CFVGridPane::ReadTitleCell(IFVColumnTitleCell* object,
                                                                   TitleCell* parent, int depth) {
    auto cell = std::make_unique<TitleCell>();
    cell->object = object;
    cell->parent = parent;
    CComBSTR name;
    object->get_Name(&name);
    cell->name = name ? name.ToCString() : CString();
    cell->group = ReadProperty<BOOL>(object, &IFVColumnTitleCell::get_GroupTitle, FALSE) != FALSE;
    cell->visible = ReadProperty<BOOL>(object, &IFVColumnTitleCell::get_Visible, TRUE) != FALSE;
    // Nesting is bounded, whatever a template holds.
    if (cell->group && depth < 64) {
        CComPtr<IFVColumnTitleCells> subs;
        object->get_SubTitles(&subs);
        for (const auto& sub : ItemsOf<IFVColumnTitleCell>(subs.p)) {
            if (auto read = ReadTitleCell(sub, cell.get(), depth + 1))
                cell->subs.push_back(std::move(read));
        }
        // A group title without sub-titles shows nothing.
        if (cell->subs.empty())
            return nullptr;
        return cell;
    }
    object->get_Column(&cell->column);
    if (!cell->column)
        return nullptr;
    cell->column->get_ContentCell(&cell->contentCell);
    cell->designWidth =
        m_layout.PixelsX(ReadProperty<double>(cell->column.p, &IFVColumn::get_Width, 0));
    cell->width = cell->designWidth;
    // Taken before the push, so the id equals the index the leaf gets: the first column read has
    // 0.
    cell->id = static_cast<int>(m_leaves.size());
    m_leaves.push_back(cell.get());
    return cell;
}

// Finds how many title rows the deepest branch needs. A plain column beside a group over two
// columns gives 2. Hidden cells count too, and the result is at least 1, so that it can divide the
// title height.
void CFVGridPane::ComputeTitleRows() {
    std::function<int(const TitleCell&)> depth = [&](const TitleCell& cell) {
        int deepest = 0;
        for (const auto& sub : cell.subs)
            deepest = std::max(deepest, depth(*sub));
        return deepest + 1;
    };
    m_titleRows = 1;
    for (const auto& cell : m_titles)
        m_titleRows = std::max(m_titleRows, depth(*cell));
}

// Walks the tree in order and lists the visible leaves; a hidden group leaves out everything below
// it. Must run after any change of order or visibility and before the next layout, which works
// from m_columns.
void CFVGridPane::RebuildColumns() {
    m_columns.clear();
    std::function<void(TitleCell&)> collect = [&](TitleCell& cell) {
        if (!cell.visible)
            return;
        if (!cell.group) {
            m_columns.push_back(&cell);
            return;
        }
        for (auto& sub : cell.subs)
            collect(*sub);
    };
    for (auto& cell : m_titles)
        collect(*cell);
    m_fixCols = std::clamp(m_fixCols, 0, static_cast<int>(m_columns.size()));
    // Without any columns the selected column becomes 0, which is then no valid index. Code that
    // uses it checks m_columns or its size first.
    m_selectedColumn = std::clamp<LONG>(m_selectedColumn, 0,
                                        std::max<LONG>(0, static_cast<LONG>(m_columns.size()) - 1));
}

void CFVGridPane::ReadGroups() {
    CComPtr<IFVGroups> groups;
    m_grid->get_Groups(&groups);
    LONG ordinal = 0;
    for (const auto& object : ItemsOf<IFVGroup>(groups.p)) {
        // Page groups have no rows in the grid. They are skipped before the ordinal is counted,
        // because the row information numbers the remaining groups only.
        if (ReadProperty<BOOL>(object.p, &IFVGroup::get_PageGroup, FALSE))
            continue;
        auto group = std::make_unique<Group>();
        group->object = object;
        group->ordinal = ordinal++;
        CComPtr<IFVGroupHeader> header;
        object->get_Header(&header);
        CComPtr<IFVGroupFooter> footer;
        object->get_Footer(&footer);
        if (header && ReadProperty<BOOL>(header.p, &IFVGroupHeader::get_Visible, TRUE)) {
            group->header = std::make_unique<CFVScreenSection>(m_layout);
            group->header->BuildSection(header);
            // Read only for a visible header, so occupies implies that header is set.
            // PaintOccupiedCells tests both, while the hit tests rely on it.
            group->occupies =
                ReadProperty<BOOL>(header.p, &IFVGroupHeader::get_OccupyColumn, FALSE);
            group->vAlign =
                ReadProperty<FVOCGroupHeaderVAlign>(header.p, &IFVGroupHeader::get_VAlign, fvbaTop);
            group->sameAsColumn =
                ReadProperty<BOOL>(header.p, &IFVGroupHeader::get_SameAsColumn, FALSE) != FALSE;
            group->includeFooter =
                ReadProperty<BOOL>(header.p, &IFVGroupHeader::get_IncludeFooter, FALSE) != FALSE;
            if (group->occupies) {
                CComBSTR names;
                header->get_OccupiedColumns(&names);
                std::string_view list = names ? names.view() : std::string_view();
                // Splits the names at semicolons. For "A;B" the first end is 1 and two characters
                // go, leaving "B"; then find has no match, end becomes the size 1, and the limit
                // in remove_prefix empties the list. Unknown names and group titles are passed
                // over.
                while (!list.empty()) {
                    const size_t end = std::min(list.find(';'), list.size());
                    if (TitleCell* cell = FindTitle(CString(list.substr(0, end)));
                        cell && !cell->group)
                        group->occupied.push_back(cell);
                    list.remove_prefix(std::min(end + 1, list.size()));
                }
            }
        }
        if (footer && ReadProperty<BOOL>(footer.p, &IFVGroupFooter::get_Visible, TRUE)) {
            group->footer = std::make_unique<CFVScreenSection>(m_layout);
            group->footer->BuildSection(footer);
        }
        m_groups.push_back(std::move(group));
    }
    LONG entries = 0;
    m_grid->_GetOccupyColumnGroupCount(&entries);
    for (LONG i = 0; i < entries; ++i) {
        LONG ordinalOf = 0;
        LONG first = 0;
        LONG last = 0;
        if (FAILED(m_grid->_GetOccupyColumnGroupInfo(i, &ordinalOf, &first, &last)))
            continue;
        // A range counts only for a group whose header is visible and occupies columns, and only
        // if it holds at least one row.
        if (Group* group = GroupByOrdinal(ordinalOf); group && group->occupies && last >= first)
            group->ranges.emplace_back(first, last);
    }
}

// Covers the group headers and footers only; the cells of the column titles and contents are not
// started here. StopItems goes through the same sections.
void CFVGridPane::StartItems() {
    CFVScreenGrid& grid = m_layout.Grid();
    for (auto& group : m_groups) {
        if (group->header)
            group->header->StartItems(grid);
        if (group->footer)
            group->footer->StartItems(grid);
    }
}

void CFVGridPane::StopItems() {
    for (auto& group : m_groups) {
        if (group->header)
            group->header->StopItems();
        if (group->footer)
            group->footer->StopItems();
    }
}

// Null for an ordinal that no group read here has, so callers test the result before they use it.
CFVGridPane::Group* CFVGridPane::GroupByOrdinal(LONG ordinal) const {
    for (const auto& group : m_groups)
        if (group->ordinal == ordinal)
            return group.get();
    return nullptr;
}

// Searches depth first, a group title before its sub-titles, and ignores case. Hidden cells are
// found too, which is what lets a hidden column be shown again by name. Of equal names the first
// in display order wins.
CFVGridPane::TitleCell* CFVGridPane::FindTitle(const CString& name) const {
    std::function<TitleCell*(const std::vector<std::unique_ptr<TitleCell>>&)> search =
        [&](const std::vector<std::unique_ptr<TitleCell>>& cells) -> TitleCell* {
        for (const auto& cell : cells) {
            if (EqualsIgnoreCase(cell->name.view(), name.view()))
                return cell.get();
            if (TitleCell* found = search(cell->subs))
                return found;
        }
        return nullptr;
    };
    return search(m_titles);
}

// ---- Columns for the controls aligned with them ----

int CFVGridPane::ColumnId(const CString& name) const {
    // Looks at columns only, so a group title of the same name does not stand in the way. The
    // first match in reading order wins, and -1 means there is none.
    for (const TitleCell* leaf : m_leaves)
        if (EqualsIgnoreCase(leaf->name.view(), name.view()))
            return leaf->id;
    return -1;
}

bool CFVGridPane::ColumnPlace(int id, int* x, int* width, bool* onScreen) const {
    // An id out of range leaves the outputs untouched. A hidden column still succeeds, with
    // onScreen false.
    if (id < 0 || id >= static_cast<int>(m_leaves.size()))
        return false;
    const TitleCell* leaf = m_leaves[static_cast<size_t>(id)];
    // columnOnScreen is set by the last layout only. The look-up in m_columns also catches a
    // column that has been taken out since.
    const bool shown = std::find(m_columns.begin(), m_columns.end(), leaf) != m_columns.end();
    *x = leaf->x;
    *width = leaf->width;
    *onScreen = shown && leaf->columnOnScreen;
    return true;
}

int CFVGridPane::ColumnLineWidth() const {
    return m_showColLine ? m_colLineWidth : 0;
}

// ---- Rows ----

bool CFVGridPane::RowInfoOf(LONG row, RowInfo& info) const {
    // What dataNo counts depends on the type: for a record row it is a record of the grid's
    // recordset, for a group row a record of that group's own dataset.
    return SUCCEEDED(m_grid->_GetRowInfo(row, &info.dataNo, &info.type, &info.group));
}

// Puts the data where the row's controls expect it. For a group row two things move: the group's
// dataset goes to the instance, and the recordset to a record within that instance. A row without
// information leaves both where they are.
void CFVGridPane::PositionOn(LONG row) {
    RowInfo info;
    if (!RowInfoOf(row, info) || !m_recordset)
        return;
    if (info.type == fvgrtRecord) {
        m_recordset->MoveTo(info.dataNo);
        return;
    }
    Group* group = GroupByOrdinal(info.group);
    CComPtr<IFVRecordset> dataset;
    if (group)
        group->object->get__Dataset(&dataset);
    if (!dataset)
        return;
    dataset->MoveTo(info.dataNo);
    // A header shows the instance's first record, a footer its last.
    CComPtr<IFVFields> fields;
    dataset->get_Fields(&fields);
    CComPtr<IFVField> bound;
    // If an instance has BeginNo 10 and EndNo 14, its header is shown with record 10 and its
    // footer with record 14.
    CComVariant name(info.type == fvgrtGroupHeader ? "BeginNo" : "EndNo");
    if (fields && SUCCEEDED(fields->get_Item(name, &bound)) && bound) {
        // Starts as TRUE, so a failed call counts as null and the recordset stays where it is.
        BOOL isNull = TRUE;
        bound->get_IsNull(&isNull);
        LONG record = 0;
        if (!isNull && SUCCEEDED(bound->get_AsInteger(&record)))
            m_recordset->MoveTo(record);
    }
}

// The design height plus the largest growth among the shown columns. With a height of 20 and
// growths of 0, 12 and 5 the row is 32 high. May leave the recordset on the measured record, so
// callers have to return it.
int CFVGridPane::RecordRowHeight(LONG record) {
    int growth = 0;
    bool measured = false;
    for (TitleCell* column : m_columns) {
        if (!column->content || !column->content->HasGrowingItems())
            continue;
        // The recordset moves only once a column with growing controls turns up. Without such
        // columns every record row has the same height and no data is touched.
        if (!measured) {
            m_recordset->MoveTo(record);
            measured = true;
        }
        // Starts again from the design height. The column's section serves all rows and may still
        // hold the rectangle of a row painted earlier.
        column->content->SetRect(RECT{0, 0, column->width, m_contentRowHeight});
        growth = std::max(
            growth, column->content->Measure(m_layout.Grid(), column->width - column->designWidth));
    }
    return m_contentRowHeight + growth;
}

// Measures the header or footer with the row's own data over the full content width. A section
// that is not shown gives 0.
int CFVGridPane::SectionRowHeight(const RowInfo& info, LONG row) {
    Group* group = GroupByOrdinal(info.group);
    CFVScreenSection* section = !group                          ? nullptr
                                : info.type == fvgrtGroupHeader ? group->header.get()
                                                                : group->footer.get();
    if (!section)
        return 0;
    PositionOn(row);
    section->SetRect(RECT{0, 0, Width(m_content), section->DesignHeight()});
    section->Measure(m_layout.Grid(), 0);
    return section->Height();
}

// Can return 0, as for a hidden header. The callers that add up or place rows count at least 1
// pixel for each, and they have to agree on that, or scroll positions and painted rows would not
// match. Leaves the data on the measured row.
int CFVGridPane::RowHeight(LONG row) {
    RowInfo info;
    if (!RowInfoOf(row, info))
        return 0;
    if (info.type == fvgrtRecord)
        return RecordRowHeight(info.dataNo);
    return SectionRowHeight(info, row);
}

// Whether all rows together are higher than the height: rows are at least a pixel each, so
// only a few rows need measuring.
bool CFVGridPane::RowsExceed(int height) {
    if (m_rowCount > height)
        return true;
    int total = 0;
    for (LONG row = 0; row < m_rowCount; ++row) {
        total += std::max(RowHeight(row), 1);
        if (total > height)
            return true;
    }
    return false;
}

// ---- Layout ----

void CFVGridPane::LayOut(const RECT& pane) {
    // Each step uses the one before: the bars settle m_content, the ranges measured against it
    // limit m_hPos and m_vPos, and the columns and rows are then placed from these positions.
    // Measuring moves the recordset, hence the return to the selected row at the end.
    m_pane = pane;
    LayOutBars(pane);
    SetRanges();
    LayOutColumns();
    LayOutRows();
    ReturnToSelection();
}

void CFVGridPane::LayOutBars(const RECT& pane) {
    CFVScreenGrid& grid = m_layout.Grid();
    const RECT gaps = grid.Gaps();
    const RECT inner = grid.InnerRect();
    int total = 0;
    for (const TitleCell* column : m_columns)
        total += column->width;
    // Border sides the viewer's own border or the report's edge make needless.
    m_borderSides = m_borderWidth > 0 ? m_borderStyles : 0;
    // Centred columns narrower than the pane have their border next to them rather than at the
    // viewer's edge, so the left and right sides are still needed.
    const bool narrow = m_centerView && total < Width(pane);
    if (gaps.left == 0 && grid.HasBorder() && !narrow)
        m_borderSides &= ~fvbsDrawLeft;
    if (gaps.right == 0 && grid.HasBorder() && !narrow)
        m_borderSides &= ~fvbsDrawRight;
    // Only a pane that starts right at the top of the inner area touches the viewer's border. With
    // a report header above it, the pane keeps its own top side.
    if (gaps.top == 0 && pane.top == inner.top && grid.HasBorder())
        m_borderSides &= ~fvbsDrawTop;
    if (gaps.bottom == 0 && pane.bottom == inner.bottom && grid.HasBorder())
        m_borderSides &= ~fvbsDrawBottom;

    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // The area left for titles and rows if the given bars are shown, with the border sides in use
    // taken off as well.
    auto content = [&](bool horizontal, bool vertical) {
        RECT rect = pane;
        if (horizontal)
            rect.bottom -= barHeight;
        if (vertical)
            rect.right -= barWidth;
        if (m_borderSides & fvbsDrawLeft)
            rect.left += m_borderWidth;
        if (m_borderSides & fvbsDrawTop)
            rect.top += m_borderWidth;
        if (m_borderSides & fvbsDrawRight)
            rect.right -= m_borderWidth;
        if (m_borderSides & fvbsDrawBottom)
            rect.bottom -= m_borderWidth;
        return rect;
    };
    // Rounded down so that every title row gets the same whole number of pixels. A height of 50
    // with 3 title rows becomes 48, which is 16 for each.
    m_titleArea = m_titleShown ? m_titleHeight - m_titleHeight % std::max(m_titleRows, 1) : 0;
    const bool bars = m_hBar && m_vBar;
    RECT rect = content(false, false);
    bool horizontal = bars && (m_alwaysH || total > Width(rect));
    rect = content(horizontal, false);
    bool vertical = bars && (m_alwaysV || RowsExceed(Height(rect) - m_titleArea));
    // A vertical bar takes width, which can make columns overflow that fitted before. Columns of
    // 495 fit a pane of 500, but with a bar of 17 only 483 are left, so the horizontal bar is
    // needed too. The vertical one is on already and needs no second check.
    if (vertical && !horizontal) {
        rect = content(false, true);
        horizontal = bars && total > Width(rect);
    }
    m_showH = horizontal;
    m_showV = vertical;
    m_content = content(m_showH, m_showV);
    if (!bars)
        return;
    // The horizontal bar lies along the bottom of the area around the gaps, not at the bottom of
    // the pane, and covers the left and right gaps too. The vertical one stands outside the right
    // gap, beside the pane. Where both show, each leaves the corner free.
    MoveWindow(m_hBar, inner.left - gaps.left, inner.bottom + gaps.bottom - barHeight,
               Width(pane) - (m_showV ? barWidth : 0) + gaps.left + gaps.right, barHeight, TRUE);
    MoveWindow(m_vBar, inner.right + gaps.right - barWidth, pane.top, barWidth,
               Height(pane) - (m_showH ? barHeight : 0), TRUE);
    ShowWindow(m_hBar, m_showH ? SW_SHOW : SW_HIDE);
    ShowWindow(m_vBar, m_showV ? SW_SHOW : SW_HIDE);
}

void CFVGridPane::SetRanges() {
    const LONG columns = static_cast<LONG>(m_columns.size());
    // Horizontal: pages of the columns that fit after the fixed ones.
    LONG hMax = 0;
    LONG hPage = 0;
    if (m_showH) {
        int room = Width(m_content) - GetSystemMetrics(SM_CXVSCROLL);
        LONG fit = 0;
        for (const TitleCell* column : m_columns) {
            room -= column->width;
            // A column that uses up the room exactly is not counted as fitting.
            if (room <= 0)
                break;
            ++fit;
        }
        // The largest position comes out as columns - fixed - 1, with the last column right after
        // the fixed ones. For 10 columns, 2 fixed and 6 fitting, the page is 4 and the maximum 10
        // + 4 - 2 - 2 = 10, so the position ends at 10 - 4 + 1 = 7, where column 9 comes first.
        hPage = std::max<LONG>(fit - m_fixCols, 1);
        hMax = std::max<LONG>(columns + hPage - m_fixCols - 2, 0);
    }
    LONG vMax = 0;
    LONG vPage = 0;
    if (m_showV) {
        const int rowsHeight = Height(m_content) - m_titleArea;
        // A page is counted in rows of the design height. Rows that have grown make fewer of them
        // fit.
        vPage = std::max(rowsHeight / m_contentRowHeight, 1);
        // The last position shows the last rows filling the grid, the last one whole at its
        // bottom: the rows that fit there are measured back from the end.
        const LONG lastTop =
            m_rowCount > 0 ? m_rowCount - std::max(RowsBefore(m_rowCount - 1, rowsHeight), 1) : 0;
        // A scroll bar's last position is its maximum - page + 1, so page - 1 is added to make
        // lastTop that position. For 100 rows of which the last 8 fit, lastTop is 92; with a page
        // of 10 the maximum is 101, and 101 - 10 + 1 is 92 again.
        vMax = lastTop + vPage - 1;
    }
    // Takes m_hPos or m_vPos by reference and pulls it back into the new range, with or without a
    // bar. This keeps the position within reach after columns were hidden or the pane has grown.
    auto set = [](HWND bar, LONG maximum, LONG page, LONG& position) {
        const LONG largest = maximum <= 0 ? 0 : std::max<LONG>(maximum - page + 1, 0);
        position = std::clamp<LONG>(position, 0, largest);
        if (!bar)
            return;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = maximum;
        info.nPage = static_cast<UINT>(page);
        info.nPos = position;
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
        EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH);
    };
    // Without its bar a direction shows everything from the start; an old position would hide
    // columns or rows with no bar to bring them back.
    if (!m_showH)
        m_hPos = 0;
    if (!m_showV)
        m_vPos = 0;
    set(m_hBar, hMax, hPage, m_hPos);
    set(m_vBar, vMax, vPage, m_vPos);
}

void CFVGridPane::LayOutColumns() {
    int total = 0;
    for (const TitleCell* column : m_columns)
        total += column->width;
    // The same centring rule as in SpanStart. The two must agree, or the group rows would not line
    // up with the columns.
    int x = m_content.left;
    if (m_centerView && total < Width(m_content))
        x += (Width(m_content) - total) / 2;
    const LONG columns = static_cast<LONG>(m_columns.size());
    const LONG fixed = std::min<LONG>(m_fixCols, columns);
    for (LONG i = 0; i < fixed; ++i) {
        m_columns[i]->x = x;
        m_columns[i]->columnOnScreen = true;
        x += m_columns[i]->width;
    }
    // The columns scrolled away lie under the fixed ones.
    const LONG firstScrolled = std::min<LONG>(fixed + m_hPos, columns);
    // Laid out backwards from the end of the fixed part, so that group titles reaching over
    // scrolled columns still get a left edge. With the content at 0, one fixed column of 100 and
    // two columns of 50 scrolled away, these lie at 50 and 0, and m_hOffset is 100.
    int back = x;
    m_hOffset = 0;
    for (LONG i = firstScrolled - 1; i >= fixed; --i) {
        back -= m_columns[i]->width;
        m_columns[i]->x = back;
        m_columns[i]->columnOnScreen = false;
        m_hOffset += m_columns[i]->width;
    }
    for (LONG i = firstScrolled; i < columns; ++i) {
        m_columns[i]->x = x;
        // A column counts as on screen as long as its left edge is not past the right border, even
        // if most of it is cut off.
        m_columns[i]->columnOnScreen = x <= m_content.right;
        x += m_columns[i]->width;
    }
    // Hidden columns are nowhere.
    for (TitleCell* leaf : m_leaves) {
        if (std::find(m_columns.begin(), m_columns.end(), leaf) == m_columns.end()) {
            leaf->columnOnScreen = false;
            leaf->x = m_content.left;
        }
    }
    // Comes out even, because m_titleArea was rounded to a multiple of the title rows.
    const int rowHeight = m_titleArea / std::max(m_titleRows, 1);
    for (auto& cell : m_titles)
        LayOutTitle(*cell, 0, m_content.top, m_titleArea, rowHeight);
}

// Places a title and everything below it. A leaf takes all the height that is left, a group title
// one row, with its sub-titles below. With three rows of 20, a column at the top level is 60 high,
// while a group is 20 high and the columns right under it 40. LayOutColumns must have set the
// columns' places first.
void CFVGridPane::LayOutTitle(TitleCell& cell, int, int top, int height, int rowHeight) {
    if (!cell.IsShown()) {
        cell.rect = RECT{0, top, 0, top};
        cell.onScreen = false;
        return;
    }
    const int rowLine = m_showRowLine ? m_rowLineWidth : 0;
    if (!cell.group) {
        cell.rect = RECT{cell.x, top, cell.x + cell.width, top + height};
        cell.onScreen = cell.columnOnScreen;
    } else {
        int left = 0;
        int width = 0;
        bool first = true;
        bool anyOnScreen = false;
        cell.offLeft = 0;
        cell.offRight = 0;
        for (auto& sub : cell.subs) {
            LayOutTitle(*sub, 0, top + rowHeight, height - rowHeight, rowHeight);
            if (!sub->IsShown())
                continue;
            if (first) {
                left = sub->rect.left;
                first = false;
            }
            // The shown sub-titles adjoin, so their widths add up to the group's width.
            width += Width(sub->rect);
            // Widths before the first sub-title on screen count as cut off at the left, later ones
            // off screen as cut off at the right. With sub-titles of 50, 60 and 70 and the first
            // scrolled away, offLeft is 50.
            if (sub->onScreen)
                anyOnScreen = true;
            else if (!anyOnScreen)
                cell.offLeft += Width(sub->rect);
            else
                cell.offRight += Width(sub->rect);
        }
        cell.rect = RECT{left, top, left + width, top + rowHeight};
        cell.onScreen = anyOnScreen;
    }
    // The controls get the cell without its line widths, so they do not run into the grid lines.
    // Titles off screen keep their old places, since they are not painted.
    if (cell.onScreen && cell.section) {
        const RECT controls{cell.rect.left, cell.rect.top,
                            cell.rect.right - (m_showColLine ? m_colLineWidth : 0),
                            cell.rect.bottom - rowLine};
        cell.section->SetRect(cell.rect);
        const int change = cell.group ? 0 : cell.width - cell.designWidth;
        cell.section->PlaceItems(controls, change, 0);
    }
}

void CFVGridPane::LayOutRows() {
    m_visibleRows.clear();
    // Keeps each row from m_vPos on until the height is covered, so the last one may be cut off.
    // With 100 pixels and rows of 40, three rows are kept, at 0, 40 and 80. At least one row is
    // kept even when there is no height left for rows.
    const int visibleHeight = Height(m_content) - m_titleArea;
    int y = m_content.top + m_titleArea;
    int covered = 0;
    for (LONG row = m_vPos; row < m_rowCount && (covered < visibleHeight || m_visibleRows.empty());
         ++row) {
        const int height = std::max(RowHeight(row), 1);
        m_visibleRows.push_back({row, y, height});
        y += height;
        covered += height;
        if (covered >= visibleHeight)
            break;
    }
}

// Rows before the row, counted back while they fit into the height.
int CFVGridPane::RowsBefore(LONG row, int height) {
    // The row itself counts as well: with rows of 30 and a height of 100 the result is 3. A row
    // higher than the height gives 0, so callers raise the result to 1.
    int rows = 0;
    for (LONG before = row; before >= 0; --before) {
        height -= std::max(RowHeight(before), 1);
        if (height < 0)
            break;
        ++rows;
    }
    return rows;
}

void CFVGridPane::ReturnToSelection() {
    // Fields read between two calls from outside should belong to the selected row, so whatever
    // moves the data for measuring or painting ends here.
    if (m_selectedRow >= 0)
        PositionOn(m_selectedRow);
}

// ---- Painting ----

int CFVGridPane::ColumnsWidth() const {
    int total = 0;
    for (const TitleCell* column : m_columns)
        total += column->width;
    return total;
}

// Where the span of all columns starts: moved with the horizontal scroll, or centred.
int CFVGridPane::SpanStart() const {
    const int total = ColumnsWidth();
    if (m_centerView && total < Width(m_content))
        return m_content.left + (Width(m_content) - total) / 2;
    return m_content.left - m_hOffset;
}

void CFVGridPane::Paint(HDC dc) {
    CFVScreenGrid& grid = m_layout.Grid();
    const bool anyOnScreen = std::any_of(m_columns.begin(), m_columns.end(),
                                         [](const TitleCell* c) { return c->columnOnScreen; });
    // Covers a grid without shown columns too, so the code below may use the first column.
    if (!anyOnScreen) {
        FillRectWith(dc, m_content, m_backgroundColor);
        PaintBorder(dc);
        return;
    }
    // Beside and below the grid.
    int first = m_content.right;
    int last = m_content.left;
    for (const TitleCell* column : m_columns) {
        if (!column->columnOnScreen)
            continue;
        first = std::min(first, column->x);
        last = std::max(last, column->x + column->width);
    }
    if (m_fixCols > 0)
        first = std::min(first, m_columns.front()->x);
    const int rowsBottom = m_visibleRows.empty()
                               ? m_content.top + m_titleArea
                               : m_visibleRows.back().top + m_visibleRows.back().height;
    // The fills reach over the border sides: a border drawn only along the columns leaves the
    // rest of its strip to them.
    const int left = (m_borderSides & fvbsDrawLeft) ? m_pane.left : m_content.left;
    const int right =
        (m_borderSides & fvbsDrawRight) ? m_content.right + m_borderWidth : m_content.right;
    const int bottom =
        (m_borderSides & fvbsDrawBottom) ? m_content.bottom + m_borderWidth : m_content.bottom;
    // Three strips around the cells are filled: left of the columns, right of them and below the
    // last row. The area of the cells themselves is left to their own painting.
    const int rowsEnd = std::min(rowsBottom, m_content.bottom);
    FillRectWith(dc, RECT{left, m_pane.top, first, rowsEnd}, m_backgroundColor);
    FillRectWith(dc, RECT{last, m_pane.top, right, rowsEnd}, m_backgroundColor);
    FillRectWith(dc, RECT{left, rowsEnd, right, bottom}, m_backgroundColor);

    // Rows leave out the cells an occupying header covers, and PaintOccupiedCells fills them
    // afterwards. The border is drawn once the clip is gone, because it lies outside m_content.
    grid.PushClip(dc, m_content);
    PaintTitle(dc);
    PaintRows(dc);
    PaintOccupiedCells(dc);
    grid.PopClip(dc);
    PaintBorder(dc);
    ReturnToSelection();
}

void CFVGridPane::PaintTitle(HDC dc) {
    if (!m_titleShown || m_titleArea <= 0)
        return;
    // Raised once for the whole title, before the first of its cells is painted.
    FireSectionFormat(m_layout.Grid().ReportObject(), m_titleSection);
    std::function<void(TitleCell&)> paint = [&](TitleCell& cell) {
        if (!cell.IsShown())
            return;
        if (cell.onScreen)
            PaintTitleCell(dc, cell);
        for (auto& sub : cell.subs)
            paint(*sub);
    };
    for (auto& cell : m_titles)
        paint(*cell);
}

void CFVGridPane::PaintTitleCell(HDC dc, TitleCell& cell) {
    CFVScreenGrid& grid = m_layout.Grid();
    // A group title shows only over its columns on screen.
    RECT clip = cell.rect;
    clip.left += cell.offLeft;
    clip.right -= cell.offRight;
    // Keeps the title of a scrolled column from painting over the fixed ones. The index is good
    // because m_fixCols is never larger than the number of shown columns.
    if (m_fixCols > 0 && !cell.group && !InFixedPart(cell)) {
        const TitleCell* lastFixed = m_columns[static_cast<size_t>(m_fixCols - 1)];
        clip.left = std::max<int>(clip.left, lastFixed->x + lastFixed->width);
    }
    grid.PushClip(dc, clip);
    cell.section->Paint(grid, dc, nullptr);
    grid.PopClip(dc);
    PaintGridLines(dc, cell.rect);
}

// Works out which horizontal parts are left for each group's header and footer row. The span
// starts as all columns and shrinks with each occupying group, so the groups after it in the list
// get only what remains. Group g has its header at 2 * g and its footer at 2 * g + 1.
std::vector<std::vector<std::pair<int, int>>> CFVGridPane::GroupRowSpans() const {
    // Per group: the header row's segments, then the footer row's.
    std::vector<std::vector<std::pair<int, int>>> spans(m_groups.size() * 2);
    const int start = SpanStart();
    std::vector<std::pair<int, int>> span{{start, start + ColumnsWidth()}};
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const Group& group = *m_groups[g];
        const auto before = span;
        // An occupying header gets no segments, since it is painted in its columns instead.
        if (!group.occupies) {
            spans[2 * g] = span;
        } else {
            for (const TitleCell* column : group.occupied) {
                if (!column->columnOnScreen)
                    continue;
                std::vector<std::pair<int, int>> cut;
                for (const auto& [from, to] : span) {
                    // Cuts the column out of each segment, together with the line before it. For a
                    // span of 0 to 300, a line of 1 and a column from 100 to 200, the parts 0 to
                    // 99 and 200 to 300 remain. If the column starts at 0, only 100 to 300 is
                    // left.
                    const int leftEnd = std::min(to, column->x - ColumnLineWidth());
                    if (leftEnd > from)
                        cut.emplace_back(from, leftEnd);
                    const int rightStart = std::max(from, column->x + column->width);
                    if (to > rightStart)
                        cut.emplace_back(rightStart, to);
                }
                span = std::move(cut);
            }
        }
        // The footer of an occupying group runs across the occupied columns too, unless
        // includeFooter lets them reach down beside it.
        spans[2 * g + 1] = group.occupies && !group.includeFooter ? before : span;
    }
    return spans;
}

void CFVGridPane::PaintRows(HDC dc) {
    const auto spans = GroupRowSpans();
    for (const VisibleRow& row : m_visibleRows) {
        VisibleRow painted = row;
        // The lower line belongs to the row's height and is taken off here; PaintGridLines draws
        // it just below the cell. A row without a section counts 1 pixel and so vanishes
        // altogether when the line is 1 or wider.
        painted.height -= m_showRowLine ? m_rowLineWidth : 0;
        if (painted.height <= 0)
            continue;
        RowInfo info;
        if (!RowInfoOf(row.row, info))
            continue;
        if (info.type == fvgrtRecord) {
            PaintRecordRow(dc, painted, info);
            continue;
        }
        size_t index = 0;
        for (size_t g = 0; g < m_groups.size(); ++g)
            if (m_groups[g]->ordinal == info.group)
                index = 2 * g + (info.type == fvgrtGroupFooter ? 1 : 0);
        PaintGroupRow(dc, painted, info, index < spans.size() ? spans[index] : spans.front());
    }
}

void CFVGridPane::PaintRecordRow(HDC dc, const VisibleRow& row, const RowInfo& info) {
    CFVScreenGrid& grid = m_layout.Grid();
    // Comes before the event, so that a handler finds this record's values.
    m_recordset->MoveTo(info.dataNo);
    if (CComPtr<IFVColumnContent> content; SUCCEEDED(m_grid->get_ColumnContent(&content)))
        FireSectionFormat(grid.ReportObject(), content);
    // The colours alternate by the row's number in the grid, group rows included, so rows 1, 3 and
    // 5 get the other colour. Without alternation null is passed further down in place of a row
    // colour.
    const bool alternate = m_contentBack != m_alternateBack;
    const COLORREF rowColor =
        TranslatedColor(alternate && row.row % 2 ? m_alternateBack : m_contentBack);
    // The line that PaintRows took off is added back, because the design height includes it. A row
    // of 33 with a line of 1 arrives as 32, and 32 + 1 - 20 gives a growth of 13.
    const int growth = row.height + (m_showRowLine ? m_rowLineWidth : 0) - m_contentRowHeight;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        TitleCell& column = *m_columns[i];
        if (!column.columnOnScreen || !column.content)
            continue;
        // Cells an occupying header covers leave their place to it.
        bool covered = false;
        for (const auto& group : m_groups) {
            if (!group->occupies || std::find(group->occupied.begin(), group->occupied.end(),
                                              &column) == group->occupied.end())
                continue;
            for (const auto& [first, last] : group->ranges)
                covered = covered || (row.row >= first && row.row <= last);
        }
        if (covered)
            continue;
        const RECT cell{column.x, row.top, column.x + column.width, row.top + row.height};
        const RECT controls{cell.left, cell.top, cell.right - (m_showColLine ? m_colLineWidth : 0),
                            cell.bottom};
        // Measured again for this record, because the column has one section for all rows and the
        // last measurement may have been for another. Only then does the section get the cell's
        // place on screen.
        column.content->SetRect(RECT{0, 0, Width(controls), m_contentRowHeight});
        column.content->Measure(grid, column.width - column.designWidth);
        column.content->SetRect(cell);
        column.content->PlaceItems(controls, column.width - column.designWidth, growth);
        // The selected column is a position in m_columns, like i, and not a column id.
        const bool selected = row.row == m_selectedRow &&
                              (m_rowSelection || static_cast<LONG>(i) == m_selectedColumn);
        grid.PushClip(dc, cell);
        column.content->Paint(grid, dc, selected ? &m_selectionColors : nullptr,
                              alternate ? &rowColor : nullptr);
        grid.PopClip(dc);
        PaintGridLines(dc, cell);
    }
}

void CFVGridPane::PaintGroupRow(HDC dc, const VisibleRow& row, const RowInfo& info,
                                const std::vector<std::pair<int, int>>& segments) {
    Group* group = GroupByOrdinal(info.group);
    CFVScreenSection* section = !group                          ? nullptr
                                : info.type == fvgrtGroupHeader ? group->header.get()
                                                                : group->footer.get();
    if (!section)
        return;
    CFVScreenGrid& grid = m_layout.Grid();
    PositionOn(row.row);
    // Has to measure in the same way as SectionRowHeight, or the controls would not suit the
    // height the row was given.
    section->SetRect(RECT{0, 0, Width(m_content), section->DesignHeight()});
    section->Measure(grid, 0);
    FireSectionFormat(grid.ReportObject(), section->Section());
    // A group row is selected as a whole, whatever the selected column, as SelectionRect also has
    // it.
    const bool selected = row.row == m_selectedRow;
    // The section spans all columns; each segment shows its part of it.
    const RECT whole{SpanStart(), row.top, SpanStart() + ColumnsWidth(), row.top + row.height};
    for (const auto& [from, to] : segments) {
        const RECT rect{from, row.top, to, row.top + row.height};
        section->SetRect(rect);
        section->PlaceItems(whole, 0, row.height - section->DesignHeight());
        grid.PushClip(dc, rect);
        section->Paint(grid, dc, selected ? &m_selectionColors : nullptr);
        grid.PopClip(dc);
        PaintGridLines(dc, rect);
    }
}

// Paints each occupying header once for every range in view, over all rows of the range. The same
// header section is positioned, measured and placed anew for each range and column.
void CFVGridPane::PaintOccupiedCells(HDC dc) {
    if (m_visibleRows.empty())
        return;
    CFVScreenGrid& grid = m_layout.Grid();
    const LONG firstVisible = m_visibleRows.front().row;
    const LONG lastVisible = m_visibleRows.back().row;
    for (const auto& group : m_groups) {
        if (!group->occupies || !group->header)
            continue;
        CComPtr<IFVRecordset> dataset;
        group->object->get__Dataset(&dataset);
        for (size_t k = 0; k < group->ranges.size(); ++k) {
            const auto [first, last] = group->ranges[k];
            if (last < firstVisible || first > lastVisible)
                continue;
            // The span: its visible rows, and above them the rows scrolled away.
            int top = 0;
            int bottom = 0;
            for (const VisibleRow& row : m_visibleRows) {
                if (row.row == std::max(first, firstVisible))
                    top = row.top;
                if (row.row <= last)
                    bottom = row.top + row.height;
            }
            // The part scrolled away is added above, so that the header scrolls with its rows. For
            // rows 5 to 9 of 20 pixels, with row 7 first on screen at 50, the span runs from 10 to
            // 110.
            for (LONG row = first; row < firstVisible; ++row)
                top -= std::max(RowHeight(row), 1);
            // Must come after the heights above, since measuring rows moves the data. The position
            // in ranges then serves as the record number in the group's dataset.
            PositionOn(first);
            if (dataset)
                dataset->MoveTo(static_cast<LONG>(k));
            FireSectionFormat(grid.ReportObject(), group->header->Section());
            CFVScreenSection& header = *group->header;
            const int spanHeight = bottom - top;
            header.SetRect(RECT{0, 0, Width(m_content), header.DesignHeight()});
            header.Measure(grid, 0);
            const int height = header.Height();
            int sectionTop = top;
            // In a span from 10 to 110, a header 30 high starts at 10 for the top, at 80 for the
            // bottom and at 45 for the middle.
            if (group->vAlign == fvbaBottom)
                sectionTop = bottom - height;
            else if (group->vAlign == fvbaMiddle)
                sectionTop = top + (spanHeight - height) / 2;
            for (TitleCell* column : group->occupied) {
                if (!column->columnOnScreen)
                    continue;
                const RECT whole{column->x, top, column->x + column->width, bottom};
                grid.PushClip(dc, whole);
                // With sameAsColumn each column shows its own content cell here, and the header
                // only gives the height.
                CFVScreenSection& shown =
                    group->sameAsColumn && column->content ? *column->content : header;
                const RECT placed{column->x, sectionTop, column->x + column->width,
                                  sectionTop + height};
                // The section may be lower than the span, so the rest is filled in its colour
                // first.
                FillRectWith(dc, whole, shown.BackColor());
                shown.SetRect(placed);
                // The header's controls are placed from the first occupied column in every pass,
                // so they run on across the columns while the clip shows one column's part at a
                // time. A column's own content cell is placed from that column.
                shown.PlaceItems(RECT{group->sameAsColumn ? column->x : group->occupied.front()->x,
                                      sectionTop, column->x + column->width, sectionTop + height},
                                 0, height - shown.DesignHeight());
                shown.Paint(grid, dc, nullptr);
                grid.PopClip(dc);
                PaintGridLines(dc, whole);
            }
        }
    }
}

void CFVGridPane::PaintGridLines(HDC dc, const RECT& cell) {
    if (m_showRowLine && m_rowLineWidth > 0) {
        // Declared before the selector, so the selector is destroyed first. GDI does not delete a
        // pen that is still selected into a device context.
        FVReuse::CFVGdiHandle pen(FVReuse::CreateGeometricPen(m_rowLineWidth, m_lineColor, 0));
        FVReuse::CFVObjectSelector select(dc, pen.Get());
        // A pen is centred on its path, hence the half width: a line of 3 is centred on bottom + 1
        // and covers bottom to bottom + 2.
        const int y = cell.bottom + m_rowLineWidth / 2;
        MoveToEx(dc, cell.left, y, nullptr);
        // Drawn on by the width of the column line, so that the corner between the two lines is
        // filled.
        LineTo(dc, cell.right + (m_showColLine ? m_colLineWidth : 0), y);
    }
    if (m_showColLine && m_colLineWidth > 0) {
        FVReuse::CFVGdiHandle pen(FVReuse::CreateGeometricPen(m_colLineWidth, m_lineColor, 0));
        FVReuse::CFVObjectSelector select(dc, pen.Get());
        const int x = cell.right + m_colLineWidth / 2;
        MoveToEx(dc, x, cell.top, nullptr);
        LineTo(dc, x, cell.bottom + (m_showRowLine ? m_rowLineWidth : 0));
    }
}

void CFVGridPane::PaintBorder(HDC dc) {
    if (!m_borderSides || m_borderWidth <= 0)
        return;
    RECT rect = m_pane;
    if (m_showH)
        rect.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    if (m_showV)
        rect.right -= GetSystemMetrics(SM_CXVSCROLL);
    int total = 0;
    for (const TitleCell* column : m_columns)
        total += column->width;
    // Centred columns that leave room beside them get the border around themselves instead of
    // around the pane.
    if (m_centerView && !m_columns.empty() && total < Width(m_content)) {
        rect.left = m_columns.front()->x - m_borderWidth;
        rect.right = m_columns.back()->x + m_columns.back()->width;
    }
    DrawBorderLines(dc, rect, m_borderSides, m_borderWidth, m_borderColor);
}

// ---- Selection and scrolling ----

void CFVGridPane::Invalidate(const RECT* rect) {
    // Null stands for the whole pane. The background is not erased, because Paint fills every part
    // of the pane itself.
    if (Window())
        InvalidateRect(Window(), rect ? rect : &m_pane, FALSE);
}

RECT CFVGridPane::SelectionRect(LONG row, LONG column) const {
    for (const VisibleRow& visible : m_visibleRows) {
        if (visible.row != row)
            continue;
        RowInfo info;
        // Group rows, and all rows under row selection, are marked across the full width. A row
        // whose information cannot be read is treated the same way.
        const bool wholeRow = m_rowSelection || !RowInfoOf(row, info) || info.type != fvgrtRecord;
        if (wholeRow || column < 0 || column >= static_cast<LONG>(m_columns.size()))
            return RECT{m_content.left, visible.top, m_content.right, visible.top + visible.height};
        const TitleCell* cell = m_columns[static_cast<size_t>(column)];
        return RECT{cell->x, visible.top, cell->x + cell->width, visible.top + visible.height};
    }
    // An empty rectangle means that the row is not on screen, and InvalidateSelection then does
    // nothing.
    return RECT{0, 0, 0, 0};
}

void CFVGridPane::InvalidateSelection(LONG row, LONG column) {
    const RECT rect = SelectionRect(row, column);
    if (!IsRectEmpty(&rect))
        Invalidate(&rect);
}

// A column out of range counts as visible, so nothing is scrolled for it. A column wider than the
// content never passes, which is why Select limits its attempts.
bool CFVGridPane::IsColumnFullyVisible(LONG column) const {
    if (column < 0 || column >= static_cast<LONG>(m_columns.size()))
        return true;
    const TitleCell* cell = m_columns[static_cast<size_t>(column)];
    return cell->columnOnScreen && cell->x + cell->width <= m_content.right;
}

void CFVGridPane::FireSelectionChange(LONG oldRow, LONG oldColumn) {
    if (CFVScreenOwner* owner = m_layout.Grid().Owner())
        owner->OnSelectionCellChange(oldRow, oldColumn);
}

void CFVGridPane::FireLayoutChange() {
    if (CFVScreenOwner* owner = m_layout.Grid().Owner())
        owner->OnColumnLayoutChange();
}

// Selects a cell and brings its row into view. Row and column are limited to the grid, so callers
// may simply pass the neighbour of the current cell, even at an edge. The owner is told after the
// new cell has been stored.
void CFVGridPane::Select(LONG row, LONG column, bool revealColumn) {
    if (m_rowCount <= 0 || m_columns.empty())
        return;
    column = std::clamp<LONG>(column, 0, static_cast<LONG>(m_columns.size()) - 1);
    row = std::clamp<LONG>(row, 0, m_rowCount - 1);
    // The row comes into view: at the top when it lies above, at the bottom when below.
    const int visibleHeight = Height(m_content) - m_titleArea;
    if (row < m_vPos) {
        SetVScrollPos(row);
    } else {
        // A row cut off at the bottom does not count as shown. If row 20 has to come in and 8 rows
        // fit, the position becomes 20 - 8 + 1 = 13, and rows 13 to 20 show.
        const bool shownWhole =
            std::any_of(m_visibleRows.begin(), m_visibleRows.end(), [&](const VisibleRow& v) {
                return v.row == row && v.top + v.height <= m_content.bottom;
            });
        if (!shownWhole && m_showV)
            SetVScrollPos(row - std::max(RowsBefore(row, visibleHeight), 1) + 1);
    }
    RowInfo info;
    const bool record = RowInfoOf(row, info) && info.type == fvgrtRecord;
    // Comes after the vertical scrolling, so that a selected row scrolled out of view still
    // returns. An unchanged cell goes on from here only if it lies in a record row and its column
    // does not show whole.
    if (row == m_selectedRow && column == m_selectedColumn &&
        (!record || IsColumnFullyVisible(column)))
        return;
    // Fixed columns do not scroll, so there is nothing to gain for them.
    if (revealColumn && record && !IsColumnFullyVisible(column) && column >= m_fixCols) {
        // Scroll one column at a time until the column shows whole.
        for (int guard = 0;
             guard < static_cast<int>(m_columns.size()) && !IsColumnFullyVisible(column); ++guard) {
            const LONG before = m_hPos;
            // A column cut off at the right needs one step more; one that is off screen is brought
            // right behind the fixed columns. With 2 fixed, column 6 needs position 4.
            const LONG target = m_columns[static_cast<size_t>(column)]->columnOnScreen
                                    ? m_hPos + 1
                                    : column - m_fixCols;
            SetHScrollPos(target);
            // The position has reached its limit, so further steps would change nothing.
            if (m_hPos == before)
                break;
        }
    }
    const LONG oldRow = m_selectedRow;
    const LONG oldColumn = m_selectedColumn;
    InvalidateSelection(oldRow, oldColumn);
    m_selectedRow = row;
    m_selectedColumn = column;
    InvalidateSelection(row, column);
    // Paints at once, before the owner is told. A paint here also ends with the recordset on the
    // new row.
    if (Window())
        UpdateWindow(Window());
    FireSelectionChange(oldRow, oldColumn);
}

// Moves to a position limited by the range SetRanges gave the bar. Without a bar on show only 0 is
// possible. An unchanged position returns before anything is laid out again.
void CFVGridPane::SetVScrollPos(LONG position) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    LONG largest = 0;
    if (m_vBar && GetScrollInfo(m_vBar, SB_CTL, &info) && m_showV)
        largest =
            info.nMax <= 0 ? 0 : std::max<LONG>(info.nMax - static_cast<LONG>(info.nPage) + 1, 0);
    position = std::clamp<LONG>(position, 0, largest);
    if (position == m_vPos)
        return;
    m_vPos = position;
    if (m_vBar)
        SetScrollPos(m_vBar, SB_CTL, position, TRUE);
    // The columns keep their places in a vertical scroll, so only the rows are placed again.
    LayOutRows();
    Invalidate();
    ReturnToSelection();
}

void CFVGridPane::SetHScrollPos(LONG position) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    LONG largest = 0;
    if (m_hBar && GetScrollInfo(m_hBar, SB_CTL, &info) && m_showH)
        largest =
            info.nMax <= 0 ? 0 : std::max<LONG>(info.nMax - static_cast<LONG>(info.nPage) + 1, 0);
    position = std::clamp<LONG>(position, 0, largest);
    if (position == m_hPos)
        return;
    m_hPos = position;
    if (m_hBar)
        SetScrollPos(m_hBar, SB_CTL, position, TRUE);
    // Columns take new places, and with them the titles over them.
    LayOutColumns();
    LayOutRows();
    Invalidate();
    ReturnToSelection();
}

// Scrolls by a number of rows and takes the selection along. The delta may be far too large, since
// SetVScrollPos limits it. If the position cannot change, the selection stays as well.
void CFVGridPane::ScrollRows(LONG delta) {
    const LONG before = m_vPos;
    SetVScrollPos(m_vPos + delta);
    if (m_vPos == before || m_visibleRows.empty())
        return;
    // The selection moves with the rows: to the first row shown, or to the last whole one (a
    // row that ends at the grid's bottom edge is whole).
    LONG row = m_visibleRows.front().row;
    if (m_vPos > before) {
        const VisibleRow& last = m_visibleRows.back();
        row = last.row;
        // With rows 10 to 15 on screen and 15 cut off, row 14 is selected. Choosing row 15 would
        // make Select scroll once more to show it whole.
        if (last.top + last.height > m_content.bottom && m_visibleRows.size() > 1)
            row = m_visibleRows[m_visibleRows.size() - 2].row;
    }
    // False, so that scrolling up or down does not also shift the columns.
    Select(row, m_selectedColumn, false);
    if (Window())
        UpdateWindow(Window());
}

void CFVGridPane::ScrollColumns(LONG delta) {
    // The selected cell stays as it is here, unlike in ScrollRows.
    SetHScrollPos(m_hPos + delta);
}

void CFVGridPane::OnScrollMessage(bool vertical, WORD code) {
    HWND bar = vertical ? m_vBar : m_hBar;
    SCROLLINFO info;
    info.fMask = SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    if (!bar || !GetScrollInfo(bar, SB_CTL, &info))
        return;
    const LONG page = std::max<LONG>(static_cast<LONG>(info.nPage), 1);
    LONG delta = 0;
    switch (code) {
    case SB_LINEUP:
        delta = -1;
        break;
    case SB_LINEDOWN:
        delta = 1;
        break;
    case SB_PAGEUP:
        delta = -page;
        break;
    case SB_PAGEDOWN:
        delta = page;
        break;
    // The tracking position comes from the bar, as the message itself carries only 16 bits. It is
    // absolute, so the current position is taken off to get a delta.
    case SB_THUMBTRACK:
        delta = info.nTrackPos - (vertical ? m_vPos : m_hPos);
        break;
    default:
        // Other codes, such as the end of a drag, need no step: the rows or columns have already
        // followed the thumb.
        return;
    }
    vertical ? ScrollRows(delta) : ScrollColumns(delta);
}

void CFVGridPane::OnWheel(WPARAM wParam) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    SCROLLINFO info;
    info.fMask = SIF_PAGE;
    const LONG page = m_vBar && GetScrollInfo(m_vBar, SB_CTL, &info)
                          ? std::max<LONG>(static_cast<LONG>(info.nPage), 1)
                          : 1;
    // The system reports scrolling by whole pages as the largest UINT, which became -1 in the cast
    // to int. With any other setting a wheel message moves one row. Turning the wheel towards the
    // user gives a negative delta and moves down.
    const LONG step = m_wheelLines == -1 ? page : 1;
    ScrollRows(delta <= 0 ? step : -step);
}

void CFVGridPane::OnSettingChange() {
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    m_wheelLines = static_cast<int>(lines);
}

void CFVGridPane::KeyScroll(UINT key, bool ctrl) {
    SCROLLINFO info;
    info.fMask = SIF_PAGE | SIF_RANGE;
    auto page = [&](HWND bar) {
        // A missing bar or a failed call gives a page of 1, so that the keys still move something.
        return bar && GetScrollInfo(bar, SB_CTL, &info)
                   ? std::max<LONG>(static_cast<LONG>(info.nPage), 1)
                   : 1;
    };
    const LONG rows = page(m_vBar);
    const LONG columns = page(m_hBar);
    switch (key) {
    case VK_PRIOR:
        ctrl ? ScrollColumns(-columns) : ScrollRows(-rows);
        break;
    case VK_NEXT:
        ctrl ? ScrollColumns(columns) : ScrollRows(rows);
        break;
    case VK_END:
        // The full count as a delta overshoots on purpose, and the limit in the scroll setters
        // turns it into the last position. In the same way Home takes the current position off to
        // arrive at 0. Without Ctrl both keys move the columns, with it the rows.
        ctrl ? ScrollRows(m_rowCount) : ScrollColumns(static_cast<LONG>(m_columns.size()));
        break;
    case VK_HOME:
        ctrl ? ScrollRows(-m_vPos) : ScrollColumns(-m_hPos);
        break;
    case VK_LEFT:
        ScrollColumns(ctrl ? -columns : -1);
        break;
    case VK_RIGHT:
        ScrollColumns(ctrl ? columns : 1);
        break;
    case VK_UP:
        ScrollRows(ctrl ? -rows : -1);
        break;
    case VK_DOWN:
        ScrollRows(ctrl ? rows : 1);
        break;
    default:
        break;
    }
}

// Moves the selection with the keys. True means that the key is dealt with; false leaves it to the
// caller, for instance at the edge of the visible rows, where scrolling has to take over.
bool CFVGridPane::OnKey(UINT key, int shift) {
    // Escape ends a drag as losing the focus does: the columns stay as they were.
    if (key == VK_ESCAPE && IsDragging()) {
        EndTool();
        return true;
    }
    // Nothing to move in: every key is taken and does nothing.
    if (m_rowCount <= 0 || m_columns.empty())
        return true;
    const bool ctrl = (shift & FVReuse::kCtrlKeyState) != 0;
    RowInfo info;
    const bool record = RowInfoOf(m_selectedRow, info) && info.type == fvgrtRecord;
    switch (key) {
    case VK_END:
        if (!m_rowSelection)
            return false;
        ScrollRows(m_rowCount);
        return true;
    case VK_HOME:
        if (!m_rowSelection)
            return false;
        ScrollRows(-m_vPos);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        // In a group row or under row selection there is no single cell to move from.
        if (ctrl || m_rowSelection || !record)
            return false;
        Select(m_selectedRow, m_selectedColumn + (key == VK_LEFT ? -1 : 1), true);
        return true;
    case VK_UP:
        // On the first visible row the key is left to the caller.
        if (ctrl || m_visibleRows.empty() || m_selectedRow <= m_visibleRows.front().row)
            return false;
        Select(m_selectedRow - 1, m_selectedColumn, false);
        return true;
    case VK_DOWN: {
        if (ctrl)
            return false;
        // The last visible row may be cut off, so the end is taken to be the row before it. With
        // rows 5 to 12 on screen, Down from row 11 is left to the caller if there is a vertical
        // bar; otherwise the selection just moves on.
        const bool atEnd = m_visibleRows.size() >= 2 &&
                           m_selectedRow >= m_visibleRows[m_visibleRows.size() - 2].row;
        if (atEnd && m_showV)
            return false;
        Select(m_selectedRow + 1, m_selectedColumn, false);
        return true;
    }
    default:
        return false;
    }
}

// ---- Hit tests ----

const CFVGridPane::VisibleRow* CFVGridPane::VisibleRowAt(int y) const {
    // The result points into m_visibleRows and is good only until the rows are laid out again. The
    // part of a row below the content does not count.
    for (const VisibleRow& row : m_visibleRows)
        if (y >= row.top && y < row.top + row.height && y < m_content.bottom)
            return &row;
    return nullptr;
}

int CFVGridPane::ColumnAtX(int x) const {
    // The fixed columns lie above the ones scrolled under them.
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        const TitleCell* column = m_columns[static_cast<size_t>(i)];
        if (column->columnOnScreen && x >= column->x && x < column->x + column->width)
            return i;
    }
    return -1;
}

// Finds the title under the point, or the one whose right edge is close to it. With a reach of 2,
// a title from 100 to 200 is hit on its body from 100 to 197 and on its edge from 198 to 202. The
// edge wins over the body of the next title, so the first pixels of a title still size the one
// before it.
CFVGridPane::TitleCell* CFVGridPane::TitleCellAtPoint(POINT point, bool* edge) const {
    TitleCell* body = nullptr;
    TitleCell* border = nullptr;
    // An edge is taken this near, 2 pixels at 96 dots per inch.
    const int reach = gdi::ScaleForScreen(2);
    std::function<void(const std::vector<std::unique_ptr<TitleCell>>&)> search =
        [&](const std::vector<std::unique_ptr<TitleCell>>& cells) {
            for (const auto& cell : cells) {
                if (!cell->IsShown())
                    continue;
                const RECT& r = cell->rect;
                if (cell->onScreen && point.y >= r.top && point.y < r.bottom) {
                    if (point.x >= r.left && point.x < r.right - reach && !body)
                        body = cell.get();
                    else if (point.x >= r.right - reach && point.x <= r.right + reach && !border)
                        border = cell.get();
                }
                search(cell->subs);
            }
        };
    search(m_titles);
    *edge = border != nullptr;
    return border ? border : body;
}

// Finds the group whose occupying header covers the point: the row must lie in one of its ranges
// and x in one of its columns, including the line at the right. A group found here has a header,
// so callers use it without a test.
const CFVGridPane::Group* CFVGridPane::OccupiedAt(POINT point) const {
    const VisibleRow* row = VisibleRowAt(point.y);
    if (!row)
        return nullptr;
    for (const auto& group : m_groups) {
        if (!group->occupies)
            continue;
        bool inColumn = false;
        for (const TitleCell* column : group->occupied)
            inColumn = inColumn || (column->columnOnScreen && point.x >= column->x &&
                                    point.x < column->x + column->width + ColumnLineWidth());
        if (!inColumn)
            continue;
        for (const auto& [first, last] : group->ranges)
            if (row->row >= first && row->row <= last)
                return group.get();
    }
    return nullptr;
}

// Tells which part of the grid lies under the point. The order of the tests decides: occupied
// cells lie over record rows, so they are tried before the rows.
CFVGridPane::Hit CFVGridPane::HitTest(POINT point) const {
    if (m_columns.empty())
        return Hit::Nothing;
    if (!PtInRect(&m_content, point))
        return Hit::Outside;
    if (point.y < m_content.top + m_titleArea) {
        bool edge = false;
        const TitleCell* cell = TitleCellAtPoint(point, &edge);
        if (!cell)
            return Hit::Nothing;
        if (edge)
            return cell->group ? Hit::GroupTitleEdge : Hit::TitleEdge;
        return cell->group ? Hit::GroupTitle : Hit::TitleCell;
    }
    if (OccupiedAt(point))
        return Hit::OccupiedCell;
    const VisibleRow* row = VisibleRowAt(point.y);
    RowInfo info;
    if (!row || !RowInfoOf(row->row, info))
        return Hit::Nothing;
    // Beside the columns a record row counts as nothing, while a group row is hit there too.
    if (info.type == fvgrtRecord)
        return ColumnAtX(point.x) >= 0 ? Hit::RecordRow : Hit::Nothing;
    return info.type == fvgrtGroupHeader ? Hit::GroupHeaderRow : Hit::GroupFooterRow;
}

// The pointer is lent without a reference of its own, as the title tree holds the cell. An
// occupied cell gives null, because its place belongs to the group's header.
IFVColumnContentCell* CFVGridPane::ContentCellAt(POINT point) const {
    if (HitTest(point) != Hit::RecordRow)
        return nullptr;
    const int column = ColumnAtX(point.x);
    return column < 0 ? nullptr : m_columns[static_cast<size_t>(column)]->contentCell.p;
}

IFVColumnTitleCell* CFVGridPane::TitleCellAt(POINT point) const {
    const Hit hit = HitTest(point);
    // Relies on the order of the values in Hit: those up to GroupTitleEdge belong to the title.
    // ControlAt makes the same comparison.
    if (hit > Hit::GroupTitleEdge)
        return nullptr;
    bool edge = false;
    const TitleCell* cell = TitleCellAtPoint(point, &edge);
    return cell ? cell->object.p : nullptr;
}

IFVSection* CFVGridPane::SectionAt(POINT point) const {
    switch (HitTest(point)) {
    case Hit::OccupiedCell:
        return OccupiedAt(point)->header->Section();
    case Hit::GroupHeaderRow:
    case Hit::GroupFooterRow: {
        RowInfo info;
        const VisibleRow* row = VisibleRowAt(point.y);
        if (!row || !RowInfoOf(row->row, info))
            return nullptr;
        const Group* group = GroupByOrdinal(info.group);
        const CFVScreenSection* section = !group                          ? nullptr
                                          : info.type == fvgrtGroupHeader ? group->header.get()
                                                                          : group->footer.get();
        return section ? section->Section() : nullptr;
    }
    case Hit::RecordRow: {
        CComPtr<IFVColumnContent> content;
        m_grid->get_ColumnContent(&content);
        return content.p;
    }
    case Hit::TitleCell:
    case Hit::GroupTitle:
    case Hit::TitleEdge:
    case Hit::GroupTitleEdge:
        return m_titleSection;
    default:
        return nullptr;
    }
}

IFVControl* CFVGridPane::ControlAt(POINT point) const {
    const Hit hit = HitTest(point);
    const CFVScreenSection* container = nullptr;
    if (hit <= Hit::GroupTitleEdge) {
        bool edge = false;
        if (const TitleCell* cell = TitleCellAtPoint(point, &edge))
            container = cell->section.get();
    } else if (hit == Hit::GroupHeaderRow || hit == Hit::GroupFooterRow ||
               hit == Hit::OccupiedCell) {
        RowInfo info;
        const VisibleRow* row = VisibleRowAt(point.y);
        if (hit == Hit::OccupiedCell)
            container = OccupiedAt(point)->header.get();
        else if (row && RowInfoOf(row->row, info))
            if (const Group* group = GroupByOrdinal(info.group))
                container =
                    info.type == fvgrtGroupHeader ? group->header.get() : group->footer.get();
    } else if (hit == Hit::RecordRow) {
        const int column = ColumnAtX(point.x);
        const VisibleRow* row = VisibleRowAt(point.y);
        if (column >= 0 && row) {
            // The cell's controls where that row shows them.
            TitleCell& cell = *m_columns[static_cast<size_t>(column)];
            if (cell.content) {
                const RECT rect{cell.x, row->top, cell.x + cell.width - ColumnLineWidth(),
                                row->top + row->height};
                // The column's one section still has its controls where the last painted row put
                // them, so they are placed for this row before ItemAt looks for the point. The
                // rectangle leaves out the column line, as in painting.
                cell.content->PlaceItems(rect, cell.width - cell.designWidth,
                                         row->height - m_contentRowHeight);
                container = cell.content.get();
            }
        }
    }
    if (!container)
        return nullptr;
    const CFVScreenItem* item = container->ItemAt(point);
    return item ? item->Control() : nullptr;
}

// ---- The mouse and its tools ----

bool CFVGridPane::InFixedPart(const TitleCell& cell) const {
    for (LONG i = 0; i < m_fixCols; ++i)
        if (m_columns[static_cast<size_t>(i)] == &cell)
            return true;
    // A group title is in the fixed part if all its shown sub-titles are; hidden ones do not
    // count.
    if (!cell.group)
        return false;
    return std::all_of(cell.subs.begin(), cell.subs.end(),
                       [&](const auto& sub) { return !sub->IsShown() || InFixedPart(*sub); });
}

// Such a title can be neither moved nor used as a target, because moving it would carry columns
// across the border between the fixed and the scrolled part.
bool CFVGridPane::SpansBothParts(const TitleCell& cell) const {
    if (!cell.group || m_fixCols == 0)
        return false;
    bool fixed = false;
    bool scrolled = false;
    std::function<void(const TitleCell&)> visit = [&](const TitleCell& c) {
        if (!c.IsShown())
            return;
        if (!c.group) {
            (InFixedPart(c) ? fixed : scrolled) = true;
            return;
        }
        for (const auto& sub : c.subs)
            visit(*sub);
    };
    visit(cell);
    return fixed && scrolled;
}

// Draws the mark or takes it off: a second call with the same x and the same tool undoes the
// first. m_markShown records which state holds, so each place that moves the mark toggles the old
// position before it changes m_markX.
void CFVGridPane::ToggleMark(int x) {
    if (!Window())
        return;
    const int bottom = m_visibleRows.empty()
                           ? m_content.top + m_titleArea
                           : std::min<int>(m_visibleRows.back().top + m_visibleRows.back().height,
                                           m_content.bottom);
    ui::OverlayToggleLine(Window(), POINT{x, m_content.top}, POINT{x, bottom},
                          m_tool == Tool::MoveColumn ? gdi::ScaleForScreen(4) : 1);
}

void CFVGridPane::BeginMove(TitleCell* cell) {
    // Refused before any state changes, so the tool stays as it was and the later mouse messages
    // do nothing.
    if (SpansBothParts(*cell))
        return;
    m_tool = Tool::MoveColumn;
    m_toolCell = cell;
    // The cell starts as its own target, so letting the button go without a drag moves nothing.
    m_markCell = cell;
    m_markX = cell->rect.left;
    ToggleMark(m_markX);
    m_markShown = true;
}

// Follows the pointer during a column move. A title can only go among its siblings and stays in
// its part, fixed or scrolled. The tree is not changed until EndMove.
void CFVGridPane::MoveOver(POINT point) {
    auto& siblings = m_toolCell->parent ? m_toolCell->parent->subs : m_titles;
    auto indexOf = [&](const TitleCell* cell) {
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == cell)
                return static_cast<int>(i);
        return -1;
    };
    const bool fixed = InFixedPart(*m_toolCell);
    TitleCell* target = nullptr;
    for (auto& sibling : siblings) {
        if (!sibling->IsShown() || !sibling->onScreen || SpansBothParts(*sibling) ||
            InFixedPart(*sibling) != fixed)
            continue;
        if (point.x >= sibling->rect.left && point.x < sibling->rect.right)
            target = sibling.get();
    }
    if (target && target != m_markCell) {
        m_markCell = target;
        if (m_markShown)
            ToggleMark(m_markX);
        // The mark shows where the column will land: before a target at its left, after one at its
        // right, just as EndMove inserts it.
        m_markX = indexOf(target) < indexOf(m_toolCell) ? target->rect.left : target->rect.right;
        ToggleMark(m_markX);
        m_markShown = true;
        return;
    }
    if (fixed)
        return;
    // At the edges of the scrolled part the columns scroll one at a time.
    const bool leftOfMark = point.x < m_markCell->rect.left && m_hPos > 0;
    const TitleCell* lastSibling = siblings.back().get();
    const bool rightOfLast = point.x >= lastSibling->rect.right &&
                             m_columns.back()->x + m_columns.back()->width > m_content.right;
    if (!leftOfMark && !rightOfLast)
        return;
    // The mark has to come off before the scroll. The repaint would otherwise wipe or shift it,
    // and the next toggle would draw it instead of removing it.
    if (m_markShown)
        ToggleMark(m_markX);
    m_markShown = false;
    ScrollColumns(leftOfMark ? -1 : 1);
    if (Window())
        UpdateWindow(Window());
    // The cell has moved with the scroll, so the mark's place is worked out again.
    m_markX =
        indexOf(m_markCell) < indexOf(m_toolCell) ? m_markCell->rect.left : m_markCell->rect.right;
    ToggleMark(m_markX);
    m_markShown = true;
    // Holds the scrolling to about two columns a second while the pointer moves at the edge. The
    // thread handles no messages during the pause.
    Sleep(500);
}

void CFVGridPane::EndMove(POINT) {
    // Copied before EndTool clears both pointers.
    TitleCell* source = m_toolCell;
    TitleCell* target = m_markCell;
    EndTool();
    if (!source || !target || source == target)
        return;
    auto& siblings = source->parent ? source->parent->subs : m_titles;
    auto find = [&](const TitleCell* cell) {
        return std::find_if(siblings.begin(), siblings.end(),
                            [cell](const auto& c) { return c.get() == cell; });
    };
    // The direction is found while both cells are in place. Of A B C D, dragging A onto C gives B
    // C A D, and dragging D onto B gives A D B C.
    const bool right = find(target) > find(source);
    auto from = find(source);
    std::unique_ptr<TitleCell> moved = std::move(*from);
    siblings.erase(from);
    // Searched again, because the erase has shifted the cells and made earlier iterators invalid.
    auto at = find(target);
    siblings.insert(right ? at + 1 : at, std::move(moved));
    // m_columns still has the old order, so it is rebuilt before the layout, and the owner hears
    // of the change last.
    RebuildColumns();
    LayOut(m_pane);
    Invalidate();
    FireLayoutChange();
}

void CFVGridPane::BeginResize(TitleCell* cell) {
    // A group title's edge sizes its last column.
    while (cell->group && !cell->subs.empty())
        cell = cell->subs.back().get();
    m_tool = Tool::ResizeColumn;
    m_toolCell = cell;
    m_markX = cell->x + cell->width;
    ToggleMark(m_markX);
    m_markShown = true;
}

void CFVGridPane::EndResize() {
    TitleCell* column = m_toolCell;
    // Copied with the column before EndTool takes the mark off.
    int x = m_markX;
    EndTool();
    // Letting go at or left of the column's own left edge leaves the width as it was.
    if (!column || x <= column->x)
        return;
    // The new edge stays within the content. A column at 100 released at 260 becomes 160 wide.
    // designWidth is kept, so the controls stretch by the difference and PostColumnLayout can tell
    // that the width has changed.
    x = std::min<int>(x, m_content.right - 1);
    const int width = x - column->x;
    if (width == column->width)
        return;
    column->width = width;
    LayOut(m_pane);
    Invalidate();
    FireLayoutChange();
}

void CFVGridPane::EndTool() {
    // Comes before the tool is reset, because the thickness of the mark depends on the tool and
    // the same line must be toggled to remove it. Without a tool in use the call does no harm, so
    // it serves as a general clean-up.
    if (m_markShown)
        ToggleMark(m_markX);
    m_markShown = false;
    m_tool = Tool::Normal;
    m_toolCell = nullptr;
    m_markCell = nullptr;
}

// Starts a tool on a title, if the grid allows it, or selects the row under the point. A click on
// an occupied cell changes nothing.
void CFVGridPane::OnMouseDown(int, POINT point) {
    const Hit hit = HitTest(point);
    switch (hit) {
    case Hit::TitleCell:
    case Hit::GroupTitle:
        if (m_columnMove) {
            bool edge = false;
            BeginMove(TitleCellAtPoint(point, &edge));
        }
        return;
    case Hit::TitleEdge:
    case Hit::GroupTitleEdge:
        if (m_columnResize) {
            bool edge = false;
            BeginResize(TitleCellAtPoint(point, &edge));
        }
        return;
    case Hit::RecordRow:
    case Hit::GroupHeaderRow:
    case Hit::GroupFooterRow: {
        const VisibleRow* row = VisibleRowAt(point.y);
        const int column = ColumnAtX(point.x);
        // Under row selection, and beside the columns of a group row, the selected column is kept.
        if (row)
            Select(row->row, m_rowSelection || column < 0 ? m_selectedColumn : column, true);
        return;
    }
    default:
        return;
    }
}

void CFVGridPane::OnMouseMove(int, POINT point) {
    if (m_tool == Tool::MoveColumn) {
        MoveOver(point);
    } else if (m_tool == Tool::ResizeColumn && PtInRect(&m_pane, point)) {
        if (m_markShown)
            ToggleMark(m_markX);
        m_markX = point.x;
        ToggleMark(m_markX);
        m_markShown = true;
    }
}

void CFVGridPane::OnMouseUp(int, POINT point) {
    if (m_tool == Tool::MoveColumn)
        EndMove(point);
    else if (m_tool == Tool::ResizeColumn)
        EndResize();
}

// True means that the cursor has been set. The sizing cursor shows only where OnMouseDown would
// start a resize.
bool CFVGridPane::SetCursorAt(POINT point) {
    if (!PtInRect(&m_pane, point))
        return false;
    const Hit hit = HitTest(point);
    const bool sizing = m_columnResize && (hit == Hit::TitleEdge || hit == Hit::GroupTitleEdge);
    SetCursor(LoadCursor(nullptr, sizing ? IDC_SIZEWE : IDC_ARROW));
    return true;
}

void CFVGridPane::OnKillFocus() {
    EndTool();
}

// ---- Columns shown and their layout written back ----

HRESULT CFVGridPane::GetColumnVisible(const CString& name, BOOL* visible) const {
    // Reports the cell's own flag. A visible column under a hidden group title still gives TRUE,
    // although it is not on screen.
    const TitleCell* cell = FindTitle(name);
    if (!cell)
        return E_FAIL;
    *visible = cell->visible ? TRUE : FALSE;
    return S_OK;
}

// Only sets the flag; m_columns and the places on screen follow with UpdateView, so several
// columns can be switched before one new layout. An unknown name is ignored.
void CFVGridPane::SetColumnVisible(const CString& name, bool visible) {
    if (TitleCell* cell = FindTitle(name))
        cell->visible = visible;
}

void CFVGridPane::UpdateView() {
    // The scroll position counts columns, and the shown ones may be different now, so the view
    // starts again at the first.
    m_hPos = 0;
    RebuildColumns();
    LayOut(m_pane);
    Invalidate();
    FireLayoutChange();
}

// Writes visibility, order and changed widths from the title tree to the report's objects. Until
// then, moves and resizes exist only in this pane.
void CFVGridPane::PostColumnLayout() {
    CComPtr<IFVColumnTitle> title;
    m_grid->get_ColumnTitle(&title);
    CComPtr<IFVColumnTitleCells> top;
    if (title)
        title->get_TitleCells(&top);

    std::function<void(const std::vector<std::unique_ptr<TitleCell>>&, IFVColumnTitleCells*)> post =
        [&](const std::vector<std::unique_ptr<TitleCell>>& cells, IFVColumnTitleCells* owner) {
            for (const auto& cell : cells) {
                cell->object->put_Visible(cell->visible ? TRUE : FALSE);
                // Each cell goes to the end in tree order, which leaves the collection in that
                // order. For A B C on the report and B A C on screen, the steps give A C B, then C
                // B A, then B A C.
                m_grid->_MoveSubTitleToEnd(owner, cell->object);
                if (cell->group) {
                    CComPtr<IFVColumnTitleCells> subs;
                    cell->object->get_SubTitles(&subs);
                    post(cell->subs, subs);
                } else if (cell->width != cell->designWidth && cell->column) {
                    // Written only for a column that was resized. The others keep the exact width
                    // of the report instead of one rounded to whole pixels.
                    cell->column->put_Width(m_layout.UnitsOfWidth(cell->width));
                }
            }
        };
    post(m_titles, top);
}

} // namespace fvegn
