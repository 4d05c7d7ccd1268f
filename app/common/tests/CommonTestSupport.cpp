/*
 * Prepares what the dialog tests run on: page templates built in memory, a budget tree built by
 * hand, and a temporary folder that also takes the configuration. The resources are registered
 * once and shared by later tests in the process, while the folder is made anew for each test.
 * RunModal only queues its steps before it enters DoModal, and the driver runs them while the
 * dialog is open.
 */
#include "CommonTestSupport.h"

#include "app/common/CommonResources.h"
#include "app/model/SystemData.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Dialog.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <filesystem>

namespace commontest {

void RegisterCommonResources() {
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        const char* captions[] = {"第一页", "第二页", "第三页"};
        for (unsigned i = 0; i < 3; ++i) {
            ui::DialogTemplate page;
            page.style = WS_CHILD | DS_CONTROL;
            page.cx = i == 1 ? 300 : 150;
            page.cy = i == 1 ? 200 : 80;
            page.caption = captions[i];
            page.items.push_back(ui::EditText(IDC_TEST_NUMBER, 10, 10, 60, 14));
            // The page ids are consecutive, so i = 2 gives 901 + 2 = 903, which is IDD_TEST_PAGE3.
            resources.dialogs[ui::ResourceName(int(IDD_TEST_PAGE1 + i))] = page;
        }
        ui::RegisterResources("lomb", std::move(resources), true);
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        return true;
    }();
    (void)registered;
}

std::unique_ptr<CLombDoc> MakeDocument() {
    auto doc = std::make_unique<CLombDoc>();
    auto* line = new zxm(doc->m_nNextZxmId++, "1", "线路工程", 0, "");
    auto* parent = new xm(doc->m_nNextXmId++, "架线工程");
    parent->m_strSeq = "1.1";
    auto* child = new xm(doc->m_nNextXmId++, "导线架设");
    child->m_arrDe.Add(new de(doc->m_nNextDeId++, "YX4-1", "导线架设 LGJ-240"));
    child->m_arrDe.Add(new de(doc->m_nNextDeId++, "YX4-2", "导线跨越"));
    child->m_arrDe[0]->m_fQuantity = 12.5f;
    parent->m_xms.Add(child);
    line->m_xms.Add(parent);
    line->m_xms.Add(new xm(doc->m_nNextXmId++, "基础工程"));
    doc->m_arrZxm.Add(line);
    doc->m_arrZxm.Add(new zxm(doc->m_nNextZxmId++, "2", "电气工程", 0, ""));

    auto* fees = new qfb(doc->m_nNextQfbId++, "线路取费表");
    const char* rows[][4] = {{"一", "直接费", "AZF", "ZJF"},
                             {"二", "间接费", "RG*0.3", "JJF"},
                             {"三", "利润", "(ZJF+JJF)*0.05", "LR"}};
    // The third formula uses ZJF and JJF, the codes of the two rows above it, so changing a code
    // means changing that formula too.
    for (const auto& row : rows) {
        auto* item = new qf;
        item->m_strSeq = row[0];
        item->m_strName = row[1];
        item->m_strFormula = row[2];
        item->m_strCode = row[3];
        fees->m_arrQf.Add(item);
    }
    doc->m_arrQfb.Add(fees);
    // Comes last, so that the document starts out unmodified whatever the building above did.
    doc->SetModifiedFlag(FALSE);
    return doc;
}

INT_PTR CommonTest::RunModal(CDialog& dialog, std::vector<std::function<void(HWND)>> steps) {
    // Each step is copied into its closure, but its window handle is read only when it runs,
    // because DoModal has yet to create the window.
    for (auto& step : steps)
        driver.WhenStalled([&dialog, step] { step(dialog.GetSafeHwnd()); });
    return dialog.DoModal();
}

void CommonTest::Press(HWND dialog, UINT id) {
    driver.Click(GetDlgItem(dialog, int(id)));
}

void CommonTest::SetUp() {
    RegisterCommonResources();
    char pattern[] = "/tmp/lombcommonXXXXXX";
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
    m_folder = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    app.InitApplication();
}

void CommonTest::TearDown() {
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->DestroyWindow();
    std::error_code ignored;
    // With the error code passed in, a removal that fails does not throw out of TearDown.
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace commontest
