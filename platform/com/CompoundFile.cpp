/*
 * Stores named streams in a compound file and reads them back: fixed-size sectors, linked into
 * chains by a table called the FAT. The writer collects streams in memory, works out every sector
 * position, then writes front to back without seeking, so the order of the writes must match the
 * computed layout. The reader's Open loads the FAT, the directory, the mini stream and the list of
 * root children in that order, as each step uses earlier results. ReadStream then searches that
 * list. The reader keeps a pointer to the caller's data, which must outlive its use.
 */
#include "platform/com/CompoundFile.h"

#include "platform/base/File.h"
#include "platform/base/Utf16.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Fills the unused slots of the FAT, the mini FAT and the DIFAT.
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
// Same bits as kFreeSector, but used for directory links: no sibling or no child.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
// Caps the sector count in the writer and the reader, so that real sector numbers stay below the
// marker values above.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// One sector holds 128 table numbers of four bytes or four directory entries.
constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
// Streams below this size are packed into the mini stream in 64-byte units; from this size on they
// get sectors of their own.
constexpr uint32_t kMiniStreamCutoff = 4096;
// The header's list of FAT sectors starts at byte 76, and 109 numbers of four bytes end exactly at
// byte 512.
constexpr uint32_t kHeaderDifatCount = 109;
constexpr uint32_t kEntrySize = 128;
// With the closing null, 31 units fill the 64-byte name field.
constexpr size_t kMaxNameUnits = 31;
constexpr size_t kMaxStreamSize = 0x7FFFFFFF;

enum : BYTE { kRed = 0, kBlack = 1 };

// Rounds up: 513 bytes need two 512-byte sectors, and 0 bytes need none. The sum is formed in 64
// bits.
uint32_t CeilDiv(uint64_t value, uint32_t divisor) {
    return static_cast<uint32_t>((value + divisor - 1) / divisor);
}

// Storing byte by byte gives little-endian order whatever the host's own order is.
void Put16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
void Put32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}
uint16_t Get16(const BYTE* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before the shift, so a high top byte does not land in the sign
// bit of an int.
uint32_t Get32(const BYTE* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
           (uint32_t(p[3]) << 24);
}

// Folds only a to z. Names that differ in the case of an accented letter count as different.
char16_t FoldCase(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// The directory's order of sibling names: shorter names first, then by code unit ignoring case.
int CompareNames(const std::u16string& a, const std::u16string& b) {
    // Length decides before content, so "B" sorts ahead of "AA".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = FoldCase(a[i]);
        const char16_t y = FoldCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The root's children as a balanced binary tree in name order. All levels but the deepest are
// full, so colouring the deepest level red (when it is incomplete) and every other node black
// gives a valid red-black tree.
struct TreeNode {
    uint32_t left = kNoEntry;
    uint32_t right = kNoEntry;
    BYTE colour = kBlack;
};

// Takes the middle of the half-open range [first, last) as the subtree's root and recurses into
// both halves. The result is a directory entry number, ready to be stored as a link, and nodes is
// indexed by the same numbers. With two sorted names the second becomes the root and the first its
// red left child.
uint32_t BuildTree(const std::vector<uint32_t>& sorted, size_t first, size_t last, int depth,
                   int redDepth, std::vector<TreeNode>& nodes) {
    if (first >= last)
        return kNoEntry;
    const size_t middle = first + (last - first) / 2;
    const uint32_t entry = sorted[middle];
    nodes[entry].colour = depth == redDepth ? kRed : kBlack;
    nodes[entry].left = BuildTree(sorted, first, middle, depth + 1, redDepth, nodes);
    nodes[entry].right = BuildTree(sorted, middle + 1, last, depth + 1, redDepth, nodes);
    return entry;
}

// Fills one 128-byte directory entry. The name must already be within 31 units, or it would run
// into the length field at byte 64.
void WriteEntry(BYTE* p, const std::u16string& name, BYTE type, const TreeNode& node,
                uint32_t child, uint32_t start, uint32_t size) {
    std::memset(p, 0, kEntrySize);
    for (size_t i = 0; i < name.size(); ++i)
        Put16(p + 2 * i, name[i]);
    // The length is in bytes and counts the closing null: "Root Entry" has 10 units and stores 22.
    Put16(p + 64, uint16_t((name.size() + 1) * 2));
    p[66] = type;
    p[67] = node.colour;
    Put32(p + 68, node.left);
    Put32(p + 72, node.right);
    Put32(p + 76, child);
    Put32(p + 116, start);
    Put32(p + 120, size);
}

// Writes padding in pieces of at most one sector; a count of 0 writes nothing.
void WriteZeros(CFile& file, size_t count) {
    static const BYTE zeros[kSectorSize] = {};
    while (count > 0) {
        const size_t n = std::min<size_t>(count, sizeof zeros);
        file.Write(zeros, UINT(n));
        count -= n;
    }
}

void WriteBytes(CFile& file, const std::vector<BYTE>& bytes) {
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
}

} // namespace

// Takes the bytes over. The checks run before the list is changed, so a rejected stream leaves the
// writer as it was.
void CCompoundFileWriter::AddStream(std::string_view name, std::vector<BYTE> bytes) {
    // The limit applies to UTF-16 units, so a character that needs a surrogate pair counts as two.
    std::u16string units = Utf8ToUtf16(name);
    if (units.empty() || units.size() > kMaxNameUnits)
        throw std::invalid_argument("a stream name has 1 to 31 characters");
    if (units.find_first_of(u"/\\:!") != std::u16string::npos)
        throw std::invalid_argument("a stream name holds none of / \\ : !");
    // Uses the same comparison as the directory tree and the reader's lookup; two equal names
    // would leave one of them out of reach.
    for (const Stream& stream : m_streams)
        if (CompareNames(stream.name, units) == 0)
            throw std::invalid_argument("stream names are unique ignoring case");
    if (bytes.size() > kMaxStreamSize)
        throw std::invalid_argument("a stream is under 2 GiB");
    m_streams.push_back({std::move(units), std::move(bytes)});
}

void CCompoundFileWriter::Write(CFile& file) const {
    // Sector layout: the large streams one after the other, the mini stream holding the small
    // ones, the mini FAT, the directory, the FAT and the DIFAT.
    const size_t n = m_streams.size();
    // An empty stream keeps kEndOfChain as its start, since it takes no sector.
    std::vector<uint32_t> start(n, kEndOfChain);
    uint32_t next = 0;
    uint32_t miniSectors = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t size = m_streams[i].bytes.size();
        // The start is a sector number for a large stream and a mini sector number for a small
        // one. Streams of 5000 and 100 bytes get sectors 0 to 9 and mini sectors 0 to 1.
        if (size >= kMiniStreamCutoff) {
            start[i] = next;
            next += CeilDiv(size, kSectorSize);
        } else if (size > 0) {
            start[i] = miniSectors;
            miniSectors += CeilDiv(size, kMiniSectorSize);
        }
    }
    const uint32_t miniStreamStart = miniSectors ? next : kEndOfChain;
    // Continuing that example, two mini sectors fill 128 bytes and need one sector, number 10. The
    // mini FAT follows in sector 11 and the directory in sector 12.
    const uint32_t miniStreamSectors = CeilDiv(uint64_t(miniSectors) * kMiniSectorSize, kSectorSize);
    next += miniStreamSectors;
    const uint32_t miniFatStart = miniSectors ? next : kEndOfChain;
    const uint32_t miniFatSectors = CeilDiv(uint64_t(miniSectors) * 4, kSectorSize);
    next += miniFatSectors;
    const uint32_t directoryStart = next;
    // The extra entry is the root, so a file without streams still has a directory sector.
    const uint32_t directorySectors = CeilDiv((n + 1) * kEntrySize, kSectorSize);
    next += directorySectors;

    uint32_t fatSectors = 0;
    uint32_t difatSectors = 0;
    // The FAT also has to describe its own sectors and those of the DIFAT, so the counts are
    // recomputed until they stop growing. With 128 sectors before it, the first pass finds one FAT
    // sector, the second sees 129 sectors and finds two, and the third confirms two.
    for (;;) {
        const uint32_t total = next + fatSectors + difatSectors;
        const uint32_t fat = CeilDiv(total, kSectorSize / 4);
        // A DIFAT sector carries 127 numbers, not 128, because its last slot links to the next
        // one.
        const uint32_t difat =
            fat > kHeaderDifatCount ? CeilDiv(fat - kHeaderDifatCount, kSectorSize / 4 - 1) : 0;
        if (fat == fatSectors && difat == difatSectors)
            break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const uint32_t fatStart = next;
    const uint32_t difatStart = fatStart + fatSectors;
    const uint32_t totalSectors = difatStart + difatSectors;
    if (uint64_t(totalSectors) > kMaxRegularSector)
        throw std::invalid_argument("the streams are too large for a compound file");

    std::vector<uint32_t> fat(size_t(fatSectors) * (kSectorSize / 4), kFreeSector);
    // Links a run of consecutive sectors: first 0 and count 3 store 1, 2 and the end mark. A count
    // of 0 touches nothing, which matters when there is no mini stream and first is kEndOfChain.
    auto chain = [&](uint32_t first, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k)
            fat[first + k] = k + 1 < count ? first + k + 1 : kEndOfChain;
    };
    for (size_t i = 0; i < n; ++i)
        if (m_streams[i].bytes.size() >= kMiniStreamCutoff)
            chain(start[i], CeilDiv(m_streams[i].bytes.size(), kSectorSize));
    chain(miniStreamStart, miniStreamSectors);
    chain(miniFatStart, miniFatSectors);
    chain(directoryStart, directorySectors);
    // FAT and DIFAT sectors are marked by kind and not chained; they are found through the header
    // and the DIFAT.
    for (uint32_t k = 0; k < fatSectors; ++k)
        fat[fatStart + k] = kFatSector;
    for (uint32_t k = 0; k < difatSectors; ++k)
        fat[difatStart + k] = kDifatSector;

    // Works like the FAT, but slots and links are mini sector numbers inside the mini stream.
    std::vector<uint32_t> miniFat(size_t(miniFatSectors) * (kSectorSize / 4), kFreeSector);
    for (size_t i = 0; i < n; ++i) {
        const size_t size = m_streams[i].bytes.size();
        if (size > 0 && size < kMiniStreamCutoff) {
            const uint32_t count = CeilDiv(size, kMiniSectorSize);
            for (uint32_t k = 0; k < count; ++k)
                miniFat[start[i] + k] = k + 1 < count ? start[i] + k + 1 : kEndOfChain;
        }
    }

    // Directory: the root entry, then the streams in the order they were added.
    std::vector<uint32_t> sorted(n);
    // Entry 0 is the root, so stream i has entry number i + 1, and the comparison subtracts 1 to
    // get back to the stream.
    for (size_t i = 0; i < n; ++i)
        sorted[i] = uint32_t(i + 1);
    std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
        return CompareNames(m_streams[a - 1].name, m_streams[b - 1].name) < 0;
    });
    int fullDepth = 0; // levels 0 .. fullDepth - 1 hold 2^fullDepth - 1 nodes
    // For five streams this ends at 2, and the nodes at depth 2 become red. Three streams fill
    // their levels exactly, so redDepth is -1 and the tree is all black.
    while ((size_t(1) << (fullDepth + 1)) - 1 <= n)
        ++fullDepth;
    const int redDepth = ((size_t(1) << fullDepth) - 1 == n) ? -1 : fullDepth;
    std::vector<TreeNode> nodes(n + 1);
    const uint32_t rootChild = BuildTree(sorted, 0, n, 0, redDepth, nodes);
    std::vector<BYTE> directory(size_t(directorySectors) * kSectorSize, 0);
    // Entries that pad the last sector keep type 0 but need explicit empty links, because a zero
    // link would name entry 0, the root.
    for (size_t e = n + 1; e < directory.size() / kEntrySize; ++e) {
        BYTE* p = &directory[e * kEntrySize];
        Put32(p + 68, kNoEntry);
        Put32(p + 72, kNoEntry);
        Put32(p + 76, kNoEntry);
    }
    // The root entry's start and size describe the mini stream, counted in whole mini sectors
    // including their padding.
    WriteEntry(directory.data(), u"Root Entry", CCompoundFileReader::root, TreeNode{}, rootChild,
               miniStreamStart, miniSectors * kMiniSectorSize);
    for (size_t i = 0; i < n; ++i)
        WriteEntry(&directory[(i + 1) * kEntrySize], m_streams[i].name,
                   CCompoundFileReader::stream, nodes[i + 1], kNoEntry, start[i],
                   uint32_t(m_streams[i].bytes.size()));

    BYTE header[kSectorSize] = {};
    std::memcpy(header, kSignature, sizeof kSignature);
    Put16(header + 24, 0x003E); // minor version
    Put16(header + 26, 0x0003); // major version: 512-byte sectors
    Put16(header + 28, 0xFFFE); // little-endian
    // Sizes are stored as powers of two: 1 << 9 is 512, and 1 << 6 in the next field is 64.
    Put16(header + 30, 9);      // sector shift
    Put16(header + 32, 6);      // mini sector shift
    Put32(header + 44, fatSectors);
    Put32(header + 48, directoryStart);
    Put32(header + 56, kMiniStreamCutoff);
    Put32(header + 60, miniFatStart);
    Put32(header + 64, miniFatSectors);
    Put32(header + 68, difatSectors ? difatStart : kEndOfChain);
    Put32(header + 72, difatSectors);
    // Holds up to 109 FAT sector numbers; further ones go to the DIFAT sectors written last.
    for (uint32_t k = 0; k < kHeaderDifatCount; ++k)
        Put32(header + 76 + 4 * k, k < fatSectors ? fatStart + k : kFreeSector);

    file.Write(header, sizeof header);
    // Large streams go out in the order their starts were assigned, each padded to a full sector:
    // 5000 bytes get 120 zeros.
    for (size_t i = 0; i < n; ++i) {
        const std::vector<BYTE>& bytes = m_streams[i].bytes;
        if (bytes.size() < kMiniStreamCutoff)
            continue;
        WriteBytes(file, bytes);
        WriteZeros(file, size_t(CeilDiv(bytes.size(), kSectorSize)) * kSectorSize - bytes.size());
    }
    // The second pass writes the small streams, which together form the mini stream, each padded
    // to 64 bytes: 100 bytes get 28 zeros.
    for (size_t i = 0; i < n; ++i) {
        const std::vector<BYTE>& bytes = m_streams[i].bytes;
        if (bytes.empty() || bytes.size() >= kMiniStreamCutoff)
            continue;
        WriteBytes(file, bytes);
        WriteZeros(file,
                   size_t(CeilDiv(bytes.size(), kMiniSectorSize)) * kMiniSectorSize - bytes.size());
    }
    // Completes the mini stream's last sector: 128 bytes in use leave 384 zeros to write.
    WriteZeros(file, size_t(miniStreamSectors) * kSectorSize - size_t(miniSectors) * kMiniSectorSize);
    // The tables were sized in whole sectors, so they need no padding.
    auto writeTable = [&](const std::vector<uint32_t>& table) {
        std::vector<BYTE> bytes(table.size() * 4);
        for (size_t k = 0; k < table.size(); ++k)
            Put32(&bytes[4 * k], table[k]);
        WriteBytes(file, bytes);
    };
    writeTable(miniFat);
    WriteBytes(file, directory);
    writeTable(fat);
    // DIFAT sectors: 127 further FAT sector numbers each, then the next DIFAT sector.
    std::vector<uint32_t> difat(size_t(difatSectors) * (kSectorSize / 4), kFreeSector);
    // The index skips each sector's last slot: FAT sector 109 goes to slot 0, and FAT sector 236
    // goes to slot 128, the start of the second DIFAT sector.
    for (uint32_t k = kHeaderDifatCount; k < fatSectors; ++k) {
        const uint32_t index = k - kHeaderDifatCount;
        difat[(index / 127) * 128 + index % 127] = fatStart + k;
    }
    for (uint32_t d = 0; d < difatSectors; ++d)
        difat[d * 128 + 127] = d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain;
    writeTable(difat);
}

void CCompoundFileWriter::Write(const char* path) const {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    Write(file);
    file.Close();
}

// Runs the same Write against a memory file, so both destinations share one layout.
std::vector<BYTE> CCompoundFileWriter::WriteToMemory() const {
    CMemFile file;
    Write(file);
    return file.Detach();
}

// Reading.

const BYTE* CCompoundFileReader::Sector(uint32_t id) const {
    // The bound also turns away the chain and free markers, so callers only have to test for null.
    if (id >= m_sectorCount)
        return nullptr;
    // The header takes up the first sector-sized block, so sector 0 begins one sector into the
    // data.
    return m_data + (uint64_t(id) + 1) * m_sectorSize;
}

// Follows a chain through the table; a chain is as long as the sectors it may use at most, so a
// loop or a link outside the table fails instead of running on.
bool CCompoundFileReader::ReadChain(const std::vector<uint32_t>& table, uint32_t start,
                                    uint64_t maxLinks, std::vector<uint32_t>& chain) const {
    chain.clear();
    for (uint32_t id = start; id != kEndOfChain;) {
        // Running into a free or special marker fails here too, since those values lie beyond the
        // table. A start of kEndOfChain is valid and gives an empty chain.
        if (id >= table.size() || chain.size() >= maxLinks)
            return false;
        chain.push_back(id);
        id = table[id];
    }
    return true;
}

// The chain may be longer than size requires, and the surplus is ignored; a shorter one fails
// before the buffer is sized. A bad sector found later leaves bytes partly filled.
bool CCompoundFileReader::ReadChainBytes(uint32_t start, uint64_t size,
                                         std::vector<BYTE>& bytes) const {
    std::vector<uint32_t> chain;
    if (!ReadChain(m_fat, start, m_sectorCount, chain))
        return false;
    if (uint64_t(chain.size()) * m_sectorSize < size)
        return false;
    bytes.resize(size_t(size));
    for (size_t k = 0; k < chain.size() && k * m_sectorSize < size; ++k) {
        const BYTE* sector = Sector(chain[k]);
        if (!sector)
            return false;
        // The last piece may be short: of 5000 bytes in 512-byte sectors, the tenth sector
        // supplies 392.
        const size_t n = size_t(std::min<uint64_t>(m_sectorSize, size - k * m_sectorSize));
        std::memcpy(&bytes[k * m_sectorSize], sector, n);
    }
    return true;
}

bool CCompoundFileReader::Open(const BYTE* data, size_t size) {
    *this = CCompoundFileReader();
    // The size test comes first, so the fixed header fields can be read without further checks.
    if (!data || size < kSectorSize || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    if (Get16(data + 28) != 0xFFFE || Get16(data + 32) != 6)
        return false;
    const uint16_t major = Get16(data + 26);
    const uint16_t shift = Get16(data + 30);
    // Two layouts are accepted: version 3 with 512-byte sectors and version 4 with 4096-byte
    // sectors.
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
        return false;
    m_data = data;
    m_size = size;
    m_sectorSize = 1u << shift;
    // Keeps the unsigned subtraction below from wrapping when the data is shorter than one
    // 4096-byte block.
    if (size < m_sectorSize)
        return false;
    // An incomplete sector at the end is not counted. A 7680-byte file with 512-byte sectors has
    // 14 after the header.
    m_sectorCount = uint32_t(std::min<uint64_t>((size - m_sectorSize) / m_sectorSize,
                                                kMaxRegularSector));
    m_miniCutoff = Get32(data + 56);
    return ReadFat() && ReadDirectory() && ReadMiniStream() && CollectRootEntries();
}

bool CCompoundFileReader::ReadFat() {
    const uint32_t fatCount = Get32(m_data + 44);
    // A FAT cannot have more sectors than the file, which bounds the reservation made further
    // down.
    if (fatCount > m_sectorCount)
        return false;
    std::vector<uint32_t> fatSectors;
    for (uint32_t k = 0; k < kHeaderDifatCount && fatSectors.size() < fatCount; ++k)
        fatSectors.push_back(Get32(m_data + 76 + 4 * k));
    const uint32_t perSector = m_sectorSize / 4;
    uint32_t difat = Get32(m_data + 68);
    // Numbers beyond the header's 109 come from the DIFAT chain. The visited count stops a chain
    // that circles back, and the inner loop leaves out the last slot, which holds the link.
    for (uint32_t visited = 0; fatSectors.size() < fatCount; ++visited) {
        const BYTE* sector = Sector(difat);
        if (!sector || visited >= m_sectorCount)
            return false;
        for (uint32_t k = 0; k + 1 < perSector && fatSectors.size() < fatCount; ++k)
            fatSectors.push_back(Get32(sector + 4 * k));
        difat = Get32(sector + 4 * (perSector - 1));
    }
    m_fat.reserve(size_t(fatCount) * perSector);
    // Sectors are appended in list order, so m_fat[id] is the link that follows sector id.
    for (uint32_t id : fatSectors) {
        const BYTE* sector = Sector(id);
        if (!sector)
            return false;
        for (uint32_t k = 0; k < perSector; ++k)
            m_fat.push_back(Get32(sector + 4 * k));
    }
    return true;
}

bool CCompoundFileReader::ReadDirectory() {
    std::vector<uint32_t> chain;
    // An empty directory is refused because entry 0 is read without a further test later on.
    if (!ReadChain(m_fat, Get32(m_data + 48), m_sectorCount, chain) || chain.empty())
        return false;
    const uint32_t perSector = m_sectorSize / kEntrySize;
    m_directory.reserve(chain.size() * perSector);
    for (uint32_t id : chain) {
        const BYTE* sector = Sector(id);
        if (!sector)
            return false;
        for (uint32_t k = 0; k < perSector; ++k) {
            const BYTE* p = sector + k * kEntrySize;
            DirectoryEntry entry;
            const uint16_t nameBytes = Get16(p + 64);
            entry.type = p[66];
            // Unused entries are still stored, without a name, so that positions in m_directory
            // match the numbers used in links.
            if (entry.type != 0) {
                if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
                    return false;
                // Leaves out the closing null: a stored length of 22 bytes gives 10 units.
                for (uint16_t i = 0; i + 1 < nameBytes / 2; ++i)
                    entry.name += char16_t(Get16(p + 2 * i));
            }
            entry.left = Get32(p + 68);
            entry.right = Get32(p + 72);
            entry.child = Get32(p + 76);
            entry.start = Get32(p + 116);
            entry.size = Get32(p + 120);
            // The upper half of the size is read only with 4096-byte sectors; for 512-byte sectors
            // it is ignored.
            if (m_sectorSize != kSectorSize)
                entry.size |= uint64_t(Get32(p + 124)) << 32;
            m_directory.push_back(std::move(entry));
        }
    }
    return m_directory[0].type == root;
}

bool CCompoundFileReader::ReadMiniStream() {
    const DirectoryEntry& rootEntry = m_directory[0];
    const uint32_t miniFatCount = Get32(m_data + 64);
    // A file without small streams is valid. The mini tables then stay empty, and reading a small
    // non-empty stream fails in ReadEntryBytes.
    if (miniFatCount == 0 || rootEntry.size == 0)
        return true;
    std::vector<uint32_t> chain;
    // The header's count also limits the chain: a longer chain fails, a shorter one is accepted.
    if (miniFatCount > m_sectorCount ||
        !ReadChain(m_fat, Get32(m_data + 60), miniFatCount, chain))
        return false;
    for (uint32_t id : chain) {
        const BYTE* sector = Sector(id);
        if (!sector)
            return false;
        for (uint32_t k = 0; k < m_sectorSize / 4; ++k)
            m_miniFat.push_back(Get32(sector + 4 * k));
    }
    if (rootEntry.size > uint64_t(m_sectorCount) * m_sectorSize)
        return false;
    return ReadChainBytes(rootEntry.start, rootEntry.size, m_miniStream);
}

// Walks the root's sibling tree; every entry is visited at most once, so a damaged tree that
// links back into itself ends the walk instead of looping.
bool CCompoundFileReader::CollectRootEntries() {
    std::vector<bool> seen(m_directory.size(), false);
    // Marking the root as seen makes a link back to it an error.
    seen[0] = true;
    std::vector<uint32_t> pending;
    if (m_directory[0].child != kNoEntry)
        pending.push_back(m_directory[0].child);
    while (!pending.empty()) {
        const uint32_t id = pending.back();
        pending.pop_back();
        // A link out of range or to an entry already visited makes Open fail.
        if (id >= m_directory.size() || seen[id])
            return false;
        seen[id] = true;
        const DirectoryEntry& entry = m_directory[id];
        if (entry.type != storage && entry.type != stream)
            return false;
        m_rootChildren.push_back(id);
        // Right is pushed before left, so left is popped first. The list therefore holds each node
        // ahead of its subtrees and is not in name order.
        if (entry.right != kNoEntry)
            pending.push_back(entry.right);
        if (entry.left != kNoEntry)
            pending.push_back(entry.left);
    }
    // Children of storages are not followed; only the root's direct entries are listed.
    for (uint32_t id : m_rootChildren) {
        const DirectoryEntry& entry = m_directory[id];
        m_rootEntries.push_back(
            {Utf16ToUtf8(entry.name), EntryType(entry.type), entry.size});
    }
    return true;
}

bool CCompoundFileReader::ReadEntryBytes(const DirectoryEntry& entry,
                                         std::vector<BYTE>& bytes) const {
    bytes.clear();
    if (entry.size == 0)
        return true;
    // The cutoff from the file's header decides whether start is a sector number or a mini sector
    // number, and so which table to follow.
    if (entry.size >= m_miniCutoff) {
        if (entry.size > uint64_t(m_sectorCount) * m_sectorSize)
            return false;
        return ReadChainBytes(entry.start, entry.size, bytes);
    }
    std::vector<uint32_t> chain;
    const uint64_t miniSectors = m_miniStream.size() / kMiniSectorSize;
    if (!ReadChain(m_miniFat, entry.start, miniSectors, chain) ||
        uint64_t(chain.size()) * kMiniSectorSize < entry.size)
        return false;
    bytes.resize(size_t(entry.size));
    for (size_t k = 0; k < chain.size() && k * kMiniSectorSize < entry.size; ++k) {
        // The mini FAT can have more slots than the mini stream has sectors, so each number is
        // checked before the copy.
        if (chain[k] >= miniSectors)
            return false;
        const size_t n = size_t(std::min<uint64_t>(kMiniSectorSize, entry.size - k * kMiniSectorSize));
        std::memcpy(&bytes[k * kMiniSectorSize], &m_miniStream[size_t(chain[k]) * kMiniSectorSize],
                    n);
    }
    return true;
}

// Finds streams only, so a storage of the same name is passed over. When nothing matches, bytes
// keeps its former content.
bool CCompoundFileReader::ReadStream(std::string_view name, std::vector<BYTE>& bytes) const {
    const std::u16string wanted = Utf8ToUtf16(name);
    for (uint32_t id : m_rootChildren) {
        const DirectoryEntry& entry = m_directory[id];
        if (entry.type == stream && entry.name.size() == wanted.size() &&
            CompareNames(entry.name, wanted) == 0)
            return ReadEntryBytes(entry, bytes);
    }
    return false;
}
