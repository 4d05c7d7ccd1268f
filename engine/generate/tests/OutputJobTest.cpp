// The output job: page geometry, strips of divided pages, page numbers, and generation that
// always ends, whatever a template asks for.
#include "engine/generate/tests/PageTestSupport.h"

#include "fvegn30/FVPrinter.h"

#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/TextMeasurer.h"

#include <fstream>
#include <sstream>

using namespace fvtest;

namespace {

// A template kept among the page-generation fuzz target's seeds.
std::string ReadSeed(const char* name) {
    std::ifstream in(std::string(LOMB_PAGE_GENERATION_SEEDS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class OutputJobTest : public PageTest {
protected:
    // The horizontal lines of a page drawn with the pen style, as {y, x0, x1}.
    std::vector<std::array<int, 3>> Lines(int page, int penStyle) {
        std::vector<std::array<int, 3>> lines;
        for (const gdi::DrawingRecord& record : Records(page)) {
            const gdi::ShapeRecord* shape = record.Shape();
            if (!shape || shape->kind != gdi::ShapeRecord::Polyline || !shape->pen ||
                shape->pen->style != penStyle || shape->points.size() != 2)
                continue;
            lines.push_back({static_cast<int>(shape->points[0].y),
                             static_cast<int>(shape->points[0].x),
                             static_cast<int>(shape->points[1].x)});
        }
        return lines;
    }
};

TEST_F(OutputJobTest, ReportHeaderAndPageNumbersOnADesignPage) {
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 1);
    AddText(header, "Title", 0.5, 0.25, 2, 0.25);
    CComPtr<IFVSection> footer = AddSection(fvstPageFooter, 0.5);
    AddPageNumber(footer, fvsvPageNumber, 0, 0);
    AddPageNumber(footer, fvsvPageCount, 2, 0);
    ASSERT_EQ(Generate(), 1);
    // The body starts at the margins (96, 96); texts sit 2 and 1 pixels inside their boxes.
    EXPECT_EQ(Texts(0), (std::vector<PageText>{
                            {"Title", 96 + 48 + 2, 96 + 24 + 1},
                            {"1", 96 + 2, 96 + 768 + 1},
                            {"1", 96 + 192 + 2, 96 + 768 + 1},
                        }));
    EXPECT_EQ(object->OutputJob().GetPageSize().cx, 768);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(OutputJobTest, DividedPagesHoldTwoStripsWithALineBetween) {
    // 960 pixels, 48 between the strips: strips of 456, the second starting at 504. Each
    // strip's body is 456 less the two margins: 264 pixels.
    report->put_PageDivideCount(2);
    report->put_PageDivideSpacing(0.5);
    report->put_PageDivideLine(TRUE);
    CComPtr<IFVSection> pageHeader = AddSection(fvstPageHeader, 0.5);
    AddPageNumber(pageHeader, fvsvPageNumber, 0, 0);
    // 672 pixels of report header: three logical pages, so two sheets, the second half empty.
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 7);
    AddText(header, "Start", 0, 0, 1, 0.25);
    ASSERT_EQ(Generate(), 2);
    EXPECT_EQ(Texts(0), (std::vector<PageText>{{"Start", 98, 97}, {"1", 98, 49}, {"2", 98, 553}}));
    EXPECT_EQ(Texts(1), (std::vector<PageText>{{"3", 98, 49}}));
    EXPECT_EQ(Lines(0, PS_DASHDOTDOT), (std::vector<std::array<int, 3>>{{504, 0, 768}}));
    EXPECT_TRUE(Lines(1, PS_DASHDOTDOT).empty());
}

TEST_F(OutputJobTest, PagesComeFromThePrinterOrTheDesignPaper) {
    struct Case {
        BOOL asDesign;
        const char* printer;
        FVPaperOrientation orientation;
        SIZE page;
    };
    // The PDF printer's A4 at 600 dots per inch is 4961 x 7016 dots: 794 x 1123 at 96.
    const Case cases[] = {
        {FALSE, "PDF", fvpoPortrait, {794, 1123}},
        {FALSE, "没有这台打印机", fvpoPortrait, {768, 960}},
        {TRUE, "PDF", fvpoLandscape, {960, 768}},
    };
    for (const Case& c : cases) {
        report->put_PrintAsDesignPaper(c.asDesign);
        report->put_DesignPaperOrientation(c.orientation);
        CComPtr<IFVPrinter> printer;
        report->get_Printer(&printer);
        printer->put_PrinterName(CComBSTR(c.printer));
        Generate();
        const fvegn::FVPageMetrics& metrics = object->OutputJob().Metrics();
        EXPECT_EQ(metrics.pageWidth, c.page.cx) << c.printer << " " << c.asDesign;
        EXPECT_EQ(metrics.pageHeight, c.page.cy) << c.printer << " " << c.asDesign;
    }
}

TEST_F(OutputJobTest, PageNumbersAndCountsOnEveryPage) {
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 20); // 1920 pixels: 3 pages
    AddText(header, "Top", 0, 0, 1, 0.25);
    AddText(header, "Middle", 0, 10, 1, 0.25);
    CComPtr<IFVSection> footer = AddSection(fvstPageFooter, 0.5);
    AddPageNumber(footer, fvsvPageNumber, 0, 0);
    AddPageNumber(footer, fvsvPageCount, 2, 0);
    ASSERT_EQ(Generate(), 3);
    EXPECT_EQ(TextsOnly(0), (std::vector<std::string>{"Top", "1", "3"}));
    // A section taller than a page continues on the next one, each page its next slice: the
    // text 960 pixels down stands 192 below the second page's body top.
    EXPECT_EQ(Texts(1), (std::vector<PageText>{
                            {"Middle", 98, 96 + 192 + 1}, {"2", 98, 865}, {"3", 194 + 96, 865}}));
    EXPECT_EQ(TextsOnly(2), (std::vector<std::string>{"3", "3"}));
}

TEST_F(OutputJobTest, EventsComeInPageOrderInBothPasses) {
    AddSection(fvstReportHeader, 0.5);
    AddSection(fvstPageHeader, 0.5);
    AddSection(fvstPageFooter, 0.5);
    AddGrid({"N"});
    rows = {{"a"}, {"b"}};
    std::vector<std::string> seen;
    onEvent = [&](DISPID event, DISPPARAMS* params) {
        switch (event) {
        case DISPID_FVREPORT_PAGESTART:
            seen.push_back("Start");
            break;
        case DISPID_FVREPORT_PAGEEND:
            seen.push_back("End");
            break;
        case DISPID_FVREPORT_PAGEPROCESSRECORD: {
            CComPtr<IFVField> field;
            report->FieldByName(CComBSTR("N"), &field);
            CComBSTR value;
            field->get_AsString(&value);
            seen.push_back("Record " + std::string(value.view()));
            break;
        }
        case DISPID_FVREPORT_SECTIONFORMAT: {
            FVSectionType type{};
            EventSink::Sender<IFVSection>(params)->get_SectionType(&type);
            seen.push_back("Format " + std::to_string(type));
            break;
        }
        default:
            break;
        }
    };
    ASSERT_EQ(Generate(), 1);
    // The measuring pass, then the drawing pass, which also formats the page header and footer
    // when the page ends.
    const std::vector<std::string> body = {"Start",    "Format 2", "Format 6", "Record a",
                                           "Format 7", "Record b", "Format 7"};
    std::vector<std::string> expected = body;
    expected.push_back("End");
    expected.insert(expected.end(), body.begin(), body.end());
    expected.insert(expected.end(), {"Format 1", "Format 5", "End"});
    EXPECT_EQ(seen, expected);
}

TEST_F(OutputJobTest, RepeatedReportFootersFindTheirRoomOnEveryPage) {
    CComPtr<IFVReportFooter> footer;
    AddSection(fvstReportFooter, 1)->QueryInterface(&footer);
    footer->put_RepeatOnPage(TRUE);
    AddText(footer, "Carried", 0, 0, 1, 0.25);
    // The body keeps the footer's 96 pixels free: the header runs over 1920 / 672 = 3 pages.
    AddSection(fvstReportHeader, 20);
    ASSERT_EQ(Generate(), 3);
    // Full pages end with it at the bottom; the last, below the header's last 576 pixels.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(Texts(page),
                  (std::vector<PageText>{{"Carried", 98, 96 + (page < 2 ? 672 : 576) + 1}}))
            << page;
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(OutputJobTest, DividingByZeroOrLessIsOneStripPerPage) {
    for (SHORT count : {SHORT(0), SHORT(-3)}) {
        report->put_PageDivideCount(count);
        AddSection(fvstReportHeader, 1);
        EXPECT_EQ(Generate(), 1);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// Templates that would make pages without end, or no page at all: every generation ends, with
// "page too small" where the paper leaves no room, and naming what every page prints where that
// is taller than the page.
TEST_F(OutputJobTest, GenerationAlwaysEnds) {
    const std::string tooSmall = "打印页面尺寸太小，生成打印页面的过程被终止。";
    const auto tallerThanPage = [](const std::string& what) {
        return what + "，生成打印页面的过程被终止。请缩短其中的文字，或在报表设计器中减小它的高度，"
                      "也可以换用更大的纸张、减小上下页边距。";
    };
    const auto widerThanPage = [](const std::string& what) {
        return what + "，生成打印页面的过程被终止。请在报表设计器中把这些列改窄，或减少明细表的锁定列数，"
                      "也可以换用更宽的纸张、减小左右页边距。";
    };
    // A grid too wide for the page whose first columns are repeated on every page.
    const auto fixedColumns = [](OutputJobTest& t, const std::vector<const char*>& names,
                                 double width, SHORT fixed) {
        t.AddGrid(names, width);
        t.grid->put_PrintAdaptMethod(fvcpamToNewPageRFC);
        t.grid->put_FixCols(fixed);
        t.rows = {std::vector<std::string>(names.begin(), names.end())};
    };
    const auto repeated = [](OutputJobTest& t, FVSectionType type, const char* name,
                             double height) {
        CComPtr<IFVSection> section = t.AddSection(type, height);
        section->put_Name(CComBSTR(name));
        if (CComQIPtr<IFVReportHeader> header(section.p); header)
            header->put_RepeatOnPage(TRUE);
        if (CComQIPtr<IFVReportFooter> footer(section.p); footer)
            footer->put_RepeatOnPage(TRUE);
    };
    struct Case {
        const char* name;
        std::function<void(OutputJobTest&)> build;
        int pages;
        std::string message;
    };
    const Case cases[] = {
        {"margins as large as the page",
         [](OutputJobTest& t) {
             t.report->put_DesignTopMargin(5);
             t.report->put_DesignBottomMargin(5);
             t.AddSection(fvstReportHeader, 1);
         },
         0, tooSmall},
        {"a repeated report header taller than the page",
         [&](OutputJobTest& t) {
             repeated(t, fvstReportHeader, "表头", 12);
             // Its first print fills the first page and part of the second; this footer does
             // not fit there, and the page that starts fills with the repeated header again.
             t.AddSection(fvstReportFooter, 7);
         },
         0, tallerThanPage("每页都要打印的报表头“表头”高 12.00 英寸，比纸张上每页可打印的 8.00 英寸还高")},
        {"a repeated report header taller than the page, in centimetres",
         [&](OutputJobTest& t) {
             t.report->put_Unit(fvmuCm);
             repeated(t, fvstReportHeader, "表头", 30);
             t.AddSection(fvstReportFooter, 18);
         },
         0, tallerThanPage("每页都要打印的报表头“表头”高 30.0 厘米，比纸张上每页可打印的 20.3 厘米还高")},
        {"a repeated report header and footer that together fill the page",
         [&](OutputJobTest& t) {
             repeated(t, fvstReportHeader, "工程名称", 6);
             repeated(t, fvstReportFooter, "签字", 3);
             // The first page's header goes on over the page's end; this footer needs a page
             // that starts with the repeated header again.
             t.AddSection(fvstReportFooter, 7);
         },
         0,
         tallerThanPage("每页都要打印的报表头“工程名称”、报表尾“签字”共高 9.00 英寸，"
                        "比纸张上每页可打印的 8.00 英寸还高")},
        {"a repeated report footer taller than the page",
         [&](OutputJobTest& t) {
             repeated(t, fvstReportFooter, "表尾", 12);
             t.AddSection(fvstReportHeader, 1);
         },
         0, tallerThanPage("每页都要打印的报表尾“表尾”高 12.00 英寸，比纸张上每页可打印的 8.00 英寸还高")},
        {"a column title on every page, below a repeated header, taller than the page",
         [&](OutputJobTest& t) {
             t.AddGrid({"N"});
             CComPtr<IFVColumnTitle> title;
             t.grid->get_ColumnTitle(&title);
             title->put_Name(CComBSTR("栏目"));
             title->put_RepeatStyle(fvrsOnPage);
             title->put_Height(7);
             repeated(t, fvstReportHeader, "表头", 2);
             t.rows = {{"1"}, {"2"}};
         },
         0,
         tallerThanPage("每页都要打印的报表头“表头”、列标题“栏目”共高 9.00 英寸，"
                        "比纸张上每页可打印的 8.00 英寸还高")},
        // The grid has its left border: 575 of the body's 576 pixels are the columns'.
        {"fixed columns wider than the page, one titled otherwise than named",
         [&](OutputJobTest& t) {
             fixedColumns(t, {"A", "B", "C"}, 3.5, 2);
             CComPtr<IFVColumn> column;
             t.report->ColumnByName(CComBSTR("A"), &column);
             CComPtr<IFVColumnTitleCell> title;
             column->get_TitleCell(&title);
             title->put_Text(CComBSTR("编号"));
         },
         0,
         widerThanPage("每页都要打印的固定列“编号”、“B”共宽 7.00 英寸，"
                       "明细表在纸张上每页可用的宽度只有 5.99 英寸")},
        {"a fixed column wider than the page, in centimetres",
         [&](OutputJobTest& t) {
             t.report->put_Unit(fvmuCm);
             fixedColumns(t, {"序号", "名称"}, 16, 1);
         },
         0,
         widerThanPage("每页都要打印的固定列“序号”宽 16.0 厘米，"
                       "明细表在纸张上每页可用的宽度只有 15.2 厘米")},
        {"thousands of strips on a page",
         [](OutputJobTest& t) {
             t.report->put_PageDivideCount(32767);
             t.AddSection(fvstReportHeader, 1);
         },
         0, tooSmall},
        {"a page limit",
         [](OutputJobTest& t) {
             t.object->OutputJob().SetPageLimit(3);
             t.AddSection(fvstReportHeader, 100);
         },
         0, "生成的页数超过上限，生成打印页面的过程被终止。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.build(*this);
        boxes.shown.clear();
        EXPECT_EQ(Generate(), c.pages);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message.c_str());
    }
}

// The page limit holds for the whole job, every column band counted, and the pages the job keeps
// stay within a memory budget; either stops generation with one message. Printing keeps one page
// at a time and is bounded by the limit alone.
TEST_F(OutputJobTest, TheJobStopsAtItsPageLimitAndMemoryBudget) {
    const std::string tooMany = "生成的页数超过上限，生成打印页面的过程被终止。";
    struct Case {
        const char* name;
        // In the fuzz seeds: grids of columns each wider than the page; none: a grid of one
        // column.
        const char* file;
        int records;
        int pageLimit;
        size_t memoryBudget;
        bool printed; // generated into a print's page sink
        bool drawOnlyForcedBreaks = false;
        int pages = 0;
        bool stopped = true;
    };
    const Case cases[] = {
        // Six bands of twelve one-row pages: 72 pages, more than the limit.
        {"bands times rows per page", "bands-times-limit.rpt", 12, 30, SIZE_MAX, false},
        // Forty bands of a row a hundred pages tall (its height, past any paper, read as the
        // longest length a report holds).
        {"a tall row in bands", "tall-row-in-bands.rpt", 1, 2000, SIZE_MAX, false},
        {"within the limit", "bands-times-limit.rpt", 12, 72, SIZE_MAX, false, false, 72, false},
        // Breaks that only the drawing passes make: the measuring pass cannot see them coming.
        {"breaks only when drawing", nullptr, 12, 5, SIZE_MAX, false, true, 5},
        {"memory budget", "bands-times-limit.rpt", 12, 1000, 1, false, false, 1},
        {"printed", "bands-times-limit.rpt", 12, 1000, 1, true, false, 72, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.file) {
            BOOL loaded = FALSE;
            report->LoadFromStr(CComBSTR(ReadSeed(c.file).c_str()), &loaded);
            ASSERT_TRUE(loaded);
            report->get_DetailGrid(&grid);
            grid->get_Recordset(&recordset);
        } else {
            AddGrid({"A"});
        }
        rows.assign(static_cast<size_t>(c.records), {"x"});
        fvegn::CFVOutputJob& job = object->OutputJob();
        job.SetPageLimit(c.pageLimit);
        job.SetPageMemoryBudget(c.memoryBudget);
        if (c.drawOnlyForcedBreaks) {
            onEvent = [&](DISPID event, DISPPARAMS*) {
                if (event == DISPID_FVREPORT_PAGEPROCESSRECORD && !job.IsMeasuring())
                    report->ForceNewPage();
            };
        }
        boxes.shown.clear();
        int pages = 0;
        if (c.printed) {
            object->PrepareData();
            job.GenerateInto(fvpgsAll, [&](fvegn::CFVPageEntry&&) { ++pages; });
            object->UnprepareData();
        } else {
            pages = Generate();
        }
        EXPECT_EQ(pages, c.pages);
        ASSERT_EQ(boxes.shown.size(), c.stopped ? 1u : 0u);
        if (c.stopped) {
            EXPECT_EQ(boxes.shown[0].text, tooMany.c_str());
        }
        if (c.memoryBudget != SIZE_MAX && !c.printed) {
            // The one page recorded before the budget was used up.
            ENHMETAHEADER header;
            ASSERT_TRUE(GetEnhMetaFileHeader(job.GetPage(0), sizeof(header), &header));
            EXPECT_EQ(job.PageMemory(), header.nBytes);
        }
        onEvent = nullptr;
    }
}

// Pages handed to a printer as they close carry the glyphs their texts were shaped into when
// they were measured, so that the printer need not shape them again; pages kept for a preview
// do not, or they would hold the glyphs of every text they show.
TEST_F(OutputJobTest, PrintedPagesCarryTheirTextsGlyphsAndKeptPagesDoNot) {
    gdi::SetTextMeasurer(gdi::RealTextMeasurer()); // fixed metrics shape nothing
    AddGrid({"Name"});
    rows = {{"铁塔组立"}, {"Q235"}};
    // The texts with glyphs and without of a page's records.
    auto count = [](const std::vector<gdi::DrawingRecord>& records) {
        std::pair<int, int> counted{0, 0};
        for (const gdi::DrawingRecord& record : records) {
            if (const gdi::TextRecord* text = record.Text())
                ++(text->glyphs ? counted.first : counted.second);
        }
        return counted;
    };
    object->PrepareData();
    std::pair<int, int> printed{0, 0};
    object->OutputJob().GenerateInto(fvpgsAll, [&](fvegn::CFVPageEntry&& page) {
        printed = count(*gdi::MetafileRecords(page.Metafile()));
    });
    object->UnprepareData();
    EXPECT_EQ(printed, std::make_pair(3, 0)) << "the column title and two records";

    ASSERT_EQ(Generate(), 1);
    EXPECT_EQ(count(Records(0)), std::make_pair(0, 3));
}

TEST_F(OutputJobTest, ForcedPageBreaksWorkBetweenRecordsButNotWhileAPageStarts) {
    AddGrid({"Name"});
    rows = {{"a"}, {"b"}, {"c"}};
    HRESULT atPageStart = S_OK;
    onEvent = [&](DISPID event, DISPPARAMS*) {
        if (event == DISPID_FVREPORT_PAGESTART)
            atPageStart = report->ForceNewPage();
        if (event == DISPID_FVREPORT_PAGEPROCESSRECORD)
            report->ForceNewPage();
    };
    EXPECT_EQ(report->ForceNewPage(), E_FAIL); // only while pages are generated
    // Each record opens a page of its own; the first one also leaves its page empty of rows.
    EXPECT_EQ(Generate(), 4);
    EXPECT_EQ(atPageStart, E_FAIL);
    for (int page = 1; page < 4; ++page)
        EXPECT_EQ(TextsOnly(page).back(), std::string(1, static_cast<char>('a' + page - 1)));
}

TEST_F(OutputJobTest, SubReportsStopAtTheirDepthLimit) {
    // A chain of reports, each holding the next in a sub-report of its report header.
    std::vector<CComPtr<IFolvoReport>> chain{report};
    for (int i = 0; i < 6; ++i)
        chain.push_back(registered.Create());
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        CComPtr<IFVSections> sections;
        chain[i]->get_Sections(&sections);
        CComPtr<IFVSection> header;
        sections->Add(fvstReportHeader, &header);
        header->put_Height(0.5);
        CComPtr<IFVControl> control = AddControl(header, fvctSubReport, "sub", 0, 0, 2, 0.25);
        CComPtr<IFVSubReport> subReport;
        control->get_AsSubReport(&subReport);
        EXPECT_EQ(subReport->put_Report(chain[i + 1]), S_OK);
    }
    // The last one holds the first: a cycle is refused where it is made.
    CComPtr<IFVSections> sections;
    chain.back()->get_Sections(&sections);
    CComPtr<IFVSection> header;
    sections->Add(fvstReportHeader, &header);
    CComPtr<IFVSubReport> cycle;
    AddControl(header, fvctSubReport, "cycle", 0, 0, 1, 0.25)->get_AsSubReport(&cycle);
    EXPECT_EQ(cycle->put_Report(report), E_INVALIDARG);

    EXPECT_EQ(Generate(), 1);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text, "子报表嵌套层数过多，嵌套的子报表不再生成。");
    // A report that ran as a sub-report prints as a report of its own afterwards.
    fvegn::CFVOutputJob& inner = ReportObject(chain[1])->OutputJob();
    EXPECT_FALSE(inner.IsSubReport());
    inner.Generate(fvpgsAll);
    EXPECT_EQ(inner.Metrics().pageHeight, 1123); // its own printer's A4, not the parent's strip
}

} // namespace
