// Every interface of the report engine.
#pragma once

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVEnums.h"
#include "fvegn30/FVExportOptions.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVGroups.h"
#include "fvegn30/FVObject.h"
#include "fvegn30/FVParameters.h"
#include "fvegn30/FVPrinter.h"
#include "fvegn30/FVRecordset.h"
#include "fvegn30/FVSections.h"
#include "fvegn30/FVViewers.h"
#include "fvegn30/FolvoReport.h"
