// The catalogue trees of the libraries and the library files named by "dek.dat".
#include "app/model/LibraryFiles.h"
#include "app/model/LibraryTree.h"
#include "app/model/QuotaLibrary.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The tree as text: each node's id, its children in brackets.
std::string TreeText(const LibraryTree& tree, const std::vector<LibraryTree::Node>& nodes,
                     int position = -1) {
    std::string text;
    for (int child : tree.ChildrenOf(position)) {
        text += std::to_string(nodes[size_t(child)].id);
        const std::string below = TreeText(tree, nodes, child);
        if (!below.empty())
            text += "[" + below + "]";
        text += " ";
    }
    return text;
}

// A chapter is a child of the nearest chapter before it with its parent's id: chapters stored
// before their parent, self-parented chapters and repeated ids leave a finite tree of the others.
TEST(LibraryTreeTest, ChaptersFormATreeWhateverTheirIds) {
    const struct {
        const char* what;
        std::vector<LibraryTree::Node> nodes;
        const char* tree;
    } cases[] = {
        {"plain", {{1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 4}}, "1[2 3 ] 4[5 ] "},
        {"before its parent", {{2, 1}, {1, 0}, {3, 1}}, "1[3 ] "},
        {"self-parented", {{1, 0}, {7, 7}, {2, 1}, {8, 0}}, "1[2 ] 8 "},
        {"self-parented after its id", {{7, 0}, {7, 7}, {2, 7}}, "7[7[2 ] ] "},
        {"repeated ids", {{1, 0}, {1, 1}, {1, 1}, {0, 0}, {2, 0}, {3, 0}}, "1[1[1 ] ] 0 2 3 "},
        {"id 0 has no children", {{0, 0}, {5, 0}, {6, 0}}, "0 5 6 "},
        {"missing parent", {{1, 0}, {9, 42}}, "1 "},
    };
    for (const auto& c : cases) {
        const LibraryTree tree(c.nodes);
        EXPECT_EQ(TreeText(tree, c.nodes), c.tree) << c.what;
    }
}

// A quota library with a self-parented chapter and a repeated id reads and shows its other
// chapters; a long chain of repeats is walked once per chapter.
TEST(LibraryTreeTest, AQuotaLibraryWithBrokenChaptersStillShowsTheOthers) {
    CDeglDoc library;
    const std::vector<LibraryTree::Node> chapters = {{1, 0}, {2, 2}, {3, 1}, {3, 0}, {4, 3}};
    for (const auto& chapter : chapters) {
        auto* entry = new deml;
        entry->m_nId = chapter.id;
        entry->m_nParentId = chapter.parentId;
        library.m_arrDeml.Add(entry);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        library.Serialize(ar);
        ar.Close();
    }
    const auto bytes = file.Bytes();
    const std::unique_ptr<CDeglDoc> read = ReadQuotaLibraryImage(bytes.data(), bytes.size());
    const LibraryTree tree(*read);
    EXPECT_EQ(TreeText(tree, chapters), "1[3 ] 3[4 ] ");

    std::vector<LibraryTree::Node> chain = {{1, 0}};
    for (int i = 1; i < 20000; ++i)
        chain.push_back({1, 1});
    const LibraryTree deep(chain);
    int visits = 0;
    std::vector<int> pending{-1};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        for (int child : deep.ChildrenOf(at)) {
            ++visits;
            pending.push_back(child);
        }
    }
    EXPECT_EQ(visits, 20000);
}

// A file name from "dek.dat" is a plain name in the kind's folder, or no file at all.
TEST(LibraryFilesTest, OnlyPlainNamesInTheKindsFolder) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"sdxl.dek", "/opt/lomb/dek/sdxl.dek"},
        {"定额 2006.dek", "/opt/lomb/dek/定额 2006.dek"},
        {"", ""},
        {"..", ""},
        {"../sysdata/dek.dat", ""},
        {"sub/sdxl.dek", ""},
        {"/etc/passwd", ""},
        {"..\\x.dek", ""},
        {"C:\\lib.dek", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryFilePath("/opt/lomb", LibraryKind::quota, c.name), CString(c.path)) << c.name;
    EXPECT_EQ(LibraryFilePath("/opt/lomb/", LibraryKind::materials, "a.zck"), CString("/opt/lomb/zck/a.zck"));
}

} // namespace
