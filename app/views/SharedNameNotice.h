// Tells the user when an edit of the estimate makes a formula read a name that several
// sub-projects or items hold, or read another of them than before: each such formula, the name
// and the object it reads now. Every road of edits that may do it (a name typed or pasted into
// a cell or box, records added, copied, moved, dropped or imported) makes one on the stack where
// the edit begins. The reads as they stood then are compared with the estimate once the program
// is idle again: an edit of several steps (the lines of one paste) is told once, and never while
// a grid is still ending its edit.
#pragma once

class CLombDoc;

class CSharedNameNotice {
public:
    // Nothing without a document.
    explicit CSharedNameNotice(CLombDoc* doc);
};
