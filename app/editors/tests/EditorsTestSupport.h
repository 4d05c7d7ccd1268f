// Fixtures of the table editors' tests: the views' hosting frame and sample estimate with the
// editors' resources registered as well, and tables and towers built in code.
#pragma once

#include "app/views/tests/ViewsTestSupport.h"

#include "platform/mfc/View.h"
#include "platform/ui/Window.h"

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

class CGridCtrl;
class CVirtualGridCtrl;
class CObject;
struct CRuntimeClass;
class CWnd;
class GtView;
class ZlyslbView;
class clb;
class gj;
class gt;
class xm;
class zzcl;

namespace editorstest {

// Registers the program's resource module with the views' and the editors' parts (once).
void RegisterEditorResources();

// A line with a code and a quantity.
zzcl* MakeLine(const char* code, float quantity = 0);
// A table of lines coded by the texts, and `columns` tower-group columns whose values for line i
// are 100 × (column + 1) + i.
clb* MakeTable(std::initializer_list<const char*> codes, int columns);
// The codes of the table's lines, and one column's values, in order.
std::vector<std::string> CodesOf(const clb& table);
std::vector<float> ValuesOf(const clb& table, int column);
// Whether every column holds exactly one value per line.
bool ColumnsParallel(const clb& table);

// Clicks the owner's button; with a file: answers the file dialog it opens with the path, FALSE
// when none opened.
void ClickButton(ui::TestDriver& driver, CWnd& owner, unsigned id);
bool ClickWithFile(ui::TestDriver& driver, CWnd& owner, unsigned id, const std::string& path);
// A finished in-place edit of the cell, told to the grid's owner as the grid does.
void EndCellEdit(CWnd& owner, CGridCtrl& grid, unsigned id, int row, int col, const char* text);

// The texts a window draws when it paints its client area (WM_PRINTCLIENT into a recording
// context), each "x,y text" with the left and top of the text in whole pixels.
std::vector<std::string> DrawnTexts(HWND window);
// Only the texts, in drawing order.
std::vector<std::string> DrawnWords(HWND window);
// How many pixels of the row's cells on the screen (the painted surface of the grid's top-level
// window) differ from the grid painting itself now: 0 when the screen shows the row as it is.
int RowPixelsNotOnScreen(CGridCtrl& grid, int row);

// A grid of a view just opened, as the mouse and the keys reach it: a cell's rectangle and text
// by grid row and column, its column count, and a scroll that brings a cell into sight.
struct PasteGrid {
    HWND window = nullptr;
    std::function<RECT(int row, int col)> cellRect;
    std::function<std::string(int row, int col)> text;
    int columns = 0;
    std::function<void(int row, int col)> reveal;
    // Chooses the row's cells but its number (the outline's grids); null where the row copied by
    // its number is the row's text.
    std::function<void(int row)> chooseCells = nullptr;
};
PasteGrid OfGrid(CVirtualGridCtrl& grid);
PasteGrid OfGrid(CGridCtrl& grid);

// A tower of the document (its next id) with geology 坚土, type 双杆(带拉线) and `items` earthwork
// items "<name>-<i>", each a 1 m³ straight pit of one pit per foundation, computed.
gt* MakeEarthTower(CLombDoc& doc, const char* name, int foundations, int items);
// The tower N12 of 3 foundations and one earthwork item, with one component "基础" (quantity 1)
// holding a line M1 of 2 at 10 a unit.
gt* MakePartsTower(CLombDoc& doc);

// Answers the next tower or material-table choice dialog (by its caption): ticks the items at the
// indexes, chooses the mode (0 replace, 1 append) and presses "生成"; the texts of its items go
// to `shown` when given. A dialog that stays open (it refused) is then cancelled.
void AnswerChoiceDialog(ui::TestDriver& driver, const char* caption, std::vector<int> ticked,
                        int mode, std::vector<std::string>* shown = nullptr);

// A view of the document that notes the cursor shown whenever the document announces a change, and
// how many announcements there were.
class CursorWatch : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM, CObject*) override;
    std::set<WORD> shapes;
    int updates = 0;
};

// A hosted editor view over the sample estimate.
class EditorViewTest : public viewstest::HostedViewTest {
public:
    using viewstest::HostedViewTest::PathOf;
    void SetUp() override;
    // Answers the next message box with the button.
    void Answer(int button) { driver.AnswerMessageBox(button); }
    // Inserts the first material of the sample library whose name holds the text through the
    // materials picker, as a double-click in its list does; FALSE when it inserted nothing.
    bool PickMaterial(const char* text);
    // The tower of MakePartsTower made the current tower and shown on the tab of a tower view,
    // its component focused.
    GtView* OpenPartsTower(int tab);
    // A view of the class on the document, its grid's list node selected as the tree does.
    CView* OpenList(const CRuntimeClass* viewClass, const CObject* group);
    // Grids of two records of their own, their views opened: the first fee table's items, the
    // table's lines (the table added to the document), the item's quota rows, the summary of
    // the first two sub-projects, the first sub-project's items, a tower's earthwork and an
    // earthwork table of two items of a tower of that name, and the lines of the first component
    // of the tower of OpenPartsTower with a second line M2.
    PasteGrid OpenFeeItems();
    PasteGrid OpenMaterialLines(clb* table);
    PasteGrid OpenQuotaRows(xm* item);
    PasteGrid OpenSubProjects();
    PasteGrid OpenProjectItems();
    PasteGrid OpenTowerEarthwork(const char* tower);
    PasteGrid OpenEarthworkTable(const char* tower);
    PasteGrid OpenComponentLines();
    // The estimate's towers replaced by two new ones, their list open; the tower of
    // OpenPartsTower with a second component, its components grid.
    PasteGrid OpenTowerList();
    PasteGrid OpenComponents();
    // The terrain table with two rows of its own after its built-in rows.
    PasteGrid OpenTerrainRows();
    // A new transport table of two lines, its view shown on the page.
    ZlyslbView* OpenTransport(int page);
    // The view's frame closed, when one is open.
    void CloseFrame();
    // A click on the cell, scrolled into sight first as a person scrolls to it, and never taken
    // for a double click with the click before.
    void ClickCell(const PasteGrid& grid, int row, int col);
    // The key pressed with Ctrl, and the text of the message it brings up; empty when none.
    std::string PressWithCtrl(char key);
    // The text put on the clipboard and pasted (Ctrl+V); the text of the message, as above.
    std::string PasteText(const std::string& text);
};

// Lines "<prefix>0", "<prefix>1" ..., each ended by a line feed.
std::string NumberedLines(const std::string& prefix, int count);
// The notice of a last sub-project that is another one now.
std::string LastSubProjectNotice(const std::string& now, const std::string& before);

} // namespace editorstest
