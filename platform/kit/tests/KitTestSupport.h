// Helpers of the toolkit's tests: a program module with a main menu, a document menu, toolbars
// and a form; a document and a view; an MDI main frame; and a fixture with the test driver, an
// application object and a private profile folder.
#pragma once

#include "platform/kit/CommandBars.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Mdi.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace kittest {

enum : UINT {
    IDR_MAINFRAME = 128,
    IDR_DOCUMENT = 999,
    IDR_MAINTENANCE = 289,
    IDD_FORM = 200,
    IDD_SIZING = 201,
    IDD_CONTROLS = 202,
    IDC_COLOR = 1138,
    IDC_LINK = 1632,
    ID_FIRST_ROW = 32808,
    ID_NEXT_ROW = 32810,
    ID_PANE_LIBRARY = 112,
    ID_PANE_NOTES = 129,
    ID_PANE_EDITOR = 130,
    IDC_LIST = 1000,
    IDC_NAME = 1001,
    IDC_OK = 1002,
};

void RegisterTestResources();

class CKitDoc : public CDocument {
    DECLARE_DYNCREATE(CKitDoc)
};

class CKitView : public CView {
    DECLARE_DYNCREATE(CKitView)
public:
    void OnDraw(CDC* dc) override;
};

class CKitMainFrame : public CXTPMDIFrameWnd {
    DECLARE_DYNCREATE(CKitMainFrame)
};

class CKitApp : public CWinApp {
public:
    CKitApp() : CWinApp("lombkit") {}

protected:
    DECLARE_MESSAGE_MAP()
};

class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the main frame (of the class given) and shows it 800 by 600.
    template <class Frame> Frame* ShowMainFrame() {
        auto* frame = new Frame;
        if (!frame->LoadFrame(IDR_MAINFRAME)) {
            ADD_FAILURE() << "the main frame did not load";
            return nullptr;
        }
        PlaceMainFrame(frame);
        return frame;
    }
    void PlaceMainFrame(CFrameWnd* frame);
    // A new document in an MDI child frame of the main frame (of the fixture's classes).
    CKitDoc* NewDocument();
    static CView* ViewOf(CDocument* document);

    ui::TestDriver driver;
    CKitApp app;
    const CRuntimeClass* childFrameClass = RUNTIME_CLASS(CMDIChildWnd);
    const CRuntimeClass* viewClass = RUNTIME_CLASS(CKitView);

private:
    std::string m_folder;
};

} // namespace kittest
