// The tables and figures the estimate generates from other records, and whether each still
// matches what it was made from, said for the whole estimate. Each kind is a module of its own:
// - a weight-and-transport table, from material tables, and its group rows, from its lines
//   (GeneratedWeightTables.h);
// - a tower's weight per base, from its components, its bases per terrain, from its base count
//   and the terrain proportions, and its earthwork rows, from its base count
//   (GeneratedTowerFigures.h);
// - an earthwork table, from towers' earthwork (GeneratedEarthworkTables.h).
// Stored documents record little of what a table was made from, so each check reads it from the
// table itself and compares what is stored with what the generation would make now. A check
// changes nothing; the updates are what the views offer, with the buttons and the questions
// below, and each says first what it would write over that a person may have typed.
#pragma once

#include "platform/base/CString.h"

#include <cstddef>
#include <vector>

class CLombDoc;
class TransportTableLookups;

// One sentence for each table or tower of the document that no longer matches what it was made
// from, naming it, the form that prints it and the command that brings it up to date; in the
// order weight-and-transport tables (their group rows, then their weights), towers (their weight
// per base, their bases per terrain, then their earthwork), earthwork tables.
std::vector<CString> StaleGeneratedTables(const CLombDoc& doc,
                                          const TransportTableLookups& lookups);
// The message of the calculation and the printing desk for those sentences (the first
// kStaleInFull in full, then how many more); empty when there are none.
CString StaleGeneratedTablesWarning(const std::vector<CString>& stale);
constexpr size_t kStaleInFull = 5;

// The question an update asks before it writes over the lines given (the first kStaleInFull, then
// how many more).
CString UpdateQuestion(const std::vector<CString>& replaced);
// The question a generation asks before it adds records whose part the table already holds
// (named in `held`, the first kStaleInFull, then how many more): "是" replaces that part, and
// writes over the lines of `replaced` when there are any; "否" adds it again; "取消" generates
// nothing. `what` names the records ("杆塔", "材料表") and `part` what the table holds of each
// ("土石方量", "重量").
CString GenerateAgainQuestion(const char* what, const char* part, const std::vector<CString>& held,
                              const std::vector<CString>& replaced);
// The question "重新生成数据" asks before it clears a table holding typed data (the lines of
// `lost`, the first kStaleInFull, then how many more).
CString RegenerateQuestion(const std::vector<CString>& lost);
// The question a generation that keeps the table's lines asks before its arrangement drops lines
// a person made (`dropped`, the first kStaleInFull, then how many more).
CString ArrangeQuestion(const std::vector<CString>& dropped);
// The lines of a question that names what a command removes or writes over, one a line: the
// first kStaleInFull, then "另有 n <what>。".
CString QuestionLines(const std::vector<CString>& lines, const char* what);

// The buttons the views offer the updates with.
inline constexpr const char* kUpdateWeightsCommand = "按材料表更新";
inline constexpr const char* kUpdateTerrainBasesCommand = "按地形比例分配";
inline constexpr const char* kUpdateEarthworkCommand = "按杆塔更新";
inline constexpr const char* kUpdateTowerEarthworkCommand = "按基数更新";
inline constexpr const char* kUpdateBaseWeightCommand = "按构件更新";
