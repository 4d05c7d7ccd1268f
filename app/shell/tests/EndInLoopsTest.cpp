// The session's end (SIGTERM, sent to the program itself) arriving while a loop of the program's
// own runs inside a command: the printing desk, the report designer on it, the report
// generator, a question, the print dialog, a file dialog, an open menu. The work is kept first
// (the estimate's copy with the project name typed over, the design being changed in the
// designer, the report generator's table in a copy of its own), then the loops unwind, and only
// then do the windows go: no code a loop returns to runs on a destroyed window, which the
// sanitizers of the test build would report. Beside them: the minute's copy with a design open in
// the designer, a margin typed in the page setup of the desk's preview, and a kept table of the
// report generator opened again at the next start.

#include "AppTestSupport.h"

#include "app/model/AutoSaveCopies.h"
#include "app/model/LombDoc.h"
#include "app/printing/FormPageSetup.h"
#include "app/printing/OwnReportCopies.h"
#include "app/printing/OwnReportIds.h"
#include "app/printing/PrintingIds.h"
#include "app/printing/Report.h"
#include "app/printing/ReportDesignerDlg.h"
#include "app/printing/ReportDetailDlg.h"
#include "app/printing/ReportPrintDlg.h"
#include "app/shell/ChildFrameIds.h"

#include "engine/viewers/PrintViewer.h"

#include "platform/base/Clock.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

HWND VisibleWindowCaptioned(const std::string& caption) {
    for (HWND window : ui::TopLevelWindows())
        if (::IsWindowVisible(window) && ui::GetWindowText(window).str() == caption)
            return window;
    return nullptr;
}

// The Inspector of the designer's control as a person finds it: its property grid (beside its
// toolbar), the title of the row's description, and the editor of the grid's current row.
struct Inspector {
    explicit Inspector(HWND control) {
        ::EnumChildWindows(control, [&](HWND window) {
            if (ui::GetClassName(window).str() == TOOLBARCLASSNAME)
                panel = ::GetParent(window);
            return true;
        });
        for (HWND child = panel ? ::GetWindow(panel, GW_CHILD) : nullptr; child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            const std::string kind = ui::GetClassName(child).str();
            if (kind == "STATIC" && !rowTitle)
                rowTitle = child;
            else if (kind != "STATIC" && kind != "COMBOBOX" && kind != TOOLBARCLASSNAME)
                grid = child;
        }
    }
    HWND RowEditor() const {
        for (HWND child = ::GetWindow(grid, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (::IsWindowVisible(child))
                return child;
        return nullptr;
    }
    HWND panel = nullptr;
    HWND grid = nullptr;
    HWND rowTitle = nullptr;
};

// The loops an end can arrive in, each reached with the keyboard and the mouse.
enum class Loop { Desk, Designer, ReportGenerator, Question, PrintDialog, FileDialog, Menu };

struct LoopCase {
    Loop loop;
    const char* name;
};

const LoopCase kLoops[] = {
    {Loop::Desk, "TheDesk"},
    {Loop::Designer, "TheDesigner"},
    {Loop::ReportGenerator, "TheReportGenerator"},
    {Loop::Question, "AQuestion"},
    {Loop::PrintDialog, "ThePrintDialog"},
    {Loop::FileDialog, "AFileDialog"},
    {Loop::Menu, "AnOpenMenu"},
};

// The sample open with its project's name typed over; the roads to the loops.
class EstimateAtWorkTest : public SampleAppTest {
protected:
    void SetUp() override {
        SampleAppTest::SetUp();
        gdi::SetCupsEnabled(false);
        driver.Idle();
        // The project's name has the keyboard: typed over, and Tab stores it.
        driver.Type("TERMFG");
        driver.Press(VK_TAB);
        ASSERT_EQ(doc->m_docinfo.m_strProjectName.str(), "TERMFG");
        ASSERT_TRUE(doc->IsModified());
    }
    void TearDown() override {
        if (m_showsQuestions)
            ui::SetMessageBoxHook(std::move(m_previousHook));
        SampleAppTest::TearDown();
    }

    // Boxes show and wait for their answer, as they do for the user.
    void ShowQuestions() {
        m_showsQuestions = true;
        m_previousHook = ui::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            questions.push_back(text);
            return 0;
        });
    }
    // The session's end, as the desktop sends it.
    static void End() { ASSERT_EQ(::kill(::getpid(), SIGTERM), 0); }

    // The summary form's row in the desk's report list, which lists the estimate's forms (the
    // catalogue's, for an estimate without); -1 when it has none.
    int SummaryRow() const {
        for (int i = 0; i < doc->m_arrPrintList.GetSize(); ++i)
            if (doc->m_arrPrintList[i]->m_strName == "总预算表")
                return i;
        return -1;
    }
    // In the desk: the summary form chosen in the report list (which has the keyboard), and
    // "报表设计器"; in the designer the Inspector's rows walked down to the report's row (its
    // "文档标题" unless another is named), the text typed over its value and Enter (unless not
    // `confirmed`), then the step given, in the designer.
    void DesignTheSummary(std::function<void()> then, const char* row = "文档标题",
                          const char* text = "DESIGNTITLE", bool confirmed = true) {
        driver.WhenStalled([this] {
            HWND desk = VisibleWindowCaptioned("报表打印");
            ASSERT_TRUE(desk);
            const int row = SummaryRow();
            ASSERT_GE(row, 0);
            driver.Press(VK_HOME);
            for (int i = 0; i < row; ++i)
                driver.Press(VK_DOWN);
            driver.Click(::GetDlgItem(desk, IDC_REPORT_DESIGNER));
        });
        driver.WhenStalled([this] {
            HWND designer = VisibleWindowCaptioned("报表设计器");
            ASSERT_TRUE(designer);
            m_inspector = std::make_unique<Inspector>(::GetDlgItem(designer, 1011));
            ASSERT_TRUE(m_inspector->grid);
            driver.Click(m_inspector->grid, POINT{24, 4});
            driver.WhenStalled(m_findTitleRow);
        });
        m_afterDesign = std::move(then);
        m_findTitleRow = [this, row, text, confirmed] {
            const std::string title = ui::GetWindowText(m_inspector->rowTitle).str();
            if (title != row && ++m_rowsPassed < 80) {
                driver.Press(VK_DOWN);
                driver.WhenStalled(m_findTitleRow);
                return;
            }
            ASSERT_EQ(title, row);
            HWND editor = m_inspector->RowEditor();
            ASSERT_TRUE(editor);
            driver.Click(editor, POINT{8, 4});
            driver.WhenStalled([this, text, confirmed] {
                driver.Press('A', ui::TestDriver::Ctrl);
                driver.Type(text);
                if (confirmed)
                    driver.Press(VK_RETURN);
                driver.WhenStalled(m_afterDesign);
            });
        };
        driver.Press('P', ui::TestDriver::Ctrl);
    }

    // The report generator on a new table: "表头" chosen and "新建子列" pressed, then the end.
    void AddAColumnAndEnd() {
        ChooseFromFileMenu(ID_REPORT_GENERATOR,
                              {[this] {
                                   HWND dialog = VisibleWindowCaptioned("报表明细设置");
                                   ASSERT_TRUE(dialog);
                                   driver.Click(::GetDlgItem(dialog, IDC_DETAIL_NEW_FILE));
                               },
                               [this] {
                                   HWND dialog = VisibleWindowCaptioned("报表明细设置");
                                   auto* detail = dynamic_cast<CReportDetailDlg*>(
                                       CWnd::FromHandlePermanent(dialog));
                                   ASSERT_TRUE(detail && detail->GetReport());
                                   CTreeCtrl& tree = detail->Tree();
                                   HTREEITEM header = tree.GetRootItem();
                                   while (header && tree.GetItemText(header) != "表头")
                                       header = tree.GetNextItem(header, TVGN_NEXT);
                                   ASSERT_TRUE(header);
                                   CRect item;
                                   tree.GetItemRect(header, &item, TRUE);
                                   driver.Click(tree.m_hWnd, item.CenterPoint());
                                   driver.Click(::GetDlgItem(dialog, IDC_DETAIL_ADD_CHILD));
                               },
                               End});
    }

    // Whether the designer open on the desk offers its undo.
    static bool TheDesignerCanUndo() {
        auto* host = dynamic_cast<CReportDesignerDlg*>(
            CWnd::FromHandlePermanent(VisibleWindowCaptioned("报表设计器")));
        EXPECT_TRUE(host && host->Designer());
        BOOL enabled = FALSE;
        if (host && host->Designer())
            host->Designer()->IsActionEnabled(fvdaEditUndo, &enabled);
        return enabled != FALSE;
    }

    // The copies of the kind in the program's copy folder.
    std::vector<std::string> Copies(const char* prefix) const {
        std::vector<std::string> copies;
        for (const std::string& name : FilesIn(AutoSaveFolder()))
            if (name.rfind(prefix, 0) == 0 && fs::path(name).extension().empty())
                copies.push_back(AutoSaveFolder() + "/" + name);
        return copies;
    }

    std::vector<std::string> questions;
    std::unique_ptr<Inspector> m_inspector;
    std::function<void()> m_findTitleRow;
    std::function<void()> m_afterDesign;
    int m_rowsPassed = 0;

private:
    bool m_showsQuestions = false;
    ui::MessageBoxHook m_previousHook;
};

class EndInLoopsTest : public EstimateAtWorkTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(EndInLoopsTest, TheWorkIsKeptThenTheLoopsUnwindBeforeAnyWindowGoes) {
    switch (GetParam().loop) {
    case Loop::Desk:
        driver.WhenStalled(End);
        driver.Press('P', ui::TestDriver::Ctrl);
        break;
    case Loop::Designer:
        DesignTheSummary(End);
        break;
    case Loop::ReportGenerator:
        AddAColumnAndEnd();
        break;
    case Loop::Question:
        // Closing the estimate's window asks whether to save it.
        ShowQuestions();
        driver.WhenStalled(End);
        driver.Press(VK_F4, ui::TestDriver::Ctrl);
        break;
    case Loop::PrintDialog:
        // The report generator prints a new table directly: the print dialog stays up.
        driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND) {});
        ChooseFromFileMenu(ID_REPORT_GENERATOR,
                              {[this] {
                                   HWND dialog = VisibleWindowCaptioned("报表明细设置");
                                   ASSERT_TRUE(dialog);
                                   driver.Click(::GetDlgItem(dialog, IDC_DETAIL_NEW_FILE));
                               },
                               [this] {
                                   HWND dialog = VisibleWindowCaptioned("报表明细设置");
                                   driver.Click(::GetDlgItem(dialog, IDC_DETAIL_PRINT2));
                               },
                               End});
        break;
    case Loop::FileDialog:
        driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND) {});
        driver.WhenStalled(End);
        driver.Press('O', ui::TestDriver::Ctrl);
        break;
    case Loop::Menu:
        driver.WhenStalled(End);
        driver.Press('F', ui::TestDriver::Alt);
        break;
    }
    driver.Pump();
    EXPECT_EQ(driver.PendingSteps(), 0u);

    // Ended: the quit waits for the loop at the top, and every window is gone.
    EXPECT_TRUE(ui::IsQuitPending());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    for (HWND window : ui::TopLevelWindows())
        EXPECT_FALSE(::IsWindowVisible(window)) << ui::GetWindowText(window).str();

    const std::vector<std::string> copies = Copies("~lo");
    ASSERT_EQ(copies.size(), 1u);
    CLombDoc copy;
    ASSERT_TRUE(ReadEstimate(copies[0], copy));
    EXPECT_EQ(copy.m_docinfo.m_strProjectName.str(), "TERMFG");

    switch (GetParam().loop) {
    case Loop::Designer: {
        bool designed = false;
        for (int i = 0; i < copy.m_arrPrintList.GetSize(); ++i)
            if (copy.m_arrPrintList[i]->m_strName == "总预算表")
                designed = copy.m_arrPrintList[i]->m_strTemplate.Find("DESIGNTITLE") >= 0;
        EXPECT_TRUE(designed);
        break;
    }
    case Loop::ReportGenerator: {
        const std::vector<std::string> tables = Copies("~lr");
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(FilesIn(AutoSaveFolder()).size(), 2u); // each copy, noting its file in itself
        CString error;
        const std::unique_ptr<Report> table = ReadReportFile(tables[0].c_str(), &error);
        ASSERT_TRUE(table) << error.str();
        ASSERT_EQ(table->m_columns.size(), 1u);
        EXPECT_EQ(table->m_columns[0]->m_header.m_strText.str(), "新建列");
        EXPECT_EQ(table->m_columns[0]->m_nParentId, kReportRootId);
        break;
    }
    case Loop::Question:
        // The question took Escape's answer: the estimate was not closed unasked.
        EXPECT_EQ(questions.size(), 1u);
        break;
    default:
        EXPECT_TRUE(Copies("~lr").empty());
        break;
    }
}

// The form's text in an estimate; empty when it has no such form.
std::string FormText(const CLombDoc& document, const char* name) {
    for (int i = 0; i < document.m_arrPrintList.GetSize(); ++i)
        if (document.m_arrPrintList[i]->m_strName == name)
            return document.m_arrPrintList[i]->m_strTemplate.str();
    return std::string();
}

// The program runs on with a change open in the designer while the minute's automatic copy is
// written: the copy holds the design as closing the designer would write it, the estimate's form
// keeps its own text until the designer closes, and the designer keeps its undo.
TEST_F(EstimateAtWorkTest, TheMinutesCopyHoldsTheDesignWhileTheDesignerStaysOpen) {
    std::string copied;
    std::string formMeanwhile;
    bool undoMeanwhile = false;
    int seconds = 0;
    std::function<void()> waitForTheCopy = [&] {
        const std::vector<std::string> copies = Copies("~lo");
        CLombDoc copy;
        if (copies.size() == 1 && ReadEstimate(copies[0], copy))
            copied = FormText(copy, "总预算表");
        if (copied.find("DESIGNTITLE") == std::string::npos && ++seconds < 130) {
            virtualclock::Advance(1000);
            driver.WhenStalled(waitForTheCopy);
            return;
        }
        formMeanwhile = FormText(*doc, "总预算表");
        undoMeanwhile = TheDesignerCanUndo();
        PostMessage(VisibleWindowCaptioned("报表设计器"), WM_SYSCOMMAND, SC_CLOSE, 0);
        driver.WhenStalled([] { PressButton(VisibleWindowCaptioned("报表打印"), IDCANCEL); });
    };
    DesignTheSummary(waitForTheCopy);
    driver.Pump();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_NE(copied.find("DESIGNTITLE"), std::string::npos);
    EXPECT_FALSE(formMeanwhile.empty());
    EXPECT_EQ(formMeanwhile.find("DESIGNTITLE"), std::string::npos);
    EXPECT_TRUE(undoMeanwhile);
    // Closed, the designer and then the desk put the design into the estimate's form.
    EXPECT_NE(FormText(*doc, "总预算表").find("DESIGNTITLE"), std::string::npos);
}

// A value typed over a row of the designer's Inspector and left without Enter, the estimate's
// project name aside: the minute's copy holds it as Enter would store it, or names it in its
// note, with the form, when the row refuses it; the designer's row still holds the typing, the
// design its undo history and the estimate's form its own text. As the session then ends, the
// copy of the end holds it the same way.
class InspectorTypingTest : public EstimateAtWorkTest {
protected:
    void TypeAndEnd(const char* row, const char* typed) {
        int seconds = 0;
        std::function<void()> waitForTheCopy = [this, &seconds, &waitForTheCopy] {
            const std::vector<std::string> copies = Copies("~lo");
            CLombDoc copy;
            if (copies.size() == 1 && ReadEstimate(copies[0], copy))
                minuteForm = FormText(copy, "总预算表");
            if (minuteForm.empty() && ++seconds < 130) {
                virtualclock::Advance(1000);
                driver.WhenStalled(waitForTheCopy);
                return;
            }
            if (std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(copies[0].c_str()))
                minuteRefused = note->typingLeftOut;
            formMeanwhile = FormText(*doc, "总预算表");
            typedMeanwhile = ui::GetWindowText(m_inspector->RowEditor()).str();
            undoMeanwhile = TheDesignerCanUndo();
            End();
        };
        DesignTheSummary(waitForTheCopy, row, typed, false);
        driver.Pump();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        const std::vector<std::string> copies = Copies("~lo");
        ASSERT_EQ(copies.size(), 1u);
        CLombDoc copy;
        ASSERT_TRUE(ReadEstimate(copies[0], copy));
        endForm = FormText(copy, "总预算表");
        const std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(copies[0].c_str());
        ASSERT_TRUE(note);
        endRefused = note->typingLeftOut;
    }

    std::string minuteForm, formMeanwhile, typedMeanwhile, endForm;
    std::vector<CString> minuteRefused, endRefused;
    bool undoMeanwhile = true;
};

TEST_F(InspectorTypingTest, TheTitleBeingTypedIsInEveryCopy) {
    TypeAndEnd("文档标题", "TYPEDTITLE");
    EXPECT_EQ(typedMeanwhile, "TYPEDTITLE");
    EXPECT_FALSE(undoMeanwhile);
    EXPECT_NE(minuteForm.find("Title='TYPEDTITLE'"), std::string::npos);
    EXPECT_FALSE(formMeanwhile.empty());
    EXPECT_EQ(formMeanwhile.find("TYPEDTITLE"), std::string::npos);
    EXPECT_TRUE(minuteRefused.empty());
    EXPECT_NE(endForm.find("Title='TYPEDTITLE'"), std::string::npos);
    EXPECT_TRUE(endRefused.empty());
}

TEST_F(InspectorTypingTest, ANumberTheDesignerRefusesIsNamedInEveryCopy) {
    TypeAndEnd("页分割数", "abc");
    const std::vector<CString> named{"报表设计器（总预算表）中“报表主对象”的页分割数中输入的“abc”"};
    EXPECT_EQ(typedMeanwhile, "abc");
    EXPECT_FALSE(undoMeanwhile);
    EXPECT_EQ(minuteForm, formMeanwhile);
    EXPECT_EQ(minuteRefused, named);
    EXPECT_EQ(endRefused, named);
}

// In the desk, the form shown added to the task list and "连续打印" opened; a start page typed
// over its 起始页号 and the session ended with the dialog open: the copy holds the numbering as
// OK would store it, or, for a box that holds no number, the estimate's own, naming what was
// typed in its note.
class SetNumberingTest : public EstimateAtWorkTest {
protected:
    void TypeTheStartPageAndEnd(const char* typed) {
        startBefore = doc->m_nReserved2;
        driver.WhenStalled([this] {
            HWND desk = VisibleWindowCaptioned("报表打印");
            ASSERT_TRUE(desk);
            driver.Click(::GetDlgItem(desk, IDC_ADD_TO_TASKS));
            driver.Click(::GetDlgItem(desk, IDC_CONTINUOUS_PRINT));
        });
        driver.WhenStalled([this, typed] {
            HWND settings = VisibleWindowCaptioned("连续打印");
            ASSERT_TRUE(settings);
            driver.Click(::GetDlgItem(settings, IDC_CP_START_PAGE));
            driver.Press('A', ui::TestDriver::Ctrl);
            driver.Press(VK_BACK);
            driver.Type(typed);
            driver.WhenStalled(End);
        });
        driver.Press('P', ui::TestDriver::Ctrl);
        driver.Pump();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        const std::vector<std::string> copies = Copies("~lo");
        ASSERT_EQ(copies.size(), 1u);
        ASSERT_TRUE(ReadEstimate(copies[0], copy));
        const std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(copies[0].c_str());
        ASSERT_TRUE(note);
        refused = note->typingLeftOut;
    }

    int startBefore = 0;
    CLombDoc copy;
    std::vector<CString> refused;
};

TEST_F(SetNumberingTest, TheStartPageBeingTypedIsInTheCopy) {
    TypeTheStartPageAndEnd("7");
    ASSERT_NE(startBefore, 7);
    EXPECT_EQ(copy.m_nReserved2, 7);
    EXPECT_EQ(copy.m_docinfo.m_strProjectName.str(), "TERMFG");
    EXPECT_TRUE(refused.empty());
}

// The box takes digits alone: emptied, it holds no number.
TEST_F(SetNumberingTest, AnEmptiedStartPageIsNamed) {
    TypeTheStartPageAndEnd("");
    EXPECT_EQ(copy.m_nReserved2, startBefore);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].Find("连续打印中输入的起始页号“”"), -1) << refused[0].str();
}

// In the desk, "页面设置" of the shown form's preview and its left margin typed over. The dialog
// sets the report's printer for the session (the preview's pages): the form's template keeps the
// page of its design, so neither OK and the desk closed, nor the session's end with the margin
// still being typed, changes the page the estimate's form stores.
TEST_F(EstimateAtWorkTest, TheMarginTypedInThePreviewsPageSetupLeavesTheFormsPage) {
    const struct {
        const char* what;
        bool confirmed; // OK and the desk closed; otherwise the session ends with the dialog open
    } cases[] = {{"OK, then the desk closed", true}, {"the session ended while typing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString form;
        std::optional<FormPageSetup> before;
        double shownMargin = 0;
        std::function<void()> typeTheMargin;
        // The summary form (it prints no chosen object) shown with a double click.
        driver.WhenStalled([&] {
            HWND desk = VisibleWindowCaptioned("报表打印");
            ASSERT_TRUE(desk);
            const int row = SummaryRow();
            ASSERT_GE(row, 0);
            HWND list = ::GetDlgItem(desk, IDC_REPORT_LIST);
            CRect item;
            ::SendMessage(list, LB_GETITEMRECT, WPARAM(row),
                          reinterpret_cast<LPARAM>(static_cast<RECT*>(&item)));
            driver.DoubleClick(list, item.CenterPoint());
        });
        driver.WhenStalled([&] {
            auto* desk = dynamic_cast<CReportPrintDlg*>(
                CWnd::FromHandlePermanent(VisibleWindowCaptioned("报表打印")));
            ASSERT_TRUE(desk && desk->Report());
            form = desk->ShownName();
            ASSERT_EQ(form, "总预算表");
            before = TemplatePageSetup(FormText(*doc, form.c_str()).c_str());
            HWND toolbar = nullptr;
            ::EnumChildWindows(::GetDlgItem(desk->m_hWnd, IDC_PRINT_VIEWER), [&](HWND window) {
                if (ui::GetClassName(window).str() == TOOLBARCLASSNAME)
                    toolbar = window;
                return true;
            });
            ASSERT_TRUE(toolbar && ::IsWindowVisible(toolbar));
            CRect button;
            ::SendMessage(toolbar, TB_GETRECT, fvegn::CFVPrintViewer::kCommandPageSetup,
                          reinterpret_cast<LPARAM>(static_cast<RECT*>(&button)));
            // The dialog stays up for the person to type in.
            driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND) {});
            driver.Click(toolbar, button.CenterPoint());
            driver.WhenStalled(typeTheMargin);
        });
        typeTheMargin = [&] {
            HWND setup = nullptr;
            for (HWND window : ui::TopLevelWindows())
                if (::IsWindowVisible(window) && ::GetDlgItem(window, IDC_SETUP_LEFT))
                    setup = window;
            ASSERT_TRUE(setup);
            driver.Click(::GetDlgItem(setup, IDC_SETUP_LEFT));
            driver.Press('A', ui::TestDriver::Ctrl);
            driver.Press(VK_BACK);
            driver.Type("33");
            if (!c.confirmed) {
                driver.WhenStalled(End);
                return;
            }
            driver.Click(::GetDlgItem(setup, IDOK));
            driver.WhenStalled([&] {
                HWND deskWindow = VisibleWindowCaptioned("报表打印");
                auto* desk = dynamic_cast<CReportPrintDlg*>(CWnd::FromHandlePermanent(deskWindow));
                ASSERT_TRUE(desk);
                shownMargin = PageSetupOf(desk->Report()).margins[kLeftMargin];
                PressButton(deskWindow, IDCANCEL);
            });
        };
        driver.Press('P', ui::TestDriver::Ctrl);
        driver.Pump();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        ASSERT_TRUE(before);
        ASSERT_NE(before->margins[kLeftMargin], 3.3);
        if (c.confirmed) {
            EXPECT_DOUBLE_EQ(shownMargin, 3.3); // the preview's pages took it
            const std::optional<FormPageSetup> stored =
                TemplatePageSetup(FormText(*doc, form.c_str()).c_str());
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->margins, before->margins);
            continue;
        }
        const std::vector<std::string> copies = Copies("~lo");
        ASSERT_EQ(copies.size(), 1u);
        CLombDoc copy;
        ASSERT_TRUE(ReadEstimate(copies[0], copy));
        EXPECT_EQ(copy.m_docinfo.m_strProjectName.str(), "TERMFG");
        const std::optional<FormPageSetup> copied =
            TemplatePageSetup(FormText(copy, form.c_str()).c_str());
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->margins, before->margins);
        const std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(copies[0].c_str());
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->typingLeftOut.empty());
    }
}

// A new column of the report generator selected, its caption typed and a width it refuses typed,
// then the session ends: the table's copy holds the caption as Enter would store it and the
// column's own width, and names the refused width in its note; the offer at the next start
// names it too.
TEST_F(EstimateAtWorkTest, TheReportGeneratorsCopyHoldsWhatIsTypedAndNamesARefusedWidth) {
    auto dialogShown = [] {
        auto* detail = dynamic_cast<CReportDetailDlg*>(
            CWnd::FromHandlePermanent(VisibleWindowCaptioned("报表明细设置")));
        EXPECT_TRUE(detail);
        return detail;
    };
    // A root item of the tree clicked.
    auto clickItem = [this](CReportDetailDlg* detail, const char* text) {
        CTreeCtrl& tree = detail->Tree();
        HTREEITEM item = tree.GetRootItem();
        while (item && tree.GetItemText(item) != text)
            item = tree.GetNextItem(item, TVGN_NEXT);
        ASSERT_TRUE(item) << text;
        CRect rect;
        tree.GetItemRect(item, &rect, TRUE);
        driver.Click(tree.m_hWnd, rect.CenterPoint());
    };
    int width = -1;
    ChooseFromFileMenu(
        ID_REPORT_GENERATOR,
        {[&] { driver.Click(::GetDlgItem(dialogShown()->m_hWnd, IDC_DETAIL_NEW_FILE)); },
         [&] {
             CReportDetailDlg* detail = dialogShown();
             clickItem(detail, "表头");
             driver.Click(::GetDlgItem(detail->m_hWnd, IDC_DETAIL_ADD_CHILD));
         },
         [&] {
             CReportDetailDlg* detail = dialogShown();
             CTreeCtrl& tree = detail->Tree();
             tree.Expand(tree.GetSelectedItem(), TVE_EXPAND);
             HTREEITEM column = tree.GetChildItem(tree.GetSelectedItem());
             ASSERT_TRUE(column);
             CRect rect;
             tree.GetItemRect(column, &rect, TRUE);
             driver.Click(tree.m_hWnd, rect.CenterPoint());
         },
         [&] {
             CReportDetailDlg* detail = dialogShown();
             width = detail->GetReport()->m_columns[0]->m_nWidth;
             for (const auto& [id, text] :
                  {std::pair{IDC_DETAIL_TEXT, "WIDECOLUMN"}, std::pair{IDC_DETAIL_WIDTH, "12a"}}) {
                 driver.Click(::GetDlgItem(detail->m_hWnd, id));
                 driver.Press('A', ui::TestDriver::Ctrl);
                 driver.Type(text);
             }
         },
         End});
    driver.Pump();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    const std::vector<std::string> tables = Copies("~lr");
    ASSERT_EQ(tables.size(), 1u);
    CString error;
    const std::unique_ptr<Report> table = ReadReportFile(tables[0].c_str(), &error);
    ASSERT_TRUE(table) << error.str();
    ASSERT_EQ(table->m_columns.size(), 1u);
    EXPECT_EQ(table->m_columns[0]->m_header.m_strText.str(), "WIDECOLUMN");
    EXPECT_EQ(table->m_columns[0]->m_nWidth, width);
    const std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(tables[0].c_str());
    ASSERT_TRUE(note);
    const CString named = "报表生成器中列“WIDECOLUMN”的宽度中输入的“12a”";
    EXPECT_EQ(note->typingLeftOut, std::vector<CString>{named});
    AutoSaveCopy offered;
    offered.path = tables[0].c_str();
    offered.typingLeftOut = note->typingLeftOut;
    EXPECT_NE(DescribeOwnReportCopy(offered).Find("未保留的输入：" + named), -1);
}

// A report generator's table an ended run kept, of a file's: the start offers it, "是" opens it
// in the report generator once the start is over, as the file's unsaved table; closing asks to
// save it, "是" writes it into that file, and the copy goes.
class KeptTableTest : public AppTest {};

TEST_F(KeptTableTest, OpensInTheReportGeneratorAsItsFilesUnsavedTable) {
    fs::create_directories(AutoSaveFolder());
    const std::string file = Folder() + "/工程量表.rep";
    Report saved;
    ASSERT_TRUE(WriteReportFile(saved, file.c_str(), nullptr));
    Report unsaved;
    unsaved.AddChildColumn(kReportRootId)->m_header.m_strText = "甲列";
    const std::string copy = AutoSaveFolder() + "/~lr999999999-abcdef";
    ASSERT_TRUE(WriteReportFile(unsaved, copy.c_str(), nullptr));
    std::ofstream(copy + ".from") << file;

    std::vector<std::string> shown;
    driver.AnswerMessageBox(IDYES); // the offer: open it
    driver.WhenStalled([&] {
        HWND dialog = VisibleWindowCaptioned("报表明细设置");
        ASSERT_TRUE(dialog);
        auto* detail = dynamic_cast<CReportDetailDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_TRUE(detail && detail->GetReport());
        for (const auto& column : detail->GetReport()->m_columns)
            shown.push_back(column->m_header.m_strText.str());
        driver.AnswerMessageBox(IDYES); // the question on closing: save it
        driver.Press(VK_ESCAPE);
    });
    ASSERT_TRUE(Start());
    driver.Pump();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(shown, std::vector<std::string>{"甲列"});
    const std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("发现程序上次非正常结束时自动保存的报表生成器表格副本", 0), 0u)
        << texts[0];
    EXPECT_NE(texts[0].find("原文件：" + file), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "是否保存对 工程量表.rep 的更改?");
    CString error;
    const std::unique_ptr<Report> written = ReadReportFile(file.c_str(), &error);
    ASSERT_TRUE(written) << error.str();
    ASSERT_EQ(written->m_columns.size(), 1u);
    EXPECT_EQ(written->m_columns[0]->m_header.m_strText.str(), "甲列");
    EXPECT_TRUE(FilesIn(AutoSaveFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(EachLoop, EndInLoopsTest, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
