/*
 * Holds the root of the report design: it owns the page and report sections, the detail grid and
 * the parameters, and keeps the page, grid and unit settings. Load builds the tree from an engine
 * report, and SaveTo clears an engine report and writes the tree into it. Edits to the set of
 * bands run between BeginStructureChange and EndStructureChange, which take the band windows away
 * and build them again. The rest of the model leans on the root for three things: positions as
 * paths, with which elements are found or made again, walks over the elements for naming, and the
 * unit and grid scale for lengths and snapping.
 */
#include "fvdes/model/ReportDesign.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/model/CollectionDialog.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/OwnedLists.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/SectionDesigns.h"

#include "reuse/EnumTable.h"
#include "reuse/FVException.h"
#include "reuse/Units.h"

#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVParameters.h"
#include "fvegn30/FVSections.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/TextCompare.h"
#include "platform/com/Variant.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// PutGridDensity refuses a value outside these bounds, while loaded and converted densities are
// pulled into them. The lower bound of 1 also keeps the divisions by a density in the snapping
// code away from zero.
constexpr SHORT kMinGridDensity = 1;
constexpr SHORT kMaxGridDensity = 50;

// Takes a long so that the value is limited before it is narrowed: 70000 becomes 50 instead of
// wrapping round in a SHORT.
SHORT ClampDensity(long value) {
    return static_cast<SHORT>(std::clamp<long>(value, kMinGridDensity, kMaxGridDensity));
}

void ThrowSaveFailed() {
    throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
}

// One hook for the whole program, made on first use, so it can be set at any time during start-up.
// An empty function means there is none.
std::function<void()>& SaveHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

// The parameter collection node

CString CFVParametersDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_PARAMETERS, IDS_TYPE_PARAMETERS_CN);
}

// The node owns no parameters; it shows the list kept by the report, which is why a root is needed
// as well as a designer.
void CFVParametersDesign::AddExplorerChildren(FVExplorerItem item) {
    CFVReportDesign* root = Root();
    if (!root || !Designer())
        return;
    for (auto& parameter : root->Parameters())
        Designer()->AddExplorerItem(parameter.get(), item);
}

void CFVParametersDesign::AddInspectorChildren() {
    CFVReportDesign* root = Root();
    if (!root || !Designer())
        return;
    for (auto& parameter : root->Parameters())
        Designer()->AddInspectorObject(parameter.get());
}

// The node cannot be selected by itself: choosing it selects the report.
void CFVParametersDesign::Select(bool) {
    if (CFVReportDesign* root = Root())
        root->Select(false);
}

// The report

CFVReportDesign::CFVReportDesign(CFVDesigner* designer)
    : CFVDesignElement(nullptr, designer), m_parametersNode(this, designer) {
    // The surface is drawn at the screen's scale; lengths keep the reference's units (CFVLength).
    m_screenDpiX = m_screenDpiY = gdi::DisplayDpi();
    // Has to follow the dpi values, from which the scale is worked out.
    UpdatePixelsPerUnit();
}

// The parts are destroyed in the body, while the report they have as their parent still has its
// settings. Parameters go last, after the sections and the grid whose boxes can refer to them.
CFVReportDesign::~CFVReportDesign() {
    m_pageFooter.reset();
    m_pageHeader.reset();
    m_detailGrid.reset();
    m_reportHeaders.clear();
    m_reportFooters.clear();
    m_parameters.clear();
}

// Also notes the unit the lengths are in at this moment. OnContentChanged later converts the bands
// from that unit if the report has come back in another one.
CComPtr<IFVObject> CFVReportDesign::GetEngineObject() {
    m_snapshotUnit = m_unit;
    IFolvoReport* proxy = Designer() ? Core().ProxyReport() : nullptr;
    return CComPtr<IFVObject>(proxy);
}

void CFVReportDesign::AddExplorerChildren(FVExplorerItem item) {
    CFVDesigner* designer = Designer();
    if (!designer)
        return;
    // Adds the element under the report's node and then its children under its own new node.
    // Missing parts are null and skipped, so the calls below can list the parts in page order
    // without testing.
    auto addTree = [&](CFVDesignElement* element) {
        if (!element)
            return;
        FVExplorerItem node = designer->AddExplorerItem(element, item);
        element->AddExplorerChildren(node);
    };
    addTree(m_pageHeader.get());
    for (auto& header : m_reportHeaders)
        addTree(header.get());
    addTree(m_detailGrid.get());
    for (auto& footer : m_reportFooters)
        addTree(footer.get());
    addTree(m_pageFooter.get());
    addTree(&m_parametersNode);
}

void CFVReportDesign::AddInspectorChildren() {
    CFVDesigner* designer = Designer();
    if (!designer)
        return;
    auto addWithChildren = [&](CFVDesignElement* element) {
        if (!element)
            return;
        designer->AddInspectorObject(element);
        element->AddInspectorChildren();
    };
    // The test is needed although addWithChildren accepts null, because Controls() is called on
    // the pointer itself. The boxes are added after the section, in a step of their own.
    if (m_pageHeader)
        addWithChildren(m_pageHeader.get()), m_pageHeader->Controls().AddInspectorChildren();
    for (auto& header : m_reportHeaders)
        addWithChildren(header.get()), header->Controls().AddInspectorChildren();
    addWithChildren(m_detailGrid.get());
    for (auto& footer : m_reportFooters)
        addWithChildren(footer.get()), footer->Controls().AddInspectorChildren();
    if (m_pageFooter)
        addWithChildren(m_pageFooter.get()), m_pageFooter->Controls().AddInspectorChildren();
    for (auto& parameter : m_parameters)
        designer->AddInspectorObject(parameter.get());
}

void CFVReportDesign::GetPath(FVObjectPath& path) const {
    path = FVObjectPath{fvpkReport, -1, -1, 0};
}

CString CFVReportDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_REPORT, IDS_TYPE_REPORT + 1);
}

void CFVReportDesign::Select(bool) {
    if (Designer())
        Core().Selection().SelectReport();
}

void CFVReportDesign::UpdatePixelsPerUnit() {
    if (m_unit == 2) {
        m_rulerTicksPerUnit = 10;
        m_horzPixelsPerUnit = m_screenDpiX;
        m_vertPixelsPerUnit = m_screenDpiY;
        return;
    }
    m_rulerTicksPerUnit = 5;
    m_horzPixelsPerUnit = m_screenDpiX * FVReuse::kInchesPerCm;
    m_vertPixelsPerUnit = m_screenDpiY * FVReuse::kInchesPerCm;
}

void CFVReportDesign::ClampGridDensities() {
    m_gridColsPerUnit = ClampDensity(m_gridColsPerUnit);
    m_gridRowsPerUnit = ClampDensity(m_gridRowsPerUnit);
}

// Orientation 1 puts the paper's width across the page, and otherwise its length; the margins are
// not swapped. Margins wider than the paper give 0, not a negative width.
int CFVReportDesign::PrintableWidthPixels() const {
    const int paper = m_paperOrientation == 1 ? m_paperWidth.Pixels() : m_paperLength.Pixels();
    return std::max(0, paper - m_leftMargin.Pixels() - m_rightMargin.Pixels());
}

// For paper of 21 by 29.7 with side margins of 1 each, orientation 1 gives 21 - 2 = 19 and the
// other orientation 29.7 - 2 = 27.7.
double CFVReportDesign::PrintableWidthUnits() const {
    const double paper = m_paperOrientation == 1 ? m_paperWidth.Units() : m_paperLength.Units();
    return std::max(0.0, paper - m_leftMargin.Units() - m_rightMargin.Units());
}

// Takes the paper side that the width does not use: the length for orientation 1, otherwise the
// width.
double CFVReportDesign::PrintableHeightUnits() const {
    const double paper = m_paperOrientation == 1 ? m_paperLength.Units() : m_paperWidth.Units();
    return std::max(0.0, paper - m_topMargin.Units() - m_bottomMargin.Units());
}

template <class Section> Section* CFVReportDesign::AddLoadedSection(IFVObject* section, int) {
    // In the model first: names given to its boxes while it loads count its own boxes too.
    auto design = std::make_unique<Section>(this);
    // Taken before the move below, which leaves the local pointer empty.
    Section* loaded = design.get();
    // Report headers and footers are appended to their lists, while a page header or footer
    // replaces the one before it. If the input holds two page headers, the last one stays.
    if constexpr (std::is_same_v<Section, CFVReportHeaderDesign>)
        m_reportHeaders.push_back(std::move(design));
    else if constexpr (std::is_same_v<Section, CFVReportFooterDesign>)
        m_reportFooters.push_back(std::move(design));
    else if constexpr (std::is_same_v<Section, CFVPageHeaderDesign>)
        m_pageHeader = std::move(design);
    else
        m_pageFooter = std::move(design);
    loaded->Reload(section, kWithChildren);
    return loaded;
}

// Reads the report's own settings, then, with kWithChildren, its parts. Parts are added to the
// lists already here, m_loadedSectionOrder included, so a load with children expects a design that
// has none yet. Parameters and the grid come before the sections, so that the columns, fields and
// parameters which boxes refer to are in the model first. An object that is no report changes
// nothing.
void CFVReportDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFolvoReport> report = QueryEngine<IFolvoReport>(object);
    if (!report)
        return;
    // Any unit but the inch is stored as 1, so the rest of the code has just two values to deal
    // with.
    m_unit = GetEngineValue(report.p, &IFolvoReport::get_Unit, fvmuCm) == fvmuInch ? 2 : 1;
    // The lengths read below are turned into pixels with this scale, so it must fit the unit just
    // read.
    UpdatePixelsPerUnit();
    CComPtr<IFVFont> font = GetEngineChild<IFVFont>(report.p, &IFolvoReport::get_Font);
    m_font = GetEngineChild<IFont>(font.p, &IFVFont::get_OleFont);
    m_backColor = GetEngineValue(report.p, &IFolvoReport::get_BackColor, m_backColor);
    m_alignToGrid =
        GetEngineValue(report.p, &IFolvoReport::get_AlignToGrid, BOOL(TRUE)) ? TRUE : FALSE;
    m_gridColsPerUnit = GetEngineValue(report.p, &IFolvoReport::get_GridColsPerUnit, SHORT(5));
    m_gridRowsPerUnit = GetEngineValue(report.p, &IFolvoReport::get_GridRowsPerUnit, SHORT(5));
    // A stored density may be 0 or far too large; snapping divides by it.
    ClampGridDensities();
    m_showGrid = GetEngineValue(report.p, &IFolvoReport::get_ShowGrid, BOOL(TRUE)) ? TRUE : FALSE;
    m_title = GetEngineText(report.p, &IFolvoReport::get_Title);
    m_pageDivideCount = GetEngineValue(report.p, &IFolvoReport::get_PageDivideCount, SHORT(1));
    m_pageDivideSpacing.SetVertUnits(
        GetEngineValue(report.p, &IFolvoReport::get_PageDivideSpacing, 0.0), *this);
    m_pageDivideLine =
        GetEngineValue(report.p, &IFolvoReport::get_PageDivideLine, BOOL(FALSE)) ? TRUE : FALSE;
    m_printAsDesignPaper =
        GetEngineValue(report.p, &IFolvoReport::get_PrintAsDesignPaper, BOOL(FALSE)) ? TRUE : FALSE;
    m_sharePrintSetupOptions =
        GetEngineValue(report.p, &IFolvoReport::get_SharePrintSetupOptions, LONG(0));
    m_paperName = GetEngineText(report.p, &IFolvoReport::get_DesignPaperName);
    m_paperSize = GetEngineValue(report.p, &IFolvoReport::get_DesignPaperSize, SHORT(0));
    m_paperOrientation =
        GetEngineValue(report.p, &IFolvoReport::get_DesignPaperOrientation, fvpoPortrait);
    m_paperWidth.SetHorzUnits(GetEngineValue(report.p, &IFolvoReport::get_DesignPaperWidth, 0.0),
                              *this);
    m_paperLength.SetVertUnits(GetEngineValue(report.p, &IFolvoReport::get_DesignPaperLength, 0.0),
                               *this);
    m_leftMargin.SetHorzUnits(GetEngineValue(report.p, &IFolvoReport::get_DesignLeftMargin, 0.0),
                              *this);
    m_topMargin.SetVertUnits(GetEngineValue(report.p, &IFolvoReport::get_DesignTopMargin, 0.0),
                             *this);
    m_rightMargin.SetHorzUnits(GetEngineValue(report.p, &IFolvoReport::get_DesignRightMargin, 0.0),
                               *this);
    m_bottomMargin.SetVertUnits(
        GetEngineValue(report.p, &IFolvoReport::get_DesignBottomMargin, 0.0), *this);
    if (flags != kWithChildren)
        return;

    CComPtr<IFVParameters> parameters =
        GetEngineChild<IFVParameters>(report.p, &IFolvoReport::get_Parameters);
    const LONG parameterCount = GetEngineValue(parameters.p, &IFVParameters::get_Count, LONG(0));
    for (LONG i = 1; i <= parameterCount; ++i) {
        CComPtr<IFVParameter> parameter;
        if (FAILED(parameters->get_Item(CComVariant(static_cast<int>(i)), &parameter)) ||
            !parameter)
            continue;
        // In the list before it loads, so that a walk over the parameters made during its load
        // already meets it.
        m_parameters.push_back(std::make_unique<CFVParameterDesign>(this));
        m_parameters.back()->Reload(parameter, kWithChildren);
    }
    if (CComPtr<IFVDetailGrid> grid =
            GetEngineChild<IFVDetailGrid>(report.p, &IFolvoReport::get_DetailGrid)) {
        // Stored in the report before it loads: the naming of unnamed fields reaches them through
        // m_detailGrid.
        m_detailGrid = std::make_unique<CFVDetailGridDesign>(this);
        m_detailGrid->Reload(grid, flags);
    }
    CComPtr<IFVSections> sections =
        GetEngineChild<IFVSections>(report.p, &IFolvoReport::get_Sections);
    const LONG sectionCount = GetEngineValue(sections.p, &IFVSections::get_Count, LONG(0));
    for (LONG i = 1; i <= sectionCount; ++i) {
        CComPtr<IFVSection> section;
        if (FAILED(sections->get_Item(CComVariant(static_cast<int>(i)), &section)) || !section)
            continue;
        FVSectionType type =
            GetEngineValue(section.p, &IFVSection::get_SectionType, fvstPageFooter);
        switch (type) {
        case fvstPageHeader:
            AddLoadedSection<CFVPageHeaderDesign>(section, flags);
            break;
        case fvstReportHeader:
            AddLoadedSection<CFVReportHeaderDesign>(section, flags);
            break;
        case fvstReportFooter:
            AddLoadedSection<CFVReportFooterDesign>(section, flags);
            break;
        default:
            AddLoadedSection<CFVPageFooterDesign>(section, flags);
            // The order list must hold a type that was really made. In SectionsInWrittenOrder an
            // unknown type would fall to the default case and take a report footer, while the
            // section was loaded as a page footer.
            type = fvstPageFooter;
            break;
        }
        m_loadedSectionOrder.push_back(type);
    }
}

// Lists the sections for saving in the order they were loaded, with newer ones after. Say a page
// footer and one report header were loaded, and a page header and a second report header were
// added since: the result is page footer, first header, page header, second header. Sections of
// one type follow the present list order, so a user's reordering is kept, and a type whose section
// was deleted is passed over.
std::vector<std::pair<CFVSectionDesign*, int>> CFVReportDesign::SectionsInWrittenOrder() const {
    std::vector<std::pair<CFVSectionDesign*, int>> ordered;
    size_t headers = 0;
    size_t footers = 0;
    bool pageHeader = m_pageHeader != nullptr;
    bool pageFooter = m_pageFooter != nullptr;
    // The next section of the type not yet written; false when there is none.
    const auto take = [&](int type) {
        switch (type) {
        case fvstPageHeader:
            // The exchange reads the flag and clears it in one step, so the page header is taken
            // at most once even if its type stands in the loaded order twice.
            if (!std::exchange(pageHeader, false))
                return false;
            ordered.emplace_back(m_pageHeader.get(), type);
            return true;
        case fvstPageFooter:
            if (!std::exchange(pageFooter, false))
                return false;
            ordered.emplace_back(m_pageFooter.get(), type);
            return true;
        case fvstReportHeader:
            if (headers == m_reportHeaders.size())
                return false;
            ordered.emplace_back(m_reportHeaders[headers++].get(), type);
            return true;
        default:
            if (footers == m_reportFooters.size())
                return false;
            ordered.emplace_back(m_reportFooters[footers++].get(), type);
            return true;
        }
    };
    for (int type : m_loadedSectionOrder)
        take(type);
    // A section already taken in the loop above is refused by its flag; this adds just the page
    // sections that were not there at load time.
    for (int type : {fvstPageHeader, fvstPageFooter})
        take(type);
    // The loop has no body because take() does the work: it appends one section a call and returns
    // false when the list of that type is used up.
    for (int type : {fvstReportHeader, fvstReportFooter})
        while (take(type)) {
        }
    return ordered;
}

// Writes the settings, then, with kWithChildren, parameters, sections and the grid. The target is
// cleared first, because the parts are added to its collections and would otherwise join what it
// held. A part that the engine does not create ends the save with an exception; the target is then
// only partly written.
void CFVReportDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFolvoReport> report = QueryEngine<IFolvoReport>(object);
    if (!report)
        ThrowSaveFailed();
    const HRESULT cleared = report->Clear();
    if (FAILED(cleared))
        throw FVEngineFailure{cleared};
    report->put_Unit(static_cast<FVUnit>(m_unit));
    // With no font in the design, the engine report keeps the one it has after Clear.
    if (m_font) {
        CComPtr<IFVFont> font = GetEngineChild<IFVFont>(report.p, &IFolvoReport::get_Font);
        if (font)
            font->put_OleFont(m_font);
    }
    report->put_BackColor(m_backColor);
    report->put_AlignToGrid(m_alignToGrid);
    report->put_GridColsPerUnit(m_gridColsPerUnit);
    report->put_GridRowsPerUnit(m_gridRowsPerUnit);
    report->put_ShowGrid(m_showGrid);
    PutEngineText(report.p, &IFolvoReport::put_Title, m_title);
    report->put_PageDivideCount(m_pageDivideCount);
    report->put_PageDivideSpacing(m_pageDivideSpacing.Units());
    report->put_PageDivideLine(m_pageDivideLine);
    report->put_PrintAsDesignPaper(m_printAsDesignPaper);
    report->put_SharePrintSetupOptions(m_sharePrintSetupOptions);
    PutEngineText(report.p, &IFolvoReport::put_DesignPaperName, m_paperName);
    report->put_DesignPaperSize(m_paperSize);
    report->put_DesignPaperOrientation(static_cast<FVPaperOrientation>(m_paperOrientation));
    report->put_DesignPaperWidth(m_paperWidth.Units());
    report->put_DesignPaperLength(m_paperLength.Units());
    report->put_DesignLeftMargin(m_leftMargin.Units());
    report->put_DesignTopMargin(m_topMargin.Units());
    report->put_DesignRightMargin(m_rightMargin.Units());
    report->put_DesignBottomMargin(m_bottomMargin.Units());
    if (flags != kWithChildren)
        return;

    CComPtr<IFVParameters> parameters =
        GetEngineChild<IFVParameters>(report.p, &IFolvoReport::get_Parameters);
    for (auto& parameter : m_parameters) {
        CComPtr<IFVParameter> added;
        if (!parameters || FAILED(parameters->Add(&added)) || !added)
            ThrowSaveFailed();
        parameter->Save(added, kWithChildren);
    }
    CComPtr<IFVSections> sections =
        GetEngineChild<IFVSections>(report.p, &IFolvoReport::get_Sections);
    // The order of these Add calls is the order the next Load reads back into
    // m_loadedSectionOrder, so saving and loading again does not shuffle the sections.
    for (const auto& [design, type] : SectionsInWrittenOrder()) {
        CComPtr<IFVSection> section;
        if (!sections || FAILED(sections->Add(static_cast<FVSectionType>(type), &section)) ||
            !section)
            ThrowSaveFailed();
        design->Save(section, flags);
    }
    // Called after the sections and before the grid, and not at all when a save leaves out the
    // children.
    if (SaveHook())
        SaveHook()();
    if (m_detailGrid) {
        CComPtr<IFVDetailGrid> grid;
        if (FAILED(report->InsertDetailGrid(&grid)) || !grid)
            ThrowSaveFailed();
        m_detailGrid->Save(grid, flags);
    }
    report->_RefreshPrinter();
}

// Replaces the hook for every report design, not for one; an empty function takes it away.
void CFVReportDesign::SetSaveHook(std::function<void()> hook) {
    SaveHook() = std::move(hook);
}

// Brings the bands into line after the report's own content was replaced. A Load without children
// sets the unit and the report's lengths but leaves the bands in the unit noted in m_snapshotUnit.
// With a snapshot in centimetres and a report now in inches, the bands go from 1 to 2; the false
// keeps the report's lengths, already in the new unit, from being converted again.
void CFVReportDesign::OnContentChanged() {
    if (Designer())
        Designer()->InvalidateSurface();
    ConvertUnits(m_snapshotUnit, m_unit, false);
    if (Designer())
        Core().Notify(NotifyViewChanged);
}

// Setters of the rows

void CFVReportDesign::PutBackColor(OLE_COLOR color, int changeKind) {
    StoreProperty(m_backColor, color, changeKind);
}

// Fonts are not compared, so setting the same font again also records an undo step.
void CFVReportDesign::PutFont(IFont* font, int changeKind) {
    RecordPropertyUndo(changeKind);
    m_font = font;
    if (Designer())
        Designer()->InvalidateSurface();
}

void CFVReportDesign::PutAlignToGrid(SHORT value, int changeKind) {
    StoreFlag(m_alignToGrid, value, changeKind);
}

// The first argument is the member to change, so one body serves both directions. The range test
// stands before the undo record: a refused value leaves neither a change nor an undo step.
void CFVReportDesign::PutGridDensity(SHORT& density, SHORT value, int changeKind, UINT outOfRange) {
    if (value == density)
        return;
    if (value < kMinGridDensity || value > kMaxGridDensity)
        throw CFVException(outOfRange);
    RecordPropertyUndo(changeKind);
    density = value;
    // The same unit on both sides with false leaves the report's own lengths and densities alone;
    // the call still reaches the grid and the sections.
    ConvertUnits(m_unit, m_unit, false);
}

void CFVReportDesign::PutGridColsPerUnit(SHORT value, int changeKind) {
    PutGridDensity(m_gridColsPerUnit, value, changeKind, FVReuse::IDS_FVD_GRID_COLS_RANGE);
}

void CFVReportDesign::PutGridRowsPerUnit(SHORT value, int changeKind) {
    PutGridDensity(m_gridRowsPerUnit, value, changeKind, FVReuse::IDS_FVD_GRID_ROWS_RANGE);
}

void CFVReportDesign::PutUnit(LONG unit, int changeKind) {
    if (unit == m_unit)
        return;
    // Only the two units exist; anything else would leave lengths in no unit.
    if (unit != 1 && unit != 2)
        throw CFVException(FVReuse::IDS_FVD_NOT_A_FLAG_SET, CString(std::to_string(unit)));
    // Recorded before SetUnit, which changes the unit and the lengths together.
    RecordPropertyUndo(changeKind);
    SetUnit(unit);
}

void CFVReportDesign::PutShowGrid(SHORT value, int changeKind) {
    if (!StoreFlag(m_showGrid, value, changeKind))
        return;
    ConvertUnits(m_unit, m_unit, false);
}

void CFVReportDesign::PutTitle(const CString& title, int changeKind) {
    StoreProperty(m_title, title, changeKind);
}

void CFVReportDesign::PutPageDivideCount(SHORT value, int changeKind) {
    StoreProperty(m_pageDivideCount, value, changeKind);
}

void CFVReportDesign::PutPageDivideSpacing(double units, int changeKind) {
    if (units == m_pageDivideSpacing.Units())
        return;
    CheckLengthOnPage(*this, "页分割间隙", units, FVPageAxis::down);
    // Follows the check, so that a length the check throws on leaves no undo step behind.
    RecordPropertyUndo(changeKind);
    m_pageDivideSpacing.SetVertUnits(units, *this);
}

void CFVReportDesign::PutPageDivideLine(SHORT value, int changeKind) {
    StoreFlag(m_pageDivideLine, value, changeKind);
}

void CFVReportDesign::PutPrintAsDesignPaper(SHORT value, int changeKind) {
    StoreFlag(m_printAsDesignPaper, value, changeKind);
}

void CFVReportDesign::PutSharePrintSetupOptions(LONG value, int changeKind) {
    StoreProperty(m_sharePrintSetupOptions, value, changeKind);
}

// Takes over a whole page setup at once and does not call RecordPropertyUndo itself. The setup's
// lengths must be in the report's present unit, since they are compared with Units() and stored
// unconverted.
void CFVReportDesign::StorePageSetup(const FVPageSetup& setup) {
    if (setup.paperName != m_paperName)
        m_paperName = setup.paperName;
    if (setup.paperSize != m_paperSize)
        m_paperSize = setup.paperSize;
    // A length whose units have not changed is not set again. The axis follows the paper and not
    // the orientation: width, left and right are horizontal, the others vertical.
    auto store = [this](CFVLength& length, double units, bool horz) {
        if (units == length.Units())
            return;
        if (horz)
            length.SetHorzUnits(units, *this);
        else
            length.SetVertUnits(units, *this);
    };
    store(m_paperWidth, setup.width, true);
    store(m_paperLength, setup.length, false);
    store(m_topMargin, setup.top, false);
    store(m_bottomMargin, setup.bottom, false);
    store(m_leftMargin, setup.left, true);
    store(m_rightMargin, setup.right, true);
    m_paperOrientation = setup.orientation;
    SetDirty();
}

// The order matters: the old unit is noted, the new one stored, the pixel scale updated, and then
// the lengths are converted, as they need the new scale. The notices come last, when unit and
// lengths agree again. Records no undo step; PutUnit does that first.
void CFVReportDesign::SetUnit(LONG unit) {
    if (unit == m_unit)
        return;
    const LONG old = m_unit;
    m_snapshotUnit = old;
    m_unit = unit;
    UpdatePixelsPerUnit();
    ConvertUnits(old, unit, true);
    if (Designer())
        Core().Notify(NotifyViewChanged), Core().Notify(NotifyPropertiesChanged);
}

// Converts the report's paper size, margins and densities if asked, and in any case passes the two
// units on to the grid and the sections. The grid and the sections are called even when both units
// are the same, which the grid setters use after a change of density or visibility.
void CFVReportDesign::ConvertUnits(LONG oldUnit, LONG newUnit, bool convertOwnLengths) {
    if (convertOwnLengths && oldUnit != newUnit) {
        for (CFVLength* length : {&m_paperWidth, &m_paperLength, &m_leftMargin, &m_topMargin,
                                  &m_rightMargin, &m_bottomMargin})
            length->ConvertUnits(oldUnit, newUnit);
        // The density per new unit: as many points as the old density gave over one new unit.
        auto convert = [&](SHORT density) {
            // The units are passed in reverse because a density is a count per unit, not a length.
            // From centimetres to inches, 5 lines become 5 x 2.54 = 12.7, rounded to 13; back from
            // inches, 10 become 3.94, rounded to 4. Clamping matters at the ends: 50 per
            // centimetre would be 127 and stays 50.
            const double value = FVReuse::ConvertUnitValue(density, newUnit, oldUnit);
            return ClampDensity(static_cast<long>(value + 0.5));
        };
        m_gridColsPerUnit = convert(m_gridColsPerUnit);
        m_gridRowsPerUnit = convert(m_gridRowsPerUnit);
    }
    // The grid converts its own bands.
    if (m_detailGrid)
        m_detailGrid->ConvertUnits(oldUnit, newUnit);
    // Panels() lists the grid and its bands too. The class test lets the sections through and
    // leaves out the others, which the grid's own call has dealt with.
    for (CFVPanelElement* panel : Panels()) {
        if (IsClassCodeOf(panel->GetClassCode(), classcode::kSection))
            static_cast<CFVSectionDesign*>(panel)->ConvertUnits(oldUnit, newUnit);
    }
}

// Parts

std::vector<CFVPanelElement*> CFVReportDesign::Panels() const {
    std::vector<CFVPanelElement*> panels;
    if (m_pageHeader)
        panels.push_back(m_pageHeader.get());
    for (auto& header : m_reportHeaders)
        panels.push_back(header.get());
    if (m_detailGrid) {
        panels.push_back(m_detailGrid.get());
        for (CFVBandDesign* band : m_detailGrid->Bands())
            panels.push_back(band);
    }
    for (auto& footer : m_reportFooters)
        panels.push_back(footer.get());
    if (m_pageFooter)
        panels.push_back(m_pageFooter.get());
    return panels;
}

// The cast relies on a rule of the panels: one that has a window is a band. A panel without a
// window is left out.
std::vector<CFVBandDesign*> CFVReportDesign::Bands() const {
    std::vector<CFVBandDesign*> bands;
    for (CFVPanelElement* panel : Panels())
        if (panel->HasWindow())
            bands.push_back(static_cast<CFVBandDesign*>(panel));
    return bands;
}

// Must come before a band is destroyed. Selecting the report lets go of any element about to
// disappear, and the canvas drops its band windows while the designs behind them still exist. Each
// call needs its EndStructureChange, or the canvas stays without bands.
void CFVReportDesign::BeginStructureChange() {
    CFVDesigner* designer = Designer();
    if (!designer)
        return;
    Core().Selection().SelectReport();
    if (CFVLayoutCanvas* canvas = designer->Canvas())
        canvas->ClearBands();
}

// The bands are rebuilt before the surface is laid out, and listeners hear of the change after
// both, so what they look up is complete. Without a designer neither half does anything, and a
// designer without a canvas skips just the canvas part.
void CFVReportDesign::EndStructureChange() {
    CFVDesigner* designer = Designer();
    if (!designer)
        return;
    if (CFVLayoutCanvas* canvas = designer->Canvas())
        canvas->RebuildBands();
    designer->RelayoutSurface();
    Core().Notify(NotifyModelReloaded);
    designer->SetDirty();
}

// A page has one header: an existing one is destroyed and replaced, and pointers to it or its
// boxes are then no longer good. The returned design stays owned by the report.
CFVPageHeaderDesign* CFVReportDesign::InsertPageHeader() {
    BeginStructureChange();
    m_pageHeader = std::make_unique<CFVPageHeaderDesign>(this);
    EndStructureChange();
    return m_pageHeader.get();
}

CFVPageFooterDesign* CFVReportDesign::InsertPageFooter() {
    BeginStructureChange();
    m_pageFooter = std::make_unique<CFVPageFooterDesign>(this);
    EndStructureChange();
    return m_pageFooter.get();
}

CFVDetailGridDesign* CFVReportDesign::InsertDetailGrid() {
    BeginStructureChange();
    m_detailGrid = std::make_unique<CFVDetailGridDesign>(this);
    EndStructureChange();
    return m_detailGrid.get();
}

// Named after it joins the list but before EndStructureChange, so the listeners told there already
// see the name.
CFVReportHeaderDesign* CFVReportDesign::InsertReportHeader() {
    BeginStructureChange();
    m_reportHeaders.push_back(std::make_unique<CFVReportHeaderDesign>(this));
    CFVReportHeaderDesign* header = m_reportHeaders.back().get();
    header->InitializeName(NewSectionName(fvstReportHeader));
    EndStructureChange();
    return header;
}

CFVReportFooterDesign* CFVReportDesign::InsertReportFooter() {
    BeginStructureChange();
    m_reportFooters.push_back(std::make_unique<CFVReportFooterDesign>(this));
    CFVReportFooterDesign* footer = m_reportFooters.back().get();
    footer->InitializeName(NewSectionName(fvstReportFooter));
    EndStructureChange();
    return footer;
}

// The reset has to stay between the two calls: the windows must be gone before the design, and the
// new layout must not count it.
void CFVReportDesign::DeletePageHeader() {
    BeginStructureChange();
    m_pageHeader.reset();
    EndStructureChange();
}

void CFVReportDesign::DeletePageFooter() {
    BeginStructureChange();
    m_pageFooter.reset();
    EndStructureChange();
}

void CFVReportDesign::DeleteDetailGrid() {
    BeginStructureChange();
    m_detailGrid.reset();
    EndStructureChange();
}

// A section that is not in the list is noticed before the structure change begins, so the
// selection and the windows are left alone.
void CFVReportDesign::DeleteReportHeader(CFVReportHeaderDesign* section) {
    const int index = IndexInOwnedList(m_reportHeaders, section);
    if (index < 0)
        return;
    BeginStructureChange();
    m_reportHeaders.erase(m_reportHeaders.begin() + index);
    EndStructureChange();
}

void CFVReportDesign::DeleteReportFooter(CFVReportFooterDesign* section) {
    const int index = IndexInOwnedList(m_reportFooters, section);
    if (index < 0)
        return;
    BeginStructureChange();
    m_reportFooters.erase(m_reportFooters.begin() + index);
    EndStructureChange();
}

// Runs the same closing steps as an insert, so afterwards the report is selected and the moved
// section is not.
void CFVReportDesign::MoveReportHeader(CFVReportHeaderDesign* section, int index) {
    MoveInOwnedList(m_reportHeaders, IndexInOwnedList(m_reportHeaders, section), index);
    BeginStructureChange();
    if (Designer())
        Designer()->RelayoutSurface();
    EndStructureChange();
}

void CFVReportDesign::MoveReportFooter(CFVReportFooterDesign* section, int index) {
    MoveInOwnedList(m_reportFooters, IndexInOwnedList(m_reportFooters, section), index);
    BeginStructureChange();
    if (Designer())
        Designer()->RelayoutSurface();
    EndStructureChange();
}

// Parameters have no band, so the windows stay and there is no structure change; the notice names
// the collection node, under which they are shown.
CFVParameterDesign* CFVReportDesign::InsertParameter() {
    m_parameters.push_back(std::make_unique<CFVParameterDesign>(this));
    CFVParameterDesign* parameter = m_parameters.back().get();
    parameter->InitializeName(NewParameterName());
    if (Designer()) {
        Core().Notify(NotifyChildrenChanged, &m_parametersNode);
        Designer()->SetDirty();
    }
    return parameter;
}

void CFVReportDesign::DeleteParameter(CFVParameterDesign* parameter) {
    const int index = IndexInOwnedList(m_parameters, parameter);
    if (index < 0)
        return;
    m_parameters.erase(m_parameters.begin() + index);
    if (Designer())
        Core().Notify(NotifyChildrenChanged, &m_parametersNode);
}

void CFVReportDesign::MoveParameter(CFVParameterDesign* parameter, int index) {
    MoveInOwnedList(m_parameters, IndexInOwnedList(m_parameters, parameter), index);
    if (Designer())
        Core().Notify(NotifyChildrenChanged, &m_parametersNode);
}

void CFVReportDesign::ShowParametersDialog() {
    CFVCollectionDialog::Run(ParameterCollection(), *this);
}

int CFVReportDesign::IndexOfReportHeader(const CFVDesignElement* section) const {
    return IndexInOwnedList(m_reportHeaders, section);
}

int CFVReportDesign::IndexOfReportFooter(const CFVDesignElement* section) const {
    return IndexInOwnedList(m_reportFooters, section);
}

int CFVReportDesign::IndexOfParameter(const CFVDesignElement* parameter) const {
    return IndexInOwnedList(m_parameters, parameter);
}

int CFVReportDesign::IndexOfParameterByName(const CString& name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (EqualsIgnoreCase(m_parameters[i]->GetName().view(), name.view()))
            return static_cast<int>(i);
    return -1;
}

CFVParameterDesign* CFVReportDesign::ParameterAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_parameters.size()))
        return nullptr;
    return m_parameters[static_cast<size_t>(index)].get();
}

// Looks at the parts only. A changed title, paper or grid setting does not make a report
// non-empty.
bool CFVReportDesign::IsEmpty() const {
    return !m_detailGrid && !m_pageHeader && !m_pageFooter && m_reportHeaders.empty() &&
           m_reportFooters.empty() && m_parameters.empty();
}

// Paths

namespace {

// Bounds-checked access to a list of owning pointers, null outside it, including for the -1 of an
// element not found. The cast on null gives both returns the same type, which a deduced return
// type requires.
template <class List> auto* At(const List& list, int index) {
    using Element = typename List::value_type::element_type;
    if (index < 0 || index >= static_cast<int>(list.size()))
        return static_cast<Element*>(nullptr);
    return list[static_cast<size_t>(index)].get();
}

} // namespace

// Finds the box list that a box path points into; containerIndex picks the section, group or cell,
// and index is left for the caller. A report footer box with containerIndex 1 and index 2 is the
// third box of the second footer. Null when the owner is missing or the path is not that of a box.
CFVControlsDesign* CFVReportDesign::ContainerForPath(const FVObjectPath& path) const {
    CFVSectionDesign* section = nullptr;
    switch (path.kind) {
    case fvpkPageHeaderBox:
        section = m_pageHeader.get();
        break;
    case fvpkPageFooterBox:
        section = m_pageFooter.get();
        break;
    case fvpkReportHeaderBox:
        section = At(m_reportHeaders, path.containerIndex);
        break;
    case fvpkReportFooterBox:
        section = At(m_reportFooters, path.containerIndex);
        break;
    case fvpkGroupHeaderBox:
    case fvpkGroupFooterBox: {
        CFVGroupDesign* group = m_detailGrid ? m_detailGrid->GroupAt(path.containerIndex) : nullptr;
        if (!group)
            return nullptr;
        if (path.kind == fvpkGroupHeaderBox)
            return &group->Header().Controls();
        return &group->Footer().Controls();
    }
    case fvpkContentCellBox:
        return m_detailGrid ? m_detailGrid->ContentRow().GetContainer(path.containerIndex)
                            : nullptr;
    case fvpkTitleCellBox:
        return m_detailGrid ? m_detailGrid->TitleRow().GetContainer(path.containerIndex) : nullptr;
    default:
        return nullptr;
    }
    return section ? &section->Controls() : nullptr;
}

// Turns a path into the element standing at that position now. Paths hold positions and not
// identities, so after an insert or a move the same path can lead to a different element. A
// missing part on the way gives null, not an error.
CFVDesignElement* CFVReportDesign::FindByPath(const FVObjectPath& path) const {
    switch (path.kind) {
    case fvpkReport:
        // The method is const so that const callers can search, but hands out elements for
        // editing; the report itself therefore needs the cast.
        return const_cast<CFVReportDesign*>(this);
    case fvpkPageHeader:
        return m_pageHeader.get();
    case fvpkPageFooter:
        return m_pageFooter.get();
    case fvpkReportHeader:
        return At(m_reportHeaders, path.index);
    case fvpkReportFooter:
        return At(m_reportFooters, path.index);
    case fvpkDetailGrid:
        return m_detailGrid.get();
    case fvpkColumn:
        return m_detailGrid ? m_detailGrid->ColumnAt(path.index) : nullptr;
    case fvpkContentRow:
        return m_detailGrid ? &m_detailGrid->ContentRow() : nullptr;
    case fvpkTitleRow:
        return m_detailGrid ? &m_detailGrid->TitleRow() : nullptr;
    case fvpkContentCell:
        return m_detailGrid ? m_detailGrid->ContentRow().GetContainer(path.index) : nullptr;
    case fvpkTitleCell:
        return m_detailGrid ? m_detailGrid->TitleRow().GetContainer(path.index) : nullptr;
    case fvpkGroup:
    case fvpkGroupHeader:
    case fvpkGroupFooter: {
        CFVGroupDesign* group = m_detailGrid ? m_detailGrid->GroupAt(path.index) : nullptr;
        // A missing group returns here as null for all three kinds, so the header and footer below
        // are asked of a real group.
        if (!group || path.kind == fvpkGroup)
            return group;
        if (path.kind == fvpkGroupHeader)
            return &group->Header();
        return &group->Footer();
    }
    case fvpkRecordset:
        return m_detailGrid ? &m_detailGrid->Recordset() : nullptr;
    case fvpkField:
        return m_detailGrid ? m_detailGrid->Recordset().FieldAt(path.index) : nullptr;
    case fvpkParameter:
        return At(m_parameters, path.index);
    case fvpkPageHeaderBox:
    case fvpkPageFooterBox:
    case fvpkReportHeaderBox:
    case fvpkReportFooterBox:
    case fvpkGroupHeaderBox:
    case fvpkGroupFooterBox:
    case fvpkContentCellBox:
    case fvpkTitleCellBox: {
        CFVControlsDesign* container = ContainerForPath(path);
        return container ? container->GetControl(path.index) : nullptr;
    }
    default:
        return nullptr;
    }
}

// Makes a new element at the place the path names and returns it. Lists append first and then move
// the newcomer to its index. It comes with the contents of any new element; its former name and
// settings are not restored here. A page header, page footer or grid already present is replaced.
CFVDesignElement* CFVReportDesign::RecreateByPath(const FVObjectPath& path) {
    // The element goes where the path says: an index past the end of its list makes nothing.
    auto fits = [&](int index, size_t count) {
        // The count itself is allowed, since it means appending: a list of 3 accepts 0 to 3 and
        // refuses 4.
        return index >= 0 && index <= static_cast<int>(count);
    };
    switch (path.kind) {
    case fvpkPageHeader:
        InsertPageHeader();
        break;
    case fvpkPageFooter:
        InsertPageFooter();
        break;
    case fvpkReportHeader:
        if (!fits(path.index, m_reportHeaders.size()))
            return nullptr;
        MoveReportHeader(InsertReportHeader(), path.index);
        break;
    case fvpkReportFooter:
        if (!fits(path.index, m_reportFooters.size()))
            return nullptr;
        MoveReportFooter(InsertReportFooter(), path.index);
        break;
    case fvpkDetailGrid:
        InsertDetailGrid();
        break;
    case fvpkColumn:
        if (!m_detailGrid || !fits(path.index, m_detailGrid->Columns().size()))
            return nullptr;
        m_detailGrid->RecreateColumn(path.index);
        break;
    case fvpkTitleCell:
        // A group title cell (a column's title cell comes with its column).
        if (!m_detailGrid ||
            !fits(path.index, static_cast<size_t>(m_detailGrid->TitleRow().GetContainerCount())))
            return nullptr;
        m_detailGrid->RecreateTitleGroupCell(path.index);
        break;
    case fvpkParameter:
        if (!fits(path.index, m_parameters.size()))
            return nullptr;
        MoveParameter(InsertParameter(), path.index);
        break;
    case fvpkGroup:
        if (!m_detailGrid || !fits(path.index, m_detailGrid->Groups().size()))
            return nullptr;
        m_detailGrid->MoveGroup(m_detailGrid->InsertGroup(), path.index);
        break;
    case fvpkField: {
        if (!m_detailGrid)
            return nullptr;
        CFVRecordsetDesign& recordset = m_detailGrid->Recordset();
        if (!fits(path.index, recordset.Fields().size()))
            return nullptr;
        recordset.MoveField(recordset.InsertField(), path.index);
        break;
    }
    case fvpkPageHeaderBox:
    case fvpkPageFooterBox:
    case fvpkReportHeaderBox:
    case fvpkReportFooterBox:
    case fvpkGroupHeaderBox:
    case fvpkGroupFooterBox:
    case fvpkContentCellBox:
    case fvpkTitleCellBox: {
        CFVControlsDesign* container = ContainerForPath(path);
        // The type is checked before the box is made, so a path with a type outside 1 to 10 adds
        // nothing to the container.
        if (!container || path.controlType < 1 || path.controlType > 10 ||
            !fits(path.index, static_cast<size_t>(container->GetControlCount())))
            return nullptr;
        CFVControlDesign* box = container->InsertControl(path.controlType, false);
        container->MoveControl(box, path.index);
        break;
    }
    // Kinds that live and die with their owner, such as the recordset or a group's header, are not
    // made here; the lookup below returns the one that exists, or null.
    default:
        break;
    }
    return FindByPath(path);
}

// Traversals

void CFVReportDesign::ForEachControlInBand(CFVBandDesign& band, const ElementVisitor& visit) {
    // The band itself is visited before its boxes. Containers that are not free are passed over,
    // boxes and all.
    visit(band);
    for (int i = 0; i < band.GetContainerCount(); ++i) {
        CFVControlsDesign* container = band.GetContainer(i);
        if (!container->IsFree())
            continue;
        // A copy: a visitor may change the list (select-all does not, naming does not).
        std::vector<CFVControlDesign*> boxes;
        for (auto& box : container->Controls())
            boxes.push_back(box.get());
        for (CFVControlDesign* box : boxes)
            visit(*box);
    }
}

// Covers the elements that share one set of names: report, grid, bands, groups and the boxes in
// them. Title cells, fields and parameters are not visited and have walks of their own, so a field
// may bear the same name as a box. The order is not that of the page, as the page footer comes
// before the report headers.
void CFVReportDesign::ForEachElement(const ElementVisitor& visit) {
    visit(*this);
    if (m_detailGrid) {
        visit(*m_detailGrid);
        ForEachControlInBand(m_detailGrid->ContentRow(), visit);
        ForEachControlInBand(m_detailGrid->TitleRow(), visit);
        for (auto& group : m_detailGrid->Groups()) {
            visit(*group);
            ForEachControlInBand(group->Header(), visit);
            ForEachControlInBand(group->Footer(), visit);
        }
    }
    if (m_pageHeader)
        ForEachControlInBand(*m_pageHeader, visit);
    if (m_pageFooter)
        ForEachControlInBand(*m_pageFooter, visit);
    for (auto& header : m_reportHeaders)
        ForEachControlInBand(*header, visit);
    for (auto& footer : m_reportFooters)
        ForEachControlInBand(*footer, visit);
}

// The cast is covered by the class code test, which lets through boxes and the classes derived
// from them.
void CFVReportDesign::ForEachControl(const std::function<void(CFVControlDesign& box)>& visit) {
    ForEachElement([&](CFVDesignElement& element) {
        if (IsClassCodeOf(element.GetClassCode(), classcode::kBox))
            visit(static_cast<CFVControlDesign&>(element));
    });
}

void CFVReportDesign::ForEachElementName(const std::function<void(const CString& name)>& visit) {
    ForEachElement([&](CFVDesignElement& element) { visit(element.GetName()); });
}

// Visits the cells of the title row, among them the group title cells that belong to no single
// column.
void CFVReportDesign::ForEachTitleCell(const ElementVisitor& visit) {
    if (!m_detailGrid)
        return;
    CFVColumnTitleDesign& titles = m_detailGrid->TitleRow();
    for (int i = 0; i < titles.GetContainerCount(); ++i)
        visit(*titles.GetContainer(i));
}

void CFVReportDesign::ForEachField(const ElementVisitor& visit) {
    if (!m_detailGrid)
        return;
    for (auto& field : m_detailGrid->Recordset().Fields())
        visit(*field);
}

void CFVReportDesign::ForEachParameter(const ElementVisitor& visit) {
    for (auto& parameter : m_parameters)
        visit(*parameter);
}

CFVColumnDesign* CFVReportDesign::ColumnByName(const CString& name) const {
    return m_detailGrid ? m_detailGrid->ColumnByName(name) : nullptr;
}

CFVFieldDesign* CFVReportDesign::FieldByName(const CString& name) const {
    return m_detailGrid ? m_detailGrid->Recordset().FieldByName(name) : nullptr;
}

// Naming

bool NumberAfterBase(std::string_view base, std::string_view name, unsigned long long& number) {
    // Matches the base letter for letter and wants at least one digit and nothing else after it.
    // For the base Field, "Field12" gives 12 and "Field007" gives 7, while "Field", "field12" and
    // "Field12a" give false.
    if (name.size() <= base.size() || name.substr(0, base.size()) != base)
        return false;
    const std::string_view digits = name.substr(base.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    // Just digits arrive here, so the error left to expect is overflow. The largest value is
    // refused as well, because the callers add 1 to the highest number and would come round to 0.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // A number too long to read is longer than any new one: it cannot collide.
    return error == std::errc() && number != std::numeric_limits<unsigned long long>::max();
}

// The second argument is a walk: it is handed a visitor and calls it with each name that counts.
// Field1, Field7 and Total give Field8, with no attempt to fill the gap; no numbered name at all
// gives Field1. Nothing is reserved, so the name must be given to an element before the next one
// is asked for.
CString CFVReportDesign::NewNameOver(
    const char* base,
    const std::function<void(const std::function<void(const CString&)>&)>& names) {
    unsigned long long highest = 0;
    names([&](const CString& name) {
        unsigned long long number = 0;
        if (NumberAfterBase(base, name.view(), number))
            highest = std::max(highest, number);
    });
    return CString(std::string(base) + std::to_string(highest + 1));
}

// The name index

bool CFVNameIndex::FoldedLess::operator()(const std::string& a, const std::string& b) const {
    // Names that differ only in letter case are equal in this order, which lets one lookup in
    // m_folded answer whether a name is taken.
    return CompareStringIgnoreCase(a, b) < 0;
}

// Walks the report once and then works from copies, which saves a walk for each name when many are
// handed out. Later changes to the report are not seen: whoever renames, adds or removes an
// element has to call Add or Remove.
CFVNameIndex::CFVNameIndex(CFVReportDesign& root) {
    root.ForEachElementName([&](const CString& name) { Add(name); });
}

bool CFVNameIndex::IsUnique(const CString& name) const {
    return m_folded.find(name.str()) == m_folded.end();
}

// The first request for a base scans all the names; the highest number is then kept in m_highest
// for later requests. The name is not entered here, so two calls without an Add between them
// return the same one.
CString CFVNameIndex::NewName(const char* base) {
    auto found = m_highest.find(base);
    if (found == m_highest.end()) {
        unsigned long long highest = 0;
        for (const std::string& name : m_names) {
            unsigned long long number = 0;
            if (NumberAfterBase(base, name, number))
                highest = std::max(highest, number);
        }
        found = m_highest.emplace(base, highest).first;
    }
    return CString(std::string(base) + std::to_string(found->second + 1));
}

// Takes out one occurrence from both lists, so a name borne by two elements stays taken until it
// is removed twice. The numbers in m_highest are not lowered: with Box9 as the highest known,
// removing it still leads to Box10.
void CFVNameIndex::Remove(const CString& name) {
    // The exact name among those that fold alike.
    auto [first, last] = m_folded.equal_range(name.str());
    for (auto it = first; it != last; ++it) {
        if (*it == name.str()) {
            m_folded.erase(it);
            break;
        }
    }
    auto listed = std::find(m_names.begin(), m_names.end(), name.str());
    if (listed != m_names.end())
        m_names.erase(listed);
}

void CFVNameIndex::Add(const CString& name) {
    m_folded.insert(name.str());
    m_names.push_back(name.str());
    // Only bases already asked for have an entry to raise; for the others NewName will find this
    // name in m_names when it first scans.
    for (auto& [base, highest] : m_highest) {
        unsigned long long number = 0;
        if (NumberAfterBase(base, name.view(), number))
            highest = std::max(highest, number);
    }
}

CString CFVReportDesign::NewName(const char* base) {
    return NewNameOver(
        base, [&](const std::function<void(const CString&)>& visit) { ForEachElementName(visit); });
}

CString CFVReportDesign::NewControlName(int controlType) {
    return NewName(FVReuse::ControlTypeName(controlType));
}

CString CFVReportDesign::NewSectionName(int sectionType) {
    return NewName(FVReuse::SectionTypeName(sectionType));
}

// Columns are numbered over the title cells, the same names that IsColumnNameUnique compares, so a
// group title cell called Column5 pushes the next number to 6.
CString CFVReportDesign::NewColumnName() {
    return NewNameOver("Column", [&](const std::function<void(const CString&)>& visit) {
        ForEachTitleCell([&](CFVDesignElement& element) { visit(element.GetName()); });
    });
}

CString CFVReportDesign::NewFieldName() {
    return NewNameOver("Field", [&](const std::function<void(const CString&)>& visit) {
        ForEachField([&](CFVDesignElement& element) { visit(element.GetName()); });
    });
}

CString CFVReportDesign::NewParameterName() {
    return NewNameOver("Parameter", [&](const std::function<void(const CString&)>& visit) {
        ForEachParameter([&](CFVDesignElement& element) { visit(element.GetName()); });
    });
}

// The walk cannot be stopped, so once a match is found the flag merely spares the further
// comparisons. An element that already has the name counts as well: asking about an element's
// present name gives false.
bool CFVReportDesign::IsElementNameUnique(const CString& name) {
    bool unique = true;
    ForEachElementName([&](const CString& other) {
        if (unique && EqualsIgnoreCase(other.view(), name.view()))
            unique = false;
    });
    return unique;
}

namespace {

// Whether no element of a walk carries the name.
template <class Walk> bool NoneNamed(Walk walk, const CString& name) {
    // The walk decides which elements are compared, so title cells, fields and parameters share
    // one test. A walk that visits nothing, as without a grid, leaves the name unique.
    bool unique = true;
    walk([&](CFVDesignElement& element) {
        if (EqualsIgnoreCase(element.GetName().view(), name.view()))
            unique = false;
    });
    return unique;
}

} // namespace

bool CFVReportDesign::IsColumnNameUnique(const CString& name) {
    return NoneNamed([this](auto visit) { ForEachTitleCell(visit); }, name);
}

bool CFVReportDesign::IsFieldNameUnique(const CString& name) {
    return NoneNamed([this](auto visit) { ForEachField(visit); }, name);
}

bool CFVReportDesign::IsParameterNameUnique(const CString& name) {
    return NoneNamed([this](auto visit) { ForEachParameter(visit); }, name);
}

// Snapping

namespace {

// The grid line nearest a position: line i lies at i / g units, at the pixel nearest that. On a
// scaled screen both are taken on the reference and the line shows where the reference's pixel
// does, so that a box snapped to it keeps the units it keeps on the reference (FVSurfaceAxis).
int SnapToGrid(int position, const FVSurfaceAxis& axis, double linesPerUnit) {
    const double p = axis.ReferencePixelsPerUnit();
    const int i = static_cast<int>(axis.ToReference(position) / p * linesPerUnit + 0.5);
    return axis.FromReference(static_cast<int>(i / linesPerUnit * p + 0.5));
}

} // namespace

int CFVReportDesign::SnapToGridX(int x) const {
    if (!AlignToGrid())
        return x;
    return SnapToGrid(x, HorzAxis(), m_gridColsPerUnit);
}

int CFVReportDesign::SnapToGridY(int y) const {
    if (!AlignToGrid())
        return y;
    return SnapToGrid(y, VertAxis(), m_gridRowsPerUnit);
}

// Snaps the four edges independently, so the size can change: fit for a new rectangle, while
// SnapMovedRectToGrid serves one that had a size to keep.
RECT CFVReportDesign::SnapRectToGrid(const RECT& rect) const {
    if (!AlignToGrid())
        return rect;
    return RECT{SnapToGridX(rect.left), SnapToGridY(rect.top), SnapToGridX(rect.right),
                SnapToGridY(rect.bottom)};
}

// Treats a move and a resize differently by comparing with the old rectangle. If the width is
// unchanged it was a move: the left edge snaps and the right follows at the old width. With the
// grid of 9.6 pixels above, 10 to 110 dragged to 33 to 133 ends at 29 to 129. If the width
// changed, the right edge is snapped by itself. Top and bottom work the same way.
RECT CFVReportDesign::SnapMovedRectToGrid(const RECT& rect, const RECT& old) const {
    if (!AlignToGrid())
        return rect;
    RECT snapped = rect;
    // An edge that did not move stays where it is, even off the grid, so a sideways drag does not
    // shift a box up or down.
    if (rect.left != old.left)
        snapped.left = SnapToGridX(rect.left);
    if (rect.top != old.top)
        snapped.top = SnapToGridY(rect.top);
    const int oldWidth = old.right - old.left;
    const int oldHeight = old.bottom - old.top;
    snapped.right =
        rect.right - rect.left == oldWidth ? snapped.left + oldWidth : SnapToGridX(rect.right);
    snapped.bottom =
        rect.bottom - rect.top == oldHeight ? snapped.top + oldHeight : SnapToGridY(rect.bottom);
    return snapped;
}

// The distance between grid lines in pixels, kept as a fraction: 96 pixels per unit with 10 lines
// give 9.6. Rounding it would let the error add up over many steps. With alignment off, the step
// is a single pixel.
double CFVReportDesign::GetGridStepX() const {
    return AlignToGrid() ? m_horzPixelsPerUnit / m_gridColsPerUnit : 1.0;
}

double CFVReportDesign::GetGridStepY() const {
    return AlignToGrid() ? m_vertPixelsPerUnit / m_gridRowsPerUnit : 1.0;
}

} // namespace fvdes
