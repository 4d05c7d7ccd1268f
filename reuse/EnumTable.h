// The vocabulary of enumerated properties: each enumeration's English keywords (written in report
// templates), Chinese captions (shown in the designer's inspector) and values, in a fixed order.
// Keywords repeat across enumerations ("None", "Left" ...), so a lookup is always made in the
// table of the property's own enumeration.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

namespace FVReuse {

class CFVEnumItem {
public:
    CFVEnumItem() = default;
    CFVEnumItem(const char* name, const char* text, int32_t value)
        : name(name), text(text), value(value) {}
    CFVEnumItem(const char* name, int32_t value) : name(name), value(value) {}

    CString name; // the template keyword
    CString text; // the Chinese caption; empty in the colour table
    int32_t value = 0;
};

// The enumerations that have a table, for GetEnumTable.
enum class FVEnumKind {
    Unit,
    BorderStyles,
    PageColumnDirection,
    PaperOrientation,
    PenStyle,
    ControlType,
    BackStyle,
    AnchorStyles,
    AlignColumnStyle,
    CenterStyle,
    DockStyle,
    PrintType,
    TextAlign,
    SummaryFun,
    SystemVarType,
    ShapeType,
    PictureAlignment,
    PictureSizeMode,
    LineType,
    SectionType,
    NewPageStyle,
    NewPageColumnStyle,
    GrpKpTogetherStyle,
    RepeatStyle,
    FieldType,
    OCGroupHeaderVAlign,
    ColumnPrintAdaptMethod,
    PrintGenerateStyle,
    ParameterDataType,
    SharePrintSetupOption,
    PropertyCategory,
};
constexpr int kEnumKindCount = static_cast<int>(FVEnumKind::PropertyCategory) + 1;

class CFVEnumTable {
public:
    const std::vector<CFVEnumItem>& Items() const { return m_items; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const CFVEnumItem& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
    void Add(const CFVEnumItem& item) { m_items.push_back(item); }
    void RemoveAll() { m_items.clear(); }

    // The value of the first item whose keyword equals the text, ASCII letters compared without
    // case; false and the value untouched when there is none.
    bool ValueFromName(const char* name, int32_t& value) const;
    // The keyword of the first item with the value; false and the text untouched when none.
    bool NameFromValue(int32_t value, CString& name) const;
    // The caption of the first item with the value; false and the text untouched when none.
    bool TextFromValue(int32_t value, CString& text) const;

    // Each builder empties the table and fills it with its enumeration's items in order.
    static void Build(FVEnumKind kind, CFVEnumTable& table);
    static void BuildUnits(CFVEnumTable& table) { Build(FVEnumKind::Unit, table); }
    static void BuildBorderStyles(CFVEnumTable& table) { Build(FVEnumKind::BorderStyles, table); }
    static void BuildPageColumnDirections(CFVEnumTable& table) {
        Build(FVEnumKind::PageColumnDirection, table);
    }
    static void BuildPaperOrientations(CFVEnumTable& table) {
        Build(FVEnumKind::PaperOrientation, table);
    }
    static void BuildPenStyles(CFVEnumTable& table) { Build(FVEnumKind::PenStyle, table); }
    static void BuildControlTypes(CFVEnumTable& table) { Build(FVEnumKind::ControlType, table); }
    static void BuildBackStyles(CFVEnumTable& table) { Build(FVEnumKind::BackStyle, table); }
    static void BuildAnchorStyles(CFVEnumTable& table) { Build(FVEnumKind::AnchorStyles, table); }
    static void BuildAlignColumnStyles(CFVEnumTable& table) {
        Build(FVEnumKind::AlignColumnStyle, table);
    }
    static void BuildCenterStyles(CFVEnumTable& table) { Build(FVEnumKind::CenterStyle, table); }
    static void BuildDockStyles(CFVEnumTable& table) { Build(FVEnumKind::DockStyle, table); }
    static void BuildPrintTypes(CFVEnumTable& table) { Build(FVEnumKind::PrintType, table); }
    static void BuildTextAligns(CFVEnumTable& table) { Build(FVEnumKind::TextAlign, table); }
    static void BuildSummaryFunctions(CFVEnumTable& table) { Build(FVEnumKind::SummaryFun, table); }
    static void BuildSystemVariables(CFVEnumTable& table) {
        Build(FVEnumKind::SystemVarType, table);
    }
    static void BuildShapeTypes(CFVEnumTable& table) { Build(FVEnumKind::ShapeType, table); }
    static void BuildPictureAlignments(CFVEnumTable& table) {
        Build(FVEnumKind::PictureAlignment, table);
    }
    static void BuildPictureSizeModes(CFVEnumTable& table) {
        Build(FVEnumKind::PictureSizeMode, table);
    }
    static void BuildLineTypes(CFVEnumTable& table) { Build(FVEnumKind::LineType, table); }
    static void BuildSectionTypes(CFVEnumTable& table) { Build(FVEnumKind::SectionType, table); }
    static void BuildNewPageStyles(CFVEnumTable& table) { Build(FVEnumKind::NewPageStyle, table); }
    static void BuildNewPageColumnStyles(CFVEnumTable& table) {
        Build(FVEnumKind::NewPageColumnStyle, table);
    }
    static void BuildGroupKeepTogetherStyles(CFVEnumTable& table) {
        Build(FVEnumKind::GrpKpTogetherStyle, table);
    }
    static void BuildRepeatStyles(CFVEnumTable& table) { Build(FVEnumKind::RepeatStyle, table); }
    static void BuildFieldTypes(CFVEnumTable& table) { Build(FVEnumKind::FieldType, table); }
    static void BuildGroupHeaderVAligns(CFVEnumTable& table) {
        Build(FVEnumKind::OCGroupHeaderVAlign, table);
    }
    static void BuildColumnPrintAdaptMethods(CFVEnumTable& table) {
        Build(FVEnumKind::ColumnPrintAdaptMethod, table);
    }
    static void BuildPrintGenerateStyles(CFVEnumTable& table) {
        Build(FVEnumKind::PrintGenerateStyle, table);
    }
    static void BuildParameterDataTypes(CFVEnumTable& table) {
        Build(FVEnumKind::ParameterDataType, table);
    }
    static void BuildSharePrintSetupOptions(CFVEnumTable& table) {
        Build(FVEnumKind::SharePrintSetupOption, table);
    }
    // The designer inspector's property categories.
    static void BuildPropertyCategories(CFVEnumTable& table) {
        Build(FVEnumKind::PropertyCategory, table);
    }

private:
    std::vector<CFVEnumItem> m_items;
};

// The module's table of an enumeration, built once on first use and read-only afterwards.
const CFVEnumTable& GetEnumTable(FVEnumKind kind);

// The keyword of a control type or section type value (the base of a new object's name); empty
// when the value has none.
CString ControlTypeName(int32_t value);
CString SectionTypeName(int32_t value);

} // namespace FVReuse
