/*
 * Maps control ids of the project information page to header fields through two constant tables,
 * one of text members and one of float members. Reading and storing both look the id up in the
 * text table first, then in the number table, and reach the field through its member pointer.
 * Neither function keeps state or touches a window.
 */
#include "app/views/ProjectInfoRules.h"

#include "app/model/DocumentHeader.h"
#include "app/views/CellText.h"
#include "app/views/ViewsIds.h"

namespace {

struct InfoText {
    unsigned id;
    CString docinfo::*member;
};

constexpr InfoText kInfoTexts[] = {
    {IDC_INFO_PROJECT_NAME, &docinfo::m_strProjectName},
    {IDC_INFO_INDEX_NO, &docinfo::m_strIndexNo},
    {IDC_INFO_VOLTAGE, &docinfo::m_strVoltage},
    {IDC_INFO_COST_TYPE, &docinfo::m_strCostType},
    {IDC_INFO_DATE, &docinfo::m_strCompileDate},
    {IDC_INFO_OWNER, &docinfo::m_strOwnerOrg},
    {IDC_INFO_BUILDER, &docinfo::m_strBuilderOrg},
    {IDC_INFO_DESIGNER, &docinfo::m_strDesignOrg},
    {IDC_INFO_COMPILER_ORG, &docinfo::m_strCompilerOrg},
    {IDC_INFO_COMPILER, &docinfo::m_strCompiler},
    {IDC_INFO_REVIEWER, &docinfo::m_strReviewer},
    {IDC_INFO_MANAGER, &docinfo::m_strManager},
    {IDC_INFO_REMARK, &docinfo::m_strRemark},
};

struct InfoNumber {
    unsigned id;
    float docinfo::*member;
    const char* label; // the field's name in messages, as its label reads
};

constexpr InfoNumber kInfoNumbers[] = {
    {IDC_INFO_LINE_LENGTH, &docinfo::m_fLineLength, "线路长度"},
    {IDC_INFO_CAPACITY, &docinfo::m_fCapacity, "变压器容量"},
};

// Gives a pointer into the table itself, which stays valid because both tables are constants of
// static lifetime; an id not listed gives null.
template <class Table>
auto FindInfoControl(const Table& table, unsigned id) -> decltype(&table[0]) {
    for (const auto& entry : table)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

bool ProjectInfoText(const docinfo& header, unsigned controlId, CString& text) {
    if (const InfoText* entry = FindInfoControl(kInfoTexts, controlId)) {
        text = header.*entry->member;
        return true;
    }
    if (const InfoNumber* entry = FindInfoControl(kInfoNumbers, controlId)) {
        // %g keeps six significant digits: 12.5 shows as "12.5", 1234567 as "1.23457e+06".
        text.Format("%g", double(header.*entry->member));
        return true;
    }
    return false;
}

InfoEdit StoreProjectInfoText(docinfo& header, unsigned controlId, const CString& text,
                              CString* refusal) {
    if (const InfoText* entry = FindInfoControl(kInfoTexts, controlId)) {
        // Comparing first lets the caller tell a real change from text that is already held.
        if (header.*entry->member == text)
            return InfoEdit::unchanged;
        header.*entry->member = text;
        return InfoEdit::stored;
    }
    if (const InfoNumber* entry = FindInfoControl(kInfoNumbers, controlId)) {
        // The number is read into a local, so a refused text leaves the header as it was.
        float value = 0;
        if (!ReadFloatCell(entry->label, text, value, refusal))
            return InfoEdit::refused;
        if (header.*entry->member == value)
            return InfoEdit::unchanged;
        header.*entry->member = value;
        return InfoEdit::stored;
    }
    return InfoEdit::unknown;
}
