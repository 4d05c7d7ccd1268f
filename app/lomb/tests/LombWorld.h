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
// lomb started on the display with a.tnd, a copy of the sample, until it has pictured its main
// window and has the keyboard (the project's name has it, its text chosen); -1, with a failure
// added, when it did not within a minute.
pid_t StartOnACopyOfTheSample(const LombWorld& world, const std::string& display);
// The project's name in the copy of an estimate that a run left, as the next start (without a
// screen, where its question goes to standard error) offers it.
std::string NameInTheCopy(const LombWorld& world);
// Waits up to a minute until lomb's standard error holds the text; what it holds then.
std::string WaitForErrors(const LombWorld& world, const std::string& text);

// A key pressed or released on the X display through XTest, as a person types it (nothing when
// built without XTest).
void Key(Display* display, unsigned long keysym, bool down);
// The keys pressed together, in order, and released in reverse (Control_L and p for Ctrl+P).
void Chord(Display* display, const std::vector<unsigned long>& keysyms);
// ASCII letters and digits typed, capitals with Shift.
void TypeText(Display* display, const std::string& text);
// A click of a button (1 left, 2 middle) at a point of the screen.
void ClickAt(Display* display, int x, int y, unsigned int button = 1);
// The band the system's selection colour paints in a window (a chosen text, a current row), found
// as a person finds it on the screen, from fromPercent of the window's width rightwards: its right
// end, middle line and height, and the last point of the white that follows it on that line (the
// rest of a box), in screen coordinates; false when there is none.
struct SelectionBand {
    int right = 0, middle = 0, height = 0, whiteEnd = 0;
};
bool FindSelectionBand(Display* display, unsigned long window, int fromPercent,
                       SelectionBand* band);
// Waits up to a minute for a window of the title to have the keyboard (where keys typed go); 0
// when none came.
unsigned long WaitForTitled(Display* display, const std::string& title);
// Waits up to a minute for a window of the process to have the keyboard; false when none did.
bool WaitForKeyboard(Display* display, pid_t process);
// Quits lomb through its menu: Alt+F, then X for "退出(&X)".
void QuitThroughTheMenu(Display* display);

// Work no file holds yet, made as a person makes it in the window where an estimate opened, by
// keys and clicks; false, with why, when a window did not come or could not be found.
// The printing desk (Ctrl+P), its second form (总预算表), "报表设计器"; in the designer's
// Inspector, whose rows list the report's properties, the report's "文档标题" (its sixth row, or
// the row of the place given from 0) typed over with `title`, then Enter unless `confirm` is
// false (the title is then still being typed).
bool DesignTheSummaryTitle(Display* display, const std::string& title, std::string* why,
                           bool confirm = true, int row = 5);
// 文件 → 报表生成器..., "New file", the column tree's "表头" and "新建子列".
bool AddAColumnInTheReportGenerator(Display* display, std::string* why);

} // namespace lombtest
