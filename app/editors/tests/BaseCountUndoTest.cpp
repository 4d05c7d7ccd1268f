// A tower's base count taken back gives back exactly what was there, through real keys: the
// towers of the sample estimate, their base counts changed by a paste into the tower list
// (Ctrl+V) or typed on the information page, then taken back (Ctrl+Z), hold again every stored
// figure of themselves and of their earthwork rows, to the bit, the peak and base-face volume
// (施工基面) among them, which following the count rounds to two decimals.
#include "EditorsTestSupport.h"

#include "app/common/tests/PayloadSupport.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/model/TableLists.h"
#include "app/model/Towers.h"
#include "app/views/JsbView.h"

#include "platform/ui/Keys.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

using namespace editorstest;

namespace basecountundotest {

class BaseCountUndoTest : public EditorViewTest, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override {
        EditorViewTest::SetUp();
        ASSERT_EQ(doc->m_arrGt.GetSize(), 4);
        tower = doc->m_arrGt[0];
        ASSERT_EQ(tower->m_strName, "ZM1-24");
        ASSERT_EQ(tower->m_nBaseCount, 38);
        ASSERT_EQ(tower->m_arrTsf.GetSize(), 2);
        // A base face typed by hand, of no whole share per base: brought to 12 bases it is 42.10,
        // which brought back to 38 would be 133.32; brought to 0 it is 0 and stays 0.
        tower->m_arrTsf[0]->m_fPeakVolume = 133.33f;
    }

    // Every tower as stored, its earthwork rows with it.
    std::vector<std::string> Images() {
        std::vector<std::string> images;
        for (int i = 0; i < doc->m_arrGt.GetSize(); ++i)
            images.push_back(payloadtest::ImageOf(*doc->m_arrGt[i]));
        return images;
    }
    // What a failure shows: each tower's count and its rows' counts, totals and base faces.
    std::string Figures() {
        std::string text;
        for (int i = 0; i < doc->m_arrGt.GetSize(); ++i) {
            const gt& each = *doc->m_arrGt[i];
            text += each.m_strName.str() + " " + std::to_string(each.m_nBaseCount) + ":";
            for (int j = 0; j < each.m_arrTsf.GetSize(); ++j) {
                const tsf& row = *each.m_arrTsf[j];
                char figures[100];
                std::snprintf(figures, sizeof figures, " [%d %.9g %.9g]", row.m_nBaseCount,
                              row.m_fTotalVolume, row.m_fPeakVolume);
                text += figures;
            }
            text += "\n";
        }
        return text;
    }

    PasteGrid OpenTowers() {
        CloseFrame();
        auto* view = dynamic_cast<JsbView*>(
            OpenList(RUNTIME_CLASS(JsbView), TableList(*doc, TableKind::towers).ListObject()));
        const PasteGrid grid = OfGrid(view->m_grid);
        driver.Pump();
        return grid;
    }
    GtView* OpenTower(int tab) {
        CloseFrame();
        doc->m_pCurGt = tower;
        auto* view = dynamic_cast<GtView*>(OpenView(RUNTIME_CLASS(GtView)));
        view->SetActivePage(tab);
        driver.Pump();
        return view;
    }
    // A row copied by its number, or it and `more` rows below chosen from its first field to
    // their last with Shift held, and pasted from a cell of another row.
    void CopyRows(const PasteGrid& grid, int from, int more, int to, int col) {
        driver.Advance(1000);
        ClickCell(grid, from, more > 0 ? 1 : 0);
        if (more > 0) {
            driver.KeyDown(VK_SHIFT);
            ClickCell(grid, from + more, grid.columns - 1);
            driver.KeyUp(VK_SHIFT);
        }
        driver.Press('C', ui::TestDriver::Ctrl);
        driver.Advance(1000);
        ClickCell(grid, to, col);
        EXPECT_EQ(PressWithCtrl('V'), "");
    }
    HWND FoundationsBox() {
        return view->m_infoPage.GetDlgItem(int(IDC_GT_FOUNDATIONS))->GetSafeHwnd();
    }
    void TypeFoundations(const char* count) {
        view = OpenTower(GtView::kInfoTab);
        driver.Click(FoundationsBox());
        ::SendMessage(FoundationsBox(), EM_SETSEL, 0, -1);
        driver.Type(count);
        driver.Pump();
    }
    void LeaveTheBox() {
        driver.Press(VK_TAB);
        driver.Pump();
    }
    // Ctrl+Z in the box, clicked first (it may have been left).
    void TakeBackInTheBox() {
        driver.Click(FoundationsBox());
        PressWithCtrl('Z');
        EXPECT_EQ(ui::GetWindowText(FoundationsBox()).str(), "38");
    }

    gt* tower = nullptr;
    GtView* view = nullptr;
};

// One road, from the sample estimate: what the user changes and how it is taken back.
struct UndoRoad {
    const char* what;
    void (*change)(BaseCountUndoTest&);
    void (*takeBack)(BaseCountUndoTest&);
};

void CtrlZ(BaseCountUndoTest& t) {
    EXPECT_EQ(t.PressWithCtrl('Z'), "");
}

void CtrlZInTheBox(BaseCountUndoTest& t) {
    t.TakeBackInTheBox();
}

const UndoRoad kRoads[] = {
    {"a tower's row copied onto another's in the tower list",
     [](BaseCountUndoTest& t) { t.CopyRows(t.OpenTowers(), 1, 0, 0, 1); }, CtrlZ},
    {"two towers' rows copied onto two others'",
     [](BaseCountUndoTest& t) { t.CopyRows(t.OpenTowers(), 1, 1, 0, 1); }, CtrlZ},
    {"0 pasted into a tower's 基数",
     [](BaseCountUndoTest& t) {
         const PasteGrid grid = t.OpenTowers();
         t.ClickCell(grid, 0, 2);
         EXPECT_EQ(t.PasteText("0"), "");
     },
     CtrlZ},
    {"基数 typed and taken back in its box", [](BaseCountUndoTest& t) { t.TypeFoundations("12"); },
     CtrlZInTheBox},
    {"基数 typed, the box left, and taken back in it",
     [](BaseCountUndoTest& t) {
         t.TypeFoundations("12");
         t.LeaveTheBox();
     },
     CtrlZInTheBox},
    {"a tower's earthwork row copied onto another",
     [](BaseCountUndoTest& t) {
         t.CopyRows(OfGrid(t.OpenTower(GtView::kEarthTab)->m_earthPage.m_grid), 2, 0, 1, 1);
     },
     CtrlZ},
};

TEST_P(BaseCountUndoTest, TakingTheCountBackGivesBackEveryStoredFigure) {
    const UndoRoad& road = kRoads[GetParam()];
    SCOPED_TRACE(road.what);
    const std::vector<std::string> before = Images();
    const std::string figures = Figures();
    road.change(*this);
    ASSERT_NE(Images(), before) << "the change was made";
    const std::string changed = Figures();
    road.takeBack(*this);
    EXPECT_EQ(Figures(), figures) << "changed to:\n" << changed;
    EXPECT_TRUE(Images() == before) << "every stored field as it was";
}

INSTANTIATE_TEST_SUITE_P(Roads, BaseCountUndoTest, ::testing::Range(0, int(std::size(kRoads))));

} // namespace basecountundotest
