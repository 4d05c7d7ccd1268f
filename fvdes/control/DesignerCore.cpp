/*
 * Holds the working state of a designer: its undo history, clipboard, selection, mouse tools,
 * listeners and the drag in progress. Mouse input goes to the current tool, which follows a press
 * through PrepareDrag, BeginDrag, DragTo and Drop, or CancelDrag. Model changes reach the
 * listeners through Notify and Dispatch. While a batch is open, children and text notices, box
 * arrangements and repaints are collected, and EndNotificationBatch releases them in a fixed
 * order. An element that goes must be reported to ForgetSubject, because the collected work refers
 * to elements by plain pointers.
 */
#include "fvdes/control/DesignerCore.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/control/Designer.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/MouseTools.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/ReportDesign.h"

#include "fvegn30/FolvoReport.h"

#include "platform/com/ComRuntime.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <utility>

namespace fvdes {

CFVDesignerCore::CFVDesignerCore(CFVDesigner& designer)
    : m_designer(designer), m_clipboard(std::make_unique<CFVClipboard>(designer)),
      m_undo(std::make_unique<CFVUndoHistory>(designer)),
      m_selectTool(std::make_unique<CFVSelectTool>(designer)),
      m_boxTool(std::make_unique<CFVBoxTool>(designer)),
      m_insertTool(std::make_unique<CFVInsertTool>(designer)),
      m_selection(std::make_unique<CFVSelection>(designer)) {
    // m_tool borrows one of the three tools owned above. It is null after DropModel, which is why
    // its users test it first.
    m_tool = m_selectTool.get();
    // The engine's proxy report is asked of a report of the core's own, which the core keeps for
    // transfers that must leave the proxy as it is. Without the engine both stay null.
    if (FAILED(m_transferReport.CoCreateInstance(CLSID_FolvoReport, nullptr, CLSCTX_ALL)) ||
        !m_transferReport)
        return;
    if (FAILED(m_transferReport->_CreateProxyReport(&m_proxy)))
        m_proxy = nullptr;
}

CFVDesignerCore::~CFVDesignerCore() {
    // The proxy is destroyed while the report that created it is still held; that report is
    // released afterwards.
    if (m_proxy) {
        m_proxy->_DestroyProxyReport();
        m_proxy = nullptr;
    }
    m_transferReport = nullptr;
    m_listeners.clear();
}

// Notifications

namespace {

// The vector keeps the order in which subjects first came up, and the set rejects repeats: ten
// changes to one element leave one entry. A null subject is not queued.
void AddPendingSubject(std::vector<CFVDesignElement*>& pending,
                       std::unordered_set<const CFVDesignElement*>& waiting,
                       CFVDesignElement* subject) {
    if (subject && waiting.insert(subject).second)
        pending.push_back(subject);
}

// The search starts at the parent, so an element that is itself in the set does not count as its
// own ancestor.
bool HasAncestorIn(const CFVDesignElement* element,
                   const std::unordered_set<const CFVDesignElement*>& set) {
    for (const CFVDesignElement* up = element->Parent(); up; up = up->Parent())
        if (set.count(up))
            return true;
    return false;
}

const CFVControlDesign* LastBoxOf(const CFVControlsDesign& container) {
    return container.GetControl(container.GetControlCount() - 1);
}

} // namespace

// In a batch, children and text notices wait, once per subject. Other notices go out at once; a
// selection change is also remembered, so that it is sent again when the batch ends.
void CFVDesignerCore::Notify(int bit, CFVDesignElement* subject) {
    if (m_batchDepth > 0 && bit == NotifyChildrenChanged) {
        AddPendingSubject(m_pendingChildren, m_waitingChildren, subject);
        return;
    }
    if (m_batchDepth > 0 && bit == NotifyTextChanged) {
        AddPendingSubject(m_pendingTexts, m_waitingTexts, subject);
        return;
    }
    if (m_batchDepth > 0 && bit == NotifySelectionChanged)
        m_selectionChangedInBatch = true;
    m_subject = subject;
    Dispatch(1u << bit);
}

void CFVDesignerCore::Notify(int firstBit, int secondBit) {
    if (m_batchDepth > 0 && (firstBit == NotifySelectionChanged || secondBit == NotifySelectionChanged))
        m_selectionChangedInBatch = true;
    Dispatch((1u << firstBit) | (1u << secondBit));
}

// Only the waiting sets are cleaned, while the pending lists keep the pointer.
// EndNotificationBatch looks a pointer up in the set before it uses it, so the stale entry is
// skipped without being read.
void CFVDesignerCore::ForgetSubject(const CFVDesignElement* element) {
    if (m_subject == element)
        m_subject = nullptr;
    m_waitingChildren.erase(element);
    m_waitingTexts.erase(element);
    std::erase_if(m_pendingArrangements,
                  [&](const PendingArrangement& entry) { return entry.container == element; });
    // A last box that goes leaves no mark of how far to arrange: every box is.
    for (PendingArrangement& entry : m_pendingArrangements)
        if (entry.last == element)
            entry.last = nullptr;
}

// True means the arrangement now waits for the end of the batch and the caller has nothing to do;
// false means the caller has to arrange the container itself, now.
bool CFVDesignerCore::DeferArrangement(CFVControlsDesign& container, const CFVControlDesign& box) {
    if (m_batchDepth == 0)
        return false;
    auto entry = std::find_if(
        m_pendingArrangements.begin(), m_pendingArrangements.end(),
        [&](const PendingArrangement& pending) { return pending.container == &container; });
    if (box.MovesWhenArranged()) {
        // The caller arranges every box now, as it would have then; what waited is covered.
        if (entry != m_pendingArrangements.end())
            m_pendingArrangements.erase(entry);
        return false;
    }
    // One entry per container is enough: a later box moves its mark to the container's present
    // last box, so a single pass covers them all.
    if (entry == m_pendingArrangements.end())
        m_pendingArrangements.push_back({&container, LastBoxOf(container)});
    else
        entry->last = LastBoxOf(container);
    return true;
}

void CFVDesignerCore::RunDeferredArrangements() {
    // Arranging asks for nothing more: the boxes are locked while they arrange.
    const std::vector<PendingArrangement> pending = std::move(m_pendingArrangements);
    m_pendingArrangements.clear();
    for (const PendingArrangement& entry : pending)
        entry.container->ArrangeBoxesThrough(entry.last);
}

// In a batch, one bounding rectangle is kept per window. The areas 0,0,10,10 and 20,20,30,30
// become 0,0,30,30, so the repaint may cover more than was asked for, but it happens once.
void CFVDesignerCore::InvalidateWindow(HWND window, const RECT& rect) {
    if (!window)
        return;
    if (m_batchDepth == 0) {
        InvalidateRect(window, &rect, FALSE);
        return;
    }
    auto entry =
        std::find_if(m_pendingInvalidations.rbegin(), m_pendingInvalidations.rend(),
                     [&](const PendingInvalidation& pending) { return pending.window == window; });
    if (entry == m_pendingInvalidations.rend()) {
        m_pendingInvalidations.push_back({window, rect});
        return;
    }
    RECT bounds{};
    UnionRect(&bounds, &entry->rect, &rect);
    entry->rect = bounds;
}

void CFVDesignerCore::FlushInvalidations() {
    const std::vector<PendingInvalidation> pending = std::move(m_pendingInvalidations);
    m_pendingInvalidations.clear();
    // A window may have gone with its band during the batch.
    for (const PendingInvalidation& entry : pending)
        if (IsWindow(entry.window))
            InvalidateRect(entry.window, &entry.rect, FALSE);
}

void CFVDesignerCore::EndNotificationBatch() {
    if (m_batchDepth == 0)
        return;
    if (m_batchDepth > 1) {
        --m_batchDepth;
        return;
    }
    // The outermost batch ends: the containers are arranged first, still inside it, so that
    // their repaints join the batch's.
    RunDeferredArrangements();
    // This comes after the arranging, whose repaints are still collected, and before the
    // dispatches below, as a notice from a listener would otherwise be queued again instead of
    // sent.
    m_batchDepth = 0;
    FlushInvalidations();
    // A listener may notify again while these are sent: that goes out at once.
    const std::vector<CFVDesignElement*> children = std::move(m_pendingChildren);
    m_pendingChildren.clear();
    // Remembers whose children notice was sent. A text notice for something below such an element
    // is then dropped, since the listeners have already been told to refill that part. The
    // pointers are only compared, not followed.
    std::unordered_set<const CFVDesignElement*> refilled;
    for (CFVDesignElement* subject : children) {
        if (!m_waitingChildren.erase(subject))
            continue;
        refilled.insert(subject);
        m_subject = subject;
        Dispatch(1u << NotifyChildrenChanged);
    }
    m_waitingChildren.clear();
    // Each is checked when its turn comes: a listener's refill may destroy an element that was
    // waiting.
    const std::vector<CFVDesignElement*> texts = std::move(m_pendingTexts);
    m_pendingTexts.clear();
    for (CFVDesignElement* subject : texts) {
        // The order of the two tests matters: the first tells whether the element still exists,
        // and the second follows its parent pointers.
        if (!m_waitingTexts.erase(subject) || HasAncestorIn(subject, refilled))
            continue;
        m_subject = subject;
        Dispatch(1u << NotifyTextChanged);
    }
    m_waitingTexts.clear();
    // The flag is cleared before the dispatch, so a listener that opens a batch of its own starts
    // with a fresh one.
    if (std::exchange(m_selectionChangedInBatch, false)) {
        m_subject = nullptr;
        Dispatch(1u << NotifySelectionChanged);
    }
}

// Sends the notices in the mask to each listener that asked for them, in the order of kOrder and
// not in that of the calls: a selection change comes before a property change.
void CFVDesignerCore::Dispatch(uint32_t mask) {
    static constexpr int kOrder[] = {
        NotifySelectionChanged, NotifyValuesChanged,   NotifyPropertiesChanged, NotifyViewChanged,
        NotifyModelReloaded,    NotifyChildrenChanged, NotifyTextChanged};
    // A listener may register or leave during the dispatch: work on the list as it was.
    const std::vector<ListenerEntry> listeners = m_listeners;
    for (const ListenerEntry& entry : listeners) {
        const uint32_t bits = mask & entry.mask;
        if (bits == 0)
            continue;
        // An earlier listener may have removed this one, and may have destroyed it, so it is
        // looked up in the live list before it is called.
        const bool stillThere =
            std::any_of(m_listeners.begin(), m_listeners.end(),
                        [&](const ListenerEntry& e) { return e.listener == entry.listener; });
        if (!stillThere)
            continue;
        for (int bit : kOrder) {
            if (!(bits & (1u << bit)))
                continue;
            switch (bit) {
            case NotifySelectionChanged:
                entry.listener->OnSelectionChanged();
                break;
            case NotifyValuesChanged:
                entry.listener->OnValuesChanged();
                break;
            case NotifyPropertiesChanged:
                entry.listener->OnPropertiesChanged();
                break;
            case NotifyViewChanged:
                entry.listener->OnViewChanged();
                break;
            case NotifyModelReloaded:
                entry.listener->OnModelReloaded();
                break;
            case NotifyChildrenChanged:
                entry.listener->OnChildrenChanged();
                break;
            default:
                entry.listener->OnTextChanged();
                break;
            }
        }
    }
}

// The listener is borrowed and has to be removed before it is destroyed. One added during a
// dispatch is first called at the next dispatch. Bit n of the mask asks for the notice numbered n.
void CFVDesignerCore::AddListener(CFVDesignerListener* listener, uint32_t mask) {
    m_listeners.push_back({listener, mask});
}

void CFVDesignerCore::AddTypingHolder(CFVTypingHolder* holder) {
    if (std::find(m_typingHolders.begin(), m_typingHolders.end(), holder) == m_typingHolders.end())
        m_typingHolders.push_back(holder);
}

void CFVDesignerCore::RemoveTypingHolder(CFVTypingHolder* holder) {
    std::erase(m_typingHolders, holder);
}

// Registers the holder for the lifetime of this object, so that leaving the scope by any path
// removes it. A null core is allowed and makes both ends do nothing.
CFVTypingHolding::CFVTypingHolding(CFVDesignerCore* core, CFVTypingHolder& holder)
    : m_core(core), m_holder(holder) {
    if (m_core)
        m_core->AddTypingHolder(&m_holder);
}

CFVTypingHolding::~CFVTypingHolding() {
    if (m_core)
        m_core->RemoveTypingHolder(&m_holder);
}

void CFVDesignerCore::RemoveListener(CFVDesignerListener* listener) {
    auto found = std::find_if(m_listeners.begin(), m_listeners.end(),
                              [&](const ListenerEntry& e) { return e.listener == listener; });
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

// Tools

void CFVDesignerCore::SetTool(int kind) {
    switch (kind) {
    case kSelectTool:
        m_tool = m_selectTool.get();
        break;
    case kBoxTool:
        m_tool = m_boxTool.get();
        break;
    default:
        m_tool = m_insertTool.get();
        break;
    }
}

// A null tool matches neither comparison, so it reads as the select tool.
int CFVDesignerCore::GetToolKind() const {
    if (m_tool == m_insertTool.get())
        return kInsertTool;
    if (m_tool == m_boxTool.get())
        return kBoxTool;
    return kSelectTool;
}

void CFVDesignerCore::PrepareInsertControl(int controlType) {
    if (CFVLayoutCanvas* canvas = m_designer.Canvas())
        SetFocus(canvas->m_hWnd);
    SetTool(kInsertTool);
    m_insertTool->canInsert = false;
    m_insertTool->controlType = controlType;
}

void CFVDesignerCore::CancelInsertControl() {
    if (GetToolKind() != kInsertTool)
        return;
    // The tool is not changed here: leaving the insert mode rests on what SetKind does when given
    // the kind it already has.
    m_selection->SetKind(m_selection->Kind());
}

// Drag protocol

void CFVDesignerCore::PrepareDrag(CFVControlsDesign* container, int x, int y) {
    // Notes the press, but starts no drag yet: m_dragging stays false until BeginDrag, so a plain
    // click leaves no tracker and no capture.
    m_dragging = false;
    m_dragElement = container;
    m_start = m_current = POINT{x, y};
}

bool CFVDesignerCore::IsBeyondDragThreshold(CFVControlsDesign* container, int x, int y) const {
    if (!container || container != m_dragElement)
        return false;
    const int cx = GetSystemMetrics(SM_CXDRAG);
    const int cy = GetSystemMetrics(SM_CYDRAG);
    // With a drag width of 4 and a press at x = 100, the rectangle runs from 98 to 102. PtInRect
    // leaves out the right edge, so 98 to 101 is still a click and 102 is a drag.
    const RECT rect{m_start.x - cx / 2, m_start.y - cy / 2, m_start.x - cx / 2 + cx,
                    m_start.y - cy / 2 + cy};
    return !PtInRect(&rect, POINT{x, y});
}

void CFVDesignerCore::BeginDrag() {
    // With the capture, the band's window still gets the mouse moves when the pointer leaves it.
    if (m_dragElement && m_dragElement->Band() && m_dragElement->Band()->Window())
        SetCapture(m_dragElement->Band()->Window());
    m_dragging = true;
    if (m_tool) {
        m_tool->OnBeginDrag();
        m_tool->DrawTracker();
    }
}

// DrawTracker is called in pairs: the first call takes the tracker off its old position, the
// second puts it on the new one. It must therefore run once before m_current changes and once
// after.
void CFVDesignerCore::DragTo(CFVControlsDesign*, int x, int y) {
    if (m_tool)
        m_tool->DrawTracker();
    m_current = POINT{x, y};
    if (m_tool)
        m_tool->DrawTracker();
}

void CFVDesignerCore::Drop(CFVControlsDesign* container, int x, int y) {
    DragTo(container, x, y);
    if (m_tool) {
        // DragTo has left the tracker on the surface, so this call takes it off before the tool
        // changes anything there.
        m_tool->DrawTracker();
        m_tool->OnEndDrag(container, x, y);
    }
    EndDrag();
}

void CFVDesignerCore::EndDrag() {
    // Read before the flag is cleared, so that the capture is released only if a drag had begun.
    // ReleaseCapture sends a message at once, and its handler then already finds no drag in
    // progress.
    const bool captured = m_dragging;
    m_dragging = false;
    m_dragElement = nullptr;
    if (captured)
        ReleaseCapture();
}

void CFVDesignerCore::CancelDrag() {
    if (m_dragging && m_tool)
        m_tool->DrawTracker();
    EndDrag();
}

void CFVDesignerCore::OnButtonDown(CFVControlsDesign* container, int button, int keys, int x,
                                   int y) {
    if (m_tool)
        m_tool->OnButtonDown(container, button, keys, x, y);
}

void CFVDesignerCore::OnButtonUp(CFVControlsDesign* container, int button, int keys, int x, int y) {
    if (m_tool)
        m_tool->OnButtonUp(container, button, keys, x, y);
}

void CFVDesignerCore::OnButtonDblClk(CFVControlsDesign* container, int keys, int x, int y) {
    if (m_tool)
        m_tool->OnButtonDblClk(container, keys, x, y);
}

void CFVDesignerCore::OnSetCursor(CFVControlsDesign* container, int x, int y) {
    if (m_tool)
        m_tool->OnSetCursor(container, x, y);
}

// Escape works in stages: during a drag it cancels the drag and the insert, otherwise it selects
// the report. Delete counts as handled even when DoAction refuses it, so the tool does not see
// either key.
void CFVDesignerCore::OnKeyDown(int keys, UINT key, bool& handled) {
    if (key == VK_ESCAPE) {
        handled = true;
        // A drag ends without its drop, so the button's release does nothing either.
        if (m_dragging) {
            CancelDrag();
            CancelInsertControl();
            return;
        }
        m_selection->SelectReport();
        return;
    }
    if (key == VK_DELETE) {
        DoAction(fvdaEditDelete);
        handled = true;
        return;
    }
    if (m_tool)
        m_tool->OnKeyDown(keys, key, handled);
}

// Mirrors the Escape branch of OnKeyDown: true while Escape would cancel a drag or an insert, or
// would change the selection.
bool CFVDesignerCore::HasUseForEscape() const {
    // Without a model the selection is empty and there is nothing to drop.
    return m_dragging || GetToolKind() == kInsertTool ||
           (m_selection->GetCount() > 0 && !m_selection->IsReportAlone());
}

// Models

void CFVDesignerCore::ResetForModel() {
    m_dragging = false;
    m_dragElement = nullptr;
    // Also gives m_tool a value again after DropModel has set it to null.
    SetTool(kSelectTool);
    m_selection->SelectReport();
}

// Lets go of what points into the model before it disappears. The batch depth stays as it is, so a
// batch still open ends normally, with no element notices left to send.
void CFVDesignerCore::DropModel() {
    m_tool = nullptr;
    m_selection->Clear();
    m_subject = nullptr;
    m_pendingChildren.clear();
    m_pendingTexts.clear();
    m_waitingChildren.clear();
    m_waitingTexts.clear();
    m_pendingArrangements.clear();
    m_selectionChangedInBatch = false;
}

} // namespace fvdes
