#include "app/common/DesktopOpen.h"

#include "platform/base/Clock.h"
#include "platform/ui/MessageLoop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// An opener that ends unsuccessfully this soon after it started did not open the target; an end
// after that is the end of the program it ran in the foreground (a browser), whatever it says.
constexpr ULONGLONG kOpenerVerdictMs = 15000;

const char* OpenerProgram() {
    const char* named = std::getenv("LOMB_DESKTOP_OPENER");
    return named && *named ? named : "xdg-open";
}

// The opener's process, with its output discarded; 0 when it could not be started. A target is
// one argument, and one that begins like an option stays a name.
pid_t StartOpener(const CString& target) {
    std::string argument = target.str();
    if (!argument.empty() && argument[0] == '-')
        argument = "./" + argument;
    const char* program = OpenerProgram();
    std::vector<char*> argv{const_cast<char*>(program), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : 0;
}

void ReapWhenItEnds(pid_t child) {
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
}

struct OpenerWatch {
    pid_t child = 0;
    int pidfd = -1;
    int watch = 0;
    ULONGLONG started = 0;
    std::function<void()> failed;
};

// The opener ended (its process descriptor became readable): it is reaped, and a failure within
// its first seconds is told.
void OnOpenerReadable(const std::shared_ptr<OpenerWatch>& opener) {
    int status = 0;
    const pid_t ended = waitpid(opener->child, &status, WNOHANG);
    if (ended == 0)
        return; // still running
    ui::RemoveDescriptorWatch(opener->watch);
    close(opener->pidfd);
    const bool opened = ended == opener->child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!opened && GetTickCount64() - opener->started <= kOpenerVerdictMs && opener->failed)
        opener->failed();
}

} // namespace

bool OpenWithDesktop(const CString& target, std::function<void()> failed) {
    const pid_t child = target.IsEmpty() ? 0 : StartOpener(target);
    if (child <= 0) {
        if (failed)
            failed();
        return false;
    }
    // The process descriptor becomes readable when the opener ends, so the message loop hears
    // of it without a thread or a timer. Without one the opener is only reaped.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (pidfd < 0) {
        ReapWhenItEnds(child);
        return true;
    }
    auto opener = std::make_shared<OpenerWatch>();
    opener->child = child;
    opener->pidfd = pidfd;
    opener->started = GetTickCount64();
    opener->failed = std::move(failed);
    opener->watch = ui::AddDescriptorWatch(pidfd, [opener] { OnOpenerReadable(opener); });
    return true;
}
