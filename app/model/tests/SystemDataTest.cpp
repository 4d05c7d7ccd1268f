/*
 * Checks how system data files are parsed and how the typed lookups answer from them. Each folder
 * test writes small data files into its own temporary folder, then either opens one directly with
 * CSysDataFile or loads the whole folder with LoadSystemData and queries the results. The loaded
 * data is global to the process, so the fixture clears it before and after each test. Messages
 * about missing files are collected through a callback and compared in order.
 */
#include "app/model/SystemData.h"

#include "platform/base/Gb18030.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A temporary "sysdata" folder whose files are written as GB18030 with CR LF line ends, as
// files written on Windows are.
class SysDataFolder : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of pattern, and
    // m_folder can be set only after the call. ASSERT stops the set-up when no folder was made.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sysdata.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ClearSystemData();
    }
    void TearDown() override {
        ClearSystemData();
        fs::remove_all(m_folder);
    }

    // Looking for line ends byte by byte is sound in UTF-8, because no byte of a multi-byte
    // character equals '\n'. The conversion to GB18030 comes after that.
    void Write(const char* name, const std::string& utf8Text) {
        std::string crlf;
        for (char c : utf8Text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        // Binary mode keeps the CR LF pairs as built on every platform. The stream is a temporary,
        // so the file is flushed and closed when the statement ends and can be read at once.
        std::ofstream(m_folder / name, std::ios::binary) << gb::FromUtf8(crlf);
    }

    CString Path(const char* name) const { return (m_folder / name).string(); }
    CString Folder() const { return m_folder.string(); }

    // Returns the messages in the order they were reported. The second argument is the root put
    // before system directories, as the fee library check in the start-up test shows.
    std::vector<CString> Load() {
        std::vector<CString> messages;
        LoadSystemData(Folder(), "/opt/lomb", [&](const CString& m) { messages.push_back(m); });
        return messages;
    }

    fs::path m_folder;
};

TEST_F(SysDataFolder, Grammar) {
    Write("t.dat", "lead=0\n"
                   "[a]\n"
                   "[b]\n"
                   "x=1\n"
                   "// comment=9\n"
                   "  // not a comment\n"
                   "\n"
                   "k=1\n"
                   "k=2;old\n"
                   " a = b=c\n"
                   "bare\n"
                   "[B]\n"
                   "x=later\n"
                   "[Empty]\n");
    CSysDataFile file;
    ASSERT_TRUE(file.Open(Path("t.dat")));
    EXPECT_EQ(file.FindSection("a"), -1); // a section without entries has no name
    EXPECT_EQ(file.GetValue("b", "x", "?"), "1");
    EXPECT_EQ(file.GetValue("B", "X", "?"), "1"); // first block wins, names ignore case
    EXPECT_EQ(file.GetValue("b", "k", "?"), "2"); // last entry wins, ";" cuts
    // Blanks belong to the key, and only the first "=" splits the line: " a = b=c" gives the key "
    // a " and the value " b=c".
    EXPECT_EQ(file.GetValue("b", " a ", "?"), " b=c");
    EXPECT_EQ(file.GetValue("b", "bare", "?"), "");
    EXPECT_EQ(file.GetValue("b", "missing", "?"), "?");
    EXPECT_EQ(file.GetValue("Empty", "x", "?"), "?");
    EXPECT_EQ(file.GetValue("lead", "lead", "?"), "?"); // the leading section has no name

    CStringArray keys, values;
    file.GetKeys("b", keys);
    file.GetValues("b", values);
    // The six are x, the indented "//" line, k twice, " a " and bare. The "//" line at the left
    // margin and the blank line give no entry.
    ASSERT_EQ(keys.GetSize(), 6);
    EXPECT_EQ(keys[1], "  // not a comment");
    EXPECT_EQ(values[2], "1");
    // The lists keep both entries; the list lookup takes the first.
    EXPECT_EQ(LookupValueByKey(keys, values, "k"), "1");
    // The value list holds the text after "=" whole, so "2;old" is found here, while GetValue cuts
    // the same entry to "2".
    EXPECT_EQ(LookupKeyByValue(keys, values, "2;old"), "k");

    // With FALSE names must match in case, so "B" no longer finds the earlier block "b" and the
    // later block answers.
    CSysDataFile exact;
    ASSERT_TRUE(exact.Open(Path("t.dat"), FALSE));
    EXPECT_EQ(exact.GetValue("B", "x", "?"), "later");
    EXPECT_FALSE(exact.Open(Path("missing.dat")));
    EXPECT_FALSE(fs::exists(m_folder / "missing.dat")); // never created
}

// The row index counts from 0 and the field number from 1. A row or field out of range on either
// side gives an empty text, just as an empty field between two commas does.
TEST(SystemDataFields, GetField) {
    CStringArray list;
    list.Add("80,0,2,0,mc,list");
    list.Add("80");
    list.Add("a,,c");
    struct Case {
        int index;
        int field;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "80"}, {0, 3, "2"}, {0, 5, "mc"}, {0, 6, "list"}, {0, 7, ""},
        {1, 1, "80"}, {1, 2, ""},  {2, 2, ""},   {2, 3, "c"},    {3, 1, ""},
        {-1, 1, ""},  {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(list, c.index, c.field), c.text) << c.index << "/" << c.field;
}

TEST_F(SysDataFolder, StartUpReadsEveryFileAndReportsMissingOnes) {
    Write("lombdata.dat", "[土质]\n普通土=1\n岩石=6\n"
                          "[操作裕度]\n1=0.2\n6=0.3\n"
                          "[放坡系数1]\n1=0.1\n[放坡系数2]\n1=0.3\n[放坡系数3]\n1=0.5\n"
                          "[运输类别]\n水泥=11\n塔材=21\n"
                          "[包装系数]\n11=1.2\n21=0\n"
                          "[计量单位]\nt=ignored\nkm\n"
                          "[调整选项]\n不调整=0\n调整=1\n"
                          "[方量计算公式]\n正方体=1\n圆台=2\n"
                          "[杆塔类型]\n双杆=3\n[方量类型]\n拉线坑=7\n[构件类型]\n架线工程=4\n"
                          "[材料损耗]\n钢筋=6.0\n");
    Write("Grid.dat", "[degrid]\n名称=80,0,2,0,mc,list\n序号=40\n"
                      "[DePropertyGrid]\n基本=a,b\n");
    Write("sysset.dat", "[缺省目录]\n预算=D:\\budget;old\n取费库=\n"
                        "[系统目录]\n取费库=\\qfk\n");
    Write("dek.dat", "[dek]\n送电线路定额=SD2018,sd2018.dek\n[zck]\n装材库=ZC,zc.zck\n");

    std::vector<CString> messages = Load();
    // The order matters, since the vectors are compared element by element.
    std::vector<CString> expected = {"can not open the jcpb.dat", "can not open the report.dat",
                                     "can not open the Templet.dat"};
    EXPECT_EQ(messages, expected); // bl.dat is not reported

    // Two steps: the soil name gives a code in the first section (岩石 is 6), and that code is the
    // key in the margin section (6 gives 0.3). A name without a code ends at 0.
    EXPECT_FLOAT_EQ(GetOperatingMargin("岩石"), 0.3f);
    EXPECT_FLOAT_EQ(GetOperatingMargin("泥沼"), 0.0f);
    // The soil's code 1 is the key and the depth picks the section: 2.0 reads the first, 3.5 still
    // the second and 3.6 the third, so 3.5 belongs to the lower range.
    EXPECT_FLOAT_EQ(GetSlopeCoefficient("普通土", 2.0f), 0.1f);
    EXPECT_FLOAT_EQ(GetSlopeCoefficient("普通土", 3.5f), 0.3f);
    EXPECT_FLOAT_EQ(GetSlopeCoefficient("普通土", 3.6f), 0.5f);
    EXPECT_EQ(GetTransportCategoryCode("塔材"), 21);
    EXPECT_EQ(GetTransportCategoryName(11), "水泥");
    EXPECT_FLOAT_EQ(GetPackingCoefficient(11), 1.2f);
    EXPECT_FLOAT_EQ(GetPackingCoefficient(21), 1.0f); // 0 means none
    EXPECT_FLOAT_EQ(GetPackingCoefficient(99), 1.0f);
    EXPECT_EQ(GetAdjustOptionName(1), "调整");
    EXPECT_EQ(GetVolumeFormulaName(2), "圆台");
    EXPECT_EQ(GetVolumeFormulaCode("正方体"), 1);
    // Each typed lookup reads its own section.
    struct Code {
        int (*lookup)(const char*);
        const char* name;
        int code;
    };
    // The last case asks the tower types for a name that stands only among the volume types. It
    // must give 0, or a lookup would be reading a section that is not its own.
    const Code codes[] = {{GetTowerTypeCode, "双杆", 3},          {GetVolumeTypeCode, "拉线坑", 7},
                          {GetComponentTypeCode, "架线工程", 4},  {GetAdjustOptionCode, "调整", 1},
                          {GetTransportCategoryCode, "水泥", 11}, {GetTowerTypeCode, "拉线坑", 0}};
    for (const Code& c : codes)
        EXPECT_EQ(c.lookup(c.name), c.code) << c.name;
    EXPECT_FLOAT_EQ(GetMaterialLossRate("钢筋"), 6.0f);

    const SysSection& units = GetSysSection(SysFile::lombdata, "计量单位");
    EXPECT_EQ(units.keys.GetSize(), 2);
    EXPECT_EQ(units.values.GetSize(), 0); // key list only

    // The file says "[degrid]", so this also shows that section names ignore case here. Field(n)
    // gives one column over all entries, indexed by entry, with an empty text where an entry is
    // too short.
    const SysSection& grid = GetSysSection(SysFile::grid, "DeGrid");
    ASSERT_EQ(grid.keys.GetSize(), 2);
    EXPECT_EQ(grid.Field(1)[0], "80");
    EXPECT_EQ(grid.Field(3)[0], "2");
    EXPECT_EQ(grid.Field(5)[0], "mc");
    EXPECT_EQ(grid.Field(6)[0], "list");
    EXPECT_EQ(grid.Field(1)[1], "40");
    EXPECT_EQ(grid.Field(6)[1], "");
    EXPECT_EQ(GetSysSection(SysFile::grid, "DePropertyGrid").values[0], "a,b");

    // The text after ";" is cut and the backslash becomes a slash.
    EXPECT_EQ(g_strBudgetDir, "D:/budget");
    // The default directory is empty in the file, so the system directory "\qfk" is used, placed
    // under the root given to LoadSystemData.
    EXPECT_EQ(g_strFeeLibDir, "/opt/lomb/qfk");
    const SysSection& dek = GetSysSection(SysFile::dek, "dek");
    EXPECT_EQ(dek.Field(1)[0], "SD2018");
    EXPECT_EQ(dek.Field(2)[0], "sd2018.dek");
    EXPECT_EQ(GetSysSection(SysFile::dek, "zck").keys[0], "装材库");
}

TEST_F(SysDataFolder, MissingFolderReportsSevenFiles) {
    // The first call passes no callback: loading must work without one, even when every file is
    // missing. The second counts the reports, which leave out bl.dat.
    LoadSystemData(Folder() + "/none", "/opt/lomb", nullptr);
    std::vector<CString> messages;
    LoadSystemData(Folder() + "/none", "/opt/lomb",
                   [&](const CString& m) { messages.push_back(m); });
    EXPECT_EQ(messages.size(), 7u);
    EXPECT_EQ(GetSysSection(SysFile::lombdata, "土质").keys.GetSize(), 0);
}

} // namespace
