// The cell grid in the application framework: attached to a dialog's placeholder control by the
// dialog's data exchange, and printed by a view's print job.
#pragma once

class CDataExchange;
class CDC;
class CGridCtrl;
class CPrintInfo;

// Attaches the grid to the dialog's control of that id (a custom control of the window class
// "MFCGridCtrl") at the dialog's first exchange; later exchanges leave it as it is. A dialog
// without that control fails the exchange.
void DDX_GridCtrl(CDataExchange* dx, int id, CGridCtrl& grid);

// A view's print hooks handed on to the grid, on the job's page and drawing area; beginning
// gives the job the grid's page count.
void GridBeginPrinting(CGridCtrl& grid, CDC* dc, CPrintInfo* info);
void GridPrint(CGridCtrl& grid, CDC* dc, CPrintInfo* info);
void GridEndPrinting(CGridCtrl& grid, CDC* dc, CPrintInfo* info);
