#include "CalcFixtures.h"

#include "app/model/SummaryNames.h"
#include "app/model/WalkOrder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace walk_order_test {

// The objects in the order the calculation completes them, by the plain recursion.
void Completed(const xms& items, std::vector<const CObject*>& order) {
    for (int i = 0; i < items.GetSize(); ++i) {
        Completed(items.GetAt(i)->m_xms, order);
        order.push_back(items.GetAt(i));
    }
}

std::string_view NameOf(const CObject* object, const CLombDoc& doc) {
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        if (doc.m_arrZxm[k] == object)
            return SummaryObjectName(doc.m_arrZxm[k]->m_strName.view());
    }
    return SummaryObjectName(static_cast<const xm*>(object)->m_strName.view());
}

// A document of several hundred objects in trees three deep, most with names of their own and
// many sharing a few: blanks around a name, an empty one, and names that are another's kind.
std::unique_ptr<CLombDoc> ManyObjects(unsigned seed) {
    auto doc = std::make_unique<CLombDoc>();
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const char* shared[] = {"甲", " 甲 ", "乙", "甲.安装", "甲.其它", "", "乙.不是种类", "丙"};
    int made = 0;
    auto name = [&]() {
        ++made;
        return pick(3) == 0 ? std::string(shared[pick(8)]) : "项" + std::to_string(made);
    };
    std::function<xm*(int)> item = [&](int depth) {
        xm* each = new xm(0, name().c_str());
        for (int c = depth < 2 ? pick(4) : 0; c > 0; --c)
            each->m_xms.Add(item(depth + 1));
        return each;
    };
    for (int k = 0; k < 16; ++k) {
        zxm* subProject = SubProject(*doc, name().c_str());
        for (int i = pick(12); i > 0; --i)
            subProject->m_xms.Add(item(0));
    }
    return doc;
}

// The walk order of a long estimate answers as a plain search over the objects in walk order
// does: each object's place, every name's publishers in order, and what a formula of each object
// means by each name (the last publisher before it, else the first after it).
TEST(WalkOrder, AnswersAsASearchOverTheObjectsDoes) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        const auto doc = ManyObjects(seed);
        std::vector<const CObject*> order;
        for (int k = 0; k < doc->m_arrZxm.GetSize(); ++k) {
            Completed(doc->m_arrZxm[k]->m_xms, order);
            order.push_back(doc->m_arrZxm[k]);
        }
        const WalkOrder walk(*doc);
        ASSERT_EQ(walk.Size(), int(order.size()));
        ASSERT_GT(walk.Size(), 200);
        for (int w = 0; w < walk.Size(); ++w) {
            ASSERT_EQ(walk.At(w).object, order[size_t(w)]);
            ASSERT_EQ(walk.IndexOf(*order[size_t(w)]), w);
            ASSERT_EQ(walk.At(w).name, NameOf(order[size_t(w)], *doc));
        }

        std::vector<std::string> names = {
            "甲",    "乙",          "丙",  "",         "甲.安装", "甲.其它",     "丙.安装",
            ".安装", "乙.不是种类", "项7", "项7.安装", "无此名",  "甲.安装.安装"};
        for (int w = 0; w < walk.Size(); w += 17)
            names.push_back(std::string(walk.At(w).name));
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            // Publishers: the objects of that name and, for "P.kind", those named P.
            const std::string_view owner = WalkOrder::OwnerOfKind(name);
            std::vector<int> publishers;
            for (int w = 0; w < walk.Size(); ++w) {
                const std::string_view own = walk.At(w).name;
                if (own == name || (!owner.empty() && own == owner))
                    publishers.push_back(w);
            }
            EXPECT_EQ(walk.PublishersOf(name), publishers);
            EXPECT_EQ(walk.Publishes(name), !publishers.empty());
            for (int reader = 0; reader < walk.Size(); ++reader) {
                int meant = -1;
                for (int w : publishers) {
                    if (w < reader)
                        meant = w;
                    else if (w > reader && meant < 0)
                        meant = w;
                }
                const WalkOrder::Entry* found = walk.Meant(name, *walk.At(reader).object);
                ASSERT_EQ(found ? walk.IndexOf(*found->object) : -1, meant) << "reader " << reader;
            }
        }
    }
}

TEST(WalkOrder, AnObjectOutsideTheWalkIsRefused) {
    CLombDoc doc;
    SubProject(doc, "甲")->m_xms.Add(new xm(0, "乙"));
    const WalkOrder walk(doc);
    const xm outside(0, "乙");
    EXPECT_THROW(walk.IndexOf(outside), std::out_of_range);
}

} // namespace walk_order_test
