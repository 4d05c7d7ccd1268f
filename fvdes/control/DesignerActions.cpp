// The numbered designer actions: when each is enabled, and what it does (edit, select all, auto
// size, section moves, inserts and the arrangement of boxes), and the context menu built from
// them.
#include "fvdes/control/Clipboard.h"
#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/PageSetupDialog.h"
#include "fvdes/control/Simulation.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/MouseTools.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "platform/base/CheckedMath.h"
#include "platform/ui/Controls/ControlMessages.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace fvdes {

namespace {

// OnCommand subtracts the first id from the command id to get the control type, so 10007 asks for
// type 7. The range includes both ends, which leaves room for 100 types, and GreyDisabledItems
// passes over the same ids.
constexpr int kInsertControlFirst = 10000;
constexpr int kInsertControlLast = 10099;

// The window handle of the in-place editor that has the focus, or null. It is one value for all
// designers in the process, and this code neither creates nor destroys the window.
HWND g_focusedInplaceEdit = nullptr;

// EM_GETSEL writes the two ends of the selection through the pointers. With a bare caret both ends
// are equal, for example 5 and 5, so there is nothing to cut or copy.
bool EditorHasSelection(HWND editor) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                reinterpret_cast<LPARAM>(&end));
    return start != end;
}

// Keeps the order of the selection, which matters to Arrange: the first box returned becomes the
// reference for the others. Elements that are not boxes are left out, so the result may be empty.
std::vector<CFVControlDesign*> SelectedBoxes(CFVSelection& selection) {
    std::vector<CFVControlDesign*> boxes;
    for (CFVDesignElement* element : selection.Elements())
        if (auto* box = dynamic_cast<CFVControlDesign*>(element))
            boxes.push_back(box);
    return boxes;
}

// The actions that run a modal dialog of the designer.
bool OpensDialog(int action) {
    switch (action) {
    case fvdaReportPaperSetting:
    case fvdaSetupDBQuery:
    case fvdaReportParameterCollection:
    case fvdaReportGroupCollection:
    case fvdaReportColumnCollection:
    case fvdaReportFieldCollection:
    case fvdaReportColumnTitleLayout:
    case fvdaReportSimulatePreview:
    case fvdaReportSimulateDisplay:
        return true;
    default:
        return false;
    }
}

} // namespace

HWND FocusedInplaceEdit() {
    return g_focusedInplaceEdit;
}

void SetFocusedInplaceEdit(HWND editor) {
    g_focusedInplaceEdit = editor;
}

// Looks the first selected section up in the list that matches the selection's kind. Of three
// headers, the one at index 2 can move up but not down, and the one at index 0 down but not up.
bool CFVDesignerCore::SectionMoveEnabled(bool up) const {
    CFVReportDesign* root = m_designer.Root();
    CFVDesignElement* first = m_selection->GetAt(0);
    if (!root || !first)
        return false;
    int index = -1;
    int count = 0;
    if (m_selection->Kind() == fvskReportHeader) {
        index = root->IndexOfReportHeader(first);
        count = static_cast<int>(root->ReportHeaders().size());
    } else if (m_selection->Kind() == fvskReportFooter) {
        index = root->IndexOfReportFooter(first);
        count = static_cast<int>(root->ReportFooters().size());
    } else {
        return false;
    }
    // A negative index means the element is not in the list, and a list of one section leaves
    // nowhere to move to.
    if (index < 0 || count < 2)
        return false;
    return up ? index > 0 : index < count - 1;
}

// The one test behind both the greying of menu items and the check in DoAction. Without a report
// or the engine it refuses every action, so the code that runs an action can count on Root() being
// there.
bool CFVDesignerCore::IsActionEnabled(int action) {
    CFVReportDesign* root = m_designer.Root();
    if (!root || !HasEngine())
        return false;
    const int kind = m_selection->Kind();
    const bool boxes = kind == fvskControls;
    const bool box = kind == fvskControl || kind == fvskControls;
    HWND editor = FocusedInplaceEdit();
    switch (action) {
    case fvdaEditUndo:
        return m_undo->CanUndo();
    case fvdaEditRedo:
        return m_undo->CanRedo();
    case fvdaEditCut:
        // While an in-place editor has the focus, cut, copy and paste are about its text and not
        // about the selected elements, so the editor decides whether they are enabled.
        if (editor)
            return EditorHasSelection(editor);
        return kind != fvskReport && kind != fvskRecordset;
    case fvdaEditPaste:
        if (editor)
            return (GetWindowLong(editor, GWL_STYLE) & ES_READONLY) == 0;
        return m_clipboard->CanPaste();
    case fvdaEditCopy:
        // Without an editor, copy is enabled whatever the selection is, even for the report
        // itself, which cut refuses.
        return editor ? EditorHasSelection(editor) : true;
    case fvdaEditDelete:
        return kind != fvskReport;
    case fvdaEditSelectAll:
        return true;
    case fvdaAutoSizeControl: {
        if (kind != fvskControl)
            return false;
        // The cast gives null for an empty selection as well as for an element that is not a box,
        // so both end in false before the control type is read.
        auto* first = dynamic_cast<CFVControlDesign*>(m_selection->GetAt(0));
        return first && (first->ControlType() == 1 || first->ControlType() == 8);
    }
    case fvdaSectionMoveUp:
        return SectionMoveEnabled(true);
    case fvdaSectionMoveDown:
        return SectionMoveEnabled(false);
    case fvdaInsertReportHeader:
    case fvdaInsertReportFooter:
    case fvdaInsertParameter:
    case fvdaReportParameterCollection:
        return true;
    case fvdaInsertPageHeader:
        // A report has at most one page header, one page footer and one detail grid, so these
        // three inserts are enabled only while their part is absent. Report headers, report
        // footers and parameters have no such limit.
        return !root->PageHeader();
    case fvdaInsertPageFooter:
        return !root->PageFooter();
    case fvdaInsertDetailGrid:
        return !root->DetailGrid();
    case fvdaAutoGenColumn:
    case fvdaAutoGenField:
    case fvdaSetupDBQuery:
    case fvdaReportGroupCollection:
    case fvdaReportColumnCollection:
    case fvdaReportFieldCollection:
    case fvdaReportColumnTitleLayout:
    case fvdaInsertGroup:
    case fvdaInsertField:
    case fvdaInsertColumn:
        // These actions all work on the detail grid or its recordset. RunGridAction returns
        // without doing anything when the grid is missing.
        return root->DetailGrid() != nullptr;
    case fvdaFormatAlignLeft:
    case fvdaFormatAlignRight:
    case fvdaFormatAlignCenter:
    case fvdaFormatAlignTop:
    case fvdaFormatAlignMiddle:
    case fvdaFormatAlignBottom:
    case fvdaFormatSizeSameWidth:
    case fvdaFormatSizeSameHeight:
    case fvdaFormatSizeSameBoth:
    case fvdaFormatSpaceIncreaseVertical:
    case fvdaFormatSpaceDecreaseVertical:
    case fvdaFormatSpaceIncreaseHorizontal:
    case fvdaFormatSpaceDecreaseHorizontal:
    case fvdaFormatSpaceRemoveHorizontal:
    case fvdaFormatSpaceRemoveVertical:
        // These need a reference box and at least one other to adjust, so a single selected box
        // does not enable them.
        return boxes;
    case fvdaFormatSpaceEquallyVertical:
    case fvdaFormatSpaceEquallyHorizontal:
        // Two boxes have a single gap between them, which is already equal to itself; there is
        // something to share out from three boxes on.
        return boxes && m_selection->GetCount() >= 3;
    case fvdaFormatAlignToGrid:
    case fvdaFormatSizeToGrid:
    case fvdaFormatOrderBringToFront:
    case fvdaFormatOrderSendToBack:
        // Snapping and stacking order need no reference box, so one selected box is enough.
        return box;
    case fvdaReportSimulatePreview:
    case fvdaReportSimulateDisplay:
    case fvdaReportPaperSetting:
        return true;
    default:
        return false;
    }
}

// Asks IsActionEnabled again at the moment of running, because callers such as OnCommand and the
// Delete key in OnKeyDown do not check first. A disabled action is dropped without a message.
void CFVDesignerCore::DoAction(int action) {
    if (!IsActionEnabled(action))
        return;
    // A dialog's panes follow its changes while it is open: its embedded Inspector shows what
    // the dialog hands it, its lists follow renames. Only actions that change the model at one
    // go hold their notifications until they end.
    if (OpensDialog(action)) {
        RunAction(action);
        return;
    }
    CFVNotificationBatch batch(*this);
    RunAction(action);
}

// Carries out an action that DoAction has already found enabled. Ids without a case of their own
// end in the default branch, which shares them between Arrange and RunGridAction.
void CFVDesignerCore::RunAction(int action) {
    HWND editor = FocusedInplaceEdit();
    switch (action) {
    case fvdaEditUndo:
        m_designer.CommitInspectorEdit();
        m_undo->Undo();
        return;
    case fvdaEditRedo:
        m_undo->Redo();
        return;
    case fvdaEditCut:
    case fvdaEditCopy:
    case fvdaEditPaste:
        // An open in-place editor takes the clipboard commands itself.
        if (editor)
            SendMessage(editor,
                        action == fvdaEditCut    ? WM_CUT
                        : action == fvdaEditCopy ? WM_COPY
                                                 : WM_PASTE,
                        0, 0);
        else if (action == fvdaEditCut)
            m_clipboard->Cut();
        else if (action == fvdaEditCopy)
            m_clipboard->Copy();
        else
            m_clipboard->Paste();
        return;
    case fvdaEditDelete:
        DeleteSelection();
        return;
    case fvdaEditSelectAll:
        SelectAll();
        return;
    case fvdaAutoSizeControl:
        if (auto* box = dynamic_cast<CFVControlDesign*>(m_selection->GetAt(0))) {
            // The undo is recorded before the calls below change the rectangle, so that it holds
            // the geometry to go back to.
            box->RecordPropertyUndo(fvckGeometry);
            box->SizeToContent();
            // A text wider than the room left ends the box at its container's edge.
            box->SetRect(box->KeptInContainer(box->GetRect(), false));
            box->KeepFarEdgesInUnits(false);
        }
        return;
    case fvdaSectionMoveUp:
    case fvdaSectionMoveDown:
        MoveSection(action == fvdaSectionMoveUp);
        return;
    case fvdaInsertReportHeader:
    case fvdaInsertReportFooter:
    case fvdaInsertPageHeader:
    case fvdaInsertPageFooter:
    case fvdaInsertDetailGrid:
    case fvdaInsertParameter:
        InsertPart(action);
        return;
    case fvdaReportPaperSetting:
        RunPageSetup(m_designer);
        return;
    case fvdaReportSimulatePreview:
        RunSimulatedPreview(m_designer);
        return;
    case fvdaReportSimulateDisplay:
        RunSimulatedDisplay(m_designer);
        return;
    case fvdaReportParameterCollection:
        m_designer.Root()->ShowParametersDialog();
        return;
    default:
        // This range test relies on the numbering: the format actions must lie between these two
        // ids. A new format action numbered outside them would reach RunGridAction, which ignores
        // ids it does not know.
        if (action >= fvdaFormatAlignLeft && action <= fvdaFormatOrderSendToBack)
            Arrange(action);
        else
            RunGridAction(action);
        return;
    }
}

// Columns and groups are handled by the grid itself, while fields and the query belong to the
// grid's recordset, which is why some calls pass the one and some the other.
void CFVDesignerCore::RunGridAction(int action) {
    CFVDetailGridDesign* grid = m_designer.Root() ? m_designer.Root()->DetailGrid() : nullptr;
    if (!grid)
        return;
    switch (action) {
    case fvdaAutoGenColumn:
        AutoGenerateColumnsWithUndo(*grid);
        return;
    case fvdaAutoGenField:
        AutoGenerateFieldsWithUndo(grid->Recordset());
        return;
    case fvdaSetupDBQuery:
        grid->Recordset().EditDataSource();
        return;
    case fvdaReportGroupCollection:
        grid->ShowGroupsDialog();
        return;
    case fvdaReportColumnCollection:
        grid->ShowColumnsDialog();
        return;
    case fvdaReportFieldCollection:
        grid->ShowFieldsDialog();
        return;
    case fvdaReportColumnTitleLayout:
        grid->ShowColumnTitleLayoutDialog();
        return;
    case fvdaInsertGroup:
        InsertGroupWithUndo(*grid);
        return;
    case fvdaInsertField:
        InsertFieldWithUndo(grid->Recordset());
        return;
    case fvdaInsertColumn:
        InsertColumnWithUndo(*grid);
        return;
    default:
        return;
    }
}

// Deletes the selected elements as one undo step, so that a single undo brings them all back.
// Nothing happens while the designer shows only the layout.
void CFVDesignerCore::DeleteSelection() {
    if (m_designer.IsOnlyLayout())
        return;
    // The selection changes while its elements go: work on a copy.
    const std::vector<CFVDesignElement*> elements = m_selection->Elements();
    m_undo->BeginGroup();
    // Catching the exception here lets control reach EndGroup, so the group opened above is closed
    // after a failed deletion too. The elements after the failing one are not tried.
    try {
        for (CFVDesignElement* element : elements)
            element->DeleteWithUndo();
    } catch (const FVReuse::CFVException& e) {
        // What was deleted before stays deleted, and its undo with it.
        FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONERROR);
    }
    m_undo->EndGroup();
    m_designer.SetDirty();
}

// What "all" means depends on what is selected now: the report extends to its boxes, a band or a
// box to the boxes of that band, and a field, column, cell, group or parameter to the others of
// its sort.
void CFVDesignerCore::SelectAll() {
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    // A copy, because the Select calls below change the selection while these elements are still
    // being read.
    const std::vector<CFVDesignElement*> selected = m_selection->Elements();
    const int kind = m_selection->Kind();
    // The walk through a band can hand over elements other than boxes, so the class code is
    // checked before an element is selected.
    auto selectBoxesOf = [&](CFVBandDesign& band) {
        root->ForEachControlInBand(band, [&](CFVDesignElement& element) {
            if (IsClassCodeOf(element.GetClassCode(), classcode::kBox))
                element.Select(true);
        });
    };
    switch (kind) {
    case fvskReport:
        root->ForEachControl([](CFVControlDesign& box) { box.Select(true); });
        return;
    case fvskPageHeader:
    case fvskPageFooter:
    case fvskReportHeader:
    case fvskReportFooter:
    case fvskGroupBand:
    case fvskGroupBandOther:
        // Several bands may be selected together; the boxes of each of them are added.
        for (CFVDesignElement* element : selected)
            if (auto* band = dynamic_cast<CFVBandDesign*>(element))
                selectBoxesOf(*band);
        return;
    case fvskControl:
    case fvskControls:
        // Goes from the first selected box up through its container to the band, so boxes in the
        // band's other containers are selected too. An empty selection gives a null pointer, which
        // fails the cast and selects nothing.
        if (auto* box = dynamic_cast<CFVControlDesign*>(selected.empty() ? nullptr : selected[0]))
            selectBoxesOf(*box->Container()->Band());
        return;
    case fvskRecordset:
    case fvskFields:
        root->ForEachField([](CFVDesignElement& field) { field.Select(true); });
        return;
    case fvskColumns:
        if (CFVDetailGridDesign* grid = root->DetailGrid())
            for (auto& column : grid->Columns())
                m_selection->SelectColumn(column.get(), true);
        return;
    case fvskContentCells:
    case fvskContentRow:
    case fvskTitleCells:
    case fvskTitleRow: {
        // The cells of the row of the selected cell, or of the selected row; a title row's
        // cells are its column title cells and its group title cells.
        CFVDetailGridDesign* grid = root->DetailGrid();
        if (!grid)
            return;
        const bool content = kind == fvskContentCells || kind == fvskContentRow;
        // The two rows have different types, so one is cast to the common base; the other then
        // converts to it and the conditional can yield a single reference type.
        CFVColumnRowDesign& row = content ? static_cast<CFVColumnRowDesign&>(grid->ContentRow())
                                          : grid->TitleRow();
        for (int i = 0; i < row.GetContainerCount(); ++i) {
            if (content)
                m_selection->SelectContentCell(row.CellAt(i), true);
            else
                m_selection->SelectTitleCell(row.CellAt(i), true);
        }
        return;
    }
    case fvskGroups:
        if (CFVDetailGridDesign* grid = root->DetailGrid())
            for (auto& group : grid->Groups())
                m_selection->SelectGroup(group.get(), true);
        return;
    default:
        // Kinds from fvskParameters upwards are treated as parameters. For a lower kind not listed
        // above, the selection stays as it is.
        if (kind >= fvskParameters)
            root->ForEachParameter([](CFVDesignElement& parameter) { parameter.Select(true); });
        return;
    }
}

// Moves the first selected report header or footer by one place and records the place it came
// from. A header at index 2 that moves up goes to index 1, and the undo keeps the 2.
void CFVDesignerCore::MoveSection(bool up) {
    CFVReportDesign* root = m_designer.Root();
    CFVDesignElement* first = m_selection->GetAt(0);
    if (!root || !first)
        return;
    if (auto* header = dynamic_cast<CFVReportHeaderDesign*>(first)) {
        const int index = root->IndexOfReportHeader(header);
        const int target = up ? index - 1 : index + 1;
        // The target is checked against both ends of the list, so the first section cannot move up
        // to -1 nor the last one past the end.
        if (target < 0 || target >= static_cast<int>(root->ReportHeaders().size()))
            return;
        root->MoveReportHeader(header, target);
        m_undo->Add(std::make_unique<CFVReportHeaderOrderUndo>(*header, index));
    } else if (auto* footer = dynamic_cast<CFVReportFooterDesign*>(first)) {
        const int index = root->IndexOfReportFooter(footer);
        const int target = up ? index - 1 : index + 1;
        if (target < 0 || target >= static_cast<int>(root->ReportFooters().size()))
            return;
        root->MoveReportFooter(footer, target);
        m_undo->Add(std::make_unique<CFVReportFooterOrderUndo>(*footer, index));
    }
}

// Handles the inserts that need no existing detail grid. The default branch stands for
// fvdaInsertParameter, the one remaining action that RunAction passes here.
void CFVDesignerCore::InsertPart(int action) {
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    CFVDesignElement* inserted = nullptr;
    switch (action) {
    case fvdaInsertReportHeader:
        inserted = root->InsertReportHeader();
        break;
    case fvdaInsertReportFooter:
        inserted = root->InsertReportFooter();
        break;
    case fvdaInsertPageHeader:
        inserted = root->InsertPageHeader();
        break;
    case fvdaInsertPageFooter:
        inserted = root->InsertPageFooter();
        break;
    case fvdaInsertDetailGrid:
        inserted = root->InsertDetailGrid();
        break;
    default:
        inserted = root->InsertParameter();
        break;
    }
    // A null result means that nothing was inserted, so no undo step is added that would have
    // nothing to take back.
    if (inserted)
        m_undo->Add(std::make_unique<CFVInsertUndo>(*inserted));
}

// Arrangement of boxes: each action is one undo step.
void CFVDesignerCore::Arrange(int action) {
    CFVReportDesign* root = m_designer.Root();
    std::vector<CFVControlDesign*> boxes = SelectedBoxes(*m_selection);
    if (!root || boxes.empty())
        return;
    m_undo->BeginGroup();
    try {
        // The first box of the selection is the reference for aligning and for equal sizes. Its
        // rectangle is copied once, and the loops of those cases start at index 1, so it stays as
        // it is.
        const RECT reference = boxes.front()->GetRect();
        // Moves a box without resizing it: right and bottom are computed from the new corner plus
        // the old width and height.
        auto moveTo = [](CFVControlDesign& box, int left, int top) {
            const RECT r = box.GetRect();
            SetControlRectWithUndo(box,
                                   RECT{left, top, left + r.right - r.left, top + r.bottom - r.top},
                                   FVBoxEdit::moved);
        };
        switch (action) {
        case fvdaFormatAlignLeft:
        case fvdaFormatAlignRight:
        case fvdaFormatAlignCenter:
        case fvdaFormatAlignTop:
        case fvdaFormatAlignMiddle:
        case fvdaFormatAlignBottom:
            for (size_t i = 1; i < boxes.size(); ++i) {
                const RECT r = boxes[i]->GetRect();
                int left = r.left;
                int top = r.top;
                // Each formula keeps the box's own size. With a reference from 100 to 200 and a
                // box from 40 to 80, right gives 40 + (200 - 80) = 160, and center gives (200 - 80
                // + 100 + 40) / 2 = 130, so the box spans 130 to 170 around the same middle, 150.
                // Top, bottom and middle do the same vertically.
                if (action == fvdaFormatAlignLeft)
                    left = reference.left;
                else if (action == fvdaFormatAlignRight)
                    left = r.left + (reference.right - r.right);
                else if (action == fvdaFormatAlignCenter)
                    left = (reference.right - r.right + reference.left + r.left) / 2;
                else if (action == fvdaFormatAlignTop)
                    top = reference.top;
                else if (action == fvdaFormatAlignMiddle)
                    top = (r.top - r.bottom + reference.bottom + reference.top) / 2;
                else
                    top = r.top - r.bottom + reference.bottom;
                moveTo(*boxes[i], left, top);
            }
            break;
        case fvdaFormatSizeSameWidth:
        case fvdaFormatSizeSameHeight:
        case fvdaFormatSizeSameBoth:
            for (size_t i = 1; i < boxes.size(); ++i) {
                RECT r = boxes[i]->GetRect();
                // Both tests name the opposite action, so fvdaFormatSizeSameBoth passes both and
                // takes width and height. The left top corner stays where it is.
                if (action != fvdaFormatSizeSameHeight)
                    r.right = r.left + (reference.right - reference.left);
                if (action != fvdaFormatSizeSameWidth)
                    r.bottom = r.top + (reference.bottom - reference.top);
                SetControlRectWithUndo(*boxes[i], r, FVBoxEdit::sized);
            }
            break;
        case fvdaFormatAlignToGrid:
        case fvdaFormatSizeToGrid:
            // A box whose snapped edge would leave its container stands on the container's edge,
            // off the grid, as the box tool's moves and sizes do.
            for (CFVControlDesign* box : boxes) {
                const RECT r = box->GetRect();
                // Aligning snaps the left top corner and keeps the size, while sizing snaps all
                // four edges, so a box sized to the grid may move as well as grow or shrink.
                const int left = root->SnapToGridX(r.left);
                const int top = root->SnapToGridY(r.top);
                if (action == fvdaFormatAlignToGrid)
                    moveTo(*box, left, top);
                else
                    SetControlRectWithUndo(*box,
                                           RECT{left, top, root->SnapToGridX(r.right),
                                                root->SnapToGridY(r.bottom)},
                                           FVBoxEdit::sized);
            }
            break;
        case fvdaFormatOrderBringToFront:
        case fvdaFormatOrderSendToBack:
            // Index 0 is the back of the stacking order and the last index the front. The count is
            // taken from each box's own container, as the selected boxes may lie in different
            // ones.
            for (CFVControlDesign* box : boxes)
                MoveControlWithUndo(*box, action == fvdaFormatOrderSendToBack
                                              ? 0
                                              : box->Container()->GetControlCount() - 1);
            break;
        default: {
            // Spacing: horizontal actions on lefts and widths, vertical ones on tops and
            // heights, in the order of the boxes' positions.
            const bool horizontal = action >= fvdaFormatSpaceEquallyHorizontal &&
                                    action <= fvdaFormatSpaceRemoveHorizontal;
            auto start = [&](CFVControlDesign* box) {
                return horizontal ? box->Left().Pixels() : box->Top().Pixels();
            };
            auto length = [&](CFVControlDesign* box) {
                return horizontal ? box->Width().Pixels() : box->Height().Pixels();
            };
            std::vector<CFVControlDesign*> sorted = boxes;
            // Spacing works between neighbours on the surface, so the order in which the boxes
            // were selected does not count here. The stable sort lets it decide only between boxes
            // that start at the same position.
            std::stable_sort(
                sorted.begin(), sorted.end(),
                [&](CFVControlDesign* a, CFVControlDesign* b) { return start(a) < start(b); });
            const int n = static_cast<int>(sorted.size());
            // The sum of the free space between neighbours; an overlap counts as negative. Boxes
            // at 0 to 10, 30 to 40 and 45 to 55 give 20 + 5 = 25.
            int gaps = 0;
            for (int k = 1; k < n; ++k)
                gaps += start(sorted[k]) - (start(sorted[k - 1]) + length(sorted[k - 1]));
            // A grid step of the reference, at the surface's scale.
            const FVSurfaceAxis axis = horizontal ? root->HorzAxis() : root->VertAxis();
            const int density = horizontal ? root->GridColsPerUnit() : root->GridRowsPerUnit();
            // At 80 reference pixels per unit and 8 grid columns per unit, the step is 10 before
            // scaling. The max keeps a density of zero from dividing by zero, and adding 0.5
            // before the cast rounds to the nearest pixel.
            const int step = axis.FromReference(
                static_cast<int>(axis.ReferencePixelsPerUnit() / std::max(1, density) + 0.5));
            // The first box stays in place. Going forward matters: equal spacing and removal read
            // the previous box's position after it has been moved.
            for (int k = 1; k < n; ++k) {
                CFVControlDesign* box = sorted[k];
                CFVControlDesign* previous = sorted[k - 1];
                box->RecordPropertyUndo(fvckGeometry);
                // Equal spacing takes the difference of two rounded running shares, so rounding
                // does not add up. A total of 25 over two gaps gives 13 and then 12: the second
                // box goes to 23, and the third ends at 45, where it was. Increase and decrease
                // shift box k by k steps, so that every gap changes by one step.
                int position = start(box);
                if (action == fvdaFormatSpaceEquallyHorizontal ||
                    action == fvdaFormatSpaceEquallyVertical)
                    position = start(previous) + length(previous) +
                               (MulDiv(gaps, k, n - 1) - MulDiv(gaps, k - 1, n - 1));
                else if (action == fvdaFormatSpaceIncreaseHorizontal ||
                         action == fvdaFormatSpaceIncreaseVertical)
                    position = start(box) + k * step;
                else if (action == fvdaFormatSpaceDecreaseHorizontal ||
                         action == fvdaFormatSpaceDecreaseVertical)
                    position = start(box) - k * step;
                else
                    position = start(previous) + length(previous);
                if (horizontal)
                    box->SetLeftPixels(position);
                else
                    box->SetTopPixels(position);
            }
            break;
        }
        }
    } catch (const FVReuse::CFVException& e) {
        // The boxes arranged before the failure keep their new places. The group is still closed
        // below, so one undo covers them.
        FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONERROR);
    }
    m_undo->EndGroup();
    m_designer.SetDirty();
}

// Insert commands only make the insert tool ready and do not pass through IsActionEnabled; all
// other ids are translated to an action, which DoAction checks.
void CFVDesignerCore::OnCommand(int id) {
    if (id >= kInsertControlFirst && id <= kInsertControlLast) {
        m_designer.PrepareInsertControl(static_cast<SHORT>(id - kInsertControlFirst));
        return;
    }
    DoAction(ActionOfMenuCommand(id));
}

namespace {

// Greys every plain item whose action is not enabled; sub-menus and insert items stay.
void GreyDisabledItems(HMENU menu, CFVDesignerCore& core) {
    // GetMenuItemCount returns -1 on failure, in which case the loop does not run.
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        if (HMENU sub = GetSubMenu(menu, position)) {
            GreyDisabledItems(sub, core);
            continue;
        }
        const UINT id = GetMenuItemID(menu, position);
        // Insert items carry a control type and not an action, so IsActionEnabled has no answer
        // for them.
        if (id >= static_cast<UINT>(kInsertControlFirst) &&
            id <= static_cast<UINT>(kInsertControlLast))
            continue;
        if (!core.IsActionEnabled(ActionOfMenuCommand(static_cast<int>(id))))
            EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_GRAYED);
    }
}

} // namespace

// The caller owns the returned menu and has to destroy it. The current tool fills it first, as
// greying works on the items already there; without a tool the menu is empty.
HMENU CFVDesignerCore::BuildContextMenu() {
    HMENU menu = CreatePopupMenu();
    if (m_tool)
        m_tool->BuildContextMenu(menu);
    GreyDisabledItems(menu, *this);
    return menu;
}

void CFVDesignerCore::OnPaneContextMenu(LPARAM screenPoint, DISPID event) {
    // These macros keep the sign of the coordinates, which are negative on a monitor to the left
    // of or above the primary one.
    POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    // A position of -1 means that the menu was asked for from the keyboard, so there is no click
    // point and the mouse position is used instead.
    if (screenPoint == -1)
        GetCursorPos(&point);
    if (!m_designer.IsOnlyLayout())
        TrackContextMenu(point.x, point.y);
    // The event is fired even when the layout-only mode shows no menu. Otherwise it comes after
    // the menu has closed, because TrackPopupMenu does not return before then.
    m_designer.FireEvent(event);
}

void CFVDesignerCore::TrackContextMenu(int x, int y) {
    // The cursor may still be one that a tool has set, so the arrow is put back for the menu.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    HMENU menu = BuildContextMenu();
    HWND owner = m_designer.LayoutPanel() ? m_designer.LayoutPanel()->m_hWnd : nullptr;
    TrackPopupMenu(menu, TPM_LEFTALIGN, x, y, 0, owner, nullptr);
    DestroyMenu(menu);
}

} // namespace fvdes
