// Measuring with the installed fonts (fonts-noto-cjk, fonts-liberation2, fonts-hanazono) through
// the alias table.
#include "GdiTestSupport.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/PangoLayouts.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/TextCacheSweep.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextGlyphs.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gdi::test;

TEST(FontAliasTest, MapsTheFacesOfDocuments) {
    // Every chain ends in the font of the rare ideographs.
    const std::string rare = ", HanaMinA, HanaMinB";
    EXPECT_EQ(gdi::FontFamilyFor("宋体", GB2312_CHARSET), "Noto Serif CJK SC" + rare);
    EXPECT_EQ(gdi::FontFamilyFor("楷体_GB2312", GB2312_CHARSET), "Noto Serif CJK SC" + rare);
    EXPECT_EQ(gdi::FontFamilyFor("黑体", GB2312_CHARSET), "Noto Sans CJK SC" + rare);
    EXPECT_EQ(gdi::FontFamilyFor("arial", ANSI_CHARSET),
              "Liberation Sans, Noto Sans CJK SC" + rare);
    EXPECT_EQ(gdi::FontFamilyFor("Times New Roman", 0),
              "Liberation Serif, Noto Serif CJK SC" + rare);
    EXPECT_EQ(gdi::FontFamilyFor("Courier New", 0),
              "Liberation Mono, Noto Sans Mono CJK SC" + rare);
    // Unknown faces by character set.
    EXPECT_EQ(gdi::FontFamilyFor("方正小标宋", GB2312_CHARSET), "Noto Serif CJK SC" + rare);
    EXPECT_EQ(gdi::FontFamilyFor("Unknown Face", ANSI_CHARSET),
              "Liberation Sans, Noto Sans CJK SC" + rare);
    EXPECT_TRUE(gdi::HasCjkMetrics("新宋体", GB2312_CHARSET));
    EXPECT_FALSE(gdi::HasCjkMetrics("Tahoma", ANSI_CHARSET));
}

class RealFontsTest : public ::testing::Test {
protected:
    void SetUp() override { gdi::SetTextMeasurer(nullptr); }

    TEXTMETRIC Metrics(HFONT font) {
        HGDIOBJ old = SelectObject(m_dc, font);
        TEXTMETRIC tm;
        GetTextMetrics(m_dc, &tm);
        SelectObject(m_dc, old);
        return tm;
    }

    int Width(HFONT font, const char* text) {
        HGDIOBJ old = SelectObject(m_dc, font);
        SIZE size{};
        GetTextExtentPoint32(m_dc, text, -1, &size);
        SelectObject(m_dc, old);
        return size.cx;
    }

    OwnedDC m_dc{gdi::CreateRecordingDC()};
};

TEST_F(RealFontsTest, ChineseFacesHaveAnEmHighCellAndEmWideCharacters) {
    OwnedObject song(MakeFont(-12, "宋体"));
    HFONT font = static_cast<HFONT>(song.get());
    TEXTMETRIC tm = Metrics(font);
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(Width(font, "送电线路"), 48);
    // A positive height is the cell, the same as the em for these faces.
    OwnedObject cell(MakeFont(12, "宋体"));
    EXPECT_EQ(Metrics(static_cast<HFONT>(cell.get())).tmHeight, 12);
}

TEST_F(RealFontsTest, LatinFacesMeasureLikeTheFacesTheyStandFor) {
    // Liberation Sans has Arial's metrics: "Hello" is 2.278 em wide, the cell 1.117 em high.
    OwnedObject arial(MakeFont(-100, "Arial"));
    HFONT font = static_cast<HFONT>(arial.get());
    EXPECT_NEAR(Width(font, "Hello"), 228, 1);
    TEXTMETRIC tm = Metrics(font);
    EXPECT_NEAR(tm.tmAscent, 91, 1);
    EXPECT_NEAR(tm.tmDescent, 21, 1);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 100);
    EXPECT_GE(tm.tmExternalLeading, 0);
    // Widths are additive: measuring pieces gives the whole.
    EXPECT_NEAR(Width(font, "He") + Width(font, "llo"), Width(font, "Hello"), 1);
    // Chinese characters in a Latin face come from the CJK fallback, one em wide.
    EXPECT_NEAR(Width(font, "中文"), 200, 1);
    // A positive height is the cell: the em is smaller.
    OwnedObject byCell(MakeFont(tm.tmHeight, "Arial"));
    EXPECT_NEAR(Metrics(static_cast<HFONT>(byCell.get())).tmHeight, tm.tmHeight, 1);
    // Bold is wider.
    OwnedObject bold(MakeFont(-100, "Arial", FW_BOLD));
    EXPECT_GT(Width(static_cast<HFONT>(bold.get()), "Hello"), Width(font, "Hello"));
}

TEST_F(RealFontsTest, DrawTextWrapsWithRealWidths) {
    OwnedObject song(MakeFont(-12, "宋体"));
    HGDIOBJ old = SelectObject(m_dc, song.get());
    RECT rect{0, 0, 50, 0};
    // Four characters of 12 pixels fit in 50.
    EXPECT_EQ(DrawText(m_dc, "本工程为送电线路工程", -1, &rect, DT_CALCRECT | DT_WORDBREAK), 36);
    EXPECT_EQ(rect.right, 48);
    SelectObject(m_dc, old);
}

// Large text is drawn from its outlines, and text taller than the rasterizer sizes faces (65,535
// pixels to the em) as well: a window on the middle of a black square of each size is dark.
TEST_F(RealFontsTest, TextOfTheLargestSizesIsDrawn) {
    for (int em : {1000, 60000, 100000}) {
        OwnedObject song(MakeFont(-em, "宋体"));
        OwnedDC dc(gdi::CreateImageDC(gdi::Image::Create(100, 100)));
        RECT all{0, 0, 100, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, song.get());
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 50 - em / 2, 50 - em / 2, "■", 3);
        int dark = 0;
        for (int y = 0; y < 100; y += 10) {
            for (int x = 0; x < 100; x += 10)
                dark += GetPixel(dc, x, y) == RGB(0, 0, 0);
        }
        EXPECT_EQ(dark, 100) << em;
    }
}

// Text longer than pango's positions reach at the shaped em (some 8,000 characters of an em)
// is drawn where it is measured: its start, its end and a box that shows some of its middle
// each show ink, and none falls left of where the text starts.
TEST_F(RealFontsTest, VeryLongTextIsDrawnWhereItIsMeasured) {
    OwnedObject song(MakeFont(-12, "宋体"));
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += i % 2 ? "线" : "送";
    SIZE size{};
    {
        HGDIOBJ old = SelectObject(m_dc, song.get());
        GetTextExtentPoint32(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(m_dc, old);
    }
    ASSERT_EQ(size.cx, 20000 * 12);
    const struct {
        const char* shown;
        int x;
    } cases[] = {{"its start", 30}, {"its end", 200 - size.cx}, {"its middle", 100 - size.cx / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        OwnedDC dc(gdi::CreateImageDC(gdi::Image::Create(200, 20)));
        RECT all{0, 0, 200, 20};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, song.get());
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, c.x, 4, text.c_str(), static_cast<int>(text.size()));
        int inkLeft = 0;
        int inkShown = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool ink = GetPixel(dc, x, y) != RGB(255, 255, 255);
                (x < c.x ? inkLeft : inkShown) += ink;
            }
        EXPECT_EQ(inkLeft, 0);
        EXPECT_GT(inkShown, 200);
    }
}

// A screen paints the same texts again and again: the layouts kept for drawing them stay laid
// out from one paint to the next, each paint into a context of its own (as off-screen painting
// makes one) with the same scale and font options.
TEST_F(RealFontsTest, PaintingKeepsTheLayoutsOfItsTexts) {
    OwnedObject song(MakeFont(-12, "宋体"));
    auto paint = [&] {
        OwnedDC dc(gdi::CreateImageDC(gdi::Image::Create(200, 100)));
        HGDIOBJ old = SelectObject(dc, song.get());
        for (const char* text : {"序号", "项目名称", "铁塔组立 12 号", "1,234.50"}) {
            RECT cell{0, 0, 120, 20};
            DrawText(dc, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        SelectObject(dc, old);
    };
    paint();
    const unsigned serial = gdi::detail::RenderContextSerial();
    paint();
    paint();
    EXPECT_EQ(gdi::detail::RenderContextSerial(), serial);
}

// A layout at the shaped em, as text is drawn: its length in device units at this em.
double AtEm(double pangoUnits, double em) {
    return pangoUnits / PANGO_SCALE * (em / gdi::detail::kShapedEm);
}

TEST_F(RealFontsTest, AdvancesEndWhereALayoutPutsTheClusters) {
    // Text is measured item by item; a layout of the whole text at the shaped em, as text is
    // drawn, places the clusters at the same pens scaled to the text's size: kerning, ligatures,
    // fallback fonts and text running right to left alike.
    PangoContext* context = gdi::detail::NewDrawingContext();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    auto measurer = gdi::RealTextMeasurer();
    const std::pair<const char*, double> fonts[] = {
        {"宋体", 13}, {"Arial", 13}, {"Times New Roman", 100}};
    for (const auto& [face, em] : fonts) {
        for (const std::string text : {"AVAVA To Wa.", "office 1/2", "铁塔组立 12 号 Tower",
                                       "第1页 共2084页", "cafe\u0301 (12)[34]", "שלום abc 12"}) {
            gdi::TextFont font;
            font.face = face;
            font.emHeight = em;
            font.charset = GB2312_CHARSET;
            std::vector<int> positions;
            measurer->Advances(font, text, positions);
            gdi::detail::FontDescription description =
                gdi::detail::DescribeFont(font, gdi::detail::kShapedEm);
            pango_layout_set_font_description(layout, description.get());
            pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
            PangoRectangle extents;
            pango_layout_get_extents(layout, nullptr, &extents);
            const std::string where = std::string(face) + " " + text;
            ASSERT_EQ(positions.size(), g_utf8_strlen(text.c_str(), -1)) << where;
            EXPECT_EQ(positions.back(), std::lround(AtEm(extents.width, em))) << where;
            if (pango_layout_get_direction(layout, 0) == PANGO_DIRECTION_RTL)
                continue;
            // Each cluster's last character ends at the cluster's right edge.
            PangoLayoutIter* iter = pango_layout_get_iter(layout);
            do {
                PangoRectangle cluster;
                pango_layout_iter_get_cluster_extents(iter, nullptr, &cluster);
                const int start = pango_layout_iter_get_index(iter);
                if (start >= static_cast<int>(text.size()))
                    continue;
                PangoLayoutIter* ahead = pango_layout_iter_copy(iter);
                const int end = pango_layout_iter_next_cluster(ahead)
                                    ? pango_layout_iter_get_index(ahead)
                                    : static_cast<int>(text.size());
                pango_layout_iter_free(ahead);
                const long last = g_utf8_strlen(text.c_str(), end) - 1;
                EXPECT_EQ(positions[static_cast<size_t>(last)],
                          std::lround(AtEm(cluster.x + cluster.width, em)))
                    << where << " at byte " << start;
            } while (pango_layout_iter_next_cluster(iter));
            pango_layout_iter_free(iter);
        }
    }
    g_object_unref(layout);
    g_object_unref(context);
}

TEST_F(RealFontsTest, FiguresKeepTheGlyphsAndPlacesALayoutGivesThem) {
    // Texts of figures: the glyphs kept for the PDF writer and the pens are those of a layout of
    // the whole text at the shaped em, in Chinese and Latin faces, past the first texts of each
    // font; signs that fonts kern beside one another (".-", "//", "-,") among them.
    PangoContext* context = gdi::detail::NewDrawingContext();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    auto measurer = gdi::RealTextMeasurer();
    std::vector<std::string> texts;
    for (long i = 0; i < 90; ++i)
        texts.push_back(std::to_string(i * 7919 % 100003) + (i % 3 ? ".25" : ""));
    for (const char* text : {"11", "1.1", "-1,234.50", "12:30", "2024/1/5", "50%", "+3.5", "1/2",
                             ".5", "1:1", "7/7/77", "0,0", "-.-", "1.-", "3,-", "-/4", "7//8",
                             "/.5", "2/,", "1/-2", "-1.5", "5.0-", "1:2/3", "--1", "1%/2"}) {
        texts.push_back(text);
    }
    const std::pair<const char*, double> fonts[] = {
        {"宋体", 13}, {"黑体", 12}, {"Arial", 13}, {"Times New Roman", 100}, {"Courier New", 10}};
    for (const auto& [face, em] : fonts) {
        gdi::TextFont font;
        font.face = face;
        font.emHeight = em;
        font.charset = GB2312_CHARSET;
        gdi::detail::FontDescription description =
            gdi::detail::DescribeFont(font, gdi::detail::kShapedEm);
        pango_layout_set_font_description(layout, description.get());
        for (const std::string& text : texts) {
            std::vector<int> positions;
            const auto kept = measurer->AdvancesAndGlyphs(font, text, positions);
            pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
            const std::string where = std::string(face) + " " + text;
            ASSERT_TRUE(kept) << where;
            std::vector<std::pair<unsigned, int>> shown;
            for (GSList* run = pango_layout_get_line_readonly(layout, 0)->runs; run;
                 run = run->next) {
                const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(run->data)->glyphs;
                for (int g = 0; g < glyphs->num_glyphs; ++g)
                    shown.emplace_back(glyphs->glyphs[g].glyph, glyphs->glyphs[g].geometry.width);
            }
            std::vector<std::pair<unsigned, int>> written;
            for (const gdi::ShapedRun& run : kept->runs) {
                for (const gdi::ShapedGlyph& glyph : run.glyphs)
                    written.emplace_back(glyph.id, glyph.width);
            }
            EXPECT_EQ(written, shown) << where;
            ASSERT_EQ(positions.size(), text.size()) << where;
            PangoLayoutIter* iter = pango_layout_get_iter(layout);
            do {
                PangoRectangle cluster;
                pango_layout_iter_get_cluster_extents(iter, nullptr, &cluster);
                const int start = pango_layout_iter_get_index(iter);
                if (start < static_cast<int>(text.size())) {
                    EXPECT_EQ(positions[static_cast<size_t>(start)],
                              std::lround(AtEm(cluster.x + cluster.width, em)))
                        << where << " at " << start;
                }
            } while (pango_layout_iter_next_cluster(iter));
            pango_layout_iter_free(iter);
        }
    }
    g_object_unref(layout);
    g_object_unref(context);
}

// A face is matched once, whatever sizes its texts come in: a text of every size is shaped in the
// same font, its lengths the shaped ones scaled, and its metrics too.
TEST_F(RealFontsTest, TextOfEverySizeIsShapedInOneFace) {
    auto measurer = gdi::RealTextMeasurer();
    for (const char* face : {"宋体", "Arial"}) {
        gdi::TextFont font;
        font.face = face;
        font.charset = GB2312_CHARSET;
        font.emHeight = gdi::detail::kShapedEm;
        const std::string text = "新建列 Tower 12";
        std::vector<int> shaped;
        const auto atShapedEm = measurer->AdvancesAndGlyphs(font, text, shaped);
        const gdi::FontMetrics metrics = measurer->Metrics(font);
        ASSERT_TRUE(atShapedEm) << face;
        for (double em : {1.0, 13.0, 99.5, 1000.0, 60000.0}) {
            font.emHeight = em;
            std::vector<int> positions;
            const auto glyphs = measurer->AdvancesAndGlyphs(font, text, positions);
            const std::string where = std::string(face) + " at " + std::to_string(em);
            ASSERT_TRUE(glyphs) << where;
            ASSERT_EQ(glyphs->runs.size(), atShapedEm->runs.size()) << where;
            for (size_t r = 0; r < glyphs->runs.size(); ++r)
                EXPECT_EQ(glyphs->runs[r].face, atShapedEm->runs[r].face) << where;
            ASSERT_EQ(positions.size(), shaped.size()) << where;
            const double scale = em / gdi::detail::kShapedEm;
            for (size_t i = 0; i < positions.size(); ++i)
                EXPECT_NEAR(positions[i], shaped[i] * scale, 0.5 + scale / 2) << where << " " << i;
            EXPECT_NEAR(measurer->Metrics(font).ascent, metrics.ascent * scale, 0.5 + scale / 2)
                << where;
        }
    }
}

TEST_F(RealFontsTest, TextsNoLongerDrawnAreLetGoAndTheOthersStayAsTheyWere) {
    // A long day draws a few texts again and again and many once (file names, figures typed,
    // pages previewed once). Lookups of the ones drawn again keep them, with the same layout and
    // the same pens; the ones met once are let go, so what is kept does not grow with the day.
    PangoContext* context = gdi::detail::NewDrawingContext();
    gdi::detail::PangoLayouts layouts(context);
    auto measurer = gdi::RealTextMeasurer();
    gdi::TextFont font;
    font.face = "宋体";
    font.emHeight = 13;
    font.charset = GB2312_CHARSET;
    const std::vector<std::string> shown = {"工程名称", "单位", "m3", "合计 Total", "铁塔组立"};
    std::vector<PangoLayout*> layoutsShown;
    std::vector<std::vector<int>> pensShown;
    for (const std::string& text : shown) {
        layoutsShown.push_back(layouts.Find(font, text));
        measurer->Advances(font, text, pensShown.emplace_back());
    }
    const size_t lookups = 3 * gdi::detail::TextCacheSweep::kMinLookups;
    for (size_t i = 0; i < lookups; ++i) {
        const std::string once = "估算书" + std::to_string(i) + ".tnd";
        layouts.Find(font, once);
        std::vector<int> pens;
        if (i % 16 == 0) // shaping is dear; a few texts met once are enough beside the layouts
            measurer->Advances(font, once, pens);
        const size_t again = i % shown.size();
        ASSERT_EQ(layouts.Find(font, shown[again]), layoutsShown[again]) << shown[again];
        measurer->Advances(font, shown[again], pens);
        ASSERT_EQ(pens, pensShown[again]) << shown[again] << " after " << i;
    }
    EXPECT_LE(layouts.Size(), shown.size() + gdi::detail::TextCacheSweep::kMinLookups);
    g_object_unref(context);
}

} // namespace
