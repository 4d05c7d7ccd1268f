/*
 * Keeps a table of message texts by id and builds exception texts from it. The table is created
 * with the built-in messages at the first call that needs it, and later registrations add to it or
 * overwrite entries. Lookups and registrations take the same mutex, so they may run on different
 * threads. A constructor that gets an id looks up the pattern, fills in the argument if there is
 * one and stores the finished text, so a later registration does not change an exception that
 * already exists.
 */
#include "reuse/FVException.h"

#include <map>
#include <mutex>

namespace FVReuse {

namespace {

// The mutex guards texts; code that reaches the map must hold it for as long as it uses an entry.
struct StringTable {
    std::mutex lock;
    std::map<UINT, CString> texts;
};

// A function-local static is built at first use, under the language's own thread protection, so a
// static initializer elsewhere can already look up or register texts. Each pattern has at most one
// "%s" or "%S", which is all FormatMessageText fills in.
StringTable& ModuleTable() {
    static StringTable table{
        {},
        {
            {IDS_FV_UNPARSABLE_DATA_LINE, "遇到无法解析的数据行:'%s'，本行数据被丢弃。"},
            {IDS_FV_UNKNOWN_ERROR, "发生未知的错误，任务已经中止。"},
            {IDS_FV_OPEN_FILE_FOR_WRITE,
             "打开文件 '%S' 失败，检查文件名及文件路径是否正确或文件为只读属性。"},
            {IDS_FV_EXT_TXT, "txt"},
            {IDS_FV_EXT_CSV, "csv"},
            {IDS_FV_EXT_HTM, "htm"},
            {IDS_FV_EXT_XLS, "xls"},
            {IDS_FV_FILTER_TXT, "文本文件"},
            {IDS_FV_FILTER_CSV, "CSV格式文件"},
            {IDS_FV_FILTER_HTM, "HTM文件"},
            {IDS_FV_FILTER_XLS, "Excel文件"},
            {IDS_FV_FILTER_ALL, "全部文件"},
            {IDS_FV_CSV_SEPARATOR_EMPTY, "CSV分隔不能为空"},
            {IDS_FV_MIN_CELL_SIZE_RANGE, "最小列宽与最小行高的值必须在 1 到 20 之间。"},
            {IDS_FV_OUT_OF_MEMORY_RECORDS, "内存不足，停止载入记录数据。"},
            {IDS_FV_NO_EXPORT_FILE, "没有设定导出的文件!"},
            {IDS_FV_DESIGN_PAGE_SETUP,
             "当按设计时页面设置生成打印页面时，进行页面设置与打印机设置无意义。"},
            {IDS_FV_PAGE_TOO_SMALL, "打印页面尺寸太小，生成打印页面的过程被终止。"},
            {IDS_FV_SAVE_TEMPLATE_FAILED, "发生未知的错误，保存报表模板数据失败。"},
            {IDS_FV_DEFAULT_TITLE, "FolvoReport"},
            {IDS_FV_NO_PRINTER, "未安装打印机，任务不能继续进行。"},
            {IDS_FV_TEMPLATE_UNPARSABLE, "遇到无法解析的数据，读入报表模板数据失败。"},
            {IDS_FV_TEMPLATE_READ_FAILED, "发生未知的错误异常，读入报表模板数据失败。"},
            {IDS_FV_OPEN_FILE_FOR_READ, "打开文件 '%S' 失败，检查文件名及文件路径是否正确。"},
            {IDS_FV_REPORT_RUNNING, "报表正在运行中，不能重新载入模板数据。"},
            {IDS_FV_NO_FILE_NAME, "没有设定文件名，任务已经中止。"},
            {IDS_FV_CANNOT_CONNECT, "未能用指定的连接串 '%s' 连接到数据源。 "},
            {IDS_FV_CANNOT_OPEN_QUERY, "未能用指定的查询 SQL 语句 '%s' 打开数据。 "},
            {IDS_FV_QUERY_TOO_LONG, "查询数据的时间超过了限定的时间，任务已经中止。"},
            {IDS_FV_EXPORT_TYPE_UNSUPPORTED, "不能导出该格式的文件，任务已经中止。"},
            {IDS_FV_XLS_LIMIT, "导出 Excel：%s，超出了 Excel 工作表的限制，任务已经中止。"},
            {IDS_FV_WRITE_FILE_FAILED, "写入文件 '%S' 失败，文件没有导出。"},
            {IDS_FV_EXPORT_TABLE_TOO_LARGE, "报表的一个节导出的表格过大，任务已经中止。"},
            {IDS_FV_EXT_PDF, "pdf"},
            {IDS_FV_FILTER_PDF, "PDF文件"},
            {IDS_FV_CSV_SEPARATOR_UNUSABLE, "CSV分隔必须是一个半角字符，且不能是双引号。"},
            {IDS_FV_TOO_MANY_PAGES, "生成的页数超过上限，生成打印页面的过程被终止。"},
            {IDS_FV_SUBREPORT_TOO_DEEP, "子报表嵌套层数过多，嵌套的子报表不再生成。"},
            {IDS_FV_TALLER_THAN_PAGE,
             "%s，生成打印页面的过程被终止。请缩短其中的文字，或在报表设计器中减小它的高度，"
             "也可以换用更大的纸张、减小上下页边距。"},
            {IDS_FV_FIXED_COLUMNS_TOO_WIDE,
             "%s，生成打印页面的过程被终止。请在报表设计器中把这些列改窄，或减少明细表的锁定列数，"
             "也可以换用更宽的纸张、减小左右页边距。"},
            {IDS_FV_LOOP_PRINT_DISCARDED,
             "一起打印的第 %s 份报表未能生成打印页面，为免打印出不全的一套，"
             "这次打印已全部放弃，没有打印任何一页。"},
            {IDS_FV_NOTHING_TO_PRINT,
             "预览中还没有报表页，没有可打印的内容。\n请先显示要打印的报表，它的页面出现在预览中"
             "后再按“打印”。"},
        },
    };
    return table;
}

} // namespace

CString LoadModuleString(UINT id) {
    StringTable& table = ModuleTable();
    // The lock lasts until the returned text has been built from the entry, so a registration on
    // another thread cannot replace it halfway.
    std::lock_guard guard(table.lock);
    auto found = table.texts.find(id);
    return found == table.texts.end() ? CString() : found->second;
}

// One lock covers the whole batch, so a lookup sees either none or all of it. If an id occurs
// twice in the list, the later text wins.
void RegisterModuleStrings(std::initializer_list<FVStringEntry> entries) {
    StringTable& table = ModuleTable();
    std::lock_guard guard(table.lock);
    for (const FVStringEntry& entry : entries)
        table.texts[entry.id] = CString(entry.text);
}

// Copies the pattern once from left to right and never rescans what it inserted, so a '%' inside
// the argument stays literal: "5%% %s %s" with "a%s" gives "5% a%s %s". A null argument is
// inserted as nothing.
CString FormatMessageText(const char* pattern, const char* argument) {
    std::string out;
    if (!pattern)
        return CString();
    bool argumentUsed = false;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
        } else if ((p[1] == 's' || p[1] == 'S') && !argumentUsed) {
            out += argument ? argument : "";
            argumentUsed = true;
            ++p;
        } else {
            // A '%' that ends the pattern also lands here, because p[1] is then the terminator; p
            // does not move past it.
            out += '%';
        }
    }
    return CString(std::move(out));
}

CFVException::CFVException(UINT id) : m_text(LoadModuleString(id)) {}

// An id without an entry gives an empty pattern, so the argument does not appear in the text
// either.
CFVException::CFVException(UINT id, const char* argument)
    : m_text(FormatMessageText(LoadModuleString(id), argument)) {}

CFVException::CFVException(const char* text) : m_text(text) {}

CFVException::CFVException(const CString& text) : m_text(text) {}

} // namespace FVReuse
