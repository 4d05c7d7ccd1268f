// Data objects through the clipboard and drag and drop: formats by name, object images, pastes
// into the same and another document with fresh ids, and payloads that are not what their format
// says refused with their message and nothing inserted.
#include "CommonTestSupport.h"
#include "PayloadSupport.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/ObjectTransfer.h"

#include "platform/base/File.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"

using namespace commontest;
using namespace payloadtest;

namespace {

// Holds two separate documents built by the same call, so each paste can be tried on the document
// the object came from and on another one.
class ClipboardHelperTest : public CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        source = MakeDocument();
        target = MakeDocument();
    }

    std::unique_ptr<CLombDoc> source;
    std::unique_ptr<CLombDoc> target;
};

// The helper's list is an order of preference: GetAvailableFormat goes by it and not by the order
// in which the data object was filled.
TEST_F(ClipboardHelperTest, FormatsAreFoundInTheOrderTheyWereAdded) {
    CClipboardHelper helper;
    // The refused empty name takes no place in the list, which is why CF_TEXT is found at index 0
    // below.
    EXPECT_FALSE(helper.AddFormat(""));
    ASSERT_TRUE(helper.AddFormat("CF_TEXT"));
    EXPECT_EQ(helper.GetFormatId(0), CF_TEXT);
    ASSERT_TRUE(helper.AddTreeFormats());
    // CF_TEXT and eleven tree formats make twelve, so the tree formats fill indexes 1 to 11.
    EXPECT_EQ(helper.GetFormatCount(), 12);
    EXPECT_EQ(helper.GetFormatName(1), "Tarn_clb");
    EXPECT_EQ(helper.GetFormatName(11), "Tarn_zcarray");

    CComPtr<IDataObject> data;
    ui::CreateDataObject(&data);
    EXPECT_EQ(helper.GetAvailableFormat(data), "");
    // Tarn_qfb goes in first, yet Tarn_clb is the answer, because it stands earlier in the
    // helper's list.
    ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tarn_qfb")), "x");
    ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tarn_clb")), "x");
    EXPECT_EQ(helper.GetAvailableFormat(data), "Tarn_clb");

    // Copying under the name "CF_TEXT" offers a private format of that name, not text.
    ASSERT_TRUE(CClipboardHelper::CopyObject(TRUE, "CF_TEXT", source->m_arrQfb[0], nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat("CF_TEXT")));
}

TEST_F(ClipboardHelperTest, ObjectsArePastedWithFreshIdsIntoTheSameOrAnotherDocument) {
    // The source is pasted into first and has grown by the second pass. The copied objects are
    // therefore taken from index 0 of its lists, and the expected ids are read just before each
    // paste.
    for (CLombDoc* into : {source.get(), target.get()}) {
        SCOPED_TRACE(into == source.get() ? "same document" : "other document");
        // The flag is cleared before each kind of object, so that finding it set afterwards is due
        // to that paste alone.
        into->SetModifiedFlag(FALSE);

        // A sub-project with its tree of items and quota rows.
        const zxm& line = *source->m_arrZxm[0];
        ASSERT_TRUE(CClipboardHelper::CopyObject(TRUE, kFormatZxm, source->m_arrZxm[0], nullptr));
        // Both counters are read before the paste, which moves them on; the pasted sub-project and
        // its first item must have taken these values.
        const int nextZxm = into->m_nNextZxmId;
        const int nextXm = into->m_nNextXmId;
        // Without a data object the paste reads the clipboard. Position 1 puts the copy behind the
        // original, so index 0 is still the original in either document.
        zxm* pasted = transfer::PasteSubProject(*into, nullptr, 1);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(into->m_arrZxm[1], pasted);
        EXPECT_EQ(pasted->m_nId, nextZxm);
        EXPECT_EQ(pasted->m_strName, line.m_strName);
        ASSERT_EQ(pasted->m_xms.GetSize(), 2);
        EXPECT_EQ(pasted->m_xms.GetAt(0)->m_nId, nextXm);
        const xm& child = *pasted->m_xms.GetAt(0)->m_xms.GetAt(0);
        ASSERT_EQ(child.m_arrDe.GetSize(), 2);
        EXPECT_EQ(child.m_arrDe[0]->m_strQuotaNo, "YX4-1");
        EXPECT_FLOAT_EQ(child.m_arrDe[0]->m_fQuantity, 12.5f);
        // Ids are renewed down to the quota rows; a row that kept its id would clash with the
        // original in the same document.
        EXPECT_NE(child.m_arrDe[0]->m_nId, line.m_xms.GetAt(0)->m_xms.GetAt(0)->m_arrDe[0]->m_nId);
        EXPECT_TRUE(into->IsModified());

        // A project item, appended to the second sub-project's items.
        into->SetModifiedFlag(FALSE);
        ASSERT_TRUE(CClipboardHelper::CopyObject(TRUE, kFormatXm, line.m_xms.GetAt(0), nullptr));
        // The item goes into the last sub-project and not the one it was copied from, and is then
        // looked for at the end of that list.
        xms& items = into->m_arrZxm[into->m_arrZxm.GetSize() - 1]->m_xms;
        xm* item = transfer::PasteProjectItem(*into, items);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(items.GetAt(items.GetSize() - 1), item);
        EXPECT_EQ(item->m_strName, "架线工程");
        EXPECT_EQ(item->m_xms.GetSize(), 1);
        EXPECT_TRUE(into->IsModified());

        // A fee table with its fee items, under the next fee-table id.
        into->SetModifiedFlag(FALSE);
        ASSERT_TRUE(CClipboardHelper::CopyObject(TRUE, kFormatQfb, source->m_arrQfb[0], nullptr));
        const int nextQfb = into->m_nNextQfbId;
        qfb* fees = transfer::PasteFeeTable(*into);
        ASSERT_NE(fees, nullptr);
        EXPECT_EQ(fees->m_nId, nextQfb);
        EXPECT_EQ(into->m_nNextQfbId, nextQfb + 1);
        ASSERT_EQ(fees->m_arrQf.GetSize(), 3);
        EXPECT_EQ(fees->m_arrQf[2]->m_strFormula, "(ZJF+JJF)*0.05");
        // Comparing images covers whatever a fee item writes, without naming its fields one by
        // one.
        EXPECT_EQ(ImageOf(*fees->m_arrQf[1]), ImageOf(*source->m_arrQfb[0]->m_arrQf[1]));
        EXPECT_TRUE(into->IsModified());
    }
    // A refused paste shows a message box, so an empty list means that none was refused on either
    // pass.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(ClipboardHelperTest, ADraggedObjectIsReadByTheDropTarget) {
    // A drag that no target takes offers the payload and reports no effect.
    DROPEFFECT effect = DROPEFFECT_MOVE;
    // Escape cancels an OLE drag. It is pressed once the drag is waiting for input, and without it
    // the call would have nothing to end it.
    driver.WhenStalled([&] { driver.KeyDown(VK_ESCAPE); });
    ASSERT_TRUE(CClipboardHelper::CopyObject(FALSE, kFormatXm, source->m_arrZxm[0]->m_xms.GetAt(1),
                                             &effect));
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Neither clipboard nor drag: nothing is offered, yet the image could be written.
    EXPECT_TRUE(CClipboardHelper::CopyObject(FALSE, kFormatXm, source->m_arrZxm[0], nullptr));
    EXPECT_FALSE(CClipboardHelper::CopyObject(TRUE, kFormatXm, nullptr, nullptr));
}

// Each bad payload goes to the paste function of its format and must end alike: a null result,
// exactly one message box with that format's text, and an unchanged target.
TEST_F(ClipboardHelperTest, ABadPayloadIsRefusedWithItsMessageAndNothingInserted) {
    const std::string itemImage = ImageOf(*source->m_arrZxm[0]->m_xms.GetAt(0));
    const std::string tableImage = ImageOf(*source->m_arrQfb[0]);
    // An empty table's image ends with its two counts; the second says two billion fee items.
    qfb empty(1, "空表");
    std::string bigCount = ImageOf(empty);
    bigCount.replace(bigCount.size() - 2, 2, std::string("\xff\xff\xff\xff\xff\x7f", 6));
    struct Case {
        const char* what;
        const char* format;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty payload", kFormatZxm, "", "Drop failed"},
        {"an item's image offered as a sub-project", kFormatZxm, itemImage, "Drop failed"},
        {"cut short", kFormatXm, itemImage.substr(0, itemImage.size() / 2),
         "MY_XM Drop failed"},
        {"a table's image offered as an item", kFormatXm, tableImage, "MY_XM Drop failed"},
        {"garbage", kFormatQfb, std::string(64, '\xff'), "MY_QFB Drop failed"},
        {"a count beyond the payload", kFormatQfb, bigCount, "MY_QFB Drop failed"},
    };
    // The image is taken once and compared after the last case, so a change left by any case shows
    // up even if the modified flag was not set.
    const std::string before = ImageOf(*target);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Message boxes add up over the cases, so the count is taken anew and one more is expected
        // each time.
        const size_t boxes = driver.MessageBoxes().size();
        CComPtr<IDataObject> data = Offering(test.format, test.bytes);
        // The three paste functions return pointers to different classes; only null or not matters
        // here.
        void* inserted = nullptr;
        if (test.format == kFormatZxm)
            inserted = transfer::PasteSubProject(*target, data);
        else if (test.format == kFormatXm)
            inserted = transfer::PasteProjectItem(*target, target->m_arrZxm[1]->m_xms, data);
        else
            inserted = transfer::PasteFeeTable(*target, data);
        EXPECT_EQ(inserted, nullptr);
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, test.message);
    }
    EXPECT_EQ(ImageOf(*target), before);
    EXPECT_FALSE(target->IsModified());
}

// PasteObject fails here in three ways: with nothing on the clipboard, with a format the clipboard
// was not given, and with no object to read into.
TEST_F(ClipboardHelperTest, PastingFromAnEmptyClipboardOrTheWrongClassFails) {
    OleSetClipboard(nullptr);
    xm item;
    EXPECT_FALSE(CClipboardHelper::PasteObject(&item, nullptr, kFormatXm));
    // The fee table is offered under kFormatClb only, so the request for kFormatQfb finds no data,
    // while the null object fails although its format is there.
    ASSERT_TRUE(CClipboardHelper::CopyObject(TRUE, kFormatClb, source->m_arrQfb[0], nullptr));
    clb table;
    EXPECT_FALSE(CClipboardHelper::PasteObject(&table, nullptr, kFormatQfb));
    EXPECT_FALSE(CClipboardHelper::PasteObject(nullptr, nullptr, kFormatClb));
}

} // namespace
