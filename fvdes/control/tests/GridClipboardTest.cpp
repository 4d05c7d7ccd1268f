// The detail grid's parts through the design clipboard (a column with its cells, a group with its
// sections, fields) and the grid snapshot record undone and redone with the boxes that refer to
// columns and fields linked again.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// Fields F and Amount; columns A and B, A's content cell showing F; group G1 by F with a box in
// its header.
std::string ClipboardGridText() {
    // The group's ByFields and A's content cell both refer to F, while B's cell has no field. The
    // referrer count in the snapshot test depends on this.
    const std::string group = "Item\nName='G1'\nByFields='F'\nObject GroupHeader\nItems Control\n" +
                              ControlText("StaticBox", "Name='Head'\nWidth=1\nHeight=0.5\n") +
                              "End\nEnd\nObject GroupFooter\nEnd\nEnd\n";
    return GridTemplateText({"F", "Amount"}, {"A", "B"},
                            ContentCellItem("A", "DataField='F'\n") + ContentCellItem("B"),
                            TitleCellItem("A") + TitleCellItem("B"), group);
}

// The history is cleared once the report is attached, so an Undo in a test can only reach that
// test's own edits.
class GridClipboardFixture : public ::testing::Test {
protected:
    GridClipboardFixture() {
        fixture.Attach(ReportText(ClipboardGridText()));
        History().Clear();
    }
    // Asks the root on each call instead of keeping a reference, so it can be used again after a
    // paste or an undo.
    CFVDetailGridDesign& Grid() { return *fixture.Root().DetailGrid(); }
    CFVUndoHistory& History() { return fixture.Core().UndoHistory(); }
    // Copies whatever is selected, so the caller has to select first. The paste goes through the
    // action, as a command would.
    void CopyAndPaste() {
        fixture.Core().Clipboard().Copy();
        fixture.Core().DoAction(fvdaEditPaste);
    }

    // Declared ahead of the designer, so it is constructed first and destroyed last.
    ui::TestDriver driver;
    DesignerFixture fixture;
};

TEST_F(GridClipboardFixture, ColumnTravelsWithItsCells) {
    // Selecting one cell is enough: the copy takes the whole column, with its content cell and its
    // title.
    Grid().ColumnByName("A")->ContentCell()->Select(false);
    CopyAndPaste();
    ASSERT_EQ(Grid().Columns().size(), 3u);
    CFVColumnDesign& pasted = *Grid().Columns()[2];
    // The name A is taken in this grid, so the copy gets a new one. Its title text is content, not
    // a name, and stays "A"; the content cell still shows field F.
    EXPECT_EQ(pasted.GetName(), "Column1");
    EXPECT_EQ(pasted.ContentCell()->DataFieldName(), "F");
    EXPECT_EQ(pasted.TitleCell()->TitleText(), "A");
    EXPECT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,B,Column1");
    EXPECT_TRUE(pasted.ContentCell()->IsSelected());
    // One step takes it back.
    History().Undo();
    EXPECT_EQ(Grid().Columns().size(), 2u);
    EXPECT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,B");

    // Into a grid without a column of the name, the name stays.
    DesignerFixture other;
    other.Attach(ReportText(GridTemplateText({"F"}, {}, "", "")));
    // This time the column itself is selected, not one of its cells; the copy carries the same
    // thing.
    Grid().ColumnByName("A")->Select(false);
    fixture.Core().Clipboard().Copy();
    // The copy was made in another designer, so what is pasted here comes from a clipboard that
    // both of them see.
    ASSERT_TRUE(other.Core().IsActionEnabled(fvdaEditPaste));
    other.Core().DoAction(fvdaEditPaste);
    ASSERT_EQ(other.Root().DetailGrid()->Columns().size(), 1u);
    EXPECT_EQ(other.Root().DetailGrid()->Columns()[0]->GetName(), "A");

    // Without a detail grid there is nowhere to paste.
    DesignerFixture empty;
    empty.Attach(ReportText(""));
    // The clipboard still holds the column, so it is the lack of a grid that disables the action.
    EXPECT_FALSE(empty.Core().IsActionEnabled(fvdaEditPaste));
}

TEST_F(GridClipboardFixture, GroupTravelsWithItsSectionsAndBoxes) {
    // The header section stands for its group: copying it brings the group with its fields and the
    // boxes in its sections.
    Grid().Groups()[0]->Header().Select(false);
    CopyAndPaste();
    ASSERT_EQ(Grid().Groups().size(), 2u);
    CFVGroupDesign& pasted = *Grid().Groups()[1];
    // Both G1 and Head are in use in this grid, so the group and its box are each renamed, while
    // the grouping field stays F.
    EXPECT_EQ(pasted.GetName(), "Group1");
    EXPECT_EQ(pasted.GetByFieldsText(), "F");
    ASSERT_EQ(pasted.Header().Controls().GetControlCount(), 1);
    EXPECT_EQ(pasted.Header().Controls().GetControl(0)->GetName(), "StaticBox1");
    History().Undo();
    EXPECT_EQ(Grid().Groups().size(), 1u);
}

TEST_F(GridClipboardFixture, PastedGridBoxesGetNewNamesWhereTaken) {
    // The grid's group header holds the box "Head" (its two title cells StaticBox1 and
    // StaticBox2); the target reports hold a box of their own in a report header.
    Grid().Select(false);
    // One copy serves all four targets; pasting does not use up the clipboard.
    fixture.Core().Clipboard().Copy();
    // The pasted box keeps the name Head unless the target already has it. HEAD collides just as
    // Head does, so the comparison ignores case, while StaticBox4 is no obstacle to Head.
    const struct {
        const char* boxInTarget;
        const char* pastedName;
    } cases[] = {
        {"Other", "Head"},
        {"Head", "StaticBox3"},
        {"HEAD", "StaticBox3"},
        {"StaticBox4", "Head"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxInTarget);
        DesignerFixture target;
        target.Attach(
            ReportText("Items Section\n" +
                       SectionText("ReportHeader", "Name='Header1'\n",
                                   ControlText("StaticBox", std::string("Name='") + c.boxInTarget +
                                                                "'\nWidth=1\nHeight=0.5\n")) +
                       "End\n"));
        target.Core().DoAction(fvdaEditPaste);
        CFVDetailGridDesign* pasted = target.Root().DetailGrid();
        ASSERT_NE(pasted, nullptr);
        ASSERT_EQ(pasted->Groups().size(), 1u);
        const CFVControlsDesign& header = pasted->Groups()[0]->Header().Controls();
        ASSERT_EQ(header.GetControlCount(), 1);
        EXPECT_EQ(header.GetControl(0)->GetName(), c.pastedName);
        // The box that was there first keeps its name and its spelling; only the arriving box
        // gives way.
        EXPECT_EQ(target.Root().ReportHeaders()[0]->Controls().GetControl(0)->GetName(),
                  c.boxInTarget);
    }
}

TEST_F(GridClipboardFixture, PastedFieldsKeepFreeNames) {
    // A field named Field3 arrives as Field4 where the recordset names its new field Field3.
    DesignerFixture source;
    source.Attach(
        ReportText(GridTemplateText({"Field1", "Field2", "Field3", "Amount"}, {}, "", "")));
    CFVRecordsetDesign& from = source.Root().DetailGrid()->Recordset();
    from.FieldAt(2)->Select(false);
    source.Core().Clipboard().Copy();
    DesignerFixture target;
    target.Attach(ReportText(GridTemplateText({"Field1", "Field2"}, {}, "", "")));
    target.Core().DoAction(fvdaEditPaste);
    CFVRecordsetDesign& to = target.Root().DetailGrid()->Recordset();
    ASSERT_EQ(to.Fields().size(), 3u);
    EXPECT_EQ(to.FieldAt(2)->GetName(), "Field4");

    // Select(false) starts a new selection and Select(true) adds to it, so both fields are copied.
    // Amount is selected first although it comes after Field1 in the source.
    from.FieldAt(3)->Select(false);
    from.FieldAt(0)->Select(true);
    source.Core().Clipboard().Copy();
    target.Core().DoAction(fvdaEditPaste);
    ASSERT_EQ(to.Fields().size(), 5u);
    // The fields arrive in the order they were selected. Amount is free and stays; Field1 is taken
    // and becomes Field5, although the target has only Field1, Field2 and Field4 of that pattern
    // at this point.
    EXPECT_EQ(to.FieldAt(3)->GetName(), "Amount");
    EXPECT_EQ(to.FieldAt(4)->GetName(), "Field5");
    // Pasted together, undone together.
    target.Core().UndoHistory().Undo();
    // Five fields go back to three: the two of the last paste leave in one step, and Field4 from
    // the paste before stays.
    EXPECT_EQ(to.Fields().size(), 3u);
}

TEST_F(GridClipboardFixture, RecordsetPastedOverOneWithFieldsAsks) {
    DesignerFixture other;
    other.Attach(ReportText(GridTemplateText({"X"}, {}, "", "")));
    Grid().Recordset().Select(false);
    fixture.Core().Clipboard().Copy();
    // The answer is prepared before the paste, because the message box holds up DoAction until it
    // is answered.
    driver.AnswerMessageBox(IDOK);
    other.Core().DoAction(fvdaEditPaste);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "存在定义的字段，粘贴操作将覆盖当前的所有字段，是否继续？");
    CFVRecordsetDesign& pasted = other.Root().DetailGrid()->Recordset();
    // The pasted recordset replaces the old one instead of adding to it: F and Amount are there
    // and X is gone.
    ASSERT_EQ(pasted.Fields().size(), 2u);
    EXPECT_EQ(pasted.FieldAt(0)->GetName(), "F");
    other.Core().UndoHistory().Undo();
    // Fetched again, so the check does not depend on the earlier reference still being good after
    // the undo.
    CFVRecordsetDesign& restored = other.Root().DetailGrid()->Recordset();
    ASSERT_EQ(restored.Fields().size(), 1u);
    EXPECT_EQ(restored.FieldAt(0)->GetName(), "X");
}

// A column is inserted, then undone and redone twice. After each step the boxes outside the grid
// must point at the column and field of the grid that is current then.
TEST(GridSnapshot, UndoAndRedoLinkTheReferringBoxesAgain) {
    DesignerFixture fixture;
    const std::string headerBoxes =
        "Items Section\n" +
        SectionText("ReportHeader", "Name='Header1'\n",
                    ControlText("FieldBox", "Name='Shows'\nWidth=1\nHeight=0.5\nDataField='F'\n") +
                        ControlText("StaticBox", "Name='Aligned'\nWidth=1\nHeight=0.5\n"
                                                 "AlignColumnSide=Left\nAlignColumn='B'\n")) +
        "End\n";
    fixture.Attach(ReportText(ClipboardGridText() + headerBoxes));
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    history.Clear();
    // The boxes are looked up on every call, so the checks read the report's present state.
    auto shows = [&] {
        return dynamic_cast<CFVFieldBoxDesign*>(
            fixture.Root().ReportHeaders()[0]->Controls().GetControl(0));
    };
    auto aligned = [&] { return fixture.Root().ReportHeaders()[0]->Controls().GetControl(1); };
    CFVDetailGridDesign& grid = *fixture.Root().DetailGrid();
    // The links have to exist before the first step, or the comparisons in the loop would show
    // nothing about restoring them.
    ASSERT_EQ(aligned()->AlignColumn(), grid.ColumnByName("B"));
    ASSERT_EQ(shows()->DataField().Target(), grid.Recordset().FieldByName("F"));

    InsertColumnWithUndo(grid);
    // Steps 0 and 2 undo and leave two columns; steps 1 and 3 redo and leave three. The second
    // round shows that a restored grid can itself be taken away and restored again.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        if (step % 2 == 0)
            history.Undo();
        else
            history.Redo();
        CFVDetailGridDesign& now = *fixture.Root().DetailGrid();
        EXPECT_EQ(now.Columns().size(), step % 2 == 0 ? 2u : 3u);
        // Found by name in the current grid and then compared by address, so a link left pointing
        // at an object of the replaced grid would fail.
        CFVColumnDesign* b = now.ColumnByName("B");
        CFVFieldDesign* f = now.Recordset().FieldByName("F");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(aligned()->AlignColumn(), b);
        EXPECT_EQ(shows()->DataField().Target(), f);
        // The targets know their referrers again: a delete clears them.
        EXPECT_EQ(b->Referrers().size(), 1u);
        EXPECT_EQ(f->Referrers().size(), 3u); // the box, the group and column A's cell
    }
    // The links are used from the other end here: deleting F has to reach the box in the report
    // header and the group, which works only if F lists them as referrers.
    fixture.Root().DetailGrid()->Recordset().DeleteField(
        fixture.Root().DetailGrid()->Recordset().FieldByName("F"));
    EXPECT_EQ(shows()->DataField().Target(), nullptr);
    EXPECT_EQ(fixture.Root().DetailGrid()->Groups()[0]->GetByFieldsText(), "");
}

TEST(GridActions, EnabledWithADetailGrid) {
    const int actions[] = {fvdaAutoGenColumn,
                           fvdaAutoGenField,
                           fvdaSetupDBQuery,
                           fvdaReportGroupCollection,
                           fvdaReportColumnCollection,
                           fvdaReportFieldCollection,
                           fvdaReportColumnTitleLayout,
                           fvdaInsertGroup,
                           fvdaInsertField,
                           fvdaInsertColumn};
    DesignerFixture without;
    without.Attach(ReportText(""));
    // The second report has a detail grid with no fields, columns or groups, so the actions depend
    // on the grid alone and not on its contents.
    DesignerFixture with;
    with.Attach(ReportText(GridTemplateText({}, {}, "", "")));
    for (int action : actions) {
        EXPECT_FALSE(without.Core().IsActionEnabled(action)) << action;
        EXPECT_TRUE(with.Core().IsActionEnabled(action)) << action;
    }
    with.Core().DoAction(fvdaInsertColumn);
    with.Core().DoAction(fvdaInsertField);
    with.Core().DoAction(fvdaInsertGroup);
    CFVDetailGridDesign& grid = *with.Root().DetailGrid();
    EXPECT_EQ(grid.Columns().size(), 1u);
    EXPECT_EQ(grid.Recordset().Fields().size(), 1u);
    EXPECT_EQ(grid.Groups().size(), 1u);
    // Each insert is one undo step, so three actions leave exactly three entries.
    EXPECT_EQ(with.Core().UndoHistory().Count(), 3);
}

} // namespace
} // namespace fvdestest
