// The designer's page setup dialog (dialog 225): the design paper from the default printer's list
// or a custom size, the orientation and the four margins, in the report's unit, with a small
// picture of the page. A change is one undo step that keeps the whole report, since the new
// paper moves and sizes the boxes anchored to the sides of their bands; a change that would
// leave a band or a box off the page is refused, naming them (PageSetupMisfits).
#pragma once

#include "fvdes/control/DesignerCore.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"
#include "platform/ui/Window.h"

#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVReportDesign;
struct FVPageSetup;

// A paper of the printer: sizes in 1/10000 cm, portrait.
struct FVPaperEntry {
    CString name;
    int width = 0;
    int length = 0;
    SHORT code = 0;
};

// The default printer's papers (CUPS, or the PDF printer's when there is none).
std::vector<FVPaperEntry> DefaultPrinterPapers();
// The first paper within 1 mm of the size (1/10000 cm) on both sides; -1 when none.
int MatchPaper(const std::vector<FVPaperEntry>& papers, int width, int length);
// A length of the unit in 1/10000 cm, and back.
int ToTenThousandthsCm(double value, int unit);
double FromTenThousandthsCm(int value, int unit);

// The margins and size as the dialog shows them (report units), checked before they are stored:
// 0 when they may be stored, else the message: 143 for a page under 0.5 by 0.5, 144 for a negative
// margin or margins that leave no room.
UINT CheckPageSetup(double width, double height, double top, double bottom, double left,
                    double right);

// Dialog 225's controls.
enum : int {
    IDC_PAGE_PREVIEW = 206,
    IDC_PAGE_TOP = 215,
    IDC_PAGE_BOTTOM = 216,
    IDC_PAGE_LEFT = 217,
    IDC_PAGE_RIGHT = 218,
    IDC_PAGE_PORTRAIT = 219,
    IDC_PAGE_LANDSCAPE = 220,
    IDC_PAGE_PAPER = 221,
    IDC_PAGE_WIDTH = 222,
    IDC_PAGE_HEIGHT = 223,
};

// While it runs the dialog is one of the designer's typing holders: a copy made meanwhile holds
// what its fields show as OK would store it.
class CFVPageSetupDialog : public CFVTypingHolder {
public:
    CFVPageSetupDialog(CFVReportDesign& report, std::vector<FVPaperEntry> papers);

    INT_PTR DoModal();
    bool IsChanged() const { return m_changed; }

    // CFVTypingHolder
    bool HasTyping() override { return m_dialog && IsWindow(m_dialog) && m_changed; }
    CString DescribeTyping() override;
    bool StoreTyping(CFVReportDesign& design) override;

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam);
    void OnInit();
    void ShowPaperSize();
    void OnOrientation(bool portrait);
    bool OnOk();
    // The message id that refuses what the fields show, 0 when they may be stored.
    UINT CheckFields() const;
    // The paper, margins and orientation the dialog shows, as the report stores them.
    FVPageSetup ReadSetup() const;
    void PaintPreview(HDC dc);
    double Read(int id) const;
    void Write(int id, double value);
    int SelectedEntry() const;

    CFVReportDesign& m_report;
    std::vector<FVPaperEntry> m_papers;
    HWND m_dialog = nullptr;
    bool m_portrait = true;
    bool m_changed = false;
    bool m_filling = false;
};

// Action 12: the dialog on the designer's report; a confirmed change lays the surface out again
// and marks the design dirty.
void RunPageSetup(CFVDesigner& designer);

} // namespace fvdes
