// The toggle splitter hides one row or column of panes and shows it again with the same views,
// their sizes and places kept; the active pane leaves a hidden row.

#include "ShellTestSupport.h"

#include "app/shell/ToggleSplitterWnd.h"

#include "platform/mfc/FrameworkIds.h"

using namespace shelltest;

namespace {

// The splitter makes its panes from a runtime class, so the view must support dynamic creation.
// OnDraw is pure virtual in CView and needs a body even though nothing is painted.
class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC*) override {}
};

IMPLEMENT_DYNCREATE(CPaneView, CView)

// A frame holding one toggle splitter of two panes, side by side or one above the other.
class CSplitFrame : public CFrameWnd {
public:
    explicit CSplitFrame(BOOL sideBySide) : m_bSideBySide(sideBySide) {}
    CToggleSplitterWnd split;

protected:
    // Runs inside the frame's Create, so both panes exist by the time Create returns; the context
    // given there is passed on to them.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        return split.Create(this, RUNTIME_CLASS(CPaneView), RUNTIME_CLASS(CPaneView), context,
                            m_bSideBySide, AFX_IDW_PANE_FIRST);
    }
    // CFrameWnd deletes itself here by default. The frame belongs to a unique_ptr, so without this
    // empty override it would be freed twice.
    void PostNcDestroy() override {}

private:
    BOOL m_bSideBySide;
};

class ToggleSplitterTest : public ShellTest {
protected:
    std::unique_ptr<CSplitFrame> MakeFrame(BOOL sideBySide) {
        auto frame = std::make_unique<CSplitFrame>(sideBySide);
        CCreateContext context;
        EXPECT_TRUE(frame->Create(nullptr, "split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                  nullptr, nullptr, 0, &context));
        // IsWindowVisible is true only while the parents are visible too, so the frame must be
        // shown before a test can check its panes.
        frame->ShowWindow(SW_SHOW);
        frame->split.RecalcLayout();
        return frame;
    }
    static CRect PaneRect(CWnd* pane) {
        CRect rect;
        pane->GetWindowRect(&rect);
        return rect;
    }
};

TEST_F(ToggleSplitterTest, HidingARowLetsTheOtherFillTheSplitAndShowingBringsTheSameView) {
    auto frame = MakeFrame(FALSE);
    CToggleSplitterWnd& split = frame->split;
    ASSERT_EQ(split.GetRowCount(), 2);
    CWnd* upper = split.GetPane(0, 0);
    CWnd* lower = split.GetPane(1, 0);
    ASSERT_TRUE(upper && lower);
    const CRect upperBefore = PaneRect(upper);
    const CRect lowerBefore = PaneRect(lower);

    // Toggle takes the index of a row here, and of a column when the panes lie side by side.
    split.Toggle(1);
    EXPECT_TRUE(split.IsPaneHidden(1));
    EXPECT_FALSE(split.IsPaneHidden(0));
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_FALSE(lower->IsWindowVisible());
    // Pane IDs run as first ID + 16 * row + column, so 59648 + 32 is row 2, column 0, a place that
    // a split of two rows never uses.
    EXPECT_EQ(lower->GetDlgCtrlID(), 59648 + 16 * 2); // beyond the visible grid
    EXPECT_EQ(split.GetPane(1, 0), nullptr);
    // Strictly greater than the sum, because the upper pane also gains the space of the bar that
    // lay between the two.
    EXPECT_GT(PaneRect(upper).Height(), upperBefore.Height() + lowerBefore.Height());

    split.Toggle(0); // another row while one is hidden: nothing
    EXPECT_EQ(split.GetPane(0, 0), upper);
    EXPECT_TRUE(upper->IsWindowVisible());

    // Only the index that was hidden brings the row back, and the rectangles below must then match
    // exactly.
    split.Toggle(1);
    EXPECT_FALSE(split.IsPaneHidden(1));
    EXPECT_EQ(split.GetPane(1, 0), lower);
    EXPECT_TRUE(lower->IsWindowVisible());
    EXPECT_EQ(PaneRect(upper), upperBefore);
    EXPECT_EQ(PaneRect(lower), lowerBefore);
    // Destroys the window while the C++ object is still alive; the unique_ptr frees the object
    // afterwards.
    frame->DestroyWindow();
}

TEST_F(ToggleSplitterTest, HidingTheActiveRowActivatesTheNextOne) {
    auto frame = MakeFrame(FALSE);
    CToggleSplitterWnd& split = frame->split;
    CWnd* upper = split.GetPane(0, 0);
    CWnd* lower = split.GetPane(1, 0);
    split.SetActivePane(1, 0);
    ASSERT_EQ(frame->GetActiveView(), lower);
    split.Toggle(1);
    EXPECT_EQ(frame->GetActiveView(), upper);
    // Brings the lower row back, so that the next part starts from two rows again.
    split.Toggle(1);
    // Hiding the first row moves the lower pane up into it.
    split.SetActivePane(0, 0);
    split.Toggle(0);
    EXPECT_EQ(split.GetPane(0, 0), lower);
    EXPECT_EQ(frame->GetActiveView(), lower);
    // Index 0 still means the hidden row, not the lower pane that now stands in row 0, so this
    // restores instead of hiding.
    split.Toggle(0);
    EXPECT_EQ(split.GetPane(0, 0), upper);
    EXPECT_EQ(split.GetPane(1, 0), lower);
    frame->DestroyWindow();
}

TEST_F(ToggleSplitterTest, ASideBySideSplitHidesColumns) {
    auto frame = MakeFrame(TRUE);
    CToggleSplitterWnd& split = frame->split;
    CWnd* left = split.GetPane(0, 0);
    CWnd* right = split.GetPane(0, 1);
    split.Toggle(0);
    EXPECT_TRUE(split.IsPaneHidden(0));
    EXPECT_EQ(split.GetColumnCount(), 1);
    EXPECT_EQ(split.GetPane(0, 0), right);
    EXPECT_FALSE(left->IsWindowVisible());
    // With column 0 hidden, any other index is ignored, so the left pane stays hidden.
    split.Toggle(5); // not the hidden column
    EXPECT_TRUE(split.IsPaneHidden(0));
    split.Toggle(0);
    EXPECT_FALSE(split.IsPaneHidden(0));
    EXPECT_EQ(split.GetPane(0, 0), left);
    EXPECT_EQ(split.GetPane(0, 1), right);
    split.Toggle(7); // no such column
    EXPECT_FALSE(split.IsPaneHidden(7));
    EXPECT_EQ(split.GetColumnCount(), 2);
    frame->DestroyWindow();
}

} // namespace
