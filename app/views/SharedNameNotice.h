// Tells the user what an edit of the estimate did to what its summary formulas read: a formula
// that reads a name several sub-projects or items hold, or reads another of them than before
// (each such formula, the name and the object it reads now), and sub-projects that no total counts
// any more (UncountedSubProjects.h). Every road of edits that may do it (a name or formula typed
// or pasted into a cell or box, records added, copied, deleted, moved, dropped or imported, a
// record left out of the calculation or taken back in) makes one on the stack where the edit
// begins. The estimate as it stood then is compared with the estimate once the program is idle
// again: an edit of several steps (the lines of one paste) is told once, and never while a grid
// is still ending its edit.
#pragma once

class CLombDoc;

class CSharedNameNotice {
public:
    // Nothing without a document.
    explicit CSharedNameNotice(CLombDoc* doc);
};

// Keeps the notice of an edit that lasts several messages from being told while it lives: the
// keystrokes typed into a page's name box are one edit, told once the box loses the focus.
class CNoticeHold {
public:
    // Nothing without a document.
    explicit CNoticeHold(CLombDoc* doc);
    ~CNoticeHold();
    CNoticeHold(const CNoticeHold&) = delete;
    CNoticeHold& operator=(const CNoticeHold&) = delete;

private:
    CLombDoc* m_pDoc;
};
