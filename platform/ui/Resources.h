// The resource registry: the dialogs, menus, accelerators, strings, toolbars, images and cursors
// of each module (the program and each component library), written as source in one file per
// module and registered when the module starts. The system's code finds them by number or name
// through the module's instance handle, as LoadString, LoadMenu, DialogBoxParam and the others
// take them.
//
//     const ui::ModuleResources kResources{
//         .strings = {{136, "未安装打印机，任务不能继续进行。"}},
//         .dialogs = {{301, kReportPrintDialog}},
//         .images = {{5, ui::ImageResource{16, 15, {{'.', RGB(192, 192, 192)}, {'#', 0}},
//                                          {"................", ...}}}},
//     };
//     HINSTANCE module = ui::RegisterResources("fvegn30", kResources);
//
// A null instance handle means the program's own module (the one registered as main).
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gdi {
class Sketch;
}

namespace ui {

// A resource's number or name (names compare without case). Converts from a number, a name and
// the LPCSTR of MAKEINTRESOURCE.
class ResourceName {
public:
    ResourceName(int number) : m_number(number) {}
    ResourceName(const char* name);
    ResourceName(std::string name);
    bool IsNumber() const { return m_name.empty(); }
    int Number() const { return m_number; }
    friend bool operator<(const ResourceName& a, const ResourceName& b) {
        return a.m_number != b.m_number ? a.m_number < b.m_number : a.m_name < b.m_name;
    }

private:
    int m_number = 0;
    std::string m_name; // upper case
};

// A bitmap as text: each row is a string of one character per pixel, each character a colour of
// the palette.
struct ImageResource {
    int width = 0;
    int height = 0;
    std::vector<std::pair<char, COLORREF>> palette;
    std::vector<std::string> rows;
};

// A toolbar as the framework loads it: the bitmap of its button images (one image per command, in
// order, each width x height) and its commands, 0 standing for a separator. A command may name
// the icon of the desktop's icon theme (gdi/IconTheme.h) that shows instead of its image; the
// image stays when no theme has the icon. A command may also have a picture drawn anew at the
// screen's size (gdi/Sketch.h, on a grid of width x height units), shown instead of its image,
// enlarged, on a screen of more than 96 dots per inch.
struct ToolbarResource {
    int bitmap = 0;
    int width = 16;
    int height = 15;
    std::vector<UINT> commands;
    std::map<UINT, std::string> icons = {};
    std::map<UINT, std::function<void(gdi::Sketch&)>> sketches = {};
};

struct ModuleResources {
    std::map<UINT, std::string> strings;
    std::map<ResourceName, DialogTemplate> dialogs;
    std::map<ResourceName, MenuTemplate> menus;
    std::map<ResourceName, std::vector<ACCEL>> accelerators;
    std::map<ResourceName, ToolbarResource> toolbars;
    std::map<ResourceName, ImageResource> images;
    // The program's cursors by number, each shown as a standard shape (IDC_ id).
    std::map<WORD, LPCSTR> cursors;
};

// Registers a module's resources under its name and returns the module's instance handle (the
// same handle for the same name; registering again replaces the resources). The main module (the
// program's) is the one a null instance handle names.
HINSTANCE RegisterResources(const char* module, ModuleResources resources, bool main = false);
HINSTANCE ModuleInstance(const char* module);

// The registered resources, null when the module or the resource does not exist.
const DialogTemplate* FindDialogResource(HINSTANCE instance, const ResourceName& name);
const MenuTemplate* FindMenuResource(HINSTANCE instance, const ResourceName& name);
const std::vector<ACCEL>* FindAcceleratorResource(HINSTANCE instance, const ResourceName& name);
const ToolbarResource* FindToolbarResource(HINSTANCE instance, const ResourceName& name);
const ImageResource* FindImageResource(HINSTANCE instance, const ResourceName& name);
const std::string* FindStringResource(HINSTANCE instance, UINT id);

// The picture of an image resource; null for a malformed one (rows shorter than the width or a
// character missing from the palette).
HBITMAP CreateBitmapFromResource(const ImageResource& image);

} // namespace ui

// Copies the string into the buffer (whole characters, terminated) and returns its length in
// bytes; 0 when there is no such string. With size 0 the buffer receives a pointer to the
// registered text, which lives as long as the registration.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// A new bitmap of an image resource; delete it with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
// The bitmap's greys take the colours of the scheme: RGB(128, 128, 128) COLOR_3DSHADOW,
// RGB(192, 192, 192) COLOR_3DFACE, RGB(223, 223, 223) COLOR_3DLIGHT. Pictures on dialogs are
// drawn on grey 192 so that they stand on the dialog's face.
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_SHARED = 0x8000;
// IMAGE_BITMAP: as LoadBitmap (the size is the resource's), with LR_LOADMAP3DCOLORS honoured;
// IMAGE_CURSOR: as LoadCursor.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
