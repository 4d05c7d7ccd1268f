// The grids with many rows: filling, scrolling and painting at 1,000, 10,000 and 100,000 rows
// (the virtual grid also at 1,000,000). Filling grows with the rows; scrolling a page and
// painting a screen cost the same however many rows lie before the screen.
//
// The virtual grid keeps no rows: the parent answers each visible cell from its records (here,
// texts made from the row number). The cell grid keeps its cells, laid out as the earthwork
// table is (a heading row, a row-number column, 15 columns, rows 20 pixels high):
//   CellGridFill/N: the grid set up and every cell and row height set, as a table editor fills it.
//   CellGridRewriteRows/N: three cells of every row written and redrawn, as a recalculation does
//            (only the rows on the screen are drawn).
//   CellGridScrollPage/N: a page up or down near the last rows and the new screen painted.
//   CellGridPaintScreen/N: the screen at the last rows painted again.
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
    state.SetComplexityN(state.range(0));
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
    state.SetComplexityN(state.range(0));
}

// Setting the row count allocates nothing per row.
void BM_VirtualSetRowCount(benchmark::State& state) {
    VirtualScreen screen(0);
    int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        screen.grid.SetRowCount(rows);
        screen.grid.SetRowCount(0);
    }
    state.SetComplexityN(state.range(0));
}

constexpr int kCellColumns = 15;
constexpr int kCellRowHeight = 20;

CString CellText(int row, int col) {
    if (col == 0)
        return CString(std::to_string(row));
    if (col == 1)
        return CString("N" + std::to_string(row) + " 直线塔");
    return CString(std::to_string((row * 13 + col) % 500) + ".40");
}

// The earthwork kind of table in a 1000 x 700 window: a heading row, a row-number column, 15
// columns.
struct CellScreen {
    CellScreen() {
        ui::SetPresenter(ui::CreateNullPresenter());
        parent = Parent();
        grid.Create(WS_VISIBLE, RECT{0, 0, 1000, 700}, parent, 1);
    }
    void Fill(int rows) {
        grid.SetColumnCount(kCellColumns);
        grid.SetRowCount(rows + 1);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int col = 0; col < kCellColumns; ++col)
            grid.SetColumnWidth(col, col == 1 ? 160 : 70);
        GRIDCELLITEM item;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            item.row = row;
            for (int col = 0; col < kCellColumns; ++col) {
                item.col = col;
                item.format = col > 1 ? 0x8826 : 0x8824;
                item.text = CellText(row, col);
                grid.SetItem(&item);
            }
            grid.SetRowHeight(row, kCellRowHeight);
        }
        grid.ResetScrollBars();
    }
    ~CellScreen() { DestroyWindow(parent); }

    HWND parent = nullptr;
    CGridCtrl grid;
};

void BM_CellFill(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CellScreen screen;
    for (auto _ : state) {
        screen.grid.SetRowCount(0);
        screen.Fill(rows);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
}

void BM_CellRewriteRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CellScreen screen;
    screen.Fill(rows);
    Paint(screen.grid.m_hWnd);
    GRIDCELLITEM item;
    item.mask = GVIF_TEXT;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int row = 1; row <= rows; ++row) {
            item.row = row;
            for (int col : {8, 11, 13}) {
                item.col = col;
                item.text = CellText(row + round, col);
                screen.grid.SetItem(&item);
                screen.grid.RedrawCell(row, col);
            }
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_CellScrollPage(benchmark::State& state) {
    CellScreen screen;
    screen.Fill(static_cast<int>(state.range(0)));
    SendMessage(screen.grid.m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    Paint(screen.grid.m_hWnd);
    bool up = true;
    for (auto _ : state) {
        SendMessage(screen.grid.m_hWnd, WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
        UpdateWindow(screen.grid.m_hWnd);
        up = !up;
    }
    state.SetComplexityN(state.range(0));
}

void BM_CellPaintScreen(benchmark::State& state) {
    CellScreen screen;
    screen.Fill(static_cast<int>(state.range(0)));
    SendMessage(screen.grid.m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    Paint(screen.grid.m_hWnd);
    for (auto _ : state)
        Paint(screen.grid.m_hWnd);
    state.SetComplexityN(state.range(0));
}

void Rows(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Arg(100000);
}

} // namespace

BENCHMARK(BM_VirtualPaintScreen)->Name("VirtualGridPaintScreen")->Apply(Rows)->Arg(1000000)->Complexity(benchmark::o1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualScrollPage)->Name("VirtualGridScrollPage")->Apply(Rows)->Arg(1000000)->Complexity(benchmark::o1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualSetRowCount)->Name("VirtualGridSetRowCount")->Apply(Rows)->Arg(1000000)->Complexity(benchmark::o1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellFill)->Name("CellGridFill")->Apply(Rows)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellRewriteRows)->Name("CellGridRewriteRows")->Apply(Rows)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellScrollPage)->Name("CellGridScrollPage")->Apply(Rows)->Complexity(benchmark::o1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellPaintScreen)->Name("CellGridPaintScreen")->Apply(Rows)->Complexity(benchmark::o1)->Unit(benchmark::kMicrosecond);
