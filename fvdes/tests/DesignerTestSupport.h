// What the designer's tests share: engine reports made by their ProgID through the program
// folder's component registry (the designer never links the engine), templates built in code,
// a designer object holding the model of a report, and the message boxes shown.
#pragma once

#include "fvdes/control/Designer.h"
#include "fvdes/model/ReportDesign.h"

namespace fvdes {
class CFVColumnTitleCellDesign;
}

#include "fvegn30/fvegn30.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fvdestest {

// A new engine report; fails the test when the engine cannot be created.
CComPtr<IFolvoReport> NewReport();
// A report loaded from template text; fails the test when it does not load.
CComPtr<IFolvoReport> ReportFromTemplate(const std::string& text);
// The report's template text.
std::string TemplateOf(IFolvoReport* report);
// The design saved into a fresh report, as template text.
std::string DesignText(fvdes::CFVReportDesign& root);
// The first line where two texts differ, with its number, or empty when they are the same.
std::string FirstDifferentLine(const std::string& actual, const std::string& expected);
// The program folder (build/<dir>/bin) the tests run against.
std::filesystem::path ProgramFolder();
std::string ReadFile(const std::filesystem::path& path);

// An A4 design paper, portrait, with the margins given (in the report's unit).
fvdes::FVPageSetup A4Setup(double top, double bottom, double left, double right);

// A report template: the report's keys, then the blocks given (parameters, grid, sections).
std::string ReportText(const std::string& blocks, const std::string& keys = "");
// A section item of the type ("ReportHeader" ...) with its keys and controls.
std::string SectionText(const char* type, const std::string& keys,
                        const std::string& controls = "");
// A control item of the type ("StaticBox" ...) with its keys.
std::string ControlText(const char* type, const std::string& keys);
// A detail grid with the fields and columns of the names.
std::string GridText(const std::vector<std::string>& fields,
                     const std::vector<std::string>& columns);
std::string ParametersText(const std::vector<std::string>& names);
// Grid template pieces: a column title cell, a group title cell over the cells given, a content
// cell with its keys, and a grid with fields, columns (2 units wide), content cells, title cells
// and groups.
std::string TitleCellItem(const std::string& column);
std::string GroupTitleItem(const std::string& name, const std::string& children);
std::string ContentCellItem(const std::string& column, const std::string& keys = "");
std::string GridTemplateText(const std::vector<std::string>& fields,
                             const std::vector<std::string>& columns,
                             const std::string& contentCells, const std::string& titleCells,
                             const std::string& groups = "", const std::string& gridKeys = "");
// The title cell tree as "A,G[B,C]".
std::string TitleTreeText(const std::vector<fvdes::CFVColumnTitleCellDesign*>& cells);

// Dialogs as a person uses them: the text of a control, a button clicked, a list entry chosen
// (with the list's selection notification), a text typed over an edit's text.
std::string DialogItemText(HWND dialog, int id);
void ClickDialogButton(HWND dialog, int id);
void ChooseListEntry(HWND dialog, int id, int index);
void TypeIntoEdit(HWND dialog, int id, const char* text);
// The entries of a list box.
std::vector<std::string> ListEntries(HWND list);

// A designer control (without a window) whose model is built from a report.
class DesignerFixture {
public:
    DesignerFixture();
    ~DesignerFixture();
    DesignerFixture(const DesignerFixture&) = delete;
    DesignerFixture& operator=(const DesignerFixture&) = delete;

    // Loads the text into a new report and builds the model from it.
    void Attach(const std::string& templateText);
    void AttachReport(IFolvoReport* report);

    fvdes::CFVDesigner& Designer() { return *m_designer; }
    fvdes::CFVReportDesign& Root() { return *m_designer->Root(); }
    fvdes::CFVDesignerCore& Core() { return m_designer->Core(); }
    IFolvoReport* Report() const { return m_report; }
    // The design posted into a fresh report, as template text.
    std::string PostedText();

private:
    CComPtr<fvdes::CFVDesigner> m_designer;
    CComPtr<IFolvoReport> m_report;
};

} // namespace fvdestest
