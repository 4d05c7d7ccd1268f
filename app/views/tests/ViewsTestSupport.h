// Fixtures of the editing views' tests: the program's resources and system data, the sample
// estimate, and a frame that hosts a view and records what the view asks of its host.
#pragma once

#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/views/DeEditorPane.h"
#include "app/views/XmPropertyView.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace viewstest {

// Registers the resource module "lomb" with the views' parts and reads the system data.
void RegisterProgramResources();
// A file's bytes (empty when it cannot be read), and a file written with the bytes.
std::string FileBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Sends the grid's owner the notification for the cell, as the grid does; the check state the
// owner answered (-1 when it answered none).
int SendGridNotify(CWnd& owner, const CVirtualGridCtrl& grid, unsigned gridId, UINT code,
                       int col, int row, const CString& text = CString(),
                       IDataObject* data = nullptr);
// The sample estimate, unmodified.
std::unique_ptr<CLombDoc> LoadSample();
// The first item of the list, depth first, that the test accepts.
xm* FindItem(const xms& items, const std::function<bool(const xm&)>& wanted);

// A frame that hosts views: each request is recorded, ShowItemView refreshes the frame's item
// view and RefreshPane shows the document's current row in the frame's quota editor, as the
// child frame does.
class CHostFrame : public CFrameWnd, public CViewHost {
public:
    struct Request {
        std::string what;
        const CObject* record = nullptr;
        int image = 0;
        const CObject* parent = nullptr;
        const CObject* after = nullptr;
        CString field;
    };
    void RetitleNode(const CObject* record) override;
    void SetNodeImage(const CObject* record, int image) override;
    bool InsertNode(const CObject* parent, const CObject* record, const CObject* after) override;
    bool InsertNodeBefore(const CObject* parent, const CObject* record,
                          const CObject* before) override;
    const CObject* SelectedGroup() override { return selectedGroup; }
    void RemoveNode(const CObject* record) override;
    bool SelectNode(const CObject* record) override;
    void RebuildOutline() override;
    void ShowItemView() override;
    void RefreshPane(Pane pane, const CString& field, bool select) override;

    // The requests of one kind, in order.
    std::vector<Request> Of(const std::string& what) const;
    // Makes the quota editor's window, showing the document's current row.
    void ShowPane(CLombDoc* doc);

    std::vector<Request> requests;
    CDeEditorPane pane;
    const CObject* selectedGroup = nullptr; // what SelectedGroup answers

private:
    Request& Record(const char* what, const CObject* record);
};

class CViewsTestApp : public CWinApp {
public:
    CViewsTestApp() : CWinApp("lombviewstest") {}
};

// A view of the sample estimate in a hosting frame, with a folder of its own for files.
class HostedViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a view of the class on the document in a new hosting frame, as the child frame does
    // when a node is selected.
    CView* OpenView(const CRuntimeClass* viewClass);
    // A file path in the test's folder.
    std::string PathOf(const char* name) const { return m_folder + "/" + name; }
    // Runs the command on the view, answering the file dialog it opens with the path; FALSE when
    // none opened.
    bool RunWithFile(CView& target, unsigned command, const std::string& path);

    ui::TestDriver driver;
    CViewsTestApp app;
    std::unique_ptr<CLombDoc> doc;
    CHostFrame* frame = nullptr;

private:
    std::string m_folder;
};

// The project item view on the sample estimate, in a hosting frame.
class ItemViewTest : public HostedViewTest {
protected:
    xm* Find(const std::function<bool(const xm&)>& wanted);
    xm* ItemWithRows();
    xm* ItemWithSubItems();
    // A new item without sub-items or quota rows in the first sub-project.
    xm* EmptyItem();

    // Opens the view on the item, as the frame does when its node is selected.
    void Open(xm* item);
    void Select(xm* item);
    XmPage& Page() { return view->m_xmPage; }
    std::string Text(unsigned id);
    void TypeInto(unsigned id, const char* text);
    // Runs the view's export or import command, answering its dialog ("数据导出", "数据导入")
    // with the path and the choice; `seen` gets the choice the dialog opened with (-1 none).
    void Exchange(unsigned command, const std::string& path, int choice, int* seen = nullptr);

    XmPropertyView* view = nullptr;
};

// The quota-row tab on the sample's item "工地运输" (eight rows of transport quotas).
class QuotaRowsViewTest : public ItemViewTest {
protected:
    void OpenRows();
    CDeRowsPage& Rows() { return view->m_deRowsPage; }
    CVirtualGridCtrl& Grid() { return view->m_deRowsPage.m_grid; }
    int Column(const char* field);
    std::string Cell(int row, const char* field);
    // Types into the cell through the grid's editor and ends the edit with Enter.
    void TypeCell(int row, const char* field, const char* text);
    void FocusRow(int row);
    // Runs a record command as the menu does.
    void Command(unsigned id);
    // Sends the page the grid's notification for the cell, as the grid does.
    void Notify(UINT code, int col, int row, const CString& text = CString(),
                IDataObject* data = nullptr);
    // The ids of the item's rows, in order.
    std::vector<int> Ids() const;

    xm* item = nullptr;
};

} // namespace viewstest
