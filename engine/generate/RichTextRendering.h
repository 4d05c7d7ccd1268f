// How page generation measures and draws a rich-text box's content: through the report library's
// hidden rich-edit window, which the box's _Prepare fills (reuse/RichText.h).
//
// A growing box that goes on over a page's end is laid out page by page: each page shows the
// lines that fit wholly into its room, and the next line starts the next page. The layout is a
// list of pieces, each the lines from a character on, placed below the text's top.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

#include <vector>

namespace fvegn {

// What laying text out over pages asks of it.
class CFVRichTextSource {
public:
    virtual LONG Length() = 0;
    // The first character after the lines from first on that fit wholly into the height; first
    // when not even one line does.
    virtual LONG Break(int height, LONG first) = 0;
    // The height of the lines from first on.
    virtual int HeightFrom(LONG first) = 0;

protected:
    ~CFVRichTextSource() = default;
};

// The hidden rich-edit window's content at a width of a context.
class CFVHiddenRichText final : public CFVRichTextSource {
public:
    CFVHiddenRichText(HDC dc, int width) : m_dc(dc), m_width(width) {}
    LONG Length() override;
    LONG Break(int height, LONG first) override;
    int HeightFrom(LONG first) override;

private:
    HDC m_dc;
    int m_width;
};

// The lines from first on, with their top below the text's top.
struct FVRichTextPiece {
    LONG first = 0;
    int top = 0;
    int height = 0;
    friend bool operator==(const FVRichTextPiece&, const FVRichTextPiece&) = default;
};

// The room the text meets: the height from its top to the end of the page it starts on, and the
// room of every page after that.
struct FVRichTextRoom {
    int firstPage = 0;
    int nextPages = 0;
};

// Lays the text out over pages. Text that fits into the first page's room is one piece. A line
// that does not fit wholly starts the next page; one that does not fit even into a whole page
// is placed there anyway, cut at the page's end, so that the layout always moves on. No pieces
// for an empty text.
std::vector<FVRichTextPiece> LayOutRichText(CFVRichTextSource& text, const FVRichTextRoom& room);

// The height the pieces take, plus one pixel below the last line; 0 without pieces.
int RichTextHeight(const std::vector<FVRichTextPiece>& pieces);

} // namespace fvegn
