// The design object of one report control: a box in a controls container, painted on the
// container's band window. It keeps a copy of its engine control's state, every length twice
// (pixels for the surface, report units for the engine), arranges itself when its container
// grows, and answers the surface's box tool with handles, hit test and drag feedback.
#pragma once

#include "fvdes/model/Bands.h"
#include "fvdes/model/References.h"

#include "platform/com/Bstr.h"

namespace fvdes {

class CFVColumnDesign;
class CFVFieldDesign;
class CFVParameterDesign;
struct FVPointValue;

// A box's reference to one target of a kind (a recordset field, a grid column): while set, the box
// stands in the target's list of referrers.
template <class T, int Kind> class FVTargetRef {
public:
    explicit FVTargetRef(CFVReferrer* owner) : m_owner(owner) {}
    T* Target() const { return m_target; }
    // Leaves the old target's list, joins the new one's.
    void Set(T* target);
    void OnTargetDeleted(CFVDesignElement* target);
    void LinkTarget(CFVDesignElement* target, int kind);
    void LinkAll();
    void UnlinkAll();
    CString Name() const;

private:
    CFVReferrer* m_owner;
    T* m_target = nullptr;
};

using FVFieldRef = FVTargetRef<CFVFieldDesign, fvpkField>;
using FVColumnRef = FVTargetRef<CFVColumnDesign, fvpkColumn>;
using FVParameterRef = FVTargetRef<CFVParameterDesign, fvpkParameter>;

class CFVControlDesign : public CFVDesignElement, public CFVReferrer {
    friend class CFVControlsDesign;

public:
    // The sizing handles: squares of 7 pixels at 96 dots per inch, 3 inside the box's edge, at
    // the screen's scale.
    static constexpr gdi::ScaledPixels kHandleSize{7};
    static constexpr gdi::ScaledPixels kHandleInset{3};

    CFVControlDesign(CFVControlsDesign* container, int controlType);
    ~CFVControlDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kBox; }
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    int GetImageIndex() const override { return 2; }
    void Select(bool add) override;
    void RebuildModel() override;
    void LinkReferences() override { LinkAll(); }
    void UnlinkReferences() override { UnlinkAll(); }
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void OnGeometryChanged() override { UpdateGeometry(); }
    void OnSelectionStateChanged() override { Invalidate(); }

    // CFVReferrer: the column the box aligns to.
    void OnTargetDeleted(CFVDesignElement* target) override;
    void LinkTarget(CFVDesignElement* target, int targetKind) override;
    void LinkAll() override;
    void UnlinkAll() override;
    CFVDesignElement* ReferrerElement() override { return this; }

    // The rectangle of a drag by the core's drag offset on the handle.
    virtual RECT ResizeByHandle(int handle) const;
    virtual void DrawTracker(HDC dc, bool resizing, int handle, const RECT& rect) const;
    virtual void CommitResize(bool resizing, int handle, const RECT& rect);
    virtual void Arrange(RECT& freeArea, const FVContainerGrowth& growth);
    virtual int HandleCount() const { return 8; }
    // In container coordinates.
    virtual RECT HandleRect(int handle) const;
    virtual bool IsLine() const { return false; }
    virtual bool HitTest(int x, int y) const;
    virtual void HandleCursor(int handle) const;
    virtual void PaintContent(HDC /*dc*/, const RECT& /*content*/) {}
    // r: the box rectangle in band-window coordinates.
    virtual void Paint(HDC dc, const RECT& r);
    virtual void PaintFocus(HDC dc, const RECT& r);

    CFVControlsDesign* Container() const { return static_cast<CFVControlsDesign*>(Parent()); }
    int ControlType() const { return m_controlType; }
    // Container coordinates, pixels.
    RECT GetRect() const;
    RECT GetContentRect() const;
    RECT GetTextRect() const;
    RECT GetInvalidRect() const;
    const CFVLength& Left() const { return m_left; }
    const CFVLength& Top() const { return m_top; }
    const CFVLength& Width() const { return m_width; }
    const CFVLength& Height() const { return m_height; }

    void SetLeftPixels(int pixels);
    void SetTopPixels(int pixels);
    void SetWidthPixels(int pixels);
    void SetHeightPixels(int pixels);
    void SetLeftUnits(double units);
    void SetTopUnits(double units);
    void SetWidthUnits(double units);
    void SetHeightUnits(double units);
    void SetBoundsPixels(int left, int top, int width, int height);
    void SetRect(const RECT& rect) {
        SetBoundsPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    // The rectangle (container coordinates) kept inside the container, as the surface's tools
    // keep what they give a box: a moved box is shifted back whole (its left and top edges
    // stay inside when it is larger than the container), a sized box has its edges cut at the
    // container's.
    RECT KeptInContainer(const RECT& rect, bool moved) const;
    // Where the box ends on its container's far edge in pixels, or past its extent in units
    // (each length rounds to pixels on its own), its position (moved) or its size follows so
    // that it ends on the edge in units as well.
    void KeepFarEdgesInUnits(bool moved);
    // The same with the rule given for each axis.
    void KeepFarEdgesInUnits(bool movedAcross, bool movedDown);
    // A box placed anew (pasted, inserted with a click) is kept inside its container: moved in
    // whole where it lies past an edge, and cut at the container's edges only where it is larger
    // than the container; it keeps its lengths where it fits.
    void PlaceInContainer();
    void SetDock(int dock);
    void ConvertUnits(int oldUnit, int newUnit);
    void Invalidate();
    void PaintAt(HDC dc);
    void UpdateGeometry();
    void AlignToColumn();
    // Sizes the box to its display text (text boxes); sets Dirty.
    virtual void SizeToContent() {}
    // Resolves the column of the name (150 for an unknown one) and aligns to it.
    void SetAlignColumnByName(const CString& name);
    bool IsArranged() const { return m_anchor != 0 || m_center != 0 || m_dock != 0; }
    // Whether its container's arrangement at zero growth can move the box: anchors alone keep
    // it where it is.
    bool MovesWhenArranged() const { return m_dock != 0 || m_center != 0 || AlignColumn(); }
    // The box's own font, else its container's.
    IFont* EffectiveFont() const;

    LONG BackStyle() const { return m_backStyle; }
    OLE_COLOR BackColor() const { return m_backColor; }
    OLE_COLOR ForeColor() const { return m_foreColor; }
    SHORT BorderWidth() const { return m_borderWidth; }
    OLE_COLOR BorderColor() const { return m_borderColor; }
    LONG BorderStyles() const { return m_borderStyles; }
    LONG Anchor() const { return m_anchor; }
    LONG AlignColumnSide() const { return m_alignColumnSide; }
    LONG Center() const { return m_center; }
    LONG Dock() const { return m_dock; }
    LONG PrintType() const { return m_printType; }
    const CString& Tag() const { return m_tag; }
    bool Visible() const { return m_visible != 0; }
    IFont* OwnFont() const { return m_font; }
    CFVColumnDesign* AlignColumn() const { return m_alignColumn.Target(); }
    CString AlignColumnName() const;

    // Setters of the box rows: a different value records the property undo, then is stored.
    void PutAnchor(LONG value, int changeKind);
    void PutAlignColumnSide(LONG value, int changeKind);
    void PutCenter(LONG value, int changeKind);
    // Also records the order change: docking moves the box to the end of its container.
    void PutDock(LONG value, int changeKind);
    void PutLocation(const FVPointValue& units, int changeKind);
    void PutSize(const FVPointValue& units, int changeKind);
    // Resolved first (150 for an unknown column), recorded after.
    void PutAlignColumnName(const CString& name, int changeKind);
    void PutBackColor(OLE_COLOR value, int changeKind);
    void PutBackStyle(LONG value, int changeKind);
    void PutForeColor(OLE_COLOR value, int changeKind);
    void PutBorderWidth(SHORT value, int changeKind);
    void PutBorderColor(OLE_COLOR value, int changeKind);
    void PutBorderStyles(LONG value, int changeKind);
    void PutPrintType(LONG value, int changeKind);
    void PutVisible(SHORT value, int changeKind);
    void PutTag(const CString& value, int changeKind);
    // A font of its own; recorded without comparing.
    void PutFont(IFont* font, int changeKind);

protected:
    // The text rectangle etc. are computed from the box rectangle in band-window coordinates.
    RECT ContentRectOf(const RECT& r) const;

    SHORT m_borderWidth = 1;
    OLE_COLOR m_backColor;
    OLE_COLOR m_foreColor = 0x80000008;
    OLE_COLOR m_borderColor = 0;
    LONG m_backStyle = 2;
    LONG m_borderStyles = 0;
    LONG m_anchor = 3;
    LONG m_alignColumnSide = 5;
    LONG m_center = 0;
    LONG m_dock = 0;
    LONG m_printType = 2;
    CString m_tag;
    SHORT m_visible = TRUE;
    CComPtr<IFont> m_font;
    FVColumnRef m_alignColumn{this};
    // Holds the box's repaints and arrangement while non-zero.
    int m_updateLock = 0;

    CFVLength m_left;
    CFVLength m_top;
    CFVLength m_width;
    CFVLength m_height;

private:
    void SetAlignColumn(CFVColumnDesign* column);
    // One edge of the box, set and laid out again when it changes.
    void SetEdgePixels(CFVLength& length, bool horz, int pixels);
    void SetEdgeUnits(CFVLength& length, bool horz, double units);
    // Anchoring moves the far edge by the container's growth: in units it moves by the growth in
    // units, from the position and extent (in units, along one axis) the box had before.
    void FollowGrowthInUnits(bool horz, double position, double extent, double growth);

    int m_controlType;
};

// A box with one reference more than its base (a field, a parameter), kept linked while the box
// lives.
template <class Base, class Ref> class CFVReferringBox : public Base {
public:
    CFVReferringBox(CFVControlsDesign* container, int controlType, auto... more)
        : Base(container, controlType, more...), m_reference(this) {}
    ~CFVReferringBox() override { UnlinkAll(); }

    void OnTargetDeleted(CFVDesignElement* target) override {
        Base::OnTargetDeleted(target);
        m_reference.OnTargetDeleted(target);
    }
    void LinkTarget(CFVDesignElement* target, int targetKind) override {
        Base::LinkTarget(target, targetKind);
        m_reference.LinkTarget(target, targetKind);
    }
    void LinkAll() override {
        Base::LinkAll();
        m_reference.LinkAll();
    }
    void UnlinkAll() override {
        Base::UnlinkAll();
        m_reference.UnlinkAll();
    }

protected:
    Ref m_reference;
};

// A box whose DataField names one recordset field.
template <class Base> class CFVFieldReferringBox : public CFVReferringBox<Base, FVFieldRef> {
public:
    using CFVReferringBox<Base, FVFieldRef>::CFVReferringBox;
    FVFieldRef& DataField() { return this->m_reference; }
};

// The rectangle of a box with the rule of a resize handle applied for the offset.
RECT ApplyHandleRule(const RECT& rect, int handle, int dx, int dy);

} // namespace fvdes
