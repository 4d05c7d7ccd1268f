// The library pickers beside the project item view on the sample estimate: the document's
// libraries opened, chapters and materials listed, entries inserted into the project item the
// quota-rows page publishes, searches, and libraries replaced only by a library that reads.
#include "ViewsTestSupport.h"

#include "app/model/LibraryFiles.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/QuotaRows.h"
#include "app/model/SystemData.h"
#include "app/views/CellText.h"
#include "app/views/MaterialSelectDlg.h"
#include "app/views/QuotaSelectDlg.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Paths.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace viewstest;

namespace {

class LibraryPickerTest : public QuotaRowsViewTest {
protected:
    void OpenWithPicker(CLibraryPicker& picker, unsigned templateId) {
        OpenRows();
        picker.m_pDoc = doc.get();
        ASSERT_TRUE(picker.Create(templateId, frame));
        picker.MoveWindow(0, 0, 760, 360);
        driver.Pump();
    }
    // Selects the tree node of the entry at that position (the root for -1).
    void SelectNode(CLibraryPicker& picker, int position) {
        CTreeCtrl& tree = picker.m_tree;
        std::vector<HTREEITEM> pending{tree.GetRootItem()};
        while (!pending.empty()) {
            HTREEITEM node = pending.back();
            pending.pop_back();
            if (int(tree.GetItemData(node)) == position + 1) {
                tree.SelectItem(node);
                driver.Pump();
                return;
            }
            for (HTREEITEM child = tree.GetChildItem(node); child; child = tree.GetNextSiblingItem(child))
                pending.push_back(child);
        }
        ADD_FAILURE() << "no node " << position;
    }
    void SelectRow(CLibraryPicker& picker, int row) {
        picker.m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        picker.m_list.SendMessage(LVM_SETSELECTIONMARK, 0, row);
    }
    void DoubleClick(CLibraryPicker& picker, unsigned listId) {
        NMITEMACTIVATE record;
        record.hdr.hwndFrom = picker.m_list.GetSafeHwnd();
        record.hdr.idFrom = listId;
        record.hdr.code = NM_DBLCLK;
        picker.SendMessage(WM_NOTIFY, listId, reinterpret_cast<LPARAM>(&record));
        driver.Pump();
    }
};

TEST_F(LibraryPickerTest, AQuotaDoubleClickedJoinsTheItemsRowsWithNewIds) {
    CQuotaSelectDlg picker;
    OpenWithPicker(picker, IDD_QUOTA_SELECT);
    ASSERT_NE(picker.GetLibrary(), nullptr) << "the document's library opens";
    const CDeglDoc& library = *picker.GetLibrary();
    EXPECT_EQ(picker.m_tree.GetItemText(picker.m_tree.GetRootItem()), library.m_strName);
    int chapter = -1;
    for (int c = 0; c < library.m_arrDeml.GetSize() && chapter < 0; ++c)
        if (library.m_arrDeml[c]->m_arrDexm.GetSize() > 1)
            chapter = c;
    ASSERT_GE(chapter, 0);
    SelectNode(picker, chapter);
    const deml& shown = *library.m_arrDeml[chapter];
    ASSERT_EQ(picker.m_list.GetItemCount(), shown.m_arrDexm.GetSize());
    const dexm& quota = *shown.m_arrDexm[1];
    EXPECT_EQ(picker.m_list.GetItemText(1, 0), quota.m_strQuotaNo);
    CString labour;
    labour.Format("%.3f", quota.m_dLabourPrice);
    EXPECT_EQ(picker.m_list.GetItemText(1, 4), labour);

    // Two insertions: two rows with new, unique ids from the document's counter, the last one
    // focused in the page and current.
    const int rows = item->m_arrDe.GetSize();
    const int nextId = doc->m_nNextDeId;
    SelectRow(picker, 1);
    DoubleClick(picker, IDC_QS_LIST);
    picker.SendMessage(WM_COMMAND, IDOK); // Enter
    driver.Pump();
    ASSERT_EQ(item->m_arrDe.GetSize(), rows + 2);
    const de& first = *item->m_arrDe[rows];
    const de& second = *item->m_arrDe[rows + 1];
    EXPECT_EQ(first.m_nId, nextId);
    EXPECT_EQ(second.m_nId, nextId + 1);
    EXPECT_EQ(doc->m_nNextDeId, nextId + 2);
    std::set<int> ids;
    for (int i = 0; i < item->m_arrDe.GetSize(); ++i)
        ids.insert(item->m_arrDe[i]->m_nId);
    EXPECT_EQ(int(ids.size()), item->m_arrDe.GetSize());
    EXPECT_EQ(first.m_strQuotaNo, quota.m_strQuotaNo);
    EXPECT_EQ(first.m_strName, quota.m_strName);
    EXPECT_EQ(first.m_strUnit, quota.m_strUnit);
    EXPECT_FLOAT_EQ(first.m_fLabourPrice, float(quota.m_dLabourPrice));
    EXPECT_FLOAT_EQ(first.m_fMaterialPrice, float(quota.m_dMaterialPrice));
    EXPECT_FLOAT_EQ(first.m_fMachinePrice, float(quota.m_dMachinePrice));
    EXPECT_EQ(first.m_nTerrainRow, quota.m_nTerrainRow);
    EXPECT_EQ(first.m_bLabourTerrain, quota.m_bLabourTerrain);
    EXPECT_EQ(first.m_nCategory, quota.m_nCategory);
    EXPECT_FLOAT_EQ(first.m_fMaterialCoef, 1.0f);
    EXPECT_FLOAT_EQ(first.m_fLabourCoef, 1.0f);
    EXPECT_FLOAT_EQ(first.m_fMachineCoef, 1.0f);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Grid().GetRowCount(), rows + 2);
    EXPECT_EQ(Grid().GetFocusRow(), rows + 1);
    EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[rows + 1]);
    picker.DestroyWindow();
}

// Only the quota-rows page publishes its item: with another tab active nothing is inserted.
TEST_F(LibraryPickerTest, WithAnotherTabActiveNothingIsInserted) {
    CQuotaSelectDlg picker;
    OpenWithPicker(picker, IDD_QUOTA_SELECT);
    SelectNode(picker, 1);
    SelectRow(picker, 0);
    view->SetActivePage(kXmItemTab);
    driver.Pump();
    EXPECT_EQ(doc->m_pInsertTarget, nullptr);
    const int rows = item->m_arrDe.GetSize();
    EXPECT_FALSE(picker.InsertSelected());
    view->SetActivePage(kXmQuotaRowTab);
    driver.Pump();
    EXPECT_EQ(doc->m_pInsertTarget, item);
    EXPECT_TRUE(picker.InsertSelected());
    EXPECT_EQ(item->m_arrDe.GetSize(), rows + 1);
    picker.DestroyWindow();
}

// The materials picker: the catalogue, a search of the whole library narrowed by "只查询显示数据",
// and equipment joining a project item as an equipment row whose cost is quantity × price.
TEST_F(LibraryPickerTest, MaterialsAreSearchedAndEquipmentIsPricedAsEquipment) {
    CMaterialSelectDlg picker;
    OpenWithPicker(picker, IDD_MATERIAL_SELECT);
    ASSERT_NE(picker.GetLibrary(), nullptr);
    picker.Search({.code = "", .name = "lgj"}, false);
    ASSERT_EQ(picker.GetShown().size(), 3u) << "upper case found for a lower-case text";
    EXPECT_EQ(picker.m_list.GetItemCount(), 3);
    picker.Search({.code = "", .name = "300"}, true);
    ASSERT_EQ(picker.GetShown().size(), 1u);
    EXPECT_EQ(picker.GetShown()[0]->m_strCode, CString("ZC0102"));
    picker.Search({.code = "", .name = "LGJ"}, false);
    EXPECT_EQ(picker.GetShown().size(), 3u) << "unchecked, the search starts from the library";
    picker.Search({}, false);
    EXPECT_EQ(picker.GetShown().size(), 3u) << "an empty text searches nothing";

    // The same through the "查询" tab: the code box, the name box and the check box are read.
    const auto searchTab = [&](const char* name, const char* code, bool onlyShown) {
        picker.SetDlgItemText(int(IDC_MS_NAME), name);
        picker.SetDlgItemText(int(IDC_MS_CODE), code);
        picker.CheckDlgButton(int(IDC_MS_ONLY_SHOWN), onlyShown ? BST_CHECKED : BST_UNCHECKED);
        picker.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MS_SEARCH, BN_CLICKED),
                           LPARAM(picker.GetDlgItem(int(IDC_MS_SEARCH))->GetSafeHwnd()));
        driver.Pump();
        return picker.GetShown().size();
    };
    EXPECT_EQ(searchTab("lgj", "ZC01", false), 3u);
    EXPECT_EQ(searchTab("300", "", true), 1u);
    EXPECT_EQ(searchTab("lgj", "", true), 1u) << "narrowed further, never widened";
    EXPECT_EQ(searchTab("lgj", "", false), 3u);
    EXPECT_EQ(picker.m_list.GetItemCount(), 3);
    // Found materials show their loss with two decimals and no transport category; a catalogue
    // node's with three and the category's name.
    const zcjg& found = *picker.GetShown()[0];
    EXPECT_EQ(picker.m_list.GetItemText(0, 6), FormattedNumber("%.2f", found.m_fLoss));
    EXPECT_EQ(picker.m_list.GetItemText(0, 7), CString());
    const CZcglDoc& library = *picker.GetLibrary();
    int node = -1;
    for (int n = 0; n < library.m_arrZcml.GetSize() && node < 0; ++n)
        if (library.m_arrZcml[n]->m_arrZcjg.GetSize() > 0)
            node = n;
    ASSERT_GE(node, 0);
    SelectNode(picker, node);
    const zcjg& listed = *library.m_arrZcml[node]->m_arrZcjg[0];
    ASSERT_EQ(picker.GetShown().size(), size_t(library.m_arrZcml[node]->m_arrZcjg.GetSize()));
    EXPECT_EQ(picker.m_list.GetItemText(0, 6), FormattedNumber("%.3f", listed.m_fLoss));
    EXPECT_EQ(picker.m_list.GetItemText(0, 7), GetTransportCategoryName(listed.m_nTransportCategory));

    picker.Search({.code = "", .name = "断路器"}, false);
    ASSERT_EQ(picker.GetShown().size(), 1u);
    const zcjg& breaker = *picker.GetShown()[0];
    ASSERT_LT(breaker.m_nTransportCategory, 0);
    SelectRow(picker, 0);
    const int rows = item->m_arrDe.GetSize();
    const size_t boxes = driver.MessageBoxes().size();
    EXPECT_TRUE(picker.InsertSelected());
    EXPECT_EQ(driver.MessageBoxes().size(), boxes) << "a project item takes equipment unasked";
    ASSERT_EQ(item->m_arrDe.GetSize(), rows + 1);
    de& row = *item->m_arrDe[rows];
    EXPECT_EQ(row.m_nCategory, 3);
    EXPECT_EQ(row.m_strEquipmentName, breaker.m_strName);
    row.m_fQuantity = 2;
    EXPECT_EQ(row.GetEquipmentCost(), 2 * int(breaker.m_fBudgetPrice));
    EXPECT_EQ(row.GetInstallMaterialCost(), 0);
    EXPECT_TRUE(doc->IsModified());
    picker.DestroyWindow();
}

// The "查询" page as a person uses it, with the mouse and the keys: a code or the start of one
// finds its materials whatever the case of its letters, with a name it narrows them; Enter in a
// box searches and inserts nothing; a search that finds nothing says so and the list stays.
TEST_F(LibraryPickerTest, TheSearchPageFindsMaterialsByCode) {
    CMaterialSelectDlg picker;
    OpenWithPicker(picker, IDD_MATERIAL_SELECT);
    ASSERT_NE(picker.GetLibrary(), nullptr);
    // Shown above the view, as its docking pane shows it beside the view.
    picker.ShowWindow(SW_SHOW);
    picker.BringWindowToTop();
    driver.Pump();
    CWnd* tabs = picker.GetDlgItem(int(IDC_MS_TABS));
    RECT searchTab{};
    ASSERT_TRUE(tabs->SendMessage(TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&searchTab)));
    driver.Click(tabs->GetSafeHwnd(),
                 POINT{(searchTab.left + searchTab.right) / 2, (searchTab.top + searchTab.bottom) / 2});
    CWnd* code = picker.GetDlgItem(int(IDC_MS_CODE));
    CWnd* name = picker.GetDlgItem(int(IDC_MS_NAME));
    ASSERT_TRUE(code->IsWindowVisible()) << "the 查询 page is shown";
    const auto typeInto = [&](CWnd* box, const char* text) {
        driver.Click(box->GetSafeHwnd());
        driver.Press(VK_HOME);
        driver.Press(VK_END, ui::TestDriver::Shift);
        if (*text)
            driver.Type(text);
        else
            driver.Press(VK_DELETE);
    };
    const auto shownCodes = [&] {
        std::vector<std::string> codes;
        for (const zcjg* material : picker.GetShown())
            codes.push_back(material->m_strCode.str());
        return codes;
    };
    const auto clickSearch = [&] { driver.Click(picker.GetDlgItem(int(IDC_MS_SEARCH))->GetSafeHwnd()); };
    const std::vector<std::string> fittings = {"ZC2201", "ZC2202", "ZC2203",
                                               "ZC2204", "ZC2205", "ZC2206"};

    typeInto(code, "ZC22");
    clickSearch();
    EXPECT_EQ(shownCodes(), fittings);
    EXPECT_EQ(picker.m_list.GetItemCount(), 6);
    EXPECT_EQ(picker.m_list.GetItemText(0, 0), CString("ZC2201"));

    // Enter in the code box searches; the material selected in the list is not inserted.
    SelectRow(picker, 0);
    const int rows = item->m_arrDe.GetSize();
    typeInto(code, " zc2201 ");
    driver.Press(VK_RETURN);
    EXPECT_EQ(shownCodes(), std::vector<std::string>{"ZC2201"});
    EXPECT_EQ(item->m_arrDe.GetSize(), rows);

    // The code and the name together: both must hold.
    typeInto(code, "ZC22");
    typeInto(name, "线夹");
    driver.Press(VK_RETURN);
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"ZC2201", "ZC2202"}));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // Nothing found: said, and the list keeps what it showed.
    struct Miss {
        const char* code;
        const char* name;
        bool onlyShown;
        const char* message;
    };
    const Miss misses[] = {
        {"ZC99", "", false, "没有找到装材编号以“ZC99”开头的材料。"},
        {"", "ZC2201", false, "没有找到名称规格含有“ZC2201”的材料。"},
        {"ZC01", "线夹", false, "没有找到装材编号以“ZC01”开头、名称规格含有“线夹”的材料。"},
        {"ZC2203", "", true, "在显示的材料中没有找到装材编号以“ZC2203”开头的材料。"},
    };
    for (const Miss& miss : misses) {
        SCOPED_TRACE(miss.message);
        typeInto(code, miss.code);
        typeInto(name, miss.name);
        if (miss.onlyShown != (picker.IsDlgButtonChecked(int(IDC_MS_ONLY_SHOWN)) == BST_CHECKED))
            driver.Click(picker.GetDlgItem(int(IDC_MS_ONLY_SHOWN))->GetSafeHwnd());
        const size_t boxes = driver.MessageBoxes().size();
        clickSearch();
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, miss.message);
        EXPECT_EQ(driver.MessageBoxes().back().type, UINT(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(shownCodes(), (std::vector<std::string>{"ZC2201", "ZC2202"}));
        EXPECT_EQ(picker.m_list.GetItemCount(), 2);
    }
    picker.DestroyWindow();
}

// A quota library "坏库" that opens but does not read, and one whose file name leaves the "dek"
// folder: each is refused with its message and the library shown stays, still usable.
class LibraryReplacementTest : public LibraryPickerTest {
protected:
    void SetUp() override {
        LibraryPickerTest::SetUp();
        m_home = PathOf("home");
        std::filesystem::create_directories(m_home + "/dek");
        std::filesystem::create_directories(m_home + "/sysdata");
        m_oldHome = GetProgramFolder().c_str();
        std::filesystem::copy_file(m_oldHome + "/dek/sdxl.dek", m_home + "/dek/sdxl.dek");
        std::filesystem::copy_file(m_oldHome + "/dek/sdxl.dek", m_home + "/dek/copy.dek");
        std::string damaged = FileBytes(m_oldHome + "/dek/sdxl.dek");
        damaged.resize(damaged.size() / 2);
        WriteFileBytes(m_home + "/dek/bad.dek", damaged);
        WriteFileBytes(m_home + "/sysdata/dek.dat",
                   gb::FromUtf8("[dek]\n样例定额=SDXL-YS,sdxl.dek\n坏库=BAD,bad.dek\n"
                                "外部=OUT,../sysdata/dek.dat\n空路径=EMPTY,\n副本=COPY,copy.dek\n"));
        ::setenv("LOMB_HOME", m_home.c_str(), 1);
        LoadSystemData((m_home + "/sysdata").c_str(), m_home.c_str(), nullptr);
    }
    void TearDown() override {
        ::setenv("LOMB_HOME", m_oldHome.c_str(), 1);
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        LibraryPickerTest::TearDown();
    }

    std::string m_home, m_oldHome;
};

TEST_F(LibraryReplacementTest, ALibraryThatDoesNotReadLeavesTheShownOne) {
    CQuotaSelectDlg picker;
    OpenWithPicker(picker, IDD_QUOTA_SELECT);
    ASSERT_NE(picker.GetLibrary(), nullptr);
    const CDeglDoc* shown = picker.GetLibrary();
    SelectNode(picker, 1);
    const int listed = picker.m_list.GetItemCount();
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"坏库", ""},
        {"外部", "文件打开错误!\n定额库文件["},
        {"空路径", "定额库[空路径]的文件路径为空,故无法打开"},
    };
    for (const auto& c : cases) {
        const size_t boxes = driver.MessageBoxes().size();
        EXPECT_FALSE(picker.LoadLibraryNamed(c.name)) << c.name;
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1) << c.name;
        EXPECT_EQ(driver.MessageBoxes().back().text.rfind(c.message, 0), 0u)
            << c.name << ": " << driver.MessageBoxes().back().text;
        EXPECT_EQ(picker.GetLibrary(), shown) << c.name;
        EXPECT_EQ(picker.GetLibraryName(), CString("样例定额"));
    }
    // The chapter shown still lists and inserts from the library held.
    EXPECT_EQ(picker.m_list.GetItemCount(), listed);
    SelectRow(picker, 0);
    EXPECT_TRUE(picker.InsertSelected());

    // A change through the chooser asks first; Cancel keeps the library, OK replaces it.
    HWND combo = picker.GetDlgItem(int(IDC_QS_LIBRARY))->GetSafeHwnd();
    const auto choose = [&](int answer, int entry = 1) {
        driver.AnswerMessageBox(answer);
        SendMessage(combo, CB_SETCURSEL, WPARAM(entry), 0);
        picker.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QS_LIBRARY, CBN_SELCHANGE), LPARAM(combo));
        driver.Pump();
    };
    choose(IDCANCEL);
    EXPECT_EQ(driver.MessageBoxes().back().caption, "装载定额库");
    EXPECT_EQ(picker.GetLibrary(), shown);
    EXPECT_EQ(ui::GetWindowText(combo).str(), "样例定额");
    choose(IDOK); // 坏库 again: refused after the question
    EXPECT_EQ(picker.GetLibrary(), shown);
    EXPECT_EQ(ui::GetWindowText(combo).str(), "样例定额");
    // A library that reads replaces the shown one after the question: its root is selected and
    // the list is empty until a chapter is chosen.
    choose(IDOK, 4);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "装载定额库：\n\n真的要关闭当前定额库[样例定额]\n\n而重新打开定额库[副本]吗？");
    EXPECT_EQ(picker.GetLibraryName(), CString("副本"));
    EXPECT_EQ(ui::GetWindowText(combo).str(), "副本");
    EXPECT_EQ(picker.GetChapter(), -1);
    EXPECT_EQ(picker.m_list.GetItemCount(), 0);
    EXPECT_EQ(picker.m_tree.GetSelectedItem(), picker.m_tree.GetRootItem());
    SelectNode(picker, 1);
    EXPECT_EQ(picker.m_list.GetItemCount(), listed);
    picker.DestroyWindow();
}

// An equipment material makes an equipment row: 2 of a 1,500 yuan device cost 3,000; other
// materials make installation-material rows at their budget price.
TEST(MaterialQuotaRowTest, EquipmentIsPricedAsEquipment) {
    zcjg device;
    device.m_strCode = "SB01";
    device.m_strName = "开关柜";
    device.m_fBudgetPrice = 1500.4f;
    device.m_nTransportCategory = -1;
    zcjg cable;
    cable.m_strName = "电缆";
    cable.m_fBudgetPrice = 12.5f;
    cable.m_fLoss = 1.5f;
    cable.m_fUnitWeight = 2.0f;
    cable.m_nTransportCategory = 31;
    int next = 40;
    std::unique_ptr<de> equipment(MakeMaterialQuotaRow(&next, device));
    std::unique_ptr<de> material(MakeMaterialQuotaRow(&next, cable));
    EXPECT_EQ(equipment->m_nId, 40);
    EXPECT_EQ(material->m_nId, 41);
    EXPECT_EQ(next, 42);
    equipment->m_fQuantity = 2;
    EXPECT_EQ(equipment->m_nCategory, 3);
    EXPECT_EQ(equipment->GetEquipmentCost(), 3000);
    EXPECT_EQ(equipment->GetInstallMaterialCost(), 0);
    material->m_fQuantity = 100;
    EXPECT_EQ(material->m_nCategory, 2);
    EXPECT_EQ(material->GetInstallMaterialCost(), 1269); // 100 × 12.5 × 1.015
    EXPECT_FLOAT_EQ(material->m_fInstallMaterialCoef, 1.0f);
}

} // namespace
