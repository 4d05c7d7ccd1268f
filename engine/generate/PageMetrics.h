// The page metrics of a generation run, in generation pixels: copied as one block by the
// exporters and by sub-report jobs.
#pragma once

namespace fvegn {

struct FVPageMetrics {
    int aveCharWidth = 0; // the report font's average character width
    int dpiX = 96;
    int dpiY = 96;
    int pageWidth = 0;
    int pageHeight = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
};

} // namespace fvegn
