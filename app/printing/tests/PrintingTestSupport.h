// What the printing tests share: a report of the test's own copy of the engine, fed by the event
// sink through the real data run, with its records read back field by field; small documents;
// and the system data of the program folder.
#pragma once

#include "engine/generate/tests/DataRunSupport.h"

#include "app/model/LombDoc.h"
#include "app/printing/FormConnection.h"

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/WinApp.h"

#include "FormPuts.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace printtest {

using fvtest::InProcessReports;
using fvtest::MessageBoxes;

// Small documents built in code: a sub-project and project items under a parent, with the given
// id and totals; the document owns them.
zxm& AddSubProject(CLombDoc& doc, int id, const char* seq, const char* name);
xm& AddItem(xms& parent, int id, const char* seq, const char* name);

// Reads the system data of the program folder once (the catalogue and the page-number formats).
void LoadProgramSystemData();
// What the printing desk needs in a test: its resources (registered once), printing to PDF, the
// program folder's system data, and the sample estimate, calculated, in the document.
void PrepareDesk(CLombDoc& doc);

// A report of the engine fed by a document through the sink.
class FormRun {
public:
    FormRun();

    IFolvoReport* Report() const { return m_report; }
    // A report with a detail grid holding every field of the kind (typed for its puts) and every
    // parameter the sink fills.
    void UseTestReport(int kind);
    // The kind's template as the program ships it, from the report folder through the catalogue.
    void UseShippedTemplate(int kind);
    // Connects the sink for the document and selection to the report as it stands.
    void Connect(CLombDoc& doc, const PrintSelection& selection);

    // One data run: the records as "name=value" lines of their non-null fields in field order,
    // joined by " | "; an empty record is "". `whileOpen` runs before the run ends.
    std::vector<std::string> Records(const std::function<void()>& whileOpen = nullptr);
    // What a text box of the report shows (while a run is open).
    std::string DisplayText(const char* control);
    // The parameter's text after the last run's Initialize; "<none>" when the report lacks it.
    std::string Parameter(const char* name);

    const std::vector<fvtest::ShownBox>& Messages() const { return m_boxes.shown; }

private:
    InProcessReports m_reports;
    CComPtr<IFolvoReport> m_report;
    CFormConnection m_connection;
    MessageBoxes m_boxes;
};

// The records of one data run of the kind's test report for the document and selection (no
// message expected).
std::vector<std::string> RunForm(CLombDoc& doc, const PrintSelection& selection);
PrintSelection Selection(int kind, int objectId = 0, bool topLevel = false);

// The program's main window as the printing desk sees it: a frame with a status bar of one pane,
// the application's main window while it lives. Windows it owns go before it.
class MainFrameWithStatusBar {
public:
    MainFrameWithStatusBar();
    ~MainFrameWithStatusBar();
    MainFrameWithStatusBar(const MainFrameWithStatusBar&) = delete;
    MainFrameWithStatusBar& operator=(const MainFrameWithStatusBar&) = delete;

    std::string StatusText() const { return m_bar.GetPaneText(0).str(); }

private:
    CWinApp m_app;
    CFrameWnd* m_frame; // deletes itself with its window
    CStatusBar m_bar;
};

// Writes the document to the file as the program saves it.
void WriteEstimate(CLombDoc& doc, const std::filesystem::path& path);
// What the lombprint tool did with an estimate: its exit status, what it wrote on standard
// output (the files printed) and on standard error.
struct LombprintRun {
    int status = 0;
    std::string printed;
    std::string told;
};
// Runs lombprint on the estimate into the (existing) folder of forms, with further environment
// variables ("LANG=..."); the tool's own leaks (the font library's caches) are not counted.
LombprintRun RunLombprint(const std::filesystem::path& estimate,
                          const std::filesystem::path& forms, const std::string& variables = "");

// The text without blanks, line breaks and ideographic spaces, so that printed figures are found
// however the columns space them.
std::string WithoutBlanks(const std::string& text);
// One page of a PDF as text, laid out as printed (poppler's pdftotext).
std::string PdfPageText(const std::filesystem::path& pdf, int page);

} // namespace printtest
