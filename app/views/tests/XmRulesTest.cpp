// The project item view's rules without windows: the tabs an item offers and its node's images.
#include "app/views/XmRules.h"
#include "app/model/ProjectStructure.h"

#include <gtest/gtest.h>

namespace {

// Sub-items rule out the quota-row tab and quota rows rule out the sub-item tab, while an item
// with neither is offered both; the item's own tab is expected for each shape.
TEST(XmRulesTest, TheTabsFollowTheItemsShape) {
    xm neither(1, "基础工程");
    xm withRows(2, "导线架设");
    withRows.m_arrDe.Add(new de(1, "YX4-1", "导线架设 LGJ-240"));
    xm withSubItems(3, "架线工程");
    withSubItems.m_xms.Add(new xm(4, "导线架设"));
    const struct {
        const char* name;
        // Held by reference, so the items built above must outlive this table.
        const xm& item;
        bool subItems, quotaRows;
    } cases[] = {
        {"neither", neither, true, true},
        {"quota rows", withRows, false, true},
        {"sub-items", withSubItems, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsXmTabAvailable(c.item, kXmItemTab)) << c.name;
        EXPECT_EQ(IsXmTabAvailable(c.item, kXmSubItemTab), c.subItems) << c.name;
        EXPECT_EQ(IsXmTabAvailable(c.item, kXmQuotaRowTab), c.quotaRows) << c.name;
    }
}

// A set no-roll-up flag decides before the category is looked at: category 2 gives 34 instead of
// 40, and 7 gives 34 instead of -1. Otherwise categories 0 to 3 give 36 + 2 * category, so 3 gives
// 42, and the values tried outside that range, 7 and -1, give -1.
TEST(XmRulesTest, TheNodeImageFollowsNoRollUpThenCategory) {
    const struct {
        int noRollUp, category, image;
    } cases[] = {
        {1, 2, 34}, {1, 7, 34}, {0, 0, 36}, {0, 1, 38},
        {0, 2, 40}, {0, 3, 42}, {0, 7, -1}, {0, -1, -1},
    };
    for (const auto& c : cases) {
        xm item(1, "导线架设");
        item.m_bNoRollUp = c.noRollUp;
        item.m_nKind = c.category;
        EXPECT_EQ(XmNodeImage(item), c.image) << c.noRollUp << "/" << c.category;
    }
}

} // namespace
