// The whole estimate's sentences run each kind's check over the document's tables and towers in
// a fixed order and say each stale one with the form that prints it and the button that updates
// it; the lists of the warning and of the questions stop after kStaleInFull lines.
#include "app/model/GeneratedTables.h"

#include "app/model/EarthworkTables.h"
#include "app/model/GeneratedEarthworkTables.h"
#include "app/model/GeneratedTablesSupport.h"
#include "app/model/GeneratedTowerFigures.h"
#include "app/model/GeneratedWeightTables.h"
#include "app/model/LombDoc.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/base/CrtFormat.h"

#include <string>
#include <utility>

// ---- The whole estimate

std::vector<CString> StaleGeneratedTables(const CLombDoc& doc,
                                          const TransportTableLookups& lookups) {
    using namespace generatedtables;
    std::vector<CString> stale;
    for (int i = 0; i < doc.m_arrZlyslb.GetSize(); ++i) {
        const zlyslb& table = *doc.m_arrZlyslb[i];
        // This check and the weight check below are independent, so one table can add two
        // sentences. It has to run before the weight check, whose continue would otherwise skip
        // it.
        if (const CString groups = GroupRowsStaleText(table, lookups); !groups.IsEmpty())
            stale.push_back("重量运输量表" + InQuotes(table.m_strName) + "的" + groups +
                            "。“材料重量计算表”和“工地运输量计算表”按各行的合计打印。");
        const WeightTableCheck check = CheckWeightTable(table, doc, lookups);
        if (check.InStep())
            continue;
        stale.push_back(
            "重量运输量表" + InQuotes(table.m_strName) + "与材料表不符：" +
            WeightsDifferenceText(check) +
            "。“材料重量计算表”和“工地运输量计算表”按表中的重量打印；请在此表的视图中点" +
            InQuotes(kUpdateWeightsCommand) + "。");
    }
    // The three checks of a tower do not exclude one another: a tower whose base count was changed
    // may add a sentence for its terrain bases and another for its earthwork, each naming its own
    // button.
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i) {
        const gt& tower = *doc.m_arrGt[i];
        if (!BaseWeightInStep(tower, lookups))
            stale.push_back("杆塔" + InQuotes(tower.m_strName) + "的" +
                            BaseWeightStaleText(tower, lookups) +
                            "“杆塔明细表”按构件的合计打印；请在此杆塔的“杆塔信息”页点" +
                            InQuotes(kUpdateBaseWeightCommand) + "。");
        if (!TerrainBasesInStep(tower))
            stale.push_back("杆塔" + InQuotes(tower.m_strName) + "的" + TerrainBasesStaleText(tower) +
                            "“杆塔明细表”按此打印；请在此杆塔的“杆塔信息”页点" +
                            InQuotes(kUpdateTerrainBasesCommand) + "。");
        if (!TowerEarthworkInStep(tower))
            stale.push_back("杆塔" + InQuotes(tower.m_strName) + "的" + TowerEarthworkStaleText(tower) +
                            CString(crt::Format("生成土石方表时按 %d 基计；", tower.m_nBaseCount)) +
                            "请在此杆塔的“土石方量”页点" + InQuotes(kUpdateTowerEarthworkCommand) +
                            "。");
    }
    for (int i = 0; i < doc.m_arrTsfb.GetSize(); ++i) {
        const tsfb& table = *doc.m_arrTsfb[i];
        // The blocks in the check point at towers of the document, so the result is used within
        // this pass and not kept.
        const EarthworkTableCheck check = CheckEarthworkTable(table, doc);
        if (check.InStep())
            continue;
        // A table can be out of step with nothing to update, as when its only unmatched blocks
        // belong to towers no longer in the estimate. An update leaves such blocks alone, so the
        // sentence then asks for their rows to be deleted instead of naming the button.
        stale.push_back("土石方表" + InQuotes(table.m_strName) + "与杆塔的土石方不符：" +
                        EarthworkDifference(check) + "。“土石方工程量计算表”按表中的数字打印；" +
                        (check.Updatable() ? "请在此表的视图中点" + InQuotes(kUpdateEarthworkCommand) + "。"
                                           : CString("请在此表中删去不在本预算中的杆塔的各行。")));
    }
    return stale;
}

CString StaleGeneratedTablesWarning(const std::vector<CString>& stale) {
    if (stale.empty())
        return CString();
    // A single sentence stands alone, without the heading or a number.
    if (stale.size() == 1)
        return stale.front();
    std::string text = crt::Format("有 %zu 个表与生成它们的数据不符，报表按表中现有的数字打印：\n",
                                   stale.size());
    // With 7 sentences, numbers 1 to 5 are listed and the line after the loop says 2 more.
    for (size_t i = 0; i < stale.size() && i < kStaleInFull; ++i)
        text += crt::Format("%zu. %s\n", i + 1, stale[i].c_str());
    if (stale.size() > kStaleInFull)
        text += crt::Format("另有 %zu 个表不符。\n", stale.size() - kStaleInFull);
    // The heading and each line after it end in a newline, so the last character here is always
    // that one-byte newline and the cut cannot split a Chinese character.
    text.pop_back();
    return CString(std::move(text));
}

CString QuestionLines(const std::vector<CString>& lines, const char* what) {
    std::string text;
    // Each line, the last included, ends in a newline. The questions below rely on this: their
    // next passage starts with another newline, which makes the blank line between them. No lines
    // give an empty text.
    for (size_t i = 0; i < lines.size() && i < kStaleInFull; ++i)
        text += lines[i].str() + "\n";
    // The comparison also guards the unsigned subtraction, which would wrap round to a huge number
    // for a shorter list.
    if (lines.size() > kStaleInFull)
        text += crt::Format("另有 %zu %s。\n", lines.size() - kStaleInFull, what);
    return CString(std::move(text));
}

CString GenerateAgainQuestion(const char* what, const char* part, const std::vector<CString>& held,
                              const std::vector<CString>& replaced) {
    // The lines are appended after formatting, not used as a format, so a percent sign in a
    // record's name stays as typed.
    std::string text = crt::Format("本表中已有下列%s的%s：\n", what, part) +
                       QuestionLines(held, "个").str();
    // With nothing to write over, the heading goes too, and the question is only about the parts
    // already held.
    if (!replaced.empty())
        text += "\n替换将改写下列内容，其中可能有手工输入的：\n" + QuestionLines(replaced, "处").str();
    text += crt::Format("\n“是”：替换它们原有的%s\n“否”：再追加一份（它们的%s将重复计算）\n“取消”：不生成",
                        part, part);
    return CString(std::move(text));
}

CString RegenerateQuestion(const std::vector<CString>& lost) {
    // An empty list is not handled here: the heading would stand over nothing, so this is to be
    // asked only when there is at least one line. The same holds for the two questions below.
    return "重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n" + QuestionLines(lost, "行") +
           "\n确实要重新生成吗？";
}

CString ArrangeQuestion(const std::vector<CString>& dropped) {
    return "生成后本表将重新排列，下列手工输入的行将删去：\n" + QuestionLines(dropped, "行") +
           "\n确实要生成吗？";
}

CString UpdateQuestion(const std::vector<CString>& replaced) {
    return "更新将改写下列内容，其中可能有手工输入的：\n" + QuestionLines(replaced, "处") +
           "\n确实要更新吗？";
}
