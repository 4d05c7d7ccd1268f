// Column adapt strategies: what page generation does when a detail grid's columns are wider than
// the body of a page (the grid's PrintAdaptMethod). A strategy divides the columns into column
// bands, tells the output job how many drawing passes to run, chooses the band each pass lays out
// and shifts the drawing origin so that the band's first column is drawn at the grid's left.
#pragma once

#include "engine/generate/PageList.h"

#include <memory>
#include <utility>
#include <vector>

namespace fvegn {

class CFVOutputJob;

// Columns first to last (0-based, inclusive) of the grid, width pixels wide together.
struct FVColumnBand {
    int width = 0;
    int first = 0;
    int last = 0;
    friend bool operator==(const FVColumnBand&, const FVColumnBand&) = default;
};

// The columns a strategy arranges and what it decides for them.
struct FVColumnArrangement {
    std::vector<int> widths; // current widths, in the grid's column order
    std::vector<int> x;      // assigned positions
    // The bands laid out in the current pass, drawn one below the other.
    std::vector<FVColumnBand> bands;
    int xOffset = 0; // the grid's shift inside its page column (centring)
    int available = 0;
    int leftBorder = 0;
    bool centerView = false;
    int fixCols = 0;
    bool adaptRepeat = true;
    // Runs of columns (first, last) a band never splits while it can start before them: the
    // columns under one group title, whose caption would be cut at the band's edge.
    std::vector<std::pair<int, int>> keptTogether;
};

// The method the strategy is made from: the grid's PrintAdaptMethod adjusted to what the grid
// allows. 1000 means the columns fit and nothing is adapted.
struct FVAdaptMethodInputs {
    int method = 6;
    bool occupyingHeaders = false;
    int pageColumnCount = 1;
    int pageColumnDirection = 1; // may become 1 (down then across)
    int fixCols = 0;             // limited to the number of columns
    int columnCount = 0;
    int available = 0;
    int totalWidth = 0;
};
constexpr int kColumnsFitMethod = 1000;
int AdjustColumnAdaptMethod(FVAdaptMethodInputs& inputs);

class CFVColumnAdaptStrategy {
public:
    virtual ~CFVColumnAdaptStrategy() = default;

    void SetJob(CFVOutputJob* job) { m_job = job; }
    int Method() const { return m_method; }

    // Once per generation run, when the grid prepares.
    virtual void ComputeColumnBands(FVColumnArrangement& columns) = 0;
    // At the start of the grid's page filling in every pass.
    virtual void BeginPass(FVColumnArrangement&) {}
    // After the origin was reset for a grid row: the band's horizontal shift.
    virtual void BeginBand(const FVColumnArrangement&) {}
    virtual bool PrintsRepeatedSections() const { return true; }
    virtual bool PrintsPageSections() const { return true; }
    // Grid lines and borders: not while measuring, exporting or printing content only.
    virtual bool DrawsForm() const;
    // The row and column lines of the cells drawn; the borders follow DrawsForm alone.
    virtual bool DrawsCellLines() const { return DrawsForm(); }
    virtual void KeepUnderlayPages(CFVPageList&&) {}
    // The underlay page of the physical page being closed; null when there is none.
    virtual const CFVPageEntry* GetUnderlayPage() const { return nullptr; }

protected:
    explicit CFVColumnAdaptStrategy(int method) : m_method(method) {}

    CFVOutputJob* m_job = nullptr;

private:
    int m_method;
};

// 1 discard, 2 wrap, 3 to new page, 5 to new page with repeated fixed columns, 1000 columns fit,
// any other value resize to fit.
std::unique_ptr<CFVColumnAdaptStrategy> CreateColumnAdaptStrategy(int method);

} // namespace fvegn
