// The sub-project summary on a small outline built in code: every cell shown and typed, the colours
// of its columns and of excluded sub-projects, the record commands, the context menu, and
// sub-projects dragged out and dropped in, each against the document's modified flag and what the
// view asks of the tree.
#include "ViewsTestSupport.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/CommonIds.h"
#include "app/common/tests/PayloadSupport.h"
#include "app/views/ViewsIds.h"
#include "app/views/ZbBrowForm.h"

#include "platform/gdi/Image.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <vector>

using namespace viewstest;
using payloadtest::ImageOf;
using payloadtest::Offering;

namespace {

class ZbBrowFormTest : public HostedViewTest {
protected:
    std::unique_ptr<CLombDoc> MakeDocument() override { return SmallOutline(); }
    void OpenSummary(CSize frameSize = CSize(900, 700)) {
        view = dynamic_cast<ZbBrowForm*>(
            OpenView(RUNTIME_CLASS(ZbBrowForm), "工程概预算列表", frameSize));
        ASSERT_NE(view, nullptr);
        UseGrid(view->m_grid, *view, IDC_ZB_GRID, *view, "名称");
    }
    std::vector<int> Ids() const { return IdsOf(doc->m_arrZxm); }
    static CComPtr<IDataObject> Carried(const CLombDoc& from, int first, int last) {
        zxmArray carrier;
        for (int i = first; i <= last; ++i)
            carrier.AddCopy(from.m_arrZxm[i]);
        return Offering(kFormatZxmArray, ImageOf(carrier));
    }
    std::vector<std::string> Placed() const { return frame->Placed(doc.get()); }

    ZbBrowForm* view = nullptr;
};

TEST_F(ZbBrowFormTest, EveryCellShowsItsSubProjectsField) {
    zxm& subProject = *doc->m_arrZxm[1];
    subProject.m_strNote = "辅助设施";
    subProject.m_strFormula = "1+2";
    CostTotals& t = subProject.m_totals;
    t.m_nTotal = 1000, t.m_nBuilding = 0, t.m_nEquipmentColumn = 300, t.m_nInstall = 600;
    t.m_nOther = 100;
    OpenSummary();
    ASSERT_EQ(Grid().GetRowCount(), doc->m_arrZxm.GetSize());
    // The grid fills the view.
    RECT grid{}, form{};
    ::GetWindowRect(Grid().GetSafeHwnd(), &grid);
    view->GetClientRect(&form);
    EXPECT_EQ(grid.right - grid.left, form.right - form.left);
    EXPECT_EQ(grid.bottom - grid.top, form.bottom - form.top);
    const struct {
        const char* field;
        std::string text;
    } cells[] = {
        {"#", "2"},           {"序号", "二"},     {"名称", "辅助设施工程"}, {"公式", "1+2"},
        {"合计", "1000"},     {"建筑", ""},       {"设备", "300"},          {"安装", "600"},
        {"其它", "100"},      {"说明", "辅助设施"}, {"不计算", ""},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Cell(1, c.field), c.text) << c.field;
    for (int excluded : {0, 1}) {
        subProject.m_bExcluded = excluded;
        NMVGRID record;
        record.hdr.hwndFrom = Grid().GetSafeHwnd();
        record.hdr.idFrom = IDC_ZB_GRID;
        record.hdr.code = VGN_GETCHECKSTATE;
        record.col = Column("不计算");
        record.row = 1;
        record.checkState = 3;
        view->SendMessage(WM_NOTIFY, IDC_ZB_GRID, reinterpret_cast<LPARAM>(&record));
        EXPECT_EQ(record.checkState, excluded);
    }
    EXPECT_FALSE(doc->IsModified());
}

// The total and the columns have colours of their own; an excluded sub-project greys its whole
// row over them.
TEST_F(ZbBrowFormTest, ColumnsAndExcludedRowsHaveTheirColours) {
    OpenSummary();
    const auto plain = CellColors(0, "名称");
    const COLORREF grey = RGB(128, 128, 128);
    const struct {
        const char* field;
        int excluded;
        COLORREF background;
    } cases[] = {
        {"合计", 0, RGB(200, 250, 250)}, {"建筑", 0, RGB(227, 227, 227)},
        {"设备", 0, RGB(227, 227, 227)}, {"安装", 0, RGB(227, 227, 227)},
        {"其它", 0, RGB(227, 227, 227)}, {"合计", 1, RGB(205, 205, 205)},
        {"建筑", 1, RGB(205, 205, 205)}, {"名称", 1, RGB(205, 205, 205)},
        {"#", 1, RGB(205, 205, 205)},
    };
    for (const auto& c : cases) {
        doc->m_arrZxm[0]->m_bExcluded = c.excluded;
        const auto colors = CellColors(0, c.field);
        EXPECT_EQ(colors.first, c.background) << c.field << c.excluded;
        EXPECT_EQ(colors.second, grey) << c.field << c.excluded;
    }
    doc->m_arrZxm[0]->m_bExcluded = 0;
    EXPECT_EQ(CellColors(0, "名称"), plain);
    EXPECT_EQ(CellColors(0, "说明"), plain);
}

// Every stored edit marks the document; the caption's fields retitle the node; the totals are
// the calculation's and take nothing.
TEST_F(ZbBrowFormTest, EditsAreStoredAndMarkTheDocument) {
    OpenSummary();
    zxm& subProject = *doc->m_arrZxm[0];
    const int total = subProject.m_totals.m_nTotal;
    const int install = subProject.m_totals.m_nInstall;
    const struct {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> stored;
        bool modified;
        const char* request;
        int image;
    } cases[] = {
        {"code", [&] { TypeCell(0, "序号", "甲"); }, [&] { return subProject.m_strSeq == "甲"; },
         true, "retitle", 0},
        {"name", [&] { TypeCell(0, "名称", "本体"); },
         [&] { return subProject.m_strName == "本体"; }, true, "retitle", 0},
        {"formula", [&] { TypeCell(0, "公式", "1+1"); },
         [&] { return subProject.m_strFormula == "1+1"; }, true, "retitle", 0},
        {"note", [&] { TypeCell(0, "说明", "注"); }, [&] { return subProject.m_strNote == "注"; },
         true, "", 0},
        {"total typed", [&] { TypeCell(0, "合计", "5"); },
         [&] { return subProject.m_totals.m_nTotal == total; }, false, "", 0},
        {"amount typed", [&] { TypeCell(0, "安装", "5"); },
         [&] { return subProject.m_totals.m_nInstall == install; }, false, "", 0},
        {"row number set", [&] { Notify(VGN_SETCELLTEXT, Column("#"), 0, "5"); },
         [&] { return Cell(0, "#") == "1"; }, false, "", 0},
        {"excluded", [&] { Notify(VGN_CHECKCLICK, Column("不计算"), 0); },
         [&] { return subProject.m_bExcluded == 1; }, true, "image", 44},
        {"included", [&] { Notify(VGN_CHECKCLICK, Column("不计算"), 0); },
         [&] { return subProject.m_bExcluded == 0; }, true, "image", 28},
        {"formula dialog",
         [&] {
             AnswerFormulaDialog("2*3", IDOK);
             Notify(VGN_EDITBUTTON, Column("公式"), 0);
         },
         [&] { return subProject.m_strFormula == "2*3"; }, true, "retitle", 0},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        c.edit();
        EXPECT_TRUE(c.stored()) << c.name;
        EXPECT_EQ(bool(doc->IsModified()), c.modified) << c.name;
        if (*c.request == '\0') {
            EXPECT_TRUE(frame->requests.empty()) << c.name;
            continue;
        }
        const auto requests = frame->Of(c.request);
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].record, &subProject) << c.name;
        if (c.image) {
            EXPECT_EQ(requests[0].image, c.image) << c.name;
        }
    }
}

// A formula typed into "基本预备费"'s cell (row 4) is taken only when the calculation can compute
// it: one that does not read, names what no sub-project or item publishes, or divides by 0 is
// refused with the formula editor's message and the place of the fault, once the grid's edit
// has ended, and the sub-project keeps its formula.
TEST_F(ZbBrowFormTest, TypedFormulasAreCheckedAgainstTheEstimate) {
    OpenSummary();
    zxm& reserve = *doc->m_arrZxm[4];
    const CString kept = reserve.m_strFormula;
    const struct {
        const char* typed;
        const char* told; // "" when taken
    } cases[] = {
        {"((1+", "计算公式有误: 左括号没有对应的右括号(第1个字符处)"},
        {"(架空线路本体工程+不存在工程)*0.03",
         "计算公式有误: “不存在工程”不是子项目或项目的名称，也不是它们的费用(第11个字符处)"},
        {"架空线路本体工程.费用", "计算公式有误: “架空线路本体工程.费用”不是子项目或项目的名称，"
                               "也不是它们的费用(第1个字符处)"},
        {"架空线路本体工程/0", "计算公式有误: 除数为零(第9个字符处)"},
        {"架空线路本体工程;2", "计算公式有误: 公式中不能有字符“;”(第9个字符处)"},
        {"架空线路本体工程.安装*0.03", ""},
        {"(工地运输+导线架设)*0.1", ""}, // items publish their figures too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        reserve.m_strFormula = kept;
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        EXPECT_EQ(TypeCellTold(4, "公式", c.typed), c.told);
        const CString formula = *c.told ? kept : CString(c.typed);
        EXPECT_EQ(reserve.m_strFormula, formula);
        EXPECT_EQ(Cell(4, "公式"), formula.str());
        EXPECT_EQ(bool(doc->IsModified()), !*c.told);
        EXPECT_EQ(frame->Of("retitle").size(), *c.told ? 0u : 1u);
    }
}

// Each command changes the sub-projects, the focus and the document, and places or removes the
// nodes under the budget list at the sub-projects' rows.
TEST_F(ZbBrowFormTest, EachCommandChangesTheSubProjectsAndTheirNodes) {
    OpenSummary();
    const std::vector<int> ids = Ids();
    ASSERT_EQ(ids.size(), 6u);
    const int next = doc->m_nNextZxmId;
    const auto at = NodeAt;
    // After the last, a new sub-project is the last one, whose total the forms print: that is
    // told.
    const std::vector<RecordCommandCase> cases = {
        {"insert before", ID_REC_INSERT_BEFORE, 2, IDOK,
         {ids[0], ids[1], next, ids[2], ids[3], ids[4], ids[5]}, 2, {at(next, 2)}, 0},
        {"insert after", ID_REC_INSERT_AFTER, 6, IDOK,
         {ids[0], ids[1], next, ids[2], ids[3], ids[4], ids[5], next + 1}, 6, {at(next + 1, 7)}, 0,
         "最后一个子项目现在是“八、新建扩大单位工程”，报表中的工程总投资（及各子项目所占的比例）"
         "取自最后一个子项目，因此现在取自它，不再取自“七、工程静态投资”。"},
        {"move up", ID_REC_MOVEUP, 3, IDOK,
         {ids[0], ids[1], ids[2], next, ids[3], ids[4], ids[5], next + 1}, 2, {at(ids[2], 2)}, 1},
        {"move down", ID_REC_MOVEDOWN, 0, IDOK,
         {ids[1], ids[0], ids[2], next, ids[3], ids[4], ids[5], next + 1}, 1, {at(ids[0], 1)}, 1},
        {"delete cancelled", ID_REC_DELETE, 3, IDCANCEL,
         {ids[1], ids[0], ids[2], next, ids[3], ids[4], ids[5], next + 1}, 3, {}, 0},
        {"delete", ID_REC_DELETE, 3, IDOK,
         {ids[1], ids[0], ids[2], ids[3], ids[4], ids[5], next + 1}, 3, {}, 1},
        {"new", ID_REC_APPEND, 1, IDOK,
         {ids[1], ids[0], ids[2], ids[3], ids[4], ids[5], next + 1, next + 2}, 7,
         {at(next + 2, 7)}, 0,
         "最后一个子项目现在是“八、新建扩大单位工程”，报表中的工程总投资（及各子项目所占的比例）"
         "取自最后一个子项目，因此现在取自它，不再取自“七、新建扩大单位工程”。"},
    };
    RunRecordCommands(cases, [&] { return Ids(); }, doc.get());
    EXPECT_EQ(doc->m_arrZxm[6]->m_strName, CString("新建扩大单位工程"));

    // A copy of an excluded sub-project: new ids throughout, "(复制)", the note and flags kept.
    zxm& source = *doc->m_arrZxm[0];
    source.m_bExcluded = 1;
    source.m_strNote = "说明";
    const int nextItem = doc->m_nNextXmId;
    FocusRow(0);
    frame->requests.clear();
    Command(ID_REC_COPY);
    const zxm& copy = *doc->m_arrZxm[1];
    EXPECT_EQ(copy.m_strName, source.m_strName + "(复制)");
    EXPECT_EQ(copy.m_nId, next + 3);
    EXPECT_EQ(copy.m_strNote, CString("说明"));
    EXPECT_EQ(copy.m_bExcluded, 1);
    ASSERT_EQ(copy.m_xms.GetSize(), source.m_xms.GetSize());
    EXPECT_EQ(copy.m_xms.GetAt(0)->m_nId, nextItem);
    EXPECT_EQ(Grid().GetFocusRow(), 0);
    EXPECT_EQ(Placed(), std::vector<std::string>{at(next + 3, 1)});

    // Without a focus row the inserts do nothing.
    Grid().SetFocusCell(CGridCoord(Column("名称"), -1));
    const std::vector<int> before = Ids();
    Command(ID_REC_INSERT_BEFORE);
    Command(ID_REC_INSERT_AFTER);
    EXPECT_EQ(Ids(), before);

    // Delete all: every sub-project, the budget list's nodes, and the focus.
    FocusRow(2);
    frame->requests.clear();
    driver.AnswerMessageBox(IDOK);
    Command(ID_REC_CLEAR);
    EXPECT_EQ(doc->m_arrZxm.GetSize(), 0);
    EXPECT_EQ(Grid().GetRowCount(), 0);
    EXPECT_EQ(Grid().GetFocusRow(), -1);
    ASSERT_EQ(frame->Of("remove children").size(), 1u);
    EXPECT_EQ(frame->Of("remove children")[0].parent, doc.get());
    EXPECT_EQ(doc->m_pCurZxm, nullptr);
    // New then adds row 0 and focuses it.
    Command(ID_REC_APPEND);
    EXPECT_EQ(doc->m_arrZxm.GetSize(), 1);
    EXPECT_EQ(Grid().GetFocusRow(), 0);
}

TEST_F(ZbBrowFormTest, TheRecordCommandsFollowTheRows) {
    OpenSummary();
    auto states = [&] {
        return EnabledRecordCommands([&](unsigned id) { return view->IsRecordCommandEnabled(id); });
    };
    const struct {
        int focus;
        std::string enabled;
    } cases[] = {{0, "001101111111"}, {3, "111111111111"}, {5, "110010111111"}};
    for (const auto& c : cases) {
        FocusRow(c.focus);
        EXPECT_EQ(states(), c.enabled) << c.focus;
    }
    // The context menu greys "全部删除" only without rows.
    for (bool empty : {false, true}) {
        if (empty) {
            driver.AnswerMessageBox(IDOK);
            Command(ID_REC_CLEAR);
            EXPECT_EQ(states(), "000000111000");
        }
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_GRID_RCLICK));
        view->PrepareContextMenu(*menu.GetSubMenu(0));
        EXPECT_EQ((menu.GetSubMenu(0)->GetMenuState(ID_REC_CLEAR, MF_BYCOMMAND) & MF_GRAYED) != 0,
                  empty);
    }
    // A command chosen from the menu reaches the view: "新建".
    driver.WhenStalled([&] {
        EXPECT_TRUE(ui::ShownMenuWindow());
        for (int i = 0; i < 7; ++i)
            driver.Press(VK_DOWN);
        driver.Press(VK_RETURN);
    });
    Notify(VGN_RBUTTONDOWN, Column("名称"), 0);
    EXPECT_EQ(doc->m_arrZxm.GetSize(), 1);
}

// The frame shrinks to fit the form where it is larger, and never grows for it.
TEST_F(ZbBrowFormTest, TheFrameShrinksToTheFormButNeverGrows) {
    const struct {
        CSize frame;
        bool narrower, lower; // the frame gets narrower or lower to fit
    } cases[] = {{{900, 700}, true, true}, {{500, 300}, false, false}, {{900, 300}, true, false}};
    for (const auto& c : cases) {
        OpenSummary(c.frame);
        const CSize form = view->GetTotalSize();
        CRect window, client;
        frame->GetWindowRect(&window);
        view->GetClientRect(&client);
        const CSize chrome(window.Width() - client.Width(), window.Height() - client.Height());
        EXPECT_EQ(window.Width(), c.narrower ? form.cx + chrome.cx : c.frame.cx) << c.frame.cx;
        EXPECT_EQ(window.Height(), c.lower ? form.cy + chrome.cy : c.frame.cy) << c.frame.cy;
        frame->DestroyWindow();
        frame = nullptr;
    }
}

// The record toolbar in small, as a library module beside the program's: three 4x4 buttons of
// their own colours on the toolbar's transparent grey, whose top-left pixel is left grey.
constexpr COLORREF kFirstButton = RGB(200, 0, 0);
constexpr COLORREF kNewButton = RGB(0, 160, 0);
constexpr COLORREF kClearButton = RGB(0, 0, 220);

void RegisterSmallRecordToolbar() {
    static const bool registered = [] {
        ui::ModuleResources resources;
        resources.toolbars[ui::ResourceName(int(IDR_RECORD_TOOLBAR))] =
            ui::ToolbarResource{.bitmap = int(IDR_RECORD_TOOLBAR),
                                .width = 4,
                                .height = 4,
                                .commands = {ID_REC_FIRST, 0, ID_REC_APPEND, ID_REC_CLEAR}};
        resources.images[ui::ResourceName(int(IDR_RECORD_TOOLBAR))] =
            ui::ImageResource{12,
                              4,
                              {{'.', RGB(192, 192, 192)},
                               {'r', kFirstButton},
                               {'g', kNewButton},
                               {'b', kClearButton}},
                              {".rrr.ggg.bbb", "rrrrggggbbbb", "rrrrggggbbbb", "rrrrggggbbbb"}};
        AfxAddResourceModule(ui::RegisterResources("record-toolbar-test", std::move(resources)));
        return true;
    }();
    (void)registered;
}

TEST_F(ZbBrowFormTest, TheContextMenuShowsTheRecordToolbarsPictures) {
    RegisterSmallRecordToolbar();
    OpenSummary();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_GRID_RCLICK));
    CMenu& popup = *menu.GetSubMenu(0);
    view->PrepareContextMenu(popup);
    const struct {
        unsigned command;
        COLORREF picture; // CLR_NONE: the command has no button and its item no picture
    } cases[] = {
        {ID_REC_FIRST, kFirstButton}, {ID_REC_APPEND, kNewButton}, {ID_REC_CLEAR, kClearButton},
        {ID_REC_PREV, CLR_NONE},      {ID_REC_DELETE, CLR_NONE},   {ID_REC_EXPORT, CLR_NONE},
    };
    for (const auto& c : cases) {
        const auto picture = ui::MenuItemPicture(popup, c.command, MF_BYCOMMAND);
        if (c.picture == CLR_NONE) {
            EXPECT_FALSE(picture) << c.command;
            continue;
        }
        ASSERT_TRUE(picture) << c.command;
        EXPECT_EQ(picture->Width(), 4) << c.command;
        EXPECT_EQ(picture->Pixel(1, 1), c.picture) << c.command;
        // The toolbar's grey shows through, as on the button.
        EXPECT_EQ(picture->Alpha(0, 0), 0) << c.command;
    }
}

// A move drop takes exactly the summary's own dragged block; a move from another document whose
// sub-projects carry the same ids removes nothing here.
TEST_F(ZbBrowFormTest, AMoveTakesExactlyItsOwnBlockAndAnyOtherDropCopies) {
    OpenSummary();
    const std::vector<int> ids = Ids();
    const struct {
        int target;
        std::vector<int> order;
    } cases[] = {
        {4, {0, 3, 1, 2, 4, 5}},
        {0, {1, 2, 0, 3, 4, 5}},
        {-2, {0, 3, 4, 5, 1, 2}},
        {1, {0, 1, 2, 3, 4, 5}},
        {2, {0, 1, 2, 3, 4, 5}},
        {3, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        RestoreOrder(doc->m_arrZxm, ids);
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        view->m_drag = RowBlockDrag{doc.get(), 1, 2};
        view->m_bDragging = 1;
        DropOnRow(c.target, "DROPEFFECT_MOVE", Carried(*doc, 1, 2));
        view->m_bDragging = 0;
        std::vector<int> expected;
        for (int position : c.order)
            expected.push_back(ids[position]);
        EXPECT_EQ(Ids(), expected) << c.target;
        const bool moved = c.order != std::vector<int>{0, 1, 2, 3, 4, 5};
        EXPECT_EQ(bool(doc->IsModified()), moved) << c.target;
        EXPECT_EQ(frame->Of("remove").size(), moved ? 2u : 0u) << c.target;
        EXPECT_EQ(Placed().size(), moved ? 2u : 0u) << c.target;
    }

    // Another estimate whose sub-projects carry the same ids. Copies dropped below the last row go
    // where appended sub-projects go: before 工程静态投资, which sums the others.
    RestoreOrder(doc->m_arrZxm, ids);
    std::unique_ptr<CLombDoc> other = SmallOutline();
    ASSERT_EQ(other->m_arrZxm[1]->m_nId, ids[1]);
    const int next = doc->m_nNextZxmId;
    frame->requests.clear();
    DropOnRow(-2, "DROPEFFECT_MOVE", Carried(*other, 1, 2));
    ASSERT_EQ(doc->m_arrZxm.GetSize(), 8);
    EXPECT_EQ(Ids(), (std::vector<int>{ids[0], ids[1], ids[2], ids[3], ids[4], next, next + 1,
                                       ids[5]}));
    // This estimate holds the names already: the copies take names of their own.
    EXPECT_EQ(doc->m_arrZxm[5]->m_strName, other->m_arrZxm[1]->m_strName + "(复制)");
    EXPECT_EQ(doc->m_arrZxm[6]->m_strName, other->m_arrZxm[2]->m_strName + "(复制)");
    EXPECT_TRUE(frame->Of("remove").empty());
    // The dropped rows are focused and selected.
    EXPECT_EQ(Grid().GetFocusRow(), 5);
    EXPECT_EQ(Grid().GetSelectionRect().top, 5);
    EXPECT_EQ(Grid().GetSelectionRect().bottom, 6);

    const size_t boxes = driver.MessageBoxes().size();
    DropOnRow(0, "DROPEFFECT_COPY", Offering(kFormatZxmArray, std::string("\xff\xff\xff\x7f", 4)));
    EXPECT_EQ(doc->m_arrZxm.GetSize(), 8);
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, "Drop MY_ZXMARRAY failed");
}

} // namespace
