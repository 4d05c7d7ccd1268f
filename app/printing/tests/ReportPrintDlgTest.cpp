// The report print dialog on the sample estimate, driven as the cost engineer uses it: the forms
// of the report list shown in the preview and in the display viewer, a form printed onto the
// built-in PDF printer, a task list printed as one numbered set, columns switched off, a template
// kept as a "*.rpt" file and used by another document. The engine is the server's own
// (libfvegn30.so), created by ProgID as the program creates it.
#include "PrintingTestSupport.h"

#include "app/model/CostFaults.h"

#include "app/printing/OwnReportIds.h"
#include "app/printing/PrintDialogs.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/PrintingIds.h"
#include "app/printing/PrintingResources.h"
#include "app/printing/ReportDesignerDlg.h"
#include "app/printing/ReportPreviewDlg.h"
#include "app/printing/ReportPrintDlg.h"

#include "data/tests/ContentLoading.h"

#include "engine/viewers/PrintViewer.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVGroups.h"
#include "fvegn30/FVParameters.h"
#include "fvegn30/FVPrinter.h"
#include "fvegn30/FVSections.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRuntime.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/RichEditCtrl.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace printtest;

namespace {

// A visible top-level window with the caption, or null.
HWND WindowCaptioned(const std::string& caption) {
    for (HWND window : ui::TopLevelWindows())
        if (IsWindowVisible(window) && ui::GetWindowText(window).str() == caption)
            return window;
    return nullptr;
}

std::string ReportTemplateText(IFolvoReport* report) {
    CComBSTR text;
    report->SaveToStr(&text);
    return std::string(text.view());
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The first line where the two texts differ, with its number; empty when they are the same.
std::string FirstDifferentLine(const std::string& actual, const std::string& expected) {
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE;
    for (int number = 1;; ++number) {
        const bool moreA = bool(std::getline(a, lineA));
        const bool moreE = bool(std::getline(e, lineE));
        if (!moreA && !moreE)
            return "";
        if (moreA != moreE || lineA != lineE)
            return "line " + std::to_string(number) + ": \"" + (moreA ? lineA : "") +
                   "\" where \"" + (moreE ? lineE : "") + "\" was expected";
    }
}

// Clicks a list box's row once, as the mouse does.
void ClickListRow(ui::TestDriver& driver, HWND list, int row) {
    RECT rect{};
    SendMessage(list, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
    driver.Click(list, POINT{rect.left + 30, (rect.top + rect.bottom) / 2});
}

// A form of a continuous print as its PDF holds it: whether each page lies and its text without
// blanks, and where its words begin from the left (the margin, within a box's padding).
struct PrintedSetPage {
    bool landscape = false;
    std::string text;
};
struct PrintedSetForm {
    std::vector<PrintedSetPage> sheets;
    double leftmost = 1e9;
};

PrintedSetForm ReadPrintedSetForm(const std::filesystem::path& pdf) {
    PrintedSetForm form;
    for (const gdi::test::PdfWord& word : gdi::test::PdfWords(pdf))
        form.leftmost = std::min(form.leftmost, word.xMin);
    static const std::regex pageSize(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))");
    const std::string info = gdi::test::Capture("pdfinfo -f 1 -l 1000 '" + pdf.string() + "'");
    for (std::sregex_iterator it(info.begin(), info.end(), pageSize), end; it != end; ++it)
        form.sheets.push_back(
            PrintedSetPage{std::stod((*it)[1]) > std::stod((*it)[2]),
                           WithoutBlanks(PdfPageText(pdf, int(form.sheets.size()) + 1))});
    return form;
}

// Every page of the set carries its running number, "第k页共N页" with N the pages of the set.
void ExpectRunningNumbers(const std::vector<PrintedSetForm>& forms) {
    int total = 0;
    for (const PrintedSetForm& form : forms)
        total += int(form.sheets.size());
    int number = 0;
    for (const PrintedSetForm& form : forms)
        for (const PrintedSetPage& sheet : form.sheets) {
            const std::string numbering =
                "第" + std::to_string(++number) + "页共" + std::to_string(total) + "页";
            EXPECT_NE(sheet.text.find(numbering), std::string::npos) << sheet.text.substr(0, 300);
        }
}

// The template file the program ships for the form of the kind.
std::filesystem::path ShippedTemplateFile(int kind) {
    for (const ReportCatalogueEntry& row : GetReportCatalogue())
        if (row.m_nReportKind == kind)
            return std::filesystem::path(GetProgramSubFolder("report").str()) /
                   row.m_strTemplateFile.str();
    ADD_FAILURE() << "no form of kind " << kind;
    return {};
}

// The registered designer with one of its calls made to fail, as the designer answers a failure:
// a refused report, or a design not written (which leaves the report as it was).
enum class DesignerFailure { Report, Post };

class CDesignerWithFailure : public CUnknownImpl<IFVDesigner, IHostedControl> {
public:
    CDesignerWithFailure(IUnknown* designer, DesignerFailure failure)
        : m_unknown(designer), m_failure(failure) {
        designer->QueryInterface(&m_designer.p);
        designer->QueryInterface(&m_hosted.p);
    }

    HRESULT GetTypeInfoCount(UINT* count) override { return m_designer->GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return m_designer->GetTypeInfo(index, lcid, info);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                          DISPID* ids) override {
        return m_designer->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        return m_designer->Invoke(member, riid, lcid, flags, params, result, exception, argError);
    }
    HRESULT get_Report(IDispatch** report) override { return m_designer->get_Report(report); }
    HRESULT put_Report(IDispatch* report) override {
        return m_failure == DesignerFailure::Report ? E_FAIL : m_designer->put_Report(report);
    }
    HRESULT get_Dirty(BOOL* dirty) override { return m_designer->get_Dirty(dirty); }
    HRESULT put_Dirty(BOOL dirty) override { return m_designer->put_Dirty(dirty); }
    HRESULT get_ShowExplorer(BOOL* show) override { return m_designer->get_ShowExplorer(show); }
    HRESULT put_ShowExplorer(BOOL show) override { return m_designer->put_ShowExplorer(show); }
    HRESULT get_ShowInspector(BOOL* show) override { return m_designer->get_ShowInspector(show); }
    HRESULT put_ShowInspector(BOOL show) override { return m_designer->put_ShowInspector(show); }
    HRESULT get_OnlyLayout(BOOL* only) override { return m_designer->get_OnlyLayout(only); }
    HRESULT put_OnlyLayout(BOOL only) override { return m_designer->put_OnlyLayout(only); }
    HRESULT get_AsNativeUI(BOOL* native) override { return m_designer->get_AsNativeUI(native); }
    HRESULT put_AsNativeUI(BOOL native) override { return m_designer->put_AsNativeUI(native); }
    HRESULT get_AsFormUI(BOOL* form) override { return m_designer->get_AsFormUI(form); }
    HRESULT put_AsFormUI(BOOL form) override { return m_designer->put_AsFormUI(form); }
    HRESULT Post() override {
        return m_failure == DesignerFailure::Post ? E_ACCESSDENIED : m_designer->Post();
    }
    HRESULT PrepareInsertControl(SHORT type) override {
        return m_designer->PrepareInsertControl(type);
    }
    HRESULT CancelInsertControl() override { return m_designer->CancelInsertControl(); }
    HRESULT DoAction(FVDesignerAction action) override { return m_designer->DoAction(action); }
    HRESULT IsActionEnabled(FVDesignerAction action, BOOL* enabled) override {
        return m_designer->IsActionEnabled(action, enabled);
    }
    HRESULT Reload() override { return m_designer->Reload(); }
    HRESULT _PostCopy(IDispatch* report, BSTR* refused) override {
        return m_designer->_PostCopy(report, refused);
    }
    HRESULT _HasTyping(BOOL* typing) override { return m_designer->_HasTyping(typing); }
    HRESULT _CommitTyping(BOOL* committed) override {
        return m_designer->_CommitTyping(committed);
    }

    HRESULT SetControlSite(IControlSite* site) override { return m_hosted->SetControlSite(site); }
    HRESULT GetControlSite(IControlSite** site) override { return m_hosted->GetControlSite(site); }
    HRESULT CreateControlWindow(HostWindowHandle parent, const RECT& position,
                                HostWindowHandle* window) override {
        return m_hosted->CreateControlWindow(parent, position, window);
    }
    HRESULT DestroyControlWindow() override { return m_hosted->DestroyControlWindow(); }
    HRESULT SetControlRect(const RECT& position) override {
        return m_hosted->SetControlRect(position);
    }
    HRESULT GetControlWindow(HostWindowHandle* window) override {
        return m_hosted->GetControlWindow(window);
    }
    HRESULT TranslateAccelerator(UINT message, WPARAM wParam, LPARAM lParam) override {
        return m_hosted->TranslateAccelerator(message, wParam, lParam);
    }

protected:
    // The persisted properties and everything else go to the designer itself.
    HRESULT QueryOtherInterface(REFIID riid, void** object) override {
        return m_unknown->QueryInterface(riid, object);
    }

private:
    CComPtr<IUnknown> m_unknown;
    CComPtr<IFVDesigner> m_designer;
    CComPtr<IHostedControl> m_hosted;
    DesignerFailure m_failure;
};

class CDesignerWithFailureClass : public CUnknownImpl<IClassFactory> {
public:
    CDesignerWithFailureClass(IClassFactory* designers, DesignerFailure failure)
        : m_designers(designers), m_failure(failure) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        CComPtr<IUnknown> designer;
        const HRESULT created =
            m_designers->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&designer.p));
        if (FAILED(created))
            return created;
        return CreateComObject<CDesignerWithFailure>(riid, object, designer.p, m_failure);
    }
    HRESULT LockServer(BOOL lock) override { return m_designers->LockServer(lock); }

private:
    CComPtr<IClassFactory> m_designers;
    DesignerFailure m_failure;
};

// While it lives, the designer's class makes designers with the failure.
class ScopedDesignerFailure {
public:
    explicit ScopedDesignerFailure(DesignerFailure failure) {
        CLSID clsid;
        EXPECT_EQ(CLSIDFromProgID(kFVDesignerProgId, &clsid), S_OK);
        CComPtr<IClassFactory> designers;
        EXPECT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&designers.p)),
                  S_OK);
        CComPtr<CDesignerWithFailureClass> injected;
        CreateComObject(&injected, designers.p, failure);
        EXPECT_EQ(CoRegisterClassObject(clsid, injected->GetUnknown(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &m_cookie),
                  S_OK);
    }
    ~ScopedDesignerFailure() { CoRevokeClassObject(m_cookie); }
    ScopedDesignerFailure(const ScopedDesignerFailure&) = delete;
    ScopedDesignerFailure& operator=(const ScopedDesignerFailure&) = delete;

private:
    DWORD m_cookie = 0;
};

class ReportPrintDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareDesk(doc);
        folder =
            std::filesystem::temp_directory_path() / ("lomb-printdlg-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::setenv("LOMB_PRINT_OUTPUT", folder.c_str(), 1);
    }
    void TearDown() override {
        for (auto& open : dialogs)
            if (open->GetSafeHwnd())
                open->DestroyWindow();
        ::unsetenv("LOMB_PRINT_OUTPUT");
        std::filesystem::remove_all(folder);
    }

    void PrintEveryFormAsTheToolDoes(int dpi);

    // A document of the sample estimate that outlives the dialogs opened on it, as the estimate
    // outlives its printing desk.
    CLombDoc& SampleDocument() {
        CLombDoc& document = *documents.emplace_back(std::make_unique<CLombDoc>());
        content::LoadImage(document, "Samples", "sample.tnd");
        return document;
    }
    // The dialog opened on the document, as the child frame opens it (here modeless, so that the
    // test drives it while it is open).
    CReportPrintDlg& Open(CLombDoc& document) {
        auto& dialog = *dialogs.emplace_back(std::make_unique<CReportPrintDlg>());
        dialog.m_pDocument = &document;
        EXPECT_TRUE(dialog.Create(IDD_REPORT_PRINT));
        driver.Pump();
        return dialog;
    }
    // lombprint on the document saved as `file` in the test's folder, printing into an empty
    // folder of forms.
    std::filesystem::path Forms() const { return folder / "forms"; }
    LombprintRun Lombprint(CLombDoc& document, const char* file) {
        const std::filesystem::path estimate = folder / file;
        WriteEstimate(document, estimate);
        std::filesystem::remove_all(Forms());
        std::filesystem::create_directories(Forms());
        return RunLombprint(estimate, Forms());
    }
    static HWND Item(CReportPrintDlg& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }
    void Command(CReportPrintDlg& dialog, int id, UINT code = BN_CLICKED) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                           reinterpret_cast<LPARAM>(Item(dialog, id)));
        driver.Pump();
    }
    // Answers the next print-object dialog: with its first object, by cancelling, or with OK and
    // no object chosen.
    enum class Answer { FirstObject, Cancel, NothingChosen };
    void AnswerPrintObject(Answer answer = Answer::FirstObject) {
        driver.WhenStalled([answer] {
            HWND picker = WindowCaptioned("选择打印对象");
            ASSERT_TRUE(picker);
            if (answer == Answer::Cancel) {
                PostMessage(picker, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            HWND tree = GetDlgItem(picker, IDC_PRINT_OBJECT_TREE);
            auto root =
                reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            if (root && answer == Answer::FirstObject)
                SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
            PostMessage(picker, WM_COMMAND, IDOK, 0);
        });
    }
    // Answers the next print-object dialog with the n-th object of its tree's top level.
    void AnswerPrintObjectAt(int n) {
        driver.WhenStalled([n] {
            HWND picker = WindowCaptioned("选择打印对象");
            ASSERT_TRUE(picker);
            HWND tree = GetDlgItem(picker, IDC_PRINT_OBJECT_TREE);
            auto node =
                reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            for (int i = 0; i < n && node; ++i)
                node = reinterpret_cast<HTREEITEM>(
                    SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)));
            ASSERT_TRUE(node);
            SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
            PostMessage(picker, WM_COMMAND, IDOK, 0);
        });
    }
    // Answers the next "报表格式名称" dialog with the name.
    void AnswerReportName(const char* name) {
        driver.WhenStalled([name] {
            HWND box = WindowCaptioned("报表格式名称");
            ASSERT_TRUE(box);
            SetDlgItemText(box, IDC_REPORT_NAME, name);
            PostMessage(box, WM_COMMAND, IDOK, 0);
        });
    }
    // Loads a report file through "增加" and "从文件装载...", with the catalogue row selected.
    void LoadReportFile(CReportPrintDlg& dialog, const std::filesystem::path& file, int row) {
        driver.AnswerCommonDialog(
            [file](ui::CommonDialogKind, HWND box) { ui::AnswerFileDialog(box, file.string()); });
        driver.WhenStalled([row] {
            HWND box = WindowCaptioned("装载报表");
            ASSERT_TRUE(box);
            SendMessage(GetDlgItem(box, IDC_LOAD_REPORT_LIST), LB_SETCURSEL, WPARAM(row), 0);
            SendMessage(GetDlgItem(box, IDC_LOAD_REPORT_FILE), BM_CLICK, 0, 0);
        });
        Command(dialog, IDC_ADD_REPORTS);
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    // Shows the report-list row (a double click), choosing the first print object.
    void ShowReport(CReportPrintDlg& dialog, int row) {
        SendMessage(Item(dialog, IDC_REPORT_LIST), LB_SETCURSEL, WPARAM(row), 0);
        const PrintList& entry = *dialog.m_pDocument->m_arrPrintList[row];
        if (KindHasPrintObject(entry.m_nReportKind))
            AnswerPrintObject();
        Command(dialog, IDC_REPORT_LIST, LBN_DBLCLK);
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    // Double-clicks the report list's row, as the mouse does.
    void DoubleClickRow(CReportPrintDlg& dialog, int row) {
        HWND list = Item(dialog, IDC_REPORT_LIST);
        RECT rect{};
        SendMessage(list, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
        driver.DoubleClick(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    int RowOfKind(CLombDoc& document, int kind) {
        for (int i = 0; i < document.m_arrPrintList.GetSize(); ++i)
            if (document.m_arrPrintList[i]->m_nReportKind == kind)
                return i;
        ADD_FAILURE() << "no report of kind " << kind;
        return 0;
    }
    void SelectTab(CReportPrintDlg& dialog, int tab) {
        HWND tabs = Item(dialog, IDC_VIEW_TABS);
        RECT item;
        SendMessage(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&item));
        driver.Click(tabs, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    }
    // Switches the shown form's second column off in the display viewer; its name, or empty.
    static CString HideSecondColumnOnScreen(CReportPrintDlg& dialog) {
        CComPtr<IFVDetailGrid> grid;
        CComPtr<IFVColumns> columns;
        CComPtr<IFVColumn> column;
        CComBSTR name;
        if (FAILED(dialog.Report()->get_DetailGrid(&grid)) || !grid ||
            FAILED(grid->get_Columns(&columns)) ||
            FAILED(columns->get_Item(CComVariant(2), &column)) || !column ||
            FAILED(column->get_Name(&name)) ||
            FAILED(dialog.DisplayViewer()->SetColumnVisible(name, FALSE)))
            return CString();
        return name.ToCString();
    }
    static int PreviewPages(CReportPrintDlg& dialog) {
        SHORT pages = 0;
        dialog.PrintViewer()->get_PageCount(&pages);
        return pages;
    }
    // The texts of every PDF printed so far, page by page, blanks removed.
    std::vector<std::string> PrintedPages() {
        std::vector<std::filesystem::path> files;
        for (const auto& file : std::filesystem::directory_iterator(folder))
            if (file.path().extension() == ".pdf")
                files.push_back(file.path());
        std::vector<std::string> pages;
        for (const auto& pdf : files) {
            const int count =
                std::stoi(gdi::test::InfoField(gdi::test::RunTool("pdfinfo", pdf), "Pages"));
            for (int page = 1; page <= count; ++page)
                pages.push_back(WithoutBlanks(PdfPageText(pdf, page)));
        }
        return pages;
    }

    ui::TestDriver driver;
    CLombDoc doc;
    std::filesystem::path folder;
    std::vector<std::unique_ptr<CLombDoc>> documents;
    std::vector<std::unique_ptr<CReportPrintDlg>> dialogs;
};

TEST_F(ReportPrintDlgTest, AnEmptyReportListIsFilledFromTheCatalogueAndNothingIsShown) {
    ASSERT_EQ(doc.m_arrPrintList.GetSize(), 0);
    CReportPrintDlg& dialog = Open(doc);
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    ASSERT_EQ(doc.m_arrPrintList.GetSize(), int(catalogue.size()));
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const PrintList& entry = *doc.m_arrPrintList[int(i)];
        EXPECT_EQ(entry.m_strName, catalogue[i].m_strName);
        EXPECT_EQ(entry.m_nReportKind, catalogue[i].m_nReportKind);
        EXPECT_FALSE(entry.m_strTemplate.IsEmpty()) << entry.m_strName.str();
    }
    EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCOUNT, 0, 0),
              LRESULT(catalogue.size()));
    EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(dialog.IsEntryShown());
    // The browse tab opens only once a form has been previewed.
    SelectTab(dialog, 1);
    EXPECT_EQ(SendMessage(Item(dialog, IDC_VIEW_TABS), TCM_GETCURSEL, 0, 0), 0);
}

// Every form of the report list in the preview and then in the display viewer (the notes form in
// the notes editor); each is generated for the document's first object of its kind.
TEST_F(ReportPrintDlgTest, EveryFormIsShownInThePreviewAndTheDisplayViewer) {
    CReportPrintDlg& dialog = Open(doc);
    ASSERT_GT(doc.m_arrPrintList.GetSize(), 0);
    HWND notes = Item(dialog, IDC_NOTES_EDIT);
    HWND print = Item(dialog, IDC_PRINT_VIEWER);
    HWND display = Item(dialog, IDC_DISPLAY_VIEWER);
    ASSERT_TRUE(print && display && notes);
    for (int row = 0; row < doc.m_arrPrintList.GetSize(); ++row) {
        const PrintList& entry = *doc.m_arrPrintList[row];
        SCOPED_TRACE(entry.m_strName.str());
        SelectTab(dialog, 0);
        ShowReport(dialog, row);
        ASSERT_TRUE(dialog.IsEntryShown());
        EXPECT_EQ(dialog.ShownReportIndex(), row);
        EXPECT_EQ(dialog.ShownSelection().m_nReportKind, entry.m_nReportKind);
        EXPECT_EQ(dialog.ShownName(), entry.m_strName);
        EXPECT_TRUE(IsWindowVisible(print));
        EXPECT_FALSE(IsWindowVisible(display));
        EXPECT_GE(PreviewPages(dialog), 1);

        SelectTab(dialog, 1);
        EXPECT_FALSE(IsWindowVisible(print));
        const bool isNotes = entry.m_nReportKind == kCompilationNotes;
        EXPECT_EQ(IsWindowVisible(notes) != FALSE, isNotes);
        EXPECT_EQ(IsWindowVisible(display) != FALSE, !isNotes);
        if (!isNotes) {
            LONG rows = 0;
            dialog.DisplayViewer()->get_RowCount(&rows);
            EXPECT_GT(rows, 0);
        }
    }
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
}

// Prints every form of the sample on the desk, for each object the lombprint tool prints it for,
// with the windows at the screen's scale of `dpi`, and compares each print's text and page sizes
// with the tool's (which runs without a screen). The estimate is opened as the program opens it,
// with no calculation of its own.
void ReportPrintDlgTest::PrintEveryFormAsTheToolDoes(int dpi) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    ASSERT_TRUE(gdi::test::HaveTool("pdfinfo"));
    const std::filesystem::path sample =
        JoinPath(GetProgramSubFolder("Samples"), "sample.tnd").str();
    const std::filesystem::path byTool = folder / "lombprint";
    const std::filesystem::path byDesk = folder / ("desk-" + std::to_string(dpi));
    std::filesystem::create_directories(byTool);
    std::filesystem::create_directories(byDesk);
    // The tool's own leaks (the font library's caches) are not this test's subject.
    const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                                std::string(LOMBPRINT_PATH) + " '" + sample.string() + "' '" +
                                byTool.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The forms are laid out with the fonts' own metrics, as the tool lays them out.
    const std::shared_ptr<gdi::TextMeasurer> fake = gdi::CurrentTextMeasurer();
    gdi::SetTextMeasurer(gdi::RealTextMeasurer());
    struct Restore {
        std::shared_ptr<gdi::TextMeasurer> measurer;
        ~Restore() {
            gdi::SetTextMeasurer(measurer);
            gdi::SetDisplayDpi(gdi::kScreenDpi);
        }
    } restore{fake};
    ASSERT_TRUE(gdi::SetDisplayDpi(dpi));
    CLombDoc& opened = SampleDocument();
    CReportPrintDlg& dialog = Open(opened);
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    ASSERT_EQ(opened.m_arrPrintList.GetSize(), int(catalogue.size()));
    // The page sizes pdfinfo gives, one line a page.
    const auto pageSizes = [](const std::filesystem::path& file) {
        std::istringstream lines(
            gdi::test::Capture("pdfinfo -f 1 -l 9999 '" + file.string() + "' 2>/dev/null"));
        std::string line;
        std::string sizes;
        while (std::getline(lines, line))
            if (line.find("size:") != std::string::npos)
                sizes += line + "\n";
        return sizes;
    };
    int compared = 0;
    for (int row = 0; row < opened.m_arrPrintList.GetSize(); ++row) {
        const ReportCatalogueEntry& entry = catalogue[size_t(row)];
        const std::vector<PrintSelection> objects =
            TopLevelPrintSelections(opened, entry.m_nReportKind);
        const std::string base = std::filesystem::path(entry.m_strTemplateFile.str()).stem();
        for (size_t n = 0; n < objects.size(); ++n) {
            // The tool's file of the n-th object: "<template>.pdf", "<template>-2.pdf" ...
            const std::string file = base + (n > 0 ? "-" + std::to_string(n + 1) : "") + ".pdf";
            SCOPED_TRACE(file);
            SendMessage(Item(dialog, IDC_REPORT_LIST), LB_SETCURSEL, WPARAM(row), 0);
            if (KindHasPrintObject(entry.m_nReportKind))
                AnswerPrintObjectAt(int(n));
            Command(dialog, IDC_REPORT_LIST, LBN_DBLCLK);
            ASSERT_EQ(dialog.ShownSelection().m_nObjectId, objects[n].m_nObjectId);
            ::setenv("LOMB_PRINT_OUTPUT", (byDesk / file).c_str(), 1);
            ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
            EXPECT_EQ(gdi::test::RunTool("pdftotext -layout", byDesk / file),
                      gdi::test::RunTool("pdftotext -layout", byTool / file));
            const std::string sizes = pageSizes(byTool / file);
            EXPECT_NE(sizes, "");
            EXPECT_EQ(pageSizes(byDesk / file), sizes);
            ++compared;
        }
    }
    EXPECT_EQ(compared, std::distance(std::filesystem::directory_iterator(byTool),
                                      std::filesystem::directory_iterator()));
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
}

// One form, one result: every form of the sample prints on the desk as the lombprint tool prints
// it.
TEST_F(ReportPrintDlgTest, EveryFormPrintsOnTheDeskAsTheLombprintToolPrintsIt) {
    PrintEveryFormAsTheToolDoes(gdi::kScreenDpi);
}

// What is printed does not depend on the screen: on a desktop scaled to 150 % and to 200 % the
// desk's windows grow, and every form still prints the tool's text on the tool's page sizes.
TEST_F(ReportPrintDlgTest, EveryFormPrintsTheSameOnAScaledScreen) {
    for (int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        PrintEveryFormAsTheToolDoes(dpi);
    }
}

// Only a change of stored data marks the estimate modified: each command of the desk, from the
// desk opened on the sample as saved (with the preparation of the case), against the flag.
TEST_F(ReportPrintDlgTest, OnlyAChangeOfStoredDataMarksTheEstimateModified) {
    using Step = std::function<void(CReportPrintDlg&)>;
    const auto show = [this](int kind) {
        return [this, kind](CReportPrintDlg& dialog) {
            ShowReport(dialog, RowOfKind(*dialog.m_pDocument, kind));
        };
    };
    const auto then = [](Step first, Step second) {
        return [first, second](CReportPrintDlg& dialog) {
            first(dialog);
            second(dialog);
        };
    };
    const auto command = [this](int id) {
        return [this, id](CReportPrintDlg& dialog) { Command(dialog, id); };
    };
    const auto addReports = [this](bool checkOne) {
        return [this, checkOne](CReportPrintDlg& dialog) {
            driver.WhenStalled([checkOne] {
                HWND box = WindowCaptioned("装载报表");
                ASSERT_TRUE(box);
                if (checkOne)
                    SendMessage(GetDlgItem(box, IDC_LOAD_REPORT_LIST), LB_SETCHECK, 1, BST_CHECKED);
                PostMessage(box, WM_COMMAND, IDOK, 0);
            });
            Command(dialog, IDC_ADD_REPORTS);
        };
    };
    // The document as saved after an earlier session: the catalogue's forms, one of them with
    // its layout changed, and a summary task numbered from page 1, pages counted.
    const auto storedLists = [](CLombDoc& d) {
        const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
        FormRun run;
        for (const ReportCatalogueEntry& row : catalogue)
            d.m_arrPrintList.Add(NewCatalogueEntry(run.Report(), row));
        d.m_arrPrintList[1]->m_strTemplate += " ";
        auto* task = new PrintList;
        task->CopyFrom(*d.m_arrPrintList[1]);
        d.m_arrPrintTask.Add(task);
        d.m_nReserved2 = 1;
        d.m_nReserved3 = 0;
        d.m_nReserved4 = 0;
    };
    const auto continuousPrint = [this](CReportPrintDlg& dialog) {
        driver.WhenStalled([] {
            HWND settings = WindowCaptioned("连续打印");
            ASSERT_TRUE(settings);
            PostMessage(settings, WM_COMMAND, IDOK, 0);
        });
        Command(dialog, IDC_CONTINUOUS_PRINT);
    };
    const auto print = [](CReportPrintDlg& dialog) {
        ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
    };
    const auto tab = [this](int index) {
        return [this, index](CReportPrintDlg& dialog) { SelectTab(dialog, index); };
    };
    const auto designUnchanged = [this](CReportPrintDlg& dialog) {
        driver.WhenStalled([] {
            HWND window = WindowCaptioned("报表设计器");
            ASSERT_TRUE(window);
            PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        Command(dialog, IDC_REPORT_DESIGNER);
    };
    const auto hideColumnOnScreen = [this](CReportPrintDlg& dialog) {
        SelectTab(dialog, 1);
        ASSERT_FALSE(HideSecondColumnOnScreen(dialog).IsEmpty());
        dialog.DisplayViewer()->UpdateView();
    };
    // Closing the desk keeps the shown form as showing another form does.
    struct Case {
        const char* command;
        std::function<void(CLombDoc&)> prepare;
        Step run;
        bool modified;
        std::optional<bool> modifiedOnClosing = std::nullopt; // when it differs
    };
    const Case cases[] = {
        {"opening the desk", nullptr, [](CReportPrintDlg&) {}, false},
        {"重新载入", nullptr, command(IDC_RELOAD_REPORTS), false},
        {"forms shown in both tabs", nullptr,
         then(then(show(kItemBudget), tab(1)), then(tab(0), show(kSubProjectSummary))), false},
        {"the notes form shown in both tabs, then another form", nullptr,
         then(then(show(kCompilationNotes), tab(1)), then(tab(0), show(kSubProjectSummary))),
         false},
        {"printed", nullptr, then(show(kItemFees), print), false},
        {"报表设计器 opened and closed without an edit", nullptr,
         then(show(kSubProjectSummary), designUnchanged), false},
        {"设置页码 on the shown form", nullptr,
         then(show(kItemFees), command(IDC_SET_PAGE_NUMBERS)), false, true},
        {"a column hidden in 浏览及布局", nullptr, then(show(kItemBudget), hideColumnOnScreen),
         false, true},
        {"增加 with no row checked", nullptr, addReports(false), false},
        {"连续打印 with the stored numbering", storedLists, continuousPrint, false},
        {"设置页码, then another form shown", nullptr,
         then(then(show(kItemFees), command(IDC_SET_PAGE_NUMBERS)), show(kSubProjectSummary)),
         true},
        {"增加 with a row checked", nullptr, addReports(true), true},
        {"重新载入 over a changed layout", storedLists, command(IDC_RELOAD_REPORTS), true},
        {"删除", nullptr, command(IDC_DELETE_REPORT), true},
        {"加入打印列表", nullptr, then(show(kItemFees), command(IDC_ADD_TO_TASKS)), true},
        {"另存报表格式 over its own entry", nullptr,
         then(show(kItemFees),
              [this, command](CReportPrintDlg& dialog) {
                  driver.AnswerMessageBox(IDYES);
                  command(IDC_SAVE_REPORT_FORMAT)(dialog);
              }),
         false},
        {"另存报表格式 under a new name", nullptr,
         then(show(kItemFees),
              [this, command](CReportPrintDlg& dialog) {
                  driver.AnswerMessageBox(IDNO);
                  AnswerReportName("取费表-另存");
                  command(IDC_SAVE_REPORT_FORMAT)(dialog);
              }),
         true},
        {"清空 the tasks", storedLists, command(IDC_CLEAR_TASKS), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CLombDoc& document = SampleDocument();
        if (c.prepare)
            c.prepare(document);
        document.SetModifiedFlag(FALSE);
        CReportPrintDlg& dialog = Open(document);
        c.run(dialog);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(document.IsModified() != FALSE, c.modified);
        dialog.DestroyWindow();
        EXPECT_EQ(document.IsModified() != FALSE, c.modifiedOnClosing.value_or(c.modified))
            << "on closing";
    }
}

// No print object chosen, the shown entry stays: a form is never shown for an object it was not
// given.
TEST_F(ReportPrintDlgTest, WithoutAChosenPrintObjectTheShownEntryStays) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    const int shown = dialog.ShownReportIndex();
    for (Answer answer : {Answer::Cancel, Answer::NothingChosen}) {
        SendMessage(Item(dialog, IDC_REPORT_LIST), LB_SETCURSEL,
                    WPARAM(RowOfKind(doc, kItemBudget)), 0);
        AnswerPrintObject(answer);
        Command(dialog, IDC_REPORT_LIST, LBN_DBLCLK);
        EXPECT_EQ(dialog.ShownReportIndex(), shown);
        EXPECT_EQ(dialog.ShownSelection().m_nReportKind, kSubProjectSummary);
        EXPECT_TRUE(dialog.IsEntryShown());
        // The list selects the form on screen again.
        EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), shown);
    }
}

// A form whose kind finds nothing to print in the estimate (no earthwork table) opens no empty
// picker: it says so, and the list goes back to the form on screen.
TEST_F(ReportPrintDlgTest, AFormWithNothingToPrintSaysSoAndTheListKeepsTheShownForm) {
    for (int i = 0; i < doc.m_arrTsfb.GetSize(); ++i)
        delete doc.m_arrTsfb[i];
    doc.m_arrTsfb.RemoveAll();
    CReportPrintDlg& dialog = Open(doc);
    const int shown = RowOfKind(doc, kSubProjectSummary);
    ShowReport(dialog, shown);
    const int earthwork = RowOfKind(doc, kEarthworkTable);
    DoubleClickRow(dialog, earthwork);
    EXPECT_EQ(WindowCaptioned("选择打印对象"), nullptr);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "“" + doc.m_arrPrintList[earthwork]->m_strName.str() +
                  "”没有可打印的内容：土石方量列表中没有土石方量表。");
    EXPECT_EQ(dialog.ShownReportIndex(), shown);
    EXPECT_EQ(dialog.ShownSelection().m_nReportKind, kSubProjectSummary);
    EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), shown);
}

// A stored form whose template does not read is named with the reason, and its shipped template
// is offered: "否" changes nothing (the form on screen stays), "是" puts the shipped template into
// the entry and shows the form.
TEST_F(ReportPrintDlgTest, AFormWhoseTemplateDoesNotReadIsNamedAndItsShippedOneOffered) {
    CReportPrintDlg& dialog = Open(doc);
    const int towers = RowOfKind(doc, kTowerList);
    const int summary = RowOfKind(doc, kSubProjectSummary);
    PrintList& entry = *doc.m_arrPrintList[summary];
    const std::string name = entry.m_strName.str();
    const CString valid = entry.m_strTemplate;
    const struct {
        CString stored;
        int engineBoxes; // what the engine says first of what it could not read
        int answer;
        const char* reason;
    } cases[] = {
        {"", 0, IDNO, "它保存的报表格式是空的"},
        {"这不是报表格式", 0, IDNO, "它保存的报表格式已损坏，报表引擎读不出来"},
        {valid.Left(valid.GetLength() / 2), 1, IDNO, "它保存的报表格式已损坏，报表引擎读不出来"},
        {"这不是报表格式", 0, IDYES, "它保存的报表格式已损坏，报表引擎读不出来"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.Left(40).str());
        ShowReport(dialog, towers);
        entry.m_strTemplate = c.stored;
        doc.SetModifiedFlag(FALSE);
        const size_t boxes = driver.MessageBoxes().size();
        for (int i = 0; i < c.engineBoxes; ++i)
            driver.AnswerMessageBox(IDOK);
        driver.AnswerMessageBox(c.answer);
        DoubleClickRow(dialog, summary);
        const auto& shown = driver.MessageBoxes();
        ASSERT_EQ(shown.size(), boxes + size_t(c.engineBoxes) + 1);
        const auto ours = shown.end() - 1;
        EXPECT_EQ(ours->text.rfind("报表“" + name + "”不能显示：" + c.reason + "。", 0), 0u)
            << ours->text;
        EXPECT_NE(ours->text.find("要换用程序自带的报表格式吗"), std::string::npos);
        if (c.answer == IDNO) {
            EXPECT_EQ(entry.m_strTemplate, c.stored);
            EXPECT_FALSE(doc.IsModified());
            EXPECT_EQ(dialog.ShownReportIndex(), towers);
            EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), towers);
        } else {
            EXPECT_TRUE(TemplateReads(entry.m_strTemplate));
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(dialog.ShownReportIndex(), summary);
            EXPECT_GE(PreviewPages(dialog), 1);
            CComBSTR shownName;
            dialog.Report()->get_Name(&shownName);
            EXPECT_EQ(shownName.view(), name);
        }
    }
}

// A form printed on the PDF printer says in the main frame's status bar where its file went.
TEST_F(ReportPrintDlgTest, TheMainFramesStatusBarNamesThePrintedFile) {
    MainFrameWithStatusBar frame;
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    const std::filesystem::path pdf = folder / "总预算表.pdf";
    ::setenv("LOMB_PRINT_OUTPUT", pdf.c_str(), 1);
    ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(frame.StatusText(), "PDF 文件已写入：" + pdf.string());
    dialog.DestroyWindow();
}

TEST_F(ReportPrintDlgTest, AFormPrintsToThePdfPrinter) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kItemFees));
    ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
    const std::vector<std::string> pages = PrintedPages();
    ASSERT_EQ(int(pages.size()), PreviewPages(dialog));
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string number = "第" + std::to_string(i + 1) + "页";
        EXPECT_NE(pages[i].find(number), std::string::npos) << pages[i];
        EXPECT_NE(pages[i].find("东岭—石湾110kV送电线路工程"), std::string::npos);
    }
}

// Three forms kept as tasks and printed as one set: the pages are counted first, and every page
// of the set shows its running number and the total.
TEST_F(ReportPrintDlgTest, ThreeTasksPrintContinuouslyWithRunningPageNumbers) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    doc.m_nReserved2 = 1; // start page
    doc.m_nReserved4 = 0; // count the pages
    CReportPrintDlg& dialog = Open(doc);
    for (int kind : {kSubProjectSummary, kSubProjectCostBreakdown, kItemFees}) {
        ShowReport(dialog, RowOfKind(doc, kind));
        Command(dialog, IDC_ADD_TO_TASKS);
    }
    ASSERT_EQ(doc.m_arrPrintTask.GetSize(), 3);
    EXPECT_EQ(SendMessage(Item(dialog, IDC_TASK_LIST), LB_GETCOUNT, 0, 0), 3);

    // All pages once; odd pages only (each form keeps the parity of the set); two copies, each
    // numbered from the start page again. The first run tells the size of the set.
    enum class Expect { All, Odd, Twice };
    struct Run {
        int selection;
        const char* copies;
        Expect expect;
    };
    const Run runs[] = {{0, "1", Expect::All}, {1, "1", Expect::Odd}, {0, "2", Expect::Twice}};
    int setSize = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(std::to_string(run.selection) + " x" + run.copies);
        for (const auto& file : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(file.path());
        bool asked = false;
        driver.WhenStalled([&] {
            HWND settings = WindowCaptioned("连续打印");
            asked = settings != nullptr;
            ASSERT_TRUE(settings);
            // The first page-number format: "第X页 共Y页".
            EXPECT_EQ(SendMessage(GetDlgItem(settings, IDC_CP_PAGE_FORMAT), CB_GETCURSEL, 0, 0), 0);
            SendMessage(GetDlgItem(settings, IDC_CP_PAGE_SET), CB_SETCURSEL, WPARAM(run.selection),
                        0);
            SetWindowText(GetDlgItem(settings, IDC_CP_COPIES), run.copies);
            SetWindowText(GetDlgItem(settings, IDC_CP_TOP), "22");
            PostMessage(settings, WM_COMMAND, IDOK, 0);
        });
        Command(dialog, IDC_CONTINUOUS_PRINT);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
        // The run's page set-up reached the printer of every form, the last one still loaded.
        CComPtr<IFVPrinter> printer;
        double top = 0;
        dialog.Report()->get_Printer(&printer);
        printer->get_TopMargin(&top);
        EXPECT_DOUBLE_EQ(top, 2.2);

        const std::vector<std::string> pages = PrintedPages();
        if (run.expect == Expect::All)
            setSize = int(pages.size());
        ASSERT_GT(setSize, 3);
        const std::string total = "共" + std::to_string(setSize) + "页";
        std::multiset<int> numbers, expected;
        for (const std::string& page : pages) {
            EXPECT_NE(page.find(total), std::string::npos) << page;
            for (int n = 1; n <= setSize; ++n)
                if (page.find("第" + std::to_string(n) + "页" + total) != std::string::npos)
                    numbers.insert(n);
        }
        for (int n = 1; n <= setSize; ++n) {
            if (run.expect != Expect::Odd || n % 2 == 1)
                expected.insert(n);
            if (run.expect == Expect::Twice)
                expected.insert(n);
        }
        EXPECT_EQ(numbers, expected);
        // Afterwards no entry counts as shown: nothing is written back into a task.
        EXPECT_EQ(dialog.ShownTaskIndex(), -1);
        EXPECT_EQ(dialog.ShownReportIndex(), -1);
    }
    // The preview shows the last form as it is stored, numbered on its own, not within the set.
    for (const auto& file : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(file.path());
    ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
    const std::string first = PrintedPages().at(0);
    EXPECT_NE(first.find("第1页共" + std::to_string(PreviewPages(dialog)) + "页"),
              std::string::npos)
        << first;
}

// A set of forms laid out differently prints each form as its preview shows it: the summary form
// (landscape A4) and the item list (portrait A4), kept as tasks and printed with "连续打印". The
// dialog shows "各表按其自身设置" for the orientation and the 15 mm margins the two share,
// whichever of them is on screen; "打印" then puts the summary form on landscape pages and the item
// list on portrait ones, each on as many pages as its preview has, numbered 第1页 to 第N页 共N页
// across the set. "横向" clicked is the run's: both forms print landscape. Margins of 10 mm set
// with "设置..." are the run's too, while each form keeps its orientation.
TEST_F(ReportPrintDlgTest, EachFormOfASetPrintsOnItsOwnPage) {
    ASSERT_TRUE(gdi::test::HaveTool("pdfinfo"));
    doc.m_nReserved2 = 1; // start page
    doc.m_nReserved4 = 0; // count the pages
    CReportPrintDlg& dialog = Open(doc);
    const int kinds[] = {kSubProjectSummary, kSubProjectItemList};
    std::vector<int> previewPages;
    for (int kind : kinds) {
        ShowReport(dialog, RowOfKind(doc, kind));
        previewPages.push_back(PreviewPages(dialog));
        driver.Click(Item(dialog, IDC_ADD_TO_TASKS));
    }
    ASSERT_EQ(doc.m_arrPrintTask.GetSize(), 2);
    std::vector<std::filesystem::path> written;
    const int handler =
        gdi::AddPdfWrittenHandler([&](const std::string& path) { written.emplace_back(path); });

    const struct {
        const char* what;
        int shown;       // the form on screen when "连续打印" is clicked
        int orientation; // the radio clicked in the dialog, or 0
        int margin; // millimetres set with "设置..." (on the summary form's landscape A4), or 0
    } cases[] = {
        {"费用计算表 on screen", kSubProjectItemList, 0, 0},
        {"总预算表 on screen", kSubProjectSummary, 0, 0},
        {"横向 clicked", kSubProjectItemList, IDC_CP_LANDSCAPE, 0},
        {"10 mm margins set up", kSubProjectItemList, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowReport(dialog, RowOfKind(doc, c.shown));
        written.clear();
        bool asked = false;
        driver.WhenStalled([&] {
            HWND settings = WindowCaptioned("连续打印");
            asked = settings != nullptr;
            ASSERT_TRUE(settings);
            EXPECT_EQ(IsDlgButtonChecked(settings, IDC_CP_OWN_ORIENTATION), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(settings, IDC_CP_PORTRAIT), BST_UNCHECKED);
            EXPECT_EQ(IsDlgButtonChecked(settings, IDC_CP_LANDSCAPE), BST_UNCHECKED);
            for (int margin : {IDC_CP_TOP, IDC_CP_BOTTOM, IDC_CP_LEFT, IDC_CP_RIGHT})
                EXPECT_EQ(ui::GetWindowText(GetDlgItem(settings, margin)).str(), "15");
            EXPECT_EQ(ui::GetWindowText(GetDlgItem(settings, IDC_CP_PAPER)).str(), "A4");
            if (c.orientation)
                driver.Click(GetDlgItem(settings, c.orientation));
            if (c.margin) {
                const LONG hundredths = c.margin * 100;
                driver.AnswerCommonDialog([hundredths](ui::CommonDialogKind, HWND box) {
                    ui::AnswerPageSetupDialog(
                        box, {"A4", true, {hundredths, hundredths, hundredths, hundredths}});
                });
                driver.Click(GetDlgItem(settings, IDC_CP_PAGE_SETUP));
            }
            driver.WhenStalled([&, settings] {
                for (int margin : {IDC_CP_TOP, IDC_CP_BOTTOM, IDC_CP_LEFT, IDC_CP_RIGHT})
                    EXPECT_EQ(ui::GetWindowText(GetDlgItem(settings, margin)).str(),
                              std::to_string(c.margin ? c.margin : 15));
                EXPECT_EQ(IsDlgButtonChecked(settings, IDC_CP_OWN_ORIENTATION),
                          c.orientation ? BST_UNCHECKED : BST_CHECKED);
                driver.Click(GetDlgItem(settings, IDOK));
            });
        });
        driver.Click(Item(dialog, IDC_CONTINUOUS_PRINT));
        EXPECT_TRUE(asked);
        EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;

        // One file per form, in the set's order.
        ASSERT_EQ(written.size(), std::size(kinds));
        std::vector<PrintedSetForm> printed;
        for (size_t form = 0; form < written.size(); ++form) {
            SCOPED_TRACE(written[form].string());
            printed.push_back(ReadPrintedSetForm(written[form]));
            EXPECT_NEAR(printed.back().leftmost, (c.margin ? c.margin : 15) * 72 / 25.4, 1.5);
            if (!c.orientation) {
                EXPECT_EQ(int(printed.back().sheets.size()), previewPages[form]);
            }
            const bool landscape =
                c.orientation == IDC_CP_LANDSCAPE || kinds[form] == kSubProjectSummary;
            for (const PrintedSetPage& sheet : printed.back().sheets)
                EXPECT_EQ(sheet.landscape, landscape);
        }
        ExpectRunningNumbers(printed);
    }
    gdi::RemovePdfWrittenHandler(handler);
}

// The task on screen prints as its preview shows it, set up there: the summary form shown from the
// task list and turned to portrait with its preview's "页面设置". "连续打印" then finds both forms
// of the set portrait (纵向 chosen) and prints the summary form on as many portrait pages as its
// preview shows, numbered within the set.
TEST_F(ReportPrintDlgTest, TheTaskOnScreenPrintsAsItsPreviewWasSetUp) {
    ASSERT_TRUE(gdi::test::HaveTool("pdfinfo"));
    doc.m_nReserved2 = 1; // start page
    doc.m_nReserved4 = 0; // count the pages
    CReportPrintDlg& dialog = Open(doc);
    for (int kind : {kSubProjectSummary, kSubProjectItemList}) {
        ShowReport(dialog, RowOfKind(doc, kind));
        driver.Click(Item(dialog, IDC_ADD_TO_TASKS));
    }
    ClickListRow(driver, Item(dialog, IDC_TASK_LIST), 0);
    ASSERT_EQ(dialog.ShownTaskIndex(), 0);
    const int landscapePages = PreviewPages(dialog);
    HWND toolbar = nullptr;
    ::EnumChildWindows(Item(dialog, IDC_PRINT_VIEWER), [&](HWND window) {
        if (ui::GetClassName(window).str() == TOOLBARCLASSNAME)
            toolbar = window;
        return true;
    });
    ASSERT_TRUE(toolbar);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND box) {
        ui::AnswerPageSetupDialog(box, {"A4", false, {1500, 1500, 1500, 1500}});
    });
    driver.Click(toolbar,
                 fvtest::ToolbarButtonCentre(toolbar, fvegn::CFVPrintViewer::kCommandPageSetup));
    const int portraitPages = PreviewPages(dialog);
    EXPECT_GT(portraitPages, landscapePages); // its columns no longer fit across one page

    std::vector<std::filesystem::path> written;
    const int handler =
        gdi::AddPdfWrittenHandler([&](const std::string& path) { written.emplace_back(path); });
    driver.WhenStalled([&] {
        HWND settings = WindowCaptioned("连续打印");
        ASSERT_TRUE(settings);
        EXPECT_EQ(IsDlgButtonChecked(settings, IDC_CP_PORTRAIT), BST_CHECKED);
        driver.Click(GetDlgItem(settings, IDOK));
    });
    driver.Click(Item(dialog, IDC_CONTINUOUS_PRINT));
    gdi::RemovePdfWrittenHandler(handler);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    ASSERT_EQ(written.size(), 2u);
    std::vector<PrintedSetForm> printed;
    for (const std::filesystem::path& pdf : written)
        printed.push_back(ReadPrintedSetForm(pdf));
    EXPECT_EQ(int(printed[0].sheets.size()), portraitPages);
    for (const PrintedSetForm& form : printed)
        for (const PrintedSetPage& sheet : form.sheets)
            EXPECT_FALSE(sheet.landscape);
    ExpectRunningNumbers(printed);
}

// A task keeps a print object the document may since have lost. Continuous printing names the
// task and its object and prints nothing; no other object is printed in its place.
TEST_F(ReportPrintDlgTest, ATaskWhosePrintObjectIsGoneIsNamedAndNothingPrints) {
    struct Case {
        int kind;
        std::function<void(CLombDoc&)> remove;
    };
    const Case cases[] = {
        {kItemFees,
         [](CLombDoc& d) {
             delete d.m_arrZxm[0];
             d.m_arrZxm.RemoveAt(0);
         }},
        {kMaterialTable,
         [](CLombDoc& d) {
             delete d.m_arrClb[0];
             d.m_arrClb.RemoveAt(0);
         }},
    };
    for (const Case& c : cases) {
        CLombDoc& document = SampleDocument();
        document.CalculateCosts();
        CReportPrintDlg& dialog = Open(document);
        ShowReport(dialog, RowOfKind(document, c.kind));
        Command(dialog, IDC_ADD_TO_TASKS);
        ASSERT_EQ(document.m_arrPrintTask.GetSize(), 1);
        PrintList task;
        task.CopyFrom(*document.m_arrPrintTask[0]);
        c.remove(document);

        const size_t shownBefore = driver.MessageBoxes().size();
        driver.AnswerMessageBox(IDCANCEL);
        Command(dialog, IDC_CONTINUOUS_PRINT);
        ASSERT_EQ(driver.MessageBoxes().size(), shownBefore + 1) << c.kind;
        const ui::MessageBoxRecord& box = driver.MessageBoxes().back();
        EXPECT_EQ(box.caption, "打印数据生成错误");
        EXPECT_NE(box.text.find(task.m_strName.str()), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(task.m_strObjectCaption.str()), std::string::npos) << box.text;
        EXPECT_TRUE(PrintedPages().empty()) << c.kind;
        EXPECT_TRUE(WindowCaptioned("连续打印") == nullptr);

        // Answered with OK, the task takes a new object; printing must be started again.
        driver.AnswerMessageBox(IDOK);
        AnswerPrintObject();
        Command(dialog, IDC_CONTINUOUS_PRINT);
        const PrintList& renewed = *document.m_arrPrintTask[0];
        EXPECT_TRUE(PrintObjectExists(document, renewed)) << c.kind;
        EXPECT_NE(renewed.m_strObjectCaption, task.m_strObjectCaption);
        CString row;
        static_cast<CListBox*>(dialog.GetDlgItem(IDC_TASK_LIST))->GetText(0, row);
        EXPECT_EQ(row, TaskLabel(renewed));
        EXPECT_TRUE(PrintedPages().empty()) << c.kind;
    }
}

// Continuous printing of tasks whose stored templates do not read: each is named with the reason
// and its shipped template offered, as the desk does when showing it. "否" prints nothing and
// changes nothing, with the task selected; "是" to every one puts the shipped templates into the
// tasks and prints the set, no page of it blank. An unchecked task is not asked about.
TEST_F(ReportPrintDlgTest, TasksWhoseTemplatesDoNotReadAreNamedAndNoneIsPrintedBlank) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    doc.m_nReserved2 = 1; // start page
    doc.m_nReserved4 = 0; // count the pages
    CReportPrintDlg& dialog = Open(doc);
    for (int kind : {kSubProjectSummary, kSubProjectCostBreakdown, kItemFees, kSubProjectSummary}) {
        ShowReport(dialog, RowOfKind(doc, kind));
        Command(dialog, IDC_ADD_TO_TASKS);
    }
    auto& tasks = doc.m_arrPrintTask;
    ASSERT_EQ(tasks.GetSize(), 4);
    tasks[1]->m_strTemplate = "";
    tasks[2]->m_strTemplate = "这不是报表格式";
    tasks[3]->m_strTemplate = "这也不是";
    tasks[3]->m_bChecked = 0;
    HWND list = Item(dialog, IDC_TASK_LIST);
    SendMessage(list, LB_SETCHECK, 3, BST_UNCHECKED);
    doc.SetModifiedFlag(FALSE);
    const auto expectNamed = [&](const ui::MessageBoxRecord& box, int task, const char* reason) {
        const std::string start =
            "报表“" + tasks[task]->m_strName.str() + "”不能打印：" + reason + "。";
        EXPECT_EQ(box.text.rfind(start, 0), 0u) << box.text;
        EXPECT_NE(box.text.find("要换用程序自带的报表格式吗"), std::string::npos) << box.text;
    };
    bool asked = false;
    const auto answerSettings = [&] {
        driver.WhenStalled([&] {
            HWND settings = WindowCaptioned("连续打印");
            asked = settings != nullptr;
            ASSERT_TRUE(settings);
            PostMessage(settings, WM_COMMAND, IDOK, 0);
        });
    };

    // "否" to the first: nothing is printed or changed, and the task is the one selected.
    size_t boxes = driver.MessageBoxes().size();
    driver.AnswerMessageBox(IDNO);
    driver.Click(Item(dialog, IDC_CONTINUOUS_PRINT));
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    expectNamed(driver.MessageBoxes().back(), 1, "它保存的报表格式是空的");
    EXPECT_EQ(WindowCaptioned("连续打印"), nullptr);
    EXPECT_TRUE(PrintedPages().empty());
    EXPECT_EQ(tasks[1]->m_strTemplate, "");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);

    // "是" to both: the tasks take the shipped templates, and the set prints with every form.
    boxes = driver.MessageBoxes().size();
    driver.AnswerMessageBox(IDYES);
    driver.AnswerMessageBox(IDYES);
    answerSettings();
    driver.Click(Item(dialog, IDC_CONTINUOUS_PRINT));
    EXPECT_TRUE(asked);
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 2);
    expectNamed(driver.MessageBoxes()[boxes], 1, "它保存的报表格式是空的");
    expectNamed(driver.MessageBoxes()[boxes + 1], 2, "它保存的报表格式已损坏，报表引擎读不出来");
    EXPECT_TRUE(TemplateReads(tasks[1]->m_strTemplate));
    EXPECT_TRUE(TemplateReads(tasks[2]->m_strTemplate));
    EXPECT_EQ(tasks[3]->m_strTemplate, "这也不是");
    EXPECT_TRUE(doc.IsModified());
    const std::vector<std::string> pages = PrintedPages();
    ASSERT_GE(pages.size(), 3u);
    for (const std::string& page : pages)
        EXPECT_NE(page.find("工程名称"), std::string::npos) << page.substr(0, 400);
    for (int task : {0, 1, 2}) {
        const std::string name = WithoutBlanks(tasks[task]->m_strName.str());
        EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const std::string& page) {
            return page.find(name) != std::string::npos;
        })) << name;
    }
}

// Tasks and saved formats are the document's own entries, each with its own template: two tasks
// of one form are two objects, and the document stores and reads them back.
// The box of the task already selected, cleared with a click: the task is no longer printed,
// and the document knows it changed.
TEST_F(ReportPrintDlgTest, ATaskClearedOnItsSelectedRowIsNotPrinted) {
    for (const char* name : {"总预算表", "其他费用表"}) {
        auto* task = new PrintList;
        task->m_nReportKind = kSubProjectSummary;
        task->m_strName = name;
        task->m_bChecked = 1;
        doc.m_arrPrintTask.Add(task);
    }
    doc.SetModifiedFlag(FALSE);
    CReportPrintDlg& dialog = Open(doc);
    HWND list = Item(dialog, IDC_TASK_LIST);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    RECT row;
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    driver.Click(list, POINT{row.left + 6, (row.top + row.bottom) / 2});
    ASSERT_EQ(SendMessage(list, LB_GETCHECK, 1, 0), BST_UNCHECKED);
    EXPECT_EQ(doc.m_arrPrintTask[0]->m_bChecked, 1);
    EXPECT_EQ(doc.m_arrPrintTask[1]->m_bChecked, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ReportPrintDlgTest, TasksAreTheirOwnCopiesAndTheDocumentKeepsThem) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kItemBudget));
    Command(dialog, IDC_ADD_TO_TASKS);
    Command(dialog, IDC_ADD_TO_TASKS);
    driver.AnswerMessageBox(IDNO);
    AnswerReportName("预算表-另存");
    Command(dialog, IDC_SAVE_REPORT_FORMAT);
    ASSERT_EQ(doc.m_arrPrintTask.GetSize(), 2);
    EXPECT_NE(doc.m_arrPrintTask[0], doc.m_arrPrintTask[1]);
    for (int i = 0; i < doc.m_arrPrintList.GetSize(); ++i)
        for (int j = 0; j < doc.m_arrPrintTask.GetSize(); ++j)
            EXPECT_NE(static_cast<void*>(doc.m_arrPrintList[i]),
                      static_cast<void*>(doc.m_arrPrintTask[j]));
    EXPECT_EQ(doc.m_arrPrintTask[0]->m_strObjectCaption,
              dialog.ShownSelection().m_strObjectCaption);
    EXPECT_EQ(doc.m_arrPrintTask[0]->m_bAppendClb, 1);
    EXPECT_EQ(TaskLabel(*doc.m_arrPrintTask[0]),
              CString(doc.m_arrPrintTask[0]->m_strName.str() + "-[" +
                      doc.m_arrPrintTask[0]->m_strObjectCaption.str() + "],附(装材表),(取费表)"));

    // Moving the second task up keeps the row with the task.
    SendMessage(Item(dialog, IDC_TASK_LIST), LB_SETCURSEL, 1, 0);
    doc.m_arrPrintTask[1]->m_strTemplate += " ";
    const PrintList* moved = doc.m_arrPrintTask[1];
    Command(dialog, IDC_TASK_UP);
    EXPECT_EQ(doc.m_arrPrintTask[0], moved);
    EXPECT_EQ(SendMessage(Item(dialog, IDC_TASK_LIST), LB_GETCURSEL, 0, 0), 0);

    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE> image = stored.Bytes();
    CLombDoc reread;
    CMemFile file(image.data(), static_cast<UINT>(image.size()));
    CArchive ar(&file, CArchive::load);
    reread.Serialize(ar);
    ASSERT_EQ(reread.m_arrPrintTask.GetSize(), 2);
    ASSERT_EQ(reread.m_arrPrintList.GetSize(), doc.m_arrPrintList.GetSize());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reread.m_arrPrintTask[i]->m_strTemplate, doc.m_arrPrintTask[i]->m_strTemplate);
        EXPECT_EQ(reread.m_arrPrintTask[i]->m_nObjectId, doc.m_arrPrintTask[i]->m_nObjectId);
    }
    EXPECT_EQ(reread.m_arrPrintList[reread.m_arrPrintList.GetSize() - 1]->m_strName,
              CString("预算表-另存"));
}

// "另存报表格式" never makes a second entry of a name without asking: "是" replaces the entry of
// that name with the layout shown, "否" keeps the format under a new name (a name in use is asked
// about again), "取消" keeps nothing. The name of another form is never taken: the desk says so and
// asks for another name; that of an earlier format of the same form is.
TEST_F(ReportPrintDlgTest, AFormatKeptUnderANameInUseIsAskedAbout) {
    struct Case {
        const char* what;
        std::vector<int> answers;       // to the question, in turn
        std::vector<const char*> names; // typed into the name dialog, in turn
        const char* added;              // the name of the entry added, if any
        const char* replaced;           // the entry replaced by the layout shown, if any
    };
    const Case cases[] = {
        {"replaced", {IDYES}, {}, nullptr, "安装工程预算表"},
        {"named anew", {IDNO}, {"预算表-无第二列"}, "预算表-无第二列", nullptr},
        {"named after a format of its form, which is replaced",
         {IDNO, IDYES},
         {"预算表-旧"},
         nullptr,
         "预算表-旧"},
        {"named after a format of its form, then anew",
         {IDNO, IDNO},
         {"预算表-旧", "预算表-2"},
         "预算表-2",
         nullptr},
        {"named after another form, which is never replaced, then anew",
         {IDNO, IDOK},
         {"安装工程取费表", "预算表-3"},
         "预算表-3",
         nullptr},
        {"named after another form, then cancelled", {IDNO, IDCANCEL}, {"杆塔明细表"}, nullptr,
         nullptr},
        {"cancelled", {IDCANCEL}, {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc& document = SampleDocument();
        CReportPrintDlg& dialog = Open(document);
        ShowReport(dialog, RowOfKind(document, kItemBudget));
        // A format of the budget form kept earlier under a name of its own.
        driver.AnswerMessageBox(IDNO);
        AnswerReportName("预算表-旧");
        Command(dialog, IDC_SAVE_REPORT_FORMAT);
        // A layout of its own: the second column switched off on screen.
        ASSERT_FALSE(HideSecondColumnOnScreen(dialog).IsEmpty());
        std::vector<PrintList> before(size_t(document.m_arrPrintList.GetSize()));
        for (size_t i = 0; i < before.size(); ++i)
            before[i].CopyFrom(*document.m_arrPrintList[int(i)]);

        const size_t boxes = driver.MessageBoxes().size();
        for (int answer : c.answers)
            driver.AnswerMessageBox(answer);
        for (const char* typed : c.names)
            AnswerReportName(typed);
        Command(dialog, IDC_SAVE_REPORT_FORMAT);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + c.answers.size());
        EXPECT_NE(driver.MessageBoxes().back().text.find("已有名为"), std::string::npos);

        // Every entry keeps its name; the one replaced is now the budget form with its layout.
        const auto& list = document.m_arrPrintList;
        ASSERT_EQ(list.GetSize(), int(before.size()) + (c.added ? 1 : 0));
        EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCOUNT, 0, 0), list.GetSize());
        for (size_t i = 0; i < before.size(); ++i) {
            const PrintList& entry = *list[int(i)];
            EXPECT_EQ(entry.m_strName, before[i].m_strName);
            const bool replaced = c.replaced && entry.m_strName == CString(c.replaced);
            EXPECT_EQ(entry.m_strTemplate != before[i].m_strTemplate, replaced) << i;
            if (replaced) {
                EXPECT_EQ(entry.m_nReportKind, kItemBudget);
            }
        }
        if (c.added) {
            const PrintList& added = *list[list.GetSize() - 1];
            EXPECT_EQ(added.m_strName, CString(c.added));
            EXPECT_EQ(added.m_nReportKind, kItemBudget);
        }
        dialog.DestroyWindow();
    }
}

// A double click on a task without a print object shows that task, so that the layout written
// back later goes into the task whose template is loaded, never into another.
TEST_F(ReportPrintDlgTest, ADoubleClickedTaskWithoutPrintObjectIsTheOneShown) {
    CReportPrintDlg& dialog = Open(doc);
    for (int kind : {kSubProjectSummary, kTowerList}) {
        ShowReport(dialog, RowOfKind(doc, kind));
        Command(dialog, IDC_ADD_TO_TASKS);
    }
    HWND tasks = Item(dialog, IDC_TASK_LIST);
    SendMessage(tasks, LB_SETCURSEL, 0, 0);
    Command(dialog, IDC_TASK_LIST, LBN_SELCHANGE);
    EXPECT_EQ(dialog.ShownTaskIndex(), 0);
    SendMessage(tasks, LB_SETCURSEL, 1, 0);
    Command(dialog, IDC_TASK_LIST, LBN_DBLCLK);
    EXPECT_EQ(dialog.ShownTaskIndex(), 1);
    EXPECT_EQ(dialog.ShownSelection().m_nReportKind, kTowerList);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    EXPECT_NE(doc.m_arrPrintTask[1]->m_strTemplate, doc.m_arrPrintTask[0]->m_strTemplate);
    EXPECT_EQ(doc.m_arrPrintTask[1]->m_nReportKind, kTowerList);
}

// A column hidden on screen in the browse tab reaches the entry's template when another entry is
// shown; the entry shown before keeps its own.
TEST_F(ReportPrintDlgTest, TheOnScreenLayoutIsWrittenBackIntoItsEntry) {
    CReportPrintDlg& dialog = Open(doc);
    const int budgetRow = RowOfKind(doc, kItemBudget);
    ShowReport(dialog, budgetRow);
    SelectTab(dialog, 1);
    const CString name = HideSecondColumnOnScreen(dialog);
    ASSERT_FALSE(name.IsEmpty());
    dialog.DisplayViewer()->UpdateView();
    const CString before = doc.m_arrPrintList[budgetRow]->m_strTemplate;

    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    EXPECT_NE(doc.m_arrPrintList[budgetRow]->m_strTemplate, before);
    ShowReport(dialog, budgetRow);
    BOOL visible = TRUE;
    dialog.DisplayViewer()->GetColumnVisible(CComBSTR(name), &visible);
    EXPECT_FALSE(visible);
}

// Columns switched off in the print-columns dialog: the report hides them, the entry keeps the
// layout when another entry is shown, and a template saved as a "*.rpt" file carries it into
// another document.
TEST_F(ReportPrintDlgTest, ColumnsSwitchedOffTravelThroughTheEntryAndAnRptFile) {
    CReportPrintDlg& dialog = Open(doc);
    const int budgetRow = RowOfKind(doc, kItemBudget);
    ShowReport(dialog, budgetRow);
    const std::vector<PrintColumn> before = CollectPrintColumns(dialog.Report());
    ASSERT_GE(before.size(), 3u);
    ASSERT_TRUE(before[1].m_bVisible);

    driver.WhenStalled([] {
        HWND box = WindowCaptioned("设置打印列");
        ASSERT_TRUE(box);
        HWND list = GetDlgItem(box, IDC_PRINT_COLUMN_LIST);
        SendMessage(list, LB_SETCHECK, 1, BST_UNCHECKED);
        SendMessage(list, LB_SETCURSEL, 1, 0);
        SendMessage(box, WM_COMMAND, MAKEWPARAM(IDC_PRINT_COLUMN_LIST, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list));
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    Command(dialog, IDC_PRINT_COLUMNS);
    std::vector<PrintColumn> after = CollectPrintColumns(dialog.Report());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_FALSE(after[1].m_bVisible);
    EXPECT_TRUE(after[0].m_bVisible && after[2].m_bVisible);
    EXPECT_GE(PreviewPages(dialog), 1);

    // Kept as a file, written whole (no temporary file is left beside it).
    const std::filesystem::path rpt = folder / "预算表-无第二列.rpt";
    driver.AnswerCommonDialog(
        [&](ui::CommonDialogKind, HWND box) { ui::AnswerFileDialog(box, rpt.string()); });
    Command(dialog, IDC_SAVE_REPORT_FILE);
    ASSERT_TRUE(std::filesystem::exists(rpt));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);

    // Showing another entry writes the layout back into the budget entry.
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    ShowReport(dialog, budgetRow);
    EXPECT_FALSE(CollectPrintColumns(dialog.Report())[1].m_bVisible);

    ::setenv("LOMB_PRINT_OUTPUT", (folder / "kept.pdf").c_str(), 1);
    ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);

    // Another estimate's desk loads the file ("增加", "从文件装载..."): an entry of the budget form
    // named after the file, which prints the same text.
    CLombDoc& other = SampleDocument();
    CReportPrintDlg& second = Open(other);
    const int count = other.m_arrPrintList.GetSize();
    LoadReportFile(second, rpt, 0);
    ASSERT_EQ(other.m_arrPrintList.GetSize(), count + 1);
    const PrintList& loaded = *other.m_arrPrintList[count];
    EXPECT_EQ(loaded.m_strName, CString("预算表-无第二列"));
    EXPECT_EQ(loaded.m_nReportKind, kItemBudget);
    ShowReport(second, count);
    EXPECT_FALSE(CollectPrintColumns(second.Report())[1].m_bVisible);
    ::setenv("LOMB_PRINT_OUTPUT", (folder / "loaded.pdf").c_str(), 1);
    ASSERT_EQ(second.PrintViewer()->Print(FALSE), S_OK);
    EXPECT_EQ(gdi::test::RunTool("pdftotext -layout", folder / "loaded.pdf"),
              gdi::test::RunTool("pdftotext -layout", folder / "kept.pdf"));
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
}

// A report file is outside input: a pipe, a device, a file far larger than a template or one
// that is no template makes no entry and says so, without waiting on the file; a template whose
// report the catalogue does not name is the form of the row selected.
TEST_F(ReportPrintDlgTest, AReportFileThatIsNoTemplateMakesNoEntry) {
    const std::filesystem::path pipe = folder / "pipe.rpt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path device = folder / "zero.rpt";
    std::filesystem::create_symlink("/dev/zero", device);
    const std::filesystem::path large = folder / "large.rpt";
    std::ofstream(large) << "Object Report\n";
    std::filesystem::resize_file(large, 64u << 20);
    const std::filesystem::path garbage = folder / "garbage.rpt";
    std::ofstream(garbage, std::ios::binary) << "\x01\x02 not a template \xff";
    // A form of its own name: the towers' template under another report name.
    const std::filesystem::path renamed = folder / "自定义杆塔表.rpt";
    {
        FormRun run;
        run.UseShippedTemplate(kTowerList);
        ASSERT_EQ(run.Report()->put_Name(CComBSTR("自定义杆塔表")), S_OK);
        BOOL saved = FALSE;
        run.Report()->SaveToFile(CComBSTR(CString(renamed.string())), &saved);
        ASSERT_TRUE(saved);
    }
    struct Case {
        std::filesystem::path file;
        int selectedKind;  // the kind of the row selected in the load dialog
        int kind;          // of the entry made; 0 for none
        const char* told;  // in the last message
    };
    const Case cases[] = {
        {pipe, kTowerList, 0, "不是报表格式文件"},
        {device, kTowerList, 0, "不是报表格式文件"},
        {large, kTowerList, 0, "不是报表格式文件"},
        {garbage, kTowerList, 0, "无法读取"},
        {renamed, kTerrainTable, kTerrainTable, nullptr},
    };
    CReportPrintDlg& dialog = Open(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const int count = doc.m_arrPrintList.GetSize();
        const size_t boxes = driver.MessageBoxes().size();
        LoadReportFile(dialog, c.file, RowOfKind(doc, c.selectedKind));
        EXPECT_EQ(doc.m_arrPrintList.GetSize(), count + (c.kind ? 1 : 0));
        if (c.kind) {
            EXPECT_EQ(doc.m_arrPrintList[count]->m_nReportKind, c.kind);
            EXPECT_EQ(driver.MessageBoxes().size(), boxes);
            continue;
        }
        ASSERT_GT(driver.MessageBoxes().size(), boxes);
        EXPECT_NE(driver.MessageBoxes().back().text.find(c.told), std::string::npos)
            << driver.MessageBoxes().back().text;
    }
}

// The columns dialog clicked as the user clicks it: the box of the row already selected is
// cleared (no selection change follows), and the column it names does not print.
TEST_F(ReportPrintDlgTest, AColumnClearedOnItsSelectedRowIsSwitchedOff) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kItemBudget));
    ASSERT_TRUE(CollectPrintColumns(dialog.Report()).at(1).m_bVisible);

    // Input inside a step is only queued: one click per step, and OK once both were taken.
    const auto clickRow = [this](bool onBox) {
        HWND list = GetDlgItem(WindowCaptioned("设置打印列"), IDC_PRINT_COLUMN_LIST);
        ASSERT_TRUE(list);
        RECT row;
        SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        const int x = onBox ? row.left + 6 : (row.left + row.right) / 2;
        driver.Click(list, POINT{x, (row.top + row.bottom) / 2});
    };
    driver.WhenStalled([clickRow] { clickRow(false); }); // selects row 1
    driver.WhenStalled([this] { driver.Advance(600); });
    driver.WhenStalled([clickRow] { clickRow(true); }); // clears its box
    driver.WhenStalled([] {
        HWND box = WindowCaptioned("设置打印列");
        ASSERT_EQ(SendMessage(GetDlgItem(box, IDC_PRINT_COLUMN_LIST), LB_GETCHECK, 1, 0),
                  BST_UNCHECKED);
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    Command(dialog, IDC_PRINT_COLUMNS);
    EXPECT_FALSE(CollectPrintColumns(dialog.Report()).at(1).m_bVisible);
}

TEST_F(ReportPrintDlgTest, TypedPageNumbersAreTakenWithinTheirRanges) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kItemFees));
    struct Case {
        const char* start;
        const char* total;
        int startTaken;
        int totalTaken;
    };
    const Case cases[] = {{"5", "20", 5, 20}, {"500", "9999", 100, 100}, {"0", "", 1, 0}};
    for (const Case& c : cases) {
        SetDlgItemText(dialog.m_hWnd, IDC_START_PAGE, c.start);
        SetDlgItemText(dialog.m_hWnd, IDC_TOTAL_PAGES, c.total);
        Command(dialog, IDC_SET_PAGE_NUMBERS);
        EXPECT_EQ(int(GetDlgItemInt(dialog.m_hWnd, IDC_START_PAGE, nullptr, TRUE)), c.startTaken);
        EXPECT_EQ(int(GetDlgItemInt(dialog.m_hWnd, IDC_TOTAL_PAGES, nullptr, TRUE)), c.totalTaken);
        const auto parameter = [&](const char* name) {
            CComPtr<IFVParameter> p;
            LONG value = -1;
            if (SUCCEEDED(dialog.Report()->ParameterByName(CComBSTR(name), &p)) && p)
                p->get_AsInteger(&value);
            return int(value);
        };
        EXPECT_EQ(parameter("页号"), c.startTaken - 1) << c.start;
        EXPECT_EQ(parameter("总页号"), c.totalTaken) << c.total;
    }
}

// "设置页码" numbers the form shown, at once: each format of the catalogue with a start page and a
// total, the first page read back from the print. A total of 0 is the form's own page count.
TEST_F(ReportPrintDlgTest, PageNumbersApplyToTheShownForm) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kItemFees));
    const std::string own = std::to_string(PreviewPages(dialog));
    ASSERT_GT(PreviewPages(dialog), 1);
    struct Case {
        const char* format;
        const char* start;
        const char* total;
        std::string shown;  // on the first page, blanks aside
        std::string absent; // not on it
    };
    const Case cases[] = {
        {"第X页 共Y页", "1", "0", "第1页共" + own + "页", "共0页"},
        {"第X页 共Y页", "5", "20", "第5页共20页", "第1页"},
        {"第X页", "3", "0", "第3页", "共"},
        {"- X -", "1", "0", "-1-", "第1页"},
        {"X/Y", "2", "0", "2/" + own, "第"},
        {"X/Y", "1", "100", "1/100", "第"},
        {"不显示页码", "1", "0", "", "第1页"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.start + " " + c.total);
        HWND formats = Item(dialog, IDC_PAGE_FORMAT);
        const LRESULT row = SendMessage(formats, CB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(c.format));
        ASSERT_GE(row, 0);
        SendMessage(formats, CB_SETCURSEL, WPARAM(row), 0);
        SetDlgItemText(dialog.m_hWnd, IDC_START_PAGE, c.start);
        SetDlgItemText(dialog.m_hWnd, IDC_TOTAL_PAGES, c.total);
        Command(dialog, IDC_SET_PAGE_NUMBERS);
        for (const auto& file : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(file.path());
        ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
        const std::string first = PrintedPages().at(0);
        EXPECT_NE(first.find(c.shown), std::string::npos) << first;
        EXPECT_EQ(first.find(c.absent), std::string::npos) << first;
    }
}

// The page-number edits hold their widest numbers whole: no digit is cut by the box.
TEST_F(ReportPrintDlgTest, ThePageNumberEditsHoldTheirWidestNumbers) {
    CReportPrintDlg& dialog = Open(doc);
    for (int id : {IDC_START_PAGE, IDC_TOTAL_PAGES}) {
        HWND edit = Item(dialog, id);
        SetWindowText(edit, "100");
        RECT format;
        SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        HDC dc = GetDC(edit);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(edit, WM_GETFONT, 0, 0)));
        SIZE text;
        GetTextExtentPoint32(dc, "100", 3, &text);
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
        EXPECT_LE(text.cx, format.right - format.left) << id;
    }
}

// The notes form is edited in the browse tab; the preview tab takes the edit into the document.
TEST_F(ReportPrintDlgTest, NotesEditedInTheBrowseTabGoIntoTheDocument) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kCompilationNotes));
    SelectTab(dialog, 1);
    HWND notes = Item(dialog, IDC_NOTES_EDIT);
    ASSERT_TRUE(IsWindowVisible(notes));
    doc.SetModifiedFlag(FALSE);
    driver.Click(notes);
    driver.Type("Extra note 42");
    SelectTab(dialog, 0);
    EXPECT_NE(doc.m_strNotesText.str().find("Extra note 42"), std::string::npos);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(IsWindowVisible(Item(dialog, IDC_PRINT_VIEWER)));
    // The form is generated again with the edited notes.
    ASSERT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
    const std::vector<std::string> printed = PrintedPages();
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed[0].find("Extranote42"), std::string::npos) << printed[0];

    // Closing the dialog keeps an edit made since.
    SelectTab(dialog, 1);
    driver.Click(notes);
    driver.Type(" and 43");
    dialog.DestroyWindow();
    EXPECT_NE(doc.m_strNotesText.str().find("43"), std::string::npos);
}

// The report-list commands: adding catalogue rows after the entries, deleting the selected entry,
// and reloading the whole catalogue, which brings every template back as shipped.
TEST_F(ReportPrintDlgTest, ReportListCommandsAddDeleteAndReload) {
    CReportPrintDlg& dialog = Open(doc);
    HWND list = Item(dialog, IDC_REPORT_LIST);
    const int count = doc.m_arrPrintList.GetSize();
    const CString shipped = doc.m_arrPrintList[0]->m_strTemplate;
    doc.m_arrPrintList[0]->m_strTemplate += " ";

    driver.WhenStalled([] {
        HWND box = WindowCaptioned("装载报表");
        ASSERT_TRUE(box);
        HWND rows = GetDlgItem(box, IDC_LOAD_REPORT_LIST);
        SendMessage(rows, LB_SETCHECK, 1, BST_CHECKED);
        SendMessage(rows, LB_SETCHECK, 2, BST_CHECKED);
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    Command(dialog, IDC_ADD_REPORTS);
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    ASSERT_EQ(doc.m_arrPrintList.GetSize(), count + 2);
    EXPECT_EQ(doc.m_arrPrintList[count]->m_strName, catalogue[1].m_strName);
    EXPECT_EQ(doc.m_arrPrintList[count + 1]->m_strName, catalogue[2].m_strName);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), count + 2);
    EXPECT_NE(doc.m_arrPrintList[0]->m_strTemplate, shipped); // existing entries stay

    SendMessage(list, LB_SETCURSEL, WPARAM(count), 0);
    Command(dialog, IDC_DELETE_REPORT);
    EXPECT_EQ(doc.m_arrPrintList.GetSize(), count + 1);
    EXPECT_EQ(doc.m_arrPrintList[count]->m_strName, catalogue[2].m_strName);
    SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0);
    Command(dialog, IDC_DELETE_REPORT);
    EXPECT_EQ(doc.m_arrPrintList.GetSize(), count + 1);

    Command(dialog, IDC_RELOAD_REPORTS);
    ASSERT_EQ(doc.m_arrPrintList.GetSize(), int(catalogue.size()));
    EXPECT_EQ(doc.m_arrPrintList[0]->m_strTemplate, shipped);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), LRESULT(catalogue.size()));
    EXPECT_FALSE(dialog.IsEntryShown());
}

// Dialog 310: maximised, its print viewer with the template's properties over the whole client
// area, showing the form.
// The separate preview shows the form maximised, its viewer down to the status line along its
// bottom, which says what became of a job printed from it: the preview stands over the desk.
TEST_F(ReportPrintDlgTest, TheSeparatePreviewShowsTheFormUntilClosed) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    bool seen = false;
    HWND shown = nullptr;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows()) {
            if (!IsWindowVisible(window) ||
                ui::GetWindowText(window).str().rfind("打印预览", 0) != 0)
                continue;
            seen = true;
            shown = window;
            auto* preview = dynamic_cast<CReportPreviewDlg*>(CWnd::FromHandlePermanent(window));
            ASSERT_NE(preview, nullptr);
            EXPECT_TRUE(preview->IsZoomed());
            ASSERT_TRUE(preview->IsReady());
            IFVPrintViewer* viewer = preview->PrintViewer();
            SHORT columns = 0, rows = 0, zoom = 0, pages = 0;
            BOOL ruler = FALSE, toolbar = FALSE;
            FVPrintViewMode mode{};
            viewer->get_ColPages(&columns);
            viewer->get_RowPages(&rows);
            viewer->get_ZoomPercent(&zoom);
            viewer->get_ShowRuler(&ruler);
            viewer->get_ShowToolbar(&toolbar);
            viewer->get_ViewMode(&mode);
            viewer->get_PageCount(&pages);
            EXPECT_EQ(std::vector<int>({columns, rows, zoom, ruler, toolbar, int(mode)}),
                      std::vector<int>({3, 2, 100, TRUE, TRUE, 1}));
            EXPECT_GE(pages, 1);
            RECT client, placed, line;
            ::GetClientRect(window, &client);
            ::GetWindowRect(::GetDlgItem(window, IDC_SEPARATE_PRINT_VIEWER), &placed);
            ::GetWindowRect(::GetDlgItem(window, IDC_SEPARATE_PREVIEW_STATUS), &line);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&line), 2);
            EXPECT_EQ(placed.right, client.right);
            EXPECT_EQ(placed.bottom, line.top);
            EXPECT_EQ(std::make_pair(line.right, line.bottom),
                      std::make_pair(client.right, client.bottom));
            // "打印" on the preview's toolbar, to the PDF printer.
            driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND box) {
                ui::AnswerPrintDialog(box, {.printer = gdi::kPdfPrinterName});
            });
            HWND buttons = nullptr;
            ::EnumChildWindows(::GetDlgItem(window, IDC_SEPARATE_PRINT_VIEWER), [&](HWND child) {
                if (ui::GetClassName(child).str() == TOOLBARCLASSNAME)
                    buttons = child;
                return true;
            });
            ASSERT_TRUE(buttons);
            driver.Click(buttons, fvtest::ToolbarButtonCentre(
                                      buttons, fvegn::CFVPrintViewer::kCommandPrint));
        }
    });
    driver.WhenStalled([&] {
        ASSERT_TRUE(shown);
        const std::string said =
            ui::GetWindowText(::GetDlgItem(shown, IDC_SEPARATE_PREVIEW_STATUS)).str();
        EXPECT_EQ(said, "PDF 文件已写入：" + gdi::LastPrintOutput());
        PostMessage(shown, WM_COMMAND, IDOK, 0);
    });
    Command(dialog, IDC_SEPARATE_PREVIEW);
    EXPECT_TRUE(seen);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(PrintedPages().size(), size_t(PreviewPages(dialog)));
    EXPECT_GE(PreviewPages(dialog), 1);
}

// The viewers and the notes editor share the place right of the lists, to the dialog's right
// edge and down to its status line, which runs along its bottom.
TEST_F(ReportPrintDlgTest, TheViewersFollowTheDialogsSize) {
    CReportPrintDlg& dialog = Open(doc);
    for (SIZE size : {SIZE{1100, 760}, SIZE{1400, 900}}) {
        dialog.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        driver.Pump();
        RECT client, line;
        dialog.GetClientRect(&client);
        HWND status = Item(dialog, IDC_DESK_STATUS);
        ASSERT_TRUE(status && IsWindowVisible(status));
        GetWindowRect(status, &line);
        dialog.ScreenToClient(&line);
        EXPECT_EQ(std::vector<LONG>({line.left, line.right, line.bottom}),
                  std::vector<LONG>({0, client.right, client.bottom}));
        EXPECT_GT(line.bottom - line.top, 0);
        for (int id : {IDC_PRINT_VIEWER, IDC_DISPLAY_VIEWER, IDC_NOTES_EDIT}) {
            RECT placed;
            GetWindowRect(Item(dialog, id), &placed);
            dialog.ScreenToClient(&placed);
            EXPECT_EQ(placed.right, client.right) << id;
            EXPECT_EQ(placed.bottom, line.top) << id;
        }
    }
}

// On a screen of 1024 x 768 the desk fits; made as small as its window manager lets it be (its
// minimum tracking size), or as large as the screen, every control stands whole inside it and
// beside the others, and each list keeps rows in sight. The report list, whose forms no longer
// all fit, scrolls under the wheel to its last form while the keyboard is in the task list.
TEST_F(ReportPrintDlgTest, TheDeskFitsASmallScreenDownToItsSmallestSize) {
    // The desktop's own fonts, whose rows the lists hold.
    const gdi::test::ScopedRealFonts realFonts;
    constexpr SIZE kScreen{1024, 768};
    driver.UseScreen(kScreen);
    CReportPrintDlg& dialog = Open(doc);
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_TRUE(CRect(0, 0, kScreen.cx, kScreen.cy).PtInRect(window.BottomRight() - CSize(1, 1)));
    // The limits the window manager is given: the window system's defaults (for a dialog, its
    // template's size) as the desk's layout answers them.
    const MINMAXINFO limits = ui::QueryMinMaxInfo(dialog.m_hWnd);
    const CSize smallest(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
    // Room for a window manager's title bar too.
    EXPECT_LE(smallest.cx, kScreen.cx);
    EXPECT_LE(smallest.cy, kScreen.cy - GetSystemMetrics(SM_CYCAPTION));
    auto placeOf = [&](HWND control) {
        CRect place;
        ::GetWindowRect(control, &place);
        dialog.ScreenToClient(&place);
        return place;
    };
    for (const CSize size : {smallest, CSize(kScreen.cx, kScreen.cy)}) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        dialog.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER);
        driver.Pump();
        dialog.GetWindowRect(&window);
        EXPECT_EQ(window.Size(), size);
        CRect client;
        dialog.GetClientRect(&client);
        std::vector<HWND> controls;
        for (HWND child = ::GetWindow(dialog.m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(child))
                continue;
            const CRect place = placeOf(child);
            CRect inside;
            inside.IntersectRect(&place, &client);
            EXPECT_EQ(inside, place) << ui::GetClassName(child).str() << " "
                                     << ui::GetWindowText(child).str() << " sticks out";
            // Group boxes hold controls; the size grip lies over the corner of what is beneath.
            const LONG_PTR style = ::GetWindowLongPtr(child, GWL_STYLE);
            const CString className = ui::GetClassName(child);
            const bool groupBox =
                (style & BS_TYPEMASK) == BS_GROUPBOX && className.CompareNoCase("BUTTON") == 0;
            const bool grip = (style & SBS_SIZEGRIP) && className.CompareNoCase("SCROLLBAR") == 0;
            if (!groupBox && !grip)
                controls.push_back(child);
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const CRect a = placeOf(controls[i]), b = placeOf(controls[j]);
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&a, &b))
                    << ui::GetClassName(controls[i]).str() << " "
                    << ui::GetWindowText(controls[i]).str() << " over "
                    << ui::GetClassName(controls[j]).str() << " "
                    << ui::GetWindowText(controls[j]).str();
            }
        for (int id : {IDC_REPORT_LIST, IDC_TASK_LIST}) {
            CRect list;
            ::GetClientRect(Item(dialog, id), &list);
            EXPECT_GE(list.Height(), 3 * int(SendMessage(Item(dialog, id), LB_GETITEMHEIGHT, 0, 0)))
                << id;
        }
    }
    // At the smallest size the report list scrolls to its last form, under the wheel.
    dialog.SetWindowPos(nullptr, 0, 0, smallest.cx, smallest.cy, SWP_NOZORDER);
    driver.Pump();
    HWND reports = Item(dialog, IDC_REPORT_LIST);
    ::SetFocus(Item(dialog, IDC_TASK_LIST));
    ASSERT_TRUE(::GetWindowLongPtr(reports, GWL_STYLE) & WS_VSCROLL);
    const int last = int(SendMessage(reports, LB_GETCOUNT, 0, 0)) - 1;
    CRect list, row;
    ::GetClientRect(reports, &list);
    for (int turn = 0; turn < 10; ++turn) {
        SendMessage(reports, LB_GETITEMRECT, WPARAM(last), reinterpret_cast<LPARAM>(&row));
        if (row.bottom <= list.bottom)
            break;
        driver.Wheel(reports, list.CenterPoint(), -WHEEL_DELTA);
    }
    EXPECT_LE(row.bottom, list.bottom);
    EXPECT_EQ(::GetFocus(), Item(dialog, IDC_TASK_LIST));
    // "装载报表" lists the whole catalogue: its last form too is reached under the wheel, a turn
    // each time the dialog waits.
    HWND box = nullptr;
    HWND catalogue = nullptr;
    auto lastFormShown = [&] {
        CRect rows, lastRow;
        ::GetClientRect(catalogue, &rows);
        const int lastForm = int(SendMessage(catalogue, LB_GETCOUNT, 0, 0)) - 1;
        SendMessage(catalogue, LB_GETITEMRECT, WPARAM(lastForm),
                    reinterpret_cast<LPARAM>(&lastRow));
        return lastRow.bottom <= rows.bottom;
    };
    auto turnUnlessShown = [&] {
        CRect rows;
        ::GetClientRect(catalogue, &rows);
        if (!lastFormShown())
            driver.Wheel(catalogue, rows.CenterPoint(), -WHEEL_DELTA);
    };
    driver.WhenStalled([&] {
        box = WindowCaptioned("装载报表");
        ASSERT_TRUE(box);
        catalogue = GetDlgItem(box, IDC_LOAD_REPORT_LIST);
        EXPECT_TRUE(::GetWindowLongPtr(catalogue, GWL_STYLE) & WS_VSCROLL);
        EXPECT_FALSE(lastFormShown());
        turnUnlessShown();
    });
    for (int turn = 0; turn < 5; ++turn)
        driver.WhenStalled(turnUnlessShown);
    bool reached = false;
    driver.WhenStalled([&] {
        reached = lastFormShown();
        PostMessage(box, WM_COMMAND, IDCANCEL, 0);
    });
    Command(dialog, IDC_ADD_REPORTS);
    EXPECT_TRUE(reached);
}

// As the child frame opens it: modal, maximised; Enter does not close it, Esc does.
TEST_F(ReportPrintDlgTest, TheChildFramesEntryPointRunsTheDialogModally) {
    HWND seen = nullptr;
    driver.WhenStalled([&] {
        seen = WindowCaptioned("报表打印");
        ASSERT_TRUE(seen);
        EXPECT_TRUE(IsZoomed(seen));
        PostMessage(seen, WM_COMMAND, IDOK, 0);
    });
    driver.WhenStalled([&] {
        EXPECT_TRUE(IsWindow(seen));
        PostMessage(seen, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(RunReportPrintDialog(doc, nullptr), IDCANCEL);
    EXPECT_TRUE(seen);
    EXPECT_EQ(driver.PendingSteps(), 0u);
}

// Right after it opens the focus is in the report list, and Escape closes the desk as it closes
// every dialog; so it does after a form was shown.
TEST_F(ReportPrintDlgTest, EscapeClosesTheDeskRightAfterItOpens) {
    for (bool showForm : {false, true}) {
        SCOPED_TRACE(showForm);
        HWND seen = nullptr;
        driver.WhenStalled([&] {
            seen = WindowCaptioned("报表打印");
            ASSERT_TRUE(seen);
            HWND list = GetDlgItem(seen, IDC_REPORT_LIST);
            EXPECT_EQ(GetFocus(), list);
            if (showForm) {
                SendMessage(list, LB_SETCURSEL, WPARAM(RowOfKind(doc, kSubProjectSummary)), 0);
                driver.DoubleClick(list, POINT{10, 5});
            }
            driver.Press(VK_ESCAPE);
        });
        EXPECT_EQ(RunReportPrintDialog(doc, nullptr), IDCANCEL);
        EXPECT_TRUE(seen);
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
}

// The desk by the keys alone: Enter on a form of the report list previews it, as a double-click
// does; then Tab goes round every control of the desk once, the preview and the buttons of its
// toolbar included, and comes back to the list; the print button is pressed with Space.
TEST_F(ReportPrintDlgTest, TheKeysReachEveryControlOfTheDeskOnceAndEnterPreviewsAForm) {
    CReportPrintDlg& dialog = Open(doc);
    HWND list = Item(dialog, IDC_REPORT_LIST);
    ASSERT_EQ(GetFocus(), list);
    const int row = RowOfKind(doc, kSubProjectSummary);
    driver.Press(VK_HOME);
    for (int i = 0; i < row; ++i)
        driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    ASSERT_TRUE(dialog.IsEntryShown());
    EXPECT_EQ(dialog.ShownReportIndex(), row);
    EXPECT_GE(PreviewPages(dialog), 1);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "Enter does not close the desk";

    // Every control Tab may reach: shown, enabled tab stops, inner ones of the viewer too.
    std::multiset<HWND> stops;
    std::function<void(HWND)> collect = [&](HWND parent) {
        for (HWND child = GetWindow(parent, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child))
                continue;
            if ((GetWindowLongPtr(child, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(child))
                stops.insert(child);
            collect(child);
        }
    };
    collect(dialog.m_hWnd);
    HWND viewer = Item(dialog, IDC_PRINT_VIEWER);
    HWND toolbar = nullptr;
    for (HWND child = GetWindow(viewer, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ui::GetClassName(child) == TOOLBARCLASSNAME)
            toolbar = child;
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(stops.count(toolbar), 1u) << "the preview's buttons take the keyboard";
    int boxes = 0; // the page number and the zoom
    for (HWND child = GetWindow(toolbar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ui::GetClassName(child) == "EDIT") {
            ++boxes;
            EXPECT_EQ(stops.count(child), 1u) << "a box of the preview's toolbar takes the keyboard";
        }
    EXPECT_EQ(boxes, 2);
    std::multiset<HWND> reached;
    for (size_t i = 0; i < stops.size() + 2 && (i == 0 || GetFocus() != list); ++i) {
        driver.Press(VK_TAB);
        reached.insert(GetFocus());
    }
    EXPECT_EQ(GetFocus(), list) << "Tab comes round to the list again";
    EXPECT_EQ(reached, stops) << "each control once";
    // Shift+Tab goes the same way back.
    std::multiset<HWND> back;
    for (size_t i = 0; i < stops.size() + 2 && (i == 0 || GetFocus() != list); ++i) {
        driver.Press(VK_TAB, ui::TestDriver::Shift);
        back.insert(GetFocus());
    }
    EXPECT_EQ(back, stops);

    // On the toolbar: its first button is the print button; Space presses it.
    for (int i = 0; i < int(stops.size()) && GetFocus() != toolbar; ++i)
        driver.Press(VK_TAB);
    ASSERT_EQ(GetFocus(), toolbar);
    driver.Press(VK_HOME);
    driver.Press(VK_SPACE);
    ASSERT_FALSE(driver.CommonDialogs().empty()) << "the print button asks for the printer";
    EXPECT_EQ(driver.CommonDialogs().back().kind, ui::CommonDialogKind::Print);
    EXPECT_TRUE(dialog.IsWindowVisible());
}

// With the focus in either viewer, one Escape closes the desk too: the page clicked in "预览",
// the grid clicked in "浏览及布局". (The desk is modeless here, so closing hides it.)
TEST_F(ReportPrintDlgTest, OneEscapeClosesTheDeskFromEitherViewer) {
    for (int tab : {0, 1}) { // "预览", "浏览及布局"
        SCOPED_TRACE(tab);
        CReportPrintDlg& dialog = Open(doc);
        DoubleClickRow(dialog, RowOfKind(doc, kSubProjectSummary));
        ASSERT_TRUE(dialog.IsEntryShown());
        if (tab == 1)
            SelectTab(dialog, tab);
        HWND viewer = Item(dialog, tab == 1 ? IDC_DISPLAY_VIEWER : IDC_PRINT_VIEWER);
        ASSERT_TRUE(IsWindowVisible(viewer));
        RECT client;
        ::GetClientRect(viewer, &client);
        driver.Click(viewer, POINT{client.right / 2, client.bottom / 2});
        ASSERT_TRUE(GetFocus() == viewer || IsChild(viewer, GetFocus()));
        driver.Press(VK_ESCAPE);
        EXPECT_FALSE(dialog.IsWindowVisible());
        dialog.DestroyWindow();
    }
}

// Escape while a column of the browse grid is moved or sized ends the drag and nothing changes;
// the desk stays open, and the next Escape closes it.
TEST_F(ReportPrintDlgTest, EscapeDuringAColumnDragEndsTheDragAndTheNextClosesTheDesk) {
    // The name of the title cell at a point of the display viewer; empty where there is none.
    const auto titleAt = [](CReportPrintDlg& dialog, POINT point) {
        CComPtr<IFVColumnTitleCell> cell;
        dialog.DisplayViewer()->GetTitleCellFromPos(static_cast<SHORT>(point.x),
                                                    static_cast<SHORT>(point.y), &cell);
        CComBSTR name;
        if (cell)
            cell->get_Name(&name);
        return name ? std::string(name) : std::string();
    };
    enum class Drag { Move, Size };
    for (Drag drag : {Drag::Move, Drag::Size}) {
        SCOPED_TRACE(drag == Drag::Move ? "moving the first column" : "sizing the first column");
        CReportPrintDlg& dialog = Open(doc);
        DoubleClickRow(dialog, RowOfKind(doc, kSubProjectSummary));
        SelectTab(dialog, 1);
        HWND viewer = Item(dialog, IDC_DISPLAY_VIEWER);
        RECT client;
        ::GetClientRect(viewer, &client);
        // The first title cell from the top left, and where the next one starts on its row.
        POINT first{-1, -1};
        for (int y = 0; y < client.bottom && first.x < 0; y += 2)
            for (int x = 0; x < client.right && first.x < 0; x += 2)
                if (!titleAt(dialog, POINT{x, y}).empty())
                    first = POINT{x, y + 4};
        ASSERT_GE(first.x, 0) << "no column title on screen";
        const std::string firstTitle = titleAt(dialog, first);
        int next = first.x;
        while (next < client.right && titleAt(dialog, POINT{next, first.y}) == firstTitle)
            ++next;
        const std::string nextTitle = titleAt(dialog, POINT{next, first.y});
        ASSERT_FALSE(nextTitle.empty());
        const POINT from = drag == Drag::Move ? POINT{(first.x + next) / 2, first.y}
                                              : POINT{next - 1, first.y};
        const POINT to{next + 60, first.y};

        driver.MouseDown(viewer, from);
        driver.MouseMove(viewer, to);
        driver.Press(VK_ESCAPE);
        EXPECT_TRUE(dialog.IsWindowVisible());
        driver.MouseUp(viewer, to);
        EXPECT_EQ(titleAt(dialog, POINT{next - 3, first.y}), firstTitle);
        EXPECT_EQ(titleAt(dialog, POINT{next + 1, first.y}), nextTitle);
        driver.Press(VK_ESCAPE);
        EXPECT_FALSE(dialog.IsWindowVisible());
        dialog.DestroyWindow();
    }
}

// Escape while a page of the preview is dragged puts the page back where the drag began and ends
// the drag; the desk stays open, and the next Escape closes it.
TEST_F(ReportPrintDlgTest, EscapeDuringAPageDragPutsThePageBackAndTheNextClosesTheDesk) {
    CReportPrintDlg& dialog = Open(doc);
    DoubleClickRow(dialog, RowOfKind(doc, kSubProjectSummary));
    ASSERT_TRUE(dialog.IsEntryShown());
    ASSERT_EQ(dialog.PrintViewer()->put_ZoomPercent(300), S_OK);
    HWND viewer = Item(dialog, IDC_PRINT_VIEWER);
    HWND view = nullptr; // the page view: the viewer's tallest part
    int tallest = 0;
    for (HWND child = GetWindow(viewer, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        ::GetClientRect(child, &rect);
        if (rect.bottom > tallest) {
            tallest = rect.bottom;
            view = child;
        }
    }
    ASSERT_TRUE(view);
    RECT client;
    ::GetClientRect(view, &client);
    const POINT from{client.right / 2, client.bottom / 2};
    const POINT to{from.x - 40, from.y - 60};
    const int across = GetScrollPos(view, SB_HORZ);
    const int down = GetScrollPos(view, SB_VERT);

    driver.MouseDown(view, from);
    driver.MouseMove(view, to);
    ASSERT_NE(GetScrollPos(view, SB_VERT), down) << "the drag did not move the page";
    driver.Press(VK_ESCAPE);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(GetScrollPos(view, SB_HORZ), across);
    EXPECT_EQ(GetScrollPos(view, SB_VERT), down);
    // The drag has ended: the page no longer follows the mouse.
    driver.MouseMove(view, POINT{from.x, from.y + 80});
    EXPECT_EQ(GetScrollPos(view, SB_VERT), down);
    driver.MouseUp(view, from);
    driver.Press(VK_ESCAPE);
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
}

// The sample's 导线架设, under 架线工程 of 架空线路本体工程, priced from fee table 1 and material
// table 3.
xm& LinkedLeaf(CLombDoc& doc) {
    xm& leaf = *doc.m_arrZxm[0]->m_xms.GetAt(4)->m_xms.GetAt(0);
    EXPECT_EQ(leaf.m_strName, CString("导线架设"));
    return leaf;
}

// The faults that keep a calculation's totals from being printed: a figure it cannot hold, a fee
// formula it cannot read (as an older estimate may hold one), a fee formula that fails on an
// item's figures, a code two items of a fee table hold, links to tables the estimate does not
// have, and sub-project formulas that give no figure, each with the message it gives.
struct CalculationFaultCase {
    const char* what;
    std::function<void(CLombDoc&)> make;
    std::string told;
    std::string leftOut = {}; // the warning of a sub-project the total no longer counts, if any
};
std::vector<CalculationFaultCase> CalculationFaults() {
    return {
        {"a figure past the range",
         [](CLombDoc& doc) {
             doc.m_arrZxm.InsertAt(0, new zxm(doc.m_nNextZxmId++, "", "超限", 0, "10000000000*10000000000"));
             // The total counts it.
             doc.m_arrZxm[doc.m_arrZxm.GetSize() - 1]->m_strFormula += "+超限";
         },
         CostRangeMessage({CostRecordKind::kSubProject, "超限", "费用合计"}).str()},
        {"an unreadable fee formula",
         [](CLombDoc& doc) { doc.m_arrQfb[0]->m_arrQf[4]->m_strFormula = "RGF+*"; },
         CostFaultMessage(UnreadableFeeFormula{"送电线路安装工程取费", "施工工具用具使用费", "RGF+*",
                                               "工地运输", "此处应为数值、变量或函数(第5个字符处)", 7})
             .str()},
        {"a fee formula reading an item deleted from its table",
         [](CLombDoc& doc) {
             qfb& fees = *doc.m_arrQfb[0];
             ASSERT_EQ(fees.m_arrQf[8]->m_strCode, CString("GF"));
             delete fees.m_arrQf[8];
             fees.m_arrQf.RemoveAt(8);
         },
         CostFaultMessage(UnreadableFeeFormula{
                              "送电线路安装工程取费", "间接费", "GF+QYGL", "工地运输",
                              "“GF”不是项目的费用变量，也不是这个取费表中其它取费项目的编码", 7})
             .str()},
        {"a fee formula that fails on an item's figures",
         [](CLombDoc& doc) { doc.m_arrQfb[0]->m_arrQf[2]->m_strFormula = "RGF/DECL"; },
         CostFaultMessage(FailingFeeFormula{"送电线路安装工程取费", "冬雨季施工增加费", "RGF/DECL",
                                            "工地运输", "除数为零", 0})
             .str()},
        {"a second item of a fee table holding 冬雨季施工增加费's code",
         [](CLombDoc& doc) {
             qfb& fees = *doc.m_arrQfb[0];
             fees.m_arrQf.Add(new qf(*fees.m_arrQf[2]));
         },
         CostFaultMessage(DuplicateFeeCode{"送电线路安装工程取费", "DYJ", {3, 16}}).str()},
        {"an item naming a fee table the estimate does not have",
         [](CLombDoc& doc) { LinkedLeaf(doc).m_nQfbId = 99; },
         CostFaultMessage(MissingTableLink{MissingTableLink::Kind::feeTable, "导线架设",
                                           {"架空线路本体工程", "架线工程"}, 99})
             .str()},
        {"an item naming a material table the estimate does not have",
         [](CLombDoc& doc) { LinkedLeaf(doc).m_nClbId = 99; },
         CostFaultMessage(MissingTableLink{MissingTableLink::Kind::materialTable, "导线架设",
                                           {"架空线路本体工程", "架线工程"}, 99})
             .str()},
        {"a quota row naming a terrain row past the terrain table",
         [](CLombDoc& doc) {
             LinkedLeaf(doc).m_arrDe[0]->m_nTerrainRow = doc.m_dxxsb.m_arrDxxs.GetSize() + 1;
         },
         CostFaultMessage(MissingTableLink{MissingTableLink::Kind::terrainRow, "导线架设",
                                           {"架空线路本体工程", "架线工程"}, 0, {1}, 11})
             .str()},
        {"formulas naming a sub-project renamed",
         [](CLombDoc& doc) { doc.m_arrZxm[1]->m_strName = "辅助工程"; },
         "这次计算中有 9 处错误，按这次计算打印出的合计将是错误的：\n"
         "1. 子项目“编制年价差”的计算公式“架空线路本体工程.年价差+辅助设施工程.年价差”无法计算："
         "“辅助设施工程.年价差”不是子项目或项目的名称，也不是它们的费用。\n"
         "2. 项目“项目法人管理费”的计算公式“(架空线路本体工程.安装+辅助设施工程.安装)*0.017”无法计算："
         "“辅助设施工程.安装”不是子项目或项目的名称，也不是它们的费用。\n"
         "3. 项目“招标费”的计算公式“(架空线路本体工程.安装+辅助设施工程.安装)*0.003”无法计算："
         "“辅助设施工程.安装”不是子项目或项目的名称，也不是它们的费用。\n"
         "4. 项目“工程监理费”的计算公式“(架空线路本体工程.安装+辅助设施工程.安装)*0.022”无法计算："
         "“辅助设施工程.安装”不是子项目或项目的名称，也不是它们的费用。\n"
         "5. 项目“勘察设计费”的计算公式“(架空线路本体工程.安装+辅助设施工程.安装)*0.045”无法计算："
         "“辅助设施工程.安装”不是子项目或项目的名称，也不是它们的费用。\n"
         "另有 4 处：项目“设计文件评审费”、项目“生产准备费”、子项目“基本预备费”、子项目“工程静态投资”。\n"
         "请逐一修改后重新计算。",
         "子项目“二、辅助工程”没有计入工程总投资：没有计算公式把它算进最后一个子项目“六、工程静态投资”，"
         "而报表中的工程总投资取自最后一个子项目，因此不含它。要计入，请在最后一个子项目的计算公式中用到它；"
         "不应计入的子项目，请勾选它的“此项不参与计算”。"},
        {"a sub-project formula that does not read",
         [](CLombDoc& doc) { doc.m_arrZxm[4]->m_strFormula = "((1+"; },
         CostFaultMessage(FailingSummaryFormula{CostRecordKind::kSubProject, "基本预备费", "((1+",
                                                "左括号没有对应的右括号"})
             .str()},
        {"a sub-project formula that names no sub-project",
         [](CLombDoc& doc) { doc.m_arrZxm[4]->m_strFormula = "(架空线路本体工程+不存在工程)*0.03"; },
         CostFaultMessage(FailingSummaryFormula{CostRecordKind::kSubProject, "基本预备费",
                                                "(架空线路本体工程+不存在工程)*0.03",
                                                "“不存在工程”不是子项目或项目的名称，也不是它们的费用"})
             .str()},
        {"a sub-project formula that divides by 0",
         [](CLombDoc& doc) { doc.m_arrZxm[4]->m_strFormula = "架空线路本体工程/0"; },
         CostFaultMessage(FailingSummaryFormula{CostRecordKind::kSubProject, "基本预备费",
                                                "架空线路本体工程/0", "除数为零"})
             .str()},
        {"sub-project formulas that name each other",
         [](CLombDoc& doc) {
             doc.m_arrZxm[4]->m_strFormula = "工程静态投资*0.03";
             doc.m_arrZxm[5]->m_strFormula = "架空线路本体工程+基本预备费";
         },
         CostFaultMessage(FailingSummaryFormula{
                              CostRecordKind::kSubProject, "基本预备费", "工程静态投资*0.03",
                              "计算公式循环引用：基本预备费 → 工程静态投资 → 基本预备费"})
             .str(),
         "有 3 个子项目没有计入工程总投资：\n1. 子项目“二、辅助设施工程”；\n2. 子项目“三、编制年价差”；\n"
         "3. 子项目“四、其他费用”。\n没有计算公式把它们算进最后一个子项目“六、工程静态投资”，而报表中的"
         "工程总投资取自最后一个子项目，因此不含它们。要计入，请在最后一个子项目的计算公式中用到它们；"
         "不应计入的子项目，请勾选它的“此项不参与计算”。"},
        {"two sub-projects added that name each other",
         [](CLombDoc& doc) {
             doc.m_arrZxm.Add(new zxm(doc.m_nNextZxmId++, "", "A", 0, "B+5"));
             doc.m_arrZxm.Add(new zxm(doc.m_nNextZxmId++, "", "B", 0, "A*2"));
         },
         CostFaultMessage(FailingSummaryFormula{CostRecordKind::kSubProject, "A", "B+5",
                                                "计算公式循环引用：A → B → A"})
             .str(),
         "有 6 个子项目没有计入工程总投资：\n1. 子项目“一、架空线路本体工程”；\n"
         "2. 子项目“二、辅助设施工程”；\n3. 子项目“三、编制年价差”；\n4. 子项目“四、其他费用”；\n"
         "5. 子项目“五、基本预备费”；\n6. 子项目“六、工程静态投资”。\n没有计算公式把它们算进最后一个"
         "子项目“B”，而报表中的工程总投资取自最后一个子项目，因此不含它们。要计入，请在最后一个子项目的"
         "计算公式中用到它们；不应计入的子项目，请勾选它的“此项不参与计算”。"},
    };
}

// An estimate the calculation cannot compute whole: the desk names the fault before it shows
// anything (and a sub-project renamed out of the total's formula after it), and opens with its
// forms all the same, so that the user may look and mend the estimate.
TEST_F(ReportPrintDlgTest, AFaultOfTheCalculationIsNamedBeforeTheDeskOpens) {
    for (const CalculationFaultCase& c : CalculationFaults()) {
        SCOPED_TRACE(c.what);
        CLombDoc document;
        PrepareDesk(document);
        c.make(document);
        const size_t before = driver.MessageBoxes().size();
        size_t toldWhenOpen = 0;
        LRESULT forms = 0;
        driver.WhenStalled([&] {
            HWND desk = WindowCaptioned("报表打印");
            ASSERT_TRUE(desk);
            toldWhenOpen = driver.MessageBoxes().size() - before;
            forms = SendMessage(GetDlgItem(desk, IDC_REPORT_LIST), LB_GETCOUNT, 0, 0);
            PostMessage(desk, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(RunReportPrintDialog(document, nullptr), IDCANCEL);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        const size_t told = c.leftOut.empty() ? 1 : 2;
        EXPECT_EQ(toldWhenOpen, told);
        EXPECT_GT(forms, 0);
        ASSERT_EQ(driver.MessageBoxes().size(), before + told);
        EXPECT_EQ(driver.MessageBoxes()[before].text, c.told);
        if (!c.leftOut.empty()) {
            EXPECT_EQ(driver.MessageBoxes().back().text, c.leftOut);
        }
    }
}

// The lombprint tool refuses such an estimate: the message on its standard error, status 1, and
// no file written.
TEST_F(ReportPrintDlgTest, LombprintPrintsNothingForAFaultOfTheCalculation) {
    for (const CalculationFaultCase& c : CalculationFaults()) {
        SCOPED_TRACE(c.what);
        CLombDoc document;
        PrepareDesk(document);
        c.make(document);
        const LombprintRun run = Lombprint(document, "超限.tnd");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
        EXPECT_NE(run.told.find(c.told), std::string::npos) << run.told;
        EXPECT_TRUE(std::filesystem::is_empty(Forms()));
    }
}

// The sample with 生产准备费 made "工地运输*0.1", and an empty item 工地运输 added under the auxiliary
// works: the formula now reads the added one. The desk warns of it before it shows anything and
// opens; lombprint warns on its standard error and prints the forms with what the formula reads
// (the summary's total 931.1936 万元), status 0.
TEST_F(ReportPrintDlgTest, AFormulaReadingANameTwoObjectsHoldIsWarnedOfAndPrinted) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    const std::string read = "项目“生产准备费”（子项目“其他费用”）的计算公式“工地运输*0.1”用到的“工地运输”"
                             "有 2 个子项目或项目叫这个名称，用的是项目“工地运输”（子项目“辅助设施工程”）";
    auto shared = [](CLombDoc& document) {
        xms& costs = document.m_arrZxm[3]->m_xms;
        ASSERT_EQ(costs.GetAt(3)->m_strName, "生产准备费");
        costs.GetAt(3)->m_strFormula = "工地运输*0.1";
        ASSERT_EQ(document.m_arrZxm[1]->m_strName, "辅助设施工程");
        document.m_arrZxm[1]->m_xms.Add(new xm(document.m_nNextXmId++, "工地运输"));
    };
    {
        SCOPED_TRACE("the desk");
        CLombDoc document;
        PrepareDesk(document);
        shared(document);
        const size_t before = driver.MessageBoxes().size();
        size_t toldWhenOpen = 0;
        driver.WhenStalled([&] {
            HWND desk = WindowCaptioned("报表打印");
            ASSERT_TRUE(desk);
            toldWhenOpen = driver.MessageBoxes().size() - before;
            PostMessage(desk, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(RunReportPrintDialog(document, nullptr), IDCANCEL);
        EXPECT_EQ(toldWhenOpen, 1u);
        ASSERT_EQ(driver.MessageBoxes().size(), before + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text.rfind(read + "。同名时，", 0), 0u)
            << driver.MessageBoxes().back().text;
    }
    {
        SCOPED_TRACE("lombprint");
        CLombDoc& document = SampleDocument();
        shared(document);
        const LombprintRun run = Lombprint(document, "同名.tnd");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.told;
        EXPECT_NE(run.told.find("同名.tnd: 警告：" + read + "。\n"), std::string::npos) << run.told;
        const std::string summary = WithoutBlanks(PdfPageText(Forms() / "summary.pdf", 1));
        EXPECT_NE(summary.find("工程静态投资931.1936"), std::string::npos) << summary;
    }
}

// lombprint on the sample with its sub-projects in other orders, and with formula sub-projects
// placed before what they name: each prints, and the summary form shows each sub-project with
// the figure its formula gives (in 万元).
TEST_F(ReportPrintDlgTest, LombprintPrintsSubProjectsInAnyOrder) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    struct Added {
        const char* name;
        const char* formula;
    };
    const struct {
        const char* what;
        std::vector<Added> added;
        std::vector<const char*> order; // the sample's sub-projects and the added ones
        std::vector<std::string> printed; // name and figure, as the summary form's rows read
    } cases[] = {
        {"the other costs first",
         {},
         {"其他费用", "架空线路本体工程", "辅助设施工程", "编制年价差", "基本预备费", "工程静态投资"},
         {"其他费用92.7675", "工程静态投资933.6847"}},
        {"F0 before the other costs and the auxiliary works they name",
         {{"F0", "(辅助设施工程+架空线路本体工程+其他费用)/4"}, {"F1", "(F0+架空线路本体工程)/3"}},
         {"架空线路本体工程", "F0", "其他费用", "辅助设施工程", "F1", "编制年价差", "基本预备费",
          "工程静态投资"},
         {"F0224.7340", "F1335.7184"}},
        {"F2 naming F1 after it, which names F0 before it; the other costs last",
         {{"F0", "(辅助设施工程+其他费用+架空线路本体工程)/4"},
          {"F2", "(F0+F1)/3"},
          {"F1", "(辅助设施工程+架空线路本体工程+F0)/4"}},
         {"架空线路本体工程", "辅助设施工程", "F0", "F2", "F1", "编制年价差", "基本预备费",
          "工程静态投资", "其他费用"},
         {"F0224.7340", "F2160.8199", "F1257.7256"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc& document = SampleDocument();
        for (const Added& a : c.added)
            document.m_arrZxm.Add(new zxm(document.m_nNextZxmId++, "", a.name, 0, a.formula));
        std::vector<zxm*> order;
        for (const char* name : c.order) {
            for (int k = 0; k < document.m_arrZxm.GetSize(); ++k) {
                if (document.m_arrZxm[k]->m_strName == name)
                    order.push_back(document.m_arrZxm[k]);
            }
        }
        ASSERT_EQ(order.size(), size_t(document.m_arrZxm.GetSize()));
        for (size_t k = 0; k < order.size(); ++k)
            document.m_arrZxm.SetAt(int(k), order[k]);
        const LombprintRun run = Lombprint(document, "顺序.tnd");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.told;
        const std::string summary = WithoutBlanks(PdfPageText(Forms() / "summary.pdf", 1));
        for (const std::string& row : c.printed)
            EXPECT_NE(summary.find(row), std::string::npos) << row << " in " << summary;
    }
}

// The desk's own dialogs open centred on the desk.
TEST_F(ReportPrintDlgTest, ThePrintObjectPickerOpensCentredOnTheDesk) {
    CReportPrintDlg& dialog = Open(doc);
    dialog.ShowWindow(SW_RESTORE);
    dialog.SetWindowPos(nullptr, 40, 30, 1000, 700, SWP_NOZORDER);
    RECT desk;
    dialog.GetWindowRect(&desk);
    RECT picker{};
    driver.WhenStalled([&] {
        HWND box = WindowCaptioned("选择打印对象");
        ASSERT_TRUE(box);
        GetWindowRect(box, &picker);
        PostMessage(box, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessage(Item(dialog, IDC_REPORT_LIST), LB_SETCURSEL,
                WPARAM(RowOfKind(doc, kItemBudget)), 0);
    Command(dialog, IDC_REPORT_LIST, LBN_DBLCLK);
    EXPECT_NEAR((picker.left + picker.right) / 2, (desk.left + desk.right) / 2, 1);
    EXPECT_NEAR((picker.top + picker.bottom) / 2, (desk.top + desk.bottom) / 2, 1);
}

// Dialog 324 on the shown form: maximised, the designer with its template's properties over the
// whole client area (also once resized) while both viewers stand stopped; a page header added and
// the dialog closed with its close box puts the design into the report, which keeps its name; the
// viewers show it again, and the entry keeps it once another entry is shown.
TEST_F(ReportPrintDlgTest, TheDesignerPutsTheDesignIntoTheShownForm) {
    CReportPrintDlg& dialog = Open(doc);
    const int row = RowOfKind(doc, kSubProjectSummary);
    ShowReport(dialog, row);
    const int pages = PreviewPages(dialog);
    ASSERT_GE(pages, 1);
    ASSERT_EQ(ReportTemplateText(dialog.Report()).find("Type=PageHeader"), std::string::npos);
    CComBSTR name;
    dialog.Report()->get_Name(&name);
    ASSERT_EQ(name.view(), "总预算表");
    bool seen = false;
    driver.WhenStalled([&] {
        HWND window = WindowCaptioned("报表设计器");
        ASSERT_TRUE(window);
        seen = true;
        auto* host = dynamic_cast<CReportDesignerDlg*>(CWnd::FromHandlePermanent(window));
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(host->IsZoomed());
        ASSERT_TRUE(host->IsReady());
        LONG rows = 0;
        EXPECT_TRUE(FAILED(dialog.DisplayViewer()->get_RowCount(&rows)));
        EXPECT_EQ(PreviewPages(dialog), 0);
        IFVDesigner* designer = host->Designer();
        BOOL flags[5] = {};
        designer->get_ShowExplorer(&flags[0]);
        designer->get_ShowInspector(&flags[1]);
        designer->get_OnlyLayout(&flags[2]);
        designer->get_AsNativeUI(&flags[3]);
        designer->get_AsFormUI(&flags[4]);
        EXPECT_EQ(std::vector<BOOL>(std::begin(flags), std::end(flags)),
                  std::vector<BOOL>({1, 1, 0, 1, 0}));
        RECT client, placed;
        ::GetClientRect(window, &client);
        ::GetClientRect(::GetDlgItem(window, 1011), &placed);
        EXPECT_EQ(placed.right, client.right);
        EXPECT_EQ(placed.bottom, client.bottom);
        host->ShowWindow(SW_RESTORE);
        host->SetWindowPos(nullptr, 0, 0, 900, 600, SWP_NOZORDER | SWP_NOMOVE);
        ::GetClientRect(window, &client);
        ::GetClientRect(::GetDlgItem(window, 1011), &placed);
        EXPECT_EQ(std::make_pair(placed.right, placed.bottom),
                  std::make_pair(client.right, client.bottom));
        EXPECT_EQ(designer->DoAction(fvdaInsertPageHeader), S_OK);
        BOOL dirty = 0;
        designer->get_Dirty(&dirty);
        EXPECT_NE(dirty, 0);
        PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Command(dialog, IDC_REPORT_DESIGNER);
    ASSERT_TRUE(seen);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_NE(ReportTemplateText(dialog.Report()).find("Type=PageHeader"), std::string::npos);
    CComBSTR kept;
    dialog.Report()->get_Name(&kept);
    EXPECT_EQ(kept.view(), "总预算表"); // a report file saved from it is known by its name
    EXPECT_EQ(PreviewPages(dialog), pages);
    LONG rows = 0;
    EXPECT_EQ(dialog.DisplayViewer()->get_RowCount(&rows), S_OK);
    EXPECT_GT(rows, 0);
    ShowReport(dialog, RowOfKind(doc, kItemBudget));
    EXPECT_NE(doc.m_arrPrintList[row]->m_strTemplate.Find("Type=PageHeader"), -1);
}

// A designer that takes no report, or cannot write the design back, is shown at the dialog; the
// report stays as it was and both viewers show it again.
// A shipped form opened in the designer and closed without an edit, then kept with "另存报表文件":
// the file is the shipped form byte for byte.
TEST_F(ReportPrintDlgTest, AFormLeftUneditedInTheDesignerSavesAsItsShippedFile) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    driver.WhenStalled([] {
        HWND window = WindowCaptioned("报表设计器");
        ASSERT_TRUE(window);
        PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Command(dialog, IDC_REPORT_DESIGNER);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    const std::filesystem::path rpt = folder / "总预算表.rpt";
    driver.AnswerCommonDialog(
        [&](ui::CommonDialogKind, HWND box) { ui::AnswerFileDialog(box, rpt.string()); });
    Command(dialog, IDC_SAVE_REPORT_FILE);
    const std::string saved = FileBytes(rpt);
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(saved == FileBytes(ShippedTemplateFile(kSubProjectSummary)));
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(ReportPrintDlgTest, TheDesignersFailuresKeepTheReport) {
    const struct {
        DesignerFailure failure;
        const char* message;
    } cases[] = {
        {DesignerFailure::Report, "报表设计器打开报表失败（Unspecified error"},
        {DesignerFailure::Post, "报表设计器写回设计失败（Access is denied，0x80070005）。设计没有应用到报表，报表保持原样。"},
    };
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    const int pages = PreviewPages(dialog);
    const std::string before = ReportTemplateText(dialog.Report());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ScopedDesignerFailure injected(c.failure);
        const size_t boxes = driver.MessageBoxes().size();
        bool changed = false;
        if (c.failure == DesignerFailure::Post) {
            driver.WhenStalled([&] {
                HWND window = WindowCaptioned("报表设计器");
                ASSERT_TRUE(window);
                auto* host = dynamic_cast<CReportDesignerDlg*>(CWnd::FromHandlePermanent(window));
                ASSERT_NE(host, nullptr);
                changed = host->Designer()->DoAction(fvdaInsertPageHeader) == S_OK;
                PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            });
        }
        Command(dialog, IDC_REPORT_DESIGNER);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(changed, c.failure == DesignerFailure::Post);
        EXPECT_EQ(WindowCaptioned("报表设计器"), nullptr);
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_NE(driver.MessageBoxes()[boxes].text.find(c.message), std::string::npos)
            << driver.MessageBoxes()[boxes].text;
        EXPECT_EQ(ReportTemplateText(dialog.Report()), before);
        EXPECT_EQ(PreviewPages(dialog), pages);
    }
}

// The templates of both lists of the document, report list first.
std::vector<std::string> ListTemplates(const CLombDoc& document) {
    std::vector<std::string> templates;
    for (const auto* list : {&document.m_arrPrintList, &document.m_arrPrintTask})
        for (int i = 0; i < list->GetSize(); ++i)
            templates.push_back((*list)[i]->m_strTemplate.str());
    return templates;
}

// "报表设计器" works on the form the lists select, shown first when it is not on screen, so the
// design goes back into that form's entry: the form clicked once before anything was shown, the
// first form as the desk opens (the notes form), another form clicked once while one is shown
// (its print object chosen first), and a task shown from the task list while the report list
// still marks the form shown before. A page header added in the designer is in that entry once
// the desk closes, without the notes of the last run; no other entry of either list changes.
TEST_F(ReportPrintDlgTest, TheDesignerOpensOnTheFormTheListsSelect) {
    const struct {
        const char* what;
        std::function<void(CReportPrintDlg&)> choose;
        int kind;
        bool task; // the design goes into the first task
    } cases[] = {
        {"a form clicked once",
         [&](CReportPrintDlg& dialog) {
             ClickListRow(driver, Item(dialog, IDC_REPORT_LIST),
                          RowOfKind(*dialog.m_pDocument, kSubProjectSummary));
         },
         kSubProjectSummary, false},
        {"nothing clicked", [](CReportPrintDlg&) {}, kCompilationNotes, false},
        {"another form clicked once",
         [&](CReportPrintDlg& dialog) {
             ShowReport(dialog, RowOfKind(*dialog.m_pDocument, kSubProjectSummary));
             ClickListRow(driver, Item(dialog, IDC_REPORT_LIST),
                          RowOfKind(*dialog.m_pDocument, kItemBudget));
             AnswerPrintObject();
         },
         kItemBudget, false},
        {"a task shown",
         [&](CReportPrintDlg& dialog) {
             ShowReport(dialog, RowOfKind(*dialog.m_pDocument, kSubProjectSummary));
             Command(dialog, IDC_ADD_TO_TASKS);
             ClickListRow(driver, Item(dialog, IDC_TASK_LIST), 0);
         },
         kSubProjectSummary, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc& document = SampleDocument();
        document.m_strNotesText = "{\\rtf1 Notes of the estimate}";
        CReportPrintDlg& dialog = Open(document);
        c.choose(dialog);
        const int row = RowOfKind(document, c.kind);
        const std::vector<std::string> before = ListTemplates(document);
        std::string designed;
        driver.WhenStalled([&] {
            HWND window = WindowCaptioned("报表设计器");
            ASSERT_TRUE(window);
            auto* host = dynamic_cast<CReportDesignerDlg*>(CWnd::FromHandlePermanent(window));
            ASSERT_TRUE(host && host->IsReady());
            CComPtr<IDispatch> report;
            host->Designer()->get_Report(&report);
            CComQIPtr<IFolvoReport> engine(report.p);
            ASSERT_TRUE(engine);
            CComBSTR name;
            engine->get_Name(&name);
            designed = name.ToCString().str();
            EXPECT_EQ(host->Designer()->DoAction(fvdaInsertPageHeader), S_OK);
            PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        driver.Click(Item(dialog, IDC_REPORT_DESIGNER));
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        EXPECT_EQ(designed, document.m_arrPrintList[row]->m_strName.str());
        EXPECT_EQ(dialog.ShownSelection().m_nReportKind, c.kind);
        EXPECT_GE(PreviewPages(dialog), 1);
        dialog.DestroyWindow();

        const PrintList& entry =
            c.task ? *document.m_arrPrintTask[0] : *document.m_arrPrintList[row];
        EXPECT_NE(entry.m_strTemplate.Find("Type=PageHeader"), -1);
        EXPECT_EQ(entry.m_strTemplate.Find("Notes of the estimate"), -1);
        const std::vector<std::string> after = ListTemplates(document);
        ASSERT_EQ(after.size(), before.size());
        std::vector<size_t> changed;
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed.push_back(i);
        const size_t designedAt = c.task ? size_t(document.m_arrPrintList.GetSize()) : size_t(row);
        EXPECT_EQ(changed, std::vector<size_t>{designedAt});
    }
}

// Without a form to design the designer does not open: a form whose print object is not chosen
// is not shown, and with none selected the desk says what to choose. Nothing is designed.
TEST_F(ReportPrintDlgTest, WithoutAChosenFormTheDesignerDoesNotOpen) {
    CReportPrintDlg& dialog = Open(doc);
    const std::vector<std::string> before = ListTemplates(doc);
    ClickListRow(driver, Item(dialog, IDC_REPORT_LIST), RowOfKind(doc, kItemBudget));
    AnswerPrintObject(Answer::Cancel);
    bool opened = false;
    // Closes the designer should it open.
    driver.WhenStalled([&] {
        HWND window = WindowCaptioned("报表设计器");
        opened = window != nullptr;
        if (window)
            PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    driver.Click(Item(dialog, IDC_REPORT_DESIGNER));
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_FALSE(dialog.IsEntryShown());
    EXPECT_EQ(ListTemplates(doc), before);

    // The selected form deleted: the report list selects nothing.
    Command(dialog, IDC_DELETE_REPORT);
    ASSERT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), LB_ERR);
    driver.Click(Item(dialog, IDC_REPORT_DESIGNER));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "报表设计器没有打开：报表列表中没有选中的报表。\n请先在列表中选中要设计的报表，再按“报表设计器”。");
    EXPECT_FALSE(dialog.IsEntryShown());
    EXPECT_FALSE(opened);
    EXPECT_EQ(driver.PendingSteps(), 1u); // the designer never opened to need it
}

// Every entry of the report list as it stands: kind, name and template.
struct StoredForm {
    int kind;
    std::string name;
    std::string text;
    bool operator==(const StoredForm&) const = default;
};
std::vector<StoredForm> StoredForms(const CLombDoc& document) {
    std::vector<StoredForm> forms;
    for (int i = 0; i < document.m_arrPrintList.GetSize(); ++i) {
        const PrintList& entry = *document.m_arrPrintList[i];
        forms.push_back({entry.m_nReportKind, entry.m_strName.str(), entry.m_strTemplate.str()});
    }
    return forms;
}

// "另存报表格式" keeps the form the lists select, shown first when it is not on screen (its print
// object chosen first): before anything was shown, after "重新载入" and after "删除" of the form
// shown, when the report holds another form's template, or none, under the name of the form shown
// before. Kept under a new name, the new entry is that form with its kind and template; kept over
// its own entry ("是"), nothing stored changes.
TEST_F(ReportPrintDlgTest, AFormatKeptIsTheFormTheListsSelect) {
    const struct {
        const char* what;
        int shownBefore; // the kind shown before, 0 for none
        int listButton;  // then pressed, 0 for none
        int kept;        // the kind clicked once, then kept
        const char* newName; // typed after "否", else "是" keeps it over its own entry
    } cases[] = {
        {"nothing shown before", 0, 0, kItemBudget, "预算表-另存"},
        {"after 重新载入", kItemBudget, IDC_RELOAD_REPORTS, kItemFees, nullptr},
        {"after 删除 of the form shown", kItemBudget, IDC_DELETE_REPORT, kSubProjectSummary,
         "总预算表-另存"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc& document = SampleDocument();
        CReportPrintDlg& dialog = Open(document);
        if (c.shownBefore) {
            AnswerPrintObject();
            DoubleClickRow(dialog, RowOfKind(document, c.shownBefore));
            ASSERT_TRUE(dialog.IsEntryShown());
        }
        if (c.listButton)
            driver.Click(Item(dialog, c.listButton));
        const std::vector<StoredForm> before = StoredForms(document);
        const int row = RowOfKind(document, c.kept);
        ClickListRow(driver, Item(dialog, IDC_REPORT_LIST), row);
        if (KindHasPrintObject(c.kept))
            AnswerPrintObject();
        driver.AnswerMessageBox(c.newName ? IDNO : IDYES);
        if (c.newName)
            AnswerReportName(c.newName);
        const size_t boxes = driver.MessageBoxes().size();
        driver.Click(Item(dialog, IDC_SAVE_REPORT_FORMAT));
        EXPECT_EQ(driver.PendingSteps(), 0u);

        EXPECT_TRUE(dialog.IsEntryShown());
        EXPECT_EQ(dialog.ShownReportIndex(), row);
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_NE(driver.MessageBoxes().back().text.find("“" + before[size_t(row)].name + "”"),
                  std::string::npos)
            << driver.MessageBoxes().back().text;
        std::vector<StoredForm> expected = before;
        if (c.newName)
            expected.push_back({c.kept, c.newName, before[size_t(row)].text});
        EXPECT_EQ(StoredForms(document), expected);
        EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCOUNT, 0, 0),
                  LRESULT(expected.size()));
        dialog.DestroyWindow();
    }
}

// "删除" of the form shown leaves no form shown, as when the desk opened, whichever tab was in
// front: the viewers hold no page, the preview is in front and the browse tab is refused, and the
// commands that need a shown form act as they do with none ("加入打印列表" adds no task,
// "另存报表格式" says what to choose). Closing the desk changes no other entry.
TEST_F(ReportPrintDlgTest, AFormDeletedIsNoLongerShown) {
    const struct {
        const char* what;
        int kind;
        int tab;
    } cases[] = {
        {"on 预览", kItemBudget, 0},
        {"on 浏览及布局", kItemBudget, 1},
        {"the notes form on 浏览及布局", kCompilationNotes, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc& document = SampleDocument();
        CReportPrintDlg& dialog = Open(document);
        const int row = RowOfKind(document, c.kind);
        if (KindHasPrintObject(c.kind))
            AnswerPrintObject();
        DoubleClickRow(dialog, row);
        SelectTab(dialog, c.tab);
        ASSERT_TRUE(dialog.IsEntryShown());
        std::vector<StoredForm> expected = StoredForms(document);
        expected.erase(expected.begin() + row);

        driver.Click(Item(dialog, IDC_DELETE_REPORT));
        EXPECT_EQ(StoredForms(document), expected);
        EXPECT_FALSE(dialog.IsEntryShown());
        EXPECT_EQ(dialog.ShownReportIndex(), -1);
        EXPECT_EQ(PreviewPages(dialog), 0);
        EXPECT_TRUE(IsWindowVisible(Item(dialog, IDC_PRINT_VIEWER)));
        EXPECT_FALSE(IsWindowVisible(Item(dialog, IDC_DISPLAY_VIEWER)));
        EXPECT_FALSE(IsWindowVisible(Item(dialog, IDC_NOTES_EDIT)));
        EXPECT_EQ(SendMessage(Item(dialog, IDC_VIEW_TABS), TCM_GETCURSEL, 0, 0), 0);
        SelectTab(dialog, 1);
        EXPECT_EQ(SendMessage(Item(dialog, IDC_VIEW_TABS), TCM_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(PreviewPages(dialog), 0);

        ASSERT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), LB_ERR);
        driver.Click(Item(dialog, IDC_ADD_TO_TASKS));
        EXPECT_EQ(document.m_arrPrintTask.GetSize(), 0);
        const size_t boxes = driver.MessageBoxes().size();
        driver.Click(Item(dialog, IDC_SAVE_REPORT_FORMAT));
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text,
                  "报表格式没有另存：报表列表中没有选中的报表。\n请先在列表中选中要另存格式的报表，再按“另存报表格式”。");
        EXPECT_EQ(StoredForms(document), expected);
        dialog.DestroyWindow();
        EXPECT_EQ(StoredForms(document), expected);
    }
}

// "删除" of a form that is not shown leaves the form shown as it is: the list still marks it,
// and its layout still goes back into its entry, which has moved up a row.
TEST_F(ReportPrintDlgTest, DeletingAnotherFormKeepsTheFormShown) {
    CReportPrintDlg& dialog = Open(doc);
    const int shown = RowOfKind(doc, kItemBudget);
    ASSERT_GT(shown, 0);
    AnswerPrintObject();
    DoubleClickRow(dialog, shown);
    ClickListRow(driver, Item(dialog, IDC_REPORT_LIST), 0);
    std::vector<StoredForm> expected = StoredForms(doc);
    expected.erase(expected.begin());
    driver.Click(Item(dialog, IDC_DELETE_REPORT));
    EXPECT_EQ(StoredForms(doc), expected);
    EXPECT_TRUE(dialog.IsEntryShown());
    EXPECT_EQ(dialog.ShownReportIndex(), shown - 1);
    EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), shown - 1);
    EXPECT_GE(PreviewPages(dialog), 1);

    SelectTab(dialog, 1);
    ASSERT_FALSE(HideSecondColumnOnScreen(dialog).IsEmpty());
    dialog.DestroyWindow();
    const std::vector<StoredForm> after = StoredForms(doc);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].text != expected[i].text, int(i) == shown - 1) << i;
}

// The project-name box of the summary form's report header, as the report holds it.
CComPtr<IFVMemoBox> ProjectNameBox(IFolvoReport* report) {
    CComPtr<IFVSections> sections;
    CComPtr<IFVSection> header;
    CComPtr<IFVControls> controls;
    CComPtr<IFVControl> control;
    CComPtr<IFVMemoBox> box;
    if (SUCCEEDED(report->get_Sections(&sections)) &&
        SUCCEEDED(sections->get_Item(CComVariant("表头"), &header)) &&
        SUCCEEDED(header->get_Controls(&controls)) &&
        SUCCEEDED(controls->get_Item(CComVariant("工程名称"), &control)))
        control->QueryInterface(&box.p);
    return box;
}

// How many boxes the summary form's report header holds.
LONG HeaderBoxCount(IFolvoReport* report) {
    CComPtr<IFVSections> sections;
    CComPtr<IFVSection> header;
    CComPtr<IFVControls> controls;
    LONG count = -1;
    if (SUCCEEDED(report->get_Sections(&sections)) &&
        SUCCEEDED(sections->get_Item(CComVariant("表头"), &header)) &&
        SUCCEEDED(header->get_Controls(&controls)))
        controls->get_Count(&count);
    return count;
}

// The designer's windows as a person finds them on the screen: the design surface's band windows
// (windows of their own, as wide as the form's printable width), the Inspector's property grid
// (beside its toolbar) with its description title, and the editor of the grid's current row.
struct DesignerWindows {
    explicit DesignerWindows(HWND control, int printableWidth) {
        std::vector<HWND> bands;
        ::EnumChildWindows(control, [&](HWND window) {
            RECT rect;
            ::GetWindowRect(window, &rect);
            if (!::GetWindow(window, GW_CHILD) && IsWindowVisible(window) &&
                std::abs(rect.right - rect.left - printableWidth) <= 1)
                bands.push_back(window);
            if (ui::GetClassName(window).str() == TOOLBARCLASSNAME)
                inspector = ::GetParent(window);
            return true;
        });
        auto top = [](HWND window) {
            RECT rect;
            ::GetWindowRect(window, &rect);
            return rect.top;
        };
        std::sort(bands.begin(), bands.end(),
                  [&](HWND a, HWND b) { return top(a) < top(b); });
        firstBand = bands.empty() ? nullptr : bands.front();
        for (HWND child = inspector ? ::GetWindow(inspector, GW_CHILD) : nullptr; child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            const std::string kind = ui::GetClassName(child).str();
            if (kind == "STATIC" && !descriptionTitle)
                descriptionTitle = child;
            else if (kind != "STATIC" && kind != "COMBOBOX" && kind != TOOLBARCLASSNAME)
                grid = child;
        }
    }
    HWND RowEditor() const {
        for (HWND child = ::GetWindow(grid, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child))
                return child;
        return nullptr;
    }

    HWND firstBand = nullptr;
    HWND inspector = nullptr;
    HWND grid = nullptr;
    HWND descriptionTitle = nullptr;
};

// The designer the desk opened on the summary form (landscape A4 within margins of 1.5 cm), as a
// person finds it: its window, its control and the windows in it; no control when it is not open.
struct SummaryDesigner {
    HWND window = nullptr;
    IFVDesigner* control = nullptr;
    std::unique_ptr<DesignerWindows> windows;
};

SummaryDesigner FindSummaryDesigner() {
    SummaryDesigner found;
    found.window = WindowCaptioned("报表设计器");
    auto* host = found.window
                     ? dynamic_cast<CReportDesignerDlg*>(CWnd::FromHandlePermanent(found.window))
                     : nullptr;
    if (!host)
        return found;
    found.control = host->Designer();
    // The screen has 96 pixels to the inch.
    found.windows = std::make_unique<DesignerWindows>(
        ::GetDlgItem(found.window, 1011), int(std::lround((29.7 - 1.5 - 1.5) * 96 / 2.54)));
    return found;
}

// From the desk to paper: the summary form opened in the designer from the desk, its project-name
// box dragged 2 cm to the right on the design surface and its text retyped through the
// Inspector's text dialog, the designer closed with its close box. The desk previews the changed
// form, and the form printed to PDF shows the new text, moved right as far as the box was.
TEST_F(ReportPrintDlgTest, AFormChangedInTheDesignerPrintsChanged) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    // The words of the form printed now into the file, and those of them that begin with a text.
    auto print = [&](const char* file) {
        const std::filesystem::path pdf = folder / file;
        ::setenv("LOMB_PRINT_OUTPUT", pdf.c_str(), 1);
        EXPECT_EQ(dialog.PrintViewer()->Print(FALSE), S_OK);
        return gdi::test::PdfWords(pdf);
    };
    auto startingWith = [](const std::vector<gdi::test::PdfWord>& words, const char* prefix) {
        std::vector<gdi::test::PdfWord> found;
        for (const gdi::test::PdfWord& word : words)
            if (word.text.rfind(prefix, 0) == 0)
                found.push_back(word);
        return found;
    };
    const std::vector<gdi::test::PdfWord> before = startingWith(print("before.pdf"), "工程名称：");
    ASSERT_EQ(before.size(), 1u);
    CComPtr<IFVMemoBox> box = ProjectNameBox(dialog.Report());
    ASSERT_TRUE(box);
    double left = -1;
    box->get_Left(&left);
    ASSERT_EQ(left, 0.0);

    // Report units are centimetres; the screen has 96 pixels to the inch.
    auto pixels = [](double centimetres) { return int(std::lround(centimetres * 96 / 2.54)); };
    const char* const typed = "项目名称：[#工程名称#]";
    HWND designerWindow = nullptr;
    std::unique_ptr<DesignerWindows> windows;
    std::vector<std::string> rowsPassed;
    std::function<void()> findTextRow;
    driver.WhenStalled([&] {
        designerWindow = WindowCaptioned("报表设计器");
        ASSERT_TRUE(designerWindow);
        // The form prints on landscape A4 within margins of 1.5 cm.
        windows = std::make_unique<DesignerWindows>(::GetDlgItem(designerWindow, 1011),
                                                    pixels(29.7 - 1.5 - 1.5));
        ASSERT_TRUE(windows->firstBand);
        ASSERT_TRUE(windows->grid);
        // The box (0, 1.1 cm, 18.69 cm wide, 0.6 cm high) is clicked, then dragged by its middle.
        const int y = pixels(1.1 + 0.3);
        driver.Click(windows->firstBand, POINT{pixels(2), y});
        driver.Drag(windows->firstBand, POINT{pixels(8), y}, POINT{pixels(10), y});
        // The Inspector's first row, by its name.
        driver.Click(windows->grid, POINT{24, 4});
        driver.WhenStalled(findTextRow);
    });
    // Down the Inspector's rows to "文本".
    findTextRow = [&] {
        const std::string row = ui::GetWindowText(windows->descriptionTitle).str();
        rowsPassed.push_back(row);
        if (row != "文本" && rowsPassed.size() < 80) {
            driver.Press(VK_DOWN);
            driver.WhenStalled(findTextRow);
            return;
        }
        HWND editor = windows->RowEditor();
        ASSERT_TRUE(editor);
        RECT client;
        ::GetClientRect(editor, &client);
        driver.Click(editor, POINT{client.right - 8, client.bottom / 2}); // its "..." button
        driver.WhenStalled([&] {
            HWND text = WindowCaptioned("综合文字 - FolvoReport");
            ASSERT_TRUE(text);
            EXPECT_EQ(ui::GetWindowText(::GetDlgItem(text, 214)).str(), "工程名称：[#工程名称#]");
            ::SetFocus(::GetDlgItem(text, 214));
            ::SendDlgItemMessage(text, 214, EM_SETSEL, 0, -1);
            driver.Type(typed);
            driver.WhenStalled([&, text] {
                EXPECT_EQ(ui::GetWindowText(::GetDlgItem(text, 214)).str(), typed);
                driver.Click(::GetDlgItem(text, IDOK));
                driver.WhenStalled(
                    [&] { PostMessage(designerWindow, WM_SYSCOMMAND, SC_CLOSE, 0); });
            });
        });
    };
    Command(dialog, IDC_REPORT_DESIGNER);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    ASSERT_FALSE(rowsPassed.empty());
    EXPECT_EQ(rowsPassed.back(), "文本") << rowsPassed.size() << " rows passed";
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(WindowCaptioned("报表设计器"), nullptr);

    box = ProjectNameBox(dialog.Report());
    ASSERT_TRUE(box);
    CComBSTR text;
    box->get_Text(&text);
    EXPECT_EQ(std::string(text.view()), typed);
    box->get_Left(&left);
    EXPECT_NEAR(left, 2.0, 0.3); // dragged 2 cm, on the design's grid
    EXPECT_GE(PreviewPages(dialog), 1);
    const std::vector<gdi::test::PdfWord> printed = print("after.pdf");
    EXPECT_TRUE(startingWith(printed, "工程名称：").empty());
    const std::vector<gdi::test::PdfWord> after = startingWith(printed, "项目名称：");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0].text.find("东岭—石湾110kV送电线路工程"), std::string::npos)
        << after[0].text;
    EXPECT_NEAR(after[0].xMin - before[0].xMin, left * 72 / 2.54, 1.0);
    EXPECT_NEAR(after[0].yMin, before[0].yMin, 0.5);
}

// The summary form's project-name box chosen in the designer the desk opens, a place typed over
// its "位置" row in the Inspector without Enter, and the designer closed as a person closes it
// (Alt+F4, the window's close box): the place is committed as Enter would commit it and the
// design, with it, goes into the report. A place the Inspector refuses is said in its commit
// dialog, and the designer stays open with the place typed, until Escape drops it and the
// designer closes with the box where it was.
TEST_F(ReportPrintDlgTest, ClosingTheDesignerCommitsTheValueBeingTyped) {
    auto pixels = [](double centimetres) { return int(std::lround(centimetres * 96 / 2.54)); };
    enum class Road { AltF4, CloseBox };
    struct Case {
        const char* what;
        Road road;
        const char* typed;
        double left; // where the box is once the designer closed; -1 where it was
    };
    const Case cases[] = {
        {"Alt+F4", Road::AltF4, "3,1.1", 3.0},
        {"the close box", Road::CloseBox, "4,1.1", 4.0},
        {"Alt+F4, a place that is no place", Road::AltF4, "abc", -1},
        {"the close box, a place that is no place", Road::CloseBox, "abc", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReportPrintDlg& dialog = Open(doc);
        ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
        double before = -1;
        ProjectNameBox(dialog.Report())->get_Left(&before);
        const bool refused = c.left < 0;
        auto close = [this, &c](HWND designer) {
            if (c.road == Road::AltF4)
                driver.Press(VK_F4, ui::TestDriver::Alt);
            else // as the window manager's close box asks for it
                PostMessage(designer, WM_SYSCOMMAND, SC_CLOSE, 0);
        };
        SummaryDesigner designer;
        std::vector<std::string> refusals;
        std::string typedAfterRefusal;
        bool openAfterRefusal = false;
        int rowsPassed = 0;
        std::function<void()> findPlaceRow = [&] {
            if (ui::GetWindowText(designer.windows->descriptionTitle).str() != "位置" &&
                ++rowsPassed < 80) {
                driver.Press(VK_DOWN);
                driver.WhenStalled(findPlaceRow);
                return;
            }
            HWND editor = designer.windows->RowEditor();
            ASSERT_TRUE(editor);
            driver.Click(editor, POINT{8, 4});
            driver.Press('A', ui::TestDriver::Ctrl);
            driver.Type(c.typed);
            driver.WhenStalled([&] { close(designer.window); });
            if (!refused)
                return;
            driver.WhenStalled([&] {
                HWND commitError = WindowCaptioned("提交属性值 - FolvoReport");
                ASSERT_TRUE(commitError);
                refusals.push_back(ui::GetWindowText(::GetDlgItem(commitError, 203)).str());
                driver.Click(::GetDlgItem(commitError, IDOK));
            });
            driver.WhenStalled([&] {
                openAfterRefusal = ::IsWindowVisible(designer.window) != FALSE;
                typedAfterRefusal = ui::GetWindowText(designer.windows->RowEditor()).str();
                driver.Press(VK_ESCAPE);
                driver.WhenStalled([&] { close(designer.window); });
            });
        };
        driver.WhenStalled([&] {
            designer = FindSummaryDesigner();
            ASSERT_TRUE(designer.windows && designer.windows->firstBand);
            // Within the box (18.69 cm wide) wherever the cases before left it.
            driver.Click(designer.windows->firstBand, POINT{pixels(8), pixels(1.1 + 0.3)});
            driver.Click(designer.windows->grid, POINT{24, 4});
            driver.WhenStalled(findPlaceRow);
        });
        Command(dialog, IDC_REPORT_DESIGNER);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(WindowCaptioned("报表设计器"), nullptr);
        EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
        EXPECT_EQ(refusals.size(), refused ? 1u : 0u);
        if (refused) {
            EXPECT_TRUE(openAfterRefusal);
            EXPECT_EQ(typedAfterRefusal, c.typed);
        }
        CComPtr<IFVMemoBox> box = ProjectNameBox(dialog.Report());
        ASSERT_TRUE(box);
        double left = -1;
        box->get_Left(&left);
        EXPECT_NEAR(left, refused ? before : c.left, 0.01);
        dialog.DestroyWindow();
    }
}

// The designer's editing keys, pressed on the design surface: each runs its action while the
// designer says it is enabled. Delete, Ctrl+Z and Ctrl+Y delete the project-name box, bring it
// back and delete it again; Ctrl+A and Ctrl+C copy the header's boxes, Ctrl+X cuts them and
// Ctrl+V puts them back. The desk's form then holds every box of its header but the deleted one.
// In the Inspector's text field the keys are the field's own.
TEST_F(ReportPrintDlgTest, TheDesignersEditingKeysRunItsEnabledActions) {
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
    ASSERT_TRUE(ProjectNameBox(dialog.Report()));
    auto pixels = [](double centimetres) { return int(std::lround(centimetres * 96 / 2.54)); };
    SummaryDesigner open;
    HWND& designerWindow = open.window;
    IFVDesigner*& designer = open.control;
    std::unique_ptr<DesignerWindows>& windows = open.windows;
    auto enabled = [&](FVDesignerAction action) {
        BOOL on = FALSE;
        designer->IsActionEnabled(action, &on);
        return on != FALSE;
    };
    const std::vector<std::function<void()>> steps = {
        [&] {
            open = FindSummaryDesigner();
            ASSERT_TRUE(open.control);
            ASSERT_TRUE(open.windows->firstBand);
            EXPECT_FALSE(enabled(fvdaEditUndo));
            // The project-name box (1.1 cm down, 0.6 cm high), clicked; then, in the Inspector's
            // first row, Ctrl+A is the row's own.
            driver.Click(windows->firstBand, POINT{pixels(2), pixels(1.1 + 0.3)});
            driver.Click(windows->grid, POINT{24, 4});
        },
        [&] {
            HWND editor = windows->RowEditor();
            ASSERT_TRUE(editor);
            driver.Click(editor, POINT{8, 4});
        },
        [&] {
            EXPECT_EQ(ui::GetClassName(::GetFocus()).str(), "EDIT");
            driver.Press('A', ui::TestDriver::Ctrl);
        },
        [&] {
            EXPECT_FALSE(enabled(fvdaFormatAlignLeft)); // still the one box
            EXPECT_TRUE(enabled(fvdaAutoSizeControl));
            driver.Click(windows->firstBand, POINT{pixels(3), pixels(1.1 + 0.3)});
            driver.Press(VK_DELETE);
        },
        [&] {
            EXPECT_TRUE(enabled(fvdaEditUndo));
            EXPECT_FALSE(enabled(fvdaEditRedo));
            driver.Press('Z', ui::TestDriver::Ctrl);
        },
        [&] {
            EXPECT_TRUE(enabled(fvdaEditRedo));
            driver.Press('Y', ui::TestDriver::Ctrl);
        },
        [&] {
            EXPECT_FALSE(enabled(fvdaEditRedo));
            // The header's empty room, clicked: the header is selected; Ctrl+A takes its boxes.
            EXPECT_FALSE(enabled(fvdaFormatOrderBringToFront));
            driver.Click(windows->firstBand, POINT{pixels(26), pixels(0.2)});
            driver.Press('A', ui::TestDriver::Ctrl);
        },
        [&] {
            EXPECT_TRUE(enabled(fvdaFormatOrderBringToFront)); // boxes are selected
            EXPECT_FALSE(enabled(fvdaEditPaste));
            driver.Press('C', ui::TestDriver::Ctrl);
        },
        [&] {
            EXPECT_TRUE(enabled(fvdaEditPaste));
            driver.Press('X', ui::TestDriver::Ctrl);
        },
        [&] {
            EXPECT_FALSE(enabled(fvdaFormatOrderBringToFront)); // nothing left to select
            // Pasted into the header, selected again by a click (elsewhere than the last one,
            // which would make it a double click).
            driver.Click(windows->firstBand, POINT{pixels(24), pixels(0.2)});
            driver.Press('V', ui::TestDriver::Ctrl);
        },
        [&] {
            EXPECT_TRUE(enabled(fvdaFormatOrderBringToFront)); // the pasted boxes
            PostMessage(designerWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
        },
    };
    for (const auto& step : steps)
        driver.WhenStalled(step);
    const LONG before = HeaderBoxCount(dialog.Report());
    ASSERT_GT(before, 0);
    Command(dialog, IDC_REPORT_DESIGNER);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_FALSE(ProjectNameBox(dialog.Report()));
    EXPECT_EQ(HeaderBoxCount(dialog.Report()), before - 1);
}

// An undo gives back the design itself, whatever the unit: the summary form's 计量单位 set to
// 英寸 in the Inspector, its project-name box moved with the Right key or given a 位置 typed in
// inches, the move undone with Ctrl+Z, 计量单位 set back to 厘米, the designer closed. The form
// kept with "另存报表文件" is then the shipped form byte for byte ("Height=0.6", not
// "Height=0.599999"), as it is after the unit's round trip alone.
TEST_F(ReportPrintDlgTest, AnEditUndoneInInchesLeavesTheFormAsShipped) {
    auto pixels = [](double centimetres) { return int(std::lround(centimetres * 96 / 2.54)); };
    // The project-name box lies 1.1 cm down in the first band, 0.6 cm high, at the left margin.
    const int boxY = pixels(1.1 + 0.3);
    SummaryDesigner open;
    std::unique_ptr<DesignerWindows>& windows = open.windows;
    // Walks the Inspector's rows with Down from its first row to the row of the caption, then
    // clicks into the row's editor and runs the rest there.
    const auto inRow = [&](std::string caption, std::function<void()> rest) {
        driver.Click(windows->grid, POINT{24, 4});
        auto walk = std::make_shared<std::function<void(int)>>();
        *walk = [this, &windows, caption, rest, self = std::weak_ptr(walk)](int passed) {
            if (ui::GetWindowText(windows->descriptionTitle).str() == caption) {
                HWND editor = windows->RowEditor();
                ASSERT_TRUE(editor) << caption;
                driver.Click(editor, POINT{8, 4});
                rest();
                return;
            }
            ASSERT_LT(passed, 80) << "no row " << caption;
            driver.Press(VK_DOWN);
            driver.WhenStalled([walk = self.lock(), passed] { (*walk)(passed + 1); });
        };
        driver.WhenStalled([walk] { (*walk)(0); });
    };
    const struct {
        const char* what;
        // The edit in inches, then the surface's Ctrl+Z.
        std::function<void(std::function<void()> undo)> edit;
    } cases[] = {
        {"the unit's round trip alone", nullptr},
        {"Right, then Ctrl+Z",
         [&](std::function<void()> undo) {
             driver.Click(windows->firstBand, POINT{pixels(2), boxY});
             driver.Press(VK_RIGHT);
             undo();
         }},
        {"位置 typed in inches, then Ctrl+Z",
         [&](std::function<void()> undo) {
             driver.Click(windows->firstBand, POINT{pixels(2), boxY});
             inRow("位置", [&, undo] {
                 driver.Press('A', ui::TestDriver::Ctrl);
                 driver.Type("0.2,0.4");
                 driver.Press(VK_RETURN);
                 // Back on the surface, in the header's empty room.
                 driver.Click(windows->firstBand, POINT{pixels(26), pixels(0.2)});
                 undo();
             });
         }},
    };
    const std::string shipped = FileBytes(ShippedTemplateFile(kSubProjectSummary));
    ASSERT_FALSE(shipped.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReportPrintDlg& dialog = Open(SampleDocument());
        ShowReport(dialog, RowOfKind(*dialog.m_pDocument, kSubProjectSummary));
        auto enabled = [&](FVDesignerAction action) {
            BOOL on = FALSE;
            open.control->IsActionEnabled(action, &on);
            return on != FALSE;
        };
        // 计量单位 back to 厘米 (Up in its list), and the designer closed with its close box.
        const auto backToCentimetres = [&] {
            inRow("计量单位", [&] {
                driver.Press(VK_UP);
                driver.WhenStalled([&] { PostMessage(open.window, WM_SYSCOMMAND, SC_CLOSE, 0); });
            });
        };
        const auto undo = [&] {
            driver.Press('Z', ui::TestDriver::Ctrl);
            driver.WhenStalled([&] {
                // The move was undone and the unit's change is still there to undo: both
                // were edits of the design.
                EXPECT_TRUE(enabled(fvdaEditRedo));
                EXPECT_TRUE(enabled(fvdaEditUndo));
                driver.Press(VK_ESCAPE); // the report alone chosen
                backToCentimetres();
            });
        };
        driver.WhenStalled([&] {
            open = FindSummaryDesigner();
            ASSERT_TRUE(open.control);
            ASSERT_TRUE(open.windows->firstBand);
            // The report is chosen as the designer opens; Down in its 计量单位 list takes 英寸.
            inRow("计量单位", [&] {
                driver.Press(VK_DOWN);
                driver.WhenStalled([&] {
                    EXPECT_TRUE(enabled(fvdaEditUndo));
                    if (c.edit)
                        c.edit(undo);
                    else
                        backToCentimetres();
                });
            });
        });
        Command(dialog, IDC_REPORT_DESIGNER);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(WindowCaptioned("报表设计器"), nullptr);
        const std::filesystem::path rpt = folder / (std::string(c.what) + ".rpt");
        driver.AnswerCommonDialog(
            [&](ui::CommonDialogKind, HWND box) { ui::AnswerFileDialog(box, rpt.string()); });
        Command(dialog, IDC_SAVE_REPORT_FILE);
        const std::string saved = FileBytes(rpt);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(FirstDifferentLine(saved, shipped), "");
    }
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
}

// A form designed and then left by closing the desk is kept, as when another form is shown: the
// summary form shown with a double click, its project-name box deleted in the designer the desk's
// button opens, the designer closed with its close box and the desk with Escape. The estimate is
// modified; the desk opened again shows the form without the box, and so does the estimate saved
// and opened again.
TEST_F(ReportPrintDlgTest, AFormDesignedAndLeftByClosingTheDeskIsKept) {
    auto pixels = [](double centimetres) { return int(std::lround(centimetres * 96 / 2.54)); };
    doc.SetModifiedFlag(FALSE);
    HWND desk = nullptr;
    HWND designerWindow = nullptr;
    const std::vector<std::function<void()>> steps = {
        [&] {
            desk = WindowCaptioned("报表打印");
            ASSERT_TRUE(desk);
            HWND list = GetDlgItem(desk, IDC_REPORT_LIST);
            RECT row{};
            SendMessage(list, LB_GETITEMRECT, WPARAM(RowOfKind(doc, kSubProjectSummary)),
                        reinterpret_cast<LPARAM>(&row));
            driver.DoubleClick(list, POINT{10, (row.top + row.bottom) / 2});
        },
        [&] {
            auto* shown = dynamic_cast<CReportPrintDlg*>(CWnd::FromHandlePermanent(desk));
            ASSERT_TRUE(shown && shown->IsEntryShown());
            ASSERT_TRUE(ProjectNameBox(shown->Report()));
            driver.Click(GetDlgItem(desk, IDC_REPORT_DESIGNER));
        },
        [&] {
            designerWindow = WindowCaptioned("报表设计器");
            ASSERT_TRUE(designerWindow);
            // The form prints on landscape A4 within margins of 1.5 cm; the box lies 1.1 cm down.
            const DesignerWindows windows(::GetDlgItem(designerWindow, 1011),
                                          pixels(29.7 - 1.5 - 1.5));
            ASSERT_TRUE(windows.firstBand);
            driver.Click(windows.firstBand, POINT{pixels(3), pixels(1.1 + 0.3)});
            driver.Press(VK_DELETE);
        },
        [&] { PostMessage(designerWindow, WM_SYSCOMMAND, SC_CLOSE, 0); },
        [&] {
            EXPECT_FALSE(WindowCaptioned("报表设计器"));
            driver.Press(VK_ESCAPE);
        },
    };
    for (const auto& step : steps)
        driver.WhenStalled(step);
    EXPECT_EQ(RunReportPrintDialog(doc, nullptr), IDCANCEL);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_TRUE(doc.IsModified());

    const auto expectDesigned = [this](CLombDoc& document) {
        CReportPrintDlg& dialog = Open(document);
        ShowReport(dialog, RowOfKind(document, kSubProjectSummary));
        EXPECT_TRUE(dialog.IsEntryShown());
        EXPECT_FALSE(ProjectNameBox(dialog.Report()));
        dialog.DestroyWindow();
    };
    expectDesigned(doc);
    const std::filesystem::path file = folder / "工程.tnd";
    ASSERT_TRUE(doc.OnSaveDocument(file.c_str()));
    CLombDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file.c_str()));
    expectDesigned(reopened);
}

// Escape on the design surface first drops what the surface holds for it: a box being dragged
// stays where it was, a box or section chosen leaves the report alone selected, a control
// prepared for insertion is no longer inserted. With nothing left to drop, one more Escape closes
// the designer as its close box does, the design (here the project-name box deleted) posted into
// the desk's form. (The designer is modeless here, so closing hides it.)
TEST_F(ReportPrintDlgTest, EscapeOnTheDesignSurfaceClosesTheDesignerOnceNothingIsLeftToDrop) {
    auto pixels = [](double centimetres) { return int(std::lround(centimetres * 96 / 2.54)); };
    // The project-name box lies 1.1 cm down in the first band, 0.6 cm high, at the left margin.
    const int boxY = pixels(1.1 + 0.3);
    // The box chosen, then the Inspector's first row, the keyboard in its editor.
    auto intoInspector = [&](const DesignerWindows& windows) {
        driver.Click(windows.firstBand, POINT{pixels(2), boxY});
        driver.Click(windows.grid, POINT{24, 4});
        HWND editor = windows.RowEditor();
        ASSERT_TRUE(editor);
        driver.Click(editor, POINT{8, 4});
    };
    const struct {
        const char* what;
        std::function<void(const DesignerWindows&, IFVDesigner*)> onSurface;
        int escapes;    // to close the designer
        double boxLeft; // where the project-name box is once posted; -1: deleted
    } cases[] = {
        {"the report alone selected (a box chosen, then Escape)",
         [&](const DesignerWindows& windows, IFVDesigner*) {
             driver.Click(windows.firstBand, POINT{pixels(2), boxY});
             driver.Press(VK_ESCAPE);
         },
         1, 0.0},
        {"a box chosen",
         [&](const DesignerWindows& windows, IFVDesigner*) {
             driver.Click(windows.firstBand, POINT{pixels(2), boxY});
         },
         2, 0.0},
        {"the report header chosen",
         [&](const DesignerWindows& windows, IFVDesigner*) {
             driver.Click(windows.firstBand, POINT{pixels(26), pixels(0.2)});
         },
         2, 0.0},
        {"a box being dragged, let go after Escape",
         [&](const DesignerWindows& windows, IFVDesigner*) {
             driver.Click(windows.firstBand, POINT{pixels(2), boxY});
             driver.MouseDown(windows.firstBand, POINT{pixels(8), boxY});
             driver.MouseMove(windows.firstBand, POINT{pixels(9), boxY});
             driver.MouseMove(windows.firstBand, POINT{pixels(10), boxY});
             driver.Press(VK_ESCAPE);
             driver.MouseMove(windows.firstBand, POINT{pixels(11), boxY});
             driver.MouseUp(windows.firstBand, POINT{pixels(11), boxY});
         },
         2, 0.0},
        {"a static box prepared for insertion, the header clicked after Escape",
         [&](const DesignerWindows& windows, IFVDesigner* designer) {
             driver.Click(windows.firstBand, POINT{pixels(26), pixels(0.2)});
             driver.Press(VK_ESCAPE);
             ASSERT_EQ(designer->PrepareInsertControl(fvctStaticBox), S_OK);
             driver.Press(VK_ESCAPE);
             // Elsewhere than the last click, which would make it a double click.
             driver.Click(windows.firstBand, POINT{pixels(24), pixels(0.2)});
         },
         2, 0.0},
        {"the Inspector's row editor holding the keyboard, nothing typed",
         [&](const DesignerWindows& windows, IFVDesigner*) { intoInspector(windows); }, 1, 0.0},
        {"a value typed in the Inspector's row editor, dropped by the first Escape",
         [&](const DesignerWindows& windows, IFVDesigner*) {
             intoInspector(windows);
             driver.Type("9");
         },
         2, 0.0},
        {"the project-name box deleted, which leaves the report alone selected",
         [&](const DesignerWindows& windows, IFVDesigner*) {
             driver.Click(windows.firstBand, POINT{pixels(2), boxY});
             driver.Press(VK_DELETE);
         },
         1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReportPrintDlg& dialog = Open(doc);
        ShowReport(dialog, RowOfKind(doc, kSubProjectSummary));
        const LONG boxes = HeaderBoxCount(dialog.Report());
        ASSERT_GT(boxes, 0);
        // As the desk's button opens it: the viewers stop while the form is designed.
        dialog.PrintViewer()->Stop();
        dialog.DisplayViewer()->Stop();
        {
            CReportDesignerDlg designer(dialog.Report(), &dialog);
            ASSERT_TRUE(designer.Create(IDD_REPORT_DESIGNER, &dialog));
            driver.Pump();
            ASSERT_TRUE(designer.IsReady());
            const DesignerWindows windows(designer.GetDlgItem(1011)->m_hWnd,
                                          pixels(29.7 - 1.5 - 1.5));
            ASSERT_TRUE(windows.firstBand);
            c.onSurface(windows, designer.Designer());
            ASSERT_TRUE(designer.IsWindowVisible());
            EXPECT_TRUE(ui::OverlayShapes(designer.m_hWnd).empty()); // no feedback left behind
            int escapes = 0;
            while (designer.IsWindowVisible() && escapes < 5) {
                driver.Press(VK_ESCAPE);
                ++escapes;
            }
            EXPECT_EQ(escapes, c.escapes);
            designer.DestroyWindow();
        }
        EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
        const bool deleted = c.boxLeft < 0;
        CComPtr<IFVMemoBox> box = ProjectNameBox(dialog.Report());
        ASSERT_EQ(box == nullptr, deleted);
        double left = -1;
        if (box)
            box->get_Left(&left);
        EXPECT_NEAR(left, c.boxLeft, 0.01);
        EXPECT_EQ(HeaderBoxCount(dialog.Report()), deleted ? boxes - 1 : boxes); // none inserted
        dialog.DestroyWindow();
    }
}

// An Inspector embedded in one of the designer's dialogs, found as a person finds it: the pane
// beside its toolbar, and the grid of rows in it with the editor of its current row.
struct EmbeddedInspector {
    explicit EmbeddedInspector(HWND dialog) {
        ::EnumChildWindows(dialog, [&](HWND window) {
            if (ui::GetClassName(window).str() == TOOLBARCLASSNAME)
                pane = ::GetParent(window);
            return true;
        });
        for (HWND child = pane ? ::GetWindow(pane, GW_CHILD) : nullptr; child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (ui::GetClassName(child).str() != TOOLBARCLASSNAME)
                grid = child;
    }
    HWND RowEditor() const {
        for (HWND child = grid ? ::GetWindow(grid, GW_CHILD) : nullptr; child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child))
                return child;
        return nullptr;
    }
    std::string EditorText() const {
        HWND editor = RowEditor();
        return editor ? ui::GetWindowText(editor).str() : std::string();
    }

    HWND pane = nullptr;
    HWND grid = nullptr;
};

// The grid column of the report by name; null without one.
CComPtr<IFVColumn> ReportColumn(IFolvoReport* report, const char* name) {
    CComPtr<IFVDetailGrid> grid;
    CComPtr<IFVColumns> columns;
    CComPtr<IFVColumn> column;
    if (SUCCEEDED(report->get_DetailGrid(&grid)) && grid &&
        SUCCEEDED(grid->get_Columns(&columns)) && columns)
        columns->get_Item(CComVariant(name), &column);
    return column;
}

// The designer's dialogs for the detail grid, opened from the context menu of a title cell of the
// budget form in the designer the desk opens, show the properties of what they list, and an edit
// there reaches the report: a column title typed in the title layout, a column's width in the
// column collection (a click on a column selects it alone), the field of a group added in the
// group collection.
TEST_F(ReportPrintDlgTest, TheGridDialogsOfTheDesignerEditWhatTheyList) {
    // Report units are centimetres; the screen has 96 pixels to the inch.
    auto pixels = [](double centimetres) { return int(std::lround(centimetres * 96 / 2.54)); };
    struct Case {
        const char* what;
        const char* mnemonic; // of the context menu's item
        const char* caption;
        // In the dialog: the row of the grid whose editor shows this is edited ...
        std::function<void(HWND dialog)> prepare;
        const char* shown;
        // ... with this typed over it; what the report holds afterwards.
        const char* typed;
        std::function<std::string(IFolvoReport*)> stored;
        const char* expected;
    };
    const Case cases[] = {
        {"a column title in the title layout", "l", "列标题布局 - FolvoReport",
         [](HWND) {}, "编号", "定额编号",
         [](IFolvoReport* report) {
             CComPtr<IFVColumn> column = ReportColumn(report, "deh");
             CComPtr<IFVColumnTitleCell> cell;
             CComBSTR text;
             if (column && SUCCEEDED(column->get_TitleCell(&cell)) && cell)
                 cell->get_Text(&text);
             return std::string(text.view());
         },
         "定额编号"},
        {"a column's width in the column collection", "o", "集合属性 - FolvoReport",
         [this](HWND dialog) {
             // The entry of rg clicked: it alone is selected.
             HWND list = ::GetDlgItem(dialog, 204);
             const int entry = int(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                                               reinterpret_cast<LPARAM>("rg")));
             ASSERT_GE(entry, 0);
             RECT item;
             SendMessage(list, LB_GETITEMRECT, WPARAM(entry), reinterpret_cast<LPARAM>(&item));
             driver.Click(list, POINT{item.left + 30, (item.top + item.bottom) / 2});
         },
         "1.50", "2.25",
         [](IFolvoReport* report) {
             std::string widths;
             for (const char* name : {"rg", "deh"}) {
                 CComPtr<IFVColumn> column = ReportColumn(report, name);
                 double width = 0;
                 if (column)
                     column->get_Width(&width);
                 widths += std::string(name) + " " + std::to_string(width).substr(0, 4) + " ";
             }
             return widths;
         },
         "rg 2.25 deh 1.50 "},
        {"the field of a group added in the group collection", "g", "集合属性 - FolvoReport",
         [](HWND dialog) { SendMessage(::GetDlgItem(dialog, 207), BM_CLICK, 0, 0); }, "", "deh",
         [](IFolvoReport* report) {
             CComPtr<IFVDetailGrid> grid;
             CComPtr<IFVGroups> groups;
             CComPtr<IFVGroup> group;
             CComBSTR fields;
             if (SUCCEEDED(report->get_DetailGrid(&grid)) && grid &&
                 SUCCEEDED(grid->get_Groups(&groups)) && groups &&
                 SUCCEEDED(groups->get_Item(CComVariant(1), &group)) && group)
                 group->get_ByFields(&fields);
             return std::string(fields.view());
         },
         "deh"},
    };
    CReportPrintDlg& dialog = Open(doc);
    ShowReport(dialog, RowOfKind(doc, kItemBudget));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> passed; // the editors' texts, row by row
        std::function<void()> findRow;
        std::unique_ptr<EmbeddedInspector> inspector;
        HWND designerWindow = nullptr;
        HWND shownDialog = nullptr;
        driver.WhenStalled([&] {
            designerWindow = WindowCaptioned("报表设计器");
            ASSERT_TRUE(designerWindow);
            // The band windows of the design surface are the windows without children in
            // it; the title row is the one 1.2 cm high, its first cell 1.5 cm wide.
            HWND titleRow = nullptr;
            ::EnumChildWindows(::GetDlgItem(designerWindow, 1011), [&](HWND window) {
                RECT rect;
                ::GetWindowRect(window, &rect);
                if (!::GetWindow(window, GW_CHILD) && IsWindowVisible(window) &&
                    std::abs(rect.bottom - rect.top - pixels(1.2)) <= 1)
                    titleRow = window;
                return true;
            });
            ASSERT_TRUE(titleRow);
            driver.Click(titleRow, POINT{pixels(0.75), pixels(0.6)}, 1);
            driver.WhenStalled([&] {
                ASSERT_TRUE(ui::ShownMenuWindow());
                driver.Type(c.mnemonic);
                driver.WhenStalled([&] {
                    shownDialog = WindowCaptioned(c.caption);
                    ASSERT_TRUE(shownDialog);
                    c.prepare(shownDialog);
                    inspector = std::make_unique<EmbeddedInspector>(shownDialog);
                    ASSERT_TRUE(inspector->grid);
                    // The first row's name, then down the rows.
                    driver.Click(inspector->grid, POINT{24, 4});
                    driver.WhenStalled(findRow);
                });
            });
        });
        findRow = [&] {
            passed.push_back(inspector->EditorText());
            if (!inspector->RowEditor() || passed.back() != c.shown) {
                if (passed.size() < 30) {
                    driver.Press(VK_DOWN);
                    driver.WhenStalled(findRow);
                    return;
                }
                ADD_FAILURE() << "no row shows '" << c.shown << "'";
            } else {
                HWND editor = inspector->RowEditor();
                driver.Click(editor);
                driver.WhenStalled([&, editor] {
                    // Typed over the whole text.
                    SendMessage(editor, EM_SETSEL, 0, -1);
                    driver.Type(c.typed);
                    driver.Press(VK_RETURN);
                });
            }
            driver.WhenStalled([&] {
                PostMessage(shownDialog, WM_COMMAND, IDOK, 0);
                driver.WhenStalled(
                    [&] { PostMessage(designerWindow, WM_SYSCOMMAND, SC_CLOSE, 0); });
            });
        };
        Command(dialog, IDC_REPORT_DESIGNER);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(WindowCaptioned("报表设计器"), nullptr);
        EXPECT_FALSE(passed.empty()) << "the dialog's grid has no rows";
        EXPECT_EQ(c.stored(dialog.Report()), c.expected);
    }
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// The continuous printing settings: margins shown in whole millimetres, a margin typed taken in
// centimetres for the run and one left alone not (the form keeps its own), the shown form's page
// unchanged, the copies taken from the printer (left at one collated copy), counts kept within
// their ranges.
TEST_F(ReportPrintDlgTest, TheContinuousPrintSettingsTakeThePrinterAndTheDocument) {
    CComPtr<IFolvoReport> report;
    ASSERT_EQ(report.CoCreateInstance(kFolvoReportProgId), S_OK);
    CComPtr<IFVPrinter> printer;
    ASSERT_EQ(report->get_Printer(&printer), S_OK);
    printer->put_TopMargin(2.55);
    printer->put_BottomMargin(2.3);
    printer->put_Copies(3);
    doc.m_nReserved2 = 4;
    doc.m_nReserved4 = 0;

    CContinuousPrintDlg settings(report, &doc);
    driver.WhenStalled([] {
        HWND box = WindowCaptioned("连续打印");
        ASSERT_TRUE(box);
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(box, IDC_CP_TOP)).str(), "25");
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(box, IDC_CP_BOTTOM)).str(), "23");
        EXPECT_EQ(IsDlgButtonChecked(box, IDC_CP_PORTRAIT), BST_CHECKED);
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(box, IDC_CP_START_PAGE)).str(), "4");
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(box, IDC_CP_COPIES)).str(), "3");
        HWND total = GetDlgItem(box, IDC_CP_TOTAL_PAGES);
        EXPECT_FALSE(IsWindowEnabled(total));
        SendMessage(GetDlgItem(box, IDC_CP_GIVEN_PAGES), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowEnabled(total));
        SetWindowText(total, "5000");
        SetWindowText(GetDlgItem(box, IDC_CP_COPIES), "0");
        SetWindowText(GetDlgItem(box, IDC_CP_LEFT), "22");
        SendMessage(GetDlgItem(box, IDC_CP_PAGE_SET), CB_SETCURSEL, 1, 0);
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(settings.DoModal(), IDOK);
    SHORT copies = 0;
    BOOL collate = FALSE;
    double top = 0;
    printer->get_Copies(&copies);
    printer->get_Collate(&collate);
    printer->get_TopMargin(&top);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(collate);
    EXPECT_DOUBLE_EQ(top, 2.55);
    EXPECT_EQ(settings.m_run.margins[kLeftMargin], 2.2);
    for (FormMargin untouched : {kTopMargin, kBottomMargin, kRightMargin})
        EXPECT_FALSE(settings.m_run.margins[untouched]) << untouched;
    EXPECT_FALSE(settings.m_run.orientation);
    EXPECT_FALSE(settings.m_run.paper);
    EXPECT_FALSE(settings.m_run.printer);
    EXPECT_EQ(settings.m_nCopies, 1);
    EXPECT_EQ(settings.m_nTotalPages, 1000);
    EXPECT_EQ(settings.m_nTotalPagesMode, 1);
    EXPECT_EQ(settings.m_nPageSelection, 1);
    EXPECT_EQ(doc.m_nReserved3, 1000);
    EXPECT_EQ(doc.m_nReserved4, 1);
    EXPECT_EQ(settings.m_strPageNumberText, GetPageNumberFormats().at(0).m_strText);
}

// The copies typed before the page set-up button are still those printed afterwards: the
// printer, which the dialog keeps at one copy, does not take them back to one.
TEST_F(ReportPrintDlgTest, TypedCopiesOutlastThePageSetUp) {
    CComPtr<IFolvoReport> report;
    ASSERT_EQ(report.CoCreateInstance(kFolvoReportProgId), S_OK);
    CComPtr<IFVPrinter> printer;
    ASSERT_EQ(report->get_Printer(&printer), S_OK);
    CContinuousPrintDlg settings(report, &doc);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND box) { ui::CancelCommonDialog(box); });
    driver.WhenStalled([] {
        HWND box = WindowCaptioned("连续打印");
        ASSERT_TRUE(box);
        SetWindowText(GetDlgItem(box, IDC_CP_COPIES), "3");
        SendMessage(GetDlgItem(box, IDC_CP_PAGE_SETUP), BM_CLICK, 0, 0);
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(box, IDC_CP_COPIES)).str(), "3");
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(settings.DoModal(), IDOK);
    EXPECT_EQ(settings.m_nCopies, 3);
    SHORT copies = 0;
    printer->get_Copies(&copies);
    EXPECT_EQ(copies, 1);
}

namespace report_print_dlg_test {

// The continuous printing dialog's page pictures as painted: which of the two statics is visible,
// and the pixels painted other than the dialog's face where the two stand.
struct ShownPagePicture {
    bool landscapeVisible = false;
    bool portraitVisible = false;
    int pixels = 0;
    int width = 0; // bounds of those pixels
    int height = 0;
};

ShownPagePicture PagePictureOf(HWND box) {
    ShownPagePicture shown;
    HWND landscape = GetDlgItem(box, IDC_CP_LANDSCAPE_PICTURE);
    HWND portrait = GetDlgItem(box, IDC_CP_PORTRAIT_PICTURE);
    shown.landscapeVisible = IsWindowVisible(landscape);
    shown.portraitVisible = IsWindowVisible(portrait);
    const std::shared_ptr<gdi::Image> painted = ui::RenderWindow(box);
    if (!painted)
        return shown;
    RECT dialog, lying, standing, area;
    GetWindowRect(box, &dialog);
    GetWindowRect(landscape, &lying);
    GetWindowRect(portrait, &standing);
    UnionRect(&area, &lying, &standing);
    OffsetRect(&area, -dialog.left, -dialog.top);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    RECT bounds{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (painted->Pixel(x, y) == face)
                continue;
            ++shown.pixels;
            bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                      std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
        }
    shown.width = std::max<LONG>(bounds.right - bounds.left, 0);
    shown.height = std::max<LONG>(bounds.bottom - bounds.top, 0);
    return shown;
}

} // namespace report_print_dlg_test

// The page picture beside "纵向" and "横向" follows the radio clicked: a standing page for
// portrait, a lying one for landscape, each drawn, the other picture hidden; "各表按其自身设置"
// shows neither. The last radio clicked is the run's orientation.
TEST_F(ReportPrintDlgTest, ThePagePictureFollowsTheOrientationClicked) {
    using namespace report_print_dlg_test;
    CComPtr<IFolvoReport> report;
    ASSERT_EQ(report.CoCreateInstance(kFolvoReportProgId), S_OK);
    CComPtr<IFVPrinter> printer;
    ASSERT_EQ(report->get_Printer(&printer), S_OK);
    printer->put_PaperOrientation(fvpoPortrait);
    CContinuousPrintDlg settings(report, &doc);
    std::vector<ShownPagePicture> shown;
    const auto lookThenClick = [&](int radio) {
        return [&shown, this, radio] {
            HWND box = WindowCaptioned("连续打印");
            ASSERT_TRUE(box);
            shown.push_back(PagePictureOf(box));
            if (radio)
                driver.Click(GetDlgItem(box, radio));
            else
                PostMessage(box, WM_COMMAND, IDOK, 0);
        };
    };
    for (int radio : {IDC_CP_LANDSCAPE, IDC_CP_OWN_ORIENTATION, IDC_CP_PORTRAIT, IDC_CP_LANDSCAPE, 0})
        driver.WhenStalled(lookThenClick(radio));
    ASSERT_EQ(settings.DoModal(), IDOK);
    EXPECT_EQ(driver.PendingSteps(), 0u);

    enum class Page { Standing, Lying, None };
    struct Case {
        const char* after;
        Page page;
    };
    const Case cases[] = {{"opening", Page::Standing},
                          {"横向", Page::Lying},
                          {"各表按其自身设置", Page::None},
                          {"纵向", Page::Standing},
                          {"横向 again", Page::Lying}};
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) {
        const Case& c = cases[i];
        const ShownPagePicture& picture = shown[i];
        EXPECT_EQ(picture.landscapeVisible, c.page == Page::Lying) << c.after;
        EXPECT_EQ(picture.portraitVisible, c.page == Page::Standing) << c.after;
        if (c.page == Page::None) {
            EXPECT_EQ(picture.pixels, 0) << c.after;
            continue;
        }
        EXPECT_GT(picture.pixels, 200) << c.after << ": the picture is empty";
        if (c.page == Page::Lying)
            EXPECT_GT(picture.width, picture.height) << c.after;
        else
            EXPECT_GT(picture.height, picture.width) << c.after;
    }
    EXPECT_EQ(settings.m_run.orientation, fvpoLandscape);
    FVPaperOrientation stored = fvpoLandscape;
    printer->get_PaperOrientation(&stored);
    EXPECT_EQ(stored, fvpoPortrait); // the report's own page stays as it was
}

// The picker offers what a form of the kind prints: sub-projects with their item trees for the
// budget form (with its two appended tables ticked), sub-projects alone for the item list,
// nothing for the summary.
TEST_F(ReportPrintDlgTest, ThePrintObjectPickerOffersTheObjectsOfTheKind) {
    struct Case {
        int kind;
        bool options;
        bool items;
    };
    const Case cases[] = {{kItemBudget, true, true},
                          {kSubProjectItemList, false, false},
                          {kSubProjectSummary, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CPrintObjectDlg picker;
        picker.m_pDocument = &doc;
        picker.m_nReportKind = c.kind;
        HWND box = nullptr;
        HTREEITEM first = nullptr;
        const size_t boxesBefore = driver.MessageBoxes().size();
        driver.WhenStalled([&] {
            box = WindowCaptioned("选择打印对象");
            ASSERT_TRUE(box);
            HWND materials = GetDlgItem(box, IDC_APPEND_MATERIALS);
            EXPECT_EQ(IsWindowVisible(materials) != FALSE, c.options);
            EXPECT_EQ(IsWindowVisible(GetDlgItem(box, IDC_APPEND_FEES)) != FALSE, c.options);
            if (c.options) {
                EXPECT_EQ(SendMessage(materials, BM_GETCHECK, 0, 0), BST_CHECKED);
            }
            HWND tree = GetDlgItem(box, IDC_PRINT_OBJECT_TREE);
            const LRESULT nodes = SendMessage(tree, TVM_GETCOUNT, 0, 0);
            const int subProjects = c.kind == kSubProjectSummary ? 0 : doc.m_arrZxm.GetSize();
            EXPECT_EQ(nodes > subProjects, c.items);
            if (!c.items) {
                EXPECT_EQ(nodes, subProjects);
            }
            first = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            // "确定" with nothing chosen chooses nothing: the picker says so and stays.
            driver.Click(GetDlgItem(box, IDOK));
        });
        driver.WhenStalled([&] {
            ASSERT_TRUE(IsWindow(box));
            ASSERT_EQ(driver.MessageBoxes().size(), boxesBefore + 1);
            EXPECT_EQ(driver.MessageBoxes().back().text,
                      "还没有选中打印对象。\n请在列表中点选要打印的对象，再按“确定”；"
                      "不打印就按“取消”。");
            if (!first) {
                driver.Click(GetDlgItem(box, IDCANCEL));
                return;
            }
            HWND tree = GetDlgItem(box, IDC_PRINT_OBJECT_TREE);
            // TVM_GETITEMRECT takes the item in the rectangle it fills.
            RECT node{};
            std::memcpy(static_cast<void*>(&node), &first, sizeof first);
            SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&node));
            driver.Click(tree, POINT{(node.left + node.right) / 2, (node.top + node.bottom) / 2});
            driver.Click(GetDlgItem(box, IDOK));
        });
        const INT_PTR answer = picker.DoModal();
        EXPECT_EQ(answer, first ? IDOK : IDCANCEL);
        EXPECT_EQ(picker.m_bObjectChosen, first != nullptr);
        if (first) {
            EXPECT_EQ(picker.m_nObjectId, doc.m_arrZxm[0]->m_nId);
        }
        EXPECT_EQ(picker.m_bAppendClb, c.options ? 1 : 0);
        EXPECT_EQ(picker.m_bAppendQfb, c.options ? 1 : 0);
    }
}

TEST(PrintTasksTest, PagesOfAFormKeepTheParityOfTheSet) {
    struct Case {
        int selection;
        int offset;
        FVPrintPageType type;
    };
    const Case cases[] = {
        {0, 0, fvpptAllSelectionPages},  {0, 3, fvpptAllSelectionPages},
        {1, 0, fvpptOddSelectionPages},  {1, 3, fvpptEvenSelectionPages},
        {1, 7, fvpptEvenSelectionPages}, {2, 0, fvpptEvenSelectionPages},
        {2, 3, fvpptOddSelectionPages},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageTypeForSelection(c.selection, c.offset), c.type)
            << c.selection << ", " << c.offset;
}

// A total of 0 gives a single form its own page count: "总页号" of the box's expressions, as a
// whole name, becomes the count of the form's pages.
TEST(PrintTasksTest, PageNumberTextOfASingleForm) {
    struct Case {
        const char* format;
        int total;
        const char* text;
    };
    const Case cases[] = {
        {"第[#页号+SystemVar(PageNumber):0#]页 共[#总页号:0#]页", 0,
         "第[#页号+SystemVar(PageNumber):0#]页 共[#SystemVar(PageCount):0#]页"},
        {"共[#总页号:0#]页", 20, "共[#总页号:0#]页"},
        {"总页号[#总页号2+1#]", 0, "总页号[#总页号2+1#]"},
        {"[#(总页号)#] [#总页号#", 0, "[#(SystemVar(PageCount))#] [#总页号#"},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageNumberText(c.format, c.total).str(), c.text) << c.format;
}

TEST(PrintTasksTest, PagesTakenByAPageType) {
    EXPECT_EQ(PagesTaken(fvpptAllSelectionPages, 3), 3);
    EXPECT_EQ(PagesTaken(fvpptOddSelectionPages, 3), 2);
    EXPECT_EQ(PagesTaken(fvpptEvenSelectionPages, 3), 1);
    EXPECT_EQ(PagesTaken(fvpptEvenSelectionPages, 1), 0);
    EXPECT_EQ(PagesTaken(fvpptOddSelectionPages, 0), 0);
}

// A form's page within a run: its own where the run chooses nothing (kept exactly), the run's
// choice otherwise, in the report's unit (2 cm for a template in inches is 2 / 2.54 in); what the
// forms of a set have alike; and of what a printer dialog hands back, only what moved by more
// than the dialog's own rounding.
TEST(PrintTasksTest, APageSetUpWithinARun) {
    CComPtr<IFolvoReport> report = ScratchReport();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->put_Unit(fvmuInch), S_OK);
    CComPtr<IFVPrinter> printer;
    ASSERT_EQ(report->get_Printer(&printer), S_OK);
    printer->put_TopMargin(0.3);
    printer->put_PaperOrientation(fvpoLandscape);
    const FormPageSetup own = PageSetupOf(report);
    EXPECT_DOUBLE_EQ(own.margins[kTopMargin], 0.3 * 2.54);
    EXPECT_EQ(own.orientation, fvpoLandscape);

    PartialPageSetup run;
    run.margins[kLeftMargin] = 2.0;
    PutPageSetup(report, own, run);
    double top = 0, left = 0;
    FVPaperOrientation orientation = fvpoPortrait;
    printer->get_TopMargin(&top);
    printer->get_LeftMargin(&left);
    printer->get_PaperOrientation(&orientation);
    EXPECT_EQ(top, 0.3);
    EXPECT_DOUBLE_EQ(left, 2.0 / 2.54);
    EXPECT_EQ(orientation, fvpoLandscape);
    run.orientation = fvpoPortrait;
    PutPageSetup(report, own, run);
    printer->get_PaperOrientation(&orientation);
    EXPECT_EQ(orientation, fvpoPortrait);

    FormPageSetup standing = own;
    standing.orientation = fvpoPortrait;
    const PartialPageSetup common = CommonPageSetup({own, standing});
    EXPECT_FALSE(common.orientation);
    EXPECT_EQ(common.margins[kTopMargin], own.margins[kTopMargin]);
    EXPECT_EQ(common.paper, own.paper);

    FormPageSetup confirmed = own;
    confirmed.margins[kTopMargin] += 0.001;
    confirmed.margins[kBottomMargin] = 1.0;
    PartialPageSetup changed;
    changed.TakeChanges(own, confirmed);
    EXPECT_FALSE(changed.margins[kTopMargin]);
    EXPECT_EQ(changed.margins[kBottomMargin], 1.0);
    EXPECT_FALSE(changed.orientation);
    EXPECT_FALSE(changed.paper);
}

TEST(PrintTasksTest, TaskLabels) {
    struct Case {
        const char* caption;
        int clb, qfb;
        const char* label;
    };
    const Case cases[] = {
        {"", 0, 0, "预算表"},
        {"一、本体", 0, 0, "预算表-[一、本体]"},
        {"一、本体", 1, 0, "预算表-[一、本体],附(装材表)"},
        {"一、本体", 1, 1, "预算表-[一、本体],附(装材表),(取费表)"},
        {"", 0, 1, "预算表,附(取费表)"},
    };
    for (const Case& c : cases) {
        PrintList task;
        task.m_strName = "预算表";
        task.m_strObjectCaption = c.caption;
        task.m_bAppendClb = c.clb;
        task.m_bAppendQfb = c.qfb;
        EXPECT_EQ(TaskLabel(task).str(), c.label);
    }
}

} // namespace

// A catalogue row whose file is there but does not read as a template makes no entry: the report
// object still holds the form loaded before (or nothing), which is not this row's form. The
// message names the form and says its file does not read.
TEST(PrintTasksTest, ACatalogueFileThatDoesNotReadMakesNoEntry) {
    LoadProgramSystemData();
    const ReportCatalogueEntry shipped = GetReportCatalogue().at(0);
    FormRun run;
    run.UseShippedTemplate(shipped.m_nReportKind);
    const std::filesystem::path damaged =
        std::filesystem::path(GetProgramSubFolder("report").str()) /
        ("damaged-" + std::to_string(getpid()) + ".fvt");
    {
        std::ofstream file(damaged, std::ios::binary);
        file << "\x01\x02 not a template \xff";
    }
    ASSERT_TRUE(FileExists(damaged.c_str()));
    ReportCatalogueEntry row;
    row.m_strName = "损坏的表";
    row.m_nReportKind = shipped.m_nReportKind;
    row.m_strTemplateFile = damaged.filename().c_str();
    PrintList* entry = NewCatalogueEntry(run.Report(), row);
    const std::string told = CatalogueFailureText(row).str();
    std::filesystem::remove(damaged);
    EXPECT_EQ(entry, nullptr);
    delete entry;
    // The user is told which form did not read, and not that its file is missing.
    EXPECT_NE(told.find("无法读取"), std::string::npos) << told;
    EXPECT_NE(told.find("损坏的表"), std::string::npos) << told;
    EXPECT_NE(CatalogueFailureText(row).str().find("不存在"), std::string::npos);
}
