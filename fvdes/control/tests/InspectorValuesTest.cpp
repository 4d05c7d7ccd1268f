// The values the Inspector of the hosted designer shows, as a person reads them on a shipped
// form: font sizes are shown as the template stores them.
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

// "总预算表".
class InspectorValuesTest : public ::testing::Test {
protected:
    InspectorValuesTest() : report(ShippedForm("summary.rpt")), host(report) {}

    CComPtr<IFolvoReport> report;
    HostedDesigner host;
};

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
