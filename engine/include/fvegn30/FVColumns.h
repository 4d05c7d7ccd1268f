// The detail grid's columns, its two column rows (the title row printed above the records and the
// content row printed once per record) and the cells of each column in them. A cell is ordinary,
// showing one text box that fills it, or free, holding any controls. Title cells can be grouped:
// a group title cell spans the columns whose title cells it holds as sub-titles, to any depth.
//
// Collections number their items from 1 or find them by name (a BSTR index, or one that is no
// number), ignoring case; a content cell's and a plain title cell's name is its column's. Item by
// number gives E_INVALIDARG below 1 and E_FAIL past the end; by name E_FAIL without a match.
// Objects whose grid (or column, or row) has gone answer E_UNEXPECTED where they would need it.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVSections.h"

struct IFVDetailGrid;
struct IFVColumnTitleCell;
struct IFVColumnContentCell;
struct IFVColumnTitleCells;
struct IFVColumnContentCells;
struct IFVFont;
struct IFVControls;
struct IFVStaticBox;
struct IFVFieldBox;

struct IFVColumn : IFVObject {
    static constexpr IID iid = MakeGuid("8EC60C93-7F67-4B07-888B-5F7C668F0E3D");
    using base_interface = IFVObject;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Visible(BOOL* visible) = 0;
    virtual HRESULT put_Visible(BOOL visible) = 0;
    // In the report's unit; 3 cm for a new column.
    virtual HRESULT get_Width(double* width) = 0;
    virtual HRESULT put_Width(double width) = 0;
    virtual HRESULT get_TitleCell(IFVColumnTitleCell** cell) = 0;
    virtual HRESULT get_ContentCell(IFVColumnContentCell** cell) = 0;
    // Null once the column has left its grid.
    virtual HRESULT get_Parent(IFVDetailGrid** grid) = 0;
};

struct IFVColumns : IDispatch {
    static constexpr IID iid = MakeGuid("873C242C-AD2B-4A49-9D09-01E3EBE23E6B");
    using base_interface = IDispatch;

    virtual HRESULT get_Item(VARIANT index, IFVColumn** column) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // A new column with its title cell (at the end of the top-level title cells) and its content
    // cell (a field box filling the cell).
    virtual HRESULT Add(IFVColumn** column) = 0;
    // By number: E_INVALIDARG outside 1..Count. The column's cells leave the rows with it.
    virtual HRESULT Remove(VARIANT index) = 0;
    // The 1-based position of the first column of the name; -1 and E_INVALIDARG without one.
    virtual HRESULT IndexByName(BSTR name, LONG* index) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT _ItemByNumber(LONG number, IFVColumn** column) = 0;
};

// What the title row and the content row add to a section. Their Controls give E_FAIL: the rows
// hold cells, not controls.
struct IFVColumnSection : IFVSection {
    static constexpr IID iid = MakeGuid("9B743232-EF3C-4E8A-A453-ADDB44501A15");
    using base_interface = IFVSection;

    virtual HRESULT get_DetailGrid(IFVDetailGrid** grid) = 0;
    virtual HRESULT get_KeepTogether(BOOL* value) = 0;
    virtual HRESULT put_KeepTogether(BOOL value) = 0;
};

struct IFVColumnContent : IFVColumnSection {
    static constexpr IID iid = MakeGuid("71A2C7A4-6B8A-4D87-9A9D-24621F2B6125");
    using base_interface = IFVColumnSection;

    // The back colour of every other record row.
    virtual HRESULT get_AlternatingBackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_AlternatingBackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_ContentCells(IFVColumnContentCells** cells) = 0;
    // Records per page; 0 for as many as fit.
    virtual HRESULT get_RowsPerPage(SHORT* count) = 0;
    virtual HRESULT put_RowsPerPage(SHORT count) = 0;
    // With RowsPerPage, the rows share the page's height.
    virtual HRESULT get_AdjustRowHeight(BOOL* value) = 0;
    virtual HRESULT put_AdjustRowHeight(BOOL value) = 0;
};

struct IFVColumnTitle : IFVColumnSection {
    static constexpr IID iid = MakeGuid("BFDE7E57-BB98-4B08-8BDA-0B8F68855C46");
    using base_interface = IFVColumnSection;

    // The top-level title cells.
    virtual HRESULT get_TitleCells(IFVColumnTitleCells** cells) = 0;
    virtual HRESULT get_RepeatStyle(FVRepeatStyle* style) = 0;
    virtual HRESULT put_RepeatStyle(FVRepeatStyle style) = 0;
};

// What both kinds of cell have. The members marked "text box" pass to the ordinary cell's text
// box and give E_FAIL for a free cell.
struct IFVColumnCell : IFVObject {
    static constexpr IID iid = MakeGuid("B3BB389C-9EE9-4A9E-9B58-189FA6D97E33");
    using base_interface = IFVObject;

    // The column's name (put renames the column); a group title cell's own.
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_BackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackColor(OLE_COLOR color) = 0;
    // Text box.
    virtual HRESULT get_ForeColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_ForeColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Font(IFVFont** font) = 0;
    // Text box.
    virtual HRESULT get_WordWrap(BOOL* value) = 0;
    virtual HRESULT put_WordWrap(BOOL value) = 0;
    virtual HRESULT get_EndEllipsis(BOOL* value) = 0;
    virtual HRESULT put_EndEllipsis(BOOL value) = 0;
    virtual HRESULT get_TextAlign(FVTextAlign* align) = 0;
    virtual HRESULT put_TextAlign(FVTextAlign align) = 0;
    // Setting it true empties the cell; setting it false gives it a fresh text box.
    virtual HRESULT get_FreeCell(BOOL* value) = 0;
    virtual HRESULT put_FreeCell(BOOL value) = 0;
    virtual HRESULT get_Controls(IFVControls** controls) = 0;
    // Null for a group title cell.
    virtual HRESULT get_Column(IFVColumn** column) = 0;
    // Text box.
    virtual HRESULT get_PrintType(FVPrintType* type) = 0;
    virtual HRESULT put_PrintType(FVPrintType type) = 0;
};

struct IFVColumnTitleCell : IFVColumnCell {
    static constexpr IID iid = MakeGuid("15A4AEC3-1EC2-4462-B936-C3103CEDC554");
    using base_interface = IFVColumnCell;

    // The column's Visible; a group title cell's own.
    virtual HRESULT get_Visible(BOOL* value) = 0;
    virtual HRESULT put_Visible(BOOL value) = 0;
    virtual HRESULT get_GroupTitle(BOOL* value) = 0;
    // Text box: the static box's Text.
    virtual HRESULT get_Text(BSTR* text) = 0;
    virtual HRESULT put_Text(BSTR text) = 0;
    virtual HRESULT get_Parent(IFVColumnTitle** row) = 0;
    // A group title cell's sub-titles; null for a plain title cell.
    virtual HRESULT get_SubTitles(IFVColumnTitleCells** cells) = 0;
    // Moves the column's title cell to the end of this group title cell's sub-titles.
    virtual HRESULT EncloseColumn(VARIANT columnIndex) = 0;
    virtual HRESULT AddSubGroupTitle(BSTR name, BSTR title, IFVColumnTitleCell** cell) = 0;
    // The static box of an ordinary cell; null when there is none.
    virtual HRESULT _GetStaticBox(IFVStaticBox** box) = 0;
};

struct IFVColumnContentCell : IFVColumnCell {
    static constexpr IID iid = MakeGuid("5EB1DBC2-2D51-44C2-8044-00C63DBDE48F");
    using base_interface = IFVColumnCell;

    virtual HRESULT get_Parent(IFVColumnContent** row) = 0;
    // Text box: the field box's DataField.
    virtual HRESULT get_DataField(BSTR* field) = 0;
    virtual HRESULT put_DataField(BSTR field) = 0;
    // A free cell's own (whether its row grows and shrinks with its controls), else the text box's.
    virtual HRESULT get_CanGrow(BOOL* value) = 0;
    virtual HRESULT put_CanGrow(BOOL value) = 0;
    virtual HRESULT get_CanShrink(BOOL* value) = 0;
    virtual HRESULT put_CanShrink(BOOL value) = 0;
    // The field box of an ordinary cell; null when there is none.
    virtual HRESULT _GetFieldBox(IFVFieldBox** box) = 0;
};

// The content cells come and go with their columns.
struct IFVColumnContentCells : IDispatch {
    static constexpr IID iid = MakeGuid("6EB42E01-8174-489F-9C11-63AA0F763608");
    using base_interface = IDispatch;

    virtual HRESULT get_Item(VARIANT index, IFVColumnContentCell** cell) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT IndexByName(BSTR name, LONG* index) = 0;
    virtual HRESULT _ItemByNumber(LONG number, IFVColumnContentCell** cell) = 0;
};

// The top-level title cells, or a group title cell's sub-titles.
struct IFVColumnTitleCells : IDispatch {
    static constexpr IID iid = MakeGuid("002343EB-43BF-42F5-923A-1F7EC52B8779");
    using base_interface = IDispatch;

    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(VARIANT index, IFVColumnTitleCell** cell) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT IndexByName(BSTR name, LONG* index) = 0;
    // Appends a new group title cell of the name with the title as its text.
    virtual HRESULT AddGroup(BSTR name, BSTR title, IFVColumnTitleCell** cell) = 0;
    // Removes a group title cell (with the group title cells inside it); the plain title cells
    // under it go to the end of this collection. E_FAIL for a plain title cell.
    virtual HRESULT RemoveGroup(VARIANT index) = 0;
    virtual HRESULT _ItemByNumber(LONG number, IFVColumnTitleCell** cell) = 0;
};
