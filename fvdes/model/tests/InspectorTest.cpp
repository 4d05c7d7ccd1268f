// The Inspector driven by messages: the rows of the inspected elements, the two orders with the
// category rows, the keys, the split line, read-only mode, commits into several elements as one
// undo step, and what a refused value does.
#include "fvdes/tests/InspectorTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/ValueDialogs.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Painting.h"

#include <algorithm>

namespace fvdestest {
namespace {

using namespace fvdes;

std::vector<std::string> RowNames(CFVPropertyGrid& grid) {
    std::vector<std::string> names;
    for (const FVGridRow& row : grid.Rows())
        names.push_back(grid.RowName(row).str());
    return names;
}

using InspectorTest = InspectorFixture;

TEST_F(InspectorTest, RowsOfTheInspectedElements) {
    auto& label = AddBox<CFVStaticBoxDesign>(fvctStaticBox, RECT{0, 0, 80, 20});
    auto& field = AddBox(fvctFieldBox, RECT{0, 30, 80, 50});
    inspector->OnModelReloaded();
    Select({&label});
    EXPECT_EQ(Grid().Rows().size(), Grid().Table().RowsFor(classcode::kStaticBox).size());
    ASSERT_NE(Item("Name"), nullptr);
    EXPECT_TRUE(Item("Name")->IsEnabled());
    ASSERT_NE(Item("Text"), nullptr);
    // The current row's name and description.
    Edit("Name");
    EXPECT_EQ(ui::GetWindowText(inspector->DescriptionTitle()).str(), "名称");
    EXPECT_EQ(ui::GetWindowText(inspector->DescriptionText()).str(),
              "对象的名称标识，必须保证同类对象名称的唯一性");
    // The object list names the one element inspected.
    EXPECT_EQ(ui::GetWindowText(inspector->ObjectList()).str(),
              label.GetName().str() + ":" + label.GetTypeName().str());

    // A static and a field box: the text box's rows, Name disabled, no Text.
    Select({&label, &field});
    EXPECT_EQ(Grid().Rows().size(), Grid().Table().RowsFor(classcode::kTextBox).size());
    EXPECT_FALSE(Item("Name")->IsEnabled());
    EXPECT_EQ(Item("Text"), nullptr);
    EXPECT_EQ(SendMessage(inspector->ObjectList(), CB_GETCURSEL, 0, 0), -1);

    // Nothing inspected: no rows, no description.
    Select({});
    fixture.Core().Selection().Clear();
    driver.Pump();
    inspector->SetObjects({});
    EXPECT_TRUE(Grid().Rows().empty());
    EXPECT_EQ(ui::GetWindowText(inspector->DescriptionTitle()).str(), "");
}

TEST_F(InspectorTest, ObjectListFollowsTheModel) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    inspector->OnModelReloaded();
    HWND list = inspector->ObjectList();
    auto entries = [list] {
        std::vector<std::string> texts;
        const int count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::string text(static_cast<size_t>(SendMessage(list, CB_GETLBTEXTLEN, i, 0)), '\0');
            SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            texts.push_back(text);
        }
        return texts;
    };
    auto has = [&entries](const std::string& text) {
        const auto all = entries();
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    const std::string type = box.GetTypeName().str();
    ASSERT_TRUE(has(box.GetName().str() + ":" + type));
    // Choosing an entry selects its element, and the Inspector follows.
    const int index = static_cast<int>(SendMessage(
        list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>((box.GetName().str() + ":" + type).c_str())));
    ASSERT_GE(index, 0);
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(inspector->m_hWnd, WM_COMMAND, MAKEWPARAM(CFVInspector::kObjectListId, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
    driver.Pump();
    EXPECT_EQ(inspector->Objects(), FVElementList{&box});
    // A name changed in the Inspector renames the entry, still selected.
    TypeValue("Name", "Outline");
    EXPECT_TRUE(has("Outline:" + type));
    EXPECT_EQ(ui::GetWindowText(list).str(), "Outline:" + type);
    // A new box gets its entry.
    auto& added = AddBox(fvctShapeBox, RECT{0, 20, 10, 30});
    driver.Pump();
    EXPECT_TRUE(has(added.GetName().str() + ":" + type));
}

// A refill gathers the entries and hands them to the sorted list in its order: the list must end
// as entries added one by one leave it, equal texts (boxes without a name) in the model's order.
TEST_F(InspectorTest, ObjectListRefillEndsAsEntriesAddedOneByOne) {
    for (const char* name : {"box10", "Box2", "BOX1", "盒子", "b", "Ab"})
        AddBox(fvctStaticBox, RECT{0, 0, 10, 10}).SetName(name);
    for (int i = 0; i < 3; ++i)
        header->Controls().InsertControl(i == 1 ? fvctShapeBox : fvctStaticBox, false);
    HWND list = inspector->ObjectList();
    auto entries = [list] {
        std::vector<std::pair<std::string, LRESULT>> rows;
        const int count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::string text(static_cast<size_t>(SendMessage(list, CB_GETLBTEXTLEN, i, 0)), '\0');
            SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            rows.emplace_back(text, SendMessage(list, CB_GETITEMDATA, i, 0));
        }
        return rows;
    };
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    inspector->AddObject(&fixture.Root());
    fixture.Designer().SetObjectListFiller(inspector.get());
    fixture.Root().AddInspectorChildren();
    fixture.Designer().SetObjectListFiller(nullptr);
    const auto oneByOne = entries();
    ASSERT_GE(oneByOne.size(), 12u);
    inspector->OnChildrenChanged();
    EXPECT_EQ(entries(), oneByOne);
}

TEST_F(InspectorTest, OneCommitStoresIntoEveryElementAsOneUndoStep) {
    std::vector<CFVControlDesign*> boxes;
    for (const char* tag : {"a", "b", "a"}) {
        boxes.push_back(&AddBox(fvctStaticBox, RECT{0, 0, 10, 10}));
        boxes.back()->PutTag(tag, fvckGeometry);
    }
    fixture.Core().UndoHistory().Clear();
    fixture.Designer().put_Dirty(FALSE);
    Select({boxes[0], boxes[1], boxes[2]});
    ASSERT_NE(Item("Tag"), nullptr);
    EXPECT_FALSE(Item("Tag")->ValuesAgree());
    // The values differ: the editor opens blank.
    HWND editor = Edit("Tag");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ui::GetWindowText(editor).str(), "");
    driver.Type("  x ");
    driver.Press(VK_RETURN);
    for (CFVControlDesign* box : boxes)
        EXPECT_EQ(box->Tag().str(), "x");
    EXPECT_TRUE(fixture.Designer().IsDirty());
    EXPECT_TRUE(Item("Tag")->ValuesAgree());
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 1);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(boxes[0]->Tag().str(), "a");
    EXPECT_EQ(boxes[1]->Tag().str(), "b");
    EXPECT_EQ(boxes[2]->Tag().str(), "a");
}

TEST_F(InspectorTest, OrdersWithCategoryRows) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    Select({&box});
    // Alphabetical: by caption, byte by byte.
    std::vector<std::string> names = RowNames(Grid());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names.size();
    EXPECT_EQ(SendMessage(inspector->Toolbar(), TB_ISBUTTONCHECKED,
                          CFVInspector::kAlphabeticalCommand, 0),
              TRUE);

    struct Case {
        BOOL native;
        std::vector<std::string> headers;
    };
    const Case cases[] = {
        {TRUE, {"设计", "布局", "外观", "行为", "其它"}},
        {FALSE, {"Design", "Layout", "Appearance", "Action", "Misc"}},
    };
    SendMessage(inspector->m_hWnd, WM_COMMAND, CFVInspector::kByCategoryCommand, 0);
    for (const Case& c : cases) {
        fixture.Designer().put_AsNativeUI(c.native);
        std::vector<std::string> headers;
        for (const FVGridRow& row : Grid().Rows())
            if (row.kind == kCategoryRow)
                headers.push_back(Grid().RowName(row).str());
        EXPECT_EQ(headers, c.headers);
    }
    fixture.Designer().put_AsNativeUI(TRUE);
    // A category collapses with Left, Enter or its box, and opens again.
    const size_t all = Grid().Rows().size();
    SetFocus(Grid().m_hWnd);
    Grid().SetCurrentRow(0);
    driver.Press(VK_LEFT);
    const size_t collapsed = Grid().Rows().size();
    EXPECT_LT(collapsed, all);
    driver.Press(VK_RETURN);
    EXPECT_EQ(Grid().Rows().size(), all);
    driver.Click(Grid().m_hWnd, POINT{10, Grid().RowHeight() / 2});
    EXPECT_EQ(Grid().Rows().size(), collapsed);
    SendMessage(inspector->m_hWnd, WM_COMMAND, CFVInspector::kAlphabeticalCommand, 0);
    EXPECT_EQ(RowNames(Grid()), names);
}

TEST_F(InspectorTest, KeysMoveBetweenRowsAndToggleThem) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    Select({&box});
    SendMessage(inspector->m_hWnd, WM_COMMAND, CFVInspector::kByCategoryCommand, 0);
    const int location = RowOf("Location");
    ASSERT_GT(location, 0);
    // Every row collapsed, none current.
    Grid().ForgetCommonCode();
    inspector->Refresh();
    SetFocus(Grid().m_hWnd);
    const int rows = static_cast<int>(Grid().Rows().size());
    struct Step {
        const char* name;
        int from; // -1: as the step before left it
        UINT key;
        int current;
        int rowsAdded;
    };
    const Step steps[] = {
        {"Down from none takes the first", -1, VK_DOWN, 0, 0},
        {"Down", -1, VK_DOWN, 1, 0},
        {"Up", -1, VK_UP, 0, 0},
        {"Right on a collapsed compound expands it", location, VK_RIGHT, location, 2},
        {"Right on an expanded one goes down", -1, VK_RIGHT, location + 1, 2},
        {"Left on an expanded compound collapses it", location, VK_LEFT, location, 0},
        {"Left on a collapsed item goes up", -1, VK_LEFT, location - 1, 0},
        {"Enter on a category collapses it", 0, VK_RETURN, 0, -1},
        {"Enter again opens it", -1, VK_RETURN, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.from >= 0)
            Grid().SetCurrentRow(step.from);
        SetFocus(Grid().m_hWnd);
        driver.Press(step.key);
        EXPECT_EQ(Grid().CurrentRow(), step.current);
        EXPECT_EQ(static_cast<int>(Grid().Rows().size()) - rows, step.rowsAdded);
    }
    // Home and End scroll; Tab goes to the object list, Shift+Tab to the toolbar.
    MoveWindow(inspector->m_hWnd, 0, 0, 320, 200, TRUE);
    SetFocus(Grid().m_hWnd);
    driver.Press(VK_END);
    EXPECT_GT(Grid().ScrollPosition(), 0);
    driver.Press(VK_HOME);
    EXPECT_EQ(Grid().ScrollPosition(), 0);
    driver.Press(VK_TAB);
    EXPECT_EQ(GetFocus(), inspector->ObjectList());
    SetFocus(Grid().m_hWnd);
    driver.Press(VK_TAB, ui::TestDriver::Shift);
    EXPECT_EQ(GetFocus(), inspector->Toolbar());
    // Tab on the pane itself only beeps.
    SetFocus(inspector->m_hWnd);
    const int beeps = ui::MessageBeepCount();
    driver.Press(VK_TAB);
    EXPECT_EQ(GetFocus(), inspector->m_hWnd);
    EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
}

TEST_F(InspectorTest, SplitLineKeepsItsShareAndItsLimits) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    Select({&box});
    RECT client{};
    GetClientRect(Grid().m_hWnd, &client);
    const int width = client.right;
    EXPECT_EQ(Grid().SplitX(), 20 + (width - 20) / 2);
    const POINT split{Grid().SplitX(), Grid().RowHeight() / 2};
    struct Case {
        int to;
        int split;
    };
    const Case cases[] = {{5, 44}, {width, width - 24}, {120, 120}};
    for (const Case& c : cases) {
        driver.Drag(Grid().m_hWnd, POINT{Grid().SplitX(), split.y}, POINT{c.to, split.y});
        EXPECT_EQ(Grid().SplitX(), c.split) << c.to;
    }
    // A resize keeps the name column's share.
    const int percent = (120 - 20) * 100 / (width - 20);
    MoveWindow(inspector->m_hWnd, 0, 0, 620, 640, TRUE);
    GetClientRect(Grid().m_hWnd, &client);
    EXPECT_EQ(Grid().SplitX(), 20 + (client.right - 20) * percent / 100);
}

class InspectorEvents : public CDispatchSink {
public:
    InspectorEvents() : CDispatchSink(DIID__IFVDesignerEvents) {}
    std::vector<DISPID> events;

protected:
    HRESULT OnEvent(DISPID id, DISPPARAMS*) override {
        events.push_back(id);
        return S_OK;
    }
};

TEST_F(InspectorTest, OnlyLayoutIsReadOnlyAndStillFiresTheContextMenuEvent) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    Select({&box});
    fixture.Designer().put_OnlyLayout(TRUE);
    EXPECT_EQ(Edit("Tag"), nullptr);
    CComPtr<InspectorEvents> events;
    CreateComObject(&events);
    CComPtr<IConnectionPointContainer> container;
    fixture.Designer().GetUnknown()->QueryInterface(&container);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID__IFVDesignerEvents, &point), S_OK);
    DWORD cookie = 0;
    point->Advise(events->GetUnknown(), &cookie);
    driver.WhenStalled([] { ADD_FAILURE() << "a menu opened"; });
    SendMessage(inspector->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(inspector->m_hWnd),
                MAKELPARAM(10, 10));
    EXPECT_EQ(events->events, std::vector<DISPID>{DISPID_FVDESIGNER_INSPECTORCONTEXTMENU});
    EXPECT_EQ(driver.PendingSteps(), 1u);
    point->Unadvise(cookie);
    fixture.Designer().put_OnlyLayout(FALSE);
    EXPECT_NE(Edit("Tag"), nullptr);
}

TEST_F(InspectorTest, ARefusedNameKeepsOrRestoresAndNeverMovesToOtherElements) {
    auto& first = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    auto& second = AddBox(fvctShapeBox, RECT{0, 20, 10, 30});
    const std::string firstName = first.GetName().str();
    const std::string secondName = second.GetName().str();
    Select({&first});

    // OK keeps the typed name in the editor, still to be put right.
    AnswerCommitError(IDOK);
    TypeValue("Name", secondName.c_str());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "'" + secondName + "' Name属性值重名。");
    ASSERT_NE(Grid().EditorWindow(), nullptr);
    EXPECT_EQ(ui::GetWindowText(Grid().EditorWindow()).str(), secondName);
    EXPECT_EQ(GetFocus(), Grid().EditorWindow());
    EXPECT_EQ(first.GetName().str(), firstName);

    // The pending edit's commit is refused again; a selection made all the same drops it:
    // nothing is stored into the other element.
    AnswerCommitError(IDOK);
    EXPECT_FALSE(inspector->CommitEdit(true));
    Select({&second});
    EXPECT_EQ(first.GetName().str(), firstName);
    EXPECT_EQ(second.GetName().str(), secondName);
    EXPECT_EQ(inspector->Objects(), FVElementList{&second});
    EXPECT_EQ(refusals.size(), 2u);

    // Cancel restores the elements' name and closes the editor.
    AnswerCommitError(IDCANCEL);
    TypeValue("Name", firstName.c_str());
    EXPECT_EQ(Grid().EditorWindow(), nullptr);
    EXPECT_EQ(Item("Name")->GetText(true).str(), secondName);
    EXPECT_EQ(second.GetName().str(), secondName);
}

// A refused value is a warning: the user's value was not taken.
TEST_F(InspectorTest, TheCommitErrorDialogShowsTheWarningIcon) {
    HICON warning = LoadIcon(nullptr, IDI_WARNING);
    if (!warning)
        GTEST_SKIP() << "the program's icon theme is not installed (tools/deps.sh installs it)";
    auto& first = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    auto& second = AddBox(fvctShapeBox, RECT{0, 20, 10, 30});
    Select({&first});
    HICON shown = nullptr;
    int painted = 0;
    driver.WhenStalled([&] {
        HWND dialog = GetActiveWindow();
        HWND icon = GetDlgItem(dialog, IDC_COMMIT_ERROR_ICON);
        shown = reinterpret_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0));
        // Pixels of the icon's rectangle that are not the dialog's face.
        auto image = ui::RenderWindow(dialog);
        RECT outer{};
        RECT inner{};
        GetWindowRect(dialog, &outer);
        GetWindowRect(icon, &inner);
        for (LONG y = inner.top; image && y < inner.bottom; ++y)
            for (LONG x = inner.left; x < inner.right; ++x)
                painted +=
                    image->Pixel(x - outer.left, y - outer.top) != GetSysColor(COLOR_BTNFACE);
        ClickDialogButton(dialog, IDCANCEL);
    });
    TypeValue("Name", second.GetName().c_str());
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(shown, warning);
    EXPECT_GT(painted, 32 * 32 / 4);
}

TEST_F(InspectorTest, ARefusedValueStaysOutOfAColumnSelectedAfterIt) {
    auto& first = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    auto& second = AddBox(fvctShapeBox, RECT{0, 20, 10, 30});
    CFVColumnDesign* column = fixture.Root().DetailGrid()->Columns().front().get();
    const std::string columnName = column->GetName().str();
    Select({&first});
    fixture.Core().UndoHistory().Clear();
    AnswerCommitError(IDOK);
    TypeValue("Name", second.GetName().c_str());
    ASSERT_TRUE(Grid().HasRefusedEdit());
    // A column selected after the commit was refused again (the ruler itself keeps the selection
    // then): the pending edit is dropped, not committed into the column.
    AnswerCommitError(IDOK);
    EXPECT_FALSE(inspector->CommitEdit(true));
    driver.WhenStalled([] {
        ADD_FAILURE() << "the typed name was committed into the column";
        ClickDialogButton(GetActiveWindow(), IDCANCEL);
    });
    column->Select(false);
    driver.Pump();
    EXPECT_EQ(inspector->Objects(), FVElementList{column});
    EXPECT_FALSE(Grid().HasRefusedEdit());
    // Nothing was stored, and no edit is left to land in the column when the focus moves on.
    SetFocus(host);
    driver.Pump();
    EXPECT_EQ(refusals.size(), 2u);
    EXPECT_EQ(column->GetName().str(), columnName);
    EXPECT_NE(first.GetName(), second.GetName());
    EXPECT_FALSE(fixture.Core().UndoHistory().CanUndo());
    EXPECT_EQ(driver.PendingSteps(), 1u);
}

// A part of a compound value refused and kept to be put right: the compound row goes on showing
// the box's size, the part's editor the typed text; put right, it is stored.
TEST_F(InspectorTest, ARefusedPartLeavesTheCompoundRowShowingTheElementsValue) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    Select({&box});
    const std::string size = Item("Size")->GetText(true).str();
    driver.Advance(1000);
    driver.Click(Grid().m_hWnd, POINT{2, ValuePoint(RowOf("Size")).y});
    ASSERT_GE(RowOf("Height"), 0);

    AnswerCommitError(IDOK);
    TypeValue("Height", "999");
    ASSERT_EQ(refusals.size(), 1u);
    ASSERT_NE(Grid().EditorWindow(), nullptr);
    EXPECT_EQ(ui::GetWindowText(Grid().EditorWindow()).str(), "999");
    EXPECT_EQ(Item("Size")->GetText(true).str(), size);

    // Put right in the same editor, the height is stored.
    SendMessage(Grid().EditorWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    driver.Type("0.1");
    driver.Press(VK_RETURN);
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_NE(Item("Size")->GetText(true).str(), size);
    EXPECT_DOUBLE_EQ(box.Height().Units(), 0.1);
}

TEST_F(InspectorTest, APendingEditIsNotCommittedIntoDeletedElements) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    Select({&box});
    Edit("Tag");
    driver.Type("pending");
    // The menu's Delete while the editor holds a pending text.
    fixture.Core().DoAction(fvdaEditDelete);
    driver.Pump();
    EXPECT_TRUE(header->Controls().Controls().empty());
    EXPECT_EQ(Grid().EditorWindow(), nullptr);
}

TEST_F(InspectorTest, PaintsOnlyTheRowsOnScreen) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 10, 10});
    Select({&box});
    MoveWindow(inspector->m_hWnd, 0, 0, 320, 200, TRUE);
    InvalidateRect(Grid().m_hWnd, nullptr, TRUE);
    UpdateWindow(Grid().m_hWnd);
    EXPECT_GT(Grid().Rows().size(), static_cast<size_t>(Grid().PageRows() + 1));
    EXPECT_LE(Grid().LastPaintedRows(), Grid().PageRows() + 1);
    EXPECT_GT(Grid().LastPaintedRows(), 0);
}

} // namespace
} // namespace fvdestest
