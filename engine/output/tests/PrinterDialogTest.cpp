// The printer's print, page setup and printer setup dialogs, answered as a person would: what
// the dialogs show of the live settings and what OK and Cancel leave in the printer.
#include "engine/generate/tests/PageTestSupport.h"
#include "engine/output/EngineResources.h"
#include "engine/output/Printer.h"

#include "fvegn30/FVPrinter.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"

using namespace fvtest;

namespace {

// The range buttons are set one by one because CheckDlgButton changes a single button and leaves
// the rest of its group alone. Without clearing the other two, the button the dialog opened with
// would stay checked beside the new one.
void Check(HWND dialog, int id) {
    for (int radio :
         {fvegn::IDC_FV_PRINT_ALL, fvegn::IDC_FV_PRINT_SELECTION, fvegn::IDC_FV_PRINT_CURRENT})
        CheckDlgButton(dialog, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
}

// CB_SETCURSEL changes the selection without sending CBN_SELCHANGE to the dialog. The tests
// therefore count on the dialog reading the list when it is confirmed, not on a notification.
void ChoosePageType(HWND dialog, int index) {
    SendDlgItemMessage(dialog, fvegn::IDC_FV_PRINT_PAGE_TYPE, CB_SETCURSEL,
                       static_cast<WPARAM>(index), 0);
}

// Sends the WM_COMMAND a click on the button would give. SendMessage returns only after the dialog
// procedure has handled it, so nothing may be typed or chosen in the dialog after this call.
void Press(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class PrinterDialogTest : public PageTest {
public:
    // The base fixture goes first, because the report asked for its printer here is not made by
    // this class.
    void SetUp() override {
        PageTest::SetUp();
        report->get_Printer(&printer);
    }

    // The printer's choices after the dialog.
    struct Choices {
        FVPrintRangeType range{};
        FVPrintPageType pageType{};
        std::string pages;
    };
    // The printer may hand back a null string for an empty page list. It is turned into an empty
    // std::string, so that the cases can compare plain text.
    Choices Read() {
        Choices choices;
        printer->get_PrintRangeType(&choices.range);
        printer->get_PrintPageType(&choices.pageType);
        CComBSTR pages;
        printer->get_SelectionPrintPages(&pages);
        choices.pages = pages ? std::string(pages) : std::string();
        return choices;
    }

    // Holds the answer for the next common dialog. The dialogs are modal, so an answer has to be
    // registered before the printer's dialog method is called; it then runs inside that call.
    ui::TestDriver driver;
    CComPtr<IFVPrinter> printer;
};

} // namespace

TEST_F(PrinterDialogTest, ThePrintDialogChoosesTheRangeAndThePagesOfIt) {
    struct Case {
        const char* name;
        int radio;            // 0: cancel
        const char* pageList; // typed into the page list
        int pageType;         // the list's index
        FVPrintRangeType range;
        FVPrintPageType pageTypeStored;
        const char* stored;
    };
    // The rows run in this order on one printer and build on each other. The second expects the
    // page list the first stored, not its own "7", and the third expects the range and odd pages
    // the second left behind.
    const Case cases[] = {
        {"a page list of even pages", fvegn::IDC_FV_PRINT_SELECTION, "1,3,5-12", 2,
         fvprtSelectionPages, fvpptEvenSelectionPages, "1,3,5-12"},
        // All pages keep the page list the edit had before.
        {"odd pages of all", fvegn::IDC_FV_PRINT_ALL, "7", 1, fvprtAllPages, fvpptOddSelectionPages,
         "1,3,5-12"},
        // Cancel leaves everything, the typed list too.
        {"cancelled", 0, "2-4", 0, fvprtAllPages, fvpptOddSelectionPages, "1,3,5-12"},
    };
    for (const Case& c : cases) {
        driver.AnswerCommonDialog([&](ui::CommonDialogKind kind, HWND dialog) {
            EXPECT_EQ(kind, ui::CommonDialogKind::Print);
            SetDlgItemText(dialog, fvegn::IDC_FV_PRINT_PAGE_LIST, c.pageList);
            ChoosePageType(dialog, c.pageType);
            // The page list and page type are already changed at this point. Cancelling after the
            // edits is what shows that they stay in the dialog and do not reach the printer.
            if (!c.radio) {
                Press(dialog, IDCANCEL);
                return;
            }
            Check(dialog, c.radio);
            Press(dialog, IDOK);
        });
        // Starts as the opposite of the expected answer, TRUE for the cancelled row and FALSE for
        // the others, so a dialog method that never writes its result fails the check.
        BOOL accepted = !c.radio;
        EXPECT_EQ(printer->PrintDialog(&accepted), S_OK);
        EXPECT_EQ(accepted != FALSE, c.radio != 0) << c.name;
        const Choices choices = Read();
        EXPECT_EQ(choices.range, c.range) << c.name;
        EXPECT_EQ(choices.pageType, c.pageTypeStored) << c.name;
        EXPECT_EQ(choices.pages, c.stored) << c.name;
    }
}

TEST_F(PrinterDialogTest, TheDialogShowsTheChoicesAndOffersTheCurrentPageOnlyWithOne) {
    struct Seen {
        bool currentEnabled = false;
        bool currentChecked = false;
        std::string pages;
        LRESULT pageType = -1;
        std::vector<std::string> pageTypes;
        std::string copies;
    };
    // Registers an answer that copies what the dialog shows into the caller's Seen and then
    // cancels. The inner lambda refers to the caller's object, not to this parameter, so it stays
    // valid after the return, but that object must live until the dialog has run.
    auto look = [&](Seen& seen) {
        driver.AnswerCommonDialog([&seen](ui::CommonDialogKind, HWND dialog) {
            seen.currentEnabled = IsWindowEnabled(GetDlgItem(dialog, fvegn::IDC_FV_PRINT_CURRENT));
            seen.currentChecked =
                IsDlgButtonChecked(dialog, fvegn::IDC_FV_PRINT_CURRENT) == BST_CHECKED;
            seen.pages = ui::GetWindowText(GetDlgItem(dialog, fvegn::IDC_FV_PRINT_PAGE_LIST)).str();
            seen.pageType =
                SendDlgItemMessage(dialog, fvegn::IDC_FV_PRINT_PAGE_TYPE, CB_GETCURSEL, 0, 0);
            HWND list = GetDlgItem(dialog, fvegn::IDC_FV_PRINT_PAGE_TYPE);
            for (int i = 0; i < 3; ++i) {
                // Cleared for each entry, so an entry missing from the list gives an empty string
                // and the comparison fails, instead of repeating the text before it.
                char text[64] = {};
                SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
                seen.pageTypes.push_back(text);
            }
            seen.copies = ui::GetWindowText(GetDlgItem(dialog, IDC_PRINT_COPIES)).str();
            Press(dialog, IDCANCEL);
        });
    };
    // With the current page 0 the choice is off, yet a saved current-page range still shows.
    printer->put_PrintRangeType(fvprtCurrentPage);
    // Even pages are the last of the three list entries, so index 2 is expected below, the same
    // index the first test chooses to store this value.
    printer->put_PrintPageType(fvpptEvenSelectionPages);
    printer->put_SelectionPrintPages(CComBSTR("2-3"));
    printer->put_Copies(4);
    Seen first;
    look(first);
    BOOL accepted = TRUE;
    printer->PrintDialog(&accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(first.currentEnabled);
    EXPECT_TRUE(first.currentChecked);
    EXPECT_EQ(first.pages, "2-3");
    EXPECT_EQ(first.pageType, 2);
    EXPECT_EQ(first.pageTypes, (std::vector<std::string>{"所选页面", "奇数页", "偶数页"}));
    EXPECT_EQ(first.copies, "4");

    // The first look was cancelled, so the current page number is the one setting changed between
    // the two looks, and the enabled button can come from nothing else.
    printer->put__CurPageNo(3);
    Seen second;
    look(second);
    printer->PrintDialog(&accepted);
    EXPECT_TRUE(second.currentEnabled);
}

TEST_F(PrinterDialogTest, CopiesAndCollationComeFromTheDialog) {
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        SetDlgItemInt(dialog, IDC_PRINT_COPIES, 3, FALSE);
        CheckDlgButton(dialog, IDC_PRINT_COLLATE, BST_CHECKED);
        Press(dialog, IDOK);
    });
    BOOL accepted = FALSE;
    printer->PrintDialog(&accepted);
    // Stops here if the dialog was not accepted, since the copies and collation read below would
    // then say nothing about what was typed.
    ASSERT_TRUE(accepted);
    SHORT copies = 0;
    BOOL collate = FALSE;
    printer->get_Copies(&copies);
    printer->get_Collate(&collate);
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(collate);
}

TEST_F(PrinterDialogTest, PageSetupHandsTheMarginsOverInTheUnitsOfTheReport) {
    struct Case {
        FVUnit unit;
        double margin;
        const char* shown; // the dialog's edit: millimetres or inches
        LONG answered;     // hundredths of a millimetre or thousandths of an inch
        double taken;
    };
    // First row: 2.5 cm shows as 25 mm, and 1500 hundredths of a millimetre are 15 mm, taken as
    // 1.5 cm. Second row: 1 inch shows unchanged, and 750 thousandths are taken as 0.75 inch.
    const Case cases[] = {
        {fvmuCm, 2.5, "25", 1500, 1.5},
        {fvmuInch, 1, "1", 750, 0.75},
    };
    for (const Case& c : cases) {
        // The unit has to be set before the margins, because the margin setters read their numbers
        // in the report's unit. In the other order the 1 of the second row would be taken as a
        // centimetre.
        report->put_Unit(c.unit);
        for (auto put : {&IFVPrinter::put_LeftMargin, &IFVPrinter::put_TopMargin,
                         &IFVPrinter::put_RightMargin, &IFVPrinter::put_BottomMargin})
            (printer.p->*put)(c.margin);
        std::string shown;
        driver.AnswerCommonDialog([&](ui::CommonDialogKind kind, HWND dialog) {
            EXPECT_EQ(kind, ui::CommonDialogKind::PageSetup);
            shown = ui::GetWindowText(GetDlgItem(dialog, IDC_SETUP_LEFT)).str();
            ui::PageSetupAnswer answer;
            answer.landscape = true;
            answer.margins = RECT{c.answered, c.answered, c.answered, c.answered};
            ui::AnswerPageSetupDialog(dialog, answer);
        });
        BOOL accepted = FALSE;
        EXPECT_EQ(printer->PageSetupDialog(&accepted), S_OK);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(shown, c.shown);
        double left = 0;
        printer->get_LeftMargin(&left);
        EXPECT_DOUBLE_EQ(left, c.taken);
        FVPaperOrientation orientation{};
        printer->get_PaperOrientation(&orientation);
        EXPECT_EQ(orientation, fvpoLandscape);
    }
}

TEST_F(PrinterDialogTest, PrinterSetupTakesTheOrientationAndCancelTakesNothing) {
    // The cancelled run must come first. Once a confirmed run has stored landscape, the cancelled
    // run could no longer find portrait in the printer.
    for (bool confirm : {false, true}) {
        driver.AnswerCommonDialog([confirm](ui::CommonDialogKind kind, HWND dialog) {
            EXPECT_EQ(kind, ui::CommonDialogKind::PrintSetup);
            CheckRadioButton(dialog, IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE, IDC_SETUP_LANDSCAPE);
            Press(dialog, confirm ? IDOK : IDCANCEL);
        });
        BOOL accepted = !confirm;
        printer->PrinterSetupDialog(&accepted);
        EXPECT_EQ(accepted != FALSE, confirm);
        FVPaperOrientation orientation{};
        printer->get_PaperOrientation(&orientation);
        EXPECT_EQ(orientation, confirm ? fvpoLandscape : fvpoPortrait);
    }
}

TEST_F(PrinterDialogTest, OnlyAConfirmedDialogStoresTheSharedSettingsForOtherReports) {
    report->put_SharePrintSetupOptions(fvspsoPaperMargin);
    CComPtr<IFolvoReport> other = registered.Create();
    other->put_SharePrintSetupOptions(fvspsoPaperMargin);
    CComPtr<IFVPrinter> otherPrinter;
    other->get_Printer(&otherPrinter);
    // The values are copied into the inner lambda because it runs later, inside the dialog call,
    // when this function's parameters are gone.
    auto answer = [this](LONG left, bool confirm) {
        driver.AnswerCommonDialog([left, confirm](ui::CommonDialogKind, HWND dialog) {
            ui::PageSetupAnswer answer;
            answer.margins = RECT{left, 1000, 1000, 1000};
            if (confirm)
                ui::AnswerPageSetupDialog(dialog, answer);
            else
                Press(dialog, IDCANCEL);
        });
    };
    // The other report's dialog starts from the shared margins, in its own unit.
    auto otherLeftMargin = [&] {
        // Cancelled, so that looking at the shared margins does not store any itself; the 0 is
        // never handed over. The margin is read after the dialog because opening it is what brings
        // the shared margins into this printer.
        answer(0, false);
        BOOL accepted = FALSE;
        otherPrinter->PageSetupDialog(&accepted);
        double left = 0;
        otherPrinter->get_LeftMargin(&left);
        return left;
    };
    const double before = otherLeftMargin();
    BOOL accepted = FALSE;
    answer(1500, false);
    printer->PageSetupDialog(&accepted);
    EXPECT_DOUBLE_EQ(otherLeftMargin(), before);
    answer(1200, true); // 1.2 inches
    printer->PageSetupDialog(&accepted);
    ASSERT_TRUE(accepted);
    // 1.2 inches from the first report come out as 3.048 cm in the second. The tolerance allows
    // for rounding in the conversion between the units.
    EXPECT_NEAR(otherLeftMargin(), 1.2 * 2.54, 1e-12);
}

TEST(PrinterDialogsWithoutAPrinterTest, SayThereIsNoPrinterAndAcceptNothing) {
    ui::TestDriver driver;
    MessageBoxRecorder boxes;
    CComPtr<fvegn::CFVPrinter> printer;
    ASSERT_EQ(fvegn::CFVPrinter::Create(fvmuCm, false, &printer), S_OK);
    for (auto dialog : {&IFVPrinter::PrintDialog, &IFVPrinter::PageSetupDialog,
                        &IFVPrinter::PrinterSetupDialog}) {
        // Set to TRUE before each call, so the check shows that the method itself writes FALSE
        // when it gives up, although it still returns S_OK.
        BOOL accepted = TRUE;
        EXPECT_EQ((printer.p->*dialog)(&accepted), S_OK);
        EXPECT_FALSE(accepted);
    }
    // One message box for each of the three calls. The empty list of common dialogs below shows
    // that the message comes instead of the dialog and not before it.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "未安装打印机，任务不能继续进行。");
    EXPECT_TRUE(driver.CommonDialogs().empty());
}
