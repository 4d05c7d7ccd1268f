/*
 * Covers how failures become text for the user. A CFVException takes its text from a string table
 * by id, or directly from a string, and GuardEntryPoint turns whatever is thrown into a message
 * box and a false result. The boxes pass through a replaceable handler, which MessageBoxRecorder
 * occupies to note and answer them; with no handler set, they go on to the window system. Handler
 * and hook are shared by the whole module, so each test has to put back what it replaced.
 */
#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace FVReuse;

TEST(FVException, TakesItsTextFromTheStringTable) {
    EXPECT_EQ(CFVException(IDS_FV_NO_FILE_NAME).GetText(), "没有设定文件名，任务已经中止。");
    EXPECT_EQ(CFVException(129u).GetText(), "打印页面尺寸太小，生成打印页面的过程被终止。");
    EXPECT_EQ(CFVException(IDS_FV_OPEN_FILE_FOR_READ, "报表/月报.rpt").GetText(),
              "打开文件 '报表/月报.rpt' 失败，检查文件名及文件路径是否正确。");
    EXPECT_EQ(CFVException(IDS_FV_UNPARSABLE_DATA_LINE, "Width=abc").GetText(),
              "遇到无法解析的数据行:'Width=abc'，本行数据被丢弃。");
    // A string argument is the message itself and skips the table, unlike the numeric ids above.
    EXPECT_EQ(CFVException("导出 Excel 失败，遇到未知的错误！").GetText(),
              "导出 Excel 失败，遇到未知的错误！");
    // An id the table lacks gives an empty text.
    EXPECT_EQ(CFVException(9999u).GetText(), "");

    const CFVException source(IDS_FV_NO_PRINTER);
    const CFVException copy = source;
    EXPECT_EQ(copy.GetText(), source.GetText());
}

TEST(FVException, AModuleAddsItsOwnStrings) {
    // Registered strings join the built-in ones instead of replacing them, as the last check
    // shows. Nothing here removes them, so ids 149 and 150 should not be ones another test expects
    // to be missing.
    RegisterModuleStrings({{149, "'%s' Name属性值重名。"}, {150, "不存在 '%s' 列"}});
    EXPECT_EQ(CFVException(149u, "Text1").GetText(), "'Text1' Name属性值重名。");
    // Loading by id returns the raw pattern; the %s is filled in only when a message is formatted
    // with an argument.
    EXPECT_EQ(LoadModuleString(150), "不存在 '%s' 列");
    EXPECT_EQ(LoadModuleString(IDS_FV_UNKNOWN_ERROR), "发生未知的错误，任务已经中止。");
}

// A pattern is data: only its first %s takes the argument, nothing else is read.
TEST(FVException, MessageArgumentsNeverReadPastTheOneGiven) {
    EXPECT_EQ(FormatMessageText("%s and %s", "a"), "a and %s");
    // "%%" shrinks to one percent sign, and "%n" is copied as plain text rather than acted on as
    // printf would.
    EXPECT_EQ(FormatMessageText("%d%% %n %s", "x"), "%d% %n x");
    EXPECT_EQ(FormatMessageText("tail %", nullptr), "tail %");
    // "%S" counts as a placeholder as well, and a null argument is inserted as nothing.
    EXPECT_EQ(FormatMessageText("%S", nullptr), "");
}

TEST(Messages, EntryPointsReportFailuresInABoxAndFail) {
    MessageBoxRecorder boxes;

    EXPECT_FALSE(GuardEntryPoint([] { throw CFVException(IDS_FV_NO_FILE_NAME); }));
    // The exception's own text, "disk", does not reach the user; the box shows the general
    // unknown-error message instead.
    EXPECT_FALSE(GuardEntryPoint([] { throw std::runtime_error("disk"); }));
    EXPECT_FALSE(
        GuardEntryPoint([] { throw CFVException(IDS_FV_PAGE_TOO_SMALL); }, MB_ICONINFORMATION));
    // Even a thrown int is caught. The third argument picks the message used when the thrown
    // object carries no text of its own.
    EXPECT_FALSE(GuardEntryPoint([] { throw 42; }, MB_ICONERROR, IDS_FV_TEMPLATE_READ_FAILED));
    int runs = 0;
    // A call that does not throw returns true and shows no box, which is why only 4 boxes are
    // expected below.
    EXPECT_TRUE(GuardEntryPoint([&] { ++runs; }));
    EXPECT_EQ(runs, 1);

    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[0].text, "没有设定文件名，任务已经中止。");
    EXPECT_EQ(boxes.shown[0].caption, "FolvoReport");
    // 16 is MB_ICONERROR, the icon used when the caller names none; the 64 further down is
    // MB_ICONINFORMATION, passed explicitly.
    EXPECT_EQ(boxes.shown[0].type, 16u);
    EXPECT_EQ(boxes.shown[1].text, "发生未知的错误，任务已经中止。");
    EXPECT_EQ(boxes.shown[1].type, 16u);
    EXPECT_EQ(boxes.shown[2].type, 64u);
    EXPECT_EQ(boxes.shown[3].text, "发生未知的错误异常，读入报表模板数据失败。");
}

TEST(Messages, BoxesReturnTheButtonPressed) {
    // IDCANCEL is the recorder's answer to each box, so the returned value proves that the
    // handler's result is passed back unchanged.
    MessageBoxRecorder boxes(IDCANCEL);
    EXPECT_EQ(ShowMessage("报表", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(ShowMessageById(IDS_FV_CSV_SEPARATOR_EMPTY, MB_ICONINFORMATION), IDCANCEL);
    // An id without text still shows its (empty) box.
    EXPECT_EQ(ShowMessageById(9999, MB_ICONERROR), IDCANCEL);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].type, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(boxes.shown[1].text, "CSV分隔不能为空");
    EXPECT_EQ(boxes.shown[1].caption, "FolvoReport");
    EXPECT_EQ(boxes.shown[2].text, "");
}

// Without a handler of its own the module shows the window system's box, which its hook answers.
TEST(Messages, WithoutAHandlerTheWindowSystemShowsTheBox) {
    // Null removes the handler; the returned one is kept so that it can be reinstalled at the end.
    const MessageBoxHandler previous = SetMessageBoxHandler(nullptr);
    CString seen;
    ui::MessageBoxHook hook = ui::SetMessageBoxHook(
        [&](HWND, const char* text, const char* caption, UINT) {
            seen = CString(caption) + ":" + text;
            return IDYES;
        });
    EXPECT_EQ(ShowMessage("无窗口", MB_YESNO), IDYES);
    EXPECT_EQ(seen, "FolvoReport:无窗口");
    ui::SetMessageBoxHook(hook);
    SetMessageBoxHandler(previous);
}
