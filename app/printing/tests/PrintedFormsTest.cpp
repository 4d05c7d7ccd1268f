// The estimate forms of the sample estimate as they leave the printer: the sample opened and
// calculated, each form printed through the engine onto the built-in PDF printer for the first
// object its kind offers, and the PDF read back with poppler's tools - its pages, the number and
// the project name on every page, and the key figures formatted as the form formats them. The
// pages are generated once more to see that no text of a form is cut by its cell.
#include "PrintingTestSupport.h"

#include "app/printing/PrintObjects.h"
#include "app/printing/ReportCatalogue.h"

#include "data/tests/ContentLoading.h"

#include "engine/generate/OutputJob.h"
#include "engine/output/Printer.h"

#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/GdiTestSupport.h"

#include <unistd.h>

#include <filesystem>

using namespace printtest;

namespace {

constexpr const char* kProjectName = "东岭—石湾110kV送电线路工程";

struct PrintedForm {
    int kind;
    int pages;
    // Texts the printed form shows, blanks aside.
    std::vector<std::string> figures;
};

// The sample's figures as each form prints them: the body sub-project for kinds 2 to 6, the
// first table of its kind for kinds 7 to 10.
const PrintedForm kPrintedForms[] = {
    {kCompilationNotes, 1, {"本工程为东岭—石湾110kV送电线路工程", "编制年价差按人工费的6.8%计列"}},
    // Ten-thousands with four decimals; the total in words and in figures.
    {kSubProjectSummary,
     1,
     {"工程静态投资", "933.6847", "100.00", "501,981",
      "工程总投资（大写）：玖佰叁拾叁万陆仟捌佰肆拾柒元整", "（小写）：9,336,847元"}},
    {kSubProjectItemList, 1, {"项目名称：一、架空线路本体工程", "1,253,620", "合计7,824,212"}},
    {kSubProjectCostBreakdown, 1, {"4,275,487", "3,548,725", "999,779", "7,824,212"}},
    // A fee row's base is whole yuan in the unit-price column.
    {kItemBudget, 10, {"YX4-1", "角钢塔材Q235", "1,773,885", "577,586.00", "1,253,620.00"}},
    {kItemFees, 6, {"ZJF+DYJ+YJ+GJ+LS+AQ", "983,660", "1,253,620", "2,488,478"}},
    {kItemMaterials, 2, {"装置性材料小计3,281,005694,927", "定额装材小计元7,91059,699"}},
    {kMaterialTable, 1, {"材料表：基础材料", "1,452,000", "装置性材料小计3,281,005694,927"}},
    {kEarthworkTable,
     1,
     {"土石方表：全线杆塔土石方量", "3,819.76", "合计4,414.962,081.761,365.44497.20338.00"}},
    {kWeightTable, 1, {"1,452,000", "3,300.680"}},
    // The caption of the table, never the field of the same name.
    {kTransportTable, 1, {"运输量表：全线材料重量及运输量", "17,424.000", "4,989.825"}},
    {kTerrainTable, 1, {"人力运输:线材及混凝土预制品（不含机械费）", "51.50", "37.50"}},
    {kTowerList, 1, {"ZM1-24", "猫头型直线塔", "0°～60°转角"}},
};

class SampleFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gdi::SetCupsEnabled(false);
        LoadProgramSystemData();
        content::LoadImage(doc, "Samples", "sample.tnd");
        doc.CalculateCosts();
        folder =
            std::filesystem::temp_directory_path() / ("lomb-forms-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The kind's shipped form connected for an object the kind offers.
    void Show(FormRun& run, int kind, size_t object = 0) {
        run.UseShippedTemplate(kind);
        run.Connect(doc, TopLevelPrintSelections(doc, kind).at(object));
    }

    CLombDoc doc;
    std::filesystem::path folder;
};

TEST_F(SampleFormsTest, EveryFormPrintsToPdfWithItsPagesAndFigures) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    for (const PrintedForm& form : kPrintedForms) {
        FormRun run;
        Show(run, form.kind);
        const std::filesystem::path pdf = folder / (std::to_string(form.kind) + ".pdf");
        fvtest::ReportObject(run.Report())->Printer()->SetOutputFile(CString(pdf.string()));
        ASSERT_EQ(run.Report()->Print(FALSE), S_OK) << form.kind;
        EXPECT_TRUE(run.Messages().empty()) << form.kind << ": " << run.Messages()[0].text;

        const std::string info = gdi::test::RunTool("pdfinfo", pdf);
        ASSERT_EQ(gdi::test::InfoField(info, "Pages"), std::to_string(form.pages)) << form.kind;
        std::string all;
        for (int page = 1; page <= form.pages; ++page) {
            const std::string text = WithoutBlanks(PdfPageText(pdf, page));
            const std::string number =
                "第" + std::to_string(page) + "页共" + std::to_string(form.pages) + "页";
            EXPECT_NE(text.find(number), std::string::npos) << form.kind << "\n" << text;
            EXPECT_NE(text.find(kProjectName), std::string::npos) << form.kind << ": " << page;
            all += text;
        }
        for (const std::string& figure : form.figures)
            EXPECT_NE(all.find(WithoutBlanks(figure)), std::string::npos)
                << form.kind << ": " << figure << "\n"
                << all;
    }
}

// A text larger than its cell is clipped to it, so a figure would print without its leading
// digits or a line without its lower half: every text of every page of every object's form lies
// inside the clip it is drawn with.
TEST_F(SampleFormsTest, NoTextIsCutByItsCell) {
    for (const PrintedForm& form : kPrintedForms) {
        for (size_t object = 0; object < TopLevelPrintSelections(doc, form.kind).size(); ++object) {
            FormRun run;
            Show(run, form.kind, object);
            fvegn::CFolvoReport* report = fvtest::ReportObject(run.Report());
            fvegn::CFVOutputJob& job = report->OutputJob();
            report->PrepareData();
            ASSERT_EQ(job.Generate(fvpgsAll), S_OK) << form.kind;
            report->UnprepareData();
            for (int page = 0; page < job.GetPageCount(); ++page) {
                const std::vector<gdi::DrawingRecord>* records =
                    gdi::MetafileRecords(job.GetPage(page));
                ASSERT_TRUE(records) << form.kind;
                for (const gdi::DrawingRecord& record : *records) {
                    const gdi::TextRecord* text = record.Text();
                    if (!text || !record.clip)
                        continue;
                    const gdi::RectD clip = record.ClipBounds();
                    EXPECT_TRUE(text->x >= clip.left - 0.5 &&
                                text->x + text->width <= clip.right + 0.5 &&
                                text->top >= clip.top - 0.5 &&
                                text->top + text->height <= clip.bottom + 0.5)
                        << form.kind << ", object " << object << ", page " << page + 1 << ": \""
                        << text->text << "\" " << gdi::Describe(record);
                }
            }
            job.FreePages();
        }
    }
}

} // namespace
