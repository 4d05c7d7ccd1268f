/*
 * Holds the resources of each module in one process-wide table and turns them into menus,
 * accelerator tables, bitmaps and strings on request. RegisterResources fills the table, and the
 * handle it returns is the address of the module's entry. Lookups first pass that handle through
 * Resolve, then search the module's map for the kind wanted. The Find functions return pointers
 * into the table itself, so registering a module again invalidates what they returned before,
 * while its handle stays the same.
 */
#include "platform/ui/Resources.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Cursor.h"

#include <cairo.h>

#include <cctype>
#include <cstring>
#include <memory>

// Completes the type behind HINSTANCE, so that a handle is simply a pointer to a module's entry.
struct HINSTANCE__ {
    std::string name;
    ui::ModuleResources resources;
};

namespace {

// Each entry is allocated on its own and is not erased here, so handles stay valid as the map
// grows. The main pointer owns nothing; it refers to one of the entries.
struct Modules {
    std::map<std::string, std::unique_ptr<HINSTANCE__>> byName;
    HINSTANCE main = nullptr;
};

Modules& TheModules() {
    // Made at the first call, so modules may register from static initialisers in whatever order
    // those run.
    static Modules modules;
    return modules;
}

// Compares addresses without following the handle, so a pointer that is no registered module gives
// null instead of a bad read. A null handle also gives null until a main module is registered.
HINSTANCE Resolve(HINSTANCE instance) {
    Modules& modules = TheModules();
    if (!instance)
        return modules.main;
    for (const auto& [name, module] : modules.byName)
        if (module.get() == instance)
            return instance;
    return nullptr;
}

// The member pointer chooses which map of the module is searched, so one body serves the kinds
// keyed by ResourceName. The result points into that map.
template <class T>
const T* Lookup(HINSTANCE instance, std::map<ui::ResourceName, T> ui::ModuleResources::*member,
                const ui::ResourceName& name) {
    HINSTANCE module = Resolve(instance);
    if (!module)
        return nullptr;
    const auto& table = module->resources.*member;
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

ui::ResourceName NameOf(LPCSTR name) {
    // A number travels in the pointer value itself: MAKEINTRESOURCE(136) is the address 136. The
    // test must come first, because reading such a pointer as text would crash.
    if (IS_INTRESOURCE(name))
        return ui::ResourceName(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
    return ui::ResourceName(name);
}

// The scheme's colour for the greys pictures are drawn in (LR_LOADMAP3DCOLORS); others stay.
COLORREF SchemeGrey(COLORREF colour) {
    switch (colour) {
    case RGB(128, 128, 128):
        return GetSysColor(COLOR_3DSHADOW);
    case RGB(192, 192, 192):
        return GetSysColor(COLOR_3DFACE);
    case RGB(223, 223, 223):
        return GetSysColor(COLOR_3DLIGHT);
    default:
        return colour;
    }
}

} // namespace

namespace ui {

ResourceName::ResourceName(const char* name) {
    if (IS_INTRESOURCE(name)) {
        m_number = static_cast<int>(reinterpret_cast<uintptr_t>(name));
        return;
    }
    *this = ResourceName(std::string(name));
}

// Folding to upper case here makes "About" and "ABOUT" the same key, so operator< can compare
// plainly. The cast to unsigned char is needed because toupper is undefined for negative values,
// which bytes above 127 may be.
ResourceName::ResourceName(std::string name) : m_name(std::move(name)) {
    for (char& c : m_name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (m_name.empty())
        m_name = "\"\""; // an empty name is a name, not the number 0
}

HINSTANCE RegisterResources(const char* module, ModuleResources resources, bool main) {
    Modules& modules = TheModules();
    // A null module name shares the entry of the empty name. The index creates an empty slot for a
    // new name, which the next step fills.
    auto& slot = modules.byName[module ? module : ""];
    if (!slot) {
        slot = std::make_unique<HINSTANCE__>();
        slot->name = module ? module : "";
    }
    slot->resources = std::move(resources);
    // Reads the stored copy, since the parameter has been moved from. Cursors are passed on by
    // number alone, without their module.
    for (const auto& [id, shape] : slot->resources.cursors)
        MapCursorResource(id, shape);
    // The flag can only set the main module: registering it again without the flag leaves it main.
    if (main)
        modules.main = slot.get();
    return slot.get();
}

HINSTANCE ModuleInstance(const char* module) {
    auto& byName = TheModules().byName;
    // Uses find rather than the index operator, so that asking for an unknown module does not
    // create one.
    auto it = byName.find(module ? module : "");
    return it == byName.end() ? nullptr : it->second.get();
}

const DialogTemplate* FindDialogResource(HINSTANCE instance, const ResourceName& name) {
    return Lookup(instance, &ModuleResources::dialogs, name);
}

const MenuTemplate* FindMenuResource(HINSTANCE instance, const ResourceName& name) {
    return Lookup(instance, &ModuleResources::menus, name);
}

const std::vector<ACCEL>* FindAcceleratorResource(HINSTANCE instance, const ResourceName& name) {
    return Lookup(instance, &ModuleResources::accelerators, name);
}

const ToolbarResource* FindToolbarResource(HINSTANCE instance, const ResourceName& name) {
    return Lookup(instance, &ModuleResources::toolbars, name);
}

const ImageResource* FindImageResource(HINSTANCE instance, const ResourceName& name) {
    return Lookup(instance, &ModuleResources::images, name);
}

const std::string* FindStringResource(HINSTANCE instance, UINT id) {
    HINSTANCE module = Resolve(instance);
    if (!module)
        return nullptr;
    const auto& strings = module->resources.strings;
    auto it = strings.find(id);
    return it == strings.end() ? nullptr : &it->second;
}

HBITMAP CreateBitmapFromResource(const ImageResource& resource) {
    if (resource.width <= 0 || resource.height <= 0 ||
        resource.rows.size() != static_cast<size_t>(resource.height))
        return nullptr;
    // Both tables are indexed by the character's byte, made unsigned so that it stays within 0 to
    // 255. If a character is in the palette twice, the later colour wins.
    uint32_t colours[256] = {};
    bool known[256] = {};
    for (const auto& [key, colour] : resource.palette) {
        const auto index = static_cast<unsigned char>(key);
        known[index] = true;
        // A COLORREF keeps red in its lowest byte, while the pixel wants it above green and blue,
        // under a full alpha: RGB(192, 128, 0) becomes 0xFFC08000.
        colours[index] = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) |
                         GetBValue(colour);
    }
    auto image = gdi::Image::Create(resource.width, resource.height, false);
    if (!image)
        return nullptr;
    cairo_surface_t* surface = image->Surface();
    // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards;
    // otherwise it may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < resource.height; ++y) {
        const std::string& row = resource.rows[static_cast<size_t>(y)];
        if (row.size() < static_cast<size_t>(resource.width))
            return nullptr;
        // The stride counts bytes and may exceed width * 4, so the row's start is found on the
        // byte pointer before the cast.
        auto* out = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < resource.width; ++x) {
            const auto key = static_cast<unsigned char>(row[static_cast<size_t>(x)]);
            if (!known[key])
                return nullptr;
            out[x] = colours[key];
        }
    }
    cairo_surface_mark_dirty(surface);
    return gdi::CreateBitmapFromImage(std::move(image));
}

} // namespace ui

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    const std::string* text = ui::FindStringResource(instance, id);
    if (!text || !buffer)
        return 0;
    // In this mode the buffer is really the address of a const char* variable, and no characters
    // are copied.
    if (size == 0) {
        *reinterpret_cast<const char**>(buffer) = text->c_str();
        return static_cast<int>(text->size());
    }
    size_t length = std::min(text->size(), static_cast<size_t>(size) - 1);
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a
    // character's start. For "打印", 6 bytes, a size of 6 leaves room for 5; bytes 5 and 4 are
    // continuations, so 3 bytes are copied and 3 is returned.
    while (length > 0 && length < text->size() &&
           (static_cast<unsigned char>((*text)[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    const ui::MenuTemplate* source = ui::FindMenuResource(instance, NameOf(name));
    return source ? ui::CreateMenuFromTemplate(*source, false) : nullptr;
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    const std::vector<ACCEL>* table = ui::FindAcceleratorResource(instance, NameOf(name));
    if (!table)
        return nullptr;
    return CreateAcceleratorTable(table->data(), static_cast<int>(table->size()));
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    const ui::ImageResource* image = ui::FindImageResource(instance, NameOf(name));
    return image ? ui::CreateBitmapFromResource(*image) : nullptr;
}

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int /*cx*/, int /*cy*/,
                 UINT flags) {
    if (type == IMAGE_BITMAP && (flags & LR_LOADMAP3DCOLORS)) {
        const ui::ImageResource* image = ui::FindImageResource(instance, NameOf(name));
        if (!image)
            return nullptr;
        // The colours are changed in a copy, so the registered palette keeps its greys and each
        // load takes the scheme's colours of that moment.
        ui::ImageResource mapped = *image;
        for (auto& entry : mapped.palette)
            entry.second = SchemeGrey(entry.second);
        return ui::CreateBitmapFromResource(mapped);
    }
    if (type == IMAGE_BITMAP)
        return LoadBitmap(instance, name);
    if (type == IMAGE_CURSOR)
        return LoadCursor(instance, name);
    // Types other than bitmaps and cursors, icons among them, give null.
    return nullptr;
}
