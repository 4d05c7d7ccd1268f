// Reading bytes from outside: every malformed or truncated image fails with the archive's
// exception, whose message the user reads in Chinese, and nothing read so far leaks (the
// sanitizers check that).
#include "ChineseMessage.h"
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Builds images by hand.
struct Image {
    Bytes bytes;

    // Appends low byte first, so Word(0x8001) adds 01 80. Like the other builders it returns the
    // image itself, which lets a whole record be written as one chain.
    Image& Word(WORD value) {
        bytes.insert(bytes.end(), {BYTE(value), BYTE(value >> 8)});
        return *this;
    }
    Image& Dword(DWORD value) { return Word(WORD(value)).Word(WORD(value >> 16)); }
    // Adds the characters alone; a length prefix is the caller's to write, which lets a case state
    // a wrong one. A literal converted to string_view ends at its first NUL, so zero bytes have to
    // come from a std::string, as in NodeHead.
    Image& Raw(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Writes the tag only. On reading, the class takes the next free number and the object whose
    // body follows takes the one after it.
    Image& NewClass(std::string_view name, WORD schema = 0) {
        return Word(0xFFFF).Word(schema).Word(WORD(name.size())).Raw(name);
    }
    Image& Item(int value) { return Dword(DWORD(value)); }
    // A TNode body up to its children; the children and links follow.
    Image& NodeHead() { return Item(1).Dword(0).Dword(0).Dword(0).Raw(std::string(5, '\0')); }
    // A TNode body without lists; the links follow.
    Image& NodeFields() { return NodeHead().Word(0); }
};

// Reads an owning list of T and deletes what it read, also when the read fails.
template <class T> void ReadOwnedList(CArchive& ar) {
    // Deleting every slot is right only because this typed array reads a repeated object as a
    // separate copy. A plain CObArray would hold the same pointer twice.
    CTypedPtrArray<CObArray, T*> list;
    try {
        list.Serialize(ar);
    } catch (...) {
        for (int i = 0; i < list.GetSize(); ++i)
            delete list[i];
        // Passes the failure on, so that CauseOfReading still sees its cause after the cleanup.
        throw;
    }
    for (int i = 0; i < list.GetSize(); ++i)
        delete list[i];
}

void ReadItems(CArchive& ar) {
    ReadOwnedList<TItem>(ar);
}

// One object of any class, then one that must be a TOther.
void ReadAnyThenOther(CArchive& ar) {
    // Held by a unique_ptr because the read after it is expected to throw in some cases, and the
    // first object must be freed then too.
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
    ar.ReadObject(RUNTIME_CLASS(TOther));
}

// One object of any class, then a list of items.
void ReadAnyThenItems(CArchive& ar) {
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
    ReadItems(ar);
}

void ReadNode(CArchive& ar) {
    delete ar.ReadObject(RUNTIME_CLASS(TNode));
}

void ReadString(CArchive& ar) {
    CString text;
    ar >> text;
}

void ReadFloats(CArchive& ar) {
    CArray<float, float> values;
    values.Serialize(ar);
}

// Turns a read into its cause, with none for a read that completes, so that tests can compare a
// single number. It catches only CArchiveException; an exception of another type escapes and fails
// the test. Each refusal's message is checked on the way.
int CauseOfReading(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    try {
        Loaded(bytes, read);
    } catch (const CArchiveException& e) {
        EXPECT_TRUE(chinese_message::ReadsInChinese(e.GetErrorMessage().view()))
            << e.GetErrorMessage().str();
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST(ArchiveReadSafety, MalformedImagesFailWithTheirCause) {
    using E = CArchiveException;
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(CArchive&)> read;
        // badClass and badSchema answer a class that does not fit, badIndex a number that does not
        // name something usable here, and endOfFile a size larger than the rest of the image. The
        // sizes are chosen near overflow: 0x80000000 wide units are 0x100000000 bytes, which is 0
        // in 32 bits, and must still be refused. Two floats need 8 bytes where the float case has
        // 6.
        int cause;
    };
    // The numbers in the tags follow from the reading order. In a list that opens with a new
    // TItem, the class is 1 and the object 2, so a later tag 1 names a class where an object is
    // due, and 0x8002 names an object where a class is due. In the two TNode cases the node is
    // number 2 and is still being read when its own children or links name it. ReadAnyThenOther
    // and ReadAnyThenItems first read an object of any class, so that the second read meets
    // numbers already given out.
    const Case cases[] = {
        {"unknown class name", Image().Word(1).NewClass("Nope").Item(7).bytes, ReadItems,
         E::badClass},
        {"class that cannot be stored", Image().Word(1).NewClass("CObArray").Word(0).bytes,
         ReadItems, E::badClass},
        {"schema of a non-versionable class", Image().Word(1).NewClass("TItem", 1).Item(7).bytes,
         ReadItems, E::badSchema},
        {"class other than expected", Image().Word(1).NewClass("TOther").Item(7).bytes, ReadItems,
         E::badClass},
        {"known class other than expected",
         Image().NewClass("TItem").Item(3).Word(0x8001).Item(4).bytes, ReadAnyThenOther,
         E::badClass},
        {"reference of another class than expected",
         Image().NewClass("TItem").Item(3).Word(2).bytes, ReadAnyThenOther, E::badClass},
        {"owned element of another class read before",
         Image().NewClass("TOther").Item(3).Word(1).Word(2).bytes, ReadAnyThenItems, E::badClass},
        {"owned element holding its holder",
         Image().NewClass("TNode").NodeHead().Word(1).Word(2).bytes, ReadNode, E::badIndex},
        {"reference to an unknown number", Image().Word(1).Word(5).bytes, ReadItems, E::badIndex},
        {"class tag of an unknown class", Image().Word(1).Word(0x8001).Item(7).bytes, ReadItems,
         E::badIndex},
        {"object tag naming a class", Image().Word(2).NewClass("TItem").Item(7).Word(1).bytes,
         ReadItems, E::badIndex},
        {"class tag naming an object",
         Image().Word(2).NewClass("TItem").Item(7).Word(0x8002).Item(8).bytes, ReadItems,
         E::badIndex},
        {"big class tag of no class", Image().Word(1).Word(0x7FFF).Dword(0x80000000).bytes,
         ReadItems, E::badIndex},
        {"object referring to itself", Image().NewClass("TNode").NodeFields().Word(1).Word(2).bytes,
         ReadNode, E::badIndex},
        {"absurd element count", Image().Word(0xFFFF).Dword(0x7FFFFFFF).bytes, ReadItems,
         E::endOfFile},
        {"count beyond the elements", Image().Word(3).NewClass("TItem").Item(7).bytes, ReadItems,
         E::endOfFile},
        {"absurd string length", Image().Raw("\xFF").Word(0xFFFF).Dword(0xFFFFFFF0).bytes,
         ReadString, E::endOfFile},
        {"absurd wide string length",
         Image()
             .Raw("\xFF")
             .Word(0xFFFE)
             .Raw("\xFF")
             .Word(0xFFFF)
             .Dword(0x80000000)
             .Raw("ab")
             .bytes,
         ReadString, E::endOfFile},
        {"string longer than the rest", Image().Raw("\x05").Raw("abc").bytes, ReadString,
         E::endOfFile},
        {"float count beyond the floats", Image().Word(2).Dword(0).Word(0).bytes, ReadFloats,
         E::endOfFile},
        {"class name beyond the end",
         Image().Word(1).Word(0xFFFF).Word(0).Word(0x7FFF).Raw("x").bytes, ReadItems, E::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CauseOfReading(c.bytes, c.read), c.cause);
    }
}

TEST(ArchiveReadSafety, DerivedClassesAreAccepted) {
    // The expected class is a lower bound: the object is created as the class the image names,
    // here one derived from TItem.
    Loaded(Image().Word(1).NewClass("TDerivedItem").Item(4).bytes, [](CArchive& ar) {
        CTypedPtrArray<CObArray, TItem*> items;
        items.Serialize(ar);
        ASSERT_EQ(items.GetSize(), 1);
        EXPECT_TRUE(items[0]->IsKindOf(RUNTIME_CLASS(TDerivedItem)));
        EXPECT_EQ(items[0]->m_value, 4);
        delete items[0];
    });
}

TEST(ArchiveReadSafety, ReferencesAreReportedToTheCaller) {
    Loaded(Image().NewClass("TItem").Item(3).Word(2).Word(0).bytes, [](CArchive& ar) {
        // Starts as true so that the check below proves a new object sets it to false.
        bool wasReference = true;
        CObject* item = ar.ReadObject(RUNTIME_CLASS(TItem), &wasReference);
        EXPECT_FALSE(wasReference);
        EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(TItem), &wasReference), item);
        EXPECT_TRUE(wasReference);
        EXPECT_TRUE(ar.LastObjectWasReference());
        EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(TItem), &wasReference), nullptr);
        // Null is no reference either, and the true left by the previous read must be cleared.
        EXPECT_FALSE(wasReference);
        // One delete, as both reads returned the same object.
        delete item;
    });
}

// An object that an owning array names a second time reads as a copy of it: equal to it, with
// children of its own, so that every object has one owner.
TEST(ArchiveReadSafety, SharedElementsOfOwningArraysReadAsCopies) {
    TNode root;
    TNode* shared = root.AddChild(new TNode);
    shared->m_name = "共用节点";
    shared->m_values.Add(1.5f);
    shared->AddChild(new TNode)->m_id = 7;
    // Puts the same pointer into a second slot, which the image then holds as a back-reference.
    root.m_children.Add(shared);
    const Bytes bytes = Stored([&](CArchive& ar) { root.Serialize(ar); });
    // The root deletes its children, so the second slot has to go before the root does, or the
    // node would be deleted twice.
    root.m_children.RemoveAt(1);

    Loaded(bytes, [&](CArchive& ar) {
        TNode read;
        read.Serialize(ar);
        ASSERT_EQ(read.m_children.GetSize(), 2);
        TNode* first = read.m_children[0];
        TNode* second = read.m_children[1];
        ASSERT_NE(first, second);
        ASSERT_EQ(second->m_children.GetSize(), 1);
        EXPECT_NE(first->m_children[0], second->m_children[0]);
        EXPECT_EQ(second->m_children[0]->m_id, 7);
        // Equal images mean equal name, values and children, without comparing field by field.
        EXPECT_EQ(Stored([&](CArchive& out) { second->Serialize(out); }),
                  Stored([&](CArchive& out) { first->Serialize(out); }));
    });
}

// Copies may add at most a fixed multiple of the file's bytes and a fixed number of objects: a
// file that names one object over and over fails instead of growing without bound.
TEST(ArchiveReadSafety, CopiesOfSharedObjectsAreBounded) {
    // A list of one object followed by `references` back-references to it.
    auto sharedList = [](CObject* object, int references) {
        // A plain CObArray only borrows the object, so one pointer can fill all references + 1
        // slots.
        CObArray list;
        for (int i = 0; i <= references; ++i)
            list.Add(object);
        return Stored([&](CArchive& ar) { list.Serialize(ar); });
    };
    auto causeOfReading = [](const Bytes& bytes, const CArchive::CopyLimits& limits) {
        return CauseOfReading(bytes, [&](CArchive& ar) {
            // The limits have to be in place before the list is read, since copies are made during
            // that read.
            ar.SetCopyLimits(limits);
            ReadOwnedList<CObject>(ar);
        });
    };
    const CArchive::CopyLimits limits;

    // Bytes: each copy costs the object's whole image, the file two bytes per reference.
    TNode big;
    big.m_name = CString(std::string(1000, 'x'));
    // The image of a single stored object, including its class tag.
    const ULONGLONG copyBytes = Stored([&](CArchive& ar) { ar << &big; }).size();
    auto fits = [&](ULONGLONG references) {
        // The list's count, the object in full once, and a two-byte tag for each reference.
        const ULONGLONG fileBytes = 2 + copyBytes + 2 * references;
        return references * copyBytes <= limits.bytesPerFileByte * fileBytes;
    };
    int most = 0;
    // Finds the exact boundary from the limits instead of fixing a number. With copyBytes at 1000
    // and a multiplier of 10, ten references cost 10000 against 10220 allowed, while eleven cost
    // 11000 against 10240. The loop ends because the long name makes a reference cost more than
    // its two bytes add to the allowance.
    while (fits(ULONGLONG(most) + 1))
        ++most;
    EXPECT_EQ(causeOfReading(sharedList(&big, most), limits), CArchiveException::none);
    EXPECT_EQ(causeOfReading(sharedList(&big, most + 1), limits), CArchiveException::badIndex);

    // Objects: each copy of the node counts its child too.
    TNode parent;
    parent.AddChild(new TNode);
    // Only the object limit is set; the byte limit keeps its default. A copy is two objects, the
    // parent and its child, so two references use up the four and a third would make six.
    const CArchive::CopyLimits fourObjects{.objects = 4};
    EXPECT_EQ(causeOfReading(sharedList(&parent, 2), fourObjects), CArchiveException::none);
    EXPECT_EQ(causeOfReading(sharedList(&parent, 3), fourObjects), CArchiveException::badIndex);
}

// Returns the top of a line of exactly depth nodes, each the only child of the one before. The top
// counts as the first, so the loop adds depth - 1. The caller deletes the top, which takes the
// rest with it.
TNode* Chain(int depth) {
    auto* top = new TNode;
    TNode* node = top;
    for (int i = 1; i < depth; ++i)
        node = node->AddChild(new TNode);
    return top;
}

TEST(ArchiveReadSafety, NestingIsLimited) {
    struct Case {
        int depth;
        int cause;
    };
    // The last accepted depth and the first refused one. Storing has no such limit, as the chain
    // of 257 is written before its reading fails.
    for (Case c : {Case{256, CArchiveException::none}, Case{257, CArchiveException::badIndex}}) {
        SCOPED_TRACE(c.depth);
        TNode* top = Chain(c.depth);
        const Bytes bytes = Stored([&](CArchive& ar) { ar << top; });
        delete top;
        EXPECT_EQ(CauseOfReading(bytes, ReadNode), c.cause);
    }
}

// A tree with every kind of field, links to objects held by other nodes and a new object
// in the links.
TNode* RichTree() {
    auto* root = new TNode;
    root->m_id = 1;
    root->m_name = "根节点";
    root->m_tags.Add("tag");
    TNode* child = root->AddChild(new TNode);
    child->m_weight = 2.5f;
    child->m_total = 1e10;
    child->m_values.Add(3.0f);
    child->m_values.Add(4.0f);
    TNode* grandchild = child->AddChild(new TNode);
    grandchild->m_name = CString(std::string(300, 'x'));
    TNode* sibling = root->AddChild(new TNode);
    // The sibling is stored after the child's whole subtree, so both link targets already have
    // numbers and go out as back-references.
    sibling->AddLink(grandchild);
    sibling->AddLink(child);
    // Appears nowhere else in the tree, so the link slot stores it in full, with its class tag.
    auto* versioned = new TVersioned;
    versioned->m_value = 9;
    sibling->m_links.Add(versioned); // the sibling's own
    return root;
}

TEST(ArchiveReadSafety, EveryTruncationFailsAtTheEnd) {
    TNode* tree = RichTree();
    const Bytes bytes = Stored([&](CArchive& ar) { tree->Serialize(ar); });
    delete tree;

    // The whole image loads, with the links pointing into the tree.
    Loaded(bytes, [&](CArchive& ar) {
        TNode root;
        root.Serialize(ar);
        ASSERT_EQ(root.m_children.GetSize(), 2);
        TNode* child = root.m_children[0];
        TNode* sibling = root.m_children[1];
        ASSERT_EQ(sibling->m_links.GetSize(), 3);
        EXPECT_EQ(sibling->m_links[0], child->m_children[0]);
        EXPECT_EQ(sibling->m_links[1], child);
        // Slots 0 and 1 point at nodes owned elsewhere. Slot 2 arrived as a new object and is
        // absent here, which tells the node what it owns.
        EXPECT_EQ(sibling->m_referenceSlots, std::vector<int>({0, 1}));
        EXPECT_EQ(root.m_name, "根节点");
        EXPECT_EQ(Stored([&](CArchive& out) { root.Serialize(out); }), bytes);
    });

    // Cuts the image at each possible place, from nothing at all to one byte short, so the end
    // falls inside every kind of field and tag.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes prefix(bytes.begin(), bytes.begin() + long(length));
        EXPECT_EQ(CauseOfReading(prefix,
                                 [](CArchive& ar) {
                                     TNode root;
                                     root.Serialize(ar);
                                 }),
                  CArchiveException::endOfFile);
    }
}

TEST(ArchiveReadSafety, WrongDirectionIsAnError) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    int value = 0;
    try {
        ar >> value;
        ADD_FAILURE() << "read from a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // The image is empty, yet the expected cause is the direction and not the end of the file.
    Loaded({}, [](CArchive& in) {
        try {
            in << 1;
            ADD_FAILURE() << "wrote to a loading archive";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
        }
    });
}

} // namespace
