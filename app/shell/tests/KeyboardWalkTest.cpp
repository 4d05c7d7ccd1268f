// Moving the focus never changes a field: the keyboard is walked with Tab and Shift+Tab through
// every page of every view and every dialog that edits the document, and afterwards the
// document's image is the same byte for byte and it is not marked modified.

#include "AppTestSupport.h"

#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/shell/NavOutline.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

#include "platform/base/File.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace apptest;

namespace {

std::vector<BYTE> StoredDocumentBytes(CLombDoc& doc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

// The controls the Tab key may reach in a window of controls: its shown, enabled tab stops, the
// ones inside its shown children too, each once.
std::multiset<HWND> TabStopsIn(HWND container) {
    std::multiset<HWND> stops;
    for (HWND child = ::GetWindow(container, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        if ((::GetWindowLongPtr(child, GWL_STYLE) & WS_TABSTOP) && ::IsWindowEnabled(child))
            stops.insert(child);
        stops.merge(TabStopsIn(child));
    }
    return stops;
}

// The tab stop the keyboard is in: the focused window, or the control it lies in (the edit of a
// combo box).
HWND FocusedStop() {
    for (HWND window = ::GetFocus(); window; window = ::GetParent(window))
        if (::GetWindowLongPtr(window, GWL_STYLE) & WS_TABSTOP)
            return window;
    return ::GetFocus();
}

class KeyboardWalkTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        gdi::SetCupsEnabled(false);
        ASSERT_TRUE(Start({Home() + "/Samples/sample.tnd"}));
        ASSERT_EQ(OpenDocuments().size(), 1u);
        doc = OpenDocuments()[0];
        frame = FrameOfDocument(doc);
        ASSERT_NE(frame, nullptr);
        tree = &frame->GetTreeView()->GetTreeCtrl();
    }

    // Every node of the outline, depth first.
    std::vector<HTREEITEM> Nodes(HTREEITEM from = TVI_ROOT) const {
        std::vector<HTREEITEM> nodes;
        for (HTREEITEM node = tree->GetChildItem(from); node; node = tree->GetNextSiblingItem(node)) {
            nodes.push_back(node);
            const std::vector<HTREEITEM> below = Nodes(node);
            nodes.insert(nodes.end(), below.begin(), below.end());
        }
        return nodes;
    }

    // Tabs from the first control of the container round to it again (at most `limit` keys),
    // then Shift+Tabs back as far; returns the controls the focus reached going forward.
    std::vector<HWND> TabRound(HWND container, int limit = 40) {
        std::vector<HWND> visited;
        HWND first = ::GetNextDlgTabItem(container, nullptr, FALSE);
        if (!first)
            return visited;
        ::SetFocus(first);
        driver.Pump();
        for (int i = 0; i < limit; ++i) {
            visited.push_back(FocusedStop());
            driver.Press(VK_TAB);
            if (FocusedStop() == first)
                break;
        }
        for (size_t i = 0; i < visited.size(); ++i)
            driver.Press(VK_TAB, ui::TestDriver::Shift);
        return visited;
    }

    // The same inside a modal dialog, one key per stall of its loop; then `close` ends it.
    void TabRoundInDialog(std::vector<HWND>* visited, std::function<void(HWND)> close,
                          std::multiset<HWND>* stops) {
        driver.WhenStalled([this, visited, close, stops] {
            const HWND dialog = ::GetActiveWindow();
            *stops = TabStopsIn(dialog);
            const HWND first = ::GetNextDlgTabItem(dialog, nullptr, FALSE);
            ASSERT_TRUE(first);
            ::SetFocus(first);
            visited->push_back(first);
            driver.Press(VK_TAB);
            TabStep(dialog, first, visited, close, 40);
        });
    }

    void TabStep(HWND dialog, HWND first, std::vector<HWND>* visited,
                 std::function<void(HWND)> close, int left) {
        driver.WhenStalled([=, this] {
            if (FocusedStop() == first || left == 0) {
                close(dialog);
                return;
            }
            visited->push_back(FocusedStop());
            driver.Press(VK_TAB);
            TabStep(dialog, first, visited, close, left - 1);
        });
    }

    // The item page of the project item whose node caption holds the text, as a click shows it.
    XmPropertyView* ShowItemPage(const char* caption) {
        HTREEITEM item = nullptr;
        for (HTREEITEM node : Nodes())
            if (tree->GetItemText(node).Find(caption) >= 0)
                item = node;
        if (!item)
            return nullptr;
        tree->SelectItem(item);
        driver.Pump();
        auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
        return view && view->SetActivePage(kXmItemTab) ? view : nullptr;
    }

    CLombDoc* doc = nullptr;
    CChildFrame* frame = nullptr;
    CTreeCtrl* tree = nullptr;
};

// The item page's note is a multi-line field: tabbing into it selects its text, and the next
// Tab leaves it as it was.
TEST_F(KeyboardWalkTest, TabbingOutOfTheItemNoteLeavesItsText) {
    XmPropertyView* view = ShowItemPage("工地运输");
    ASSERT_NE(view, nullptr);
    const CString note = doc->m_pCurXm->m_strNote;
    ASSERT_FALSE(note.IsEmpty());
    const HWND page = view->GetPage(kXmItemTab)->m_hWnd;
    const HWND noteField = ::GetDlgItem(page, int(IDC_XM_NOTE));
    ::SetFocus(::GetNextDlgTabItem(page, noteField, TRUE));
    driver.Press(VK_TAB);
    ASSERT_EQ(::GetFocus(), noteField);
    driver.Press(VK_TAB);
    EXPECT_NE(::GetFocus(), noteField);
    EXPECT_EQ(doc->m_pCurXm->m_strNote, note);
    EXPECT_EQ(ui::GetWindowText(noteField), note);
    EXPECT_FALSE(doc->IsModified());
    // Ctrl+Tab goes on to the next page of the view, as in every tabbed view.
    ::SetFocus(noteField);
    driver.Press(VK_TAB, ui::TestDriver::Ctrl);
    EXPECT_EQ(doc->m_pCurXm->m_strNote, note);
}

// F6 moves the keyboard from the view to the tree and on round the panes shown, Shift+F6 back;
// a view reached so becomes the frame's active view, and the tree leaves the data view active.
TEST_F(KeyboardWalkTest, F6MovesTheKeyboardBetweenTheTreeAndTheViews) {
    HTREEITEM item = nullptr;
    for (HTREEITEM node : Nodes())
        if (tree->GetItemText(node).Find("工地运输") >= 0)
            item = node;
    ASSERT_NE(item, nullptr);
    tree->EnsureVisible(item);
    RECT rect{};
    tree->GetItemRect(item, &rect, TRUE);
    driver.Click(tree->m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    const HWND data = frame->GetDataView()->m_hWnd;
    auto where = [&]() -> std::string {
        const HWND focus = ::GetFocus();
        if (focus == tree->m_hWnd)
            return "tree";
        if (focus == data || ::IsChild(data, focus))
            return "view";
        CWnd* lower = frame->GetLowerSplit() ? frame->GetLowerSplit()->GetPane(1, 0) : nullptr;
        if (lower && (focus == lower->m_hWnd || ::IsChild(lower->m_hWnd, focus)))
            return "lower";
        return "elsewhere";
    };
    auto walk = [&](int modifiers, int presses) {
        std::vector<std::string> reached;
        for (int i = 0; i < presses; ++i) {
            driver.Press(VK_F6, modifiers);
            reached.push_back(where());
        }
        return reached;
    };
    using Places = std::vector<std::string>;
    ASSERT_EQ(where(), "view"); // the node's view takes the keyboard when it opens
    EXPECT_EQ(walk(ui::TestDriver::None, 3), (Places{"tree", "view", "tree"}));
    EXPECT_EQ(frame->GetActiveView()->m_hWnd, data);
    EXPECT_EQ(walk(ui::TestDriver::Shift, 2), (Places{"view", "tree"}));
    // With the fee items below the item, three panes.
    frame->SendMessage(WM_COMMAND, ID_VIEW_SIDE_FEES);
    driver.Pump();
    for (int i = 0; i < 3 && where() != "tree"; ++i)
        driver.Press(VK_F6);
    ASSERT_EQ(where(), "tree");
    EXPECT_EQ(walk(ui::TestDriver::None, 3), (Places{"view", "lower", "tree"}));
    EXPECT_EQ(walk(ui::TestDriver::Shift, 3), (Places{"lower", "view", "tree"}));
    EXPECT_FALSE(doc->IsModified());
}

// The arrow keys, Home and End walk the tree: the keyboard stays in it while the data pane shows
// the view of each node reached, project items (with their split pane) too; Enter takes the
// keyboard to the view, and F6 brings it back.
TEST_F(KeyboardWalkTest, TheKeysWalkTheTreeWhileTheViewFollows) {
    for (int i = 0; i < 3 && ::GetFocus() != tree->m_hWnd; ++i)
        driver.Press(VK_F6);
    ASSERT_EQ(::GetFocus(), tree->m_hWnd);
    const HTREEITEM root = tree->GetRootItem();
    ASSERT_EQ(tree->GetSelectedItem(), root);
    auto lastVisible = [&] {
        HTREEITEM last = root;
        for (HTREEITEM next = last; next; next = tree->GetNextItem(last, TVGN_NEXTVISIBLE))
            last = next;
        return last;
    };
    struct Step {
        UINT key;
        std::function<HTREEITEM(HTREEITEM)> reaches; // from the node selected before
    };
    const auto next = [&](HTREEITEM node) { return tree->GetNextItem(node, TVGN_NEXTVISIBLE); };
    const auto previous = [&](HTREEITEM node) {
        return tree->GetNextItem(node, TVGN_PREVIOUSVISIBLE);
    };
    // Right opens a closed node, then goes to its first child; Left closes an open node, then
    // goes to its parent.
    const auto open = [&](HTREEITEM node) {
        return (tree->GetItemState(node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    };
    const auto right = [&](HTREEITEM node) {
        HTREEITEM child = tree->GetChildItem(node);
        return child && open(node) ? child : node;
    };
    const auto left = [&](HTREEITEM node) {
        HTREEITEM parent = tree->GetParentItem(node);
        return (tree->GetChildItem(node) && open(node)) || !parent ? node : parent;
    };
    // Down to the first groups, to the end of the budget list, up to a sub-project with items,
    // into its first item and out again.
    const std::vector<Step> steps = {
        {VK_DOWN, next},  {VK_DOWN, next},  {VK_END, [&](HTREEITEM) { return lastVisible(); }},
        {VK_UP, previous}, {VK_UP, previous}, {VK_RIGHT, right}, {VK_RIGHT, right},
        {VK_DOWN, next},  {VK_UP, previous}, {VK_LEFT, left},   {VK_LEFT, left},
        {VK_HOME, [&](HTREEITEM) { return root; }},
    };
    bool reachedAnItem = false;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        const HTREEITEM expected = step.reaches(tree->GetSelectedItem());
        ASSERT_NE(expected, nullptr);
        driver.Press(step.key);
        ASSERT_EQ(tree->GetSelectedItem(), expected);
        EXPECT_EQ(::GetFocus(), tree->m_hWnd);
        int image = 0, selectedImage = 0;
        tree->GetItemImage(expected, image, selectedImage);
        EXPECT_EQ(frame->GetDataViewKind(), nav::ViewOfImage(image));
        EXPECT_EQ(frame->GetActiveView(), frame->GetDataView());
        reachedAnItem = reachedAnItem || frame->GetDataViewKind() == nav::NodeView::XmProperty;
    }
    EXPECT_TRUE(reachedAnItem);
    driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    const HWND data = frame->GetDataView()->m_hWnd;
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == data || ::IsChild(data, focus));
    driver.Press(VK_F6, ui::TestDriver::Shift);
    EXPECT_EQ(::GetFocus(), tree->m_hWnd);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(KeyboardWalkTest, TabbingThroughEveryPageAndDialogChangesNothing) {
    // The printing desk fills an empty print list from the catalogue when it first opens (a
    // change of the document's own): that is done before the walk.
    driver.WhenStalled([] { PressButton(::GetActiveWindow(), IDCANCEL); });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_REPORT);
    ASSERT_GT(doc->m_arrPrintList.GetSize(), 0);
    doc->SetModifiedFlag(FALSE);
    const std::vector<BYTE> before = StoredDocumentBytes(*doc);
    int pagesWalked = 0;
    for (HTREEITEM node : Nodes()) {
        tree->SelectItem(node);
        driver.Pump();
        auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
        if (!view)
            continue;
        for (int tab : {kXmItemTab, kXmSubItemTab, kXmQuotaRowTab}) {
            if (!view->GetTabControl().IsTabEnabled(tab) || !view->SetActivePage(tab))
                continue;
            const HWND page = view->GetPage(tab)->m_hWnd;
            const std::vector<HWND> visited = TabRound(page);
            ++pagesWalked;
            EXPECT_EQ(std::multiset<HWND>(visited.begin(), visited.end()), TabStopsIn(page))
                << "every control of the page once: " << tree->GetItemText(node).str();
            // Every field of the item page takes the focus in turn.
            if (tab == kXmItemTab) {
                EXPECT_GE(visited.size(), 8u) << tree->GetItemText(node).str();
            }
        }
        EXPECT_FALSE(doc->IsModified()) << tree->GetItemText(node).str();
    }
    EXPECT_GT(pagesWalked, 20);

    // The dialogs that edit the document, each left with Cancel: the item's formula editor,
    // the password, the default libraries and the printing desk; Tab reaches each of their
    // controls once.
    XmPropertyView* view = ShowItemPage("工地运输");
    ASSERT_NE(view, nullptr);
    const auto cancel = [](HWND dialog) { PressButton(dialog, IDCANCEL); };
    const struct {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        {"formula", [&] {
             PressButton(view->GetPage(kXmItemTab)->m_hWnd, int(IDC_XM_FORMULA_BUTTON));
         }},
        {"password", [&] { MainFrame()->SendMessage(WM_COMMAND, ID_SET_PASSWORD); }},
        {"default libraries", [&] { MainFrame()->SendMessage(WM_COMMAND, ID_DEFAULT_LIBRARY); }},
        {"printing desk", [&] { frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_REPORT); }},
    };
    for (const auto& dialog : dialogs) {
        std::vector<HWND> visited;
        std::multiset<HWND> stops;
        TabRoundInDialog(&visited, cancel, &stops);
        dialog.open();
        EXPECT_EQ(driver.PendingSteps(), 0u) << dialog.name;
        EXPECT_GE(visited.size(), 2u) << dialog.name;
        EXPECT_EQ(std::multiset<HWND>(visited.begin(), visited.end()), stops)
            << "every control of the dialog once: " << dialog.name;
        EXPECT_FALSE(doc->IsModified()) << dialog.name;
    }

    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(StoredDocumentBytes(*doc) == before);
    EXPECT_TRUE(MessageTexts().empty()) << (MessageTexts().empty() ? "" : MessageTexts()[0]);
}

} // namespace
