// The compilation notes on the cover, typed into through the program's main window: the undo
// keys the user's manual promises, Ctrl+Z and Alt+Backspace, undo the typing there as they do in
// edit boxes and grid cells, and Alt+Backspace leaves the menu bar alone, so the next key still
// types into the notes.

#include "AppTestSupport.h"

#include "app/shell/ChildFrm.h"

#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <filesystem>

using namespace apptest;
namespace fs = std::filesystem;

namespace noteskeystest {

class NotesKeysTest : public AppTest {
protected:
    // The sample opened (on its cover), the notes tab clicked and the caret at the notes' end.
    HWND OpenNotes() {
        const std::string sample = Folder() + "/工程.tnd";
        fs::copy_file(Home() + "/Samples/sample.tnd", sample);
        EXPECT_TRUE(Start({sample}));
        driver.Idle();
        const HWND notes =
            ClickIntoNotes(dynamic_cast<CChildFrame*>(MainFrame()->GetActiveFrame()));
        if (!notes)
            return nullptr;
        EXPECT_EQ(::GetFocus(), notes);
        return notes;
    }
};

TEST_F(NotesKeysTest, UndoKeysUndoTheTypingAndLeaveTheMenusAlone) {
    const HWND notes = OpenNotes();
    ASSERT_NE(notes, nullptr);
    using Driver = ui::TestDriver;
    const struct {
        const char* what;
        UINT key;
        int modifiers;
    } presses[] = {{"Ctrl+Z", 'Z', Driver::Ctrl}, {"Alt+Backspace", VK_BACK, Driver::Alt}};
    // The notes' text is long: a difference is reported by the case alone.
    auto text = [notes] { return ui::GetWindowText(notes).str(); };
    for (const auto& press : presses) {
        const std::string before = text();
        driver.Type("补充");
        ASSERT_NE(text(), before) << press.what;
        driver.Press(press.key, press.modifiers);
        EXPECT_TRUE(text() == before) << press.what << " undoes the typing";
        // The next key types into the notes: the menu bar was not armed.
        driver.Type("乙");
        EXPECT_TRUE(text() == before + "乙") << press.what << " leaves the notes the focus";
        EXPECT_EQ(::GetFocus(), notes) << press.what;
        driver.Press(press.key, press.modifiers);
        EXPECT_TRUE(text() == before) << press.what << " undoes the next typing too";
    }
}

} // namespace noteskeystest
