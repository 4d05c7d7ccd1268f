#include "platform/office/Workbook.h"

#include "platform/base/Paths.h"
#include "platform/base/Utf8.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace office {

namespace {

// Excel's widest column.
constexpr double kMaxColumnWidth = 255;

bool SameFormat(const CellFormat& a, const CellFormat& b) {
    return a.face == b.face && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.align == b.align && a.verticalCenter == b.verticalCenter;
}

uint8_t XlsxAlign(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::left:
        return LXW_ALIGN_LEFT;
    case HorizontalAlign::center:
        return LXW_ALIGN_CENTER;
    case HorizontalAlign::right:
        return LXW_ALIGN_RIGHT;
    case HorizontalAlign::general:
        break;
    }
    return LXW_ALIGN_NONE;
}

struct Range {
    int firstRow, firstColumn, lastRow, lastColumn;
    bool Contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool Overlaps(const Range& other) const {
        return firstRow <= other.lastRow && other.firstRow <= lastRow &&
               firstColumn <= other.lastColumn && other.firstColumn <= lastColumn;
    }
};

} // namespace

Workbook::Workbook(const CString& sheetName) : m_sheetName(sheetName) {}

Workbook::~Workbook() = default;

bool Workbook::Inside(int row, int column) {
    return row >= 0 && row < kMaxRows && column >= 0 && column < kMaxColumns;
}

int Workbook::FormatIndex(const CellFormat& format) {
    // Reports use a handful of styles: a linear search over them is enough.
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (SameFormat(m_formats[i], format))
            return static_cast<int>(i);
    m_formats.push_back(format);
    return static_cast<int>(m_formats.size() - 1);
}

Workbook::Cell& Workbook::At(int row, int column) {
    return m_cells[{row, column}];
}

bool Workbook::SetText(int row, int column, const CString& text, const CellFormat& format) {
    if (!Inside(row, column))
        return false;
    Cell& cell = At(row, column);
    cell.text = text;
    cell.format = FormatIndex(format);
    return true;
}

bool Workbook::MergeText(int firstRow, int firstColumn, int lastRow, int lastColumn,
                         const CString& text, const CellFormat& format) {
    if (!Inside(firstRow, firstColumn) || !Inside(lastRow, lastColumn) || lastRow < firstRow ||
        lastColumn < firstColumn || (firstRow == lastRow && firstColumn == lastColumn))
        return false;
    const Range range{firstRow, firstColumn, lastRow, lastColumn};
    for (const Merge& m : m_merges)
        if (range.Overlaps({m.firstRow, m.firstColumn, m.lastRow, m.lastColumn}))
            return false;
    m_merges.push_back({firstRow, firstColumn, lastRow, lastColumn});
    return SetText(firstRow, firstColumn, text, format);
}

bool Workbook::AddBorders(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    if (!Inside(firstRow, firstColumn) || !Inside(lastRow, lastColumn) || lastRow < firstRow ||
        lastColumn < firstColumn)
        return false;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            At(row, column).border = true;
    return true;
}

void Workbook::SetColumnWidth(int column, double width) {
    if (column >= 0 && column < kMaxColumns)
        m_widths[column] = std::clamp(width, 0.0, kMaxColumnWidth);
}

double Workbook::FittedWidth(const CString& text, const CellFormat& format) {
    // Widths are in characters of the sheet's 11-point default font.
    double units = 0;
    const std::string_view bytes = text.str();
    for (size_t pos = 0; pos < bytes.size();) {
        char32_t c = 0;
        const size_t length = DecodeUtf8(bytes, pos, &c);
        units += length && c >= 0x1100 ? 2.0 : 1.0;
        pos += length ? length : 1;
    }
    const double scaled = units * std::max(1, format.size) / 11.0;
    return std::min(kMaxColumnWidth, scaled + (bytes.empty() ? 0 : 2));
}

bool Workbook::WriteTo(const CString& path, CString* error) const {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        *error = "不能创建文件 " + path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, m_sheetName.c_str());
    // One format of the library per style, with and without borders.
    std::map<std::pair<int, bool>, lxw_format*> formats;
    auto xlsxFormat = [&](int index, bool border) -> lxw_format* {
        if (index < 0 && !border)
            return nullptr;
        lxw_format*& made = formats[{index, border}];
        if (made)
            return made;
        made = workbook_add_format(book);
        if (index >= 0) {
            const CellFormat& f = m_formats[size_t(index)];
            format_set_font_name(made, f.face.c_str());
            format_set_font_size(made, f.size);
            if (f.bold)
                format_set_bold(made);
            if (f.italic)
                format_set_italic(made);
            if (f.underline)
                format_set_underline(made, LXW_UNDERLINE_SINGLE);
            if (f.align != HorizontalAlign::general)
                format_set_align(made, XlsxAlign(f.align));
            if (f.verticalCenter)
                format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (border)
            format_set_border(made, LXW_BORDER_THIN);
        return made;
    };

    std::vector<Range> merges;
    for (const Merge& m : m_merges)
        merges.push_back({m.firstRow, m.firstColumn, m.lastRow, m.lastColumn});
    auto mergeAt = [&](int row, int column) -> const Range* {
        for (const Range& r : merges)
            if (r.Contains(row, column))
                return &r;
        return nullptr;
    };

    std::map<int, double> fitted;
    lxw_error failed = LXW_NO_ERROR;
    for (const auto& [place, cell] : m_cells) {
        const auto [row, column] = place;
        if (const Range* merge = mergeAt(row, column)) {
            if (row != merge->firstRow || column != merge->firstColumn)
                continue;
            // A merge is framed when any of its cells lies in a bordered range.
            bool border = false;
            for (int r = merge->firstRow; r <= merge->lastRow && !border; ++r)
                for (int c = merge->firstColumn; c <= merge->lastColumn && !border; ++c) {
                    auto found = m_cells.find({r, c});
                    border = found != m_cells.end() && found->second.border;
                }
            if (lxw_error e = worksheet_merge_range(
                    sheet, lxw_row_t(merge->firstRow), lxw_col_t(merge->firstColumn),
                    lxw_row_t(merge->lastRow), lxw_col_t(merge->lastColumn), cell.text.c_str(),
                    xlsxFormat(cell.format, border)))
                failed = e;
            continue;
        }
        const bool hasText = cell.format >= 0 && !cell.text.IsEmpty();
        lxw_format* format = xlsxFormat(cell.format, cell.border);
        lxw_error e = hasText ? worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                                       cell.text.c_str(), format)
                              : worksheet_write_blank(sheet, lxw_row_t(row), lxw_col_t(column),
                                                      format);
        if (e)
            failed = e;
        if (hasText) {
            double& width = fitted[column];
            width = std::max(width, FittedWidth(cell.text, m_formats[size_t(cell.format)]));
        }
    }
    for (auto [column, width] : m_widths)
        fitted[column] = width;
    for (auto [column, width] : fitted)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);

    if (m_page.landscape)
        worksheet_set_landscape(sheet);
    if (m_page.a4)
        worksheet_set_paper(sheet, 9);
    if (m_page.repeatFirstRow >= 0 && m_page.repeatLastRow >= m_page.repeatFirstRow)
        worksheet_repeat_rows(sheet, lxw_row_t(m_page.repeatFirstRow),
                              lxw_row_t(m_page.repeatLastRow));
    if (m_page.centerHorizontally)
        worksheet_center_horizontally(sheet);
    if (m_page.centerVertically)
        worksheet_center_vertically(sheet);

    const lxw_error closed = workbook_close(book);
    if (failed || closed) {
        *error = CString("不能写入文件 ") + path + ": " + lxw_strerror(failed ? failed : closed);
        return false;
    }
    return true;
}

bool Workbook::Save(const CString& path, CString* error) const {
    CString ignored;
    if (!error)
        error = &ignored;
    const CString folder = GetFolderPart(path).IsEmpty() ? CString(".") : GetFolderPart(path);
    const CString temporary = CreateTempFile(folder, "." + GetFileNamePart(path) + ".");
    if (temporary.IsEmpty()) {
        *error = "不能在 " + folder + " 中写入文件";
        return false;
    }
    if (!WriteTo(temporary, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = CString("不能写入文件 ") + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// The folder exists, is ours and no one else may enter it.
bool IsPrivateFolder(const CString& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

CString ExportFolder() {
    CString cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        cache = JoinPath(home, ".cache");
    else
        return CString();
    return JoinPath(JoinPath(cache, "lomb"), "exports");
}

} // namespace

CString CreatePrivateExportFile(const CString& stem, const CString& extension, CString* error) {
    CString ignored;
    if (!error)
        error = &ignored;
    const CString folder = ExportFolder();
    if (folder.IsEmpty()) {
        *error = "找不到用户的缓存文件夹";
        return CString();
    }
    CreateFolder(GetFolderPart(folder));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = CString("不能创建文件夹 ") + folder + ": " + std::strerror(errno);
        return CString();
    }
    if (!IsPrivateFolder(folder)) {
        *error = "文件夹 " + folder + " 不是当前用户的私有文件夹";
        return CString();
    }
    // The name keeps the stem readable; a stem with a separator is not a name.
    CString safeStem = stem;
    safeStem.Replace("/", "_");
    if (safeStem.IsEmpty() || safeStem[0] == '.')
        safeStem = "export" + safeStem;
    std::string pattern = JoinPath(folder, safeStem + "-XXXXXX" + extension).str();
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.GetLength()));
    if (fd < 0) {
        *error = CString("不能在 ") + folder + " 中创建文件: " + std::strerror(errno);
        return CString();
    }
    ::close(fd);
    return CString(pattern.c_str());
}

} // namespace office
