// The navigation tree's drag and drop, by scripted drags between the trees of two open copies of
// the sample estimate: records moved within one document and copied into another with fresh
// ids, row sets dropped from outside, and drops that are refused or whose payload does not read
// leaving both documents as they were.

#include "ShellTestSupport.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/tests/PayloadSupport.h"
#include "app/model/SystemData.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/DragDropSource.h"
#include "app/shell/TreeDropTarget.h"
#include "app/views/FeeItemRules.h"
#include "app/views/QfbView.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/XmPropertyView.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Keys.h"

#include <algorithm>
#include <filesystem>

using namespace nav;
using namespace payloadtest;
using namespace shelltest;

namespace {

using Entries = std::vector<std::string>;

template <class Array> Entries EntriesOf(const Array& list) {
    Entries entries;
    for (int i = 0; i < list.GetSize(); ++i)
        entries.push_back(std::to_string(list[i]->m_nId) + " " + list[i]->m_strName.str());
    return entries;
}

template <class Array, class Record> int IndexOfPointer(const Array& list, const Record* record) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == record)
            return i;
    return -1;
}

HTREEITEM ChildNode(HTreeView& tree, HTREEITEM parent, int index = 0) {
    HTREEITEM node = tree.GetTreeCtrl().GetChildItem(parent);
    while (node && index-- > 0)
        node = tree.GetTreeCtrl().GetNextSiblingItem(node);
    return node;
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
        if (m_bSystemData)
            ClearSystemData();
        std::error_code ignored;
        std::filesystem::remove(copyPath, ignored);
    }

    // The program's system data, which the views of the nodes need (their grid layouts), until
    // the test ends.
    void LoadSystemDataOfTheViews() {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        m_bSystemData = true;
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

private:
    bool m_bSystemData = false;
};

// One kind of record node: where its entries are listed, which node is dragged, where a move
// and a copy drop it, and the entries expected after each; what a copy's name takes on where the
// target holds the name (a sub-project or item must not stand in for the target's own in its
// formulas); the 序号 its caption shows after a copy and after a move (a sub-project's follows
// its place; null: the caption stays).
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
    const char* tableNoun; // what messages call a table of the kind; null for the outline's records
    const char* copyMark;
    const char* copiedCode = nullptr;
    const char* movedCode = nullptr;
};

// The caption with the 序号 given in place of its own (before "、" for a sub-project, before the
// blank for an item).
CString Recoded(const CString& caption, const char* code) {
    if (!code)
        return caption;
    const std::string text = caption.str();
    const size_t mark = text.find("、");
    return CString(code + text.substr(mark != std::string::npos ? mark : text.find(' ')));
}

// The first two sub-projects' items, with a bar between.
Entries ItemsOfFirstTwo(CLombDoc& doc) {
    Entries entries = EntriesOf(doc.m_arrZxm[0]->m_xms.m_arrXm);
    entries.push_back("|");
    const Entries second = EntriesOf(doc.m_arrZxm[1]->m_xms.m_arrXm);
    entries.insert(entries.end(), second.begin(), second.end());
    return entries;
}

// A table or sub-project moved onto the next one lands behind it.
Entries SwapFirstTwo(Entries entries) {
    std::swap(entries[0], entries[1]);
    return entries;
}

Entries AppendEntry(Entries entries, const std::string& entry) {
    entries.push_back(entry);
    return entries;
}

// A sub-project copied onto the budget list stands before the last, which sums the others.
Entries InsertBeforeLast(Entries entries, const std::string& entry) {
    entries.insert(entries.end() - 1, entry);
    return entries;
}

const RecordKind kKinds[] = {
    {"fee table", [](CLombDoc& doc) { return EntriesOf(doc.m_arrQfb); },
     [](HTreeView& t) { return ChildNode(t, t.m_hFeeGroup, 0); },
     [](HTreeView& t) { return ChildNode(t, t.m_hFeeGroup, 1); },
     [](HTreeView& t) { return t.m_hFeeGroup; }, SwapFirstTwo, AppendEntry,
     &CLombDoc::m_nNextQfbId, "取费方案", ""},
    {"sub-project", [](CLombDoc& doc) { return EntriesOf(doc.m_arrZxm); },
     [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList, 0); },
     [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList, 1); },
     [](HTreeView& t) { return t.m_hBudgetList; }, SwapFirstTwo, InsertBeforeLast,
     &CLombDoc::m_nNextZxmId, nullptr, "(复制)", "六", "二"},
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
     // Its 序号 follow its place, as the others' in both lists.
     &CLombDoc::m_nNextXmId, nullptr, "(复制)", "7", "7"},
    {"tower", [](CLombDoc& doc) { return EntriesOf(doc.m_arrGt); },
     [](HTreeView& t) { return ChildNode(t, t.m_hTowerGroup, 0); },
     [](HTreeView& t) { return ChildNode(t, t.m_hTowerGroup, 1); },
     [](HTreeView& t) { return t.m_hTowerGroup; }, SwapFirstTwo, AppendEntry,
     &CLombDoc::m_nNextGtId, "杆塔", ""},
};

// A table copied into the other estimate, a copy of this one, brings a name it holds: that is
// told. A sub-project's or an item's name is not a table's.
TEST_F(TreeDragDropTest, RecordsMoveWithinADocumentAndCopyIntoAnother) {
    std::vector<std::string> told;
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
            if (kind.tableNoun)
                told.push_back("本工程已有名为“" + name + "”的" + kind.tableNoun + "，导入的" +
                               kind.tableNoun + "与它同名，请改名以便区分。");
            EXPECT_EQ(kind.entries(*target),
                      kind.copied(before, std::to_string(nextId) + " " + name + kind.copyMark));
            EXPECT_EQ(DocImage(source), sourceBefore);
            EXPECT_FALSE(source->IsModified());
            EXPECT_TRUE(target->IsModified());
            EXPECT_EQ(NodeCount(source), sourceNodes);
            EXPECT_GT(NodeCount(target), targetNodes);
            EXPECT_EQ(SelectedText(target), Recoded(caption, kind.copiedCode) + kind.copyMark);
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
            EXPECT_EQ(SelectedText(source), Recoded(caption, kind.movedCode));
            ExpectDragStateEmpty();
        }
    }
    std::vector<std::string> texts;
    for (const ui::MessageBoxRecord& box : driver.MessageBoxes())
        texts.push_back(box.text);
    EXPECT_EQ(texts, told);
}

// A sub-project dropped on a sub-project left out of the calculation lands right after it, as on
// any other sub-project; moved within the tree below the last one, it is the last now, whose
// total the forms print, and that is told once the drag is over.
TEST_F(TreeDragDropTest, ASubProjectLandsAfterTheSubProjectItIsDroppedOn) {
    HTreeView& targetTree = *TreeOf(target);
    target->m_arrZxm[2]->m_bExcluded = 1;
    targetTree.SetChildItemImage(5, target->m_arrZxm[2]->m_nId, 44, targetTree.m_hBudgetList);
    DragNode(source, ChildNode(*TreeOf(source), TreeOf(source)->m_hBudgetList, 1), target,
             ChildNode(targetTree, targetTree.m_hBudgetList, 2));
    ASSERT_EQ(target->m_arrZxm.GetSize(), 7);
    EXPECT_EQ(target->m_arrZxm[3]->m_strName, CString("辅助设施工程(复制)"));
    EXPECT_EQ(targetTree.GetTreeCtrl().GetItemText(ChildNode(targetTree, targetTree.m_hBudgetList, 3)),
              CString("四、辅助设施工程(复制)"));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    HTreeView& sourceTree = *TreeOf(source);
    const int last = source->m_arrZxm.GetSize() - 1;
    DragNode(source, ChildNode(sourceTree, sourceTree.m_hBudgetList, last - 1), source,
             ChildNode(sourceTree, sourceTree.m_hBudgetList, last));
    driver.Pump();
    EXPECT_EQ(source->m_arrZxm[last]->m_strName, CString("基本预备费"));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "最后一个子项目现在是“六、基本预备费”，报表中的工程总投资（及各子项目所占的比例）"
              "取自最后一个子项目，因此现在取自它，不再取自“六、工程静态投资”。");
}

// A moved sub-project is a new object: the document's current project item and quota row, which
// pointed into the old one, are let go rather than left pointing at freed records. The drag
// carries the dragged node's record whatever the document's current one is.
TEST_F(TreeDragDropTest, AMovedSubProjectLeavesNoCurrentRecordInsideTheOldOne) {
    HTreeView& tree = *TreeOf(source);
    HTREEITEM subProject = ChildNode(tree, tree.m_hBudgetList);
    SelectNode(source, ChildNode(tree, subProject));
    const int movedId = source->m_arrZxm[0]->m_nId;
    ASSERT_NE(source->m_pCurXm, nullptr);
    ASSERT_EQ(source->m_pCurXm, source->m_arrZxm[0]->m_xms.GetAt(0));
    // A quota row of the sub-project, as the quota-row page would set it.
    const xm* withRows = source->m_pCurXm;
    while (withRows->m_arrDe.GetSize() == 0 && withRows->m_xms.GetSize() > 0)
        withRows = withRows->m_xms.GetAt(0);
    ASSERT_GT(withRows->m_arrDe.GetSize(), 0);
    source->m_pCurDe = withRows->m_arrDe[0];
    // Closing the sub-project moves the selection onto it without a selection change, so the
    // document's current sub-project is not this one: the drag still carries the node's own.
    tree.GetTreeCtrl().Expand(subProject, TVE_COLLAPSE);
    ASSERT_NE(source->m_pCurZxm, source->m_arrZxm[0]);
    DragNode(source, subProject, source, ChildNode(tree, tree.m_hBudgetList, 1));
    ASSERT_EQ(source->m_arrZxm[1]->m_nId, movedId);
    EXPECT_EQ(source->m_pCurXm, nullptr);
    EXPECT_EQ(source->m_pCurDe, nullptr);
    EXPECT_EQ(source->m_pCurZxm, source->m_arrZxm[1]);
}

// The item shown with its quota rows in the editor is moved away by a tree drag: its rows are
// destroyed, and neither the record commands nor the quota editor touch them afterwards, nor
// while the document has no current item at all.
TEST_F(TreeDragDropTest, TheShownItemMovedAwayLeavesTheCommandsAndTheEditorSafe) {
    LoadSystemDataOfTheViews();
    HTreeView& tree = *TreeOf(source);
    HTREEITEM shown = nullptr;
    for (HTREEITEM node = ChildNode(tree, ChildNode(tree, tree.m_hBudgetList)); node && !shown;
         node = tree.GetTreeCtrl().GetNextSiblingItem(node)) {
        const auto* item = reinterpret_cast<const xm*>(tree.GetTreeCtrl().GetItemData(node));
        if (item->IsLeaf() && item->m_arrDe.GetSize() > 1)
            shown = node;
    }
    ASSERT_NE(shown, nullptr);
    SelectNode(source, shown);
    CChildFrame& frame = *FrameOf(source);
    Command(source, ID_VIEW_QUOTA_EDITOR);
    ASSERT_NE(frame.GetQuotaEditor().GetRow(), nullptr);
    const xm* moved = source->m_pCurXm;

    DragNode(source, shown, source, ChildNode(tree, tree.m_hBudgetList, 1));
    ASSERT_EQ(IndexOfPointer(source->m_arrZxm[0]->m_xms.m_arrXm, moved), -1);
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass runs without a current item.
        if (pass == 1)
            source->m_pCurXm = nullptr;
        for (UINT id : {ID_REC_FIRST, ID_REC_NEXT, ID_REC_LAST, ID_REC_PREV, ID_REC_MOVEUP,
                        ID_REC_MOVEDOWN, ID_REC_INSERT_BEFORE, ID_REC_INSERT_AFTER, ID_REC_APPEND,
                        ID_REC_COPY, ID_REC_DELETE, ID_REC_CLEAR}) {
            driver.AnswerMessageBox(IDOK);
            Command(source, id);
            frame.GetQuotaEditor().ShowAll();
            EXPECT_EQ(frame.GetQuotaEditor().GetRow(), source->m_pCurDe) << pass << " " << id;
        }
    }
}

// Drops that a place refuses change neither document; the source keeps its node.
TEST_F(TreeDragDropTest, ARefusedDropLeavesBothDocumentsAsTheyWere) {
    HTreeView& tree = *TreeOf(source);
    tree.GetTreeCtrl().Expand(tree.m_hCalcList, TVE_EXPAND);
    const struct {
        const char* name;
        NodeOf dragged;
        NodeOf onto;
        const char* message; // null: the node refuses the drag, nothing is dropped
    } cases[] = {
        {"material table onto its own group",
         [](HTreeView& t) { return ChildNode(t, t.m_hMaterialGroup); },
         [](HTreeView& t) { return t.m_hMaterialGroup; }, "same windows iImage==8"},
        {"fee table onto its own group", [](HTreeView& t) { return ChildNode(t, t.m_hFeeGroup); },
         [](HTreeView& t) { return t.m_hFeeGroup; }, "same windows iImage==22"},
        {"sub-project onto the budget list",
         [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList); },
         [](HTreeView& t) { return t.m_hBudgetList; }, "same windows iImage==26"},
        {"project item onto its own parent",
         [](HTreeView& t) { return ChildNode(t, ChildNode(t, t.m_hBudgetList), 1); },
         [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList); }, "hSel==hOldParnet"},
        {"fee table onto a sub-project", [](HTreeView& t) { return ChildNode(t, t.m_hFeeGroup); },
         [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList); }, nullptr},
        {"project item onto a fee table",
         [](HTreeView& t) { return ChildNode(t, ChildNode(t, t.m_hBudgetList), 1); },
         [](HTreeView& t) { return ChildNode(t, t.m_hFeeGroup); }, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string sourceBefore = DocImage(source);
        const std::string targetBefore = DocImage(target);
        const UINT nodes = NodeCount(source);
        const size_t boxes = driver.MessageBoxes().size();
        DragNode(source, test.dragged(tree), source, test.onto(tree));
        EXPECT_EQ(DocImage(source), sourceBefore);
        EXPECT_EQ(DocImage(target), targetBefore);
        EXPECT_FALSE(source->IsModified());
        EXPECT_FALSE(target->IsModified());
        EXPECT_EQ(NodeCount(source), nodes);
        if (test.message) {
            ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(driver.MessageBoxes().back().text, test.message);
        } else {
            EXPECT_EQ(driver.MessageBoxes().size(), boxes);
        }
        EXPECT_FALSE(tree.m_bLastDropResult);
        ExpectDragStateEmpty();
    }
}

// A payload is outside input: one that does not read as its format's record gives the kind's
// message and inserts nothing, whether a tree or a list view seems to have offered it.
TEST_F(TreeDragDropTest, APayloadThatDoesNotReadInsertsNothing) {
    HTreeView& tree = *TreeOf(target);
    const std::string itemImage = ImageOf(*source->m_arrZxm[0]->m_xms.GetAt(0));
    // An empty fee table's image ends with its two counts; make the second two billion.
    qfb empty(1, "空表");
    std::string bigCount = ImageOf(empty);
    bigCount.replace(bigCount.size() - 2, 2, std::string("\xff\xff\xff\xff\xff\x7f", 6));
    const std::string garbage(40, '\x7f');
    const struct {
        const char* format;
        std::string bytes;
        NodeOf onto;
        const char* message;
    } cases[] = {
        {kFormatQfb, bigCount, [](HTreeView& t) { return t.m_hFeeGroup; }, "MY_QFB Drop failed"},
        {kFormatZxm, garbage, [](HTreeView& t) { return t.m_hBudgetList; }, "Drop failed"},
        {kFormatXm, itemImage.substr(0, itemImage.size() / 2),
         [](HTreeView& t) { return ChildNode(t, t.m_hBudgetList); }, "MY_XM Drop failed"},
        {kFormatClb, garbage, [](HTreeView& t) { return t.m_hMaterialGroup; },
         "MY_ZCB Drop failed"},
        {kFormatGt, garbage, [](HTreeView& t) { return t.m_hTowerGroup; }, "MY_GTB Drop failed"},
        {kFormatTsfb, garbage, [](HTreeView& t) { return t.m_hEarthworkGroup; },
         "TSFB Drop failed"},
        {kFormatZlyslb, garbage, [](HTreeView& t) { return t.m_hTransportGroup; },
         "MY_ZLYSLB Drop failed"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.format);
        const std::string before = DocImage(target);
        const int nextIds[] = {target->m_nNextQfbId, target->m_nNextZxmId, target->m_nNextXmId,
                               target->m_nNextClbId, target->m_nNextGtId};
        tree.GetTreeCtrl().SelectDropTarget(test.onto(tree));
        EXPECT_FALSE(tree.DropData(Offering(test.format, test.bytes), DROPEFFECT_COPY));
        tree.GetTreeCtrl().SelectDropTarget(nullptr);
        ASSERT_FALSE(driver.MessageBoxes().empty());
        EXPECT_EQ(driver.MessageBoxes().back().text, test.message);
        EXPECT_EQ(DocImage(target), before);
        EXPECT_FALSE(target->IsModified());
        const int nextIdsAfter[] = {target->m_nNextQfbId, target->m_nNextZxmId,
                                    target->m_nNextXmId, target->m_nNextClbId,
                                    target->m_nNextGtId};
        EXPECT_TRUE(std::equal(std::begin(nextIds), std::end(nextIds), nextIdsAfter));
    }

    // A row set dragged in from a list view, the same.
    const size_t boxes = driver.MessageBoxes().size();
    const std::string before = DocImage(target);
    EXPECT_EQ(DragRows(kFormatQfbArray, garbage, target, ChildNode(tree, tree.m_hFeeGroup)),
              DROPEFFECT_NONE);
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, "MY_QFBARRAY Drop failed");
    EXPECT_EQ(DocImage(target), before);
    EXPECT_FALSE(target->IsModified());
    ExpectDragStateEmpty();
}

// Fee items, quota rows and material lines dragged out of the list views join the record of the
// node they are dropped on; a node that cannot hold them refuses the drag.
TEST_F(TreeDragDropTest, RowSetsJoinTheRecordTheyAreDroppedOn) {
    HTreeView& tree = *TreeOf(target);
    tree.GetTreeCtrl().Expand(tree.m_hCalcList, TVE_EXPAND);

    // Two fee items, carried in a fee table. The table holds their codes ZJF and RGF already, so
    // they join it with the empty code, and the user is told once the drag is over.
    qfb fees(1, "");
    for (int i = 0; i < 2; ++i)
        fees.m_arrQf.Add(new qf(*source->m_arrQfb[0]->m_arrQf[i]));
    qfb& feeTable = *target->m_arrQfb[1];
    const int feeCount = feeTable.m_arrQf.GetSize();
    EXPECT_EQ(DragRows(kFormatQfbArray, ImageOf(fees), target, ChildNode(tree, tree.m_hFeeGroup, 1)),
              DROPEFFECT_COPY);
    ASSERT_EQ(feeTable.m_arrQf.GetSize(), feeCount + 2);
    driver.Pump();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(
        driver.MessageBoxes()[0].text,
        EmptiedFeeCodesText(feeTable, {{feeCount, "ZJF", 0}, {feeCount + 1, "RGF", 1}}).str());
    fees.m_arrQf[1]->m_strCode.Empty();
    EXPECT_EQ(ImageOf(*feeTable.m_arrQf[feeCount + 1]), ImageOf(*fees.m_arrQf[1]));
    EXPECT_TRUE(target->IsModified());
    EXPECT_EQ(SelectedText(target), feeTable.m_strName);

    // Quota rows, carried in a project item: only a leaf item takes them, under fresh ids.
    HTREEITEM parentItem = nullptr;
    HTREEITEM leafItem = nullptr;
    for (HTREEITEM item = ChildNode(tree, ChildNode(tree, tree.m_hBudgetList)); item;
         item = tree.GetTreeCtrl().GetNextSiblingItem(item))
        (tree.GetTreeCtrl().ItemHasChildren(item) ? parentItem : leafItem) = item;
    ASSERT_TRUE(parentItem && leafItem);
    xm rows(1, "");
    const xm& withRows = *reinterpret_cast<xm*>(tree.GetTreeCtrl().GetItemData(leafItem));
    ASSERT_GT(withRows.m_arrDe.GetSize(), 0);
    rows.m_arrDe.Add(new de(withRows.m_arrDe[0]->m_nId, withRows.m_arrDe[0]));
    target->SetModifiedFlag(FALSE);
    const std::string before = DocImage(target);
    EXPECT_EQ(DragRows(kFormatDeArray, ImageOf(rows), target, parentItem), DROPEFFECT_NONE);
    EXPECT_EQ(DocImage(target), before);
    EXPECT_FALSE(target->IsModified());
    const int rowCount = withRows.m_arrDe.GetSize();
    const int nextDe = target->m_nNextDeId;
    EXPECT_EQ(DragRows(kFormatDeArray, ImageOf(rows), target, leafItem), DROPEFFECT_COPY);
    ASSERT_EQ(withRows.m_arrDe.GetSize(), rowCount + 1);
    EXPECT_EQ(withRows.m_arrDe[rowCount]->m_nId, nextDe);
    EXPECT_EQ(withRows.m_arrDe[rowCount]->m_strQuotaNo, withRows.m_arrDe[0]->m_strQuotaNo);
    EXPECT_EQ(target->m_nNextDeId, nextDe + 1);
    EXPECT_TRUE(target->IsModified());

    // Material lines, carried in a material table with one tower-group column: a table with two
    // columns takes each line's value in the first and 0 in the second.
    clb& materials = *target->m_arrClb[0];
    const int lineCount = materials.m_arrZzcl.GetSize();
    for (float value : {2.0f, 3.0f}) {
        auto* column = new djl;
        for (int i = 0; i < lineCount; ++i)
            column->m_arrValues.Add(value);
        materials.m_arrDjl.Add(column);
    }
    clb lines(1, "");
    lines.m_arrZzcl.Add(new zzcl(*materials.m_arrZzcl[0]));
    lines.m_arrDjl.Add(new djl);
    lines.m_arrDjl[0]->m_arrValues.Add(7.0f);
    EXPECT_EQ(DragRows(kFormatZcArray, ImageOf(lines), target,
                       ChildNode(tree, tree.m_hMaterialGroup)),
              DROPEFFECT_COPY);
    ASSERT_EQ(materials.m_arrZzcl.GetSize(), lineCount + 1);
    EXPECT_EQ(materials.m_arrZzcl[lineCount]->m_strName, materials.m_arrZzcl[0]->m_strName);
    EXPECT_FLOAT_EQ(materials.m_arrDjl[0]->GetValue(lineCount), 7.0f);
    EXPECT_FLOAT_EQ(materials.m_arrDjl[1]->GetValue(lineCount), 0.0f);
    EXPECT_EQ(materials.m_arrDjl[1]->m_arrValues.GetSize(), lineCount + 1);

    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    ExpectDragStateEmpty();
}

// After rows are dropped on a fee table or a project item, its view shows them with the focus on
// the first row the drop appended, the keyboard on its grid: also when the node was shown already.
TEST_F(TreeDragDropTest, TheFirstDroppedRowTakesTheFocus) {
    LoadSystemDataOfTheViews();
    HTreeView& tree = *TreeOf(target);
    tree.GetTreeCtrl().Expand(tree.m_hCalcList, TVE_EXPAND);
    qfb fees(1, "");
    for (int i = 0; i < 2; ++i)
        fees.m_arrQf.Add(new qf(*source->m_arrQfb[0]->m_arrQf[i]));
    const qfb& feeTable = *target->m_arrQfb[1];
    for (int drop = 0; drop < 2; ++drop) {
        SCOPED_TRACE(drop);
        const int count = feeTable.m_arrQf.GetSize();
        ASSERT_EQ(
            DragRows(kFormatQfbArray, ImageOf(fees), target, ChildNode(tree, tree.m_hFeeGroup, 1)),
            DROPEFFECT_COPY);
        auto* view = dynamic_cast<QfbView*>(FrameOf(target)->GetDataView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_grid.GetFocusRow(), count);
        EXPECT_EQ(::GetFocus(), view->m_grid.GetSafeHwnd());
    }

    HTREEITEM leaf = nullptr;
    for (HTREEITEM item = ChildNode(tree, ChildNode(tree, tree.m_hBudgetList)); item && !leaf;
         item = tree.GetTreeCtrl().GetNextSiblingItem(item))
        if (!tree.GetTreeCtrl().ItemHasChildren(item))
            leaf = item;
    ASSERT_NE(leaf, nullptr);
    const xm& item = *reinterpret_cast<xm*>(tree.GetTreeCtrl().GetItemData(leaf));
    ASSERT_GT(item.m_arrDe.GetSize(), 0);
    xm rows(1, "");
    rows.m_arrDe.Add(new de(item.m_arrDe[0]->m_nId, item.m_arrDe[0]));
    const int count = item.m_arrDe.GetSize();
    ASSERT_EQ(DragRows(kFormatDeArray, ImageOf(rows), target, leaf), DROPEFFECT_COPY);
    auto* view = dynamic_cast<XmPropertyView*>(FrameOf(target)->GetDataView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_deRowsPage.m_grid.GetFocusRow(), count);
    EXPECT_EQ(::GetFocus(), view->m_deRowsPage.m_grid.GetSafeHwnd());
    EXPECT_EQ(target->m_pCurDe, item.m_arrDe[count]);
}

// A drag cancelled with Escape drops nothing and leaves no drag behind.
TEST_F(TreeDragDropTest, ACancelledDragLeavesNothingBehind) {
    HTreeView& tree = *TreeOf(source);
    const std::string before = DocImage(source);
    HTREEITEM dragged = ChildNode(tree, tree.m_hFeeGroup);
    const POINT start = PointOf(source, dragged);
    const POINT over = PointOf(source, ChildNode(tree, tree.m_hFeeGroup, 1));
    bool stateDuringDrag = false;
    WORD cursorDuringDrag = 0;
    driver.WhenStalled([&] { driver.MouseMove(tree.m_hWnd, POINT{over.x + 1, over.y}); });
    driver.WhenStalled([&] {
        const TreeDragState& state = TreeDragState::Get();
        stateDuringDrag = state.hSourceTree == tree.m_hWnd && state.hDraggedNode == dragged;
        cursorDuringDrag = ui::CursorShape(GetCursor());
        driver.KeyDown(VK_ESCAPE);
    });
    driver.Advance(1000);
    driver.MouseDown(tree.m_hWnd, start);
    driver.MouseMove(tree.m_hWnd, over);
    driver.MouseUp(tree.m_hWnd, over);
    EXPECT_TRUE(stateDuringDrag);
    // Over the other fee table of the same tree the drag would move.
    EXPECT_EQ(cursorDuringDrag, ui::CursorShape(LoadCursor(nullptr, ui::IDC_DRAGMOVE)));
    EXPECT_EQ(DocImage(source), before);
    EXPECT_FALSE(source->IsModified());
    EXPECT_EQ(tree.GetTreeCtrl().GetDropHilightItem(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    ExpectDragStateEmpty();
}

// Pointing near the tree's bottom edge during a drag scrolls it down a line at a time.
TEST_F(TreeDragDropTest, PointingNearTheBottomEdgeScrollsTheTree) {
    HTreeView& tree = *TreeOf(target);
    // A frame well inside the main window, its tree longer than it shows.
    FrameOf(target)->MoveWindow(490, 0, 480, 400);
    driver.Pump();
    tree.GetTreeCtrl().Expand(tree.m_hTowerGroup, TVE_EXPAND);
    tree.GetTreeCtrl().Expand(tree.m_hCalcList, TVE_EXPAND);
    tree.GetTreeCtrl().Expand(tree.m_hMaterialGroup, TVE_EXPAND);
    tree.GetTreeCtrl().EnsureVisible(tree.m_hRoot);
    CRect area;
    tree.GetClientRect(&area);
    const POINT nearBottom{area.Width() / 2, area.bottom - 5};
    const int before = tree.GetScrollPos(SB_VERT);
    int during = before;
    driver.WhenStalled([&] { driver.MouseMove(tree.m_hWnd, nearBottom); });
    driver.WhenStalled([&] { driver.MouseMove(tree.m_hWnd, POINT{nearBottom.x + 1, nearBottom.y}); });
    driver.WhenStalled([&] {
        during = tree.GetScrollPos(SB_VERT);
        driver.KeyDown(VK_ESCAPE);
    });
    driver.MouseDown(FrameOf(source)->GetDataView()->m_hWnd, POINT{5, 5});
    CComPtr<IDataObject> data = Offering(kFormatQfbArray, "");
    CDragDropSource* dragSource = nullptr;
    ASSERT_TRUE(SUCCEEDED(CreateComObject(&dragSource)));
    DROPEFFECT effect = DROPEFFECT_COPY;
    DoDragDrop(data, dragSource, DROPEFFECT_COPY, &effect);
    dragSource->Release();
    driver.MouseUp(FrameOf(source)->GetDataView()->m_hWnd, POINT{5, 5});
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_GE(during, before + 2);
    ExpectDragStateEmpty();
}

}  // namespace
