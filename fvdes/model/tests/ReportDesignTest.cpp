// The report design root on models built from templates made in code: units and pixels,
// naming, snapping, unit changes and grid densities, paths, and the structure operations.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/Transfer.h"

#include "reuse/FVException.h"
#include "reuse/Units.h"

#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <clocale>

namespace fvdestest {
namespace {

using namespace fvdes;

// An empty name leaves the Name key out altogether instead of writing an empty one, which is how a
// test gets a box the template does not name. The extra keys come after the fixed position and
// size.
std::string Box(const char* type, const std::string& name, const std::string& keys = "") {
    return ControlText(type, (name.empty() ? "" : "Name='" + name + "'\n") +
                                 "Left=1\nTop=0.5\nWidth=2\nHeight=1\n" + keys);
}

// The second header is written when it has controls to hold; otherwise the report has one.
std::string Headers(const std::string& firstControls, const std::string& secondControls = "") {
    std::string sections =
        "Items Section\n" + SectionText("ReportHeader", "Name='Header1'\n", firstControls);
    if (!secondControls.empty())
        sections += SectionText("ReportHeader", "Name='Header2'\n", secondControls);
    return sections + "End\n";
}

// The names in the template each probe one rule: a gap in the numbers, a tail that is no number,
// another case, and full-width letters on a box of another type.
TEST(ReportDesign, NewNamesCountWithCaseAndUniquenessIgnoresIt) {
    DesignerFixture fixture;
    fixture.Attach(
        ReportText(Headers(Box("StaticBox", "StaticBox1") + Box("StaticBox", "StaticBox7") +
                           Box("StaticBox", "StaticBoxA") + Box("StaticBox", "staticbox9") +
                           Box("MemoBox", "ＳｔａｔｉｃＢｏｘ3"))));
    CFVReportDesign& root = fixture.Root();
    // Counting takes the highest number behind the exact type name and adds one: StaticBox7 gives
    // 8, and the gap from 2 to 6 is not filled. StaticBoxA has no number, and staticbox9 is passed
    // over because its case differs.
    EXPECT_EQ(root.NewControlName(fvctStaticBox), "StaticBox8");
    // The type of the box does not matter for counting, its name does: the memo box present is not
    // called MemoBox, so the numbers start at 1.
    EXPECT_EQ(root.NewControlName(fvctMemoBox), "MemoBox1");
    EXPECT_EQ(root.NewSectionName(fvstReportHeader), "ReportHeader1");
    EXPECT_EQ(root.NewParameterName(), "Parameter1");
    EXPECT_EQ(root.NewColumnName(), "Column1");

    const char* saved = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the next call of setlocale may overwrite the text the pointer refers
    // to.
    const std::string previous = saved ? saved : "C";
    for (const char* locale : {"C", "C.UTF-8", "tr_TR.UTF-8"}) {
        // A locale that is not installed on the machine is skipped, not counted as a failure.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        SCOPED_TRACE(locale);
        // Taken by staticbox9, although counting ignored that name above.
        EXPECT_FALSE(root.IsElementNameUnique("StaticBox9"));
        EXPECT_FALSE(root.IsElementNameUnique("STATICBOX1"));
        // Full-width letters are matched without regard to case as well.
        EXPECT_FALSE(root.IsElementNameUnique("ｓｔａｔｉｃｂｏｘ3"));
        // The name proposed above has to pass the uniqueness check, or a new box could not be
        // given it.
        EXPECT_TRUE(root.IsElementNameUnique("StaticBox8"));
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(ReportDesign, LoadedBoxWithoutNameGetsTheNextFree) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(Headers(Box("StaticBox", "StaticBox1") +
                                      Box("StaticBox", "StaticBox2") + Box("StaticBox", ""))));
    const CFVControlsDesign& controls = fixture.Root().ReportHeaders()[0]->Controls();
    // Stops the test here if a box is absent, since the next line reads the third one.
    ASSERT_EQ(controls.GetControlCount(), 3);
    // Named on loading by the same rule as a new box: the highest number is 2, so it becomes 3.
    EXPECT_EQ(controls.GetControl(2)->GetName(), "StaticBox3");
}

TEST(ReportDesign, SnappingToTheGrid) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(""));
    CFVReportDesign& root = fixture.Root();
    // At 96 pixels per inch a centimetre is 96 / 2.54 = 37.795 pixels.
    EXPECT_NEAR(root.HorzPixelsPerUnit(), 37.795, 0.001);
    // With 37.8 pixels per unit and 5 columns, 50 snaps to 53.
    EXPECT_EQ(root.SnapToGridX(50), 53);
    EXPECT_NEAR(root.GetGridStepX(), root.HorzPixelsPerUnit() / 5, 1e-9);
    // The first rectangle is the moved one, the second where it was. The left edge snaps from 50
    // to 53 and the right one follows by the same 3 pixels to 93, instead of snapping by itself
    // and changing the width.
    const RECT snapped = root.SnapMovedRectToGrid(RECT{50, 10, 90, 30}, RECT{10, 10, 50, 30});
    EXPECT_EQ(snapped.left, 53);
    EXPECT_EQ(snapped.top, 10);   // unchanged edges stay
    EXPECT_EQ(snapped.right, 93); // the width kept
    root.PutAlignToGrid(FALSE, fvckGeometry);
    // With alignment off each pixel is its own grid line, so positions pass through and the step
    // is 1.
    EXPECT_EQ(root.SnapToGridX(50), 50);
    EXPECT_EQ(root.GetGridStepX(), 1.0);
}

TEST(ReportDesign, UnitChangeKeepsThePaperAndConvertsTheGridDensity) {
    struct Case {
        const char* keys;
        LONG from;
        LONG to;
        SHORT cols;
        SHORT rows;
    };
    // In the second case 2 rows per inch are 2 / 2.54 = 0.79 per centimetre, which rounds to 1. In
    // the third, 20 rows per centimetre are 50.8 per inch, which rounds to 51 and is cut to 50.
    const Case cases[] = {
        // 5 per centimetre is 12.7 per inch.
        {"GridColsPerUnit=5\nGridRowsPerUnit=5\n", 1, 2, 13, 13},
        // 1 per inch would be 0 per centimetre, 50 per centimetre 127 per inch: kept in 1 to 50.
        {"Unit=inch\nGridColsPerUnit=1\nGridRowsPerUnit=2\n", 2, 1, 1, 1},
        {"GridColsPerUnit=50\nGridRowsPerUnit=20\n", 1, 2, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        DesignerFixture fixture;
        fixture.Attach(ReportText("", c.keys));
        CFVReportDesign& root = fixture.Root();
        // Makes sure the template's unit was read; otherwise the change below might convert
        // nothing.
        ASSERT_EQ(root.Unit(), c.from);
        // Both measures are taken before the change: the pixels must stay as they are, and the
        // number of units must be converted.
        const int paperPixels = root.DesignPaperWidth().Pixels();
        const double paperUnits = root.DesignPaperWidth().Units();
        root.PutUnit(c.to, fvckContent);
        EXPECT_EQ(root.Unit(), c.to);
        EXPECT_EQ(root.GridColsPerUnit(), c.cols);
        EXPECT_EQ(root.GridRowsPerUnit(), c.rows);
        EXPECT_EQ(root.DesignPaperWidth().Pixels(), paperPixels);
        EXPECT_NEAR(root.DesignPaperWidth().Units(),
                    FVReuse::ConvertUnitValue(paperUnits, c.from, c.to), 1e-9);
        // A step below one pixel would put several grid lines on the same pixel.
        EXPECT_GE(root.GetGridStepX(), 1.0);
    }
}

TEST(ReportDesign, TemplateGridDensitiesOutsideTheRangeAreClamped) {
    // A density from a template is brought into 1 to 50 without complaint, so the report still
    // opens; the same value set through the property is refused, as the next test shows.
    const std::pair<const char*, SHORT> cases[] = {
        {"GridColsPerUnit=0\nGridRowsPerUnit=0\n", 1},
        {"GridColsPerUnit=-7\nGridRowsPerUnit=-7\n", 1},
        {"GridColsPerUnit=300\nGridRowsPerUnit=300\n", 50},
    };
    for (const auto& [keys, expected] : cases) {
        SCOPED_TRACE(keys);
        DesignerFixture fixture;
        fixture.Attach(ReportText(Headers(Box("StaticBox", "StaticBox1")), keys));
        CFVReportDesign& root = fixture.Root();
        EXPECT_EQ(root.GridColsPerUnit(), expected);
        EXPECT_EQ(root.GridRowsPerUnit(), expected);
        // Snapping, grid steps and grid dots divide by the densities.
        EXPECT_GE(root.SnapToGridX(50), 0);
        EXPECT_GT(root.GetGridStepY(), 0.0);
        // There is nothing to compare here: the call has to come through with densities that were
        // out of range in the template.
        root.ReportHeaders()[0]->Controls().RecomputeGridDots();
    }
}

TEST(ReportDesign, RefusedGridDensityLeavesTheHistoryAlone) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(""));
    CFVReportDesign& root = fixture.Root();
    // 0 and 51 are the nearest values outside the range of 1 to 50.
    for (SHORT refused : {SHORT(0), SHORT(51), SHORT(-1)}) {
        EXPECT_THROW(root.PutGridColsPerUnit(refused, fvckContent), FVReuse::CFVException);
        EXPECT_THROW(root.PutGridRowsPerUnit(refused, fvckContent), FVReuse::CFVException);
    }
    // The check has to come before the step is recorded, or a refused value would leave an undo
    // that changes nothing.
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 0);
    EXPECT_EQ(root.GridColsPerUnit(), 5);
    root.PutGridColsPerUnit(10, fvckContent);
    // An accepted value records one step, which shows that the count of 0 above does not come from
    // a history that records nothing.
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 1);
}

TEST(ReportDesign, SectionsStackAsBands) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(""));
    CFVReportDesign& root = fixture.Root();
    CFVReportHeaderDesign* header = root.InsertReportHeader();
    EXPECT_EQ(header->GetName(), "ReportHeader1");
    // A new band is given its height in pixels, and the units are derived from it, hence the
    // comparison with a tolerance below.
    EXPECT_EQ(header->Height().Pixels(), 50);
    EXPECT_NEAR(header->Height().Units(), 50 / root.VertPixelsPerUnit(), 1e-5);
    // The full height is 18 pixels that stay visible in every state plus the body, which counts
    // while the band is expanded.
    EXPECT_EQ(header->GetFullHeight(), 18 + 50);
    header->SetExpanded(false);
    EXPECT_EQ(header->GetFullHeight(), 18);
    header->SetHeightPixels(0);
    header->SetExpanded(true);
    // Expanded but without a body gives the same 18 as collapsed.
    EXPECT_EQ(header->GetFullHeight(), 18);
    EXPECT_TRUE(fixture.Designer().IsDirty());

    // Inserted after the report header on purpose: Bands returns the order of display, with the
    // page header first and the page footer last, not the order of insertion.
    CFVPageHeaderDesign* page = root.InsertPageHeader();
    root.InsertReportFooter();
    root.InsertPageFooter();
    const std::vector<CFVBandDesign*> bands = root.Bands();
    // Stops the test before front and back are read from a list that might be empty.
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands.front(), page);
    EXPECT_EQ(bands.back(), root.PageFooter());
    // What a band may hold depends on its kind: a subreport fits into the report header but not
    // into the page header.
    EXPECT_FALSE(page->CanHoldControlType(fvctSubReport));
    EXPECT_TRUE(header->CanHoldControlType(fvctSubReport));
    EXPECT_EQ(fixture.Core().Selection().Kind(), fvskReport);
}

TEST(ReportDesign, GridDotsFallOnGridLinesInsideTheContainer) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(""));
    CFVReportDesign& root = fixture.Root();
    CFVControlsDesign& container = root.InsertReportHeader()->Controls();
    // Adding 0.5 before the cast rounds to the nearest pixel: 2 * 37.795 = 75.59 gives 76, and one
    // unit gives 38.
    const int width = static_cast<int>(2 * root.HorzPixelsPerUnit() + 0.5); // 2 units
    const int height = static_cast<int>(1 * root.VertPixelsPerUnit() + 0.5);
    // The dots are worked out for the container's rectangle, so it has to be set before they are
    // counted.
    container.SetRect(RECT{0, 0, width, height}, false);
    // 2 units with 5 columns each make 10 dots. They are numbered from 1, and the last is asked
    // for by the count itself.
    ASSERT_EQ(container.GridDotCountX(), 10);
    EXPECT_EQ(container.GridDotX(10), width); // the last on the right edge
    // One step of 7.559 pixels, rounded to 8. Each dot is rounded from its own multiple; adding up
    // rounded steps would put the tenth at 80, outside the container.
    EXPECT_EQ(container.GridDotX(1), 8);
    EXPECT_EQ(container.GridDotCountY(), 5);
    root.PutShowGrid(FALSE, fvckContent);
    // Hiding the grid empties the dots at once, without another SetRect.
    EXPECT_EQ(container.GridDotCountX(), 0);
}

TEST(ReportDesign, PathsOfReportHeaderBoxesFollowTheirSection) {
    DesignerFixture fixture;
    fixture.Attach(
        ReportText(Headers(Box("StaticBox", "A"), Box("StaticBox", "B") + Box("MemoBox", "C"))));
    CFVReportDesign& root = fixture.Root();
    CFVReportHeaderDesign* second = root.ReportHeaders()[1].get();
    CFVControlDesign* memo = second->Controls().GetControl(1);
    // For a box, index is its place among the controls of its section and containerIndex the place
    // of that section among the report headers.
    FVObjectPath path = memo->Path();
    EXPECT_EQ(path.kind, fvpkReportHeaderBox);
    EXPECT_EQ(path.index, 1);
    EXPECT_EQ(path.containerIndex, 1);
    EXPECT_EQ(path.controlType, fvctMemoBox);
    EXPECT_EQ(root.FindByPath(path), memo);
    root.MoveReportHeader(second, 0);
    // A path is worked out from the present order and not stored in the element, so moving the
    // section changes the paths of its boxes. A path taken earlier still holds the old place.
    EXPECT_EQ(memo->Path().containerIndex, 0);
    // A section sits in no container, which its path shows as -1.
    EXPECT_EQ(second->Path(), (FVObjectPath{fvpkReportHeader, 0, -1, 0}));
}

TEST(ReportDesign, TransfersThatFailThrowAndLeaveTheProxyUsable) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(Headers(Box("StaticBox", "A"))));
    IFolvoReport* proxy = fixture.Core().ProxyReport();
    ASSERT_NE(proxy, nullptr);
    // No report, or an object that does not save: no bytes are ever used.
    EXPECT_THROW(SaveTransfer(nullptr, {}), FVReuse::CFVException);
    EXPECT_THROW(SaveTransfer(proxy, {nullptr}), FVReuse::CFVException);
    // Bytes that are no transfer do not load into an object.
    CComPtr<IFolvoReport> scratch = NewReport();
    // The query gives a null pointer if the report does not offer the interface, so it is checked
    // before it is used for loading.
    CComQIPtr<IFVObject> object(scratch.p);
    ASSERT_TRUE(object);
    const std::string garbage = "no transfer at all";
    // The loader is local to the block, so it is destroyed as the exception leaves, before the
    // snapshot below needs the proxy.
    EXPECT_THROW(
        {
            CFVLoadTransfer load(proxy, reinterpret_cast<const BYTE*>(garbage.data()),
                                 static_cast<ULONG>(garbage.size()));
            load.Load(object);
        },
        FVReuse::CFVException);
    // Each failure ended its transfer: the proxy still takes a snapshot.
    EXPECT_FALSE(fixture.Root().ReportHeaders()[0]->SaveSnapshot().IsEmpty());
}

TEST(ReportDesign, PathsThatFindNothingGiveNull) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(Headers(Box("StaticBox", "A")) + ParametersText({"P"})));
    CFVReportDesign& root = fixture.Root();
    // The report has one header with one box and one parameter, and no grid or other sections. The
    // paths therefore miss in different ways: an index past the end or below 0, a container that
    // is absent, a section or grid that does not exist, and the kinds 25 and -1, which belong to
    // nothing.
    const FVObjectPath paths[] = {
        {fvpkReportHeader, 1, -1, 0},
        {fvpkReportHeader, -1, -1, 0},
        {fvpkReportFooter, 0, -1, 0},
        {fvpkPageHeader, -1, -1, 0},
        {fvpkDetailGrid, -1, -1, 0},
        {fvpkColumn, 0, -1, 0},
        {fvpkField, 3, -1, 0},
        {fvpkRecordset, -1, -1, 0},
        {fvpkParameter, 1, -1, 0},
        {fvpkParameter, -5, -1, 0},
        {fvpkReportHeaderBox, 1, 0, 1},
        {fvpkReportHeaderBox, 0, 4, 1},
        {fvpkReportHeaderBox, 0, -1, 1},
        {fvpkPageHeaderBox, 0, -1, 1},
        {fvpkReportFooterBox, 0, 0, 1},
        {fvpkContentCellBox, 0, 0, 1},
        {fvpkGroupHeaderBox, 0, 0, 1},
        {25, 0, 0, 0},
        {-1, 0, 0, 0},
        {fvpkTitleCell, 0, -1, 0},
    };
    for (const FVObjectPath& path : paths)
        EXPECT_EQ(root.FindByPath(path), nullptr) << path.kind << " " << path.index;
    // Two paths that do lead somewhere, so that a lookup returning null for everything would not
    // pass.
    EXPECT_NE(root.FindByPath({fvpkReportHeaderBox, 0, 0, 1}), nullptr);
    EXPECT_NE(root.FindByPath({fvpkParameter, 0, -1, 0}), nullptr);
    // Nothing is made at a place past the end of its list.
    EXPECT_EQ(root.RecreateByPath({fvpkReportHeaderBox, 5, 0, 1}), nullptr);
    EXPECT_EQ(root.RecreateByPath({fvpkReportHeaderBox, 0, 0, 11}), nullptr);
    EXPECT_EQ(root.RecreateByPath({fvpkParameter, 9, -1, 0}), nullptr);
    // A failed attempt must not leave a new box or parameter behind in the lists.
    EXPECT_EQ(root.ReportHeaders()[0]->Controls().GetControlCount(), 1);
    EXPECT_EQ(root.Parameters().size(), 1u);
}

TEST(ReportDesign, SaveWithoutChildrenWritesOnlyTheReport) {
    DesignerFixture fixture;
    fixture.Attach(
        ReportText(Headers(Box("StaticBox", "A")) + ParametersText({"P"}), "Title='T'\n"));
    // The target starts with a parameter of its own, so the test also shows what saving the report
    // alone does to items already there.
    CComPtr<IFolvoReport> target = ReportFromTemplate(ReportText(ParametersText({"Q"})));
    fixture.Root().Save(target, kElementAlone);
    const std::string text = TemplateOf(target);
    EXPECT_NE(text.find("Title='T'"), std::string::npos);
    // Neither the box and the parameter of the source nor the Q of the target remain in the text.
    EXPECT_EQ(text.find("Item"), std::string::npos) << text;
}

// Every section keeps its name through the design and a post: the page header and footer
// too, which templates name though the Inspector offers no row for it.
TEST(ReportDesign, PostedSectionsKeepTheirNames) {
    // The report header has an empty set of keys on purpose, and the sections stand in an order
    // that differs from the one shown on screen.
    DesignerFixture fixture;
    fixture.Attach(ReportText("Items Section\n" + SectionText("ReportFooter", "Name='Sum'\n") +
                              SectionText("PageFooter", "Name='Foot'\n") +
                              SectionText("ReportHeader", "") +
                              SectionText("PageHeader", "Name='Head'\n") + "End\n"));
    // Captions follow the language of the designer; this asks for the English ones the table
    // expects.
    fixture.Designer().put_AsNativeUI(FALSE);
    ASSERT_EQ(fixture.Designer().Post(), S_OK);
    struct Expected {
        FVSectionType type;
        const char* name;
        const char* caption;
    };
    // In the order the report held them.
    const Expected expected[] = {
        {fvstReportFooter, "Sum", "Sum:ReportFooter"},
        {fvstPageFooter, "Foot", "Foot:PageFooter"},
        {fvstReportHeader, "", "ReportHeader"},
        {fvstPageHeader, "Head", "Head:PageHeader"},
    };
    // Read from the engine's report and not from the design, so the names are checked after they
    // have gone through the post.
    CComPtr<IFVSections> sections =
        GetEngineChild<IFVSections>(fixture.Report(), &IFolvoReport::get_Sections);
    ASSERT_EQ(GetEngineValue(sections.p, &IFVSections::get_Count, LONG(0)), 4);
    const CFVReportDesign& root = fixture.Root();
    // Lined up with the expected entries, so that one index serves the engine's section, its
    // design and its entry.
    const CFVSectionDesign* designs[] = {root.ReportFooters()[0].get(), root.PageFooter(),
                                         root.ReportHeaders()[0].get(), root.PageHeader()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].caption);
        CComPtr<IFVSection> section;
        // The engine counts its items from 1.
        ASSERT_EQ(sections->get_Item(CComVariant(i + 1), &section), S_OK);
        // The fallback is a type that none of the entries expects, so a failed read cannot pass
        // for a match.
        EXPECT_EQ(GetEngineValue(section.p, &IFVSection::get_SectionType, fvstColumnTitle),
                  expected[i].type);
        // A section without a name keeps it empty, unlike a box, which is given the next free name
        // on loading.
        EXPECT_EQ(std::string(GetEngineText(section.p, &IFVSection::get_Name)), expected[i].name);
        // The caption is the name, a colon and the type, or the type alone where there is no name.
        EXPECT_EQ(designs[i]->GetCaption(), expected[i].caption);
    }
    fixture.Designer().put_AsNativeUI(TRUE);
    // The caption is made when it is asked for, so the change of language shows without loading
    // the report again.
    EXPECT_EQ(fixture.Root().ReportHeaders()[0]->GetCaption(), "报表头");
}

} // namespace
} // namespace fvdestest
