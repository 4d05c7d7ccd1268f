// The print viewer's page picker: a pop-up grid of small pages under the multi-page button. The
// user points at how many columns and rows of pages to show (dragging grows the grid up to 10
// columns and 4 rows); releasing the button chooses, 1 by 1 meaning single-page mode.
#pragma once

#include "reuse/PaneWindow.h"

namespace fvegn {

class CFVPagePickerHost {
public:
    // The choice, at least 1 by 1.
    virtual void OnPagesPicked(int columns, int rows) = 0;

protected:
    ~CFVPagePickerHost() = default;
};

class CFVPagePicker : public FVReuse::CFVPaneWindow {
public:
    explicit CFVPagePicker(CFVPagePickerHost& host) : m_host(host) {}
    ~CFVPagePicker() override;

    // Opens the picker with its top-left corner at the screen point, owned by the control.
    void Popup(HWND control, int x, int y);
    void Close();
    bool IsOpen() const { return m_hWnd != nullptr; }
    int SelectedColumns() const { return m_selectedColumns; }
    int SelectedRows() const { return m_selectedRows; }
    int ShownColumns() const { return m_columns; }
    int ShownRows() const { return m_rows; }

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseMove(int x, int y);
    void OnButtonUp();
    void Select(int columns, int rows);
    void Resize();

    CFVPagePickerHost& m_host;
    int m_columns = 3;
    int m_rows = 2;
    int m_selectedColumns = 0;
    int m_selectedRows = 0;
    bool m_captured = false;
};

} // namespace fvegn
