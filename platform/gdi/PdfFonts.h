// Fonts of the PDF writer: the font programs text is drawn in (each read once per document), the
// glyphs pages show in them, and, when the document ends, their embedding as subsets: composite
// fonts with the Identity-H encoding, widths, and a ToUnicode map so that the text can be found
// and copied. Content streams show a glyph by its code (Code) and rely on the widths the font
// lists (Width) to place it.
#pragma once

#include "platform/gdi/PdfSyntax.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct hb_blob_t hb_blob_t;
typedef struct hb_face_t hb_face_t;
typedef struct hb_font_t hb_font_t;

namespace gdi::detail {

class PdfFontProgram {
public:
    enum class Format { TrueType, Cff, CidCff };

    // Reads one face of a font file (a collection's face by its index); null when PDF cannot embed
    // it (no TrueType or CFF outlines, a variable font's instance, a damaged file).
    static std::shared_ptr<const PdfFontProgram> Load(const std::string& file, unsigned index);
    // The same from a font file's bytes.
    static std::shared_ptr<const PdfFontProgram> FromBytes(std::string_view bytes,
                                                           unsigned index);
    ~PdfFontProgram();
    PdfFontProgram(const PdfFontProgram&) = delete;
    PdfFontProgram& operator=(const PdfFontProgram&) = delete;

    // The name pages call the font by: "F" and a digest of the file and face, the same whichever
    // page or thread meets the font first.
    const std::string& ResourceName() const { return m_resourceName; }
    Format GetFormat() const { return m_format; }
    unsigned GlyphCount() const { return m_glyphCount; }
    // The code content streams show a glyph by: its CID in a CID-keyed CFF font, else its index.
    unsigned Code(unsigned glyph) const;
    // The glyph's advance in thousandths of the em, as the embedded font's widths list it.
    double Width(unsigned glyph) const;
    // Writes the font's objects into `number` (reserved by the caller) for the glyphs and the text
    // each stands for. When no subset can be made the font is written without its program (a
    // reader draws a font of its own), so that its text is still there to find.
    void Embed(PdfObjects& objects, int number, const std::map<unsigned, std::string>& glyphs) const;

private:
    PdfFontProgram() = default;
    // identity: what names the face among the document's (its file and index).
    static std::shared_ptr<const PdfFontProgram> FromBlob(hb_blob_t* blob, unsigned index,
                                                          const std::string& identity);
    // The subset's font program as PDF embeds it; empty when it cannot be made.
    std::string Subset(const std::map<unsigned, std::string>& glyphs) const;

    std::string m_resourceName;
    std::string m_postScriptName;
    Format m_format = Format::TrueType;
    hb_face_t* m_face = nullptr;
    hb_face_t* m_subsetFace = nullptr; // CFF: the tables subsets take from (null: m_face)
    hb_font_t* m_font = nullptr; // at a scale of one unit per font unit
    unsigned m_unitsPerEm = 1000;
    unsigned m_glyphCount = 0;
    std::vector<unsigned short> m_cids; // CID-keyed CFF: the CID of each glyph
    std::vector<double> m_widths;       // by glyph
};

// The font programs of one document, shared by the threads that write its pages. A program is
// read once for the process and kept for the documents that follow (see KeptPdfFontPrograms), so
// that a document's font cost follows the glyphs it shows; within a document a face keeps its
// program.
class PdfFontPrograms {
public:
    // The program of a face, read at its first use; null when it cannot be embedded.
    std::shared_ptr<const PdfFontProgram> Find(const std::string& file, unsigned index);

private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, unsigned>, std::shared_ptr<const PdfFontProgram>> m_programs;
};

// The programs the process keeps between documents: the faces used last, as many as a run of
// prints uses, each while its file stays the same (its size and time of change).
constexpr size_t kKeptPdfFontPrograms = 16;
std::shared_ptr<const PdfFontProgram> KeptPdfFontProgram(const std::string& file, unsigned index);
// Lets the kept programs go (tests).
void ForgetKeptPdfFontPrograms();
// How many times a font file was read for its program (tests).
int PdfFontProgramReads();

// The glyphs drawn in each font, with the text of their first appearance.
class PdfGlyphUse {
public:
    using Glyphs = std::map<unsigned, std::string>;
    // The glyphs of a font, which take a glyph with its text when it is new:
    // GlyphsOf(program).try_emplace(glyph, text).
    Glyphs& GlyphsOf(const std::shared_ptr<const PdfFontProgram>& program);
    // Takes the glyphs of another use (a page) that are new here.
    void Merge(const PdfGlyphUse& other);
    bool Empty() const { return m_fonts.empty(); }
    // Fonts in the order of their resource names, with their glyphs.
    struct Font {
        std::shared_ptr<const PdfFontProgram> program;
        Glyphs glyphs;
    };
    const std::map<std::string, Font>& Fonts() const { return m_fonts; }

private:
    std::map<std::string, Font> m_fonts;
};

} // namespace gdi::detail
