// The Explorer in a hosted designer: the tree built on reload, patched when children or a name
// change, elements selected from the tree by the mouse, Delete from the tree, and its context
// menu event.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/Explorer.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"

#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fvdestest {
namespace {

using namespace fvdes;

HTREEITEM TreeNext(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

std::string TreeText(HWND tree, HTREEITEM item) {
    char text[128] = {};
    TVITEM data;
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
    return text;
}

std::vector<std::string> ChildTexts(HWND tree, HTREEITEM item) {
    std::vector<std::string> texts;
    for (HTREEITEM child = TreeNext(tree, item, TVGN_CHILD); child;
         child = TreeNext(tree, child, TVGN_NEXT))
        texts.push_back(TreeText(tree, child));
    return texts;
}

class ExplorerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<HostedDesigner>(ReportFromTemplate(ReportText("")));
        explorer = dynamic_cast<CFVExplorer*>(host->Designer().Explorer());
        ASSERT_NE(explorer, nullptr);
        header = host->Root().InsertReportHeader();
        box = header->Controls().InsertControl(fvctStaticBox, true);
        ASSERT_EQ(host->Designer().Post(), S_OK);
        host->Designer().ReloadReport();
        ASSERT_EQ(host->Root().ReportHeaders().size(), 1u);
        header = host->Root().ReportHeaders().front().get();
        box = header->Controls().GetControl(0);
        tree = explorer->Tree();
    }
    HTREEITEM ItemOf(CFVDesignElement* element) {
        return static_cast<HTREEITEM>(explorer->FindItem(element));
    }
    void ClickItem(HTREEITEM item) {
        RECT rect{};
        SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        std::memcpy(static_cast<void*>(&rect), &item, sizeof item);
        SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        host->driver.Click(tree, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }

    std::unique_ptr<HostedDesigner> host;
    CFVExplorer* explorer = nullptr;
    CFVReportHeaderDesign* header = nullptr;
    CFVControlDesign* box = nullptr;
    HWND tree = nullptr;
};

TEST_F(ExplorerFixture, BuiltOnReloadAndPatched) {
    HTREEITEM root = TreeNext(tree, nullptr, TVGN_ROOT);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TreeNext(tree, root, TVGN_NEXT), nullptr);
    EXPECT_EQ(ChildTexts(tree, root).size(), 2u); // the header and the parameters
    HTREEITEM headerItem = ItemOf(header);
    ASSERT_NE(headerItem, nullptr);
    const std::string boxName(box->GetName().c_str());
    EXPECT_EQ(ChildTexts(tree, headerItem), std::vector<std::string>{boxName});
    // A new box: only the header's children are built again.
    HTREEITEM parameters = TreeNext(tree, headerItem, TVGN_NEXT);
    CFVControlDesign* second = header->Controls().InsertControl(fvctLine, true);
    EXPECT_EQ(ChildTexts(tree, headerItem).size(), 2u);
    EXPECT_EQ(TreeNext(tree, headerItem, TVGN_NEXT), parameters);
    // A new name changes that node's text alone.
    second->SetName("TheLine");
    EXPECT_EQ(ChildTexts(tree, headerItem).back(), "TheLine");
}

TEST_F(ExplorerFixture, SelectingAndDeletingFromTheTree) {
    ClickItem(ItemOf(box));
    EXPECT_TRUE(box->IsSelected());
    EXPECT_EQ(host->Core().Selection().Kind(), fvskControl);
    // A selection made on the surface leaves the tree's node where it was.
    HTREEITEM caret = TreeNext(tree, nullptr, TVGN_CARET);
    header->Select(false);
    EXPECT_EQ(TreeNext(tree, nullptr, TVGN_CARET), caret);
    // Delete in the tree deletes the selection (a click on the node that already is the tree's
    // own selection selects nothing: the header's node first).
    ClickItem(ItemOf(header));
    EXPECT_EQ(host->Core().Selection().Kind(), fvskReportHeader);
    ClickItem(ItemOf(box));
    ASSERT_TRUE(box->IsSelected());
    host->driver.Press(VK_DELETE);
    EXPECT_EQ(header->Controls().GetControlCount(), 0);
    EXPECT_TRUE(ChildTexts(tree, ItemOf(header)).empty());
}

// A paste renames the pasted boxes as it places them; the tree and the Inspector's object list,
// refilled once at the end of the paste, show the final names, and lose them on undo.
TEST_F(ExplorerFixture, PastedBoxesAppearUnderTheirNamesAndLeaveOnUndo) {
    box->Select(false);
    CFVClipboard& clipboard = host->Core().Clipboard();
    clipboard.Copy();
    clipboard.Paste();
    clipboard.Paste();
    ASSERT_EQ(header->Controls().GetControlCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(header->Controls().GetControl(i)->GetName().c_str());
    EXPECT_NE(names[1], names[0]);
    EXPECT_NE(names[2], names[1]);
    EXPECT_EQ(ChildTexts(tree, ItemOf(header)), names);
    HWND objects = host->Designer().Inspector()->ObjectList();
    ASSERT_NE(objects, nullptr);
    const auto listed = [&](const std::string& name) {
        const std::string entry = name + ":";
        return SendMessage(objects, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(entry.c_str())) != CB_ERR;
    };
    EXPECT_TRUE(listed(names[2]));
    // The Inspector inspects the pasted box, and after the undo what is left selected.
    CFVInspector& inspector = *host->Designer().Inspector();
    EXPECT_EQ(inspector.Objects(), host->Core().Selection().Elements());
    EXPECT_TRUE(header->Controls().GetControl(2)->IsSelected());
    host->Core().UndoHistory().Undo();
    EXPECT_EQ(ChildTexts(tree, ItemOf(header)), (std::vector<std::string>{names[0], names[1]}));
    EXPECT_FALSE(listed(names[2]));
    EXPECT_EQ(inspector.Objects(), host->Core().Selection().Elements());
}

TEST_F(ExplorerFixture, ContextMenuEventAlsoWithOnlyLayout) {
    host->Designer().put_OnlyLayout(TRUE);
    SendMessage(explorer->m_hWnd, WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(host->Events(), std::vector<DISPID>{DISPID_FVDESIGNER_EXPLORERCONTEXTMENU});
}

// The detail grid's node opens with its parts, so a click reaches them at once, also after the
// grid's children are built again.
TEST(ExplorerGrid, GridNodeOpensWithItsParts) {
    HostedDesigner host(ReportFromTemplate(ReportText(GridText({"F"}, {"A"}))));
    auto* explorer = dynamic_cast<CFVExplorer*>(host.Designer().Explorer());
    ASSERT_NE(explorer, nullptr);
    HWND tree = explorer->Tree();
    CFVDetailGridDesign* grid = host.Root().DetailGrid();
    ASSERT_NE(grid, nullptr);
    const auto clickContentRow = [&] {
        HTREEITEM row = static_cast<HTREEITEM>(explorer->FindItem(&grid->ContentRow()));
        ASSERT_NE(row, nullptr);
        RECT rect{};
        std::memcpy(static_cast<void*>(&rect), &row, sizeof row);
        ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)))
            << "the content row's node is hidden";
        host.driver.Click(tree, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        EXPECT_EQ(host.Core().Selection().Kind(), fvskContentRow);
        // The next click is a click of its own, not the second of a double click.
        host.driver.Advance(1000);
    };
    clickContentRow();
    host.Root().Select(false);
    host.Core().Notify(NotifyChildrenChanged, grid);
    HTREEITEM gridItem = static_cast<HTREEITEM>(explorer->FindItem(grid));
    ASSERT_NE(gridItem, nullptr);
    EXPECT_TRUE(
        SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(gridItem), TVIS_EXPANDED) &
        TVIS_EXPANDED);
    clickContentRow();
}

// The six pictures of the tree (report, bands, boxes, fields, collections, other elements) are
// told apart by their shapes, not only by their colours, and none is a plain square.
TEST_F(ExplorerFixture, PicturesDifferInShape) {
    auto* list = reinterpret_cast<HIMAGELIST>(SendMessage(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ImageList_GetImageCount(list), 6);
    std::vector<std::vector<bool>> shapes;
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        std::shared_ptr<gdi::Image> picture = gdi::Image::Create(16, 16, false);
        HDC dc = gdi::CreateImageDC(picture);
        const RECT all{0, 0, 16, 16};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT));
        DeleteDC(dc);
        std::vector<bool> shape;
        RECT bounds{16, 16, 0, 0};
        int inked = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool ink = picture->Pixel(x, y) != RGB(255, 255, 255);
                shape.push_back(ink);
                if (!ink)
                    continue;
                ++inked;
                bounds =
                    RECT{std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                         std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
            }
        }
        ASSERT_GT(inked, 0);
        EXPECT_LT(inked, (bounds.right - bounds.left) * (bounds.bottom - bounds.top))
            << "a filled rectangle";
        for (const std::vector<bool>& other : shapes)
            EXPECT_NE(shape, other);
        shapes.push_back(shape);
    }
}

} // namespace
} // namespace fvdestest
