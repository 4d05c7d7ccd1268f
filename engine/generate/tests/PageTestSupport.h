// What the page-generation tests share: a report in inches whose pages are its design paper
// (8 x 10 inches, 1-inch margins: a 768 x 960 page with a 576 x 768 body at 96 pixels per inch),
// fixed fake text metrics (a 12-point font is 16 pixels high, ASCII characters 8 wide), records
// fed through FetchRecord as the application feeds them, and the recorded pages read back.
#pragma once

#include "engine/generate/OutputJob.h"
#include "engine/generate/tests/DataRunSupport.h"

#include "fvegn30/fvegn30.h"

#include "reuse/tests/MessageBoxRecorder.h"

#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fvtest {

// A text drawn on a page, in page pixels.
struct PageText {
    std::string text;
    int left = 0;
    int top = 0;
    friend bool operator==(const PageText&, const PageText&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const PageText& text) {
    return out << "'" << text.text << "'@" << text.left << "," << text.top;
}

class PageTest : public ::testing::Test {
public:
    void SetUp() override {
        gdi::SetCupsEnabled(false);
        report = registered.Create();
        ASSERT_TRUE(report);
        object = ReportObject(report);
        ASSERT_TRUE(object);
        report->put_Unit(fvmuInch);
        report->put_PrintAsDesignPaper(TRUE);
        report->put_DesignPaperWidth(8);
        report->put_DesignPaperLength(10);
        for (auto put : {&IFolvoReport::put_DesignLeftMargin, &IFolvoReport::put_DesignRightMargin,
                         &IFolvoReport::put_DesignTopMargin, &IFolvoReport::put_DesignBottomMargin})
            (report.p->*put)(1);
        CComPtr<IFVFont> font;
        report->get_Font(&font);
        font->put_Name(CComBSTR("Arial"));
        font->put_Point(12);
        sink = MakeSink();
        sink->handler = [this](DISPID event, DISPPARAMS* params) { OnEvent(event, params); };
        advised = std::make_unique<Advised>(report, sink);
    }
    void TearDown() override { advised.reset(); }

    // Sections and controls, lengths in inches.
    CComPtr<IFVSection> AddSection(FVSectionType type, double height) {
        CComPtr<IFVSections> sections;
        report->get_Sections(&sections);
        CComPtr<IFVSection> section;
        EXPECT_EQ(sections->Add(type, &section), S_OK);
        section->put_Height(height);
        return section;
    }
    static CComPtr<IFVControl> AddControl(IFVSection* section, FVControlType type, const char* name,
                                          double left, double top, double width, double height) {
        CComPtr<IFVControls> controls;
        section->get_Controls(&controls);
        CComPtr<IFVControl> control;
        EXPECT_EQ(controls->Add(type, &control), S_OK);
        control->put_Name(CComBSTR(name));
        control->SetBounds(left, top, left + width, top + height);
        return control;
    }
    static CComPtr<IFVControl> AddText(IFVSection* section, const char* text, double left,
                                       double top, double width, double height) {
        CComPtr<IFVControl> control =
            AddControl(section, fvctStaticBox, text, left, top, width, height);
        CComPtr<IFVStaticBox> box;
        control->get_AsStaticBox(&box);
        box->put_Text(CComBSTR(text));
        box->put_TextAlign(fvtaTopLeft);
        return control;
    }
    static CComPtr<IFVSystemVarBox> AddPageNumber(IFVSection* section, FVSystemVarType variable,
                                                  double left, double top) {
        CComPtr<IFVControl> control = AddControl(section, fvctSystemVarBox, "", left, top, 1, 0.25);
        CComPtr<IFVSystemVarBox> box;
        control->get_AsSystemVarBox(&box);
        box->put_SystemVar(variable);
        box->put_Format(CComBSTR("0"));
        box->put_TextAlign(fvtaTopLeft);
        return box;
    }

    // A grid with a string field and a column for each name, one inch wide.
    CComPtr<IFVDetailGrid> AddGrid(const std::vector<const char*>& fields, double width = 1) {
        report->InsertDetailGrid(&grid);
        grid->get_Recordset(&recordset);
        for (const char* name : fields) {
            CComPtr<IFVField> field;
            recordset->AddField(CComBSTR(name), fvftString, &field);
            grid->AddColumn(CComBSTR(name), CComBSTR(name), CComBSTR(name), width, nullptr);
        }
        // Plain text at the cells' top left: positions are easy to tell.
        CComPtr<IFVColumnContent> content;
        grid->get_ColumnContent(&content);
        content->put_Height(0.25);
        CComPtr<IFVColumnTitle> title;
        grid->get_ColumnTitle(&title);
        title->put_Height(0.25);
        return grid;
    }
    CComPtr<IFVGroup> AddGroup(const char* name, const char* byFields) {
        CComPtr<IFVGroups> groups;
        grid->get_Groups(&groups);
        CComPtr<IFVGroup> group;
        EXPECT_EQ(groups->Add(&group), S_OK);
        group->put_Name(CComBSTR(name));
        group->put_ByFields(CComBSTR(byFields));
        return group;
    }

    // The report's data run and generation, as a print makes them; the pages made.
    int Generate(FVPrintGenerateStyle style = fvpgsAll) {
        object->PrepareData();
        object->OutputJob().Generate(style);
        object->UnprepareData();
        return object->OutputJob().GetPageCount();
    }
    const std::vector<gdi::DrawingRecord>& Records(int page) {
        static const std::vector<gdi::DrawingRecord> none;
        const auto* records = gdi::MetafileRecords(object->OutputJob().GetPage(page));
        return records ? *records : none;
    }
    // The texts of a page in drawing order; empty texts are left out.
    std::vector<PageText> Texts(int page) {
        std::vector<PageText> texts;
        for (const gdi::DrawingRecord& record : Records(page)) {
            if (const gdi::TextRecord* text = record.Text(); text && !text->text.empty())
                texts.push_back(
                    {text->text, static_cast<int>(text->x), static_cast<int>(text->top)});
        }
        return texts;
    }
    std::vector<std::string> TextsOnly(int page) {
        std::vector<std::string> texts;
        for (const PageText& text : Texts(page))
            texts.push_back(text.text);
        return texts;
    }
    const PageText* FindText(int page, const std::string& wanted) {
        m_found = Texts(page);
        for (const PageText& text : m_found) {
            if (text.text == wanted)
                return &text;
        }
        return nullptr;
    }

    // Every record of the rows, field values in the order of the grid's fields.
    std::vector<std::vector<std::string>> rows;
    std::vector<DISPID> events;
    std::function<void(DISPID, DISPPARAMS*)> onEvent;

    gdi::ScopedFakeTextMetrics metrics;
    MessageBoxRecorder boxes;
    InProcessReports registered;
    CComPtr<IFolvoReport> report;
    fvegn::CFolvoReport* object = nullptr;
    CComPtr<IFVDetailGrid> grid;
    CComPtr<IFVRecordset> recordset;
    CComPtr<EventSink> sink;
    std::unique_ptr<Advised> advised;

private:
    void OnEvent(DISPID event, DISPPARAMS* params) {
        if (event != DISPID_FVREPORT_FETCHRECORD) {
            events.push_back(event);
            if (onEvent)
                onEvent(event, params);
            return;
        }
        if (!recordset)
            return;
        CComPtr<IFVFields> fields;
        recordset->get_Fields(&fields);
        for (const auto& row : rows) {
            recordset->Append();
            for (size_t i = 0; i < row.size(); ++i) {
                CComPtr<IFVField> field;
                fields->_ItemByNumber(static_cast<LONG>(i + 1), &field);
                if (field)
                    field->put_AsString(CComBSTR(row[i].c_str()));
            }
            recordset->Post();
        }
    }

    std::vector<PageText> m_found;
};

} // namespace fvtest
