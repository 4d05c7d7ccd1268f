// A private world for one start of the built lomb: under one temporary folder, removed with the
// object, the program folder with the built data folders linked in, the user's home and XDG
// folders, and the folder the program starts in; lomb started there with its standard error kept,
// and typed at through XTest.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace lombtest {

class LombWorld {
public:
    explicit LombWorld(const std::string& name);
    ~LombWorld();
    LombWorld(const LombWorld&) = delete;
    LombWorld& operator=(const LombWorld&) = delete;

    const std::filesystem::path& Dir() const { return m_dir; }
    // The program folder (LOMB_HOME) and the sample estimate in it.
    std::filesystem::path Home() const { return m_dir / "home"; }
    std::filesystem::path Sample() const { return Home() / "Samples/sample.tnd"; }

    // Starts lomb with the arguments and the further variables (DISPLAY, XMODIFIERS, ...); -1
    // when it could not start. Without XMODIFIERS it reaches no input method.
    pid_t Start(const std::vector<std::string>& arguments,
                const std::vector<std::string>& variables) const;
    // What lomb wrote on its standard error.
    std::string Errors() const;

private:
    std::filesystem::path m_dir;
};

// Waits up to a minute for the file to appear.
bool WaitForFile(const std::filesystem::path& file);
// Waits up to a minute until lomb's standard error holds the text; what it holds then.
std::string WaitForErrors(const LombWorld& world, const std::string& text);

// A key pressed or released on the X display through XTest, as a person types it (nothing when
// built without XTest).
void Key(Display* display, unsigned long keysym, bool down);
// Quits lomb through its menu: Alt+F, then X for "退出(&X)".
void QuitThroughTheMenu(Display* display);

} // namespace lombtest
