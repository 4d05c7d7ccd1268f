// The report engine's report object: the coclass FolvoReport ("fvpro.FolvoReport.30") and its
// interface IFolvoReport, and the report's events _IFolvoReportEvents. Reach the other parts of
// the object model through FVSections.h, FVControls.h, FVFont.h and FVPrinter.h.
//
// Loads and saves report template text ("*.rpt" files, byte buffers in the GB code page, UTF-8
// BSTRs). Load and save failures are shown in message boxes and reported through the success
// flag; a load that fails leaves an empty report.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVObject.h"

struct IFVSections;
struct IFVSection;
struct IFVPageHeader;
struct IFVPageFooter;
struct IFVReportHeader;
struct IFVReportFooter;
struct IFVControl;
struct IFVFont;
struct IFVPrinter;
struct IFVDetailGrid;
struct IFVColumn;
struct IFVField;
struct IFVParameter;
struct IFVParameters;
struct IFVExportOption;
struct IFVSharePrintSetupObject;

inline constexpr CLSID CLSID_FolvoReport = MakeGuid("13C28AD0-F195-4319-B7D7-A1BDAA329FB5");
inline constexpr const char* kFolvoReportProgId = "fvpro.FolvoReport.30";
inline constexpr const char* kFolvoReportVersionIndependentProgId = "fvpro.FolvoReport";
// The engine's type library and AppID.
inline constexpr GUID LIBID_fvegn30 = MakeGuid("715CBE0F-4F50-46EF-B009-CACED3A5C865");

struct IFolvoReport : IFVObject {
    static constexpr IID iid = MakeGuid("4FA44042-1421-46DE-9ACA-A44753FF06C6");
    using base_interface = IFVObject;

    // "2.0", the template format version.
    virtual HRESULT get_Version(BSTR* version) = 0;
    virtual HRESULT get_Sections(IFVSections** sections) = 0;
    // Null when the report has no detail grid.
    virtual HRESULT get_DetailGrid(IFVDetailGrid** grid) = 0;
    // The first page header (footer) in section order; null when there is none.
    virtual HRESULT get_PageHeader(IFVPageHeader** section) = 0;
    virtual HRESULT get_PageFooter(IFVPageFooter** section) = 0;
    // A BSTR index names any section (E_NOINTERFACE when it is of another kind); a number counts
    // report headers (footers) only (E_INVALIDARG past the last).
    virtual HRESULT get_ReportHeader(VARIANT index, IFVReportHeader** section) = 0;
    virtual HRESULT get_ReportFooter(VARIANT index, IFVReportFooter** section) = 0;
    virtual HRESULT get_ReportHeaderCount(LONG* count) = 0;
    virtual HRESULT get_ReportFooterCount(LONG* count) = 0;
    // Setting the unit converts every length of the report to it.
    virtual HRESULT get_Unit(FVUnit* unit) = 0;
    virtual HRESULT put_Unit(FVUnit unit) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_GridColsPerUnit(SHORT* count) = 0;
    virtual HRESULT put_GridColsPerUnit(SHORT count) = 0;
    virtual HRESULT get_GridRowsPerUnit(SHORT* count) = 0;
    virtual HRESULT put_GridRowsPerUnit(SHORT count) = 0;
    virtual HRESULT get_BackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Font(IFVFont** font) = 0;
    virtual HRESULT get_AlignToGrid(BOOL* value) = 0;
    virtual HRESULT put_AlignToGrid(BOOL value) = 0;
    virtual HRESULT get_ShowGrid(BOOL* value) = 0;
    virtual HRESULT put_ShowGrid(BOOL value) = 0;
    virtual HRESULT get_Printer(IFVPrinter** printer) = 0;
    virtual HRESULT get_Title(BSTR* title) = 0;
    virtual HRESULT put_Title(BSTR title) = 0;
    virtual HRESULT get_Parameters(IFVParameters** parameters) = 0;
    virtual HRESULT get_PageDivideCount(SHORT* count) = 0;
    virtual HRESULT put_PageDivideCount(SHORT count) = 0;
    virtual HRESULT get_PageDivideSpacing(double* spacing) = 0;
    virtual HRESULT put_PageDivideSpacing(double spacing) = 0;
    virtual HRESULT get_PageDivideLine(BOOL* value) = 0;
    virtual HRESULT put_PageDivideLine(BOOL value) = 0;
    // E_FAIL for a null out-pointer.
    virtual HRESULT get_DisplayMode(FVReportDisplayMode* mode) = 0;
    virtual HRESULT get_PrintAsDesignPaper(BOOL* value) = 0;
    virtual HRESULT put_PrintAsDesignPaper(BOOL value) = 0;
    // The design page kept in the template; the printer's live settings do not change.
    virtual HRESULT get_DesignLeftMargin(double* value) = 0;
    virtual HRESULT put_DesignLeftMargin(double value) = 0;
    virtual HRESULT get_DesignRightMargin(double* value) = 0;
    virtual HRESULT put_DesignRightMargin(double value) = 0;
    virtual HRESULT get_DesignTopMargin(double* value) = 0;
    virtual HRESULT put_DesignTopMargin(double value) = 0;
    virtual HRESULT get_DesignBottomMargin(double* value) = 0;
    virtual HRESULT put_DesignBottomMargin(double value) = 0;
    virtual HRESULT get_DesignPaperWidth(double* value) = 0;
    virtual HRESULT put_DesignPaperWidth(double value) = 0;
    virtual HRESULT get_DesignPaperLength(double* value) = 0;
    virtual HRESULT put_DesignPaperLength(double value) = 0;
    virtual HRESULT get_DesignPaperOrientation(FVPaperOrientation* value) = 0;
    virtual HRESULT put_DesignPaperOrientation(FVPaperOrientation value) = 0;
    virtual HRESULT get_DesignPaperSize(SHORT* value) = 0;
    virtual HRESULT put_DesignPaperSize(SHORT value) = 0;
    virtual HRESULT get_DesignPaperName(BSTR* value) = 0;
    virtual HRESULT put_DesignPaperName(BSTR value) = 0;
    virtual HRESULT About() = 0;
    // Screen pixels (96 per inch) in the report's unit.
    virtual HRESULT PixelsToUnit(LONG pixels, double* unitValue) = 0;
    // Name lookups: the first match, or null and S_OK when nothing has the name.
    virtual HRESULT ControlByName(BSTR name, IFVControl** control) = 0;
    virtual HRESULT ColumnByName(BSTR name, IFVColumn** column) = 0;
    virtual HRESULT FieldByName(BSTR name, IFVField** field) = 0;
    virtual HRESULT ParameterByName(BSTR name, IFVParameter** parameter) = 0;
    virtual HRESULT AddParameter(BSTR name, FVParameterDataType dataType,
                                 IFVParameter** parameter) = 0;
    // The detail grid, made on the first call.
    virtual HRESULT InsertDetailGrid(IFVDetailGrid** grid) = 0;
    // The existing page header (footer), or a new one.
    virtual HRESULT InsertPageHeader(IFVPageHeader** section) = 0;
    virtual HRESULT InsertPageFooter(IFVPageFooter** section) = 0;
    // Always a new section at the end.
    virtual HRESULT InsertReportHeader(IFVReportHeader** section) = 0;
    virtual HRESULT InsertReportFooter(IFVReportFooter** section) = 0;
    // Empties the report; refused (E_FAIL, with a message) while the report is running.
    virtual HRESULT Clear() = 0;
    virtual HRESULT DeleteDetailGrid() = 0;
    // E_INVALIDARG when there is none.
    virtual HRESULT DeletePageHeader() = 0;
    virtual HRESULT DeletePageFooter() = 0;
    // A BSTR index removes the section of that name whatever its kind; a number counts report
    // headers (footers) only.
    virtual HRESULT DeleteReportHeader(VARIANT index) = 0;
    virtual HRESULT DeleteReportFooter(VARIANT index) = 0;
    // A print whose data run or page generation fails says why, prints nothing (no PDF file, no
    // CUPS job) and fails; so does printing the pages such a run left. A loop print is one
    // document: once a run fails the later runs print nothing, and EndLoopPrint discards the
    // whole set, naming the run that kept it from printing.
    virtual HRESULT BeginLoopPrint(FVPrintGenerateStyle style, BOOL* succeeded) = 0;
    virtual HRESULT EndLoopPrint() = 0;
    virtual HRESULT LoopPrint() = 0;
    virtual HRESULT Print(BOOL showPrintDialog) = 0;
    virtual HRESULT PrintEx(FVPrintGenerateStyle style, BOOL showPrintDialog) = 0;
    virtual HRESULT PrintPreview(BOOL showModal) = 0;
    virtual HRESULT PrintPreviewEx(FVPrintGenerateStyle style, BOOL showModal,
                                   BOOL maximizeWindow) = 0;
    // S_OK always; *succeeded tells whether the template was read (written).
    virtual HRESULT LoadFromFile(BSTR fileName, BOOL* succeeded) = 0;
    virtual HRESULT SaveToFile(BSTR fileName, BOOL* succeeded) = 0;
    // A byte array (VT_ARRAY | VT_UI1, GB code page) or a BSTR. S_OK always.
    virtual HRESULT LoadFromVariant(VARIANT buffer, BOOL* succeeded) = 0;
    // A VT_BSTR with the template text.
    virtual HRESULT SaveToVariant(VARIANT* buffer) = 0;
    // Template text in the GB code page, no terminator needed. S_OK always.
    virtual HRESULT LoadFromMemory(BYTE* data, ULONG byteCount, BOOL* succeeded) = 0;
    // A buffer from the task allocator (the caller frees it with CoTaskMemFree), no terminator;
    // E_FAIL when writing failed.
    virtual HRESULT SaveToMemory(BYTE** data, ULONG* byteCount, BOOL* succeeded) = 0;
    // E_INVALIDARG for a null text.
    virtual HRESULT LoadFromStr(BSTR data, BOOL* succeeded) = 0;
    virtual HRESULT SaveToStr(BSTR* data) = 0;
    // Only while pages are generated: starts a new page.
    virtual HRESULT ForceNewPage() = 0;
    virtual HRESULT Export() = 0;
    virtual HRESULT ExportDirect(FVExportType type, BSTR fileName, BOOL showOptionDialog) = 0;
    virtual HRESULT PrepareExport(FVExportType type, IFVExportOption** option) = 0;
    virtual HRESULT UnprepareExport() = 0;
    // Which printer settings travel through the shared print setup (FVSharePrintSetupOption).
    virtual HRESULT get_SharePrintSetupOptions(LONG* options) = 0;
    virtual HRESULT put_SharePrintSetupOptions(LONG options) = 0;
    virtual HRESULT get_SharePrintSetupObject(IFVSharePrintSetupObject** object) = 0;
    virtual HRESULT SharePrintSetupSetOptionEnabled(FVSharePrintSetupOption option,
                                                    BOOL enabled) = 0;
    virtual HRESULT SharePrintSetupEnableAllOptions() = 0;
    virtual HRESULT SharePrintSetupDisableAllOptions() = 0;
    virtual HRESULT SharePrintSetupGetOptionEnabled(FVSharePrintSetupOption option,
                                                    BOOL* enabled) = 0;

    // The designer's transfer of single objects through the module's proxy report. Between
    // _ObjSaveBegin and _ObjSaveEnd every IFVObject::_ObjSave writes into one buffer; between
    // _ObjLoadBegin and _ObjLoadEnd every _ObjLoad reads from one. The end calls empty the report
    // they are called on. Calls out of order return E_UNEXPECTED.
    virtual HRESULT _ObjSaveBegin() = 0;
    // The written bytes in a buffer from the task allocator.
    virtual HRESULT _ObjSaveEnd(BYTE** data, ULONG* byteCount) = 0;
    virtual HRESULT _ObjLoadBegin(BYTE* data, ULONG byteCount) = 0;
    virtual HRESULT _ObjLoadEnd() = 0;
    // TRUE when nothing but white space is left of the input.
    virtual HRESULT _ObjLoadEof(BOOL* eof) = 0;
    // The module's one proxy report; every call counts one more user.
    virtual HRESULT _CreateProxyReport(IFolvoReport** proxy) = 0;
    virtual HRESULT _DestroyProxyReport() = 0;
    // Puts the design page into the printer's live settings.
    virtual HRESULT _RefreshPrinter() = 0;

    // Whether the data run may run the detail grid's database query (its recordset's
    // ConnectionString and QuerySQL, see FVRecordset.h). TRUE for a new report; loading a template
    // and Clear leave it as it is. A host that prints templates from elsewhere sets it to FALSE
    // before the first data run: the budget application does for every report it prints, since
    // its templates travel inside budget documents. The records then come through FetchRecord, as
    // for a report without a query.
    virtual HRESULT get_AllowDatabaseQuery(BOOL* allow) = 0;
    virtual HRESULT put_AllowDatabaseQuery(BOOL allow) = 0;

    // The folder of the template file the report was loaded from or saved to (empty for a report
    // that has none): where the database query takes a relative database file from. The
    // designer's connection set-up reads it to open the files the report would.
    virtual HRESULT _GetTemplateFolder(BSTR* folder) = 0;

    // How the last Print, PrintEx or loop print ended, in words for the user: empty when its job
    // reached its printer (its queue took it, or the PDF printer wrote its file), was cancelled in
    // the print dialog or printed nothing; otherwise the form, the printer and why it did not
    // reach the printer ("“总预算表”没有送到打印机“Q-A4”：打印机不接受新任务（...）。").
    virtual HRESULT get__PrintFailure(BSTR* text) = 0;
    // Whether a print whose job does not reach its printer says so in a message box: TRUE for a
    // new report. A host that says it in its own words (one question for a set of forms) turns it
    // off and reads _PrintFailure. Loads and Clear keep it.
    virtual HRESULT get__ShowPrintFailure(BOOL* show) = 0;
    virtual HRESULT put__ShowPrintFailure(BOOL show) = 0;
};

// The report's events, delivered to IDispatch sinks by DISPID.
inline constexpr IID DIID__IFolvoReportEvents = MakeGuid("330F80F5-4568-4F70-BFCB-683D3B90FEBB");
enum FVReportEventId : DISPID {
    DISPID_FVREPORT_INITIALIZE = 1,
    DISPID_FVREPORT_FETCHRECORD = 2, // pEof: VT_BYREF | VT_BOOL
    DISPID_FVREPORT_BEFOREPOSTRECORD = 3,
    DISPID_FVREPORT_FIELDGETDISPLAYTEXT = 20, // pSender: IFVField as VT_DISPATCH
    DISPID_FVREPORT_SECTIONFORMAT = 30,       // pSender: IFVSection as VT_DISPATCH
    DISPID_FVREPORT_PROCESSBEGIN = 40,
    DISPID_FVREPORT_PROCESSEND = 41,
    DISPID_FVREPORT_GROUPBEGIN = 50, // pSender: IFVGroup as VT_DISPATCH
    DISPID_FVREPORT_GROUPEND = 51,   // pSender: IFVGroup as VT_DISPATCH
    DISPID_FVREPORT_PROCESSRECORD = 52,
    DISPID_FVREPORT_PAGEPROCESSRECORD = 53,
    DISPID_FVREPORT_PAGESTART = 54,
    DISPID_FVREPORT_PAGEEND = 55,
};
