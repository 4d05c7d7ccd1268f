// A copy of the user's work made while a value is being typed in the designer (the minute's
// automatic copy, the one written as the session ends): the copy holds the value as confirming
// its box would store it (Enter in a row of the Inspector, OK in the page setup), and names each
// value its box would refuse; the box keeps its typing and the designer its design, undo
// history and Dirty, so that the user goes on typing. Typed as a person types.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/PageSetupDialog.h"
#include "fvdes/control/Rulers.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/Inspector.h"

#include "platform/com/Bstr.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fvdestest {
namespace typingincopy {

using namespace fvdes;

// The design a copy made now holds, as template text; what the designer refused, one a line.
std::string CopyOfTheDesign(CFVDesigner& designer, std::string* refused) {
    CComPtr<IFolvoReport> copy = ReportFromTemplate(ReportText(""));
    CComBSTR text;
    EXPECT_EQ(designer._PostCopy(copy, &text), S_OK);
    *refused = std::string(BstrView(text));
    return TemplateOf(copy);
}

bool HasTyping(CFVDesigner& designer) {
    BOOL typing = FALSE;
    EXPECT_EQ(designer._HasTyping(&typing), S_OK);
    return typing != FALSE;
}

// The memo box 单位 of the shipped item list selected; a value typed over one of its rows and left
// without Enter: the copy holds it, or names it when the row refuses it.
TEST(TypingInCopy, TheValueTypedInAnInspectorRowIsInTheCopyAsEnterWouldStoreIt) {
    struct Case {
        const char* what;
        const char* key;
        const char* typed;
        const char* inCopy;  // the copy's text for the box, when stored
        const char* refused; // the line naming it, when refused
    };
    const Case cases[] = {
        {"a new name", "Name", "单位甲", "Name='单位甲'", nullptr},
        {"the name of another box", "Name", "工程名称", nullptr, "“单位”的名称中输入的“工程名称”"},
        {"no name at all", "Name", " ", nullptr, "“单位”的名称中输入的“ ”"},
        {"a width that is no number", "BorderWidth", "abc", nullptr, "中输入的“abc”"},
    };
    HostedDesigner host(ShippedForm("item-list.rpt"));
    CFVDesigner& designer = host.Designer();
    auto* unit = ElementNamed(host.Root(), "单位");
    ASSERT_NE(unit, nullptr);
    unit->Select(false);
    host.driver.Pump();
    const std::string before = TemplateOf(designer.Report());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND editor = host.EditInspectorRow(c.key);
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(HasTyping(designer));
        host.driver.Type(c.typed);
        EXPECT_TRUE(HasTyping(designer));

        std::string refused;
        const std::string copied = CopyOfTheDesign(designer, &refused);
        if (c.inCopy) {
            EXPECT_NE(copied.find(c.inCopy), std::string::npos);
            EXPECT_EQ(refused, "");
        } else {
            EXPECT_NE(refused.find(c.refused), std::string::npos) << refused;
            EXPECT_EQ(refused.find('\n'), std::string::npos) << refused;
            EXPECT_NE(copied.find("Name='单位'"), std::string::npos);
        }
        // The typing waits in its row for the user; the design and its history are as they were.
        EXPECT_EQ(designer.Inspector()->Grid().EditorWindow(), editor);
        EXPECT_EQ(ui::GetWindowText(editor).str(), c.typed);
        EXPECT_EQ(unit->GetName().str(), "单位");
        EXPECT_FALSE(designer.IsDirty());
        EXPECT_FALSE(host.Core().UndoHistory().CanUndo());
        EXPECT_TRUE(host.driver.MessageBoxes().empty());
        EXPECT_EQ(TemplateOf(designer.Report()), before);
        // Escape drops it.
        host.driver.Press(VK_ESCAPE);
        EXPECT_FALSE(HasTyping(designer));
    }
    // Typed again, copied, then Enter: the edit went on as if no copy had been made.
    ASSERT_NE(host.EditInspectorRow("Name"), nullptr);
    host.driver.Type("单位乙");
    std::string refused;
    EXPECT_NE(CopyOfTheDesign(designer, &refused).find("Name='单位乙'"), std::string::npos);
    host.driver.Press(VK_RETURN);
    EXPECT_EQ(unit->GetName().str(), "单位乙");
    EXPECT_TRUE(designer.IsDirty());
    EXPECT_TRUE(host.Core().UndoHistory().CanUndo());
    EXPECT_FALSE(HasTyping(designer));
}

// The report's page setup opened from its context menu (the ruler's corner box); a top margin
// typed and the dialog left open while copies are made: the copy holds the margin as OK would
// store it, or names what OK would refuse; the dialog and the design stay as they were.
TEST(TypingInCopy, ThePageSetupsFieldsAreInTheCopyAsOkWouldStoreThem) {
    HostedDesigner host(ShippedForm("item-list.rpt"));
    CFVDesigner& designer = host.Designer();
    const double top = host.Root().DesignTopMargin().Units();
    std::string copied, refused, tooLargeCopied, tooLargeRefused;
    bool typingMeanwhile = false;
    host.driver.Click(host.Panel().TopRuler().m_hWnd, POINT{12, 12});
    host.driver.WhenStalled([&] {
        ASSERT_NE(ui::ShownMenuWindow(), nullptr);
        host.driver.Type("e");
        host.driver.WhenStalled([&] {
            HWND dialog = GetActiveWindow();
            TypeOver(host.driver, GetDlgItem(dialog, IDC_PAGE_TOP), "2.7");
            host.driver.WhenStalled([&, dialog] {
                typingMeanwhile = HasTyping(designer);
                copied = CopyOfTheDesign(designer, &refused);
                TypeOver(host.driver, GetDlgItem(dialog, IDC_PAGE_TOP), "40");
                host.driver.WhenStalled([&, dialog] {
                    tooLargeCopied = CopyOfTheDesign(designer, &tooLargeRefused);
                    SendDlgItemMessage(dialog, IDCANCEL, BM_CLICK, 0, 0);
                });
            });
        });
    });
    host.driver.Click(host.Panel().TopRuler().m_hWnd, POINT{12, 12}, 1);
    EXPECT_EQ(host.driver.PendingSteps(), 0u);
    EXPECT_TRUE(typingMeanwhile);
    EXPECT_NE(copied.find("TopMargin=2.7"), std::string::npos) << copied;
    EXPECT_EQ(refused, "");
    EXPECT_EQ(tooLargeCopied.find("TopMargin=40"), std::string::npos);
    EXPECT_EQ(tooLargeRefused.rfind("页面设置里输入的纸张“", 0), 0u) << tooLargeRefused;
    EXPECT_NE(tooLargeRefused.find("边距上“40”"), std::string::npos) << tooLargeRefused;
    // Cancelled: nothing of it went into the design.
    EXPECT_EQ(host.Root().DesignTopMargin().Units(), top);
    EXPECT_FALSE(designer.IsDirty());
    EXPECT_FALSE(host.Core().UndoHistory().CanUndo());
    EXPECT_TRUE(host.driver.MessageBoxes().empty());
    EXPECT_FALSE(HasTyping(designer));
}

} // namespace typingincopy
} // namespace fvdestest
