// The layout of a rich-text document: its paragraphs broken into lines at a width, on a device of
// a resolution. It answers how high the text is, where each character stands and which character
// is at a point, and draws lines into a device context.
//
// Lengths are device units of that resolution: twips of the document become units by
// resolution / 1440. Text is measured by the drawing layer's text measurer (pango, or the fixed
// fake metrics of tests), so a layout is the same wherever it is drawn at its resolution. Lines
// break by the drawing layer's rule (gdi::CanBreakBetween); a word longer than the line breaks
// between characters; blanks at a break hang at the line's end. Numbered and bulleted paragraphs
// show their bullet or number at their first line's indent and hang their text after it.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"
#include "platform/rich/Document.h"

#include <memory>
#include <vector>

namespace rich {

struct LayoutLine {
    int first = 0;     // position of the first character
    int end = 0;       // position after the last character shown (the mark's position at the end
                       // of a paragraph)
    int next = 0;      // position of the next line's first character
    int top = 0;       // from the top of the document
    int height = 0;
    int baseline = 0;  // from the line's top
    int left = 0;      // x where the line's text starts
    int paragraph = 0;
};

struct LayoutColors {
    COLORREF text = 0;          // of text in the automatic colour
    COLORREF highlight = 0;     // background of selected text
    COLORREF highlightText = 0; // selected text
};

class TextLayout {
public:
    TextLayout();
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // Lays the whole document out; width <= 0 breaks lines only at paragraph marks and line breaks.
    void Build(const Document& document, int width, int dpiX, int dpiY);
    // Lays out again the paragraphs an edit changed (and those whose numbers it changed).
    void Update(const Document& document, const Document::Change& change);

    int Width() const;
    int DpiX() const;
    int DpiY() const;
    // The height of all lines; 0 for an empty document.
    int Height() const;
    // The widest line, from x 0.
    int ContentWidth() const;

    int LineCount() const;
    LayoutLine Line(int index) const;
    // The line that shows the position; a position where a wrapped line ends belongs to the next
    // line.
    int LineOf(int position) const;
    // The line at a y from the document's top (the first or last outside them).
    int LineAt(int y) const;
    // Where the caret stands before the character at the position: x, and the line's top.
    POINT CaretPoint(int position) const;
    // The position nearest to a point (the document's coordinates).
    int PositionAt(POINT point) const;
    // The number of lines from firstLine on that fit wholly into height (0 when not even the
    // first does).
    int LinesFitting(int firstLine, int height) const;

    // Draws lines [firstLine, endLine) with the top of firstLine at y; x is the layout's 0. The
    // selection [selectionStart, selectionEnd) is drawn highlighted when it is not empty.
    void Draw(HDC dc, int x, int y, int firstLine, int endLine, const LayoutColors& colors,
              int selectionStart = 0, int selectionEnd = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Twips in device units of a resolution, and back; rounded to the nearest.
int TwipsToUnits(int twips, int dpi);
int UnitsToTwips(int units, int dpi);

} // namespace rich
