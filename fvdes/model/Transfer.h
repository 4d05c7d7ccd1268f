// Transfer bytes: what the engine's proxy report hands out for objects saved between
// _ObjSaveBegin and _ObjSaveEnd (its template text). Undo records and the clipboard keep them;
// the buffer comes from the task allocator and goes back to it.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/HResult.h"

#include <initializer_list>
#include <utility>
#include <vector>

struct IFVObject;
struct IFolvoReport;

namespace fvdes {

class CFVTransferBytes {
public:
    CFVTransferBytes() = default;
    CFVTransferBytes(BYTE* data, ULONG count) : m_data(data), m_count(count) {}
    ~CFVTransferBytes() { Reset(); }
    CFVTransferBytes(CFVTransferBytes&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_count(std::exchange(other.m_count, 0)) {}
    CFVTransferBytes& operator=(CFVTransferBytes&& other) noexcept;
    CFVTransferBytes(const CFVTransferBytes&) = delete;
    CFVTransferBytes& operator=(const CFVTransferBytes&) = delete;

    BYTE* Data() const { return m_data; }
    ULONG Count() const { return m_count; }
    bool IsEmpty() const { return m_data == nullptr; }
    void Reset();
    // A copy in a new task-allocator block; empty when memory runs out.
    static CFVTransferBytes CopyOf(const BYTE* data, ULONG count);

private:
    BYTE* m_data = nullptr;
    ULONG m_count = 0;
};

// Saves the objects into one transfer: _ObjSaveBegin on `transferReport`, _ObjSave of each,
// _ObjSaveEnd. Throws CFVException (the engine's save message) when a step fails or no buffer
// comes back; the transfer is always closed.
CFVTransferBytes SaveTransfer(IFolvoReport* transferReport, const std::vector<IFVObject*>& objects);
inline CFVTransferBytes SaveTransfer(IFolvoReport* transferReport,
                                     std::initializer_list<IFVObject*> objects) {
    return SaveTransfer(transferReport, std::vector<IFVObject*>(objects));
}
// Opens a load transfer over the bytes on `transferReport` and closes it when destroyed. Load()
// fills one object; a failing _ObjLoad throws CFVException (the engine's read message).
class CFVLoadTransfer {
public:
    CFVLoadTransfer(IFolvoReport* transferReport, const BYTE* data, ULONG count);
    ~CFVLoadTransfer();
    CFVLoadTransfer(const CFVLoadTransfer&) = delete;
    CFVLoadTransfer& operator=(const CFVLoadTransfer&) = delete;

    void Load(IFVObject* object);
    // Nothing but white space left.
    bool AtEnd() const;
    // Closes the transfer now (the destructor then does nothing).
    void End();

private:
    IFolvoReport* m_report;
    bool m_open = false;
};

// The engine refused an operation and has told the user itself; the caller ends the operation
// with the result and shows nothing more.
struct FVEngineFailure {
    HRESULT result;
};

} // namespace fvdes
