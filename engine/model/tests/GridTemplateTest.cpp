// The detail grid in the template text: a grid with every block and values other than their
// defaults reads and writes back to the same text; cells are read into the right column even when
// names repeat; what does not read fails the load; every grid object crosses the designer's
// transfer unchanged.
#include "GridTestSupport.h"

#include "platform/com/TaskMem.h"

#include <functional>

using namespace fvtest;

namespace {

// The opening shared by the templates here. It leaves the Report block open, so whoever appends to
// it must close it with a final End. The order of lines and the tabs are those of the writer,
// because the full template is compared with saved text character by character.
const char* const kReportStart = "Object Report\n"
                                 "\tVersion='2.0'\n"
                                 "\tTitle='分项表'\n"
                                 "\tObject Font\n"
                                 "\t\tName='宋体'\n"
                                 "\t\tWeight=400\n"
                                 "\t\tCharset=134\n"
                                 "\tEnd\n"
                                 "\tObject Printer\n"
                                 "\t\tName='A4'\n"
                                 "\tEnd\n";

// A template in exactly the form the report saves, so reading and writing it must give the same
// string. That sets the rules for editing it: properties stay in the writer's order, indentation
// is by tabs, and a value equal to its default must not be added, since the writer would leave it
// out and the comparison would fail.
std::string GridTemplate() {
    // The fourth column has no name, and its cells refer to it by Column=''. Note has free cells
    // in both rows, and its content cell holds a control. In the title row G1 encloses Dept and
    // G2, and G2 encloses Amount. The text of Amount's title holds two carriage returns, the saved
    // form of a line break. The first group has filled sections, the second one mostly empty
    // sections.
    return std::string(kReportStart) + "\tObject DetailGrid\n"
                                       "\t\tName='明细'\n"
                                       "\t\tBackColor=0x00f0f0f0\n"
                                       "\t\tObject Font\n"
                                       "\t\t\tName='黑体'\n"
                                       "\t\t\tWeight=400\n"
                                       "\t\t\tCharset=134\n"
                                       "\t\tEnd\n"
                                       "\t\tBorderStyles=[DrawLeft|DrawBottom]\n"
                                       "\t\tBorderColor=Blue\n"
                                       "\t\tBorderWidth=2\n"
                                       "\t\tSelectionBackColor=Yellow\n"
                                       "\t\tSelectionForeColor=Red\n"
                                       "\t\tFixCols=1\n"
                                       "\t\tCenterView=F\n"
                                       "\t\tAlwaysShowHScrollBar=T\n"
                                       "\t\tAlwaysShowVScrollBar=T\n"
                                       "\t\tColumnMove=F\n"
                                       "\t\tColumnResize=F\n"
                                       "\t\tShowColLine=F\n"
                                       "\t\tShowRowLine=F\n"
                                       "\t\tColLineWidth=2\n"
                                       "\t\tRowLineWidth=3\n"
                                       "\t\tRowSelection=F\n"
                                       "\t\tBackgroundColor=White\n"
                                       "\t\tLineColor=Black\n"
                                       "\t\tPageColumnDirection=AcrossDown\n"
                                       "\t\tPageColumnCount=2\n"
                                       "\t\tPageColumnSpacing=0.5\n"
                                       "\t\tPrintAdaptMethod=Wrap\n"
                                       "\t\tPrintAdaptRepeat=F\n"
                                       "\t\tNewPage=BeforeAfter\n"
                                       "\t\tAppendBlankRow=T\n"
                                       "\t\tObject Recordset\n"
                                       "\t\t\tSkipQuery=T\n"
                                       "\t\t\tItems Field\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tName='Dept'\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tName='Amount'\n"
                                       "\t\t\t\t\tType=Float\n"
                                       "\t\t\t\t\tFormat='#,##0.00'\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\tEnd\n"
                                       "\t\tEnd\n"
                                       "\t\tItems Column\n"
                                       "\t\t\tItem\n"
                                       "\t\t\t\tName='Dept'\n"
                                       "\t\t\tEnd\n"
                                       "\t\t\tItem\n"
                                       "\t\t\t\tName='Amount'\n"
                                       "\t\t\t\tWidth=2.5\n"
                                       "\t\t\tEnd\n"
                                       "\t\t\tItem\n"
                                       "\t\t\t\tName='Note'\n"
                                       "\t\t\t\tVisible=F\n"
                                       "\t\t\tEnd\n"
                                       "\t\t\tItem\n"
                                       "\t\t\tEnd\n"
                                       "\t\tEnd\n"
                                       "\t\tObject ColumnContent\n"
                                       "\t\t\tName='内容'\n"
                                       "\t\t\tCanGrow=T\n"
                                       "\t\t\tBackColor=Silver\n"
                                       "\t\t\tHeight=0.7\n"
                                       "\t\t\tAdjustRowHeight=F\n"
                                       "\t\t\tAlternatingBackColor=LtGray\n"
                                       "\t\t\tKeepTogether=F\n"
                                       "\t\t\tRowsPerPage=20\n"
                                       "\t\t\tItems ColumnContentCell\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tColumn='Dept'\n"
                                       "\t\t\t\t\tDataField='Dept'\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tColumn='Amount'\n"
                                       "\t\t\t\t\tBackColor=Yellow\n"
                                       "\t\t\t\t\tObject Font\n"
                                       "\t\t\t\t\t\tName='Arial'\n"
                                       "\t\t\t\t\t\tWeight=400\n"
                                       "\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tCanGrow=T\n"
                                       "\t\t\t\t\tWordWrap=T\n"
                                       "\t\t\t\t\tTextAlign=MiddleRight\n"
                                       "\t\t\t\t\tForeColor=Red\n"
                                       "\t\t\t\t\tDataField='Amount'\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tColumn='Note'\n"
                                       "\t\t\t\t\tFreeCell=T\n"
                                       "\t\t\t\t\tCanShrink=T\n"
                                       "\t\t\t\t\tItems Control\n"
                                       "\t\t\t\t\t\tItem\n"
                                       "\t\t\t\t\t\t\tType=StaticBox\n"
                                       "\t\t\t\t\t\t\tName='备注'\n"
                                       "\t\t\t\t\t\t\tWidth=1\n"
                                       "\t\t\t\t\t\t\tHeight=0.3\n"
                                       "\t\t\t\t\t\t\tText='备注'\n"
                                       "\t\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tEnd\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tColumn=''\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\tEnd\n"
                                       "\t\tEnd\n"
                                       "\t\tObject ColumnTitle\n"
                                       "\t\t\tName='标题'\n"
                                       "\t\t\tHeight=1.2\n"
                                       "\t\t\tKeepTogether=F\n"
                                       "\t\t\tRepeatStyle=OnPage\n"
                                       "\t\t\tItems ColumnTitleCell\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tGroupTitle=T\n"
                                       "\t\t\t\t\tName='G1'\n"
                                       "\t\t\t\t\tItems ColumnTitleCell\n"
                                       "\t\t\t\t\t\tItem\n"
                                       "\t\t\t\t\t\t\tGroupTitle=F\n"
                                       "\t\t\t\t\t\t\tColumn='Dept'\n"
                                       "\t\t\t\t\t\t\tText='部门'\n"
                                       "\t\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\t\tItem\n"
                                       "\t\t\t\t\t\t\tGroupTitle=T\n"
                                       "\t\t\t\t\t\t\tName='G2'\n"
                                       "\t\t\t\t\t\t\tVisible=F\n"
                                       "\t\t\t\t\t\t\tItems ColumnTitleCell\n"
                                       "\t\t\t\t\t\t\t\tItem\n"
                                       "\t\t\t\t\t\t\t\t\tGroupTitle=F\n"
                                       "\t\t\t\t\t\t\t\t\tColumn='Amount'\n"
                                       "\t\t\t\t\t\t\t\t\tTextAlign=MiddleCenter\n"
                                       "\t\t\t\t\t\t\t\t\tText='金额\r\r（元）'\n"
                                       "\t\t\t\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\t\t\tText='合计'\n"
                                       "\t\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tBackColor=White\n"
                                       "\t\t\t\t\tText='分组'\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tGroupTitle=F\n"
                                       "\t\t\t\t\tColumn='Note'\n"
                                       "\t\t\t\t\tFreeCell=T\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tItem\n"
                                       "\t\t\t\t\tGroupTitle=F\n"
                                       "\t\t\t\t\tColumn=''\n"
                                       "\t\t\t\t\tEndEllipsis=T\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\tEnd\n"
                                       "\t\tEnd\n"
                                       "\t\tItems Group\n"
                                       "\t\t\tItem\n"
                                       "\t\t\t\tName='ByDept'\n"
                                       "\t\t\t\tByFields='Dept'\n"
                                       "\t\t\t\tObject GroupHeader\n"
                                       "\t\t\t\t\tName='组头'\n"
                                       "\t\t\t\t\tCanGrow=T\n"
                                       "\t\t\t\t\tBackColor=Aqua\n"
                                       "\t\t\t\t\tHeight=0.8\n"
                                       "\t\t\t\t\tKeepTogether=F\n"
                                       "\t\t\t\t\tNewPage=Before\n"
                                       "\t\t\t\t\tPrintGridBorder=F\n"
                                       "\t\t\t\t\tItems Control\n"
                                       "\t\t\t\t\t\tItem\n"
                                       "\t\t\t\t\t\t\tType=FieldBox\n"
                                       "\t\t\t\t\t\t\tWidth=2\n"
                                       "\t\t\t\t\t\t\tHeight=0.5\n"
                                       "\t\t\t\t\t\t\tDataField='Dept'\n"
                                       "\t\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tOccupyColumn=T\n"
                                       "\t\t\t\t\tGroupKeepTogether=All\n"
                                       "\t\t\t\t\tSameAsColumn=F\n"
                                       "\t\t\t\t\tIncludeFooter=T\n"
                                       "\t\t\t\t\tOccupiedColumns='Dept'\n"
                                       "\t\t\t\t\tVAlign=Middle\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tObject GroupFooter\n"
                                       "\t\t\t\t\tHeight=0.6\n"
                                       "\t\t\t\t\tItems Control\n"
                                       "\t\t\t\t\t\tItem\n"
                                       "\t\t\t\t\t\t\tType=SummaryBox\n"
                                       "\t\t\t\t\t\t\tWidth=2\n"
                                       "\t\t\t\t\t\t\tHeight=0.5\n"
                                       "\t\t\t\t\t\t\tDataField='Amount'\n"
                                       "\t\t\t\t\t\t\tSummaryFun=Avg\n"
                                       "\t\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tEnd\n"
                                       "\t\t\t\t\tPrintAtBottom=T\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\tEnd\n"
                                       "\t\t\tItem\n"
                                       "\t\t\t\tPageGroup=T\n"
                                       "\t\t\t\tObject GroupHeader\n"
                                       "\t\t\t\t\tNewPageColumn=After\n"
                                       "\t\t\t\t\tRepeatStyle=OnGroupHeader\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\t\tObject GroupFooter\n"
                                       "\t\t\t\tEnd\n"
                                       "\t\t\tEnd\n"
                                       "\t\tEnd\n"
                                       "\tEnd\n"
                                       "End\n";
}

// The text between the markers, with the markers.
std::string Block(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    // The search starts at the opening marker, so an earlier match of the closing one is ignored.
    // When the opening marker is missing, start is npos and this search finds nothing either.
    const size_t end = text.find(to, start);
    // A missing marker gives an empty string. Two empty results would compare equal, so a caller
    // also has to check that the block is there.
    if (start == std::string::npos || end == std::string::npos)
        return "";
    // The length runs to the end of the closing marker. In "ab[c]d" with the markers "[" and "]",
    // start is 2 and end is 4, so 4 + 1 - 2 = 3 characters are taken: "[c]".
    return text.substr(start, end + to.size() - start);
}

// The text an object writes in a designer transfer.
std::string TransferText(IFolvoReport* proxy, IFVObject* object) {
    // The transfer is opened and closed on the proxy, while the object writes itself in between.
    // The object is not told about the proxy, so _ObjSave has to stay between the two calls.
    EXPECT_EQ(proxy->_ObjSaveBegin(), S_OK);
    EXPECT_EQ(object->_ObjSave(), S_OK);
    BYTE* data = nullptr;
    ULONG count = 0;
    EXPECT_EQ(proxy->_ObjSaveEnd(&data, &count), S_OK);
    // Built with the count, so the buffer does not have to end in a zero byte.
    std::string text(reinterpret_cast<const char*>(data), count);
    // The buffer comes from the COM task allocator and is the caller's to free. The string above
    // already has its own copy.
    CoTaskMemFree(data);
    return text;
}

// The reverse of TransferText: the proxy is given the bytes and the object reads itself from them.
// The cast only satisfies the non-const parameter. The text belongs to the caller and stays alive
// for the whole transfer.
void TransferInto(IFolvoReport* proxy, const std::string& text, IFVObject* object) {
    EXPECT_EQ(proxy->_ObjLoadBegin(reinterpret_cast<BYTE*>(const_cast<char*>(text.data())),
                                   static_cast<ULONG>(text.size())),
              S_OK);
    EXPECT_EQ(object->_ObjLoad(), S_OK);
    // The object must use up the text. Data left over would mean that it stopped early, even
    // though _ObjLoad succeeded. The question is asked before _ObjLoadEnd closes the transfer.
    BOOL eof = FALSE;
    proxy->_ObjLoadEof(&eof);
    EXPECT_TRUE(eof);
    EXPECT_EQ(proxy->_ObjLoadEnd(), S_OK);
}

} // namespace

TEST(GridTemplateTest, GridWithEveryBlockReadsAndWritesBackTheSameText) {
    // Collects the message boxes that are shown, so the test can see that the load reported no
    // problem.
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    const std::string text = GridTemplate();
    ASSERT_TRUE(LoadText(report, text));
    EXPECT_TRUE(boxes.shown.empty());
    // The comparison covers the whole report, not just the grid: a lost, added or reordered line
    // anywhere fails it. It cannot show where a value ended up in the objects, which is what the
    // checks below are for.
    EXPECT_EQ(SaveText(report), text);

    // What the text says reached the objects.
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    // The trailing comma is not a slip: the last title cell belongs to the column without a name,
    // so nothing follows the comma.
    EXPECT_EQ(TitleTree(TopTitleCells(grid)), "G1[Dept,G2[Amount]],Note,");
    CComPtr<IFVColumn> amount;
    report->ColumnByName(CComBSTR("amount"), &amount);
    // The file holds two carriage returns here and the object holds a carriage return and a line
    // feed. The line break is decoded on load and encoded again on save, which is why the text
    // above still matches.
    EXPECT_EQ(TitleTextOf(amount), "金额\r\n（元）");
    CComPtr<IFVControl> note;
    // The static box inside the free content cell of Note, reached by its name through the report.
    report->ControlByName(CComBSTR("备注"), &note);
    EXPECT_TRUE(note);
}

// Checks colours that equal the grid's own. A writer that left them out as equal to the parent's
// would lose them if the rows of a loaded grid start with another colour.
TEST(GridTemplateTest, RowsAndSectionsWithTheGridsColoursKeepThemThroughSaveAndLoad) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    AddNamedColumn(grid, "A");
    CComPtr<IFVGroup> added = AddNamedGroup(grid, "G");
    // The rows were made with the report's colour; the grid and the rows then get another one.
    grid->put_BackColor(0x00123456);
    CComPtr<IFVGroupHeader> addedHeader;
    added->get_Header(&addedHeader);
    addedHeader->put_BackColor(0x00123456);
    CComPtr<IFVColumnContent> content;
    grid->get_ColumnContent(&content);
    content->put_BackColor(0x00123456);
    content->put_AlternatingBackColor(0x00123456);
    CComPtr<IFVColumnTitle> title;
    grid->get_ColumnTitle(&title);
    title->put_BackColor(0x00123456);

    CComPtr<IFolvoReport> copy = CreateReport();
    // The copy starts as a new report, so a colour that the text leaves out would come up there as
    // whatever the load gives it.
    ASSERT_TRUE(LoadText(copy, SaveText(report)));
    CComPtr<IFVDetailGrid> loaded;
    copy->get_DetailGrid(&loaded);
    // The pointers still hold the rows of the first grid. They are emptied and filled again, so
    // that the checks read the loaded grid.
    content = nullptr;
    loaded->get_ColumnContent(&content);
    title = nullptr;
    loaded->get_ColumnTitle(&title);
    OLE_COLOR color = 0;
    content->get_BackColor(&color);
    EXPECT_EQ(color, 0x00123456u);
    content->get_AlternatingBackColor(&color);
    EXPECT_EQ(color, 0x00123456u);
    title->get_BackColor(&color);
    EXPECT_EQ(color, 0x00123456u);
    CComPtr<IFVGroups> groups;
    loaded->get_Groups(&groups);
    CComPtr<IFVGroup> group;
    groups->get_Item(Index(1), &group);
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->get_BackColor(&color);
    EXPECT_EQ(color, 0x00123456u);
    // The loaded copy must also save the same text, which covers what is not read back one by one.
    EXPECT_EQ(SaveText(copy), SaveText(report));
}

TEST(GridTemplateTest, CellsOfColumnsWithRepeatedOrEmptyNamesComeBackToTheirOwnColumns) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    // Two columns share the name "x" and two have none. The data fields and titles differ, so each
    // cell can still be recognised after the load. If a name always led to its first column, the
    // second "x" and the fourth column would lose their values.
    AddNamedColumn(grid, "x", "first", "一");
    AddNamedColumn(grid, "x", "second", "二");
    AddNamedColumn(grid, "", "third", "三");
    AddNamedColumn(grid, "", "fourth", "四");

    CComPtr<IFolvoReport> copy = CreateReport();
    const std::string text = SaveText(report);
    ASSERT_TRUE(LoadText(copy, text));
    // Equal text alone would not be enough, because items written in column order could hide a
    // cell in the wrong column. The loop below asks each column for its own cells.
    EXPECT_EQ(SaveText(copy), text);
    CComPtr<IFVDetailGrid> loaded;
    copy->get_DetailGrid(&loaded);
    CComPtr<IFVColumns> columns;
    loaded->get_Columns(&columns);
    // Listed in column order. Columns count from 1 and these arrays from 0, hence i - 1 below.
    const char* fields[] = {"first", "second", "third", "fourth"};
    const char* titles[] = {"一", "二", "三", "四"};
    for (LONG i = 1; i <= 4; ++i) {
        CComPtr<IFVColumn> column;
        columns->get_Item(Index(i), &column);
        EXPECT_EQ(ContentFieldOf(column), fields[i - 1]);
        EXPECT_EQ(TitleTextOf(column), titles[i - 1]);
    }
}

// Items name their columns, and columns may share a name (in any letter case) or have none:
// each item takes the first column of its name that no item of its block has taken, and once
// every one has been, the first of the name again. Content and title items count apart, title
// items across the groups of the row.
TEST(GridTemplateTest, ItemsTakeTheColumnsOfTheirNameInTurn) {
    // The content items name x, none, X, x, x, none, none, with the fields d1 to d7. The columns
    // are x, X, none, x, none. So d1 goes to column 1, d2 to 3, d3 to 2, d4 to 4 and d6 to 5. When
    // d5 comes, the three x columns are taken and it returns to column 1; d7 returns to column 3
    // in the same way.
    const std::string text =
        std::string(kReportStart) +
        "\tObject DetailGrid\n"
        "\t\tItems Column\n"
        "\t\t\tItem\n\t\t\t\tName='x'\n\t\t\tEnd\n"
        "\t\t\tItem\n\t\t\t\tName='X'\n\t\t\tEnd\n"
        "\t\t\tItem\n\t\t\tEnd\n"
        "\t\t\tItem\n\t\t\t\tName='x'\n\t\t\tEnd\n"
        "\t\t\tItem\n\t\t\tEnd\n"
        "\t\tEnd\n"
        "\t\tObject ColumnContent\n"
        "\t\t\tItems ColumnContentCell\n"
        "\t\t\t\tItem\n\t\t\t\t\tColumn='x'\n\t\t\t\t\tDataField='d1'\n\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tColumn=''\n\t\t\t\t\tDataField='d2'\n\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tColumn='X'\n\t\t\t\t\tDataField='d3'\n\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tColumn='x'\n\t\t\t\t\tDataField='d4'\n\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tColumn='x'\n\t\t\t\t\tDataField='d5'\n\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tColumn=''\n\t\t\t\t\tDataField='d6'\n\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tColumn=''\n\t\t\t\t\tDataField='d7'\n\t\t\t\tEnd\n"
        "\t\t\tEnd\n"
        "\t\tEnd\n"
        "\t\tObject ColumnTitle\n"
        "\t\t\tItems ColumnTitleCell\n"
        "\t\t\t\tItem\n\t\t\t\t\tGroupTitle=T\n\t\t\t\t\tName='G1'\n"
        "\t\t\t\t\tItems ColumnTitleCell\n"
        "\t\t\t\t\t\tItem\n\t\t\t\t\t\t\tGroupTitle=F\n\t\t\t\t\t\t\tColumn='x'\n"
        "\t\t\t\t\t\t\tText='a'\n\t\t\t\t\t\tEnd\n"
        "\t\t\t\t\t\tItem\n\t\t\t\t\t\t\tGroupTitle=F\n\t\t\t\t\t\t\tColumn=''\n"
        "\t\t\t\t\t\t\tText='b'\n\t\t\t\t\t\tEnd\n"
        "\t\t\t\t\tEnd\n"
        "\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tGroupTitle=F\n\t\t\t\t\tColumn='X'\n\t\t\t\t\tText='c'\n"
        "\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tGroupTitle=T\n\t\t\t\t\tName='G2'\n"
        "\t\t\t\t\tItems ColumnTitleCell\n"
        "\t\t\t\t\t\tItem\n\t\t\t\t\t\t\tGroupTitle=F\n\t\t\t\t\t\t\tColumn='x'\n"
        "\t\t\t\t\t\t\tText='d'\n\t\t\t\t\t\tEnd\n"
        "\t\t\t\t\t\tItem\n\t\t\t\t\t\t\tGroupTitle=F\n\t\t\t\t\t\t\tColumn='X'\n"
        "\t\t\t\t\t\t\tText='e'\n\t\t\t\t\t\tEnd\n"
        "\t\t\t\t\tEnd\n"
        "\t\t\t\tEnd\n"
        "\t\t\t\tItem\n\t\t\t\t\tGroupTitle=F\n\t\t\t\t\tColumn=''\n\t\t\t\t\tText='f'\n"
        "\t\t\t\tEnd\n"
        "\t\t\tEnd\n"
        "\t\tEnd\n"
        "\tEnd\n"
        "End\n";
    CComPtr<IFolvoReport> report = CreateReport();
    ASSERT_TRUE(LoadText(report, text));
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    // Columns x, X, (none), x, (none): the fifth "x" item and the third unnamed one come back to
    // the first column of their name, as the second "X" title item does.
    const char* fields[] = {"d5", "d3", "d7", "d4", "d6"};
    // The title items run a to f through both groups. a takes column 1, b takes 3, c takes 2 and d
    // takes 4; e finds no free x and returns to column 1, replacing a; f takes 5. If the count
    // began anew in each group, d would land on column 1 instead.
    const char* titles[] = {"e", "c", "b", "d", "f"};
    for (LONG i = 1; i <= 5; ++i) {
        CComPtr<IFVColumn> column;
        columns->get_Item(Index(i), &column);
        EXPECT_EQ(ContentFieldOf(column), fields[i - 1]) << i;
        EXPECT_EQ(TitleTextOf(column), titles[i - 1]) << i;
    }
    // With the second argument TitleTree prints the texts instead of the names, which would not
    // tell these columns apart. G1 has lost its first cell: when e came back to column 1, it moved
    // that column's title cell into G2.
    EXPECT_EQ(TitleTree(TopTitleCells(grid), true), "G1[b],c,G2[d,e],f");
}

// Names may hold line breaks, which the text writes encoded; objects that name others by such a
// name (cells their column, a group its fields) find them again after a load.
TEST(GridTemplateTest, NamesWithLineBreaksStillNameTheirObjects) {
    // A carriage return and line feed in the middle of each name. Each one is used for a lookup
    // after the load, so the decoded name must equal the original to the byte.
    const char* const kColumn = "金额\r\n(元)";
    const char* const kField = "部门\r\n名称";
    const char* const kParameter = "工程\r\n名称";
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    // A plain column stands in front of the one with the line break. If the cells could not find
    // their column and fell back to the first, the checks below would read "first" instead of
    // "amount".
    AddNamedColumn(grid, "plain", "first", "一");
    AddNamedColumn(grid, kColumn, "amount", "合计\r\n金额");
    // The last argument is the field the group goes by, so the name with the line break is written
    // in the group as well as in the recordset.
    AddNamedGroup(grid, "分组\r\n一", kField);
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    // The out pointer for the new field is null because the test does not need the field itself;
    // the call succeeds without it.
    ASSERT_EQ(recordset->AddField(CComBSTR(kField), fvftString, nullptr), S_OK);
    CComPtr<IFVParameters> parameters;
    report->get_Parameters(&parameters);
    CComPtr<IFVParameter> parameter;
    ASSERT_EQ(parameters->Add(&parameter), S_OK);
    parameter->put_Name(CComBSTR(kParameter));

    const std::string text = SaveText(report);
    CComPtr<IFolvoReport> copy = CreateReport();
    ASSERT_TRUE(LoadText(copy, text));
    // Saving the copy again shows that encoding is stable: a name decoded wrongly would come out
    // as different text.
    EXPECT_EQ(SaveText(copy), text);

    CComPtr<IFVColumn> column;
    // ASSERT, because the two checks after it use the column that was found.
    ASSERT_EQ(copy->ColumnByName(CComBSTR(kColumn), &column), S_OK);
    EXPECT_EQ(ContentFieldOf(column), "amount");
    EXPECT_EQ(TitleTextOf(column), "合计\r\n金额");
    CComPtr<IFVField> loadedField;
    // The field is found through the report although it lives in the grid's recordset. The
    // parameter below belongs to the report itself.
    EXPECT_EQ(copy->FieldByName(CComBSTR(kField), &loadedField), S_OK);
    CComPtr<IFVParameter> loadedParameter;
    EXPECT_EQ(copy->ParameterByName(CComBSTR(kParameter), &loadedParameter), S_OK);
}

TEST(GridTemplateTest, TwoTitleItemsOfOneColumnLeaveItWhereTheSecondPutIt) {
    CComPtr<IFolvoReport> report = CreateReport();
    // The first item puts the title cell of A into G, the second names A again at the top level. B
    // has no title item at all.
    const std::string text = std::string(kReportStart) +
                             "\tObject DetailGrid\n"
                             "\t\tItems Column\n"
                             "\t\t\tItem\n\t\t\t\tName='A'\n\t\t\tEnd\n"
                             "\t\t\tItem\n\t\t\t\tName='B'\n\t\t\tEnd\n"
                             "\t\tEnd\n"
                             "\t\tObject ColumnTitle\n"
                             "\t\t\tItems ColumnTitleCell\n"
                             "\t\t\t\tItem\n\t\t\t\t\tGroupTitle=T\n\t\t\t\t\tName='G'\n"
                             "\t\t\t\t\tItems ColumnTitleCell\n"
                             "\t\t\t\t\t\tItem\n\t\t\t\t\t\t\tGroupTitle=F\n"
                             "\t\t\t\t\t\t\tColumn='A'\n\t\t\t\t\t\tEnd\n"
                             "\t\t\t\t\tEnd\n"
                             "\t\t\t\tEnd\n"
                             "\t\t\t\tItem\n\t\t\t\t\tGroupTitle=F\n\t\t\t\t\tColumn='A'\n"
                             "\t\t\t\tEnd\n"
                             "\t\t\tEnd\n"
                             "\t\tEnd\n"
                             "\tEnd\n"
                             "End\n";
    ASSERT_TRUE(LoadText(report, text));
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    // One column has one title cell, so the second item moves it instead of making another: B,G[A]
    // becomes B,G[],A. G stays although it is empty, and B, which no item mentions, stands in
    // front.
    EXPECT_EQ(TitleTree(TopTitleCells(grid)), "B,G[],A");
}

TEST(GridTemplateTest, BlocksThatDoNotReadFailTheLoad) {
    // A correct block with the single column A. The cases that use it can then fail only by the
    // row that follows, not for want of a column.
    const std::string columns =
        "\t\tItems Column\n\t\t\tItem\n\t\t\t\tName='A'\n\t\t\tEnd\n\t\tEnd\n";
    // Each entry is the inside of one DetailGrid block and breaks one rule, so a failure points at
    // that rule. The order of properties matters in cell items: the column, or GroupTitle for a
    // title item, has to come first, because it decides which cell the rest of the item is read
    // into.
    const std::string bad[] = {
        // A content item that does not start with the column, or names none.
        columns + "\t\tObject ColumnContent\n\t\t\tItems ColumnContentCell\n\t\t\t\tItem\n"
                  "\t\t\t\t\tFreeCell=T\n\t\t\t\tEnd\n\t\t\tEnd\n\t\tEnd\n",
        columns + "\t\tObject ColumnContent\n\t\t\tItems ColumnContentCell\n\t\t\t\tItem\n"
                  "\t\t\t\t\tColumn='Z'\n\t\t\t\tEnd\n\t\t\tEnd\n\t\tEnd\n",
        // A title item that does not start with GroupTitle.
        columns + "\t\tObject ColumnTitle\n\t\t\tItems ColumnTitleCell\n\t\t\t\tItem\n"
                  "\t\t\t\t\tName='G'\n\t\t\t\tEnd\n\t\t\tEnd\n\t\tEnd\n",
        // Sub-titles under a plain title cell.
        columns +
            "\t\tObject ColumnTitle\n\t\t\tItems ColumnTitleCell\n\t\t\t\tItem\n"
            "\t\t\t\t\tGroupTitle=F\n\t\t\t\t\tColumn='A'\n"
            "\t\t\t\t\tItems ColumnTitleCell\n\t\t\t\t\tEnd\n\t\t\t\tEnd\n\t\t\tEnd\n\t\tEnd\n",
        // A font block inside a column item, controls in a row, a block the grid does not know.
        "\t\tItems Column\n\t\t\tItem\n\t\t\t\tObject Font\n\t\t\t\tEnd\n\t\t\tEnd\n\t\tEnd\n",
        "\t\tObject ColumnContent\n\t\t\tItems Control\n\t\t\tEnd\n\t\tEnd\n",
        "\t\tObject GroupHeader\n\t\tEnd\n",
        "\t\tItems Group\n\t\t\tItem\n\t\t\t\tObject ColumnTitle\n\t\t\t\tEnd\n\t\t\tEnd\n"
        "\t\tEnd\n",
    };
    for (const std::string& body : bad) {
        // A new collector and a new report for each case, so the count of one message belongs to
        // this case and no grid is left from the case before.
        MessageBoxes boxes;
        CComPtr<IFolvoReport> report = CreateReport();
        const std::string text =
            std::string(kReportStart) + "\tObject DetailGrid\n" + body + "\tEnd\nEnd\n";
        EXPECT_FALSE(LoadText(report, text)) << body;
        // A failed load tells the user once, not once for each nested block it leaves. ASSERT
        // guards the access to the first message on the next line.
        ASSERT_EQ(boxes.shown.size(), 1u) << body;
        EXPECT_EQ(boxes.shown[0].text, "遇到无法解析的数据，读入报表模板数据失败。");
        CComPtr<IFVDetailGrid> grid;
        report->get_DetailGrid(&grid);
        // The report keeps no half-read grid, although the DetailGrid block had been opened before
        // the bad part was reached.
        EXPECT_FALSE(grid) << body;
    }
}

// Sends each kind of grid object from a full grid into a nearly bare one through the designer's
// transfer. After each step the two objects must write the same text, and at the end the two grids
// must.
TEST(GridTemplateTest, EveryGridObjectCrossesTheDesignerTransferUnchanged) {
    MessageBoxes boxes;
    CComPtr<IFolvoReport> source = CreateReport();
    ASSERT_TRUE(LoadText(source, GridTemplate()));
    // The target's grid has the same columns and nothing else.
    CComPtr<IFolvoReport> target = CreateReport();
    CComPtr<IFVDetailGrid> targetGrid = InsertGrid(target);
    // The names match those in the template, including the empty one, because cells refer to their
    // columns by name. The transferred rows would otherwise find no columns to go to.
    for (const char* name : {"Dept", "Amount", "Note", ""})
        AddNamedColumn(targetGrid, name);
    CComPtr<IFolvoReport> proxy;
    // One proxy, made from the source, carries the transfers in both directions, including those
    // that read or write objects of the target report.
    ASSERT_EQ(source->_CreateProxyReport(&proxy), S_OK);
    CComPtr<IFVDetailGrid> sourceGrid;
    source->get_DetailGrid(&sourceGrid);

    // Each kind of object, found in a grid: the source's and the target's of the same place.
    using Finder = std::function<CComPtr<IFVObject>(IFVDetailGrid*)>;
    // Gives a function that finds column n in whichever grid it is handed. The inner lambda is
    // returned and outlives this call, so it has to capture n by value.
    const auto column = [](LONG n) {
        return [n](IFVDetailGrid* grid) -> CComPtr<IFVColumn> {
            CComPtr<IFVColumns> columns;
            grid->get_Columns(&columns);
            CComPtr<IFVColumn> found;
            columns->get_Item(Index(n), &found);
            return found;
        };
    };
    // The first group of the grid. The source has one from the template. The target starts with
    // none, so the first request there adds it, and the later requests for the group, its header
    // and its footer find that same group again.
    const auto group = [](IFVDetailGrid* grid) {
        CComPtr<IFVGroups> groups;
        grid->get_Groups(&groups);
        CComPtr<IFVGroup> found;
        groups->get_Item(Index(1), &found);
        if (!found)
            groups->Add(&found);
        return found;
    };
    // The order matters. FindGroupTitleCell can find G2 in the target only after the title row,
    // which carries it, has been transferred, so the row stands before the group title cell. The
    // grid comes last and brings over whatever the single objects did not, such as the second
    // group.
    const std::pair<const char*, Finder> kinds[] = {
        {"column", [&](IFVDetailGrid* g) { return CComPtr<IFVObject>(column(2)(g)); }},
        {"content row",
         [](IFVDetailGrid* g) {
             CComPtr<IFVColumnContent> row;
             g->get_ColumnContent(&row);
             return CComPtr<IFVObject>(row);
         }},
        {"content cell",
         [&](IFVDetailGrid* g) {
             // The column pointer is a temporary that lives to the end of this statement, which is
             // long enough to fetch the cell; the cell is then held by its own pointer.
             CComPtr<IFVColumnContentCell> cell;
             column(2)(g)->get_ContentCell(&cell);
             return CComPtr<IFVObject>(cell);
         }},
        {"free content cell",
         [&](IFVDetailGrid* g) {
             // Column 3 is Note, whose content cell is free and holds a static box. This transfer
             // has to turn the target's ordinary cell into a free one and bring the control along.
             CComPtr<IFVColumnContentCell> cell;
             column(3)(g)->get_ContentCell(&cell);
             return CComPtr<IFVObject>(cell);
         }},
        {"title cell",
         [&](IFVDetailGrid* g) {
             // The title cell of Amount, with an alignment of its own and a line break in its
             // text.
             CComPtr<IFVColumnTitleCell> cell;
             column(2)(g)->get_TitleCell(&cell);
             return CComPtr<IFVObject>(cell);
         }},
        {"group", [&](IFVDetailGrid* g) { return CComPtr<IFVObject>(group(g)); }},
        {"group header",
         [&](IFVDetailGrid* g) {
             // A header with many values set and a field box inside, so both properties and
             // controls have to cross.
             CComPtr<IFVGroupHeader> header;
             group(g)->get_Header(&header);
             return CComPtr<IFVObject>(header);
         }},
        {"group footer",
         [&](IFVDetailGrid* g) {
             CComPtr<IFVGroupFooter> footer;
             group(g)->get_Footer(&footer);
             return CComPtr<IFVObject>(footer);
         }},
        {"title row",
         [](IFVDetailGrid* g) {
             CComPtr<IFVColumnTitle> row;
             g->get_ColumnTitle(&row);
             return CComPtr<IFVObject>(row);
         }},
        {"group title cell",
         [](IFVDetailGrid* g) {
             // G2 lies inside G1, so the search has to go below the top level in both grids.
             CComPtr<IFVColumnTitleCell> cell;
             g->FindGroupTitleCell(CComBSTR("G2"), &cell);
             return CComPtr<IFVObject>(cell);
         }},
        {"grid", [](IFVDetailGrid* g) { return CComPtr<IFVObject>(g); }},
    };
    for (const auto& [kind, find] : kinds) {
        // The text of the source object is the reference. It is loaded into the matching object of
        // the target, which then has to write exactly the same text.
        const std::string text = TransferText(proxy, find(sourceGrid));
        // Two objects that wrote nothing would also compare equal, so an empty text has to fail by
        // itself.
        EXPECT_FALSE(text.empty()) << kind;
        TransferInto(proxy, text, find(targetGrid));
        // The finder runs again instead of reusing the earlier pointer, so the object read here is
        // the one the target grid holds after the transfer.
        EXPECT_EQ(TransferText(proxy, find(targetGrid)), text) << kind;
    }
    // Cuts out the grid, because the reports differ outside it: the source has loaded a title, a
    // font and a printer block. The closing marker has a line break and a single tab, so it
    // matches the End of the grid and not the deeper ones, which have more tabs.
    const auto gridBlock = [](IFolvoReport* report) {
        return Block(SaveText(report), "\tObject DetailGrid\n", "\n\tEnd\n");
    };
    EXPECT_EQ(gridBlock(target), gridBlock(source));
    // Block gives an empty string when it finds no grid, and two of those would pass the
    // comparison above.
    EXPECT_NE(gridBlock(source), "");
    // Neither the first load nor any transfer may have shown a message.
    EXPECT_TRUE(boxes.shown.empty());
    // The proxy is ended by its own call while the source report it was made from is still alive.
    proxy->_DestroyProxyReport();
}
