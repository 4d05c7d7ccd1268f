// The small controls of the kit: the colour picker button and the hyperlink.

#include "KitTestSupport.h"

#include "platform/kit/ColorPicker.h"
#include "platform/kit/HyperLink.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ShellExecute.h"
#include "platform/ui/CommonDialogs.h"

using namespace kittest;

namespace {

// A dialog holding both, recording the notifications of the colour picker.
class CControlsDialog : public CDialog {
public:
    CControlsDialog() : CDialog(IDD_CONTROLS) {}
    CXTColorPicker picker;
    CHyperLink link;
    std::vector<WORD> heard;

protected:
    // Binds both members to the template's controls by their ids, which is what gives the tests an
    // m_hWnd to click once the dialog has been created.
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, IDC_COLOR, picker);
        DDX_Control(dx, IDC_LINK, link);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word carries the control's id and the high word its notification code. Plain
        // clicks are left out, so heard keeps just the picker's own codes, in the order they
        // arrive.
        if (LOWORD(wParam) == IDC_COLOR && HIWORD(wParam) != BN_CLICKED)
            heard.push_back(HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

class KitControlsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
        dialog.ShowWindow(SW_SHOW);
        driver.Pump();
        AfxSetShellOpenHook([this](const CString& target) {
            opened.push_back(target.str());
            return true;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is taken out before the fixture goes away; an open
        // after that would call into a dead object.
        AfxSetShellOpenHook({});
        dialog.DestroyWindow();
        KitTest::TearDown();
    }

    CControlsDialog dialog;
    std::vector<std::string> opened;
};

TEST_F(KitControlsTest, TheColourPickerTellsItsParentOfAChosenColour) {
    dialog.picker.SetColor(RGB(255, 0, 0));
    // A colour set from code sends the parent nothing; the codes below come from the user's
    // choice.
    EXPECT_TRUE(dialog.heard.empty());
    // The answer is set up before the click, because the click is what opens the dialog.
    driver.AnswerCommonDialog(
        [](ui::CommonDialogKind, HWND box) { ui::AnswerColorDialog(box, RGB(0, 128, 255)); });
    driver.Click(dialog.picker.m_hWnd);
    EXPECT_EQ(dialog.picker.GetColor(), RGB(0, 128, 255));
    EXPECT_EQ(dialog.heard, (std::vector<WORD>{CPN_SELCHANGE, CPN_SELENDOK}));
    // A cancelled dialog leaves the colour.
    dialog.heard.clear();
    // No answer is set up for this second click, and the test expects the dialog to end as
    // cancelled.
    driver.Click(dialog.picker.m_hWnd);
    EXPECT_EQ(dialog.picker.GetColor(), RGB(0, 128, 255));
    EXPECT_EQ(dialog.heard, std::vector<WORD>{CPN_SELENDCANCEL});
}

TEST_F(KitControlsTest, AClickOnTheLinkOpensItsTarget) {
    dialog.link.SetURL("mailto:service@example.com");
    dialog.link.SetUnderline(TRUE);
    EXPECT_TRUE(dialog.link.GetUnderline());
    EXPECT_FALSE(dialog.link.IsVisited());
    driver.Click(dialog.link.m_hWnd);
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:service@example.com"});
    EXPECT_TRUE(dialog.link.IsVisited());
}

} // namespace
