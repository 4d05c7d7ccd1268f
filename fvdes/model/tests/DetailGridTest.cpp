// The detail grid's design on models loaded from templates built in code: the title cell tree
// and its levels, content cells under their title cells, save order, cells found by column name,
// free and normal cells, occupy-column headers, the name lists of groups and headers, scrolling,
// page columns, unit changes and the columns made from fields.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/PropertyTable.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVDetailGrid.h"

#include "platform/gdi/RecordingContext.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// The columns of the content row's cells, in container order.
std::string ContentOrderOf(const CFVColumnContentDesign& row) {
    // A cell without a column adds "?", so a lost pairing changes the text instead of crashing
    // here. Names are joined without a separator, which stays readable only with one-letter column
    // names.
    std::string text;
    for (int i = 0; i < row.GetContainerCount(); ++i) {
        auto* cell = static_cast<CFVColumnContentCellDesign*>(row.GetContainer(i));
        text += cell->Column() ? cell->Column()->GetName().str() : "?";
    }
    return text;
}

// Holds one design and the message box driver for each test. The accessors ask the root again on
// each call, so a test may attach several templates in turn, but a reference taken from them
// belongs to the template attached at that time.
class GridFixture : public ::testing::Test {
protected:
    void Attach(const std::string& grid, const std::string& reportKeys = "") {
        fixture.Attach(ReportText(grid, reportKeys));
    }
    CFVDetailGridDesign& Grid() { return *fixture.Root().DetailGrid(); }
    CFVColumnTitleDesign& Titles() { return Grid().TitleRow(); }
    // The lookup result is dereferenced unchecked, so the name must be a column of the loaded
    // grid. Where two columns share a name, go through Columns() by index instead.
    CFVColumnDesign& Column(const char* name) { return *Grid().ColumnByName(name); }

    // Declared before the fixture, so it is constructed first and destroyed last and is there for
    // the design's whole life.
    ui::TestDriver driver;
    DesignerFixture fixture;
};

// Three columns with A standing alone and G spanning B and C. The tree reads "A,G[B,C]" and has
// two levels.
std::string AbcWithGroupOverBc() {
    return GridTemplateText({}, {"A", "B", "C"}, "",
                            TitleCellItem("A") +
                                GroupTitleItem("G", TitleCellItem("B") + TitleCellItem("C")));
}

// Follows one tree through layout and through the loss of its group title. The cells take their
// places by level, and deleting G must cost neither a column nor a column's title cell.
TEST_F(GridFixture, TitleTreeLaysOutLevelsAndKeepsColumnsWhenAGroupTitleGoes) {
    Attach(AbcWithGroupOverBc());
    EXPECT_EQ(TitleTreeText(Titles().TopLevel()), "A,G[B,C]");
    EXPECT_EQ(Titles().LevelCount(), 2);
    // An odd height on purpose: two levels cannot share 49 pixels evenly, so Relayout brings the
    // row down to 48, which is 24 for each level.
    Titles().SetHeightPixels(49);
    Titles().Relayout();
    EXPECT_EQ(Titles().Height().Pixels(), 48);
    Titles().Layout();
    CFVColumnTitleCellDesign* group = Titles().TopLevel()[1];
    // A cell's rectangle ends above the line drawn under it, so the expected bottoms are the
    // level's edge less this width.
    const int rowLine = Grid().ShownRowLineWidth();
    EXPECT_EQ(group->Rect().top, 0);
    EXPECT_EQ(group->Rect().bottom, 24 - rowLine);
    EXPECT_EQ(group->Rect().left, Column("B").TitleCell()->Rect().left);
    EXPECT_EQ(group->Rect().right, Column("C").TitleCell()->Rect().right);
    // A has no group title above it and stretches over both levels, so its bottom is that of B and
    // C, although those start only at 24.
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(Column(name).TitleCell()->Rect().bottom, 48 - rowLine) << name;
    EXPECT_EQ(Column("B").TitleCell()->Rect().top, 24);

    // With true the cells below the group title survive and move up into its place, which turns
    // "A,G[B,C]" into "A,B,C" and leaves one level.
    Grid().DeleteTitleCell(group, true);
    EXPECT_EQ(TitleTreeText(Titles().TopLevel()), "A,B,C");
    EXPECT_EQ(Titles().LevelCount(), 1);
    EXPECT_EQ(Grid().Columns().size(), 3u);
    // The row's containers count group titles as well as column titles, so three shows that G
    // itself is gone from the row and not just from the tree.
    EXPECT_EQ(Titles().GetContainerCount(), 3);
}

// The level count is the depth of the deepest branch, not the number of group titles.
TEST_F(GridFixture, LevelCountsFollowTheDeepestGroupTitle) {
    struct Case {
        const char* what;
        std::string titles;
        int levels;
    };
    // Each title text names A, B and C, because a column without a title cell would get a default
    // one and alter the tree. In "nested", G over H over B makes three levels. A group title with
    // nothing below it still counts the level beneath it, so "empty group" gives two.
    const Case cases[] = {
        {"flat", TitleCellItem("A") + TitleCellItem("B") + TitleCellItem("C"), 1},
        {"one group",
         TitleCellItem("A") + GroupTitleItem("G", TitleCellItem("B") + TitleCellItem("C")), 2},
        {"nested",
         GroupTitleItem("G", TitleCellItem("A") + GroupTitleItem("H", TitleCellItem("B"))) +
             TitleCellItem("C"),
         3},
        {"empty group",
         TitleCellItem("A") + TitleCellItem("B") + TitleCellItem("C") + GroupTitleItem("E", ""), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Attach(GridTemplateText({}, {"A", "B", "C"}, "", c.titles));
        EXPECT_EQ(Titles().LevelCount(), c.levels);
        // The count the row reports and the one worked out from the tree are both checked, so that
        // the two cannot drift apart unnoticed.
        EXPECT_EQ(Titles().ComputeLevelCount(), c.levels);
    }
}

// The template lists the content cells as A, B, C but the title cells as C, A, B, so each order
// can be told from the other on screen and after saving.
TEST_F(GridFixture, ContentCellsStandUnderTheirTitleCellsAndSaveInTheTreesOrder) {
    Attach(GridTemplateText({}, {"A", "B", "C"},
                            ContentCellItem("A") + ContentCellItem("B") + ContentCellItem("C"),
                            TitleCellItem("C") + TitleCellItem("A") + TitleCellItem("B")));
    Grid().InvalidateAll();
    // The title tree decides the order of the content row. The order of the content items in the
    // template does not.
    EXPECT_EQ(ContentOrderOf(Grid().ContentRow()), "CAB");
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_EQ(Column(name).ContentCell()->Rect().left, Column(name).TitleCell()->Rect().left)
            << name;
        EXPECT_EQ(Column(name).ContentCell()->Rect().right, Column(name).TitleCell()->Rect().right)
            << name;
    }
    // Matching edges would also hold if the cells all lay on one spot. This shows that C really
    // stands left of A.
    EXPECT_LT(Column("C").ContentCell()->Rect().left, Column("A").ContentCell()->Rect().left);

    // The engine keeps its columns in the design's column order and its title cells in the
    // tree's.
    CComPtr<IFolvoReport> posted = ReportFromTemplate(fixture.PostedText());
    CComPtr<IFVDetailGrid> grid;
    posted->get_DetailGrid(&grid);
    DesignerFixture reloaded;
    reloaded.AttachReport(posted);
    CFVDetailGridDesign& again = *reloaded.Root().DetailGrid();
    // The column list keeps A, B, C while the title tree keeps C, A, B. Saving must not sort one
    // by the other.
    ASSERT_EQ(again.Columns().size(), 3u);
    EXPECT_EQ(again.Columns()[0]->GetName(), "A");
    EXPECT_EQ(again.Columns()[1]->GetName(), "B");
    EXPECT_EQ(again.Columns()[2]->GetName(), "C");
    EXPECT_EQ(TitleTreeText(again.TitleRow().TopLevel()), "C,A,B");
}

// A group title has no column of its own, so what has to survive the save is its nesting around B
// and C.
TEST_F(GridFixture, SavedGroupTitlesEncloseTheirColumns) {
    Attach(AbcWithGroupOverBc());
    DesignerFixture reloaded;
    reloaded.Attach(fixture.PostedText());
    EXPECT_EQ(TitleTreeText(reloaded.Root().DetailGrid()->TitleRow().TopLevel()), "A,G[B,C]");
}

// Cells find their columns by name: a cell naming no column is dropped with the load message,
// columns of one name take cells in order, and a column left without cells gets default ones.
TEST_F(GridFixture, CellsArePairedWithColumnsByNameOnLoad) {
    // Two columns are named A and only the first cell for A has a data field, so F shows which of
    // the two columns took which cell. Neither row has a cell for B.
    Attach(GridTemplateText({"F"}, {"A", "A", "B"},
                            ContentCellItem("A", "DataField='F'\n") + ContentCellItem("A"),
                            TitleCellItem("A") + TitleCellItem("A")));
    ASSERT_EQ(Grid().Columns().size(), 3u);
    // Goes through the columns themselves, since a lookup by name cannot tell the two columns
    // named A apart.
    for (auto& column : Grid().Columns()) {
        SCOPED_TRACE(column->GetName().str());
        ASSERT_NE(column->ContentCell(), nullptr);
        ASSERT_NE(column->TitleCell(), nullptr);
        // The link has to hold in both directions: the column points at its cell and the cell
        // points back at that same column.
        EXPECT_EQ(column->ContentCell()->Column(), column.get());
        EXPECT_EQ(column->TitleCell()->Column(), column.get());
    }
    // Two cells come from the template and the third is the default one for B. The same holds for
    // the title row.
    EXPECT_EQ(Grid().ContentRow().GetContainerCount(), 3);
    EXPECT_EQ(Titles().GetContainerCount(), 3);
    EXPECT_EQ(Grid().Columns()[0]->ContentCell()->DataFieldName(), "F");
    // The column no cell named has the cells the engine gave it.
    CFVColumnDesign& b = *Grid().Columns()[2];
    EXPECT_FALSE(b.ContentCell()->IsFree());
    // Every cell still saves into its own column.
    DesignerFixture reloaded;
    reloaded.Attach(fixture.PostedText());
    CFVDetailGridDesign& again = *reloaded.Root().DetailGrid();
    ASSERT_EQ(again.Columns().size(), 3u);
    // Saving by name alone could send both A cells to one column. F in the first and an empty
    // field in the second show that each went to its own.
    EXPECT_EQ(again.Columns()[0]->ContentCell()->DataFieldName(), "F");
    EXPECT_EQ(again.Columns()[1]->ContentCell()->DataFieldName(), "");
}

TEST_F(GridFixture, RowCellsNamingNoColumnAreDroppedWithTheLoadMessage) {
    // The engine refuses such a template; rows still arrive with cells of other columns from
    // transfers (undo, paste), here from a grid of the proxy report with a column X only.
    Attach(GridTemplateText({}, {"A"}, ContentCellItem("A"), TitleCellItem("A")));
    CComPtr<IFVDetailGrid> proxy;
    fixture.Core().ProxyReport()->InsertDetailGrid(&proxy);
    CComPtr<IFVColumn> added;
    // The proxy grid's only column is X, a name the attached grid lacks, so neither of its rows
    // brings a cell that can be paired.
    proxy->AddColumn(CComBSTR("X"), CComBSTR("X"), CComBSTR(""), 1.0, &added);
    CComPtr<IFVColumnTitle> title;
    proxy->get_ColumnTitle(&title);
    CComPtr<IFVColumnContent> content;
    proxy->get_ColumnContent(&content);
    // Both rows are cast to their common base because the braced list needs a single element type.
    for (CFVColumnRowDesign* row : {static_cast<CFVColumnRowDesign*>(&Titles()),
                                    static_cast<CFVColumnRowDesign*>(&Grid().ContentRow())}) {
        SCOPED_TRACE(row->GetTypeName().str());
        // Message boxes add up over both passes, so each pass compares with the count it started
        // from and expects exactly one more.
        const size_t before = driver.MessageBoxes().size();
        // Each row takes the engine object of its own kind. Both arms are cast to IFVObject so
        // that the conditional has one type.
        row->Reload(row == &Titles() ? static_cast<IFVObject*>(title.p)
                                     : static_cast<IFVObject*>(content.p),
                    kWithChildren);
        ASSERT_EQ(driver.MessageBoxes().size(), before + 1);
        EXPECT_NE(driver.MessageBoxes().back().text.find("'X'"), std::string::npos);
        // X's cell is dropped, yet the row ends with one cell, because column A must not be left
        // without one. The checks after the loop confirm that it belongs to A.
        EXPECT_EQ(row->GetContainerCount(), 1);
    }
    ASSERT_NE(Column("A").TitleCell(), nullptr);
    ASSERT_NE(Column("A").ContentCell(), nullptr);
    EXPECT_EQ(Column("A").TitleCell()->TitleText(), "A");
}

// Takes one cell from normal to free and back. A normal cell holds exactly one field box that
// fills it, and a free cell holds boxes placed at will.
TEST_F(GridFixture, FreeAndNormalCellsHoldTheirBoxes) {
    Attach(GridTemplateText({"F"}, {"A"}, ContentCellItem("A", "DataField='F'\n"),
                            TitleCellItem("A")));
    CFVColumnContentCellDesign& cell = *Column("A").ContentCell();
    ASSERT_FALSE(cell.IsFree());
    ASSERT_EQ(cell.GetControlCount(), 1);
    // A normal cell is already filled by its field box, so it takes no further control of any type
    // tried here.
    for (int type = 1; type <= 10; ++type)
        EXPECT_FALSE(cell.CanHoldControlType(type, 1, 1)) << type;

    cell.PutFreeCell(TRUE, fvckGeometry);
    ASSERT_TRUE(cell.IsFree());
    ASSERT_EQ(cell.GetControlCount(), 1);
    // Turning the cell free keeps the existing box and its data field. Only the docking goes, so
    // that the box can be moved like any other.
    auto* kept = dynamic_cast<CFVFieldBoxDesign*>(cell.GetControl(0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Dock(), 0);
    EXPECT_EQ(kept->DataFieldName(), "F");
    // The free cell takes all the types tried except 5 and 9, which the two lines below check
    // apart.
    for (int type : {1, 2, 3, 4, 6, 7, 8, 10})
        EXPECT_TRUE(cell.CanHoldControlType(type, 1, 1)) << type;
    EXPECT_FALSE(cell.CanHoldControlType(5, 1, 1));
    EXPECT_FALSE(cell.CanHoldControlType(9, 1, 1));

    // Normal again with two static boxes placed: one box is left, a new field box filling it.
    kept->Remove();
    cell.InsertControl(1, true);
    cell.InsertControl(1, true);
    // With the history emptied, the Undo below can only take back what PutFreeCell recorded, not
    // one of the inserts before it.
    fixture.Core().UndoHistory().Clear();
    cell.PutFreeCell(FALSE, fvckGeometry);
    ASSERT_EQ(cell.GetControlCount(), 1);
    ASSERT_NE(dynamic_cast<CFVFieldBoxDesign*>(cell.GetControl(0)), nullptr);
    EXPECT_EQ(cell.GetControl(0)->Dock(), 5);
    EXPECT_EQ(static_cast<CFVTextBoxDesign*>(cell.GetControl(0))->TextAlign(), 33);
    // The change is one undo step of the whole grid.
    fixture.Core().UndoHistory().Undo();
    // The cell is looked up again instead of using the earlier reference, since undo puts back the
    // whole grid. One Undo must restore both the free state and the two boxes. If the change were
    // recorded in pieces, one of these two checks would fail.
    ASSERT_TRUE(Column("A").ContentCell()->IsFree());
    EXPECT_EQ(Column("A").ContentCell()->GetControlCount(), 2);
}

TEST_F(GridFixture, LineInAFreeCellDrawsWhereTheCellIs) {
    Attach(GridTemplateText({}, {"A", "B"},
                            ContentCellItem("A") + ContentCellItem("B", "FreeCell=T\n"),
                            TitleCellItem("A") + TitleCellItem("B")));
    Grid().InvalidateAll();
    CFVColumnContentCellDesign& cell = *Column("B").ContentCell();
    ASSERT_TRUE(cell.IsFree());
    // The cell must not start at zero, or drawing without the cell's offset would give the same
    // points and the test would prove nothing.
    ASSERT_GT(cell.Rect().left, 0);
    auto* line = dynamic_cast<CFVLineDesign*>(cell.InsertControl(fvctLine, true));
    ASSERT_NE(line, nullptr);
    // The rectangle is in the cell's own coordinates, so the line runs from 4,2 to 30,12 counted
    // from the cell's corner.
    line->SetRect(RECT{4, 2, 30, 12});
    HDC dc = gdi::CreateRecordingDC();
    cell.Paint(dc);
    const int left = cell.Rect().left;
    const int top = cell.Rect().top;
    bool found = false;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc)) {
        const gdi::ShapeRecord* shape = record.Shape();
        // The painted line must have the cell's corner added to both ends. A line drawn at the
        // bare 4,2 does not match.
        if (shape && shape->kind == gdi::ShapeRecord::Polyline && shape->points.size() == 2 &&
            shape->points[0].x == left + 4 && shape->points[0].y == top + 2 &&
            shape->points[1].x == left + 30 && shape->points[1].y == top + 12)
            found = true;
    }
    EXPECT_TRUE(found);
    // Handles are given in cell coordinates too and need the same offset. The first one starts 3
    // pixels left of and above the line's start, so its left edge is the cell's left plus 1.
    const RECT handle = cell.OffsetToWindow(line->HandleRect(0));
    EXPECT_EQ(handle.left, left + 4 - 3);
    EXPECT_EQ(handle.top, top + 2 - 3);
    DeleteDC(dc);
}

// The header keys are pasted right before "End", so they must be empty or finish with a line
// break.
std::string HeaderGroupText(const std::string& headerKeys) {
    return "Item\nName='G1'\nByFields='F'\nObject GroupHeader\n" + headerKeys +
           "End\nObject GroupFooter\nEnd\nEnd\n";
}

// The header occupies A and B but not C, and the same positions are tried under three settings,
// each less strict than the one before.
TEST_F(GridFixture, OccupyColumnHeadersLimitWhereBoxesGo) {
    const std::string cells = ContentCellItem("A") + ContentCellItem("B") + ContentCellItem("C");
    const std::string titles = TitleCellItem("A") + TitleCellItem("B") + TitleCellItem("C");
    Attach(GridTemplateText(
        {"F"}, {"A", "B", "C"}, cells, titles,
        HeaderGroupText("OccupyColumn=T\nSameAsColumn=T\nOccupiedColumns='A;B'\n")));
    Grid().InvalidateAll();
    CFVGroupHeaderDesign& header = Grid().Groups()[0]->Header();
    ASSERT_TRUE(header.IsOccupyColumnHeader());
    // The positions come from the content cells because the header's areas line up with the
    // columns. They are copies, taken before the header is changed.
    const RECT b = Column("B").ContentCell()->Rect();
    const RECT c = Column("C").ContentCell()->Rect();
    // One point in each of the three columns. While the header takes its look from the columns, it
    // has no room for boxes even over the columns it occupies.
    for (int x : {1, b.left + 2, c.left + 2})
        EXPECT_FALSE(header.Controls().CanHoldControlType(1, x, 2)) << x;

    // Now the occupied columns A and B accept boxes, C still refuses them, and a sub report is
    // refused even over B.
    header.PutSameAsColumn(FALSE, fvckGeometry);
    EXPECT_TRUE(header.Controls().CanHoldControlType(1, b.left + 2, 2));
    EXPECT_FALSE(header.Controls().CanHoldControlType(1, c.left + 2, 2));
    EXPECT_FALSE(header.Controls().CanHoldControlType(9, b.left + 2, 2));

    // Not occupying columns: boxes go anywhere, sub reports nowhere.
    header.PutOccupyColumn(FALSE, fvckGeometry);
    EXPECT_TRUE(header.Controls().CanHoldControlType(1, c.left + 2, 2));
    EXPECT_FALSE(header.Controls().CanHoldControlType(9, c.left + 2, 2));
}

TEST_F(GridFixture, OccupyColumnGreyLiesBeneathTheBoxesATemplatePlacedThere) {
    // A box over column C, which the header does not occupy: grey either way, and the box is
    // drawn over the grey.
    const std::string cells = ContentCellItem("A") + ContentCellItem("B") + ContentCellItem("C");
    const std::string titles = TitleCellItem("A") + TitleCellItem("B") + TitleCellItem("C");
    // With columns of 2 cm, C runs from 4 to 6 cm, so a box from 4.2 to 5.2 lies wholly inside it.
    const std::string box = "Items Control\n" +
                            ControlText("StaticBox", "Name='Shown'\nText='Shown'\nLeft=4.2\n"
                                                     "Width=1\nHeight=0.5\n") +
                            "End\n";
    for (const char* sameAsColumn : {"T", "F"}) {
        SCOPED_TRACE(sameAsColumn);
        Attach(GridTemplateText(
            {"F"}, {"A", "B", "C"}, cells, titles,
            HeaderGroupText("OccupyColumn=T\nSameAsColumn=" + std::string(sameAsColumn) +
                            "\nOccupiedColumns='A;B'\n" + box)));
        Grid().InvalidateAll();
        CFVGroupHeaderDesign& header = Grid().Groups()[0]->Header();
        // Loading keeps a box that could not be placed there by hand, so it must also be drawn and
        // stay visible.
        ASSERT_EQ(header.Controls().GetControlCount(), 1);
        HDC dc = gdi::CreateRecordingDC();
        header.PaintContainers(dc);
        const auto& records = gdi::RecordedDrawing(dc);
        const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
        // The record count stands for "not found" in both variables, and the two assertions after
        // the loop rule it out before the positions are compared.
        size_t lastGrey = records.size();
        size_t text = records.size();
        for (size_t i = 0; i < records.size(); ++i) {
            const gdi::ShapeRecord* shape = records[i].Shape();
            // Keeps the last grey fill, not the first: if even that one precedes the text, no grey
            // lies over the box.
            if (shape && shape->fill && *shape->fill == grey)
                lastGrey = i;
            if (records[i].Text() && records[i].Text()->text == "Shown")
                text = i;
        }
        ASSERT_LT(lastGrey, records.size());
        ASSERT_LT(text, records.size());
        EXPECT_LT(lastGrey, text);
        DeleteDC(dc);
    }
}

// Each text is tried as the group's field list and then as the header's column list. Fields and
// columns have no name in common, so only the empty text can be accepted by both.
TEST_F(GridFixture, NameListsOfGroupsAndHeaders) {
    Attach(GridTemplateText({"A", "B"}, {"X", "Y"}, "", "", HeaderGroupText("")));
    CFVGroupDesign& group = *Grid().Groups()[0];
    CFVGroupHeaderDesign& header = group.Header();
    struct Case {
        const char* text;
        const char* fieldsBack;  // null: refused with 152
        const char* columnsBack; // null: refused with 150
    };
    // Names match without regard to case and come back in their defined spelling, so "a" gives
    // "A". Blanks are not trimmed, which makes "A; B" fail on " B", and a closing semicolon as in
    // "X;" leaves an empty name that is refused. The empty text is a valid empty list.
    const Case cases[] = {
        {"A;B", "A;B", nullptr}, {"a", "A", nullptr}, {"A; B", nullptr, nullptr}, {"", "", ""},
        {"X;Y", nullptr, "X;Y"}, {"y", nullptr, "Y"}, {"X;", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CString fieldsBefore = group.GetByFieldsText();
        try {
            group.PutByFields(c.text, fvckGeometry);
            // Reached only if nothing was thrown, so a null here means that a text was accepted
            // which should have been refused. It also keeps the null out of the comparison below.
            ASSERT_NE(c.fieldsBack, nullptr);
            EXPECT_EQ(group.GetByFieldsText(), c.fieldsBack);
        } catch (const FVReuse::CFVException& e) {
            EXPECT_EQ(c.fieldsBack, nullptr);
            // The message must speak of fields here and of columns in the second block, so that
            // the user knows which kind of name is wrong.
            EXPECT_NE(std::string(e.GetText()).find("字段"), std::string::npos);
            // A refused list must leave the old one untouched, not half replaced.
            EXPECT_EQ(group.GetByFieldsText(), fieldsBefore);
        }
        const CString columnsBefore = header.GetOccupiedColumnsText();
        try {
            header.PutOccupiedColumns(c.text, fvckGeometry);
            ASSERT_NE(c.columnsBack, nullptr);
            EXPECT_EQ(header.GetOccupiedColumnsText(), c.columnsBack);
        } catch (const FVReuse::CFVException& e) {
            EXPECT_EQ(c.columnsBack, nullptr);
            EXPECT_NE(std::string(e.GetText()).find("列"), std::string::npos);
            EXPECT_EQ(header.GetOccupiedColumnsText(), columnsBefore);
        }
    }
    // A field that goes leaves the group's list.
    group.PutByFields("A;B", fvckGeometry);
    Grid().Recordset().DeleteField(Grid().Recordset().FieldByName("A"));
    EXPECT_EQ(group.GetByFieldsText(), "B");
}

TEST_F(GridFixture, StaleOccupiedColumnNamesAreDroppedOnLoad) {
    Attach(GridTemplateText({"F"}, {"A", "B"}, "", "",
                            HeaderGroupText("OccupyColumn=T\nOccupiedColumns='A;Gone;B'\n")));
    CFVGroupHeaderDesign& header = Grid().Groups()[0]->Header();
    EXPECT_EQ(header.GetOccupiedColumnsText(), "A;B");
    // An unknown name is forgiven only on load. The setter refuses the whole list, and the text
    // stays "A;B" instead of shrinking to "A".
    EXPECT_THROW(header.SetOccupiedColumnsText("A;Gone"), FVReuse::CFVException);
    EXPECT_EQ(header.GetOccupiedColumnsText(), "A;B");
}

TEST_F(GridFixture, FirstVisibleColumnIsClampedAndFollowsTheSelectedCell) {
    Attach(GridTemplateText({}, {}, "", ""));
    // Without columns there is no last index to clamp to, and the result must be 0, not -1.
    Grid().SetFirstVisibleColumn(5);
    EXPECT_EQ(Grid().FirstVisibleColumn(), 0);

    // Ten columns of 2 cm on a page narrower than all of them.
    std::vector<std::string> names;
    std::string cells;
    std::string titles;
    for (char c = 'A'; c <= 'J'; ++c) {
        names.push_back(std::string(1, c));
        cells += ContentCellItem(names.back());
        titles += TitleCellItem(names.back());
    }
    Attach(GridTemplateText({}, names, cells, titles));
    Grid().SetFirstVisibleColumn(42);
    // Ten columns have the indexes 0 to 9, so 42 becomes 9.
    EXPECT_EQ(Grid().FirstVisibleColumn(), 9);
    Grid().SetFirstVisibleColumn(0);
    Grid().InvalidateAll();
    const int visible = Grid().GetPageColumnWidth();
    // J has to start outside the visible width, or EnsureCellVisible would have nothing to scroll.
    ASSERT_GT(Column("J").ContentCell()->Rect().right, visible);
    Grid().EnsureCellVisible(&Column("J"));
    EXPECT_GT(Grid().FirstVisibleColumn(), 0);
    EXPECT_LE(Column("J").ContentCell()->Rect().right, visible);
    // The scrolled width is the sum of the columns hidden on the left. All columns are equally
    // wide here, so it is their number times the width of A.
    EXPECT_EQ(Grid().GetScrolledWidth(),
              Grid().FirstVisibleColumn() * Column("A").Width().Pixels());
    // A cell scrolled out on the left comes back as the first one shown.
    Grid().EnsureCellVisible(&Column("B"));
    // B has index 1. Scrolling back stops as soon as B is in view and does not go on to A.
    EXPECT_EQ(Grid().FirstVisibleColumn(), 1);
}

TEST_F(GridFixture, PageColumnsShareThePrintableWidth) {
    Attach(GridTemplateText({}, {"A"}, "", ""));
    CComPtr<IFolvoReport> report = fixture.Report();
    // Makes the paper 601 pixels wide at 96 to the inch, about 15.9 cm. Without margins all of it
    // is printable, and the odd number shows how the division rounds.
    report->put_DesignPaperWidth(601.0 / 96.0 * 2.54);
    report->put_DesignLeftMargin(0);
    report->put_DesignRightMargin(0);
    // The paper was changed on the engine's report, so the design is attached again to read the
    // new size.
    fixture.AttachReport(report);
    ASSERT_EQ(fixture.Root().PrintableWidthPixels(), 601);
    EXPECT_EQ(Grid().GetPageColumnWidth(), 601);
    Grid().PutPageColumnCount(2, fvckContent);
    // 601 / 2 is 300.5, and the half pixel is dropped.
    EXPECT_EQ(Grid().GetPageColumnWidth(), 300);

    // Values just outside the range at both ends. A refused count must leave the 2 set before,
    // while 50 is the largest one accepted.
    for (SHORT refused : {0, 51, -1}) {
        EXPECT_THROW(Grid().PutPageColumnCount(refused, fvckContent), FVReuse::CFVException)
            << refused;
        EXPECT_EQ(Grid().PageColumnCount(), 2);
    }
    Grid().PutPageColumnCount(50, fvckContent);
    EXPECT_EQ(Grid().PageColumnCount(), 50);
}

TEST_F(GridFixture, UnitChangesConvertThePageColumnSpacingAsTheEngineDoes) {
    struct Case {
        const char* keys;
        const char* spacing;
        LONG to;
    };
    const Case cases[] = {
        {"", "PageColumnSpacing=2.54\n", fvmuInch},
        {"Unit=inch\n", "PageColumnSpacing=1\n", fvmuCm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Attach(GridTemplateText({}, {"A"}, "", "", "", c.spacing), c.keys);
        // Taken before the change: the unit is only another way to write the same length, so the
        // spacing must give the same number of pixels afterwards.
        const int pixels = Grid().PageColumnSpacing().Pixels();
        const double columnWidth = Column("A").Width().Units();
        fixture.Root().PutUnit(c.to, fvckContent);
        // The engine's own unit change of the same template.
        CComPtr<IFolvoReport> engine = ReportFromTemplate(
            ReportText(GridTemplateText({}, {"A"}, "", "", "", c.spacing), c.keys));
        engine->put_Unit(static_cast<FVUnit>(c.to));
        CComPtr<IFVDetailGrid> grid;
        engine->get_DetailGrid(&grid);
        double spacing = 0;
        grid->get_PageColumnSpacing(&spacing);
        // The expected number comes from the engine's own conversion instead of being written
        // here, so the design cannot save a spacing that differs from what the engine would give.
        EXPECT_NEAR(Grid().PageColumnSpacing().Units(), spacing, 1e-9);
        EXPECT_EQ(Grid().PageColumnSpacing().Pixels(), pixels);
        // The column width shows that the change reached the columns too and not only the grid's
        // own spacing.
        EXPECT_NE(Column("A").Width().Units(), columnWidth);
    }
}

TEST_F(GridFixture, ColumnsMadeFromFieldsAreNamedApartAndSaveIntoTheirOwnColumns) {
    // Two field names that differ only in case and a third item without name or type: the hard
    // cases for making column names that stay apart.
    Attach("Object DetailGrid\nObject Recordset\nItems Field\n"
           "Item\nName='Qty'\nType=Integer\nEnd\n"
           "Item\nName='QTY'\nType=Currency\nEnd\n"
           "Item\nEnd\n"
           "End\nEnd\nEnd\n");
    ASSERT_EQ(Grid().Recordset().Fields().size(), 3u);
    ASSERT_TRUE(Grid().AutoGenerateColumns());
    ASSERT_EQ(Grid().Columns().size(), 3u);
    std::vector<CString> names;
    for (auto& column : Grid().Columns())
        names.push_back(column->GetName());
    EXPECT_EQ(names[0], "Qty");
    // "QTY" would clash with "Qty", because column names must differ by more than case. The second
    // column therefore gets another name, though its cell still uses the field QTY.
    EXPECT_NE(names[1].view(), "QTY");
    // Lowered in place, hence the reference, so that the pairwise comparison below ignores case.
    for (CString& name : names)
        name.MakeLower();
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]);
    // The integer and the currency column share one alignment, and the field without a type gets
    // the other.
    const LONG aligns[] = {36, 36, 33};
    for (size_t i = 0; i < 3; ++i) {
        CFVColumnContentCellDesign& cell = *Grid().Columns()[i]->ContentCell();
        EXPECT_EQ(cell.DataFieldName(), Grid().Recordset().Fields()[i]->GetName()) << i;
        EXPECT_EQ(cell.TextAlign(), aligns[i]) << i;
    }

    // Each cell is written into the engine column at its column's place.
    CComPtr<IFolvoReport> posted = ReportFromTemplate(fixture.PostedText());
    CComPtr<IFVDetailGrid> grid;
    posted->get_DetailGrid(&grid);
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CComPtr<IFVColumn> column;
        // The engine's collection counts from 1, while the design's columns count from 0.
        columns->get_Item(CComVariant(i + 1), &column);
        CComBSTR name;
        column->get_Name(&name);
        EXPECT_EQ(std::string(name.view()), Grid().Columns()[i]->GetName().str());
        CComPtr<IFVColumnContentCell> cell;
        column->get_ContentCell(&cell);
        CComBSTR field;
        cell->get_DataField(&field);
        // The field names of the first two cells are alike but for case, so a save that looked its
        // column up by name could swap or merge them. Going by place keeps each with its own.
        EXPECT_EQ(std::string(field.view()), Grid().Recordset().Fields()[i]->GetName().str());
    }
}

TEST_F(GridFixture, ColumnsAreMadeOnlyAfterTheQuestionAndWithFields) {
    Attach(GridTemplateText({}, {"A"}, "", ""));
    // Answers the first box, which warns that the existing columns will be cleared. The second
    // only says that fields must be defined first.
    driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(Grid().AutoGenerateColumns());
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "已经存在的列将被清除，继续进行？");
    EXPECT_EQ(driver.MessageBoxes()[1].text, "没有定义字段，只先定义字段才能执行本操作。");
    // Agreeing to the question must not clear anything by itself: without fields, column A is
    // still there.
    EXPECT_EQ(Grid().Columns().size(), 1u);

    Attach(GridTemplateText({"F"}, {"A"}, "", ""));
    // This time a field exists, so the cancelled question alone is what stops the columns from
    // being replaced.
    driver.AnswerMessageBox(IDCANCEL);
    EXPECT_FALSE(Grid().AutoGenerateColumns());
    EXPECT_EQ(Grid().Columns()[0]->GetName(), "A");
}

// Whether a row is offered for the elements inspected together.
bool GridRowOffered(const FVElementList& elements, const char* key) {
    CFVPropertyTable& table = DesignerPropertyTable();
    // The rows depend on the class code common to all the elements, so a mixed selection gets only
    // rows that fit each of them.
    const FVDesignClassCode code = CFVPropertyTable::CommonClassCodeOf(elements);
    std::vector<CFVPropertyTableEntry*> rows = table.RowsFor(code);
    CFVPropertyTableEntry* row = table.FindRow(code, key);
    if (!row) {
        // A missing row is reported as a failure of its own. Returning false alone would pass for
        // the cases that expect the row not to be offered.
        ADD_FAILURE() << "no row " << key << " for " << code;
        return false;
    }
    // The table is shared between calls, so the enabled state may be left from an earlier
    // selection until Refresh works it out for these elements.
    CFVPropertyTable::Refresh(rows, elements);
    return row->item->IsEnabled();
}

TEST_F(GridFixture, RowsOfferedForTheSelection) {
    // One template with each kind of element the cases need: a string, a currency and a binary
    // field, a normal cell in A and a free one in F, a group title over A, a group by a field
    // whose header occupies columns, and a page group.
    Attach("Object DetailGrid\nObject Recordset\nItems Field\n"
           "Item\nName='S'\nEnd\nItem\nName='M'\nType=Currency\nEnd\n"
           "Item\nName='B'\nType=Binary\nEnd\nEnd\nEnd\n"
           "Items Column\nItem\nName='A'\nEnd\nItem\nName='F'\nEnd\nEnd\n"
           "Object ColumnContent\nItems ColumnContentCell\nItem\nColumn='A'\nEnd\n"
           "Item\nColumn='F'\nFreeCell=T\nEnd\nEnd\nEnd\n"
           "Object ColumnTitle\nItems ColumnTitleCell\n" +
           GroupTitleItem("G", TitleCellItem("A")) + TitleCellItem("F") +
           "End\nEnd\nItems Group\n"
           "Item\nName='ByS'\nByFields='S'\nObject GroupHeader\nOccupyColumn=T\nEnd\n"
           "Object GroupFooter\nEnd\nEnd\n"
           "Item\nName='Pages'\nPageGroup=T\nObject GroupHeader\nEnd\n"
           "Object GroupFooter\nEnd\nEnd\nEnd\nEnd\n");
    CFVColumnContentCellDesign* normal = Column("A").ContentCell();
    CFVColumnContentCellDesign* free = Column("F").ContentCell();
    CFVGroupDesign* byField = Grid().Groups()[0].get();
    CFVGroupDesign* pages = Grid().Groups()[1].get();
    CFVRecordsetDesign& recordset = Grid().Recordset();
    struct Case {
        const char* what;
        FVElementList elements;
        const char* key;
        bool offered;
    };
    // A row is offered only if it makes sense for the whole selection. TextAlign holds for the
    // normal cell but goes once a free cell joins it, while CanGrow fits both and stays.
    const Case cases[] = {
        {"normal cell", {normal}, "TextAlign", true},
        {"normal and free cells", {normal, free}, "TextAlign", false},
        {"normal and free cells", {normal, free}, "DataField", false},
        {"normal and free cells", {normal, free}, "ForeColor", false},
        {"normal and free cells", {normal, free}, "CanGrow", true},
        {"group title cell first", {Titles().TopLevel()[0]}, "Name", true},
        {"column title cell first", {Column("A").TitleCell()}, "Name", false},
        {"group by a field", {byField}, "ByFields", true},
        {"page group", {pages}, "ByFields", false},
        {"occupy-column header", {&byField->Header()}, "VAlign", true},
        {"occupy-column header", {&byField->Header()}, "NewPageColumn", false},
        {"page group's header", {&pages->Header()}, "OccupyColumn", false},
        {"page group's header", {&pages->Header()}, "VAlign", false},
        {"currency field", {recordset.FieldByName("M")}, "Format", true},
        {"string field", {recordset.FieldByName("S")}, "Format", false},
        {"binary field", {recordset.FieldByName("B")}, "Format", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridRowOffered(c.elements, c.key), c.offered) << c.what << ": " << c.key;
}

// Numbering goes on from the highest number in use and does not fill gaps: after 7 and 3 come 8
// and 9, not 4.
TEST_F(GridFixture, NewColumnsAreNamedAfterTheHighestNumber) {
    Attach(GridTemplateText({}, {"Column7", "column3"}, "", ""));
    CFVColumnDesign* first = Grid().InsertColumn(true);
    // The second insert has to take the first one's new name into account, or both would be
    // Column8.
    CFVColumnDesign* second = Grid().InsertColumn(true);
    EXPECT_EQ(first->GetName(), "Column8");
    EXPECT_EQ(second->GetName(), "Column9");
    EXPECT_EQ(first->Width().Pixels(), CFVColumnDesign::kNewWidthPixels);
    EXPECT_EQ(second->TitleCell()->TitleText(), "Column9");
    // The new title cells are added at the end of the top level, in the order of the inserts.
    EXPECT_EQ(TitleTreeText(Titles().TopLevel()), "Column7,column3,Column8,Column9");
}

// The grid's bands are no shorter than the boxes of their free cells need: the title row, whose
// cells share its height by level, the content row and a group header each take the least height
// their boxes allow with every box inside its cell, and refuse a little less.
TEST_F(GridFixture, GridBandsNoShorterThanTheirBoxesNeed) {
    // A box 1 cm high whose top is the only thing that varies. Placed at 1 its lower edge is at 2
    // cm, and placed at 0.2 it is at 1.2 cm.
    const auto boxes = [](const char* top) {
        return "Items Control\n" +
               ControlText("StaticBox", std::string("Left=0.2\nTop=") + top +
                                            "\nWidth=1\nHeight=1\n") +
               "End\n";
    };
    const std::string cells = ContentCellItem("A", "FreeCell=T\n" + boxes("1")) +
                              ContentCellItem("B");
    // B's title cell lies one level down, below the group title over A and B.
    const std::string titles = GroupTitleItem(
        "G", TitleCellItem("A") + "Item\nGroupTitle=F\nColumn='B'\nText='B'\nFreeCell=T\n" +
                 boxes("0.2") + "End\n");
    Attach(GridTemplateText({"F"}, {"A", "B"}, cells, titles,
                            HeaderGroupText("Height=3\n" + boxes("1"))));
    // Gives the rows more height than their boxes need, so that they can be shrunk to the least
    // height. The group header has its 3 cm from the template.
    Titles().SetHeightUnits(3);
    Grid().ContentRow().SetHeightUnits(3);
    CFVBandDesign* const bands[] = {&Titles(), &Grid().ContentRow(),
                                    &Grid().Groups()[0]->Header()};
    for (CFVBandDesign* band : bands) {
        SCOPED_TRACE(band->GetTypeName().str());
        // In the title row B's cell gets only one of two levels, so a box ending at 1.2 cm asks
        // for about 2.4 cm of row height. A least height taken from the box alone would cut it
        // off.
        const CFVLength least = band->LeastHeight();
        ASSERT_LT(least.Units(), band->Height().Units());
        // The least height itself must be accepted; only less than that is refused.
        band->PutHeight(least.Units(), fvckGeometry);
        for (int i = 0; i < band->GetContainerCount(); ++i) {
            const CFVControlsDesign& cell = *band->GetContainer(i);
            // Boxes are placed relative to their cell, so the lower edge is compared with the
            // cell's height and not with its position in the band.
            for (const auto& box : cell.Controls())
                EXPECT_LE(box->GetRect().bottom, cell.Rect().bottom - cell.Rect().top) << i;
        }
        EXPECT_THROW(band->PutHeight(least.Units() - 0.05, fvckGeometry), FVReuse::CFVException);
    }
}

} // namespace
} // namespace fvdestest
