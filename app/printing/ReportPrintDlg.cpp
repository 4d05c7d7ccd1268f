#include "app/printing/ReportPrintDlg.h"

#include "app/common/CalculationHints.h"
#include "app/model/GeneratedTables.h"
#include "app/model/LombDoc.h"
#include "app/model/SharedNames.h"
#include "app/model/UncountedSubProjects.h"
#include "app/model/SystemData.h"
#include "app/printing/FormPageSetup.h"
#include "app/printing/PrintDialogs.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/PrintingIds.h"
#include "app/printing/ReportDesignerDlg.h"
#include "app/printing/ReportPreviewDlg.h"

#include "fvegn30/FVControls.h"
#include "fvegn30/FVPrinter.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/CrtFormat.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// The desks open now, whose work the program's end keeps.
std::vector<CReportPrintDlg*>& OpenDesks() {
    static std::vector<CReportPrintDlg*> desks;
    return desks;
}

constexpr int kPreviewTab = 0;
constexpr int kBrowseTab = 1;
// The page-number edits of the dialog and what their spins offer.
constexpr int kMaxStartPage = 100;
constexpr int kMaxTotalPages = 100;

const ui::ControlPlacement kDisplayViewer{kFVDisplayViewerProgId,
                                          IDC_DISPLAY_VIEWER,
                                          {115, 20, 115 + 79, 20 + 83},
                                          {{"BorderStyle", 1},
                                           {"ShowHeader", 1},
                                           {"ShowFooter", 1},
                                           {"LeftGap", 0},
                                           {"RightGap", 0},
                                           {"TopGap", 0},
                                           {"BottomGap", 0}}};

const ui::ControlPlacement kPrintViewer{kFVPrintViewerProgId,
                                        IDC_PRINT_VIEWER,
                                        {116, 21, 116 + 139, 21 + 126},
                                        {{"ColPages", 3},
                                         {"RowPages", 2},
                                         {"ZoomPercent", 75},
                                         {"ShowRuler", 0},
                                         {"ShowToolbar", 1},
                                         {"GenerateStyle", 3},
                                         {"ViewMode", 1}}};

void Show(HWND window, bool show) {
    if (window)
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void ShowInStatusBar(const std::string& text) {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !frame->GetSafeHwnd())
        return;
    frame->SetMessageText(text.c_str());
}

// A print list as it stood before a command, to tell afterwards whether the command changed it.
class PrintListSnapshot {
public:
    explicit PrintListSnapshot(const CTypedPtrArray<CObArray, PrintList*>& list) {
        for (int i = 0; i < list.GetSize(); ++i) {
            m_entries.push_back(std::make_unique<PrintList>());
            m_entries.back()->CopyFrom(*list[i]);
        }
    }
    bool Matches(const CTypedPtrArray<CObArray, PrintList*>& list) const {
        if (size_t(list.GetSize()) != m_entries.size())
            return false;
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (!SameEntry(*m_entries[i], *list[int(i)]))
                return false;
        return true;
    }

private:
    static bool SameEntry(const PrintList& a, const PrintList& b) {
        return a.m_nReserved == b.m_nReserved && a.m_nReportKind == b.m_nReportKind &&
               a.m_bChecked == b.m_bChecked && a.m_nObjectId == b.m_nObjectId &&
               a.m_strName == b.m_strName && a.m_strTemplate == b.m_strTemplate &&
               a.m_bAppendClb == b.m_bAppendClb && a.m_bAppendQfb == b.m_bAppendQfb &&
               a.m_bTopLevel == b.m_bTopLevel && a.m_strObjectCaption == b.m_strObjectCaption;
    }

    std::vector<std::unique_ptr<PrintList>> m_entries;
};

} // namespace

BEGIN_MESSAGE_MAP(CReportPrintDlg, CResizableDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_LBN_DBLCLK(IDC_REPORT_LIST, &CReportPrintDlg::OnShowReportEntry)
ON_LBN_SELCHANGE(IDC_REPORT_LIST, &CReportPrintDlg::OnReportListSelChange)
ON_NOTIFY(TCN_SELCHANGING, IDC_VIEW_TABS, &CReportPrintDlg::OnTabSelChanging)
ON_NOTIFY(TCN_SELCHANGE, IDC_VIEW_TABS, &CReportPrintDlg::OnTabSelChange)
ON_BN_CLICKED(IDC_ADD_TO_TASKS, &CReportPrintDlg::OnAddToTaskList)
ON_LBN_SELCHANGE(IDC_TASK_LIST, &CReportPrintDlg::OnTaskListSelChange)
ON_CLBN_CHKCHANGE(IDC_TASK_LIST, &CReportPrintDlg::OnTaskCheckChange)
ON_LBN_DBLCLK(IDC_TASK_LIST, &CReportPrintDlg::OnTaskListDblClk)
ON_BN_CLICKED(IDC_CHECK_ALL_TASKS, &CReportPrintDlg::OnCheckAllTasks)
ON_BN_CLICKED(IDC_DELETE_TASK, &CReportPrintDlg::OnDeleteTask)
ON_BN_CLICKED(IDC_CLEAR_TASKS, &CReportPrintDlg::OnClearTasks)
ON_BN_CLICKED(IDC_TASK_UP, &CReportPrintDlg::OnMoveTaskUp)
ON_BN_CLICKED(IDC_TASK_DOWN, &CReportPrintDlg::OnMoveTaskDown)
ON_BN_CLICKED(IDC_CONTINUOUS_PRINT, &CReportPrintDlg::OnContinuousPrint)
ON_BN_CLICKED(IDC_ADD_REPORTS, &CReportPrintDlg::OnAddReports)
ON_BN_CLICKED(IDC_DELETE_REPORT, &CReportPrintDlg::OnDeleteReport)
ON_BN_CLICKED(IDC_RELOAD_REPORTS, &CReportPrintDlg::OnReloadReports)
ON_BN_CLICKED(IDC_SAVE_REPORT_FORMAT, &CReportPrintDlg::OnSaveReportFormat)
ON_BN_CLICKED(IDC_SAVE_REPORT_FILE, &CReportPrintDlg::OnSaveReportFile)
ON_BN_CLICKED(IDC_PRINT_COLUMNS, &CReportPrintDlg::OnPrintColumns)
ON_BN_CLICKED(IDC_SET_PAGE_NUMBERS, &CReportPrintDlg::OnSetPageNumbers)
ON_BN_CLICKED(IDC_SEPARATE_PREVIEW, &CReportPrintDlg::OnSeparatePreview)
ON_BN_CLICKED(IDC_REPORT_DESIGNER, &CReportPrintDlg::OnReportDesigner)
END_MESSAGE_MAP()

CReportPrintDlg::CReportPrintDlg(CWnd* parent) : CResizableDialog(IDD_REPORT_PRINT, parent) {}

CReportPrintDlg::~CReportPrintDlg() {
    RemoveJobHandlers();
    m_connection.Disconnect();
    m_hostedDisplay.Release();
    m_hostedPrint.Release();
}

INT_PTR RunReportPrintDialog(CLombDoc& document, CWnd* parent) {
    // The component layer is initialised around the dialog, which lives on the caller's stack.
    CoInitialize(nullptr);
    INT_PTR result = IDCANCEL;
    {
        CReportPrintDlg dialog(parent);
        dialog.m_pDocument = &document;
        result = dialog.DoModal();
    }
    CoUninitialize();
    return result;
}

void CReportPrintDlg::DoDataExchange(CDataExchange* dx) {
    CResizableDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TOTAL_PAGES_SPIN, m_totalPagesSpin);
    DDX_Control(dx, IDC_START_PAGE_SPIN, m_startPageSpin);
    DDX_Control(dx, IDC_PAGE_FORMAT, m_pageFormats);
    DDX_Control(dx, IDC_VIEW_TABS, m_tabs);
    DDX_Control(dx, IDC_NOTES_EDIT, m_notes);
    DDX_Control(dx, IDC_TASK_LIST, m_taskList);
    DDX_Control(dx, IDC_REPORT_LIST, m_reportList);
    DDX_Text(dx, IDC_START_PAGE, m_nStartPage);
    DDX_Text(dx, IDC_TOTAL_PAGES, m_nTotalPages);
}

bool CReportPrintDlg::CreateViewers() {
    CComPtr<IUnknown> report;
    if (FAILED(report.CoCreateInstance(kFolvoReportProgId)) ||
        FAILED(report->QueryInterface(&m_report.p)))
        return false;
    m_hostedDisplay.Create(m_hWnd, kDisplayViewer);
    m_hostedPrint.Create(m_hWnd, kPrintViewer);
    m_displayViewer = m_hostedDisplay.Query<IFVDisplayViewer>();
    m_printViewer = m_hostedPrint.Query<IFVPrintViewer>();
    if (!m_displayViewer || !m_printViewer)
        return false;
    Show(m_hostedDisplay.Window(), false);
    m_printViewer->put_Report(m_report);
    return true;
}

BOOL CReportPrintDlg::OnInitDialog() {
    OpenDesks().push_back(this);
    const bool viewers = CreateViewers();
    // Every form printed (from the preview, continuously, or exported) says where it went, or
    // why it did not.
    AddJobHandlers();
    KeepDesignPlaces();
    CResizableDialog::OnInitDialog();
    // The tabs, the task list's check boxes and its horizontal scroll bar are there before the
    // desk is sized: the tab strip gives up only the room the tabs do not need, the lists keep
    // whole rows.
    m_taskList.SetCheckStyle(BS_AUTOCHECKBOX);
    m_taskList.SetHorizontalExtent(600);
    m_tabs.InsertItem(kPreviewTab, "预览");
    m_tabs.InsertItem(kBrowseTab, "浏览及布局");
    // What becomes of a job sent from the desk is said along its bottom: the desk stands
    // maximised over the main frame and its status bar. The desk says a set's jobs itself.
    m_statusLine.Create(m_hWnd, IDC_DESK_STATUS, false);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    m_frameSize = window.Size() - client.Size();
    TakeSmallestSize();
    m_bInitialised = true;
    ShowWindow(SW_SHOWMAXIMIZED);
    LayoutDesk();
    if (!viewers) {
        MessageBox("报表引擎不可用，不能打印报表。", nullptr, MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return FALSE;
    }
    if (!m_pDocument)
        return FALSE;

    CLombDoc& doc = *m_pDocument;
    // The forms print the totals of the cost calculation, and a document holds only part of
    // them as stored (an item's install, building and other costs, a sub-project's materials and
    // labour, material and machine sums are derived): without this a freshly opened estimate
    // would print those columns empty. The calculation changes no stored figure of a document
    // calculated when it was saved. A figure the calculation could not hold, or a fee formula it
    // could not read, would print wrong: the desk says so before it shows any form, and opens, so
    // that the user may look and then mend the estimate.
    if (const CostFaults faults = CalculateCostsAndTellViews(doc))
        MessageBox(CostFaultMessage(faults), nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (const CString warning = MissingCostTypeWarning(doc); !warning.IsEmpty())
        MessageBox(warning, nullptr, MB_OK | MB_ICONWARNING);
    // A generated table behind what it was made from prints figures the other forms contradict.
    const CString stale =
        StaleGeneratedTablesWarning(StaleGeneratedTables(doc, SystemTransportLookups()));
    if (!stale.IsEmpty())
        MessageBox(stale, nullptr, MB_OK | MB_ICONWARNING);
    if (const CString warning = SharedNameWarning(FindSharedNameReads(doc)); !warning.IsEmpty())
        MessageBox(warning, nullptr, MB_OK | MB_ICONWARNING);
    if (const CString warning = UncountedSubProjectsWarning(FindUncountedSubProjects(doc));
        !warning.IsEmpty())
        MessageBox(warning, nullptr, MB_OK | MB_ICONWARNING);
    if (doc.m_arrPrintList.GetSize() == 0) {
        // An empty report list stands for the catalogue's forms: filling it changes nothing the
        // user made, and the document is not marked modified by it.
        FillFromWholeCatalogue();
        m_report->Clear();
    }
    FillReportList(0);

    for (int i = 0; i < doc.m_arrPrintTask.GetSize(); ++i) {
        const int row = m_taskList.AddString(TaskLabel(*doc.m_arrPrintTask[i]));
        m_taskList.SetCheck(row, doc.m_arrPrintTask[i]->m_bChecked ? BST_CHECKED : BST_UNCHECKED);
    }

    m_notes.SetRtf(doc.m_strNotesText);
    m_notes.SetModify(FALSE);
    m_notes.ShowWindow(SW_HIDE);
    Show(m_hostedPrint.Window(), true);

    const std::vector<PageNumberFormat> formats = GetPageNumberFormats();
    for (size_t i = 0; i < formats.size(); ++i)
        m_pageFormats.SetItemData(m_pageFormats.AddString(formats[i].m_strName), i);
    if (m_pageFormats.GetCount() > 0)
        m_pageFormats.SetCurSel(0);

    SetDlgItemInt(IDC_START_PAGE, UINT(m_nStartPage));
    SetDlgItemInt(IDC_TOTAL_PAGES, UINT(m_nTotalPages));
    m_totalPagesSpin.SetRange32(0, kMaxTotalPages);
    m_startPageSpin.SetRange32(1, kMaxStartPage);
    // The focus starts in the report list, the desk's first choice, and not in a viewer, which
    // keeps every key (Escape too) for itself.
    GotoDlgCtrl(&m_reportList);
    return FALSE;
}

// Enter never closes the printing desk; in a list it does what a double-click does there.
void CReportPrintDlg::OnOK() {
    const HWND focus = ::GetFocus();
    if (focus && focus == m_reportList.GetSafeHwnd())
        OnShowReportEntry();
    else if (focus && focus == m_taskList.GetSafeHwnd())
        OnTaskListDblClk();
}

void CReportPrintDlg::OnSize(UINT type, int cx, int cy) {
    CResizableDialog::OnSize(type, cx, cy);
    if (m_bInitialised && type != SIZE_MINIMIZED)
        LayoutDesk();
}

namespace {

// How the controls of the desk's left column follow its height.
enum class Follows {
    ReportList,   // the report list and its frame: their bottom
    BetweenLists, // moved with the report list's bottom
    TaskList,     // the task list and its frame: their top with the report list, their bottom
                  // with the desk's
    DeskBottom,   // the buttons under the task list: moved with the desk's bottom
};

const struct {
    int id;
    Follows follows;
} kLeftColumn[] = {
    {IDC_REPORT_LIST_FRAME, Follows::ReportList},
    {IDC_REPORT_LIST, Follows::ReportList},
    {IDC_ADD_TO_TASKS, Follows::BetweenLists},
    {IDC_REPORT_DESIGNER, Follows::BetweenLists},
    {IDC_SEPARATE_PREVIEW, Follows::BetweenLists},
    {IDC_SAVE_REPORT_FORMAT, Follows::BetweenLists},
    {IDC_SAVE_REPORT_FILE, Follows::BetweenLists},
    {IDC_CHECK_ALL_TASKS, Follows::BetweenLists},
    {IDC_DELETE_TASK, Follows::BetweenLists},
    {IDC_CLEAR_TASKS, Follows::BetweenLists},
    {IDC_TASK_LIST_FRAME, Follows::TaskList},
    {IDC_TASK_LIST, Follows::TaskList},
    {IDC_TASK_UP, Follows::DeskBottom},
    {IDC_TASK_DOWN, Follows::DeskBottom},
    {IDC_CONTINUOUS_PRINT, Follows::DeskBottom},
};

// Each list keeps this many rows in sight however small the desk.
constexpr int kListRowsKept = 3;

// How much a list can give up of its design height and still show its rows kept, beside its
// border and its horizontal scroll bar as they are now.
int RoomToGive(HWND list, const CRect& design) {
    if (!list)
        return 0;
    CRect window, client;
    ::GetWindowRect(list, &window);
    ::GetClientRect(list, &client);
    const int rowHeight = int(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    const int kept = kListRowsKept * rowHeight + window.Height() - client.Height();
    return std::max(0, design.Height() - kept);
}

// The room a tab strip of that width does not need for its tabs.
int SpareTabRoom(const CTabCtrl& tabs, int width) {
    const int count = tabs.GetItemCount();
    if (count == 0)
        return 0;
    CRect last;
    tabs.GetItemRect(count - 1, &last);
    return std::max(0, width - int(last.right) - GetSystemMetrics(SM_CXEDGE));
}

} // namespace

void CReportPrintDlg::KeepDesignPlaces() {
    CRect client;
    GetClientRect(&client);
    m_designClient = client.Size();
    auto keep = [&](HWND window) {
        if (window)
            m_designPlaces.push_back({window, CRect(ui::GetWindowPlacementRect(window))});
    };
    for (const auto& control : kLeftColumn)
        keep(::GetDlgItem(m_hWnd, control.id));
    // The first line right of the tab strip: its buttons, the page-number format, the page
    // numbers with their labels and spins, all above the viewers.
    const HWND tabs = ::GetDlgItem(m_hWnd, IDC_VIEW_TABS);
    const HWND viewer = m_hostedDisplay.Window();
    if (!tabs || !viewer)
        return;
    keep(tabs);
    const CRect strip(ui::GetWindowPlacementRect(tabs));
    const LONG viewersTop = ui::GetWindowPlacementRect(viewer).top;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const CRect place(ui::GetWindowPlacementRect(child));
        if (child != tabs && place.top < viewersTop && place.left > strip.left) {
            m_topRow.push_back(child);
            keep(child);
        }
    }
}

const CRect* CReportPrintDlg::DesignPlaceOf(HWND window) const {
    for (const DesignPlace& place : m_designPlaces)
        if (window && place.window == window)
            return &place.rect;
    return nullptr;
}

int CReportPrintDlg::TabStripWidth() const {
    const CRect* strip = DesignPlaceOf(m_tabs.GetSafeHwnd());
    if (!strip)
        return 0;
    // The strip ends where the line after it begins.
    LONG lineStart = strip->right;
    for (HWND control : m_topRow)
        if (const CRect* place = DesignPlaceOf(control))
            lineStart = std::min(lineStart, place->left);
    return std::max(0, int(lineStart - strip->left));
}

void CReportPrintDlg::TakeSmallestSize() {
    const CRect* reportPlace = DesignPlaceOf(m_reportList.GetSafeHwnd());
    const CRect* taskPlace = DesignPlaceOf(m_taskList.GetSafeHwnd());
    if (reportPlace && taskPlace) {
        m_nReportListRoom = RoomToGive(m_reportList.GetSafeHwnd(), *reportPlace);
        m_nTaskListRoom = RoomToGive(m_taskList.GetSafeHwnd(), *taskPlace);
    }
    const CSize smallest(m_designClient.cx - SpareTabRoom(m_tabs, TabStripWidth()),
                         m_designClient.cy - m_nReportListRoom - m_nTaskListRoom +
                             m_statusLine.Place());
    SetMinTrackSize(smallest + m_frameSize);
    SetSmallestLayout(smallest);
}

void CReportPrintDlg::LayoutDesk() {
    CRect client;
    GetClientRect(&client);
    LayoutLists(client.Height() - m_statusLine.Place());
    LayoutTopRow(client.Width());
    LayoutViewers();
}

void CReportPrintDlg::LayoutLists(int height) {
    const int fromReports = m_nReportListRoom;
    const int fromTasks = m_nTaskListRoom;
    // Height gained goes to the task list; height given up comes from both lists, in proportion
    // to what each can give.
    const int change = std::max(height - int(m_designClient.cy), -(fromReports + fromTasks));
    const int reportsGive =
        change < 0 && fromReports > 0 ? MulDiv(-change, fromReports, fromReports + fromTasks) : 0;
    for (const auto& control : kLeftColumn) {
        const HWND window = ::GetDlgItem(m_hWnd, control.id);
        const CRect* design = DesignPlaceOf(window);
        if (!design)
            continue;
        CRect rect = *design;
        switch (control.follows) {
        case Follows::ReportList:
            rect.bottom -= reportsGive;
            break;
        case Follows::BetweenLists:
            rect.OffsetRect(0, -reportsGive);
            break;
        case Follows::TaskList:
            rect.top -= reportsGive;
            rect.bottom += change;
            break;
        case Follows::DeskBottom:
            rect.OffsetRect(0, change);
            break;
        }
        ::SetWindowPos(window, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CReportPrintDlg::LayoutTopRow(int width) {
    const CRect* strip = DesignPlaceOf(m_tabs.GetSafeHwnd());
    if (!strip)
        return;
    // Narrower than the template, the tab strip gives up what its tabs do not need and the line
    // after it moves left.
    const int stripWidth = TabStripWidth();
    const int shift =
        std::clamp(int(m_designClient.cx) - width, 0, SpareTabRoom(m_tabs, stripWidth));
    m_tabs.SetWindowPos(nullptr, strip->left, strip->top, stripWidth - shift, strip->Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND control : m_topRow)
        if (const CRect* place = DesignPlaceOf(control))
            ::SetWindowPos(control, nullptr, place->left - shift, place->top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CReportPrintDlg::LayoutViewers() {
    HWND display = m_hostedDisplay.Window();
    if (!display)
        return;
    // The three share the place right of the lists, down to the status line at the right edge.
    RECT place;
    ::GetWindowRect(display, &place);
    ScreenToClient(&place);
    CRect client;
    GetClientRect(&client);
    client.bottom -= m_statusLine.Place();
    place.right = std::max(place.left, client.right);
    place.bottom = std::max(place.top, client.bottom);
    m_hostedDisplay->SetControlRect(place);
    if (m_hostedPrint)
        m_hostedPrint->SetControlRect(place);
    if (m_notes.GetSafeHwnd())
        m_notes.MoveWindow(&place, FALSE);
}

void CReportPrintDlg::OnDestroy() {
    std::erase(OpenDesks(), this);
    RemoveJobHandlers();
    m_statusLine.Release();
    KeepNotes();
    // However the desk closes, the shown form's layout and design go into its entry, as when
    // another form is shown: closing never loses them.
    WriteBackLayout();
    CResizableDialog::OnDestroy();
    StopViewers();
    DisconnectSink();
    if (m_printViewer)
        m_printViewer->put_Report(nullptr);
    if (m_displayViewer)
        m_displayViewer->put_Report(nullptr);
    m_report.Release();
}

void CReportPrintDlg::AddJobHandlers() {
    m_nStartedHandler = gdi::AddPrintJobStartedHandler(
        [this](const std::string& printer, const std::string& title) {
            OnJobStarted(printer, title);
        });
    m_nEndedHandler = gdi::AddPrintJobEndedHandler(
        [this](const gdi::PrintJobOutcome& outcome) { OnJobEnded(outcome); });
}

void CReportPrintDlg::RemoveJobHandlers() {
    gdi::RemovePrintJobStartedHandler(m_nStartedHandler);
    gdi::RemovePrintJobEndedHandler(m_nEndedHandler);
    m_nStartedHandler = m_nEndedHandler = 0;
}

void CReportPrintDlg::OnJobStarted(const std::string& printer, const std::string& title) {
    const std::string what = gdi::PrintJobStartedText(printer, title);
    if (m_set)
        ShowStatus(crt::Format("连续打印第 %d 张（共 %d 张）：", m_nSetForm, m_nSetForms) + what);
    else
        ShowStatus(what);
}

// The file the PDF printer wrote, the queue that took the job, or why it did not go. A set keeps
// its forms' files and jobs to say them as one at its end; it names the forms that did not go
// then, and asks about each as it fails.
void CReportPrintDlg::OnJobEnded(const gdi::PrintJobOutcome& outcome) {
    if (!m_set) {
        ShowStatus(gdi::PrintJobOutcomeText(outcome));
        return;
    }
    if (outcome.Failed())
        return;
    if (!outcome.file.empty())
        m_set->Written(outcome.file);
    else
        m_set->Queued(outcome.printer, outcome.job);
}

void CReportPrintDlg::ShowStatus(const std::string& text) {
    m_statusLine.Say(text);
    ShowInStatusBar(text);
}

void CReportPrintDlg::KeepNotes() {
    if (!m_pDocument || !m_notes.GetSafeHwnd() || !m_notes.GetModify())
        return;
    m_pDocument->m_strNotesText = m_notes.GetRtf();
    m_pDocument->SetModifiedFlag();
    m_notes.SetModify(FALSE);
}

// ---- Lists

void CReportPrintDlg::FillReportList(int first) {
    if (!m_pDocument)
        return;
    const auto& list = m_pDocument->m_arrPrintList;
    for (int i = std::max(first, 0); i < list.GetSize(); ++i)
        m_reportList.AddString(list[i]->m_strName);
    if (m_reportList.GetCount() > 0)
        m_reportList.SetCurSel(0);
}

void CReportPrintDlg::FillFromCatalogue(const std::vector<ReportCatalogueEntry>& catalogue,
                                        const std::vector<size_t>& rows) {
    for (size_t row : rows) {
        if (row >= catalogue.size())
            continue;
        const ReportCatalogueEntry& entry = catalogue[row];
        if (PrintList* added = NewCatalogueEntry(m_report, entry)) {
            m_pDocument->m_arrPrintList.Add(added);
            continue;
        }
        AfxMessageBox(CatalogueFailureText(entry), MB_OK);
    }
}

void CReportPrintDlg::FillFromWholeCatalogue() {
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    std::vector<size_t> rows(catalogue.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    FillFromCatalogue(catalogue, rows);
}

void CReportPrintDlg::DeleteReportEntries() {
    auto& list = m_pDocument->m_arrPrintList;
    for (int i = list.GetSize() - 1; i >= 0; --i)
        delete list[i];
    list.RemoveAll();
}

// ---- Showing entries

bool CReportPrintDlg::KeepWork(bool withDesign) {
    // The viewers stand stopped while the designer runs: the report, not the screen, holds the
    // layout then.
    const bool designing = m_pDesigner != nullptr;
    const bool designKept = withDesign && designing && m_pDesigner->KeepDesign();
    KeepNotes();
    WriteBackLayout(!designing);
    return designKept;
}

std::vector<KeptDesign> KeepDeskWork(bool withDesigns) {
    std::vector<KeptDesign> kept;
    for (CReportPrintDlg* desk : OpenDesks())
        if (desk->KeepWork(withDesigns))
            kept.push_back({desk->m_pDocument, desk->ShownName()});
    return kept;
}

PrintList* CReportPrintDlg::DesignForCopy(CString* text, std::vector<CString>* refused) {
    if (!m_pDesigner || !m_pDocument || !m_connection.IsConnected())
        return nullptr;
    auto& list =
        m_origin == Origin::ReportList ? m_pDocument->m_arrPrintList : m_pDocument->m_arrPrintTask;
    const int index = m_origin == Origin::ReportList ? m_nShownReport : m_nShownTask;
    if (index < 0 || index >= list.GetSize())
        return nullptr;
    CComPtr<IUnknown> made;
    CComPtr<IFolvoReport> copy;
    std::vector<CString> refusedInDesigner;
    if (FAILED(made.CoCreateInstance(kFolvoReportProgId)) ||
        FAILED(made->QueryInterface(&copy.p)) || !m_pDesigner->CopyDesign(copy, &refusedInDesigner))
        return nullptr;
    *text = m_templateValues.TemplateText(copy);
    for (const CString& typed : refusedInDesigner)
        refused->push_back("报表设计器（" + ShownName() + "）中" + typed);
    return list[index];
}

bool CReportPrintDlg::IsDesignChanged() const {
    return m_pDesigner && (m_pDesigner->IsDesignChanged() || m_pDesigner->HasTyping());
}

bool HasDesignBeingChanged(const CLombDoc& document) {
    for (CReportPrintDlg* desk : OpenDesks())
        if (desk->m_pDocument == &document && desk->IsDesignChanged())
            return true;
    return false;
}

CDesignsInCopy::CDesignsInCopy(CLombDoc& document) {
    for (CReportPrintDlg* desk : OpenDesks()) {
        CString text;
        PrintList* entry =
            desk->m_pDocument == &document ? desk->DesignForCopy(&text, &m_refused) : nullptr;
        if (!entry)
            continue;
        m_previous.emplace_back(entry, entry->m_strTemplate);
        entry->m_strTemplate = text;
    }
}

CDesignsInCopy::~CDesignsInCopy() {
    for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it)
        it->first->m_strTemplate = it->second;
}

void CReportPrintDlg::WriteBackLayout(bool withScreenLayout) {
    if (!m_connection.IsConnected() || !m_pDocument || !m_displayViewer)
        return;
    auto& list =
        m_origin == Origin::ReportList ? m_pDocument->m_arrPrintList : m_pDocument->m_arrPrintTask;
    const int index = m_origin == Origin::ReportList ? m_nShownReport : m_nShownTask;
    if (index < 0 || index >= list.GetSize())
        return;
    // The notes form shows no columns on screen; what the designer made of it goes back all the
    // same.
    if (withScreenLayout && m_shown.m_nReportKind != kCompilationNotes)
        m_displayViewer->PostColumnLayout();
    const CString layout = m_templateValues.TemplateText(m_report);
    if (layout == list[index]->m_strTemplate)
        return;
    list[index]->m_strTemplate = layout;
    m_pDocument->SetModifiedFlag();
}

void CReportPrintDlg::DisconnectSink() {
    m_connection.Disconnect();
}

void CReportPrintDlg::StopViewers() {
    if (m_printViewer)
        m_printViewer->Stop();
    if (m_displayViewer)
        m_displayViewer->Stop();
}

void CReportPrintDlg::StartViewers() {
    if (m_printViewer)
        m_printViewer->Start();
    if (m_displayViewer)
        m_displayViewer->Start();
}

void CReportPrintDlg::ConnectSink(const PrintSelection& selection, const CString& name) {
    m_shown = selection;
    m_strShownName = name;
    m_connection.Connect(m_report, m_pDocument, selection);
    if (m_displayViewer)
        m_displayViewer->put_Report(m_report);
}

void CReportPrintDlg::ShowForm(const CString& text, const PrintSelection& selection,
                               const CString& name) {
    m_shown = selection;
    m_strShownName = name;
    // LoadForm also switches the template's database query off: document templates are
    // outside input.
    LoadForm(m_report, text, m_pDocument, selection, m_connection);
    m_templateValues = TemplateParameterValues::Of(m_report);
    if (m_displayViewer)
        m_displayViewer->put_Report(m_report);
}

bool CReportPrintDlg::ChoosePrintObject(int kind, const CString& name, PrintSelection& selection) {
    if (TopLevelPrintSelections(*m_pDocument, kind).empty()) {
        CString text;
        text.Format("“%s”没有可打印的内容：%s。", name.c_str(), MissingPrintObjectsText(kind).c_str());
        MessageBox(text, "报表打印", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    CPrintObjectDlg dialog(this);
    dialog.m_pDocument = m_pDocument;
    dialog.m_nReportKind = kind;
    // OK without a chosen object is no choice: a form never prints an object it was not given.
    if (dialog.DoModal() != IDOK || !dialog.m_bObjectChosen)
        return false;
    selection.m_nReportKind = kind;
    selection.m_nObjectId = dialog.m_nObjectId;
    selection.m_bTopLevel = dialog.m_bTopLevel;
    selection.m_strObjectCaption = dialog.m_strObjectCaption;
    selection.m_bAppendClb = dialog.m_bAppendClb;
    selection.m_bAppendQfb = dialog.m_bAppendQfb;
    return true;
}

void CReportPrintDlg::SelectShownRows() {
    m_reportList.SetCurSel(m_origin == Origin::ReportList ? m_nShownReport : -1);
    m_taskList.SetCurSel(m_origin == Origin::TaskList ? m_nShownTask : -1);
}

bool CReportPrintDlg::EnsureReadableTemplate(PrintList& entry, TemplateUse use) {
    if (TemplateReads(entry.m_strTemplate))
        return true;
    CString text = UnreadableTemplateText(entry, use == TemplateUse::Print);
    const CString shipped = ShippedTemplateOf(entry, GetReportCatalogue());
    if (shipped.IsEmpty()) {
        MessageBox(text + "\n程序自带的报表格式中没有可以代替它的。", "报表打印",
                   MB_OK | MB_ICONERROR);
        return false;
    }
    text += "\n\n要换用程序自带的报表格式吗？\n"
            "选“是”：这一项换成自带的格式，它原来保存的格式被替换。\n";
    text += use == TemplateUse::Print ? "选“否”：什么也不改动，什么也不打印。" : "选“否”：什么也不改动。";
    if (MessageBox(text, "报表打印", MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    entry.m_strTemplate = shipped;
    m_pDocument->SetModifiedFlag();
    return true;
}

void CReportPrintDlg::OnShowReportEntry() {
    if (!m_pDocument)
        return;
    const int row = m_reportList.GetCurSel();
    if (row < 0 || row >= m_pDocument->m_arrPrintList.GetSize())
        return;
    PrintList& entry = *m_pDocument->m_arrPrintList[row];
    PrintSelection selection;
    selection.m_nReportKind = entry.m_nReportKind;
    // Whatever keeps the entry from being shown, the list goes back to the form on screen.
    if (!EnsureReadableTemplate(entry) ||
        (KindHasPrintObject(entry.m_nReportKind) &&
         !ChoosePrintObject(entry.m_nReportKind, entry.m_strName, selection))) {
        SelectShownRows();
        return;
    }
    WriteBackLayout();
    DisconnectSink();
    StopViewers();
    m_origin = m_chosenList = Origin::ReportList;
    m_nShownTask = -1;
    ShowForm(entry.m_strTemplate, selection, entry.m_strName);
    SwitchView(false);
    m_nShownReport = row;
}

void CReportPrintDlg::OnReportListSelChange() {
    m_chosenList = Origin::ReportList;
}

void CReportPrintDlg::SwitchView(bool refresh) {
    if (!m_printViewer || !m_displayViewer)
        return;
    HWND print = m_hostedPrint.Window();
    HWND display = m_hostedDisplay.Window();
    const bool notes = m_shown.m_nReportKind == kCompilationNotes;
    if (m_tabs.GetCurSel() == kBrowseTab) {
        Show(print, false);
        if (refresh) {
            m_printViewer->Refresh();
            m_displayViewer->Refresh();
        } else {
            StopViewers();
            StartViewers();
        }
        Show(display, !notes);
        m_notes.ShowWindow(notes ? SW_SHOW : SW_HIDE);
        return;
    }
    if (notes) {
        if (m_notes.GetModify()) {
            // The edited notes go into the document and the form is generated again with them.
            KeepNotes();
            DisconnectSink();
            StopViewers();
            PrintSelection selection = m_shown;
            selection.m_nObjectId = 0;
            ConnectSink(selection, m_strShownName);
        }
        StartViewers();
    } else {
        if (refresh)
            m_displayViewer->PostColumnLayout();
        if (refresh) {
            m_printViewer->Refresh();
            m_displayViewer->Refresh();
        } else {
            StopViewers();
            StartViewers();
        }
    }
    Show(display, false);
    m_notes.ShowWindow(SW_HIDE);
    Show(print, true);
    if (m_bFirstPreview) {
        m_printViewer->ZoomToFit();
        m_bFirstPreview = false;
    }
}

void CReportPrintDlg::OnTabSelChanging(NMHDR*, LRESULT* result) {
    *result = 0;
}

void CReportPrintDlg::OnTabSelChange(NMHDR*, LRESULT* result) {
    *result = 0;
    // The browse tab opens only on a form shown, once a form has been previewed.
    if (m_bFirstPreview || !IsEntryShown()) {
        m_tabs.SetCurSel(kPreviewTab);
        return;
    }
    SwitchView(true);
}

// ---- Task list

void CReportPrintDlg::WriteTaskRow(int row) {
    const PrintList& task = *m_pDocument->m_arrPrintTask[row];
    m_taskList.DeleteString(UINT(row));
    m_taskList.InsertString(row, TaskLabel(task));
    m_taskList.SetCheck(row, task.m_bChecked ? BST_CHECKED : BST_UNCHECKED);
}

PrintList* CReportPrintDlg::NewEntryOfShownForm() {
    m_displayViewer->PostColumnLayout();
    auto* entry = new PrintList;
    entry->m_nReportKind = m_shown.m_nReportKind;
    entry->m_strName = m_strShownName;
    entry->m_bChecked = 1;
    entry->m_strTemplate = m_templateValues.TemplateText(m_report);
    return entry;
}

void CReportPrintDlg::OnAddToTaskList() {
    if (!m_pDocument || !m_report || !m_displayViewer)
        return;
    // What goes in is the form the lists select, shown first when it is not on screen: the
    // list, the preview and the new task are always one form.
    if (!ShowChosenEntry({"加入打印列表", "没有加入打印列表", "加入打印列表"}))
        return;
    // The task keeps its own copy: later layouts of the shown entry do not reach it.
    PrintList* task = NewEntryOfShownForm();
    StorePrintObject(*task, m_shown);
    m_pDocument->m_arrPrintTask.Add(task);
    m_pDocument->SetModifiedFlag();
    const int row = m_taskList.AddString(TaskLabel(*task));
    m_taskList.SetCheck(row, BST_CHECKED);
    // The new row comes into sight at the bottom of the list.
    CRect client;
    m_taskList.GetClientRect(&client);
    const int rowHeight = std::max(1, int(m_taskList.SendMessage(LB_GETITEMHEIGHT, 0, 0)));
    m_taskList.SetTopIndex(std::max(0, row + 1 - std::max(1, int(client.Height()) / rowHeight)));
    ShowStatus("已加入连续打印任务列表：" + TaskLabel(*task).str());
}

void CReportPrintDlg::ShowTask(int row) {
    if (!EnsureReadableTemplate(*m_pDocument->m_arrPrintTask[row])) {
        SelectShownRows();
        return;
    }
    WriteBackLayout();
    DisconnectSink();
    StopViewers();
    m_origin = m_chosenList = Origin::TaskList;
    const PrintList& task = *m_pDocument->m_arrPrintTask[row];
    ShowForm(task.m_strTemplate, PrintSelection::FromEntry(task), task.m_strName);
    SwitchView(false);
    m_nShownTask = row;
}

int CReportPrintDlg::SelectedTask() const {
    const int row = m_taskList.GetCurSel();
    if (!m_pDocument || row < 0 || row >= m_pDocument->m_arrPrintTask.GetSize())
        return -1;
    return row;
}

bool CReportPrintDlg::IsTaskShown(int row) const {
    return m_origin == Origin::TaskList && row == m_nShownTask && m_connection.IsConnected();
}

bool CReportPrintDlg::IsReportShown(int row) const {
    return m_origin == Origin::ReportList && row == m_nShownReport && m_connection.IsConnected();
}

void CReportPrintDlg::OnTaskListSelChange() {
    const int row = SelectedTask();
    if (row < 0)
        return;
    PrintList& task = *m_pDocument->m_arrPrintTask[row];
    const int checked = m_taskList.GetCheck(row) != BST_UNCHECKED ? 1 : 0;
    if (task.m_bChecked != checked) {
        task.m_bChecked = checked;
        m_pDocument->SetModifiedFlag();
    }
    if (!IsTaskShown(row))
        ShowTask(row);
}

// A box toggled on the row already selected brings no selection change: every task takes its
// row's box as it now stands, so that continuous printing prints what the list shows.
void CReportPrintDlg::OnTaskCheckChange() {
    if (!m_pDocument)
        return;
    auto& tasks = m_pDocument->m_arrPrintTask;
    for (int row = 0; row < tasks.GetSize() && row < m_taskList.GetCount(); ++row) {
        const int checked = m_taskList.GetCheck(row) != BST_UNCHECKED ? 1 : 0;
        if (tasks[row]->m_bChecked == checked)
            continue;
        tasks[row]->m_bChecked = checked;
        m_pDocument->SetModifiedFlag();
    }
}

void CReportPrintDlg::OnTaskListDblClk() {
    const int row = SelectedTask();
    if (row < 0)
        return;
    PrintList& task = *m_pDocument->m_arrPrintTask[row];
    if (!KindHasPrintObject(task.m_nReportKind)) {
        // Nothing to choose: the task is shown as it is, so that the next write-back goes into
        // the task whose template is loaded.
        if (!IsTaskShown(row))
            ShowTask(row);
        return;
    }
    PrintSelection selection;
    if (!EnsureReadableTemplate(task) ||
        !ChoosePrintObject(task.m_nReportKind, task.m_strName, selection)) {
        SelectShownRows();
        return;
    }
    WriteBackLayout();
    DisconnectSink();
    StopViewers();
    m_origin = m_chosenList = Origin::TaskList;
    StorePrintObject(task, selection);
    m_pDocument->SetModifiedFlag();
    WriteTaskRow(row);
    m_taskList.SetCurSel(row);
    ShowForm(task.m_strTemplate, selection, task.m_strName);
    SwitchView(false);
    m_nShownTask = row;
}

void CReportPrintDlg::OnCheckAllTasks() {
    if (!m_pDocument)
        return;
    auto& tasks = m_pDocument->m_arrPrintTask;
    for (int i = 0; i < tasks.GetSize(); ++i) {
        if (!tasks[i]->m_bChecked)
            m_pDocument->SetModifiedFlag();
        tasks[i]->m_bChecked = 1;
        m_taskList.SetCheck(i, BST_CHECKED);
    }
}

void CReportPrintDlg::OnDeleteTask() {
    if (!m_pDocument)
        return;
    const int row = m_taskList.GetCurSel();
    if (row < 0)
        return;
    m_taskList.DeleteString(UINT(row));
    auto& tasks = m_pDocument->m_arrPrintTask;
    if (row >= tasks.GetSize())
        return;
    DisconnectSink();
    delete tasks[row];
    tasks.RemoveAt(row);
    m_pDocument->SetModifiedFlag();
    m_nShownTask = -1;
}

void CReportPrintDlg::OnClearTasks() {
    if (!m_pDocument)
        return;
    DisconnectSink();
    auto& tasks = m_pDocument->m_arrPrintTask;
    for (int i = tasks.GetSize() - 1; i >= 0; --i)
        delete tasks[i];
    if (tasks.GetSize() > 0)
        m_pDocument->SetModifiedFlag();
    tasks.RemoveAll();
    m_taskList.ResetContent();
    m_nShownTask = -1;
}

void CReportPrintDlg::SwapTasks(int row, int other) {
    auto& tasks = m_pDocument->m_arrPrintTask;
    PrintList* moved = tasks[row];
    tasks[row] = tasks[other];
    tasks[other] = moved;
    m_pDocument->SetModifiedFlag();
    WriteTaskRow(row);
    WriteTaskRow(other);
    m_taskList.SetCurSel(other);
    if (m_nShownTask == row)
        m_nShownTask = other;
    else if (m_nShownTask == other)
        m_nShownTask = row;
}

void CReportPrintDlg::OnMoveTaskUp() {
    if (!m_pDocument)
        return;
    const int row = m_taskList.GetCurSel();
    if (row > 0 && row < m_pDocument->m_arrPrintTask.GetSize())
        SwapTasks(row, row - 1);
}

void CReportPrintDlg::OnMoveTaskDown() {
    if (!m_pDocument)
        return;
    const int row = m_taskList.GetCurSel();
    if (row >= 0 && row + 1 < m_pDocument->m_arrPrintTask.GetSize())
        SwapTasks(row, row + 1);
}

bool CReportPrintDlg::ReselectPrintObject(int row) {
    PrintList& task = *m_pDocument->m_arrPrintTask[row];
    const CString text = crt::Format(
        "[打印列表]中的当前选项所设置的打印对象已经不存在!\n\n[报表名称]:%s\n[打印对象]:%s\n\n"
        "请重新选择打印对象!",
        task.m_strName.c_str(), task.m_strObjectCaption.c_str());
    if (MessageBox(text, "打印数据生成错误", MB_OKCANCEL | MB_ICONERROR) != IDOK)
        return false;
    PrintSelection selection;
    if (!ChoosePrintObject(task.m_nReportKind, task.m_strName, selection))
        return false;
    StorePrintObject(task, selection);
    m_pDocument->SetModifiedFlag();
    WriteTaskRow(row);
    m_taskList.SetCurSel(row);
    return true;
}

int CReportPrintDlg::ShownPageCount() const {
    SHORT pages = 0;
    if (m_printViewer)
        m_printViewer->get_PageCount(&pages);
    return pages;
}

void CReportPrintDlg::OnContinuousPrint() {
    if (!m_pDocument || !m_report)
        return;
    auto& tasks = m_pDocument->m_arrPrintTask;
    if (tasks.GetSize() == 0) {
        m_nShownTask = -1;
        MessageBox("连续打印任务列表是空的，没有可打印的报表。\n"
                   "请先预览要打印的报表，按“加入打印列表”把它加入任务列表，再按“连续打印”。",
                   "连续打印", MB_OK | MB_ICONINFORMATION);
        return;
    }
    int checkedTasks = 0;
    for (int i = 0; i < tasks.GetSize(); ++i)
        checkedTasks += tasks[i]->m_bChecked ? 1 : 0;
    if (checkedTasks == 0) {
        MessageBox("连续打印任务列表中没有勾选的报表，没有打印。\n"
                   "请勾选要打印的报表（或按“全选”），再按“连续打印”。",
                   "连续打印", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int remembered = m_taskList.GetCurSel();
    // Every checked task must have a template that reads (no form is printed blank) and must
    // still find its object (a form never prints another object than the one it was set up for).
    for (int i = 0; i < tasks.GetSize(); ++i) {
        if (!tasks[i]->m_bChecked)
            continue;
        m_taskList.SetCurSel(i);
        if (!EnsureReadableTemplate(*tasks[i], TemplateUse::Print))
            return;
        if (!PrintObjectExists(*m_pDocument, *tasks[i])) {
            ReselectPrintObject(i);
            return;
        }
    }
    // Each form prints on the page its preview shows: the task on screen as its printer stands
    // (set up in the preview, maybe), every other task as its template sets it up.
    std::vector<FormPageSetup> pages;
    std::optional<FormPageSetup> shownPage;
    for (int i = 0; i < tasks.GetSize(); ++i) {
        if (!tasks[i]->m_bChecked)
            continue;
        if (IsTaskShown(i)) {
            shownPage = PageSetupOf(m_report);
            pages.push_back(*shownPage);
        } else if (std::optional<FormPageSetup> page = TemplatePageSetup(tasks[i]->m_strTemplate)) {
            pages.push_back(*page);
        }
    }
    const int shownTask = IsTaskShown(m_nShownTask) ? m_nShownTask : -1;
    CContinuousPrintDlg settings(m_report, m_pDocument, this, pages);
    if (settings.DoModal() != IDOK) {
        m_taskList.SetCurSel(remembered);
        m_nShownTask = -1;
        return;
    }
    PrintSet(settings, shownTask, shownPage);
}

void CReportPrintDlg::PrintSet(const CContinuousPrintDlg& settings, int shownTask,
                               const std::optional<FormPageSetup>& shownPage) {
    auto& tasks = m_pDocument->m_arrPrintTask;
    WriteBackLayout();
    DisconnectSink();
    StopViewers();
    m_report->Clear();

    // Each task's template brings its own printer, set up for the form's own page; what the run
    // sets goes into it before its pages are made.
    CComPtr<IFVPrinter> printer;
    const auto loadTask = [&](int i) {
        DisconnectSink();
        StopViewers();
        ShowForm(tasks[i]->m_strTemplate, PrintSelection::FromEntry(*tasks[i]),
                 tasks[i]->m_strName);
        printer.Release();
        m_report->get_Printer(&printer);
        const FormPageSetup own = i == shownTask && shownPage ? *shownPage : PageSetupOf(m_report);
        PutPageSetup(m_report, own, settings.m_run);
    };
    const auto hasPageBox = [&] {
        CComPtr<IFVControl> box;
        return SUCCEEDED(m_report->ControlByName(CComBSTR("页码"), &box)) && box;
    };
    std::vector<int> checked;
    for (int i = 0; i < tasks.GetSize(); ++i)
        if (tasks[i]->m_bChecked)
            checked.push_back(i);
    int total = settings.m_nTotalPages;
    if (settings.m_nTotalPagesMode == 0) {
        // Counted as the run numbers them: a notes form takes part only with a "页码" box.
        total = 0;
        for (int i : checked) {
            loadTask(i);
            if (tasks[i]->m_nReportKind == kCompilationNotes && !hasPageBox())
                continue;
            StartViewers();
            total += ShownPageCount();
        }
    }
    // A form that does not reach its printer is said here, once, with the question whether the
    // set goes on; every job's fate is said at the end as one.
    m_report->put__ShowPrintFailure(FALSE);
    m_set = std::make_unique<PrintSetOutcome>();
    m_nSetForms = int(checked.size()) * settings.m_nCopies;
    m_nSetForm = 0;
    int lastPrinted = -1;
    bool stopped = false;
    for (int copy = 1; copy <= settings.m_nCopies && !stopped; ++copy) {
        int offset = settings.m_nStartPage - 1;
        for (int i : checked) {
            loadTask(i);
            const bool numbered =
                ApplyPageNumbering(m_report, total, offset, settings.m_strPageNumberText);
            StartViewers();
            const FVPrintPageType pageType =
                PageTypeForSelection(settings.m_nPageSelection, offset);
            if (printer)
                printer->put_PrintPageType(pageType);
            ++m_nSetForm;
            lastPrinted = i;
            // A form none of whose pages has the chosen parity sends no (empty) job.
            if (PagesTaken(pageType, ShownPageCount()) > 0 && FAILED(m_report->Print(FALSE))) {
                const CString label = TaskLabel(*tasks[i]);
                m_set->Failed(label);
                CComBSTR failure;
                m_report->get__PrintFailure(&failure);
                const int left = m_nSetForms - m_nSetForm;
                if (left > 0) {
                    const CString why =
                        failure.Length() > 0 ? failure.ToCString() : "“" + label + "”没有打印。";
                    const CString question =
                        crt::Format("%s\n\n这一套还有 %d 张报表没有打印，要继续打印吗？\n"
                                    "选“是”接着打印下一张，选“否”停止连续打印。",
                                    why.c_str(), left);
                    if (MessageBox(question, "连续打印", MB_YESNO | MB_ICONWARNING) != IDYES) {
                        stopped = true;
                        break;
                    }
                }
            }
            if (numbered || tasks[i]->m_nReportKind != kCompilationNotes)
                offset += ShownPageCount();
        }
    }
    m_report->put__ShowPrintFailure(TRUE);
    std::unique_ptr<PrintSetOutcome> set = std::move(m_set);
    const int notPrinted = m_nSetForms - m_nSetForm;
    m_nSetForm = m_nSetForms = 0;
    if (printer)
        printer->put_PrintPageType(fvpptAllSelectionPages);
    if (lastPrinted >= 0) {
        // The last task stays shown as it is stored, without the numbering of the set.
        m_taskList.SetCurSel(lastPrinted);
        loadTask(lastPrinted);
        StartViewers();
    }
    m_nShownReport = -1;
    m_nShownTask = -1;
    ShowStatus(set->StatusText().str());
    if (set->FailedForms().empty())
        return;
    CString text = stopped ? "连续打印已停止。" : "连续打印已结束，但有报表没有送出。";
    text += "\n没有送出的报表：";
    for (const CString& form : set->FailedForms())
        text += "\n    " + form;
    if (stopped && notPrinted > 0)
        text += CString(crt::Format("\n停止时还有 %d 张报表没有打印。", notPrinted));
    MessageBox(text, "连续打印", MB_OK | MB_ICONWARNING);
}

// ---- Report list commands

void CReportPrintDlg::OnAddReports() {
    if (!m_pDocument)
        return;
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    CReportLoadDlg dialog(catalogue, this);
    if (dialog.DoModal() != IDOK)
        return;
    DisconnectSink();
    m_displayViewer->Refresh();
    StopViewers();
    const PrintListSnapshot before(m_pDocument->m_arrPrintList);
    if (dialog.m_bClearFirst) {
        DeleteReportEntries();
        m_reportList.ResetContent();
    }
    const int first = m_reportList.GetCount();
    FillFromCatalogue(catalogue, dialog.m_chosen);
    if (!dialog.m_strFile.IsEmpty()) {
        CString failure;
        if (PrintList* entry = NewReportFileEntry(m_report, dialog.m_strFile, catalogue,
                                                  dialog.m_nFileKind, failure))
            m_pDocument->m_arrPrintList.Add(entry);
        else
            AfxMessageBox(failure, MB_OK | MB_ICONERROR);
    }
    FillReportList(first);
    // The report read the new templates; no form is shown until the user shows one.
    ShowNoForm();
    if (!before.Matches(m_pDocument->m_arrPrintList))
        m_pDocument->SetModifiedFlag();
}

// A deleted form is shown no longer; any other form shown stays as it is, its layout still going
// back into its entry.
void CReportPrintDlg::OnDeleteReport() {
    if (!m_pDocument)
        return;
    const int row = m_reportList.GetCurSel();
    auto& list = m_pDocument->m_arrPrintList;
    if (row < 0 || row >= list.GetSize())
        return;
    const bool shown = IsReportShown(row);
    delete list[row];
    list.RemoveAt(row);
    m_pDocument->SetModifiedFlag();
    m_reportList.DeleteString(UINT(row));
    if (shown) {
        ShowNoForm();
        return;
    }
    if (m_origin == Origin::ReportList && m_nShownReport > row)
        --m_nShownReport;
    if (IsEntryShown())
        SelectShownRows();
}

void CReportPrintDlg::OnReloadReports() {
    if (!m_pDocument)
        return;
    DisconnectSink();
    m_displayViewer->Refresh();
    StopViewers();
    // A reload that brings back the list as it was changes nothing stored.
    const PrintListSnapshot before(m_pDocument->m_arrPrintList);
    DeleteReportEntries();
    m_reportList.ResetContent();
    FillFromWholeCatalogue();
    FillReportList(0);
    // The report read the catalogue's templates; no form is shown until the user shows one.
    ShowNoForm();
    if (!before.Matches(m_pDocument->m_arrPrintList))
        m_pDocument->SetModifiedFlag();
}

// The format kept is that of the form the lists select, shown first when it is not on screen, so
// that the report holds that form: its kind, its name and its template always belong together.
void CReportPrintDlg::OnSaveReportFormat() {
    if (!m_pDocument || !m_report || !m_displayViewer ||
        !ShowChosenEntry({"另存报表格式", "报表格式没有另存", "另存格式"}))
        return;
    // A second entry of a name in the list is never made without asking: the format replaces
    // the entry of that name, or is kept under a new name. Another form's entry is never
    // replaced: a form's name never stands for another form's template.
    auto& list = m_pDocument->m_arrPrintList;
    CString name = m_strShownName;
    for (int same = IndexOfReport(name); same >= 0; same = IndexOfReport(name)) {
        if (list[same]->m_nReportKind != m_shown.m_nReportKind) {
            const CString refusal = crt::Format(
                "报表列表中已有名为“%s”的另一种报表，“%s”的报表格式不能用这个名称保存。\n\n"
                "选择“确定”另起一个名称保存，选择“取消”不保存。",
                name.c_str(), m_strShownName.c_str());
            if (MessageBox(refusal, "另存报表格式", MB_OKCANCEL | MB_ICONWARNING) != IDOK ||
                !AskReportName(name))
                return;
            continue;
        }
        const CString question = crt::Format(
            "报表列表中已有名为“%s”的报表格式。\n\n选择“是”替换这个报表格式，选择“否”另起一个名称保存。",
            name.c_str());
        const int answer = MessageBox(question, "另存报表格式", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            std::unique_ptr<PrintList> kept(NewEntryOfShownForm());
            PrintList& replaced = *list[same];
            if (replaced.m_nReportKind == kept->m_nReportKind &&
                replaced.m_strTemplate == kept->m_strTemplate)
                return;
            replaced.m_nReportKind = kept->m_nReportKind;
            replaced.m_strTemplate = kept->m_strTemplate;
            m_pDocument->SetModifiedFlag();
            return;
        }
        if (answer != IDNO || !AskReportName(name))
            return;
    }
    // The shown entry stays as it is; the new one keeps the layout as it now stands.
    PrintList* entry = NewEntryOfShownForm();
    entry->m_strName = name;
    list.Add(entry);
    m_pDocument->SetModifiedFlag();
    m_reportList.AddString(entry->m_strName);
}

bool CReportPrintDlg::AskReportName(CString& name) {
    CReportNameDlg naming(this);
    naming.m_strName = name;
    if (naming.DoModal() != IDOK)
        return false;
    name = naming.m_strName;
    return true;
}

int CReportPrintDlg::IndexOfReport(const CString& name) const {
    const auto& list = m_pDocument->m_arrPrintList;
    if (m_origin == Origin::ReportList && m_nShownReport >= 0 &&
        m_nShownReport < list.GetSize() && list[m_nShownReport]->m_strName == name)
        return m_nShownReport;
    int first = -1;
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list[i]->m_strName != name)
            continue;
        if (list[i]->m_nReportKind == m_shown.m_nReportKind)
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

void CReportPrintDlg::OnSaveReportFile() {
    if (!m_connection.IsConnected())
        return;
    CFileDialog dialog(FALSE, "rpt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Tarn报表文件 (*.rpt)|*.rpt|所有文件 (*.*)|*.*||", this);
    dialog.SetTitle("报表格式文件另存为");
    if (dialog.DoModal() != IDOK)
        return;
    // The file holds the layout as the user sees it. The engine writes it to a temporary file
    // renamed over the target, and says so itself when that fails.
    if (m_displayViewer)
        m_displayViewer->PostColumnLayout();
    BOOL saved = FALSE;
    m_templateValues.WhileIn(
        m_report, [&] { m_report->SaveToFile(CComBSTR(dialog.GetPathName()), &saved); });
}

// ---- Columns, page numbers, preview, designer

void CReportPrintDlg::OnPrintColumns() {
    if (!m_report || !m_connection.IsConnected())
        return;
    m_displayViewer->PostColumnLayout();
    m_columns = CollectPrintColumns(m_report);
    if (m_columns.empty())
        return;
    CPrintColumnsDlg dialog(m_columns, this);
    if (dialog.DoModal() == IDOK) {
        ApplyPrintColumns(m_report, m_columns);
        m_displayViewer->Refresh();
        m_displayViewer->Start();
        m_printViewer->Refresh();
        m_printViewer->Start();
    }
    m_columns.clear();
}

bool CReportPrintDlg::ReadPageNumberEdits() {
    // Typed numbers are taken within what the spins offer; the edits show what was taken.
    BOOL translated = FALSE;
    const int start = static_cast<int>(GetDlgItemInt(IDC_START_PAGE, &translated, TRUE));
    m_nStartPage = translated ? std::clamp(start, 1, kMaxStartPage) : 1;
    const int total = static_cast<int>(GetDlgItemInt(IDC_TOTAL_PAGES, &translated, TRUE));
    m_nTotalPages = translated ? std::clamp(total, 0, kMaxTotalPages) : 0;
    SetDlgItemInt(IDC_START_PAGE, UINT(m_nStartPage));
    SetDlgItemInt(IDC_TOTAL_PAGES, UINT(m_nTotalPages));
    return true;
}

void CReportPrintDlg::OnSetPageNumbers() {
    ReadPageNumberEdits();
    const int row = m_pageFormats.GetCurSel();
    if (row < 0 || !m_report || !m_connection.IsConnected())
        return;
    const std::vector<PageNumberFormat> formats = GetPageNumberFormats();
    const size_t index = m_pageFormats.GetItemData(row);
    const CString format = index < formats.size() ? formats[index].m_strText : CString();
    // A box takes its text when a data run starts, and the display viewer keeps the run open
    // while it shows the form: both viewers stop, so that the shown form is made again with the
    // numbering.
    StopViewers();
    ApplyPageNumbering(m_report, m_nTotalPages, m_nStartPage - 1,
                       PageNumberText(format, m_nTotalPages));
    m_templateValues.Take(m_report, "总页号");
    m_templateValues.Take(m_report, "页号");
    StartViewers();
}

void CReportPrintDlg::OnSeparatePreview() {
    if (!m_report)
        return;
    CReportPreviewDlg preview(m_report, this);
    preview.DoModal();
    m_printViewer->Refresh();
}

void CReportPrintDlg::ShowNoForm() {
    DisconnectSink();
    StopViewers();
    if (m_report)
        m_report->Clear();
    if (m_displayViewer)
        m_displayViewer->put_Report(nullptr);
    m_shown = PrintSelection();
    m_strShownName.Empty();
    m_templateValues = TemplateParameterValues();
    m_nShownReport = -1;
    m_nShownTask = -1;
    m_tabs.SetCurSel(kPreviewTab);
    Show(m_hostedDisplay.Window(), false);
    m_notes.ShowWindow(SW_HIDE);
    Show(m_hostedPrint.Window(), true);
}

bool CReportPrintDlg::ShowChosenEntry(const ChosenEntryCommand& command) {
    if (m_chosenList == Origin::ReportList) {
        const int row = m_reportList.GetCurSel();
        if (row >= 0 && row < m_pDocument->m_arrPrintList.GetSize()) {
            if (!IsReportShown(row))
                OnShowReportEntry();
            return IsReportShown(row);
        }
    } else if (const int row = SelectedTask(); row >= 0) {
        if (!IsTaskShown(row))
            ShowTask(row);
        return IsTaskShown(row);
    }
    const CString text =
        crt::Format("%s：%s中没有选中的报表。\n请先在列表中选中要%s的报表，再按“%s”。",
                    command.notDone,
                    m_chosenList == Origin::ReportList ? "报表列表" : "连续打印任务列表",
                    command.purpose, command.button);
    MessageBox(text, command.button, MB_OK | MB_ICONINFORMATION);
    return false;
}

// The designer works on the form the lists select, shown first when it is not on screen: the
// report then holds that form, and its design goes into that form's entry when the layout is
// written back (another form shown, the desk closed). Nothing unshown is ever designed, so no
// design is lost and no entry takes another form's design.
void CReportPrintDlg::OnReportDesigner() {
    if (!m_report || !m_pDocument || !ShowChosenEntry({"报表设计器", "报表设计器没有打开", "设计"}))
        return;
    StopViewers();
    CReportDesignerDlg designer(m_report, this);
    m_pDesigner = &designer;
    designer.DoModal();
    m_pDesigner = nullptr;
    if (m_displayViewer)
        m_displayViewer->Refresh();
    if (m_printViewer)
        m_printViewer->Refresh();
}
