// The grids with many rows. The virtual grid keeps no rows: with 100 or 1,000,000 rows, painting
// a screen and scrolling cost the same, the parent answering each visible cell from its records
// (here, texts made from the row number). The cell grid keeps its cells: filling 1,000 x 20 and
// 10,000 x 20 cells should grow tenfold, painting a screen hardly at all.
#include "app/grid/GridCtrl.h"
#include "app/grid/VirtualGrid.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/WindowClass.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kColumns = 12;

// A parent that answers the virtual grid from the row number: no storage per row.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NOTIFY)
        return DefWindowProc(hwnd, message, wParam, lParam);
    auto* record = reinterpret_cast<NMVGRID*>(lParam);
    if (record->hdr.code == VGN_GETCELLDATA && record->kind == VGCD_TEXT) {
        switch (record->col) {
        case 0:
            record->text = std::to_string(record->row + 1);
            break;
        case 1:
            record->text = "导线架设 LGJ-240/30 第" + std::to_string(record->row) + "段";
            break;
        default:
            record->text = std::to_string((record->row * 7 + record->col) % 1000) + ".25";
            break;
        }
    } else if (record->hdr.code == VGN_GETCHECKSTATE) {
        record->checkState = record->row % 2;
    }
    return 0;
}

HWND Parent() {
    WNDCLASS info;
    if (!GetClassInfo(nullptr, "GridBenchParent", &info)) {
        info.lpfnWndProc = ParentProc;
        info.lpszClassName = "GridBenchParent";
        RegisterClass(&info);
    }
    return CreateWindowEx(0, "GridBenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700,
                          nullptr, nullptr, nullptr, nullptr);
}

void Paint(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

// A virtual grid of 12 columns (a fixed row-number column, text, numbers, a check box) filling
// a 1000 x 700 window.
struct VirtualScreen {
    explicit VirtualScreen(int rows) {
        ui::SetPresenter(ui::CreateNullPresenter());
        parent = Parent();
        grid.Create(WS_VISIBLE, RECT{0, 0, 1000, 700}, parent, 1);
        for (int col = 0; col < kColumns; ++col)
            grid.AddColumn("", col == 1 ? 260 : 80, col > 1 ? 1 : 0);
        grid.GetColumn(kColumns - 1)->SetCheckBox(TRUE);
        grid.SetCheckBoxes(TRUE);
        grid.SetCellTips(FALSE);
        grid.SetFixedCount(1);
        grid.GetHeader()->SetSectionHeight(26);
        grid.SetRowHeight(18);
        grid.SetRowCount(rows);
    }
    ~VirtualScreen() { DestroyWindow(parent); }

    HWND parent = nullptr;
    CVirtualGridCtrl grid;
};

void BM_VirtualPaintScreen(benchmark::State& state) {
    VirtualScreen screen(static_cast<int>(state.range(0)));
    // Near the last rows, where a cost per row before the screen would show.
    screen.grid.SetFocusCell(CGridCoord(2, screen.grid.GetRowCount() - 10));
    Paint(screen.grid.m_hWnd);
    for (auto _ : state)
        Paint(screen.grid.m_hWnd);
}

// A page down and the new screen painted; at the end back to the top.
void BM_VirtualScrollPage(benchmark::State& state) {
    VirtualScreen screen(static_cast<int>(state.range(0)));
    Paint(screen.grid.m_hWnd);
    int last = -1;
    for (auto _ : state) {
        SendMessage(screen.grid.m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
        if (screen.grid.GetFocusRow() == last)
            screen.grid.SetFocusCell(CGridCoord(2, 0));
        last = screen.grid.GetFocusRow();
        UpdateWindow(screen.grid.m_hWnd);
    }
}

// Setting the row count allocates nothing per row.
void BM_VirtualSetRowCount(benchmark::State& state) {
    VirtualScreen screen(0);
    int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        screen.grid.SetRowCount(rows);
        screen.grid.SetRowCount(0);
    }
}

// The earthwork kind of table: a heading row and a row-number column, 20 columns.
struct CellScreen {
    explicit CellScreen(int rows) {
        ui::SetPresenter(ui::CreateNullPresenter());
        parent = Parent();
        grid.Create(WS_VISIBLE, RECT{0, 0, 1000, 700}, parent, 1);
        grid.SetColumnCount(20);
        grid.SetRowCount(rows + 1);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int col = 0; col < 20; ++col)
            grid.SetColumnWidth(col, col == 1 ? 160 : 70);
    }
    void Fill() {
        GRIDCELLITEM item;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            item.row = row;
            for (int col = 0; col < 20; ++col) {
                item.col = col;
                item.format = col > 1 ? 0x8826 : 0x8824;
                item.text = col == 0   ? CString(std::to_string(row))
                            : col == 1 ? CString("N" + std::to_string(row) + " 直线塔")
                                       : CString(std::to_string((row * 13 + col) % 500) + ".40");
                grid.SetItem(&item);
            }
        }
        grid.ResetScrollBars();
    }
    ~CellScreen() { DestroyWindow(parent); }

    HWND parent = nullptr;
    CGridCtrl grid;
};

void BM_CellFillAndPaint(benchmark::State& state) {
    for (auto _ : state) {
        CellScreen screen(static_cast<int>(state.range(0)));
        screen.Fill();
        Paint(screen.grid.m_hWnd);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 20);
}

void BM_CellPaintScreen(benchmark::State& state) {
    CellScreen screen(static_cast<int>(state.range(0)));
    screen.Fill();
    SendMessage(screen.grid.m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    Paint(screen.grid.m_hWnd);
    for (auto _ : state)
        Paint(screen.grid.m_hWnd);
}

BENCHMARK(BM_VirtualPaintScreen)->Name("VirtualGridPaintScreen")->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualScrollPage)->Name("VirtualGridScrollPage")->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualSetRowCount)->Name("VirtualGridSetRowCount")->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellFillAndPaint)->Name("CellGridFillAndPaint")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPaintScreen)->Name("CellGridPaintScreen")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
