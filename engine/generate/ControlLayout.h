// Control layouts: every control of a report section, group section or grid cell gets one for a
// generation run. It reads the control's properties once, places the control inside its row
// (docking, anchoring, centring, alignment to a grid column), grows or shrinks it to its content
// and draws it on the canvas: background, content by kind, border. A row (CFVControlRow) is the
// controls of one section or cell, with the row's back colour and font.
#pragma once

#include "engine/generate/LayoutNode.h"
#include "engine/output/ExportSource.h"

#include "fvegn30/FVEnums.h"

#include "platform/base/Types.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

#include <memory>
#include <optional>
#include <vector>

struct IFVColumnCell;
struct IFVControl;
struct IFVFont;
struct IFVSection;

namespace fvegn {

class CFVControl;
class CFVControls;
class CFVControlLayout;
class CFVDetailGridLayout;
class CFVSectionLayout;

class CFVControlRow : public CFVLayoutNode {
public:
    enum Kind { kCellRow = 0, kSectionRow = 1 };

    // A section's row (report, page or group section) or a grid cell's. grid is the report's
    // detail grid layout, whose columns controls align with (null without a grid); inGrid tells
    // a row inside the grid, drawn from the grid's left, from one drawn from the body's left.
    CFVControlRow(CFVOutputJob& job, CFVSectionLayout* section, Kind kind, IFVSection* owner,
                  IFVColumnCell* cell, IFVFont* font, bool canGrow, bool canShrink,
                  const CFVDetailGridLayout* grid, bool inGrid);
    ~CFVControlRow() override;

    // A layout for every control of the collection, in drawing order.
    void AddControls(CFVControls* controls);

    CFVSectionLayout* Section() const { return m_section; }
    Kind RowKind() const { return m_kind; }
    bool InGrid() const { return m_inGrid; }
    const CFVDetailGridLayout* Grid() const { return m_grid; }
    const RECT& Rect() const { return m_rect; }
    bool Overflows() const { return m_overflow; }
    bool CanGrow() const { return m_canGrow; }
    bool CanShrink() const { return m_canShrink; }
    IFVFont* Font() const { return m_font; }
    const std::vector<std::unique_ptr<CFVControlLayout>>& Controls() const { return m_controls; }
    // Whether measuring the row can change its height.
    bool MayChangeHeight() const { return m_mayChangeHeight; }
    // Whether the row's height depends on where the page ends (see the control's).
    bool DependsOnPagePosition() const { return m_dependsOnPagePosition; }

    // Lays the controls out in the rectangle (row coordinates) with the width delta: pushes
    // controls down below growing ones and grows or shrinks them; the row's height delta.
    int LayoutControls(const RECT& rect, int widthDelta);
    // Positions every control in the rectangle with the deltas; preparing fixes the controls'
    // design heights.
    void PlaceControls(const RECT& rect, int widthDelta, int heightDelta, bool preparing = false);
    // Background, then the controls that print in this run's style.
    void DrawRow();
    // The back colour (a section's or a cell's), translated; an alternating colour of the grid's
    // content rows replaces it while it is set.
    COLORREF ReadBackColor() const;
    void SetBackColorOverride(std::optional<OLE_COLOR> color) { m_backColorOverride = color; }

private:
    CFVSectionLayout* m_section;
    RECT m_rect{0, 0, 0, 0};
    bool m_overflow = false;
    bool m_clipAllowed = true;
    Kind m_kind;
    bool m_canGrow;
    bool m_canShrink;
    bool m_inGrid;
    const CFVDetailGridLayout* m_grid;
    bool m_mayChangeHeight = false;
    bool m_dependsOnPagePosition = false;
    CComPtr<IFVSection> m_owner;
    CComPtr<IFVColumnCell> m_cell;
    CComPtr<IFVFont> m_font;
    std::optional<OLE_COLOR> m_backColorOverride;
    std::vector<std::unique_ptr<CFVControlLayout>> m_controls;
};

// A control layout is also what an export writes of the control: its text and value as the
// record being placed shows them, its font, alignment, colours and frame.
class CFVControlLayout : public CFVLayoutNode, public CFVExportControl {
public:
    // The layout of the control's kind, appended to the row.
    static std::unique_ptr<CFVControlLayout> Create(CFVOutputJob& job, CFVControlRow& row,
                                                    CFVControl& control);
    ~CFVControlLayout() override;

    IFVControl* Control() const { return m_control; }
    FVControlType ControlType() const { return m_type; }
    FVPrintType PrintType() const { return m_printType; }
    const RECT& Rect() const { return m_rect; }
    int Shift() const { return m_shift; }
    int GrowDelta() const { return m_growDelta; }
    int DesignHeight() const { return m_designHeight; }
    FVDockStyle Dock() const { return m_dock; }
    bool CanGrow() const { return m_canGrow; }
    bool CanShrink() const { return m_canShrink; }
    // The rectangle less the border width on each side that has a border.
    RECT InnerRect() const;

    // The text a text control shows; controls of the other kinds have an empty text, the
    // middle-left alignment and no wrapping.
    virtual CString DisplayText() const;
    IFVFont* Font() const { return m_font; }
    virtual int TextAlign() const { return fvtaMiddleLeft; }
    virtual bool WordWrap() const { return false; }
    virtual bool EndEllipsis() const { return false; }
    COLORREF BackColor() const;
    COLORREF ForeColor() const;
    // Whether the control's Visible is set now (a handler may change it between placements).
    bool IsShown() const;

    // CFVExportControl
    FVControlType GetControlType() const override { return m_type; }
    CString GetDisplayText() const override { return DisplayText(); }
    // A text box's value, display text and format (its _FetchExportData); the display text as a
    // string for other controls.
    FVExportData FetchExportData(bool withDisplayText) const override;
    FVTextAlign GetTextAlign() const override { return FVTextAlign(TextAlign()); }
    bool GetWordWrap() const override { return WordWrap(); }
    bool GetEndEllipsis() const override { return EndEllipsis(); }
    IFont* GetFont() const override;
    COLORREF GetForeColor() const override { return ForeColor(); }
    COLORREF GetBackColor() const override;
    bool IsTransparent() const override;
    FVDockStyle GetDock() const override { return m_dock; }
    FVExportBorder GetBorder() const override;

    // Row layout.
    void ResetShift() { m_shift = 0; }
    void PositionControl(RECT& container, int widthDelta, int heightDelta, bool preparing);
    // Pushes the control down (not when docked left, right or filling) and grows it to its
    // content; keeps the push-down for the row's delta.
    void PushDownAndGrow(int pushDown);
    int PushDown() const { return m_pushDown; }
    // Renders the control when it is visible and prints in this run's style.
    void DrawControl();

    virtual void Prepare() {}
    virtual int GetGrowDelta() { return 0; }
    // Whether the grown height depends on where the page ends: content continued on the next
    // page leaves the rest of this one free.
    virtual bool DependsOnPagePosition() const { return false; }
    virtual bool DrawsBackground() const;
    virtual void Render();
    virtual void DrawContent(const RECT& inner) = 0;

protected:
    CFVControlLayout(CFVOutputJob& job, CFVControlRow& row, CFVControl& control);
    // The border's width on a side (FVBorderStyles bit) that has one, else 0.
    int BorderSide(int side) const { return (m_borderStyles & side) ? m_borderWidth : 0; }

    CFVControlRow& m_row;
    CComPtr<IFVControl> m_control;
    FVControlType m_type = fvctStaticBox;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_designHeight = 0;
    int m_shift = 0;
    int m_growDelta = 0;
    int m_pushDown = 0;
    bool m_canGrow = false;
    bool m_canShrink = false;
    RECT m_rect{0, 0, 0, 0};
    int m_borderWidth = 0;
    COLORREF m_borderColor = 0;
    int m_borderStyles = 0;
    int m_alignedColumn = -1; // the grid column the control aligns with
    FVAlignColumnStyle m_alignColumnSide = fvacsBoth;
    int m_anchor = 0;
    FVCenterStyle m_center = fvcsNone;
    FVDockStyle m_dock = fvdsNone;
    FVPrintType m_printType = fvptContent;
    CComPtr<IFVFont> m_font;
    // The OLE font an export writes the control with, found at its first use.
    mutable CComPtr<IFont> m_exportFont;
};

} // namespace fvegn
