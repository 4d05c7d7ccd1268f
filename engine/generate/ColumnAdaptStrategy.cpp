/*
 * Arranges a detail grid's columns on pages that may be narrower than they are.
 * AdjustColumnAdaptMethod reduces the requested method to one the grid permits, the factory makes
 * the strategy for it, and ComputeColumnBands assigns positions and bands. The new-page strategies
 * keep their bands in m_bands and report the number to the job; BeginPass then hands out the band
 * of the current pass and BeginBand shifts the origin to it. ComputeColumnBands must therefore run
 * before the calls made per pass.
 */
#include "engine/generate/ColumnAdaptStrategy.h"

#include "engine/generate/OutputJob.h"

#include "reuse/FVException.h"

#include "platform/base/CheckedMath.h"

#include <algorithm>
#include <numeric>

namespace fvegn {

namespace {

int TotalWidth(const std::vector<int>& widths) {
    long long total = 0;
    for (int width : widths)
        total += width;
    // Summed in 64 bits and limited to 0x3FFFFFFF, so that adding two such values still fits an
    // int.
    return static_cast<int>(std::clamp<long long>(total, 0, 0x3FFFFFFF));
}

// Lays the columns side by side from the left border: widths 50 and 30 with a border of 1 get x 1
// and 51.
void AssignPositions(FVColumnArrangement& columns) {
    columns.x.resize(columns.widths.size());
    long long x = columns.leftBorder;
    for (size_t i = 0; i < columns.widths.size(); ++i) {
        columns.x[i] = static_cast<int>(std::min<long long>(x, 0x3FFFFFFF));
        x += columns.widths[i];
    }
}

int LastColumn(const FVColumnArrangement& columns) {
    return static_cast<int>(columns.widths.size()) - 1;
}

// Splits the columns from `first` on into bands no wider than the available width: a column
// that brings the running sum to the width or past it starts the next band, unless it is the
// band's first; the last band keeps what remains. A run of columns kept together starts the next
// band as a whole when the break would fall inside it and the band holds columns before it.
std::vector<FVColumnBand> SplitIntoBands(const std::vector<int>& widths, int first, int available,
                                         const std::vector<std::pair<int, int>>& keptTogether) {
    auto width = [&widths](int from, int to) {
        long long sum = 0;
        for (int i = from; i <= to; ++i)
            sum += widths[static_cast<size_t>(i)];
        return sum;
    };
    std::vector<FVColumnBand> bands;
    long long sum = 0;
    int bandFirst = first;
    for (int i = first; i < static_cast<int>(widths.size()); ++i) {
        sum += widths[static_cast<size_t>(i)];
        // With widths 30, 30, 30, 30, a width of 100 and columns 2 to 3 kept together, the sum
        // reaches 120 at column 3. The break moves back to column 2, giving the bands 0 to 1 and 2
        // to 3. A run that already begins its band fails runFirst > bandFirst, so one wider than
        // the page is still split.
        if (sum >= available && i > bandFirst) {
            int next = i;
            for (const auto& [runFirst, runLast] : keptTogether) {
                if (runFirst > bandFirst && runFirst < next && next <= runLast)
                    next = runFirst;
            }
            bands.push_back(
                {static_cast<int>(std::min<long long>(width(bandFirst, next - 1), 0x3FFFFFFF)),
                 bandFirst, next - 1});
            bandFirst = next;
            // A break moved back carries columns next to i into the new band, so their widths are
            // summed again.
            sum = width(next, i);
        }
    }
    // Columns without any width produce no band, and neither does a start past the last column.
    // The result can thus be empty, which the new-page strategies test before they pick a band.
    if (sum > 0 && bandFirst < static_cast<int>(widths.size()))
        bands.push_back({static_cast<int>(std::min<long long>(sum, 0x3FFFFFFF)), bandFirst,
                         static_cast<int>(widths.size()) - 1});
    return bands;
}

class CFVColumnsFitStrategy : public CFVColumnAdaptStrategy {
public:
    CFVColumnsFitStrategy() : CFVColumnAdaptStrategy(kColumnsFitMethod) {}
    void ComputeColumnBands(FVColumnArrangement& columns) override {
        const int total = TotalWidth(columns.widths);
        // Centring 300 pixels of columns in 500 shifts the grid by 100.
        columns.xOffset = columns.centerView ? std::max(0, (columns.available - total) / 2) : 0;
        AssignPositions(columns);
        columns.bands = {{total, 0, LastColumn(columns)}};
    }
};

class CFVResizeToFitStrategy : public CFVColumnAdaptStrategy {
public:
    explicit CFVResizeToFitStrategy(int method) : CFVColumnAdaptStrategy(method) {}
    void ComputeColumnBands(FVColumnArrangement& columns) override {
        const int total = TotalWidth(columns.widths);
        // Without any width there is nothing to scale.
        if (total > 0 && !columns.widths.empty()) {
            // The last column takes what the rounded others leave, so the widths add up to the
            // available width: three columns of 50 scaled to 100 become 33, 33 and 34.
            long long others = 0;
            for (size_t i = 0; i + 1 < columns.widths.size(); ++i) {
                columns.widths[i] =
                    std::max(0, MulDiv(columns.widths[i], columns.available, total));
                others += columns.widths[i];
            }
            columns.widths.back() =
                static_cast<int>(std::max<long long>(0, columns.available - others));
        }
        columns.xOffset = 0;
        AssignPositions(columns);
        columns.bands = {{std::max(0, columns.available), 0, LastColumn(columns)}};
    }
};

class CFVDiscardStrategy : public CFVColumnAdaptStrategy {
public:
    CFVDiscardStrategy() : CFVColumnAdaptStrategy(1) {}
    void ComputeColumnBands(FVColumnArrangement& columns) override {
        columns.xOffset = 0;
        AssignPositions(columns);
        // With widths of 40, 40 and 40 and 100 available, the sum reaches 120 at the third column,
        // so the band is 100 wide and ends with that column.
        long long sum = 0;
        for (int i = 0; i <= LastColumn(columns); ++i) {
            sum += columns.widths[static_cast<size_t>(i)];
            if (sum >= columns.available) {
                // This column is cut at the body's edge; the later ones are dropped.
                columns.bands = {{columns.available, 0, i}};
                return;
            }
        }
        columns.bands = {{TotalWidth(columns.widths), 0, LastColumn(columns)}};
    }
};

class CFVWrapStrategy : public CFVColumnAdaptStrategy {
public:
    CFVWrapStrategy() : CFVColumnAdaptStrategy(2) {}
    void ComputeColumnBands(FVColumnArrangement& columns) override {
        columns.xOffset = 0;
        AssignPositions(columns);
        columns.bands = SplitIntoBands(columns.widths, 0, columns.available, columns.keptTogether);
    }
};

class CFVToNewPageStrategy : public CFVColumnAdaptStrategy {
public:
    CFVToNewPageStrategy() : CFVColumnAdaptStrategy(3) {}

    void ComputeColumnBands(FVColumnArrangement& columns) override {
        columns.xOffset = 0;
        AssignPositions(columns);
        // The bands go into m_bands, not into the arrangement, because a drawing pass lays out a
        // single one of them.
        m_bands = SplitIntoBands(columns.widths, 0, columns.available, columns.keptTogether);
        m_adaptRepeat = columns.adaptRepeat;
        if (m_job)
            m_job->SetBandCount(static_cast<int>(m_bands.size()));
    }
    void BeginPass(FVColumnArrangement& columns) override {
        if (m_job && !m_job->IsMeasuring() && !m_bands.empty())
            columns.bands = {CurrentBand()};
    }
    void BeginBand(const FVColumnArrangement& columns) override {
        // The first band already starts at the grid's left. For a later one the shift is the width
        // of the columns before it; the origin is reset first so that shifts of successive rows do
        // not add up.
        if (!m_job || m_job->BandIndex() <= 0 || m_bands.empty())
            return;
        m_job->ResetOrigin();
        m_job->OffsetOrigin(
            columns.x[static_cast<size_t>(CurrentBand().first)] - columns.leftBorder, 0);
    }
    bool PrintsRepeatedSections() const override {
        return !m_job || m_job->BandIndex() == 0 || m_adaptRepeat;
    }

protected:
    explicit CFVToNewPageStrategy(int method) : CFVColumnAdaptStrategy(method) {}

    FVColumnBand CurrentBand() const {
        // Callers must have checked that m_bands is not empty, as the clamp needs an upper bound
        // of at least 0.
        const int index =
            std::clamp(m_job ? m_job->BandIndex() : 0, 0, static_cast<int>(m_bands.size()) - 1);
        return m_bands[static_cast<size_t>(index)];
    }

    std::vector<FVColumnBand> m_bands;
    bool m_adaptRepeat = true;
};

// Draws the fixed columns in an underlay pass of their own and the other columns in one pass per
// band, leaving the fixed width free at the left. The pages of the underlay pass are kept here and
// looked up again for each physical page.
class CFVToNewPageRFCStrategy : public CFVToNewPageStrategy {
public:
    CFVToNewPageRFCStrategy() : CFVToNewPageStrategy(5) {}

    void ComputeColumnBands(FVColumnArrangement& columns) override {
        columns.xOffset = 0;
        AssignPositions(columns);
        m_fixCols = std::clamp(columns.fixCols, 0, static_cast<int>(columns.widths.size()));
        m_fixedWidth = 0;
        for (int i = 0; i < m_fixCols; ++i)
            m_fixedWidth += columns.widths[static_cast<size_t>(i)];
        // Fixed columns that fill the page leave no room for a band of the others.
        if (m_fixedWidth >= columns.available) {
            // The job is given the numbers for its own error; the exception after it also covers a
            // strategy without a job.
            if (m_job)
                m_job->ThrowFixedColumnsTooWide(m_fixCols, m_fixedWidth, columns.available);
            throw FVReuse::CFVException(FVReuse::IDS_FV_PAGE_TOO_SMALL);
        }
        m_bands = SplitIntoBands(columns.widths, m_fixCols, columns.available - m_fixedWidth,
                                 columns.keptTogether);
        m_adaptRepeat = columns.adaptRepeat;
        if (m_job)
            m_job->SetBandCount(static_cast<int>(m_bands.size()));
    }
    void BeginPass(FVColumnArrangement& columns) override {
        if (!m_job)
            return;
        if (m_job->IsUnderlayPass())
            columns.bands = {{m_fixedWidth, 0, m_fixCols - 1}};
        else if (!m_job->IsMeasuring() && !m_bands.empty())
            columns.bands = {CurrentBand()};
    }
    void BeginBand(const FVColumnArrangement& columns) override {
        if (!m_job || m_job->IsUnderlayPass() || m_bands.empty())
            return;
        // The band starts right of the fixed columns. With 60 pixels of them, a band whose first
        // column lies 160 past the border is shifted by 100 and lands at 60; for the first band
        // the shift comes out as 0.
        m_job->ResetOrigin();
        m_job->OffsetOrigin(columns.x[static_cast<size_t>(CurrentBand().first)] -
                                columns.leftBorder - m_fixedWidth,
                            0);
    }
    bool PrintsRepeatedSections() const override {
        // Repeated sections come with the band passes and would otherwise be drawn in the underlay
        // as well.
        if (m_job && m_job->IsUnderlayPass())
            return false;
        return CFVToNewPageStrategy::PrintsRepeatedSections();
    }
    bool PrintsPageSections() const override { return !m_job || !m_job->IsUnderlayPass(); }
    // The fixed columns' pass draws their cells' lines; the grid's borders go round the fixed
    // columns and the band together, drawn once with the band.
    bool DrawsForm() const override {
        return CFVColumnAdaptStrategy::DrawsForm() && !(m_job && m_job->IsUnderlayPass());
    }
    bool DrawsCellLines() const override { return CFVColumnAdaptStrategy::DrawsForm(); }
    void KeepUnderlayPages(CFVPageList&& pages) override { m_underlayPages = std::move(pages); }
    const CFVPageEntry* GetUnderlayPage() const override {
        if (!m_job)
            return nullptr;
        // PageDivideCount successive pages share one underlay page: with a count of 2, the fifth
        // page of the pass gives (5 - 1) / 2 = 2, the third underlay page.
        const int index = (m_job->PagesInPass() - 1) / std::max(1, m_job->PageDivideCount());
        if (index < 0 || index >= static_cast<int>(m_underlayPages.size()))
            return nullptr;
        return &m_underlayPages[static_cast<size_t>(index)];
    }
    int FixedWidth() const { return m_fixedWidth; }

private:
    int m_fixCols = 0;
    int m_fixedWidth = 0;
    CFVPageList m_underlayPages;
};

} // namespace

// Also writes back to the inputs: the page column direction may change and fixCols is limited. The
// steps depend on their order, since later tests look at the method the earlier ones left.
int AdjustColumnAdaptMethod(FVAdaptMethodInputs& in) {
    int method = in.method;
    if (in.occupyingHeaders && in.pageColumnCount > 1)
        in.pageColumnDirection = 1;
    if (in.occupyingHeaders && method == 2)
        method = 1;
    if (in.pageColumnCount > 1 && (method == 5 || method == 3))
        method = 1;
    // Limited before the test for 0, so that a negative number also turns method 5 into 3.
    in.fixCols = std::clamp(in.fixCols, 0, in.columnCount);
    if (method == 5 && in.fixCols == 0)
        method = 3;
    // Tested before 6 becomes 4, which separates the two: with 300 pixels of columns and 500
    // available, method 6 leaves the columns as they are, while an explicit 4 stretches them to
    // 500.
    if (in.available >= in.totalWidth && method != 4)
        method = kColumnsFitMethod;
    if (method == 6)
        method = 4;
    return method;
}

bool CFVColumnAdaptStrategy::DrawsForm() const {
    if (!m_job)
        return true;
    return !m_job->IsMeasuring() && m_job->IsCanvasOutput() && m_job->Style() != fvpgsOnlyContent;
}

std::unique_ptr<CFVColumnAdaptStrategy> CreateColumnAdaptStrategy(int method) {
    switch (method) {
    case 1:
        return std::make_unique<CFVDiscardStrategy>();
    case 2:
        return std::make_unique<CFVWrapStrategy>();
    case 3:
        return std::make_unique<CFVToNewPageStrategy>();
    case 5:
        return std::make_unique<CFVToNewPageRFCStrategy>();
    case kColumnsFitMethod:
        return std::make_unique<CFVColumnsFitStrategy>();
    default:
        // The number is passed on so that Method() still returns what was asked for.
        return std::make_unique<CFVResizeToFitStrategy>(method);
    }
}

} // namespace fvegn
