// The cells of the detail grid's columns: one content cell per column in the content row, one
// title cell per column in the title row, and group title cells that span the title cells they
// hold. The title row's cells form a tree whose leaves are the columns' title cells.
//
// A cell keeps plain pointers to its column and its row. A column forgets its cells when it goes
// (ForgetColumn), a row when it lets them go (ForgetRow); a cell that a caller still holds then
// answers E_UNEXPECTED where it would need them.
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/Controls.h"
#include "engine/model/Font.h"
#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"

#include "platform/com/Bstr.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace fvegn {

class CFVColumn;
class CFVColumns;
class CFVColumnContent;
class CFVColumnTitle;
class CFVColumnTitleCells;
class CFVDetailGrid;
class CFolvoReport;
class TemplateReader;
class TemplateWriter;
struct TitleCellReading;

// What both kinds of cell have: the owner of the controls, with its colour, font and free state.
class CFVColumnCell : public CFVControlOwner {
public:
    CFVColumn* Column() const { return m_column; }
    bool IsFree() const { return m_freeCell != 0; }
    OLE_COLOR BackColor() const { return m_backColor; }
    CFVFont* Font() const { return m_font; }
    CFVControls* Controls() const { return m_controls; }
    // The text box of an ordinary cell (its first control); null for a free cell or none.
    CFVControl* TextBox() const;

    void ForgetColumn() { m_column = nullptr; }
    // The report has gone: the controls forget it.
    void ForgetReport();
    void ConvertUnit(FVUnit from, FVUnit to);

    OLE_COLOR ControlOwnerBackColor() const override { return m_backColor; }
    CFVFont* ControlOwnerFont() const override { return m_font; }
    CFVControls* ControlOwnerControls() override { return m_controls; }

protected:
    CFVColumnCell() = default;
    ~CFVColumnCell();

    // Makes the font and the controls and gives the cell the row's colour; an ordinary cell gets
    // its text box (a group title cell too: it shows its title).
    HRESULT Attach(CFVFont* rowFont, OLE_COLOR rowBackColor, CFolvoReport* report,
                   CFVColumn* column);
    // The Name of a cell named by its column; E_UNEXPECTED once the column has gone.
    HRESULT GetColumnName(BSTR* name) const;
    HRESULT PutColumnName(BSTR name);
    // FreeCell put: true empties the cell, false gives it a fresh text box.
    HRESULT SetFree(bool free);
    virtual FVControlType TextBoxType() const = 0;

    // "BackColor" (not the row's), the font block and "FreeCell"; a free cell's controls are
    // written by WriteFreeControls.
    void WriteSharedKeys(TemplateWriter& writer, OLE_COLOR rowBackColor) const;
    void WriteFreeControls(TemplateWriter& writer) const;

    // Back to the font of the row and a fresh text box, before a transfer is read into the cell.
    HRESULT ResetForReading();

    // The text box as the interface Q; E_FAIL for a free cell or a missing box.
    template <class Q> HRESULT TextBoxAs(Q** box) const {
        CFVControl* control = TextBox();
        if (!control)
            return E_FAIL;
        return SUCCEEDED(control->Interface()->QueryInterface(box)) ? S_OK : E_FAIL;
    }
    // The first control as the interface Q (null when there is none or it is no Q), whether or
    // not the cell is free.
    template <class Q> HRESULT FirstControlAs(Q** box) const {
        if (!box)
            return E_POINTER;
        *box = nullptr;
        if (m_controls && m_controls->GetCount() > 0)
            m_controls->GetAt(0)->Interface()->QueryInterface(box);
        return S_OK;
    }

    CFVColumn* m_column = nullptr;
    OLE_COLOR m_backColor = kWindowColor;
    SHORT m_freeCell = 0;
    CComPtr<CFVFont> m_font;
    CComPtr<CFVControls> m_controls;
};

// IFVColumnCell for a kind of cell; Kind is the concrete class, I its interface.
template <class Kind, class I>
class CFVColumnCellImpl : public CDispatchImpl<I>, public CFVColumnCell {
public:
    IUnknown* ControlOwnerUnknown() override { return this->GetUnknown(); }

    // The cell's body (Kind::WriteBody); E_UNEXPECTED once the cell is out of its row.
    HRESULT _ObjSave() override;
    HRESULT get_BackColor(OLE_COLOR* color) override { return CopyValue(m_backColor, color); }
    HRESULT put_BackColor(OLE_COLOR color) override {
        m_backColor = color;
        return S_OK;
    }
    HRESULT get_ForeColor(OLE_COLOR* color) override {
        return Forward<IFVControl>(color, &IFVControl::get_ForeColor);
    }
    HRESULT put_ForeColor(OLE_COLOR color) override {
        return Forward<IFVControl>(color, &IFVControl::put_ForeColor);
    }
    HRESULT get_Font(IFVFont** font) override { return CopyInterface(m_font, font, E_FAIL); }
    HRESULT get_Column(IFVColumn** column) override { return CopyInterface(m_column, column); }
    HRESULT get_WordWrap(BOOL* value) override {
        return Forward<IFVTextBox>(value, &IFVTextBox::get_WordWrap);
    }
    HRESULT put_WordWrap(BOOL value) override {
        return Forward<IFVTextBox>(value, &IFVTextBox::put_WordWrap);
    }
    HRESULT get_EndEllipsis(BOOL* value) override {
        return Forward<IFVTextBox>(value, &IFVTextBox::get_EndEllipsis);
    }
    HRESULT put_EndEllipsis(BOOL value) override {
        return Forward<IFVTextBox>(value, &IFVTextBox::put_EndEllipsis);
    }
    HRESULT get_TextAlign(FVTextAlign* align) override {
        return Forward<IFVTextBox>(align, &IFVTextBox::get_TextAlign);
    }
    HRESULT put_TextAlign(FVTextAlign align) override {
        return Forward<IFVTextBox>(align, &IFVTextBox::put_TextAlign);
    }
    HRESULT get_FreeCell(BOOL* value) override { return CopyValue(m_freeCell, value); }
    HRESULT put_FreeCell(BOOL value) override { return SetFree(value != 0); }
    HRESULT get_Controls(IFVControls** controls) override {
        return CopyInterface(m_controls, controls, E_FAIL);
    }
    HRESULT get_PrintType(FVPrintType* type) override {
        return Forward<IFVControl>(type, &IFVControl::get_PrintType);
    }
    HRESULT put_PrintType(FVPrintType type) override {
        return Forward<IFVControl>(type, &IFVControl::put_PrintType);
    }

protected:
    // Passes a member to the text box: E_FAIL for a free cell (nothing changes), E_POINTER for a
    // null out-pointer.
    template <class Q, class A, class B> HRESULT Forward(A argument, HRESULT (B::*member)(A)) {
        if constexpr (std::is_pointer_v<A>) {
            if (!argument)
                return E_POINTER;
        }
        CComPtr<Q> box;
        const HRESULT hr = TextBoxAs(&box);
        if (FAILED(hr))
            return hr;
        return (box.p->*member)(argument);
    }
    // Reads the rest of the cell's block through its kind's property table; the nested blocks
    // every cell takes are read by ReadOwnerBlock.
    bool ReadCellBlock(TemplateReader& reader, const NestedBlockReader& nested);
};

class CFVColumnContentCell : public CFVColumnCellImpl<CFVColumnContentCell, IFVColumnContentCell> {
public:
    // A new cell of the row for the column, with its field box, appended to the row's cells.
    static HRESULT Create(CFVColumnContent* row, CFVColumn* column, CFVColumnContentCell** cell);
    static const PropertyTable& Table();

    CFVColumnContent* Row() const { return m_row; }
    // The row lets the cell go: out of the grid, its text box no longer reaches the report.
    void ForgetRow() {
        m_row = nullptr;
        ForgetReport();
    }
    // The name the collection finds the cell by: its column's.
    CString Name() const;

    // The cell's item of "Items ColumnContentCell": "Item", "Column", the body.
    void WriteItem(TemplateWriter& writer) const;
    // The item without its "Item" line.
    void WriteBody(TemplateWriter& writer) const;
    // The body after the "Column" line, up to "End" (the colour starts as the row's).
    bool ReadBody(TemplateReader& reader);

    FVControlOwnerKind ControlOwnerKind() const override { return FVControlOwnerKind::ContentCell; }

    HRESULT _ObjLoad() override;
    HRESULT get_Name(BSTR* name) override { return GetColumnName(name); }
    HRESULT put_Name(BSTR name) override { return PutColumnName(name); }
    HRESULT get_Parent(IFVColumnContent** row) override;
    HRESULT get_DataField(BSTR* field) override {
        return Forward<IFVFieldBox>(field, &IFVFieldBox::get_DataField);
    }
    HRESULT put_DataField(BSTR field) override {
        return Forward<IFVFieldBox>(field, &IFVFieldBox::put_DataField);
    }
    // A free cell keeps CanGrow and CanShrink itself; an ordinary cell's text box keeps them.
    HRESULT get_CanGrow(BOOL* value) override {
        return m_freeCell ? CopyValue(m_canGrow, value)
                          : Forward<IFVTextBox>(value, &IFVTextBox::get_CanGrow);
    }
    HRESULT put_CanGrow(BOOL value) override {
        return m_freeCell ? Put(m_canGrow, value)
                          : Forward<IFVTextBox>(value, &IFVTextBox::put_CanGrow);
    }
    HRESULT get_CanShrink(BOOL* value) override {
        return m_freeCell ? CopyValue(m_canShrink, value)
                          : Forward<IFVTextBox>(value, &IFVTextBox::get_CanShrink);
    }
    HRESULT put_CanShrink(BOOL value) override {
        return m_freeCell ? Put(m_canShrink, value)
                          : Forward<IFVTextBox>(value, &IFVTextBox::put_CanShrink);
    }
    HRESULT _GetFieldBox(IFVFieldBox** box) override { return FirstControlAs(box); }

protected:
    FVControlType TextBoxType() const override { return fvctFieldBox; }

private:
    OLE_COLOR RowBackColor() const;

    CFVColumnContent* m_row = nullptr;
    SHORT m_canGrow = 0;
    SHORT m_canShrink = 0;
};

class CFVColumnTitleCell : public CFVColumnCellImpl<CFVColumnTitleCell, IFVColumnTitleCell> {
public:
    // A plain title cell of the row for the column, or (without a column) a group title cell with
    // an empty collection of sub-titles; not yet in a collection.
    static HRESULT Create(CFVColumnTitle* row, CFVColumn* column, CFVColumnTitleCell** cell);
    static const PropertyTable& Table();

    bool IsGroupTitle() const { return m_groupTitle != 0; }
    // The name the collection finds the cell by: a group title cell's own, else its column's.
    CString Name() const;
    CFVColumnTitle* Row() const { return m_row; }
    CFVColumnTitleCells* SubTitles() const { return m_subTitles; }
    // The row lets the cell go: it, and the cells under it, forget the row and the report.
    void ForgetRow();

    // The cell's item of "Items ColumnTitleCell", with its sub-titles.
    void WriteItem(TemplateWriter& writer) const;
    // The item without its "Item" line.
    void WriteBody(TemplateWriter& writer) const;

    FVControlOwnerKind ControlOwnerKind() const override { return FVControlOwnerKind::TitleCell; }

    HRESULT _ObjLoad() override;
    // A group title cell has a name of its own.
    HRESULT get_Name(BSTR* name) override {
        return m_groupTitle ? CopyText(m_name, name) : GetColumnName(name);
    }
    HRESULT put_Name(BSTR name) override {
        return m_groupTitle ? Put(m_name, BstrToCString(name)) : PutColumnName(name);
    }
    HRESULT get_Visible(BOOL* value) override;
    HRESULT put_Visible(BOOL value) override;
    HRESULT get_GroupTitle(BOOL* value) override { return CopyValue(m_groupTitle, value); }
    HRESULT get_Text(BSTR* text) override {
        return Forward<IFVStaticBox>(text, &IFVStaticBox::get_Text);
    }
    HRESULT put_Text(BSTR text) override {
        return Forward<IFVStaticBox>(text, &IFVStaticBox::put_Text);
    }
    HRESULT get_Parent(IFVColumnTitle** row) override;
    HRESULT get_SubTitles(IFVColumnTitleCells** cells) override;
    HRESULT EncloseColumn(VARIANT columnIndex) override;
    HRESULT AddSubGroupTitle(BSTR name, BSTR title, IFVColumnTitleCell** cell) override;
    HRESULT _GetStaticBox(IFVStaticBox** box) override { return FirstControlAs(box); }

protected:
    FVControlType TextBoxType() const override { return fvctStaticBox; }

private:
    friend class CFVColumnTitleCells;

    HRESULT AttachToRow(CFVColumnTitle* row, CFVColumn* column);
    // The body after the item's first lines, up to "End".
    bool ReadBody(TemplateReader& reader, TitleCellReading& reading);

    CFVColumnTitle* m_row = nullptr;
    CString m_name;
    SHORT m_groupTitle = 0;
    SHORT m_visible = 1;
    CComPtr<CFVColumnTitleCells> m_subTitles;
};

class CFVColumnContentCells
    : public CFVIndexedImpl<CFVCollectionImpl<CFVColumnContentCells, IFVColumnContentCells,
                                              CFVColumnContentCell, IFVColumnContentCell>> {
public:
    static HRESULT Create(CFVColumnContentCells** cells);
    ~CFVColumnContentCells() override;

    void Append(CFVColumnContentCell* cell) { m_items.emplace_back(cell); }
    // Takes the cell out (the cell forgets the row); false when it is not here.
    bool RemoveCell(CFVColumnContentCell* cell);
    // Takes the cells that are here out in one pass; they forget the row.
    void RemoveCells(const std::unordered_set<const CFVColumnContentCell*>& cells);
    // Every cell forgets the row; the collection is emptied.
    void RemoveAllCells();

    // "Items ColumnContentCell" with one item per cell, when there is a cell.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "ColumnContentCell"); }
    // The items after the "Items ColumnContentCell" line, up to its "End".
    bool ReadTemplate(TemplateReader& reader, CFVDetailGrid& grid);
};

// The columns of a grid for the items of a template block that name them: an item takes the
// first column of its name (letter case aside) that no item of the block has taken, and once
// every one of them has been, the first again. The names are indexed once, so that a block
// costs a lookup per item rather than a scan of the columns.
class ColumnsByName {
public:
    explicit ColumnsByName(const CFVColumns& columns);
    // The column the next item naming `name` takes; null when no column has the name.
    CFVColumn* Take(std::string_view name);

private:
    struct Named {
        std::string name;
        std::vector<CFVColumn*> columns; // in the grid's order
        size_t taken = 0;
    };
    std::vector<Named> m_names; // by name, letter case aside
};

// While a title row block is read, the row's top-level title cells wait aside when the row holds
// no group title cell: an item that names a waiting cell's column appends the cell where the item
// stands, rather than taking it out of the front of the row, which costs the whole row. When the
// block ends, the cells no item placed go back in front of the others, in their order, where
// they would have stayed.
class TitleCellsAside {
public:
    explicit TitleCellsAside(CFVColumnTitleCells* top);
    ~TitleCellsAside();
    TitleCellsAside(const TitleCellsAside&) = delete;
    TitleCellsAside& operator=(const TitleCellsAside&) = delete;

    // Appends the cell to the collection when it waits; false when it does not.
    bool Place(CFVColumnTitleCell* cell, CFVColumnTitleCells* collection);

private:
    CFVColumnTitleCells* m_top;
    std::vector<CComPtr<CFVColumnTitleCell>> m_cells; // in the row's order
    std::unordered_set<const CFVColumnTitleCell*> m_waiting;
};

// The reading of one title row block: title items across its groups take the columns of one
// name in turn.
struct TitleCellReading {
    CFVDetailGrid* grid = nullptr;
    std::optional<ColumnsByName> columns; // indexed at the first item that names a column
    TitleCellsAside* aside = nullptr;
};

class CFVColumnTitleCells
    : public CFVIndexedImpl<CFVCollectionImpl<CFVColumnTitleCells, IFVColumnTitleCells,
                                              CFVColumnTitleCell, IFVColumnTitleCell>> {
public:
    // The row's top-level cells, or a group title cell's sub-titles.
    static HRESULT Create(CFVColumnTitle* row, CFVColumnTitleCells** cells);
    ~CFVColumnTitleCells() override;

    CFVColumnTitle* Row() const { return m_row; }
    void Append(CFVColumnTitleCell* cell) { m_items.emplace_back(cell); }
    // Takes the cell out of this collection; false when it is not here.
    bool RemoveCell(CFVColumnTitleCell* cell);
    // Takes the cells out of this collection and the ones below it, in one pass.
    void RemoveCells(const std::unordered_set<const CFVColumnTitleCell*>& cells);
    // The collection, this one or one below it, that holds the cell; null when none does.
    CFVColumnTitleCells* FindHolder(const CFVColumnTitleCell* cell);
    // Whether the collection is this one or one below it.
    bool Holds(const CFVColumnTitleCells* collection) const;
    // The first group title cell of the name: at this level, then under each group title cell.
    CFVColumnTitleCell* FindGroupByName(std::string_view name) const;
    // Calls the visitor for every cell here and below, depth first, a group before its cells.
    void ForEachCell(const std::function<void(CFVColumnTitleCell&)>& visit) const;
    // The collection and every cell here and below forget the row.
    void ForgetRow();
    void RemoveAllCells();
    // Moves the plain title cells of the tree, depth first, to the end of this collection.
    void TakePlainCells(CFVColumnTitleCells& tree);
    // Makes a group title cell of the name and title and appends it.
    HRESULT AddGroupCell(BSTR name, BSTR title, CFVColumnTitleCell** added);

    // "Items ColumnTitleCell" with one item per cell, when there is a cell.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "ColumnTitleCell"); }
    // The items after the "Items ColumnTitleCell" line, up to its "End".
    bool ReadTemplate(TemplateReader& reader, TitleCellReading& reading);

    HRESULT AddGroup(BSTR name, BSTR title, IFVColumnTitleCell** cell) override {
        return AddNewItem(cell, &CFVColumnTitleCells::AddGroupCell, name, title);
    }
    HRESULT RemoveGroup(VARIANT index) override;

private:
    friend class TitleCellsAside;

    CFVColumnTitle* m_row = nullptr;
};

} // namespace fvegn
