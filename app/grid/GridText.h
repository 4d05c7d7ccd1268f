// Cell text exchanged with the clipboard and by drag and drop: cells separated by tabs, rows by
// line feeds, the whole ending with a zero byte (CF_TEXT). Text that comes in, from another
// program too, is read bounded: at most kMaxPasteBytes, the lines and fields beyond the grid are
// never looked at, and nothing is allocated for the text as a whole beyond the bounded copy.
#pragma once

#include "platform/ui/GlobalMemory.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IDataObject;
using HWND = struct HWND__*;

namespace gridtext {

// The most bytes of pasted or dropped text a grid reads.
constexpr size_t kMaxPasteBytes = size_t(16) << 20;

// The text of a block: up to its first zero byte; beyond kMaxPasteBytes (maxBytes) it is cut
// after the last line feed within the bound, or at a character boundary when there is none.
std::string_view BoundedText(std::string_view block, size_t maxBytes = kMaxPasteBytes);

// CF_TEXT of the clipboard, bounded; nullopt when it holds none or cannot be opened.
std::optional<std::string> ReadClipboardText(HWND owner);
// CF_TEXT of a data object in global memory, bounded; nullopt when it offers none.
std::optional<std::string> ReadDataObjectText(IDataObject* data);
// Whether the data object offers CF_TEXT in global memory.
bool OffersText(IDataObject* data);
// Puts the text (and its zero byte) on the clipboard as CF_TEXT in a moveable shared block. Text
// copied from whole rows, each line beginning with `rowNumberFields` fields of row numbers, says
// so in a private format beside it, so that a grid pastes such rows back into their own columns.
bool WriteClipboardText(HWND owner, std::string_view text, int rowNumberFields = 0);
// The row-number fields each line of the clipboard's text begins with: 0 for text that was not
// copied from whole rows (another program's, or cells of a grid).
int ClipboardRowNumberFields(HWND owner);
// The same marker in a data object that carries text: added beside its text (FALSE when it could
// not be), and read (0 for a data object without it).
bool AddRowNumberFields(IDataObject* data, int rowNumberFields);
int DataObjectRowNumberFields(IDataObject* data);
// A moveable shared block holding the text and its zero byte; null when it cannot be made.
HGLOBAL TextBlock(std::string_view text);

// Calls line(index, text) for each line while index < maxLines and line returns true. Lines end
// with "\r\n", "\n" or "\r"; a text that ends with a line break has no empty last line.
template <class Function>
void ForEachLine(std::string_view text, int maxLines, Function line) {
    size_t start = 0;
    for (int index = 0; index < maxLines && start < text.size(); ++index) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!line(index, text.substr(start, end - start)))
            return;
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
}

// The lines of a text as ForEachLine calls them, at most `limit`.
int CountLines(std::string_view text, int limit = INT_MAX);

// The text after its first line (empty when it has one line only).
std::string_view AfterFirstLine(std::string_view text);

// How text that another program copied from whole rows of a table like a grid's begins: with a
// line of the columns' captions, which is no row's, and, on every line, with the row numbers of
// the rows it was copied from, which the rows pasted into keep (their own numbers). The grid
// recognises such text by its first line: the captions of two or more columns, in the grid's
// order from its first column, or as many fields as a whole row copies as with a whole number
// first.
struct ForeignRows {
    bool captionLine = false; // the first line names the columns
    int numberFields = 0;     // the row-number fields each line begins with (0: none)
};

// The grid's whole row: `numberFields` fields of row numbers (its fixed columns) of the
// `rowFields` that a copy of the whole row holds, and for each column the texts it is headed by.
struct WholeRowShape {
    int numberFields = 0;
    int rowFields = 0;
    std::vector<std::vector<std::string>> captions;
};

// Nothing recognised when the row has no row-number fields, or the text's first line is neither
// the captions nor a whole row.
ForeignRows RecognizeForeignRows(std::string_view text, const WholeRowShape& row);

// Calls field(index, text) for the fields of a line split at each tab (two tabs in a row give an
// empty field) while field returns true.
template <class Function> void ForEachField(std::string_view line, Function field) {
    size_t start = 0;
    for (int index = 0;; ++index) {
        size_t end = line.find('\t', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = line.size();
        if (!field(index, line.substr(start, end - start)) || last)
            return;
        start = end + 1;
    }
}

// Calls token(index, text) for the runs of characters between separators (a run of separators
// counts as one; there are no empty tokens) while token returns true.
template <class Function>
void ForEachToken(std::string_view text, std::string_view separators, Function token) {
    size_t start = text.find_first_not_of(separators);
    for (int index = 0; start != std::string_view::npos; ++index) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!token(index, text.substr(start, end - start)))
            return;
        start = text.find_first_not_of(separators, end);
    }
}

// The text without the blanks (spaces, tabs, carriage returns, line feeds) around it.
std::string_view TrimBlanks(std::string_view text);

// What a cell keeps of a field pasted or dropped into it: no control characters, no blanks
// around it.
std::string CellTextOfField(std::string_view field);

// Compares two texts by their GB18030 bytes, as the user's stored text sorts.
int CompareGbBytes(std::string_view a, std::string_view b);

} // namespace gridtext
