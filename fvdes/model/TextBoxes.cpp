/*
 * Models the boxes that show text and shares their layout, painting and sizing in one base class.
 * Each kind supplies its text through GetDisplayText, and the base measures and draws that. Load
 * copies the engine box and turns field and parameter names into links to model elements, dropping
 * names it cannot find; SaveTo writes the names of the linked elements back. The Put setters serve
 * edits: they do nothing for an unchanged value, and those that resolve names refuse an unknown
 * one before any undo is recorded.
 */
#include "fvdes/model/TextBoxes.h"

#include "fvdes/control/Designer.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/Drawing.h"
#include "reuse/EnumTable.h"
#include "reuse/FVException.h"

#include "fvegn30/FVControls.h"
#include "fvegn30/FVFont.h"

#include <algorithm>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// The three values are 16 plus 1, 2 or 4; the middle ones below are 32 plus the same. PaintContent
// treats whatever is neither top nor middle as bottom.
bool IsTopAlignment(LONG align) {
    return align == 17 || align == 18 || align == 20;
}

bool IsMiddleAlignment(LONG align) {
    return align == 33 || align == 34 || align == 36;
}

// A missing font or a failed read counts as not underlined.
bool IsUnderlined(IFont* font) {
    BOOL underline = FALSE;
    return font && SUCCEEDED(font->get_Underline(&underline)) && underline;
}

CString EnumKeyword(FVReuse::FVEnumKind kind, LONG value) {
    CString keyword;
    FVReuse::GetEnumTable(kind).NameFromValue(value, keyword);
    return keyword;
}

} // namespace

// The field-name setter of field, picture and rich text boxes.
void PutFieldReferenceByName(CFVControlDesign& box, FVFieldRef& reference, const CString& name,
                             int changeKind) {
    // Giving the name already held is no edit. An empty name leaves field null further down and so
    // clears the reference.
    if (reference.Name() == name)
        return;
    CFVFieldDesign* field = nullptr;
    CFVReportDesign* root = box.Root();
    if (!name.IsEmpty() && root && root->DetailGrid()) {
        field = root->FieldByName(name);
        if (!field)
            throw CFVException(FVReuse::IDS_FVD_NO_SUCH_FIELD, name);
    } else if (!name.IsEmpty()) {
        // Without a root or a detail grid there are no fields to refer to, so a name that is not
        // empty is refused.
        throw CFVException(FVReuse::IDS_FVD_NO_SUCH_FIELD, name);
    }
    // A text that differs from the held name can still lead to the same field; that changes
    // nothing and must not leave an undo step.
    if (field == reference.Target())
        return;
    // Recorded before the reference changes, so that the undo step holds the old one.
    box.RecordPropertyUndo(changeKind);
    reference.Set(field);
    box.Invalidate();
}

// Text boxes

void CFVTextBoxDesign::Load(IFVObject* object, int flags) {
    CFVControlDesign::Load(object, flags);
    CComPtr<IFVTextBox> box = QueryEngine<IFVTextBox>(object);
    // An object that is no text box leaves the properties as they are, whereas SaveTo throws in
    // the same case.
    if (!box)
        return;
    m_canGrow = GetEngineValue(box.p, &IFVTextBox::get_CanGrow, BOOL(FALSE)) ? TRUE : FALSE;
    m_canShrink = GetEngineValue(box.p, &IFVTextBox::get_CanShrink, BOOL(FALSE)) ? TRUE : FALSE;
    m_endEllipsis = GetEngineValue(box.p, &IFVTextBox::get_EndEllipsis, BOOL(FALSE)) ? TRUE : FALSE;
    // The font is reached in two steps: the engine box has its own font object, and that one holds
    // the OLE font kept here.
    CComPtr<IFVFont> font = GetEngineChild<IFVFont>(box.p, &IFVTextBox::get_Font);
    m_font = GetEngineChild<IFont>(font.p, &IFVFont::get_OleFont);
    // The present alignment is passed as the fallback, so a failed read keeps it; the flags fall
    // back to FALSE.
    m_textAlign =
        GetEngineValue(box.p, &IFVTextBox::get_TextAlign, static_cast<FVTextAlign>(m_textAlign));
    m_wordWrap = GetEngineValue(box.p, &IFVTextBox::get_WordWrap, BOOL(FALSE)) ? TRUE : FALSE;
}

void CFVTextBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVControlDesign::SaveTo(object, flags);
    CComPtr<IFVTextBox> box = QueryEngine<IFVTextBox>(object);
    // Returning quietly would write a template that lacks this box's properties, so the save fails
    // instead.
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    box->put_CanGrow(m_canGrow);
    box->put_CanShrink(m_canShrink);
    box->put_EndEllipsis(m_endEllipsis);
    // With no font of its own the box writes none, and the engine box keeps the font it has.
    if (m_font) {
        CComPtr<IFVFont> font = GetEngineChild<IFVFont>(box.p, &IFVTextBox::get_Font);
        if (font)
            font->put_OleFont(m_font);
    }
    box->put_TextAlign(static_cast<FVTextAlign>(m_textAlign));
    box->put_WordWrap(m_wordWrap);
}

void CFVTextBoxDesign::PaintContent(HDC dc, const RECT& content) {
    // The content rectangle shrunk to the text's margins.
    RECT r{content.left + 2, content.top + 1, content.right - 1, content.bottom - 1};
    CFVFontSelector font(dc, m_font);
    const CString text = GetDisplayText();
    // Top-aligned text already starts where the rectangle does, so it needs no measuring; the
    // other alignments move the top edge according to the text's height.
    if (!IsTopAlignment(m_textAlign)) {
        const SIZE size = FVReuse::MeasureText(dc, text, m_wordWrap, IsUnderlined(EffectiveFont()),
                                               r.right - r.left);
        const int h = size.cy;
        if (IsMiddleAlignment(m_textAlign)) {
            // Text 16 high in a rectangle from 0 to 40 gives d = 12 and starts at 12. Text 50 high
            // would give -5, which is raised to 0 so that the text starts at the top edge and
            // loses its end, not its beginning.
            const int d = std::max(0, (r.bottom - r.top - h) / 2);
            r.top += d;
            // Ends the rectangle one pixel below the text where there is room: in the example
            // above the bottom goes from 40 to 29.
            if (r.bottom >= r.top + h + 1)
                r.bottom = r.top + h + 1;
        } else if (r.top <= r.bottom - h) {
            // Bottom alignment: text 16 high in 0 to 40 starts at 24. Text too high for the
            // rectangle does not get here and starts at the top, so its first lines stay visible.
            r.top = r.bottom - h;
        }
    }
    FVReuse::DrawTextInRect(dc, text, r, m_textAlign, m_wordWrap, m_endEllipsis);
}

// Gives the box size the text needs, borders and margins included, for a box of the given width.
// For width 100, a border of 1 on all four sides and text measured as 60 by 16, the text may use
// 95 and the result is 65 by 20.
SIZE CFVTextBoxDesign::MeasureDisplayText(HDC dc, int width) const {
    CFVFontSelector font(dc, EffectiveFont());
    const CString text = GetDisplayText();
    // A border takes room on a side only when its style bit is set: bits 1 and 4 add to the width,
    // bits 2 and 8 to the height.
    const int horizontal =
        ((m_borderStyles & 1) ? m_borderWidth : 0) + ((m_borderStyles & 4) ? m_borderWidth : 0);
    const int vertical =
        ((m_borderStyles & 2) ? m_borderWidth : 0) + ((m_borderStyles & 8) ? m_borderWidth : 0);
    // The 3 is the horizontal margin PaintContent leaves, 2 on the left and 1 on the right. Change
    // both places together, or sized boxes will no longer fit their text.
    const int available = width - 3 - horizontal;
    const SIZE size =
        FVReuse::MeasureText(dc, text, m_wordWrap, IsUnderlined(EffectiveFont()), available);
    // Puts back what was taken from the width, and adds the vertical margin of 1 above and 1
    // below.
    return SIZE{size.cx + horizontal + 3, size.cy + vertical + 2};
}

// The text is measured at the 96-dot reference, as pages lay it out, and the size taken to the
// surface's scale: a box sized to its text keeps the same units on every screen.
void CFVTextBoxDesign::SizeToContent() {
    HDC dc = Designer() ? Designer()->MeasureDC() : nullptr;
    const CFVReportDesign* root = Root();
    // Without a device context to measure with, or a root to give the scale, the box keeps its
    // size.
    if (!dc || !root)
        return;
    // The present width limits the wrapping. On a 144-dot screen a box 150 pixels wide is measured
    // as 100, and a result of 64 by 20 becomes 96 by 30 on the surface.
    const SIZE size = MeasureDisplayText(dc, root->HorzAxis().ToReference(Width().Pixels()));
    SetWidthPixels(root->HorzAxis().FromReference(size.cx));
    SetHeightPixels(root->VertAxis().FromReference(size.cy));
    SetDirty();
}

// Growing and shrinking have no part in PaintContent, so these two setters ask for no repaint.
void CFVTextBoxDesign::PutCanGrow(SHORT value, int changeKind) {
    StoreFlag(m_canGrow, value, changeKind);
}

void CFVTextBoxDesign::PutCanShrink(SHORT value, int changeKind) {
    StoreFlag(m_canShrink, value, changeKind);
}

void CFVTextBoxDesign::PutEndEllipsis(SHORT value, int changeKind) {
    // The ellipsis, the alignment and the word wrap change what is drawn, so their setters
    // repaint, but only after a real change.
    if (!StoreFlag(m_endEllipsis, value, changeKind))
        return;
    Invalidate();
}

void CFVTextBoxDesign::PutTextAlign(LONG value, int changeKind) {
    if (StoreProperty(m_textAlign, value, changeKind))
        Invalidate();
}

void CFVTextBoxDesign::PutWordWrap(SHORT value, int changeKind) {
    if (!StoreFlag(m_wordWrap, value, changeKind))
        return;
    Invalidate();
}

// Static box

CString CFVStaticBoxDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_STATICBOX, IDS_TYPE_STATICBOX + 1);
}

// A new box shows its own name until it is given a text; a text that is already there is kept.
void CFVStaticBoxDesign::OnNameInitialized() {
    if (m_text.IsEmpty())
        m_text = GetName();
}

CString CFVStaticBoxDesign::GetDisplayText() const {
    // A linked parameter takes precedence and shows as its name between # signs. m_text is left
    // alone, so it shows again once the link is cleared.
    if (Parameter())
        return "#" + m_reference.Name() + "#";
    return m_text;
}

void CFVStaticBoxDesign::Load(IFVObject* object, int flags) {
    CFVTextBoxDesign::Load(object, flags);
    CComPtr<IFVStaticBox> box = QueryEngine<IFVStaticBox>(object);
    m_text = GetEngineText(box.p, &IFVStaticBox::get_Text);
    const CString parameter = GetEngineText(box.p, &IFVStaticBox::get_Parameter);
    CFVReportDesign* root = Root();
    if (!parameter.IsEmpty() && root) {
        // The lookup gives -1 for an unknown name, which leads to no parameter: the box loads
        // without a link and no error is raised.
        if (CFVParameterDesign* found = root->ParameterAt(root->IndexOfParameterByName(parameter)))
            m_reference.Set(found);
    }
}

void CFVStaticBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVTextBoxDesign::SaveTo(object, flags);
    CComPtr<IFVStaticBox> box = QueryEngine<IFVStaticBox>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    // Text and parameter are both written, so the text hidden behind a parameter survives a save
    // and a load.
    PutEngineText(box.p, &IFVStaticBox::put_Text, m_text);
    PutEngineText(box.p, &IFVStaticBox::put_Parameter, m_reference.Name());
}

void CFVStaticBoxDesign::PutText(const CString& text, int changeKind) {
    if (StoreProperty(m_text, text, changeKind))
        Invalidate();
}

// Records no undo; PutParameterName does that before it calls this.
void CFVStaticBoxDesign::SetParameter(CFVParameterDesign* parameter) {
    m_reference.Set(parameter);
    Invalidate();
}

void CFVStaticBoxDesign::PutParameterName(const CString& name, int changeKind) {
    if (m_reference.Name() == name)
        return;
    CFVParameterDesign* parameter = nullptr;
    // An empty name skips the lookup and clears the link. An unknown name throws while the box is
    // still unchanged.
    if (!name.IsEmpty()) {
        CFVReportDesign* root = Root();
        parameter = root ? root->ParameterAt(root->IndexOfParameterByName(name)) : nullptr;
        if (!parameter)
            throw CFVException(FVReuse::IDS_FVD_NO_SUCH_PARAMETER, name);
    }
    // Parameter names are found regardless of letter case, so "total" leads to a linked "Total"
    // and is no change.
    if (parameter == Parameter())
        return;
    RecordPropertyUndo(changeKind);
    SetParameter(parameter);
}

// Memo box

CString CFVMemoBoxDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_MEMOBOX, IDS_TYPE_MEMOBOX + 1);
}

// As with the static box, the name serves as the first text unless one is present.
void CFVMemoBoxDesign::OnNameInitialized() {
    if (m_text.IsEmpty())
        m_text = GetName();
}

void CFVMemoBoxDesign::Load(IFVObject* object, int flags) {
    CFVTextBoxDesign::Load(object, flags);
    CComPtr<IFVMemoBox> box = QueryEngine<IFVMemoBox>(object);
    m_text = GetEngineText(box.p, &IFVMemoBox::get_Text);
}

void CFVMemoBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVTextBoxDesign::SaveTo(object, flags);
    CComPtr<IFVMemoBox> box = QueryEngine<IFVMemoBox>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(box.p, &IFVMemoBox::put_Text, m_text);
}

void CFVMemoBoxDesign::PutText(const CString& text, int changeKind) {
    if (StoreProperty(m_text, text, changeKind))
        Invalidate();
}

// System variable box

CString CFVSystemVarBoxDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_SYSTEMVARBOX, IDS_TYPE_SYSTEMVARBOX + 1);
}

CString CFVSystemVarBoxDesign::GetDisplayText() const {
    // The design shows the variable's keyword between # signs in place of its value.
    return "#" + EnumKeyword(FVReuse::FVEnumKind::SystemVarType, m_systemVar) + "#";
}

void CFVSystemVarBoxDesign::Load(IFVObject* object, int flags) {
    CFVTextBoxDesign::Load(object, flags);
    CComPtr<IFVSystemVarBox> box = QueryEngine<IFVSystemVarBox>(object);
    m_format = GetEngineText(box.p, &IFVSystemVarBox::get_Format);
    m_systemVar = GetEngineValue(box.p, &IFVSystemVarBox::get_SystemVar,
                                 static_cast<FVSystemVarType>(m_systemVar));
}

void CFVSystemVarBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVTextBoxDesign::SaveTo(object, flags);
    CComPtr<IFVSystemVarBox> box = QueryEngine<IFVSystemVarBox>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(box.p, &IFVSystemVarBox::put_Format, m_format);
    box->put_SystemVar(static_cast<FVSystemVarType>(m_systemVar));
}

// The format does not appear in the display text, so nothing is repainted.
void CFVSystemVarBoxDesign::PutFormat(const CString& format, int changeKind) {
    StoreProperty(m_format, format, changeKind);
}

void CFVSystemVarBoxDesign::PutSystemVar(LONG value, int changeKind) {
    if (StoreProperty(m_systemVar, value, changeKind))
        Invalidate();
}

// Field box

CString CFVFieldBoxDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_FIELDBOX, IDS_TYPE_FIELDBOX + 1);
}

CString CFVFieldBoxDesign::GetDisplayText() const {
    // Without a field the text is empty, so that a bare "##" is not shown.
    return m_reference.Target() ? "#" + m_reference.Name() + "#" : CString();
}

void CFVFieldBoxDesign::Load(IFVObject* object, int flags) {
    CFVTextBoxDesign::Load(object, flags);
    CComPtr<IFVFieldBox> box = QueryEngine<IFVFieldBox>(object);
    const CString name = GetEngineText(box.p, &IFVFieldBox::get_DataField);
    CFVReportDesign* root = Root();
    if (!name.IsEmpty() && root && root->DetailGrid()) {
        // An unknown name is passed over here so that the rest of the report still loads; the
        // setter by name throws for it.
        if (CFVFieldDesign* field = root->FieldByName(name))
            m_reference.Set(field);
    }
}

void CFVFieldBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVTextBoxDesign::SaveTo(object, flags);
    CComPtr<IFVFieldBox> box = QueryEngine<IFVFieldBox>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(box.p, &IFVFieldBox::put_DataField, m_reference.Name());
}

// Summary box

CString CFVSummaryBoxDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_SUMMARYBOX, IDS_TYPE_SUMMARYBOX + 1);
}

// Joins the names as "A;B", with no separator at the end. Display, saving and comparing use this
// text, and FieldsByNames reads it back. The names are taken from the fields on each call, so a
// renamed field appears under its new name.
CString CFVSummaryBoxDesign::DataFieldNames() const {
    CString names;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            names += ";";
        names += m_fields[i]->GetName();
    }
    return names;
}

// With a keyword F and the fields A and B the text is "F(#A;B#)"; with no fields it is "F()".
CString CFVSummaryBoxDesign::GetDisplayText() const {
    CString text = EnumKeyword(FVReuse::FVEnumKind::SummaryFun, m_summaryFun) + "(";
    if (!m_fields.empty())
        text += "#" + DataFieldNames() + "#";
    return text + ")";
}

// The quiet form skips names it cannot find, as loading needs; otherwise the first unknown name
// throws, as an edit needs. The fields come in the order of the text.
std::vector<CFVFieldDesign*> CFVSummaryBoxDesign::FieldsByNames(const CString& names,
                                                                bool quiet) const {
    std::vector<CFVFieldDesign*> fields;
    const CFVReportDesign* root = Root();
    if (names.IsEmpty() || !root || !root->DetailGrid())
        return fields;
    int start = 0;
    // For "A;B" the first pass takes A and moves start to 2; the second finds no semicolon, ends
    // at the length 3 and takes B. Since start may equal the length, "A;" yields an empty second
    // name, which is looked up like the others.
    while (start <= names.GetLength()) {
        int end = names.Find(';', start);
        if (end < 0)
            end = names.GetLength();
        const CString name = names.Mid(start, end - start);
        start = end + 1;
        if (CFVFieldDesign* field = root->FieldByName(name))
            fields.push_back(field);
        else if (!quiet)
            throw CFVException(FVReuse::IDS_FVD_NO_SUCH_FIELD, name);
        if (end == names.GetLength())
            break;
    }
    return fields;
}

void CFVSummaryBoxDesign::SetFields(std::vector<CFVFieldDesign*> fields) {
    // The old fields must drop this box before the list is replaced, because the list is what
    // tells which fields know it. The new ones are told afterwards.
    for (CFVFieldDesign* field : m_fields)
        field->RemoveReferrer(this);
    m_fields = std::move(fields);
    for (CFVFieldDesign* field : m_fields)
        field->AddReferrer(this);
}

void CFVSummaryBoxDesign::PutDataFieldNames(const CString& names, int changeKind) {
    if (names == DataFieldNames())
        return;
    // Resolved before the undo is recorded, so an unknown name leaves both the box and the undo
    // history as they were.
    std::vector<CFVFieldDesign*> fields = FieldsByNames(names, false);
    // Compares the fields in order, so the same fields in another order count as a change.
    if (fields == m_fields)
        return;
    RecordPropertyUndo(changeKind);
    SetFields(std::move(fields));
}

void CFVSummaryBoxDesign::PutFormat(const CString& format, int changeKind) {
    StoreProperty(m_format, format, changeKind);
}

// The function's keyword is part of the display text, hence the repaint.
void CFVSummaryBoxDesign::PutSummaryFun(LONG value, int changeKind) {
    if (StoreProperty(m_summaryFun, value, changeKind))
        Invalidate();
}

void CFVSummaryBoxDesign::Load(IFVObject* object, int flags) {
    CFVTextBoxDesign::Load(object, flags);
    CComPtr<IFVSummaryBox> box = QueryEngine<IFVSummaryBox>(object);
    m_format = GetEngineText(box.p, &IFVSummaryBox::get_Format);
    m_summaryFun = GetEngineValue(box.p, &IFVSummaryBox::get_SummaryFun,
                                  static_cast<FVSummaryFun>(m_summaryFun));
    // Fills the list without telling the fields; LinkAll registers this box with them.
    m_fields = FieldsByNames(GetEngineText(box.p, &IFVSummaryBox::get_DataField), true);
}

void CFVSummaryBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVTextBoxDesign::SaveTo(object, flags);
    CComPtr<IFVSummaryBox> box = QueryEngine<IFVSummaryBox>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(box.p, &IFVSummaryBox::put_Format, m_format);
    box->put_SummaryFun(static_cast<FVSummaryFun>(m_summaryFun));
    PutEngineText(box.p, &IFVSummaryBox::put_DataField, DataFieldNames());
}

void CFVSummaryBoxDesign::OnTargetDeleted(CFVDesignElement* target) {
    CFVControlDesign::OnTargetDeleted(target);
    // Removes each occurrence of the deleted element. The field is not asked to drop this box,
    // since it is going away itself; a target that is not in the list changes nothing.
    std::erase(m_fields, target);
}

void CFVSummaryBoxDesign::LinkTarget(CFVDesignElement* target, int targetKind) {
    CFVControlDesign::LinkTarget(target, targetKind);
    // Other kinds are left to the base class; the cast below is valid for this kind alone.
    if (targetKind != fvpkField)
        return;
    auto* field = static_cast<CFVFieldDesign*>(target);
    // A field that already knows this box is not added again, so repeated calls do not make it
    // count twice. A new one goes to the end of the list, whatever place it had before.
    if (field->HasReferrer(this))
        return;
    m_fields.push_back(field);
    field->AddReferrer(this);
}

void CFVSummaryBoxDesign::LinkAll() {
    CFVControlDesign::LinkAll();
    // Does not check for an earlier registration, so it is meant for a list whose fields have not
    // been told yet, as after Load.
    for (CFVFieldDesign* field : m_fields)
        field->AddReferrer(this);
}

void CFVSummaryBoxDesign::UnlinkAll() {
    CFVControlDesign::UnlinkAll();
    // The fields are told before the list is cleared, while it still names them. Afterwards the
    // box has no fields, so LinkAll alone does not bring them back; LinkTarget or SetFields has
    // to.
    for (CFVFieldDesign* field : m_fields)
        field->RemoveReferrer(this);
    m_fields.clear();
}

} // namespace fvdes
