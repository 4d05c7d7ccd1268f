// The display viewer's screen layout of the report's headers: lengths in screen pixels, boxes
// that grow with their text pushing the boxes below them, controls anchored to the screen's
// width, and what is not shown on a screen.
#include "engine/viewers/DisplayViewer.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

using namespace fvtest;
using fvegn::CFVDisplayViewer;

namespace {

class ScreenLayoutTest : public PageTest {
public:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_EQ(CreateComObject(&viewer), S_OK);
        viewer->put_BorderStyle(fvvbsNone);
    }
    void TearDown() override {
        viewer->Stop();
        PageTest::TearDown();
    }
    void Open() {
        ASSERT_EQ(host.Host(viewer->GetUnknown()), S_OK);
        viewer->put_Report(report);
        viewer->Start();
    }
    // Where the control shows on the screen; empty when it is not there.
    RECT Placed(IFVControl* control) {
        const fvegn::CFVScreenLayout* layout = viewer->ScreenGrid()->Layout();
        for (const auto* list : {&layout->Headers(), &layout->Footers()}) {
            for (const auto& section : *list) {
                for (int y = section->Rect().top; y < section->Rect().bottom; ++y) {
                    for (int x = section->Rect().left; x < section->Rect().right; x += 2) {
                        const fvegn::CFVScreenItem* item = section->ItemAt(POINT{x, y});
                        if (item && item->Control() == control)
                            return item->Rect();
                    }
                }
            }
        }
        return RECT{0, 0, 0, 0};
    }
    CComPtr<IFVControl> GrowingText(IFVSection* section, const char* text, double left,
                                    double top) {
        CComPtr<IFVControl> control = AddText(section, text, left, top, 1, 0.25);
        CComPtr<IFVTextBox> box;
        control->get_AsTextBox(&box);
        box->put_WordWrap(TRUE);
        box->put_CanGrow(TRUE);
        return control;
    }

    ui::TestDriver driver;
    ViewerHost host;
    CComPtr<CFVDisplayViewer> viewer;
};

} // namespace

TEST_F(ScreenLayoutTest, LengthsAreScreenPixelsOfTheReportsUnit) {
    report->put_Unit(fvmuCm);
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 2);
    CComPtr<IFVControl> box = AddText(header, "2.5 cm", 1, 0.5, 2.5, 1);
    Open();
    // 96 / 2.54 = 37.795... pixels a centimetre.
    EXPECT_EQ(Placed(box), (RECT{38, 19, 38 + 94, 19 + 38}));
}

TEST_F(ScreenLayoutTest, GrowingBoxesPushDownTheBoxesBelowThem) {
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 1);
    header->put_CanGrow(TRUE);
    // At 8 pixels a character, 11 fit a line of the box: two and three lines.
    CComPtr<IFVControl> two = GrowingText(header, "AAAA BBBB CCCC", 0, 0);
    CComPtr<IFVControl> three = GrowingText(header, "AAAA BBBB CCCC DDDD EEEE", 1, 0);
    CComPtr<IFVControl> below = AddText(header, "below", 0.5, 0.5, 1, 0.25);
    CComPtr<IFVControl> aside = AddText(header, "aside", 3, 0.5, 1, 0.25);
    Open();
    const RECT first = Placed(two);
    const RECT second = Placed(three);
    EXPECT_EQ(first.bottom - first.top, 2 * 16 + 2);
    EXPECT_EQ(second.bottom - second.top, 3 * 16 + 2);
    // The box below both moves by the larger growth; the one beside them stays.
    EXPECT_EQ(Placed(below).top, 48 + (3 * 16 + 2 - 24));
    EXPECT_EQ(Placed(aside).top, 48);
    EXPECT_EQ(viewer->ScreenGrid()->Layout()->Headers()[0]->Height(), 96 + 3 * 16 + 2 - 24);
}

TEST_F(ScreenLayoutTest, AnchoredControlsStretchWithTheScreen) {
    CComPtr<IFVSection> header = AddSection(fvstReportHeader, 1);
    CComPtr<IFVControl> stretched = AddText(header, "both", 0, 0, 2, 0.25);
    stretched->put_Anchor(FVAnchorStyles(fvasLeft | fvasRight));
    CComPtr<IFVControl> right = AddText(header, "right", 0, 0.5, 2, 0.25);
    right->put_Anchor(fvasRight);
    Open();
    // The screen is wider than the printable page (the paper less its margins).
    CComPtr<IFVPrinter> printer;
    report->get_Printer(&printer);
    double width = 0;
    double left = 0;
    double rightMargin = 0;
    printer->get_PaperWidth(&width);
    printer->get_LeftMargin(&left);
    printer->get_RightMargin(&rightMargin);
    const int printable = static_cast<int>((width - left - rightMargin) * 96 + 0.5);
    const int extra = 800 - printable;
    EXPECT_EQ(Placed(stretched).right - Placed(stretched).left, 192 + extra);
    EXPECT_EQ(Placed(right).left, extra);
}

TEST_F(ScreenLayoutTest, HiddenSectionsAndPageNumbersStayOffTheScreen) {
    CComPtr<IFVSection> hidden = AddSection(fvstReportHeader, 1);
    hidden->put_Visible(FALSE);
    CComPtr<IFVSection> shown = AddSection(fvstReportHeader, 1);
    CComPtr<IFVSystemVarBox> page = AddPageNumber(shown, fvsvPageNumber, 0, 0);
    CComPtr<IFVControl> text = AddText(shown, "工程名称", 2, 0, 1, 0.25);
    Open();
    ASSERT_EQ(viewer->ScreenGrid()->Layout()->Headers().size(), 1u);
    CComPtr<IFVSection> section;
    viewer->GetSectionFromPos(10, 10, &section);
    EXPECT_TRUE(section.IsEqualObject(shown));
    CComPtr<IFVControl> control;
    viewer->GetControlFromPos(10, 10, &control);
    EXPECT_FALSE(control); // the page number has no place on a screen
    control.Release();
    viewer->GetControlFromPos(200, 10, &control);
    EXPECT_TRUE(control.IsEqualObject(text));
}
