// Which summary formulas read a record: the formulas of sub-projects and project items read
// other records by their names (SummaryNames.h), so deleting a record leaves a formula that
// names it without a figure unless another record publishes the same name. The delete commands
// ask with the formulas that would lose what they read.
#pragma once

#include "app/model/CostFaults.h"

#include "platform/base/CString.h"

#include <vector>

class CLombDoc;
class CObject;

// A sub-project's or project item's formula that reads a name one of the records in question
// publishes.
struct FormulaReader {
    CostRecordKind kind = CostRecordKind::kSubProject; // whose formula
    const CObject* record = nullptr;                     // the sub-project or item
    CString name;                                        // its name
    std::vector<CString> place; // for an item: its sub-project and the items above it
    CString formula;            // as stored
    // Every name it reads of those records is published by another record too, which the
    // formula reads once they are gone.
    bool readsAnother = false;
};

// The formulas, outside `records` (sub-projects and project items of the document, each with
// everything below it), that read a name a record among them publishes (its name alone, or with
// a point and a kind), in the outline's order (each record before what it holds).
std::vector<FormulaReader> FormulasReading(const CLombDoc& doc,
                                           const std::vector<const CObject*>& records);

// The question before the records are deleted: the formulas that would read nothing then (the
// first few in full, the count of the others) and those that would read another record of the
// same name, then `question` ("请确认：真的删除当前行吗？"); the question alone when no formula
// reads them.
CString DeleteQuestion(const std::vector<FormulaReader>& readers, const CString& question);
