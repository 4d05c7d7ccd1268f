// A copy of the user's work made while a value is being typed in the designer (the minute's
// automatic copy, the one written as the session ends): the copy holds the value as confirming
// its box would store it (Enter in a row of the Inspector, OK in the page setup), and names each
// value its box would refuse; the box keeps its typing and the designer its design, undo
// history and Dirty, so that the user goes on typing. The same for a dialog a row's "..." opens
// (its OK stores into the row). Typed as a person types.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/ContentDialogs.h"
#include "fvdes/control/ExpressionDialogs.h"
#include "fvdes/control/PageSetupDialog.h"
#include "fvdes/control/Rulers.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DbQueryDialog.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/FormatDialogs.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ValueDialogs.h"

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

// A row's "..." opens its dialog (the static box's text, the memo box's text, a format, the rich
// text, the grid's database query); something is typed there and the dialog left open while a copy is made: the copy holds
// it as the dialog's OK would store it into the row, the design stays as it was, and Cancel
// afterwards leaves nothing of it in the design.
TEST(TypingInCopy, WhatIsTypedInARowsDialogIsInTheCopyAsOkWouldStoreIt) {
    struct Case {
        const char* what;
        const char* box; // none for the grid's recordset
        const char* key;
        int edit; // the dialog's field typed over
        const char* typed;
        const char* inCopy;
    };
    const Case cases[] = {
        {"the static box's text", "甲", "Text", IDC_TEXT_EDIT, "静态新文", "Text='静态新文'"},
        {"the memo box's text", "乙", "Text", IDC_MEMO_TEXT, "综合新文", "Text='综合新文'"},
        {"the summary box's number format", "丙", "Format", IDC_FORMAT_TEXT, "0.000",
         "Format='0.000'"},
        {"the system variable's format", "丁", "Format", IDC_FORMAT_TEXT, "0.0000",
         "Format='0.0000'"},
        {"the rich text", "戊", "RTF", IDC_RTF_EDIT, "TypedRich", "TypedRich"},
        {"the database query", nullptr, "QuerySQL", CFVDbQueryDialog::kIdSql, "SELECT 7",
         "QuerySQL=\nSELECT 7\n"},
    };
    const std::string controls =
        ControlText("StaticBox", "Name='甲'\nText='旧文'\nWidth=3\nHeight=0.6\n") +
        ControlText("MemoBox", "Name='乙'\nTop=1\nText='旧文'\nWidth=3\nHeight=0.6\n") +
        ControlText("SummaryBox", "Name='丙'\nTop=2\nWidth=3\nHeight=0.6\n") +
        ControlText("SystemVarBox", "Name='丁'\nTop=3\nWidth=3\nHeight=0.6\n") +
        ControlText("RichTextBox", "Name='戊'\nTop=4\nWidth=3\nHeight=0.6\n");
    HostedDesigner host(ReportFromTemplate(
        ReportText(GridText({"F"}, {"C"}) + "Items Section\n" +
                   SectionText("ReportHeader", "Height=5\n", controls) + "End\n")));
    CFVDesigner& designer = host.Designer();
    const std::string before = TemplateOf(designer.Report());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFVDesignElement* box = c.box ? ElementNamed(host.Root(), c.box)
                                      : &host.Root().DetailGrid()->Recordset();
        ASSERT_NE(box, nullptr);
        box->Select(false);
        host.driver.Pump();
        ASSERT_NE(host.EditInspectorRow(c.key), nullptr);
        std::string copied, refused;
        bool typingBefore = true, typingMeanwhile = false;
        host.driver.WhenStalled([&] {
            HWND dialog = GetActiveWindow();
            typingBefore = HasTyping(designer);
            TypeOver(host.driver, GetDlgItem(dialog, c.edit), c.typed);
            host.driver.WhenStalled([&, dialog] {
                typingMeanwhile = HasTyping(designer);
                copied = CopyOfTheDesign(designer, &refused);
                SendDlgItemMessage(dialog, IDCANCEL, BM_CLICK, 0, 0);
            });
        });
        // Enter over the row as it shows presses its "...".
        host.driver.Press(VK_RETURN);
        EXPECT_EQ(host.driver.PendingSteps(), 0u);
        EXPECT_FALSE(typingBefore);
        EXPECT_TRUE(typingMeanwhile);
        EXPECT_NE(copied.find(c.inCopy), std::string::npos) << copied;
        EXPECT_EQ(refused, "");
        // Cancelled: nothing of it went into the design.
        EXPECT_EQ(TemplateOf(designer.Report()), before);
        EXPECT_FALSE(designer.IsDirty());
        EXPECT_FALSE(host.Core().UndoHistory().CanUndo());
        EXPECT_TRUE(host.driver.MessageBoxes().empty());
        EXPECT_FALSE(HasTyping(designer));
        host.driver.Press(VK_ESCAPE);
    }
}

} // namespace typingincopy
} // namespace fvdestest
