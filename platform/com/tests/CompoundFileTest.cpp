// The compound-file writer against our reader and against an independent one (python3-olefile),
// and the reader against damaged files.
#include "platform/com/CompoundFile.h"

#include "platform/base/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes compound files from streams of patterned bytes and checks what comes back, through the
// project's reader or through olefile in a separate process. Pattern is a pure function of size
// and seed, so a check calls it again with the same arguments instead of keeping what was written.
// The table of stream cases feeds both the round trip in memory and the comparison with olefile,
// and each walk over it hands out seeds from 1 in table order, so the walks must keep the same
// order. The damage test builds a small file whose sector layout is known and patches single
// fields of copies of it.
std::vector<BYTE> Pattern(size_t size, BYTE seed) {
    std::vector<BYTE> bytes(size);
    // The i * 7 term alone repeats every 256 bytes, which would make all full sectors of a stream
    // equal and hide sectors read in the wrong order. The i / 251 term breaks that: byte 0 is
    // seed, while byte 512 is seed + 2.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = BYTE(seed + i * 7 + i / 251);
    return bytes;
}

// The CRC-32 of zlib, to compare with what the independent reader read.
uint32_t Crc32(const std::vector<BYTE>& bytes) {
    // Starting from all ones and inverting at the end gives 0 for no bytes, which is also what
    // zlib gives for the empty stream.
    uint32_t crc = 0xFFFFFFFF;
    for (BYTE b : bytes) {
        crc ^= b;
        // One step for each bit, lowest first. 0 - (crc & 1) is all ones when the low bit is set
        // and zero otherwise, so the polynomial is mixed in just for set bits, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The contents are not stored here: they follow from the size and from the position in the table,
// which sets the seed.
struct StreamCase {
    const char* name;
    size_t size;
};

// Sizes around the mini-sector, sector and mini-stream boundaries, an empty stream and names in
// Chinese.
const StreamCase kStreams[] = {
    {"Workbook", 70000}, {"empty", 0},         {"one", 1},           {"mini63", 63},
    {"mini64", 64},      {"below4096", 4095},  {"at4096", 4096},     {"above4096", 4097},
    {"工作簿", 513},     {"\x05SummaryInformation", 200},
};

// Gives the first case seed 1, the next seed 2 and so on; a test that checks the result has to
// count the same way.
std::vector<BYTE> WriteCases() {
    CCompoundFileWriter writer;
    BYTE seed = 1;
    for (const StreamCase& c : kStreams)
        writer.AddStream(c.name, Pattern(c.size, seed++));
    return writer.WriteToMemory();
}

TEST(CompoundFile, EveryStreamReadsBackWhateverItsSize) {
    const std::vector<BYTE> file = WriteCases();
    // The header takes one 512-byte block and the rest is whole sectors, so even a last sector
    // that is partly used must be padded.
    ASSERT_EQ(file.size() % 512, 0u);
    CCompoundFileReader reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size()));
    // The root entry itself is not listed, so the count is that of the streams added, the empty
    // one included.
    ASSERT_EQ(reader.RootEntries().size(), std::size(kStreams));
    BYTE seed = 1;
    for (const StreamCase& c : kStreams) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(reader.ReadStream(c.name, bytes));
        EXPECT_EQ(bytes, Pattern(c.size, seed++));
    }
    std::vector<BYTE> bytes;
    EXPECT_TRUE(reader.ReadStream("WORKBOOK", bytes)) << "names compare ignoring case";
    EXPECT_FALSE(reader.ReadStream("missing", bytes));
}

TEST(CompoundFile, ManyFatSectorsGoThroughTheDifat) {
    // 109 FAT sectors map about 7 MB; beyond that the FAT is listed in DIFAT sectors.
    CCompoundFileWriter writer;
    // 9 MB is 18432 sectors of 512 bytes. A FAT sector maps 128 of them, so at least 144 FAT
    // sectors are needed, more than the 109 the header can list.
    writer.AddStream("big", Pattern(9 << 20, 3));
    // At 100 bytes this one goes to the mini stream, so the same file is also read through the
    // mini FAT.
    writer.AddStream("small", Pattern(100, 4));
    const std::vector<BYTE> file = writer.WriteToMemory();
    CCompoundFileReader reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size()));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(reader.ReadStream("big", bytes));
    EXPECT_TRUE(bytes == Pattern(9 << 20, 3));
    ASSERT_TRUE(reader.ReadStream("small", bytes));
    EXPECT_EQ(bytes, Pattern(100, 4));
}

TEST(CompoundFile, NamesTheFormatCannotHoldAreRefused) {
    // The last name has 32 characters. A directory entry has room for 31 and a terminator, and the
    // name of 31 characters below must be accepted.
    const char* bad[] = {"", "a/b", "a\\b", "a:b", "a!b", "12345678901234567890123456789012"};
    for (const char* name : bad) {
        CCompoundFileWriter writer;
        EXPECT_THROW(writer.AddStream(name, {}), std::invalid_argument) << name;
    }
    CCompoundFileWriter writer;
    // Names are compared ignoring case when reading, so two that differ only in case could not be
    // told apart and the second is refused.
    writer.AddStream("Book", {});
    EXPECT_THROW(writer.AddStream("BOOK", {}), std::invalid_argument);
    EXPECT_NO_THROW(writer.AddStream("1234567890123456789012345678901", {}));
}

// Writes the value with its lowest byte first, as the format stores numbers: 1000 becomes E8 03 00
// 00. The four bytes from offset on must lie inside the file, since the index is not checked.
void Put32(std::vector<BYTE>& file, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[offset + i] = BYTE(value >> (8 * i));
}

TEST(CompoundFile, DamagedFilesAreRefusedOrReadWithinTheirBytes) {
    CCompoundFileWriter writer;
    // 5000 bytes are above the 4096 limit of the mini stream and fill ten sectors, 0 to 9. The 100
    // bytes of "small" take two mini-sectors of 64 bytes, which fit in sector 10. The offsets
    // below depend on these sizes.
    writer.AddStream("Workbook", Pattern(5000, 1));
    writer.AddStream("small", Pattern(100, 2));
    const std::vector<BYTE> good = writer.WriteToMemory();
    // Sectors: Workbook 0-9, mini stream 10, mini FAT 11, directory 12, FAT 13; sector k starts
    // at byte (k + 1) * 512.
    const size_t directory = 13 * 512;
    // The FAT entry of sector s is the four bytes at fat + 4 * s and names the sector that follows
    // s in its chain.
    const size_t fat = 14 * 512;
    // One way to damage a good file, and whether Open must still accept the result. Damage to a
    // single stream's chain or size is found only when that stream is read.
    struct Damage {
        const char* what;
        void (*apply)(std::vector<BYTE>&);
        bool opens;
    };
    // Directory entries take 128 bytes each: the root, then Workbook at 128 and "small" at 256.
    // Within an entry the name length is at 64, the type at 66, the left sibling at 68 and the
    // size at 120. A size of 9000 exceeds the 5120 bytes of Workbook's ten sectors. The looped
    // stream chain runs 0, 1, 2, 3, 1 and so on. In the mini FAT, sector 11, the entry of
    // mini-sector 1 is sent to 500, far past a mini stream of two.
    const Damage damages[] = {
        {"truncated header", [](std::vector<BYTE>& f) { f.resize(300); }, false},
        {"wrong signature", [](std::vector<BYTE>& f) { f[0] = 0; }, false},
        {"FAT sector count past the file", [](std::vector<BYTE>& f) { Put32(f, 44, 1000); }, false},
        {"directory chain loops",
         [](std::vector<BYTE>& f) { Put32(f, fat + 4 * 12, 12); }, false},
        {"root entry missing", [](std::vector<BYTE>& f) { f[directory + 66] = 2; }, false},
        {"sibling tree links back to itself",
         [](std::vector<BYTE>& f) {
             // Both entries name entry 1 as their left sibling, so a walk that did not track
             // visited entries would never end.
             Put32(f, directory + 128 + 68, 1);
             Put32(f, directory + 256 + 68, 1);
         },
         false},
        {"name length odd", [](std::vector<BYTE>& f) { f[directory + 128 + 64] = 17; }, false},
        {"file cut inside the FAT", [](std::vector<BYTE>& f) { f.resize(fat + 100); }, false},
        {"stream chain loops", [](std::vector<BYTE>& f) { Put32(f, fat + 4 * 3, 1); }, true},
        {"stream larger than its chain",
         [](std::vector<BYTE>& f) { Put32(f, directory + 128 + 120, 9000); }, true},
        {"mini chain runs off the mini stream",
         [](std::vector<BYTE>& f) { Put32(f, 12 * 512 + 4, 500); }, true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each case patches its own copy, so damages do not add up.
        std::vector<BYTE> file = good;
        damage.apply(file);
        CCompoundFileReader reader;
        ASSERT_EQ(reader.Open(file.data(), file.size()), damage.opens);
        if (!damage.opens)
            continue;
        std::vector<BYTE> workbook;
        std::vector<BYTE> small;
        // The damage touches one stream and the other may still read well, so the rule is that the
        // two reads do not both succeed. With the broken mini chain Workbook can be read and
        // "small" has to fail.
        EXPECT_FALSE(reader.ReadStream("Workbook", workbook) && reader.ReadStream("small", small));
    }
}

TEST(CompoundFile, AnIndependentReaderSeesTheSameStreams) {
    // The process id keeps the folders of test runs going on at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("cfbtest." + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "cases.cfb").string();
    {
        CCompoundFileWriter writer;
        BYTE seed = 1;
        for (const StreamCase& c : kStreams)
            writer.AddStream(c.name, Pattern(c.size, seed++));
        // Large enough to need DIFAT sectors, so olefile checks those as well.
        writer.AddStream("big", Pattern(9 << 20, 9));
        writer.Write(path.c_str());
    }
    // olefile checks the header, FAT, DIFAT, directory and mini stream; the script prints each
    // stream's name, size and a checksum of its bytes.
    const std::string script =
        "import olefile, sys, zlib\n"
        "ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
        "for e in sorted(ole.listdir(), key=lambda e: e[0].encode('utf-8')):\n"
        "    data = ole.openstream(e).read()\n"
        "    line = '%s %d %d\\n' % (e[0], len(data), zlib.crc32(data))\n"
        "    sys.stdout.buffer.write(line.encode('utf-8'))\n";
    // The shell gets the script inside double quotes, so the script uses single quotes only and
    // must hold no double quote, dollar sign or backtick. The \n in its format string reaches
    // Python as a backslash and an n.
    const std::string command = std::string(LOMB_SYSTEM_PYTHON) + " -c \"" + script + "\" " + path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // A defect that olefile raises ends the script with an exception and so with a nonzero exit
    // status.
    EXPECT_EQ(pclose(pipe), 0) << output;

    std::vector<std::pair<std::string, std::vector<BYTE>>> expected;
    BYTE seed = 1;
    for (const StreamCase& c : kStreams)
        expected.emplace_back(c.name, Pattern(c.size, seed++));
    expected.emplace_back("big", Pattern(9 << 20, 9));
    std::string lines;
    // std::string compares its characters as unsigned bytes, and the script sorts by the UTF-8
    // bytes of the name, so both lists come in the same order: the name starting with \x05 first,
    // the Chinese one last.
    std::sort(expected.begin(), expected.end());
    for (const auto& [name, bytes] : expected)
        lines += name + " " + std::to_string(bytes.size()) + " " + std::to_string(Crc32(bytes)) + "\n";
    EXPECT_EQ(output, lines);
    fs::remove_all(folder);
}

} // namespace
