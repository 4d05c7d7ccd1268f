// Every shipped template loaded into the design model and posted back: a second load and post
// gives the same template text, and every control keeps what it shows and where.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/com/Variant.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fvdestest {
namespace {

using fvdes::GetEngineChild;
using fvdes::GetEngineText;
using fvdes::GetEngineValue;
using fvdes::QueryEngine;

// The flag starts FALSE and the call's result code is not looked at, so the load is judged by the
// flag alone. The expectation does not stop the test, so the report is handed back even after a
// failed load, with the path in the failure message.
CComPtr<IFolvoReport> LoadShipped(const std::filesystem::path& path) {
    CComPtr<IFolvoReport> report = NewReport();
    BOOL loaded = FALSE;
    report->LoadFromFile(CComBSTR(path.string().c_str()), &loaded);
    EXPECT_TRUE(loaded) << path;
    return report;
}

// The report's sections, in collection order.
std::vector<CComPtr<IFVSection>> ReportSections(IFolvoReport* report) {
    std::vector<CComPtr<IFVSection>> found;
    CComPtr<IFVSections> sections =
        GetEngineChild<IFVSections>(report, &IFolvoReport::get_Sections);
    const LONG count = GetEngineValue(sections.p, &IFVSections::get_Count, LONG(0));
    // Engine collections are numbered from 1, so the loop runs up to and including the count. An
    // empty collection gives an empty vector.
    for (LONG s = 1; s <= count; ++s) {
        CComPtr<IFVSection> section;
        sections->get_Item(CComVariant(static_cast<int>(s)), &section);
        found.push_back(section);
    }
    return found;
}

// A section's boxes, in collection order.
std::vector<CComPtr<IFVControl>> SectionControls(IFVSection* section) {
    std::vector<CComPtr<IFVControl>> found;
    CComPtr<IFVControls> items = GetEngineChild<IFVControls>(section, &IFVSection::get_Controls);
    const LONG count = GetEngineValue(items.p, &IFVControls::get_Count, LONG(0));
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVControl> control;
        items->get_Item(CComVariant(static_cast<int>(i)), &control);
        found.push_back(control);
    }
    return found;
}

// What a control shows and where, as text, by its name.
std::map<std::string, std::string> ControlsOf(IFolvoReport* report) {
    // The map is keyed and sorted by name, so two reports compare equal even when their boxes come
    // in a different order. Where a name occurs twice, the later box replaces the earlier one.
    std::map<std::string, std::string> controls;
    for (const CComPtr<IFVSection>& section : ReportSections(report)) {
        for (const CComPtr<IFVControl>& control : SectionControls(section)) {
            std::string shown;
            shown += "type " + std::to_string(GetEngineValue(
                                   control.p, &IFVControl::get_ControlType, fvctStaticBox));
            // std::to_string writes six decimals, so a left of 2 becomes "2.000000" and positions
            // are compared to that precision. LengthsOf below compares the raw doubles instead.
            for (double value : {GetEngineValue(control.p, &IFVControl::get_Left, 0.0),
                                 GetEngineValue(control.p, &IFVControl::get_Top, 0.0),
                                 GetEngineValue(control.p, &IFVControl::get_Width, 0.0),
                                 GetEngineValue(control.p, &IFVControl::get_Height, 0.0)})
                shown += " " + std::to_string(value);
            // Each box is asked for one interface after another in separate tests, with no else
            // between them. A kind that answers to none of them is still described by its type,
            // rectangle and font.
            if (auto box = QueryEngine<IFVStaticBox>(control))
                shown += " text " + std::string(GetEngineText(box.p, &IFVStaticBox::get_Text)) +
                         " parameter " +
                         std::string(GetEngineText(box.p, &IFVStaticBox::get_Parameter));
            if (auto box = QueryEngine<IFVMemoBox>(control))
                shown += " text " + std::string(GetEngineText(box.p, &IFVMemoBox::get_Text));
            if (auto box = QueryEngine<IFVFieldBox>(control))
                shown += " field " + std::string(GetEngineText(box.p, &IFVFieldBox::get_DataField));
            if (auto box = QueryEngine<IFVSummaryBox>(control))
                shown += " fields " +
                         std::string(GetEngineText(box.p, &IFVSummaryBox::get_DataField)) +
                         " format " + std::string(GetEngineText(box.p, &IFVSummaryBox::get_Format));
            if (auto box = QueryEngine<IFVSystemVarBox>(control))
                shown += " variable " +
                         std::to_string(GetEngineValue(box.p, &IFVSystemVarBox::get_SystemVar,
                                                       fvsvPageNumber)) +
                         " format " +
                         std::string(GetEngineText(box.p, &IFVSystemVarBox::get_Format));
            // The font is read through the common control interface, so it is recorded for every
            // kind of box.
            CComPtr<IFVFont> font = GetEngineChild<IFVFont>(control.p, &IFVControl::get_Font);
            shown += " font " + std::string(GetEngineText(font.p, &IFVFont::get_Name)) + " " +
                     std::to_string(GetEngineValue(font.p, &IFVFont::get_Point, SHORT(0))) + " " +
                     std::to_string(GetEngineValue(font.p, &IFVFont::get_Weight, SHORT(0)));
            controls[std::string(GetEngineText(control.p, &IFVControl::get_Name))] = shown;
        }
    }
    return controls;
}

// Builds a design from the source and saves it into a separate new report, which leaves the source
// available as the yardstick for the comparison. The fixture ends with this function, while the
// posted report lives on through the returned pointer.
CComPtr<IFolvoReport> Posted(IFolvoReport* source) {
    DesignerFixture fixture;
    fixture.AttachReport(source);
    CComPtr<IFolvoReport> posted = NewReport();
    fixture.Root().Save(posted, fvdes::kWithChildren);
    return posted;
}

TEST(ShippedTemplates, PostedTwiceTheSameAndEveryControlKept) {
    // Declared ahead of the loop so that the check at the end of the test covers the whole run.
    ui::TestDriver boxes;
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / "report")) {
        if (entry.path().extension() != ".rpt")
            continue;
        // Counted so that a folder without templates fails the test at the end, where the loop
        // alone would pass without having checked anything.
        ++templates;
        SCOPED_TRACE(entry.path().filename().string());
        CComPtr<IFolvoReport> original = LoadShipped(entry.path());
        CComPtr<IFolvoReport> first = Posted(original);
        // The second post starts from the result of the first, not from the original, so it shows
        // whether posting has reached a stable text.
        CComPtr<IFolvoReport> second = Posted(first);
        // The original's text is left out of this comparison: here only the two posts must agree.
        // What must survive from the original is checked control by control below.
        EXPECT_EQ(TemplateOf(first), TemplateOf(second));
        // Two empty maps would compare equal, so the original must have at least one named entry
        // for the next check to mean anything.
        EXPECT_FALSE(ControlsOf(original).empty());
        EXPECT_EQ(ControlsOf(first), ControlsOf(original));
        // The detail grid comes back whole.
        CComPtr<IFVDetailGrid> grid =
            GetEngineChild<IFVDetailGrid>(first.p, &IFolvoReport::get_DetailGrid);
        CComPtr<IFVDetailGrid> shipped =
            GetEngineChild<IFVDetailGrid>(original.p, &IFolvoReport::get_DetailGrid);
        // Either both reports have a grid or neither has. This has to be an ASSERT, because the
        // block below tests only the posted grid for null and then reads the shipped one as well.
        ASSERT_EQ(grid == nullptr, shipped == nullptr);
        if (grid) {
            EXPECT_NE(TemplateOf(first).find("Object DetailGrid"), std::string::npos);
            // Only the number of columns is compared with the shipped grid. Their contents are
            // covered between the two posts by the comparison of the template texts.
            EXPECT_EQ(
                GetEngineValue(GetEngineChild<IFVColumns>(grid.p, &IFVDetailGrid::get_Columns).p,
                               &IFVColumns::get_Count, LONG(0)),
                GetEngineValue(GetEngineChild<IFVColumns>(shipped.p, &IFVDetailGrid::get_Columns).p,
                               &IFVColumns::get_Count, LONG(0)));
        }
    }
    EXPECT_GT(templates, 0);
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only when there is at least one message box.
    EXPECT_TRUE(boxes.MessageBoxes().empty()) << boxes.MessageBoxes().front().text;
}

// Opening the designer on a shipped form and closing it without an edit leaves the form as it
// was read: saved to a file, the report gives the shipped file byte for byte, its sections in
// their own order.
TEST(ShippedTemplates, UneditedDesignerPostKeepsTheFileByteForByte) {
    ui::TestDriver boxes;
    // The process id in the folder name keeps test programs running at the same time from writing
    // over each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-unedited-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    int forms = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / "report")) {
        if (entry.path().extension() != ".rpt")
            continue;
        ++forms;
        SCOPED_TRACE(entry.path().filename().string());
        CComPtr<IFolvoReport> report = LoadShipped(entry.path());
        DesignerFixture fixture;
        fixture.AttachReport(report);
        // Post() writes the design back into the attached report itself, unlike Posted() above,
        // which saves into a new one. That is why the same report object is then saved to the
        // file.
        ASSERT_EQ(fixture.Designer().Post(), S_OK);
        const std::filesystem::path saved = folder / entry.path().filename();
        BOOL written = FALSE;
        report->SaveToFile(CComBSTR(saved.string().c_str()), &written);
        ASSERT_TRUE(written);
        // Both files are read in binary mode, so differences in line ends count too.
        const std::string shipped = ReadFile(entry.path());
        const std::string after = ReadFile(saved);
        // Comparing to a bool keeps a failure from printing two whole files; the message names
        // only the first line that differs. When the texts differ only in their final line end,
        // that message is empty, though the check still fails.
        EXPECT_EQ(after == shipped, true) << FirstDifferentLine(after, shipped);
    }
    std::filesystem::remove_all(folder);
    // The exact number of shipped forms, so adding or removing a .rpt file in the report folder
    // means changing it here.
    EXPECT_EQ(forms, 13);
    EXPECT_TRUE(boxes.MessageBoxes().empty()) << boxes.MessageBoxes().front().text;
}

// Sections written back keep the order of the report they came from, whatever it is; a section
// inserted in the designer follows them.
TEST(SectionOrder, KeptAsReadAndInsertedOnesAfter) {
    // The sections are deliberately mixed, with a footer first and kinds repeated, so a post that
    // grouped them by kind would give a different sequence. The names tell sections of the same
    // kind apart.
    const std::string text =
        ReportText("Items Section\n" + SectionText("ReportFooter", "Name='F'\n") +
                   SectionText("PageFooter", "") + SectionText("ReportHeader", "Name='A'\n") +
                   SectionText("ReportFooter", "Name='G'\n") +
                   SectionText("ReportHeader", "Name='B'\n") + "End\n");
    // Collects the value behind each "Type=", which is five characters long, up to the line end:
    // "Type=PageHeader" yields "PageHeader" and a space. It would pick up the types of boxes as
    // well, so it suits this template, whose sections hold none.
    const auto typesOf = [](const std::string& posted) {
        std::string types;
        for (size_t at = posted.find("Type="); at != std::string::npos;
             at = posted.find("Type=", at + 1))
            types += posted.substr(at + 5, posted.find('\n', at) - at - 5) + " ";
        return types;
    };
    DesignerFixture fixture;
    fixture.Attach(text);
    EXPECT_EQ(typesOf(fixture.PostedText()),
              "ReportFooter PageFooter ReportHeader ReportFooter ReportHeader ");
    // Moved within their kind, the report headers swap their places; a new page header goes last.
    fvdes::CFVReportDesign& root = fixture.Root();
    // Index 0 counts among the report headers only, so B comes before A while the places held by
    // report headers in the whole sequence stay the same.
    root.MoveReportHeader(root.ReportHeaders().back().get(), 0);
    root.InsertPageHeader();
    const std::string posted = fixture.PostedText();
    EXPECT_EQ(typesOf(posted),
              "ReportFooter PageFooter ReportHeader ReportFooter ReportHeader PageHeader ");
    // The list of types reads the same whichever report header comes first, so the swap shows only
    // in the order of the names.
    EXPECT_LT(posted.find("Name='B'"), posted.find("Name='A'"));
}

// The lines where two texts differ, by number (1-based), or {0} when their line counts differ.
std::vector<int> DifferentLines(const std::string& actual, const std::string& expected) {
    // Walks both texts in step. "a\nb\n" against "a\nc\n" gives {2}, while "a\n" against "a\nb\n"
    // gives {0}. Zero cannot be mistaken for a line, since numbering starts at 1.
    std::istringstream a(actual);
    std::istringstream e(expected);
    std::string left;
    std::string right;
    std::vector<int> lines;
    for (int line = 1;; ++line) {
        // Both streams are read before either result is tested, so they always stand at the same
        // line.
        const bool more = static_cast<bool>(std::getline(a, left));
        const bool expectedMore = static_cast<bool>(std::getline(e, right));
        // Once one text has run out, the numbers gathered so far are dropped, because an added or
        // removed line shifts the ones after it and they no longer pair up.
        if (more != expectedMore)
            return {0};
        if (!more)
            return lines;
        if (left != right)
            lines.push_back(line);
    }
}

// A column widened by 5 mm (as the column ruler resizes it) changes that column's width in the
// posted template and nothing else, on every shipped form and for every column.
TEST(ShippedTemplates, AResizedColumnChangesItsWidthAndNothingElse) {
    ui::TestDriver boxes;
    int resized = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / "report")) {
        if (entry.path().extension() != ".rpt")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        DesignerFixture fixture;
        fixture.AttachReport(LoadShipped(entry.path()));
        fvdes::CFVDetailGridDesign* grid = fixture.Root().DetailGrid();
        if (!grid)
            continue;
        const std::string before = fixture.PostedText();
        // Half a unit in pixels, rounded to the nearest whole one by adding 0.5 before the cast
        // cuts the fraction off. At 38 pixels a unit this is 19.5, so the step is 19.
        const int step = static_cast<int>(fixture.Root().HorzPixelsPerUnit() * 0.5 + 0.5);
        for (const auto& column : grid->Columns()) {
            SCOPED_TRACE(column->GetName().str());
            // The width is changed through the undo history, because the loop relies on Undo()
            // below to take it back.
            fvdes::SetColumnWidthWithUndo(*column, column->Width().Pixels() + step);
            const std::string after = fixture.PostedText();
            const std::vector<int> lines = DifferentLines(after, before);
            ASSERT_EQ(lines.size(), 1u) << FirstDifferentLine(after, before) << " of "
                                        << lines.size() << " lines";
            // Line numbers start at 1, so reading that many lines leaves the changed one in the
            // variable: for {7}, the seventh read is the last.
            std::istringstream text(after);
            std::string line;
            for (int i = 0; i < lines[0]; ++i)
                std::getline(text, line);
            char width[64];
            // The %g format gives up to six significant digits without trailing zeros, so a width
            // of 2.5 must stand in the template as "Width=2.5".
            std::snprintf(width, sizeof width, "Width=%g", column->Width().Units());
            // The posted text is indented with tabs, which are skipped before comparing.
            EXPECT_EQ(line.substr(line.find_first_not_of('\t')), width);
            // The text taken before the first change serves as the baseline for every column of
            // the form, so each resize has to be undone before the next one begins.
            fixture.Core().UndoHistory().Undo();
            EXPECT_EQ(FirstDifferentLine(fixture.PostedText(), before), "") << "after the undo";
            ++resized;
        }
    }
    // Forms without a grid are skipped, so this makes sure that enough columns were really
    // resized.
    EXPECT_GT(resized, 20);
    EXPECT_TRUE(boxes.MessageBoxes().empty()) << boxes.MessageBoxes().front().text;
}

// Every section's height and every box's left, top, width and height, in collection order.
std::vector<double> LengthsOf(IFolvoReport* report) {
    // A flat list in which each section's height is followed by the four lengths of each of its
    // boxes. Two reports compare equal only if their sections and boxes also come in the same
    // order.
    std::vector<double> lengths;
    for (const CComPtr<IFVSection>& section : ReportSections(report)) {
        lengths.push_back(GetEngineValue(section.p, &IFVSection::get_Height, -1.0));
        for (const CComPtr<IFVControl>& control : SectionControls(section))
            for (auto get : {&IFVControl::get_Left, &IFVControl::get_Top, &IFVControl::get_Width,
                             &IFVControl::get_Height})
                lengths.push_back(GetEngineValue(control.p, get, -1.0));
    }
    return lengths;
}

// Bands and boxes sized in pixels (as the mouse sizes them) and posted: the template text holds
// the very values the post gave the report, no value is short of its pixels, and the design
// read back from the text has the same pixels, in either unit.
TEST(LengthsSetInPixels, SurviveTheTemplateText) {
    ui::TestDriver boxes;
    constexpr int kMost = 160;
    // The length of a pixel in report units depends on the unit, so the whole sequence is run
    // again for each one.
    for (const char* unit : {"", "Unit=inch\n"}) {
        SCOPED_TRACE(unit);
        DesignerFixture fixture;
        fixture.Attach(ReportText("", unit));
        fvdes::CFVReportDesign& root = fixture.Root();
        fvdes::CFVReportHeaderDesign* first = nullptr;
        // The header at index n - 1 gets a height of n pixels, so every size from 1 to 160 occurs
        // once and the size can later be worked out from the index.
        for (int pixels = 1; pixels <= kMost; ++pixels) {
            fvdes::CFVReportHeaderDesign* header = root.InsertReportHeader();
            header->SetHeightPixels(pixels);
            if (!first)
                first = header;
        }
        // All boxes go into the first header. For 7 the rectangle is 7, 7, 14, 14, which gives a
        // left, top, width and height of 7 each. Most of them reach below that header, which is
        // one pixel high and must stay so.
        for (int pixels = 1; pixels <= kMost; ++pixels)
            first->Controls()
                .InsertControl(fvctShapeBox, true)
                ->SetRect(RECT{pixels, pixels, 2 * pixels, 2 * pixels});
        ASSERT_EQ(fixture.Designer().Post(), S_OK);
        const std::vector<double> posted = LengthsOf(fixture.Report());
        CComPtr<IFolvoReport> read = ReportFromTemplate(TemplateOf(fixture.Report()));
        // The doubles are compared exactly, so the template text must carry enough digits to give
        // back the same values.
        EXPECT_EQ(LengthsOf(read), posted);

        DesignerFixture again;
        again.AttachReport(read);
        const auto& headers = again.Root().ReportHeaders();
        ASSERT_EQ(headers.size(), static_cast<size_t>(kMost));
        for (int pixels = 1; pixels <= kMost; ++pixels) {
            const fvdes::CFVLength& height = headers[static_cast<size_t>(pixels - 1)]->Height();
            EXPECT_EQ(height.Pixels(), pixels);
            // A stored length that fell slightly short, such as 6.9999 pixels for 7, would lose a
            // pixel wherever it is cut to a whole number. It may therefore be larger than its
            // pixels, but not smaller.
            EXPECT_GE(height.Units() * again.Root().VertPixelsPerUnit(), pixels);
        }
        // The first header read back is the one that was given all the boxes, and its collection
        // order matches the order of insertion.
        const fvdes::CFVControlsDesign& boxesRead = headers[0]->Controls();
        ASSERT_EQ(boxesRead.GetControlCount(), kMost);
        for (int pixels = 1; pixels <= kMost; ++pixels) {
            const fvdes::CFVControlDesign& box = *boxesRead.GetControl(pixels - 1);
            EXPECT_EQ(box.Left().Pixels(), pixels);
            EXPECT_EQ(box.Width().Pixels(), pixels);
            EXPECT_GE(box.Width().Units() * again.Root().HorzPixelsPerUnit(), pixels);
        }
    }
}

} // namespace
} // namespace fvdestest
