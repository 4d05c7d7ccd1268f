/*
 * Connects the page header, page footer, report headers and report footers of the design to the
 * engine's sections. A section is a band whose container 0 holds its boxes, and the container asks
 * the section for its name, path kind and index. Load and SaveTo run from the base outward: the
 * band, then the boxes, then the name, then what the kind adds. Deleting and finding an index go
 * through the report root, which owns the sections, while selecting goes through the designer's
 * core.
 */
#include "fvdes/model/SectionDesigns.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/ReportDesign.h"

#include "fvegn30/FVSections.h"
#include "fvegn30/FolvoReport.h"

namespace fvdes {

namespace {

// Adds a new section of the given type to the designer's proxy report and returns it with the
// engine's initial values; nothing of the design is copied into it. The result is null when the
// proxy gives no section collection or Add fails, so callers have to check it.
CComPtr<IFVObject> NewProxySection(CFVDesignElement& element, FVSectionType type) {
    IFolvoReport* proxy = element.Designer() ? element.Core().ProxyReport() : nullptr;
    CComPtr<IFVSections> sections = GetEngineChild<IFVSections>(proxy, &IFolvoReport::get_Sections);
    CComPtr<IFVSection> section;
    if (!sections || FAILED(sections->Add(type, &section)))
        return nullptr;
    return CComPtr<IFVObject>(section.p);
}

} // namespace

// The container

CFVSectionControlsDesign::CFVSectionControlsDesign(CFVSectionDesign* section)
    : CFVControlsDesign(section) {
    // Runs inside the section's constructor, which is early enough because the band base already
    // knows the report. The colour is copied, not linked: a later change of the report's colour
    // does not reach m_backColor through this code.
    if (const CFVReportDesign* root = section->Root())
        m_backColor = root->BackColor();
}

CFVSectionDesign& CFVSectionControlsDesign::Section() const {
    // The cast holds because the constructor accepts nothing but a section as parent. While that
    // section is still being constructed its pure virtuals, such as ControlsPathKind, must not be
    // called through this.
    return *static_cast<CFVSectionDesign*>(Parent());
}

CString CFVSectionControlsDesign::GetName() const {
    return Section().GetName();
}

CString CFVSectionControlsDesign::GetTypeName() const {
    return Section().GetTypeName();
}

// Notifications of the container are addressed to the section, the element the user sees and
// selects.
CFVDesignElement* CFVSectionControlsDesign::GetNotifyOwner() {
    return &Section();
}

int CFVSectionControlsDesign::ControlsPathKind() const {
    return Section().ControlsPathKind();
}

FVUnitExtent CFVSectionControlsDesign::ExtentInUnits() const {
    const CFVReportDesign* root = Section().Root();
    // Without a root there is no design paper to take a width from, so the base class's extent has
    // to do.
    if (!root)
        return CFVControlsDesign::ExtentInUnits();
    return {root->PrintableWidthUnits(), Section().Height().Units()};
}

// The pointer is borrowed from the report, which keeps the reference; the caller must not release
// it.
IFont* CFVSectionControlsDesign::DefaultFont() const {
    const CFVReportDesign* root = Section().Root();
    return root ? root->Font() : nullptr;
}

int CFVSectionControlsDesign::ContainerIndex() const {
    return Section().ContainerIndex();
}

// The position is ignored: a section accepts or refuses a type over its whole area.
bool CFVSectionControlsDesign::CanHoldControlType(int controlType, int, int) const {
    return Section().CanHoldControlType(controlType);
}

// Sections

CFVSectionDesign::CFVSectionDesign(CFVReportDesign* report)
    : CFVBandDesign(report, report->Designer(), 0) {
    // The container has to be added first and stay at index 0, where Controls looks for it.
    AddContainer(std::make_unique<CFVSectionControlsDesign>(this));
    // The height is given in reference pixels and taken to the screen's scale: 50 at 96 dots per
    // inch becomes about 75 at 144, the same length on paper.
    StoreHeightPixels(report->VertAxis().FromReference(50));
    m_visible = TRUE;
}

CFVSectionControlsDesign& CFVSectionDesign::Controls() const {
    return *static_cast<CFVSectionControlsDesign*>(GetContainer(0));
}

// The container adds its boxes to the section's own item, so the tree shows no extra level for the
// container.
void CFVSectionDesign::AddExplorerChildren(FVExplorerItem item) {
    Controls().AddExplorerChildren(item);
}

// A section named Top whose type name is T is captioned "Top:T"; without a name the type name
// stands alone, with no colon.
CString CFVSectionDesign::GetCaption() const {
    if (GetName().IsEmpty())
        return GetTypeName();
    return GetName() + ":" + GetTypeName();
}

// Every section keeps its name, page header and footer too: templates name them, and an
// unedited design posted back must give the template it was loaded from.
void CFVSectionDesign::Load(IFVObject* object, int flags) {
    CFVBandDesign::Load(object, flags);
    // Boxes look up their parameters and fields in the root by name while they load. Parameters
    // and detail grid therefore have to be in the model before the sections, or the boxes come up
    // without their references.
    Controls().Reload(object, flags);
    CComPtr<IFVSection> section = QueryEngine<IFVSection>(object);
    StoreName(GetEngineText(section.p, &IFVSection::get_Name));
}

// Report headers and footers call this first and add their own properties afterwards.
void CFVSectionDesign::SaveTo(IFVObject* object, int flags) {
    CFVBandDesign::SaveTo(object, flags);
    Controls().Save(object, flags);
    CComPtr<IFVSection> section = QueryEngine<IFVSection>(object);
    PutEngineText(section.p, &IFVSection::put_Name, GetName());
}

// Page header and footer

CComPtr<IFVObject> CFVPageHeaderDesign::GetEngineObject() {
    return NewProxySection(*this, fvstPageHeader);
}

void CFVPageHeaderDesign::GetPath(FVObjectPath& path) const {
    // The index is -1 because a report holds at most one page header, so the kind alone identifies
    // it.
    path = FVObjectPath{fvpkPageHeader, -1, -1, 0};
}

CString CFVPageHeaderDesign::GetTypeName() const {
    // The two string ids are neighbours, so they must stay consecutive in the resources.
    return LoadTypeName(IDS_TYPE_PAGEHEADER, IDS_TYPE_PAGEHEADER + 1);
}

void CFVPageHeaderDesign::Select(bool) {
    // The selection is reached through the designer's core; a design without a designer selects
    // nothing. The add argument has no effect here.
    if (Designer())
        Core().Selection().SelectPageHeader(this);
}

void CFVPageHeaderDesign::Delete() {
    // The root owns this section and may destroy it during the call, so nothing may touch the
    // object afterwards.
    Root()->DeletePageHeader();
}

CComPtr<IFVObject> CFVPageFooterDesign::GetEngineObject() {
    return NewProxySection(*this, fvstPageFooter);
}

void CFVPageFooterDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkPageFooter, -1, -1, 0};
}

CString CFVPageFooterDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_PAGEFOOTER, IDS_TYPE_PAGEFOOTER + 1);
}

void CFVPageFooterDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectPageFooter(this);
}

void CFVPageFooterDesign::Delete() {
    Root()->DeletePageFooter();
}

// Report headers and footers

void CFVReportSectionDesign::Load(IFVObject* object, int flags) {
    CFVSectionDesign::Load(object, flags);
    // Headers and footers carry the same three properties on two unrelated engine interfaces, so
    // the object is asked which one it supports. An object with neither keeps the values already
    // held.
    if (CComPtr<IFVReportHeader> header = QueryEngine<IFVReportHeader>(object)) {
        // The engine's BOOL is reduced to TRUE or FALSE before it goes into a SHORT; a nonzero
        // value such as 0x10000 would turn into 0 if it were simply narrowed.
        m_keepTogether =
            GetEngineValue(header.p, &IFVReportHeader::get_KeepTogether, BOOL(TRUE)) ? TRUE : FALSE;
        m_newPage = GetEngineValue(header.p, &IFVReportHeader::get_NewPage, fvnpsNone);
        m_repeatOnPage = GetEngineValue(header.p, &IFVReportHeader::get_RepeatOnPage, BOOL(FALSE))
                             ? TRUE
                             : FALSE;
    } else if (CComPtr<IFVReportFooter> footer = QueryEngine<IFVReportFooter>(object)) {
        m_keepTogether =
            GetEngineValue(footer.p, &IFVReportFooter::get_KeepTogether, BOOL(TRUE)) ? TRUE : FALSE;
        m_newPage = GetEngineValue(footer.p, &IFVReportFooter::get_NewPage, fvnpsNone);
        m_repeatOnPage = GetEngineValue(footer.p, &IFVReportFooter::get_RepeatOnPage, BOOL(FALSE))
                             ? TRUE
                             : FALSE;
    }
}

void CFVReportSectionDesign::SaveTo(IFVObject* object, int flags) {
    CFVSectionDesign::SaveTo(object, flags);
    if (CComPtr<IFVReportHeader> header = QueryEngine<IFVReportHeader>(object)) {
        header->put_KeepTogether(m_keepTogether);
        header->put_NewPage(static_cast<FVNewPageStyle>(m_newPage));
        header->put_RepeatOnPage(m_repeatOnPage);
    } else if (CComPtr<IFVReportFooter> footer = QueryEngine<IFVReportFooter>(object)) {
        footer->put_KeepTogether(m_keepTogether);
        footer->put_NewPage(static_cast<FVNewPageStyle>(m_newPage));
        footer->put_RepeatOnPage(m_repeatOnPage);
    }
}

// Like the two setters below, this asks for no repaint after storing.
void CFVReportSectionDesign::PutKeepTogether(SHORT value, int changeKind) {
    StoreProperty(m_keepTogether, value, changeKind);
}

void CFVReportSectionDesign::PutNewPage(LONG value, int changeKind) {
    StoreProperty(m_newPage, value, changeKind);
}

void CFVReportSectionDesign::PutRepeatOnPage(SHORT value, int changeKind) {
    StoreProperty(m_repeatOnPage, value, changeKind);
}

CComPtr<IFVObject> CFVReportHeaderDesign::GetEngineObject() {
    return NewProxySection(*this, fvstReportHeader);
}

void CFVReportHeaderDesign::GetPath(FVObjectPath& path) const {
    // The path holds the section's place at this moment, so inserting, moving or deleting a header
    // can make an older path point at another one.
    path = FVObjectPath{fvpkReportHeader, ContainerIndex(), -1, 0};
}

int CFVReportHeaderDesign::ContainerIndex() const {
    const CFVReportDesign* root = Root();
    // Looked up on each call instead of being stored, so it stays right after a move; -1 without a
    // root.
    return root ? root->IndexOfReportHeader(this) : -1;
}

CString CFVReportHeaderDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_REPORTHEADER, IDS_TYPE_REPORTHEADER + 1);
}

void CFVReportHeaderDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectReportHeader(this);
}

void CFVReportHeaderDesign::Delete() {
    // The root may hold several report headers, so it is told which one to remove.
    Root()->DeleteReportHeader(this);
}

CComPtr<IFVObject> CFVReportFooterDesign::GetEngineObject() {
    return NewProxySection(*this, fvstReportFooter);
}

void CFVReportFooterDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkReportFooter, ContainerIndex(), -1, 0};
}

int CFVReportFooterDesign::ContainerIndex() const {
    const CFVReportDesign* root = Root();
    return root ? root->IndexOfReportFooter(this) : -1;
}

CString CFVReportFooterDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_REPORTFOOTER, IDS_TYPE_REPORTFOOTER + 1);
}

void CFVReportFooterDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectReportFooter(this);
}

void CFVReportFooterDesign::Delete() {
    Root()->DeleteReportFooter(this);
}

void CFVReportFooterDesign::Load(IFVObject* object, int flags) {
    CFVReportSectionDesign::Load(object, flags);
    CComPtr<IFVReportFooter> footer = QueryEngine<IFVReportFooter>(object);
    // PrintAtBottom exists on the footer interface alone, which is why it is read here and not in
    // the shared Load.
    m_printAtBottom =
        GetEngineValue(footer.p, &IFVReportFooter::get_PrintAtBottom, BOOL(FALSE)) ? TRUE : FALSE;
}

void CFVReportFooterDesign::SaveTo(IFVObject* object, int flags) {
    CFVReportSectionDesign::SaveTo(object, flags);
    if (CComPtr<IFVReportFooter> footer = QueryEngine<IFVReportFooter>(object))
        footer->put_PrintAtBottom(m_printAtBottom);
}

void CFVReportFooterDesign::PutPrintAtBottom(SHORT value, int changeKind) {
    StoreProperty(m_printAtBottom, value, changeKind);
}

} // namespace fvdes
