// Every kind of in-place editor used as a person would: typed values and what they store, the
// drop lists, the colour list with the colour dialog, the font dialog, the rows whose button
// opens a dialog, and Escape.
#include "fvdes/tests/InspectorTestSupport.h"

#include "fvdes/control/ContentDialogs.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/PropertyItems.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/ColorNames.h"

#include "platform/gdi/FontObject.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Edit.h"

#include <filesystem>
#include <fstream>

namespace fvdestest {
namespace {

using namespace fvdes;

using EditorTest = InspectorFixture;

// The right end of the row's editor: its "..." button.
POINT EditorButton(HWND editor) {
    // The point is in the editor's own client coordinates, 8 pixels in from the right edge and
    // half way down: a client area of 100 by 18 gives (92, 9).
    RECT client{};
    GetClientRect(editor, &client);
    return POINT{client.right - 8, client.bottom / 2};
}

TEST_F(EditorTest, TypedValuesAreStoredAsTheirKind) {
    auto& box = AddBox<CFVStaticBoxDesign>(fvctStaticBox, RECT{0, 0, 80, 20});
    struct Case {
        const char* key;
        const char* typed;
        std::function<bool()> stored;
    };
    // The checks hold the box by reference and read it after the commit. Blanks around the tag are
    // trimmed, the pair fills left and then top, and Left with Top makes the flags 3. The
    // parameter is tested for null first, so a name that bound nothing fails the expectation and
    // does not crash.
    const Case cases[] = {
        {"Tag", "  tagged ", [&] { return box.Tag() == "tagged"; }},
        {"BorderWidth", "3", [&] { return box.BorderWidth() == 3; }},
        {"Location", "1.5,0.5",
         [&] { return box.Left().Units() == 1.5 && box.Top().Units() == 0.5; }},
        // Flags read back by keyword; an empty piece is no flag.
        {"Anchor", "Left,,Top", [&] { return box.Anchor() == 3; }},
        {"Parameter", "Total",
         [&] { return box.Parameter() && box.Parameter()->GetName() == "Total"; }},
    };
    Select({&box});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared for each case, so the dirty flag afterwards comes from this commit and not from
        // adding the box or from the case before.
        fixture.Designer().put_Dirty(FALSE);
        TypeValue(c.key, c.typed);
        EXPECT_TRUE(c.stored());
        EXPECT_TRUE(fixture.Designer().IsDirty());
    }
    // A decimal of the report.
    fixture.Root().Select(false);
    // Lets the waiting messages run after the selection moved to the report, before a row of the
    // report is typed into.
    driver.Pump();
    TypeValue("PageDivideSpacing", "1.25");
    EXPECT_EQ(fixture.Root().PageDivideSpacing().Units(), 1.25);
}

TEST_F(EditorTest, APointWithoutACommaIsRefused) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 40, 20});
    Select({&box});
    const double left = box.Left().Units();
    // Set up ahead of the typing because the error message appears while the value is being
    // committed. Cancel gives the edit up, so the editor must be gone at the end and the position
    // unchanged.
    AnswerCommitError(IDCANCEL);
    TypeValue("Location", "12");
    // Asserted and not just expected, since the next line reads the first element.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "'12' 不是一个有效的数字对属性值。");
    EXPECT_EQ(box.Left().Units(), left);
    EXPECT_EQ(Grid().EditorWindow(), nullptr);
}

TEST_F(EditorTest, EscapeDropsTheEdit) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 40, 20});
    // A stored value to fall back on: with an empty tag, a cleared value could not be told from
    // one that was kept.
    box.PutTag("kept", fvckGeometry);
    Select({&box});
    Edit("Tag");
    driver.Type("dropped");
    driver.Press(VK_ESCAPE);
    EXPECT_EQ(Grid().EditorWindow(), nullptr);
    EXPECT_EQ(box.Tag().str(), "kept");
    // The row is checked as well as the box, so the dropped text must not linger in the grid's own
    // copy.
    EXPECT_EQ(Item("Tag")->GetText(true).str(), "kept");
}

TEST_F(EditorTest, ClipboardActionsActOnTheOpenEditor) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 40, 20});
    Select({&box});
    // Counted before the clipboard actions, which act on boxes when no editor is open, to show
    // later that the container was left alone.
    const size_t boxes = header->Controls().Controls().size();
    HWND editor = Edit("Tag");
    ASSERT_NE(editor, nullptr);
    driver.Type("ab");
    // From 0 to -1 selects the whole text, so "ab" is copied.
    SendMessage(editor, EM_SETSEL, 0, -1);
    fixture.Core().DoAction(fvdaEditCopy);
    // Collapses the selection to a caret after the second character. Pasting over the full
    // selection would replace "ab" by itself, while at the end it gives "abab". Cutting the first
    // character of that then leaves "bab".
    SendMessage(editor, EM_SETSEL, 2, 2);
    fixture.Core().DoAction(fvdaEditPaste);
    EXPECT_EQ(ui::GetWindowText(editor).str(), "abab");
    SendMessage(editor, EM_SETSEL, 0, 1);
    fixture.Core().DoAction(fvdaEditCut);
    EXPECT_EQ(ui::GetWindowText(editor).str(), "bab");
    // The box itself was neither cut nor pasted.
    EXPECT_EQ(header->Controls().Controls().size(), boxes);
    driver.Press(VK_RETURN);
    EXPECT_EQ(box.Tag().str(), "bab");
}

TEST_F(EditorTest, DropListsCommitTheChosenEntry) {
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 40, 20});
    struct Case {
        const char* key;
        UINT press;
        std::function<bool()> stored;
    };
    // The cases run in order on the same box, so the second starts from what the first stored:
    // Down moves Visible from true to false and Up brings it back.
    const Case cases[] = {
        {"Visible", VK_DOWN, [&] { return !box.Visible(); }},
        {"Visible", VK_UP, [&] { return box.Visible(); }},
        {"BackStyle", VK_DOWN, [&] { return box.BackStyle() == 2; }},
        {"PrintType", VK_DOWN, [&] { return box.PrintType() == 1; }},
    };
    Select({&box});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Edit(c.key);
        // The arrow key alone commits. No Enter follows, so the value must be stored as soon as
        // the entry changes.
        driver.Press(c.press);
        EXPECT_TRUE(c.stored());
    }
    // The bool list shows "True"/"False" without the native interface.
    fixture.Designer().put_AsNativeUI(FALSE);
    // The editor is opened again after the switch so that its entries are made with the English
    // words.
    Edit("Visible");
    EXPECT_EQ(ui::GetWindowText(Grid().EditorWindow()).str(), "True");
    fixture.Designer().put_AsNativeUI(TRUE);

    // Two boxes whose values differ: no entry shown; Down takes the first for both.
    auto& other = AddBox(fvctShapeBox, RECT{0, 30, 40, 50});
    // The other box is still visible, so the two now disagree and the row has no common value to
    // show. Down from no entry lands on the first one, which is true, and is written to both
    // boxes.
    box.PutVisible(FALSE, fvckGeometry);
    Select({&box, &other});
    EXPECT_EQ(ui::GetWindowText(Edit("Visible")).str(), "");
    driver.Press(VK_DOWN);
    EXPECT_TRUE(box.Visible());
    EXPECT_TRUE(other.Visible());
}

TEST_F(EditorTest, ColorListTakesNamedAndCustomColors) {
    // The box's colour is the first named colour, so Up reaches "自定义颜色...".
    std::vector<COLORREF> named;
    // Collected in the enumeration's order, which the editor's list follows after its custom
    // entry. That is why Down from the first colour must give the second.
    FVReuse::ForEachColorName([&](COLORREF color, const CString&) { named.push_back(color); });
    ASSERT_GE(named.size(), 2u);
    const COLORREF first = named[0];
    const COLORREF second = named[1];
    auto& box = AddBox(fvctShapeBox, RECT{0, 0, 40, 20});
    box.PutBackColor(first, fvckGeometry);
    Select({&box});
    Edit("BackColor");
    driver.Press(VK_DOWN);
    EXPECT_EQ(box.BackColor(), second);
    driver.Press(VK_UP);
    EXPECT_EQ(box.BackColor(), first);

    // The first entry opens the colour dialog: cancelled, the colour stays.
    driver.Press(VK_UP);
    // No answer was prepared for this dialog, so it ends as cancelled. The count shows that it did
    // open and that the unchanged colour is not merely a key press without effect.
    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    EXPECT_EQ(box.BackColor(), first);
    // Chosen, it is stored and the design is dirty.
    fixture.Designer().put_Dirty(FALSE);
    driver.AnswerCommonDialog(
        [](ui::CommonDialogKind, HWND dialog) { ui::AnswerColorDialog(dialog, RGB(1, 2, 3)); });
    driver.Press(VK_DOWN);
    driver.Press(VK_UP);
    driver.Press(VK_UP);
    // Two over the whole test: the cancelled one and one more, so the walk of Down, Up, Up opened
    // the dialog a single time.
    EXPECT_EQ(driver.CommonDialogs().size(), 2u);
    EXPECT_EQ(box.BackColor(), RGB(1, 2, 3));
    EXPECT_TRUE(fixture.Designer().IsDirty());
    // A COLORREF keeps red in its lowest byte, so RGB(1, 2, 3) is written as 0x00030201 with blue
    // first.
    EXPECT_EQ(Item("BackColor")->GetText(true).str(), "0x00030201");
}

TEST_F(EditorTest, FontDialogShowsBoldForWeight700Only) {
    auto& box = AddBox(fvctStaticBox, RECT{0, 0, 80, 20});
    Select({&box});
    struct Case {
        LONG weight;
        bool bold;
    };
    for (const Case& c : {Case{FW_BOLD, true}, Case{FW_NORMAL, false}}) {
        SCOPED_TRACE(c.weight);
        // The answer is registered before the click on the button, because the click does not
        // return until the font dialog has closed.
        driver.AnswerCommonDialog([&c](ui::CommonDialogKind, HWND dialog) {
            ui::AnswerFontDialog(dialog, "宋体", 12, c.weight, false);
        });
        HWND editor = Edit("Font");
        ASSERT_NE(editor, nullptr);
        driver.Click(editor, EditorButton(editor));
        const std::string text = Item("Font")->GetText(true).str();
        EXPECT_EQ(text.find("粗体") != std::string::npos, c.bold) << text;
        // Searching backwards from position 0 can match at the very start alone, so this tests
        // that the text begins with the face and the size.
        EXPECT_EQ(text.rfind("宋体(12)", 0), 0u) << text;
    }
    // A weight of 600 is no bold font.
    auto* font = static_cast<CFVFontPropertyItem*>(Item("Font"));
    // Changes a copy of the row's value and sets it back, which tries a weight between normal
    // (400) and bold (700) without going through the dialog.
    FVFontValue value = font->Value();
    value.font.lfWeight = 600;
    font->SetValue(value);
    EXPECT_EQ(font->GetText(true).str().find("粗体"), std::string::npos);
}

TEST_F(EditorTest, FontDialogShowsAndKeepsTheFontsSize) {
    auto& box = AddBox(fvctStaticBox, RECT{0, 0, 80, 20});
    struct Case {
        LONGLONG size; // points x 10,000
        const char* shown;
    };
    for (const Case& c :
         {Case{160000, "16"}, Case{105000, "10.5"}, Case{90000, "9"}, Case{220000, "22"}}) {
        SCOPED_TRACE(c.shown);
        FONTDESC description;
        CComBSTR face("宋体");
        // The description borrows the string's buffer, so the face has to live until the font has
        // been created.
        description.lpstrName = face;
        description.cySize.int64 = c.size;
        CComPtr<IFont> font;
        ASSERT_EQ(OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font)),
                  S_OK);
        box.PutFont(font, fvckGeometry);
        Select({&box});
        // Opened and closed with OK, the dialog changes nothing.
        std::string shown;
        driver.AnswerCommonDialog([&shown](ui::CommonDialogKind, HWND dialog) {
            shown = DialogItemText(dialog, IDC_FONT_SIZE);
            // OK with nothing touched. The size must survive exactly: 16 points are 21.33 pixels
            // at 96 dpi, and a detour through 21 whole pixels would bring back 15.75 points.
            ClickDialogButton(dialog, IDOK);
        });
        HWND editor = Edit("Font");
        ASSERT_NE(editor, nullptr);
        driver.Click(editor, EditorButton(editor));
        EXPECT_EQ(shown, c.shown);
        ASSERT_NE(box.OwnFont(), nullptr);
        EXPECT_EQ(GetFontProperties(box.OwnFont()).size.int64, c.size);
    }
}

// A dialog row (the static box's and the memo box's "Text") opens its editor with its text in
// view. Enter commits a text typed over it and the editor stays; Enter on the row as it shows
// presses the button: the row's dialog opens with the text.
TEST_F(EditorTest, DialogRowsShowTheirTextAndEnterCommitsWhatIsTyped) {
    struct Case {
        int type;
        const char* caption;
    };
    const Case cases[] = {
        {fvctStaticBox, "编辑文本 - FolvoReport"},
        {fvctMemoBox, "综合文字 - FolvoReport"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto& box = AddBox(c.type, RECT{0, 0, 80, 20});
        // The stored text, as the elements give it to the row.
        auto text = [this, &box] {
            // Reloads the row from the box before reading, so the text compared is the stored one
            // and not what the row last showed.
            Item("Text")->LoadValues({&box});
            return Item("Text")->GetText(true).str();
        };
        Select({&box});
        std::string caption;
        std::string shown;
        // Queued before the first Enter on purpose. That Enter should just commit, so the step
        // must still be pending after it, and the second Enter has to use it up.
        driver.WhenStalled([&caption, &shown] {
            HWND dialog = GetActiveWindow();
            caption = ui::GetWindowText(dialog).str();
            shown = DialogItemText(dialog, 214);
            SetDlgItemText(dialog, 214, "从对话框");
            // Setting an edit's text by program clears its modified flag. Raising it again makes
            // the text look typed by a person.
            SendDlgItemMessage(dialog, 214, EM_SETMODIFY, TRUE, 0);
            ClickDialogButton(dialog, IDOK);
        });
        // Both are reset before the editor opens, so the dirty flag and the undo entry checked
        // below come from the committed text.
        fixture.Designer().put_Dirty(FALSE);
        fixture.Core().UndoHistory().Clear();
        HWND editor = Edit("Text");
        ASSERT_NE(editor, nullptr);
        // The box's own text (its name), from its first character.
        EXPECT_EQ(ui::GetWindowText(editor).str(), text());
        EXPECT_FALSE(text().empty());
        // The low word holds the x position of the first character. Read as a signed short, a text
        // scrolled out to the left gives a negative number and not a large positive one.
        const LRESULT first = SendMessage(editor, EM_POSFROMCHAR, 0, 0);
        EXPECT_GE(static_cast<short>(LOWORD(first)), 0) << "the text starts left of the editor";
        driver.Type("typed");
        driver.Press(VK_RETURN);
        EXPECT_EQ(driver.PendingSteps(), 1u) << "a dialog opened on Enter after typing";
        EXPECT_EQ(text(), "typed");
        // Enter committed the text but kept the same editor window, which the next Enter needs in
        // order to reach the row's button.
        EXPECT_EQ(Grid().EditorWindow(), editor);
        EXPECT_TRUE(fixture.Designer().IsDirty());
        EXPECT_TRUE(fixture.Core().UndoHistory().CanUndo());
        // Enter again, nothing typed: the dialog, with the text.
        driver.Press(VK_RETURN);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(shown, "typed");
        EXPECT_EQ(text(), "从对话框");
        // A dialog left with Cancel changes nothing.
        driver.WhenStalled([] { ClickDialogButton(GetActiveWindow(), IDCANCEL); });
        editor = Edit("Text");
        driver.Click(editor, EditorButton(editor));
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(text(), "从对话框");
    }
}

TEST_F(EditorTest, PictureAndRichTextRowsOpenTheLoadDialogs) {
    // A one-pixel bitmap to load.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "inspector-picture-test.bmp";
    const std::filesystem::path rtfFile =
        std::filesystem::temp_directory_path() / "inspector-rtf-test.rtf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a dialog opens it. The picture file's stream gets the same effect from its own block.
    std::ofstream(rtfFile, std::ios::binary) << "{\\rtf1\\ansi Loaded text\\par}";
    {
        const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0,   0, 0,  40,
                                     0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1,   0, 24, 0,
                                     0,   0,   0,  0, 4, 0, 0, 0, 0, 0, 0,  0,   0, 0,  0,
                                     0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  255, 0};
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bmp), sizeof(bmp));
    }
    auto& picture = AddBox<CFVPictureBoxDesign>(fvctPictureBox, RECT{0, 0, 40, 40});
    Select({&picture});
    // Load, then OK in the load-picture dialog.
    driver.AnswerCommonDialog([&file](ui::CommonDialogKind, HWND dialog) {
        ui::AnswerFileDialog(dialog, file.string());
    });
    std::string caption;
    // The two queued steps run in order. The first presses Load, which brings up the file dialog
    // answered above. The second finds the load dialog waiting again and confirms it.
    driver.WhenStalled([&caption] {
        caption = ui::GetWindowText(GetActiveWindow()).str();
        ClickDialogButton(GetActiveWindow(), IDC_PICTURE_LOAD);
    });
    driver.WhenStalled([] { ClickDialogButton(GetActiveWindow(), IDOK); });
    HWND editor = Edit("Picture");
    ASSERT_NE(editor, nullptr);
    driver.Click(editor, EditorButton(editor));
    EXPECT_EQ(caption, "载入图像 - FolvoReport");
    // The box must hold the picture itself and the row must name its kind, so both the storing and
    // the display are covered. The file is removed after that.
    EXPECT_NE(picture.Picture(), nullptr);
    EXPECT_EQ(Item("Picture")->GetText(true).str(), "位图");
    std::filesystem::remove(file);

    auto& rich = AddBox<CFVRichTextBoxDesign>(fvctRichTextBox, RECT{0, 50, 40, 90});
    Select({&rich});
    driver.AnswerCommonDialog([&rtfFile](ui::CommonDialogKind, HWND dialog) {
        ui::AnswerFileDialog(dialog, rtfFile.string());
    });
    // The same sequence for the rich text: Load, the file dialog, then OK. The caption variable is
    // used again and overwritten here.
    driver.WhenStalled([&caption] {
        caption = ui::GetWindowText(GetActiveWindow()).str();
        ClickDialogButton(GetActiveWindow(), IDC_RTF_LOAD);
    });
    driver.WhenStalled([] { ClickDialogButton(GetActiveWindow(), IDOK); });
    editor = Edit("RTF");
    ASSERT_NE(editor, nullptr);
    driver.Click(editor, EditorButton(editor));
    EXPECT_EQ(caption, "载入RTF - FolvoReport");
    const std::string rtf = rich.Rtf().str();
    // The stored text is checked for its RTF opening and for the loaded words, not for equality
    // with the file, so differences in the markup between them do not matter.
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("Loaded text"), std::string::npos) << rtf;
    std::filesystem::remove(rtfFile);
}

} // namespace
} // namespace fvdestest
