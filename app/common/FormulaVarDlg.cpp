/*
 * Offers the variables a formula may use, puts the picked ones into the edit box and lets the
 * dialog close only on a formula that passes its check. The mode, document, fee table and edited
 * row must be set before the dialog runs, because the lists are filled once at start-up and the
 * same values steer the check on OK. In summary mode a tree selection refills the list beside it;
 * in fee mode one list is filled at the start. Keypad and double-clicks both end in Insert. Tree
 * nodes keep plain pointers to the document's records, so these must outlive the dialog.
 */
#include "app/common/FormulaVarDlg.h"

#include "app/common/CommonIds.h"
#include "app/common/FormulaCheck.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"

#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/gdi/ScreenScale.h"

namespace {

// What each key of the keypad inserts.
struct Key {
    UINT id;
    const char* text;
};
// The keys 4 to 7 are reached by counting on from IDC_KEY_3 (IDC_KEY_3 + 4 is "7"), so those ids
// must stay consecutive.
constexpr Key kKeys[] = {
    {IDC_KEY_PLUS, "+"},   {IDC_KEY_MINUS, "-"}, {IDC_KEY_TIMES, "*"},   {IDC_KEY_DIVIDE, "/"},
    {IDC_KEY_POWER, "^"},  {IDC_KEY_LPAREN, "("}, {IDC_KEY_RPAREN, ")"}, {IDC_KEY_1, "1"},
    {IDC_KEY_2, "2"},      {IDC_KEY_3, "3"},     {IDC_KEY_3 + 1, "4"},   {IDC_KEY_3 + 2, "5"},
    {IDC_KEY_3 + 3, "6"},  {IDC_KEY_3 + 4, "7"}, {IDC_KEY_8, "8"},       {IDC_KEY_9, "9"},
    {IDC_KEY_0, "0"},      {IDC_KEY_POINT, "."},
};

// The widths the "变量" columns start at; a column widens to its longest name.
constexpr gdi::ScaledPixels kGlobalNameWidth{125};
constexpr gdi::ScaledPixels kFeeNameWidth{45};

// Any value other than the first two modes counts as a quantity formula, matching the default
// branch of OnInitDialog.
FormulaKind KindOfMode(int mode) {
    switch (mode) {
    case CFormulaVarDlg::kGlobalVariables:
        return FormulaKind::summary;
    case CFormulaVarDlg::kFeeTableVariables:
        return FormulaKind::fee;
    default:
        return FormulaKind::quantity;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CFormulaVarDlg, CDialog)
    ON_COMMAND_RANGE(IDC_KEY_PLUS, IDC_KEY_0, &CFormulaVarDlg::OnKey)
    ON_NOTIFY(TVN_SELCHANGED, IDC_FORMULA_TREE, &CFormulaVarDlg::OnTreeSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_FORMULA_GLOBALS, &CFormulaVarDlg::OnVariableDblClk)
    ON_NOTIFY(NM_DBLCLK, IDC_FORMULA_VARS, &CFormulaVarDlg::OnVariableDblClk)
END_MESSAGE_MAP()

CFormulaVarDlg::CFormulaVarDlg(CWnd* parent) : CDialog(IDD_FORMULA_VAR, parent) {}

// The marker stands between code and name, "× " before "[∑]": code "1", name "A" and both flags
// give "1、× [∑]A". Without a code the "、" goes too.
CString CFormulaVarDlg::NodeText(const CString& code, const CString& name, bool notCounted,
                                 bool hasFormula) {
    CString marker;
    if (notCounted)
        marker += "× ";
    if (hasFormula)
        marker += "[∑]";
    if (code.IsEmpty())
        return marker + name;
    return code + "、" + marker + name;
}

void CFormulaVarDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FORMULA_TREE, m_tree);
    DDX_Control(dx, IDC_FORMULA_GLOBALS, m_globals);
    DDX_Control(dx, IDC_FORMULA_TAB, m_tab);
    DDX_Control(dx, IDC_FORMULA_VARS, m_variables);
    DDX_Control(dx, IDC_FORMULA_EDIT, m_edit);
    DDX_Text(dx, IDC_FORMULA_EDIT, m_strFormula);
}

BOOL CFormulaVarDlg::OnInitDialog() {
    // The base call comes first because it runs DoDataExchange, which attaches the control members
    // used below and shows m_strFormula in the edit box.
    CDialog::OnInitDialog();
    m_tree.ShowWindow(SW_HIDE);
    m_globals.ShowWindow(SW_HIDE);
    m_variables.ShowWindow(SW_HIDE);
    switch (m_nMode) {
    case kGlobalVariables:
        m_tab.InsertItem(0, "全局变量");
        SetUpList(m_globals, kGlobalNameWidth);
        // No FitNames in this mode yet: the list has no names until a node is selected, and
        // ShowGlobals fits the column then.
        FillTree();
        m_globals.ShowWindow(SW_SHOW);
        m_tree.ShowWindow(SW_SHOW);
        break;
    case kFeeTableVariables:
        m_tab.InsertItem(0, "单位取费表可用变量");
        m_variables.ShowWindow(SW_SHOW);
        SetUpList(m_variables, kFeeNameWidth);
        FillFeeVariables();
        FitNames(m_variables, kFeeNameWidth);
        break;
    default:
        m_tab.InsertItem(0, "可用变量");
        m_variables.ShowWindow(SW_SHOW);
        break;
    }
    return TRUE;
}

void CFormulaVarDlg::SetUpList(CListCtrl& list, int nameWidth) {
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP);
    list.InsertColumn(0, "变量", LVCFMT_LEFT, nameWidth);
    list.InsertColumn(1, "变量含义", LVCFMT_LEFT, gdi::ScaleForScreen(500));
}

// Autosizing measures the rows' text, so a list of short codes could shrink the column too far;
// the minimum is then put back.
void CFormulaVarDlg::FitNames(CListCtrl& list, int minimum) {
    list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    if (list.GetColumnWidth(0) < minimum)
        list.SetColumnWidth(0, minimum);
}

void CFormulaVarDlg::FillTree() {
    if (!m_pDoc)
        return;
    // Items under their parent node, depth first.
    struct Filler {
        CTreeCtrl& tree;
        void Items(const xms& list, HTREEITEM parent) {
            for (int i = 0; i < list.GetSize(); ++i) {
                xm* item = list.GetAt(i);
                const CString text = NodeText(item->m_strSeq, item->m_strName,
                                              item->m_bNoRollUp != 0, !item->m_strFormula.IsEmpty());
                HTREEITEM node = tree.InsertItem(text, parent);
                // The node carries its record's address. Top-level nodes hold a zxm and nodes
                // below them an xm, and ShowGlobals picks its cast by that rule alone.
                tree.SetItemData(node, reinterpret_cast<DWORD_PTR>(item));
                Items(item->m_xms, node);
            }
        }
    } filler{m_tree};
    for (int i = 0; i < m_pDoc->m_arrZxm.GetSize(); ++i) {
        zxm* subProject = m_pDoc->m_arrZxm[i];
        const CString text =
            NodeText(subProject->m_strSeq, subProject->m_strName, subProject->m_bExcluded != 0,
                     !subProject->m_strFormula.IsEmpty());
        HTREEITEM node = m_tree.InsertItem(text);
        m_tree.SetItemData(node, reinterpret_cast<DWORD_PTR>(subProject));
        filler.Items(subProject->m_xms, node);
    }
}

void CFormulaVarDlg::FillFeeVariables() {
    const SysSection& section = GetSysSection(SysFile::bl, "单位工程");
    // One row counter runs through both parts of the list: with 3 unit-project keys they take rows
    // 0 to 2, the separator row 3, and the fee codes start at row 4.
    int row = 0;
    for (int i = 0; i < section.keys.GetSize(); ++i, ++row) {
        m_variables.InsertItem(row, section.keys[i]);
        m_variables.SetItemText(row, 1, section.values[i]);
    }
    if (!m_pFeeTable)
        return;
    m_variables.InsertItem(row, "");
    m_variables.SetItemText(row++, 1, "-------");
    for (int i = 0; i < m_pFeeTable->m_arrQf.GetSize(); ++i) {
        // The edited item's own code is not offered, since CheckFormula refuses a formula that
        // reads it.
        if (i == m_nEditedRow)
            continue;
        const qf& fee = *m_pFeeTable->m_arrQf[i];
        const CString meaning =
            fee.m_strSeq.IsEmpty() ? "   " + fee.m_strName : fee.m_strSeq + " " + fee.m_strName;
        m_variables.InsertItem(row, fee.m_strCode);
        m_variables.SetItemText(row++, 1, meaning);
    }
}

void CFormulaVarDlg::ShowGlobals(HTREEITEM node) {
    m_globals.DeleteAllItems();
    if (!node)
        return;
    const DWORD_PTR data = m_tree.GetItemData(node);
    // Having a parent is what tells an xm from a zxm here; a wrong level would read the record as
    // the other type.
    const CString name = m_tree.GetParentItem(node)
                             ? reinterpret_cast<const xm*>(data)->m_strName
                             : reinterpret_cast<const zxm*>(data)->m_strName;
    // The first row is the bare name and the others add a kind: name "A" with key "k" gives "A.k".
    // These are the two forms a summary formula may use.
    m_globals.InsertItem(0, name);
    const SysSection& section = GetSysSection(SysFile::bl, "工程项目");
    for (int i = 0; i < section.keys.GetSize(); ++i) {
        m_globals.InsertItem(i + 1, name + "." + section.keys[i]);
        m_globals.SetItemText(i + 1, 1, section.values[i]);
    }
    FitNames(m_globals, kGlobalNameWidth);
}

void CFormulaVarDlg::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
    ShowGlobals(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem);
    *result = 0;
}

void CFormulaVarDlg::OnVariableDblClk(NMHDR* header, LRESULT* result) {
    *result = 0;
    CListCtrl& list = header->idFrom == IDC_FORMULA_GLOBALS ? m_globals : m_variables;
    // The mark is -1 when no row has been marked, and nothing is inserted then. Otherwise column 0
    // goes in as it stands, so it must hold the exact text a formula needs.
    const int mark = static_cast<int>(list.SendMessage(LVM_GETSELECTIONMARK));
    if (mark < 0)
        return;
    Insert(list.GetItemText(mark, 0));
}

void CFormulaVarDlg::OnKey(UINT id) {
    for (const Key& key : kKeys) {
        if (key.id == id) {
            Insert(key.text);
            return;
        }
    }
}

void CFormulaVarDlg::Insert(const char* text) {
    // Replaces the selected text, or inserts at the caret when none is selected; TRUE lets the
    // user undo it. Focus then returns to the edit box so typing can go on.
    m_edit.ReplaceSel(text, TRUE);
    m_edit.SetFocus();
}

// m_strFormula keeps the opening text until OK succeeds, so it serves as the comparison. The
// result is unchecked and may be a formula that OK would refuse.
std::optional<CString> CFormulaVarDlg::TypedFormula() const {
    if (!m_hWnd || !::IsWindow(m_hWnd) || !m_edit.m_hWnd)
        return std::nullopt;
    CString formula;
    m_edit.GetWindowText(formula);
    formula.TrimLeft();
    formula.TrimRight();
    if (formula == m_strFormula)
        return std::nullopt;
    return formula;
}

void CFormulaVarDlg::OnOK() {
    CString formula;
    m_edit.GetWindowText(formula);
    formula.TrimLeft();
    formula.TrimRight();
    // The trimmed text is written back before the check, so that a problem's position counts the
    // same characters the edit box shows.
    m_edit.SetWindowText(formula);
    // Summary formulas need the call that takes the document; CheckFormula would check them
    // without one and let unknown names pass.
    const FormulaProblem problem =
        m_nMode == kGlobalVariables
            ? CheckSummaryFormula(formula, m_pDoc)
            : CheckFormula(KindOfMode(m_nMode), formula, m_pFeeTable, m_nEditedRow);
    if (!problem.valid) {
        MessageBox(FormulaProblemText(problem), "计算公式维护器", MB_OK | MB_ICONWARNING);
        m_edit.SetFocus();
        const int at = problem.position >= 0 ? problem.position : 0;
        // A known position selects one character, so 4 selects from 4 to 5; an unknown one (-1)
        // selects the whole text.
        m_edit.SetSel(at, problem.position >= 0 ? at + 1 : formula.GetLength());
        return;
    }
    m_strFormula = formula;
    EndDialog(IDOK);
}
