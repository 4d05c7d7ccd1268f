// CClipboardHelper: data objects of a budget document on the clipboard and in drag and drop. A
// payload is one object's Serialize image (no class tag, no header) in a global memory block,
// offered under a clipboard format registered by name ("Tarn_xm", "Tarn_qfb" ...).
//
// A payload is outside input - another program can offer a format of the same name - so it is
// read as documents are: bounded by the bytes offered, with classes checked and nesting limited.
// A payload that fails to read leaves the reader's object half-filled: receivers read into a
// fresh object and throw it away on failure.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/StringArray.h"
#include "platform/ui/DragDrop.h"

class CObject;
class CWnd;

// The formats of the data objects, by the names under which they are registered.
inline constexpr const char* kFormatClb = "Tarn_clb";       // a material table
inline constexpr const char* kFormatGt = "Tarn_gt";         // a tower
inline constexpr const char* kFormatTsfb = "Tarn_tsfb";     // an earthwork table
inline constexpr const char* kFormatZlyslb = "Tarn_zlyslb"; // a weight and transport table
inline constexpr const char* kFormatQfb = "Tarn_qfb";       // a fee table
inline constexpr const char* kFormatDxxs = "Tarn_dxxs";     // registered only
inline constexpr const char* kFormatZxm = "Tarn_zxm";       // a sub-project
inline constexpr const char* kFormatXm = "Tarn_xm";         // a project item
inline constexpr const char* kFormatQfbArray = "Tarn_qfbarray"; // fee items in a fee table
inline constexpr const char* kFormatDeArray = "Tarn_dearray";   // quota rows in a project item
inline constexpr const char* kFormatZcArray = "Tarn_zcarray";   // material lines in a table
inline constexpr const char* kFormatZxmArray = "Tarn_zxmarray"; // sub-projects in a zxmArray
inline constexpr const char* kFormatXmArray = "Tarn_XmArray";   // project items in a sub-project

class CClipboardHelper {
public:
    // With initOle set, the process's OLE is initialised (once per process).
    explicit CClipboardHelper(BOOL initOle = FALSE);
    ~CClipboardHelper();
    CClipboardHelper(const CClipboardHelper&) = delete;
    CClipboardHelper& operator=(const CClipboardHelper&) = delete;

    // Appends a format by name; "CF_TEXT" is the standard text format. FALSE for an empty name or
    // one the system cannot register.
    BOOL AddFormat(const char* name);
    // Adds the eleven formats of the navigation tree, from "Tarn_clb" to "Tarn_zcarray", in the
    // order in which GetAvailableFormat tries them.
    BOOL AddTreeFormats();
    // The first added format, in the order added, that the data object (the clipboard when null)
    // offers; empty when none.
    CString GetAvailableFormat(IDataObject* data = nullptr) const;
    int GetFormatCount() const { return m_arrFormatNames.GetSize(); }
    const CString& GetFormatName(int index) const { return m_arrFormatNames[index]; }
    UINT GetFormatId(int index) const { return m_arrFormatIds[index]; }

    // The drop target of the window that owns this helper (the navigation tree brings its own);
    // the helper holds a reference. RegisterDropTarget registers it for the window: FALSE when
    // there is no target or no window.
    void SetDropTarget(IDropTarget* target);
    IDropTarget* GetDropTarget() const { return m_pDropTarget; }
    BOOL RegisterDropTarget(CWnd* window);

    // Writes the object's image under the format (a private format, even for the name
    // "CF_TEXT") and puts it on the clipboard, or, when effect is given, drags it with copy and
    // move allowed and stores the effect the drop carried out. A drag shows the feedback of the
    // given source (the standard cursors without one). FALSE when nothing was offered.
    static BOOL CopyObject(BOOL toClipboard, const char* format, CObject* object,
                           DROPEFFECT* effect, IDropSource* source = nullptr);
    // Writes the object's image under the format beside what the clipboard holds already (the
    // text the same copy put there). FALSE when nothing was added.
    static BOOL AddToClipboard(const char* format, CObject* object);
    // Reads the object from the data object's payload of the format (the clipboard when null).
    // FALSE when the format is not offered or the payload is not a valid image of the object's
    // class; the object is then left as far as it was read.
    static BOOL PasteObject(CObject* object, IDataObject* data, const char* format);
    // The same over the payload's bytes.
    static BOOL ReadImage(CObject* object, const BYTE* bytes, size_t size);

private:
    int m_nReserved = 0;
    IDropTarget* m_pDropTarget = nullptr;
    CStringArray m_arrFormatNames;
    CArray<UINT, UINT> m_arrFormatIds;
};
