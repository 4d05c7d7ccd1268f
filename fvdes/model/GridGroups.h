// The detail grid's groups: records with equal values of the group's fields print between the
// group's header and footer. A header can occupy columns: instead of a full row it stands beside
// its records in the columns it names; the designer greys the other columns and places boxes only
// over the occupied ones (or nowhere, when the header shows the columns' own cells).
#pragma once

#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/References.h"

#include <vector>

namespace fvdes {

class CFVGroupDesign;
class CFVGroupSectionDesign;
class CFVColumnDesign;
class CFVFieldDesign;

// The one container of a group header or footer, holding the section's colour and font.
class CFVGroupSectionControlsDesign : public CFVControlsDesign {
public:
    explicit CFVGroupSectionControlsDesign(CFVGroupSectionDesign* section);

    CString GetName() const override;
    CString GetTypeName() const override;
    CFVDesignElement* GetNotifyOwner() override;
    int ControlsPathKind() const override;
    IFont* DefaultFont() const override;
    int ContainerIndex() const override;
    bool CanHoldControlType(int controlType, int x, int y) const override;
    void BeforePaintingBoxes(HDC dc) override;

    CFVGroupSectionDesign& Section() const;
};

class CFVGroupSectionDesign : public CFVGridBandDesign {
public:
    CFVGroupSectionDesign(CFVGroupDesign* group, CFVDetailGridDesign& grid);

    CString GetCaption() const override { return GetTypeName(); }
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void LayoutContainers(bool arrange) override;

    CFVGroupDesign& Group() const;
    CFVGroupSectionControlsDesign& Controls() const;
    virtual bool IsHeader() const = 0;

    bool KeepTogether() const { return m_keepTogether != 0; }
    LONG NewPage() const { return m_newPage; }
    bool PrintGridBorder() const { return m_printGridBorder != 0; }
    void PutKeepTogether(SHORT value, int changeKind);
    void PutNewPage(LONG value, int changeKind);
    void PutPrintGridBorder(SHORT value, int changeKind);

protected:
    void PaintGridLines(HDC dc) override;

private:
    SHORT m_keepTogether = TRUE;
    LONG m_newPage = 1;
    SHORT m_printGridBorder = TRUE;
};

class CFVGroupHeaderDesign : public CFVGroupSectionDesign, public CFVReferrer {
public:
    CFVGroupHeaderDesign(CFVGroupDesign* group, CFVDetailGridDesign& grid);
    ~CFVGroupHeaderDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kGroupHeader; }
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void LinkReferences() override { LinkAll(); }
    void UnlinkReferences() override { UnlinkAll(); }
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    bool IsHeader() const override { return true; }

    // CFVReferrer: the occupied columns.
    void OnTargetDeleted(CFVDesignElement* target) override;
    void LinkTarget(CFVDesignElement* target, int targetKind) override;
    void LinkAll() override;
    void UnlinkAll() override;
    CFVDesignElement* ReferrerElement() override { return this; }

    // OccupyColumn set and the group no page group.
    bool IsOccupyColumnHeader() const;
    const std::vector<CFVColumnDesign*>& OccupiedColumns() const { return m_occupied; }
    // The columns' names joined with ";".
    CString GetOccupiedColumnsText() const;
    // Every ";"-separated part names a column (150 for the first that does not).
    void SetOccupiedColumnsText(const CString& text);
    // Whether a box may stand at the point of the container: over an occupied column when the
    // header occupies columns without showing their cells.
    bool IsOverOccupiedColumn(int x) const;

    LONG VAlign() const { return m_vAlign; }
    LONG GroupKeepTogether() const { return m_groupKeepTogether; }
    bool IncludeFooter() const { return m_includeFooter != 0; }
    LONG NewPageColumn() const { return m_newPageColumn; }
    bool OccupyColumn() const { return m_occupyColumn != 0; }
    bool SameAsColumn() const { return m_sameAsColumn != 0; }
    void PutVAlign(LONG value, int changeKind);
    void PutGroupKeepTogether(LONG value, int changeKind);
    void PutIncludeFooter(SHORT value, int changeKind);
    void PutNewPageColumn(LONG value, int changeKind);
    void PutOccupyColumn(SHORT value, int changeKind);
    void PutSameAsColumn(SHORT value, int changeKind);
    void PutOccupiedColumns(const CString& text, int changeKind);

private:
    void SetOccupied(std::vector<CFVColumnDesign*> columns);

    LONG m_vAlign = 1;
    LONG m_groupKeepTogether = 1;
    SHORT m_includeFooter = TRUE;
    LONG m_newPageColumn = 1;
    SHORT m_occupyColumn = FALSE;
    SHORT m_sameAsColumn = TRUE;
    std::vector<CFVColumnDesign*> m_occupied;
};

class CFVGroupFooterDesign : public CFVGroupSectionDesign {
public:
    CFVGroupFooterDesign(CFVGroupDesign* group, CFVDetailGridDesign& grid);

    FVDesignClassCode GetClassCode() const override { return classcode::kGroupFooter; }
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    bool IsHeader() const override { return false; }

    bool PrintAtBottom() const { return m_printAtBottom != 0; }
    void PutPrintAtBottom(SHORT value, int changeKind);

private:
    SHORT m_printAtBottom = FALSE;
};

class CFVGroupDesign : public CFVDesignElement, public CFVReferrer {
public:
    explicit CFVGroupDesign(CFVDetailGridDesign* grid);
    ~CFVGroupDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kGroup; }
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void GetPath(FVObjectPath& path) const override;
    // Renames the strips of its header and footer too.
    void SetName(const CString& name) override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void LinkReferences() override { LinkAll(); }
    void UnlinkReferences() override { UnlinkAll(); }
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;

    // CFVReferrer: the fields it groups by.
    void OnTargetDeleted(CFVDesignElement* target) override;
    void LinkTarget(CFVDesignElement* target, int targetKind) override;
    void LinkAll() override;
    void UnlinkAll() override;
    CFVDesignElement* ReferrerElement() override { return this; }

    CFVDetailGridDesign& Grid() const { return *static_cast<CFVDetailGridDesign*>(Parent()); }
    CFVGroupHeaderDesign& Header() const { return *m_header; }
    CFVGroupFooterDesign& Footer() const { return *m_footer; }
    bool PageGroup() const { return m_pageGroup != 0; }
    const std::vector<CFVFieldDesign*>& ByFields() const { return m_byFields; }
    // The fields' names joined with ";".
    CString GetByFieldsText() const;
    // Every ";"-separated part names a field (152 for the first that does not).
    void SetByFieldsText(const CString& text);
    void PutPageGroup(SHORT value, int changeKind);
    void PutByFields(const CString& text, int changeKind);

private:
    void SetByFields(std::vector<CFVFieldDesign*> fields);

    SHORT m_pageGroup = FALSE;
    std::vector<CFVFieldDesign*> m_byFields;
    std::unique_ptr<CFVGroupHeaderDesign> m_header;
    std::unique_ptr<CFVGroupFooterDesign> m_footer;
};

} // namespace fvdes
