// The detail grid as the application and the designer reach it: its collections, columns, cells
// and title-cell groups, unit changes, and what a caller still holds after the grid lets go.
#include "GridTestSupport.h"

#include <cmath>
#include <functional>

using namespace fvtest;

namespace {

// One centimetre in inches, 1 / 2.54. It needs full double precision: EXPECT_DOUBLE_EQ allows a
// difference of four units in the last place, so a rounded 0.3937 would fail the unit test.
constexpr double kCmToInch = 0.39370078740157477;

// One collection as the shared rules see it: Item by an index, IndexByName.
struct CollectionUnderTest {
    // Goes into the failure messages, because one loop checks four collections and the line alone
    // would not tell them apart.
    const char* label;
    // Looks an item up and hands back its name. The string is left alone when the lookup fails.
    std::function<HRESULT(const VARIANT&, std::string*)> item;
    std::function<HRESULT(BSTR, LONG*)> indexByName;
};

template <class C, class I> CollectionUnderTest Describe(const char* label, CComPtr<C> collection) {
    return {label,
            [collection](const VARIANT& index, std::string* name) {
                CComPtr<I> item;
                const HRESULT hr = collection->get_Item(index, &item);
                // The name is read on success alone; a failed lookup has no item to ask.
                if (SUCCEEDED(hr))
                    *name = NameOf(item.p);
                return hr;
            },
            [collection](BSTR name, LONG* index) { return collection->IndexByName(name, index); }};
}

// A VARIANT holding a double, to show that a position need not arrive as an integer. VT_R8 owns no
// memory, so it can be returned by value and needs no VariantClear.
VARIANT Number(double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

} // namespace

TEST(DetailGridTest, InsertedGridIsOneObjectAndWritesOnlyItsChildBlocks) {
    CComPtr<IFolvoReport> report = CreateReport();
    // Colours equal to the report's are not written, whatever that colour is.
    report->put_BackColor(0x00112233);
    // The report's colour is set before this call, so the new grid comes up with it; the getter
    // below reads back 0x00112233. Asking for a second grid hands out the first one again.
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    CComPtr<IFVDetailGrid> again = InsertGrid(report);
    EXPECT_EQ(grid.p, again.p);
    OLE_COLOR color = 0;
    grid->get_BackgroundColor(&color);
    EXPECT_EQ(color, 0x00112233u);

    // The expected text has nothing between each inner Object and its End. A single property line
    // written for the grid or its three blocks would break the match.
    const std::string text = SaveText(report);
    EXPECT_NE(text.find("\tObject DetailGrid\n"
                        "\t\tObject Recordset\n"
                        "\t\tEnd\n"
                        "\t\tObject ColumnContent\n"
                        "\t\tEnd\n"
                        "\t\tObject ColumnTitle\n"
                        "\t\tEnd\n"
                        "\tEnd\n"),
              std::string::npos)
        << text;

    // After the deletion get_DetailGrid still answers S_OK but with a null pointer, so callers
    // have to test the pointer and not the result.
    EXPECT_EQ(report->DeleteDetailGrid(), S_OK);
    CComPtr<IFVDetailGrid> none;
    EXPECT_EQ(report->get_DetailGrid(&none), S_OK);
    EXPECT_FALSE(none);
}

// The names are chosen so that name and position disagree: "2" stands at position 1 and "1" at
// position 2. A lookup that mixed up the two meanings would return the wrong item instead of
// passing by luck.
TEST(DetailGridTest, CollectionsFindItemsByNumberAndByName) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    for (const char* name : {"2", "1", "Abc"}) {
        AddNamedColumn(grid, name);
        AddNamedGroup(grid, name);
    }
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);

    // Adding a column also gives it a content cell and a title cell. The four collections
    // therefore hold the same three names in the same order and can share one table.
    const std::vector<CollectionUnderTest> collections = {
        Describe<IFVColumns, IFVColumn>("columns", columns),
        Describe<IFVGroups, IFVGroup>("groups", groups),
        Describe<IFVColumnContentCells, IFVColumnContentCell>("content cells", ContentCells(grid)),
        Describe<IFVColumnTitleCells, IFVColumnTitleCell>("title cells", TopTitleCells(grid)),
    };
    struct Case {
        CComVariant index;
        HRESULT result;
        // The expected name, or an empty string where the lookup has to fail.
        const char* name;
    };
    // Positions count from 1. With three items, 0 and -1 are invalid arguments, while 4 and an
    // unknown name are plain failures.
    const Case cases[] = {
        {NameIndex("2"), S_OK, "2"},     // a BSTR is a name, even when it is a number
        {Index(2), S_OK, "1"},           // a number is a position
        {Number(2.0), S_OK, "1"},        // that becomes a number
        {NameIndex("ABC"), S_OK, "Abc"}, // names ignore letter case
        {Index(0), E_INVALIDARG, ""},    {Index(-1), E_INVALIDARG, ""},
        {Index(4), E_FAIL, ""},          {NameIndex("none"), E_FAIL, ""},
    };
    for (const CollectionUnderTest& collection : collections) {
        for (const Case& c : cases) {
            // Fresh for each case, so a name left by an earlier lookup cannot make a failing one
            // look right.
            std::string name;
            EXPECT_EQ(collection.item(c.index, &name), c.result) << collection.label;
            EXPECT_EQ(name, c.name) << collection.label;
        }
        // IndexByName reports an unknown name as E_INVALIDARG, where get_Item gives E_FAIL, and it
        // sets the index to -1 instead of keeping the 3 found before.
        LONG index = 0;
        EXPECT_EQ(collection.indexByName(CComBSTR("aBC"), &index), S_OK) << collection.label;
        EXPECT_EQ(index, 3) << collection.label;
        EXPECT_EQ(collection.indexByName(CComBSTR("none"), &index), E_INVALIDARG);
        EXPECT_EQ(index, -1) << collection.label;
    }

    CComPtr<IFVColumn> column;
    // A missing out pointer is E_POINTER even when the index is good.
    EXPECT_EQ(columns->get_Item(Index(1), nullptr), E_POINTER);
    EXPECT_EQ(columns->_ItemByNumber(3, &column), S_OK);
    EXPECT_EQ(NameOf(column.p), "Abc");
    // Remove differs from get_Item at the upper end: position 4 of 3 is E_INVALIDARG here, not
    // E_FAIL. An unknown name is E_FAIL in both.
    EXPECT_EQ(columns->Remove(Index(0)), E_INVALIDARG);
    EXPECT_EQ(columns->Remove(Index(4)), E_INVALIDARG);
    EXPECT_EQ(columns->Remove(NameIndex("none")), E_FAIL);
    EXPECT_EQ(groups->Remove(Index(4)), E_INVALIDARG);
}

TEST(DetailGridTest, RemovingAColumnTakesItsCellsOutOfBothRows) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    for (const char* name : {"A", "B", "C"})
        AddNamedColumn(grid, name);
    // B's title cell sits under a group title cell: it is found there.
    CComPtr<IFVColumnTitleCell> group;
    grid->AddGroupTitle(CComBSTR("G"), CComBSTR("g"), &group);
    EXPECT_EQ(group->EncloseColumn(NameIndex("B")), S_OK);
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    // Enclosing B moved its title cell, not the column, so position 2 is still B. Removal has to
    // search below the top row to find that cell.
    EXPECT_EQ(columns->Remove(Index(2)), S_OK);

    LONG count = 0;
    columns->get_Count(&count);
    EXPECT_EQ(count, 2);
    CComPtr<IFVColumnContentCells> contentCells = ContentCells(grid);
    contentCells->get_Count(&count);
    EXPECT_EQ(count, 2);
    // The group title cell stays, now empty. TitleTree writes the cells under a group in brackets
    // after its name.
    EXPECT_EQ(TitleTree(TopTitleCells(grid)), "A,C,G[]");
    // The content row closes the gap: C moves from position 3 to 2.
    CComPtr<IFVColumnContentCell> second;
    contentCells->get_Item(Index(2), &second);
    EXPECT_EQ(NameOf(second.p), "C");
}

TEST(DetailGridTest, UnitChangeConvertsEveryLengthOfTheGrid) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    CComPtr<IFVColumn> column;
    // The column and the group are made before the unit changes, so their lengths must be
    // converted. The column added at the end covers the other path, a length first set in the new
    // unit.
    columns->Add(&column);
    CComPtr<IFVGroup> group = AddNamedGroup(grid, "G");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    CComPtr<IFVGroupFooter> footer;
    group->get_Footer(&footer);
    CComPtr<IFVColumnContent> content;
    grid->get_ColumnContent(&content);
    CComPtr<IFVColumnTitle> title;
    grid->get_ColumnTitle(&title);
    // One centimetre, so the expected spacing in inches is the factor itself.
    grid->put_PageColumnSpacing(1);

    ASSERT_EQ(report->put_Unit(fvmuInch), S_OK);
    // Generic because the rows and group sections are reached through different interfaces that
    // all have get_Height. A failed call leaves 0, which matches none of the expected lengths.
    const auto length = [](auto* object) {
        double value = 0;
        object->get_Height(&value);
        return value;
    };
    double width = 0;
    // The default width of 3 becomes about 1.1811. The expected values are unrounded products, so
    // rounding during conversion would show.
    column->get_Width(&width);
    EXPECT_DOUBLE_EQ(width, 3 * kCmToInch);
    // The rows and the group sections keep their lengths, as every section of the report does.
    EXPECT_DOUBLE_EQ(length(content.p), 0.58 * kCmToInch);
    EXPECT_DOUBLE_EQ(length(title.p), 0.58 * kCmToInch);
    EXPECT_DOUBLE_EQ(length(header.p), 1.2 * kCmToInch);
    EXPECT_DOUBLE_EQ(length(footer.p), 1.2 * kCmToInch);
    double spacing = 0;
    grid->get_PageColumnSpacing(&spacing);
    EXPECT_DOUBLE_EQ(spacing, kCmToInch);

    // Lengths at their defaults in the new unit are not written.
    const std::string text = SaveText(report);
    // Starts at the grid, so lengths written earlier in the report cannot disturb the two
    // searches.
    const std::string block = text.substr(text.find("\tObject DetailGrid"));
    // The defaults have to be converted along with the values. Compared with a default still at 3,
    // a width of 1.1811 would count as changed and be written.
    EXPECT_EQ(block.find("Height="), std::string::npos) << text;
    EXPECT_EQ(block.find("Width="), std::string::npos) << text;

    CComPtr<IFVColumn> added;
    columns->Add(&added);
    added->get_Width(&width);
    EXPECT_DOUBLE_EQ(width, 3 * kCmToInch);
}

TEST(DetailGridTest, TitleCellsMoveBetweenGroupsWhileColumnsKeepTheirOrder) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    for (const char* name : {"A", "B", "C", "D"})
        AddNamedColumn(grid, name);
    CComPtr<IFVColumnTitleCells> top = TopTitleCells(grid);

    // The move changes the title cells alone. The column collection, read a few lines below, still
    // has B at position 2.
    EXPECT_EQ(grid->ColumnMoveToEnd(NameIndex("B")), S_OK);
    EXPECT_EQ(TitleTree(top), "A,C,D,B");
    EXPECT_EQ(grid->ColumnMoveToEnd(NameIndex("none")), E_FAIL);
    CComPtr<IFVColumn> first;
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    columns->get_Item(Index(2), &first);
    EXPECT_EQ(NameOf(first.p), "B");

    // G encloses B and C, H inside G encloses D; the search finds H under the last group.
    CComPtr<IFVColumnTitleCell> g;
    grid->AddGroupTitle(CComBSTR("G"), CComBSTR("g title"), &g);
    g->EncloseColumn(NameIndex("B"));
    // A number means a position among the columns, where 3 is C. In the title row, which reads
    // A,C,D and then G at this point, the third cell would be D.
    g->EncloseColumn(Index(3));
    CComPtr<IFVColumnTitleCell> h;
    EXPECT_EQ(g->AddSubGroupTitle(CComBSTR("H"), CComBSTR("h title"), &h), S_OK);
    h->EncloseColumn(NameIndex("D"));
    EXPECT_EQ(TitleTree(top), "A,G[B,C,H[D]]");
    CComPtr<IFVColumnTitleCell> found;
    // The search ignores letter case, goes down into G and returns the very object that
    // AddSubGroupTitle gave out.
    EXPECT_EQ(grid->FindGroupTitleCell(CComBSTR("h"), &found), S_OK);
    EXPECT_EQ(found.p, h.p);
    CComBSTR text;
    h->get_Text(&text);
    EXPECT_EQ(text, "h title");
    EXPECT_EQ(grid->FindGroupTitleCell(CComBSTR("A"), &found), E_FAIL); // a plain title cell

    // Removing G brings the title cells under it back in depth-first order; H goes with G.
    EXPECT_EQ(top->RemoveGroup(NameIndex("A")), E_FAIL);
    // G stood after A, and its cells come out as B, C and then D from inside H, which gives
    // A,B,C,D. Asking to remove A failed above because A is a plain title cell.
    EXPECT_EQ(top->RemoveGroup(NameIndex("G")), S_OK);
    EXPECT_EQ(TitleTree(top), "A,B,C,D");
    // A removed group title cell is out of the grid: it takes no title cell with it.
    EXPECT_EQ(h->EncloseColumn(NameIndex("A")), E_UNEXPECTED);
    EXPECT_EQ(TitleTree(top), "A,B,C,D");

    CComPtr<IFVColumnTitleCell> k;
    // A group title may be added without a text. The row now reads A,D,K.
    grid->AddGroupTitle(CComBSTR("K"), nullptr, &k);
    k->EncloseColumn(Index(2));
    k->EncloseColumn(Index(3));
    // K takes B and C by column position, leaving A,D,K[B,C]. Moving A to the end then gives
    // D,K[B,C],A.
    grid->ColumnMoveToEnd(Index(1));
    EXPECT_EQ(TitleTree(top), "D,K[B,C],A");
    // Clearing restores the order of the columns. Merely unpacking K where it stands would have
    // given D,B,C,A.
    EXPECT_EQ(grid->ClearGroupTitles(), S_OK);
    EXPECT_EQ(TitleTree(top), "A,B,C,D");

    CComPtr<IFVColumnTitleCell> b;
    top->get_Item(Index(2), &b);
    // This call takes the list and the cell itself, where ColumnMoveToEnd takes a column index.
    EXPECT_EQ(grid->_MoveSubTitleToEnd(top, b), S_OK);
    EXPECT_EQ(TitleTree(top), "A,C,D,B");
}

TEST(DetailGridTest, CellsPassToTheirTextBoxUnlessFree) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    // The last two arguments are the data field of the content cell and the text of the title
    // cell, as the checks below read them back.
    CComPtr<IFVColumn> column = AddNamedColumn(grid, "Amount", "amount", "金额");
    CComPtr<IFVColumnContentCell> content;
    column->get_ContentCell(&content);
    CComPtr<IFVColumnTitleCell> title;
    column->get_TitleCell(&title);

    CComPtr<IFVControls> controls;
    content->get_Controls(&controls);
    LONG count = 0;
    controls->get_Count(&count);
    // A cell that is not free holds exactly one control, the text box that fills it. ASSERT stops
    // here because the rest of the test works on that box.
    ASSERT_EQ(count, 1);
    CComPtr<IFVFieldBox> box;
    ASSERT_EQ(content->_GetFieldBox(&box), S_OK);
    FVDockStyle dock{};
    box->get_Dock(&dock);
    EXPECT_EQ(dock, fvdsFill);
    FVTextAlign align{};
    box->get_TextAlign(&align);
    EXPECT_EQ(align, fvtaMiddleLeft);
    CComBSTR field;
    box->get_DataField(&field);
    EXPECT_EQ(field, "amount");
    CComBSTR text;
    title->get_Text(&text);
    EXPECT_EQ(text, "金额");

    // A cell's name is its column's.
    content->put_Name(CComBSTR("Total"));
    EXPECT_EQ(NameOf(column.p), "Total");
    EXPECT_EQ(NameOf(title.p), "Total");

    // A colour that a fresh box does not have. If the old box came back after the cell stops being
    // free, 0xFF would give it away.
    title->put_ForeColor(0xFF);
    EXPECT_EQ(title->put_FreeCell(TRUE), S_OK);
    // Let go first, so that the pointer is empty when it receives the list of the now free cell.
    controls = nullptr;
    title->get_Controls(&controls);
    controls->get_Count(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(title->get_Text(&text), E_FAIL);
    EXPECT_EQ(title->put_TextAlign(fvtaTopLeft), E_FAIL);
    // Leaving the free state makes a new box: the colour and the text of the old one are not
    // restored.
    EXPECT_EQ(title->put_FreeCell(FALSE), S_OK);
    OLE_COLOR color = 0;
    title->get_ForeColor(&color);
    EXPECT_EQ(color, 0x80000008u); // a fresh text box
    title->get_Text(&text);
    EXPECT_EQ(text, "");

    // A free content cell grows by its own flags.
    content->put_FreeCell(TRUE);
    // CanGrow still works without a text box, while DataField, which belongs to the box, fails.
    EXPECT_EQ(content->put_CanGrow(TRUE), S_OK);
    BOOL grows = FALSE;
    content->get_CanGrow(&grows);
    EXPECT_TRUE(grows);
    EXPECT_EQ(content->get_DataField(&field), E_FAIL);
}

TEST(DetailGridTest, ObjectsTheGridLetGoAnswerWithoutReachingIt) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    CComPtr<IFVColumnContentCell> cell;
    CComPtr<IFVGroupHeader> header;
    {
        // Declared in the inner scope on purpose: its closing brace drops the test's references to
        // the column and the group, while the cell and the header are held outside.
        CComPtr<IFVColumn> column = AddNamedColumn(grid, "A");
        column->get_ContentCell(&cell);
        CComPtr<IFVColumns> columns;
        grid->get_Columns(&columns);
        columns->RemoveAll();
        // The column lives on while it is held: the cell still names it.
        EXPECT_EQ(NameOf(cell.p), "A");
        // A cell out of the grid has no row. That is reported as S_OK with null, not as an error.
        CComPtr<IFVColumnContent> row;
        EXPECT_EQ(cell->get_Parent(&row), S_OK);
        EXPECT_FALSE(row);

        // The same steps for a group and its header.
        CComPtr<IFVGroup> group = AddNamedGroup(grid, "G");
        group->get_Header(&header);
        CComPtr<IFVGroups> groups;
        grid->get_Groups(&groups);
        groups->RemoveAll();
        EXPECT_EQ(NameOf(header.p), "G");
    }
    // Column and group are gone now.
    EXPECT_EQ(NameOf(cell.p), "<failed>");
    // With the column gone there is nothing to pass the name to, so writing fails as reading does.
    // The header below likewise answers null for its group.
    EXPECT_EQ(cell->put_Name(CComBSTR("x")), E_UNEXPECTED);
    EXPECT_EQ(NameOf(header.p), "<failed>");
    CComPtr<IFVGroup> group;
    EXPECT_EQ(header->get_Group(&group), S_OK);
    EXPECT_FALSE(group);

    CComPtr<IFVColumn> column = AddNamedColumn(grid, "B");
    CComPtr<IFVColumnTitle> titleRow;
    grid->get_ColumnTitle(&titleRow);
    // Now the whole grid is deleted while the test still holds it, a column and the title row.
    report->DeleteDetailGrid();
    CComPtr<IFolvoReport> owner;
    EXPECT_EQ(grid->_GetReport(&owner), E_UNEXPECTED);
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    CComPtr<IFVColumn> added;
    // The collection can still be fetched from the deleted grid, but it accepts no new column.
    EXPECT_EQ(columns->Add(&added), E_UNEXPECTED);
    // Drops the test's own pointer to the grid. The column must then answer null for its parent
    // instead of following an old pointer.
    grid = nullptr;
    CComPtr<IFVDetailGrid> parent;
    EXPECT_EQ(column->get_Parent(&parent), S_OK);
    EXPECT_FALSE(parent);
    CComPtr<IFVColumnTitleCells> cells;
    titleRow->get_TitleCells(&cells);
    CComPtr<IFVColumnTitleCell> groupCell;
    EXPECT_EQ(cells->AddGroup(CComBSTR("G"), nullptr, &groupCell), E_UNEXPECTED);
}

// Text boxes of cells taken out of the grid (a removed column's, a removed group title cell's)
// look names up in the report: once the report has gone they must not reach it.
TEST(DetailGridTest, TextBoxesOfRemovedCellsOutliveTheReport) {
    // The caller holds the removed column and group title cell, and so their cells' boxes.
    CComPtr<IFVColumn> column;
    // These pointers stand outside the block so that they outlive the report made inside it.
    CComPtr<IFVColumnTitleCell> groupCell;
    CComPtr<IFVTextBox> fieldBox;
    CComPtr<IFVTextBox> groupTitleBox;
    {
        CComPtr<IFolvoReport> report = CreateReport();
        CComPtr<IFVDetailGrid> grid = InsertGrid(report);
        column = AddNamedColumn(grid, "A", "Amount");
        CComPtr<IFVColumnContentCell> cell;
        column->get_ContentCell(&cell);
        CComPtr<IFVFieldBox> box;
        ASSERT_EQ(cell->_GetFieldBox(&box), S_OK);
        // The field box is kept through its text box interface, so both boxes can be asked for
        // their display text in the same way.
        fieldBox = static_cast<IFVTextBox*>(box.p);

        ASSERT_EQ(grid->AddGroupTitle(CComBSTR("G"), CComBSTR("Title"), &groupCell), S_OK);
        CComPtr<IFVStaticBox> staticBox;
        ASSERT_EQ(groupCell->_GetStaticBox(&staticBox), S_OK);
        groupTitleBox = static_cast<IFVTextBox*>(staticBox.p);

        CComPtr<IFVColumns> columns;
        grid->get_Columns(&columns);
        // The columns go first: the title cell of A leaves the row and the group title moves to
        // position 1. In the other order, position 1 would be a plain title cell and RemoveGroup
        // would fail.
        columns->RemoveAll();
        EXPECT_EQ(TopTitleCells(grid)->RemoveGroup(Index(1)), S_OK);
    }
    CComBSTR text;
    // Without a report the field cannot be looked up, so the box answers with an empty text and
    // still succeeds. The static box below keeps its own text.
    EXPECT_EQ(fieldBox->get_DisplayText(&text), S_OK);
    EXPECT_EQ(text.Length(), 0u);
    CComBSTR title;
    EXPECT_EQ(groupTitleBox->get_DisplayText(&title), S_OK);
    EXPECT_EQ(std::string(title.view()), "Title");
}

TEST(DetailGridTest, ReportLookupsReachTheGrid) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    AddNamedColumn(grid, "Price");
    CComPtr<IFVGroup> group = AddNamedGroup(grid, "G");
    CComPtr<IFVGroupFooter> footer;
    group->get_Footer(&footer);
    CComPtr<IFVControls> controls;
    footer->get_Controls(&controls);
    CComPtr<IFVControl> control;
    // The box sits in a group footer, so the report has to search down through grid, group and
    // section to find it by name.
    controls->Add(fvctSummaryBox, &control);
    control->put_Name(CComBSTR("Total"));

    CComPtr<IFVColumn> column;
    // Asked for in lower case; the lookup ignores case here as well.
    EXPECT_EQ(report->ColumnByName(CComBSTR("price"), &column), S_OK);
    EXPECT_EQ(NameOf(column.p), "Price");
    CComPtr<IFVControl> found;
    EXPECT_EQ(report->ControlByName(CComBSTR("total"), &found), S_OK);
    EXPECT_EQ(found.p, control.p);
    // The parent comes back as IUnknown, since a control can sit in different kinds of section.
    // Asking it for the footer interface shows which kind it is.
    CComPtr<IUnknown> parent;
    control->get_Parent(&parent);
    CComPtr<IFVGroupFooter> parentFooter;
    EXPECT_EQ(parent->QueryInterface(&parentFooter), S_OK);
}

TEST(DetailGridTest, RowListsAndStartNewGroupOutsideARun) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVDetailGrid> grid = InsertGrid(report);
    AddNamedGroup(grid, "G");
    // Starts at -1 so that the 0 read back must have been written by the call.
    LONG count = -1;
    EXPECT_EQ(grid->_GetRowCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    // With no rows both -1 and 0 are out of range. The out pointers are null, yet the bad index is
    // what gets reported.
    EXPECT_EQ(grid->_GetRowInfo(-1, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(grid->_GetRowInfo(0, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(grid->_GetOccupyColumnGroupInfo(0, nullptr, nullptr, nullptr), E_INVALIDARG);
    // The group exists, so this failure comes from there being no run, not from a wrong index.
    EXPECT_EQ(grid->StartNewGroup(Index(1)), E_FAIL);
    CComPtr<IFVGroup> group;
    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);
    groups->get_Item(Index(1), &group);
    CComPtr<IFVRecordset> dataset;
    // Outside a run the dataset is simply absent, S_OK with null, whereas beginning a group is
    // refused.
    EXPECT_EQ(group->get__Dataset(&dataset), S_OK);
    EXPECT_FALSE(dataset);
    EXPECT_EQ(group->_BeginOneGroup(), E_UNEXPECTED);
}
