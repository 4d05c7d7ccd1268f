// The compilation notes page ("编制说明") of the cover view: the document's notes (RTF) in a
// formatting rich-text box with its toolbar (RTF import and export, the clipboard, character
// effects and colour, alignments, bullets, font face and size). The selection's character and
// paragraph formats are read once per selection change into caches that the toolbar's states
// come from. Typing marks the document modified; the notes reach the document when the page
// saves them (leaving the view, saving the document, printing).
#pragma once

#include "app/common/FormatRichEdit.h"
#include "app/common/PropertyView.h"
#include "app/common/TextFormatBar.h"

class CLombDoc;

class CRichNotesPage : public CPropertyViewPage {
public:
    CRichNotesPage();

    // The document's notes into the box; the box is then unmodified.
    void LoadNotesFromDocument();
    // The box's text as RTF into the document's notes once it was edited; the document's
    // modified flag is left.
    void SaveNotesToDocument();

    // The state of a toolbar button: 0 unchecked, 1 checked, 2 indeterminate (the selection
    // mixes).
    int CharEffectState(DWORD effect);
    int AlignmentState(WORD alignment);
    int BulletState();

    // The toolbar's commands on the selection.
    void ToggleCharEffect(DWORD effect);
    void SetAlignment(WORD alignment);
    void ToggleBullets();
    void ApplyTextColor(COLORREF color);
    void ApplyCharFormat(CHARFORMAT& format);
    // "*.rtf" files: read into the box (asking first when it holds text) and written from it.
    void ImportRtf();
    void ExportRtf();
    // Reads an RTF file into the box: replacing the notes (Yes), or onto the clipboard for the
    // user to paste (No), or not at all (Cancel); an empty box is replaced without asking.
    void ImportRtfFile(const CString& path);

    CFormatRichEdit m_notes;
    CFormatRichEdit m_transfer;
    CTextFormatBar m_toolbar;
    // The offset of paragraphs that get bullets without one, in twips.
    int m_nBulletOffset = 360;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnNotesChange();
    void OnNotesSelChange(NMHDR* header, LRESULT* result);
    void OnFormatBarNotify(UINT id, NMHDR* header, LRESULT* result);
    void OnCommandRange(UINT id);
    void OnToolTip(UINT id, NMHDR* header, LRESULT* result);

private:
    CLombDoc* Document() const;
    const CHARFORMAT& CharFormat();
    const PARAFORMAT& ParaFormat();
    void ApplyParaFormat(PARAFORMAT& format);
    void FormatChanged();
    void LayOutBoxes();

    CHARFORMAT m_charFormat;
    bool m_bCharStale = true;
    PARAFORMAT m_paraFormat;
    bool m_bParaStale = true;
    CString m_strTip;
};

// The tooltip of a command: its string resource after the first newline (all of it without
// one), at most 79 stored bytes.
CString ToolTipOfCommand(UINT id);
