// The fee calculation pane on the sample's calculated items, and the default library dialog's
// choice among libraries whose names share a beginning.
#include "ViewsTestSupport.h"

#include "app/model/SystemData.h"
#include "app/model/LibraryFiles.h"
#include "app/views/DefaultLibDlg.h"
#include "app/views/FyBrowView.h"
#include "app/views/ViewsIds.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Paths.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <string>

using namespace viewstest;

namespace {

class FeePaneTest : public HostedViewTest {
protected:
    // The pane's check state of the cell.
    int PaneCheck(int row, const char* field) {
        return SendGridNotify(*pane, Grid(), IDC_FY_GRID, VGN_GETCHECKSTATE, Column(field), row);
    }

    FyBrowView* pane = nullptr;
};

// The pane shows the last calculation's bases and amounts, read-only; zero numbers, bases without
// a figure and negative classifications show empty; without fee items nothing shows.
TEST_F(FeePaneTest, TheItemsFeesAfterTheCalculation) {
    doc->CalculateCosts();
    xm* item = nullptr;
    for (int s = 0; s < doc->m_arrZxm.GetSize() && !item; ++s)
        item = FindItem(doc->m_arrZxm[s]->m_xms,
                        [](const xm& x) { return x.m_arrQf.GetSize() > 3 && x.m_arrQf[0]->m_nAmount > 0; });
    ASSERT_NE(item, nullptr);
    item->m_arrQf[1]->m_nBase = 0;
    item->m_arrQf[2]->m_nClassMark = -1;
    item->m_arrQf[3]->m_nBase = qf::kNoBase; // its formula gave no figure
    doc->m_pCurXm = item;
    pane = dynamic_cast<FyBrowView*>(OpenView(RUNTIME_CLASS(FyBrowView)));
    ASSERT_NE(pane, nullptr);
    UseGrid(pane->m_grid, *pane, IDC_FY_GRID, *pane, "取费名称");
    ASSERT_EQ(pane->m_grid.GetRowCount(), item->m_arrQf.GetSize());
    EXPECT_EQ(pane->m_grid.GetFocusRow(), 0);
    const qf& first = *item->m_arrQf[0];
    CString amount;
    amount.Format("%d", first.m_nAmount);
    const struct {
        int row;
        const char *field, *text;
    } cases[] = {
        {0, "#", "1"},
        {0, "取费名称", first.m_strName.c_str()},
        {0, "金额", amount.c_str()},
        {0, "费率", "100.000"},
        {0, "归类标记", "直接费"},
        {1, "基数", ""},
        {2, "归类标记", ""},
        {3, "基数", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.row, c.field), c.text) << c.row << " " << c.field;
    for (int c = 0; c < pane->m_grid.GetColumns()->GetCount(); ++c)
        EXPECT_TRUE(pane->m_grid.GetColumn(c)->GetReadOnly()) << c;
    const int total = [&] {
        for (int i = 0; i < item->m_arrQf.GetSize(); ++i)
            if (item->m_arrQf[i]->m_bTotal)
                return i;
        return -1;
    }();
    ASSERT_GE(total, 0);
    EXPECT_EQ(PaneCheck(total, "合计项"), 1);
    EXPECT_EQ(PaneCheck(0, "合计项"), 0);

    // An item without fee items: no rows and no focus.
    xm empty(999, "空项目");
    doc->m_pCurXm = &empty;
    pane->Refresh();
    EXPECT_EQ(pane->m_grid.GetRowCount(), 0);
    EXPECT_EQ(pane->m_grid.GetFocusRow(), -1);
    doc->m_pCurXm = nullptr;
    frame->DestroyWindow();
    frame = nullptr;
}

// Two quota libraries whose display names share a beginning, the longer one listed first: the
// dialog preselects the document's own library, and OK keeps it.
class DefaultLibraryTest : public HostedViewTest {
protected:
    void SetUp() override {
        HostedViewTest::SetUp();
        const std::string folder = PathOf("sysdata");
        std::filesystem::create_directories(folder);
        WriteFileBytes(folder + "/dek.dat", gb::FromUtf8("[dek]\n2006定额(补充)=B06,b06.dek\n2006定额=A06,a06.dek\n"
                                                       "[zck]\n装材库=ZC,zc.zck\n"));
        LoadSystemData(folder.c_str(), GetProgramFolder(), nullptr);
    }
    void TearDown() override {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        HostedViewTest::TearDown();
    }
};

TEST_F(DefaultLibraryTest, TheDocumentsOwnLibraryIsPreselected) {
    CDefaultLibDlg dialog;
    dialog.m_strQuotaLib = "A06";
    dialog.m_strMaterialLib = "未列出";
    dialog.m_strEquipmentLib = "设备";
    std::string quota, material;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows()) {
            if (ui::GetWindowText(window).str() != "默认库设置")
                continue;
            quota = ui::GetWindowText(GetDlgItem(window, int(IDC_DEFAULT_QUOTA_LIB))).str();
            material = ui::GetWindowText(GetDlgItem(window, int(IDC_DEFAULT_MATERIAL_LIB))).str();
            PostMessage(window, WM_COMMAND, IDOK, 0);
        }
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(quota, "2006定额");
    EXPECT_EQ(material, "") << "a code no line has selects nothing";
    EXPECT_EQ(dialog.m_strQuotaLib, "A06");
    EXPECT_EQ(dialog.m_strMaterialLib, "未列出");
    EXPECT_EQ(dialog.m_strEquipmentLib, "设备");
    EXPECT_EQ(FindLibraryByName(LibraryKind::quota, "2006定额"), 1);
    EXPECT_EQ(FindLibraryByName(LibraryKind::quota, "2006"), -1);
}

} // namespace
