/*
 * Words the messages of a paste. The first three functions describe a single line, and
 * PasteOutcomeText joins such texts, kept in a PasteOutcome, with the counts into the closing
 * message.
 */
#include "app/views/PastedLine.h"

CString PastedLineRefusal(const CString& refusal, int rowNumber) {
    CString text = refusal;
    text.AppendFormat("\n第 %d 行没有粘贴，保持原样。", rowNumber);
    return text;
}

CString PastedNewLineRefusal(const CString& refusal, int lineNumber) {
    CString text = refusal;
    text.AppendFormat("\n粘贴的第 %d 行没有粘贴，也没有为它增加一行。", lineNumber);
    return text;
}

CString PastedFieldsLeft(int lineNumber, int fields) {
    CString text;
    text.Format("粘贴的第 %d 行有 %d 项内容在表格的最后一列之后，没有粘贴。", lineNumber, fields);
    return text;
}

CString PasteOutcomeText(const PasteOutcome& outcome) {
    CString text;
    // Empty parts are skipped, and the blank line goes only between two parts, so an outcome with
    // nothing to tell gives an empty text.
    auto paragraph = [&text](const CString& part) {
        if (part.IsEmpty())
            return;
        if (!text.IsEmpty())
            text += "\n\n";
        text += part;
    };
    if (outcome.notMade > 0) {
        CString left;
        // With 10 lines and 3 not made, the message says the first 7 were pasted and the other 3
        // were not.
        if (outcome.notMade >= outcome.lines)
            left.Format("粘贴的 %d 行都没有粘贴：", outcome.lines);
        else
            left.Format("粘贴的 %d 行中只粘贴了前 %d 行，其余 %d 行没有粘贴：", outcome.lines,
                        outcome.lines - outcome.notMade, outcome.notMade);
        left += outcome.whyNotMade.IsEmpty() ? CString("表格在这里不能增加行。") : outcome.whyNotMade;
        paragraph(left);
    }
    if (outcome.refused > 0) {
        CString refused = outcome.firstRefusal;
        // The first refusal already stands for one line, so 4 refused lines add "3 more".
        if (outcome.refused > 1)
            refused.AppendFormat("\n另有 %d 行也没有粘贴。", outcome.refused - 1);
        paragraph(refused);
    }
    if (outcome.linesCut > 0) {
        CString cut = outcome.firstCut;
        if (outcome.linesCut > 1)
            cut.AppendFormat("\n另有 %d 行也有内容在最后一列之后，没有粘贴。", outcome.linesCut - 1);
        paragraph(cut);
    }
    paragraph(outcome.note);
    return text;
}
