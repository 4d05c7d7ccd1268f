// The four kinds of report section outside the detail grid: page header, page footer, report
// header and report footer. Each is one band on the design surface with one container of freely
// placed control boxes.
#pragma once

#include "fvdes/model/Bands.h"

namespace fvdes {

class CFVReportDesign;
class CFVSectionDesign;

// The single box container of a section. It holds no identity of its own: name, type name, path
// kind and index are asked of the section each time, so they cannot drift apart.
class CFVSectionControlsDesign : public CFVControlsDesign {
public:
    // The section becomes the parent and must outlive the container.
    explicit CFVSectionControlsDesign(CFVSectionDesign* section);

    CString GetName() const override;
    CString GetTypeName() const override;
    CFVDesignElement* GetNotifyOwner() override;
    int ControlsPathKind() const override;
    IFont* DefaultFont() const override;
    int ContainerIndex() const override;
    bool CanHoldControlType(int controlType, int x, int y) const override;
    // The printable width and the section's height, as the model holds them now.
    FVUnitExtent ExtentInUnits() const override;

private:
    CFVSectionDesign& Section() const;
};

// Base of the four kinds. It handles the band, the box container and the name; a concrete kind
// supplies at least its section type and the path kind of its boxes.
class CFVSectionDesign : public CFVBandDesign {
public:
    // The report must not be null: its designer and its vertical axis are read during
    // construction.
    explicit CFVSectionDesign(CFVReportDesign* report);

    FVDesignClassCode GetClassCode() const override { return classcode::kSection; }
    void AddExplorerChildren(FVExplorerItem item) override;
    CString GetCaption() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;

    // The numbers are 1 for the page header, 2 for a report header, 4 for a report footer and 5
    // for the page footer; no kind here uses 3.
    virtual int SectionType() const = 0;
    // The kind used in paths of the boxes inside, which differs from the kind in the section's own
    // path: fvpkPageHeaderBox against fvpkPageHeader.
    virtual int ControlsPathKind() const = 0;
    // Stays -1 for the kinds a report holds once; report headers and footers return their place
    // among their kind.
    virtual int ContainerIndex() const { return -1; }
    // Type 9 is refused by default, which is what applies to page header and page footer.
    virtual bool CanHoldControlType(int controlType) const { return controlType != 9; }

    CFVSectionControlsDesign& Controls() const;
};

class CFVPageHeaderDesign : public CFVSectionDesign {
public:
    using CFVSectionDesign::CFVSectionDesign;
    FVDesignClassCode GetClassCode() const override { return classcode::kPageHeader; }
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Delete() override;
    int SectionType() const override { return 1; }
    int ControlsPathKind() const override { return fvpkPageHeaderBox; }
};

class CFVPageFooterDesign : public CFVSectionDesign {
public:
    using CFVSectionDesign::CFVSectionDesign;
    FVDesignClassCode GetClassCode() const override { return classcode::kPageFooter; }
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Delete() override;
    int SectionType() const override { return 5; }
    int ControlsPathKind() const override { return fvpkPageFooterBox; }
};

// What report headers and footers share: KeepTogether, NewPage, RepeatOnPage.
class CFVReportSectionDesign : public CFVSectionDesign {
public:
    using CFVSectionDesign::CFVSectionDesign;
    // Lifts the ban on type 9 for report headers and footers.
    bool CanHoldControlType(int) const override { return true; }
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;

    // Tests against zero, so 1 and -1 both count as set.
    bool KeepTogether() const { return m_keepTogether != 0; }
    LONG NewPage() const { return m_newPage; }
    bool RepeatOnPage() const { return m_repeatOnPage != 0; }
    void PutKeepTogether(SHORT value, int changeKind);
    void PutNewPage(LONG value, int changeKind);
    void PutRepeatOnPage(SHORT value, int changeKind);

protected:
    // A new section starts with the same flags Load falls back to: KeepTogether on, RepeatOnPage
    // off.
    SHORT m_keepTogether = TRUE;
    // An FVNewPageStyle value held as LONG for the property setters; SaveTo casts it back.
    LONG m_newPage = 1;
    SHORT m_repeatOnPage = FALSE;
};

// Several can exist in one report, so the path carries an index that the root works out.
class CFVReportHeaderDesign : public CFVReportSectionDesign {
public:
    using CFVReportSectionDesign::CFVReportSectionDesign;
    FVDesignClassCode GetClassCode() const override { return classcode::kReportHeader; }
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Delete() override;
    int SectionType() const override { return 2; }
    int ControlsPathKind() const override { return fvpkReportHeaderBox; }
    int ContainerIndex() const override;
};

// Adds PrintAtBottom to the shared properties, and so extends Load and SaveTo, each calling the
// shared version first.
class CFVReportFooterDesign : public CFVReportSectionDesign {
public:
    using CFVReportSectionDesign::CFVReportSectionDesign;
    FVDesignClassCode GetClassCode() const override { return classcode::kReportFooter; }
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    int SectionType() const override { return 4; }
    int ControlsPathKind() const override { return fvpkReportFooterBox; }
    int ContainerIndex() const override;

    bool PrintAtBottom() const { return m_printAtBottom != 0; }
    void PutPrintAtBottom(SHORT value, int changeKind);

private:
    SHORT m_printAtBottom = FALSE;
};

} // namespace fvdes
