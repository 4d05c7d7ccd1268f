#include "app/printing/ReportDetailDlg.h"

#include "app/common/PreviewFrame.h"
#include "app/model/AutoSaveCopies.h"
#include "app/printing/OwnReportCopies.h"
#include "app/printing/OwnReportIds.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

const char* const kPartPrefixes[3] = {"左:", "中:", "右:"};
const char* const kReportFaces[] = {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312", "Arial",
                                    "Times New Roman"};
const char* const kReportSizes[] = {"8", "9", "10", "10.5", "11", "12", "14", "16", "18", "20",
                                    "22", "24", "26", "28", "36"};
constexpr const char* kNoReport = "报表格式指针=NULL，无法进行打印预览！";
// Room on each side of a new column's caption, and the narrowest and widest new column, in width
// units.
constexpr int kCaptionRoom = 2;
constexpr int kNarrowestNewColumn = 10;
constexpr int kWidestNewColumn = 1000;

bool IsPartItem(DWORD_PTR data) {
    return data < kHeaderItem && data % 10 >= 1 && data % 10 <= 3;
}

bool IsColumnItem(DWORD_PTR data) {
    return data > DWORD_PTR(kHeaderItem) && data != DWORD_PTR(-1);
}

// The controls of the panel on the right: those a part has (its text and text style), and those
// only a column has (its width, level, header fill and alignment, and body style).
constexpr int kPartControls[] = {IDC_DETAIL_TEXT,        IDC_DETAIL_HEADER_FACE,
                                 IDC_DETAIL_HEADER_SIZE, IDC_DETAIL_HEADER_BOLD,
                                 IDC_DETAIL_HEADER_ITALIC, IDC_DETAIL_HEADER_UNDERLINE,
                                 IDC_DETAIL_HEADER_COLOR};
constexpr int kColumnOnlyControls[] = {
    IDC_DETAIL_WIDTH,      IDC_DETAIL_SPIN1,          IDC_DETAIL_LEVEL,
    IDC_DETAIL_HEADER_LEFT, IDC_DETAIL_HEADER_CENTER, IDC_DETAIL_HEADER_RIGHT,
    IDC_DETAIL_HEADER_BACK, IDC_DETAIL_BODY_FACE,     IDC_DETAIL_BODY_SIZE,
    IDC_DETAIL_BODY_BOLD,   IDC_DETAIL_BODY_ITALIC,   IDC_DETAIL_BODY_UNDERLINE,
    IDC_DETAIL_BODY_LEFT,   IDC_DETAIL_BODY_CENTER,   IDC_DETAIL_BODY_RIGHT,
    IDC_DETAIL_BODY_COLOR,  IDC_DETAIL_BODY_BACK};
// The panel's edits and combos; its other controls but the spin button and the colour pickers
// are check boxes and radio buttons.
constexpr int kPanelTexts[] = {IDC_DETAIL_TEXT,      IDC_DETAIL_WIDTH,       IDC_DETAIL_LEVEL,
                               IDC_DETAIL_HEADER_FACE, IDC_DETAIL_HEADER_SIZE, IDC_DETAIL_BODY_FACE,
                               IDC_DETAIL_BODY_SIZE};

// A box of the dialog that takes typed text (an edit, the edit of a combo) and leaves Enter to
// the dialog.
bool LeavesEnterToTheDialog(HWND dialog, const MSG& msg) {
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(dialog, focus))
        return false;
    const auto code = UINT(::SendMessage(focus, WM_GETDLGCODE, msg.wParam, LPARAM(&msg)));
    return (code & DLGC_HASSETSEL) && !(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE));
}

// The report generators open now, whose reports the program's end keeps.
std::vector<CReportDetailDlg*>& OpenReportDialogs() {
    static std::vector<CReportDetailDlg*> dialogs;
    return dialogs;
}

// The scheme-1 frame's drawing callback for a view without a report: nothing to draw.
void DrawNothing(CDC*, CPrintInfo*, CWnd*) {}

CString NumberText(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// A column width as typed: a whole number from 0 to kMostColumnWidth, blanks around it allowed,
// an empty box 0. False for anything else.
bool ReadTypedColumnWidth(const CString& typed, int* width) {
    std::string_view text(typed.c_str());
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > kMostColumnWidth)
            return false;
    }
    *width = int(value);
    return true;
}

void AddReportPartItems(CTreeCtrl& tree, const char* caption, int data, PrintObject (&parts)[3]) {
    HTREEITEM root = tree.InsertItem(caption);
    tree.SetItemData(root, DWORD_PTR(data));
    for (int i = 0; i < 3; ++i) {
        HTREEITEM item = tree.InsertItem(CString(kPartPrefixes[i]) + parts[i].m_strText, root);
        tree.SetItemData(item, DWORD_PTR(data + i + 1));
    }
}

// The column tree under "表头", each group's children under it, without recursion. The next
// column id is raised to every id met and stepped on after every column and its children.
void AddReportColumnItems(CTreeCtrl& tree, Report& report, HTREEITEM headerItem) {
    const ColumnTree columns = report.IndexColumns();
    struct Level {
        const std::vector<int>* columns;
        size_t next;
        HTREEITEM item;
    };
    std::vector<Level> open{{&columns.topLevel, 0, headerItem}};
    while (!open.empty()) {
        Level& level = open.back();
        if (level.next == level.columns->size()) {
            open.pop_back();
            // A group's children are done, and with them the group.
            if (!open.empty())
                ++report.m_nNextColumnId;
            continue;
        }
        const int index = (*level.columns)[level.next++];
        const TableHeader& column = *report.m_columns[size_t(index)];
        HTREEITEM item = tree.InsertItem(column.m_header.m_strText, level.item);
        tree.SetItemData(item, DWORD_PTR(column.m_nId));
        report.m_nNextColumnId = std::max(report.m_nNextColumnId, column.m_nId);
        if (column.m_bGroup) {
            open.push_back({&columns.children[size_t(index)], 0, item});
            continue;
        }
        ++report.m_nNextColumnId;
    }
}

// A new column's width: its caption in its header font, measured against the screen reference
// (the same on every screen, whatever its scale, as the stored report must be), in millimetres
// rounded up, with room on both sides. Widths are the columns' shares of the table, so a table of
// new columns gives each as much of the page as its caption needs.
int NewColumnWidth(const PrintObject& header) {
    CClientDC dc(nullptr);
    CFont font;
    font.CreateFont(-MulDiv(header.m_nSize, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0,
                    header.m_bBold ? FW_BOLD : FW_NORMAL, BYTE(header.m_bItalic != 0),
                    BYTE(header.m_bUnderline != 0), 0, GB2312_CHARSET, 0, 0, 0, 0,
                    header.m_strFaceName);
    CFont* old = dc.SelectObject(&font);
    const long long pixels = dc.GetTextExtent(header.m_strText).cx;
    dc.SelectObject(old);
    const long long dotsPerInch = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
    const long long millimetres = (pixels * 254 + dotsPerInch * 10 - 1) / (dotsPerInch * 10);
    return int(std::clamp<long long>(millimetres + 2 * kCaptionRoom, kNarrowestNewColumn,
                                     kWidestNewColumn));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The report's tree operations

void Report::FillTree(CTreeCtrl& tree) {
    AddReportPartItems(tree, "表标题", kTitleItem, m_title.m_parts);
    AddReportPartItems(tree, "表眉", kBrowItem, m_brow.m_parts);
    AddReportPartItems(tree, "表注脚", kFootnoteItem, m_footnote.m_parts);
    HTREEITEM header = tree.InsertItem("表头");
    tree.SetItemData(header, DWORD_PTR(kHeaderItem));
    AddReportColumnItems(tree, *this, header);
    RaiseNextColumnId();
}

TableHeader* Report::AddColumn(CTreeCtrl& tree, BOOL child) {
    HTREEITEM selected = tree.GetSelectedItem();
    if (!selected)
        return nullptr;
    const DWORD_PTR data = tree.GetItemData(selected);
    if (data < DWORD_PTR(kHeaderItem))
        return nullptr;
    if (child) {
        if (data != DWORD_PTR(kHeaderItem) && GetColumnDepth(int(data)) >= kMostHeaderLevels) {
            CString refused;
            refused.Format("表头最多 %d 层，所选的列已在最下一层，不能再加下级列。",
                           kMostHeaderLevels);
            AfxMessageBox(refused);
            return nullptr;
        }
        TableHeader* column = AddChildColumn(int(data));
        HTREEITEM item = tree.InsertItem(column->m_header.m_strText, selected);
        tree.SetItemData(item, DWORD_PTR(column->m_nId));
        tree.Expand(selected, TVE_EXPAND);
        return column;
    }
    // "表头" has no parent column: a column beside it would have none.
    HTREEITEM parentItem = tree.GetParentItem(selected);
    if (data == DWORD_PTR(kHeaderItem) || !parentItem)
        return nullptr;
    TableHeader* column = AddSiblingColumn(int(tree.GetItemData(parentItem)), int(data));
    HTREEITEM item = tree.InsertItem(column->m_header.m_strText, parentItem, selected);
    tree.SetItemData(item, DWORD_PTR(column->m_nId));
    tree.SelectItem(item);
    return column;
}

bool Report::DeleteColumn(CTreeCtrl& tree) {
    HTREEITEM selected = tree.GetSelectedItem();
    if (!selected)
        return false;
    const DWORD_PTR data = tree.GetItemData(selected);
    if (!IsColumnItem(data))
        return false;
    if (tree.ItemHasChildren(selected)) {
        AfxMessageBox("Please del col on the children");
        return false;
    }
    if (!RemoveColumn(int(data)))
        return false;
    tree.DeleteItem(selected);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CReportDetailDlg

BEGIN_MESSAGE_MAP(CReportDetailDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGING, IDC_DETAIL_TREE, &CReportDetailDlg::OnSelChanging)
    ON_NOTIFY(TVN_SELCHANGED, IDC_DETAIL_TREE, &CReportDetailDlg::OnSelChanged)
    ON_NOTIFY(NM_RCLICK, IDC_DETAIL_TREE, &CReportDetailDlg::OnTreeRightClick)
    ON_EN_CHANGE(IDC_DETAIL_TEXT, &CReportDetailDlg::OnTextChanged)
    ON_BN_CLICKED(IDC_DETAIL_NEW_FILE, &CReportDetailDlg::OnNewFile)
    ON_BN_CLICKED(IDC_DETAIL_OPEN_FILE, &CReportDetailDlg::OnOpenFile)
    ON_BN_CLICKED(IDC_DETAIL_SAVE_AS, &CReportDetailDlg::OnSaveAs)
    ON_BN_CLICKED(IDC_DETAIL_ADD_CHILD, &CReportDetailDlg::OnAddChild)
    ON_BN_CLICKED(IDC_DETAIL_ADD_SIBLING, &CReportDetailDlg::OnAddSibling)
    ON_BN_CLICKED(IDC_DETAIL_DELETE, &CReportDetailDlg::OnDeleteColumn)
    ON_BN_CLICKED(IDC_DETAIL_PREVIEW1, &CReportDetailDlg::OnPreviewSchemeOne)
    ON_BN_CLICKED(IDC_DETAIL_PRINT1, &CReportDetailDlg::OnPrintSchemeOne)
    ON_BN_CLICKED(IDC_DETAIL_PREVIEW2, &CReportDetailDlg::OnPreviewSchemeTwo)
    ON_BN_CLICKED(IDC_DETAIL_PREVIEW2_BAR, &CReportDetailDlg::OnPreviewSchemeTwoBar)
    ON_BN_CLICKED(IDC_DETAIL_PRINT2, &CReportDetailDlg::OnPrintDirect)
    ON_COMMAND(ID_FILE_PRINT, &CReportDetailDlg::OnPrintDirect)
    ON_BN_CLICKED(IDC_DETAIL_PRINTER_SETUP, &CReportDetailDlg::OnPrinterSetup)
    ON_BN_CLICKED(IDC_DETAIL_EXCEL, &CReportDetailDlg::OnExportWorkbook)
    ON_COMMAND_RANGE(IDC_DETAIL_SHOW_MEMBERS, IDC_DETAIL_SHOW_MEMBERS, &CReportDetailDlg::OnReportFigure)
    ON_COMMAND_RANGE(IDC_DETAIL_SELECTED_WIDTH, IDC_DETAIL_SELECTED_WIDTH, &CReportDetailDlg::OnReportFigure)
    ON_COMMAND_RANGE(IDC_DETAIL_SELECTED_LEVEL, IDC_DETAIL_SELECTED_LEVEL, &CReportDetailDlg::OnReportFigure)
    ON_COMMAND_RANGE(IDC_DETAIL_TOTAL_WIDTH, IDC_DETAIL_TOTAL_WIDTH, &CReportDetailDlg::OnReportFigure)
    ON_COMMAND_RANGE(IDC_DETAIL_MAX_DEPTH, IDC_DETAIL_MAX_DEPTH, &CReportDetailDlg::OnReportFigure)
    ON_COMMAND_RANGE(IDC_DETAIL_TOTAL_COLS, IDC_DETAIL_TOTAL_COLS, &CReportDetailDlg::OnReportFigure)
    ON_MESSAGE(WM_KICKIDLE, &CReportDetailDlg::OnKickIdle)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CReportDetailDlg::CReportDetailDlg(CWnd* parent) : CDialog(IDD_REPORT_DETAIL, parent) {}

CReportDetailDlg::~CReportDetailDlg() = default;

void CReportDetailDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DETAIL_TREE, m_tree);
    const int spins[4] = {IDC_DETAIL_SPIN1, IDC_DETAIL_SPIN2, IDC_DETAIL_SPIN3, IDC_DETAIL_SPIN4};
    for (int i = 0; i < 4; ++i)
        if (GetDlgItem(spins[i]))
            DDX_Control(dx, spins[i], m_spins[i]);
    DDX_Control(dx, IDC_DETAIL_HEADER_BOLD, m_headerBold);
    DDX_Control(dx, IDC_DETAIL_HEADER_ITALIC, m_headerItalic);
    DDX_Control(dx, IDC_DETAIL_HEADER_UNDERLINE, m_headerUnderline);
    DDX_Control(dx, IDC_DETAIL_BODY_BOLD, m_bodyBold);
    DDX_Control(dx, IDC_DETAIL_BODY_ITALIC, m_bodyItalic);
    DDX_Control(dx, IDC_DETAIL_BODY_UNDERLINE, m_bodyUnderline);
    DDX_Control(dx, IDC_DETAIL_HEADER_COLOR, m_headerColor);
    DDX_Control(dx, IDC_DETAIL_HEADER_BACK, m_headerBack);
    DDX_Control(dx, IDC_DETAIL_BODY_COLOR, m_bodyColor);
    DDX_Control(dx, IDC_DETAIL_BODY_BACK, m_bodyBack);
    DDX_Radio(dx, IDC_DETAIL_HEADER_LEFT, m_nHeaderAlign);
    DDX_Radio(dx, IDC_DETAIL_BODY_LEFT, m_nBodyAlign);
}

BOOL CReportDetailDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tree.DeleteAllItems();
    for (CSpinButtonCtrl& spin : m_spins)
        if (spin.m_hWnd)
            spin.SetRange(1, 100);
    for (int id : {IDC_DETAIL_HEADER_FACE, IDC_DETAIL_BODY_FACE})
        for (const char* face : kReportFaces)
            SendDlgItemMessage(id, CB_ADDSTRING, 0, LPARAM(face));
    for (int id : {IDC_DETAIL_HEADER_SIZE, IDC_DETAIL_BODY_SIZE})
        for (const char* size : kReportSizes)
            SendDlgItemMessage(id, CB_ADDSTRING, 0, LPARAM(size));
    LoadItem(m_nSelectedData);
    OpenReportDialogs().push_back(this);
    if (!m_strRecoverFrom.IsEmpty()) {
        CString error;
        std::unique_ptr<Report> recovered = ReadOwnReportCopy(m_strRecoverFrom, &error);
        if (!recovered) {
            MessageBox("报表格式副本读不出，副本保留到下次启动。\n" + m_strRecoverFrom + "\n" +
                           error,
                       nullptr, MB_OK | MB_ICONERROR);
            return TRUE;
        }
        // The table is the file's unsaved state: letting go of it asks, as before the end.
        recovered->m_strFullFileName = m_strRecoveredOrigin;
        recovered->m_strFileName = GetFileNamePart(m_strRecoveredOrigin);
        ShowReport(std::move(recovered));
        m_savedImage.clear();
        if (!m_strRecoveredOrigin.IsEmpty())
            if (std::unique_ptr<Report> saved = ReadReportFile(m_strRecoveredOrigin, nullptr))
                m_savedImage = ReportBytes(*saved);
        m_strCopyPath = m_strRecoverFrom;
    }
    return TRUE;
}

// Until an item says otherwise, the pickers show the colours a new column takes: black text on
// no fill. A part has text colour only, so the pickers of a column's fills show no fill for it.
void CReportDetailDlg::ShowNewColumnColours() {
    const TableHeader fresh;
    m_headerColor.SetColor(fresh.m_header.m_color);
    m_headerBack.SetColor(fresh.m_headerBack);
    m_bodyColor.SetColor(fresh.m_body.m_color);
    m_bodyBack.SetColor(fresh.m_bodyBack);
}

// The toolbars of the main window stay current while the dialog runs.
LRESULT CReportDetailDlg::OnKickIdle(WPARAM, LPARAM) {
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    return 0;
}

CString CReportDetailDlg::DialogText(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

bool CReportDetailDlg::HasReport(const char* missing) {
    if (m_pReport)
        return true;
    AfxMessageBox(missing);
    return false;
}

PrintObject* CReportDetailDlg::PartOf(DWORD_PTR data) {
    if (!m_pReport || !IsPartItem(data))
        return nullptr;
    PrintObject(&parts)[3] = data < kBrowItem    ? m_pReport->m_title.m_parts
                             : data < kFootnoteItem ? m_pReport->m_brow.m_parts
                                                    : m_pReport->m_footnote.m_parts;
    return &parts[data % 10 - 1];
}

bool CReportDetailDlg::StoreItem(DWORD_PTR data, bool tell, CString* refusedWidth) {
    if (PrintObject* part = PartOf(data)) {
        GetDlgItemText(IDC_DETAIL_TEXT, part->m_strText);
        GetDlgItemText(IDC_DETAIL_HEADER_FACE, part->m_strFaceName);
        part->m_nSize = std::atoi(DialogText(IDC_DETAIL_HEADER_SIZE));
        part->m_bBold = m_headerBold.GetCheck() == BST_CHECKED;
        part->m_bItalic = m_headerItalic.GetCheck() == BST_CHECKED;
        part->m_bUnderline = m_headerUnderline.GetCheck() == BST_CHECKED;
        part->m_color = m_headerColor.GetColor();
        return true;
    }
    if (!m_pReport || !IsColumnItem(data))
        return true;
    TableHeader* column = m_pReport->GetColumn(int(data));
    if (!column)
        return true;
    const CString typedWidth = DialogText(IDC_DETAIL_WIDTH);
    const bool widthRead = ReadTypedColumnWidth(typedWidth, &column->m_nWidth);
    if (!widthRead && refusedWidth) {
        *refusedWidth = typedWidth;
    } else if (!widthRead) {
        if (!tell)
            return false;
        CString refused;
        refused.Format("列“%s”的宽度“%s”不能用：宽度须是 0 到 %d 之间的整数。",
                       DialogText(IDC_DETAIL_TEXT).c_str(), typedWidth.c_str(), kMostColumnWidth);
        MessageBox(refused, nullptr, MB_OK | MB_ICONWARNING);
        if (CWnd* edit = GetDlgItem(IDC_DETAIL_WIDTH)) {
            GotoDlgCtrl(edit);
            edit->SendMessage(EM_SETSEL, 0, -1);
        }
        return false;
    }
    GetDlgItemText(IDC_DETAIL_TEXT, column->m_header.m_strText);
    GetDlgItemText(IDC_DETAIL_HEADER_FACE, column->m_header.m_strFaceName);
    column->m_header.m_nSize = std::atoi(DialogText(IDC_DETAIL_HEADER_SIZE));
    column->m_header.m_bBold = m_headerBold.GetCheck();
    column->m_header.m_bItalic = m_headerItalic.GetCheck();
    column->m_header.m_bUnderline = m_headerUnderline.GetCheck();
    column->m_header.m_color = m_headerColor.GetColor();
    column->m_headerBack = m_headerBack.GetColor();
    column->m_bGroup = std::atoi(DialogText(IDC_DETAIL_LEVEL));
    UpdateData(TRUE);
    column->m_nHeaderAlign = m_nHeaderAlign;
    GetDlgItemText(IDC_DETAIL_BODY_FACE, column->m_body.m_strFaceName);
    column->m_body.m_nSize = std::atoi(DialogText(IDC_DETAIL_BODY_SIZE));
    column->m_body.m_bBold = m_bodyBold.GetCheck();
    column->m_body.m_bItalic = m_bodyItalic.GetCheck();
    column->m_body.m_bUnderline = m_bodyUnderline.GetCheck();
    column->m_body.m_color = m_bodyColor.GetColor();
    column->m_bodyBack = m_bodyBack.GetColor();
    column->m_nBodyAlign = m_nBodyAlign;
    return true;
}

// A control that the item does not have is emptied and takes no input: what would be typed or
// chosen there would be stored nowhere.
void CReportDetailDlg::EnablePanel(bool part, bool column) {
    const auto enable = [this](int id, bool on) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            return;
        if (!on && std::find(std::begin(kPanelTexts), std::end(kPanelTexts), id) != std::end(kPanelTexts))
            control->SetWindowText("");
        else if (!on && id != IDC_DETAIL_SPIN1 && !dynamic_cast<CXTColorPicker*>(control))
            control->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        control->EnableWindow(on);
    };
    for (int id : kPartControls)
        enable(id, part || column);
    for (int id : kColumnOnlyControls)
        enable(id, column);
    if (!column)
        m_nHeaderAlign = m_nBodyAlign = -1;
}

void CReportDetailDlg::LoadItem(DWORD_PTR data) {
    PrintObject* part = PartOf(data);
    const TableHeader* column =
        m_pReport && IsColumnItem(data) ? m_pReport->GetColumn(int(data)) : nullptr;
    EnablePanel(part != nullptr, column != nullptr);
    if (part) {
        ShowNewColumnColours();
        SetDlgItemText(IDC_DETAIL_TEXT, part->m_strText);
        SetDlgItemText(IDC_DETAIL_HEADER_FACE, part->m_strFaceName);
        SetDlgItemText(IDC_DETAIL_HEADER_SIZE, NumberText(part->m_nSize));
        m_headerBold.SetCheck(part->m_bBold ? BST_CHECKED : BST_UNCHECKED);
        m_headerItalic.SetCheck(part->m_bItalic ? BST_CHECKED : BST_UNCHECKED);
        m_headerUnderline.SetCheck(part->m_bUnderline ? BST_CHECKED : BST_UNCHECKED);
        m_headerColor.SetColor(part->m_color);
        return;
    }
    if (!column) {
        ShowNewColumnColours();
        return;
    }
    SetDlgItemText(IDC_DETAIL_TEXT, column->m_header.m_strText);
    SetDlgItemText(IDC_DETAIL_WIDTH, NumberText(column->m_nWidth));
    SetDlgItemText(IDC_DETAIL_HEADER_FACE, column->m_header.m_strFaceName);
    SetDlgItemText(IDC_DETAIL_HEADER_SIZE, NumberText(column->m_header.m_nSize));
    m_headerBold.SetCheck(column->m_header.m_bBold);
    m_headerItalic.SetCheck(column->m_header.m_bItalic);
    m_headerUnderline.SetCheck(column->m_header.m_bUnderline);
    m_headerColor.SetColor(column->m_header.m_color);
    m_headerBack.SetColor(column->m_headerBack);
    SetDlgItemText(IDC_DETAIL_LEVEL, NumberText(column->m_bGroup));
    SetDlgItemText(IDC_DETAIL_BODY_FACE, column->m_body.m_strFaceName);
    SetDlgItemText(IDC_DETAIL_BODY_SIZE, NumberText(column->m_body.m_nSize));
    m_bodyBold.SetCheck(column->m_body.m_bBold);
    m_bodyItalic.SetCheck(column->m_body.m_bItalic);
    m_bodyUnderline.SetCheck(column->m_body.m_bUnderline);
    m_bodyColor.SetColor(column->m_body.m_color);
    m_bodyBack.SetColor(column->m_bodyBack);
    m_nHeaderAlign = column->m_nHeaderAlign;
    m_nBodyAlign = column->m_nBodyAlign;
    UpdateData(FALSE);
}

bool CReportDetailDlg::StoreSelection() {
    HTREEITEM selected = m_tree.GetSelectedItem();
    return !selected || StoreItem(m_tree.GetItemData(selected));
}

// An item whose edits cannot be stored stays selected.
void CReportDetailDlg::OnSelChanging(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    *result = change->itemOld.hItem && !StoreItem(DWORD_PTR(change->itemOld.lParam));
}

void CReportDetailDlg::OnSelChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    m_nSelectedData = change->itemNew.hItem ? DWORD_PTR(change->itemNew.lParam) : DWORD_PTR(-1);
    LoadItem(m_nSelectedData);
    *result = 0;
}

void CReportDetailDlg::OnTreeRightClick(NMHDR*, LRESULT* result) {
    *result = 0;
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected)
        return;
    CString text;
    text.Format("厂家:%s 编号%d", m_tree.GetItemText(selected).c_str(),
                int(m_tree.GetItemData(selected)));
    MessageBox(text, "选择信息");
}

void CReportDetailDlg::OnTextChanged() {
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected)
        return;
    const DWORD_PTR data = m_tree.GetItemData(selected);
    const CString text = DialogText(IDC_DETAIL_TEXT);
    if (IsPartItem(data))
        m_tree.SetItemText(selected, CString(kPartPrefixes[data % 10 - 1]) + text);
    else if (IsColumnItem(data))
        m_tree.SetItemText(selected, text);
}

void CReportDetailDlg::RecoverFrom(const CString& copy, const CString& origin) {
    m_strRecoverFrom = copy;
    m_strRecoveredOrigin = origin;
}

// The dialog no longer holds a report the program's end would keep; a copy is left behind
// only when the dialog went with the program (the end's quit ended its loop).
void CReportDetailDlg::OnDestroy() {
    std::erase(OpenReportDialogs(), this);
    CDialog::OnDestroy();
}

void CReportDetailDlg::DropCopy() {
    if (m_strCopyPath.IsEmpty())
        return;
    DeleteAutoSaveCopy(m_strCopyPath);
    m_strCopyPath.Empty();
}

bool CReportDetailDlg::KeepInCopy(KeptOwnReport* kept) {
    if (!m_pReport) {
        DropCopy();
        return false;
    }
    // What is typed in the panel goes into the selected item as Enter would store it; a width the
    // column refuses is named in the copy instead.
    CString refusedWidth;
    if (HTREEITEM selected = m_tree.GetSelectedItem())
        StoreItem(m_tree.GetItemData(selected), false, &refusedWidth);
    if (refusedWidth.IsEmpty() && ReportBytes(*m_pReport) == m_savedImage) {
        DropCopy();
        return false;
    }
    if (!refusedWidth.IsEmpty())
        kept->typingLeftOut.push_back("报表生成器中列“" + DialogText(IDC_DETAIL_TEXT) +
                                      "”的宽度中输入的“" + refusedWidth + "”");
    const OwnReportCopyWrite written = WriteOwnReportCopy(
        *m_pReport, m_strCopyPath, m_pReport->m_strFullFileName, kept->typingLeftOut);
    if (!written.path.IsEmpty())
        m_strCopyPath = written.path;
    kept->file = m_pReport->m_strFullFileName;
    kept->copy = written.path;
    kept->fault = written.fault;
    return true;
}

std::vector<KeptOwnReport> KeepOwnReports() {
    std::vector<KeptOwnReport> kept;
    for (CReportDetailDlg* dialog : OpenReportDialogs()) {
        KeptOwnReport report;
        if (dialog->KeepInCopy(&report))
            kept.push_back(report);
    }
    return kept;
}

// The new report's tree has no item selected: the panel shows none. The report as given is the
// one its file holds; the copy of the one it replaces goes.
void CReportDetailDlg::ShowReport(std::unique_ptr<Report> report) {
    DropCopy();
    m_tree.DeleteAllItems();
    m_pReport = std::move(report);
    m_nSelectedData = DWORD_PTR(-1);
    LoadItem(m_nSelectedData);
    m_savedImage.clear();
    if (!m_pReport)
        return;
    m_pReport->FillTree(m_tree);
    m_savedImage = ReportBytes(*m_pReport);
}

// Enter in a box of the panel takes what was typed into the selected item, as leaving the item
// does, and keeps the dialog open; a combo's open list still closes on it.
BOOL CReportDetailDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && LeavesEnterToTheDialog(m_hWnd, *msg)) {
        StoreSelection();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// 确定, and Enter outside the panel's boxes.
void CReportDetailDlg::OnOK() {
    if (!MayLetGoOfReport())
        return;
    DropCopy();
    CDialog::OnOK();
}

// Escape and the close box.
void CReportDetailDlg::OnCancel() {
    if (!MayLetGoOfReport())
        return;
    DropCopy();
    CDialog::OnCancel();
}

bool CReportDetailDlg::IsReportChanged() {
    if (!m_pReport)
        return false;
    // An edit the report cannot take (a width that is no width) is a change not yet stored.
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected && !StoreItem(m_tree.GetItemData(selected), false))
        return true;
    return ReportBytes(*m_pReport) != m_savedImage;
}

bool CReportDetailDlg::MayLetGoOfReport() {
    if (!IsReportChanged())
        return true;
    const CString name =
        m_pReport->m_strFileName.IsEmpty() ? CString("新建的报表格式") : m_pReport->m_strFileName;
    switch (MessageBox(AfxFormatString(AFX_IDP_ASK_TO_SAVE, name), nullptr,
                       MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveReport();
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool CReportDetailDlg::SaveReport() {
    if (!m_pReport || !StoreSelection())
        return false;
    if (m_pReport->m_strFullFileName.IsEmpty())
        return SaveReportAs();
    return WriteReport(m_pReport->m_strFullFileName, m_pReport->m_strFileName);
}

// Nothing is created without a report; the file is written whole or not at all.
bool CReportDetailDlg::SaveReportAs() {
    if (!HasReport("m_pReport=NULL,can not save as"))
        return false;
    if (!StoreSelection())
        return false;
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "报表格式文件(*.rep)|*.rep||", this);
    dialog.SetTitle("另存为");
    if (dialog.DoModal() != IDOK)
        return false;
    return WriteReport(dialog.GetPathName(), dialog.GetFileName());
}

bool CReportDetailDlg::WriteReport(const CString& path, const CString& fileName) {
    CString error;
    if (!WriteReportFile(*m_pReport, path, &error)) {
        MessageBox("报表格式文件保存失败。\n" + path + "\n" + error, nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    m_pReport->m_strFullFileName = path;
    m_pReport->m_strFileName = fileName;
    m_savedImage = ReportBytes(*m_pReport);
    DropCopy();
    return true;
}

void CReportDetailDlg::OnNewFile() {
    if (MayLetGoOfReport())
        ShowReport(std::make_unique<Report>());
}

// The chosen file is read by its full path into a new report; the report shown stays when the
// file cannot be read to its end.
void CReportDetailDlg::OnOpenFile() {
    if (!MayLetGoOfReport())
        return;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "报表格式文件(*.rep)|*.rep|所有文件 (*.*)|*.*||", this);
    dialog.SetTitle("打开");
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    CString error;
    std::unique_ptr<Report> read = ReadReportFile(path, &error);
    if (!read) {
        MessageBox("report open error\n" + path + "\n" + error, nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    read->m_strFullFileName = path;
    read->m_strFileName = dialog.GetFileName();
    ShowReport(std::move(read));
}

void CReportDetailDlg::OnSaveAs() {
    SaveReportAs();
}

void CReportDetailDlg::OnAddChild() {
    if (!HasReport("m_pReport=NULL,can not add new children col"))
        return;
    TableHeader* column = m_pReport->AddColumn(m_tree, TRUE);
    if (!column)
        return;
    GiveItsWidth(*column);
    SetDlgItemText(IDC_DETAIL_LEVEL, "1"); // leaving the item marks it as a group
}

void CReportDetailDlg::OnAddSibling() {
    if (!HasReport("m_pReport=NULL,can not add new children col"))
        return;
    if (TableHeader* column = m_pReport->AddColumn(m_tree, FALSE))
        GiveItsWidth(*column);
}

// A new column gets a width that shows its caption; when it is the selected item, the controls
// show that width, so that leaving it keeps it.
void CReportDetailDlg::GiveItsWidth(TableHeader& column) {
    column.m_nWidth = NewColumnWidth(column.m_header);
    if (m_nSelectedData == DWORD_PTR(column.m_nId))
        LoadItem(m_nSelectedData);
}

void CReportDetailDlg::OnDeleteColumn() {
    if (!HasReport("m_pReport=NULL,can not del col"))
        return;
    m_pReport->DeleteColumn(m_tree);
}

void CReportDetailDlg::OpenScheme1(BOOL printMode) {
    if (!HasReport(kNoReport) || !StoreSelection())
        return;
    m_pPrintFrame = new HMainFrame(DrawNothing, AfxGetMainWnd(), this, printMode, m_pReport.get());
    if (!printMode && m_pPrintFrame->m_hWnd) {
        m_pPrintFrame->ShowWindow(SW_SHOW);
        m_pPrintFrame->UpdateWindow();
    }
}

void CReportDetailDlg::OnPreviewSchemeOne() {
    OpenScheme1(FALSE);
}

void CReportDetailDlg::OnPrintSchemeOne() {
    OpenScheme1(TRUE);
}

void CReportDetailDlg::OnPreviewSchemeTwo() {
    if (!HasReport(kNoReport) || !StoreSelection())
        return;
    m_pReport->PreviewInFrame(FALSE);
}

void CReportDetailDlg::OnPreviewSchemeTwoBar() {
    if (!HasReport(kNoReport) || !StoreSelection())
        return;
    m_pReport->PreviewInFrame(TRUE);
}

void CReportDetailDlg::OnPrintDirect() {
    if (!HasReport(kNoReport) || !StoreSelection())
        return;
    m_pReport->PrintDirect();
}

void CReportDetailDlg::OnPrinterSetup() {
    CPrintDialog dialog(TRUE);
    if (CWinApp* app = AfxGetApp())
        app->DoPrintDialog(&dialog);
}

void CReportDetailDlg::OnExportWorkbook() {
    if (!HasReport(kNoReport) || !StoreSelection())
        return;
    m_pReport->ExportToExcel();
}

// The figures of the column tree, computed and kept to the dialog.
void CReportDetailDlg::OnReportFigure(UINT id) {
    if (!m_pReport)
        return;
    const int selected = int(m_nSelectedData);
    switch (int(id)) {
    case IDC_DETAIL_SELECTED_WIDTH:
        m_pReport->GetColumnWidth(selected);
        break;
    case IDC_DETAIL_SELECTED_LEVEL:
        m_pReport->GetColumnDepth(selected);
        break;
    case IDC_DETAIL_TOTAL_WIDTH:
        m_pReport->GetTotalWidth();
        break;
    case IDC_DETAIL_MAX_DEPTH:
        m_pReport->GetMaxDepth();
        break;
    case IDC_DETAIL_TOTAL_COLS:
        m_pReport->GetTotalCols();
        break;
    default:
        break;
    }
}

INT_PTR RunReportDetailDialog() {
    CReportDetailDlg dialog;
    return dialog.DoModal();
}

INT_PTR RunRecoveredReportDetailDialog(const CString& copy, const CString& origin) {
    CReportDetailDlg dialog;
    dialog.RecoverFrom(copy, origin);
    return dialog.DoModal();
}
