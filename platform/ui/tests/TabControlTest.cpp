/*
 * Checks the tab control's geometry, selection protocol, mouse and focus behaviour, owner drawing
 * and images through its messages. Most tests start from a helper that fills a control with three
 * tabs carrying the values 100 to 102 and compare the rectangles or notifications that follow from
 * a message, click or key. The notification log filters by that control's id, so the helper and
 * the log query must agree on it. One test builds real dialogs from templates instead, since
 * stacking and Tab order come from the order of their items.
 */
#include "TestWindows.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"

#include <cstring>
#include <string>
#include <vector>

using namespace uitest;

namespace {

class TabControlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
    }
    // Inserts a tab per text in order. The first becomes the selected one, which the selection and
    // deletion tests rely on.
    HWND Tabs(DWORD style = 0) {
        HWND tabs = Control(WC_TABCONTROL, dialog, "", 29029, RECT{0, 0, 300, 200},
                            WS_CHILD | WS_VISIBLE | style);
        int index = 0;
        for (const char* text : {"项目", "定额", "Fee"}) {
            TCITEM item;
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<char*>(text);
            // Gives the values 100, 101 and 102, distinct from the indexes 0 to 2, so a test can
            // tell a tab's value from its position.
            item.lParam = 100 + index;
            SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(index++),
                        reinterpret_cast<LPARAM>(&item));
        }
        return tabs;
    }
    // Returns client coordinates of the tab control, which can be passed straight on to the
    // driver's click and move calls.
    RECT ItemRect(HWND tabs, int index) const {
        RECT rect;
        SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    POINT Centre(RECT rect) const {
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Uses the id given in Tabs(); codes from other controls on the dialog are left out.
    std::vector<UINT> Codes() const { return notes->Codes(WM_NOTIFY, 29029); }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(TabControlTest, TabsAreLaidOutFromTheirTextsAndTheDisplayAreaAdjustsBothWays) {
    HWND tabs = Tabs();
    // The GUI font's test metrics: 11 pixels per Chinese character, 6 per Latin one, with 6
    // pixels of padding on each side and 3 above and below.
    EXPECT_EQ(ItemRect(tabs, 0), (RECT{2, 2, 36, 19}));
    // Two Chinese characters: 2 * 11 + 2 * 6 = 34, so the tab runs from 36 to 70, starting where
    // the first one ends.
    EXPECT_EQ(ItemRect(tabs, 1), (RECT{36, 2, 70, 19}));
    // Three Latin letters: 3 * 6 + 2 * 6 = 30, so from 70 to 100.
    EXPECT_EQ(ItemRect(tabs, 2), (RECT{70, 2, 100, 19}));
    RECT area{0, 0, 300, 200};
    SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // The row of tabs ends at 19 and the page starts 4 below it, at 23. The other three sides are
    // moved in by 4 as well.
    EXPECT_EQ(area, (RECT{4, 23, 296, 196}));
    // TRUE goes the other way, from a display area to the window rectangle around it, so the two
    // calls must cancel out.
    SendMessage(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area, (RECT{0, 0, 300, 200}));
    // Fixed-width buttons: every tab as wide as TCM_SETITEMSIZE says.
    HWND buttons = Control(WC_TABCONTROL, dialog, "", 2, RECT{0, 0, 300, 100},
                           WS_CHILD | WS_VISIBLE | TCS_BUTTONS | TCS_FIXEDWIDTH);
    // Width in the low word, height in the high word.
    SendMessage(buttons, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 20));
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("预览");
    SendMessage(buttons, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    SendMessage(buttons, TCM_INSERTITEM, 1, reinterpret_cast<LPARAM>(&item));
    // The first button covers 2 to 52, a gap of 3 follows, and the second covers 55 to 105. Its
    // height of 20 runs from 2 to 22.
    EXPECT_EQ(ItemRect(buttons, 1), (RECT{55, 2, 105, 22}));
    TCHITTESTINFO hit;
    hit.pt = POINT{60, 10};
    EXPECT_EQ(SendMessage(buttons, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    hit.pt = POINT{53, 10}; // the gap between buttons
    EXPECT_EQ(SendMessage(buttons, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST_F(TabControlTest, TheParentMayRefuseASelectionChange) {
    HWND tabs = Tabs(TCS_FOCUSNEVER);
    bool refuse = false;
    // A nonzero answer to TCN_SELCHANGING keeps the old selection. Returning true makes *result
    // that answer, so false in refuse becomes 0 and lets the change through.
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGING) {
            *result = refuse;
            return true;
        }
        return false;
    });
    // A step's act runs first; then the exact sequence of codes and the resulting selection are
    // compared.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<UINT> codes;
        int selected;
    };
    // The order matters, because each step starts from the selection the previous one left: 0 at
    // first, then 1, 1, 1, 0 and 1.
    const std::vector<Step> steps{
        {"a click on another tab", [&] { driver.Click(tabs, Centre(ItemRect(tabs, 1))); },
         {TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}, 1},
        {"a click on the selected tab", [&] { driver.Click(tabs, Centre(ItemRect(tabs, 1))); },
         {NM_CLICK}, 1},
        {"refused",
         [&] {
             // Set only around this one click, so that the later keyboard step can change the
             // selection again.
             refuse = true;
             driver.Click(tabs, Centre(ItemRect(tabs, 2)));
             refuse = false;
         },
         {TCN_SELCHANGING, NM_CLICK}, 1},
        {"TCM_SETCURSEL is silent", [&] { SendMessage(tabs, TCM_SETCURSEL, 0, 0); }, {}, 0},
        {"Right and Left with the focus",
         [&] {
             // Clicks do not bring the focus here because of TCS_FOCUSNEVER, so it is set
             // explicitly for the key to arrive. Right then moves from tab 0, set by the previous
             // step, to tab 1.
             SetFocus(tabs);
             driver.Press(VK_RIGHT);
         },
         {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}, 1},
    };
    for (const Step& step : steps) {
        notes->Clear();
        // Lets the double-click time pass. Two steps click the same tab in a row, and without the
        // pause the second click could count as a double-click.
        driver.Advance(600);
        step.act();
        EXPECT_EQ(Codes(), step.codes) << step.what;
        EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), step.selected) << step.what;
    }
    // The keyboard step left the focus on the tabs; it has to be elsewhere before the click can
    // prove that it stays there.
    SetFocus(dialog);
    driver.Click(tabs, Centre(ItemRect(tabs, 0)));
    EXPECT_EQ(GetFocus(), dialog); // TCS_FOCUSNEVER
}

// A form whose tab control lies over the page's controls (the first in the template, so on top)
// and a page made a child of another tab control: the tabs alone take the mouse, the controls get
// their clicks and the focus, and Tab walks the form's tab stops.
TEST_F(TabControlTest, ThePageControlsOnAndUnderTheTabsTakeTheMouseAndTheFocus) {
    ui::DialogTemplate form;
    form.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    form.cx = 300;
    form.cy = 200;
    // The item order sets both the stacking and the Tab order, so moving an entry changes what
    // this test covers.
    form.items = {
        ui::Control("", 10, WC_TABCONTROL, WS_TABSTOP, 4, 4, 292, 192),
        ui::LText("名称：", -1, 12, 26, 30, 8),
        ui::EditText(11, 44, 24, 200, 14),
        ui::EditText(12, 44, 44, 200, 80, ES_MULTILINE | WS_TABSTOP),
        ui::PushButton("新建", 13, 10, 170, 40, 14),
        ui::PushButton("生成重量计算表", 14, 56, 170, 70, 14),
        ui::Control("", 15, WC_TABCONTROL, WS_TABSTOP, 200, 130, 90, 60),
    };
    // Handles nothing, so the dialogs run on the default dialog behaviour alone.
    auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    HWND shown = CreateDialogIndirectParam(nullptr, &form, nullptr, proc, 0);
    ASSERT_NE(shown, nullptr);
    for (int id : {10, 15}) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>("名称及备注");
        SendMessage(GetDlgItem(shown, id), TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        SendMessage(GetDlgItem(shown, id), TCM_INSERTITEM, 1, reinterpret_cast<LPARAM>(&item));
    }
    ui::DialogTemplate pageTemplate;
    // A child with DS_CONTROL, so the page can act as a control inside another dialog.
    pageTemplate.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    pageTemplate.cx = 80;
    pageTemplate.cy = 30;
    pageTemplate.items = {ui::PushButton("插入", 21, 2, 2, 40, 14)};
    HWND inner = GetDlgItem(shown, 15);
    HWND page = CreateDialogIndirectParam(nullptr, &pageTemplate, inner, proc, 0);
    ASSERT_NE(page, nullptr);
    // In client coordinates of the inner tab control, which puts the page below its row of tabs.
    // The zero sizes are ignored because of SWP_NOSIZE.
    SetWindowPos(page, nullptr, 4, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    std::vector<int> missed;
    // The page is a container of its own: its button is the page's child and not the form's.
    for (HWND container : {shown, page})
        for (HWND control : driver.ControlsMissedByTheMouse(container))
            missed.push_back(GetDlgCtrlID(control));
    // Comparing lists instead of a count makes a failure print the ids of the controls that were
    // missed.
    EXPECT_EQ(missed, std::vector<int>{});

    // The tabs still take their clicks, and the focus.
    HWND tabs = GetDlgItem(shown, 10);
    driver.Click(tabs, Centre(ItemRect(tabs, 1)));
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
    // The walk starts from the focused control, so its expected ids hold only if the click moved
    // the focus here.
    ASSERT_EQ(GetFocus(), tabs);
    std::vector<int> walked;
    for (HWND focus : driver.TabWalk(5))
        walked.push_back(GetDlgCtrlID(focus));
    // The label with id -1 is no tab stop and is passed over, and Tab leaves the multi-line edit
    // 12 instead of staying in it.
    EXPECT_EQ(walked, (std::vector<int>{11, 12, 13, 14, 15}));
    walked.clear();
    for (HWND focus : driver.TabWalk(2, ui::TestDriver::Shift))
        walked.push_back(GetDlgCtrlID(focus));
    // Goes back from 15, where the first walk ended.
    EXPECT_EQ(walked, (std::vector<int>{14, 13}));
}

TEST_F(TabControlTest, OwnerDrawnTabsGetTheirValueAndTooltipsAskTheParent) {
    std::vector<std::pair<ULONG_PTR, UINT>> drawn;
    // 99 is no tab index, so a handler that is never asked cannot be mistaken for one asked about
    // a tab.
    UINT_PTR asked = 99;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(item->CtlType, ODT_TAB);
            drawn.emplace_back(item->itemData, item->itemState);
            *result = TRUE;
            return true;
        }
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == TTN_GETDISPINFO) {
                asked = header->idFrom;
                std::strcpy(reinterpret_cast<NMTTDISPINFO*>(lParam)->szText, "tip");
            }
        }
        return false;
    });
    HWND tabs = Tabs(TCS_OWNERDRAWFIXED | TCS_TOOLTIPS);
    SendMessage(tabs, TCM_SETCURSEL, 2, 0);
    // Forces the pending painting now, after the selection is set, so each tab is drawn once and
    // in its final state.
    ui::UpdateAllWindows();
    // itemData is the value from TCIF_PARAM and not the index; only the selected tab carries a
    // state flag.
    EXPECT_EQ(drawn, (std::vector<std::pair<ULONG_PTR, UINT>>{{100, 0}, {101, 0}, {102, ODS_SELECTED}}));
    driver.MouseMove(tabs, Centre(ItemRect(tabs, 1)));
    // 600 ms is past the tooltip's 500 ms delay.
    driver.Advance(600);
    // For a tab's tooltip idFrom is the index of the tab, here the middle one.
    EXPECT_EQ(asked, 1u);
}

TEST_F(TabControlTest, ImagesWidenTheirTabs) {
    HWND tabs = Tabs();
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
    // The list cuts this 32 pixel wide strip into two 16 pixel images. ImageList_Add returns the
    // index of the first, 0, so index 1 used below is the second.
    HBITMAP bitmap = CreateBitmap(32, 16, 1, 32, nullptr);
    ASSERT_EQ(ImageList_Add(images, bitmap, nullptr), 0);
    DeleteObject(bitmap);
    SendMessage(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    TCITEM item;
    // Only the image is in the mask, so the tab's text and value have to survive; the value is
    // read back below.
    item.mask = TCIF_IMAGE;
    item.iImage = 1;
    // The tab was 34 wide and becomes 34 + 16 + 3 = 53, so it runs from 2 to 55. Its height is 16
    // + 2 * 3 = 22, from 2 to 24.
    SendMessage(tabs, TCM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    // 16 pixels of image and 3 of gap; rows grow to the image's 16 pixels and the padding.
    EXPECT_EQ(ItemRect(tabs, 0), (RECT{2, 2, 55, 24}));
    item.mask = TCIF_IMAGE | TCIF_PARAM;
    SendMessage(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, 1);
    EXPECT_EQ(item.lParam, 100);
    SendMessage(tabs, TCM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    // No neighbour takes over the selection: it stays empty until something selects a tab.
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), -1); // the selected tab went
    // The control only borrows the list, so the test destroys it.
    ImageList_Destroy(images);
}

} // namespace
