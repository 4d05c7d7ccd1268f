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

#include "platform/mfc/CmdTarget.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Messages.h"

#include <cctype>
#include <string>

namespace {

const CLibraryPicker::Layout kMaterialPickerLayout = {
    IDC_MS_TREE, IDC_MS_LIST, IDC_MS_NOTES, IDC_MS_LIBRARY, IDC_MS_SPLIT_V, IDC_MS_SPLIT_H,
    {200, 50},
    {IDC_MS_TREE, IDC_MS_LIBRARY, IDC_MS_TABS},
    {IDC_MS_NOTES, IDC_MS_SPLIT_H, IDC_MS_LIST, IDC_MS_ASK}};

// The search controls of the "查询" tab.
constexpr unsigned kSearchControls[] = {IDC_MS_CODE_LABEL, IDC_MS_CODE, IDC_MS_NAME_LABEL,
                                        IDC_MS_NAME, IDC_MS_SEARCH, IDC_MS_ONLY_SHOWN};

std::string MaterialFilterInCase(const std::string& text, int (*convert)(int)) {
    std::string converted = text;
    for (char& c : converted)
        if (static_cast<unsigned char>(c) < 0x80)
            c = char(convert(static_cast<unsigned char>(c)));
    return converted;
}

bool MaterialMatches(const zcjg& material, const std::string& typed, const std::string& upper,
                     const std::string& lower) {
    const std::string name = material.m_strName.c_str();
    return name.find(typed) != std::string::npos || name.find(upper) != std::string::npos ||
           name.find(lower) != std::string::npos;
}

} // namespace

std::vector<const zcjg*> SearchMaterials(const CZcglDoc& library, const CString& text,
                                         const std::vector<const zcjg*>* within) {
    const std::string typed = text.c_str();
    const std::string upper = MaterialFilterInCase(typed, std::toupper);
    const std::string lower = MaterialFilterInCase(typed, std::tolower);
    std::vector<const zcjg*> found;
    if (within) {
        for (const zcjg* material : *within)
            if (MaterialMatches(*material, typed, upper, lower))
                found.push_back(material);
        return found;
    }
    for (int n = 0; n < library.m_arrZcml.GetSize(); ++n) {
        const zcml& node = *library.m_arrZcml[n];
        for (int i = 0; i < node.m_arrZcjg.GetSize(); ++i)
            if (MaterialMatches(*node.m_arrZcjg[i], typed, upper, lower))
                found.push_back(node.m_arrZcjg[i]);
    }
    return found;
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
    CLibraryPicker::OnInitDialog();
    ShowTab(0);
    return TRUE;
}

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
    std::unique_ptr<CZcglDoc> read = ReadMaterialsLibrary(file);
    // The shown materials belong to the library held: they go with it.
    m_shown.clear();
    if (m_list.m_hWnd)
        m_list.DeleteAllItems();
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

CString CMaterialSelectDlg::NodeName(int position) const {
    return m_library->m_arrZcml[position]->m_strName;
}

CString CMaterialSelectDlg::NodeText(int position) const {
    return m_library->m_arrZcml[position]->m_strText;
}

void CMaterialSelectDlg::InsertColumns() {
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"材料编号", 80}, {"材料名称", 350}, {"单位", 50},     {"单重", 60},
                   {"原价", 60},     {"预算价", 60},    {"损耗", 50},     {"运输类别", 250},
                   {"换算单位", 80}, {"换算比例", 80},  {"换算比重", 80}};
    int index = 0;
    for (const auto& column : columns)
        m_list.InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width);
}

void CMaterialSelectDlg::ShowNode(int position) {
    m_shown.clear();
    if (m_library && position >= 0 && position < m_library->m_arrZcml.GetSize()) {
        const zcml& node = *m_library->m_arrZcml[position];
        for (int i = 0; i < node.m_arrZcjg.GetSize(); ++i)
            m_shown.push_back(node.m_arrZcjg[i]);
    }
    FillList(false);
}

void CMaterialSelectDlg::FillList(bool searched) {
    m_list.DeleteAllItems();
    for (int i = 0; i < int(m_shown.size()); ++i) {
        const zcjg& material = *m_shown[size_t(i)];
        const int row = m_list.InsertItem(i, material.m_strCode);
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

void CMaterialSelectDlg::Search(const CString& text, bool onlyShown) {
    if (!m_library || text.IsEmpty())
        return;
    m_shown = SearchMaterials(*m_library, text, onlyShown ? &m_shown : nullptr);
    FillList(true);
}

void CMaterialSelectDlg::OnSearch() {
    CString name;
    GetDlgItemText(int(IDC_MS_NAME), name);
    Search(name, IsDlgButtonChecked(int(IDC_MS_ONLY_SHOWN)) == BST_CHECKED);
}

CObject* CMaterialSelectDlg::InsertTarget() const {
    if (!m_pDoc)
        return nullptr;
    // Below a project item the host knows which of the two panes is the active one.
    CViewHost* host = FindViewHost(this);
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
    if ((table || component) && index >= 0 && index < int(m_shown.size())) {
        const zcjg& material = *m_shown[size_t(index)];
        if (material.m_nTransportCategory < 0 &&
            MessageBox("该材料的运输类别是[设备]，正规编制是在定额中加入设备！\n请确认是否在材料表中加入该设备!",
                       "确认", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return FALSE;
        zzcl* line = table ? AppendLibraryMaterial(*table, material)
                           : AppendLibraryMaterial(*component, material);
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(nullptr, kHintRecordAdded, line);
        return TRUE;
    }
    auto* item = dynamic_cast<xm*>(target);
    if (!doc || !item || item != doc->m_pCurXm || index < 0 || index >= int(m_shown.size()))
        return FALSE;
    de* row = MakeMaterialQuotaRow(&doc->m_nNextDeId, *m_shown[size_t(index)]);
    item->m_arrDe.Add(row);
    // Every stored change marks the document.
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, kHintRecordAdded, row);
    return TRUE;
}
