/*
 * Implements the cells of a detail grid's content and title rows, and how a template's items find
 * their way back to them. An ordinary cell keeps its text settings in one docked text box, while a
 * free cell holds a set of controls; both kinds share font, back colour and the switch between the
 * two states. Content cells form a flat list, title cells a tree in which group titles hold
 * further title cells. Writers leave out values at their defaults, so a cell must be put back to
 * those defaults before a block is read into it. While a template is read, cells are looked up by
 * column name, and title cells are also moved to the level that names them.
 */
#include "engine/model/ColumnCells.h"

#include "engine/model/Columns.h"
#include "engine/model/DetailGrid.h"
#include "engine/model/ObjectTransfer.h"

#include "platform/com/TextCompare.h"

#include <algorithm>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// A value read from a template into one of the cell's own setters.
template <class Cell, class V> auto Through(HRESULT (Cell::*put)(V)) {
    // The setter's result is dropped, so a value that the cell refuses does not stop the rest of
    // the block from being read. For a BSTR the text copy lives only for the duration of the call.
    return [put](Cell& cell, const PropertyValue& v) {
        if constexpr (std::is_same_v<V, BSTR>) {
            CComBSTR text(v.text.view());
            (cell.*put)(text);
        } else if constexpr (std::is_same_v<V, BOOL>) {
            (cell.*put)(v.integer);
        } else {
            (cell.*put)(static_cast<V>(v.integer));
        }
    };
}

// The keys both kinds of cell read through their setters, which pass the text box's on to it.
template <class Cell> void AddCellKeys(PropertyTableBuilder<Cell>& b) {
    b.Setter("FreeCell", PropertyValueType::Bool, Through(&Cell::put_FreeCell));
    b.Setter("WordWrap", PropertyValueType::Bool, Through(&Cell::put_WordWrap));
    b.Setter("EndEllipsis", PropertyValueType::Bool, Through(&Cell::put_EndEllipsis));
    b.Setter("TextAlign", PropertyValueType::Enum, Through(&Cell::put_TextAlign),
             FVEnumKind::TextAlign);
    b.Setter("ForeColor", PropertyValueType::Color, Through(&Cell::put_ForeColor));
}

// The text box keys of an ordinary cell, each when it is not at its default.
void WriteTextBoxKeys(TemplateWriter& writer, IFVTextBox* box) {
    BOOL flag = 0;
    if (SUCCEEDED(box->get_WordWrap(&flag)) && flag)
        writer.WriteBool("WordWrap", flag);
    if (SUCCEEDED(box->get_EndEllipsis(&flag)) && flag)
        writer.WriteBool("EndEllipsis", flag);
    // Middle left is also what SetFree gives a new text box, so a cell written without the key
    // gets the same alignment back.
    FVTextAlign align = fvtaMiddleLeft;
    if (SUCCEEDED(box->get_TextAlign(&align)) && align != fvtaMiddleLeft)
        writer.WriteEnum("TextAlign", FVEnumKind::TextAlign, align);
    OLE_COLOR color = kWindowTextColor;
    if (SUCCEEDED(box->get_ForeColor(&color)) && color != kWindowTextColor)
        writer.WriteColor("ForeColor", color);
}

} // namespace

// CFVColumnCell.

CFVColumnCell::~CFVColumnCell() {
    // Controls a caller still holds must not reach this cell.
    if (m_controls)
        m_controls->Detach();
}

// Null for a free cell even when it has controls: only in an ordinary cell is the first control
// the text box that SetFree made.
CFVControl* CFVColumnCell::TextBox() const {
    if (m_freeCell || !m_controls || m_controls->GetCount() == 0)
        return nullptr;
    return m_controls->GetAt(0);
}

void CFVColumnCell::ForgetReport() {
    if (m_controls)
        m_controls->ForgetReport();
}

void CFVColumnCell::ConvertUnit(FVUnit from, FVUnit to) {
    if (m_controls)
        m_controls->ConvertUnit(from, to);
}

// The part of the set-up both kinds of cell share. The row's font and back colour are the starting
// values; column is null for a group title.
HRESULT CFVColumnCell::Attach(CFVFont* rowFont, OLE_COLOR rowBackColor, CFolvoReport* report,
                              CFVColumn* column) {
    m_column = column;
    HRESULT hr = CFVFont::Create(rowFont, &m_font);
    if (FAILED(hr))
        return hr;
    hr = CFVControls::Create(this, report, &m_controls);
    if (FAILED(hr))
        return hr;
    m_backColor = rowBackColor;
    // SetFree does nothing when the state already matches, so the cell starts as free to make the
    // call below build the text box.
    m_freeCell = 1;
    return SetFree(false);
}

// Each real switch discards all the controls: going from ordinary to free and back gives a new,
// empty text box, not the old one. If the text box cannot be made, the cell stays marked as
// ordinary without a control, and TextBox answers null.
HRESULT CFVColumnCell::SetFree(bool free) {
    if (IsFree() == free)
        return S_OK;
    if (!m_controls)
        return E_UNEXPECTED;
    m_freeCell = free ? 1 : 0;
    m_controls->RemoveAllItems();
    if (free)
        return S_OK;
    CFVControl* box = nullptr;
    const HRESULT hr = m_controls->AddControl(TextBoxType(), &box);
    if (FAILED(hr))
        return hr;
    box->Interface()->put_Dock(fvdsFill);
    CComPtr<IFVTextBox> text;
    if (SUCCEEDED(box->Interface()->QueryInterface(&text)))
        text->put_TextAlign(fvtaMiddleLeft);
    return S_OK;
}

// Drops the cell's own font and ends with a fresh text box. The detour through the free state is
// needed because SetFree(false) alone would leave an ordinary cell's old text box, with its old
// settings, in place. The back colour is not touched here; ReadBody sets it.
HRESULT CFVColumnCell::ResetForReading() {
    if (m_font)
        m_font->SetOwnFont(nullptr);
    const HRESULT hr = SetFree(true);
    return SUCCEEDED(hr) ? SetFree(false) : hr;
}

HRESULT CFVColumnCell::GetColumnName(BSTR* name) const {
    if (!name)
        return E_POINTER;
    if (!m_column)
        return E_UNEXPECTED;
    return CopyText(m_column->Name(), name);
}

// Renames the column itself, so the column's title cell and content cell both answer the new name.
// Refused for a cell without a column, such as a group title.
HRESULT CFVColumnCell::PutColumnName(BSTR name) {
    if (!m_column)
        return E_UNEXPECTED;
    m_column->SetName(BstrToCString(name));
    return S_OK;
}

// The back colour is compared with the row's, not with a fixed default, and ReadBody starts from
// the row's colour to match.
void CFVColumnCell::WriteSharedKeys(TemplateWriter& writer, OLE_COLOR rowBackColor) const {
    if (m_backColor != rowBackColor)
        writer.WriteColor("BackColor", m_backColor);
    if (m_font)
        m_font->WriteTemplate(writer);
    // FreeCell comes ahead of the controls and text box keys: SetFree discards the controls it
    // finds, so a switch of state after them would lose them.
    if (m_freeCell)
        writer.WriteBool("FreeCell", m_freeCell);
}

void CFVColumnCell::WriteFreeControls(TemplateWriter& writer) const {
    if (m_controls)
        m_controls->WriteTemplate(writer);
}

// Writes the body alone, without the "Item" line, which is the form _ObjLoad reads back. A cell
// that has forgotten its row answers E_UNEXPECTED.
template <class Kind, class I> HRESULT CFVColumnCellImpl<Kind, I>::_ObjSave() {
    const Kind* self = static_cast<const Kind*>(this);
    if (!self->Row())
        return E_UNEXPECTED;
    return SaveToTransfer([self](TemplateWriter& writer) { self->WriteBody(writer); });
}

template <class Kind, class I>
bool CFVColumnCellImpl<Kind, I>::ReadCellBlock(TemplateReader& reader,
                                               const NestedBlockReader& nested) {
    return ReadObjectBlock(reader, static_cast<Kind*>(this), Kind::Table(), nested);
}

// CFVColumnContentCell.

HRESULT CFVColumnContentCell::Create(CFVColumnContent* row, CFVColumn* column,
                                     CFVColumnContentCell** cell) {
    *cell = nullptr;
    // The report the controls belong to is reached through the row's grid, so a row without a grid
    // cannot take cells.
    CFVDetailGrid* grid = row ? row->Grid() : nullptr;
    if (!grid)
        return E_UNEXPECTED;
    CComPtr<CFVColumnContentCell> created;
    HRESULT hr = CreateComObject(&created.p);
    if (FAILED(hr))
        return hr;
    created->m_row = row;
    hr = created->Attach(row->Font(), row->BackColor(), grid->Report(), column);
    if (FAILED(hr))
        return hr;
    // The cell joins the row only once it is fully set up, so a failure above leaves the row
    // unchanged. The caller gets a reference of its own beside the row's.
    row->Cells()->Append(created);
    *cell = created.Detach();
    return S_OK;
}

const PropertyTable& CFVColumnContentCell::Table() {
    static const PropertyTable table = MakePropertyTable<CFVColumnContentCell>([](auto& b) {
        using Cell = CFVColumnContentCell;
        // The back colour is the cell's own member and is set directly; the other keys go through
        // setters, since an ordinary cell keeps them in its text box.
        b.Color("BackColor", &Cell::m_backColor);
        b.Setter("CanGrow", PropertyValueType::Bool, Through(&Cell::put_CanGrow));
        b.Setter("CanShrink", PropertyValueType::Bool, Through(&Cell::put_CanShrink));
        AddCellKeys(b);
        b.Setter("DataField", PropertyValueType::String, Through(&Cell::put_DataField));
    });
    return table;
}

CString CFVColumnContentCell::Name() const {
    return m_column ? m_column->Name() : CString();
}

// Without a row the cell's own colour is the answer, so WriteSharedKeys sees no difference and
// writes no BackColor.
OLE_COLOR CFVColumnContentCell::RowBackColor() const {
    return m_row ? m_row->BackColor() : m_backColor;
}

void CFVColumnContentCell::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    WriteBody(writer);
}

// The column name must be the first line, because ReadTemplate and _ObjLoad take it before they
// hand the rest to ReadBody. The body writes its own closing End, so WriteItem adds none.
void CFVColumnContentCell::WriteBody(TemplateWriter& writer) const {
    writer.WriteString("Column", Name().view());
    WriteSharedKeys(writer, RowBackColor());
    // A free cell has no text box to ask, so its grow and shrink flags come from the cell's
    // members; an ordinary cell's come from the field box.
    if (m_freeCell) {
        if (m_canGrow)
            writer.WriteBool("CanGrow", m_canGrow);
        if (m_canShrink)
            writer.WriteBool("CanShrink", m_canShrink);
        WriteFreeControls(writer);
        writer.End();
        return;
    }
    CComPtr<IFVFieldBox> box;
    if (SUCCEEDED(TextBoxAs(&box))) {
        BOOL flag = 0;
        if (SUCCEEDED(box->get_CanGrow(&flag)) && flag)
            writer.WriteBool("CanGrow", flag);
        if (SUCCEEDED(box->get_CanShrink(&flag)) && flag)
            writer.WriteBool("CanShrink", flag);
        WriteTextBoxKeys(writer, box);
        CComBSTR field;
        if (SUCCEEDED(box->get_DataField(&field)) && SysStringLen(field) > 0)
            writer.WriteString("DataField", field.view());
    }
    writer.End();
}

bool CFVColumnContentCell::ReadBody(TemplateReader& reader) {
    // A missing BackColor key means the row's colour. A red cell in a white row that reads a block
    // without the key therefore turns white.
    m_backColor = RowBackColor();
    return ReadCellBlock(reader, [this](TemplateReader& r) { return ReadOwnerBlock(r); });
}

HRESULT CFVColumnContentCell::_ObjLoad() {
    TemplateReader* reader = TemplateReader::Current();
    if (!reader || !m_row)
        return E_UNEXPECTED;
    // The block names the cell's column; it is read into this cell whatever the name.
    if (!reader->ReadPropertyLine("Column"))
        return E_FAIL;
    // Nothing has changed up to here, so a block with a wrong first line leaves the cell as it
    // was. From here on everything goes back to its default, since the block names only what
    // differs.
    m_canGrow = m_canShrink = 0;
    const HRESULT hr = ResetForReading();
    if (FAILED(hr))
        return hr;
    return ReadTransferBody(*reader, [this](TemplateReader& r) { return ReadBody(r); });
}

HRESULT CFVColumnContentCell::get_Parent(IFVColumnContent** row) {
    return CopyInterface(m_row, row);
}

// CFVColumnTitleCell.

HRESULT CFVColumnTitleCell::Create(CFVColumnTitle* row, CFVColumn* column,
                                   CFVColumnTitleCell** cell) {
    *cell = nullptr;
    // Unlike a content cell, the new title cell is not put into any collection here; that is up to
    // the caller, as AddGroupCell does.
    CComPtr<CFVColumnTitleCell> created;
    HRESULT hr = CreateComObject(&created.p);
    if (FAILED(hr))
        return hr;
    hr = created->AttachToRow(row, column);
    if (FAILED(hr))
        return hr;
    *cell = created.Detach();
    return S_OK;
}

// The column decides the kind: with one, the cell is that column's title; with null it is a group
// title, which has its own name and visibility and a collection of sub-titles. Only group titles
// get that collection, so a null m_subTitles marks a plain cell elsewhere.
HRESULT CFVColumnTitleCell::AttachToRow(CFVColumnTitle* row, CFVColumn* column) {
    CFVDetailGrid* grid = row ? row->Grid() : nullptr;
    if (!grid)
        return E_UNEXPECTED;
    m_row = row;
    m_groupTitle = column ? 0 : 1;
    m_visible = 1;
    if (!column) {
        const HRESULT hr = CFVColumnTitleCells::Create(row, &m_subTitles);
        if (FAILED(hr))
            return hr;
    }
    return Attach(row->Font(), row->BackColor(), grid->Report(), column);
}

CString CFVColumnTitleCell::Name() const {
    if (m_groupTitle)
        return m_name;
    return m_column ? m_column->Name() : CString();
}

// Goes down through the sub-titles, so a dropped group takes its whole subtree out of the row.
// Afterwards saving, loading and enclosing columns answer E_UNEXPECTED where they need the row.
void CFVColumnTitleCell::ForgetRow() {
    m_row = nullptr;
    ForgetReport();
    if (m_subTitles)
        m_subTitles->ForgetRow();
}

const PropertyTable& CFVColumnTitleCell::Table() {
    static const PropertyTable table = MakePropertyTable<CFVColumnTitleCell>([](auto& b) {
        using Cell = CFVColumnTitleCell;
        b.Color("BackColor", &Cell::m_backColor);
        // Name and Visible count for group titles only: a plain cell takes both from its column
        // and ignores these members.
        b.String("Name", &Cell::m_name);
        b.Bool("Visible", &Cell::m_visible);
        AddCellKeys(b);
        b.Setter("Text", PropertyValueType::MultiLineString, Through(&Cell::put_Text));
    });
    return table;
}

void CFVColumnTitleCell::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    WriteBody(writer);
}

// GroupTitle, then Column for a plain cell, are read in this order before the body, because they
// decide which cell the body goes into. A group writes its sub-titles as a nested block of items,
// each through this same method.
void CFVColumnTitleCell::WriteBody(TemplateWriter& writer) const {
    writer.WriteBool("GroupTitle", m_groupTitle);
    if (m_groupTitle) {
        if (!m_name.IsEmpty())
            writer.WriteString("Name", m_name.view());
        if (!m_visible)
            writer.WriteBool("Visible", m_visible);
        if (m_subTitles)
            m_subTitles->WriteTemplate(writer);
    } else {
        writer.WriteString("Column", Name().view());
    }
    WriteSharedKeys(writer, m_row ? m_row->BackColor() : m_backColor);
    if (m_freeCell) {
        WriteFreeControls(writer);
        writer.End();
        return;
    }
    CComPtr<IFVStaticBox> box;
    if (SUCCEEDED(TextBoxAs(&box))) {
        WriteTextBoxKeys(writer, box);
        CComBSTR text;
        if (SUCCEEDED(box->get_Text(&text)) && SysStringLen(text) > 0)
            writer.WriteMultiLineString("Text", text.view());
    }
    writer.End();
}

bool CFVColumnTitleCell::ReadBody(TemplateReader& reader, TitleCellReading& reading) {
    if (m_row)
        m_backColor = m_row->BackColor();
    // A block of sub-titles inside a plain cell fails the read, as there is no collection to take
    // it. The reading state is passed down so that columns of one name are counted across all
    // levels, not anew in each group.
    return ReadCellBlock(reader, [this, &reading](TemplateReader& r) {
        if (r.IsItemsLine() && r.Value() == "ColumnTitleCell")
            return m_subTitles && m_subTitles->ReadTemplate(r, reading);
        return ReadOwnerBlock(r);
    });
}

HRESULT CFVColumnTitleCell::_ObjLoad() {
    TemplateReader* reader = TemplateReader::Current();
    CFVDetailGrid* grid = m_row ? m_row->Grid() : nullptr;
    if (!reader || !grid)
        return E_UNEXPECTED;
    // The block is read into this cell, whatever column it names; the kind stays.
    if (!reader->ReadPropertyLine("GroupTitle"))
        return E_FAIL;
    if (!m_groupTitle && !reader->ReadPropertyLine("Column"))
        return E_FAIL;
    // Name and Visible are written only when they differ from empty and shown, so they must return
    // to that before the block is read.
    m_name.Empty();
    m_visible = 1;
    const HRESULT hr = ResetForReading();
    if (FAILED(hr))
        return hr;
    // A group's sub-titles are the block's: the title cells under it go beside it first, as
    // RemoveGroup leaves them, and the block takes back the ones it names.
    if (CFVColumnTitleCells* holder = m_subTitles ? m_row->Cells()->FindHolder(this) : nullptr) {
        // The order matters: RemoveAllCells makes what it removes forget the row, which column
        // cells must not do. With A and a subgroup holding B under the group, A and B move to the
        // end of the holder and only the subgroup is dropped.
        holder->TakePlainCells(*m_subTitles);
        m_subTitles->RemoveAllCells();
    }
    // No title cells are set aside for a single object, so ReadTemplate moves each cell the block
    // names with MoveTitleCellToEnd.
    TitleCellReading reading{grid, {}};
    return ReadTransferBody(*reader,
                            [this, &reading](TemplateReader& r) { return ReadBody(r, reading); });
}

HRESULT CFVColumnTitleCell::get_Visible(BOOL* value) {
    if (!value)
        return E_POINTER;
    if (m_groupTitle)
        return CopyValue(m_visible, value);
    if (!m_column)
        return E_UNEXPECTED;
    return CopyValue(m_column->Visible(), value);
}

// For a plain title cell this shows or hides the column itself; only a group title has a
// visibility of its own.
HRESULT CFVColumnTitleCell::put_Visible(BOOL value) {
    if (m_groupTitle) {
        m_visible = static_cast<SHORT>(value);
        return S_OK;
    }
    if (!m_column)
        return E_UNEXPECTED;
    m_column->SetVisible(value);
    return S_OK;
}

HRESULT CFVColumnTitleCell::get_Parent(IFVColumnTitle** row) {
    return CopyInterface(m_row, row);
}

HRESULT CFVColumnTitleCell::get_SubTitles(IFVColumnTitleCells** cells) {
    return CopyInterface(m_subTitles, cells);
}

// Moves the title cell of the column, given by number or name, to the end of this group's
// sub-titles. A plain cell and an unknown column both give E_FAIL.
HRESULT CFVColumnTitleCell::EncloseColumn(VARIANT columnIndex) {
    if (!m_groupTitle || !m_subTitles)
        return E_FAIL;
    CFVDetailGrid* grid = m_row ? m_row->Grid() : nullptr;
    if (!grid)
        return E_UNEXPECTED;
    CFVColumn* column = grid->Columns()->Find(columnIndex);
    if (!column)
        return E_FAIL;
    return grid->MoveTitleCellToEnd(column, m_subTitles);
}

HRESULT CFVColumnTitleCell::AddSubGroupTitle(BSTR name, BSTR title, IFVColumnTitleCell** cell) {
    if (cell)
        *cell = nullptr;
    if (!m_subTitles)
        return E_FAIL;
    return m_subTitles->AddGroup(name, title, cell);
}

// CFVColumnContentCells.

HRESULT CFVColumnContentCells::Create(CFVColumnContentCells** cells) {
    return CreateComObject(cells);
}

CFVColumnContentCells::~CFVColumnContentCells() {
    RemoveAllCells();
}

bool CFVColumnContentCells::RemoveCell(CFVColumnContentCell* cell) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (*it != cell)
            continue;
        // The cell must forget its row before the erase, which may release the last reference to
        // it.
        cell->ForgetRow();
        m_items.erase(it);
        return true;
    }
    return false;
}

// Takes out a whole set in one pass over the list. The set is matched by address, and each cell
// forgets its row while the list still holds it.
void CFVColumnContentCells::RemoveCells(
    const std::unordered_set<const CFVColumnContentCell*>& cells) {
    std::erase_if(m_items, [&cells](const CComPtr<CFVColumnContentCell>& item) {
        if (!cells.contains(item))
            return false;
        item->ForgetRow();
        return true;
    });
}

// The list is already empty when the cells are told; the taken vector keeps them alive until the
// loop ends.
void CFVColumnContentCells::RemoveAllCells() {
    for (CFVColumnContentCell* cell : TakeAllItems())
        cell->ForgetRow();
}

bool CFVColumnContentCells::ReadTemplate(TemplateReader& reader, CFVDetailGrid& grid) {
    // Items name their columns; columns of one name are taken in turn, so that every cell of
    // such columns gets its own item back.
    ColumnsByName columns(*grid.Columns());
    return ReadItemsBlock(reader, [&columns](TemplateReader& r) {
        if (!r.ReadPropertyLine("Column"))
            return false;
        CFVColumn* column = columns.Take(r.TextValue().view());
        // Items fill cells that already exist and never make columns, so the grid's columns must
        // be in place first. An item for an unknown column, or for one whose cell has no row,
        // fails the whole block.
        if (!column || !column->ContentCell() || column->ContentCell()->Row() == nullptr)
            return false;
        return column->ContentCell()->ReadBody(r);
    });
}

// ColumnsByName.

namespace {

// The sort, the grouping and the binary search in Take all rest on this one order; a different
// comparison in one of them would make lookups miss.
bool NameBefore(std::string_view a, std::string_view b) {
    return CompareStringIgnoreCase(a, b) < 0;
}

} // namespace

ColumnsByName::ColumnsByName(const CFVColumns& columns) {
    std::vector<CFVColumn*> sorted;
    sorted.reserve(columns.GetCount());
    for (size_t i = 0; i < columns.GetCount(); ++i)
        sorted.push_back(columns.GetAt(i));
    // Stable: the columns of one name keep the grid's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const CFVColumn* a, const CFVColumn* b) {
        return NameBefore(a->Name().view(), b->Name().view());
    });
    for (CFVColumn* column : sorted) {
        const std::string_view name = column->Name().view();
        // The list is sorted, so a name that is not after the last group's equals it ignoring
        // case. Columns b, A, a sort to A, a, b and give two groups: "A" with A and a, and "b"
        // with b.
        if (m_names.empty() || NameBefore(m_names.back().name, name))
            m_names.push_back(Named{std::string(name), {}, 0});
        m_names.back().columns.push_back(column);
    }
}

CFVColumn* ColumnsByName::Take(std::string_view name) {
    const auto found = std::lower_bound(
        m_names.begin(), m_names.end(), name,
        [](const Named& named, std::string_view key) { return NameBefore(named.name, key); });
    // The search stops at the first group not before the name, which may be a later name; the
    // second test rules that out.
    if (found == m_names.end() || NameBefore(name, found->name))
        return nullptr;
    // Once all columns of a name are taken, the first is given again. With Qty and qty, three
    // lookups of "QTY" give Qty, qty and Qty.
    if (found->taken == found->columns.size())
        return found->columns.front();
    return found->columns[found->taken++];
}

// TitleCellsAside.

TitleCellsAside::TitleCellsAside(CFVColumnTitleCells* top) : m_top(top) {
    if (!top)
        return;
    // Only a row without groups is set aside. Otherwise nothing waits, Place answers false for
    // each cell, and the reader moves the cells one by one.
    for (const CFVColumnTitleCell* cell : top->m_items) {
        if (cell->IsGroupTitle())
            return;
    }
    m_cells = top->TakeAllItems();
    // The waiting set holds plain pointers; m_cells keeps the references that make them valid
    // until the destructor.
    m_waiting.insert(m_cells.begin(), m_cells.end());
}

TitleCellsAside::~TitleCellsAside() {
    // Also covers a null top, for which nothing was ever set aside.
    if (m_cells.empty())
        return;
    std::erase_if(m_cells, [this](const CComPtr<CFVColumnTitleCell>& cell) {
        return !m_waiting.contains(cell);
    });
    // Cells the template did not name go first, in their old order, followed by what was read.
    // From A, B, C with C and then A placed at the top, the result is B, C, A, just as moving C
    // and then A to the end would give.
    m_cells.insert(m_cells.end(), std::make_move_iterator(m_top->m_items.begin()),
                   std::make_move_iterator(m_top->m_items.end()));
    m_top->m_items = std::move(m_cells);
}

// Answers false for a cell that was not set aside or has already been placed, so a second item for
// the same cell falls back to a move.
bool TitleCellsAside::Place(CFVColumnTitleCell* cell, CFVColumnTitleCells* collection) {
    if (!m_waiting.erase(cell))
        return false;
    collection->Append(cell);
    return true;
}

// CFVColumnTitleCells.

HRESULT CFVColumnTitleCells::Create(CFVColumnTitle* row, CFVColumnTitleCells** cells) {
    const HRESULT hr = CreateComObject(cells);
    if (SUCCEEDED(hr))
        (*cells)->m_row = row;
    return hr;
}

CFVColumnTitleCells::~CFVColumnTitleCells() {
    ForgetRow();
}

// Looks at this level only and leaves the cell's row alone, since the cell may be on its way to
// another collection of the same row. The caller must hold a reference if it goes on using the
// cell.
bool CFVColumnTitleCells::RemoveCell(CFVColumnTitleCell* cell) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (*it == cell) {
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

// Covers the whole tree below this collection. A group in the set goes together with everything
// under it, and as in RemoveCell the removed cells are not told to forget the row.
void CFVColumnTitleCells::RemoveCells(const std::unordered_set<const CFVColumnTitleCell*>& cells) {
    std::erase_if(m_items, [&cells](const CComPtr<CFVColumnTitleCell>& item) {
        return cells.contains(item);
    });
    for (CFVColumnTitleCell* item : m_items) {
        if (item->SubTitles())
            item->SubTitles()->RemoveCells(cells);
    }
}

// Gives the collection that directly contains the cell, at whatever depth, or null when the cell
// is not in this tree.
CFVColumnTitleCells* CFVColumnTitleCells::FindHolder(const CFVColumnTitleCell* cell) {
    for (CFVColumnTitleCell* item : m_items) {
        if (item == cell)
            return this;
        if (!item->SubTitles())
            continue;
        if (CFVColumnTitleCells* found = item->SubTitles()->FindHolder(cell))
            return found;
    }
    return nullptr;
}

bool CFVColumnTitleCells::Holds(const CFVColumnTitleCells* collection) const {
    if (collection == this)
        return true;
    for (CFVColumnTitleCell* item : m_items) {
        if (item->SubTitles() && item->SubTitles()->Holds(collection))
            return true;
    }
    return false;
}

// This level is searched in full before any subtree, so a group here wins over a nested one of the
// same name under an earlier item. Plain title cells never match, even when their column has the
// name.
CFVColumnTitleCell* CFVColumnTitleCells::FindGroupByName(std::string_view name) const {
    for (CFVColumnTitleCell* item : m_items) {
        if (item->IsGroupTitle() && EqualsIgnoreCase(item->Name().view(), name))
            return item;
    }
    for (CFVColumnTitleCell* item : m_items) {
        if (!item->SubTitles())
            continue;
        if (CFVColumnTitleCell* found = item->SubTitles()->FindGroupByName(name))
            return found;
    }
    return nullptr;
}

// Visits a group before its sub-titles. It walks the live lists, so the visitor must not add or
// remove cells; TakePlainCells collects them first for that reason.
void CFVColumnTitleCells::ForEachCell(const std::function<void(CFVColumnTitleCell&)>& visit) const {
    for (CFVColumnTitleCell* item : m_items) {
        visit(*item);
        if (item->SubTitles())
            item->SubTitles()->ForEachCell(visit);
    }
}

void CFVColumnTitleCells::ForgetRow() {
    m_row = nullptr;
    for (CFVColumnTitleCell* item : m_items)
        item->ForgetRow();
}

// Moves every column cell under the tree to the end of this collection in visiting order, leaving
// the tree's groups behind. The collected references keep each cell alive between its removal and
// the append. The cells keep their row, so both collections must belong to the same one.
void CFVColumnTitleCells::TakePlainCells(CFVColumnTitleCells& tree) {
    std::vector<CComPtr<CFVColumnTitleCell>> plain;
    tree.ForEachCell([&plain](CFVColumnTitleCell& cell) {
        if (!cell.IsGroupTitle())
            plain.emplace_back(&cell);
    });
    for (CFVColumnTitleCell* cell : plain) {
        if (CFVColumnTitleCells* holder = tree.FindHolder(cell))
            holder->RemoveCell(cell);
        Append(cell);
    }
}

void CFVColumnTitleCells::RemoveAllCells() {
    for (CFVColumnTitleCell* cell : TakeAllItems())
        cell->ForgetRow();
}

// The null column makes the new cell a group title. The pointer handed back carries no reference;
// the collection holds the cell. ReadTemplate passes no name or title, as the item's body brings
// them.
HRESULT CFVColumnTitleCells::AddGroupCell(BSTR name, BSTR title, CFVColumnTitleCell** added) {
    *added = nullptr;
    if (!m_row)
        return E_UNEXPECTED;
    CComPtr<CFVColumnTitleCell> cell;
    const HRESULT hr = CFVColumnTitleCell::Create(m_row, nullptr, &cell.p);
    if (FAILED(hr))
        return hr;
    cell->m_name = BstrToCString(name);
    cell->put_Text(title);
    m_items.push_back(cell);
    *added = cell;
    return S_OK;
}

bool CFVColumnTitleCells::ReadTemplate(TemplateReader& reader, TitleCellReading& reading) {
    if (!reading.grid)
        return false;
    return ReadItemsBlock(reader, [this, &reading](TemplateReader& r) {
        if (!r.ReadPropertyLine("GroupTitle"))
            return false;
        CFVColumnTitleCell* cell = nullptr;
        // "F" marks the title of an existing column, which is moved here; with another value a new
        // group is made. A group's body may hold a further block of items, which comes back to
        // this method on the group's own collection.
        if (r.Value() == "F") {
            if (!r.ReadPropertyLine("Column"))
                return false;
            // Columns of one name are taken in turn, as for the content cells.
            if (!reading.columns)
                reading.columns.emplace(*reading.grid->Columns());
            CFVColumn* column = reading.columns->Take(r.TextValue().view());
            if (!column)
                return false;
            // Place comes first because a cell set aside is in no collection until it is placed.
            // The move serves the cells that are not waiting.
            const bool placed = reading.aside && reading.aside->Place(column->TitleCell(), this);
            if (!placed && FAILED(reading.grid->MoveTitleCellToEnd(column, this)))
                return false;
            cell = column->TitleCell();
        } else if (FAILED(AddGroupCell(nullptr, nullptr, &cell))) {
            return false;
        }
        return cell->ReadBody(r, reading);
    });
}

// Looks for the group on this level only and answers E_FAIL for a bad index and a plain cell
// alike. With group G holding A and B ahead of C, the level becomes C, A, B.
HRESULT CFVColumnTitleCells::RemoveGroup(VARIANT index) {
    size_t position = 0;
    if (FAILED(Locate(index, IndexUse::Item, &position)) || !m_items[position]->IsGroupTitle())
        return E_FAIL;
    // This reference keeps the group alive after RemoveCell drops the collection's, as ForgetRow
    // is still to be called on it.
    CComPtr<CFVColumnTitleCell> group = m_items[position];
    // The plain title cells under the group come to this level.
    TakePlainCells(*group->SubTitles());
    RemoveCell(group);
    group->ForgetRow();
    return S_OK;
}

// The template's members are defined in this source file, so both kinds are instantiated here for
// other sources to link against.
template class CFVColumnCellImpl<CFVColumnContentCell, IFVColumnContentCell>;
template class CFVColumnCellImpl<CFVColumnTitleCell, IFVColumnTitleCell>;

} // namespace fvegn
