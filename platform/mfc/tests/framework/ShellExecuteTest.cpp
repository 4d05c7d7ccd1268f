// Opening targets with the desktop's opener: what is handed to it, and what never is.

#include "FrameworkTestSupport.h"

#include "platform/mfc/ShellExecute.h"

#include <unistd.h>

using namespace fwtest;

namespace {

class ShellExecuteTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The hook stands in for the desktop's opener: it records the target and reports success,
        // so no program is started.
        AfxSetShellOpenHook([this](const CString& target) {
            opened.push_back(target.str());
            return true;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the fixture is destroyed.
        AfxSetShellOpenHook({});
        FrameworkTest::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(ShellExecuteTest, TargetsReachTheOpenerAsOneArgument) {
    const std::string manual = WriteFile("手册 (1).chm", "x");
    WriteFile("-x.chm", "x");
    char previous[4096];
    // Relative names such as "-x.chm" are looked up in the current folder. That folder belongs to
    // the whole process, so it is saved here and restored at the end.
    ASSERT_TRUE(::getcwd(previous, sizeof previous));
    ASSERT_EQ(::chdir(Folder().c_str()), 0);
    struct Case {
        const char* verb;
        std::string target;
        INT_PTR result; // above 32: opened as `expected`
        std::string expected;
    };
    // Spaces and semicolons must arrive unsplit in a single string. The print case names a file
    // that exists, so it is the verb that is refused.
    const Case cases[] = {
        {"open", "mailto:service@example.com", 33, "mailto:service@example.com"},
        {nullptr, "http://example.com/a b;rm -rf ~", 33, "http://example.com/a b;rm -rf ~"},
        {"open", manual, 33, manual},
        {"open", "-x.chm", 33, "./-x.chm"}, // a name, not an option
        {"open", "missing.chm", SE_ERR_FNF, ""},
        {"open", "", SE_ERR_FNF, ""},
        {"print", manual, SE_ERR_NOASSOC, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        opened.clear();
        EXPECT_EQ(ShellExecute(nullptr, c.verb, c.target.c_str(), nullptr, nullptr, SW_SHOWNORMAL),
                  c.result);
        // An empty expected target means that the hook was not called at all.
        EXPECT_EQ(opened, c.expected.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.expected});
    }
    ASSERT_EQ(::chdir(previous), 0);
}

} // namespace
