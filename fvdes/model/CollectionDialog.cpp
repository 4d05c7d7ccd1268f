/*
 * Runs a modal dialog that edits a collection of design elements, with a multi-select list on the
 * left and an embedded Inspector on the right. The caller supplies the collection as list, add,
 * remove and move functions; the list box holds names plus plain pointers to the elements and is
 * changed in step with the model. A selection change first commits the Inspector's pending edit,
 * then hands the selected elements to the Inspector. Renames come back through a designer
 * listener, registered while the dialog is open. The function set for the report's parameters is
 * built here too, with undo records for insertion and reordering.
 */
#include "fvdes/model/CollectionDialog.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/WindowHelpers.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"

#include <string>
#include <vector>

namespace fvdes {

namespace {

// Positions and sizes are in dialog units. The Inspector has no entry here: WM_INITDIALOG creates
// it and LayOut fits it into the space below the properties label.
ui::DialogTemplate CollectionDialogTemplate() {
    using namespace ui;
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.cx = 324;
    dialog.cy = 198;
    dialog.caption = "集合属性 - FolvoReport";
    // LBS_EXTENDEDSEL makes the list multi-select, which the LB_GETSEL and LB_SETSEL calls rely
    // on. LBS_HASSTRINGS keeps the names in the owner-drawn list, so DrawEntry can read them back
    // and the item data stays free for the element pointer.
    dialog.items = {
        LText("项目(&M)", -1, 7, 7, 60, 9),
        ListBox(IDC_COLLECTION_LIST, 7, 18, 110, 130,
                LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                    LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP),
        PushButton("增加(&A)", IDC_COLLECTION_ADD, 7, 152, 52, 14),
        PushButton("移除(&R)", IDC_COLLECTION_REMOVE, 65, 152, 52, 14),
        PushButton("上移", IDC_COLLECTION_UP, 7, 170, 52, 14),
        PushButton("下移", IDC_COLLECTION_DOWN, 65, 170, 52, 14),
        LText("属性(&P)", IDC_COLLECTION_PROPERTIES, 124, 7, 60, 9),
        DefPushButton("关闭", IDOK, 213, 178, 50, 14),
        PushButton("帮助(&H)", IDC_COLLECTION_HELP, 267, 178, 50, 14),
    };
    return dialog;
}

// State of one open dialog. It lives on Run's stack for the length of the modal call, so it must
// be registered as a listener no longer than the window exists.
class CFVCollectionDialogState : public CFVDesignerListener {
public:
    // The owner must have a designer, since the pointer is dereferenced here; Run checks that
    // first.
    CFVCollectionDialogState(const FVCollectionFunctions& functions, CFVDesignElement& owner)
        : m_functions(functions), m_owner(owner), m_designer(*owner.Designer()),
          m_inspector(m_designer) {}

    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_INITDIALOG:
            // The two handles come first because LayOut, Count, AddEntry and Update all work
            // through them.
            m_dialog = dialog;
            m_list = GetDlgItem(dialog, IDC_COLLECTION_LIST);
            m_inspector.SetOptions(false, false, true);
            m_inspector.Create(dialog, true);
            SetWindowLongPtr(m_inspector.m_hWnd, GWLP_ID, IDC_COLLECTION_INSPECTOR);
            LayOut();
            if (m_functions.list)
                for (CFVDesignElement* element : m_functions.list(m_owner))
                    AddEntry(element);
            // LB_SETSEL sent by code raises no LBN_SELCHANGE, so Update has to be called by hand
            // to fill the Inspector and set the buttons.
            if (Count() > 0)
                SendMessage(m_list, LB_SETSEL, TRUE, 0);
            Update();
            m_designer.Core().AddListener(this, 1u << NotifyTextChanged);
            return TRUE;
        case WM_SIZE:
            LayOut();
            return TRUE;
        // An owner-drawn list of fixed height asks for this while it is being created, before
        // WM_INITDIALOG, so the answer relies on the control id and not on m_list.
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (measure && measure->CtlID == IDC_COLLECTION_LIST) {
                measure->itemHeight = 18;
                return TRUE;
            }
            return FALSE;
        }
        case WM_DRAWITEM:
            if (wParam == IDC_COLLECTION_LIST) {
                DrawEntry(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            return FALSE;
        case WM_ACTIVATE:
            return m_focus.OnActivate(LOWORD(wParam) != WA_INACTIVE, m_inspector.Grid().m_hWnd);
        case WM_DESTROY:
            // The listener goes before the edit is committed, so a text change raised by that
            // commit no longer reaches this list.
            m_designer.Core().RemoveListener(this);
            m_inspector.CommitEdit(false);
            return FALSE;
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam));
        default:
            return FALSE;
        }
    }

    // A list box cannot change an entry's text in place, so the entry is deleted and inserted
    // again at the same index with the same pointer. Deleting loses its selection, which is
    // therefore read beforehand and restored; m_shownSelection stays right because no index moves.
    void OnTextChanged() override {
        CFVDesignElement* subject = m_designer.Core().NotificationSubject();
        for (int i = 0; i < Count(); ++i) {
            if (ElementAt(i) != subject)
                continue;
            const bool selected = SendMessage(m_list, LB_GETSEL, i, 0) > 0;
            SendMessage(m_list, LB_DELETESTRING, i, 0);
            InsertEntry(i, subject);
            if (selected)
                SendMessage(m_list, LB_SETSEL, TRUE, i);
            return;
        }
    }

private:
    INT_PTR OnCommand(int id, int code) {
        switch (id) {
        case IDOK:
        case IDCANCEL:
            // Closed with a value being typed (Alt+F4, the close box): the Inspector commits it
            // first, and a value it refuses keeps the dialog open.
            if (m_inspector.CommitEdit(true))
                EndDialog(m_dialog, id == IDOK ? 1 : 2);
            return TRUE;
        case IDC_COLLECTION_LIST:
            if (code == LBN_SELCHANGE)
                OnSelectionChange();
            return TRUE;
        case IDC_COLLECTION_UP:
        case IDC_COLLECTION_DOWN: {
            const std::vector<int> selected = Selected();
            if (selected.empty() || !m_functions.move)
                return TRUE;
            // Update enables the buttons for a single selection, so the first index is the one to
            // move. A step past either end is dropped: with three entries, Up from 0 gives -1 and
            // Down from 2 gives 3.
            const int from = selected.front();
            const int to = id == IDC_COLLECTION_UP ? from - 1 : from + 1;
            if (to >= 0 && to < Count())
                Move(from, to);
            return TRUE;
        }
        case IDC_COLLECTION_ADD:
            Add();
            return TRUE;
        case IDC_COLLECTION_REMOVE:
            Remove();
            return TRUE;
        default:
            // The help button has nothing to show.
            return FALSE;
        }
    }

    int Count() const { return static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0)); }

    CFVDesignElement* ElementAt(int index) const {
        return reinterpret_cast<CFVDesignElement*>(SendMessage(m_list, LB_GETITEMDATA, index, 0));
    }

    // Indices in ascending order. Comparing with 0 also leaves out LB_ERR, which is negative.
    std::vector<int> Selected() const {
        std::vector<int> selected;
        for (int i = 0; i < Count(); ++i)
            if (SendMessage(m_list, LB_GETSEL, i, 0) > 0)
                selected.push_back(i);
        return selected;
    }

    void AddEntry(CFVDesignElement* element) { InsertEntry(-1, element); }

    // An index of -1 appends. The position the list box returns is used for the item data, because
    // -1 does not tell where the entry landed.
    void InsertEntry(int index, CFVDesignElement* element) {
        const CString name = element->GetName();
        const int at =
            static_cast<int>(SendMessage(m_list, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(name.c_str())));
        SendMessage(m_list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(element));
    }

    void SelectAlone(int index) {
        // For LB_SETSEL the index -1 means every entry, so this clears the whole selection; the
        // test below keeps a negative index from selecting everything.
        SendMessage(m_list, LB_SETSEL, FALSE, -1);
        if (index >= 0)
            SendMessage(m_list, LB_SETSEL, TRUE, index);
    }

    // The Inspector runs from the label's left edge to a right margin equal to the list's left
    // one, and from the list's top to the Add button's bottom. In template units that is 324 - 7 -
    // 124 = 193 wide and 166 - 18 = 148 high.
    void LayOut() {
        const RECT label = FVReuse::DialogItemRect(m_dialog, IDC_COLLECTION_PROPERTIES);
        const RECT list = FVReuse::DialogItemRect(m_dialog, IDC_COLLECTION_LIST);
        const RECT add = FVReuse::DialogItemRect(m_dialog, IDC_COLLECTION_ADD);
        RECT client{};
        GetClientRect(m_dialog, &client);
        if (m_inspector.m_hWnd)
            MoveWindow(m_inspector.m_hWnd, label.left, list.top,
                       client.right - list.left - label.left, add.bottom - list.top, TRUE);
    }

    // The Inspector shows the selected elements; Up and Down need one of a reorderable list.
    void Update() {
        const std::vector<int> selected = Selected();
        const bool movable = selected.size() == 1 && static_cast<bool>(m_functions.move);
        EnableWindow(GetDlgItem(m_dialog, IDC_COLLECTION_UP), movable);
        EnableWindow(GetDlgItem(m_dialog, IDC_COLLECTION_DOWN), movable);
        FVElementList elements;
        for (int index : selected)
            elements.push_back(ElementAt(index));
        m_inspector.SetObjects(elements);
        // Kept so that OnSelectionChange can put the list back when an edit is refused.
        m_shownSelection = selected;
    }

    // The list already has its new selection when this runs, while the Inspector still shows the
    // old elements, so the pending edit must be committed before Update replaces them.
    void OnSelectionChange() {
        if (!m_inspector.CommitEdit(true)) {
            // The refused text stays with the element it was typed for.
            SendMessage(m_list, LB_SETSEL, FALSE, -1);
            for (int index : m_shownSelection)
                SendMessage(m_list, LB_SETSEL, TRUE, index);
            return;
        }
        Update();
    }

    // The target is the index after the entry has been taken out, so no correction is needed in
    // either direction: in A B C, moving 1 to 2 leaves A C, then gives A C B. The Inspector keeps
    // showing the same element, so the remembered selection is updated without a call to Update.
    void Move(int from, int to) {
        CFVDesignElement* element = ElementAt(from);
        m_functions.move(*element, to);
        SendMessage(m_list, LB_DELETESTRING, from, 0);
        InsertEntry(to, element);
        SelectAlone(to);
        m_shownSelection = {to};
        m_designer.SetDirty();
    }

    void Add() {
        if (!m_functions.add)
            return;
        CFVDesignElement* element = m_functions.add(m_owner);
        // Null means nothing was added: the list, the selection and the dirty state stay as they
        // are.
        if (!element)
            return;
        AddEntry(element);
        SelectAlone(Count() - 1);
        Update();
        m_designer.SetDirty();
    }

    void Remove() {
        // The Inspector lets go of the elements before they go.
        m_inspector.SetObjects({});
        int last = -1;
        // The index advances past unselected entries alone, since a deletion moves the next entry
        // into the same place. With B and D selected in A B C D, B goes at 1 and D at 2; last is
        // 2, two entries remain, and min(2, 1) selects C. If the list ends up empty, the minimum
        // is -1 and nothing is selected.
        for (int i = 0; i < Count();) {
            if (SendMessage(m_list, LB_GETSEL, i, 0) <= 0) {
                ++i;
                continue;
            }
            CFVDesignElement* element = ElementAt(i);
            // The entry goes before its element, so the list never holds a pointer to an element
            // already removed.
            SendMessage(m_list, LB_DELETESTRING, i, 0);
            if (m_functions.remove)
                m_functions.remove(m_owner, *element);
            m_designer.SetDirty();
            last = i;
        }
        // Nothing removed selects nothing: a whole-list selection would make the next Remove
        // take every entry.
        SelectAlone(last < 0 ? -1 : std::min(last, Count() - 1));
        Update();
    }

    void DrawEntry(const DRAWITEMSTRUCT& draw) {
        // Windows passes an item ID of -1 when an empty list has the focus; there is no entry to
        // draw then.
        if (static_cast<int>(draw.itemID) < 0)
            return;
        const bool selected = (draw.itemState & ODS_SELECTED) != 0;
        HDC dc = draw.hDC;
        const RECT& rect = draw.rcItem;
        FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const int height = rect.bottom - rect.top;
        // A square as wide as the row is high holds the entry's zero-based index, like a row
        // header.
        RECT cell{rect.left, rect.top, rect.left + height, rect.bottom};
        FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const std::string number = std::to_string(draw.itemID);
        DrawText(dc, number.c_str(), -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        const int length = static_cast<int>(SendMessage(m_list, LB_GETTEXTLEN, draw.itemID, 0));
        // One extra character takes the terminator LB_GETTEXT writes, and the resize drops it
        // again. A failed length query (-1) counts as an empty text.
        std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
        SendMessage(m_list, LB_GETTEXT, draw.itemID, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(std::max(length, 0)));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // DT_NOPREFIX below draws an ampersand in a name as it is instead of underlining the next
        // letter.
        RECT area{cell.right + 2, rect.top, rect.right, rect.bottom};
        DrawText(dc, text.c_str(), -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    const FVCollectionFunctions& m_functions;
    CFVDesignElement& m_owner;
    // Must stay declared before m_inspector, whose construction uses it: members are initialised
    // in declaration order.
    CFVDesigner& m_designer;
    CFVInspector m_inspector;
    HWND m_dialog = nullptr;
    HWND m_list = nullptr;
    // List indices, not elements, so whatever inserts, removes or moves entries must refresh them,
    // through Update or directly as Move does.
    std::vector<int> m_shownSelection;
    CFVEmbeddedInspectorFocus m_focus;
};

} // namespace

void CFVCollectionDialog::Run(const CFVCollectionPropertyItem& item, CFVDesignElement& owner,
                              HWND parent) {
    Run(item.Functions(), owner, parent);
}

void CFVCollectionDialog::Run(const FVCollectionFunctions& functions, CFVDesignElement& owner,
                              HWND parent) {
    if (!owner.Designer())
        return;
    // The dialog procedure captures this local by reference, which holds because
    // DialogBoxIndirectParam returns after the dialog has closed. Its result is not used.
    CFVCollectionDialogState state(functions, owner);
    const ui::DialogTemplate dialog = CollectionDialogTemplate();
    DialogBoxIndirectParam(
        nullptr, &dialog, parent ? parent : GetActiveWindow(),
        [&state](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            return state.OnMessage(window, message, wParam, lParam);
        },
        0);
}

// The functions capture nothing and find the report through the element they are given, so the set
// can be copied and kept freely.
FVCollectionFunctions ParameterCollection() {
    FVCollectionFunctions functions;
    functions.list = [](CFVDesignElement& owner) {
        std::vector<CFVDesignElement*> elements;
        if (CFVReportDesign* root = owner.Root())
            for (const auto& parameter : root->Parameters())
                elements.push_back(parameter.get());
        return elements;
    };
    functions.add = [](CFVDesignElement& owner) -> CFVDesignElement* {
        CFVReportDesign* root = owner.Root();
        if (!root)
            return nullptr;
        CFVParameterDesign* parameter = root->InsertParameter();
        // The undo record refers to the inserted parameter, so it is made after the insertion.
        if (owner.Designer())
            owner.Core().UndoHistory().Add(std::make_unique<CFVInsertUndo>(*parameter));
        return parameter;
    };
    functions.remove = [](CFVDesignElement&, CFVDesignElement& element) {
        element.DeleteWithUndo();
    };
    functions.move = [](CFVDesignElement& element, int index) {
        CFVReportDesign* root = element.Root();
        auto* parameter = dynamic_cast<CFVParameterDesign*>(&element);
        if (!root || !parameter)
            return;
        // The old index is read before the move because the undo record needs it. A move to the
        // same place returns early and leaves no undo step.
        const int old = root->IndexOfParameter(parameter);
        if (old == index)
            return;
        root->MoveParameter(parameter, index);
        if (element.Designer())
            element.Core().UndoHistory().Add(
                std::make_unique<CFVParameterOrderUndo>(*parameter, old));
    };
    return functions;
}

} // namespace fvdes
