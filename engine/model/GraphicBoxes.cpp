#include "engine/model/GraphicBoxes.h"

#include "engine/generate/Parameters.h"
#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/ImplCast.h"

#include "reuse/Drawing.h"
#include "reuse/TextHelpers.h"

#include "platform/base/Gb18030.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Utf8.h"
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

void CFVLine::SetHorizontal(double x1, double x2) {
    m_l2r = x1 <= x2;
    m_left = std::min(x1, x2);
    m_width = std::max(x1, x2) - m_left;
}

void CFVLine::SetVertical(double y1, double y2) {
    m_u2d = y1 <= y2;
    m_top = std::min(y1, y2);
    m_height = std::max(y1, y2) - m_top;
}

HRESULT CFVLine::get_X1(double* value) {
    return CopyValue(X1(), value);
}
HRESULT CFVLine::put_X1(double value) {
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

CFVPictureBox::~CFVPictureBox() = default;

const PropertyTable& CFVPictureBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVPictureBox>([](auto& b) {
        AddSharedKeys(b);
        b.Enum("Alignment", FVEnumKind::PictureAlignment, &CFVPictureBox::m_alignment);
        b.Enum("SizeMode", FVEnumKind::PictureSizeMode, &CFVPictureBox::m_sizeMode);
        b.String("DataField", &CFVPictureBox::m_dataField);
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
    if (!bytes)
        return;
    writer.WriteBinary("Picture", bytes, size);
    CoTaskMemFree(bytes);
}

void CFVPictureBox::SetKindDefaults() {
    m_alignment = fvpaCenter;
    m_sizeMode = fvpsmZoom;
    m_dataField.Empty();
    m_picture = nullptr;
}

void CFVPictureBox::BeforeReading(TemplateReader& reader) {
    // The picture of this item is the binary value read with it, not one left from before.
    reader.TakeBinary();
}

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

HRESULT CFVPictureBox::get__RuntimePicture(IPicture** picture) {
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    // A picture loaded for this record while the report ran comes first.
    if (m_report) {
        if (IPicture* loaded = m_report->RuntimePicture(this, RuntimeRecordNo())) {
            *picture = loaded;
            loaded->AddRef();
            return S_OK;
        }
    }
    if (m_stamp.IsStale(m_report)) {
        m_boundField = m_report ? m_report->FindField(m_dataField.view()) : nullptr;
        m_stamp.Bound(m_report);
    }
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
    m_picture = picture;
    return hr;
}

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
constexpr size_t kMaxReferenceName = 35;

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Text put into RTF: the characters RTF reads as control characters escaped, line breaks as
// paragraph marks, and every character outside ASCII as a Unicode escape (with "?" for readers
// that skip it).
std::string EscapeForRtf(std::string_view text) {
    std::string escaped;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '{' || c == '}') {
            escaped += '\\';
            escaped += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            escaped += "\\par ";
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c < 0x80) {
            escaped += static_cast<char>(c);
            ++i;
            continue;
        }
        // A UTF-8 sequence; a byte that starts none is taken as itself.
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        char32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        const auto unit = [&](unsigned value) {
            escaped += "\\u" + std::to_string(static_cast<int16_t>(value)) + "?";
        };
        if (code > 0xFFFF) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return escaped;
}

// The name of a reference in RTF text as it reads on the page: RTF writes every character
// outside ASCII as an escape (\'hh bytes of the GB code page, or \uN with a one-character
// fallback), and may break source lines anywhere. Nothing when the name holds other RTF (a group
// or a control word): such a reference is not one name.
std::optional<std::string> RtfReferenceName(std::string_view source) {
    std::string name;
    std::string bytes; // escaped GB bytes not yet converted
    const auto flush = [&] {
        if (!bytes.empty())
            name += gb::ToUtf8(bytes);
        bytes.clear();
    };
    size_t i = 0;
    const auto hexByte = [&](size_t at) {
        const int high = at + 1 < source.size() ? HexDigitValue(source[at]) : -1;
        const int low = high >= 0 ? HexDigitValue(source[at + 1]) : -1;
        return low < 0 ? -1 : high * 16 + low;
    };
    while (i < source.size()) {
        const char c = source[i];
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '{' || c == '}')
            return std::nullopt;
        if (c != '\\') {
            flush();
            name += c;
            ++i;
            continue;
        }
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (next == '\\' || next == '{' || next == '}') {
            flush();
            name += next;
            i += 2;
            continue;
        }
        if (next == '\'') {
            const int byte = hexByte(i + 2);
            if (byte < 0)
                return std::nullopt;
            bytes += static_cast<char>(byte);
            i += 4;
            continue;
        }
        size_t end = i + 2;
        if (next == 'u' && end < source.size() && source[end] == '-')
            ++end;
        const size_t digits = end;
        while (end < source.size() && end - digits < 6 && source[end] >= '0' && source[end] <= '9')
            ++end;
        if (next != 'u' || end == digits)
            return std::nullopt;
        long code =
            std::strtol(std::string(source.substr(i + 2, end - i - 2)).c_str(), nullptr, 10);
        if (code < 0)
            code += 65536;
        // Characters beyond the basic plane (surrogate pairs) do not occur in names.
        if (code <= 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        i = end < source.size() && source[end] == ' ' ? end + 1 : end;
        // The fallback for readers without Unicode: one character, or one escaped byte.
        if (i + 1 < source.size() && source[i] == '\\' && source[i + 1] == '\'')
            i += 4;
        else if (i < source.size() && source[i] != '\\')
            ++i;
        flush();
        AppendUtf8(name, static_cast<char32_t>(code));
    }
    flush();
    return name;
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
    m_rtf = FVReuse::ReadFileAsBstr(BstrToCString(path)).value_or(CString());
    return S_OK;
}

void CFVRichTextBox::Bind() {
    if (!m_stamp.IsStale(m_report))
        return;
    m_stamp.Bound(m_report);
    m_references.clear();
    m_boundRtf = m_rtf;
    m_boundField = m_report ? m_report->FindField(m_dataField.view()) : nullptr;
    if (m_boundField || !m_report)
        return;
    const std::string_view text = m_boundRtf.view();
    const bool isRtf = text.starts_with("{");
    size_t position = 0;
    while (true) {
        const size_t open = text.find("[#", position);
        if (open == std::string_view::npos)
            return;
        const size_t close = text.find("#]", open + 2);
        if (close == std::string_view::npos)
            return;
        const std::string_view source = text.substr(open + 2, close - open - 2);
        const std::optional<std::string> name =
            isRtf ? RtfReferenceName(source) : std::optional<std::string>(source);
        const size_t characters = name ? CharacterCount(*name) : 0;
        if (characters < 1 || characters > kMaxReferenceName) {
            position = open + 2;
            continue;
        }
        Reference reference{open, close + 2, m_report->FindField(*name), nullptr};
        if (!reference.field)
            reference.parameter = m_report->FindParameter(*name);
        if (reference.field || reference.parameter)
            m_references.push_back(std::move(reference));
        position = close;
    }
}

HRESULT CFVRichTextBox::_Prepare() {
    Bind();
    m_content = Content();
    if (m_boundField) {
        // A field that has left the report shows nothing, as a null one does.
        if (!IsFieldOf(m_report, m_boundField) || m_boundField->IsNull())
            return S_OK;
        if (m_boundField->Type() != fvftBinary) {
            CComBSTR text;
            if (SUCCEEDED(m_boundField->get_DisplayText(&text)))
                m_content.text = text.ToCString();
            return S_OK;
        }
        LONG size = 0;
        BYTE* data = nullptr;
        m_boundField->get_DataSize(&size);
        m_boundField->get_DataBuffer(&data);
        if (size <= 0 || !data)
            return S_OK;
        m_content.text = CString(gb::ToUtf8(
            std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(size))));
        m_content.isRtf = m_content.text.view().starts_with("{");
        return S_OK;
    }
    if (m_boundRtf.IsEmpty())
        return S_OK;
    m_content.isRtf = m_boundRtf.view().starts_with("{");
    const std::string_view text = m_boundRtf.view();
    std::string prepared;
    size_t position = 0;
    for (const Reference& reference : m_references) {
        prepared += text.substr(position, reference.start - position);
        CString shown;
        if (IsFieldOf(m_report, reference.field)) {
            CComBSTR display;
            reference.field->get_DisplayText(&display);
            shown = display.ToCString();
        } else if (IsParameterOf(m_report, reference.parameter)) {
            shown = reference.parameter->DisplayText();
        } else {
            // What it named has gone: the reference stays as written.
            shown = CString(text.substr(reference.start, reference.end - reference.start));
        }
        prepared += m_content.isRtf ? EscapeForRtf(shown.view()) : std::string(shown.view());
        position = reference.end;
    }
    prepared += text.substr(position);
    m_content.text = CString(std::move(prepared));
    return S_OK;
}

HRESULT CFVRichTextBox::LoadFromMemory(BYTE* buffer, LONG byteCount) {
    if (!buffer || byteCount <= 0)
        return E_INVALIDARG;
    m_rtf = CString(gb::ToUtf8(
        std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(byteCount))));
    return S_OK;
}

// Sub-report.

const PropertyTable& CFVSubReport::Table() {
    static const PropertyTable table = MakePropertyTable<CFVSubReport>([](auto& b) {
        AddSharedKeys(b);
        b.Bool("CanGrow", &CFVSubReport::m_canGrow);
        b.Bool("CanShrink", &CFVSubReport::m_canShrink);
    });
    return table;
}

void CFVSubReport::WriteOwnKeys(TemplateWriter& writer) const {
    if (!m_canGrow)
        writer.WriteBool("CanGrow", m_canGrow);
    if (m_canShrink)
        writer.WriteBool("CanShrink", m_canShrink);
}

void CFVSubReport::SetKindDefaults() {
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
    if (target && m_report && target->HoldsReport(m_report))
        return E_INVALIDARG;
    m_subReport = report;
    return S_OK;
}

} // namespace fvegn
