// Runtime classes: registration by name, creation and the class hierarchy.
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(RuntimeClass, ClassesAreFoundAndCreatedByName) {
    // Classes of the test program and of the shared library alike.
    EXPECT_EQ(CRuntimeClass::FromName("TNode"), RUNTIME_CLASS(TNode));
    EXPECT_EQ(CRuntimeClass::FromName("CObArray"), RUNTIME_CLASS(CObArray));
    EXPECT_EQ(CRuntimeClass::FromName("tnode"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(""), nullptr);

    std::unique_ptr<CObject> item(CRuntimeClass::CreateObject("TDerivedItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetRuntimeClass(), RUNTIME_CLASS(TDerivedItem));
    // Known by name but without a creation function.
    EXPECT_EQ(CRuntimeClass::CreateObject("CObArray"), nullptr);
}

TEST(RuntimeClass, RecordsDescribeTheClass) {
    const CRuntimeClass* versioned = RUNTIME_CLASS(TVersioned);
    EXPECT_STREQ(versioned->m_lpszClassName, "TVersioned");
    EXPECT_EQ(versioned->m_nObjectSize, int(sizeof(TVersioned)));
    EXPECT_EQ(versioned->m_wSchema, VERSIONABLE_SCHEMA | 2);
    EXPECT_TRUE(versioned->IsSerializable());
    EXPECT_FALSE(RUNTIME_CLASS(CObArray)->IsSerializable());

    TDerivedItem derived;
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(TDerivedItem)));
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(TItem)));
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(derived.IsKindOf(RUNTIME_CLASS(TOther)));
    EXPECT_FALSE(TItem().IsKindOf(RUNTIME_CLASS(TDerivedItem)));
}

} // namespace
