// The load-picture and load-RTF dialogs: content loaded from a file, cleared, cancelled, files
// that are no picture or are too large, and RTF coming back as RTF.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/ContentDialogs.h"

#include "reuse/Drawing.h"

#include "platform/gdi/PictureObject.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// Runs the real dialogs without a user. Buttons and file choices are queued first and the dialog
// is started afterwards, because the call that runs it does not return before it is closed.
class ContentDialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("content-dialogs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Binary mode keeps the bytes as given. The stream is a temporary, so the file is closed and
    // complete before the path is returned.
    std::string Write(const char* name, const std::string& bytes) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Sends the message a real button click produces to whichever dialog is active at that moment.
    // It is posted, not sent, so the step returns at once even if the button opens another modal
    // dialog, as the load buttons do.
    static void Click(int id) {
        HWND dialog = GetActiveWindow();
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // Each step presses its buttons; files are chosen from the queue of names.
    void Steps(std::vector<std::vector<int>> presses, std::vector<std::string> files = {}) {
        // The lambda keeps its own copy of the name, since it runs after Steps has returned and
        // its parameters are gone.
        for (const std::string& file : files)
            driver.AnswerCommonDialog(
                [file](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, file); });
        // Each step is a separate callback, so {IDC_PICTURE_LOAD}, {IDOK} presses OK only after
        // the load has been dealt with.
        for (std::vector<int>& step : presses)
            driver.WhenStalled([step] {
                for (int id : step)
                    Click(id);
            });
    }

    ui::TestDriver driver;
    std::filesystem::path folder;
};

// A 2 x 2 24-bit bitmap file.
std::string TinyBitmap() {
    std::string bytes = "BM";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    // The pixels start at 54 = 14 + 40, the sizes of the two headers, and take 16 bytes, which
    // gives a file of 70.
    put32(54 + 16), put32(0), put32(54);
    put32(40), put32(2), put32(2), put16(1), put16(24), put32(0), put32(16), put32(2835),
        put32(2835), put32(0), put32(0);
    // Two pixels of 3 bytes make 6, and rows of a bitmap are padded to a multiple of 4, hence 8
    // bytes a row. The length is given because the zero bytes would otherwise end the string
    // early.
    for (int row = 0; row < 2; ++row)
        bytes += std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8);
    return bytes;
}

// Attach takes over the reference the load handed out without adding another. loaded starts as
// null, so a load that sets nothing gives an empty pointer.
CComPtr<IPicture> PictureFromFile(const std::string& path) {
    IPicture* loaded = nullptr;
    FVReuse::LoadPictureFromFile(&loaded, path.c_str());
    CComPtr<IPicture> picture;
    picture.Attach(loaded);
    return picture;
}

TEST_F(ContentDialogFixture, PictureLoadedClearedCancelled) {
    const std::string seed = Write("tiny.bmp", TinyBitmap());
    const std::string notPicture = Write("notes.bmp", "this is no picture");
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(Write("huge.bmp", "BM"), kContentFileLimit + 1);
    const std::string huge = (folder / "huge.bmp").string();
    struct Case {
        const char* what;
        bool startWithPicture;
        std::vector<std::vector<int>> presses;
        std::vector<std::string> files;
        // What the dialog function returns: true for OK, false for Cancel.
        bool ok;
        bool modified;
        // Whether the caller holds a picture afterwards, be it the old one or a new one.
        bool picture;
        size_t messages;
    };
    // The two files that cannot be used end differently. One that is no picture removes the old
    // picture, counts as a change and shows no message; one that is too large shows a message and
    // leaves the old picture unmodified. Cancel gives the old picture back even after it was
    // cleared.
    const Case cases[] = {
        {"loaded", false, {{IDC_PICTURE_LOAD}, {IDOK}}, {seed}, true, true, true, 0},
        {"cleared", true, {{IDC_PICTURE_CLEAR}, {IDOK}}, {}, true, true, false, 0},
        {"cleared, then cancelled", true, {{IDC_PICTURE_CLEAR}, {IDCANCEL}}, {}, false, false, true, 0},
        {"a file that is no picture", true, {{IDC_PICTURE_LOAD}, {IDOK}}, {notPicture}, true, true,
         false, 0},
        {"a file too large", true, {{IDC_PICTURE_LOAD}, {IDOK}}, {huge}, true, false, true, 1},
        {"OK untouched", true, {{IDOK}}, {}, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The driver lives as long as the test and keeps counting, so only the difference belongs
        // to this case.
        const size_t boxes = driver.MessageBoxes().size();
        CComPtr<IPicture> picture = c.startWithPicture ? PictureFromFile(seed) : nullptr;
        // Without the seed picture the cases that clear or keep one would pass without proving
        // anything.
        ASSERT_EQ(picture != nullptr, c.startWithPicture);
        // Must come before the dialog is run, as nothing could press its buttons afterwards.
        Steps(c.presses, c.files);
        bool modified = false;
        EXPECT_EQ(RunLoadPictureDialog(picture, modified), c.ok);
        EXPECT_EQ(modified, c.modified);
        EXPECT_EQ(picture != nullptr, c.picture);
        EXPECT_EQ(driver.MessageBoxes().size() - boxes, c.messages);
    }
}

TEST_F(ContentDialogFixture, RtfLoadedClearedCancelled) {
    const std::string rtfFile = Write("text.rtf", "{\\rtf1\\ansi Loaded text\\par}");
    const std::string emptyFile = Write("empty.rtf", "");
    struct Case {
        const char* what;
        const char* start;
        std::vector<std::vector<int>> presses;
        std::vector<std::string> files;
        bool ok;
        bool modified;
        const char* contains; // in the text that comes back
    };
    // Plain text comes back as RTF after OK, yet this does not count as a modification; loading
    // and clearing do, even when the file is empty.
    const Case cases[] = {
        {"plain text comes back as RTF", "plain words", {{IDOK}}, {}, true, false, "plain words"},
        {"a file loaded", "old", {{IDC_RTF_LOAD}, {IDOK}}, {rtfFile}, true, true, "Loaded text"},
        {"an empty file", "old", {{IDC_RTF_LOAD}, {IDOK}}, {emptyFile}, true, true, ""},
        {"cleared", "old", {{IDC_RTF_CLEAR}, {IDOK}}, {}, true, true, ""},
        {"cleared, then cancelled", "old", {{IDC_RTF_CLEAR}, {IDCANCEL}}, {}, false, false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString text = c.start;
        Steps(c.presses, c.files);
        bool modified = false;
        EXPECT_EQ(RunLoadRtfDialog(text, modified), c.ok);
        EXPECT_EQ(modified, c.modified);
        const std::string result(text.c_str());
        // An empty expectation is found in any text, so the cases for clearing and for the empty
        // file rest on the two checks below.
        EXPECT_NE(result.find(c.contains), std::string::npos) << result;
        if (c.ok) {
            // rfind with position 0 can only match at the start, so this asks whether the text
            // begins as RTF.
            EXPECT_EQ(result.rfind("{\\rtf", 0), 0u) << result;
            EXPECT_EQ(result.find("old"), std::string::npos) << result;
        } else {
            // After Cancel the text is exactly what was passed in; not even the conversion to RTF
            // is kept.
            EXPECT_EQ(result, c.start);
        }
    }
}

} // namespace
} // namespace fvdestest
