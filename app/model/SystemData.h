// The system data files of the "sysdata" folder and the process-wide tables read from them at
// start-up: the program's vocabulary (soil classes, transport categories, units, grid layouts,
// the report catalogue, document templates, default folders, formula variables, libraries).
//
// A file is GB18030 text: "[name]" lines open sections, "//" lines are comments, other non-empty
// lines are entries "key=value" (split at the first "=", nothing trimmed). The files are only
// read: nothing in the program writes or creates them.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/StringArray.h"

#include <functional>
#include <memory>
#include <vector>

// One system data file, parsed.
class CSysDataFile {
public:
    CSysDataFile();
    virtual ~CSysDataFile();
    CSysDataFile(const CSysDataFile&) = delete;
    CSysDataFile& operator=(const CSysDataFile&) = delete;

    // Forgets the file read before, then reads the file. FALSE when it cannot be opened; a read
    // error later keeps what was read so far and still gives TRUE. With ignoreCase, section
    // names and keys compare without regard to letter case.
    BOOL Open(const char* path, BOOL ignoreCase = TRUE);
    void Clear();

    // The keys (values) of the first section of that name, appended to the list.
    void GetKeys(const char* section, CStringArray& keys) const;
    void GetValues(const char* section, CStringArray& values) const;
    // The value of the last entry with that key in the first section of that name, with
    // everything from its last ";" on removed; the default when there is none.
    CString GetValue(const char* section, const char* key, const char* defaultValue) const;
    // The index of the first section of that name, or -1. A section without entries has no name.
    int FindSection(const char* name) const;

    CString GetPath() const { return m_strPath; }

private:
    struct Section;
    bool NamesEqual(const CString& a, const char* b) const;

    std::vector<std::unique_ptr<Section>> m_sections;
    BOOL m_bIgnoreCase = TRUE;
    CString m_strPath;
};

// Field n (counted from 1) of entry i of a list of comma-separated entries; the last field runs to
// the end of the entry, and an entry without a comma is its own field 1. Empty when the entry does
// not exist or has fewer fields.
CString GetField(const CStringArray& list, int index, int field);
// The value paired with the first equal key (exact comparison); empty when absent.
CString LookupValueByKey(const CStringArray& keys, const CStringArray& values, const char* key);
// The key paired with the first equal value (exact comparison); empty when absent.
CString LookupKeyByValue(const CStringArray& keys, const CStringArray& values, const char* value);
BOOL StringArrayContains(const CStringArray& list, const char* text);
int StringArrayFind(const CStringArray& list, const char* text);

// The lists kept of one section: its keys and values in entry order, and for sections that are
// split, field lists 1 to 6 of the values (entry i of field list n is GetField(values, i, n)).
struct SysSection {
    CStringArray keys;
    CStringArray values;
    CStringArray fields[6];

    const CStringArray& Field(int n) const { return fields[n - 1]; }
};

// The files of the "sysdata" folder, in the order start-up reads them.
enum class SysFile { lombdata, jcpb, grid, report, templet, sysset, bl, dek };

// The section lists read from one file; an unknown section gives empty lists.
const SysSection& GetSysSection(SysFile file, const char* section);

// Sections of "lombdata.dat" that pair names with whole-number codes ("名称=3"): the first name
// whose value reads as the code; FALSE when none does.
bool LookupNameOfCode(const char* section, int code, CString& name);
// The code of the first name equal to the text; FALSE when none is.
bool LookupCodeOfName(const char* section, const CString& name, int& code);

// The start folders of the file choosers, from "sysset.dat".
extern CString g_strTowerLibDir;
extern CString g_strFeeLibDir;
extern CString g_strMaterialLibDir;
extern CString g_strEarthworkDir;
extern CString g_strTransportDir;
extern CString g_strBudgetDir;
extern CString g_strNotesDir;

// Reads every system data file of the folder into the process-wide tables, replacing what was
// read before. A file that cannot be opened leaves its tables empty and is reported through
// showMessage ("can not open the lombdata.dat"; "bl.dat" is not reported); reading goes on.
void LoadSystemData(const CString& sysdataFolder, const CString& programFolder,
                    const std::function<void(const CString& message)>& showMessage);
// Empties every table (for tests).
void ClearSystemData();

class TransportTableLookups;
// The lookups the weight-and-transport table needs, over the process-wide tables.
const TransportTableLookups& SystemTransportLookups();

// Typed lookups over "lombdata.dat". Texts become numbers with the C library's conversions, so an
// absent entry gives 0.
float GetOperatingMargin(const char* soilName);
// Depth up to 2.0 uses 放坡系数1, up to 3.5 放坡系数2, above that 放坡系数3.
float GetSlopeCoefficient(const char* soilName, float depth);
int GetVolumeTypeCode(const char* name);
int GetVolumeFormulaCode(const char* name);
CString GetVolumeFormulaName(int code);
int GetTowerTypeCode(const char* name);
float GetMaterialLossRate(const char* materialKind);
int GetTransportCategoryCode(const char* name);
CString GetTransportCategoryName(int code);
// 1.0 when the category has no coefficient (or 0).
float GetPackingCoefficient(int categoryCode);
int GetComponentTypeCode(const char* name);
int GetAdjustOptionCode(const char* name);
CString GetAdjustOptionName(int code);
