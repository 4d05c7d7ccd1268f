/*
 * Rearranges the tree of title cells above the detail grid and runs the dialog that shows it. The
 * button moves and drops all end in Move, which checks the request, records the undo step, edits
 * the sibling vectors, rebuilds the title cells and then notifies. The dialog's tree is a copy of
 * the model whose items carry cell pointers, so it is refilled after each structural change, while
 * renames only rewrite item texts. The Inspector edits the selected cell and must let go of it
 * before that cell can be removed.
 */
#include "fvdes/model/ColumnTitleLayout.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/Inspector.h"

#include "reuse/WindowHelpers.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>

namespace fvdes {

namespace {

// Returned by reference to a function-local static, so SetTitleLayoutBeepHandler can replace the
// handler that TitleLayoutBeep calls.
std::function<void()>& TitleLayoutBeepHandler() {
    static std::function<void()> handler;
    return handler;
}

void TitleLayoutBeep() {
    if (TitleLayoutBeepHandler())
        TitleLayoutBeepHandler()();
    else
        MessageBeep(MB_OK);
}

// Searches top and everything below it, depth first. A cell counts as under itself, which is how
// CanDrop also refuses a cell as its own target. top must not be null.
bool IsTitleCellUnder(const CFVColumnTitleCellDesign* cell, const CFVColumnTitleCellDesign* top) {
    if (cell == top)
        return true;
    for (const CFVColumnTitleCellDesign* child : top->Children())
        if (IsTitleCellUnder(cell, child))
            return true;
    return false;
}

} // namespace

// The tests run in order and the first match wins, so a hit above the tree gives the first root
// whatever other flags are set. A point merely to the left or right of the tree matches none of
// them and gives -1, which CanDrop refuses.
int TitleDropModeOfHit(UINT hitFlags) {
    if (hitFlags & TVHT_ABOVE)
        return fvtdFirstRoot;
    if (hitFlags & (TVHT_BELOW | TVHT_NOWHERE))
        return fvtdLastRoot;
    if (hitFlags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMRIGHT | TVHT_ONITEMSTATEICON))
        return fvtdLastChild;
    if (hitFlags & (TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON))
        return fvtdAfter;
    return -1;
}

// The controller

bool CFVColumnTitleLayout::CanDrop(const CFVColumnTitleCellDesign* cell,
                                   const CFVColumnTitleCellDesign* target, int mode) const {
    // This range check also turns away the -1 that TitleDropModeOfHit gives where nothing may be
    // dropped.
    if (!cell || mode < fvtdFirstRoot || mode > fvtdAfter)
        return false;
    // Without a target only the two root modes make sense. Past this point the target is not null,
    // which Move relies on for the child and after modes.
    if (!target)
        return mode == fvtdFirstRoot || mode == fvtdLastRoot;
    if ((mode == fvtdFirstChild || mode == fvtdLastChild) && !target->IsGroupTitle())
        return false;
    // Moving a group into its own branch would cut that branch off from the title row. With G
    // holding a, dropping G on or after a is refused, and so is dropping G after itself.
    return !IsTitleCellUnder(target, cell);
}

// Does the work behind the move and drop methods. All checks come before the undo step is added,
// so a refused move leaves neither a changed tree nor an empty step in the history.
bool CFVColumnTitleLayout::Move(CFVColumnTitleCellDesign* cell, int mode,
                                CFVColumnTitleCellDesign* reference) {
    CFVColumnTitleDesign& row = m_grid.TitleRow();
    if (!CanDrop(cell, reference, mode) || !row.HolderOf(cell))
        return false;
    // The after mode inserts into the vector that holds the reference, so that vector has to
    // exist. It is checked here, while nothing has been changed yet.
    if (reference && mode == fvtdAfter && !row.HolderOf(reference))
        return false;
    // The whole grid is recorded before the change: undo takes the tree back in one step.
    if (CFVDesigner* designer = m_grid.Designer())
        designer->Core().UndoHistory().Add(std::make_unique<CFVGridSnapshotUndo>(*designer));
    // The cell leaves its old place first, so it never stands in the tree twice. CanDrop has
    // already ruled out that the reference is the cell itself, so the reference is still there to
    // be found.
    std::erase(*row.HolderOf(cell), cell);
    switch (mode) {
    case fvtdFirstRoot:
        row.TopLevel().insert(row.TopLevel().begin(), cell);
        break;
    case fvtdLastRoot:
        row.TopLevel().push_back(cell);
        break;
    case fvtdFirstChild:
        reference->Children().insert(reference->Children().begin(), cell);
        break;
    case fvtdLastChild:
        reference->Children().push_back(cell);
        break;
    default: {
        // Only fvtdAfter reaches this branch. The reference is looked up after the erase because
        // its index may have shifted: in A, B, C, moving A after B leaves B, C, finds B at 0 and
        // inserts at 1, giving B, A, C.
        std::vector<CFVColumnTitleCellDesign*>& holder = *row.HolderOf(reference);
        holder.insert(std::find(holder.begin(), holder.end(), reference) + 1, cell);
        break;
    }
    }
    // Runs once the vectors have their final order and before the notification, so listeners are
    // told of a finished change.
    m_grid.RebuildTitleCells();
    if (CFVDesigner* designer = m_grid.Designer())
        designer->Core().Notify(NotifyChildrenChanged, &row);
    return true;
}

// Works by moving the neighbour rather than the cell: in A, B, C, MoveUp(C) moves B after C and
// gives A, C, B. This way the first place needs no mode of its own.
bool CFVColumnTitleLayout::MoveUp(CFVColumnTitleCellDesign* cell) {
    std::vector<CFVColumnTitleCellDesign*>* holder = m_grid.TitleRow().HolderOf(cell);
    if (!holder)
        return false;
    const auto at = std::find(holder->begin(), holder->end(), cell);
    // The first sibling has nothing before it, and at - 1 would leave the vector.
    if (at == holder->begin())
        return false;
    return Move(*(at - 1), fvtdAfter, cell);
}

bool CFVColumnTitleLayout::MoveDown(CFVColumnTitleCellDesign* cell) {
    std::vector<CFVColumnTitleCellDesign*>* holder = m_grid.TitleRow().HolderOf(cell);
    if (!holder)
        return false;
    const auto at = std::find(holder->begin(), holder->end(), cell);
    // The last sibling cannot go further down. The move stays among siblings and does not leave
    // the group.
    if (at + 1 == holder->end())
        return false;
    return Move(cell, fvtdAfter, *(at + 1));
}

bool CFVColumnTitleLayout::LevelUp(CFVColumnTitleCellDesign* cell) {
    // A cell without a parent is already at the top level and is refused. With G(a, b), c at the
    // top, LevelUp(a) gives G(b), a, c.
    CFVColumnTitleCellDesign* parent = m_grid.TitleRow().ParentOf(cell);
    return parent && Move(cell, fvtdAfter, parent);
}

bool CFVColumnTitleLayout::LevelDown(CFVColumnTitleCellDesign* cell,
                                     CFVColumnTitleCellDesign** group) {
    std::vector<CFVColumnTitleCellDesign*>* holder = m_grid.TitleRow().HolderOf(cell);
    if (!holder)
        return false;
    const auto at = std::find(holder->begin(), holder->end(), cell);
    // Walks back from the cell over its earlier siblings and skips plain columns. In G, x, c,
    // LevelDown(c) passes x and puts c at the end of G, leaving G, x. With no group before the
    // cell the answer is false.
    for (auto it = at; it != holder->begin();) {
        --it;
        if (!(*it)->IsGroupTitle())
            continue;
        // The group's pointer is taken out of the vector before Move edits that same vector.
        CFVColumnTitleCellDesign* target = *it;
        if (!Move(cell, fvtdLastChild, target))
            return false;
        // Set only after a successful move; on a refusal the caller's variable keeps its value.
        if (group)
            *group = target;
        return true;
    }
    return false;
}

bool CFVColumnTitleLayout::Drop(CFVColumnTitleCellDesign* cell, CFVColumnTitleCellDesign* target,
                                int mode) {
    // Move takes the mode before the reference, the other way round from Drop.
    return Move(cell, mode, target);
}

CFVColumnTitleCellDesign* CFVColumnTitleLayout::AddColumn() {
    CFVColumnDesign* column = InsertColumnWithUndo(m_grid);
    // Null when no column was inserted; the dialog's FillTree then selects the first root.
    return column ? column->TitleCell() : nullptr;
}

CFVColumnTitleCellDesign* CFVColumnTitleLayout::AddGroupTitle() {
    return InsertTitleGroupCellWithUndo(m_grid);
}

void CFVColumnTitleLayout::Delete(CFVColumnTitleCellDesign* cell) {
    if (!cell)
        return;
    // A cell that is no group but has no column is removed as a title cell too, so Column() is
    // only dereferenced when it is set.
    if (cell->IsGroupTitle() || !cell->Column())
        DeleteTitleCellWithUndo(*cell);
    else
        DeleteColumnWithUndo(*cell->Column());
}

// The dialog

namespace {

enum : int {
    kIdLayoutInstructions = 201,
    kIdLayoutUp = 202,
    kIdLayoutDown = 203,
    kIdLayoutColumns = 204,
    kIdLayoutHelp = 205,
    kIdLayoutAdd = 207,
    kIdLayoutDelete = 208,
    kIdLayoutLevelUp = 209,
    kIdLayoutLevelDown = 210,
    kIdLayoutProperties = 212,
    kIdLayoutTree = 213,
    kIdLayoutPropertyGrid = 214,
    // These two are commands of the add button's menu, not controls. They reach the same OnCommand
    // switch as the buttons, so their numbers must differ from the control ids.
    kIdLayoutAddColumn = 223,
    kIdLayoutAddGroup = 224,
};

// The tree's pictures on a 16-unit square, drawn at the screen's scale: a group title over two
// columns (image 0) and a column (image 1).
HIMAGELIST CreateTitleLayoutImages() {
    constexpr int kSide = 16;
    constexpr COLORREF kFrame = RGB(64, 64, 64);
    constexpr COLORREF kTitle = RGB(240, 200, 144);
    constexpr COLORREF kCell = RGB(255, 255, 255);
    // The frames overlap by one unit so that neighbours share a border line: the title reaches to
    // 7 while the cells start at 6, and the left cell reaches to 8 while the right one starts at
    // 7.
    const auto draw = [](gdi::Sketch& sketch, int image) {
        if (image == 0) {
            sketch.Frame(1, 2, 15, 7, kFrame, kTitle);
            sketch.Frame(1, 6, 8, 14, kFrame, kCell);
            sketch.Frame(7, 6, 15, 14, kFrame, kCell);
            return;
        }
        sketch.Frame(4, 2, 12, 6, kFrame, kTitle);
        sketch.Frame(4, 5, 12, 14, kFrame, kCell);
    };
    const int side = gdi::ScaleForScreen(kSide);
    HIMAGELIST list = ImageList_Create(side, side, ILC_COLOR32, 6, 4);
    if (HBITMAP strip = gdi::CreateBitmapFromImage(
            gdi::SketchStrip(2, kSide, gdi::ScreenSketchScale(), draw))) {
        // The image list copies the bitmap, so the strip is deleted at once. If no bitmap could be
        // made, the list is returned without pictures.
        ImageList_Add(list, strip, nullptr);
        DeleteObject(strip);
    }
    return list;
}

// Positions are in dialog units. The Inspector is not among the items: LayOut places it from the
// properties label, the tree and the instructions, so moving one of those three moves the property
// grid too.
ui::DialogTemplate TitleLayoutDialogTemplate() {
    using namespace ui;
    DialogTemplate dialog;
    dialog.style |= DS_CENTER;
    dialog.cx = 360;
    dialog.cy = 230;
    dialog.caption = "列标题布局 - FolvoReport";
    dialog.items = {
        LText("节点:", -1, 7, 7, 60, 8),
        Control("", kIdLayoutTree, WC_TREEVIEW,
                TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP, 7,
                18, 150, 150, WS_EX_CLIENTEDGE),
        LText("属性:", kIdLayoutProperties, 218, 7, 60, 8),
        PushButton("上移", kIdLayoutUp, 163, 18, 48, 14),
        PushButton("下移", kIdLayoutDown, 163, 36, 48, 14),
        PushButton("上级", kIdLayoutLevelUp, 163, 54, 48, 14),
        PushButton("下级", kIdLayoutLevelDown, 163, 72, 48, 14),
        PushButton("增加(&A)", kIdLayoutAdd, 163, 96, 48, 14),
        PushButton("删除(&R)", kIdLayoutDelete, 163, 114, 48, 14),
        LText("通过拖放节点进行布局排列\n放在节点图标左边在节点之后插入，放在节点图标与文字之上添加"
              "为子节点，只有列组节点才接收子节点",
              kIdLayoutInstructions, 7, 174, 346, 26),
        PushButton("列集合(&C)...", kIdLayoutColumns, 7, 208, 60, 14),
        PushButton("帮助", kIdLayoutHelp, 245, 208, 50, 14),
        DefPushButton("关闭", IDOK, 303, 208, 50, 14),
    };
    return dialog;
}

// Lives on the stack of RunColumnTitleLayoutDialog for one modal run. It listens to the designer
// only between WM_INITDIALOG and WM_DESTROY, the time in which its tree exists.
class CFVColumnTitleLayoutDialog : public CFVDesignerListener {
public:
    CFVColumnTitleLayoutDialog(CFVDetailGridDesign& grid, CFVDesigner& designer)
        : m_layout(grid), m_inspector(designer) {}

    INT_PTR Run(HWND owner) {
        const ui::DialogTemplate source = TitleLayoutDialogTemplate();
        // The call returns only when the dialog has ended, so the local template and the captured
        // this outlive their use.
        return DialogBoxIndirectParam(
            nullptr, &source, owner,
            [this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
                return OnMessage(dialog, message, wParam, lParam);
            },
            0);
    }

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_INITDIALOG:
            m_dialog = dialog;
            m_tree = GetDlgItem(dialog, kIdLayoutTree);
            // The selected node's properties, in the grid of an Inspector without object list
            // and description.
            m_inspector.SetOptions(false, false, true);
            m_inspector.Create(dialog, true);
            SetWindowLongPtr(m_inspector.m_hWnd, GWLP_ID, kIdLayoutPropertyGrid);
            m_images = CreateTitleLayoutImages();
            SendMessage(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
            m_treeProc =
                ui::SubclassWindow(m_tree, [this](HWND tree, UINT msg, WPARAM w, LPARAM l) {
                    return OnTreeMessage(tree, msg, w, l);
                });
            LayOut();
            FillTree(nullptr);
            // The mask names text changes alone. Structural changes need no listener, as the
            // commands that make them refill the tree themselves.
            m_inspector.Designer().Core().AddListener(this, 1u << NotifyTextChanged);
            return TRUE;
        case WM_SIZE:
            LayOut();
            return TRUE;
        case WM_ACTIVATE:
            return m_focus.OnActivate(LOWORD(wParam) != WA_INACTIVE, m_inspector.Grid().m_hWnd);
        case WM_DESTROY:
            // The listener goes first, so a text change caused by the last commit does not reach a
            // tree that is being torn down.
            m_inspector.Designer().Core().RemoveListener(this);
            m_inspector.CommitEdit(false);
            // A tree view does not destroy its image list, so the list is detached here and then
            // freed by the dialog that made it.
            SendMessage(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
            ImageList_Destroy(m_images);
            m_images = nullptr;
            return FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom != kIdLayoutTree)
                return FALSE;
            if (header->code == TVN_BEGINDRAG || header->code == TVN_BEGINRDRAG) {
                const auto* drag = reinterpret_cast<const NMTREEVIEW*>(lParam);
                BeginDrag(drag->itemNew.hItem, drag->ptDrag);
                return TRUE;
            }
            // While FillTree empties the tree, the selection can jump between items whose cells
            // have just been deleted. m_updating keeps those pointers away from the Inspector.
            if (header->code == TVN_SELCHANGED && !m_updating) {
                m_inspector.SetObject(CellOf(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew.hItem));
                return TRUE;
            }
            return FALSE;
        }
        case WM_COMMAND:
            // BN_CLICKED and a menu choice both have 0 in the high word, so buttons and the add
            // menu's commands pass through here, and other control notifications do not.
            if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0)
                return OnCommand(LOWORD(wParam));
            return FALSE;
        default:
            return FALSE;
        }
    }

    INT_PTR OnCommand(int id) {
        CFVColumnTitleCellDesign* cell = SelectedCell();
        switch (id) {
        case IDOK:
        case IDCANCEL:
            // Closed with a value being typed (Alt+F4, the close box): the property grid commits
            // it first, and a value it refuses keeps the dialog open.
            if (m_inspector.CommitEdit(true))
                EndDialog(m_dialog, id);
            return TRUE;
        case kIdLayoutUp:
            Done(m_layout.MoveUp(cell), cell);
            return TRUE;
        case kIdLayoutDown:
            Done(m_layout.MoveDown(cell), cell);
            return TRUE;
        case kIdLayoutLevelUp:
            Done(m_layout.LevelUp(cell), cell);
            return TRUE;
        case kIdLayoutLevelDown:
            Done(m_layout.LevelDown(cell), cell);
            return TRUE;
        case kIdLayoutAdd:
            ShowAddMenu();
            return TRUE;
        case kIdLayoutAddColumn:
            // The new cell is handed on as the selection, so its properties can be edited right
            // away.
            FillTree(m_layout.AddColumn());
            return TRUE;
        case kIdLayoutAddGroup:
            FillTree(m_layout.AddGroupTitle());
            return TRUE;
        case kIdLayoutDelete:
            if (!cell)
                return TRUE;
            // The Inspector lets go of the cell before it goes.
            m_inspector.SetObjects({});
            m_layout.Delete(cell);
            // The items still point at the old cells, so the tree is rebuilt. With no cell asked
            // for, the first root becomes selected.
            FillTree(nullptr);
            return TRUE;
        case kIdLayoutColumns:
            // Columns removed there take their title cells with them.
            m_inspector.SetObjects({});
            m_layout.Grid().ShowColumnsDialog();
            // FillTree only compares this pointer with the model's cells and does not follow it,
            // which matters because the cell may have been removed in the columns dialog.
            FillTree(SelectedCell());
            return TRUE;
        default:
            return FALSE;
        }
    }

    // After a move: the tree shows the model again with the cell selected, or the dialog beeps.
    void Done(bool moved, CFVColumnTitleCellDesign* cell) {
        if (moved)
            FillTree(cell);
        else
            TitleLayoutBeep();
        // The clicked button has taken the focus; giving it back lets the keyboard act on the tree
        // again, after a refusal as well.
        SetFocus(m_tree);
    }

    void ShowAddMenu() {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, kIdLayoutAddColumn, "列(&C)");
        AppendMenu(menu, MF_STRING, kIdLayoutAddGroup, "组标题格(&T)");
        // FALSE means the item is named by its command id and not by its position.
        SetMenuDefaultItem(menu, kIdLayoutAddGroup, FALSE);
        RECT button{};
        GetWindowRect(GetDlgItem(m_dialog, kIdLayoutAdd), &button);
        // The button's rectangle is in screen coordinates, as the menu needs. Without
        // TPM_RETURNCMD the choice comes back to the dialog as WM_COMMAND and is handled in
        // OnCommand.
        TrackPopupMenu(menu, TPM_LEFTALIGN, button.left, button.bottom, 0, m_dialog, nullptr);
        DestroyMenu(menu);
    }

    // Reads the cell pointer that AddItem stored in the item. No item, or an item the tree cannot
    // read, gives null, so callers can pass a hit test result or an empty selection directly.
    CFVColumnTitleCellDesign* CellOf(HTREEITEM item) const {
        if (!item)
            return nullptr;
        TVITEM data;
        data.mask = TVIF_PARAM;
        data.hItem = item;
        if (!SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data)))
            return nullptr;
        return reinterpret_cast<CFVColumnTitleCellDesign*>(data.lParam);
    }

    CFVColumnTitleCellDesign* SelectedCell() const {
        return CellOf(
            reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    }

    // Adds the cell and then its branch, parents before children, since a child needs its parent's
    // item handle. selected is written only when the wanted cell turns up, so it stays null if
    // that cell is not in the tree.
    HTREEITEM AddItem(CFVColumnTitleCellDesign* cell, HTREEITEM parent,
                      CFVColumnTitleCellDesign* select, HTREEITEM& selected) {
        const CString name = cell->GetName();
        TVINSERTSTRUCT insert;
        insert.hParent = parent;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<LPSTR>(name.c_str());
        insert.item.iImage = insert.item.iSelectedImage = cell->IsGroupTitle() ? 0 : 1;
        insert.item.lParam = reinterpret_cast<LPARAM>(cell);
        auto item = reinterpret_cast<HTREEITEM>(
            SendMessage(m_tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
        if (cell == select)
            selected = item;
        for (CFVColumnTitleCellDesign* child : cell->Children())
            AddItem(child, item, select, selected);
        // Expanding comes after the children are in, because an item without children has nothing
        // to expand.
        if (!cell->Children().empty())
            SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        return item;
    }

    // The tree from the model, with the cell given (else the first root) selected and shown in
    // the property grid.
    void FillTree(CFVColumnTitleCellDesign* select) {
        m_updating = true;
        SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        HTREEITEM selected = nullptr;
        HTREEITEM first = nullptr;
        for (CFVColumnTitleCellDesign* cell : m_layout.Grid().TitleRow().TopLevel()) {
            HTREEITEM item = AddItem(cell, TVI_ROOT, select, selected);
            if (!first)
                first = item;
        }
        // Cleared before the selection is set, so that selecting the shown item is reported as
        // usual.
        m_updating = false;
        HTREEITEM shown = selected ? selected : first;
        SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(shown));
        // Set directly as well, so the property grid is right even if the tree reports no change.
        // With an empty title row shown is null and the Inspector gets no object.
        m_inspector.SetObject(CellOf(shown));
    }

    // The property grid from the left edge of its label to the tree's margin from the right,
    // from the tree's top to 4 pixels above the instructions.
    void LayOut() {
        // WM_SIZE can arrive before WM_INITDIALOG has created the Inspector, and then there is
        // nothing to place.
        if (!m_inspector.m_hWnd)
            return;
        const RECT label = FVReuse::DialogItemRect(m_dialog, kIdLayoutProperties);
        const RECT tree = FVReuse::DialogItemRect(m_dialog, kIdLayoutTree);
        const RECT instructions = FVReuse::DialogItemRect(m_dialog, kIdLayoutInstructions);
        RECT client{};
        GetClientRect(m_dialog, &client);
        // In the template's units the left edge is 218 and the width 360 - 7 - 218 = 135, so the
        // right edge is 353, in line with the close button at 303 + 50.
        SetWindowPos(m_inspector.m_hWnd, nullptr, label.left, tree.top,
                     client.right - tree.left - label.left, instructions.top - 4 - tree.top,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
    }

    // A renamed column or group title cell shows its new name.
    void OnTextChanged() override { RenameItems(SendTree(TVM_GETNEXTITEM, TVGN_ROOT, 0)); }

    HTREEITEM SendTree(UINT message, WPARAM wParam, HTREEITEM item) const {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(m_tree, message, wParam, reinterpret_cast<LPARAM>(item)));
    }

    // Walks the siblings in a loop and the children by recursion; a null item ends both. The
    // notification does not say which cell was renamed, so every item gets its text again, and
    // selection and expansion stay as they are.
    void RenameItems(HTREEITEM item) {
        for (; item; item = SendTree(TVM_GETNEXTITEM, TVGN_NEXT, item)) {
            if (CFVColumnTitleCellDesign* cell = CellOf(item)) {
                const CString name = cell->GetName();
                TVITEM data;
                // Only the text is named in the mask, so the item keeps its picture and its cell
                // pointer.
                data.mask = TVIF_TEXT;
                data.hItem = item;
                data.pszText = const_cast<LPSTR>(name.c_str());
                SendMessage(m_tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&data));
            }
            RenameItems(SendTree(TVM_GETNEXTITEM, TVGN_CHILD, item));
        }
    }

    // Drag and drop inside the tree.
    // With either button; the node's picture follows the pointer.
    void BeginDrag(HTREEITEM item, POINT point) {
        m_dragged = CellOf(item);
        if (!m_dragged)
            return;
        m_dragging = true;
        // A new drag starts with no valid place, so nothing is left over from the one before.
        m_dropMode = -1;
        m_dropTarget = nullptr;
        // The tree makes this image list but the caller owns it; EndDrag destroys it. If none is
        // made, the drag goes on without a picture.
        m_dragImage = reinterpret_cast<HIMAGELIST>(
            SendMessage(m_tree, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
        if (m_dragImage) {
            ImageList_DragShowNolock(TRUE);
            ImageList_SetDragCursorImage(m_dragImage, 0, 0, 0);
            ImageList_BeginDrag(m_dragImage, 0, 0, 0);
            ImageList_DragMove(point.x, point.y);
            ImageList_DragEnter(m_tree, point.x, point.y);
        }
        // With the capture, moves and the button's release reach OnTreeMessage even outside the
        // tree, which is also what makes drops above and below it possible.
        SetCapture(m_tree);
    }

    // Recomputes mode and target from the point, in the tree's client coordinates, and shows by
    // the cursor whether CanDrop would accept them.
    void TrackDrag(POINT point) {
        if (m_dragImage)
            ImageList_DragMove(point.x, point.y);
        TVHITTESTINFO hit;
        hit.pt = point;
        SendMessage(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        m_dropMode = TitleDropModeOfHit(hit.flags);
        m_dropTarget = CellOf(hit.hItem);
        // The root modes refer to no item, so an item that came with the hit is dropped and is not
        // highlighted.
        if (m_dropTarget && (m_dropMode == fvtdFirstRoot || m_dropMode == fvtdLastRoot))
            m_dropTarget = nullptr;
        const bool droppable = m_layout.CanDrop(m_dragged, m_dropTarget, m_dropMode);
        SetCursor(LoadCursor(nullptr, droppable ? IDC_ARROW : IDC_NO));
        SendMessage(m_tree, TVM_SELECTITEM, TVGN_DROPHILITE,
                    reinterpret_cast<LPARAM>(m_dropTarget ? hit.hItem : nullptr));
    }

    void EndDrag(POINT point) {
        // Tracks once more at the release point, so the drop uses the place where the button came
        // up and not that of the last mouse move.
        TrackDrag(point);
        m_dragging = false;
        if (m_dragImage) {
            ImageList_DragLeave(m_tree);
            ImageList_EndDrag();
            ImageList_Destroy(m_dragImage);
            m_dragImage = nullptr;
        }
        ReleaseCapture();
        SendMessage(m_tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
        // The drag state is cleared before the model changes; the local copy is still needed for
        // the drop and to select the cell in the new tree.
        CFVColumnTitleCellDesign* dragged = m_dragged;
        m_dragged = nullptr;
        if (m_layout.Drop(dragged, m_dropTarget, m_dropMode))
            FillTree(dragged);
        else
            TitleLayoutBeep();
    }

    LRESULT OnTreeMessage(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
        if (m_dragging) {
            // The macros keep the sign: with the mouse captured, a pointer above or left of the
            // tree has negative coordinates. The point means something only for the mouse messages
            // tested below.
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (message == WM_MOUSEMOVE)
                TrackDrag(point);
            else if (message == WM_LBUTTONUP || message == WM_RBUTTONUP)
                EndDrag(point);
        }
        // The tree's own procedure gets each message too, those of a drag included.
        return CallWindowProc(m_treeProc, tree, message, wParam, lParam);
    }

    CFVColumnTitleLayout m_layout;
    CFVInspector m_inspector;
    CFVEmbeddedInspectorFocus m_focus;
    bool m_updating = false;
    HWND m_dialog = nullptr;
    HWND m_tree = nullptr;
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_dragImage = nullptr;
    WindowProc m_treeProc;
    bool m_dragging = false;
    int m_dropMode = -1;
    // Set only while a drag is running; the cell belongs to the grid, not to the dialog.
    CFVColumnTitleCellDesign* m_dragged = nullptr;
    CFVColumnTitleCellDesign* m_dropTarget = nullptr;
};

} // namespace

void RunColumnTitleLayoutDialog(CFVDetailGridDesign& grid) {
    // The Inspector and the listener need a designer, so for a grid without one no dialog opens.
    if (!grid.Designer())
        return;
    CFVColumnTitleLayoutDialog dialog(grid, *grid.Designer());
    dialog.Run(GetActiveWindow());
}

void SetTitleLayoutBeepHandler(std::function<void()> handler) {
    // An empty function brings back the system beep.
    TitleLayoutBeepHandler() = std::move(handler);
}

} // namespace fvdes
