// The rules of the report print dialog's lists that do not need its window: the label of a
// continuous-print task, whether an entry's print object still exists in the document, the page
// parity of a form printed inside a numbered set, the page numbering put into a form's report,
// what became of the forms of a set, the printed columns of a form, and a report-list entry made
// from a catalogue row.
#pragma once

#include "app/printing/ReportCatalogue.h"

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLombDoc;
class PrintList;
struct IFolvoReport;

struct PrintSelection;

// Kinds 1, 11, 12 and 100 print the whole document; the others print one chosen object.
bool KindHasPrintObject(int kind);

// The entry prints the selection's object, with its caption and the budget form's options.
void StorePrintObject(PrintList& entry, const PrintSelection& selection);

// The task's row in the task list: "name-[caption],附(装材表)" and the like.
CString TaskLabel(const PrintList& task);

// Whether the object the entry prints is still in the document: for kinds 2 to 6 the sub-project
// (top-level) or the project item at any depth, for kinds 7 to 10 the table of the kind. Entries
// without a print object always print.
bool PrintObjectExists(const CLombDoc& document, const PrintList& entry);

// Which pages of a form to print so that the page numbers of the whole set have the chosen parity:
// selection 0 all pages, 1 odd, 2 even; offset = the pages printed before the form in the set.
FVPrintPageType PageTypeForSelection(int selection, int pageOffset);
// How many of a form's pages the page type takes.
int PagesTaken(FVPrintPageType type, int pageCount);

// The page numbering of a form in a set: parameter "总页号" = total, "页号" = the pages before
// it, the memo box "页码" shows the format text. A template without one of the names takes the
// others. True when the report has a "页码" box.
bool ApplyPageNumbering(IFolvoReport* report, int totalPages, int pageOffset,
                        const CString& formatText);
// The "页码" box's text for a format of the "页码" table and the total a single form is given:
// a total of 0 is the form's own page count, which then stands for "总页号" in the format.
CString PageNumberText(const CString& format, int totalPages);

// What became of the forms of one continuous print, told job by job as each ends and said as one
// at the set's end: every PDF file written and every job a queue took, not only the last, and the
// forms that did not go.
class PrintSetOutcome {
public:
    void Written(const std::string& path);
    void Queued(const std::string& printer, int job);
    void Failed(const CString& form);
    const std::vector<CString>& FailedForms() const { return m_failed; }
    // One line for the status bar: "连续打印：10 个 PDF 文件已写入 /home/u/文档：总预算表.pdf、
    // ...；2 份送到打印机 Q-A4（任务号 17、18）；1 张没有送出：安装工程预算表".
    CString StatusText() const;

private:
    std::vector<std::string> m_files;
    std::vector<std::pair<std::string, int>> m_jobs;
    std::vector<CString> m_failed;
};

// The values of a report's parameters as a template holds them, and the text of its notes box.
// Every data run puts the document's figures into the parameters (project name, totals, the
// print object) and the document's notes into the notes box; a template kept from the report
// takes these values instead, so that it keeps its layout, its design and the page numbering
// chosen for it, and none of the figures or notes of the last run.
class TemplateParameterValues {
public:
    // The report's values as they stand (right after its template was loaded).
    static TemplateParameterValues Of(IFolvoReport* report);
    // The template takes the report's present value of the parameter, when it has one.
    void Take(IFolvoReport* report, const CString& name);
    // The report's template text with these values in its parameters; the report keeps its own.
    CString TemplateText(IFolvoReport* report) const;
    // Runs keep (a save of the template) while the report's parameters hold these values.
    void WhileIn(IFolvoReport* report, const std::function<void()>& keep) const;

private:
    struct Value;
    std::vector<std::shared_ptr<const Value>> m_values;
    std::optional<CString> m_notes; // the notes box's text, when the report has the box
};

// The printed columns of the report: the leaf title cells of its detail grid in title order
// (group titles walked through their sub-titles), each with its text and visibility.
struct PrintColumn {
    CString m_strTitle;
    int m_bVisible = 1;
};
std::vector<PrintColumn> CollectPrintColumns(IFolvoReport* report);
// Sets the visibility of the leaf title cells in the same order; extra cells stay as they are.
void ApplyPrintColumns(IFolvoReport* report, const std::vector<PrintColumn>& columns);

// A new report-list entry for the catalogue row: its template read from the "report" folder
// through the report object and kept as text. Null when the file does not exist or does not
// read as a template.
PrintList* NewCatalogueEntry(IFolvoReport* report, const ReportCatalogueEntry& row);
// What the user is told of a row that made no entry: its file is missing, or does not read.
CString CatalogueFailureText(const ReportCatalogueEntry& row);

// A report object of its own, made by its ProgID as the program makes it; null without an engine.
CComPtr<IFolvoReport> ScratchReport();
// Whether the text reads as a report template, tried on a report object of its own (the engine
// may say why it does not).
bool TemplateReads(const CString& text);
// Why the entry cannot be shown or printed with the template it keeps (empty, or one the engine
// does not read): "报表“总预算表”不能打印：它保存的报表格式已损坏，报表引擎读不出来。"
CString UnreadableTemplateText(const PrintList& entry, bool printing);
// The shipped template that stands in for an entry's form: the template file of the catalogue row
// of the entry's name, else of the first row of its kind, as text; empty when there is none or it
// does not read.
CString ShippedTemplateOf(const PrintList& entry, const std::vector<ReportCatalogueEntry>& catalogue);

// The warning the printing desk and lombprint give for an estimate without a cost type: the
// forms' titles and headings print the cost type ("总预算表", "安装工程预算表"), and without one
// they would read "总算表". Empty when the estimate has one.
CString MissingCostTypeWarning(const CLombDoc& document);

// A new report-list entry for a report template file the user chose (one the desk saved, or the
// designer's), named after the file. The file is outside input: only a regular file of a
// template's size is read, through the report object, and it must read as a template. Its form
// is the catalogue form whose name the report carries, else the form of kind `kind`. Null, with
// what the user is told in `failure`, when no entry can be made.
PrintList* NewReportFileEntry(IFolvoReport* report, const CString& path,
                              const std::vector<ReportCatalogueEntry>& catalogue, int kind,
                              CString& failure);
