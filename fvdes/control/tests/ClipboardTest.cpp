// The design clipboard: the block that copies write, pastes into this and another designer of
// the process with their naming and placement, questions before replacing, and blocks that are
// no block.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace fvdestest {
namespace {

using namespace fvdes;

// Returns a copy of the bytes the clipboard holds in the given format. The handle from
// GetClipboardData stays the clipboard's own, so it is only locked and read here, never freed, and
// the copy must be finished before CloseClipboard. The result is empty both when the clipboard
// cannot be opened and when it holds nothing in that format, so callers check the size before they
// read.
std::vector<BYTE> ClipboardBlock(UINT format) {
    std::vector<BYTE> bytes;
    if (!OpenClipboard(nullptr))
        return bytes;
    if (HANDLE data = GetClipboardData(format)) {
        HGLOBAL block = static_cast<HGLOBAL>(data);
        const auto* begin = static_cast<const BYTE*>(GlobalLock(block));
        bytes.assign(begin, begin + GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return bytes;
}

// Reads four bytes in the machine's own byte order; memcpy keeps this correct at offsets that are
// not aligned. There is no bounds check, so the caller must know that offset + 4 bytes exist.
uint32_t At(const std::vector<BYTE>& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Builds the body of a report whose header band is 3 high and whose page footer, if asked for, is
// 2 high; the expected positions below are worked out from these two heights. The header band is
// written even when it holds no boxes, while an empty footer text leaves the footer out
// altogether.
std::string Boxes(const std::string& header, const std::string& footer = "") {
    std::string text =
        "Items Section\n" + SectionText("ReportHeader", "Name='Head'\nHeight=3\n", header);
    if (!footer.empty())
        text += SectionText("PageFooter", "Height=2\n", footer);
    return text + "End\n";
}

// An empty name leaves the Name line out, so the box arrives unnamed. The size is always appended
// after place, so place carries position, docking or centring lines only, each ended by a line
// break.
std::string Box(const char* type, const char* name, const char* place = "Left=1\nTop=0.5\n") {
    return ControlText(type, std::string(name[0] ? std::string("Name='") + name + "'\n" : "") +
                                 place + "Width=2\nHeight=0.6\n");
}

// Puts a clipboard block together by hand: kind, length of the type list in bytes, length of the
// transfer text, then the types and the text. Block(5, {1}, text) is 12 + 4 + text.size() bytes
// long. claimedTransfer writes a length that differs from the real one, for blocks that must be
// refused.
std::vector<BYTE> Block(uint32_t kind, const std::vector<uint32_t>& types,
                        const std::string& transfer,
                        std::optional<uint32_t> claimedTransfer = std::nullopt) {
    std::vector<BYTE> bytes;
    // Writes the low byte first whatever the machine's order is.
    auto put = [&](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(value >> shift));
    };
    put(kind);
    put(static_cast<uint32_t>(types.size() * 4));
    put(claimedTransfer.value_or(static_cast<uint32_t>(transfer.size())));
    for (uint32_t type : types)
        put(type);
    bytes.insert(bytes.end(), transfer.begin(), transfer.end());
    return bytes;
}

// Checks the block byte by byte: 12 bytes of lengths and kind, two types of 4 bytes each, and then
// the text of both boxes from offset 20 on.
TEST(Clipboard, BlockOfTwoBoxes) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(Boxes(Box("StaticBox", "A") + Box("MemoBox", "B"))));
    CFVControlsDesign& container = fixture.Root().ReportHeaders()[0]->Controls();
    container.GetControl(0)->Select(false);
    // Select(false) replaces the selection and Select(true) adds to it, so both boxes are selected
    // when Copy runs.
    container.GetControl(1)->Select(true);
    CFVClipboard& clipboard = fixture.Core().Clipboard();
    clipboard.Copy();
    const std::vector<BYTE> block = ClipboardBlock(clipboard.Format());
    // This stops the test early, because the reads below go as far as offset 20 without checking.
    ASSERT_GE(block.size(), 20u);
    EXPECT_EQ(At(block, 0), 6u);
    // The length counts bytes, not types: two boxes make 8.
    EXPECT_EQ(At(block, 4), 8u);
    const uint32_t transfer = At(block, 8);
    EXPECT_EQ(block.size(), 12u + 8u + transfer);
    EXPECT_EQ(At(block, 12), 1u);
    EXPECT_EQ(At(block, 16), 8u);
    const std::string text(block.begin() + 20, block.end());
    EXPECT_NE(text.find("Name='A'"), std::string::npos);
    EXPECT_NE(text.find("Name='B'"), std::string::npos);
    EXPECT_TRUE(clipboard.CanPaste());
}

TEST(Clipboard, BoxesPastedIntoAnotherDesignerAreRenamedAndPlaced) {
    DesignerFixture source;
    source.Attach(
        ReportText(Boxes(Box("StaticBox", "Dup") + Box("StaticBox", "Own") + Box("StaticBox", "") +
                         Box("StaticBox", "Far", "Left=1\nTop=2.5\n"))));
    CFVControlsDesign& from = source.Root().ReportHeaders()[0]->Controls();
    // The first box replaces whatever was selected and the others join it, which leaves all four
    // selected.
    for (int i = 0; i < from.GetControlCount(); ++i)
        from.GetControl(i)->Select(i > 0);
    source.Core().Clipboard().Copy();

    DesignerFixture target;
    // The names taken in the target are spread over two bands: Dup stands in the header and
    // StaticBox7 in the footer. The paste goes to the footer, so a clash with Dup shows that names
    // are compared across the whole report.
    target.Attach(ReportText(Boxes(Box("ShapeBox", "Dup"), Box("StaticBox", "StaticBox7"))));
    CFVPageFooterDesign* footer = target.Root().PageFooter();
    // The selected section decides where the paste goes.
    footer->Select(false);
    // Cleared here so that the check after the paste shows that the paste itself set it.
    target.Designer().put_Dirty(FALSE);
    ASSERT_TRUE(target.Core().IsActionEnabled(fvdaEditPaste));
    target.Core().DoAction(fvdaEditPaste);
    CFVControlsDesign& to = footer->Controls();
    ASSERT_EQ(to.GetControlCount(), 5);
    // The new name is built from the box type and not from Dup, and its number follows the
    // StaticBox7 already in the footer.
    EXPECT_EQ(to.GetControl(1)->GetName(), "StaticBox8"); // Dup was taken
    EXPECT_EQ(to.GetControl(2)->GetName(), "Own");
    EXPECT_EQ(to.GetControl(3)->GetName(), "StaticBox1"); // named when loaded, and free here
    // The far box lay below the short footer: it rises to stand on the footer's bottom edge.
    EXPECT_EQ(to.GetControl(4)->Left().Units(), 1.0);
    // The footer is 2 high and the box 0.6, so a top of 2.5 becomes 1.4.
    EXPECT_NEAR(to.GetControl(4)->Top().Units(), 2 - 0.6, 1e-9);
    // Box rectangles are relative to their container, so the comparison is with the container's
    // height and not with its bottom coordinate.
    EXPECT_EQ(to.GetControl(4)->GetRect().bottom, to.Rect().bottom - to.Rect().top);
    EXPECT_EQ(to.GetControl(2)->Left().Units(), 1.0);
    // The selection moves from the footer to the four boxes that were pasted.
    EXPECT_EQ(target.Core().Selection().Kind(), fvskControls);
    EXPECT_EQ(target.Core().Selection().GetCount(), 4);
    EXPECT_TRUE(target.Designer().IsDirty());
    // The four boxes came in one undo step, so a single Undo leaves only the footer's own box.
    target.Core().UndoHistory().Undo();
    EXPECT_EQ(to.GetControlCount(), 1);

    // A box that comes without a name gets a new one.
    footer->Select(false);
    // Kind 5 is the block of a single box; its text has no Name line. The undo freed StaticBox8,
    // so the same name is handed out again.
    const std::vector<BYTE> unnamed = Block(5, {1}, "Width=1\nHeight=0.5\nEnd\n");
    target.Core().Clipboard().PasteBlock(unnamed.data(), unnamed.size());
    ASSERT_EQ(to.GetControlCount(), 2);
    EXPECT_EQ(to.GetControl(1)->GetName(), "StaticBox8");
}

// A paste arranges its target once, at its end, as far as the boxes it held when the last box
// landed outside and was moved (which asks for an arrangement). The boxes must stand where pasting
// them one at a time puts them, each paste arranging at once.
TEST(Clipboard, BoxesPastedTogetherStandAsBoxesPastedOneByOne) {
    // A top of 2.5 lies below the footer, which is 2 high, so each box placed here has to be moved
    // up when it lands.
    const char* far = "Left=1\nTop=2.5\n";
    const std::string anchored = Box("StaticBox", "N");
    const std::string outside = Box("StaticBox", "F", far);
    const std::string docked = Box("StaticBox", "D", "Dock=Left\nLeft=3\nTop=0.2\n");
    const std::string centred = Box("StaticBox", "C", "Center=Both\nLeft=0.1\nTop=0.1\n");
    const std::string centredOutside = Box("StaticBox", "G", "Center=Horizontal\nLeft=1\nTop=3\n");
    struct Case {
        const char* what;
        std::string footer; // what the target holds before
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"anchored boxes, two outside", "", {outside, anchored, outside}},
        {"a docked box, then one outside", "", {docked, outside}},
        {"one outside, then a centred box", "", {outside, centred}},
        {"a centred box that lands outside", "", {anchored, centredOutside}},
        {"into a footer that holds a docked box", docked, {outside, anchored, outside}},
    };
    // Collects the pixel rectangles in container order, so that two containers can be compared in
    // one expectation, order included.
    auto rects = [](const CFVControlsDesign& container) {
        std::vector<std::vector<LONG>> all;
        for (int i = 0; i < container.GetControlCount(); ++i) {
            const RECT r = container.GetControl(i)->GetRect();
            all.push_back({r.left, r.top, r.right, r.bottom});
        }
        return all;
    };
    for (const Case& c : cases) {
        std::string header;
        for (const std::string& box : c.boxes)
            header += box;
        DesignerFixture source;
        source.Attach(ReportText(Boxes(header)));
        CFVControlsDesign& from = source.Root().ReportHeaders()[0]->Controls();
        // Selects the boxes first to last of the source and nothing else, then copies them. The
        // clipboard is shared by the designers of the process, so the next paste in either target
        // takes what was copied here.
        auto copy = [&](int first, int last) {
            for (int i = first; i <= last; ++i)
                from.GetControl(i)->Select(i > first);
            source.Core().Clipboard().Copy();
        };
        const int count = from.GetControlCount();
        // A footer with no box at all would be left out by Boxes and there would be nothing to
        // select, so the empty case gets a shape box. The footer therefore holds exactly one box
        // before the paste, which the count + 1 below relies on.
        const std::string footer = c.footer.empty() ? Box("ShapeBox", "S") : c.footer;

        DesignerFixture together;
        together.Attach(ReportText(Boxes("", footer)));
        together.Root().PageFooter()->Select(false);
        // All boxes travel in one block here, while the second target below receives the same
        // boxes in as many blocks as there are boxes.
        copy(0, count - 1);
        together.Core().DoAction(fvdaEditPaste);

        DesignerFixture oneByOne;
        oneByOne.Attach(ReportText(Boxes("", footer)));
        oneByOne.Root().PageFooter()->Select(false);
        for (int i = 0; i < count; ++i) {
            copy(i, i);
            oneByOne.Core().DoAction(fvdaEditPaste); // into the container of the box pasted last
        }
        const CFVControlsDesign& pasted = together.Root().PageFooter()->Controls();
        ASSERT_EQ(pasted.GetControlCount(), count + 1) << c.what;
        // The box the footer held before is compared too, since an arrangement may move it as
        // well.
        EXPECT_EQ(rects(pasted), rects(oneByOne.Root().PageFooter()->Controls())) << c.what;
    }
}

// A4 portrait with 3 cm left and 4 cm right: 14 cm across print.
std::string NarrowPage(const char* bottomMargin = "2.5") {
    // The default bottom margin of 2.5 leaves room for the footer of Boxes, which is 2 high.
    // PastedSectionsTakeNoMoreThanThisPage passes 1, which is less than the footer it pastes.
    return std::string("Object Printer\nName='A4'\nLeftMargin=3\nRightMargin=4\nTopMargin=1\n"
                       "BottomMargin=") +
           bottomMargin + "\nEnd\n";
}

// A box pasted into a band stands where it stood in its own band as far as the band and the
// printable width allow: past an edge it is moved in whole to stand on it, and only a box larger
// than the band is cut to it; in the report's unit it ends on the edge it stands on.
TEST(Clipboard, PastedBoxesLandWithinTheTargetBand) {
    struct Case {
        const char* what;
        const char* box;
        double left, top, width, height; // afterwards, in cm
    };
    // The limits are 14 across and 2 down. A box 5 wide at 20 moves to 14 - 5 = 9, and one 0.6
    // high at 1.8 moves to 2 - 0.6 = 1.4. A box 20 wide cannot fit, so it starts at 0 and is cut
    // to 14; one 3 high starts at the top and is cut to 2.
    const Case cases[] = {
        {"inside", "Left=1\nTop=0.5\nWidth=2\nHeight=0.6\n", 1, 0.5, 2, 0.6},
        {"past the right margin", "Left=20\nTop=0.5\nWidth=5\nHeight=0.6\n", 9, 0.5, 5, 0.6},
        {"partly below the band", "Left=1\nTop=1.8\nWidth=2\nHeight=0.6\n", 1, 1.4, 2, 0.6},
        {"wider than the page", "Left=1\nTop=0\nWidth=20\nHeight=0.6\n", 0, 0, 14, 0.6},
        {"taller than the band", "Left=1\nTop=1\nWidth=2\nHeight=3\n", 1, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignerFixture target;
        target.Attach(ReportText(Boxes(Box("StaticBox", "A"), Box("ShapeBox", "S")), NarrowPage()));
        CFVPageFooterDesign* footer = target.Root().PageFooter();
        footer->Select(false);
        const std::vector<BYTE> block = Block(5, {1}, std::string("Name='P'\n") + c.box + "End\n");
        target.Core().Clipboard().PasteBlock(block.data(), block.size());
        CFVControlsDesign& to = footer->Controls();
        ASSERT_EQ(to.GetControlCount(), 2);
        const CFVControlDesign& pasted = *to.GetControl(1);
        EXPECT_NEAR(pasted.Left().Units(), c.left, 1e-9);
        EXPECT_NEAR(pasted.Top().Units(), c.top, 1e-9);
        EXPECT_NEAR(pasted.Width().Units(), c.width, 1e-9);
        EXPECT_NEAR(pasted.Height().Units(), c.height, 1e-9);
        // The positions above are compared in units with a tolerance. Pixels are whole numbers, so
        // a rounding step could still push an edge out; the rectangle is therefore held to the
        // container's size without any tolerance.
        const RECT rect = pasted.GetRect();
        EXPECT_LE(rect.right, to.Rect().right - to.Rect().left);
        EXPECT_LE(rect.bottom, to.Rect().bottom - to.Rect().top);
    }
}

// A page footer pasted from a report with a deeper bottom margin and a wider page takes no more
// than this page's margin, and its boxes stand within it and within the printable width.
TEST(Clipboard, PastedSectionsTakeNoMoreThanThisPage) {
    // Both boxes fit in their own report but not in the target: Low ends at 1.5 + 0.6 = 2.1 in a
    // footer 2.5 high, and Far ends at 20 + 2 = 22 across a landscape page.
    DesignerFixture source;
    source.Attach(ReportText(
        "Items Section\n" +
            SectionText("PageFooter", "Height=2.5\n",
                        Box("StaticBox", "Low", "Left=1\nTop=1.5\n") +
                            Box("StaticBox", "Far", "Left=20\nTop=0\n")) +
            "End\n",
        "Object Printer\nName='A4'\nOriention=Landscape\nBottomMargin=3\nEnd\n"));
    source.Root().PageFooter()->Select(false);
    source.Core().Clipboard().Copy();

    // This page has a bottom margin of 1 and prints 14 across, so the pasted footer must shrink to
    // 1, Low must rise and Far must move left.
    DesignerFixture target;
    target.Attach(ReportText(Boxes(Box("StaticBox", "A")), NarrowPage("1")));
    // The target has no page footer to select. A selected report header is enough for the paste,
    // and the pasted section still becomes the page footer.
    target.Root().ReportHeaders()[0]->Select(false);
    target.Core().DoAction(fvdaEditPaste);
    CFVPageFooterDesign* footer = target.Root().PageFooter();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->Height().Units(), target.Root().DesignBottomMargin().Units());
    const CFVControlsDesign& boxes = footer->Controls();
    ASSERT_EQ(boxes.GetControlCount(), 2);
    for (const auto& box : boxes.Controls()) {
        EXPECT_LE(box->Top().Units() + box->Height().Units(), footer->Height().Units() + 1e-9)
            << box->GetName();
        EXPECT_LE(box->Left().Units() + box->Width().Units(),
                  target.Root().PrintableWidthUnits() + 1e-9)
            << box->GetName();
    }
    // The section and its boxes came in one step, so one Undo leaves the report without a page
    // footer again.
    target.Core().UndoHistory().Undo();
    EXPECT_EQ(target.Root().PageFooter(), nullptr);
}

// A page footer takes the static box but neither of the two subreports. The refusal is reported
// once for the whole paste and not once for each box.
TEST(Clipboard, BoxesAContainerRefusesAreSkippedWithOneMessage) {
    DesignerFixture fixture;
    fixture.Attach(
        ReportText(Boxes(Box("StaticBox", "A") + Box("SubReport", "S") + Box("SubReport", "T"),
                         Box("StaticBox", "F"))));
    CFVControlsDesign& header = fixture.Root().ReportHeaders()[0]->Controls();
    for (int i = 0; i < 3; ++i)
        header.GetControl(i)->Select(i > 0);
    fixture.Core().Clipboard().Copy();
    ui::TestDriver boxes;
    fixture.Root().PageFooter()->Select(false);
    fixture.Core().DoAction(fvdaEditPaste);
    // The footer's own box F and the pasted static box.
    EXPECT_EQ(fixture.Root().PageFooter()->Controls().GetControlCount(), 2);
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxes.MessageBoxes()[0].text,
              "因为粘贴位置的部件框容器不能容纳某些类型的部件框，一个或多个部件框没有被粘贴。");
    // Only the box that was really pasted ends up selected.
    EXPECT_EQ(fixture.Core().Selection().GetCount(), 1);
}

TEST(Clipboard, WholeReportIntoAnEmptyOneAndBack) {
    DesignerFixture source;
    source.Attach(
        ReportText(ParametersText({"P"}) + Boxes(Box("StaticBox", "A")), "Title='Src'\n"));
    // Selecting the report itself makes Copy take the whole report: title, parameters and
    // sections.
    source.Root().Select(false);
    source.Core().Clipboard().Copy();

    DesignerFixture target;
    target.Attach(ReportText(""));
    ui::TestDriver boxes;
    target.Core().DoAction(fvdaEditPaste);
    EXPECT_TRUE(boxes.MessageBoxes().empty()); // an empty report is replaced without a question
    EXPECT_EQ(target.Root().Title(), "Src");
    EXPECT_EQ(target.Root().ReportHeaders().size(), 1u);
    // Title, parameter and section arrive as one undo step, so the Undo below empties the report
    // again.
    EXPECT_EQ(target.Core().UndoHistory().Count(), 1);
    target.Core().UndoHistory().Undo();
    EXPECT_TRUE(target.Root().IsEmpty());
}

// Pasting a whole report over one that holds data asks first, even when the data is the report's
// own. Cancelling must leave no undo step and no dirty mark.
TEST(Clipboard, DeclinedQuestionsChangeNothing) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(Boxes(Box("StaticBox", "A"))));
    fixture.Root().Select(false);
    fixture.Core().Clipboard().Copy();
    fixture.Designer().put_Dirty(FALSE);
    ui::TestDriver cancelled;
    // The answer has to be queued before the paste, because the message box is put up and closed
    // while DoAction runs.
    cancelled.AnswerMessageBox(IDCANCEL);
    fixture.Core().DoAction(fvdaEditPaste);
    ASSERT_EQ(cancelled.MessageBoxes().size(), 1u);
    EXPECT_EQ(cancelled.MessageBoxes()[0].text,
              "报表存在定义的数据，粘贴操作将覆盖当前的所有数据，是否继续？");
    EXPECT_FALSE(fixture.Designer().IsDirty());
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 0);
}

// Pasting into the report that was copied from makes every copied name a duplicate. Section, box
// and parameter each get a name made of their type and the first free number, so Head becomes
// ReportHeader1 and not a variant of Head.
TEST(Clipboard, SectionsAndParametersKeepFreeNames) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(ParametersText({"P"}) + Boxes(Box("StaticBox", "A"))));
    fixture.Root().ReportHeaders()[0]->Select(false);
    fixture.Core().Clipboard().Copy();
    fixture.Core().DoAction(fvdaEditPaste);
    ASSERT_EQ(fixture.Root().ReportHeaders().size(), 2u);
    EXPECT_EQ(fixture.Root().ReportHeaders()[1]->GetName(), "ReportHeader1");
    EXPECT_EQ(fixture.Root().ReportHeaders()[1]->Controls().GetControl(0)->GetName(), "StaticBox1");

    // The paste above changed the selection, and the clipboard still holds the section; the
    // parameter has to be selected and copied in its turn.
    fixture.Root().Parameters()[0]->Select(false);
    fixture.Core().Clipboard().Copy();
    fixture.Core().DoAction(fvdaEditPaste);
    ASSERT_EQ(fixture.Root().Parameters().size(), 2u);
    EXPECT_EQ(fixture.Root().Parameters()[1]->GetName(), "Parameter1");
}

TEST(Clipboard, BlocksThatAreNoBlock) {
    const std::string box = "Item\nName='X'\nEnd\n";
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // Each block breaks one rule of the layout. The shortest has 5 bytes where the first three
    // fields need 12. In the overflow case 12 + 4 + 0xFFFFFFF0 is exactly 2^32, which a 32-bit sum
    // would turn into 0 and so accept as fitting. The last two show that a section carries no
    // types, while a block of boxes must.
    const Case refused[] = {
        {"short", {1, 0, 0, 0, 0}},
        {"kind beyond 18", Block(19, {}, "")},
        {"kind huge", Block(0xFFFFFFFF, {}, "")},
        {"transfer past the end", Block(6, {1}, box, 1000)},
        {"lengths that overflow 32 bits", Block(6, {1}, box, 0xFFFFFFF0u)},
        {"type 0", Block(5, {0}, box)},
        {"type 11", Block(5, {11}, box)},
        {"negative type", Block(5, {0x80000001u}, box)},
        {"extra for a section", Block(3, {1}, box)},
        {"boxes without types", Block(6, {}, box)},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(ReadClipboardBlock(c.bytes.data(), c.bytes.size())) << c.what;
    // Byte 4 is the low byte of the type list's length, which is 4 in the block as built.
    std::vector<BYTE> odd = Block(5, {1}, box);
    odd[4] = 6; // E = 6: not whole types
    EXPECT_FALSE(ReadClipboardBlock(odd.data(), odd.size()));
    // The same block without the changed byte is accepted, so the refusal above is due to that
    // length alone.
    const std::vector<BYTE> good = Block(5, {1}, box);
    auto block = ReadClipboardBlock(good.data(), good.size());
    // The result is dereferenced below, so the test must stop here if the block was refused.
    ASSERT_TRUE(block);
    EXPECT_EQ(block->controlTypes, std::vector<int32_t>{1});
    EXPECT_EQ(block->transferSize, box.size());
}

// Blocks of other components with lengths past any paper paste as the longest length a report
// holds, 1000 of its units, with that length's pixels: a box far out lands within its band, on
// its right edge and cut to its height; a grid column is the longest width.
TEST(Clipboard, LengthsPastAnyPaperPasteAsTheLongestLength) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(Boxes(Box("StaticBox", "A"))));
    CFVReportDesign& root = fixture.Root();
    CFVControlsDesign& boxes = root.ReportHeaders()[0]->Controls();
    // With a box selected, the paste goes into the container that holds it.
    boxes.GetControl(0)->Select(false);
    CFVClipboard& clipboard = fixture.Core().Clipboard();
    // Width is the only ordinary number, so it survives. Top ends at 0, the height is cut to the 3
    // of the band, and the left edge stands 2 short of the printable width. The block also shows
    // that the kind for several boxes is accepted with a single type.
    const std::vector<BYTE> box =
        Block(6, {1}, "Name='Far'\nLeft=1e300\nTop=-1e300\nWidth=2\nHeight=1e300\nEnd\n");
    clipboard.PasteBlock(box.data(), box.size());
    ASSERT_EQ(boxes.GetControlCount(), 2);
    const CFVControlDesign& far = *boxes.GetControl(1);
    EXPECT_EQ(far.Top().Units(), 0);
    EXPECT_NEAR(far.Height().Units(), 3, 1e-9);
    EXPECT_NEAR(far.Left().Units(), root.PrintableWidthUnits() - 2, 1e-9);
    EXPECT_LE(far.GetRect().right, boxes.Rect().right - boxes.Rect().left);

    // Columns are no boxes, so the type list stays empty.
    const std::vector<BYTE> grid =
        Block(7, {}, "Items Column\nItem\nName='X'\nWidth=5e7\nEnd\nEnd\nEnd\n");
    clipboard.PasteBlock(grid.data(), grid.size());
    ASSERT_TRUE(root.DetailGrid());
    const CFVColumnDesign* wide = root.DetailGrid()->ColumnByName("X");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Width().Units(), 1000);
    // The pixel width follows from the limited 1000 units and not from the 5e7 in the text; adding
    // 0.5 before the cast rounds to the nearest pixel.
    EXPECT_EQ(wide->Width().Pixels(), static_cast<int>(1000 * root.HorzPixelsPerUnit() + 0.5));
}

// These blocks have lengths that agree with their size but contents that do not load. Such a paste
// must leave the report text, the undo history and the dirty mark alone.
TEST(Clipboard, PastesThatFailLeaveTheDesignAsItWas) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(ParametersText({"P"}) + Boxes(Box("StaticBox", "A"))));
    fixture.Root().ReportHeaders()[0]->Select(false);
    fixture.Designer().put_Dirty(FALSE);
    // The whole report as text serves as the reference, so a leftover anywhere in it would show.
    const std::string before = fixture.PostedText();
    ui::TestDriver boxes;
    CFVClipboard& clipboard = fixture.Core().Clipboard();
    // The first block announces two boxes while its text ends in something that is no control, so
    // nothing of it may stay.
    const std::vector<std::vector<BYTE>> blocks = {
        Block(6, {1, 8}, "Item\nName='Y'\nEnd\nnot a control\n"),
        Block(3, {}, "Object Nonsense\nEnd\n"),
        Block(0, {}, "garbage"),
        Block(1, {}, ""),
    };
    for (const std::vector<BYTE>& block : blocks)
        clipboard.PasteBlock(block.data(), block.size());
    EXPECT_EQ(fixture.PostedText(), before);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 0);
    EXPECT_FALSE(fixture.Designer().IsDirty());
    // Parameters follow one another until one does not load: a block of many stops at the first
    // that does not.
    std::string parameters;
    for (int i = 0; i < 50; ++i)
        parameters += "Name='Q" + std::to_string(i) + "'\nEnd\n";
    parameters += "Object Nonsense\nEnd\n";
    fixture.Root().Parameters()[0]->Select(false);
    // Kind 18 is the block of parameters, the highest kind that is accepted. Here the elements
    // read before the bad one are kept: the 50 new parameters and the report's own P make 51.
    const std::vector<BYTE> many = Block(18, {}, parameters);
    clipboard.PasteBlock(many.data(), many.size());
    EXPECT_EQ(fixture.Root().Parameters().size(), 51u);
}

} // namespace
} // namespace fvdestest
