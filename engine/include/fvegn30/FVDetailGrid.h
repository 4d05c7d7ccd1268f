// The detail grid: the optional tabular body of a report, one row per record of its recordset in
// columns, with group headers and footers between the record rows. It carries the options of the
// on-screen grid of the display viewer and of page filling. Colours are OLE colours; lengths are
// in the report's unit. Getters return E_POINTER for a null out-pointer; setters store values
// without range checks.
//
// After a data run's grouping pass the grid keeps the list of its rows: each a record row (its
// record number), a group header or a group footer (the group instance's number, which is its
// record number in the group's dataset) with the group's position among the groups that are not
// page groups; and the list of group instances whose header occupies columns, by their first and
// last rows.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVObject.h"

struct IFVFont;
struct IFVColumns;
struct IFVColumn;
struct IFVColumnContent;
struct IFVColumnTitle;
struct IFVColumnTitleCell;
struct IFVColumnTitleCells;
struct IFVGroups;
struct IFVRecordset;
struct IFolvoReport;

struct IFVDetailGrid : IFVObject {
    static constexpr IID iid = MakeGuid("C91D5ADF-682A-492F-BC51-60EAE1C68188");
    using base_interface = IFVObject;

    virtual HRESULT get_BackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Font(IFVFont** font) = 0;
    virtual HRESULT get_SelectionBackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_SelectionBackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_SelectionForeColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_SelectionForeColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_BorderStyles(FVBorderStyles* styles) = 0;
    virtual HRESULT put_BorderStyles(FVBorderStyles styles) = 0;
    virtual HRESULT get_BorderWidth(SHORT* width) = 0;
    virtual HRESULT put_BorderWidth(SHORT width) = 0;
    virtual HRESULT get_BorderColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BorderColor(OLE_COLOR color) = 0;
    // Columns that do not scroll in the display viewer.
    virtual HRESULT get_FixCols(SHORT* count) = 0;
    virtual HRESULT put_FixCols(SHORT count) = 0;
    virtual HRESULT get_AlwaysShowHScrollBar(BOOL* value) = 0;
    virtual HRESULT put_AlwaysShowHScrollBar(BOOL value) = 0;
    virtual HRESULT get_AlwaysShowVScrollBar(BOOL* value) = 0;
    virtual HRESULT put_AlwaysShowVScrollBar(BOOL value) = 0;
    virtual HRESULT get_Columns(IFVColumns** columns) = 0;
    virtual HRESULT get_Groups(IFVGroups** groups) = 0;
    virtual HRESULT get_Recordset(IFVRecordset** recordset) = 0;
    virtual HRESULT get_CenterView(BOOL* value) = 0;
    virtual HRESULT put_CenterView(BOOL value) = 0;
    // The area beside the grid in the display viewer.
    virtual HRESULT get_BackgroundColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackgroundColor(OLE_COLOR color) = 0;
    virtual HRESULT get_LineColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_LineColor(OLE_COLOR color) = 0;
    virtual HRESULT get_PageColumnDirection(FVPageColumnDirection* direction) = 0;
    virtual HRESULT put_PageColumnDirection(FVPageColumnDirection direction) = 0;
    virtual HRESULT get_PageColumnCount(SHORT* count) = 0;
    virtual HRESULT put_PageColumnCount(SHORT count) = 0;
    virtual HRESULT get_PageColumnSpacing(double* spacing) = 0;
    virtual HRESULT put_PageColumnSpacing(double spacing) = 0;
    virtual HRESULT get_ColumnContent(IFVColumnContent** row) = 0;
    virtual HRESULT get_ColumnTitle(IFVColumnTitle** row) = 0;
    virtual HRESULT get_ColumnMove(BOOL* value) = 0;
    virtual HRESULT put_ColumnMove(BOOL value) = 0;
    virtual HRESULT get_ColumnResize(BOOL* value) = 0;
    virtual HRESULT put_ColumnResize(BOOL value) = 0;
    virtual HRESULT get_ShowColLine(BOOL* value) = 0;
    virtual HRESULT put_ShowColLine(BOOL value) = 0;
    virtual HRESULT get_ShowRowLine(BOOL* value) = 0;
    virtual HRESULT put_ShowRowLine(BOOL value) = 0;
    virtual HRESULT get_RowSelection(BOOL* value) = 0;
    virtual HRESULT put_RowSelection(BOOL value) = 0;
    // What page generation does when the columns are wider than the page.
    virtual HRESULT get_PrintAdaptMethod(FVColumnPrintAdaptMethod* method) = 0;
    virtual HRESULT put_PrintAdaptMethod(FVColumnPrintAdaptMethod method) = 0;
    virtual HRESULT get_PrintAdaptRepeat(BOOL* value) = 0;
    virtual HRESULT put_PrintAdaptRepeat(BOOL value) = 0;
    virtual HRESULT get_NewPage(FVNewPageStyle* style) = 0;
    virtual HRESULT put_NewPage(FVNewPageStyle style) = 0;
    virtual HRESULT get_AppendBlankRow(BOOL* value) = 0;
    virtual HRESULT put_AppendBlankRow(BOOL value) = 0;
    virtual HRESULT get_ColLineWidth(SHORT* width) = 0;
    virtual HRESULT put_ColLineWidth(SHORT width) = 0;
    virtual HRESULT get_RowLineWidth(SHORT* width) = 0;
    virtual HRESULT put_RowLineWidth(SHORT width) = 0;

    // The row lists of the last grouping pass. E_INVALIDARG for a row (entry) outside the list;
    // null out-pointers are skipped.
    virtual HRESULT _GetRowInfo(LONG rowNo, LONG* dataNo, FVDetailGridRowType* type,
                                LONG* groupIndex) = 0;
    virtual HRESULT _GetRowCount(LONG* count) = 0;
    virtual HRESULT _GetOccupyColumnGroupInfo(LONG index, LONG* groupIndex, LONG* beginRowNo,
                                              LONG* endRowNo) = 0;
    virtual HRESULT _GetOccupyColumnGroupCount(LONG* count) = 0;

    // A new column with its name and width, the content cell's DataField and the title text.
    virtual HRESULT AddColumn(BSTR name, BSTR title, BSTR dataField, double width,
                              IFVColumn** column) = 0;
    virtual HRESULT ClearColumns() = 0;
    // The first group title cell of the name, searched depth first; E_FAIL without one.
    virtual HRESULT FindGroupTitleCell(BSTR name, IFVColumnTitleCell** cell) = 0;
    // A new group title cell at the end of the top-level title cells.
    virtual HRESULT AddGroupTitle(BSTR name, BSTR title, IFVColumnTitleCell** cell) = 0;
    // Every column's title cell back at the top level in column order; the group title cells go.
    virtual HRESULT ClearGroupTitles() = 0;
    // Moves the column's title cell to the end of the top-level title cells; the columns keep
    // their order. E_FAIL when there is no such column.
    virtual HRESULT ColumnMoveToEnd(VARIANT columnIndex) = 0;
    // Only while the grouping pass runs (from its events): the group ends and begins anew at the
    // next record, with every group inside it. E_FAIL otherwise, and for a page group.
    virtual HRESULT StartNewGroup(VARIANT groupIndex) = 0;
    virtual HRESULT _MoveSubTitleToEnd(IFVColumnTitleCells* ownerTitles,
                                       IFVColumnTitleCell* subTitle) = 0;

    // The report that holds the grid; E_UNEXPECTED once it has let the grid go.
    virtual HRESULT _GetReport(IFolvoReport** report) = 0;
};
