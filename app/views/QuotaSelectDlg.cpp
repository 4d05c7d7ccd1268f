/*
 * Lets the user browse a quota library as a chapter tree with a list of quotas and copy the
 * selected quota into the open document as a new row. The overrides supply the library's data to
 * CLibraryPicker: ReadLibrary replaces the held library, IndexLibrary gives its tree, and ShowNode
 * fills the list and records the chapter in m_nChapter. InsertSelected later uses m_nChapter and
 * the selected list row as indexes into m_library, so library, chapter and list have to change
 * together.
 */
#include "app/views/QuotaSelectDlg.h"

#include "app/common/UpdateHints.h"
#include "app/model/LibraryTree.h"
#include "app/model/LombDoc.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/SystemData.h"
#include "app/views/CellText.h"
#include "app/views/ViewsIds.h"

#include "platform/gdi/ScreenScale.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Messages.h"

namespace {

const CLibraryPicker::Layout kQuotaPickerLayout = {
    IDC_QS_TREE, IDC_QS_LIST, IDC_QS_NOTES, IDC_QS_LIBRARY, IDC_QS_SPLIT_V, IDC_QS_SPLIT_H, {20, 5},
    {IDC_QS_TREE, IDC_QS_LIBRARY},
    {IDC_QS_NOTES, IDC_QS_SPLIT_H, IDC_QS_LIST, IDC_QS_ASK}};

// The name of a terrain-adjustment code: the key of "地形调整" whose value is the code.
CString TerrainAdjustName(int code) {
    // The search runs from value to key and compares text, so the code is first written as a
    // decimal string: 2 is looked up as "2".
    const SysSection& section = GetSysSection(SysFile::lombdata, "地形调整");
    CString value;
    value.Format("%d", code);
    return LookupKeyByValue(section.keys, section.values, value.c_str());
}

} // namespace

BEGIN_MESSAGE_MAP(CQuotaSelectDlg, CLibraryPicker)
ON_NOTIFY(TVN_SELCHANGED, IDC_QS_TREE, &CQuotaSelectDlg::OnTreeSelChanged)
ON_NOTIFY(NM_DBLCLK, IDC_QS_LIST, &CQuotaSelectDlg::OnListDblClk)
ON_CBN_SELCHANGE(IDC_QS_LIBRARY, &CQuotaSelectDlg::OnLibraryChange)
END_MESSAGE_MAP()

CQuotaSelectDlg::CQuotaSelectDlg()
    : CLibraryPicker(IDD_QUOTA_SELECT, LibraryKind::quota, kQuotaPickerLayout) {}

// Defined here because destroying the unique_ptr needs the complete CDeglDoc, which the header
// only forward-declares.
CQuotaSelectDlg::~CQuotaSelectDlg() = default;

void CQuotaSelectDlg::ReadLibrary(CFile& file) {
    // Read into a local first: if reading throws, the old library, its chapter and its list stay
    // as they were.
    std::unique_ptr<CDeglDoc> read = ReadQuotaLibrary(file);
    // The list and the chapter refer into the library held: both go with it.
    m_nChapter = -1;
    // The list has no window before the dialog is created, and a library may be read by then.
    if (m_list.m_hWnd)
        m_list.DeleteAllItems();
    // The old library is destroyed here, after nothing on the page indexes into it.
    m_library = std::move(read);
}

LibraryTree CQuotaSelectDlg::IndexLibrary() const {
    // Without a library the tree is built from an empty node list.
    return m_library ? LibraryTree(*m_library) : LibraryTree(std::vector<LibraryTree::Node>());
}

CString CQuotaSelectDlg::LibraryTitle() const {
    return m_library ? m_library->m_strName : CString();
}

CString CQuotaSelectDlg::LibraryText() const {
    return m_library ? m_library->m_strText : CString();
}

CString CQuotaSelectDlg::NodeName(int position) const {
    // Needs a held library and a position within m_arrDeml; neither is tested here, unlike in
    // ShowNode.
    return m_library->m_arrDeml[position]->m_strName;
}

CString CQuotaSelectDlg::NodeText(int position) const {
    return m_library->m_arrDeml[position]->m_strText;
}

void CQuotaSelectDlg::InsertColumns() {
    // The order is tied to ShowNode: column 0 takes the quota number and columns 1 to 10 its texts
    // array in sequence. The terrain columns run labour, machine, material, while the prices run
    // labour, material, machine.
    const struct {
        const char* caption;
        int width; // pixels at 96 dots per inch
    } columns[] = {{"定额编号", 80}, {"项 目 名 称", 350}, {"单位", 50},       {"基价", 60},
                   {"人工", 60},     {"材料", 60},         {"机械", 60},       {"地形调整", 250},
                   {"地形调人工", 80}, {"地形调机械", 80}, {"地形调材料", 80}};
    int index = 0;
    for (const auto& column : columns)
        m_list.InsertColumn(index++, column.caption, LVCFMT_LEFT, gdi::ScaleForScreen(column.width));
}

void CQuotaSelectDlg::ShowNode(int position) {
    // Reset before the check, so a position outside the chapters, such as -1, leaves no chapter
    // and InsertSelected refuses.
    m_nChapter = -1;
    if (!m_library || position < 0 || position >= m_library->m_arrDeml.GetSize())
        return;
    m_nChapter = position;
    const deml& chapter = *m_library->m_arrDeml[position];
    for (int i = 0; i < chapter.m_arrDexm.GetSize(); ++i) {
        const dexm& quota = *chapter.m_arrDexm[i];
        const int row = m_list.InsertItem(i, quota.m_strQuotaNo);
        m_list.SetItemData(row, DWORD_PTR(i));
        const CString texts[] = {
            quota.m_strName,
            quota.m_strUnit,
            FormattedNumber("%.3f", quota.m_dBasePrice),
            FormattedNumber("%.3f", quota.m_dLabourPrice),
            FormattedNumber("%.3f", quota.m_dMaterialPrice),
            FormattedNumber("%.3f", quota.m_dMachinePrice),
            TerrainAdjustName(quota.m_nTerrainRow),
            GetAdjustOptionName(quota.m_bLabourTerrain),
            GetAdjustOptionName(quota.m_bMachineTerrain),
            GetAdjustOptionName(quota.m_bMaterialTerrain),
        };
        // Sub-item 0 is the quota number already set by InsertItem.
        int sub = 1;
        for (const CString& text : texts)
            m_list.SetItemText(row, sub++, text);
    }
}

BOOL CQuotaSelectDlg::InsertSelected() {
    CLombDoc* doc = m_pDoc;
    // A target that is not an xm casts to null and is refused like a missing one.
    auto* item = doc ? dynamic_cast<xm*>(doc->m_pInsertTarget) : nullptr;
    // Only the item the quota-rows page shows takes rows.
    if (!item || item != doc->m_pCurXm || !m_library || m_nChapter < 0)
        return FALSE;
    // The index needs no range check: ShowNode stores only valid positions and ReadLibrary resets
    // it with the library.
    const deml& chapter = *m_library->m_arrDeml[m_nChapter];
    const int index = SelectedRow();
    if (index < 0 || index >= chapter.m_arrDexm.GetSize())
        return FALSE;
    // The counter is passed by address, so the new row's id comes from the document's own
    // sequence.
    de* row = chapter.m_arrDexm[index]->MakeQuotaRow(&doc->m_nNextDeId);
    // Added before UpdateAllViews, so a view handling the hint already finds the row in the item.
    // The null sender means no view is left out.
    item->m_arrDe.Add(row);
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, kHintRecordAdded, row);
    return TRUE;
}
