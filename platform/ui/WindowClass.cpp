/*
 * Keeps one process-wide table of window classes, keyed by lower-cased name, and gives access to
 * the class data and extension of a window found by its handle. Registration and lookup first put
 * the standard controls in the table, so a program cannot take one of their names before them.
 * Entries are shared between the table and its users, so a lookup result outlives removal from the
 * table.
 */
#include "platform/ui/WindowClass.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/impl/Core.h"

#include <cctype>
#include <map>
#include <utility>

using namespace ui::impl;

namespace {

std::string Key(const char* name) {
    std::string key = name ? name : "";
    // tolower is undefined for negative values other than EOF, so the cast keeps UTF-8 bytes from
    // 0x80 up in range where char is signed.
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

struct Classes {
    std::map<std::string, std::shared_ptr<ClassEntry>> byName;
    bool standardRegistered = false;
};

Classes& TheClasses() {
    static Classes classes;
    return classes;
}

void EnsureStandardClasses() {
    Classes& classes = TheClasses();
    if (classes.standardRegistered)
        return;
    // Set before the controls register: RegisterClass calls this function again, and with the flag
    // still false the calls would recurse without end.
    classes.standardRegistered = true;
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterScrollBarClass();
    RegisterTooltipClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterTabControlClass();
    RegisterTreeViewClass();
    RegisterListViewClass();
    RegisterToolbarClass();
    RegisterStatusBarClass();
    RegisterUpDownClass();
    RegisterProgressClass();
}

} // namespace

ATOM RegisterClass(const WNDCLASS* windowClass) {
    // A name that is really an integer in a pointer must be turned away before Key reads it as a
    // string.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName))
        return 0;
    EnsureStandardClasses();
    const std::string key = Key(windowClass->lpszClassName);
    Classes& classes = TheClasses();
    // With "EDIT" in the table, "edit" yields the same key and is refused; the existing entry
    // stays unchanged.
    if (key.empty() || classes.byName.count(key))
        return 0;
    auto entry = std::make_shared<ClassEntry>();
    entry->info = *windowClass;
    entry->name = windowClass->lpszClassName;
    entry->info.lpszClassName = nullptr; // the name lives in entry->name
    entry->proc = std::make_shared<const WindowProc>(windowClass->lpfnWndProc);
    classes.byName[key] = entry;
    // The size already counts the new entry, so the third class in the table gets 0xC003.
    return static_cast<ATOM>(0xC000 + classes.byName.size());
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE /*instance*/) {
    if (!className || IS_INTRESOURCE(className))
        return FALSE;
    // Windows of the class keep their reference to it.
    return TheClasses().byName.erase(Key(className)) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE /*instance*/, LPCSTR className, WNDCLASS* windowClass) {
    std::shared_ptr<ClassEntry> entry = FindClass(className);
    if (!entry || !windowClass)
        return FALSE;
    *windowClass = entry->info;
    // Points into the shared entry, so the caller may use the name only while something still
    // holds that entry.
    windowClass->lpszClassName = entry->name.c_str();
    return TRUE;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    WindowObject* window = Find(hwnd);
    if (!window || !window->windowClass)
        return 0;
    const WNDCLASS& info = window->windowClass->info;
    switch (index) {
    case GCL_STYLE:
        return info.style;
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(info.hCursor);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(info.hbrBackground);
    default:
        return 0;
    }
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowObject* window = Find(hwnd);
    if (!window || !window->windowClass)
        return 0;
    // Read before the switch overwrites it; an unsupported index returns 0 and changes nothing.
    const ULONG_PTR old = GetClassLongPtr(hwnd, index);
    WNDCLASS& info = window->windowClass->info;
    switch (index) {
    case GCL_STYLE:
        info.style = static_cast<UINT>(value);
        break;
    case GCLP_HCURSOR:
        info.hCursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HBRBACKGROUND:
        info.hbrBackground = reinterpret_cast<HBRUSH>(value);
        break;
    default:
        return 0;
    }
    return old;
}

namespace ui {

// Replacing an extension frees the previous one; for an unknown handle the one passed in is freed
// on return.
void SetWindowExtension(HWND hwnd, std::unique_ptr<WindowExtension> extension) {
    if (WindowObject* window = Find(hwnd))
        window->extension = std::move(extension);
}

WindowExtension* GetWindowExtension(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    return window ? window->extension.get() : nullptr;
}

} // namespace ui

namespace ui::impl {

std::shared_ptr<ClassEntry> FindClass(const char* name) {
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    EnsureStandardClasses();
    auto& byName = TheClasses().byName;
    auto it = byName.find(Key(name));
    return it == byName.end() ? nullptr : it->second;
}

void RegisterControlClass(const char* name, WindowProc procedure, UINT style, LPCSTR cursor) {
    WNDCLASS wc;
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = std::move(procedure);
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.lpszClassName = name;
    // RegisterClass copies the structure and the name, so the local may go out of scope.
    RegisterClass(&wc);
}

} // namespace ui::impl
