/*
 * Runs the common dialogs for files, colours, fonts, printing and page setup without a person at
 * the screen. A test first queues a callback with the driver, then makes the dialog call; the
 * callback gets the dialog's kind and window, works its controls, and the call returns the
 * outcome. A dialog that is still open when no callback is left ends as cancelled, which is how
 * refused input shows: one message box and a false result. The fixture supplies a fresh folder
 * with known files, one path buffer shared by the file requests, and a printer list without CUPS.
 */
#include "TestWindows.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/Gb18030.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Pairs of label and pattern, each ended by a null; the literal's own final null closes the list
// after the explicit one. Filter indexes count from 1, so 1 is *.tnd, 2 is *.tmt and 3 is *.*.
constexpr char kFilters[] = "预算文件 (*.tnd)\0*.tnd\0模板文件 (*.tmt)\0*.tmt\0所有文件 (*.*)\0*.*\0";

class CommonDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        owner = Top("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600});
        // The process id keeps test programs that run at the same time out of each other's folder.
        // A leftover of an earlier process with the same id is removed before the folder is made.
        folder = fs::path(testing::TempDir()) / ("文件对话框-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "工程");
        // One file for each of the first two filters, one that only *.* matches, and one whose
        // leading dot keeps it out of the list under either filter the tests look at.
        for (const char* name : {"预算甲.tnd", "预算乙.tmt", "说明.txt", ".隐藏.tnd"})
            std::ofstream(folder / name) << "x";
        gdi::SetCupsEnabled(false); // the PDF printer alone, the same on every machine
    }
    void TearDown() override {
        fs::remove_all(folder);
        // The switch outlives the test object, so it is turned on again for whatever runs next in
        // this process.
        gdi::SetCupsEnabled(true);
        UiTest::TearDown();
    }
    // The request points into the fixture: the chosen path lands in file, and the start folder is
    // read from initialDir. A test therefore sets initialDir before calling this and leaves it
    // alone until the dialog has ended.
    OPENFILENAME FileRequest(DWORD flags) {
        OPENFILENAME ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = kFilters;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof(file);
        ofn.lpstrInitialDir = initialDir.c_str();
        ofn.Flags = flags;
        return ofn;
    }
    // The names the file list shows.
    static std::vector<std::string> Listed(HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
        std::vector<std::string> names;
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            LVITEM item;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            // The text is copied into the local buffer, which is cleared for each row, so a row
            // that gives nothing shows as an empty name and not as the previous one.
            SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            names.push_back(text);
        }
        return names;
    }

    HWND owner = nullptr;
    fs::path folder;
    std::string initialDir;
    // On entry the contents are the proposed name, on success the chosen path. Tests that run
    // several cases clear it in between, or the last path would be proposed to the next dialog.
    char file[512] = {};
};

TEST_F(CommonDialogTest, OpenListsTheFolderByFilterAndTakesAnExistingFile) {
    initialDir = folder.string();
    OPENFILENAME ofn = FileRequest(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    std::vector<std::string> shown;
    std::vector<std::string> allShown;
    driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
        shown = Listed(dialog); // folders first, then what the first filter matches
        // Row 2 of the box is the third filter, *.*. Setting the row by message does not notify
        // the dialog, so the next line sends the notification that a user's choice would cause.
        SendDlgItemMessage(dialog, IDC_FILE_TYPES, CB_SETCURSEL, 2, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_TYPES, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FILE_TYPES)));
        allShown = Listed(dialog);
        ui::AnswerFileDialog(dialog, "预算甲.tnd");
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(shown, (std::vector<std::string>{"工程", "预算甲.tnd"}));
    EXPECT_EQ(allShown, (std::vector<std::string>{"工程", "说明.txt", "预算甲.tnd", "预算乙.tmt"}));
    const std::string path = (folder / "预算甲.tnd").string();
    EXPECT_EQ(std::string(file), path);
    // Both results are offsets into the path: one to the start of the name, the other to the
    // character after the dot.
    EXPECT_EQ(std::string(file + ofn.nFileOffset), "预算甲.tnd");
    EXPECT_EQ(std::string(file + ofn.nFileExtension), "tnd");
    // The filter chosen in the dialog is handed back, counted from 1: row 2 becomes 3.
    EXPECT_EQ(ofn.nFilterIndex, 3u);
    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    EXPECT_EQ(driver.CommonDialogs()[0].kind, ui::CommonDialogKind::Open);
    EXPECT_EQ(driver.CommonDialogs()[0].caption, "打开");
    // A file that is not there: the dialog says so and stays; nobody answers again, so it ends
    // cancelled.
    OPENFILENAME missing = FileRequest(OFN_FILEMUSTEXIST);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, "没有.tnd"); });
    EXPECT_FALSE(GetOpenFileName(&missing));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("找不到文件"), std::string::npos);
    // Zero sets a cancelled dialog apart from one that failed.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(CommonDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
    initialDir = folder.string();
    struct Case {
        const char* what;
        const char* typed;
        DWORD filterIndex;
        const char* defaultExtension;
        // Answers for the question about replacing, in the order they will be asked.
        std::vector<int> boxAnswers;
        const char* saved; // relative to the folder; null: no file chosen
    };
    // With the first filter a bare name gets tnd; *.* has no extension to give, so the caller's
    // default applies; a typed extension wins over both. The extension is added before the check
    // for an existing file: 预算甲 becomes 预算甲.tnd, which is there, and so the question comes. The
    // folder name in the last case only opens that folder; with no second answer the dialog ends
    // without a file.
    const Case cases[] = {
        {"the filter's extension", "新预算", 1, nullptr, {}, "新预算.tnd"},
        {"the default extension under *.*", "新预算", 3, "tmt", {}, "新预算.tmt"},
        {"an extension typed stays", "新预算.bak", 1, "tnd", {}, "新预算.bak"},
        {"replacing refused", "预算甲", 1, nullptr, {IDNO}, nullptr},
        {"replacing agreed", "预算甲", 1, nullptr, {IDYES}, "预算甲.tnd"},
        {"into a folder typed first", "工程", 1, nullptr, {}, nullptr},
    };
    for (const Case& test : cases) {
        // Without this the path saved by the previous case would be this case's proposed name.
        std::memset(file, 0, sizeof(file));
        OPENFILENAME ofn = FileRequest(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
        ofn.nFilterIndex = test.filterIndex;
        ofn.lpstrDefExt = test.defaultExtension;
        for (int answer : test.boxAnswers)
            driver.AnswerMessageBox(answer);
        // A copy of the name goes into the callback, which runs later, inside GetSaveFileName.
        const std::string typed = test.typed;
        driver.AnswerCommonDialog([typed](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, typed); });
        const BOOL chosen = GetSaveFileName(&ofn);
        EXPECT_EQ(chosen != FALSE, test.saved != nullptr) << test.what;
        if (test.saved) {
            EXPECT_EQ(std::string(file), (folder / test.saved).string()) << test.what;
        }
    }
    EXPECT_EQ(driver.CommonDialogs().back().caption, "另存为");
    // A folder typed opens it; the next name is saved there.
    OPENFILENAME into = FileRequest(0);
    into.lpstrDefExt = "tnd";
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        ui::AnswerFileDialog(dialog, "工程");
        // The first answer did not end the dialog: the same window now lists the subfolder, which
        // was created empty.
        EXPECT_TRUE(Listed(dialog).empty());
        ui::AnswerFileDialog(dialog, "表");
    });
    ASSERT_TRUE(GetSaveFileName(&into));
    EXPECT_EQ(std::string(file), (folder / "工程" / "表.tnd").string());
    // A buffer too small for the path.
    char tiny[8];
    OPENFILENAME small = FileRequest(0);
    small.lpstrFile = tiny;
    // Eight bytes cannot hold the full path, the name alone being longer. The call fails with an
    // error code, so the caller can tell this from a cancel, which leaves the code at 0.
    small.nMaxFile = sizeof(tiny);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, "长名字.tnd"); });
    EXPECT_FALSE(GetSaveFileName(&small));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

// The keyboard starts in the name box, its proposed name selected: a name typed at once and
// Enter choose the file, in either dialog.
TEST_F(CommonDialogTest, ANameTypedAtOnceIsTheFileChosen) {
    initialDir = folder.string();
    const struct {
        const char* what;
        bool save;
        const char* proposed;
        const char* typed;
        const char* chosen; // relative to the folder
    } cases[] = {
        {"open", false, "", "预算甲.tnd", "预算甲.tnd"},
        {"save over a proposed name", true, "某线路工程-概算", "新预算", "新预算.tnd"},
    };
    for (const auto& c : cases) {
        std::memset(file, 0, sizeof(file));
        // The proposed name travels in through the result buffer.
        std::strcpy(file, c.proposed);
        OPENFILENAME ofn = FileRequest(c.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
        const std::string typed = c.typed;
        // The callback sends keys to whatever has the focus and names no control, so it passes
        // only if the dialog itself put the focus in the name box. In the save case the proposed
        // text must also be selected, or the typed name would be joined to it.
        driver.AnswerCommonDialog([&, typed](ui::CommonDialogKind, HWND) {
            driver.Type(typed);
            driver.Press(VK_RETURN);
        });
        const BOOL chosen = c.save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
        ASSERT_TRUE(chosen) << c.what;
        EXPECT_EQ(std::string(file), (folder / c.chosen).string()) << c.what;
    }
}

// The locale a case runs in (LC_ALL), the process's own put back afterwards.
class LocaleForCase {
public:
    explicit LocaleForCase(const char* locale) {
        if (const char* saved = std::getenv("LC_ALL"))
            m_saved = saved;
        ::setenv("LC_ALL", locale, 1);
    }
    ~LocaleForCase() {
        // An LC_ALL that was absent and one that was empty are both unset here; the C library
        // treats the two alike.
        if (m_saved.empty())
            ::unsetenv("LC_ALL");
        else
            ::setenv("LC_ALL", m_saved.c_str(), 1);
    }

private:
    std::string m_saved;
};

// A name shows as the user wrote it, in the locale's character set or in another: picked from the
// list or typed as it shows, it is the file on the disk; a new name is written in the locale's
// character set, so that the system's other programs show it as typed.
TEST_F(CommonDialogTest, NamesShowAsWrittenAndKeepTheirBytes) {
    initialDir = folder.string();
    // The file's name on disk is these GB18030 bytes, which are not valid UTF-8, so in the C.UTF-8
    // cases the dialog has to recognise the other character set.
    const std::string gbName = gb::FromUtf8("送电.tnd");
    std::ofstream(folder / gbName) << "x";
    // The existing file keeps its GB18030 bytes in either locale, whether it is picked or typed.
    // The new name 测试 follows the locale: GB18030 bytes in the first, UTF-8 bytes in the second.
    const struct {
        const char* locale;
        bool save;
        bool pick; // click the file in the list, else type the name
        const char* typed;
        std::string chosen; // the bytes, relative to the folder
    } cases[] = {
        {"zh_CN.GB18030", false, true, "", gbName},
        {"zh_CN.GB18030", false, false, "送电.tnd", gbName},
        {"zh_CN.GB18030", true, false, "测试", gb::FromUtf8("测试.tnd")},
        {"C.UTF-8", false, true, "", gbName},
        {"C.UTF-8", false, false, "送电.tnd", gbName},
        {"C.UTF-8", true, false, "测试", "测试.tnd"},
    };
    for (const auto& c : cases) {
        // Set for this pass of the loop only, before the dialog reads the folder.
        const LocaleForCase locale(c.locale);
        SCOPED_TRACE(std::string(c.locale) + (c.pick ? " picked" : " typed ") + c.typed);
        std::memset(file, 0, sizeof(file));
        OPENFILENAME ofn = FileRequest(c.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
        std::vector<std::string> shown;
        std::string nameBox;
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
            shown = Listed(dialog);
            if (c.pick) {
                HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
                RECT item{};
                // The message takes its request in the rectangle's left field and overwrites the
                // whole rectangle with the answer, here the bounds of the label.
                item.left = LVIR_LABEL;
                // If the name is missing, the row is one past the end; the check on shown after
                // the dialog reports that case.
                const auto row = std::find(shown.begin(), shown.end(), "送电.tnd") - shown.begin();
                SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
                // Four pixels into the label at half its height, so that the click hits the text
                // and not the space beside it.
                driver.Click(list, POINT{item.left + 4, (item.top + item.bottom) / 2});
                // Read before Enter, while the dialog is still there: the box shows readable text,
                // although the name stands for other bytes on the disk.
                nameBox = ui::GetWindowText(GetDlgItem(dialog, IDC_FILE_NAME)).str();
            } else {
                driver.Type(c.typed);
            }
            driver.Press(VK_RETURN);
        });
        const BOOL chosen = c.save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(std::string(file), (folder / c.chosen).string());
        EXPECT_NE(std::find(shown.begin(), shown.end(), "送电.tnd"), shown.end());
        if (c.pick) {
            EXPECT_EQ(nameBox, "送电.tnd");
        }
    }
}

// At WM_INITDIALOG the dialog passes the caller's request in lParam. The hook leaves a mark in it
// that the test finds afterwards in its own structure, which shows that the hook was given the
// original and not a copy. Returning 0 leaves the message to the dialog's usual handling.
UINT_PTR RecordingHook(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        reinterpret_cast<OPENFILENAME*>(lParam)->lCustData = 42;
    return 0;
}

TEST_F(CommonDialogTest, TheCallersHookSeesTheDialogStart) {
    initialDir = folder.string();
    OPENFILENAME ofn = FileRequest(OFN_ENABLEHOOK);
    ofn.lpfnHook = RecordingHook;
    EXPECT_FALSE(GetOpenFileName(&ofn)); // no answer: cancelled
    EXPECT_EQ(ofn.lCustData, 42);
}

TEST_F(CommonDialogTest, ColourComesFromTheSwatchesOrTheNumbers) {
    // Sixteen slots that belong to the caller; the dialog reads its custom colours from them and
    // writes changes back.
    COLORREF custom[16] = {};
    CHOOSECOLOR choose;
    choose.hwndOwner = owner;
    choose.rgbResult = RGB(10, 20, 30);
    choose.lpCustColors = custom;
    // Asks the dialog to start from rgbResult, which is why the number boxes first show 10, 20 and
    // 30.
    choose.Flags = CC_RGBINIT;
    std::vector<UINT> shown;
    driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
        for (int id : {IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE})
            shown.push_back(GetDlgItemInt(dialog, id, nullptr, FALSE));
        // The basic red, kept as the first custom colour.
        SendDlgItemMessage(dialog, IDC_COLOR_BASIC + 8, BM_CLICK, 0, 0);
        // Adding puts the current colour into the first custom slot, so custom[0] turns red along
        // with the result.
        SendDlgItemMessage(dialog, IDC_COLOR_ADD, BM_CLICK, 0, 0);
        SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(ChooseColor(&choose));
    EXPECT_EQ(shown, (std::vector<UINT>{10, 20, 30}));
    EXPECT_EQ(choose.rgbResult, RGB(255, 0, 0));
    EXPECT_EQ(custom[0], RGB(255, 0, 0));
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) { ui::AnswerColorDialog(dialog, RGB(1, 2, 3)); });
    ASSERT_TRUE(ChooseColor(&choose));
    EXPECT_EQ(choose.rgbResult, RGB(1, 2, 3));
    // A part beyond 255 is refused.
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        SetDlgItemText(dialog, IDC_COLOR_GREEN, "300");
        // With 300 in the green box OK shows a message and the dialog stays open. No further
        // answer is queued, so it ends cancelled and the call returns false.
        SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(ChooseColor(&choose));
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(CommonDialogTest, FontsComeFromTheDocumentsFacesAndFontconfig) {
    const std::vector<std::string> faces = ui::FontDialogFaces();
    // One face from each source: a name that documents use, and a family that fontconfig reports.
    // The second needs that font installed on the machine.
    EXPECT_NE(std::find(faces.begin(), faces.end(), "宋体"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Noto Sans CJK SC"), faces.end());
    LOGFONT font;
    font.lfHeight = -16; // 12 points at 96 dots per inch
    std::strcpy(font.lfFaceName, "宋体");
    CHOOSEFONT choose;
    choose.hwndOwner = owner;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_LIMITSIZE;
    // The limits are in whole points, while the size handed back in iPointSize is in tenths of a
    // point.
    choose.nSizeMin = 8;
    choose.nSizeMax = 72;
    std::string shownFace, shownSize;
    driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
        shownFace = ui::GetWindowText(GetDlgItem(dialog, IDC_FONT_FACE)).str();
        shownSize = ui::GetWindowText(GetDlgItem(dialog, IDC_FONT_SIZE)).str();
        // Set before the answer below, which finishes the dialog; after that there is no box left
        // to check.
        CheckDlgButton(dialog, IDC_FONT_UNDERLINE, BST_CHECKED);
        ui::AnswerFontDialog(dialog, "黑体", 14, FW_BOLD, false);
    });
    ASSERT_TRUE(ChooseFont(&choose));
    EXPECT_EQ(shownFace, "宋体");
    EXPECT_EQ(shownSize, "12");
    EXPECT_STREQ(font.lfFaceName, "黑体");
    // The height is recomputed from the 14 points chosen: 140 tenths times 96 over 720 is 18.67,
    // rounded to 19, and negative because it measures the character height without internal
    // leading.
    EXPECT_EQ(font.lfHeight, -MulDiv(140, 96, 720));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(choose.iPointSize, 140);
    // A Chinese size name; a size beyond the limits is refused.
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        SetDlgItemText(dialog, IDC_FONT_SIZE, "五号");
        SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(ChooseFont(&choose));
    // The size name 五号 stands for 10.5 points, so the result is 105 tenths.
    EXPECT_EQ(choose.iPointSize, 105);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        ui::AnswerFontDialog(dialog, "宋体", 100, FW_NORMAL, false);
    });
    // 100 points lie above nSizeMax, so OK is refused, and the dialog ends cancelled for want of
    // another answer.
    EXPECT_FALSE(ChooseFont(&choose));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "大小必须介于 8 和 72 之间。");
}

// The engine's print dialog: its own template with the standard controls and two of its own,
// and a hook that fills them at the start and reads them at the end.
struct EngineHookRecord {
    bool sawStart = false;
    std::string printerAtStart;
    // Counted from 1, so 0 means that the hook did not see the dialog end.
    int pageType = 0;
};
// The hook is a plain function and cannot capture the test's variables, so its findings go through
// this global. The test resets it before the dialog starts.
EngineHookRecord g_engineHook;

// Works on both ends of the dialog's life. At WM_INITDIALOG it notes the printer already shown,
// then fills the template's own box, control 220, and selects its second row. At WM_DESTROY the
// controls can still be read, and it turns that row, index 1, into page type 2.
UINT_PTR EnginePrintHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        g_engineHook.sawStart = true;
        g_engineHook.printerAtStart = ui::GetWindowText(GetDlgItem(dialog, IDC_PRINT_PRINTER)).str();
        for (const char* type : {"所选页面", "奇数页", "偶数页"})
            SendDlgItemMessage(dialog, 220, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
        SendDlgItemMessage(dialog, 220, CB_SETCURSEL, 1, 0);
    }
    if (message == WM_DESTROY)
        g_engineHook.pageType = static_cast<int>(SendDlgItemMessage(dialog, 220, CB_GETCURSEL, 0, 0)) + 1;
    return 0;
}

TEST_F(CommonDialogTest, PrintDialogTakesTheCallersTemplateAndHook) {
    ui::DialogTemplate engine;
    engine.caption = "打印";
    engine.cx = 280;
    engine.cy = 200;
    // The dialog finds its controls by id, not by label or position, so a caller may reword and
    // move them as long as the standard ids stay. Control 220 is the caller's own and is served by
    // the hook alone.
    engine.items = {
        ui::ComboBox(IDC_PRINT_PRINTER, 50, 10, 150, 80, CBS_DROPDOWNLIST | WS_TABSTOP),
        ui::AutoRadioButton("全部(&A)", IDC_PRINT_ALL, 10, 40, 60, 10, WS_GROUP | WS_TABSTOP),
        ui::AutoRadioButton("页码范围(&S)", IDC_PRINT_SELECTION, 10, 55, 60, 10),
        ui::AutoRadioButton("当前页(&E)", IDC_PRINT_PAGES, 10, 70, 60, 10),
        ui::EditText(IDC_PRINT_FROM, 80, 68, 20, 12),
        ui::EditText(IDC_PRINT_TO, 110, 68, 20, 12),
        ui::EditText(IDC_PRINT_COPIES, 80, 90, 20, 12),
        ui::AutoCheckBox("逐份打印(&T)", IDC_PRINT_COLLATE, 110, 90, 60, 10),
        ui::ComboBox(220, 80, 110, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
        ui::DefPushButton("确定", IDOK, 160, 180, 50, 14),
        ui::PushButton("关闭", IDCANCEL, 220, 180, 50, 14),
    };
    ui::ModuleResources resources;
    // The name has to match lpPrintTemplateName below, and hInstance has to be the handle that
    // registration returns; together they lead the dialog to this template.
    resources.dialogs.emplace("IDD_FV_PRINTDLG", engine);
    PRINTDLG print;
    print.hwndOwner = owner;
    print.Flags = 0x147000; // hooks, template, copies in the device mode, print to file hidden
    print.hInstance = ui::RegisterResources("fvegn30-test", std::move(resources));
    print.lpPrintTemplateName = "IDD_FV_PRINTDLG";
    print.lpfnPrintHook = EnginePrintHook;
    print.lpfnSetupHook = EnginePrintHook;
    // Minimum and maximum bound the range the user may enter; the last part of the test goes
    // beyond 10.
    print.nFromPage = print.nToPage = print.nMinPage = 1;
    print.nMaxPage = 10;
    print.nCopies = 1;
    g_engineHook = EngineHookRecord{};
    driver.AnswerCommonDialog([](ui::CommonDialogKind kind, HWND dialog) {
        EXPECT_EQ(kind, ui::CommonDialogKind::Print);
        // Three copies, pages 2 to 5, as the checks after the call show.
        ui::AnswerPrintDialog(dialog, ui::PrintAnswer{"", 3, 2, 5});
    });
    ASSERT_TRUE(PrintDlg(&print));
    EXPECT_TRUE(g_engineHook.sawStart);
    EXPECT_EQ(g_engineHook.printerAtStart, gdi::kPdfPrinterName); // filled before the hook ran
    EXPECT_EQ(g_engineHook.pageType, 2);
    EXPECT_EQ(print.Flags & PD_PAGENUMS, PD_PAGENUMS);
    EXPECT_EQ(print.nFromPage, 2);
    EXPECT_EQ(print.nToPage, 5);
    EXPECT_EQ(print.nCopies, 1); // the copies went into the device mode
    // The handle is a global memory block that has to be locked before it can be read and unlocked
    // afterwards.
    const auto* mode = static_cast<const DEVMODE*>(GlobalLock(print.hDevMode));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->dmCopies, 3);
    EXPECT_STREQ(mode->dmDeviceName, gdi::kPdfPrinterName);
    GlobalUnlock(print.hDevMode);
    // Pages beyond the document are refused.
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        ui::AnswerPrintDialog(dialog, ui::PrintAnswer{"", 1, 2, 12});
    });
    // Page 12 lies beyond nMaxPage, so the range is refused with a message and the dialog ends
    // cancelled.
    EXPECT_FALSE(PrintDlg(&print));
    EXPECT_EQ(driver.MessageBoxes().back().text, "页码范围必须在 1 到 10 之间。");
    // Both calls used the same structure and so the same handles; they belong to the caller and
    // are freed once, after the second call.
    GlobalFree(print.hDevMode);
    GlobalFree(print.hDevNames);
}

// The PDF printer's place in the print dialog is the folder its files go to.
TEST_F(CommonDialogTest, ThePrintDialogShowsTheFolderOfThePdfPrinter) {
    // A folder of its own, which hides the fixture's member of the same name within this test.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-where-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The dialog takes the printer's output folder from this variable, so it is set before the
    // call, and unset right after so that later tests do not print there.
    setenv("LOMB_PRINT_OUTPUT", folder.c_str(), 1);
    PRINTDLG print;
    print.hwndOwner = owner;
    std::string where, type;
    driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
        where = ui::GetWindowText(GetDlgItem(dialog, IDC_PRINT_WHERE)).str();
        type = ui::GetWindowText(GetDlgItem(dialog, IDC_PRINT_TYPE)).str();
        // Posted, not sent: the callback returns first, and the dialog closes when its loop
        // reaches the message.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(PrintDlg(&print));
    unsetenv("LOMB_PRINT_OUTPUT");
    std::filesystem::remove_all(folder);
    // The texts were copied while the dialog was open, so they can be checked after the window and
    // the folder are gone.
    EXPECT_EQ(type, "PDF 文件");
    EXPECT_EQ(where, folder.string());
    GlobalFree(print.hDevMode);
    GlobalFree(print.hDevNames);
}

TEST_F(CommonDialogTest, DefaultPrinterAndPrintSetupWithoutAndWithTheDialog) {
    PRINTDLG print;
    // PD_RETURNDEFAULT fills the handles for the default printer without a dialog, and expects
    // both of them null on entry, as in a new structure. PD_RETURNDC adds a device context that
    // the caller must delete.
    print.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&print)); // no dialog
    EXPECT_TRUE(driver.CommonDialogs().empty());
    EXPECT_TRUE(print.hDC);
    DeleteDC(print.hDC);
    const char* names = static_cast<const char*>(GlobalLock(print.hDevNames));
    ASSERT_TRUE(names);
    // The block starts with a header of offsets, counted from the block's own start, that lead to
    // the strings behind it.
    EXPECT_STREQ(names + reinterpret_cast<const DEVNAMES*>(names)->wDeviceOffset, gdi::kPdfPrinterName);
    GlobalUnlock(print.hDevNames);
    // The setup form: paper and orientation into the device mode.
    print.Flags = PD_PRINTSETUP;
    print.hwndOwner = owner;
    driver.AnswerCommonDialog([](ui::CommonDialogKind kind, HWND dialog) {
        EXPECT_EQ(kind, ui::CommonDialogKind::PrintSetup);
        // Starting from -1 searches the whole list for a row that begins with A3.
        SendDlgItemMessage(dialog, IDC_SETUP_PAPER, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("A3"));
        CheckRadioButton(dialog, IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE, IDC_SETUP_LANDSCAPE);
        SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
    });
    // The structure still carries the handles of the first call, so the setup form starts from
    // that device mode.
    ASSERT_TRUE(PrintDlg(&print));
    const auto* mode = static_cast<const DEVMODE*>(GlobalLock(print.hDevMode));
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(print.hDevMode);
    GlobalFree(print.hDevMode);
    GlobalFree(print.hDevNames);
}

TEST_F(CommonDialogTest, PageSetupKeepsMarginsInTheCallersUnit) {
    struct Case {
        DWORD unit;
        RECT given;
        std::string shownLeft;
        ui::PageSetupAnswer answer;
        bool accepted;
        POINT paper;
    };
    // The same numbers mean different lengths by unit: 2500 hundredths of a millimetre show as 25,
    // 1000 thousandths of an inch as 1. A4 comes back turned when landscape, 297 by 210 mm, and as
    // 8268 by 11693 upright in thousandths of an inch. In the last case left and right take 220 mm
    // together, more than the sheet's 210, so the answer is refused.
    const Case cases[] = {
        {PSD_INHUNDREDTHSOFMILLIMETERS, {2500, 2500, 2500, 2500}, "25",
         {"A4", true, {2000, 1500, 2000, 1500}}, true, {29700, 21000}},
        {PSD_INTHOUSANDTHSOFINCHES, {1000, 1000, 1000, 1000}, "1",
         {"A4", false, {500, 500, 500, 500}}, true, {8268, 11693}},
        {PSD_INHUNDREDTHSOFMILLIMETERS, {2500, 2500, 2500, 2500}, "25",
         {"A4", false, {11000, 1000, 11000, 1000}}, false, {0, 0}}, // the margins overlap
    };
    for (const Case& test : cases) {
        PAGESETUPDLG setup;
        setup.hwndOwner = owner;
        setup.Flags = PSD_MARGINS | test.unit;
        setup.rtMargin = test.given;
        std::string shown, caption;
        bool captionCovered = false;
        driver.AnswerCommonDialog([&](ui::CommonDialogKind kind, HWND dialog) {
            EXPECT_EQ(kind, ui::CommonDialogKind::PageSetup);
            shown = ui::GetWindowText(GetDlgItem(dialog, IDC_SETUP_LEFT)).str();
            // The margins' frame names the unit in its caption, which no control covers.
            HWND frame = GetDlgItem(dialog, 1075);
            caption = ui::GetWindowText(frame).str();
            RECT band = ui::GetWindowPlacementRect(frame);
            // Only the top 12 units of the frame hold its caption; controls further down lie
            // inside the frame and are meant to.
            band.bottom = band.top + 12;
            for (HWND control = GetWindow(dialog, GW_CHILD); control;
                 control = GetWindow(control, GW_HWNDNEXT)) {
                // The frame itself and hidden controls are passed over, so an overlap counts only
                // where a visible control would cover the caption.
                RECT placed = ui::GetWindowPlacementRect(control), common;
                if (control != frame && IsWindowVisible(control) &&
                    IntersectRect(&common, &placed, &band))
                    captionCovered = true;
            }
            // Comes last in the callback, since it ends the dialog whose controls were read above.
            ui::AnswerPageSetupDialog(dialog, test.answer);
        });
        EXPECT_EQ(PageSetupDlg(&setup) != FALSE, test.accepted) << test.unit;
        EXPECT_EQ(shown, test.shownLeft);
        EXPECT_EQ(caption, test.unit == PSD_INTHOUSANDTHSOFINCHES ? "页边距(英寸)" : "页边距(毫米)");
        EXPECT_FALSE(captionCovered);
        if (!test.accepted)
            continue;
        // Margins and paper size come back in the unit the caller asked for, with no conversion
        // left to do.
        EXPECT_EQ(setup.rtMargin, test.answer.margins);
        EXPECT_EQ(setup.ptPaperSize, test.paper);
        const auto* mode = static_cast<const DEVMODE*>(GlobalLock(setup.hDevMode));
        EXPECT_EQ(mode->dmOrientation, test.answer.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        GlobalUnlock(setup.hDevMode);
        // Each accepted case gets handles of its own in a new structure, so they are freed within
        // the loop.
        GlobalFree(setup.hDevMode);
        GlobalFree(setup.hDevNames);
    }
}

} // namespace
