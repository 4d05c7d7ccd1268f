// CFolvoReport: the report object, top of the engine's object model. It owns the report's
// sections, parameters, detail grid, font and printer, carries the report-wide properties, is
// saved as and loaded from the "Report" block of the template text, is the source of the
// report's events and runs the data run that fills it with records.
//
// The report owns one output job, which generates its pages; the print entry points print them
// (engine/output/ReportPrinting.cpp) and the export entry points export them
// (engine/output/ReportExport.cpp).
#pragma once

#include "engine/model/Font.h"
#include "engine/model/Sections.h"
#include "engine/output/Printer.h"

#include "fvegn30/FVExportOptions.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/gdi/PictureObject.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fvegn {

class CFVControl;
class CFVDetailGrid;
class CFVOutputJob;
class CFVPrintDocument;
class CFVField;
class CFVParameter;
class CFVParameters;
class CFVRecordset;
class TemplateReader;
class TemplateWriter;

class CFolvoReport : public CDispatchImpl<IFolvoReport, IConnectionPointContainer> {
public:
    CFolvoReport();
    ~CFolvoReport() override;
    // The reset with a printer, as the object's last construction step.
    HRESULT FinalConstruct();

    // Empties the report and gives it the settings of a new one. Without a device the printer
    // keeps the built-in A4 settings (the designer's proxy report).
    HRESULT Reset(bool withPrinterDevice);

    FVUnit Unit() const { return m_unit; }
    OLE_COLOR BackColor() const { return m_backColor; }
    CFVFont* Font() const { return m_font; }
    CFVSections* Sections() const { return m_sections; }
    CFVPrinter* Printer() const { return m_printer; }
    // Null when the report has no detail grid.
    CFVDetailGrid* DetailGrid() const { return m_detailGrid; }
    CFVParameters* Parameters() const { return m_parameters; }
    // The detail grid's recordset; null without a grid.
    CFVRecordset* Recordset() const;
    // The first field of the detail grid's recordset, and the first parameter, of the name
    // (ignoring case); null when none has it.
    CFVField* FindField(std::string_view name) const;
    CFVParameter* FindParameter(std::string_view name) const;
    // Converts every length of the report from one unit to the other.
    void ConvertUnit(FVUnit from, FVUnit to);

    // The folder of the template file the report was last loaded from or saved to; empty after
    // a load from memory or text. Relative database files of the query are taken from it.
    const CString& TemplateFolder() const { return m_templateFolder; }
    bool AllowsDatabaseQuery() const { return m_allowDatabaseQuery; }

    // The data run. Loads and Clear are refused while a run is open, except from the handler of
    // the Initialize event.
    bool IsRunOpen() const { return m_runDepth > 0; }
    bool IsInInitialize() const { return m_inInitialize; }
    // Opens a data run (nested calls only count): Initialize, the parameters' formats, the
    // records (FetchRecord, or the recordset's query), ProcessBegin, the grouping pass and
    // ProcessEnd. Failures are shown in message boxes; the run stays open until UnprepareData.
    void PrepareData();
    // Closes the run opened by the matching PrepareData and lets its records, group datasets and
    // runtime pictures go. A call without an open run does nothing.
    void UnprepareData();
    // Increased at every start of a data run: text, picture and rich-text boxes bind their
    // names again at their first use after it changed.
    LONG RunSerial() const { return m_runSerial; }
    // The value of a page or row variable: page numbers from the output job, row numbers from
    // the detail grid's records.
    double SystemVariableValue(FVSystemVarType variable) const;
    // The job that generates the report's pages.
    CFVOutputJob& OutputJob() const { return *m_outputJob; }
    void SetDisplayMode(FVReportDisplayMode mode) { m_displayMode = mode; }
    // The groups of settings SharePrintSetupOptions chooses, from the process's shared print
    // setup into the printer, and back.
    void ApplySharedPrintSetup();
    void StoreSharedPrintSetup();
    // Pictures loaded into picture boxes while a run is open go to the box's current record
    // (the record number is 0 for a box outside the detail grid): each file is loaded once.
    HRESULT LoadRuntimePicture(IFVControl* box, LONG recordNo, const char* path);
    // The picture loaded for the box and record in this run; null when none was.
    IPicture* RuntimePicture(IFVControl* box, LONG recordNo) const;
    // Fires an event to every advised sink, arguments in call order.
    HRESULT FireEvent(DISPID event, std::initializer_list<VARIANT> arguments = {});

    // Calls the visitor for every control of the report, in the lookup order of ControlByName.
    void ForEachControl(const std::function<void(CFVControl&)>& visit) const;
    // The first control of the name (ignoring case), in the order of ForEachControl.
    CFVControl* FindControl(std::string_view name) const;
    // True when this report is the other one or holds it, at any depth, through sub-reports.
    bool HoldsReport(const CFolvoReport* other) const;

    // The whole report as template text (UTF-8, line feeds), with its "Object Report" line.
    std::string SaveTemplate() const;
    void WriteTemplate(TemplateWriter& writer) const;
    // Loads template text: the header check and the report block. A text that does not read
    // leaves the report empty. Throws FVReuse::CFVException with message 145 while a run is
    // open outside the Initialize event.
    HRESULT LoadTemplate(std::string_view text);
    // The keys of the "Report" block.
    static const PropertyTable& Table();

    // IFVObject
    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    // IFolvoReport
    HRESULT get_Version(BSTR* version) override;
    HRESULT get_Sections(IFVSections** sections) override;
    HRESULT get_DetailGrid(IFVDetailGrid** grid) override;
    HRESULT get_PageHeader(IFVPageHeader** section) override;
    HRESULT get_PageFooter(IFVPageFooter** section) override;
    HRESULT get_ReportHeader(VARIANT index, IFVReportHeader** section) override;
    HRESULT get_ReportFooter(VARIANT index, IFVReportFooter** section) override;
    HRESULT get_ReportHeaderCount(LONG* count) override;
    HRESULT get_ReportFooterCount(LONG* count) override;
    HRESULT get_Unit(FVUnit* unit) override;
    HRESULT put_Unit(FVUnit unit) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_GridColsPerUnit(SHORT* count) override;
    HRESULT put_GridColsPerUnit(SHORT count) override;
    HRESULT get_GridRowsPerUnit(SHORT* count) override;
    HRESULT put_GridRowsPerUnit(SHORT count) override;
    HRESULT get_BackColor(OLE_COLOR* color) override;
    HRESULT put_BackColor(OLE_COLOR color) override;
    HRESULT get_Font(IFVFont** font) override;
    HRESULT get_AlignToGrid(BOOL* value) override;
    HRESULT put_AlignToGrid(BOOL value) override;
    HRESULT get_ShowGrid(BOOL* value) override;
    HRESULT put_ShowGrid(BOOL value) override;
    HRESULT get_Printer(IFVPrinter** printer) override;
    HRESULT get_Title(BSTR* title) override;
    HRESULT put_Title(BSTR title) override;
    HRESULT get_Parameters(IFVParameters** parameters) override;
    HRESULT get_PageDivideCount(SHORT* count) override;
    HRESULT put_PageDivideCount(SHORT count) override;
    HRESULT get_PageDivideSpacing(double* spacing) override;
    HRESULT put_PageDivideSpacing(double spacing) override;
    HRESULT get_PageDivideLine(BOOL* value) override;
    HRESULT put_PageDivideLine(BOOL value) override;
    HRESULT get_DisplayMode(FVReportDisplayMode* mode) override;
    HRESULT get_PrintAsDesignPaper(BOOL* value) override;
    HRESULT put_PrintAsDesignPaper(BOOL value) override;
    HRESULT get_DesignLeftMargin(double* value) override;
    HRESULT put_DesignLeftMargin(double value) override;
    HRESULT get_DesignRightMargin(double* value) override;
    HRESULT put_DesignRightMargin(double value) override;
    HRESULT get_DesignTopMargin(double* value) override;
    HRESULT put_DesignTopMargin(double value) override;
    HRESULT get_DesignBottomMargin(double* value) override;
    HRESULT put_DesignBottomMargin(double value) override;
    HRESULT get_DesignPaperWidth(double* value) override;
    HRESULT put_DesignPaperWidth(double value) override;
    HRESULT get_DesignPaperLength(double* value) override;
    HRESULT put_DesignPaperLength(double value) override;
    HRESULT get_DesignPaperOrientation(FVPaperOrientation* value) override;
    HRESULT put_DesignPaperOrientation(FVPaperOrientation value) override;
    HRESULT get_DesignPaperSize(SHORT* value) override;
    HRESULT put_DesignPaperSize(SHORT value) override;
    HRESULT get_DesignPaperName(BSTR* value) override;
    HRESULT put_DesignPaperName(BSTR value) override;
    HRESULT About() override;
    HRESULT PixelsToUnit(LONG pixels, double* unitValue) override;
    HRESULT ControlByName(BSTR name, IFVControl** control) override;
    HRESULT ColumnByName(BSTR name, IFVColumn** column) override;
    HRESULT FieldByName(BSTR name, IFVField** field) override;
    HRESULT ParameterByName(BSTR name, IFVParameter** parameter) override;
    HRESULT AddParameter(BSTR name, FVParameterDataType dataType,
                         IFVParameter** parameter) override;
    HRESULT InsertDetailGrid(IFVDetailGrid** grid) override;
    HRESULT InsertPageHeader(IFVPageHeader** section) override;
    HRESULT InsertPageFooter(IFVPageFooter** section) override;
    HRESULT InsertReportHeader(IFVReportHeader** section) override;
    HRESULT InsertReportFooter(IFVReportFooter** section) override;
    HRESULT Clear() override;
    HRESULT DeleteDetailGrid() override;
    HRESULT DeletePageHeader() override;
    HRESULT DeletePageFooter() override;
    HRESULT DeleteReportHeader(VARIANT index) override;
    HRESULT DeleteReportFooter(VARIANT index) override;
    HRESULT BeginLoopPrint(FVPrintGenerateStyle style, BOOL* succeeded) override;
    HRESULT EndLoopPrint() override;
    HRESULT LoopPrint() override;
    HRESULT Print(BOOL showPrintDialog) override;
    HRESULT PrintEx(FVPrintGenerateStyle style, BOOL showPrintDialog) override;
    HRESULT PrintPreview(BOOL showModal) override;
    HRESULT PrintPreviewEx(FVPrintGenerateStyle style, BOOL showModal,
                           BOOL maximizeWindow) override;
    HRESULT LoadFromFile(BSTR fileName, BOOL* succeeded) override;
    HRESULT SaveToFile(BSTR fileName, BOOL* succeeded) override;
    HRESULT LoadFromVariant(VARIANT buffer, BOOL* succeeded) override;
    HRESULT SaveToVariant(VARIANT* buffer) override;
    HRESULT LoadFromMemory(BYTE* data, ULONG byteCount, BOOL* succeeded) override;
    HRESULT SaveToMemory(BYTE** data, ULONG* byteCount, BOOL* succeeded) override;
    HRESULT LoadFromStr(BSTR data, BOOL* succeeded) override;
    HRESULT SaveToStr(BSTR* data) override;
    HRESULT ForceNewPage() override;
    HRESULT Export() override;
    HRESULT ExportDirect(FVExportType type, BSTR fileName, BOOL showOptionDialog) override;
    HRESULT PrepareExport(FVExportType type, IFVExportOption** option) override;
    HRESULT UnprepareExport() override;
    HRESULT get_SharePrintSetupOptions(LONG* options) override;
    HRESULT put_SharePrintSetupOptions(LONG options) override;
    HRESULT get_SharePrintSetupObject(IFVSharePrintSetupObject** object) override;
    HRESULT SharePrintSetupSetOptionEnabled(FVSharePrintSetupOption option, BOOL enabled) override;
    HRESULT SharePrintSetupEnableAllOptions() override;
    HRESULT SharePrintSetupDisableAllOptions() override;
    HRESULT SharePrintSetupGetOptionEnabled(FVSharePrintSetupOption option, BOOL* enabled) override;
    HRESULT _ObjSaveBegin() override;
    HRESULT _ObjSaveEnd(BYTE** data, ULONG* byteCount) override;
    HRESULT _ObjLoadBegin(BYTE* data, ULONG byteCount) override;
    HRESULT _ObjLoadEnd() override;
    HRESULT _ObjLoadEof(BOOL* eof) override;
    HRESULT _CreateProxyReport(IFolvoReport** proxy) override;
    HRESULT _DestroyProxyReport() override;
    HRESULT _RefreshPrinter() override;
    HRESULT get_AllowDatabaseQuery(BOOL* allow) override;
    HRESULT put_AllowDatabaseQuery(BOOL allow) override;
    HRESULT _GetTemplateFolder(BSTR* folder) override;
    HRESULT get__PrintFailure(BSTR* text) override;
    HRESULT get__ShowPrintFailure(BOOL* show) override;
    HRESULT put__ShowPrintFailure(BOOL show) override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** object) override;

private:
    // The template's parts. The header check reads the "Object Report" and "Version" lines.
    bool ReadHeader(TemplateReader& reader);
    bool ReadBlock(TemplateReader& reader);
    // Header and block; a text that does not read leaves the report empty (message 137 for a
    // block that does not read).
    HRESULT ReadTemplate(TemplateReader& reader);
    HRESULT LoadText(std::string_view text, BOOL* succeeded);
    // The n-th (1-based) section of the type, or the section an index names; null when none.
    HRESULT LocateReportSection(const VARIANT& index, FVSectionType type, IndexUse use,
                                size_t* position) const;
    CFVSection* FirstSection(FVSectionType type, size_t* position = nullptr) const;
    HRESULT InsertSection(FVSectionType type, bool reuseExisting, REFIID riid, void** section);
    HRESULT DeleteSection(const VARIANT* index, FVSectionType type);
    // Prints the pages of the job, generating them when no viewer has.
    HRESULT PrintPages(FVPrintGenerateStyle style, BOOL showPrintDialog);
    // Generates all pages straight onto the printer.
    HRESULT PrintAsGenerated(FVPrintGenerateStyle style);
    // A print's job did not reach its printer: kept for _PrintFailure and said unless the host
    // says it itself.
    void SayPrintFailure(const CString& text, bool show);
    // Generates all pages into the PDF file the option names.
    HRESULT ExportPdf(IFVExportOption* option);
    // The data run's parts.
    void RunDataSteps();
    void FetchRecords(CFVRecordset& recordset);
    void ReleaseRun();

    CConnectionPointImpl<IDispatch> m_events;
    bool m_inInitialize = false;
    LONG m_runDepth = 0;
    LONG m_runSerial = 0;
    FVReportDisplayMode m_displayMode = fvrdmIdle;
    // Settings of the object, not of its template: loads and Clear keep them.
    bool m_allowDatabaseQuery = true;
    CString m_templateFolder;
    bool m_showPrintFailure = true;
    CString m_printFailure;

    CString m_name;
    CString m_title;
    SHORT m_alignToGrid = 1;
    SHORT m_gridColsPerUnit = 5;
    SHORT m_gridRowsPerUnit = 5;
    SHORT m_showGrid = 1;
    FVUnit m_unit = fvmuCm;
    OLE_COLOR m_backColor = kWindowColor;
    CComPtr<CFVFont> m_font;
    SHORT m_pageDivideCount = 1;
    double m_pageDivideSpacing = 0;
    SHORT m_pageDivideLine = 0;
    SHORT m_printAsDesignPaper = 0;
    LONG m_sharePrintSetupOptions = 0;
    CComPtr<CFVSections> m_sections;
    CComPtr<CFVPrinter> m_printer;
    CComPtr<CFVDetailGrid> m_detailGrid;
    CComPtr<CFVParameters> m_parameters;
    std::unique_ptr<CFVOutputJob> m_outputJob;
    // The print document a loop print keeps open.
    std::unique_ptr<CFVPrintDocument> m_printDocument;
    // The export option PrepareExport made, until UnprepareExport or the next PrepareExport.
    CComPtr<IFVExportOption> m_exportOption;
    // The grid the open run prepared (released by the run's end even when it was deleted).
    CComPtr<CFVDetailGrid> m_runGrid;

    // The runtime pictures of the open run: the list (kept sorted by box and record), the
    // loaded pictures, and the files loaded so far.
    struct RuntimePictureEntry {
        CComPtr<IFVControl> box;
        LONG recordNo;
        size_t picture;
    };
    std::vector<RuntimePictureEntry> m_runtimePictures;
    std::vector<CComPtr<IPicture>> m_pictures;
    std::map<std::string, size_t> m_pictureFiles;
};

} // namespace fvegn
