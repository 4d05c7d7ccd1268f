// The customize dialog of a frame's command bars: which toolbars show ("工具栏"), the commands
// of the program by category ("命令"), and pages the program adds (the options page "选项").
//
// The toolbars page shows and hides the toolbars at once. The commands page lists categories
// and their commands, filled by the program from its menus: a category per pop-up of a menu, all
// commands together, the menus themselves, and a new menu.
#pragma once

#include "platform/kit/CommandBars.h"
#include "platform/mfc/PropertySheet.h"

#include <vector>

class CXTPCustomizeSheet;

class CXTPCustomizeToolbarsPage : public CPropertyPage {
public:
    explicit CXTPCustomizeToolbarsPage(CXTPCustomizeSheet* sheet);
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CXTPCustomizeSheet* m_pSheet;
    CCheckListBox m_wndToolbars;
};

class CXTPCustomizeCommandsPage : public CPropertyPage {
public:
    struct Command {
        UINT id = 0; // 0 for an entry that is not a command (a menu)
        CString text;
    };
    struct Category {
        CString name;
        std::vector<Command> commands;
    };

    explicit CXTPCustomizeCommandsPage(CXTPCustomizeSheet* sheet);

    // A category per pop-up of the menu resource, holding its commands; FALSE when there is no
    // such menu.
    BOOL AddCategories(UINT menuId);
    // The category of every command of the other categories, in alphabetical order.
    void InsertAllCommandsCategory();
    // The category of the menu resource's pop-ups.
    void InsertBuiltInMenus(UINT menuId);
    // The category that offers a new, empty menu.
    void InsertNewMenuCategory();
    const std::vector<Category>& GetCategories() const { return m_categories; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowCategory(int index);

    std::vector<Category> m_categories;
    CListBox m_wndCategories;
    CListBox m_wndCommands;
};

class CXTPCustomizeOptionsPage : public CPropertyPage {
public:
    explicit CXTPCustomizeOptionsPage(CXTPCustomizeSheet* sheet);
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CXTPCustomizeSheet* m_pSheet;
};

class CXTPCustomizeSheet : public CPropertySheet {
public:
    explicit CXTPCustomizeSheet(CXTPCommandBars* commandBars);

    CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }
    CXTPCustomizeToolbarsPage* GetToolbarsPage() { return &m_pageToolbars; }
    CXTPCustomizeCommandsPage* GetCommandsPage() { return &m_pageCommands; }

private:
    CXTPCommandBars* m_pCommandBars;
    CXTPCustomizeToolbarsPage m_pageToolbars;
    CXTPCustomizeCommandsPage m_pageCommands;
};
