/*
 * Gives the grid tests a parent window that plays the owner of a table, and a way to see where the
 * caret was reported. A notification reaches the window procedure, which finds the TableParent by
 * window handle; that object logs it, answers virtual-grid questions from its table data by
 * writing into the record, and then calls the test's own hook. The caret part swaps in a presenter
 * that notes each reported position, to be compared with a cell's or the caret's lower left
 * corner. The window map and the presenter are shared by the process, so both are undone in
 * destructors.
 */
#include "GridTestSupport.h"

#include "app/grid/GridCtrl.h"
#include "platform/base/CrtFormat.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/WindowClass.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace gridtest {

const std::vector<ListOpener>& ListOpeners() {
    static const std::vector<ListOpener> openers = {
        {"F4", VK_F4, ui::TestDriver::None},
        {"Alt+Down", VK_DOWN, ui::TestDriver::Alt},
        {"Alt+Up", VK_UP, ui::TestDriver::Alt},
    };
    return openers;
}

namespace {

constexpr const char* kParentClass = "GridTestParent";

// Declared ahead because the class registration names it, while its body needs the map defined
// after that.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterParentClass() {
    WNDCLASS info;
    // Each TableParent asks for the class, so only the first one registers it.
    if (GetClassInfo(nullptr, kParentClass, &info))
        return;
    info.lpfnWndProc = ParentProc;
    info.lpszClassName = kParentClass;
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(16)); // 3-D face + 1
    RegisterClass(&info);
}

// Holds a window from the end of its creation until its TableParent is destroyed. Notifications
// outside that span find no entry and go to DefWindowProc.
std::map<HWND, TableParent*>& Parents() {
    static std::map<HWND, TableParent*> parents;
    return parents;
}

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto found = Parents().find(hwnd);
        if (found != Parents().end())
            return found->second->OnNotifyFor(reinterpret_cast<NMHDR*>(lParam));
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Joins the numbers in the order given: the cell grid's log lines pass row then column, the
// virtual grid's pass column then row.
std::string Cell(int a, int b) {
    return std::to_string(a) + "," + std::to_string(b);
}

} // namespace

std::string TableData::Cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= static_cast<int>(cells.size()))
        return {};
    const auto& line = cells[static_cast<size_t>(row)];
    return col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : std::string();
}

// Grows the table just far enough, so rows may differ in length. On an empty table, setting row 2,
// column 1 makes three rows, the first two empty and the third with two texts. Negative positions
// are ignored.
void TableData::SetCell(int row, int col, const std::string& text) {
    if (row < 0 || col < 0)
        return;
    if (row >= static_cast<int>(cells.size()))
        cells.resize(static_cast<size_t>(row) + 1);
    auto& line = cells[static_cast<size_t>(row)];
    if (col >= static_cast<int>(line.size()))
        line.resize(static_cast<size_t>(col) + 1);
    line[static_cast<size_t>(col)] = text;
}

TableParent::TableParent() {
    RegisterParentClass();
    m_hwnd = CreateWindowEx(0, kParentClass, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400,
                            nullptr, nullptr, nullptr, nullptr);
    Parents()[m_hwnd] = this;
}

TableParent::~TableParent() {
    // Unmapped before the window goes, so that notifications sent during its destruction do not
    // reach an object being torn down.
    Parents().erase(m_hwnd);
    extra = nullptr;
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

// Keeps the order of arrival. The match is on the plain start of the line, so "ENDPASTEROW 1" also
// finds "ENDPASTEROW 12".
std::vector<std::string> TableParent::Heard(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : heard)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

LRESULT TableParent::OnNotifyFor(NMHDR* header) {
    codes.push_back(header->code);
    const UINT code = header->code;
    // The code decides which record type the header belongs to, so it must be tested before the
    // cast. The virtual grid's codes run downwards, with VGN_GETCELLDATA the highest of this range
    // and VGN_ENDPASTEROW the lowest.
    if (code <= VGN_GETCELLDATA && code >= VGN_ENDPASTEROW) {
        AnswerVirtualGrid(*reinterpret_cast<NMVGRID*>(header));
    } else if (code == LVN_BEGINLABELEDITA || code == LVN_ENDLABELEDITA ||
               code == LVN_ITEMCHANGED || code == LVN_ITEMCHANGING || code == LVN_BEGINDRAG ||
               code == GVN_BEGINPASTEROW || code == GVN_ENDPASTEROW) {
        const auto* record = reinterpret_cast<NMGRIDCTRL*>(header);
        const char* name = code == LVN_BEGINLABELEDITA ? "BEGINLABELEDIT "
                           : code == LVN_ENDLABELEDITA ? "ENDLABELEDIT "
                           : code == LVN_ITEMCHANGED   ? "ITEMCHANGED "
                           : code == LVN_ITEMCHANGING  ? "ITEMCHANGING "
                           : code == GVN_BEGINPASTEROW ? "BEGINPASTEROW "
                           : code == GVN_ENDPASTEROW   ? "ENDPASTEROW "
                                                       : "BEGINDRAG ";
        heard.push_back(name + Cell(record->iRow, record->iColumn));
    } else if (code == VGN_APPENDROWS) {
        const auto* record = reinterpret_cast<NMVGRID*>(header);
        heard.push_back("APPENDROWS " + std::to_string(record->row) + " of " +
                        std::to_string(record->col));
    } else if (code == GVN_APPENDROWS) {
        const auto* record = reinterpret_cast<NMGRIDCTRL*>(header);
        heard.push_back("APPENDROWS " + std::to_string(record->iRow) + " of " +
                        std::to_string(record->iColumn));
    }
    // Called last, so a test's hook sees the record with its answers filled in and can still
    // change them.
    if (extra)
        extra(header);
    return 0;
}

void TableParent::AnswerVirtualGrid(NMVGRID& record) {
    const int row = record.row;
    const int col = record.col;
    const std::string at = Cell(col, row);
    switch (record.hdr.code) {
    case VGN_GETCELLDATA:
        // Other kinds of cell data are left as the grid sent them.
        if (record.kind == VGCD_TEXT)
            record.text = data.Cell(row, col);
        break;
    case VGN_SETCELLTEXT: {
        std::string text = record.text.str();
        // In a number column the text is stored with two decimals and written back to the record:
        // "12.5" becomes "12.50", and text without a leading number becomes "0.00". An empty text
        // stays empty, so a cell can be cleared.
        if (data.numberColumns.count(col) && !text.empty()) {
            text = crt::FormatFixed(std::atof(text.c_str()), 2);
            record.text = text;
        }
        data.SetCell(row, col, text);
        heard.push_back("SETCELLTEXT " + at + " " + text);
        break;
    }
    case VGN_GETCHECKSTATE: {
        auto found = data.checks.find({row, col});
        record.checkState = found == data.checks.end() ? 0 : found->second;
        break;
    }
    case VGN_CHECKCLICK: {
        // A cell never clicked is created here as 0, so its first click checks it. Any state other
        // than 0 goes back to 0.
        int& state = data.checks[{row, col}];
        state = state ? 0 : 1;
        heard.push_back("CHECKCLICK " + at);
        break;
    }
    case VGN_GETREADONLY:
        // Written only for listed cells; for the rest the value the grid put in the record stands.
        if (data.readOnly.count({row, col}))
            record.readOnly = 1;
        break;
    case VGN_CANFOCUSCELL:
        if (data.refuseFocus.count({row, col}))
            record.allowed = 0;
        break;
    case VGN_GETPICKLIST: {
        auto found = data.pickLists.find(col);
        if (found == data.pickLists.end())
            break;
        // The column's list replaces whatever the record carried, while a column without one
        // leaves the record untouched.
        record.pickList.RemoveAll();
        for (const std::string& item : found->second)
            record.pickList.Add(CString(item));
        break;
    }
    case VGN_ROWCHANGED:
        // The focus row is asked for during the notification, which shows whether the grid had
        // already moved its focus by then. Without a callback the line says -1.
        heard.push_back("ROWCHANGED " + at + " focus " +
                        std::to_string(focusRowDuringRowChange ? focusRowDuringRowChange() : -1));
        break;
    case VGN_EDITBUTTON:
        heard.push_back("EDITBUTTON " + at);
        break;
    case VGN_RBUTTONDOWN:
        heard.push_back("RBUTTONDOWN " + at);
        break;
    case VGN_BEGINDRAGROWS:
        heard.push_back("BEGINDRAGROWS " + std::to_string(row) + "-" + std::to_string(col));
        break;
    case VGN_DROPROWS:
        heard.push_back("DROPROWS " + std::to_string(row) + " " + record.text.str());
        break;
    case VGN_SECTIONCLICK:
        heard.push_back("SECTIONCLICK");
        break;
    case VGN_BEGINPASTEROW:
        heard.push_back("BEGINPASTEROW " + std::to_string(row));
        break;
    case VGN_ENDPASTEROW:
        heard.push_back("ENDPASTEROW " + std::to_string(row));
        break;
    default:
        break;
    }
}

namespace {

// Leaves screen size and waiting to a null presenter and keeps only the last reported caret: its
// top-level window and its lower left corner.
class CaretRecorder final : public ui::Presenter {
public:
    explicit CaretRecorder(ToldCaret& told) : m_told(told) {}
    const char* Name() const override { return "caret recorder"; }
    SIZE ScreenSize() const override { return m_null->ScreenSize(); }
    bool Wait(long timeoutMs, std::span<pollfd> others) override {
        return m_null->Wait(timeoutMs, others);
    }
    void CaretMoved(HWND topLevel, const RECT& caret) override {
        m_told.top = topLevel;
        m_told.foot = POINT{caret.left, caret.bottom};
    }

private:
    // A reference into the ToldCaret, which therefore has to outlive this presenter.
    ToldCaret& m_told;
    std::unique_ptr<ui::Presenter> m_null = ui::CreateNullPresenter();
};

} // namespace

ToldCaret::ToldCaret() {
    ui::SetPresenter(std::make_unique<CaretRecorder>(*this));
}

ToldCaret::~ToldCaret() {
    // Replaces the recorder before the object it writes to is gone.
    ui::SetPresenter(ui::CreateNullPresenter());
}

// Turns the cell's lower left corner into coordinates of the top-level window, by way of the
// screen. A corner at screen (130, 250) under a window placed at (100, 200) gives (30, 50).
POINT CellFoot(HWND grid, const RECT& cell) {
    POINT foot{cell.left, cell.bottom};
    ClientToScreen(grid, &foot);
    RECT top{0, 0, 0, 0};
    GetWindowRect(GetAncestor(grid, GA_ROOT), &top);
    return POINT{foot.x - top.left, foot.y - top.top};
}

void ExpectToldAtCell(const ToldCaret& told, HWND grid, const RECT& cell) {
    // Without the focus on the grid the comparison would mean nothing, so the helper stops here;
    // the calling test itself goes on.
    ASSERT_EQ(GetFocus(), grid);
    EXPECT_EQ(told.top, GetAncestor(grid, GA_ROOT));
    const POINT foot = CellFoot(grid, cell);
    EXPECT_EQ(told.foot.x, foot.x);
    EXPECT_EQ(told.foot.y, foot.y);
}

void ExpectToldAtCaret(const ToldCaret& told) {
    RECT caret;
    // The call also fills the rectangle, so a mismatch stops the helper before the corner is
    // compared.
    ASSERT_EQ(ui::CaretInTopLevel(&caret), told.top);
    EXPECT_EQ(told.foot.x, caret.left);
    EXPECT_EQ(told.foot.y, caret.bottom);
}

// The order matters: Ctrl+Home scrolls back only because Ctrl+End has moved to the far end before
// it.
const std::vector<CellKey>& CellMovingKeys() {
    static const std::vector<CellKey> keys = {
        {"Down", VK_DOWN, ui::TestDriver::None},
        {"Right", VK_RIGHT, ui::TestDriver::None},
        {"End", VK_END, ui::TestDriver::None},
        {"Ctrl+End, scrolled", VK_END, ui::TestDriver::Ctrl},
        {"Ctrl+Home, scrolled back", VK_HOME, ui::TestDriver::Ctrl},
    };
    return keys;
}

} // namespace gridtest
