/*
 * Creates controls by type, gives them their shared properties and keeps them in the ordered
 * collection of a section or cell. A new control passes through AddControl: CreateControl makes
 * the object, Attach links it to owner and report and sets the shared defaults, and the collection
 * then holds the reference. Template writing leaves out values equal to those defaults, apart from
 * some lengths, so ApplySharedDefaults and WriteBody must agree. Detach and ForgetReport pass from
 * the collection down to each control, and lookups that need a missing owner or report fall back
 * to fixed values.
 */
#include "engine/model/Controls.h"

#include "engine/model/FolvoReport.h"
#include "engine/model/Font.h"
#include "engine/model/GraphicBoxes.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"
#include "engine/model/TextBoxes.h"

#include "reuse/Units.h"

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

} // namespace

HRESULT CreateControl(FVControlType type, CFVControl** control) {
    if (!control)
        return E_POINTER;
    *control = nullptr;
    switch (type) {
    case fvctStaticBox:
        return CreateKind<CFVStaticBox>(control);
    case fvctShapeBox:
        return CreateKind<CFVShapeBox>(control);
    case fvctFieldBox:
        return CreateKind<CFVFieldBox>(control);
    case fvctSummaryBox:
        return CreateKind<CFVSummaryBox>(control);
    case fvctRichTextBox:
        return CreateKind<CFVRichTextBox>(control);
    case fvctPictureBox:
        return CreateKind<CFVPictureBox>(control);
    case fvctMemoBox:
        return CreateKind<CFVMemoBox>(control);
    case fvctSubReport:
        return CreateKind<CFVSubReport>(control);
    case fvctLine:
        return CreateKind<CFVLine>(control);
    // The system-variable box has no case of its own: its type arrives here together with unknown
    // values, so an unknown type is not an error.
    default:
        return CreateKind<CFVSystemVarBox>(control);
    }
}

// CFVControlOwner.

bool CFVControlOwner::ReadOwnerBlock(TemplateReader& reader) {
    if (reader.IsObjectLine() && reader.Value() == "Font") {
        CFVFont* font = ControlOwnerFont();
        return font && font->ReadTemplate(reader);
    }
    if (reader.IsItemsLine() && reader.Value() == "Control") {
        CFVControls* controls = ControlOwnerControls();
        return controls && controls->ReadTemplate(reader);
    }
    return false;
}

// CFVControl.

OLE_COLOR CFVControl::OwnerBackColor() const {
    return m_owner ? m_owner->ControlOwnerBackColor() : kWindowColor;
}

// Centimetres stand in when there is no report.
FVUnit CFVControl::ReportUnit() const {
    return m_report ? m_report->Unit() : fvmuCm;
}

HRESULT CFVControl::Attach(CFVControlOwner* owner, CFolvoReport* report) {
    // Owner and report must be set before ApplySharedDefaults, which asks them for the back colour
    // and the unit. Otherwise the size would be the centimetre figures 2.4 and 0.5 in any report.
    m_owner = owner;
    m_report = report;
    const HRESULT hr = CFVFont::Create(owner ? owner->ControlOwnerFont() : nullptr, &m_font);
    if (FAILED(hr))
        return hr;
    // This covers the shared properties alone; the fields of the kind keep the values they got at
    // construction.
    ApplySharedDefaults();
    return S_OK;
}

void CFVControl::Detach() {
    m_owner = nullptr;
    m_report = nullptr;
}

void CFVControl::ApplySharedDefaults() {
    const FVUnit unit = ReportUnit();
    m_name.Empty();
    m_tag.Empty();
    m_left = 0;
    m_top = 0;
    // The default size is 2.4 by 0.5 cm, converted to the report's unit. A line starts with no
    // extent, and WriteBody relies on this difference when it decides whether a 0 can be left out.
    m_width = m_type == fvctLine ? 0 : FVReuse::CmToUnitValue(2.4, unit);
    m_height = m_type == fvctLine ? 0 : FVReuse::CmToUnitValue(0.5, unit);
    m_anchor = FVAnchorStyles(fvasLeft | fvasTop);
    m_alignColumn.Empty();
    m_alignColumnSide = fvacsBoth;
    m_center = fvcsNone;
    m_dock = fvdsNone;
    m_printType = fvptContent;
    m_borderColor = 0;
    m_borderWidth = 1;
    m_borderStyles = FVBorderStyles(0);
    m_backStyle = fvbkTransparent;
    // This is a copy of the owner's colour at this moment. If the owner's colour changes later,
    // the two differ and WriteBody writes the control's colour out.
    m_backColor = OwnerBackColor();
    m_foreColor = kWindowTextColor;
    m_visible = 1;
}

// The kind's defaults come second, so a kind can replace a shared value.
void CFVControl::ResetToDefaults() {
    ApplySharedDefaults();
    SetKindDefaults();
    if (m_font)
        m_font->SetOwnFont(nullptr);
}

void CFVControl::ConvertUnit(FVUnit from, FVUnit to) {
    for (double* length : {&m_left, &m_top, &m_width, &m_height})
        *length = FVReuse::ConvertUnitValue(*length, from, to);
}

void CFVControl::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    writer.WriteEnum("Type", FVEnumKind::ControlType, m_type);
    WriteBody(writer);
}

// A key is written when its value differs from the one in ApplySharedDefaults, because the reader
// leaves an absent key at its default. A default changed in one place needs the same change in the
// other.
void CFVControl::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (!m_tag.IsEmpty())
        writer.WriteString("Tag", m_tag.view());
    if (m_backColor != OwnerBackColor())
        writer.WriteColor("BackColor", m_backColor);
    if (m_backStyle != fvbkTransparent)
        writer.WriteEnum("BackStyle", FVEnumKind::BackStyle, m_backStyle);
    if (m_foreColor != kWindowTextColor)
        writer.WriteColor("ForeColor", m_foreColor);
    if (m_font)
        m_font->WriteTemplate(writer);
    if (m_borderStyles != 0)
        writer.WriteFlags("BorderStyles", FVEnumKind::BorderStyles, m_borderStyles);
    if (m_borderColor != 0)
        writer.WriteColor("BorderColor", m_borderColor);
    if (m_borderWidth != 1)
        writer.WriteInt("BorderWidth", m_borderWidth);
    if (m_anchor != (fvasLeft | fvasTop))
        writer.WriteFlags("Anchor", FVEnumKind::AnchorStyles, m_anchor);
    if (m_alignColumnSide != fvacsBoth)
        writer.WriteEnum("AlignColumnSide", FVEnumKind::AlignColumnStyle, m_alignColumnSide);
    if (m_dock != fvdsNone)
        writer.WriteEnum("Dock", FVEnumKind::DockStyle, m_dock);
    if (m_center != fvcsNone)
        writer.WriteEnum("Center", FVEnumKind::CenterStyle, m_center);
    if (!m_alignColumn.IsEmpty())
        writer.WriteString("AlignColumn", m_alignColumn.view());
    if (m_left != 0)
        writer.WriteDouble("Left", m_left);
    if (m_top != 0)
        writer.WriteDouble("Top", m_top);
    // A docked side takes its length from the container. A length of 0 is left out only where
    // a new control has it (a line): elsewhere the reader would give the control its default.
    const bool zeroIsDefault = m_type == fvctLine;
    // For example, a static box docked left writes Width but not Height, and one docked to the top
    // writes Height but not Width. An undocked line of width 0 and height 5 writes only Height.
    if ((m_width != 0 || !zeroIsDefault) &&
        (m_dock == fvdsNone || m_dock == fvdsLeft || m_dock == fvdsRight))
        writer.WriteDouble("Width", m_width);
    if ((m_height != 0 || !zeroIsDefault) &&
        (m_dock == fvdsNone || m_dock == fvdsTop || m_dock == fvdsBottom))
        writer.WriteDouble("Height", m_height);
    if (!m_visible)
        writer.WriteBool("Visible", m_visible);
    if (m_printType != fvptContent)
        writer.WriteEnum("PrintType", FVEnumKind::PrintType, m_printType);
    WriteOwnKeys(writer);
    writer.End();
}

bool CFVControl::ReadBody(TemplateReader& reader) {
    BeforeReading(reader);
    // Every kind takes the font block its writer may write.
    const bool read = ReadKindBlock(reader, [this](TemplateReader& r) {
        return r.IsObjectLine() && r.Value() == "Font" && m_font && m_font->ReadTemplate(r);
    });
    // This hook runs after a failed read too.
    AfterReading(reader);
    return read;
}

// CFVControls.

HRESULT CFVControls::Create(CFVControlOwner* owner, CFolvoReport* report, CFVControls** controls) {
    const HRESULT hr = CreateComObject(controls);
    if (SUCCEEDED(hr)) {
        (*controls)->m_owner = owner;
        (*controls)->m_report = report;
    }
    return hr;
}

CFVControls::~CFVControls() {
    Detach();
}

void CFVControls::Detach() {
    m_owner = nullptr;
    m_report = nullptr;
    for (const auto& entry : m_items)
        entry.item->Detach();
}

// From here on AddControl returns E_UNEXPECTED.
void CFVControls::ForgetReport() {
    m_report = nullptr;
    for (const auto& entry : m_items)
        entry.item->ForgetReport();
}

HRESULT CFVControls::AddControl(FVControlType type, CFVControl** added) {
    if (added)
        *added = nullptr;
    // A new control's size is in the report's unit.
    if (!m_owner || !m_report)
        return E_UNEXPECTED;
    CFVControl* control = nullptr;
    HRESULT hr = CreateControl(type, &control);
    if (FAILED(hr))
        return hr;
    // Takes over the reference from creation, so that a failing Attach releases the control on
    // return.
    CComPtr<IFVControl> reference;
    reference.Attach(control->Interface());
    hr = control->Attach(m_owner, m_report);
    if (FAILED(hr))
        return hr;
    m_items.push_back({std::move(reference), control});
    if (added)
        *added = control;
    return S_OK;
}

// Positions count from 1 among the controls left after the moved one is taken out; -1 or a number
// past them means the end, and other values below 1 mean the front. With four controls three
// remain: 2 inserts at index 1, 4 appends, 0 inserts at index 0.
HRESULT CFVControls::MoveControl(CFVControl* control, LONG orderNo) {
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [control](const auto& entry) { return entry.item == control; });
    if (found == m_items.end())
        return E_INVALIDARG;
    // The entry keeps its reference while it is off the list, so the control stays alive.
    auto entry = std::move(*found);
    m_items.erase(found);
    const LONG remaining = static_cast<LONG>(m_items.size());
    size_t position = m_items.size();
    if (orderNo != -1 && orderNo <= remaining)
        position = orderNo < 1 ? 0 : static_cast<size_t>(orderNo - 1);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
    return S_OK;
}

void CFVControls::ConvertUnit(FVUnit from, FVUnit to) {
    for (const auto& entry : m_items)
        entry.item->ConvertUnit(from, to);
}

// The visitor must not add, remove or reorder controls, since that would invalidate the iterators
// of this loop.
void CFVControls::ForEach(const std::function<void(CFVControl&)>& visit) const {
    for (const auto& entry : m_items)
        visit(*entry.item);
}

HRESULT CFVControls::SetItemOrder(VARIANT index, LONG orderNo) {
    size_t position = 0;
    const HRESULT hr = Locate(index, IndexUse::Item, &position);
    if (FAILED(hr))
        return hr;
    return MoveControl(GetAt(position), orderNo);
}

} // namespace fvegn
