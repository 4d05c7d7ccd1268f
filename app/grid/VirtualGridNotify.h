// The contract between the owner-data grid (CVirtualGridCtrl) and its parent window. The grid
// holds no cell data: it asks the parent for every cell and reports every edit through WM_NOTIFY
// (wParam: the grid's control id; lParam: the grid's one NMVGRID record). The grid fills the
// fields a code names and leaves the others as the last notification left them; the parent
// answers by writing fields before it returns (its return value is ignored). A parent that does
// not handle a code leaves the preset values, which are the grid's defaults.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/StringArray.h"
#include "platform/ui/Messages.h"

#include "platform/gdi/Handles.h"

struct IDataObject;
class CGridHeaderSection;

// VGN_GETCELLDATA kinds.
constexpr int VGCD_TEXT = 1;
constexpr int VGCD_IMAGE = 2;
constexpr int VGCD_COLORS = 4;

struct NMVGRID {
    NMHDR hdr;
    int kind = 0; // VGN_GETCELLDATA: VGCD_TEXT, VGCD_IMAGE or VGCD_COLORS
    int col = 0;
    int row = 0;
    CString text;     // cell text, new text, or the drop effect's name
    int image = -1;   // -1: none
    // VGN_CANFOCUSCELL, VGN_SECTIONCLICKING, VGN_BEGINPASTEROW; VGN_SETCELLTEXT from the
    // editor: preset 1, answered 0 when the parent refused the text and tells the user why
    int allowed = 0;
    int readOnly = 0; // VGN_GETREADONLY; VGN_SETCELLTEXT of a line pasted into a row taken whole
    int usable = 0;   // VGN_QUERYCELLUSABLE
    int defaultDraw = 1; // VGN_DRAWCELL: 1 the grid draws the cell, 0 the parent drew it
    int editStyle = 0;   // VGN_GETEDITSTYLE: 0 plain, 1 ellipsis button, 2 or 3 pick list
    CStringArray pickList;
    int xOffset = 0; // VGN_GETTEXTOFFSET, VGN_GETIMAGEOFFSET
    int yOffset = 0;
    RECT cellRect;       // VGN_DRAWCELL, client coordinates
    HDC dc = nullptr;    // VGCD_COLORS and VGN_DRAWCELL: the context the cell is painted with
    int checkKind = 0;   // VGN_GETCHECKKIND: 0 none, 1 check box, 2 radio, 3 room but no box
    int checkState = 0;  // VGN_GETCHECKSTATE: 0 unchecked, 1 checked, 2 greyed, 3 not drawn
    CGridHeaderSection* section = nullptr;
    IDataObject* dataObject = nullptr; // VGN_DROPROWS
    int fieldsLeft = 0; // VGN_BEGINPASTEROW: the line's fields past the last column, not pasted

    NMVGRID() = default;
    NMVGRID(const NMVGRID&) = delete;
    NMVGRID& operator=(const NMVGRID&) = delete;
};

constexpr UINT VGN_GETCELLDATA = static_cast<UINT>(-150);
constexpr UINT VGN_SETCELLTEXT = static_cast<UINT>(-151);
constexpr UINT VGN_DROPROWS = static_cast<UINT>(-156);
constexpr UINT VGN_BEGINDRAGROWS = static_cast<UINT>(-157);
// Rows chosen by their numbers were copied as text (row, col: the first and the last row): the
// parent may offer the rows' records on the clipboard beside the text.
constexpr UINT VGN_COPYROWS = static_cast<UINT>(-186);
// A paste begins (row: the focus row, -1 for none). A parent that takes what the clipboard
// offers itself (records copied as VGN_COPYROWS offers them) answers allowed = 1, and the grid
// stores no text.
constexpr UINT VGN_PASTEROWS = static_cast<UINT>(-187);
constexpr UINT VGN_RBUTTONDOWN = static_cast<UINT>(-158);
constexpr UINT VGN_ROWCHANGED = static_cast<UINT>(-159);
constexpr UINT VGN_CANFOCUSCELL = static_cast<UINT>(-160);
constexpr UINT VGN_GETEDITSTYLE = static_cast<UINT>(-161);
constexpr UINT VGN_GETREADONLY = static_cast<UINT>(-162);
constexpr UINT VGN_EDITBUTTON = static_cast<UINT>(-163);
constexpr UINT VGN_GETPICKLIST = static_cast<UINT>(-164);
constexpr UINT VGN_QUERYCELLUSABLE = static_cast<UINT>(-165);
constexpr UINT VGN_NOTIFYCELL = static_cast<UINT>(-166);
constexpr UINT VGN_GETTEXTOFFSET = static_cast<UINT>(-167);
constexpr UINT VGN_DRAWCELL = static_cast<UINT>(-168);
constexpr UINT VGN_GETIMAGEOFFSET = static_cast<UINT>(-169);
constexpr UINT VGN_SECTIONCLICKING = static_cast<UINT>(-171);
constexpr UINT VGN_SECTIONCLICK = static_cast<UINT>(-172);
constexpr UINT VGN_GETCHECKKIND = static_cast<UINT>(-174);
constexpr UINT VGN_GETCHECKSTATE = static_cast<UINT>(-175);
constexpr UINT VGN_GETSECTIONIMAGE = static_cast<UINT>(-176);
constexpr UINT VGN_CHECKCLICK = static_cast<UINT>(-177);
// A pasted line begins and ends (row: the row it fills; fieldsLeft, as it begins: how many of
// the line's fields that hold text find no column, past the last one). The line's cells come in
// between as VGN_SETCELLTEXT and VGN_CHECKCLICK; a parent that does not handle these codes stores
// each cell alone. A parent that answers VGN_BEGINPASTEROW with allowed = 1 takes the line as one
// edit of the row, stored whole or not at all: it also hears the line's read-only cells, as
// VGN_SETCELLTEXT with readOnly = 1 (other cells come with readOnly = 0), for what they carry.
constexpr UINT VGN_BEGINPASTEROW = static_cast<UINT>(-178);
constexpr UINT VGN_ENDPASTEROW = static_cast<UINT>(-179);
// The grid stores a block of cells at once (a paste, the clearing of the selection): these come
// before and after all of the block's other notifications, so that a parent may prepare once what
// every cell's store needs, and let it go after.
constexpr UINT VGN_BEGINBLOCKEDIT = static_cast<UINT>(-180);
constexpr UINT VGN_ENDBLOCKEDIT = static_cast<UINT>(-181);
// A character typed on a read-only cell that opens no editor (row, col: the cell); the parent may
// say why the cell takes no typing.
constexpr UINT VGN_READONLYTYPED = static_cast<UINT>(-182);

// A paste holds more lines than there are rows from its first row to the last (row: how many
// rows more it needs; col: the lines it holds in all). The parent appends up to that many rows
// after the last, one for each line, and sets the grid's row count before it returns; the lines
// beyond the rows it made are not pasted. It comes within the paste's block, before its lines.
// A parent that does not handle it makes none.
constexpr UINT VGN_APPENDROWS = static_cast<UINT>(-188);
// Ctrl+Z on the grid (row, col: the focus cell): the parent takes back its last edit of the grid
// (a paste) or says why it cannot. The grid changes nothing itself.
constexpr UINT VGN_UNDO = static_cast<UINT>(-189);

// VGN_DROPROWS: the drop row below the last row.
constexpr int VGRID_BELOW_LAST_ROW = -2;
