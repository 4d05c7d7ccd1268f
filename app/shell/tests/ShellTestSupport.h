// Fixtures of the shell's tests: an outline held in memory, the program's sample estimate, and a
// fixture with the test driver, an application object, a plain MDI main frame and the budget
// document's template.
#pragma once

#include "app/grid/VirtualGrid.h"
#include "app/model/LombDoc.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/shell/NavOutline.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// The path of the sample estimate in the program folder.
CString SamplePath();
// The sample estimate, read as a budget document.
std::unique_ptr<CLombDoc> LoadSample();
// The middle of the grid's cell in the column of the data field (the first column when none
// has it) and the row, where a click or a drag lands.
POINT GridCellPoint(CVirtualGridCtrl& grid, const char* field, int row);

// An outline whose nodes live in memory; it hands out node addresses as item handles.
class MemoryOutline : public NavOutline {
public:
    MemoryOutline();
    ~MemoryOutline() override;

    // The outline as text, one node a line, indented two blanks a level: "caption (image)".
    std::string Dump(HTREEITEM from = nullptr) const;
    CString Text(HTREEITEM node) const;
    int Image(HTREEITEM node) const;
    uintptr_t Data(HTREEITEM node) const;
    std::vector<HTREEITEM> Children(HTREEITEM parent) const;
    bool IsExpanded(HTREEITEM node) const;
    void Select(HTREEITEM node) { TreeSelect(node); }

protected:
    HTREEITEM TreeInsert(HTREEITEM parent, HTREEITEM after, const CString& text, int image,
                         uintptr_t data) override;
    void TreeDelete(HTREEITEM node) override;
    HTREEITEM TreeChild(HTREEITEM parent) const override;
    HTREEITEM TreeNext(HTREEITEM node) const override;
    HTREEITEM TreePrevious(HTREEITEM node) const override;
    HTREEITEM TreeSelected() const override { return m_selected; }
    void TreeSelect(HTREEITEM node) override;
    void TreeExpand(HTREEITEM node) override;
    void TreeSetText(HTREEITEM node, const CString& text) override;
    BOOL TreeImages(HTREEITEM node, int& image, int& selectedImage) const override;
    void TreeSetImages(HTREEITEM node, int image, int selectedImage) override;
    uintptr_t TreeData(HTREEITEM node) const override;

private:
    struct Node;
    Node* Find(HTREEITEM node) const;
    HTREEITEM Neighbour(HTREEITEM node, int step) const;
    std::unique_ptr<Node> m_top;
    HTREEITEM m_selected = nullptr;
};

class CShellTestApp : public CWinApp {
public:
    CShellTestApp() : CWinApp("lombshelltest") {}
};

// A plain MDI main frame with the budget document's template: budget documents open in child
// frames with their navigation tree.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CLombDoc* OpenSample();
    CLombDoc* NewDocument();
    static CChildFrame* FrameOf(CDocument* document);
    static HTreeView* TreeOf(CDocument* document);
    // Selects the node as a click would (the selection change follows).
    static void SelectNode(CDocument* document, HTREEITEM node);
    // Sends the frame the command, and asks its state as a menu would.
    static void Command(CDocument* document, UINT id);
    struct CommandState {
        bool enabled = false;
        int checked = 0;
    };
    static CommandState StateOf(CDocument* document, UINT id);

    ui::TestDriver driver;
    CShellTestApp app;
    CMDIFrameWnd* main = nullptr;

private:
    std::string m_folder;
};

// The sample estimate open in a maximised child frame, with the program's system data (the grid
// layouts and lists the views read).
class SampleEstimateTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A second estimate, opened from a copy of the sample (changed by `change`, when given,
    // before it is written), its window beside the sample's.
    CLombDoc* OpenSampleCopyBeside(const std::function<void(CLombDoc&)>& change = nullptr);

    CLombDoc* doc = nullptr;

private:
    std::string m_copyPath;
};

} // namespace shelltest
