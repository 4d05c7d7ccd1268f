// The formula box of the sub-project and project item pages, which holds the record's summary
// formula. A formula typed there is stored only while the calculation can compute it, so the
// record keeps its last good formula while the user types; the page is not left with one it
// cannot compute, and the formula editor opens on the text the box shows, which may be one being
// mended.
#pragma once

#include "platform/base/CString.h"

class CDataExchange;
class CLombDoc;
class CWnd;

// Whether the calculation can compute the formula: the summary evaluator reads it and, with a
// document, every name in it is one that a sub-project or item of the document publishes.
bool IsComputableSummaryFormula(const CString& formula, const CLombDoc* doc);

// Ends a page's exchange that leaves the page: a formula the calculation cannot compute is told
// with the formula editor's message, its reason and the character, and the exchange fails with
// the keyboard in the box. Loading the page checks nothing.
void ValidateSummaryFormulaBox(CDataExchange* dx, unsigned boxId, const CString& formula,
                               const CLombDoc* doc);

// Opens the formula editor on the text of the page's box, over the document's names; true, with
// `formula` set, when the user took the editor's formula.
bool EditSummaryFormulaBox(CWnd& page, unsigned boxId, CLombDoc& doc, CString& formula);
