// Whole reports printed through Print on the PDF printer, with real fonts, and read back with
// poppler's tools: compilation notes in rich text long enough to go on to a second page, and a
// report whose records come from a database query.
#include "engine/generate/tests/PageTestSupport.h"
#include "engine/output/tests/PdfTools.h"

#include "fvegn30/FVParameters.h"

#include "platform/base/Gb18030.h"
#include "platform/data/tests/TempDatabase.h"

#include <filesystem>

using namespace fvtest;

namespace {

class PrintToPdfTest : public ::testing::Test {
public:
    void SetUp() override {
        gdi::SetCupsEnabled(false);
        folder = std::filesystem::temp_directory_path() /
                 ("lomb-pdf-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        output = (folder / "out.pdf").string();
        report = Create();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    CComPtr<IFolvoReport> Create() {
        CComPtr<IFolvoReport> created = registered.Create();
        if (created)
            PrintToOutput(created);
        return created;
    }
    // A template load gives the report a printer of its own.
    void PrintToOutput(IFolvoReport* target) {
        ReportObject(target)->Printer()->SetOutputFile(CString(output));
    }
    CComPtr<IFVSection> AddSection(FVSectionType type, double height) {
        CComPtr<IFVSections> sections;
        report->get_Sections(&sections);
        CComPtr<IFVSection> section;
        sections->Add(type, &section);
        section->put_Height(height);
        return section;
    }
    std::string PrintedText() {
        std::string text;
        for (int page = 1; page <= PdfPages(output); ++page)
            text += PdfText(output, page);
        return text;
    }

    MessageBoxRecorder boxes;
    InProcessReports registered;
    std::filesystem::path folder;
    std::string output;
    CComPtr<IFolvoReport> report;
};

// Text as rich-edit controls write it into RTF: every character outside ASCII as the "\'hh"
// escapes of its GB bytes.
std::string GbEscaped(const std::string& utf8) {
    static const char* const kHex = "0123456789abcdef";
    std::string rtf;
    for (unsigned char byte : gb::FromUtf8(utf8)) {
        if (byte < 0x80) {
            rtf += static_cast<char>(byte);
            continue;
        }
        rtf += "\\'";
        rtf += kHex[byte >> 4];
        rtf += kHex[byte & 15];
    }
    return rtf;
}

std::string Clause(int number) {
    return "第" + std::to_string(number) + "条";
}

// Compilation notes: a bold heading in another font with the project's name as a reference, then
// numbered clauses of one line each, one word of them in red.
std::string NotesRtf(int clauses) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl"
                      "{\\f0\\fnil\\fcharset134 " +
                      GbEscaped("宋体") + ";}{\\f1\\fnil\\fcharset134 " + GbEscaped("黑体") +
                      ";}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                      "\\viewkind4\\uc1\\pard\\lang2052\\b\\f1\\fs28 " +
                      GbEscaped("编制说明：[#工程名称#]") + "\\b0\\f0\\fs24\\par\r\n";
    for (int i = 1; i <= clauses; ++i) {
        rtf += GbEscaped(Clause(i) + " 铁塔基础");
        rtf += i == 3 ? "\\cf1 " + GbEscaped("严禁") + "\\cf0 " : std::string(" ");
        rtf += GbEscaped("超挖，回填土应分层夯实。") + "\\par\r\n";
    }
    return rtf + "}\r\n";
}

TEST_F(PrintToPdfTest, RichTextNotesGoOnToTheNextPageInWholeLines) {
    CComPtr<IFVParameter> project;
    report->AddParameter(CComBSTR("工程名称"), fvptString, &project);
    project->put_AsString(CComBSTR("220kV送电线路工程"));
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 1);
    header->put_CanGrow(TRUE);
    CComPtr<IFVRichTextBox> notes;
    PageTest::AddControl(header, fvctRichTextBox, "说明", 0, 0, 16, 1)->get_AsRichTextBox(&notes);
    notes->put_CanGrow(TRUE);
    constexpr int kClauses = 60;
    notes->put_RTF(CComBSTR(NotesRtf(kClauses).c_str()));

    ASSERT_EQ(report->Print(FALSE), S_OK);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(PdfPages(output), 2);
    const std::string first = PdfText(output, 1);
    const std::string second = PdfText(output, 2);
    EXPECT_NE(first.find("编制说明：220kV送电线路工程"), std::string::npos) << first;
    EXPECT_NE(first.find(Clause(3) + " 铁塔基础严禁超挖"), std::string::npos) << first;
    // Every clause is printed once, whole, on one page: the first on the first page, the last
    // on the second.
    for (int i = 1; i <= kClauses; ++i) {
        const std::string line = Clause(i) + " 铁塔基础";
        EXPECT_EQ(Occurrences(first, line) + Occurrences(second, line), 1) << i;
    }
    EXPECT_EQ(Occurrences(first + second, "超挖，回填土应分层夯实。"), kClauses);
    EXPECT_NE(first.find(Clause(1) + " "), std::string::npos);
    EXPECT_NE(second.find(Clause(kClauses) + " "), std::string::npos);
    // The heading's bold face and the clauses' regular one.
    const std::string fonts = RunTool("pdffonts '" + output + "'");
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
}

TEST_F(PrintToPdfTest, AReportOfADatabaseQueryPrints) {
    datatest::TempDatabase db(
        "CREATE TABLE 材料(名称 TEXT, 规格 TEXT, 数量 REAL, 单价 MONEY);"
        "INSERT INTO 材料 VALUES('钢芯铝绞线', 'LGJ-240/30', 12.5, 18650.00);"
        "INSERT INTO 材料 VALUES('镀锌钢绞线', 'GJ-50', 3.2, 7420.50);"
        "INSERT INTO 材料 VALUES('悬式绝缘子', 'XP-70', 960, 86.35);"
        "INSERT INTO 材料 VALUES('防振锤', 'FD-3', NULL, 45.00);",
        "材料.db");
    CComPtr<IFVDetailGrid> grid;
    report->InsertDetailGrid(&grid);
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    const std::pair<const char*, const char*> fields[] = {
        {"名称", ""}, {"规格", ""}, {"数量", "0.000"}, {"单价", "0.00"}, {"金额", "0.00"}};
    for (const auto& [name, format] : fields) {
        CComPtr<IFVField> field;
        recordset->AddField(CComBSTR(name), *format ? fvftFloat : fvftString, &field);
        if (*format)
            field->put_Format(CComBSTR(format));
        grid->AddColumn(CComBSTR(name), CComBSTR(name), CComBSTR(name), 3, nullptr);
    }
    // A relative database is the one beside the template.
    recordset->put_ConnectionString(CComBSTR("Provider=SQLite;Data Source=材料.db"));
    recordset->put_QuerySQL(CComBSTR(
        "SELECT 名称, 规格, 数量, 单价, 数量 * 单价 AS 金额 FROM 材料 ORDER BY rowid"));
    CComPtr<IFVMemoBox> total;
    PageTest::AddControl(AddSection(fvstReportFooter, 1), fvctMemoBox, "合计", 0, 0, 15, 0.8)
        ->get_AsMemoBox(&total);
    total->put_Text(CComBSTR("合计 [#Sum(金额):0.00#] 元"));
    const std::string path = (std::filesystem::path(db.Folder()) / "材料表.rpt").string();
    BOOL saved = FALSE;
    ASSERT_EQ(report->SaveToFile(CComBSTR(path.c_str()), &saved), S_OK);
    ASSERT_TRUE(saved);

    CComPtr<IFolvoReport> loaded = registered.Create();
    BOOL read = FALSE;
    ASSERT_EQ(loaded->LoadFromFile(CComBSTR(path.c_str()), &read), S_OK);
    ASSERT_TRUE(read);
    PrintToOutput(loaded);
    ASSERT_EQ(loaded->Print(FALSE), S_OK);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(PdfPages(output), 1);
    const std::string text = PrintedText();
    for (const char* expected :
         {"钢芯铝绞线", "LGJ-240/30", "12.500", "18650.00", "233125.00", "镀锌钢绞线", "3.200",
          "23745.60", "悬式绝缘子", "960.000", "82896.00", "防振锤", "45.00",
          // 233125 + 23745.6 + 82896; the null quantity has no amount.
          "合计 339766.60 元"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

} // namespace
