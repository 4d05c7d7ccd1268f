/*
 * Checks the clipboard, global memory blocks and message boxes through Win32-style calls. Two
 * small presenters play another program that holds the screen's clipboard; each keeps a pointer to
 * a local variable of the test, so a test changes what the other program offers by assigning to
 * that variable. Message boxes need no person: the fixture's driver records them and gives the
 * answers queued beforehand. A test that installs a presenter ends by putting the null presenter
 * back.
 */
#include "TestWindows.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Presenter.h"

#include <cstring>
#include <optional>
#include <string>

using namespace uitest;

namespace {

class ClipboardTest : public UiTest {};

TEST_F(ClipboardTest, PrivateFormatsLiveBesideTextInThisProcess) {
    HWND a = Top("a");
    HWND b = Top("b");
    const UINT tarn = RegisterClipboardFormat("Tarn_xm");
    // Registered formats are numbered from 0xC000 up, clear of predefined ones such as CF_TEXT.
    // Lookup ignores case, yet the name read back is the first spelling, its length of 7 not
    // counting the terminator.
    EXPECT_GE(tarn, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("TARN_XM"), tarn);
    EXPECT_NE(RegisterClipboardFormat("Tarn_zxm"), tarn);
    char name[16];
    EXPECT_EQ(GetClipboardFormatName(tarn, name, sizeof(name)), 7);
    EXPECT_STREQ(name, "Tarn_xm");

    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_FALSE(OpenClipboard(b)); // one window at a time
    // Emptying makes the window that opened the clipboard its owner, which is why a is still the
    // owner after the close.
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL payload = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(payload), "\x01\x02\x03\x04", 4);
    GlobalUnlock(payload);
    // From here on the block belongs to the clipboard, so the test does not free it. It had to be
    // unlocked first.
    EXPECT_EQ(SetClipboardData(tarn, payload), payload);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), a);

    EXPECT_TRUE(IsClipboardFormatAvailable(tarn));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(tarn), nullptr); // only while open
    ASSERT_TRUE(OpenClipboard(b));
    auto* block = static_cast<HGLOBAL>(GetClipboardData(tarn));
    ASSERT_EQ(GlobalSize(block), 4u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "\x01\x02\x03\x04", 4), 0);
    GlobalUnlock(block);
    // Enumeration starts from 0; the one format set comes back first.
    EXPECT_EQ(EnumClipboardFormats(0), tarn);
    CloseClipboard();

    // Text replaces everything: the clipboard holds one owner's data.
    EXPECT_TRUE(ui::SetClipboardText(b, "预算表"));
    EXPECT_FALSE(IsClipboardFormatAvailable(tarn));
    EXPECT_EQ(ui::GetClipboardText(a), "预算表");
    EXPECT_EQ(ui::LocalClipboardText(), "预算表");
    // Another program's copy ends ours: the text set above is gone and the count falls to zero.
    ui::ClipboardTakenByOtherProgram();
    EXPECT_EQ(CountClipboardFormats(), 0);
}

// Stands for a screen whose clipboard another program holds.
class ForeignClipboardPresenter : public ui::Presenter {
public:
    // Keeps the pointer, not the text, so later assignments in the test show through. The optional
    // must outlive the presenter.
    explicit ForeignClipboardPresenter(std::optional<std::string>* text) : m_text(text) {}
    const char* Name() const override { return "foreign-clipboard"; }
    SIZE ScreenSize() const override { return SIZE{1024, 768}; }
    bool Wait(long, std::span<pollfd>) override { return false; }
    // Asked on each query and answered from the current value: an empty optional means no offer at
    // all. The true announces text, the empty list no named formats.
    std::optional<ui::ClipboardOffer> ForeignSelectionOffer(ui::Selection which) override {
        if (!*m_text || which != ui::Selection::Clipboard)
            return std::nullopt;
        return ui::ClipboardOffer{true, {}};
    }
    ui::ClipboardReading ReadForeignSelection(ui::Selection which,
                                              const std::string& format) override {
        ui::ClipboardReading reading;
        // An empty format name stands for text. For another request the reading goes back without
        // bytes.
        if (format.empty() && which == ui::Selection::Clipboard)
            reading.bytes = *m_text;
        return reading;
    }

private:
    std::optional<std::string>* m_text;
};

TEST_F(ClipboardTest, AnotherProgramsTextIsReadAfreshEachTime) {
    HWND window = Top("window");
    std::optional<std::string> foreign = "第一次";
    ui::SetPresenter(std::make_unique<ForeignClipboardPresenter>(&foreign));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ui::GetClipboardText(window), "第一次");
    foreign = "第二次"; // the other program copied again
    EXPECT_EQ(ui::GetClipboardText(window), "第二次");
    foreign.reset(); // and then emptied its clipboard
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ui::GetClipboardText(window), std::nullopt);
    // Our own data stands over the other program's.
    foreign = "外部";
    EXPECT_TRUE(ui::SetClipboardText(window, "本程序"));
    EXPECT_EQ(ui::GetClipboardText(window), "本程序");
    // The presenter points at the local foreign, so it is replaced before that variable goes out
    // of scope.
    ui::SetPresenter(ui::CreateNullPresenter());
}

// Stands for another program whose copy, text and a table, cannot be had.
class FailingClipboardPresenter : public ui::Presenter {
public:
    explicit FailingClipboardPresenter(unsigned long long* copy) : m_copy(copy) {}
    const char* Name() const override { return "failing-clipboard"; }
    SIZE ScreenSize() const override { return SIZE{1024, 768}; }
    bool Wait(long, std::span<pollfd>) override { return false; }
    std::optional<ui::ClipboardOffer> ForeignSelectionOffer(ui::Selection) override {
        return ui::ClipboardOffer{true, {"Tarn_xm", "image/png"}};
    }
    // Fails for each selection and format alike: no bytes, a reason that ends up in the message
    // box, and the copy's number as it stands at the moment of the call.
    ui::ClipboardReading ReadForeignSelection(ui::Selection, const std::string&) override {
        return ui::ClipboardReading{std::nullopt, "内容超过 64 MB。", *m_copy};
    }

private:
    unsigned long long* m_copy;
};

// A paste that fails says what failed, from the loop once the clipboard is closed again; the
// same failure of the same copy once, so that a command that keeps asking does not raise box
// after box.
TEST_F(ClipboardTest, AFailedReadOfAnotherProgramsCopyIsToldOncePerCopy) {
    HWND window = Top("window");
    const UINT tarn = RegisterClipboardFormat("Tarn_xm");
    unsigned long long copy = 1;
    ui::SetPresenter(std::make_unique<FailingClipboardPresenter>(&copy));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(tarn));
    EXPECT_TRUE(driver.MessageBoxes().empty()); // asking what there is reads nothing
    // The order of the steps matters, since each depends on what was told before. Copy 1 is told
    // once for text and once for the private format; copy 2 is new, so the same format is told
    // again. Copy 0 is told both times: a reading with that number is not matched against an
    // earlier one.
    const struct {
        unsigned long long copy;
        UINT format;
        const char* told; // nullptr: nothing
    } steps[] = {
        {1, CF_TEXT, "无法粘贴其他程序复制的文本：内容超过 64 MB。"},
        {1, CF_TEXT, nullptr},
        {1, tarn, "无法粘贴其他程序复制的数据“Tarn_xm”：内容超过 64 MB。"},
        {1, tarn, nullptr},
        {2, tarn, "无法粘贴其他程序复制的数据“Tarn_xm”：内容超过 64 MB。"},
        {0, CF_TEXT, "无法粘贴其他程序复制的文本：内容超过 64 MB。"},
        {0, CF_TEXT, "无法粘贴其他程序复制的文本：内容超过 64 MB。"},
    };
    size_t boxes = 0;
    for (const auto& step : steps) {
        copy = step.copy;
        ASSERT_TRUE(OpenClipboard(window));
        EXPECT_EQ(GetClipboardData(step.format), nullptr);
        EXPECT_EQ(driver.MessageBoxes().size(), boxes); // not while the clipboard is open
        CloseClipboard();
        // The failure was only noted during the read; running the loop raises the box.
        driver.Pump();
        if (!step.told) {
            EXPECT_EQ(driver.MessageBoxes().size(), boxes);
            continue;
        }
        ASSERT_EQ(driver.MessageBoxes().size(), ++boxes);
        EXPECT_EQ(driver.MessageBoxes().back().text, step.told);
        EXPECT_EQ(driver.MessageBoxes().back().owner, window);
    }
    ui::SetPresenter(ui::CreateNullPresenter());
}

TEST_F(ClipboardTest, GlobalBlocksRefuseStaleHandles) {
    // GHND asks for a movable block filled with zeros, hence the zero in the last byte, index 7.
    HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), 8u);
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(block))[7], 0);
    // GlobalFree returns null on success and the handle itself on failure, so the second free of
    // the same block returns block.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    // One tebibyte: a size that cannot be had gives null.
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, size_t(1) << 40), nullptr);
    // The clipboard takes no block that is not one.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardTest, MessageBoxesAreAnsweredByTheHook) {
    HWND owner = Top("owner");
    // The answer is queued first, because MessageBox does not return until it has one.
    driver.AnswerMessageBox(IDNO);
    EXPECT_EQ(
        MessageBox(owner, "请确认：真的删除当前行吗？", "Tarn2005", MB_YESNO | MB_ICONQUESTION),
        IDNO);
    // Without an answer the default button answers.
    EXPECT_EQ(MessageBox(owner, "继续？", nullptr, MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "请确认：真的删除当前行吗？");
    // A null caption is replaced by "Error". In the same call the third of Yes, No and Cancel was
    // the default, hence IDCANCEL.
    EXPECT_EQ(driver.MessageBoxes()[1].caption, "Error");
    EXPECT_EQ(ui::DefaultMessageBoxButton(MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

} // namespace
