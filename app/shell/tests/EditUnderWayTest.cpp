// What the user is typing is part of the estimate: a value left in its cell editor (or in a box
// that stores on leaving) is stored before a command saves, closes, prints or calculates the
// estimate, or before another node, page or estimate is shown. A text its cell refuses keeps the
// command from running, with the cell's message, and waits in the cell to be mended. Driven as a
// user does, by clicks and keys on a copy of the sample estimate.

#include "AppTestSupport.h"

#include "app/model/FeeTable.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/shell/HTreeView.h"
#include "app/views/QfbView.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

#include "platform/mfc/Archive.h"
#include "platform/base/File.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <string>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

using Driver = ui::TestDriver;

// Pop-up menus: a frame of 3 pixels, items 19 high, separators 7.
constexpr int kMenuFrame = 3;
constexpr int kMenuItem = 19;
constexpr int kMenuSeparator = 7;

class EditUnderWayTest : public SampleAppTest {
protected:
    std::string StartPath() override {
        fs::copy_file(Home() + "/Samples/sample.tnd", Path(), fs::copy_options::overwrite_existing);
        return Path();
    }
    std::string Path() const { return Folder() + "/预算.tnd"; }

    // The estimate as its file holds it now.
    std::unique_ptr<CLombDoc> Saved() {
        auto saved = std::make_unique<CLombDoc>();
        CFile file(Path().c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        saved->Serialize(ar);
        return saved;
    }

    XmPropertyView* ItemView() const { return dynamic_cast<XmPropertyView*>(frame->GetDataView()); }
    CVirtualGridCtrl& RowsGrid() const { return ItemView()->m_deRowsPage.m_grid; }
    static int Column(CVirtualGridCtrl& grid, const char* field) {
        for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
            if (grid.GetColumn(c)->GetFieldName() == field)
                return c;
        ADD_FAILURE() << field;
        return 0;
    }
    static POINT CellPoint(CVirtualGridCtrl& grid, const char* field, int row) {
        const RECT rect = grid.GetCellRect(CGridCoord(Column(grid, field), row));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // The quota row YX3-3 of item 3 基础工程, its 计算公式 cell clicked and the text typed into it
    // without Enter.
    de* TypeIntoQuotaFormula(const char* text) {
        xm* item = ItemNamed("基础工程");
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        ClickNode(item);
        EXPECT_EQ(ItemView()->GetActiveIndex(), kXmQuotaRowTab);
        int row = 0;
        while (row < item->m_arrDe.GetSize() && item->m_arrDe[row]->m_strQuotaNo != "YX3-3")
            ++row;
        EXPECT_LT(row, item->m_arrDe.GetSize());
        driver.Click(RowsGrid().m_hWnd, CellPoint(RowsGrid(), "公式", row));
        driver.Type(text);
        driver.Pump();
        EXPECT_TRUE(RowsGrid().IsEditing());
        return item->m_arrDe[row];
    }
    static de* QuotaRow(CLombDoc& estimate, const char* quotaNo) {
        for (int s = 0; s < estimate.m_arrZxm.GetSize(); ++s)
            for (int i = 0; i < estimate.m_arrZxm[s]->m_xms.GetSize(); ++i) {
                xm* item = estimate.m_arrZxm[s]->m_xms.GetAt(i);
                for (int r = 0; r < item->m_arrDe.GetSize(); ++r)
                    if (item->m_arrDe[r]->m_strQuotaNo == quotaNo)
                        return item->m_arrDe[r];
            }
        return nullptr;
    }

    // The centre of the command's item in the pop-up menu.
    static POINT ItemPoint(HMENU popup, UINT id) {
        int y = kMenuFrame;
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
            const UINT item = ::GetMenuItemID(popup, i);
            if (item == id)
                return POINT{40, y + kMenuItem / 2};
            y += item == 0 ? kMenuSeparator : kMenuItem;
        }
        ADD_FAILURE() << "no command " << id;
        return POINT{0, 0};
    }
    // 文件 opened with a click on the menu bar, and the command clicked in it.
    void ChooseFromFileMenuWithTheMouse(UINT id) {
        driver.Idle();
        HWND main = MainFrame()->m_hWnd;
        HMENU file = ::GetSubMenu(::GetMenu(main), 0);
        driver.WhenStalled([this, file, id] { driver.Click(ui::ShownMenuWindow(), ItemPoint(file, id)); });
        POINT bar{15, -::GetSystemMetrics(SM_CYMENU) / 2};
        ::ClientToScreen(main, &bar);
        driver.ScreenMouse(bar, true);
        driver.ScreenMouse(bar, false);
        driver.Pump();
    }
};

TEST_F(EditUnderWayTest, CtrlSSavesTheValueStillInItsCell) {
    de* row = TypeIntoQuotaFormula("99");
    ASSERT_NE(row, nullptr);
    driver.Press('S', Driver::Ctrl);
    driver.Pump();
    EXPECT_EQ(row->m_strQuantityFormula, "99");
    EXPECT_FALSE(doc->IsModified());
    const std::unique_ptr<CLombDoc> file = Saved();
    de* saved = QuotaRow(*file, "YX3-3");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_strQuantityFormula, "99");
    EXPECT_FLOAT_EQ(saved->m_fQuantity, 99.f);
    // 文件→关闭: nothing is left to ask about.
    const size_t boxes = driver.MessageBoxes().size();
    ChooseFromFileMenuWithTheMouse(ID_FILE_CLOSE);
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_EQ(driver.MessageBoxes().size(), boxes);
}

} // namespace
