// A static splitter holds its panes as children with the ids AFX_IDW_PANE_FIRST + 16 * row + col;
// columns before the last keep their ideal size, the last takes the rest, and a dragged bar sets
// the size of the column before it.

#include "FrameworkTestSupport.h"

#include "platform/mfc/Splitter.h"
#include "platform/ui/Overlay.h"

using namespace fwtest;

namespace {

// A frame split into a left and a right pane, each a view of the frame's document.
class CSplitFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSplitFrame)
public:
    CSplitterWnd m_split;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        return m_split.CreateStatic(this, 1, 2) &&
               m_split.CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(200, 100), context) &&
               m_split.CreateView(0, 1, RUNTIME_CLASS(CTestView), CSize(100, 100), context);
    }
};

IMPLEMENT_DYNCREATE(CSplitFrame, CFrameWnd)

class SplitterTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto* docTemplate = new CTestTemplate(IDR_DOCUMENT, RUNTIME_CLASS(CTestDoc),
                                              RUNTIME_CLASS(CSplitFrame), RUNTIME_CLASS(CTestView));
        app.AddDocTemplate(docTemplate);
        document = docTemplate->OpenDocumentFile(nullptr);
        ASSERT_NE(document, nullptr);
        POSITION position = document->GetFirstViewPosition();
        frame = dynamic_cast<CSplitFrame*>(document->GetNextView(position)->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        frame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
    }

    int ColumnWidth(int col) const {
        int current = 0, minimum = 0;
        frame->m_split.GetColumnInfo(col, current, minimum);
        return current;
    }

    CDocument* document = nullptr;
    CSplitFrame* frame = nullptr;
};

TEST_F(SplitterTest, PanesAreFoundByTheirIds) {
    CSplitterWnd& split = frame->m_split;
    EXPECT_EQ(split.GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(split.IdFromRowCol(0, 0), 59648);
    EXPECT_EQ(split.IdFromRowCol(0, 1), 59649);
    EXPECT_EQ(split.IdFromRowCol(1, 0), 59664);
    CWnd* left = split.GetPane(0, 0);
    CWnd* right = split.GetPane(0, 1);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->GetDlgCtrlID(), 59648);
    EXPECT_EQ(right->GetDlgCtrlID(), 59649);
    EXPECT_EQ(document->GetViewCount(), 2);
    int row = -1, col = -1;
    EXPECT_TRUE(split.IsChildPane(right, &row, &col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);
    // The active pane is the frame's active view.
    split.SetActivePane(0, 1);
    EXPECT_EQ(frame->GetActiveView(), right);
    EXPECT_EQ(split.GetActivePane(&row, &col), right);
}

TEST_F(SplitterTest, ColumnsKeepTheirIdealSizeAndTheLastTakesTheRest) {
    CSplitterWnd& split = frame->m_split;
    CRect client;
    split.GetClientRect(&client);
    EXPECT_EQ(ColumnWidth(0), 200);
    EXPECT_GT(ColumnWidth(1), 0);
    CRect left, right;
    split.GetPane(0, 0)->GetWindowRect(&left);
    split.GetPane(0, 1)->GetWindowRect(&right);
    EXPECT_LT(left.right, right.left);
    // A column of no width hides its pane; its old width brings it back.
    split.SetColumnInfo(0, 0, 0);
    split.RecalcLayout();
    EXPECT_EQ(ColumnWidth(0), 0);
    split.GetPane(0, 0)->GetWindowRect(&left);
    EXPECT_TRUE(left.IsRectEmpty());
    split.SetColumnInfo(0, 200, 0);
    split.RecalcLayout();
    EXPECT_EQ(ColumnWidth(0), 200);
}

TEST_F(SplitterTest, DraggingTheBarResizesTheColumnBeforeIt) {
    CSplitterWnd& split = frame->m_split;
    const CPoint onBar(ColumnWidth(0) + 2, 50);
    driver.Drag(split.m_hWnd, onBar, CPoint(onBar.x + 60, 50));
    EXPECT_EQ(ColumnWidth(0), 260);
    // No tracker is left on the screen.
    EXPECT_TRUE(ui::OverlayShapes(::GetAncestor(split.m_hWnd, GA_ROOT)).empty());
}

} // namespace
