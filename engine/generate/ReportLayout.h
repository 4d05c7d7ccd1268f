// CFVReportLayout: the root of the layout tree of one generation run. It holds a section layout
// per visible report section and the detail grid's layout; it runs a generation pass (report
// headers, the grid's page filling, report footers pushed to the bottom where they ask for it)
// and reacts to page starts and ends: repeated report headers and footers, the page header and
// footer, and the PageStart and PageEnd events.
#pragma once

#include "engine/generate/LayoutNode.h"

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"

#include <functional>
#include <memory>
#include <vector>

struct IFVFont;

namespace fvegn {

class CFVDetailGridLayout;
class CFVExporter;
class CFVPageFooterLayout;
class CFVPageHeaderLayout;
class CFVReportFooterLayout;
class CFVReportHeaderLayout;
class CFVSection;
class CFVSectionLayout;

// A part of the report that every page prints in its body, named as the designer names it
// ("报表头“表头”"), with the height it was last measured at.
struct FVEveryPagePart {
    CString caption;
    int height = 0;
};

class CFVReportLayout : public CFVLayoutNode {
public:
    // Bits of ForEachSection's mask.
    enum SectionMask {
        kPageHeader = 1,
        kPageFooter = 2,
        kReportHeaders = 4,
        kReportFooters = 8,
        kGridSections = 16,
    };

    explicit CFVReportLayout(CFVOutputJob& job);
    ~CFVReportLayout() override;

    // The detail grid's layout first (report sections align with its columns), then a layout
    // for every visible section of a height, in section order.
    void Build();
    // Every section places its controls at design size.
    void Prepare();
    // One generation pass over the whole report.
    void RunPass();
    void OnPageStart();
    void OnPageEnd();

    // Calls the function for the chosen section layouts: report headers, grid sections, report
    // footers, page header, page footer, in that order.
    void ForEachSection(const std::function<void(CFVSectionLayout&)>& function, int mask) const;
    // The sections an export writes: the detail grid alone, or with the report headers and
    // footers, and the page header and footer too when pages are exported with them.
    static int GetExportSectionMask(const CFVExporter& exporter);
    // Sets the exporter up for the report: the export columns (page edges, grid columns, edges
    // of the exported controls), every exported section's export table and styles, the fonts.
    void BeginExport(CFVExporter& exporter);

    IFVFont* ReportFont() const { return m_reportFont; }
    CFVDetailGridLayout* GridLayout() const { return m_grid.get(); }
    bool IsPreparing() const { return m_preparing; }
    bool IsFirstPage() const { return m_firstPage; }
    // Whether the page ending is the pass's last.
    bool IsLastPageEnding() const { return m_lastPageEnding; }
    // What the sections' page breaks ask about their neighbours.
    bool IsLastOnceOnlyHeader(const CFVReportHeaderLayout* header) const;
    bool IsLastOnceOnlyFooter(const CFVReportFooterLayout* footer) const;
    bool HasOnceOnlyFooters() const { return !m_onceFooters.empty(); }
    // The height the repeated report footers need at every page's end (0 while they print).
    int RepeatedFootersHeight() const;
    // What every page prints in its body: the repeated report headers and footers, and the
    // detail grid's column title where it repeats on every page.
    std::vector<FVEveryPagePart> EveryPageParts() const;

private:
    void AddSectionLayout(CFVSection& section);
    void PrintOnceOnlyFooters();

    bool m_preparing = false;
    bool m_firstPage = false;
    bool m_lastPageEnding = false;
    bool m_inPageEnd = false;
    CComPtr<IFVFont> m_reportFont;
    std::unique_ptr<CFVPageHeaderLayout> m_pageHeader;
    std::unique_ptr<CFVPageFooterLayout> m_pageFooter;
    std::unique_ptr<CFVDetailGridLayout> m_grid;
    std::vector<std::unique_ptr<CFVReportHeaderLayout>> m_reportHeaders;
    std::vector<std::unique_ptr<CFVReportFooterLayout>> m_reportFooters;
    std::vector<CFVReportHeaderLayout*> m_onceHeaders;
    std::vector<CFVReportFooterLayout*> m_onceFooters;
    std::vector<CFVReportHeaderLayout*> m_repeatedHeaders;
    std::vector<CFVReportFooterLayout*> m_repeatedFooters;
};

} // namespace fvegn
