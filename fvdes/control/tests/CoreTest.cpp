// The designer core: the order in which listeners hear notifications, the drag threshold, the
// tools, and the selection's kinds and states.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/MouseTools.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include <gtest/gtest.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// Writes down each notification as a number, the same number that gives its bit in the mask passed
// to AddListener. The list grows until a test clears it.
class RecordingListener : public CFVDesignerListener {
public:
    void OnSelectionChanged() override { heard.push_back(0); }
    void OnValuesChanged() override { heard.push_back(1); }
    void OnPropertiesChanged() override { heard.push_back(2); }
    void OnChildrenChanged() override { heard.push_back(3); }
    void OnTextChanged() override { heard.push_back(4); }
    void OnViewChanged() override { heard.push_back(5); }
    void OnModelReloaded() override { heard.push_back(6); }
    std::vector<int> heard;
};

TEST(DesignerCore, NotificationOrder) {
    DesignerFixture fixture;
    CFVDesignerCore& core = fixture.Core();
    RecordingListener all;
    RecordingListener childrenAndText;
    core.AddListener(&all, kAllNotifications);
    // Bits 3 and 4 let only children and text notifications through to this listener.
    core.AddListener(&childrenAndText, (1u << 3) | (1u << 4));
    struct Case {
        int first;
        int second;
        std::vector<int> all;
        std::vector<int> childrenAndText;
    };
    // The order in which a pair is heard does not depend on the order of the arguments: 3 with 5
    // is heard as 5, 3, and 4 with 1 as 1, 4. The second listener hears just the part of each pair
    // that its mask lets through.
    const Case cases[] = {
        {0, 6, {0, 6}, {}},
        {3, 5, {5, 3}, {3}},
        {5, 6, {5, 6}, {}},
        {4, 1, {1, 4}, {4}},
    };
    for (const Case& c : cases) {
        all.heard.clear();
        childrenAndText.heard.clear();
        core.Notify(c.first, c.second);
        EXPECT_EQ(all.heard, c.all) << c.first << "+" << c.second;
        EXPECT_EQ(childrenAndText.heard, c.childrenAndText) << c.first << "+" << c.second;
    }
    CFVReportDesign* subject = nullptr;
    core.Notify(NotifyTextChanged, subject);
    EXPECT_EQ(core.NotificationSubject(), nullptr);
    // From here on the removed listener must stay silent, although the other one is still
    // registered.
    core.RemoveListener(&all);
    all.heard.clear();
    core.Notify(NotifyViewChanged);
    EXPECT_TRUE(all.heard.empty());
    // The core keeps the pointers it was given, and the listeners are destroyed before the
    // fixture, so both have to be taken off first.
    core.RemoveListener(&childrenAndText);
}

// A batch sends each element's children notification once at its end, drops the text
// notifications of elements whose ancestor's children were refilled and of elements deleted in the
// batch, and lets selection notifications through at once and once more at its end.
TEST(DesignerCore, BatchesHoldChildrenAndTextNotifications) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(""));
    CFVSectionDesign* header = fixture.Root().InsertReportHeader();
    CFVControlDesign* kept = header->Controls().InsertControl(fvctStaticBox, true);
    CFVControlDesign* deleted = header->Controls().InsertControl(fvctStaticBox, true);
    CFVDesignerCore& core = fixture.Core();
    // Kind and subject are compared together, so a notification that arrives for the wrong element
    // fails the test too.
    struct Heard {
        int kind;
        const CFVDesignElement* subject;
        bool operator==(const Heard&) const = default;
    };
    // The subject is asked for inside the callback, while the notification is being delivered.
    struct SubjectListener : CFVDesignerListener {
        CFVDesignerCore* core = nullptr;
        std::vector<Heard> heard;
        void OnSelectionChanged() override { heard.push_back({0, nullptr}); }
        void OnChildrenChanged() override { heard.push_back({3, core->NotificationSubject()}); }
        void OnTextChanged() override { heard.push_back({4, core->NotificationSubject()}); }
    } listener;
    listener.core = &core;
    // Registered only after the header and its boxes exist, so that what their creation announces
    // is not recorded.
    core.AddListener(&listener, kAllNotifications);
    {
        CFVNotificationBatch outer(core);
        // Three text notifications with different fates: kept is dropped because its header's
        // children are announced later, the root's survives because the root lies above that
        // header, and deleted is dropped with its element.
        core.Notify(NotifyTextChanged, kept);
        core.Notify(NotifyTextChanged, &fixture.Root());
        core.Notify(NotifyTextChanged, deleted);
        {
            // The end of an inner batch sends nothing while the outer one is open.
            CFVNotificationBatch inner(core);
            core.Notify(NotifyChildrenChanged, header);
        }
        // The element goes away while a notification about it is still held, so the batch must
        // forget it before its end.
        header->Controls().RemoveControl(deleted);
        // The second children notification for the same header; one is delivered.
        core.Notify(NotifyChildrenChanged, header);
        core.Notify(NotifySelectionChanged);
        EXPECT_EQ(listener.heard, (std::vector<Heard>{{0, nullptr}}));
    }
    // The selection once more at the end, for listeners that waited for it.
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{0, nullptr}, {3, header},
                                                  {4, &fixture.Root()}, {0, nullptr}}));
    listener.heard.clear();
    core.Notify(NotifyTextChanged, kept); // outside a batch: at once
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{4, kept}}));
    core.RemoveListener(&listener);
}

TEST(DesignerCore, DragThresholdAndTools) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(""));
    CFVDesignerCore& core = fixture.Core();
    CFVControlsDesign& container = fixture.Root().InsertReportHeader()->Controls();
    CFVControlsDesign& other = fixture.Root().InsertReportFooter()->Controls();
    // The button goes down at 10, 10 in this container; threshold and offset are both measured
    // from here.
    core.PrepareDrag(&container, 10, 10);
    // The 4 x 4 drag rectangle runs from 8 to 12; its right and bottom edges are outside.
    EXPECT_FALSE(core.IsBeyondDragThreshold(&container, 11, 11));
    EXPECT_FALSE(core.IsBeyondDragThreshold(&container, 8, 8));
    EXPECT_TRUE(core.IsBeyondDragThreshold(&container, 12, 10));
    EXPECT_TRUE(core.IsBeyondDragThreshold(&container, 7, 10));
    // The threshold belongs to the container where the button went down, so no distance in another
    // one starts a drag.
    EXPECT_FALSE(core.IsBeyondDragThreshold(&other, 40, 40));
    core.BeginDrag();
    core.DragTo(&container, 30, 25);
    // The offset is the way from the starting point: 30 - 10 = 20 and 25 - 10 = 15.
    EXPECT_EQ(core.DragOffset().x, 20);
    EXPECT_EQ(core.DragOffset().y, 15);
    core.EndDrag();
    EXPECT_FALSE(core.IsDragging());

    core.SetTool(5);
    EXPECT_EQ(core.GetToolKind(), CFVDesignerCore::kInsertTool);
    // Cancelling an insertion falls back to the select tool.
    core.CancelInsertControl();
    EXPECT_EQ(core.GetToolKind(), CFVDesignerCore::kSelectTool);
    core.SetTool(CFVDesignerCore::kBoxTool);
    core.CancelInsertControl(); // only the insert tool is cancelled
    EXPECT_EQ(core.GetToolKind(), CFVDesignerCore::kBoxTool);
    // Choosing a control type in the designer reaches the insert tool of the core.
    fixture.Designer().PrepareInsertControl(fvctLine);
    EXPECT_EQ(core.InsertTool().controlType, fvctLine);
}

// Provides a report with parameters, a grid and three boxes, so that the selection can move
// between elements of different kinds. The listener is added last and for selection changes only,
// so the setup leaves nothing in its list.
class SelectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(ReportText(ParametersText({"P1", "P2"}) + GridText({"F1", "F2"}, {"C1"})));
        header = fixture.Root().InsertReportHeader();
        for (int i = 0; i < 3; ++i)
            boxes.push_back(header->Controls().InsertControl(fvctStaticBox, true));
        fixture.Core().AddListener(&listener, 1u << NotifySelectionChanged);
    }
    void TearDown() override { fixture.Core().RemoveListener(&listener); }
    CFVSelection& Selection() { return fixture.Core().Selection(); }

    DesignerFixture fixture;
    CFVReportHeaderDesign* header = nullptr;
    std::vector<CFVControlDesign*> boxes;
    RecordingListener listener;
};

// The box selected last is the primary one. Selecting a box again moves it to the end of the list,
// and deselecting the last one hands the primary state to the box before it.
TEST_F(SelectionFixture, BoxesOneAndSeveral) {
    boxes[0]->Select(false);
    EXPECT_EQ(Selection().Kind(), fvskControl);
    // Selecting a box also switches the tool; selecting a column switches it back in the next
    // test.
    EXPECT_EQ(fixture.Core().GetToolKind(), CFVDesignerCore::kBoxTool);
    boxes[1]->Select(true);
    EXPECT_EQ(Selection().Kind(), fvskControls);
    EXPECT_EQ(boxes[0]->SelectionState(), kSelected);
    EXPECT_EQ(boxes[1]->SelectionState(), kPrimarySelected);
    boxes[0]->Select(true); // again: moves to the end
    EXPECT_EQ(Selection().GetAt(1), boxes[0]);
    EXPECT_EQ(boxes[0]->SelectionState(), kPrimarySelected);
    EXPECT_EQ(boxes[1]->SelectionState(), kSelected);
    boxes[2]->Select(true);
    Selection().Deselect(boxes[2]);
    EXPECT_EQ(Selection().GetCount(), 2);
    EXPECT_EQ(Selection().Kind(), fvskControls);
    EXPECT_EQ(boxes[0]->SelectionState(), kPrimarySelected);
    // Positions outside the list give null, on either side.
    EXPECT_EQ(Selection().GetAt(-1), nullptr);
    EXPECT_EQ(Selection().GetAt(2), nullptr);
}

// A selection holds elements of one kind. Adding an element of another kind therefore replaces the
// list, even though Select(true) asks to extend it.
TEST_F(SelectionFixture, OtherKindsReplaceTheList) {
    boxes[0]->Select(false);
    boxes[1]->Select(true);
    CFVColumnDesign* column = fixture.Root().DetailGrid()->ColumnAt(0);
    column->Select(true);
    EXPECT_EQ(Selection().Kind(), fvskColumns);
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_EQ(boxes[0]->SelectionState(), kNotSelected);
    EXPECT_EQ(fixture.Core().GetToolKind(), CFVDesignerCore::kSelectTool);
    // Taking out the last element never leaves the selection empty: the report itself is selected
    // instead.
    Selection().Deselect(column);
    EXPECT_TRUE(Selection().IsReportAlone());
    EXPECT_EQ(Selection().Kind(), fvskReport);
    EXPECT_EQ(fixture.Root().SelectionState(), kSelected);

    fixture.Root().Parameters()[0]->Select(false);
    fixture.Root().Parameters()[1]->Select(true);
    EXPECT_EQ(Selection().Kind(), fvskParameters);
    EXPECT_EQ(Selection().GetCount(), 2);
    fixture.Root().DetailGrid()->Recordset().FieldAt(0)->Select(true);
    EXPECT_EQ(Selection().Kind(), fvskFields);
    EXPECT_EQ(Selection().GetCount(), 1);
    header->Select(true);
    EXPECT_EQ(Selection().Kind(), fvskReportHeader);
    EXPECT_EQ(Selection().GetCount(), 1);
}

TEST_F(SelectionFixture, HoldsAndNotifications) {
    fixture.Root().Select(false);
    listener.heard.clear();
    fixture.Root().Select(false); // already alone: no notification, the kind set again
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(Selection().Kind(), fvskReport);
    // During a hold the selection changes at once, but its notification waits.
    Selection().BeginHold();
    for (CFVControlDesign* box : boxes)
        box->Select(true);
    EXPECT_TRUE(listener.heard.empty());
    Selection().EndHold();
    // Three boxes were selected, and EndHold reports them with a single notification.
    EXPECT_EQ(listener.heard, std::vector<int>{0});
}

// A box that is removed must leave the selection, or the list would keep a pointer to a deleted
// element. When the last selected box goes, the report takes its place.
TEST_F(SelectionFixture, DeletedElementsLeaveTheSelection) {
    boxes[0]->Select(false);
    boxes[1]->Select(true);
    boxes[1]->Remove();
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_EQ(Selection().GetAt(0), boxes[0]);
    boxes[0]->Remove();
    EXPECT_TRUE(Selection().IsReportAlone());
}

} // namespace
} // namespace fvdestest
