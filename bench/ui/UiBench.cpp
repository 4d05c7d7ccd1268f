// The list view (report view) and the tree view with many items: filling them, scrolling through
// them a page at a time, and painting one screen. Painting a screen should cost the same with
// 1,000 items as with 100,000: only the rows on the screen are touched.
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 1,000 items make one group and 100,000 make 100, so the larger tree holds 100,101 nodes with its
// groups and root.
constexpr int kGroupSize = 1000; // tree items per group node

// A visible top-level window with one control filling a 640 x 480 client area.
class Screen {
public:
    // The presenter is replaced before any window exists, so no window of the benchmark is ever
    // created under another one. The child covers the whole client area of its parent.
    explicit Screen(const char* className, DWORD style) {
        ui::SetPresenter(ui::CreateNullPresenter());
        m_top = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        control = CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 0,
                                 0, 640, 480, m_top, nullptr, nullptr, nullptr);
        SendMessage(control, WM_SETFONT,
                    reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    // Destroying the top-level window destroys its child too, so `control` needs no call of its
    // own and must not be used afterwards.
    ~Screen() { DestroyWindow(m_top); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    HWND control = nullptr;

private:
    HWND m_top = nullptr;
};

void FillList(HWND list, int count) {
    const char* const titles[] = {"材料名称", "单位", "数量"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(titles[c]);
        // 300 + 120 + 120 = 540 pixels, which fits in the window's width of 640.
        column.cx = c == 0 ? 300 : 120;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c),
                    reinterpret_cast<LPARAM>(&column));
    }
    for (int row = 0; row < count; ++row) {
        const std::string name = "钢芯铝绞线 LGJ-" + std::to_string(row);
        // The amounts repeat every 1,000 rows: row 150 gives 1050 % 1000 = 50, so "50.250". With
        // 100,000 rows the product reaches 699,993, well within an int.
        const std::string amount = std::to_string(row * 7 % 1000) + ".250";
        LVITEM item;
        item.mask = LVIF_TEXT;
        // The index equals the number of rows already in the list, so each row is appended and
        // `row` stays valid for the cell texts set below.
        item.iItem = row;
        item.pszText = const_cast<char*>(name.c_str());
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        LVITEM cell;
        cell.iSubItem = 1;
        cell.pszText = const_cast<char*>("km");
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        cell.iSubItem = 2;
        cell.pszText = const_cast<char*>(amount.c_str());
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    }
}

// Groups of kGroupSize leaves under one root, every node expanded.
void FillTree(HWND tree, int count) {
    // Returns the handle of the new item, which the caller passes back as the parent of the next
    // level. The text only has to live until the synchronous SendMessage returns, so a temporary
    // string will do.
    auto add = [tree](HTREEITEM parent, const std::string& text) {
        TVINSERTSTRUCT insert;
        insert.hParent = parent;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(text.c_str());
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    };
    HTREEITEM root = add(TVI_ROOT, "220kV 甲乙线");
    HTREEITEM group = nullptr;
    for (int i = 0; i < count; ++i) {
        // True for i = 0 as well, so `group` is set before the first leaf is added to it.
        if (i % kGroupSize == 0) {
            group = add(root, "耐张段 " + std::to_string(i / kGroupSize + 1));
            // Sent after the group is added, so that the root has a child to show when it is
            // expanded.
            SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
        }
        add(group, "N" + std::to_string(i + 1) + " 直线塔");
        // A group is expanded once, when its last leaf is in. With 1,500 items that is at i = 999
        // for the full group and at i = 1,499 for the half-filled second one.
        if (i % kGroupSize == kGroupSize - 1 || i == count - 1)
            SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(group));
    }
}

// ClassOf, StyleOf and Fill must be given the same flag: the styles and the fill messages fit only
// the class chosen here.
const char* ClassOf(bool tree) {
    return tree ? WC_TREEVIEW : WC_LISTVIEW;
}
DWORD StyleOf(bool tree) {
    return tree ? (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT) : LVS_REPORT;
}
void Fill(bool tree, HWND control, int count) {
    if (tree)
        FillTree(control, count);
    else
        FillList(control, count);
}

// UpdateWindow paints only if something is invalid, so the whole client area is invalidated first;
// without that, repeated calls would measure nothing. The paint is done before this returns.
void Paint(HWND control) {
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

// Each iteration needs a fresh control, since a fill adds to what is there. Creating and
// destroying the windows is therefore part of the measured time.
template <bool Tree> void BM_Fill(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Screen screen(ClassOf(Tree), StyleOf(Tree));
        Fill(Tree, screen.control, count);
        Paint(screen.control); // the first screen, after the layout
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

template <bool Tree> void BM_PaintScreen(benchmark::State& state) {
    Screen screen(ClassOf(Tree), StyleOf(Tree));
    Fill(Tree, screen.control, static_cast<int>(state.range(0)));
    // Near the end of the items, where a cost per item before the screen would show.
    SendMessage(screen.control, WM_VSCROLL, SB_BOTTOM, 0);
    // Three pages back from the end, so the screen painted is a full one with items both before
    // and after it.
    for (int page = 0; page < 3; ++page)
        SendMessage(screen.control, WM_VSCROLL, SB_PAGEUP, 0);
    // One paint before the loop, so that work left over from filling and scrolling is not timed.
    Paint(screen.control);
    for (auto _ : state)
        Paint(screen.control);
}

// One page down and the new screen painted; back to the top at the end.
template <bool Tree> void BM_ScrollPage(benchmark::State& state) {
    Screen screen(ClassOf(Tree), StyleOf(Tree));
    Fill(Tree, screen.control, static_cast<int>(state.range(0)));
    Paint(screen.control);
    // No scroll position is -1, so the first pass cannot be taken for the end.
    int last = -1;
    for (auto _ : state) {
        SendMessage(screen.control, WM_VSCROLL, SB_PAGEDOWN, 0);
        const int now = GetScrollPos(screen.control, SB_VERT);
        // A page down that leaves the position unchanged means the end was reached. The jump to
        // the top happens inside the timed loop, once per run through the items.
        if (now == last)
            SendMessage(screen.control, WM_VSCROLL, SB_TOP, 0);
        last = now;
        // Nothing is invalidated here, unlike in Paint: only what the scrolling itself made
        // invalid is painted.
        UpdateWindow(screen.control);
    }
}

BENCHMARK(BM_Fill<false>)->Name("ListViewFill")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<true>)->Name("TreeViewFill")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreen<false>)->Name("ListViewPaintScreen")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintScreen<true>)->Name("TreeViewPaintScreen")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollPage<false>)->Name("ListViewScrollPage")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollPage<true>)->Name("TreeViewScrollPage")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
