// The resizable bases: a form view's anchored controls follow the view's size and keep the
// form's layout (scrolled) when the view is smaller than the form; a resizable dialog cannot be
// made smaller than it was made; the sizing dialog's modes anchor controls per direction.

#include "KitTestSupport.h"

#include "platform/kit/Resizable.h"

using namespace kittest;

namespace {

CRect PlaceOf(CWnd* parent, UINT id) {
    CRect rect;
    parent->GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return rect;
}

// The form with its list down the left, its name field along the top and its button in the
// bottom-right corner.
class CAnchoredForm : public CResizableFormView {
    DECLARE_DYNCREATE(CAnchoredForm)
public:
    CAnchoredForm() : CResizableFormView(IDD_FORM) {}

    void OnInitialUpdate() override {
        CResizableFormView::OnInitialUpdate();
        AddAnchor(IDC_LIST, TOP_LEFT, BOTTOM_LEFT);
        AddAnchor(IDC_NAME, TOP_LEFT, TOP_RIGHT);
        AddAnchor(IDC_OK, BOTTOM_RIGHT);
    }
};

IMPLEMENT_DYNCREATE(CAnchoredForm, CResizableFormView)

class ResizableTest : public KitTest {
protected:
    CAnchoredForm* NewForm() {
        viewClass = RUNTIME_CLASS(CAnchoredForm);
        if (!ShowMainFrame<CKitMainFrame>())
            return nullptr;
        CKitDoc* document = NewDocument();
        return document ? dynamic_cast<CAnchoredForm*>(ViewOf(document)) : nullptr;
    }

    // Gives the view's frame the size that makes the view's client area that big.
    static void SizeView(CView* view, CSize size) {
        CFrameWnd* frame = view->GetParentFrame();
        CRect window, client;
        frame->GetWindowRect(&window);
        view->GetClientRect(&client);
        frame->SetWindowPos(nullptr, 0, 0, window.Width() + size.cx - client.Width(),
                            window.Height() + size.cy - client.Height(),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

TEST_F(ResizableTest, AnchoredControlsKeepTheirPlacesAsTheFormGrows) {
    CAnchoredForm* form = NewForm();
    ASSERT_TRUE(form);
    const CSize design = form->GetTotalSize();
    SizeView(form, design);
    const CRect list = PlaceOf(form, IDC_LIST);
    const CRect name = PlaceOf(form, IDC_NAME);
    const CRect ok = PlaceOf(form, IDC_OK);

    SizeView(form, design + CSize(100, 60));
    CRect client;
    form->GetClientRect(&client);
    ASSERT_EQ(client.Size(), design + CSize(100, 60));
    EXPECT_EQ(PlaceOf(form, IDC_LIST), CRect(list.left, list.top, list.right, list.bottom + 60));
    EXPECT_EQ(PlaceOf(form, IDC_NAME), CRect(name.left, name.top, name.right + 100, name.bottom));
    CRect movedOk = ok;
    movedOk.OffsetRect(100, 60);
    EXPECT_EQ(PlaceOf(form, IDC_OK), movedOk);
    // The button keeps its distance from the bottom-right corner.
    EXPECT_EQ(client.right - PlaceOf(form, IDC_OK).right, design.cx - ok.right);

    // Back to the form's size: every control where the form has it.
    SizeView(form, design);
    EXPECT_EQ(PlaceOf(form, IDC_LIST), list);
    EXPECT_EQ(PlaceOf(form, IDC_NAME), name);
    EXPECT_EQ(PlaceOf(form, IDC_OK), ok);
}

TEST_F(ResizableTest, ASmallerViewScrollsTheFormsLayout) {
    CAnchoredForm* form = NewForm();
    ASSERT_TRUE(form);
    const CSize design = form->GetTotalSize();
    SizeView(form, design);
    const CRect ok = PlaceOf(form, IDC_OK);
    SizeView(form, design - CSize(80, 50));
    EXPECT_EQ(PlaceOf(form, IDC_OK), ok);
    form->ScrollToPosition(CPoint(30, 20));
    CRect scrolled = ok;
    scrolled.OffsetRect(-30, -20);
    EXPECT_EQ(PlaceOf(form, IDC_OK), scrolled);
}

class CSizingPicker : public cdxCSizingDialog {
public:
    CSizingPicker() : cdxCSizingDialog(IDD_SIZING) {}
    BOOL OnInitDialog() override {
        cdxCSizingDialog::OnInitDialog();
        AddSzControl(IDC_LIST, mdResize, mdResize);
        AddSzControl(IDC_NAME, mdRepos, mdNone);
        AddSzControl(IDC_OK, mdRelative, mdRepos);
        return TRUE;
    }
};

TEST_F(ResizableTest, SizingDialogModesFollowEachDirection) {
    CSizingPicker dialog;
    ASSERT_TRUE(dialog.Create(IDD_SIZING));
    CRect window;
    dialog.GetWindowRect(&window);
    const CRect list = PlaceOf(&dialog, IDC_LIST);
    const CRect name = PlaceOf(&dialog, IDC_NAME);
    const CRect ok = PlaceOf(&dialog, IDC_OK);
    dialog.SetWindowPos(nullptr, 0, 0, window.Width() + 40, window.Height() + 20,
                        SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(PlaceOf(&dialog, IDC_LIST), CRect(list.left, list.top, list.right + 40, list.bottom + 20));
    EXPECT_EQ(PlaceOf(&dialog, IDC_NAME), CRect(name.left + 40, name.top, name.right + 40, name.bottom));
    EXPECT_EQ(PlaceOf(&dialog, IDC_OK), CRect(ok.left + 20, ok.top + 20, ok.right + 20, ok.bottom + 20));
    dialog.DestroyWindow();
}

TEST_F(ResizableTest, AResizableDialogStaysAtLeastItsFirstSize) {
    CResizableDialog dialog(IDD_SIZING);
    ASSERT_TRUE(dialog.Create(IDD_SIZING));
    CRect made;
    dialog.GetWindowRect(&made);
    EXPECT_EQ(dialog.GetMinTrackSize(), made.Size());
    dialog.SetWindowPos(nullptr, 0, 0, made.Width() - 50, made.Height() - 30,
                        SWP_NOMOVE | SWP_NOZORDER);
    CRect now;
    dialog.GetWindowRect(&now);
    EXPECT_EQ(now.Size(), made.Size());
    // The size grip sits in the corner as the dialog grows.
    dialog.SetWindowPos(nullptr, 0, 0, made.Width() + 50, made.Height() + 30,
                        SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    dialog.GetClientRect(&client);
    HWND grip = ::GetWindow(dialog.m_hWnd, GW_CHILD);
    while (grip && !(::GetWindowLongPtr(grip, GWL_STYLE) & SBS_SIZEGRIP))
        grip = ::GetWindow(grip, GW_HWNDNEXT);
    ASSERT_TRUE(grip);
    CRect gripRect;
    ::GetWindowRect(grip, &gripRect);
    dialog.ScreenToClient(&gripRect);
    EXPECT_EQ(gripRect.BottomRight(), client.BottomRight());
    // The window manager is told the same smallest size; a maximised dialog shows no grip.
    MINMAXINFO limits;
    dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(CSize(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y), made.Size());
    dialog.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_FALSE(::IsWindowVisible(grip));
    dialog.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(::IsWindowVisible(grip));
    dialog.DestroyWindow();
}

// A sizing dialog made a child (a page, a picker in a pane) is sized by its parent: it has no
// size grip, and the control it lays into its bottom-right corner takes the press there.
class CSizingPane : public cdxCSizingDialog {
public:
    CSizingPane() : cdxCSizingDialog(IDD_SIZING) {}
    HWND m_hList = nullptr;

protected:
    void PreCreateDialog(ui::DialogTemplate& source) override {
        source.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
        source.items.clear();
    }
    BOOL OnInitDialog() override {
        cdxCSizingDialog::OnInitDialog();
        CRect client;
        GetClientRect(&client);
        m_hList = ::CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 0, client.Width(),
                                   client.Height(), m_hWnd, reinterpret_cast<HMENU>(intptr_t(IDC_LIST)),
                                   nullptr, nullptr);
        return TRUE;
    }
};

TEST_F(ResizableTest, AChildSizingDialogHasNoGripOverItsControls) {
    HWND host = ::CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    CSizingPane pane;
    ASSERT_TRUE(pane.Create(IDD_SIZING, CWnd::FromHandle(host)));
    CRect client;
    pane.GetClientRect(&client);
    driver.Click(pane.m_hWnd, CPoint(client.right - 3, client.bottom - 3));
    EXPECT_EQ(::GetFocus(), pane.m_hList);
    pane.DestroyWindow();
    ::DestroyWindow(host);
}

class CListPage : public CResizablePage {
public:
    CListPage() : CResizablePage(IDD_FORM) {}
    BOOL OnInitDialog() override {
        CResizablePage::OnInitDialog();
        AddAnchor(IDC_LIST, TOP_LEFT, BOTTOM_RIGHT);
        return TRUE;
    }
};

TEST_F(ResizableTest, ASheetsTabsPagesAndButtonsFollowItsSize) {
    CResizableSheet sheet("选项");
    CListPage page;
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    ASSERT_EQ(sheet.GetActivePage(), &page);
    CRect window;
    sheet.GetWindowRect(&window);
    const CRect ok = PlaceOf(&sheet, IDOK);
    const CRect list = PlaceOf(&page, IDC_LIST);
    sheet.SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height() + 40,
                       SWP_NOMOVE | SWP_NOZORDER);
    CRect movedOk = ok;
    movedOk.OffsetRect(60, 40);
    EXPECT_EQ(PlaceOf(&sheet, IDOK), movedOk);
    CRect pagePlace;
    page.GetWindowRect(&pagePlace);
    sheet.ScreenToClient(&pagePlace);
    CRect tab;
    sheet.GetTabControl()->GetWindowRect(&tab);
    sheet.ScreenToClient(&tab);
    sheet.GetTabControl()->AdjustRect(FALSE, &tab);
    EXPECT_EQ(pagePlace, tab);
    EXPECT_EQ(PlaceOf(&page, IDC_LIST), CRect(list.left, list.top, list.right + 60, list.bottom + 40));
    // Not smaller than it was made.
    sheet.SetWindowPos(nullptr, 0, 0, window.Width() - 30, window.Height() - 30,
                       SWP_NOMOVE | SWP_NOZORDER);
    CRect now;
    sheet.GetWindowRect(&now);
    EXPECT_EQ(now.Size(), window.Size());
    sheet.DestroyWindow();
}

} // namespace
