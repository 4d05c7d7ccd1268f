/*
 * Runs the pages of the customize dialog, which reach the program's toolbars through the sheet's
 * GetCommandBars(), null when the sheet was made without any. The toolbars and options pages fill
 * their controls from the bars in OnInitDialog and write changes back to the bars from OnCommand.
 * The commands page works from m_categories alone, which must be filled before the page's dialog
 * is created, because OnInitDialog copies the category names into the list box just then. The
 * sheet's constructor adds the toolbars and commands pages but not the options page.
 */
#include "platform/kit/CustomizeSheet.h"

#include "platform/kit/KitResources.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ListBox.h"

#include <algorithm>
#include <set>

namespace {

constexpr UINT kListId = 1000;
constexpr UINT kCommandsId = 1001;
constexpr UINT kTooltipsId = 1002;

// A menu item's text as a command's name: without its mnemonic ("&N", or "(&N)" after a
// Chinese caption), its shortcut and a trailing ellipsis.
CString CommandName(const CString& itemText) {
    // For example, "Open(&O)...\tCtrl+O" stops at the tab, loses the four characters "(&O)" and
    // then the dots, leaving "Open"; "A && B" becomes "A & B", as the first '&' is kept and the
    // second dropped.
    CString name;
    const std::string_view text = itemText.view();
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text.compare(i, 2, "(&") == 0 && i + 3 < text.size() && text[i + 3] == ')') {
            i += 3;
            continue;
        }
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        name += text[i];
    }
    if (name.Right(3) == "...")
        name = name.Left(name.GetLength() - 3);
    return name;
}

// Walks the menu depth first, so the commands of nested submenus land flat in the same list, in
// menu order.
void CollectCommands(CMenu* menu, std::vector<CXTPCustomizeCommandsPage::Command>& commands) {
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i)) {
            CollectCommands(sub, commands);
            continue;
        }
        const UINT id = menu->GetMenuItemID(i);
        // Separators report id 0 and pop-ups -1; neither is a command.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        commands.push_back({id, CommandName(text)});
    }
}

// The sheet's caption, from the kit's strings (registered first).
CString CustomizeCaption() {
    // The sheet's constructor calls this while initialising its base class, so the registration
    // can't wait for the constructor's body.
    XTPEnsureResources();
    return AfxLoadString(XTP_IDS_CUSTOMIZE_CAPTION);
}

} // namespace

// Toolbars.

CXTPCustomizeToolbarsPage::CXTPCustomizeToolbarsPage(CXTPCustomizeSheet* sheet)
    : CPropertyPage(XTP_IDD_PAGE_TOOLBARS), m_pSheet(sheet) {}

BOOL CXTPCustomizeToolbarsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_wndToolbars.SubclassDlgItem(kListId, this);
    m_wndToolbars.SetCheckStyle(BS_AUTOCHECKBOX);
    CXTPCommandBars* bars = m_pSheet->GetCommandBars();
    for (int i = 0; bars && i < bars->GetCount(); ++i) {
        CXTPToolBar* bar = bars->GetAt(i);
        const int row = m_wndToolbars.AddString(CommandName(bar->GetTitle()));
        // The toolbar's index travels with the row, so OnCommand finds the right bar even if the
        // list orders its rows differently.
        m_wndToolbars.SetItemData(row, static_cast<DWORD_PTR>(i));
        m_wndToolbars.SetCheck(row, bar->IsVisible() ? 1 : 0);
    }
    return TRUE;
}

BOOL CXTPCustomizeToolbarsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != kListId || HIWORD(wParam) != CLBN_CHKCHANGE)
        return CPropertyPage::OnCommand(wParam, lParam);
    // The toolbars show and hide as their boxes are checked.
    CXTPCommandBars* bars = m_pSheet->GetCommandBars();
    // The notification doesn't say which row changed, so every row is compared and only bars whose
    // state differs are touched.
    for (int row = 0; bars && row < m_wndToolbars.GetCount(); ++row) {
        CXTPToolBar* bar = bars->GetAt(static_cast<int>(m_wndToolbars.GetItemData(row)));
        const BOOL visible = m_wndToolbars.GetCheck(row) == 1;
        if (bar && bar->IsVisible() != visible)
            bar->SetVisible(visible);
    }
    return TRUE;
}

// Commands.

CXTPCustomizeCommandsPage::CXTPCustomizeCommandsPage(CXTPCustomizeSheet*)
    : CPropertyPage(XTP_IDD_PAGE_COMMANDS) {}

// Top-level items without a pop-up are skipped, and repeated calls append, so several menus can be
// gathered.
BOOL CXTPCustomizeCommandsPage::AddCategories(UINT menuId) {
    CMenu menu;
    if (!menu.Attach(AfxLoadMenu(menuId)))
        return FALSE;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CMenu* popup = menu.GetSubMenu(i);
        if (!popup)
            continue;
        Category category;
        CString title;
        menu.GetMenuString(static_cast<UINT>(i), title, MF_BYPOSITION);
        category.name = CommandName(title);
        CollectCommands(popup, category.commands);
        m_categories.push_back(std::move(category));
    }
    menu.DestroyMenu();
    return TRUE;
}

// Gathers only from the categories present now, so it belongs after the AddCategories calls whose
// commands it should hold.
void CXTPCustomizeCommandsPage::InsertAllCommandsCategory() {
    Category all{AfxLoadString(XTP_IDS_CUSTOMIZE_ALLCOMMANDS), {}};
    // A command found in several menus is listed once, under the text met first: id 100 as "Open"
    // and later as "Open file" gives "Open".
    std::set<UINT> seen;
    for (const Category& category : m_categories)
        for (const Command& command : category.commands)
            if (command.id && seen.insert(command.id).second)
                all.commands.push_back(command);
    std::sort(all.commands.begin(), all.commands.end(),
              [](const Command& a, const Command& b) { return a.text.Collate(b.text) < 0; });
    m_categories.push_back(std::move(all));
}

// The category is added even when the menu can't be loaded; it is then empty.
void CXTPCustomizeCommandsPage::InsertBuiltInMenus(UINT menuId) {
    Category menus{AfxLoadString(XTP_IDS_CUSTOMIZE_BUILTINMENUS), {}};
    CMenu menu;
    if (menu.Attach(AfxLoadMenu(menuId))) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            if (!menu.GetSubMenu(i))
                continue;
            CString title;
            menu.GetMenuString(static_cast<UINT>(i), title, MF_BYPOSITION);
            menus.commands.push_back({0, CommandName(title)});
        }
        menu.DestroyMenu();
    }
    m_categories.push_back(std::move(menus));
}

void CXTPCustomizeCommandsPage::InsertNewMenuCategory() {
    const CString name = AfxLoadString(XTP_IDS_CUSTOMIZE_NEWMENU);
    m_categories.push_back({name, {{0, name}}});
}

BOOL CXTPCustomizeCommandsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_wndCategories.SubclassDlgItem(kListId, this);
    m_wndCommands.SubclassDlgItem(kCommandsId, this);
    // Rows must keep the order of m_categories, because ShowCategory takes the row number as an
    // index into it.
    for (const Category& category : m_categories)
        m_wndCategories.AddString(category.name);
    if (!m_categories.empty()) {
        // Selecting a row from code sends no LBN_SELCHANGE, so the commands are shown by a direct
        // call.
        m_wndCategories.SetCurSel(0);
        ShowCategory(0);
    }
    return TRUE;
}

// With no selection GetCurSel gives -1, which leaves the commands list empty.
void CXTPCustomizeCommandsPage::ShowCategory(int index) {
    m_wndCommands.ResetContent();
    if (index < 0 || index >= static_cast<int>(m_categories.size()))
        return;
    for (const Command& command : m_categories[static_cast<size_t>(index)].commands) {
        const int row = m_wndCommands.AddString(command.text);
        m_wndCommands.SetItemData(row, command.id);
    }
}

BOOL CXTPCustomizeCommandsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) {
        ShowCategory(m_wndCategories.GetCurSel());
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Options.

CXTPCustomizeOptionsPage::CXTPCustomizeOptionsPage(CXTPCustomizeSheet* sheet)
    : CPropertyPage(XTP_IDD_PAGE_OPTIONS), m_pSheet(sheet) {}

BOOL CXTPCustomizeOptionsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CXTPCommandBars* bars = m_pSheet->GetCommandBars();
    // The first bar stands for all when the box is set up, though a click then writes to every
    // bar.
    const bool tooltips = bars && bars->GetCount() > 0 && (bars->GetAt(0)->GetBarStyle() & CBRS_TOOLTIPS);
    CheckDlgButton(kTooltipsId, tooltips ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CXTPCustomizeOptionsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != kTooltipsId || HIWORD(wParam) != BN_CLICKED)
        return CPropertyPage::OnCommand(wParam, lParam);
    // The toolbars' tooltips, at once.
    const bool tooltips = IsDlgButtonChecked(kTooltipsId) == BST_CHECKED;
    CXTPCommandBars* bars = m_pSheet->GetCommandBars();
    for (int i = 0; bars && i < bars->GetCount(); ++i) {
        CXTPToolBar* bar = bars->GetAt(i);
        bar->SetBarStyle(tooltips ? bar->GetBarStyle() | CBRS_TOOLTIPS
                                  : bar->GetBarStyle() & ~CBRS_TOOLTIPS);
    }
    return TRUE;
}

// The sheet.

CXTPCustomizeSheet::CXTPCustomizeSheet(CXTPCommandBars* commandBars)
    : CPropertySheet(CustomizeCaption(), commandBars ? commandBars->GetSite() : nullptr),
      m_pCommandBars(commandBars), m_pageToolbars(this), m_pageCommands(this) {
    // Changes take effect at once, so there is nothing for an Apply button to do.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The sheet holds both pages as members, so these pointers stay valid as long as it does.
    AddPage(&m_pageToolbars);
    AddPage(&m_pageCommands);
}
