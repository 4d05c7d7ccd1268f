// Copies of transferred data objects inserted into a budget document: what a paste or a drop of
// a sub-project, a project item or a fee table does to the document. A copy takes fresh ids from
// the document's counters, and every insert marks the document modified. A payload that cannot
// be read inserts nothing and shows the message of its kind.
//
// A drag knows the estimate it started in (DragOrigin), and records copied to the clipboard the
// names of the tables they had there (ClipboardOrigin), so that work dropped or pasted into
// another estimate keeps the tables it had by their names (ArrivingWork).
#pragma once

#include "app/common/ClipboardHelper.h"

#include "platform/ui/DataObject.h"

#include <memory>

class CLombDoc;
class qfb;
struct TableNames;
class xm;
class xms;
class zxm;

namespace transfer {

// Inserts before entry `index` of the list; a negative index or one past the end appends.
// Return the inserted copy, which the document owns.
zxm* InsertSubProject(CLombDoc& doc, const zxm& source, int index = -1);
xm* InsertProjectItem(CLombDoc& doc, xms& list, const xm& source, int index = -1);
qfb* InsertFeeTable(CLombDoc& doc, const qfb& source, int index = -1);

// Tells the user that a payload did not read.
void ShowReadFailure(const char* failure);

// Drags the object under the format out of the estimate `origin` (CClipboardHelper::CopyObject
// in drag mode); FALSE when nothing was offered.
BOOL DragFrom(const CLombDoc* origin, const char* format, CObject& object, DROPEFFECT& effect,
              IDropSource* source = nullptr);
// The estimate the drag under way started in; null between drags and for a drag that started
// elsewhere.
const CLombDoc* DragOrigin();

// Puts the object on the clipboard under the format beside what the clipboard holds (the text of
// the same copy), as copied out of the estimate `origin`; FALSE when nothing was added.
BOOL OfferOnClipboard(const CLombDoc& origin, const char* format, CObject& object);
// Whether the clipboard offers the format.
bool ClipboardOffers(const char* format);
// The names of the tables of the estimate the clipboard's records were copied from, while the
// clipboard holds that copy; null for records another program put there.
const TableNames* ClipboardOrigin();

// Reads the payload of the format from the data object (the clipboard when null) into a fresh
// object of the class; null, after the failure message, when it is missing or does not read.
template <class T>
std::unique_ptr<T> ReadObject(IDataObject* data, const char* format, const char* failure) {
    auto object = std::make_unique<T>();
    if (CClipboardHelper::PasteObject(object.get(), data, format))
        return object;
    ShowReadFailure(failure);
    return nullptr;
}

// Read the object of the format from the data object (the clipboard when null) into a fresh
// object. A payload that is missing or fails to read gives null after the kind's message
// ("Drop failed", "MY_XM Drop failed", "MY_QFB Drop failed").
std::unique_ptr<zxm> ReadSubProject(IDataObject* data = nullptr);
std::unique_ptr<xm> ReadProjectItem(IDataObject* data = nullptr);
std::unique_ptr<qfb> ReadFeeTable(IDataObject* data = nullptr);

// Read and insert; null, with the document unchanged, when the payload cannot be read.
zxm* PasteSubProject(CLombDoc& doc, IDataObject* data = nullptr, int index = -1);
xm* PasteProjectItem(CLombDoc& doc, xms& list, IDataObject* data = nullptr, int index = -1);
qfb* PasteFeeTable(CLombDoc& doc, IDataObject* data = nullptr, int index = -1);

} // namespace transfer
