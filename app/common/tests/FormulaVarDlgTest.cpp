// The formula editor: the variables it lists by mode, a formula built with the keypad and the
// variable lists, and formulas its evaluator cannot compute refused with the evaluator's message.
#include "CommonTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/FormulaCheck.h"
#include "app/common/FormulaVarDlg.h"
#include "app/model/SystemData.h"

#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace commontest;

namespace {

// The tests run the formula dialog modally through a list of steps, each given the dialog's
// window, that press keys, double-click rows, type text and finally close it. What the dialog
// needs goes in through its public members beforehand, and the result is read from m_strFormula
// once the run returns. Anything to be checked about the controls is copied out inside a step,
// while the window exists. A new document is made for each test, and its estimate and first fee
// table supply the variables. Two tests also call the formula checks directly, without a dialog.
class FormulaVarDlgTest : public CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        doc = MakeDocument();
    }



    // The row is scrolled into view first, because the rectangle gives its present place in the
    // list and the mouse can only reach a visible row.
    void DoubleClickRow(HWND list, int row) {
        SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
        // LVM_GETITEMRECT reads the wanted part of the row from the left member and then
        // overwrites it with the result, so the code must be set before the call.
        RECT rect{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
        // On the first column: the row is wider than the list.
        const POINT centre{rect.left + 20, (rect.top + rect.bottom) / 2};
        driver.Click(list, centre);
        driver.DoubleClick(list, centre);
    }

    // Texts come back in row order, so an index in the result is also a row number; RowOf depends
    // on that. An empty list gives an empty vector.
    static std::vector<std::string> Column(HWND list, int column) {
        CListCtrl* control = static_cast<CListCtrl*>(CWnd::FromHandle(list));
        std::vector<std::string> texts;
        for (int i = 0; i < control->GetItemCount(); ++i)
            texts.push_back(control->GetItemText(i, column).str());
        return texts;
    }

    // Looks for the whole text of the first column, case included, and gives the first match, or
    // -1 when no row has it.
    static int RowOf(HWND list, const std::string& text) {
        const auto names = Column(list, 0);
        const auto found = std::find(names.begin(), names.end(), text);
        return found == names.end() ? -1 : int(found - names.begin());
    }

    // The fixture owns the document and the dialogs get plain pointers to it and its fee tables.
    // Each dialog is local to a test body, so it is gone before the document is.
    std::unique_ptr<CLombDoc> doc;
};

TEST_F(FormulaVarDlgTest, TheKeypadAndTheVariableListBuildAFeeFormula) {
    CFormulaVarDlg dialog;
    dialog.m_nMode = CFormulaVarDlg::kFeeTableVariables;
    dialog.m_pDoc = doc.get();
    dialog.m_pFeeTable = doc->m_arrQfb[0];
    // The edited item is left out of the list. The table has three items, so with row 1 edited
    // only ZJF and LR follow the separator.
    dialog.m_nEditedRow = 1;
    dialog.m_strFormula = "";
    std::vector<std::string> names, meanings;
    // Starts true so that the later check for false can only pass if the step really read the
    // tree's state.
    bool treeShown = true;
    // The formula grows from left to right over both steps: "(", DERG and "+" in the first, then
    // ZJF, ")", "*" and the digits of 0.5 in the second. A list insertion must therefore land
    // where the last key left off.
    const INT_PTR result = RunModal(dialog, {[&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_FORMULA_VARS);
        treeShown = IsWindowVisible(GetDlgItem(dlg, IDC_FORMULA_TREE));
        names = Column(list, 0);
        meanings = Column(list, 1);
        Press(dlg, IDC_KEY_LPAREN);
        DoubleClickRow(list, RowOf(list, "DERG"));
        Press(dlg, IDC_KEY_PLUS);
    }, [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_FORMULA_VARS);
        DoubleClickRow(list, RowOf(list, "ZJF"));
        // IDC_KEY_3 + 2 is the key for 5, as the expected "0.5" shows; this needs the ids of the
        // digits 3 to 5 to be consecutive.
        for (UINT key : {IDC_KEY_RPAREN, IDC_KEY_TIMES, IDC_KEY_0, IDC_KEY_POINT, IDC_KEY_3 + 2})
            Press(dlg, key);
        Press(dlg, IDOK);
    }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strFormula, "(DERG+ZJF)*0.5");
    EXPECT_FALSE(treeShown);

    // The unit-project variables, the separator, then every fee item but the one edited.
    const CStringArray& keys = GetSysSection(SysFile::bl, "单位工程").keys;
    // With no keys the checks of names[0] and keys[0] below would read outside their arrays, so
    // the test stops here instead.
    ASSERT_GT(keys.GetSize(), 0);
    // The 3 is one separator row plus the two fee items that are not being edited.
    ASSERT_EQ(names.size(), size_t(keys.GetSize()) + 3);
    EXPECT_EQ(names[0], keys[0].str());
    // Rows count from 0, so the row after the last key has the number of keys as its index.
    const size_t separator = size_t(keys.GetSize());
    EXPECT_EQ(names[separator], "");
    EXPECT_EQ(meanings[separator], "-------");
    EXPECT_EQ(names[separator + 1], "ZJF");
    EXPECT_EQ(meanings[separator + 1], "一 直接费");
    EXPECT_EQ(names[separator + 2], "LR");
}

// The "变量" column shows every name it lists whole (DERG, DXRG, QTRG, a fee code; an item's
// variables such as "架线工程.设备购置费"), in both lists, also after another object is chosen in
// the tree.
TEST_F(FormulaVarDlgTest, TheVariableColumnIsWideEnoughForEveryName) {
    // The list draws a cell's text 6 pixels inside each edge of its column.
    const auto cutNames = [](HWND list) {
        // Returns the names themselves rather than a count, so a failure prints which ones do not
        // fit.
        std::vector<std::string> cut;
        const int width = int(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
        for (const std::string& name : Column(list, 0)) {
            const int text =
                int(SendMessage(list, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(name.c_str())));
            // The 12 is both 6-pixel margins together: a name 100 pixels wide needs a column of at
            // least 112.
            if (text + 12 > width)
                cut.push_back(name);
        }
        return cut;
    };
    zxm& line = *doc->m_arrZxm[0];
    xm& item = *line.m_xms.GetAt(0);
    // A long item name makes every variable built from it long as well, since they have the form
    // "item.key". These names appear only after the item is chosen in the tree.
    item.m_strName = "架线工程（张力机械放紧线及附件安装）";
    for (int mode : {int(CFormulaVarDlg::kFeeTableVariables), int(CFormulaVarDlg::kGlobalVariables)}) {
        SCOPED_TRACE(mode);
        CFormulaVarDlg dialog;
        dialog.m_nMode = mode;
        dialog.m_pDoc = doc.get();
        dialog.m_pFeeTable = doc->m_arrQfb[0];
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> cut;
        // Each mode fills its own list control, so the one to measure depends on the mode. Every
        // call adds to names and puts one more entry in cut.
        const auto look = [&](HWND dlg) {
            HWND list = GetDlgItem(dlg, mode == CFormulaVarDlg::kFeeTableVariables
                                            ? IDC_FORMULA_VARS
                                            : IDC_FORMULA_GLOBALS);
            const std::vector<std::string> shown = Column(list, 0);
            names.insert(names.end(), shown.begin(), shown.end());
            cut.push_back(cutNames(list));
        };
        // Clicks the tree's first sub-project (or, with `child`, its first item).
        const auto click = [this](HWND dlg, bool child) {
            HWND tree = GetDlgItem(dlg, IDC_FORMULA_TREE);
            auto node =
                reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            if (child) {
                // A child of a collapsed node has no rectangle on screen, so the root is expanded
                // before the child's place is asked for.
                SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
                node = reinterpret_cast<HTREEITEM>(
                    SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)));
            }
            // TVM_GETITEMRECT takes the item in the rectangle it fills.
            RECT rect{};
            // The handle is copied as raw bytes because a RECT has no member of pointer type; it
            // fits, a RECT being four 32-bit values.
            std::memcpy(static_cast<void*>(&rect), &node, sizeof node);
            // TRUE asks for the label's rectangle only, without indent and button, so a click near
            // its left edge selects the node.
            SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
            // On the label's start: a long label goes on past the tree's edge.
            driver.Click(tree, POINT{rect.left + 8, (rect.top + rect.bottom) / 2});
        };
        std::vector<std::function<void(HWND)>> steps;
        if (mode == CFormulaVarDlg::kFeeTableVariables) {
            steps = {look};
        } else {
            // Each click is looked at in the step after it: sub-project clicked, its list read and
            // the item clicked, then the item's list read.
            steps = {[&](HWND dlg) { click(dlg, false); },
                     [&](HWND dlg) {
                         look(dlg);
                         click(dlg, true);
                     },
                     look};
        }
        steps.push_back([this](HWND dlg) { Press(dlg, IDCANCEL); });
        ASSERT_EQ(RunModal(dialog, steps), IDCANCEL);
        ASSERT_FALSE(names.empty());
        // Comparing with an empty vector, not just testing for emptiness, lets the failure message
        // show the names that were cut.
        for (const std::vector<std::string>& each : cut)
            EXPECT_EQ(each, std::vector<std::string>{});
    }
}

TEST_F(FormulaVarDlgTest, WhatEachModeListsAndADoubleClickOffTheRowsInsertsNothing) {
    struct Case {
        int mode;
        qfb* table;
        size_t rows;
        int columns;
    };
    // Without a fee table the list holds just these keys: no separator and no fee items, so the
    // row count equals the key count.
    const size_t keys = size_t(GetSysSection(SysFile::bl, "单位工程").keys.GetSize());
    // The second case does pass a fee table, yet its list must have neither rows nor columns: the
    // mode decides, not the data at hand.
    const Case cases[] = {
        {CFormulaVarDlg::kFeeTableVariables, nullptr, keys, 2},
        {CFormulaVarDlg::kAvailableVariables, doc->m_arrQfb[0], 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        CFormulaVarDlg dialog;
        dialog.m_nMode = test.mode;
        dialog.m_pFeeTable = test.table;
        dialog.m_strFormula = "2";
        // Neither start value is an expected result, so a step that never ran cannot look like a
        // pass.
        size_t rows = 99;
        int columns = -1;
        ASSERT_EQ(RunModal(dialog, {[&](HWND dlg) {
                      HWND list = GetDlgItem(dlg, IDC_FORMULA_VARS);
                      rows = Column(list, 0).size();
                      columns = 0;
                      // Counts by asking for column 0, 1, 2 and so on until the message returns
                      // FALSE, which it does for an index past the last column.
                      for (LVCOLUMN column; SendMessage(list, LVM_GETCOLUMN, WPARAM(columns),
                                                        reinterpret_cast<LPARAM>(&column));)
                          ++columns;
                      // Off the rows (where there are none): no selection mark, nothing inserted.
                      if (rows == 0)
                          driver.DoubleClick(list, POINT{10, 40});
                      // OK, not Cancel, closes the dialog, so the "2" checked below is what the
                      // formula box held at the end.
                      Press(dlg, IDOK);
                  }}),
                  IDOK);
        EXPECT_EQ(rows, test.rows);
        EXPECT_EQ(columns, test.columns);
        EXPECT_EQ(dialog.m_strFormula, "2");
    }
}

TEST_F(FormulaVarDlgTest, AFormulaItsEvaluatorCannotComputeIsNotStored) {
    CFormulaVarDlg dialog;
    dialog.m_nMode = CFormulaVarDlg::kFeeTableVariables;
    dialog.m_pFeeTable = doc->m_arrQfb[0];
    // Row 2 is the item coded LR, which is why "LR*2" is refused as a reference to itself. With no
    // row edited (-1), LR may be used, as the table of formula kinds shows.
    dialog.m_nEditedRow = 2;
    dialog.m_strFormula = "DERG*0.1";
    bool openAfterRefusal = false;
    // Makes a step that replaces the box's text and presses OK. The formula is captured as a
    // pointer and used later, when the step runs, so it must outlive the run; string literals do.
    auto enter = [this](const char* formula) {
        return [this, formula](HWND dlg) {
            SetWindowText(GetDlgItem(dlg, IDC_FORMULA_EDIT), formula);
            Press(dlg, IDOK);
        };
    };
    const INT_PTR result = RunModal(dialog, {
        enter("DERG+*2"),
        enter("LR*2"), // the code of the item being edited
        [&](HWND dlg) {
            openAfterRefusal = IsWindowVisible(dlg);
            // This step reads the window before typing, so it calls the made step at once instead
            // of listing it separately.
            enter("  (ZJF+JJF)*0.05 ")(dlg);
        },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(openAfterRefusal);
    // The blanks at both ends are trimmed before the formula is stored.
    EXPECT_EQ(dialog.m_strFormula, "(ZJF+JJF)*0.05");
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    // The message counts characters from 1: in "DERG+*2" the "*" has index 5 and is reported as
    // the 6th.
    EXPECT_EQ(driver.MessageBoxes()[0].text, "计算公式有误: 此处应为数值、变量或函数(第6个字符处)");
    EXPECT_EQ(driver.MessageBoxes()[1].text, "计算公式有误: 取费项目不能引用它自己的编码“LR”(第1个字符处)");

    // Cancel keeps the formula the caller gave.
    CFormulaVarDlg cancelled;
    cancelled.m_nMode = CFormulaVarDlg::kAvailableVariables;
    cancelled.m_strFormula = "2*3";
    EXPECT_EQ(RunModal(cancelled, {[&](HWND dlg) {
                  SetWindowText(GetDlgItem(dlg, IDC_FORMULA_EDIT), "1/0");
                  Press(dlg, IDCANCEL);
              }}),
              IDCANCEL);
    EXPECT_EQ(cancelled.m_strFormula, "2*3");
}

// A formula refused by OK: when Enter closes the message the keyboard is back in the formula box,
// where typing goes on.
TEST_F(FormulaVarDlgTest, TheFormulaBoxKeepsTheKeyboardAfterARefusal) {
    CFormulaVarDlg dialog;
    dialog.m_nMode = CFormulaVarDlg::kAvailableVariables;
    HWND box = nullptr;
    HWND focusAfterBox = nullptr;
    // With the box really shown, the second step's Enter is what closes it, and the return of the
    // focus can be observed.
    driver.AnswerMessageBox(0); // shown, as a person sees it
    const INT_PTR result = RunModal(dialog, {
        [&](HWND dlg) {
            box = GetDlgItem(dlg, IDC_FORMULA_EDIT);
            driver.Click(box);
            // "2*" lacks its right operand, so the Enter that presses OK brings up the refusal.
            driver.Type("2*");
            driver.Press(VK_RETURN);
        },
        [&](HWND) { driver.Press(VK_RETURN); },
        [&](HWND) {
            // The focus is read before any more typing or clicking, so it shows where closing the
            // message left it.
            focusAfterBox = GetFocus();
            driver.Type("3");
            driver.Press(VK_RETURN);
        },
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("计算公式有误"), std::string::npos);
    EXPECT_EQ(focusAfterBox, box);
    // Also shows that the text was not left selected: typing over a selection would have given "3"
    // alone.
    EXPECT_EQ(dialog.m_strFormula, "2*3");
}

// The variable lists lie on the dialog's tab control: in each mode a press on every control
// (keypad, lists, tree, formula box, buttons) reaches it.
TEST_F(FormulaVarDlgTest, EveryControlTakesTheMouseInEachMode) {
    for (int mode : {int(CFormulaVarDlg::kGlobalVariables), int(CFormulaVarDlg::kFeeTableVariables),
                     int(CFormulaVarDlg::kAvailableVariables)}) {
        CFormulaVarDlg dialog;
        dialog.m_nMode = mode;
        dialog.m_pDoc = doc.get();
        dialog.m_pFeeTable = doc->m_arrQfb[0];
        // Made modeless because no steps are run; the test asks the driver about the open window
        // directly and must destroy it itself.
        ASSERT_TRUE(dialog.Create(IDD_FORMULA_VAR, nullptr));
        dialog.ShowWindow(SW_SHOW);
        std::vector<int> missed;
        // The ids are collected, since a window handle in a failure message would not tell which
        // control was missed.
        for (HWND control : driver.ControlsMissedByTheMouse(dialog.m_hWnd))
            missed.push_back(GetDlgCtrlID(control));
        EXPECT_EQ(missed, std::vector<int>{}) << mode;
        dialog.DestroyWindow();
    }
}

// Positions are zero-based and count characters, not bytes: in "线路工程/0" the slash has index 4. An
// unclosed bracket is reported at the bracket by the summary evaluator but at the end of the text
// by the quantity one. A position of -1 does not mean valid: "1/0" as a quantity is refused
// without a place.
TEST_F(FormulaVarDlgTest, EachKindOfFormulaIsCheckedByItsEvaluator) {
    struct Case {
        FormulaKind kind;
        const char* formula;
        bool valid;
        int position;
    };
    const Case cases[] = {
        {FormulaKind::summary, "", true, -1},
        {FormulaKind::summary, "线路工程.安装*0.03+电气工程", true, -1},
        {FormulaKind::summary, "(线路工程.安装*0.03", false, 0},
        {FormulaKind::summary, "线路工程/0", false, 4},
        {FormulaKind::fee, "(DERG+DECL)*0.05", true, -1},
        {FormulaKind::fee, "ZJF*0.3+LR", true, -1},
        {FormulaKind::fee, "DERG/DECL", true, -1},
        {FormulaKind::fee, "SQRT DERG", false, 5},
        {FormulaKind::fee, "DERG+2!", false, 6},
        {FormulaKind::quantity, "ROUND(12.5/3)*2", true, -1},
        {FormulaKind::quantity, "1/0", false, -1},
        {FormulaKind::quantity, "DERG*2", false, 0}, // a name without a value, where it begins
        {FormulaKind::quantity, "(1+2", false, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.formula);
        // The last argument is the edited row; -1 means none, so every code of the fee table may
        // be referred to.
        const FormulaProblem problem = CheckFormula(test.kind, test.formula, doc->m_arrQfb[0], -1);
        EXPECT_EQ(problem.valid, test.valid);
        EXPECT_EQ(problem.position, test.position);
        // A message is present exactly when the formula is refused.
        EXPECT_EQ(problem.message.IsEmpty(), test.valid);
    }
}

// A summary formula checked with its estimate names only what the estimate's sub-projects and
// items publish: an object's name, or its name, a point and a kind. The editor's OK refuses any
// other name, saying which and where.
TEST_F(FormulaVarDlgTest, ASummaryFormulaNamesOnlyWhatTheEstimatePublishes) {
    // A dotted name is judged as a whole: "线路工程.费用" is refused at 0, where it begins, although the
    // sub-project exists. In "线路工程.安装+不存在" the first name passes and the second is refused at
    // index 8.
    const struct {
        const char* formula;
        int position; // of the name refused, -1 for none
    } cases[] = {
        {"线路工程.安装*0.03+电气工程", -1},
        {"(导线架设+基础工程.人工)*2", -1}, // items at any depth
        {"线路工程.安装+不存在", 8},
        {"线路工程.费用", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const FormulaProblem problem = CheckSummaryFormula(c.formula, doc.get());
        EXPECT_EQ(problem.valid, c.position < 0);
        EXPECT_EQ(problem.position, c.position);
    }

    CFormulaVarDlg dialog;
    dialog.m_nMode = CFormulaVarDlg::kGlobalVariables;
    dialog.m_pDoc = doc.get();
    auto enter = [this](const char* formula) {
        return [this, formula](HWND dlg) {
            SetWindowText(GetDlgItem(dlg, IDC_FORMULA_EDIT), formula);
            Press(dlg, IDOK);
        };
    };
    // The first entry is refused and leaves the dialog open, so the second replaces the text and
    // is accepted; hence one message box.
    EXPECT_EQ(RunModal(dialog, {enter("不存在工程*2"), enter("电气工程*2")}), IDOK);
    EXPECT_EQ(dialog.m_strFormula, "电气工程*2");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "计算公式有误: “不存在工程”不是子项目或项目的名称，也不是它们的费用(第1个字符处)");
}

TEST_F(FormulaVarDlgTest, TheDocumentTreeListsTheVariablesOfTheSelectedObject) {
    zxm& line = *doc->m_arrZxm[0];
    xm& item = *line.m_xms.GetAt(0);
    // The formula puts "[∑]" in the item's caption and the roll-up flag puts "×" there. Clearing
    // the sub-project's number drops the "、" too, while the second root keeps "2、".
    item.m_strFormula = "基础工程*2";
    item.m_bNoRollUp = 1;
    line.m_strSeq = "";

    // No mode is set, so this covers the dialog's default, which offers the tree and the global
    // list.
    CFormulaVarDlg dialog;
    dialog.m_pDoc = doc.get();
    dialog.m_strFormula = "";
    std::vector<std::string> roots, children, globals;
    const INT_PTR result = RunModal(dialog, {[&](HWND dlg) {
        CTreeCtrl* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(GetDlgItem(dlg, IDC_FORMULA_TREE)));
        for (HTREEITEM node = tree->GetRootItem(); node; node = tree->GetNextSiblingItem(node))
            roots.push_back(tree->GetItemText(node).str());
        HTREEITEM first = tree->GetChildItem(tree->GetRootItem());
        for (HTREEITEM node = first; node; node = tree->GetNextSiblingItem(node))
            children.push_back(tree->GetItemText(node).str());
        // The list is read in this same step, so choosing a node has to refill it before
        // SelectItem returns.
        tree->SelectItem(first);
        HWND list = GetDlgItem(dlg, IDC_FORMULA_GLOBALS);
        globals = Column(list, 0);
        DoubleClickRow(list, 1);
        Press(dlg, IDC_KEY_TIMES);
        Press(dlg, IDC_KEY_2);
        Press(dlg, IDOK);
    }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(roots, (std::vector<std::string>{"线路工程", "2、电气工程"}));
    EXPECT_EQ(children, (std::vector<std::string>{"1.1、× [∑]架线工程", "基础工程"}));
    const CStringArray& keys = GetSysSection(SysFile::bl, "工程项目").keys;
    // One row for the item's own value, then one for each key.
    ASSERT_EQ(globals.size(), size_t(keys.GetSize()) + 1);
    EXPECT_EQ(globals[0], "架线工程");
    // Variables use the item's bare name, without the number and marks that its tree caption
    // carries.
    EXPECT_EQ(globals[1], "架线工程." + keys[0].str());
    EXPECT_EQ(dialog.m_strFormula, "架线工程." + keys[0].str() + "*2");
}

} // namespace
