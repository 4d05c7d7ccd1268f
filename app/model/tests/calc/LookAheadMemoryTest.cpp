// The parts of the look-ahead memory through their own interfaces: what each keeps of a record,
// and when it says a record no longer stands. A wrong answer reuses a computation that computing
// afresh would not repeat, and a figure changes; the calculation's tests find that only when some
// estimate happens to take the road. The objects are four sub-projects, walked in their order.
#include "CalcFixtures.h"

#include "app/model/AheadMemory.h"
#include "app/model/AheadRecord.h"
#include "app/model/CalcVariables.h"
#include "app/model/CostLists.h"
#include "app/model/Lacks.h"
#include "app/model/NoFigure.h"
#include "app/model/ReadWatches.h"
#include "app/model/Resolutions.h"
#include "app/model/WalkOrder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lookahead_memory_test {

using namespace calc;

// The four sub-projects, their walk and the blocks of a calculation.
struct World {
    World() {
        for (const char* name : {"甲", "乙", "丙", "丁"})
            SubProject(doc, name);
        walk.emplace(doc);
        lists.emplace(doc);
        variables.Reserve(size_t(walk->Size()));
    }

    const CObject& Object(int walkIndex) const { return *walk->At(walkIndex).object; }

    // A block of the object at `walkIndex` whose total is `total`.
    Block BlockOf(int walkIndex, double total) const {
        Block block;
        block.walk = walkIndex;
        block.object = &Object(walkIndex);
        block.values.fill(0);
        block.values[0] = total;
        return block;
    }

    // The total of the object at `walkIndex`, as a formula step reads it now.
    Lookup TotalOf(int walkIndex) const { return variables.Find({walkIndex, 0}); }

    CLombDoc doc;
    std::optional<WalkOrder> walk;
    std::optional<CostLists> lists;
    CalcVariables variables;
};

// Lacks: records begun and ended by hand, blocks defined as the memory defines them.
struct LacksWorld : World {
    AheadRecord& Begin() {
        AheadRecord& record = records.Begin(variables.Size(), &Object(0));
        lacks.AddRecord();
        return record;
    }
    void End(AheadRecord& record) { records.End(record, variables.Size()); }
    void Define(int walkIndex) {
        if (variables.Define(BlockOf(walkIndex, 1), DefinedWhile::kWalk) < 0)
            lacks.Fill(walkIndex);
    }

    AheadRecords records;
    Lacks lacks{variables, records, 4};
};

class LacksTest : public ::testing::Test, protected LacksWorld {};

TEST_F(LacksTest, ARecordIsOvertakenOnceEveryObjectItFoundWithoutABlockHasOne) {
    AheadRecord& outer = Begin();
    AheadRecord& inner = Begin();
    lacks.Note({2, 3});
    End(inner);
    End(outer);
    AheadRecord& later = Begin();
    End(later);
    EXPECT_TRUE(lacks.FoundAny(inner));
    EXPECT_FALSE(lacks.FoundAny(outer)) << "found inside it, kept with the record that found it";

    Define(2);
    EXPECT_FALSE(lacks.LackFilled(inner)) << "丁 has no block yet: the step fails as it did";
    Define(3);
    EXPECT_TRUE(lacks.LackFilled(inner));
    EXPECT_TRUE(lacks.LackFilled(outer)) << "it went by what the record begun inside it found";
    EXPECT_FALSE(lacks.LackFilled(later));
}

TEST_F(LacksTest, WhatARecordFoundIsKeptOnlyWhereABlockCouldChangeIt) {
    AheadRecord& record = Begin();
    lacks.Note({-1, 2}); // a name no object publishes: the step fails whatever is defined
    EXPECT_FALSE(lacks.FoundAny(record));
    lacks.Note({2});
    EXPECT_TRUE(lacks.FoundOnly(record, 2));
    EXPECT_FALSE(lacks.FoundOnly(record, 3));
    lacks.Note({2}); // once
    EXPECT_TRUE(lacks.FoundOnly(record, 2));
    lacks.Note({3});
    EXPECT_FALSE(lacks.FoundOnly(record, 2));
    End(record);
}

// A lack set aside while the look-ahead computes the object: given back, the record found the
// object without a block after all; dropped, it depends on what it read of the object instead.
TEST_F(LacksTest, ALackSetAsideCountsOnlyWhenItIsGivenBack) {
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "given back");
        const int object = dropped ? 3 : 2;
        AheadRecord& record = Begin();
        lacks.Note({object});
        lacks.SetAsideOnlyLack(record);
        Define(object);
        EXPECT_FALSE(lacks.LackFilled(record));
        lacks.TakeBackLack(record, dropped);
        End(record);
        EXPECT_EQ(lacks.LackFilled(record), !dropped);
        EXPECT_EQ(lacks.FoundAny(record), !dropped);
    }
}

// Watched reads: a record that read the total of 甲 from before it began.
struct ReadWatchesWorld : World {
    ReadWatchesWorld() { Define(0, 10); }

    AheadRecord& Begin() {
        AheadRecord& record = records.Begin(variables.Size(), &Object(1));
        watches.AddRecord();
        return record;
    }
    void End(AheadRecord& record) {
        records.End(record, variables.Size());
        watches.Ended(record);
    }
    void Define(int walkIndex, double total) {
        const int block = variables.Size();
        variables.Define(BlockOf(walkIndex, total), DefinedWhile::kWalk);
        watches.FailReadsChangedBy(walkIndex, block);
    }
    void Read(int walkIndex) { watches.Note({walkIndex, 0}, TotalOf(walkIndex)); }

    AheadRecords records;
    ReadWatches watches{variables, records, 4};
};

class ReadWatchesTest : public ::testing::Test, protected ReadWatchesWorld {};

TEST_F(ReadWatchesTest, AReadHoldsWhileTheObjectsLaterBlocksGiveTheSame) {
    AheadRecord& outer = Begin();
    Define(2, 5); // inside the outer record, before the inner began
    AheadRecord& inner = Begin();
    Read(0);
    Read(2);
    End(inner);
    // The outer record depends on what the inner read from before the outer began.
    watches.Depend(outer, inner, outer.FirstBlock());
    End(outer);
    EXPECT_FALSE(watches.ReadNothing(inner));
    EXPECT_FALSE(watches.ReadNothing(outer));

    Define(2, 6);
    EXPECT_FALSE(watches.Holds(inner));
    EXPECT_TRUE(watches.Holds(outer)) << "丙's block was the outer record's own";
    Define(0, 10);
    EXPECT_TRUE(watches.Holds(outer)) << "甲's new block gives the same";
    Define(0, 11);
    EXPECT_FALSE(watches.Holds(outer));
    EXPECT_TRUE(watches.FailedBefore(outer, 1));
}

TEST_F(ReadWatchesTest, ADependentOfARecordThatFailedFailsAtOnce) {
    AheadRecord& first = Begin();
    Read(0);
    End(first);
    Define(0, 11);
    ASSERT_FALSE(watches.Holds(first));
    AheadRecord& reusing = Begin();
    watches.Depend(reusing, first, reusing.FirstBlock());
    EXPECT_FALSE(watches.Holds(reusing));
    End(reusing);
}

TEST_F(ReadWatchesTest, ReadsOfBlocksDefinedInsideARecordAreNotItsToWatch) {
    AheadRecord& record = Begin();
    Define(2, 5);
    Read(2);
    EXPECT_TRUE(watches.ReadNothing(record));
    Read(0);
    EXPECT_TRUE(watches.ReadOnly(record, 0));
    EXPECT_FALSE(watches.ReadOnly(record, 2));
    End(record);
}

// A look-ahead that reads the next object anew: a block of it defined meanwhile does not end the
// record's read; afterwards the record depends on the block its retry reads, or, where the next
// object got no block inside it, on what it read before.
TEST_F(ReadWatchesTest, AnObjectReadAnewIsJudgedByTheBlockTheRetryReads) {
    Define(1, 20);
    for (const bool anew : {true, false}) {
        SCOPED_TRACE(anew ? "read anew" : "read as before");
        AheadRecord& record = Begin();
        watches.DependOnRead(record, {1, 0}, TotalOf(1));
        watches.WillReadAnew(record, 1);
        Define(1, 21);
        EXPECT_TRUE(watches.Holds(record));
        if (anew)
            watches.ReadAnew(record);
        else
            watches.KeepFirstRead(record);
        EXPECT_EQ(watches.Holds(record), anew);
        if (anew) {
            Define(1, 21);
            EXPECT_TRUE(watches.Holds(record));
            Define(1, 22);
            EXPECT_FALSE(watches.Holds(record));
        }
        End(record);
    }
}

// Resolutions: 甲 being resolved, and what the computations ahead found of it and of 乙.
struct ResolutionsWorld : World {
    AheadRecord& Begin() {
        AheadRecord& record = records.Begin(variables.Size(), &Object(3));
        resolutions.AddRecord();
        return record;
    }
    void End(AheadRecord& record) { records.End(record, variables.Size()); }

    AheadRecords records;
    Resolutions resolutions{*walk, *lists, records};
};

class ResolutionsTest : public ::testing::Test, protected ResolutionsWorld {};

TEST_F(ResolutionsTest, AskingChangesNothingAndNotingKeepsWhatWasFound) {
    AheadRecord& record = Begin();
    {
        Resolutions::Scope resolving(resolutions, Object(0));
        EXPECT_TRUE(resolutions.IsResolving(Object(0)));
        EXPECT_FALSE(resolutions.IsResolving(Object(1)));
        EXPECT_FALSE(resolutions.FoundAny(record));
        resolutions.NoteFound(Object(0)); // its resolution began inside the record: nothing
        EXPECT_FALSE(resolutions.FoundAny(record));
        resolutions.NoteFound(Object(1));
        EXPECT_TRUE(resolutions.FoundAny(record));
    }
    End(record);
    EXPECT_TRUE(resolutions.AsSeen(record));
}

// A record stands as it found the resolutions while each it found under way goes on and none it
// found idle has begun: the outer record goes by what the inner found.
TEST_F(ResolutionsTest, ARecordStandsWhileTheResolutionsItWentByStandAsFound) {
    auto outerScope = std::make_unique<Resolutions::Scope>(resolutions, Object(0));
    AheadRecord& outer = Begin();
    AheadRecord& inner = Begin();
    resolutions.NoteFound(Object(0));
    resolutions.NoteFound(Object(1));
    End(inner);
    End(outer);
    EXPECT_TRUE(resolutions.AsSeen(inner));
    EXPECT_TRUE(resolutions.AsSeen(outer));
    {
        Resolutions::Scope resolving(resolutions, Object(1));
        EXPECT_FALSE(resolutions.AsSeen(inner)) << "乙, found idle, is being resolved";
        EXPECT_FALSE(resolutions.AsSeen(outer));
        EXPECT_TRUE(resolutions.BeingResolvedSince({nullptr, 0}, inner.BeganAt()));
        EXPECT_FALSE(resolutions.BeingResolvedSince({nullptr, 2}, inner.BeganAt()))
            << "丙 on: none";
    }
    EXPECT_TRUE(resolutions.AsSeen(outer)) << "乙 is idle again";
    { Resolutions::Scope again(resolutions, Object(0)); }
    EXPECT_TRUE(resolutions.AsSeen(outer)) << "a resolution of 甲 nested in the one found";
    outerScope.reset();
    EXPECT_FALSE(resolutions.AsSeen(inner)) << "甲's resolution, found under way, has ended";
    EXPECT_FALSE(resolutions.AsSeen(outer));
}

// Causes: two values without a figure read alike only where their causes are the same, which is
// where a formula reading either would take the same course and be told in the same words.
struct CausesWorld : World {
    // A block of the object at `walkIndex` without a figure, for the reason at `noFigure`.
    int Define(int walkIndex, int noFigure) {
        Block block = BlockOf(walkIndex, 0);
        block.noFigure = noFigure;
        block.cause = reasons.CauseOf(noFigure);
        variables.Define(std::move(block), DefinedWhile::kAhead);
        return variables.Size() - 1;
    }
    int Fails(int walkIndex) {
        return reasons.Add({NoFigure::Kind::kFails, -1, &Object(walkIndex), {}, -1});
    }
    int WaitsFor(int walkIndex) {
        return reasons.Add({NoFigure::Kind::kWaitsFor, -1, &Object(walkIndex), {}, -1});
    }
    // Why 甲, or 丙, has no figure of its own, having read the block.
    int JiaReading(int block) { return reasons.CauseOf(reasons.Reading(Object(0), block)); }
    int BingReading(int block) { return reasons.CauseOf(reasons.Reading(Object(2), block)); }

    NoFigureReasons reasons{variables, *walk, *lists};
};

TEST(NoFigureReasons, TwoReasonsShareACauseExactlyWhereWhatTheyComeDownToIsTheSame) {
    CausesWorld t;
    // 乙 and 丁 each wait for 甲, twice for 乙: read by 甲, they are circles through 乙 or 丁.
    const int yi = t.Define(1, t.WaitsFor(0));
    const int yiAgain = t.Define(1, t.WaitsFor(0));
    const int ding = t.Define(3, t.WaitsFor(0));
    EXPECT_EQ(t.JiaReading(yi), t.JiaReading(yiAgain)) << "甲 → 乙 → 甲 both";
    EXPECT_NE(t.JiaReading(yi), t.JiaReading(ding)) << "甲 → 乙 → 甲 and 甲 → 丁 → 甲";
    EXPECT_EQ(t.BingReading(yi), t.BingReading(yiAgain));
    EXPECT_NE(t.BingReading(yi), t.BingReading(ding))
        << "read by 甲 in turn, 丙 would be in the circle 甲 → 丙 → 乙 or 甲 → 丙 → 丁";
    // 乙 and 丁 each read what fails, 甲's formula or 丙's: what they passed on the way is told of
    // no formula after them.
    EXPECT_EQ(t.BingReading(t.Define(1, t.Fails(0))), t.BingReading(t.Define(3, t.Fails(0))));
    EXPECT_NE(t.BingReading(t.Define(1, t.Fails(0))), t.BingReading(t.Define(1, t.Fails(2))));
}

// The memory: a computation ahead of 丙 that read 甲's total, kept and reused.
struct MemoryWorld : World {
    MemoryWorld() { memory.Define(BlockOf(0, 10)); }

    // A formula step that read 甲's total, one that found 丁 without a block, and one that did
    // both.
    Reads ReadingJia() const { return {{{"甲", {0, 0}, TotalOf(0)}}, {}}; }
    static Reads LackingDing() { return {{}, {{"丁", 3}}}; }
    Reads ReadingJiaLackingDing() const { return {ReadingJia().values, LackingDing().undefined}; }

    // Computes 丙 ahead over a step that read `step` and gives `total`.
    int ComputeAhead(double total, const Reads& step) {
        const int record = memory.BeginComputation(Object(2));
        memory.NoteStep(step);
        memory.Define(BlockOf(2, total));
        memory.End(record);
        memory.KeepForReuse(Object(2), record);
        return record;
    }

    AheadMemory memory{variables, *walk, *lists};
};

class AheadMemoryTest : public ::testing::Test, protected MemoryWorld {};

TEST_F(AheadMemoryTest, AKeptComputationIsReusedAndItsBlocksStandAgainAsTheLatest) {
    ComputeAhead(7, ReadingJia());
    memory.Define(BlockOf(2, 9)); // the walk's own block hides it
    ASSERT_EQ(TotalOf(2).value, 9);
    EXPECT_TRUE(memory.Reinstate(Object(2)));
    EXPECT_EQ(TotalOf(2).value, 7);
    EXPECT_FALSE(memory.Reinstate(Object(1))) << "never computed ahead";
    memory.Forget(Object(2));
    EXPECT_FALSE(memory.Reinstate(Object(2)));
}

// Each thing a computation went by, once changed, keeps it from being reused.
TEST(AheadMemory, AComputationIsNotReusedOnceWhatItWentByHasChanged) {
    struct Case {
        const char* change;
        Reads (*step)(const MemoryWorld&);
        std::function<void(MemoryWorld&)> make;
    };
    const Case cases[] = {
        {"甲 gives another total", [](const MemoryWorld& t) { return t.ReadingJia(); },
         [](MemoryWorld& t) { t.memory.Define(t.BlockOf(0, 11)); }},
        {"丁, found without a block, has one",
         [](const MemoryWorld&) { return MemoryWorld::LackingDing(); },
         [](MemoryWorld& t) { t.memory.Define(t.BlockOf(3, 1)); }},
        // What the formula does next goes by what its other names gave.
        {"甲, read by a step that lacked 丁, gives another total",
         [](const MemoryWorld& t) { return t.ReadingJiaLackingDing(); },
         [](MemoryWorld& t) { t.memory.Define(t.BlockOf(0, 11)); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.change);
        MemoryWorld t;
        t.ComputeAhead(7, each.step(t));
        EXPECT_TRUE(t.memory.Reinstate(t.Object(2)));
        each.make(t);
        EXPECT_FALSE(t.memory.Reinstate(t.Object(2)));
    }
}

// A computation of 丁 that reinstated the computation of 丙 from before it began, itself or in a
// rest of a list inside it: computed again, it would reinstate 丙's computation again, so
// reinstated once a later block of 丙 hides that one's, it makes 丙's block the latest again.
TEST(AheadMemory, AReinstatedComputationGivesTheBlocksOfThoseItReinstatedAgain) {
    for (const int rests : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "reinstated in the rest " << rests << " deep");
        MemoryWorld t;
        t.ComputeAhead(7, t.ReadingJia());
        const int outer = t.memory.BeginComputation(t.Object(3));
        std::vector<int> inside;
        for (int rest = 0; rest < rests; ++rest)
            inside.push_back(t.memory.BeginRest());
        EXPECT_TRUE(t.memory.Reinstate(t.Object(2)));
        for (auto rest = inside.rbegin(); rest != inside.rend(); ++rest)
            t.memory.End(*rest);
        t.memory.Define(t.BlockOf(3, 1));
        t.memory.End(outer);
        t.memory.KeepForReuse(t.Object(3), outer);

        t.memory.Define(t.BlockOf(2, 9)); // the walk's own block of 丙
        ASSERT_TRUE(t.memory.Reinstate(t.Object(3)));
        EXPECT_EQ(t.TotalOf(2).value, 7);
        EXPECT_EQ(t.TotalOf(3).value, 1);
    }
}

// A rest of the list from 乙 on that defined no block of its own, only reinstating 丙's
// computation, which read 甲: a computation of 丁 begun right after it, with the same first block,
// that reinstates the rest depends on what it read all the same, and once 甲 gives another total it
// is not reused.
TEST_F(AheadMemoryTest, AComputationThatReinstatedARestDependsOnItsReadsThoughNoBlockLiesBetween) {
    ComputeAhead(7, ReadingJia());
    const int rest = memory.BeginRest();
    ASSERT_TRUE(memory.Reinstate(Object(2)));
    memory.End(rest);
    memory.EndRest(Object(1), rest, true);
    const int record = memory.BeginComputation(Object(3));
    ASSERT_TRUE(memory.ReinstateRest({nullptr, 1}, Reads{}));
    memory.Define(BlockOf(3, 1));
    memory.End(record);
    memory.KeepForReuse(Object(3), record);
    ASSERT_TRUE(memory.Reinstate(Object(3)));
    memory.Define(BlockOf(0, 11));
    EXPECT_FALSE(memory.Reinstate(Object(3)));
}

// A computation's look-ahead computed 丙, or left it, by whether it was being resolved: it is
// not reused while 丙 is being resolved by a resolution begun since it began, which would have it
// left; one under way all along was so as it was computed.
TEST_F(AheadMemoryTest, AComputationIsNotReusedWhileAnObjectItsLookAheadWentByIsBeingResolved) {
    auto along = std::make_unique<AheadMemory::Resolving>(memory, Object(1));
    const int record = memory.BeginComputation(Object(3));
    memory.NoteLooked(1);
    memory.NoteLooked(2);
    memory.Define(BlockOf(3, 1));
    memory.End(record);
    memory.KeepForReuse(Object(3), record);
    EXPECT_TRUE(memory.Reinstate(Object(3))) << "乙 was being resolved as it was computed";
    {
        AheadMemory::Resolving resolving(memory, Object(2));
        EXPECT_FALSE(memory.Reinstate(Object(3)));
    }
    EXPECT_TRUE(memory.Reinstate(Object(3)));
    along.reset();
    {
        AheadMemory::Resolving again(memory, Object(1));
        EXPECT_FALSE(memory.Reinstate(Object(3))) << "乙's resolution ended and another began";
    }
}

// A computation whose own blocks changed what it read would take another course computed again:
// it is spoiled and never kept.
TEST_F(AheadMemoryTest, AComputationThatChangedWhatItReadIsNeverReused) {
    const int record = memory.BeginComputation(Object(2));
    memory.NoteStep(ReadingJia());
    memory.Define(BlockOf(0, 12));
    memory.Define(BlockOf(2, 7));
    memory.End(record);
    EXPECT_TRUE(memory.IsSpoiled(record));
    memory.KeepForReuse(Object(2), record);
    EXPECT_FALSE(memory.Reinstate(Object(2)));
}

// 丁's computation holds 丙's, which holds 乙's; 乙's reads 甲 from before all three began, then
// gives 甲 another total. 乙's computation, and 丙's around it, are spoiled; 丁's, computed again,
// would read 甲's new total too, so it is spoiled as well, though 丙's stood between.
TEST_F(AheadMemoryTest, ASpoiledComputationHandsOnWhatWasReadThroughIt) {
    const int outer = memory.BeginComputation(Object(3));
    const int middle = memory.BeginComputation(Object(2));
    const int inner = memory.BeginComputation(Object(1));
    memory.NoteStep(ReadingJia());
    memory.Define(BlockOf(0, 11));
    memory.Define(BlockOf(1, 1));
    memory.End(inner);
    memory.Define(BlockOf(2, 2));
    memory.End(middle);
    memory.Define(BlockOf(3, 3));
    memory.End(outer);
    EXPECT_TRUE(memory.IsSpoiled(inner));
    EXPECT_TRUE(memory.IsSpoiled(middle));
    EXPECT_TRUE(memory.IsSpoiled(outer));
    memory.KeepForReuse(Object(3), outer);
    EXPECT_FALSE(memory.Reinstate(Object(3)));
}

} // namespace lookahead_memory_test
