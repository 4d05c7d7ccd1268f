// The exchange-file dialogs driven as a person would: the choices, the file type they offer, the
// file dialog, and OK without a file.
#include "CommonTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/ExchangeDialogs.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <fstream>

using namespace commontest;

namespace {

class ExchangeDialogsTest : public CommonTest {
protected:
    // The next file dialog is answered with the name; records which filter it offered.
    void AnswerFile(const std::string& name) {
        // The name is captured by value because the answer runs later, when a file dialog opens.
        // Several answers may be queued, and they are used in the order given.
        driver.AnswerCommonDialog([name](ui::CommonDialogKind, HWND dialog) {
            ui::AnswerFileDialog(dialog, name);
        });
    }
};

// Switches the choice back and forth between two browses. Each step looks at what the press in the
// step before it led to, so the checks on a press stand at the start of the next step.
TEST_F(ExchangeDialogsTest, InModeTwoTheChoiceDecidesTheFileTypeAndClearsTheFile) {
    CExchangeExportDlg dialog;
    dialog.m_nMode = CExchangeFileDlg::kSubProject;
    dialog.m_nSecondChoice = 1;
    std::vector<CString> filters;
    std::vector<std::string> shown;
    const std::string path = Folder() + "/子项目";
    // The first answer serves the browse in the first step, the second the browse in the last
    // step.
    AnswerFile(path);
    AnswerFile(path + "2");
    auto showFile = [&](HWND dlg) {
        shown.push_back(ui::GetWindowText(GetDlgItem(dlg, IDC_EXCHANGE_FILE)).str());
        filters.push_back(dialog.GetFileFilter());
    };
    const INT_PTR result = RunModal(dialog, {
        [&](HWND dlg) {
            filters.push_back(dialog.GetFileFilter());
            Press(dlg, IDC_EXCHANGE_BROWSE);
        },
        [&](HWND dlg) {
            shown.push_back(ui::GetWindowText(GetDlgItem(dlg, IDC_EXCHANGE_FILE)).str());
            Press(dlg, IDC_EXCHANGE_SECOND);
        },
        [&](HWND dlg) {
            showFile(dlg);
            Press(dlg, IDC_EXCHANGE_FIRST);
        },
        [&](HWND dlg) {
            showFile(dlg);
            Press(dlg, IDC_EXCHANGE_SECOND);
            Press(dlg, IDC_EXCHANGE_BROWSE);
            Press(dlg, IDOK);
        },
    });
    ASSERT_EQ(result, IDOK);
    // The filters were taken at the start (first choice), after the second choice and after the
    // return to the first, hence zys, dys, zys. The file box was read after the browse and after
    // each of the two changes, so only its first reading holds a name.
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_TRUE(filters[0].Find("*.zys") >= 0);
    EXPECT_TRUE(filters[1].Find("*.dys") >= 0);
    EXPECT_TRUE(filters[2].Find("*.zys") >= 0);
    // The file dialog gives a name typed without extension the extension of the type offered.
    EXPECT_EQ(shown, (std::vector<std::string>{path + ".zys", "", ""}));
    // The second answer was given while the second choice was set, so "子项目2" gets the extension
    // dys.
    EXPECT_EQ(dialog.m_strFileName, path + "2.dys");
    EXPECT_EQ(dialog.m_nChoice, 1);
    // One dialog for each browse: OK with a name already chosen opens no further one.
    ASSERT_EQ(driver.CommonDialogs().size(), 2u);
    EXPECT_EQ(driver.CommonDialogs()[0].kind, ui::CommonDialogKind::Save);
    EXPECT_EQ(driver.CommonDialogs()[0].caption, "导出数据");
}

TEST_F(ExchangeDialogsTest, TheFileTypeFollowsTheModeAndTheChoice) {
    struct Case {
        int mode;
        int choice;
        bool summary;
    };
    // The choice matters only in mode 2: 2/0 is a summary file and 2/1 is not, while mode 1 gives
    // one for both choices and mode 3 for neither.
    const Case cases[] = {{1, 0, true}, {1, 1, true}, {2, 0, true},
                          {2, 1, false}, {3, 0, false}, {3, 1, false}};
    for (const Case& test : cases) {
        // The dialog is never opened, so the answer has to come from the two members alone,
        // without any control.
        CImportDataDlg dialog;
        dialog.m_nMode = test.mode;
        dialog.m_nChoice = test.choice;
        EXPECT_EQ(dialog.IsSummaryFile(), test.summary) << test.mode << "/" << test.choice;
    }
}

TEST_F(ExchangeDialogsTest, WithoutTheSecondChoiceTheExportIsOfTheTreeNode) {
    CExchangeExportDlg dialog;
    dialog.m_nMode = CExchangeFileDlg::kSummaryBudget;
    // Starts from the choice that is not on offer, to show that the dialog falls back to 0.
    dialog.m_nChoice = 1;
    bool secondEnabled = true;
    std::string firstText;
    // This name already has its extension, and the check at the end expects it back without a
    // second one.
    AnswerFile(Folder() + "/总表.zys");
    const INT_PTR result = RunModal(dialog, {[&](HWND dlg) {
        // The controls exist only while the dialog runs, so their state is copied out here and
        // checked after it has closed.
        secondEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_EXCHANGE_SECOND));
        firstText = ui::GetWindowText(GetDlgItem(dlg, IDC_EXCHANGE_FIRST)).str();
        Press(dlg, IDC_EXCHANGE_BROWSE);
        Press(dlg, IDOK);
    }});
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(secondEnabled);
    EXPECT_EQ(firstText, "总预算表及全部预算数据");
    EXPECT_EQ(dialog.m_nChoice, 0);
    EXPECT_EQ(dialog.m_strFileName, Folder() + "/总表.zys");
}

// Takes three presses of OK: the first ends in a cancelled file dialog, the second in a chosen
// file with the dialog still open, and the third closes it.
TEST_F(ExchangeDialogsTest, OkWithoutAFileAsksForOneAndStaysOpen) {
    const std::string file = Folder() + "/项目.dys";
    std::ofstream(file) << "x";
    CImportDataDlg dialog;
    dialog.m_nMode = CExchangeFileDlg::kProjectItem;
    bool openAfterCancel = false;
    const INT_PTR result = RunModal(dialog, {
        [&](HWND dlg) { Press(dlg, IDOK); }, // the message, then the file dialog, cancelled
        [&](HWND dlg) {
            openAfterCancel = IsWindowVisible(dlg) && dialog.m_strFileName.IsEmpty();
            // Queued only now, so that the file dialog of the first OK found no answer and was
            // cancelled.
            AnswerFile(file);
            Press(dlg, IDOK); // the message again, then the file chosen
        },
        [&](HWND dlg) { Press(dlg, IDOK); },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(dialog.m_strFileName, file);
    // Three presses but two messages, since the third OK already had a file.
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "请选择导入的预算数据交换文件!");
    ASSERT_EQ(driver.CommonDialogs().size(), 2u);
    EXPECT_EQ(driver.CommonDialogs()[0].kind, ui::CommonDialogKind::Open);
    EXPECT_EQ(driver.CommonDialogs()[0].caption, "导入数据");
}

// The picture beside the choices stands on the dialog's face: its grey ground takes the face's
// colour rather than showing as a grey square.
TEST_F(ExchangeDialogsTest, ThePictureStandsOnTheDialogsFace) {
    CExchangeExportDlg dialog;
    COLORREF ground = 0;
    COLORREF drawn = 0;
    RunModal(dialog, {[&](HWND dlg) {
        const std::shared_ptr<gdi::Image> painted = ui::RenderWindow(dlg);
        ASSERT_TRUE(painted);
        RECT box, picture;
        GetWindowRect(dlg, &box);
        GetWindowRect(GetDlgItem(dlg, IDB_EXCHANGE), &picture);
        // Both rectangles are in screen coordinates; taking off the dialog window's corner gives
        // the place in the rendered image.
        const int left = picture.left - box.left;
        const int top = picture.top - box.top;
        ground = painted->Pixel(left, top);   // the picture's first pixel is its ground
        drawn = painted->Pixel(left + 1, top + 1); // the outline of its upper page
        Press(dlg, IDCANCEL);
    }});
    // The two pixels work together: the first shows that the ground took the face's colour, the
    // second that the picture was drawn at all, since a missing picture could pass the first check
    // alone.
    EXPECT_EQ(ground, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(drawn, RGB(0, 0, 128));
}

} // namespace
