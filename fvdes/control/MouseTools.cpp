/*
 * Turns presses, drags and keys on the design surface into changes of the selection and of the
 * boxes in a band's containers, through a select, a box and an insert tool. The tools read the
 * dragged container, the drag's points, the selection and the undo history from the designer's
 * core. The box tool depends on OnBeginDrag to choose between moving and sizing before DrawTracker
 * and OnEndDrag run, and the insert tool on OnButtonDown to decide whether a box may go in at all.
 * Outlines shown during a drag are toggled on the band's window through ToggleTrackerOverlay.
 * Edits to boxes are made inside one undo group and then mark the designer dirty.
 */
#include "fvdes/control/MouseTools.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Overlay.h"

#include <algorithm>
#include <cmath>

namespace fvdes {

// The corners may come in either order, since a drag can run up or to the left: (50,10) and
// (20,40) give left 20, top 10, right 50, bottom 40. Two equal points give an empty rectangle,
// which InsertAndReturn takes as a click.
RECT NormalizedRect(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {
// Rounds to the nearest pixel, halves away from zero (10.6 becomes 11, -10.5 becomes -11). A plain
// cast would cut toward zero and shift lines by up to a pixel.
POINT PointOfRecorded(const gdi::PointD& point) {
    return POINT{static_cast<LONG>(std::lround(point.x)), static_cast<LONG>(std::lround(point.y))};
}
} // namespace

// The callback draws into a recording context, not on the window. The recorded polylines are then
// split into single segments, and each is toggled on the window's overlay. Anything else the
// callback draws, such as a filled shape or text, does not show.
void ToggleTrackerOverlay(HWND window, const std::function<void(HDC)>& draw) {
    if (!window)
        return;
    HDC dc = gdi::CreateRecordingDC();
    draw(dc);
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc)) {
        const gdi::ShapeRecord* shape = record.Shape();
        if (!shape || shape->kind != gdi::ShapeRecord::Polyline || shape->points.size() < 2)
            continue;
        // A shape without a pen, or with a pen thinner than one pixel, is shown one pixel wide.
        const int width = shape->pen ? std::max(1, static_cast<int>(shape->pen->width)) : 1;
        // A polyline of several lines (PolyPolyline) has its counts; one line has none.
        std::vector<int> counts = shape->counts;
        if (counts.empty())
            counts.push_back(static_cast<int>(shape->points.size()));
        // The index of the current line's first point in the shared point list. With counts 2 and
        // 3 the segments are 0-1, then 2-3 and 3-4; no segment joins points 1 and 2, because they
        // belong to different lines.
        size_t first = 0;
        for (int count : counts) {
            for (size_t i = first + 1; i < first + static_cast<size_t>(count); ++i) {
                const gdi::PointD& a = shape->points[i - 1];
                const gdi::PointD& b = shape->points[i];
                ui::OverlayToggleLine(window, PointOfRecorded(a), PointOfRecorded(b), width);
            }
            first += static_cast<size_t>(count);
        }
    }
    DeleteDC(dc);
}

namespace {

// The rubber band as a closed polyline of the two points, in band-window coordinates.
void ToggleBandRect(const CFVControlsDesign& container, POINT a, POINT b) {
    const RECT rect = container.OffsetToWindow(RECT{a.x, a.y, b.x, b.y});
    ToggleTrackerOverlay(container.Band()->Window(), [&](HDC dc) {
        // Polyline does not close a figure by itself, so the first corner is repeated as the fifth
        // point.
        const POINT points[] = {{rect.left, rect.top},
                                {rect.right, rect.top},
                                {rect.right, rect.bottom},
                                {rect.left, rect.bottom},
                                {rect.left, rect.top}};
        Polyline(dc, points, 5);
    });
}

// Collects the boxes of the selection in selection order, leaving out selected elements that are
// not boxes. A null container takes the boxes of every container, as moving and sizing need;
// otherwise only that container's boxes are returned. The result is a list of its own, so callers
// may change the selection afterwards.
std::vector<CFVControlDesign*> SelectedBoxesOf(CFVDesigner& designer,
                                               const CFVControlsDesign* container) {
    std::vector<CFVControlDesign*> boxes;
    for (CFVDesignElement* element : designer.Core().Selection().Elements()) {
        auto* box = dynamic_cast<CFVControlDesign*>(element);
        if (box && (!container || box->Container() == container))
            boxes.push_back(box);
    }
    return boxes;
}

void AppendActionItem(HMENU menu, int id, const char* text) {
    AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(id), text);
}

void AppendMenuSeparator(HMENU menu) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
}

// With a null instance LoadCursor returns a shared system cursor, which must not be destroyed.
void SetToolCursor(LPCSTR name) {
    SetCursor(LoadCursor(nullptr, name));
}

} // namespace

// Undo and redo have menu ids of their own and are mapped to their actions here. The other ids
// pass through unchanged, including those of the insert-box items, which are a base plus the box
// type.
int ActionOfMenuCommand(int id) {
    switch (id) {
    case kUndoMenuCommand:
        return fvdaEditUndo;
    case kRedoMenuCommand:
        return fvdaEditRedo;
    default:
        return id;
    }
}

// Fills the part of the context menu that the three tools have in common. A tool calls it first
// and appends its own items after it.
void BuildCommonContextMenu(HMENU menu) {
    AppendActionItem(menu, kUndoMenuCommand, "撤消(&U)");
    AppendActionItem(menu, kRedoMenuCommand, "重做(&R)");
    AppendMenuSeparator(menu);
    // The popups made here are attached to their parent with MF_POPUP further down. From then on
    // they are destroyed together with the parent menu, so they are not destroyed here.
    HMENU insert = CreatePopupMenu();
    HMENU sections = CreatePopupMenu();
    AppendActionItem(sections, fvdaInsertPageHeader, "页眉(&F)");
    AppendActionItem(sections, fvdaInsertPageFooter, "页脚(&H)");
    AppendMenuSeparator(sections);
    AppendActionItem(sections, fvdaInsertReportHeader, "报表头(&B)");
    AppendActionItem(sections, fvdaInsertReportFooter, "报表尾(&L)");
    AppendMenuSeparator(sections);
    AppendActionItem(sections, fvdaInsertDetailGrid, "明细网格(&D)");
    HMENU boxes = CreatePopupMenu();
    struct BoxItem {
        int type;
        const char* text;
    };
    static constexpr BoxItem kBoxItems[] = {
        {fvctStaticBox, "静态框(&T)"},    {fvctMemoBox, "综合文字框(&M)"},
        {fvctSystemVarBox, "系统变量框(&V)"}, {fvctFieldBox, "字段框(&F)"},
        {fvctSummaryBox, "统计框(&U)"},   {fvctRichTextBox, "RTF文本框(&R)"},
        {fvctPictureBox, "图像框(&P)"},   {fvctLine, "线段(&L)"},
        {fvctSubReport, "子报表(&R)"},
    };
    // The command id carries the box type as an offset from kInsertControlCommandFirst, so the
    // type can be had back by subtracting that base.
    for (const BoxItem& item : kBoxItems)
        AppendActionItem(boxes, kInsertControlCommandFirst + item.type, item.text);
    HMENU others = CreatePopupMenu();
    AppendActionItem(others, fvdaInsertField, "字段(&F)");
    AppendActionItem(others, fvdaInsertColumn, "列(&C)");
    AppendActionItem(others, fvdaInsertGroup, "分组(&G)");
    AppendActionItem(others, fvdaInsertParameter, "参数(&P)");
    AppendMenu(insert, MF_POPUP, reinterpret_cast<UINT_PTR>(sections), "报表节(&S)");
    AppendMenu(insert, MF_POPUP, reinterpret_cast<UINT_PTR>(boxes), "部件框(&C)");
    AppendMenu(insert, MF_POPUP, reinterpret_cast<UINT_PTR>(others), "其它(&O)");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(insert), "插入(&I)");
    AppendMenuSeparator(menu);
    AppendActionItem(menu, fvdaEditPaste, "粘贴(&P)");
    AppendActionItem(menu, fvdaEditCopy, "复制(&C)");
    AppendActionItem(menu, fvdaEditCut, "剪切(&T)");
    AppendActionItem(menu, fvdaEditDelete, "删除(&D)");
}

// Select tool

void CFVSelectTool::DrawTracker() {
    // Draws from the core's current drag points, so a later call shows the rectangle as it stands
    // then. The test for a free container matches the one in OnEndDrag: where no boxes would be
    // taken, no rubber band is shown.
    CFVDesignerCore& core = m_designer.Core();
    CFVControlsDesign* container = core.DragElement();
    if (!container || !container->IsFree())
        return;
    ToggleBandRect(*container, core.DragStart(), core.DragPoint());
}

void CFVSelectTool::OnEndDrag(CFVControlsDesign* container, int, int) {
    CFVDesignerCore& core = m_designer.Core();
    // The container the core holds for the drag comes before the one passed in, because the drag's
    // points are used as coordinates of that container.
    CFVControlsDesign* dragged = core.DragElement() ? core.DragElement() : container;
    if (!dragged || !dragged->IsFree())
        return;
    const RECT band = NormalizedRect(core.DragStart(), core.DragPoint());
    CFVSelection& selection = core.Selection();
    // The early return lies above this line, so a hold that was begun is also ended.
    selection.BeginHold();
    for (const auto& box : dragged->Controls()) {
        // A band that reaches the pixel beside a box takes it.
        RECT rect = box->GetRect();
        InflateRect(&rect, 1, 1);
        // IntersectRect finds nothing in common when rectangles merely touch: a box ending at 50
        // and a band starting at 50 meet only because the box was grown to 51. A band of zero
        // width or height is empty and takes no box.
        RECT common{};
        if (IntersectRect(&common, &rect, &band))
            selection.SelectControl(box.get(), true);
    }
    selection.EndHold();
}

// A press on a box selects that box alone, whatever the keys. Shift and Ctrl matter only where no
// box is hit: the container is then added to the selection instead of replacing it.
void CFVSelectTool::OnButtonDown(CFVControlsDesign* container, int, int keys, int x, int y) {
    if (!container)
        return;
    if (CFVControlDesign* box = container->HitTestControl(x, y)) {
        m_designer.Core().Selection().SelectControl(box, false);
        return;
    }
    container->Select((keys & (FVReuse::kShiftKeyState | FVReuse::kCtrlKeyState)) != 0);
}

void CFVSelectTool::OnSetCursor(CFVControlsDesign* container, int x, int y) {
    SetToolCursor(container && container->HitTestControl(x, y) ? IDC_SIZEALL : IDC_ARROW);
}

// Tab and the left and right arrows are used up here, even when there is nothing to step to. For
// other keys handled is set to false; for the used ones it keeps the value the caller gave it.
void CFVSelectTool::OnKeyDown(int keys, UINT key, bool& handled) {
    CFVSelection& selection = m_designer.Core().Selection();
    const bool cellMode =
        selection.Kind() == fvskContentCells || selection.Kind() == fvskTitleCells;
    // Stepping starts from the cell selected last. It stays null outside cell mode, with an empty
    // selection, or when the last element is not a container, and stepCell then does nothing.
    CFVControlsDesign* cell = nullptr;
    if (cellMode && selection.GetCount() > 0)
        cell = dynamic_cast<CFVControlsDesign*>(selection.GetAt(selection.GetCount() - 1));
    auto stepCell = [&](bool backward) {
        if (!cell || !cell->Band())
            return;
        CFVBandDesign* band = cell->Band();
        const int count = band->GetContainerCount();
        const int index = band->IndexOfContainer(cell);
        // Keeps the remainder below from dividing by zero and from starting at a cell the band
        // does not list.
        if (count < 1 || index < 0)
            return;
        // Steps around the ends: with 4 cells, going back from 0 gives (0 + 4 - 1) % 4 = 3, and
        // going on from 3 gives 0. Adding the count first keeps the backward step from turning
        // negative.
        const int next = backward ? (index + count - 1) % count : (index + 1) % count;
        band->GetContainer(next)->Select(false);
    };
    switch (key) {
    case VK_TAB:
        if (cellMode)
            stepCell((keys & FVReuse::kShiftKeyState) != 0);
        else if (CFVLayoutCanvas* canvas = m_designer.Canvas())
            canvas->SelectNextBand((keys & FVReuse::kShiftKeyState) != 0);
        return;
    case VK_LEFT:
    case VK_RIGHT:
        if (cellMode)
            stepCell(key == VK_LEFT);
        return;
    default:
        handled = false;
        return;
    }
}

void CFVSelectTool::BuildContextMenu(HMENU menu) {
    BuildCommonContextMenu(menu);
    const int kind = m_designer.Core().Selection().Kind();
    // A range test on the kinds' numeric values. It depends on the order of the enumeration: a
    // kind inserted between these two gets the detail grid's items as well.
    if (kind >= fvskDetailGrid && kind <= fvskFields) {
        AppendMenuSeparator(menu);
        AppendActionItem(menu, fvdaSetupDBQuery, "数据库查询(&D)...");
        AppendActionItem(menu, fvdaAutoGenField, "自动生成字段(&F)");
        AppendActionItem(menu, fvdaAutoGenColumn, "自动生成列(&A)");
        AppendMenuSeparator(menu);
        AppendActionItem(menu, fvdaReportFieldCollection, "字段集合(&F)...");
        AppendActionItem(menu, fvdaReportGroupCollection, "分组集合(&G)...");
        AppendActionItem(menu, fvdaReportColumnCollection, "列集合(&O)...");
        AppendActionItem(menu, fvdaReportColumnTitleLayout, "列标题布局(&L)...");
    } else if (kind == fvskReportHeader || kind == fvskReportFooter) {
        AppendMenuSeparator(menu);
        AppendActionItem(menu, fvdaSectionMoveUp, "上移(&U)");
        AppendActionItem(menu, fvdaSectionMoveDown, "下移(&D)");
    } else if (kind == fvskReport) {
        AppendMenuSeparator(menu);
        AppendActionItem(menu, fvdaReportPaperSetting, "页面设置(&E)...");
    }
}

// Box tool

int CFVBoxTool::HandleAt(CFVControlsDesign* container, int x, int y,
                         CFVControlDesign** found) const {
    // The first hit in selection order wins where the handles of several boxes overlap. Only
    // selected boxes are searched. On a miss the result is -1 and found is left untouched, so
    // callers set it to null beforehand.
    for (CFVControlDesign* box : SelectedBoxesOf(m_designer, container)) {
        for (int i = 0; i < box->HandleCount(); ++i) {
            const RECT handle = box->HandleRect(i);
            if (PtInRect(&handle, POINT{x, y})) {
                if (found)
                    *found = box;
                return i;
            }
        }
    }
    return -1;
}

// Decides for the whole drag what it does. The state of the last drag is cleared first, so a drag
// that starts on neither a handle nor a box stays kNothing, and DrawTracker and OnEndDrag then
// return at once.
void CFVBoxTool::OnBeginDrag() {
    m_mode = kNothing;
    m_handle = -1;
    m_box = nullptr;
    CFVDesignerCore& core = m_designer.Core();
    CFVControlsDesign* container = core.DragElement();
    if (!container)
        return;
    const POINT start = core.DragStart();
    CFVControlDesign* box = nullptr;
    // Handles are tried before boxes, so a press where a handle lies over a box sizes instead of
    // moving.
    const int handle = HandleAt(container, start.x, start.y, &box);
    if (handle >= 0) {
        m_mode = kSize;
        m_handle = handle;
        m_box = box;
        return;
    }
    if ((box = container->HitTestControl(start.x, start.y)) != nullptr) {
        m_mode = kMove;
        m_box = box;
    }
}

namespace {

// The offset by which the boxes move as a block: held back on each axis where a box would leave
// its container, so that the block stops at the first edge it meets. A box already past an edge
// does not hold the others back from moving away from it.
FVBlockMove BlockMoveInside(const std::vector<CFVControlDesign*>& boxes, POINT offset) {
    // Kept to tell afterwards whether an edge shortened the move, as offset is narrowed box by
    // box.
    const POINT wanted = offset;
    for (const CFVControlDesign* box : boxes) {
        const RECT rect = box->GetRect();
        const RECT& container = box->Container()->Rect();
        const LONG width = container.right - container.left;
        const LONG height = container.bottom - container.top;
        // Box rectangles are relative to the container, so the room to the right is the width less
        // the box's right edge. With width 200, right edge 190 and a wanted 30, the offset becomes
        // min(30, 10) = 10, and a later box with 4 pixels left cuts it to 4. For a box already
        // past the edge the room is taken as 0, so the offset cannot change its sign.
        if (offset.x > 0)
            offset.x = std::min(offset.x, std::max<LONG>(0, width - rect.right));
        else if (offset.x < 0)
            offset.x = std::max(offset.x, std::min<LONG>(0, -rect.left));
        if (offset.y > 0)
            offset.y = std::min(offset.y, std::max<LONG>(0, height - rect.bottom));
        else if (offset.y < 0)
            offset.y = std::max(offset.y, std::min<LONG>(0, -rect.top));
    }
    // An axis counts as held only if the move was shortened. One that ends exactly on the edge by
    // itself is not held and is snapped like any other.
    return {offset, offset.x != wanted.x, offset.y != wanted.y};
}

// The box's rectangle moved with the block and snapped to the design grid, except along an axis
// where an edge stopped the block: there the boxes stand on the edge, not on a grid line short
// of it.
RECT MovedRect(const CFVReportDesign* root, const CFVControlDesign& box, const FVBlockMove& move) {
    const RECT old = box.GetRect();
    RECT rect = old;
    OffsetRect(&rect, move.offset.x, move.offset.y);
    if (!root)
        return rect;
    // The whole rectangle is snapped once, and each axis then takes either both of its snapped
    // edges or neither, so that left and right, or top and bottom, come from the same rectangle.
    const RECT snapped = root->SnapMovedRectToGrid(rect, old);
    if (!move.heldX) {
        rect.left = snapped.left;
        rect.right = snapped.right;
    }
    if (!move.heldY) {
        rect.top = snapped.top;
        rect.bottom = snapped.bottom;
    }
    return rect;
}

} // namespace

// The move is worked out from all selected boxes even though one rectangle is asked for, because
// any of them may hold the block back.
RECT CFVBoxTool::TrackRect(const CFVControlDesign& box) const {
    return TrackRect(
        box, BlockMoveInside(SelectedBoxesOf(m_designer, nullptr), m_designer.Core().DragOffset()));
}

// For callers that go through several boxes and have worked out the block's move once. The move is
// ignored while sizing.
RECT CFVBoxTool::TrackRect(const CFVControlDesign& box, const FVBlockMove& move) const {
    const CFVReportDesign* root = m_designer.Root();
    if (m_mode != kSize)
        return box.KeptInContainer(MovedRect(root, box, move), true);
    // The one dragged handle applies to whichever box is asked about, so all selected boxes are
    // sized together and not only the one whose handle was caught. The result is cut at the
    // container's edges, where a moved box is kept in with its size.
    const RECT rect = box.ResizeByHandle(m_handle);
    return box.KeptInContainer(root ? root->SnapMovedRectToGrid(rect, box.GetRect()) : rect, false);
}

void CFVBoxTool::DrawTracker() {
    // OnEndDrag clears m_box, so a call after the drag has ended draws nothing.
    if (!m_box || m_mode == kNothing)
        return;
    const std::vector<CFVControlDesign*> boxes = SelectedBoxesOf(m_designer, nullptr);
    const FVBlockMove move = BlockMoveInside(boxes, m_designer.Core().DragOffset());
    for (CFVControlDesign* box : boxes) {
        const RECT rect = box->Container()->OffsetToWindow(TrackRect(*box, move));
        // The selected boxes may lie in different bands, so each outline goes to its own band's
        // window, in that window's coordinates.
        ToggleTrackerOverlay(box->Container()->Band()->Window(), [&](HDC dc) {
            box->DrawTracker(dc, m_mode == kSize, m_handle, rect);
        });
    }
}

void CFVBoxTool::OnEndDrag(CFVControlsDesign*, int, int) {
    if (!m_box || m_mode == kNothing)
        return;
    CFVDesignerCore& core = m_designer.Core();
    CFVUndoHistory& undo = core.UndoHistory();
    const std::vector<CFVControlDesign*> boxes = SelectedBoxesOf(m_designer, nullptr);
    // Every track rectangle is taken before the first box changes.
    const FVBlockMove move = BlockMoveInside(boxes, core.DragOffset());
    std::vector<RECT> rects;
    for (CFVControlDesign* box : boxes)
        rects.push_back(TrackRect(*box, move));
    // Each container is arranged once, when the last box has moved.
    CFVNotificationBatch batch(core);
    // One group for all boxes, so that a single undo takes back the whole drag.
    undo.BeginGroup();
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (m_mode == kSize)
            boxes[i]->CommitResize(true, m_handle, rects[i]);
        else
            SetControlRectWithUndo(*boxes[i], rects[i], FVBoxEdit::moved);
    }
    undo.EndGroup();
    // m_mode keeps its value until the next OnBeginDrag; the cleared box alone is enough to end
    // the drag here.
    m_box = nullptr;
    // Still inside the batch, which lasts until the function returns.
    core.Notify(NotifyValuesChanged);
    m_designer.SetDirty();
}

// Settles the selection before a possible drag. On a box not yet selected, a plain press selects
// it alone and Shift or Ctrl adds it; on a selected one, Shift or Ctrl removes it. Where there is
// no box, the container itself is selected.
void CFVBoxTool::OnButtonDown(CFVControlsDesign* container, int, int keys, int x, int y) {
    if (!container)
        return;
    // A press on a handle leaves the selection alone, since a size drag applies to all the
    // selected boxes.
    if (HandleAt(container, x, y, nullptr) >= 0)
        return;
    const bool add = (keys & (FVReuse::kShiftKeyState | FVReuse::kCtrlKeyState)) != 0;
    // A plain press on a selected box keeps the whole selection, so that several boxes can be
    // dragged together. Selected boxes are asked before HitTestControl, so this also holds for one
    // that lies under an unselected box.
    if (!add)
        for (CFVControlDesign* box : SelectedBoxesOf(m_designer, container))
            if (box->HitTest(x, y))
                return;
    CFVSelection& selection = m_designer.Core().Selection();
    CFVControlDesign* box = container->HitTestControl(x, y);
    if (!box)
        container->Select(add);
    else if (!box->IsSelected())
        selection.SelectControl(box, add);
    else if (add)
        selection.Deselect(box);
}

void CFVBoxTool::OnSetCursor(CFVControlsDesign* container, int x, int y) {
    CFVControlDesign* box = nullptr;
    const int handle = container ? HandleAt(container, x, y, &box) : -1;
    if (handle >= 0) {
        // A handle index of 0 or more means that HandleAt has also set box, so it is not null
        // here.
        box->HandleCursor(handle);
        return;
    }
    SetToolCursor(container && container->HitTestControl(x, y) ? IDC_SIZEALL : IDC_ARROW);
}

void CFVBoxTool::OnKeyDown(int keys, UINT key, bool& handled) {
    CFVDesignerCore& core = m_designer.Core();
    CFVSelection& selection = core.Selection();
    const bool shift = (keys & FVReuse::kShiftKeyState) != 0;
    if (key == VK_TAB) {
        // Tab goes on from the element selected last. If that is not a box, the key does nothing.
        auto* last = selection.GetCount() > 0
                         ? dynamic_cast<CFVControlDesign*>(selection.GetAt(selection.GetCount() - 1))
                         : nullptr;
        if (!last)
            return;
        CFVControlsDesign* container = last->Container();
        const int count = container->GetControlCount();
        const int index = container->IndexOfControl(last);
        if (count < 1 || index < 0)
            return;
        // Wraps around in the container's own order of boxes: with 3 boxes, Shift+Tab on the first
        // gives (0 + 3 - 1) % 3 = 2, the last one.
        const int next = shift ? (index + count - 1) % count : (index + 1) % count;
        selection.SelectControl(container->GetControl(next), false);
        return;
    }
    if (key != VK_LEFT && key != VK_UP && key != VK_RIGHT && key != VK_DOWN) {
        handled = false;
        return;
    }
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    // Off the grid a step is a pixel of the reference, so that a nudge moves a box on paper on
    // every screen.
    const int stepX = root->AlignToGrid() ? static_cast<int>(root->GetGridStepX())
                                          : root->HorzAxis().FromReference(1);
    const int stepY = root->AlignToGrid() ? static_cast<int>(root->GetGridStepY())
                                          : root->VertAxis().FromReference(1);
    const std::vector<CFVControlDesign*> boxes = SelectedBoxesOf(m_designer, nullptr);
    // The boxes move as a block and stop where the mouse stops them, at their containers' edges.
    const int dx = key == VK_LEFT ? -stepX : key == VK_RIGHT ? stepX : 0;
    // One arrow key moves along one axis, so at least one of dx and dy is 0.
    const int dy = key == VK_UP ? -stepY : key == VK_DOWN ? stepY : 0;
    // Used only when moving. With Shift each box is sized on its own, and one box at an edge does
    // not hold the others back.
    const FVBlockMove move = BlockMoveInside(boxes, POINT{dx, dy});
    // Each container is arranged once, when the last box has moved.
    CFVNotificationBatch batch(core);
    core.UndoHistory().BeginGroup();
    bool changed = false;
    for (CFVControlDesign* box : boxes) {
        const RECT old = box->GetRect();
        RECT rect = old;
        if (shift) {
            // Sizing: the right and bottom edges never pass the left and top ones.
            if (key == VK_LEFT)
                rect.right = std::max(rect.left, rect.right - stepX);
            else if (key == VK_UP)
                rect.bottom = std::max(rect.top, rect.bottom - stepY);
            else if (key == VK_RIGHT)
                rect.right += stepX;
            else
                rect.bottom += stepY;
            // An edge that reaches the container's stops on it, not on a grid line short of it.
            const RECT& container = box->Container()->Rect();
            const RECT snapped = root->SnapMovedRectToGrid(rect, old);
            // An edge at or past the container's keeps its unsnapped value and is cut by
            // KeptInContainer below. With a container 200 wide, a right edge at 203 skips the grid
            // and ends at 200; one at 196 takes the snapped value.
            if (rect.right < container.right - container.left)
                rect.right = snapped.right;
            if (rect.bottom < container.bottom - container.top)
                rect.bottom = snapped.bottom;
            // Snapping can put the right or bottom edge before the left or top one, which is not
            // snapped here, so the order of the edges is restored.
            rect.right = std::max(rect.right, rect.left);
            rect.bottom = std::max(rect.bottom, rect.top);
            rect = box->KeptInContainer(rect, false);
        } else {
            // The same two steps as TrackRect takes for a mouse move, so keys and mouse place a
            // box by the same rules.
            rect = box->KeptInContainer(MovedRect(root, *box, move), true);
        }
        // A box held at an edge stays as it is, and leaves no undo step.
        if (EqualRect(&rect, &old))
            continue;
        SetControlRectWithUndo(*box, rect, shift ? FVBoxEdit::sized : FVBoxEdit::moved);
        changed = true;
    }
    // The group is closed before the early return, so BeginGroup has its counterpart even when
    // every box was held at an edge. In that case nothing is notified and the report is not marked
    // dirty.
    core.UndoHistory().EndGroup();
    if (!changed)
        return;
    core.Notify(NotifyValuesChanged);
    m_designer.SetDirty();
}

void CFVBoxTool::BuildContextMenu(HMENU menu) {
    BuildCommonContextMenu(menu);
    AppendActionItem(menu, fvdaAutoSizeControl, "自动调整大小(&A)");
    AppendMenuSeparator(menu);
    AppendActionItem(menu, fvdaFormatOrderBringToFront, "置于顶层(&T)");
    AppendActionItem(menu, fvdaFormatOrderSendToBack, "置于底层(&B)");
}

// Insert tool

void CFVInsertTool::OnButtonDown(CFVControlsDesign* container, int, int, int x, int y) {
    // Whether the box may go in is decided at the point of the press and kept for InsertAndReturn,
    // which does not test the type again at the point of release.
    canInsert = container && container->CanHoldControlType(controlType, x, y);
}

void CFVInsertTool::OnSetCursor(CFVControlsDesign* container, int x, int y) {
    // The same test as in OnButtonDown, so the cursor tells beforehand whether a press here will
    // be accepted.
    const bool accepts = container && container->CanHoldControlType(controlType, x, y);
    SetToolCursor(accepts ? IDC_CROSS : IDC_NO);
}

void CFVInsertTool::DrawTracker() {
    CFVDesignerCore& core = m_designer.Core();
    CFVControlsDesign* container = core.DragElement();
    CFVReportDesign* root = m_designer.Root();
    if (!container || !container->IsFree() || !root)
        return;
    const POINT start = core.DragStart();
    const POINT current = core.DragPoint();
    // The outline is snapped to the grid, as InsertAndReturn does with the drawn rectangle,
    // instead of following the mouse pixel by pixel.
    const RECT snapped = root->SnapRectToGrid(RECT{start.x, start.y, current.x, current.y});
    ToggleBandRect(*container, POINT{snapped.left, snapped.top},
                   POINT{snapped.right, snapped.bottom});
}

void CFVInsertTool::OnEndDrag(CFVControlsDesign* container, int, int) {
    InsertAndReturn(container);
}

// Covers the press without a drag. Should this and OnEndDrag both run for one press, the second
// inserts nothing, because canInsert is false after the first.
void CFVInsertTool::OnButtonUp(CFVControlsDesign* container, int, int, int, int) {
    InsertAndReturn(container);
}

// Inserts the box, if the press allowed it, and ends inserting in either case.
void CFVInsertTool::InsertAndReturn(CFVControlsDesign* container) {
    CFVDesignerCore& core = m_designer.Core();
    CFVControlsDesign* target = core.DragElement() ? core.DragElement() : container;
    CFVReportDesign* root = m_designer.Root();
    if (canInsert && target && root) {
        RECT rect = NormalizedRect(core.DragStart(), core.DragPoint());
        // IsRectEmpty holds as soon as the width or the height is zero, so a drag from (10,10) to
        // (80,10) counts as a click too and gets the default size.
        const bool clicked = IsRectEmpty(&rect) != FALSE;
        if (clicked) {
            // The default size is 100 by 20 in reference units, converted for each axis. Where one
            // unit is one pixel, a click at (30,40) gives right 130 and bottom 60, before
            // snapping.
            rect.right = rect.left + root->HorzAxis().FromReference(100);
            rect.bottom = rect.top + root->VertAxis().FromReference(20);
        }
        rect = root->SnapRectToGrid(rect);
        CFVUndoHistory& undo = core.UndoHistory();
        // A sub report makes its band grow; the flag is part of the same undo step.
        undo.BeginGroup();
        if (controlType == fvctSubReport && target->Band())
            target->Band()->PutCanGrow(TRUE, fvckContent);
        CFVControlDesign* box = target->InsertControl(controlType, true);
        // Inside the container: a clicked box is moved in whole (cut only where the container is
        // smaller than it), a drawn one cut at its edges.
        if (clicked) {
            box->SetRect(rect);
            box->PlaceInContainer();
        } else {
            box->SetRect(box->KeptInContainer(rect, false));
            box->KeepFarEdgesInUnits(false);
        }
        undo.Add(std::make_unique<CFVInsertUndo>(*box));
        undo.EndGroup();
        // The new box replaces the selection, so it can be worked on at once.
        core.Selection().SelectControl(box, false);
        m_designer.SetDirty();
    }
    // Reached also when nothing was inserted, so a refused press ends inserting as well. The flag
    // is cleared before the core is called, and the tool's own state is not touched after that
    // call.
    canInsert = false;
    core.CancelInsertControl();
}

void CFVInsertTool::OnKeyDown(int, UINT, bool& handled) {
    // This tool uses no keys, so each one is handed back to the caller as not handled.
    handled = false;
}

void CFVInsertTool::BuildContextMenu(HMENU menu) {
    BuildCommonContextMenu(menu);
}

} // namespace fvdes
