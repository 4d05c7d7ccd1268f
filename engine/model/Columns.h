// The detail grid's columns and its two column rows: the title row, whose cells form the tree of
// title cells, and the content row, one cell per column. Columns and rows keep a plain pointer to
// their grid; the grid makes them forget it when it lets them go.
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/ColumnCells.h"
#include "engine/model/Font.h"
#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"

#include "fvegn30/FVColumns.h"

#include "platform/com/Bstr.h"

namespace fvegn {

class CFVDetailGrid;
class TemplateReader;
class TemplateWriter;

class CFVColumn : public CDispatchImpl<IFVColumn> {
public:
    static const PropertyTable& Table();
    ~CFVColumn() override;

    const CString& Name() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    BOOL Visible() const { return m_visible; }
    void SetVisible(BOOL visible) { m_visible = static_cast<SHORT>(visible); }
    double Width() const { return m_width; }
    CFVDetailGrid* Grid() const { return m_grid; }
    CFVColumnContentCell* ContentCell() const { return m_contentCell; }
    CFVColumnTitleCell* TitleCell() const { return m_titleCell; }

    // Joins the grid: the defaults of a new column and its two cells in the grid's rows.
    HRESULT Attach(CFVDetailGrid* grid);
    // Leaves the grid: its cells leave the rows and the column forgets the grid.
    void Detach();
    void ConvertUnit(FVUnit from, FVUnit to);

    void WriteItem(TemplateWriter& writer) const;
    // The keys after the column's "Item" line, up to "End".
    bool ReadBody(TemplateReader& reader);

    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override {
        m_name = BstrToCString(name);
        return S_OK;
    }
    HRESULT get_Visible(BOOL* visible) override { return CopyValue(m_visible, visible); }
    HRESULT put_Visible(BOOL visible) override {
        m_visible = static_cast<SHORT>(visible);
        return S_OK;
    }
    HRESULT get_Width(double* width) override { return CopyValue(m_width, width); }
    HRESULT put_Width(double width) override {
        m_width = width;
        return S_OK;
    }
    HRESULT get_TitleCell(IFVColumnTitleCell** cell) override;
    HRESULT get_ContentCell(IFVColumnContentCell** cell) override;
    HRESULT get_Parent(IFVDetailGrid** grid) override;

private:
    double DefaultWidth() const;
    void WriteBody(TemplateWriter& writer) const;

    CString m_name;
    SHORT m_visible = 1;
    double m_width = 0;
    CComPtr<CFVColumnContentCell> m_contentCell;
    CComPtr<CFVColumnTitleCell> m_titleCell;
    CFVDetailGrid* m_grid = nullptr;
};

class CFVColumns : public CFVListImpl<CFVColumns, IFVColumns, CFVColumn, IFVColumn> {
public:
    static HRESULT Create(CFVDetailGrid* grid, CFVColumns** columns);
    ~CFVColumns() override;

    // Adds a new column of the grid; *added (when given) without a reference of its own.
    HRESULT AddColumn(CFVColumn** added);
    // The grid lets the collection go: every column leaves it.
    void Detach();
    void ConvertUnit(FVUnit from, FVUnit to);

    // "Items Column" with one item per column, when there is a column.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "Column"); }
    bool ReadTemplate(TemplateReader& reader) {
        return ReadNewItems(reader, &CFVColumns::AddColumn);
    }

    HRESULT Add(IFVColumn** column) override { return AddNewItem(column, &CFVColumns::AddColumn); }

private:
    CFVDetailGrid* m_grid = nullptr;
};

// What the two column rows share: the section's properties, with the grid's colour and font as
// their defaults.
class CFVColumnSection {
public:
    CFVDetailGrid* Grid() const { return m_grid; }
    bool IsVisible() const { return m_visible != 0; }
    OLE_COLOR BackColor() const { return m_backColor; }
    double Height() const { return m_height; }
    CFVFont* Font() const { return m_font; }
    FVSectionType Type() const { return m_sectionType; }
    void ConvertUnit(FVUnit from, FVUnit to);

protected:
    explicit CFVColumnSection(FVSectionType type) : m_sectionType(type) {}
    ~CFVColumnSection() = default;

    HRESULT Attach(CFVDetailGrid* grid);
    // The colours of a row follow the grid's: a row read from a template starts from them, so
    // that a colour equal to the grid's, not written, comes back.
    OLE_COLOR DefaultBackColor() const;
    double DefaultHeight() const;
    void ApplySharedDefaults();
    // "Name" to the font block.
    void WriteSharedKeys(TemplateWriter& writer) const;

    template <class Builder> static void AddSharedKeys(Builder& b) {
        b.String("Name", &CFVColumnSection::m_name);
        b.Bool("Visible", &CFVColumnSection::m_visible);
        b.Bool("CanGrow", &CFVColumnSection::m_canGrow);
        b.Bool("CanShrink", &CFVColumnSection::m_canShrink);
        b.Color("BackColor", &CFVColumnSection::m_backColor);
        b.Length("Height", &CFVColumnSection::m_height);
        b.Bool("KeepTogether", &CFVColumnSection::m_keepTogether);
    }

    CFVDetailGrid* m_grid = nullptr;
    CString m_name;
    SHORT m_visible = 1;
    SHORT m_canGrow = 0;
    SHORT m_canShrink = 0;
    OLE_COLOR m_backColor = kWindowColor;
    double m_height = 0;
    FVSectionType m_sectionType;
    CComPtr<CFVFont> m_font;
    SHORT m_keepTogether = 1;
};

// IFVSection and IFVColumnSection for a column row; I is its interface.
template <class I> class CFVColumnSectionImpl : public CDispatchImpl<I>, public CFVColumnSection {
public:
    HRESULT get_BackColor(OLE_COLOR* color) override { return CopyValue(m_backColor, color); }
    HRESULT put_BackColor(OLE_COLOR color) override { return Put(m_backColor, color); }
    HRESULT get_Font(IFVFont** font) override { return CopyInterface(m_font, font, E_FAIL); }
    HRESULT get_Controls(IFVControls** controls) override {
        if (!controls)
            return E_POINTER;
        *controls = nullptr;
        return E_FAIL;
    }
    HRESULT get_Height(double* height) override { return CopyValue(m_height, height); }
    HRESULT put_Height(double height) override { return Put(m_height, height); }
    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override { return Put(m_name, BstrToCString(name)); }
    HRESULT get_CanGrow(BOOL* value) override { return CopyValue(m_canGrow, value); }
    HRESULT put_CanGrow(BOOL value) override { return Put(m_canGrow, value); }
    HRESULT get_CanShrink(BOOL* value) override { return CopyValue(m_canShrink, value); }
    HRESULT put_CanShrink(BOOL value) override { return Put(m_canShrink, value); }
    HRESULT get_Parent(IUnknown** parent) override;
    HRESULT get_SectionType(FVSectionType* type) override { return CopyValue(m_sectionType, type); }
    HRESULT get_Visible(BOOL* value) override { return CopyValue(m_visible, value); }
    HRESULT put_Visible(BOOL value) override { return Put(m_visible, value); }
    HRESULT get_DetailGrid(IFVDetailGrid** grid) override;
    HRESULT get_KeepTogether(BOOL* value) override { return CopyValue(m_keepTogether, value); }
    HRESULT put_KeepTogether(BOOL value) override { return Put(m_keepTogether, value); }

protected:
    explicit CFVColumnSectionImpl(FVSectionType type) : CFVColumnSection(type) {}
};

class CFVColumnContent : public CFVColumnSectionImpl<IFVColumnContent> {
public:
    CFVColumnContent() : CFVColumnSectionImpl(fvstColumnContent) {}
    ~CFVColumnContent() override;
    static const PropertyTable& Table();

    // Joins the grid with the defaults of a new row and an empty cell collection.
    HRESULT Init(CFVDetailGrid* grid);
    // The grid lets the row go: the row and its cells forget it.
    void Detach();
    // Every property back to a new row's; the cells stay.
    void ResetToDefaults();
    CFVColumnContentCells* Cells() const { return m_cells; }
    OLE_COLOR AlternatingBackColor() const { return m_alternatingBackColor; }
    void ConvertUnit(FVUnit from, FVUnit to);

    // The "Object ColumnContent" block.
    void WriteTemplate(TemplateWriter& writer) const;
    // The block after its "Object" line.
    bool ReadBody(TemplateReader& reader);

    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    HRESULT get_AlternatingBackColor(OLE_COLOR* color) override {
        return CopyValue(m_alternatingBackColor, color);
    }
    HRESULT put_AlternatingBackColor(OLE_COLOR color) override {
        return Put(m_alternatingBackColor, color);
    }
    HRESULT get_ContentCells(IFVColumnContentCells** cells) override;
    HRESULT get_RowsPerPage(SHORT* count) override { return CopyValue(m_rowsPerPage, count); }
    HRESULT put_RowsPerPage(SHORT count) override { return Put(m_rowsPerPage, count); }
    HRESULT get_AdjustRowHeight(BOOL* value) override {
        return CopyValue(m_adjustRowHeight, value);
    }
    HRESULT put_AdjustRowHeight(BOOL value) override { return Put(m_adjustRowHeight, value); }

private:
    void WriteBody(TemplateWriter& writer) const;

    OLE_COLOR m_alternatingBackColor = kWindowColor;
    SHORT m_adjustRowHeight = 1;
    SHORT m_rowsPerPage = 0;
    CComPtr<CFVColumnContentCells> m_cells;
};

class CFVColumnTitle : public CFVColumnSectionImpl<IFVColumnTitle> {
public:
    CFVColumnTitle() : CFVColumnSectionImpl(fvstColumnTitle) {}
    ~CFVColumnTitle() override;
    static const PropertyTable& Table();

    HRESULT Init(CFVDetailGrid* grid);
    void Detach();
    void ResetToDefaults();
    // The top-level title cells.
    CFVColumnTitleCells* Cells() const { return m_cells; }
    void ConvertUnit(FVUnit from, FVUnit to);

    void WriteTemplate(TemplateWriter& writer) const;
    bool ReadBody(TemplateReader& reader);

    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    HRESULT get_TitleCells(IFVColumnTitleCells** cells) override;
    HRESULT get_RepeatStyle(FVRepeatStyle* style) override {
        return CopyValue(m_repeatStyle, style);
    }
    HRESULT put_RepeatStyle(FVRepeatStyle style) override { return Put(m_repeatStyle, style); }

private:
    void WriteBody(TemplateWriter& writer) const;

    FVRepeatStyle m_repeatStyle = fvrsNone;
    CComPtr<CFVColumnTitleCells> m_cells;
};

} // namespace fvegn
