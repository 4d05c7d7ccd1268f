// Font files are outside input: the PDF writer reads whatever face fontconfig picks. Any bytes
// either load as a font program or are refused, and a program that loads embeds its glyphs or
// writes the font without them.
#include "platform/gdi/PdfFonts.h"

#include <cstddef>
#include <cstdint>

namespace {

class NoObjects final : public gdi::detail::PdfObjects {
public:
    int Reserve() override { return ++m_count; }
    void Write(int, std::string_view) override {}
    void WriteStream(int, std::string_view, std::string_view, bool) override {}

private:
    int m_count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto program = gdi::detail::PdfFontProgram::FromBytes(bytes, 0);
    if (!program)
        return 0;
    std::map<unsigned, std::string> glyphs;
    for (unsigned glyph : {0u, 1u, 3u, 17u, 100u, program->GlyphCount() - 1, 70000u}) {
        program->Code(glyph);
        program->Width(glyph);
        glyphs.emplace(glyph, "x");
    }
    NoObjects objects;
    program->Embed(objects, objects.Reserve(), glyphs);
    return 0;
}
