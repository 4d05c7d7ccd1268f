// The designer module's texts: its messages (ids in reuse/FVException.h) and the type names of
// the design objects, registered into the module's string table when the module starts, and the
// descriptions of the Inspector's rows, kept apart (their ids overlap the engine's messages).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

namespace fvdes {

// Type names: the English text, and the Chinese one under the next id unless noted.
enum FVTypeNameId : UINT {
    IDS_TYPE_STATICBOX = 286,
    IDS_TYPE_SYSTEMVARBOX = 288,
    IDS_TYPE_FIELDBOX = 290,
    IDS_TYPE_SUMMARYBOX = 292,
    IDS_TYPE_SHAPEBOX = 294,
    IDS_TYPE_PICTUREBOX = 296,
    IDS_TYPE_RICHTEXTBOX = 298,
    IDS_TYPE_DETAILGRID = 300,
    IDS_TYPE_COLUMN = 302,
    IDS_TYPE_CONTENTCELL = 304,
    IDS_TYPE_TITLECELL = 306,
    IDS_TYPE_GROUPHEADER = 308,
    IDS_TYPE_GROUPFOOTER = 310,
    IDS_TYPE_GROUP = 312,
    IDS_TYPE_CONTENTROW = 314,
    IDS_TYPE_TITLEROW = 316,
    IDS_TYPE_COLUMNS = 318,
    IDS_TYPE_GROUPS = 320,
    IDS_TYPE_PARAMETER = 322,
    IDS_TYPE_STRINGFIELD = 324,
    IDS_TYPE_BOOLEANFIELD = 326,
    IDS_TYPE_DATETIMEFIELD = 328,
    IDS_TYPE_BINARYFIELD = 330,
    IDS_TYPE_INTEGERFIELD = 332,
    IDS_TYPE_FLOATFIELD = 334,
    IDS_TYPE_RECORDSET = 336,
    IDS_TYPE_REPORT = 338,
    IDS_TYPE_PARAMETERS = 340, // Chinese: IDS_TYPE_PARAMETERS_CN
    IDS_TYPE_REPORTHEADER = 342,
    IDS_TYPE_REPORTFOOTER = 344,
    IDS_TYPE_PAGEHEADER = 346,
    IDS_TYPE_PAGEFOOTER = 348,
    IDS_TYPE_PARAMETERS_CN = 365,
    IDS_TYPE_MEMOBOX = 369,
    IDS_TYPE_LINE = 371,
    IDS_TYPE_SUBREPORT = 373,
    IDS_TYPE_FIELD = 359,
    IDS_TYPE_FIELD_CN = 360, // 123 holds an engine message in the module's table
};

// Registers the designer's messages and type names into the module's string table (module
// start-up; tests call it too). Runs once.
void RegisterDesignerStrings();

// The description of an Inspector row by its id (103 to 390); empty for an unknown id.
CString PropertyDescription(UINT id);

} // namespace fvdes
