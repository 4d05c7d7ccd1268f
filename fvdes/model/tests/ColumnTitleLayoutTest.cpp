// The column title layout dialog driven through its messages: the buttons' moves, adds and
// deletes, drops in every mode with the refused ones beeping, and each change one undo step.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ColumnTitleLayout.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/Inspector.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fvdestest {
namespace {

using namespace fvdes;

constexpr int kLayoutTreeId = 213;
constexpr int kLayoutPropertyGridId = 214;

// Columns A to D, G a group title over B and C: "A,G[B,C],D".
std::string LayoutGridText() {
    return ReportText(GridTemplateText(
        {}, {"A", "B", "C", "D"}, "",
        TitleCellItem("A") + GroupTitleItem("G", TitleCellItem("B") + TitleCellItem("C")) +
            TitleCellItem("D")));
}

class LayoutFixture : public ::testing::Test {
protected:
    LayoutFixture() {
        fixture.Attach(LayoutGridText());
        fixture.Core().UndoHistory().Clear();
        SetTitleLayoutBeepHandler([this] { ++beeps; });
    }
    ~LayoutFixture() override { SetTitleLayoutBeepHandler(nullptr); }

    CFVDetailGridDesign& Grid() { return *fixture.Root().DetailGrid(); }
    std::string Tree() { return TitleTreeText(Grid().TitleRow().TopLevel()); }

    // Runs the dialog; the step works on it while it is up, then it is closed.
    void WithDialog(const std::function<void(HWND dialog, HWND tree)>& step) {
        driver.WhenStalled([step] {
            HWND dialog = nullptr;
            for (HWND window : ui::TopLevelWindows())
                if (IsWindowVisible(window) &&
                    ui::GetWindowText(window).str() == "列标题布局 - FolvoReport")
                    dialog = window;
            ASSERT_TRUE(dialog);
            step(dialog, GetDlgItem(dialog, kLayoutTreeId));
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        Grid().ShowColumnTitleLayoutDialog();
    }

    // A change gives the tree, and one undo step brings back the tree it started from; a refusal
    // (null) beeps once and changes nothing. The history is left empty.
    void ExpectOneStepOrBeep(const char* tree, const std::string& original) {
        CFVUndoHistory& history = fixture.Core().UndoHistory();
        EXPECT_EQ(beeps, tree ? 0 : 1);
        EXPECT_EQ(Tree(), tree ? tree : original);
        ASSERT_EQ(history.Count(), tree ? 1 : 0);
        if (tree)
            history.Undo();
        EXPECT_EQ(Tree(), original);
        history.Clear();
    }

    ui::TestDriver driver;
    DesignerFixture fixture;
    int beeps = 0;
};

// The tree item whose text is the name, depth first.
HTREEITEM LayoutItemNamed(HWND tree, HTREEITEM item, const std::string& name) {
    for (; item; item = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                                reinterpret_cast<LPARAM>(item)))) {
        char text[64] = {};
        TVITEM data;
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = sizeof text;
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
        if (name == text)
            return item;
        auto child = reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (HTREEITEM found = LayoutItemNamed(tree, child, name))
            return found;
    }
    return nullptr;
}

HTREEITEM LayoutItem(HWND tree, const std::string& name) {
    auto root = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    return LayoutItemNamed(tree, root, name);
}

void SelectLayoutItem(HWND tree, const std::string& name) {
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(LayoutItem(tree, name)));
}

void ClickLayoutButton(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST_F(LayoutFixture, ButtonsMoveTheSelectedNodeAsOneStepEach) {
    struct Case {
        const char* selected;
        int button;
        const char* tree; // null: refused with a beep
    };
    const Case cases[] = {
        {"D", 202, "A,D,G[B,C]"}, {"A", 202, nullptr},      {"A", 203, "G[B,C],A,D"},
        {"D", 203, nullptr},      {"C", 202, "A,G[C,B],D"}, {"B", 209, "A,G[C],B,D"},
        {"A", 209, nullptr},      {"D", 210, "A,G[B,C,D]"}, {"A", 210, nullptr},
        {"G", 210, nullptr},
    };
    const std::string original = Tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " " + std::to_string(c.button));
        beeps = 0;
        std::string selectedAfter;
        WithDialog([&](HWND dialog, HWND tree) {
            SelectLayoutItem(tree, c.selected);
            ClickLayoutButton(dialog, c.button);
            auto selected =
                reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            selectedAfter = selected == LayoutItem(tree, c.selected) ? c.selected : "";
        });
        ExpectOneStepOrBeep(c.tree, original);
        if (c.tree) {
            EXPECT_EQ(selectedAfter, c.selected);
        }
    }
}

TEST_F(LayoutFixture, AddsAndDeletesKeepTheTreeAndTheModelTogether) {
    WithDialog([&](HWND dialog, HWND tree) {
        ClickLayoutButton(dialog, 223); // a column
        ClickLayoutButton(dialog, 224); // a group title cell
        EXPECT_NE(LayoutItem(tree, "Column1"), nullptr);
        EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)),
                  LayoutItem(tree, "Column2"));
    });
    EXPECT_EQ(Tree(), "A,G[B,C],D,Column1,Column2[]");
    EXPECT_EQ(Grid().Columns().size(), 5u);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 2);

    WithDialog([&](HWND dialog, HWND tree) {
        SelectLayoutItem(tree, "G");
        ClickLayoutButton(dialog, 208);
        EXPECT_EQ(LayoutItem(tree, "G"), nullptr);
        EXPECT_NE(LayoutItem(tree, "B"), nullptr);
    });
    EXPECT_EQ(Tree(), "A,B,C,D,Column1,Column2[]");
    EXPECT_EQ(Grid().TitleRow().LevelCount(), 2);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(Tree(), "A,G[B,C],D,Column1,Column2[]");

    // A column's node takes its column with it.
    WithDialog([&](HWND dialog, HWND tree) {
        SelectLayoutItem(tree, "D");
        ClickLayoutButton(dialog, 208);
    });
    EXPECT_EQ(Tree(), "A,G[B,C],Column1,Column2[]");
    EXPECT_EQ(Grid().ColumnByName("D"), nullptr);
    fixture.Core().UndoHistory().Undo();
    EXPECT_NE(Grid().ColumnByName("D"), nullptr);

    // A rename elsewhere shows at once.
    WithDialog([&](HWND, HWND tree) {
        Grid().ColumnByName("A")->SetName("Renamed");
        EXPECT_NE(LayoutItem(tree, "Renamed"), nullptr);
        EXPECT_EQ(LayoutItem(tree, "A"), nullptr);
    });
}

// Drags the node onto a point of the tree: above it, below it, on an item's label or on the
// indent left of an item's icon.
enum class LayoutPoint { Above, Below, Label, Indent };

void DragLayoutNode(HWND dialog, HWND tree, const std::string& from, LayoutPoint where,
                    const std::string& onto, bool rightButton) {
    NMTREEVIEW begin;
    begin.hdr.hwndFrom = tree;
    begin.hdr.idFrom = kLayoutTreeId;
    begin.hdr.code = rightButton ? TVN_BEGINRDRAG : TVN_BEGINDRAG;
    begin.ptDrag = POINT{10, 10};
    begin.itemNew.hItem = LayoutItem(tree, from);
    SendMessage(dialog, WM_NOTIFY, kLayoutTreeId, reinterpret_cast<LPARAM>(&begin));
    EXPECT_NE(ImageList_GetDragImage(nullptr, nullptr), nullptr) << "no picture follows the drag";
    POINT point{10, -5};
    RECT client{};
    GetClientRect(tree, &client);
    if (where == LayoutPoint::Below)
        point = POINT{10, client.bottom - 2};
    if (where == LayoutPoint::Label || where == LayoutPoint::Indent) {
        RECT label{};
        const HTREEITEM ontoItem = LayoutItem(tree, onto);
        std::memcpy(static_cast<void*>(&label), &ontoItem, sizeof ontoItem);
        SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
        point = where == LayoutPoint::Label
                    ? POINT{label.left + 4, (label.top + label.bottom) / 2}
                    : POINT{(label.left - 16) / 2, (label.top + label.bottom) / 2};
    }
    const LPARAM at = MAKELPARAM(point.x, point.y);
    SendMessage(tree, WM_MOUSEMOVE, rightButton ? 0x0002 /*MK_RBUTTON*/ : 0x0001 /*MK_LBUTTON*/,
                at);
    SendMessage(tree, rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
}

TEST_F(LayoutFixture, DropsInEveryModeWithTheRefusedOnesBeeping) {
    struct Case {
        const char* dragged;
        LayoutPoint where;
        const char* onto;
        const char* tree; // null: refused
        bool rightButton = false;
    };
    const Case cases[] = {
        {"D", LayoutPoint::Above, "", "D,A,G[B,C]"},
        {"D", LayoutPoint::Above, "", "D,A,G[B,C]", true},
        {"A", LayoutPoint::Label, "D", nullptr, true},
        {"A", LayoutPoint::Below, "", "G[B,C],D,A"},
        {"A", LayoutPoint::Label, "G", "G[B,C,A],D"},
        {"D", LayoutPoint::Indent, "A", "A,D,G[B,C]"},
        {"B", LayoutPoint::Indent, "D", "A,G[C],D,B"},
        {"A", LayoutPoint::Label, "D", nullptr}, // a column takes no children
        {"G", LayoutPoint::Label, "G", nullptr},
        {"G", LayoutPoint::Indent, "B", nullptr}, // below itself
    };
    const std::string original = Tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " onto " + c.onto + (c.rightButton ? " (right)" : ""));
        beeps = 0;
        WithDialog([&](HWND dialog, HWND tree) {
            DragLayoutNode(dialog, tree, c.dragged, c.where, c.onto, c.rightButton);
            EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr) << "a drag left over";
        });
        ExpectOneStepOrBeep(c.tree, original);
    }
    // The mode no hit test gives: the first child of a group title cell.
    CFVColumnTitleLayout layout(Grid());
    CFVColumnDesign* d = Grid().ColumnByName("D");
    ASSERT_TRUE(layout.Drop(d->TitleCell(), Grid().TitleRow().TopLevel()[1], fvtdFirstChild));
    EXPECT_EQ(Tree(), "A,G[D,B,C]");
}

TEST(ColumnTitleLayout, HitTestsGiveDropModes) {
    struct Case {
        UINT flags;
        int mode;
    };
    const Case cases[] = {
        {TVHT_ABOVE, 0},           {TVHT_BELOW, 1},        {TVHT_NOWHERE, 1},
        {TVHT_ONITEMICON, 3},      {TVHT_ONITEMLABEL, 3},  {TVHT_ONITEMRIGHT, 3},
        {TVHT_ONITEMSTATEICON, 3}, {TVHT_ONITEMINDENT, 4}, {TVHT_ONITEMBUTTON, 4},
        {TVHT_TOLEFT, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleDropModeOfHit(c.flags), c.mode) << c.flags;
}

// The embedded property grid: placed from the label "属性:" to the tree's margin from the right and
// from the tree's top to 4 pixels above the instructions, at opening and after a resize.
TEST_F(LayoutFixture, ThePropertyGridFillsItsPlaceAtEverySize) {
    struct Case {
        const char* name;
        SIZE grow; // added to the dialog's size before looking
    };
    const Case cases[] = {{"as opened", {0, 0}}, {"wider and taller", {120, 80}},
                          {"narrower", {-40, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithDialog([&](HWND dialog, HWND tree) {
            RECT window{};
            GetWindowRect(dialog, &window);
            MoveWindow(dialog, window.left, window.top, window.right - window.left + c.grow.cx,
                       window.bottom - window.top + c.grow.cy, TRUE);
            auto place = [dialog](HWND child) {
                RECT rect{};
                GetWindowRect(child, &rect);
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
                return rect;
            };
            HWND grid = GetDlgItem(dialog, kLayoutPropertyGridId);
            ASSERT_TRUE(grid);
            EXPECT_TRUE(IsWindowVisible(grid));
            RECT client{};
            GetClientRect(dialog, &client);
            const RECT label = place(GetDlgItem(dialog, 212));
            const RECT instructions = place(GetDlgItem(dialog, 201));
            const RECT shown = place(grid);
            EXPECT_EQ(shown.left, label.left);
            EXPECT_EQ(shown.top, place(tree).top);
            EXPECT_EQ(shown.right, client.right - place(tree).left);
            EXPECT_EQ(shown.bottom, instructions.top - 4);
        });
    }
}

// The selected node's properties are edited in the grid: a group title cell renamed there shows
// its new name in the tree at once, as one undo step.
TEST_F(LayoutFixture, TheSelectedNodeIsRenamedInThePropertyGrid) {
    CFVColumnTitleCellDesign* group = Grid().TitleRow().TopLevel()[1];
    ASSERT_EQ(group->GetName().str(), "G");
    // The row of "Name" for a group title cell, from an Inspector of the same rows.
    int nameRow = -1;
    {
        HWND host = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr,
                                   nullptr, nullptr);
        CFVInspector inspector(fixture.Designer());
        inspector.SetOptions(false, false, false);
        inspector.Create(host, true);
        MoveWindow(inspector.m_hWnd, 0, 0, 300, 400, TRUE);
        inspector.SetObject(group);
        const auto& rows = inspector.Grid().Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].item && rows[i].item->Key() == "Name")
                nameRow = static_cast<int>(i);
        inspector.SetObject(nullptr);
        DestroyWindow(inspector.m_hWnd);
        DestroyWindow(host);
    }
    ASSERT_GE(nameRow, 0);
    driver.WhenStalled([&] {
        HWND dialog = GetActiveWindow();
        HWND tree = GetDlgItem(dialog, kLayoutTreeId);
        SelectLayoutItem(tree, "G");
        HWND grid = GetDlgItem(GetDlgItem(dialog, kLayoutPropertyGridId), CFVInspector::kGridId);
        ASSERT_TRUE(grid);
        RECT client{};
        GetClientRect(grid, &client);
        const int height = 18;
        driver.Click(grid, POINT{client.right - 10, nameRow * height + height / 2});
        driver.Type("H");
        driver.Press(VK_RETURN);
    });
    driver.WhenStalled([&] {
        HWND dialog = GetActiveWindow();
        HWND tree = GetDlgItem(dialog, kLayoutTreeId);
        EXPECT_TRUE(LayoutItem(tree, "H"));
        EXPECT_FALSE(LayoutItem(tree, "G"));
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Grid().ShowColumnTitleLayoutDialog();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(Tree(), "A,H[B,C],D");
    ASSERT_EQ(fixture.Core().UndoHistory().Count(), 1);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(Tree(), "A,G[B,C],D");
}

// Another window activated over the dialog keeps the activation (the commit error dialog must);
// back in the dialog, the focus is in the property grid.
TEST_F(LayoutFixture, BackFromAnotherWindowThePropertyGridHasTheFocus) {
    struct Case {
        const char* name;
        bool inEditor;
    };
    const Case cases[] = {{"from the tree", false}, {"from the grid's editor", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithDialog([&](HWND dialog, HWND tree) {
            HWND grid = GetDlgItem(GetDlgItem(dialog, kLayoutPropertyGridId), CFVInspector::kGridId);
            ASSERT_TRUE(grid);
            SetFocus(tree);
            if (c.inEditor) {
                // The editor of the row under the first category's caption.
                RECT client{};
                GetClientRect(grid, &client);
                driver.Advance(1000);
                driver.Click(grid, POINT{client.right - 10, 18 + 9});
                driver.Pump();
            }
            HWND before = GetFocus();
            ASSERT_TRUE(before);
            EXPECT_EQ(before == tree, !c.inEditor);
            HWND other = CreateWindowEx(0, "STATIC", "over", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                        dialog, nullptr, nullptr, nullptr);
            SetActiveWindow(other);
            EXPECT_EQ(GetActiveWindow(), other);
            DestroyWindow(other);
            SetActiveWindow(dialog);
            EXPECT_EQ(GetActiveWindow(), dialog);
            // The editor ended its edit when it lost the focus, or is still there.
            HWND focus = GetFocus();
            EXPECT_TRUE(focus == grid || IsChild(grid, focus));
            if (!c.inEditor) {
                EXPECT_EQ(focus, grid);
            }
        });
    }
}

} // namespace
} // namespace fvdestest
