// Figures as wide as a real estimate's printed through every shipped form: each form's money and
// weight columns hold their widest amount at the form's own size, and the figures that were cut
// on paper (40,230,000 of equipment, 118,055,080, a unit weight of 183.669, a unit price of
// -1,528.80, seven-digit amounts) print whole inside their cells, as the PDF shows them. A figure
// past the float range prints as a row of "#", and a project name with characters beyond the
// common fonts prints whole.
#include "PrintingTestSupport.h"

#include "app/printing/ReportCatalogue.h"

#include "engine/generate/OutputJob.h"
#include "engine/output/Printer.h"

#include "reuse/NumberFormat.h"

#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/GdiTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <map>

using namespace printtest;

namespace {

// What a column holds, and so the widest amount a real estimate puts into it.
enum class Amount {
    Yuan,           // whole yuan, up to 999,999,999
    UnitPrice,      // yuan per unit, two decimals
    FeeBase,        // the budget's unit-price column, which also shows fee bases in whole yuan
    EquipmentPrice, // whole yuan per unit of equipment
    TenThousands,   // 万元 with four decimals
    UnitWeight,     // kilograms per unit, up to three decimals
    Kilograms,      // whole kilograms
    Tonnes,         // tonnes with three decimals
};

struct Widest {
    double positive;
    double negative;
};

Widest WidestOf(Amount amount) {
    switch (amount) {
    case Amount::Yuan:
        return {999999999, -99999999};
    case Amount::UnitPrice:
        return {999999.99, -999999.99};
    case Amount::FeeBase:
        return {999999999, -9999999.99};
    case Amount::EquipmentPrice:
        return {99999999, -9999999};
    case Amount::TenThousands:
        return {99999.9999, -9999.9999};
    case Amount::UnitWeight:
    case Amount::Tonnes:
        return {99999.999, -9999.999};
    case Amount::Kilograms:
        return {99999999, -9999999};
    }
    return {0, 0};
}

// The figures that were printed cut, each in the kind of column it was seen in.
std::vector<double> CutFiguresOf(Amount amount) {
    switch (amount) {
    case Amount::Yuan:
        return {118055080, 40230000, 9876543};
    case Amount::UnitPrice:
    case Amount::FeeBase:
        return {-1528.80, 1253620};
    case Amount::EquipmentPrice:
        return {40230000, 9876543};
    case Amount::TenThousands:
        return {11805.508, 4023};
    case Amount::UnitWeight:
    case Amount::Tonnes:
        return {183.669, 1452.5};
    case Amount::Kilograms:
        return {9876543, 1452000};
    }
    return {};
}

struct FormColumns {
    int kind;
    std::vector<std::pair<const char*, Amount>> columns;
};

// The money and weight columns of every form.
const FormColumns kFormColumns[] = {
    {kSubProjectSummary,
     {{"建筑", Amount::TenThousands},
      {"设备", Amount::TenThousands},
      {"安装", Amount::TenThousands},
      {"其它", Amount::TenThousands},
      {"合计", Amount::TenThousands},
      {"单位投资", Amount::Yuan}}},
    {kSubProjectItemList, {{"总价", Amount::Yuan}}},
    {kSubProjectCostBreakdown,
     {{"建筑", Amount::Yuan},
      {"设备", Amount::Yuan},
      {"装材", Amount::Yuan},
      {"安装", Amount::Yuan},
      {"人工", Amount::Yuan},
      {"材料", Amount::Yuan},
      {"机械", Amount::Yuan},
      {"小计", Amount::Yuan},
      {"其它", Amount::Yuan},
      {"合计", Amount::Yuan}}},
    {kItemBudget,
     {{"az", Amount::FeeBase},
      {"rg", Amount::UnitPrice},
      {"cl", Amount::UnitPrice},
      {"jx", Amount::UnitPrice},
      {"zc", Amount::UnitPrice},
      {"sb", Amount::EquipmentPrice},
      {"azh", Amount::Yuan},
      {"rgh", Amount::Yuan},
      {"clh", Amount::Yuan},
      {"jxh", Amount::Yuan},
      {"zch", Amount::Yuan},
      {"sbh", Amount::Yuan},
      {"dz", Amount::UnitWeight},
      {"zz", Amount::Kilograms}}},
    {kItemFees,
     {{"基数", Amount::Yuan},
      {"金额", Amount::Yuan},
      {"人工", Amount::Yuan},
      {"装材", Amount::Yuan},
      {"设备", Amount::Yuan},
      {"材料", Amount::Yuan},
      {"机械", Amount::Yuan}}},
    {kItemMaterials,
     {{"单重", Amount::UnitWeight},
      {"单价", Amount::UnitPrice},
      {"总重", Amount::Kilograms},
      {"总价", Amount::Yuan}}},
    {kMaterialTable,
     {{"单重", Amount::UnitWeight},
      {"单价", Amount::UnitPrice},
      {"总重", Amount::Kilograms},
      {"总价", Amount::Yuan}}},
    {kWeightTable,
     {{"土石方工程", Amount::Kilograms},
      {"基础工程", Amount::Kilograms},
      {"杆塔工程", Amount::Kilograms},
      {"架线工程", Amount::Kilograms},
      {"附件工程", Amount::Kilograms},
      {"电缆工程", Amount::Kilograms},
      {"光缆工程", Amount::Kilograms},
      {"合计", Amount::Kilograms},
      {"运输重量", Amount::Tonnes}}},
    {kTransportTable, {{"运输重量", Amount::Tonnes}}},
    {kTowerList, {{"单基重量", Amount::UnitWeight}}},
};

using Row = std::map<std::string, double>;

// The kind's shipped form, its records put by the test's own sink.
class FiguresRun {
public:
    FiguresRun(int kind, std::vector<Row> rows) : m_rows(std::move(rows)) {
        m_run.UseShippedTemplate(kind);
        m_sink = fvtest::MakeSink();
        m_sink->handler = [this](DISPID event, DISPPARAMS*) {
            if (event == DISPID_FVREPORT_FETCHRECORD)
                AppendRows();
        };
        m_advised = std::make_unique<fvtest::Advised>(m_run.Report(), m_sink);
    }

    IFolvoReport* Report() const { return m_run.Report(); }
    fvegn::CFolvoReport& Object() const { return *fvtest::ReportObject(m_run.Report()); }
    const std::vector<fvtest::ShownBox>& Messages() const { return m_run.Messages(); }

    // The text the field's format makes of the value.
    std::string Formatted(const std::string& field, double value) {
        CComPtr<IFVField> found;
        Report()->FieldByName(CComBSTR(field.c_str()), &found);
        CComBSTR format;
        if (found)
            found->get_Format(&format);
        FVReuse::CFVNumberFormat number;
        number.Parse(std::string(format.view()).c_str());
        return number.Format(value).str();
    }

private:
    void AppendRows() {
        CComPtr<IFVDetailGrid> grid;
        Report()->get_DetailGrid(&grid);
        CComPtr<IFVRecordset> recordset;
        grid->get_Recordset(&recordset);
        for (const Row& row : m_rows) {
            recordset->Append();
            for (const auto& [name, value] : row) {
                CComPtr<IFVField> field;
                Report()->FieldByName(CComBSTR(name.c_str()), &field);
                ASSERT_TRUE(field) << name;
                FVFieldType type = fvftFloat;
                field->get_FieldType(&type);
                if (type == fvftInteger)
                    field->put_AsInteger(static_cast<LONG>(value));
                else
                    field->put_AsFloat(value);
            }
            recordset->Post();
        }
    }

    FormRun m_run;
    std::vector<Row> m_rows;
    CComPtr<fvtest::EventSink> m_sink;
    std::unique_ptr<fvtest::Advised> m_advised;
};

std::string FormName(int kind) {
    for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
        if (entry.m_nReportKind == kind)
            return entry.m_strName.str();
    }
    return std::to_string(kind);
}

// The records of every page a run generates, texts and lines.
std::vector<gdi::DrawingRecord> GeneratedRecords(FiguresRun& run) {
    fvegn::CFolvoReport& report = run.Object();
    fvegn::CFVOutputJob& job = report.OutputJob();
    report.PrepareData();
    EXPECT_EQ(job.Generate(fvpgsAll), S_OK);
    report.UnprepareData();
    std::vector<gdi::DrawingRecord> kept;
    for (int page = 0; page < job.GetPageCount(); ++page) {
        if (const std::vector<gdi::DrawingRecord>* records =
                gdi::MetafileRecords(job.GetPage(page)))
            kept.insert(kept.end(), records->begin(), records->end());
    }
    job.FreePages();
    return kept;
}

// The cell a text lies in, as the reader sees it: between the vertical lines nearest to it on
// either side that run past its middle; the text's own clip where that is narrower.
gdi::RectD CellOf(const gdi::TextRecord& text, const gdi::DrawingRecord& drawn,
                  const std::vector<gdi::DrawingRecord>& records) {
    const double middleX = text.x + text.width / 2;
    const double middleY = text.top + text.height / 2;
    gdi::RectD cell{-1e9, text.top, 1e9, text.top + text.height};
    for (const gdi::DrawingRecord& record : records) {
        const gdi::ShapeRecord* shape = record.Shape();
        if (!shape || shape->kind != gdi::ShapeRecord::Polyline)
            continue;
        for (size_t i = 0; i + 1 < shape->points.size(); ++i) {
            const gdi::PointD& a = shape->points[i];
            const gdi::PointD& b = shape->points[i + 1];
            if (a.x != b.x || std::min(a.y, b.y) > middleY || std::max(a.y, b.y) < middleY)
                continue;
            if (a.x <= middleX)
                cell.left = std::max(cell.left, a.x);
            else
                cell.right = std::min(cell.right, a.x);
        }
    }
    if (drawn.clip) {
        const gdi::RectD clip = drawn.ClipBounds();
        cell.left = std::max(cell.left, clip.left);
        cell.right = std::min(cell.right, clip.right);
    }
    return cell;
}

Row RowOf(const FormColumns& form, const std::function<double(Amount)>& value) {
    Row row;
    for (const auto& [field, amount] : form.columns)
        row[field] = value(amount);
    return row;
}

// Every money and weight column holds its widest amount, positive and negative, at the size the
// form prints its other figures in: no figure of theirs is drawn smaller or as "#".
TEST(PrintedFigures, EveryMoneyAndWeightColumnHoldsItsWidestAmount) {
    LoadProgramSystemData();
    for (const FormColumns& form : kFormColumns) {
        const std::string name = FormName(form.kind);
        const Row small = RowOf(form, [](Amount) { return 1; });
        const Row widest = RowOf(form, [](Amount a) { return WidestOf(a).positive; });
        const Row negative = RowOf(form, [](Amount a) { return WidestOf(a).negative; });
        FiguresRun run(form.kind, {small, widest, negative});
        std::vector<gdi::DrawingRecord> texts = GeneratedRecords(run);
        std::erase_if(texts, [](const gdi::DrawingRecord& record) { return !record.Text(); });
        EXPECT_TRUE(run.Messages().empty()) << name;

        // The size of the column's ordinary figures.
        std::map<std::string, double> ordinary;
        for (const auto& [field, amount] : form.columns) {
            const std::string one = run.Formatted(field, 1);
            for (const gdi::DrawingRecord& record : texts) {
                if (record.Text()->text == one)
                    ordinary[field] = std::max(ordinary[field], record.Text()->font.emHeight);
            }
            ASSERT_GT(ordinary[field], 0) << name << ": " << field;
        }
        for (const Row* row : {&widest, &negative}) {
            for (const auto& [field, value] : *row) {
                const std::string shown = run.Formatted(field, value);
                bool whole = false;
                for (const gdi::DrawingRecord& record : texts) {
                    const gdi::TextRecord& text = *record.Text();
                    whole |= text.text == shown && text.font.emHeight >= ordinary[field];
                }
                EXPECT_TRUE(whole)
                    << name << ": " << field << " does not hold " << shown << " at its size";
            }
        }
        for (const gdi::DrawingRecord& record : texts)
            EXPECT_FALSE(FVReuse::IsUnshownNumber(record.Text()->text))
                << name << ": " << gdi::Describe(record);
    }
}

// The figures that were cut, and the widest amounts, printed to PDF through each form: every
// figure is a word of the page, and that word lies inside the cell it was drawn in.
TEST(PrintedFigures, FiguresPrintWholeInsideTheirCellsOnPaper) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    gdi::SetCupsEnabled(false);
    LoadProgramSystemData();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-figures-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const FormColumns& form : kFormColumns) {
        const std::string name = FormName(form.kind);
        std::vector<Row> rows;
        for (size_t k = 0; k < 3; ++k) {
            rows.push_back(RowOf(form, [k](Amount a) {
                const std::vector<double> figures = CutFiguresOf(a);
                return figures[std::min(k, figures.size() - 1)];
            }));
        }
        rows.push_back(RowOf(form, [](Amount a) { return WidestOf(a).positive; }));
        rows.push_back(RowOf(form, [](Amount a) { return WidestOf(a).negative; }));
        FiguresRun run(form.kind, rows);
        // Where each figure is drawn, and its cell, in points of the page.
        std::vector<std::pair<std::string, gdi::RectD>> cells;
        const std::vector<gdi::DrawingRecord> records = GeneratedRecords(run);
        for (const gdi::DrawingRecord& record : records) {
            const gdi::TextRecord* text = record.Text();
            if (!text)
                continue;
            const gdi::RectD cell = CellOf(*text, record, records);
            cells.emplace_back(text->text, gdi::RectD{cell.left * 0.75, cell.top * 0.75,
                                                      cell.right * 0.75, cell.bottom * 0.75});
        }
        const std::filesystem::path pdf = folder / (std::to_string(form.kind) + ".pdf");
        run.Object().Printer()->SetOutputFile(CString(pdf.string()));
        ASSERT_EQ(run.Report()->Print(FALSE), S_OK) << name;
        EXPECT_TRUE(run.Messages().empty()) << name;
        const std::vector<gdi::test::PdfWord> words = gdi::test::PdfWords(pdf);

        for (const Row& row : rows) {
            for (const auto& [field, value] : row) {
                const std::string shown = run.Formatted(field, value);
                // The cell the figure was drawn in, and the word of the page inside it.
                bool found = false;
                for (const auto& [text, cell] : cells) {
                    if (text != shown)
                        continue;
                    for (const gdi::test::PdfWord& word : words) {
                        const double middleX = (word.xMin + word.xMax) / 2;
                        const double middleY = (word.yMin + word.yMax) / 2;
                        if (middleX < cell.left || middleX > cell.right || middleY < cell.top ||
                            middleY > cell.bottom)
                            continue;
                        found |= word.text == shown;
                        EXPECT_TRUE(word.text == shown && word.xMin >= cell.left - 0.5 &&
                                    word.xMax <= cell.right + 0.5)
                            << name << ": " << field << " " << shown << " prints as \"" << word.text
                            << "\" from " << word.xMin << " to " << word.xMax << " in a cell from "
                            << cell.left << " to " << cell.right;
                    }
                }
                EXPECT_TRUE(found) << name << ": " << field << " " << shown << " is not printed";
            }
        }
    }
    std::filesystem::remove_all(folder);
}

// A quota row whose coefficient is at the float range's end: its unit price is a number past
// that range, and the budget form prints it as the row of "#" across its cell, never as "inf".
TEST(PrintedFigures, AFigurePastTheFloatRangePrintsAsARowOfHashes) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    gdi::SetCupsEnabled(false);
    CLombDoc doc;
    zxm& body = AddSubProject(doc, 6000, "一", "本体");
    xm& foundations = AddItem(body.m_xms, 1, "1", "基础工程");
    de* row = new de(0, "YX3-1", "现浇基础");
    row->m_strUnit = "m3";
    row->m_fQuantity = 2;
    row->m_fLabourPrice = 10;
    row->m_fLabourCoef = 3.4e38f;
    foundations.m_arrDe.Add(row);

    FormRun run;
    run.UseShippedTemplate(kItemBudget);
    run.Connect(doc, Selection(kItemBudget, 6000, true));
    const std::vector<std::string> records = run.Records();
    std::string all;
    for (const std::string& record : records)
        all += record + "\n";
    EXPECT_NE(all.find("az=3.4e+39 |"), std::string::npos) << all;

    const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                      ("lomb-past-float-" + std::to_string(getpid()) + ".pdf");
    fvtest::ReportObject(run.Report())->Printer()->SetOutputFile(CString(pdf.string()));
    ASSERT_EQ(run.Report()->Print(FALSE), S_OK);
    const std::string text = PdfPageText(pdf, 1);
    std::filesystem::remove(pdf);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_NE(text.find("现浇基础"), std::string::npos) << text;
    EXPECT_NE(text.find("####"), std::string::npos) << text;
    for (const char* word : {"inf", "nan", "INF", "NAN"})
        EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
}

// A project name with a rare ideograph (CJK extension B) and a character no font has (private
// use) prints on the form: the ideograph in the font that has it, the other as a box in its place.
TEST(PrintedFigures, AProjectNameWithCharactersBeyondTheCommonFontsPrints) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    gdi::SetCupsEnabled(false);
    CLombDoc doc;
    AddSubProject(doc, 6000, "一", "本体");
    doc.m_docinfo.m_strProjectName = "\U00020000家\uE000村线路工程";
    FormRun run;
    run.UseShippedTemplate(kSubProjectSummary);
    run.Connect(doc, Selection(kSubProjectSummary));
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                      ("lomb-rare-name-" + std::to_string(getpid()) + ".pdf");
    fvtest::ReportObject(run.Report())->Printer()->SetOutputFile(CString(pdf.string()));
    ASSERT_EQ(run.Report()->Print(FALSE), S_OK);
    const std::string text = WithoutBlanks(PdfPageText(pdf, 1));
    const std::string fonts = gdi::test::Capture("pdffonts '" + pdf.string() + "' 2>/dev/null");
    std::filesystem::remove(pdf);
    EXPECT_TRUE(run.Messages().empty());
    // The box is drawn, not text: the name reads on without it.
    EXPECT_NE(text.find("工程名称：\U00020000家村线路工程"), std::string::npos) << text;
    EXPECT_NE(fonts.find("HanaMin"), std::string::npos) << fonts;
}

} // namespace
