#include "app/views/DeRowsPage.h"

#include "app/grid/GridLayout.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/DeRowRules.h"
#include "app/views/ViewsIds.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>

namespace {

constexpr COLORREF kQuantityBackground = RGB(200, 250, 250);
constexpr COLORREF kNotCalculatedBackground = RGB(205, 205, 205);
constexpr COLORREF kGreyText = RGB(128, 128, 128);

// The pick list of a "listbox" column's data field: a system section's keys, or none.
const char* PickListSection(const CString& field) {
    if (field == "设备类型")
        return "设备类型";
    if (field == "类别")
        return "定额类别列表";
    if (field == "装材损耗")
        return "材料损耗";
    return nullptr;
}

NMVGRID& Record(NMHDR* header) { return *reinterpret_cast<NMVGRID*>(header); }

} // namespace

BEGIN_MESSAGE_MAP(CDeRowsPage, CPropertyViewPage)
ON_NOTIFY(VGN_GETCELLDATA, IDC_DE_GRID, &CDeRowsPage::OnGetCellData)
ON_NOTIFY(VGN_SETCELLTEXT, IDC_DE_GRID, &CDeRowsPage::OnSetCellText)
ON_NOTIFY(VGN_GETCHECKSTATE, IDC_DE_GRID, &CDeRowsPage::OnGetCheckState)
ON_NOTIFY(VGN_CHECKCLICK, IDC_DE_GRID, &CDeRowsPage::OnCheckClick)
ON_NOTIFY(VGN_ROWCHANGED, IDC_DE_GRID, &CDeRowsPage::OnRowChanged)
END_MESSAGE_MAP()

CDeRowsPage::CDeRowsPage() : CPropertyViewPage(IDD_DE_ROWS_PAGE) {}

CLombDoc* CDeRowsPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

de* CDeRowsPage::RowAt(int index) {
    CLombDoc* doc = Document();
    m_pItem = doc ? doc->m_pCurXm : nullptr;
    if (!m_pItem || index < 0 || index >= m_pItem->m_arrDe.GetSize())
        return nullptr;
    return m_pItem->m_arrDe[index];
}

CString CDeRowsPage::FieldOf(int col) const {
    const CGridColumn* column = m_grid.GetColumn(col);
    return column ? column->GetFieldName() : CString();
}

BOOL CDeRowsPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    RECT client;
    GetClientRect(&client);
    if (!m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, m_hWnd, IDC_DE_GRID))
        return TRUE;
    AddSzControl(m_grid.GetSafeHwnd(), mdResize, mdResize);

    if (CLombDoc* doc = Document())
        BuildDeTerrainList(doc->m_dxxsb, m_arrTerrain);

    GridLayoutOptions options;
    options.checkStyle = 1;
    const int made = ApplyGridLayout(m_grid, "DeGrid", options, [](const CString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    });
    // The quantity follows its formula and is never typed.
    for (int col = 0; col < made; ++col) {
        CGridColumn* column = m_grid.GetColumn(col);
        const CString& field = column->GetFieldName();
        if (field == "数量")
            column->SetReadOnly(TRUE);
        if (column->GetEditStyle() != 2)
            continue;
        if (field == "地形调整类型")
            column->SetPickList(m_arrTerrain);
        else if (const char* section = PickListSection(field))
            column->SetPickList(GetSysSection(SysFile::lombdata, section).keys);
    }
    return TRUE;
}

void CDeRowsPage::Refresh() {
    CLombDoc* doc = Document();
    m_pItem = doc ? doc->m_pCurXm : nullptr;
    if (!m_grid.GetSafeHwnd())
        return;
    const int count = m_pItem ? int(m_pItem->m_arrDe.GetSize()) : 0;
    // The focus stays on its row while that row exists, else goes to the first or last row.
    int focus = m_grid.GetFocusRow();
    if (focus < 1)
        focus = count < 1 ? -1 : 0;
    else if (focus > count - 1)
        focus = count - 1;
    const int col = m_grid.GetFocusCol();
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(col, focus));
    PublishCurrentRow(m_grid.GetFocusRow());
}

void CDeRowsPage::PublishCurrentRow(int row) {
    if (CLombDoc* doc = Document())
        doc->m_pCurDe = RowAt(row);
}

void CDeRowsPage::SetFocusRow(int row) {
    const int count = m_grid.GetRowCount();
    if (count < 1)
        return;
    row = std::clamp(row, 0, count - 1);
    if (row != m_grid.GetFocusRow())
        PublishCurrentRow(row);
    m_grid.SetFocusCell(CGridCoord(m_grid.GetFocusCol(), row));
}

void CDeRowsPage::GoFirstRow() { SetFocusRow(0); }
void CDeRowsPage::GoPrevRow() { SetFocusRow(m_grid.GetFocusRow() - 1); }
void CDeRowsPage::GoNextRow() { SetFocusRow(m_grid.GetFocusRow() + 1); }
void CDeRowsPage::GoLastRow() { SetFocusRow(m_grid.GetRowCount() - 1); }

void CDeRowsPage::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = Record(header);
    const de* row = RowAt(record.row);
    if (!row)
        return;
    const CString field = FieldOf(record.col);
    if (record.kind & VGCD_TEXT) {
        CLombDoc* doc = Document();
        DeCellText(*row, record.row, field, doc->m_dxxsb, m_arrTerrain, record.text);
    }
    if ((record.kind & VGCD_COLORS) && record.dc) {
        if (field == "数量") {
            SetBkColor(record.dc, kQuantityBackground);
            SetTextColor(record.dc, kGreyText);
        }
        if (row->m_bNotCalculated) {
            SetBkColor(record.dc, kNotCalculatedBackground);
            SetTextColor(record.dc, kGreyText);
        }
    }
}

// A stored edit marks the document modified, so that closing it asks to save the change.
void CDeRowsPage::OnSetCellText(NMHDR* header, LRESULT*) {
    NMVGRID& record = Record(header);
    de* row = RowAt(record.row);
    if (!row)
        return;
    CLombDoc* doc = Document();
    if (StoreDeCellText(*row, FieldOf(record.col), record.text, doc->m_dxxsb))
        doc->SetModifiedFlag(TRUE);
    // The dependent amounts of the row are shown from the stored values.
    m_grid.InvalidateRow(record.row);
}

void CDeRowsPage::OnGetCheckState(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = Record(header);
    de* row = RowAt(record.row);
    if (!row)
        return;
    if (const int* flag = DeCheckFlag(*row, FieldOf(record.col)))
        record.checkState = *flag ? 1 : 0;
}

void CDeRowsPage::OnCheckClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = Record(header);
    de* row = RowAt(record.row);
    if (!row)
        return;
    int* flag = DeCheckFlag(*row, FieldOf(record.col));
    if (!flag)
        return;
    *flag = *flag == 0 ? 1 : 0;
    Document()->SetModifiedFlag(TRUE);
    // Not computing a row greys the whole row.
    if (flag == &row->m_bNotCalculated)
        m_grid.InvalidateRow(record.row);
    else
        m_grid.InvalidateCell(CGridCoord(record.col, record.row));
}

void CDeRowsPage::OnRowChanged(NMHDR* header, LRESULT*) {
    PublishCurrentRow(Record(header).row);
}
