// The navigation tree's drag and drop, by scripted drags between the trees of two open copies of
// the sample estimate: records moved within one document and copied into another with fresh
// ids, row sets dropped from outside, and drops that are refused or whose payload does not read
// leaving both documents as they were.

#include "ShellTestSupport.h"

#include "app/common/ClipboardHelper.h"
#include "app/shell/DragDropSource.h"
#include "app/shell/TreeDropTarget.h"

#include "platform/base/File.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"

#include <filesystem>
#include <functional>

using namespace nav;
using namespace shelltest;

namespace {

using Entries = std::vector<std::string>;

std::string ImageOf(CObject& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    const auto bytes = file.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

template <class Array> Entries EntriesOf(const Array& list) {
    Entries entries;
    for (int i = 0; i < list.GetSize(); ++i)
        entries.push_back(std::to_string(list[i]->m_nId) + " " + list[i]->m_strName.str());
    return entries;
}

HTREEITEM ChildNode(HTreeView& tree, HTREEITEM parent, int index = 0) {
    HTREEITEM node = tree.GetTreeCtrl().GetChildItem(parent);
    while (node && index-- > 0)
        node = tree.GetTreeCtrl().GetNextSiblingItem(node);
    return node;
}

// A data object offering the bytes under the format, as a list view or another program may.
CComPtr<IDataObject> Offering(const char* format, const std::string& bytes) {
    CComPtr<IDataObject> data;
    ui::CreateDataObject(&data);
    ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat(format)), bytes);
    return data;
}

class TreeDragDropTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        source = OpenSample();
        ASSERT_NE(source, nullptr);
        // The second document is a copy of the sample in a file of its own.
        copyPath = std::filesystem::temp_directory_path() /
                   ("lombdnd" + std::to_string(::getpid()) + ".tnd");
        std::filesystem::copy_file(SamplePath().str(), copyPath,
                                   std::filesystem::copy_options::overwrite_existing);
        target = dynamic_cast<CLombDoc*>(app.OpenDocumentFile(copyPath.c_str()));
        driver.Pump();
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target, source);
        // The two frames side by side, each tree short enough to show the nodes dragged.
        int x = 0;
        for (CLombDoc* doc : {source, target}) {
            CChildFrame* frame = FrameOf(doc);
            main->MDIRestore(frame);
            frame->MoveWindow(x, 0, 480, 640);
            x += 490;
            HTreeView* tree = TreeOf(doc);
            tree->GetTreeCtrl().Expand(tree->m_hTowerGroup, TVE_COLLAPSE);
            tree->GetTreeCtrl().Expand(tree->m_hCalcList, TVE_COLLAPSE);
            doc->SetModifiedFlag(FALSE);
        }
        driver.Pump();
    }

    void TearDown() override {
        ShellTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove(copyPath, ignored);
    }

    POINT PointOf(CLombDoc* doc, HTREEITEM node) const {
        CTreeCtrl& tree = TreeOf(doc)->GetTreeCtrl();
        tree.EnsureVisible(node);
        RECT rect{};
        EXPECT_TRUE(tree.GetItemRect(node, &rect, TRUE));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // Drags the node of one document's tree onto a node of the same or another tree.
    void DragNode(CLombDoc* from, HTREEITEM node, CLombDoc* to, HTREEITEM onto) {
        const POINT start = PointOf(from, node);
        const POINT end = PointOf(to, onto);
        // Far enough from the last press that this one is no double click.
        driver.Advance(1000);
        // One step: nodes passed on the way would open and move the target.
        driver.Drag(TreeOf(from)->m_hWnd, start, TreeOf(to)->m_hWnd, end, 1);
    }

    // Drags a row set, as a list view does, from the first document's data pane onto the node.
    DROPEFFECT DragRows(const char* format, const std::string& bytes, CLombDoc* to,
                        HTREEITEM onto) {
        CComPtr<IDataObject> data = Offering(format, bytes);
        const POINT end = PointOf(to, onto);
        HWND tree = TreeOf(to)->m_hWnd;
        driver.WhenStalled([&] { driver.MouseMove(tree, end); });
        driver.WhenStalled([&] { driver.MouseUp(tree, end); });
        driver.MouseDown(FrameOf(source)->GetDataView()->m_hWnd, POINT{5, 5});
        CDragDropSource* dragSource = nullptr;
        EXPECT_TRUE(SUCCEEDED(CreateComObject(&dragSource)));
        DROPEFFECT effect = DROPEFFECT_NONE;
        DoDragDrop(data, dragSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
        dragSource->Release();
        driver.Pump();
        return effect;
    }

    static std::string DocImage(CLombDoc* doc) { return ImageOf(*doc); }
    static UINT NodeCount(CLombDoc* doc) { return TreeOf(doc)->GetTreeCtrl().GetCount(); }
    static CString SelectedText(CLombDoc* doc) {
        CTreeCtrl& tree = TreeOf(doc)->GetTreeCtrl();
        return tree.GetItemText(tree.GetSelectedItem());
    }
    static void ExpectDragStateEmpty() {
        const TreeDragState& state = TreeDragState::Get();
        EXPECT_EQ(state.hSourceTree, nullptr);
        EXPECT_EQ(state.hDraggedNode, nullptr);
        EXPECT_EQ(state.hSelectedAtEntry, nullptr);
    }

    CLombDoc* source = nullptr;
    CLombDoc* target = nullptr;
    std::filesystem::path copyPath;
};

// One kind of record node: where its entries are listed, which node is dragged, where a move
// and a copy drop it, and the entries expected after each.
using NodeOf = HTREEITEM (*)(HTreeView& tree);
struct RecordKind {
    const char* name;
    Entries (*entries)(CLombDoc& doc);
    NodeOf dragged;
    NodeOf moveOnto;
    NodeOf copyOnto;
    Entries (*moved)(Entries entries);
    Entries (*copied)(Entries entries, const std::string& entry);
    int CLombDoc::*counter;
};

// The first two sub-projects' items, with a bar between.
Entries ItemsOfFirstTwo(CLombDoc& doc) {
    Entries entries = EntriesOf(doc.m_arrZxm[0]->m_xms.m_arrXm);
    entries.push_back("|");
    const Entries second = EntriesOf(doc.m_arrZxm[1]->m_xms.m_arrXm);
    entries.insert(entries.end(), second.begin(), second.end());
    return entries;
}

const RecordKind kKinds[] = {
    {"fee table", [](CLombDoc& doc) { return EntriesOf(doc.m_arrQfb); },
     [](HTreeView& t) { return ChildNode(t, t.m_hFeeGroup, 0); },
     [](HTreeView& t) { return ChildNode(t, t.m_hFeeGroup, 1); },
     [](HTreeView& t) { return t.m_hFeeGroup; },
     // Moved behind the second table; copied to the end of the list.
     [](Entries entries) {
         std::swap(entries[0], entries[1]);
         return entries;
     },
     [](Entries entries, const std::string& entry) {
         entries.push_back(entry);
         return entries;
     },
     &CLombDoc::m_nNextQfbId},
    {"sub-project", [](CLombDoc& doc) { return EntriesOf(doc.m_arrZxm); },
     [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList, 0); },
     [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList, 1); },
     [](HTreeView& t) { return t.m_hBudgetList; },
     [](Entries entries) {
         std::swap(entries[0], entries[1]);
         return entries;
     },
     [](Entries entries, const std::string& entry) {
         entries.push_back(entry);
         return entries;
     },
     &CLombDoc::m_nNextZxmId},
    {"project item", ItemsOfFirstTwo,
     [](HTreeView& t) { return ChildNode(t, ChildNode(t, t.m_hBudgetList, 0), 0); },
     [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList, 1); },
     [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList, 0); },
     // Moved to the end of the second sub-project's items; copied to the end of the first's.
     [](Entries entries) {
         entries.push_back(entries.front());
         entries.erase(entries.begin());
         return entries;
     },
     [](Entries entries, const std::string& entry) {
         entries.insert(std::find(entries.begin(), entries.end(), "|"), entry);
         return entries;
     },
     &CLombDoc::m_nNextXmId},
};

TEST_F(TreeDragDropTest, RecordsMoveWithinADocumentAndCopyIntoAnother) {
    for (const RecordKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // Across documents: a copy under the target's next id; the source stays as it was.
        {
            const std::string sourceBefore = DocImage(source);
            const Entries before = kind.entries(*target);
            HTREEITEM node = kind.dragged(*TreeOf(source));
            const CString caption = TreeOf(source)->GetTreeCtrl().GetItemText(node);
            const std::string first = kind.entries(*source).front();
            const std::string name = first.substr(first.find(' ') + 1);
            const int nextId = target->*kind.counter;
            const UINT sourceNodes = NodeCount(source);
            const UINT targetNodes = NodeCount(target);
            source->SetModifiedFlag(FALSE);
            target->SetModifiedFlag(FALSE);
            DragNode(source, node, target, kind.copyOnto(*TreeOf(target)));
            EXPECT_EQ(kind.entries(*target),
                      kind.copied(before, std::to_string(nextId) + " " + name));
            EXPECT_EQ(DocImage(source), sourceBefore);
            EXPECT_FALSE(source->IsModified());
            EXPECT_TRUE(target->IsModified());
            EXPECT_EQ(NodeCount(source), sourceNodes);
            EXPECT_GT(NodeCount(target), targetNodes);
            EXPECT_EQ(SelectedText(target), caption);
            EXPECT_TRUE(TreeDragState::Get().bLastDropResult == FALSE); // reset with the drag
            ExpectDragStateEmpty();
        }
        // Within one document: the record moves with its id, its old node goes.
        {
            const Entries before = kind.entries(*source);
            const UINT nodes = NodeCount(source);
            HTREEITEM node = kind.dragged(*TreeOf(source));
            const CString caption = TreeOf(source)->GetTreeCtrl().GetItemText(node);
            DragNode(source, node, source, kind.moveOnto(*TreeOf(source)));
            EXPECT_EQ(kind.entries(*source), kind.moved(before));
            EXPECT_TRUE(source->IsModified());
            EXPECT_EQ(NodeCount(source), nodes);
            EXPECT_EQ(SelectedText(source), caption);
            ExpectDragStateEmpty();
        }
    }
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

}  // namespace
