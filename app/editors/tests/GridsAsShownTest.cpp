// What the table editors' cell grids draw: every caption also while a grid has no rows (a new
// tower, earthwork table or weight table), a line the materials picker adds drawn as a refresh
// draws it, and the earthwork table's grid following the view's size.
#include "EditorsTestSupport.h"

#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/model/EarthworkTables.h"
#include "app/model/TableLists.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/ui/MessageLoop.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace editorstest;

namespace gridsasshowntest {

const std::vector<std::string> kEarthworkCaptions = {
    "编号",     "名称 ",     "土质",     "方量类型", "计算类型", "长",     "宽",    "高",
    "每坑方量", "马道方量", "每基坑数", "每基方量", "基数",     "总方量", "尖峰及施工基面开挖的土石方量"};

class GridsAsShownTest : public EditorViewTest {
public:
    // A view in a frame then made wide enough for every column of every grid (a form view makes
    // its frame as small as its form first).
    CView* Open(const CRuntimeClass* viewClass) {
        CView* view = OpenView(viewClass);
        frame->SetWindowPos(nullptr, 0, 0, 2400, 700, SWP_NOMOVE | SWP_NOZORDER);
        driver.Pump();
        return view;
    }
    GtView* OpenTower(gt* tower) {
        doc->m_pCurGt = tower;
        return dynamic_cast<GtView*>(Open(RUNTIME_CLASS(GtView)));
    }
    gt* NewTower(int components) {
        auto* tower = static_cast<gt*>(TableList(*doc, TableKind::towers).InsertNew(-1));
        for (int i = 0; i < components; ++i)
            tower->m_arrGj.Add(new gj);
        return tower;
    }
    TsfbView* OpenEarthworkTable() {
        doc->m_pCurTsfb = static_cast<tsfb*>(TableList(*doc, TableKind::earthworkTables).InsertNew(-1));
        return dynamic_cast<TsfbView*>(Open(RUNTIME_CLASS(TsfbView)));
    }
    ZlyslbView* OpenWeightTable() {
        doc->m_pCurZlyslb = static_cast<zlyslb*>(TableList(*doc, TableKind::transportTables).InsertNew(-1));
        return dynamic_cast<ZlyslbView*>(Open(RUNTIME_CLASS(ZlyslbView)));
    }
    // The captions among the texts the grid draws, in the order of `captions`; those missing are
    // left out, so a comparison with `captions` names them.
    static std::vector<std::string> CaptionsDrawn(CGridCtrl& grid, const std::vector<std::string>& captions) {
        const std::vector<std::string> drawn = DrawnWords(grid.GetSafeHwnd());
        std::vector<std::string> found;
        for (const std::string& caption : captions)
            if (std::find(drawn.begin(), drawn.end(), caption) != drawn.end())
                found.push_back(caption);
        return found;
    }
};

// Each grid with nothing in it still draws all its captions.
TEST_F(GridsAsShownTest, EmptyGridsDrawTheirCaptions) {
    const struct {
        const char* grid;
        std::function<CGridCtrl*(GridsAsShownTest&)> open;
        std::vector<std::string> captions;
    } cases[] = {
        {"a new tower's components",
         [](auto& t) {
             GtView* view = t.OpenTower(t.NewTower(0));
             view->SetActivePage(GtView::kPartsTab);
             return &view->m_partsPage.m_gjGrid;
         },
         {"编号", "属性(类型)", "名称(图纸名称或编号)", "数量", "单位", "  备     注  "}},
        {"the material lines before a component is chosen",
         [](auto& t) {
             GtView* view = t.OpenTower(t.NewTower(1));
             view->SetActivePage(GtView::kPartsTab);
             return &view->m_partsPage.m_zzclGrid;
         },
         {"编号", "材料编号", "材料名称及规格", "计量单位", "未损数量", "损耗", "单价", "计划单价",
          "市场单价", "单重", "运输类别"}},
        {"a new tower's earthwork",
         [](auto& t) {
             GtView* view = t.OpenTower(t.NewTower(0));
             view->SetActivePage(GtView::kEarthTab);
             return &view->m_earthPage.m_grid;
         },
         kEarthworkCaptions},
        {"a new earthwork table",
         [](auto& t) { return &t.OpenEarthworkTable()->m_grid; },
         kEarthworkCaptions},
        {"a new weight table's weights",
         [](auto& t) {
             ZlyslbView* view = t.OpenWeightTable();
             view->ShowPage(ZlyslbView::kWeightPage);
             return &view->m_weightGrid;
         },
         {"编号", "材料类别", "单位", "全线概（预）算量（含损耗）", "土石方工程", "基础工程", "杆塔工程",
          "架线工程", "附件工程", "电缆工程", "光缆工程", "合 计", "包装系数", "运输重量(t)"}},
        {"a new weight table's transport",
         [](auto& t) {
             ZlyslbView* view = t.OpenWeightTable();
             view->ShowPage(ZlyslbView::kTransportPage);
             return &view->m_transportGrid;
         },
         {"编号", "材料站", "项目名称", "运输重量(t)", "人 力", "汽 车", "拖拉机", "船 舶", "运距(km)",
          "吨公里"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        if (frame) {
            frame->DestroyWindow();
            frame = nullptr;
        }
        CGridCtrl* grid = c.open(*this);
        ASSERT_NE(grid, nullptr);
        driver.Pump();
        EXPECT_EQ(CaptionsDrawn(*grid, c.captions), c.captions);
    }
}

// A line the picker adds to the focused component is drawn as the next refresh draws the lines:
// numbered and in the cells' formats, under the captions of a filled grid. Its first line too.
TEST_F(GridsAsShownTest, PickedLinesAreDrawnAsARefreshDrawsThem) {
    for (int lines : {0, 2}) {
        SCOPED_TRACE(lines);
        if (frame) {
            frame->DestroyWindow();
            frame = nullptr;
        }
        gt* tower = NewTower(1);
        for (int i = 0; i < lines; ++i)
            tower->m_arrGj[0]->m_arrZzcl.Add(MakeLine("M", 1));
        GtView* view = OpenTower(tower);
        view->SetActivePage(GtView::kPartsTab);
        CGtPartsPage& parts = view->m_partsPage;
        parts.m_gjGrid.SetFocusCell(1, 2);
        driver.Pump();
        ASSERT_TRUE(PickMaterial("LGJ"));
        const std::vector<std::string> picked = DrawnTexts(parts.m_zzclGrid.GetSafeHwnd());
        view->Refresh();
        driver.Pump();
        EXPECT_EQ(picked, DrawnTexts(parts.m_zzclGrid.GetSafeHwnd()));
    }
}

// The grid keeps its top-left corner and follows the view's bottom-right corner, whatever size
// the view has when it is made and later.
TEST_F(GridsAsShownTest, EarthworkTableGridFollowsTheView) {
    doc->m_pCurTsfb = static_cast<tsfb*>(TableList(*doc, TableKind::earthworkTables).InsertNew(-1));
    auto* view = dynamic_cast<TsfbView*>(OpenView(RUNTIME_CLASS(TsfbView), "视图", CSize(1200, 800)));
    ASSERT_NE(view, nullptr);
    driver.Pump();
    const auto place = [&] {
        CRect client;
        view->GetClientRect(&client);
        CRect grid;
        ::GetWindowRect(view->m_grid.GetSafeHwnd(), &grid);
        view->ScreenToClient(&grid);
        CRect button;
        view->GetDlgItem(int(IDC_TSFB_NEW))->GetWindowRect(&button);
        view->ScreenToClient(&button);
        return std::vector<int>{client.right - grid.right, button.top - grid.bottom};
    };
    const std::vector<int> margins = place();
    ASSERT_EQ(margins.size(), 2u);
    EXPECT_GT(margins[0], 0);
    EXPECT_LT(margins[0], 30) << "the grid reaches to the view's right edge";
    EXPECT_GT(margins[1], 0);
    EXPECT_LT(margins[1], 30) << "the grid reaches down to the buttons";
    for (CSize size : {CSize(1600, 900), CSize(1300, 760)}) {
        frame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        driver.Pump();
        EXPECT_EQ(place(), margins) << size.cx;
    }
}

} // namespace gridsasshowntest
