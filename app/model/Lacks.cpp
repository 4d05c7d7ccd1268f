// A lack is kept once per set of objects, keyed by their walk indices, with the records that
// found it; each object lists the lacks it is in, so its first block goes through those alone.
// Whether a record was overtaken is the largest mark over its records in a tree.
#include "app/model/Lacks.h"

#include "app/model/CalcVariables.h"

#include <algorithm>
#include <utility>

namespace calc {

void Lacks::Note(const std::vector<int>& walks) {
    if (!m_records.UnderWay())
        return;
    std::string key;
    for (int walk : walks) {
        if (walk < 0)
            return;
        key.append(std::to_string(walk)).push_back(',');
    }
    AheadRecord& record = m_records.Innermost();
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
        m_filled.Raise(record.Id(), 0);
        return;
    }
    if (!lack.records.insert(record.Id()).second)
        return;
    m_found[size_t(record.Id())].lacks.push_back(&lack);
    m_records.NoteFinder(record.Id());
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

bool Lacks::LackFilled(const AheadRecord& record) const {
    return m_filled.Max(record.Id(), record.LastInside()) >= 0;
}

bool Lacks::FoundOnly(const AheadRecord& record, int walk) const {
    const std::vector<Lack*>& found = m_found[size_t(record.Id())].lacks;
    return found.size() == 1 && found[0]->walks == std::vector{walk};
}

void Lacks::SetAsideOnlyLack(const AheadRecord& own) {
    Found& found = m_found[size_t(own.Id())];
    found.setAside = found.lacks[0];
    found.setAside->records.erase(own.Id());
}

void Lacks::TakeBackLack(const AheadRecord& own, bool dropped) {
    Found& found = m_found[size_t(own.Id())];
    Lack* lack = std::exchange(found.setAside, nullptr);
    if (dropped) {
        found.lacks.erase(std::find(found.lacks.begin(), found.lacks.end(), lack));
        return;
    }
    if (lack->filled)
        m_filled.Raise(own.Id(), 0);
    else
        lack->records.insert(own.Id());
}

void Lacks::Renote(const AheadRecord& finder) {
    // By index: noting adds to the list of the computation under way.
    const size_t count = m_found[size_t(finder.Id())].lacks.size();
    for (size_t i = 0; i < count; ++i)
        Note(m_found[size_t(finder.Id())].lacks[i]->walks);
}

} // namespace calc
