/*
 * Shows a report's design paper, margins and orientation in a modal dialog and stores the fields
 * back as one setup on OK. While the dialog is open, its controls hold the values: checks, the
 * preview and the final setup read them again each time. Paper sizes are kept in portrait, but the
 * fields show the page as turned, so width and length are swapped on the way in and on the way
 * out. m_filling marks the dialog's own writes to the fields, so that only the user's input sets
 * m_changed. Without a change, OK stores nothing and adds no undo step.
 */
#include "fvdes/control/PageSetupDialog.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/DesignerDialogs.h"
#include "fvdes/control/SurfaceStrings.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"
#include "reuse/PaneWindow.h"
#include "reuse/Units.h"
#include "reuse/WindowHelpers.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/CrtFormat.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace fvdes {

// The list stays empty when the default printer is not found; the dialog then offers the custom
// paper alone.
std::vector<FVPaperEntry> DefaultPrinterPapers() {
    std::vector<FVPaperEntry> papers;
    gdi::PrinterInfo printer;
    if (!gdi::FindPrinter(gdi::DefaultPrinterName(), printer))
        return papers;
    // The factor 100 takes tenths of a millimetre to 1/10000 cm: 2100 becomes 210000, which is 21
    // cm.
    for (const gdi::PaperInfo& paper : printer.papers)
        papers.push_back(FVPaperEntry{CString(paper.name.c_str()), paper.width * 100,
                                      paper.length * 100, paper.paper});
    return papers;
}

// Both sides must differ by less than 1000, so a difference of exactly 1 mm does not match. The
// size is compared as portrait and not tried the other way round. Where two papers are this close,
// the earlier one in the list wins.
int MatchPaper(const std::vector<FVPaperEntry>& papers, int width, int length) {
    for (size_t i = 0; i < papers.size(); ++i)
        if (std::abs(papers[i].width - width) < 1000 && std::abs(papers[i].length - length) < 1000)
            return static_cast<int>(i);
    return -1;
}

int ToTenThousandthsCm(double value, int unit) {
    // The cast cuts off the fraction, so 0.5 is added first to round sizes to the nearest step. A
    // product that comes out a hair below 297000 would otherwise become 296999.
    return static_cast<int>(FVReuse::ConvertUnitValue(value, unit, fvmuCm) * 10000 + 0.5);
}

double FromTenThousandthsCm(int value, int unit) {
    // Divided, not multiplied by 0.0001: 297000 gives 29.7 itself, the length stored documents
    // hold for an A4 page, not a neighbour of it.
    return FVReuse::ConvertUnitValue(value / 10000.0, fvmuCm, unit);
}

// The size is tested first, so a page that is too small is reported as such whatever its margins
// are. The limit of 0.5 is in the unit of the arguments, and a side of exactly 0.5 passes.
UINT CheckPageSetup(double width, double height, double top, double bottom, double left,
                    double right) {
    if (width < 0.5 || height < 0.5)
        return IDS_FVD_PAPER_TOO_SMALL;
    // A negative margin would print outside the paper: refused as margins that do not fit.
    if (top < 0 || bottom < 0 || left < 0 || right < 0)
        return IDS_FVD_MARGINS_TOO_LARGE;
    // Margins that just meet are refused too: 1 and 1 on a height of 2 leave nothing to print on.
    if (top + bottom >= height || left + right >= width)
        return IDS_FVD_MARGINS_TOO_LARGE;
    return 0;
}

namespace {

// The numeric edits take digits, the point, the signs and the editing keys; nothing else.
class CFVNumberEdit : public FVReuse::CFVPaneWindow {
public:
    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
        if (message != WM_CHAR)
            return false;
        const auto c = static_cast<unsigned>(wParam);
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' ||
                             c == '\b' || c == '\r' || c == '\t';
        // False hands the character on to the edit; true, with a result of 0, ends the message
        // here, so the character never reaches the text.
        if (allowed)
            return false;
        *result = 0;
        return true;
    }
};

constexpr int kPageSetupEdits[] = {IDC_PAGE_WIDTH, IDC_PAGE_HEIGHT, IDC_PAGE_TOP,
                                   IDC_PAGE_BOTTOM, IDC_PAGE_LEFT,  IDC_PAGE_RIGHT};

ui::DialogTemplate PageSetupTemplate() {
    using namespace ui;
    // The combo box must stay without CBS_SORT, because OnInit uses an index into m_papers as a
    // list position. The preview group box has an id of its own because PaintPreview measures it
    // to place the page.
    return DesignerDialogTemplate(300, 190, "页面设置", {
        GroupBox("纸张", -1, 7, 7, 160, 64),
        ComboBox(IDC_PAGE_PAPER, 14, 20, 146, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        LText("宽度:", -1, 14, 40, 30, 9),
        EditText(IDC_PAGE_WIDTH, 46, 38, 50, 13),
        LText("高度:", -1, 14, 56, 30, 9),
        EditText(IDC_PAGE_HEIGHT, 46, 54, 50, 13),
        GroupBox("方向", -1, 7, 76, 160, 30),
        AutoRadioButton("纵向", IDC_PAGE_PORTRAIT, 14, 88, 50, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("横向", IDC_PAGE_LANDSCAPE, 80, 88, 50, 10),
        GroupBox("页边距", -1, 7, 110, 160, 50),
        LText("上", -1, 14, 124, 10, 9),
        EditText(IDC_PAGE_TOP, 26, 122, 50, 13),
        LText("下", -1, 88, 124, 10, 9),
        EditText(IDC_PAGE_BOTTOM, 100, 122, 50, 13),
        LText("左", -1, 14, 142, 10, 9),
        EditText(IDC_PAGE_LEFT, 26, 140, 50, 13),
        LText("右", -1, 88, 142, 10, 9),
        EditText(IDC_PAGE_RIGHT, 100, 140, 50, 13),
        GroupBox("预览", IDC_PAGE_PREVIEW, 174, 7, 119, 153),
        DefPushButton("确定", IDOK, 186, 168, 50, 14),
        PushButton("取消", IDCANCEL, 243, 168, 50, 14),
    });
}

} // namespace

CFVPageSetupDialog::CFVPageSetupDialog(CFVReportDesign& report, std::vector<FVPaperEntry> papers)
    : m_report(report), m_papers(std::move(papers)) {}

INT_PTR CFVPageSetupDialog::DoModal() {
    RegisterSurfaceStrings();
    // Declared outside the window procedure, so that the subclass objects live until the modal
    // loop has ended.
    std::vector<std::unique_ptr<CFVNumberEdit>> edits;
    const ui::DialogTemplate dialog = PageSetupTemplate();
    CFVDesignerCore* core = m_report.Designer() ? m_report.Designer()->CorePointer() : nullptr;
    const CFVTypingHolding holding(core, *this);
    return DialogBoxIndirectParam(
        nullptr, &dialog, GetActiveWindow(),
        [this, &edits](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                m_dialog = window;
                // The edits are subclassed here, before OnMessage runs OnInit and fills them.
                for (int id : kPageSetupEdits) {
                    edits.push_back(std::make_unique<CFVNumberEdit>());
                    edits.back()->SubclassWindow(GetDlgItem(window, id));
                }
            }
            // WM_DESTROY reaches the dialog while its child windows still exist, so the edits can
            // be released from their subclass objects here.
            if (message == WM_DESTROY)
                for (auto& edit : edits)
                    edit->UnsubclassWindow();
            // OnMessage stores the window in m_dialog for each message, so clearing it has to come
            // after this call.
            const INT_PTR result = OnMessage(window, message, wParam);
            // A dialog that is gone holds nothing typed.
            if (message == WM_DESTROY)
                m_dialog = nullptr;
            return result;
        },
        0);
}

// An empty field reads as 0. For a width or height CheckPageSetup then refuses it as too small,
// while an empty margin simply means no margin.
double CFVPageSetupDialog::Read(int id) const {
    char text[31] = {};
    GetDlgItemText(m_dialog, id, text, sizeof text);
    return text[0] ? crt::atof(text) : 0.0;
}

void CFVPageSetupDialog::Write(int id, double value) {
    // Setting the text makes the edit send EN_CHANGE, just as typing does. Callers therefore set
    // m_filling around their writes.
    SetDlgItemText(m_dialog, id, crt::FormatFixed(value, 4).c_str());
}

// Gives the index into m_papers that the chosen item carries as its data. The custom item carries
// -1, and no selection gives -1 as well, so callers treat both as custom.
int CFVPageSetupDialog::SelectedEntry() const {
    const LRESULT selection = SendDlgItemMessage(m_dialog, IDC_PAGE_PAPER, CB_GETCURSEL, 0, 0);
    if (selection < 0)
        return -1;
    return static_cast<int>(
        SendDlgItemMessage(m_dialog, IDC_PAGE_PAPER, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
}

// The order matters: ShowPaperSize reads the combo box's selection and m_portrait, so both must be
// set before it runs. m_changed is cleared at the end, so a dialog that was only opened counts as
// unchanged.
void CFVPageSetupDialog::OnInit() {
    m_filling = true;
    HWND combo = GetDlgItem(m_dialog, IDC_PAGE_PAPER);
    FVReuse::SetComboDropHeight(combo, 12);
    for (size_t i = 0; i < m_papers.size(); ++i) {
        const LRESULT item = SendMessage(combo, CB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>(m_papers[i].name.c_str()));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
    }
    const CString custom = FVReuse::LoadModuleString(IDS_FVD_CUSTOM_PAPER);
    const LRESULT customItem =
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(custom.c_str()));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(customItem), static_cast<LPARAM>(-1));
    m_portrait = m_report.DesignPaperOrientation() == 1;
    const int unit = static_cast<int>(m_report.Unit());
    // The report's size goes through the same rounding to 1/10000 cm as the papers, so the unit it
    // is held in does not matter for the match.
    const int match =
        MatchPaper(m_papers, ToTenThousandthsCm(m_report.DesignPaperWidth().Units(), unit),
                   ToTenThousandthsCm(m_report.DesignPaperLength().Units(), unit));
    // Papers keep the printer's order in the list, the custom item last.
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(match >= 0 ? match : customItem), 0);
    ShowPaperSize();
    Write(IDC_PAGE_TOP, m_report.DesignTopMargin().Units());
    Write(IDC_PAGE_BOTTOM, m_report.DesignBottomMargin().Units());
    Write(IDC_PAGE_LEFT, m_report.DesignLeftMargin().Units());
    Write(IDC_PAGE_RIGHT, m_report.DesignRightMargin().Units());
    CheckDlgButton(m_dialog, m_portrait ? IDC_PAGE_PORTRAIT : IDC_PAGE_LANDSCAPE, BST_CHECKED);
    m_changed = false;
    m_filling = false;
}

// Fills width and height for the chosen item. A listed paper gives its own size and locks the two
// fields; the custom item unlocks them and starts from the size stored in the report, not from
// what was typed before.
void CFVPageSetupDialog::ShowPaperSize() {
    // The earlier value is put back at the end instead of false, because OnInit calls this while
    // it still has margins to write.
    const bool filling = m_filling;
    m_filling = true;
    const int entry = SelectedEntry();
    const int unit = static_cast<int>(m_report.Unit());
    double width = m_report.DesignPaperWidth().Units();
    double length = m_report.DesignPaperLength().Units();
    const bool custom = entry < 0 || entry >= static_cast<int>(m_papers.size());
    if (!custom) {
        width = FromTenThousandthsCm(m_papers[static_cast<size_t>(entry)].width, unit);
        length = FromTenThousandthsCm(m_papers[static_cast<size_t>(entry)].length, unit);
    }
    for (int id : {IDC_PAGE_WIDTH, IDC_PAGE_HEIGHT})
        SendDlgItemMessage(m_dialog, id, EM_SETREADONLY, custom ? FALSE : TRUE, 0);
    // Both sources are portrait sizes, so a 21 by 29.7 paper shows a width of 29.7 in landscape.
    if (!m_portrait)
        std::swap(width, length);
    Write(IDC_PAGE_WIDTH, width);
    Write(IDC_PAGE_HEIGHT, length);
    m_filling = filling;
    InvalidateRect(m_dialog, nullptr, TRUE);
}

// Turns the page in the fields: width and height change places and each margin moves on with its
// edge. Top 1, bottom 2, left 3 and right 4 become top 3, bottom 4, left 2 and right 1.
void CFVPageSetupDialog::OnOrientation(bool portrait) {
    m_changed = true;
    if (portrait != m_portrait) {
        m_portrait = portrait;
        const bool filling = m_filling;
        m_filling = true;
        // All six values are read before the first write, since each write replaces a value that
        // another field still needs.
        const double width = Read(IDC_PAGE_WIDTH);
        const double height = Read(IDC_PAGE_HEIGHT);
        const double top = Read(IDC_PAGE_TOP);
        const double bottom = Read(IDC_PAGE_BOTTOM);
        const double left = Read(IDC_PAGE_LEFT);
        const double right = Read(IDC_PAGE_RIGHT);
        Write(IDC_PAGE_WIDTH, height);
        Write(IDC_PAGE_HEIGHT, width);
        Write(IDC_PAGE_TOP, left);
        Write(IDC_PAGE_BOTTOM, right);
        Write(IDC_PAGE_LEFT, bottom);
        Write(IDC_PAGE_RIGHT, top);
        m_filling = filling;
    }
    InvalidateRect(m_dialog, nullptr, TRUE);
}

// The fields are checked as shown, so in landscape the top and bottom margins are measured against
// the turned height.
UINT CFVPageSetupDialog::CheckFields() const {
    return CheckPageSetup(Read(IDC_PAGE_WIDTH), Read(IDC_PAGE_HEIGHT), Read(IDC_PAGE_TOP),
                          Read(IDC_PAGE_BOTTOM), Read(IDC_PAGE_LEFT), Read(IDC_PAGE_RIGHT));
}

CString CFVPageSetupDialog::DescribeTyping() {
    if (!m_dialog)
        return CString();
    // Quotes the raw text and not the parsed number, so an empty or half-typed field is reported
    // as it stands.
    auto field = [this](int id) {
        char text[64] = {};
        GetDlgItemText(m_dialog, id, text, sizeof text);
        return "“" + CString(text) + "”";
    };
    char paper[256] = {};
    GetDlgItemText(m_dialog, IDC_PAGE_PAPER, paper, sizeof paper);
    const bool portrait = IsDlgButtonChecked(m_dialog, IDC_PAGE_PORTRAIT) == BST_CHECKED;
    return "页面设置里输入的纸张“" + CString(paper) + "”（" + (portrait ? "纵向" : "横向") +
           "），宽度" + field(IDC_PAGE_WIDTH) + "、高度" + field(IDC_PAGE_HEIGHT) + "，边距上" +
           field(IDC_PAGE_TOP) + "、下" + field(IDC_PAGE_BOTTOM) + "、左" + field(IDC_PAGE_LEFT) +
           "、右" + field(IDC_PAGE_RIGHT);
}

// As OnOk, on the design of a copy and without a word: refused where OnOk would refuse.
bool CFVPageSetupDialog::StoreTyping(CFVReportDesign& design) {
    // Nothing typed means nothing to store, which counts as success.
    if (!HasTyping())
        return true;
    if (CheckFields() != 0)
        return false;
    const FVPageSetup setup = ReadSetup();
    // The fit is tested against the design passed in, since that is the one about to take the
    // setup.
    if (!PageSetupMisfits(design, setup).IsEmpty())
        return false;
    design.StorePageSetup(setup);
    // The layout is renewed here, because RunPageSetup does so only for the designer it was called
    // with.
    if (CFVDesigner* designer = design.Designer())
        designer->RelayoutSurface();
    return true;
}

// True lets the dialog close. Both refusals come before the undo step is added, so a refused setup
// leaves neither an undo step nor a changed report.
bool CFVPageSetupDialog::OnOk() {
    if (!m_changed)
        return true;
    const UINT refusal = CheckFields();
    if (refusal != 0) {
        FVReuse::ShowMessageById(refusal, FVReuse::MB_ICONINFORMATION);
        return false;
    }
    const FVPageSetup setup = ReadSetup();
    // What fits the page now keeps fitting it: the dialog stays open and names what would not.
    if (const CString misfits = PageSetupMisfits(m_report, setup); !misfits.IsEmpty()) {
        FVReuse::ShowMessage(misfits, FVReuse::MB_ICONEXCLAMATION);
        return false;
    }
    // A new paper lays the bands out again, and every box anchored to both sides of its band takes
    // the new width: the undo step keeps the whole report, so that undoing gives back the boxes
    // as they stood and redoing the boxes as the new paper placed them.
    if (CFVDesigner* designer = m_report.Designer())
        designer->Core().UndoHistory().Add(std::make_unique<CFVReportUndo>(*designer));
    // The undo step has to be added before this call, while the report still has its old paper and
    // boxes.
    m_report.StorePageSetup(setup);
    return true;
}

FVPageSetup CFVPageSetupDialog::ReadSetup() const {
    FVPageSetup setup;
    char name[256] = {};
    GetDlgItemText(m_dialog, IDC_PAGE_PAPER, name, sizeof name);
    setup.paperName = name;
    const int entry = SelectedEntry();
    const int unit = static_cast<int>(m_report.Unit());
    // A custom size comes from the fields; a listed paper is converted from its entry again,
    // because the fields hold only four decimals. In inches, 21 cm would show as 8.2677 although
    // the value is 8.26771 and more.
    if (entry < 0 || entry >= static_cast<int>(m_papers.size())) {
        setup.paperSize = 256;
        setup.width = Read(IDC_PAGE_WIDTH);
        setup.length = Read(IDC_PAGE_HEIGHT);
        // Back to portrait: 30 by 20 typed in landscape is stored as width 20 and length 30.
        if (!m_portrait)
            std::swap(setup.width, setup.length);
    } else {
        const FVPaperEntry& paper = m_papers[static_cast<size_t>(entry)];
        setup.paperSize = paper.code;
        setup.width = FromTenThousandthsCm(paper.width, unit);
        setup.length = FromTenThousandthsCm(paper.length, unit);
    }
    setup.top = Read(IDC_PAGE_TOP);
    setup.bottom = Read(IDC_PAGE_BOTTOM);
    setup.left = Read(IDC_PAGE_LEFT);
    setup.right = Read(IDC_PAGE_RIGHT);
    // Portrait is 1 and landscape 2; OnInit takes anything but 1 as landscape.
    setup.orientation = IsDlgButtonChecked(m_dialog, IDC_PAGE_PORTRAIT) == BST_CHECKED ? 1 : 2;
    return setup;
}

// Draws the page to scale, centred in the preview box, with the margins marked at their corners.
// It reads the fields on each paint, so the picture follows the typing.
void CFVPageSetupDialog::PaintPreview(HDC dc) {
    HWND frame = GetDlgItem(m_dialog, IDC_PAGE_PREVIEW);
    if (!frame)
        return;
    RECT box{};
    GetWindowRect(frame, &box);
    // The frame's rectangle is in screen coordinates, but the drawing goes to the dialog's own
    // context.
    MapWindowPoints(nullptr, m_dialog, &box);
    InflateRect(&box, -16, -16);
    // Scaling by 1000 keeps three decimals in the whole numbers MulDiv needs. An empty or zero
    // side ends in the return below and leaves the preview blank.
    const int w = static_cast<int>(Read(IDC_PAGE_WIDTH) * 1000);
    const int h = static_cast<int>(Read(IDC_PAGE_HEIGHT) * 1000);
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    if (w < 1 || h < 1 || boxWidth < 1 || boxHeight < 1)
        return;
    int pageWidth = boxWidth;
    int pageHeight = boxHeight;
    // Compares the two aspect ratios without dividing, in 64 bits because a large typed size could
    // overflow an int. For a box of 100 by 200 and a page of 21 by 29.7, 2970000 is not above
    // 4200000: the page takes the full width of 100 and a height of 141.
    if (static_cast<long long>(boxWidth) * h > static_cast<long long>(boxHeight) * w)
        pageWidth = MulDiv(w, boxHeight, h);
    else
        pageHeight = MulDiv(h, boxWidth, w);
    RECT page{box.left + (boxWidth - pageWidth) / 2, box.top + (boxHeight - pageHeight) / 2, 0, 0};
    page.right = page.left + pageWidth;
    page.bottom = page.top + pageHeight;
    Rectangle(dc, page.left, page.top, page.right, page.bottom);
    // One scale serves all four margins, since the page keeps its proportions. With a page 100
    // pixels wide for 21 units, a margin of 2 is 10 pixels.
    auto offset = [&](int id) { return MulDiv(static_cast<int>(Read(id) * 1000), pageWidth, w); };
    const RECT margins{page.left + offset(IDC_PAGE_LEFT), page.top + offset(IDC_PAGE_TOP),
                       page.right - offset(IDC_PAGE_RIGHT), page.bottom - offset(IDC_PAGE_BOTTOM)};
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    HGDIOBJ old = SelectObject(dc, pen);
    const int saved = SaveDC(dc);
    // Keeps the marks inside the page's border when a margin is narrower than their 8 pixels.
    IntersectClipRect(dc, page.left + 1, page.top + 1, page.right - 1, page.bottom - 1);
    // An L of 8 pixels at each corner of the margins, pointing outward.
    const POINT corners[4][3] = {
        {{margins.left, margins.top - 8}, {margins.left, margins.top}, {margins.left - 8, margins.top}},
        {{margins.right, margins.top - 8}, {margins.right, margins.top}, {margins.right + 8, margins.top}},
        {{margins.left, margins.bottom + 8}, {margins.left, margins.bottom}, {margins.left - 8, margins.bottom}},
        {{margins.right, margins.bottom + 8}, {margins.right, margins.bottom}, {margins.right + 8, margins.bottom}},
    };
    for (const auto& corner : corners)
        Polyline(dc, corner, 3);
    // Restoring removes the clip but leaves the new pen selected, as it was selected before
    // SaveDC. The old pen must go back in before the new one can be deleted.
    RestoreDC(dc, saved);
    SelectObject(dc, old);
    DeleteObject(pen);
}

INT_PTR CFVPageSetupDialog::OnMessage(HWND dialog, UINT message, WPARAM wParam) {
    // Set before the switch, because OnInit and the other handlers reach the controls through it.
    m_dialog = dialog;
    switch (message) {
    case WM_INITDIALOG:
        OnInit();
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(dialog, &paint);
        PaintPreview(dc);
        EndPaint(dialog, &paint);
        return TRUE;
    }
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // A refusal leaves the dialog open with the fields as typed.
        if (OnOk())
            EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_PAGE_PAPER:
        if (code == CBN_SELCHANGE) {
            m_changed = true;
            ShowPaperSize();
        }
        return TRUE;
    case IDC_PAGE_PORTRAIT:
    case IDC_PAGE_LANDSCAPE:
        if (code == BN_CLICKED)
            OnOrientation(id == IDC_PAGE_PORTRAIT);
        return TRUE;
    default:
        // Typing in an edit arrives here. Changes the dialog writes itself are passed over through
        // m_filling.
        if (code == EN_CHANGE && !m_filling) {
            m_changed = true;
            InvalidateRect(dialog, nullptr, TRUE);
        }
        return FALSE;
    }
}

void RunPageSetup(CFVDesigner& designer) {
    CFVReportDesign* root = designer.Root();
    if (!root)
        return;
    CFVPageSetupDialog dialog(*root, DefaultPrinterPapers());
    // Both tests are needed: m_changed stays set when the user edits a field and then cancels.
    if (dialog.DoModal() == IDOK && dialog.IsChanged()) {
        designer.RelayoutSurface();
        designer.SetDirty();
    }
}

} // namespace fvdes
