// Fixtures of the shared parts' tests: the test driver with an application object and the
// library's resources registered as the program's, the system data of the program folder, and
// a small budget document.
#pragma once

#include "app/model/LombDoc.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDialog;

namespace commontest {

// The test pages' dialog templates: a page with one number edit (IDC_TEST_NUMBER, 0 to 100),
// captioned "第一页" ... The second page is larger than the others.
enum : unsigned { IDD_TEST_PAGE1 = 901, IDD_TEST_PAGE2, IDD_TEST_PAGE3, IDC_TEST_NUMBER = 1000 };

// Registers the library's resources as the program's module and reads the program's system
// data (once).
void RegisterCommonResources();

// A document with two sub-projects ("线路工程" with two items, the first with a child item and
// quota rows; "电气工程" empty) and one fee table of three fee items. Ids come from its counters.
std::unique_ptr<CLombDoc> MakeDocument();

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("lombcommontest") {}
};

class CommonTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A temporary folder of the test, removed afterwards.
    std::string Folder() const { return m_folder; }

    // Runs the dialog modally; each step acts on it at the next pause, after what the step
    // before queued has been handled.
    INT_PTR RunModal(CDialog& dialog, std::vector<std::function<void(HWND)>> steps);
    // Clicks the dialog's control.
    void Press(HWND dialog, UINT id);

    ui::TestDriver driver;
    CTestApp app;

private:
    std::string m_folder;
};

} // namespace commontest
