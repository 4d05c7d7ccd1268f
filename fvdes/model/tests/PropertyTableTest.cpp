// The property table: rows per class, rows for mixed selections, item texts, what the editors'
// texts read back as, and commits as undo steps.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/Colors.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/PropertyTable.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"

#include "platform/base/CrtFormat.h"
#include "platform/gdi/SystemColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace fvdestest {
namespace {

using namespace fvdes;

// The counts are compared as one ordered list, so adding a row, dropping one or moving a builder
// within the table fails here and the list has to be changed with it.
TEST(PropertyTable, RowsPerBuilder) {
    const std::vector<std::pair<FVDesignClassCode, int>> expected = {
        {22, 2},   {3, 2},   {1, 15},  {9, 4},   {122, 4}, {1122, 4}, {2122, 5}, {12, 30},
        {8, 3},    {222, 6}, {422, 7}, {322, 4}, {33, 1},   {133, 8},  {233, 8},
        {5, 3},    {1422, 7}, {2422, 1}, {4, 17}, {24, 6},  {124, 2},  {524, 1},
        {324, 1},  {424, 3}, {224, 2}, {14, 8},  {54, 5},   {34, 4},   {44, 4},
        {64, 2},   {6, 4},   {7, 3},
    };
    EXPECT_EQ(DesignerPropertyTable().BuilderCounts(), expected);
}

// Keeps the order of the rows, so a test can ask for the first key as well as count a key.
std::vector<std::string> Keys(const std::vector<CFVPropertyTableEntry*>& rows) {
    std::vector<std::string> keys;
    for (CFVPropertyTableEntry* row : rows)
        keys.push_back(row->item->Key().str());
    return keys;
}

// No report is attached here: which rows a class has follows from its code alone.
TEST(PropertyTable, RowsForEachClass) {
    // A class code holds the code of its base in its trailing digits. 1122 gathers the 2 rows of
    // 22, the 4 of 122 and its own 4, which makes 10; 3122 has no builder of its own and stops at
    // 2 + 4.
    CFVPropertyTable& table = DesignerPropertyTable();
    struct Case {
        FVDesignClassCode code;
        size_t rows;
    };
    // A class shows its own rows and those of every class it derives from.
    for (const Case& c :
         {Case{1, 15}, Case{1122, 2 + 4 + 4}, Case{2122, 2 + 4 + 5}, Case{3122, 2 + 4},
          Case{124, 17 + 6 + 2}, Case{524, 17 + 6 + 1}, Case{424, 17 + 6 + 3}, Case{54, 17 + 5},
          Case{64, 17 + 2}, Case{14, 17 + 8}, Case{34, 17 + 4}, Case{44, 17 + 4}})
        EXPECT_EQ(table.RowsFor(c.code).size(), c.rows) << c.code;
    // Pins the order as well as the count: Height comes first among the ten rows of 1122.
    EXPECT_EQ(Keys(table.RowsFor(1122)).front(), "Height");
}

class TableFixture : public ::testing::Test {
protected:
    // Builds a report with a parameter and a grid before every test, since the length test takes
    // the grid's first column. The header is inserted afterwards, into the attached report, and is
    // the container that Add fills.
    void SetUp() override {
        fixture.Attach(ReportText(ParametersText({"Title"}) + GridText({"A"}, {"X"})));
        header = fixture.Root().InsertReportHeader();
        header->Controls().SetRect(RECT{0, 0, 300, 100}, false);
    }
    // The box belongs to the header's controls and the reference is borrowed, so it must not be
    // used after another Attach has replaced the report.
    CFVControlDesign& Add(int type) { return *header->Controls().InsertControl(type, true); }
    // The items live in the table and keep their state from one call to the next, so values have
    // to be loaded for the elements at hand before a text is read or committed.
    CFVPropertyItem& Row(FVDesignClassCode code, const char* key) {
        CFVPropertyTableEntry* row = DesignerPropertyTable().FindRow(code, key);
        EXPECT_NE(row, nullptr) << key;
        return *row->item;
    }
    // Types the text into the row's editor and commits it into the elements.
    void Commit(CFVPropertyItem& item, const FVElementList& elements, const char* text) {
        // The steps follow an edit by hand. The typed text goes in after ShowInEditor, so that
        // showing the loaded value cannot replace it, and Commit comes last because it reads the
        // editor.
        item.LoadValues(elements);
        item.ShowInEditor(true);
        item.SetEditorText(text);
        item.Commit(elements);
    }
    // Folds both outcomes into one text, so that a table of cases can hold a message or "accepted"
    // in the same column. An accepted text has really changed the elements, and the next case
    // starts from there. Exceptions of other types pass through and fail the test.
    CString Refusal(CFVPropertyItem& item, const FVElementList& elements, const char* text) {
        try {
            Commit(item, elements, text);
        } catch (const FVReuse::CFVException& e) {
            return e.GetText();
        }
        return "accepted";
    }

    DesignerFixture fixture;
    CFVReportHeaderDesign* header = nullptr;
};

TEST_F(TableFixture, MixedSelectionsShareTheirCommonRows) {
    CFVControlDesign& staticBox = Add(fvctStaticBox);
    CFVControlDesign& fieldBox = Add(fvctFieldBox);
    const FVElementList both{&staticBox, &fieldBox};
    const FVDesignClassCode common = CFVPropertyTable::CommonClassCodeOf(both);
    // Both box classes derive from 24, so the selection gets the rows of 4 and 24, while Text,
    // which is not among those, must not turn up.
    EXPECT_EQ(common, 24);
    std::vector<CFVPropertyTableEntry*> rows = DesignerPropertyTable().RowsFor(common);
    const std::vector<std::string> keys = Keys(rows);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Text"), 0);
    CFVPropertyTable::Refresh(rows, both);
    // One name cannot go to two elements, as names are unique in a report, so the row stays listed
    // but is disabled; WordWrap can be set on both boxes together.
    EXPECT_FALSE(DesignerPropertyTable().FindRow(common, "Name")->item->IsEnabled());
    EXPECT_TRUE(DesignerPropertyTable().FindRow(common, "WordWrap")->item->IsEnabled());
    // Refreshing the same rows for a single box has to enable Name again: the state is worked out
    // per selection and does not stick to the item.
    CFVPropertyTable::Refresh(rows, {&staticBox});
    EXPECT_TRUE(DesignerPropertyTable().FindRow(common, "Name")->item->IsEnabled());
    CFVLineDesign* line = static_cast<CFVLineDesign*>(&Add(fvctLine));
    std::vector<CFVPropertyTableEntry*> boxRows = DesignerPropertyTable().RowsFor(4);
    // With a line in the selection BackColor goes off while Dock stays on, so enabling is decided
    // row by row and not for the whole selection.
    CFVPropertyTable::Refresh(boxRows, FVElementList{&staticBox, line});
    EXPECT_FALSE(DesignerPropertyTable().FindRow(4, "BackColor")->item->IsEnabled());
    EXPECT_TRUE(DesignerPropertyTable().FindRow(4, "Dock")->item->IsEnabled());
}

TEST_F(TableFixture, ItemTexts) {
    CFVControlDesign& box = Add(fvctStaticBox);
    const FVElementList one{&box};
    struct Case {
        const char* key;
        bool native;
        const char* text;
    };
    // Bit 1 is the left edge and bit 8 the bottom one, and the text lists them in that order,
    // separated by a comma.
    box.PutBorderStyles(1 | 8, fvckGeometry);
    for (const Case& c :
         {Case{"BorderStyles", true, "画左,画下"},
          Case{"BorderStyles", false, "DrawLeft,DrawBottom"}, Case{"Visible", true, "是"},
          Case{"Visible", false, "True"}, Case{"TextAlign", true, "左中"},
          Case{"TextAlign", false, "MiddleLeft"}, Case{"ForeColor", true, "WindowText"},
          Case{"Location", true, "0.00,0.00"}, Case{"BorderWidth", true, "1"}}) {
        // The lookup by 124 also finds rows that come from a base class, such as BorderStyles and
        // Location, which other tests reach through code 4.
        CFVPropertyItem& item = Row(124, c.key);
        item.LoadValues(one);
        EXPECT_EQ(item.GetText(c.native), c.text) << c.key;
    }
    // No values are loaded for this row: its text is a fixed label in the chosen language, not
    // something read from an element.
    EXPECT_EQ(Row(1, "Parameters").GetText(true), "(参数集合)");
    EXPECT_EQ(Row(1, "Parameters").GetText(false), "(Parameters)");
}

TEST_F(TableFixture, FontTexts) {
    FVFontValue font;
    font.font.lfHeight = -16; // 12 points at 96 pixels per inch
    std::strcpy(font.font.lfFaceName, "宋体");
    // Stands outside the table and gets null for its last two arguments, which is enough here
    // because the test sets the value itself and reads back the text.
    CFVFontPropertyItem item("Font", "字体", nullptr, nullptr);
    // The two weights lie on either side of the limit for bold: 600 adds nothing to the text, 700
    // adds the bold word.
    for (const auto& [weight, text] :
         {std::pair{600, "宋体(12)"}, std::pair{700, "宋体(12),粗体"}}) {
        font.font.lfWeight = weight;
        item.SetValue(font);
        EXPECT_EQ(item.GetText(true), text);
    }
    // The weight is still 700 from the last pass of the loop, which is why Bold leads the expected
    // text.
    font.font.lfItalic = 1;
    font.font.lfUnderline = 1;
    item.SetValue(font);
    // Passing false turns the style words into English; the face name is data and stays as it is.
    EXPECT_EQ(item.GetText(false), "宋体(12),Bold,Italic,Underline");
    // The size the font holds, in points x 10,000, shown as it is.
    font.font.lfWeight = FW_NORMAL;
    // Styles left over from the step above would be appended to each of the texts below.
    font.font.lfItalic = 0;
    font.font.lfUnderline = 0;
    for (const auto& [size, text] : {std::pair{105000LL, "宋体(10.5)"}, std::pair{90000LL, "宋体(9)"},
                                     std::pair{72500LL, "宋体(7.25)"}}) {
        // The height still says 12 points, so the expected texts show that a size, once set, wins
        // over it: 72500 / 10,000 gives 7.25, with no rounding to whole points and no trailing
        // zeros.
        font.size = size;
        item.SetValue(font);
        EXPECT_EQ(item.GetText(true), text);
    }
}

TEST_F(TableFixture, EditorTextsReadBack) {
    CFVControlDesign& box = Add(fvctShapeBox);
    const FVElementList one{&box};
    struct Case {
        FVDesignClassCode code;
        const char* key;
        const char* typed;
        const char* refusal; // "accepted" when the text is a value
    };
    // Numbers may carry blanks around them and a plus sign, but the whole text must be a number. A
    // whole number outside the 16-bit range, such as 70000 or -32769, one below the lowest, gets
    // the range message instead of the syntax one. A pair without a comma is refused as a pair,
    // while a bad half is named by itself. Set items are taken in either language and in any case,
    // and an empty item between two commas is skipped.
    const Case cases[] = {
        {14, "PenWidth", " 12 ", "accepted"},
        {14, "PenWidth", "+7", "accepted"},
        {14, "PenWidth", "70000", "'70000' 超出了属性值的取值范围。"},
        {14, "PenWidth", "-32769", "'-32769' 超出了属性值的取值范围。"},
        {14, "PenWidth", "abc", "'abc' 不是一个有效的整数属性值。"},
        {14, "PenWidth", "12abc", "'12abc' 不是一个有效的整数属性值。"},
        {14, "PenWidth", "", "'' 不是一个有效的整数属性值。"},
        {4, "Location", "1.5", "'1.5' 不是一个有效的数字对属性值。"},
        {4, "Location", "1.5,x", "'x' 不是一个有效的数字属性值。"},
        {4, "Location", "1.5, 0.25", "accepted"},
        {4, "BorderStyles", "画左,画上", "accepted"},
        {4, "BorderStyles", "DrawLeft,,drawtop", "accepted"},
        {4, "BorderStyles", "DrawLeft,Up", "'Up' 不是一个有效的集合项属性值。"},
        {4, "Dock", "不应用", "accepted"},
        {4, "Dock", "Nowhere", "'Nowhere' 不是一个有效的集合项属性值。"},
    };
    // All cases run on the same box one after another, so the accepted ones add up on it.
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(Row(c.code, c.key), one, c.typed), c.refusal) << c.key << " " << c.typed;
    Commit(Row(4, "BorderStyles"), one, "画左,画上");
    // Left is bit 1 and top is bit 2, together 3.
    EXPECT_EQ(box.BorderStyles(), 3);
    // This position comes from the accepted "1.5, 0.25" in the table above; the blank after the
    // comma did not spoil the second number.
    EXPECT_NEAR(box.Left().Units(), 1.5, 1e-12);
    EXPECT_NEAR(box.Top().Units(), 0.25, 1e-12);

    CFVPropertyItem& spacing = Row(1, "PageDivideSpacing");
    // A unit behind the number is refused as a whole; reading just the leading 0.5 would quietly
    // take a text whose unit may differ from the report's.
    EXPECT_EQ(Refusal(spacing, {&fixture.Root()}, "0.5cm"), "'0.5cm' 不是一个有效的数字属性值。");
    EXPECT_EQ(Refusal(spacing, {&fixture.Root()}, "0.5"), "accepted");
    EXPECT_NEAR(fixture.Root().PageDivideSpacing().Units(), 0.5, 1e-12);
}

TEST_F(TableFixture, RefusedValuesRecordNothing) {
    CFVControlDesign& box = Add(fvctStaticBox);
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    // Taken after the box is inserted, so that what the insertion itself records does not count.
    const int before = history.Count();
    // Three kinds of refusal go through the same commit: a number outside its range, a column the
    // grid does not have and a parameter the report does not have.
    EXPECT_EQ(Refusal(Row(1, "GridColsPerUnit"), {&fixture.Root()}, "60"),
              "GridColsPerUnit属性值必须在1到50之间。");
    EXPECT_EQ(Refusal(Row(4, "AlignColumn"), {&box}, "Nope"), "不存在 'Nope' 列");
    EXPECT_EQ(Refusal(Row(124, "Parameter"), {&box}, "Nope"), "不存在 'Nope' 参数");
    EXPECT_EQ(history.Count(), before);
    // A commit that made its step and then undid it would leave the count right but a redo behind.
    EXPECT_FALSE(history.CanRedo());
}

// Every length row refuses a value off the page (below 0, or past the paper inside its margins)
// with a message naming the row and its range, and records nothing; a box's lengths keep it
// inside its section, so its range is what its other length leaves; a value on the page is
// taken, and so is a part of a value that stays as it was, wherever it lies.
TEST_F(TableFixture, LengthsOffThePageRefused) {
    CFVReportDesign& root = fixture.Root();
    // The upright A4 sheet is 21 by 29.7 cm: 21 - 3 - 4 leaves 14 across and 29.7 - 1 - 2 leaves
    // 26.7 down.
    root.StorePageSetup(A4Setup(1, 2, 3, 4)); // 14 cm across and 26.7 cm down print
    // Sets the 5 cm that bound the boxes downwards in the cases below.
    header->SetHeightUnits(5);
    CFVControlDesign& box = Add(fvctStaticBox);
    CFVControlDesign& line = Add(fvctLine);
    CFVControlDesign& placed = Add(fvctStaticBox);
    // The setter takes a value off the page without a check, which a commit would refuse. It gives
    // the case where Left stays at -1 while Top changes.
    placed.SetLeftUnits(-1); // as a stored template may place it
    CFVDetailGridDesign& grid = *root.DetailGrid();
    CFVColumnDesign& column = *grid.Columns().front();
    struct Case {
        CFVDesignElement* element;
        const char* key;
        const char* typed;
        const char* refusal; // "accepted" when the value is taken
    };
    // The order of the cases matters, since each range depends on what was accepted before. The
    // box starts at 0,0 and may be 14 by 5. Once it is 4 by 2, its left edge may go to 14 - 4 = 10
    // and its top to 5 - 2 = 3. Placed at 10,3 it leaves a width of 14 - 10 = 4, so 4.01 is
    // refused. It also reaches down to 3 + 2 = 5, which becomes the least height of the header.
    const Case cases[] = {
        {&box, "Size", "14.01,1",
         "大小(宽度)的值 14.01 超出了范围：必须在 0 到 14 厘米之间（部件框不能超出页边距以内的"
         "宽度 14 厘米）。"},
        {&box, "Size", "1,-0.01",
         "大小(高度)的值 -0.01 超出了范围：必须在 0 到 5 厘米之间（部件框不能超出所在节的高度 5 "
         "厘米）。"},
        {&box, "Size", "14,5", "accepted"},
        {&box, "Size", "4,2", "accepted"},
        {&box, "Location", "-1,0",
         "位置(左)的值 -1 超出了范围：必须在 0 到 10 厘米之间（部件框不能超出页边距以内的宽度 14 "
         "厘米）。"},
        {&box, "Location", "0,1e300",
         "位置(上)的值 1e+300 超出了范围：必须在 0 到 3 厘米之间（部件框不能超出所在节的高度 5 "
         "厘米）。"},
        {&box, "Location", "10,3", "accepted"},
        {&box, "Size", "4.01,2",
         "大小(宽度)的值 4.01 超出了范围：必须在 0 到 4 厘米之间（部件框不能超出页边距以内的宽度 "
         "14 厘米）。"},
        {&placed, "Location", "-1,2", "accepted"},
        {&line, "X2Y2", "15,1",
         "X2Y2(X2)的值 15 超出了范围：必须在 0 到 14 厘米之间（部件框不能超出页边距以内的宽度 14 "
         "厘米）。"},
        {&line, "X1Y1", "0,-2",
         "X1Y1(Y1)的值 -2 超出了范围：必须在 0 到 5 厘米之间（部件框不能超出所在节的高度 5 厘米）"
         "。"},
        {&line, "X1Y1", "15,-2",
         "X1Y1(X1)的值 15 超出了范围：必须在 0 到 14 厘米之间（部件框不能超出页边距以内的宽度 14 "
         "厘米）。\n"
         "X1Y1(Y1)的值 -2 超出了范围：必须在 0 到 5 厘米之间（部件框不能超出所在节的高度 5 厘米）"
         "。"},
        {header, "Height", "-5",
         "高度的值 -5 超出了范围：必须在 5 到 26.7 厘米之间（其中的部件框需要 5 厘米的高度；要"
         "更矮，请先移动或缩小这些部件框）。"},
        {header, "Height", "26.71",
         "高度的值 26.71 超出了范围：必须在 5 到 26.7 厘米之间（页边距以内的高度）。"},
        {&column, "Width", "-1",
         "宽度的值 -1 超出了范围：必须在 0 到 14 厘米之间（页边距以内的宽度）。"},
        {&column, "Width", "14", "accepted"},
        {&root, "PageDivideSpacing", "26.8",
         "页分割间隙的值 26.8 超出了范围：必须在 0 到 26.7 厘米之间（页边距以内的高度）。"},
        {&grid, "PageColumnSpacing", "-0.5",
         "页栏间隙的值 -0.5 超出了范围：必须在 0 到 14 厘米之间（页边距以内的宽度）。"},
    };
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    // Setting up recorded steps of its own; from an empty history the count must equal the number
    // of accepted cases.
    history.Clear();
    int accepted = 0;
    for (const Case& c : cases) {
        // The row is looked up by the element's own class code, which also reaches the rows of its
        // base classes.
        const CString refusal = Refusal(Row(c.element->GetClassCode(), c.key), {c.element}, c.typed);
        EXPECT_EQ(refusal.str(), c.refusal) << c.key << " " << c.typed;
        accepted += refusal == "accepted";
        // Checked after every case: an accepted pair is one step although it sets two lengths, and
        // a refused one adds none, even when one of its numbers was good.
        EXPECT_EQ(history.Count(), accepted) << c.key << " " << c.typed;
    }
    // Compared exactly, because a typed length is kept in units as it was typed. Rounded to whole
    // pixels, 10 cm would come back as about 10.001.
    EXPECT_EQ(box.Left().Units(), 10);
    EXPECT_EQ(box.Width().Units(), 4);
    EXPECT_EQ(box.Top().Units(), 3);
    EXPECT_EQ(column.Width().Units(), 14);
    EXPECT_EQ(root.PageDivideSpacing().Units(), 0);

    // In inches the range is the same paper's; both numbers out of range are named.
    root.PutUnit(fvmuInch, fvckContent);
    // The box is still 4 by 2 cm at 10,3, so the limits are 4 / 2.54 = 1.5748 and 2 / 2.54 =
    // 0.787402, shown with six significant digits. Each number gets its own line in the message.
    EXPECT_EQ(Refusal(Row(4, "Size"), {&box}, "5.6,1"),
              "大小(宽度)的值 5.6 超出了范围：必须在 0 到 1.5748 英寸之间（部件框不能超出页边距以内"
              "的宽度 5.51181 英寸）。\n"
              "大小(高度)的值 1 超出了范围：必须在 0 到 0.787402 英寸之间（部件框不能超出所在节的"
              "高度 1.9685 英寸）。");
}

// A band's height is at least what its boxes need to stay inside it as they are arranged when it
// shrinks: that height is taken and leaves every box inside, a hundredth less is refused naming
// the range. A box anchored to the bottom alone rises with the edge, one anchored to both edges
// shrinks with it, one centred keeps only its height, docked boxes keep theirs.
TEST_F(TableFixture, BandHeightNoLessThanItsBoxesNeed) {
    // Left and width are the same for all boxes, as only the vertical layout matters here; a case
    // adds its keys for the rest.
    const auto box = [](const std::string& keys) {
        return ControlText("StaticBox", "Left=1\nWidth=2\n" + keys);
    };
    struct Case {
        const char* what;
        std::string boxes;
        double least;
        const char* refusal; // of a hundredth less
    };
    const char* const range = "超出了范围：必须在 ";
    // Each band starts 5 cm high. The box anchored to the bottom alone ends at 4, keeps the 1 cm
    // below it and needs 1 + 1 = 2. The one anchored to both edges keeps 1 cm above and 2 below,
    // so at 3 its own height has shrunk to nothing. The centred one needs just its height of 2,
    // and the docked pair 1 + 1.5 = 2.5.
    const Case cases[] = {
        {"no box", "", 0, "0 到 26.7 厘米之间（页边距以内的高度）。"},
        {"left where it is", box("Top=1\nHeight=2\n"), 3,
         "3 到 26.7 厘米之间（其中的部件框需要 3 厘米的高度；要更矮，请先移动或缩小这些部件框）。"},
        {"the lowest of two", box("Top=0.5\nHeight=1\n") + box("Top=2\nHeight=1.5\n"), 3.5,
         "3.5 到 26.7 厘米之间（其中的部件框需要 3.5 厘米的高度；要更矮，请先移动或缩小这些部件"
         "框）。"},
        {"anchored to the bottom alone", box("Anchor=[Left|Bottom]\nTop=3\nHeight=1\n"), 2,
         "2 到 26.7 厘米之间（其中的部件框需要 2 厘米的高度；要更矮，请先移动或缩小这些部件框）。"},
        {"anchored to the top and bottom", box("Anchor=[Left|Top|Bottom]\nTop=1\nHeight=2\n"), 3,
         "3 到 26.7 厘米之间（其中的部件框需要 3 厘米的高度；要更矮，请先移动或缩小这些部件框）。"},
        {"centred down", box("Center=Vertical\nTop=1\nHeight=2\n"), 2,
         "2 到 26.7 厘米之间（其中的部件框需要 2 厘米的高度；要更矮，请先移动或缩小这些部件框）。"},
        {"docked to the top and the bottom",
         box("Dock=Top\nHeight=1\n") + box("Dock=Bottom\nHeight=1.5\n"), 2.5,
         "2.5 到 26.7 厘米之间（其中的部件框需要 2.5 厘米的高度；要更矮，请先移动或缩小这些部件"
         "框）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh report for each case, so that anchors are measured from the 5 cm in the template
        // and not from the height the previous case left. The header made in SetUp belongs to the
        // report replaced here and is not used.
        fixture.Attach(ReportText("Items Section\n" +
                                  SectionText("ReportHeader", "Height=5\n", c.boxes) + "End\n"));
        // 26.7 cm down print.
        fixture.Root().StorePageSetup(A4Setup(1, 2, 0, 0));
        CFVReportHeaderDesign& band = *fixture.Root().ReportHeaders().front();
        CFVPropertyItem& height = Row(band.GetClassCode(), "Height");
        // One text serves as the typed value and as the value quoted in the message, so both have
        // the same digits; for 3.5 it is "3.49".
        const std::string less = crt::FormatGeneral(c.least - 0.01);
        // Refused first, while the band is still 5 cm high, so the limit is worked out from the
        // original layout; the accepted height follows.
        EXPECT_EQ(Refusal(height, {&band}, less.c_str()).str(),
                  "高度的值 " + less + " " + range + c.refusal);
        EXPECT_EQ(Refusal(height, {&band}, crt::FormatGeneral(c.least).c_str()), "accepted");
        EXPECT_EQ(band.Height().Units(), c.least);
        for (const auto& placed : band.Controls().Controls()) {
            // A box that moves up with the bottom edge could leave the band at its top, so both
            // ends are checked.
            EXPECT_GE(placed->Top().Units(), 0) << placed->GetName();
            // The small allowance is for rounding in the sum of top and height.
            EXPECT_LE(placed->Top().Units() + placed->Height().Units(), c.least + 1e-9)
                << placed->GetName();
        }
    }
}

TEST_F(TableFixture, OneCommitIntoSeveralElementsIsOneStep) {
    CFVControlDesign& a = Add(fvctStaticBox);
    CFVControlDesign& b = Add(fvctStaticBox);
    CFVControlDesign& c = Add(fvctStaticBox);
    // Gives one box a different value, so that the loaded values disagree and undoing has to
    // restore each box's own width, not one shared value.
    b.PutBorderWidth(3, fvckGeometry);
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    const int before = history.Count();
    CFVPropertyItem& width = Row(4, "BorderWidth");
    const FVElementList three{&a, &b, &c};
    width.LoadValues(three);
    EXPECT_FALSE(width.ValuesAgree());
    Commit(width, three, "2");
    EXPECT_EQ(a.BorderWidth(), 2);
    EXPECT_EQ(b.BorderWidth(), 2);
    EXPECT_EQ(c.BorderWidth(), 2);
    // All three changes must come back with a single undo.
    EXPECT_EQ(history.Count(), before + 1);
    history.Undo();
    EXPECT_EQ(a.BorderWidth(), 1);
    EXPECT_EQ(b.BorderWidth(), 3);
    EXPECT_EQ(c.BorderWidth(), 1);
}

TEST(Colors, ResolvedSystemColours) {
    // The top bit marks a system colour and the low part is its index; every index up to
    // COLOR_MENUBAR has to give what the platform itself returns.
    for (int index = 0; index <= COLOR_MENUBAR; ++index)
        EXPECT_EQ(ResolveColor(0x80000000u | static_cast<DWORD>(index)), GetSysColor(index))
            << index;
    EXPECT_EQ(ResolveColor(0x80000005), GetSysColor(COLOR_WINDOW));
    // Without the top bit the value is already a colour and comes back unchanged.
    EXPECT_EQ(ResolveColor(0x00FF0000), 0x00FF0000u);
}

} // namespace
} // namespace fvdestest
