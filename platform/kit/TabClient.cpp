/*
 * Turns a frame's MDI client into tab groups by subclassing it and recording in m_groups which
 * document windows belong together and which one of them shows. Messages enter through WindowProc,
 * which leaves creating, activating and closing to the default procedure and brings the groups in
 * step before or after it. The MDI client stays the authority on the active window, so
 * ActiveWindow asks it afresh instead of keeping a copy. Tabs works out tab rectangles from the
 * group rectangles that Layout last stored, so a change of groups needs a Layout before the next
 * paint or click.
 */
#include "platform/kit/TabClient.h"

#include "platform/kit/KitResources.h"
#include "platform/kit/Themes.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Menu.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CXTPTabClientWnd, CWnd)

namespace {

constexpr gdi::ScaledPixels kClientTabHeight{22};
// Added once to the text's width, so it covers both sides together: centred text gets 8 on each,
// before scaling.
constexpr gdi::ScaledPixels kTabPadding{16};
constexpr gdi::ScaledPixels kMinimumTabWidth{40};
// A longer title is cut with "..." rather than pushing the tabs after it out of sight.
constexpr gdi::ScaledPixels kMaximumTabWidth{200};
constexpr gdi::ScaledPixels kGroupGap{4};
// The styles a window shown as a tab leaves off: its own caption and border.
constexpr DWORD kFrameStyles = WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME |
                               WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The buffer has room for the terminator GetWindowText writes, and c_str cuts the result there if
// the title comes back shorter than its announced length. An untitled window gives an empty
// string, which Tabs still turns into a tab of minimum width.
CString WindowText(HWND window) {
    const int length = ::GetWindowTextLength(window);
    CString text;
    if (length > 0) {
        std::string buffer(static_cast<size_t>(length) + 1, '\0');
        ::GetWindowText(window, buffer.data(), length + 1);
        text = buffer.c_str();
    }
    return text;
}

} // namespace

// The update handler is mapped by range, so the four command ids must stay consecutive, from move
// previous to new vertical. OnPress walks the same range to fill its menu.
BEGIN_MESSAGE_MAP(CXTPTabClientWnd, CWnd)
    ON_COMMAND(XTP_ID_WORKSPACE_MOVEPREVIOUS, &CXTPTabClientWnd::OnMovePrevious)
    ON_COMMAND(XTP_ID_WORKSPACE_MOVENEXT, &CXTPTabClientWnd::OnMoveNext)
    ON_COMMAND(XTP_ID_WORKSPACE_NEWHORIZONTAL, &CXTPTabClientWnd::OnNewHorizontal)
    ON_COMMAND(XTP_ID_WORKSPACE_NEWVERTICAL, &CXTPTabClientWnd::OnNewVertical)
    ON_UPDATE_COMMAND_UI_RANGE(XTP_ID_WORKSPACE_MOVEPREVIOUS, XTP_ID_WORKSPACE_NEWVERTICAL,
                               &CXTPTabClientWnd::OnUpdateWorkspaceCommand)
END_MESSAGE_MAP()

CXTPTabClientWnd::CXTPTabClientWnd() {
    XTPEnsureResources();
}

// Detach needs m_savedStyles and the window handle, so it runs here, before the members are
// destroyed. After an earlier Detach it does nothing.
CXTPTabClientWnd::~CXTPTabClientWnd() {
    Detach();
}

// Returns FALSE with no member changed if already attached or if the frame has no MDI client yet.
// Subclassing comes before the windows are added because AddWindow and FollowActivation find the
// active window through m_hWnd.
BOOL CXTPTabClientWnd::Attach(CMDIFrameWnd* frame, BOOL enableGroups) {
    if (m_hWnd || !frame || !frame->m_hWndMDIClient)
        return FALSE;
    if (!SubclassWindow(frame->m_hWndMDIClient))
        return FALSE;
    m_pFrame = frame;
    m_bEnableGroups = enableGroups;
    // The windows already open join the first group, the active one selected.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        AddWindow(child);
    FollowActivation(true);
    Layout();
    return TRUE;
}

// Puts back just the style bits AddWindow saved, and shows each window again because Select may
// have hidden it behind another tab. The lists are cleared so that a later Attach starts with no
// groups.
void CXTPTabClientWnd::Detach() {
    if (!m_hWnd)
        return;
    for (const auto& [window, style] : m_savedStyles) {
        // A saved handle may belong to a window that is already destroyed.
        if (!::IsWindow(window))
            continue;
        CWnd::ModifyStyle(window, 0, style, SWP_FRAMECHANGED);
        ::ShowWindow(window, SW_SHOWNA);
    }
    m_savedStyles.clear();
    m_groups.clear();
    UnsubclassWindow();
    m_pFrame = nullptr;
}

// An index out of range gives an empty result here and null in GetSelectedWindow, so the -1 of
// GetActiveGroup can be passed in unchecked.
std::vector<HWND> CXTPTabClientWnd::GetGroupWindows(int group) const {
    if (group < 0 || group >= GetGroupCount())
        return {};
    return m_groups[static_cast<size_t>(group)].windows;
}

HWND CXTPTabClientWnd::GetSelectedWindow(int group) const {
    if (group < 0 || group >= GetGroupCount())
        return nullptr;
    return m_groups[static_cast<size_t>(group)].selected;
}

int CXTPTabClientWnd::GetActiveGroup() const {
    return GroupOf(ActiveWindow());
}

// A window sits in one group at most: AddWindow refuses a window already held, and MoveActiveTo
// erases it from the old group before adding it to the new. The result is -1 for null and for a
// window that is no tab.
int CXTPTabClientWnd::GroupOf(HWND window) const {
    if (!window)
        return -1;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const auto& windows = m_groups[i].windows;
        if (std::find(windows.begin(), windows.end(), window) != windows.end())
            return static_cast<int>(i);
    }
    return -1;
}

// WindowProc has no case for this message, so the default procedure answers it. The result is null
// before Attach and when no document window is active.
HWND CXTPTabClientWnd::ActiveWindow() const {
    if (!m_hWnd)
        return nullptr;
    return reinterpret_cast<HWND>(::SendMessage(m_hWnd, WM_MDIGETACTIVE, 0, 0));
}

// The command handlers, the update handler and the context menu share this test, so a command
// shown as enabled is also one that acts. Without groups enabled, or with no active tab, it
// refuses every id.
BOOL CXTPTabClientWnd::IsCommandAllowed(UINT id) const {
    const int group = GetActiveGroup();
    if (!m_bEnableGroups || group < 0)
        return FALSE;
    const size_t tabs = m_groups[static_cast<size_t>(group)].windows.size();
    switch (id) {
    case XTP_ID_WORKSPACE_MOVEPREVIOUS:
        return group > 0;
    case XTP_ID_WORKSPACE_MOVENEXT:
        return group + 1 < GetGroupCount();
    case XTP_ID_WORKSPACE_NEWHORIZONTAL:
        // A lone tab can't split off, as its old group would vanish at once. All groups share one
        // direction, so it can be chosen only while there is a single group: with two groups one
        // above the other, new horizontal stays allowed and new vertical is refused until they are
        // back to one.
        return tabs >= 2 && (GetGroupCount() == 1 || m_bHorizontal);
    case XTP_ID_WORKSPACE_NEWVERTICAL:
        return tabs >= 2 && (GetGroupCount() == 1 || !m_bHorizontal);
    default:
        return FALSE;
    }
}

void CXTPTabClientWnd::AddWindow(HWND window) {
    if (!window || GroupOf(window) >= 0)
        return;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(window, GWL_STYLE));
    // Read before the bits are stripped, and masked to those the window really had, so Detach
    // doesn't give a border to a window that came without one.
    m_savedStyles.emplace_back(window, style & kFrameStyles);
    CWnd::ModifyStyle(window, kFrameStyles, 0, SWP_FRAMECHANGED);
    if (m_groups.empty())
        m_groups.emplace_back();
    int group = GetActiveGroup();
    if (group < 0)
        group = 0;
    m_groups[static_cast<size_t>(group)].windows.push_back(window);
}

// Called while the window is going away, so it touches the lists and the neighbouring tab but not
// the window itself. The saved style goes even if no group holds the window.
void CXTPTabClientWnd::RemoveWindow(HWND window) {
    const int index = GroupOf(window);
    m_savedStyles.erase(std::remove_if(m_savedStyles.begin(), m_savedStyles.end(),
                                       [window](const auto& saved) { return saved.first == window; }),
                        m_savedStyles.end());
    if (index < 0)
        return;
    Group& group = m_groups[static_cast<size_t>(index)];
    auto at = std::find(group.windows.begin(), group.windows.end(), window);
    const size_t position = static_cast<size_t>(at - group.windows.begin());
    group.windows.erase(at);
    if (group.windows.empty()) {
        // The reference to the group is dead after this erase, and an empty group has no neighbour
        // to select, hence the return.
        m_groups.erase(m_groups.begin() + index);
        return;
    }
    // The neighbouring tab takes the place of a selected window that goes.
    if (group.selected == window) {
        // After the erase, the old position holds the next tab, or lies one past the end if the
        // last tab went. Of A, B, C, closing B (position 1) selects C; closing C (position 2) is
        // held to 1 and selects B.
        group.selected = group.windows[std::min(position, group.windows.size() - 1)];
        ::ShowWindow(group.selected, SW_SHOWNA);
    }
}

// Changes what the group shows, not what is active; activation is left to the MDI client. With
// show false the window's own visibility is left as it is, which suits a window that has just been
// created.
void CXTPTabClientWnd::Select(HWND window, bool show) {
    const int index = GroupOf(window);
    if (index < 0)
        return;
    Group& group = m_groups[static_cast<size_t>(index)];
    group.selected = window;
    for (HWND other : group.windows)
        if (other != window)
            ::ShowWindow(other, SW_HIDE);
    if (show)
        ::ShowWindow(window, SW_SHOWNA);
}

// First gives a group whose selection is missing or no longer a tab its front window, then lets
// the active window override the selection in its own group. Other groups keep what they show.
void CXTPTabClientWnd::FollowActivation(bool show) {
    for (Group& group : m_groups)
        if (!group.selected || GroupOf(group.selected) < 0)
            group.selected = group.windows.empty() ? nullptr : group.windows.front();
    if (HWND active = ActiveWindow())
        Select(active, show);
}

void CXTPTabClientWnd::FocusActiveWindow() {
    // A window the MDI client activated while it was hidden behind another tab.
    const HWND active = ActiveWindow();
    // Focus moves only if the frame is the active window, so a document closing in the background
    // doesn't pull the user over. If the focus is already on a control inside the document, it
    // stays there.
    if (active && m_pFrame && ::GetActiveWindow() == m_pFrame->m_hWnd && ::IsWindowVisible(active) &&
        !::IsChild(active, ::GetFocus()))
        ::SetFocus(active);
}

// With groups [A, B] and [C], B active and target 1, the first group falls back to A and shows it,
// then the second becomes [C, B] with C hidden and B shown. Both indices refer to the groups as
// they are on entry.
void CXTPTabClientWnd::MoveActiveTo(int target) {
    const HWND active = ActiveWindow();
    const int source = GroupOf(active);
    if (source < 0 || target < 0 || target >= GetGroupCount() || source == target)
        return;
    Group& from = m_groups[static_cast<size_t>(source)];
    from.windows.erase(std::find(from.windows.begin(), from.windows.end(), active));
    if (from.selected == active)
        from.selected = from.windows.empty() ? nullptr : from.windows.back();
    if (from.selected)
        ::ShowWindow(from.selected, SW_SHOWNA);
    m_groups[static_cast<size_t>(target)].windows.push_back(active);
    Select(active, true);
    // The emptied group goes last: erasing it sooner would shift the target index when the target
    // lies after the source, and would invalidate the reference.
    if (from.windows.empty())
        m_groups.erase(m_groups.begin() + source);
    Layout();
}

void CXTPTabClientWnd::NewGroup(bool horizontal) {
    const HWND active = ActiveWindow();
    const int source = GroupOf(active);
    if (source < 0)
        return;
    m_bHorizontal = horizontal;
    // The empty group exists only until MoveActiveTo fills it on the next line. IsCommandAllowed
    // has already made sure that the source keeps at least one tab.
    m_groups.insert(m_groups.begin() + source + 1, Group{});
    MoveActiveTo(source + 1);
}

// Each handler asks IsCommandAllowed again, since a command can arrive without its menu item or
// button having been updated first. For the two moves this also keeps the target index in range.
void CXTPTabClientWnd::OnMovePrevious() {
    if (IsCommandAllowed(XTP_ID_WORKSPACE_MOVEPREVIOUS))
        MoveActiveTo(GetActiveGroup() - 1);
}

void CXTPTabClientWnd::OnMoveNext() {
    if (IsCommandAllowed(XTP_ID_WORKSPACE_MOVENEXT))
        MoveActiveTo(GetActiveGroup() + 1);
}

void CXTPTabClientWnd::OnNewHorizontal() {
    if (IsCommandAllowed(XTP_ID_WORKSPACE_NEWHORIZONTAL))
        NewGroup(true);
}

void CXTPTabClientWnd::OnNewVertical() {
    if (IsCommandAllowed(XTP_ID_WORKSPACE_NEWVERTICAL))
        NewGroup(false);
}

void CXTPTabClientWnd::OnUpdateWorkspaceCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsCommandAllowed(cmdUI->m_nID));
}

// Paint, OnPress and GetTabRects all take their rectangles from here, so a click hits the tab that
// was drawn. The text is measured in the font Paint draws with; changing one without the other
// would cut titles wrongly.
std::vector<std::pair<HWND, CRect>> CXTPTabClientWnd::Tabs(int index) const {
    std::vector<std::pair<HWND, CRect>> tabs;
    if (index < 0 || index >= GetGroupCount() || !m_hWnd)
        return tabs;
    const Group& group = m_groups[static_cast<size_t>(index)];
    CClientDC dc(const_cast<CXTPTabClientWnd*>(this));
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    int x = group.rect.left;
    for (HWND window : group.windows) {
        // Before scaling, text 10 wide gives 26 and is raised to 40, 100 gives 116, and 250 gives
        // 266 and is held to 200.
        const int width = std::clamp<int>(dc.GetTextExtent(WindowText(window)).cx + kTabPadding,
                                          kMinimumTabWidth, kMaximumTabWidth);
        tabs.emplace_back(window,
                          CRect(x, group.rect.top, x + width, group.rect.top + kClientTabHeight));
        x += width;
    }
    if (oldFont)
        dc.SelectObject(oldFont->m_hObject);
    return tabs;
}

std::vector<CRect> CXTPTabClientWnd::GetTabRects(int group) const {
    std::vector<CRect> rects;
    for (const auto& [window, rect] : Tabs(group))
        rects.push_back(rect);
    return rects;
}

// Tab widths aren't stored, so the repaint that Layout asks for is enough to measure a new title.
void CXTPTabClientWnd::Reposition() {
    Layout();
}

// Stores each group's rectangle and sizes its windows, hidden ones included, so that switching
// tabs needs no new layout. With no groups the loop, and its division by the count, doesn't run.
void CXTPTabClientWnd::Layout() {
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int count = GetGroupCount();
    for (int i = 0; i < count; ++i) {
        Group& group = m_groups[static_cast<size_t>(i)];
        CRect rect = client;
        if (m_bHorizontal) {
            // Multiplying before dividing spreads the remainder, so the last group ends exactly at
            // the edge. A height of 600 with two groups gives 0 to 298 and 302 to 600 before
            // scaling: each neighbour gives up half the gap, the outer edges nothing.
            rect.top = client.top + client.Height() * i / count + (i > 0 ? kGroupGap / 2 : 0);
            rect.bottom = client.top + client.Height() * (i + 1) / count -
                          (i + 1 < count ? kGroupGap / 2 : 0);
        } else {
            rect.left = client.left + client.Width() * i / count + (i > 0 ? kGroupGap / 2 : 0);
            rect.right = client.left + client.Width() * (i + 1) / count -
                         (i + 1 < count ? kGroupGap / 2 : 0);
        }
        group.rect = rect;
        // In a group lower than its tab strip the bottom is held to the top, so the height is zero
        // instead of negative.
        const CRect place(rect.left, rect.top + kClientTabHeight, rect.right,
                          std::max<LONG>(rect.top + kClientTabHeight, rect.bottom));
        for (HWND window : group.windows)
            ::SetWindowPos(window, nullptr, place.left, place.top, place.Width(), place.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate(TRUE);
}

// Fills the whole client area first, because WM_ERASEBKGND is answered without erasing.
void CXTPTabClientWnd::Paint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    const HWND active = ActiveWindow();
    for (int i = 0; i < GetGroupCount(); ++i) {
        const Group& group = m_groups[static_cast<size_t>(i)];
        CRect strip(group.rect.left, group.rect.top, group.rect.right,
                    group.rect.top + kClientTabHeight);
        dc.FillSolidRect(&strip, CXTPPaintManager::BarBackground());
        for (const auto& [window, rect] : Tabs(i)) {
            CRect tab = rect;
            const bool selected = window == group.selected;
            // Each group has its selected tab filled, but only the one holding the active window
            // gets the highlight colour.
            if (selected)
                dc.FillSolidRect(&tab, window == active ? CXTPPaintManager::HighlightBackground()
                                                        : CXTPPaintManager::BarBackgroundLight());
            dc.Draw3dRect(&tab, CXTPPaintManager::BarBorder(), CXTPPaintManager::BarBorder());
            dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
            dc.DrawText(WindowText(window), &tab,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        }
    }
    if (oldFont)
        dc.SelectObject(oldFont->m_hObject);
}

// Activates the tab under the point by sending WM_MDIACTIVATE through WindowProc, for the right
// button too. The menu's commands therefore apply to the tab that was clicked. A press outside the
// tabs does nothing.
void CXTPTabClientWnd::OnPress(CPoint point, bool contextMenu) {
    for (int i = 0; i < GetGroupCount(); ++i)
        for (const auto& [window, rect] : Tabs(i)) {
            if (!rect.PtInRect(point))
                continue;
            ::SendMessage(m_hWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
            if (!contextMenu || !m_bEnableGroups)
                return;
            // The workspace commands, as the frame routes them.
            CMenu menu;
            menu.CreatePopupMenu();
            for (UINT id = XTP_ID_WORKSPACE_MOVEPREVIOUS; id <= XTP_ID_WORKSPACE_NEWVERTICAL; ++id)
                menu.AppendMenu(MF_STRING | (IsCommandAllowed(id) ? MF_ENABLED : MF_GRAYED), id,
                                AfxExtractSubString(AfxLoadString(id), 1));
            CPoint screen = point;
            ClientToScreen(&screen);
            // TPM_RETURNCMD returns the choice instead of posting it, with 0 for a dismissed menu.
            // The command then goes through OnCmdMsg to the handlers in the message map. It may
            // rearrange the groups, so the loop over the old rectangles ends right after.
            const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x,
                                                    screen.y, this);
            if (chosen)
                OnCmdMsg(chosen, CN_COMMAND, nullptr, nullptr);
            return;
        }
}

LRESULT CXTPTabClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MDICREATE: {
        // Windows open as tabs, never maximized on their own.
        if (!lParam)
            return 0;
        // Works on a copy, so the caller's structure keeps its maximize flag.
        MDICREATESTRUCT create = *reinterpret_cast<const MDICREATESTRUCT*>(lParam);
        create.style &= ~WS_MAXIMIZE;
        const LRESULT created = CWnd::WindowProc(message, wParam, reinterpret_cast<LPARAM>(&create));
        if (HWND window = reinterpret_cast<HWND>(created)) {
            // The handle is known only after the default procedure has created the window. A
            // failed creation returns null and leaves the groups alone.
            AddWindow(window);
            Select(window, false);
            Layout();
        }
        return created;
    }
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE:
    case WM_MDITILE:
    case WM_MDICASCADE:
    case WM_MDIICONARRANGE:
        // The workspace places the windows.
        return 0;
    case WM_MDIACTIVATE: {
        // Selecting first makes the window visible before the MDI client activates it.
        if (HWND window = reinterpret_cast<HWND>(wParam); GroupOf(window) >= 0)
            Select(window, true);
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        Invalidate(TRUE);
        return result;
    }
    case WM_MDINEXT: {
        // Here the default procedure chooses the next window, so the selection can only follow
        // afterwards.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        FollowActivation(true);
        FocusActiveWindow();
        Invalidate(TRUE);
        return result;
    }
    case WM_MDICHILDGONE: {
        // The window leaves its group first, so that FollowActivation can't select it again. The
        // last Layout shares out the space of a group that went with it.
        RemoveWindow(reinterpret_cast<HWND>(wParam));
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        FollowActivation(true);
        FocusActiveWindow();
        Layout();
        return result;
    }
    // Not passed on to the default procedure, so Layout alone sizes the document windows.
    case WM_SIZE:
        Layout();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
        OnPress(CPoint(lParam), false);
        return 0;
    case WM_RBUTTONDOWN:
        OnPress(CPoint(lParam), true);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
