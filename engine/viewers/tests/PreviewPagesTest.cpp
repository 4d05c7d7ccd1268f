// The print viewer's pages: made a step at a time, the first shown as a draft before the pages are
// counted; made further when asked for; finished for a host that counts, prints or exports them;
// kept right while the display viewer moves the records; and the page view's scroll bars as the
// view switches between one page and grids of pages at sizes where the bars come and go.
#include "engine/output/Printer.h"
#include "engine/output/tests/PdfTools.h"
#include "engine/viewers/DisplayViewer.h"
#include "engine/viewers/PrintViewer.h"
#include "engine/viewers/SteppedGeneration.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"

#include <unistd.h>

#include <filesystem>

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
    // A grid of 300 records over several pages, each page numbered "n/m" at its foot.
    void Records() {
        AddGrid({"A", "B"});
        for (int record = 0; record < 300; ++record)
            rows.push_back({"a" + std::to_string(record), "b" + std::to_string(record)});
        CComPtr<IFVSection> footer = AddSection(fvstPageFooter, 0.5);
        AddPageNumber(footer, fvsvPageNumber, 0, 0);
        AddPageNumber(footer, fvsvPageCount, 2, 0);
    }
    // The texts of every page the job holds.
    std::vector<std::vector<std::string>> AllTexts() {
        std::vector<std::vector<std::string>> pages;
        for (int page = 0; page < object->OutputJob().GetPageCount(); ++page)
            pages.push_back(TextsOnly(page));
        return pages;
    }
    // The pages as a print makes them at once.
    std::vector<std::vector<std::string>> PagesMadeAtOnce() {
        Generate();
        std::vector<std::vector<std::string>> pages = AllTexts();
        object->OutputJob().FreePages();
        return pages;
    }
    // Started, with the first page shown as soon as it is made.
    void StartAtOnce() {
        viewer->SetFirstPageTime(std::chrono::milliseconds(0));
        Open();
        ASSERT_TRUE(viewer->IsGenerating());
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
                        const fvegn::FVScrollRange expected[2] = {
                            placement->VerticalRange(state), placement->HorizontalRange(state)};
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

// The job's run made a step at a time: the first page is a draft with the page count unknown (0),
// the run waits at every page start once the time has come, and the pages it makes are those a
// print makes at once.
TEST_F(PreviewPagesTest, PagesMadeStepByStepAreThoseMadeAtOnceAfterADraftFirstPage) {
    Records();
    const auto atOnce = PagesMadeAtOnce();
    ASSERT_GE(atOnce.size(), 5u);
    const std::string count = std::to_string(atOnce.size());
    EXPECT_EQ(atOnce[0].back(), count);

    using Clock = fvegn::CFVSteppedGeneration::Clock;
    fvegn::CFVOutputJob& job = object->OutputJob();
    object->PrepareData();
    {
        fvegn::CFVSteppedGeneration generation(*object, fvpgsAll);
        generation.RunUntil(1, Clock::now());
        ASSERT_FALSE(generation.IsFinished());
        EXPECT_EQ(job.GetPageCount(), 1);
        EXPECT_TRUE(job.HasDraftPage());
        EXPECT_EQ(TextsOnly(0).back(), "0");
        // While it waits the job is free: nothing runs in it.
        EXPECT_TRUE(job.IsPaused());
        EXPECT_FALSE(job.IsRunning());
        int steps = 0;
        int pages = 1;
        while (!generation.IsFinished()) {
            generation.RunUntil(0, Clock::now());
            EXPECT_GE(job.GetPageCount(), pages);
            pages = job.GetPageCount();
            ++steps;
        }
        // A step for each page counted and each page drawn.
        EXPECT_GT(steps, int(atOnce.size()));
        EXPECT_FALSE(job.HasDraftPage());
        EXPECT_EQ(AllTexts(), atOnce);
    }
    object->UnprepareData();
}

// The viewer shows the first page at once and makes the others while the window is idle, or
// when a host asks for a page further on or for the count.
TEST_F(PreviewPagesTest, TheViewerMakesTheRestWhenIdleOrWhenAPageIsAskedFor) {
    Records();
    const auto atOnce = PagesMadeAtOnce();
    const int count = int(atOnce.size());

    StartAtOnce();
    EXPECT_EQ(viewer->View().CurPageNo(), 1);
    EXPECT_EQ(ui::GetWindowText(viewer->PageNumberEdit()).str(), "1/1");
    // Page 4 is made when it is asked for.
    ASSERT_EQ(viewer->put_CurPageNo(4), S_OK);
    EXPECT_EQ(viewer->View().CurPageNo(), 4);
    EXPECT_TRUE(viewer->IsGenerating());
    // The count a host reads is the whole report's.
    EXPECT_EQ(PageCount(), count);
    EXPECT_FALSE(viewer->IsGenerating());
    EXPECT_EQ(AllTexts(), atOnce);

    // Left alone, the window makes them all, telling the host as they come.
    viewer->Refresh();
    ASSERT_TRUE(viewer->IsGenerating());
    for (int tick = 0; tick < 10000 && viewer->IsGenerating(); ++tick)
        driver.Advance(USER_TIMER_MINIMUM);
    EXPECT_FALSE(viewer->IsGenerating());
    EXPECT_EQ(ui::GetWindowText(viewer->PageNumberEdit()).str(), "1/" + std::to_string(count));
    EXPECT_EQ(AllTexts(), atOnce);
}

// While the run waits, the display viewer of the same report moves its records; the pages made
// afterwards are still those of a print.
TEST_F(PreviewPagesTest, ARunThatWaitsKeepsItsPlaceInTheRecords) {
    Records();
    const auto atOnce = PagesMadeAtOnce();
    StartAtOnce();
    ASSERT_EQ(viewer->put_CurPageNo(2), S_OK);

    CComPtr<fvegn::CFVDisplayViewer> display;
    ASSERT_EQ(CreateComObject(&display), S_OK);
    ViewerHost displayHost;
    ASSERT_EQ(displayHost.Host(display->GetUnknown()), S_OK);
    display->put_Report(report);
    display->Start();
    display->put_SelRowNo(250);
    ui::UpdateAllWindows();

    EXPECT_EQ(PageCount(), int(atOnce.size()));
    EXPECT_EQ(AllTexts(), atOnce);
    display->Stop();
}

// A host that prints or exports while the pages are being made gets them all; stopping ends the
// run where it waits.
TEST_F(PreviewPagesTest, PrintingAndStoppingWhileThePagesAreMade) {
    Records();
    const auto atOnce = PagesMadeAtOnce();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-preview-pages-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string output = (folder / "preview.pdf").string();
    object->Printer()->SetOutputFile(CString(output));

    StartAtOnce();
    EXPECT_EQ(report->Print(FALSE), S_OK);
    EXPECT_EQ(PdfPages(output), int(atOnce.size()));
    EXPECT_FALSE(viewer->IsGenerating() && object->OutputJob().IsPaused());

    std::filesystem::remove(output);
    const std::string exported = (folder / "export.pdf").string();
    viewer->Refresh();
    ASSERT_TRUE(viewer->IsGenerating());
    EXPECT_EQ(report->ExportDirect(fvetPDF, CComBSTR(exported.c_str()), FALSE), S_OK);
    EXPECT_EQ(PdfPages(exported), int(atOnce.size()));

    viewer->Refresh();
    ASSERT_TRUE(viewer->IsGenerating());
    EXPECT_EQ(viewer->Stop(), S_OK);
    EXPECT_FALSE(viewer->IsGenerating());
    EXPECT_FALSE(object->OutputJob().IsPaused());
    EXPECT_FALSE(object->OutputJob().IsRunning());
    EXPECT_FALSE(object->IsRunOpen());
    EXPECT_EQ(object->OutputJob().GetPageCount(), 0);
    EXPECT_TRUE(boxes.shown.empty());
    std::filesystem::remove_all(folder);
}

// A report whose pages cannot be made says so once, whether its first page is asked for at once
// or not, and shows no page: the draft that went before the counting is let go.
TEST_F(PreviewPagesTest, AReportThatCannotBePagedSaysSoOnce) {
    // A footer repeated on every page, taller than the page: the first page cannot end.
    CComPtr<IFVReportFooter> footer;
    AddSection(fvstReportFooter, 12)->QueryInterface(&footer);
    footer->put_RepeatOnPage(TRUE);
    AddSection(fvstReportHeader, 1);
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
    ASSERT_EQ(viewer->put_Report(report), S_OK);
    for (int firstPageTime : {0, 200}) {
        SCOPED_TRACE(firstPageTime);
        boxes.shown.clear();
        viewer->SetFirstPageTime(std::chrono::milliseconds(firstPageTime));
        viewer->Refresh();
        EXPECT_EQ(PageCount(), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(std::string(boxes.shown[0].text.view())
                      .rfind("每页都要打印的报表尾高 12.00 英寸，比纸张上每页可打印的 8.00 英寸还高", 0),
                  0u)
            << boxes.shown[0].text.view();
    }
}
