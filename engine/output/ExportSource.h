// What the exporters read of the report's sections and controls while they write the export
// table. The section and control layouts of a generation run implement these, so that an exporter
// sees what the run placed: the values of the record being placed, colours translated to RGB and
// fonts resolved to the one in effect.
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/Variant.h"

struct IFont;

namespace fvegn {

class CFVField;

// A control's frame: FVBorderStyles sides (1 left, 2 top, 4 right, 8 bottom), width in pixels.
struct FVExportBorder {
    SHORT width = 0;
    LONG sides = 0;
    COLORREF color = 0;
};

// The lines of the detail grid.
struct FVExportGridLines {
    bool columnLines = false;
    bool rowLines = false;
    COLORREF color = 0;
};

// The value behind a control's text, for exports that keep numbers and dates typed.
struct FVExportData {
    CComVariant value; // VT_EMPTY or VT_NULL when there is none
    CString displayText;
    CString formatText;
    FVFieldType dataType = fvftString;
};

class CFVExportSection {
public:
    virtual COLORREF GetBackColor() const = 0;
    // The detail grid's lines, for the grid's own sections (title, content, group sections);
    // false for the report's sections.
    virtual bool GetGridLines(FVExportGridLines& lines) const = 0;

protected:
    ~CFVExportSection() = default;
};

class CFVExportControl {
public:
    virtual FVControlType GetControlType() const = 0;
    // The text as the control prints it.
    virtual CString GetDisplayText() const = 0;
    // The value behind the text, with the display text when asked for (it takes a formatting
    // of the value, which exports that keep values typed need only for texts).
    virtual FVExportData FetchExportData(bool withDisplayText) const = 0;
    // The field a field box shows (null for other controls, or when it shows none): exports that
    // keep numbers typed read its value and ask its display-text event, rather than have the
    // value formatted into a text they would read the number back from.
    virtual CFVField* ShownField() const { return nullptr; }
    virtual FVTextAlign GetTextAlign() const = 0;
    virtual bool GetWordWrap() const = 0;
    virtual bool GetEndEllipsis() const = 0;
    // The font in effect, the control's own or the one it inherits; the control keeps it.
    virtual IFont* GetFont() const = 0;
    virtual COLORREF GetForeColor() const = 0;
    // The colour the control shows behind its text: its own, or its holder's when transparent.
    virtual COLORREF GetBackColor() const = 0;
    virtual bool IsTransparent() const = 0;
    virtual FVDockStyle GetDock() const = 0;
    virtual FVExportBorder GetBorder() const = 0;

protected:
    ~CFVExportControl() = default;
};

} // namespace fvegn
