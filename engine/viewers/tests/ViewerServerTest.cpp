// The viewers and their property pages as a host gets them: created by ProgID from the engine
// server (libfvegn30.so), hosted in a window, shown a report of the same server, and their pages
// opened, filled from the viewers and applied to every viewer selected.
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "reuse/tests/MessageBoxRecorder.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/TaskMem.h"
#include "platform/com/tests/ControlHostDoubles.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"

using namespace fvtest;

namespace {

// Supplies the two steps the tests share: Create makes a viewer and hosts it, and OpenPage puts a
// property page on one or more viewers inside a second host's window. The helpers return null when
// creation fails, so each caller asserts the result before using it.
class ViewerServerTest : public ::testing::Test {
protected:
    // A control of the server, by ProgID, hosted in its own window.
    template <class I> CComPtr<I> Create(const char* progId, ViewerHost& host) {
        // The checks here are EXPECT because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one; the null return stops the caller instead.
        CComPtr<IUnknown> control;
        EXPECT_EQ(control.CoCreateInstance(progId), S_OK) << progId;
        if (!control)
            return nullptr;
        EXPECT_EQ(host.Host(control), S_OK);
        // An object without the interface asked for leaves this null, which fails the caller's
        // ASSERT_TRUE just as a failed creation does.
        CComPtr<I> typed;
        control->QueryInterface(&typed);
        return typed;
    }
    // Opens a page of the server on the objects, in the host's window.
    CComPtr<IPropertyPage> OpenPage(const CLSID& clsid, std::vector<IUnknown*> objects,
                                    HWND parent) {
        CComPtr<IPropertyPage> page;
        EXPECT_EQ(page.CoCreateInstance(clsid), S_OK);
        if (!page)
            return nullptr;
        // The order follows the property page contract: the site first, so the page has somewhere
        // to report changes, then the objects, so it has values to show, and only then Activate,
        // which creates the dialog under the parent.
        page->SetPageSite(site);
        page->SetObjects(static_cast<ULONG>(objects.size()), objects.data());
        EXPECT_EQ(page->Activate(parent, RECT{0, 0, 400, 300}, FALSE), S_OK);
        page->Show(SW_SHOW);
        return page;
    }
    // The page's dialog: the one child of the parent that is a dialog.
    static HWND PageWindow(HWND parent) {
        HWND found = nullptr;
        // Returning false ends the enumeration, so the first dialog found is kept. With no dialog
        // under the parent the result is null, which the tests assert against.
        EnumChildWindows(parent, [&](HWND child) {
            if (ui::GetClassName(child).CompareNoCase(WC_DIALOG) == 0)
                found = child;
            return found == nullptr;
        });
        return found;
    }

    ui::TestDriver driver;
    MessageBoxRecorder boxes;
    // The lambda runs as the fixture is constructed, so each test starts with its own site and an
    // empty record of status changes.
    CComPtr<CRecordingPageSite> site = [] {
        CComPtr<CRecordingPageSite> created;
        CreateComObject(&created);
        return created;
    }();
};

} // namespace

TEST_F(ViewerServerTest, TheViewersComeFromTheServerByProgIdAndShowItsReports) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("fvpro.FVPrintViewer", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_FVPrintViewer);
    ASSERT_EQ(CLSIDFromProgID("fvpro.FVDisplayViewer.30", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_FVDisplayViewer);

    CComPtr<IFolvoReport> report;
    ASSERT_EQ(report.CoCreateInstance(kFolvoReportProgId), S_OK);
    // The report gets a header section and no grid: enough for the preview to count one page,
    // while the display viewer starts but has no rows to count.
    CComPtr<IFVReportHeader> header;
    report->InsertReportHeader(&header);

    ViewerHost printHost;
    CComPtr<IFVPrintViewer> preview = Create<IFVPrintViewer>("fvpro.FVPrintViewer.30", printHost);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->put_Report(report), S_OK);
    EXPECT_EQ(preview->Start(), S_OK);
    SHORT pages = 0;
    preview->get_PageCount(&pages);
    EXPECT_EQ(pages, 1);
    preview->Stop();

    ViewerHost displayHost;
    CComPtr<IFVDisplayViewer> display =
        Create<IFVDisplayViewer>("fvpro.FVDisplayViewer.30", displayHost);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->put_Report(report), S_OK);
    EXPECT_EQ(display->Start(), S_OK);
    LONG rows = 0;
    EXPECT_EQ(display->get_RowCount(&rows), E_FAIL); // a report without a grid
    display->Stop();

    // Each names its page.
    for (IUnknown* viewer : {static_cast<IUnknown*>(preview), static_cast<IUnknown*>(display)}) {
        CComQIPtr<ISpecifyPropertyPages> specify(viewer);
        ASSERT_TRUE(specify);
        CAUUID pages{};
        ASSERT_EQ(specify->GetPages(&pages), S_OK);
        ASSERT_EQ(pages.cElems, 1u);
        // Both sides are the same static_cast of the same interface pointer, so comparing
        // addresses is enough to tell which viewer this is.
        EXPECT_EQ(pages.pElems[0], viewer == static_cast<IUnknown*>(preview)
                                       ? CLSID_FVPrintViewerProps
                                       : CLSID_FVDisplayViewerProps);
        // GetPages hands the array over to the caller, who frees it with the COM task allocator.
        CoTaskMemFree(pages.pElems);
    }
}

TEST_F(ViewerServerTest, ThePrintViewersPageClampsWhatItApplies) {
    // Declared before the viewer so that it is destroyed after it: the viewer's reference goes
    // while its window still exists.
    ViewerHost host;
    CComPtr<IFVPrintViewer> viewer = Create<IFVPrintViewer>("fvpro.FVPrintViewer", host);
    ASSERT_TRUE(viewer);
    // Set before the page opens, so that the 80 found in field 214 must have been read from the
    // viewer.
    viewer->put_ZoomPercent(80);
    ViewerHost frame; // the page's own frame, as a container gives it
    CComPtr<IPropertyPage> page = OpenPage(CLSID_FVPrintViewerProps, {viewer.p}, frame.window);
    ASSERT_TRUE(page);
    PROPPAGEINFO info;
    page->GetPageInfo(&info);
    EXPECT_STREQ(info.pszTitle, "通常");
    // The strings belong to the caller. CoTaskMemFree accepts null, so those the page left out
    // need no test.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszHelpFile);
    CoTaskMemFree(info.pszDocString);

    HWND dialog = PageWindow(frame.window);
    ASSERT_TRUE(dialog);
    // The first viewer's values.
    EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, 214)).str(), "80");
    EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, 211)).str(), "3");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 215), BST_CHECKED);
    EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, 212)).str(), "All");
    // Filling the fields from the viewer must not count as an edit.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // Fifteen columns typed become the most the viewer shows.
    driver.Click(GetDlgItem(dialog, 211), POINT{3, 3});
    // Selects the whole text so that typing replaces the 3; otherwise the new digits would be
    // added beside it.
    SendDlgItemMessage(dialog, 211, EM_SETSEL, 0, -1);
    driver.Type("15");
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    // Looks at the last status the site received, masked because other status bits may be set
    // along with the dirty one.
    EXPECT_EQ(site->statuses.back() & PROPPAGESTATUS_DIRTY, PROPPAGESTATUS_DIRTY);
    SendDlgItemMessage(dialog, 210, CB_SETCURSEL, 1, 0); // MultiPage
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    SHORT columns = 0;
    viewer->get_ColPages(&columns);
    // The value out of range is no error: Apply returned S_OK, and the 15 typed reads back as 10.
    EXPECT_EQ(columns, 10);
    FVPrintViewMode mode{};
    viewer->get_ViewMode(&mode);
    EXPECT_EQ(mode, fvpvmMultiPage);
    // Deactivate removes the dialog while its parent window still exists; setting no objects then
    // makes the page let go of the viewer.
    page->Deactivate();
    page->SetObjects(0, nullptr);
}

TEST_F(ViewerServerTest, TheDisplayViewersPageTakesNumbersOnlyAndSetsEveryViewer) {
    ViewerHost first;
    ViewerHost second;
    CComPtr<IFVDisplayViewer> one = Create<IFVDisplayViewer>("fvpro.FVDisplayViewer", first);
    CComPtr<IFVDisplayViewer> two = Create<IFVDisplayViewer>("fvpro.FVDisplayViewer", second);
    ASSERT_TRUE(one && two);
    // Only the first viewer gets this gap. The page shows 4, and after Apply the second viewer
    // reads 4 as well although that field was never touched: Apply writes unedited fields too.
    one->put_TopGap(4);
    ViewerHost frame;
    CComPtr<IPropertyPage> page =
        OpenPage(CLSID_FVDisplayViewerProps, {one.p, two.p}, frame.window);
    ASSERT_TRUE(page);
    HWND dialog = PageWindow(frame.window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, 220)).str(), "4");
    EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, 209)).str(), "Fixed3D");

    // Letters cannot be typed into a gap; 2.7 is applied as 2.
    HWND left = GetDlgItem(dialog, 218);
    driver.Click(left, POINT{3, 3});
    SendMessage(left, EM_SETSEL, 0, -1);
    driver.Type("a2.7b");
    EXPECT_EQ(ui::GetWindowText(left).str(), "2.7");
    CheckDlgButton(dialog, 207, BST_UNCHECKED);
    EXPECT_EQ(page->Apply(), S_OK);
    for (IFVDisplayViewer* viewer : {one.p, two.p}) {
        SHORT gap = 0;
        viewer->get_LeftGap(&gap);
        // The fraction is cut off, not rounded: rounding 2.7 would give 3.
        EXPECT_EQ(gap, 2);
        viewer->get_TopGap(&gap);
        EXPECT_EQ(gap, 4);
        // Starts as TRUE so that a getter that wrote nothing would fail the check.
        BOOL header = TRUE;
        viewer->get_ShowHeader(&header);
        EXPECT_FALSE(header);
    }
    // Same closing order as for the print viewer's page, here releasing both viewers.
    page->Deactivate();
    page->SetObjects(0, nullptr);
}
