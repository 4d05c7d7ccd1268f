// The string-table entries of the design surface and its dialogs (the designer module's table),
// registered once before the first use.
#pragma once

#include "platform/base/Types.h"

namespace fvdes {

enum : UINT {
    IDS_FVD_CUSTOM_PAPER = 101,
    IDS_FVD_FIRST_COLUMN = 107,
    IDS_FVD_PREVIOUS_COLUMN = 108,
    IDS_FVD_NEXT_COLUMN = 109,
    IDS_FVD_LAST_COLUMN = 110,
    IDS_FVD_PAPER_TOO_SMALL = 143,
    IDS_FVD_MARGINS_TOO_LARGE = 144,
    IDS_FVD_ALL_FILES = 350,
    IDS_FVD_ALL_PICTURES = 351,
    IDS_FVD_BITMAP_FILES = 352,
    IDS_FVD_METAFILES = 353,
    IDS_FVD_RTF_FILES = 354,
    IDS_FVD_DATABASE_QUERY = 367,
    IDS_FVD_FILE_TOO_LARGE = 408,
};

void RegisterSurfaceStrings();

} // namespace fvdes
