// A question keeps the keyboard. While 文件→退出 asks whether to save a modified estimate, an
// estimate a second start hands over waits until the question is answered; the key meant for the
// question answers it, and neither a key nor a click reaches the estimate behind it, also when
// a window there took the focus; the quit closes the estimates it asked about and no other, and
// the program stays for the estimate handed over. Driven as the user drives the program: the
// menu's keys, the questions shown and answered by key, a second start in a process of its own.

#include "AppTestSupport.h"

#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

class QuestionKeyboardTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        for (const char* name : {"a.tnd", "c.tnd"})
            fs::copy_file(Home() + "/Samples/sample.tnd", Folder() + "/" + name);
        previousFolder = fs::current_path();
        fs::current_path(Folder());
    }
    void TearDown() override {
        fs::current_path(previousFolder);
        AppTest::TearDown();
    }

    // a.tnd open, a letter typed over its project's name, which has the keyboard, and Tab: the
    // estimate is modified. The name's edit.
    HWND StartWithAModified() {
        if (!Start({"a.tnd"}) || OpenDocuments().size() != 1) {
            ADD_FAILURE() << "a.tnd did not open";
            return nullptr;
        }
        const HWND name = ::GetFocus();
        sampleName = OpenDocuments()[0]->m_docinfo.m_strProjectName;
        driver.Type("甲");
        driver.Press(VK_TAB);
        EXPECT_TRUE(OpenDocuments()[0]->IsModified());
        return name;
    }

    fs::path previousFolder;
    CString sampleName; // the project's name the sample estimate has
};

TEST_F(QuestionKeyboardTest, AnEstimateHandedOverDuringTheQuitsQuestionWaitsForTheAnswer) {
    ASSERT_TRUE(StartWithAModified());
    const auto written = fs::last_write_time("a.tnd");
    ShownQuestions questions;
    size_t openUnderTheQuestion = 0;
    ChooseFromFileMenu("x", {[&] {
                            EXPECT_TRUE(SecondStart({"c.tnd"}));
                            openUnderTheQuestion = OpenDocuments().size();
                            driver.Press('N'); // 否: a.tnd is not saved
                        }});

    EXPECT_EQ(questions.texts, std::vector<std::string>{"是否保存对 a.tnd 的更改?"});
    EXPECT_EQ(openUnderTheQuestion, 1u);
    EXPECT_EQ(fs::last_write_time("a.tnd"), written);
    // The quit closed a.tnd, and the program stayed for c.tnd, which has the keyboard now.
    ASSERT_TRUE(MainFrame() && MainFrame()->m_hWnd);
    const std::vector<CLombDoc*> open = OpenDocuments();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->GetPathName(), (Folder() + "/c.tnd").c_str());
    EXPECT_FALSE(open[0]->IsModified());
    EXPECT_EQ(open[0]->m_docinfo.m_strProjectName, sampleName);
    EXPECT_TRUE(::IsChild(FrameOfDocument(open[0])->m_hWnd, ::GetFocus()));
}

// The estimate behind the question: a click on its project's name, the name's edit taking the
// focus by the program's own code, a letter typed and Escape. The question takes the keys (Escape
// cancels the quit); the estimate keeps its name.
TEST_F(QuestionKeyboardTest, NeitherKeysNorClicksReachTheEstimateBehindTheQuestion) {
    const HWND name = StartWithAModified();
    ASSERT_TRUE(name);
    const std::string typed = ui::GetWindowText(name).str();
    ShownQuestions questions;
    ChooseFromFileMenu("x", {[&] {
                            driver.Click(name);
                            ::SetFocus(name);
                            driver.Type("x");
                            driver.Press(VK_ESCAPE);
                        }});

    EXPECT_EQ(questions.texts, std::vector<std::string>{"是否保存对 a.tnd 的更改?"});
    EXPECT_EQ(ui::GetWindowText(name).str(), typed);
    ASSERT_TRUE(MainFrame() && MainFrame()->m_hWnd); // the quit was cancelled
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_TRUE(OpenDocuments()[0]->IsModified());
}

} // namespace
