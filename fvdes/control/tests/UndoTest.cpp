// The undo history: its limits and groups, each kind of record undone and redone on a model,
// records that no longer find their element, and a rebuild that fails half-way.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"

#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace fvdestest {
namespace {

using namespace fvdes;

// A record of a given size that counts what is done to it.
class SizedRecord : public CFVUndoRecord {
public:
    // The record borrows the log and never owns it. The log must live as long as Undo or Redo may
    // be called; destroying a record afterwards does not touch it.
    SizedRecord(size_t size, std::vector<std::string>* log, std::string name)
        : m_size(size), m_log(log), m_name(std::move(name)) {}
    // The size is only a number reported to the history and nothing of that size is allocated, so
    // a test can add a record of megabytes at no cost.
    size_t Size() const override { return m_size; }
    void Undo(CFVDesigner&) override { m_log->push_back("undo " + m_name); }
    void Redo(CFVDesigner&) override { m_log->push_back("redo " + m_name); }

private:
    size_t m_size;
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST(UndoHistory, LimitsOfCountAndSize) {
    DesignerFixture fixture;
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    std::vector<std::string> log;
    // The names run from "0" to "100". The 101st record exceeds the limit of 100 and pushes out
    // "0", which is why the last undo further down is that of "1".
    for (int i = 0; i < 101; ++i)
        history.Add(std::make_unique<SizedRecord>(4, &log, std::to_string(i)));
    EXPECT_EQ(history.Count(), 100);
    // The index counts from zero and stands on the newest record that is done: 99 with 100
    // records.
    EXPECT_EQ(history.CurrentIndex(), 99);
    history.Undo();
    EXPECT_EQ(log.back(), "undo 100");
    while (history.CanUndo())
        history.Undo();
    EXPECT_EQ(log.back(), "undo 1"); // the oldest record went

    history.Clear();
    for (int i = 0; i < 4; ++i)
        history.Add(std::make_unique<SizedRecord>(4, &log, "small"));
    // This record alone reports 3145728 bytes, more than kMaxBytes, so the size limit asks for
    // older records to go while the count is just at its minimum.
    history.Add(std::make_unique<SizedRecord>(3 * 1024 * 1024, &log, "big"));
    EXPECT_EQ(history.Count(), 5); // the minimum of five wins over the size limit
    // The sixth record lets one go, and it is a small one: what stays is three small ones, "big"
    // and "next", 3145728 + 4 * 4 = 3145744 bytes, still over the limit with five records.
    history.Add(std::make_unique<SizedRecord>(4, &log, "next"));
    EXPECT_EQ(history.Count(), 5);
    EXPECT_GT(history.TotalSize(), CFVUndoHistory::kMaxBytes);
}

TEST(UndoHistory, RedoTailAndGroups) {
    DesignerFixture fixture;
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    std::vector<std::string> log;
    for (const char* name : {"a", "b", "c"})
        history.Add(std::make_unique<SizedRecord>(10, &log, name));
    // Two undos leave "a" done and "b" and "c" waiting for a redo.
    history.Undo();
    history.Undo();
    EXPECT_TRUE(history.CanRedo());
    // A new record drops the redo tail, because "b" and "c" were made on a state that no longer
    // follows. "a" and "d" remain, and the total of 20 shows that the sizes of the dropped records
    // were subtracted too.
    history.Add(std::make_unique<SizedRecord>(10, &log, "d"));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.TotalSize(), 20u);

    history.BeginGroup();
    history.EndGroup();
    EXPECT_EQ(history.Count(), 2); // an empty group leaves nothing
    history.BeginGroup();
    history.Add(std::make_unique<SizedRecord>(10, &log, "alone"));
    history.EndGroup();
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(history.TotalSize(), 30u); // the record itself, not a group of one
    // Three records in a group count as one step: "a", "d", "alone" and the group make four.
    history.BeginGroup();
    for (const char* name : {"x", "y", "z"})
        history.Add(std::make_unique<SizedRecord>(10, &log, name));
    history.EndGroup();
    EXPECT_EQ(history.Count(), 4);
    // The log still holds "undo c" and "undo b" from above; it is emptied so that the comparison
    // sees the group alone.
    log.clear();
    history.Undo();
    // A group is undone from its last record to its first and redone from first to last, so that a
    // record meets the state it was made on.
    EXPECT_EQ(log, (std::vector<std::string>{"undo z", "undo y", "undo x"}));
    log.clear();
    history.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"redo x", "redo y", "redo z"}));
}

// A report with one parameter and one header of two boxes. Box1 shows the parameter and Box2 a
// text of its own, so deleting the parameter has a referrer to repair, and the boxes can be told
// apart by name, text and index.
class UndoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(ReportText(
            ParametersText({"Title"}) + "Items Section\n" +
            SectionText(
                "ReportHeader", "Name='Head'\n",
                ControlText("StaticBox", "Name='Box1'\nParameter='Title'\nWidth=2\nHeight=1\n") +
                    ControlText("StaticBox", "Name='Box2'\nText='Two'\nWidth=2\nHeight=1\n")) +
            "End\n"));
    }
    CFVUndoHistory& History() { return fixture.Core().UndoHistory(); }
    // Looked up from the root at every call, because an undo may rebuild the model; a container or
    // box kept from before it may no longer exist.
    CFVControlsDesign& Container() { return fixture.Root().ReportHeaders()[0]->Controls(); }

    DesignerFixture fixture;
};

// Three changes of different kinds leave three records. They are undone in the order height,
// place, border and redone the other way round, with the model checked between the steps.
TEST_F(UndoFixture, PropertyOrderAndHeight) {
    CFVControlDesign* box = Container().GetControl(1);
    box->PutBorderWidth(5, fvckGeometry);
    MoveControlWithUndo(*box, 0);
    SetBandHeightWithUndo(*fixture.Root().ReportHeaders()[0], 80);
    EXPECT_EQ(fixture.Root().ReportHeaders()[0]->Height().Pixels(), 80);
    History().Undo();
    EXPECT_NE(fixture.Root().ReportHeaders()[0]->Height().Pixels(), 80);
    History().Undo();
    // Undoing the height and the move leaves the box object in place, so the pointer taken at the
    // start still serves here; after the next undo it must be fetched again.
    EXPECT_EQ(Container().IndexOfControl(box), 1);
    History().Undo();
    // The property undo reloaded the box in place.
    CFVControlDesign* restored = Container().GetControl(1);
    EXPECT_EQ(restored->BorderWidth(), 1);
    History().Redo();
    // The box is still at index 1, since the move is only redone by the next step.
    EXPECT_EQ(Container().GetControl(1)->BorderWidth(), 5);
    History().Redo();
    EXPECT_EQ(Container().GetControl(0)->GetName(), "Box2"); // back where the move left it
    History().Redo();
    EXPECT_EQ(fixture.Root().ReportHeaders()[0]->Height().Pixels(), 80);
}

TEST_F(UndoFixture, DeletedParameterComesBackWithItsReferrers) {
    auto* box = static_cast<CFVStaticBoxDesign*>(Container().GetControl(0));
    ASSERT_NE(box->Parameter(), nullptr);
    fixture.Root().Parameters()[0]->Select(false);
    fixture.Core().DoAction(fvdaEditDelete);
    EXPECT_TRUE(fixture.Root().Parameters().empty());
    // The box lets go of the deleted parameter rather than keep a pointer to it, and so has
    // nothing to display.
    EXPECT_EQ(box->Parameter(), nullptr);
    EXPECT_EQ(box->GetDisplayText(), "");
    History().Undo();
    ASSERT_EQ(fixture.Root().Parameters().size(), 1u);
    // The parameter re-integrates itself by a rebuild of the model: the box is a new object.
    box = static_cast<CFVStaticBoxDesign*>(Container().GetControl(0));
    EXPECT_EQ(box->Parameter(), fixture.Root().Parameters()[0].get());
    EXPECT_EQ(box->GetDisplayText(), "#Title#");
    History().Redo();
    EXPECT_TRUE(fixture.Root().Parameters().empty());
}

TEST_F(UndoFixture, DeletingSeveralBoxesIsOneStep) {
    Container().GetControl(0)->Select(false);
    // Selecting with true adds to the selection, while false starts a new one; both boxes are
    // therefore deleted by the one action.
    Container().GetControl(1)->Select(true);
    fixture.Core().DoAction(fvdaEditDelete);
    EXPECT_EQ(Container().GetControlCount(), 0);
    EXPECT_EQ(History().Count(), 1);
    History().Undo();
    ASSERT_EQ(Container().GetControlCount(), 2);
    // The order is checked as well as the count: the boxes must return to their old indexes.
    EXPECT_EQ(Container().GetControl(0)->GetName(), "Box1");
    EXPECT_EQ(Container().GetControl(1)->GetName(), "Box2");
    EXPECT_EQ(static_cast<CFVStaticBoxDesign*>(Container().GetControl(1))->Text(), "Two");
}

TEST_F(UndoFixture, InsertedSectionAndWholeReport) {
    fixture.Core().DoAction(fvdaInsertReportFooter);
    ASSERT_EQ(fixture.Root().ReportFooters().size(), 1u);
    History().Undo();
    EXPECT_TRUE(fixture.Root().ReportFooters().empty());
    History().Redo();
    ASSERT_EQ(fixture.Root().ReportFooters().size(), 1u);
    EXPECT_EQ(fixture.Root().ReportFooters()[0]->GetName(), "ReportFooter1");

    // The whole-report record keeps the state at the moment it is made, so it has to be added
    // before the changes. PutTitle adds a record of its own but InsertPageHeader does not, so the
    // page header goes only with the undo of the whole report.
    History().Add(std::make_unique<CFVReportUndo>(fixture.Designer()));
    fixture.Root().PutTitle("Changed", fvckGeometry);
    fixture.Root().InsertPageHeader();
    History().Undo(); // the title
    History().Undo(); // the whole report as it was before
    EXPECT_FALSE(fixture.Root().PageHeader());
    EXPECT_EQ(fixture.Root().ReportHeaders()[0]->Controls().GetControlCount(), 2);
}

TEST_F(UndoFixture, RecordsThatNoLongerFindTheirElementAreRefused) {
    ui::TestDriver boxes;
    CFVControlDesign* box = Container().GetControl(1);
    History().Add(std::make_unique<CFVPropertyUndo>(*box, fvckGeometry));
    History().Add(std::make_unique<CFVControlOrderUndo>(*box, 0));
    // The box goes without a record, so the history no longer matches the model.
    box->Remove();
    // The order record is the newest and is tried first. It does not find its box, and the whole
    // history is cleared, including the property record that was not yet tried.
    History().Undo();
    EXPECT_EQ(History().Count(), 0);
    EXPECT_FALSE(History().CanUndo());
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxes.MessageBoxes()[0].text, "撤消记录与当前设计不一致，撤消记录已被清除。");
    EXPECT_EQ(Container().GetControlCount(), 1);
}

TEST_F(UndoFixture, AttachFailureDuringAnUndoKeepsTheDesign) {
    ui::TestDriver boxes;
    fixture.Core().DoAction(fvdaInsertReportHeader);
    History().Undo();
    // The hook throws on its first call only: the test 1 > 0 holds and leaves 0. The rebuild of
    // the redo fails, while a later attach made to recover goes through.
    int failures = 1;
    CFVDesigner::SetAttachHook([&] {
        if (failures-- > 0)
            throw FVReuse::CFVException("attach failed");
    });
    History().Redo(); // re-creates the header, then rebuilds the model through the proxy
    // The hook is static and refers to a local of this test, so it must be taken off before the
    // test returns.
    CFVDesigner::SetAttachHook(nullptr);
    // The header the redo re-created stays, beside the first one with its two boxes: the failed
    // rebuild loses nothing of the design.
    ASSERT_EQ(fixture.Root().ReportHeaders().size(), 2u);
    EXPECT_EQ(fixture.Root().ReportHeaders()[0]->Controls().GetControlCount(), 2);
    EXPECT_EQ(fixture.Root().Parameters().size(), 1u);
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxes.MessageBoxes()[0].text, "重建设计模型失败，设计已恢复到操作之前的状态。");
}

// Records kept by path for a column (kind 6) and a group title cell (kind 10): the element is
// made again where its path says, takes its state back, and the history stays whole.
class GridRecordsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(ReportText(GridTemplateText(
            {"F"}, {"A", "B", "C"},
            ContentCellItem("A") + ContentCellItem("B", "DataField='F'\n") + ContentCellItem("C"),
            TitleCellItem("A") + GroupTitleItem("G", TitleCellItem("B") + TitleCellItem("C")))));
        History().Clear();
    }
    CFVUndoHistory& History() { return fixture.Core().UndoHistory(); }
    CFVDetailGridDesign& Grid() { return *fixture.Root().DetailGrid(); }
    // The names joined in column order, so that one comparison covers which columns exist and
    // where they stand.
    std::string ColumnNames() {
        std::string names;
        for (auto& column : Grid().Columns())
            names += column->GetName().str();
        return names;
    }

    // Declared before the fixture, so it is made first and destroyed last, and is there while the
    // designer is attached and taken down.
    ui::TestDriver boxes;
    DesignerFixture fixture;
};

TEST_F(GridRecordsFixture, DeletedColumnComesBackInItsPlace) {
    CFVColumnDesign& b = *Grid().ColumnByName("B");
    // A width set by hand tells a column that got its state back from one newly made with
    // defaults.
    b.PutWidth(3.5, fvckGeometry);
    History().Clear();
    // A delete record must be made while the column still exists, since it takes its state and
    // place from it. DeleteColumn called directly records nothing itself, as the count of 1 at the
    // end shows.
    History().Add(std::make_unique<CFVDeleteUndo>(b));
    Grid().DeleteColumn(&b, true);
    ASSERT_EQ(ColumnNames(), "AC");
    // The second round works on the column the first undo made anew, so it passes only if the
    // record finds its element by path and not by a kept pointer.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        History().Undo();
        ASSERT_EQ(ColumnNames(), "ABC");
        EXPECT_EQ(Grid().ColumnByName("B")->Width().Units(), 3.5);
        EXPECT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,G[B,C]");
        EXPECT_TRUE(History().CanRedo());
        History().Redo();
        EXPECT_EQ(ColumnNames(), "AC");
        EXPECT_TRUE(History().CanUndo());
    }
    EXPECT_EQ(History().Count(), 1);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

TEST_F(GridRecordsFixture, InsertedColumnGoesAndComesBack) {
    CFVColumnDesign* added = Grid().InsertColumn(true);
    added->SetName("D");
    // An insert record is added after the element exists, the reverse of a delete record. The name
    // "D" is given after the insertion, so its return on redo shows that the state comes back and
    // not just an empty column.
    History().Add(std::make_unique<CFVInsertUndo>(*added));
    History().Undo();
    EXPECT_EQ(ColumnNames(), "ABC");
    History().Redo();
    EXPECT_EQ(ColumnNames(), "ABCD");
    // Removing the column while undoing recorded nothing of its own.
    EXPECT_EQ(History().Count(), 1);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

TEST_F(GridRecordsFixture, GroupTitleCellGoesAndComesBack) {
    // A new group title cell, inserted, undone and redone.
    CFVColumnTitleCellDesign* added = Grid().InsertTitleGroupCell();
    added->SetName("H");
    History().Add(std::make_unique<CFVInsertUndo>(*added));
    History().Undo();
    EXPECT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,G[B,C]");
    History().Redo();
    EXPECT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,G[B,C],H[]");

    // Deleted, it comes back with its own state.
    History().Clear();
    // The redo made the cell again, so it is fetched from the end of the top level instead of
    // using the earlier pointer.
    CFVColumnTitleCellDesign* h = Grid().TitleRow().TopLevel().back();
    h->PutTitleText("Heading", fvckGeometry);
    History().Clear();
    History().Add(std::make_unique<CFVDeleteUndo>(*h));
    Grid().DeleteTitleCell(h, true);
    ASSERT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,G[B,C]");
    History().Undo();
    ASSERT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,G[B,C],H[]");
    EXPECT_EQ(Grid().TitleRow().TopLevel().back()->TitleText(), "Heading");
    History().Redo();
    EXPECT_EQ(TitleTreeText(Grid().TitleRow().TopLevel()), "A,G[B,C]");
    EXPECT_EQ(History().Count(), 1);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

} // namespace
} // namespace fvdestest
