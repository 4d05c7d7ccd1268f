/*
 * Looks up dialogs, menus, toolbars, accelerators and strings by searching modules in a fixed
 * order: the program's, the added libraries' in the order they were added, then the framework's
 * own. The first hit wins, so a program replaces a framework text or dialog by defining the same
 * id. The framework module is built and registered when a search or a request for its handle first
 * needs it. On top of the lookups sit loaders that make menus, accelerator tables and toolbar
 * bitmaps, and helpers that split and fill in the strings.
 */
#include "platform/mfc/ResourceLookup.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/IconTheme.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Cursor.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The framework's own dialogs.
ui::DialogTemplate PreviewToolbar() {
    ui::DialogTemplate bar;
    bar.style = WS_CHILD | DS_CONTROL;
    bar.cx = 400;
    bar.cy = 16;
    // Buttons are 44 units wide and start 46 apart, leaving a gap of 2; the last ends at 278 + 44
    // = 322, within the 400 of the bar.
    bar.items = {
        ui::PushButton("打印(&P)...", AFX_ID_PREVIEW_PRINT, 2, 2, 44, 12),
        ui::PushButton("下一页(&N)", AFX_ID_PREVIEW_NEXT, 48, 2, 44, 12),
        ui::PushButton("上一页(&V)", AFX_ID_PREVIEW_PREV, 94, 2, 44, 12),
        ui::PushButton("两页(&T)", AFX_ID_PREVIEW_NUMPAGE, 140, 2, 44, 12),
        ui::PushButton("放大(&I)", AFX_ID_PREVIEW_ZOOMIN, 186, 2, 44, 12),
        ui::PushButton("缩小(&O)", AFX_ID_PREVIEW_ZOOMOUT, 232, 2, 44, 12),
        ui::PushButton("关闭(&C)", AFX_ID_PREVIEW_CLOSE, 278, 2, 44, 12),
    };
    return bar;
}

ui::DialogTemplate PrintStatusDialog() {
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.cx = 160;
    dialog.cy = 70;
    dialog.caption = "打印";
    // The text with id -1 is fixed; 100 to 102 start empty, to be filled in by id while printing.
    // The button is centred: (160 - 50) / 2 = 55.
    dialog.items = {
        ui::CText("正在打印", -1, 8, 8, 144, 9),
        ui::CText("", 100 /*the document*/, 8, 20, 144, 9),
        ui::CText("", 101 /*the printer*/, 8, 31, 144, 9),
        ui::CText("", 102 /*the page*/, 8, 42, 144, 9),
        ui::DefPushButton("取消", IDCANCEL, 55, 53, 50, 14),
    };
    return dialog;
}

HINSTANCE FrameworkModule() {
    // The static's initializer runs once, on the first call, so the resources are registered a
    // single time and later calls return the same handle.
    static HINSTANCE module = [] {
        ui::ModuleResources resources;
        // Texts with %1 or %2 are meant for AfxFormatString. A line break separates fields that
        // AfxExtractSubString can pick out: for ID_FILE_NEW, field 0 is the long description and
        // field 1 the short name. The %u texts are printf formats, which AfxFormatString would
        // leave unfilled.
        resources.strings = {
            {AFX_IDS_IDLEMESSAGE, "就绪"},
            {AFX_IDS_UNTITLED, "无标题"},
            {AFX_IDS_SAVEFILE, "另存为"},
            {AFX_IDS_SAVEFILECOPY, "副本另存为"},
            {AFX_IDS_OPENFILE, "打开"},
            {AFX_IDS_ALLFILTER, "所有文件 (*.*)"},
            {AFX_IDS_PREVIEW_CLOSE, "关闭打印预览模式\n取消预阅"},
            {AFX_IDS_PRINTONPORT, "在 %1 上"},
            {AFX_IDS_PRINTTOFILE, "到文件 %1"},
            {AFX_IDS_PRINTPAGENUM, "第 %1 页"},
            {AFX_IDS_ONEPAGE, "一页(&O)"},
            {AFX_IDS_TWOPAGE, "两页(&T)"},
            {AFX_IDS_PRINTDEFAULTEXT, "pdf"},
            {AFX_IDS_PRINTDEFAULT, "output.pdf"},
            {AFX_IDS_PRINTFILTER, "PDF 文件 (*.pdf)|*.pdf|所有文件 (*.*)|*.*||"},
            {AFX_IDS_PRINTCAPTION, "打印到文件"},
            {AFX_IDS_PREVIEWPAGEDESC, "第 %u 页\n第 %u-%u 页\n"},
            {AFX_IDP_INVALID_FILENAME, "文件名无效。"},
            {AFX_IDP_FAILED_TO_OPEN_DOC, "无法打开文档。"},
            {AFX_IDP_FAILED_TO_SAVE_DOC, "无法保存文档。"},
            {AFX_IDP_ASK_TO_SAVE, "是否保存对 %1 的更改?"},
            {AFX_IDP_FAILED_TO_CREATE_DOC, "无法创建空文档。"},
            {AFX_IDP_FILE_TOO_LARGE, "该文件太大，无法打开。"},
            {AFX_IDP_FAILED_TO_START_PRINT, "无法启动打印作业。"},
            {AFX_IDP_COMMAND_FAILURE, "命令失败。"},
            {AFX_IDP_PARSE_INT, "请输入一个整数。"},
            {AFX_IDP_PARSE_REAL, "请输入一个数字。"},
            {AFX_IDP_PARSE_INT_RANGE, "请输入一个介于 %1 和 %2 之间的整数。"},
            {AFX_IDP_PARSE_REAL_RANGE, "请输入一个介于 %1 和 %2 之间的数字。"},
            {AFX_IDP_PARSE_STRING_SIZE, "请输入不超过 %1 个字符。"},
            {AFX_IDP_PARSE_RADIO_BUTTON, "请选择一个按钮。"},
            {AFX_IDP_PARSE_BYTE, "请输入一个介于 0 和 255 之间的整数。"},
            {AFX_IDP_PARSE_UINT, "请输入一个正整数。"},
            {AFX_IDP_FAILED_INVALID_FORMAT, "无法读取文件 %1：%2。"},
            {AFX_IDP_FAILED_INVALID_PATH, "无法打开 %1：路径不存在。"},
            {AFX_IDP_FAILED_DISK_FULL, "磁盘已满，无法写入 %1。"},
            {AFX_IDP_FAILED_ACCESS_READ, "无法读取 %1：没有访问权限。"},
            {AFX_IDP_FAILED_ACCESS_WRITE, "无法写入 %1：没有访问权限。"},
            {AFX_IDP_FAILED_IO_ERROR_READ, "读取 %1 时出错。"},
            {AFX_IDP_FAILED_IO_ERROR_WRITE, "写入 %1 时出错。"},
            {AFX_IDP_FAILED_TO_SAVE_FILE, "无法保存 %1：%2。"},
            {AFX_IDP_FILE_CHANGED_ON_DISK,
             "文件 %1 在本窗口打开或上次保存之后，已于 %2 被其他程序或其他用户修改。\n"
             "保存将用本窗口中的内容覆盖那些修改。\n\n"
             "[是] 仍然保存，覆盖该文件；[否] 另存为其他文件；[取消] 暂不保存。"},
            {AFX_IDP_FILE_OPEN_ELSEWHERE,
             "%1 已在另一个窗口中打开，不能保存为它。\n请另选文件名，或先关闭那个窗口。"},
            {ID_INDICATOR_EXT, "扩展"},
            {ID_INDICATOR_CAPS, "大写"},
            {ID_INDICATOR_NUM, "数字"},
            {ID_INDICATOR_SCRL, "滚动"},
            {ID_FILE_NEW, "建立新文档\n新建"},
            {ID_FILE_OPEN, "打开一个现有文档\n打开"},
            {ID_FILE_CLOSE, "关闭活动文档\n关闭"},
            {ID_FILE_SAVE, "保存活动文档\n保存"},
            {ID_FILE_SAVE_AS, "用新名称保存活动文档\n另存为"},
            {ID_FILE_PRINT_SETUP, "改变打印机及打印选项\n打印设置"},
            {ID_FILE_PRINT, "打印活动文档\n打印"},
            {ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
            {ID_APP_ABOUT, "显示程序信息、版本号和版权\n关于"},
            {ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
            {ID_EDIT_COPY, "复制被选对象并将其置于剪贴板上\n复制"},
            {ID_EDIT_CUT, "剪切被选对象并将其置于剪贴板上\n剪切"},
            {ID_EDIT_PASTE, "插入剪贴板内容\n粘贴"},
            {ID_EDIT_UNDO, "撤消最后一步操作\n撤消"},
            {ID_NEXT_PANE, "切换到下一个窗格\n下一窗格"},
            {ID_PREV_PANE, "切换回前一个窗格\n前一窗格"},
            {ID_VIEW_TOOLBAR, "显示或隐藏工具栏\n显隐工具栏"},
            {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n显隐状态栏"},
            {AFX_ID_PREVIEW_CLOSE, "关闭打印预览模式\n取消预阅"},
            {AFX_ID_PREVIEW_NUMPAGE, "在单页和双页显示间切换\n单页/双页"},
            {AFX_ID_PREVIEW_NEXT, "转到下一页\n下一页"},
            {AFX_ID_PREVIEW_PREV, "转到上一页\n上一页"},
            {AFX_ID_PREVIEW_PRINT, "打印预览的文档\n打印"},
            {AFX_ID_PREVIEW_ZOOMIN, "放大预览页\n放大"},
            {AFX_ID_PREVIEW_ZOOMOUT, "缩小预览页\n缩小"},
        };
        resources.dialogs.emplace(static_cast<int>(AFX_IDD_PREVIEW_TOOLBAR), PreviewToolbar());
        resources.dialogs.emplace(static_cast<int>(AFX_IDD_PRINTDLG), PrintStatusDialog());
        // The split bars' cursors.
        resources.cursors = {{static_cast<WORD>(AFX_IDC_HSPLITBAR), IDC_SIZEWE},
                             {static_cast<WORD>(AFX_IDC_VSPLITBAR), IDC_SIZENS}};
        return ui::RegisterResources("platform_framework", std::move(resources));
    }();
    return module;
}

// The libraries' modules (the toolkit's) searched after the program's and before the framework's.
std::vector<HINSTANCE>& LibraryModules() {
    // Created on first use, so a module can be added even from another source file's static
    // initializer.
    static std::vector<HINSTANCE> modules;
    return modules;
}

// The modules in the order they are searched.
std::vector<HINSTANCE> SearchOrder() {
    // The null handle stands for the program itself. The order is built afresh for each search, so
    // a module added later is seen by the next lookup.
    std::vector<HINSTANCE> order{nullptr};
    order.insert(order.end(), LibraryModules().begin(), LibraryModules().end());
    order.push_back(FrameworkModule());
    return order;
}

// The kind of resource is chosen by the find function passed in. On a hit, module receives the
// handle it was found in; on a miss it is left untouched, so callers must test the returned
// pointer first.
template <class T>
const T* FindIn(const T* (*find)(HINSTANCE, const ui::ResourceName&), const ui::ResourceName& name,
                HINSTANCE* module) {
    for (HINSTANCE candidate : SearchOrder()) {
        if (const T* found = find(candidate, name)) {
            if (module)
                *module = candidate;
            return found;
        }
    }
    return nullptr;
}

// Strings are looked up by number rather than by ResourceName, so they need a loop of their own,
// in the same order.
const std::string* FindString(UINT id) {
    for (HINSTANCE candidate : SearchOrder())
        if (const std::string* text = ui::FindStringResource(candidate, id))
            return text;
    return nullptr;
}

} // namespace

// Fields count from 0, and a missing field gives the same empty string as an empty one. For
// "ab|cd|" split at '|', index 1 skips to position 3 and finds the next separator at 5, giving
// "cd"; indexes 2 and 3 both give "".
CString AfxExtractSubString(const CString& text, int index, char separator) {
    int start = 0;
    for (int field = 0; field < index; ++field) {
        const int next = text.Find(separator, start);
        if (next < 0)
            return CString();
        start = next + 1;
    }
    // The last field has no separator after it and runs to the end of the text.
    const int end = text.Find(separator, start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

HINSTANCE AfxGetFrameworkResourceHandle() {
    return FrameworkModule();
}

// Pass module to learn where the resource was found, for loading other things it names from the
// same place.
const ui::DialogTemplate* AfxFindDialogResource(const ui::ResourceName& name, HINSTANCE* module) {
    return FindIn(&ui::FindDialogResource, name, module);
}

const ui::MenuTemplate* AfxFindMenuResource(const ui::ResourceName& name, HINSTANCE* module) {
    return FindIn(&ui::FindMenuResource, name, module);
}

const ui::ToolbarResource* AfxFindToolbarResource(const ui::ResourceName& name,
                                                  HINSTANCE* module) {
    return FindIn(&ui::FindToolbarResource, name, module);
}

const std::vector<ACCEL>* AfxFindAcceleratorResource(const ui::ResourceName& name) {
    return FindIn(&ui::FindAcceleratorResource, name, nullptr);
}

namespace {

// The toolbar's images at the cell size, those with a picture of their own drawn anew at the
// screen's scale; the others enlarged.
std::shared_ptr<gdi::Image> ImagesAtCellSize(const ui::ToolbarResource& toolbar,
                                             const std::vector<UINT>& commands,
                                             std::shared_ptr<gdi::Image> images, int cellWidth,
                                             int cellHeight) {
    // With an empty icon name for every command no themed icon is asked for, so the strip holds
    // just the given images at the new cell size.
    auto cells = gdi::ThemedStrip(images, cellWidth, cellHeight,
                                  std::vector<std::string>(commands.size()));
    if (!cells)
        return images;
    // The index is also the cell number, so commands must be without separators and in the
    // toolbar's order.
    for (size_t i = 0; i < commands.size(); ++i) {
        auto sketch = toolbar.sketches.find(commands[i]);
        // Without a drawing function the cell keeps its enlarged image.
        if (sketch == toolbar.sketches.end() || !sketch->second)
            continue;
        // Cells lie side by side: at a cell width of 24, the third command (i = 2) is drawn from
        // 48 to 72.
        const int left = static_cast<int>(i) * cellWidth;
        gdi::Sketch picture(*cells, RECT{left, 0, left + cellWidth, cellHeight},
                            gdi::ScreenSketchScale());
        // The enlarged image is already in the cell and would show around the new drawing.
        picture.Clear();
        sketch->second(picture);
    }
    return cells;
}

} // namespace

// Builds the strip from up to three sources: a themed icon where the toolbar names one, else a
// sketch when the screen is scaled, else the bitmap's own image. The module must be the one the
// toolbar was found in, as its bitmap id is looked up there. The caller owns the bitmap returned.
HBITMAP AfxLoadToolBarBitmap(const ui::ToolbarResource& toolbar, HINSTANCE module) {
    HBITMAP images = ::LoadBitmap(module, MAKEINTRESOURCE(static_cast<WORD>(toolbar.bitmap)));
    // The images as they are, unless the screen's scale asks for larger ones.
    const bool scaled = gdi::DisplayDpi() != gdi::kScreenDpi;
    if (toolbar.icons.empty() && !scaled)
        return images;
    std::vector<UINT> commands;
    std::vector<std::string> names;
    for (UINT command : toolbar.commands) {
        // Command 0 is a separator and has no cell in the bitmap: commands 10, 0, 11 make two
        // cells, with 11 in the second.
        if (command == 0)
            continue;
        commands.push_back(command);
        auto name = toolbar.icons.find(command);
        // A command without an icon still adds an empty name, keeping names and commands parallel;
        // its cell is then taken from the fallback.
        names.push_back(name == toolbar.icons.end() ? std::string() : name->second);
    }
    const int cellWidth = gdi::ScaleForScreen(toolbar.width);
    const int cellHeight = gdi::ScaleForScreen(toolbar.height);
    std::shared_ptr<gdi::Image> fallback = images ? gdi::BitmapImage(images) : nullptr;
    // Sketches replace bitmap images only on a scaled screen; at the normal scale the bitmap
    // already fits its cells.
    if (scaled && !toolbar.sketches.empty())
        fallback = ImagesAtCellSize(toolbar, commands, fallback, cellWidth, cellHeight);
    auto strip = gdi::ThemedStrip(fallback, cellWidth, cellHeight, names);
    // The loaded bitmap was only a source for the strip, and is freed once the strip has been
    // made.
    if (images)
        ::DeleteObject(images);
    return strip ? gdi::CreateBitmapFromImage(strip) : nullptr;
}

// Null is ignored because the program is already searched first, and a repeated module keeps its
// first place in the order.
void AfxAddResourceModule(HINSTANCE module) {
    auto& modules = LibraryModules();
    if (module && std::find(modules.begin(), modules.end(), module) == modules.end())
        modules.push_back(module);
}

// An unknown id gives an empty string; AfxHasString tells that apart from a text that is really
// empty.
CString AfxLoadString(UINT id) {
    const std::string* text = FindString(id);
    return text ? CString(*text) : CString();
}

bool AfxHasString(UINT id) {
    return FindString(id) != nullptr;
}

// Fills the text in a single pass, so a "%1" inside an inserted value, such as a file name, is not
// expanded again. "Page %1 of %2" with "3" and "9" gives "Page 3 of 9".
CString AfxFormatString(UINT id, const char* first, const char* second) {
    CString text = AfxLoadString(id);
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        // Any other use of '%', including one at the very end of the text, is copied as it stands.
        if (text[i] == '%' && i + 1 < text.GetLength() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            const char* value = text[i + 1] == '1' ? first : second;
            result += value ? value : "";
            // Steps over the digit; the loop's own increment then passes the other character of
            // the placeholder.
            ++i;
            continue;
        }
        result += text[i];
    }
    return result;
}

// Each call builds a new menu from the shared template, so changing one leaves the template as it
// was.
HMENU AfxLoadMenu(UINT id) {
    const ui::MenuTemplate* menu = AfxFindMenuResource(static_cast<int>(id));
    return menu ? ui::CreateMenuFromTemplate(*menu, false) : nullptr;
}

HACCEL AfxLoadAccelerators(UINT id) {
    const std::vector<ACCEL>* table = AfxFindAcceleratorResource(static_cast<int>(id));
    // An empty table is treated like a missing one, since an accelerator table needs at least one
    // entry.
    if (!table || table->empty())
        return nullptr;
    return CreateAcceleratorTable(table->data(), static_cast<int>(table->size()));
}
