/*
 * Runs the common part of a library picker: lays out the dialog, opens a library file, builds the
 * catalogue tree and turns selections and inserts into calls of the derived picker's virtual
 * functions. A code or a display name is resolved to a library entry, OpenLibrary has ReadLibrary
 * take in its file, and only after that does BuildTree rebuild the tree. Selecting a node then
 * goes through ShowNode and ShowNotes. The new library must be in place before BuildTree runs,
 * since the titles, names and notes are asked from it.
 */
#include "app/views/LibraryPicker.h"

#include "app/model/LibraryTree.h"
#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/mfc/StringArray.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

// The notifications of the tree, the list and the combo box are connected in the derived picker's
// map, because their control ids come with its layout.
BEGIN_MESSAGE_MAP(CLibraryPicker, cdxCSizingDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLibraryPicker::CLibraryPicker(UINT templateId, LibraryKind kind, const Layout& layout)
    : cdxCSizingDialog(templateId), m_kind(kind), m_layout(layout) {}

const char* CLibraryPicker::KindWord() const {
    return m_kind == LibraryKind::quota ? "定额库" : "装材库";
}

// The handlers of the controls, whose ids differ by picker.
BOOL CLibraryPicker::OnInitDialog() {
    cdxCSizingDialog::OnInitDialog();
    m_tree.SubclassDlgItem(m_layout.tree, this);
    m_list.SubclassDlgItem(m_layout.list, this);
    // The first mode is horizontal, the second vertical: extra width goes to the list and the
    // notes, extra height to the tree and the list, and the controls below them move down.
    AddSzControl(m_layout.tree, mdNone, mdResize);
    AddSzControl(m_layout.list, mdResize, mdResize);
    AddSzControl(m_layout.notes, mdResize, mdRepos);
    AddSzControl(m_layout.library, mdNone, mdRepos);
    AddSzControl(m_layout.splitH, mdResize, mdRepos);
    AddSzControl(m_layout.splitV, mdNone, mdResize);

    m_splitV.BindWithControl(this, m_layout.splitV);
    m_splitV.SetMargins(m_layout.marginsV[0], m_layout.marginsV[1]);
    for (unsigned id : m_layout.leftOfV)
        m_splitV.AddLeftControl(id);
    for (unsigned id : m_layout.rightOfV)
        m_splitV.AddRightControl(id);
    m_splitH.BindWithControl(this, m_layout.splitH);
    m_splitH.SetMargins(30, 20);
    m_splitH.AddLeftControl(m_layout.list);
    m_splitH.AddRightControl(m_layout.notes);
    // The bars are laid out only once both have their control groups.
    m_splitV.RecalcLayout();
    m_splitH.RecalcLayout();
    // A docked picker is often lower than its form: the catalogue and the entries give up room,
    // the entries keeping a few rows, so that the library chooser and the notes stay in sight.
    CRect client;
    GetClientRect(&client);
    CRect list = ui::GetWindowPlacementRect(m_list.m_hWnd);
    CRect kept(0, 0, 0, 40);
    MapDialogRect(&kept);
    // Only the list's height beyond 40 dialog units may be given up. With a client height of 400
    // pixels, a list of 200 and 40 units mapping to 65, the smallest height is 400 - 135 = 265. A
    // list already lower than that gives up nothing.
    SetSmallestLayout(CSize(client.Width(), client.Height() - std::max(0, list.Height() - kept.Height())));

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                            LVS_EX_INFOTIP);
    // The columns must exist before a library is opened below, because opening one fills the list.
    InsertColumns();

    // The libraries by name; the drop-down as wide as the widest.
    HWND combo = ::GetDlgItem(m_hWnd, int(m_layout.library));
    const CStringArray& names = LibraryNames(m_kind);
    int widest = 0;
    {
        CClientDC dc(this);
        for (int i = 0; i < names.GetSize(); ++i) {
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
            widest = std::max<int>(widest, dc.GetTextExtent(names[i]).cx);
        }
    }
    ::SendMessage(combo, CB_SETDROPPEDWIDTH, WPARAM(widest), 0);

    // The document's library first; without one the picker stays empty and says nothing.
    if (!m_pDoc)
        return TRUE;
    const CString& code = m_kind == LibraryKind::quota ? m_pDoc->m_strQuotaLib : m_pDoc->m_strMaterialLib;
    if (code.IsEmpty())
        return TRUE;
    LibraryEntry entry;
    // The result is not tested: an entry without a file name is refused by OpenLibrary, with the
    // message formatted below.
    LibraryEntryAt(m_kind, FindLibraryByCode(m_kind, code), entry);
    SelectLibraryName(entry.name);
    m_strLibraryName = entry.name;
    CString empty;
    empty.Format("缺省%s的文件路径为空,故无法打开", KindWord());
    if (!OpenLibrary(entry, empty.c_str()))
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(-1), 0);
    return TRUE;
}

void CLibraryPicker::SelectLibraryName(const CString& name) {
    HWND combo = ::GetDlgItem(m_hWnd, int(m_layout.library));
    // The search starts before the first item and wants the whole name. Without a match the combo
    // box shows no selection. CB_SETCURSEL sends no change notification, so restoring a name from
    // OnLibraryChange does not call it again.
    const LRESULT index =
        ::SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, WPARAM(index == CB_ERR ? -1 : index), 0);
}

// Each failure shows its own message and returns before BuildTree, so the tree on screen changes
// only after a complete read.
bool CLibraryPicker::OpenLibrary(const LibraryEntry& entry, const char* emptyMessage) {
    if (entry.file.IsEmpty()) {
        AfxMessageBox(emptyMessage, MB_OK);
        return false;
    }
    const CString path = LibraryFilePath(GetProgramFolder(), m_kind, entry.file);
    CFile file;
    // An empty path means that no path could be made from the file name; it is reported like a
    // file that does not open.
    if (path.IsEmpty() || !file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary)) {
        CString message;
        message.Format("文件打开错误!\n%s文件[%s/%s/%s]无法打开%s", KindWord(),
                       GetProgramFolder().c_str(), m_kind == LibraryKind::quota ? "dek" : "zck",
                       entry.file.c_str(), m_kind == LibraryKind::quota ? "!" : "");
        AfxMessageBox(message, MB_OK);
        return false;
    }
    try {
        ReadLibrary(file);
    } catch (const CException& e) {
        // The library shown stays as it was.
        file.Abort();
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    file.Close();
    BuildTree();
    return true;
}

// The root carries item data 0; a node the position of its entry plus one. The walk keeps its
// own stack, so a deep catalogue cannot exhaust the program's.
void CLibraryPicker::BuildTree() {
    m_list.DeleteAllItems();
    m_tree.DeleteAllItems();
    // Position -1 stands for the root, so the derived picker drops the entries it was showing.
    ShowNode(-1);
    HTREEITEM root = m_tree.InsertItem(LibraryTitle(), TVI_ROOT, TVI_LAST);
    m_tree.SetItemData(root, 0);
    const LibraryTree index = IndexLibrary();
    std::vector<std::pair<int, HTREEITEM>> pending;
    // Nodes are pushed in reverse because the stack hands out the last one first. With top nodes 0
    // and 3, and 1 and 2 below 0, the insertion order is 0, 1, 2, 3: each parent exists before its
    // children, and TVI_LAST keeps siblings in catalogue order.
    for (auto it = index.Top().rbegin(); it != index.Top().rend(); ++it)
        pending.emplace_back(*it, root);
    while (!pending.empty()) {
        const auto [position, parent] = pending.back();
        pending.pop_back();
        HTREEITEM node = m_tree.InsertItem(NodeName(position), parent, TVI_LAST);
        m_tree.SetItemData(node, DWORD_PTR(position + 1));
        const std::vector<int>& children = index.ChildrenOf(position);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, node);
    }
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.SelectItem(root);
    ShowNotes(LibraryText());
}

void CLibraryPicker::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected || !HasLibrary())
        return;
    // Takes back the one added in BuildTree: data 0 gives -1 for the root, data 5 gives position
    // 4.
    const int position = int(m_tree.GetItemData(selected)) - 1;
    m_list.DeleteAllItems();
    ShowNode(position);
    ShowNotes(position < 0 ? LibraryText() : NodeText(position));
}

void CLibraryPicker::ShowNotes(const CString& text) {
    SetDlgItemText(int(m_layout.notes), text);
}

// Choosing the current name again asks nothing. A refused question or a failed load puts the
// previous name back into the combo box, which by then already shows the new choice.
void CLibraryPicker::OnLibraryChange() {
    CString chosen;
    GetDlgItemText(int(m_layout.library), chosen);
    if (chosen == m_strLibraryName)
        return;
    CString question;
    question.Format("装载%s：\n\n真的要关闭当前%s[%s]\n\n而重新打开%s[%s]吗？", KindWord(), KindWord(),
                    m_strLibraryName.c_str(), KindWord(), chosen.c_str());
    CString caption;
    caption.Format("装载%s", KindWord());
    if (MessageBox(question, caption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        SelectLibraryName(m_strLibraryName);
        return;
    }
    if (!LoadLibraryNamed(chosen))
        SelectLibraryName(m_strLibraryName);
}

BOOL CLibraryPicker::LoadLibraryNamed(const CString& name) {
    LibraryEntry entry;
    if (!LibraryEntryAt(m_kind, FindLibraryByName(m_kind, name), entry))
        entry.name = name;
    CString empty;
    empty.Format("%s[%s]的文件路径为空,故无法打开", KindWord(), name.c_str());
    if (!OpenLibrary(entry, empty.c_str()))
        return FALSE;
    // The name is taken over only after the library has opened, so OnLibraryChange can still
    // restore the old one after a failure.
    m_strLibraryName = name;
    SelectLibraryName(name);
    return TRUE;
}

// Returns the item data of the marked row, not its position in the control; the derived picker
// decides what that number means when it fills the list. The range check covers an empty list and
// a mark beyond the last row.
int CLibraryPicker::SelectedRow() const {
    const int mark = int(m_list.SendMessage(LVM_GETSELECTIONMARK));
    if (mark < 0 || mark >= m_list.GetItemCount())
        return -1;
    return int(m_list.GetItemData(mark));
}

void CLibraryPicker::OnListDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    InsertSelected();
}

// Enter inserts; the picker never closes itself.
void CLibraryPicker::OnOK() {
    InsertSelected();
}

void CLibraryPicker::OnDestroy() {
    // The bars are unbound while the child controls still exist: WM_DESTROY reaches the dialog
    // before its children are destroyed.
    m_splitV.Unbind();
    m_splitH.Unbind();
    cdxCSizingDialog::OnDestroy();
}
