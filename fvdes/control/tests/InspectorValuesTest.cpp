// The values the Inspector of the hosted designer takes and shows, as a person types and reads
// them on a shipped form: lengths that would put a box or a band off the page are refused with a
// message naming the property and its range, the old value staying in the design and in the
// posted report; font sizes are shown as the template stores them.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/SectionDesigns.h"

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
    InspectorValuesTest() : report(ShippedForm("summary.rpt")), host(report) {}

    // The refusal of the next commit, answered with the button: its message.
    void AnswerRefusal(int button, std::string& message) {
        host.driver.WhenStalled([this, button, &message] {
            HWND dialog = GetActiveWindow();
            message = DialogItemText(dialog, 203);
            ClickDialogButton(dialog, button);
        });
    }

    CComPtr<IFolvoReport> report;
    HostedDesigner host;
};

TEST_F(InspectorValuesTest, LengthsOffThePageAreRefusedAndTheOldValueStays) {
    CFVSectionDesign& header = *host.Root().ReportHeaders().front();
    CFVControlDesign* title = BoxNamed(header, "标题");
    ASSERT_NE(title, nullptr);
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
    const Case cases[] = {
        {"a size past the paper", [&] { ClickBox(host, header, *title); }, "Size", "1e30,0.9",
         IDOK, "大小(宽度)的值 1e+30 超出了范围：必须在 0 到 26.7 厘米之间（页边距以内的宽度）。",
         "26.70,0.90"},
        {"a position past the paper", [&] { ClickBox(host, header, *title); }, "Location",
         "1e30,1e30", IDCANCEL,
         "位置(左)的值 1e+30 超出了范围：必须在 0 到 26.7 厘米之间（页边距以内的宽度）。",
         "0.00,0.10"},
        {"a negative height", [&] { ClickBox(host, header, *title); }, "Size", "5,-3", IDCANCEL,
         "大小(高度)的值 -3 超出了范围：必须在 0 到 18 厘米之间（页边距以内的高度）。",
         "26.70,0.90"},
        {"a negative band height", [&] { host.ClickStrip(*footer); }, "Height", "-5", IDOK,
         "高度的值 -5 超出了范围：必须在 0 到 18 厘米之间（页边距以内的高度）。", "0.80"},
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
