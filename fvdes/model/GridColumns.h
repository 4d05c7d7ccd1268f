// The detail grid's columns and its two column rows with their cells. A column has one cell in
// the content row and one in the title row; the title row also holds group title cells, which
// have no column and span the cells under them, so its cells form a tree whose leaves are the
// columns' title cells. The content cells stand under their title cells: before every layout
// they are sorted by the title cells' positions.
//
// A cell is a container of boxes. A normal cell shows one box of its own that fills it (a field
// box in the content row, a static box in the title row) and takes no other; a free cell holds
// whatever boxes are placed in it, except summary boxes and sub reports.
#pragma once

#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/References.h"

#include <memory>
#include <vector>

namespace fvdes {

class CFVColumnCellDesign;
class CFVColumnCellPairing;
class CFVColumnContentCellDesign;
class CFVColumnTitleCellDesign;
class CFVTextBoxDesign;

class CFVColumnDesign : public CFVDesignElement, public CFVReferenceTarget {
public:
    // A new column's width, in pixels of the 96-dot reference.
    static constexpr int kNewWidthPixels = 64;

    explicit CFVColumnDesign(CFVDetailGridDesign* grid);
    ~CFVColumnDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kColumn; }
    void GetReferrerPaths(std::vector<FVElementPaths>& paths) override;
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    // Announces the text change for both cells too.
    void SetName(const CString& name) override;
    CString GetTypeName() const override;
    bool IsNameUnique(const CString& name) const override;
    void Select(bool add) override;
    // Records a snapshot of the grid, then deletes the column with its cells.
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void OnContentChanged() override;

    CFVDetailGridDesign& Grid() const { return *static_cast<CFVDetailGridDesign*>(Parent()); }
    CFVColumnContentCellDesign* ContentCell() const { return m_contentCell; }
    CFVColumnTitleCellDesign* TitleCell() const { return m_titleCell; }
    // The cells link themselves in and out.
    void SetContentCell(CFVColumnContentCellDesign* cell) { m_contentCell = cell; }
    void SetTitleCell(CFVColumnTitleCellDesign* cell) { m_titleCell = cell; }

    const CFVLength& Width() const { return m_width; }
    bool Visible() const { return m_visible != 0; }
    const CFVRulerScale& RulerScale() const { return m_rulerScale; }
    void UpdateRulerScale();
    void SetWidthUnits(double units);
    void SetWidthPixels(int pixels);
    // Pixels and units as given (undo).
    void SetWidth(const CFVLength& width);
    // The column and its title cell keep one Visible.
    void SetVisible(bool visible);
    // From the start of the first column to this one, in content-row order, pixels.
    int GetLeftOffset() const;
    void ConvertUnits(int oldUnit, int newUnit);
    // Setters of the column rows.
    void PutWidth(double units, int changeKind);
    void PutVisible(SHORT value, int changeKind);

private:
    CFVLength m_width;
    SHORT m_visible = TRUE;
    CFVRulerScale m_rulerScale;
    CFVColumnContentCellDesign* m_contentCell = nullptr;
    CFVColumnTitleCellDesign* m_titleCell = nullptr;
};

// What both column rows share: the row's colour (cells of the row's colour follow it), font and
// KeepTogether, and the grid lines their windows draw.
class CFVColumnRowDesign : public CFVGridBandDesign {
public:
    CFVColumnRowDesign(CFVDetailGridDesign& grid);
    ~CFVColumnRowDesign() override;

    void OnContentChanged() override;
    void LayoutContainers(bool arrange) override;

    OLE_COLOR BackColor() const { return m_backColor; }
    IFont* Font() const { return m_font; }
    bool KeepTogether() const { return m_keepTogether != 0; }
    IFont* GetEffectiveFont() const;
    CFVColumnCellDesign* CellAt(int index) const;
    // Every cell goes (the columns lose theirs).
    virtual void ClearCells();
    // The cell at a point of the band window; null where none is.
    CFVColumnCellDesign* CellFromPoint(int x, int y) const;
    // Every cell that had the row's former colour takes the new one.
    void PutBackColor(OLE_COLOR color, int changeKind);
    void PutFont(IFont* font, int changeKind);
    void PutKeepTogether(SHORT value, int changeKind);

protected:
    void PaintGridLines(HDC dc) override;
    // Each cell's rectangle, pixels of the band window.
    virtual void LayoutCells(bool arrange) = 0;
    void RecolorCells(OLE_COLOR from, OLE_COLOR to);
    // The row's colour when its snapshot was taken: an undo gives the cells of that colour the
    // restored one.
    void RememberColor() { m_snapshotColor = m_backColor; }
    // While the row's cells load: the columns still without a cell of this row, by name, so that
    // pairing every cell takes one lookup.
    void BeginPairing(bool titleCells);
    void EndPairing();
    CFVColumnDesign* TakePairedColumn(const CString& name) const;

    OLE_COLOR m_backColor;
    CComPtr<IFont> m_font;
    SHORT m_keepTogether = TRUE;

private:
    OLE_COLOR m_snapshotColor;
    std::unique_ptr<CFVColumnCellPairing> m_pairing;
};

class CFVColumnContentDesign : public CFVColumnRowDesign {
public:
    explicit CFVColumnContentDesign(CFVDetailGridDesign& grid);

    FVDesignClassCode GetClassCode() const override { return classcode::kContentRow; }
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void Layout() override;

    CFVColumnContentCellDesign* AddCell(CFVColumnDesign* column);
    // Loads: the first column of the name that has no content cell yet, or null.
    CFVColumnDesign* TakeColumnForCell(const CString& name) const;
    // The cells in the order of their columns' title cells.
    void SortCells();

    bool AdjustRowHeight() const { return m_adjustRowHeight != 0; }
    OLE_COLOR AlternatingBackColor() const { return m_alternatingBackColor; }
    SHORT RowsPerPage() const { return m_rowsPerPage; }
    void PutAdjustRowHeight(SHORT value, int changeKind);
    void PutAlternatingBackColor(OLE_COLOR value, int changeKind);
    void PutRowsPerPage(SHORT value, int changeKind);

protected:
    void LayoutCells(bool arrange) override;

private:
    SHORT m_adjustRowHeight = TRUE;
    OLE_COLOR m_alternatingBackColor;
    SHORT m_rowsPerPage = 0;
};

class CFVColumnTitleDesign : public CFVColumnRowDesign {
public:
    explicit CFVColumnTitleDesign(CFVDetailGridDesign& grid);

    FVDesignClassCode GetClassCode() const override { return classcode::kTitleRow; }
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    // The height snaps down to a multiple of the level count first.
    void Relayout() override;
    void ClearCells() override;
    // In pixels a multiple of the level count, as the row keeps its height.
    CFVLength LeastHeight() const override;

    // The roots of the title cell tree, left to right.
    std::vector<CFVColumnTitleCellDesign*>& TopLevel() { return m_topLevel; }
    const std::vector<CFVColumnTitleCellDesign*>& TopLevel() const { return m_topLevel; }
    // A new cell of the tree: in the band's list and, when no parent is given, at the end of
    // the top level, else at the end of the parent's children.
    CFVColumnTitleCellDesign* AddColumnCell(CFVColumnDesign* column,
                                            CFVColumnTitleCellDesign* parent = nullptr);
    CFVColumnTitleCellDesign* AddGroupCell(CFVColumnTitleCellDesign* parent = nullptr);
    // The list that holds the cell (the top level or a group title cell's children); null when
    // the cell is in none.
    std::vector<CFVColumnTitleCellDesign*>* HolderOf(const CFVColumnTitleCellDesign* cell);
    // The group title cell whose children hold the cell; null at the top level.
    CFVColumnTitleCellDesign* ParentOf(const CFVColumnTitleCellDesign* cell) const;
    // The cells depth first: each group title cell before its children.
    std::vector<CFVColumnTitleCellDesign*> TreeOrder() const;

    int LevelCount() const { return m_levelCount; }
    // 1 + the deepest nesting of group title cells.
    int ComputeLevelCount();
    LONG RepeatStyle() const { return m_repeatStyle; }
    void PutRepeatStyle(LONG value, int changeKind);

    // Loads: the first column of the name that has no title cell yet, or null; a cell that gets
    // none is dropped and told after the load.
    CFVColumnDesign* TakeColumnForCell(const CString& name) const;
    void DropCell(const CString& name);

protected:
    void LayoutCells(bool arrange) override;
    // A group title cell is one level high, a column's reaches from its level to the bottom.
    double HeightShareOf(const CFVControlsDesign& container) const override;

private:
    void LayoutTitleCell(CFVColumnTitleCellDesign& cell, int x, int y, int height, int levelHeight,
                         bool arrange);

    LONG m_repeatStyle = 1;
    bool m_loadingCells = false;
    std::vector<CString> m_droppedCells;
    int m_levelCount = 1;
    std::vector<CFVColumnTitleCellDesign*> m_topLevel;
};

class CFVColumnCellDesign : public CFVControlsDesign {
public:
    explicit CFVColumnCellDesign(CFVColumnRowDesign* row);

    FVDesignClassCode GetClassCode() const override { return classcode::kCell; }
    void OnGeometryChanged() override { ArrangeBoxes(0, 0); }
    void OnSelectionStateChanged() override { Invalidate(); }
    CFVDesignElement* GetNotifyOwner() override { return this; }
    bool CanHoldControlType(int controlType, int x, int y) const override;
    void OnStopBeingFree() override { BuildCellBox(); }
    void AfterPaintingBoxes(HDC dc) override;

    CFVColumnRowDesign& Row() const { return *static_cast<CFVColumnRowDesign*>(Parent()); }
    CFVDetailGridDesign& Grid() const { return Row().Grid(); }
    // The box a normal cell shows; null for a free cell.
    CFVTextBoxDesign* CellBox() const;
    // A normal cell's box of the cell's kind, docked to fill it and aligned middle left.
    void BuildCellBox();
    // The cell becomes free or normal; the whole grid is recorded for undo.
    void PutFreeCell(SHORT value, int changeKind);
    // Setters of the cell rows that a normal cell passes to its box.
    OLE_COLOR ForeColor() const;
    bool WordWrap() const;
    bool EndEllipsis() const;
    LONG TextAlign() const;
    LONG PrintType() const;
    void PutForeColor(OLE_COLOR value, int changeKind);
    void PutWordWrap(SHORT value, int changeKind);
    void PutEndEllipsis(SHORT value, int changeKind);
    void PutTextAlign(LONG value, int changeKind);
    void PutPrintType(LONG value, int changeKind);
    // The cell's own colour and font (they travel with load and save, not with the rows).
    void SetCellBackColor(OLE_COLOR color) { m_backColor = color; }

protected:
    // FVControlType of the box of a normal cell.
    virtual int CellBoxType() const = 0;
    // What content and title cells read and write alike: the font, the colour, FreeCell and the
    // boxes (a normal cell's one box is item 1 of the engine cell's controls).
    void LoadCell(IFVObject* object, int flags);
    void SaveCell(IFVObject* object, int flags);
};

class CFVColumnContentCellDesign : public CFVColumnCellDesign {
public:
    CFVColumnContentCellDesign(CFVColumnContentDesign* row, CFVColumnDesign* column);
    ~CFVColumnContentCellDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kContentCell; }
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetName() const override;
    void SetName(const CString& name) override;
    CString GetTypeName() const override;
    CFVDesignElement* GetUndoOwner() override;
    bool IsNameUnique(const CString& name) const override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    int ControlsPathKind() const override { return fvpkContentCellBox; }
    IFont* DefaultFont() const override;
    int ContainerIndex() const override;
    void ArrangeLeadingBoxes(int count, const FVContainerGrowth& growth) override;

    CFVColumnDesign* Column() const { return m_column; }
    void ForgetColumn() { m_column = nullptr; }
    // A normal cell answers with its box's.
    bool CanGrow() const;
    bool CanShrink() const;
    CString DataFieldName() const;
    void PutCanGrow(SHORT value, int changeKind);
    void PutCanShrink(SHORT value, int changeKind);
    // 152 for a name no field has.
    void PutDataField(const CString& name, int changeKind);

protected:
    int CellBoxType() const override { return 4; }

private:
    CFVColumnDesign* m_column;
    SHORT m_canGrow = FALSE;
    SHORT m_canShrink = FALSE;
};

class CFVColumnTitleCellDesign : public CFVColumnCellDesign {
public:
    // A column title cell, or a group title cell when the column is null.
    CFVColumnTitleCellDesign(CFVColumnTitleDesign* row, CFVColumnDesign* column);
    ~CFVColumnTitleCellDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kTitleCell; }
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetName() const override;
    void SetName(const CString& name) override;
    CString GetTypeName() const override;
    CFVDesignElement* GetUndoOwner() override;
    bool IsNameUnique(const CString& name) const override;
    void Select(bool add) override;
    // A group title cell: records a snapshot of the grid and leaves the tree, its children
    // taking its place.
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    int ControlsPathKind() const override { return fvpkTitleCellBox; }
    IFont* DefaultFont() const override;
    int ContainerIndex() const override;

    bool IsGroupTitle() const { return m_groupTitle != 0; }
    CFVColumnDesign* Column() const { return m_column; }
    void ForgetColumn() { m_column = nullptr; }
    CFVColumnTitleDesign& TitleRow() const { return static_cast<CFVColumnTitleDesign&>(Row()); }
    std::vector<CFVColumnTitleCellDesign*>& Children() { return m_children; }
    const std::vector<CFVColumnTitleCellDesign*>& Children() const { return m_children; }
    // The column of the first leaf under the cell; null for an empty group.
    CFVColumnDesign* FirstColumn() const;

    bool Visible() const;
    CString TitleText() const;
    void SetVisibleFlag(bool visible) { m_visible = visible ? TRUE : FALSE; }
    void PutVisible(SHORT value, int changeKind);
    void PutTitleText(const CString& text, int changeKind);
    // The cell box's text, without undo (new cells).
    void SetTitleText(const CString& text);

protected:
    int CellBoxType() const override { return 1; }

private:
    CFVColumnDesign* m_column;
    SHORT m_visible = TRUE;
    SHORT m_groupTitle;
    std::vector<CFVColumnTitleCellDesign*> m_children;
};

} // namespace fvdes
