/*
 * Builds and runs the design surface. The panel creates two rulers and a scroller, the scroller
 * creates the canvas window inside itself, and the canvas shows the report's bands. RebuildBands
 * takes the band elements from the report design, and LayoutBands stacks them and resizes the
 * canvas, which makes the scroller work out its ranges again. Mouse input goes to the band sizing
 * object before the strips; keys go to the designer core, and those it leaves unhandled go to the
 * scroller. The band elements are borrowed from the design, so ClearBands has to run while they
 * still exist.
 */
#include "fvdes/control/LayoutPanel.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerProps.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/control/Rulers.h"
#include "fvdes/control/SurfaceStrings.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/ReportDesign.h"

#include "fvdes30/FVDesigner.h"

#include "reuse/FVException.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace fvdes {

namespace {

// The column toolbar's pictures on an 18-unit square, drawn at the screen's scale: first,
// previous, next and last column, and the database query.
void DrawColumnToolbarPicture(gdi::Sketch& sketch, int image) {
    constexpr COLORREF kInk = RGB(0, 0, 0);
    constexpr COLORREF kDrum = RGB(0, 64, 128);
    constexpr COLORREF kShine = RGB(255, 255, 255);
    const auto left = [&] { sketch.Polygon({{11, 4}, {7, 8}, {11, 12}}, kInk, kInk); };
    const auto right = [&] { sketch.Polygon({{6, 4}, {10, 8}, {6, 12}}, kInk, kInk); };
    // The index is the button's iBitmap, counted up in CreateColumnToolbar without the separators,
    // so the order of the cases has to follow the order of the commands there.
    switch (image) {
    case 0:
        sketch.Fill(4, 4, 6, 13, kInk);
        return left();
    case 1:
        return left();
    case 2:
        return right();
    case 3:
        right();
        return sketch.Fill(12, 4, 14, 13, kInk);
    default:
        // Two overlapping blocks make the drum: the tall one is 6 units wide, the broad one 10
        // wide and a unit shorter at either end, which leaves the corners cut.
        sketch.Fill(6, 3, 12, 15, kDrum);
        sketch.Fill(4, 4, 14, 14, kDrum);
        sketch.Line({6, 5}, {11, 5}, kShine);
        sketch.Line({4, 8}, {13, 8}, kInk);
        sketch.Line({4, 11}, {13, 11}, kInk);
        return;
    }
}

// Has to match the number of pictures in DrawColumnToolbarPicture, as the strip is drawn and
// handed to the toolbar with this count.
constexpr int kColumnPictureCount = 5;
constexpr int kColumnPictureSide = 18;

} // namespace

// The sizing object is made once here, so the handlers below use it without a null check, unlike
// the scroller, which is set later.
CFVLayoutCanvas::CFVLayoutCanvas(CFVDesigner& designer)
    : m_designer(designer), m_sizing(std::make_unique<CFVBandSizing>(designer, *this)) {}

CFVLayoutCanvas::~CFVLayoutCanvas() {
    // The panels are only borrowed, so their windows are taken down here while the pointers are
    // still held.
    ClearBands();
    // A box outliving the canvas goes back to its own procedure.
    if (m_columnEdit && IsWindow(m_columnEdit))
        ui::SubclassWindow(m_columnEdit, m_columnEditProc);
}

void CFVLayoutCanvas::OnDestroy() {
    // The toolbar and its box go with the window; a canvas made again makes them anew.
    m_toolbar = nullptr;
    // The handle is cleared so that the destructor does not touch it, and with m_toolbar null
    // CreateColumnToolbar may run again.
    m_columnEdit = nullptr;
    m_columnStripHeight = kColumnStripHeight;
}

int CFVLayoutCanvas::ClientWidth() const {
    // Without a window the report's printable width stands in, the same width LayoutBands gives
    // the canvas; with no report either, the width is 0.
    if (!m_hWnd)
        return m_designer.Root() ? m_designer.Root()->PrintableWidthPixels() : 0;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    return client.right;
}

void CFVLayoutCanvas::RebuildBands() {
    // The old elements lose their windows before the list is replaced, so calling this repeatedly
    // leaves no window behind. With no report open the canvas simply ends up empty.
    ClearBands();
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    m_panels = root->Panels();
    if (m_hWnd)
        for (CFVPanelElement* panel : m_panels)
            panel->CreateWindows(m_hWnd);
    // Comes after the windows are created, since it positions them.
    LayoutBands();
}

void CFVLayoutCanvas::ClearBands() {
    // Calls into each element of the last rebuild, so it must come before the design that owns
    // them is replaced or destroyed.
    for (CFVPanelElement* panel : m_panels)
        panel->DestroyWindows();
    m_panels.clear();
    m_contentHeight = 0;
}

// Walks the bands in order with a running top: each one is positioned, laid out, and only then
// asked for its full height, which gives the top of the next. Two bands of 100 and 60 pixels start
// at 0 and 100 and leave a content height of 160.
void CFVLayoutCanvas::LayoutBands() {
    int top = 0;
    for (CFVPanelElement* panel : m_panels) {
        panel->PositionWindow(top);
        panel->Layout();
        // The sum is made in 64 bits, so it cannot overflow an int before SurfacePosition turns it
        // into a coordinate.
        top = SurfacePosition(static_cast<long long>(top) + panel->GetFullHeight());
    }
    m_contentHeight = top;
    if (!m_hWnd)
        return;
    // The canvas is as wide as the printable width and its bottom strip taller than its bands,
    // placed by the scroll positions.
    if (m_scroller && m_scroller->m_hWnd && m_designer.Root()) {
        // A scroll position of 40 puts the canvas at -40 in the scroller, so a new layout keeps
        // the part of the report that was in view.
        const int h = m_scroller->Position(SB_HORZ);
        const int v = m_scroller->Position(SB_VERT);
        MoveWindow(m_hWnd, -h, -v, m_designer.Root()->PrintableWidthPixels(), top + kBottomStrip,
                   TRUE);
        ShowWindow(m_hWnd, SW_SHOW);
    }
    // Needs the new stacking, because it reads the grid's rectangle on the canvas.
    PlaceColumnToolbar();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CFVLayoutCanvas::CreateColumnToolbar() {
    // Does nothing when the toolbar already exists, so a second call cannot make a second edit
    // box.
    if (!m_hWnd || m_toolbar)
        return;
    // Created with no size; it gets its final one at the end, once the buttons have been laid out
    // and can be measured.
    m_toolbar = CreateWindowEx(0, TOOLBARCLASSNAME, "",
                               WS_CHILD | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                                   CCS_NOPARENTALIGN | CCS_NORESIZE,
                               0, 0, 0, 0, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_toolbar)
        return;
    SetWindowLong(m_toolbar, GWL_STYLE, GetWindowLong(m_toolbar, GWL_STYLE) & ~TBSTYLE_TRANSPARENT);
    // The size of the button record and then the picture size have to be known to the toolbar
    // before pictures and buttons are added.
    SendMessage(m_toolbar, TB_BUTTONSTRUCTSIZE, 20, 0);
    const int side = gdi::ScaleForScreen(kColumnPictureSide);
    SendMessage(m_toolbar, TB_SETBITMAPSIZE, 0, MAKELONG(side, side));
    if (HBITMAP pictures = gdi::CreateBitmapFromImage(
            gdi::SketchStrip(kColumnPictureCount, kColumnPictureSide, gdi::ScreenSketchScale(),
                             DrawColumnToolbarPicture))) {
        // A null instance hands the toolbar the bitmap itself; it takes a copy of the pictures.
        TBADDBITMAP images{nullptr, reinterpret_cast<UINT_PTR>(pictures)};
        SendMessage(m_toolbar, TB_ADDBITMAP, kColumnPictureCount,
                    reinterpret_cast<LPARAM>(&images));
        DeleteObject(pictures);
    }
    TBBUTTON buttons[7];
    // A zero stands for a separator. The one at index 2 makes room for the edit box, and the code
    // below addresses it by that index.
    const int commands[7] = {kShowFirstColumnCommand, kShowPreviousColumnCommand, 0,
                             kShowNextColumnCommand,  kShowLastColumnCommand,     0,
                             kSetupDatabaseQueryCommand};
    // Counts only real buttons, so the commands 107, 108, 109, 110 and 367 get the pictures 0 to 4
    // although they sit at positions 0, 1, 3, 4 and 6.
    int image = 0;
    for (int i = 0; i < 7; ++i) {
        buttons[i].idCommand = commands[i];
        if (commands[i] == 0) {
            buttons[i].fsStyle = TBSTYLE_SEP;
            buttons[i].iBitmap = 0;
        } else {
            buttons[i].iBitmap = image++;
        }
    }
    SendMessage(m_toolbar, TB_ADDBUTTONS, 7, reinterpret_cast<LPARAM>(buttons));

    // The first separator holds the column number: three average characters wide.
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC metrics{};
    if (HDC dc = GetDC(m_hWnd)) {
        // The font has to be selected before measuring, and the earlier one goes back before the
        // DC is released.
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
    }
    TBBUTTONINFO info;
    info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
    // With an average character width of 6 pixels the separator becomes 18 pixels wide.
    info.cx = static_cast<WORD>(3 * metrics.tmAveCharWidth);
    SendMessage(m_toolbar, TB_SETBUTTONINFO, 2, reinterpret_cast<LPARAM>(&info));
    // Read after the separator was widened, so the box covers exactly the room made for it.
    RECT place{};
    SendMessage(m_toolbar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&place));
    m_columnEdit = CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", "0",
                                  WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_MULTILINE, place.left,
                                  place.top, place.right - place.left, place.bottom - place.top,
                                  m_toolbar, nullptr, nullptr, nullptr);
    if (m_columnEdit) {
        // Two characters at most can be typed, so a typed number goes no further than 99.
        SendMessage(m_columnEdit, EM_LIMITTEXT, 2, 0);
        SendMessage(m_columnEdit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // The handler uses this canvas through the captured pointer, which is why the destructor
        // puts the old procedure back into a box that is still alive.
        m_columnEditProc = ui::SubclassWindow(
            m_columnEdit, [this](HWND edit, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                // Enter applies the number and goes no further; the focus leaving applies it too.
                const bool ours = edit == m_columnEdit;
                if (ours && message == WM_KEYDOWN && wParam == VK_RETURN) {
                    ApplyColumnEdit();
                    return 0;
                }
                // The box is a multiline one, so the character that follows the Enter key is
                // swallowed too; otherwise it would put a line break into the number.
                if (ours && message == WM_CHAR && (wParam == '\r' || wParam == '\n'))
                    return 0;
                // Enter has already cleared the modified flag, so losing the focus afterwards does
                // not apply the same number twice.
                if (ours && message == WM_KILLFOCUS)
                    ApplyColumnEdit();
                return CallWindowProc(m_columnEditProc, edit, message, wParam, lParam);
            });
    }

    // The last button's right and bottom edges give the size of the whole toolbar. A bottom of 24
    // makes the strip 26 high.
    RECT last{};
    SendMessage(m_toolbar, TB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&last));
    MoveWindow(m_toolbar, 0, 0, last.right, last.bottom, FALSE);
    m_columnStripHeight = last.bottom + 2;
}

// Called at the end of each layout. Without a detail grid the toolbar is hidden rather than
// destroyed, so it can come back with the next report that has one.
void CFVLayoutCanvas::PlaceColumnToolbar() {
    if (!m_toolbar)
        return;
    CFVReportDesign* root = m_designer.Root();
    CFVDetailGridDesign* grid = root ? root->DetailGrid() : nullptr;
    if (!grid) {
        ShowWindow(m_toolbar, SW_HIDE);
        return;
    }
    RECT toolbar{};
    GetClientRect(m_toolbar, &toolbar);
    // Centres the toolbar on the strip: a toolbar 24 high on a strip of 26 starts 1 pixel below
    // the strip's top.
    const int top = grid->GetCanvasRect().top + (m_columnStripHeight - toolbar.bottom) / 2;
    MoveWindow(m_toolbar, kColumnToolbarLeft, top, toolbar.right, toolbar.bottom, TRUE);
    ShowWindow(m_toolbar, SW_SHOW);
    // A grid rebuilt (a reload, columns made anew) starts elsewhere than the box may say; a number
    // being typed is left alone.
    if (GetFocus() != m_columnEdit)
        ShowColumnNumber(grid->FirstVisibleColumn());
}

void CFVLayoutCanvas::OnColumnCommand(int command) {
    CFVReportDesign* root = m_designer.Root();
    CFVDetailGridDesign* grid = root ? root->DetailGrid() : nullptr;
    if (!grid)
        return;
    switch (command) {
    case kShowFirstColumnCommand:
        ShowFromColumn(0);
        break;
    case kShowPreviousColumnCommand:
        // On the first column this asks for -1 and leaves the clamping to the grid, as the next
        // button does past the last column.
        ShowFromColumn(grid->FirstVisibleColumn() - 1);
        break;
    case kShowNextColumnCommand:
        ShowFromColumn(grid->FirstVisibleColumn() + 1);
        break;
    case kShowLastColumnCommand:
        // Clamped to the last column.
        ShowFromColumn(1000);
        break;
    case kSetupDatabaseQueryCommand:
        m_designer.Core().DoAction(fvdaSetupDBQuery);
        break;
    default:
        break;
    }
}

void CFVLayoutCanvas::ApplyColumnEdit() {
    // The modified flag tells a number typed by the user from one set by ShowColumnNumber, so
    // leaving an untouched box changes nothing.
    if (!m_columnEdit || !SendMessage(m_columnEdit, EM_GETMODIFY, 0, 0))
        return;
    SendMessage(m_columnEdit, EM_SETMODIFY, FALSE, 0);
    char text[15] = {};
    GetWindowText(m_columnEdit, text, sizeof text);
    CFVReportDesign* root = m_designer.Root();
    CFVDetailGridDesign* grid = root ? root->DetailGrid() : nullptr;
    if (!grid)
        return;
    // Text that does not start with a number reads as 0 and so asks for the first column.
    grid->SetFirstVisibleColumn(std::atoi(text));
    // The box shows the column the grid is shown from, also when the number was clamped.
    ShowColumnNumber(grid->FirstVisibleColumn());
}

void CFVLayoutCanvas::ShowColumnNumber(int index) {
    if (!m_columnEdit)
        return;
    // The flag is cleared along with the new text, so a number written by the program is not
    // applied later as if it had been typed.
    SetWindowText(m_columnEdit, std::to_string(index).c_str());
    SendMessage(m_columnEdit, EM_SETMODIFY, FALSE, 0);
}

void CFVLayoutCanvas::SelectNextBand(bool backward) {
    // Only the bands take part: the detail grid's own strip is passed over.
    std::vector<CFVPanelElement*> bands;
    for (CFVPanelElement* panel : m_panels)
        if (panel->HasWindow())
            bands.push_back(panel);
    if (bands.empty())
        return;
    const int count = static_cast<int>(bands.size());
    // Stays -1 when no band is selected. Going forward then picks the first band and going
    // backward the last.
    int selected = -1;
    for (int i = 0; i < count && selected < 0; ++i)
        if (bands[static_cast<size_t>(i)]->IsSelected())
            selected = i;
    int next = 0;
    // With three bands, backward from 0 goes to 2 and forward from 2 goes to 0.
    if (backward)
        next = selected <= 0 ? count - 1 : selected - 1;
    else
        next = selected < 0 || selected == count - 1 ? 0 : selected + 1;
    bands[static_cast<size_t>(next)]->Select(false);
}

void CFVLayoutCanvas::InvalidateAll() {
    if (!m_hWnd)
        return;
    // The canvas and the band windows are invalidated separately, since the canvas is created with
    // WS_CLIPCHILDREN and does not paint over its children.
    InvalidateRect(m_hWnd, nullptr, FALSE);
    for (CFVPanelElement* panel : m_panels)
        panel->InvalidateWindows();
}

void CFVLayoutCanvas::ShowFromColumn(int index) {
    CFVReportDesign* root = m_designer.Root();
    CFVDetailGridDesign* grid = root ? root->DetailGrid() : nullptr;
    if (!grid || index == grid->FirstVisibleColumn())
        return;
    // The grid may clamp the index, so the box is filled from what the grid reports and not from
    // the argument.
    grid->SetFirstVisibleColumn(index);
    ShowColumnNumber(grid->FirstVisibleColumn());
}

void CFVLayoutCanvas::PaintStrips(HDC dc) {
    for (CFVPanelElement* panel : m_panels)
        panel->PaintStrip(dc);
}

bool CFVLayoutCanvas::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result) {
    switch (message) {
    // OnPaint fills the whole client area, so erasing first would only make it flicker.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_GETDLGCODE: {
        // Every key is the surface's, Escape only while it has something to drop: otherwise
        // one Escape closes the dialog around the designer, as from any control.
        *result = DefaultProcessing(message, wParam, lParam);
        if (!ui::AsksForEscape(lParam) || HasUseForEscape())
            *result |= DLGC_WANTALLKEYS;
        return true;
    }
    case WM_TIMER:
        // Other timer ids fall through to the base class.
        if (wParam == CFVBandSizing::kAutoscrollTimer) {
            m_sizing->OnTimer();
            *result = 0;
            return true;
        }
        break;
    // Answered even without a scroller, so the wheel message does not travel on to a parent
    // window.
    case WM_MOUSEWHEEL:
        if (m_scroller)
            m_scroller->OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        *result = 0;
        return true;
    case WM_KILLFOCUS:
        // A drag in progress ends without a drop, and an insertion waits no longer.
        m_designer.Core().CancelDrag();
        m_designer.Core().CancelInsertControl();
        m_sizing->Cancel();
        break;
    // Something else took the mouse, so no button-up may arrive to end the drag. When the drag
    // ends by itself, the release also leads here, but no band is set by then and the cancel does
    // nothing.
    case WM_CAPTURECHANGED:
        m_sizing->Cancel();
        break;
    case WM_COMMAND:
        if (m_toolbar && reinterpret_cast<HWND>(lParam) == m_toolbar) {
            OnColumnCommand(LOWORD(wParam));
            *result = 0;
            return true;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only the toolbar's own tooltip window is answered; other notifications go on to the base
        // class.
        if (!header || header->code != TTN_GETDISPINFO || !m_toolbar ||
            header->hwndFrom != reinterpret_cast<HWND>(SendMessage(m_toolbar, TB_GETTOOLTIPS, 0, 0)))
            break;
        // A toolbar button's tooltip: the string of its command's number.
        RegisterSurfaceStrings();
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        const CString text = FVReuse::LoadModuleString(static_cast<UINT>(header->idFrom));
        // The text is copied into the structure's own buffer, because the loaded string is gone
        // once this handler returns.
        std::strncpy(info->szText, text.c_str(), sizeof(info->szText) - 1);
        info->lpszText = info->szText;
        *result = 0;
        return true;
    }
    default:
        break;
    }
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

void CFVLayoutCanvas::OnPaint(const PAINTSTRUCT& paint) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The background goes first, then the strips, the bottom strip and the grid's background, each
    // over what was painted before.
    FillRect(paint.hdc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    HGDIOBJ oldFont = SelectObject(paint.hdc, GetStockObject(DEFAULT_GUI_FONT));
    PaintStrips(paint.hdc);
    SelectObject(paint.hdc, oldFont);
    const RECT bottom{client.left, client.bottom - kBottomStrip, client.right, client.bottom};
    FillRect(paint.hdc, &bottom, GetSysColorBrush(COLOR_BTNSHADOW));
    if (CFVDetailGridDesign* grid = m_designer.Root() ? m_designer.Root()->DetailGrid() : nullptr)
        grid->PaintBackground(paint.hdc);
}

void CFVLayoutCanvas::OnMouseDown(int, int, int x, int y) {
    // An edit in the inspector that cannot be committed stops the click here, before the focus or
    // the selection changes.
    if (!m_designer.CommitInspectorEdit())
        return;
    m_designer.Core().CancelInsertControl();
    SetFocus(m_hWnd);
    // The sizers come before the strips, so a press on a band's lower edge starts a drag and is
    // not taken as a click on a strip.
    if (m_sizing->BeginAt(x, y))
        return;
    bool handled = false;
    // Panels are asked in stacking order, and the first to handle the press ends the search.
    for (CFVPanelElement* panel : m_panels) {
        panel->OnCanvasButtonDown(x, y, handled);
        if (handled)
            return;
    }
}

void CFVLayoutCanvas::OnMouseMove(int, int x, int y) {
    m_sizing->MoveTo(x, y);
}

void CFVLayoutCanvas::OnMouseUp(int, int, int, int) {
    m_sizing->Finish();
}

bool CFVLayoutCanvas::HasUseForEscape() const {
    return m_sizing->IsActive() || m_designer.Core().HasUseForEscape();
}

void CFVLayoutCanvas::OnKeyDown(int shift, UINT key) {
    // A band's height being dragged stays as it was.
    if (key == VK_ESCAPE && m_sizing->IsActive()) {
        m_sizing->Cancel();
        return;
    }
    bool handled = true;
    // The core sees the key first; scrolling is only for keys it hands back as unhandled.
    m_designer.Core().OnKeyDown(shift, key, handled);
    if (!handled && m_scroller)
        m_scroller->ScrollByKey(shift, key);
}

void CFVLayoutCanvas::OnSetCursor(int x, int y) {
    SetCursor(LoadCursor(nullptr, m_sizing->SizerAt(x, y) ? IDC_SIZENS : IDC_ARROW));
}

void CFVLayoutCanvas::OnSize(int, int) {
    // The vertical range is worked out from the canvas's height, so it has to be renewed when that
    // changes.
    if (m_scroller)
        m_scroller->RecalcScrollRanges();
}

// Panel

CFVLayoutPanel::CFVLayoutPanel(CFVDesigner& designer)
    : m_designer(designer), m_canvas(designer),
      m_scroller(std::make_unique<CFVLayoutScroller>(designer, m_canvas)),
      m_topRuler(std::make_unique<CFVRulerCorner>(designer)),
      m_vertRuler(std::make_unique<CFVVertRuler>(designer)) {}

// Defined here and not in the header, because the header only declares the scroller and ruler
// classes, and the owning pointers need their full definitions to delete them.
CFVLayoutPanel::~CFVLayoutPanel() = default;

void CFVLayoutPanel::OnCreate() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_topRuler->Create(m_hWnd, RECT{0, 0, client.right, kRulerSize});
    m_vertRuler->Create(m_hWnd, RECT{0, kRulerSize, kRulerSize, client.bottom});
    // Created last, which leads to the canvas and its toolbar being made. OnSize checks for this
    // window, so by the time it moves anything the creation of the rulers has been gone through.
    m_scroller->Create(m_hWnd, client, WS_CHILD | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL);
}

void CFVLayoutPanel::OnSize(int cx, int cy) {
    if (!m_scroller->m_hWnd)
        return;
    // The top ruler spans the full width, corner included, and the left one starts below it. At a
    // ruler size of 24, a pane of 300 by 200 leaves 276 by 176 for the scroller; a pane smaller
    // than the rulers leaves 0, not a negative size.
    MoveWindow(m_topRuler->m_hWnd, 0, 0, cx, kRulerSize, TRUE);
    MoveWindow(m_vertRuler->m_hWnd, 0, kRulerSize, kRulerSize, std::max(0, cy - kRulerSize), TRUE);
    ShowWindow(m_topRuler->m_hWnd, SW_SHOW);
    ShowWindow(m_vertRuler->m_hWnd, SW_SHOW);
    MoveWindow(m_scroller->m_hWnd, kRulerSize, kRulerSize, std::max(0, cx - kRulerSize),
               std::max(0, cy - kRulerSize), TRUE);
    ShowWindow(m_scroller->m_hWnd, SW_SHOW);
}

bool CFVLayoutPanel::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result) {
    switch (message) {
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_CONTEXTMENU:
        m_designer.Core().OnPaneContextMenu(lParam, DISPID_FVDESIGNER_LAYOUTPANELCONTEXTMENU);
        *result = 0;
        return true;
    case WM_COMMAND:
        // A nonzero lParam means a control sent the command, which is left to the base class; menu
        // commands carry zero.
        if (lParam != 0)
            break;
        // Command 219 has no action of its own.
        if (LOWORD(wParam) == 219)
            MessageBeep(0);
        else
            m_designer.Core().OnCommand(LOWORD(wParam));
        *result = 0;
        return true;
    default:
        break;
    }
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

} // namespace fvdes
