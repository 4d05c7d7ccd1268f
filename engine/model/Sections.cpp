/*
 * Builds a report's sections, writes them as template text and reads them back. AddSection creates
 * the object for a type, and Init gives it a font, a control collection and its defaults before it
 * joins the collection. Writing leaves out properties that equal their defaults, so a reader must
 * start from a section reset by ResetToDefaults, as _ObjLoad does. Each kind supplies a property
 * table for reading and WriteKindKeys for keys of its own, and the two have to agree on names. The
 * report is held as a plain pointer that Detach clears.
 */
#include "engine/model/Sections.h"

#include "engine/model/FolvoReport.h"

#include "reuse/Units.h"

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// A type without a case of its own yields a report footer, not an error, and the object then
// carries the footer's type.
HRESULT CreateSection(FVSectionType type, CFVSection** section) {
    switch (type) {
    case fvstPageHeader:
        return CreateKind<CFVPageHeader>(section);
    case fvstReportHeader:
        return CreateKind<CFVReportHeader>(section);
    case fvstPageFooter:
        return CreateKind<CFVPageFooter>(section);
    default:
        return CreateKind<CFVReportFooter>(section);
    }
}

} // namespace

// CFVSection.

CFVSection::~CFVSection() {
    // Controls a caller still holds must not reach this section.
    if (m_controls)
        m_controls->Detach();
}

OLE_COLOR CFVSection::DefaultBackColor() const {
    return m_report ? m_report->BackColor() : kWindowColor;
}

// The default is 3 cm expressed in the report's unit, so it changes with that unit; without a
// report it is plain 3.
double CFVSection::DefaultHeight() const {
    return FVReuse::CmToUnitValue(3, m_report ? m_report->Unit() : fvmuCm);
}

CFVFont* CFVSection::ParentFont() const {
    return m_report ? m_report->Font() : nullptr;
}

IUnknown* CFVSection::ParentUnknown() const {
    return m_report ? m_report->GetUnknown() : nullptr;
}

// The report pointer is set first because ParentFont and the defaults read it. A failure returns
// with the section partly made, and the caller's reference disposes of it.
HRESULT CFVSection::Init(CFolvoReport* report) {
    m_report = report;
    HRESULT hr = CFVFont::Create(ParentFont(), &m_font);
    if (FAILED(hr))
        return hr;
    hr = CFVControls::Create(this, report, &m_controls);
    if (FAILED(hr))
        return hr;
    ResetToDefaults();
    return S_OK;
}

void CFVSection::Detach() {
    m_report = nullptr;
    if (m_controls)
        m_controls->ForgetReport();
}

// The colour and height come from virtual functions that consult the report, so the result depends
// on m_report at the time of the call. SetKindDefaults runs last and resets the members only the
// concrete kind has.
void CFVSection::ResetToDefaults() {
    m_name.Empty();
    m_visible = 1;
    m_canGrow = 0;
    m_canShrink = 0;
    m_backColor = DefaultBackColor();
    m_height = DefaultHeight();
    if (m_font)
        m_font->SetOwnFont(nullptr);
    if (m_controls)
        m_controls->RemoveAllItems();
    SetKindDefaults();
}

void CFVSection::ConvertUnit(FVUnit from, FVUnit to) {
    m_height = FVReuse::ConvertUnitValue(m_height, from, to);
    if (m_controls)
        m_controls->ConvertUnit(from, to);
}

void CFVSection::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    writer.WriteEnum("Type", FVEnumKind::SectionType, m_sectionType);
    WriteBody(writer);
}

void CFVSection::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    // Visible is the one flag whose default is 1, so it is compared with 1 and not with zero; a
    // member holding -1 is written too.
    if (m_visible != 1)
        writer.WriteBool("Visible", m_visible);
    if (m_canGrow)
        writer.WriteBool("CanGrow", m_canGrow);
    if (m_canShrink)
        writer.WriteBool("CanShrink", m_canShrink);
    if (m_backColor != DefaultBackColor())
        writer.WriteColor("BackColor", m_backColor);
    // An exact comparison is enough here: a height that differs only by rounding, for instance
    // after ConvertUnit, is just written out explicitly.
    if (m_height != DefaultHeight())
        writer.WriteDouble("Height", m_height);
    if (m_font)
        m_font->WriteTemplate(writer);
    WriteKeysBeforeControls(writer);
    if (m_controls)
        m_controls->WriteTemplate(writer);
    WriteKindKeys(writer);
    writer.End();
}

// Property lines go through the kind's table; blocks nested in the section are passed to
// ReadOwnerBlock.
bool CFVSection::ReadBody(TemplateReader& reader) {
    return ReadKindBlock(reader, [this](TemplateReader& r) { return ReadOwnerBlock(r); });
}

// The four kinds.

const PropertyTable& CFVPageHeader::Table() {
    // Built on the first call and shared by every page header afterwards.
    static const PropertyTable table =
        MakePropertyTable<CFVPageHeader>([](auto& b) { AddSharedKeys(b); });
    return table;
}

const PropertyTable& CFVPageFooter::Table() {
    static const PropertyTable table =
        MakePropertyTable<CFVPageFooter>([](auto& b) { AddSharedKeys(b); });
    return table;
}

const PropertyTable& CFVReportHeader::Table() {
    static const PropertyTable table = MakePropertyTable<CFVReportHeader>([](auto& b) {
        AddSharedKeys(b);
        b.Bool("KeepTogether", &CFVReportHeader::m_keepTogether);
        b.Enum("NewPage", FVEnumKind::NewPageStyle, &CFVReportHeader::m_newPage);
        b.Bool("RepeatOnPage", &CFVReportHeader::m_repeatOnPage);
    });
    return table;
}

// Each key written here needs its entry in Table, or reading the text back would drop the line.
void CFVReportHeader::WriteKindKeys(TemplateWriter& writer) const {
    if (m_keepTogether)
        writer.WriteBool("KeepTogether", m_keepTogether);
    if (m_newPage != fvnpsNone)
        writer.WriteEnum("NewPage", FVEnumKind::NewPageStyle, m_newPage);
    if (m_repeatOnPage)
        writer.WriteBool("RepeatOnPage", m_repeatOnPage);
}

void CFVReportHeader::SetKindDefaults() {
    m_keepTogether = 0;
    m_newPage = fvnpsNone;
    m_repeatOnPage = 0;
}

const PropertyTable& CFVReportFooter::Table() {
    static const PropertyTable table = MakePropertyTable<CFVReportFooter>([](auto& b) {
        AddSharedKeys(b);
        b.Bool("KeepTogether", &CFVReportFooter::m_keepTogether);
        b.Bool("PrintAtBottom", &CFVReportFooter::m_printAtBottom);
        b.Enum("NewPage", FVEnumKind::NewPageStyle, &CFVReportFooter::m_newPage);
        b.Bool("RepeatOnPage", &CFVReportFooter::m_repeatOnPage);
    });
    return table;
}

void CFVReportFooter::WriteKindKeys(TemplateWriter& writer) const {
    if (m_keepTogether)
        writer.WriteBool("KeepTogether", m_keepTogether);
    if (m_printAtBottom)
        writer.WriteBool("PrintAtBottom", m_printAtBottom);
    if (m_newPage != fvnpsNone)
        writer.WriteEnum("NewPage", FVEnumKind::NewPageStyle, m_newPage);
    if (m_repeatOnPage)
        writer.WriteBool("RepeatOnPage", m_repeatOnPage);
}

void CFVReportFooter::SetKindDefaults() {
    m_keepTogether = 0;
    m_printAtBottom = 0;
    m_newPage = fvnpsNone;
    m_repeatOnPage = 0;
}

// CFVSections.

HRESULT CFVSections::Create(CFolvoReport* report, CFVSections** sections) {
    const HRESULT hr = CreateComObject(sections);
    if (SUCCEEDED(hr))
        (*sections)->m_report = report;
    return hr;
}

// A caller may still hold a section after the collection is gone, so the sections are made to
// forget the report first.
CFVSections::~CFVSections() {
    Detach();
}

void CFVSections::Detach() {
    m_report = nullptr;
    for (const auto& entry : m_items)
        entry.item->Detach();
}

HRESULT CFVSections::AddSection(FVSectionType type, CFVSection** added) {
    if (added)
        *added = nullptr;
    if (!m_report)
        return E_UNEXPECTED;
    CFVSection* section = nullptr;
    HRESULT hr = CreateSection(type, &section);
    if (FAILED(hr))
        return hr;
    CComPtr<IFVSection> reference;
    // Attach takes over the reference the new object came with, so a failing Init releases the
    // section on return.
    reference.Attach(section->Interface());
    hr = section->Init(m_report);
    if (FAILED(hr))
        return hr;
    // Only a fully initialised section enters the list. The entry keeps the counted interface
    // beside the plain class pointer, which stays valid as long as that reference does.
    m_items.push_back({std::move(reference), section});
    if (added)
        *added = section;
    return S_OK;
}

void CFVSections::ConvertUnit(FVUnit from, FVUnit to) {
    for (const auto& entry : m_items)
        entry.item->ConvertUnit(from, to);
}

} // namespace fvegn
