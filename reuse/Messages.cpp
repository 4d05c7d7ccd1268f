#include "reuse/Messages.h"

#include "platform/ui/Input.h"

#include <mutex>
#include <utility>

namespace FVReuse {

namespace {

int ShowWindowMessageBox(const CString& text, const CString& caption, UINT type) {
    return ::MessageBox(GetActiveWindow(), text, caption, type);
}

struct HandlerSlot {
    std::mutex lock;
    MessageBoxHandler handler = ShowWindowMessageBox;
};

// Built on first use, so a box shown during another library's start-up still has its handler.
HandlerSlot& Slot() {
    static HandlerSlot slot;
    return slot;
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    HandlerSlot& slot = Slot();
    std::lock_guard guard(slot.lock);
    MessageBoxHandler previous = std::move(slot.handler);
    slot.handler = handler ? std::move(handler) : MessageBoxHandler(ShowWindowMessageBox);
    return previous;
}

int ShowMessage(const char* text, UINT flags) {
    MessageBoxHandler handler;
    {
        // Called outside the lock: a handler may run a modal loop that shows another box.
        HandlerSlot& slot = Slot();
        std::lock_guard guard(slot.lock);
        handler = slot.handler;
    }
    return handler(CString(text), CString(kMessageCaption), flags);
}

int ShowMessageById(UINT id, UINT flags) {
    return ShowMessage(LoadModuleString(id), flags);
}

} // namespace FVReuse
