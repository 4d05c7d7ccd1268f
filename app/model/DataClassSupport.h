// What the budget data classes share in their implementation: stating an archive image once for
// both directions, and the owned typed arrays (deletion, deep copies, safe loading). Internal to
// the model library.
#pragma once

#include "platform/mfc/Archive.h"
#include "platform/mfc/TypedPtrArray.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace model {

template <class T> using OwnedArray = CTypedPtrArray<CObArray, T*>;

namespace detail {

// Numbers are stored as their little-endian bytes (the archive requires a little-endian host), so
// a run of them moves through the archive as one block.
template <class T>
struct IsPlainField : std::bool_constant<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> {};
template <class T, size_t N> struct IsPlainField<std::array<T, N>> : IsPlainField<T> {};
template <class T> constexpr bool kIsPlainField = IsPlainField<std::remove_cv_t<T>>::value;

template <class Tuple, size_t I>
using FieldAt = std::remove_reference_t<std::tuple_element_t<I, Tuple>>;

// The end of the run of plain fields that starts at I.
template <class Tuple, size_t I> constexpr size_t PlainRunEnd() {
    if constexpr (I < std::tuple_size_v<Tuple>) {
        if constexpr (kIsPlainField<FieldAt<Tuple, I>>)
            return PlainRunEnd<Tuple, I + 1>();
    }
    return I;
}

template <class Tuple, size_t First, size_t... K>
constexpr size_t RunBytes(std::index_sequence<K...>) {
    return (sizeof(FieldAt<Tuple, First + K>) + ... + 0);
}

template <class T> void Put(CArchive& ar, const T& value) {
    ar << value;
}
template <class T> void Get(CArchive& ar, T& value) {
    ar >> value;
}
template <class T, size_t N> void Put(CArchive& ar, const std::array<T, N>& values) {
    for (const T& value : values)
        ar << value;
}
template <class T, size_t N> void Get(CArchive& ar, std::array<T, N>& values) {
    for (T& value : values)
        ar >> value;
}

template <size_t I, class Tuple> void ExchangeFrom(CArchive& ar, const Tuple& fields) {
    if constexpr (I < std::tuple_size_v<Tuple>) {
        if constexpr (kIsPlainField<FieldAt<Tuple, I>>) {
            constexpr size_t end = PlainRunEnd<Tuple, I>();
            using Run = std::make_index_sequence<end - I>;
            constexpr size_t bytes = RunBytes<Tuple, I>(Run{});
            BYTE block[bytes];
            auto move = [&]<size_t... K>(std::index_sequence<K...>, bool storing) {
                size_t at = 0;
                auto one = [&](auto& field) {
                    if (storing)
                        std::memcpy(block + at, &field, sizeof field);
                    else
                        std::memcpy(&field, block + at, sizeof field);
                    at += sizeof field;
                };
                (one(std::get<I + K>(fields)), ...);
            };
            if (ar.IsStoring()) {
                move(Run{}, true);
                ar.Write(block, static_cast<UINT>(bytes));
            } else {
                ar.ReadExactly(block, bytes);
                move(Run{}, false);
            }
            ExchangeFrom<end>(ar, fields);
        } else {
            if (ar.IsStoring())
                Put(ar, std::get<I>(fields));
            else
                Get(ar, std::get<I>(fields));
            ExchangeFrom<I + 1>(ar, fields);
        }
    }
}

} // namespace detail

// Writes the fields in the order given when the archive is storing and reads them in the same
// order when it is loading, so that one list states a class's image for both directions.
template <class... Fields> void Exchange(CArchive& ar, std::tuple<Fields&...> fields) {
    detail::ExchangeFrom<0>(ar, fields);
}

template <class... Fields> void Exchange(CArchive& ar, Fields&... fields) {
    Exchange(ar, std::tie(fields...));
}

// Deletes every element from the last to the first, then empties the array.
template <class T> void DeleteAll(OwnedArray<T>& array) {
    for (int i = array.GetSize() - 1; i >= 0; --i)
        delete array[i];
    array.RemoveAll();
}

// Appends a copy of each source element, made with the element's copy constructor.
template <class T> void AppendCopies(OwnedArray<T>& target, const OwnedArray<T>& source) {
    const int count = source.GetSize(); // the source may be the target
    for (int i = 0; i < count; ++i)
        target.Add(new T(*source[i]));
}

// Loading fails on an empty slot: no writer stores one, and every user of the arrays takes their
// elements as present.
template <class T> void RequireNoEmptySlots(CArchive& ar, const OwnedArray<T>& array) {
    for (int i = 0; i < array.GetSize(); ++i) {
        if (!array[i])
            ar.ThrowError(CArchiveException::badIndex, "列表中有空项");
    }
}

// An owned array's image. Loading replaces the elements held before (deleting them) and takes
// only objects of the element class, an object named twice as two equal objects; when the read
// fails the array holds what was read so far, which its holder deletes as usual.
template <class T> void SerializeOwned(CArchive& ar, OwnedArray<T>& array) {
    if (ar.IsStoring()) {
        array.Serialize(ar);
        return;
    }
    DeleteAll(array);
    array.Serialize(ar);
    RequireNoEmptySlots(ar, array);
}

// The next id from a document counter: the counter's value, which then advances, while it is 0
// or more; the source's id when the counter is negative or missing (copies that keep ids).
inline int TakeId(int* counter, int sourceId) {
    if (!counter || *counter < 0)
        return sourceId;
    const int id = *counter;
    if (*counter < INT_MAX) // a counter read from a file may stand at the end of the range
        ++*counter;
    return id;
}

} // namespace model
