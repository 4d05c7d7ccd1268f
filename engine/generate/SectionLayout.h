// Section layouts: how a section of the report is measured, broken over pages and drawn during a
// generation pass. The report's own sections (page header and footer, report headers and
// footers) are here; the detail grid's sections build on the same base (DetailGridLayout.h).
//
// A section prints by firing SectionFormat (a handler may change or hide it), breaking the page
// before it when its NewPage style or KeepTogether asks, measuring its grown height and placing
// it, split over as many pages as it needs: each page shows the next slice, clipped to it.
#pragma once

#include "engine/generate/ControlLayout.h"
#include "engine/generate/ExportTable.h"
#include "engine/generate/LayoutNode.h"
#include "engine/output/ExportSource.h"

#include "fvegn30/FVEnums.h"

#include "platform/com/ComPtr.h"

#include <memory>
#include <vector>

struct IFVSection;

namespace fvegn {

class CFVExporter;
class CFVReportLayout;
class CFVSectionLayout;

// What a group header occupying columns of the detail grid writes into an export row of the grid
// beside it, per export column: nothing of its own (the row's own cell is written), nothing at all
// (a cell of the header spans the column), an empty cell, a cell of the header's own export table
// (exporters without spans), or the header's controls as one cell block (exporters with spans).
struct FVExportOverlayCell {
    enum What : uint8_t { kNone, kSkip, kEmpty, kCell, kBlock } what = kNone;
    const CFVSectionLayout* header = nullptr;
    // kCell: the header's origin cell, its span cut to the columns the header occupies.
    FVExportTableCell cell;
    // kBlock: the block's last column and its number of rows.
    int lastColumn = 0;
    int rows = 1;
    // kEmpty, kBlock: the header's colour.
    COLORREF color = 0xFFFFFF;
};
using FVExportOverlay = std::vector<FVExportOverlayCell>;

class CFVSectionLayout : public CFVLayoutNode, public CFVExportSection {
public:
    ~CFVSectionLayout() override;

    IFVSection* Section() const { return m_section; }
    int DesignHeight() const { return m_designHeight; }
    bool IsPrinting() const { return m_printing; }
    bool BrokePage() const { return m_brokePage; }
    bool KeepTogether() const { return m_keepTogether; }
    // A section holding a sub-report is never kept together: its height is the sub-report's.
    void SetKeepTogether(bool keep) { m_keepTogether = keep; }
    FVNewPageStyle NewPageStyle() const { return m_newPage; }
    // Whether the section's Visible is set now (a SectionFormat handler may clear it).
    bool IsSectionVisible() const;

    virtual int GetRowCount() const { return 1; }
    virtual CFVControlRow* GetRow(int index) const = 0;
    virtual int GetHeight() const { return m_height; }
    // The height left for this section on the page.
    virtual int GetFreeHeight() const { return 0; }
    // Prints the section: SectionFormat, page breaks, placement, drawing.
    virtual void Generate();
    // Whether something follows the section, so that a page break after it makes sense.
    virtual bool HasFollower() const { return false; }
    // Lays the controls out for the current data and sets the height.
    virtual void Measure() = 0;
    // Whether the measured height depends on where the section stands on its page.
    bool DependsOnPagePosition() const;
    virtual bool NeedsClip() const;
    virtual void BreakAfter();
    virtual void BreakBeforeAndMeasure();
    // Places the section, split over pages where it does not fit.
    virtual void Print();
    // Opens a page because the section does not fit (a grid opens its next page column).
    virtual void StartNewPage();
    virtual void Draw() = 0;
    // Writes the section's export rows to the exporter (every placement of the section during an
    // export, instead of drawing it).
    virtual void ExportRows();
    virtual void BeforePrint() {}
    virtual bool CanPrint() const = 0;
    virtual bool NeedsBreakBefore() const;
    // An explicit page break (NewPage styles).
    virtual void NewPage();
    virtual void BeforeNewPage() {}
    virtual void AfterNewPage() {}
    // Whether nothing has been placed yet where the section would go (the band's top; for grid
    // sections the top of the page column): moving on would not give more room.
    virtual bool IsAtTop() const;
    // Places the controls at design size (once per run).
    virtual void PrepareLayout() = 0;

    // ---- Export ----
    // CFVExportSection: the section's back colour; the grid's lines for the grid's sections.
    COLORREF GetBackColor() const override;
    bool GetGridLines(FVExportGridLines&) const override { return false; }
    // The left and right edges of the section's exported controls.
    virtual void AddExportColumnEdges(CFVExporter& exporter);
    // The export table from the rows' exported controls (none for a section without height).
    virtual void BuildExportTable(CFVExporter& exporter);
    void ClearExportTable() { m_exportTable.Clear(); }
    const CFVExportTable& ExportTable() const { return m_exportTable; }
    // The fonts of the rows and of the exported controls, and the controls' cell styles.
    void PrepareExportStyles(CFVExporter& exporter);
    // An occupying group header's controls as one cell block.
    virtual void WriteExportBlock(CFVExporter&) const {}

protected:
    CFVSectionLayout(CFVOutputJob& job, CFVLayoutNode* parent, IFVSection* section);
    // Height and design height from the section's Height.
    void ComputeHeight();
    // Opens a page for a section that does not fit, with the hooks.
    void MoveOn();

    // The export rows: which of the section's rows of controls are exported, the shift of the
    // section's x to the export columns', the kind of its row edges (1 for the grid's rows).
    virtual bool ExportsRow(int) const { return true; }
    virtual int ExportOffsetX() const { return 0; }
    virtual int ExportRowEdgeKind() const { return 0; }
    // The separator before an export column (after the last one: the column count).
    virtual void WriteColumnSeparator(CFVExporter& exporter, int column,
                                      const FVExportOverlay* overlay);
    // What occupying group headers write into the next export row (grid sections); null when
    // nothing.
    virtual const FVExportOverlay* ExportOverlay() { return nullptr; }
    virtual void NoteExportRow() {}
    // The exported controls of a row, visible ones of the types the exporter writes.
    std::vector<const CFVControlLayout*> ExportedControls(const CFVExporter& exporter,
                                                         const CFVControlRow& row) const;

    int m_height = 0;
    int m_designHeight = 0;
    bool m_printing = false;
    bool m_brokePage = false;
    bool m_keepTogether = true;
    FVNewPageStyle m_newPage = fvnpsNone;
    CComPtr<IFVSection> m_section;
    CFVExportTable m_exportTable;
    // The rows of controls (GetRow indexes) the table's rows of colour stand for, and their
    // colours for the placement being written.
    std::vector<int> m_exportRowSources;
    std::vector<COLORREF> m_exportRowColors;

private:
    void ExportRow(CFVExporter& exporter, int row);
    void WriteOverlayCell(CFVExporter& exporter, int row, int column,
                          const FVExportOverlayCell& cell);
};

// A section of the report itself, with its one row of controls.
class CFVReportSectionLayout : public CFVSectionLayout {
public:
    CFVControlRow* GetRow(int index) const override { return index == 0 ? m_row.get() : nullptr; }
    void Measure() override;
    void Draw() override;
    bool CanPrint() const override;
    void PrepareLayout() override;

protected:
    CFVReportSectionLayout(CFVReportLayout& report, IFVSection* section, CFVControls* controls);
    // Drawing is gated by the column adapt strategy.
    virtual bool StrategyPrints() const = 0;

    CFVReportLayout& m_report;
    std::unique_ptr<CFVControlRow> m_row;
};

// The page header and footer: drawn into the top and bottom margins when a page ends, never
// breaking pages and never split.
class CFVPageSectionLayout : public CFVReportSectionLayout {
public:
    void Generate() override;
    bool CanPrint() const override;

protected:
    using CFVReportSectionLayout::CFVReportSectionLayout;
    bool StrategyPrints() const override;
    // Places the section in its margin.
    virtual void Place() = 0;
};

class CFVPageHeaderLayout : public CFVPageSectionLayout {
public:
    CFVPageHeaderLayout(CFVReportLayout& report, IFVSection* section, CFVControls* controls)
        : CFVPageSectionLayout(report, section, controls) {}

protected:
    void Place() override;
};

class CFVPageFooterLayout : public CFVPageSectionLayout {
public:
    CFVPageFooterLayout(CFVReportLayout& report, IFVSection* section, CFVControls* controls)
        : CFVPageSectionLayout(report, section, controls) {}

protected:
    void Place() override;
};

// Report headers and footers: in the body, once, or repeated on every page.
class CFVReportHeaderFooterLayout : public CFVReportSectionLayout {
public:
    // The body's free height, less what the repeated report footers need at the page's end.
    int GetFreeHeight() const override;
    bool CanPrint() const override;
    bool RepeatOnPage() const { return m_repeatOnPage; }

protected:
    CFVReportHeaderFooterLayout(CFVReportLayout& report, IFVSection* section,
                                CFVControls* controls);
    bool StrategyPrints() const override;
    // An export without page breaks has no pages: where a section repeated on every page is
    // written once (a header on the first page, a footer at the last page's end).
    virtual bool IsExportedOccurrence() const = 0;

    bool m_repeatOnPage = false;
};

class CFVReportHeaderLayout : public CFVReportHeaderFooterLayout {
public:
    CFVReportHeaderLayout(CFVReportLayout& report, IFVSection* section, CFVControls* controls);
    // Something follows: the detail grid, a once-only report footer or a later once-only header.
    bool HasFollower() const override;

protected:
    bool IsExportedOccurrence() const override;
};

class CFVReportFooterLayout : public CFVReportHeaderFooterLayout {
public:
    CFVReportFooterLayout(CFVReportLayout& report, IFVSection* section, CFVControls* controls);
    // Not the last once-only report footer.
    bool HasFollower() const override;
    bool PrintAtBottom() const { return m_printAtBottom; }

protected:
    bool IsExportedOccurrence() const override;

private:
    bool m_printAtBottom = false;
};

} // namespace fvegn
