// The channel through which a second start of the program hands its files to the instance that
// already runs for the same user and display: a local socket in a folder only the user can
// enter ($XDG_RUNTIME_DIR, else /tmp/<app>-<uid>), named after the display.
//
// The running instance listens; a later start connects, sends its files as absolute paths and
// waits for the listener's acknowledgement. The listener takes connections from processes of its
// own user only, reads at most kMaxFiles paths of at most kMaxPathBytes each, and passes each
// path to its callback from the message loop (which waits on the socket and accepts only when a
// connection waits), so a file arrives like any other user request.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CInstanceChannel {
public:
    static constexpr size_t kMaxFiles = 256;
    static constexpr size_t kMaxPathBytes = 4096;

    // The channel of the app for this user and display (DISPLAY); empty when no private folder
    // can be had.
    static CString DefaultPath(const char* appName);

    explicit CInstanceChannel(CString path);
    ~CInstanceChannel();
    CInstanceChannel(const CInstanceChannel&) = delete;
    CInstanceChannel& operator=(const CInstanceChannel&) = delete;

    const CString& GetPath() const { return m_path; }

    // Hands the files to the instance listening on the channel; false when none listens or it
    // did not acknowledge them. Relative paths are made absolute first.
    bool HandOver(const std::vector<CString>& files);
    // Starts listening (a stale channel of an instance that ended is taken over); false when
    // another instance listens or the channel cannot be made.
    bool Listen(std::function<void(const CString& path)> onFile);
    bool IsListening() const;
    // Takes the connections that wait now (the message loop calls it when the socket is
    // readable).
    void Poll();
    void Close();

    // The message of a hand-over: its length (4 bytes, little-endian), then each path as its
    // length and bytes. Decoding takes only absolute one-line paths without NUL bytes, at most
    // kMaxFiles of at most kMaxPathBytes; false for anything else.
    static std::string EncodeHandOver(const std::vector<CString>& paths);
    static bool DecodeHandOver(std::string_view payload, std::vector<CString>& paths);
    static constexpr size_t kMaxMessageBytes = kMaxFiles * (kMaxPathBytes + 4);

private:
    struct State;
    CString m_path;
    std::unique_ptr<State> m_state;
};
