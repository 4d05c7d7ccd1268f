#include "engine/generate/RichTextRendering.h"

#include "reuse/RichText.h"

#include "platform/rich/RichEdit.h"

#include <algorithm>

namespace fvegn {

LONG CFVHiddenRichText::Length() {
    HWND hidden = FVReuse::HiddenRichEdit();
    if (!hidden)
        return 0;
    GETTEXTLENGTHEX request;
    return static_cast<LONG>(
        SendMessage(hidden, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0));
}

LONG CFVHiddenRichText::Break(int height, LONG first) {
    return FVReuse::RichTextBreak(m_dc, m_width, height, first);
}

int CFVHiddenRichText::HeightFrom(LONG first) {
    return FVReuse::MeasureRichTextRange(m_dc, m_width, first);
}

namespace {

// The height of the lines from first up to next.
int HeightBetween(CFVRichTextSource& text, LONG first, LONG next, LONG length) {
    const int rest = next < length ? text.HeightFrom(next) : 0;
    return std::max(text.HeightFrom(first) - rest, 0);
}

// The first character after the line that starts at first: the break of the least height that
// takes a line.
LONG OneLine(CFVRichTextSource& text, LONG first, LONG length, int tooLow) {
    int low = std::max(tooLow, 0);
    int high = text.HeightFrom(first);
    if (text.Break(high, first) <= first)
        return length; // the text cannot tell its lines: the rest is one piece
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (text.Break(middle, first) > first)
            high = middle;
        else
            low = middle;
    }
    return text.Break(high, first);
}

} // namespace

std::vector<FVRichTextPiece> LayOutRichText(CFVRichTextSource& text, const FVRichTextRoom& room) {
    std::vector<FVRichTextPiece> pieces;
    const LONG length = text.Length();
    if (length <= 0)
        return pieces;
    const int whole = text.HeightFrom(0);
    if (whole <= room.firstPage) {
        pieces.push_back({0, 0, whole});
        return pieces;
    }
    const int pageHeight = std::max(room.nextPages, 1);
    LONG first = 0;
    int top = 0;
    // Without room on the first page the text starts at the next one's top.
    int pageEnd = room.firstPage > 0 ? room.firstPage : pageHeight;
    bool wholePage = pageEnd >= pageHeight;
    while (first < length) {
        LONG next = std::min(text.Break(pageEnd - top, first), length);
        if (next <= first) {
            if (!wholePage) {
                // The rest of this page is too low for the next line.
                top = pageEnd;
                pageEnd += pageHeight;
                wholePage = true;
                continue;
            }
            next = std::min(OneLine(text, first, length, pageEnd - top), length);
        }
        const int height = HeightBetween(text, first, next, length);
        pieces.push_back({first, top, height});
        first = next;
        if (top + height <= pageEnd) {
            // The next line did not fit: it starts the next page.
            top = pageEnd;
            pageEnd += pageHeight;
            wholePage = true;
            continue;
        }
        // A line taller than the page's room: the text goes on below it.
        top += height;
        pageEnd += ((top - pageEnd) / pageHeight + 1) * pageHeight;
        wholePage = false;
    }
    return pieces;
}

int RichTextHeight(const std::vector<FVRichTextPiece>& pieces) {
    if (pieces.empty())
        return 0;
    return pieces.back().top + pieces.back().height + 1;
}

} // namespace fvegn
