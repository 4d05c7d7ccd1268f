// The font dialog: a face (the faces documents name and the families fontconfig knows), a style,
// a size in points or as a Chinese size name (五号 is 10.5 points), and with CF_EFFECTS strike-out,
// underline and a colour, with a sample drawn in the choice.
#include "platform/base/CheckedMath.h"
#include "platform/base/CrtFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/CommonDialog.h"
#include "platform/ui/impl/ControlUtil.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

// Both the size box and SizeOf use this table: Start lists the entries in this order, and SizeOf
// turns a listed name back into its size. Whole tenths hold half points without fractions, so 五号
// is 105.
struct NamedSize {
    const char* name;
    int tenths; // tenths of a point
};

// The Chinese size names, then sizes in points.
constexpr NamedSize kSizes[] = {
    {"初号", 420}, {"小初", 360}, {"一号", 260}, {"小一", 240}, {"二号", 220}, {"小二", 180},
    {"三号", 160}, {"小三", 150}, {"四号", 140}, {"小四", 120}, {"五号", 105}, {"小五", 90},
    {"六号", 75},  {"小六", 65},  {"七号", 55},  {"八号", 50},  {"8", 80},     {"9", 90},
    {"10", 100},   {"11", 110},   {"12", 120},   {"14", 140},   {"16", 160},   {"18", 180},
    {"20", 200},   {"22", 220},   {"24", 240},   {"26", 260},   {"28", 280},   {"36", 360},
    {"48", 480},   {"72", 720},
};

struct Style {
    const char* name;
    LONG weight;
    bool italic;
};

// Bold and italic occur here in all four combinations, so the search in Start finds exactly one
// entry for any weight and slant. The first entry is also the default when the caller gives no
// font.
constexpr Style kStyles[] = {
    {"常规", FW_NORMAL, false}, {"斜体", FW_NORMAL, true}, {"粗体", FW_BOLD, false}, {"粗斜体", FW_BOLD, true}};

struct NamedColor {
    const char* name;
    COLORREF color;
};

// The names are only labels. Start attaches each colour to its list item as item data, and
// ChosenColor reads it from there, so a name can change without touching the lookup.
constexpr NamedColor kColors[] = {
    {"黑色", RGB(0, 0, 0)},       {"褐红色", RGB(128, 0, 0)},   {"绿色", RGB(0, 128, 0)},
    {"橄榄色", RGB(128, 128, 0)}, {"深蓝色", RGB(0, 0, 128)},   {"紫色", RGB(128, 0, 128)},
    {"深青色", RGB(0, 128, 128)}, {"灰色", RGB(128, 128, 128)}, {"银色", RGB(192, 192, 192)},
    {"红色", RGB(255, 0, 0)},     {"酸橙色", RGB(0, 255, 0)},   {"黄色", RGB(255, 255, 0)},
    {"蓝色", RGB(0, 0, 255)},     {"紫红色", RGB(255, 0, 255)}, {"水绿色", RGB(0, 255, 255)},
    {"白色", RGB(255, 255, 255)},
};

// The faces documents name, as the drawing layer maps them.
constexpr const char* kDocumentFaces[] = {"宋体",   "新宋体",        "仿宋",          "楷体",
                                          "隶书",   "黑体",          "微软雅黑",      "幼圆",
                                          "Arial",  "Tahoma",        "Verdana",       "MS Sans Serif",
                                          "Times New Roman", "Courier New", "Lucida Console"};

// Borrows the caller's record and does not own it. ChooseFont sets the pointer before the dialog
// runs, Start reads the record and Commit writes it.
struct FontState {
    CHOOSEFONT* choose = nullptr;
};

// The size typed or chosen, in tenths of a point; 0 when the text names none.
int SizeOf(const std::string& text) {
    // Listed names win over number parsing. A text such as 10.5 matches no entry and goes on to
    // strtod.
    for (const NamedSize& size : kSizes)
        if (text == size.name)
            return size.tenths;
    char* end = nullptr;
    const double points = std::strtod(text.c_str(), &end);
    // An empty text needs its own test, because strtod then leaves end at the terminator just as
    // after a full parse. The test on *end refuses trailing characters, as in 12pt, and !(points >
    // 0) refuses NaN along with zero and negative numbers.
    if (text.empty() || *end != '\0' || !(points > 0) || points > 1638)
        return 0;
    // Rounds to the nearest tenth: 10.54 gives 105. A value as small as 0.04 rounds to 0 and so
    // counts as no size.
    return static_cast<int>(std::lround(points * 10));
}

std::string Text(HWND dialog, int id) {
    return ui::GetWindowText(GetDlgItem(dialog, id)).str();
}

// Matches the whole text and returns a pointer into kStyles, which stays valid for the life of the
// program. A text that is no style name gives null, which makes ReadChoice fail.
const Style* StyleOf(const std::string& text) {
    for (const Style& style : kStyles)
        if (text == style.name)
            return &style;
    return nullptr;
}

void Fill(HWND dialog, int id, const std::vector<std::string>& items) {
    for (const std::string& item : items)
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// The dialog's choice as a font description (face, height at the given resolution, style).
bool ReadChoice(HWND dialog, int dpi, LOGFONT* font, int* tenths) {
    const std::string face = Text(dialog, IDC_FONT_FACE);
    const Style* style = StyleOf(Text(dialog, IDC_FONT_STYLE));
    *tenths = SizeOf(Text(dialog, IDC_FONT_SIZE));
    // On failure *font is left untouched, so callers may pass an uninitialised record but must not
    // use it after false. *tenths has been written by then in either case.
    if (face.empty() || !style || *tenths == 0)
        return false;
    *font = LOGFONT{};
    // There are 720 tenths of a point to the inch, so 105 tenths at 96 dpi give 105 * 96 / 720 =
    // 14, stored as -14. The negative sign asks for a character height instead of a cell height.
    font->lfHeight = -MulDiv(*tenths, dpi, 720);
    font->lfWeight = style->weight;
    font->lfItalic = style->italic ? 1 : 0;
    font->lfUnderline = IsDlgButtonChecked(dialog, IDC_FONT_UNDERLINE) ? 1 : 0;
    font->lfStrikeOut = IsDlgButtonChecked(dialog, IDC_FONT_STRIKEOUT) ? 1 : 0;
    font->lfCharSet = GB2312_CHARSET;
    // A face name longer than the field is cut to fit, and the result keeps its terminator.
    std::snprintf(font->lfFaceName, sizeof(font->lfFaceName), "%s", face.c_str());
    return true;
}

COLORREF ChosenColor(HWND dialog) {
    // A negative index means that no colour is selected, which happens when the caller's colour is
    // not in kColors. Black stands in for it.
    const LRESULT index = SendDlgItemMessage(dialog, IDC_FONT_COLOR, CB_GETCURSEL, 0, 0);
    return index < 0 ? RGB(0, 0, 0)
                     : static_cast<COLORREF>(
                           SendDlgItemMessage(dialog, IDC_FONT_COLOR, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void DrawSample(HWND dialog, const DRAWITEMSTRUCT* item) {
    // The background is painted before the choice is read, so an incomplete choice, such as a
    // half-typed style, leaves an empty sample and not the previous one.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    LOGFONT font;
    int tenths = 0;
    if (!ReadChoice(dialog, 96, &font, &tenths))
        return;
    HFONT sample = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(item->hDC, sample);
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, ChosenColor(dialog));
    RECT area = item->rcItem;
    DrawText(item->hDC, "中文字体 AaBbYyZz", -1, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    // The old font goes back into the DC first, because a GDI object must not be deleted while it
    // is selected.
    SelectObject(item->hDC, old);
    DeleteObject(sample);
}

void Start(HWND dialog, FontState& state) {
    CHOOSEFONT* choose = state.choose;
    Fill(dialog, IDC_FONT_FACE, ui::FontDialogFaces());
    for (const Style& style : kStyles)
        SendDlgItemMessage(dialog, IDC_FONT_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style.name));
    for (const NamedSize& size : kSizes)
        SendDlgItemMessage(dialog, IDC_FONT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size.name));
    for (const NamedColor& color : kColors) {
        // The reply to CB_ADDSTRING tells where the item landed, so the colour is attached to the
        // right item even if the box orders its items itself.
        const LRESULT index = SendDlgItemMessage(dialog, IDC_FONT_COLOR, CB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(color.name));
        SendDlgItemMessage(dialog, IDC_FONT_COLOR, CB_SETITEMDATA, static_cast<WPARAM>(index), color.color);
        // Only the low three bytes hold the colour channels. The mask keeps a set top byte in the
        // caller's value from spoiling the comparison.
        if (color.color == (choose->rgbColors & 0xFFFFFF))
            SendDlgItemMessage(dialog, IDC_FONT_COLOR, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    // The controls are hidden, not removed. The underline and strike-out boxes are still set from
    // the caller's font below and read by ReadChoice, so those two attributes pass through a
    // dialog that does not show them.
    if (!(choose->Flags & CF_EFFECTS))
        for (int id : {IDC_FONT_STRIKEOUT, IDC_FONT_UNDERLINE, IDC_FONT_COLOR})
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    std::string face = "宋体";
    int tenths = 105;
    const Style* style = &kStyles[0];
    if ((choose->Flags & CF_INITTOLOGFONTSTRUCT) && choose->lpLogFont) {
        const LOGFONT& font = *choose->lpLogFont;
        // strnlen bounds the read at the size of the field, in case the caller's name fills it
        // without a terminator.
        face = std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName)));
        // A height of 0 names no size and keeps the default of 10.5 points. Otherwise this
        // reverses the formula in ReadChoice: -14 at 96 dpi gives 14 * 720 / 96 = 105 tenths.
        // Commit takes its resolution in the same way, so the size survives a round trip.
        if (font.lfHeight != 0) {
            const int dpi = choose->hDC ? GetDeviceCaps(choose->hDC, LOGPIXELSY) : 96;
            tenths = MulDiv(std::abs(font.lfHeight), 720, dpi);
        }
        // The weight is reduced to bold or not bold at FW_BOLD, so a weight of 600 shows as 常规 and
        // is returned as FW_NORMAL.
        for (const Style& candidate : kStyles)
            if ((font.lfWeight >= FW_BOLD) == (candidate.weight >= FW_BOLD) &&
                (font.lfItalic != 0) == candidate.italic)
                style = &candidate;
        CheckDlgButton(dialog, IDC_FONT_UNDERLINE, font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_FONT_STRIKEOUT, font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    }
    SetDlgItemText(dialog, IDC_FONT_FACE, face.c_str());
    SetDlgItemText(dialog, IDC_FONT_STYLE, style->name);
    // The division is done in floating point so that 105 becomes 10.5 and the half point is not
    // lost.
    SetDlgItemText(dialog, IDC_FONT_SIZE, crt::FormatGeneral(tenths / 10.0, 6).c_str());
}

// OK: the choice must name a font (with CF_FORCEFONTEXIST one of the list) and a size within the
// limits; then the caller's record gets it.
void Commit(HWND dialog, FontState& state) {
    CHOOSEFONT* choose = state.choose;
    const int dpi = choose->hDC ? GetDeviceCaps(choose->hDC, LOGPIXELSY) : 96;
    LOGFONT font;
    int tenths = 0;
    const std::string face = Text(dialog, IDC_FONT_FACE);
    // Starting at -1 searches the whole list. The result matters only with CF_FORCEFONTEXIST;
    // without it any face that is not empty is accepted.
    const bool known = SendDlgItemMessage(dialog, IDC_FONT_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(face.c_str())) >= 0;
    if (face.empty() || ((choose->Flags & CF_FORCEFONTEXIST) && !known)) {
        MessageBox(dialog, "没有该名称的字体。\n请从字体列表中选择字体。", "字体", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An empty face has been refused above, so a failure here comes from the style or the size, as
    // the message says. Returning without EndDialog keeps the dialog open for another try.
    if (!ReadChoice(dialog, dpi, &font, &tenths)) {
        MessageBox(dialog, "请从列表中选择字形和大小。", "字体", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The limits are whole points, so they are scaled up to tenths. With a maximum of 72, a size
    // of 72.5 (725) is refused, whereas dividing 725 by 10 would cut it to 72 and let it pass.
    if ((choose->Flags & CF_LIMITSIZE) &&
        (tenths < choose->nSizeMin * 10 || tenths > choose->nSizeMax * 10)) {
        const std::string text = crt::Format("大小必须介于 %d 和 %d 之间。", choose->nSizeMin, choose->nSizeMax);
        MessageBox(dialog, text.c_str(), "字体", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The caller's record is written only from here on, after all checks, so a refused choice
    // changes nothing in it.
    if (choose->lpLogFont)
        *choose->lpLogFont = font;
    choose->iPointSize = tenths;
    if (choose->Flags & CF_EFFECTS)
        choose->rgbColors = ChosenColor(dialog);
    constexpr WORD kScreen = 0x2000, kBold = 0x0100, kItalic = 0x0200, kRegular = 0x0400;
    // The regular bit is set only when the font is neither bold nor italic: a plain font gives
    // 0x2400, a bold italic one 0x2300.
    choose->nFontType = static_cast<WORD>(kScreen | (font.lfWeight >= FW_BOLD ? kBold : 0) |
                                          (font.lfItalic ? kItalic : 0) |
                                          (font.lfWeight < FW_BOLD && !font.lfItalic ? kRegular : 0));
    EndDialog(dialog, IDOK);
}

INT_PTR FontProc(FontState& state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Start(dialog, state);
        return TRUE;
    case WM_DRAWITEM:
        // Owner-draw requests for other controls are answered as handled without drawing anything.
        if (wParam == static_cast<WPARAM>(IDC_FONT_SAMPLE))
            DrawSample(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            Commit(dialog, state);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            // Any change redraws the sample.
            InvalidateRect(GetDlgItem(dialog, IDC_FONT_SAMPLE), nullptr, TRUE);
            // The command still counts as unhandled, although the sample has been invalidated.
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

BOOL ChooseFont(CHOOSEFONT* choose) {
    // The size is checked before any other field is read, since a smaller record may lack them. A
    // larger one is accepted, and a null pointer reports the same error.
    if (!choose || choose->lStructSize < sizeof(CHOOSEFONT)) {
        ui::impl::SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // The procedure below captures the shared pointer by value, so the state lives as long as any
    // copy of that procedure.
    auto state = std::make_shared<FontState>();
    state->choose = choose;
    ui::impl::CommonDialogCall call;
    call.kind = ui::CommonDialogKind::Font;
    call.instance = choose->hInstance;
    // The template name, like the hook below, counts only when its flag is set; otherwise the
    // field is ignored whatever it holds.
    call.callerTemplate = (choose->Flags & CF_ENABLETEMPLATE) ? choose->lpTemplateName : nullptr;
    call.ownTemplate = "FONTDLG";
    call.owner = choose->hwndOwner;
    call.hook = (choose->Flags & CF_ENABLEHOOK) ? choose->lpfnHook : nullptr;
    call.record = reinterpret_cast<LPARAM>(choose);
    call.proc = [state](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return FontProc(*state, dialog, message, wParam, lParam);
    };
    return ui::impl::RunCommonDialog(std::move(call)) ? TRUE : FALSE;
}

namespace ui {

std::vector<std::string> FontDialogFaces() {
    // The list is built once, on the first call, and each call returns a copy. Fonts installed
    // later do not appear until the program starts again.
    static const std::vector<std::string> faces = [] {
        // The set merges a document face with an installed family of the same name. If fontconfig
        // cannot load its configuration, the document faces alone make up the list.
        std::set<std::string> unique(std::begin(kDocumentFaces), std::end(kDocumentFaces));
        if (FcConfig* config = FcInitLoadConfigAndFonts()) {
            FcPattern* pattern = FcPatternCreate();
            FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
            if (FcFontSet* set = FcFontList(config, pattern, objects)) {
                for (int i = 0; i < set->nfont; ++i) {
                    FcChar8* family = nullptr;
                    // Only the first family name of each pattern is taken. The string belongs to
                    // the pattern, so it is copied into the set before FcFontSetDestroy frees it.
                    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                        unique.insert(reinterpret_cast<const char*>(family));
                }
                FcFontSetDestroy(set);
            }
            FcObjectSetDestroy(objects);
            FcPatternDestroy(pattern);
            FcConfigDestroy(config);
        }
        std::vector<std::string> sorted(unique.begin(), unique.end());
        // The set is ordered by bytes; this sort replaces that with the order CompareItemText
        // defines.
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return impl::CompareItemText(a, b) < 0;
        });
        return sorted;
    }();
    return faces;
}

} // namespace ui
