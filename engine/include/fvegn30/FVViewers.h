// The report engine's two viewer controls and their property pages. Both are hosted controls
// (platform/com/ControlHost.h): a host creates one by class, places it in a window of its own,
// assigns a report and calls Start.
//
// FVPrintViewer ("fvpro.FVPrintViewer.30") shows the report's generated pages under a toolbar:
// one page at a zoom or a grid of pages, with rulers, a page picker, printing, page and printer
// setup and export. FVDisplayViewer ("fvpro.FVDisplayViewer.30") shows the report as one screen:
// the report headers, the detail grid as a scrollable grid with selection, column moving and
// sizing, and the report footers.
//
// Every persisted property put asks the property-notify sinks first (a refusal returns S_FALSE
// and changes nothing), marks the control dirty and notifies the change. Events go to
// IDispatch sinks by the DISPIDs below; mouse events carry the FVMouseButton, the FVShiftStates
// and client coordinates of the control.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVObject.h"

struct IFolvoReport;
struct IFVControl;
struct IFVSection;
struct IFVColumnContentCell;
struct IFVColumnTitleCell;

enum FVToolControlType : LONG {
    fvtctSep = 1,
    fvtctPrint = 2,
    fvtctPageSetup = 3,
    fvtctPrinterSetup = 4,
    fvtctExport = 5,
    fvtctSinglePage = 6,
    fvtctMultiPage = 7,
    fvtctZoomIn = 8,
    fvtctZoomOut = 9,
    fvtctZoomPercent = 10,
    fvtctPriorPage = 11,
    fvtctNextPage = 12,
    fvtctCurPageNo = 13,
};
enum FVPrintViewMode : LONG { fvpvmSinglePage = 1, fvpvmMultiPage = 2 };
enum FVViewerBorderStyle : LONG { fvvbsFixed3D = 1, fvvbsFixedSingle = 2, fvvbsNone = 3 };
enum FVShiftStates : LONG {
    fvssShift = 1,
    fvssAlt = 2,
    fvssCtrl = 4,
    fvssLeft = 8,
    fvssRight = 16,
    fvssMiddle = 32,
    fvssDouble = 64,
};
enum FVMouseButton : LONG { fvmbLeft = 1, fvmbRight = 2, fvmbMiddle = 3 };

inline constexpr CLSID CLSID_FVPrintViewer = MakeGuid("E497F563-E14C-48EC-87FA-E9C514D3BC09");
inline constexpr const char* kFVPrintViewerProgId = "fvpro.FVPrintViewer.30";
inline constexpr const char* kFVPrintViewerVersionIndependentProgId = "fvpro.FVPrintViewer";
inline constexpr CLSID CLSID_FVDisplayViewer = MakeGuid("613F3AE0-D4EB-4F9F-B750-576C0970034E");
inline constexpr const char* kFVDisplayViewerProgId = "fvpro.FVDisplayViewer.30";
inline constexpr const char* kFVDisplayViewerVersionIndependentProgId = "fvpro.FVDisplayViewer";
inline constexpr CLSID CLSID_FVPrintViewerProps = MakeGuid("CA1FA286-552A-4299-A3D8-89593ECCB550");
inline constexpr const char* kFVPrintViewerPropsProgId = "fvpro.FVPrintViewerProps.30";
inline constexpr const char* kFVPrintViewerPropsVersionIndependentProgId =
    "fvpro.FVPrintViewerProps";
inline constexpr CLSID CLSID_FVDisplayViewerProps =
    MakeGuid("9D74B4B2-7E9B-48ED-BE28-D3531C2DF16D");
inline constexpr const char* kFVDisplayViewerPropsProgId = "fvpro.FVDisplayViewerProps.30";
inline constexpr const char* kFVDisplayViewerPropsVersionIndependentProgId =
    "fvpro.FVDisplayViewerProps";

// The print viewer. The 16-bit page-view values (pages, zoom) are clamped by the viewer: rows
// 1 to 4, columns 1 to 10, zoom 10 to 800 percent, the current page 1 to the page count.
struct IFVPrintViewer : IDispatch {
    static constexpr IID iid = MakeGuid("0574ABEB-B0DA-465D-9EB7-286C00F3628F");
    using base_interface = IDispatch;

    // 0 before any page. A put that changes the page fires CurPageChange.
    virtual HRESULT get_CurPageNo(SHORT* page) = 0;
    virtual HRESULT put_CurPageNo(SHORT page) = 0;
    // E_FAIL while the viewer runs.
    virtual HRESULT get_Report(IFolvoReport** report) = 0;
    virtual HRESULT put_Report(IFolvoReport* report) = 0;
    virtual HRESULT get_PageCount(SHORT* count) = 0;
    virtual HRESULT get_RowPages(SHORT* rows) = 0;
    virtual HRESULT put_RowPages(SHORT rows) = 0;
    virtual HRESULT get_ColPages(SHORT* columns) = 0;
    virtual HRESULT put_ColPages(SHORT columns) = 0;
    virtual HRESULT get_ZoomPercent(SHORT* zoom) = 0;
    virtual HRESULT put_ZoomPercent(SHORT zoom) = 0;
    virtual HRESULT get_ViewMode(FVPrintViewMode* mode) = 0;
    virtual HRESULT put_ViewMode(FVPrintViewMode mode) = 0;
    virtual HRESULT get_ShowRuler(BOOL* show) = 0;
    virtual HRESULT put_ShowRuler(BOOL show) = 0;
    virtual HRESULT get_ShowToolbar(BOOL* show) = 0;
    virtual HRESULT put_ShowToolbar(BOOL show) = 0;
    // Used at the next generation.
    virtual HRESULT get_GenerateStyle(FVPrintGenerateStyle* style) = 0;
    virtual HRESULT put_GenerateStyle(FVPrintGenerateStyle style) = 0;
    virtual HRESULT NextPage() = 0;
    virtual HRESULT PriorPage() = 0;
    // The report's Print with the viewer's current page as the printer's current page; E_FAIL
    // without a report or pages.
    virtual HRESULT Print(BOOL showPrintDialog) = 0;
    virtual HRESULT Refresh() = 0;
    // Runs the report's data run and generates its pages; a Start before the control has its
    // window runs when the window is made.
    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT ZoomToHeight() = 0;
    virtual HRESULT ZoomIn() = 0;
    virtual HRESULT ZoomOut() = 0;
    virtual HRESULT ZoomToFit() = 0;
    virtual HRESULT ZoomToWidth() = 0;
    // The toolbar's buttons: appended (a button other than a separator only once), shown at
    // UpdateToolbar.
    virtual HRESULT AddToolbarControl(FVToolControlType type) = 0;
    virtual HRESULT ResetToolbarContent() = 0;
    virtual HRESULT UpdateToolbar() = 0;
};

inline constexpr IID DIID__IFVPrintViewerEvents = MakeGuid("A9E920A1-C722-4A81-9FCF-4D5EBFFA21F4");

// Events of both viewers.
enum FVViewerEventId : DISPID {
    DISPID_FVVIEWER_CLICK = -600,
    DISPID_FVVIEWER_DBLCLICK = -601,
    DISPID_FVVIEWER_KEYDOWN = -602,   // Shift VT_I4, Key VT_I2
    DISPID_FVVIEWER_KEYPRESS = -603,  // Key VT_UI1
    DISPID_FVVIEWER_KEYUP = -604,     // Shift VT_I4, Key VT_I2
    DISPID_FVVIEWER_MOUSEDOWN = -605, // Button VT_I4, Shift VT_I4, x VT_I2, y VT_I2
    DISPID_FVVIEWER_MOUSEMOVE = -606, // Shift VT_I4, x VT_I2, y VT_I2
    DISPID_FVVIEWER_MOUSEUP = -607,   // Button VT_I4, Shift VT_I4, x VT_I2, y VT_I2
};

enum FVPrintViewerEventId : DISPID {
    DISPID_FVPRINTVIEWER_CURPAGECHANGE = 1, // NewCurPageNo VT_I2
    DISPID_FVPRINTVIEWER_STATUSCHANGE = 2,
    DISPID_FVPRINTVIEWER_RULERCLICK = 3,    // IsHorzRuler VT_BOOL
    DISPID_FVPRINTVIEWER_RULERDBLCLICK = 4, // IsHorzRuler VT_BOOL
    DISPID_FVPRINTVIEWER_PAGECLICK = 7,
    DISPID_FVPRINTVIEWER_PAGEDBLCLICK = 8,
};

// The display viewer. The grid's accessors answer E_FAIL while the viewer is not running or the
// report has no detail grid.
struct IFVDisplayViewer : IDispatch {
    static constexpr IID iid = MakeGuid("FBA070AB-385F-4988-B7A1-CE6B72799B48");
    using base_interface = IDispatch;

    virtual HRESULT put_BorderStyle(FVViewerBorderStyle style) = 0;
    virtual HRESULT get_BorderStyle(FVViewerBorderStyle* style) = 0;
    // E_FAIL while the viewer runs.
    virtual HRESULT get_Report(IFolvoReport** report) = 0;
    virtual HRESULT put_Report(IFolvoReport* report) = 0;
    virtual HRESULT get_ShowHeader(BOOL* show) = 0;
    virtual HRESULT put_ShowHeader(BOOL show) = 0;
    virtual HRESULT get_ShowFooter(BOOL* show) = 0;
    virtual HRESULT put_ShowFooter(BOOL show) = 0;
    // The selected row (-1 for none) and column of the grid, 0-based.
    virtual HRESULT get_SelRowNo(LONG* row) = 0;
    virtual HRESULT put_SelRowNo(LONG row) = 0;
    virtual HRESULT get_SelColumnNo(LONG* column) = 0;
    virtual HRESULT put_SelColumnNo(LONG column) = 0;
    // The first row shown, and the first scrolled column after the fixed ones.
    virtual HRESULT get_VScrollPos(LONG* position) = 0;
    virtual HRESULT put_VScrollPos(LONG position) = 0;
    virtual HRESULT get_HScrollPos(LONG* position) = 0;
    virtual HRESULT put_HScrollPos(LONG position) = 0;
    virtual HRESULT get_RowCount(LONG* count) = 0;
    // Pixels between the control's border and the report.
    virtual HRESULT get_LeftGap(SHORT* gap) = 0;
    virtual HRESULT put_LeftGap(SHORT gap) = 0;
    virtual HRESULT get_RightGap(SHORT* gap) = 0;
    virtual HRESULT put_RightGap(SHORT gap) = 0;
    virtual HRESULT get_TopGap(SHORT* gap) = 0;
    virtual HRESULT put_TopGap(SHORT gap) = 0;
    virtual HRESULT get_BottomGap(SHORT* gap) = 0;
    virtual HRESULT put_BottomGap(SHORT gap) = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    // What lies at a point of the control's client area: null (and S_OK) when nothing does.
    virtual HRESULT GetControlFromPos(SHORT x, SHORT y, IFVControl** control) = 0;
    virtual HRESULT GetSectionFromPos(SHORT x, SHORT y, IFVSection** section) = 0;
    virtual HRESULT GetContentCellFromPos(SHORT x, SHORT y, IFVColumnContentCell** cell) = 0;
    virtual HRESULT GetTitleCellFromPos(SHORT x, SHORT y, IFVColumnTitleCell** cell) = 0;
    // Writes the columns' on-screen order, widths and visibility back into the report.
    virtual HRESULT PostColumnLayout() = 0;
    virtual HRESULT GetColumnVisible(BSTR columnName, BOOL* visible) = 0;
    // Takes effect at UpdateView.
    virtual HRESULT SetColumnVisible(BSTR columnName, BOOL visible) = 0;
    virtual HRESULT UpdateView() = 0;
};

inline constexpr IID DIID__IFVDisplayViewerEvents =
    MakeGuid("2564DCE8-FEDB-4EB6-B7F9-5026F7F1041E");

enum FVDisplayViewerEventId : DISPID {
    DISPID_FVDISPLAYVIEWER_CONTROLCLICK = 1,        // pSender IFVControl
    DISPID_FVDISPLAYVIEWER_CONTROLDBLCLICK = 2,     // pSender IFVControl
    DISPID_FVDISPLAYVIEWER_SECTIONCLICK = 3,        // pSender IFVSection
    DISPID_FVDISPLAYVIEWER_SECTIONDBLCLICK = 4,     // pSender IFVSection
    DISPID_FVDISPLAYVIEWER_CONTENTCELLCLICK = 5,    // pSender IFVColumnContentCell
    DISPID_FVDISPLAYVIEWER_CONTENTCELLDBLCLICK = 6, // pSender IFVColumnContentCell
    DISPID_FVDISPLAYVIEWER_TITLECELLCLICK = 7,      // pSender IFVColumnTitleCell
    DISPID_FVDISPLAYVIEWER_TITLECELLDBLCLICK = 8,   // pSender IFVColumnTitleCell
    DISPID_FVDISPLAYVIEWER_COLUMNLAYOUTCHANGE = 9,
    // OldCol VT_I4 (holds the old row), OldRow VT_I4 (holds the old column).
    DISPID_FVDISPLAYVIEWER_SELECTIONCELLCHANGE = 10,
};

// The DISPIDs of the persisted properties (property change notifications carry them).
enum FVViewerPropertyId : DISPID {
    DISPID_FVPRINTVIEWER_COLPAGES = 30,
    DISPID_FVPRINTVIEWER_ROWPAGES = 31,
    DISPID_FVPRINTVIEWER_ZOOMPERCENT = 32,
    DISPID_FVPRINTVIEWER_VIEWMODE = 33,
    DISPID_FVPRINTVIEWER_SHOWRULER = 34,
    DISPID_FVPRINTVIEWER_SHOWTOOLBAR = 35,
    DISPID_FVPRINTVIEWER_GENERATESTYLE = 36,
    DISPID_FVDISPLAYVIEWER_BORDERSTYLE = -504,
    DISPID_FVDISPLAYVIEWER_SHOWHEADER = 50,
    DISPID_FVDISPLAYVIEWER_SHOWFOOTER = 51,
    DISPID_FVDISPLAYVIEWER_LEFTGAP = 52,
    DISPID_FVDISPLAYVIEWER_RIGHTGAP = 53,
    DISPID_FVDISPLAYVIEWER_TOPGAP = 54,
    DISPID_FVDISPLAYVIEWER_BOTTOMGAP = 55,
};
