/*
 * Builds a report's detail grid with its columns, groups, recordset, content row and title row,
 * and saves, loads and rearranges them together. Create runs Init, which makes the children one
 * after another and can stop at the first failure. Template text goes out through WriteBody and
 * comes back through ReadBody, which uses the property table for the grid's own keys and hands
 * nested blocks to the children. Column titles sit in a tree of title cells, which the moving
 * methods rearrange. The row lists are separate state, filled by the Append methods, read by index
 * and emptied before a load.
 */
#include "engine/model/DetailGrid.h"

#include "engine/model/FolvoReport.h"
#include "engine/generate/GroupingPass.h"
#include "engine/model/ObjectTransfer.h"

#include "engine/generate/Recordset.h"

#include "reuse/Units.h"

#include "fvegn30/FVControls.h"

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// The object's identity, for comparing what a caller hands back with our own objects.
IUnknown* Identity(IUnknown* object) {
    if (!object)
        return nullptr;
    // COM gives the same IUnknown pointer for an object whichever interface is asked, which makes
    // the comparison valid. The reference taken here is released on return, so the result may be
    // compared only while the caller keeps the object alive.
    CComPtr<IUnknown> unknown;
    object->QueryInterface(&unknown);
    return unknown;
}

// The collection of the tree whose identity is the given one; null when none is.
CFVColumnTitleCells* FindCollection(CFVColumnTitleCells* cells, IUnknown* identity) {
    if (cells->GetUnknown() == identity)
        return cells;
    for (size_t i = 0; i < cells->GetCount(); ++i) {
        CFVColumnTitleCells* subTitles = cells->GetAt(i)->SubTitles();
        if (!subTitles)
            continue;
        if (CFVColumnTitleCells* found = FindCollection(subTitles, identity))
            return found;
    }
    return nullptr;
}

} // namespace

HRESULT CFVDetailGrid::Create(CFolvoReport* report, CFVDetailGrid** grid) {
    if (!grid)
        return E_POINTER;
    *grid = nullptr;
    // Holds the new grid during Init, so that an early return releases it.
    CComPtr<CFVDetailGrid> created;
    HRESULT hr = CreateComObject(&created.p);
    if (FAILED(hr))
        return hr;
    hr = created->Init(report);
    if (FAILED(hr)) {
        // This is the grid's own Detach, which makes the children built so far forget the report.
        // The call on the smart pointer further down is a different one: it hands the reference to
        // the caller.
        created->Detach();
        return hr;
    }
    *grid = created.Detach();
    return S_OK;
}

HRESULT CFVDetailGrid::Init(CFolvoReport* report) {
    // The report has to be set first, because ResetToDefaults takes the back colours from it.
    m_report = report;
    HRESULT hr = CFVFont::Create(report ? report->Font() : nullptr, &m_font);
    if (FAILED(hr))
        return hr;
    // The font exists by now, so the reset can clear its own settings too. The children do not
    // exist yet and are not touched by it.
    ResetToDefaults();
    hr = CFVColumns::Create(this, &m_columns.p);
    if (FAILED(hr))
        return hr;
    hr = CFVGroups::Create(this, &m_groups.p);
    if (FAILED(hr))
        return hr;
    hr = CFVRecordset::Create(report, &m_recordset.p);
    if (FAILED(hr))
        return hr;
    // A row is created and then initialised in two steps, so a failed Init can leave a row object
    // behind that has no cells. Detach therefore tests the cells as well as the row.
    hr = CreateComObject(&m_contentRow.p);
    if (SUCCEEDED(hr))
        hr = m_contentRow->Init(this);
    if (FAILED(hr))
        return hr;
    hr = CreateComObject(&m_titleRow.p);
    if (SUCCEEDED(hr))
        hr = m_titleRow->Init(this);
    return hr;
}

// The tests for null are needed because a grid whose Init failed is destroyed with some children
// never created.
CFVDetailGrid::~CFVDetailGrid() {
    // What a caller still holds of the grid forgets it. The columns first, while the rows still
    // hold their cells.
    if (m_columns)
        m_columns->Detach();
    if (m_groups)
        m_groups->Detach();
    if (m_contentRow)
        m_contentRow->Detach();
    if (m_titleRow)
        m_titleRow->Detach();
    if (m_recordset)
        m_recordset->SetReport(nullptr);
}

// The table is built on the first call and shared by all grids, since it holds member pointers and
// no values. Its key names must match those in WriteBody, or a saved value would not find its way
// back into its member.
const PropertyTable& CFVDetailGrid::Table() {
    static const PropertyTable table = MakePropertyTable<CFVDetailGrid>([](auto& b) {
        using G = CFVDetailGrid;
        b.String("Name", &G::m_name);
        b.Color("BackColor", &G::m_backColor);
        b.Flags("BorderStyles", FVEnumKind::BorderStyles, &G::m_borderStyles);
        b.Color("BorderColor", &G::m_borderColor);
        b.Short("BorderWidth", &G::m_borderWidth);
        b.Color("SelectionBackColor", &G::m_selectionBackColor);
        b.Color("SelectionForeColor", &G::m_selectionForeColor);
        b.Short("FixCols", &G::m_fixCols);
        b.Bool("CenterView", &G::m_centerView);
        b.Bool("AlwaysShowHScrollBar", &G::m_alwaysShowHScrollBar);
        b.Bool("AlwaysShowVScrollBar", &G::m_alwaysShowVScrollBar);
        b.Bool("ColumnMove", &G::m_columnMove);
        b.Bool("ColumnResize", &G::m_columnResize);
        b.Bool("ShowColLine", &G::m_showColLine);
        b.Bool("ShowRowLine", &G::m_showRowLine);
        b.Short("ColLineWidth", &G::m_colLineWidth);
        b.Short("RowLineWidth", &G::m_rowLineWidth);
        b.Bool("RowSelection", &G::m_rowSelection);
        b.Color("BackgroundColor", &G::m_backgroundColor);
        b.Color("LineColor", &G::m_lineColor);
        b.Enum("PageColumnDirection", FVEnumKind::PageColumnDirection, &G::m_pageColumnDirection);
        b.Short("PageColumnCount", &G::m_pageColumnCount);
        b.Length("PageColumnSpacing", &G::m_pageColumnSpacing);
        b.Enum("PrintAdaptMethod", FVEnumKind::ColumnPrintAdaptMethod, &G::m_printAdaptMethod);
        b.Bool("PrintAdaptRepeat", &G::m_printAdaptRepeat);
        b.Enum("NewPage", FVEnumKind::NewPageStyle, &G::m_newPage);
        b.Bool("AppendBlankRow", &G::m_appendBlankRow);
    });
    return table;
}

// Centimetres stand in once the report is gone, as they do for a control.
FVUnit CFVDetailGrid::Unit() const {
    return m_report ? m_report->Unit() : fvmuCm;
}

// Both back colours of the grid default to this, and WriteBody compares against it, so a colour
// equal to the report's is left out of the text. Loaded into a report of another colour, such a
// grid takes on that colour.
OLE_COLOR CFVDetailGrid::ReportBackColor() const {
    return m_report ? m_report->BackColor() : kWindowColor;
}

// These values must equal the ones WriteBody leaves out. PageColumnCount, for example, is not
// written when it is 1, and comes back as 1 only because the reset before a load puts it there.
// Columns, groups, rows and the recordset are not reset here; _ObjLoad does that itself.
void CFVDetailGrid::ResetToDefaults() {
    m_name.Empty();
    m_backColor = ReportBackColor();
    m_fixCols = 0;
    m_centerView = 1;
    m_borderWidth = 1;
    m_borderColor = 0;
    m_borderStyles = FVBorderStyles(fvbsDrawLeft | fvbsDrawTop | fvbsDrawRight | fvbsDrawBottom);
    m_alwaysShowHScrollBar = 0;
    m_alwaysShowVScrollBar = 0;
    m_columnMove = 1;
    m_columnResize = 1;
    m_showColLine = 1;
    m_showRowLine = 1;
    m_colLineWidth = 1;
    m_rowLineWidth = 1;
    m_rowSelection = 1;
    m_pageColumnCount = 1;
    m_pageColumnSpacing = 0;
    m_pageColumnDirection = fvpcdDownAcross;
    m_backgroundColor = ReportBackColor();
    m_lineColor = kGridLineColor;
    m_selectionBackColor = kSelectionBackColor;
    m_selectionForeColor = kSelectionForeColor;
    m_printAdaptMethod = fvcpamShrinkToFit;
    m_printAdaptRepeat = 1;
    m_newPage = fvnpsNone;
    m_appendBlankRow = 0;
    if (m_font)
        m_font->SetOwnFont(nullptr);
}

// The report goes while the grid may live on. Unlike the destructor, this leaves the links between
// the grid and its children in place and clears only those to the report. It must also work on a
// grid that Init left half built, hence the tests.
void CFVDetailGrid::Detach() {
    m_report = nullptr;
    if (m_contentRow && m_contentRow->Cells()) {
        CFVColumnContentCells* cells = m_contentRow->Cells();
        for (size_t i = 0; i < cells->GetCount(); ++i)
            cells->GetAt(i)->ForgetReport();
    }
    if (m_titleRow && m_titleRow->Cells())
        m_titleRow->Cells()->ForEachCell([](CFVColumnTitleCell& cell) { cell.ForgetReport(); });
    if (m_groups)
        m_groups->ForgetReport();
    if (m_recordset)
        m_recordset->SetReport(nullptr);
}

// Of the grid's own values only the page column spacing is converted; line and border widths keep
// their numbers. The children convert their own lengths, so each of them must be called exactly
// once for a change of unit.
void CFVDetailGrid::ConvertUnit(FVUnit from, FVUnit to) {
    m_pageColumnSpacing = FVReuse::ConvertUnitValue(m_pageColumnSpacing, from, to);
    if (m_columns)
        m_columns->ConvertUnit(from, to);
    if (m_contentRow)
        m_contentRow->ConvertUnit(from, to);
    if (m_titleRow)
        m_titleRow->ConvertUnit(from, to);
    if (m_groups)
        m_groups->ConvertUnit(from, to);
}

// Template text.

void CFVDetailGrid::WriteTemplate(TemplateWriter& writer) const {
    // WriteBody writes the matching end of this block.
    writer.BeginObject("DetailGrid");
    WriteBody(writer);
}

// A key appears only when its value differs from the default in ResetToDefaults. The text starts
// without an opening line but includes the end line, which is the form ReadBody takes and _ObjSave
// stores.
void CFVDetailGrid::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (m_backColor != ReportBackColor())
        writer.WriteColor("BackColor", m_backColor);
    if (m_font)
        m_font->WriteTemplate(writer);
    if (m_borderStyles != (fvbsDrawLeft | fvbsDrawTop | fvbsDrawRight | fvbsDrawBottom))
        writer.WriteFlags("BorderStyles", FVEnumKind::BorderStyles, m_borderStyles);
    if (m_borderColor != 0)
        writer.WriteColor("BorderColor", m_borderColor);
    if (m_borderWidth != 1)
        writer.WriteInt("BorderWidth", m_borderWidth);
    if (m_selectionBackColor != kSelectionBackColor)
        writer.WriteColor("SelectionBackColor", m_selectionBackColor);
    if (m_selectionForeColor != kSelectionForeColor)
        writer.WriteColor("SelectionForeColor", m_selectionForeColor);
    if (m_fixCols != 0)
        writer.WriteInt("FixCols", m_fixCols);
    if (m_centerView != 1)
        writer.WriteBool("CenterView", m_centerView);
    if (m_alwaysShowHScrollBar != 0)
        writer.WriteBool("AlwaysShowHScrollBar", m_alwaysShowHScrollBar);
    if (m_alwaysShowVScrollBar != 0)
        writer.WriteBool("AlwaysShowVScrollBar", m_alwaysShowVScrollBar);
    if (m_columnMove != 1)
        writer.WriteBool("ColumnMove", m_columnMove);
    if (m_columnResize != 1)
        writer.WriteBool("ColumnResize", m_columnResize);
    if (m_showColLine != 1)
        writer.WriteBool("ShowColLine", m_showColLine);
    if (m_showRowLine != 1)
        writer.WriteBool("ShowRowLine", m_showRowLine);
    if (m_colLineWidth != 1)
        writer.WriteInt("ColLineWidth", m_colLineWidth);
    if (m_rowLineWidth != 1)
        writer.WriteInt("RowLineWidth", m_rowLineWidth);
    if (m_rowSelection != 1)
        writer.WriteBool("RowSelection", m_rowSelection);
    if (m_backgroundColor != ReportBackColor())
        writer.WriteColor("BackgroundColor", m_backgroundColor);
    if (m_lineColor != kGridLineColor)
        writer.WriteColor("LineColor", m_lineColor);
    if (m_pageColumnDirection != fvpcdDownAcross)
        writer.WriteEnum("PageColumnDirection", FVEnumKind::PageColumnDirection,
                         m_pageColumnDirection);
    if (m_pageColumnCount != 1)
        writer.WriteInt("PageColumnCount", m_pageColumnCount);
    if (m_pageColumnSpacing != 0)
        writer.WriteDouble("PageColumnSpacing", m_pageColumnSpacing);
    if (m_printAdaptMethod != fvcpamShrinkToFit)
        writer.WriteEnum("PrintAdaptMethod", FVEnumKind::ColumnPrintAdaptMethod,
                         m_printAdaptMethod);
    if (m_printAdaptRepeat != 1)
        writer.WriteBool("PrintAdaptRepeat", m_printAdaptRepeat);
    if (m_newPage != fvnpsNone)
        writer.WriteEnum("NewPage", FVEnumKind::NewPageStyle, m_newPage);
    if (m_appendBlankRow != 0)
        writer.WriteBool("AppendBlankRow", m_appendBlankRow);
    // Create hands out a grid only when Init has succeeded, so these children exist and are not
    // tested.
    m_recordset->WriteTemplate(writer);
    m_columns->WriteTemplate(writer);
    m_contentRow->WriteTemplate(writer);
    m_titleRow->WriteTemplate(writer);
    m_groups->WriteTemplate(writer);
    writer.End();
}

bool CFVDetailGrid::ReadBody(TemplateReader& reader) {
    // Simple keys go through the table, and the callback gets the nested blocks. Both the kind of
    // line and the name must match: Column and Group are item lists, the others single objects.
    // False tells the reader that the block belongs to none of the children.
    return ReadObjectBlock(reader, this, Table(), [this](TemplateReader& r) {
        if (r.IsObjectLine() && r.Value() == "Font")
            return m_font->ReadTemplate(r);
        if (r.IsObjectLine() && r.Value() == "Recordset")
            return m_recordset->ReadTemplate(r);
        if (r.IsObjectLine() && r.Value() == "ColumnContent")
            return m_contentRow->ReadBody(r);
        if (r.IsObjectLine() && r.Value() == "ColumnTitle")
            return m_titleRow->ReadBody(r);
        if (r.IsItemsLine() && r.Value() == "Column")
            return m_columns->ReadTemplate(r);
        if (r.IsItemsLine() && r.Value() == "Group")
            return m_groups->ReadTemplate(r);
        return false;
    });
}

HRESULT CFVDetailGrid::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVDetailGrid::_ObjLoad() {
    return LoadFromTransfer([this](TemplateReader& reader) {
        // Everything is put back to its defaults before reading, because keys with default values
        // are absent from the text. Without this, a grid with FixCols 2 would keep the 2 when
        // loading a text that means 0.
        ResetToDefaults();
        m_columns->RemoveAllItems();
        m_groups->RemoveAllItems();
        // Without columns only group title cells are left.
        m_titleRow->Cells()->RemoveAllCells();
        m_contentRow->ResetToDefaults();
        m_titleRow->ResetToDefaults();
        m_recordset->ResetDefinition();
        // The recorded rows and their group indexes describe the former content, so they go with
        // it.
        ClearRowLists();
        return ReadBody(reader);
    });
}

// Lookups.

void CFVDetailGrid::ForEachControl(const std::function<void(CFVControl&)>& visit) const {
    for (size_t i = 0; i < m_groups->GetCount(); ++i) {
        const CFVGroup* group = m_groups->GetAt(i);
        group->Header()->Controls()->ForEach(visit);
        group->Footer()->Controls()->ForEach(visit);
    }
    const CFVColumnContentCells* contentCells = m_contentRow->Cells();
    for (size_t i = 0; i < contentCells->GetCount(); ++i) {
        const CFVColumnContentCell* cell = contentCells->GetAt(i);
        if (cell->IsFree())
            cell->Controls()->ForEach(visit);
    }
    m_titleRow->Cells()->ForEachCell([&visit](CFVColumnTitleCell& cell) {
        if (cell.IsFree())
            cell.Controls()->ForEach(visit);
    });
}

CFVControl* CFVDetailGrid::FindControl(std::string_view name) const {
    CFVControl* found = nullptr;
    ForEachControl([&found, name](CFVControl& control) {
        // The walk cannot be stopped early, so the test on found keeps the first match and lets
        // later ones of the same name go by.
        if (!found && EqualsIgnoreCase(control.Name().view(), name))
            found = &control;
    });
    return found;
}

// Title cells.

HRESULT CFVDetailGrid::MoveTitleCellToEnd(CFVColumn* column, CFVColumnTitleCells* target) {
    CFVColumnTitleCells* top = m_titleRow->Cells();
    // A target outside the tree (under a group title cell that has been removed) would take the
    // title cell out of the grid.
    if (!top->Holds(target))
        return E_UNEXPECTED;
    // Our own reference keeps the cell alive between its removal and the append, when no
    // collection holds it.
    CComPtr<CFVColumnTitleCell> cell = column->TitleCell();
    CFVColumnTitleCells* holder = cell ? top->FindHolder(cell) : nullptr;
    if (!holder)
        return E_FAIL;
    holder->RemoveCell(cell);
    target->Append(cell);
    return S_OK;
}

// The title goes to the end of the top level, so a title that was under a group title also leaves
// that group. The order of the columns collection is not changed here.
HRESULT CFVDetailGrid::ColumnMoveToEnd(VARIANT columnIndex) {
    CFVColumn* column = m_columns->Find(columnIndex);
    if (!column)
        return E_FAIL;
    return MoveTitleCellToEnd(column, m_titleRow->Cells());
}

HRESULT CFVDetailGrid::ClearGroupTitles() {
    CFVColumnTitleCells* top = m_titleRow->Cells();
    // Column titles are brought to the top level first, or they would be lost along with the group
    // titles that hold them. Take a top level of G1 and c, with a and G2 under G1, and b under G2.
    // For columns a, b, c the moves leave G1, a, b, c, and removing G1 takes the empty G2 with it.
    for (size_t i = 0; i < m_columns->GetCount(); ++i)
        MoveTitleCellToEnd(m_columns->GetAt(i), top);
    // Runs backwards because a removal shifts the cells behind it, which have been looked at
    // already.
    for (size_t i = top->GetCount(); i-- > 0;) {
        CComPtr<CFVColumnTitleCell> cell = top->GetAt(i);
        if (!cell->IsGroupTitle())
            continue;
        top->RemoveCell(cell);
        // A caller may still hold the group title cell, so it has to forget the row it was removed
        // from.
        cell->ForgetRow();
    }
    return S_OK;
}

HRESULT CFVDetailGrid::FindGroupTitleCell(BSTR name, IFVColumnTitleCell** cell) {
    if (!cell)
        return E_POINTER;
    *cell = nullptr;
    CFVColumnTitleCell* found = m_titleRow->Cells()->FindGroupByName(BstrView(name));
    return found ? found->QueryInterface(cell) : E_FAIL;
}

HRESULT CFVDetailGrid::AddGroupTitle(BSTR name, BSTR title, IFVColumnTitleCell** cell) {
    return m_titleRow->Cells()->AddGroup(name, title, cell);
}

HRESULT CFVDetailGrid::_MoveSubTitleToEnd(IFVColumnTitleCells* ownerTitles,
                                          IFVColumnTitleCell* subTitle) {
    // The caller passes interfaces, so both arguments are matched by identity with objects of this
    // grid. A collection outside the tree or a null argument changes nothing and still gives S_OK.
    CFVColumnTitleCells* owner = FindCollection(m_titleRow->Cells(), Identity(ownerTitles));
    IUnknown* identity = Identity(subTitle);
    if (!owner || !identity)
        return S_OK;
    // Only the direct cells of the collection are searched, not those nested deeper.
    for (size_t i = 0; i < owner->GetCount(); ++i) {
        CComPtr<CFVColumnTitleCell> cell = owner->GetAt(i);
        if (cell->GetUnknown() != identity)
            continue;
        owner->RemoveCell(cell);
        owner->Append(cell);
        // The cell now stands last, and going on would meet it a second time.
        break;
    }
    return S_OK;
}

// Columns.

HRESULT CFVDetailGrid::AddColumn(BSTR name, BSTR title, BSTR dataField, double width,
                                 IFVColumn** column) {
    if (column)
        *column = nullptr;
    CFVColumn* added = nullptr;
    const HRESULT hr = m_columns->AddColumn(&added);
    if (FAILED(hr))
        return hr;
    // A new column comes with its content and title cells, and the arguments are spread over all
    // three: name and width to the column, data field to the content cell, text to the title cell.
    added->put_Name(name);
    added->put_Width(width);
    added->ContentCell()->put_DataField(dataField);
    added->TitleCell()->put_Text(title);
    // The column pointer is optional; without it the column is still added.
    return column ? added->QueryInterface(column) : S_OK;
}

HRESULT CFVDetailGrid::ClearColumns() {
    return m_columns->RemoveAll();
}

// Children.

HRESULT CFVDetailGrid::get_Font(IFVFont** font) {
    return CopyInterface(m_font, font, E_FAIL);
}

HRESULT CFVDetailGrid::get_Columns(IFVColumns** columns) {
    return CopyInterface(m_columns, columns, E_FAIL);
}

HRESULT CFVDetailGrid::get_Groups(IFVGroups** groups) {
    return CopyInterface(m_groups, groups, E_FAIL);
}

HRESULT CFVDetailGrid::get_Recordset(IFVRecordset** recordset) {
    return CopyInterface(m_recordset, recordset, E_FAIL);
}

HRESULT CFVDetailGrid::get_ColumnContent(IFVColumnContent** row) {
    return CopyInterface(m_contentRow, row, E_FAIL);
}

HRESULT CFVDetailGrid::get_ColumnTitle(IFVColumnTitle** row) {
    return CopyInterface(m_titleRow, row, E_FAIL);
}

HRESULT CFVDetailGrid::_GetReport(IFolvoReport** report) {
    if (!report)
        return E_POINTER;
    *report = nullptr;
    // This is the state after Detach, when the grid has outlived its report.
    if (!m_report)
        return E_UNEXPECTED;
    return m_report->QueryInterface(report);
}

// Row lists.

void CFVDetailGrid::ClearRowLists() {
    m_rows.clear();
    m_occupyEntries.clear();
}

// The type and the group index are stored as SHORT, so a group index must not exceed 32767. The
// row number is the position in the list: the first row appended is row 0.
void CFVDetailGrid::AppendRow(LONG dataNo, FVDetailGridRowType type, LONG groupIndex) {
    m_rows.push_back({dataNo, static_cast<SHORT>(type), static_cast<SHORT>(groupIndex)});
}

// The end row is not known yet and stays -1 until SetOccupyEnd fills it in. The result is the
// entry's index to pass there: 0 for the first entry, 1 for the second.
size_t CFVDetailGrid::AppendOccupyEntry(LONG beginRow, LONG groupIndex) {
    m_occupyEntries.push_back({beginRow, -1, groupIndex});
    return m_occupyEntries.size() - 1;
}

// An index past the list is ignored, such as one kept from before ClearRowLists.
void CFVDetailGrid::SetOccupyEnd(size_t entry, LONG endRow) {
    if (entry < m_occupyEntries.size())
        m_occupyEntries[entry].endRow = endRow;
}

// Row numbers run from 0, so with three rows 0 to 2 are valid and 3 gives E_INVALIDARG with the
// outputs untouched. Each output may be null when the caller does not need it.
HRESULT CFVDetailGrid::_GetRowInfo(LONG rowNo, LONG* dataNo, FVDetailGridRowType* type,
                                   LONG* groupIndex) {
    if (rowNo < 0 || static_cast<size_t>(rowNo) >= m_rows.size())
        return E_INVALIDARG;
    const Row& row = m_rows[static_cast<size_t>(rowNo)];
    if (dataNo)
        *dataNo = row.dataNo;
    if (type)
        *type = FVDetailGridRowType(row.type);
    if (groupIndex)
        *groupIndex = row.groupIndex;
    return S_OK;
}

HRESULT CFVDetailGrid::_GetRowCount(LONG* count) {
    return CopyValue(m_rows.size(), count);
}

// The index is that of AppendOccupyEntry and not a group index, which is one of the outputs. An
// end row of -1 marks an entry whose end has not been set.
HRESULT CFVDetailGrid::_GetOccupyColumnGroupInfo(LONG index, LONG* groupIndex, LONG* beginRowNo,
                                                 LONG* endRowNo) {
    if (index < 0 || static_cast<size_t>(index) >= m_occupyEntries.size())
        return E_INVALIDARG;
    const OccupyEntry& entry = m_occupyEntries[static_cast<size_t>(index)];
    if (groupIndex)
        *groupIndex = entry.groupIndex;
    if (beginRowNo)
        *beginRowNo = entry.beginRow;
    if (endRowNo)
        *endRowNo = entry.endRow;
    return S_OK;
}

HRESULT CFVDetailGrid::_GetOccupyColumnGroupCount(LONG* count) {
    return CopyValue(m_occupyEntries.size(), count);
}

} // namespace fvegn
