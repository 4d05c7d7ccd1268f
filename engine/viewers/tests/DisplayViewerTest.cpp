// The display viewer driven in a host window: the grid of records between the report's headers
// and footers, selection by mouse and keyboard, scrolling, moving, sizing and hiding columns, and
// what the host hears.
#include "engine/viewers/DisplayViewer.h"
#include "engine/viewers/GridPane.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"

using namespace fvtest;
using fvegn::CFVDisplayViewer;

namespace {

// Columns of one inch (96 pixels) and rows of a quarter inch (24 pixels) inside a 2-pixel
// border: column c of row r of the records has its centre at the point below.
constexpr int kBorder = 2;
constexpr int kColumn = 96;
constexpr int kRow = 24;

POINT Cell(int row, int column) {
    return POINT{kBorder + kColumn * column + kColumn / 2, kBorder + kRow * (row + 1) + kRow / 2};
}
POINT Title(int column) {
    return POINT{kBorder + kColumn * column + kColumn / 2, kBorder + kRow / 2};
}

class DisplayViewerTest : public PageTest {
public:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_EQ(CreateComObject(&viewer), S_OK);
        ASSERT_EQ(CreateComObject(&events, DIID__IFVDisplayViewerEvents), S_OK);
        AdviseSink(viewer->GetUnknown(), DIID__IFVDisplayViewerEvents, events->GetUnknown());
    }
    void TearDown() override {
        viewer->Stop();
        PageTest::TearDown();
    }

    // A grid of the columns with so many records: each value names its record and column.
    void Records(int count, std::vector<const char*> columns = {"A", "B", "C"}) {
        AddGrid(columns);
        // Columns from the left edge, single cells selected.
        grid->put_CenterView(FALSE);
        grid->put_RowSelection(FALSE);
        for (int record = 0; record < count; ++record) {
            std::vector<std::string> row;
            for (const char* column : columns)
                row.push_back(std::string(column) + std::to_string(record));
            rows.push_back(row);
        }
    }
    void Open() {
        ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
        ASSERT_EQ(viewer->put_Report(report), S_OK);
        ASSERT_EQ(viewer->Start(), S_OK);
        driver.Pump();
    }
    LONG Get(HRESULT (IFVDisplayViewer::*get)(LONG*)) {
        LONG value = -99;
        EXPECT_EQ((viewer.p->*get)(&value), S_OK);
        return value;
    }
    std::string ContentAt(POINT point) {
        CComPtr<IFVColumnContentCell> cell;
        viewer->GetContentCellFromPos(static_cast<SHORT>(point.x), static_cast<SHORT>(point.y),
                                      &cell);
        CComBSTR name;
        if (cell)
            cell->get_Name(&name);
        return name ? std::string(name) : std::string();
    }
    // The width the report holds for the column of the name.
    double ColumnWidth(const char* name) {
        CComPtr<IFVColumn> column;
        report->ColumnByName(CComBSTR(name), &column);
        double width = 0;
        if (column)
            column->get_Width(&width);
        return width;
    }
    // The names of the top-level title cells, in the report's order.
    std::vector<std::string> TitleOrder() {
        CComPtr<IFVColumnTitle> title;
        grid->get_ColumnTitle(&title);
        CComPtr<IFVColumnTitleCells> cells;
        title->get_TitleCells(&cells);
        LONG count = 0;
        cells->get_Count(&count);
        std::vector<std::string> names;
        for (LONG i = 1; i <= count; ++i) {
            CComPtr<IFVColumnTitleCell> cell;
            cells->_ItemByNumber(i, &cell);
            CComBSTR name;
            cell->get_Name(&name);
            names.emplace_back(name);
        }
        return names;
    }

    ui::TestDriver driver;
    ViewerHost host;
    CComPtr<CFVDisplayViewer> viewer;
    CComPtr<ViewerEventSink> events;
};

} // namespace

TEST_F(DisplayViewerTest, StartShowsTheGridWithItsFirstRowSelected) {
    Records(5);
    LONG row = 0;
    EXPECT_EQ(viewer->get_SelRowNo(&row), E_FAIL); // not running
    Open();
    EXPECT_TRUE(object->IsRunOpen());
    EXPECT_EQ(Get(&IFVDisplayViewer::get_RowCount), 5);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_SelRowNo), 0);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_SelColumnNo), 0);
    const auto* change = events->Last(DISPID_FVDISPLAYVIEWER_SELECTIONCELLCHANGE);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->arguments.at(0).lVal, 0);
    EXPECT_EQ(change->arguments.at(1).lVal, 0);
    EXPECT_EQ(ContentAt(Cell(1, 2)), "C");
    EXPECT_EQ(viewer->put_Report(nullptr), E_FAIL);

    viewer->Stop();
    EXPECT_FALSE(object->IsRunOpen());
    EXPECT_EQ(viewer->get_RowCount(&row), E_FAIL);
    EXPECT_EQ(viewer->put_SelRowNo(1), E_FAIL);
}

TEST_F(DisplayViewerTest, AStartBeforeTheWindowRunsWhenItIsMade) {
    Records(2);
    viewer->put_Report(report);
    EXPECT_EQ(viewer->Start(), S_OK);
    EXPECT_EQ(viewer->put_SelRowNo(1), E_FAIL);
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_RowCount), 2);
}

TEST_F(DisplayViewerTest, AClickSelectsTheCellAndTellsTheHostWhatWasThere) {
    Records(5);
    Open();
    events->events.clear();
    driver.Click(viewer->Window(), Cell(2, 1));
    EXPECT_EQ(Get(&IFVDisplayViewer::get_SelRowNo), 2);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_SelColumnNo), 1);
    EXPECT_EQ(
        events->Ids(),
        (std::vector<DISPID>{DISPID_FVDISPLAYVIEWER_SELECTIONCELLCHANGE, DISPID_FVVIEWER_MOUSEDOWN,
                             DISPID_FVVIEWER_CLICK, DISPID_FVDISPLAYVIEWER_CONTROLCLICK,
                             DISPID_FVDISPLAYVIEWER_CONTENTCELLCLICK,
                             DISPID_FVDISPLAYVIEWER_SECTIONCLICK, DISPID_FVVIEWER_MOUSEUP}));
    // The old selection's row comes first, then its column.
    const auto* change = events->Last(DISPID_FVDISPLAYVIEWER_SELECTIONCELLCHANGE);
    EXPECT_EQ(change->arguments.at(0).lVal, 0);
    EXPECT_EQ(change->arguments.at(1).lVal, 0);
    CComQIPtr<IFVColumnContentCell> cell(
        events->Last(DISPID_FVDISPLAYVIEWER_CONTENTCELLCLICK)->arguments.at(0).pdispVal);
    ASSERT_TRUE(cell);
    CComBSTR name;
    cell->get_Name(&name);
    EXPECT_EQ(name, "B");

    // A double click reports; only its first click moved the selection.
    events->events.clear();
    driver.DoubleClick(viewer->Window(), Cell(3, 0));
    EXPECT_EQ(Get(&IFVDisplayViewer::get_SelRowNo), 3);
    EXPECT_EQ(events->Count(DISPID_FVDISPLAYVIEWER_SELECTIONCELLCHANGE), 1);
    EXPECT_EQ(events->Count(DISPID_FVDISPLAYVIEWER_CONTENTCELLDBLCLICK), 1);
    bool doubled = false;
    for (const auto& event : events->events)
        if (event.id == DISPID_FVVIEWER_MOUSEDOWN && (event.arguments.at(1).lVal & fvssDouble))
            doubled = true;
    EXPECT_TRUE(doubled);
}

TEST_F(DisplayViewerTest, KeysMoveTheSelectionAndScrollAtTheEdge) {
    Records(100);
    Open();
    SetFocus(viewer->Window());
    struct Step {
        UINT key;
        LONG row;
        LONG column;
    };
    for (const Step& step : {Step{VK_DOWN, 1, 0}, Step{VK_RIGHT, 1, 1}, Step{VK_RIGHT, 1, 2},
                             Step{VK_RIGHT, 1, 2}, Step{VK_UP, 0, 2}, Step{VK_LEFT, 0, 1}}) {
        driver.Press(step.key);
        EXPECT_EQ(Get(&IFVDisplayViewer::get_SelRowNo), step.row) << step.key;
        EXPECT_EQ(Get(&IFVDisplayViewer::get_SelColumnNo), step.column) << step.key;
    }
    // Down at the bottom of the screen scrolls a row and keeps the selection on the last row.
    fvegn::CFVGridPane* pane = viewer->GridPane();
    const RECT inner = viewer->InnerRect();
    const int visible = (inner.bottom - inner.top - kRow) / kRow; // whole rows shown
    for (int i = 0; i < visible + 3; ++i)
        driver.Press(VK_DOWN);
    EXPECT_GT(pane->VScrollPos(), 0);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_SelRowNo), pane->VScrollPos() + visible - 1);
    EXPECT_EQ(events->Count(DISPID_FVVIEWER_KEYDOWN), 6 + visible + 3);
}

// The end of the grid shows the last rows filling it, the last one selected (Ctrl+End, or End
// where whole rows are selected), whether a part of a row's height is left below them or none;
// Page Up then shows the page just before them and Page Down the last rows again.
TEST_F(DisplayViewerTest, TheEndOfTheGridIsFilledWithTheLastRows) {
    const struct {
        bool rowSelection;
        int modifiers;
        int height; // of the viewer
    } cases[] = {{false, ui::TestDriver::Ctrl, 600},
                 {true, ui::TestDriver::None, 600},
                 {false, ui::TestDriver::Ctrl, 2 * kBorder + 24 * kRow}};
    Records(100);
    ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
    ASSERT_EQ(viewer->put_Report(report), S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        grid->put_RowSelection(c.rowSelection);
        MoveWindow(viewer->Window(), 0, 0, 800, c.height, TRUE);
        ASSERT_EQ(viewer->Start(), S_OK);
        SetFocus(viewer->Window());
        const RECT inner = viewer->InnerRect();
        const int visible = (inner.bottom - inner.top - kRow) / kRow; // whole rows shown
        driver.Press(VK_END, c.modifiers);
        EXPECT_EQ(Get(&IFVDisplayViewer::get_VScrollPos), 100 - visible);
        EXPECT_EQ(Get(&IFVDisplayViewer::get_SelRowNo), 99);
        EXPECT_EQ(ContentAt(Cell(visible - 1, 0)), "A"); // the last row, at the bottom
        driver.Press(VK_PRIOR);
        EXPECT_EQ(Get(&IFVDisplayViewer::get_VScrollPos), 100 - 2 * visible);
        driver.Press(VK_NEXT);
        EXPECT_EQ(Get(&IFVDisplayViewer::get_VScrollPos), 100 - visible);
        viewer->Stop();
    }
}

TEST_F(DisplayViewerTest, ScrollingCarriesTheSelectionWithTheRows) {
    Records(100);
    Open();
    EXPECT_EQ(viewer->put_VScrollPos(10), S_OK);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_VScrollPos), 10);
    const LONG selected = Get(&IFVDisplayViewer::get_SelRowNo);
    EXPECT_GT(selected, 10); // down to the last row shown
    EXPECT_EQ(ContentAt(Cell(0, 0)), "A");
    EXPECT_EQ(viewer->put_VScrollPos(4), S_OK);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_SelRowNo), 4); // up to the first
    // Past the end, the last rows fill the grid.
    const RECT inner = viewer->InnerRect();
    const int visible = (inner.bottom - inner.top - kRow) / kRow; // whole rows shown
    EXPECT_EQ(viewer->put_VScrollPos(100000), S_OK);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_VScrollPos), 100 - visible);
    // Selecting a row scrolls it into view.
    EXPECT_EQ(viewer->put_SelRowNo(0), S_OK);
    EXPECT_EQ(Get(&IFVDisplayViewer::get_VScrollPos), 0);
}

TEST_F(DisplayViewerTest, ColumnsMoveWithTheMouseAndTheReportTakesTheOrder) {
    Records(3);
    grid->put_ColumnMove(TRUE);
    Open();
    events->events.clear();
    driver.Drag(viewer->Window(), Title(0), Title(2));
    EXPECT_EQ(events->Count(DISPID_FVDISPLAYVIEWER_COLUMNLAYOUTCHANGE), 1);
    EXPECT_EQ(ContentAt(Cell(0, 0)), "B");
    EXPECT_EQ(ContentAt(Cell(0, 2)), "A");
    EXPECT_EQ(TitleOrder(), (std::vector<std::string>{"A", "B", "C"}));
    viewer->PostColumnLayout();
    EXPECT_EQ(TitleOrder(), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(DisplayViewerTest, AColumnCannotMoveFromTheScrolledPartIntoTheFixedOne) {
    Records(3);
    grid->put_ColumnMove(TRUE);
    grid->put_FixCols(1);
    Open();
    driver.Drag(viewer->Window(), Title(2), Title(0), 1);
    EXPECT_EQ(ContentAt(Cell(0, 0)), "A");
    EXPECT_EQ(ContentAt(Cell(0, 2)), "C");
    EXPECT_EQ(events->Count(DISPID_FVDISPLAYVIEWER_COLUMNLAYOUTCHANGE), 0);
}

TEST_F(DisplayViewerTest, ColumnsSizeWithTheMouse) {
    Records(3);
    grid->put_ColumnResize(TRUE);
    Open();
    const POINT edge{kBorder + kColumn, kBorder + kRow / 2};
    driver.Drag(viewer->Window(), edge, POINT{edge.x + 54, edge.y});
    EXPECT_EQ(events->Count(DISPID_FVDISPLAYVIEWER_COLUMNLAYOUTCHANGE), 1);
    EXPECT_EQ(ContentAt(POINT{kBorder + kColumn + 40, Cell(0, 0).y}), "A");
    viewer->PostColumnLayout();
    EXPECT_DOUBLE_EQ(ColumnWidth("A"), 150.0 / 96.0);
}

// On a desktop at 150 % and 200 % the grid is shown larger, its columns and rows at the screen's
// scale, and a column sized by the same distance on paper as at 96 dots per inch is written back
// with the same width.
TEST_F(DisplayViewerTest, OnAScaledScreenTheGridGrowsAndASizedColumnKeepsItsWidthOnPaper) {
    for (int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        ASSERT_TRUE(gdi::SetDisplayDpi(dpi));
        const auto at = [dpi](int pixels) { return pixels * dpi / 96; };
        CComPtr<CFVDisplayViewer> scaled;
        ASSERT_EQ(CreateComObject(&scaled), S_OK);
        ViewerHost window(SIZE{at(800), at(600)});
        if (!grid)
            Records(3);
        grid->put_ColumnResize(TRUE);
        ASSERT_EQ(window.Host(scaled->GetUnknown()), S_OK);
        ASSERT_EQ(scaled->put_Report(report), S_OK);
        ASSERT_EQ(scaled->Start(), S_OK);
        driver.Pump();
        // The first column ends an inch of the screen from the border; the second row is an
        // inch and a half of it down.
        const auto contentAt = [&](int x, int y) {
            CComPtr<IFVColumnContentCell> cell;
            scaled->GetContentCellFromPos(static_cast<SHORT>(x), static_cast<SHORT>(y), &cell);
            CComBSTR name;
            if (cell)
                cell->get_Name(&name);
            return name ? std::string(name) : std::string();
        };
        const int rowMiddle = kBorder + at(kRow) + at(kRow) / 2;
        EXPECT_EQ(contentAt(kBorder + at(kColumn) - 3, rowMiddle), "A");
        EXPECT_EQ(contentAt(kBorder + at(kColumn) + 3, rowMiddle), "B");
        // Sized by 54 pixels of the reference: 150 of them wide, as at 96 dots per inch.
        const POINT edge{kBorder + at(kColumn), kBorder + at(kRow) / 2};
        driver.Drag(scaled->Window(), edge, POINT{edge.x + at(54), edge.y});
        scaled->PostColumnLayout();
        EXPECT_DOUBLE_EQ(ColumnWidth("A"), 150.0 / 96.0);
        scaled->Stop();
        CComPtr<IFVColumn> column;
        report->ColumnByName(CComBSTR("A"), &column);
        column->put_Width(1.0);
    }
    gdi::SetDisplayDpi(gdi::kScreenDpi);
}

// Escape while a column is moved or sized ends the drag as losing the focus does: the mark goes,
// releasing the button changes nothing and the host hears of no new layout. Only while a drag is
// under way does the viewer keep Escape from the dialog around it.
TEST_F(DisplayViewerTest, EscapeEndsADragWithoutAChange) {
    Records(3);
    Open();
    const HWND window = viewer->Window();
    const auto keepsEscape = [window] {
        MSG escape;
        escape.hwnd = window;
        escape.message = WM_KEYDOWN;
        escape.wParam = VK_ESCAPE;
        return (SendMessage(window, WM_GETDLGCODE, VK_ESCAPE,
                            reinterpret_cast<LPARAM>(&escape)) &
                DLGC_WANTALLKEYS) != 0;
    };
    const POINT edge{kBorder + kColumn, kBorder + kRow / 2};
    struct Case {
        const char* drag;
        POINT from;
        POINT to;
    };
    const Case cases[] = {
        {"column A moved behind C", Title(0), Title(2)},
        {"column A widened", edge, POINT{edge.x + 54, edge.y}},
    };
    EXPECT_FALSE(keepsEscape());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        events->events.clear();
        driver.MouseDown(window, c.from);
        driver.MouseMove(window, c.to);
        EXPECT_FALSE(ui::OverlayShapes(host.window).empty()) << "the drag's mark";
        EXPECT_TRUE(keepsEscape());
        driver.Press(VK_ESCAPE);
        EXPECT_TRUE(ui::OverlayShapes(host.window).empty());
        EXPECT_FALSE(keepsEscape());
        driver.MouseMove(window, POINT{c.to.x + 10, c.to.y});
        driver.MouseUp(window, c.to);
        EXPECT_TRUE(ui::OverlayShapes(host.window).empty());
        EXPECT_EQ(events->Count(DISPID_FVDISPLAYVIEWER_COLUMNLAYOUTCHANGE), 0);
        EXPECT_EQ(ContentAt(Cell(0, 0)), "A");
        EXPECT_EQ(ContentAt(POINT{kBorder + kColumn + 10, Cell(0, 0).y}), "B");
        EXPECT_EQ(ContentAt(Cell(0, 2)), "C");
    }
}

TEST_F(DisplayViewerTest, HiddenColumnsGoAtUpdateViewAndStayHiddenInTheReport) {
    Records(3);
    Open();
    BOOL visible = FALSE;
    EXPECT_EQ(viewer->GetColumnVisible(CComBSTR("b"), &visible), S_OK);
    EXPECT_TRUE(visible);
    EXPECT_EQ(viewer->GetColumnVisible(CComBSTR("Z"), &visible), E_FAIL);
    EXPECT_EQ(viewer->GetColumnVisible(nullptr, &visible), E_INVALIDARG);
    viewer->SetColumnVisible(CComBSTR("B"), FALSE);
    viewer->GetColumnVisible(CComBSTR("B"), &visible);
    EXPECT_FALSE(visible);
    EXPECT_EQ(ContentAt(Cell(0, 1)), "B"); // the screen changes at UpdateView
    viewer->UpdateView();
    EXPECT_EQ(ContentAt(Cell(0, 1)), "C");
    viewer->PostColumnLayout();
    CComPtr<IFVColumn> column;
    report->ColumnByName(CComBSTR("B"), &column);
    BOOL shown = TRUE;
    column->get_Visible(&shown);
    EXPECT_FALSE(shown);
}

TEST_F(DisplayViewerTest, ReportHeadersAndFootersFrameTheGrid) {
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 0.5);
    CComPtr<IFVControl> title = AddText(header, "总预算表", 0, 0, 2, 0.5);
    CComPtr<IFVSection> hidden = AddSection(fvstReportHeader, 0.5);
    hidden->put_Visible(FALSE);
    CComPtr<IFVSection> footer = AddSection(fvstReportFooter, 0.5);
    Records(3);
    Open();
    // The header takes the top 48 pixels; the grid follows.
    CComPtr<IFVSection> section;
    viewer->GetSectionFromPos(20, kBorder + 10, &section);
    EXPECT_TRUE(section.IsEqualObject(header));
    CComPtr<IFVControl> control;
    viewer->GetControlFromPos(20, kBorder + 10, &control);
    EXPECT_TRUE(control.IsEqualObject(title));
    EXPECT_EQ(ContentAt(POINT{Cell(0, 0).x, Cell(0, 0).y + 48}), "A");

    // Hidden while running: at once.
    viewer->put_ShowHeader(FALSE);
    EXPECT_EQ(ContentAt(Cell(0, 0)), "A");
    section.Release();
    viewer->GetSectionFromPos(20, kBorder + 10, &section);
    EXPECT_FALSE(section.IsEqualObject(header));
    // Nothing there: null, and S_OK.
    control.Release();
    EXPECT_EQ(viewer->GetControlFromPos(790, 590, &control), S_OK);
    EXPECT_FALSE(control);
    EXPECT_EQ(viewer->GetControlFromPos(1, 1, nullptr), E_POINTER);
}

TEST_F(DisplayViewerTest, TheBorderAndTheGapsPlaceTheReport) {
    Records(2);
    viewer->put_BorderStyle(fvvbsFixedSingle);
    viewer->put_LeftGap(5);
    Open();
    // One pixel of border and five of gap: the grid starts six pixels from the left.
    EXPECT_EQ(viewer->GridPane()->Rect().left, 6);
    viewer->put_LeftGap(20);
    EXPECT_EQ(viewer->GridPane()->Rect().left, 21);
    viewer->put_BorderStyle(fvvbsNone);
    EXPECT_EQ(viewer->GridPane()->Rect().left, 20);
}

TEST_F(DisplayViewerTest, GroupRowsStandBetweenTheirRecords) {
    Records(4, {"Part", "Item"});
    rows = {{"P1", "a"}, {"P1", "b"}, {"P2", "c"}, {"P2", "d"}};
    CComPtr<IFVGroup> group = AddGroup("Parts", "Part");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->put_Height(0.25);
    CComPtr<IFVGroupFooter> footer;
    group->get_Footer(&footer);
    footer->put_Height(0.25);
    Open();
    // Header, two records, footer, for each part.
    EXPECT_EQ(Get(&IFVDisplayViewer::get_RowCount), 8);
    CComPtr<IFVSection> section;
    viewer->GetSectionFromPos(static_cast<SHORT>(Cell(0, 0).x), static_cast<SHORT>(Cell(0, 0).y),
                              &section);
    EXPECT_TRUE(section.IsEqualObject(header));
    section.Release();
    viewer->GetSectionFromPos(static_cast<SHORT>(Cell(3, 0).x), static_cast<SHORT>(Cell(3, 0).y),
                              &section);
    EXPECT_TRUE(section.IsEqualObject(footer));
    EXPECT_EQ(ContentAt(Cell(1, 1)), "Item");
}

TEST_F(DisplayViewerTest, OnlyTheRowsOnScreenArePainted) {
    Records(2000);
    Open();
    CComPtr<IFVColumnContent> content;
    grid->get_ColumnContent(&content);
    int formatted = 0;
    onEvent = [&](DISPID event, DISPPARAMS* params) {
        if (event != DISPID_FVREPORT_SECTIONFORMAT)
            return;
        CComPtr<IUnknown> sender(DispArgument(params, 0)->pdispVal);
        if (sender.IsEqualObject(content))
            ++formatted;
    };
    ui::RenderWindow(viewer->Window());
    const RECT inner = viewer->InnerRect();
    const int shown = (inner.bottom - inner.top - kRow + kRow - 1) / kRow;
    EXPECT_GE(formatted, shown - 1);
    EXPECT_LE(formatted, shown + 1);
    onEvent = nullptr;
}

TEST_F(DisplayViewerTest, OnlyTabAndEnterGoToTheHost) {
    Records(1);
    Open();
    EXPECT_EQ(viewer->TranslateAccelerator(WM_KEYDOWN, VK_DOWN, 0), S_FALSE);
    EXPECT_EQ(viewer->TranslateAccelerator(WM_KEYDOWN, VK_TAB, 0), S_OK);
    ASSERT_EQ(host.site->offeredKeys.size(), 1u);
    EXPECT_EQ(host.site->offeredKeys[0].key, VK_TAB);
}

// The pixels where a window's part of its top-level surface differs from the window rendered
// alone.
static int DifferencesOnSurface(HWND window, HWND topLevel) {
    ui::UpdateAllWindows();
    std::shared_ptr<gdi::Image> alone = ui::RenderWindow(window);
    std::shared_ptr<gdi::Image> surface = ui::TopLevelSurface(topLevel);
    if (!alone || !surface)
        return -1;
    RECT at;
    GetWindowRect(window, &at);
    RECT top;
    GetWindowRect(topLevel, &top);
    int differing = 0;
    for (int y = 0; y < alone->Height(); ++y)
        for (int x = 0; x < alone->Width(); ++x)
            differing +=
                alone->Pixel(x, y) != surface->Pixel(x + at.left - top.left, y + at.top - top.top);
    return differing;
}

// Placed away from its host's corner, as a dialog places it, the viewer shows on the host's
// surface what it paints when rendered alone: the captions and figures in their cells, and
// nothing of what it showed before another report took its place.
TEST_F(DisplayViewerTest, OnItsHostsSurfaceTheViewerShowsWhatItPaints) {
    Records(40, {"A", "B", "C", "D", "E"});
    AddText(AddSection(fvstReportHeader, 0.5), "Estimate", 0, 0, 2, 0.25);
    AddText(AddSection(fvstReportFooter, 0.5), "Signed", 0, 0, 2, 0.25);
    ASSERT_EQ(HostControl(viewer->GetUnknown(), host.site, nullptr, host.window,
                          RECT{37, 23, 637, 523}, &host.hosted),
              S_OK);
    viewer->put_Report(report);
    viewer->Start();
    EXPECT_EQ(DifferencesOnSurface(viewer->Window(), host.window), 0);
    // The caption of column A, below the half-inch header, is written in its cell.
    std::shared_ptr<gdi::Image> surface = ui::TopLevelSurface(host.window);
    RECT at;
    GetWindowRect(viewer->Window(), &at);
    const POINT caption{Title(0).x + at.left, Title(0).y + 48 + at.top};
    int inked = 0;
    for (int y = -6; y < 6; ++y)
        for (int x = -40; x < 40; ++x)
            inked += GetRValue(surface->Pixel(caption.x + x, caption.y + y)) < 128;
    EXPECT_GT(inked, 10);

    // Another report: three records of narrower columns, centred.
    viewer->Stop();
    rows.resize(3);
    grid->put_CenterView(TRUE);
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        CComPtr<IFVColumn> column;
        report->ColumnByName(CComBSTR(name), &column);
        column->put_Width(0.75);
    }
    viewer->Start();
    EXPECT_EQ(DifferencesOnSurface(viewer->Window(), host.window), 0);
}
