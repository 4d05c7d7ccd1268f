// CFormatRichEdit: the rich-edit control of the notes editors and the report print dialog. Its
// right-click menu carries the clipboard commands, character and paragraph formatting, the font
// and colour dialogs, and the macro variables, which it inserts as placeholders "[#名称#]" that
// the printed forms fill in.
#pragma once

#include "platform/mfc/RichEditCtrl.h"

class CFile;
class CMenu;

class CFormatRichEdit : public CRichEditCtrl {
public:
    CFormatRichEdit();

    // Replaces the whole text by the RTF the file holds; the stream-in result.
    long LoadRtf(CFile& file);

    void ToggleBold();
    // Italic and underline set the effect on the first use in a control and clear it on the
    // next, whatever the selection shows.
    void ToggleItalic();
    void ToggleUnderline();
    void ToggleBullet();
    void ToggleNumbering();
    void AlignLeft() { Align(PFA_LEFT); }
    void AlignCenter() { Align(PFA_CENTER); }
    void AlignRight() { Align(PFA_RIGHT); }
    // The colour dialog; Cancel applies the colour the selection showed (never automatic).
    void ChooseTextColor();
    void ChooseFont();

    BOOL IsBold();
    BOOL IsItalic();
    BOOL IsUnderline();
    BOOL IsAlignedLeft() { return ParagraphAlignment() == PFA_LEFT; }
    BOOL IsCentered() { return ParagraphAlignment() == PFA_CENTER; }
    BOOL IsAlignedRight() { return ParagraphAlignment() == PFA_RIGHT; }
    BOOL IsBulleted();

    void GetParaFormat2(PARAFORMAT2& format);
    void SetParaFormat2(PARAFORMAT2& format);

    // The context menu's command: what the right-click menu carries out for its choice.
    void ExecuteMenuCommand(UINT id, CMenu& menu);

protected:
    DECLARE_MESSAGE_MAP()
    void OnRButtonDown(UINT flags, CPoint point);

private:
    void Align(WORD alignment);
    WORD ParagraphAlignment();
    // Reads the selection's character format into m_charFormat; its effects.
    DWORD ReadCharFormat();
    void SetEffect(DWORD mask, BOOL on);
    // Enables and checks the menu's items for the control's state.
    void PrepareMenu(CMenu& menu);

    BOOL m_bItalicSwitch = TRUE;
    BOOL m_bUnderlineSwitch = TRUE;
    CHARFORMAT m_charFormat;
    PARAFORMAT m_paraFormat;
    int m_nDefaultIndent = 360;
    PARAFORMAT2 m_paraFormat2;
};
