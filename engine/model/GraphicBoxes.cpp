/*
 * Implements the table of template keys, the writing, the defaults and the run-time content of
 * five control kinds. For each kind, Table binds keys to members for reading, WriteOwnKeys writes
 * the values that differ from the defaults, and SetKindDefaults restores those defaults, so the
 * three must change together. Picture and rich-text boxes also look up their data field in the
 * report and keep the result until a binding stamp reports it stale. The rich-text box works
 * through one hidden rich-edit window, which is refilled whenever content is prepared.
 */
#include "engine/model/GraphicBoxes.h"

#include "engine/generate/Parameters.h"
#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/ImplCast.h"

#include "reuse/Drawing.h"
#include "reuse/RichText.h"
#include "reuse/TextHelpers.h"

#include "platform/rich/RichEdit.h"

#include "platform/base/Gb18030.h"
#include "platform/com/TaskMem.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// The pen of the shape box and the line, each key when it is not at its default.
void WritePenKeys(TemplateWriter& writer, OLE_COLOR color, SHORT width, FVPenStyle style) {
    // Black, width 1 and solid are also what SetKindDefaults sets for both kinds; a default
    // changed in one place only would alter pens on reloading.
    if (color != 0)
        writer.WriteColor("PenColor", color);
    if (width != 1)
        writer.WriteInt("PenWidth", width);
    if (style != fvpsSolid)
        writer.WriteEnum("PenStyle", FVEnumKind::PenStyle, style);
}

} // namespace

// Shape box.

const PropertyTable& CFVShapeBox::Table() {
    // Built once, at the first call. The shared keys are added first, then those of this kind,
    // each bound to the member it fills.
    static const PropertyTable table = MakePropertyTable<CFVShapeBox>([](auto& b) {
        AddSharedKeys(b);
        b.Enum("ShapeType", FVEnumKind::ShapeType, &CFVShapeBox::m_shapeType);
        b.Color("PenColor", &CFVShapeBox::m_penColor);
        b.Short("PenWidth", &CFVShapeBox::m_penWidth);
        b.Enum("PenStyle", FVEnumKind::PenStyle, &CFVShapeBox::m_penStyle);
        b.Color("FillColor", &CFVShapeBox::m_fillColor);
        b.Enum("FillStyle", FVEnumKind::BackStyle, &CFVShapeBox::m_fillStyle);
        b.Enum("LineType", FVEnumKind::LineType, &CFVShapeBox::m_lineType);
        b.Short("CornerDx", &CFVShapeBox::m_cornerDx);
        b.Short("CornerDy", &CFVShapeBox::m_cornerDy);
    });
    return table;
}

// The shape type is compared first, because the last three keys depend on it: a line type set on a
// rounded rectangle, for example, is not saved and is back at its default after reloading.
void CFVShapeBox::WriteOwnKeys(TemplateWriter& writer) const {
    if (m_shapeType != fvsbtRoundRect)
        writer.WriteEnum("ShapeType", FVEnumKind::ShapeType, m_shapeType);
    WritePenKeys(writer, m_penColor, m_penWidth, m_penStyle);
    if (m_fillColor != 0)
        writer.WriteColor("FillColor", m_fillColor);
    if (m_fillStyle != fvbkTransparent)
        writer.WriteEnum("FillStyle", FVEnumKind::BackStyle, m_fillStyle);
    // The line type and the corners count only for the shapes that use them.
    if (m_shapeType == fvsbtLine && m_lineType != fvltTopLeftToTopRight)
        writer.WriteEnum("LineType", FVEnumKind::LineType, m_lineType);
    if (m_shapeType == fvsbtRoundRect && m_cornerDx != 4)
        writer.WriteInt("CornerDx", m_cornerDx);
    if (m_shapeType == fvsbtRoundRect && m_cornerDy != 4)
        writer.WriteInt("CornerDy", m_cornerDy);
}

// Repeats the member initializers of the class, and these are the values that WriteOwnKeys leaves
// out.
void CFVShapeBox::SetKindDefaults() {
    m_shapeType = fvsbtRoundRect;
    m_penColor = 0;
    m_penStyle = fvpsSolid;
    m_penWidth = 1;
    m_fillColor = 0;
    m_fillStyle = fvbkTransparent;
    m_lineType = fvltTopLeftToTopRight;
    m_cornerDx = 4;
    m_cornerDy = 4;
}

// Line.

const PropertyTable& CFVLine::Table() {
    static const PropertyTable table = MakePropertyTable<CFVLine>([](auto& b) {
        AddSharedKeys(b);
        b.Color("PenColor", &CFVLine::m_penColor);
        b.Short("PenWidth", &CFVLine::m_penWidth);
        b.Enum("PenStyle", FVEnumKind::PenStyle, &CFVLine::m_penStyle);
        b.Bool("L2R", &CFVLine::m_l2r);
        b.Bool("U2D", &CFVLine::m_u2d);
    });
    return table;
}

void CFVLine::WriteOwnKeys(TemplateWriter& writer) const {
    WritePenKeys(writer, m_penColor, m_penWidth, m_penStyle);
    // Only a reversed direction is written, since a missing key stands for left to right and top
    // to bottom.
    if (!m_l2r)
        writer.WriteBool("L2R", m_l2r);
    if (!m_u2d)
        writer.WriteBool("U2D", m_u2d);
}

void CFVLine::SetKindDefaults() {
    m_penColor = 0;
    m_penStyle = fvpsSolid;
    m_penWidth = 1;
    m_l2r = 1;
    m_u2d = 1;
}

// Stores two ends as a left edge, a width that is not negative, and a direction. Ends 50 and 20
// give left 20, width 30 and m_l2r 0, from which X1() returns 50 again. Equal ends count as left
// to right with width 0.
void CFVLine::SetHorizontal(double x1, double x2) {
    m_l2r = x1 <= x2;
    m_left = std::min(x1, x2);
    m_width = std::max(x1, x2) - m_left;
}

// The vertical twin of SetHorizontal: ends 80 and 30 give top 30, height 50 and m_u2d 0.
void CFVLine::SetVertical(double y1, double y2) {
    m_u2d = y1 <= y2;
    m_top = std::min(y1, y2);
    m_height = std::max(y1, y2) - m_top;
}

HRESULT CFVLine::get_X1(double* value) {
    return CopyValue(X1(), value);
}
HRESULT CFVLine::put_X1(double value) {
    // X2() is evaluated before the members change, so the other end stays where it was. For a line
    // from 10 to 40, setting X1 to 60 gives left 40, width 20 and a reversed direction.
    SetHorizontal(value, X2());
    return S_OK;
}
HRESULT CFVLine::get_Y1(double* value) {
    return CopyValue(Y1(), value);
}
HRESULT CFVLine::put_Y1(double value) {
    SetVertical(value, Y2());
    return S_OK;
}
HRESULT CFVLine::get_X2(double* value) {
    return CopyValue(X2(), value);
}
HRESULT CFVLine::put_X2(double value) {
    // Here X1() is the end that is kept, again read before SetHorizontal overwrites the members it
    // is computed from.
    SetHorizontal(X1(), value);
    return S_OK;
}
HRESULT CFVLine::get_Y2(double* value) {
    return CopyValue(Y2(), value);
}
HRESULT CFVLine::put_Y2(double value) {
    SetVertical(Y1(), value);
    return S_OK;
}

// Picture box.

CFVPictureBox::CFVPictureBox() : CFVControlImpl(fvctPictureBox) {}

// Defined here rather than in the header, which only forward-declares CFVField: releasing the
// bound field needs the complete type.
CFVPictureBox::~CFVPictureBox() = default;

const PropertyTable& CFVPictureBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVPictureBox>([](auto& b) {
        AddSharedKeys(b);
        b.Enum("Alignment", FVEnumKind::PictureAlignment, &CFVPictureBox::m_alignment);
        b.Enum("SizeMode", FVEnumKind::PictureSizeMode, &CFVPictureBox::m_sizeMode);
        b.String("DataField", &CFVPictureBox::m_dataField);
        // Bound to no member: the reader holds the bytes until AfterReading collects them.
        b.Binary("Picture");
    });
    return table;
}

void CFVPictureBox::WriteOwnKeys(TemplateWriter& writer) const {
    if (m_alignment != fvpaCenter)
        writer.WriteEnum("Alignment", FVEnumKind::PictureAlignment, m_alignment);
    if (m_sizeMode != fvpsmZoom)
        writer.WriteEnum("SizeMode", FVEnumKind::PictureSizeMode, m_sizeMode);
    if (!m_dataField.IsEmpty())
        writer.WriteString("DataField", m_dataField.view());
    if (!m_picture)
        return;
    ULONG size = 0;
    BYTE* bytes = FVReuse::SavePictureToMemory(m_picture, &size);
    // A picture that cannot be saved is left out of the template without an error, as the method
    // has no result to report one.
    if (!bytes)
        return;
    writer.WriteBinary("Picture", bytes, size);
    // The buffer comes from the COM task allocator and belongs to this method, so it is freed once
    // the writer has used it.
    CoTaskMemFree(bytes);
}

void CFVPictureBox::SetKindDefaults() {
    m_alignment = fvpaCenter;
    m_sizeMode = fvpsmZoom;
    m_dataField.Empty();
    m_picture = nullptr;
}

// The result is dropped on purpose; the call is there to empty the reader.
void CFVPictureBox::BeforeReading(TemplateReader& reader) {
    // The picture of this item is the binary value read with it, not one left from before.
    reader.TakeBinary();
}

// Without a binary value, or with bytes that do not load as a picture, m_picture keeps what it
// had. The bytes are taken from the reader before they are tried, so they do not linger for a
// later item.
void CFVPictureBox::AfterReading(TemplateReader& reader) {
    if (!reader.HasBinary())
        return;
    const std::vector<BYTE> bytes = reader.TakeBinary();
    CComPtr<IPicture> picture;
    if (!bytes.empty() &&
        SUCCEEDED(FVReuse::LoadPictureFromGlobal(&picture, bytes.data(), bytes.size())))
        m_picture = picture;
}

HRESULT CFVPictureBox::get_Picture(IPicture** picture) {
    if (!picture)
        return E_POINTER;
    return m_picture.CopyTo(picture);
}

HRESULT CFVPictureBox::put_Picture(IPicture* picture) {
    m_picture = picture;
    return S_OK;
}

// Returns the current record number for boxes in content cells and group headers or footers, and 0
// elsewhere. A box without an owner counts as a section's, and a report without a recordset also
// gives 0. Loading and looking up a run-time picture both use this number, so they must agree on
// it.
LONG CFVPictureBox::RuntimeRecordNo() const {
    // Titles and report sections are drawn apart from any one record.
    const FVControlOwnerKind owner =
        m_owner ? m_owner->ControlOwnerKind() : FVControlOwnerKind::Section;
    if (owner != FVControlOwnerKind::ContentCell && owner != FVControlOwnerKind::GroupHeader &&
        owner != FVControlOwnerKind::GroupFooter)
        return 0;
    CFVRecordset* recordset = m_report ? m_report->Recordset() : nullptr;
    return recordset ? recordset->RecordNo() : 0;
}

// Tries three sources in turn: a picture loaded during the run, the bound field's data, then the
// box's own picture. Success with a null picture means that there is nothing to draw for this
// record.
HRESULT CFVPictureBox::get__RuntimePicture(IPicture** picture) {
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    // A picture loaded for this record while the report ran comes first.
    if (m_report) {
        if (IPicture* loaded = m_report->RuntimePicture(this, RuntimeRecordNo())) {
            *picture = loaded;
            // The caller receives a reference of its own and releases it.
            loaded->AddRef();
            return S_OK;
        }
    }
    // The search by name is repeated only when the stamp is stale, not for each record.
    if (m_stamp.IsStale(m_report)) {
        m_boundField = m_report ? m_report->FindField(m_dataField.view()) : nullptr;
        m_stamp.Bound(m_report);
    }
    // With no field bound, or one that is no longer in the report, the box falls back to its own
    // picture. A bound field that is null or has no data shows nothing instead.
    if (!IsFieldOf(m_report, m_boundField))
        return m_picture.CopyTo(picture);
    if (m_boundField->IsNull())
        return S_OK;
    // The record's bytes, copied: the record store moves them on.
    LONG size = 0;
    BYTE* data = nullptr;
    if (FAILED(m_boundField->get_DataSize(&size)) || FAILED(m_boundField->get_DataBuffer(&data)) ||
        size <= 0 || !data)
        return S_OK;
    const std::vector<BYTE> bytes(data, data + size);
    // Bytes that are not a readable picture make the call fail with the loader's result.
    return FVReuse::LoadPictureFromGlobal(picture, bytes.data(), bytes.size());
}

HRESULT CFVPictureBox::LoadFromFile(BSTR path) {
    if (!path)
        return E_INVALIDARG;
    // While the report runs, the picture goes to the current record, not to the box.
    if (m_report && m_report->IsRunOpen())
        return m_report->LoadRuntimePicture(this, RuntimeRecordNo(), BstrToCString(path));
    CComPtr<IPicture> picture;
    const HRESULT hr = FVReuse::LoadPictureFromFile(&picture, BstrToCString(path));
    // Assigned whatever the result, so the former picture is dropped even when the file does not
    // load.
    m_picture = picture;
    return hr;
}

// Unlike LoadFromFile, this sets the box's own picture even while the report runs.
HRESULT CFVPictureBox::LoadFromMemory(BYTE* buffer, LONG byteCount) {
    if (!buffer || byteCount <= 0)
        return E_INVALIDARG;
    CComPtr<IPicture> picture;
    const HRESULT hr =
        FVReuse::LoadPictureFromGlobal(&picture, buffer, static_cast<size_t>(byteCount));
    m_picture = picture;
    return hr;
}

// Rich-text box.

namespace {

// Longest name of a "[#name#]" reference, in characters.
constexpr LONG kMaxReferenceName = 35;

// Where the text stands in the hidden rich-edit window's content from a position on (forwards,
// matching case).
std::optional<CHARRANGE> FindInRichText(HWND hidden, const char* text, LONG from) {
    FINDTEXTEX find;
    // An end of -1 extends the search to the end of the text.
    find.chrg = CHARRANGE{from, -1};
    find.lpstrText = text;
    if (SendMessage(hidden, EM_FINDTEXTEX, FR_DOWN | FR_MATCHCASE,
                    reinterpret_cast<LPARAM>(&find)) < 0)
        return std::nullopt;
    // The range of the match itself, with the end exclusive: a two-character mark found at 6 gives
    // 6 to 8.
    return find.chrgText;
}

LONG RichTextLength(HWND hidden) {
    GETTEXTLENGTHEX request;
    return static_cast<LONG>(
        SendMessage(hidden, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0));
}

} // namespace

CFVRichTextBox::CFVRichTextBox() : CFVControlImpl(fvctRichTextBox) {}

CFVRichTextBox::~CFVRichTextBox() = default;

const PropertyTable& CFVRichTextBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVRichTextBox>([](auto& b) {
        AddSharedKeys(b);
        b.Bool("CanGrow", &CFVRichTextBox::m_canGrow);
        b.Bool("CanShrink", &CFVRichTextBox::m_canShrink);
        b.String("DataField", &CFVRichTextBox::m_dataField);
        b.LongText("RTF", &CFVRichTextBox::m_rtf);
    });
    return table;
}

// Both size flags default to 0 here, so they are written only when set; the sub-report differs in
// CanGrow.
void CFVRichTextBox::WriteOwnKeys(TemplateWriter& writer) const {
    if (m_canGrow)
        writer.WriteBool("CanGrow", m_canGrow);
    if (m_canShrink)
        writer.WriteBool("CanShrink", m_canShrink);
    if (!m_dataField.IsEmpty())
        writer.WriteString("DataField", m_dataField.view());
    if (!m_rtf.IsEmpty())
        writer.WriteLongText("RTF", m_rtf.view());
}

void CFVRichTextBox::SetKindDefaults() {
    m_canGrow = 0;
    m_canShrink = 0;
    m_dataField.Empty();
    m_rtf.Empty();
}

HRESULT CFVRichTextBox::LoadFromFile(BSTR path) {
    if (!path)
        return E_INVALIDARG;
    // A file that cannot be read leaves the text empty, and the method still returns S_OK.
    m_rtf = FVReuse::ReadFileAsBstr(BstrToCString(path)).value_or(CString());
    return S_OK;
}

// Resolves the data field or, without one, finds the references in the text and what they name. It
// overwrites the content of the hidden window, so _Prepare calls it before filling that window.
void CFVRichTextBox::Bind() {
    if (!m_stamp.IsStale(m_report))
        return;
    // Stamped before the work, so the early returns below also count as bound and are not tried
    // again for each record.
    m_stamp.Bound(m_report);
    m_references.clear();
    // The reference positions belong to this copy of the text, which is why _Prepare loads the
    // copy and not m_rtf.
    m_boundRtf = m_rtf;
    m_boundField = m_report ? m_report->FindField(m_dataField.view()) : nullptr;
    // A bound field replaces the whole content, so the references in the text do not matter then.
    if (m_boundField || !m_report || m_boundRtf.IsEmpty())
        return;
    // References are looked for in the text as it reads, whatever escapes or formatting the RTF
    // writes them with.
    FVReuse::SetRichText(m_boundRtf.c_str(), m_boundRtf.GetLength(), FALSE);
    HWND hidden = FVReuse::HiddenRichEdit();
    if (!hidden)
        return;
    LONG from = 0;
    while (const std::optional<CHARRANGE> open = FindInRichText(hidden, "[#", from)) {
        const std::optional<CHARRANGE> close = FindInRichText(hidden, "#]", open->cpMax);
        // With no closing mark after this point, no later opening can be complete either.
        if (!close)
            return;
        // In "Total [#Sum#]" the opening mark is at 6 to 8 and the closing one at 11 to 13, so the
        // name has 3 characters and the reference runs from 6 to 13.
        const LONG characters = close->cpMin - open->cpMax;
        if (characters < 1 || characters > kMaxReferenceName) {
            // Resumes just after the opening mark, not after the closing one, so that a stray "[#"
            // far ahead of a real reference does not swallow it.
            from = open->cpMax;
            continue;
        }
        const std::string name = rich::RichEditTextRange(hidden, open->cpMax, close->cpMin);
        Reference reference{open->cpMin, close->cpMax, m_report->FindField(name), nullptr};
        // A field takes precedence over a parameter of the same name.
        if (!reference.field)
            reference.parameter = m_report->FindParameter(name);
        // A name that matches neither is not recorded, so its text is shown as written.
        if (reference.field || reference.parameter)
            m_references.push_back(std::move(reference));
        from = close->cpMin;
    }
}

// Runs for each record and refills the window from the start. A bound field decides the content
// alone; otherwise the text is loaded and its references replaced.
HRESULT CFVRichTextBox::_Prepare() {
    Bind();
    if (m_boundField) {
        // A field that has left the report shows nothing, as a null one does.
        if (!IsFieldOf(m_report, m_boundField) || m_boundField->IsNull()) {
            FVReuse::SetRichText(nullptr, 0, FALSE);
            return S_OK;
        }
        if (m_boundField->Type() != fvftBinary) {
            CComBSTR text;
            m_boundField->get_DisplayText(&text);
            const CString shown = text.ToCString();
            FVReuse::SetRichText(shown.c_str(), shown.GetLength(), TRUE);
            return S_OK;
        }
        // Neither result is checked, so the starting values matter: content is filled only for a
        // positive size and a non-null buffer, and is otherwise empty.
        LONG size = 0;
        BYTE* data = nullptr;
        m_boundField->get_DataSize(&size);
        m_boundField->get_DataBuffer(&data);
        std::string content;
        if (size > 0 && data)
            content = gb::ToUtf8(
                std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(size)));
        FVReuse::SetRichText(content.c_str(), static_cast<int>(content.size()), FALSE);
        return S_OK;
    }
    if (m_boundRtf.IsEmpty()) {
        FVReuse::SetRichText(nullptr, 0, FALSE);
        return S_OK;
    }
    // Loaded afresh each time, because the previous call replaced the references and the window is
    // shared.
    FVReuse::SetRichText(m_boundRtf.c_str(), m_boundRtf.GetLength(), FALSE);
    HWND hidden = FVReuse::HiddenRichEdit();
    if (m_references.empty() || !hidden)
        return S_OK;
    // Each reference is replaced where it stands, in the format of its first character; later
    // ones have moved by what the earlier replacements added.
    LONG shift = 0;
    // Bind recorded the references from front to back, and the single running shift relies on that
    // order.
    for (const Reference& reference : m_references) {
        CString shown;
        // A stored reference keeps its field alive but not in the report, so membership is checked
        // at each call.
        if (IsFieldOf(m_report, reference.field)) {
            CComBSTR display;
            reference.field->get_DisplayText(&display);
            shown = display.ToCString();
        } else if (IsParameterOf(m_report, reference.parameter)) {
            shown = reference.parameter->DisplayText();
        } else {
            continue; // what it named has gone: the reference stays as written
        }
        const LONG before = RichTextLength(hidden);
        CHARRANGE range{reference.start + shift, reference.end + shift};
        SendMessage(hidden, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        SendMessage(hidden, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.c_str()));
        shift += RichTextLength(hidden) - before;
    }
    return S_OK;
}

HRESULT CFVRichTextBox::LoadFromMemory(BYTE* buffer, LONG byteCount) {
    if (!buffer || byteCount <= 0)
        return E_INVALIDARG;
    // The length comes from byteCount, so the buffer needs no terminator. The bytes are converted
    // to UTF-8 before they are kept.
    m_rtf = CString(gb::ToUtf8(
        std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(byteCount))));
    return S_OK;
}

// Sub-report.

const PropertyTable& CFVSubReport::Table() {
    // No key stands for the sub-report itself, so the template carries only its size flags and the
    // report is set through put_Report.
    static const PropertyTable table = MakePropertyTable<CFVSubReport>([](auto& b) {
        AddSharedKeys(b);
        b.Bool("CanGrow", &CFVSubReport::m_canGrow);
        b.Bool("CanShrink", &CFVSubReport::m_canShrink);
    });
    return table;
}

void CFVSubReport::WriteOwnKeys(TemplateWriter& writer) const {
    // CanGrow defaults to 1 here, so it is the cleared flag that has to be written.
    if (!m_canGrow)
        writer.WriteBool("CanGrow", m_canGrow);
    if (m_canShrink)
        writer.WriteBool("CanShrink", m_canShrink);
}

void CFVSubReport::SetKindDefaults() {
    // Releases the sub-report too, so it must be set again after the defaults are restored.
    m_subReport = nullptr;
    m_canGrow = 1;
    m_canShrink = 0;
}

HRESULT CFVSubReport::get_Report(IFolvoReport** report) {
    if (!report)
        return E_POINTER;
    return m_subReport.CopyTo(report);
}

HRESULT CFVSubReport::put_Report(IFolvoReport* report) {
    // A report that is, or holds at any depth, the report this control belongs to would run
    // itself without end (and hold itself alive).
    CFolvoReport* target = ImplementationOf<CFolvoReport>(report);
    // The check needs both ends: a control not yet in a report, or a report object with no
    // implementation of this kind behind it, is accepted without it.
    if (target && m_report && target->HoldsReport(m_report))
        return E_INVALIDARG;
    m_subReport = report;
    return S_OK;
}

} // namespace fvegn
