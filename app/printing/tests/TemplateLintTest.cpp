// The shipped report templates, read from the program folder through the catalogue as the print
// dialog reads them: each loads without a message, defines the detail fields of its kind with
// types that take the form's values, binds every column to a field it has, has the parameters the
// sink fills and the page-number box continuous printing writes, shows no parameter through a
// name a field hides, and runs no database query.
#include "PrintingTestSupport.h"

#include "app/printing/FormFields.h"
#include "app/printing/ReportCatalogue.h"

#include <map>
#include <set>

using namespace printtest;

namespace {

std::string Text(const CComBSTR& text) {
    return std::string(text.view());
}

CComPtr<IFVControl> Control(IFolvoReport* report, const char* name) {
    CComPtr<IFVControl> control;
    report->ControlByName(CComBSTR(name), &control);
    return control;
}

void CheckParameters(IFolvoReport* report, const std::string& form) {
    std::map<std::string, FVParameterDataType> expected;
    for (const char* name : TextParameterNames())
        expected[name] = fvptString;
    expected[kTotalParameter] = fvptFloat;
    expected["页号"] = fvptInteger;
    expected["总页号"] = fvptInteger;
    for (const auto& [name, type] : expected) {
        CComPtr<IFVParameter> parameter;
        report->ParameterByName(CComBSTR(name.c_str()), &parameter);
        ASSERT_TRUE(parameter) << form << ": " << name;
        FVParameterDataType actual = fvptString;
        parameter->get_DataType(&actual);
        EXPECT_EQ(actual, type) << form << ": " << name;
    }
}

void CheckDetailFields(IFolvoReport* report, int kind, const std::string& form) {
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    ASSERT_TRUE(grid) << form;
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    BOOL skipsQuery = FALSE;
    recordset->get_SkipQuery(&skipsQuery);
    CComBSTR query;
    recordset->get_QuerySQL(&query);
    EXPECT_TRUE(skipsQuery && query.view().empty()) << form;

    const std::span<const char* const> names = forms::FieldNamesOfKind(kind);
    const std::string_view puts = PutsOfKind(kind);
    for (size_t slot = 0; slot < names.size(); ++slot) {
        CComPtr<IFVField> field;
        report->FieldByName(CComBSTR(names[slot]), &field);
        ASSERT_TRUE(field) << form << ": " << names[slot];
        FVFieldType type = fvftString;
        field->get_FieldType(&type);
        EXPECT_TRUE(FieldTypeTakesPut(type, puts[slot]))
            << form << ": " << names[slot] << " is of type " << type;
    }

    // Every column shows a field of the form.
    const std::set<std::string> fieldNames(names.begin(), names.end());
    CComPtr<IFVColumnContent> content;
    grid->get_ColumnContent(&content);
    CComPtr<IFVColumnContentCells> cells;
    content->get_ContentCells(&cells);
    LONG count = 0;
    cells->get_Count(&count);
    EXPECT_GT(count, 0) << form;
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVColumnContentCell> cell;
        cells->get_Item(CComVariant(i), &cell);
        ASSERT_TRUE(cell) << form << ": cell " << i;
        CComBSTR field;
        cell->get_DataField(&field);
        EXPECT_TRUE(fieldNames.count(Text(field)))
            << form << ": column " << i << " shows " << Text(field);
    }
}

// Calls the function with each item of one of the engine's ordered collections.
template <class Item, class Collection, class Function>
void ForEachItem(Collection* collection, const Function& function) {
    LONG count = 0;
    collection->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<Item> item;
        collection->get_Item(CComVariant(i), &item);
        ASSERT_TRUE(item) << i;
        function(item.p);
    }
}

// A memo's "[#name#]" shows the detail field when a field and a parameter share the name (kind
// 10's "项目名称"), so the title block must show such a parameter through a box bound to it.
void CheckMemosShowTheirParameters(IFolvoReport* report, int kind, const std::string& form) {
    std::vector<std::string> hidden;
    for (const char* field : forms::FieldNamesOfKind(kind)) {
        for (const char* parameter : TextParameterNames()) {
            if (std::string_view(field) == parameter)
                hidden.emplace_back(field);
        }
    }
    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    ForEachItem<IFVSection>(sections.p, [&](IFVSection* section) {
        CComPtr<IFVControls> controls;
        section->get_Controls(&controls);
        ForEachItem<IFVControl>(controls.p, [&](IFVControl* control) {
            CComPtr<IFVMemoBox> memo;
            if (FAILED(control->get_AsMemoBox(&memo)) || !memo)
                return;
            CComBSTR text;
            memo->get_Text(&text);
            for (const std::string& name : hidden) {
                EXPECT_EQ(Text(text).find("[#" + name + "#]"), std::string::npos)
                    << form << ": " << Text(text);
                EXPECT_EQ(Text(text).find("[#" + name + ":"), std::string::npos)
                    << form << ": " << Text(text);
            }
        });
    });
}

TEST(ShippedTemplates, EveryFormDefinesWhatItsKindAndThePrintingRoadNeed) {
    LoadProgramSystemData();
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    std::set<int> kinds;
    for (const ReportCatalogueEntry& entry : catalogue) {
        const std::string form = entry.m_strName.str();
        kinds.insert(entry.m_nReportKind);
        InProcessReports reports;
        CComPtr<IFolvoReport> report = reports.Create();
        MessageBoxes boxes;
        BOOL loaded = FALSE;
        ASSERT_EQ(report->LoadFromFile(CComBSTR(GetReportTemplatePath(entry)), &loaded), S_OK);
        ASSERT_TRUE(loaded) << form;
        EXPECT_TRUE(boxes.shown.empty()) << form << ": " << boxes.shown[0].text;

        CheckParameters(report, form);
        CComPtr<IFVControl> pageNumber = Control(report, "页码");
        CComPtr<IFVMemoBox> memo;
        ASSERT_TRUE(pageNumber) << form;
        EXPECT_EQ(pageNumber->get_AsMemoBox(&memo), S_OK) << form;
        if (entry.m_nReportKind == kCompilationNotes) {
            CComPtr<IFVControl> notes = Control(report, "说明");
            CComPtr<IFVRichTextBox> box;
            ASSERT_TRUE(notes) << form;
            EXPECT_EQ(notes->get_AsRichTextBox(&box), S_OK) << form;
            continue;
        }
        CheckDetailFields(report, entry.m_nReportKind, form);
        CheckMemosShowTheirParameters(report, entry.m_nReportKind, form);
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100}));
    EXPECT_EQ(kinds.size(), catalogue.size());
}

} // namespace
