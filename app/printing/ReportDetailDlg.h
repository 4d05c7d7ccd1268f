// The report detail dialog "报表明细设置" (dialog 127), the workbench of the own report: the report
// as a tree of its title, brow, footnote and column tree; the texts, fonts, colours, alignments
// and widths of the selected item; column commands; "*.rep" files; the previews, the prints and
// the workbook export. It owns the report it shows and reads nothing of a budget document.
#pragma once

#include "app/printing/Report.h"

#include "platform/kit/ColorPicker.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <memory>

class HMainFrame;

// Tree item data of the parts and roots; columns carry their ids (101 and up), "表头" 100.
enum ReportTreeItem : int {
    kTitleItem = 0,
    kBrowItem = 10,
    kFootnoteItem = 20,
    kHeaderItem = kReportRootId,
};

class CReportDetailDlg : public CDialog {
public:
    explicit CReportDetailDlg(CWnd* parent = nullptr);
    ~CReportDetailDlg() override;

    Report* GetReport() const { return m_pReport.get(); }
    // Shows this report instead of the one shown (as opening a file does).
    void ShowReport(std::unique_ptr<Report> report);
    CTreeCtrl& Tree() { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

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
    // report cannot hold is refused with a message saying why, and nothing is stored.
    bool StoreItem(DWORD_PTR data);
    // Loads the controls from the item; those it has not (all, for a band's or the header's root
    // item and for no item) are empty and take no input.
    void LoadItem(DWORD_PTR data);
    void EnablePanel(bool part, bool column);
    PrintObject* PartOf(DWORD_PTR data);
    // The selected item's edits go into the report before it is saved, printed or exported;
    // false, with the message shown, when they cannot.
    bool StoreSelection();
    CString DialogText(int id) const;
    // Shows the message and says false when there is no report.
    bool HasReport(const char* missing);
    void GiveItsWidth(TableHeader& column);
    void ShowNewColumnColours();
    void OpenScheme1(BOOL printMode);

    std::unique_ptr<Report> m_pReport;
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
