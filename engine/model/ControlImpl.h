// The implementation of IFVControl shared by the ten control kinds, and of IFVTextBox shared by
// the five text kinds. Kind is the concrete class, I its interface.
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/Controls.h"
#include "engine/model/Font.h"
#include "engine/model/ObjectTransfer.h"
#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"

#include "platform/com/Bstr.h"

namespace fvegn {

// Each kind's table starts from this list, which is a template so that it can serve the builder of
// any kind. A member added to the control needs its key here to be read, and matching lines where
// the control is written and reset.
template <class Builder> void CFVControl::AddSharedKeys(Builder& b) {
    using FVReuse::FVEnumKind;
    b.String("Name", &CFVControl::m_name);
    b.String("Tag", &CFVControl::m_tag);
    b.Color("BackColor", &CFVControl::m_backColor);
    b.Enum("BackStyle", FVEnumKind::BackStyle, &CFVControl::m_backStyle);
    b.Color("ForeColor", &CFVControl::m_foreColor);
    // Registered as flags, unlike the enum keys around it, because several borders can be set
    // together; Anchor below is the same.
    b.Flags("BorderStyles", FVEnumKind::BorderStyles, &CFVControl::m_borderStyles);
    b.Color("BorderColor", &CFVControl::m_borderColor);
    b.Short("BorderWidth", &CFVControl::m_borderWidth);
    b.Flags("Anchor", FVEnumKind::AnchorStyles, &CFVControl::m_anchor);
    b.Enum("AlignColumnSide", FVEnumKind::AlignColumnStyle, &CFVControl::m_alignColumnSide);
    b.Enum("Center", FVEnumKind::CenterStyle, &CFVControl::m_center);
    b.Enum("Dock", FVEnumKind::DockStyle, &CFVControl::m_dock);
    b.String("AlignColumn", &CFVControl::m_alignColumn);
    // The position and size are registered as lengths, while BorderWidth above is a plain short
    // number.
    b.Length("Left", &CFVControl::m_left);
    b.Length("Top", &CFVControl::m_top);
    b.Length("Width", &CFVControl::m_width);
    b.Length("Height", &CFVControl::m_height);
    b.Bool("Visible", &CFVControl::m_visible);
    b.Enum("PrintType", FVEnumKind::PrintType, &CFVControl::m_printType);
}

// Kind must derive from this class and offer a static Table(), since reading casts down to it. The
// values live in CFVControl, outside the template, so code holding a plain CFVControl can use them
// without knowing the kind.
template <class Kind, class I> class CFVControlImpl : public CDispatchImpl<I>, public CFVControl {
public:
    // Goes through I, the only base here that leads to the COM interface; CFVControl is not part
    // of it. The pointer is returned without a reference added, so a caller that keeps it must add
    // one.
    IFVControl* Interface() override { return static_cast<I*>(this); }

    HRESULT _ObjSave() override {
        return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
    }
    HRESULT _ObjLoad() override {
        return LoadFromTransfer([this](TemplateReader& reader) {
            // Resetting first means that a key missing from the text gives the default and not the
            // control's earlier value. It runs inside the callback, so a transfer that fails
            // before reading leaves the control unchanged.
            ResetToDefaults();
            return ReadBody(reader);
        });
    }

    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override { return Put(m_name, BstrToCString(name)); }
    HRESULT get_BackColor(OLE_COLOR* color) override { return CopyValue(m_backColor, color); }
    HRESULT put_BackColor(OLE_COLOR color) override { return Put(m_backColor, color); }
    HRESULT get_ForeColor(OLE_COLOR* color) override { return CopyValue(m_foreColor, color); }
    HRESULT put_ForeColor(OLE_COLOR color) override { return Put(m_foreColor, color); }
    HRESULT get_Font(IFVFont** font) override { return CopyInterface(m_font, font, E_FAIL); }
    HRESULT get_ControlType(FVControlType* type) override { return CopyValue(m_type, type); }
    HRESULT get_Left(double* value) override { return CopyValue(m_left, value); }
    // Moves the control without resizing it: with Left 2 and Width 3 the right edge is at 5, and
    // setting Left to 4 takes it to 7. SetBounds is the call that fixes both edges.
    HRESULT put_Left(double value) override { return Put(m_left, value); }
    HRESULT get_Top(double* value) override { return CopyValue(m_top, value); }
    HRESULT put_Top(double value) override { return Put(m_top, value); }
    HRESULT get_Width(double* value) override { return CopyValue(m_width, value); }
    HRESULT put_Width(double value) override { return Put(m_width, value); }
    HRESULT get_Height(double* value) override { return CopyValue(m_height, value); }
    HRESULT put_Height(double value) override { return Put(m_height, value); }
    HRESULT get_Anchor(FVAnchorStyles* anchor) override { return CopyValue(m_anchor, anchor); }
    HRESULT put_Anchor(FVAnchorStyles anchor) override { return Put(m_anchor, anchor); }
    HRESULT get_Dock(FVDockStyle* dock) override { return CopyValue(m_dock, dock); }
    HRESULT put_Dock(FVDockStyle dock) override { return Put(m_dock, dock); }
    HRESULT get_Center(FVCenterStyle* center) override { return CopyValue(m_center, center); }
    HRESULT put_Center(FVCenterStyle center) override { return Put(m_center, center); }
    HRESULT get_BorderStyles(FVBorderStyles* styles) override {
        return CopyValue(m_borderStyles, styles);
    }
    HRESULT put_BorderStyles(FVBorderStyles styles) override { return Put(m_borderStyles, styles); }
    HRESULT get_BorderWidth(SHORT* width) override { return CopyValue(m_borderWidth, width); }
    HRESULT put_BorderWidth(SHORT width) override { return Put(m_borderWidth, width); }
    HRESULT get_BorderColor(OLE_COLOR* color) override { return CopyValue(m_borderColor, color); }
    HRESULT put_BorderColor(OLE_COLOR color) override { return Put(m_borderColor, color); }
    HRESULT get_AlignColumn(BSTR* column) override { return CopyText(m_alignColumn, column); }
    // The column is kept as text and not as a pointer, and it is not looked up here, so it can be
    // set before such a column exists.
    HRESULT put_AlignColumn(BSTR column) override {
        return Put(m_alignColumn, BstrToCString(column));
    }
    HRESULT get_Parent(IUnknown** parent) override {
        // A control outside any owner has no parent to ask, hence the test before the call.
        return CopyInterface(m_owner ? m_owner->ControlOwnerUnknown() : nullptr, parent);
    }
    HRESULT get_AsTextBox(IFVTextBox** box) override {
        if (!box)
            return E_POINTER;
        // Five kinds share this interface, so there is no single type to compare as AsKind does;
        // the query itself decides. A refusal therefore carries the query's own error code and not
        // the E_FAIL of the other conversions.
        return this->QueryInterface(box);
    }
    // This and the other single-kind conversions succeed for exactly one control type and
    // otherwise give E_FAIL with a null result.
    HRESULT get_AsStaticBox(IFVStaticBox** box) override { return AsKind(fvctStaticBox, box); }
    HRESULT get_AsShapeBox(IFVShapeBox** box) override { return AsKind(fvctShapeBox, box); }
    HRESULT get_AsSystemVarBox(IFVSystemVarBox** box) override {
        return AsKind(fvctSystemVarBox, box);
    }
    HRESULT get_AsFieldBox(IFVFieldBox** box) override { return AsKind(fvctFieldBox, box); }
    HRESULT get_AsSummaryBox(IFVSummaryBox** box) override { return AsKind(fvctSummaryBox, box); }
    HRESULT get_Tag(BSTR* tag) override { return CopyText(m_tag, tag); }
    HRESULT put_Tag(BSTR tag) override { return Put(m_tag, BstrToCString(tag)); }
    HRESULT get_BackStyle(FVBackStyle* style) override { return CopyValue(m_backStyle, style); }
    HRESULT put_BackStyle(FVBackStyle style) override { return Put(m_backStyle, style); }
    HRESULT get_PrintType(FVPrintType* type) override { return CopyValue(m_printType, type); }
    HRESULT put_PrintType(FVPrintType type) override { return Put(m_printType, type); }
    HRESULT get_AlignColumnSide(FVAlignColumnStyle* side) override {
        return CopyValue(m_alignColumnSide, side);
    }
    HRESULT put_AlignColumnSide(FVAlignColumnStyle side) override {
        return Put(m_alignColumnSide, side);
    }
    HRESULT get_Visible(BOOL* visible) override { return CopyValue(m_visible, visible); }
    // Narrowed to the stored SHORT; 1 and -1, the usual values for true, both stay nonzero.
    HRESULT put_Visible(BOOL visible) override { return Put(m_visible, SHORT(visible)); }
    HRESULT get_AsPictureBox(IFVPictureBox** box) override { return AsKind(fvctPictureBox, box); }
    HRESULT get_AsRichTextBox(IFVRichTextBox** box) override {
        return AsKind(fvctRichTextBox, box);
    }
    HRESULT get_AsMemoBox(IFVMemoBox** box) override { return AsKind(fvctMemoBox, box); }
    HRESULT get_AsSubReport(IFVSubReport** box) override { return AsKind(fvctSubReport, box); }
    HRESULT get_AsLine(IFVLine** line) override { return AsKind(fvctLine, line); }
    HRESULT SetBounds(double left, double top, double right, double bottom) override {
        // Written as negated comparisons so that a NaN edge is refused too, as any comparison with
        // NaN is false. Equal edges pass and give a zero width or height. The test comes before
        // the first assignment, so a refused call changes nothing.
        if (!(left <= right) || !(top <= bottom))
            return E_INVALIDARG;
        m_left = left;
        m_top = top;
        // Edges are turned into sizes: bounds of 1, 2, 4 and 2.5 give Left 1, Top 2, Width 3 and
        // Height 0.5.
        m_width = right - left;
        m_height = bottom - top;
        return S_OK;
    }
    // The number is the place asked for in the owner's collection: -1 for the front and 0 for the
    // back.
    HRESULT BringToFront() override { return MoveInOwner(-1); }
    HRESULT SendToBack() override { return MoveInOwner(0); }
    HRESULT get__RealViewBackColor(OLE_COLOR* color) override {
        // Any style other than fvbkNormal shows the owner's colour. It is worked out on each call
        // and not stored, so a change of the owner's colour or of the style shows at once.
        return CopyValue(m_backStyle == fvbkNormal ? m_backColor : OwnerBackColor(), color);
    }

protected:
    // The type passed by the concrete class must match I, because AsKind trusts it when choosing
    // which interface to ask for.
    explicit CFVControlImpl(FVControlType type) : CFVControl(type) {}

    template <class Q> HRESULT AsKind(FVControlType type, Q** box) {
        if (!box)
            return E_POINTER;
        *box = nullptr;
        // The type is tested before the query, so a mismatch gives E_FAIL and leaves the null set
        // above. On success the caller receives a reference and must release it.
        if (m_type != type)
            return E_FAIL;
        return this->QueryInterface(box);
    }
    // Lets code that knows only CFVControl read with the concrete kind's table, whose entries may
    // point to members that only Kind has. Blocks inside the control's own block go to the nested
    // reader.
    bool ReadKindBlock(TemplateReader& reader, const NestedBlockReader& nested) override {
        return ReadObjectBlock(reader, static_cast<Kind*>(this), Kind::Table(), nested);
    }

private:
    // The control itself moves, whatever its name: names may be empty or repeated.
    HRESULT MoveInOwner(LONG orderNo) {
        // Fails without moving anything when the control has no owner or the owner has no control
        // collection.
        CFVControls* controls = m_owner ? m_owner->ControlOwnerControls() : nullptr;
        if (!controls)
            return E_UNEXPECTED;
        return controls->MoveControl(this, orderNo);
    }
};

// IFVTextBox over IFVControl: the layout flags shared by the five text kinds.
template <class Kind, class I> class CFVTextBoxImpl : public CFVControlImpl<Kind, I> {
public:
    // The flags are BOOL in the interface but stored as SHORT, like those of the base control.
    HRESULT get_WordWrap(BOOL* value) override { return CopyValue(m_wordWrap, value); }
    HRESULT put_WordWrap(BOOL value) override { return Put(m_wordWrap, value); }
    HRESULT get_EndEllipsis(BOOL* value) override { return CopyValue(m_endEllipsis, value); }
    HRESULT put_EndEllipsis(BOOL value) override { return Put(m_endEllipsis, value); }
    HRESULT get_CanGrow(BOOL* value) override { return CopyValue(m_canGrow, value); }
    HRESULT put_CanGrow(BOOL value) override { return Put(m_canGrow, value); }
    HRESULT get_CanShrink(BOOL* value) override { return CopyValue(m_canShrink, value); }
    HRESULT put_CanShrink(BOOL value) override { return Put(m_canShrink, value); }
    HRESULT get_TextAlign(FVTextAlign* align) override { return CopyValue(m_textAlign, align); }
    HRESULT put_TextAlign(FVTextAlign align) override { return Put(m_textAlign, align); }
    // The two money flags are reset with the other text members but are not among the shared text
    // box keys below. A kind that keeps them in its template has to read and write them itself.
    HRESULT get_ShowMoneyLabel(BOOL* value) override { return CopyValue(m_showMoneyLabel, value); }
    HRESULT put_ShowMoneyLabel(BOOL value) override { return Put(m_showMoneyLabel, value); }
    HRESULT get_ShowMoneyLine(BOOL* value) override { return CopyValue(m_showMoneyLine, value); }
    HRESULT put_ShowMoneyLine(BOOL value) override { return Put(m_showMoneyLine, value); }

protected:
    explicit CFVTextBoxImpl(FVControlType type) : CFVControlImpl<Kind, I>(type) {}

    // The shared keys and the text box keys, in the order every text kind's table has them.
    template <class Builder> static void AddTextBoxKeys(Builder& b) {
        // The shared keys come first, so a kind's own table calls this one function and must not
        // add the shared keys again.
        CFVControl::AddSharedKeys(b);
        b.Bool("CanGrow", &CFVTextBoxImpl::m_canGrow);
        b.Bool("CanShrink", &CFVTextBoxImpl::m_canShrink);
        b.Bool("WordWrap", &CFVTextBoxImpl::m_wordWrap);
        b.Bool("EndEllipsis", &CFVTextBoxImpl::m_endEllipsis);
        b.Enum("TextAlign", FVReuse::FVEnumKind::TextAlign, &CFVTextBoxImpl::m_textAlign);
    }
    // Writes a key only when its value differs from what SetTextBoxDefaults sets. A box with word
    // wrap on and the rest at defaults writes WordWrap alone. The keys of CFVControl are not
    // written here.
    void WriteTextBoxKeys(TemplateWriter& writer) const {
        if (m_canGrow)
            writer.WriteBool("CanGrow", m_canGrow);
        if (m_canShrink)
            writer.WriteBool("CanShrink", m_canShrink);
        if (m_wordWrap)
            writer.WriteBool("WordWrap", m_wordWrap);
        if (m_endEllipsis)
            writer.WriteBool("EndEllipsis", m_endEllipsis);
        // The default alignment is named in three places: here, in SetTextBoxDefaults and at the
        // member. Changing just one would make an omitted key read back as a different alignment.
        if (m_textAlign != fvtaMiddleLeft)
            writer.WriteEnum("TextAlign", FVReuse::FVEnumKind::TextAlign, m_textAlign);
    }
    // Covers the members of this class only; a kind's reset has to deal with the base control's
    // members separately.
    void SetTextBoxDefaults() {
        m_canGrow = m_canShrink = m_wordWrap = m_endEllipsis = 0;
        m_textAlign = fvtaMiddleLeft;
        m_showMoneyLabel = m_showMoneyLine = 0;
    }

    // The initial values equal those of SetTextBoxDefaults, so a new box and a reset one agree.
    SHORT m_canGrow = 0;
    SHORT m_canShrink = 0;
    SHORT m_wordWrap = 0;
    SHORT m_endEllipsis = 0;
    FVTextAlign m_textAlign = fvtaMiddleLeft;
    SHORT m_showMoneyLabel = 0;
    SHORT m_showMoneyLine = 0;
};

} // namespace fvegn
