// Exports of the tower's earthwork items ("*.tfb") and of the terrain coefficient table ("*.dxb")
// whose write fails: the file that was there stays byte for byte, nothing is left beside it, and
// the system's message says why.
#include "EditorsTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"

#include "platform/base/File.h"
#include "platform/base/tests/FileSizeLimit.h"
#include "platform/base/tests/ReadOnlyFolder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace editorstest;

namespace {

std::vector<std::string> EntriesOfExportFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FailedExportTest : public EditorViewTest {
protected:
    CWnd& OpenTowerEarthPage() {
        doc->m_pCurGt = MakeEarthTower(*doc, "N12", 3, 2);
        auto* view = dynamic_cast<GtView*>(OpenView(RUNTIME_CLASS(GtView)));
        EXPECT_NE(view, nullptr);
        view->SetActivePage(GtView::kEarthTab);
        driver.Pump();
        return view->m_earthPage;
    }
    CWnd& OpenTerrainView() {
        auto* view = dynamic_cast<DxxsView*>(OpenView(RUNTIME_CLASS(DxxsView)));
        EXPECT_NE(view, nullptr);
        return *view;
    }
};

TEST_F(FailedExportTest, TheOldFileStaysAndTheSystemSaysWhy) {
    const struct {
        const char* name;
        CWnd* page;
        unsigned button;
        const char* file;
    } exports[] = {
        {"tower earthwork", &OpenTowerEarthPage(), IDC_GT_EARTH_EXPORT, "N12土石方量表.tfb"},
        {"terrain table", &OpenTerrainView(), IDC_DXXS_EXPORT, "地形系数.dxb"},
    };
    doc->SetModifiedFlag(FALSE);
    // A write past the size limit fails as on a full disk; a read-only folder refuses the new
    // file before anything is written.
    const struct {
        const char* name;
        bool readOnlyFolder;
        int cause;
    } failures[] = {
        {"full disk", false, CFileException::diskFull},
        {"read-only folder", true, CFileException::accessDenied},
    };
    // Longer than what a failed write could leave, with a zero byte inside.
    const std::string old = std::string("old contents\0", 13) + std::string(200, 'x');
    for (const auto& e : exports) {
        for (const auto& f : failures) {
            const std::string label = std::string(e.name) + ", " + f.name;
            const std::string folder = PathOf((std::string(e.name) + "-" + f.name).c_str());
            std::filesystem::create_directory(folder);
            const std::string path = folder + "/" + e.file;
            viewstest::WriteFileBytes(path, old);
            const size_t boxes = driver.MessageBoxes().size();
            if (f.readOnlyFolder) {
                filetest::ReadOnlyFolder readOnly(folder);
                if (!readOnly.Locked())
                    continue;  // the superuser writes anyway
                Answer(IDYES); // replace the file that is there
                ASSERT_TRUE(ClickWithFile(driver, *e.page, e.button, path)) << label;
            } else {
                filetest::FileSizeLimit limit(64);
                Answer(IDYES);
                ASSERT_TRUE(ClickWithFile(driver, *e.page, e.button, path)) << label;
            }
            EXPECT_EQ(viewstest::FileBytes(path), old) << label;
            EXPECT_EQ(EntriesOfExportFolder(folder), std::vector<std::string>{e.file}) << label;
            // The overwrite question, then the failure.
            ASSERT_EQ(driver.MessageBoxes().size(), boxes + 2) << label;
            EXPECT_EQ(driver.MessageBoxes().back().text,
                      CFileException(f.cause, 0, path.c_str()).GetErrorMessage().c_str())
                << label;
        }
    }
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
