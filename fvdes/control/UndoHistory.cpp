/*
 * Records edits of the design model and replays them as undo and redo. Records name their element
 * by path, not by pointer, because a replay may remove and recreate elements; the path is resolved
 * at every replay. Swap trades the stored state for the current one, so a second run brings back
 * the first. The functions ending in WithUndo pair an edit with its record, and Add puts that
 * record into the open group or onto the history. Run does the replay with recording switched off,
 * and a replay that fails empties the history.
 */
#include "fvdes/control/UndoHistory.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "fvegn30/FolvoReport.h"

#include <algorithm>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// Throws instead of returning null: a path that no longer resolves means that model and history
// disagree, and Run answers this by clearing the history.
CFVDesignElement& Find(CFVDesigner& designer, const FVObjectPath& path) {
    CFVReportDesign* root = designer.Root();
    CFVDesignElement* element = root ? root->FindByPath(path) : nullptr;
    if (!element)
        throw FVUndoPathError{};
    return *element;
}

// Unlike Find, has the root make the element at the path anew; its content still has to be loaded
// from a snapshot afterwards.
CFVDesignElement& Recreate(CFVDesigner& designer, const FVObjectPath& path) {
    CFVReportDesign* root = designer.Root();
    CFVDesignElement* element = root ? root->RecreateByPath(path) : nullptr;
    if (!element)
        throw FVUndoPathError{};
    return *element;
}

void SelectIfNot(CFVDesignElement& element) {
    if (!element.IsSelected())
        element.Select(true);
}

// Loads transfer bytes into the element through its fresh engine object. A reload that throws
// leaves the element as far as it came; the transfer is always ended.
void LoadSnapshot(CFVDesigner& designer, CFVDesignElement& element, const CFVTransferBytes& bytes,
                  int flags) {
    // The bytes go into the engine object first, and Reload then brings the design element in line
    // with it. A missing engine object throws before a transfer is begun.
    CComPtr<IFVObject> object = element.GetEngineObject();
    if (!object)
        throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
    CFVLoadTransfer load(designer.Core().ProxyReport(), bytes.Data(), bytes.Count());
    load.Load(object);
    try {
        element.Reload(object, flags);
    } catch (const CFVException&) {
    }
}

// Re-links every referrer of the stored targets, then forgets them.
void RelinkReferrers(CFVDesigner& designer, std::vector<FVElementPaths>& entries) {
    // Call this once the targets exist again, since both ends of a link are looked up by path. A
    // target or referrer that is not found is passed over: the cast of a null element gives null.
    CFVReportDesign* root = designer.Root();
    for (const FVElementPaths& entry : entries) {
        CFVDesignElement* target = root ? root->FindByPath(entry.path) : nullptr;
        if (!target)
            continue;
        for (const FVObjectPath& path : entry.referrers) {
            CFVDesignElement* element = root->FindByPath(path);
            if (auto* referrer = dynamic_cast<CFVReferrer*>(element))
                referrer->LinkTarget(target, entry.path.kind);
        }
    }
    entries.clear();
}

} // namespace

// Property

CFVPropertyUndo::CFVPropertyUndo(CFVDesignElement& element, int changeKind)
    : m_path(element.Path()), m_snapshot(element.SaveShallowSnapshot()), m_changeKind(changeKind) {}

void CFVPropertyUndo::Swap(CFVDesigner& designer) {
    CFVDesignElement& element = Find(designer, m_path);
    // The current state is saved before the load overwrites it, and is what the next Swap
    // restores.
    CFVTransferBytes old = std::exchange(m_snapshot, element.SaveShallowSnapshot());
    LoadSnapshot(designer, element, old, kElementAlone);
    element.NotifyRestored(m_changeKind);
    // Looked up by path again, not through the reference taken before the reload; an element that
    // is no longer there is just not selected.
    if (CFVDesignElement* again = designer.Root()->FindByPath(m_path))
        SelectIfNot(*again);
}

// Order

CFVOrderUndo::CFVOrderUndo(CFVDesignElement& element, int oldIndex)
    : m_oldIndex(oldIndex), m_path(element.Path()) {}

// Relies on m_path.index being the element's present position. Say an element was moved from 1 to
// 4: the record holds old index 1 and path index 4. Swap moves it to 1, stores 4 as the old index
// and takes the new path, so the next Swap finds it at 1 and moves it back to 4.
void CFVOrderUndo::Swap(CFVDesigner& designer) {
    CFVDesignElement& element = Find(designer, m_path);
    const int current = m_path.index;
    MoveTo(element, m_oldIndex);
    m_oldIndex = current;
    m_path = element.Path();
    SelectIfNot(element);
}

// The casts in the MoveTo overrides are unchecked, so each order record may only be made for an
// element of its own type.
void CFVControlOrderUndo::MoveTo(CFVDesignElement& element, int index) {
    auto& box = static_cast<CFVControlDesign&>(element);
    box.Container()->MoveControl(&box, index);
}

void CFVReportHeaderOrderUndo::MoveTo(CFVDesignElement& element, int index) {
    element.Root()->MoveReportHeader(static_cast<CFVReportHeaderDesign*>(&element), index);
}

void CFVReportFooterOrderUndo::MoveTo(CFVDesignElement& element, int index) {
    element.Root()->MoveReportFooter(static_cast<CFVReportFooterDesign*>(&element), index);
}

void CFVParameterOrderUndo::MoveTo(CFVDesignElement& element, int index) {
    element.Root()->MoveParameter(static_cast<CFVParameterDesign*>(&element), index);
}

void CFVGroupOrderUndo::MoveTo(CFVDesignElement& element, int index) {
    auto& group = static_cast<CFVGroupDesign&>(element);
    group.Grid().MoveGroup(&group, index);
}

void CFVFieldOrderUndo::MoveTo(CFVDesignElement& element, int index) {
    static_cast<CFVRecordsetDesign*>(element.Parent())
        ->MoveField(static_cast<CFVFieldDesign*>(&element), index);
}

// Column width

CFVColumnWidthUndo::CFVColumnWidthUndo(CFVColumnDesign& column)
    : m_oldWidth(column.Width()), m_path(column.Path()) {}

// Holds the width as a CFVLength, not as pixels, so that undo gives back the stored length itself.
// The record must be made before the width changes, because its constructor reads the old one.
void CFVColumnWidthUndo::Swap(CFVDesigner& designer) {
    auto* column = dynamic_cast<CFVColumnDesign*>(&Find(designer, m_path));
    if (!column)
        throw FVUndoPathError{};
    const CFVLength current = column->Width();
    column->SetWidth(m_oldWidth);
    column->Grid().InvalidateAll();
    m_oldWidth = current;
    SelectIfNot(*column);
}

// Band height

CFVBandHeightUndo::CFVBandHeightUndo(CFVDesignElement& band)
    : m_oldHeight(static_cast<CFVBandDesign&>(band).Height()), m_path(band.Path()) {}

void CFVBandHeightUndo::Swap(CFVDesigner& designer) {
    // Checked here, though the constructor casts unchecked: by the time of the replay the path may
    // lead to another kind of element.
    auto* band = dynamic_cast<CFVBandDesign*>(&Find(designer, m_path));
    if (!band)
        throw FVUndoPathError{};
    const CFVLength current = band->Height();
    band->SetHeight(m_oldHeight);
    m_oldHeight = current;
    SelectIfNot(*band);
}

// Insert

CFVInsertUndo::CFVInsertUndo(CFVDesignElement& element) : m_path(element.Path()) {}

// The constructor keeps only the path, so the snapshot that Redo loads is taken here and must come
// before Remove. What is saved and removed is the element's undo owner, which GetUndoOwner
// chooses.
void CFVInsertUndo::Undo(CFVDesigner& designer) {
    CFVDesignElement& owner = *Find(designer, m_path).GetUndoOwner();
    m_snapshot = owner.SaveSnapshot();
    owner.Remove();
}

void CFVInsertUndo::Redo(CFVDesigner& designer) {
    CFVDesignElement& element = Recreate(designer, m_path);
    LoadSnapshot(designer, element, m_snapshot, kWithChildren);
    element.Select(true);
    element.RebuildModel();
    // With the element back in the model the bytes are no longer needed; the next Undo takes new
    // ones.
    m_snapshot.Reset();
}

// Delete

CFVDeleteUndo::CFVDeleteUndo(CFVDesignElement& element)
    : m_snapshot(element.SaveSnapshot()), m_path(element.Path()) {
    // Referrers are collected while the element is still in the model, so the record has to be
    // made before the removal.
    element.GetReferrerPaths(m_referrers);
}

void CFVDeleteUndo::Undo(CFVDesigner& designer) {
    CFVDesignElement& element = Recreate(designer, m_path);
    LoadSnapshot(designer, element, m_snapshot, kWithChildren);
    // Relinking follows the load, because the targets, children included, must be there to be
    // found by path.
    RelinkReferrers(designer, m_referrers);
    element.RebuildModel();
    if (CFVDesignElement* again = designer.Root()->FindByPath(m_path))
        SelectIfNot(*again);
    m_snapshot.Reset();
}

// Path, snapshot and referrers are all taken again before Remove, since Undo has emptied the
// snapshot and the referrer list.
void CFVDeleteUndo::Redo(CFVDesigner& designer) {
    CFVDesignElement& element = Find(designer, m_path);
    m_path = element.Path();
    m_snapshot = element.SaveSnapshot();
    m_referrers.clear();
    element.GetReferrerPaths(m_referrers);
    element.Remove();
}

// Whole report

CFVReportUndo::CFVReportUndo(CFVDesigner& designer) : m_snapshot(designer.Root()->SaveSnapshot()) {}

void CFVReportUndo::Swap(CFVDesigner& designer) {
    // Saved first, because the load below writes the old design into the same proxy report that
    // the designer is then attached to.
    CFVTransferBytes current = designer.Root()->SaveSnapshot();
    IFolvoReport* proxy = designer.Core().ProxyReport();
    {
        // The inner block ends the transfer before m_snapshot, whose bytes it was given, is
        // replaced.
        CFVLoadTransfer load(proxy, m_snapshot.Data(), m_snapshot.Count());
        load.Load(proxy);
        designer.AttachReport(proxy);
    }
    m_snapshot = std::move(current);
    if (CFVReportDesign* root = designer.Root())
        root->Select(true);
}

// Detail grid

CFVGridSnapshotUndo::CFVGridSnapshotUndo(CFVDesigner& designer) {
    // Needs a report with a detail grid and throws FVUndoPathError without one. Operations that
    // touch many parts of the grid use this record, as it restores the grid whole.
    CFVDetailGridDesign* grid = designer.Root()->DetailGrid();
    if (!grid)
        throw FVUndoPathError{};
    m_snapshot = grid->SaveSnapshot();
    grid->GetReferrerPaths(m_referrers);
}

void CFVGridSnapshotUndo::Swap(CFVDesigner& designer) {
    CFVReportDesign* root = designer.Root();
    CFVDetailGridDesign* grid = root->DetailGrid();
    if (!grid)
        throw FVUndoPathError{};
    // The present grid's bytes and referrers are both taken before InsertDetailGrid puts a fresh
    // grid in place; they become the state for the next Swap.
    CFVTransferBytes current = grid->SaveSnapshot();
    std::vector<FVElementPaths> currentReferrers;
    grid->GetReferrerPaths(currentReferrers);
    root->BeginStructureChange();
    CFVDetailGridDesign* fresh = root->InsertDetailGrid();
    LoadSnapshot(designer, *fresh, m_snapshot, kWithChildren);
    RelinkReferrers(designer, m_referrers);
    // Only after relinking, which reads the old list and then clears it.
    m_referrers = std::move(currentReferrers);
    root->EndStructureChange();
    m_snapshot = std::move(current);
    if (CFVDetailGridDesign* restored = root->DetailGrid())
        restored->Select(true);
}

// Groups

size_t CFVUndoGroup::Size() const {
    // A group counts against the history's byte limit as one record, with the sum of its members'
    // sizes.
    size_t size = 0;
    for (auto& record : m_records)
        size += record->Size();
    return size;
}

// Goes backwards because each record's path fits the model as it was right after its own edit. If
// A and then B were recorded, B must be taken back before A's path is valid again; Redo runs A,
// then B.
void CFVUndoGroup::Undo(CFVDesigner& designer) {
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
        (*it)->Undo(designer);
}

void CFVUndoGroup::Redo(CFVDesigner& designer) {
    for (auto& record : m_records)
        record->Redo(designer);
}

// Takes the first record and drops the rest, so the group must hold exactly one; EndGroup checks
// this.
std::unique_ptr<CFVUndoRecord> CFVUndoGroup::TakeSingle() {
    std::unique_ptr<CFVUndoRecord> record = std::move(m_records.front());
    m_records.clear();
    return record;
}

// The history

void CFVUndoHistory::Add(std::unique_ptr<CFVUndoRecord> record) {
    // Model operations run by a replay can record undo themselves, as a column's delete does.
    // Those records are dropped here; otherwise an undo would push new records and cut off its own
    // redo.
    if (m_applying)
        return;
    if (m_group) {
        m_group->Add(std::move(record));
        return;
    }
    Push(std::move(record));
}

void CFVUndoHistory::Push(std::unique_ptr<CFVUndoRecord> record) {
    // m_current is the index of the last applied record, and those above it are waiting for redo.
    // A new edit discards them: with 5 records and m_current at 2, records 3 and 4 go and the new
    // one becomes record 3.
    while (Count() > m_current + 1) {
        m_totalSize -= m_records.back()->Size();
        m_records.pop_back();
    }
    m_totalSize += record->Size();
    m_records.push_back(std::move(record));
    ++m_current;
    // The oldest records go first when either limit is passed, but kMinRecords of them stay even
    // if they exceed the byte limit. Each erase shifts the indexes down by one, so m_current
    // follows: 5 becomes 4 and still names the newest record.
    while ((m_totalSize > kMaxBytes || m_records.size() > kMaxRecords) &&
           m_records.size() > kMinRecords) {
        m_totalSize -= m_records.front()->Size();
        m_records.erase(m_records.begin());
        m_current = std::max(-1, m_current - 1);
    }
}

void CFVUndoHistory::BeginGroup() {
    // Groups do not nest: end the open one before beginning another.
    m_group = std::make_unique<CFVUndoGroup>();
}

// An empty group leaves the history as it was, redo records included. A group of one is stored as
// its bare record, and a larger one becomes a single undo step.
void CFVUndoHistory::EndGroup() {
    std::unique_ptr<CFVUndoGroup> group = std::move(m_group);
    if (!group || group->Count() == 0)
        return;
    if (group->Count() == 1) {
        Push(group->TakeSingle());
        return;
    }
    Push(std::move(group));
}

// Shared path of undo, redo and the reverting of a group. The inner block closes the notification
// batch and resets m_applying, also when an exception leaves it, before the panes are told of the
// values.
template <class Apply> void CFVUndoHistory::Run(CFVUndoRecord& record, Apply apply) {
    {
        CFVNotificationBatch batch(m_designer.Core());
        struct Applying {
            bool& flag;
            explicit Applying(bool& f) : flag(f) { flag = true; }
            ~Applying() { flag = false; }
        } applying(m_applying);
        try {
            apply(record);
        } catch (const FVUndoPathError&) {
            // May destroy the record just replayed, so record must not be used after this point.
            Clear();
            FVReuse::ShowMessageById(FVReuse::IDS_FVD_UNDO_INCONSISTENT,
                                     FVReuse::MB_ICONEXCLAMATION);
        } catch (const CFVException& e) {
            // A transfer that failed: the model may hold part of the record; the history no
            // longer matches it.
            Clear();
            FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONERROR);
        }
    }
    // A record that gives back a value of an element already selected (a band's height, a
    // column's width, an order) selects nothing anew: the panes are told of the values, so that
    // they show what every undo and redo gave back.
    m_designer.Core().Notify(NotifyValuesChanged);
}

// Takes back what the open group recorded and then discards the group. It was never pushed, so
// there is nothing to redo; a failure in the replay still clears the whole history.
void CFVUndoHistory::EndGroupReverting() {
    std::unique_ptr<CFVUndoGroup> group = std::move(m_group);
    if (!group || group->Count() == 0)
        return;
    Run(*group, [&](CFVUndoRecord& r) { r.Undo(m_designer); });
}

void CFVUndoHistory::Undo() {
    if (!CanUndo())
        return;
    CFVUndoRecord& record = *m_records[static_cast<size_t>(m_current)];
    // Moved before the replay, because a failing Run clears the history and sets m_current to -1;
    // a decrement after it would leave -2.
    --m_current;
    Run(record, [&](CFVUndoRecord& r) { r.Undo(m_designer); });
}

void CFVUndoHistory::Redo() {
    if (!CanRedo())
        return;
    // The next record to redo lies just above m_current: with m_current at 0, record 1 is
    // replayed. Stepping first also keeps a failing Run's reset to -1 intact.
    ++m_current;
    CFVUndoRecord& record = *m_records[static_cast<size_t>(m_current)];
    Run(record, [&](CFVUndoRecord& r) { r.Redo(m_designer); });
}

void CFVUndoHistory::Clear() {
    m_records.clear();
    m_current = -1;
    m_totalSize = 0;
}

// Recording operations

void SetControlRectWithUndo(CFVControlDesign& box, const RECT& rect, FVBoxEdit edit) {
    const bool moved = edit == FVBoxEdit::moved;
    // Recorded before SetRect, so that the snapshot holds the old geometry. The rectangle asked
    // for may differ from the one set, since KeptInContainer has the last word.
    box.RecordPropertyUndo(fvckGeometry);
    box.SetRect(box.KeptInContainer(rect, moved));
    box.KeepFarEdgesInUnits(moved);
}

void MoveControlWithUndo(CFVControlDesign& box, int index) {
    // The old index is read before the move, but the record is made after it, because the record's
    // path must name the new position. Moving from 0 to 3 gives old index 0 and path index 3, the
    // pair CFVOrderUndo::Swap expects.
    const int oldIndex = box.Container()->IndexOfControl(&box);
    box.Container()->MoveControl(&box, index);
    if (box.Designer())
        box.Core().UndoHistory().Add(std::make_unique<CFVControlOrderUndo>(box, oldIndex));
}

void SetBandHeightWithUndo(CFVDesignElement& band, int pixels) {
    // The record reads the band's height when it is made, so it comes before the change. An
    // element without a designer is changed without undo.
    if (band.Designer())
        band.Core().UndoHistory().Add(std::make_unique<CFVBandHeightUndo>(band));
    static_cast<CFVBandDesign&>(band).SetHeightPixels(pixels);
}

void SetBandHeightWithUndo(CFVDesignElement& band, const CFVLength& height) {
    if (band.Designer())
        band.Core().UndoHistory().Add(std::make_unique<CFVBandHeightUndo>(band));
    static_cast<CFVBandDesign&>(band).SetHeight(height);
}

namespace {

// Must be called before the grid is changed, as the snapshot is taken at once.
void RecordGridSnapshot(CFVDesignElement& element) {
    if (CFVDesigner* designer = element.Designer())
        designer->Core().UndoHistory().Add(std::make_unique<CFVGridSnapshotUndo>(*designer));
}

// Must be called after the insertion: the record consists of the new element's path.
void RecordInsert(CFVDesignElement& element) {
    if (element.Designer())
        element.Core().UndoHistory().Add(std::make_unique<CFVInsertUndo>(element));
}

// The snapshot taken before a generation, kept only when the generation ran.
template <class Generate> bool GenerateWithUndo(CFVDesignElement& element, Generate generate) {
    CFVDesigner* designer = element.Designer();
    std::unique_ptr<CFVUndoRecord> record;
    if (designer)
        record = std::make_unique<CFVGridSnapshotUndo>(*designer);
    // The snapshot has to exist before generate changes anything. When generate returns false the
    // record is dropped, so the user gets no undo step that does nothing.
    if (!generate())
        return false;
    if (record)
        designer->Core().UndoHistory().Add(std::move(record));
    return true;
}

} // namespace

CFVColumnDesign* InsertColumnWithUndo(CFVDetailGridDesign& grid) {
    RecordGridSnapshot(grid);
    return grid.InsertColumn(true);
}

CFVColumnTitleCellDesign* InsertTitleGroupCellWithUndo(CFVDetailGridDesign& grid) {
    RecordGridSnapshot(grid);
    CFVColumnTitleCellDesign* cell = grid.InsertTitleGroupCell();
    grid.RebuildTitleCells();
    return cell;
}

void DeleteColumnWithUndo(CFVColumnDesign& column) {
    // The column's own delete records the snapshot.
    column.Remove();
}

void DeleteTitleCellWithUndo(CFVColumnTitleCellDesign& cell) {
    // The removal goes to the cell's undo owner, not to the cell itself, and no record is added
    // here.
    cell.GetUndoOwner()->Remove();
}

bool AutoGenerateColumnsWithUndo(CFVDetailGridDesign& grid) {
    return GenerateWithUndo(grid, [&] { return grid.AutoGenerateColumns(); });
}

bool AutoGenerateFieldsWithUndo(CFVRecordsetDesign& recordset) {
    return GenerateWithUndo(recordset, [&] { return recordset.AutoGenerateFields(); });
}

CFVGroupDesign* InsertGroupWithUndo(CFVDetailGridDesign& grid) {
    // Null when the grid inserts no group; nothing is recorded then.
    CFVGroupDesign* group = grid.InsertGroup();
    if (group)
        RecordInsert(*group);
    return group;
}

void DeleteGroupWithUndo(CFVGroupDesign& group) {
    // Comes before Remove, while the group is still in the model to be recorded.
    group.RecordDeleteUndo();
    group.Remove();
}

void MoveGroupWithUndo(CFVGroupDesign& group, int index) {
    CFVDetailGridDesign& grid = group.Grid();
    // Read before the move, after which the grid would give the new index.
    const int oldIndex = grid.IndexOfGroup(&group);
    grid.MoveGroup(&group, index);
    if (group.Designer())
        group.Core().UndoHistory().Add(std::make_unique<CFVGroupOrderUndo>(group, oldIndex));
}

CFVFieldDesign* InsertFieldWithUndo(CFVRecordsetDesign& recordset) {
    CFVFieldDesign* field = recordset.InsertField();
    if (field)
        RecordInsert(*field);
    return field;
}

void DeleteFieldWithUndo(CFVFieldDesign& field) {
    field.RecordDeleteUndo();
    field.Remove();
}

void MoveFieldWithUndo(CFVFieldDesign& field, int index) {
    // The cast is unchecked: a field's parent has to be a recordset.
    auto& recordset = *static_cast<CFVRecordsetDesign*>(field.Parent());
    const int oldIndex = recordset.IndexOfField(&field);
    recordset.MoveField(&field, index);
    if (field.Designer())
        field.Core().UndoHistory().Add(std::make_unique<CFVFieldOrderUndo>(field, oldIndex));
}

void SetColumnWidthWithUndo(CFVColumnDesign& column, int pixels) {
    // A width that is equal in pixels adds no undo step and does not mark the design dirty, even
    // if the length asked for came from a drag that ended where it began.
    if (pixels == column.Width().Pixels())
        return;
    if (column.Designer())
        column.Core().UndoHistory().Add(std::make_unique<CFVColumnWidthUndo>(column));
    column.SetWidthPixels(pixels);
    column.Grid().InvalidateAll();
    column.SetDirty();
}

} // namespace fvdes
