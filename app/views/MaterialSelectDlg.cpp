/*
 * Shows the materials of a catalogue node or of a search and inserts the selected one into the
 * record being edited. Both ShowNode and Search fill m_shown, whose pointers lead into m_library,
 * and FillList mirrors it in the list with each row's index as item data. InsertSelected takes
 * that index back through SelectedRow, so m_shown and the list must change together, and m_shown
 * must be emptied before the library is replaced. The target's type decides what is made: a
 * material line for a table or a component, a quota row for the current project item.
 */
#include "app/views/MaterialSelectDlg.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LibraryMaterialLines.h"
#include "app/model/LibraryTree.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaRows.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/views/CellText.h"
#include "app/views/ViewsIds.h"

#include "platform/gdi/ScreenScale.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Messages.h"

#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The values are positional, in the order of the Layout fields: six control ids, the vertical
// bar's two margins, then the controls on its left and on its right.
const CLibraryPicker::Layout kMaterialPickerLayout = {
    IDC_MS_TREE, IDC_MS_LIST, IDC_MS_NOTES, IDC_MS_LIBRARY, IDC_MS_SPLIT_V, IDC_MS_SPLIT_H,
    {200, 50},
    {IDC_MS_TREE, IDC_MS_LIBRARY, IDC_MS_TABS},
    {IDC_MS_NOTES, IDC_MS_SPLIT_H, IDC_MS_LIST, IDC_MS_ASK}};

// The search controls of the "查询" tab.
constexpr unsigned kSearchControls[] = {IDC_MS_CODE_LABEL, IDC_MS_CODE, IDC_MS_NAME_LABEL,
                                        IDC_MS_NAME, IDC_MS_SEARCH, IDC_MS_ONLY_SHOWN};

// Converts ASCII letters only, so "dn50" becomes "DN50" with toupper; bytes from 0x80 up are kept
// as they are. The cast to unsigned char keeps the argument within the range the C functions
// accept.
std::string MaterialFilterInCase(const std::string& text, int (*convert)(int)) {
    std::string converted = text;
    for (char& c : converted)
        if (static_cast<unsigned char>(c) < 0x80)
            c = char(convert(static_cast<unsigned char>(c)));
    return converted;
}

// A query made ready to compare: the code trimmed and upper-cased, the name as typed and in
// both cases.
struct MaterialFilter {
    std::string code;
    std::string name, upperName, lowerName;
};

// Spaces around the code are dropped, those in the name count. Code " ab1 " becomes "AB1"; name
// "Abc" is kept as "Abc", "ABC" and "abc".
MaterialFilter MakeMaterialFilter(const MaterialQuery& query) {
    CString code = query.code;
    code.Trim();
    MaterialFilter filter;
    filter.code = MaterialFilterInCase(code.str(), std::toupper);
    filter.name = query.name.str();
    filter.upperName = MaterialFilterInCase(filter.name, std::toupper);
    filter.lowerName = MaterialFilterInCase(filter.name, std::tolower);
    return filter;
}

// The code begins with the upper-cased start, its ASCII letters compared in upper case.
bool MaterialCodeBegins(const CString& code, const std::string& upperStart) {
    const std::string_view text = code.view();
    // A code shorter than the start cannot match, and the test keeps the loop inside the text. An
    // empty start matches every code; "C01" accepts "c0123" and refuses "C1".
    if (text.size() < upperStart.size())
        return false;
    for (size_t i = 0; i < upperStart.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x80 ? char(std::toupper(c)) : char(c)) != upperStart[i])
            return false;
    }
    return true;
}

// Code and name must both match, and an empty part of the query sets no condition.
bool MaterialMatches(const zcjg& material, const MaterialFilter& filter) {
    if (!MaterialCodeBegins(material.m_strCode, filter.code))
        return false;
    if (filter.name.empty())
        return true;
    // The material's name is not converted, only the query is. A query "Abc" therefore finds names
    // containing "Abc", "ABC" or "abc", but not "aBC".
    const std::string name = material.m_strName.str();
    return name.find(filter.name) != std::string::npos ||
           name.find(filter.upperName) != std::string::npos ||
           name.find(filter.lowerName) != std::string::npos;
}

} // namespace

// With a list in within, only that list is searched, and an empty one finds nothing; null means
// the whole library, node by node. The order of the source is kept. The pointers returned still
// belong to the library and are valid only as long as it lives.
std::vector<const zcjg*> SearchMaterials(const CZcglDoc& library, const MaterialQuery& query,
                                         const std::vector<const zcjg*>* within) {
    const MaterialFilter filter = MakeMaterialFilter(query);
    std::vector<const zcjg*> found;
    if (within) {
        for (const zcjg* material : *within)
            if (MaterialMatches(*material, filter))
                found.push_back(material);
        return found;
    }
    for (int n = 0; n < library.m_arrZcml.GetSize(); ++n) {
        const zcml& node = *library.m_arrZcml[n];
        for (int i = 0; i < node.m_arrZcjg.GetSize(); ++i)
            if (MaterialMatches(*node.m_arrZcjg[i], filter))
                found.push_back(node.m_arrZcjg[i]);
    }
    return found;
}

// Names only the conditions that were set, joined by "、" when there are both. Code "c01 " alone
// gives 没有找到装材编号以“c01”开头的材料。 The code appears trimmed, as it was searched, but in the case typed.
CString NoMaterialFoundMessage(const MaterialQuery& query, bool onlyShown) {
    CString code = query.code;
    code.Trim();
    std::string asked;
    if (!code.IsEmpty())
        asked = "装材编号以“" + code.str() + "”开头";
    if (!query.name.IsEmpty())
        asked += (asked.empty() ? "" : "、") + std::string("名称规格含有“") + query.name.str() + "”";
    return CString((onlyShown ? "在显示的材料中没有找到" : "没有找到") + asked + "的材料。");
}

BEGIN_MESSAGE_MAP(CMaterialSelectDlg, CLibraryPicker)
ON_NOTIFY(TVN_SELCHANGED, IDC_MS_TREE, &CMaterialSelectDlg::OnTreeSelChanged)
ON_NOTIFY(NM_DBLCLK, IDC_MS_LIST, &CMaterialSelectDlg::OnListDblClk)
ON_NOTIFY(TCN_SELCHANGE, IDC_MS_TABS, &CMaterialSelectDlg::OnTabChange)
ON_CBN_SELCHANGE(IDC_MS_LIBRARY, &CMaterialSelectDlg::OnLibraryChange)
ON_BN_CLICKED(IDC_MS_SEARCH, &CMaterialSelectDlg::OnSearch)
END_MESSAGE_MAP()

CMaterialSelectDlg::CMaterialSelectDlg()
    : CLibraryPicker(IDD_MATERIAL_SELECT, LibraryKind::materials, kMaterialPickerLayout) {}

CMaterialSelectDlg::~CMaterialSelectDlg() = default;

BOOL CMaterialSelectDlg::OnInitDialog() {
    m_tabs.SubclassDlgItem(IDC_MS_TABS, this);
    m_tabs.InsertItem(0, "目录");
    m_tabs.InsertItem(1, "查询");
    // The base set-up may already load the document's library and fill the list. ShowTab has to
    // follow it, because it shows or hides the tree that the base attaches.
    CLibraryPicker::OnInitDialog();
    ShowTab(0);
    return TRUE;
}

// Tab 0 shows the tree and tab 1 the search controls in its place; the list and the notes stay
// visible under both. Setting the current tab by code sends no TCN_SELCHANGE, so the call from
// OnTabChange does not repeat itself.
void CMaterialSelectDlg::ShowTab(int tab) {
    if (m_tabs.m_hWnd)
        m_tabs.SetCurSel(tab);
    m_tree.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    for (unsigned id : kSearchControls)
        if (CWnd* control = GetDlgItem(int(id)))
            control->ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
}

void CMaterialSelectDlg::OnTabChange(NMHDR*, LRESULT* result) {
    *result = 0;
    ShowTab(m_tabs.GetCurSel());
}

void CMaterialSelectDlg::ReadLibrary(CFile& file) {
    // Reading comes first: if it throws, the held library, m_shown and the list are untouched and
    // still agree.
    std::unique_ptr<CZcglDoc> read = ReadMaterialsLibrary(file);
    // The shown materials belong to the library held: they go with it.
    m_shown.clear();
    if (m_list.m_hWnd)
        m_list.DeleteAllItems();
    // The old library is given up last, when neither m_shown nor the list refers to its materials.
    m_library = std::move(read);
}

LibraryTree CMaterialSelectDlg::IndexLibrary() const {
    return m_library ? LibraryTree(*m_library) : LibraryTree(std::vector<LibraryTree::Node>());
}

CString CMaterialSelectDlg::LibraryTitle() const {
    return m_library ? m_library->m_strName : CString();
}

CString CMaterialSelectDlg::LibraryText() const {
    return m_library ? m_library->m_strText : CString();
}

// The position must be a valid index of the held library, which is not checked here. It comes from
// a tree node built from that same library.
CString CMaterialSelectDlg::NodeName(int position) const {
    return m_library->m_arrZcml[position]->m_strName;
}

CString CMaterialSelectDlg::NodeText(int position) const {
    return m_library->m_arrZcml[position]->m_strText;
}

void CMaterialSelectDlg::InsertColumns() {
    // The order must agree with FillList, which puts the code into column 0 and its texts into the
    // columns from 1 on.
    const struct {
        const char* caption;
        int width; // pixels at 96 dots per inch
    } columns[] = {{"材料编号", 80}, {"材料名称", 350}, {"单位", 50},     {"单重", 60},
                   {"原价", 60},     {"预算价", 60},    {"损耗", 50},     {"运输类别", 250},
                   {"换算单位", 80}, {"换算比例", 80},  {"换算比重", 80}};
    int index = 0;
    for (const auto& column : columns)
        m_list.InsertColumn(index++, column.caption, LVCFMT_LEFT, gdi::ScaleForScreen(column.width));
}

// The root's -1, or having no library, leaves the list empty. Selecting a node also replaces the
// result of an earlier search.
void CMaterialSelectDlg::ShowNode(int position) {
    m_shown.clear();
    if (m_library && position >= 0 && position < m_library->m_arrZcml.GetSize()) {
        const zcml& node = *m_library->m_arrZcml[position];
        for (int i = 0; i < node.m_arrZcjg.GetSize(); ++i)
            m_shown.push_back(node.m_arrZcjg[i]);
    }
    FillList(false);
}

// After a search the loss has two decimals instead of three and the transport category stays
// blank: a loss of 0.016 shows as "0.016" for a node and as "0.02" for a search.
void CMaterialSelectDlg::FillList(bool searched) {
    m_list.DeleteAllItems();
    for (int i = 0; i < int(m_shown.size()); ++i) {
        const zcjg& material = *m_shown[size_t(i)];
        const int row = m_list.InsertItem(i, material.m_strCode);
        // The index ties the row to its material in m_shown; SelectedRow returns it to
        // InsertSelected.
        m_list.SetItemData(row, DWORD_PTR(i));
        const CString texts[] = {
            material.m_strName,
            material.m_strUnit,
            FormattedNumber("%.2f", material.m_fUnitWeight),
            FormattedNumber("%.2f", material.m_fBasePrice),
            FormattedNumber("%.2f", material.m_fBudgetPrice),
            FormattedNumber(searched ? "%.2f" : "%.3f", material.m_fLoss),
            searched ? CString() : GetTransportCategoryName(material.m_nTransportCategory),
        };
        int sub = 1;
        for (const CString& text : texts)
            m_list.SetItemText(row, sub++, text);
    }
}

BOOL CMaterialSelectDlg::Search(const MaterialQuery& query, bool onlyShown) {
    // Trimming works on a copy. A code of nothing but spaces counts as empty, and if the name is
    // empty too the search ends without a message.
    CString code = query.code;
    if (!m_library || (code.Trim().IsEmpty() && query.name.IsEmpty()))
        return FALSE;
    // The result is gathered in a vector of its own, because m_shown may be the list being
    // searched. Repeated searches with onlyShown narrow the list step by step.
    std::vector<const zcjg*> found =
        SearchMaterials(*m_library, query, onlyShown ? &m_shown : nullptr);
    if (found.empty()) {
        // The list keeps what it showed: a narrowed list is not lost to a search that missed.
        AfxMessageBox(NoMaterialFoundMessage(query, onlyShown), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    m_shown = std::move(found);
    FillList(true);
    return TRUE;
}

void CMaterialSelectDlg::OnSearch() {
    MaterialQuery query;
    GetDlgItemText(int(IDC_MS_CODE), query.code);
    GetDlgItemText(int(IDC_MS_NAME), query.name);
    Search(query, IsDlgButtonChecked(int(IDC_MS_ONLY_SHOWN)) == BST_CHECKED);
}

// Enter in the code or the name box starts the search; with the focus anywhere else it inserts the
// selected material through the base.
void CMaterialSelectDlg::OnOK() {
    const HWND focus = ::GetFocus();
    for (unsigned id : {IDC_MS_CODE, IDC_MS_NAME}) {
        const CWnd* box = GetDlgItem(int(id));
        if (box && focus == box->GetSafeHwnd()) {
            OnSearch();
            return;
        }
    }
    CLibraryPicker::OnOK();
}

CObject* CMaterialSelectDlg::InsertTarget() const {
    if (!m_pDoc)
        return nullptr;
    // Below a project item the host knows which of the two panes is the active one.
    CViewHost* host = FindViewHost(this);
    // The result may be null when no record is published; the casts in InsertSelected then give
    // null and nothing is inserted.
    return host ? host->MaterialInsertTarget(*m_pDoc) : m_pDoc->m_pInsertTarget;
}

BOOL CMaterialSelectDlg::InsertSelected() {
    CLombDoc* doc = m_pDoc;
    const int index = SelectedRow();
    CObject* target = InsertTarget();
    // A material table or a tower component takes the material as a material line; the page that
    // shows it shows the line from the hint.
    auto* table = dynamic_cast<clb*>(target);
    auto* component = dynamic_cast<gj*>(target);
    // A table or component found here implies a document, since InsertTarget returns null without
    // one; doc can be used below without a test.
    if ((table || component) && index >= 0 && index < int(m_shown.size())) {
        const zcjg& material = *m_shown[size_t(index)];
        // A negative category marks equipment, which is asked about before it goes into a material
        // table. Cancelling leaves the document unchanged and unmarked.
        if (material.m_nTransportCategory < 0 &&
            MessageBox("该材料的运输类别是[设备]，正规编制是在定额中加入设备！\n请确认是否在材料表中加入该设备!",
                       "确认", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return FALSE;
        zzcl* line = table ? AppendLibraryMaterial(*table, material)
                           : AppendLibraryMaterial(*component, material);
        doc->SetModifiedFlag(TRUE);
        // The null sender means that no view is left out, and the hint carries the new line so
        // that the page showing its table can add it.
        doc->UpdateAllViews(nullptr, kHintRecordAdded, line);
        return TRUE;
    }
    auto* item = dynamic_cast<xm*>(target);
    // A project item is accepted only while it is the document's current one. A table or component
    // with no valid row selected also ends here, as it is no project item.
    if (!doc || !item || item != doc->m_pCurXm || index < 0 || index >= int(m_shown.size()))
        return FALSE;
    // The row gets its id through the document's counter, passed by address. It joins the item
    // before the views are told, so a view handling the hint finds it in place.
    de* row = MakeMaterialQuotaRow(&doc->m_nNextDeId, *m_shown[size_t(index)]);
    item->m_arrDe.Add(row);
    // Every stored change marks the document.
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, kHintRecordAdded, row);
    return TRUE;
}
