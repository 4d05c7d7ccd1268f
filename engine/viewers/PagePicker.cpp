/*
 * Shows a popup grid of page cells from which the user picks how many columns and rows of pages to
 * use. Popup creates the window with nothing selected, and from then on the messages reaching
 * ProcessWindowMessage drive it. Mouse moves set the selection, and with the button held they can
 * also enlarge the grid. Releasing the button closes the window and then reports a non-empty
 * selection to the host. Painting reads the same grid and selection counts, so a change only has
 * to update them and invalidate the window.
 */
#include "engine/viewers/PagePicker.h"

#include "engine/output/EngineResources.h"

#include "reuse/Drawing.h"

#include "platform/base/CrtFormat.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"

#include <algorithm>

namespace fvegn {

namespace {

// Sizes of a 96-dot screen, at the screen's scale: a page's cell, and the caption's row below
// the cells.
constexpr gdi::ScaledPixels kCell{32};
constexpr gdi::ScaledPixels kCaptionRow{28};
constexpr int kMaxColumns = 10;
constexpr int kMaxRows = 4;
// A page in a cell: 20 units square.
constexpr int kPageSide = 20;

// Column i and row j count from 0, inside a margin of 2 pixels. At 96 dots, cell (1, 0) is {34, 2,
// 66, 34}. OnMouseMove inverts this same arithmetic, so the two must change together.
RECT CellRect(int i, int j) {
    return RECT{2 + kCell * i, 2 + kCell * j, 2 + kCell * (i + 1), 2 + kCell * (j + 1)};
}

// A page with lines of text, at the screen's scale.
HBITMAP PagePicture() {
    // The caller owns the returned bitmap; OnPaint deletes it after drawing the cells.
    return gdi::CreateBitmapFromImage(
        gdi::SketchStrip(1, kPageSide, gdi::ScreenSketchScale(), [](gdi::Sketch& sketch, int) {
            sketch.Frame(4, 1, 16, 19, RGB(0, 0, 0), RGB(255, 255, 255));
            for (int y = 4; y <= 14; y += 2)
                sketch.Line({6, double(y)}, {13, double(y)}, RGB(128, 128, 128));
        }));
}

} // namespace

// A popup still open is destroyed here, so its window does not outlive the object that handles its
// messages.
CFVPagePicker::~CFVPagePicker() {
    Close();
}

// Each opening starts again at 3 by 2 cells, whatever size an earlier drag reached. At 96 dots
// that is a window 100 wide (3 * 32 + 4) and 92 high (2 * 32 + 28).
void CFVPagePicker::Popup(HWND control, int x, int y) {
    Close();
    m_columns = 3;
    m_rows = 2;
    m_selectedColumns = 0;
    m_selectedRows = 0;
    m_captured = false;
    const RECT rect{x, y, x + m_columns * kCell + 4, y + m_rows * kCell + kCaptionRow};
    if (!Create(control, rect, WS_POPUP))
        return;
    ShowWindow(m_hWnd, SW_SHOW);
    SetFocus(m_hWnd);
}

void CFVPagePicker::Close() {
    if (!m_hWnd)
        return;
    const HWND hwnd = m_hWnd;
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, so the flag is cleared first.
    if (m_captured) {
        m_captured = false;
        ReleaseCapture();
    }
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
}

// The top left corner stays put, so the grid grows to the right and downwards.
void CFVPagePicker::Resize() {
    RECT window;
    GetWindowRect(m_hWnd, &window);
    MoveWindow(m_hWnd, window.left, window.top, m_columns * kCell + 4,
               m_rows * kCell + kCaptionRow, TRUE);
}

// Counts start at 1, and 0 by 0 means no choice. The early return avoids a repaint for each mouse
// move within one cell.
void CFVPagePicker::Select(int columns, int rows) {
    if (columns == m_selectedColumns && rows == m_selectedRows)
        return;
    m_selectedColumns = columns;
    m_selectedRows = rows;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CFVPagePicker::OnMouseMove(int x, int y) {
    const RECT grid{2, 2, 2 + kCell * m_columns, 2 + kCell * m_rows};
    if (x >= grid.left && x < grid.right && y >= grid.top && y < grid.bottom) {
        // At 96 dots, the point (70, 10) gives 68 / 32 + 1 = 3 columns and 8 / 32 + 1 = 1 row.
        Select((x - 2) / kCell + 1, (y - 2) / kCell + 1);
        return;
    }
    if (!m_captured) {
        Select(0, 0);
        return;
    }
    // Dragging right of or below the cells grows the grid; the grid shown is the choice.
    RECT area;
    GetClientRect(m_hWnd, &area);
    InflateRect(&area, -2, -2);
    area.bottom -= 24;
    const bool right = x >= area.right;
    const bool below = y >= area.bottom;
    if (!right && !below) {
        Select(0, 0);
        return;
    }
    // Each mouse message adds at most one column and one row, up to 10 by 4. Dragging right from 3
    // by 2 gives 4 by 2, all of it selected.
    if (right)
        m_columns = std::min(m_columns + 1, kMaxColumns);
    if (below)
        m_rows = std::min(m_rows + 1, kMaxRows);
    Resize();
    Select(m_columns, m_rows);
}

void CFVPagePicker::OnButtonUp() {
    // The choice is copied before closing, and the host is called only once the popup has been
    // closed. With nothing selected the popup closes without a call.
    const int columns = m_selectedColumns;
    const int rows = m_selectedRows;
    Close();
    if (columns >= 1 && rows >= 1)
        m_host.OnPagesPicked(columns, rows);
}

void CFVPagePicker::OnPaint(const PAINTSTRUCT& paint) {
    HDC dc = paint.hdc;
    RECT client;
    GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = client;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    HBITMAP page = PagePicture();
    const int side = gdi::ScaleForScreen(kPageSide);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = page ? SelectObject(source, page) : nullptr;
    for (int j = 0; j < m_rows; ++j) {
        for (int i = 0; i < m_columns; ++i) {
            RECT cell = CellRect(i, j);
            InflateRect(&cell, -2, -2);
            const bool selected = i < m_selectedColumns && j < m_selectedRows;
            FillRect(dc, &cell, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            if (page) {
                const int x = (cell.left + cell.right - side) / 2;
                const int y = (cell.top + cell.bottom - side) / 2;
                BitBlt(dc, x, y, side, side, source, 0, 0, SRCCOPY);
            }
            FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    // A bitmap must not be deleted while selected into a device context, so the previous one goes
    // back first.
    if (previous)
        SelectObject(source, previous);
    DeleteDC(source);
    if (page)
        DeleteObject(page);

    RECT text{client.left + 2, client.bottom - kCaptionRow + 2, client.right - 2, client.bottom - 2};
    InflateRect(&text, -gdi::ScaleForScreen(4), -gdi::ScaleForScreen(4));
    RECT sunken = text;
    DrawEdge(dc, &sunken, BDR_SUNKENOUTER, BF_RECT);
    // The caption puts rows before columns, the reverse of the argument order of Select and
    // OnPagesPicked.
    const std::string caption =
        m_selectedColumns > 0 && m_selectedRows > 0
            ? crt::Format("%d X %d %s", m_selectedRows, m_selectedColumns, "页")
            : std::string("取消");
    FVReuse::CFVObjectSelector font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool CFVPagePicker::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result) {
    *result = 0;
    // The coordinates are signed: while the mouse is captured, points left of or above the window
    // arrive as negative values.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    // Reporting the background as erased avoids flicker; OnPaint fills the whole client area
    // itself.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_MOUSEMOVE:
        OnMouseMove(x, y);
        return true;
    case WM_LBUTTONDOWN:
        m_captured = true;
        SetCapture(m_hWnd);
        return true;
    case WM_LBUTTONUP:
        OnButtonUp();
        return true;
    // Also arrives when another window takes the capture. Moves outside the cells then clear the
    // selection instead of growing the grid.
    case WM_CAPTURECHANGED:
        m_captured = false;
        return true;
    // Losing the focus dismisses the popup without a pick, which is why Popup gives it the focus.
    case WM_KILLFOCUS:
        // Closing from inside the close would destroy the window twice.
        if (IsWindowVisible(m_hWnd))
            PostMessage(m_hWnd, WM_CLOSE, 0, 0);
        return true;
    case WM_CLOSE:
        Close();
        return true;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        *result = 1;
        return true;
    default:
        return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
    }
}

} // namespace fvegn
