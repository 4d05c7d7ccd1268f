// The item list ("子项目") on a small outline built in code, in both of its hosts: the sub-project
// view listing a sub-project's items, and the project item view listing an item's sub-items. Its
// cells shown and typed, the document's tables offered as they are now, the record commands, and
// rows dragged out and dropped in, each against the document's modified flag and what the page asks
// of the tree.
#include "ViewsTestSupport.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/CommonIds.h"
#include "app/common/UpdateHints.h"
#include "app/common/tests/PayloadSupport.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "app/grid/VirtualGrid.h"
#include "app/grid/VirtualGridEditor.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <functional>
#include <utility>
#include <string>
#include <vector>

using namespace viewstest;
using payloadtest::ImageOf;
using payloadtest::Offering;

namespace {

class XmListPageTest : public HostedViewTest {
protected:
    std::unique_ptr<CLombDoc> MakeDocument() override { return SmallOutline(); }
    void OpenOnSubProject(zxm* subProject) {
        doc->m_pCurZxm = subProject;
        auto* view =
            dynamic_cast<ZxmPropertyView*>(OpenView(RUNTIME_CLASS(ZxmPropertyView), "子项目"));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetActiveIndex(), kZxmItemListTab);
        subProjectView = view;
        list = &view->m_xmListPage;
        owner = subProject;
        items = &subProject->m_xms;
        UseGrid(list->m_grid, *list, IDC_XM_LIST_GRID, *view, "名称");
    }
    void OpenOnItem(xm* item) {
        doc->m_pCurXm = item;
        auto* view = dynamic_cast<XmPropertyView*>(OpenView(RUNTIME_CLASS(XmPropertyView), "项目"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->SetActivePage(kXmSubItemTab));
        itemView = view;
        list = &view->m_xmListPage;
        owner = item;
        items = &item->m_xms;
        UseGrid(list->m_grid, *list, IDC_XM_LIST_GRID, *view, "名称");
    }
    // The first sub-project, with its six items.
    void OpenOnFirstSubProject() { OpenOnSubProject(doc->m_arrZxm[0]); }
    std::vector<int> Ids() const { return IdsOf(*items); }
    // The items first to last as a drag carries them.
    static CComPtr<IDataObject> Carried(const xms& from, int first, int last) {
        zxm carrier;
        int keep = -1;
        for (int i = first; i <= last; ++i)
            carrier.m_xms.Add(new xm(&keep, &keep, from.GetAt(i)));
        return Offering(kFormatXmArray, ImageOf(carrier));
    }
    std::vector<std::string> Placed() const { return frame->Placed(owner); }
    POINT CentreOf(int row, const char* field) {
        const RECT cell = Grid().GetCellRect(CGridCoord(Column(field), row));
        return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    // The first and last column of the open editor's client area, in its own coordinates, that
    // the frame's painted surface shows in the selection's colour ({-1, -1} when none).
    std::pair<int, int> ShownSelection() {
        HWND editor = Grid().GetEditor()->m_hWnd;
        const auto surface = ui::TopLevelSurface(frame->m_hWnd);
        if (!surface)
            return {-1, -1};
        RECT window;
        GetWindowRect(frame->m_hWnd, &window);
        POINT origin{0, 0};
        ClientToScreen(editor, &origin);
        RECT client;
        GetClientRect(editor, &client);
        const COLORREF band = GetSysColor(COLOR_HIGHLIGHT);
        std::pair<int, int> shown{-1, -1};
        for (int x = 0; x < client.right; ++x)
            for (int y = 0; y < client.bottom; ++y)
                if (surface->Pixel(origin.x - window.left + x, origin.y - window.top + y) == band) {
                    shown.first = shown.first < 0 ? x : shown.first;
                    shown.second = x;
                }
        return shown;
    }
    // The left end of the editor's text and its width, in the editor's coordinates.
    std::pair<int, int> EditorTextExtent() {
        HWND editor = Grid().GetEditor()->m_hWnd;
        const auto x = [&](int index) {
            return static_cast<SHORT>(LOWORD(SendMessage(editor, EM_POSFROMCHAR, index, 0)));
        };
        RECT format;
        SendMessage(editor, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int characters = static_cast<int>(ui::GetWindowText(editor).GetLength()) / 3;
        return {format.left, x(characters) - x(0)};
    }

    ZxmPropertyView* subProjectView = nullptr;
    XmPropertyView* itemView = nullptr;
    XmListPage* list = nullptr;
    CObject* owner = nullptr;
    xms* items = nullptr;
};

TEST_F(XmListPageTest, EveryCellShowsItsItemsField) {
    OpenOnFirstSubProject();
    ASSERT_EQ(Grid().GetRowCount(), 6);
    xm& item = *items->GetAt(1);
    item.m_strFormula = "1+1";
    item.m_strNote = "说明文字";
    item.m_totals.m_nTotal = 123456;
    item.m_nRateScheme = 1;
    item.m_nClbId = doc->m_arrClb[1]->m_nId;
    item.m_nQfbId = doc->m_arrQfb[0]->m_nId;
    const struct {
        const char* field;
        std::string text;
    } cells[] = {
        {"#", "2"},
        {"序号", "2"},
        {"名称", "土石方工程"},
        {"类别", "线路工程"},
        {"公式", "1+1"},
        {"费用", "123456"},
        {"取费方案", "(1) " + doc->m_arrQfb[0]->m_strName.str()},
        {"费率方案", "土石方工程费率"},
        {"装材表", "(2) " + doc->m_arrClb[1]->m_strName.str()},
        {"说明", "说明文字"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Cell(1, c.field), c.text) << c.field;
    // Numbers of 0 and references to nothing show empty; a table the document does not have
    // shows as deleted.
    item.m_totals.m_nTotal = 0;
    item.m_nQfbId = 9999;
    item.m_nClbId = 0;
    item.m_nRateScheme = 7;
    item.m_nKind = 9;
    for (const char* field : {"费用", "装材表", "费率方案", "类别"})
        EXPECT_EQ(Cell(1, field), "") << field;
    EXPECT_EQ(Cell(1, "取费方案"), "(已删除)");
    EXPECT_FALSE(doc->IsModified());
}

// Every edit is stored at once and marks the document; the caption's fields retitle the node,
// the kind gives it its image.
TEST_F(XmListPageTest, TypedCellsAreStoredAndKeepTheNodeInStep) {
    OpenOnFirstSubProject();
    xm& item = *items->GetAt(0);
    const qfb& secondFees = *doc->m_arrQfb[1];
    const clb& firstTable = *doc->m_arrClb[0];
    const struct {
        const char* field;
        std::string typed;
        std::function<bool()> stored;
        const char* request;
        int image;
    } cases[] = {
        {"序号", "A", [&] { return item.m_strSeq == "A"; }, "retitle", 0},
        {"名称", "人力运输", [&] { return item.m_strName == "人力运输"; }, "retitle", 0},
        {"公式", "2*3", [&] { return item.m_strFormula == "2*3"; }, "retitle", 0},
        {"说明", "注", [&] { return item.m_strNote == "注"; }, "", 0},
        {"类别", "电气工程", [&] { return item.m_nKind == 2; }, "image", 40},
        {"费率方案", "土石方工程费率", [&] { return item.m_nRateScheme == 1; }, "", 0},
        {"取费方案", "(2) " + secondFees.m_strName.str(),
         [&] { return item.m_nQfbId == secondFees.m_nId; }, "", 0},
        {"装材表", "(1) " + firstTable.m_strName.str(),
         [&] { return item.m_nClbId == firstTable.m_nId; }, "", 0},
        // A name or entry that is none of the choices changes nothing.
        {"类别", "无此类别", [&] { return item.m_nKind == 2; }, "", 0},
        {"取费方案", "(9) 无此取费", [&] { return item.m_nQfbId == secondFees.m_nId; }, "", 0},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        TypeCell(0, c.field, c.typed.c_str());
        EXPECT_TRUE(c.stored()) << c.field << " " << c.typed;
        EXPECT_TRUE(doc->IsModified()) << c.field << " " << c.typed;
        if (*c.request == '\0')
            continue;
        const auto requests = frame->Of(c.request);
        ASSERT_EQ(requests.size(), 1u) << c.field;
        EXPECT_EQ(requests[0].record, &item) << c.field;
        if (c.image) {
            EXPECT_EQ(requests[0].image, c.image) << c.field;
        }
    }
    // The empty entry of the fee tables stands for none, also beside a table whose id is 0.
    doc->m_arrQfb[0]->m_nId = 0;
    Notify(VGN_SETCELLTEXT, Column("取费方案"), 0, "");
    EXPECT_EQ(item.m_nQfbId, -1);
    EXPECT_EQ(Cell(0, "取费方案"), "");
}

// An item's formula typed into its cell is checked as a sub-project's is: one the calculation
// cannot compute is refused with the reason, and the item keeps its formula.
TEST_F(XmListPageTest, ATypedFormulaTheCalculationCannotComputeIsRefused) {
    OpenOnFirstSubProject();
    xm& item = *items->GetAt(0);
    item.m_strFormula = "";
    doc->SetModifiedFlag(FALSE);
    EXPECT_EQ(TypeCellTold(0, "公式", "基础工程*(2"),
              "计算公式有误: 左括号没有对应的右括号(第6个字符处)");
    EXPECT_EQ(TypeCellTold(0, "公式", "不存在工程*2"),
              "计算公式有误: “不存在工程”不是子项目或项目的名称，也不是它们的费用(第1个字符处)");
    EXPECT_EQ(item.m_strFormula, "");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(TypeCellTold(0, "公式", "基础工程*2"), "");
    EXPECT_EQ(item.m_strFormula, "基础工程*2");
}

// The fee-table list offers the tables as they are now: a renamed table is chosen by its new
// entry and the item links to it; a removed table is no longer offered.
TEST_F(XmListPageTest, ARenamedFeeTableIsChosenByItsNewNameAndLinked) {
    OpenOnFirstSubProject();
    qfb& fees = *doc->m_arrQfb[1];
    fees.m_strName = "改名后的取费";
    doc->UpdateAllViews(nullptr, kHintRecordChanged, &fees);
    const CGridColumn& column = *Grid().GetColumn(Column("取费方案"));
    ASSERT_EQ(column.GetPickList().GetSize(), doc->m_arrQfb.GetSize() + 1);
    EXPECT_EQ(column.GetPickList()[1], CString("(2) 改名后的取费"));
    TypeCell(3, "取费方案", "(2) 改名后的取费");
    EXPECT_EQ(items->GetAt(3)->m_nQfbId, fees.m_nId);
    EXPECT_EQ(Cell(3, "取费方案"), "(2) 改名后的取费");

    // Removed, it is no longer offered and its entry links nothing.
    doc->m_arrQfb.RemoveAt(1);
    qfb removed(fees.m_nId, fees.m_strName);
    delete &fees;
    subProjectView->Refresh();
    EXPECT_EQ(Grid().GetColumn(Column("取费方案"))->GetPickList().GetSize(),
              doc->m_arrQfb.GetSize() + 1);
    const int before = items->GetAt(4)->m_nQfbId;
    TypeCell(4, "取费方案", "(2) 改名后的取费");
    EXPECT_EQ(items->GetAt(4)->m_nQfbId, before);
}

// A row whose fee table the estimate no longer has shows it "(已删除)"; its cells copied with the
// keys paste onto a row whose table is missing too, which keeps its link, while a row with a
// table of its own refuses them, names why and stays as it was.
TEST_F(XmListPageTest, ARowNamingAMissingTablePastesOnlyWhereTheTableIsMissingToo) {
    OpenOnFirstSubProject();
    for (int i : {0, 1})
        items->GetAt(i)->m_nQfbId = 90 + i;
    xm& kept = *items->GetAt(2);
    kept.m_nQfbId = doc->m_arrQfb[1]->m_nId;
    kept.m_strNote = "原样";
    items->GetAt(0)->m_strNote = "复制";
    auto copyOnto = [&](int row, int onto) {
        driver.Advance(1000);
        driver.Click(Grid().m_hWnd, CentreOf(row, "序号"));
        Grid().SetSelection(CGridCoord(Column("序号"), row), CGridCoord(Column("说明"), row));
        driver.Press('C', ui::TestDriver::Ctrl);
        driver.Advance(1000);
        driver.Click(Grid().m_hWnd, CentreOf(onto, "序号"));
        driver.Press('V', ui::TestDriver::Ctrl);
        driver.Pump();
    };
    const size_t told = driver.MessageBoxes().size();
    copyOnto(0, 1);
    EXPECT_EQ(items->GetAt(1)->m_nQfbId, 91);
    EXPECT_EQ(items->GetAt(1)->m_strNote, CString("复制"));
    EXPECT_EQ(driver.MessageBoxes().size(), told);

    copyOnto(0, 2);
    EXPECT_EQ(kept.m_nQfbId, doc->m_arrQfb[1]->m_nId);
    EXPECT_EQ(kept.m_strNote, CString("原样"));
    ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "“取费方案”：复制的行所用的取费方案已被删除，不能粘贴。\n第 3 行没有粘贴，保持原样。");
}

TEST_F(XmListPageTest, TheExcludedFlagGreysTheRowAndSwitchesTheNodeImage) {
    OpenOnFirstSubProject();
    xm& item = *items->GetAt(2);
    item.m_nKind = 3;
    const auto plain = CellColors(2, "名称");
    for (int excluded : {1, 0}) {
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        Notify(VGN_CHECKCLICK, Column("不计算"), 2);
        EXPECT_EQ(item.m_bNoRollUp, excluded);
        EXPECT_TRUE(doc->IsModified());
        const auto images = frame->Of("image");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].image, excluded ? 34 : 42);
        for (const char* field : {"#", "名称", "费用", "说明"}) {
            const auto colors = CellColors(2, field);
            if (excluded) {
                EXPECT_EQ(colors.first, RGB(205, 205, 205)) << field;
                EXPECT_EQ(colors.second, RGB(128, 128, 128)) << field;
            } else {
                EXPECT_EQ(colors, plain) << field;
            }
        }
    }
    // The kind of an excluded item changes; its node keeps the image of the excluded.
    Notify(VGN_CHECKCLICK, Column("不计算"), 2);
    frame->requests.clear();
    TypeCell(2, "类别", "建筑工程");
    EXPECT_EQ(item.m_nKind, 0);
    ASSERT_EQ(frame->Of("image").size(), 1u);
    EXPECT_EQ(frame->Of("image")[0].image, 34);
}

// Each command changes the list, the focus and the document, and places or removes the nodes
// of the records it touched at their positions in the list.
TEST_F(XmListPageTest, EachCommandChangesTheListAndItsNodes) {
    OpenOnFirstSubProject();
    const std::vector<int> ids = Ids();
    const int next = doc->m_nNextXmId;
    const auto at = NodeAt;
    const std::vector<RecordCommandCase> cases = {
        {"insert before", ID_REC_INSERT_BEFORE, 2, IDOK,
         {ids[0], ids[1], next, ids[2], ids[3], ids[4], ids[5]}, 2, {at(next, 2)}, 0},
        {"insert after", ID_REC_INSERT_AFTER, 0, IDOK,
         {ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5]}, 0, {at(next + 1, 1)}, 0},
        {"move down", ID_REC_MOVEDOWN, 0, IDOK,
         {next + 1, ids[0], ids[1], next, ids[2], ids[3], ids[4], ids[5]}, 1, {at(ids[0], 1)}, 1},
        {"move up", ID_REC_MOVEUP, 1, IDOK,
         {ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5]}, 0, {at(ids[0], 0)}, 1},
        {"delete cancelled", ID_REC_DELETE, 1, IDCANCEL,
         {ids[0], next + 1, ids[1], next, ids[2], ids[3], ids[4], ids[5]}, 1, {}, 0},
        {"delete", ID_REC_DELETE, 1, IDOK,
         {ids[0], ids[1], next, ids[2], ids[3], ids[4], ids[5]}, 1, {}, 1},
        {"delete the last row", ID_REC_DELETE, 6, IDOK,
         {ids[0], ids[1], next, ids[2], ids[3], ids[4]}, 5, {}, 1},
        {"new", ID_REC_APPEND, 2, IDOK,
         {ids[0], ids[1], next, ids[2], ids[3], ids[4], next + 2}, 6, {at(next + 2, 6)}, 0},
    };
    RunRecordCommands(cases, [&] { return Ids(); }, owner);

    // A copy takes new ids for the item, its sub-items and their quota rows, "(复制)" after its
    // name, and its node follows the source's.
    const xm& source = *items->GetAt(5);
    ASSERT_EQ(source.m_strName, CString("架线工程"));
    const int nextDe = doc->m_nNextDeId;
    FocusRow(5);
    frame->requests.clear();
    Command(ID_REC_COPY);
    const xm& copy = *items->GetAt(6);
    EXPECT_EQ(copy.m_strName, CString("架线工程(复制)"));
    EXPECT_EQ(copy.m_nId, next + 3);
    ASSERT_EQ(copy.m_xms.GetSize(), source.m_xms.GetSize());
    EXPECT_EQ(copy.m_xms.GetAt(0)->m_nId, next + 4);
    ASSERT_GT(copy.m_xms.GetAt(0)->m_arrDe.GetSize(), 0);
    EXPECT_GE(copy.m_xms.GetAt(0)->m_arrDe[0]->m_nId, nextDe);
    EXPECT_EQ(Grid().GetFocusRow(), 5);
    EXPECT_EQ(Placed(), std::vector<std::string>{at(next + 3, 6)});

    // Delete all empties the list and the node's children.
    doc->SetModifiedFlag(FALSE);
    frame->requests.clear();
    driver.AnswerMessageBox(IDOK);
    Command(ID_REC_CLEAR);
    EXPECT_EQ(items->GetSize(), 0);
    EXPECT_EQ(Grid().GetRowCount(), 0);
    EXPECT_EQ(Grid().GetFocusRow(), -1);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(frame->Of("remove children").size(), 1u);
    EXPECT_EQ(frame->Of("remove children")[0].parent, owner);
}

TEST_F(XmListPageTest, TheRecordCommandsFollowTheTabAndTheRows) {
    OpenOnFirstSubProject();
    const struct {
        const char* name;
        int tab;
        int focus;
        std::string enabled; // in the order of EnabledRecordCommands
    } cases[] = {
        {"sub-project tab", kZxmPageTab, 0, "000000000000"},
        {"first row", kZxmItemListTab, 0, "001101111111"},
        {"middle row", kZxmItemListTab, 3, "111111111111"},
        {"last row", kZxmItemListTab, 5, "110010111111"},
    };
    auto states = [&] {
        return EnabledRecordCommands(
            [&](unsigned id) { return subProjectView->IsRecordCommandEnabled(id); });
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(subProjectView->SetActivePage(c.tab)) << c.name;
        if (c.tab == kZxmItemListTab)
            FocusRow(c.focus);
        EXPECT_EQ(states(), c.enabled) << c.name;
    }
    // An empty list: new and the inserts, which then append.
    driver.AnswerMessageBox(IDOK);
    Command(ID_REC_CLEAR);
    EXPECT_EQ(states(), "000000111000");
    Command(ID_REC_INSERT_BEFORE);
    ASSERT_EQ(items->GetSize(), 1);
    EXPECT_EQ(Grid().GetFocusRow(), 0);
}

// On the project item view the quota-row tab is open exactly while the item has no sub-items.
TEST_F(XmListPageTest, TheQuotaRowTabFollowsTheSubItems) {
    xm* item = new xm(doc->m_nNextXmId++, "空项目");
    doc->m_arrZxm[1]->m_xms.Add(item);
    OpenOnItem(item);
    CPropertyTabCtrl& tabs = itemView->GetTabControl();
    const struct {
        const char* name;
        std::function<void()> act;
        bool quotaRows;
    } steps[] = {
        {"empty", [] {}, true},
        {"first sub-item", [&] { Command(ID_REC_APPEND); }, false},
        {"second sub-item", [&] { Command(ID_REC_INSERT_BEFORE); }, false},
        {"one deleted", [&] { driver.AnswerMessageBox(IDOK); Command(ID_REC_DELETE); }, false},
        {"the last deleted", [&] { driver.AnswerMessageBox(IDOK); Command(ID_REC_DELETE); }, true},
        {"dropped in", [&] { DropOnRow(-2, "DROPEFFECT_COPY", Carried(doc->m_arrZxm[0]->m_xms, 0, 1)); }, false},
        {"all deleted", [&] { driver.AnswerMessageBox(IDOK); Command(ID_REC_CLEAR); }, true},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(bool(tabs.IsTabEnabled(kXmQuotaRowTab)), s.quotaRows) << s.name;
        EXPECT_EQ(itemView->GetActiveIndex(), kXmSubItemTab) << s.name;
    }
}

// A move drop takes exactly this list's own dragged block: the first sub-project's six items with
// the block of rows 1 and 2.
TEST_F(XmListPageTest, AMoveTakesExactlyItsOwnBlockAndAnyOtherDropCopies) {
    OpenOnFirstSubProject();
    const std::vector<int> ids = Ids();
    const struct {
        int target;
        std::vector<int> order; // rows by their position before the drop
    } cases[] = {
        {4, {0, 3, 1, 2, 4, 5}},  // the block lands before the row dropped on
        {0, {1, 2, 0, 3, 4, 5}},
        {-2, {0, 3, 4, 5, 1, 2}}, // below the last row
        {1, {0, 1, 2, 3, 4, 5}},  // on the block itself or right below it: no change
        {2, {0, 1, 2, 3, 4, 5}},
        {3, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        RestoreOrder(items->m_arrXm, ids);
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        list->m_drag = RowBlockDrag{owner, 1, 2};
        list->m_bDragging = 1;
        DropOnRow(c.target, "DROPEFFECT_MOVE", Carried(*items, 1, 2));
        list->m_bDragging = 0;
        std::vector<int> expected;
        for (int position : c.order)
            expected.push_back(ids[position]);
        EXPECT_EQ(Ids(), expected) << c.target;
        const bool moved = c.order != std::vector<int>{0, 1, 2, 3, 4, 5};
        EXPECT_EQ(bool(doc->IsModified()), moved) << c.target;
        if (!moved)
            continue;
        // The moved nodes are placed again at their rows.
        EXPECT_EQ(frame->Of("remove").size(), 2u) << c.target;
        const auto placed = Placed();
        ASSERT_EQ(placed.size(), 2u) << c.target;
        int first = 0;
        while (Ids()[first] != ids[1])
            ++first;
        EXPECT_EQ(placed[0], std::to_string(ids[1]) + "@" + std::to_string(first));
        EXPECT_EQ(placed[1], std::to_string(ids[2]) + "@" + std::to_string(first + 1));
    }

    // A move from another list whose items carry the same ids removes nothing here: copies with
    // new ids go in.
    const int next = doc->m_nNextXmId;
    const std::vector<int> before = Ids();
    frame->requests.clear();
    DropOnRow(0, "DROPEFFECT_MOVE", Carried(*items, 3, 4));
    ASSERT_EQ(items->GetSize(), 8);
    EXPECT_GE(items->GetAt(0)->m_nId, next);
    EXPECT_GT(items->GetAt(1)->m_nId, items->GetAt(0)->m_nId);
    const std::vector<int> after = Ids();
    EXPECT_EQ(std::vector<int>(after.begin() + 2, after.end()), before);
    EXPECT_TRUE(frame->Of("remove").empty());
    EXPECT_EQ(Grid().GetFocusRow(), 0);

    // A payload that does not read inserts nothing.
    const size_t boxes = driver.MessageBoxes().size();
    DropOnRow(0, "DROPEFFECT_COPY", Offering(kFormatXmArray, std::string("\x05\x00", 2)));
    EXPECT_EQ(items->GetSize(), 8);
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, "Drop MY_xmARRAY failed");
}

// A name edited in place as a user does, by a double-click: the editor shows the name selected,
// where the cell shows it, the first time an editor opens too. Enter stores the editor's text,
// the name as it was or a typed one, and marks the document; Esc keeps the name and stores
// nothing.
TEST_F(XmListPageTest, ADoubleClickedNameShowsItsTextAndEnterStoresIt) {
    OpenOnFirstSubProject();
    xm& item = *items->GetAt(1);
    const struct {
        const char* keys;
        std::function<void()> press;
        const char* name;
        bool modified;
    } cases[] = {
        {"Enter", [&] { driver.Press(VK_RETURN); }, "土石方工程", true},
        {"typed, Enter",
         [&] {
             driver.Type("土方开挖");
             driver.Press(VK_RETURN);
         },
         "土方开挖", true},
        {"typed, Ctrl+Z, Enter",
         [&] {
             driver.Type("x");
             driver.Press('Z', ui::TestDriver::Ctrl);
             driver.Press(VK_RETURN);
         },
         "土石方工程", true},
        {"typed, Esc",
         [&] {
             driver.Type("x");
             driver.Press(VK_ESCAPE);
         },
         "土石方工程", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        item.m_strName = "土石方工程";
        Grid().InvalidateRow(1);
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        driver.DoubleClick(Grid().m_hWnd, CentreOf(1, "名称"));
        ASSERT_TRUE(Grid().IsEditing());
        EXPECT_EQ(Grid().GetEditor()->GetText(), CString("土石方工程"));
        const auto [left, width] = EditorTextExtent();
        const auto [first, last] = ShownSelection();
        EXPECT_EQ(first, left) << "the selected name begins where the text does";
        EXPECT_GE(last - first + 2, width) << "the whole name is shown selected";
        c.press();
        EXPECT_FALSE(Grid().IsEditing());
        EXPECT_EQ(item.m_strName, c.name);
        EXPECT_EQ(Cell(1, "名称"), c.name);
        EXPECT_EQ(doc->IsModified(), c.modified);
        EXPECT_EQ(frame->Of("retitle").empty(), !c.modified);
    }
}

TEST_F(XmListPageTest, TheFormulaDialogStoresTheFormulaOnOk) {
    OpenOnFirstSubProject();
    xm& item = *items->GetAt(1);
    for (UINT button : {IDCANCEL, IDOK}) {
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        AnswerFormulaDialog("5*5", button);
        Notify(VGN_EDITBUTTON, Column("公式"), 1);
        EXPECT_EQ(item.m_strFormula == "5*5", button == IDOK);
        EXPECT_EQ(bool(doc->IsModified()), button == IDOK);
        EXPECT_EQ(frame->Of("retitle").size(), button == IDOK ? 1u : 0u);
    }
}

} // namespace
