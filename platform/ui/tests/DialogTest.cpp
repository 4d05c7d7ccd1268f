#include "TestWindows.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"

#include <string>

using namespace uitest;

namespace {

enum : int { kName = 100, kQuantity = 101, kExcluded = 102, kLine = 103, kStation = 104, kUnit = 105 };

// 宋体 9 point measures 6 x 12 pixels with the test metrics: a dialog unit is 1.5 pixels both ways.
const ui::DialogTemplate kItemDialog{
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 20,
    .y = 20,
    .cx = 200,
    .cy = 120,
    .caption = "工程项目",
    .items =
        {
            ui::LText("名称(&N):", -1, 6, 8, 40, 10),
            ui::EditText(kName, 50, 6, 140, 14),
            ui::LText("数量(&Q):", -1, 6, 28, 40, 10),
            ui::EditText(kQuantity, 50, 26, 60, 14),
            ui::AutoCheckBox("不计算(&X)", kExcluded, 6, 46, 80, 12),
            ui::AutoRadioButton("线路(&L)", kLine, 6, 62, 50, 12, WS_GROUP | WS_TABSTOP),
            ui::AutoRadioButton("变电(&B)", kStation, 60, 62, 50, 12),
            ui::ComboBox(kUnit, 120, 62, 70, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP),
            ui::DefPushButton("确定", IDOK, 80, 100, 50, 14),
            ui::PushButton("取消", IDCANCEL, 140, 100, 50, 14),
        },
};

struct ItemData {
    std::string name;
    int quantity = 0;
    bool excluded = false;
    int kind = kLine;
    int unit = 0;
};

// The dialog's data exchange: the record goes into the controls when the dialog opens and comes
// back, validated, on OK.
DialogProc ItemDialogProc(ItemData* data) {
    return [data](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            SetDlgItemText(dialog, kName, data->name.c_str());
            SetDlgItemInt(dialog, kQuantity, static_cast<UINT>(data->quantity), TRUE);
            CheckDlgButton(dialog, kExcluded, data->excluded ? BST_CHECKED : BST_UNCHECKED);
            CheckRadioButton(dialog, kLine, kStation, data->kind);
            for (const char* unit : {"基", "米", "吨"})
                SendDlgItemMessage(dialog, kUnit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
            SendDlgItemMessage(dialog, kUnit, CB_SETCURSEL, static_cast<WPARAM>(data->unit), 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                BOOL valid = FALSE;
                const int quantity = static_cast<int>(GetDlgItemInt(dialog, kQuantity, &valid, TRUE));
                if (!valid) {
                    MessageBox(dialog, "请输入整数。", nullptr, MB_OK | MB_ICONEXCLAMATION);
                    SendMessage(dialog, WM_NEXTDLGCTL,
                                reinterpret_cast<WPARAM>(GetDlgItem(dialog, kQuantity)), TRUE);
                    return TRUE;
                }
                data->name = ui::GetWindowText(GetDlgItem(dialog, kName)).str();
                data->quantity = quantity;
                data->excluded = IsDlgButtonChecked(dialog, kExcluded) == BST_CHECKED;
                data->kind = IsDlgButtonChecked(dialog, kStation) ? kStation : kLine;
                data->unit = static_cast<int>(SendDlgItemMessage(dialog, kUnit, CB_GETCURSEL, 0, 0));
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    };
}

class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        owner = Top("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 700, 600});
    }
    // Runs the dialog modally with the given keyboard steps, one step per stall.
    INT_PTR Run(ItemData* data, std::vector<std::function<void()>> steps) {
        for (auto& step : steps)
            driver.WhenStalled(std::move(step));
        return DialogBoxIndirectParam(nullptr, &kItemDialog, owner, ItemDialogProc(data), 0);
    }
    static HWND Dialog() { return GetActiveWindow(); }
    static int FocusId() { return GetDlgCtrlID(GetFocus()); }

    HWND owner = nullptr;
};

TEST_F(DialogTest, TemplatesAreLaidOutInDialogUnitsOfTheirFont) {
    EXPECT_EQ(ui::DialogBaseUnits("宋体", 9), (SIZE{6, 12}));
    HWND dialog = CreateDialogIndirectParam(nullptr, &kItemDialog, owner,
                                            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_TRUE(dialog);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client, (RECT{0, 0, 300, 180}));
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    POINT ownerOrigin{0, 0};
    ClientToScreen(owner, &ownerOrigin);
    EXPECT_EQ(origin.x - ownerOrigin.x, 30); // relative to the owner's client area
    EXPECT_EQ(ui::GetWindowPlacementRect(GetDlgItem(dialog, kQuantity)), (RECT{75, 39, 165, 60}));
    RECT units{6, 8, 46, 18};
    MapDialogRect(dialog, &units);
    EXPECT_EQ(units, (RECT{9, 12, 69, 27}));
    // Every control has the template's font; the default button is the template's.
    EXPECT_EQ(SendMessage(GetDlgItem(dialog, kName), WM_GETFONT, 0, 0), SendMessage(dialog, WM_GETFONT, 0, 0));
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_FALSE(IsWindowVisible(dialog)); // not WS_VISIBLE
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DataComesInAndGoesBackThroughTheKeyboard) {
    ItemData data{"架线", 3, false, kLine, 0};
    const INT_PTR result = Run(&data, {
        [&] {
            EXPECT_EQ(FocusId(), kName); // the first tab stop, its text selected
            driver.Type("线路工程");
            driver.Press(VK_TAB);
            driver.Type("12x");
            driver.Press(VK_RETURN); // OK: "12x" is no number
        },
        [&] {
            EXPECT_EQ(driver.MessageBoxes().size(), 1u);
            EXPECT_EQ(FocusId(), kQuantity); // back where the fault is, selected
            driver.Type("25");
            driver.Press('X', ui::TestDriver::Alt); // the mnemonic toggles the check box
            driver.Press('B', ui::TestDriver::Alt); // and chooses the radio button
            driver.Press(VK_TAB);                  // to the combo box
            driver.Press(VK_DOWN);
            driver.Press(VK_RETURN);
        },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(data.name, "线路工程");
    EXPECT_EQ(data.quantity, 25);
    EXPECT_TRUE(data.excluded);
    EXPECT_EQ(data.kind, kStation);
    EXPECT_EQ(data.unit, 1);
    EXPECT_TRUE(IsWindowEnabled(owner)); // the owner is back
}

TEST_F(DialogTest, EscapeCancelsAndLeavesTheDataAlone) {
    ItemData data{"架线", 3, false, kLine, 2};
    EXPECT_EQ(Run(&data,
                  {[&] {
                      EXPECT_FALSE(IsWindowEnabled(owner)); // modal: the owner waits
                      driver.Type("变更");
                      driver.Press(VK_ESCAPE);
                  }}),
              IDCANCEL);
    EXPECT_EQ(data.name, "架线");
    EXPECT_EQ(data.unit, 2);
}

TEST_F(DialogTest, TabArrowsAndEnterFollowTheControls) {
    ItemData data;
    struct Key {
        UINT vk;
        int modifiers;
        int focus; // the control with the focus afterwards
    };
    const Key keys[] = {
        {VK_TAB, 0, kQuantity},
        {VK_TAB, 0, kExcluded},
        {VK_TAB, 0, kLine},                        // the group's tab stop
        {VK_RIGHT, 0, kStation},                   // the arrows move within the group
        {VK_RIGHT, 0, kLine},                      // and wrap round
        {VK_TAB, 0, kUnit},
        {VK_TAB, 0, IDOK},
        {VK_TAB, 0, IDCANCEL},
        {VK_TAB, 0, kName},                        // round to the first
        {VK_TAB, ui::TestDriver::Shift, IDCANCEL}, // and back
    };
    Run(&data, {[&] {
        for (const Key& key : keys) {
            driver.Press(key.vk, key.modifiers);
            driver.WhenStalled([] {});
        }
        driver.WhenStalled([&] {
            // The arrows chose the radio buttons they reached.
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), kLine), BST_CHECKED);
            EXPECT_EQ(FocusId(), IDCANCEL);
            // The focused push button shows as the default and takes Enter.
            EXPECT_EQ(SendMessage(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
                      DLGC_DEFPUSHBUTTON);
            EXPECT_FALSE(SendMessage(GetDlgItem(Dialog(), IDOK), WM_GETDLGCODE, 0, 0) &
                         DLGC_DEFPUSHBUTTON);
            driver.Press(VK_RETURN);
        });
    }});
    // Stepping through the keys one per stall, checking each.
    ItemData again;
    size_t step = 0;
    std::vector<std::function<void()>> steps;
    for (const Key& key : keys) {
        steps.push_back([&, key] {
            if (step > 0) {
                EXPECT_EQ(FocusId(), keys[step - 1].focus) << "before key " << step;
            }
            ++step;
            driver.Press(key.vk, key.modifiers);
        });
    }
    steps.push_back([&] {
        EXPECT_EQ(FocusId(), keys[step - 1].focus);
        // A disabled default button does not answer Enter.
        EnableWindow(GetDlgItem(Dialog(), IDOK), FALSE);
        SendMessage(Dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Dialog(), kName)), TRUE);
        driver.Press(VK_RETURN);
    });
    steps.push_back([&] {
        EXPECT_TRUE(IsWindow(Dialog()));
        driver.Press(VK_ESCAPE);
    });
    EXPECT_EQ(Run(&again, std::move(steps)), IDCANCEL);
}

// The item dialog, modeless and shown, with a multi-line note (kQuantity) under the name.
HWND ShowNoteDialog(HWND owner) {
    ui::DialogTemplate notes = kItemDialog;
    notes.items[3] = ui::EditText(kQuantity, 50, 26, 140, 30,
                                  ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP);
    HWND dialog = CreateDialogIndirectParam(
        nullptr, &notes, owner, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    if (dialog)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// A multi-line field takes Enter, but Tab moves on: the text the focus selected on its way in is
// left as it was, in a dialog of plain fields and in one with a multi-line field.
TEST_F(DialogTest, TabLeavesAMultiLineFieldWithoutTypingIntoIt) {
    HWND dialog = ShowNoteDialog(owner);
    ASSERT_TRUE(dialog);
    HWND note = GetDlgItem(dialog, kQuantity);
    SetWindowText(note, "人力运距0.5km");
    SetFocus(GetDlgItem(dialog, kName));
    driver.Press(VK_TAB);
    ASSERT_EQ(GetFocus(), note);
    EXPECT_EQ(SendMessage(note, EM_GETSEL, 0, 0), MAKELRESULT(0, 9)); // selected on the way in
    driver.Press(VK_TAB);
    EXPECT_EQ(FocusId(), kExcluded);
    driver.Press(VK_TAB, ui::TestDriver::Shift);
    ASSERT_EQ(GetFocus(), note);
    driver.Press(VK_TAB, ui::TestDriver::Shift);
    EXPECT_EQ(FocusId(), kName);
    EXPECT_EQ(ui::GetWindowText(note), "人力运距0.5km");
    // Enter stays in the field: a line break, not the dialog's OK.
    SetFocus(note);
    SendMessage(note, EM_SETSEL, 9, 9);
    driver.Press(VK_RETURN);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(ui::GetWindowText(note), "人力运距0.5km\r\n");
    DestroyWindow(dialog);
}

// A dialog that gets the keyboard back gives it to the control the user left it in, clicked into
// or reached by keys: a multi-line field keeps its caret and selection, so that the next key does
// not replace the whole text; a single-line field has its text selected, as on the way in.
TEST_F(DialogTest, TheKeyboardComesBackWhereTheUserLeftIt) {
    HWND dialog = ShowNoteDialog(owner);
    ASSERT_TRUE(dialog);
    HWND note = GetDlgItem(dialog, kQuantity);
    HWND name = GetDlgItem(dialog, kName);
    SetWindowText(note, "人力运距0.5km");
    SetWindowText(name, "导线架设");
    const struct {
        const char* what;
        HWND field;
        LRESULT selection;
    } cases[] = {
        {"the note keeps what the user selected", note, MAKELRESULT(1, 3)},
        {"the name has its text selected", name, MAKELRESULT(0, 4)},
    };
    for (const auto& c : cases) {
        driver.Click(c.field, POINT{2, 5});
        driver.Press(VK_HOME);
        driver.Press(VK_RIGHT);
        driver.Press(VK_RIGHT, ui::TestDriver::Shift);
        driver.Press(VK_RIGHT, ui::TestDriver::Shift);
        ASSERT_EQ(SendMessage(c.field, EM_GETSEL, 0, 0), MAKELRESULT(1, 3)) << c.what;
        SetFocus(owner);
        SetFocus(dialog);
        EXPECT_EQ(GetFocus(), c.field) << c.what;
        EXPECT_EQ(SendMessage(c.field, EM_GETSEL, 0, 0), c.selection) << c.what;
    }
    DestroyWindow(dialog);
}

// A control may keep Tab for itself (a grid moving among its cells), but Ctrl+Tab and
// Ctrl+Shift+Tab leave it, as they leave any other control.
TEST_F(DialogTest, CtrlTabLeavesAControlThatKeepsTab) {
    ui::DialogTemplate form = kItemDialog;
    form.items[3] = ui::EditText(kQuantity, 50, 26, 140, 16, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP);
    form.items[4] = ui::Control("", kExcluded, kLogClass, WS_TABSTOP, 6, 46, 80, 12);
    HWND dialog = CreateDialogIndirectParam(
        nullptr, &form, owner, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    HWND keeper = GetDlgItem(dialog, kExcluded);
    int kept = 0;
    SetHandler(keeper, [&kept](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message == WM_GETDLGCODE) {
            *result = DLGC_WANTTAB;
            return true;
        }
        if (message == WM_KEYDOWN && wParam == VK_TAB)
            ++kept;
        return false;
    });
    using D = ui::TestDriver;
    const struct {
        const char* what;
        int from;
        int modifiers;
        int to;
        int kept;
    } cases[] = {
        {"Tab stays with the control that keeps it", kExcluded, D::None, kExcluded, 1},
        {"Ctrl+Tab leaves it", kExcluded, D::Ctrl, kLine, 0},
        {"Ctrl+Shift+Tab leaves it backwards", kExcluded, D::Ctrl | D::Shift, kQuantity, 0},
        {"Ctrl+Tab leaves a multi-line field", kQuantity, D::Ctrl, kExcluded, 0},
        {"Ctrl+Tab moves on from a plain field", kName, D::Ctrl, kQuantity, 0},
    };
    for (const auto& c : cases) {
        SetFocus(GetDlgItem(dialog, c.from));
        kept = 0;
        driver.Press(VK_TAB, c.modifiers);
        EXPECT_EQ(FocusId(), c.to) << c.what;
        EXPECT_EQ(kept, c.kept) << c.what;
    }
    EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, kQuantity)), "") << "no Tab typed into it";
    ClearHandlers();
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ModelessDialogsComeFromResourcesAndTakeKeysInTheMainLoop) {
    ui::ModuleResources resources;
    resources.dialogs.emplace("IDD_ITEM", kItemDialog);
    HINSTANCE module = ui::RegisterResources("dialog-test", std::move(resources));
    ItemData data{"塔", 7, true, kStation, 1};
    HWND dialog = CreateDialogParam(module, "idd_item", owner, ItemDialogProc(&data), 0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(CreateDialogParam(module, "IDD_MISSING", owner, ItemDialogProc(&data), 0), nullptr);
    EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(7), owner, ItemDialogProc(&data), 0), -1);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, kName));
    EXPECT_EQ(GetDlgItemInt(dialog, kQuantity, nullptr, TRUE), 7u);
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kExcluded));
    driver.Press(VK_TAB);
    EXPECT_EQ(FocusId(), kQuantity);
    driver.Type("9");
    driver.Press(VK_RETURN);
    EXPECT_EQ(data.quantity, 9);
    EXPECT_FALSE(IsWindowVisible(dialog)); // EndDialog hides a modeless dialog
    EXPECT_TRUE(IsWindow(dialog));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, GetDlgItemIntReadsWholeNumbersOnly) {
    HWND dialog = CreateDialogIndirectParam(nullptr, &kItemDialog, owner,
                                            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    const Case cases[] = {
        {"42", FALSE, 42, TRUE},          {" 42 ", FALSE, 42, TRUE},      {"-7", TRUE, static_cast<UINT>(-7), TRUE},
        {"-7", FALSE, 0, FALSE},          {"4 2", FALSE, 0, FALSE},       {"", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},   {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},  {"1,000", FALSE, 0, FALSE},
    };
    for (const Case& test : cases) {
        SetDlgItemText(dialog, kQuantity, test.text);
        BOOL translated = !test.translated;
        EXPECT_EQ(GetDlgItemInt(dialog, kQuantity, &translated, test.isSigned), test.value) << test.text;
        EXPECT_EQ(translated, test.translated) << test.text;
    }
    DestroyWindow(dialog);
}

TEST_F(DialogTest, AShownMessageBoxAnswersTheKeyboard) {
    // A hook that declines lets the box show, as a person would see it.
    auto previous = ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return 0; });
    struct Case {
        UINT type;
        std::vector<UINT> keys;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO, {VK_RETURN}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {MB_YESNO, {VK_RIGHT, VK_RETURN}, IDNO},
        {MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_OK, {VK_ESCAPE}, IDOK},
        {MB_YESNO, {'N'}, IDNO},
    };
    for (const Case& test : cases) {
        driver.WhenStalled([&] {
            for (UINT key : test.keys)
                driver.Press(key);
        });
        EXPECT_EQ(MessageBox(owner, "继续？", "预算", test.type), test.answer) << test.type;
    }
    ui::SetMessageBoxHook(std::move(previous));
}

// A message box never grows past the screen: a text taller than it allows scrolls in a read-only
// box (the wheel scrolls it) and the buttons stay on the screen, where Enter answers; Ctrl+C
// copies the whole message. A text that fits is shown as it is.
TEST_F(DialogTest, ALongMessageScrollsAndItsButtonsStayOnTheScreen) {
    auto previous = ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return 0; });
    struct Case {
        SIZE screen;
        int dpi;
        int lines;
        bool scrolls;
    };
    const Case cases[] = {
        {{1024, 768}, 96, 80, true},
        {{1024, 768}, 96, 3, false},
        {{3840, 2160}, 192, 60, false},
        {{3840, 2160}, 192, 100, true},
    };
    for (const Case& test : cases) {
        driver.UseScreen(test.screen);
        ASSERT_TRUE(gdi::SetDisplayDpi(test.dpi));
        HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 30, 640, 430});
        std::string message;
        for (int line = 1; line <= test.lines; ++line)
            message += "第 " + std::to_string(line) + " 行：定额 1-23 的单价为空，未计入合计。\n";
        const std::string what = std::to_string(test.lines) + " lines at " + std::to_string(test.dpi);
        const RECT screen{0, 0, test.screen.cx, test.screen.cy};
        const auto onScreen = [&](HWND window) {
            RECT rect;
            GetWindowRect(window, &rect);
            RECT inside;
            IntersectRect(&inside, &rect, &screen);
            return EqualRect(&inside, &rect) != FALSE;
        };
        ui::SetClipboardText(main, "");
        HWND box = nullptr;
        HWND text = nullptr;
        driver.WhenStalled([&] {
            box = GetActiveWindow();
            EXPECT_TRUE(onScreen(box)) << what;
            EXPECT_TRUE(onScreen(GetDlgItem(box, IDOK))) << what;
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (ui::GetClassName(child).CompareNoCase("EDIT") == 0)
                    text = child;
            EXPECT_EQ(text != nullptr, test.scrolls) << what;
            if (!text) {
                // Every line shows, in the font's cell at the screen's scale.
                HDC dc = GetDC(box);
                HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
                TEXTMETRIC metrics{};
                GetTextMetrics(dc, &metrics);
                SelectObject(dc, old);
                ReleaseDC(box, dc);
                HWND label = nullptr;
                for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                    if (ui::GetWindowText(child) == message)
                        label = child;
                ASSERT_TRUE(label) << what;
                RECT shown;
                GetClientRect(label, &shown);
                EXPECT_GE(shown.bottom, test.lines * metrics.tmHeight) << what;
                return;
            }
            EXPECT_TRUE(GetWindowLongPtr(text, GWL_STYLE) & WS_VSCROLL) << what;
            RECT area;
            GetClientRect(text, &area);
            driver.Wheel(text, POINT{area.right / 2, area.bottom / 2}, -WHEEL_DELTA);
        });
        driver.WhenStalled([&] {
            if (text) {
                EXPECT_GT(SendMessage(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << what;
            }
            driver.Press('C', ui::TestDriver::Ctrl);
        });
        driver.WhenStalled([&] {
            EXPECT_TRUE(ui::GetClipboardText(main) == message) << what;
            driver.Press(VK_RETURN);
        });
        EXPECT_EQ(MessageBox(main, message.c_str(), "计算", MB_OK | MB_ICONWARNING), IDOK) << what;
        EXPECT_NE(box, main) << what;
        EXPECT_EQ(driver.PendingSteps(), 0u) << what;
        DestroyWindow(main);
    }
    gdi::SetDisplayDpi(gdi::kScreenDpi);
    ui::SetMessageBoxHook(std::move(previous));
}

// When a shown message box closes, the keyboard is where it was: the focus goes back to the window
// that had it, or, when that window ended or was disabled meanwhile (an in-place editor the box's
// question ended), to its nearest ancestor that can take it.
TEST_F(DialogTest, AMessageBoxGivesTheFocusBackWhenItCloses) {
    auto previous = ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return 0; });
    HWND grid = Child(owner, "grid", 1, RECT{10, 10, 300, 200});
    HWND page = Child(owner, "page", 2, RECT{310, 10, 500, 200});
    HWND field = Control("EDIT", page, "12", 3, RECT{5, 5, 100, 25}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    struct Case {
        const char* what;
        std::function<HWND()> focus;                // gives the focus before the box; the window that has it
        std::function<void(HWND focused)> meanwhile; // while the box is up
        std::function<HWND()> expected;
    };
    const Case cases[] = {
        {"an edit", [&] { return field; }, [](HWND) {}, [&] { return field; }},
        {"an in-place editor that ended",
         [&] { return Control("EDIT", grid, "abc", 4, RECT{0, 0, 80, 18}, WS_CHILD | WS_VISIBLE); },
         [](HWND focused) { DestroyWindow(focused); }, [&] { return grid; }},
        {"a disabled edit", [&] { return field; }, [](HWND focused) { EnableWindow(focused, FALSE); },
         [&] { return page; }},
    };
    for (const Case& test : cases) {
        HWND focused = test.focus();
        driver.Click(focused);
        ASSERT_EQ(GetFocus(), focused) << test.what;
        driver.WhenStalled([&] {
            test.meanwhile(focused);
            driver.Press(VK_RETURN);
        });
        EXPECT_EQ(MessageBox(owner, "计算公式有误", "预算", MB_OK | MB_ICONEXCLAMATION), IDOK) << test.what;
        EXPECT_EQ(GetActiveWindow(), owner) << test.what;
        EXPECT_EQ(GetFocus(), test.expected()) << test.what;
        EnableWindow(field, TRUE);
    }
    ui::SetMessageBoxHook(std::move(previous));
}

// A question keeps the keyboard: an edit of the window behind it that takes the focus meanwhile
// (a document that opens there, by its code) gets neither the keys nor the mouse; the key goes
// to the question, and the edit is as it was when the question is answered.
TEST_F(DialogTest, KeysNeverReachAWindowBehindAShownMessageBox) {
    auto previous = ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return 0; });
    HWND name = Control("EDIT", owner, "工程名称", 1, RECT{10, 10, 200, 30},
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    HWND behindBox = nullptr;
    driver.WhenStalled([&] {
        SetFocus(name);
        SendMessage(name, EM_SETSEL, 0, -1);
        driver.Click(name);
        behindBox = GetFocus();
        driver.Type("x");
        driver.Press('N');
    });
    EXPECT_EQ(MessageBox(owner, "是否保存对 a.tnd 的更改?", "lomb", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(behindBox, name); // the code took the focus behind the question
    EXPECT_EQ(ui::GetWindowText(name), "工程名称");
    EXPECT_EQ(GetActiveWindow(), owner);
    ui::SetMessageBoxHook(std::move(previous));
}

TEST_F(DialogTest, AShownMessageBoxShowsTheIconOfItsType) {
    if (!LoadIcon(nullptr, IDI_INFORMATION))
        GTEST_SKIP() << "the program's icon theme is not installed (tools/deps.sh installs it)";
    auto previous = ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return 0; });
    struct Case {
        UINT type;
        LPCSTR icon; // null: no icon
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDI_INFORMATION}, {MB_OKCANCEL | MB_ICONWARNING, IDI_WARNING},
        {MB_OK | MB_ICONERROR, IDI_ERROR},             {MB_YESNO | MB_ICONQUESTION, IDI_QUESTION},
        {MB_OK, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        HICON shown = nullptr;
        int painted = 0;
        RECT iconRect{};
        RECT textRect{};
        driver.WhenStalled([&] {
            HWND box = GetActiveWindow();
            EnumChildWindows(box, [&](HWND child) {
                if (ui::GetClassName(child) != "STATIC")
                    return true;
                if ((GetWindowLongPtr(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                    shown = reinterpret_cast<HICON>(SendMessage(child, STM_GETICON, 0, 0));
                    painted = PaintedPixels(box, child, GetSysColor(COLOR_BTNFACE));
                    GetWindowRect(child, &iconRect);
                } else {
                    GetWindowRect(child, &textRect);
                }
                return true;
            });
            driver.Press(VK_RETURN);
        });
        MessageBox(owner, "预算文件已保存。", "预算", test.type);
        EXPECT_EQ(shown, test.icon ? LoadIcon(nullptr, test.icon) : nullptr);
        if (!test.icon)
            continue;
        EXPECT_GT(painted, 32 * 32 / 4);
        EXPECT_GE(textRect.left, iconRect.right); // the text beside the icon, not over it
    }
    ui::SetMessageBoxHook(std::move(previous));
}

TEST_F(DialogTest, ResourcesAreFoundByModuleNumberAndName) {
    ui::ModuleResources resources;
    resources.strings = {{136, "未安装打印机，任务不能继续进行。"}, {109, "适应页面"}};
    resources.menus.emplace(228, ui::MenuTemplate{{"导出", {{"Excel", 1}, {"文本", 2}}}});
    resources.accelerators.emplace("MAIN", std::vector<ACCEL>{{FVIRTKEY | FCONTROL, 'P', 57607}});
    resources.images.emplace(5, ui::ImageResource{2, 2, {{'r', RGB(255, 0, 0)}, {'.', RGB(192, 192, 192)}},
                                                  {"r.", ".r"}});
    resources.images.emplace(6, ui::ImageResource{2, 2, {{'r', RGB(255, 0, 0)}}, {"r?", "rr"}});
    resources.cursors = {{282, IDC_SIZEALL}};
    HINSTANCE module = ui::RegisterResources("engine-test", std::move(resources), true);
    char buffer[16];
    EXPECT_EQ(LoadString(module, 109, buffer, sizeof(buffer)), 12);
    EXPECT_STREQ(buffer, "适应页面");
    EXPECT_EQ(LoadString(module, 109, buffer, 8), 6); // whole characters only
    EXPECT_STREQ(buffer, "适应");
    EXPECT_EQ(LoadString(nullptr, 136, buffer, sizeof(buffer)), 15); // the main module
    EXPECT_EQ(LoadString(module, 999, buffer, sizeof(buffer)), 0);
    const char* direct = nullptr;
    EXPECT_EQ(LoadString(module, 136, reinterpret_cast<LPSTR>(&direct), 0), 48);
    EXPECT_STREQ(direct, "未安装打印机，任务不能继续进行。");
    HMENU menu = LoadMenu(module, MAKEINTRESOURCE(228));
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 2);
    DestroyMenu(menu);
    HACCEL table = LoadAccelerators(module, "main");
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 1);
    DestroyAcceleratorTable(table);
    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(5));
    auto image = gdi::BitmapImage(bitmap);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(image->Pixel(1, 0), RGB(192, 192, 192));
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(6)), nullptr); // a character without a colour
    EXPECT_EQ(ui::CursorShape(LoadCursor(module, MAKEINTRESOURCE(282))),
              static_cast<WORD>(reinterpret_cast<uintptr_t>(IDC_SIZEALL)));
}

// A picture loaded with the scheme's colours stands on the dialog's face: its greys become the
// scheme's, every other colour stays; loaded plainly it keeps its own colours.
TEST_F(DialogTest, PicturesLoadedWithSchemeColoursTakeTheSchemesGreys) {
    ui::ModuleResources resources;
    resources.images.emplace(7, ui::ImageResource{5, 1,
                                                  {{'s', RGB(128, 128, 128)},
                                                   {'f', RGB(192, 192, 192)},
                                                   {'l', RGB(223, 223, 223)},
                                                   {'k', RGB(0, 0, 0)},
                                                   {'n', RGB(0, 0, 128)}},
                                                  {"sflkn"}});
    HINSTANCE module = ui::RegisterResources("scheme-grey-test", std::move(resources));
    struct Case {
        int x;
        COLORREF plain;
        COLORREF mapped;
    };
    const Case cases[] = {
        {0, RGB(128, 128, 128), GetSysColor(COLOR_3DSHADOW)},
        {1, RGB(192, 192, 192), GetSysColor(COLOR_3DFACE)},
        {2, RGB(223, 223, 223), GetSysColor(COLOR_3DLIGHT)},
        {3, RGB(0, 0, 0), RGB(0, 0, 0)},
        {4, RGB(0, 0, 128), RGB(0, 0, 128)},
    };
    auto* mapped = static_cast<HBITMAP>(
        LoadImage(module, MAKEINTRESOURCE(7), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    auto* plain = static_cast<HBITMAP>(
        LoadImage(module, MAKEINTRESOURCE(7), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    auto mappedImage = gdi::BitmapImage(mapped);
    auto plainImage = gdi::BitmapImage(plain);
    ASSERT_TRUE(mappedImage);
    ASSERT_TRUE(plainImage);
    for (const Case& c : cases) {
        EXPECT_EQ(mappedImage->Pixel(c.x, 0), c.mapped) << c.x;
        EXPECT_EQ(plainImage->Pixel(c.x, 0), c.plain) << c.x;
    }
    DeleteObject(mapped);
    DeleteObject(plain);
    EXPECT_EQ(LoadImage(module, MAKEINTRESOURCE(8), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS),
              nullptr);
}

} // namespace
