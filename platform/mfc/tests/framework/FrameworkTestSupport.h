// Helpers of the framework's tests: the program's resources they use (menus, accelerators,
// strings, dialogs, toolbars), a document with a record of what reached it, a view, and a
// fixture with the test driver, an application object and a private profile folder.
#pragma once

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Mdi.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fwtest {

// Resource numbers of the tests' program module.
enum : UINT {
    IDR_MAINFRAME = 128,
    IDR_DOCUMENT = 999,
    IDD_VALUES = 200,
    IDD_FORM = 201,
    IDD_PAGE = 202,
    IDD_PAGE_NAME = 203,
    IDB_TOOLBAR = 300,
    // Commands.
    ID_ROUTE_VIEW = 32800,
    ID_ROUTE_DOCUMENT = 32801,
    ID_ROUTE_TEMPLATE = 32802,
    ID_ROUTE_FRAME = 32803,
    ID_ROUTE_APP = 32804,
    ID_ROUTE_NOWHERE = 32805,
    ID_ROUTE_SHARED = 32806,
    ID_STATE_CHECKED = 32810,
    ID_STATE_DISABLED = 32811,
    ID_STATE_TEXT = 32812,
    ID_STATE_DEFERRED = 32813,
    ID_WHICH_DOCUMENT = 32814,
};

// Registers the tests' resources as the program's (once).
void RegisterTestResources();

// Where the routing tests see commands arrive: "view:32800" ...
std::vector<std::string>& RouteLog();

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    void Serialize(CArchive& ar) override;
    CString m_strContent; // what the file holds
    int m_nUpdates = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnRouteDocument();
    void OnRouteShared();
    void OnWhichDocument();
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    int m_nInitialUpdates = 0;
    int m_nUpdates = 0;
    LPARAM m_lastHint = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnRouteView();
    void OnRouteShared();
    void OnUpdateChecked(CCmdUI* cmdUI);
    void OnUpdateDisabled(CCmdUI* cmdUI);
    void OnUpdateText(CCmdUI* cmdUI);
    void OnUpdateDeferred(CCmdUI* cmdUI);
};

// A frame of one view, the frame class of the single-view tests.
class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
protected:
    DECLARE_MESSAGE_MAP()
    void OnRouteFrame();
    void OnRouteShared();
    void OnStateDeferred();
};

// The main frame of the MDI tests.
class CTestMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CTestMainFrame)
};

class CTestTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;

protected:
    DECLARE_MESSAGE_MAP()
    void OnRouteTemplate();
};

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("lombtest") {}

protected:
    DECLARE_MESSAGE_MAP()
    void OnRouteApp();
    void OnRouteShared();
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A temporary folder of the test, removed afterwards.
    std::string Folder() const { return m_folder; }
    std::string WriteFile(const std::string& name, const std::string& content) const;

    ui::TestDriver driver;
    CTestApp app;

private:
    std::string m_folder;
};

} // namespace fwtest
