// The report detail dialog "报表明细设置" (dialog 127), the workbench of the own report: the report
// as a tree of its title, brow, footnote and column tree; the texts, fonts, colours, alignments
// and widths of the selected item; column commands; "*.rep" files; the previews, the prints and
// the workbook export. It owns the report it shows and reads nothing of a budget document.
//
// The report is the user's work until it is written to its file: Enter in a box of the panel
// takes the box's edit into the report and never closes the dialog, and whatever would let go of
// a report that differs from its file (确定, Escape, the close box, "New file", "Open file")
// asks first whether to save it, to leave it unsaved, or to keep it open. A report that differs
// from its file when the program ends, or when the session asks for the work, is written to a
// copy of its own (OwnReportCopies.h), which goes once the report is saved or let go of.
#pragma once

#include "app/printing/Report.h"

#include "platform/kit/ColorPicker.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <memory>
#include <vector>

class HMainFrame;

// Tree item data of the parts and roots; columns carry their ids (101 and up), "表头" 100.
enum ReportTreeItem : int {
    kTitleItem = 0,
    kBrowItem = 10,
    kFootnoteItem = 20,
    kHeaderItem = kReportRootId,
};

// A report generator's table kept as the program ends or the session asks: the report's file
// (empty: a new report), where its copy went, or why it could not be written.
struct KeptOwnReport {
    CString file;
    CString copy;
    CString fault;
    std::vector<CString> typingLeftOut; // typed texts the generator's boxes refused
};

class CReportDetailDlg : public CDialog {
public:
    explicit CReportDetailDlg(CWnd* parent = nullptr);
    ~CReportDetailDlg() override;

    Report* GetReport() const { return m_pReport.get(); }
    // The dialog opens on the report a copy kept (an earlier run's unsaved table), as the unsaved
    // table of the file it came from (`origin`, empty for a new report); the copy is the
    // dialog's own from then on.
    void RecoverFrom(const CString& copy, const CString& origin);
    // The copy that holds the report's unsaved state; empty while there is none.
    const CString& CopyPath() const { return m_strCopyPath; }
    // Writes the report to its copy when it differs from its file (with the selected item's
    // edits, as Enter stores them; a width the column refuses is named in the copy and the
    // column keeps its own); false when it does not differ, and then no copy is left.
    bool KeepInCopy(KeptOwnReport* kept);
    // Shows this report instead of the one shown (as opening a file does).
    void ShowReport(std::unique_ptr<Report> report);
    CTreeCtrl& Tree() { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
    void OnDestroy();

    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnTreeRightClick(NMHDR* header, LRESULT* result);
    void OnTextChanged();
    void OnNewFile();
    void OnOpenFile();
    void OnSaveAs();
    void OnAddChild();
    void OnAddSibling();
    void OnDeleteColumn();
    void OnPreviewSchemeOne();
    void OnPrintSchemeOne();
    void OnPreviewSchemeTwo();
    void OnPreviewSchemeTwoBar();
    void OnPrintDirect();
    void OnPrinterSetup();
    void OnExportWorkbook();
    void OnReportFigure(UINT id);
    LRESULT OnKickIdle(WPARAM, LPARAM);

private:
    // Stores the controls into the item with that data, or loads them from it. A width the
    // report cannot hold is refused (with a message saying why when `tell`), and nothing is
    // stored; for a copy (`refusedWidth` given) the rest is stored all the same, the column
    // keeps its width and the width typed is named in *refusedWidth.
    bool StoreItem(DWORD_PTR data, bool tell = true, CString* refusedWidth = nullptr);
    // Loads the controls from the item; those it has not (all, for a band's or the header's root
    // item and for no item) are empty and take no input.
    void LoadItem(DWORD_PTR data);
    void EnablePanel(bool part, bool column);
    PrintObject* PartOf(DWORD_PTR data);
    // The selected item's edits go into the report before it is saved, printed or exported;
    // false, with the message shown, when they cannot.
    bool StoreSelection();
    // Whether the report, with the selected item's edits, differs from what its file holds (from
    // a new report, when it has none).
    bool IsReportChanged();
    // Asks whether to save a changed report before it is let go of: true when it may go (saved,
    // or left unsaved by choice), false to keep it.
    bool MayLetGoOfReport();
    // Writes the report to its own file, else to one chosen as "另存为" does; false, having said
    // why, when nothing was written.
    bool SaveReport();
    bool SaveReportAs();
    bool WriteReport(const CString& path, const CString& fileName);
    // The copy goes: the report it held was saved, or let go of.
    void DropCopy();
    CString DialogText(int id) const;
    // Shows the message and says false when there is no report.
    bool HasReport(const char* missing);
    void GiveItsWidth(TableHeader& column);
    void ShowNewColumnColours();
    void OpenScheme1(BOOL printMode);

    std::unique_ptr<Report> m_pReport;
    std::vector<BYTE> m_savedImage; // the report as its file holds it, or as it was made new
    CString m_strCopyPath;          // the copy of the unsaved report, once one was written
    CString m_strRecoverFrom;       // the copy the dialog opens on, and the file it came from
    CString m_strRecoveredOrigin;
    HMainFrame* m_pPrintFrame = nullptr; // not owned: the frame destroys itself
    int m_nHeaderAlign = -1;
    int m_nBodyAlign = -1;
    DWORD_PTR m_nSelectedData = DWORD_PTR(-1);
    CTreeCtrl m_tree;
    CSpinButtonCtrl m_spins[4];
    CButton m_headerBold, m_headerItalic, m_headerUnderline;
    CButton m_bodyBold, m_bodyItalic, m_bodyUnderline;
    CXTColorPicker m_headerColor, m_headerBack, m_bodyColor, m_bodyBack;
};

// The child frame's report generator: runs the dialog modally, without a parent.
INT_PTR RunReportDetailDialog();
// The report generator on an earlier run's copy (RecoverFrom).
INT_PTR RunRecoveredReportDetailDialog(const CString& copy, const CString& origin);

// Every open report generator whose report differs from its file writes it to its copy; one
// entry per such report.
std::vector<KeptOwnReport> KeepOwnReports();
