// Text from another program lands in its columns: under an Xvfb of the test's own, another X
// client owns the CLIPBOARD selection and offers the quota rows as this program copies them (the
// row numbers, 序号, first) or as a spreadsheet does (a line of captions above), and Ctrl+V on the
// quota-row grid puts every field into the column it came from, as a copy made inside the program
// does, and makes the rows the lines need past the last.
#include "ViewsTestSupport.h"

#include "app/grid/VirtualGrid.h"
#include "app/model/ProjectStructure.h"
#include "app/model/QuotaRows.h"
#include "app/views/DeRowsPage.h"
#include "app/views/XmPropertyView.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/X11Presenter.h"
#include "platform/ui/tests/OtherXProgram.h"
#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace viewstest;

namespace foreigntextpastetest {

class ForeignTextPasteTest : public QuotaRowsViewTest {
protected:
    void SetUp() override {
        QuotaRowsViewTest::SetUp();
        const std::string xvfb = xvfbtest::FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "no Xvfb binary";
        ASSERT_TRUE(m_server.Start(xvfb)) << "Xvfb did not start";
        ui::SetPresenter(ui::CreateX11Presenter(m_server.Name().c_str()));
        ASSERT_STREQ(ui::GetPresenter().Name(), "x11");
        m_other = std::make_unique<xvfbtest::OtherXProgram>(m_server.Name());
        ASSERT_TRUE(m_other->Connected());
    }
    void TearDown() override {
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        frame = nullptr;
        m_other.reset();
        ui::SetPresenter(ui::CreateNullPresenter());
        QuotaRowsViewTest::TearDown();
    }

    void ClickCell(int row, const char* field) {
        driver.Advance(1000); // never a double click with the click before
        const RECT cell = Grid().GetCellRect(CGridCoord(Column(field), row));
        driver.Click(Grid().GetSafeHwnd(),
                     POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }
    // The other program copies the text; Ctrl+V on the grid. The message shown, empty for none.
    std::string PasteFromOtherProgram(const std::string& text) {
        m_other->Copy({{"UTF8_STRING", text}}, xvfbtest::Manner::InPieces);
        driver.Pump();
        const size_t told = driver.MessageBoxes().size();
        driver.Press('V', ui::TestDriver::Ctrl);
        driver.Pump();
        return driver.MessageBoxes().size() > told ? driver.MessageBoxes().back().text : std::string();
    }
    // Every column of the row but its number.
    std::vector<std::string> RowTexts(int row) {
        std::vector<std::string> texts;
        for (const char* field : {"定额号", "定额名称", "单位", "公式", "数量", "人工", "材料",
                                  "机械", "人工系数", "类别", "装材损耗", "备注"})
            texts.push_back(std::string(field) + "=" + Cell(row, field));
        return texts;
    }

    xvfbtest::XvfbServer m_server;
    std::unique_ptr<xvfbtest::OtherXProgram> m_other;
};

TEST_F(ForeignTextPasteTest, RowsAnotherProgramOffersLandInTheirColumns) {
    OpenRows();
    while (item->m_arrDe.GetSize() > 3)
        DeleteQuotaRow(*item, item->m_arrDe.GetSize() - 1);
    Rows().Refresh();
    driver.Pump();
    ASSERT_NE(RowTexts(0), RowTexts(2));

    // The first row copied here by its number: the text begins with 序号.
    ClickCell(0, "序号");
    driver.Press('C', ui::TestDriver::Ctrl);
    const std::string copied = ui::GetClipboardText(nullptr).value_or("");
    ASSERT_EQ(copied.substr(0, 2), "1\t");
    const std::vector<std::string> first = RowTexts(0);

    // The same text from another program, pasted on another row from a cell in its middle.
    ClickCell(2, "单位");
    doc->SetModifiedFlag(FALSE);
    EXPECT_EQ(PasteFromOtherProgram(copied), "");
    EXPECT_EQ(RowTexts(2), first);
    EXPECT_EQ(Cell(2, "序号"), "3") << "the row keeps its number";
    EXPECT_TRUE(doc->IsModified());

    // A spreadsheet's rows with their captions above, past the last row: the captions are no
    // row, and the rows made take the lines.
    std::string table = "序号\t定额号\t定额名称\n";
    for (int i = 1; i <= 4; ++i)
        table += std::to_string(i) + "\tYX" + std::to_string(i) + "\t外来定额" + std::to_string(i) + "\n";
    ClickCell(2, "定额名称");
    EXPECT_EQ(PasteFromOtherProgram(table), "");
    ASSERT_EQ(item->m_arrDe.GetSize(), 6);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Cell(2 + i, "定额号"), "YX" + std::to_string(i + 1));
        EXPECT_EQ(Cell(2 + i, "定额名称"), "外来定额" + std::to_string(i + 1));
        EXPECT_EQ(Cell(2 + i, "序号"), std::to_string(3 + i));
    }
}

} // namespace foreigntextpastetest
