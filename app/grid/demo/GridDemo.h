// The grids' demo: one window with a fee-item list on a virtual grid laid out from the shipped
// "Grid.dat" (QfbGrid) and an earthwork table on a cell grid with merged headings, filled with
// sample data. grid_demo shows it or renders it to PNG for docs/ui; the tests check what it
// draws against the structure kept there.
#pragma once

#include "app/grid/GridCtrl.h"
#include "app/grid/VirtualGrid.h"

#include <memory>
#include <string>
#include <vector>

class CGridDemo {
public:
    // Applies the QfbGrid layout of the process-wide tables (LoadSystemData first); messages of
    // bad layout lines are kept.
    CGridDemo();
    ~CGridDemo();
    CGridDemo(const CGridDemo&) = delete;
    CGridDemo& operator=(const CGridDemo&) = delete;

    HWND Window() const { return m_hwnd; }
    CVirtualGridCtrl& FeeGrid() { return m_fees; }
    CGridCtrl& EarthworkGrid() { return m_earthwork; }
    const std::vector<CString>& LayoutMessages() const { return m_messages; }

    LRESULT OnNotify(NMHDR* header);

private:
    struct FeeRow;

    HWND m_hwnd = nullptr;
    CVirtualGridCtrl m_fees;
    CGridCtrl m_earthwork;
    std::vector<FeeRow> m_rows;
    std::vector<CString> m_messages;
};

// What a window draws, as lines: every text with its position ("text 36,30 取费名称"), check boxes
// and the focus frame with their bounds ("DrawFrameControl 120,30,136,46"), from a recording of
// WM_PRINTCLIENT. Positions are in the window's client coordinates.
std::string DrawingStructure(HWND window);
