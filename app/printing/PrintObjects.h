// The objects a form of each kind prints: the top level of the print-object dialog's tree, each
// with its caption. Kinds 2 to 6 print a sub-project (kinds 4 to 6 also a project item under
// it), kind 7 a material table, kind 8 an earthwork table, kinds 9 and 10 a weight and transport
// table; kinds 1, 11, 12 and 100 print the whole document and offer none.
#pragma once

#include "app/printing/ReportEventSink.h"

#include <vector>

class CLombDoc;

// The caption of a sub-project or project item in the tree: "序号、name", preceded by "× " when
// it is not counted upward and "[∑]" when it has a summary formula; without a sequence label no
// "、".
CString PrintObjectCaption(const CString& seq, bool notCounted, const CString& formula,
                           const CString& name);

// One selection per top-level object the kind offers, in document order, each marked top-level
// with its caption; one selection without an object for the kinds that offer none. The budget
// form appends the material and fee tables, as the dialog's options stand when it opens.
std::vector<PrintSelection> TopLevelPrintSelections(const CLombDoc& document, int kind);

// What the document lacks when a form of the kind finds no object to print, in the words of the
// outline ("土石方量列表中没有土石方量表"); empty for the kinds that print the whole document.
CString MissingPrintObjectsText(int kind);
