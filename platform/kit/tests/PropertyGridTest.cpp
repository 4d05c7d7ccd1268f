// The property grid: categories of items, each edited in place by its kind (text box, drop-down
// list, editable list, text with an ellipsis button), read-only items, finding items by caption,
// and item classes that draw their value and place a window of their own while selected.

#include "KitTestSupport.h"

#include "platform/kit/PropertyGrid.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Keys.h"

#include <functional>
#include <string>

using namespace kittest;

namespace {

// The grid's owner: records the notifications, and stores numbers with three decimals as a
// program would.
class CGridOwner : public CWnd {
public:
    std::vector<std::string> heard;
    bool roundNumbers = false;

protected:
    DECLARE_MESSAGE_MAP()

    LRESULT OnGridNotify(WPARAM code, LPARAM lParam) {
        auto* item = reinterpret_cast<CXTPPropertyGridItem*>(lParam);
        if (code == XTP_PGN_SELECTION_CHANGED)
            return 0;
        heard.push_back(std::to_string(code) + ":" + item->GetCaption().str() + "=" +
                        item->GetValue().str());
        if (code == XTP_PGN_ITEMVALUE_CHANGED && roundNumbers) {
            CString stored;
            stored.Format("%.3f", std::atof(item->GetValue()));
            item->SetValue(stored);
        }
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CGridOwner, CWnd)
    ON_MESSAGE(XTPWM_PROPERTYGRID_NOTIFY, &CGridOwner::OnGridNotify)
END_MESSAGE_MAP()

// A boolean item: a check box over the grid while selected, a drawn mark otherwise.
class CCheckItem : public CXTPPropertyGridItem {
public:
    explicit CCheckItem(LPCSTR caption) : CXTPPropertyGridItem(caption) { SetFlags(0); }

    CRect GetValueRect() override {
        CRect rect = CXTPPropertyGridItem::GetValueRect();
        rect.left += 17;
        return rect;
    }
    BOOL OnDrawItemValue(CDC&, CRect value) override {
        drawnAt = value;
        return TRUE;
    }
    void OnSelect() override {
        CXTPPropertyGridItem::OnSelect();
        CRect value = GetValueRect();
        box.Create(nullptr, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                   CRect(value.left - 15, value.top, value.left, value.bottom), GetGrid(), 0);
    }
    void OnDeselect() override {
        CXTPPropertyGridItem::OnDeselect();
        if (box.m_hWnd)
            box.DestroyWindow();
    }

    CButton box;
    CRect drawnAt;
};

class PropertyGridTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        owner.CreateEx(0, AfxRegisterWndClass(0), "属性", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400),
                       nullptr, 0);
        ASSERT_TRUE(grid.Create(CRect(10, 10, 310, 360), &owner, 107));
        grid.SetTheme(xtpGridThemeOffice2003);
        CXTPPropertyGridItem* quota = grid.AddCategory("定额");
        name = quota->AddChildItem(new CXTPPropertyGridItem("定额名称"));
        price = quota->AddChildItem(new CXTPPropertyGridItem("人工"));
        kind = quota->AddChildItem(new CXTPPropertyGridItem("类别"));
        kind->SetFlags(xtpGridItemHasComboButton);
        equipment = quota->AddChildItem(new CXTPPropertyGridItem("设备类型"));
        equipment->SetFlags(xtpGridItemHasEdit | xtpGridItemHasComboButton);
        formula = quota->AddChildItem(new CXTPPropertyGridItem("公式"));
        formula->SetFlags(xtpGridItemHasEdit | xtpGridItemHasExpandButton);
        total = quota->AddChildItem(new CXTPPropertyGridItem("合计", "120"));
        total->SetReadOnly(TRUE);
        for (const char* entry : {"土建", "安装", "调试"})
            kind->GetConstraints()->AddConstraint(entry);
        for (const char* entry : {"变压器", "开关柜"})
            equipment->GetConstraints()->AddConstraint(entry);
        quota->Expand();
        CXTPPropertyGridItem* flags = grid.AddCategory("地形");
        check = static_cast<CCheckItem*>(flags->AddChildItem(new CCheckItem("人工地形")));
        flags->Expand();
        grid.ShowHelp(FALSE);
        owner.SetActiveWindow();
        grid.SetFocus();
        driver.Pump();
    }

    void TearDown() override {
        owner.DestroyWindow();
        KitTest::TearDown();
    }

    // A click on the item's value.
    void ClickValue(CXTPPropertyGridItem* item) {
        const CRect row = item->GetItemRect();
        driver.Click(grid.GetGridView().m_hWnd, CPoint(row.right - 30, row.CenterPoint().y));
    }

    HWND Editor(const char* className) const {
        for (HWND child = ::GetWindow(const_cast<CXTPPropertyGrid&>(grid).GetGridView().m_hWnd, GW_CHILD);
             child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char name[32] = {};
            ::GetClassName(child, name, sizeof name);
            if (std::string(name) == className && ::IsWindowVisible(child))
                return child;
        }
        return nullptr;
    }

    CGridOwner owner;
    CXTPPropertyGrid grid;
    CXTPPropertyGridItem* name = nullptr;
    CXTPPropertyGridItem* price = nullptr;
    CXTPPropertyGridItem* kind = nullptr;
    CXTPPropertyGridItem* equipment = nullptr;
    CXTPPropertyGridItem* formula = nullptr;
    CXTPPropertyGridItem* total = nullptr;
    CCheckItem* check = nullptr;
};

TEST_F(PropertyGridTest, TextIsCommittedWithEnterOrByLeavingAndEscapePutsItBack) {
    owner.roundNumbers = true;
    ClickValue(price);
    EXPECT_TRUE(price->IsSelected());
    HWND edit = Editor("EDIT");
    ASSERT_TRUE(edit);
    EXPECT_EQ(::GetFocus(), edit);
    driver.Type("12.3456");
    driver.Press(VK_RETURN);
    EXPECT_EQ(owner.heard, std::vector<std::string>{"3:人工=12.3456"});
    // The value as the owner stored it, in the grid and in the open editor.
    EXPECT_EQ(price->GetValue(), "12.346");
    EXPECT_EQ(CWnd::FromHandle(edit)->GetWindowTextString(), "12.346");

    owner.roundNumbers = false;
    owner.heard.clear();
    driver.Press('A', ui::TestDriver::Ctrl);
    driver.Type("99");
    driver.Press(VK_ESCAPE);
    EXPECT_EQ(CWnd::FromHandle(edit)->GetWindowTextString(), "12.346");
    EXPECT_TRUE(owner.heard.empty());

    // Typing on the selected row edits it; moving to another row commits.
    ClickValue(name);
    driver.Type("导线架设");
    ClickValue(price);
    EXPECT_EQ(name->GetValue(), "导线架设");
    EXPECT_EQ(owner.heard, std::vector<std::string>{"3:定额名称=导线架设"});
}

// With only a row selected, the keyboard on the list, typing opens the row's editor over its
// value: the input method is told the foot of that value, as the selection moves; the open
// editor tells its own caret.
TEST_F(PropertyGridTest, TheInputMethodIsToldTheFootOfTheSelectedValue) {
    CXTPPropertyGridView& view = grid.GetGridView();
    const auto expectAtValue = [&](CXTPPropertyGridItem* item, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(item->IsSelected());
        ASSERT_EQ(::GetFocus(), view.m_hWnd);
        const CRect value = item->GetValueRect();
        CPoint foot(value.left, value.bottom);
        view.ClientToScreen(&foot);
        CRect top;
        owner.GetWindowRect(&top);
        RECT caret;
        ASSERT_EQ(ui::CaretInTopLevel(&caret), owner.m_hWnd);
        EXPECT_EQ(caret.left, foot.x - top.left);
        EXPECT_EQ(caret.bottom, foot.y - top.top);
    };
    const CRect row = name->GetItemRect();
    driver.Click(view.m_hWnd, CPoint(row.left + 20, row.CenterPoint().y));
    expectAtValue(name, "the caption clicked");
    driver.Press(VK_DOWN);
    expectAtValue(price, "Down");
    driver.Type("1");
    HWND edit = Editor("EDIT");
    ASSERT_EQ(::GetFocus(), edit);
    RECT caret;
    ASSERT_EQ(ui::CaretInTopLevel(&caret), owner.m_hWnd);
    EXPECT_EQ(ui::CaretOwner(), edit);
}

TEST_F(PropertyGridTest, AListItemTakesOnlyAPickedEntry) {
    ClickValue(kind);
    HWND combo = Editor("COMBOBOX");
    ASSERT_TRUE(combo);
    EXPECT_EQ(::GetWindowLongPtr(combo, GWL_STYLE) & 0x3, static_cast<LONG_PTR>(CBS_DROPDOWNLIST));
    EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    driver.Press(VK_DOWN);
    driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    EXPECT_EQ(kind->GetValue(), "安装");
    EXPECT_EQ(owner.heard, std::vector<std::string>{"3:类别=安装"});
    // The entries can change while the item is not being edited.
    ClickValue(name);
    kind->GetConstraints()->RemoveAll();
    kind->GetConstraints()->AddConstraint("(1) 平地");
    ClickValue(kind);
    combo = Editor("COMBOBOX");
    ASSERT_TRUE(combo);
    EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
}

TEST_F(PropertyGridTest, AnEditableListTakesTypedTextOrAPickedEntry) {
    ClickValue(equipment);
    HWND combo = Editor("COMBOBOX");
    ASSERT_TRUE(combo);
    EXPECT_EQ(::GetWindowLongPtr(combo, GWL_STYLE) & 0x3, static_cast<LONG_PTR>(CBS_DROPDOWN));
    ::SetFocus(combo);
    driver.Type("电缆");
    driver.Press(VK_RETURN);
    EXPECT_EQ(equipment->GetValue(), "电缆");
    ::SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    EXPECT_EQ(equipment->GetValue(), "变压器");
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"3:设备类型=电缆", "3:设备类型=变压器"}));
}

TEST_F(PropertyGridTest, TheEllipsisButtonIsToldAndTheTextStaysEditable) {
    ClickValue(formula);
    HWND button = Editor("BUTTON");
    ASSERT_TRUE(button);
    ASSERT_TRUE(Editor("EDIT"));
    driver.Click(button);
    EXPECT_EQ(owner.heard, std::vector<std::string>{"5:公式="});
    ClickValue(formula);
    driver.Type("1+2");
    driver.Press(VK_RETURN);
    EXPECT_EQ(formula->GetValue(), "1+2");
}

TEST_F(PropertyGridTest, AReadOnlyItemHasNoEditor) {
    ClickValue(total);
    EXPECT_TRUE(total->IsSelected());
    EXPECT_FALSE(Editor("EDIT"));
    driver.Type("5");
    EXPECT_EQ(total->GetValue(), "120");
    EXPECT_TRUE(owner.heard.empty());
}

TEST_F(PropertyGridTest, ItemsAreFoundByCaptionTheFirstOneFirst) {
    CXTPPropertyGridItem* twin = grid.GetCategory(1)->AddChildItem(new CXTPPropertyGridItem("人工"));
    EXPECT_EQ(grid.FindItem("人工"), price);
    EXPECT_NE(grid.FindItem("人工"), twin);
    EXPECT_EQ(grid.FindItem("地形"), grid.GetCategory(1));
    EXPECT_EQ(grid.FindItem("无此项"), nullptr);
    twin->SetID(7);
    EXPECT_EQ(grid.FindItem(7u), twin);
    // Selecting an item of a closed category opens it.
    grid.GetCategory(1)->Collapse();
    EXPECT_EQ(grid.GetGridView().RowOf(twin), -1);
    twin->Select();
    EXPECT_TRUE(twin->IsSelected());
    EXPECT_EQ(grid.GetSelectedItem(), twin);
    EXPECT_GE(grid.GetGridView().RowOf(twin), 0);
}

TEST_F(PropertyGridTest, AnItemClassPlacesItsOwnWindowWhileSelected) {
    check->Select();
    ASSERT_TRUE(check->box.m_hWnd);
    EXPECT_EQ(check->box.GetParent(), &grid.GetGridView());
    CRect box;
    check->box.GetWindowRect(&box);
    grid.GetGridView().ScreenToClient(&box);
    EXPECT_EQ(box.right, check->GetValueRect().left);
    EXPECT_EQ(check->GetValueRect().left, grid.GetGridView().GetDividerPos() + 1 + 17);
    price->Select();
    EXPECT_FALSE(check->box.m_hWnd);
    // The grid hands the item the value's place when it draws the row.
    grid.GetGridView().UpdateWindow();
    EXPECT_EQ(check->drawnAt.left, grid.GetGridView().GetDividerPos() + 1);
}

// Whatever moves a row, the windows over it go with it: the editor with what is typed in it (not
// stored on the way), an item class's own window beside its value; none stands over another row.
TEST_F(PropertyGridTest, WindowsOverARowGoWithIt) {
    CWnd& list = grid.GetGridView();
    auto placeOf = [&](HWND window) {
        CRect place;
        ::GetWindowRect(window, &place);
        list.ScreenToClient(&place);
        return place;
    };
    // Four rows in sight: the wheel and the scroll bar have rows to move.
    grid.MoveWindow(10, 10, 300, 4 * 18 + 4);
    driver.Pump();
    const struct {
        const char* how;
        std::function<void()> move;
    } moves[] = {
        {"wheel down", [&] { driver.Wheel(list.m_hWnd, CPoint(20, 20), -WHEEL_DELTA); }},
        {"wheel up", [&] { driver.Wheel(list.m_hWnd, CPoint(20, 20), WHEEL_DELTA); }},
        {"scroll bar", [&] { list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0); }},
        {"narrower", [&] { grid.MoveWindow(10, 10, 240, 4 * 18 + 4); }},
        {"rows closed above", [&] { grid.GetCategory(0)->Collapse(); }},
        {"rows opened above", [&] { grid.GetCategory(0)->Expand(); }},
    };
    struct Selected {
        CXTPPropertyGridItem* item;
        std::function<HWND()> window;
        // Where the window stands for the item's value rectangle.
        std::function<CRect(CRect)> place;
    };
    const Selected selections[] = {
        {price, [&] { return Editor("EDIT"); },
         [](CRect value) {
             return CRect(value.left + 2, value.top + 1, value.right, value.bottom - 1);
         }},
        {check, [&] { return check->box.m_hWnd; },
         [](CRect value) { return CRect(value.left - 15, value.top, value.left, value.bottom); }},
    };
    for (const Selected& selected : selections) {
        grid.MoveWindow(10, 10, 300, 4 * 18 + 4);
        list.SendMessage(LB_SETTOPINDEX, selected.item == check ? 6 : 0, 0);
        ClickValue(selected.item);
        ASSERT_TRUE(selected.window());
        if (selected.item == price)
            driver.Type("12");
        for (const auto& move : moves) {
            if (selected.item == price && std::string(move.how) == "rows closed above")
                continue; // its own category
            SCOPED_TRACE(std::string(selected.item->GetCaption().str()) + ", " + move.how);
            move.move();
            driver.Pump();
            ASSERT_TRUE(selected.window());
            EXPECT_EQ(placeOf(selected.window()), selected.place(selected.item->GetValueRect()));
        }
        if (selected.item == price) {
            EXPECT_EQ(CWnd::FromHandle(selected.window())->GetWindowTextString(), "12");
            EXPECT_TRUE(owner.heard.empty());
        }
    }
}

} // namespace
