/*
 * Implements safe arrays of one-byte elements with one or more dimensions. Each array is two
 * allocations: a block with the element type, the descriptor and its bounds, and a separate data
 * block. Callers hold a pointer to the descriptor inside the first block, so the helpers step back
 * from it to reach the type and to free the block. Locks are a plain count that makes
 * SafeArrayDestroy refuse while it is above zero.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Variant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The element type is kept in front of the array, as the platform keeps it.
struct alignas(alignof(SAFEARRAY)) Header {
    VARTYPE vt;
};

// Largest data size, 2^31 - 1 bytes; it also keeps element counts within a ULONG.
constexpr uint64_t kMaxBytes = 0x7FFFFFFF;

bool IsByteType(VARTYPE vt) {
    return vt == VT_UI1 || vt == VT_I1;
}

// The number of bounds varies with cDims, so they are reached by address from the start of
// rgsabound.
SAFEARRAYBOUND* Bounds(SAFEARRAY* array) {
    return reinterpret_cast<SAFEARRAYBOUND*>(reinterpret_cast<char*>(array) +
                                             offsetof(SAFEARRAY, rgsabound));
}

// Valid only for descriptors made by AllocateDescriptor, which places a Header directly in front.
Header* HeaderOf(SAFEARRAY* array) {
    return reinterpret_cast<Header*>(reinterpret_cast<char*>(array) - sizeof(Header));
}

size_t DescriptorSize(UINT dims) {
    return sizeof(Header) + offsetof(SAFEARRAY, rgsabound) + dims * sizeof(SAFEARRAYBOUND);
}

// Bounds in dimension order (1 first) from the stored order (last first).
SAFEARRAYBOUND& Dimension(SAFEARRAY* array, UINT dim) {
    // With three dimensions, dimension 1 is stored at index 2 and dimension 3 at index 0. dim must
    // be from 1 to cDims; callers check it.
    return Bounds(array)[array->cDims - dim];
}

SAFEARRAY* AllocateDescriptor(VARTYPE vt, UINT dims, uint64_t dataBytes) {
    // Zeroed memory gives a lock count of 0 and empty bounds; the caller fills in the bounds.
    char* block = static_cast<char*>(std::calloc(1, DescriptorSize(dims)));
    if (!block)
        return nullptr;
    // An empty array still gets one byte, so a null pointer here can only mean that allocation
    // failed.
    void* data = std::calloc(dataBytes ? dataBytes : 1, 1);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    auto* array = reinterpret_cast<SAFEARRAY*>(block + sizeof(Header));
    HeaderOf(array)->vt = vt;
    array->cDims = static_cast<USHORT>(dims);
    array->fFeatures = FADF_HAVEVARTYPE;
    // Matches IsByteType: wider element types would need this size, the data size and the copying
    // of elements changed together.
    array->cbElements = 1;
    array->pvData = data;
    return array;
}

// The element's byte offset, or -1 outside the bounds.
int64_t ElementOffset(SAFEARRAY* array, const LONG* indices) {
    // Dimension 1 varies fastest. With 3 elements from 1 and 4 elements from 0, indices {2, 3}
    // give 1 * 1 + 3 * 3 = 10.
    int64_t offset = 0;
    int64_t stride = 1;
    for (UINT dim = 1; dim <= array->cDims; ++dim) {
        const SAFEARRAYBOUND& bound = Dimension(array, dim);
        // Widened to 64 bits because the difference between two LONG values may not fit in a LONG.
        const int64_t index = int64_t(indices[dim - 1]) - bound.lLbound;
        if (index < 0 || index >= int64_t(bound.cElements))
            return -1;
        offset += index * stride;
        stride *= bound.cElements;
    }
    return offset * array->cbElements;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
    // cDims is a USHORT, hence the limit of 0xFFFF dimensions.
    if (!IsByteType(vt) || dims == 0 || dims > 0xFFFF || !bounds)
        return nullptr;
    uint64_t elements = 1;
    for (UINT i = 0; i < dims; ++i) {
        // Checked after each factor: the product so far is below 2^31 and a count below 2^32, so
        // the multiplication cannot overflow 64 bits.
        elements *= bounds[i].cElements;
        if (elements > kMaxBytes)
            return nullptr;
    }
    SAFEARRAY* array = AllocateDescriptor(vt, dims, elements);
    if (!array)
        return nullptr;
    // Needs cDims, which AllocateDescriptor has set, to turn the caller's order into the stored
    // one.
    for (UINT dim = 1; dim <= dims; ++dim)
        Dimension(array, dim) = bounds[dim - 1];
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array)
        return S_OK;
    // Someone may still hold the data pointer from SafeArrayAccessData, so nothing is freed until
    // the locks are gone.
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    std::free(array->pvData);
    // The allocation began at the header, so that address, not the descriptor's, goes to free.
    std::free(HeaderOf(array));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (!copy)
        return E_INVALIDARG;
    *copy = nullptr;
    // A null array copies to a null array and counts as success.
    if (!array)
        return S_OK;
    const uint64_t bytes = uint64_t(SafeArrayElementCount(array)) * array->cbElements;
    SAFEARRAY* result = AllocateDescriptor(HeaderOf(array)->vt, array->cDims, bytes);
    if (!result)
        return E_OUTOFMEMORY;
    // Both arrays use the stored order, so the bounds are copied as they lie. The lock count is
    // not copied; the new array starts unlocked.
    std::memcpy(Bounds(result), Bounds(array), array->cDims * sizeof(SAFEARRAYBOUND));
    if (bytes)
        std::memcpy(result->pvData, array->pvData, bytes);
    *copy = result;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (!array)
        return E_INVALIDARG;
    // One more lock would wrap the count to 0 and let a locked array be destroyed.
    if (array->cLocks == 0xFFFFFFFF)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data)
        return E_INVALIDARG;
    // The lock stays after return; each successful call needs one SafeArrayUnaccessData before the
    // array can be destroyed.
    const HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    return SafeArrayUnlock(array);
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
    return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array) {
    return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = HeaderOf(array)->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = Dimension(array, dim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    // The bound is inclusive: 3 elements from 1 end at 3, while an empty dimension from 0 gives
    // -1.
    const SAFEARRAYBOUND& b = Dimension(array, dim);
    *bound = static_cast<LONG>(int64_t(b.lLbound) + int64_t(b.cElements) - 1);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
    if (!array || !indices || !value)
        return E_INVALIDARG;
    const int64_t offset = ElementOffset(array, indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    // value must have room for cbElements bytes. No lock is taken.
    std::memcpy(value, static_cast<char*>(array->pvData) + offset, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value) {
    if (!array || !indices || !value)
        return E_INVALIDARG;
    const int64_t offset = ElementOffset(array, indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    std::memcpy(static_cast<char*>(array->pvData) + offset, value, array->cbElements);
    return S_OK;
}

ULONG SafeArrayElementCount(SAFEARRAY* array) {
    if (!array)
        return 0;
    // The product fits the ULONG returned, because SafeArrayCreate limits it to kMaxBytes.
    uint64_t elements = 1;
    for (UINT dim = 1; dim <= array->cDims; ++dim)
        elements *= Dimension(array, dim).cElements;
    return static_cast<ULONG>(elements);
}
