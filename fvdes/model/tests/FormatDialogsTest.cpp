// The number, date/time and boolean format dialogs answered as a person would: what the ready-made
// formats give, what the check boxes and the decimals edit make of the format, the previews, and
// what the choosers return for OK and Cancel.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/FormatDialogs.h"

#include "reuse/NumberFormat.h"

#include "platform/base/Clock.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>

namespace fvdestest {
namespace {

using namespace fvdes;

using FormatChooser = bool (*)(const CString&, CString&);

// Fixes the clock and drives the modal dialogs for the tests below. The clock is set before the
// driver exists and released after the driver is gone, so no dialog step runs on the real time.
class FormatDialogTest : public ::testing::Test {
public:
    FormatDialogTest() {
        // Tuesday 5 March 2024, 14:05:07: the date previews read this clock.
        virtualclock::Enable(SYSTEMTIME{2024, 3, 2, 5, 14, 5, 7, 0});
        driver = std::make_unique<ui::TestDriver>();
    }
    ~FormatDialogTest() override {
        // Reset by hand because members are destroyed after the destructor's body, which would
        // leave the driver alive once the clock is disabled.
        driver.reset();
        virtualclock::Disable();
    }

    // Runs the chooser on the text; the step acts in the dialog, then the button ends it.
    bool Run(FormatChooser chooser, const char* current, std::function<void(HWND)> step,
             CString& chosen, int button = IDOK) {
        // Queued before the chooser is called, since the chooser does not return until its dialog
        // closes. The step and the button are captured by value, so the queued action does not
        // depend on this call's parameters.
        driver->WhenStalled([step, button] {
            HWND dialog = GetActiveWindow();
            step(dialog);
            ClickDialogButton(dialog, button);
        });
        const bool confirmed = chooser(current, chosen);
        // A step still waiting here means that no dialog came up to run it, in which case the
        // expectations inside the step were not checked at all.
        EXPECT_EQ(driver->PendingSteps(), 0u) << "the dialog did not show";
        return confirmed;
    }

    std::unique_ptr<ui::TestDriver> driver;
};

bool IsItemEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Compares with BST_CHECKED, so a box in the indeterminate state counts as not checked.
bool IsItemChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

TEST_F(FormatDialogTest, NumberChooserReturnsTheFormatOrEmptyForTheDefault) {
    // The first case types this default out literally, so the test stops here if the default text
    // changes, before that case can fail for a misleading reason.
    const std::string reset = FVReuse::CFVNumberFormat().GetFormatText().str();
    ASSERT_EQ(reset, "0.#########");
    struct Case {
        const char* current;
        std::function<void(HWND)> step;
        int button;
        bool confirmed;
        const char* chosen;
    };
    const Case cases[] = {
        // The default format typed in stores no format.
        {"#,##0", [](HWND d) { TypeIntoEdit(d, IDC_FORMAT_TEXT, "0.#########"); }, IDOK, true, ""},
        {"", [](HWND d) { ChooseListEntry(d, IDC_FORMAT_LIST, 3); }, IDOK, true, "#,##0.00"},
        // The money category: "$$" is the upper-case money text.
        {"",
         [](HWND d) {
             // The category goes first because choosing it refills the format list. Entry 6 is
             // counted in the money list, not in the list the dialog opened with.
             ChooseListEntry(d, IDC_FORMAT_CATEGORY, 1);
             ChooseListEntry(d, IDC_FORMAT_LIST, 6);
         },
         IDOK, true, "$$"},
        {"#,##0.00", [](HWND d) { ChooseListEntry(d, IDC_FORMAT_LIST, 0); }, IDCANCEL, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // A starting value that no case expects shows that the chooser writes its result on Cancel
        // too: the last case ends with an empty string, not with this text.
        CString chosen = "untouched";
        EXPECT_EQ(Run(RunNumberFormatDialog, c.current, c.step, chosen, c.button), c.confirmed);
        EXPECT_EQ(chosen.str(), c.chosen);
    }
}

TEST_F(FormatDialogTest, NumberDialogShowsTheFormatItOpensWith) {
    CString chosen;
    Run(
        RunNumberFormatDialog, "#,##0.00",
        [](HWND dialog) {
            EXPECT_EQ(ui::GetWindowText(dialog).str(), "数字格式 - FolvoReport");
            EXPECT_EQ(ListEntries(GetDlgItem(dialog, IDC_FORMAT_CATEGORY)),
                      (std::vector<std::string>{"数字", "金额", "百分比", "页码"}));
            EXPECT_EQ(ListEntries(GetDlgItem(dialog, IDC_FORMAT_LIST)).size(), 9u);
            EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), "#,##0.00");
            EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_DECIMALS), "2");
            EXPECT_TRUE(IsItemChecked(dialog, IDC_NUMBER_THOUSANDS));
            EXPECT_TRUE(IsItemChecked(dialog, IDC_NUMBER_FIXED_DECIMALS));
            EXPECT_FALSE(IsItemChecked(dialog, IDC_NUMBER_BRACKETS));
            // Two fixed decimals and the thousands mark turn the sample 1234.8765 into 1,234.88,
            // rounded and not cut off. Zero keeps both decimals because they are fixed.
            EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_PREVIEW_POSITIVE), "1,234.88");
            EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_PREVIEW_ZERO), "0.00");
            // Switching the category inside the open dialog replaces the nine number entries by
            // the three page number entries.
            ChooseListEntry(dialog, IDC_FORMAT_CATEGORY, 3);
            EXPECT_EQ(ListEntries(GetDlgItem(dialog, IDC_FORMAT_LIST)),
                      (std::vector<std::string>{"0", "第0页", "共0页"}));
        },
        chosen);
}

TEST_F(FormatDialogTest, DecimalsEditIsClampedAndRewritesTheFormat) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* format;
    };
    // A null format stands for the long expected text of "0." and a hundred "#", built after the
    // dialog closes. 250 is cut to 100 and -3 raised to 0, which also drops the decimal point. The
    // lone "-" leaves the default format in place, and the default is returned as an empty string.
    const Case cases[] = {
        {"250", "100", nullptr},
        {"-3", "0", "0"},
        {"3", "3", "0.###"},
        {"-", "-", ""}, // a sign alone changes nothing yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CString chosen;
        Run(
            RunNumberFormatDialog, "",
            [&c](HWND dialog) {
                TypeIntoEdit(dialog, IDC_NUMBER_DECIMALS, c.typed);
                // Read straight after typing, while the dialog is still open, so the clamping is
                // seen in the edit itself and not just in the returned format.
                EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_DECIMALS), c.shown);
            },
            chosen);
        if (c.format)
            EXPECT_EQ(chosen.str(), c.format);
        else
            EXPECT_EQ(chosen.str(), "0." + std::string(100, '#'));
    }
}

TEST_F(FormatDialogTest, MoneyTextDisablesTheOtherControlsAndShowsInThePreviews) {
    // The controls that shape a digit format. The money text has no use for them, so they are
    // checked as disabled after the first click and as enabled again after the second.
    const int others[] = {IDC_NUMBER_DECIMALS,       IDC_NUMBER_DECIMALS_LABEL,
                          IDC_NUMBER_FIXED_DECIMALS, IDC_NUMBER_THOUSANDS,
                          IDC_NUMBER_BRACKETS,       IDC_NUMBER_PLUS,
                          IDC_NUMBER_HIDE_ZERO};
    CString chosen;
    Run(
        RunNumberFormatDialog, "0.00",
        [&others](HWND dialog) {
            ClickDialogButton(dialog, IDC_NUMBER_MONEY_TEXT);
            for (int id : others)
                EXPECT_FALSE(IsItemEnabled(dialog, id)) << id;
            EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), "$$");
            // The expected previews come from the formatting function itself, called with the
            // dialog's three sample values: 1234.8765, its negative and zero.
            EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_PREVIEW_POSITIVE),
                      FVReuse::FormatChineseMoney(1234.8765).str());
            EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_PREVIEW_NEGATIVE),
                      FVReuse::FormatChineseMoney(-1234.8765).str());
            EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_PREVIEW_ZERO),
                      FVReuse::FormatChineseMoney(0).str());
            // The second click takes the money text off again. The format from before, "0.00",
            // must come back, not the default, and OK then returns it.
            ClickDialogButton(dialog, IDC_NUMBER_MONEY_TEXT);
            for (int id : others)
                EXPECT_TRUE(IsItemEnabled(dialog, id)) << id;
            EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), "0.00");
        },
        chosen);
    EXPECT_EQ(chosen.str(), "0.00");
}

TEST_F(FormatDialogTest, CheckBoxesRewriteThePositiveSection) {
    struct Case {
        const char* current;
        int check;
        const char* format;
        const char* zeroPreview;
    };
    // A click toggles the box, so what it does depends on the format the dialog opened with:
    // "0.00" gains the zero section and "0.00;;#" loses it. Without a zero section the positive
    // one formats zero too, which is why the plus sign shows up in "+0.00". With optional decimals
    // zero shrinks to "0".
    const Case cases[] = {
        // "0不显示" adds an empty negative place and a zero section of "#", shown as nothing.
        {"0.00", IDC_NUMBER_HIDE_ZERO, "0.00;;#", ""},
        {"0.00;;#", IDC_NUMBER_HIDE_ZERO, "0.00", "0.00"},
        {"0.00", IDC_NUMBER_THOUSANDS, "#,##0.00", "0.00"},
        {"0.00", IDC_NUMBER_BRACKETS, "(0.00)", "0.00"},
        {"0.00", IDC_NUMBER_PLUS, "+0.00", "+0.00"},
        {"0.00", IDC_NUMBER_FIXED_DECIMALS, "0.##", "0"},
        {"0.##", IDC_NUMBER_FIXED_DECIMALS, "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + std::to_string(c.check));
        CString chosen;
        Run(
            RunNumberFormatDialog, c.current,
            [&c](HWND dialog) {
                ClickDialogButton(dialog, c.check);
                // The text and the zero preview are read before OK, so they must follow the click
                // at once. The returned format is compared separately after the dialog closes.
                EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), c.format);
                EXPECT_EQ(DialogItemText(dialog, IDC_NUMBER_PREVIEW_ZERO), c.zeroPreview);
            },
            chosen);
        EXPECT_EQ(chosen.str(), c.format);
    }
}

TEST_F(FormatDialogTest, DateFormatsOfEachCategoryPreviewAtTheClock) {
    struct Case {
        int category;
        int entry;
        const char* format;
        const char* preview;
    };
    // Entries are found by their position within the category, so adding or moving a ready-made
    // format changes these indexes. For the clock's 14:05, "tt hh:mm" gives the afternoon mark and
    // hour 02, while "HH" keeps 14.
    const Case cases[] = {
        // "/" is the module's date separator.
        {0, 5, "yyyy/MM/dd", "2024-03-05"},
        {0, 8, "yyyy年MM月dd日", "2024年03月05日"},
        {1, 5, "HH:mm:ss", "14:05:07"},
        {1, 1, "tt hh:mm", "下午 02:05"},
        {2, 11, "yyyy/MM/dd HH:mm:ss", "2024-03-05 14:05:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CString chosen;
        Run(
            RunDateTimeFormatDialog, "",
            [&c](HWND dialog) {
                EXPECT_EQ(ui::GetWindowText(dialog).str(), "日期时间格式 - FolvoReport");
                // Category before entry, as the entry index is looked up in the list that the
                // category fills.
                ChooseListEntry(dialog, IDC_FORMAT_CATEGORY, c.category);
                ChooseListEntry(dialog, IDC_FORMAT_LIST, c.entry);
                EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), c.format);
                EXPECT_EQ(DialogItemText(dialog, IDC_DATE_PREVIEW), c.preview);
            },
            chosen);
        EXPECT_EQ(chosen.str(), c.format);
    }
    // A typed format is previewed as typed; Cancel returns nothing.
    CString chosen = "untouched";
    // Single letters drop the leading zeros, so 5 March 2024 reads 24-3-5. The chooser returns
    // false and empties the result, although the dialog held a valid format.
    EXPECT_FALSE(Run(
        RunDateTimeFormatDialog, "yy/M/d",
        [](HWND dialog) {
            EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), "yy/M/d");
            EXPECT_EQ(DialogItemText(dialog, IDC_DATE_PREVIEW), "24-3-5");
        },
        chosen, IDCANCEL));
    EXPECT_EQ(chosen.str(), "");
}

TEST_F(FormatDialogTest, BooleanEditsFollowTheFormatWithoutALoop) {
    CString chosen;
    Run(
        RunBooleanFormatDialog, "",
        [](HWND dialog) {
            EXPECT_EQ(ui::GetWindowText(dialog).str(), "布尔数据格式 - FolvoReport");
            // An empty format shows the defaults.
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_TRUE_PREVIEW), "是");
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_FALSE_PREVIEW), "否");
            EXPECT_EQ(
                ListEntries(GetDlgItem(dialog, IDC_FORMAT_LIST)),
                (std::vector<std::string>{"True:False", "是:否", "真:假", "1:0", "T:F", "Y:N"}));
            // The whole format and its two halves are three edits that write to each other. Typing
            // the whole splits it at the colon into both halves.
            TypeIntoEdit(dialog, IDC_FORMAT_TEXT, "Yes:No");
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_TRUE_TEXT), "Yes");
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_FALSE_TEXT), "No");
            // Editing one half rebuilds the whole and must leave the other half alone. If the
            // rebuilt format were fed back as new typing, the edits could overwrite each other or
            // never settle.
            TypeIntoEdit(dialog, IDC_BOOL_FALSE_TEXT, "N");
            EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), "Yes:N");
            TypeIntoEdit(dialog, IDC_BOOL_FALSE_TEXT, "No");
            EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), "Yes:No");
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_TRUE_TEXT), "Yes");
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_FALSE_PREVIEW), "No");
        },
        chosen);
    EXPECT_EQ(chosen.str(), "Yes:No");

    Run(
        RunBooleanFormatDialog, "Y:N",
        [](HWND dialog) {
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_TRUE_TEXT), "Y");
            // A list choice goes the same way as typing: the whole format changes and both halves
            // follow. The dialog opened on "Y:N", so old halves left behind would be noticed.
            ChooseListEntry(dialog, IDC_FORMAT_LIST, 1);
            EXPECT_EQ(DialogItemText(dialog, IDC_FORMAT_TEXT), "是:否");
            EXPECT_EQ(DialogItemText(dialog, IDC_BOOL_FALSE_TEXT), "否");
        },
        chosen);
    EXPECT_EQ(chosen.str(), "是:否");
}

} // namespace
} // namespace fvdestest
