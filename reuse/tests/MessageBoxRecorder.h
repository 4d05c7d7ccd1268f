// Records the message boxes the code under test shows, and answers them.
#pragma once

#include "reuse/Messages.h"

#include <vector>

struct ShownMessage {
    CString text;
    CString caption;
    UINT type;
};

// The installed handler captures this, so the object must neither be copied nor moved. Recorders
// may nest if they are destroyed in reverse order, as each one restores the handler it found.
class MessageBoxRecorder {
public:
    // Every box gets the same answer, whatever buttons it offers.
    explicit MessageBoxRecorder(int answer = FVReuse::IDOK) {
        m_previous = FVReuse::SetMessageBoxHandler(
            [this, answer](const CString& text, const CString& caption, UINT type) {
                shown.push_back({text, caption, type});
                return answer;
            });
    }
    ~MessageBoxRecorder() { FVReuse::SetMessageBoxHandler(m_previous); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<ShownMessage> shown;

private:
    FVReuse::MessageBoxHandler m_previous;
};
