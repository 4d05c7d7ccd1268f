// The three mouse tools of the design surface. The designer core holds them, makes one current
// and calls it for the band windows' mouse and key input: the select tool (clicks select an
// element or a box, a drag draws a rubber band), the box tool (current while boxes are selected:
// moving and sizing them by drag or by the arrow keys) and the insert tool (current after an
// insertion was prepared: a click or a drag gives the new box's rectangle). Each tool also builds
// the surface's context menu.
//
// Drag feedback (rubber band, box trackers) is drawn as overlay lines: the core calls DrawTracker
// in pairs, and drawing the same lines again removes them.
#pragma once

#include "fvdes/control/DesignerCore.h"

#include "platform/base/Types.h"

#include <functional>

namespace fvdes {

class CFVControlDesign;

// Menu ids of the surface's context menu that insert a box: 10000 + the control type.
constexpr int kInsertControlCommandFirst = 10000;
// Menu ids of the context menu's undo and redo. Their actions are numbered 0 and 1, and a menu
// gives no command 0, so these two items carry the standard edit command ids instead.
constexpr int kUndoMenuCommand = 0xE12B;
constexpr int kRedoMenuCommand = 0xE12C;
// The action a context-menu item runs: its id, but for undo and redo.
int ActionOfMenuCommand(int id);

class CFVSelectTool : public CFVMouseTool {
public:
    explicit CFVSelectTool(CFVDesigner& designer) : m_designer(designer) {}

    void DrawTracker() override;
    void OnEndDrag(CFVControlsDesign* container, int x, int y) override;
    void OnButtonDown(CFVControlsDesign* container, int button, int keys, int x, int y) override;
    void OnSetCursor(CFVControlsDesign* container, int x, int y) override;
    void OnKeyDown(int keys, UINT key, bool& handled) override;
    void BuildContextMenu(HMENU menu) override;

private:
    CFVDesigner& m_designer;
};

// A move of the selected boxes as a block: the offset they move by, and along which axes an edge
// of a box's container held it back.
struct FVBlockMove {
    POINT offset{0, 0};
    bool heldX = false;
    bool heldY = false;
};

class CFVBoxTool : public CFVMouseTool {
public:
    enum DragMode : int { kMove = 0, kSize = 1, kNothing = 2 };

    explicit CFVBoxTool(CFVDesigner& designer) : m_designer(designer) {}

    void OnBeginDrag() override;
    void DrawTracker() override;
    void OnEndDrag(CFVControlsDesign* container, int x, int y) override;
    void OnButtonDown(CFVControlsDesign* container, int button, int keys, int x, int y) override;
    void OnSetCursor(CFVControlsDesign* container, int x, int y) override;
    void OnKeyDown(int keys, UINT key, bool& handled) override;
    void BuildContextMenu(HMENU menu) override;

    int Mode() const { return m_mode; }
    int Handle() const { return m_handle; }
    // The rectangle the selected box gets when the drag ends now: moved with the selection as a
    // block, or sized, and kept inside its container.
    RECT TrackRect(const CFVControlDesign& box) const;

private:
    // The same for a move of the selection as a block.
    RECT TrackRect(const CFVControlDesign& box, const FVBlockMove& move) const;
    // The handle of a selected box of the container under the point: -1 when none.
    int HandleAt(CFVControlsDesign* container, int x, int y, CFVControlDesign** box) const;

    CFVDesigner& m_designer;
    int m_mode = kNothing;
    int m_handle = -1;
    CFVControlDesign* m_box = nullptr;
};

class CFVInsertTool : public CFVMouseTool {
public:
    explicit CFVInsertTool(CFVDesigner& designer) : m_designer(designer) {}

    void DrawTracker() override;
    void OnEndDrag(CFVControlsDesign* container, int x, int y) override;
    void OnButtonDown(CFVControlsDesign* container, int button, int keys, int x, int y) override;
    void OnButtonUp(CFVControlsDesign* container, int button, int keys, int x, int y) override;
    void OnSetCursor(CFVControlsDesign* container, int x, int y) override;
    void OnKeyDown(int keys, UINT key, bool& handled) override;
    void BuildContextMenu(HMENU menu) override;

    // The type the next box gets, and whether the container at button-down accepts it.
    int controlType = 0;
    bool canInsert = false;

private:
    void InsertAndReturn(CFVControlsDesign* container);

    CFVDesigner& m_designer;
};

// The menu every tool starts from: undo and redo, the insert popups, then paste, copy, cut and
// delete.
void BuildCommonContextMenu(HMENU menu);

// Draws with the function into a recording context and toggles the lines it drew over the window
// as overlay lines: the exclusive-or feedback of the surface. Drawing the same again removes it.
void ToggleTrackerOverlay(HWND window, const std::function<void(HDC)>& draw);

// The rectangle between two points with left <= right and top <= bottom.
RECT NormalizedRect(POINT a, POINT b);

} // namespace fvdes
