/*
 * Builds a window holding two grids that get their contents in different ways. The constructor
 * copies the earthwork table into its grid cell by cell, but gives the fee grid only columns and a
 * row count. Fee texts, check states and the total row's background are supplied when a WM_NOTIFY
 * arrives: DemoProc looks the window up in the map behind Demos() and passes the message to
 * OnNotify, which reads m_rows. The map entry therefore has to exist from before the grids are
 * created until the window is destroyed. DrawingStructure is independent of this and turns the
 * painting of a given window into lines of text.
 */
#include "app/grid/demo/GridDemo.h"

#include "app/grid/GridLayout.h"
#include "app/model/SystemData.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowClass.h"

#include <cmath>
#include <map>
#include <sstream>

namespace {

constexpr const char* kDemoClass = "GridDemoWindow";
constexpr int kFeeGridId = 1105;
constexpr int kEarthworkGridId = 1229;

std::map<HWND, CGridDemo*>& Demos() {
    static std::map<HWND, CGridDemo*> demos;
    return demos;
}

LRESULT DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        // find is used instead of operator[] so that a window without an entry adds nothing to the
        // map and falls through to DefWindowProc.
        auto found = Demos().find(hwnd);
        if (found != Demos().end())
            return found->second->OnNotify(reinterpret_cast<NMHDR*>(lParam));
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterDemoClass() {
    WNDCLASS info;
    // GetClassInfo succeeds once the class is registered, so a second demo in the same process
    // reuses it.
    if (GetClassInfo(nullptr, kDemoClass, &info))
        return;
    info.lpfnWndProc = DemoProc;
    // Win32 takes a system colour index plus one in place of a brush; the one keeps index 0
    // distinct from a null brush.
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_3DFACE + 1));
    info.lpszClassName = kDemoClass;
    RegisterClass(&info);
}

HWND Label(HWND parent, const char* text, int x, int y) {
    HWND label = CreateWindowEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE, x, y, 400, 16, parent,
                                nullptr, nullptr, nullptr);
    // A static control draws in the system font until it is sent another one. The stock font is
    // shared and needs no deletion.
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return label;
}

} // namespace

// One fee item of the sample fee table "送电线路安装工程取费".
struct CGridDemo::FeeRow {
    const char* number;
    const char* name;
    const char* code;
    // Shown as text only; nothing here evaluates it. The names in it are the codes of other rows,
    // or inputs such as RG that have no row.
    const char* formula;
    const char* rate;
    const char* earthRate;
    const char* mark;
    // 1 marks the total row: it ticks the 合计项 column and colours the row in OnNotify.
    int total;
    // 1 ticks the 年价差项 column.
    int annual;
    const char* note;
};

CGridDemo::CGridDemo()
    : m_rows{
          {"一", "直接费", "ZJF", "AZF", "100", "100", "直接费", 0, 0, "基本直接费（含装材及各项调整）"},
          {"1", "人工费", "RGF", "RG", "100", "100", "人工费", 0, 0, "措施费及间接费的计算基数"},
          {"2", "冬雨季施工增加费", "DYJ", "RGF", "3.5", "2.0", "措施费", 0, 0, ""},
          {"3", "夜间施工增加费", "YJ", "RGF", "1.2", "0.5", "措施费", 0, 0, ""},
          {"4", "施工工具用具使用费", "GJ", "RGF", "2.8", "1.5", "措施费", 0, 0, ""},
          {"5", "临时设施费", "LS", "RGF", "5.6", "3.0", "措施费", 0, 0, ""},
          {"6", "安全文明施工费", "AQ", "RGF", "12", "8", "措施费", 0, 0, ""},
          {"二", "间接费", "JJF", "GF+QYGL", "100", "100", "间接费", 0, 0, ""},
          {"1", "规费", "GF", "RGF", "33", "33", "间接费", 0, 0, ""},
          {"2", "企业管理费", "QYGL", "RGF", "58", "35", "间接费", 0, 0, ""},
          {"三", "利润", "LR", "ZJF+DYJ+YJ+GJ+LS+AQ+JJF", "6.5", "5.0", "利润", 0, 0, ""},
          {"四", "税金", "SJ", "ZJF+DYJ+YJ+GJ+LS+AQ+JJF+LR", "3.48", "3.48", "税金", 0, 0, ""},
          {"五", "合计", "HJ", "ZJF+DYJ+YJ+GJ+LS+AQ+JJF+LR+SJ", "100", "100", "一般费用", 1, 0, ""},
          {"六", "编制年价差(人工)", "NJC", "RG", "6.8", "6.8", "价差", 0, 1, "不计入合计"},
      } {
    RegisterDemoClass();
    m_hwnd = CreateWindowEx(0, kDemoClass, "表格控件演示", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1270, 580,
                            nullptr, nullptr, nullptr, nullptr);
    // Entered before the grids are created, so their notifications already find this object.
    // m_rows is filled by then too, in the initializer list.
    Demos()[m_hwnd] = this;
    SendMessage(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);

    Label(m_hwnd, "取费项目（虚表格，Grid.dat 的 QfbGrid 布局）", 10, 8);
    m_fees.Create(WS_VISIBLE, RECT{10, 28, 1260, 312}, m_hwnd, kFeeGridId);
    ApplyGridLayout(m_fees, "QfbGrid", GridLayoutOptions{},
                    [this](const CString& message) { m_messages.push_back(message); });
    m_fees.SetCellTips(FALSE);
    // The grid learns only how many rows there are; OnNotify supplies their contents by row index.
    m_fees.SetRowCount(static_cast<int>(m_rows.size()));
    m_fees.SetFocusCell(CGridCoord(2, 2));

    Label(m_hwnd, "土石方量（单元格表格，合并的标题）", 10, 328);
    m_earthwork.Create(WS_VISIBLE, RECT{10, 348, 660, 570}, m_hwnd, kEarthworkGridId);
    m_earthwork.EnableDragAndDrop(FALSE);
    m_earthwork.SetHeaderSort(FALSE);
    const char* const headings[] = {"序号", "杆塔名称", "土质", "基坑尺寸(m)", "", "",
                                    "坑数", "方量(m³)"};
    const char* const subheadings[] = {"", "", "", "坑深", "底宽", "口宽", "", ""};
    const int widths[] = {40, 140, 90, 70, 70, 70, 60, 100};
    m_earthwork.SetColumnCount(8);
    m_earthwork.SetRowCount(8);
    // The two fixed rows hold the headings and subheadings, and the fixed column holds the serial
    // numbers.
    m_earthwork.SetFixedRowCount(2);
    m_earthwork.SetFixedColumnCount(1);
    GRIDCELLITEM heading;
    heading.mask = GVIF_TEXT | GVIF_FORMAT;
    heading.format = 0x8825; // centred
    for (int col = 0; col < 8; ++col) {
        m_earthwork.SetColumnWidth(col, widths[col]);
        heading.col = col;
        for (int row = 0; row < 2; ++row) {
            heading.row = row;
            heading.text = row == 0 ? headings[col] : subheadings[col];
            m_earthwork.SetItem(&heading);
        }
    }
    // The last two arguments are extra rows and columns. These columns have no subheading, so
    // their heading takes in the row below; the next call stretches 基坑尺寸(m) from column 3 over 4
    // and 5, whose headings are empty.
    for (int col : {0, 1, 2, 6, 7})
        m_earthwork.MergeCells(0, col, 1, 0);
    m_earthwork.MergeCells(0, 3, 0, 2);
    // Seven texts per line, for columns 1 to 7. The totals are typed in, not summed: 3 × 88.32 +
    // 127.10 + 139.78 = 531.84, so a changed volume needs a new total. Another line also needs a
    // larger row count and loop limit.
    const char* const earthwork[][7] = {
        {"N1 直线塔", "普通土", "2.40", "2.20", "3.80", "4", "88.32"},
        {"N2 耐张塔", "坚土", "2.80", "2.60", "4.20", "4", "127.10"},
        {"N3 直线塔", "普通土", "2.40", "2.20", "3.80", "4", "88.32"},
        {"N4 转角塔", "岩石", "3.20", "3.00", "3.60", "4", "139.78"},
        {"N5 直线塔", "普通土", "2.40", "2.20", "3.80", "4", "88.32"},
        {"合计", "", "", "", "", "20", "531.84"},
    };
    for (int row = 0; row < 8; ++row) {
        m_earthwork.SetRowHeight(row, 20);
        if (row < 2)
            continue;
        const auto& line = earthwork[row - 2];
        GRIDCELLITEM item;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        item.row = row;
        for (int col = 0; col < 8; ++col) {
            item.col = col;
            // Data starts at grid row 2, so row 2 gets serial number 1 and takes its other texts
            // from earthwork[0]; the total in row 7 is numbered 6.
            item.text = col == 0 ? CString(std::to_string(row - 1)) : CString(line[col - 1]);
            // The measurements from column 3 on share one format, the serial number is centred
            // like the headings, and name and soil type use a third.
            item.format = col >= 3 ? 0x8826 : col == 0 ? 0x8825 : 0x8824;
            m_earthwork.SetItem(&item);
        }
    }
    m_earthwork.SetFocusCell(3, 2);
    m_earthwork.SetSelectedRange(3, 2, 3, 3);
    m_earthwork.ResetScrollBars();
    // The fee grid holds the keyboard: its current cell in the active colours with the focus
    // frame; the earthwork grid shows its focus cell and selection as inactive.
    SetFocus(m_fees.m_hWnd);
}

CGridDemo::~CGridDemo() {
    // Removed first, so that a notification sent while the windows go down no longer reaches this
    // object.
    Demos().erase(m_hwnd);
    DestroyWindow(m_hwnd);
}

LRESULT CGridDemo::OnNotify(NMHDR* header) {
    if (header->idFrom != kFeeGridId)
        return 0;
    auto* record = reinterpret_cast<NMVGRID*>(header);
    const int row = record->row;
    // A row outside m_rows, negative ones included, leaves the record as it came.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    const FeeRow& fee = m_rows[static_cast<size_t>(row)];
    const CGridColumn* column = m_fees.GetColumn(record->col);
    // A missing column gives an empty field name, which matches no key below and so yields empty
    // text and an unticked box.
    const CString field = column ? column->GetFieldName() : CString();
    switch (header->code) {
    case VGN_GETCELLDATA:
        if (record->kind == VGCD_TEXT) {
            // Keyed by the column's field name, not its position, so the layout may reorder
            // columns freely. A renamed field shows up blank.
            const std::map<CString, CString> texts = {
                {"#", CString(std::to_string(row + 1))}, {"序号", fee.number},
                {"取费名称", fee.name}, {"编码", fee.code}, {"公式", fee.formula},
                {"安装费率", fee.rate}, {"土石费率", fee.earthRate}, {"归类标记", fee.mark},
                {"说明", fee.note}};
            const auto found = texts.find(field);
            record->text = found == texts.end() ? CString() : found->second;
        } else if (record->kind == VGCD_COLORS && fee.total && record->col > 0) {
            // Column 0 keeps its own background.
            SetBkColor(record->dc, RGB(200, 250, 250)); // the total row stands out
        }
        break;
    case VGN_GETCHECKSTATE:
        record->checkState = field == "合计项" ? fee.total : field == "年价差项" ? fee.annual : 0;
        break;
    default:
        break;
    }
    return 0;
}

std::string DrawingStructure(HWND window) {
    HDC dc = gdi::CreateRecordingDC();
    SendMessage(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    std::ostringstream out;
    const char* lastCall = "";
    gdi::RectD bounds;
    // Writes the pending group of frame calls, if there is one, and clears it. An empty lastCall
    // means nothing is pending.
    auto flush = [&] {
        if (*lastCall == 0)
            return;
        out << lastCall << " " << std::lround(bounds.left) << "," << std::lround(bounds.top) << ","
            << std::lround(bounds.right) << "," << std::lround(bounds.bottom) << "\n";
        lastCall = "";
    };
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc)) {
        const std::string call = record.call;
        if (const gdi::TextRecord* text = record.Text()) {
            // The pending group goes out first, which keeps the lines in drawing order.
            flush();
            out << "text " << std::lround(text->x) << "," << std::lround(text->top) << " "
                << text->text << "\n";
            continue;
        }
        if (call != "DrawFrameControl" && call != "DrawFocusRect") {
            // Other calls print nothing but still end a group, so frames drawn before and after
            // them stay on separate lines.
            flush();
            continue;
        }
        const gdi::RectD box = record.Bounds();
        // Consecutive calls of the same kind merge into one box: 120,30,128,46 followed by
        // 128,30,136,46 gives the single line "DrawFrameControl 120,30,136,46". Only adjacency in
        // the recording counts, not the distance between the boxes.
        if (call == lastCall) {
            bounds = gdi::RectD{std::min(bounds.left, box.left), std::min(bounds.top, box.top),
                                std::max(bounds.right, box.right), std::max(bounds.bottom, box.bottom)};
            continue;
        }
        flush();
        lastCall = record.call;
        bounds = box;
    }
    // A group still open when the recording ends has no later call to write it out.
    flush();
    DeleteDC(dc);
    return out.str();
}
