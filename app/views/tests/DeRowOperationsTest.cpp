// The quota-row tab's record commands, drops and the formula dialog on the sample's item: which
// commands apply, what each does to the rows, the current row and the document's modified flag,
// and what is refused.
#include "ViewsTestSupport.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/CommonIds.h"
#include "app/common/UpdateHints.h"
#include "app/common/tests/PayloadSupport.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace viewstest;
using payloadtest::ImageOf;
using payloadtest::Offering;

namespace {

class DeRowOperationsTest : public QuotaRowsViewTest {
protected:
    // The rows first to last as a drag carries them: copies with their ids in a carrier item.
    CComPtr<IDataObject> Carried(const xm& from, int first, int last) {
        xm carrier;
        for (int i = first; i <= last; ++i)
            carrier.m_arrDe.Add(new de(from.m_arrDe[i]->m_nId, from.m_arrDe[i]));
        return Offering(kFormatDeArray, ImageOf(carrier));
    }
    void EditFormulaInDialog(int row) { Notify(VGN_EDITBUTTON, Column("公式"), row); }
    // A change of a value in the quota editor, as its grid reports it.
    void PaneChange(const char* caption, const char* text) {
        CXTPPropertyGridItem* found = frame->pane.FindItem(caption);
        ASSERT_NE(found, nullptr) << caption;
        found->OnValueChanged(text);
        driver.Pump();
    }
    std::string PaneValue(const char* caption) {
        CXTPPropertyGridItem* found = frame->pane.FindItem(caption);
        return found ? found->GetValue().str() : "(none)";
    }
};

TEST_F(DeRowOperationsTest, TheCommandsApplyByTabAndFocusRow) {
    OpenRows();
    const int last = int(item->m_arrDe.GetSize()) - 1;
    // Enabled states in the order of EnabledRecordCommands.
    const struct {
        const char* name;
        int tab;
        int focus;
        bool emptyItem;
        std::string enabled;
    } cases[] = {
        {"item tab", kXmItemTab, 0, false, "000000000000"},
        {"first row", kXmQuotaRowTab, 0, false, "001101111111"},
        {"middle row", kXmQuotaRowTab, 3, false, "111111111111"},
        {"last row", kXmQuotaRowTab, last, false, "110010111111"},
        {"no rows", kXmQuotaRowTab, -1, true, "000000111000"},
    };
    for (const auto& c : cases) {
        if (c.emptyItem)
            Select(EmptyItem());
        ASSERT_TRUE(view->SetActivePage(c.tab)) << c.name;
        if (c.tab == kXmQuotaRowTab && !c.emptyItem)
            FocusRow(c.focus);
        const auto enabled = [&](unsigned id) { return view->IsRecordCommandEnabled(id); };
        EXPECT_EQ(EnabledRecordCommands(enabled), c.enabled) << c.name;
    }
}

TEST_F(DeRowOperationsTest, EachCommandChangesTheRowsAndTheCurrentRow) {
    OpenRows();
    const std::vector<int> ids = Ids();
    const int next = doc->m_nNextDeId;
    auto with = [&](std::vector<int> order) { return order; };
    const struct {
        const char* name;
        unsigned command;
        int focus; // before
        int answer;
        std::vector<int> ids;
        int focusAfter;
    } cases[] = {
        {"insert before", ID_REC_INSERT_BEFORE, 2, IDOK,
         with({ids[0], ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]}), 2},
        {"insert after", ID_REC_INSERT_AFTER, 0, IDOK,
         with({ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]}), 0},
        {"copy", ID_REC_COPY, 9, IDOK,
         with({ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7],
               next + 2}),
         9},
        {"move down", ID_REC_MOVEDOWN, 0, IDOK,
         with({next + 1, ids[0], ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7],
               next + 2}),
         1},
        {"move up", ID_REC_MOVEUP, 1, IDOK,
         with({ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7],
               next + 2}),
         0},
        {"delete cancelled", ID_REC_DELETE, 10, IDCANCEL,
         with({ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7],
               next + 2}),
         10},
        {"delete the last row", ID_REC_DELETE, 10, IDOK,
         with({ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]}), 9},
        {"append", ID_REC_APPEND, 3, IDOK,
         with({ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5], ids[6], ids[7],
               next + 3}),
         10},
        {"delete all", ID_REC_CLEAR, 3, IDOK, {}, -1},
    };
    for (const auto& c : cases) {
        FocusRow(c.focus);
        doc->SetModifiedFlag(FALSE);
        const size_t boxes = driver.MessageBoxes().size();
        const bool asked = c.command == ID_REC_DELETE || c.command == ID_REC_CLEAR;
        if (asked)
            driver.AnswerMessageBox(c.answer);
        Command(c.command);
        EXPECT_EQ(Ids(), c.ids) << c.name;
        EXPECT_EQ(Grid().GetRowCount(), int(c.ids.size())) << c.name;
        EXPECT_EQ(Grid().GetFocusRow(), c.focusAfter) << c.name;
        // The document and the quota editor pane follow the focused row at once.
        EXPECT_EQ(doc->m_pCurDe, c.focusAfter < 0 ? nullptr : item->m_arrDe[c.focusAfter])
            << c.name;
        EXPECT_EQ(bool(doc->IsModified()), c.answer == IDOK) << c.name;
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + (asked ? 1 : 0)) << c.name;
        if (asked) {
            EXPECT_EQ(driver.MessageBoxes().back().caption, "确认删除") << c.name;
            EXPECT_EQ(driver.MessageBoxes().back().type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
        }
    }
    EXPECT_EQ(item->m_arrDe.GetSize(), 0);
    EXPECT_NE(frame->Of("refresh pane").size(), 0u);
    // An item without rows may take sub-items again; one with rows may not.
    EXPECT_TRUE(view->GetTabControl().IsTabEnabled(kXmSubItemTab));
    Command(ID_REC_APPEND);
    EXPECT_FALSE(view->GetTabControl().IsTabEnabled(kXmSubItemTab));
    EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[0]);
}

TEST_F(DeRowOperationsTest, ACopyTakesTheRowsLinesUnderANewId) {
    OpenRows();
    item->m_arrDe[1]->m_arrRcj.Add(new rcj);
    FocusRow(1);
    Command(ID_REC_COPY);
    ASSERT_EQ(item->m_arrDe.GetSize(), 9);
    const de& copy = *item->m_arrDe[2];
    EXPECT_EQ(copy.m_strName, item->m_arrDe[1]->m_strName + "(复制)");
    EXPECT_EQ(copy.m_arrRcj.GetSize(), 1);
    EXPECT_NE(copy.m_nId, item->m_arrDe[1]->m_nId);
    EXPECT_EQ(Cell(2, "定额号"), item->m_arrDe[1]->m_strQuotaNo.c_str());
}

// This page's own drag of rows 2 to 4, dropped with a move: the block goes before the target, or
// stays where it is when dropped on itself.
TEST_F(DeRowOperationsTest, AMoveOfThePagesOwnDragKeepsTheRowsAndTheirIds) {
    OpenRows();
    const std::vector<int> ids = Ids();
    const struct {
        int target;
        std::vector<int> order; // indexes of the rows before the drop
        int focus;
    } cases[] = {
        {2, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {5, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {7, {0, 1, 5, 6, 2, 3, 4, 7}, 4},
    };
    for (const auto& c : cases) {
        FocusRow(0);
        doc->SetModifiedFlag(FALSE);
        CComPtr<IDataObject> data = Carried(*item, 2, 4);
        Rows().m_drag = QuotaRowDrag{item, 2, 4};
        Rows().m_bDragging = 1;
        DropOnRow(c.target, "DROPEFFECT_MOVE", data);
        std::vector<int> expected;
        for (int index : c.order)
            expected.push_back(ids[index]);
        EXPECT_EQ(Ids(), expected) << c.target;
        EXPECT_EQ(Grid().GetFocusRow(), c.focus) << c.target;
        EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[c.focus]) << c.target;
        EXPECT_EQ(bool(doc->IsModified()), c.target == 7) << c.target;
        Rows().m_bDragging = 0;
        // Put the rows back for the next case.
        if (c.target == 7) {
            Rows().m_drag = QuotaRowDrag{item, 4, 6};
            Rows().m_bDragging = 1;
            DropOnRow(2, "DROPEFFECT_MOVE", Carried(*item, 4, 6));
            Rows().m_bDragging = 0;
            EXPECT_EQ(Ids(), ids);
        }
    }
    // The moved block is selected.
    Rows().m_drag = QuotaRowDrag{item, 2, 4};
    Rows().m_bDragging = 1;
    DropOnRow(-2, "DROPEFFECT_MOVE", Carried(*item, 2, 4));
    const RECT block = Grid().GetSelectionRect();
    EXPECT_EQ(block.top, 5);
    EXPECT_EQ(block.bottom, 7);
}

// Rows copied in, or moved in from another document: copies with new ids, the source untouched.
TEST_F(DeRowOperationsTest, OtherDropsInsertCopiesWithNewIds) {
    OpenRows();
    std::unique_ptr<CLombDoc> second = LoadSample();
    xm* source = FindItem(second->m_arrZxm[0]->m_xms,
                          [](const xm& x) { return x.m_arrDe.GetSize() > 2; });
    ASSERT_NE(source, nullptr);
    const std::string sourceImage = ImageOf(*source);
    const struct {
        const char* effect;
        int target;
        int first; // where the copies land
    } cases[] = {
        {"DROPEFFECT_MOVE", 1, 1},  // a move from elsewhere is a copy
        {"DROPEFFECT_COPY", -2, 10}, // after the last row
    };
    for (const auto& c : cases) {
        const int next = doc->m_nNextDeId;
        const int count = item->m_arrDe.GetSize();
        doc->SetModifiedFlag(FALSE);
        DropOnRow(c.target, c.effect, Carried(*source, 0, 1));
        ASSERT_EQ(item->m_arrDe.GetSize(), count + 2) << c.effect;
        EXPECT_EQ(item->m_arrDe[c.first]->m_nId, next) << c.effect;
        EXPECT_EQ(item->m_arrDe[c.first + 1]->m_nId, next + 1) << c.effect;
        EXPECT_EQ(item->m_arrDe[c.first]->m_strQuotaNo, source->m_arrDe[0]->m_strQuotaNo);
        EXPECT_EQ(Grid().GetFocusRow(), c.first) << c.effect;
        EXPECT_EQ(Grid().GetSelectionRect().bottom, c.first + 1) << c.effect;
        EXPECT_TRUE(doc->IsModified()) << c.effect;
    }
    EXPECT_EQ(ImageOf(*source), sourceImage);
}

// A payload that does not read is outside input gone wrong: it says so and inserts nothing.
TEST_F(DeRowOperationsTest, ADamagedPayloadInsertsNothing) {
    OpenRows();
    const std::vector<int> ids = Ids();
    xm carrier;
    carrier.m_arrDe.Add(new de(1, "YX", "row"));
    std::string image = ImageOf(carrier);
    image.resize(image.size() - 3);
    for (const char* effect : {"DROPEFFECT_COPY", "DROPEFFECT_NONE"}) {
        DropOnRow(0, effect, Offering(kFormatDeArray, image));
        EXPECT_EQ(Ids(), ids) << effect;
    }
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text, "Drop MY_DEARRAY failed");
    EXPECT_FALSE(doc->IsModified());
}

// A formula that cannot be computed is refused wherever it is typed, with the evaluator's
// message; formula and quantity keep their values.
TEST_F(DeRowOperationsTest, AFormulaThatCannotBeComputedIsRefusedInGridAndDialog) {
    OpenRows();
    const de before(0, item->m_arrDe[0]);
    TypeCell(0, "公式", "2*");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text, "计算公式有误: 此处应为数值、变量或函数(第3个字符处)");
    EXPECT_EQ(item->m_arrDe[0]->m_strQuantityFormula, before.m_strQuantityFormula);
    EXPECT_EQ(item->m_arrDe[0]->m_fQuantity, before.m_fQuantity);
    EXPECT_EQ(Cell(0, "公式"), before.m_strQuantityFormula.c_str());

    // The dialog keeps a refused formula open; Cancel then leaves the row.
    AnswerFormulaDialog("2*", IDOK);
    AnswerFormulaDialog("2*", IDCANCEL);
    EditFormulaInDialog(0);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_NE(driver.MessageBoxes().back().text.find("计算公式有误"), std::string::npos);
    EXPECT_EQ(item->m_arrDe[0]->m_strQuantityFormula, before.m_strQuantityFormula);
    EXPECT_FALSE(doc->IsModified());

    AnswerFormulaDialog("3*4", IDOK);
    EditFormulaInDialog(0);
    EXPECT_EQ(item->m_arrDe[0]->m_strQuantityFormula, CString("3*4"));
    EXPECT_EQ(Cell(0, "数量"), "12.000");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(frame->Of("refresh pane").empty());
    EXPECT_EQ(frame->Of("refresh pane").back().field, CString("数量"));
}

// A formula whose quantity carries an amount past the range is refused with a message naming the
// column (by its header) and the amount; the row shows the amounts it had, never the range's limit.
TEST_F(DeRowOperationsTest, AFigurePastTheRangeIsRefusedNotClamped) {
    OpenRows();
    de& row = *item->m_arrDe[0];
    row.m_fLabourPrice = 10;
    const std::string labour = Cell(0, "人工合计");
    const CString formula = row.m_strQuantityFormula;
    TypeCell(0, "公式", "1e20");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text, "“计算公式”的数值使“人工合计”超出了可以保存的范围，未被采用。");
    EXPECT_EQ(Cell(0, "人工合计"), labour);
    EXPECT_EQ(row.m_strQuantityFormula, formula);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DeRowOperationsTest, APriceBlockedByTheOtherPriceSaysWhich) {
    OpenRows();
    item->m_arrDe[1]->m_fInstallMaterialPrice = 5;
    TypeCell(1, "设备单价", "100");
    EXPECT_EQ(item->m_arrDe[1]->m_fEquipmentPrice, 0.0f);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes().back().text.find("装材单价"), std::string::npos);
    EXPECT_FALSE(doc->IsModified());
}

// Every change that stores a different value marks the document modified; an equal value or a
// cancelled change does not.
TEST_F(DeRowOperationsTest, EveryEditThatStoresAnotherValueMarksTheDocument) {
    OpenRows();
    frame->ShowPane(doc.get());
    const struct {
        const char* name;
        std::function<void()> edit;
        bool modified;
    } cases[] = {
        {"cell, another value", [&] { TypeCell(0, "人工", "111"); }, true},
        {"cell, the same value", [&] { TypeCell(0, "人工", "111"); }, false},
        {"check", [&] { Notify(VGN_CHECKCLICK, Column("不计算"), 0); }, true},
        {"move down", [&] { FocusRow(0); Command(ID_REC_MOVEDOWN); }, true},
        {"move up", [&] { FocusRow(1); Command(ID_REC_MOVEUP); }, true},
        {"drop", [&] { DropOnRow(0, "DROPEFFECT_COPY", Carried(*item, 0, 0)); }, true},
        {"formula dialog, another formula",
         [&] { AnswerFormulaDialog("5*5", IDOK); EditFormulaInDialog(1); }, true},
        {"formula dialog, the same formula",
         [&] { AnswerFormulaDialog("5*5", IDOK); EditFormulaInDialog(1); }, false},
        {"formula dialog, cancelled",
         [&] { AnswerFormulaDialog("6*6", IDCANCEL); EditFormulaInDialog(1); }, false},
        {"pane item, another value", [&] { PaneChange("人工", "77"); }, true},
        {"pane item, the same value", [&] { PaneChange("人工", "77"); }, false},
        {"export", [&] { Exchange(ID_REC_EXPORT, PathOf("flag.dys"), 0); }, false},
        {"import", [&] { Exchange(ID_REC_IMPORT, PathOf("flag.dys"), 0); }, true},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        c.edit();
        EXPECT_EQ(bool(doc->IsModified()), c.modified) << c.name;
    }
    // The item read from the file lost its fee table, which a file names by its number alone.
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text.find("交换文件只记有所用表的编号"), 0u);
}

// The quota editor shown beside the grid follows the focused row through every command that
// destroys or moves rows, and never reads a destroyed row; its edits show in the grid.
TEST_F(DeRowOperationsTest, TheQuotaEditorFollowsTheFocusedRowAsRowsAreDestroyed) {
    OpenRows();
    frame->ShowPane(doc.get());
    auto expectPaneOnFocus = [&](const char* step) {
        const int focus = Grid().GetFocusRow();
        de* focused = focus >= 0 ? item->m_arrDe[focus] : nullptr;
        EXPECT_EQ(doc->m_pCurDe, focused) << step;
        EXPECT_EQ(frame->pane.GetRow(), focused) << step;
        EXPECT_EQ(PaneValue("定额号"), focused ? focused->m_strQuotaNo.str() : "") << step;
    };
    PaneChange("人工", "55");
    EXPECT_EQ(Cell(0, "人工"), "55.000");
    FocusRow(7);
    expectPaneOnFocus("last row");
    driver.AnswerMessageBox(IDOK);
    Command(ID_REC_DELETE);
    expectPaneOnFocus("deleted the last row");
    FocusRow(2);
    Rows().m_drag = QuotaRowDrag{item, 2, 3};
    Rows().m_bDragging = 1;
    DropOnRow(6, "DROPEFFECT_MOVE", Carried(*item, 2, 3));
    Rows().m_bDragging = 0;
    expectPaneOnFocus("moved");
    FocusRow(1);
    Command(ID_REC_MOVEDOWN);
    expectPaneOnFocus("moved down");
    driver.AnswerMessageBox(IDOK);
    Command(ID_REC_CLEAR);
    expectPaneOnFocus("deleted all");
    doc->SetModifiedFlag(FALSE);
    PaneChange("人工", "66"); // no row to store it in
    EXPECT_FALSE(doc->IsModified());
}

// A terrain row added to the table is offered at once by the grid's and the editor's lists.
TEST_F(DeRowOperationsTest, ATerrainRowAddedLaterIsOfferedByGridAndEditor) {
    OpenRows();
    frame->ShowPane(doc.get());
    const int rows = doc->m_dxxsb.m_arrDxxs.GetSize();
    doc->m_dxxsb.AddRow("新", "新地形", {0, 0, 0, 0, 100});
    doc->UpdateAllViews(nullptr, kHintRecordChanged, &doc->m_dxxsb);
    CString entry;
    entry.Format("(%d) 新地形", rows + 1);
    const CStringArray& offered = Grid().GetColumn(Column("地形调整类型"))->GetPickList();
    ASSERT_EQ(offered.GetSize(), rows + 2);
    EXPECT_EQ(offered[rows], entry);
    CXTPPropertyGridItem* terrain = frame->pane.FindItem("地形调整类型");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetConstraints()->GetAt(rows), entry);
    // Chosen in the grid, it is stored by its position.
    TypeCell(0, "地形调整类型", entry);
    EXPECT_EQ(item->m_arrDe[0]->m_nTerrainRow, rows + 1);
    EXPECT_EQ(Cell(0, "地形调整类型"), entry.str());
}

// With no current item (the shown item was taken away) every command does nothing.
TEST_F(DeRowOperationsTest, WithoutACurrentItemTheCommandsDoNothing) {
    OpenRows();
    frame->ShowPane(doc.get());
    FocusRow(2);
    doc->m_pCurXm = nullptr;
    for (unsigned id = ID_REC_FIRST; id <= ID_REC_DELETE; ++id)
        Command(id);
    Command(ID_REC_APPEND);
    DropOnRow(0, "DROPEFFECT_COPY", Carried(*item, 0, 0));
    EditFormulaInDialog(0);
    frame->pane.ShowAll();
    EXPECT_EQ(item->m_arrDe.GetSize(), 8);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_pCurDe, nullptr);
    EXPECT_EQ(PaneValue("定额号"), "");
}

} // namespace
