// The look-ahead memory: records begun and ended, computations ahead and rests of lists kept and
// reused, and the tails that reused blocks stand in. Whether a record still stands is asked of
// the part that keeps each thing it went by; a record's tail is listed only when a later block
// has hidden one of its blocks, and then kept.
#include "app/model/AheadMemory.h"

#include "app/model/CostLists.h"

#include <limits>
#include <memory>
#include <utility>

namespace calc {

AheadRecord& AheadMemory::Begin(const CObject* computing) {
    AheadRecord& record = m_records.Begin(m_variables.Size(), computing);
    m_lacks.AddRecord();
    m_resolutions.AddRecord();
    m_watches.AddRecord();
    m_kept.emplace_back();
    return record;
}

void AheadMemory::End(int id) {
    AheadRecord& record = m_records[id];
    m_records.End(record, m_variables.Size());
    Kept& kept = m_kept[size_t(record.Id())];
    kept.standsAt = record.EndBlock();
    if (m_records.UnderWay()) {
        // The computation around it covers its objects too, and the blocks from before that one
        // began that it made the latest again.
        const AheadRecord& around = m_records.Innermost();
        Kept& aroundKept = m_kept[size_t(around.Id())];
        aroundKept.walks.Merge(kept.walks);
        if (kept.earliestAdopted < around.Id()) {
            aroundKept.Adopting().inside.push_back(record.Id());
            aroundKept.earliestAdopted = std::min(aroundKept.earliestAdopted, kept.earliestAdopted);
        }
    }
    m_resolutions.Ended(record);
    AroundTakesOn(record);
    m_watches.Ended(record);
}

void AheadMemory::NoteStep(const Reads& reads) {
    if (!m_records.UnderWay())
        return;
    for (const Read& read : reads.values)
        m_watches.Note(read.key, read.found);
    if (reads.undefined.empty())
        return;
    std::vector<int> walks;
    walks.reserve(reads.undefined.size());
    for (const auto& [name, walk] : reads.undefined)
        walks.push_back(walk);
    m_lacks.Note(walks);
}

void AheadMemory::NoteWentBy(const WentBy& wentBy) {
    if (!m_records.UnderWay())
        return;
    for (int walk : wentBy.lacked)
        m_lacks.Note({walk});
    for (const CObject* object : wentBy.resolving)
        m_resolutions.NoteFound(*object);
    for (int walk : wentBy.looked)
        m_resolutions.NoteLooked(walk);
}

void AheadMemory::KeepForReuse(const CObject& object, int id) {
    AheadRecord& record = m_records[id];
    // Reused from here on; not while it is under way, nor when it would not be computed alike.
    if (record.IsSpoiled()) {
        m_ahead.erase(&object);
        NoteForgotten(object, true);
        return;
    }
    if (!m_ahead.emplace(&object, &record).second) {
        m_ahead[&object] = &record;
        NoteForgotten(object, false);
    }
}

void AheadMemory::Forget(const CObject& object) {
    if (m_ahead.erase(&object))
        NoteForgotten(object, false);
}

AheadMemory::NextObjectHold::NextObjectHold(AheadMemory& memory, ObjectPlace place,
                                            const Reads& firstTry)
    : m_memory(memory) {
    if (const AheadRecord* own = memory.LacksOnlyNext(place, firstTry)) {
        m_lacking = own->Id();
        m_lacked = firstTry.undefined[0].second;
        memory.m_lacks.SetAsideOnlyLack(*own);
        return;
    }
    if (const AheadRecord* own = memory.ReadsOnlyNext(place, firstTry)) {
        m_readsNext = own->Id();
        m_next = memory.m_walk.IndexOf(memory.NextOf(place));
        memory.m_watches.WillReadAnew(*own, m_next);
    }
}

void AheadMemory::NextObjectHold::Computed(int walk) {
    if (m_readsNext < 0)
        return;
    const AheadRecord& own = m_memory.m_records[std::exchange(m_readsNext, -1)];
    // Where the look-ahead left the next object, being resolved, the first read of it stands.
    if (walk == m_next)
        m_memory.m_watches.ReadAnew(own);
    else
        m_memory.m_watches.KeepFirstRead(own);
}

void AheadMemory::NextObjectHold::RetryFailed(const Reads& retried) {
    Let(m_lacking >= 0 &&
        m_memory.DependOnRetryOfNext(m_memory.m_records[m_lacking], m_lacked, retried));
}

void AheadMemory::NextObjectHold::Finish() {
    Let(false);
    if (m_readsNext >= 0)
        m_memory.m_watches.KeepFirstRead(m_memory.m_records[std::exchange(m_readsNext, -1)]);
}

// Ends setting the lack of the next object aside: `dropped`, the computation depends on what
// the retry read of it instead (DependOnRetryOfNext).
void AheadMemory::NextObjectHold::Let(bool dropped) {
    if (m_lacking >= 0)
        m_memory.m_lacks.TakeBackLack(m_memory.m_records[std::exchange(m_lacking, -1)], dropped);
}

void AheadMemory::EndRest(const CObject& from, int id, bool toTheEnd) {
    AheadRecord& rest = m_records[id];
    m_kept[size_t(id)].restEndedAt = m_records.Tick();
    if (toTheEnd && !rest.IsSpoiled() && m_kept[size_t(id)].reusedFromBefore == kNone)
        m_restAhead[&from] = &rest;
}

// The blocks a record left as the latest of their objects, as they stand in for them now: listed
// when first asked for, and copied before a change where a record that adopted it holds them as
// they stood then.
std::vector<int>& AheadMemory::OwnTail(const AheadRecord& record) {
    std::shared_ptr<std::vector<int>>& tail = m_kept[size_t(record.Id())].tail;
    if (!tail)
        tail = std::make_shared<std::vector<int>>(FirstTail(record));
    else if (tail.use_count() > 1) // a rest that reused it holds it as it stood then
        tail = std::make_shared<std::vector<int>>(*tail);
    return *tail;
}

// The tail of a record as it ended: its blocks that no later block inside it hid, then the tail
// of each computation from before it that it, or a record inside it, reinstated, as that tail
// stood then, as far as those blocks are from before it began and no later block inside it hid
// them. Computed again, it would reinstate those computations again.
std::vector<int> AheadMemory::FirstTail(const AheadRecord& record) const {
    std::vector<int> tail;
    auto take = [&](int index) {
        const int hiddenBy = m_variables.HiddenBy(index);
        if (hiddenBy < 0 || hiddenBy >= record.EndBlock())
            tail.push_back(index);
    };
    // Reinstated computations nest as deep as computations reinstate computations: each to go
    // through, with the earliest begin of a record on the way, before which its blocks are taken.
    struct Pending {
        const AheadRecord* record;
        std::shared_ptr<const std::vector<int>> tail;
        int before;
    };
    std::vector<Pending> pending{{&record, nullptr, std::numeric_limits<int>::max()}};
    std::vector<int> adopters;
    while (!pending.empty()) {
        const Pending each = pending.back();
        pending.pop_back();
        if (each.tail) {
            for (int index : *each.tail) {
                if (index < each.before)
                    take(index);
            }
            continue;
        }
        const AheadRecord& from = *each.record;
        for (int index = from.FirstBlock(); index < std::min(from.EndBlock(), each.before);
             ++index) {
            const int hiddenBy = m_variables.HiddenBy(index);
            if (hiddenBy < 0 || hiddenBy >= from.EndBlock())
                take(index);
        }
        const int before = std::min(each.before, from.FirstBlock());
        const size_t first = pending.size();
        adopters.assign(1, from.Id());
        while (!adopters.empty()) {
            const Kept& adopter = m_kept[size_t(adopters.back())];
            adopters.pop_back();
            if (adopter.earliestAdopted >= from.Id())
                continue;
            for (const Kept::Adoption& adoption : adopter.adoptions->adopted) {
                if (adoption.record < from.Id())
                    pending.push_back({&m_records[adoption.record], adoption.tail, before});
            }
            adopters.insert(adopters.end(), adopter.adoptions->inside.begin(),
                            adopter.adoptions->inside.end());
        }
        std::reverse(pending.begin() + std::ptrdiff_t(first), pending.end());
    }
    return tail;
}

// Whether no object of a block in the record's tail has had a block defined since the tail last
// stood.
bool AheadMemory::TailStands(const AheadRecord& record) const {
    const Kept& kept = m_kept[size_t(record.Id())];
    return std::all_of(kept.walks.Spans().begin(), kept.walks.Spans().end(),
                       [&](const std::pair<int, int>& span) {
                           return m_variables.LatestOver(span.first, span.second) < kept.standsAt;
                       });
}

bool AheadMemory::StillValid(const AheadRecord& record) const {
    if (m_lacks.LackFilled(record) || !m_watches.Holds(record))
        return false;
    return m_resolutions.AsSeen(record);
}

// Makes the blocks a reused computation left the latest of their objects again, where later
// blocks have since hidden them, as computing it again would.
void AheadMemory::Reassert(AheadRecord& record) {
    if (TailStands(record))
        return;
    // A tail block is hidden by a later block of its object alone.
    for (int& index : OwnTail(record)) {
        const int latest = m_variables.Latest(m_variables.At(index).walk);
        if (latest == index)
            continue;
        const Block& own = m_variables.At(index);
        const Block& other = m_variables.At(latest);
        if (!(Lookup::Of(latest, other, 0) == Lookup::Of(index, own, 0)) ||
            other.values != own.values) {
            Define(Block(own), record.Id());
            index = m_variables.Size() - 1;
            continue;
        }
        index = latest;
    }
    m_kept[size_t(record.Id())].standsAt = m_variables.Size();
}

// A computation under way that reinstates one from before it began takes the blocks that one
// left the latest as its own: they stand in its tail, and hidden later they tell it.
void AheadMemory::Adopt(AheadRecord& record) {
    if (!m_records.UnderWay() || record.Id() >= m_records.Innermost().Id())
        return;
    Kept& adopter = m_kept[size_t(m_records.Innermost().Id())];
    const Kept& kept = m_kept[size_t(record.Id())];
    adopter.Adopting().adopted.push_back({record.Id(), kept.tail});
    adopter.earliestAdopted = std::min(adopter.earliestAdopted, record.Id());
    adopter.walks.Merge(kept.walks);
}

// The computation `around` takes on what the ending computation `record` went by: what of that no
// longer holds spoils it too, and it depends on what `record` read from before it began, spoiled
// or not, so that the computations around it learn of every read made through it.
void AheadMemory::TakeOn(AheadRecord& around, AheadRecord& record) {
    if (m_watches.FailedBefore(record, around.FirstBlock()))
        m_records.Spoil(around);
    // One resolved since, or being resolved now that was not, spoils the computation around too:
    // a spoiled record is computed again rather than reused, which gives the same figures.
    if (m_lacks.LackFilled(record) || !m_resolutions.AsSeen(record))
        m_records.Spoil(around);
    const int reused = m_kept[size_t(record.Id())].reusedFromBefore;
    int& reusedFromBefore = m_kept[size_t(around.Id())].reusedFromBefore;
    if (reused < around.Id())
        reusedFromBefore = std::min(reusedFromBefore, reused);
    m_watches.Depend(around, record, around.FirstBlock());
}

// A computation ends: what no longer holds spoils it, and the computations around it take on
// what it went by (TakeOn).
void AheadMemory::AroundTakesOn(AheadRecord& record) {
    // What no longer holds spoils it.
    if (!StillValid(record))
        m_records.Spoil(record);
    // The rest of a list noted everything in the computation around it already, but not in a
    // rest around it.
    if (!record.IsRest())
        m_records.ForNoting([&](AheadRecord& around) { TakeOn(around, record); });
    else if (m_records.UnderWay() && m_records.Innermost().IsRest())
        TakeOn(m_records.Innermost(), record);
}

bool AheadMemory::Reinstate(const CObject& object) {
    auto found = m_ahead.find(&object);
    if (found == m_ahead.end() || !StillValid(*found->second))
        return false;
    AroundTakesOnReused(*found->second);
    Reassert(*found->second);
    Adopt(*found->second);
    return true;
}

// The computations around a reused record depend on what it read, found and looked at. Those
// that were under way when it was computed, begun before it, took all that then: which began
// first is told by their ids, not by their first blocks, since a rest may define none.
void AheadMemory::AroundTakesOnReused(AheadRecord& record) {
    if (m_records.UnderWay() && record.Id() < m_records.Innermost().Id() &&
        !m_records.Innermost().IsRest()) {
        int& reusedFromBefore = m_kept[size_t(m_records.Innermost().Id())].reusedFromBefore;
        reusedFromBefore = std::min(reusedFromBefore, record.Id());
    }
    if (!m_records.UnderWay() || m_records.Innermost().Id() < record.Id())
        return;
    m_records.ForNoting([&](AheadRecord& around) {
        if (around.Id() > record.Id())
            m_watches.Depend(around, record, around.FirstBlock());
    });
    m_resolutions.Renote(record);
    m_records.ForFinders(record.Id(), record.LastInside(), [&](AheadRecord& finder) {
        m_resolutions.Renote(finder, record);
        m_lacks.Renote(finder);
    });
}

bool AheadMemory::ReinstateRest(ObjectPlace from, const Reads& lastTry) {
    const auto found = m_restAhead.find(&m_lists.At(from));
    if (found == m_restAhead.end())
        return false;
    AheadRecord& record = *found->second;
    if (DefinesAny(record, lastTry) || m_resolutions.BeingResolvedSince(from, record.BeganAt()) ||
        ForgottenSince(from, record) || !StillValid(record))
        return false;
    AroundTakesOnReused(record);
    Reassert(record);
    Adopt(record);
    return true;
}

// The computation ahead of the formula's object at `place`, where the formula's first step lacked
// only the next object of its list, which nothing has computed yet, and the computation has
// noted nothing else and defined nothing: its look-ahead computes that object first. Were it
// computed again once that object has a block, the formula would read the block at once, fail as
// its retry does, and the look-ahead would reuse that object's computation: the same course.
// So where the retry fails, the computation depends on what the retry read of the object, not on
// the object's lacking a block, which its own look-ahead ended (DependOnRetryOfNext); otherwise it
// would count as spoiled and be computed again by every look-ahead that meets it.
const AheadRecord* AheadMemory::LacksOnlyNext(ObjectPlace place, const Reads& lastTry) const {
    if (!m_records.UnderWay() || lastTry.undefined.size() != 1 || lastTry.undefined[0].second < 0)
        return nullptr;
    const AheadRecord& own = m_records.Innermost();
    const int walk = lastTry.undefined[0].second;
    const WalkOrder::Entry& next = m_walk.At(walk);
    const bool notedOnlyTheLack = m_watches.ReadNothing(own) && m_lacks.FoundOnly(own, walk) &&
                                  !m_resolutions.FoundAny(own) && !m_records.FoundAny(own.Id() + 1);
    if (own.Computing() != &m_lists.At(place) || own.IsSpoiled() ||
        own.FirstBlock() != m_variables.Size() || !notedOnlyTheLack ||
        next.place.list != place.list || next.place.index != place.index + 1 ||
        m_resolutions.IsResolving(*next.object))
        return nullptr;
    return &own;
}

// The computation ahead of the formula's object at `place`, where the formula's first step read
// the next object of its list alone and failed on its arithmetic, and the computation has noted
// nothing else and defined nothing: its look-ahead computes that object first. Were it computed
// again once that object has its new block, the first step would read that block, fail as the
// retry over it does, and the look-ahead would reuse that object's computation: the same course.
// So the computation depends on the block its look-ahead gave that object, not on the one its
// first step read (ReadWatches::ReadAnew); a chain of such formulas, each computed again,
// otherwise hands the reads of every computation inside it to each one around it.
const AheadRecord* AheadMemory::ReadsOnlyNext(ObjectPlace place, const Reads& lastTry) const {
    const int size = m_lists.Size(place);
    if (!m_records.UnderWay() || !lastTry.undefined.empty() || lastTry.values.empty() ||
        place.index + 1 >= size)
        return nullptr;
    const AheadRecord& own = m_records.Innermost();
    const CObject& next = NextOf(place);
    const int walk = m_walk.IndexOf(next);
    const bool readOnlyNext =
        std::all_of(lastTry.values.begin(), lastTry.values.end(),
                    [&](const Read& read) { return read.key.walk == walk; }) &&
        m_watches.ReadOnly(own, walk);
    const bool notedOnlyReads =
        !m_lacks.FoundAny(own) && !m_resolutions.FoundAny(own) && !m_records.FoundAny(own.Id());
    if (own.Computing() != &m_lists.At(place) || own.IsSpoiled() ||
        own.FirstBlock() != m_variables.Size() || !readOnlyNext || !notedOnlyReads ||
        m_resolutions.IsResolving(next))
        return nullptr;
    return &own;
}

const CObject& AheadMemory::NextOf(ObjectPlace place) const {
    return m_lists.At({place.list, place.index + 1});
}

// After the failed retry that followed computing the next object: where that object's
// computation began first inside `own` and is kept, `own` depends on what the retry read of it.
bool AheadMemory::DependOnRetryOfNext(const AheadRecord& own, int walk, const Reads& retried) {
    const auto kept = m_ahead.find(m_walk.At(walk).object);
    if (own.IsSpoiled() || kept == m_ahead.end() || kept->second->FirstBlock() != own.FirstBlock())
        return false;
    for (const Read& read : retried.values) {
        if (read.key.walk == walk)
            m_watches.DependOnRead(own, read.key, read.found);
    }
    return true;
}

// Whether the record defines a block of an object the reads name, as far as a retry over them
// could change; a formula that names what no object publishes, or reads nothing, fails whatever
// is defined.
bool AheadMemory::DefinesAny(const AheadRecord& record, const Reads& lastTry) const {
    if (lastTry.FailsWhateverIsDefined())
        return false;
    auto definedIn = [&](int walk) {
        return m_variables.DefinedIn(walk, record.FirstBlock(), record.EndBlock());
    };
    return std::any_of(lastTry.values.begin(), lastTry.values.end(),
                       [&](const Read& read) { return definedIn(read.key.walk); }) ||
           std::any_of(lastTry.undefined.begin(), lastTry.undefined.end(),
                       [&](const auto& each) { return definedIn(each.second); });
}

void AheadMemory::NoteForgotten(const CObject& object, bool spoiled) {
    const ObjectPlace place = m_walk.Of(object).place;
    Forgotten& times = m_forgotten[place.list];
    const int size = m_lists.Size(place);
    for (int added = times.spoiled.Size(); added < size; ++added) {
        times.spoiled.Add();
        times.replaced.Add();
    }
    (spoiled ? times.spoiled : times.replaced).Raise(place.index, int(m_records.Tick()));
}

// Whether a computation ahead of an object of the list from `from` on was forgotten since the
// rest was computed: spoiled since it began, or replaced since it ended.
bool AheadMemory::ForgottenSince(ObjectPlace from, const AheadRecord& rest) const {
    const auto found = m_forgotten.find(from.list);
    if (found == m_forgotten.end())
        return false;
    const int last = found->second.spoiled.Size() - 1;
    return found->second.spoiled.Max(from.index, last) > int(rest.BeganAt()) ||
           found->second.replaced.Max(from.index, last) >
               int(m_kept[size_t(rest.Id())].restEndedAt);
}

} // namespace calc
