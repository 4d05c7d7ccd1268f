/*
 * Checks OLE font objects and OLE colour translation against the GDI handles and colours they
 * yield. Fonts are created through OleCreateFontIndirect, changed through IFont or IFontDisp, and
 * read back as a LOGFONT from their current handle. The handles come from a shared cache that
 * counts users, so each test has to give back every font and every handle it locks or acquires.
 * The fixture checks after each test that the cache is empty. The colour test needs no font and
 * stands outside the fixture.
 */
#include "GdiTestSupport.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/OleColor.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {

using namespace gdi::test;

// The check sits in the destructor so that it runs after the test body's locals, contexts
// included, are gone. A font that a test forgets to release still holds its handle and fails here.
class FontObjectTest : public ::testing::Test {
protected:
    ~FontObjectTest() override {
        EXPECT_EQ(gdi::CachedFontHandleCount(), 0) << "a font handle was left behind";
    }

    // The size is in ten-thousandths of a point, the scale of CY, so 97500 is 9.75 points. The
    // caller owns the returned reference and must release it.
    IFont* Create(const char* name, LONGLONG size, SHORT weight = FW_NORMAL) {
        FONTDESC desc;
        desc.lpstrName = const_cast<LPOLESTR>(name);
        desc.cySize = CY{size};
        desc.sWeight = weight;
        desc.sCharset = GB2312_CHARSET;
        IFont* font = nullptr;
        EXPECT_EQ(OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&font)), S_OK);
        return font;
    }

    // The handle stays the font's own and is not released here. The LOGFONT is a copy, so it
    // remains valid after the font changes.
    static LOGFONT LogFontOf(IFont* font) {
        HFONT handle = nullptr;
        font->get_hFont(&handle);
        LOGFONT lf;
        GetObject(handle, sizeof(lf), &lf);
        return lf;
    }

    gdi::ScopedFakeTextMetrics m_metrics;
};

TEST_F(FontObjectTest, TheHandleFollowsTheProperties) {
    IFont* font = Create("宋体", 97500, FW_BOLD);
    BOOL bold = FALSE;
    font->get_Bold(&bold);
    EXPECT_TRUE(bold);
    LOGFONT lf = LogFontOf(font);
    // 9.75 × 96 / 72 = 13; the minus sign marks an em height rather than a cell height.
    EXPECT_EQ(lf.lfHeight, -13) << "9.75 points at 96 pixels per inch";
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    TEXTMETRIC tm;
    ASSERT_EQ(font->QueryTextMetrics(&tm), S_OK);
    EXPECT_EQ(tm.tmHeight, 13);

    // Bold is a view of the weight: clearing it takes the font from 700 back to 400.
    font->put_Bold(FALSE);
    SHORT weight = 0;
    font->get_Weight(&weight);
    EXPECT_EQ(weight, FW_NORMAL);
    font->put_Italic(TRUE);
    font->put_Name(CComBSTR("Arial"));
    lf = LogFontOf(font);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_STREQ(lf.lfFaceName, "Arial");

    // A printer's ratio: 600 logical units per 2540 HIMETRIC.
    font->SetRatio(600, 2540);
    // 2540 HIMETRIC are one inch, so the ratio means 600 units per inch: 9.75 × 600 / 72 = 81.25,
    // rounded to 81.
    EXPECT_EQ(LogFontOf(font).lfHeight, -81);
    EXPECT_EQ(font->put_Size(CY{0}), E_INVALIDARG);
    font->Release();
}

TEST_F(FontObjectTest, LockedHandlesOutliveChanges) {
    IFont* font = Create("宋体", 90000);
    IFont* twin = Create("宋体", 90000);
    HFONT first = nullptr;
    HFONT twinHandle = nullptr;
    font->get_hFont(&first);
    twin->get_hFont(&twinHandle);
    EXPECT_EQ(first, twinHandle) << "equal fonts share one handle";
    EXPECT_EQ(gdi::CachedFontHandleCount(), 1);

    // Selected into a context and locked, the handle survives the font's change.
    OwnedDC dc(gdi::CreateRecordingDC());
    // The lock counts as a user of its own, beside the two font objects that share the handle.
    ASSERT_EQ(font->AddRefHfont(first), S_OK);
    HGDIOBJ old = SelectObject(dc, first);
    // With the twin gone and the size changed, the lock is the only thing that keeps the first
    // handle alive.
    twin->Release();
    font->put_Size(CY{120000});
    HFONT second = nullptr;
    font->get_hFont(&second);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_FONT));
    // The context must let go of the font first, because the release below deletes it.
    SelectObject(dc, old);
    EXPECT_EQ(font->ReleaseHfont(first), S_OK);
    EXPECT_EQ(GetObjectType(first), 0u) << "deleted with its last user";
    // The handle left the cache with its last user, so a second release is refused instead of
    // lowering some other count.
    EXPECT_EQ(font->ReleaseHfont(first), E_INVALIDARG);
    font->Release();
}

// A report font drawn on a scaled screen takes the screen's size for its points; on the
// reference it is the font object's own handle.
TEST_F(FontObjectTest, AHandleForAContextFollowsItsDotsPerInch) {
    IFont* font = Create("宋体", 105000, FW_BOLD); // 10.5 points
    HFONT own = nullptr;
    font->get_hFont(&own);
    // Heights are 10.5 × dpi / 72, with halves rounded away from zero: 14 at 96, 17.5 and so 18 at
    // 120, 21 at 144, 28 at 192.
    const struct {
        int dpi;
        LONG height;
    } cases[] = {{96, -14}, {120, -18}, {144, -21}, {192, -28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        HFONT handle = gdi::AcquireFontHandle(font, c.dpi);
        ASSERT_NE(handle, nullptr);
        LOGFONT lf;
        GetObject(handle, sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_STREQ(lf.lfFaceName, "宋体");
        // Only at 96 does the request match the font's own height and share its handle; the other
        // resolutions get handles of their own.
        EXPECT_EQ(handle == own, c.dpi == 96);
        // Each acquired handle is one use to give back, even the shared one; otherwise the fixture
        // finds it in the cache.
        gdi::ReleaseFontHandle(handle);
    }
    // The font object's own handle outlives a handle for the reference given back.
    EXPECT_EQ(LogFontOf(font).lfHeight, -14);
    EXPECT_EQ(gdi::AcquireFontHandle(nullptr, 144), nullptr);
    font->Release();
}

TEST_F(FontObjectTest, ClonesCompareAndDispatch) {
    IFont* font = Create("黑体", 105000);
    font->put_Underline(TRUE);
    IFont* clone = nullptr;
    ASSERT_EQ(font->Clone(&clone), S_OK);
    EXPECT_EQ(font->IsEqual(clone), S_OK);
    clone->put_Strikethrough(TRUE);
    EXPECT_EQ(font->IsEqual(clone), S_FALSE);
    BOOL strike = TRUE;
    font->get_Strikethrough(&strike);
    EXPECT_FALSE(strike) << "the clone is a separate font";

    IFontDisp* disp = nullptr;
    ASSERT_EQ(font->QueryInterface(&disp), S_OK);
    VARIANT name;
    ASSERT_EQ(InvokeDispatch(disp, DISPID_FONT_NAME, DISPATCH_PROPERTYGET, {}, &name), S_OK);
    EXPECT_EQ(BstrView(name.bstrVal), "黑体");
    // The variant owns the returned string, so it has to be cleared.
    VariantClear(&name);
    VARIANT on;
    VariantInit(&on);
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    // VARIANT_TRUE written through the dispatch interface reaches the same weight that IFont
    // reports.
    ASSERT_EQ(InvokeDispatch(disp, DISPID_FONT_BOLD, DISPATCH_PROPERTYPUT, {on}), S_OK);
    SHORT weight = 0;
    font->get_Weight(&weight);
    EXPECT_EQ(weight, FW_BOLD);
    VARIANT size;
    InvokeDispatch(disp, DISPID_FONT_SIZE, DISPATCH_PROPERTYGET, {}, &size);
    // The size travels as currency, in the same ten-thousandths of a point as in the description.
    EXPECT_EQ(size.vt, VT_CY);
    EXPECT_EQ(size.cyVal.int64, 105000);
    disp->Release();
    clone->Release();
    font->Release();

    // Without a description: the GUI font's face at 9 points.
    IFont* standard = nullptr;
    ASSERT_EQ(OleCreateFontIndirect(nullptr, IID_IFont, reinterpret_cast<void**>(&standard)), S_OK);
    CComBSTR face;
    standard->get_Name(&face);
    EXPECT_EQ(BstrView(face), "宋体");
    standard->Release();
}

TEST(OleColorTest, TranslatesSystemColoursAndPassesColoursThrough) {
    struct Case {
        OLE_COLOR color;
        HRESULT result;
        COLORREF translated;
    };
    // A high byte of 0x80 makes the low part a system colour index, and 99 is no such index. A
    // high byte of 1 marks a palette index, which passes unchanged. 0x40 is no known kind and
    // fails.
    const Case cases[] = {
        {RGB(1, 2, 3), S_OK, RGB(1, 2, 3)},
        {0x80000000 | COLOR_WINDOW, S_OK, GetSysColor(COLOR_WINDOW)},
        {0x80000000 | COLOR_BTNFACE, S_OK, GetSysColor(COLOR_BTNFACE)},
        {0x80000000 | 99, E_INVALIDARG, 0},
        {0x01000005, S_OK, 0x01000005},
        {0x40000000, E_INVALIDARG, 0},
    };
    for (const Case& c : cases) {
        // Starting from zero lets the failing cases show that nothing was written to the result.
        COLORREF translated = 0;
        EXPECT_EQ(OleTranslateColor(c.color, nullptr, &translated), c.result) << c.color;
        EXPECT_EQ(translated, c.translated) << c.color;
    }
    // Without a place for the result the call only checks the colour.
    EXPECT_EQ(OleTranslateColor(0x80000000 | COLOR_WINDOW, nullptr, nullptr), S_OK);
}

} // namespace
