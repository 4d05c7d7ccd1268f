// The control kinds that show something other than text: shape boxes, picture boxes, rich text
// boxes and sub reports; and the line, a segment between two end points whose rectangle is its
// bounding box.
#pragma once

#include "fvdes/model/ControlDesign.h"

#include "platform/gdi/PictureObject.h"

namespace fvdes {

class CFVShapeBoxDesign : public CFVControlDesign {
public:
    explicit CFVShapeBoxDesign(CFVControlsDesign* container) : CFVControlDesign(container, 2) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kShapeBox; }
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void PaintContent(HDC dc, const RECT& content) override;

    LONG ShapeType() const { return m_shapeType; }
    OLE_COLOR PenColor() const { return m_penColor; }
    LONG PenStyle() const { return m_penStyle; }
    SHORT PenWidth() const { return m_penWidth; }
    OLE_COLOR FillColor() const { return m_fillColor; }
    LONG FillStyle() const { return m_fillStyle; }
    // The line type can be read from outside but has no Put method, so only the class's own code
    // can change it.
    LONG LineType() const { return m_lineType; }
    SHORT CornerDx() const { return m_cornerDx; }
    SHORT CornerDy() const { return m_cornerDy; }
    void PutShapeType(LONG value, int changeKind) { Put(m_shapeType, value, changeKind); }
    void PutPenColor(OLE_COLOR value, int changeKind) { Put(m_penColor, value, changeKind); }
    void PutPenStyle(LONG value, int changeKind) { Put(m_penStyle, value, changeKind); }
    void PutPenWidth(SHORT value, int changeKind) { Put(m_penWidth, value, changeKind); }
    void PutFillColor(OLE_COLOR value, int changeKind) { Put(m_fillColor, value, changeKind); }
    void PutFillStyle(LONG value, int changeKind) { Put(m_fillStyle, value, changeKind); }
    void PutCornerDx(SHORT value, int changeKind) { Put(m_cornerDx, value, changeKind); }
    void PutCornerDy(SHORT value, int changeKind) { Put(m_cornerDy, value, changeKind); }

private:
    // Leaves at once when the value is unchanged, so PutPenWidth(1) on a new box, whose width is
    // already 1, adds no undo step and no repaint. Otherwise the undo is recorded first, while the
    // member still holds the old value that an undo has to bring back. The repaint is asked for
    // last, so that it shows the new value.
    template <class T> void Put(T& member, const T& value, int changeKind) {
        if (member == value)
            return;
        RecordPropertyUndo(changeKind);
        member = value;
        Invalidate();
    }

    LONG m_shapeType = 3;
    OLE_COLOR m_penColor = 0;
    LONG m_penStyle = 0;
    SHORT m_penWidth = 1;
    OLE_COLOR m_fillColor = 0;
    LONG m_fillStyle = 2;
    LONG m_lineType = 2;
    SHORT m_cornerDx = 4;
    SHORT m_cornerDy = 4;
};

class CFVPictureBoxDesign : public CFVFieldReferringBox<CFVControlDesign> {
public:
    explicit CFVPictureBoxDesign(CFVControlsDesign* container)
        : CFVFieldReferringBox(container, 7) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kPictureBox; }
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void PaintContent(HDC dc, const RECT& content) override;

    LONG Alignment() const { return m_alignment; }
    LONG SizeMode() const { return m_sizeMode; }
    // Returns the pointer without adding a reference. The box keeps its own through m_picture, so
    // a caller that holds the picture longer than that must add one itself.
    IPicture* Picture() const { return m_picture; }
    void PutAlignment(LONG value, int changeKind);
    void PutSizeMode(LONG value, int changeKind);
    void PutPicture(IPicture* picture, int changeKind);

private:
    LONG m_alignment = 3;
    LONG m_sizeMode = 3;
    CComPtr<IPicture> m_picture;
};

// Rich text boxes and sub reports share CanGrow and CanShrink.
class CFVGrowingBoxDesign : public CFVControlDesign {
public:
    // The starting value of CanGrow is a parameter because the derived kinds differ in it: a rich
    // text box passes FALSE and a sub report passes TRUE. CanShrink starts as FALSE for both.
    CFVGrowingBoxDesign(CFVControlsDesign* container, int controlType, SHORT canGrow)
        : CFVControlDesign(container, controlType), m_canGrow(canGrow) {}
    // The flags are kept as SHORT, and a nonzero value of either sign counts as true.
    bool CanGrow() const { return m_canGrow != 0; }
    bool CanShrink() const { return m_canShrink != 0; }
    void PutCanGrow(SHORT value, int changeKind);
    void PutCanShrink(SHORT value, int changeKind);

protected:
    SHORT m_canGrow;
    SHORT m_canShrink = FALSE;
};

class CFVRichTextBoxDesign : public CFVFieldReferringBox<CFVGrowingBoxDesign> {
public:
    explicit CFVRichTextBoxDesign(CFVControlsDesign* container)
        : CFVFieldReferringBox(container, 6, SHORT(FALSE)) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kRichTextBox; }
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void PaintContent(HDC dc, const RECT& content) override;

    // A reference to the box's own string, so it shows later changes and must not outlive the box.
    // Copy it to keep the old text.
    const CString& Rtf() const { return m_rtf; }
    void PutRtf(const CString& text, int changeKind);

private:
    CString m_rtf;
};

class CFVSubReportDesign : public CFVGrowingBoxDesign {
public:
    explicit CFVSubReportDesign(CFVControlsDesign* container)
        : CFVGrowingBoxDesign(container, 9, TRUE) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kSubReport; }
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
};

// An end point of a line: pixels and units as a CFVLength keeps them.
struct FVLinePoint {
    int pixels = 0;
    double units = 0.0;
};

// The class adds no fields for its end points, only a direction flag for each axis. A rectangle
// alone is not enough: the box from (0,0) to (10,5) fits the segment from (0,0) to (10,5) and also
// the one from (0,5) to (10,0). Whoever changes the rectangle must therefore keep the flags in
// step with it.
class CFVLineDesign : public CFVControlDesign {
public:
    explicit CFVLineDesign(CFVControlsDesign* container) : CFVControlDesign(container, 10) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kLine; }
    CString GetTypeName() const override;
    void LinkReferences() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    RECT ResizeByHandle(int handle) const override;
    void DrawTracker(HDC dc, bool resizing, int handle, const RECT& rect) const override;
    void CommitResize(bool resizing, int handle, const RECT& rect) override;
    int HandleCount() const override { return 2; }
    RECT HandleRect(int handle) const override;
    // Lets code that holds a plain CFVControlDesign pointer tell a line from a box without a cast.
    bool IsLine() const override { return true; }
    // A slanted segment leaves most of its bounding box empty, so a point inside the rectangle can
    // still be far from the line. That is why lines need a hit test of their own.
    bool HitTest(int x, int y) const override;
    void HandleCursor(int handle) const override;
    void PaintContent(HDC dc, const RECT& content) override;
    void Paint(HDC dc, const RECT& r) override;
    void PaintFocus(HDC dc, const RECT& r) override;

    // End points in container coordinates.
    FVLinePoint X1() const;
    FVLinePoint X2() const;
    FVLinePoint Y1() const;
    FVLinePoint Y2() const;
    // Unlike the Put methods below, the pixel and unit setters take no changeKind, so a caller has
    // no way to tell them what kind of undo step the change belongs to.
    void SetX1Pixels(int pixels);
    void SetX2Pixels(int pixels);
    void SetY1Pixels(int pixels);
    void SetY2Pixels(int pixels);
    void SetX1Units(double units);
    void SetX2Units(double units);
    void SetY1Units(double units);
    void SetY2Units(double units);
    bool XDirection() const { return m_xDirection != 0; }
    bool YDirection() const { return m_yDirection != 0; }
    OLE_COLOR PenColor() const { return m_penColor; }
    LONG PenStyle() const { return m_penStyle; }
    SHORT PenWidth() const { return m_penWidth; }
    void PutPenColor(OLE_COLOR value, int changeKind);
    void PutPenStyle(LONG value, int changeKind);
    void PutPenWidth(SHORT value, int changeKind);
    // Both ends of a point row in units: one undo for the pair.
    void PutPoint1(const FVPointValue& units, int changeKind);
    void PutPoint2(const FVPointValue& units, int changeKind);

private:
    // Rebuilds one axis of the rectangle from its two ends.
    void SetHorzEnds(FVLinePoint end1, FVLinePoint end2);
    // Both ends are needed because moving one can carry it past the other. With ends at 10 and 30,
    // moving the first to 50 gives a box from 30 to 50, and the ends have changed places within
    // it.
    void SetVertEnds(FVLinePoint end1, FVLinePoint end2);
    // The end points offset into band-window coordinates, as every box paints.
    POINT WindowPoint(int x, int y) const;
    // Where the drag puts the end of the handle (container coordinates): snapped, inside the
    // container.
    POINT DraggedEnd(int handle) const;
    HPEN CreateLinePen() const;

    OLE_COLOR m_penColor = 0;
    LONG m_penStyle = 0;
    SHORT m_penWidth = 1;
    SHORT m_xDirection = TRUE;
    SHORT m_yDirection = TRUE;
};

} // namespace fvdes
