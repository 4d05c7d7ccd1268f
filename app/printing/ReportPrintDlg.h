// CReportPrintDlg: "报表打印", the cost engineer's printing desk for one budget document. It lists
// the document's report list (one entry per estimate form, each keeping its own template text)
// and its continuous-print task list, shows an entry in the engine's print viewer ("预览") or
// display viewer ("浏览及布局", where columns are adjusted; the compilation notes are edited there
// for the notes form), and prints one form or the checked tasks as one numbered set.
//
// The engine is reached through its report object and its two viewer controls, created by ProgID
// and hosted in the dialog. Showing an entry loads its template into the report and connects a
// CReportEventSink that feeds the document's figures; before another entry is shown, and when
// the desk closes, the layout adjusted on screen is written back into the entry it came from.
//
// Opening the desk calculates the estimate, since the forms print its totals, and says first
// what would print wrong or surprise: the calculation's faults, a missing cost type, generated
// tables behind what they were made from, formulas reading a name several objects hold. Only a
// change of what the document stores (a template, a task, the notes) marks it modified.
//
//     CReportPrintDlg dialog(parentFrame);
//     dialog.m_pDocument = &document;
//     dialog.DoModal();
#pragma once

#include "app/common/FormatRichEdit.h"
#include "app/printing/FormConnection.h"
#include "app/printing/FormPageSetup.h"
#include "app/printing/PrintTasks.h"

#include "fvegn30/FVViewers.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/ComPtr.h"
#include "platform/kit/Resizable.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/HostedControl.h"
#include "platform/ui/PrintJobStatusLine.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CContinuousPrintDlg;
class CLombDoc;
namespace gdi {
struct PrintJobOutcome;
}
class CReportDesignerDlg;
class PrintList;

class CReportPrintDlg : public CResizableDialog {
public:
    explicit CReportPrintDlg(CWnd* parent = nullptr);
    ~CReportPrintDlg() override;

    CLombDoc* m_pDocument = nullptr; // set by the opener; not owned

    // The state the commands and the tests read.
    enum class Origin { ReportList, TaskList };
    IFolvoReport* Report() const { return m_report; }
    IFVPrintViewer* PrintViewer() const { return m_printViewer; }
    IFVDisplayViewer* DisplayViewer() const { return m_displayViewer; }
    const PrintSelection& ShownSelection() const { return m_shown; }
    const CString& ShownName() const { return m_strShownName; }
    int ShownReportIndex() const { return m_nShownReport; }
    int ShownTaskIndex() const { return m_nShownTask; }
    bool IsEntryShown() const { return m_connection.IsConnected(); }

    // The desk's work put into its document, as closing the desk puts it: the notes typed and
    // the shown form's layout; with `withDesign` (the program ends under the desk) first the
    // design being changed in the designer open on it, as closing the designer writes it. True
    // when that design went into the shown form. Nothing is asked or shown.
    bool KeepWork(bool withDesign);
    // The entry of the shown form and its text as closing the designer open on it, and then the
    // desk, would leave it, with the value being typed in the designer as confirming it would
    // store it; the designer staying open with its typing and undo; null when the designer holds
    // no change nor typing. The typed values the designer would refuse are added to `refused`,
    // each naming the designer's form and its box.
    PrintList* DesignForCopy(CString* text, std::vector<CString>* refused);
    // Whether the designer open on the desk holds a change, or a value being typed.
    bool IsDesignChanged() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    void OnShowReportEntry();
    void OnReportListSelChange();
    void OnTabSelChanging(NMHDR* header, LRESULT* result);
    void OnTabSelChange(NMHDR* header, LRESULT* result);
    // Task list and continuous printing.
    void OnAddToTaskList();
    void OnTaskListSelChange();
    void OnTaskCheckChange();
    void OnTaskListDblClk();
    void OnCheckAllTasks();
    void OnDeleteTask();
    void OnClearTasks();
    void OnMoveTaskUp();
    void OnMoveTaskDown();
    void OnContinuousPrint();
    // Report list.
    void OnAddReports();
    void OnDeleteReport();
    void OnReloadReports();
    void OnSaveReportFormat();
    void OnSaveReportFile();
    // Columns, page numbers, preview, designer.
    void OnPrintColumns();
    void OnSetPageNumbers();
    void OnSeparatePreview();
    void OnReportDesigner();

private:
    bool CreateViewers();
    // The desk's controls for its client size: above the template's size the task list takes
    // the height gained; below it the two lists give up room together, each keeping a few rows,
    // and the tab strip gives up the room its tabs do not need. The smallest size the desk can
    // be laid out in is its minimum tracking size.
    void KeepDesignPlaces();
    const CRect* DesignPlaceOf(HWND window) const;
    // The smallest size becomes the desk's minimum tracking size.
    void TakeSmallestSize();
    // The tab strip's width at the template's size, up to the line after it.
    int TabStripWidth() const;
    void LayoutDesk();
    void LayoutLists(int height);
    void LayoutTopRow(int width);
    void LayoutViewers();
    void FillReportList(int first);
    // Appends the catalogue rows' templates to the report list; a missing file is reported.
    void FillFromCatalogue(const std::vector<ReportCatalogueEntry>& catalogue,
                           const std::vector<size_t>& rows);
    void FillFromWholeCatalogue();
    void DeleteReportEntries();
    // A new list entry of the shown form with the layout as it stands on screen.
    PrintList* NewEntryOfShownForm();
    // The report-list entry of the name that a format of the shown form would replace: the shown
    // entry when it has the name, else the first of the name and the shown kind, else the first
    // of the name (another form's); -1 when no entry has the name.
    int IndexOfReport(const CString& name) const;
    // Asks for a format's name in the name dialog, starting from the name given; false when
    // cancelled.
    bool AskReportName(CString& name);
    void SwitchView(bool refresh);

    // The common steps of showing an entry. The layout written back is the report's, with the
    // columns as the display viewer shows them unless `withScreenLayout` is false.
    void WriteBackLayout(bool withScreenLayout = true);
    void DisconnectSink();
    void ConnectSink(const PrintSelection& selection, const CString& name);
    void StopViewers();
    void StartViewers();
    // Loads the template into the report and connects a new sink for the selection.
    void ShowForm(const CString& text, const PrintSelection& selection, const CString& name);
    void ShowTask(int row);
    // The selected row of the task list when it is a task, else -1.
    int SelectedTask() const;
    bool IsTaskShown(int row) const;
    bool IsReportShown(int row) const;
    // Shows the entry selected in the list chosen in last, unless it is shown; false, having said
    // what to choose, when that list selects nothing, and false when the entry was not shown.
    // The command names itself in what is said: its button, what did not happen and what the
    // form is chosen for.
    struct ChosenEntryCommand {
        const char* button;
        const char* notDone;
        const char* purpose;
    };
    bool ShowChosenEntry(const ChosenEntryCommand& command);
    // No form is shown any more: the viewers hold no page and the preview is in front, as when the
    // desk opened, and the commands that need a shown form act as they do before the first.
    void ShowNoForm();

    // Asks for a print object for the kind; false when cancelled. A kind whose objects the
    // document lacks asks nothing: it says that the form has nothing to print.
    bool ChoosePrintObject(int kind, const CString& name, PrintSelection& selection);
    // A list entry whose template does not read is said so, with its shipped template offered in
    // its place; true when the entry (as it is, or with the shipped template the user took) can
    // be shown or printed.
    enum class TemplateUse { Show, Print };
    bool EnsureReadableTemplate(PrintList& entry, TemplateUse use = TemplateUse::Show);
    // The report list selects the form on screen again (none when it came from the task list),
    // and the task list its shown task.
    void SelectShownRows();
    bool ReselectPrintObject(int task);
    void WriteTaskRow(int row);
    void SwapTasks(int row, int other);
    // The pages of the shown form; 0 without a print viewer.
    int ShownPageCount() const;
    // The notes editor's text into the document, when it was edited.
    void KeepNotes();
    bool ReadPageNumberEdits();

    CSpinButtonCtrl m_totalPagesSpin;
    CSpinButtonCtrl m_startPageSpin;
    CComboBox m_pageFormats;
    CTabCtrl m_tabs;
    CFormatRichEdit m_notes;
    CCheckListBox m_taskList;
    CListBox m_reportList;
    int m_nStartPage = 1;
    int m_nTotalPages = 0;

    CComPtr<IFolvoReport> m_report;
    CComPtr<IFVDisplayViewer> m_displayViewer;
    CComPtr<IFVPrintViewer> m_printViewer;
    ui::HostedControl m_hostedDisplay;
    ui::HostedControl m_hostedPrint;
    CFormConnection m_connection;

    PrintSelection m_shown; // kind, print object and options of the shown entry
    // The parameter values the shown entry's template keeps (its own, and the page numbering
    // chosen for it), never the figures a data run put there.
    TemplateParameterValues m_templateValues;
    CString m_strShownName;
    std::vector<PrintColumn> m_columns; // while the print-columns command runs

    // Where the controls the desk lays out stood in the template, in client coordinates.
    struct DesignPlace {
        HWND window = nullptr;
        CRect rect;
    };
    std::vector<DesignPlace> m_designPlaces;
    std::vector<HWND> m_topRow; // the controls right of the tab strip, on its line
    CSize m_designClient;
    CSize m_frameSize;         // the window's size beyond its client area, when not maximised
    int m_nReportListRoom = 0; // the height each list can give up
    int m_nTaskListRoom = 0;

    // What became of each print job while the desk is open: the desk's status line, and the
    // main frame's status bar hidden behind the desk, say it of the job (or the set) under way,
    // and of no other.
    void AddJobHandlers();
    void RemoveJobHandlers();
    void OnJobStarted(const std::string& printer, const std::string& title);
    void OnJobEnded(const gdi::PrintJobOutcome& outcome);
    int m_nStartedHandler = 0;
    int m_nEndedHandler = 0;
    // Says the text on the desk's status line and on the main frame's status bar.
    void ShowStatus(const std::string& text);
    // Along the desk's bottom; the desk's layout leaves it the height it takes.
    ui::PrintJobStatusLine m_statusLine;
    // A continuous print under way: its forms' outcomes, said as one at its end.
    std::unique_ptr<PrintSetOutcome> m_set;
    int m_nSetForm = 0; // the form printing now, from 1, and of how many
    int m_nSetForms = 0;
    // Prints the checked tasks, each on its own page set-up, numbered as one set.
    void PrintSet(const CContinuousPrintDlg& settings, int shownTask,
                  const std::optional<FormPageSetup>& shownPage);
    CReportDesignerDlg* m_pDesigner = nullptr; // while the designer runs on the shown form
    bool m_bFirstPreview = true;
    bool m_bInitialised = false;
    int m_nShownReport = -1;
    int m_nShownTask = -1;
    Origin m_origin = Origin::ReportList;
    // The list the user chose in last: a click in the report list only selects a form, one in
    // the task list shows the task.
    Origin m_chosenList = Origin::ReportList;
};

// Opens the print dialog for the document, modally; what the child frame's print command calls.
INT_PTR RunReportPrintDialog(CLombDoc& document, CWnd* parent);

// A design the program's end found being changed, kept in the form of its desk's document.
struct KeptDesign {
    CLombDoc* document = nullptr;
    CString form; // the form's name on the desk
};
// Every open desk keeps its work in its document (CReportPrintDlg::KeepWork); the designs that
// went in.
std::vector<KeptDesign> KeepDeskWork(bool withDesigns);

// Whether a designer on a desk of the document holds a change, or a value being typed: work a
// copy holds.
bool HasDesignBeingChanged(const CLombDoc& document);
// For the time of a copy of the document, its forms hold the designs being changed on its
// desks, as closing the designers would write them, with the values being typed in them as
// confirming would store them; the designers stay open with their typing and undo, and the
// forms get their own texts back when the object goes, unless kept (the program ends).
class CDesignsInCopy {
public:
    explicit CDesignsInCopy(CLombDoc& document);
    ~CDesignsInCopy();
    CDesignsInCopy(const CDesignsInCopy&) = delete;
    CDesignsInCopy& operator=(const CDesignsInCopy&) = delete;
    void Keep() { m_previous.clear(); }
    // The typed values the designers refused, which the copy does not hold, each naming its form
    // and box.
    const std::vector<CString>& Refused() const { return m_refused; }

private:
    std::vector<std::pair<PrintList*, CString>> m_previous;
    std::vector<CString> m_refused;
};
