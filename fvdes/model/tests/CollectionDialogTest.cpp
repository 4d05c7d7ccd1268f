// The collection dialog used as a person would: the report's parameters added, removed, moved
// and renamed in the embedded Inspector, every change marking the design dirty; Remove with
// nothing selected; a refused name while the list's selection changes; collections that cannot
// be reordered; and the dialog closed with a name being typed (with the column title layout
// dialog).
#include "fvdes/tests/InspectorTestSupport.h"

#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/CollectionDialog.h"
#include "fvdes/model/ColumnTitleLayout.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"

#include "fvdes30/FVDesigner.h"

#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

namespace fvdestest {
namespace {

using namespace fvdes;

class CollectionTest : public InspectorFixture {
protected:
    // Runs the dialog over the report's parameters; each step acts in the window active when the
    // loop stalls (the dialog, or a dialog over it), and the last step closes it.
    void RunOverParameters(std::vector<std::function<void(HWND)>> steps) {
        RunOver(ParameterCollection(), fixture.Root(), std::move(steps));
    }
    void RunOver(const FVCollectionFunctions& functions, CFVDesignElement& owner,
                 std::vector<std::function<void(HWND)>> steps) {
        for (auto& step : steps)
            driver.WhenStalled([step] { step(GetActiveWindow()); });
        CFVCollectionDialog::Run(functions, owner, host);
        EXPECT_EQ(driver.PendingSteps(), 0u) << "the dialog did not show or ended early";
    }

    static HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_COLLECTION_LIST); }
    static std::vector<int> SelectedEntries(HWND dialog) {
        std::vector<int> selected;
        const int count = static_cast<int>(SendMessage(List(dialog), LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (SendMessage(List(dialog), LB_GETSEL, i, 0) > 0)
                selected.push_back(i);
        return selected;
    }
    // The entries selected as a click would leave them, with the list's notification.
    static void SelectEntries(HWND dialog, std::initializer_list<int> entries) {
        SendMessage(List(dialog), LB_SETSEL, FALSE, -1);
        for (int entry : entries)
            SendMessage(List(dialog), LB_SETSEL, TRUE, entry);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_COLLECTION_LIST, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(List(dialog)));
    }
    static bool CanMove(HWND dialog) {
        return IsWindowEnabled(GetDlgItem(dialog, IDC_COLLECTION_UP)) &&
               IsWindowEnabled(GetDlgItem(dialog, IDC_COLLECTION_DOWN));
    }
    // Types the name into the embedded Inspector's "Name" row and presses Enter (queued: the
    // dialog's loop takes the input after the step).
    void TypeName(HWND dialog, const char* name) {
        TypeNameOf(dialog, fixture.Root().Parameters().front().get(), name);
    }
    // Without Enter unless `enter`, in the embedded Inspector of the id.
    void TypeNameOf(HWND dialog, CFVDesignElement* like, const char* name, bool enter = true,
                    int inspectorId = IDC_COLLECTION_INSPECTOR) {
        // The row of "Name" is the pane's, which orders the same rows the same way.
        inspector->SetObject(like);
        const int row = RowOf("Name");
        inspector->SetObject(nullptr);
        ASSERT_GE(row, 0);
        HWND grid = GetDlgItem(GetDlgItem(dialog, inspectorId), CFVInspector::kGridId);
        ASSERT_NE(grid, nullptr);
        RECT client{};
        GetClientRect(grid, &client);
        const int height = Grid().RowHeight();
        driver.Click(grid, POINT{client.right - 10, row * height + height / 2});
        driver.Type(name);
        if (enter)
            driver.Press(VK_RETURN);
    }
    std::vector<std::string> ParameterNames() {
        std::vector<std::string> names;
        for (const auto& parameter : fixture.Root().Parameters())
            names.push_back(parameter->GetName().str());
        return names;
    }
};

TEST_F(CollectionTest, ParametersAddedRemovedMovedAndRenamed) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        int button;
        Names entries;
        std::vector<int> selected;
    };
    // Each change is made on the model and the list alike, and marks the design dirty.
    const Case cases[] = {
        {"Down moves the entry and keeps it selected",
         IDC_COLLECTION_DOWN,
         {"Total", "Title"},
         {1}},
        {"Down on the last does nothing", IDC_COLLECTION_DOWN, {"Total", "Title"}, {1}},
        {"Up", IDC_COLLECTION_UP, {"Title", "Total"}, {0}},
        {"Add appends a new one alone selected",
         IDC_COLLECTION_ADD,
         {"Title", "Total", "Parameter1"},
         {2}},
        {"Removing the last selects the new last", IDC_COLLECTION_REMOVE, {"Title", "Total"}, {1}},
    };
    std::vector<std::function<void(HWND)>> steps;
    steps.push_back([this, &cases](HWND dialog) {
        EXPECT_EQ(ui::GetWindowText(dialog).str(), "集合属性 - FolvoReport");
        EXPECT_EQ(ListEntries(List(dialog)), (Names{"Title", "Total"}));
        EXPECT_EQ(SelectedEntries(dialog), std::vector<int>{0});
        EXPECT_TRUE(CanMove(dialog));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            fixture.Designer().put_Dirty(FALSE);
            ClickDialogButton(dialog, c.button);
            EXPECT_EQ(ListEntries(List(dialog)), c.entries);
            EXPECT_EQ(ParameterNames(), c.entries);
            EXPECT_EQ(SelectedEntries(dialog), c.selected);
            const bool changed = std::string(c.name).find("nothing") == std::string::npos;
            EXPECT_EQ(fixture.Designer().IsDirty(), changed);
        }
        // Two selected cannot be moved.
        SelectEntries(dialog, {0, 1});
        EXPECT_FALSE(CanMove(dialog));
        SelectEntries(dialog, {0});
        fixture.Designer().put_Dirty(FALSE);
        TypeName(dialog, "Heading");
    });
    // The rename reaches the list at once.
    steps.push_back([this](HWND dialog) {
        EXPECT_EQ(ListEntries(List(dialog)), (Names{"Heading", "Total"}));
        EXPECT_EQ(SelectedEntries(dialog), std::vector<int>{0});
        EXPECT_EQ(fixture.Root().Parameters()[0]->GetName().str(), "Heading");
        EXPECT_TRUE(fixture.Designer().IsDirty());
        ClickDialogButton(dialog, IDOK);
    });
    RunOverParameters(std::move(steps));

    // Every change was an undo step: undone, the parameters are as they were.
    while (fixture.Core().UndoHistory().CanUndo())
        fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(ParameterNames(), (Names{"Title", "Total"}));
}

TEST_F(CollectionTest, RemoveWithNothingSelectedDeletesNothing) {
    RunOverParameters({[](HWND dialog) {
        SelectEntries(dialog, {});
        EXPECT_FALSE(CanMove(dialog));
        for (int twice = 0; twice < 2; ++twice) {
            ClickDialogButton(dialog, IDC_COLLECTION_REMOVE);
            EXPECT_EQ(ListEntries(List(dialog)).size(), 2u);
            EXPECT_TRUE(SelectedEntries(dialog).empty());
        }
        ClickDialogButton(dialog, IDOK);
    }});
    EXPECT_EQ(ParameterNames(), (std::vector<std::string>{"Title", "Total"}));
}

TEST_F(CollectionTest, ARefusedNameKeepsTheListOnItsElement) {
    CFVParameterDesign* title = fixture.Root().Parameters()[0].get();
    CFVParameterDesign* total = fixture.Root().Parameters()[1].get();
    std::vector<std::function<void(HWND)>> steps;
    // The duplicate name typed for the first parameter is refused and kept in the editor.
    steps.push_back([this](HWND dialog) { TypeName(dialog, "Total"); });
    steps.push_back([this](HWND commitError) {
        refusals.push_back(DialogItemText(commitError, 203));
        ClickDialogButton(commitError, IDOK);
    });
    steps.push_back([this](HWND dialog) {
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0], "'Total' Name属性值重名。");
        // The second is clicked: the pending edit is refused again and the list stays.
        AnswerCommitError(IDOK);
        SelectEntries(dialog, {1});
        EXPECT_EQ(refusals.size(), 2u);
        EXPECT_EQ(SelectedEntries(dialog), std::vector<int>{0});
        EXPECT_TRUE(CanMove(dialog));
        // 关闭 is refused too; Cancel in the commit dialog gives the old name back, and then
        // the dialog closes.
        AnswerCommitError(IDCANCEL);
        ClickDialogButton(dialog, IDOK);
        EXPECT_EQ(refusals.size(), 3u);
        EXPECT_TRUE(IsWindowVisible(dialog));
        ClickDialogButton(dialog, IDOK);
    });
    RunOverParameters(std::move(steps));
    EXPECT_EQ(title->GetName().str(), "Title");
    EXPECT_EQ(total->GetName().str(), "Total");
    EXPECT_EQ(refusals.size(), 3u);
}

TEST_F(CollectionTest, CollectionsWithoutMoveCannotBeReordered) {
    CFVDetailGridDesign* grid = fixture.Root().DetailGrid();
    ASSERT_NE(grid, nullptr);
    auto listOf = [](auto& elements) {
        std::vector<CFVDesignElement*> list;
        for (const auto& element : elements)
            list.push_back(element.get());
        return list;
    };
    struct Case {
        const char* name;
        std::function<std::vector<CFVDesignElement*>(CFVDesignElement&)> list;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"fields",
         [&](CFVDesignElement&) { return listOf(grid->Recordset().Fields()); },
         {"A", "B"}},
        {"columns", [&](CFVDesignElement&) { return listOf(grid->Columns()); }, {"X", "Y"}},
        {"empty", [](CFVDesignElement&) { return std::vector<CFVDesignElement*>(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FVCollectionFunctions functions;
        functions.list = c.list;
        RunOver(functions, *grid, {[&c](HWND dialog) {
                    EXPECT_EQ(ListEntries(List(dialog)), c.entries);
                    EXPECT_EQ(SelectedEntries(dialog).size(), c.entries.empty() ? 0u : 1u);
                    EXPECT_FALSE(CanMove(dialog));
                    ClickDialogButton(dialog, IDOK);
                }});
    }
}

// The grid's collections and the parameters, opened as the designer opens them: each add, move
// and remove changes the list and the model alike as one undo step and marks the design dirty.
class GridCollectionTest : public CollectionTest {
protected:
    CFVDetailGridDesign& GridDesign() { return *fixture.Root().DetailGrid(); }
    static std::vector<CFVDesignElement*> ElementsOf(const auto& list) {
        std::vector<CFVDesignElement*> elements;
        for (const auto& element : list)
            elements.push_back(element.get());
        return elements;
    }
    static std::vector<std::string> NamesOf(const std::vector<CFVDesignElement*>& elements) {
        std::vector<std::string> names;
        for (CFVDesignElement* element : elements)
            names.push_back(element->GetName().str());
        return names;
    }
    // Presses the "..." of the row of the inspected element.
    void PressRowButton(CFVDesignElement& element, const char* key) {
        inspector->SetObject(&element);
        Edit(key);
        driver.Press(VK_RETURN);
    }
};

TEST_F(GridCollectionTest, EveryChangeIsOneUndoStepOfTheModel) {
    enum Button { Add = IDC_COLLECTION_ADD, Up = IDC_COLLECTION_UP, Down = IDC_COLLECTION_DOWN,
                  Remove = IDC_COLLECTION_REMOVE };
    struct Step {
        int select; // the entry clicked first, -1 for none
        Button button;
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<std::vector<CFVDesignElement*>()> elements;
        bool movable;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"columns through their action",
         [this] { fixture.Core().DoAction(fvdaReportColumnCollection); },
         [this] { return ElementsOf(GridDesign().Columns()); },
         false,
         {{-1, Add}, {0, Remove}, {1, Remove}}},
        {"columns through the grid's row",
         [this] { PressRowButton(GridDesign(), "Columns"); },
         [this] { return ElementsOf(GridDesign().Columns()); },
         false,
         {{1, Remove}, {-1, Add}}},
        {"groups through their action",
         [this] { fixture.Core().DoAction(fvdaReportGroupCollection); },
         [this] { return ElementsOf(GridDesign().Groups()); },
         true,
         {{-1, Add}, {-1, Add}, {0, Down}, {1, Up}, {0, Remove}}},
        {"groups through the grid's row",
         [this] { PressRowButton(GridDesign(), "Groups"); },
         [this] { return ElementsOf(GridDesign().Groups()); },
         true,
         {{-1, Add}}},
        {"fields through their action",
         [this] { fixture.Core().DoAction(fvdaReportFieldCollection); },
         [this] { return ElementsOf(GridDesign().Recordset().Fields()); },
         true,
         {{0, Down}, {-1, Add}, {2, Up}, {0, Remove}}},
        {"fields through the recordset's row",
         [this] { PressRowButton(GridDesign().Recordset(), "Fields"); },
         [this] { return ElementsOf(GridDesign().Recordset().Fields()); },
         true,
         {{1, Up}, {1, Remove}}},
        {"parameters through their action",
         [this] { fixture.Core().DoAction(fvdaReportParameterCollection); },
         [this] { return ElementsOf(fixture.Root().Parameters()); },
         true,
         {{0, Down}, {-1, Add}, {0, Remove}}},
    };
    EXPECT_TRUE(fixture.Core().IsActionEnabled(fvdaReportParameterCollection));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFVUndoHistory& history = fixture.Core().UndoHistory();
        history.Clear();
        const std::vector<std::string> original = NamesOf(c.elements());
        bool shown = false;
        driver.WhenStalled([&] {
            HWND dialog = GetActiveWindow();
            ASSERT_EQ(ui::GetWindowText(dialog).str(), "集合属性 - FolvoReport");
            shown = true;
            EXPECT_EQ(ListEntries(List(dialog)), original);
            for (const Step& step : c.steps) {
                SCOPED_TRACE(step.button);
                if (step.select >= 0)
                    SelectEntries(dialog, {step.select});
                // What the model should hold after the step.
                std::vector<std::string> expected = NamesOf(c.elements());
                const std::vector<int> selected = SelectedEntries(dialog);
                ASSERT_EQ(selected.size(), expected.empty() ? 0u : 1u);
                EXPECT_EQ(CanMove(dialog), c.movable && !selected.empty());
                const size_t at = selected.empty() ? 0 : static_cast<size_t>(selected.front());
                if (step.button == Down)
                    std::swap(expected[at], expected[at + 1]);
                else if (step.button == Up)
                    std::swap(expected[at], expected[at - 1]);
                else if (step.button == Remove)
                    expected.erase(expected.begin() + static_cast<long>(at));
                const int records = history.Count();
                fixture.Designer().put_Dirty(FALSE);
                ClickDialogButton(dialog, step.button);
                const std::vector<std::string> names = NamesOf(c.elements());
                if (step.button == Add) {
                    ASSERT_EQ(names.size(), expected.size() + 1);
                    expected.push_back(names.back());
                    EXPECT_EQ(SelectedEntries(dialog), std::vector<int>{int(names.size()) - 1});
                }
                EXPECT_EQ(names, expected);
                EXPECT_EQ(ListEntries(List(dialog)), expected);
                EXPECT_EQ(history.Count(), records + 1);
                EXPECT_TRUE(fixture.Designer().IsDirty());
            }
            ClickDialogButton(dialog, IDOK);
        });
        c.open();
        EXPECT_TRUE(shown) << "the dialog did not show";
        EXPECT_EQ(driver.PendingSteps(), 0u);
        while (history.CanUndo())
            history.Undo();
        EXPECT_EQ(NamesOf(c.elements()), original);
    }
}

// Fields and columns alike: a duplicate name typed for the first is refused, then the second
// entry is clicked: the second keeps its name and the list stays on the first.
TEST_F(GridCollectionTest, ARefusedNameThenAnotherEntryClicked) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<std::vector<CFVDesignElement*>()> elements;
        const char* duplicate;
    };
    const Case cases[] = {
        {"fields", [this] { GridDesign().ShowFieldsDialog(); },
         [this] { return ElementsOf(GridDesign().Recordset().Fields()); }, "B"},
        {"columns", [this] { GridDesign().ShowColumnsDialog(); },
         [this] { return ElementsOf(GridDesign().Columns()); }, "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refusals.clear();
        const std::vector<CFVDesignElement*> elements = c.elements();
        const std::vector<std::string> original = NamesOf(elements);
        driver.WhenStalled([&] { TypeNameOf(GetActiveWindow(), elements[0], c.duplicate); });
        driver.WhenStalled([this] {
            HWND commitError = GetActiveWindow();
            refusals.push_back(DialogItemText(commitError, 203));
            ClickDialogButton(commitError, IDOK);
        });
        driver.WhenStalled([&] {
            HWND dialog = GetActiveWindow();
            AnswerCommitError(IDOK);
            SelectEntries(dialog, {1});
            EXPECT_EQ(SelectedEntries(dialog), std::vector<int>{0});
            EXPECT_EQ(ListEntries(List(dialog)), original);
            // Escape drops the refused name; 关闭 then closes.
            driver.Press(VK_ESCAPE);
        });
        driver.WhenStalled([] { ClickDialogButton(GetActiveWindow(), IDOK); });
        c.open();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        ASSERT_EQ(refusals.size(), 2u);
        EXPECT_EQ(refusals[0], "'" + std::string(c.duplicate) + "' Name属性值重名。");
        EXPECT_EQ(NamesOf(c.elements()), original);
    }
}

// A column, field or group renamed in the embedded Inspector shows its new name in the list at
// once; the rename is one undo step.
TEST_F(GridCollectionTest, ARenameReachesTheListAtOnce) {
    InsertGroupWithUndo(GridDesign());
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<std::vector<CFVDesignElement*>()> elements;
    };
    const Case cases[] = {
        {"columns", [this] { GridDesign().ShowColumnsDialog(); },
         [this] { return ElementsOf(GridDesign().Columns()); }},
        {"fields", [this] { GridDesign().ShowFieldsDialog(); },
         [this] { return ElementsOf(GridDesign().Recordset().Fields()); }},
        {"groups", [this] { GridDesign().ShowGroupsDialog(); },
         [this] { return ElementsOf(GridDesign().Groups()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFVUndoHistory& history = fixture.Core().UndoHistory();
        history.Clear();
        const std::vector<CFVDesignElement*> elements = c.elements();
        const std::vector<std::string> original = NamesOf(elements);
        std::vector<std::string> renamed = original;
        renamed[0] = "Renamed";
        driver.WhenStalled([&] { TypeNameOf(GetActiveWindow(), elements[0], "Renamed"); });
        driver.WhenStalled([&] {
            HWND dialog = GetActiveWindow();
            EXPECT_EQ(ListEntries(List(dialog)), renamed);
            EXPECT_EQ(SelectedEntries(dialog), std::vector<int>{0});
            ClickDialogButton(dialog, IDOK);
        });
        c.open();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(NamesOf(c.elements()), renamed);
        ASSERT_EQ(history.Count(), 1);
        history.Undo();
        EXPECT_EQ(NamesOf(c.elements()), original);
    }
}

// A name typed in the embedded Inspector of the parameters' collection dialog or of the column
// title layout dialog and left without Enter, then the dialog closed as a person closes it: the
// name is committed as Enter would commit it before the dialog goes. A name refused is said in
// the commit dialog, and the dialog stays open with the name still typed, until Escape drops it.
TEST_F(GridCollectionTest, ClosingCommitsTheNameBeingTyped) {
    constexpr int kLayoutTreeId = 213;
    constexpr int kLayoutGridHolder = 214;
    enum class Road { AltF4, CloseBox, CloseButton };
    struct Case {
        const char* what;
        bool layout; // the column title layout dialog, else the parameters' collection
        Road road;
        const char* typed;
        bool refused;
    };
    const Case cases[] = {
        {"collection, Alt+F4", false, Road::AltF4, "Heading", false},
        {"collection, the close box", false, Road::CloseBox, "Heading", false},
        {"collection, 关闭 clicked", false, Road::CloseButton, "Heading", false},
        {"collection, Alt+F4, a name taken", false, Road::AltF4, "Total", true},
        {"collection, the close box, a name taken", false, Road::CloseBox, "Total", true},
        {"layout, Alt+F4", true, Road::AltF4, "Z", false},
        {"layout, the close box", true, Road::CloseBox, "Z", false},
        {"layout, Alt+F4, a name taken", true, Road::AltF4, "Y", true},
    };
    // Only a group title cell has a name of its own: one over nothing, the last node of the tree.
    CFVColumnTitleCellDesign* group = InsertTitleGroupCellWithUndo(GridDesign());
    ASSERT_NE(group, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refusals.clear();
        CFVUndoHistory& history = fixture.Core().UndoHistory();
        history.Clear();
        CFVDesignElement* element = c.layout ? static_cast<CFVDesignElement*>(group)
                                             : fixture.Root().Parameters()[0].get();
        const std::string name = element->GetName().str();
        auto close = [this, &c](HWND dialog) {
            switch (c.road) {
            case Road::AltF4:
                driver.Press(VK_F4, ui::TestDriver::Alt);
                break;
            case Road::CloseBox: // as the window manager's close asks for it
                PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            case Road::CloseButton:
                driver.Click(GetDlgItem(dialog, IDOK));
                break;
            }
        };
        HWND shown = nullptr;
        driver.WhenStalled([&] {
            shown = GetActiveWindow();
            if (c.layout) {
                HWND tree = GetDlgItem(shown, kLayoutTreeId);
                LPARAM last = SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
                while (LPARAM next = SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, last))
                    last = next;
                SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, last);
            }
            TypeNameOf(shown, element, c.typed, false,
                       c.layout ? kLayoutGridHolder : IDC_COLLECTION_INSPECTOR);
        });
        driver.WhenStalled([&] { close(shown); });
        if (c.refused) {
            AnswerCommitError(IDOK);
            driver.WhenStalled([&] {
                // Still open, the name typed in the row's editor; Escape drops it.
                EXPECT_EQ(GetActiveWindow(), shown);
                EXPECT_EQ(ui::GetWindowText(GetFocus()).str(), c.typed);
                EXPECT_EQ(element->GetName().str(), name);
                driver.Press(VK_ESCAPE);
            });
            driver.WhenStalled([&] { close(shown); });
        }
        if (c.layout)
            GridDesign().ShowColumnTitleLayoutDialog();
        else
            CFVCollectionDialog::Run(ParameterCollection(), fixture.Root(), host);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_FALSE(IsWindow(shown));
        EXPECT_EQ(refusals.size(), c.refused ? 1u : 0u);
        EXPECT_EQ(element->GetName().str(), c.refused ? name : c.typed);
        if (c.refused)
            continue;
        ASSERT_EQ(history.Count(), 1);
        history.Undo();
        EXPECT_EQ(element->GetName().str(), name);
    }
}

} // namespace
} // namespace fvdestest
