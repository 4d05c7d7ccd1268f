// The designer's hub: the selection, the undo history, the clipboard commands, the mouse tools
// and the drag state of the design surface, the engine's proxy report through which design
// objects become transfer bytes and back, and the listeners of the change notifications.
//
// Design objects and panes never call each other to refresh: a change is announced with one of
// the seven notification bits, and the listeners registered for it are called at once, in
// registration order, each with its bits in the order 0, 1, 2, 5, 6, 3, 4.
#pragma once

#include "fvdes/control/Selection.h"
#include "fvdes/control/UndoHistory.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

struct IFolvoReport;

namespace fvdes {

class CFVDesigner;
class CFVDesignElement;
class CFVControlsDesign;
class CFVControlDesign;
class CFVClipboard;

enum FVDesignerNotification : int {
    NotifySelectionChanged = 0,
    NotifyValuesChanged = 1,
    NotifyPropertiesChanged = 2,
    NotifyChildrenChanged = 3,
    NotifyTextChanged = 4,
    NotifyViewChanged = 5,
    NotifyModelReloaded = 6,
};
constexpr uint32_t kAllNotifications = 0x7F;

class CFVDesignerListener {
public:
    virtual void OnSelectionChanged() {}
    virtual void OnValuesChanged() {}
    virtual void OnPropertiesChanged() {}
    virtual void OnViewChanged() {}
    virtual void OnModelReloaded() {}
    virtual void OnChildrenChanged() {}
    virtual void OnTextChanged() {}

protected:
    ~CFVDesignerListener() = default;
};

class CFVReportDesign;

// A box of the designer whose typed value is stored only when the user confirms it: a row
// editor of an Inspector (Enter), the page setup's fields (OK). A copy of the user's work made
// while the designer is open holds such a value as confirming would store it, and names it when
// it would be refused; the box and the design stay as they are.
class CFVTypingHolder {
public:
    // Whether the box holds a typed value not yet stored.
    virtual bool HasTyping() = 0;
    // What is typed, naming the box: "“单位”的名称中输入的“abc”".
    virtual CString DescribeTyping() = 0;
    // Stores the typed value into `design`, a design made from the designer's own for a copy
    // (its elements are found by their paths), as confirming would, without a word to the user;
    // false when it would be refused. The box and its design are left as they are.
    virtual bool StoreTyping(CFVReportDesign& design) = 0;

protected:
    ~CFVTypingHolder() = default;
};

class CFVDesignerCore;

// The holder is one of the core's typing holders while this lives (a dialog while it runs);
// nothing without a core.
class CFVTypingHolding {
public:
    CFVTypingHolding(CFVDesignerCore* core, CFVTypingHolder& holder);
    ~CFVTypingHolding();
    CFVTypingHolding(const CFVTypingHolding&) = delete;
    CFVTypingHolding& operator=(const CFVTypingHolding&) = delete;

private:
    CFVDesignerCore* m_core;
    CFVTypingHolder& m_holder;
};

// The mouse tools of the design surface; the core calls them by name. The surface's tools give
// them their behaviour; here they keep what the core and the actions need.
class CFVMouseTool {
public:
    virtual ~CFVMouseTool() = default;
    virtual void OnBeginDrag() {}
    virtual void DrawTracker() {}
    virtual void OnEndDrag(CFVControlsDesign* /*container*/, int /*x*/, int /*y*/) {}
    virtual void OnButtonDown(CFVControlsDesign* /*container*/, int /*button*/, int /*keys*/,
                              int /*x*/, int /*y*/) {}
    virtual void OnButtonUp(CFVControlsDesign* /*container*/, int /*button*/, int /*keys*/,
                            int /*x*/, int /*y*/) {}
    virtual void OnButtonDblClk(CFVControlsDesign* /*container*/, int /*keys*/, int /*x*/,
                                int /*y*/) {}
    virtual void OnSetCursor(CFVControlsDesign* /*container*/, int /*x*/, int /*y*/) {}
    virtual void OnKeyDown(int /*keys*/, UINT /*key*/, bool& /*handled*/) {}
    // Fills the context menu: FVDesignerAction ids, 10000 + FVControlType to insert.
    virtual void BuildContextMenu(HMENU /*menu*/) {}
};

// The surface's tools (MouseTools.h).
class CFVSelectTool;
class CFVBoxTool;
class CFVInsertTool;

class CFVDesignerCore {
public:
    enum ToolKind : int { kSelectTool = 0, kInsertTool = 1, kBoxTool = 2 };

    explicit CFVDesignerCore(CFVDesigner& designer);
    ~CFVDesignerCore();
    CFVDesignerCore(const CFVDesignerCore&) = delete;
    CFVDesignerCore& operator=(const CFVDesignerCore&) = delete;

    CFVDesigner& Designer() const { return m_designer; }
    CFVSelection& Selection() { return *m_selection; }
    CFVUndoHistory& UndoHistory() { return *m_undo; }
    CFVClipboard& Clipboard() { return *m_clipboard; }
    // The engine's shared proxy report; null when the engine could not be created.
    IFolvoReport* ProxyReport() const { return m_proxy; }
    // A report of the core's own for transfers that must not empty the proxy report.
    IFolvoReport* TransferReport() const { return m_transferReport; }
    bool HasEngine() const { return m_proxy != nullptr; }

    // Notifications.
    void Notify(int bit, CFVDesignElement* subject = nullptr);
    void Notify(int firstBit, int secondBit);
    void AddListener(CFVDesignerListener* listener, uint32_t mask);
    void RemoveListener(CFVDesignerListener* listener);
    CFVDesignElement* NotificationSubject() const { return m_subject; }
    // The boxes that hold typed values while they are open, in the order they opened.
    void AddTypingHolder(CFVTypingHolder* holder);
    void RemoveTypingHolder(CFVTypingHolder* holder);
    const std::vector<CFVTypingHolder*>& TypingHolders() const { return m_typingHolders; }
    // Forgets a subject that is going away.
    void ForgetSubject(const CFVDesignElement* element);
    // While a batch is open, children and text notifications are held back and sent when the
    // outermost batch ends: children once per element, then the texts that a refill of an
    // ancestor's children did not already show. A paste or an undo of n boxes thus refills the
    // Explorer and the Inspector's object list once, not n times. Batches nest. Selection and
    // value notifications always go out at once: listeners let go of deleted elements on them.
    // A selection announced inside a batch goes out at once and again when the batch ends, so a
    // listener may wait for the end to do the expensive part of its update.
    void BeginNotificationBatch() { ++m_batchDepth; }
    bool InNotificationBatch() const { return m_batchDepth > 0; }
    void EndNotificationBatch();
    // Inside a batch a box that keeps its place when its container is arranged (anchors alone)
    // leaves the arrangement it asks for to the end of the outermost batch, so that n boxes
    // pasted or undone arrange their container once, not n times. Such an arrangement moves only
    // the boxes that changed without asking (a pasted docked box): the container is arranged at
    // the end as far as the last box it held when the arrangement was last asked for, as it
    // would have been then. A box that the arrangement moves (docked, centred, aligned to a
    // column) is arranged at once, with every box, and what waited goes with it. False when the
    // caller is to arrange at once.
    bool DeferArrangement(CFVControlsDesign& container, const CFVControlDesign& box);
    // Invalidates a rectangle of a window without erasing. Inside a batch the rectangles of each
    // window are gathered into the one that bounds them and invalidated when the batch ends: an
    // update region of n small rectangles costs a merge per rectangle.
    void InvalidateWindow(HWND window, const RECT& rect);

    // Tools.
    void SetTool(int kind);
    int GetToolKind() const;
    CFVMouseTool* CurrentTool() const { return m_tool; }
    CFVInsertTool& InsertTool() { return *m_insertTool; }
    void PrepareInsertControl(int controlType);
    void CancelInsertControl();

    // The drag protocol of the band windows.
    void PrepareDrag(CFVControlsDesign* container, int x, int y);
    bool IsBeyondDragThreshold(CFVControlsDesign* container, int x, int y) const;
    void BeginDrag();
    void DragTo(CFVControlsDesign* container, int x, int y);
    void Drop(CFVControlsDesign* container, int x, int y);
    void EndDrag();
    // A drag that ends without a drop (the surface lost the focus or the capture): its feedback
    // is taken off and nothing else happens.
    void CancelDrag();
    bool IsDragging() const { return m_dragging; }
    CFVControlsDesign* DragElement() const { return m_dragElement; }
    POINT DragStart() const { return m_start; }
    POINT DragPoint() const { return m_current; }
    // The current point minus the start point.
    POINT DragOffset() const { return {m_current.x - m_start.x, m_current.y - m_start.y}; }
    void OnButtonDown(CFVControlsDesign* container, int button, int keys, int x, int y);
    void OnButtonUp(CFVControlsDesign* container, int button, int keys, int x, int y);
    void OnButtonDblClk(CFVControlsDesign* container, int keys, int x, int y);
    void OnSetCursor(CFVControlsDesign* container, int x, int y);
    // Escape drops what the surface holds, one thing a press: a drag (and the insertion it was
    // drawing), else a pending insertion or a choice other than the report alone, which leaves
    // the report alone selected.
    void OnKeyDown(int keys, UINT key, bool& handled);
    // Whether Escape has something to drop; without, it is left to the window around the
    // designer (a dialog closes on it).
    bool HasUseForEscape() const;

    // A new model: not dragging, the select tool, the report selected. The model going: no tool,
    // an empty selection.
    void ResetForModel();
    void DropModel();

    // The numbered actions (DesignerActions.cpp).
    bool IsActionEnabled(int action);
    void DoAction(int action);
    // 10000 to 10099 prepare the insertion of a control, any other id runs its action.
    void OnCommand(int id);
    // The designer's context menu at a screen point.
    void TrackContextMenu(int x, int y);
    // The current tool's menu with the items of disabled actions greyed (insert items never).
    HMENU BuildContextMenu();
    // A pane's right-click (WM_CONTEXTMENU's point, -1 from the keyboard): the menu unless only
    // layout editing is allowed, then the pane's event in every case.
    void OnPaneContextMenu(LPARAM screenPoint, DISPID event);

private:
    void Dispatch(uint32_t mask);
    void RunDeferredArrangements();
    void FlushInvalidations();
    void RunAction(int action);
    void DeleteSelection();
    void SelectAll();
    void MoveSection(bool up);
    bool SectionMoveEnabled(bool up) const;
    void InsertPart(int action);
    void Arrange(int action);
    // The detail grid's actions: structure, generation and its dialogs.
    void RunGridAction(int action);

    CFVDesigner& m_designer;
    std::unique_ptr<CFVClipboard> m_clipboard;
    std::unique_ptr<CFVUndoHistory> m_undo;
    std::unique_ptr<CFVSelectTool> m_selectTool;
    std::unique_ptr<CFVBoxTool> m_boxTool;
    std::unique_ptr<CFVInsertTool> m_insertTool;
    std::unique_ptr<CFVSelection> m_selection;
    CFVMouseTool* m_tool = nullptr;
    bool m_dragging = false;
    POINT m_start{0, 0};
    POINT m_current{0, 0};
    CFVControlsDesign* m_dragElement = nullptr;
    CFVDesignElement* m_subject = nullptr;
    int m_batchDepth = 0;
    // Subjects waiting for the batch's end, in the order first announced; the sets tell which
    // are waiting still (an element that goes leaves its set).
    std::vector<CFVDesignElement*> m_pendingChildren;
    std::vector<CFVDesignElement*> m_pendingTexts;
    std::unordered_set<const CFVDesignElement*> m_waitingChildren;
    std::unordered_set<const CFVDesignElement*> m_waitingTexts;
    bool m_selectionChangedInBatch = false;
    struct PendingArrangement {
        CFVControlsDesign* container;
        const CFVControlDesign* last; // the last box to arrange; null: every box
    };
    std::vector<PendingArrangement> m_pendingArrangements;
    struct PendingInvalidation {
        HWND window;
        RECT rect;
    };
    std::vector<PendingInvalidation> m_pendingInvalidations;
    struct ListenerEntry {
        CFVDesignerListener* listener;
        uint32_t mask;
    };
    std::vector<ListenerEntry> m_listeners;
    std::vector<CFVTypingHolder*> m_typingHolders;
    CComPtr<IFolvoReport> m_proxy;
    CComPtr<IFolvoReport> m_transferReport;
};

// Opens a notification batch for a scope.
class CFVNotificationBatch {
public:
    explicit CFVNotificationBatch(CFVDesignerCore& core) : m_core(core) {
        m_core.BeginNotificationBatch();
    }
    ~CFVNotificationBatch() { m_core.EndNotificationBatch(); }
    CFVNotificationBatch(const CFVNotificationBatch&) = delete;
    CFVNotificationBatch& operator=(const CFVNotificationBatch&) = delete;

private:
    CFVDesignerCore& m_core;
};

// The in-place text editor of the Inspector that has the keyboard focus, or null: the cut, copy
// and paste actions go to it while it exists.
HWND FocusedInplaceEdit();
void SetFocusedInplaceEdit(HWND editor);

} // namespace fvdes
