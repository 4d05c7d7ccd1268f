// Unit budget exchange files of the project item view on the sample estimate: an item written to
// a "*.dys" file and read back beside an item or as its sub-item, with new ids and its node; the
// places where an import inserts nothing, and files that do not read or cannot be written.
#include "ViewsTestSupport.h"

#include "app/common/tests/PayloadSupport.h"
#include "app/views/UnitBudgetFile.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/base/File.h"
#include "platform/base/tests/FileSizeLimit.h"

#include <set>
#include <string>

using namespace viewstest;
using payloadtest::ImageOf;

namespace {

class UnitBudgetExchangeTest : public ItemViewTest {
protected:
    // The sample's first item that holds sub-items, one of which has quota rows.
    xm* ItemWithSubItemRows() {
        return Find([](const xm& x) {
            for (int i = 0; i < x.m_xms.GetSize(); ++i)
                if (x.m_xms.GetAt(i)->m_arrDe.GetSize() > 0)
                    return true;
            return false;
        });
    }
    std::string DocImage() { return ImageOf(*doc); }
};

// Written from the item tab, the file is the item's image; read back beside the item, the copy
// follows it in its sub-project with new ids throughout, "(导入)" after its name, and its node.
// The file carries its tables' numbers alone: the fee and material tables of the copy's items
// are cleared, and one message names them.
TEST_F(UnitBudgetExchangeTest, AnItemTravelsThroughAFileAndComesBackAsACopy) {
    xm* item = ItemWithSubItemRows();
    ASSERT_NE(item, nullptr);
    Open(item);
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    const std::string path = PathOf("item.dys");
    int preset = -2;
    Exchange(ID_REC_EXPORT, path, 0, &preset);
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(FileBytes(path), ImageOf(*item));
    EXPECT_FALSE(doc->IsModified()) << "writing a file changes nothing in the document";

    std::set<int> itemIds, rowIds;
    for (int s = 0; s < doc->m_arrZxm.GetSize(); ++s)
        for (int i = 0; i < doc->m_arrZxm[s]->m_xms.GetSize(); ++i)
            CollectIds(*doc->m_arrZxm[s]->m_xms.GetAt(i), itemIds, rowIds);
    int index = -1;
    zxm* subProject = nullptr;
    for (int s = 0; s < doc->m_arrZxm.GetSize() && !subProject; ++s)
        for (int i = 0; i < doc->m_arrZxm[s]->m_xms.GetSize(); ++i)
            if (doc->m_arrZxm[s]->m_xms.GetAt(i) == item) {
                subProject = doc->m_arrZxm[s];
                index = i;
            }
    ASSERT_NE(subProject, nullptr) << "the sample's item stands in a sub-project";
    frame->requests.clear();

    Exchange(ID_REC_IMPORT, path, 0);
    ASSERT_GT(subProject->m_xms.GetSize(), index + 1);
    const xm& copy = *subProject->m_xms.GetAt(index + 1);
    EXPECT_EQ(copy.m_strName, item->m_strName + "(导入)");
    EXPECT_EQ(copy.m_xms.GetSize(), item->m_xms.GetSize());
    std::set<int> copyItems, copyRows;
    CollectIds(copy, copyItems, copyRows);
    for (int id : copyItems)
        EXPECT_EQ(itemIds.count(id), 0u) << "item id " << id;
    for (int id : copyRows)
        EXPECT_EQ(rowIds.count(id), 0u) << "row id " << id;
    std::set<int> sourceItems, sourceRows;
    CollectIds(*item, sourceItems, sourceRows);
    EXPECT_EQ(copyItems.size(), sourceItems.size());
    EXPECT_EQ(copyRows.size(), sourceRows.size());
    EXPECT_TRUE(doc->IsModified());
    const auto inserted = frame->Of("insert");
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].record, &copy);
    EXPECT_EQ(inserted[0].parent, subProject);
    EXPECT_EQ(inserted[0].after, item);
    for (int i = 0; i < copy.m_xms.GetSize(); ++i) {
        EXPECT_EQ(copy.m_xms.GetAt(i)->m_nQfbId, -1);
        EXPECT_EQ(copy.m_xms.GetAt(i)->m_nClbId, -1);
    }
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "交换文件只记有所用表的编号，没有表名，下列引用对应不到本文档的表，已清除，"
              "计算时不再计入，请重新选择：\n取费方案（编号1）：项目“导线架设”、“避雷线架设”、"
              "“跨越架设”\n装材表（编号3）：项目“导线架设”");
}

// On the quota-row tab the dialog opens with the item chosen, so OK writes it.
TEST_F(UnitBudgetExchangeTest, ExportingFromTheQuotaRowTabWritesTheItem) {
    xm* item = Find([](const xm& x) { return x.m_arrDe.GetSize() > 0; });
    Open(item);
    ASSERT_EQ(view->GetActiveIndex(), kXmQuotaRowTab);
    const std::string path = PathOf("rows.dys");
    // An existing longer file leaves no tail behind.
    WriteFileBytes(path, std::string(100000, 'x'));
    int preset = -2;
    Exchange(ID_REC_EXPORT, path, 0, &preset);
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(FileBytes(path), ImageOf(*item));
}

// A write that fails half-way says so and keeps the file that was there.
TEST_F(UnitBudgetExchangeTest, AFailingWriteKeepsTheOldFile) {
    Open(ItemWithSubItemRows());
    const std::string path = PathOf("old.dys");
    WriteFileBytes(path, "old contents");
    {
        filetest::FileSizeLimit limit(64);
        Exchange(ID_REC_EXPORT, path, 0);
    }
    EXPECT_EQ(FileBytes(path), "old contents");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_FALSE(driver.MessageBoxes().back().text.empty());
}

// As a sub-item of an item without quota rows: appended last, under the item's node, and the
// quota-row tab closes.
TEST_F(UnitBudgetExchangeTest, ImportedAsASubItemItJoinsTheItemsSubItems) {
    xm* source = ItemWithSubItemRows();
    Open(source);
    const std::string path = PathOf("sub.dys");
    Exchange(ID_REC_EXPORT, path, 0);
    xm* empty = EmptyItem();
    Select(empty);
    frame->requests.clear();
    Exchange(ID_REC_IMPORT, path, 1);
    ASSERT_EQ(empty->m_xms.GetSize(), 1);
    EXPECT_EQ(empty->m_xms.GetAt(0)->m_strName, source->m_strName + "(导入)");
    const auto inserted = frame->Of("insert");
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].parent, empty);
    EXPECT_EQ(inserted[0].after, nullptr);
    EXPECT_FALSE(view->GetTabControl().IsTabEnabled(kXmQuotaRowTab));
}

// Where an item cannot go nothing is read or inserted, and the user is told why; so are files
// that cannot be opened or do not hold an item.
TEST_F(UnitBudgetExchangeTest, AnImportThatCannotBeDoneInsertsNothingAndSaysWhy) {
    xm* source = ItemWithSubItemRows();
    Open(source);
    const std::string good = PathOf("good.dys");
    Exchange(ID_REC_EXPORT, good, 0);
    const std::string damaged = PathOf("damaged.dys");
    std::string bytes = FileBytes(good);
    WriteFileBytes(damaged, bytes.substr(0, bytes.size() / 2));
    const std::string foreign = PathOf("foreign.dys");
    WriteFileBytes(foreign, std::string("\xff\xff\xff\x7f", 4) + std::string(64, '\x01'));
    xm* subItem = source->m_xms.GetAt(0);
    xm* withRows = Find([](const xm& x) { return x.m_arrDe.GetSize() > 0; });

    const struct {
        const char* name;
        xm* current;
        std::string path;
        int choice;
        const char* message; // a part of the message
    } cases[] = {
        {"beside a sub-item", subItem, good, 0, "不在子项目之下"},
        {"into an item with quota rows", withRows, good, 1, "已有定额"},
        {"a missing file", source, PathOf("missing.dys"), 0, "文件打开错误!"},
        {"a damaged file", source, damaged, 0, ""},
        {"a file of something else", source, foreign, 0, ""},
    };
    for (const auto& c : cases) {
        Select(c.current);
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        const std::string before = DocImage();
        const int nextItem = doc->m_nNextXmId;
        const size_t boxes = driver.MessageBoxes().size();
        Exchange(ID_REC_IMPORT, c.path, c.choice);
        EXPECT_EQ(DocImage(), before) << c.name;
        EXPECT_FALSE(doc->IsModified()) << c.name;
        EXPECT_TRUE(frame->Of("insert").empty()) << c.name;
        EXPECT_EQ(doc->m_nNextXmId, nextItem) << c.name;
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1) << c.name;
        EXPECT_NE(driver.MessageBoxes().back().text.find(c.message), std::string::npos) << c.name;
        EXPECT_FALSE(driver.MessageBoxes().back().text.empty()) << c.name;
    }
}

// The reader takes nothing but the image of an item: what it accepts stores as it read.
TEST_F(UnitBudgetExchangeTest, TheReaderRefusesWhatIsNoItem) {
    xm* source = ItemWithSubItemRows();
    ASSERT_NE(source, nullptr);
    const std::string image = ImageOf(*source);
    std::unique_ptr<xm> read =
        ReadUnitBudgetImage(reinterpret_cast<const BYTE*>(image.data()), image.size());
    EXPECT_EQ(ImageOf(*read), image);
    for (size_t cut : {size_t(0), size_t(1), image.size() / 3, image.size() - 1})
        EXPECT_ANY_THROW(ReadUnitBudgetImage(reinterpret_cast<const BYTE*>(image.data()), cut))
            << cut;
}

} // namespace
