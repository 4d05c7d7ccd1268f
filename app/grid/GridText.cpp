/*
 * Carries table text between a grid and the clipboard or a data object, and works out how such
 * text is laid out. Incoming blocks are locked, cut to a bound, copied and unlocked, so parsing
 * never touches memory another program owns. Outgoing clipboard text goes into a global block that
 * the system takes over once it is set. A second, private format beside the text holds the number
 * of row-number fields; text can also be judged by its first line alone. The functions that return
 * a string_view point into the caller's text, which must outlive the result.
 */
#include "app/grid/GridText.h"

#include "platform/base/Gb18030.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/EnteredText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace gridtext {

namespace {

// The bounded text of a locked block.
std::string CopyBlock(HGLOBAL block) {
    const void* data = GlobalLock(block);
    if (!data)
        return {};
    // GlobalSize may be larger than what was asked for at allocation, so the text's end comes from
    // its zero byte. The copy is made before the unlock because the view points into the block.
    std::string text(BoundedText(
        std::string_view(static_cast<const char*>(data), GlobalSize(block))));
    GlobalUnlock(block);
    return text;
}

// The private format of the row-number marker: its block holds the number of fields as text.
UINT RowNumberFieldsFormat() {
    // Registered once, on first use. Windows gives the same number for the same name in every
    // process, so two running programs share the format. It is 0 on failure, which the callers
    // test for.
    static const UINT format = RegisterClipboardFormat("lomb grid row-number fields");
    return format;
}

// A row holds at most a few fixed columns: a larger count is no marker of ours.
constexpr int kMostRowNumberFields = 16;

// The count a marker holds. Outside bytes too: only a small decimal count is taken.
int RowNumberFieldsOf(std::string_view marker) {
    int fields = 0;
    for (char c : BoundedText(marker)) {
        // The size is tested before multiplying, so the value never passes 169. "12" gives 12;
        // "170" is refused at its third digit, "17" by the test after the loop.
        if (c < '0' || c > '9' || fields > kMostRowNumberFields)
            return 0;
        fields = fields * 10 + (c - '0');
    }
    return fields <= kMostRowNumberFields ? fields : 0;
}

} // namespace

std::string_view BoundedText(std::string_view block, size_t maxBytes) {
    const size_t zero = block.find('\0');
    if (zero != std::string_view::npos)
        block = block.substr(0, zero);
    if (block.size() <= maxBytes)
        return block;
    // The search starts at the last byte allowed, so the line feed itself fits: with a bound of 5,
    // "ab\ncdef" becomes "ab\n".
    const size_t lineEnd = block.rfind('\n', maxBytes - 1);
    if (lineEnd != std::string_view::npos)
        return block.substr(0, lineEnd + 1);
    size_t cut = maxBytes;
    // block[cut] is the first byte left out. While it continues a character the cut moves back:
    // with a bound of 5 and a three-byte character at bytes 3 to 5, the cut ends at 3.
    while (cut > 0 && (static_cast<unsigned char>(block[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 character
    return block.substr(0, cut);
}

std::optional<std::string> ReadClipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::string> text;
    // The handle stays the clipboard's property: it is copied from, not freed.
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT)))
        text = CopyBlock(block);
    CloseClipboard();
    return text;
}

bool OffersText(IDataObject* data) {
    if (!data)
        return false;
    FORMATETC format;
    format.cfFormat = CF_TEXT;
    format.tymed = TYMED_HGLOBAL;
    // S_FALSE is a success code as well, so only S_OK counts as a yes.
    return data->QueryGetData(&format) == S_OK;
}

std::optional<std::string> ReadDataObjectText(IDataObject* data) {
    if (!data)
        return std::nullopt;
    FORMATETC format;
    format.cfFormat = CF_TEXT;
    format.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (FAILED(data->GetData(&format, &medium)))
        return std::nullopt;
    std::optional<std::string> text;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
        text = CopyBlock(medium.hGlobal);
    // The medium is released whatever its kind, also when no text was taken from it.
    ReleaseStgMedium(&medium);
    return text;
}

HGLOBAL TextBlock(std::string_view text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, text.size() + 1);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty())
        std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    GlobalUnlock(block);
    return block;
}

bool WriteClipboardText(HWND owner, std::string_view text, int rowNumberFields) {
    if (!OpenClipboard(owner))
        return false;
    // Emptying makes the owner window the clipboard's owner and drops the formats left from
    // before, a stale marker among them.
    EmptyClipboard();
    HGLOBAL block = TextBlock(text);
    const bool written = block && SetClipboardData(CF_TEXT, block);
    // After a successful SetClipboardData the system owns the block; only a refused one is still
    // ours to free.
    if (block && !written)
        GlobalFree(block);
    // The marker goes only beside text that was written. If it fails the result is still true, and
    // the text then pastes as ordinary cells.
    if (written && rowNumberFields > 0 && RowNumberFieldsFormat() != 0) {
        HGLOBAL marker = TextBlock(std::to_string(rowNumberFields));
        if (marker && !SetClipboardData(RowNumberFieldsFormat(), marker))
            GlobalFree(marker);
    }
    CloseClipboard();
    return written;
}

int ClipboardRowNumberFields(HWND owner) {
    const UINT format = RowNumberFieldsFormat();
    if (format == 0 || !IsClipboardFormatAvailable(format) || !OpenClipboard(owner))
        return 0;
    int fields = 0;
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(format)))
        fields = RowNumberFieldsOf(CopyBlock(block));
    CloseClipboard();
    return fields;
}

bool AddRowNumberFields(IDataObject* data, int rowNumberFields) {
    const UINT format = RowNumberFieldsFormat();
    return rowNumberFields > 0 && format != 0 &&
           SUCCEEDED(ui::SetDataBytes(data, CLIPFORMAT(format), std::to_string(rowNumberFields)));
}

int DataObjectRowNumberFields(IDataObject* data) {
    const UINT format = RowNumberFieldsFormat();
    const std::optional<std::string> marker =
        format != 0 ? ui::GetDataBytes(data, CLIPFORMAT(format)) : std::nullopt;
    // The marker's bytes may end with or without a zero byte; the count is read the same way.
    return marker ? RowNumberFieldsOf(*marker) : 0;
}

// The callback never stops the walk, so only the limit or the text's end does: "a\r\n\r\nb" has 3
// lines, "a\n" has 1.
int CountLines(std::string_view text, int limit) {
    int lines = 0;
    ForEachLine(text, limit, [&lines](int, std::string_view) {
        ++lines;
        return true;
    });
    return lines;
}

std::string_view AfterFirstLine(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return {};
    // A "\r\n" pair is skipped as one break; otherwise its line feed would start the rest as an
    // empty line.
    return text.substr(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
}

namespace {

// A row's number as a table shows it: digits alone (a few, not a figure of any length).
bool IsRowNumber(std::string_view field) {
    field = TrimBlanks(field);
    return !field.empty() && field.size() <= 9 &&
           field.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

ForeignRows RecognizeForeignRows(std::string_view text, const WholeRowShape& row) {
    // A row must hold at least one field besides its numbers to be told apart.
    if (row.numberFields <= 0 || row.rowFields <= row.numberFields)
        return {};
    std::string_view first;
    ForEachLine(text, 1, [&first](int, std::string_view line) {
        first = line;
        return false;
    });
    // One caption a column, in the grid's order from the first (a table may leave out the
    // columns after some).
    size_t captions = 0;
    bool named = row.captions.size() >= 2;
    ForEachField(first, [&](int index, std::string_view field) {
        const size_t at = size_t(index);
        const std::string_view name = TrimBlanks(field);
        // The index is tested before the captions are looked up, so a field beyond the last column
        // ends the match. With columns "No", "Name" and "Price", "No\tName" passes but
        // "Name\tPrice" fails at its first field.
        named = named && at < row.captions.size() && !name.empty() &&
                std::find(row.captions[at].begin(), row.captions[at].end(), name) !=
                    row.captions[at].end();
        ++captions;
        return named;
    });
    // One matching field is not enough, since a single copied cell may happen to equal the first
    // caption.
    if (named && captions >= 2)
        return {true, row.numberFields};
    // A whole row: its number first, as many fields as a copy of the row holds.
    int fields = 0;
    bool numbered = false;
    ForEachField(first, [&](int index, std::string_view field) {
        if (index == 0)
            numbered = IsRowNumber(field);
        // Counting stops one field past the row's size, enough to prove a mismatch. For 4 fields,
        // "7\tA\tB\tC" is a whole row and "7\tA" is not.
        return ++fields <= row.rowFields;
    });
    if (numbered && fields == row.rowFields)
        return {false, row.numberFields};
    return {};
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string CellTextOfField(std::string_view field) {
    // Trimming comes last, so blanks at the ends of the filtered text go too.
    return std::string(TrimBlanks(ui::KeptEnteredText(field, ui::FieldLines::One)));
}

int CompareGbBytes(std::string_view a, std::string_view b) {
    const std::string ga = gb::FromUtf8(a);
    const std::string gb_ = gb::FromUtf8(b);
    // std::string compares bytes as unsigned, so bytes from 0x80 up sort after ASCII. The result
    // is brought down to -1, 0 or 1.
    return ga.compare(gb_) < 0 ? -1 : (ga == gb_ ? 0 : 1);
}

} // namespace gridtext
