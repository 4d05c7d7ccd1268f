// Fixtures of the table editors' tests: the views' hosting frame and sample estimate with the
// editors' resources registered as well, and tables and towers built in code.
#pragma once

#include "app/views/tests/ViewsTestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

class clb;
class gj;
class gt;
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
};

} // namespace editorstest
