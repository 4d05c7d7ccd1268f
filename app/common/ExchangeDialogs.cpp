/*
 * Lets the user pick what to exchange and the file for it, and hands both back in public members.
 * The caller sets the mode before the dialog is shown; mode and choice together decide the file
 * type, and with it the filter of the browse dialog. The path lives both in m_strFileName and in
 * the edit box, and confirming reads it back from the box, so code that changes one must change
 * the other.
 */
#include "app/common/ExchangeDialogs.h"

#include "app/common/CommonIds.h"
#include "app/model/SystemData.h"

#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Resources.h"

BEGIN_MESSAGE_MAP(CExchangeFileDlg, CDialog)
    ON_BN_CLICKED(IDC_EXCHANGE_FIRST, &CExchangeFileDlg::OnFirstChoice)
    ON_BN_CLICKED(IDC_EXCHANGE_SECOND, &CExchangeFileDlg::OnSecondChoice)
    ON_BN_CLICKED(IDC_EXCHANGE_BROWSE, &CExchangeFileDlg::OnBrowse)
END_MESSAGE_MAP()

CExchangeFileDlg::CExchangeFileDlg(UINT templateId, CWnd* parent, bool exporting)
    : CDialog(templateId, parent), m_bExporting(exporting) {}

// The bitmap is created by this class and kept in m_hPicture, so it is released here.
CExchangeFileDlg::~CExchangeFileDlg() {
    if (m_hPicture)
        DeleteObject(m_hPicture);
}

bool CExchangeFileDlg::IsSummaryFile() const {
    return m_nMode == kSummaryBudget || (m_nMode == kSubProject && m_nChoice == 0);
}

CString CExchangeFileDlg::GetFileFilter() const {
    return IsSummaryFile() ? "总表预算交换文件 (*.zys)|*.zys|所有文件 (*.*)|*.*||"
                           : "单位预算交换文件 (*.dys)|*.dys|所有文件 (*.*)|*.*||";
}

void CExchangeFileDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_EXCHANGE_FILE, m_strFileName);
    // DDX_Radio is given the first button of the group and counts from 0, so m_nChoice 1 is the
    // second button.
    DDX_Radio(dx, IDC_EXCHANGE_FIRST, m_nChoice);
}

namespace {

// Two pages, one passed to the other, on a 16-unit square of the dialog's face, drawn at the
// screen's scale.
HBITMAP ExchangePicture() {
    return gdi::CreateBitmapFromImage(
        gdi::SketchStrip(1, 16, gdi::ScreenSketchScale(), [](gdi::Sketch& sketch, int) {
            constexpr COLORREF kInk = RGB(0, 0, 128);
            constexpr COLORREF kPaper = RGB(255, 255, 255);
            sketch.Fill(0, 0, 16, 16, ::GetSysColor(COLOR_BTNFACE));
            sketch.Frame(1, 1, 6, 5, kInk, kPaper);
            sketch.Frame(10, 9, 15, 13, kInk, kPaper);
            // The arrow is a shaft along y = 6 and a filled triangle with its tip at x = 12.
            sketch.Line({4, 6}, {10, 6}, kInk);
            sketch.Polygon({{10, 4}, {12, 6}, {10, 8}}, kInk, kInk);
        }));
}

} // namespace

BOOL CExchangeFileDlg::OnInitDialog() {
    // Showing the same dialog object again reuses the picture instead of creating a second one.
    if (!m_hPicture)
        m_hPicture = ExchangePicture();
    if (m_picture.SubclassDlgItem(IDB_EXCHANGE, this))
        m_picture.SetBitmap(m_hPicture);
    return CDialog::OnInitDialog();
}

void CExchangeFileDlg::Choose(int choice) {
    m_nChoice = choice;
    // In mode 2 the file type changes with the choice, so the chosen file no longer fits.
    if (m_nMode != kSubProject)
        return;
    // Member and box are cleared together; a path left in the box would come back with the next
    // UpdateData(TRUE).
    m_strFileName = CString();
    SetDlgItemText(IDC_EXCHANGE_FILE, m_strFileName);
}

void CExchangeFileDlg::OnFirstChoice() {
    Choose(0);
}

void CExchangeFileDlg::OnSecondChoice() {
    Choose(1);
}

void CExchangeFileDlg::OnBrowse() {
    if (m_bExporting)
        UpdateData(TRUE);
    const CString filter = GetFileFilter();
    // The first argument chooses an open dialog for import and a save dialog for export; the
    // overwrite question concerns saving.
    CFileDialog dialog(!m_bExporting, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter, this);
    dialog.m_ofn.lpstrInitialDir = g_strBudgetDir;
    dialog.SetTitle(m_bExporting ? "导出数据" : "导入数据");
    // Cancelling keeps the earlier path in both places.
    if (dialog.DoModal() != IDOK)
        return;
    m_strFileName = dialog.GetPathName();
    // The box must show the new path, since OnOK takes the name from there.
    SetDlgItemText(IDC_EXCHANGE_FILE, m_strFileName);
}

void CExchangeFileDlg::OnOK() {
    // A path typed into the box counts as much as one chosen with "…".
    if (!UpdateData(TRUE))
        return;
    // With no name the browse dialog opens at once, but this dialog stays open afterwards even if
    // a file was chosen, so the user confirms with OK again.
    if (m_strFileName.IsEmpty()) {
        MessageBox(m_bExporting ? "请选择导出的预算数据交换文件!" : "请选择导入的预算数据交换文件!");
        OnBrowse();
        return;
    }
    CDialog::OnOK();
}

CExchangeExportDlg::CExchangeExportDlg(CWnd* parent)
    : CExchangeFileDlg(IDD_EXCHANGE_EXPORT, parent, true) {}

BOOL CExchangeExportDlg::OnInitDialog() {
    // Done before the base call, which moves m_nChoice into the radio buttons; a leftover 1 would
    // otherwise select the button that is disabled below.
    if (m_nSecondChoice != 1)
        m_nChoice = 0;
    CExchangeFileDlg::OnInitDialog();
    if (m_nSecondChoice != 1)
        GetDlgItem(IDC_EXCHANGE_SECOND)->EnableWindow(FALSE);
    // Relabelled after the base call, so the text for this mode is the one left showing.
    if (m_nMode == kSummaryBudget)
        SetDlgItemText(IDC_EXCHANGE_FIRST, "总预算表及全部预算数据");
    return TRUE;
}

CImportDataDlg::CImportDataDlg(CWnd* parent) : CExchangeFileDlg(IDD_IMPORT_DATA, parent, false) {
    // A starting value only, as m_nMode is public. With it both choices lead to "*.zys" files; a
    // caller that sets another mode changes the file type.
    m_nMode = kSummaryBudget;
}
