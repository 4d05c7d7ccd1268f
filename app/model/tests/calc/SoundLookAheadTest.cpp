// Estimates on which the walk once gave what computing afresh does not, each reduced from one of
// calc_figures' random estimates (named by its seed) to the few objects that show the fault. Every
// figure and fault text is compared with the plain recursion of ReferenceCalculation.h, and the
// figure or text that went wrong is stated as well.
//
// An estimate is written as an outline: one line per object, a sub-project at the margin and each
// item one blank further in than its parent; "name = formula" for a formula object, and "不汇总"
// after an item that is not summed upward. The items have no quota rows, and every figure comes
// from the formulas, but for an item with "人工 n" after its name: one quota row of labour n,
// priced by a fee table with a labour adjustment of 5 % and a regional one of 10 %, as in
// calc_figures' random estimates.
#include "SameAsReference.h"

#include "bench/calc/RandomEstimates.h"

#include "app/model/CostFaults.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace sound_lookahead_test {

std::unique_ptr<CLombDoc> FromOutline(const std::string& outline) {
    auto doc = std::make_unique<CLombDoc>();
    std::vector<xms*> parents; // the list each depth's items go into
    std::istringstream lines(outline);
    for (std::string line; std::getline(lines, line);) {
        const size_t depth = line.find_first_not_of(' ');
        if (depth == std::string::npos)
            continue;
        std::istringstream words(line.substr(depth));
        std::string name;
        std::string word;
        std::string formula;
        bool noRollUp = false;
        float labour = -1;
        words >> name;
        while (words >> word) {
            if (word == "=")
                words >> formula;
            else if (word == "不汇总")
                noRollUp = true;
            else if (word == "人工")
                words >> labour;
        }
        if (depth == 0) {
            zxm* subProject = new zxm(doc->m_nNextZxmId++, "", name.c_str(), 0, formula.c_str());
            doc->m_arrZxm.Add(subProject);
            parents.assign(1, &subProject->m_xms);
            continue;
        }
        xm* item = new xm(doc->m_nNextXmId++, name.c_str());
        item->m_strFormula = formula.c_str();
        item->m_bFormula = !formula.empty();
        item->m_bNoRollUp = noRollUp;
        if (labour >= 0) {
            if (doc->m_arrQfb.GetSize() == 0)
                doc->m_arrQfb.Add(bench::RandomEstimateFees());
            de* row = new de(0, "YX1-1", "quota");
            row->m_fQuantity = 1;
            row->m_fLabourPrice = labour;
            item->m_arrDe.Add(row);
            item->m_nQfbId = 1;
        }
        parents.resize(depth);
        parents.back()->Add(item);
        parents.push_back(&item->m_xms);
    }
    return doc;
}

// The reason the calculation gives for the formula `formula` of an object named `record`.
std::string ReasonFor(const CostFaults& faults, const std::string& record,
                      const std::string& formula) {
    for (const CostFault& fault : faults.Kept()) {
        const auto* failing = std::get_if<FailingSummaryFormula>(&fault);
        if (failing && failing->record.str() == record && failing->formula.str() == formula)
            return failing->reason.str();
    }
    return "(not named)";
}

struct Reduced {
    const char* seed;
    const char* outline;
    size_t faults; // the formulas left without a figure
    // A formula, and the reason it is named with ("(not named)": it has a figure).
    const char* record;
    const char* formula;
    const char* reason;
};

void PrintTo(const Reduced& c, std::ostream* out) {
    *out << "random estimate " << c.seed << ", reduced";
}

std::string SeedName(const testing::TestParamInfo<Reduced>& info) {
    return std::string("Seed") + info.param.seed;
}

void ExpectAsComputedAfresh(const Reduced& c) {
    reference::ExpectSameAsReference([&] { return FromOutline(c.outline); });
    std::unique_ptr<CLombDoc> doc = FromOutline(c.outline);
    const CostFaults faults = doc->CalculateCosts();
    EXPECT_EQ(faults.Count(), c.faults);
    EXPECT_EQ(ReasonFor(faults, c.record, c.formula), c.reason);
}

// A step that lacks a name still read the others, and what the formula does next depends on
// them: a computation whose step read a block that has changed since is not reused.
class ReadsOfAStepThatLacksAName : public testing::TestWithParam<Reduced> {};

TEST_P(ReadsOfAStepThatLacksAName, AreWatched) {
    ExpectAsComputedAfresh(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    ReusedComputation, ReadsOfAStepThatLacksAName,
    testing::Values(
        // The walk named the 子三 of the second 丁 failing, which computing afresh resolves.
        Reduced{"6529", R"(
丁
 子一 = 无
  子三 = 子三.安装
 甲.安装 = 无
  子一
   子二 = 丁
 乙 = 无/子一.设备费
丁
 子三 = 子二
)",
                5, "子三", "子二", "(not named)"},
        // The walk named the item 丙 failing, which computing afresh resolves.
        Reduced{"23378", R"(
丙 = 无
甲 = 丁.人工
甲 = 无
 子一 = 甲
丙
 丁 = 无
 甲 = 丙.其它+无
  丙 = 子一
)",
                5, "丙", "子一", "(not named)"},
        // The walk named 子三 failing, in a circle through 甲 and 乙 that computing afresh does
        // not meet.
        Reduced{"89894", R"(
甲
 乙 = 乙.其它+丙
丙
 丙 = 无
 丙 = 无*甲.安装
乙
 子三 = 甲.其它
)",
                3, "子三", "甲.其它", "(not named)"},
        // The item 子三 under 甲 totalled 1 by the walk and 0 computed afresh. It reads the other
        // 子三 computed ahead, which, not summed upward, counts 0 where its first step gives the
        // number; whether it did went by a block of 丁 that had changed since.
        Reduced{"10651", R"(
乙 = 无
 子一 = 乙.安装
 甲.安装 = 无
 甲 = 丁.其它+无
  子三 = 子三
乙
 子三 = 1+丁 不汇总
 丁 = 甲.安装-子一
)",
                5, "子三", "子三",
                "它用到的“子三”要用到“甲”，而“甲”的计算公式无法计算，只能按 0 计算"}),
    SeedName);

// A computation reinstated leaves what computing it again would, for it and for every computation
// inside it: a computation it reinstated from before it began makes its blocks the latest again
// as well, wherever inside it that happened, the first rest of its look-ahead included.
class AReinstatedComputation : public testing::TestWithParam<Reduced> {};

TEST_P(AReinstatedComputation, LeavesWhatComputingItAgainWould) {
    ExpectAsComputedAfresh(GetParam());
}

// Seed 346125 of the run from 313131 on. The item 子三 under 甲 reads the later 子三 through the
// block computing 甲's look-ahead gives it: 定额人工 400 with the labour adjustment of 20 and
// without the regional one, 420. The walk totalled it 462, the later 子三's own figure: where 甲
// was computed ahead a second time, its look-ahead's first rest had reinstated the computation of
// the later 子三, whose block reinstating 甲 then left out.
TEST(ReusedComputation, AReinstatedComputationGivesTheBlocksOfThoseItReinstatedAgain) {
    std::unique_ptr<CLombDoc> doc = FromOutline(R"(
丁
 子二
  甲 = 无
   子三 = 子三.人工
   子二 = 子二+甲
  子三 人工 400
)");
    doc->CalculateCosts();
    const xm& read = *doc->m_arrZxm[0]->m_xms.GetAt(0)->m_xms.GetAt(0)->m_xms.GetAt(0);
    EXPECT_EQ(read.m_totals.m_nTotal, 420) << "462: the later 子三's own figure";
}

INSTANTIATE_TEST_SUITE_P(ReusedComputation, AReinstatedComputation,
                         testing::Values(Reduced{"346125", R"(
丁
 子二
  甲 = 无
   子三 = 子三.人工
   子二 = 子二+甲
  子三 人工 400
)",
                                                 2, "子三", "子三.人工", "(not named)"}),
                         SeedName);

// A read of a value without a figure holds only while the whole cause of that stays the same: a
// circle by its members, a wait by what waits, a failing formula by that formula. Any two
// circles once compared alike, and a computation that read one was reused over the other.
class AReadWithoutAFigure : public testing::TestWithParam<Reduced> {};

TEST_P(AReadWithoutAFigure, HoldsWhileItsCauseStaysTheSame) {
    ExpectAsComputedAfresh(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    ReusedComputation, AReadWithoutAFigure,
    testing::Values(
        // Seed 366708 of the run from 313131 on. 子一 reads 子二, which reads 丁, which reads 丙,
        // which sums 甲, which reads 子一: 子一 is a member of the circle. The walk said of 子一
        // "它用到的“子二”处在计算公式的循环引用中：甲 → 丙 → 甲", and of 甲 "计算公式循环引用：
        // 甲 → 丙 → 甲": it reused the computation of 丁 whose read of 丙 carried another circle.
        Reduced{"366708", R"(
乙
 乙 = 乙+丙+丁
丙
 甲 = 子一+丙
乙
 子一 = 子二
 子二 = 丁
  丁 = 丙
)",
                3, "子一", "子二", "计算公式循环引用：子一 → 子二 → 丁 → 丙 → 甲 → 子一"}),
    SeedName);

// A rest of a list stands for that rest computed to the end of the list: a look-ahead that
// stopped at the last object its formula's arithmetic read keeps no rest, nor does one whose
// retry succeeded.
class ARestOfAList : public testing::TestWithParam<Reduced> {};

TEST_P(ARestOfAList, IsReusedOnlyWhereItWasComputedToTheEnd) {
    ExpectAsComputedAfresh(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    ReusedComputation, ARestOfAList,
    testing::Values(
        // Seed 1418552 of the run from 1000001 on. The first 丙 reads 乙 and fails on its
        // arithmetic, so its look-ahead computes 乙 and no further; the rest from 乙 on it kept
        // was reinstated by 丁's look-ahead as the rest of the sub-projects, and the second 丙,
        // whose formula needs the item 子一 under 子三 and through it 丁, was never computed
        // there. The walk named a circle, "计算公式循环引用：子一 → 子三 → 子一 → 子一", where
        // computing afresh finds 丁's formula failing.
        Reduced{"1418552", R"(
甲 = 无
丁 = 无
 子一 = 子三
丙 = 乙+
 子三
  子一 = 丁+子一
乙
丙 = 子一
)",
                4, "子一", "子三",
                "它用到的“子三”要用到“丁”，而“丁”的计算公式无法计算，只能按 0 计算"}),
    SeedName);

// An item whose own computation is under way keeps what it has summed when an object above it is
// computed ahead by its items meanwhile, which computes the item again: its computation goes on
// with its own sums. Computing afresh counted a child twice; the walk did so wherever it computed
// the object above afresh, and not where it reinstated that computation, which touches no totals.
class AnItemUnderWay : public testing::TestWithParam<Reduced> {};

TEST_P(AnItemUnderWay, KeepsWhatItHasSummedWhileAnObjectAboveItIsComputedAhead) {
    ExpectAsComputedAfresh(GetParam());
}

// What a formula reading the item reads, and what it read where the item counted a child twice.
struct ReadOfAnItemUnderWay {
    const char* outline;
    int figure;
    int countedTwice;
};

// 子三 reads the item 子一 under 甲.安装, computed in full; its child 甲 reads 甲.安装, computed
// ahead by its items, 子一 among them. 子一 then went on from the 116 that computation had left
// it, computing afresh and in the walk alike, and 子三 read it counted twice.
TEST(ReusedComputation, AnItemUnderWayKeepsItsSumsWhileAnObjectAboveItIsComputedAhead) {
    const ReadOfAnItemUnderWay cases[] = {
        // Seed 76296 of the run from 20001 on, an estimate without a fault, reduced: 甲 is not
        // summed upward, so 子一 is its row 乙 alone, 116, and the estimate warned of nothing while
        // it printed 232 for 子三 and 348 for 丙.
        {R"(
丙
 乙
  子三 = 子一
 甲.安装
  子一
   甲 = 甲.安装 不汇总
   乙 人工 100
)",
         116, 232},
        // The same summing 甲 upward, which makes it a circle: 子一's children sum to 232.
        {R"(
丙
 乙
  子三 = 子一
 甲.安装
  子一
   甲 = 甲.安装
   乙 人工 100
)",
         232, 348},
    };
    for (const ReadOfAnItemUnderWay& c : cases) {
        SCOPED_TRACE(c.outline);
        std::unique_ptr<CLombDoc> doc = FromOutline(c.outline);
        doc->CalculateCosts();
        const xm& reader = *doc->m_arrZxm[0]->m_xms.GetAt(0)->m_xms.GetAt(0);
        const xm& read = *doc->m_arrZxm[0]->m_xms.GetAt(1)->m_xms.GetAt(0);
        EXPECT_EQ(read.m_totals.m_nTotal, c.figure);
        EXPECT_EQ(reader.m_totals.m_nTotal, c.figure)
            << c.countedTwice << " counts what the computation ahead left 子一 twice";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReusedComputation, AnItemUnderWay,
    testing::Values(
        Reduced{"76296", R"(
丙
 乙
  子三 = 子一
 甲.安装
  子一
   甲 = 甲.安装 不汇总
   乙 人工 100
)",
                0, "子三", "子一", "(not named)"},
        Reduced{"76296SummedUpward", R"(
丙
 乙
  子三 = 子一
 甲.安装
  子一
   甲 = 甲.安装
   乙 人工 100
)",
                2, "子三", "子一",
                "它用到的“子一”处在计算公式的循环引用中：甲 → 甲.安装 → 子一 → 甲"},
        // Seed 8033386 of the run from 8000001 on. 子三 reads the item 甲 under 丙, computed in
        // full: its first child 丙 needs, through the other 丙 and its 乙, the sub-project 子二,
        // whose formula needs the item 丙 above 甲, computed ahead by its items. Computing afresh
        // counted 丁 twice in 甲, 464 where its children sum to 348; the walk, which had
        // reinstated the item 丙's computation, gave 348.
        Reduced{"8033386", R"(
甲
 子一 = 无
  子三 = 甲
 丙
  丙
   乙 = 子二
  甲
   丙 = 丙
   丁 人工 100
子二 = 甲+丙
)",
                3, "子三", "甲",
                "它用到的“甲”要用到“子一”，而“子一”的计算公式无法计算，只能按 0 计算"}),
    SeedName);

// A computation inside another that no longer stands spoils every computation around it that
// read through it from before it began, however many lie between.
class SpoilingReachesEveryComputationAround : public testing::TestWithParam<Reduced> {};

TEST_P(SpoilingReachesEveryComputationAround, NoneOfThemIsReused) {
    ExpectAsComputedAfresh(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ReusedComputation, SpoilingReachesEveryComputationAround,
                         testing::Values(
                             // The walk named 甲.安装 failing, reading 子一 without a figure, which
                             // computing afresh gives its figure.
                             Reduced{"93546", R"(
丙 = 无
 子一
  丁 = 丁.设备费+甲.人工
甲 = 无
丁
 乙 = 无
 甲.安装 = 子一
)",
                                     4, "甲.安装", "子一", "(not named)"}),
                         SeedName);

// A circle is named once round, each of its members once: an object computed again gets a new
// block, and the reads pass it once for every time, which named the circle with as many laps.
class ACircle : public testing::TestWithParam<Reduced> {};

TEST_P(ACircle, IsNamedOnceRound) {
    ExpectAsComputedAfresh(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    CircleName, ACircle,
    testing::Values(
        Reduced{"9486", R"(
乙 = 无
 子二
  甲.安装 = 乙.人工+无
丙 = 丙.人工
乙
 丙 = 甲
 甲
  子二 = 甲.人工+丙
   丁 = 子二.安装-无
)",
                6, "丙", "甲", "计算公式循环引用：丙 → 甲 → 子二 → 丙"},
        Reduced{"78316", R"(
丙 = 甲
乙 = 子一-+丁-丙
丁
 子二 = 甲.人工
 甲 = 子三+子一.其它
丁
 子一
  子三 = 子二.设备费
   甲 = 丁.人工
)",
                4, "甲", "子三+子一.其它", "计算公式循环引用：甲 → 子一 → 子三 → 子二 → 甲"},
        // Two members are items named 子三: both are named, each by its place.
        Reduced{"94708", R"(
丁 = 无
丁 = 无
乙
 子三
  子三 = 子三.人工*乙.设备费
   甲 = 乙.其它
)",
                3, "甲", "乙.其它",
                "它用到的“乙”处在计算公式的循环引用中：项目“子三”（子项目“乙”／“子三”） → "
                "乙 → 项目“子三”（子项目“乙”） → 项目“子三”（子项目“乙”／“子三”）"}),
    SeedName);

} // namespace sound_lookahead_test
