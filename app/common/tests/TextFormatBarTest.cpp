// The text-format toolbar: its combos, the format it asks its owner for and shows, and the
// name or size it asks the owner to apply when the user confirms with Enter.
#include "CommonTestSupport.h"

#include "app/common/TextFormatBar.h"

#include "platform/gdi/ScreenScale.h"
#include "platform/ui/Keys.h"

#include <cstring>
#include <vector>

using namespace commontest;

namespace {

// The owner of the bar: answers with its format and records what the bar asks.
class CFormatOwner : public CWnd {
public:
    struct Request {
        UINT code;
        CHARFORMAT cf;
    };
    std::vector<Request> requests;
    bool answers = true;
    CHARFORMAT current;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        auto* record = reinterpret_cast<TEXTFORMATNOTIFY*>(lParam);
        if (record->hdr.code == TFBN_GETCHARFORMAT) {
            record->cf = current;
            *result = answers ? 1 : 0;
            return TRUE;
        }
        requests.push_back({record->hdr.code, record->cf});
        *result = 0;
        return TRUE;
    }
};

class TextFormatBarTest : public CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "说明", WS_POPUP | WS_VISIBLE, 0, 0,
                                   600, 400, nullptr, nullptr));
        ASSERT_TRUE(bar.Create(&owner, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        owner.RepositionBars(0, 0xFFFF, 0);
        driver.Pump();
    }
    void TearDown() override {
        owner.DestroyWindow();
        CommonTest::TearDown();
    }

    CFormatOwner owner;
    CTextFormatBar bar;
};

TEST_F(TextFormatBarTest, TheComboBoxesOfferTheFacesAndSizes) {
    ASSERT_TRUE(bar.m_comboFontName.GetSafeHwnd());
    EXPECT_EQ(bar.m_comboFontName.GetDlgCtrlID(), int(IDC_FONTNAME));
    EXPECT_EQ(bar.m_comboFontSize.GetDlgCtrlID(), int(IDC_FONTSIZE));
    EXPECT_GT(bar.m_comboFontName.GetCount(), 0);
    EXPECT_GE(bar.m_comboFontName.FindStringExact(-1, "宋体"), 0);
    ASSERT_EQ(bar.m_comboFontSize.GetCount(), 16);
    CString last;
    bar.m_comboFontSize.GetLBText(15, last);
    EXPECT_EQ(last, "72");
}

TEST_F(TextFormatBarTest, EnterAsksTheOwnerToApplyTheTypedSizeOrChosenFace) {
    driver.Click(bar.m_comboFontSize.GetSafeHwnd(), POINT{8, 6}); // on its edit
    driver.Type("14");
    driver.Press(VK_RETURN);
    ASSERT_EQ(owner.requests.size(), 2u);
    EXPECT_EQ(owner.requests[0].code, TFBN_SETCHARFORMAT);
    EXPECT_EQ(owner.requests[0].cf.dwMask, CFM_SIZE);
    EXPECT_EQ(owner.requests[0].cf.yHeight, 280);
    EXPECT_EQ(owner.requests[1].code, UINT(NM_RETURN));

    // Not a number: only NM_RETURN. Escape: NM_RETURN alone as well.
    owner.requests.clear();
    bar.m_comboFontSize.SetFocus();
    bar.m_comboFontSize.SetWindowText("大");
    driver.Press(VK_RETURN);
    driver.Press(VK_ESCAPE);
    ASSERT_EQ(owner.requests.size(), 2u);
    EXPECT_EQ(owner.requests[0].code, UINT(NM_RETURN));
    EXPECT_EQ(owner.requests[1].code, UINT(NM_RETURN));

    owner.requests.clear();
    bar.m_comboFontName.SetFocus();
    bar.m_comboFontName.SetCurSel(bar.m_comboFontName.FindStringExact(-1, "黑体"));
    driver.Press(VK_RETURN);
    ASSERT_EQ(owner.requests.size(), 2u);
    EXPECT_EQ(owner.requests[0].cf.dwMask, CFM_FACE);
    EXPECT_STREQ(owner.requests[0].cf.szFaceName, "黑体");
}

TEST_F(TextFormatBarTest, TheUpdateShowsTheOwnersFormat) {
    owner.current.dwMask = CFM_FACE | CFM_CHARSET | CFM_SIZE;
    owner.current.yHeight = 240;
    std::strcpy(owner.current.szFaceName, "黑体");
    owner.SetFocus();
    bar.OnUpdateCmdUI(nullptr, FALSE);
    EXPECT_EQ(bar.m_comboFontName.GetWindowTextString(), "黑体");
    EXPECT_EQ(bar.m_comboFontSize.GetWindowTextString(), "12");

    // A mixed selection clears both; an owner that does not answer leaves them.
    owner.current.dwMask = 0;
    bar.OnUpdateCmdUI(nullptr, FALSE);
    EXPECT_EQ(bar.m_comboFontName.GetCurSel(), -1);
    EXPECT_EQ(bar.m_comboFontSize.GetCurSel(), -1);
    owner.answers = false;
    owner.current.dwMask = CFM_SIZE;
    owner.current.yHeight = 400;
    bar.OnUpdateCmdUI(nullptr, FALSE);
    EXPECT_NE(bar.m_comboFontSize.GetWindowTextString(), "20");
}

// On a scaled screen the pictures no icon theme has (bullets, the text's colour) are drawn at the
// screen's size: not the 96-dot picture enlarged, whose pixels would come in whole 2 x 2 blocks
// at 192 dots per inch.
TEST_F(TextFormatBarTest, PicturesWithoutAThemeIconAreDrawnAtTheScreensSize) {
    ASSERT_TRUE(gdi::SetDisplayDpi(192));
    CFormatOwner scaledOwner;
    CTextFormatBar scaledBar;
    ASSERT_TRUE(scaledOwner.CreateEx(0, AfxRegisterWndClass(0), "说明", WS_POPUP | WS_VISIBLE, 0, 0,
                                     1200, 300, nullptr, nullptr));
    ASSERT_TRUE(scaledBar.Create(&scaledOwner, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    scaledOwner.RepositionBars(0, 0xFFFF, 0);
    driver.Pump();
    const int cell = gdi::ScaleForScreen(16);
    for (UINT command : {ID_PARA_BULLET, ID_CHAR_COLOR}) {
        SCOPED_TRACE(command);
        RECT button;
        scaledBar.GetItemRect(scaledBar.CommandToIndex(command), &button);
        ASSERT_GE(button.right - button.left, cell);
        // The picture's middle, clear of the button's edges.
        const int left = (button.left + button.right) / 2 - cell / 2 + 2;
        const int top = (button.top + button.bottom) / 2 - cell / 2 + 2;
        std::vector<std::vector<COLORREF>> shown(cell - 4, std::vector<COLORREF>(cell - 4));
        bool inked = false;
        for (int y = 0; y < cell - 4; ++y)
            for (int x = 0; x < cell - 4; ++x) {
                shown[y][x] = driver.ShownAt(scaledBar.m_hWnd, POINT{left + x, top + y});
                inked = inked || shown[y][x] != shown[0][0];
            }
        EXPECT_TRUE(inked) << "no picture";
        for (int py = 0; py < 2; ++py)
            for (int px = 0; px < 2; ++px) {
                bool blocks = true;
                for (int y = py; y + 1 < cell - 4; y += 2)
                    for (int x = px; x + 1 < cell - 4; x += 2)
                        blocks = blocks && shown[y][x] == shown[y][x + 1] &&
                                 shown[y][x] == shown[y + 1][x] && shown[y][x] == shown[y + 1][x + 1];
                EXPECT_FALSE(blocks) << "an enlarged picture at " << px << "," << py;
            }
    }
    scaledOwner.DestroyWindow();
    gdi::SetDisplayDpi(gdi::kScreenDpi);
}

} // namespace
