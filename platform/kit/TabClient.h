// The MDI tab workspace: the MDI client area of a frame shown as tabs, one per document window,
// in one or more tab groups.
//
// Attached to an MDI frame, the workspace takes over the frame's MDI client window (it subclasses
// it): each group is a strip of tabs over the place where its selected document window fills
// the group's share of the area, without the window's own caption and border. A tab is as wide
// as its window's title, within bounds: a longer title is cut with "...". Clicking a tab
// activates its window; the active window's group is the active group. New windows open in the
// active group. Groups run either side by side (vertical groups) or one above the other
// (horizontal groups), sharing the area equally; a group whose last window closes goes.
//
// The workspace commands act on the active window: move it to the previous or next group, or
// into a new group after its own, laid out horizontally or vertically. Each is allowed only where
// it makes sense (IsCommandAllowed); the tabs' context menu offers them. The frame routes the
// commands to the workspace (the window object of its MDI client) before its own routing.
#pragma once

#include "platform/mfc/Mdi.h"

#include <vector>

// The workspace's commands.
constexpr UINT XTP_ID_WORKSPACE_MOVEPREVIOUS = 9420;
constexpr UINT XTP_ID_WORKSPACE_MOVENEXT = 9421;
constexpr UINT XTP_ID_WORKSPACE_NEWHORIZONTAL = 9422;
constexpr UINT XTP_ID_WORKSPACE_NEWVERTICAL = 9423;

class CXTPTabClientWnd : public CWnd {
    DECLARE_DYNAMIC(CXTPTabClientWnd)
public:
    CXTPTabClientWnd();
    ~CXTPTabClientWnd() override;

    // Takes over the frame's MDI client window; with groups the workspace commands work.
    BOOL Attach(CMDIFrameWnd* frame, BOOL enableGroups = FALSE);
    // Gives the MDI client window back to the frame, the windows with their own frames.
    void Detach();

    // Whether the workspace command applies to the active window now.
    BOOL IsCommandAllowed(UINT id) const;

    // The groups and their windows, in order; the active group's index (-1 with no window).
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    std::vector<HWND> GetGroupWindows(int group) const;
    HWND GetSelectedWindow(int group) const;
    int GetActiveGroup() const;
    // Groups side by side (false) or one above the other (true).
    BOOL IsHorizontalGroups() const { return m_bHorizontal; }
    // The rectangles of the tabs of a group, in the workspace's client coordinates.
    std::vector<CRect> GetTabRects(int group) const;

    // Lays the groups out again (a window's title changed).
    void Reposition();

protected:
    DECLARE_MESSAGE_MAP()

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMovePrevious();
    void OnMoveNext();
    void OnNewHorizontal();
    void OnNewVertical();
    void OnUpdateWorkspaceCommand(CCmdUI* cmdUI);

private:
    struct Group {
        std::vector<HWND> windows;
        HWND selected = nullptr;
        CRect rect; // the whole group: tabs on top, then the windows' place
    };

    int GroupOf(HWND window) const;
    HWND ActiveWindow() const;
    void AddWindow(HWND window);
    void RemoveWindow(HWND window);
    void Select(HWND window, bool show);
    // Brings the groups' selection in line with the MDI client's active window.
    void FollowActivation(bool show);
    void FocusActiveWindow();
    void MoveActiveTo(int group);
    void NewGroup(bool horizontal);
    void Layout();
    void Paint();
    void OnPress(CPoint point, bool contextMenu);
    std::vector<std::pair<HWND, CRect>> Tabs(int group) const;

    CMDIFrameWnd* m_pFrame = nullptr;
    BOOL m_bEnableGroups = FALSE;
    BOOL m_bHorizontal = FALSE;
    std::vector<Group> m_groups;
    std::vector<std::pair<HWND, DWORD>> m_savedStyles; // the windows' own frame styles
};
