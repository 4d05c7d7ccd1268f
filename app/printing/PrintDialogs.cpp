/*
 * Runs the dialogs that choose what to print and how: the object of a report, its columns, the
 * report forms to load, a form's name, and the settings of a continuous print run. They leave
 * their results in members, which the caller reads after DoModal, while column ticks go into the
 * column list as they are made. The continuous print dialog keeps the run's changes apart from the
 * forms' own page setups, so a value left alone stays each form's own. It also registers itself
 * while it exists, so that CNumberingInCopy can put page numbering still being typed into the
 * document for a while and take it out again.
 */
#include "app/printing/PrintDialogs.h"

#include "app/model/LombDoc.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/PrintingIds.h"
#include "app/printing/ReportEventSink.h"

#include "fvegn30/FVPrinter.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// ---- CPrintObjectDlg

CPrintObjectDlg::CPrintObjectDlg(CWnd* parent) : CDialog(IDD_PRINT_OBJECT, parent) {}

// m_tree is bound to its window here, so the tree can be filled only after CDialog::OnInitDialog
// has run the first exchange.
void CPrintObjectDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PRINT_OBJECT_TREE, m_tree);
    DDX_Check(dx, IDC_APPEND_MATERIALS, m_bAppendClb);
    DDX_Check(dx, IDC_APPEND_FEES, m_bAppendQfb);
}

// Walks the items depth first: a node is inserted before its children because they need its handle
// as their parent. An item with an empty m_xms ends the recursion.
void CPrintObjectDlg::AddItems(const xms& items, HTREEITEM parent) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        HTREEITEM node = m_tree.InsertItem(
            PrintObjectCaption(item.m_strSeq, item.m_bNoRollUp, item.m_strFormula, item.m_strName),
            parent);
        // The node carries the object's id, which OnOK reads back. The caption could not serve for
        // that, as two items may have the same one.
        m_tree.SetItemData(node, static_cast<DWORD_PTR>(item.m_nId));
        AddItems(item.m_xms, node);
    }
}

BOOL CPrintObjectDlg::OnInitDialog() {
    // This must come before CDialog::OnInitDialog, whose exchange copies the two flags into the
    // check boxes. For the other kinds the flags are cleared, so a value left from before cannot
    // come back from boxes that do not apply.
    if (m_nReportKind == kItemBudget) {
        GetDlgItem(IDC_APPEND_MATERIALS)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_APPEND_FEES)->ShowWindow(SW_SHOW);
    } else {
        m_bAppendClb = m_bAppendQfb = 0;
    }
    CDialog::OnInitDialog();
    if (!m_pDocument)
        return TRUE;
    const CLombDoc& doc = *m_pDocument;
    const bool withItems = m_nReportKind == kItemBudget || m_nReportKind == kItemFees ||
                           m_nReportKind == kItemMaterials;
    // The test goes by the order of the report kinds: a kind added between these two will list
    // sub-projects as well. Within the range, only the kinds named in withItems get the items
    // below each sub-project; the others stay one level deep.
    if (m_nReportKind >= kSubProjectItemList && m_nReportKind <= kItemMaterials) {
        for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i) {
            const zxm& subProject = *doc.m_arrZxm[i];
            HTREEITEM node = m_tree.InsertItem(
                PrintObjectCaption(subProject.m_strSeq, subProject.m_bExcluded,
                                   subProject.m_strFormula, subProject.m_strName));
            m_tree.SetItemData(node, static_cast<DWORD_PTR>(subProject.m_nId));
            if (withItems)
                AddItems(subProject.m_xms, node);
        }
        return TRUE;
    }
    // Tables: their captions are their names.
    for (const PrintSelection& table : TopLevelPrintSelections(doc, m_nReportKind)) {
        if (!table.m_bTopLevel)
            continue;
        HTREEITEM node = m_tree.InsertItem(table.m_strObjectCaption);
        m_tree.SetItemData(node, static_cast<DWORD_PTR>(table.m_nObjectId));
    }
    return TRUE;
}

void CPrintObjectDlg::OnOK() {
    // The exchange comes first so that the two append flags are stored before the dialog ends.
    if (!UpdateData(TRUE))
        return;
    HTREEITEM node = m_tree.GetSelectedItem();
    // OK without an object chosen chooses nothing: the picker says so and stays.
    if (!node) {
        MessageBox("还没有选中打印对象。\n请在列表中点选要打印的对象，再按“确定”；"
                   "不打印就按“取消”。",
                   "选择打印对象", MB_OK | MB_ICONINFORMATION);
        m_tree.SetFocus();
        return;
    }
    m_bObjectChosen = true;
    m_nObjectId = static_cast<int>(m_tree.GetItemData(node));
    // A root node is a sub-project or a table, and a node below one is an item. The caller needs
    // this flag along with the id to know which of them the id belongs to.
    m_bTopLevel = m_tree.GetParentItem(node) == nullptr ? 1 : 0;
    m_strObjectCaption = m_tree.GetItemText(node);
    EndDialog(IDOK);
}

// ---- CPrintColumnsDlg

BEGIN_MESSAGE_MAP(CPrintColumnsDlg, CDialog)
ON_LBN_SELCHANGE(IDC_PRINT_COLUMN_LIST, &CPrintColumnsDlg::OnSelChange)
ON_CLBN_CHKCHANGE(IDC_PRINT_COLUMN_LIST, &CPrintColumnsDlg::OnCheckChange)
END_MESSAGE_MAP()

CPrintColumnsDlg::CPrintColumnsDlg(std::vector<PrintColumn>& columns, CWnd* parent)
    : CDialog(IDD_PRINT_COLUMNS, parent), m_columns(columns) {}

void CPrintColumnsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PRINT_COLUMN_LIST, m_list);
}

BOOL CPrintColumnsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetCheckStyle(BS_AUTOCHECKBOX);
    m_list.ResetContent();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const int row = m_list.AddString(m_columns[i].m_strTitle);
        // The row keeps its index into m_columns, so StoreCheck finds the right column even if the
        // list orders its rows differently.
        m_list.SetItemData(row, i);
        m_list.SetCheck(row, m_columns[i].m_bVisible ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

// GetCurSel gives -1 when no row is selected, which the first test turns away. Failed item data,
// also -1, becomes a huge size_t and is stopped by the size test. The tick is written at once, not
// when the dialog is closed with OK.
void CPrintColumnsDlg::StoreCheck(int row) {
    if (row < 0 || row >= m_list.GetCount())
        return;
    const size_t index = m_list.GetItemData(row);
    if (index < m_columns.size())
        m_columns[index].m_bVisible = m_list.GetCheck(row) != BST_UNCHECKED ? 1 : 0;
}

void CPrintColumnsDlg::OnSelChange() {
    StoreCheck(m_list.GetCurSel());
}

// A box toggled on the row already selected (a second click, or Space) brings no selection
// change: every row's box is taken as it now stands, so what the list shows is what prints.
void CPrintColumnsDlg::OnCheckChange() {
    for (int row = 0; row < m_list.GetCount(); ++row)
        StoreCheck(row);
}

// ---- CReportLoadDlg

BEGIN_MESSAGE_MAP(CReportLoadDlg, CDialog)
ON_BN_CLICKED(IDC_LOAD_REPORT_FILE, &CReportLoadDlg::OnLoadFile)
END_MESSAGE_MAP()

CReportLoadDlg::CReportLoadDlg(const std::vector<ReportCatalogueEntry>& catalogue, CWnd* parent)
    : CDialog(IDD_REPORT_LOAD, parent), m_catalogue(catalogue) {}

void CReportLoadDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOAD_REPORT_LIST, m_list);
    DDX_Check(dx, IDC_LOAD_CLEAR_FIRST, m_bClearFirst);
}

BOOL CReportLoadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetCheckStyle(BS_AUTOCHECKBOX);
    // No item data is kept here: OnLoadFile and OnOK take the row number as the catalogue index,
    // so the list must keep the order in which the rows are added.
    for (const ReportCatalogueEntry& row : m_catalogue)
        m_list.AddString(row.m_strName);
    if (m_list.GetCount() > 0)
        m_list.SetCurSel(0);
    return TRUE;
}

void CReportLoadDlg::OnLoadFile() {
    CFileDialog dialog(TRUE, "rpt", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Tarn报表文件 (*.rpt)|*.rpt|所有文件 (*.*)|*.*||", this);
    dialog.SetTitle("装载报表文件");
    if (dialog.DoModal() != IDOK)
        return;
    m_strFile = dialog.GetPathName();
    // The row selected says which form the file lays out when the file does not say it itself.
    const int row = m_list.GetCurSel();
    // With no row selected the kind is 0.
    m_nFileKind = row >= 0 && size_t(row) < m_catalogue.size() ? m_catalogue[row].m_nReportKind : 0;
    // Loading a file ends the dialog just as OK does, so the ticked rows are collected as well.
    // The caller gets m_strFile together with m_chosen and m_bClearFirst. Cancelling the file
    // dialog leaves this one open.
    OnOK();
}

void CReportLoadDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_chosen.clear();
    for (int row = 0; row < m_list.GetCount() && size_t(row) < m_catalogue.size(); ++row)
        if (m_list.GetCheck(row) == BST_CHECKED)
            m_chosen.push_back(size_t(row));
    EndDialog(IDOK);
}

// ---- CReportNameDlg

CReportNameDlg::CReportNameDlg(CWnd* parent) : CDialog(IDD_REPORT_NAME, parent) {}

void CReportNameDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_REPORT_NAME, m_strName);
}

void CReportNameDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Trimming comes before the test, so a name of nothing but spaces is refused too, and an
    // accepted name has none around it.
    m_strName.Trim();
    if (m_strName.IsEmpty()) {
        MessageBox("请输入报表格式的名称。", "报表格式名称", MB_OK | MB_ICONINFORMATION);
        GotoDlgCtrl(GetDlgItem(IDC_REPORT_NAME));
        return;
    }
    EndDialog(IDOK);
}

// ---- CContinuousPrintDlg

namespace {

// What the dialog shows for a value the forms of the set differ in.
constexpr const char* kEachFormsOwn = "各表按其自身设置";
// The index of an edit here is the index of its margin in the page setups and in m_margins, so the
// order must match that of the margin sides.
const int kMarginEdits[kMarginCount] = {IDC_CP_TOP, IDC_CP_BOTTOM, IDC_CP_LEFT, IDC_CP_RIGHT};
// The orientation's radios, in their order.
constexpr int kPortrait = 0, kLandscape = 1, kEachOrientation = 2;

// The whole millimetres of a margin in centimetres, as the edits show it; the small amount added
// keeps a margin such as 2.3 cm (22.999... in binary) at 23.
int Millimetres(double centimetres) {
    // Truncates and then limits: 2.37 cm gives 23, and 12.5 cm gives 100. The number shown can
    // therefore differ from the real margin, which is why TakeTypedPageSetup takes over only
    // margins whose shown number was changed.
    return std::clamp(static_cast<int>(std::trunc(centimetres * 10 + 1e-9)), 0, 100);
}

// A margin edit: whole millimetres, 0 to 100, or blank for each form's own margin.
void DDX_Margin(CDataExchange* dx, int id, std::optional<int>& millimetres) {
    HWND edit = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowText(edit, millimetres ? std::to_string(*millimetres).c_str() : "");
        return;
    }
    CString text = ui::GetWindowText(edit);
    text.Trim();
    if (text.IsEmpty()) {
        millimetres.reset();
        return;
    }
    int value = 0;
    // A text that is no number, or one outside 0 to 100, breaks off the exchange here. UpdateData
    // then returns false and the margin keeps its earlier value.
    DDX_Text(dx, id, value);
    DDV_MinMaxInt(dx, value, 0, 100);
    millimetres = value;
}

} // namespace

BEGIN_MESSAGE_MAP(CContinuousPrintDlg, CDialog)
ON_BN_CLICKED(IDC_CP_PAGE_SETUP, &CContinuousPrintDlg::OnPageSetup)
ON_BN_CLICKED(IDC_CP_CHANGE_PRINTER, &CContinuousPrintDlg::OnChangePrinter)
ON_BN_CLICKED(IDC_CP_PORTRAIT, &CContinuousPrintDlg::OnPortrait)
ON_BN_CLICKED(IDC_CP_LANDSCAPE, &CContinuousPrintDlg::OnLandscape)
ON_BN_CLICKED(IDC_CP_OWN_ORIENTATION, &CContinuousPrintDlg::OnOwnOrientation)
ON_BN_CLICKED(IDC_CP_COUNT_PAGES, &CContinuousPrintDlg::OnCountPages)
ON_BN_CLICKED(IDC_CP_GIVEN_PAGES, &CContinuousPrintDlg::OnGivenPages)
END_MESSAGE_MAP()

namespace {

// The continuous printing dialogs that run, innermost last.
std::vector<const CContinuousPrintDlg*>& RunningSetDialogs() {
    // Holds plain pointers that it does not own: the constructor adds a dialog and the destructor
    // removes it. A dialog can therefore be listed before it has a window, and TypedNumbering
    // checks for that.
    static std::vector<const CContinuousPrintDlg*> dialogs;
    return dialogs;
}

// The order is start page, total pages, then the mode (1 when the total is given, 0 when it is
// counted). PutNumbering and TypedNumbering use the same order.
std::array<int, 3> NumberingOf(const CLombDoc& document) {
    return {document.m_nReserved2, document.m_nReserved3, document.m_nReserved4};
}

// Leaves the modified flag alone, so numbering put in for a copy and taken out again does not mark
// the document as changed.
void PutNumbering(CLombDoc& document, const std::array<int, 3>& numbering) {
    document.m_nReserved2 = numbering[0];
    document.m_nReserved3 = numbering[1];
    document.m_nReserved4 = numbering[2];
}

} // namespace

CContinuousPrintDlg::CContinuousPrintDlg(IFolvoReport* report, CLombDoc* document, CWnd* parent,
                                         std::vector<FormPageSetup> forms)
    : CDialog(IDD_CONTINUOUS_PRINT, parent), m_report(report), m_document(document),
      m_forms(std::move(forms)) {
    RunningSetDialogs().push_back(this);
}

CContinuousPrintDlg::~CContinuousPrintDlg() {
    // The dialog leaves the list before its window goes, so no one walking the list meets it half
    // destroyed. The window goes before the pictures, which its static controls still show but do
    // not own.
    std::erase(RunningSetDialogs(), this);
    if (m_hWnd)
        DestroyWindow();
    for (HBITMAP picture : {m_hLandscapePage, m_hPortraitPage})
        if (picture)
            ::DeleteObject(picture);
}

void CContinuousPrintDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CP_PAGE_FORMAT, m_pageFormats);
    for (int side = 0; side < kMarginCount; ++side)
        DDX_Margin(dx, kMarginEdits[side], m_margins[side]);
    DDX_Radio(dx, IDC_CP_PORTRAIT, m_nOrientation);
    DDX_Text(dx, IDC_CP_START_PAGE, m_nStartPage);
    DDX_Text(dx, IDC_CP_COPIES, m_nCopies);
    DDX_CBIndex(dx, IDC_CP_PAGE_SET, m_nPageSelection);
    DDX_Radio(dx, IDC_CP_COUNT_PAGES, m_nTotalPagesMode);
    DDX_Text(dx, IDC_CP_TOTAL_PAGES, m_nTotalPages);
    // The counts the run uses stay inside what the spins offer, whatever was typed.
    m_nStartPage = std::clamp(m_nStartPage, 1, 1000);
    m_nCopies = std::clamp(m_nCopies, 1, 100);
    m_nTotalPages = std::clamp(m_nTotalPages, 0, 1000);
    m_nPageSelection = std::clamp(m_nPageSelection, 0, 2);
    m_nTotalPagesMode = std::clamp(m_nTotalPagesMode, 0, 1);
    // DDX_Radio gives -1 when no button is checked; that is read as each form keeping its own
    // orientation.
    if (m_nOrientation < 0)
        m_nOrientation = kEachOrientation;
}

BOOL CContinuousPrintDlg::OnInitDialog() {
    // The texts must be in the box before CDialog::OnInitDialog, because its exchange selects one
    // by index. Their order gives m_nPageSelection its meaning: 0 all pages, 1 odd, 2 even.
    HWND pages = ::GetDlgItem(m_hWnd, IDC_CP_PAGE_SET);
    for (const char* text : {"全部页面", "奇数页", "偶数页"})
        ::SendMessage(pages, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    CDialog::OnInitDialog();
    const std::pair<int, int> spins[] = {
        {IDC_CP_TOP_SPIN, 100},   {IDC_CP_BOTTOM_SPIN, 100},       {IDC_CP_LEFT_SPIN, 100},
        {IDC_CP_RIGHT_SPIN, 100}, {IDC_CP_TOTAL_PAGES_SPIN, 1000}, {IDC_CP_START_PAGE_SPIN, 1000},
        {IDC_CP_COPIES_SPIN, 100}};
    for (const auto& [id, upper] : spins) {
        const int lower = id == IDC_CP_START_PAGE_SPIN || id == IDC_CP_COPIES_SPIN ? 1 : 0;
        ::SendMessage(GetDlgItem(id)->m_hWnd, UDM_SETRANGE32, WPARAM(lower), upper);
    }
    const std::vector<PageNumberFormat> formats = GetPageNumberFormats();
    // The item data is the index into GetPageNumberFormats. OnOK calls that function again and
    // looks the text up by this index, so the order has to be the same both times.
    for (size_t i = 0; i < formats.size(); ++i)
        m_pageFormats.SetItemData(m_pageFormats.AddString(formats[i].m_strName), i);
    if (m_pageFormats.GetCount() > 0)
        m_pageFormats.SetCurSel(0);
    if (m_document) {
        // These members are set after the first exchange, so the edits do not show them yet. The
        // UpdateData(FALSE) at the end of ShowPageSetup brings them to the screen.
        m_nStartPage = std::clamp(m_document->m_nReserved2, 1, 1000);
        m_nTotalPages = std::clamp(m_document->m_nReserved3, 0, 1000);
        m_nTotalPagesMode = m_document->m_nReserved4 == 1 ? 1 : 0;
    }
    GetDlgItem(IDC_CP_TOTAL_PAGES)->EnableWindow(m_nTotalPagesMode == 1);
    ShowPagePictures();
    CComPtr<IFVPrinter> printer;
    if (m_report && SUCCEEDED(m_report->get_Printer(&printer)) && printer) {
        // Moves the number of copies from the printer to the dialog: with 3 set on the printer,
        // m_nCopies becomes 3 and the printer goes back to 1. Left at 3, the printer would
        // multiply any copies made by repeating the run.
        SHORT copies = 1;
        printer->get_Copies(&copies);
        m_nCopies = std::clamp<int>(copies, 1, 100);
        printer->put_Copies(1);
        printer->put_Collate(TRUE);
    }
    // When no forms are handed in, the report's own page setup stands as the only form, so the
    // dialog has values to show.
    if (m_forms.empty() && m_report)
        m_forms.push_back(PageSetupOf(m_report));
    ShowPageSetup();
    return TRUE;
}

namespace {

// A sheet of paper for the page orientation, width x height pixels at 96 dots per inch and drawn
// at the screen's scale: outlined, its top right corner folded over, a few lines of text, a
// shadow to the lower right, on the dialog's face.
HBITMAP PagePicture(int width, int height) {
    // The caller owns the bitmap. The inner block ends the sketch before the image is turned into
    // that bitmap.
    auto image = gdi::Image::Create(gdi::ScaleForScreen(width), gdi::ScaleForScreen(height));
    if (!image)
        return nullptr;
    {
        gdi::Sketch sketch(*image, RECT{0, 0, image->Width(), image->Height()},
                           gdi::ScreenSketchScale());
        constexpr COLORREF kInk = RGB(0, 0, 0);
        const double right = width - 2; // the sheet's last column and row; the shadow beyond
        const double bottom = height - 2;
        const double fold = std::min(width, height) / 4;
        sketch.Fill(0, 0, width, height, ::GetSysColor(COLOR_3DFACE));
        sketch.Line({right + 1, fold + 1}, {right + 1, bottom + 1}, ::GetSysColor(COLOR_3DSHADOW));
        sketch.Line({2, bottom + 1}, {right + 1, bottom + 1}, ::GetSysColor(COLOR_3DSHADOW));
        sketch.Polygon({{0, 0}, {right - fold, 0}, {right, fold}, {right, bottom}, {0, bottom}},
                       RGB(255, 255, 255), kInk);
        sketch.Polygon({{right - fold, 0}, {right - fold, fold}, {right, fold}}, RGB(208, 208, 208),
                       kInk);
        // Lines of text every third row, clear of the fold; the last line is shorter.
        for (double y = 3; y <= bottom - 3; y += 3) {
            const bool last = y + 3 > bottom - 3;
            const double end = last ? right / 2 : y <= fold + 1 ? right - fold - 2 : right - 3;
            sketch.Line({3, y}, {end, y}, RGB(0, 0, 128));
        }
    }
    return gdi::CreateBitmapFromImage(image);
}

} // namespace

// The page pictures stand on the dialog's face.
void CContinuousPrintDlg::ShowPagePictures() {
    struct Picture {
        HBITMAP* bitmap;
        SIZE size;
        int control;
    };
    const Picture pictures[] = {
        {&m_hLandscapePage, SIZE{30, 22}, IDC_CP_LANDSCAPE_PICTURE},
        {&m_hPortraitPage, SIZE{22, 30}, IDC_CP_PORTRAIT_PICTURE},
    };
    for (const Picture& picture : pictures) {
        // Each picture is made once and kept until the destructor; one that could not be made is
        // tried again at the next call.
        if (!*picture.bitmap)
            *picture.bitmap = PagePicture(picture.size.cx, picture.size.cy);
        SendDlgItemMessage(picture.control, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(*picture.bitmap));
    }
}

// A page stands or lies beside the radios; with each form's own orientation neither does.
void CContinuousPrintDlg::ShowOrientation(int orientation) {
    GetDlgItem(IDC_CP_LANDSCAPE_PICTURE)->ShowWindow(orientation == kLandscape ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_CP_PORTRAIT_PICTURE)->ShowWindow(orientation == kPortrait ? SW_SHOW : SW_HIDE);
}

void CContinuousPrintDlg::ShowPageSetup() {
    // The run's own choices are laid over what the forms have in common. A field still empty after
    // that is one the forms differ in, and it shows as each form's own setting or as a blank
    // margin.
    const PartialPageSetup shown = m_run.Over(CommonPageSetup(m_forms));
    SetDlgItemText(IDC_CP_PRINTER, shown.printer ? shown.printer->c_str() : kEachFormsOwn);
    SetDlgItemText(IDC_CP_PAPER, shown.paper ? shown.paper->name.c_str() : kEachFormsOwn);
    for (int side = 0; side < kMarginCount; ++side) {
        m_margins[side].reset();
        if (shown.margins[side])
            m_margins[side] = Millimetres(*shown.margins[side]);
    }
    m_nOrientation = !shown.orientation                    ? kEachOrientation
                     : *shown.orientation == fvpoLandscape ? kLandscape
                                                           : kPortrait;
    // Remembers what is shown, so that TakeTypedPageSetup can tell a value the user changed from
    // one only displayed.
    m_shownMargins = m_margins;
    m_nShownOrientation = m_nOrientation;
    ShowOrientation(m_nOrientation);
    // This rewrites the controls from the members, the counts included, so anything typed must
    // have been taken over before. RunPrinterDialog does that first.
    UpdateData(FALSE);
}

bool CContinuousPrintDlg::TakeTypedPageSetup() {
    if (!UpdateData(TRUE))
        return false;
    // Only a margin whose number differs from the one shown goes into the run. A form's 2.37 cm
    // shows as 23 and stays 2.37 when left alone, while typing 25 stores 2.5 cm. Clearing the edit
    // drops the run's margin, and each form's own applies again.
    for (int side = 0; side < kMarginCount; ++side) {
        if (m_margins[side] == m_shownMargins[side])
            continue;
        m_run.margins[side].reset();
        if (m_margins[side])
            m_run.margins[side] = *m_margins[side] * 0.1;
    }
    if (m_nOrientation != m_nShownOrientation) {
        m_run.orientation.reset();
        if (m_nOrientation != kEachOrientation)
            m_run.orientation = m_nOrientation == kLandscape ? fvpoLandscape : fvpoPortrait;
    }
    // The values just taken become the new basis for comparison, so a second call without new
    // typing changes nothing.
    m_shownMargins = m_margins;
    m_nShownOrientation = m_nOrientation;
    return true;
}

void CContinuousPrintDlg::RunPrinterDialog(HRESULT (IFVPrinter::*dialog)(BOOL*)) {
    if (!TakeTypedPageSetup())
        return;
    // The printer's dialogs work on a scratch report, made at first use and kept, so the settings
    // of m_report are not touched by them.
    if (!m_dialogReport)
        m_dialogReport = ScratchReport();
    CComPtr<IFVPrinter> printer;
    if (!m_dialogReport || FAILED(m_dialogReport->get_Printer(&printer)) || !printer)
        return;
    // The dialog opens on the page as shown here; where the forms differ, on the first form's.
    if (!m_forms.empty())
        PutPageSetup(m_dialogReport, m_forms.front(), m_run);
    // Read back after the settings are put in, so the comparison starts from what the printer
    // really took. TakeChanges then has only the user's own changes to carry into the run, and
    // fields left alone do not override the forms.
    const FormPageSetup before = PageSetupOf(m_dialogReport);
    BOOL accepted = FALSE;
    ((*printer).*dialog)(&accepted);
    if (accepted)
        m_run.TakeChanges(before, PageSetupOf(m_dialogReport));
    ShowPageSetup();
}

void CContinuousPrintDlg::OnPageSetup() {
    RunPrinterDialog(&IFVPrinter::PageSetupDialog);
}

void CContinuousPrintDlg::OnChangePrinter() {
    RunPrinterDialog(&IFVPrinter::PrinterSetupDialog);
}

// Only the picture changes here; the choice itself is read from the radios at the next exchange.
void CContinuousPrintDlg::OnPortrait() {
    ShowOrientation(kPortrait);
}
void CContinuousPrintDlg::OnLandscape() {
    ShowOrientation(kLandscape);
}
void CContinuousPrintDlg::OnOwnOrientation() {
    ShowOrientation(kEachOrientation);
}
void CContinuousPrintDlg::OnCountPages() {
    GetDlgItem(IDC_CP_TOTAL_PAGES)->EnableWindow(FALSE);
}
void CContinuousPrintDlg::OnGivenPages() {
    GetDlgItem(IDC_CP_TOTAL_PAGES)->EnableWindow(TRUE);
}

// Reads the controls directly instead of through UpdateData, which could show a message and change
// members while the user is still typing. Nothing comes back when there is no document or window,
// when a number does not read, or when the typing equals the document's numbering; only the
// unreadable case fills `refused`.
std::optional<std::array<int, 3>> CContinuousPrintDlg::TypedNumbering(CString* refused) const {
    if (!m_document || !m_hWnd || !::IsWindow(m_hWnd))
        return std::nullopt;
    BOOL startReads = FALSE;
    BOOL totalReads = FALSE;
    const int start = int(GetDlgItemInt(IDC_CP_START_PAGE, &startReads, TRUE));
    const int total = int(GetDlgItemInt(IDC_CP_TOTAL_PAGES, &totalReads, TRUE));
    const int mode = IsDlgButtonChecked(IDC_CP_GIVEN_PAGES) == BST_CHECKED ? 1 : 0;
    // An empty edit does not read as a number either, so it counts as refused text.
    if (!startReads || !totalReads) {
        if (refused) {
            CString startText, totalText;
            GetDlgItemText(IDC_CP_START_PAGE, startText);
            GetDlgItemText(IDC_CP_TOTAL_PAGES, totalText);
            *refused = "连续打印中输入的起始页号“" + startText + "”、总页数“" + totalText + "”";
        }
        return std::nullopt;
    }
    // Within the spins' ranges, as OK keeps them.
    const std::array<int, 3> typed{std::clamp(start, 1, 1000), std::clamp(total, 0, 1000), mode};
    if (typed == NumberingOf(*m_document))
        return std::nullopt;
    return typed;
}

CNumberingInCopy::CNumberingInCopy(CLombDoc& document) : m_document(document) {
    for (const CContinuousPrintDlg* dialog : RunningSetDialogs()) {
        if (dialog->Document() != &document)
            continue;
        CString refused;
        const std::optional<std::array<int, 3>> typed = dialog->TypedNumbering(&refused);
        if (!refused.IsEmpty())
            m_refused.push_back(refused);
        if (!typed)
            continue;
        // The numbering is saved only before the first change. When several dialogs run on the
        // same document, the innermost one's typing is put in last, yet the destructor still
        // brings back the document's own.
        if (!m_previous)
            m_previous = NumberingOf(document);
        PutNumbering(document, *typed);
    }
}

CNumberingInCopy::~CNumberingInCopy() {
    // With m_kept set, the typed numbering stays in the document. The document must outlive this
    // object, since it is written to here.
    if (m_previous && !m_kept)
        PutNumbering(m_document, *m_previous);
}

// Text that does not read as a number counts as typing too, and the document is left untouched by
// the test.
bool CNumberingInCopy::HasTyping(CLombDoc& document) {
    for (const CContinuousPrintDlg* dialog : RunningSetDialogs()) {
        CString refused;
        if (dialog->Document() == &document &&
            (dialog->TypedNumbering(&refused) || !refused.IsEmpty()))
            return true;
    }
    return false;
}

void CContinuousPrintDlg::OnOK() {
    // Comes first because a refused value must keep the dialog open before anything is written to
    // the document.
    if (!TakeTypedPageSetup())
        return;
    // The document keeps the numbering of its set; only a change of it marks the document.
    if (m_document && (m_document->m_nReserved2 != m_nStartPage ||
                       m_document->m_nReserved3 != m_nTotalPages ||
                       m_document->m_nReserved4 != m_nTotalPagesMode)) {
        m_document->m_nReserved2 = m_nStartPage;
        m_document->m_nReserved3 = m_nTotalPages;
        m_document->m_nReserved4 = m_nTotalPagesMode;
        m_document->SetModifiedFlag();
    }
    // The text stays empty when no format is selected or the index no longer fits the list.
    m_strPageNumberText.Empty();
    const int row = m_pageFormats.GetCurSel();
    const std::vector<PageNumberFormat> formats = GetPageNumberFormats();
    if (row >= 0) {
        const size_t index = m_pageFormats.GetItemData(row);
        if (index < formats.size())
            m_strPageNumberText = formats[index].m_strText;
    }
    EndDialog(IDOK);
}
