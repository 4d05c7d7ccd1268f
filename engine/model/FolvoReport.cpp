/*
 * Keeps a report's settings, sections, parameters, printer and optional detail grid, and drives
 * the data run that fills the grid. Reset builds the children and hands them the report; before
 * one is let go it is detached, because clients may still hold it. PrepareData opens a run:
 * RunDataSteps empties the recordset, fires Initialize, prepares the groups, loads the records by
 * query or by FetchRecord events, and runs the grouping pass between ProcessBegin and ProcessEnd.
 * UnprepareData closes the run, and ReleaseRun frees what it built. The calls nest through
 * m_runDepth, and m_runGrid remembers which grid was prepared, since handlers may replace
 * m_detailGrid meanwhile.
 */
#include "engine/model/FolvoReport.h"

#include "engine/generate/OutputJob.h"
#include "engine/generate/Parameters.h"
#include "engine/generate/Recordset.h"
#include "engine/model/Controls.h"
#include "engine/model/DetailGrid.h"
#include "engine/model/GraphicBoxes.h"
#include "engine/model/ImplCast.h"
#include "engine/model/TemplateWriter.h"
#include "engine/output/PrintDocument.h"
#include "engine/output/SharePrintSetup.h"

#include "reuse/DateTimeFormat.h"
#include "reuse/Drawing.h"
#include "reuse/FVException.h"
#include "reuse/Messages.h"
#include "reuse/Units.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <set>

namespace fvegn {

namespace {

// The title of a new report (string 135).
constexpr const char* kDefaultTitle = "FolvoReport";

// The report font of a new report: the face of the stock GUI font, its cell height in points
// plus 1.5 points, its weight and character set. The cell height is taken from the stock font's
// description at the 96-dot reference (its faces have no internal leading), not measured, so
// that a new report is the same on every machine and every screen.
CComPtr<IFont> MakeDefaultFont() {
    LOGFONT gui;
    if (!gdi::GetReferenceStockFont(DEFAULT_GUI_FONT, &gui))
        return nullptr;
    // LOGFONT gives a cell height as a positive number and a character height as a negative one;
    // the magnitude is used alike for both.
    const int cellHeight = gui.lfHeight < 0 ? -gui.lfHeight : gui.lfHeight;
    FONTDESC description;
    // The description borrows the face name from gui, so gui has to outlive the
    // OleCreateFontIndirect call.
    description.lpstrName = gui.lfFaceName;
    // cySize is a CY, which counts ten-thousandths, so 720000 is 72 points per inch times 10000.
    // At 96 dots, a cell height of 12 gives 12 * 720000 / 96 = 90000, and with the added 15000 the
    // size is 105000, or 10.5 points.
    description.cySize.int64 = MulDiv(cellHeight, 720000, FVReuse::kScreenDpi) + 15000;
    description.sWeight = static_cast<SHORT>(gui.lfWeight);
    description.sCharset = gui.lfCharSet;
    description.fItalic = gui.lfItalic != 0;
    description.fUnderline = gui.lfUnderline != 0;
    description.fStrikethrough = gui.lfStrikeOut != 0;
    CComPtr<IFont> font;
    if (FAILED(OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font))))
        return nullptr;
    return font;
}

// A missing section is no error: the caller gets S_OK and a null pointer. The out pointer is
// written at once, so callers check it for null first.
template <class I> HRESULT SectionAs(CFVSection* section, I** out) {
    *out = nullptr;
    if (!section)
        return S_OK;
    return section->Interface()->QueryInterface(out);
}

} // namespace

CFolvoReport::CFolvoReport() : m_events(this, DIID__IFolvoReportEvents) {}

CFolvoReport::~CFolvoReport() {
    // Someone may still hold the printer: it forgets its report.
    if (m_printer)
        m_printer->AttachReport(nullptr);
    // The print document and the job are destroyed before the sections, grid and parameters are
    // detached, so their destructors still run while those children are attached to the report.
    m_printDocument.reset();
    m_outputJob.reset();
    if (m_sections)
        m_sections->Detach();
    if (m_detailGrid)
        m_detailGrid->Detach();
    if (m_parameters)
        m_parameters->Detach();
}

// Building the children can fail, and a failure is returned from here as an HRESULT, which a
// constructor could not do.
HRESULT CFolvoReport::FinalConstruct() {
    return Reset(true);
}

HRESULT CFolvoReport::QueryOtherInterface(REFIID riid, void** object) {
    return AnswerImplementation(this, riid, object);
}

// Brings the report back to a new one's state, for construction and for Clear. No grid is created;
// InsertDetailGrid does that on demand. A failed step returns at once and leaves the later
// children null, which is why many methods test a child before using it. The run's depth, its
// grid, the loaded pictures and m_allowDatabaseQuery are left alone, so a Reset from an Initialize
// handler does not end the open run.
HRESULT CFolvoReport::Reset(bool withPrinterDevice) {
    m_font = nullptr;
    // The old grid is detached before its reference is dropped. It can live on through a client's
    // reference or through m_runGrid, and would otherwise keep a plain pointer to a report it no
    // longer belongs to.
    if (m_detailGrid)
        m_detailGrid->Detach();
    m_detailGrid = nullptr;
    if (m_sections)
        m_sections->Detach();
    m_sections = nullptr;
    if (m_parameters)
        m_parameters->Detach();
    m_parameters = nullptr;
    if (m_printer)
        m_printer->AttachReport(nullptr);
    m_printer = nullptr;

    m_name.Empty();
    m_title = kDefaultTitle;
    m_pageDivideSpacing = 0;
    m_alignToGrid = 1;
    m_gridColsPerUnit = 5;
    m_gridRowsPerUnit = 5;
    // The unit has to be set before the printer is created below, because CFVPrinter::Create
    // receives it.
    m_unit = fvmuCm;
    m_backColor = kWindowColor;
    m_showGrid = 1;
    m_pageDivideCount = 1;
    m_pageDivideLine = 0;
    m_printAsDesignPaper = 0;
    m_sharePrintSetupOptions = 0;

    HRESULT hr = CFVFont::Create(nullptr, &m_font);
    if (FAILED(hr))
        return hr;
    // Without a font object the report font has none of its own; its getters then fail.
    m_font->SetOwnFont(MakeDefaultFont());

    hr = CFVPrinter::Create(m_unit, withPrinterDevice, &m_printer);
    if (FAILED(hr))
        return hr;
    m_printer->AttachReport(this);

    hr = CFVSections::Create(this, &m_sections);
    if (FAILED(hr))
        return hr;

    hr = CFVParameters::Create(this, &m_parameters);
    if (FAILED(hr))
        return hr;
    // A job that is generating or loop printing stays: it holds what it works on.
    if (!m_outputJob || (!m_outputJob->IsRunning() && !m_outputJob->IsLoopPrinting()))
        m_outputJob = std::make_unique<CFVOutputJob>(this);
    return S_OK;
}

// Passes the change on to the children that hold lengths. It does not touch m_unit; put_Unit
// stores the new unit afterwards.
void CFolvoReport::ConvertUnit(FVUnit from, FVUnit to) {
    if (m_printer)
        m_printer->ConvertUnit(from, to);
    if (m_detailGrid)
        m_detailGrid->ConvertUnit(from, to);
    if (m_sections)
        m_sections->ConvertUnit(from, to);
}

// Null when the report has no grid. FindField, SystemVariableValue and RunDataSteps rely on that
// and test the result.
CFVRecordset* CFolvoReport::Recordset() const {
    return m_detailGrid ? m_detailGrid->Recordset() : nullptr;
}

CFVField* CFolvoReport::FindField(std::string_view name) const {
    CFVRecordset* recordset = Recordset();
    return recordset ? recordset->FindField(name) : nullptr;
}

CFVParameter* CFolvoReport::FindParameter(std::string_view name) const {
    return m_parameters ? m_parameters->FindByName(name) : nullptr;
}

// Calls nest, and the outermost one does the work: after two calls the data has been prepared
// once, and the second UnprepareData releases it. The depth goes up before the steps run, so a
// PrepareData call made from an event handler returns at once instead of starting a second run. It
// also stays up when a step fails, so the matching UnprepareData is still needed to release what
// was prepared.
void CFolvoReport::PrepareData() {
    if (m_runDepth++ != 0)
        return;
    // A handler may let the report go while the run lasts.
    CComPtr<IFolvoReport> self(this);
    FVReuse::GuardEntryPoint([this] { RunDataSteps(); }, FVReuse::MB_ICONINFORMATION);
}

void CFolvoReport::RunDataSteps() {
    // Goes up once for each run that really starts; nested PrepareData calls do not reach this
    // point.
    ++m_runSerial;
    // Emptied before the Initialize event, so that its handler does not find the records of an
    // earlier run.
    if (CFVRecordset* recordset = Recordset())
        recordset->Empty();

    // While this is set, Clear is allowed although a run is open. The catch below stops an
    // exception from the handler, so the flag is reset on that path too; if it stayed set, Clear
    // would go through in the middle of the later steps.
    m_inInitialize = true;
    try {
        FireEvent(DISPID_FVREPORT_INITIALIZE);
    } catch (...) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_UNKNOWN_ERROR, FVReuse::MB_ICONERROR);
    }
    m_inInitialize = false;

    // The handler may have loaded another template: what follows works on the report as it is
    // now. The run keeps its grid, so that its end releases what it prepared.
    if (m_parameters)
        m_parameters->PrepareFormats();
    // From here on the run owns a reference to its grid. A handler that deletes or replaces
    // m_detailGrid cannot destroy the prepared groups and record store before ReleaseRun gets to
    // them.
    m_runGrid = m_detailGrid;
    if (m_runGrid) {
        m_runGrid->PrepareGroups();
        CComPtr<CFVRecordset> recordset = m_runGrid->Recordset();
        // The store must exist before the query or FetchRecords supplies records; ReleaseRun
        // destroys it.
        recordset->CreateRecordStore();
        // Loading has a guard of its own inside the one PrepareData puts round the whole run, and
        // shows its failures with the error icon.
        FVReuse::GuardEntryPoint(
            [&] {
                // The query is used when three conditions hold together: the report allows
                // database queries, the recordset does not skip its query, and there is a query to
                // run. If one of them fails, the records come from the FetchRecord event.
                if (m_allowDatabaseQuery && !recordset->SkipsQuery() && recordset->HasQuery())
                    recordset->QueryDataSource();
                else
                    FetchRecords(*recordset);
            },
            FVReuse::MB_ICONERROR);
    }

    // Unlike Initialize, this event has no catch around it: an exception raised here leaves
    // RunDataSteps, so the grouping pass and ProcessEnd are skipped, and reaches the guard in
    // PrepareData.
    FireEvent(DISPID_FVREPORT_PROCESSBEGIN);
    // The handler just called may have removed or replaced the grid. The pass runs when the report
    // still has the grid whose groups were prepared; a new grid is skipped, as its groups are not.
    // The local pointer keeps the grid alive through the pass, whose own handlers could drop it as
    // well.
    if (CComPtr<CFVDetailGrid> grid = m_detailGrid; grid && grid == m_runGrid) {
        // The pass groups the records as they were stored. Moving to the first record loads
        // nothing when the records stand on it or before it, so values a handler changed there
        // would be grouped as the first record's; from past the end the move loads it.
        if (CFVRecordset* recordset = grid->Recordset())
            recordset->MoveTo(recordset->RecordCount());
        // Record numbers start at 0, so with three records, 0 to 2, the move above goes to 3, one
        // past the end, and the pass starts from there.
        grid->RunGroupingPass();
    }

    // Each file was loaded once for the records; later loads read it again.
    m_pictureFiles.clear();
    FireEvent(DISPID_FVREPORT_PROCESSEND);
}

// Each round appends a record, lets the handler fill it, and posts it unless the handler left the
// flag TRUE. A handler with three records sets the flag to FALSE on the first call, and on the
// fourth call, having nothing left, sets it back to TRUE: four records are appended and three
// posted. The flag is not reset between rounds, so a handler that never sets it back to TRUE keeps
// the loop going.
void CFolvoReport::FetchRecords(CFVRecordset& recordset) {
    // The flag is TRUE before the first event and keeps what the handler left: a handler that
    // supplies a record sets it to FALSE; one that appends and posts every record itself in one
    // call leaves it.
    VARIANT_BOOL eof = VARIANT_TRUE;
    while (true) {
        recordset.AppendRecord();
        VARIANT flag;
        VariantInit(&flag);
        // The argument points at the local flag, so the handler's assignment changes eof directly.
        // The pointer is good for the duration of the event and no longer.
        flag.vt = VT_BYREF | VT_BOOL;
        flag.pboolVal = &eof;
        FireEvent(DISPID_FVREPORT_FETCHRECORD, {flag});
        CString failure;
        // Looked at before the flag, so that a store failure in records the handler posted itself
        // is raised even when the handler ends the loop in the same call.
        if (recordset.TakeStoreFailure(failure))
            throw FVReuse::CFVException(failure);
        // The record appended last is not posted.
        if (eof)
            break;
        recordset.Post();
        // A second check, for the Post just made; without it the failure would surface after one
        // more event had been fired.
        if (recordset.TakeStoreFailure(failure))
            throw FVReuse::CFVException(failure);
    }
}

void CFolvoReport::UnprepareData() {
    // A call that matches no PrepareData does nothing: the depth never goes below 0.
    if (m_runDepth <= 0 || --m_runDepth != 0)
        return;
    FVReuse::GuardEntryPoint([this] { ReleaseRun(); }, FVReuse::MB_ICONINFORMATION);
}

// Works on the grid the run prepared, not on m_detailGrid, which a handler may have replaced
// since. Moving the reference into a local empties m_runGrid first, so the member no longer names
// a grid that is being released.
void CFolvoReport::ReleaseRun() {
    const CComPtr<CFVDetailGrid> grid = std::move(m_runGrid);
    if (grid) {
        // The groups are released while the record store still exists; the store goes after them.
        grid->ReleaseGroups();
        if (CFVRecordset* recordset = grid->Recordset())
            recordset->DestroyRecordStore();
    }
    // Entries in m_runtimePictures and m_pictureFiles are positions in m_pictures, so the three
    // are cleared together. RunDataSteps may clear m_pictureFiles on its own, because that merely
    // forgets which file gave which picture and leaves the positions valid.
    m_runtimePictures.clear();
    m_pictures.clear();
    m_pictureFiles.clear();
}

// Page values are 0 without an output job. Row values count from 1, and where a group's count
// cannot be had, because there is no grid, no such group or no open instance, the answer is the
// row number in the whole recordset.
double CFolvoReport::SystemVariableValue(FVSystemVarType variable) const {
    if (variable == fvsvCurrentDateTime)
        return FVReuse::GetCurrentDateTime();
    if (variable == fvsvPageCount)
        return m_outputJob ? m_outputJob->PageEstimate() : 0;
    if (variable == fvsvPageNumber)
        return m_outputJob ? m_outputJob->PageNumber() : 0;
    // RecordNo starts at 0, so record 4 is row 5. Without a recordset the row is 1.
    CFVRecordset* recordset = Recordset();
    const double rowNo = recordset ? recordset->RecordNo() + 1.0 : 1.0;
    if (variable == fvsvRowNo || !m_detailGrid)
        return rowNo;
    // Any other value counts rows within a group: 5, 6 and the rest are groups 1, 2 and 3.
    const size_t group = variable == fvsvGroup1RowNo ? 0 : variable == fvsvGroup2RowNo ? 1 : 2;
    CFVGroups* groups = m_detailGrid->Groups();
    if (!groups || group >= groups->GetCount())
        return rowNo;
    const LONG begin = groups->GetAt(group)->InstanceBeginNo();
    // With an instance that begins at record 10 and the recordset on record 12, rowNo is 13 and
    // the result is 13 - 10 = 3, the third row of the group. A negative begin means there is no
    // instance to count from.
    return begin < 0 ? rowNo : rowNo - begin;
}

// Records that this box shows this picture for this record. A path already loaded is not read
// again; the new entry shares the picture's position. When loading fails nothing is stored, so a
// later call with the same path tries the file again.
HRESULT CFolvoReport::LoadRuntimePicture(IFVControl* box, LONG recordNo, const char* path) {
    auto found = m_pictureFiles.find(path);
    if (found == m_pictureFiles.end()) {
        CComPtr<IPicture> picture;
        const HRESULT hr = FVReuse::LoadPictureFromFile(&picture, path);
        if (FAILED(hr))
            return hr;
        // Pictures are appended and not removed singly, so a stored position stays valid until
        // ReleaseRun clears the list.
        m_pictures.push_back(picture);
        found = m_pictureFiles.emplace(path, m_pictures.size() - 1).first;
    }
    // Kept sorted by box and record as entries come (a box looks its picture up by halving);
    // an entry goes after those of the same key, so the first one loaded is found.
    const auto key = std::pair(box, recordNo);
    // With entries for records 1 and 3 of a box, a second one for record 1 goes between them.
    // RuntimePicture searches by the same order of box, then record, so the two comparisons have
    // to be changed together.
    const auto position = std::upper_bound(
        m_runtimePictures.begin(), m_runtimePictures.end(), key,
        [](const std::pair<IFVControl*, LONG>& k, const RuntimePictureEntry& entry) {
            return k < std::pair(entry.box.p, entry.recordNo);
        });
    m_runtimePictures.insert(position, {box, recordNo, found->second});
    return S_OK;
}

// Returns a pointer without adding a reference; the picture belongs to m_pictures and is good
// until ReleaseRun. Null means none was loaded for this box and record.
IPicture* CFolvoReport::RuntimePicture(IFVControl* box, LONG recordNo) const {
    const auto key = std::pair(box, recordNo);
    const auto found = std::lower_bound(
        m_runtimePictures.begin(), m_runtimePictures.end(), key,
        [](const RuntimePictureEntry& entry, const std::pair<IFVControl*, LONG>& k) {
            return std::pair(entry.box.p, entry.recordNo) < k;
        });
    // lower_bound gives the first entry not less than the key, which need not match it: with
    // records 1 and 3 loaded, a search for 2 lands on 3 and has to be turned down here.
    if (found == m_runtimePictures.end() || found->box.p != box || found->recordNo != recordNo)
        return nullptr;
    return m_pictures[found->picture];
}

HRESULT CFolvoReport::FireEvent(DISPID event, std::initializer_list<VARIANT> arguments) {
    return m_events.FireEvent(event, arguments);
}

// Visits the sections' controls first and the grid's after them, the order in which FindControl
// searches. Without sections nothing is visited, not even the grid.
void CFolvoReport::ForEachControl(const std::function<void(CFVControl&)>& visit) const {
    if (!m_sections)
        return;
    for (size_t i = 0; i < m_sections->GetCount(); ++i) {
        if (CFVControls* controls = m_sections->GetAt(i)->Controls())
            controls->ForEach(visit);
    }
    if (m_detailGrid)
        m_detailGrid->ForEachControl(visit);
}

// The first match wins, so a control in a section hides one of the same name in the grid.
CFVControl* CFolvoReport::FindControl(std::string_view name) const {
    if (!m_sections)
        return nullptr;
    for (size_t i = 0; i < m_sections->GetCount(); ++i) {
        CFVControls* controls = m_sections->GetAt(i)->Controls();
        if (CFVControl* found = controls ? controls->FindByName(name) : nullptr)
            return found;
    }
    return m_detailGrid ? m_detailGrid->FindControl(name) : nullptr;
}

// Tells whether the other report is this one or is reached from it through sub-reports at any
// depth. If A holds B and B holds C, A holds C but C does not hold A. The walk uses its own stack
// of pending reports instead of recursion.
bool CFolvoReport::HoldsReport(const CFolvoReport* other) const {
    // Every put of a sub-report is checked, so the reports form no cycle; the set only keeps a
    // report held through several sub-reports from being walked again.
    std::set<const CFolvoReport*> visited;
    std::vector<const CFolvoReport*> pending{this};
    while (!pending.empty()) {
        const CFolvoReport* report = pending.back();
        pending.pop_back();
        if (report == other)
            return true;
        // The insertion fails for a report met before, and its controls are then not walked a
        // second time.
        if (!visited.insert(report).second)
            continue;
        report->ForEachControl([&](CFVControl& control) {
            if (control.Type() != fvctSubReport)
                return;
            // The cast is valid because the control's type was tested just above.
            auto* subReport = static_cast<CFVSubReport*>(control.Interface());
            // A sub-report box that yields no report of this class gives null and adds nothing to
            // the walk.
            if (CFolvoReport* held = ImplementationOf<CFolvoReport>(subReport->SubReport()))
                pending.push_back(held);
        });
    }
    return false;
}

// Properties.

HRESULT CFolvoReport::get_Version(BSTR* version) {
    return CopyText(kTemplateVersion, version);
}

HRESULT CFolvoReport::get_Sections(IFVSections** sections) {
    return CopyInterface(m_sections, sections, E_FAIL);
}

// The grid is optional, so no failure code is passed here, in contrast to the sections, font,
// printer and parameters, which a successful Reset leaves in place.
HRESULT CFolvoReport::get_DetailGrid(IFVDetailGrid** grid) {
    return CopyInterface(m_detailGrid, grid);
}

HRESULT CFolvoReport::get_Unit(FVUnit* unit) {
    return CopyValue(m_unit, unit);
}

HRESULT CFolvoReport::put_Unit(FVUnit unit) {
    // The conversion needs the old unit, and during it the report still answers with that unit.
    // Storing the new one first would convert from a unit to itself and leave the lengths
    // unchanged.
    ConvertUnit(m_unit, unit);
    m_unit = unit;
    return S_OK;
}

HRESULT CFolvoReport::get_Name(BSTR* name) {
    return CopyText(m_name, name);
}
HRESULT CFolvoReport::put_Name(BSTR name) {
    m_name = BstrToCString(name);
    return S_OK;
}
HRESULT CFolvoReport::get_GridColsPerUnit(SHORT* count) {
    return CopyValue(m_gridColsPerUnit, count);
}
HRESULT CFolvoReport::put_GridColsPerUnit(SHORT count) {
    m_gridColsPerUnit = count;
    return S_OK;
}
HRESULT CFolvoReport::get_GridRowsPerUnit(SHORT* count) {
    return CopyValue(m_gridRowsPerUnit, count);
}
HRESULT CFolvoReport::put_GridRowsPerUnit(SHORT count) {
    m_gridRowsPerUnit = count;
    return S_OK;
}
HRESULT CFolvoReport::get_BackColor(OLE_COLOR* color) {
    return CopyValue(m_backColor, color);
}
HRESULT CFolvoReport::put_BackColor(OLE_COLOR color) {
    m_backColor = color;
    return S_OK;
}
HRESULT CFolvoReport::get_Font(IFVFont** font) {
    return CopyInterface(m_font, font, E_FAIL);
}
HRESULT CFolvoReport::get_AlignToGrid(BOOL* value) {
    return CopyValue(m_alignToGrid, value);
}
HRESULT CFolvoReport::put_AlignToGrid(BOOL value) {
    m_alignToGrid = static_cast<SHORT>(value);
    return S_OK;
}
HRESULT CFolvoReport::get_ShowGrid(BOOL* value) {
    return CopyValue(m_showGrid, value);
}
HRESULT CFolvoReport::put_ShowGrid(BOOL value) {
    m_showGrid = static_cast<SHORT>(value);
    return S_OK;
}
HRESULT CFolvoReport::get_Printer(IFVPrinter** printer) {
    return CopyInterface(m_printer, printer, E_FAIL);
}
HRESULT CFolvoReport::get_Title(BSTR* title) {
    return CopyText(m_title, title);
}
HRESULT CFolvoReport::put_Title(BSTR title) {
    m_title = BstrToCString(title);
    return S_OK;
}
HRESULT CFolvoReport::get_Parameters(IFVParameters** parameters) {
    return CopyInterface(m_parameters, parameters, E_FAIL);
}
HRESULT CFolvoReport::get_PageDivideCount(SHORT* count) {
    return CopyValue(m_pageDivideCount, count);
}
HRESULT CFolvoReport::put_PageDivideCount(SHORT count) {
    m_pageDivideCount = count;
    return S_OK;
}
HRESULT CFolvoReport::get_PageDivideSpacing(double* spacing) {
    return CopyValue(m_pageDivideSpacing, spacing);
}
HRESULT CFolvoReport::put_PageDivideSpacing(double spacing) {
    m_pageDivideSpacing = spacing;
    return S_OK;
}
HRESULT CFolvoReport::get_PageDivideLine(BOOL* value) {
    return CopyValue(m_pageDivideLine, value);
}
HRESULT CFolvoReport::put_PageDivideLine(BOOL value) {
    m_pageDivideLine = static_cast<SHORT>(value);
    return S_OK;
}
HRESULT CFolvoReport::get_DisplayMode(FVReportDisplayMode* mode) {
    if (!mode)
        return E_FAIL;
    *mode = m_displayMode;
    return S_OK;
}
HRESULT CFolvoReport::get_PrintAsDesignPaper(BOOL* value) {
    return CopyValue(m_printAsDesignPaper, value);
}
HRESULT CFolvoReport::put_PrintAsDesignPaper(BOOL value) {
    m_printAsDesignPaper = static_cast<SHORT>(value);
    return S_OK;
}

// The design page is the printer's, read and written without the printer's own setters.
HRESULT CFolvoReport::get_DesignLeftMargin(double* value) {
    // The design page accessors use m_printer directly and so depend on a Reset that got as far as
    // creating it.
    return CopyValue(m_printer->Design().leftMargin, value);
}
HRESULT CFolvoReport::put_DesignLeftMargin(double value) {
    m_printer->Design().leftMargin = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignRightMargin(double* value) {
    return CopyValue(m_printer->Design().rightMargin, value);
}
HRESULT CFolvoReport::put_DesignRightMargin(double value) {
    m_printer->Design().rightMargin = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignTopMargin(double* value) {
    return CopyValue(m_printer->Design().topMargin, value);
}
HRESULT CFolvoReport::put_DesignTopMargin(double value) {
    m_printer->Design().topMargin = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignBottomMargin(double* value) {
    return CopyValue(m_printer->Design().bottomMargin, value);
}
HRESULT CFolvoReport::put_DesignBottomMargin(double value) {
    m_printer->Design().bottomMargin = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignPaperWidth(double* value) {
    return CopyValue(m_printer->Design().paperWidth, value);
}
HRESULT CFolvoReport::put_DesignPaperWidth(double value) {
    m_printer->Design().paperWidth = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignPaperLength(double* value) {
    return CopyValue(m_printer->Design().paperLength, value);
}
HRESULT CFolvoReport::put_DesignPaperLength(double value) {
    m_printer->Design().paperLength = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignPaperOrientation(FVPaperOrientation* value) {
    return CopyValue(m_printer->Design().orientation, value);
}
HRESULT CFolvoReport::put_DesignPaperOrientation(FVPaperOrientation value) {
    m_printer->Design().orientation = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignPaperSize(SHORT* value) {
    return CopyValue(m_printer->Design().paperSize, value);
}
HRESULT CFolvoReport::put_DesignPaperSize(SHORT value) {
    m_printer->Design().paperSize = value;
    return S_OK;
}
HRESULT CFolvoReport::get_DesignPaperName(BSTR* value) {
    return CopyText(m_printer->Design().paperName, value);
}
HRESULT CFolvoReport::put_DesignPaperName(BSTR value) {
    m_printer->Design().paperName = BstrToCString(value);
    return S_OK;
}

// Divides by the screen's horizontal resolution to get inches, then converts these to the report's
// unit: at 96 dots per inch, 96 pixels are 1 inch, or 2.54 in a report measured in centimetres.
HRESULT CFolvoReport::PixelsToUnit(LONG pixels, double* unitValue) {
    if (!unitValue)
        return E_POINTER;
    int dpiX = FVReuse::kScreenDpi;
    int dpiY = FVReuse::kScreenDpi;
    FVReuse::GetScreenDpi(dpiX, dpiY);
    *unitValue = FVReuse::InchesToUnitValue(static_cast<double>(pixels) / dpiX, m_unit);
    return S_OK;
}

// Structure and lookups.

CFVSection* CFolvoReport::FirstSection(FVSectionType type, size_t* position) const {
    // When no section has the type, position is left as it was. DeleteSection depends on this to
    // recognise that nothing was found.
    for (size_t i = 0; m_sections && i < m_sections->GetCount(); ++i) {
        if (m_sections->GetAt(i)->Type() != type)
            continue;
        if (position)
            *position = i;
        return m_sections->GetAt(i);
    }
    return nullptr;
}

// Finds the section an index from a client means and gives its position among the sections of
// every type. A number counts from 1 within the type: with a page header, two report headers and a
// page footer in that order, report header 2 is at position 2. Zero, a negative number or one
// beyond the last match ends in E_INVALIDARG.
HRESULT CFolvoReport::LocateReportSection(const VARIANT& index, FVSectionType type, IndexUse use,
                                          size_t* position) const {
    // A BSTR, or an index that is no number, names any section; a number counts the sections of
    // the type.
    CollectionIndex resolved;
    if (index.vt == VT_BSTR || FAILED(ResolveCollectionIndex(index, &resolved)) ||
        resolved.isName) {
        return m_sections->Locate(index, use, position);
    }
    LONG seen = 0;
    for (size_t i = 0; i < m_sections->GetCount(); ++i) {
        // The counter goes up for sections of the wanted type alone, because && skips the
        // increment for the others.
        if (m_sections->GetAt(i)->Type() == type && ++seen == resolved.number) {
            *position = i;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT CFolvoReport::get_PageHeader(IFVPageHeader** section) {
    if (!section)
        return E_POINTER;
    return SectionAs(FirstSection(fvstPageHeader), section);
}

HRESULT CFolvoReport::get_PageFooter(IFVPageFooter** section) {
    if (!section)
        return E_POINTER;
    return SectionAs(FirstSection(fvstPageFooter), section);
}

HRESULT CFolvoReport::get_ReportHeader(VARIANT index, IFVReportHeader** section) {
    if (!section)
        return E_POINTER;
    *section = nullptr;
    size_t position = 0;
    const HRESULT hr = LocateReportSection(index, fvstReportHeader, IndexUse::Item, &position);
    if (FAILED(hr))
        return hr;
    // A name can lead to a section of another type; QueryInterface then decides whether the caller
    // gets the interface asked for.
    return m_sections->GetAt(position)->Interface()->QueryInterface(section);
}

HRESULT CFolvoReport::get_ReportFooter(VARIANT index, IFVReportFooter** section) {
    if (!section)
        return E_POINTER;
    *section = nullptr;
    size_t position = 0;
    const HRESULT hr = LocateReportSection(index, fvstReportFooter, IndexUse::Item, &position);
    if (FAILED(hr))
        return hr;
    return m_sections->GetAt(position)->Interface()->QueryInterface(section);
}

HRESULT CFolvoReport::get_ReportHeaderCount(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (size_t i = 0; i < m_sections->GetCount(); ++i)
        *count += m_sections->GetAt(i)->Type() == fvstReportHeader;
    return S_OK;
}

HRESULT CFolvoReport::get_ReportFooterCount(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    for (size_t i = 0; i < m_sections->GetCount(); ++i)
        *count += m_sections->GetAt(i)->Type() == fvstReportFooter;
    return S_OK;
}

// With reuseExisting an existing section of the type is returned unchanged, which is how page
// headers and footers stay single when inserted here. Report headers and footers pass false and
// get a new section on each call. The section pointer may be null when the caller does not want
// the result.
HRESULT CFolvoReport::InsertSection(FVSectionType type, bool reuseExisting, REFIID riid,
                                    void** section) {
    if (section)
        *section = nullptr;
    CFVSection* found = reuseExisting ? FirstSection(type) : nullptr;
    if (!found) {
        const HRESULT hr = m_sections->AddSection(type, &found);
        if (FAILED(hr))
            return hr;
    }
    if (!section)
        return S_OK;
    return found->Interface()->QueryInterface(riid, section);
}

// A null pointer is refused before InsertSection runs, so the failing call adds no section.
// InsertReportHeader and InsertReportFooter accept null and still insert.
HRESULT CFolvoReport::InsertPageHeader(IFVPageHeader** section) {
    if (!section)
        return E_POINTER;
    return InsertSection(fvstPageHeader, true, IFVPageHeader::iid,
                         reinterpret_cast<void**>(section));
}

HRESULT CFolvoReport::InsertPageFooter(IFVPageFooter** section) {
    if (!section)
        return E_POINTER;
    return InsertSection(fvstPageFooter, true, IFVPageFooter::iid,
                         reinterpret_cast<void**>(section));
}

HRESULT CFolvoReport::InsertReportHeader(IFVReportHeader** section) {
    return InsertSection(fvstReportHeader, false, IFVReportHeader::iid,
                         reinterpret_cast<void**>(section));
}

HRESULT CFolvoReport::InsertReportFooter(IFVReportFooter** section) {
    return InsertSection(fvstReportFooter, false, IFVReportFooter::iid,
                         reinterpret_cast<void**>(section));
}

// A null index means the first section of the type; otherwise LocateReportSection resolves it.
HRESULT CFolvoReport::DeleteSection(const VARIANT* index, FVSectionType type) {
    // The count serves as the mark for "not found". In a report with four sections and no page
    // footer, FirstSection leaves the position at 4, and the range test below answers
    // E_INVALIDARG.
    size_t position = m_sections->GetCount();
    if (!index) {
        FirstSection(type, &position);
    } else {
        const HRESULT hr = LocateReportSection(*index, type, IndexUse::Remove, &position);
        if (FAILED(hr))
            return hr;
    }
    if (position >= m_sections->GetCount())
        return E_INVALIDARG;
    m_sections->RemoveAt(position);
    return S_OK;
}

HRESULT CFolvoReport::DeletePageHeader() {
    return DeleteSection(nullptr, fvstPageHeader);
}
HRESULT CFolvoReport::DeletePageFooter() {
    return DeleteSection(nullptr, fvstPageFooter);
}
HRESULT CFolvoReport::DeleteReportHeader(VARIANT index) {
    return DeleteSection(&index, fvstReportHeader);
}
HRESULT CFolvoReport::DeleteReportFooter(VARIANT index) {
    return DeleteSection(&index, fvstReportFooter);
}

// An unknown name is not an error: the result is S_OK with a null control. A control that is found
// gets a reference for the caller.
HRESULT CFolvoReport::ControlByName(BSTR name, IFVControl** control) {
    if (!control)
        return E_POINTER;
    *control = nullptr;
    if (CFVControl* found = FindControl(BstrView(name))) {
        *control = found->Interface();
        (*control)->AddRef();
    }
    return S_OK;
}

HRESULT CFolvoReport::ColumnByName(BSTR name, IFVColumn** column) {
    if (!column)
        return E_POINTER;
    *column = nullptr;
    // The result of get_Item is not passed on, so a name that matches no column does not fail the
    // call.
    if (m_detailGrid)
        m_detailGrid->Columns()->get_Item(CComVariant(BstrView(name)), column);
    return S_OK;
}

HRESULT CFolvoReport::FieldByName(BSTR name, IFVField** field) {
    return CopyInterface(FindField(BstrView(name)), field);
}

HRESULT CFolvoReport::ParameterByName(BSTR name, IFVParameter** parameter) {
    return CopyInterface(FindParameter(BstrView(name)), parameter);
}

HRESULT CFolvoReport::AddParameter(BSTR name, FVParameterDataType dataType,
                                   IFVParameter** parameter) {
    if (parameter)
        *parameter = nullptr;
    CComPtr<IFVParameter> added;
    const HRESULT hr = m_parameters ? m_parameters->Add(&added) : E_FAIL;
    if (FAILED(hr))
        return hr;
    added->put_Name(name);
    added->put_DataType(dataType);
    // Detach hands over the reference that added holds, without a further AddRef. When the caller
    // passes no pointer, added drops its reference on return and the collection keeps the
    // parameter.
    if (parameter)
        *parameter = added.Detach();
    return S_OK;
}
// A report has at most one grid. A second call returns the existing grid with its contents
// unchanged; to start afresh, DeleteDetailGrid has to come first.
HRESULT CFolvoReport::InsertDetailGrid(IFVDetailGrid** grid) {
    if (grid)
        *grid = nullptr;
    if (!m_detailGrid) {
        const HRESULT hr = CFVDetailGrid::Create(this, &m_detailGrid);
        if (FAILED(hr))
            return hr;
    }
    if (grid) {
        *grid = m_detailGrid;
        (*grid)->AddRef();
    }
    return S_OK;
}

// Deleting the grid during a run does not destroy it at once: m_runGrid still holds it, and
// ReleaseRun releases its groups and record store later.
HRESULT CFolvoReport::DeleteDetailGrid() {
    if (m_detailGrid)
        m_detailGrid->Detach();
    m_detailGrid = nullptr;
    return S_OK;
}

HRESULT CFolvoReport::Clear() {
    // An open run works on the children that Reset would replace, so Clear is refused. The
    // Initialize handler is the exception, as the run takes up its grid and parameters after that
    // event.
    if (IsRunOpen() && !m_inInitialize) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_REPORT_RUNNING, FVReuse::MB_ICONERROR);
        return E_FAIL;
    }
    return Reset(true);
}

// The shared print setup.

HRESULT CFolvoReport::get_SharePrintSetupOptions(LONG* options) {
    return CopyValue(m_sharePrintSetupOptions, options);
}
HRESULT CFolvoReport::put_SharePrintSetupOptions(LONG options) {
    m_sharePrintSetupOptions = options;
    return S_OK;
}
HRESULT CFolvoReport::get_SharePrintSetupObject(IFVSharePrintSetupObject** object) {
    return CopyInterface(static_cast<IFVSharePrintSetupObject*>(SharedPrintSetup()), object,
                         E_OUTOFMEMORY);
}

void CFolvoReport::ApplySharedPrintSetup() {
    // The namespace is spelled out because the member of the same name hides the free function
    // inside the class.
    if (m_printer)
        fvegn::ApplySharedPrintSetup(m_sharePrintSetupOptions, *m_printer);
}

void CFolvoReport::StoreSharedPrintSetup() {
    if (m_printer)
        fvegn::StoreSharedPrintSetup(m_sharePrintSetupOptions, *m_printer);
}
// Options are bits of one number: with options 3, enabling 4 gives 7, and disabling 1 after that
// gives 6. The other bits stay as they are.
HRESULT CFolvoReport::SharePrintSetupSetOptionEnabled(FVSharePrintSetupOption option,
                                                      BOOL enabled) {
    if (enabled)
        m_sharePrintSetupOptions |= option;
    else
        m_sharePrintSetupOptions &= ~option;
    return S_OK;
}
HRESULT CFolvoReport::SharePrintSetupEnableAllOptions() {
    // Sets the low sixteen bits; an option with a higher bit would not be covered.
    m_sharePrintSetupOptions = 0xFFFF;
    return S_OK;
}
HRESULT CFolvoReport::SharePrintSetupDisableAllOptions() {
    m_sharePrintSetupOptions = 0;
    return S_OK;
}
HRESULT CFolvoReport::SharePrintSetupGetOptionEnabled(FVSharePrintSetupOption option,
                                                      BOOL* enabled) {
    // The masked value is reduced to 1 or 0, so option 4 reads as 1 and not as 4.
    return CopyValue((m_sharePrintSetupOptions & option) != 0 ? 1 : 0, enabled);
}

// The design page setters above write into the printer's data without calling ApplySettings; a
// client that wants the settings applied calls this.
HRESULT CFolvoReport::_RefreshPrinter() {
    m_printer->ApplySettings();
    return S_OK;
}

HRESULT CFolvoReport::get_AllowDatabaseQuery(BOOL* allow) {
    return CopyValue(m_allowDatabaseQuery ? 1 : 0, allow);
}

HRESULT CFolvoReport::put_AllowDatabaseQuery(BOOL allow) {
    // Any value but 0 counts as TRUE, so a put of -1 reads back as 1.
    m_allowDatabaseQuery = allow != FALSE;
    return S_OK;
}

HRESULT CFolvoReport::_GetTemplateFolder(BSTR* folder) {
    return CopyText(m_templateFolder, folder);
}

// The report has a single source of events, m_events, and both connection point methods look in a
// list of that one.
HRESULT CFolvoReport::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return EnumConnectionPointsIn({&m_events}, points);
}

HRESULT CFolvoReport::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    return FindConnectionPointIn({&m_events}, riid, point);
}

} // namespace fvegn
