// The bytes the archive writes and reads, against images built by hand.
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// Pins the archive's byte layout in both directions. A test stores values through a lambda given
// to Stored and compares the resulting bytes with an image spelled out by hand, or feeds such an
// image to Loaded and checks the values that come out. The small builders here (Concat, Ascii,
// NewClassTag, Int32) assemble those images without using the archive, so an error shared by its
// reader and writer still shows. The last tests check that buffer size and a real file on disk
// change nothing in the image.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Ascii(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Lays out the tag of a class met for the first time: 0xFFFF, the schema, the name's length and
// the name without a terminator. "TItem" gives FF FF 00 00 05 00 and five letters. The length's
// high byte is fixed at 0, so names must stay below 256 bytes.
Bytes NewClassTag(std::string_view name, WORD schema = 0) {
    return Concat(
        {{0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(name.size()), 0}, Ascii(name)});
}

// Low byte first. The unsigned parameter lets it also build big class tags: 0x80008001 becomes 01
// 80 00 80.
Bytes Int32(DWORD value) {
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

TEST(ArchiveFormat, ScalarsAreLittleEndian) {
    const Bytes bytes = Stored([](CArchive& ar) {
        ar << BYTE(0x12) << WORD(0x3456) << SHORT(-2) << int(-3) << DWORD(0x89ABCDEF) << true
           << 1.0f << -2.0 << 'A';
    });
    // By value: 12 | 56 34 | FE FF | FD FF FF FF | EF CD AB 89 | 01 | 00 00 80 3F | seven zeros
    // and C0 | 'A'. That is 27 bytes, with no padding and no type marks between them.
    const Bytes expected = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF,
                            0xEF, 0xCD, 0xAB, 0x89, 0x01, 0x00, 0x00, 0x80, 0x3F,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 'A'};
    EXPECT_EQ(bytes, expected);

    Loaded(bytes, [](CArchive& ar) {
        BYTE b;
        WORD w;
        SHORT s;
        int i;
        DWORD d;
        bool flag;
        float f;
        double x;
        char c;
        // The stream carries no types, so the reads must repeat the order and widths of the
        // writes; one wrong width would shift every later value.
        ar >> b >> w >> s >> i >> d >> flag >> f >> x >> c;
        EXPECT_EQ(b, 0x12);
        EXPECT_EQ(w, 0x3456);
        EXPECT_EQ(s, -2);
        EXPECT_EQ(i, -3);
        EXPECT_EQ(d, 0x89ABCDEFu);
        EXPECT_TRUE(flag);
        EXPECT_EQ(f, 1.0f);
        EXPECT_EQ(x, -2.0);
        EXPECT_EQ(c, 'A');
    });
}

TEST(ArchiveFormat, StringsHaveTheLengthPrefixForTheirGbByteCount) {
    struct Case {
        std::string text;
        Bytes prefix;
        Bytes body;
    };
    // The sizes sit on both sides of each switch of form. A length up to 254 takes one byte; FF
    // announces a 16-bit length, and FF FF FF a 32-bit one. 65534 would fit 16 bits, but FF FE FF
    // is the mark of a wide string, so it already takes the long form.
    const Case cases[] = {
        {"", {0x00}, {}},
        {std::string(254, 'a'), {0xFE}, Ascii(std::string(254, 'a'))},
        {std::string(255, 'b'), {0xFF, 0xFF, 0x00}, Ascii(std::string(255, 'b'))},
        {std::string(65533, 'c'), {0xFF, 0xFD, 0xFF}, Ascii(std::string(65533, 'c'))},
        {std::string(65534, 'd'),
         {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00},
         Ascii(std::string(65534, 'd'))},
        // Two characters, four GB18030 bytes.
        {"中文", {0x04}, {0xD6, 0xD0, 0xCE, 0xC4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const Bytes bytes = Stored([&](CArchive& ar) { ar << CString(c.text); });
        EXPECT_EQ(bytes, Concat({c.prefix, c.body}));
        Loaded(bytes, [&](CArchive& ar) {
            CString text;
            ar >> text;
            EXPECT_EQ(text.str(), c.text);
        });
    }
}

TEST(ArchiveFormat, WideStringsAreReadAsUtf8) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string text;
    };
    // After the mark FF FE FF comes a second length, counted in 16-bit units and not in bytes: 02
    // covers 'A' 00 and 2D 4E, which is U+4E2D. A surrogate pair counts as two units but yields
    // one four-byte UTF-8 character. A lone surrogate becomes U+FFFD, and the unit after it is
    // still read for itself.
    const Case cases[] = {
        {"short", {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 0x2D, 0x4E}, "A中"},
        {"16-bit length",
         Concat({{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00},
                 [] {
                     // 255 units, 510 bytes, is the smallest length that no longer fits the
                     // one-byte form, because FF there announces the 16-bit length FF 00.
                     Bytes units;
                     for (int i = 0; i < 255; ++i)
                         units.insert(units.end(), {'w', 0});
                     return units;
                 }()}),
         std::string(255, 'w')},
        {"surrogate pair", {0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"lone surrogate", {0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 'x', 0x00}, "\xEF\xBF\xBDx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(c.bytes, [&](CArchive& ar) {
            CString text;
            ar >> text;
            EXPECT_EQ(text.str(), c.text);
            // Taking the length for a byte count would leave half of the units unread, which this
            // catches.
            EXPECT_EQ(ar.GetRemainingBytes(), 0u);
        });
    }
}

TEST(ArchiveFormat, ArraysStartWithTheirCount) {
    struct Case {
        int size;
        Bytes countBytes;
    };
    // 0xFFFF in the 16-bit count announces a 32-bit one, so 0xFFFE is the largest short count and
    // an array of exactly 0xFFFF elements already needs six bytes.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CArray<BYTE, BYTE> values;
        values.SetSize(c.size);
        // Marks the last element so that the load below proves the data was read to its end. An
        // empty array has no last element to mark.
        if (c.size > 0)
            values[c.size - 1] = 0x5A;
        const Bytes bytes = Stored([&](CArchive& ar) { values.Serialize(ar); });
        // An ASSERT, because the next line slices off the count and needs at least that many
        // bytes.
        ASSERT_EQ(bytes.size(), c.countBytes.size() + size_t(c.size));
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(c.countBytes.size())), c.countBytes);
        Loaded(bytes, [&](CArchive& ar) {
            CArray<BYTE, BYTE> read;
            read.Serialize(ar);
            ASSERT_EQ(read.GetSize(), c.size);
            if (c.size > 0) {
                EXPECT_EQ(read[c.size - 1], 0x5A);
            }
        });
    }
    CObArray empty;
    EXPECT_EQ(Stored([&](CArchive& ar) { empty.Serialize(ar); }), Bytes({0x00, 0x00}));
}

TEST(ArchiveFormat, FloatAndStringArrays) {
    CArray<float, float> values;
    values.Add(1.0f);
    values.Add(-2.5f);
    CStringArray texts;
    texts.Add("ab");
    texts.Add("");
    const Bytes bytes = Stored([&](CArchive& ar) {
        values.Serialize(ar);
        texts.Serialize(ar);
    });
    // Two floats, 1.0 as 00 00 80 3F and -2.5 as 00 00 20 C0, then directly the count of the
    // strings, "ab" with its length 02, and the empty string as a lone 00.
    const Bytes expected = {0x02, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                            0x20, 0xC0, 0x02, 0x00, 0x02, 'a',  'b',  0x00};
    EXPECT_EQ(bytes, expected);
    Loaded(bytes, [](CArchive& ar) {
        CArray<float, float> readValues;
        CStringArray readTexts;
        readValues.Serialize(ar);
        readTexts.Serialize(ar);
        ASSERT_EQ(readValues.GetSize(), 2);
        EXPECT_EQ(readValues[1], -2.5f);
        ASSERT_EQ(readTexts.GetSize(), 2);
        EXPECT_EQ(readTexts[0], "ab");
    });
}

// An array of [a, b, a, null] with a and b of one class: the class is written once, its second
// object with the class tag, the repeated object as a back-reference, null as tag 0.
TEST(ArchiveFormat, ObjectReferencesShareOneNumbering) {
    TItem a(7);
    TItem b(8);
    CObArray items;
    items.Add(&a);
    items.Add(&b);
    items.Add(&a);
    items.Add(nullptr);

    const Bytes bytes = Stored([&](CArchive& ar) { items.Serialize(ar); });
    // Class TItem is number 1, a is 2, b is 3.
    const Bytes expected = Concat({{0x04, 0x00},
                                   NewClassTag("TItem"),
                                   Int32(7),
                                   {0x01, 0x80},
                                   Int32(8),
                                   {0x02, 0x00},
                                   {0x00, 0x00}});
    // Classes and objects draw from one counter, so a class tag needs the high bit to be told from
    // an object: 0x8001 is "a new object of class 1", while 0x0002 is "object 2 again".
    EXPECT_EQ(bytes, expected);

    Loaded(bytes, [](CArchive& ar) {
        CObArray read;
        read.Serialize(ar);
        ASSERT_EQ(read.GetSize(), 4);
        EXPECT_EQ(read[0], read[2]);
        EXPECT_EQ(read[3], nullptr);
        EXPECT_EQ(static_cast<TItem*>(read[0])->m_value, 7);
        EXPECT_EQ(static_cast<TItem*>(read[1])->m_value, 8);
        // Slot 2 holds the same pointer as slot 0 and slot 3 is null, so two deletes free
        // everything.
        delete read[0];
        delete read[1];
    });
}

// From number 0x7FFF on, tags take the 32-bit form: 0x7FFF and the number (with the high bit
// for a class).
TEST(ArchiveFormat, LargeNumbersUseBigTags) {
    // Sized up front, because the array keeps pointers into the vector and a reallocation would
    // invalidate them. The size pushes the numbering past 0x7FFF before TOther appears.
    std::vector<TItem> items(0x7FFF);
    TOther first(1);
    TOther second(2);
    CObArray all;
    for (TItem& item : items)
        all.Add(&item);
    all.Add(&first);
    all.Add(&second);
    all.Add(&first);
    all.Add(&items.back());

    const Bytes bytes = Stored([&](CArchive& ar) { all.Serialize(ar); });
    // TItem is 1 and its objects 2..0x8000; TOther is 0x8001, first 0x8002, second 0x8003.
    const Bytes tail = Concat({NewClassTag("TOther"),
                               Int32(1),
                               {0xFF, 0x7F},
                               Int32(0x80008001),
                               Int32(2),
                               {0xFF, 0x7F},
                               Int32(0x8002),
                               {0xFF, 0x7F},
                               Int32(0x8000)});
    // Guards the subtraction below, which would otherwise start before the image.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);

    Loaded(bytes, [](CArchive& ar) {
        CObArray read;
        read.Serialize(ar);
        ASSERT_EQ(read.GetSize(), 0x7FFF + 4);
        EXPECT_EQ(read[0x7FFF + 2], read[0x7FFF]);
        EXPECT_EQ(read[0x7FFF + 3], read[0x7FFE]);
        EXPECT_TRUE(read[0x7FFF + 1]->IsKindOf(RUNTIME_CLASS(TOther)));
        EXPECT_EQ(static_cast<TOther*>(read[0x7FFF + 1])->m_value, 2);
        // Stops before the last two slots, which repeat pointers already held at 0x7FFF and
        // 0x7FFE.
        for (int i = 0; i < 0x7FFF + 2; ++i)
            delete read[i];
    });
}

TEST(ArchiveFormat, VersionableClassesAcceptAnySchemaAndReportIt) {
    TVersioned object;
    object.m_value = 5;
    // The record's schema is versionable 2; the file holds its low 16 bits.
    EXPECT_EQ(Stored([&](CArchive& ar) { ar << &object; }),
              Concat({NewClassTag("TVersioned", 2), Int32(5)}));

    Loaded(Concat({NewClassTag("TVersioned", 1), Int32(6)}), [](CArchive& ar) {
        TVersioned* read = nullptr;
        ar >> read;
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_loadedSchema, 1u);
        EXPECT_EQ(read->m_value, 6);
        // The schema can be asked for only while the object is being loaded; afterwards the
        // archive reports -1.
        EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
        delete read;
    });
}

TEST(ArchiveFormat, BufferingDoesNotShowInTheBytes) {
    TNode root;
    root.m_name = CString(std::string(5000, 'n'));
    root.m_values.SetSize(3000);
    for (int i = 0; i < 30; ++i)
        root.AddChild(new TNode)->m_id = i;

    CMemFile small;
    {
        // With 512 bytes of buffer, the 5000-byte name alone spans many flushes.
        CArchive ar(&small, CArchive::store, 512);
        root.Serialize(ar);
        // Writes out what is still buffered; the comparison below needs the complete image.
        ar.Close();
    }
    EXPECT_EQ(small.Bytes(), Stored([&](CArchive& ar) { root.Serialize(ar); }));

    // A loading archive given back the file leaves it just after what was read.
    CMemFile file(small.Bytes().data(), UINT(small.Bytes().size()));
    CArchive ar(&file, CArchive::load);
    int id = 0;
    ar >> id;
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 4u);
}

// Through a file on disk the remaining-bytes bound sees the file and the buffer together.
TEST(ArchiveFormat, FilesOnDiskReadBackWhatWasWritten) {
    TNode root;
    for (int i = 0; i < 40; ++i)
        root.AddChild(new TNode)->m_name = CString(std::string(300, char('a' + i % 26)));
    const Bytes image = Stored([&](CArchive& ar) { root.Serialize(ar); });
    // The names alone make 12000 bytes; the nodes' other fields carry the image past 12288.
    ASSERT_GT(image.size(), 3 * 4096u);

    // The process id keeps test programs running side by side from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("archive-test-" + std::to_string(getpid())))
            .string();
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        root.Serialize(ar);
        // The archive closes before its file, since its last buffered bytes still have to go
        // there.
        ar.Close();
        file.Close();
    }
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        TNode read;
        read.Serialize(ar);
        EXPECT_EQ(ar.GetRemainingBytes(), 0u);
        EXPECT_EQ(Stored([&](CArchive& out) { read.Serialize(out); }), image);
    }
    CFile::Remove(path.c_str());
}

} // namespace
