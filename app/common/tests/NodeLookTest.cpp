// The captions and images of the navigation tree's record nodes: one rule per kind of record,
// whoever makes the node.
#include "app/common/NodeLook.h"

#include "app/model/LombDoc.h"

#include <gtest/gtest.h>

using namespace nav;

namespace {

// Records are built in memory, without a tree or a window, and the caption and image computed for
// each are compared with fixed values. Items are checked twice, by their own two functions and by
// RecordLook, so both ways must agree. Sub-projects and towers are checked by their own functions,
// a fee table by RecordLook.
TEST(NodeLook, CaptionsAndImagesFollowTheRecord) {
    struct ItemCase {
        const char* seq;
        const char* formula;
        int useFormula; // the formula-calculation flag, which the caption does not read
        int kind;
        int noRollUp;
        const char* caption;
        int image;
    };
    // An item that is summed up gets image 36 + 2 × kind for the kinds listed, so kind 3 gives 42.
    const ItemCase items[] = {
        {"1", "A+B", 1, 1, 0, "1 [∑]架线", 38},
        {"", "A+B", 0, 0, 0, "[∑]架线", 36},
        {"1", "", 1, 3, 0, "1 架线", 42},
        {"", "", 0, 2, 1, "架线", 34},
        {"", "", 0, 7, 0, "架线", 0},  // a kind outside 0-3
        {"", "", 0, -1, 1, "架线", 34}, // not summed up wins over the kind
    };
    for (const ItemCase& c : items) {
        xm item(1, "架线");
        item.m_strSeq = c.seq;
        item.m_strFormula = c.formula;
        item.m_bFormula = c.useFormula;
        item.m_nKind = c.kind;
        item.m_bNoRollUp = c.noRollUp;
        EXPECT_EQ(ItemCaption(item), c.caption) << c.caption;
        EXPECT_EQ(ItemImage(item), c.image) << c.caption;
        CString caption;
        int image = -1;
        ASSERT_TRUE(RecordLook(item, caption, image));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(image, c.image);
    }
    zxm plain(6000, "一", "本体工程", 0, "");
    // The flag is set against the formula text in both sub-projects: only the text brings "[∑]".
    plain.m_bFormula = 1;
    EXPECT_EQ(SubProjectCaption(plain), "一、本体工程");
    EXPECT_EQ(SubProjectImage(plain), 28);
    zxm summed(6001, "", "静态投资", 0, "本体工程+其他费用");
    summed.m_bFormula = 0;
    summed.m_bExcluded = 1;
    EXPECT_EQ(SubProjectCaption(summed), "[∑]静态投资");
    EXPECT_EQ(SubProjectImage(summed), 44);
    gt tower(1, "ZM1");
    tower.m_nBaseCount = 12;
    EXPECT_EQ(TowerCaption(tower), "[ZM1] (12基)");
    qfb fees(1, "送电线路取费");
    CString caption;
    int image = -1;
    ASSERT_TRUE(RecordLook(fees, caption, image));
    EXPECT_EQ(caption, "送电线路取费");
    EXPECT_EQ(image, imgFeeTable);
    // A record kind without a look of its own makes RecordLook return false.
    de row(1, "YX1-1", "人力运输");
    EXPECT_FALSE(RecordLook(row, caption, image));
}

TEST(NodeLook, ItemImagesAreTheItemNodes) {
    // Sweeps every image index, so sub-project images such as 28 and 44 must be turned down.
    for (int image = 0; image < kImageCount; ++image)
        EXPECT_EQ(IsItemImage(image), image == 34 || image == 36 || image == 38 || image == 40 ||
                                           image == 42)
            << image;
}

} // namespace
