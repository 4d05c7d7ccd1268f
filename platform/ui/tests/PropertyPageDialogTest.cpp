// A property page over a dialog of its module (CPropertyPageDialog), as a container's property
// frame drives it: it opens clean on the first selected object, a click or a typed value marks
// it dirty through its site, Apply writes every selected object of its kind, and its window sits
// in the frame where keyboard navigation enters it.
#include "TestWindows.h"

#include "platform/com/TaskMem.h"
#include "platform/com/tests/ControlHostDoubles.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertyPageDialog.h"
#include "platform/ui/Resources.h"

#include <string>
#include <vector>

namespace property_page_dialog_test {

enum : int { kPageDialog = 300, kShowRuler = 201, kColumns = 202 };
enum : UINT { kTitle = 1, kHelpFile = 2, kDocString = 3 };

HINSTANCE PageModule() {
    static HINSTANCE instance = [] {
        ui::ModuleResources resources;
        ui::DialogTemplate page;
        page.style = DS_CONTROL | WS_CHILD;
        page.cx = 200;
        page.cy = 80;
        page.items = {ui::AutoCheckBox("显示标尺", kShowRuler, 10, 10, 100, 10),
                      ui::EditText(kColumns, 10, 30, 60, 14)};
        resources.dialogs.emplace(kPageDialog, std::move(page));
        resources.strings = {
            {kTitle, "通常"}, {kHelpFile, "帮助文件名"}, {kDocString, "帮助字符串"}};
        return ui::RegisterResources("propertypagetest", std::move(resources));
    }();
    return instance;
}

// What the page edits.
struct IRulerTarget : IUnknown {
    static constexpr IID iid = MakeGuid("0E6B3C1D-5F27-4A80-B1C9-7D2E4F6A8B30");
    using base_interface = IUnknown;
    virtual BOOL& ShowRuler() = 0;
    virtual int& Columns() = 0;
};

class CRulerTarget : public CUnknownImpl<IRulerTarget> {
public:
    CRulerTarget(BOOL show, int columns) : m_show(show), m_columns(columns) {}
    BOOL& ShowRuler() override { return m_show; }
    int& Columns() override { return m_columns; }

private:
    BOOL m_show;
    int m_columns;
};

// An object of another kind, selected with the targets.
class COtherObject : public CUnknownImpl<IUnknown> {};

class CRulerPage final : public ui::CPropertyPageDialog {
public:
    explicit CRulerPage(Placement placement = Placement::FrameRect)
        : CPropertyPageDialog(PageModule(), kPageDialog, {kTitle, kHelpFile, kDocString},
                              placement) {}

protected:
    void Init(HWND dialog) override {
        CComQIPtr<IRulerTarget> target(FirstObject());
        if (!target)
            return;
        CheckDlgButton(dialog, kShowRuler, target->ShowRuler() ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemInt(dialog, kColumns, static_cast<UINT>(target->Columns()), TRUE);
    }
    void ApplyTo(HWND dialog, IUnknown* object) override {
        CComQIPtr<IRulerTarget> target(object);
        if (!target)
            return;
        target->ShowRuler() = IsDlgButtonChecked(dialog, kShowRuler) == BST_CHECKED;
        target->Columns() = static_cast<int>(GetDlgItemInt(dialog, kColumns, nullptr, TRUE));
    }
    bool IsChange(int id, WORD code) const override {
        return (id == kShowRuler && code == BN_CLICKED) || (id == kColumns && code == EN_CHANGE);
    }
};

class PropertyPageDialogTest : public uitest::UiTest {
protected:
    PropertyPageDialogTest() {
        CreateComObject(&site);
        CreateComObject(&page);
        page->SetPageSite(site);
    }
    ~PropertyPageDialogTest() override {
        page->Deactivate();
        page->SetObjects(0, nullptr);
    }

    CComPtr<CRecordingPageSite> site;
    CComPtr<CRulerPage> page;
};

} // namespace property_page_dialog_test

using namespace property_page_dialog_test;

TEST_F(PropertyPageDialogTest, OpensCleanOnTheFirstObjectAndAppliesToEveryObjectOfItsKind) {
    HWND frame = Top("frame");
    CComPtr<CRulerTarget> first;
    CComPtr<CRulerTarget> second;
    CComPtr<COtherObject> other;
    CreateComObject(&first, TRUE, 7);
    CreateComObject(&second, FALSE, 0);
    CreateComObject(&other);
    IUnknown* selected[] = {first->GetUnknown(), other->GetUnknown(), second->GetUnknown()};
    page->SetObjects(3, selected);
    ASSERT_EQ(page->Activate(frame, RECT{0, 0, 300, 120}, FALSE), S_OK);
    page->Show(SW_SHOW);
    HWND dialog = page->Window();
    ASSERT_TRUE(dialog);

    // Filling the fields changed nothing.
    EXPECT_EQ(IsDlgButtonChecked(dialog, kShowRuler), BST_CHECKED);
    EXPECT_EQ(GetDlgItemInt(dialog, kColumns, nullptr, TRUE), 7u);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(site->statuses, std::vector<DWORD>{PROPPAGESTATUS_CLEAN});

    driver.Click(GetDlgItem(dialog, kShowRuler));
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(site->statuses.back(), PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
    driver.Click(GetDlgItem(dialog, kColumns));
    SendDlgItemMessage(dialog, kColumns, EM_SETSEL, 0, -1);
    driver.Type("12");

    EXPECT_EQ(page->Apply(), S_OK);
    for (CRulerTarget* target : {first.p, second.p}) {
        EXPECT_FALSE(target->ShowRuler());
        EXPECT_EQ(target->Columns(), 12);
    }
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(site->statuses.back(), PROPPAGESTATUS_CLEAN);
}

TEST_F(PropertyPageDialogTest, ItsWindowSitsInTheFrameWhereKeyboardNavigationEntersIt) {
    HWND frame = Top("frame");
    ASSERT_EQ(page->Activate(frame, RECT{5, 6, 205, 106}, FALSE), S_OK);
    HWND dialog = page->Window();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetParent(dialog), frame);
    EXPECT_EQ(page->Activate(frame, RECT{0, 0, 10, 10}, FALSE), E_UNEXPECTED);

    // The container may reset the extended style: the page keeps being entered.
    EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    SetWindowLong(dialog, GWL_EXSTYLE, 0);
    EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);

    page->Move(RECT{20, 30, 120, 80});
    RECT place{};
    GetWindowRect(dialog, &place);
    MapWindowPoints(nullptr, frame, &place);
    EXPECT_EQ(place.left, 20);
    EXPECT_EQ(place.top, 30);
    EXPECT_EQ(place.right - place.left, 100);

    // 宋体 9 point: a dialog unit is 1.5 pixels both ways.
    PROPPAGEINFO info;
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_STREQ(info.pszTitle, "通常");
    EXPECT_STREQ(info.pszHelpFile, "帮助文件名");
    EXPECT_STREQ(info.pszDocString, "帮助字符串");
    EXPECT_EQ(info.size.cx, 300);
    EXPECT_EQ(info.size.cy, 120);
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszHelpFile);
    CoTaskMemFree(info.pszDocString);

    page->Deactivate();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(page->Window(), nullptr);
    EXPECT_EQ(page->Activate(frame, RECT{0, 0, 10, 10}, FALSE), S_OK);
}

// Where a page opens: at the frame's rectangle, or, for a page centred on its parent, with the
// rectangle's size in the middle of the parent's client area, its top-left corner never above or
// left of it. The frame moves either page where it likes afterwards.
TEST_F(PropertyPageDialogTest, APageOpensAtTheFramesRectangleOrCentredOnItsParent) {
    using Placement = ui::CPropertyPageDialog::Placement;
    const struct {
        Placement placement;
        RECT frame; // window rectangle of a popup, so its client area is the same size
        RECT rect;
        POINT expected;
    } cases[] = {
        {Placement::FrameRect, {0, 0, 600, 400}, {5, 6, 305, 126}, {5, 6}},
        {Placement::CentredOnParent, {0, 0, 600, 400}, {5, 6, 305, 126}, {150, 140}},
        {Placement::CentredOnParent, {0, 0, 600, 400}, {0, 0, 600, 400}, {0, 0}},
        {Placement::CentredOnParent, {0, 0, 200, 100}, {0, 0, 300, 120}, {0, 0}},
    };
    for (const auto& c : cases) {
        HWND frame = Top("frame", WS_POPUP | WS_VISIBLE, c.frame);
        CComPtr<CRulerPage> placed;
        CreateComObject(&placed, c.placement);
        ASSERT_EQ(placed->Activate(frame, c.rect, FALSE), S_OK);
        placed->Show(SW_SHOW);
        RECT place{};
        GetWindowRect(placed->Window(), &place);
        MapWindowPoints(nullptr, frame, &place);
        EXPECT_EQ(place.left, c.expected.x) << c.rect.left << " in " << c.frame.right;
        EXPECT_EQ(place.top, c.expected.y) << c.rect.left << " in " << c.frame.right;
        EXPECT_EQ(place.right - place.left, c.rect.right - c.rect.left);
        EXPECT_EQ(place.bottom - place.top, c.rect.bottom - c.rect.top);
        placed->Move(RECT{20, 30, 120, 80});
        GetWindowRect(placed->Window(), &place);
        MapWindowPoints(nullptr, frame, &place);
        EXPECT_EQ(place.left, 20);
        EXPECT_EQ(place.top, 30);
        placed->Deactivate();
        DestroyWindow(frame);
    }
}
