// A file is read once into sections of key and value lists; lookups are linear over a section.
#include "app/model/SystemData.h"

#include "app/model/TransportTables.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"

#include <array>
#include <map>
#include <string>

// ---- CSysDataFile ----

struct CSysDataFile::Section {
    // Stays empty until the first entry arrives, so only `named` tells whether the section can be
    // found.
    CString name;
    bool named = false; // a section gets its name with its first entry
    // Entry i is keys[i] with values[i]. Open adds to both lists for every entry, so they stay the
    // same length.
    CStringArray keys;
    CStringArray values;
};

// The constructor and destructor are defined here, below Section, because destroying a unique_ptr
// to Section needs the complete type and the header only declares it.
CSysDataFile::CSysDataFile() = default;
CSysDataFile::~CSysDataFile() = default;

// The letter-case setting stays as the last Open left it. Only the content and the path are
// dropped.
void CSysDataFile::Clear() {
    m_sections.clear();
    m_strPath.Empty();
}

// Reads line by line and files each entry under the section opened last. The old content goes
// before the open is tried, so a failed open leaves the object empty rather than holding the
// previous file.
BOOL CSysDataFile::Open(const char* path, BOOL ignoreCase) {
    Clear();
    m_bIgnoreCase = ignoreCase;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return FALSE;
    m_strPath = path;
    // Entries ahead of the first "[name]" line land at index 0. FindSection starts at 1, so they
    // can't be reached by name, and back() below has a section to return from the start.
    m_sections.push_back(std::make_unique<Section>()); // the unnamed leading section
    CString pendingName;
    try {
        CString line;
        while (file.ReadString(line)) {
            if (line.IsEmpty())
                continue;
            // The brackets must be the very first and last characters. "[a]" opens a section,
            // while "[a] " with a trailing blank is stored as an entry.
            if (line.GetLength() >= 2 && line[0] == '[' && line[line.GetLength() - 1] == ']') {
                pendingName = line.Mid(1, line.GetLength() - 2);
                m_sections.push_back(std::make_unique<Section>());
                continue;
            }
            if (line.GetLength() >= 2 && line[0] == '/' && line[1] == '/')
                continue;
            Section& section = *m_sections.back();
            // Only the first "=" splits: "a=b=c" becomes key "a" and value "b=c", and "=x" has an
            // empty key.
            int equals = line.Find('=');
            if (equals < 0) {
                // A line without "=" is a key with an empty value, which keeps the two lists in
                // step.
                section.keys.Add(line);
                section.values.Add(CString());
            } else {
                section.keys.Add(line.Left(equals));
                section.values.Add(line.Mid(equals + 1));
            }
            // The name is given only once an entry follows. If "[a]" appears with no entries and
            // later again with some, the search passes over the first and finds the second. The
            // size test keeps the leading section unnamed.
            if (!section.named && m_sections.size() > 1) {
                section.name = pendingName;
                section.named = true;
            }
        }
    } catch (const CException&) {
        // What was read so far stays.
    }
    file.Abort();
    return TRUE;
}

bool CSysDataFile::NamesEqual(const CString& a, const char* b) const {
    return m_bIgnoreCase ? a.CompareNoCase(b) == 0 : a.Compare(b) == 0;
}

int CSysDataFile::FindSection(const char* name) const {
    // Starts after the leading section and skips headers that had no entries. Later sections of a
    // repeated name are not reached.
    for (size_t i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i]->named && NamesEqual(m_sections[i]->name, name))
            return static_cast<int>(i);
    }
    return -1;
}

void CSysDataFile::GetKeys(const char* section, CStringArray& keys) const {
    int index = FindSection(section);
    // Appends without emptying the caller's list, so a missing section leaves the list as it was.
    if (index >= 0)
        keys.Append(m_sections[static_cast<size_t>(index)]->keys);
}

void CSysDataFile::GetValues(const char* section, CStringArray& values) const {
    int index = FindSection(section);
    if (index >= 0)
        values.Append(m_sections[static_cast<size_t>(index)]->values);
}

CString CSysDataFile::GetValue(const char* section, const char* key,
                               const char* defaultValue) const {
    int index = FindSection(section);
    if (index < 0)
        return defaultValue;
    const Section& s = *m_sections[static_cast<size_t>(index)];
    // Searched from the end so that the last of several equal keys wins, unlike LookupValueByKey,
    // which takes the first.
    for (int i = s.keys.GetSize() - 1; i >= 0; --i) {
        if (!NamesEqual(s.keys[i], key))
            continue;
        CString value = s.values[i];
        // Cuts at the last ";": "a;b;c" gives "a;b". GetValues does not cut, so the lists it fills
        // keep the whole text.
        int semicolon = value.ReverseFind(';');
        return semicolon >= 0 ? value.Left(semicolon) : value;
    }
    return defaultValue;
}

// ---- list helpers ----

CString GetField(const CStringArray& list, int index, int field) {
    if (index < 0 || index >= list.GetSize() || field < 1)
        return CString();
    const CString& entry = list[index];
    int start = 0;
    // Steps over field - 1 commas. For field 2 of "10,20,30" the comma at 2 moves start to 3, the
    // next comma is at 5, and Mid(3, 2) gives "20".
    for (int k = 1; k < field; ++k) {
        int comma = entry.Find(',', start);
        if (comma < 0)
            return CString();
        start = comma + 1;
    }
    int end = entry.Find(',', start);
    return end < 0 ? entry.Mid(start) : entry.Mid(start, end - start);
}

CString LookupValueByKey(const CStringArray& keys, const CStringArray& values, const char* key) {
    // More keys than values means the lists don't pair up, as in a section loaded with keys only.
    // Refusing them here keeps values[i] within range.
    if (keys.GetSize() == 0 || keys.GetSize() > values.GetSize())
        return CString();
    for (int i = 0; i < keys.GetSize(); ++i) {
        if (keys[i] == key)
            return values[i];
    }
    return CString();
}

CString LookupKeyByValue(const CStringArray& keys, const CStringArray& values, const char* value) {
    // The mirror of the test above: each value needs a key at the same index.
    if (values.GetSize() == 0 || values.GetSize() > keys.GetSize())
        return CString();
    for (int i = 0; i < values.GetSize(); ++i) {
        if (values[i] == value)
            return keys[i];
    }
    return CString();
}

// Compares as numbers, so a value "03" matches code 3. Text that isn't a number reads as 0 and
// matches code 0. `name` is left untouched when nothing matches.
bool LookupNameOfCode(const char* section, int code, CString& name) {
    const SysSection& list = GetSysSection(SysFile::lombdata, section);
    for (int i = 0; i < list.keys.GetSize() && i < list.values.GetSize(); ++i) {
        if (crt::atoi(list.values[i]) == code) {
            name = list.keys[i];
            return true;
        }
    }
    return false;
}

// The result separates a missing name from one whose code is 0, which the typed Get...Code lookups
// below cannot do.
bool LookupCodeOfName(const char* section, const CString& name, int& code) {
    const SysSection& list = GetSysSection(SysFile::lombdata, section);
    for (int i = 0; i < list.keys.GetSize() && i < list.values.GetSize(); ++i) {
        if (list.keys[i] == name) {
            code = crt::atoi(list.values[i]);
            return true;
        }
    }
    return false;
}

int StringArrayFind(const CStringArray& list, const char* text) {
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list[i] == text)
            return i;
    }
    return -1;
}

BOOL StringArrayContains(const CStringArray& list, const char* text) {
    return StringArrayFind(list, text) >= 0;
}

// ---- process-wide tables ----

CString g_strTowerLibDir;
// This and the other folder texts are filled and emptied through kFolderTexts. A folder left out
// of that table would be neither loaded nor cleared.
CString g_strFeeLibDir;
CString g_strMaterialLibDir;
CString g_strEarthworkDir;
CString g_strTransportDir;
CString g_strBudgetDir;
CString g_strNotesDir;

namespace {

// One table for each SysFile value. The enum value is used directly as the array index, so a new
// file needs this count raised too.
constexpr int kFileCount = 8;

using SectionTable = std::map<std::string, std::unique_ptr<SysSection>>;

// Built on first use, so it doesn't depend on the order in which static objects of different
// source files are initialised.
std::array<SectionTable, kFileCount>& Tables() {
    static std::array<SectionTable, kFileCount> tables;
    return tables;
}

// Replaces a section already stored under the name, which ends the life of references to the old
// one.
SysSection& NewSection(SysFile file, const char* name) {
    auto& slot = Tables()[static_cast<size_t>(file)][name];
    slot = std::make_unique<SysSection>();
    return *slot;
}

// How much of a section LoadSection stores: whole values, no values, or the values split at commas
// into field lists.
enum class Kept { keysAndValues, keysOnly, keysAndFields };

// A section the file lacks is still stored, with empty lists. fieldCount may not exceed 6, the
// size of SysSection::fields.
void LoadSection(const CSysDataFile& data, SysFile file, const char* name, Kept kept,
                 int fieldCount = 6) {
    SysSection& section = NewSection(file, name);
    data.GetKeys(name, section.keys);
    if (kept == Kept::keysOnly)
        return;
    if (kept == Kept::keysAndValues) {
        data.GetValues(name, section.values);
        return;
    }
    // The unsplit values are not kept: `values` stays empty for a split section, so
    // LookupValueByKey finds nothing there.
    CStringArray scratch;
    data.GetValues(name, scratch);
    for (int i = 0; i < section.keys.GetSize(); ++i) {
        // A missing field is added as empty text, so entry i of every loaded field list belongs to
        // keys[i]. With fieldCount 6, "a,b" fills lists 1 and 2 and adds empty texts to lists 3 to
        // 6.
        for (int n = 1; n <= fieldCount; ++n)
            section.fields[n - 1].Add(GetField(scratch, i, n));
    }
}

// Only sections named here are taken from lombdata.dat. Looking up another one gives empty lists
// even if the file has it.
const char* const kLombDataSections[] = {
    "杆塔类型", "土质",     "操作裕度", "放坡系数1", "放坡系数2", "放坡系数3", "方量计算公式",
    "方量类型", "材料损耗", "运输类别", "包装系数",  "构件类型",  "计量单位",  "序号",
    "调整选项", "项目属性", "设备类型", "定额类别",  "定额类别列表", "费率方案", "归类标记",
    "地形调整", "文档类型", "杆塔性质", "地形",
};

bool IsKeyOnlySection(const std::string& name) {
    return name == "计量单位" || name == "序号" || name == "定额类别列表";
}

const char* const kGridLayouts[] = {"DeGrid",     "ZbGrid",    "ZxmGrid",  "QfbGrid",
                                    "JsbGrid",    "GtJsbGrid", "ZcJsbGrid", "ZchzGrid",
                                    "FyGrid",     "DePropertyGrid", "DePropertyGridItem"};

// Ties a folder variable to its key, which is the same in both directory sections of sysset.dat.
struct FolderText {
    CString* text;
    const char* key;
};

const FolderText kFolderTexts[] = {
    {&g_strTowerLibDir, "杆塔库"},     {&g_strFeeLibDir, "取费库"},
    {&g_strMaterialLibDir, "装材库"},  {&g_strEarthworkDir, "土石方表"},
    {&g_strTransportDir, "运输量表"},  {&g_strBudgetDir, "预算"},
    {&g_strNotesDir, "编制说明"},
};

// showMessage may be an empty function, in which case the failure is only returned.
bool OpenOrReport(CSysDataFile& data, const CString& folder, const char* fileName,
                  const std::function<void(const CString&)>& showMessage) {
    if (data.Open(JoinPath(folder, fileName)))
        return true;
    if (showMessage)
        showMessage(CString("can not open the ") + fileName);
    return false;
}

// One shared object, so GetSysSection can return a reference for an unknown section as well.
const SysSection& EmptySection() {
    static const SysSection empty;
    return empty;
}

const SysSection& LombData(const char* section) { return GetSysSection(SysFile::lombdata, section); }

float ToFloat(const CString& text) { return static_cast<float>(crt::atof(text)); }
int ToInt(const CString& text) { return crt::atoi(text); }

CString LombValue(const char* section, const char* key) {
    const SysSection& s = LombData(section);
    return LookupValueByKey(s.keys, s.values, key);
}

// Compares the code as text, unlike LookupNameOfCode: code 3 finds the value "3" but not "03" or "
// 3".
CString LombKeyOfCode(const char* section, int code) {
    const SysSection& s = LombData(section);
    return LookupKeyByValue(s.keys, s.values, crt::Format("%d", code).c_str());
}

} // namespace

// The section name must match exactly, letter case included, although the file itself was searched
// without regard to case.
const SysSection& GetSysSection(SysFile file, const char* section) {
    const SectionTable& table = Tables()[static_cast<size_t>(file)];
    auto it = table.find(section);
    return it == table.end() ? EmptySection() : *it->second;
}

// Destroys the stored sections, so references obtained earlier from GetSysSection must not be used
// afterwards. The same holds for a reload, which begins here.
void ClearSystemData() {
    for (auto& table : Tables())
        table.clear();
    for (const FolderText& folder : kFolderTexts)
        folder.text->Empty();
}

void LoadSystemData(const CString& sysdataFolder, const CString& programFolder,
                    const std::function<void(const CString& message)>& showMessage) {
    ClearSystemData();
    // One reader serves all the files in turn. LoadSection copies what is kept, so clearing the
    // reader between files loses nothing.
    CSysDataFile data;

    if (OpenOrReport(data, sysdataFolder, "lombdata.dat", showMessage)) {
        for (const char* name : kLombDataSections)
            LoadSection(data, SysFile::lombdata, name,
                        IsKeyOnlySection(name) ? Kept::keysOnly : Kept::keysAndValues);
    }
    data.Clear();

    if (OpenOrReport(data, sysdataFolder, "jcpb.dat", showMessage)) {
        LoadSection(data, SysFile::jcpb, "现浇混凝土配合比", Kept::keysAndValues);
        LoadSection(data, SysFile::jcpb, "砂浆配合比", Kept::keysAndValues);
    }
    data.Clear();

    if (OpenOrReport(data, sysdataFolder, "Grid.dat", showMessage)) {
        for (const char* layout : kGridLayouts) {
            std::string name = layout;
            // DePropertyGrid keeps its values whole. The other layouts are split into six fields,
            // DePropertyGridItem into five.
            if (name == "DePropertyGrid")
                LoadSection(data, SysFile::grid, layout, Kept::keysAndValues);
            else
                LoadSection(data, SysFile::grid, layout, Kept::keysAndFields,
                            name == "DePropertyGridItem" ? 5 : 6);
        }
    }
    data.Clear();

    if (OpenOrReport(data, sysdataFolder, "report.dat", showMessage)) {
        LoadSection(data, SysFile::report, "Report", Kept::keysAndFields, 2);
        LoadSection(data, SysFile::report, "页码", Kept::keysAndValues);
    }
    data.Clear();

    if (OpenOrReport(data, sysdataFolder, "Templet.dat", showMessage))
        LoadSection(data, SysFile::templet, "Templet", Kept::keysAndValues);
    data.Clear();

    // Only the folder texts are taken from this file. No section of it is stored, so
    // GetSysSection(SysFile::sysset, ...) gives empty lists.
    if (OpenOrReport(data, sysdataFolder, "sysset.dat", showMessage)) {
        for (const FolderText& folder : kFolderTexts) {
            // The folder under 缺省目录 is used as written. Only when it is empty does the 系统目录 entry
            // apply, taken relative to the program folder.
            CString text = NormalizePath(data.GetValue("缺省目录", folder.key, ""));
            if (text.IsEmpty())
                text = JoinPath(programFolder, NormalizePath(data.GetValue("系统目录", folder.key, "")));
            *folder.text = text;
        }
    }
    data.Clear();

    if (data.Open(JoinPath(sysdataFolder, "bl.dat"))) {
        LoadSection(data, SysFile::bl, "工程项目", Kept::keysAndValues);
        LoadSection(data, SysFile::bl, "单位工程", Kept::keysAndValues);
    }
    data.Clear();

    if (OpenOrReport(data, sysdataFolder, "dek.dat", showMessage)) {
        LoadSection(data, SysFile::dek, "dek", Kept::keysAndFields, 2);
        LoadSection(data, SysFile::dek, "zck", Kept::keysAndFields, 2);
    }
}

// ---- typed lookups ----

float GetOperatingMargin(const char* soilName) {
    // Two steps: 土质 turns the soil name into its class, and that class is the key in 操作裕度. An
    // unknown soil gives an empty key to the second lookup.
    return ToFloat(LombValue("操作裕度", LombValue("土质", soilName)));
}

float GetSlopeCoefficient(const char* soilName, float depth) {
    // The limits belong to the shallower range: 2.0 uses 放坡系数1, 3.5 uses 放坡系数2 and 3.6 uses 放坡系数3.
    // The soil's class is then the key, as for the operating margin.
    const char* section = depth <= 2.0f ? "放坡系数1" : depth <= 3.5f ? "放坡系数2" : "放坡系数3";
    return ToFloat(LombValue(section, LombValue("土质", soilName)));
}

// An unknown name and a name with code 0 both give 0. Callers that must tell them apart need
// LookupCodeOfName.
int GetVolumeTypeCode(const char* name) { return ToInt(LombValue("方量类型", name)); }
int GetVolumeFormulaCode(const char* name) { return ToInt(LombValue("方量计算公式", name)); }
CString GetVolumeFormulaName(int code) { return LombKeyOfCode("方量计算公式", code); }
int GetTowerTypeCode(const char* name) { return ToInt(LombValue("杆塔类型", name)); }
float GetMaterialLossRate(const char* materialKind) {
    return ToFloat(LombValue("材料损耗", materialKind));
}
int GetTransportCategoryCode(const char* name) { return ToInt(LombValue("运输类别", name)); }
CString GetTransportCategoryName(int code) { return LombKeyOfCode("运输类别", code); }

float GetPackingCoefficient(int categoryCode) {
    // 包装系数 is keyed by the category's code written as plain digits, not by its name. Text that
    // isn't a number reads as 0 and so also ends up as 1.0.
    float coefficient = ToFloat(LombValue("包装系数", crt::Format("%d", categoryCode).c_str()));
    return coefficient == 0.0f ? 1.0f : coefficient;
}

int GetComponentTypeCode(const char* name) { return ToInt(LombValue("构件类型", name)); }
int GetAdjustOptionCode(const char* name) { return ToInt(LombValue("调整选项", name)); }
CString GetAdjustOptionName(int code) { return LombKeyOfCode("调整选项", code); }

namespace {

// Passes the interface's calls on to the free functions above. It holds no data, so it follows a
// reload of the tables.
class SystemTransportTableLookups final : public TransportTableLookups {
public:
    int GetTransportCategoryCount() const override { return Categories().keys.GetSize(); }
    CString GetTransportCategoryKey(int index) const override {
        const CStringArray& keys = Categories().keys;
        // An index out of range gives an empty name instead of reading past the list.
        return index >= 0 && index < keys.GetSize() ? keys[index] : CString();
    }
    int GetTransportCategoryCode(const CString& name) const override {
        // The leading "::" is needed: without it the name would mean this member, which would call
        // itself without end.
        return ::GetTransportCategoryCode(name);
    }
    CString GetTransportCategoryName(int code) const override {
        return ::GetTransportCategoryName(code);
    }
    float GetPackingCoefficient(int code) const override { return ::GetPackingCoefficient(code); }
    int GetComponentTypeCode(const CString& type) const override {
        return ::GetComponentTypeCode(type);
    }

private:
    // Fetched anew on each call, because a stored reference would dangle after ClearSystemData.
    static const SysSection& Categories() { return LombData("运输类别"); }
};

} // namespace

const TransportTableLookups& SystemTransportLookups() {
    static const SystemTransportTableLookups lookups;
    return lookups;
}
