// CFVPrintViewer: the print-preview control (FVPrintViewer). Start runs the report's data run and
// has its output job generate the pages; the page view shows them under a toolbar of print,
// page setup, printer setup, export, single and multi page, zoom and page controls, beside
// rulers in the report's unit.
//
// The first page shows as soon as it is made; the rest are made a slice at a time while the
// window is otherwise idle (SteppedGeneration.h), sooner when a page further on is asked for.
// The page count a host reads, printing and exporting wait for the last page.
#pragma once

#include "engine/viewers/PagePicker.h"
#include "engine/viewers/PreviewRuler.h"
#include "engine/viewers/PreviewView.h"
#include "engine/viewers/ViewerControl.h"

#include "fvegn30/FVViewers.h"

#include "platform/com/ComPtr.h"

#include <chrono>
#include <memory>
#include <vector>

namespace fvegn {

class CFolvoReport;
class CFVSteppedGeneration;
class CFVZoomBox;

class CFVPrintViewer : public CFVViewerControl<IFVPrintViewer>,
                       private CFVPageViewHost,
                       private CFVRulerHost,
                       private CFVPagePickerHost {
public:
    // The toolbar's commands.
    enum Command : UINT {
        kCommandExport = 114,
        kCommandPrint = 223,
        kCommandPageSetup = 224,
        kCommandPrinterSetup = 225,
        kCommandSinglePage = 226,
        kCommandMultiPage = 227,
        kCommandZoomIn = 228,
        kCommandZoomOut = 229,
        kCommandPriorPage = 230,
        kCommandNextPage = 231,
        kCommandZoomBox = 10001,
        kCommandPageNumber = 10002,
        kCommandExportXls = 32789,
        kCommandExportHtm = 32790,
        kCommandExportTxt = 32791,
        kCommandExportCsv = 32792,
        kCommandExportPdf = 32793,
    };

    CFVPrintViewer();
    ~CFVPrintViewer() override;

    // The child windows, for tests and the preview dialog.
    HWND Toolbar() const { return m_toolbar; }
    HWND PageNumberEdit() const { return m_pageEdit; }
    HWND ZoomBoxWindow() const;
    HWND ZoomBoxList() const;
    HWND PageViewWindow() const { return m_view.m_hWnd; }
    HWND RulerWindow(bool horizontal) const {
        return horizontal ? m_horizontalRuler.m_hWnd : m_verticalRuler.m_hWnd;
    }
    HWND PickerWindow() const { return m_picker.m_hWnd; }
    const CFVPreviewView& View() const { return m_view; }
    const CFVPreviewRuler& Ruler(bool horizontal) const {
        return horizontal ? m_horizontalRuler : m_verticalRuler;
    }
    bool IsRunning() const { return m_running; }
    // Whether pages are still being made.
    bool IsGenerating() const { return m_generation != nullptr; }
    // How long after Start the first page shows at the latest: a report made by then shows
    // whole (200 ms; 0 shows the first page as soon as it is made).
    void SetFirstPageTime(std::chrono::milliseconds time) { m_firstPageTime = time; }

    // IFVPrintViewer
    HRESULT get_CurPageNo(SHORT* page) override;
    HRESULT put_CurPageNo(SHORT page) override;
    HRESULT get_Report(IFolvoReport** report) override;
    HRESULT put_Report(IFolvoReport* report) override;
    HRESULT get_PageCount(SHORT* count) override;
    HRESULT get_RowPages(SHORT* rows) override;
    HRESULT put_RowPages(SHORT rows) override;
    HRESULT get_ColPages(SHORT* columns) override;
    HRESULT put_ColPages(SHORT columns) override;
    HRESULT get_ZoomPercent(SHORT* zoom) override;
    HRESULT put_ZoomPercent(SHORT zoom) override;
    HRESULT get_ViewMode(FVPrintViewMode* mode) override;
    HRESULT put_ViewMode(FVPrintViewMode mode) override;
    HRESULT get_ShowRuler(BOOL* show) override;
    HRESULT put_ShowRuler(BOOL show) override;
    HRESULT get_ShowToolbar(BOOL* show) override;
    HRESULT put_ShowToolbar(BOOL show) override;
    HRESULT get_GenerateStyle(FVPrintGenerateStyle* style) override;
    HRESULT put_GenerateStyle(FVPrintGenerateStyle style) override;
    HRESULT NextPage() override;
    HRESULT PriorPage() override;
    HRESULT Print(BOOL showPrintDialog) override;
    HRESULT Refresh() override;
    HRESULT Start() override;
    HRESULT Stop() override;
    HRESULT ZoomToHeight() override;
    HRESULT ZoomIn() override;
    HRESULT ZoomOut() override;
    HRESULT ZoomToFit() override;
    HRESULT ZoomToWidth() override;
    HRESULT AddToolbarControl(FVToolControlType type) override;
    HRESULT ResetToolbarContent() override;
    HRESULT UpdateToolbar() override;

    // The zoom box's choices and typed text, and the page-number edit's typed text.
    void ChooseZoomEntry(int index);
    void CommitZoomText();
    void CommitPageNumberText();

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void LoadProperties(IPropertyBag* bag) override;
    void SaveProperties(IPropertyBag* bag) override;

private:
    // CFVPageViewHost
    int PageCount() const override;
    HENHMETAFILE Page(int index) const override;
    SIZE PageSize() const override;
    void OnPageViewChanged() override;
    void OnPageViewScrolled() override;
    void ToggleViewMode() override;
    HWND ControlWindow() const override { return Window(); }
    void OnPageViewMouse(UINT message, WPARAM keys, POINT point, bool onPage) override;
    // CFVRulerHost
    void OnRulerMouse(bool horizontal, UINT message, WPARAM keys, POINT point) override;
    // CFVPagePickerHost
    void OnPagesPicked(int columns, int rows) override;

    void OnCreate();
    void OnCommand(UINT command);
    // Makes the pages again; the first shows when Start began this long ago at most, or as soon
    // as it is made.
    void Regenerate(std::chrono::steady_clock::time_point started);
    // Makes pages until there are so many and the time has come, or all are made.
    void GenerateMore(int pages, std::chrono::steady_clock::time_point until);
    void FinishGeneration();
    void StopGeneration();
    // The toolbar's "打印": with no page in the preview, says why nothing prints.
    void PrintFromToolbar();
    void SetupPage(bool printerSetup);
    void ShowExportMenu();
    void Layout();
    void UpdateRulers();
    void UpdateToolbarStatus();
    void Paint();
    RECT ButtonScreenRect(UINT command) const;

    CComPtr<IFolvoReport> m_report;
    CFolvoReport* m_reportObject = nullptr;
    bool m_startPending = false;
    bool m_running = false;
    BOOL m_showRuler = TRUE;
    BOOL m_showToolbar = TRUE;
    FVPrintGenerateStyle m_generateStyle = fvpgsAll;
    std::vector<FVToolControlType> m_toolbarContent;
    HWND m_toolbar = nullptr;
    HWND m_pageEdit = nullptr;
    std::unique_ptr<CFVZoomBox> m_zoomBox;
    std::unique_ptr<CFVSteppedGeneration> m_generation;
    std::chrono::milliseconds m_firstPageTime{200};
    CFVPreviewRuler m_horizontalRuler;
    CFVPreviewRuler m_verticalRuler;
    CFVPreviewView m_view;
    CFVPagePicker m_picker;
};

} // namespace fvegn
