// Fixtures for the model tests: a document that uses every stored class, archive helpers over
// memory, and a builder for images written by hand.
#pragma once

#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <memory>
#include <string_view>
#include <vector>

using Bytes = std::vector<BYTE>;

template <class Write> Bytes Stored(Write write) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Bytes();
}

template <class Read> void Loaded(const Bytes& bytes, Read read) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The image of one object written by its own Serialize (a side file, a clipboard payload).
// Storing leaves the object as it was.
template <class T> Bytes ImageOf(const T& object) {
    return Stored([&](CArchive& ar) { const_cast<T&>(object).Serialize(ar); });
}

// A document with every stored class: towers with components, material lines and earthwork;
// material tables with tower-group columns; earthwork, transport and fee tables; terrain rows;
// sub-projects with a tree of items, quota rows, lines, coefficients and fee results; report
// lists; Chinese and long texts.
std::unique_ptr<CLombDoc> MakeSampleDocument();

// A document's image and its reading, over memory.
Bytes StoreDocument(CLombDoc& doc);
void LoadDocument(const Bytes& image, CLombDoc& doc);

// The sample document with short texts, small enough to cut at every byte.
std::unique_ptr<CLombDoc> MakeSmallSampleDocument();

// The image of a document whose earthwork table holds two earthwork items of its tower as
// back-references (stored documents may share them so) and one item of its own.
Bytes SharedEarthworkImage();
// The image of a document whose earthwork table names the first earthwork item of its tower
// `references` times, the item's name being `nameLength` bytes long.
Bytes RepeatedEarthworkImage(int references, int nameLength);

// A quota row with labour, material and machine lines.
de* MakeSampleQuotaRow(int id);
// A project item with `rows` quota rows, a coefficient and a fee result; ids from the counters.
xm* MakeSampleItem(int* pNextXmId, int* pNextDeId, int rows);

// Images written by hand, little-endian.
struct ImageBuilder {
    Bytes bytes;

    ImageBuilder& Byte(BYTE value);
    ImageBuilder& Word(WORD value);
    ImageBuilder& Int(int value);
    ImageBuilder& Float(float value);
    ImageBuilder& Double(double value);
    // A text given in UTF-8, stored as its GB18030 bytes with the short length prefix.
    ImageBuilder& String(std::string_view utf8);
    ImageBuilder& Raw(std::string_view bytes);
    ImageBuilder& Append(const Bytes& more);
    ImageBuilder& NewClass(std::string_view name, WORD schema = 0);
    ImageBuilder& ClassTag(WORD classNumber) { return Word(WORD(0x8000 | classNumber)); }
};
