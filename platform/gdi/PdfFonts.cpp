/*
 * Loads font faces, writes subsets of them into PDF files as composite fonts, and keeps loaded
 * faces for later documents. A load goes from file or bytes through FromBlob, which decides
 * between TrueType, name-keyed CFF and CID-keyed CFF; that choice then settles the codes, the
 * subset and the dictionaries. PdfGlyphUse collects the glyphs shown for each font, and Embed
 * takes such a collection, so it has to run after the last glyph is recorded. PdfFontPrograms
 * looks a face up for its owner and falls back on one process-wide list guarded by its own mutex.
 */
#include "platform/gdi/PdfFonts.h"

#include "platform/base/Utf16.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace gdi::detail {

namespace {

// A tag has exactly four characters, so the space after CFF is part of it.
constexpr hb_tag_t kCff = HB_TAG('C', 'F', 'F', ' ');
constexpr hb_tag_t kGlyf = HB_TAG('g', 'l', 'y', 'f');
constexpr hb_tag_t kLoca = HB_TAG('l', 'o', 'c', 'a');

// The second argument carries a hash on: passing an earlier result continues it over more bytes,
// which is how SubsetTag mixes a name and many glyph numbers into one value.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 14695981039346656037ULL) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// A table's bytes, kept while the view lives.
class Table {
public:
    // A table the face lacks comes back as an empty blob, so callers test for a missing table with
    // Bytes().empty().
    Table(hb_face_t* face, hb_tag_t tag) : m_blob(hb_face_reference_table(face, tag)) {
        unsigned length = 0;
        const char* data = hb_blob_get_data(m_blob, &length);
        m_bytes = std::string_view(data ? data : "", data ? length : 0);
    }
    ~Table() { hb_blob_destroy(m_blob); }
    // A copy would release the same blob reference a second time.
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    std::string_view Bytes() const { return m_bytes; }

private:
    hb_blob_t* m_blob;
    std::string_view m_bytes;
};

// Big-endian reads that answer 0 past the end of the bytes.
unsigned ReadU8(std::string_view b, size_t at) {
    return at < b.size() ? static_cast<unsigned char>(b[at]) : 0;
}
unsigned ReadU16(std::string_view b, size_t at) {
    return ReadU8(b, at) << 8 | ReadU8(b, at + 1);
}
int ReadS16(std::string_view b, size_t at) {
    // The step through 16 bits gives the sign: 0xFFFE reads as -2 rather than 65534.
    return static_cast<int16_t>(static_cast<uint16_t>(ReadU16(b, at)));
}
// Reads size bytes, high byte first; callers pass at most 4, which is what an unsigned holds.
unsigned ReadOffset(std::string_view b, size_t at, unsigned size) {
    unsigned value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = value << 8 | ReadU8(b, at + i);
    return value;
}

// ---- CFF: what the writer needs of a CFF table: whether it is CID-keyed, and each glyph's CID.

// An INDEX structure: its element count and where its elements lie.
struct CffIndex {
    bool valid = false;
    unsigned count = 0;
    size_t end = 0; // the byte after the INDEX
    size_t firstData = 0;
    unsigned offSize = 0;
    size_t offsets = 0;

    // Offsets in an INDEX count from the byte before the data, hence the - 1: offsets 1 and 4 for
    // the first element give the three bytes at firstData. Offsets that run backwards or past the
    // table give an empty view, the same answer as an index out of range.
    std::string_view Element(std::string_view cff, unsigned i) const {
        if (!valid || i >= count)
            return {};
        size_t from = firstData + ReadOffset(cff, offsets + i * offSize, offSize) - 1;
        size_t to = firstData + ReadOffset(cff, offsets + (i + 1) * offSize, offSize) - 1;
        if (from > to || to > cff.size())
            return {};
        return cff.substr(from, to - from);
    }
};

// Checks the frame of an INDEX and finds where it ends, since the next structure may start there.
// With count 2 and offSize 1 at byte 10, the offsets start at 13, the data at 16 and the last
// offset is at 15; if that holds 6, the INDEX ends at 21. The result stays invalid unless all of
// it fits in the table. Offsets between the first and the last are left for Element to check.
CffIndex ReadIndex(std::string_view cff, size_t at) {
    CffIndex index;
    if (at + 2 > cff.size())
        return index;
    index.count = ReadU16(cff, at);
    // An empty INDEX is its two count bytes alone, with no offSize or offsets after them.
    if (index.count == 0) {
        index.valid = true;
        index.end = at + 2;
        return index;
    }
    index.offSize = ReadU8(cff, at + 2);
    if (index.offSize < 1 || index.offSize > 4)
        return index;
    index.offsets = at + 3;
    // There is one offset more than there are elements, as each element ends where the next
    // begins. The count is widened first so the product is computed in size_t.
    index.firstData = index.offsets + (static_cast<size_t>(index.count) + 1) * index.offSize;
    if (index.firstData > cff.size())
        return index;
    size_t last = ReadOffset(cff, index.offsets + index.count * index.offSize, index.offSize);
    if (last < 1 || index.firstData + last - 1 > cff.size())
        return index;
    index.end = index.firstData + last - 1;
    index.valid = true;
    return index;
}

// The defaults stand for operators the dictionary leaves out: charset 0 is a predefined one, and
// charStrings -1 makes ReadCff reject the table.
struct TopDict {
    bool cidKeyed = false;
    long charset = 0;
    long charStrings = -1;
};

// Reads the operators the writer needs; operands it does not need are skipped.
TopDict ReadTopDict(std::string_view dict) {
    TopDict top;
    long operands[48];
    int count = 0;
    for (size_t at = 0; at < dict.size();) {
        unsigned b0 = ReadU8(dict, at);
        if (b0 <= 21) {
            unsigned op = b0;
            ++at;
            // Byte 12 starts a two-byte operator. It is numbered 1200 plus its second byte, which
            // keeps it apart from the one-byte operators: 12 30 becomes 1230, the one that marks a
            // CID-keyed font.
            if (b0 == 12) {
                op = 1200 + ReadU8(dict, at);
                ++at;
            }
            if (op == 1230)
                top.cidKeyed = true;
            else if (op == 15 && count > 0)
                top.charset = operands[count - 1];
            else if (op == 17 && count > 0)
                top.charStrings = operands[count - 1];
            count = 0;
            continue;
        }
        long value = 0;
        if (b0 == 28) {
            value = ReadS16(dict, at + 1);
            at += 3;
        } else if (b0 == 29) {
            value = static_cast<int32_t>(ReadOffset(dict, at + 1, 4));
            at += 5;
        } else if (b0 == 30) {
            // A real: nibbles up to the end nibble 0xf.
            ++at;
            // The end nibble can be either half of a byte, so both halves are tested. The real's
            // value is not worked out; it enters the list as 0 and only holds its place.
            while (at < dict.size() && (ReadU8(dict, at) & 0x0F) != 0x0F &&
                   (ReadU8(dict, at) & 0xF0) != 0xF0) {
                ++at;
            }
            ++at;
        } else if (b0 >= 32 && b0 <= 246) {
            value = static_cast<long>(b0) - 139;
            ++at;
        } else if (b0 >= 247 && b0 <= 250) {
            // Two-byte integers: bytes 248 and 10 give 256 + 10 + 108 = 374, and in the branch
            // below 252 and 10 give -374.
            value = (static_cast<long>(b0) - 247) * 256 + ReadU8(dict, at + 1) + 108;
            at += 2;
        } else if (b0 >= 251 && b0 <= 254) {
            value = -(static_cast<long>(b0) - 251) * 256 - ReadU8(dict, at + 1) - 108;
            at += 2;
        } else {
            ++at; // reserved
        }
        // Operands beyond the array are dropped, so a malformed dictionary cannot write past its
        // end.
        if (count < 48)
            operands[count++] = value;
    }
    return top;
}

// For a name-keyed font cids stays empty, and the glyph index itself serves as the code.
struct CffInfo {
    bool valid = false;
    bool cidKeyed = false;
    unsigned glyphs = 0;
    std::vector<unsigned short> cids; // CID-keyed: by glyph
};

// Follows the table from its header through the name INDEX and the top DICT INDEX to the
// CharStrings, whose count is the number of glyphs. For CID-keyed fonts it goes on to the charset.
// FromBlob runs it on the font's own table and Subset runs it again on the reduced one.
CffInfo ReadCff(std::string_view cff) {
    CffInfo info;
    if (cff.size() < 4 || ReadU8(cff, 0) != 1)
        return info;
    // Byte 2 of the header is the header's size, so the name INDEX is found there even if the
    // header is longer than usual.
    CffIndex names = ReadIndex(cff, ReadU8(cff, 2));
    if (!names.valid)
        return info;
    CffIndex tops = ReadIndex(cff, names.end);
    if (!tops.valid || tops.count < 1)
        return info;
    TopDict top = ReadTopDict(tops.Element(cff, 0));
    if (top.charStrings <= 0 || static_cast<size_t>(top.charStrings) >= cff.size())
        return info;
    CffIndex charStrings = ReadIndex(cff, static_cast<size_t>(top.charStrings));
    if (!charStrings.valid || charStrings.count == 0)
        return info;
    info.glyphs = charStrings.count;
    info.cidKeyed = top.cidKeyed;
    info.valid = true;
    if (!top.cidKeyed)
        return info;
    // The charset names glyphs 1 on; glyph 0 is CID 0. Predefined charsets (0 to 2) belong to
    // name-keyed fonts only.
    if (top.charset <= 2 || static_cast<size_t>(top.charset) >= cff.size()) {
        info.valid = false;
        return info;
    }
    // Glyphs the charset does not reach, because its bytes end early, keep CID 0.
    info.cids.assign(info.glyphs, 0);
    size_t at = static_cast<size_t>(top.charset);
    unsigned format = ReadU8(cff, at++);
    unsigned glyph = 1;
    if (format == 0) {
        for (; glyph < info.glyphs && at + 2 <= cff.size(); ++glyph, at += 2)
            info.cids[glyph] = static_cast<unsigned short>(ReadU16(cff, at));
    } else if (format == 1 || format == 2) {
        const size_t rangeSize = format == 1 ? 3 : 4;
        while (glyph < info.glyphs && at + rangeSize <= cff.size()) {
            unsigned first = ReadU16(cff, at);
            unsigned left = format == 1 ? ReadU8(cff, at + 2) : ReadU16(cff, at + 2);
            at += rangeSize;
            // A range holds its first CID and how many follow it, so first 34 with left 2 names
            // three glyphs: 34, 35 and 36. The glyph bound stops a range that runs past the last
            // glyph.
            for (unsigned i = 0; i <= left && glyph < info.glyphs; ++i)
                info.cids[glyph++] = static_cast<unsigned short>(std::min(first + i, 0xFFFFu));
        }
    } else {
        info.valid = false;
    }
    return info;
}

// A PDF name's characters: letters, digits and a few marks; anything else is left out.
std::string NameCharacters(std::string_view text) {
    std::string name;
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '+') {
            name.push_back(c);
        }
    }
    // A name that loses all its characters, or was empty to begin with, becomes Font, so the name
    // objects built from it are never blank.
    return name.empty() ? "Font" : name.substr(0, 100);
}

// Six capitals naming the subset, from its glyphs.
std::string SubsetTag(std::string_view name, const std::map<unsigned, std::string>& glyphs) {
    uint64_t hash = Fnv1a(name);
    for (const auto& [glyph, text] : glyphs) {
        // The bytes are taken out by shifts, so the hash does not depend on the machine's byte
        // order.
        const unsigned char bytes[4] = {static_cast<unsigned char>(glyph),
                                        static_cast<unsigned char>(glyph >> 8),
                                        static_cast<unsigned char>(glyph >> 16),
                                        static_cast<unsigned char>(glyph >> 24)};
        hash = Fnv1a(std::string_view(reinterpret_cast<const char*>(bytes), 4), hash);
    }
    std::string tag(6, 'A');
    // Takes base 26 digits, lowest first: a hash of 27 would give BBAAAA.
    for (char& c : tag) {
        c = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// The ToUnicode map: codes to the UTF-16 of their text, in blocks of at most 100.
std::string ToUnicodeMap(const std::vector<std::pair<unsigned, std::string>>& mapped) {
    PdfBuffer b;
    b.Raw("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
          "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
          "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
          "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    // With 250 entries the blocks hold 100, 100 and 50, each headed by its own count. With no
    // entries there is no block, and the map is still complete.
    for (size_t start = 0; start < mapped.size(); start += 100) {
        const size_t end = std::min(mapped.size(), start + 100);
        b.Integer(static_cast<long long>(end - start)).Raw(" beginbfchar\n");
        for (size_t i = start; i < end; ++i) {
            b.Char('<').Hex16(mapped[i].first).Raw("> <");
            // One code may stand for several UTF-16 units: a ligature's letters, or the surrogate
            // pair of a character above U+FFFF.
            for (char16_t unit : Utf8ToUtf16(mapped[i].second))
                b.Hex16(unit);
            b.Raw(">\n");
        }
        b.Raw("endbfchar\n");
    }
    b.Raw("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return b.Take();
}

// The tables a subset never keeps: PDF lays out no text, and the writer embeds glyphs by index.
constexpr hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('v', 'h', 'e', 'a'), HB_TAG('v', 'm', 't', 'x'),
    HB_TAG('V', 'O', 'R', 'G'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('m', 'o', 'r', 'x')};

// A face of the font's tables that a CFF subset takes from: without the character map, which
// the embedded CFF program does not hold and whose whole mapping a subset would otherwise walk
// each time, so that a subset costs what its glyphs cost.
hb_face_t* CffSubsetFace(hb_face_t* face) {
    hb_face_t* lean = hb_face_builder_create();
    hb_tag_t tags[32];
    for (unsigned start = 0;;) {
        unsigned count = sizeof(tags) / sizeof(tags[0]);
        // HarfBuzz sets count to the number of tags it wrote, so a font of 40 tables takes two
        // rounds, 32 and then 8. The test for a count of 0 below ends the loop if a round brings
        // nothing.
        const unsigned total = hb_face_get_table_tags(face, start, &count, tags);
        for (unsigned i = 0; i < count; ++i) {
            const hb_tag_t tag = tags[i];
            if (tag == HB_TAG('c', 'm', 'a', 'p') ||
                std::find(std::begin(kDroppedTables), std::end(kDroppedTables), tag) !=
                    std::end(kDroppedTables)) {
                continue;
            }
            hb_blob_t* table = hb_face_reference_table(face, tag);
            hb_face_builder_add_table(lean, tag, table);
            // The builder holds its own reference to the table, so this one can go.
            hb_blob_destroy(table);
        }
        start += count;
        if (count == 0 || start >= total)
            break;
    }
    return lean;
}

// Releases the input on every way out of Subset. The pointer is null when HarfBuzz could not
// create it, and Subset tests that first.
struct SubsetInput {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    ~SubsetInput() { hb_subset_input_destroy(input); }
    SubsetInput() = default;
    SubsetInput(const SubsetInput&) = delete;
    SubsetInput& operator=(const SubsetInput&) = delete;
};

} // namespace

// Null means the face cannot be embedded or read. The identity joins path and index with a zero
// byte, which a path cannot contain, so path a1 with index 2 and path a with index 12 stay
// different.
std::shared_ptr<const PdfFontProgram> PdfFontProgram::Load(const std::string& file,
                                                           unsigned index) {
    // Indexes above 0xFFFF name instances of variable fonts, whose outlines PDF cannot take.
    if (index > 0xFFFF)
        return nullptr;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob)
        return nullptr;
    auto program = FromBlob(blob, index, file + '\0' + std::to_string(index));
    // The face made in FromBlob keeps its own reference to the blob, so the program outlives this
    // one.
    hb_blob_destroy(blob);
    return program;
}

std::shared_ptr<const PdfFontProgram> PdfFontProgram::FromBytes(std::string_view bytes,
                                                                unsigned index) {
    // HarfBuzz takes the length as unsigned; a larger size would be cut short by the cast below.
    if (index > 0xFFFF || bytes.size() > UINT_MAX)
        return nullptr;
    // The bytes are duplicated, so the caller may free its own once this returns.
    hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    auto program = FromBlob(blob, index, std::string(bytes.substr(0, 64)));
    hb_blob_destroy(blob);
    return program;
}

// Accepts only faces the rest of the class can handle and works out up front what pages ask for
// often. What is set here is not changed by the const methods, which is what lets one program be
// shared.
std::shared_ptr<const PdfFontProgram> PdfFontProgram::FromBlob(hb_blob_t* blob, unsigned index,
                                                               const std::string& identity) {
    hb_face_t* face = hb_face_create(blob, index);
    std::shared_ptr<PdfFontProgram> program(new PdfFontProgram);
    // The program owns the face from here on, so the early returns below release it through the
    // destructor.
    program->m_face = face;
    program->m_glyphCount = hb_face_get_glyph_count(face);
    program->m_unitsPerEm = std::max(1u, hb_face_get_upem(face));
    // Codes in the content are two bytes long, which bounds the number of glyphs.
    if (program->m_glyphCount == 0 || program->m_glyphCount > 65535)
        return nullptr;
    const Table cff(face, kCff);
    if (!cff.Bytes().empty()) {
        CffInfo info = ReadCff(cff.Bytes());
        // The glyph numbers used for widths and subsets are the face's, while the CIDs are listed
        // by the CFF table's glyphs. If the two counts differ, the numbers cannot be matched.
        if (!info.valid || info.glyphs != program->m_glyphCount)
            return nullptr;
        program->m_format = info.cidKeyed ? Format::CidCff : Format::Cff;
        program->m_cids = std::move(info.cids);
        program->m_subsetFace = CffSubsetFace(face);
    } else if (!Table(face, kGlyf).Bytes().empty() && !Table(face, kLoca).Bytes().empty()) {
        program->m_format = Format::TrueType;
    } else {
        return nullptr;
    }
    if (hb_ot_var_has_data(face))
        return nullptr; // the default instance may not be the one drawn
    program->m_font = hb_font_create(face);
    const int upem = static_cast<int>(program->m_unitsPerEm);
    // With the scale equal to the units per em, HarfBuzz answers in font units, which the widths
    // below and the metrics in Embed then bring to thousandths. Making the font immutable
    // afterwards keeps that scale fixed.
    hb_font_set_scale(program->m_font, upem, upem);
    hb_font_make_immutable(program->m_font);
    // Every glyph's width, rounded as the widths are written (three decimals): pages look them
    // up for each glyph they show.
    program->m_widths.resize(program->m_glyphCount);
    for (unsigned glyph = 0; glyph < program->m_glyphCount; ++glyph) {
        const double units = hb_font_get_glyph_h_advance(program->m_font, glyph);
        // An advance of 1229 units in an em of 2048 is 600.09765625 thousandths and is kept as
        // 600.098.
        program->m_widths[glyph] = std::round(units * 1000.0 / upem * 1000.0) / 1000.0;
    }
    char name[128] = {};
    unsigned size = sizeof(name);
    // A face without a PostScript name leaves the buffer empty, and NameCharacters then answers
    // Font.
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    program->m_postScriptName = NameCharacters(name);
    // Sixteen hex digits and the terminator. The resource name built from them is the key under
    // which PdfGlyphUse gathers a font's glyphs.
    char digest[17];
    std::snprintf(digest, sizeof(digest), "%016llx",
                  static_cast<unsigned long long>(Fnv1a(identity)));
    program->m_resourceName = std::string("F") + digest;
    return program;
}

PdfFontProgram::~PdfFontProgram() {
    hb_font_destroy(m_font);
    hb_face_destroy(m_subsetFace);
    hb_face_destroy(m_face);
}

// The number that stands for a glyph in content streams, in /W and in the ToUnicode map. These
// must agree, so Embed takes its codes from here as well. For CID-keyed fonts it is the CID,
// otherwise the glyph index; a glyph beyond the CID list gives 0.
unsigned PdfFontProgram::Code(unsigned glyph) const {
    if (m_format == Format::CidCff)
        return glyph < m_cids.size() ? m_cids[glyph] : 0;
    return glyph;
}

double PdfFontProgram::Width(unsigned glyph) const {
    return glyph < m_widths.size() ? m_widths[glyph] : 0;
}

// Returns the bytes to embed, or an empty string on failure, which Embed takes to mean that the
// font has no embedded file.
std::string PdfFontProgram::Subset(const std::map<unsigned, std::string>& glyphs) const {
    SubsetInput subset;
    if (!subset.input)
        return {};
    hb_set_t* kept = hb_subset_input_glyph_set(subset.input);
    // Glyph 0 is the one shown for missing characters, and it stays in the subset even if no page
    // uses it.
    hb_set_add(kept, 0);
    for (const auto& [glyph, text] : glyphs)
        hb_set_add(kept, glyph);
    hb_set_t* dropped = hb_subset_input_set(subset.input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : kDroppedTables)
        hb_set_add(dropped, tag);
    // The layout tables are dropped: no glyph is kept for substitutions they would make.
    hb_set_clear(hb_subset_input_set(subset.input, HB_SUBSET_SETS_LAYOUT_FEATURE_TAG));
    // CID-keyed subsets keep each glyph's CID; the others keep glyph indexes, which are the
    // codes their content shows.
    if (m_format != Format::CidCff)
        hb_subset_input_set_flags(subset.input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* reduced = hb_subset_or_fail(m_subsetFace ? m_subsetFace : m_face, subset.input);
    if (!reduced)
        return {};
    std::string program;
    // TrueType is embedded as a whole font file, CFF as the bare table. Either way the bytes are
    // copied into program before the reduced face is destroyed.
    if (m_format == Format::TrueType) {
        hb_blob_t* blob = hb_face_reference_blob(reduced);
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        program.assign(data ? data : "", data ? length : 0);
        hb_blob_destroy(blob);
    } else {
        program = std::string(Table(reduced, kCff).Bytes());
    }
    hb_face_destroy(reduced);
    if (m_format != Format::CidCff)
        return program;
    // The subset must hold every CID its pages show.
    CffInfo info = ReadCff(program);
    if (!info.valid)
        return {};
    std::vector<unsigned short> cids = std::move(info.cids);
    // Sorted for the binary search; the order by glyph is not needed any more.
    std::sort(cids.begin(), cids.end());
    for (const auto& [glyph, text] : glyphs) {
        if (!std::binary_search(cids.begin(), cids.end(), static_cast<unsigned short>(Code(glyph))))
            return {};
    }
    return program;
}

// Writes the composite font under the number the caller already gave out, then its descendant
// font, descriptor, font file and ToUnicode map. The numbers are reserved first because the
// earlier objects refer to later ones, and each reserved number is also written.
void PdfFontProgram::Embed(PdfObjects& objects, int number,
                           const std::map<unsigned, std::string>& glyphs) const {
    const std::string program = Subset(glyphs);
    const std::string baseName = SubsetTag(m_postScriptName, glyphs) + "+" + m_postScriptName;
    const int descendant = objects.Reserve();
    const int descriptor = objects.Reserve();
    // 0 marks a failed subset: the descriptor then names no font file and no stream is written,
    // while the widths and the text map still are.
    const int fontFile = program.empty() ? 0 : objects.Reserve();
    const int toUnicode = objects.Reserve();

    std::vector<std::pair<unsigned, std::string>> mapped;
    std::vector<std::pair<unsigned, double>> widths;
    for (const auto& [glyph, text] : glyphs) {
        widths.emplace_back(Code(glyph), Width(glyph));
        // A glyph without text is left out of the map but keeps its width.
        if (!text.empty())
            mapped.emplace_back(Code(glyph), text);
    }
    // The glyphs come in index order, but CIDs need not rise with the index, and the runs below
    // are found only among rising codes.
    std::sort(widths.begin(), widths.end());
    std::sort(mapped.begin(), mapped.end());

    PdfBuffer b;
    b.Raw("<< /Type /Font /Subtype /Type0 /BaseFont /").Raw(baseName);
    b.Raw(" /Encoding /Identity-H /DescendantFonts [").Integer(descendant).Raw(" 0 R]");
    b.Raw(" /ToUnicode ").Integer(toUnicode).Raw(" 0 R >>");
    objects.Write(number, b.Bytes());

    b.Clear();
    b.Raw("<< /Type /Font /Subtype /")
        .Raw(m_format == Format::TrueType ? "CIDFontType2" : "CIDFontType0");
    b.Raw(" /BaseFont /").Raw(baseName);
    b.Raw(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
    b.Raw(" /FontDescriptor ").Integer(descriptor).Raw(" 0 R");
    if (m_format == Format::TrueType)
        b.Raw(" /CIDToGIDMap /Identity");
    b.Raw(" /W [");
    for (size_t i = 0; i < widths.size();) {
        size_t run = i + 1;
        // Consecutive codes share one array: codes 3, 4, 5 and 9 are written as 3 with three
        // widths, then 9 with one.
        while (run < widths.size() && widths[run].first == widths[run - 1].first + 1)
            ++run;
        b.Integer(widths[i].first).Raw(" [");
        for (size_t j = i; j < run; ++j) {
            if (j > i)
                b.Char(' ');
            b.Number(widths[j].second, 3);
        }
        b.Raw("] ");
        i = run;
    }
    b.Raw("] >>");
    objects.Write(descendant, b.Bytes());

    // Metrics in thousandths of the em.
    const double scale = 1000.0 / m_unitsPerEm;
    hb_position_t ascender = 0;
    hb_position_t descender = 0;
    hb_position_t capHeight = 0;
    hb_ot_metrics_get_position(m_font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
    hb_ot_metrics_get_position(m_font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
    // Not every font states a cap height; the ascender then stands in for it.
    if (!hb_ot_metrics_get_position(m_font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight))
        capHeight = ascender;
    const Table head(m_face, HB_TAG('h', 'e', 'a', 'd'));
    const Table post(m_face, HB_TAG('p', 'o', 's', 't'));
    // The angle is a signed 16.16 fixed-point number: 0xFFF40000 is -786432, and divided by 65536
    // that is -12 degrees. A missing post table reads as 0.
    const double italicAngle =
        static_cast<int32_t>(ReadOffset(post.Bytes(), 4, 4)) / 65536.0;
    b.Clear();
    b.Raw("<< /Type /FontDescriptor /FontName /").Raw(baseName);
    b.Raw(" /Flags 4 /FontBBox [");
    // Four signed 16-bit values at bytes 36, 38, 40 and 42 of the head table: xMin, yMin, xMax and
    // yMax, in the order /FontBBox wants.
    for (size_t at = 36; at <= 42; at += 2) {
        b.Number(ReadS16(head.Bytes(), at) * scale, 0);
        b.Char(at < 42 ? ' ' : ']');
    }
    b.Raw(" /ItalicAngle ").Number(italicAngle, 2);
    b.Raw(" /Ascent ").Number(ascender * scale, 0);
    b.Raw(" /Descent ").Number(descender * scale, 0);
    b.Raw(" /CapHeight ").Number(capHeight * scale, 0);
    b.Raw(" /StemV 80");
    if (fontFile) {
        b.Raw(m_format == Format::TrueType ? " /FontFile2 " : " /FontFile3 ");
        b.Integer(fontFile).Raw(" 0 R");
    }
    b.Raw(" >>");
    objects.Write(descriptor, b.Bytes());

    if (fontFile) {
        b.Clear();
        // /Length1 is the unencoded length of a TrueType program; a bare CFF table is described by
        // its subtype instead.
        if (m_format == Format::TrueType)
            b.Raw("/Length1 ").Integer(static_cast<long long>(program.size()));
        else
            b.Raw("/Subtype /CIDFontType0C");
        objects.WriteStream(fontFile, b.Bytes(), program);
    }
    objects.WriteStream(toUnicode, "", ToUnicodeMap(mapped));
}

// The entry found first is kept here, so the same face stays the same program for this object's
// life, even if the file changes or the process-wide list drops it. Null results are kept too, so
// a face that cannot be embedded is not tried again. The lock is held during the load, and the
// process-wide mutex is taken inside it; code that takes both must keep that order.
std::shared_ptr<const PdfFontProgram> PdfFontPrograms::Find(const std::string& file,
                                                            unsigned index) {
    std::lock_guard lock(m_mutex);
    auto key = std::make_pair(file, index);
    auto found = m_programs.find(key);
    if (found != m_programs.end())
        return found->second;
    auto program = KeptPdfFontProgram(file, index);
    m_programs.emplace(std::move(key), program);
    return program;
}

namespace {

// What tells one version of a font file from another.
struct FileStamp {
    bool exists = false;
    off_t size = 0;
    long long changed = 0; // nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A file that cannot be examined gives the default stamp, with exists false. Two such stamps are
// equal, so a missing file also counts as unchanged.
FileStamp StampOf(const std::string& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return {};
    return FileStamp{true, info.st_size,
                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                         info.st_mtim.tv_nsec};
}

struct KeptProgram {
    std::string file;
    unsigned index;
    FileStamp stamp;
    std::shared_ptr<const PdfFontProgram> program; // null: the face cannot be embedded
};

struct KeptPrograms {
    std::mutex mutex;
    // The order is the age: a hit moves its entry to the end, and the front is the first to be
    // dropped.
    std::vector<KeptProgram> programs; // the most recently used last
    int reads = 0;
};

KeptPrograms& Kept() {
    static auto* kept = new KeptPrograms; // used by page writers until the process ends
    return *kept;
}

} // namespace

std::shared_ptr<const PdfFontProgram> KeptPdfFontProgram(const std::string& file,
                                                         unsigned index) {
    // Taken before the file is read. If the file changes in between, the entry carries the older
    // stamp, and the next call sees the difference and reads again.
    const FileStamp stamp = StampOf(file);
    KeptPrograms& kept = Kept();
    std::lock_guard lock(kept.mutex);
    auto found =
        std::find_if(kept.programs.begin(), kept.programs.end(),
                     [&](const KeptProgram& p) { return p.index == index && p.file == file; });
    if (found != kept.programs.end()) {
        // The entry is taken out in any case: with a matching stamp it goes back in at the end,
        // otherwise it is dropped here and the face is read anew.
        KeptProgram entry = std::move(*found);
        kept.programs.erase(found);
        if (entry.stamp == stamp) {
            kept.programs.push_back(std::move(entry));
            return kept.programs.back().program;
        }
    }
    // Read under the lock: documents written at once wait for the one reading rather than read
    // the same face each.
    ++kept.reads;
    KeptProgram entry{file, index, stamp,
                      stamp.exists ? PdfFontProgram::Load(file, index) : nullptr};
    // Dropping an entry gives up only this list's share; a program still held elsewhere lives on.
    if (kept.programs.size() >= kKeptPdfFontPrograms)
        kept.programs.erase(kept.programs.begin());
    kept.programs.push_back(std::move(entry));
    return kept.programs.back().program;
}

// Programs already handed out stay valid through their shared pointers, and the count of reads is
// not reset.
void ForgetKeptPdfFontPrograms() {
    KeptPrograms& kept = Kept();
    std::lock_guard lock(kept.mutex);
    kept.programs.clear();
}

int PdfFontProgramReads() {
    KeptPrograms& kept = Kept();
    std::lock_guard lock(kept.mutex);
    return kept.reads;
}

// Fonts are told apart by resource name, not by pointer, so a face loaded twice from the same path
// and index fills one entry. The first program seen stays the entry's program.
PdfGlyphUse::Glyphs& PdfGlyphUse::GlyphsOf(const std::shared_ptr<const PdfFontProgram>& program) {
    Font& font = m_fonts[program->ResourceName()];
    if (!font.program)
        font.program = program;
    return font.glyphs;
}

void PdfGlyphUse::Merge(const PdfGlyphUse& other) {
    for (const auto& [name, font] : other.m_fonts) {
        Font& mine = m_fonts[name];
        if (!mine.program)
            mine.program = font.program;
        // A glyph already present keeps its text: if it has fi here and f in the other, fi stays.
        // The order of merging therefore decides the ToUnicode text, and merges must come in a
        // fixed order for the output to be repeatable.
        for (const auto& [glyph, text] : font.glyphs)
            mine.glyphs.try_emplace(glyph, text);
    }
}

} // namespace gdi::detail
