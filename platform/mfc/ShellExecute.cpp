/*
 * Opens a target by checking it and then starting xdg-open directly with an argument list.
 * ShellExecute rejects other verbs, empty targets and missing files first, then gives the target
 * to the test hook if one is set, else to AfxRunProgram. That function spawns the child and either
 * waits for its status or leaves a detached thread to collect it.
 */
#include "platform/mfc/ShellExecute.h"

#include <cctype>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// A static inside the function is built on first use, so the hook can be set even while other
// globals are being constructed.
ShellOpenHook& Hook() {
    static ShellOpenHook hook;
    return hook;
}

// "scheme:..." as URLs begin: a letter, then letters, digits, "+", "-" or ".".
bool IsUrl(const CString& target) {
    const std::string_view text = target.view();
    const size_t colon = text.find(':');
    // A colon at index 1 is refused, so "C:\a" counts as a file name, while "mailto:x" has its
    // colon at 6 and passes.
    if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(ch) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

} // namespace

int AfxRunProgram(const char* program, const std::vector<CString>& arguments, bool wait) {
    // By convention the first argument is the program's own name. The pointers borrow the strings
    // of the parameters, which outlive the spawn call.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const CString& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // The error comes back as the result, not in errno.
    const int error = posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    if (!wait) {
        // Reaped when it ends, without holding up the caller.
        std::thread([child] {
            int status = 0;
            waitpid(child, &status, 0);
        }).detach();
        return 0;
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0)
        return -1;
    // A child ended by a signal has no exit status and gives -1 as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void AfxSetShellOpenHook(ShellOpenHook hook) {
    Hook() = std::move(hook);
}

INT_PTR ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int) {
    if (verb && CString(verb) != "open")
        return SE_ERR_NOASSOC;
    CString target = file ? file : "";
    if (target.IsEmpty())
        return SE_ERR_FNF;
    if (!IsUrl(target)) {
        struct stat info {};
        if (::stat(target.c_str(), &info) != 0)
            return SE_ERR_FNF;
        // A name that begins like an option stays a name.
        if (target.Left(1) == "-")
            target = "./" + target;
    }
    // The hook comes after the checks, so tests get the same errors for missing files and see the
    // target in its final form, "./-a.txt" for "-a.txt".
    if (Hook())
        return Hook()(target) ? 33 : SE_ERR_NOASSOC;
    // Success means that xdg-open was started, not that it managed to open the target.
    return AfxRunProgram("xdg-open", {target}, false) == 0 ? 33 : SE_ERR_NOASSOC;
}
