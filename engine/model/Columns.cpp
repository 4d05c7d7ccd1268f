/*
 * Keeps a detail grid's columns and its two column rows: joins them to the grid, takes them out
 * again, converts their lengths and moves them to and from template text. Defaults for width,
 * height and colour are worked out from the grid when asked for. Writing leaves out a value equal
 * to its default, so reading has to start from the same defaults. Attaching a column needs a grid
 * whose two rows already exist, because the column's cells are made against them. Detaching can be
 * repeated without effect, which lets the grid and the destructors both ask for it.
 */
#include "engine/model/Columns.h"

#include "engine/model/DetailGrid.h"
#include "engine/model/ObjectTransfer.h"

#include "reuse/Units.h"

#include <unordered_set>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// Lengths of a new column and of a new column row, in centimetres.
constexpr double kColumnWidthCm = 3;
constexpr double kRowHeightCm = 0.58;

// Without a grid the unit falls back to centimetres, so defaults can still be computed for a
// column or row that has left its grid.
FVUnit GridUnit(const CFVDetailGrid* grid) {
    return grid ? grid->Unit() : fvmuCm;
}

} // namespace

// CFVColumn.

const PropertyTable& CFVColumn::Table() {
    // Built on the first call and shared by every column afterwards; it holds member pointers, not
    // values.
    static const PropertyTable table = MakePropertyTable<CFVColumn>([](auto& b) {
        b.String("Name", &CFVColumn::m_name);
        b.Length("Width", &CFVColumn::m_width);
        b.Bool("Visible", &CFVColumn::m_visible);
    });
    return table;
}

CFVColumn::~CFVColumn() {
    // Does nothing when the collection has already detached this column.
    Detach();
    // Cells a caller still holds must not reach this column.
    if (m_contentCell)
        m_contentCell->ForgetColumn();
    if (m_titleCell)
        m_titleCell->ForgetColumn();
}

double CFVColumn::DefaultWidth() const {
    return FVReuse::CmToUnitValue(kColumnWidthCm, GridUnit(m_grid));
}

// The grid must not be null and must have both rows. The grid pointer is stored first because
// DefaultWidth reads the unit through it. Both cell pointers must be empty on entry: Create writes
// to the raw pointer inside, so a cell already held would not be released. After a failure the
// grid pointer and any cell already made stay, and Detach or the destructor undoes them.
HRESULT CFVColumn::Attach(CFVDetailGrid* grid) {
    m_grid = grid;
    m_name.Empty();
    m_visible = 1;
    m_width = DefaultWidth();
    HRESULT hr = CFVColumnContentCell::Create(grid->ContentRow(), this, &m_contentCell.p);
    if (FAILED(hr))
        return hr;
    hr = CFVColumnTitleCell::Create(grid->TitleRow(), this, &m_titleCell.p);
    if (FAILED(hr))
        return hr;
    grid->TitleRow()->Cells()->Append(m_titleCell);
    return S_OK;
}

void CFVColumn::Detach() {
    if (!m_grid)
        return;
    // The column keeps its reference to the cell after the row drops it, so ContentCell still
    // answers for a detached column. The grid may already be without its row, hence the test.
    if (m_contentCell && m_grid->ContentRow())
        m_grid->ContentRow()->Cells()->RemoveCell(m_contentCell);
    if (m_titleCell && m_grid->TitleRow()) {
        // A title cell may sit below another title cell, so the collection that holds it is
        // searched for from the top level. No holder is found when the cell has already been
        // removed.
        if (CFVColumnTitleCells* holder = m_grid->TitleRow()->Cells()->FindHolder(m_titleCell))
            holder->RemoveCell(m_titleCell);
        m_titleCell->ForgetRow();
    }
    // Cleared last, since the rows above are reached through it.
    m_grid = nullptr;
}

// Converts the width alone. The cells are converted by the rows that hold them, and doing it here
// too would apply the conversion twice.
void CFVColumn::ConvertUnit(FVUnit from, FVUnit to) {
    m_width = FVReuse::ConvertUnitValue(m_width, from, to);
}

void CFVColumn::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    WriteBody(writer);
}

// Ends the block that WriteItem, or the transfer in _ObjSave, has started. For a visible, unnamed
// column of default width nothing but the end is written.
void CFVColumn::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (m_width != DefaultWidth())
        writer.WriteDouble("Width", m_width);
    if (!m_visible)
        writer.WriteBool("Visible", m_visible);
    writer.End();
}

// Sets no defaults itself: a key missing from the text leaves the member as it was. Callers must
// pass a column that is new or has just been reset.
bool CFVColumn::ReadBody(TemplateReader& reader) {
    return ReadObjectBlock(reader, this, Table());
}

HRESULT CFVColumn::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVColumn::_ObjLoad() {
    // The reset runs inside the callback, so the column keeps its values if the transfer fails
    // before reading begins.
    return LoadFromTransfer([this](TemplateReader& reader) {
        m_name.Empty();
        m_visible = 1;
        m_width = DefaultWidth();
        return ReadBody(reader);
    });
}

HRESULT CFVColumn::get_TitleCell(IFVColumnTitleCell** cell) {
    return CopyInterface(m_titleCell, cell);
}

HRESULT CFVColumn::get_ContentCell(IFVColumnContentCell** cell) {
    return CopyInterface(m_contentCell, cell);
}

HRESULT CFVColumn::get_Parent(IFVDetailGrid** grid) {
    return CopyInterface(m_grid, grid);
}

// CFVColumns.

HRESULT CFVColumns::Create(CFVDetailGrid* grid, CFVColumns** columns) {
    const HRESULT hr = CreateComObject(columns);
    if (SUCCEEDED(hr))
        (*columns)->m_grid = grid;
    return hr;
}

CFVColumns::~CFVColumns() {
    Detach();
}

// Add and ReadTemplate both come through here, so a column read from a template starts as the same
// new column that a caller would get.
HRESULT CFVColumns::AddColumn(CFVColumn** added) {
    return AddAttached(m_grid, added);
}

void CFVColumns::Detach() {
    // The rows let the columns' cells go in one pass each, rather than one search of the rows
    // per column; each column then finds none of its cells left there.
    if (m_grid) {
        // The raw pointers stay valid while the rows drop their cells, because each column still
        // holds its own references.
        std::unordered_set<const CFVColumnContentCell*> contentCells;
        std::unordered_set<const CFVColumnTitleCell*> titleCells;
        for (const CFVColumn* column : m_items) {
            // A column without a grid has already left the rows.
            if (!column->Grid())
                continue;
            contentCells.insert(column->ContentCell());
            titleCells.insert(column->TitleCell());
        }
        if (m_grid->ContentRow())
            m_grid->ContentRow()->Cells()->RemoveCells(contentCells);
        if (m_grid->TitleRow())
            m_grid->TitleRow()->Cells()->RemoveCells(titleCells);
    }
    // Still needed after the bulk removal: here the title cells forget their row and the columns
    // forget the grid. The columns themselves stay in the collection.
    for (CFVColumn* column : m_items)
        column->Detach();
    m_grid = nullptr;
}

void CFVColumns::ConvertUnit(FVUnit from, FVUnit to) {
    for (CFVColumn* column : m_items)
        column->ConvertUnit(from, to);
}

// CFVColumnSection.

HRESULT CFVColumnSection::Attach(CFVDetailGrid* grid) {
    // Stored before the defaults are applied, as colour and height are taken from it. The font is
    // created from the grid's font, or from null without a grid.
    m_grid = grid;
    const HRESULT hr = CFVFont::Create(grid ? grid->Font() : nullptr, &m_font);
    if (FAILED(hr))
        return hr;
    ApplySharedDefaults();
    return S_OK;
}

// Asked of the grid on each call, so the colour that counts as default changes when the grid's
// does.
OLE_COLOR CFVColumnSection::DefaultBackColor() const {
    return m_grid ? m_grid->BackColor() : kWindowColor;
}

double CFVColumnSection::DefaultHeight() const {
    return FVReuse::CmToUnitValue(kRowHeightCm, GridUnit(m_grid));
}

void CFVColumnSection::ApplySharedDefaults() {
    m_name.Empty();
    m_visible = 1;
    m_canGrow = 0;
    m_canShrink = 0;
    m_backColor = DefaultBackColor();
    m_height = DefaultHeight();
    m_keepTogether = 1;
    if (m_font)
        m_font->SetOwnFont(nullptr);
}

void CFVColumnSection::ConvertUnit(FVUnit from, FVUnit to) {
    // The row keeps its length, not its number.
    m_height = FVReuse::ConvertUnitValue(m_height, from, to);
}

// KeepTogether is missing here although AddSharedKeys reads it: each row writes it itself, after
// the font block.
void CFVColumnSection::WriteSharedKeys(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (!m_visible)
        writer.WriteBool("Visible", m_visible);
    if (m_canGrow)
        writer.WriteBool("CanGrow", m_canGrow);
    if (m_canShrink)
        writer.WriteBool("CanShrink", m_canShrink);
    if (m_backColor != DefaultBackColor())
        writer.WriteColor("BackColor", m_backColor);
    if (m_height != DefaultHeight())
        writer.WriteDouble("Height", m_height);
    if (m_font)
        m_font->WriteTemplate(writer);
}

// Defined here rather than in the header, where CFVDetailGrid is only declared and its conversion
// to an interface is not yet known.
template <class I> HRESULT CFVColumnSectionImpl<I>::get_Parent(IUnknown** parent) {
    return CopyInterface(m_grid, parent);
}

template <class I> HRESULT CFVColumnSectionImpl<I>::get_DetailGrid(IFVDetailGrid** grid) {
    return CopyInterface(m_grid, grid);
}

// These two instantiations give other source files the definitions above; a row with a further
// interface needs its own line.
template class CFVColumnSectionImpl<IFVColumnContent>;
template class CFVColumnSectionImpl<IFVColumnTitle>;

// CFVColumnContent.

CFVColumnContent::~CFVColumnContent() {
    Detach();
}

const PropertyTable& CFVColumnContent::Table() {
    static const PropertyTable table = MakePropertyTable<CFVColumnContent>([](auto& b) {
        AddSharedKeys(b);
        b.Bool("AdjustRowHeight", &CFVColumnContent::m_adjustRowHeight);
        b.Color("AlternatingBackColor", &CFVColumnContent::m_alternatingBackColor);
        b.Short("RowsPerPage", &CFVColumnContent::m_rowsPerPage);
    });
    return table;
}

HRESULT CFVColumnContent::Init(CFVDetailGrid* grid) {
    HRESULT hr = Attach(grid);
    if (FAILED(hr))
        return hr;
    hr = CFVColumnContentCells::Create(&m_cells);
    if (FAILED(hr))
        return hr;
    ResetToDefaults();
    return S_OK;
}

// The cells stay in the collection and only forget the row. The test covers a row whose Init
// failed before the collection was made.
void CFVColumnContent::Detach() {
    m_grid = nullptr;
    if (m_cells) {
        for (size_t i = 0; i < m_cells->GetCount(); ++i)
            m_cells->GetAt(i)->ForgetRow();
    }
}

void CFVColumnContent::ResetToDefaults() {
    ApplySharedDefaults();
    m_alternatingBackColor = DefaultBackColor();
    m_adjustRowHeight = 1;
    m_rowsPerPage = 0;
}

void CFVColumnContent::ConvertUnit(FVUnit from, FVUnit to) {
    CFVColumnSection::ConvertUnit(from, to);
    for (size_t i = 0; m_cells && i < m_cells->GetCount(); ++i)
        m_cells->GetAt(i)->ConvertUnit(from, to);
}

void CFVColumnContent::WriteTemplate(TemplateWriter& writer) const {
    writer.BeginObject("ColumnContent");
    WriteBody(writer);
}

void CFVColumnContent::WriteBody(TemplateWriter& writer) const {
    WriteSharedKeys(writer);
    if (!m_adjustRowHeight)
        writer.WriteBool("AdjustRowHeight", m_adjustRowHeight);
    // Compared with the grid's colour, not the row's. With a white grid and a red row, a white
    // alternating colour is left out and a red one is written.
    if (m_alternatingBackColor != DefaultBackColor())
        writer.WriteColor("AlternatingBackColor", m_alternatingBackColor);
    if (!m_keepTogether)
        writer.WriteBool("KeepTogether", m_keepTogether);
    if (m_rowsPerPage != 0)
        writer.WriteInt("RowsPerPage", m_rowsPerPage);
    if (m_cells)
        m_cells->WriteTemplate(writer);
    writer.End();
}

bool CFVColumnContent::ReadBody(TemplateReader& reader) {
    // Both colours are set here because a missing key stands for the grid's colour. The other
    // properties keep their values unless the text names them.
    m_backColor = DefaultBackColor();
    m_alternatingBackColor = DefaultBackColor();
    return ReadObjectBlock(reader, this, Table(), [this](TemplateReader& r) {
        if (r.IsObjectLine() && r.Value() == "Font")
            return m_font && m_font->ReadTemplate(r);
        if (r.IsItemsLine() && r.Value() == "ColumnContentCell")
            return m_grid && m_cells && m_cells->ReadTemplate(r, *m_grid);
        return false;
    });
}

HRESULT CFVColumnContent::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVColumnContent::_ObjLoad() {
    // The cells cannot be read without a grid, so the load is refused before any property is
    // reset.
    if (!m_grid)
        return E_UNEXPECTED;
    return LoadFromTransfer([this](TemplateReader& reader) {
        ResetToDefaults();
        return ReadBody(reader);
    });
}

HRESULT CFVColumnContent::get_ContentCells(IFVColumnContentCells** cells) {
    return CopyInterface(m_cells, cells);
}

// CFVColumnTitle.

CFVColumnTitle::~CFVColumnTitle() {
    Detach();
}

const PropertyTable& CFVColumnTitle::Table() {
    static const PropertyTable table = MakePropertyTable<CFVColumnTitle>([](auto& b) {
        AddSharedKeys(b);
        b.Enum("RepeatStyle", FVEnumKind::RepeatStyle, &CFVColumnTitle::m_repeatStyle);
    });
    return table;
}

HRESULT CFVColumnTitle::Init(CFVDetailGrid* grid) {
    HRESULT hr = Attach(grid);
    if (FAILED(hr))
        return hr;
    hr = CFVColumnTitleCells::Create(this, &m_cells);
    if (FAILED(hr))
        return hr;
    ResetToDefaults();
    return S_OK;
}

void CFVColumnTitle::Detach() {
    m_grid = nullptr;
    if (m_cells)
        m_cells->ForgetRow();
}

void CFVColumnTitle::ResetToDefaults() {
    ApplySharedDefaults();
    m_repeatStyle = fvrsNone;
}

// The title cells form a tree, so the collection walks them; an index loop like the content row's
// would stop at the top level.
void CFVColumnTitle::ConvertUnit(FVUnit from, FVUnit to) {
    CFVColumnSection::ConvertUnit(from, to);
    if (m_cells)
        m_cells->ForEachCell([from, to](CFVColumnTitleCell& cell) { cell.ConvertUnit(from, to); });
}

void CFVColumnTitle::WriteTemplate(TemplateWriter& writer) const {
    writer.BeginObject("ColumnTitle");
    WriteBody(writer);
}

void CFVColumnTitle::WriteBody(TemplateWriter& writer) const {
    WriteSharedKeys(writer);
    if (!m_keepTogether)
        writer.WriteBool("KeepTogether", m_keepTogether);
    if (m_repeatStyle != fvrsNone)
        writer.WriteEnum("RepeatStyle", FVEnumKind::RepeatStyle, m_repeatStyle);
    if (m_cells)
        m_cells->WriteTemplate(writer);
    writer.End();
}

bool CFVColumnTitle::ReadBody(TemplateReader& reader) {
    m_backColor = DefaultBackColor();
    // Must be declared before the reading state, which points to it, and must live until the whole
    // block is read. The same state serves each block of title cells met on the way.
    TitleCellsAside aside(m_cells);
    TitleCellReading reading{m_grid, {}, &aside};
    return ReadObjectBlock(reader, this, Table(), [this, &reading](TemplateReader& r) {
        if (r.IsObjectLine() && r.Value() == "Font")
            return m_font && m_font->ReadTemplate(r);
        if (r.IsItemsLine() && r.Value() == "ColumnTitleCell")
            return m_cells && m_cells->ReadTemplate(r, reading);
        return false;
    });
}

HRESULT CFVColumnTitle::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVColumnTitle::_ObjLoad() {
    // The callback uses the grid without a test of its own.
    if (!m_grid)
        return E_UNEXPECTED;
    return LoadFromTransfer([this](TemplateReader& reader) {
        // The block's title cells replace the row's: every column's title cell at the top level.
        m_grid->ClearGroupTitles();
        ResetToDefaults();
        return ReadBody(reader);
    });
}

HRESULT CFVColumnTitle::get_TitleCells(IFVColumnTitleCells** cells) {
    return CopyInterface(m_cells, cells);
}

} // namespace fvegn
