// Memory streams, property bags and placing a control in a host.
#include "ControlHostDoubles.h"

#include "platform/com/PropertyBag.h"
#include "platform/com/Stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks in-memory streams and property bags through their COM interfaces, then places a test
// control in a recording site. ReadAll rewinds a stream before reading, so it returns the content
// from the first byte, up to 64 bytes, and moves that stream's position. The control tests share a
// fixture that holds one reference each to the site and the control. HostControl joins the two,
// and the tests then look at what it left in both objects, on success and on failure.
std::string ReadAll(IStream* stream) {
    LARGE_INTEGER start;
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::string bytes(64, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    bytes.resize(read);
    return bytes;
}

TEST(Stream, ReadsWritesSeeksAndShares) {
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnMemory("header", 6, &stream), S_OK);
    LARGE_INTEGER move{2};
    ULARGE_INTEGER position;
    // Seeking past the end is allowed: 6 bytes plus 2 gives position 8. The bytes between come
    // into being with the write that follows.
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 8u);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("xy", 2, &written), S_OK);
    // The explicit length 10 is needed because the literal holds NULs: 6 bytes of header, 2 of
    // gap, 2 written.
    EXPECT_EQ(ReadAll(stream), std::string("header\0\0xy", 10)); // the gap filled with zeros

    // The stream now has 10 bytes, so -11 from the end would land at -1, before the start.
    move.QuadPart = -11;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    // 7 is none of the three seek origins, so the call fails whatever the distance.
    EXPECT_EQ(stream->Seek(move, 7, &position), STG_E_INVALIDFUNCTION);
    move.QuadPart = 0x7FFFFFFF;
    // The seek only sets the position and succeeds; it is the write of a byte there that fails for
    // lack of room.
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(stream->Write("z", 1, &written), STG_E_MEDIUMFULL);

    // Cuts the 10 bytes down to "head", which the clone and copy checks below build on.
    ASSERT_EQ(stream->SetSize(ULARGE_INTEGER{4}), S_OK);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 4u);
    EXPECT_EQ(stat.type, STGTY_STREAM);

    // A clone shares the bytes and keeps its own position.
    move.QuadPart = 1;
    // Both streams start at position 1. The clone's read moves only the clone, so the original
    // still writes its "E" over the "e" at 1.
    stream->Seek(move, STREAM_SEEK_SET, nullptr);
    CComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    char byte = 0;
    ULONG read = 0;
    clone->Read(&byte, 1, &read);
    EXPECT_EQ(byte, 'e');
    stream->Write("E", 1, nullptr);
    EXPECT_EQ(ReadAll(clone), "hEad");

    CComPtr<IStream> target;
    ASSERT_EQ(CreateStreamOnMemory(nullptr, 0, &target), S_OK);
    // CopyTo starts at the source's current position, which the write above left at 2. Without the
    // rewind only "ad" would be copied. 100 is an upper limit: the copy ends after the 4 bytes
    // there are.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER copied;
    ASSERT_EQ(stream->CopyTo(target, ULARGE_INTEGER{100}, &copied, nullptr), S_OK);
    EXPECT_EQ(copied.QuadPart, 4u);
    EXPECT_EQ(ReadAll(target), "hEad");
    // From a position past the end nothing is copied.
    stream->Seek(LARGE_INTEGER{10}, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(stream->CopyTo(target, ULARGE_INTEGER{100}, &copied, nullptr), S_OK);
    EXPECT_EQ(copied.QuadPart, 0u);
    EXPECT_EQ(ReadAll(target), "hEad");
}

TEST(PropertyBag, ReadsByNameIgnoringCaseAndConverts) {
    CComPtr<IPropertyBag> bag;
    ASSERT_EQ(CreatePropertyBag(&bag), S_OK);
    CComVariant count(LONG(12));
    ASSERT_EQ(bag->Write("Count", &count), S_OK);
    CComVariant text("abc");
    ASSERT_EQ(bag->Write("Caption", &text), S_OK);

    VARIANT value;
    value.vt = VT_BSTR; // the type wanted; the rest is not read
    // An invalid pointer on purpose: a Read that cleared or followed the old value would crash
    // here.
    value.bstrVal = reinterpret_cast<BSTR>(0x1);
    ASSERT_EQ(bag->Read("COUNT", &value, nullptr), S_OK);
    EXPECT_STREQ(value.bstrVal, "12");
    VariantClear(&value);
    // VT_EMPTY asks for no conversion, so the value comes back in its stored type, a BSTR.
    value.vt = VT_EMPTY;
    ASSERT_EQ(bag->Read("caption", &value, nullptr), S_OK);
    EXPECT_EQ(value.vt, VT_BSTR);
    VariantClear(&value);
    value.vt = VT_I4;
    // The name is found but "abc" has no integer form. An unknown name gives a different error, so
    // a caller can tell the two apart.
    EXPECT_EQ(bag->Read("Caption", &value, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(bag->Read("Missing", &value, nullptr), E_INVALIDARG);
}

// Each test starts with an unattached control and site. CComPtr locals of a test body are released
// before TearDown runs.
class ControlHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateComObject(&m_site), S_OK);
        ASSERT_EQ(CreateComObject(&m_control), S_OK);
    }
    void TearDown() override {
        // Detach before the releases, so that the control lets go of the site while both objects
        // are still held here.
        m_control->SetControlSite(nullptr);
        m_control->Release();
        m_site->Release();
    }

    CRecordingSite* m_site = nullptr;
    CTestControl* m_control = nullptr;
    // Only the address matters; the value is never read by the tests.
    int m_parentWindow = 0; // stands for the host's window
};

TEST_F(ControlHostTest, TheHostGivesTheControlItsPropertiesAndAParentWindow) {
    CComPtr<IPropertyBag> properties;
    ASSERT_EQ(CreatePropertyBag(&properties), S_OK);
    // The control keeps a VARIANT_BOOL, so the number 0 has to arrive there as VARIANT_FALSE.
    CComVariant hide(LONG(0)); // a dialog template stores numbers
    properties->Write("ShowExplorer", &hide);
    CComVariant caption("设计");
    properties->Write("Caption", &caption);
    // Set before HostControl, because the design mode expected below comes from this during
    // placement.
    m_site->userMode = FALSE;

    CComPtr<IHostedControl> hosted;
    const RECT position{10, 20, 310, 220};
    ASSERT_EQ(HostControl(m_control->GetUnknown(), m_site, properties, &m_parentWindow, position,
                          &hosted),
              S_OK);
    EXPECT_EQ(m_control->showExplorer, VARIANT_FALSE);
    EXPECT_EQ(m_control->caption, "设计");
    EXPECT_EQ(m_control->Parent(), &m_parentWindow);
    EXPECT_EQ(m_control->Rect(), position);
    EXPECT_TRUE(m_control->designMode);
    HostWindowHandle window = nullptr;
    hosted->GetControlWindow(&window);
    EXPECT_NE(window, nullptr);

    // S_OK means the key was used and S_FALSE leaves it to the caller. The two calls together make
    // one offer to the site.
    EXPECT_EQ(hosted->TranslateAccelerator(CTestControl::kKeyDown, CTestControl::kTab, 0), S_OK);
    EXPECT_EQ(hosted->TranslateAccelerator(CTestControl::kKeyDown, 'A', 0), S_FALSE);
    ASSERT_EQ(m_site->offeredKeys.size(), 1u);
    EXPECT_EQ(m_site->offeredKeys[0].modifiers, KEYMOD_SHIFT);
    hosted->SetControlRect(RECT{0, 0, 5, 5});
    EXPECT_EQ(m_site->viewChanges, 1);

    // Saved properties load into a new control the same way.
    CComPtr<IPropertyBag> saved;
    ASSERT_EQ(CreatePropertyBag(&saved), S_OK);
    // The last argument asks for all properties, including those that still have their default
    // value.
    m_control->Save(saved, TRUE, TRUE);
    CTestControl* other = nullptr;
    ASSERT_EQ(CreateComObject(&other), S_OK);
    other->Load(saved, nullptr);
    EXPECT_EQ(other->caption, "设计");
    EXPECT_EQ(other->showExplorer, VARIANT_FALSE);
    other->Release();
}

TEST_F(ControlHostTest, WithoutPropertiesTheControlTakesItsDefaults) {
    CComPtr<IHostedControl> hosted;
    ASSERT_EQ(
        HostControl(m_control->GetUnknown(), m_site, nullptr, &m_parentWindow, RECT{}, &hosted),
        S_OK);
    // The opposite of the value the bag set in the test above, so that test cannot pass on
    // defaults alone.
    EXPECT_EQ(m_control->showExplorer, VARIANT_TRUE);
    EXPECT_FALSE(m_control->designMode);
}

TEST_F(ControlHostTest, AFailedPlacementDetachesTheSite) {
    m_control->failWindowCreation = true;
    CComPtr<IHostedControl> hosted;
    EXPECT_EQ(
        HostControl(m_control->GetUnknown(), m_site, nullptr, &m_parentWindow, RECT{}, &hosted),
        E_FAIL);
    EXPECT_EQ(hosted.p, nullptr);
    EXPECT_EQ(m_control->Site(), nullptr);
    // Only the fixture's own reference is left: the failed placement gave back what it had taken
    // on the site.
    EXPECT_EQ(m_site->GetRefCount(), 1u);

    // A valid COM object without the control interfaces is refused by its missing interface, not
    // by a window failure.
    CComPtr<IStream> notAControl;
    ASSERT_EQ(CreateStreamOnMemory(nullptr, 0, &notAControl), S_OK);
    EXPECT_EQ(HostControl(notAControl, m_site, nullptr, &m_parentWindow, RECT{}, &hosted),
              E_NOINTERFACE);
}

} // namespace
