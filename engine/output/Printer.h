// The report's printer object. It keeps the design page that the template stores (paper, its
// size and name, orientation and margins, in the report's unit) and the live settings the output
// uses, which start from the design page (ApplySettings): the chosen printer's device mode, the
// live margins, the print range and the copies. The printers are the drawing layer's: CUPS
// queues where CUPS runs, and the built-in PDF printer, which writes the pages to a PDF file.
#pragma once

#include "fvegn30/FVPrinter.h"

#include "platform/base/CString.h"
#include "platform/com/Dispatch.h"

struct DEVMODE;
struct HGLOBAL__;

namespace fvegn {

class CFolvoReport;
class TemplateReader;
class TemplateWriter;

// The design page, in the printer's unit.
struct FVDesignPage {
    double leftMargin = 2.5;
    double rightMargin = 2.5;
    double topMargin = 2.5;
    double bottomMargin = 2.5;
    double paperWidth = 21;
    double paperLength = 29.7;
    SHORT paperSize = 9; // A4
    FVPaperOrientation orientation = fvpoPortrait;
    CString paperName = "A4";
};

// The live settings of a printer, as a device mode holds them.
struct FVDeviceMode {
    static constexpr DWORD kPaperLengthField = 0x4;
    static constexpr DWORD kPaperWidthField = 0x8;

    DWORD fields = 0;
    SHORT orientation = 1;
    SHORT paperSize = 9;
    SHORT paperLength = 2970; // tenths of a millimetre
    SHORT paperWidth = 2100;
    SHORT copies = 1;
    SHORT defaultSource = 0;
    SHORT collate = 0;
    CString formName = "A4";
    CString deviceName;
};

class CFVPrinter : public CDispatchImpl<IFVPrinter> {
public:
    ~CFVPrinter() override;

    // A printer in the unit. With a device it takes the live settings of the default printer;
    // without one (the designer's proxy report) the built-in A4 settings.
    static HRESULT Create(FVUnit unit, bool withDevice, CFVPrinter** printer);

    FVUnit Unit() const { return m_unit; }
    // Takes the unit the stored lengths are already in (a template's unit), converting nothing.
    void SetUnit(FVUnit unit) { m_unit = unit; }
    // Converts every length to the new unit.
    void ConvertUnit(FVUnit from, FVUnit to);
    // The report that owns the printer (not counted; null lets it go): its shared print setup
    // is applied before each printer dialog and stored after one confirmed.
    void AttachReport(CFolvoReport* report) { m_report = report; }
    SHORT CurrentPage() const { return m_currentPage; }
    FVDesignPage& Design() { return m_design; }
    const FVDesignPage& Design() const { return m_design; }
    const FVDeviceMode& DeviceMode() const { return m_deviceMode; }
    // Puts the design page into the live settings through the object's own setters.
    void ApplySettings();
    // The job options after a print job.
    void ResetJobOptions();
    // Whether a printer device is present; without one, and asked to, shows message 136.
    bool CheckPrinter(bool show) const;
    // The printer the device names name: the chosen one while it exists; empty without one.
    const CString& DeviceName() const { return m_deviceNames; }
    // The live settings as the drawing layer's device mode.
    void FillDevMode(DEVMODE& mode) const;
    // Whether the chosen printer is the built-in PDF printer, whose jobs write a file.
    bool IsPdfPrinter() const;
    // The file a job of the PDF printer writes. A file given here wins; otherwise the PDF
    // printer's own place (platform/gdi/PdfPrinterOutput.h: LOMB_PRINT_OUTPUT, else the user's
    // documents folder), named after the document title.
    void SetOutputFile(const CString& path) { m_outputFile = path; }
    CString PdfOutputFile(const CString& title) const;

    // The "Object Printer" block.
    void WriteTemplate(TemplateWriter& writer) const;
    // The block after its opening line; false when it does not read.
    bool ReadTemplate(TemplateReader& reader);

    HRESULT get_PrintRangeType(FVPrintRangeType* type) override;
    HRESULT put_PrintRangeType(FVPrintRangeType type) override;
    HRESULT get_PrintPageType(FVPrintPageType* type) override;
    HRESULT put_PrintPageType(FVPrintPageType type) override;
    HRESULT get_SelectionPrintPages(BSTR* pages) override;
    HRESULT put_SelectionPrintPages(BSTR pages) override;
    HRESULT get_PageCount(SHORT* count) override;
    HRESULT put_PageCount(SHORT count) override;
    HRESULT get_Copies(SHORT* copies) override;
    HRESULT put_Copies(SHORT copies) override;
    HRESULT get_Collate(BOOL* collate) override;
    HRESULT put_Collate(BOOL collate) override;
    HRESULT get_LeftMargin(double* margin) override;
    HRESULT put_LeftMargin(double margin) override;
    HRESULT get_RightMargin(double* margin) override;
    HRESULT put_RightMargin(double margin) override;
    HRESULT get_TopMargin(double* margin) override;
    HRESULT put_TopMargin(double margin) override;
    HRESULT get_BottomMargin(double* margin) override;
    HRESULT put_BottomMargin(double margin) override;
    HRESULT get_PaperWidth(double* width) override;
    HRESULT put_PaperWidth(double width) override;
    HRESULT get_PaperLength(double* length) override;
    HRESULT put_PaperLength(double length) override;
    HRESULT get_PaperOrientation(FVPaperOrientation* orientation) override;
    HRESULT put_PaperOrientation(FVPaperOrientation orientation) override;
    HRESULT get_PaperSize(SHORT* size) override;
    HRESULT put_PaperSize(SHORT size) override;
    HRESULT get_PaperName(BSTR* name) override;
    HRESULT put_PaperName(BSTR name) override;
    HRESULT get_PrinterName(BSTR* name) override;
    HRESULT put_PrinterName(BSTR name) override;
    HRESULT get_PaperSource(SHORT* source) override;
    HRESULT put_PaperSource(SHORT source) override;
    HRESULT PrintDialog(BOOL* accepted) override;
    HRESULT PrinterSetupDialog(BOOL* accepted) override;
    HRESULT PageSetupDialog(BOOL* accepted) override;
    HRESULT get__PrinterDC(HDC* dc) override;
    HRESULT get__PrinterHandle(void** handle) override;
    HRESULT put__CurPageNo(SHORT page) override;
    HRESULT _OpenPrinter() override;
    HRESULT _ClosePrinter() override;

private:
    void LoadDefaultPrinter();
    void SetBuiltInSettings();
    // Takes a printer's own device mode; false for a printer the drawing layer does not know.
    bool TakePrinter(const CString& name);
    // Takes the settings of a device mode.
    void TakeDevMode(const DEVMODE& mode);
    void FixPaperSizeFlags();
    void RefreshPaperSize();
    // The common dialogs (PrinterDialogs.cpp): the printer check and the shared print setup
    // first; the dialog runs on copies of the device mode and names, which are taken back, with
    // the shared print setup stored, only on OK.
    template <class Run> HRESULT RunDeviceDialog(BOOL* accepted, bool fixPaperSize, Run&& run);
    // The dialog's copies of the live settings, in new global blocks.
    void MakeDialogBlocks(HGLOBAL__** devMode, HGLOBAL__** devNames) const;
    // The device mode and printer a confirmed dialog chose.
    void TakeDialogResult(HGLOBAL__* devMode, HGLOBAL__* devNames);

    SHORT m_currentPage = 0;
    SHORT m_pageCount = 9999;
    CString m_selectionPrintPages;
    FVPrintRangeType m_printRangeType = fvprtAllPages;
    FVPrintPageType m_printPageType = fvpptAllSelectionPages;
    FVDeviceMode m_deviceMode;
    double m_leftMargin = 2.5;
    double m_rightMargin = 2.5;
    double m_topMargin = 2.5;
    double m_bottomMargin = 2.5;
    FVDesignPage m_design;
    int m_openCount = 0;
    bool m_printerPresent = false;
    CString m_deviceNames;
    HDC m_printerDC = nullptr;
    HDC m_screenDC = nullptr;
    CString m_outputFile;
    FVUnit m_unit = fvmuCm;
    CFolvoReport* m_report = nullptr;
};

// Builds the "Printer" block's property table.
void BuildPrinterPropertyTable();

} // namespace fvegn
