// The dialogs the report print dialog opens: the print object picker, the printed columns, the
// load-report dialog and the continuous printing settings. Each is modal, built on the caller's
// stack with the data it edits, and hands its results back in public members after IDOK.
#pragma once

#include "app/printing/FormPageSetup.h"
#include "app/printing/PrintTasks.h"

#include "platform/com/ComPtr.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <array>
#include <optional>
#include <vector>

class CLombDoc;
class xms;
struct IFVPrinter;

// "选择打印对象": the objects of the document a form of the kind can print, as a tree.
class CPrintObjectDlg : public CDialog {
public:
    explicit CPrintObjectDlg(CWnd* parent = nullptr);

    CLombDoc* m_pDocument = nullptr; // none gives an empty tree
    int m_nReportKind = 0;
    // Results, set at OK only when a node is selected.
    bool m_bObjectChosen = false;
    int m_nObjectId = 0;
    int m_bTopLevel = 0;
    CString m_strObjectCaption;
    // Kind 4 only: the budget form's appended tables; cleared for every other kind.
    int m_bAppendClb = 1;
    int m_bAppendQfb = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

private:
    void AddItems(const xms& items, HTREEITEM parent);

    CTreeCtrl m_tree;
};

// "设置打印列": the form's printed columns with check boxes. A row's check goes into its column
// when the row becomes selected, and stays there also when the dialog is cancelled.
class CPrintColumnsDlg : public CDialog {
public:
    CPrintColumnsDlg(std::vector<PrintColumn>& columns, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    void OnSelChange();
    void OnCheckChange();

private:
    void StoreCheck(int row);

    std::vector<PrintColumn>& m_columns;
    CCheckListBox m_list;
};

// "装载报表": the catalogue rows to add to the report list, and a report file ("*.rpt") to add
// after them, chosen with "从文件装载...", which also ends the dialog.
class CReportLoadDlg : public CDialog {
public:
    CReportLoadDlg(const std::vector<ReportCatalogueEntry>& catalogue, CWnd* parent = nullptr);

    int m_bClearFirst = 0;        // "清空原有报表全部重新载入"
    std::vector<size_t> m_chosen; // the checked catalogue rows, in order
    CString m_strFile;            // the report file chosen, or empty
    int m_nFileKind = 0;          // the kind of the row selected when the file was chosen

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    void OnLoadFile();

private:
    const std::vector<ReportCatalogueEntry>& m_catalogue;
    CCheckListBox m_list;
};

// "报表格式名称": the name a report format is kept under; an empty name is refused.
class CReportNameDlg : public CDialog {
public:
    explicit CReportNameDlg(CWnd* parent = nullptr);

    CString m_strName; // shown, and the name typed after IDOK (without surrounding blanks)

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};

// "连续打印": the page set-up, the copies, the pages and the page numbering of one continuous
// print run. Each form of the set prints on its own page - printer, paper, orientation and
// margins, as its preview shows it. The dialog shows what the forms have alike and "各表按其自身
// 设置" (or a blank margin) where they differ; the run sets on every form only what the user
// changes here, by a click, a typed margin or a printer dialog confirmed. Opening it takes the
// copies from the report's printer and leaves that printer at one collated copy: the run repeats
// the set itself.
class CContinuousPrintDlg : public CDialog {
public:
    // The pages of the set's forms; without any, the report's own page stands for the set.
    CContinuousPrintDlg(IFolvoReport* report, CLombDoc* document, CWnd* parent = nullptr,
                        std::vector<FormPageSetup> forms = {});
    ~CContinuousPrintDlg() override;

    // While the dialog runs: the page numbering (起始页号, 总页数, how the pages are counted) as
    // its OK would store it into the estimate, when that differs from the estimate's; none when
    // it is the same. A number that does not read is refused, and `refused` names it.
    std::optional<std::array<int, 3>> TypedNumbering(CString* refused) const;
    CLombDoc* Document() const { return m_document; }

    // Results after IDOK, each within its range whatever was typed.
    int m_nStartPage = 1;      // 1 to 1000
    int m_nCopies = 1;         // 1 to 100
    int m_nPageSelection = 0;  // 0 all pages, 1 odd, 2 even
    int m_nTotalPagesMode = 0; // 0 count the pages, 1 take the given number
    int m_nTotalPages = 0;     // 0 to 1000
    CString m_strPageNumberText;
    // What the run sets on the page of every form; what it leaves empty each form keeps.
    PartialPageSetup m_run;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    void OnPageSetup();
    void OnChangePrinter();
    void OnPortrait();
    void OnLandscape();
    void OnOwnOrientation();
    void OnCountPages();
    void OnGivenPages();

private:
    // The page set-up as the controls show it: the run's values, else what the forms have alike.
    void ShowPageSetup();
    // What the user changed in the controls since they were shown goes into the run; false when a
    // margin does not read.
    bool TakeTypedPageSetup();
    // A printer dialog on a printer set up as shown; what it changed goes into the run.
    void RunPrinterDialog(HRESULT (IFVPrinter::*dialog)(BOOL*));
    void ShowOrientation(int orientation);
    void ShowPagePictures();

    CComPtr<IFolvoReport> m_report;
    CLombDoc* m_document;
    std::vector<FormPageSetup> m_forms;
    CComboBox m_pageFormats;
    // As shown: margins in whole millimetres (empty: each form's own), the orientation's radio
    // (0 portrait, 1 landscape, 2 each form's own).
    std::array<std::optional<int>, kMarginCount> m_margins;
    int m_nOrientation = 2;
    std::array<std::optional<int>, kMarginCount> m_shownMargins;
    int m_nShownOrientation = 2;
    // The report whose printer the printer dialogs set up, made on first use: the shown form's
    // printer stays as it is.
    CComPtr<IFolvoReport> m_dialogReport;
    // The orientation pictures the two page statics show; the dialog owns them.
    HBITMAP m_hLandscapePage = nullptr;
    HBITMAP m_hPortraitPage = nullptr;
};

// While a continuous printing dialog of the estimate runs, a copy of the estimate holds the page
// numbering typed there as its OK would store it, or names what OK would refuse; the estimate
// gets its own numbering back once this goes, unless the copy is the last (Keep).
class CNumberingInCopy {
public:
    explicit CNumberingInCopy(CLombDoc& document);
    ~CNumberingInCopy();
    CNumberingInCopy(const CNumberingInCopy&) = delete;
    CNumberingInCopy& operator=(const CNumberingInCopy&) = delete;

    void Keep() { m_kept = true; }
    const std::vector<CString>& Refused() const { return m_refused; }
    // Whether a dialog of the estimate holds numbering a copy would hold.
    static bool HasTyping(CLombDoc& document);

private:
    CLombDoc& m_document;
    std::optional<std::array<int, 3>> m_previous;
    std::vector<CString> m_refused;
    bool m_kept = false;
};
