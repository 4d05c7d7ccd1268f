// The concrete and mortar conversion: usages in their formats from a volume and proportions,
// mixes taken from "jcpb.dat" by their fields, and an incomplete mix entry counted as 0 and told.
#include "CommonTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/ConcreteMortarDlg.h"
#include "app/model/SystemData.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Paths.h"
#include "platform/mfc/StringArray.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The Part's case and the formats of each usage; a cleared volume gives zero usages.
TEST(ConcreteMortarTest, UsagesAreVolumeTimesProportionInTheirFormats) {
    CConcreteMortarDlg dialog;
    const struct {
        const char* volume;
        const char* proportions[4];
        const char* usages[4];
    } concrete[] = {
        {"2.5", {"0.312", "0.46", "0.85", "0.18"}, {"0.780000", "1.150", "2.125", "0.450000"}},
        {"", {"0.312", "0.46", "0.85", "0.18"}, {"0.000000", "0.000", "0.000", "0.000000"}},
        {"abc", {"1", "1", "1", "1"}, {"0.000000", "0.000", "0.000", "0.000000"}},
    };
    for (const auto& c : concrete) {
        dialog.m_strConcreteVolume = c.volume;
        for (int i = 0; i < 4; ++i)
            dialog.m_strConcrete[i] = c.proportions[i];
        dialog.Compute(CConcreteMortarDlg::kConcrete);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog.m_strConcreteUsage[i], CString(c.usages[i])) << c.volume << " " << i;
    }
    // A kind is computed alone: the mortar usages stay as they were.
    EXPECT_TRUE(dialog.m_strMortarUsage[0].IsEmpty());
    dialog.m_strMortarVolume = "3";
    dialog.m_strMortar[0] = "0.25";
    dialog.m_strMortar[1] = "1.1";
    dialog.m_strMortar[2] = "0.3";
    dialog.Compute(CConcreteMortarDlg::kMortar);
    EXPECT_EQ(dialog.m_strMortarUsage[0], CString("0.750000"));
    EXPECT_EQ(dialog.m_strMortarUsage[1], CString("3.300"));
    EXPECT_EQ(dialog.m_strMortarUsage[2], CString("0.900000"));
    EXPECT_EQ(dialog.m_strConcreteUsage[0], CString("0.000000"));
}

// Field n of a mix entry; a missing field is 0 and said to be missing, never another field.
TEST(ConcreteMortarTest, AMissingMixFieldIsZero) {
    CStringArray values;
    values.Add("1.05,0.46,0.85,0.18");
    values.Add("0.312,0.46,0.85"); // three fields in a concrete mix
    const struct {
        int index, n;
        bool present;
        double value;
    } cases[] = {
        {0, 1, true, 1.05}, {0, 4, true, 0.18}, {1, 3, true, 0.85},
        {1, 4, false, 0.0}, {5, 1, true, 0.0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(CConcreteMortarDlg::GetMixField(values, c.index, c.n, value), c.present)
            << c.index << " " << c.n;
        EXPECT_DOUBLE_EQ(value, c.value) << c.index << " " << c.n;
    }
}

// In the dialog: a mix chosen from "jcpb.dat" fills the proportions and usages; a three-field
// concrete entry leaves the water 0 and says the entry is incomplete.
class ConcreteMortarDialogTest : public commontest::CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        std::ofstream(Folder() + "/jcpb.dat")
            << gb::FromUtf8("[现浇混凝土配合比]\nC20=1.05,0.46,0.85,0.18\n短=0.312,0.46,0.85\n"
                            "[砂浆配合比]\nM5=0.25,1.1,0.3\n");
        LoadSystemData(Folder().c_str(), Folder().c_str(), nullptr);
    }
    void TearDown() override {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        CommonTest::TearDown();
    }
};

TEST_F(ConcreteMortarDialogTest, AMixFillsTheProportionsAndAnIncompleteOneIsTold) {
    CConcreteMortarDlg dialog;
    dialog.m_strConcreteVolume = "2.5";
    dialog.ChooseConcreteMix(0);
    EXPECT_EQ(dialog.m_strConcrete[0], CString("1.050"));
    EXPECT_EQ(dialog.m_strConcreteUsage[0], CString("2.625000"));
    std::string told;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) && ui::GetWindowText(window).str() == "混凝土和砂浆换算") {
                HWND combo = GetDlgItem(window, int(IDC_CM_CONCRETE_MIX));
                SendMessage(combo, CB_SETCURSEL, 1, 0);
                SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_CM_CONCRETE_MIX, CBN_SELCHANGE), LPARAM(combo));
                PostMessage(window, WM_COMMAND, IDOK, 0);
            }
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_NE(driver.MessageBoxes().back().text.find("不完整"), std::string::npos);
    EXPECT_EQ(dialog.m_strConcrete[2], CString("0.850"));
    EXPECT_EQ(dialog.m_strConcrete[3], CString("0.000")) << "the stone figure never becomes the water";
    EXPECT_EQ(dialog.m_strConcreteUsage[3], CString("0.000000"));
    EXPECT_EQ(dialog.m_strConcreteUsage[2], CString("2.125"));
    EXPECT_EQ(dialog.m_bAddWater, 1);
}

// Every box whose change recomputes the dialog, typed into through key presses after its text is
// selected: the box keeps what was typed, in the order typed, and the usages follow. The cases
// run in order, so the volumes meet the proportions typed before them.
TEST_F(ConcreteMortarDialogTest, TypingIntoTheBoxesKeepsTheFiguresTyped) {
    CConcreteMortarDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_CONCRETE_MORTAR, nullptr));
    dialog.ShowWindow(SW_SHOW);
    const unsigned concrete = IDC_CM_CONCRETE_PROPORTION;
    const unsigned mortar = IDC_CM_MORTAR_PROPORTION;
    const unsigned concreteUsage = IDC_CM_CONCRETE_USAGE;
    const unsigned mortarUsage = IDC_CM_MORTAR_USAGE;
    const struct {
        unsigned box;
        const char* typed;
        std::vector<std::pair<unsigned, const char*>> usages;
    } cases[] = {
        {concrete + 0, "0.312", {}},
        {concrete + 1, "0.46", {}},
        {concrete + 2, "0.85", {}},
        {concrete + 3, "0.18", {}},
        {IDC_CM_CONCRETE_VOLUME,
         "2.5",
         {{concreteUsage + 0, "0.780000"}, {concreteUsage + 1, "1.150"}, {concreteUsage + 2, "2.125"},
          {concreteUsage + 3, "0.450000"}}},
        {concrete + 1, "0.5", {{concreteUsage + 1, "1.250"}}},
        {mortar + 0, "0.25", {}},
        {mortar + 1, "1.1", {}},
        {mortar + 2, "0.3", {}},
        {IDC_CM_MORTAR_VOLUME, "12", {{mortarUsage + 0, "3.000000"}, {mortarUsage + 1, "13.200"}, {mortarUsage + 2, "3.600000"}}},
        {IDC_CM_MORTAR_VOLUME, "", {{mortarUsage + 0, "0.000000"}}},
    };
    for (const auto& c : cases) {
        HWND box = ::GetDlgItem(dialog.m_hWnd, int(c.box));
        driver.Click(box);
        driver.Press('A', ui::TestDriver::Ctrl);
        if (*c.typed)
            driver.Type(c.typed);
        else
            driver.Press(VK_DELETE);
        EXPECT_EQ(ui::GetWindowText(box).str(), c.typed) << c.box;
        for (const auto& [usage, shown] : c.usages)
            EXPECT_EQ(ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, int(usage))).str(), shown)
                << c.box << " " << c.typed << " " << usage;
    }
    dialog.DestroyWindow();
}

} // namespace
