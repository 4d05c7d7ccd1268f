// The print viewer driven as a person drives it, in a host window: start, pages, zoom, the page
// picker, the toolbar's print, page setup and export with its option dialog, and the events a
// host receives.
#include "engine/viewers/PrintViewer.h"
#include "engine/output/EngineResources.h"
#include "engine/output/Printer.h"
#include "engine/output/tests/ExportDriver.h"
#include "engine/output/tests/PdfTools.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Timers.h"

#include <filesystem>

using namespace fvtest;
using fvegn::CFVPrintViewer;

namespace {

// Drives a real viewer in a host window: SetUp creates the viewer and a sink that records its
// events, a test puts sections into the report, hosts the viewer and starts it, then acts through
// simulated mouse and keyboard or the COM interface. Results are read back from three sides: the
// property getters, the text of the toolbar's boxes and the recorded events. Pages beyond the
// first come from a timer, so Open runs the driver's clock until generation ends. TearDown stops
// the viewer before the base fixture is taken down.
class PrintViewerTest : public PageTest {
public:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_EQ(CreateComObject(&viewer), S_OK);
        ASSERT_EQ(CreateComObject(&events, DIID__IFVPrintViewerEvents), S_OK);
        AdviseSink(viewer->GetUnknown(), DIID__IFVPrintViewerEvents, events->GetUnknown());
    }
    void TearDown() override {
        viewer->Stop();
        PageTest::TearDown();
    }

    // A report of so many pages, each showing its number at its foot.
    void Pages(int count) {
        // The hundredth taken off keeps the body just inside its last page: for 3 pages the height
        // is 23.03, two full lengths of 7.68 and one of 7.67. Each call adds new sections, so a
        // test calls this once.
        AddSection(fvstReportHeader, 7.68 * count - 0.01);
        AddPageNumber(AddSection(fvstPageFooter, 0.5), fvsvPageNumber, 0, 0);
    }
    // Hosted, with the report, started.
    void Open(int pages) {
        // The order matters: the report has its sections before the viewer gets it, and the window
        // exists before Start, so the run begins at once. A failed ASSERT in here leaves only this
        // helper, and the calling test goes on.
        Pages(pages);
        ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
        ASSERT_EQ(viewer->put_Report(report), S_OK);
        ASSERT_EQ(viewer->Start(), S_OK);
        // The pages after the first are made at the window's timer, however busy the machine.
        for (int tick = 0; tick < 10000 && viewer->IsGenerating(); ++tick)
            driver.Advance(USER_TIMER_MINIMUM);
        ASSERT_FALSE(viewer->IsGenerating());
    }
    // Reads any SHORT property through a pointer to its getter, which is applied to the raw
    // interface pointer inside the CComPtr. A getter that fails is reported here and yields 0 if
    // it wrote nothing.
    SHORT Value(HRESULT (IFVPrintViewer::*get)(SHORT*)) {
        SHORT value = 0;
        EXPECT_EQ((viewer.p->*get)(&value), S_OK);
        return value;
    }
    FVPrintViewMode Mode() {
        FVPrintViewMode mode{};
        viewer->get_ViewMode(&mode);
        return mode;
    }
    // Goes through the mouse at the button's place on the toolbar rather than sending the command,
    // so the button must be on the toolbar. When the command opens a modal dialog or a menu, the
    // call does not return until that is answered, so the answer has to be queued first.
    void ClickButton(UINT command) {
        driver.Click(viewer->Toolbar(), ToolbarButtonCentre(viewer->Toolbar(), command));
    }
    bool ButtonEnabled(UINT command) {
        return (SendMessage(viewer->Toolbar(), TB_GETSTATE, command, 0) & TBSTATE_ENABLED) != 0;
    }
    // Types into an edit of the toolbar as a person does: click, select all, type, Enter.
    void TypeInto(HWND edit, const char* text) {
        driver.Click(edit, POINT{4, 4});
        // With everything selected the typed text replaces the old content; otherwise the digits
        // would be mixed into a text such as "1/12".
        SendMessage(edit, EM_SETSEL, 0, -1);
        driver.Type(text);
        driver.Press(VK_RETURN);
    }
    // The centre of a page on screen, in the page view.
    POINT PageCentre() {
        // The view reports the page with its frame, which PageOfFrame takes off. The point is in
        // the page view's client coordinates and holds for the present mode, zoom and scroll
        // position only, so ask again after changing one of them.
        const RECT page = fvegn::PageOfFrame(viewer->View().GetCurPageRect());
        return POINT{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
    }

    ui::TestDriver driver;
    ViewerHost host;
    CComPtr<CFVPrintViewer> viewer;
    CComPtr<ViewerEventSink> events;
};

} // namespace

TEST_F(PrintViewerTest, StartShowsThePagesFromPageOneAndStopLetsThemGo) {
    Open(3);
    EXPECT_TRUE(object->IsRunOpen()); // the data run stays open while the viewer runs
    EXPECT_EQ(Value(&IFVPrintViewer::get_PageCount), 3);
    EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), 1);
    // The total is final because Open has waited for the timer; while pages are still being made
    // the box counts only those that exist.
    EXPECT_EQ(ui::GetWindowText(viewer->PageNumberEdit()).str(), "1/3");
    EXPECT_EQ(ui::GetWindowText(viewer->ZoomBoxWindow()).str(), "100%");
    EXPECT_GE(events->Count(DISPID_FVPRINTVIEWER_STATUSCHANGE), 1);
    // The report stays while the viewer runs.
    EXPECT_EQ(viewer->put_Report(nullptr), E_FAIL);

    EXPECT_EQ(viewer->Stop(), S_OK);
    EXPECT_FALSE(object->IsRunOpen());
    EXPECT_EQ(Value(&IFVPrintViewer::get_PageCount), 0);
    // Without pages no page is current, and the toolbar says so.
    EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), 0);
    EXPECT_EQ(ui::GetWindowText(viewer->PageNumberEdit()).str(), "0/0");
    // The same call failed while the viewer ran, so a report can be taken away only after Stop.
    EXPECT_EQ(viewer->put_Report(nullptr), S_OK);
}

TEST_F(PrintViewerTest, AStartBeforeTheWindowExistsRunsWhenItIsMade) {
    Pages(2);
    viewer->put_Report(report);
    // Start succeeds without a window but only remembers the wish: there are no pages until
    // hosting creates the window.
    EXPECT_EQ(viewer->Start(), S_OK);
    EXPECT_EQ(Value(&IFVPrintViewer::get_PageCount), 0);
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
    // No timer has to tick here: asking for the count makes the pages that are still to come.
    EXPECT_EQ(Value(&IFVPrintViewer::get_PageCount), 2);
    EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), 1);
}

TEST_F(PrintViewerTest, PagesTurnWithinTheReport) {
    Open(3);
    struct Step {
        const char* name;
        std::function<void()> act;
        SHORT page;
    };
    // The steps build on each other, each starting from the page the one before left. A number
    // outside the report is brought to the nearest end, 0 to page 1 and 99 to page 3.
    const Step steps[] = {
        {"next", [&] { viewer->NextPage(); }, 2},
        {"next again", [&] { viewer->NextPage(); }, 3},
        {"next past the end", [&] { viewer->NextPage(); }, 3},
        {"page 0", [&] { viewer->put_CurPageNo(0); }, 1},
        {"prior before the first", [&] { viewer->PriorPage(); }, 1},
        {"page 99", [&] { viewer->put_CurPageNo(99); }, 3},
        {"toolbar prior", [&] { ClickButton(CFVPrintViewer::kCommandPriorPage); }, 2},
        {"toolbar next", [&] { ClickButton(CFVPrintViewer::kCommandNextPage); }, 3},
    };
    for (const Step& step : steps) {
        // Emptied for each step, so that an event found afterwards belongs to this step and not to
        // an earlier one.
        events->events.clear();
        const SHORT before = Value(&IFVPrintViewer::get_CurPageNo);
        step.act();
        EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), step.page) << step.name;
        // CurPageChange comes only with a change, carrying the new page.
        const auto* change = events->Last(DISPID_FVPRINTVIEWER_CURPAGECHANGE);
        // "next past the end" goes from 3 to 3 and must stay silent, while "page 0" goes from 3 to
        // 1 and must send the event with 1.
        EXPECT_EQ(change != nullptr, step.page != before) << step.name;
        if (change) {
            EXPECT_EQ(change->arguments.at(0).iVal, step.page) << step.name;
        }
        EXPECT_EQ(ui::GetWindowText(viewer->PageNumberEdit()).str(),
                  std::to_string(step.page) + "/3");
    }
}

TEST_F(PrintViewerTest, TypedPageNumbersAreClampedAndNonsenseIsRefused) {
    Open(12);
    struct Case {
        const char* typed;
        SHORT page;
    };
    // Run in order, so a refused entry shows as the page the last one left. "40" is brought down
    // to 12, but "0" keeps page 12, unlike put_CurPageNo(0), which goes to page 1. The final "5"
    // shows that the box still takes numbers after the refused ones.
    const Case cases[] = {{"3/12", 3}, {"40", 12},       {"0", 12},
                          {"abc", 12}, {"99999999", 12}, {"5", 5}};
    for (const Case& c : cases) {
        TypeInto(viewer->PageNumberEdit(), c.typed);
        EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), c.page) << c.typed;
        // Whatever was typed, the box shows the page and the count again.
        EXPECT_EQ(ui::GetWindowText(viewer->PageNumberEdit()).str(), std::to_string(c.page) + "/12")
            << c.typed;
    }
}

TEST_F(PrintViewerTest, ZoomStepsAndTheZoomBox) {
    Open(1);
    struct Step {
        SHORT from;
        bool in;
        SHORT to;
    };
    // The size of a step depends on where it starts and which way it goes. From 95 up it is 10,
    // giving 105 without stopping at 100; from 100 up it is 50, from 100 down 10, and from 150
    // down 50. At the ends it is cut short: 10 stays 10, and 780 becomes 800.
    for (const Step& step : {Step{95, true, 105}, Step{100, true, 150}, Step{100, false, 90},
                             Step{150, false, 100}, Step{10, false, 10}, Step{780, true, 800}}) {
        viewer->put_ZoomPercent(step.from);
        step.in ? viewer->ZoomIn() : viewer->ZoomOut();
        EXPECT_EQ(Value(&IFVPrintViewer::get_ZoomPercent), step.to) << step.from;
    }
    // The loop ended at 800, so one step of 50 down gives 750.
    ClickButton(CFVPrintViewer::kCommandZoomOut);
    EXPECT_EQ(Value(&IFVPrintViewer::get_ZoomPercent), 750);

    // Entries of the box: the fitting ones, then 100 down to 20 and 150 up to 400.
    HWND list = viewer->ZoomBoxList();
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 14);
    // Picks an entry as a person does: opens the list with the button at the right end of the box,
    // then clicks the middle of the row. The row is found as index times item height, so the entry
    // must be in view without scrolling; index 4 is clicked at four and a half rows.
    auto choose = [&](int index) {
        HWND edit = viewer->ZoomBoxWindow();
        RECT client;
        GetClientRect(edit, &client);
        driver.Click(edit, POINT{client.right - 8, client.bottom / 2}); // the drop button
        const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        driver.Click(list, POINT{5, index * height + height / 2});
    };
    choose(4);
    EXPECT_EQ(Value(&IFVPrintViewer::get_ZoomPercent), 80);
    choose(0);
    RECT window;
    // The fit is reckoned from the whole window and not its client area, since ZoomToFitPage
    // itself leaves room for the scroll bars.
    GetWindowRect(viewer->PageViewWindow(), &window);
    EXPECT_EQ(Value(&IFVPrintViewer::get_ZoomPercent),
              fvegn::ZoomToFitPage(SIZE{window.right - window.left, window.bottom - window.top},
                                   object->OutputJob().GetPageSize()));

    // Typed percentages: taken with Enter, clamped; letters change nothing.
    struct Typed {
        const char* text;
        SHORT zoom;
    };
    // The cases follow each other: "ab" expects 800 because that is what "9999" was clamped to
    // just before. The box puts the percent sign back even where the typed text was refused.
    for (const Typed& typed : {Typed{"250", 250}, Typed{"9999", 800}, Typed{"ab", 800}}) {
        TypeInto(viewer->ZoomBoxWindow(), typed.text);
        EXPECT_EQ(Value(&IFVPrintViewer::get_ZoomPercent), typed.zoom) << typed.text;
        EXPECT_EQ(ui::GetWindowText(viewer->ZoomBoxWindow()).str(),
                  std::to_string(typed.zoom) + "%");
    }
}

TEST_F(PrintViewerTest, ThePagePickerChoosesTheGridOfPages) {
    Open(10);
    ClickButton(CFVPrintViewer::kCommandMultiPage);
    HWND picker = viewer->PickerWindow();
    ASSERT_TRUE(picker);
    // It opens under the button: three columns and two rows of cells of 32 pixels.
    RECT pickerRect;
    GetWindowRect(picker, &pickerRect);
    // Three cells and 4 pixels of border make 100 pixels across; two cells and 28 pixels make 92
    // down.
    EXPECT_EQ(pickerRect.right - pickerRect.left, 3 * 32 + 4);
    EXPECT_EQ(pickerRect.bottom - pickerRect.top, 2 * 32 + 28);
    // Past the border of 2 and one whole cell of 32, then half a cell more: x and y of 50 are the
    // centre of the second column and second row, which asks for 2 by 2.
    driver.MouseMove(picker, POINT{2 + 32 + 16, 2 + 32 + 16});
    driver.Click(picker, POINT{2 + 32 + 16, 2 + 32 + 16});
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Mode(), fvpvmMultiPage);
    EXPECT_EQ(Value(&IFVPrintViewer::get_ColPages), 2);
    EXPECT_EQ(Value(&IFVPrintViewer::get_RowPages), 2);
    // Zooming means nothing for a grid of pages.
    EXPECT_FALSE(ButtonEnabled(CFVPrintViewer::kCommandZoomIn));
    EXPECT_FALSE(ButtonEnabled(CFVPrintViewer::kCommandZoomOut));
    EXPECT_FALSE(IsWindowEnabled(viewer->ZoomBoxWindow()));

    // Dragging right with the button held grows the grid, at most to ten columns.
    ClickButton(CFVPrintViewer::kCommandMultiPage);
    picker = viewer->PickerWindow();
    // The press is in the third column, first row. A drag past the right edge widens the picker,
    // so its client width is read anew before every move to stay 5 pixels outside it.
    driver.MouseDown(picker, POINT{2 + 2 * 32 + 16, 2 + 16});
    // Seven moves would take three columns to ten; the other five show that the grid stops growing
    // there.
    for (int step = 0; step < 12; ++step) {
        RECT client;
        GetClientRect(picker, &client);
        driver.MouseMove(picker, POINT{client.right + 5, 2 + 16});
    }
    // The button is let go over the third column of the first row, yet 10 by 2 is expected: after
    // a drag the grown grid counts, not the cell under the pointer.
    driver.MouseUp(picker, POINT{2 + 2 * 32 + 16, 2 + 16});
    EXPECT_EQ(Value(&IFVPrintViewer::get_ColPages), 10);
    EXPECT_EQ(Value(&IFVPrintViewer::get_RowPages), 2);

    // One by one is single-page mode.
    ClickButton(CFVPrintViewer::kCommandMultiPage);
    picker = viewer->PickerWindow();
    driver.MouseMove(picker, POINT{2 + 16, 2 + 16});
    driver.Click(picker, POINT{2 + 16, 2 + 16});
    EXPECT_EQ(Mode(), fvpvmSinglePage);
    EXPECT_TRUE(ButtonEnabled(CFVPrintViewer::kCommandZoomIn));
}

TEST_F(PrintViewerTest, ScrollingAGridOfPagesKeepsTheCurrentPageOnScreen) {
    Open(10);
    viewer->put_ViewMode(fvpvmMultiPage);
    // 10 pages in 3 columns are 4 rows; 2 rows show, so the last position is 2.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(viewer->PageViewWindow(), SB_VERT, &info);
    EXPECT_EQ(info.nMax, 3);
    EXPECT_EQ(info.nPage, 2u);
    // Key presses go to the window with the focus, so the viewer has to have it before the loop.
    SetFocus(viewer->Window());
    struct Case {
        UINT key;
        SHORT current;
    };
    // A page down shows rows 3 and 4: their first page becomes current; back at the top and one
    // row down likewise.
    for (const Case& c : {Case{VK_NEXT, 7}, Case{VK_HOME, 1}, Case{VK_DOWN, 4}}) {
        if (c.key == VK_HOME) // Ctrl+Home: to the top
            driver.Press(VK_HOME, ui::TestDriver::Ctrl);
        else
            driver.Press(c.key);
        EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), c.current) << c.key;
    }
    // Clicking a page of the grid makes it current; clicking beside the pages changes nothing.
    viewer->put_CurPageNo(1);
    // The last key left the second row at the top, so making page 1 current first brings its row
    // back into view. The rectangle is read after that.
    RECT page = fvegn::PageOfFrame(viewer->View().GetCurPageRect());
    // Twenty pixels beyond the right edge of page 1 is past the frames and the gap, so the click
    // lands on page 2.
    driver.Click(viewer->PageViewWindow(), POINT{page.right + 20, (page.top + page.bottom) / 2});
    EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), 2);
    // This point lies in the margin around the grid, where no page is.
    driver.Click(viewer->PageViewWindow(), POINT{3, 3});
    EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), 2);
}

TEST_F(PrintViewerTest, AWheelNotchScrollsThreeLines) {
    Open(10);
    viewer->put_ZoomPercent(300);
    // One notch towards the user is -120 in the high word of wParam; the cast to WORD keeps the
    // sign from spilling over. At 300 percent the page is much taller than the view, so the three
    // lines of 24 pixels, 72 in all, are not cut short.
    SendMessage(viewer->Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(viewer->View().VScrollPos(), 3 * 24);
    // A grid of pages scrolls by rows, as far as there are rows.
    viewer->put_ViewMode(fvpvmMultiPage);
    SendMessage(viewer->Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    // Three rows are asked for, but four rows with two of them shown leave 2 as the last position.
    EXPECT_EQ(viewer->View().VScrollPos(), 2);
}

TEST_F(PrintViewerTest, InADesignedFormTheViewerShowsOnlyWhatItIs) {
    // The site must say so before the viewer is hosted and started.
    host.site->userMode = FALSE;
    Open(1);
    EXPECT_FALSE(IsWindowVisible(viewer->PageViewWindow()));
    EXPECT_FALSE(IsWindowVisible(viewer->Toolbar()));
    std::shared_ptr<gdi::Image> image = ui::RenderWindow(viewer->Window());
    ASSERT_TRUE(image);
    // The three centred lines of text, on the window's colour.
    int inked = 0;
    // Counts the pixels around the middle that differ from a corner taken as the background. The
    // bound is low because only the strokes of the letters differ, and how many do depends on the
    // font.
    for (int y = 250; y < 350; ++y)
        for (int x = 300; x < 500; ++x)
            inked += image->Pixel(x, y) != image->Pixel(2, 2);
    EXPECT_GT(inked, 20);
}

TEST_F(PrintViewerTest, MouseEventsCarryTheButtonTheStatesAndControlCoordinates) {
    Open(2);
    const POINT centre = PageCentre();
    POINT inControl = centre;
    // The click is given in the page view's coordinates, but the events report positions in the
    // control, so the expected point is moved over from the child window.
    MapWindowPoints(viewer->PageViewWindow(), viewer->Window(), &inControl, 1);
    events->events.clear();
    driver.Click(viewer->PageViewWindow(), centre);
    // Click and PageClick arrive between the press and the release, so a host sees MouseUp last.
    EXPECT_EQ(events->Ids(),
              (std::vector<DISPID>{DISPID_FVVIEWER_MOUSEDOWN, DISPID_FVVIEWER_CLICK,
                                   DISPID_FVPRINTVIEWER_PAGECLICK, DISPID_FVVIEWER_MOUSEUP}));
    const auto* down = events->Last(DISPID_FVVIEWER_MOUSEDOWN);
    EXPECT_EQ(down->arguments.at(0).lVal, fvmbLeft);
    EXPECT_EQ(down->arguments.at(1).lVal, fvssLeft);
    EXPECT_EQ(down->arguments.at(2).iVal, inControl.x);
    EXPECT_EQ(down->arguments.at(3).iVal, inControl.y);
    // Every move of this control carries the double flag.
    events->events.clear();
    driver.MouseMove(viewer->PageViewWindow(), POINT{centre.x + 1, centre.y});
    ASSERT_TRUE(events->Last(DISPID_FVVIEWER_MOUSEMOVE));
    // Only the one flag is compared, so other state bits may be set as well.
    EXPECT_EQ(events->Last(DISPID_FVVIEWER_MOUSEMOVE)->arguments.at(0).lVal & fvssDouble,
              fvssDouble);

    // A double click toggles the view mode, both ways.
    events->events.clear();
    driver.DoubleClick(viewer->PageViewWindow(), PageCentre());
    EXPECT_EQ(Mode(), fvpvmMultiPage);
    EXPECT_EQ(events->Count(DISPID_FVVIEWER_DBLCLICK), 1);
    EXPECT_EQ(events->Count(DISPID_FVPRINTVIEWER_PAGEDBLCLICK), 1);
    // The centre is asked for again because the first double click turned the view into a grid,
    // where the page has another place and size.
    driver.DoubleClick(viewer->PageViewWindow(), PageCentre());
    EXPECT_EQ(Mode(), fvpvmSinglePage);

    // A ruler tells which it is.
    events->events.clear();
    driver.Click(viewer->RulerWindow(true), POINT{100, 10});
    const auto* ruler = events->Last(DISPID_FVPRINTVIEWER_RULERCLICK);
    ASSERT_TRUE(ruler);
    EXPECT_EQ(ruler->arguments.at(0).boolVal, VARIANT_TRUE);
}

TEST_F(PrintViewerTest, PrintingFromTheToolbarWritesThePdf) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-viewer-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string output = (folder / "preview.pdf").string();
    object->Printer()->SetOutputFile(CString(output));
    Open(3);
    // Queued before the click, since the print dialog is modal and the click returns only after it
    // is closed.
    driver.AnswerCommonDialog(
        [](ui::CommonDialogKind, HWND dialog) { ui::AnswerPrintDialog(dialog, {}); });
    ClickButton(CFVPrintViewer::kCommandPrint);
    EXPECT_EQ(PdfPages(output), 3);
    // The pages the viewer made stay for it.
    EXPECT_EQ(Value(&IFVPrintViewer::get_PageCount), 3);

    // The current page: the one the viewer shows.
    std::filesystem::remove(output);
    viewer->put_CurPageNo(2);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        // The choice for the current page is enabled because the viewer has one to offer. Checking
        // 1058 clears the other buttons of its group.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1058)));
        CheckRadioButton(dialog, 1056, 1058, 1058);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(viewer->Print(TRUE), S_OK);
    EXPECT_EQ(PdfPages(output), 1);
    // The file's only page carries the footer number 2, which tells the viewer's current page from
    // the report's first.
    EXPECT_NE(PdfText(output, 1).find('2'), std::string::npos);
    std::filesystem::remove_all(folder);

    viewer->Stop();
    EXPECT_EQ(viewer->Print(FALSE), E_FAIL); // no pages
}

TEST_F(PrintViewerTest, PageSetupRegeneratesThePagesUnlessTheyAreTheDesignPaper) {
    Open(1);
    // Pages of the design paper do not take the printer's settings.
    ClickButton(CFVPrintViewer::kCommandPageSetup);
    // A message takes the dialog's place: one box is shown and no common dialog opens.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "当按设计时页面设置生成打印页面时，进行页面设置与打印机设置无意义。");
    EXPECT_TRUE(driver.CommonDialogs().empty());

    // With this off, pages follow the printer's settings, and the same button now opens the page
    // setup dialog.
    report->put_PrintAsDesignPaper(FALSE);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        ui::PageSetupAnswer answer;
        answer.landscape = true;
        answer.margins = RECT{500, 500, 500, 500};
        ui::AnswerPageSetupDialog(dialog, answer);
    });
    ClickButton(CFVPrintViewer::kCommandPageSetup);
    const SIZE page = object->OutputJob().GetPageSize();
    EXPECT_GT(page.cx, page.cy); // landscape pages, made again
    EXPECT_EQ(Value(&IFVPrintViewer::get_CurPageNo), 1);
}

TEST_F(PrintViewerTest, TheExportButtonOffersEveryFormat) {
    Open(1);
    std::vector<std::string> items;
    // The two queued steps run in turn, each when the program waits for input: the first in the
    // menu's own loop, the second in the dialog that the chosen command opens. Both must be in
    // place before the click, which does not come back until they have run.
    driver.WhenStalled([&] {
        // The menu shows; its mnemonic C chooses the CSV file.
        EXPECT_TRUE(ui::ShownMenuWindow());
        driver.Press('C');
    });
    // The CSV file's option dialog, cancelled.
    std::string caption;
    driver.WhenStalled([&] {
        caption = ui::GetWindowText(GetActiveWindow()).str();
        driver.Press(VK_ESCAPE);
    });
    ClickButton(CFVPrintViewer::kCommandExport);
    driver.Pump();
    // Nothing left over means that both the menu and the dialog really came up.
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(caption, "导出CSV文件 - FolvoReport");
    EXPECT_FALSE(ui::ShownMenuWindow());
    EXPECT_TRUE(viewer->IsRunning());

    // The texts are read from a separate copy of the menu resource, without showing it. Destroying
    // the menu also destroys its popup.
    HMENU menu = LoadMenu(fvegn::EngineInstance(), MAKEINTRESOURCE(228));
    HMENU popup = GetSubMenu(menu, 0);
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        char text[64] = {};
        GetMenuString(popup, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        items.push_back(text);
    }
    DestroyMenu(menu);
    EXPECT_EQ(items, (std::vector<std::string>{"Excel文件(&E)", "HTML文件(&H)", "文本文件(&T)",
                                               "CSV文件(&C)", "PDF文件(&P)"}));
}

// A file from the export menu: the option dialog asks for the file, which is typed and confirmed
// with Enter; the file holds the report's text and the viewer keeps its pages.
TEST_F(PrintViewerTest, ExportFromTheToolbarWritesTheFileTypedInTheOptionDialog) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-viewer-export-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Typed without an extension; the export adds the one of the chosen format, which also keeps
    // the two files apart in one folder.
    const std::string typed = (folder / "form").string();
    AddText(AddSection(fvstReportHeader, 1), "送电线路工程预算表", 0, 0, 4, 0.25);
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
    viewer->put_Report(report);
    viewer->Start();
    const struct {
        char key;
        const char* caption;
        const char* extension;
    } cases[] = {
        {'T', "导出文本文件 - FolvoReport", ".txt"},
        {'P', "导出PDF文件 - FolvoReport", ".pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        std::string caption;
        // The key is the mnemonic of the menu entry. The next step then answers the option dialog
        // which that entry opens.
        driver.WhenStalled([&] { driver.Press(c.key); });
        driver.WhenStalled([&] {
            caption = ui::GetWindowText(GetActiveWindow()).str();
            driver.Type(typed);
            driver.Press(VK_RETURN);
        });
        ClickButton(CFVPrintViewer::kCommandExport);
        driver.Pump();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(caption, c.caption);
        const std::string path = typed + c.extension;
        // The text file is in a GB encoding and is converted before the search, as the literals
        // here are UTF-8; from the PDF the text of its first page is extracted.
        const std::string text = c.key == 'P' ? PdfText(path, 1)
                                              : gb::ToUtf8(exporttest::ReadBytes(path));
        EXPECT_NE(text.find("送电线路工程预算表"), std::string::npos) << text;
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Value(&IFVPrintViewer::get_PageCount), 1);
    std::filesystem::remove_all(folder);
}

TEST_F(PrintViewerTest, ACancelledOptionDialogExportsNothing) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-viewer-cancel-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "form.csv").string();
    Open(1);
    std::string shown;
    driver.WhenStalled([&] {
        shown = ui::GetWindowText(GetDlgItem(GetActiveWindow(), fvegn::IDC_FV_EXPORT_FILE)).str();
        driver.Press(VK_ESCAPE);
    });
    // The last argument asks for the option dialog, which opens with the given path already filled
    // in. Cancelling is no error: the call returns S_OK and shows no message.
    EXPECT_EQ(report->ExportDirect(fvetCSV, CComBSTR(path.c_str()), TRUE), S_OK);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(shown, path);
    // An empty folder shows that not even an empty file was begun before the dialog was answered.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(boxes.shown.empty());
    std::filesystem::remove_all(folder);
}

TEST_F(PrintViewerTest, PersistedPropertiesAskTheSinksAndKeepTheirRanges) {
    // Vetoes a change of the one property in refused by answering S_FALSE to the request, and
    // records each change it is told of. With refused at 0 it lets the properties tested here
    // change.
    class Notified : public CUnknownImpl<IPropertyNotifySink> {
    public:
        HRESULT OnChanged(DISPID id) override {
            changed.push_back(id);
            return S_OK;
        }
        HRESULT OnRequestEdit(DISPID id) override { return id == refused ? S_FALSE : S_OK; }
        std::vector<DISPID> changed;
        DISPID refused = 0;
    };
    CComPtr<Notified> notified;
    CreateComObject(&notified);
    AdviseSink(viewer->GetUnknown(), IID_IPropertyNotifySink, notified->GetUnknown());
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);

    notified->refused = DISPID_FVPRINTVIEWER_ZOOMPERCENT;
    // The sink's refusal comes back as the result, and the property keeps its value, so there is
    // nothing new to save.
    EXPECT_EQ(viewer->put_ZoomPercent(200), S_FALSE);
    EXPECT_EQ(Value(&IFVPrintViewer::get_ZoomPercent), 100);
    EXPECT_FALSE(viewer->IsDirty());

    struct Case {
        HRESULT (IFVPrintViewer::*put)(SHORT);
        HRESULT (IFVPrintViewer::*get)(SHORT*);
        SHORT value;
        SHORT kept;
        DISPID id;
    };
    // Each value lies outside its range and is kept at the nearest bound: 15 columns become 10, 0
    // rows become 1 and 5 percent becomes 10.
    const Case cases[] = {
        {&IFVPrintViewer::put_ColPages, &IFVPrintViewer::get_ColPages, 15, 10,
         DISPID_FVPRINTVIEWER_COLPAGES},
        {&IFVPrintViewer::put_RowPages, &IFVPrintViewer::get_RowPages, 0, 1,
         DISPID_FVPRINTVIEWER_ROWPAGES},
        {&IFVPrintViewer::put_ZoomPercent, &IFVPrintViewer::get_ZoomPercent, 5, 10,
         DISPID_FVPRINTVIEWER_ZOOMPERCENT},
    };
    notified->refused = 0;
    for (const Case& c : cases) {
        notified->changed.clear();
        EXPECT_EQ((viewer.p->*c.put)(c.value), S_OK);
        EXPECT_EQ(Value(c.get), c.kept);
        EXPECT_EQ(notified->changed, std::vector<DISPID>{c.id});
        // The same value again changes nothing and tells nobody.
        EXPECT_EQ((viewer.p->*c.put)(c.value), S_OK);
        EXPECT_EQ(notified->changed.size(), 1u);
    }
    EXPECT_TRUE(viewer->IsDirty());
    EXPECT_GT(host.site->viewChanges, 0);

    // The persisted values travel through a property bag.
    CComPtr<IPropertyBag> bag;
    ASSERT_EQ(CreatePropertyBag(&bag), S_OK);
    // The first TRUE asks for the dirty mark to be cleared once the values are written, the second
    // for all properties to be saved.
    viewer->Save(bag, TRUE, TRUE);
    EXPECT_FALSE(viewer->IsDirty());
    CComPtr<CFVPrintViewer> copy;
    CreateComObject(&copy);
    // The copy is loaded without ever being hosted, so reading the properties needs no window. It
    // gets the clamped 10, not the 15 that was put.
    copy->Load(bag, nullptr);
    SHORT columns = 0;
    copy->get_ColPages(&columns);
    EXPECT_EQ(columns, 10);
}

TEST_F(PrintViewerTest, TheToolbarShowsItsContentAtUpdateToolbar) {
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
    HWND toolbar = viewer->Toolbar();
    EXPECT_EQ(SendMessage(toolbar, TB_BUTTONCOUNT, 0, 0), 15);
    viewer->ResetToolbarContent();
    for (FVToolControlType type : {fvtctPrint, fvtctPrint, fvtctSep, fvtctSep, fvtctNextPage})
        viewer->AddToolbarControl(type);
    // Resetting and adding touch only the list of controls; the window keeps its 15 buttons until
    // UpdateToolbar builds it anew.
    EXPECT_EQ(SendMessage(toolbar, TB_BUTTONCOUNT, 0, 0), 15);
    viewer->UpdateToolbar();
    // Five controls were added and four remain, so one of the repeats is not kept.
    EXPECT_EQ(SendMessage(toolbar, TB_BUTTONCOUNT, 0, 0), 4);
    // The zoom box and the page number edit were not among the added controls, so their windows
    // are gone and the getters return null.
    EXPECT_FALSE(viewer->ZoomBoxWindow());
    EXPECT_FALSE(viewer->PageNumberEdit());

    // A button's tooltip is the string of its command.
    NMTTDISPINFO info;
    info.hdr.hwndFrom = toolbar;
    info.hdr.idFrom = CFVPrintViewer::kCommandPrint;
    info.hdr.code = TTN_GETDISPINFO;
    // Asks as a tooltip control would, without any hovering. The answer is an instance and a
    // string id carried in the pointer lpszText, which is why it is cast back to a number for
    // LoadString.
    SendMessage(viewer->Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    char text[32] = {};
    LoadString(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), text,
               sizeof(text));
    EXPECT_STREQ(text, "打印");
}

TEST_F(PrintViewerTest, AZoomedPageIsPlayedWithSmoothText) {
    AddText(AddSection(fvstReportHeader, 1), "Estimate 2024", 0, 0, 3, 0.5);
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
    viewer->put_Report(report);
    viewer->Start();
    viewer->put_ZoomPercent(200);
    std::shared_ptr<gdi::Image> image = ui::RenderWindow(viewer->PageViewWindow());
    ASSERT_TRUE(image);
    // The text's edges blend into the page: greys, not only black and white.
    RECT page = fvegn::PageOfFrame(viewer->View().GetCurPageRect());
    RECT shown{0, 0, image->Width(), image->Height()};
    // At 200 percent the page reaches beyond the window, so only the part inside the image is
    // scanned.
    IntersectRect(&page, &page, &shown);
    int dark = 0;
    int grey = 0;
    for (int y = page.top; y < page.bottom; ++y) {
        for (int x = page.left; x < page.right; ++x) {
            const COLORREF pixel = image->Pixel(x, y);
            // One channel is enough, as black, white and the greys between them have equal red,
            // green and blue. Below 64 counts as ink, 64 to 223 as a blended edge, and 224 and
            // above as paper.
            const int level = GetRValue(pixel);
            if (level < 64)
                ++dark;
            else if (level < 224)
                ++grey;
        }
    }
    EXPECT_GT(dark, 50);
    // Text drawn without smoothing would leave hardly any grey, so the share of grey is measured
    // against the ink and not as a fixed number.
    EXPECT_GT(grey, dark / 4);
}
