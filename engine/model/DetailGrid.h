// CFVDetailGrid: the report's detail grid with its columns, column rows, groups and recordset, the
// options of the on-screen grid and of page filling, and the row lists its grouping pass builds.
// The report owns the grid; the grid keeps a plain pointer to the report, which detaches it when
// it lets the grid go.
#pragma once

#include "engine/model/Columns.h"
#include "engine/model/Font.h"
#include "engine/model/Groups.h"
#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"

#include "fvegn30/FVDetailGrid.h"

#include "platform/com/Bstr.h"

#include <functional>
#include <string_view>
#include <vector>

namespace fvegn {

class CFolvoReport;
class CFVControl;
class CFVGroupingPass;
class CFVRecordset;
class TemplateReader;
class TemplateWriter;

// The system colours of a new grid's lines and selection.
inline constexpr OLE_COLOR kGridLineColor = 0x80000016;
inline constexpr OLE_COLOR kSelectionBackColor = 0x8000000D;
inline constexpr OLE_COLOR kSelectionForeColor = 0x8000000E;

class CFVDetailGrid : public CDispatchImpl<IFVDetailGrid> {
public:
    // One row of the grid as the grouping pass lists it.
    struct Row {
        LONG dataNo;      // the record number, or the group instance's number
        SHORT type;       // FVDetailGridRowType
        SHORT groupIndex; // the group's ordinal among the groups that are not page groups
    };
    // The rows beside which one instance of a group with a column-occupying header stands.
    struct OccupyEntry {
        LONG beginRow;
        LONG endRow;
        LONG groupIndex;
    };

    // A new grid for the report: its children, and the defaults it takes from the report.
    static HRESULT Create(CFolvoReport* report, CFVDetailGrid** grid);
    ~CFVDetailGrid() override;
    static const PropertyTable& Table();

    CFolvoReport* Report() const { return m_report; }
    // The report's unit (centimetres once the report has gone).
    FVUnit Unit() const;
    OLE_COLOR BackColor() const { return m_backColor; }
    CFVFont* Font() const { return m_font; }
    CFVColumns* Columns() const { return m_columns; }
    CFVColumnContent* ContentRow() const { return m_contentRow; }
    CFVColumnTitle* TitleRow() const { return m_titleRow; }
    CFVGroups* Groups() const { return m_groups; }
    CFVRecordset* Recordset() const { return m_recordset; }

    // The report lets the grid go: everything in it forgets the report.
    void Detach();
    void ConvertUnit(FVUnit from, FVUnit to);

    // The "Object DetailGrid" block.
    void WriteTemplate(TemplateWriter& writer) const;
    // The block after its "Object" line, up to "End".
    bool ReadBody(TemplateReader& reader);

    // The controls of the groups' sections and of the free cells, in the order the report's
    // ControlByName searches them after its sections.
    void ForEachControl(const std::function<void(CFVControl&)>& visit) const;
    CFVControl* FindControl(std::string_view name) const;

    // Moves the column's title cell to the end of the target collection, from wherever it is in
    // the title row's tree. E_FAIL when the cell is in no collection of the tree.
    HRESULT MoveTitleCellToEnd(CFVColumn* column, CFVColumnTitleCells* target);

    // The row lists of the grouping pass.
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::vector<OccupyEntry>& OccupyEntries() const { return m_occupyEntries; }
    void ClearRowLists();
    void AppendRow(LONG dataNo, FVDetailGridRowType type, LONG groupIndex);
    // Appends an entry whose end is not known yet; its position for SetOccupyEnd.
    size_t AppendOccupyEntry(LONG beginRow, LONG groupIndex);
    void SetOccupyEnd(size_t entry, LONG endRow);

    // The data run: every group's preparation and release, in order, and the grouping pass.
    HRESULT PrepareGroups();
    void ReleaseGroups();
    // Failures of the recordset and of event handlers propagate to the caller.
    void RunGroupingPass();

    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    HRESULT get_BackColor(OLE_COLOR* color) override { return CopyValue(m_backColor, color); }
    HRESULT put_BackColor(OLE_COLOR color) override { return Put(m_backColor, color); }
    HRESULT get_Font(IFVFont** font) override;
    HRESULT get_SelectionBackColor(OLE_COLOR* color) override {
        return CopyValue(m_selectionBackColor, color);
    }
    HRESULT put_SelectionBackColor(OLE_COLOR color) override {
        return Put(m_selectionBackColor, color);
    }
    HRESULT get_SelectionForeColor(OLE_COLOR* color) override {
        return CopyValue(m_selectionForeColor, color);
    }
    HRESULT put_SelectionForeColor(OLE_COLOR color) override {
        return Put(m_selectionForeColor, color);
    }
    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override { return Put(m_name, BstrToCString(name)); }
    HRESULT get_BorderStyles(FVBorderStyles* styles) override {
        return CopyValue(m_borderStyles, styles);
    }
    HRESULT put_BorderStyles(FVBorderStyles styles) override { return Put(m_borderStyles, styles); }
    HRESULT get_BorderWidth(SHORT* width) override { return CopyValue(m_borderWidth, width); }
    HRESULT put_BorderWidth(SHORT width) override { return Put(m_borderWidth, width); }
    HRESULT get_BorderColor(OLE_COLOR* color) override { return CopyValue(m_borderColor, color); }
    HRESULT put_BorderColor(OLE_COLOR color) override { return Put(m_borderColor, color); }
    HRESULT get_FixCols(SHORT* count) override { return CopyValue(m_fixCols, count); }
    HRESULT put_FixCols(SHORT count) override { return Put(m_fixCols, count); }
    HRESULT get_AlwaysShowHScrollBar(BOOL* value) override {
        return CopyValue(m_alwaysShowHScrollBar, value);
    }
    HRESULT put_AlwaysShowHScrollBar(BOOL value) override {
        return Put(m_alwaysShowHScrollBar, value);
    }
    HRESULT get_AlwaysShowVScrollBar(BOOL* value) override {
        return CopyValue(m_alwaysShowVScrollBar, value);
    }
    HRESULT put_AlwaysShowVScrollBar(BOOL value) override {
        return Put(m_alwaysShowVScrollBar, value);
    }
    HRESULT get_Columns(IFVColumns** columns) override;
    HRESULT get_Groups(IFVGroups** groups) override;
    HRESULT get_Recordset(IFVRecordset** recordset) override;
    HRESULT get_CenterView(BOOL* value) override { return CopyValue(m_centerView, value); }
    HRESULT put_CenterView(BOOL value) override { return Put(m_centerView, value); }
    HRESULT get_BackgroundColor(OLE_COLOR* color) override {
        return CopyValue(m_backgroundColor, color);
    }
    HRESULT put_BackgroundColor(OLE_COLOR color) override { return Put(m_backgroundColor, color); }
    HRESULT get_LineColor(OLE_COLOR* color) override { return CopyValue(m_lineColor, color); }
    HRESULT put_LineColor(OLE_COLOR color) override { return Put(m_lineColor, color); }
    HRESULT get_PageColumnDirection(FVPageColumnDirection* direction) override {
        return CopyValue(m_pageColumnDirection, direction);
    }
    HRESULT put_PageColumnDirection(FVPageColumnDirection direction) override {
        return Put(m_pageColumnDirection, direction);
    }
    HRESULT get_PageColumnCount(SHORT* count) override {
        return CopyValue(m_pageColumnCount, count);
    }
    HRESULT put_PageColumnCount(SHORT count) override { return Put(m_pageColumnCount, count); }
    HRESULT get_PageColumnSpacing(double* spacing) override {
        return CopyValue(m_pageColumnSpacing, spacing);
    }
    HRESULT put_PageColumnSpacing(double spacing) override {
        return Put(m_pageColumnSpacing, spacing);
    }
    HRESULT get_ColumnContent(IFVColumnContent** row) override;
    HRESULT get_ColumnTitle(IFVColumnTitle** row) override;
    HRESULT get_ColumnMove(BOOL* value) override { return CopyValue(m_columnMove, value); }
    HRESULT put_ColumnMove(BOOL value) override { return Put(m_columnMove, value); }
    HRESULT get_ColumnResize(BOOL* value) override { return CopyValue(m_columnResize, value); }
    HRESULT put_ColumnResize(BOOL value) override { return Put(m_columnResize, value); }
    HRESULT get_ShowColLine(BOOL* value) override { return CopyValue(m_showColLine, value); }
    HRESULT put_ShowColLine(BOOL value) override { return Put(m_showColLine, value); }
    HRESULT get_ShowRowLine(BOOL* value) override { return CopyValue(m_showRowLine, value); }
    HRESULT put_ShowRowLine(BOOL value) override { return Put(m_showRowLine, value); }
    HRESULT get_RowSelection(BOOL* value) override { return CopyValue(m_rowSelection, value); }
    HRESULT put_RowSelection(BOOL value) override { return Put(m_rowSelection, value); }
    HRESULT get_PrintAdaptMethod(FVColumnPrintAdaptMethod* method) override {
        return CopyValue(m_printAdaptMethod, method);
    }
    HRESULT put_PrintAdaptMethod(FVColumnPrintAdaptMethod method) override {
        return Put(m_printAdaptMethod, method);
    }
    HRESULT get_PrintAdaptRepeat(BOOL* value) override {
        return CopyValue(m_printAdaptRepeat, value);
    }
    HRESULT put_PrintAdaptRepeat(BOOL value) override { return Put(m_printAdaptRepeat, value); }
    HRESULT get_NewPage(FVNewPageStyle* style) override { return CopyValue(m_newPage, style); }
    HRESULT put_NewPage(FVNewPageStyle style) override { return Put(m_newPage, style); }
    HRESULT get_AppendBlankRow(BOOL* value) override { return CopyValue(m_appendBlankRow, value); }
    HRESULT put_AppendBlankRow(BOOL value) override { return Put(m_appendBlankRow, value); }
    HRESULT get_ColLineWidth(SHORT* width) override { return CopyValue(m_colLineWidth, width); }
    HRESULT put_ColLineWidth(SHORT width) override { return Put(m_colLineWidth, width); }
    HRESULT get_RowLineWidth(SHORT* width) override { return CopyValue(m_rowLineWidth, width); }
    HRESULT put_RowLineWidth(SHORT width) override { return Put(m_rowLineWidth, width); }
    HRESULT _GetRowInfo(LONG rowNo, LONG* dataNo, FVDetailGridRowType* type,
                        LONG* groupIndex) override;
    HRESULT _GetRowCount(LONG* count) override;
    HRESULT _GetOccupyColumnGroupInfo(LONG index, LONG* groupIndex, LONG* beginRowNo,
                                      LONG* endRowNo) override;
    HRESULT _GetOccupyColumnGroupCount(LONG* count) override;
    HRESULT AddColumn(BSTR name, BSTR title, BSTR dataField, double width,
                      IFVColumn** column) override;
    HRESULT ClearColumns() override;
    HRESULT FindGroupTitleCell(BSTR name, IFVColumnTitleCell** cell) override;
    HRESULT AddGroupTitle(BSTR name, BSTR title, IFVColumnTitleCell** cell) override;
    HRESULT ClearGroupTitles() override;
    HRESULT ColumnMoveToEnd(VARIANT columnIndex) override;
    HRESULT StartNewGroup(VARIANT groupIndex) override;
    HRESULT _MoveSubTitleToEnd(IFVColumnTitleCells* ownerTitles,
                               IFVColumnTitleCell* subTitle) override;
    HRESULT _GetReport(IFolvoReport** report) override;

private:
    HRESULT Init(CFolvoReport* report);
    void WriteBody(TemplateWriter& writer) const;
    // Every property back to a new grid's, without columns, groups or group title cells.
    void ResetToDefaults();
    OLE_COLOR ReportBackColor() const;

    CString m_name;
    CComPtr<CFVFont> m_font;
    OLE_COLOR m_backColor = kWindowColor;
    SHORT m_fixCols = 0;
    SHORT m_centerView = 1;
    SHORT m_borderWidth = 1;
    OLE_COLOR m_borderColor = 0;
    FVBorderStyles m_borderStyles = FVBorderStyles(15);
    SHORT m_alwaysShowHScrollBar = 0;
    SHORT m_alwaysShowVScrollBar = 0;
    SHORT m_columnMove = 1;
    SHORT m_columnResize = 1;
    SHORT m_showColLine = 1;
    SHORT m_showRowLine = 1;
    SHORT m_colLineWidth = 1;
    SHORT m_rowLineWidth = 1;
    SHORT m_rowSelection = 1;
    SHORT m_pageColumnCount = 1;
    double m_pageColumnSpacing = 0;
    FVPageColumnDirection m_pageColumnDirection = fvpcdDownAcross;
    OLE_COLOR m_backgroundColor = kWindowColor;
    OLE_COLOR m_lineColor = kGridLineColor;
    OLE_COLOR m_selectionBackColor = kSelectionBackColor;
    OLE_COLOR m_selectionForeColor = kSelectionForeColor;
    FVColumnPrintAdaptMethod m_printAdaptMethod = fvcpamShrinkToFit;
    SHORT m_printAdaptRepeat = 1;
    FVNewPageStyle m_newPage = fvnpsNone;
    SHORT m_appendBlankRow = 0;

    CFolvoReport* m_report = nullptr;
    CComPtr<CFVColumnContent> m_contentRow;
    CComPtr<CFVColumnTitle> m_titleRow;
    CComPtr<CFVRecordset> m_recordset;
    CComPtr<CFVGroups> m_groups;
    CComPtr<CFVColumns> m_columns;

    std::vector<Row> m_rows;
    std::vector<OccupyEntry> m_occupyEntries;
    // Set while a grouping pass runs, so that StartNewGroup reaches it.
    CFVGroupingPass* m_pass = nullptr;
};

} // namespace fvegn
