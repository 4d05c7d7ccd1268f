// The report's export entry points: the export option prepared for an export type, the export
// with the data run around it, and the export of a file in one call. The table exports (XLS,
// text, HTML, CSV) run the output job's export pass; PDF generates the pages as a print does and
// writes them through the drawing layer's PDF output. RTF and any other type say plainly that
// they cannot be exported.
#include "engine/generate/OutputJob.h"
#include "engine/model/FolvoReport.h"
#include "engine/output/ExportOptions.h"
#include "engine/output/Exporter.h"
#include "engine/output/PrintDocument.h"

#include "reuse/Messages.h"

#include "platform/base/Gb18030.h"
#include "platform/base/CheckedMath.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"

#include <algorithm>
#include <string>

namespace fvegn {

namespace {

bool HasExporter(FVExportType type) {
    return type == fvetXLS || type == fvetTXT || type == fvetHTM || type == fvetCSV ||
           type == fvetPDF;
}

HRESULT CannotExport() {
    FVReuse::ShowMessageById(FVReuse::IDS_FV_EXPORT_TYPE_UNSUPPORTED, FVReuse::MB_ICONERROR);
    return E_UNEXPECTED;
}

// A page of generation pixels in tenths of a millimetre, as paper sizes are given.
short PaperTenthsOfMm(int pixels, int dpi) {
    return static_cast<short>(std::clamp(MulDiv(pixels, 254, std::max(dpi, 1)), 1, 0x7FFF));
}

// The PDF a report's pages are written to: a document of the built-in PDF printer on paper of
// the pages' size, written to a temporary file that replaces the target when it ends.
class CFVPdfFile {
public:
    CFVPdfFile(CString path, CString title) : m_path(std::move(path)), m_title(std::move(title)) {}
    ~CFVPdfFile() {
        if (m_dc) {
            AbortDoc(m_dc);
            DeleteDC(m_dc);
        }
    }
    CFVPdfFile(const CFVPdfFile&) = delete;
    CFVPdfFile& operator=(const CFVPdfFile&) = delete;

    // The first page opens the document on paper of its size; false when it cannot be started.
    bool AddPage(const FVPageMetrics& metrics, HENHMETAFILE page) {
        if (m_failed)
            return false;
        if (!m_dc && !Start(metrics))
            return Fail();
        if (FAILED(PlaySheet(m_dc, page)))
            return Fail();
        return true;
    }
    // Ends the document; false when it was never started or could not be written.
    bool Finish() {
        if (!m_dc || m_failed)
            return false;
        const bool ended = EndDoc(m_dc) > 0;
        DeleteDC(m_dc);
        m_dc = nullptr;
        return ended;
    }
    bool Failed() const { return m_failed; }

private:
    bool Start(const FVPageMetrics& metrics) {
        DEVMODE mode;
        mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        mode.dmOrientation = DMORIENT_PORTRAIT;
        mode.dmPaperSize = DMPAPER_USER;
        mode.dmPaperWidth = PaperTenthsOfMm(metrics.pageWidth, metrics.dpiX);
        mode.dmPaperLength = PaperTenthsOfMm(metrics.pageHeight, metrics.dpiY);
        m_dc = CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &mode);
        if (!m_dc)
            return false;
        const std::string name(m_title.IsEmpty() ? std::string_view("FolvoReport")
                                                 : gb::CutToBytes(m_title.view(), 127));
        DOCINFO info;
        info.lpszDocName = name.c_str();
        info.lpszOutput = m_path.c_str();
        return StartDoc(m_dc, &info) > 0;
    }
    bool Fail() {
        m_failed = true;
        return false;
    }

    CString m_path;
    CString m_title;
    HDC m_dc = nullptr;
    bool m_failed = false;
};

} // namespace

HRESULT CFolvoReport::PrepareExport(FVExportType type, IFVExportOption** option) {
    if (option)
        *option = nullptr;
    m_exportOption.Release();
    CComPtr<IFVExportOption> created;
    const HRESULT hr = CreateExportOption(type, &created);
    if (FAILED(hr))
        return hr;
    m_exportOption = created;
    if (option)
        *option = created.Detach();
    return S_OK;
}

HRESULT CFolvoReport::UnprepareExport() {
    m_exportOption.Release();
    return S_OK;
}

HRESULT CFolvoReport::Export() {
    if (!m_exportOption)
        return E_FAIL;
    // A handler may let the report or its option go while the export runs.
    CComPtr<IFolvoReport> self(this);
    CComPtr<IFVExportOption> option(m_exportOption);
    FVExportType type = FVExportType(0);
    option->get_ExportType(&type);
    if (!HasExporter(type))
        return CannotExport();
    if (type == fvetPDF)
        return ExportPdf(option);
    PrepareData();
    const HRESULT hr = m_outputJob->Export(option);
    UnprepareData();
    return hr;
}

HRESULT CFolvoReport::ExportDirect(FVExportType type, BSTR fileName, BOOL showOptionDialog) {
    CComPtr<IFolvoReport> self(this);
    CComPtr<IFVExportOption> option;
    if (FAILED(PrepareExport(type, &option)))
        return CannotExport();
    option->put_FileName(fileName);
    // A type that cannot be exported says so, dialog or not.
    BOOL confirmed = TRUE;
    if (showOptionDialog && HasExporter(type))
        option->ShowOptionDlg(&confirmed);
    const HRESULT hr = confirmed ? Export() : S_OK;
    UnprepareExport();
    return hr;
}

HRESULT CFolvoReport::ExportPdf(IFVExportOption* option) {
    CComBSTR name;
    option->get_FileName(&name);
    if (name.Length() == 0) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_NO_FILE_NAME, FVReuse::MB_ICONERROR);
        return E_UNEXPECTED;
    }
    const CString path = WithDefaultExtension(name.ToCString(), "pdf");
    CFVOutputJob& job = *m_outputJob;
    CFVPdfFile file(path, m_title);
    SHORT hasPages = 0;
    job.IsGenerated(&hasPages);
    if (hasPages) {
        // Pages a viewer generated are written and left in place.
        for (int page = 0; page < job.GetPageCount(); ++page)
            file.AddPage(job.Metrics(), job.GetPage(page));
    } else {
        // Each page goes to the file as soon as it is made, so a long report keeps one page.
        PrepareData();
        const HRESULT generated = job.GenerateInto(
            fvpgsAll, [&](CFVPageEntry&& page) { file.AddPage(job.Metrics(), page.Metafile()); });
        UnprepareData();
        job.FreePages();
        if (FAILED(generated))
            return generated;
        // A run that failed said why; it writes no file.
        if (job.LastRunFailed())
            return E_UNEXPECTED;
    }
    if (!file.Finish()) {
        FVReuse::ShowMessage(
            FVReuse::FormatMessageText(
                FVReuse::LoadModuleString(FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE), path),
            FVReuse::MB_ICONERROR);
        return E_UNEXPECTED;
    }
    return S_OK;
}

} // namespace fvegn
