// The root of the design model: one per designed engine report. It mirrors the report's own
// properties (unit, design grid, title, colour, font, page division, design paper), owns the
// sections, the detail grid and the parameters, and offers the structure operations, the naming
// of new objects, the grid snapping and the whole-report load and save.
#pragma once

#include "fvdes/model/DesignElement.h"

#include "platform/com/ComPtr.h"
#include "platform/gdi/FontObject.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fvdes {

class CFVBandDesign;
class CFVPanelElement;
class CFVSectionDesign;
class CFVPageHeaderDesign;
class CFVPageFooterDesign;
class CFVReportHeaderDesign;
class CFVReportFooterDesign;
class CFVDetailGridDesign;
class CFVParameterDesign;
class CFVColumnDesign;
class CFVFieldDesign;
class CFVControlDesign;
class CFVControlsDesign;
class CFVPropertyTable;

// The parameter collection in the Explorer, the Inspector's list and the selection.
class CFVParametersDesign : public CFVDesignElement {
public:
    using CFVDesignElement::CFVDesignElement;
    int GetImageIndex() const override { return 4; }
    CString GetTypeName() const override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void Select(bool add) override;
};

class CFVReportDesign;

// The design paper as the page setup dialog stores it: lengths in the report's unit, width and
// length in portrait order, orientation 1 portrait or 2 landscape.
struct FVPageSetup {
    CString paperName;
    SHORT paperSize = 0;
    double width = 0;
    double length = 0;
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    LONG orientation = 1;
};

// The names of the report's elements at one moment, for naming many new elements at once (a
// paste) without walking the model for each. Uniqueness ignores case as everywhere; numbering
// after a base compares the base with case.
class CFVNameIndex {
public:
    explicit CFVNameIndex(CFVReportDesign& root);
    bool IsUnique(const CString& name) const;
    // The base followed by one more than the highest number after it; the name is not added.
    CString NewName(const char* base);
    void Add(const CString& name);
    // One occurrence of the name no longer counts (an element that is about to be named again).
    void Remove(const CString& name);

private:
    struct FoldedLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::multiset<std::string, FoldedLess> m_folded;
    std::vector<std::string> m_names;
    std::map<std::string, unsigned long long> m_highest;
};

// The number after a base in a name (the base compared with case, then one or more digits);
// false for other names and for numbers too long to read.
bool NumberAfterBase(std::string_view base, std::string_view name, unsigned long long& number);

class CFVReportDesign : public CFVDesignElement {
public:
    using ElementVisitor = std::function<void(CFVDesignElement& element)>;

    explicit CFVReportDesign(CFVDesigner* designer);
    ~CFVReportDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kReport; }
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void GetPath(FVObjectPath& path) const override;
    int GetImageIndex() const override { return 0; }
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;
    // Writes into a report that the caller has emptied (a failure leaves the caller's report
    // to restore); throws CFVException when a part cannot be written.
    void SaveTo(IFVObject* object, int flags) override;
    void OnContentChanged() override;

    // Geometry of the design surface.
    double HorzPixelsPerUnit() const { return m_horzPixelsPerUnit; }
    double VertPixelsPerUnit() const { return m_vertPixelsPerUnit; }
    int RulerTicksPerUnit() const { return m_rulerTicksPerUnit; }
    // The dots per inch of the screen the surface is shown on (the desktop's scale when the
    // design was made): its pixels per unit follow them.
    int ScreenDpiX() const { return m_screenDpiX; }
    int ScreenDpiY() const { return m_screenDpiY; }
    // The surface's axes, which lengths are kept through (FVSurfaceAxis). A size given in pixels
    // of the reference is taken to the surface with FromReference, so that new boxes, columns
    // and sections are as long on paper on every screen.
    FVSurfaceAxis HorzAxis() const { return {m_horzPixelsPerUnit, m_screenDpiX}; }
    FVSurfaceAxis VertAxis() const { return {m_vertPixelsPerUnit, m_screenDpiY}; }
    // Design paper width (length when not portrait) less the side margins, pixels.
    int PrintableWidthPixels() const;
    // What prints of the design paper, in the report's unit: its width and its height inside the
    // margins (0 when the margins leave nothing).
    double PrintableWidthUnits() const;
    double PrintableHeightUnits() const;

    // The report's own properties.
    LONG Unit() const { return m_unit; }
    bool AlignToGrid() const { return m_alignToGrid != 0; }
    SHORT GridColsPerUnit() const { return m_gridColsPerUnit; }
    SHORT GridRowsPerUnit() const { return m_gridRowsPerUnit; }
    bool ShowGrid() const { return m_showGrid != 0; }
    const CString& Title() const { return m_title; }
    OLE_COLOR BackColor() const { return m_backColor; }
    IFont* Font() const { return m_font; }
    SHORT PageDivideCount() const { return m_pageDivideCount; }
    const CFVLength& PageDivideSpacing() const { return m_pageDivideSpacing; }
    bool PageDivideLine() const { return m_pageDivideLine != 0; }
    bool PrintAsDesignPaper() const { return m_printAsDesignPaper != 0; }
    LONG SharePrintSetupOptions() const { return m_sharePrintSetupOptions; }
    const CFVLength& DesignPaperWidth() const { return m_paperWidth; }
    const CFVLength& DesignPaperLength() const { return m_paperLength; }
    const CFVLength& DesignLeftMargin() const { return m_leftMargin; }
    const CFVLength& DesignRightMargin() const { return m_rightMargin; }
    const CFVLength& DesignTopMargin() const { return m_topMargin; }
    const CFVLength& DesignBottomMargin() const { return m_bottomMargin; }
    LONG DesignPaperOrientation() const { return m_paperOrientation; }
    const CString& DesignPaperName() const { return m_paperName; }
    SHORT DesignPaperSize() const { return m_paperSize; }
    // Stores the page setup, each value only when it differs (the caller records the undo).
    void StorePageSetup(const FVPageSetup& setup);

    // Setters of the report's rows: a different value records the undo, then is stored.
    void PutBackColor(OLE_COLOR color, int changeKind);
    void PutFont(IFont* font, int changeKind);
    void PutAlignToGrid(SHORT value, int changeKind);
    // 1 to 50; a value outside is refused before anything is recorded.
    void PutGridColsPerUnit(SHORT value, int changeKind);
    void PutGridRowsPerUnit(SHORT value, int changeKind);
    void PutUnit(LONG unit, int changeKind);
    void PutShowGrid(SHORT value, int changeKind);
    void PutTitle(const CString& title, int changeKind);
    void PutPageDivideCount(SHORT value, int changeKind);
    void PutPageDivideSpacing(double units, int changeKind);
    void PutPageDivideLine(SHORT value, int changeKind);
    void PutPrintAsDesignPaper(SHORT value, int changeKind);
    void PutSharePrintSetupOptions(LONG value, int changeKind);
    // The unit itself (after the row's undo): lengths converted, the surface told.
    void SetUnit(LONG unit);
    void ConvertUnits(LONG oldUnit, LONG newUnit, bool convertOwnLengths);

    // Parts.
    CFVPageHeaderDesign* PageHeader() const { return m_pageHeader.get(); }
    CFVPageFooterDesign* PageFooter() const { return m_pageFooter.get(); }
    CFVDetailGridDesign* DetailGrid() const { return m_detailGrid.get(); }
    const std::vector<std::unique_ptr<CFVReportHeaderDesign>>& ReportHeaders() const {
        return m_reportHeaders;
    }
    const std::vector<std::unique_ptr<CFVReportFooterDesign>>& ReportFooters() const {
        return m_reportFooters;
    }
    const std::vector<std::unique_ptr<CFVParameterDesign>>& Parameters() const {
        return m_parameters;
    }
    CFVParametersDesign& ParametersNode() { return m_parametersNode; }
    // The strips of the surface from top to bottom: the sections, the detail grid and its bands.
    std::vector<CFVPanelElement*> Panels() const;
    // The bands among them.
    std::vector<CFVBandDesign*> Bands() const;

    // Structure operations.
    void BeginStructureChange();
    void EndStructureChange();
    CFVPageHeaderDesign* InsertPageHeader();
    CFVPageFooterDesign* InsertPageFooter();
    CFVDetailGridDesign* InsertDetailGrid();
    CFVReportHeaderDesign* InsertReportHeader();
    CFVReportFooterDesign* InsertReportFooter();
    void DeletePageHeader();
    void DeletePageFooter();
    void DeleteDetailGrid();
    void DeleteReportHeader(CFVReportHeaderDesign* section);
    void DeleteReportFooter(CFVReportFooterDesign* section);
    void MoveReportHeader(CFVReportHeaderDesign* section, int index);
    void MoveReportFooter(CFVReportFooterDesign* section, int index);
    CFVParameterDesign* InsertParameter();
    void DeleteParameter(CFVParameterDesign* parameter);
    void MoveParameter(CFVParameterDesign* parameter, int index);
    // The collection dialog over the parameters, owned by the active window.
    void ShowParametersDialog();
    int IndexOfReportHeader(const CFVDesignElement* section) const;
    int IndexOfReportFooter(const CFVDesignElement* section) const;
    int IndexOfParameter(const CFVDesignElement* parameter) const;
    // The first parameter of the name, letter case ignored; -1 when none.
    int IndexOfParameterByName(const CString& name) const;
    CFVParameterDesign* ParameterAt(int index) const;
    bool IsEmpty() const;

    // The element at a path; null when anything in the path does not exist (paths come from
    // undo records and clipboard payloads, so every index is checked).
    CFVDesignElement* FindByPath(const FVObjectPath& path) const;
    // A fresh element made at the path (undo of a delete, redo of an insert), then found there.
    CFVDesignElement* RecreateByPath(const FVObjectPath& path);
    // The container that holds boxes of a box path's kind and container index; null when none.
    CFVControlsDesign* ContainerForPath(const FVObjectPath& path) const;

    // Traversals.
    void ForEachElement(const ElementVisitor& visit);
    void ForEachControlInBand(CFVBandDesign& band, const ElementVisitor& visit);
    void ForEachControl(const std::function<void(CFVControlDesign& box)>& visit);
    void ForEachTitleCell(const ElementVisitor& visit);
    void ForEachField(const ElementVisitor& visit);
    void ForEachParameter(const ElementVisitor& visit);
    // The names ForEachElement visits.
    void ForEachElementName(const std::function<void(const CString& name)>& visit);
    // Column and field lookups for references resolved by name; null when none.
    CFVColumnDesign* ColumnByName(const CString& name) const;
    CFVFieldDesign* FieldByName(const CString& name) const;

    // Naming.
    CString NewName(const char* base);
    CString NewControlName(int controlType);
    CString NewSectionName(int sectionType);
    CString NewGroupName() { return NewName("Group"); }
    CString NewColumnName();
    CString NewFieldName();
    CString NewParameterName();
    bool IsElementNameUnique(const CString& name);
    bool IsColumnNameUnique(const CString& name);
    bool IsFieldNameUnique(const CString& name);
    bool IsParameterNameUnique(const CString& name);

    // Snapping to the design grid, pixels.
    int SnapToGridX(int x) const;
    int SnapToGridY(int y) const;
    RECT SnapRectToGrid(const RECT& rect) const;
    RECT SnapMovedRectToGrid(const RECT& rect, const RECT& old) const;
    double GetGridStepX() const;
    double GetGridStepY() const;

    // A hook for tests: runs in SaveTo after the sections are written and before the detail grid
    // (a throw fails the save half-way).
    static void SetSaveHook(std::function<void()> hook);

private:
    void PutGridDensity(SHORT& density, SHORT value, int changeKind, UINT outOfRange);
    void UpdatePixelsPerUnit();
    // Grid densities come from templates: kept within 1 to 50 so that no step divides by 0.
    void ClampGridDensities();
    template <class Section> Section* AddLoadedSection(IFVObject* section, int flags);
    // The sections in the order SaveTo writes them: the kinds in the order the report held them
    // when loaded, each kind's sections in their own order, then those no loaded place takes
    // (page header, page footer, report headers, report footers).
    std::vector<std::pair<CFVSectionDesign*, int>> SectionsInWrittenOrder() const;
    CString
    NewNameOver(const char* base,
                const std::function<void(const std::function<void(const CString&)>&)>& names);

    SHORT m_alignToGrid = TRUE;
    SHORT m_gridColsPerUnit = 5;
    SHORT m_gridRowsPerUnit = 5;
    SHORT m_showGrid = TRUE;
    LONG m_unit = 1;
    CString m_title;
    OLE_COLOR m_backColor = 0x80000005;
    CComPtr<IFont> m_font;
    SHORT m_pageDivideCount = 1;
    CFVLength m_pageDivideSpacing;
    SHORT m_pageDivideLine = FALSE;
    SHORT m_printAsDesignPaper = FALSE;
    LONG m_sharePrintSetupOptions = 0;
    CString m_paperName;
    SHORT m_paperSize = 0;
    CFVLength m_paperWidth;
    CFVLength m_paperLength;
    CFVLength m_topMargin;
    CFVLength m_bottomMargin;
    CFVLength m_leftMargin;
    CFVLength m_rightMargin;
    LONG m_paperOrientation = 1;
    LONG m_snapshotUnit = 1;
    int m_screenDpiX = 96;
    int m_rulerTicksPerUnit = 5;
    int m_screenDpiY = 96;
    double m_horzPixelsPerUnit = 0.0;
    double m_vertPixelsPerUnit = 0.0;
    std::unique_ptr<CFVDetailGridDesign> m_detailGrid;
    std::unique_ptr<CFVPageHeaderDesign> m_pageHeader;
    std::unique_ptr<CFVPageFooterDesign> m_pageFooter;
    std::vector<std::unique_ptr<CFVReportHeaderDesign>> m_reportHeaders;
    std::vector<std::unique_ptr<CFVReportFooterDesign>> m_reportFooters;
    std::vector<std::unique_ptr<CFVParameterDesign>> m_parameters;
    // The section types of the loaded report in its order, so that a design written back
    // unchanged gives the report its sections in the order they came.
    std::vector<int> m_loadedSectionOrder;
    CFVParametersDesign m_parametersNode;
};

} // namespace fvdes
