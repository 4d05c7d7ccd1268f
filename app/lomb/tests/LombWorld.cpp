#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace lombtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

LombWorld::LombWorld(const std::string& name)
    : m_dir(fs::path(testing::TempDir()) / (name + "-" + std::to_string(getpid()))) {
    fs::remove_all(m_dir);
    for (const char* folder : {"home", "user", "config", "data", "cache", "runtime", "cwd"})
        fs::create_directories(m_dir / folder);
    // A runtime folder only its owner may enter, as the desktop gives one.
    fs::permissions(m_dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* folder : {"sysdata", "Templet", "Samples", "dek", "zck", "report"})
        if (fs::exists(fs::path(LOMB_BIN_DIR) / folder))
            fs::create_directory_symlink(fs::path(LOMB_BIN_DIR) / folder, Home() / folder);
}

LombWorld::~LombWorld() {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

pid_t LombWorld::Start(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& variables) const {
    std::vector<std::string> args{LOMB_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = variables;
    env.insert(env.end(), {"LOMB_HOME=" + Home().string(), "HOME=" + (m_dir / "user").string(),
                           "XDG_CONFIG_HOME=" + (m_dir / "config").string(),
                           "XDG_DATA_HOME=" + (m_dir / "data").string(),
                           "XDG_CACHE_HOME=" + (m_dir / "cache").string(),
                           "XDG_RUNTIME_DIR=" + (m_dir / "runtime").string(), "LOMB_SPLASH_MS=0"});
    // No input method of the desktop's unless the start names one.
    if (std::none_of(variables.begin(), variables.end(),
                     [](const std::string& entry) { return entry.rfind("XMODIFIERS=", 0) == 0; }))
        env.push_back("XMODIFIERS=@im=absent");
    xvfbtest::SpawnOptions options;
    options.errorsFile = (m_dir / "stderr.txt").string();
    options.directory = (m_dir / "cwd").string();
    return xvfbtest::Spawn(args, env, options);
}

std::string LombWorld::Errors() const {
    return xvfbtest::ReadAll((m_dir / "stderr.txt").string());
}

bool WaitForFile(const fs::path& file) {
    for (int i = 0; i < 1200 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(50ms);
    return fs::exists(file);
}

std::string WaitForErrors(const LombWorld& world, const std::string& text) {
    for (int i = 0; i < 1200 && world.Errors().find(text) == std::string::npos; ++i)
        std::this_thread::sleep_for(50ms);
    return world.Errors();
}

void Key(Display* display, unsigned long keysym, bool down) {
#ifdef LOMB_HAVE_XTEST
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down ? True : False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(50ms);
#else
    (void)display, (void)keysym, (void)down;
#endif
}

void QuitThroughTheMenu(Display* display) {
    Key(display, XK_Alt_L, true);
    Key(display, XK_f, true);
    Key(display, XK_f, false);
    Key(display, XK_Alt_L, false);
    std::this_thread::sleep_for(300ms);
    Key(display, XK_x, true);
    Key(display, XK_x, false);
}

} // namespace lombtest
