/*
 * Drives the rich-edit control as a program and a user would: window messages set up and query a
 * box, while a test driver types, clicks and drags. The fixture puts the boxes in a dialog that
 * records their notifications, so a test can count what the parent was told. Text is read back
 * with a paragraph mark as a single "\r", and the expected positions count it as one character.
 * Steps within a test build on each other, because the text, the selection and the undo history
 * carry over.
 */
#include "platform/rich/RichEdit.h"

#include "platform/gdi/RecordingContext.h"
#include "platform/rich/Rtf.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PrimarySelection.h"
#include "platform/ui/tests/TestWindows.h"

#include <cstring>
#include <fstream>
#include <iterator>

using namespace uitest;

namespace {

using Keys = ui::TestDriver::Modifiers;

// The boxes of all tests share this id, and notifications are counted by it. A test with two boxes
// must clear the log before the action it counts.
constexpr int kId = 1132;

// Streams a string in pieces of at most `piece` bytes.
struct Source {
    std::string bytes;
    // Offset of the first byte not yet handed out.
    size_t at = 0;
    LONG piece = 4096;
};

// The stream-in callback; the cookie is the address of a Source. It gives the smallest of the
// buffer size, the piece size and what is left. With pieces of 7, a source of 17 bytes arrives as
// 7, 7, 3 and then 0, and the count of 0 tells the control that the stream has ended.
DWORD ReadSource(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    auto* source = reinterpret_cast<Source*>(cookie);
    const size_t count = std::min<size_t>({static_cast<size_t>(cb), static_cast<size_t>(source->piece),
                                           source->bytes.size() - source->at});
    std::memcpy(buffer, source->bytes.data() + source->at, count);
    source->at += count;
    *pcb = static_cast<LONG>(count);
    // Zero means no error; a nonzero result would stop the stream.
    return 0;
}

// The stream-out callback; the cookie is the address of a std::string. Reporting all of cb as
// taken lets the control go on with the next piece.
DWORD WriteSink(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buffer),
                                                   static_cast<size_t>(cb));
    *pcb = cb;
    return 0;
}

class RichEditTest : public UiTest {
protected:
    // The class must be registered before Rich() can create a box. Notifications are recorded on
    // the dialog, since a control sends them to its parent.
    void SetUp() override {
        UiTest::SetUp();
        rich::RegisterRichEditClasses();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
    }
    // Returns a focused box with an empty log: the notifications that creating and focusing it may
    // cause are pumped through and dropped, so that counts start at zero.
    HWND Rich(RECT rect = RECT{10, 10, 210, 110}, DWORD style = ES_MULTILINE) {
        HWND edit = Control(RICHEDIT_CLASS, dialog, "", kId, rect, WS_CHILD | WS_VISIBLE | style);
        SetFocus(edit);
        driver.Pump();
        notes->Clear();
        return edit;
    }
    static std::string Text(HWND edit) { return rich::RichEditTextRange(edit, 0, -1); }
    static CHARRANGE Selection(HWND edit) {
        CHARRANGE range;
        SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return range;
    }
    static void Select(HWND edit, int start, int end) {
        CHARRANGE range{start, end};
        SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    // Uses the rich-edit form of the message, with the point in wParam and the character index in
    // lParam. The result is in the box's client coordinates.
    static POINT PointOf(HWND edit, int index) {
        POINTL point;
        SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), index);
        return POINT{point.x, point.y};
    }
    static CHARFORMAT2 SelectionFormat(HWND edit) {
        CHARFORMAT2 format;
        SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    // The source lives on this stack frame, which is enough because SendMessage returns after the
    // whole stream is read. The cookie is stale afterwards. The caller passes the EDITSTREAM in
    // order to read dwError, and may use it again, since cookie and callback are set anew on every
    // call.
    static LRESULT StreamIn(HWND edit, std::string bytes, WPARAM flags, EDITSTREAM* stream,
                            LONG piece = 4096) {
        Source source{std::move(bytes), 0, piece};
        stream->dwCookie = reinterpret_cast<DWORD_PTR>(&source);
        stream->pfnCallback = ReadSource;
        return SendMessage(edit, EM_STREAMIN, flags, reinterpret_cast<LPARAM>(stream));
    }
    static std::string StreamOut(HWND edit, WPARAM flags) {
        std::string out;
        EDITSTREAM stream;
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&out);
        stream.pfnCallback = WriteSink;
        SendMessage(edit, EM_STREAMOUT, flags, reinterpret_cast<LPARAM>(&stream));
        return out;
    }
    static void PutOnClipboard(HWND owner, UINT format, const std::string& bytes) {
        ASSERT_TRUE(OpenClipboard(owner));
        EmptyClipboard();
        // One byte more than the text, for the terminating zero that ends clipboard text.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
        std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
        GlobalUnlock(block);
        // The clipboard owns the block from here on, so it is not freed.
        SetClipboardData(format, block);
        CloseClipboard();
    }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(RichEditTest, TypingSelectingWithTheKeyboardAndUndoing) {
    HWND edit = Rich();
    // The control sends these notifications only when its event mask asks for them.
    SendMessage(edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    driver.Type("工程 abc");
    EXPECT_EQ(Text(edit), "工程 abc");
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    // Six characters typed, the blank included, so six changes and six moves of the caret.
    EXPECT_EQ(notes->Count(WM_COMMAND, kId, EN_CHANGE), 6);
    EXPECT_EQ(notes->Count(WM_NOTIFY, kId, EN_SELCHANGE), 6);

    // Select "abc" with Shift+Ctrl+Left and make it bold with Ctrl+B.
    driver.Press(VK_LEFT, Keys::Shift | Keys::Ctrl);
    // One word to the left of 6 is 3, the start of "abc".
    EXPECT_EQ(Selection(edit).cpMin, 3);
    EXPECT_EQ(Selection(edit).cpMax, 6);
    EXPECT_EQ(SendMessage(edit, EM_SELECTIONTYPE, 0, 0), SEL_TEXT | SEL_MULTICHAR);
    driver.Press('B', Keys::Ctrl);
    EXPECT_EQ(SelectionFormat(edit).dwEffects & CFE_BOLD, CFE_BOLD);
    EXPECT_EQ(Text(edit), "工程 abc") << "Ctrl+B types nothing";

    // Home, Shift+Right twice, Delete; Enter opens a paragraph.
    driver.Press(VK_HOME);
    driver.Press(VK_RIGHT, Keys::Shift);
    driver.Press(VK_RIGHT, Keys::Shift);
    driver.Press(VK_DELETE);
    driver.Press(VK_RETURN);
    EXPECT_EQ(Text(edit), "\r abc");
    // The empty first paragraph counts as a line.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);

    // Undo goes back step by step to the typed text; redo goes forward again.
    driver.Press('Z', Keys::Ctrl);
    // Four steps are on the history: the typing, the bold, the deletion and the new paragraph.
    // This takes back the last one, and the next undo restores the deleted "工程".
    EXPECT_EQ(Text(edit), " abc");
    driver.Press('Z', Keys::Ctrl);
    EXPECT_EQ(Text(edit), "工程 abc");
    driver.Press('Z', Keys::Ctrl);
    EXPECT_EQ(SelectionFormat(edit).dwEffects & CFE_BOLD, 0u) << "the bold undone";
    driver.Press('Z', Keys::Ctrl);
    // The six typed characters are a single step, so one undo empties the box and nothing is left
    // to undo.
    EXPECT_EQ(Text(edit), "");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessage(edit, EM_REDO, 0, 0));
    EXPECT_EQ(Text(edit), "工程 abc");
}

TEST_F(RichEditTest, SelectingWithTheMouse) {
    HWND edit = Rich();
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("送电线路 工程 110kV"));
    SendMessage(edit, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    // Press before the second character and drag to the middle of the sixth.
    const POINT from = PointOf(edit, 1);
    POINT to = PointOf(edit, 6);
    to.x += 2;
    // The offsets put the pointer inside the line, 3 pixels below its top, and just past the
    // wanted character boundaries, so that the nearest positions are 1 and 6.
    driver.Drag(edit, POINT{from.x + 1, from.y + 3}, POINT{to.x, to.y + 3});
    EXPECT_EQ(Selection(edit).cpMin, 1);
    EXPECT_EQ(Selection(edit).cpMax, 6);
    EXPECT_GE(notes->Count(WM_NOTIFY, kId, EN_SELCHANGE), 1);
    // The box captures the mouse during a drag and must release it when the button goes up.
    EXPECT_EQ(GetCapture(), nullptr);
    // Shift+click extends from the anchor; a double click takes a word with its blanks.
    const POINT end = PointOf(edit, 12);
    driver.KeyDown(VK_SHIFT);
    driver.Click(edit, POINT{end.x + 1, end.y + 3});
    // Shift has to be up again before the double click, which would otherwise count as extending
    // the selection.
    driver.KeyUp(VK_SHIFT);
    EXPECT_EQ(Selection(edit).cpMin, 1);
    EXPECT_EQ(Selection(edit).cpMax, 12);
    const POINT word = PointOf(edit, 10);
    driver.DoubleClick(edit, POINT{word.x + 1, word.y + 3});
    // "110kV" takes 8 to 13 and ends the text, so no blank follows it here.
    EXPECT_EQ(Selection(edit).cpMin, 8);
    EXPECT_EQ(Selection(edit).cpMax, 13);
}

// Text the user selects is the PRIMARY selection until the box's selection empties; a middle
// click pastes it as plain text at the click, in one step that undo takes back, and a read-only
// box takes nothing.
TEST_F(RichEditTest, TheUsersSelectionIsThePrimarySelectionAndAMiddleClickPastesIt) {
    HWND source = Rich();
    SendMessage(source, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("送电线路 工程"));
    const POINT from = PointOf(source, 0);
    const POINT to = PointOf(source, 4);
    driver.Drag(source, POINT{from.x + 1, from.y + 3}, POINT{to.x + 1, to.y + 3});
    ASSERT_EQ(ui::GetPrimarySelectionOwner(), source);
    EXPECT_EQ(ui::GetPrimarySelectionText(nullptr), "送电线路");
    HWND target = Rich(RECT{10, 120, 210, 220});
    SendMessage(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("110kV"));
    SendMessage(target, EM_SETEVENTMASK, 0, ENM_CHANGE);
    // Rich() moved the focus to the target. Giving it back lets the check below prove that the
    // middle click takes it.
    SetFocus(source);
    // Cleared so that the flag found set afterwards comes from the paste.
    SendMessage(target, EM_SETMODIFY, FALSE, 0);
    notes->Clear();
    // Position 3 lies between "110" and "kV". The point is used again for the read-only click,
    // which works because the undo has restored the same text by then.
    const POINT at = PointOf(target, 3);
    driver.Click(target, POINT{at.x, at.y + 3}, 2);
    EXPECT_EQ(Text(target), "110送电线路kV");
    EXPECT_EQ(GetFocus(), target);
    // One notification for the whole paste, not one per character.
    EXPECT_EQ(notes->Count(WM_COMMAND, kId, EN_CHANGE), 1);
    EXPECT_TRUE(SendMessage(target, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(ui::GetPrimarySelectionOwner(), source);
    // A selection the program sets takes nothing.
    SendMessage(target, EM_SETSEL, 0, 3);
    EXPECT_EQ(ui::GetPrimarySelectionOwner(), source);
    // Keys go to the focused box, which is the target since the middle click.
    driver.Press('Z', Keys::Ctrl);
    EXPECT_EQ(Text(target), "110kV");
    SendMessage(target, EM_SETREADONLY, TRUE, 0);
    driver.Click(target, POINT{at.x, at.y + 3}, 2);
    EXPECT_EQ(Text(target), "110kV");
    // A click empties the selection, and the box gives the PRIMARY selection up.
    driver.Click(source, POINT{from.x + 1, from.y + 3});
    EXPECT_EQ(ui::GetPrimarySelectionOwner(), nullptr);
}

TEST_F(RichEditTest, PastesRtfWithItsFormatsAndPlainTextInTheTypingFormat) {
    HWND edit = Rich();
    driver.Type("ab");
    // The caret now stands between "a" and "b", so the paste has text on both sides.
    driver.Press(VK_LEFT);
    // RTF from the clipboard keeps its formats; its paragraph mark splits the paragraph.
    PutOnClipboard(dialog, RichTextClipboardFormat(),
                   "{\\rtf1\\ansi\\ansicpg936{\\colortbl ;\\red255\\green0\\blue0;}"
                   "\\cf1\\'b9\\'a4\\'b3\\'cc\\par}");
    SendMessage(edit, WM_PASTE, 0, 0);
    // The \par at the end of the pasted RTF counts: it puts "b" into a paragraph of its own.
    EXPECT_EQ(Text(edit), "a工程\rb");
    Select(edit, 1, 3);
    CHARFORMAT2 pasted = SelectionFormat(edit);
    EXPECT_EQ(pasted.dwMask & CFM_COLOR, CFM_COLOR);
    EXPECT_EQ(pasted.crTextColor, RGB(255, 0, 0));
    EXPECT_EQ(pasted.dwEffects & CFE_AUTOCOLOR, 0u);

    // Plain text takes the format of the text it is typed into.
    Select(edit, 5, 5);
    CHARFORMAT2 bold;
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    // The selection is empty, at the end of the text, so this sets the format for what comes next,
    // and the pasted plain text picks it up.
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
    ui::SetClipboardText(dialog, "x\r\ny");
    driver.Press('V', Keys::Ctrl);
    EXPECT_EQ(Text(edit), "a工程\rbx\ry");
    // Covers "x", the mark and "y": the text after the pasted line break is bold as well.
    Select(edit, 5, 8);
    EXPECT_EQ(SelectionFormat(edit).dwEffects & CFE_BOLD, CFE_BOLD);

    // Copying puts both forms on the clipboard; the RTF pastes back to the same.
    Select(edit, 0, 4);
    SendMessage(edit, WM_COPY, 0, 0);
    // In plain text on the clipboard the paragraph mark becomes "\r\n".
    EXPECT_EQ(ui::GetClipboardText(dialog).value_or(""), "a工程\r\n");
    EXPECT_TRUE(SendMessage(edit, EM_CANPASTE, RichTextClipboardFormat(), 0));
    Select(edit, 0, 0);
    driver.Press(VK_INSERT, Keys::Shift);
    EXPECT_EQ(Text(edit), "a工程\ra工程\rbx\ry");
    Select(edit, 5, 7);
    EXPECT_EQ(SelectionFormat(edit).crTextColor, RGB(255, 0, 0));
    // The paste of text and mark is taken back as one step.
    EXPECT_TRUE(SendMessage(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(edit), "a工程\rbx\ry");
}

// Enter, and plain text pasted with line breaks, open paragraphs in the paragraph format of the
// one they split: an indented paragraph keeps its indent, and so do the new ones.
TEST_F(RichEditTest, ParagraphsOpenedByTypingOrPastingKeepTheirParagraphFormat) {
    HWND edit = Rich();
    // Collects the first-line indent of the paragraph at every line. It matches the paragraphs one
    // to one only while no line wraps, because EM_GETLINECOUNT counts displayed lines. It also
    // moves the selection, so call it after the steps that need the caret.
    const auto indents = [edit] {
        std::vector<LONG> found;
        const int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
        for (int line = 0; line < lines; ++line) {
            const int start = static_cast<int>(SendMessage(edit, EM_LINEINDEX, line, 0));
            Select(edit, start, start);
            PARAFORMAT2 format;
            SendMessage(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
            found.push_back(format.dxStartIndent);
        }
        return found;
    };
    // The final \par opens no empty paragraph when the text is set this way: the loaded text ends
    // with "def". The title has no \fi, hence the 0 at the head of the expected lists.
    const char* notes = "{\\rtf1\\pard\\b Title\\b0\\par\\pard\\fi480 abc\\par\\pard\\fi480 def\\par}";
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(notes));
    driver.Press(VK_END, Keys::Ctrl);
    driver.Press(VK_RETURN);
    driver.Type("g");
    EXPECT_EQ(Text(edit), "Title\rabc\rdef\rg");
    EXPECT_EQ(indents(), (std::vector<LONG>{0, 480, 480, 480}));
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(notes));
    // Position 7 is between "a" and "bc", so the paste splits an indented paragraph: "1" joins
    // "a", "2" stands alone and "3" joins "bc".
    Select(edit, 7, 7);
    ui::SetClipboardText(dialog, "1\r\n2\r\n3");
    driver.Press('V', Keys::Ctrl);
    EXPECT_EQ(Text(edit), "Title\ra1\r2\r3bc\rdef");
    EXPECT_EQ(indents(), (std::vector<LONG>{0, 480, 480, 480, 480}));
}

// Text from another program may hold control characters; the notes keep none of them but tabs
// and line breaks, and the formats of what stays.
TEST_F(RichEditTest, PastedAndTypedTextKeepsNoControlCharacters) {
    HWND edit = Rich();
    const UINT rtf = RichTextClipboardFormat();
    // A complete escape sequence goes as a whole, while in "\x1b[ 1" only the escape character
    // goes, since nothing completes the sequence. Tab and \x0b, the line break within a paragraph,
    // stay. The expected "ab\tc\x0b" "d\re" is written as two literals because the "d" would
    // otherwise be read as part of the hex escape.
    const struct {
        UINT format;
        const char *pasted, *kept;
    } pastes[] = {
        {CF_TEXT, "电缆\x01\x02敷设", "电缆敷设"},
        {CF_TEXT, "\x1b[1;31m红\x1b[0m\t表\r\n第二段\x0b行\x7f", "红\t表\r第二段\x0b行"},
        {CF_TEXT, "\x1b[ 1", "[ 1"},
        {rtf, "{\\rtf1 a\\'01b\\tab c\\line d\\par e\\'1b}", "ab\tc\x0b" "d\re"},
        {rtf, "{\\rtf1 \\'1b[3{\\b 1m}x}", "x"}, // a sequence across two formats
    };
    for (const auto& c : pastes) {
        SCOPED_TRACE(c.pasted);
        // Empties the box, so that a row sees nothing of the one before.
        SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        PutOnClipboard(dialog, c.format, c.pasted);
        driver.Press('V', Keys::Ctrl);
        EXPECT_EQ(Text(edit), c.kept);
    }
    // Bold pasted stays bold around what was dropped.
    PutOnClipboard(dialog, rtf, "{\\rtf1 {\\b A\\'02B}C}");
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    driver.Press('V', Keys::Ctrl);
    EXPECT_EQ(Text(edit), "ABC");
    Select(edit, 0, 2);
    EXPECT_EQ(SelectionFormat(edit).dwEffects & CFE_BOLD, CFE_BOLD);
    Select(edit, 2, 3);
    EXPECT_EQ(SelectionFormat(edit).dwEffects & CFE_BOLD, 0u);
    // Keys that give control characters type nothing.
    const std::pair<UINT, int> keys[] = {{VK_BACK, Keys::Ctrl}, {VK_ESCAPE, Keys::None},
                                         {'Q', Keys::Ctrl}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key);
        SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
        Select(edit, 1, 1);
        driver.Press(key, modifiers);
        EXPECT_EQ(Text(edit), "ab");
    }
}

// A large paste undone at the end of the notes: the view shows the text's end with the caret's
// line, as it did before the paste, not the last line alone above blank space.
TEST_F(RichEditTest, UndoingALargePasteShowsTheCaretsLineWithTheTextAboveIt) {
    HWND edit = Rich(RECT{10, 10, 210, 110}, ES_MULTILINE | WS_VSCROLL);
    std::string big;
    // Grows to at least 1 MiB, going over by less than a line. The running size is written into
    // the text, so the lines differ from each other.
    while (big.size() < (1u << 20))
        big += "送电线路工程 编制说明 第" + std::to_string(big.size()) + "字\r\n";
    const UndonePaste undone = PasteAtTheEndAndUndo(driver, edit, 30, big);
    ASSERT_GT(undone.firstBefore, 20) << "the typing scrolled the end into view";
    // Confirms that the paste moved the view far down; without that the comparison after the undo
    // would prove nothing.
    ASSERT_GT(undone.firstPasted, 1000);
    EXPECT_EQ(undone.textAfter, undone.textBefore);
    EXPECT_EQ(undone.firstAfter, undone.firstBefore);
    const POINT caret = PointOf(edit, Selection(edit).cpMax);
    RECT client;
    // The caret's top must lie inside the client area, so an equal first line alone is not enough
    // to pass.
    GetClientRect(edit, &client);
    EXPECT_GE(caret.y, 0);
    EXPECT_LT(caret.y, client.bottom);
}

TEST_F(RichEditTest, StreamsRtfInAndOut) {
    HWND edit = Rich();
    std::ifstream in(std::string(LOMB_RICH_TEST_DATA) + "/notes.rtf", std::ios::binary);
    const std::string fixture((std::istreambuf_iterator<char>(in)), {});
    SendMessage(edit, EM_SETEVENTMASK, 0, ENM_CHANGE);
    EDITSTREAM stream;
    // Pieces of 7 bytes cut control words and encoded characters apart, so the reader must carry
    // its state from one callback to the next.
    const LRESULT read = StreamIn(edit, fixture, SF_RTF, &stream, 7);
    EXPECT_EQ(stream.dwError, 0u);
    EXPECT_EQ(read, 61);
    // One change for the whole load, however many pieces it came in.
    EXPECT_EQ(notes->Count(WM_COMMAND, kId, EN_CHANGE), 1);
    // The load counts as a change; the flag is cleared so that the check after streaming out means
    // something.
    SendMessage(edit, EM_SETMODIFY, FALSE, 0);
    GETTEXTLENGTHEX length;
    EXPECT_EQ(SendMessage(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0), 61);
    length.flags = GTL_USECRLF;
    // With this flag a break counts as two characters: 61 plus 4 breaks gives 65.
    EXPECT_EQ(SendMessage(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0), 65);

    const std::string out = StreamOut(edit, SF_RTF);
    // Both sides are parsed, because the bytes written need not equal those of the fixture.
    EXPECT_TRUE(rich::ReadRtf(out).document == rich::ReadRtf(fixture).document);
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0)) << "streaming out changes nothing";

    // A damaged stream loads what was read and says why.
    StreamIn(edit, "{\\rtf1 kept{\\b bold", SF_RTF, &stream);
    EXPECT_EQ(stream.dwError, kStreamDamaged);
    EXPECT_EQ(Text(edit), "keptbold");
    EXPECT_NE(rich::RichEditStreamMessage(edit).find("open groups"), std::string::npos);

    // Into the selection, plain text in GB bytes as from a file.
    Select(edit, 4, 4);
    // These two bytes are "电" in GB encoding. With SFF_SELECTION they go in at the caret between
    // "kept" and "bold" instead of replacing the text.
    StreamIn(edit, "\xb5\xe7", SF_TEXT | SFF_SELECTION, &stream);
    EXPECT_EQ(Text(edit), "kept电bold");
    EXPECT_EQ(StreamOut(edit, SF_TEXT), "kept电bold");
    Select(edit, 4, 5);
    // Only the selected character is written, so it stands at position 0 of the document read
    // back.
    EXPECT_EQ(rich::ReadRtf(StreamOut(edit, SF_RTF | SFF_SELECTION)).document.Utf8(0, 1), "电");
}

TEST_F(RichEditTest, FindsAndReplacesThroughMessages) {
    HWND edit = Rich();
    SendMessage(edit, WM_SETTEXT, 0,
                reinterpret_cast<LPARAM>("{\\rtf1 Title: {\\b [#Name#]} and [#Name#]}"));
    FINDTEXTEX find;
    find.chrg = CHARRANGE{0, -1};
    find.lpstrText = "[#";
    int replaced = 0;
    // The message returns a negative number when nothing more is found, which ends the loop;
    // otherwise chrgText holds the range of the match.
    while (SendMessage(edit, EM_FINDTEXTEX, FR_DOWN | FR_MATCHCASE,
                       reinterpret_cast<LPARAM>(&find)) >= 0) {
        FINDTEXTEX close;
        // Searches on from the end of the opening "[#", so the closing mark found belongs to this
        // reference.
        close.chrg = CHARRANGE{find.chrgText.cpMax, -1};
        close.lpstrText = "#]";
        ASSERT_GE(SendMessage(edit, EM_FINDTEXTEX, FR_DOWN | FR_MATCHCASE,
                              reinterpret_cast<LPARAM>(&close)),
                  0);
        Select(edit, find.chrgText.cpMin, close.chrgText.cpMax);
        SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("导线"));
        // 2 is the length of "导线", so the next search starts right after the replacement: the
        // first one goes in at 7 and the search goes on from 9. A replacement of another length
        // needs another number here.
        find.chrg.cpMin = find.chrgText.cpMin + 2;
        ++replaced;
    }
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(Text(edit), "Title: 导线 and 导线");
    Select(edit, 7, 9);
    EXPECT_EQ(SelectionFormat(edit).dwEffects & CFE_BOLD, CFE_BOLD) << "the reference was bold";
    // Position 14 follows from the shorter text: 7 to 9 is the first replacement and " and " takes
    // 9 to 14.
    Select(edit, 14, 16);
    EXPECT_EQ(SelectionFormat(edit).dwEffects & CFE_BOLD, 0u);
}

TEST_F(RichEditTest, ScrollsByLinesAndKeepsTheCaretInView) {
    HWND edit = Rich(RECT{10, 10, 210, 50}, ES_MULTILINE | WS_VSCROLL);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(edit, EM_SETEVENTMASK, 0, ENM_SCROLL);
    // Twenty lines of text, and the empty paragraph after the last line break.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 21);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessage(edit, EM_LINESCROLL, 0, 5);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    // The low word is the number of lines scrolled, here one up, and the high word says that the
    // request was valid. The first visible line is now 4, which the check after the page down
    // relies on.
    EXPECT_EQ(SendMessage(edit, EM_SCROLL, SB_LINEUP, 0), MAKELRESULT(static_cast<WORD>(-1), TRUE));
    SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    // The earlier EM_LINESCROLL and EM_SCROLL count too if they notify, so the total of one also
    // shows that not every scroll does.
    EXPECT_EQ(notes->Count(WM_COMMAND, kId, EN_VSCROLL), 1);
    EXPECT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    // Ctrl+End shows the last line.
    driver.Press(VK_END, Keys::Ctrl);
    const int first = static_cast<int>(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GE(first, 17);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 20, 0), 150);
}

TEST_F(RichEditTest, FormatsRangesForPagesAndDrawsThem) {
    HWND edit = Rich();
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "第" + std::to_string(i) + "行\r\n";
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    HDC dc = gdi::CreateRecordingDC();
    // Lines are 11 pixels (the default 8.5-point font): 3 fit into 540 twips (36 pixels).
    FORMATRANGE range;
    range.hdc = range.hdcTarget = dc;
    // Twips, while the band below is in pixels: at 96 dpi, 1440 by 540 twips is 96 by 36 pixels.
    range.rc = RECT{0, 0, 1440, 540};
    range.rcPage = range.rc;
    range.chrg = CHARRANGE{0, -1};
    // FALSE measures without drawing. The result is the position where the next page starts: three
    // lines of 4 characters, marks included, give 12.
    const LRESULT next = SendMessage(edit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(next, 12);
    // The same size as the formatted rectangle, moved to (10, 20). EM_DISPLAYBAND draws what the
    // EM_FORMATRANGE before it has laid out, so the order of the two matters.
    RECT band{10, 20, 106, 56};
    EXPECT_TRUE(SendMessage(edit, EM_DISPLAYBAND, 0, reinterpret_cast<LPARAM>(&band)));
    std::vector<std::string> drawn;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc))
        if (const gdi::TextRecord* t = record.Text())
            drawn.push_back(t->text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"第0行", "第1行", "第2行"}));
    // The next page goes on where this one stopped, to the end.
    range.chrg.cpMin = static_cast<LONG>(next);
    range.rc.bottom = 14400;
    // 40 is the length of the whole text, ten lines of 4, which tells the caller that no page is
    // left.
    EXPECT_EQ(SendMessage(edit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 40);
    // A null range releases what the control keeps between pages, and this is done while the
    // device context it was formatted for still exists.
    SendMessage(edit, EM_FORMATRANGE, FALSE, 0);
    DeleteDC(dc);
}

} // namespace
