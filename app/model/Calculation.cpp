// The cost calculation of a budget document: the sub-projects in order, the item tree of each
// depth first; leaf items price themselves, parents and sub-projects add up their children, and
// an object with a summary formula takes the formula's result over the variables that every
// object computed before it publishes (its name alone for its total, "name.kind" for 33 kinds).
//
// A formula that names an object computed later is resolved by a look-ahead that computes the
// following objects of the same list and retries the formula after each. Computed afresh each
// time, the look-ahead would take about 2^k formula steps for k formulas that stay unresolved;
// so the calculation remembers what it computed ahead and which variables that computation
// read, and reuses it while those variables keep their values: the results are those of
// computing afresh, and the work is linear.
//
// Where a formula would still stay without a figure because a name it uses has none yet (the
// object stands in another list, or it was computed ahead while what it needs was not there
// yet), the objects behind those names are computed ahead in full, their own formulas resolved
// the same way, and the formula is tried again. So the order of the lists changes no figure but
// those a look-ahead block publishes by its own rules. A formula that needs its own figure,
// through the names it uses and the summed children of objects without a formula, is a circle:
// it stays without a figure, and the circle is named with its members in order.
//
// A look-ahead goes only where computing the rest of the list could resolve the formula. One that
// lacks an object whose figure is being resolved waits for it without looking ahead: only that
// object's own computation gives it a block. One whose arithmetic fails on what it reads looks
// ahead only as far as the last object of its list it reads (or one that holds it): nothing
// further on could change what it reads. Looking further, a chain or circle of such formulas
// listed against its order would have each member compute every member after it again, once for
// every member before it, which takes time exponential in the chain's length.
//
// The passes recurse as deep as such chains of formulas go; they are coroutines (CalcTask.h)
// whose frames are on the heap, so no estimate exhausts the thread's stack.
//
// The variables of an object are kept as one block of 34 values, not as 34 named entries. A name
// that several objects publish means, for every formula that uses it, one of them (WalkOrder.h):
// the one the walk completes last before the formula, else the first after it; so whether the
// formula is computed in the walk, ahead or in full, it reads that object's block defined last.
//
// A total or formula result past the 32-bit range is held at the range's limit, a formula that
// stays without a figure counts as 0, and the walk goes on; the faults that the main walk keeps
// (not what a look-ahead computes, which the walk computes again) are returned to the caller, in
// the order met, the formulas' with the reason they failed.
#include "app/model/LombDoc.h"

#include "app/model/ArithmeticFault.h"
#include "app/model/CalcTask.h"
#include "app/model/CostRange.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/FeeCalculation.h"
#include "app/model/MoneyMath.h"
#include "app/model/SummaryNames.h"
#include "app/model/WalkOrder.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using model::ClampToInt;

constexpr int kBlockSize = kSummaryBlockSize;

// The variables one object publishes: its name alone for its total, and its name, a point and
// each kind for the other figures.
struct Block {
    int walk = -1;                   // its object's place in the walk order
    const CObject* object = nullptr; // the sub-project or item it belongs to
    // Why its values are no figure of the object's own (an index into the run's reasons), -1
    // when they are; and what that comes down to (the kind of the reason its reads lead to, and
    // that reason's object), which tells apart two blocks of equal values.
    int noFigure = -1;
    int cause = -1;
    const CObject* causeObject = nullptr;
    std::array<double, kBlockSize> values;
};

// What a read gives: the block it reads (-1 for none), the value, the object it comes from, and
// whether the value is a figure of that object's own, else what its lack of one comes down to.
// Two lookups are alike when everything but the block is.
struct Lookup {
    int block = -1;
    double value = 0;
    bool figure = true;
    const CObject* object = nullptr;
    int cause = -1;
    const CObject* causeObject = nullptr;

    static Lookup Of(int block, const Block& given, double value) {
        return {block, value, given.noFigure < 0, given.object, given.cause, given.causeObject};
    }
    bool operator==(const Lookup& other) const {
        if ((block < 0) != (other.block < 0))
            return false;
        return block < 0 ||
               (value == other.value && figure == other.figure && object == other.object &&
                cause == other.cause && causeObject == other.causeObject);
    }
};

// What a formula reads by a name: the total (slot 0), or one kind, of the object at `walk` in the
// walk order.
struct ReadKey {
    int walk = -1;
    int slot = 0;
    bool operator==(const ReadKey&) const = default;
};

struct ReadKeyHash {
    size_t operator()(const ReadKey& key) const {
        return std::hash<int64_t>()(int64_t{key.walk} * kBlockSize + key.slot);
    }
};

// Elements appended in runs of 1,024 that never move, so that a long calculation does not
// allocate each apart. A run's room is taken as it is used: a short calculation pays for the
// elements it makes, not for the run.
template <class T> class Chunked {
public:
    Chunked() = default;
    Chunked(const Chunked&) = delete;
    Chunked& operator=(const Chunked&) = delete;
    ~Chunked() {
        for (size_t at = 0; at < m_size; ++at)
            (*this)[at].~T();
    }

    size_t size() const { return m_size; }
    T& operator[](size_t at) { return m_chunks[at / kChunk].get()[at % kChunk]; }
    const T& operator[](size_t at) const { return m_chunks[at / kChunk].get()[at % kChunk]; }
    T& back() { return (*this)[m_size - 1]; }
    // Appends a default element.
    T& emplace_back() {
        if (m_size == m_chunks.size() * kChunk) {
            m_chunks.emplace_back(
                static_cast<T*>(::operator new(sizeof(T) * kChunk, std::align_val_t(alignof(T)))));
        }
        T* at = &m_chunks.back().get()[m_size % kChunk];
        ::new (static_cast<void*>(at)) T();
        ++m_size;
        return *at;
    }

private:
    static constexpr size_t kChunk = 1024;
    struct Release {
        void operator()(T* room) const { ::operator delete(room, std::align_val_t(alignof(T))); }
    };
    std::vector<std::unique_ptr<T, Release>> m_chunks;
    size_t m_size = 0;
};

// The variables of a running calculation, block by block in the order of definition. A block
// stands for its object's 34 names; a formula reads, by each of its names, the object the walk
// order names by it (WalkOrder::Meant), and of that object's blocks the last.
class CalcVariables {
public:
    int Size() const { return static_cast<int>(m_blocks.size()); }
    void Reserve(size_t blocks, size_t objects) {
        m_blocks.reserve(blocks);
        m_latest.assign(objects, -1);
    }
    const Block& At(int block) const { return m_blocks[size_t(block)]; }

    // The last block of the object at `walk`, -1 for none.
    int Latest(int walk) const { return m_latest[size_t(walk)]; }

    Lookup Find(ReadKey key) const {
        const int block = Latest(key.walk);
        if (block < 0)
            return {};
        const Block& given = m_blocks[size_t(block)];
        return Lookup::Of(block, given, given.values[size_t(key.slot)]);
    }

    // Appends a block; gives the last block of the same object before it, which it hides (-1
    // for none).
    int Define(Block block) {
        const int previous = std::exchange(m_latest[size_t(block.walk)], Size());
        m_blocks.push_back(std::move(block));
        return previous;
    }

private:
    std::vector<Block> m_blocks;
    std::vector<int> m_latest; // by walk index
};

// One name a formula step reads, what the name reads and what that gave.
struct Read {
    std::string name;
    ReadKey key;
    Lookup found;
};

// What decides the outcome of a formula step: the names it reads and what they gave, or, for a
// step that failed on names without a block, those names, each with the walk index of the
// object it names (-1 where no other object publishes it: it never has one): it fails again
// while any of them stays without, whatever the others hold.
struct Reads {
    std::vector<Read> values;
    std::vector<std::pair<std::string, int>> undefined;
};

// Why a formula step failed.
enum class StepFailure {
    kNone,
    kSyntax,     // the formula does not compile
    kUndefined,  // it names what no block defines yet
    kArithmetic, // its arithmetic fails on the values it reads
};

// Objects a failed step found without a block (as in Reads: it fails again while any of them
// stays without, whatever the others hold), and the records that found them so. An object never
// loses its block: once every one has one, those records, and the records they were begun inside,
// would take another course.
struct Lack {
    std::vector<int> walks;
    std::set<int> records;
    bool filled = false;
};

// A map made when first written: most records of a long calculation never write theirs, and an
// empty map takes as much room as a record's other bookkeeping.
template <class Map> class MapWhenWritten {
public:
    bool empty() const { return !m_map || m_map->empty(); }
    auto begin() { return m_map ? m_map->begin() : Empty().begin(); }
    auto end() { return m_map ? m_map->end() : Empty().end(); }
    template <class... Args> auto try_emplace(Args&&... args) {
        return Written().try_emplace(std::forward<Args>(args)...);
    }
    typename Map::mapped_type& operator[](const typename Map::key_type& key) {
        return Written()[key];
    }

private:
    Map& Written() {
        if (!m_map)
            m_map = std::make_unique<Map>();
        return *m_map;
    }
    static Map& Empty() {
        static Map none;
        return none;
    }

    std::unique_ptr<Map> m_map;
};

// Walk indices, as a few runs that cover them and perhaps a few more: enough to tell in a few looks
// whether any of them has had a block since a given time.
class WalkSpans {
public:
    void Add(int walk) { Insert({walk, walk}); }
    void Merge(const WalkSpans& other) {
        for (const auto& span : other.m_spans)
            Insert(span);
    }
    const std::vector<std::pair<int, int>>& Spans() const { return m_spans; }

private:
    static constexpr size_t kMost = 8;

    void Insert(std::pair<int, int> span) {
        auto at = std::lower_bound(m_spans.begin(), m_spans.end(), span);
        // Joins the runs it meets or touches.
        if (at != m_spans.begin() && std::prev(at)->second + 1 >= span.first)
            --at;
        auto last = at;
        while (last != m_spans.end() && last->first <= span.second + 1) {
            span.first = std::min(span.first, last->first);
            span.second = std::max(span.second, last->second);
            ++last;
        }
        at = m_spans.erase(at, last);
        m_spans.insert(at, span);
        if (m_spans.size() <= kMost)
            return;
        // Too many runs: the two nearest become one.
        size_t nearest = 0;
        for (size_t i = 1; i + 1 < m_spans.size(); ++i) {
            if (m_spans[i + 1].first - m_spans[i].second <
                m_spans[nearest + 1].first - m_spans[nearest].second)
                nearest = i;
        }
        m_spans[nearest].second = m_spans[nearest + 1].second;
        m_spans.erase(m_spans.begin() + std::ptrdiff_t(nearest) + 1);
    }

    std::vector<std::pair<int, int>> m_spans; // ascending, apart
};

// An object computed ahead: the blocks its computation defined, what it read from before them,
// and the blocks it left as the latest of their objects (its "tail"), which decide whether later
// blocks of those objects have since hidden its values.
//
// What a computation read is noted in the innermost computation under way. The one around it, and
// one that reuses it, depend on those reads too, as far as they were read from before they began:
// they are linked to it rather than given a copy, so that a chain of computations each inside or
// reusing the last costs no more than the computations themselves. A read that a later block no
// longer gives marks its record and, through the links, every record that depends on it. What a
// computation found being resolved, not being resolved, or without a block, which every
// computation around it goes by too, stays with the record that found it and is looked up by the
// records' places.
struct AheadRecord {
    int begin = 0;
    int end = 0;
    // What its own formula steps read from before it began (CostRun::watchers).
    MapWhenWritten<std::unordered_map<ReadKey, Lookup, ReadKeyHash>> reads;
    // The earliest block read, by it or by a record it depends on, that a later block no longer
    // gives (as far as it depends on that read); kHolds while every such read holds. Computed
    // again, it would take another course.
    static constexpr int kHolds = std::numeric_limits<int>::max();
    int failedAt = kHolds;
    // The records that depend on its reads, each with a bound: the dependent depends on the reads
    // of blocks before it; and whether it depends on the reads of others.
    std::vector<std::pair<int, int>> dependents;
    bool dependsOnOthers = false;
    // Ended and failed below the bound of its one dependent, which it cannot gain any more: what
    // fails later counts for that dependent alone (CostRun::Fail); -1 while it is not so.
    int forward = -1;
    bool ended = false;
    // Ended and failed, as has every record that depends on it: what fails later changes nothing.
    bool dead = false;
    // The object whose reads the record's look-ahead reads anew (ReadsOnlyNext): a block of it
    // defined meanwhile does not end what the record read of it.
    int rereads = -1;
    int rereadFailedAt = kHolds; // the earliest read of it that failed meanwhile
    // What its failed steps found without a block, itself and not in a record begun inside it
    // (CostRun::lacks). A step that names what no other object publishes fails whatever else is
    // defined: it is not kept.
    std::vector<Lack*> lacked;
    // Objects it found being resolved since before it began, each with when that resolution
    // began; not in a record begun inside it. A record went by every resolution that a record
    // begun inside it found so, as far as it began before the record did: computed again once one
    // has ended, it would take another course (CostRun::resolutionEnded).
    MapWhenWritten<std::unordered_map<const CObject*, uint64_t>> resolvingSeen;
    uint64_t beginEvent = 0;
    // Objects it found itself not being resolved, not in a record begun inside it. A record went
    // by what every record begun inside it found (CostRun::idleFoundBy), which is not copied into
    // each, so a chain of records each inside the last costs no more than its records: computed
    // again while one of those objects is being resolved, it would take another course.
    std::vector<const CObject*> foundIdle;
    // Its own blocks changed what it read (an object it found without a block, or a value it
    // read from before it began): computed again it would take another course, so it is never reused.
    bool spoiled = false;
    // Its place among the records, and that of the last record begun inside it: the blocks
    // defined inside it belong to these records, or to no record inside it.
    int id = 0;
    int lastInside = 0;
    // The blocks it left as the latest of their objects, made when first needed (a chain of
    // computations each inside or reusing the last would otherwise list the same blocks over and
    // over) and shared with the rests that reuse it; and the number of blocks when they were last
    // known to stand.
    std::shared_ptr<std::vector<int>> tail;
    int standsAt = 0;
    // The objects of every block it defined or took as its own (its tail's, and a few more): none
    // of them has a block defined since `standsAt` while its tail stands.
    WalkSpans walks;
    // The first record begun before it that a computation of one object inside it reused (and
    // whose blocks it may have made the latest again); its id when none. A rest that holds one is
    // not kept (LookAhead).
    int foreign = 0;
    // The rest of a list computed ahead (restAhead), not one object: what it notes, the
    // computation around it notes as well, as it would without it.
    bool rest = false;
    // The object whose computation ahead this is (null for the rest of a list).
    const CObject* computing = nullptr;
    uint64_t endEvent = 0;
    // A rest: the rest begun inside it from the next object on, and the computations from before
    // it began that it reused, each with its tail as it stood then (null: as first made), whose
    // blocks from before it began it made the latest again (Adopt).
    AheadRecord* innerRest = nullptr;
    struct Adoption {
        const AheadRecord* record;
        std::shared_ptr<const std::vector<int>> tail;
    };
    std::vector<Adoption> adopted;
};

// For each of a growing number of leaves (records, objects, places), a value, and the largest over
// any run of leaves, each in logarithmic time; `kNone` where nothing was set.
template <class T, T kNone> class MaxTree {
public:
    // One more leaf.
    void Add() {
        if (m_count == m_leaves)
            Grow();
        ++m_count;
    }
    int Size() const { return static_cast<int>(m_count); }

    // Raises a leaf's value to `value` (kept where it is larger).
    void Raise(int leaf, T value) {
        for (size_t at = m_leaves + size_t(leaf); at >= 1 && m_tree[at] < value; at /= 2)
            m_tree[at] = value;
    }

    void Set(int leaf, T value) {
        size_t at = m_leaves + size_t(leaf);
        m_tree[at] = value;
        for (at /= 2; at >= 1; at /= 2)
            m_tree[at] = std::max(m_tree[2 * at], m_tree[2 * at + 1]);
    }

    // The largest value over leaves `first` to `last`.
    T Max(int first, int last) const {
        T largest = kNone;
        for (size_t lo = m_leaves + size_t(first), hi = m_leaves + size_t(last) + 1; lo < hi;
             lo /= 2, hi /= 2) {
            if (lo & 1)
                largest = std::max(largest, m_tree[lo++]);
            if (hi & 1)
                largest = std::max(largest, m_tree[--hi]);
        }
        return largest;
    }

private:
    void Grow() {
        const size_t leaves = std::max<size_t>(16, 2 * m_leaves);
        std::vector<T> tree(2 * leaves, kNone);
        std::copy(m_tree.begin() + std::ptrdiff_t(m_leaves), m_tree.end(),
                  tree.begin() + std::ptrdiff_t(leaves));
        for (size_t at = leaves - 1; at >= 1; --at)
            tree[at] = std::max(tree[2 * at], tree[2 * at + 1]);
        m_tree = std::move(tree);
        m_leaves = leaves;
    }

    std::vector<T> m_tree; // the leaves from m_leaves on, each node the larger of its two
    size_t m_leaves = 0;
    size_t m_count = 0;
};

// Block counts and times by record or object, -1 for never.
using RisingMaxima = MaxTree<int, -1>;

// For each record of a computation ahead, a count that goes up and down, and the sum over any
// run of records (a Fenwick tree), each in logarithmic time.
class RecordCounts {
public:
    // One more record, counting 0.
    void Add() {
        if (m_counts.size() == m_tree.size())
            Grow();
        m_counts.push_back(0);
    }

    void Change(int record, int by) {
        m_counts[size_t(record)] += by;
        for (size_t at = size_t(record) + 1; at <= m_tree.size(); at += at & (~at + 1))
            m_tree[at - 1] += by;
    }

    // The sum over records `first` to `last`.
    int Sum(int first, int last) const { return Prefix(size_t(last) + 1) - Prefix(size_t(first)); }

private:
    int Prefix(size_t end) const {
        int sum = 0;
        for (size_t at = end; at > 0; at -= at & (~at + 1))
            sum += m_tree[at - 1];
        return sum;
    }
    void Grow() {
        m_tree.assign(std::max<size_t>(16, 2 * m_tree.size()), 0);
        for (size_t record = 0; record < m_counts.size(); ++record) {
            for (size_t at = record + 1; at <= m_tree.size(); at += at & (~at + 1))
                m_tree[at - 1] += m_counts[record];
        }
    }

    std::vector<int> m_counts; // by record
    std::vector<int> m_tree;   // its capacity, a power of two, at least the records
};

enum class BlockKind {
    kMain,        // an object the main pass completed
    kAhead,       // an object computed ahead
    kAheadResult, // a formula item computed ahead: its total, and 0 for every kind
};

// Why a block holds no figure of its object's own. Following what it read leads to the cause:
// a formula that waits for a figure being resolved, one that cannot be computed, or a circle.
struct NoFigure {
    enum class Kind {
        kReads,    // its formula read, or its object summed, the block `block`, which has none
        kWaitsFor, // its formula needs `object`, whose figure was being resolved
        kFails,    // its formula does not compile, names what no object publishes or itself,
                   // or its arithmetic fails
        kCircle,   // its formula needs its own figure, through `circle`
    };
    Kind kind = Kind::kFails;
    int block = -1;
    const CObject* object = nullptr;
    std::vector<const CObject*> circle; // the members in order, beginning with its object
    int end = -1; // the reason the reads lead to; its own index when it is no kReads
};

// The outcome of a summary formula: its number, or none, and why its object's figure is no
// figure of its own (-1 when it is).
struct FormulaOutcome {
    std::optional<int> number;
    bool direct = false; // its first step gave the number
    int noFigure = -1;
};

// An object to compute ahead in full before a formula is tried again.
struct Needed {
    ObjectPlace place;
    const CObject* object;
    bool stale; // its block waited for a figure that is there now: computed again, not reused
};

// Counts an object into a set for as long as it lives.
class Counted {
public:
    Counted(std::unordered_map<const CObject*, int>& set, const CObject& object)
        : m_set(set), m_object(&object) {
        ++m_set[m_object];
    }
    ~Counted() {
        if (--m_set[m_object] == 0)
            m_set.erase(m_object);
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    std::unordered_map<const CObject*, int>& m_set;
    const CObject* m_object;
};

} // namespace

struct CLombDoc::CostRun {
    explicit CostRun(CLombDoc& doc)
        : document(doc), fees(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb) {}

    CLombDoc& document;

    FeeCalculation fees; // the fee tables and material tables, read once
    CExprEvaluator evaluator;
    CalcVariables variables;
    Reads lastReads; // of the last formula step
    StepFailure lastFailure = StepFailure::kNone;
    std::unordered_map<const CObject*, AheadRecord*> ahead;
    // The rest of a list computed ahead, each object in turn from the one it is keyed by, as the
    // look-ahead of a formula that is never retried, or that lacked only the next object, does.
    std::unordered_map<const CObject*, AheadRecord*> restAhead;
    std::vector<std::vector<int>> blocksOf; // by walk index, ascending
    // For each list, when the computation ahead of each of its objects was last forgotten: as
    // spoiled, or as replaced by another. A rest holding a spoiled one, or one replaced after it
    // ended, is not what the rest computed again would give.
    struct Forgotten {
        RisingMaxima spoiled;
        RisingMaxima replaced;
    };
    std::unordered_map<const xms*, Forgotten> forgotten;
    void NoteForgotten(const CObject& object, bool spoiled);
    Chunked<AheadRecord> records;
    std::vector<AheadRecord*> active; // computations ahead under way
    // The records that found each object not being resolved (their foundIdle), and the records
    // that found anything: what a record went by is what the records from it to the last begun
    // inside it found.
    std::unordered_map<const CObject*, std::set<int>> idleFoundBy;
    std::set<int> finders;
    // Per record, how many objects it found not being resolved are being resolved now.
    RecordCounts idleNowResolving;
    void CountResolving(const CObject& object, int by);
    // The records that found each resolution under way (by when it began), and per record the
    // earliest found in it that has ended, as kResolutionsEnded less when it began (so that the
    // largest is the earliest): resolutions nest, so a record whose resolutions found before it
    // began have all gone on is one look.
    std::unordered_map<uint64_t, std::vector<int>> resolvingFoundBy;
    RisingMaxima resolutionEnded;
    static constexpr int kResolutionsEnded = std::numeric_limits<int>::max();
    void EndResolution(uint64_t since);
    // What steps found without a block, by the walk indices joined and by each walk index; and
    // per record, whether a lack found in it has been filled since.
    std::unordered_map<std::string, Lack> lacks;
    std::vector<std::vector<Lack*>> lacksOf;
    RisingMaxima filled;
    // Per block, the block that hid it under its own object (-1 while it is the latest).
    std::vector<int> blockHiddenBy;
    // Per walk index, the latest block of the object.
    RisingMaxima definedAt;
    std::vector<NoFigure> reasons;
    // The reads of the records by the object read (walk index): what each read gave, for as long
    // as every block of that object defined since gives the same.
    struct ReadWatch {
        int record;
        ReadKey key;
        Lookup found;
    };
    std::vector<std::vector<ReadWatch>> watchers;
    // Objects whose computation is under way. One computed ahead meanwhile gets back the totals
    // that computation has summed so far.
    std::unordered_map<const CObject*, int> busy;
    // Objects whose figure is being resolved: a formula's object while its look-ahead and the
    // computations its names need run, and each object computed in full for one. What needs
    // one of them waits for it. With each, how many times and since when (a count of events
    // that records begin with as well).
    struct Resolution {
        int times = 0;
        uint64_t since = 0;
    };
    std::unordered_map<const CObject*, Resolution> resolving;
    // The same objects by their place: per list (null for the sub-projects), when the resolution
    // of the object at each place began (0 for none).
    std::unordered_map<const xms*, MaxTree<uint64_t, 0>> resolvingPlaces;
    MaxTree<uint64_t, 0>& ResolvingIn(ObjectPlace place);
    uint64_t events = 0;
    class Resolving;
    std::unique_ptr<WalkOrder> walkOrder;
    int mainCompleted = 0;                // the objects the main walk has completed

    // The passes.
    CalcTask<void> Calculate();
    CalcTask<int> List(xms& items, CostTotals& sums, const CObject& owner, bool subProjectLevel);
    CalcTask<FormulaOutcome> Formula(const CObject& object, const CString& formula, ObjectPlace place);
    CalcTask<std::optional<int>> LookAhead(ObjectPlace place);
    CalcTask<void> ComputeAhead(ObjectPlace place);
    CalcTask<void> SubProjectAhead(int j);
    CalcTask<void> ItemAhead(xms& list, int j);
    CalcTask<void> ComputeInFull(const Needed& needed);

    const CObject& ObjectAt(ObjectPlace place) const;
    int ListSize(ObjectPlace place) const;
    const WalkOrder& Walk();
    std::optional<int> Step(const CObject& reader, const CString& formula);
    std::optional<ReadKey> KeyOf(const CObject& reader, std::string_view name);
    bool ReadsWithoutFigure() const;
    bool IsResolving(const CObject& object);
    void NoteFound(std::unordered_map<const CObject*, std::set<int>>& foundBy,
                   std::vector<const CObject*> AheadRecord::*found, const CObject& object);
    bool FoundIdleResolving(const AheadRecord& record) const;
    bool Overtaken(const AheadRecord& record) const;
    bool FoundAny(int first) const;
    bool NothingAheadCanResolve(ObjectPlace place);
    int LastRead(ObjectPlace place, const Reads& reads);
    void NoteLacking(int walk);
    std::vector<Needed> Lacking(const CObject& reader, bool onlyBefore);
    int Classify(const CObject& reader, bool computed);
    int AddReason(NoFigure reason);
    int ReasonReading(const CObject& reader, int block);
    const NoFigure& EndOf(int block) const;
    // Ends the main walk's formula of an object: notes it when it stays without a figure of its
    // own.
    void Conclude(const FormulaOutcome& outcome, const CObject& object, CostRecordKind kind,
                  const CString& record, const CString& formula);
    CString Describe(const CObject& reader, const CString& formula, int noFigure);
    CString CircleText(const std::vector<const CObject*>& circle, const CObject* first);
    CString ReasonOfFailure(const CObject& reader, const CString& formula);
    bool Unchanged(const Reads& reads) const;
    bool AnyUndefined(const std::vector<int>& walks) const;
    void NoteRead(ReadKey key, const Lookup& found);
    void Watch(AheadRecord& record, ReadKey key, const Lookup& found);
    void CheckWatches(int walk, int block);
    void Fail(int record, int block);
    void Saturate(AheadRecord& record);
    void DropDead(AheadRecord& record);
    int Forwarded(int record);
    void Depend(AheadRecord& dependent, AheadRecord& source, int bound);
    void NoteUndefined(const std::vector<int>& walks, int after = -1);
    void Define(Block block, int record);
    std::vector<int>& Tail(AheadRecord& record);
    std::vector<int> FirstTail(const AheadRecord& record) const;
    bool TailStands(const AheadRecord& record) const;
    void DefineBlock(const CObject& object, const CostTotals& t,
                     BlockKind kind, int noFigure);
    bool Reuse(const CObject& object);
    void HandTo(AheadRecord& record, AheadRecord& around);
    template <class Note> void ForNoting(Note note);
    AheadRecord& BeginRecord();
    void EndRecord(AheadRecord& record);
    bool ReuseRest(ObjectPlace from, const Reads& lastTry);
    bool DefinesAny(const AheadRecord& record, const Reads& lastTry) const;
    AheadRecord* LacksOnlyNext(ObjectPlace place, const Reads& lastTry);
    AheadRecord* ReadsOnlyNext(ObjectPlace place, const Reads& lastTry);
    void ReadNextAnew(AheadRecord& own, int walk);
    bool KeepReadsOfNext(AheadRecord& own, int walk, const Reads& retried);
    Lack* SetAsideLack(AheadRecord& own);
    void TakeBackLack(AheadRecord& own, Lack* lack, bool dropped);
    void FillLacks(int walk);
    static bool Settled(const Reads& lastTry);
    bool ResolvingSince(ObjectPlace from, uint64_t event);
    bool ForgottenSince(ObjectPlace from, const AheadRecord& rest);
    void HandReads(AheadRecord& record);
    void HandOver(AheadRecord& record);
    bool StillValid(const AheadRecord& record) const;
    bool ResolvingAsSeen(const AheadRecord& record) const;
    void Reassert(AheadRecord& record);
    void Adopt(AheadRecord& record);
};

// Counts an object as being resolved for as long as it lives.
class CLombDoc::CostRun::Resolving {
public:
    Resolving(CostRun& run, const CObject& object) : m_run(run), m_object(&object) {
        Resolution& resolution = m_run.resolving[m_object];
        if (resolution.times++ == 0) {
            resolution.since = ++m_run.events;
            const ObjectPlace place = m_run.Walk().Of(object).place;
            m_run.ResolvingIn(place).Set(place.index, resolution.since);
            m_run.CountResolving(object, 1);
        }
    }
    ~Resolving() {
        Resolution& resolution = m_run.resolving[m_object];
        if (--resolution.times != 0)
            return;
        m_run.EndResolution(resolution.since);
        m_run.CountResolving(*m_object, -1);
        m_run.resolving.erase(m_object);
        const ObjectPlace place = m_run.Walk().Of(*m_object).place;
        m_run.ResolvingIn(place).Set(place.index, 0);
    }
    Resolving(const Resolving&) = delete;
    Resolving& operator=(const Resolving&) = delete;

private:
    CostRun& m_run;
    const CObject* m_object;
};

const CObject& CLombDoc::CostRun::ObjectAt(ObjectPlace place) const {
    if (place.list)
        return *place.list->GetAt(place.index);
    return *document.m_arrZxm[place.index];
}

// The number of objects in the list of `place`.
int CLombDoc::CostRun::ListSize(ObjectPlace place) const {
    return place.list ? place.list->GetSize() : document.m_arrZxm.GetSize();
}

const WalkOrder& CLombDoc::CostRun::Walk() {
    if (!walkOrder)
        walkOrder = std::make_unique<WalkOrder>(document);
    return *walkOrder;
}

// The formula step: the formula over the latest block of the object each of its names means,
// rounded to a whole number (halves away from zero). It fails when the formula does not compile,
// names an object without a block, or meets an arithmetic error, on a number or on a variable's
// value.
std::optional<int> CLombDoc::CostRun::Step(const CObject& reader, const CString& formula) {
    evaluator.SetExpression(formula);
    lastReads = Reads();
    lastFailure = StepFailure::kSyntax;
    if (evaluator.IsFailed())
        return std::nullopt;
    for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
        const CString name = evaluator.GetVariableName(i);
        const std::optional<ReadKey> key = KeyOf(reader, name.view());
        if (!key) {
            lastReads.undefined.emplace_back(name.str(), -1);
            continue;
        }
        const Lookup found = variables.Find(*key);
        if (found.block < 0)
            lastReads.undefined.emplace_back(name.str(), key->walk);
        else
            lastReads.values.push_back({name.str(), *key, found});
    }
    if (!lastReads.undefined.empty()) {
        std::vector<int> walks;
        for (const auto& [name, walk] : lastReads.undefined)
            walks.push_back(walk);
        NoteUndefined(walks);
        lastFailure = StepFailure::kUndefined;
        return std::nullopt;
    }
    for (const Read& read : lastReads.values) {
        NoteRead(read.key, read.found);
        evaluator.SetVariable(read.found.value, CString(read.name));
    }
    const double value = evaluator.Evaluate();
    if (evaluator.IsFailed() || evaluator.GetErrorCode() != 0 || !std::isfinite(value)) {
        lastFailure = StepFailure::kArithmetic;
        return std::nullopt;
    }
    lastFailure = StepFailure::kNone;
    return crt::RoundToInt(value);
}

// What a formula of `reader` reads by `name`: the object the walk order names by it, and the
// total or the kind of that object; none when no other object publishes the name.
std::optional<ReadKey> CLombDoc::CostRun::KeyOf(const CObject& reader, std::string_view name) {
    const WalkOrder::Entry* meant = Walk().Meant(name, reader);
    if (!meant)
        return std::nullopt;
    // The object's name alone, or its name, a point and a kind.
    const int slot = name == meant->name ? 0 : SummaryKindSlot(name.substr(meant->name.size() + 1));
    return ReadKey{Walk().IndexOf(*meant->object), slot};
}

// Whether the object is being resolved; the computation under way goes by it, as far as the
// object was (or was not) being resolved before that computation began.
bool CLombDoc::CostRun::IsResolving(const CObject& object) {
    const auto found = resolving.find(&object);
    if (found == resolving.end()) {
        NoteFound(idleFoundBy, &AheadRecord::foundIdle, object);
        return false;
    }
    if (active.empty())
        return true;
    // Noted where found: the records around it go by it as far as it was being resolved before
    // they began, which ResolvingAsSeen tells from when it began.
    AheadRecord& record = *active.back();
    const uint64_t since = found->second.since;
    if (since < record.beginEvent && record.resolvingSeen.try_emplace(&object, since).second) {
        resolvingFoundBy[since].push_back(record.id);
        finders.insert(record.id);
    }
    return true;
}

// A resolution has ended: every record that went by it would take another course now.
void CLombDoc::CostRun::EndResolution(uint64_t since) {
    const auto foundBy = resolvingFoundBy.find(since);
    if (foundBy == resolvingFoundBy.end())
        return;
    for (int record : foundBy->second)
        resolutionEnded.Raise(record, kResolutionsEnded - int(since));
    resolvingFoundBy.erase(foundBy);
}

// Notes that the innermost computation under way found the object so; the computations around
// it went by that as well.
void CLombDoc::CostRun::NoteFound(std::unordered_map<const CObject*, std::set<int>>& foundBy,
                                  std::vector<const CObject*> AheadRecord::*found,
                                  const CObject& object) {
    if (active.empty())
        return;
    AheadRecord& record = *active.back();
    if (!foundBy[&object].insert(record.id).second)
        return;
    (record.*found).push_back(&object);
    finders.insert(record.id);
}

// Whether an object that the record, or one begun inside it, found not being resolved is being
// resolved now.
bool CLombDoc::CostRun::FoundIdleResolving(const AheadRecord& record) const {
    return idleNowResolving.Sum(record.id, record.lastInside) > 0;
}

// The object's resolution begins (1) or ends (-1): the records that found it not being resolved
// count it. (None finds it so while it is being resolved.)
void CLombDoc::CostRun::CountResolving(const CObject& object, int by) {
    const auto foundBy = idleFoundBy.find(&object);
    if (foundBy == idleFoundBy.end())
        return;
    for (int record : foundBy->second)
        idleNowResolving.Change(record, by);
}

// Whether a record from `first` on found anything: being resolved, not being resolved, or without
// a block.
bool CLombDoc::CostRun::FoundAny(int first) const {
    return finders.lower_bound(first) != finders.end();
}

// Whether, since the record or one begun inside it found so, an object found without a block has
// one: computed again, it would take another course.
bool CLombDoc::CostRun::Overtaken(const AheadRecord& record) const {
    return filled.Max(record.id, record.lastInside) >= 0;
}

// Whether computing the rest of the list after the formula's object at `place` could not
// resolve its last step: the step lacks an object being resolved, which only that object's own
// computation gives a block, or its arithmetic failed on objects none of which stands in the
// rest of the list. The formula then goes without a look-ahead.
bool CLombDoc::CostRun::NothingAheadCanResolve(ObjectPlace place) {
    if (lastFailure == StepFailure::kUndefined) {
        for (const auto& [name, walk] : lastReads.undefined) {
            if (walk < 0)
                continue;
            // One of the rest the look-ahead computes unless it is being resolved, as its loop
            // does; the computation under way goes by the others either way (Lacking).
            const WalkOrder::Entry& lacked = Walk().At(walk);
            const bool inRest = lacked.place.list == place.list && lacked.place.index > place.index;
            if (inRest && resolving.contains(lacked.object))
                return IsResolving(*lacked.object);
            if (!inRest && IsResolving(*lacked.object))
                return true;
        }
        return false;
    }
    if (lastFailure != StepFailure::kArithmetic)
        return false;
    return LastRead(place, lastReads) == place.index;
}

// For a formula whose step read every name it uses: the index of the last object of its list
// after `place` that is, or holds, an object it read (`place.index` for none), past which a
// look-ahead could not change what it reads. Any other step: past the end of the list.
int CLombDoc::CostRun::LastRead(ObjectPlace place, const Reads& reads) {
    if (Settled(reads) || !reads.undefined.empty())
        return std::numeric_limits<int>::max();
    const int size = ListSize(place);
    // An object of the list comes in the walk right after what it holds, so the objects after
    // `place` and what they hold take the walk indices past its own up to the last one's.
    const int first = Walk().IndexOf(ObjectAt(place));
    int last = place.index;
    for (const Read& read : reads.values) {
        if (read.key.walk <= first)
            continue;
        int lo = place.index + 1;
        int hi = size;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (Walk().IndexOf(ObjectAt({place.list, mid})) < read.key.walk)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < size)
            last = std::max(last, lo);
    }
    return last;
}

// An object the formula lacks: what it does next depends on this object's block alone.
void CLombDoc::CostRun::NoteLacking(int walk) {
    NoteUndefined({walk});
}

bool CLombDoc::CostRun::ReadsWithoutFigure() const {
    return std::any_of(lastReads.values.begin(), lastReads.values.end(),
                       [](const Read& read) { return !read.found.figure; });
}

// The formula of `object` (at `place`): the step, then the look-ahead over the rest of its
// list; where it still lacks a figure that can be computed, the objects behind it are computed
// in full and the step is tried again.
CalcTask<FormulaOutcome> CLombDoc::CostRun::Formula(const CObject& object, const CString& formula,
                                                    ObjectPlace place) {
    FormulaOutcome outcome;
    outcome.number = Step(object, formula);
    outcome.direct = outcome.number.has_value();
    if (outcome.direct && !ReadsWithoutFigure())
        co_return outcome;
    Resolving resolvingThis(*this, object);
    // Computed out of turn, it first gets what the walk would have completed before it.
    if (!outcome.number) {
        const std::vector<Needed> before = Lacking(object, true);
        for (const Needed& each : before)
            co_await ComputeInFull(each);
        if (!before.empty()) {
            outcome.number = Step(object, formula);
            outcome.direct = outcome.number.has_value();
        }
    }
    if (!outcome.number && !NothingAheadCanResolve(place)) {
        outcome.number = co_await LookAhead(place);
        // Where the look-ahead did not resolve it: what it reads as things stand now.
        if (!outcome.number)
            outcome.number = Step(object, formula);
    }
    const std::vector<Needed> needed = Lacking(object, false);
    if (!needed.empty()) {
        for (const Needed& each : needed)
            co_await ComputeInFull(each);
        outcome.number = Step(object, formula);
        outcome.direct = false;
    }
    outcome.noFigure = Classify(object, outcome.number.has_value());
    co_return outcome;
}

// The look-ahead for the formula of the object at `place`, which has just failed: computes the
// objects after it in its list, retrying the formula after each, and gives the first result
// that succeeds. Objects being resolved are left as they stand.
//
// A formula that names what no object publishes, or reads nothing, is never retried: its
// look-ahead is the rest of the list computed ahead, which the look-ahead of the next formula
// did too. That rest is remembered as a record (restAhead), and so is the rest of a formula
// that lacked only the next object (LacksOnlyNext); a look-ahead reuses one where retrying its
// formula could change nothing over it, so a list of such formulas costs what a chain does, not
// each the whole rest again. The rest is remembered from every object it computed on, each rest
// inside the one before: listed against their order, such formulas each begin the rest one
// object further on, which the look-ahead of the formula before them computed.
CalcTask<std::optional<int>> CLombDoc::CostRun::LookAhead(ObjectPlace place) {
    Reads lastTry = lastReads;
    const int size = ListSize(place);
    const CString& formula = place.list ? place.list->GetAt(place.index)->m_strFormula
                                        : document.m_arrZxm[place.index]->m_strFormula;
    const CObject& reader = ObjectAt(place);
    const bool settled = Settled(lastTry);
    std::optional<int> result;
    // The computation ahead of the formula's object, while the next object can end what it
    // depends on (LacksOnlyNext). Such a look-ahead keeps the rest of the list as well, for the
    // look-ahead of a formula before it in a chain to reuse after its own retry.
    AheadRecord* own = LacksOnlyNext(place, lastTry);
    const int lacked = own ? lastTry.undefined[0].second : -1; // the next object's walk index
    Lack* setAside = own ? SetAsideLack(*own) : nullptr;
    auto endOwn = [&](bool dropped) {
        if (own)
            TakeBackLack(*own, setAside, dropped);
        own = nullptr;
    };
    AheadRecord* readsNext = own ? nullptr : ReadsOnlyNext(place, lastTry);
    const bool keepsRest = settled || own;
    // The rest from each object computed on, each inside the one before: a later look-ahead
    // reuses the rest from whichever object it begins at.
    std::vector<std::pair<const CObject*, AheadRecord*>> rests;
    int last = std::min(size - 1, LastRead(place, lastTry));
    for (ObjectPlace next{place.list, place.index + 1}; next.index <= last; ++next.index) {
        if (resolving.contains(&ObjectAt(next))) {
            IsResolving(ObjectAt(next)); // the computation under way went by it
            continue;
        }
        if (ReuseRest(next, lastTry))
            break;
        if (keepsRest) {
            AheadRecord& rest = BeginRecord();
            rest.rest = true;
            if (!rests.empty())
                rests.back().second->innerRest = &rest;
            rests.emplace_back(&ObjectAt(next), &rest);
        }
        co_await ComputeAhead(next);
        if (readsNext) {
            ReadNextAnew(*readsNext, Walk().IndexOf(ObjectAt(next)));
            readsNext = nullptr;
        }
        if (Unchanged(lastTry)) {
            endOwn(false);
            continue;
        }
        const std::optional<int> number = Step(reader, formula);
        lastTry = lastReads;
        last = std::min(size - 1, LastRead(place, lastTry));
        if (number) {
            result = number;
            break;
        }
        endOwn(own && KeepReadsOfNext(*own, lacked, lastTry));
    }
    endOwn(false);
    if (readsNext)
        ReadNextAnew(*readsNext, -1);
    for (auto at = rests.rbegin(); at != rests.rend(); ++at) {
        AheadRecord& rest = *at->second;
        EndRecord(rest);
        rest.endEvent = ++events;
        // A retry that succeeded left the rest of the list.
        if (!result && !rest.spoiled && rest.foreign >= rest.id)
            restAhead[at->first] = &rest;
    }
    co_return result;
}

// What the last step of the formula of `reader` lacks that can be computed now: the objects
// behind the names that have no block yet, unless they are being resolved, and the objects whose
// block waited for a figure that is there now. `onlyBefore`: only the objects the walk completes
// before the reader.
std::vector<Needed> CLombDoc::CostRun::Lacking(const CObject& reader, bool onlyBefore) {
    std::vector<Needed> needed;
    auto add = [&](ObjectPlace place, const CObject* object, bool stale) {
        const bool known = std::any_of(needed.begin(), needed.end(),
                                       [&](const Needed& each) { return each.object == object; });
        if (!known)
            needed.push_back({place, object, stale});
    };
    for (const auto& [name, walk] : lastReads.undefined) {
        if (walk < 0)
            continue;
        const WalkOrder::Entry& meant = Walk().At(walk);
        if (onlyBefore && !Walk().Before(*meant.object, reader))
            continue;
        NoteLacking(walk);
        if (!IsResolving(*meant.object))
            add(meant.place, meant.object, false);
    }
    if (onlyBefore)
        return needed;
    for (const Read& each : lastReads.values) {
        const Lookup& found = each.found;
        if (found.figure)
            continue;
        const NoFigure& end = EndOf(found.block);
        const CObject* read = variables.At(found.block).object;
        if (end.kind != NoFigure::Kind::kWaitsFor || end.object == &reader ||
            IsResolving(*end.object) || IsResolving(*read))
            continue;
        add(Walk().Of(*read).place, read, true);
    }
    return needed;
}

CalcTask<void> CLombDoc::CostRun::ComputeInFull(const Needed& needed) {
    if (needed.stale && ahead.erase(needed.object))
        NoteForgotten(*needed.object, false);
    Resolving resolvingIt(*this, *needed.object);
    co_await ComputeAhead(needed.place);
}

// Why the figure of `reader` is no figure of its own after its formula's last step (-1 when it
// is): the step succeeded over figures, or it failed, or it read a block without a figure.
int CLombDoc::CostRun::Classify(const CObject& reader, bool computed) {
    if (!computed && lastFailure == StepFailure::kSyntax)
        return AddReason({NoFigure::Kind::kFails, -1, &reader, {}, -1});
    if (!computed && lastFailure == StepFailure::kUndefined) {
        const CObject* waitsFor = nullptr;
        for (const auto& [name, walk] : lastReads.undefined) {
            if (walk < 0)
                return AddReason({NoFigure::Kind::kFails, -1, &reader, {}, -1});
            NoteLacking(walk);
            if (!waitsFor && IsResolving(*Walk().At(walk).object))
                waitsFor = Walk().At(walk).object;
        }
        if (waitsFor)
            return AddReason({NoFigure::Kind::kWaitsFor, -1, waitsFor, {}, -1});
        return AddReason({NoFigure::Kind::kFails, -1, &reader, {}, -1});
    }
    for (const Read& read : lastReads.values) {
        if (!read.found.figure)
            return ReasonReading(reader, read.found.block);
    }
    if (computed)
        return -1;
    return AddReason({NoFigure::Kind::kFails, -1, &reader, {}, -1});
}

int CLombDoc::CostRun::AddReason(NoFigure reason) {
    const int index = static_cast<int>(reasons.size());
    if (reason.kind != NoFigure::Kind::kReads)
        reason.end = index;
    reasons.push_back(std::move(reason));
    return index;
}

const NoFigure& CLombDoc::CostRun::EndOf(int block) const {
    return reasons[size_t(reasons[size_t(variables.At(block).noFigure)].end)];
}

// Why `reader` has no figure of its own, having read (or summed) `block`, which has none: a
// circle when what the block waits for is the reader itself.
int CLombDoc::CostRun::ReasonReading(const CObject& reader, int block) {
    const NoFigure& end = EndOf(block);
    if (end.kind != NoFigure::Kind::kWaitsFor || end.object != &reader) {
        const int endIndex = end.end;
        return AddReason({NoFigure::Kind::kReads, block, nullptr, {}, endIndex});
    }
    NoFigure circle{NoFigure::Kind::kCircle, -1, nullptr, {&reader}, -1};
    for (int at = block;;) {
        const Block& read = variables.At(at);
        circle.circle.push_back(read.object);
        const NoFigure& why = reasons[size_t(read.noFigure)];
        if (why.kind != NoFigure::Kind::kReads)
            break;
        at = why.block;
    }
    return AddReason(std::move(circle));
}

void CLombDoc::CostRun::Conclude(const FormulaOutcome& outcome, const CObject& object,
                                 CostRecordKind kind, const CString& record,
                                 const CString& formula) {
    CostFaultWatch& watch = fees.FaultWatch();
    if (!watch.Listening() || outcome.noFigure < 0)
        return;
    // Past the faults named in full one is only counted: its reason is not looked for.
    const CString reason = watch.Wants() ? Describe(object, formula, outcome.noFigure) : CString();
    watch.NoteFailing(FailingSummaryFormula{kind, record, formula, reason});
}

CString CLombDoc::CostRun::Describe(const CObject& reader, const CString& formula, int noFigure) {
    const NoFigure& why = reasons[size_t(noFigure)];
    auto quoted = [&](const CObject* object) {
        return "“" + CString(Walk().Of(*object).name) + "”";
    };
    auto isMember = [&](const NoFigure& circle) {
        return std::find(circle.circle.begin(), circle.circle.end(), &reader) !=
               circle.circle.end();
    };
    switch (why.kind) {
    case NoFigure::Kind::kFails:
        return ReasonOfFailure(reader, formula);
    case NoFigure::Kind::kCircle:
        return "计算公式循环引用：" + CircleText(why.circle, &reader);
    case NoFigure::Kind::kWaitsFor:
        return "它用到的" + quoted(why.object) + "这时还算不出，只能按 0 计算";
    case NoFigure::Kind::kReads:
        break;
    }
    const CObject* read = variables.At(why.block).object;
    const NoFigure& end = reasons[size_t(why.end)];
    if (end.kind == NoFigure::Kind::kCircle) {
        if (isMember(end))
            return "计算公式循环引用：" + CircleText(end.circle, &reader);
        return "它用到的" + quoted(read) + "处在计算公式的循环引用中：" +
               CircleText(end.circle, nullptr);
    }
    if (end.kind == NoFigure::Kind::kFails) {
        if (end.object == read)
            return "它用到的" + quoted(read) + "的计算公式无法计算，只能按 0 计算";
        return "它用到的" + quoted(read) + "要用到" + quoted(end.object) + "，而" +
               quoted(end.object) + "的计算公式无法计算，只能按 0 计算";
    }
    return "它用到的" + quoted(read) + "这时还算不出，只能按 0 计算";
}

// The members of a circle from `first` on ("甲 → 乙 → 甲"); without a member to begin with, from
// the first that has a formula of its own.
CString CLombDoc::CostRun::CircleText(const std::vector<const CObject*>& circle,
                                      const CObject* first) {
    auto hasFormula = [&](const CObject* object) {
        const ObjectPlace place = Walk().Of(*object).place;
        const CString& formula = place.list ? place.list->GetAt(place.index)->m_strFormula
                                            : document.m_arrZxm[place.index]->m_strFormula;
        return !formula.IsEmpty();
    };
    auto start = std::find(circle.begin(), circle.end(), first);
    if (start == circle.end())
        start = std::find_if(circle.begin(), circle.end(), hasFormula);
    if (start == circle.end())
        start = circle.begin();
    CString text;
    for (size_t i = 0; i <= circle.size(); ++i) {
        const size_t at = (size_t(start - circle.begin()) + i) % circle.size();
        if (i > 0)
            text += " → ";
        text += CString(Walk().Of(*circle[at]).name);
    }
    return text;
}

// Why the formula of `reader` fails with the variables defined now: it does not compile, names
// a variable that no object publishes or only itself, or its arithmetic fails.
CString CLombDoc::CostRun::ReasonOfFailure(const CObject& reader, const CString& formula) {
    evaluator.SetExpression(formula);
    if (evaluator.IsFailed())
        return evaluator.DescribeError();
    for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
        const CString name = evaluator.GetVariableName(i);
        const std::optional<ReadKey> key = KeyOf(reader, name.view());
        if (!key) {
            if (!Walk().Publishes(name.view()))
                return NotPublishedText(name.view());
            return "它用到的“" + name + "”就是它自己，没有别的子项目或项目叫这个名称";
        }
        const Lookup found = variables.Find(*key);
        if (found.block >= 0) {
            evaluator.SetVariable(found.value, name);
            continue;
        }
        return "它用到的“" + name + "”这时还算不出，只能按 0 计算";
    }
    const double value = evaluator.Evaluate();
    if (evaluator.IsFailed() || evaluator.GetErrorCode() != 0)
        return evaluator.DescribeError();
    if (!std::isfinite(value))
        return ArithmeticFaultText(ArithmeticFault::kOutOfRange);
    return "它的计算结果无法得出";
}

// Whether every variable read still gives what it gave: a formula that failed then fails again.
bool CLombDoc::CostRun::Unchanged(const Reads& reads) const {
    if (!reads.undefined.empty()) {
        return std::any_of(reads.undefined.begin(), reads.undefined.end(), [&](const auto& each) {
            return each.second < 0 || variables.Latest(each.second) < 0;
        });
    }
    for (const Read& read : reads.values) {
        if (!(variables.Find(read.key) == read.found))
            return false;
    }
    return true;
}

bool CLombDoc::CostRun::AnyUndefined(const std::vector<int>& walks) const {
    return std::any_of(walks.begin(), walks.end(),
                       [&](int walk) { return walk < 0 || variables.Latest(walk) < 0; });
}

// A read from before a computation ahead began is one its reuse depends on.
void CLombDoc::CostRun::NoteRead(ReadKey key, const Lookup& found) {
    ForNoting([&](AheadRecord& record) {
        // Not to be reused, or defined inside it and every computation around it.
        if (record.spoiled || found.block >= record.begin)
            return;
        if (record.reads.try_emplace(key, found).second)
            Watch(record, key, found);
    });
}

void CLombDoc::CostRun::Watch(AheadRecord& record, ReadKey key, const Lookup& found) {
    if (watchers.size() <= size_t(key.walk))
        watchers.resize(size_t(Walk().Size()));
    watchers[size_t(key.walk)].push_back({record.id, key, found});
}

// The object at `walk` has a new block: a read of it that the block does not give again no
// longer holds.
void CLombDoc::CostRun::CheckWatches(int walk, int block) {
    if (size_t(walk) >= watchers.size())
        return;
    std::vector<ReadWatch>& watches = watchers[size_t(walk)];
    const Block& given = variables.At(block);
    size_t kept = 0;
    for (size_t i = 0; i < watches.size(); ++i) {
        const ReadWatch watch = watches[i];
        if (records[size_t(watch.record)].rereads == walk ||
            Lookup::Of(block, given, given.values[size_t(watch.key.slot)]) == watch.found) {
            watches[kept++] = watch;
            continue;
        }
        Fail(watch.record, watch.found.block);
    }
    watches.resize(kept);
}

// A read of `block` that the record depends on no longer holds: nor does it for the records that
// depend on the record, as far as they depend on reads of blocks that early.
void CLombDoc::CostRun::Fail(int record, int block) {
    // Depth first; each record is met again (negated, less one) once its dependents have been
    // gone through, to drop those that are dead by then.
    std::vector<int> failing{record};
    while (!failing.empty()) {
        const int next = failing.back();
        failing.pop_back();
        if (next < 0) {
            DropDead(records[size_t(-next - 1)]);
            continue;
        }
        AheadRecord& each = records[size_t(Forwarded(next))];
        if (block >= each.failedAt)
            continue;
        if (each.rereads >= 0 && each.rereads == variables.At(block).walk) {
            each.rereadFailedAt = std::min(each.rereadFailedAt, block);
            continue;
        }
        each.failedAt = block;
        failing.push_back(-each.id - 1);
        for (const auto& [dependent, bound] : each.dependents) {
            if (block < bound)
                failing.push_back(dependent);
        }
    }
}

// Drops the dependents of a failed record that are dead: it is dead itself once it has ended
// and none is left.
void CLombDoc::CostRun::DropDead(AheadRecord& record) {
    size_t kept = 0;
    for (const auto& [dependent, bound] : record.dependents) {
        if (!records[size_t(Forwarded(dependent))].dead)
            record.dependents[kept++] = {dependent, bound};
    }
    record.dependents.resize(kept);
    record.dead = record.ended && kept == 0;
    Saturate(record);
}

// A record that has ended gains no dependent once it has failed (one that fails is not reused),
// and what it read counts for nothing but its dependents: failed below the bound of its only one,
// whatever fails later is that dependent's alone. Nests of records each inside the last would
// otherwise carry every later failure through each of them.
void CLombDoc::CostRun::Saturate(AheadRecord& record) {
    if (!record.ended || record.failedAt == AheadRecord::kHolds || record.dependents.size() != 1 ||
        record.failedAt >= record.dependents[0].second)
        return;
    record.forward = record.dependents[0].first;
}

// The record that a failure of `record` comes to, past those that pass it on.
int CLombDoc::CostRun::Forwarded(int record) {
    int to = record;
    while (records[size_t(to)].forward >= 0)
        to = records[size_t(to)].forward;
    while (record != to)
        record = std::exchange(records[size_t(record)].forward, to);
    return to;
}

// `dependent` depends on what `source` read of blocks before `bound`.
void CLombDoc::CostRun::Depend(AheadRecord& dependent, AheadRecord& source, int bound) {
    source.dependents.emplace_back(dependent.id, bound);
    dependent.dependsOnOthers = true;
    if (source.failedAt < bound)
        Fail(dependent.id, source.failedAt);
}

void CLombDoc::CostRun::NoteUndefined(const std::vector<int>& walks, int after) {
    if (active.empty())
        return;
    std::string key;
    for (int walk : walks) {
        if (walk < 0)
            return;
        key.append(std::to_string(walk)).push_back(',');
    }
    AheadRecord& record = *active.back();
    if (record.begin <= after)
        return;
    auto [at, made] = lacks.try_emplace(key);
    Lack& lack = at->second;
    if (made) {
        lack.walks = walks;
        if (lacksOf.size() < size_t(Walk().Size()))
            lacksOf.resize(size_t(Walk().Size()));
        for (int walk : walks)
            lacksOf[size_t(walk)].push_back(&lack);
    }
    if (lack.filled) {
        filled.Raise(record.id, 0);
        return;
    }
    if (!lack.records.insert(record.id).second)
        return;
    record.lacked.push_back(&lack);
    finders.insert(record.id);
}

// The object at `walk` has its first block: what lacked only it, or it last, is filled.
void CLombDoc::CostRun::FillLacks(int walk) {
    if (size_t(walk) >= lacksOf.size())
        return;
    for (Lack* lack : lacksOf[size_t(walk)]) {
        if (lack->filled || AnyUndefined(lack->walks))
            continue;
        lack->filled = true;
        for (int record : lack->records)
            filled.Raise(record, 0);
        lack->records.clear();
    }
    lacksOf[size_t(walk)].clear();
}

void CLombDoc::CostRun::Define(Block block, int record) {
    const int index = variables.Size();
    const int hidden = variables.Define(std::move(block));
    if (hidden < 0) {
        FillLacks(variables.At(index).walk);
    } else {
        CheckWatches(variables.At(index).walk, index);
        blockHiddenBy[size_t(hidden)] = index;
    }
    blockHiddenBy.push_back(-1);
    const int walk = variables.At(index).walk;
    while (definedAt.Size() <= walk)
        definedAt.Add();
    definedAt.Raise(walk, index);
    if (!active.empty())
        active.back()->walks.Add(walk);
    if (blocksOf.size() <= size_t(walk))
        blocksOf.resize(size_t(Walk().Size()));
    blocksOf[size_t(walk)].push_back(index);
    // Blocks of a record begun before it, made the latest again inside a computation of one object,
    // are a foreign reuse; a rest adopts them instead (Adopt).
    if (!active.empty() && record < active.back()->id && !active.back()->rest)
        active.back()->foreign = std::min(active.back()->foreign, record);
}

// The blocks a record left as the latest of their objects, as they stand in for them now.
std::vector<int>& CLombDoc::CostRun::Tail(AheadRecord& record) {
    if (!record.tail)
        record.tail = std::make_shared<std::vector<int>>(FirstTail(record));
    else if (record.tail.use_count() > 1) // a rest that reused it holds it as it stood then
        record.tail = std::make_shared<std::vector<int>>(*record.tail);
    return *record.tail;
}

// The tail of a record as it ended: its blocks that no later block inside it hid, then, for it
// and each rest inside it from the next object on, the tail of each computation it reused as
// that tail stood then, as far as those blocks are from before the rest began and no later block
// inside the record hid them.
std::vector<int> CLombDoc::CostRun::FirstTail(const AheadRecord& record) const {
    std::vector<int> tail;
    auto take = [&](int index) {
        const int hiddenBy = blockHiddenBy[size_t(index)];
        if (hiddenBy < 0 || hiddenBy >= record.end)
            tail.push_back(index);
    };
    // Reused computations nest as deep as rests reuse rests: each to go through, with the
    // earliest begin of a rest on the way, before which its blocks are taken.
    struct Pending {
        const AheadRecord* record;
        std::shared_ptr<const std::vector<int>> tail;
        int before;
    };
    std::vector<Pending> pending{{&record, nullptr, std::numeric_limits<int>::max()}};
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
        for (int index = from.begin; index < std::min(from.end, each.before); ++index) {
            const int hiddenBy = blockHiddenBy[size_t(index)];
            if (hiddenBy < 0 || hiddenBy >= from.end)
                take(index);
        }
        const size_t first = pending.size();
        for (const AheadRecord* rest = &from; rest; rest = rest->innerRest) {
            for (const AheadRecord::Adoption& adoption : rest->adopted)
                pending.push_back(
                    {adoption.record, adoption.tail, std::min(each.before, rest->begin)});
        }
        std::reverse(pending.begin() + std::ptrdiff_t(first), pending.end());
    }
    return tail;
}

// Whether no object of a block in the record's tail has had a block defined since the tail last
// stood.
bool CLombDoc::CostRun::TailStands(const AheadRecord& record) const {
    return std::all_of(record.walks.Spans().begin(), record.walks.Spans().end(),
                       [&](const std::pair<int, int>& span) {
                           return definedAt.Max(span.first, span.second) < record.standsAt;
                       });
}

void CLombDoc::CostRun::DefineBlock(const CObject& object, const CostTotals& t, BlockKind kind,
                                    int noFigure) {
    Block block;
    block.walk = Walk().IndexOf(object);
    block.object = &object;
    const bool ahead = kind != BlockKind::kMain;
    // The main walk's block is the object's figure: a fault in it is told where the walk meets
    // it, and a formula read from it says nothing more.
    const bool main = !ahead && active.empty();
    block.noFigure = main ? -1 : noFigure;
    if (block.noFigure >= 0) {
        const NoFigure& end = reasons[size_t(reasons[size_t(block.noFigure)].end)];
        block.cause = static_cast<int>(end.kind);
        block.causeObject = end.object;
    }
    if (main) {
        ++mainCompleted;
    }
    const int64_t labour = int64_t{t.m_nQuotaLabour} + t.m_nTerrainLabour + t.m_nPreFeeLabour +
                           (ahead ? 0 : t.m_nRegionalLabour);
    const int64_t equipmentPurchase =
        ahead ? t.m_nEquipmentColumn : int64_t{t.m_nEquipment} + t.m_nEquipmentFreight;
    block.values = {
        double(t.m_nTotal),
        double(equipmentPurchase),
        double(t.m_nBuilding),
        double(t.m_nInstall),
        double(t.m_nOther),
        double(t.m_nElectrical),
        double(t.m_nLine),
        double(t.m_nCommissioning),
        double(t.m_nPriceDifference),
        double(t.m_nInstallMaterial),
        double(t.m_nQuotaLabour),
        double(t.m_nQuotaMaterial),
        double(t.m_nQuotaMachine),
        double(labour),
        double(int64_t{t.m_nQuotaMaterial} + t.m_nTerrainMaterial + t.m_nPreFeeMaterial),
        double(int64_t{t.m_nQuotaMachine} + t.m_nTerrainMachine + t.m_nPreFeeMachine),
        double(t.m_nEquipment),
        double(t.m_nEquipmentFreight),
        double(t.m_nOwnerSupplied),
        double(t.m_nAnnualPriceDifference),
        double(t.m_nMainEquipment),
        double(t.m_nOtherEquipment),
        double(t.m_nImportedEquipment),
        double(t.m_nNewEquipment),
        double(t.m_nMainEquipmentFreight),
        double(t.m_nOtherEquipmentFreight),
        double(t.m_nImportedEquipmentFreight),
        double(t.m_nNewEquipmentFreight),
        double(int64_t{t.m_nMainEquipment} + t.m_nMainEquipmentFreight),
        double(int64_t{t.m_nOtherEquipment} + t.m_nOtherEquipmentFreight),
        double(int64_t{t.m_nImportedEquipment} + t.m_nImportedEquipmentFreight),
        double(int64_t{t.m_nNewEquipment} + t.m_nNewEquipmentFreight),
        double(t.m_fLabourDays),
        double(t.m_fCommissioningDays),
    };
    if (kind == BlockKind::kAheadResult)
        std::fill(block.values.begin() + 1, block.values.end(), 0.0);
    Define(std::move(block), active.empty() ? -1 : active.back()->id);
}

bool CLombDoc::CostRun::StillValid(const AheadRecord& record) const {
    if (Overtaken(record) || record.failedAt != AheadRecord::kHolds)
        return false;
    return ResolvingAsSeen(record);
}

// Whether every resolution the record went by is still under way, and none it found not under
// way is now. The resolutions under way when it began nest, so none found in it has ended while
// the earliest found that has ended began after it did.
bool CLombDoc::CostRun::ResolvingAsSeen(const AheadRecord& record) const {
    if (resolutionEnded.Max(record.id, record.lastInside) > kResolutionsEnded - int(record.beginEvent))
        return false;
    return !FoundIdleResolving(record);
}

// Makes the blocks a reused computation left the latest of their objects again, where later
// blocks have since hidden them, as computing it again would.
void CLombDoc::CostRun::Reassert(AheadRecord& record) {
    if (TailStands(record))
        return;
    // A tail block is hidden by a later block of its object alone.
    for (int& index : Tail(record)) {
        const int latest = variables.Latest(variables.At(index).walk);
        if (latest == index)
            continue;
        const Block& own = variables.At(index);
        const Block& other = variables.At(latest);
        if (!(Lookup::Of(latest, other, 0) == Lookup::Of(index, own, 0)) ||
            other.values != own.values) {
            Define(Block(own), record.id);
            index = variables.Size() - 1;
            continue;
        }
        index = latest;
    }
    record.standsAt = variables.Size();
}

// A rest that reuses a computation from before it began takes the blocks that computation left
// the latest as its own: they stand in its tail, and hidden later they tell it.
void CLombDoc::CostRun::Adopt(AheadRecord& record) {
    if (active.empty() || !active.back()->rest || record.id >= active.back()->id)
        return;
    AheadRecord& rest = *active.back();
    rest.adopted.push_back({&record, record.tail});
    rest.walks.Merge(record.walks);
}

// What the computation `record`, ending, read and no longer holds, and whether the computation
// `around` it went by that too; what it read from before `around` began is that one's as well.
void CLombDoc::CostRun::HandTo(AheadRecord& record, AheadRecord& around) {
    if (record.failedAt < around.begin)
        around.spoiled = true;
    // One resolved since, or being resolved now that was not, spoils the computation around too:
    // a spoiled record is computed again rather than reused, which gives the same figures.
    if (Overtaken(record) || !ResolvingAsSeen(record))
        around.spoiled = true;
    around.foreign = std::min(around.foreign, record.foreign);
    if (around.spoiled)
        return;
    Depend(around, record, around.begin);
}

// Calls `note` with each computation under way that notes what is read now: the innermost, and
// around the rest of a list the computation it is part of.
template <class Note> void CLombDoc::CostRun::ForNoting(Note note) {
    if (active.empty())
        return;
    note(*active.back());
    if (!active.back()->rest)
        return;
    // A rest inside a rest hands what it noted on when it ends (HandOver).
    for (auto at = active.rbegin() + 1; at != active.rend(); ++at) {
        if (!(*at)->rest) {
            note(**at);
            return;
        }
    }
}

// Ends the noting of what a computation read: what no longer holds spoils it, and what it read
// from before the computation around it began is that one's as well.
void CLombDoc::CostRun::HandOver(AheadRecord& record) {
    // What no longer holds spoils it.
    if (record.failedAt != AheadRecord::kHolds)
        record.spoiled = true;
    if (Overtaken(record) || !ResolvingAsSeen(record))
        record.spoiled = true;
    // The rest of a list noted everything in the computation around it already, but not in a
    // rest around it.
    if (!record.rest)
        ForNoting([&](AheadRecord& around) { HandTo(record, around); });
    else if (!active.empty() && active.back()->rest)
        HandTo(record, *active.back());
}

// Whether the object was computed ahead already and nothing it read has changed since: its
// blocks then stand again as the latest of their objects.
bool CLombDoc::CostRun::Reuse(const CObject& object) {
    auto found = ahead.find(&object);
    if (found == ahead.end() || !StillValid(*found->second))
        return false;
    HandReads(*found->second);
    Reassert(*found->second);
    Adopt(*found->second);
    return true;
}

// The computations around a reused record depend on what it read. Those that were under way
// when it was computed took its reads then.
void CLombDoc::CostRun::HandReads(AheadRecord& record) {
    if (!active.empty() && record.id < active.back()->id && !active.back()->rest)
        active.back()->foreign = std::min(active.back()->foreign, record.id);
    if (active.empty() || active.back()->begin <= record.begin)
        return;
    ForNoting([&](AheadRecord& around) {
        if (!around.spoiled && around.begin > record.begin)
            Depend(around, record, around.begin);
    });
    for (auto at = finders.lower_bound(record.id); at != finders.end() && *at <= record.lastInside;
         ++at) {
        for (const auto& [object, since] : records[size_t(*at)].resolvingSeen) {
            if (since < record.beginEvent)
                IsResolving(*object);
        }
        for (const CObject* object : records[size_t(*at)].foundIdle)
            IsResolving(*object);
        for (const Lack* lack : records[size_t(*at)].lacked)
            NoteUndefined(lack->walks, record.begin);
    }
}

// Reuses the rest of the list from `from` on as computed ahead before, where that stands as it
// would be computed now and retrying the formula that last read `lastTry` could change nothing
// over it: none of its blocks is of an object the formula reads or lacks.
bool CLombDoc::CostRun::ReuseRest(ObjectPlace from, const Reads& lastTry) {
    const auto found = restAhead.find(&ObjectAt(from));
    if (found == restAhead.end())
        return false;
    AheadRecord& record = *found->second;
    if (DefinesAny(record, lastTry) || ResolvingSince(from, record.beginEvent) ||
        ForgottenSince(from, record) || !StillValid(record))
        return false;
    HandReads(record);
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
// the object's lacking a block, which its own look-ahead ended (KeepReadsOfNext); otherwise it
// would count as spoiled and be computed again by every look-ahead that meets it.
AheadRecord* CLombDoc::CostRun::LacksOnlyNext(ObjectPlace place, const Reads& lastTry) {
    if (active.empty() || lastTry.undefined.size() != 1 || lastTry.undefined[0].second < 0)
        return nullptr;
    AheadRecord& own = *active.back();
    const int walk = lastTry.undefined[0].second;
    const WalkOrder::Entry& next = Walk().At(walk);
    const bool notedOnlyTheLack =
        own.reads.empty() && !own.dependsOnOthers && own.lacked.size() == 1 &&
        own.lacked[0]->walks == std::vector{walk} && own.resolvingSeen.empty() &&
        own.foundIdle.empty() && !FoundAny(own.id + 1);
    if (own.computing != &ObjectAt(place) || own.spoiled || own.begin != variables.Size() ||
        !notedOnlyTheLack || next.place.list != place.list ||
        next.place.index != place.index + 1 || resolving.contains(next.object))
        return nullptr;
    return &own;
}

// The computation ahead of the formula's object at `place`, where the formula's first step read
// the next object of its list alone and failed on its arithmetic, and the computation has noted
// nothing else and defined nothing: its look-ahead computes that object first. Were it computed
// again once that object has its new block, the first step would read that block, fail as the
// retry over it does, and the look-ahead would reuse that object's computation: the same course.
// So the computation depends on the block its look-ahead gave that object, not on the one its
// first step read (ReadNextAnew); a chain of such formulas, each computed again, otherwise
// hands the reads of every computation inside it to each one around it.
AheadRecord* CLombDoc::CostRun::ReadsOnlyNext(ObjectPlace place, const Reads& lastTry) {
    const int size = ListSize(place);
    if (active.empty() || !lastTry.undefined.empty() || lastTry.values.empty() ||
        place.index + 1 >= size)
        return nullptr;
    AheadRecord& own = *active.back();
    const CObject& next = ObjectAt({place.list, place.index + 1});
    const int walk = Walk().IndexOf(next);
    auto ofNext = [&](const ReadKey& key) { return key.walk == walk; };
    const bool readOnlyNext =
        std::all_of(lastTry.values.begin(), lastTry.values.end(),
                    [&](const Read& read) { return ofNext(read.key); }) &&
        std::all_of(own.reads.begin(), own.reads.end(),
                    [&](const auto& read) { return ofNext(read.first); });
    const bool notedOnlyReads = !own.dependsOnOthers && own.lacked.empty() &&
                                own.resolvingSeen.empty() && own.foundIdle.empty() &&
                                !FoundAny(own.id);
    if (own.computing != &ObjectAt(place) || own.spoiled || own.begin != variables.Size() ||
        !readOnlyNext || !notedOnlyReads || resolving.contains(&next))
        return nullptr;
    own.rereads = walk;
    return &own;
}

// After computing the object at `walk` (-1 for none): where that is the next object and it has a
// new block inside `own`, `own` depends on that block, which its retry reads, rather than on the
// one its first step read. Read inside it, the block is no read from before the computations
// around it.
void CLombDoc::CostRun::ReadNextAnew(AheadRecord& own, int walk) {
    const int next = std::exchange(own.rereads, -1);
    const int passed = std::exchange(own.rereadFailedAt, AheadRecord::kHolds);
    std::vector<ReadWatch>& watches = watchers[size_t(next)];
    if (walk == next && !own.spoiled && variables.Latest(walk) >= own.begin) {
        for (auto& [key, found] : own.reads) {
            if (key.walk == walk)
                found = variables.Find(key);
        }
        for (ReadWatch& watch : watches) {
            if (watch.record == own.id)
                watch.found = own.reads[watch.key];
        }
        return;
    }
    // What it read of the next object stands: as far as blocks defined meanwhile no longer give
    // it, the read fails now.
    if (passed != AheadRecord::kHolds)
        Fail(own.id, passed);
    const int latest = variables.Latest(next);
    const Block& given = variables.At(latest);
    for (size_t i = 0; i < watches.size(); ++i) {
        const ReadWatch watch = watches[i];
        if (watch.record != own.id ||
            Lookup::Of(latest, given, given.values[size_t(watch.key.slot)]) == watch.found)
            continue;
        Fail(own.id, watch.found.block);
        watches.erase(watches.begin() + std::ptrdiff_t(i--));
    }
}

// After the failed retry that followed computing the next object: where that object's
// computation began first inside `own` and is kept, `own` depends on what the retry read of it.
bool CLombDoc::CostRun::KeepReadsOfNext(AheadRecord& own, int walk, const Reads& retried) {
    const auto kept = ahead.find(Walk().At(walk).object);
    if (own.spoiled || kept == ahead.end() || kept->second->begin != own.begin)
        return false;
    for (const Read& read : retried.values) {
        if (read.key.walk == walk && own.reads.try_emplace(read.key, read.found).second)
            Watch(own, read.key, read.found);
    }
    return true;
}

// While its look-ahead computes the next object, `own` does not count as having found it without
// a block: that object's first block would otherwise mark it at once (LacksOnlyNext).
Lack* CLombDoc::CostRun::SetAsideLack(AheadRecord& own) {
    Lack* lack = own.lacked[0];
    lack->records.erase(own.id);
    return lack;
}

// Ends setting the lack aside: `dropped`, `own` depends on what the retry read instead; else it
// found the object without a block after all.
void CLombDoc::CostRun::TakeBackLack(AheadRecord& own, Lack* lack, bool dropped) {
    if (dropped) {
        own.lacked.erase(std::find(own.lacked.begin(), own.lacked.end(), lack));
        return;
    }
    if (lack->filled)
        filled.Raise(own.id, 0);
    else
        lack->records.insert(own.id);
}

// Whether the record defines a block of an object the reads name, as far as a retry over them
// could change; a formula that names what no object publishes, or reads nothing, fails whatever
// is defined.
bool CLombDoc::CostRun::DefinesAny(const AheadRecord& record, const Reads& lastTry) const {
    if (Settled(lastTry))
        return false;
    auto definedIn = [&](int walk) {
        if (size_t(walk) >= blocksOf.size())
            return false;
        const std::vector<int>& blocks = blocksOf[size_t(walk)];
        const auto at = std::lower_bound(blocks.begin(), blocks.end(), record.begin);
        return at != blocks.end() && *at < record.end;
    };
    return std::any_of(lastTry.values.begin(), lastTry.values.end(),
                       [&](const Read& read) { return definedIn(read.key.walk); }) ||
           std::any_of(lastTry.undefined.begin(), lastTry.undefined.end(),
                       [&](const auto& each) { return definedIn(each.second); });
}

// Whether a formula that read `lastTry` fails whatever is defined: it names what no object
// publishes, or reads nothing.
bool CLombDoc::CostRun::Settled(const Reads& lastTry) {
    if (lastTry.values.empty() && lastTry.undefined.empty())
        return true;
    return std::any_of(lastTry.undefined.begin(), lastTry.undefined.end(),
                       [](const auto& each) { return each.second < 0; });
}

void CLombDoc::CostRun::NoteForgotten(const CObject& object, bool spoiled) {
    const ObjectPlace place = Walk().Of(object).place;
    Forgotten& times = forgotten[place.list];
    const int size = ListSize(place);
    for (int added = times.spoiled.Size(); added < size; ++added) {
        times.spoiled.Add();
        times.replaced.Add();
    }
    (spoiled ? times.spoiled : times.replaced).Raise(place.index, int(++events));
}

// Whether a computation ahead of an object of the list from `from` on was forgotten since the
// rest was computed: spoiled since it began, or replaced since it ended.
bool CLombDoc::CostRun::ForgottenSince(ObjectPlace from, const AheadRecord& rest) {
    const auto found = forgotten.find(from.list);
    if (found == forgotten.end())
        return false;
    const int last = found->second.spoiled.Size() - 1;
    return found->second.spoiled.Max(from.index, last) > int(rest.beginEvent) ||
           found->second.replaced.Max(from.index, last) > int(rest.endEvent);
}

// Whether an object of the list at or after `from` has been resolved since `event`: the rest
// computed before would not have left it as it stands.
bool CLombDoc::CostRun::ResolvingSince(ObjectPlace from, uint64_t event) {
    const MaxTree<uint64_t, 0>& places = ResolvingIn(from);
    return places.Max(from.index, places.Size() - 1) > event;
}

MaxTree<uint64_t, 0>& CLombDoc::CostRun::ResolvingIn(ObjectPlace place) {
    MaxTree<uint64_t, 0>& places = resolvingPlaces[place.list];
    for (int added = places.Size(); added < ListSize(place); ++added)
        places.Add();
    return places;
}

namespace {

// Every total of an object's tree: the object's own, then its items' depth first.
template <class Visit> void EachTotals(CostTotals& own, xms& items, Visit visit) {
    visit(own);
    std::vector<xms*> lists{&items};
    while (!lists.empty()) {
        xms* list = lists.back();
        lists.pop_back();
        for (int i = 0; i < list->GetSize(); ++i) {
            visit(list->GetAt(i)->m_totals);
            lists.push_back(&list->GetAt(i)->m_xms);
        }
    }
}

} // namespace

// Computes the object at `place` ahead, or reuses what an earlier computation of it left. An
// object whose own computation is under way, or which the main walk has completed, keeps the
// totals it has: the computation ahead only publishes its blocks.
CalcTask<void> CLombDoc::CostRun::ComputeAhead(ObjectPlace place) {
    const CObject& object = ObjectAt(place);
    if (Reuse(object))
        co_return;
    xm* item = place.list ? place.list->GetAt(place.index) : nullptr;
    zxm* subProject = item ? nullptr : document.m_arrZxm[place.index];
    std::vector<CostTotals> kept;
    if (busy.contains(&object) || Walk().Completed(object, mainCompleted)) {
        EachTotals(item ? item->m_totals : subProject->m_totals,
                   item ? item->m_xms : subProject->m_xms,
                   [&](CostTotals& totals) { kept.push_back(totals); });
    }
    AheadRecord* record = &BeginRecord();
    record->computing = &object;
    {
        Counted busyWithIt(busy, object);
        if (item)
            co_await ItemAhead(*place.list, place.index);
        else
            co_await SubProjectAhead(place.index);
    }
    if (!kept.empty()) {
        auto next = kept.begin();
        EachTotals(item ? item->m_totals : subProject->m_totals,
                   item ? item->m_xms : subProject->m_xms,
                   [&](CostTotals& totals) { totals = *next++; });
    }
    EndRecord(*record);
    // Reused from here on; not while it is under way, nor when it would not be computed alike.
    if (record->spoiled) {
        ahead.erase(&object);
        NoteForgotten(object, true);
        co_return;
    }
    if (!ahead.emplace(&object, record).second) {
        ahead[&object] = record;
        NoteForgotten(object, false);
    }
}

// Begins the record of a computation ahead: what it reads is noted in it from here on.
AheadRecord& CLombDoc::CostRun::BeginRecord() {
    AheadRecord& record = records.emplace_back();
    record.id = static_cast<int>(records.size()) - 1;
    record.foreign = record.id;
    record.beginEvent = ++events;
    filled.Add();
    resolutionEnded.Add();
    idleNowResolving.Add();
    record.begin = variables.Size();
    active.push_back(&record);
    // What is computed ahead is computed again by the main walk, which notes what it keeps.
    fees.FaultWatch().SetListening(false);
    return record;
}

// Ends the record begun last.
void CLombDoc::CostRun::EndRecord(AheadRecord& record) {
    active.pop_back();
    if (!active.empty())
        active.back()->walks.Merge(record.walks);
    fees.FaultWatch().SetListening(active.empty());
    record.end = variables.Size();
    record.lastInside = static_cast<int>(records.size()) - 1;
    record.standsAt = record.end;
    HandOver(record);
    record.ended = true;
    if (record.failedAt != AheadRecord::kHolds)
        DropDead(record);
}

namespace {

// Adds a counted child into its parent: the parent's total by `totalIncrement`, every other
// total by the child's.
void AddInto(CostTotals& to, const CostTotals& from, int64_t totalIncrement) {
    auto add = [](int& sum, int value) { sum = ClampToInt(int64_t{sum} + value); };
    add(to.m_nTotal, ClampToInt(totalIncrement));
    add(to.m_nBuilding, from.m_nBuilding);
    add(to.m_nEquipmentColumn, from.m_nEquipmentColumn);
    add(to.m_nInstall, from.m_nInstall);
    add(to.m_nOther, from.m_nOther);
    add(to.m_nElectrical, from.m_nElectrical);
    add(to.m_nLine, from.m_nLine);
    add(to.m_nCommissioning, from.m_nCommissioning);
    add(to.m_nQuotaLabour, from.m_nQuotaLabour);
    add(to.m_nQuotaMaterial, from.m_nQuotaMaterial);
    add(to.m_nQuotaMachine, from.m_nQuotaMachine);
    add(to.m_nTerrainLabour, from.m_nTerrainLabour);
    add(to.m_nTerrainMaterial, from.m_nTerrainMaterial);
    add(to.m_nTerrainMachine, from.m_nTerrainMachine);
    add(to.m_nPreFeeLabour, from.m_nPreFeeLabour);
    add(to.m_nPreFeeMaterial, from.m_nPreFeeMaterial);
    add(to.m_nPreFeeMachine, from.m_nPreFeeMachine);
    add(to.m_nRegionalLabour, from.m_nRegionalLabour);
    add(to.m_nEquipment, from.m_nEquipment);
    add(to.m_nEquipmentFreight, from.m_nEquipmentFreight);
    add(to.m_nMainEquipment, from.m_nMainEquipment);
    add(to.m_nOtherEquipment, from.m_nOtherEquipment);
    add(to.m_nImportedEquipment, from.m_nImportedEquipment);
    add(to.m_nNewEquipment, from.m_nNewEquipment);
    add(to.m_nMainEquipmentFreight, from.m_nMainEquipmentFreight);
    add(to.m_nOtherEquipmentFreight, from.m_nOtherEquipmentFreight);
    add(to.m_nImportedEquipmentFreight, from.m_nImportedEquipmentFreight);
    add(to.m_nNewEquipmentFreight, from.m_nNewEquipmentFreight);
    add(to.m_nOwnerSupplied, from.m_nOwnerSupplied);
    add(to.m_nInstallMaterial, from.m_nInstallMaterial);
    add(to.m_nPriceDifference, from.m_nPriceDifference);
    add(to.m_nAnnualPriceDifference, from.m_nAnnualPriceDifference);
    to.m_fLabourDays += from.m_fLabourDays;
    to.m_fCommissioningDays += from.m_fCommissioningDays;
}

// The columns that make up a sub-project's total.
int64_t ColumnSum(const CostTotals& t) {
    return int64_t{t.m_nBuilding} + t.m_nEquipmentColumn + t.m_nInstall + t.m_nOther;
}

} // namespace

CostFaults CLombDoc::CalculateCosts() {
    CostRun run(*this);
    // Every object defines one block in the main pass.
    size_t objects = size_t(m_arrZxm.GetSize());
    std::function<void(const xms&)> count = [&](const xms& items) {
        objects += size_t(items.GetSize());
        for (int i = 0; i < items.GetSize(); ++i)
            count(items.GetAt(i)->m_xms);
    };
    for (int k = 0; k < m_arrZxm.GetSize(); ++k)
        count(m_arrZxm[k]->m_xms);
    run.variables.Reserve(objects, size_t(run.Walk().Size()));
    run.blockHiddenBy.reserve(objects);
    run.fees.NoteMissingLinks(m_arrZxm);
    run.Calculate().Run();
    return run.fees.FaultWatch().Faults();
}

CalcTask<void> CLombDoc::CostRun::Calculate() {
    CostFaultWatch& watch = fees.FaultWatch();
    for (int k = 0; k < document.m_arrZxm.GetSize(); ++k) {
        zxm& subProject = *document.m_arrZxm[k];
        CostTotals& t = subProject.m_totals;
        Counted busyWithIt(busy, subProject);
        subProject.ResetTotals();
        co_await List(subProject.m_xms, t, subProject, true);
        if (subProject.m_bExcluded) {
            subProject.ResetTotals();
        } else if (!subProject.m_strFormula.IsEmpty()) {
            subProject.ResetTotals();
            const FormulaOutcome outcome =
                co_await Formula(subProject, subProject.m_strFormula, {nullptr, k});
            if (outcome.number)
                t.m_nTotal = *outcome.number;
            Conclude(outcome, subProject, CostRecordKind::kSubProject, subProject.m_strName,
                     subProject.m_strFormula);
            t.m_nOther = t.m_nTotal;
        }
        t.m_nEquipmentColumn = ClampToInt(int64_t{t.m_nEquipment} + t.m_nEquipmentFreight);
        t.m_nTotal = ClampToInt(ColumnSum(t));
        watch.NoteTotals(CostRecordKind::kSubProject, subProject.m_strName, t);
        DefineBlock(subProject, t, BlockKind::kMain, -1);
        document.m_dTotalCost = t.m_nTotal;
        document.m_docinfo.m_fTotalCost = static_cast<float>(document.m_dTotalCost);
    }
}

CostTotals SubProjectTotals(const zxm& subProject) {
    CostTotals totals = subProject.m_totals;
    if (subProject.m_bExcluded || !subProject.m_strFormula.IsEmpty())
        return totals;
    CostTotals sums;
    for (int i = 0; i < subProject.m_xms.GetSize(); ++i) {
        const xm& item = *subProject.m_xms.GetAt(i);
        if (!item.m_bNoRollUp)
            AddInto(sums, item.m_totals, 0);
    }
    totals.m_nInstallMaterial = sums.m_nInstallMaterial;
    totals.m_nQuotaLabour = sums.m_nQuotaLabour;
    totals.m_nQuotaMaterial = sums.m_nQuotaMaterial;
    totals.m_nQuotaMachine = sums.m_nQuotaMachine;
    totals.m_nTerrainLabour = sums.m_nTerrainLabour;
    totals.m_nTerrainMaterial = sums.m_nTerrainMaterial;
    totals.m_nTerrainMachine = sums.m_nTerrainMachine;
    totals.m_nPreFeeLabour = sums.m_nPreFeeLabour;
    totals.m_nPreFeeMaterial = sums.m_nPreFeeMaterial;
    totals.m_nPreFeeMachine = sums.m_nPreFeeMachine;
    return totals;
}

// The items of a sub-project (`subProjectLevel`: their columns add up to its total) or the
// children of an item (their totals do), each computed depth first and summed into `sums`
// unless it is not summed upward. Gives why the sums are no figure of their own (-1 when they
// are): the first summed item without one.
CalcTask<int> CLombDoc::CostRun::List(xms& items, CostTotals& sums, const CObject& owner,
                                      bool subProjectLevel) {
    int noFigure = -1;
    for (int i = 0; i < items.GetSize(); ++i) {
        xm& item = *items.GetAt(i);
        CostTotals& t = item.m_totals;
        std::optional<Counted> busyWithIt;
        if (!item.IsLeaf() || !item.m_strFormula.IsEmpty())
            busyWithIt.emplace(busy, item);
        item.ResetTotals();
        int itemNoFigure = -1;
        if (item.IsLeaf())
            item.ComputeFeeVariables(fees);
        else
            itemNoFigure = co_await List(item.m_xms, t, item, false);
        if (!item.m_strFormula.IsEmpty()) {
            item.ResetTotals();
            const FormulaOutcome outcome = co_await Formula(item, item.m_strFormula, {&items, i});
            if (outcome.number)
                t.m_nTotal = *outcome.number;
            Conclude(outcome, item, CostRecordKind::kItem, item.m_strName, item.m_strFormula);
            t.m_nOther = t.m_nTotal;
            itemNoFigure = outcome.noFigure;
        }
        fees.FaultWatch().NoteTotals(CostRecordKind::kItem, item.m_strName, t);
        DefineBlock(item, t, BlockKind::kMain, itemNoFigure);
        if (item.m_bNoRollUp)
            continue;
        AddInto(sums, t, subProjectLevel ? ColumnSum(t) : t.m_nTotal);
        const int block = variables.Size() - 1;
        if (noFigure < 0 && variables.At(block).noFigure >= 0)
            noFigure = ReasonReading(owner, block);
    }
    co_return noFigure;
}

// A sub-project computed ahead: by its formula, or by its items even when it is left out of
// the calculation.
CalcTask<void> CLombDoc::CostRun::SubProjectAhead(int j) {
    zxm& subProject = *document.m_arrZxm[j];
    CostTotals& t = subProject.m_totals;
    subProject.ResetTotals();
    int noFigure = -1;
    if (subProject.m_strFormula.IsEmpty()) {
        noFigure = co_await List(subProject.m_xms, t, subProject, true);
    } else {
        const FormulaOutcome outcome =
            co_await Formula(subProject, subProject.m_strFormula, {nullptr, j});
        // A figure its first step gives counts as 0 while it is left out of the calculation.
        if (outcome.number)
            t.m_nTotal = outcome.direct && subProject.m_bExcluded ? 0 : *outcome.number;
        t.m_nOther = t.m_nTotal;
        noFigure = outcome.noFigure;
    }
    DefineBlock(subProject, t, BlockKind::kAhead, noFigure);
}

// An item computed ahead: by its formula (its subtree is not computed), or by its children.
CalcTask<void> CLombDoc::CostRun::ItemAhead(xms& list, int j) {
    xm& item = *list.GetAt(j);
    CostTotals& t = item.m_totals;
    item.ResetTotals();
    if (item.m_strFormula.IsEmpty()) {
        int noFigure = -1;
        if (item.IsLeaf())
            item.ComputeFeeVariables(fees);
        else
            noFigure = co_await List(item.m_xms, t, item, false);
        DefineBlock(item, t, BlockKind::kAhead, noFigure);
        co_return;
    }
    const FormulaOutcome outcome = co_await Formula(item, item.m_strFormula, {&list, j});
    // A figure its first step gives counts as 0 while it is not summed upward.
    if (outcome.number)
        t.m_nTotal = outcome.direct && item.m_bNoRollUp ? 0 : *outcome.number;
    t.m_nOther = t.m_nTotal;
    DefineBlock(item, t, BlockKind::kAheadResult, outcome.noFigure);
}
