/*
 * Connects the grid to dialog data exchange and to a print job. Each print hook builds a fresh
 * CGridPrintInfo from the job, so what the grid writes into it is lost after the call, except the
 * page count that GridBeginPrinting copies back.
 */
#include "app/grid/GridFramework.h"

#include "app/grid/GridCtrl.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Printing.h"

void DDX_GridCtrl(CDataExchange* dx, int id, CGridCtrl& grid) {
    if (grid.GetSafeHwnd())
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control || !grid.SubclassWindow(control))
        dx->Fail();
}

namespace {

// The grid's view of the job's page.
CGridPrintInfo GridPage(const CPrintInfo& info) {
    CGridPrintInfo page;
    page.m_nCurPage = info.m_nCurPage;
    // 0xFFFF is the framework's mark for an unknown last page; the grid gets 0 instead.
    page.m_nMaxPage = info.GetMaxPage() == 0xFFFF ? 0 : info.GetMaxPage();
    page.m_rectDraw = info.m_rectDraw;
    return page;
}

} // namespace

void GridBeginPrinting(CGridCtrl& grid, CDC* dc, CPrintInfo* info) {
    CGridPrintInfo page = GridPage(*info);
    grid.OnBeginPrinting(dc->GetSafeHdc(), &page);
    info->SetMaxPage(page.m_nMaxPage);
}

void GridPrint(CGridCtrl& grid, CDC* dc, CPrintInfo* info) {
    CGridPrintInfo page = GridPage(*info);
    grid.OnPrint(dc->GetSafeHdc(), &page);
}

void GridEndPrinting(CGridCtrl& grid, CDC* dc, CPrintInfo* info) {
    CGridPrintInfo page = GridPage(*info);
    grid.OnEndPrinting(dc->GetSafeHdc(), &page);
}
