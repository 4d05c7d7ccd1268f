// Column adapt strategies on plain column widths: the bands each method makes, and the method a
// grid's settings leave.
#include "engine/generate/ColumnAdaptStrategy.h"

#include "reuse/FVException.h"

#include <gtest/gtest.h>

using fvegn::FVColumnArrangement;
using fvegn::FVColumnBand;

namespace {

FVColumnArrangement Columns(std::vector<int> widths, int available, bool center = false) {
    FVColumnArrangement columns;
    columns.widths = std::move(widths);
    columns.available = available;
    columns.centerView = center;
    return columns;
}

TEST(ColumnAdaptStrategyTest, BandsOfEachMethod) {
    struct Case {
        int method;
        std::vector<int> widths;
        int available;
        std::vector<FVColumnBand> bands;
        std::vector<int> widthsAfter;
        int xOffset;
    };
    const Case cases[] = {
        // The last column that reaches the body's edge is cut there; later ones are dropped.
        {1, {100, 100, 100}, 250, {{250, 0, 2}}, {100, 100, 100}, 0},
        {2, {100, 100, 100}, 250, {{200, 0, 1}, {100, 2, 2}}, {100, 100, 100}, 0},
        // A column that brings the sum to the width exactly starts the next band.
        {2, {100, 150, 100}, 250, {{100, 0, 0}, {150, 1, 1}, {100, 2, 2}}, {100, 150, 100}, 0},
        // A column wider than the body is a band of its own.
        {2, {300, 100}, 250, {{300, 0, 0}, {100, 1, 1}}, {300, 100}, 0},
        // Scaled to the width, the last column taking what is left.
        {4, {100, 100, 101}, 200, {{200, 0, 2}}, {66, 66, 68}, 0},
        {4, {50, 50}, 200, {{200, 0, 1}}, {100, 100}, 0},
        // Columns that fit are centred in what is left.
        {fvegn::kColumnsFitMethod, {100, 50}, 250, {{150, 0, 1}}, {100, 50}, 50},
    };
    for (const Case& c : cases) {
        FVColumnArrangement columns = Columns(c.widths, c.available, true);
        fvegn::CreateColumnAdaptStrategy(c.method)->ComputeColumnBands(columns);
        EXPECT_EQ(columns.bands, c.bands) << c.method;
        EXPECT_EQ(columns.widths, c.widthsAfter) << c.method;
        EXPECT_EQ(columns.xOffset, c.xOffset) << c.method;
    }
}

// The columns under one group title go to the next band together rather than split, so that
// the title is never cut at the band's edge; a run that starts its band is split as any.
TEST(ColumnAdaptStrategyTest, BandsKeepTheColumnsOfAGroupTitleTogether) {
    struct Case {
        std::vector<std::pair<int, int>> keptTogether;
        std::vector<FVColumnBand> bands;
    };
    const Case cases[] = {
        {{}, {{200, 0, 1}, {200, 2, 3}}},
        {{{1, 2}}, {{100, 0, 0}, {200, 1, 2}, {100, 3, 3}}},
        {{{0, 2}}, {{200, 0, 1}, {200, 2, 3}}},
        {{{2, 3}}, {{200, 0, 1}, {200, 2, 3}}},
    };
    for (const Case& c : cases) {
        FVColumnArrangement columns = Columns({100, 100, 100, 100}, 250);
        columns.keptTogether = c.keptTogether;
        fvegn::CreateColumnAdaptStrategy(2)->ComputeColumnBands(columns);
        EXPECT_EQ(columns.bands, c.bands) << c.keptTogether.size();
    }
}

TEST(ColumnAdaptStrategyTest, ColumnsStartWhereTheLeftBorderEnds) {
    FVColumnArrangement columns = Columns({100, 150, 100}, 250);
    columns.leftBorder = 2;
    fvegn::CreateColumnAdaptStrategy(3)->ComputeColumnBands(columns);
    EXPECT_EQ(columns.x, (std::vector<int>{2, 102, 252}));
}

TEST(ColumnAdaptStrategyTest, RepeatedFixedColumnsMustLeaveRoom) {
    FVColumnArrangement columns = Columns({150, 100, 100}, 250);
    columns.fixCols = 1;
    EXPECT_NO_THROW(fvegn::CreateColumnAdaptStrategy(5)->ComputeColumnBands(columns));
    columns = Columns({250, 100}, 250);
    columns.fixCols = 1;
    EXPECT_THROW(fvegn::CreateColumnAdaptStrategy(5)->ComputeColumnBands(columns),
                 FVReuse::CFVException);
}

TEST(ColumnAdaptStrategyTest, TheMethodAGridLeaves) {
    struct Case {
        int method;
        bool occupying;
        int pageColumns;
        int fixCols;
        int available;
        int adjusted;
        int direction;
    };
    const Case cases[] = {
        {6, false, 1, 0, 300, fvegn::kColumnsFitMethod, 2}, // shrink only what is too wide
        {6, false, 1, 0, 200, 4, 2},
        {4, false, 1, 0, 300, 4, 2}, // resize always scales
        {5, false, 1, 0, 200, 3, 2}, // no fixed columns: to new page
        {5, false, 2, 1, 200, 1, 2}, // page columns: discard
        {3, false, 2, 0, 200, 1, 2},
        {2, true, 2, 0, 200, 1, 1}, // occupying headers: no wrap, down then across
    };
    for (const Case& c : cases) {
        fvegn::FVAdaptMethodInputs inputs;
        inputs.method = c.method;
        inputs.occupyingHeaders = c.occupying;
        inputs.pageColumnCount = c.pageColumns;
        inputs.pageColumnDirection = 2;
        inputs.fixCols = c.fixCols;
        inputs.columnCount = 3;
        inputs.available = c.available;
        inputs.totalWidth = 250;
        EXPECT_EQ(fvegn::AdjustColumnAdaptMethod(inputs), c.adjusted) << c.method;
        EXPECT_EQ(inputs.pageColumnDirection, c.direction) << c.method;
    }
}

} // namespace
