// The base of every design object: the design model mirrors the engine report one object per
// engine object. An element copies its engine object's values in Load and writes them back in
// SaveTo (it keeps no engine object), has a name, a selection state, a parent and the designer
// that owns the model, a class code that says which property rows apply to it, and a path that
// finds it again without pointers (undo records and the clipboard keep paths).
#pragma once

#include "fvdes/model/ClassCodes.h"
#include "fvdes/model/Transfer.h"

#include "fvegn30/FVObject.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/Handles.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

struct IFolvoReport;

namespace fvdes {

class CFVDesigner;
class CFVReportDesign;
class CFVDesignerCore;

// Where an element stands in the model, without pointers.
enum FVObjectPathKind : int32_t {
    fvpkReport = 0,
    fvpkPageHeader = 1,
    fvpkPageFooter = 2,
    fvpkReportHeader = 3,
    fvpkReportFooter = 4,
    fvpkDetailGrid = 5,
    fvpkColumn = 6,
    fvpkContentRow = 7,
    fvpkTitleRow = 8,
    fvpkContentCell = 9,
    fvpkTitleCell = 10,
    fvpkGroup = 11,
    fvpkGroupHeader = 12,
    fvpkGroupFooter = 13,
    fvpkRecordset = 14,
    fvpkField = 15,
    fvpkParameter = 16,
    fvpkPageHeaderBox = 17,
    fvpkPageFooterBox = 18,
    fvpkReportHeaderBox = 19,
    fvpkReportFooterBox = 20,
    fvpkGroupHeaderBox = 21,
    fvpkGroupFooterBox = 22,
    fvpkContentCellBox = 23,
    fvpkTitleCellBox = 24,
};

struct FVObjectPath {
    int32_t kind = fvpkReport;
    // The element's position in its list; -1 for kinds without a list.
    int32_t index = -1;
    // Which report header or footer, group or cell holds a control box; -1 for none.
    int16_t containerIndex = -1;
    // The FVControlType of a control box, to make it again.
    int16_t controlType = 0;

    friend bool operator==(const FVObjectPath&, const FVObjectPath&) = default;
};

// An element's path with the paths of the elements that refer to it (boxes and groups).
struct FVElementPaths {
    FVObjectPath path;
    std::vector<FVObjectPath> referrers;
};

// What a property change touches, recorded with its undo so that undo and redo repaint or
// rebuild what depends on it.
enum FVChangeKind : int32_t {
    fvckGeometry = 0,
    fvckContent = 1, // for the report: everything that depends on the unit and the grid
    fvckLayout = 2,
    fvckName = 3,
    fvckRebuild = 4, // and above: the whole model is rebuilt
};

// The selection state of an element.
enum : int { kNotSelected = 0, kSelected = 1, kPrimarySelected = 2 };

// Load and SaveTo flags.
enum : int { kElementAlone = 0, kWithChildren = 1 };

// An opaque node of the Explorer's tree.
using FVExplorerItem = void*;

class CFVDesignElement {
public:
    CFVDesignElement(CFVDesignElement* parent, CFVDesigner* designer);
    virtual ~CFVDesignElement();
    CFVDesignElement(const CFVDesignElement&) = delete;
    CFVDesignElement& operator=(const CFVDesignElement&) = delete;

    virtual FVDesignClassCode GetClassCode() const { return 0; }
    // Targets of references (parameters, fields, columns) add their own path and those of every
    // element that refers to them.
    virtual void GetReferrerPaths(std::vector<FVElementPaths>& /*paths*/) {}
    // A fresh engine object of the element's kind in the core's proxy report, for a snapshot.
    virtual CComPtr<IFVObject> GetEngineObject() { return nullptr; }
    virtual void AddExplorerChildren(FVExplorerItem /*item*/) {}
    virtual void AddInspectorChildren() {}
    virtual void GetPath(FVObjectPath& /*path*/) const {}
    virtual CString GetName() const { return m_name; }
    // Stores a different name, then always announces the text change.
    virtual void SetName(const CString& name);
    virtual int GetImageIndex() const { return 5; }
    // The name, or the type name for an element without one.
    virtual CString GetCaption() const;
    virtual CString GetTypeName() const = 0;
    // The element that undo records and deletes stand for (a cell answers its column).
    virtual CFVDesignElement* GetUndoOwner() { return this; }
    virtual bool IsNameUnique(const CString& name) const;
    virtual void Select(bool /*add*/) {}
    virtual void RebuildModel();
    virtual void OnNameInitialized() {}
    virtual void LinkReferences() {}
    virtual void UnlinkReferences() {}
    // Takes the element out of its parent's list and destroys it.
    virtual void Delete() {}
    virtual void Load(IFVObject* /*object*/, int /*flags*/) {}
    virtual void SaveTo(IFVObject* /*object*/, int /*flags*/) {}
    virtual void OnGeometryChanged() {}
    virtual void OnContentChanged() {}
    virtual void OnLayoutChanged();
    virtual void RefreshName() { SetName(GetName()); }
    virtual void OnSelectionStateChanged() {}

    CFVDesignElement* Parent() const { return m_parent; }
    CFVDesigner* Designer() const { return m_designer; }
    CFVReportDesign* Root() const;
    CFVDesignerCore& Core() const;
    int SelectionState() const { return m_selectionState; }
    bool IsSelected() const { return m_selectionState != kNotSelected; }
    const CString& RawName() const { return m_name; }
    FVObjectPath Path() const {
        FVObjectPath path;
        GetPath(path);
        return path;
    }

    // A new element's name, without announcement.
    void InitializeName(const CString& name);
    // Only the selection calls it.
    void SetSelectionState(int state);
    // UnlinkReferences, Load, LinkReferences.
    void Reload(IFVObject* object, int flags);
    void Save(IFVObject* object, int flags) { SaveTo(object, flags); }
    // Leaves the selection, then Delete.
    void Remove();
    // The Delete command: records the undo owner's delete (a column's deletion records a grid
    // snapshot itself) and removes it.
    void DeleteWithUndo();

    void RecordPropertyUndo(int changeKind);
    void RecordDeleteUndo();
    // The element (with its children, or alone) written into its engine object and transferred
    // through the proxy report. Throws CFVException when the engine gives no bytes.
    CFVTransferBytes SaveSnapshot();
    CFVTransferBytes SaveShallowSnapshot();
    // A hook for tests: runs with the element before each snapshot is written (a throw fails it).
    static void SetSnapshotHook(std::function<void(CFVDesignElement&)> hook);
    // After undo or redo put state back: refresh what the change kind touches, then announce
    // that values changed.
    void NotifyRestored(int changeKind);

    // The first text for the English interface, the second for the Chinese one.
    CString LoadTypeName(UINT englishId, UINT chineseId) const;
    bool AsNativeUI() const;
    void SetDirty() const;

    // The Name row shared by every named class.
    static CString GetNameProperty(const CFVDesignElement& element);
    // Trims the text; refuses an empty name (147) and a name taken (149); records the undo with
    // the change kind and renames.
    static void PutNameProperty(CFVDesignElement& element, const CString& value, int changeKind);

protected:
    // The name without announcement (loads).
    void StoreName(const CString& name) { m_name = name; }
    // A different value is recorded for undo, then stored; false when it was the same.
    template <class T> bool StoreProperty(T& member, const T& value, int changeKind) {
        if (member == value)
            return false;
        RecordPropertyUndo(changeKind);
        member = value;
        return true;
    }
    // Booleans compare as set or clear and are stored as TRUE or FALSE.
    bool StoreFlag(SHORT& member, SHORT value, int changeKind) {
        return StoreProperty(member, static_cast<SHORT>(value ? TRUE : FALSE), changeKind);
    }

private:
    CFVTransferBytes TakeSnapshot(int flags);

    CString m_name;
    int m_selectionState = kNotSelected;
    CFVDesignElement* m_parent;
    CFVDesigner* m_designer;
};

// The unit value a length of so many pixels is kept as. Stored templates hold six significant
// digits; the value is the six-digit one nearest pixels / pixels per unit that is not short of
// the pixels, so that it is written and read back unchanged, the design read again has the same
// pixels, and a reader that truncates to pixels (the engine's pages) does not lose one.
double UnitsForPixels(int pixels, double pixelsPerUnit);

// One axis of the design surface: its pixels per unit (the screen's dots per inch, or that
// times kInchesPerCm) and the screen's dots per inch. On the 96-dot screen reference a length's
// pixels are trunc(units x pixels per unit + 0.5) and pixels are kept as UnitsForPixels. On a
// scaled screen the surface shows the reference's layout at the screen's scale: a length's
// pixels are its reference pixels scaled, and pixels set on the surface are kept as the units of
// their nearest whole reference pixels. What a template stores of a length drawn, dragged or
// snapped on the surface is then the same on every screen.
struct FVSurfaceAxis {
    double pixelsPerUnit = 0.0;
    int dpi = 96;

    bool AtReference() const;
    double ReferencePixelsPerUnit() const;
    int PixelsOf(double units) const;
    double UnitsOf(int pixels) const;
    // Pixels of the reference as pixels of this axis, and back (half away from zero).
    int FromReference(int referencePixels) const;
    int ToReference(int pixels) const;
};

// A two-way length: pixels on the design surface and a value in the report's unit, kept
// consistent through an axis of the surface (FVSurfaceAxis).
class CFVLength {
public:
    int Pixels() const { return m_pixels; }
    double Units() const { return m_units; }

    // A different unit value is stored and gives the axis's pixels of it.
    void SetHorzUnits(double units, const CFVReportDesign& report);
    void SetVertUnits(double units, const CFVReportDesign& report);
    // A different pixel count is stored as the axis keeps it (FVSurfaceAxis).
    void SetHorzPixels(int pixels, const CFVReportDesign& report);
    void SetVertPixels(int pixels, const CFVReportDesign& report);
    void SetUnits(double units, const FVSurfaceAxis& axis);
    void SetPixels(int pixels, const FVSurfaceAxis& axis);
    // The same on a surface at the 96-dot screen reference.
    void SetUnits(double units, double pixelsPerUnit);
    void SetPixels(int pixels, double pixelsPerUnit);
    // Both halves as they are (undo, sums of lengths).
    void Assign(int pixels, double units) {
        m_pixels = pixels;
        m_units = units;
    }
    // The unit value in another unit; the pixels stay.
    void ConvertUnits(int oldUnit, int newUnit);

    friend bool operator==(const CFVLength&, const CFVLength&) = default;

private:
    int m_pixels = 0;
    double m_units = 0.0;
};

// A position on the design surface made of a sum of lengths, kept within a quarter of the int
// range: a position plus a length, or plus a window's size, is still an int however many lengths
// were added up.
constexpr long long kMostSurfacePosition = INT_MAX / 4;
inline int SurfacePosition(long long sum) {
    return static_cast<int>(std::clamp(sum, -kMostSurfacePosition, kMostSurfacePosition));
}

// The ticks of a ruler between two unit positions. Tick positions are computed when asked, so
// that a ruler of any length holds no more than its ends.
class CFVRulerScale {
public:
    void Build(double startUnits, double endUnits, double pixelsPerUnit, int ticksPerUnit);
    int FirstTick() const { return m_first; }
    int EndTick() const { return m_end; }
    // The pixel offset of tick i (FirstTick <= i < EndTick) from the start position.
    int TickOffset(int tick) const;
    // The ticks [first, end) whose offsets lie between the two offsets, a tick more either side.
    std::pair<int, int> TicksBetween(int fromOffset, int toOffset) const;
    // A ruler 24 pixels high at 96 dots per inch (at the screen's scale) along the rectangle's
    // top; only the ticks inside the context's clip are drawn.
    void DrawHorizontal(HDC dc, const RECT& rect, double pixelsPerUnit, int ticksPerUnit) const;

private:
    int m_first = 0;
    int m_end = 0;
    double m_start = 0.0;
    double m_stop = 0.0;
    double m_pixelsPerUnit = 0.0;
    int m_ticksPerUnit = 0;
};

// The square of 11 x 11 pixels at 96 dots per inch (at the screen's scale) centred in a
// rectangle.
RECT GetExpandBoxRect(const RECT& rect);
// A plus sign (collapsed) or minus sign (expanded) in a frame.
void DrawExpandBox(HDC dc, const RECT& rect, bool enabled, bool expanded, bool highlighted);
// A rectangle from left, top, width and height.
inline RECT MakeRect(int left, int top, int width, int height) {
    return RECT{left, top, left + width, top + height};
}

} // namespace fvdes
