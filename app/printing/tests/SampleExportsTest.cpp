// The sample estimate's forms exported as a cost engineer exports them from the preview: each
// export holds the form's heading before its table and no empty framed columns beside the grid,
// and the workbook shows what the report shows, figure by figure.
#include "PrintingTestSupport.h"

#include "app/printing/PrintObjects.h"

#include "data/tests/ContentLoading.h"

#include "engine/output/tests/ExportDriver.h"

#include "platform/base/Gb18030.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

using namespace printtest;

namespace {

constexpr const char* kProjectNameLine = "工程名称：东岭—石湾110kV送电线路工程";

class SampleExports : public ::testing::Test {
public:
    SampleExports() {
        content::LoadImage(doc, "Samples", "sample.tnd");
        LoadProgramSystemData();
        folder = std::filesystem::temp_directory_path() /
                 ("lomb-sample-exports-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    ~SampleExports() override { std::filesystem::remove_all(folder); }

    // The form of the kind for the first object it prints, exported to the file.
    std::string Export(int kind, FVExportType type, const char* name) {
        const std::string path = (folder / name).string();
        FormRun run;
        run.UseShippedTemplate(kind);
        run.Connect(doc, TopLevelPrintSelections(doc, kind).front());
        EXPECT_EQ(run.Report()->ExportDirect(type, CComBSTR(path.c_str()), FALSE), S_OK) << name;
        EXPECT_TRUE(run.Messages().empty()) << name << ": " << run.Messages()[0].text;
        return path;
    }

    // What a reader of the file sees: the text of a text export, what a spreadsheet shows of a
    // workbook, the printed text of a PDF.
    static std::string Content(FVExportType type, const std::string& path) {
        int status = 0;
        switch (type) {
        case fvetXLS:
            return exporttest::ShownWorkbook(path, status);
        case fvetPDF:
            return PdfPageText(path, 1);
        default:
            return gb::ToUtf8(exporttest::ReadBytes(path));
        }
    }

    CLombDoc doc;
    std::filesystem::path folder;
};

// The non-empty fields of each CSV line, in order.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    auto endField = [&] {
        if (!field.empty())
            row.push_back(field);
        field.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n') {
            endField();
            if (!row.empty())
                rows.push_back(row);
            row.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    return rows;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The heading of the form (its title, the project, the unit of its amounts, the item it prints)
// stands in every export before the table.
TEST_F(SampleExports, EveryExportHoldsTheFormsHeadingBeforeItsTable) {
    const struct {
        int kind;
        std::vector<std::string> heading;
        const char* firstColumnTitle;
    } forms[] = {
        {kSubProjectSummary, {"总预算表", kProjectNameLine, "金额单位：万元"}, "序号"},
        {kItemBudget,
         {"安装工程预算表", kProjectNameLine, "金额单位：元", "项目名称：一、架空线路本体工程"},
         "编号"},
    };
    const struct {
        FVExportType type;
        const char* extension;
    } types[] = {{fvetXLS, ".xls"}, {fvetHTM, ".htm"}, {fvetTXT, ".txt"},
                 {fvetCSV, ".csv"}, {fvetPDF, ".pdf"}};
    for (const auto& form : forms) {
        for (const auto& type : types) {
            const std::string name = "form" + std::to_string(form.kind) + type.extension;
            SCOPED_TRACE(name);
            const std::string content = Content(type.type, Export(form.kind, type.type, name.c_str()));
            const size_t table = content.find(form.firstColumnTitle);
            ASSERT_NE(table, std::string::npos) << content;
            for (const std::string& text : form.heading) {
                const size_t at = content.find(text);
                EXPECT_NE(at, std::string::npos) << text << "\n" << content.substr(0, 2000);
                EXPECT_LT(at, table) << text;
            }
        }
    }
}

// A grid narrower than the page leaves margins beside it: the HTML grid's frame does not take
// them in as empty columns, and the workbook's first and last columns hold the form's cells.
TEST_F(SampleExports, NoEmptyColumnsBesideTheGrid) {
    const std::string html = gb::ToUtf8(exporttest::ReadBytes(Export(kItemBudget, fvetHTM, "b.htm")));
    const std::string empty = "\u3000</td>";
    bool inGrid = false;
    int gridRows = 0;
    for (const std::string& line : Lines(html)) {
        if (line.rfind("<table", 0) == 0)
            inGrid = line.find("border=1") != std::string::npos;
        if (!inGrid || line.rfind("<tr", 0) != 0)
            continue;
        ++gridRows;
        const size_t firstCell = line.find("<td");
        EXPECT_NE(line.substr(line.find('>', firstCell) + 1, empty.size()), empty) << line;
        EXPECT_NE(line.substr(line.size() - empty.size() - 5, empty.size()), empty) << line;
    }
    EXPECT_GT(gridRows, 100);

    int status = 0;
    const std::string read = exporttest::ReadWorkbookBack(Export(kItemBudget, fvetXLS, "b.xls"), status);
    const size_t cols = read.find(" cols=");
    ASSERT_NE(cols, std::string::npos) << read;
    const int last = std::atoi(read.c_str() + cols + 6) - 1;
    for (int column : {0, last}) {
        const std::string shown = " " + std::to_string(column) + " text ";
        bool found = false;
        for (const std::string& line : Lines(read))
            found = found || (line.rfind("cell ", 0) == 0 && line.find(shown) != std::string::npos);
        EXPECT_TRUE(found) << "column " << column << " holds no text";
    }
}

// The budget form's workbook shows, row by row, the texts the CSV export of the same form holds:
// numbers in the report's formats, the decimals the report shows and no more, and the figures
// the report leaves empty empty.
TEST_F(SampleExports, TheBudgetFormsWorkbookShowsWhatTheReportShows) {
    const std::string csv = gb::ToUtf8(exporttest::ReadBytes(Export(kItemBudget, fvetCSV, "b.csv")));
    int status = 0;
    const std::string shown = exporttest::ShownWorkbook(Export(kItemBudget, fvetXLS, "b.xls"), status);
    ASSERT_EQ(status, 0) << shown;
    const std::vector<std::vector<std::string>> rows = CsvRows(csv);
    std::vector<std::string> lines = Lines(shown);
    for (const std::string& line : lines)
        EXPECT_NE(line.rfind("noise ", 0), 0u) << line;
    ASSERT_EQ(lines.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string expected;
        for (const std::string& field : rows[i])
            expected += (expected.empty() ? "" : " | ") + field;
        EXPECT_EQ(lines[i], expected) << "row " << i;
    }
}

} // namespace
