// The navigation tree's outline of a budget document, without windows: the groups and records by
// document kind, captions and images, the id counters raised while filling, the current objects
// that a selection sets, and the item helpers the views call.

#include "ShellTestSupport.h"

using namespace nav;
using namespace shelltest;

namespace {

// A document of every record kind: two towers (ids 3, 1), a table of each kind, a fee table, and
// a sub-project with an item that has a child item.
struct OutlineDocument {
    // The raw pointers below alias records added to doc's arrays, so tests can compare a node's
    // item data or a current-object field with a record by address.
    CLombDoc doc;
    gt* tower;
    clb* material;
    tsfb* earthwork;
    zlyslb* transport;
    qfb* fees;
    zxm* subProject;
    xm* parent;
    xm* leaf;

    OutlineDocument() {
        doc.m_docinfo.m_strProjectName = "东岭线路工程";
        doc.m_dxxsb.m_strName = "地形系数表";
        // The larger id comes first on purpose: nodes follow the array order, not the id order,
        // and the id counter test depends on this sequence.
        doc.m_arrGt.Add(tower = new gt(3, "ZM1"));
        doc.m_arrGt.Add(new gt(1, "JG2"));
        doc.m_arrClb.Add(material = new clb(2, "杆塔装材表"));
        doc.m_arrTsfb.Add(earthwork = new tsfb(1, "土石方表"));
        doc.m_arrZlyslb.Add(transport = new zlyslb(1, "运输量表"));
        doc.m_arrQfb.Add(fees = new qfb(1, "送电线路取费"));
        doc.m_arrZxm.Add(subProject = new zxm(6000, "一", "本体工程", 0, ""));
        subProject->m_xms.Add(parent = new xm(11, "架线工程"));
        // The sequence text goes in front of the name, giving the caption "1 架线工程"; the leaf gets
        // none and shows its bare name. The two kinds also give different images, 38 and 40.
        parent->m_strSeq = "1";
        parent->m_nKind = 1;
        parent->m_xms.Add(leaf = new xm(17, "导线架设"));
        leaf->m_nKind = 2;
    }
};

TEST(NavOutline, AnEmptyDocumentShowsEveryGroupWithoutRecords) {
    CLombDoc doc;
    doc.m_docinfo.m_strProjectName = "东岭线路工程";
    doc.m_dxxsb.m_strName = "地形系数表";
    MemoryOutline outline;
    outline.BuildOutline(&doc);
    // Dump writes one node per line, indented two spaces per level below the starting node, with
    // the node's image number in brackets. Comparing the whole string checks nesting, order,
    // captions and images at once.
    EXPECT_EQ(outline.Dump(), "东岭线路工程 (0)\n"
                              "  杆塔列表 (2)\n"
                              "  计算列表 (6)\n"
                              "    装材列表 (8)\n"
                              "    土石方量列表 (12)\n"
                              "    运输量列表 (16)\n"
                              "    地形系数表 (20)\n"
                              "  费率列表 (22)\n"
                              "  工程概预算列表 (26)\n");
    // The groups' item data, which the views compare with.
    std::vector<uintptr_t> data;
    for (HTREEITEM group : {outline.m_hRoot, outline.m_hTowerGroup, outline.m_hCalcList,
                            outline.m_hMaterialGroup, outline.m_hEarthworkGroup,
                            outline.m_hTransportGroup, outline.m_hTerrain, outline.m_hFeeGroup,
                            outline.m_hBudgetList})
        data.push_back(outline.Data(group));
    // Each group has its own small number, 0 to 8, whereas a record's node holds the record's
    // address. The numbers don't follow display order: the terrain table is 5 and the three groups
    // above it are 6, 7 and 8.
    EXPECT_EQ(data, (std::vector<uintptr_t>{0, 1, 2, 6, 7, 8, 5, 3, 4}));
    for (HTREEITEM group : {outline.m_hTowerGroup, outline.m_hCalcList, outline.m_hFeeGroup,
                            outline.m_hBudgetList})
        EXPECT_TRUE(outline.IsExpanded(group));
    // Nested under the calculation list, these two start collapsed; the next test shows the
    // material group expanded when it hangs directly under the root.
    for (HTREEITEM group : {outline.m_hMaterialGroup, outline.m_hEarthworkGroup})
        EXPECT_FALSE(outline.IsExpanded(group));
    // The root is selected and asks for the project's own view.
    EXPECT_EQ(outline.SelectionChanged(), NodeView::FirstProperty);
    EXPECT_EQ(outline.m_hCurrent, outline.m_hRoot);
}

// With document type 1 the material group moves up from the calculation list to the root. The
// towers, earthwork and transport tables are still in the document's arrays but get no nodes.
TEST(NavOutline, ADocumentOfAnotherKindShowsOnlyMaterialsFeesAndBudgets) {
    OutlineDocument fixture;
    // The type must be set before BuildOutline, which decides from it which groups to create.
    fixture.doc.m_nDocType = 1;
    MemoryOutline outline;
    outline.BuildOutline(&fixture.doc);
    EXPECT_EQ(outline.Dump(), "东岭线路工程 (0)\n"
                              "  装材列表 (8)\n"
                              "    杆塔装材表 (10)\n"
                              "  费率列表 (22)\n"
                              "    送电线路取费 (24)\n"
                              "  工程概预算列表 (26)\n"
                              "    一、本体工程 (28)\n"
                              "      1 架线工程 (38)\n"
                              "        导线架设 (40)\n");
    // The handles of groups that were not created are null, so code using them has to allow for
    // that with this document type.
    for (HTREEITEM group : {outline.m_hTowerGroup, outline.m_hCalcList, outline.m_hEarthworkGroup,
                            outline.m_hTransportGroup, outline.m_hTerrain})
        EXPECT_EQ(group, nullptr);
    for (HTREEITEM group : {outline.m_hMaterialGroup, outline.m_hFeeGroup, outline.m_hBudgetList})
        EXPECT_TRUE(outline.IsExpanded(group));
}

TEST(NavOutline, TheSampleEstimateListsEveryRecordInDocumentOrder) {
    std::unique_ptr<CLombDoc> doc = LoadSample();
    MemoryOutline outline;
    outline.BuildOutline(doc.get());
    EXPECT_EQ(outline.Text(outline.m_hRoot), doc->m_docinfo.m_strProjectName);
    // Compares the nodes with the records by address, position by position, so a swapped pair
    // fails even if the captions are equal. The ASSERT on the size leaves only this lambda, which
    // keeps the indexing in range while the test goes on to the next group.
    auto expectRecords = [&](HTREEITEM group, const auto& records, int image) {
        const std::vector<HTREEITEM> nodes = outline.Children(group);
        ASSERT_EQ(nodes.size(), size_t(records.GetSize()));
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(outline.Data(nodes[i]), reinterpret_cast<uintptr_t>(records[int(i)]));
            EXPECT_EQ(outline.Image(nodes[i]), image);
        }
    };
    expectRecords(outline.m_hTowerGroup, doc->m_arrGt, imgTower);
    expectRecords(outline.m_hMaterialGroup, doc->m_arrClb, imgMaterialTable);
    expectRecords(outline.m_hEarthworkGroup, doc->m_arrTsfb, imgEarthworkTable);
    expectRecords(outline.m_hTransportGroup, doc->m_arrZlyslb, imgTransportTable);
    expectRecords(outline.m_hFeeGroup, doc->m_arrQfb, imgFeeTable);
    // Without these two checks an empty sample would pass the comparisons above with zero nodes
    // against zero records, and the index 0 below would have nothing to read.
    ASSERT_GT(doc->m_arrZxm.GetSize(), 0);
    ASSERT_GT(doc->m_arrGt.GetSize(), 0);
    EXPECT_EQ(outline.Text(outline.Children(outline.m_hTowerGroup)[0]),
              TowerCaption(*doc->m_arrGt[0]));

    // Every sub-project carries its item tree, item by item.
    auto expectItems = [&](auto& self, HTREEITEM node, const xms& items) -> void {
        // The lambda receives itself as self because it cannot refer to its own name while being
        // defined. The recursion ends at an item with an empty m_xms: the node must then have no
        // children and the loop does not run.
        const std::vector<HTREEITEM> nodes = outline.Children(node);
        ASSERT_EQ(nodes.size(), size_t(items.GetSize()));
        for (size_t i = 0; i < nodes.size(); ++i) {
            const xm& item = *items.GetAt(int(i));
            EXPECT_EQ(outline.Data(nodes[i]), reinterpret_cast<uintptr_t>(&item));
            EXPECT_EQ(outline.Text(nodes[i]), ItemCaption(item));
            self(self, nodes[i], item.m_xms);
        }
    };
    const std::vector<HTREEITEM> subProjects = outline.Children(outline.m_hBudgetList);
    ASSERT_EQ(subProjects.size(), size_t(doc->m_arrZxm.GetSize()));
    for (size_t k = 0; k < subProjects.size(); ++k) {
        const zxm& subProject = *doc->m_arrZxm[int(k)];
        EXPECT_EQ(outline.Text(subProjects[k]), SubProjectCaption(subProject));
        expectItems(expectItems, subProjects[k], subProject.m_xms);
    }
}

// For towers, material tables and fee tables each record sets the counter to max(counter, id) + 1,
// so the result depends on count and order as well as on the largest id. Towers 3, 1, 2 starting
// from 0 end at 6, while 1, 2, 3 would end at 4. The other counters rise by one just once, after
// filling.
TEST(NavOutline, FillingRaisesTheIdCountersPastTheIdsFound) {
    OutlineDocument fixture;
    CLombDoc& doc = fixture.doc;
    doc.m_arrGt.Add(new gt(2, "ZM3")); // tower ids 3, 1, 2
    doc.m_nNextGtId = 0;
    doc.m_nNextClbId = 0;
    // Starts above the only fee table's id to show that a counter is not pulled down: max(5, 1) +
    // 1 = 6.
    doc.m_nNextQfbId = 5;
    doc.m_nNextZxmId = 0;
    // Starts below both item ids, 11 and 17, so filling lifts it to 17 before the final step to
    // 18. The nested item counts too.
    doc.m_nNextXmId = 4;
    doc.m_nNextDeId = 9;
    MemoryOutline outline;
    outline.BuildOutline(&doc);
    EXPECT_EQ(doc.m_nNextGtId, 6); // max(0, 3) + 1, max(4, 1) + 1, max(5, 2) + 1
    EXPECT_EQ(doc.m_nNextClbId, 3);
    EXPECT_EQ(doc.m_nNextQfbId, 6);
    EXPECT_EQ(doc.m_nNextXmId, 18); // the largest item id, then one up after filling
    EXPECT_EQ(doc.m_nNextZxmId, 1); // not raised by the ids, only once after filling
    EXPECT_EQ(doc.m_nNextDeId, 10);
}

// Selects one node of each sort in turn and checks the view asked for, the current node, the
// document's current-object field and the item flag. The cases share one document and one outline,
// so what earlier selections leave behind is part of the test.
TEST(NavOutline, SelectingANodeSetsTheCurrentObjectOfItsKind) {
    OutlineDocument fixture;
    CLombDoc& doc = fixture.doc;
    MemoryOutline outline;
    outline.BuildOutline(&doc);
    const HTREEITEM subProjectNode = outline.Children(outline.m_hBudgetList)[0];
    const HTREEITEM parentNode = outline.Children(subProjectNode)[0];
    struct Case {
        const char* node;
        HTREEITEM handle;
        NodeView view;
        // Holds the address of the field, not its value, because the table is built before the
        // selections that fill the fields.
        const void* const* field; // the document field the node sets; null for none
        const void* record;
    };
    const Case cases[] = {
        {"root", outline.m_hRoot, NodeView::FirstProperty, nullptr, nullptr},
        {"towers", outline.m_hTowerGroup, NodeView::Jsb, nullptr, nullptr},
        {"materials", outline.m_hMaterialGroup, NodeView::Jsb, nullptr, nullptr},
        {"calculation", outline.m_hCalcList, NodeView::Jslist, nullptr, nullptr},
        {"budget", outline.m_hBudgetList, NodeView::ZbBrow, nullptr, nullptr},
        {"terrain", outline.m_hTerrain, NodeView::Dxxs, nullptr, nullptr},
        {"tower", outline.Children(outline.m_hTowerGroup)[0], NodeView::Gt,
         reinterpret_cast<const void* const*>(&doc.m_pCurGt), fixture.tower},
        {"material", outline.Children(outline.m_hMaterialGroup)[0], NodeView::Zcb,
         reinterpret_cast<const void* const*>(&doc.m_pCurClb), fixture.material},
        {"earthwork", outline.Children(outline.m_hEarthworkGroup)[0], NodeView::Tsfb,
         reinterpret_cast<const void* const*>(&doc.m_pCurTsfb), fixture.earthwork},
        {"transport", outline.Children(outline.m_hTransportGroup)[0], NodeView::Zlyslb,
         reinterpret_cast<const void* const*>(&doc.m_pCurZlyslb), fixture.transport},
        {"fees", outline.Children(outline.m_hFeeGroup)[0], NodeView::Qfb,
         reinterpret_cast<const void* const*>(&doc.m_pCurQfb), fixture.fees},
        {"sub-project", subProjectNode, NodeView::ZxmProperty,
         reinterpret_cast<const void* const*>(&doc.m_pCurZxm), fixture.subProject},
        {"item", parentNode, NodeView::XmProperty,
         reinterpret_cast<const void* const*>(&doc.m_pCurXm), fixture.parent},
    };
    // The item case must stay last: the checks after the loop expect the flag to drop from 1 to 0
    // when the root is selected, and the current item to be the parent still.
    for (const Case& c : cases) {
        outline.Select(c.handle);
        EXPECT_EQ(outline.SelectionChanged(), c.view) << c.node;
        EXPECT_EQ(outline.m_hCurrent, c.handle) << c.node;
        if (c.field) {
            EXPECT_EQ(*c.field, c.record) << c.node;
        }
        // The flag is rewritten on every selection, unlike the record fields, which a selection of
        // another kind leaves alone.
        EXPECT_EQ(doc.m_bItemSelected, c.view == NodeView::XmProperty ? 1 : 0) << c.node;
    }
    // Each field keeps the last record of its kind.
    EXPECT_EQ(doc.m_pCurGt, fixture.tower);
    EXPECT_EQ(doc.m_pCurQfb, fixture.fees);
    outline.Select(outline.m_hRoot);
    outline.SelectionChanged();
    EXPECT_EQ(doc.m_pCurXm, fixture.parent);
    EXPECT_EQ(doc.m_bItemSelected, 0);

    // An item of an unknown kind has the root's image and shows the project's view; the current
    // item stays.
    fixture.leaf->m_nKind = 9;
    // The node got its image while m_nKind was 2, so changing the record is not enough and the
    // node's images are set again here. The first number is the one Dump prints, the second the
    // one following it.
    outline.SetItemImages(ItemImage(*fixture.leaf), ItemImage(*fixture.leaf) + 1, FALSE,
                          outline.Children(parentNode)[0]);
    outline.Select(outline.Children(parentNode)[0]);
    EXPECT_EQ(outline.SelectionChanged(), NodeView::FirstProperty);
    // The leaf is the selected node now, yet the field still names the parent, so m_pCurXm need
    // not match the selection.
    EXPECT_EQ(doc.m_pCurXm, fixture.parent);
    // No selection: nothing happens.
    outline.Select(nullptr);
    EXPECT_EQ(outline.SelectionChanged(), NodeView::None);
}

class NavOutlineHelpers : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object. The second fee table has to be added before
    // BuildOutline so that the fee group starts with two nodes, ids 1 and 4.
    void SetUp() override {
        fixture.doc.m_arrQfb.Add(second = new qfb(4, "辅助设施工程取费"));
        outline.BuildOutline(&fixture.doc);
    }
    std::string FeeNodes() const { return outline.Dump(outline.m_hFeeGroup); }

    OutlineDocument fixture;
    qfb* second = nullptr;
    MemoryOutline outline;
    // Not in any of the document's arrays: the helpers take the record by address and add a node
    // without touching the document.
    qfb added{9, "新建取费表"};
};

// Sibling id 0 appends at the end. Any other id places the node directly after or before that
// sibling, so after 1 and before 4 give the same order. An id that isn't found inserts nothing and
// returns null.
TEST_F(NavOutlineHelpers, InsertChildItemPlacesTheNodeByItsSibling) {
    struct Case {
        int siblingId;
        BOOL after;
        const char* expected; // the fee group afterwards; null: nothing inserted
    };
    const Case cases[] = {
        {0, TRUE, "费率列表 (22)\n  送电线路取费 (24)\n  辅助设施工程取费 (24)\n  新建取费表 (24)\n"},
        {1, TRUE, "费率列表 (22)\n  送电线路取费 (24)\n  新建取费表 (24)\n  辅助设施工程取费 (24)\n"},
        {1, FALSE, "费率列表 (22)\n  新建取费表 (24)\n  送电线路取费 (24)\n  辅助设施工程取费 (24)\n"},
        {4, FALSE, "费率列表 (22)\n  送电线路取费 (24)\n  新建取费表 (24)\n  辅助设施工程取费 (24)\n"},
        {7, TRUE, nullptr}, // no such sibling
    };
    for (const Case& c : cases) {
        // Every case builds its own outline, since a node inserted by one case would shift the
        // positions expected by the next.
        MemoryOutline fresh;
        fresh.BuildOutline(&fixture.doc);
        const std::string before = fresh.Dump(fresh.m_hFeeGroup);
        HTREEITEM node = fresh.InsertChildItem(kindFeeTable, c.siblingId, &added, added.m_strName,
                                               imgFeeTable, c.after, fresh.m_hFeeGroup, TRUE);
        if (!c.expected) {
            EXPECT_EQ(node, nullptr);
            EXPECT_EQ(fresh.Dump(fresh.m_hFeeGroup), before);
            continue;
        }
        EXPECT_EQ(fresh.Dump(fresh.m_hFeeGroup), c.expected) << c.siblingId;
        EXPECT_EQ(fresh.Data(node), reinterpret_cast<uintptr_t>(&added));
        // The id belongs to the inserted record, 9, not to the sibling that gave the position.
        EXPECT_EQ(fresh.GetItemId(node), 9);
    }
}

// A record's node goes in at a position among the parent's children, with its subtree.
TEST_F(NavOutlineHelpers, ARecordNodeGoesInAtItsPosition) {
    // Hides the fixture's fee table of the same name inside this test. Its item is there to show
    // that the subtree is inserted along with the node.
    zxm added(6001, "二", "辅助工程", 0, "");
    added.m_xms.Add(new xm(21, "护坡"));
    const struct {
        int position;
        const char* expected;
    } cases[] = {
        {0, "工程概预算列表 (26)\n  二、辅助工程 (28)\n    护坡 (40)\n  一、本体工程 (28)\n"},
        {1, "工程概预算列表 (26)\n  一、本体工程 (28)\n  二、辅助工程 (28)\n    护坡 (40)\n"},
        {5, "工程概预算列表 (26)\n  一、本体工程 (28)\n  二、辅助工程 (28)\n    护坡 (40)\n"},
    };
    // The budget list has one child, so position 0 goes before it and 1 goes after it. Position 5
    // lies past the end and appends just like 1.
    for (const auto& c : cases) {
        MemoryOutline fresh;
        fresh.BuildOutline(&fixture.doc);
        HTREEITEM subProject = fresh.Children(fresh.m_hBudgetList)[0];
        // Removes the item nodes of the existing sub-project so that the expected text shows only
        // the order and the new subtree.
        fresh.DeleteChildren(subProject);
        // Caption and image come from the record itself here, while InsertChildItem is handed both
        // by its caller.
        ASSERT_NE(fresh.InsertRecordNodeAt(fresh.m_hBudgetList, c.position, added), nullptr);
        EXPECT_EQ(fresh.Dump(fresh.m_hBudgetList), c.expected) << c.position;
    }
}

TEST_F(NavOutlineHelpers, ChildrenAreFoundByKindAndId) {
    EXPECT_EQ(outline.FindChildItem(kindFeeTable, 4, outline.m_hFeeGroup),
              outline.Children(outline.m_hFeeGroup)[1]);
    // A record of another kind with the same id, and a group's item data, never match.
    EXPECT_EQ(outline.FindChildItem(kindTower, 4, outline.m_hFeeGroup), nullptr);
    // The tower group under the root has item data 1, the same number as the id asked for. The
    // search must not take a group's number for a record's id.
    EXPECT_EQ(outline.FindChildItem(kindTower, 1, outline.m_hRoot), nullptr);
    // A fee table with id 1 does exist in this group, so the kind alone rules it out.
    EXPECT_EQ(outline.FindChildItem(7, 1, outline.m_hFeeGroup), nullptr);
    EXPECT_EQ(outline.FindChildItem(kindSubProject, 6000, outline.m_hBudgetList),
              outline.Children(outline.m_hBudgetList)[0]);

    outline.SetChildItemText(kindFeeTable, 4, "辅助取费", outline.m_hFeeGroup);
    outline.SetChildItemImage(kindFeeTable, 1, imgFeeTable, outline.m_hFeeGroup);
    outline.DeleteChildItem(kindFeeTable, 1, outline.m_hFeeGroup);
    // No record has id 99, so the call changes nothing; the table renamed above remains as the
    // only node.
    outline.DeleteChildItem(kindFeeTable, 99, outline.m_hFeeGroup);
    EXPECT_EQ(FeeNodes(), "费率列表 (22)\n  辅助取费 (24)\n");

    // Ids by node: the records', -1 for the root and the groups.
    EXPECT_EQ(outline.GetItemId(outline.m_hRoot), -1);
    // The terrain node's item data is 5, but as a group number it is not reported as an id.
    EXPECT_EQ(outline.GetItemId(outline.m_hTerrain), -1);
    EXPECT_EQ(outline.GetItemId(outline.Children(outline.m_hTowerGroup)[1]), 1);
    const HTREEITEM subProject = outline.Children(outline.m_hBudgetList)[0];
    EXPECT_EQ(outline.GetItemId(subProject), 6000);
    EXPECT_EQ(outline.GetItemId(outline.Children(outline.Children(subProject)[0])[0]), 17);
}

// A null node argument stands for the current selection, so each step here depends on what the
// step before left selected.
TEST_F(NavOutlineHelpers, HelpersWithoutANodeWorkOnTheSelection) {
    outline.Select(outline.m_hFeeGroup);
    HTREEITEM node = outline.AddChildItem(&added, "新建取费表", imgFeeTable, nullptr, TRUE);
    EXPECT_EQ(outline.Children(outline.m_hFeeGroup).back(), node);
    EXPECT_EQ(outline.Image(node), imgFeeTable);
    // The node just added has become the selection, which is why the new text lands on it.
    outline.SetSelectedItemText("新取费表");
    EXPECT_EQ(outline.Text(node), "新取费表");
    // Beside the selected node, under the given parent.
    HTREEITEM near =
        outline.InsertItemNear(second, "辅助", imgFeeTable, nullptr, FALSE, outline.m_hFeeGroup, FALSE);
    EXPECT_EQ(outline.Children(outline.m_hFeeGroup).size(), 4u);
    // The order is now fee table 1, fee table 4, near, node: the FALSE after the null sibling puts
    // the new node before the selected one. The record second has two nodes at this point, which
    // the outline permits.
    EXPECT_EQ(outline.Children(outline.m_hFeeGroup)[2], near);
    outline.DeleteChildren(nullptr); // the selected node has none
    outline.Select(outline.m_hFeeGroup);
    // With the group selected, the same call removes all four children and keeps the group itself.
    outline.DeleteChildren(nullptr);
    EXPECT_EQ(FeeNodes(), "费率列表 (22)\n");
    // Without a selection there is nothing to insert beside.
    outline.Select(nullptr);
    EXPECT_EQ(outline.InsertItemNear(&added, "x", imgFeeTable, nullptr, TRUE, nullptr, FALSE), nullptr);
    // There is no node to rename, and the call only has to return without one.
    outline.SetSelectedItemText("x");

    // Looks among the direct children of the given parent. The budget list hangs under the root,
    // so it is found here but not under the calculation list below.
    EXPECT_TRUE(outline.SelectChildByData(dataBudgetList, outline.m_hRoot));
    outline.SelectionChanged();
    EXPECT_EQ(outline.m_hCurrent, outline.m_hBudgetList);
    EXPECT_FALSE(outline.SelectChildByData(dataBudgetList, outline.m_hCalcList));
}

// With TRUE the images spread from the calculation list to the groups below it, including the
// terrain table, while the record nodes keep 10, 14 and 18.
TEST_F(NavOutlineHelpers, SetItemImagesReachesGroupsButStopsAtRecords) {
    outline.SetItemImages(30, 31, TRUE, outline.m_hCalcList);
    EXPECT_EQ(outline.Dump(outline.m_hCalcList), "计算列表 (30)\n"
                                                  "  装材列表 (30)\n"
                                                  "    杆塔装材表 (10)\n"
                                                  "  土石方量列表 (30)\n"
                                                  "    土石方表 (14)\n"
                                                  "  运输量列表 (30)\n"
                                                  "    运输量表 (18)\n"
                                                  "  地形系数表 (30)\n");
    const HTREEITEM subProject = outline.Children(outline.m_hBudgetList)[0];
    // A record's node can be changed when it is named directly. With FALSE its child keeps image
    // 40.
    outline.SetItemImages(34, 35, FALSE, outline.Children(subProject)[0]);
    EXPECT_EQ(outline.Dump(subProject), "一、本体工程 (28)\n  1 架线工程 (34)\n    导线架设 (40)\n");
}

} // namespace
