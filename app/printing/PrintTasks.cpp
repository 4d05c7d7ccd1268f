/*
 * Prepares the entries of a print list and the reports they are printed from. An entry carries its
 * form as template text: a file is loaded into a report, and the engine's own saved text of it
 * goes into the entry. Page numbering, column visibility and parameter values are set on a live
 * report, so they act on whatever template it holds at that moment. Before that an entry can be
 * checked against the document for an object that has gone. The outcome class collects what became
 * of each form and words it as one status line.
 */
#include "app/printing/PrintTasks.h"

#include "app/model/LombDoc.h"
#include "app/printing/ReportEventSink.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVParameters.h"
#include "fvegn30/FolvoReport.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

// Written as an exclusion, so a kind not named here counts as having an object. The list has to
// agree with the switch in PrintObjectExists.
bool KindHasPrintObject(int kind) {
    return kind != kSubProjectSummary && kind != kTerrainTable && kind != kTowerList &&
           kind != kCompilationNotes;
}

// The report kind is not copied: the selection has to be of the entry's own kind, or the id would
// be looked up in the wrong array.
void StorePrintObject(PrintList& entry, const PrintSelection& selection) {
    entry.m_nObjectId = selection.m_nObjectId;
    entry.m_bTopLevel = selection.m_bTopLevel;
    entry.m_strObjectCaption = selection.m_strObjectCaption;
    entry.m_bAppendClb = selection.m_bAppendClb;
    entry.m_bAppendQfb = selection.m_bAppendQfb;
}

// Name "A" with caption "B" and both tables gives "A-[B],附(装材表),(取费表)"; "附" stands once, before
// whichever table comes first. An empty caption drops the brackets and the dash.
CString TaskLabel(const PrintList& task) {
    std::string suffix;
    if (task.m_bAppendClb) {
        suffix = ",附(装材表)";
        if (task.m_bAppendQfb)
            suffix += ",(取费表)";
    } else if (task.m_bAppendQfb) {
        suffix = ",附(取费表)";
    }
    if (task.m_strObjectCaption.IsEmpty())
        return CString(task.m_strName.str() + suffix);
    return CString(crt::Format("%s-[%s]%s", task.m_strName.c_str(), task.m_strObjectCaption.c_str(),
                               suffix.c_str()));
}

namespace {

bool ItemInTree(const xms& items, int id) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        // Depth first: an item's own id is compared before its children, and the first match at
        // any depth ends the search.
        if (item.m_nId == id || ItemInTree(item.m_xms, id))
            return true;
    }
    return false;
}

template <class Tables> bool TableExists(const Tables& tables, int id) {
    for (int i = 0; i < tables.GetSize(); ++i)
        if (tables[i]->m_nId == id)
            return true;
    return false;
}

} // namespace

bool PrintObjectExists(const CLombDoc& document, const PrintList& entry) {
    switch (entry.m_nReportKind) {
    case kSubProjectItemList:
    case kSubProjectCostBreakdown:
    case kItemBudget:
    case kItemFees:
    case kItemMaterials:
        for (int i = 0; i < document.m_arrZxm.GetSize(); ++i) {
            const zxm& subProject = *document.m_arrZxm[i];
            // The flag decides which ids are compared, so an item with id 5 does not pass for a
            // sub-project with id 5 that has been deleted.
            if (entry.m_bTopLevel ? subProject.m_nId == entry.m_nObjectId
                                  : ItemInTree(subProject.m_xms, entry.m_nObjectId))
                return true;
        }
        return false;
    case kMaterialTable:
        return TableExists(document.m_arrClb, entry.m_nObjectId);
    case kEarthworkTable:
        return TableExists(document.m_arrTsfb, entry.m_nObjectId);
    case kWeightTable:
    case kTransportTable:
        return TableExists(document.m_arrZlyslb, entry.m_nObjectId);
    default:
        // Without an object to look up, nothing can have gone missing.
        return true;
    }
}

FVPrintPageType PageTypeForSelection(int selection, int pageOffset) {
    // An odd offset swaps the parity between a page's place and its number: with offset 3 the
    // first page counts as 4, so the odd numbers fall on the even places. Comparing with 0 also
    // works for negative odd offsets, where % gives -1.
    const bool evenOffset = pageOffset % 2 == 0;
    switch (selection) {
    case 1:
        return evenOffset ? fvpptOddSelectionPages : fvpptEvenSelectionPages;
    case 2:
        return evenOffset ? fvpptEvenSelectionPages : fvpptOddSelectionPages;
    default:
        return fvpptAllSelectionPages;
    }
}

int PagesTaken(FVPrintPageType type, int pageCount) {
    // A negative count is taken as no pages. Of 5 pages the odd selection takes 3 and the even one
    // 2.
    pageCount = std::max(pageCount, 0);
    switch (type) {
    case fvpptOddSelectionPages:
        return (pageCount + 1) / 2;
    case fvpptEvenSelectionPages:
        return pageCount / 2;
    default:
        return pageCount;
    }
}

// The two parameters are optional and are set before the page number control is looked up, so they
// may have changed even when the result is false. True means that the control exists; its text is
// set only if it is a memo box.
bool ApplyPageNumbering(IFolvoReport* report, int totalPages, int pageOffset,
                        const CString& formatText) {
    if (!report)
        return false;
    CComPtr<IFVParameter> parameter;
    if (SUCCEEDED(report->ParameterByName(CComBSTR("总页号"), &parameter)) && parameter)
        parameter->put_AsInteger(totalPages);
    // Emptied before it is filled again through its address, so the first parameter's reference is
    // given back.
    parameter.Release();
    if (SUCCEEDED(report->ParameterByName(CComBSTR("页号"), &parameter)) && parameter)
        parameter->put_AsInteger(pageOffset);
    CComPtr<IFVControl> control;
    if (FAILED(report->ControlByName(CComBSTR("页码"), &control)) || !control)
        return false;
    CComPtr<IFVMemoBox> memo;
    if (SUCCEEDED(control->get_AsMemoBox(&memo)) && memo)
        memo->put_Text(CComBSTR(formatText));
    return true;
}

namespace {

// Whether the byte can continue a name of an expression (ASCII letters, digits, "_" and the bytes
// of other characters).
bool IsNameByte(char c) {
    // The cast comes first because char may be signed and isalnum is undefined for negative values
    // other than EOF.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) || c == '_';
}

} // namespace

CString PageNumberText(const CString& format, int totalPages) {
    // A total of 0 means that none was given, so the engine's own count takes the place of the
    // parameter: "[#总页号#]" becomes "[#SystemVar(PageCount)#]". With any other total the format
    // stays, as the parameter supplies the number.
    if (totalPages != 0)
        return format;
    static constexpr std::string_view kTotal = "总页号";
    static constexpr std::string_view kOwnCount = "SystemVar(PageCount)";
    const std::string_view text = format.view();
    std::string result;
    size_t position = 0;
    // Only whole names inside the box's expressions "[#...#]".
    for (size_t open = text.find("[#"); open != std::string_view::npos;
         open = text.find("[#", position)) {
        const size_t close = text.find("#]", open + 2);
        // An opening without a closing ends the rewriting; the rest is copied unchanged after the
        // loop.
        if (close == std::string_view::npos)
            break;
        result += text.substr(position, open + 2 - position);
        const std::string_view expression = text.substr(open + 2, close - open - 2);
        size_t from = 0;
        for (size_t at = expression.find(kTotal); at != std::string_view::npos;
             at = expression.find(kTotal, at + kTotal.size())) {
            const size_t end = at + kTotal.size();
            // In "总页号2" the match is part of a longer name. Since `from` does not move, the
            // skipped text is copied along with the next piece.
            if ((at > 0 && IsNameByte(expression[at - 1])) ||
                (end < expression.size() && IsNameByte(expression[end])))
                continue;
            result += expression.substr(from, at - from);
            result += kOwnCount;
            from = end;
        }
        result += expression.substr(from);
        // Stays on the closing "#]", which is then copied with the text leading to the next
        // opening or with the tail.
        position = close;
    }
    result += text.substr(position);
    return CString(std::move(result));
}

namespace {

// Calls visit for every leaf title cell of the report in title order.
void ForEachTitleLeaf(IFolvoReport* report, const std::function<void(IFVColumnTitleCell&)>& visit) {
    CComPtr<IFVDetailGrid> grid;
    if (!report || FAILED(report->get_DetailGrid(&grid)) || !grid)
        return;
    CComPtr<IFVColumnTitle> title;
    CComPtr<IFVColumnTitleCells> cells;
    if (FAILED(grid->get_ColumnTitle(&title)) || !title || FAILED(title->get_TitleCells(&cells)))
        return;
    // A std::function, because the lambda has to call itself for nested titles.
    std::function<void(IFVColumnTitleCells*, int)> walk = [&](IFVColumnTitleCells* level,
                                                              int depth) {
        LONG count = 0;
        // Titles nest only as deep as a page is wide; a deeper tree is not a sane template.
        if (!level || depth > 32 || FAILED(level->get_Count(&count)))
            return;
        for (LONG i = 1; i <= count; ++i) {
            CComPtr<IFVColumnTitleCell> cell;
            if (FAILED(level->get_Item(CComVariant(int(i)), &cell)) || !cell)
                continue;
            // Stays FALSE when the call fails, so a cell that does not tell is visited as a leaf.
            BOOL group = FALSE;
            cell->get_GroupTitle(&group);
            if (!group) {
                visit(*cell);
                continue;
            }
            CComPtr<IFVColumnTitleCells> sub;
            if (SUCCEEDED(cell->get_SubTitles(&sub)))
                walk(sub, depth + 1);
        }
    };
    walk(cells, 0);
}

} // namespace

struct TemplateParameterValues::Value {
    CString name;
    CComVariant value;
};

namespace {

// The report's parameters in their order; empty without a collection.
std::vector<CComPtr<IFVParameter>> ParametersOf(IFolvoReport* report) {
    std::vector<CComPtr<IFVParameter>> parameters;
    CComPtr<IFVParameters> collection;
    LONG count = 0;
    if (!report || FAILED(report->get_Parameters(&collection)) || !collection ||
        FAILED(collection->get_Count(&count)))
        return parameters;
    // The engine numbers from 1. A parameter that cannot be fetched is left out, so a place in the
    // result can be lower than the engine's number suggests.
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVParameter> parameter;
        if (SUCCEEDED(collection->_ItemByNumber(i, &parameter)) && parameter)
            parameters.push_back(parameter);
    }
    return parameters;
}

CString NameOf(IFVParameter* parameter) {
    CComBSTR name;
    parameter->get_Name(&name);
    return name.ToCString();
}

} // namespace

TemplateParameterValues TemplateParameterValues::Of(IFolvoReport* report) {
    TemplateParameterValues values;
    for (const CComPtr<IFVParameter>& parameter : ParametersOf(report)) {
        auto value = std::make_shared<Value>();
        value->name = NameOf(parameter);
        parameter->get_Value(&value->value);
        values.m_values.push_back(std::move(value));
    }
    // The notes stay unset when the report has no notes box, which WhileIn tells apart from notes
    // that are empty.
    if (CComPtr<IFVRichTextBox> notes = NotesBoxOf(report)) {
        CComBSTR text;
        notes->get_RTF(&text);
        values.m_notes = text.ToCString();
    }
    return values;
}

void TemplateParameterValues::Take(IFolvoReport* report, const CString& name) {
    CComPtr<IFVParameter> parameter;
    // A name the report does not know leaves the kept values as they are.
    if (!report || FAILED(report->ParameterByName(CComBSTR(name), &parameter)) || !parameter)
        return;
    auto value = std::make_shared<Value>();
    value->name = name;
    parameter->get_Value(&value->value);
    for (auto& kept : m_values) {
        if (kept->name == name) {
            // The pointer is replaced instead of the value being changed in place, so a copy of
            // this set that shares the old value keeps it.
            kept = std::move(value);
            return;
        }
    }
    m_values.push_back(std::move(value));
}

// Lends the kept values to the report while `keep` runs, then puts the report's own back. The
// restoring is ordinary code after the call, so `keep` has to return normally. Without a report
// `keep` is not called at all.
void TemplateParameterValues::WhileIn(IFolvoReport* report,
                                      const std::function<void()>& keep) const {
    if (!report)
        return;
    // Each parameter by its place, or by its name when the parameters changed since.
    const std::vector<CComPtr<IFVParameter>> parameters = ParametersOf(report);
    std::vector<std::pair<CComPtr<IFVParameter>, CComVariant>> present;
    for (size_t i = 0; i < m_values.size(); ++i) {
        CComPtr<IFVParameter> parameter;
        // The place is tried first because a lookup by name could give the same parameter twice
        // when two share a name. The name check guards against a list that has shifted.
        if (i < parameters.size() && NameOf(parameters[i]) == m_values[i]->name)
            parameter = parameters[i];
        else
            report->ParameterByName(CComBSTR(m_values[i]->name), &parameter);
        if (!parameter)
            continue;
        // The present value is read before it is overwritten and stored with its parameter, so
        // restoring needs no second lookup.
        CComVariant now;
        parameter->get_Value(&now);
        parameter->put_Value(m_values[i]->value);
        present.emplace_back(parameter, std::move(now));
    }
    CComPtr<IFVRichTextBox> notes = m_notes ? NotesBoxOf(report) : nullptr;
    CComBSTR notesNow;
    if (notes) {
        notes->get_RTF(&notesNow);
        notes->put_RTF(CComBSTR(*m_notes));
    }
    keep();
    for (auto& [parameter, now] : present)
        parameter->put_Value(now);
    if (notes)
        notes->put_RTF(notesNow);
}

CString TemplateParameterValues::TemplateText(IFolvoReport* report) const {
    CComBSTR text;
    // Saving happens while the kept values are in, so the text carries them although the report
    // ends up with its own.
    WhileIn(report, [&] { report->SaveToStr(&text); });
    return text.ToCString();
}

std::vector<PrintColumn> CollectPrintColumns(IFolvoReport* report) {
    std::vector<PrintColumn> columns;
    ForEachTitleLeaf(report, [&](IFVColumnTitleCell& cell) {
        CComBSTR text;
        // Starts as TRUE, so a cell whose state cannot be read is listed as printed.
        BOOL visible = TRUE;
        cell.get_Text(&text);
        cell.get_Visible(&visible);
        columns.push_back(PrintColumn{text.ToCString(), visible ? 1 : 0});
    });
    return columns;
}

// Columns are matched by position, not by caption, so the list has to come from
// CollectPrintColumns on a report with the same title tree. Leaves beyond the list keep their
// state: 3 columns for 5 leaves leave the last two alone.
void ApplyPrintColumns(IFolvoReport* report, const std::vector<PrintColumn>& columns) {
    size_t leaf = 0;
    ForEachTitleLeaf(report, [&](IFVColumnTitleCell& cell) {
        if (leaf < columns.size())
            cell.put_Visible(columns[leaf].m_bVisible ? TRUE : FALSE);
        ++leaf;
    });
}

// The given report is used for loading and holds the row's template afterwards. The caller owns
// the entry returned.
PrintList* NewCatalogueEntry(IFolvoReport* report, const ReportCatalogueEntry& row) {
    const CString path = GetReportTemplatePath(row);
    if (path.IsEmpty() || !FileExists(path))
        return nullptr;
    // A template that does not read leaves the report as it was (or empty): what it holds then
    // is not this form, so no entry is made.
    BOOL loaded = FALSE;
    CComBSTR text;
    // The call can succeed and still load nothing, so the flag is tested as well as the result.
    if (!report || FAILED(report->LoadFromFile(CComBSTR(path), &loaded)) || !loaded ||
        FAILED(report->SaveToStr(&text)))
        return nullptr;
    auto* entry = new PrintList;
    entry->m_nReportKind = row.m_nReportKind;
    entry->m_strName = row.m_strName;
    entry->m_bChecked = 1;
    entry->m_strTemplate = text.ToCString();
    return entry;
}

// Checks the file, then the loading, then the kind; the first that fails fills `failure` and
// returns null. A refused kind comes after loading, so the report already holds the file's
// template by then. The caller owns the entry returned.
PrintList* NewReportFileEntry(IFolvoReport* report, const CString& path,
                              const std::vector<ReportCatalogueEntry>& catalogue, int kind,
                              CString& failure) {
    // A template is some ten kilobytes; a file many times that, a device or a pipe is not one.
    constexpr std::uintmax_t kMaxReportFileBytes = 16u << 20;
    std::error_code error;
    const std::filesystem::path file(path.str());
    // The type is tested first, so a directory or a missing path never gets as far as the engine.
    // `error` also catches a file that disappears before its size is read.
    if (!std::filesystem::is_regular_file(file, error) ||
        std::filesystem::file_size(file, error) > kMaxReportFileBytes || error) {
        failure = crt::Format("报表文件无法读取！\n文件名称：[%s]不是报表格式文件。", path.c_str());
        return nullptr;
    }
    BOOL loaded = FALSE;
    CComBSTR text, name;
    if (!report || FAILED(report->LoadFromFile(CComBSTR(path), &loaded)) || !loaded ||
        FAILED(report->SaveToStr(&text))) {
        failure = crt::Format("报表文件无法读取！\n文件名称：[%s]", path.c_str());
        return nullptr;
    }
    report->get_Name(&name);
    // The form name stored in the template decides the kind, ahead of the one passed in. That one
    // serves only when no catalogue row has the name, and then it must be above 0.
    const auto form = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& row) {
        return row.m_strName == name.ToCString();
    });
    if (form != catalogue.end())
        kind = form->m_nReportKind;
    if (kind <= 0) {
        failure = crt::Format("不知道报表文件[%s]是哪一种报表。\n请先在列表中选中它所属的报表，再装载它。",
                              path.c_str());
        return nullptr;
    }
    auto* entry = new PrintList;
    entry->m_nReportKind = kind;
    // The entry is named after the file without its extension, "A.rpt" giving "A", not after the
    // form name in the template.
    entry->m_strName = file.stem().string();
    entry->m_bChecked = 1;
    entry->m_strTemplate = text.ToCString();
    return entry;
}

CString CatalogueFailureText(const ReportCatalogueEntry& row) {
    // Looks for the file again to tell a template that cannot be read from one that is not there.
    // Without a path the message shows the row's bare file name.
    const CString path = GetReportTemplatePath(row);
    if (!path.IsEmpty() && FileExists(path))
        return CString(crt::Format("报表模板文件无法读取！\n报表名称：%s\n文件名称：[%s]",
                                   row.m_strName.c_str(), path.c_str()));
    return CString(crt::Format("报表模板文件不存在！\n报表名称：%s\n文件名称：[%s]不存在！",
                               row.m_strName.c_str(),
                               (path.IsEmpty() ? row.m_strTemplateFile : path).c_str()));
}

// Each call creates a separate engine object, so a trial load does not disturb a report in use.
// The result is null when the engine cannot be created.
CComPtr<IFolvoReport> ScratchReport() {
    CComPtr<IUnknown> created;
    CComPtr<IFolvoReport> report;
    if (SUCCEEDED(created.CoCreateInstance(kFolvoReportProgId)))
        created->QueryInterface(&report.p);
    return report;
}

bool TemplateReads(const CString& text) {
    CComPtr<IFolvoReport> report = ScratchReport();
    BOOL loaded = FALSE;
    return report && SUCCEEDED(report->LoadFromStr(CComBSTR(text), &loaded)) && loaded;
}

CString UnreadableTemplateText(const PrintList& entry, bool printing) {
    // The reason is chosen by emptiness alone, and any other template is called damaged. The text
    // therefore fits only an entry whose template has already failed to load.
    return CString(crt::Format("报表“%s”不能%s：%s。", entry.m_strName.c_str(), printing ? "打印" : "显示",
                               entry.m_strTemplate.IsEmpty() ? "它保存的报表格式是空的"
                                                             : "它保存的报表格式已损坏，报表引擎读不出来"));
}

CString MissingCostTypeWarning(const CLombDoc& document) {
    // Trimming works on a copy, so the document is not changed; a cost type of blanks counts as
    // none.
    CString costType = document.m_docinfo.m_strCostType;
    costType.Trim();
    if (!costType.IsEmpty())
        return CString();
    return "这个预算文档没有造价类型：报表的标题和表头中造价类型的位置将是空的（如“总算表”）。\n"
           "请在“工程信息”中选定造价类型（概、预、结、决、估）。";
}

CString ShippedTemplateOf(const PrintList& entry, const std::vector<ReportCatalogueEntry>& catalogue) {
    auto row = std::find_if(catalogue.begin(), catalogue.end(),
                            [&](const auto& r) { return r.m_strName == entry.m_strName; });
    // The exact name wins, since several rows may share a kind. An entry loaded from a file bears
    // the file's name, so it usually ends up with the first row of its kind.
    if (row == catalogue.end())
        row = std::find_if(catalogue.begin(), catalogue.end(),
                           [&](const auto& r) { return r.m_nReportKind == entry.m_nReportKind; });
    if (row == catalogue.end())
        return CString();
    CComPtr<IFolvoReport> report = ScratchReport();
    // The entry is needed just for its template text; the smart pointer deletes it once that is
    // copied.
    std::unique_ptr<PrintList> shipped(report ? NewCatalogueEntry(report, *row) : nullptr);
    return shipped ? shipped->m_strTemplate : CString();
}

void PrintSetOutcome::Written(const std::string& path) {
    m_files.push_back(path);
}

void PrintSetOutcome::Queued(const std::string& printer, int job) {
    m_jobs.emplace_back(printer, job);
}

void PrintSetOutcome::Failed(const CString& form) {
    m_failed.push_back(form);
}

// Joins up to three groups with "；": the files, one part per printer, and the forms that failed.
// Empty groups add nothing, and with no part at all the text says that nothing was printed.
CString PrintSetOutcome::StatusText() const {
    std::vector<std::string> parts;
    if (!m_files.empty()) {
        // The files of one folder are named after it once.
        const std::filesystem::path folder = std::filesystem::path(m_files.front()).parent_path();
        const bool oneFolder = std::all_of(m_files.begin(), m_files.end(), [&](const auto& file) {
            return std::filesystem::path(file).parent_path() == folder;
        });
        std::string names;
        for (const std::string& file : m_files) {
            names += names.empty() ? "" : "、";
            // Files from several folders keep their whole recorded path, as the bare names would
            // not tell where they are.
            names += oneFolder ? std::filesystem::path(file).filename().string() : file;
        }
        parts.push_back(std::to_string(m_files.size()) + " 个 PDF 文件已写入" +
                        (oneFolder ? " " + folder.string() : std::string()) + "：" + names);
    }
    // The jobs by printer, in the order the printers first took one.
    std::vector<std::string> printers;
    // A linear search keeps the printers in order of first use, which a sorted map would lose.
    // Jobs P 4, Q 5, P 6 give P with "4、6" first, then Q with "5".
    for (const auto& [printer, job] : m_jobs)
        if (std::find(printers.begin(), printers.end(), printer) == printers.end())
            printers.push_back(printer);
    for (const std::string& printer : printers) {
        std::string numbers;
        int count = 0;
        for (const auto& [queue, job] : m_jobs) {
            if (queue != printer)
                continue;
            ++count;
            numbers += (numbers.empty() ? "" : "、") + std::to_string(job);
        }
        parts.push_back(std::to_string(count) + " 份送到打印机 " + printer + "（任务号 " + numbers +
                        "）");
    }
    if (!m_failed.empty()) {
        std::string names;
        for (const CString& form : m_failed)
            names += (names.empty() ? "" : "、") + form.str();
        parts.push_back(std::to_string(m_failed.size()) + " 张没有送出：" + names);
    }
    if (parts.empty())
        return "连续打印：没有打印任何报表";
    std::string text = "连续打印：";
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : "；") + parts[i];
    return CString(text);
}
