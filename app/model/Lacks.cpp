// What the computations ahead found without a block, and when that is filled.
#include "app/model/Lacks.h"

#include "app/model/AheadRecord.h"
#include "app/model/CalcVariables.h"

#include <algorithm>

namespace calc {

void Lacks::Note(const std::vector<int>& walks, int after) {
    if (!m_records.UnderWay())
        return;
    std::string key;
    for (int walk : walks) {
        if (walk < 0)
            return;
        key.append(std::to_string(walk)).push_back(',');
    }
    AheadRecord& record = m_records.Innermost();
    if (record.begin <= after)
        return;
    auto [at, made] = m_lacks.try_emplace(key);
    Lack& lack = at->second;
    if (made) {
        lack.walks = walks;
        if (m_of.size() < size_t(m_objects))
            m_of.resize(size_t(m_objects));
        for (int walk : walks)
            m_of[size_t(walk)].push_back(&lack);
    }
    if (lack.filled) {
        m_filled.Raise(record.id, 0);
        return;
    }
    if (!lack.records.insert(record.id).second)
        return;
    record.lacked.push_back(&lack);
    m_records.NoteFinder(record.id);
}

void Lacks::FillLacksOf(int walk) {
    for (Lack* lack : m_of[size_t(walk)]) {
        if (lack->filled || m_variables.AnyUndefined(lack->walks))
            continue;
        lack->filled = true;
        for (int record : lack->records)
            m_filled.Raise(record, 0);
        lack->records.clear();
    }
    m_of[size_t(walk)].clear();
}

bool Lacks::Overtaken(const AheadRecord& record) const {
    return m_filled.Max(record.id, record.lastInside) >= 0;
}

Lack* Lacks::SetAside(AheadRecord& own) {
    Lack* lack = own.lacked[0];
    lack->records.erase(own.id);
    return lack;
}

void Lacks::TakeBack(AheadRecord& own, Lack* lack, bool dropped) {
    if (dropped) {
        own.lacked.erase(std::find(own.lacked.begin(), own.lacked.end(), lack));
        return;
    }
    if (lack->filled)
        m_filled.Raise(own.id, 0);
    else
        lack->records.insert(own.id);
}

void Lacks::Renote(const AheadRecord& finder, const AheadRecord& reused) {
    for (const Lack* lack : finder.lacked)
        Note(lack->walks, reused.begin);
}

} // namespace calc
