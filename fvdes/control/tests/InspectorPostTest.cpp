// The Inspector of the hosted designer used as a person uses it, one edit per kind of row, the
// designer then closed with the last editor still open, as a host closes it: the posted report
// holds every edit when it is loaded again.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/ContentDialogs.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/PropertyTable.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fvdestest {
namespace inspectorpost {

using namespace fvdes;

// The row's value as the Inspector shows it, read from the element.
std::string RowText(CFVDesignElement& element, const char* key) {
    // One table serves every call. Its row items hold the values loaded last, so each call loads
    // the given element's values before it reads the text.
    static CFVPropertyTable table;
    CFVPropertyTableEntry* row = table.FindRow(element.GetClassCode(), key);
    // A missing row comes back as text, so the comparison fails with a message naming the key
    // instead of crashing on a null row.
    if (!row)
        return "(no row " + std::string(key) + ")";
    row->item->LoadValues({&element});
    return row->item->GetText(true).str();
}

// A one-pixel bitmap file.
std::filesystem::path WriteBitmap() {
    // The process id in the name keeps test processes that run side by side from writing the same
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("inspector-post-" + std::to_string(getpid()) + ".bmp");
    const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0,   0, 0,  40,
                                 0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1,   0, 24, 0,
                                 0,   0,   0,  0, 4, 0, 0, 0, 0, 0, 0,  0,   0, 0,  0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  255, 0};
    // Binary mode keeps the bytes as they are. The stream closes when the function returns, so the
    // file is complete before anyone loads it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bmp), sizeof(bmp));
    return file;
}

class InspectorPostTest : public ::testing::Test {
protected:
    InspectorPostTest() : report(ShippedForm("item-list.rpt")), host(report) {}

    HWND Edit(const char* key) { return host.EditInspectorRow(key); }
    // The right end of the editor: its "..." or drop button.
    void ClickButton(HWND editor) {
        // The click goes 8 pixels in from the right edge at half the height: in an editor 100 wide
        // and 20 high, at (92, 10).
        RECT client{};
        GetClientRect(editor, &client);
        host.driver.Click(editor, POINT{client.right - 8, client.bottom / 2});
    }
    // The editor's list dropped with its button and the entry clicked whose text, or colour,
    // is the one given.
    void ChooseEntry(HWND editor, const std::function<bool(HWND list, int entry)>& wanted) {
        ClickButton(editor);
        HWND list = nullptr;
        // The dropped list sits in a top-level window of its own, not inside the editor, so it is
        // recognised by a visible window whose first child is a LISTBOX.
        for (HWND window : ui::TopLevelWindows()) {
            HWND child = GetWindow(window, GW_CHILD);
            if (IsWindowVisible(window) && child && ui::GetClassName(child).str() == "LISTBOX")
                list = child;
        }
        // A failed ASSERT leaves only this function; the calling test goes on and fails at its own
        // check of the value.
        ASSERT_NE(list, nullptr) << "the dropped list";
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        int entry = 0;
        while (entry < count && !wanted(list, entry))
            ++entry;
        ASSERT_LT(entry, count) << "no such entry";
        // Scrolling stops at the last full page, so the entry need not end up on top, and the real
        // top index is read back. With 20 entries, 8 of them visible and 12 pixels high, entry 18
        // leaves 12 on top and is clicked at 6 * 12 + 6 = 78.
        SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(entry), 0);
        const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
        host.driver.Click(list, POINT{5, (entry - top) * height + height / 2});
    }
    static bool EntryText(HWND list, int entry, const char* text) {
        // LB_GETTEXT is given no buffer size, so an entry has to fit into 64 bytes with its
        // terminator.
        char buffer[64] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(buffer));
        return std::string(buffer) == text;
    }

    // Declared before the designer because members are initialised in this order and the designer
    // is built on this report.
    CComPtr<IFolvoReport> report;
    HostedDesigner host;
};

TEST_F(InspectorPostTest, EveryKindOfRowEditedSurvivesThePost) {
    auto* unit = dynamic_cast<CFVControlDesign*>(ElementNamed(host.Root(), "单位"));
    ASSERT_NE(unit, nullptr);
    // A box's parent is the collection of controls, and that collection's parent is the section.
    auto* header = dynamic_cast<CFVSectionDesign*>(unit->Parent()->Parent());
    ASSERT_NE(header, nullptr);
    CFVControlDesign* picture = header->Controls().InsertControl(fvctPictureBox, true);
    picture->SetRect(RECT{0, 0, 20, 20});
    // Kept as a string, because the picture box is looked up by name in the report that is loaded
    // again.
    const std::string pictureName = picture->GetName().str();
    const std::filesystem::path bitmap = WriteBitmap();

    // The same shown text is expected twice: in the design right after the edit, and in the posted
    // report.
    struct Case {
        const char* what;
        CFVControlDesign* box;
        const char* key;
        std::function<void(HWND editor)> edit;
        const char* shown;
    };
    const Case cases[] = {
        {"text", unit, "Tag",
         [&](HWND) {
             host.driver.Type("标记");
             host.driver.Press(VK_RETURN);
         },
         "标记"},
        {"number", unit, "BorderWidth",
         [&](HWND) {
             host.driver.Type("3");
             host.driver.Press(VK_RETURN);
         },
         "3"},
        {"border", unit, "BorderStyles",
         [&](HWND) {
             // Typed with the identifiers of the styles; the row then shows them by their display
             // names.
             host.driver.Type("DrawLeft,DrawBottom");
             host.driver.Press(VK_RETURN);
         },
         "画左,画下"},
        {"alignment", unit, "TextAlign",
         [&](HWND editor) {
             ChooseEntry(editor, [](HWND list, int entry) { return EntryText(list, entry, "左中"); });
         },
         "左中"},
        {"font", unit, "Font",
         [&](HWND editor) {
             // The answer is set up before the button is clicked, since the click opens a modal
             // dialog.
             host.driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
                 ui::AnswerFontDialog(dialog, "黑体", 14, FW_BOLD, false);
             });
             ClickButton(editor);
         },
         "黑体(14),粗体"},
        {"picture", picture, "Picture",
         [&](HWND editor) {
             host.driver.AnswerCommonDialog([&bitmap](ui::CommonDialogKind, HWND dialog) {
                 ui::AnswerFileDialog(dialog, bitmap.string());
             });
             // Two dialogs are involved: the first step presses Load in the picture dialog, which
             // brings up the file dialog answered above, and the second step confirms the picture
             // dialog.
             host.driver.WhenStalled(
                 [] { ClickDialogButton(GetActiveWindow(), IDC_PICTURE_LOAD); });
             host.driver.WhenStalled([] { ClickDialogButton(GetActiveWindow(), IDOK); });
             ClickButton(editor);
         },
         "位图"},
        // The last: its editor stays open while the designer closes.
        {"colour", unit, "ForeColor",
         [&](HWND editor) {
             // Colours are matched by item data instead of text. A COLORREF keeps red in its
             // lowest byte, so 0x000080 is red 128 with no green or blue, which is Maroon.
             ChooseEntry(editor, [](HWND list, int entry) {
                 return SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(entry), 0) ==
                        0x000080;
             });
         },
         "Maroon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.box->Select(false);
        // Lets the messages caused by the selection run, so the Inspector shows this box before
        // its row is opened.
        host.driver.Pump();
        HWND editor = Edit(c.key);
        ASSERT_NE(editor, nullptr);
        c.edit(editor);
        // A prepared step left over would mean that an expected dialog never opened.
        EXPECT_EQ(host.driver.PendingSteps(), 0u);
        EXPECT_EQ(RowText(*c.box, c.key), c.shown) << "in the design";
    }
    // Removed before the post, so the picture found later has to come from the report and not from
    // the file.
    std::filesystem::remove(bitmap);

    // The host goes away with the editor open, then the design is posted.
    DestroyWindow(host.HostWindow());
    ASSERT_EQ(host.Designer().Post(), S_OK);
    DesignerFixture loaded;
    loaded.AttachReport(report);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old box pointer is only compared, to choose a name; the element that is checked
        // comes from the newly loaded design.
        CFVDesignElement* box = ElementNamed(loaded.Root(), c.box == unit ? "单位" : pictureName.c_str());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(RowText(*box, c.key), c.shown) << "posted";
    }
}

} // namespace inspectorpost
} // namespace fvdestest
