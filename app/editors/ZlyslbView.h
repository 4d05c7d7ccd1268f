// The weight and transport view: the document's current weight and transport table on three
// tabs, its name and remark ("名称及备注"), the weights per work type with the packing coefficient
// ("工地运输重量") and the distances with their ton-kilometres ("工地运输工程量"). Lines are made,
// inserted and deleted (asked) on data rows only, generated from ticked material tables (a
// regeneration first names the weights the material tables do not give, the stations, distances,
// units and coefficients it throws away, a group row's among them; appending keeps them but for
// lines typed without weight, which it names first, and appending tables the weights hold
// already asks whether to replace them, add them again or cancel), and given their distances at
// once through the distance dialog (naming first the distances it writes over). A line pasted
// into either grid is one edit of its transport line, taken whole or not at all. A group row (the
// caption of 金具、绝缘子、零星钢材 and the like) shows the sums of its lines, and every change of
// a line brings it to them at once. While the weights no longer match the material tables they
// were made from, the pages of figures say so and offer the update.
#pragma once

#include "app/grid/GridCtrl.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

#include "platform/kit/Resizable.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <array>
#include <vector>

class CLombDoc;
class ysl;
class zlyslb;

// "运距设置": the four distances in km, all 0 when the dialog opens.
class CTransportDistDlg : public CDialog {
public:
    explicit CTransportDistDlg(CWnd* parent = nullptr);
    std::array<float, 4> m_fDistances{}; // manpower, truck, tractor, ship

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

class ZlyslbView : public CResizableFormView {
    DECLARE_DYNCREATE(ZlyslbView)
public:
    enum Page { kNamePage = 0, kWeightPage = 1, kTransportPage = 2 };

    ZlyslbView();

    // Shows the document's current table: name, remark and both grids.
    void Refresh();
    void ShowPage(int page);
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    void OnDraw(CDC*) override {}

    // The buttons.
    void NewLine();
    void InsertLine();
    void DeleteLine();
    void Generate();
    void SetDistances();
    // "按材料表更新": the weights made again from the material tables, asked first when that
    // writes over what the table holds.
    void UpdateFromMaterialTables();

    CTabCtrl m_tab;
    CGridCtrl m_weightGrid;
    CGridCtrl m_transportGrid;
    zlyslb* m_pTable = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnNameChange();
    void OnRemarkChange();
    void OnWeightEndEdit(NMHDR* header, LRESULT* result);
    void OnTransportEndEdit(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndo(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);

private:
    void RemoveLine(int row);
    CLombDoc* Document() const;
    void FillWeightGrid();
    void FillTransportGrid();
    // The line's computed cells in both grids, each as the grids are filled (zero empty).
    void RefreshLineCells(int row);
    // The transport line of a grid row, or null for a heading row or none.
    ysl* LineAt(int row) const;
    // Writes every cell of the line's row in both grids as a filling does.
    void ShowLine(int row);
    // The table's lines as the grids show them: each group row with the sums of its lines.
    std::vector<ysl> ShownLines() const;
    // A grid row at `row` (appended for -1) in both grids, numbered, with its computed cells grey.
    void AddLineRows(int row);
    void Renumber(int from);
    void Changed();
    // The banner while the weights no longer match the material tables.
    void ShowStaleness();

    bool m_bShowing = false;
    // Why a typed number was not taken, told once the grid's edit has ended.
    CDeferredMessage m_refusal;
    // The lines being pasted into each grid, stored whole into their transport lines when they end.
    CRowPaste m_weightPaste;
    CRowPaste m_transportPaste;
    CRowPaste& PasteOf(UINT_PTR grid);
};
