// The rules of a tower's editor that need no window: the tower's particulars by the control that
// shows them, the cells of the component and material grids and what an edit of one stores, the
// foundation concrete and mortar lines, and the files a component's lines are appended from.
#pragma once

#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <vector>

class CFile;
class gj;
class gt;
class zzcl;

// What storing a typed text did: a number that its field cannot hold is beyondRange.
enum class TowerEdit { stored, unchanged, notNumber, beyondRange };

// The text the control shows of the tower: texts as stored, the foundations "%d", the height
// "%.1f", the span as the shortest text that reads back.
CString TowerFieldText(const gt& tower, unsigned controlId);
// Stores the control's text into its field of the tower: the foundations a whole number, the
// height rounded to one decimal, the span a number; blanks around a number are allowed. A
// number field whose text is no number keeps its value (notNumber), and so does one whose number
// its field cannot hold (beyondRange).
TowerEdit StoreTowerField(gt& tower, unsigned controlId, const CString& text);
// Whether the control's field is a number.
bool IsTowerNumberField(unsigned controlId);
// The label of the control's field (a number or a list), naming it in a message.
const char* TowerFieldLabel(unsigned controlId);
// The question asked before the key chosen in a list replaces a value of the tower that the list
// does not hold (a mix such as "平地、丘陵").
CString TowerListReplaceQuestion(const gt& tower, unsigned controlId, const CString& chosen);
// The message that refuses a text that is no number (the foundations: no whole number) typed into
// the control's field.
CString TowerNumberRefusal(unsigned controlId);
// Whether the field is shown in the tower's node caption ("[name] (n基)").
bool IsTowerCaptionField(unsigned controlId);

// The cell of the component grid (columns 1 type, 2 name, 3 quantity "%.2f", 4 unit, 5
// remarks); empty for another column.
CString ComponentCellText(const gj& component, int col);
// Stores the typed text of the cell; `shown` gets what the cell shows afterwards (the quantity
// rounded to "%.2f"). FALSE for a column that stores nothing, and for a quantity that is no
// number (ReadNumberCell) or cannot be held, which `refusal` then names; the cell shows the kept
// quantity.
bool StoreComponentCell(gj& component, int col, const CString& text, CString& shown,
                        CString* refusal = nullptr);

// The cell of the material grid (columns 1 code, 2 name, 3 unit, 4 quantity "%.3f", 5 loss
// "%.2f", 6 to 9 budget, base, market price and unit weight "%.2f", 10 the transport category's
// name); empty for another column.
CString ComponentLineCellText(const zzcl& line, int col);
// Stores the typed text of the cell: quantity and prices rounded to three places, a loss as a
// number or as the name of a material-loss kind (its rate), a transport category by its name.
// `shown` gets what the cell shows afterwards: a number as a fill shows it, in its column's
// format. FALSE for a column that stores nothing, for text a number column does not take
// (ReadNumberCell) and for a number that would leave a figure of the line it cannot hold
// (MaterialLineFigureBeyondRange): the line keeps its values, `shown` the kept value, and
// `refusal` names the column and the figure.
bool StoreComponentLineCell(zzcl& line, int col, const CString& text, CString& shown,
                            CString* refusal = nullptr);

// Store a pasted line of the component grid or the material grid as one edit (PastedLine.h): each
// cell by the store above, tried on a copy of the component's own fields (never its lines) or of
// the line, which takes the copy over only when every cell was taken.
PastedLineEdit StorePastedComponent(gj& component, const std::vector<PastedCell>& cells);
PastedLineEdit StorePastedComponentLine(zzcl& line, const std::vector<PastedCell>& cells);

// What the concrete and mortar dialog gives: volumes in m³, cement and water in tonnes, sand and
// stone in m³, and whether the water of the extra haul distance is added.
struct ConcreteMortarFigures {
    double concreteVolume = 0;
    double concreteCement = 0, concreteSand = 0, concreteStone = 0, concreteWater = 0;
    double mortarVolume = 0;
    double mortarCement = 0, mortarSand = 0, mortarWater = 0;
    bool haulWater = false;
};
// Appends the foundation concrete lines (a volume that is not 0), the mortar lines (likewise)
// and the haul-distance water line (when asked) to the component. Returns the lines appended.
int AppendConcreteMortarLines(gj& component, const ConcreteMortarFigures& figures);

// The kind of file a component's lines are appended from, by its extension in any case.
enum class AppendFile { none, materialTable, component };
AppendFile AppendFileOf(const CString& path);
// Appends copies of the lines of the table or component the file holds (its archive image).
// Throws the framework's archive exception when the file holds no such record; nothing is
// appended then.
void AppendLinesFromFile(gj& component, CFile& file, AppendFile kind);
