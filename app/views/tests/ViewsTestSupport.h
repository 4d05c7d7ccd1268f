// Fixtures of the editing views' tests: the program's resources and system data, the sample
// estimate, and a frame that hosts a view and records what the view asks of its host.
#pragma once

#include "app/common/PropertyView.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/views/DeEditorPane.h"
#include "app/views/XmPropertyView.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace viewstest {

// Puts the records of a list back into the order of their ids (every id one of the list's).
template <class Rows> void RestoreOrder(Rows& rows, const std::vector<int>& ids) {
    for (int i = 0; i < int(ids.size()); ++i) {
        int from = i;
        while (rows[from]->m_nId != ids[size_t(i)])
            ++from;
        auto* row = rows[from];
        rows.RemoveAt(from);
        rows.InsertAt(i, row);
    }
}

// The ids of a list's records, in order.
template <class Rows> std::vector<int> IdsOf(const Rows& rows) {
    std::vector<int> ids;
    for (int i = 0; i < rows.GetSize(); ++i)
        ids.push_back(rows.GetAt(i)->m_nId);
    return ids;
}

// "id@position": a node placed at a position, as CHostFrame::Placed lists it.
inline std::string NodeAt(int id, int position) {
    return std::to_string(id) + "@" + std::to_string(position);
}

// A record command run on a list with the focus on a row, a delete's question answered; then the
// list's ids in order, the focus row, the nodes placed and how many nodes were removed.
struct RecordCommandCase {
    const char* name;
    unsigned command;
    int focus;
    int answer;
    std::vector<int> ids;
    int focusAfter;
    std::vector<std::string> placed;
    size_t removed;
    // The message shown after the command (a sub-project that is the last one now); null: none.
    const char* notice = nullptr;
};

// Which of the twelve record commands are enabled, a '1' or '0' each in this order: first,
// previous, next, last, move up, move down, insert before, insert after, new, copy, delete all,
// delete.
std::string EnabledRecordCommands(const std::function<bool(unsigned)>& isEnabled);

// Adds the ids of the item and of everything below it: its sub-items' and all their quota rows'.
void CollectIds(const xm& item, std::set<int>& items, std::set<int>& rows);

// Registers the resource module "lomb" with the views' parts and reads the system data.
void RegisterProgramResources();
// A file's bytes (empty when it cannot be read), and a file written with the bytes.
std::string FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Sends the grid's owner the notification for the cell, as the grid does; the check state the
// owner answered (-1 when it answered none).
int SendGridNotify(CWnd& owner, const CVirtualGridCtrl& grid, unsigned gridId, UINT code,
                       int col, int row, const CString& text = CString(),
                       IDataObject* data = nullptr);
// The messages that refuse a text typed into a number field, naming the field: one that is no
// number, no whole number, neither a number nor a material-loss kind, or past the field's range.
std::string NotNumber(const char* field);
std::string NotWhole(const char* field);
std::string NotLoss(const char* field);
std::string BeyondRange(const char* field);
// The sample estimate, unmodified.
std::unique_ptr<CLombDoc> LoadSample();
// The formula box of a page of a tabbed view over the small outline: the page's tab and one to
// leave it for, the box and its "…" button, the name and the formula of the record the page
// shows, and selecting that record (false) or another one (true).
struct OutlineFormulaBox {
    CPropertyView& view;
    CWnd& page;
    int tab;
    int otherTab;
    unsigned box;
    unsigned button;
    const CString& name;
    CString& formula;
    std::function<void(bool another)> select;
};
// A small outline built in code, the same ids each time: two fee tables and two material tables;
// six sub-projects "一" to "六" (ids 1 to 6; "五" and "六" computed by formulas), the first with
// the six items "1 工地运输" to "6 附件安装工程" (ids 101 to 106, kind 1, one quota row each) of
// which "5 架线工程" holds two sub-items with a quota row each instead, the second with two items,
// the others empty.
std::unique_ptr<CLombDoc> SmallOutline();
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
        int position = -1;
        CString field;
    };
    void RetitleNode(const CObject* record) override;
    void SetNodeImage(const CObject* record, int image) override;
    bool InsertNode(const CObject* parent, const CObject* record, const CObject* after) override;
    bool InsertNodeAt(const CObject* parent, const CObject* record, int position) override;
    bool InsertNodeBefore(const CObject* parent, const CObject* record,
                          const CObject* before) override;
    const CObject* SelectedGroup() override { return selectedGroup; }
    void RemoveNode(const CObject* record) override;
    void RemoveChildNodes(const CObject* parent) override;
    bool SelectNode(const CObject* record) override;
    void RebuildOutline() override;
    void ShowItemView() override;
    void RefreshPane(Pane pane, const CString& field, bool select) override;
    // As the document's frame does: every window of the frame.
    bool EndEditUnderWay() override;

    // The requests of one kind, in order.
    std::vector<Request> Of(const std::string& what) const;
    // The sub-project and item nodes placed at a position, in order, as "id@position"; each is
    // expected under the parent.
    std::vector<std::string> Placed(const CObject* parent) const;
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
    // The document the test works on: the sample unless the test makes another.
    virtual std::unique_ptr<CLombDoc> MakeDocument() { return LoadSample(); }

    // Opens a view of the class on the document in a new hosting frame titled `title` (of the
    // given window size), as the child frame does when a node is selected.
    CView* OpenView(const CRuntimeClass* viewClass, const char* title = "视图",
                    CSize frameSize = CSize(900, 700));
    // The text of a control of the page.
    static std::string TextOf(CWnd& page, unsigned id);
    // Clicks into the page's control, goes to the end of its text and types.
    void TypeInto(CWnd& page, unsigned id, const char* text);
    // Clicks into the page's control, goes to the end of its text and takes the last characters
    // back with Backspace.
    void EraseEnd(CWnd& page, unsigned id, int characters);
    // Clicks the view's tab as a user does.
    void ClickTab(CPropertyView& tabbed, int index);
    // The sample's first item, depth first, that the test accepts.
    xm* Find(const std::function<bool(const xm&)>& wanted);
    xm* ItemWithRows();
    xm* ItemWithSubItems();
    // A new item without sub-items or quota rows in the first sub-project.
    xm* EmptyItem();
    // A file path in the test's folder.
    std::string PathOf(const char* name) const { return m_folder + "/" + name; }
    // Runs the command on the view, answering the file dialog it opens with the path; FALSE when
    // none opened.
    bool RunWithFile(CView& target, unsigned command, const std::string& path);
    // Runs the export or import command on the view, answering its dialog ("数据导出", "数据导入")
    // with the path and the choice; `seen` gets the choice the dialog opened with (-1 none).
    void Exchange(CView& target, unsigned command, const std::string& path, int choice,
                  int* seen = nullptr);

    // The grid the cell helpers below work on: the page that holds it, the grid's control id,
    // the view the record commands go to and the column a focused row is focused in.
    void UseGrid(CVirtualGridCtrl& grid, CWnd& page, UINT id, CView& commands,
                 const char* focusField);
    CVirtualGridCtrl& Grid() { return *m_pGrid; }
    int Column(const char* field);
    std::string Cell(int row, const char* field);
    // Types into the cell through the grid's editor and ends the edit with Enter; an empty text
    // empties the cell (a key opens the editor, Backspace takes its text away).
    void TypeCell(int row, const char* field, const char* text);
    // The same; the message the view told the user afterwards, empty for none.
    std::string TypeCellTold(int row, const char* field, const char* text);
    void FocusRow(int row);
    // Runs a record command as the menu does.
    void Command(unsigned id);
    // Sends the page the grid's notification for the cell, as the grid does.
    void Notify(UINT code, int col, int row, const CString& text = CString(),
                IDataObject* data = nullptr);
    // Drops the data on the row (-2: below the last) with the effect ("DROPEFFECT_MOVE", ...),
    // as the grid reports a drop.
    void DropOnRow(int target, const char* effect, IDataObject* data);
    // Types formulas the calculation cannot compute into the box, as a user does: the record keeps
    // the formula it had while they are typed; Enter, leaving the page, or the frame ending the
    // edit (for a command or another node) tells why and where and names the formula that stays,
    // and keeps the page; the "…" button opens the formula editor on the text the box shows, and
    // a formula mended in the box is stored by Enter or when the page is left.
    void ExpectOnlyComputableFormulasStored(const OutlineFormulaBox& box);
    // Runs each case on the grid's list, the list's ids as `ids` gives them and its nodes under
    // `parent`; every change but a cancelled delete marks the document modified, and a delete
    // asks its question.
    void RunRecordCommands(const std::vector<RecordCommandCase>& cases,
                           const std::function<std::vector<int>()>& ids, const CObject* parent);
    // Answers the formula dialog ("计算公式维护器") at the next pause: types the text and presses
    // the button; `opened`, when given, gets the formula the dialog opened with.
    void AnswerFormulaDialog(const char* text, UINT button, std::string* opened = nullptr);
    // The background and text colours the page gives the cell (white on black when it leaves
    // them).
    std::pair<COLORREF, COLORREF> CellColors(int row, const char* field);

    ui::TestDriver driver;
    CViewsTestApp app;
    std::unique_ptr<CLombDoc> doc;
    CHostFrame* frame = nullptr;

private:
    std::string m_folder;
    CVirtualGridCtrl* m_pGrid = nullptr;
    CWnd* m_pGridPage = nullptr;
    UINT m_nGridId = 0;
    CView* m_pCommandView = nullptr;
    const char* m_focusField = "";
};

// The project item view on the sample estimate, in a hosting frame.
class ItemViewTest : public HostedViewTest {
protected:
    // Opens the view on the item, as the frame does when its node is selected.
    void Open(xm* item);
    void Select(xm* item);
    XmPage& Page() { return view->m_xmPage; }
    std::string Text(unsigned id) { return TextOf(Page(), id); }
    void TypeInto(unsigned id, const char* text) { HostedViewTest::TypeInto(Page(), id, text); }
    void EraseEnd(unsigned id, int characters) { HostedViewTest::EraseEnd(Page(), id, characters); }
    void ClickTab(int index) { HostedViewTest::ClickTab(*view, index); }
    void Exchange(unsigned command, const std::string& path, int choice, int* seen = nullptr) {
        HostedViewTest::Exchange(*view, command, path, choice, seen);
    }

    XmPropertyView* view = nullptr;
};

// The sub-project view on the sample estimate, in a hosting frame.
class SubProjectViewTest : public HostedViewTest {
protected:
    // Opens the view on the sub-project, as the frame does when its node is selected.
    void Open(zxm* subProject);
    void Select(zxm* subProject);
    ZxmPage& Page() { return view->m_zxmPage; }
    std::string Text(unsigned id) { return TextOf(Page(), id); }
    void TypeInto(unsigned id, const char* text) { HostedViewTest::TypeInto(Page(), id, text); }
    void EraseEnd(unsigned id, int characters) { HostedViewTest::EraseEnd(Page(), id, characters); }
    void ClickTab(int index) { HostedViewTest::ClickTab(*view, index); }
    void Exchange(unsigned command, const std::string& path, int choice, int* seen = nullptr) {
        HostedViewTest::Exchange(*view, command, path, choice, seen);
    }

    ZxmPropertyView* view = nullptr;
};

// The quota-row tab on the sample's item "工地运输" (eight rows of transport quotas).
class QuotaRowsViewTest : public ItemViewTest {
protected:
    void OpenRows();
    CDeRowsPage& Rows() { return view->m_deRowsPage; }
    // The ids of the item's rows, in order.
    std::vector<int> Ids() const { return item ? IdsOf(item->m_arrDe) : std::vector<int>(); }

    xm* item = nullptr;
};

} // namespace viewstest
