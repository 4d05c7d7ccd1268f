/*
 * Carries a test from template text to a design and back to text. The text builders join fragments
 * into a template, ReportFromTemplate loads it into an engine report, and DesignerFixture attaches
 * that report to a designer, whose design DesignText saves into another report to be read as text.
 * Builders nest by plain joining, so each fragment passed in must end with its own line break.
 * Failures are reported through gtest from inside the helpers, which mostly carry on afterwards.
 * The dialog helpers stand apart and drive controls through window messages.
 */
#include "DesignerTestSupport.h"

#include "fvdes/control/DesignerModule.h"
#include "fvdes/model/GridColumns.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fvdestest {

namespace {

// The designer module starts once for the whole test program, as its server does when loaded.
class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { fvdes::StartDesignerModule(); }
};
// Registered while statics are initialised, so it is in place before the tests run. gtest takes
// ownership of the environment and deletes it; the constant exists only to have the call made.
const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

} // namespace

std::string DialogItemText(HWND dialog, int id) {
    return ui::GetWindowText(GetDlgItem(dialog, id)).str();
}

void ClickDialogButton(HWND dialog, int id) {
    // Sending, unlike posting, returns only after the click has been handled, so a test can look
    // at its effects on the next line.
    SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0);
}

void ChooseListEntry(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    ASSERT_NE(list, nullptr) << id;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Setting the selection by message does not make a list box notify its parent, so the
    // notification is sent by hand, with the id in the low word and the code in the high word.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
}

void TypeIntoEdit(HWND dialog, int id, const char* text) {
    SetDlgItemText(dialog, id, text);
}

std::vector<std::string> ListEntries(HWND list) {
    std::vector<std::string> entries;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(SendMessage(list, LB_GETTEXTLEN, i, 0));
        // The reported length leaves out the terminating null that LB_GETTEXT also writes. For
        // "abc" the buffer has four characters and is cut back to three afterwards.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        entries.push_back(text);
    }
    return entries;
}

CComPtr<IFolvoReport> NewReport() {
    CComPtr<IFolvoReport> report;
    // A failed creation is recorded but does not end the test, so the pointer returned can be
    // null. ReportFromTemplate and TemplateOf check for that.
    EXPECT_EQ(report.CoCreateInstance(kFolvoReportProgId), S_OK);
    return report;
}

CComPtr<IFolvoReport> ReportFromTemplate(const std::string& text) {
    CComPtr<IFolvoReport> report = NewReport();
    BOOL loaded = FALSE;
    if (report) {
        EXPECT_EQ(report->LoadFromStr(CComBSTR(std::string_view(text)), &loaded), S_OK);
    }
    // With no report the flag is still FALSE, so this fails as well and shows the template
    // concerned.
    EXPECT_TRUE(loaded) << text;
    return report;
}

std::string TemplateOf(IFolvoReport* report) {
    CComBSTR text;
    if (report)
        report->SaveToStr(&text);
    return std::string(text.view());
}

std::string DesignText(fvdes::CFVReportDesign& root) {
    // A new report for each call keeps one result from affecting the next and leaves the attached
    // report as it was.
    CComPtr<IFolvoReport> fresh = NewReport();
    root.Save(fresh, fvdes::kWithChildren);
    return TemplateOf(fresh);
}

std::string FirstDifferentLine(const std::string& actual, const std::string& expected) {
    std::istringstream a(actual);
    std::istringstream e(expected);
    std::string left;
    std::string right;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, left));
        const bool expectedMore = static_cast<bool>(std::getline(e, right));
        if (!more && !expectedMore)
            return "";
        // A text that has ended is shown as an empty line, because its variable may still hold the
        // line read before.
        if (more != expectedMore || left != right)
            return "line " + std::to_string(line) + ": '" + (more ? left : "") + "', expected '" +
                   (expectedMore ? right : "") + "'";
    }
}

std::filesystem::path ProgramFolder() {
    const char* home = std::getenv("LOMB_HOME");
    // Without the variable the path is relative, so the tests then depend on the directory they
    // are started from.
    return home ? std::filesystem::path(home) : std::filesystem::path("build/test/bin");
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fvdes::FVPageSetup A4Setup(double top, double bottom, double left, double right) {
    fvdes::FVPageSetup setup;
    setup.paperName = "A4";
    setup.paperSize = 9;
    setup.width = 21;
    // A4 measured in centimetres, so the margins passed in have to be in centimetres too.
    setup.length = 29.7;
    setup.top = top;
    setup.bottom = bottom;
    setup.left = left;
    setup.right = right;
    return setup;
}

std::string ReportText(const std::string& blocks, const std::string& keys) {
    return "Object Report\nVersion='2.0'\n" + keys + blocks + "End\n";
}

std::string SectionText(const char* type, const std::string& keys, const std::string& controls) {
    std::string text = std::string("Item\nType=") + type + "\n" + keys;
    // Without controls the whole list is left out, rather than written empty.
    if (!controls.empty())
        text += "Items Control\n" + controls + "End\n";
    return text + "End\n";
}

std::string ControlText(const char* type, const std::string& keys) {
    return std::string("Item\nType=") + type + "\n" + keys + "End\n";
}

std::string GridText(const std::vector<std::string>& fields,
                     const std::vector<std::string>& columns) {
    std::string text = "Object DetailGrid\nObject Recordset\nItems Field\n";
    for (const std::string& field : fields)
        text += "Item\nName='" + field + "'\nEnd\n";
    text += "End\nEnd\n";
    // No columns means no column list at all, whereas GridTemplateText writes an empty one.
    if (!columns.empty()) {
        text += "Items Column\n";
        for (const std::string& column : columns)
            text += "Item\nName='" + column + "'\nWidth=2\nEnd\n";
        text += "End\n";
    }
    return text + "End\n";
}

std::string ParametersText(const std::vector<std::string>& names) {
    std::string text = "Items Parameter\n";
    for (const std::string& name : names)
        text += "Item\nName='" + name + "'\nEnd\n";
    return text + "End\n";
}

// A column title cell, or a group title cell over the cells given.
std::string TitleCellItem(const std::string& column) {
    return "Item\nGroupTitle=F\nColumn='" + column + "'\nText='" + column + "'\nEnd\n";
}

std::string GroupTitleItem(const std::string& name, const std::string& children) {
    // The children are finished items, so groups can be nested by passing the result of one call
    // to another.
    return "Item\nGroupTitle=T\nName='" + name + "'\nItems ColumnTitleCell\n" + children +
           "End\nText='" + name + "'\nEnd\n";
}

std::string ContentCellItem(const std::string& column, const std::string& keys) {
    return "Item\nColumn='" + column + "'\n" + keys + "End\n";
}

// A grid with fields, columns (2 units wide), content cells, title cells and groups as given.
std::string GridTemplateText(const std::vector<std::string>& fields,
                             const std::vector<std::string>& columns,
                             const std::string& contentCells, const std::string& titleCells,
                             const std::string& groups, const std::string& gridKeys) {
    // The grid's own keys come first, ahead of its nested objects. Content cells, title cells and
    // groups are each left out when empty.
    std::string text = "Object DetailGrid\n" + gridKeys + "Object Recordset\nItems Field\n";
    for (const std::string& field : fields)
        text += "Item\nName='" + field + "'\nEnd\n";
    text += "End\nEnd\nItems Column\n";
    for (const std::string& column : columns)
        text += "Item\nName='" + column + "'\nWidth=2\nEnd\n";
    text += "End\n";
    if (!contentCells.empty())
        text += "Object ColumnContent\nItems ColumnContentCell\n" + contentCells + "End\nEnd\n";
    if (!titleCells.empty())
        text += "Object ColumnTitle\nItems ColumnTitleCell\n" + titleCells + "End\nEnd\n";
    if (!groups.empty())
        text += "Items Group\n" + groups + "End\n";
    return text + "End\n";
}

// Top-level title cells and their children as "A,G[B,C]".
std::string TitleTreeText(const std::vector<fvdes::CFVColumnTitleCellDesign*>& cells) {
    std::string text;
    for (const fvdes::CFVColumnTitleCellDesign* cell : cells) {
        if (!text.empty())
            text += ",";
        text += cell->GetName().str();
        // Recurses into groups only. A group without children shows as "G[]", which sets it apart
        // from a plain column title.
        if (cell->IsGroupTitle())
            text += "[" + TitleTreeText(cell->Children()) + "]";
    }
    return text;
}

DesignerFixture::DesignerFixture() {
    fvdes::CFVDesigner* designer = nullptr;
    EXPECT_EQ(CreateComObject(&designer), S_OK);
    m_designer.Attach(designer);
}

DesignerFixture::~DesignerFixture() {
    // Members are destroyed in reverse order, which would drop the report first. Clearing the
    // pointer here lets go of the designer while the report is still held.
    m_designer = nullptr;
}

void DesignerFixture::Attach(const std::string& templateText) {
    AttachReport(ReportFromTemplate(templateText));
}

void DesignerFixture::AttachReport(IFolvoReport* report) {
    // Held by the fixture first, since callers may pass a temporary that ends with the calling
    // statement.
    m_report = report;
    m_designer->put_Report(report);
    m_designer->AttachReport(report);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(m_designer->Root(), nullptr);
}

std::string DesignerFixture::PostedText() {
    return DesignText(*m_designer->Root());
}

} // namespace fvdestest
