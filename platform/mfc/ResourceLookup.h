// Where the framework finds resources: the program's own module first (its menus, strings,
// dialogs, toolbars), then the modules of the libraries built on the framework (the toolkit's),
// then the framework's module, which holds the framework's standard strings, prompts, messages
// and dialogs. A program overrides any of them by registering the same number.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/Resources.h"

// The framework's own module.
HINSTANCE AfxGetFrameworkResourceHandle();
// Adds a library's module to the search, after the modules added before it.
void AfxAddResourceModule(HINSTANCE module);

// The module that has the resource (the program's or the framework's), null when neither has it;
// the found resource is returned through the pointer.
const ui::DialogTemplate* AfxFindDialogResource(const ui::ResourceName& name,
                                                HINSTANCE* module = nullptr);
const ui::MenuTemplate* AfxFindMenuResource(const ui::ResourceName& name,
                                            HINSTANCE* module = nullptr);
const ui::ToolbarResource* AfxFindToolbarResource(const ui::ResourceName& name,
                                                  HINSTANCE* module = nullptr);
const std::vector<ACCEL>* AfxFindAcceleratorResource(const ui::ResourceName& name);

// The toolbar's button images as one strip, a picture per command in order, each at the
// screen's scale of the toolbar's image size: the module's bitmap with the icon theme's pictures in
// place of the commands that name one. Null when neither is there; delete it with DeleteObject.
HBITMAP AfxLoadToolBarBitmap(const ui::ToolbarResource& toolbar, HINSTANCE module);

// The string, empty when neither module has it.
CString AfxLoadString(UINT id);
bool AfxHasString(UINT id);
// The n-th field of a text whose fields are separated by the character (the lines of a command's
// string: its prompt, then its tooltip); empty past the last.
CString AfxExtractSubString(const CString& text, int index, char separator = '\n');
// A string with its "%1", "%2" ... filled in.
CString AfxFormatString(UINT id, const char* first, const char* second = nullptr);

HMENU AfxLoadMenu(UINT id);
HACCEL AfxLoadAccelerators(UINT id);
