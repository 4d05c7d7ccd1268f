// What the detail grid's tests share: a report with a grid made by the registered server, columns,
// and reading names back.
#pragma once

#include "ReportTestSupport.h"

#include "fvegn30/FVRecordset.h"

#include <string>
#include <vector>

namespace fvtest {

inline CComPtr<IFVDetailGrid> InsertGrid(IFolvoReport* report) {
    CComPtr<IFVDetailGrid> grid;
    EXPECT_EQ(report->InsertDetailGrid(&grid), S_OK);
    return grid;
}

inline CComPtr<IFVColumn> AddNamedColumn(IFVDetailGrid* grid, const char* name,
                                         const char* field = "", const char* title = "") {
    CComPtr<IFVColumn> column;
    EXPECT_EQ(grid->AddColumn(CComBSTR(name), CComBSTR(title), CComBSTR(field), 2.5, &column),
              S_OK);
    return column;
}

inline CComPtr<IFVGroup> AddNamedGroup(IFVDetailGrid* grid, const char* name,
                                       const char* byFields = "") {
    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);
    CComPtr<IFVGroup> group;
    EXPECT_EQ(groups->Add(&group), S_OK);
    group->put_Name(CComBSTR(name));
    group->put_ByFields(CComBSTR(byFields));
    return group;
}

template <class T> std::string NameOf(T* object) {
    CComBSTR name;
    if (FAILED(object->get_Name(&name)))
        return "<failed>";
    return std::string(name.view());
}

// The names of a title-cell collection's items, a group title cell as its name and its
// sub-titles in brackets: "A,G[B,C],D"; with byText, a plain title cell as its text instead.
inline std::string TitleTree(IFVColumnTitleCells* cells, bool byText = false) {
    std::string text;
    LONG count = 0;
    cells->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVColumnTitleCell> cell;
        cells->get_Item(Index(i), &cell);
        if (!text.empty())
            text += ",";
        CComPtr<IFVColumnTitleCells> subTitles;
        cell->get_SubTitles(&subTitles);
        if (subTitles) {
            text += NameOf(cell.p) + "[" + TitleTree(subTitles, byText) + "]";
            continue;
        }
        CComBSTR title;
        if (byText)
            cell->get_Text(&title);
        text += byText ? std::string(title.view()) : NameOf(cell.p);
    }
    return text;
}

inline CComPtr<IFVColumnTitleCells> TopTitleCells(IFVDetailGrid* grid) {
    CComPtr<IFVColumnTitle> title;
    grid->get_ColumnTitle(&title);
    CComPtr<IFVColumnTitleCells> cells;
    title->get_TitleCells(&cells);
    return cells;
}

inline CComPtr<IFVColumnContentCells> ContentCells(IFVDetailGrid* grid) {
    CComPtr<IFVColumnContent> content;
    grid->get_ColumnContent(&content);
    CComPtr<IFVColumnContentCells> cells;
    content->get_ContentCells(&cells);
    return cells;
}

// The data field of a column's content cell and the text of its title cell.
inline std::string ContentFieldOf(IFVColumn* column) {
    CComPtr<IFVColumnContentCell> content;
    column->get_ContentCell(&content);
    CComBSTR field;
    content->get_DataField(&field);
    return std::string(field.view());
}

inline std::string TitleTextOf(IFVColumn* column) {
    CComPtr<IFVColumnTitleCell> title;
    column->get_TitleCell(&title);
    CComBSTR caption;
    title->get_Text(&caption);
    return std::string(caption.view());
}

} // namespace fvtest
