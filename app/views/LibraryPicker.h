// The base of the two library pickers of the child frame's docking panes (the quota picker and
// the materials picker): a library chosen by name from "dek.dat" (the document's own first), its
// catalogue as a tree, the chosen node's entries in a list, the notes of the node or the library
// below it, and two splitter bars. A double-click or Enter inserts the selected entry into the
// record the active page publishes in the document (CLombDoc::m_pInsertTarget); the picker
// calls no view: it inserts through the model and announces the new record.
//
// A library is read into a library of its own and replaces the one shown only when the whole
// file read; a file name of "dek.dat" is taken only as a plain name in the kind's folder.
#pragma once

#include "app/common/DlgSplitter.h"
#include "app/model/LibraryFiles.h"

#include "platform/kit/Resizable.h"
#include "platform/mfc/Controls.h"

#include <vector>

class CFile;
class CLombDoc;
class LibraryTree;

class CLibraryPicker : public cdxCSizingDialog {
public:
    // The controls of a picker's template.
    struct Layout {
        unsigned tree, list, notes, library, splitV, splitH;
        int marginsV[2];
        std::vector<unsigned> leftOfV, rightOfV; // the vertical bar's two groups
    };

    CLibraryPicker(UINT templateId, LibraryKind kind, const Layout& layout);

    // The document whose library opens first; set before the window is made.
    CLombDoc* m_pDoc = nullptr;

    // Loads the library of that display name as a choice in the combo box does, without asking;
    // FALSE when it was not loaded (told to the user, the library shown stays).
    BOOL LoadLibraryNamed(const CString& name);
    // Inserts the selected list entry into the published target; FALSE when nothing was inserted.
    virtual BOOL InsertSelected() = 0;

    const CString& GetLibraryName() const { return m_strLibraryName; }
    CTreeCtrl m_tree;
    CListCtrl m_list;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnListDblClk(NMHDR* header, LRESULT* result);
    void OnLibraryChange();
    void OnDestroy();

    // What a kind of picker adds: its library read and swapped in, its catalogue, its list.
    virtual bool HasLibrary() const = 0;
    // Reads the library from the file into a new library, which replaces the one held only when
    // it read whole. Throws the framework's archive exception otherwise.
    virtual void ReadLibrary(CFile& file) = 0;
    virtual LibraryTree IndexLibrary() const = 0;
    virtual CString LibraryTitle() const = 0;
    virtual CString LibraryText() const = 0;
    virtual CString NodeName(int position) const = 0;
    virtual CString NodeText(int position) const = 0;
    // The list shows the node's entries (the root: none).
    virtual void ShowNode(int position) = 0;
    virtual void InsertColumns() = 0;

    // The row selected in the list; -1 when none.
    int SelectedRow() const;
    void ShowNotes(const CString& text);

    LibraryKind m_kind;
    CString m_strLibraryName;

private:
    // Opens and reads the file of the entry; FALSE after telling the user why not.
    bool OpenLibrary(const LibraryEntry& entry, const char* emptyMessage);
    void BuildTree();
    void SelectLibraryName(const CString& name);
    // "定额库" or "装材库".
    const char* KindWord() const;

    Layout m_layout;
    CDlgSplitterV m_splitV;
    CDlgSplitterH m_splitH;
};
