// The values the Inspector of the hosted designer takes and shows, as a person types and reads
// them on a shipped form: lengths that would put a box past its section or off the page, or a
// page footer past its margin, are refused with a message naming the property and its range,
// the old value staying in the design and in the posted report; the arrow keys and the mouse
// stop a box at the same edges; a band is never shorter than its boxes need; font sizes are
// shown as the template stores them.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"

#include <gtest/gtest.h>

#include <string>

namespace fvdestest {
namespace inspectorvalues {

using namespace fvdes;

// The box of the name in the section's container.
CFVControlDesign* BoxNamed(CFVSectionDesign& section, const char* name) {
    for (const auto& box : section.Controls().Controls())
        if (box->GetName() == name)
            return box.get();
    return nullptr;
}

// The box clicked in its band window: it is selected.
void ClickBox(HostedDesigner& host, CFVSectionDesign& section, CFVControlDesign& box) {
    const RECT rect = section.Controls().OffsetToWindow(box.GetRect());
    host.driver.Advance(1000);
    host.driver.Click(section.Window(),
                      POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// "总预算表": landscape A4 with margins of 1.5 cm, so 26.7 cm across and 18 cm down print.
class InspectorValuesTest : public ::testing::Test {
protected:
    // Wide enough for the design surface to show the whole header.
    InspectorValuesTest() : report(ShippedForm("summary.rpt")), host(report, SIZE{1600, 600}) {}

    // The refusal of the next commit, answered with the button: its message.
    void AnswerRefusal(int button, std::string& message) {
        host.driver.WhenStalled([button, &message] {
            HWND dialog = GetActiveWindow();
            message = DialogItemText(dialog, 203);
            ClickDialogButton(dialog, button);
        });
    }

    CComPtr<IFolvoReport> report;
    HostedDesigner host;
};

// The report header "表头" is 1.9 cm high; "标题" spans it at 0.1 cm from its top, "工程名称"
// (18.69 cm wide) and "单位" (8.01 cm wide, ending on the margin) lie side by side at 1.1 cm,
// 0.6 cm high. The page footer is 0.8 cm high in a bottom margin of 1.5 cm; its page number ends
// 0.7 cm down.
TEST_F(InspectorValuesTest, LengthsOffThePageAreRefusedAndTheOldValueStays) {
    CFVSectionDesign& header = *host.Root().ReportHeaders().front();
    CFVControlDesign* title = BoxNamed(header, "标题");
    CFVControlDesign* name = BoxNamed(header, "工程名称");
    CFVControlDesign* unit = BoxNamed(header, "单位");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(unit, nullptr);
    CFVPageFooterDesign* footer = host.Root().PageFooter();
    ASSERT_NE(footer, nullptr);
    struct Case {
        const char* what;
        std::function<void()> select;
        const char* key;
        const char* typed;
        int button; // of the refusal: OK keeps the text in the editor, Cancel the old value
        const char* message;
        const char* shown; // the row afterwards
    };
    const auto select = [&](CFVControlDesign* box) {
        return [&, box] { ClickBox(host, header, *box); };
    };
    const Case cases[] = {
        {"a size past the paper", select(title), "Size", "1e30,0.9", IDOK,
         "大小(宽度)的值 1e+30 超出了范围：必须在 0 到 26.7 厘米之间（部件框不能超出页边距以内的"
         "宽度 26.7 厘米）。",
         "26.70,0.90"},
        {"a position past the paper both ways", select(title), "Location", "1e30,1e30", IDCANCEL,
         "位置(左)的值 1e+30 超出了范围：必须在 0 到 0 厘米之间（部件框不能超出页边距以内的宽度 "
         "26.7 厘米）。\n"
         "位置(上)的值 1e+30 超出了范围：必须在 0 到 1 厘米之间（部件框不能超出所在节的高度 1.9 "
         "厘米）。",
         "0.00,0.10"},
        {"a size past the section both ways", select(unit), "Size", "27,-1", IDOK,
         "大小(宽度)的值 27 超出了范围：必须在 0 到 8.01 厘米之间（部件框不能超出页边距以内的宽度 "
         "26.7 厘米）。\n"
         "大小(高度)的值 -1 超出了范围：必须在 0 到 0.8 厘米之间（部件框不能超出所在节的高度 1.9 "
         "厘米）。",
         "8.01,0.60"},
        {"a negative height", select(title), "Size", "5,-3", IDCANCEL,
         "大小(高度)的值 -3 超出了范围：必须在 0 到 1.8 厘米之间（部件框不能超出所在节的高度 1.9 "
         "厘米）。",
         "26.70,0.90"},
        {"a left edge on the margin", select(name), "Location", "26.7,0.2", IDCANCEL,
         "位置(左)的值 26.7 超出了范围：必须在 0 到 8.01 厘米之间（部件框不能超出页边距以内的宽度 "
         "26.7 厘米）。",
         "0.00,1.10"},
        {"a top below the band", select(unit), "Location", "18.69,17", IDOK,
         "位置(上)的值 17 超出了范围：必须在 0 到 1.3 厘米之间（部件框不能超出所在节的高度 1.9 "
         "厘米）。",
         "18.69,1.10"},
        {"a width past the margin", select(unit), "Size", "26.7,0.6", IDCANCEL,
         "大小(宽度)的值 26.7 超出了范围：必须在 0 到 8.01 厘米之间（部件框不能超出页边距以内的"
         "宽度 26.7 厘米）。",
         "8.01,0.60"},
        {"a negative band height", [&] { host.ClickStrip(*footer); }, "Height", "-5", IDOK,
         "高度的值 -5 超出了范围：必须在 0.7 到 1.5 厘米之间（其中的部件框需要 0.7 厘米的高度；要"
         "更矮，请先移动或缩小这些部件框）。",
         "0.80"},
        {"a page footer taller than its margin", [&] { host.ClickStrip(*footer); }, "Height", "18",
         IDCANCEL,
         "高度的值 18 超出了范围：必须在 0.7 到 1.5 厘米之间（页脚打印在正文下方的下页边距里，不"
         "占正文的高度；要更高的页脚，请先在页面设置中加大下页边距）。",
         "0.80"},
        {"a band above its lowest boxes", [&] { host.ClickStrip(header); }, "Height", "1",
         IDCANCEL,
         "高度的值 1 超出了范围：必须在 1.7 到 18 厘米之间（其中的部件框需要 1.7 厘米的高度；要"
         "更矮，请先移动或缩小这些部件框）。",
         "1.90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        std::string message;
        AnswerRefusal(c.button, message);
        host.TypeIntoInspectorRow(c.key, c.typed);
        EXPECT_EQ(host.driver.PendingSteps(), 0u);
        EXPECT_EQ(message, c.message);
        if (c.button == IDOK) {
            // The typed text waits in the editor; Escape drops it.
            HWND editor = host.Designer().Inspector()->Grid().EditorWindow();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(ui::GetWindowText(editor).str(), c.typed);
            host.driver.Press(VK_ESCAPE);
        }
        EXPECT_EQ(host.InspectorRowText(c.key), c.shown);
        EXPECT_EQ(host.Core().UndoHistory().Count(), 0);
    }

    // A size on the paper is taken.
    ClickBox(host, header, *title);
    host.TypeIntoInspectorRow("Size", "20,0.9");
    EXPECT_EQ(title->Width().Units(), 20);
    EXPECT_EQ(host.Core().UndoHistory().Count(), 1);

    // The posted report holds the lengths as they stand.
    ASSERT_EQ(host.Designer().Post(), S_OK);
    DesignerFixture posted;
    posted.AttachReport(report);
    CFVControlDesign* postedTitle = BoxNamed(*posted.Root().ReportHeaders().front(), "标题");
    ASSERT_NE(postedTitle, nullptr);
    EXPECT_EQ(postedTitle->Left().Units(), 0);
    EXPECT_EQ(postedTitle->Top().Units(), 0.1);
    EXPECT_EQ(postedTitle->Width().Units(), 20);
    EXPECT_EQ(postedTitle->Height().Units(), 0.9);
    EXPECT_EQ(posted.Root().PageFooter()->Height().Units(), 0.8);
}

// The report's unit chosen in the Inspector with the keys, 英寸 and then 厘米 again: the lengths
// come back to what they were, and the posted report writes the template it was loaded from.
TEST_F(InspectorValuesTest, AUnitChangedAndChangedBackWritesTheSameTemplate) {
    const std::string loaded = TemplateOf(report);
    ASSERT_EQ(host.InspectorRowText("Unit"), "厘米");
    const double paperLength = host.Root().DesignPaperLength().Units();
    ASSERT_NE(host.EditInspectorRow("Unit"), nullptr);
    host.driver.Press(VK_DOWN);
    EXPECT_EQ(host.InspectorRowText("Unit"), "英寸");
    EXPECT_NEAR(host.Root().DesignPaperLength().Units(), paperLength / 2.54, 1e-9);
    ASSERT_NE(host.EditInspectorRow("Unit"), nullptr);
    host.driver.Press(VK_UP);
    EXPECT_EQ(host.InspectorRowText("Unit"), "厘米");
    EXPECT_EQ(host.Root().DesignPaperLength().Units(), paperLength);
    EXPECT_EQ(host.Core().UndoHistory().Count(), 2);
    ASSERT_EQ(host.Designer().Post(), S_OK);
    EXPECT_EQ(FirstDifferentLine(TemplateOf(report), loaded), "");
}

// Values that end a box on its section's edges, or a page footer on its margin, are taken.
TEST_F(InspectorValuesTest, LengthsEndingOnTheEdgesAreTaken) {
    CFVSectionDesign& header = *host.Root().ReportHeaders().front();
    CFVControlDesign* name = BoxNamed(header, "工程名称");
    ASSERT_NE(name, nullptr);
    ClickBox(host, header, *name);
    host.TypeIntoInspectorRow("Location", "8.01,1.3");
    EXPECT_EQ(host.driver.PendingSteps(), 0u);
    EXPECT_EQ(name->Left().Units(), 8.01);
    EXPECT_EQ(name->Top().Units(), 1.3);
    host.ClickStrip(*host.Root().PageFooter());
    host.TypeIntoInspectorRow("Height", "1.5");
    EXPECT_EQ(host.Root().PageFooter()->Height().Units(), 1.5);
    EXPECT_TRUE(host.driver.MessageBoxes().empty());
    EXPECT_EQ(host.Core().UndoHistory().Count(), 2);
}

// The page footer's band dragged far below its margin stops at the margin, where the footer
// prints.
TEST_F(InspectorValuesTest, APageFootersBandDragStopsAtItsMargin) {
    CFVPageFooterDesign& footer = *host.Root().PageFooter();
    CFVLayoutCanvas& canvas = host.Canvas();
    CFVLayoutScroller& scroller = host.Scroller();
    scroller.ScrollBy(SB_VERT, scroller.LargestPosition(SB_VERT));
    const POINT sizer{40, footer.GetCanvasRect().bottom + 1};
    host.driver.MouseDown(canvas.m_hWnd, sizer);
    ASSERT_TRUE(canvas.BandSizing().IsActive());
    host.driver.MouseMove(canvas.m_hWnd, POINT{40, sizer.y + 150});
    const int margin = host.Root().DesignBottomMargin().Pixels();
    EXPECT_EQ(canvas.BandSizing().LinePosition(), footer.GetStripRect().bottom + margin);
    host.driver.MouseUp(canvas.m_hWnd, POINT{40, sizer.y + 150});
    EXPECT_EQ(footer.Height().Units(), 1.5);
    EXPECT_EQ(host.Core().UndoHistory().Count(), 1);
}

// Arrow keys and mouse drags move the selected boxes as a block until the first of them meets
// its section's edge, and there they stop: pressed on, a key changes nothing and leaves no undo
// step; a box stopped on the margin ends on it in the report's unit as well.
TEST_F(InspectorValuesTest, KeysAndDragsStopBoxesAtTheirSectionsEdges) {
    CFVSectionDesign& header = *host.Root().ReportHeaders().front();
    CFVControlDesign* name = BoxNamed(header, "工程名称");
    CFVControlDesign* unit = BoxNamed(header, "单位");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(unit, nullptr);
    CFVUndoHistory& undo = host.Core().UndoHistory();
    const auto pressed = [&](UINT key, int times) {
        for (int i = 0; i < times; ++i)
            host.driver.Press(key);
    };

    // "单位" ends on the margin: with it in the selection the block does not move right.
    ClickBox(host, header, *name);
    host.driver.KeyDown(VK_SHIFT);
    ClickBox(host, header, *unit);
    host.driver.KeyUp(VK_SHIFT);
    ASSERT_TRUE(name->IsSelected());
    ASSERT_TRUE(unit->IsSelected());
    pressed(VK_RIGHT, 5);
    EXPECT_EQ(name->Left().Units(), 0);
    EXPECT_EQ(unit->Left().Units(), 18.69);
    EXPECT_EQ(undo.Count(), 0);

    // Alone, "工程名称" goes right as far as the margin and down to the band's bottom, off the
    // design grid where the edge is.
    host.driver.Advance(1000);
    host.driver.Click(header.Window(), POINT{100, header.Controls().Rect().bottom - 2});
    ClickBox(host, header, *name);
    ASSERT_FALSE(unit->IsSelected());
    pressed(VK_RIGHT, 400);
    pressed(VK_DOWN, 100);
    EXPECT_DOUBLE_EQ(name->Left().Units() + name->Width().Units(), 26.7);
    EXPECT_DOUBLE_EQ(name->Top().Units() + name->Height().Units(), 1.9);
    EXPECT_EQ(name->Width().Units(), 18.69);
    const int steps = undo.Count();
    EXPECT_LT(steps, 60);
    pressed(VK_RIGHT, 3);
    pressed(VK_DOWN, 3);
    EXPECT_EQ(undo.Count(), steps);

    // Dragged by its middle far to the left and above the band, it stops on the left and top
    // edges; dragged far to the right and below, on the margin and the band's bottom.
    const auto dragBy = [&](int dx, int dy) {
        const RECT rect = header.Controls().OffsetToWindow(name->GetRect());
        const POINT from{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        host.driver.Advance(1000);
        // In small steps, as a hand moves, so the drag begins inside the band.
        host.driver.Drag(header.Window(), from, POINT{from.x + dx, from.y + dy}, 100);
    };
    dragBy(-2000, -300);
    EXPECT_EQ(name->GetRect().left, 0);
    EXPECT_EQ(name->GetRect().top, 0);
    dragBy(2000, 300);
    EXPECT_DOUBLE_EQ(name->Left().Units() + name->Width().Units(), 26.7);
    EXPECT_DOUBLE_EQ(name->Top().Units() + name->Height().Units(), 1.9);
    EXPECT_EQ(name->GetRect().right,
              header.Controls().Rect().right - header.Controls().Rect().left);

    // The posted report holds the box inside its section.
    ASSERT_EQ(host.Designer().Post(), S_OK);
    DesignerFixture posted;
    posted.AttachReport(report);
    CFVControlDesign* postedName = BoxNamed(*posted.Root().ReportHeaders().front(), "工程名称");
    ASSERT_NE(postedName, nullptr);
    EXPECT_DOUBLE_EQ(postedName->Left().Units() + postedName->Width().Units(), 26.7);
    EXPECT_DOUBLE_EQ(postedName->Top().Units() + postedName->Height().Units(), 1.9);
}

// A box of 10.5-point text: the Inspector's row and its editor show 10.5 points.
TEST_F(InspectorValuesTest, FontSizeShownAsStored) {
    CFVSectionDesign& header = *host.Root().ReportHeaders().front();
    CFVControlDesign* name = BoxNamed(header, "工程名称");
    ASSERT_NE(name, nullptr);
    ClickBox(host, header, *name);
    ASSERT_TRUE(name->IsSelected());
    EXPECT_EQ(host.InspectorRowText("Font"), "宋体(10.5)");
    HWND editor = host.EditInspectorRow("Font");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ui::GetWindowText(editor).str(), "宋体(10.5)");
}

} // namespace inspectorvalues
} // namespace fvdestest
