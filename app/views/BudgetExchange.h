// The steps the views' exchange commands share: a file read whole or not at all, a write whose
// failure the user is told (the file that was there stays), and what a document takes in from a
// summary file. Each failure is told in the framework's message box and changes nothing.
#pragma once

#include "app/views/SummaryBudgetFile.h"

#include "platform/base/CString.h"

#include <memory>
#include <vector>

class ArrivingWork;
class CLombDoc;
class CObject;
class CView;
class CWnd;
class xm;
class zxm;

// Tells the user why an exchange did nothing.
void TellExchange(const CString& text);
// Tells the user, in one message, which links of what a file brought in could not be kept;
// nothing when every one was.
void TellClearedLinks(const ArrivingWork& arriving);
// Tells the user, in one message, the links cleared and a notice of the change (either may be
// empty); nothing when both are.
void TellTaken(const CString& cleared, const CString& notice = CString());

// Records whose 序号 an edit of their list changed (PlaceCodes) show them: their nodes through the
// host of the window, and the other views.
void ShowRenumbered(CWnd& window, CView* sender, CLombDoc& doc,
                    const std::vector<CObject*>& records);

// The item of a unit budget exchange file; null after telling the user that the file does not
// open or does not read.
std::unique_ptr<xm> ReadUnitBudgetFileAt(const CString& path);
// The records of a summary budget exchange file; FALSE after telling the user.
bool ReadSummaryBudgetFileAt(const CString& path, SubProjectRecords& records);
// FALSE after telling the user why the file could not be written.
bool WriteUnitBudgetFileAt(const CString& path, xm& item);
bool WriteSummaryBudgetFileAt(const CString& path, const std::vector<zxm*>& subProjects);

// Copies of the read sub-projects (new ids, "(导入)", links matched as a file's) go into the
// document's sub-projects from position `index` on (outside the list: where appended
// sub-projects go, AppendedSubProjectPlace), in file order, with their nodes through the host of
// the window; 序号 follow their places (SubProjectListEdit); the document is marked modified and
// the other views are told. Then one message names the links that could not be kept and says
// when the last sub-project, whose total the forms print, is another one now.
void TakeInSubProjects(CWnd& window, CView* sender, CLombDoc& doc,
                       const SubProjectRecords& records, int index);
