// The designer's undo and redo history. A record keeps no pointer to a design object: it keeps
// the element's path and, where state is needed, the element's transfer bytes. Undo and redo of
// most records swap the element's current state with the stored one. A user operation that
// changes several elements collects its records in a group, undone as one step.
//
// The history keeps at most 100 records and 2 MiB of snapshots, but never fewer than 5 records.
// A record whose element no longer exists is not applied: the history is cleared and the user is
// told.
#pragma once

#include "fvdes/model/DesignElement.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVControlDesign;
class CFVDetailGridDesign;
class CFVColumnDesign;
class CFVColumnTitleCellDesign;
class CFVGroupDesign;
class CFVRecordsetDesign;
class CFVFieldDesign;

class CFVUndoRecord {
public:
    virtual ~CFVUndoRecord() = default;
    // The bytes the record accounts for.
    virtual size_t Size() const = 0;
    virtual void Undo(CFVDesigner& designer) = 0;
    virtual void Redo(CFVDesigner& designer) = 0;
};

// A record whose undo and redo are the same exchange of the stored state with the current one.
class CFVSwapUndo : public CFVUndoRecord {
public:
    void Undo(CFVDesigner& designer) override { Swap(designer); }
    void Redo(CFVDesigner& designer) override { Swap(designer); }

protected:
    virtual void Swap(CFVDesigner& designer) = 0;
};

// The element's state without its children, swapped on undo and redo.
class CFVPropertyUndo : public CFVSwapUndo {
public:
    CFVPropertyUndo(CFVDesignElement& element, int changeKind);
    size_t Size() const override { return m_snapshot.Count() + 4; }

private:
    void Swap(CFVDesigner& designer) override;
    FVObjectPath m_path;
    CFVTransferBytes m_snapshot;
    int m_changeKind;
};

// A move within the element's list: undo and redo move it back to the other index.
class CFVOrderUndo : public CFVSwapUndo {
public:
    CFVOrderUndo(CFVDesignElement& element, int oldIndex);
    size_t Size() const override { return 4; }

protected:
    virtual void MoveTo(CFVDesignElement& element, int index) = 0;

private:
    void Swap(CFVDesigner& designer) override;
    int m_oldIndex;
    FVObjectPath m_path;
};

class CFVControlOrderUndo : public CFVOrderUndo {
public:
    using CFVOrderUndo::CFVOrderUndo;

protected:
    void MoveTo(CFVDesignElement& element, int index) override;
};

class CFVReportHeaderOrderUndo : public CFVOrderUndo {
public:
    using CFVOrderUndo::CFVOrderUndo;

protected:
    void MoveTo(CFVDesignElement& element, int index) override;
};

class CFVReportFooterOrderUndo : public CFVOrderUndo {
public:
    using CFVOrderUndo::CFVOrderUndo;

protected:
    void MoveTo(CFVDesignElement& element, int index) override;
};

class CFVParameterOrderUndo : public CFVOrderUndo {
public:
    using CFVOrderUndo::CFVOrderUndo;

protected:
    void MoveTo(CFVDesignElement& element, int index) override;
};

class CFVGroupOrderUndo : public CFVOrderUndo {
public:
    using CFVOrderUndo::CFVOrderUndo;

protected:
    void MoveTo(CFVDesignElement& element, int index) override;
};

class CFVFieldOrderUndo : public CFVOrderUndo {
public:
    using CFVOrderUndo::CFVOrderUndo;

protected:
    void MoveTo(CFVDesignElement& element, int index) override;
};

// A column's width, swapped: pixels and units both, so an undo gives back the width as stored.
class CFVColumnWidthUndo : public CFVSwapUndo {
public:
    explicit CFVColumnWidthUndo(CFVColumnDesign& column);
    size_t Size() const override { return 4; }

private:
    void Swap(CFVDesigner& designer) override;
    CFVLength m_oldWidth;
    FVObjectPath m_path;
};

// A band's height, swapped: pixels and units both, so an undo gives back the height as stored.
class CFVBandHeightUndo : public CFVSwapUndo {
public:
    explicit CFVBandHeightUndo(CFVDesignElement& band);
    size_t Size() const override { return 4; }

private:
    void Swap(CFVDesigner& designer) override;
    CFVLength m_oldHeight;
    FVObjectPath m_path;
};

// An inserted element: undo takes it out (keeping its state), redo makes it again.
class CFVInsertUndo : public CFVUndoRecord {
public:
    explicit CFVInsertUndo(CFVDesignElement& element);
    size_t Size() const override { return m_snapshot.Count() + 4; }
    void Undo(CFVDesigner& designer) override;
    void Redo(CFVDesigner& designer) override;

private:
    CFVTransferBytes m_snapshot;
    FVObjectPath m_path;
};

// A deleted element with its children and the elements that referred to it.
class CFVDeleteUndo : public CFVUndoRecord {
public:
    explicit CFVDeleteUndo(CFVDesignElement& element);
    size_t Size() const override { return m_snapshot.Count() + 4; }
    void Undo(CFVDesigner& designer) override;
    void Redo(CFVDesigner& designer) override;

private:
    CFVTransferBytes m_snapshot;
    FVObjectPath m_path;
    std::vector<FVElementPaths> m_referrers;
};

// The whole report, swapped.
class CFVReportUndo : public CFVSwapUndo {
public:
    explicit CFVReportUndo(CFVDesigner& designer);
    size_t Size() const override { return m_snapshot.Count() + 4; }

private:
    void Swap(CFVDesigner& designer) override;
    CFVTransferBytes m_snapshot;
};

// The detail grid with its children and the elements that referred into it, swapped.
class CFVGridSnapshotUndo : public CFVSwapUndo {
public:
    explicit CFVGridSnapshotUndo(CFVDesigner& designer);
    size_t Size() const override { return m_snapshot.Count() + 4; }

private:
    void Swap(CFVDesigner& designer) override;
    CFVTransferBytes m_snapshot;
    std::vector<FVElementPaths> m_referrers;
};

class CFVUndoGroup : public CFVUndoRecord {
public:
    size_t Size() const override;
    void Undo(CFVDesigner& designer) override;
    void Redo(CFVDesigner& designer) override;

    void Add(std::unique_ptr<CFVUndoRecord> record) { m_records.push_back(std::move(record)); }
    size_t Count() const { return m_records.size(); }
    std::unique_ptr<CFVUndoRecord> TakeSingle();

private:
    std::vector<std::unique_ptr<CFVUndoRecord>> m_records;
};

class CFVUndoHistory {
public:
    static constexpr size_t kMaxRecords = 100;
    static constexpr size_t kMaxBytes = 2097152;
    static constexpr size_t kMinRecords = 5;

    explicit CFVUndoHistory(CFVDesigner& designer) : m_designer(designer) {}

    // Into the open group, else pushed: the redo tail goes, and the oldest records go while the
    // history is over its limits. While a record is undone or redone nothing is added: the
    // operations it runs (a removal that records a grid snapshot) are no step of the user's.
    void Add(std::unique_ptr<CFVUndoRecord> record);
    void BeginGroup();
    // An empty group goes; a group of one pushes that record alone.
    void EndGroup();
    // Ends the open group and undoes what it recorded, keeping nothing of it (an operation that
    // failed half-way leaves the design as it was).
    void EndGroupReverting();
    bool IsGroupOpen() const { return m_group != nullptr; }
    bool CanUndo() const { return m_current >= 0; }
    bool CanRedo() const { return m_current >= -1 && m_current < Count() - 1; }
    // A record that cannot be applied clears the history and tells the user.
    void Undo();
    void Redo();
    void Clear();

    int Count() const { return static_cast<int>(m_records.size()); }
    int CurrentIndex() const { return m_current; }
    size_t TotalSize() const { return m_totalSize; }

private:
    void Push(std::unique_ptr<CFVUndoRecord> record);
    template <class Apply> void Run(CFVUndoRecord& record, Apply apply);

    CFVDesigner& m_designer;
    size_t m_totalSize = 0;
    std::vector<std::unique_ptr<CFVUndoRecord>> m_records;
    int m_current = -1;
    std::unique_ptr<CFVUndoGroup> m_group;
    bool m_applying = false;
};

// How a rectangle given to a box by the surface came about: a moved box keeps its size, a sized
// box its position where it can.
enum class FVBoxEdit { moved, sized };

// Recording operations used by the actions and the design objects.
// The box takes the rectangle kept inside its container (CFVControlDesign::KeptInContainer), its
// far edges on the container's in units too, as one recorded geometry change.
void SetControlRectWithUndo(CFVControlDesign& box, const RECT& rect, FVBoxEdit edit);
void MoveControlWithUndo(CFVControlDesign& box, int index);
void SetBandHeightWithUndo(CFVDesignElement& band, int pixels);
// The same with a length as it stands in pixels and units (a page section up to its margin).
void SetBandHeightWithUndo(CFVDesignElement& band, const CFVLength& height);
// The detail grid's structure: a snapshot of the grid, then the change.
CFVColumnDesign* InsertColumnWithUndo(CFVDetailGridDesign& grid);
CFVColumnTitleCellDesign* InsertTitleGroupCellWithUndo(CFVDetailGridDesign& grid);
void DeleteColumnWithUndo(CFVColumnDesign& column);
// A group title cell leaves the tree; a column's title cell takes its column with it.
void DeleteTitleCellWithUndo(CFVColumnTitleCellDesign& cell);
// A snapshot of the grid kept only when columns or fields were made.
bool AutoGenerateColumnsWithUndo(CFVDetailGridDesign& grid);
bool AutoGenerateFieldsWithUndo(CFVRecordsetDesign& recordset);
// Groups and fields: the inserted element recorded after the change, a deleted one before it,
// a move with its former index.
CFVGroupDesign* InsertGroupWithUndo(CFVDetailGridDesign& grid);
void DeleteGroupWithUndo(CFVGroupDesign& group);
void MoveGroupWithUndo(CFVGroupDesign& group, int index);
CFVFieldDesign* InsertFieldWithUndo(CFVRecordsetDesign& recordset);
void DeleteFieldWithUndo(CFVFieldDesign& field);
void MoveFieldWithUndo(CFVFieldDesign& field, int index);
// A different width, in pixels, recorded and set.
void SetColumnWidthWithUndo(CFVColumnDesign& column, int pixels);

// Thrown by a record whose path no longer finds its element.
struct FVUndoPathError {};

} // namespace fvdes
