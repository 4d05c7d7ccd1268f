// The sub-project view on a small outline built in code: its two tabs, the sub-project page's
// values and every edit of the page against the document's modified flag and the sub-project's
// node.
#include "ViewsTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/views/ViewsIds.h"

#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>

using namespace viewstest;

namespace {

class ZxmPropertyViewTest : public SubProjectViewTest {
protected:
    std::unique_ptr<CLombDoc> MakeDocument() override { return SmallOutline(); }
    zxm* SubProject(int index) { return doc->m_arrZxm[index]; }
};

TEST_F(ZxmPropertyViewTest, TheViewOpensOnTheItemListAndShowsTheSubProject) {
    zxm* subProject = SubProject(0);
    subProject->m_strNote = "线路本体";
    CostTotals& t = subProject->m_totals;
    t.m_nTotal = 1000, t.m_nBuilding = 100, t.m_nInstall = 700, t.m_nOther = 50;
    t.m_nEquipmentColumn = 150;
    Open(subProject);
    CPropertyTabCtrl& tabs = view->GetTabControl();
    ASSERT_EQ(tabs.GetItemCount(), 2);
    EXPECT_STREQ(view->GetPage(0)->GetWindowTextString().c_str(), "项目");
    EXPECT_STREQ(view->GetPage(1)->GetWindowTextString().c_str(), "子项目");
    EXPECT_EQ(view->GetActiveIndex(), kZxmItemListTab);
    const struct {
        unsigned id;
        std::string text;
    } cells[] = {
        {IDC_ZXM_SEQ, "一"},        {IDC_ZXM_NAME, "架空线路本体工程"},
        {IDC_ZXM_NOTE, "线路本体"}, {IDC_ZXM_FORMULA, ""},
        {IDC_ZXM_TOTAL, "1000"},   {IDC_ZXM_BUILDING, "100"},
        {IDC_ZXM_INSTALL, "700"},  {IDC_ZXM_OTHER, "50"},
        {IDC_ZXM_EQUIPMENT, "150"},
    };
    for (const auto& cell : cells)
        EXPECT_EQ(Text(cell.id), cell.text) << cell.id;
    EXPECT_FALSE(Page().IsDlgButtonChecked(int(IDC_ZXM_EXCLUDED)));

    // Another sub-project selected while the view is shown.
    Select(SubProject(5));
    EXPECT_EQ(Text(IDC_ZXM_NAME), "工程静态投资");
    EXPECT_EQ(Text(IDC_ZXM_FORMULA), SubProject(5)->m_strFormula.str());
    EXPECT_FALSE(doc->IsModified());
}

// Every edit of the page is stored at once, marks the document modified and keeps the node in
// step: retitled for the caption's fields, re-imaged for the exclusion.
TEST_F(ZxmPropertyViewTest, EveryEditIsStoredAndMarksTheDocument) {
    zxm* subProject = SubProject(1);
    Open(subProject);
    ASSERT_TRUE(view->SetActivePage(kZxmPageTab));
    const struct {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> stored;
        const char* request; // what the page asks of its host, "" for nothing
        int image;
    } cases[] = {
        {"name typed", [&] { TypeInto(IDC_ZXM_NAME, "A"); },
         [&] { return subProject->m_strName == "辅助设施工程A"; }, "retitle", 0},
        {"note typed", [&] { TypeInto(IDC_ZXM_NOTE, "注"); },
         [&] { return subProject->m_strNote.Right(3) == "注"; }, "", 0},
        {"formula typed and left",
         [&] {
             TypeInto(IDC_ZXM_FORMULA, "1+2");
             driver.Click(Page().GetDlgItem(int(IDC_ZXM_NOTE))->GetSafeHwnd());
         },
         [&] { return subProject->m_strFormula == "1+2"; }, "retitle", 0},
        {"code typed", [&] { TypeInto(IDC_ZXM_SEQ, "甲"); },
         [&] { return subProject->m_strSeq == "二甲"; }, "retitle", 0},
        {"code chosen from the list",
         [&] {
             driver.Click(Page().m_seqBox.GetSafeHwnd());
             driver.Press(VK_F4);
             driver.Press(VK_DOWN);
             driver.Press(VK_RETURN);
         },
         [&] {
             CString chosen;
             const int selected = Page().m_seqBox.GetCurSel();
             if (selected >= 0)
                 Page().m_seqBox.GetLBText(selected, chosen);
             return selected >= 0 && subProject->m_strSeq == chosen;
         },
         "retitle", 0},
        {"excluded ticked",
         [&] { driver.Click(Page().GetDlgItem(int(IDC_ZXM_EXCLUDED))->GetSafeHwnd()); },
         [&] { return subProject->m_bExcluded == 1; }, "image", 44},
        {"excluded cleared",
         [&] { driver.Click(Page().GetDlgItem(int(IDC_ZXM_EXCLUDED))->GetSafeHwnd()); },
         [&] { return subProject->m_bExcluded == 0; }, "image", 28},
        {"formula from the dialog",
         [&] {
             AnswerFormulaDialog("3*4", IDOK);
             driver.Click(Page().GetDlgItem(int(IDC_ZXM_FORMULA_BUTTON))->GetSafeHwnd());
         },
         [&] { return subProject->m_strFormula == "3*4" && Text(IDC_ZXM_FORMULA) == "3*4"; },
         "retitle", 0},
    };
    ASSERT_GT(Page().m_seqBox.GetCount(), 0) << "the codes of [序号]";
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        c.edit();
        driver.Pump();
        EXPECT_TRUE(c.stored()) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
        if (*c.request == '\0') {
            EXPECT_TRUE(frame->requests.empty()) << c.name;
            continue;
        }
        const auto requests = frame->Of(c.request);
        ASSERT_FALSE(requests.empty()) << c.name;
        EXPECT_EQ(requests.back().record, subProject) << c.name;
        if (c.image) {
            EXPECT_EQ(requests.back().image, c.image) << c.name;
        }
    }

    // A cancelled formula dialog changes nothing.
    doc->SetModifiedFlag(FALSE);
    AnswerFormulaDialog("9", IDCANCEL);
    driver.Click(Page().GetDlgItem(int(IDC_ZXM_FORMULA_BUTTON))->GetSafeHwnd());
    EXPECT_EQ(subProject->m_strFormula, CString("3*4"));
    EXPECT_FALSE(doc->IsModified());
}

// A formula typed into the box becomes the sub-project's only when the box is left and only when
// the calculation can compute it: while it is typed the sub-project keeps the formula it had, and
// leaving with one it cannot compute says why and where and which formula stays, and keeps the
// page.
TEST_F(ZxmPropertyViewTest, AFormulaTheCalculationCannotComputeIsRefused) {
    zxm* subProject = SubProject(2);
    Open(subProject);
    ExpectOnlyComputableFormulasStored(
        {*view, Page(), kZxmPageTab, kZxmItemListTab, IDC_ZXM_FORMULA, IDC_ZXM_FORMULA_BUTTON,
         subProject->m_strName, subProject->m_strFormula, [&](bool another) { Select(SubProject(another ? 3 : 2)); }});
}

// The name is taken at every keystroke without showing the page again, so the caret stays where
// the user types.
TEST_F(ZxmPropertyViewTest, TypingIntoTheMiddleOfANameKeepsTheCaret) {
    zxm* subProject = SubProject(0);
    Open(subProject);
    ASSERT_TRUE(view->SetActivePage(kZxmPageTab));
    CWnd* name = Page().GetDlgItem(int(IDC_ZXM_NAME));
    driver.Click(name->GetSafeHwnd());
    driver.Press(VK_HOME);
    driver.Press(VK_RIGHT);
    driver.Press(VK_RIGHT);
    driver.Type("新");
    driver.Type("建");
    EXPECT_EQ(subProject->m_strName, CString("架空新建线路本体工程"));
    DWORD start = 0, end = 0;
    name->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const DWORD caret = 4; // characters: "架空新建"
    EXPECT_EQ(start, caret);
    EXPECT_EQ(end, caret);
}

// On the sub-project tab the record commands have nothing to act on.
TEST_F(ZxmPropertyViewTest, OnTheSubProjectTabTheRecordCommandsAreDisabled) {
    Open(SubProject(0));
    ASSERT_TRUE(view->SetActivePage(kZxmPageTab));
    for (unsigned id : {ID_REC_FIRST, ID_REC_PREV, ID_REC_NEXT, ID_REC_LAST, ID_REC_MOVEUP,
                        ID_REC_MOVEDOWN, ID_REC_INSERT_BEFORE, ID_REC_INSERT_AFTER, ID_REC_APPEND,
                        ID_REC_COPY, ID_REC_CLEAR, ID_REC_DELETE})
        EXPECT_FALSE(view->IsRecordCommandEnabled(id)) << id;
}

} // namespace
