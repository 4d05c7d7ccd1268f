// What is being typed is not lost when the session ends: the automatic copies (the one a minute
// and the one written as the program ends) hold a value still in its cell as Enter would store
// it, while the cell's edit stays open; a text the cell refuses is left out and noted, naming the
// cell. And a second start handed a file while such a text waits keeps the text in its cell; its
// message names the estimate. Driven as a user does, by clicks and keys on a copy of the sample.

#include "AppTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/grid/VirtualGridEditor.h"
#include "app/model/AutoSaveCopies.h"
#include "app/model/FeeTable.h"
#include "app/model/LombDoc.h"
#include "app/views/QfbView.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

using Driver = ui::TestDriver;

class TypingInCopiesTest : public SampleAppTest {
protected:
    std::string StartPath() override {
        fs::copy_file(Home() + "/Samples/sample.tnd", Path(), fs::copy_options::overwrite_existing);
        return Path();
    }
    std::string Path() const { return Folder() + "/预算.tnd"; }

    // The fee table's view shown, 企业管理费's 安装费率 clicked and the text typed, without Enter.
    QfbView* TypeIntoTheOverheadRate(const char* text) {
        qfb* table = doc->m_arrQfb[0];
        ClickNode(table);
        auto* view = dynamic_cast<QfbView*>(frame->GetDataView());
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        row = 0;
        while (row < table->m_arrQf.GetSize() && table->m_arrQf[row]->m_strName != "企业管理费")
            ++row;
        EXPECT_LT(row, table->m_arrQf.GetSize());
        EXPECT_FLOAT_EQ(Rate(*doc), 58.f);
        driver.Click(view->m_grid.m_hWnd, Centre(CellOf(view->m_grid, "安装费率", row)));
        driver.Type(text);
        driver.Pump();
        EXPECT_TRUE(view->m_grid.IsEditing());
        return view;
    }
    float Rate(CLombDoc& estimate) const { return estimate.m_arrQfb[0]->m_arrQf[row]->m_fInstallRate; }

    // The copies in the copy folder (their notes aside).
    std::vector<std::string> Copies() const {
        std::vector<std::string> copies;
        for (const std::string& name : FilesIn(AutoSaveFolder()))
            if (fs::path(name).extension().empty())
                copies.push_back(AutoSaveFolder() + "/" + name);
        return copies;
    }
    // A minute passes; the one copy it left, read back into `copy`.
    std::string CopyAfterAMinute(CLombDoc& copy) {
        driver.Advance(60 * 1000);
        driver.Pump();
        const std::vector<std::string> copies = Copies();
        EXPECT_EQ(copies.size(), 1u);
        if (copies.size() != 1 || !ReadEstimate(copies[0], copy)) {
            ADD_FAILURE() << "no copy to read";
            return std::string();
        }
        return copies[0];
    }
    // The session ends (SIGTERM); the one copy it wrote, read back into `copy`.
    bool CopyAtTheEnd(CLombDoc& copy) {
        app.EndWithCopies("SIGTERM");
        driver.Pump();
        const std::vector<std::string> copies = Copies();
        EXPECT_EQ(copies.size(), 1u);
        return copies.size() == 1 && ReadEstimate(copies[0], copy);
    }
    // The typed texts the copy's note names, one a line.
    static std::string NoteOf(const std::string& copy) {
        const std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(copy.c_str());
        EXPECT_TRUE(note) << copy;
        std::string lines;
        for (const CString& typed : note ? note->typingLeftOut : std::vector<CString>())
            lines += typed.str() + "\n";
        return lines;
    }

    // The shown top-level window of that caption (a dialog), or none.
    static HWND ShownWindow(const char* caption) {
        for (HWND window : ui::TopLevelWindows())
            if (::IsWindowVisible(window) && ui::GetWindowText(window).str() == caption)
                return window;
        return HWND();
    }
    // The record's node clicked and the tab of its view shown; the window of that tab's page.
    template <class View, class Page>
    HWND ShowPage(const CObject* record, int tab, Page View::*page) {
        ClickNode(record);
        auto* view = dynamic_cast<View*>(frame->GetDataView());
        if (!view)
            return HWND();
        if (view->GetActiveIndex() != tab)
            ClickTab(*view, tab);
        return (view->*page).m_hWnd;
    }

    int row = 0;
};

// The estimate has no change but the rate being typed: the minute's copy holds it, the estimate
// itself does not, and the edit goes on as it was (Escape still takes it back; Enter stores it).
TEST_F(TypingInCopiesTest, TheMinutesCopyHoldsTheValueBeingTypedAndTheEditGoesOn) {
    ASSERT_FALSE(doc->IsModified());
    QfbView* view = TypeIntoTheOverheadRate("61");
    ASSERT_NE(view, nullptr);
    CLombDoc copy;
    const std::string path = CopyAfterAMinute(copy);
    ASSERT_FALSE(path.empty());
    EXPECT_FLOAT_EQ(Rate(copy), 61.f);
    EXPECT_TRUE(NoteOf(path).empty());
    EXPECT_FLOAT_EQ(Rate(*doc), 58.f);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(view->m_grid.IsEditing());
    EXPECT_EQ(view->m_grid.GetEditor()->GetText(), "61");
    EXPECT_EQ(::GetFocus(), view->m_grid.GetEditor()->m_hWnd);
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // Typing on, then Escape: nothing was stored.
    driver.Type("5");
    driver.Press(VK_ESCAPE);
    driver.Pump();
    EXPECT_FALSE(view->m_grid.IsEditing());
    EXPECT_FLOAT_EQ(Rate(*doc), 58.f);
    EXPECT_FALSE(doc->IsModified());
    // Typed again and left open, the next minute's copy holds the new text; Enter stores it.
    driver.Click(view->m_grid.m_hWnd, Centre(CellOf(view->m_grid, "安装费率", row)));
    driver.Type("62");
    CLombDoc next;
    ASSERT_EQ(CopyAfterAMinute(next), path);
    EXPECT_FLOAT_EQ(Rate(next), 62.f);
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_FLOAT_EQ(Rate(*doc), 62.f);
    EXPECT_TRUE(doc->IsModified());
}

// A text the rate refuses: the copy keeps the stored rate and its note names the cell and the
// text; the user hears nothing of it while typing, and the text waits in its cell.
TEST_F(TypingInCopiesTest, ARefusedTextLeavesTheStoredValueInTheCopyAndIsNoted) {
    QfbView* view = TypeIntoTheOverheadRate("abc");
    ASSERT_NE(view, nullptr);
    CLombDoc copy;
    const std::string path = CopyAfterAMinute(copy);
    ASSERT_FALSE(path.empty());
    EXPECT_FLOAT_EQ(Rate(copy), 58.f);
    const std::string note = NoteOf(path);
    for (const char* named : {"企业管理费", "安装费率", "abc"})
        EXPECT_NE(note.find(named), std::string::npos) << named << " in " << note;
    EXPECT_TRUE(driver.MessageBoxes().empty());
    ASSERT_TRUE(view->m_grid.IsEditing());
    EXPECT_EQ(view->m_grid.GetEditor()->GetText(), "abc");

    // Mended, the next copy holds the value and no note.
    driver.Press(VK_BACK);
    driver.Press(VK_BACK);
    driver.Press(VK_BACK);
    driver.Type("59");
    CLombDoc mended;
    ASSERT_EQ(CopyAfterAMinute(mended), path);
    EXPECT_FLOAT_EQ(Rate(mended), 59.f);
    EXPECT_TRUE(NoteOf(path).empty());
}

// The session ends the program while a rate is typed: the copy written then holds it, and is
// kept for the next start.
TEST_F(TypingInCopiesTest, TheCopyWrittenAsTheSessionEndsHoldsTheValueBeingTyped) {
    ASSERT_NE(TypeIntoTheOverheadRate("64"), nullptr);
    app.EndWithCopies("SIGTERM");
    driver.Pump();
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    CLombDoc copy;
    ASSERT_TRUE(ReadEstimate(copies[0], copy));
    EXPECT_FLOAT_EQ(Rate(copy), 64.f);
    app.CloseAllDocuments(TRUE);
    EXPECT_EQ(Copies(), copies);
}

// "abc" waits in the rate when a second start hands over another estimate: that estimate opens,
// the text stays in its cell, and the cell's message names the estimate it is about.
TEST_F(TypingInCopiesTest, AHandOverKeepsARefusedTextInItsCellAndTheMessageNamesTheEstimate) {
    const std::string other = SavedDocument("d.tnd", "另一个工程");
    QfbView* view = TypeIntoTheOverheadRate("abc");
    ASSERT_NE(view, nullptr);
    const size_t boxes = driver.MessageBoxes().size();

    EXPECT_TRUE(SecondStart({other}));
    driver.Pump();

    ASSERT_EQ(OpenDocuments().size(), 2u);
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    const std::string message = driver.MessageBoxes().back().text;
    EXPECT_NE(message.find("预算.tnd"), std::string::npos) << message;
    EXPECT_NE(message.find("安装费率"), std::string::npos) << message;
    ASSERT_TRUE(view->m_grid.IsEditing());
    EXPECT_EQ(view->m_grid.GetEditor()->GetText(), "abc");
    EXPECT_FLOAT_EQ(Rate(*doc), 58.f);
}

// 企业管理费's 公式 opened in the formula editor by the cell's button and a formula typed there,
// the editor left open while the minute's copy is written: the copy holds the formula as the
// cell's Enter would store it, or names it when the cell would refuse it; the estimate keeps its
// own formula, and Cancel leaves nothing of it. As the session then ends, its copy holds the
// formula too.
TEST_F(TypingInCopiesTest, AFormulaTypedInTheFormulaEditorIsInTheCopy) {
    struct Case {
        const char* typed;
        bool refused;
    };
    const Case cases[] = {{"RGF*0.5", false}, {"RGF*", true}};
    qfb* table = doc->m_arrQfb[0];
    ClickNode(table);
    auto* view = dynamic_cast<QfbView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    row = 0;
    while (row < table->m_arrQf.GetSize() && table->m_arrQf[row]->m_strName != "企业管理费")
        ++row;
    ASSERT_LT(row, table->m_arrQf.GetSize());
    const CString formula = table->m_arrQf[row]->m_strFormula;
    auto formulaOf = [this](CLombDoc& estimate) {
        return estimate.m_arrQfb[0]->m_arrQf[row]->m_strFormula.str();
    };
    // The cell double-clicked to edit it, then the button of its editor clicked.
    auto openTheEditor = [&] {
        driver.Advance(1000);
        driver.DoubleClick(view->m_grid.m_hWnd, Centre(CellOf(view->m_grid, "公式", row)));
        driver.Pump();
        ASSERT_TRUE(view->m_grid.IsEditing());
        CGridButton* button = view->m_grid.GetEditor()->GetButton();
        ASSERT_NE(button, nullptr);
        RECT place{};
        ::GetClientRect(button->m_hWnd, &place);
        driver.Click(button->m_hWnd, Centre(place));
    };
    auto editorShown = [] { return ShownWindow("计算公式维护器"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string copied, note, path;
        driver.WhenStalled([&] {
            HWND editor = editorShown();
            ASSERT_TRUE(editor);
            HWND box = ::GetDlgItem(editor, int(IDC_FORMULA_EDIT));
            driver.Click(box);
            driver.Press('A', ui::TestDriver::Ctrl);
            driver.Type(c.typed);
            CLombDoc copy;
            path = CopyAfterAMinute(copy);
            copied = formulaOf(copy);
            note = path.empty() ? std::string() : NoteOf(path);
            driver.Click(::GetDlgItem(editor, IDCANCEL));
        });
        openTheEditor();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_FALSE(editorShown());
        EXPECT_EQ(copied, c.refused ? formula.str() : c.typed);
        if (c.refused) {
            for (const char* named : {"企业管理费", "公式", c.typed})
                EXPECT_NE(note.find(named), std::string::npos) << named << " in " << note;
        } else {
            EXPECT_EQ(note, "");
        }
        EXPECT_EQ(table->m_arrQf[row]->m_strFormula, formula);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(driver.MessageBoxes().empty());
        if (view->m_grid.IsEditing())
            driver.Press(VK_ESCAPE);
    }
    // Typed again, and the session ends with the editor open.
    driver.WhenStalled([&] {
        HWND editor = editorShown();
        ASSERT_TRUE(editor);
        driver.Click(::GetDlgItem(editor, int(IDC_FORMULA_EDIT)));
        driver.Press('A', ui::TestDriver::Ctrl);
        driver.Type("RGF*0.25");
        driver.Pump();
        app.EndWithCopies("SIGTERM");
    });
    openTheEditor();
    driver.Pump();
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    CLombDoc copy;
    ASSERT_TRUE(ReadEstimate(copies[0], copy));
    EXPECT_EQ(formulaOf(copy), "RGF*0.25");
}

// The summary formula of a project item's page and of a sub-project's page, typed in its box
// without Enter or in the formula editor its button opens: the minute's copy holds it as leaving
// the box (or the editor's OK) would store it, or keeps the record's formula and names what was
// typed when the calculation cannot compute it. The record, the box and the estimate's modified
// mark stay as they were, and nothing is said. As the session then ends, its copy holds the
// formula being typed.
TEST_F(TypingInCopiesTest, ASummaryFormulaTypedOnItsPageIsInTheCopy) {
    struct Page {
        const char* name;
        std::function<CString*(CLombDoc&)> formulaOf; // the record's formula in an estimate
        std::function<HWND()> show;                   // shows the page; its window
        unsigned box;
        unsigned button;
    };
    auto item = [](CLombDoc& estimate) -> CString* {
        for (int s = 0; s < estimate.m_arrZxm.GetSize(); ++s)
            for (int i = 0; i < estimate.m_arrZxm[s]->m_xms.GetSize(); ++i)
                if (xm* found = estimate.m_arrZxm[s]->m_xms.GetAt(i); found->m_strName == "基础工程")
                    return &found->m_strFormula;
        return nullptr;
    };
    const Page pages[] = {
        {"the project item's page", item,
         [&] {
             return ShowPage<XmPropertyView>(ItemNamed("基础工程"), kXmItemTab,
                                             &XmPropertyView::m_xmPage);
         },
         IDC_XM_FORMULA, IDC_XM_FORMULA_BUTTON},
        {"the sub-project's page",
         [](CLombDoc& estimate) { return &estimate.m_arrZxm[0]->m_strFormula; },
         [&] {
             return ShowPage<ZxmPropertyView>(doc->m_arrZxm[0], kZxmPageTab,
                                              &ZxmPropertyView::m_zxmPage);
         },
         IDC_ZXM_FORMULA, IDC_ZXM_FORMULA_BUTTON},
    };
    struct Case {
        const char* typed;
        bool inEditor;
        bool refused;
    };
    const Case cases[] = {{"1+2", false, false}, {"1/0", false, true}, {"3*4", true, false},
                          {"5*", true, true}};
    auto editorShown = [] { return ShownWindow("计算公式维护器"); };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_NE(page.formulaOf(*doc), nullptr);
        const CString kept = *page.formulaOf(*doc);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            driver.Advance(1000);
            HWND shown = page.show();
            ASSERT_TRUE(shown);
            HWND box = ::GetDlgItem(shown, int(page.box));
            ASSERT_TRUE(box);
            std::string copied, note;
            // What is typed, and the copy a minute later read back.
            auto typeAndCopy = [&](HWND into) {
                driver.Click(into);
                driver.Press(VK_HOME);
                driver.Press(VK_END, Driver::Shift);
                driver.Press(VK_DELETE);
                driver.Type(c.typed);
                CLombDoc copy;
                const std::string path = CopyAfterAMinute(copy);
                if (path.empty())
                    return;
                copied = page.formulaOf(copy) ? page.formulaOf(copy)->str() : "(none)";
                note = NoteOf(path);
            };
            if (c.inEditor) {
                driver.WhenStalled([&] {
                    HWND editor = editorShown();
                    ASSERT_TRUE(editor);
                    typeAndCopy(::GetDlgItem(editor, int(IDC_FORMULA_EDIT)));
                    driver.Click(::GetDlgItem(editor, IDCANCEL));
                });
                driver.Click(::GetDlgItem(shown, int(page.button)));
                driver.Pump();
                EXPECT_EQ(driver.PendingSteps(), 0u);
                EXPECT_FALSE(editorShown());
            } else {
                typeAndCopy(box);
                EXPECT_EQ(ui::GetWindowText(box).str(), c.typed);
                EXPECT_EQ(::GetFocus(), box);
            }
            EXPECT_EQ(copied, c.refused ? kept.str() : c.typed);
            if (c.refused) {
                EXPECT_NE(note.find(c.typed), std::string::npos) << note;
                EXPECT_NE(note.find("计算公式"), std::string::npos) << note;
            } else {
                EXPECT_EQ(note, "");
            }
            EXPECT_EQ(*page.formulaOf(*doc), kept);
            EXPECT_FALSE(doc->IsModified());
            EXPECT_TRUE(driver.MessageBoxes().empty());
            // Escape in the box takes back what was typed.
            driver.Click(box);
            driver.Press(VK_ESCAPE);
            driver.Pump();
            EXPECT_EQ(ui::GetWindowText(box), kept);
        }
    }
    // Typed again in the item's box, and the session ends.
    HWND shown = pages[0].show();
    ASSERT_TRUE(shown);
    driver.Click(::GetDlgItem(shown, int(pages[0].box)));
    driver.Press(VK_HOME);
    driver.Press(VK_END, Driver::Shift);
    driver.Press(VK_DELETE);
    driver.Type("2*3");
    driver.Pump();
    CLombDoc copy;
    ASSERT_TRUE(CopyAtTheEnd(copy));
    ASSERT_NE(item(copy), nullptr);
    EXPECT_EQ(*item(copy), "2*3");
}

// Another quota library chosen in 默认库 (with the keyboard) and the dialog left open: the
// minute's copy holds the choice as OK would store it, the estimate keeps its own libraries and
// its modified mark once the copy is written, and Cancel leaves nothing of it. Chosen again and
// the session ended with the dialog open, the copy written then holds the choice.
TEST_F(TypingInCopiesTest, TheLibrariesChosenInTheDefaultLibraryDialogAreInTheCopy) {
    doc->m_strQuotaLib = "其它定额";
    doc->m_strMaterialLib = "其它装材";
    auto dialogShown = [] { return ShownWindow("默认库设置"); };
    // The dialog opened, the quota library's list given the keyboard and the sample library
    // chosen in it with the arrow key; then `then` with the dialog still open.
    auto chooseAndThen = [&](const std::function<void(HWND)>& then) {
        driver.WhenStalled([&] {
            HWND dialog = dialogShown();
            ASSERT_TRUE(dialog);
            HWND quota = ::GetDlgItem(dialog, int(IDC_DEFAULT_QUOTA_LIB));
            ::SetFocus(quota);
            driver.Press(VK_DOWN);
            driver.Pump();
            ASSERT_EQ(ui::GetWindowText(quota).str(), "送电线路工程预算定额(样例)");
            then(dialog);
        });
        MainFrame()->SendMessage(WM_COMMAND, ID_DEFAULT_LIBRARY);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_FALSE(dialogShown());
    };
    std::string quota, material, note;
    chooseAndThen([&](HWND dialog) {
        CLombDoc copy;
        const std::string path = CopyAfterAMinute(copy);
        quota = copy.m_strQuotaLib.str();
        material = copy.m_strMaterialLib.str();
        note = path.empty() ? std::string() : NoteOf(path);
        driver.Click(::GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_EQ(quota, "SDXL-YS");
    EXPECT_EQ(material, "其它装材");
    EXPECT_EQ(note, "");
    EXPECT_EQ(doc->m_strQuotaLib, "其它定额");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(driver.MessageBoxes().empty());

    chooseAndThen([&](HWND) { app.EndWithCopies("SIGTERM"); });
    driver.Pump();
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    CLombDoc copy;
    ASSERT_TRUE(ReadEstimate(copies[0], copy));
    EXPECT_EQ(copy.m_strQuotaLib, "SDXL-YS");
    EXPECT_EQ(copy.m_strMaterialLib, "其它装材");
}

} // namespace
