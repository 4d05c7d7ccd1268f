// The variables of a running cost calculation. Every object publishes its figures as one block of
// 34 values: its total under its name, and each other figure under its name, a point and a kind.
// Blocks are kept in the order they are defined, an object's later block hiding its earlier ones;
// a formula reads, by each of its names, the object the walk order names by it (WalkOrder::Meant),
// and of that object's blocks the last. The variables also keep what tells the look-ahead memory
// what a later block changed: which block hid which, the blocks each object was given inside
// computations ahead, and the latest block over any run of objects from the first computation
// ahead on; an estimate whose formulas the walk resolves keeps neither of the last two.
// Internal to the model library.
#pragma once

#include "app/model/RangeTrees.h"
#include "app/model/SummaryNames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CObject;
class WalkOrder;
struct CostTotals;

namespace calc {

inline constexpr int kBlockSize = kSummaryBlockSize;

// The variables one object publishes: its name alone for its total, and its name, a point and
// each kind for the other figures.
struct Block {
    int walk = -1;                   // its object's place in the walk order
    const CObject* object = nullptr; // the sub-project or item it belongs to
    // Why its values are no figure of the object's own (an index into the run's reasons), -1
    // when they are; and the cause of that reason (NoFigureReasons::CauseOf), which tells apart
    // two blocks of equal values whose lack of a figure a formula reading them would tell apart.
    int noFigure = -1;
    int cause = -1;
    std::array<double, kBlockSize> values;
};

// Which figures a block publishes of its object's totals.
enum class BlockKind {
    kMain,        // an object the main pass completed
    kAhead,       // an object computed ahead: "人工" without the regional labour adjustment, and
                  // "设备费" its equipment column
    kAheadResult, // a formula item computed ahead: its total, and 0 for every kind
};

// The 34 values of a block of the given kind.
std::array<double, kBlockSize> BlockValues(const CostTotals& totals, BlockKind kind);

// What a read gives: the block it reads (-1 for none), the value, the object it comes from, and
// whether the value is a figure of that object's own, else the cause of its lack of one. Two
// lookups are alike when everything but the block is: a formula reading either takes the same
// course.
struct Lookup {
    int block = -1;
    double value = 0;
    bool figure = true;
    const CObject* object = nullptr;
    int cause = -1;

    static Lookup Of(int block, const Block& given, double value) {
        return {block, value, given.noFigure < 0, given.object, given.cause};
    }
    bool operator==(const Lookup& other) const {
        if ((block < 0) != (other.block < 0))
            return false;
        return block < 0 || (value == other.value && figure == other.figure &&
                             object == other.object && cause == other.cause);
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

// What a formula of `reader` reads by `name`: the object the walk order names by it, and the
// total or the kind of that object; none when no other object publishes the name.
std::optional<ReadKey> ReadKeyOf(const WalkOrder& walk, const CObject& reader,
                                 std::string_view name);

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

    // Whether the formula fails whatever is defined: it names what no object publishes, or reads
    // nothing.
    bool FailsWhateverIsDefined() const {
        if (values.empty() && undefined.empty())
            return true;
        for (const auto& each : undefined) {
            if (each.second < 0)
                return true;
        }
        return false;
    }
};

// When a block is defined, which tells what the look-ahead memory may later ask of it.
enum class DefinedWhile {
    kWalkAlone, // no computation ahead has begun yet: every record begins after it
    kWalk,      // outside a computation ahead, after one began
    kAhead,     // inside a computation ahead
};

// The blocks of a running calculation in the order of definition.
class CalcVariables {
public:
    // Room for a calculation over `objects` objects in the walk order, and for the block each
    // defines in the main walk.
    void Reserve(size_t objects) {
        m_blocks.reserve(objects);
        m_hiddenBy.reserve(objects);
        m_latest.assign(objects, -1);
    }

    int Size() const { return static_cast<int>(m_blocks.size()); }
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
    int Define(Block block, DefinedWhile when) {
        const int index = Size();
        const int walk = block.walk;
        const int previous = std::exchange(m_latest[size_t(walk)], index);
        m_blocks.push_back(std::move(block));
        if (previous >= 0)
            m_hiddenBy[size_t(previous)] = index;
        m_hiddenBy.push_back(-1);
        // A block from before the first record is older than every record's end, so it never
        // decides whether a tail still stands (LatestOver); only a record's own blocks answer
        // which objects it defined (DefinedIn).
        if (when == DefinedWhile::kWalkAlone)
            return previous;
        while (m_definedAt.Size() <= walk)
            m_definedAt.Add();
        m_definedAt.Raise(walk, index);
        if (when != DefinedWhile::kAhead)
            return previous;
        if (m_blocksOf.size() <= size_t(walk))
            m_blocksOf.resize(m_latest.size());
        m_blocksOf[size_t(walk)].push_back(index);
        return previous;
    }

    // The block that hid `block` under its object, -1 while it is the latest.
    int HiddenBy(int block) const { return m_hiddenBy[size_t(block)]; }

    // Whether the object at `walk` has a block among blocks `first` up to `end` (not included),
    // blocks a computation ahead defined.
    bool DefinedIn(int walk, int first, int end) const;

    // The latest block of any object at walk indices `first` to `last` defined since the first
    // computation ahead began, -1 for none.
    int LatestOver(int first, int last) const {
        last = std::min(last, m_definedAt.Size() - 1);
        return first <= last ? m_definedAt.Max(first, last) : -1;
    }

    // Whether every read still gives what it gave: a formula that failed then fails again.
    bool Unchanged(const Reads& reads) const;

    // Whether any of the objects at `walks` is without a block, or is none (-1).
    bool AnyUndefined(const std::vector<int>& walks) const;

private:
    std::vector<Block> m_blocks;
    std::vector<int> m_latest;   // by walk index
    std::vector<int> m_hiddenBy; // by block
    // By walk index: the blocks defined inside computations ahead, ascending, and the latest block
    // since the first began. Both grow as the objects they are asked about get blocks.
    std::vector<std::vector<int>> m_blocksOf;
    RisingMaxima m_definedAt;
};

} // namespace calc
