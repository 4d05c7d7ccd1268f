// The print viewer's pages on screen: the page view's scroll bars as the view switches between one
// page and grids of pages at sizes where the bars come and go.
#include "engine/viewers/PrintViewer.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"

using namespace fvtest;
using fvegn::CFVPrintViewer;

namespace {

class PreviewPagesTest : public PageTest {
public:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_EQ(CreateComObject(&viewer), S_OK);
    }
    void TearDown() override {
        viewer->Stop();
        PageTest::TearDown();
    }

    // A report whose body fills so many pages.
    void Pages(int count) {
        if (!body) {
            body = AddSection(fvstReportHeader, 1);
            AddPageNumber(AddSection(fvstPageFooter, 0.5), fvsvPageNumber, 0, 0);
        }
        body->put_Height(7.68 * count - 0.01);
    }
    void Open() {
        ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
        ASSERT_EQ(viewer->put_Report(report), S_OK);
        ASSERT_EQ(viewer->Start(), S_OK);
    }
    int PageCount() {
        SHORT count = 0;
        viewer->get_PageCount(&count);
        return count;
    }

    ui::TestDriver driver;
    ViewerHost host;
    CComPtr<CFVPrintViewer> viewer;
    CComPtr<IFVSection> body;
};

// How the page view shows its pages: one page, or columns by rows of them.
struct ViewShape {
    const char* name;
    FVPrintViewMode mode;
    SHORT columns;
    SHORT rows;
};

// A bar shows when its range holds more than a page of it.
bool NeedsBar(const fvegn::FVScrollRange& range) {
    return range.page == 0 ? range.maximum > 0 : range.page <= range.maximum;
}

} // namespace

// Showing or hiding one bar changes the room for the other; whatever the order of the changes,
// the view ends with the ranges of its final client area and the bars those ranges need.
TEST_F(PreviewPagesTest, TheScrollBarsSettleAtEverySwitchBetweenOneAndManyPages) {
    Pages(1);
    viewer->put_ShowToolbar(FALSE);
    viewer->put_ShowRuler(FALSE);
    Open();
    // At half size a page with its frame and margins needs 416 by 512 pixels.
    viewer->put_ZoomPercent(50);
    const ViewShape shapes[] = {{"1 page", fvpvmSinglePage, 3, 2},
                                {"2 pages", fvpvmMultiPage, 2, 1},
                                {"2x3 pages", fvpvmMultiPage, 3, 2}};
    auto show = [&](const ViewShape& shape) {
        viewer->put_ViewMode(shape.mode);
        if (shape.mode == fvpvmMultiPage) {
            viewer->put_ColPages(shape.columns);
            viewer->put_RowPages(shape.rows);
        }
    };
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    HWND view = viewer->PageViewWindow();
    for (int pages : {1, 2, 10}) {
        viewer->Stop();
        Pages(pages);
        viewer->Start();
        ASSERT_EQ(PageCount(), pages);
        for (int width = 416 - bar - 2; width <= 416 + 2; width += 2) {
            for (int height = 512 - bar - 2; height <= 512 + 2; height += 2) {
                host.hosted->SetControlRect(RECT{0, 0, width, height});
                for (const ViewShape& from : shapes) {
                    for (const ViewShape& to : shapes) {
                        if (&from == &to)
                            continue;
                        show(from);
                        show(to);
                        SCOPED_TRACE(std::to_string(pages) + " pages, " + from.name + " to " +
                                     to.name + " at " + std::to_string(width) + "x" +
                                     std::to_string(height));
                        fvegn::FVPageViewState state;
                        GetClientRect(view, &state.client);
                        state.page = object->OutputJob().GetPageSize();
                        state.pageCount = pages;
                        state.currentPage = viewer->View().CurPageNo();
                        state.zoom = 50;
                        state.columns = to.columns;
                        state.rows = to.rows;
                        auto placement = fvegn::CFVPagePlacement::ForMode(to.mode);
                        const fvegn::FVScrollRange expected[2] = {placement->VerticalRange(state),
                                                                 placement->HorizontalRange(state)};
                        const int bars[2] = {SB_VERT, SB_HORZ};
                        const DWORD styles[2] = {WS_VSCROLL, WS_HSCROLL};
                        for (int i = 0; i < 2; ++i) {
                            SCROLLINFO info;
                            info.fMask = SIF_RANGE | SIF_PAGE;
                            GetScrollInfo(view, bars[i], &info);
                            EXPECT_EQ(info.nMax, expected[i].maximum) << i;
                            EXPECT_EQ((GetWindowLong(view, GWL_STYLE) & styles[i]) != 0,
                                      NeedsBar(expected[i]))
                                << i;
                        }
                    }
                }
            }
        }
    }
}
