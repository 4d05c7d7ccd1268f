// Class codes of the design classes: the decimal digits name the class path, the most derived
// class first and the root class last (22 band, 122 section, 1122 report header). A property row
// names the code it applies to and is offered on every element whose code ends with it.
#pragma once

#include <cstdint>

namespace fvdes {

using FVDesignClassCode = int64_t;

// digit x 10^(digits of parent) + parent; a parent of 0 gives the digit alone.
constexpr FVDesignClassCode MakeClassCode(int digit, FVDesignClassCode parent) {
    FVDesignClassCode scale = 1;
    for (FVDesignClassCode rest = parent; rest != 0; rest /= 10)
        scale *= 10;
    return digit * scale + parent;
}

// code modulo 10^(digits of base) equals base; every code is of base 0.
bool IsClassCodeOf(FVDesignClassCode code, FVDesignClassCode base);
// Equal codes, or IsClassCodeOf.
bool IsKindOf(FVDesignClassCode code, FVDesignClassCode base);
// The longest run of trailing digits both codes share (0 when even the last digit differs).
FVDesignClassCode CommonClassCode(FVDesignClassCode a, FVDesignClassCode b);

namespace classcode {
inline constexpr FVDesignClassCode kReport = MakeClassCode(1, 0);
inline constexpr FVDesignClassCode kPanel = MakeClassCode(2, 0);
inline constexpr FVDesignClassCode kBand = MakeClassCode(2, kPanel);
inline constexpr FVDesignClassCode kSection = MakeClassCode(1, kBand);
inline constexpr FVDesignClassCode kReportHeader = MakeClassCode(1, kSection);
inline constexpr FVDesignClassCode kReportFooter = MakeClassCode(2, kSection);
inline constexpr FVDesignClassCode kPageHeader = MakeClassCode(3, kSection);
inline constexpr FVDesignClassCode kPageFooter = MakeClassCode(4, kSection);
inline constexpr FVDesignClassCode kContentRow = MakeClassCode(2, kBand);
inline constexpr FVDesignClassCode kTitleRow = MakeClassCode(3, kBand);
inline constexpr FVDesignClassCode kGroupSection = MakeClassCode(4, kBand);
inline constexpr FVDesignClassCode kGroupHeader = MakeClassCode(1, kGroupSection);
inline constexpr FVDesignClassCode kGroupFooter = MakeClassCode(2, kGroupSection);
inline constexpr FVDesignClassCode kDetailGrid = MakeClassCode(1, kPanel);
inline constexpr FVDesignClassCode kContainer = MakeClassCode(3, 0);
inline constexpr FVDesignClassCode kCell = MakeClassCode(3, kContainer);
inline constexpr FVDesignClassCode kContentCell = MakeClassCode(1, kCell);
inline constexpr FVDesignClassCode kTitleCell = MakeClassCode(2, kCell);
inline constexpr FVDesignClassCode kBox = MakeClassCode(4, 0);
inline constexpr FVDesignClassCode kShapeBox = MakeClassCode(1, kBox);
inline constexpr FVDesignClassCode kTextBox = MakeClassCode(2, kBox);
inline constexpr FVDesignClassCode kStaticBox = MakeClassCode(1, kTextBox);
inline constexpr FVDesignClassCode kSystemVarBox = MakeClassCode(2, kTextBox);
inline constexpr FVDesignClassCode kFieldBox = MakeClassCode(3, kTextBox);
inline constexpr FVDesignClassCode kSummaryBox = MakeClassCode(4, kTextBox);
inline constexpr FVDesignClassCode kMemoBox = MakeClassCode(5, kTextBox);
inline constexpr FVDesignClassCode kPictureBox = MakeClassCode(3, kBox);
inline constexpr FVDesignClassCode kRichTextBox = MakeClassCode(4, kBox);
inline constexpr FVDesignClassCode kLine = MakeClassCode(5, kBox);
inline constexpr FVDesignClassCode kSubReport = MakeClassCode(6, kBox);
inline constexpr FVDesignClassCode kGroup = MakeClassCode(5, 0);
inline constexpr FVDesignClassCode kRecordset = MakeClassCode(6, 0);
inline constexpr FVDesignClassCode kField = MakeClassCode(7, 0);
inline constexpr FVDesignClassCode kColumn = MakeClassCode(8, 0);
inline constexpr FVDesignClassCode kParameter = MakeClassCode(9, 0);
} // namespace classcode

} // namespace fvdes
