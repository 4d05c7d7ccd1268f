/*
 * Shows a report in a maximized frame of its own for preview or direct printing, and draws the
 * preview toolbar's picture buttons. The frame's constructor does the whole start: creating the
 * window runs OnCreate, which makes the report view, and Start then hands over the report and
 * begins the preview or posts the print command. Closing outside preview mode goes through
 * CloseAndReturn, and OnDestroy brings the other windows back however the frame was destroyed. The
 * buttons keep an image list with one picture per state, which LoadBitmap draws in code and
 * DrawItem picks from.
 */
#include "app/common/PreviewFrame.h"


#include "platform/mfc/ControlBar.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Resources.h"

namespace {

// No bitmap resource is read for these numbers: GlyphOf maps each of them to a drawing, and an
// unknown number makes LoadBitmap fail.
constexpr UINT kNextPageBitmap = 183;
constexpr UINT kOnePageBitmap = 185;
constexpr UINT kTwoPagesBitmap = 184;
constexpr UINT kPrevPageBitmap = 186;
constexpr UINT kZoomInBitmap = 188;
constexpr UINT kZoomOutBitmap = 189;

// An explicit title wins. Otherwise the main window's caption is used, which can only be read
// while that window exists; an empty caption leaves the bare preview text.
CString PreviewTitle(CWnd* mainWindow, LPCSTR title) {
    if (title && *title)
        return title;
    CString caption;
    if (mainWindow && mainWindow->m_hWnd)
        mainWindow->GetWindowText(caption);
    return caption.IsEmpty() ? CString("打印预览") : caption + " (打印预览)";
}

} // namespace

bool ClosePreviewOnEscape(CFrameWnd& frame, const MSG& msg) {
    // Outside preview mode Escape is left alone, so it keeps its usual meaning in the frame.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE || !frame.IsInPreviewMode())
        return false;
    // Sent rather than posted, so the close command has been handled by the time the caller learns
    // that the key is used up.
    frame.SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    return true;
}

// ---------------------------------------------------------------------------------------------
// HMainFrame

BEGIN_MESSAGE_MAP(HMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

HMainFrame::HMainFrame(ReportPrintCallback printCallback, CWnd* mainWindow, CWnd* ownerWindow,
                       BOOL printMode, Report* report, LPCSTR title)
    : m_pMainWindow(mainWindow), m_pOwnerWindow(ownerWindow), m_pReport(report),
      m_pfnPrint(printCallback), m_bPrintMode(printMode) {
    // Create runs OnCreate before it returns, so m_pView is already settled when Start uses it. If
    // the window cannot be made, Start is skipped and no other window gets hidden.
    if (Create(nullptr, PreviewTitle(mainWindow, title), WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
               CRect(200, 200, 500, 500)))
        Start();
}

BOOL HMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Has to follow the base call, which adds the sunken edge for frames.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    // A window class registered with style 0 alone has no background brush, so Windows does not
    // erase the frame's area before the view paints.
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

BOOL HMainFrame::PreTranslateMessage(MSG* msg) {
    if (msg && ClosePreviewOnEscape(*this, *msg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

// The report view has the first say over every command.
BOOL HMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pView && m_pView->m_hWnd && m_pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int HMainFrame::OnCreate(LPCREATESTRUCT create) {
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    // Without the report view the frame still opens, empty.
    if (const CRuntimeClass* viewClass = CRuntimeClass::FromName("CWrapperView")) {
        // The view class was looked up by its name, so this code needs no header of the view. The
        // context carries the class to CreateView, which makes the object through its runtime
        // class.
        CCreateContext context;
        context.m_pNewViewClass = viewClass;
        context.m_pCurrentFrame = this;
        // The first pane id makes the frame's layout fit the view to its client area. The cast
        // gives null if creation failed.
        m_pView = dynamic_cast<CView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
        if (m_pView) {
            if (!m_bPrintMode)
                m_pView->ShowWindow(SW_SHOW);
            SetActiveView(m_pView);
        }
    }
    return 0;
}

// Runs once the frame exists: the frame shows itself, takes the report and hides the windows it
// stands in for.
void HMainFrame::Start() {
    ShowWindow(SW_SHOWMAXIMIZED);
    // A cast across to the interface: it gives null when there is no view or when the view does
    // not implement it. The report must be set before the print or the preview starts, as both
    // work on it.
    auto* target = dynamic_cast<CReportPreviewTarget*>(m_pView);
    if (target)
        target->SetReport(m_pReport);
    if (CWinApp* app = AfxGetApp())
        app->m_pMainWnd = this;
    // Print mode returns before the loop at the end, so the main window and the window that asked
    // are not hidden.
    if (m_bPrintMode) {
        // The print runs once the frame is made: it ends by destroying the frame.
        if (m_pView)
            m_pView->PostMessage(WM_COMMAND, ID_FILE_PRINT);
        return;
    }
    // The windows are hidden even when there is no target; the empty frame can then be closed by
    // its close box, and OnDestroy shows them again.
    if (target)
        target->StartPrintPreview(this);
    for (CWnd* hidden : {m_pMainWindow, m_pOwnerWindow})
        if (hidden && hidden->m_hWnd)
            hidden->ShowWindow(SW_HIDE);
}

void HMainFrame::CloseAndReturn() {
    // The main window must be handed back before the destruction, because MFC ends the application
    // when the window registered as its main one goes away.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = m_pMainWindow;
    DestroyWindow();
}

// A preview ends through its own close; any other close gives the main window back, so the
// close box never ends the application.
void HMainFrame::OnClose() {
    if (IsInPreviewMode()) {
        CFrameWnd::OnClose();
        return;
    }
    CloseAndReturn();
}

// The windows the preview hid come back, and the application has its main window again.
void HMainFrame::OnDestroy() {
    for (CWnd* shown : {m_pMainWindow, m_pOwnerWindow})
        if (shown && shown->m_hWnd)
            shown->ShowWindow(SW_SHOW);
    // Repeats the handover for a frame destroyed without CloseAndReturn. It comes before the base
    // call, while the frame still counts as the main window; after CloseAndReturn the test fails
    // and nothing changes.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = m_pMainWindow;
    CFrameWnd::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// CMappedBitmapButton

IMPLEMENT_DYNAMIC(CMappedBitmapButton, CButton)

BEGIN_MESSAGE_MAP(CMappedBitmapButton, CButton)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CMappedBitmapButton::CMappedBitmapButton() = default;

// The button owns its image list, and LoadBitmap replaces it, so no caller may keep the handle.
CMappedBitmapButton::~CMappedBitmapButton() {
    if (m_images)
        ImageList_Destroy(m_images);
}

// Turns an existing dialog control into a picture button. The pictures must be loaded before
// SizeToContent, which takes the button's size from the image list. A null parent or a missing
// control gives FALSE.
BOOL CMappedBitmapButton::SubclassAndLoad(UINT controlId, CWnd* parent, UINT bitmapId) {
    if (!parent || !SubclassDlgItem(controlId, parent))
        return FALSE;
    ModifyStyle(0, BS_OWNERDRAW);
    if (!LoadBitmap(bitmapId))
        return FALSE;
    SizeToContent();
    return TRUE;
}

namespace {

// A button's glyph on a 16 x 15 unit cell, moved by (dx, dy) units.
using Glyph = void (*)(gdi::Sketch& sketch, double dx, double dy, COLORREF ink);

// Draws a page 5 units wide and 8 high. The caller has already added the sideways shift to `left`,
// while the downward shift is added here.
void PageOutline(gdi::Sketch& sketch, double left, double dy, COLORREF ink) {
    sketch.Line({left, 3 + dy}, {left + 5, 3 + dy}, ink);
    sketch.Line({left, 11 + dy}, {left + 5, 11 + dy}, ink);
    sketch.Line({left, 3 + dy}, {left, 11 + dy}, ink);
    sketch.Line({left + 5, 3 + dy}, {left + 5, 11 + dy}, ink);
}

// The glyphs of the preview's buttons by their picture numbers.
Glyph GlyphOf(UINT bitmapId) {
    // The lambdas capture nothing, which lets them convert to the plain function pointer Glyph;
    // whatever a drawing needs must come through its parameters.
    switch (bitmapId) {
    case kNextPageBitmap:
        return [](gdi::Sketch& s, double dx, double dy, COLORREF ink) {
            s.Polygon({{5 + dx, 7 + dy}, {10 + dx, 2 + dy}, {10 + dx, 12 + dy}}, ink, ink);
        };
    case kPrevPageBitmap:
        return [](gdi::Sketch& s, double dx, double dy, COLORREF ink) {
            s.Polygon({{10 + dx, 7 + dy}, {5 + dx, 2 + dy}, {5 + dx, 12 + dy}}, ink, ink);
        };
    case kTwoPagesBitmap:
        return [](gdi::Sketch& s, double dx, double dy, COLORREF ink) {
            // The two pages cover 2 to 7 and 9 to 14 across. Pressed, they move by one unit and
            // end at 15, still inside the cell of 16.
            PageOutline(s, 2 + dx, dy, ink);
            PageOutline(s, 9 + dx, dy, ink);
        };
    case kOnePageBitmap:
        return [](gdi::Sketch& s, double dx, double dy, COLORREF ink) {
            PageOutline(s, 5 + dx, dy, ink);
        };
    case kZoomInBitmap:
        return [](gdi::Sketch& s, double dx, double dy, COLORREF ink) {
            // Both strokes run from 3 to 11 and cross at (7, 7).
            s.Line({3 + dx, 7 + dy}, {11 + dx, 7 + dy}, ink);
            s.Line({7 + dx, 3 + dy}, {7 + dx, 11 + dy}, ink);
        };
    case kZoomOutBitmap:
        return [](gdi::Sketch& s, double dx, double dy, COLORREF ink) {
            s.Line({3 + dx, 7 + dy}, {11 + dx, 7 + dy}, ink);
        };
    default:
        return nullptr;
    }
}

} // namespace

// The four images side by side (normal, pressed, focused, disabled), 16 x 15 pixels at 96 dots
// per inch, drawn at the screen's scale in the system's colours.
BOOL CMappedBitmapButton::LoadBitmap(UINT bitmapId) {
    // The handle is cleared at once, so that an early return below leaves a button without
    // pictures and not one holding a destroyed list. The number is kept for OnSysColorChange,
    // which draws the pictures anew.
    if (m_images)
        ImageList_Destroy(m_images);
    m_images = nullptr;
    m_nBitmapId = bitmapId;
    const Glyph glyph = GlyphOf(bitmapId);
    if (!glyph)
        return FALSE;
    // At 96 dots per inch a cell is 16 x 15 pixels and the strip 64 x 15.
    const int width = gdi::ScaleForScreen(16);
    const int height = gdi::ScaleForScreen(15);
    auto strip = gdi::Image::Create(4 * width, height, false);
    if (!strip)
        return FALSE;
    // Indexed by state in the order DrawItem uses. The pressed picture has the ink of the normal
    // one and differs by its shift and its edge lines.
    const COLORREF inks[] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 160), RGB(128, 128, 128)};
    for (int state = 0; state < 4; ++state) {
        // Each state draws in its own cell of the strip: at 96 dots per inch, state 2 covers the
        // pixels from 32 to 48. Coordinates inside the sketch start again at 0.
        gdi::Sketch sketch(*strip, RECT{state * width, 0, (state + 1) * width, height},
                           gdi::ScreenSketchScale());
        // The list is made without a mask, so each picture carries the button face colour itself
        // and has to be redrawn when the system colours change.
        sketch.Fill(0, 0, 16, 15, ::GetSysColor(COLOR_3DFACE));
        const double shift = state == 1 ? 1 : 0; // pressed: one pixel down and right
        if (state == 1) {
            sketch.Line({0, 0}, {15, 0}, RGB(128, 128, 128));
            sketch.Line({0, 0}, {0, 14}, RGB(128, 128, 128));
        }
        glyph(sketch, shift, shift, inks[state]);
    }
    HBITMAP bitmap = gdi::CreateBitmapFromImage(strip);
    m_images = ImageList_Create(width, height, ILC_COLOR24, 4, 0);
    // ImageList_Add cuts the strip into as many images as its width holds, here four, and gives -1
    // on failure.
    const bool added = m_images && bitmap && ImageList_Add(m_images, bitmap, nullptr) >= 0;
    // The list has its own copy of the pixels, so the bitmap is deleted whether or not the add
    // worked.
    if (bitmap)
        ::DeleteObject(bitmap);
    return added && ImageList_GetImageCount(m_images) == 4;
}

int CMappedBitmapButton::GetImageCount() const {
    return m_images ? ImageList_GetImageCount(m_images) : 0;
}

void CMappedBitmapButton::SizeToContent() {
    int width = 0, height = 0;
    // Without pictures the button keeps the size it had.
    if (!m_images || !ImageList_GetIconSize(m_images, &width, &height))
        return;
    SetWindowPos(nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CMappedBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!m_images)
        return;
    // The first matching state wins: a button both pressed and focused draws image 1, and a
    // focused one that is disabled draws image 2.
    const int image = (item->itemState & ODS_SELECTED)   ? 1
                      : (item->itemState & ODS_FOCUS)    ? 2
                      : (item->itemState & ODS_DISABLED) ? 3
                                                         : 0;
    ImageList_Draw(m_images, image, item->hDC, item->rcItem.left, item->rcItem.top, ILD_NORMAL);
}

void CMappedBitmapButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    // A full set of four shows that an earlier load worked; a button without pictures is only
    // repainted.
    if (GetImageCount() == 4)
        LoadBitmap(m_nBitmapId);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// HMyPreviewView

IMPLEMENT_DYNCREATE(HMyPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(HMyPreviewView, CPreviewView)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &HMyPreviewView::OnUpdateNumPage)
END_MESSAGE_MAP()

int HMyPreviewView::OnCreate(LPCREATESTRUCT create) {
    if (CPreviewView::OnCreate(create) == -1)
        return -1;
    // The flag records which picture m_pages holds and must agree with the one-page picture loaded
    // below, or the first update would take the wrong branch.
    m_bTwoPageBitmap = FALSE;
    // A button that is missing or whose picture cannot be loaded stays a plain button.
    m_nextPage.SubclassAndLoad(AFX_ID_PREVIEW_NEXT, m_pToolBar, kNextPageBitmap);
    m_prevPage.SubclassAndLoad(AFX_ID_PREVIEW_PREV, m_pToolBar, kPrevPageBitmap);
    m_pages.SubclassAndLoad(AFX_ID_PREVIEW_NUMPAGE, m_pToolBar, kOnePageBitmap);
    m_zoomIn.SubclassAndLoad(AFX_ID_PREVIEW_ZOOMIN, m_pToolBar, kZoomInBitmap);
    m_zoomOut.SubclassAndLoad(AFX_ID_PREVIEW_ZOOMOUT, m_pToolBar, kZoomOutBitmap);
    return 0;
}

// The one/two pages button shows what a press would give.
void HMyPreviewView::OnUpdateNumPage(CCmdUI* cmdUI) {
    // While the view is zoomed in, the count comes from m_nZoomOutPages, so zooming alone does not
    // switch the picture.
    const UINT pages = m_nZoomState != ZOOM_OUT ? m_nZoomOutPages : m_nPages;
    // Update handlers run again and again while the program is idle, and LoadBitmap rebuilds the
    // whole image list, so the picture is replaced only when it has to change.
    if (m_bTwoPageBitmap && pages == 1) {
        m_pages.LoadBitmap(kOnePageBitmap);
        m_bTwoPageBitmap = FALSE;
        m_pages.Invalidate();
    } else if (!m_bTwoPageBitmap && pages != 1) {
        m_pages.LoadBitmap(kTwoPagesBitmap);
        m_bTwoPageBitmap = TRUE;
        m_pages.Invalidate();
    }
    // With one page in the report and one shown, the button is disabled. With two shown it stays
    // enabled even for a single page, so the user can go back.
    cmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 &&
                  (GetPageCount() > 1 || m_nPages > 1));
}
