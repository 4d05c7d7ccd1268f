// Page content of the PDF writer: the drawing records of a page turned into a content stream, as
// the cairo renderer draws them: shapes and their pens, clips, pictures, and text laid out by
// pango and shown by glyph in the embedded fonts (glyph outlines where a font cannot be
// embedded). A content writer belongs to one thread at a time; threads that write pages at once
// have one each.
#pragma once

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/PdfFonts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gdi {
class Image;
}

namespace gdi::detail {

// Where a page's device units lie on its sheet.
struct PdfPageGeometry {
    double pointsPerUnit = 72.0 / 600; // device units to points
    double offsetX = 0;                // points from the sheet's left edge
    double offsetY = 0;                // points from the sheet's top edge
    double sheetHeight = 842;          // points
    double patternScale = 1;           // device pixels per pixel of cosmetic dash patterns
};

// What a page drew: its records and, between them, metafiles played as they are, which the
// content writer maps as it writes them.
struct PdfPageDrawing {
    std::vector<DrawingRecord> records;
    // Each played metafile comes before the record at its index.
    std::vector<std::pair<size_t, PlayedRecords>> played;

    // Calls the function for each record of the page, in drawing order.
    void ForEachRecord(const std::function<void(const DrawingRecord&)>& function) const;
};

// Collects a printed page's drawing for the PDF writer.
class PdfPageSurface final : public Surface {
public:
    void Draw(const DrawingRecord& record) override { drawing.records.push_back(record); }
    void Take(DrawingRecord&& record) override { drawing.records.push_back(std::move(record)); }
    void Play(PlayedRecords played) override {
        drawing.played.emplace_back(drawing.records.size(), std::move(played));
    }

    PdfPageDrawing drawing;
};

// The resource names of a page's pictures: "/I<number>".
using PdfImageNames = std::vector<std::pair<const Image*, int>>;

struct PdfPageContent {
    std::string stream; // deflated
    PdfGlyphUse glyphs; // of the embedded fonts the page shows
};

class PdfContentWriter {
public:
    explicit PdfContentWriter(PdfFontPrograms& programs);
    ~PdfContentWriter();
    PdfContentWriter(const PdfContentWriter&) = delete;
    PdfContentWriter& operator=(const PdfContentWriter&) = delete;

    PdfPageContent Write(const PdfPageDrawing& page, const PdfPageGeometry& geometry,
                         const PdfImageNames& images);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// How many texts the content writers of the process shaped themselves (tests): texts whose
// glyphs were kept from measuring are not shaped again.
size_t PdfTextsShaped();

// Writes a picture as an image object (with a soft mask for its transparent pixels).
void WritePdfImage(PdfObjects& objects, int number, const Image& image);

} // namespace gdi::detail
