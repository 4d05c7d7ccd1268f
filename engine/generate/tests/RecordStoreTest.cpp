// The record store: the byte layout of records (null bitmap, length prefixes, values), growth of
// its buffer, and navigation.
#include "engine/generate/RecordStore.h"

#include "engine/generate/Recordset.h"

#include "reuse/FVException.h"

#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fvegn {
namespace {

// Writes records through a recordset and its fields and checks the bytes the store keeps, the
// growth of its buffer, its memory limit and the moves between records. Each test adds its fields
// first and then calls CreateRecordStore, because the store keeps the fields it was created with.
// A record is written by Append, puts on the fields and Post; First, MoveTo and the other moves
// load a stored record back into the same field objects, which the tests then read. The fixture's
// recordset is shared by its helpers, and those that look at raw bytes need the store to exist.
class RecordStoreTest : public ::testing::Test {
protected:
    RecordStoreTest() {
        CFVRecordset* created = nullptr;
        EXPECT_EQ(CFVRecordset::Create(nullptr, &created), S_OK);
        recordset.Attach(created);
    }

    CFVField* Add(FVFieldType type, const char* name = "") {
        return recordset->AddNewField(name, type);
    }
    // Dereferences the store pointer, so call it only after CreateRecordStore.
    CFVRecordStore& Store() { return *recordset->Store(); }
    // Copies the bytes out, since a later Post may move the buffer that RecordData points into.
    // Record numbers count from 0.
    std::vector<BYTE> Record(LONG number) {
        const BYTE* data = Store().RecordData(number);
        return std::vector<BYTE>(data, data + Store().RecordSize(number));
    }
    void AppendString(CFVField* field, const std::string& text) {
        recordset->Append();
        // The braces matter: with parentheses around `text` this line would declare a function
        // instead of a string.
        CComBSTR value(std::string_view{text});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(field->put_AsString(value), S_OK);
        ASSERT_EQ(recordset->Post(), S_OK);
    }
    std::string StringOf(CFVField* field) {
        CComBSTR text;
        EXPECT_EQ(field->get_AsString(&text), S_OK);
        return std::string(text.view());
    }

    CComPtr<CFVRecordset> recordset;
};

TEST_F(RecordStoreTest, EveryTypeIsStoredAndReadBack) {
    CFVField* text = Add(fvftString);
    CFVField* integer = Add(fvftInteger);
    CFVField* number = Add(fvftFloat);
    CFVField* money = Add(fvftCurrency);
    CFVField* flag = Add(fvftBoolean);
    CFVField* date = Add(fvftDateTime);
    CFVField* bytes = Add(fvftBinary);
    recordset->CreateRecordStore();

    BYTE blob[] = {1, 0, 0xFF, 7};
    // The two records differ in every field, so a move that fails to reload one of them shows up.
    // The zero byte inside the blob proves that binary data is not cut at a zero.
    for (int i = 0; i < 2; ++i) {
        recordset->Append();
        CComBSTR name(i == 0 ? "电缆" : "铁塔");
        text->put_AsString(name);
        integer->put_AsInteger(-7 - i);
        number->put_AsFloat(2.5 + i);
        // CY counts ten-thousandths, so 123456789 stands for 12345.6789.
        money->put_AsCurrency(CY{123456789 + i});
        flag->put_AsBoolean(i == 0);
        date->put_AsDateTime(45000.25 + i);
        blob[0] = static_cast<BYTE>(i + 1);
        bytes->LoadFromMemory(blob, sizeof(blob));
        ASSERT_EQ(recordset->Post(), S_OK);
    }
    // Bitmap (1 byte), text (prefix + 6 UTF-8 bytes), 4, 8, 8, 2, 8, binary (prefix + 4).
    EXPECT_EQ(Store().RecordSize(0), 1u + 7 + 4 + 8 + 8 + 2 + 8 + 5);

    // Going to record 1 and back forces record 0 to be loaded over the other record's values.
    recordset->MoveTo(0);
    recordset->MoveTo(1);
    recordset->MoveTo(0);
    EXPECT_EQ(StringOf(text), "电缆");
    LONG i4 = 0;
    integer->get_AsInteger(&i4);
    EXPECT_EQ(i4, -7);
    double r8 = 0;
    number->get_AsFloat(&r8);
    EXPECT_EQ(r8, 2.5);
    CY cy{};
    money->get_AsCurrency(&cy);
    EXPECT_EQ(cy.int64, 123456789);
    BOOL b = FALSE;
    flag->get_AsBoolean(&b);
    EXPECT_EQ(b, 1);
    DATE d = 0;
    date->get_AsDateTime(&d);
    EXPECT_EQ(d, 45000.25);
    LONG size = 0;
    BYTE* buffer = nullptr;
    bytes->get_DataSize(&size);
    bytes->get_DataBuffer(&buffer);
    ASSERT_EQ(size, 4);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 4), (std::vector<BYTE>{1, 0, 0xFF, 7}));

    recordset->Next();
    EXPECT_EQ(StringOf(text), "铁塔");
    flag->get_AsBoolean(&b);
    EXPECT_EQ(b, 0);
    // The pointer is fetched again after the move; the earlier one belongs to record 0's bytes.
    bytes->get_DataBuffer(&buffer);
    EXPECT_EQ(buffer[0], 2);
}

TEST_F(RecordStoreTest, LengthPrefixBoundaries) {
    struct Case {
        size_t length;
        std::vector<BYTE> prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, 0xFF is followed by two bytes, low byte first.
    // FF FF in those two bytes announces a four-byte length, so 65535 itself already needs the
    // longest form. 70000 is 0x11170, stored as 70 11 01 00 after three 0xFF bytes.
    const Case cases[] = {
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65534, {0xFF, 0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    CFVField* field = Add(fvftString);
    recordset->CreateRecordStore();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].length);
        // A different letter for each record, 'a' to 'f', tells a wrong record from a wrong
        // length.
        const std::string text(cases[i].length, static_cast<char>('a' + i));
        AppendString(field, text);
        const std::vector<BYTE> record = Record(static_cast<LONG>(i));
        // The extra 1 is the null bitmap, which stands before the prefix and is 0 because the one
        // field has a value.
        ASSERT_EQ(record.size(), 1 + cases[i].prefix.size() + cases[i].length);
        EXPECT_EQ(record[0], 0);
        EXPECT_EQ(std::vector<BYTE>(record.begin() + 1,
                                    record.begin() + 1 + static_cast<long>(cases[i].prefix.size())),
                  cases[i].prefix);
    }
    // Read back only after all are written: together the texts take about 200,000 bytes, so the
    // buffer has outgrown its first 51,200 by now.
    for (size_t i = 0; i < std::size(cases); ++i) {
        recordset->MoveTo(static_cast<LONG>(i));
        EXPECT_EQ(StringOf(field), std::string(cases[i].length, static_cast<char>('a' + i)));
    }
}

TEST_F(RecordStoreTest, NullBitmapOfNineFields) {
    std::vector<CFVField*> fields;
    for (int i = 0; i < 9; ++i)
        fields.push_back(Add(fvftInteger));
    recordset->CreateRecordStore();

    // Fields 0, 7 and 8 null: bit 0x80 and 0x01 of the first byte, 0x80 of the second.
    recordset->Append();
    for (int i = 1; i < 7; ++i)
        fields[i]->put_AsInteger(i);
    recordset->Post();
    // Every field null: the record is the bitmap alone.
    recordset->Append();
    recordset->Post();

    const std::vector<BYTE> first = Record(0);
    // Null fields take no room beyond their bit: two bitmap bytes and six integers make 26.
    ASSERT_EQ(first.size(), 2u + 6 * 4);
    EXPECT_EQ(first[0], 0x81);
    EXPECT_EQ(first[1], 0x80);
    // Append emptied the fields, otherwise the values 1 to 6 of the first record would be stored
    // again. The seven bits of the second byte that belong to no field stay 0.
    EXPECT_EQ(Record(1), (std::vector<BYTE>{0xFF, 0x80}));

    recordset->First();
    BOOL isNull = FALSE;
    for (int i = 0; i < 9; ++i) {
        fields[i]->get_IsNull(&isNull);
        EXPECT_EQ(isNull != 0, i == 0 || i >= 7) << i;
    }
    LONG value = 0;
    // Field 6 starts at byte 2 + 5 * 4 = 22; reading it right needs the null field 0 to be skipped
    // without advancing.
    fields[6]->get_AsInteger(&value);
    EXPECT_EQ(value, 6);
}

TEST_F(RecordStoreTest, BufferGrowsBeforeWritingAndKeepsRecords) {
    CFVField* field = Add(fvftBinary);
    recordset->CreateRecordStore();
    EXPECT_EQ(Store().Capacity(), CFVRecordStore::kInitialCapacity);

    // One record larger than the free space: the growth is twice the request.
    std::vector<BYTE> big(200000, 0x5A);
    recordset->Append();
    field->LoadFromMemory(big.data(), static_cast<LONG>(big.size()));
    recordset->Post();
    // The record takes 200,008 bytes: one for the bitmap, seven for the prefix and the value
    // itself. Capacity goes from 51,200 to 451,216.
    EXPECT_EQ(Store().Capacity(), 51200u + 2 * (200000 + 8));

    // Small records: growth by the capacity, and past 1,024,000 bytes by that much at a time.
    std::vector<size_t> capacities{Store().Capacity()};
    BYTE small[100] = {};
    // Each small record takes 102 bytes, so 40,000 of them need over 4,000,000 and are sure to
    // reach the fifth capacity.
    for (int i = 0; i < 40000; ++i) {
        small[0] = static_cast<BYTE>(i);
        recordset->Append();
        field->LoadFromMemory(small, sizeof(small));
        recordset->Post();
        if (Store().Capacity() != capacities.back())
            capacities.push_back(Store().Capacity());
    }
    ASSERT_GE(capacities.size(), 5u);
    EXPECT_EQ(capacities[1], 2 * capacities[0]);
    EXPECT_EQ(capacities[2], 2 * capacities[1]);
    EXPECT_EQ(capacities[3], capacities[2] + 1024000);
    EXPECT_EQ(capacities[4], capacities[3] + 1024000);

    recordset->MoveTo(0);
    BYTE* buffer = nullptr;
    LONG size = 0;
    field->get_DataBuffer(&buffer);
    field->get_DataSize(&size);
    ASSERT_EQ(size, 200000);
    EXPECT_EQ(buffer[199999], 0x5A);
    // Record 0 is the big one, so record 12345 was written with i = 12344, whose low byte is 56.
    recordset->MoveTo(12345);
    field->get_DataBuffer(&buffer);
    EXPECT_EQ(buffer[0], static_cast<BYTE>(12344));
}

// The records never take more than the store's budget, their offsets included (what null
// records mostly take), below the first buffer's size as well; a record that does not fit is
// refused whole and the ones before stay readable.
TEST_F(RecordStoreTest, MemoryBudgetRefusesTheRecordThatDoesNotFit) {
    struct Case {
        size_t budget;
        size_t valueBytes; // 0: a null value
    };
    // The last budget ends inside the huge page the buffer's writable memory grows by last.
    for (const Case c :
         {Case{1000, 100}, Case{70000, 100}, Case{70000, 0}, Case{3000000, 100000}}) {
        SCOPED_TRACE(std::to_string(c.budget) + " " + std::to_string(c.valueBytes));
        CFVField* field = Add(fvftBinary);
        recordset->SetStoreMemoryBudget(c.budget);
        recordset->CreateRecordStore();
        // At least one byte, because the loop writes bytes[0] even when the value is to stay null.
        std::vector<BYTE> bytes(std::max<size_t>(c.valueBytes, 1));
        LONG stored = 0;
        bool refused = false;
        // Runs until a Post is refused; `stored` counts the accepted records and is also the
        // number written into the next one.
        while (!refused) {
            bytes[0] = static_cast<BYTE>(stored);
            recordset->Append();
            if (c.valueBytes > 0)
                field->LoadFromMemory(bytes.data(), static_cast<LONG>(c.valueBytes));
            refused = recordset->Post() == E_OUTOFMEMORY;
            stored += refused ? 0 : 1;
        }
        CString failure;
        ASSERT_TRUE(recordset->TakeStoreFailure(failure));
        EXPECT_EQ(failure, FVReuse::LoadModuleString(FVReuse::IDS_FV_OUT_OF_MEMORY_RECORDS));
        EXPECT_EQ(recordset->RecordCount(), stored);
        // The footprint counts four bytes for each offset, and there is one offset more than there
        // are records. With a budget of 1000 and records of 102 bytes, nine take 918 + 40 = 958,
        // and a tenth would bring it to 1064.
        EXPECT_EQ(Store().Footprint(), Store().Used() + (stored + 1) * sizeof(uint32_t));
        // Full, not stopped early.
        EXPECT_LE(Store().Footprint(), c.budget);
        // Twice the value plus 8 leaves room for bitmap, prefix and offset, so a store that gave
        // up while another record or two still fitted would fail here.
        EXPECT_GT(Store().Footprint() + 2 * (c.valueBytes + 8), c.budget);
        recordset->MoveTo(stored - 1);
        if (c.valueBytes > 0) {
            BYTE* buffer = nullptr;
            field->get_DataBuffer(&buffer);
            EXPECT_EQ(buffer[0], static_cast<BYTE>(stored - 1));
        }
        // The recordset is reused; without this the next case would store a second binary field as
        // well.
        recordset->RemoveAllFields();
    }
}

// A binary field reads its bytes in place; growing the buffer must not leave it reading freed
// memory (the sanitizer build checks the reads).
TEST_F(RecordStoreTest, BinaryValueFollowsTheGrowingBuffer) {
    CFVField* field = Add(fvftBinary);
    recordset->CreateRecordStore();
    BYTE bytes[64];
    for (BYTE& b : bytes)
        b = 0x33;
    recordset->Append();
    field->LoadFromMemory(bytes, sizeof(bytes));
    recordset->Post();
    // Puts the field on record 0 before the growth, so that it is reading from the buffer that is
    // about to be replaced.
    recordset->First();
    // 5,000 records of 66 bytes come to 330,000, which the first 51,200 bytes cannot hold.
    for (int i = 0; i < 5000; ++i) {
        recordset->Append();
        field->LoadFromMemory(bytes, sizeof(bytes));
        recordset->Post();
    }
    BYTE* buffer = nullptr;
    // Every record holds the same 64 bytes, so the check holds whichever record the field reads.
    field->get_DataBuffer(&buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[63], 0x33);
    CComVariant value;
    ASSERT_EQ(field->get_Value(&value), S_OK);
    EXPECT_EQ(SafeArrayElementCount(value.parray), 64u);

    // Emptying the store leaves nothing to read.
    recordset->Empty();
    // Starts at -1 so that a size left unwritten is not taken for 0. `buffer` may still hold the
    // old address, so it is compared but no longer read through.
    LONG size = -1;
    field->get_DataSize(&size);
    field->get_DataBuffer(&buffer);
    EXPECT_TRUE(size == 0 || buffer == nullptr);
}

TEST_F(RecordStoreTest, Navigation) {
    CFVField* field = Add(fvftInteger);
    recordset->CreateRecordStore();
    for (int i = 0; i < 5; ++i) {
        recordset->Append();
        field->put_AsInteger(100 + i);
        recordset->Post();
    }
    enum Op { First, Next, Prior, Last, MoveBy, MoveTo };
    // Each step starts where the one before ended. Positions run from -1, before the first record,
    // to 5, after the last, and longer moves stop there. At either end the fields keep the nearest
    // record, and a step back in counts from that record: Prior from 5 gives 3, and Next from -1
    // gives 1.
    struct Step {
        Op op;
        LONG argument;
        LONG recordNo;
        bool bof;
        bool eof;
        LONG value; // the record the fields hold
    };
    // From the reset position (appending does not move it).
    const Step steps[] = {
        {First, 0, 0, false, false, 100},    {Next, 0, 1, false, false, 101},
        {Last, 0, 4, false, false, 104},     {Next, 0, 5, false, true, 104},
        {Next, 0, 5, false, true, 104},      {Prior, 0, 3, false, false, 103},
        {MoveBy, -10, -1, true, false, 100}, {Next, 0, 1, false, false, 101},
        {MoveBy, 2, 3, false, false, 103},   {MoveBy, 9, 5, false, true, 104},
        {MoveTo, -5, -1, true, false, 100},  {MoveTo, 5, 5, false, true, 104},
        {MoveTo, 2, 2, false, false, 102},   {MoveBy, 0, 2, false, false, 102},
        {Prior, 0, 1, false, false, 101},    {Prior, 0, 0, false, false, 100},
        {Prior, 0, -1, true, false, 100},    {Prior, 0, -1, true, false, 100},
    };
    // Five records have been posted, yet the position is still the reset one.
    EXPECT_EQ(recordset->RecordNo(), CFVRecordStore::kResetPosition);
    LONG recordNo = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        switch (step.op) {
        case First:
            recordset->First();
            break;
        case Next:
            recordset->Next();
            break;
        case Prior:
            recordset->Prior();
            break;
        case Last:
            recordset->Last();
            break;
        case MoveBy:
            recordset->MoveBy(step.argument);
            break;
        case MoveTo:
            recordset->MoveTo(step.argument);
            break;
        }
        BOOL bof = FALSE;
        BOOL eof = FALSE;
        LONG value = 0;
        recordset->get_RecordNo(&recordNo);
        recordset->Bof(&bof);
        recordset->Eof(&eof);
        field->get_AsInteger(&value);
        EXPECT_EQ(recordNo, step.recordNo);
        EXPECT_EQ(bof != 0, step.bof);
        EXPECT_EQ(eof != 0, step.eof);
        EXPECT_EQ(value, step.value);
    }
}

TEST_F(RecordStoreTest, EmptyStoreAndNoStoreGiveNullFields) {
    CFVField* field = Add(fvftInteger);
    // Without a store (outside a run) navigation does nothing and fails nothing.
    EXPECT_EQ(recordset->First(), S_OK);
    EXPECT_EQ(recordset->MoveTo(3), S_OK);
    // A start of -1 shows that the count is written as 0 even without a store.
    LONG count = -1;
    recordset->get_RecordCount(&count);
    EXPECT_EQ(count, 0);

    recordset->CreateRecordStore();
    // This value belongs to no record. First finds nothing to load and must clear the field rather
    // than leave the 9.
    field->put_AsInteger(9);
    recordset->First();
    BOOL isNull = FALSE;
    field->get_IsNull(&isNull);
    EXPECT_TRUE(isNull);
    BOOL bof = FALSE;
    BOOL eof = FALSE;
    recordset->Bof(&bof);
    recordset->Eof(&eof);
    // With no records, the position is before the first and after the last at once.
    EXPECT_TRUE(bof && eof);
    recordset->Last();
    recordset->MoveBy(-1);
    recordset->Prior();
    recordset->get_RecordCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(RecordStoreTest, PostStoresOnlyAPendingRecord) {
    CFVField* field = Add(fvftString);
    recordset->CreateRecordStore();
    // Post without Append stores nothing; a second Post after one Append stores nothing more.
    EXPECT_EQ(recordset->Post(), S_OK);
    recordset->Append();
    CComBSTR text("a");
    field->put_AsString(text);
    EXPECT_EQ(recordset->Post(), S_OK);
    EXPECT_EQ(recordset->Post(), S_OK);
    EXPECT_EQ(recordset->RecordCount(), 1);
    // Fields added during the run are not in the store.
    CFVField* late = Add(fvftInteger);
    late->put_AsInteger(5);
    recordset->Append();
    recordset->Post();
    recordset->MoveTo(1);
    EXPECT_EQ(Store().FieldCount(), 1u);
    // The second record is only a bitmap byte: the text is null, and the late field has neither a
    // bit nor a value in it.
    EXPECT_EQ(Store().RecordSize(1), 1u);
}

// A field whose type changed while it held a value has an empty value of the new type; the
// record must still be read back field by field.
TEST_F(RecordStoreTest, EmptyValueOfAChangedTypeKeepsTheRecordReadable) {
    CFVField* changed = Add(fvftInteger);
    CFVField* after = Add(fvftInteger);
    recordset->CreateRecordStore();
    recordset->Append();
    changed->put_AsInteger(1);
    // The field is not null at this point, but its integer is gone; Post has to write something a
    // string field can be read from.
    changed->put_FieldType(fvftString);
    after->put_AsInteger(77);
    recordset->Post();
    recordset->First();
    LONG value = 0;
    after->get_AsInteger(&value);
    // 77 comes back only if what Post wrote for `changed` has exactly the length that reading
    // skips for a string.
    EXPECT_EQ(value, 77);
    EXPECT_EQ(StringOf(changed), "");
}

} // namespace
} // namespace fvegn
