/*
 * Shows the current quota row in a property grid and writes edits back to it. OnInitDialog builds
 * the items from the layout; SetCurrentRow fills them through ShowAll and ShowItem. A changed item
 * comes back as a grid notification to ApplyItem, which stores it, shows the dependent fields
 * again, marks the document modified and updates its views. An item's id is its line in m_layout,
 * so the layout must stay as it was when the items were made. A refusal is posted, and
 * OnEndEditUnderWay uses its pending state to tell whether a commit was accepted.
 */
#include "app/views/DeEditorPane.h"

#include "app/common/UpdateHints.h"
#include "app/grid/EditEnding.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/DeRowRules.h"
#include "app/views/ViewsIds.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Window.h"
#include "platform/gdi/ScreenScale.h"

namespace {

// The value's text starts this far right of the check box.
constexpr int kBoxIndent = 17;
constexpr gdi::ScaledPixels kBoxWidth{13};
constexpr gdi::ScaledPixels kInplaceBoxWidth{15};

} // namespace

// The in-place box

LRESULT CInplaceCheckButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != BM_SETCHECK)
        return CButton::WindowProc(message, wParam, lParam);
    // The button handles the message first, so that TakeBoxState reads the new state from
    // GetCheck.
    const LRESULT result = CButton::WindowProc(message, wParam, lParam);
    m_pItem->TakeBoxState();
    return result;
}

BOOL CInplaceCheckButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        m_pItem->TakeBoxState();
        return TRUE;
    }
    // The box is painted on the grid's background.
    if (message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) {
        auto* grid = m_pItem->GetGrid();
        const COLORREF color = grid ? grid->GetBackColor() : GetSysColor(COLOR_WINDOW);
        // The returned brush is used for painting after this call, so it is kept in a member and
        // made again only when the grid's colour differs.
        if (color != m_color || !m_brush.m_hObject) {
            m_brush.DeleteObject();
            m_brush.CreateSolidBrush(color);
            m_color = color;
        }
        SetBkColor(reinterpret_cast<HDC>(wParam), color);
        if (result)
            *result = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_brush));
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

// The check item

CCheckBoxItem::CCheckBoxItem(LPCSTR caption) : CXTPPropertyGridItem(caption), m_box(this) {
    SetFlags(0); // no text editing, no buttons
}

CCheckBoxItem::~CCheckBoxItem() {
    // The box calls back into the item, so its window goes while the item is still whole.
    if (m_box.m_hWnd)
        m_box.DestroyWindow();
}

// With an open box, the check message leads through WindowProc to TakeBoxState, so a change is
// reported even when the state is the same; without a box the value is only set and redrawn.
void CCheckBoxItem::SetCheck(BOOL check) {
    m_bValue = check ? TRUE : FALSE;
    if (m_box.m_hWnd)
        m_box.SetCheck(m_bValue ? BST_CHECKED : BST_UNCHECKED);
    SetValue(GetValue()); // drawn again
}

void CCheckBoxItem::TakeBoxState() {
    if (!m_box.m_hWnd)
        return;
    m_bValue = m_box.GetCheck() == BST_CHECKED;
    OnValueChanged(GetValue());
}

// Leaves the strip left of the text free for the check mark; OnSelect places the box there,
// measuring back from this rectangle's left edge.
CRect CCheckBoxItem::GetValueRect() {
    CRect rect = CXTPPropertyGridItem::GetValueRect();
    rect.left += kBoxIndent;
    return rect;
}

BOOL CCheckBoxItem::OnDrawItemValue(CDC& dc, CRect value) {
    // While the box is open it shows the state itself, so the mark is drawn only without it.
    if (!m_box.m_hWnd && m_bValue) {
        CRect box(value.left, value.top, value.left + kBoxWidth, value.bottom - 1);
        dc.DrawFrameControl(&box, DFC_MENU, DFCS_MENUCHECK);
    }
    CRect text = value;
    text.left += kBoxIndent;
    dc.DrawText(GetValue(), &text, DT_SINGLELINE | DT_VCENTER);
    return TRUE;
}

void CCheckBoxItem::OnSelect() {
    CXTPPropertyGridItem::OnSelect();
    CWnd* list = GetGrid();
    if (GetReadOnly() || !list)
        return;
    const CRect value = GetValueRect();
    const CRect box(value.left - kInplaceBoxWidth, value.top, value.left, value.bottom);
    // A box still open is reused; a new one starts unchecked and gets the item's state below.
    if (!m_box.m_hWnd &&
        !m_box.Create("", WS_CHILD | BS_AUTOCHECKBOX | BS_FLAT, box, list, 0))
        return;
    if ((m_box.GetCheck() == BST_CHECKED) != (m_bValue != FALSE)) {
        // Shown as it is: the item takes the box's state back unchanged.
        m_box.SetCheck(m_bValue ? BST_CHECKED : BST_UNCHECKED);
    }
    m_box.MoveWindow(&box);
    m_box.ShowWindow(SW_SHOW);
}

void CCheckBoxItem::OnDeselect() {
    CXTPPropertyGridItem::OnDeselect();
    if (m_box.m_hWnd)
        m_box.DestroyWindow();
    SetValue(GetValue()); // drawn again
}

// The pane

BEGIN_MESSAGE_MAP(CDeEditorPane, CDialog)
ON_WM_SIZE()
ON_MESSAGE(XTPWM_PROPERTYGRID_NOTIFY, &CDeEditorPane::OnGridNotify)
ON_MESSAGE(CDeferredMessage::kShow, &CDeEditorPane::OnShowRefusal)
ON_MESSAGE(WM_ENDEDITUNDERWAY, &CDeEditorPane::OnEndEditUnderWay)
END_MESSAGE_MAP()

CDeEditorPane::CDeEditorPane() = default;

CDeEditorPane::~CDeEditorPane() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDeEditorPane::Create(CWnd* parent) {
    return CDialog::Create(IDD_DE_EDITOR_PANE, parent);
}

// Compares pointers only and does not read through m_pRow, which may point to a destroyed row.
// m_pDoc is read, so the document must still exist while it is set here.
de* CDeEditorPane::GetRow() const {
    return m_pRow && m_pDoc && m_pDoc->m_pCurDe == m_pRow ? m_pRow : nullptr;
}

BOOL CDeEditorPane::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grid.SetTheme(xtpGridThemeOffice2003);
    m_layout = LoadDeEditorLayout();
    CRect place;
    if (CWnd* frame = GetDlgItem(int(IDC_DE_EDITOR_FRAME))) {
        frame->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    place.DeflateRect(1, 1);
    if (m_grid.Create(place, this, IDC_DE_EDITOR_GRID)) {
        for (const DeEditorCategory& category : m_layout.categories) {
            CXTPPropertyGridItem* parent = m_grid.AddCategory(category.caption);
            for (int line : category.lines) {
                const DeEditorLine& entry = m_layout.lines[size_t(line)];
                CXTPPropertyGridItem* item = nullptr;
                if (entry.kind == "check") {
                    item = parent->AddChildItem(new CCheckBoxItem(entry.caption));
                } else {
                    item = parent->AddChildItem(new CXTPPropertyGridItem(entry.caption, ""));
                    if (entry.kind == "list")
                        item->SetFlags(xtpGridItemHasComboButton);
                    else if (entry.kind == "listbox")
                        item->SetFlags(xtpGridItemHasComboButton | xtpGridItemHasEdit);
                    else if (entry.kind == "button")
                        item->SetFlags(xtpGridItemHasEdit | xtpGridItemHasExpandButton);
                    if (entry.kind == "list" || entry.kind == "listbox") {
                        // The terrain field has no section here; ReloadTerrainList fills its
                        // choices from the document's table.
                        if (const char* section = DeListSection(entry.field)) {
                            const CStringArray& keys = GetSysSection(SysFile::lombdata, section).keys;
                            for (int k = 0; k < keys.GetSize(); ++k)
                                item->GetConstraints()->AddConstraint(keys[k]);
                        }
                    }
                }
                item->SetID(UINT(line));
                item->SetReadOnly(!entry.editable);
            }
            parent->Expand();
        }
    }
    m_grid.ShowHelp(FALSE);
    // ReloadTerrainList and ShowAll reach the items only once this is set, so it comes after the
    // items are made and before both calls. A row handed over earlier is shown now.
    m_bReady = 1;
    ReloadTerrainList();
    ShowAll();
    return TRUE;
}

void CDeEditorPane::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The size message can come while the dialog is being created, before the grid has a window.
    if (m_bReady && m_grid.m_hWnd)
        m_grid.MoveWindow(0, 0, cx, cy, TRUE);
}

void CDeEditorPane::SetCurrentRow(de* row, CLombDoc* doc) {
    m_pRow = row;
    m_pDoc = doc;
    // The terrain table may have changed since the row before.
    ReloadTerrainList();
    ShowAll();
}

void CDeEditorPane::ReloadTerrainList() {
    if (m_pDoc)
        BuildDeTerrainList(m_pDoc->m_dxxsb, m_arrTerrain);
    if (!m_bReady)
        return;
    CXTPPropertyGridItem* item = FindItem("地形调整类型");
    if (!item)
        return;
    // Adding without clearing would repeat the entries, since this runs on each change of row.
    item->GetConstraints()->RemoveAll();
    for (int i = 0; i < m_arrTerrain.GetSize(); ++i)
        item->GetConstraints()->AddConstraint(m_arrTerrain[i]);
}

void CDeEditorPane::ShowAll() {
    for (int line = 0; line < int(m_layout.lines.size()); ++line)
        ShowItem(m_layout.lines[size_t(line)].field, line, FALSE);
}

// ShowItem calls this for the dependent fields, and this calls ShowItem. The recursion stops after
// one step, because no field listed in DeFieldsShownWith has a list of its own there.
void CDeEditorPane::ShowField(const CString& field, BOOL select) {
    for (int line = 0; line < int(m_layout.lines.size()); ++line) {
        if (m_layout.lines[size_t(line)].field == field) {
            ShowItem(field, line, select);
            return;
        }
    }
}

// Items are found by caption, the first that bears it; a category of the same caption (the sums
// under "合计") is no item.
CXTPPropertyGridItem* CDeEditorPane::FindItem(const CString& caption) const {
    for (int c = 0; c < m_grid.GetCategoryCount(); ++c) {
        const CXTPPropertyGridItem* category = m_grid.GetCategory(c);
        for (int i = 0; i < category->GetChildCount(); ++i)
            if (category->GetChild(i)->GetCaption() == caption)
                return category->GetChild(i);
    }
    return nullptr;
}

CXTPPropertyGridItem* CDeEditorPane::ItemOfLine(int line) const {
    if (!m_bReady || line < 0 || line >= int(m_layout.lines.size()))
        return nullptr;
    return FindItem(m_layout.lines[size_t(line)].caption);
}

// A check item shows its flag, unchecked when the row or the flag is missing; another item is
// emptied without a row and left as it is when DeCellText does not know the field. The dependent
// fields are shown even when the line has no item.
void CDeEditorPane::ShowItem(const CString& field, int line, BOOL select) {
    if (CXTPPropertyGridItem* item = ItemOfLine(line)) {
        de* row = GetRow();
        auto* check = dynamic_cast<CCheckBoxItem*>(item);
        if (check) {
            const int* flag = row ? DeCheckFlag(*row, field) : nullptr;
            check->SetCheck(flag && *flag);
        } else if (!row) {
            item->SetValue(CString());
        } else {
            CString text;
            if (DeCellText(*row, 0, field, m_pDoc->m_dxxsb, text))
                item->SetValue(text);
        }
    }
    for (const char* dependent : DeFieldsShownWith(field))
        ShowField(dependent, FALSE);
    if (select)
        if (CXTPPropertyGridItem* item = ItemOfLine(line))
            item->Select();
}

LRESULT CDeEditorPane::OnGridNotify(WPARAM code, LPARAM item) {
    if (code == XTP_PGN_ITEMVALUE_CHANGED)
        ApplyItem(reinterpret_cast<CXTPPropertyGridItem*>(item));
    return 0;
}

// Puts the row's own text back into one item without touching the dependent fields, which
// ApplyItem shows afterwards.
void CDeEditorPane::ShowStored(CXTPPropertyGridItem* item, const CString& field) {
    de* row = GetRow();
    CString text;
    if (row && DeCellText(*row, 0, field, m_pDoc->m_dxxsb, text))
        item->SetValue(text);
}

void CDeEditorPane::ApplyItem(CXTPPropertyGridItem* item) {
    de* row = GetRow();
    const int line = item ? int(item->GetID()) : -1;
    if (!row || line < 0 || line >= int(m_layout.lines.size()))
        return;
    const CString& field = m_layout.lines[size_t(line)].field;
    DeCellEdit edit;
    if (auto* check = dynamic_cast<CCheckBoxItem*>(item)) {
        // A notice caused by ShowItem setting an open box brings the state the row already has;
        // for a flag of 0 or 1 nothing differs then, and the document is not marked modified.
        if (int* flag = DeCheckFlag(*row, field); flag && *flag != (check->GetCheck() ? 1 : 0)) {
            *flag = check->GetCheck() ? 1 : 0;
            edit.changed = true;
        }
    } else {
        edit = StoreDeCellText(*row, field, item->GetValue(), m_pDoc->m_dxxsb, item->GetCaption());
        // A number shows as stored; a refused text gives way to the value kept.
        if (DeEditShowsStoredValue(field) || !edit.refusal.IsEmpty())
            ShowStored(item, field);
    }
    // This does not depend on edit.changed: with category 3 held by an equipment price, choosing
    // category 1 leaves the row at 3, yet the item must show the stored category again.
    for (const char* dependent : DeFieldsShownAfterEdit(field))
        ShowField(dependent, FALSE);
    if (edit.changed) {
        // A different value is unsaved work, and the quota-row grid shows it.
        m_pDoc->SetModifiedFlag(TRUE);
        m_pDoc->UpdateAllViews(nullptr, kHintRecordChanged, row);
    }
    if (edit.refusal.IsEmpty())
        return;
    m_refusal.Post(*this, edit.refusal);
}

LRESULT CDeEditorPane::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

LRESULT CDeEditorPane::OnEndEditUnderWay(WPARAM, LPARAM) {
    // An item's value is typed with the keyboard in its editor, over the grid's list; the editor
    // left has stored its text already.
    const HWND editor = ::GetFocus();
    CWnd& list = m_grid.GetGridView();
    if (!editor || !list.m_hWnd || !::IsChild(list.m_hWnd, editor))
        return kNoEditUnderWay;
    // Read before the commit, which replaces a refused text by the stored one.
    const CString typed = ui::GetWindowText(editor);
    // A refusal already waiting is not this commit's, so IsPending counts below only when it was
    // clear here.
    const bool told = m_refusal.IsPending();
    // The commit runs ApplyItem through the grid's notification, and a refusal there is pending on
    // return.
    if (!m_grid.CommitEdit())
        return kNoEditUnderWay;
    if (told || !m_refusal.IsPending())
        return kEditEnded;
    // The item shows the value kept; its editor the text refused, to be mended.
    ::SetWindowText(editor, typed.c_str());
    ::SendMessage(editor, EM_SETSEL, 0, -1);
    return kEditRefused;
}
