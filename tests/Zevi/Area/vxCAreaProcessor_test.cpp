/*
 * Runs the area processors, which decide what area follows or precedes a car's current one, and
 * the section window that moves with the car on top of them. The processors differ in where they
 * look: a null-terminated list, a chain that grows by branch decisions, or the areas' own links.
 * After Init(), GetFirstInfo() turns an area and a distance into a starting place, and the move
 * calls step on from there. CSectionManager takes a processor, is placed by SetFirst() and then
 * follows the odometer through Drive().
 */
#include "Zevi/Area/vxCAreaProcessorFreeRun.h"
#include "Zevi/Area/vxCAreaProcessorJunction.h"
#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxCAreaProcessorUniDirectional.h"
#include "Zevi/Area/vxCSectionManager.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/Area/vxTestCourse.h"

#include <gtest/gtest.h>

namespace {

using vx::SAreaData;
using vx::SAreaProcessorInfo;
using vxtest::CTestCourse;

// Three straight areas of 50 m in a row: a -> b -> c, with a second road d that leaves a's end
// and joins c's start.
class ThreeAreas : public ::testing::Test {
protected:
    // Lengths are in millimetres. Area d gets no links here and stays out of the list, so the list
    // tests can use it as an area that is not found; the list itself ends with a null pointer.
    void SetUp() override {
        a = course.AddArea({{50000.0f, 0.0f}});
        b = course.AddArea({{50000.0f, 0.0f}});
        c = course.AddArea({{50000.0f, 0.0f}});
        d = course.AddArea({{50000.0f, 0.0f}});
        CTestCourse::Link(a, b);
        CTestCourse::Link(b, c);
        list[0] = a;
        list[1] = b;
        list[2] = c;
        list[3] = nullptr;
    }

    // Keeps a -> b as the first branch and adds a -> d as the second. At c the second previous
    // link leads back to d, so both roads can be walked in either direction.
    void AddSplit() {
        a->pNext2 = d;
        d->pPrev = a;
        d->pNext = c;
        c->pPrev2 = d;
    }

    CTestCourse course;
    SAreaData* a = nullptr;
    SAreaData* b = nullptr;
    SAreaData* c = nullptr;
    SAreaData* d = nullptr;
    SAreaData const* list[4] = {};
};

TEST_F(ThreeAreas, LoopPlacementWalksOnAndWrapsRoundTheList) {
    vx::CAreaProcessorLoop loop;
    loop.Init(list);
    // The distance is counted from the start of the given area. From b, 110000 uses up b and c at
    // 50000 each and leaves 10000 in a; from c, 450005 is three laps of 150000 and 5 more.
    struct Case {
        SAreaData const* area;
        float odo;
        int index;
        float rest;
    } const cases[] = {
        {a, 10000.0f, 0, 10000.0f},
        {a, 60000.0f, 1, 10000.0f},
        {b, 110000.0f, 0, 10000.0f},       // past c, round to a
        {c, 150000.0f * 3 + 5.0f, 2, 5.0f},  // whole laps come off
        {d, 10000.0f, 0, 10000.0f},          // not in the list: index 0
    };
    for (Case const& k : cases) {
        SAreaProcessorInfo info;
        float const rest = loop.GetFirstInfo(&info, k.area, k.odo);
        EXPECT_EQ(info.nIndex, k.index) << k.odo;
        EXPECT_EQ(info.pArea, list[k.index]);
        EXPECT_NEAR(rest, k.rest, 0.5f);
    }
    SAreaProcessorInfo info{a, 0};
    EXPECT_EQ(loop.GetAreaPrev(info), c);
    loop.MoveToPrev(info);
    EXPECT_EQ(info.pArea, c);
    EXPECT_EQ(loop.GetAreaNext(info), a);
    loop.MoveToNext(info);
    EXPECT_EQ(info.nIndex, 0);
    // The distance round the list is the lengths of the areas before this one plus the place
    // within it: 50000 + 1000. An area outside the list gives 0.
    EXPECT_FLOAT_EQ(loop.GetLZ({b, 1000.0f}), 51000.0f);
    EXPECT_FLOAT_EQ(loop.GetLZ({d, 1000.0f}), 0.0f);
    EXPECT_FLOAT_EQ(loop.GetMaxLZ(), 150000.0f);
}

TEST_F(ThreeAreas, StraightPlacementStopsAtTheListEnds) {
    vx::CAreaProcessorStraight straight;
    straight.Init(list);
    SAreaProcessorInfo info;
    EXPECT_FLOAT_EQ(straight.GetFirstInfo(&info, b, 70000.0f), 20000.0f);
    EXPECT_EQ(info.pArea, c);
    // The search starts at the index already in info, so it has to go back to 0 before each new
    // placement.
    info = {};
    EXPECT_FLOAT_EQ(straight.GetFirstInfo(&info, b, 500000.0f), 0.0f);  // ran out: last area
    EXPECT_EQ(info.pArea, c);
    EXPECT_EQ(info.nIndex, 2);
    info = {};
    EXPECT_FLOAT_EQ(straight.GetFirstInfo(&info, d, 100.0f), 0.0f);  // not found: first area
    EXPECT_EQ(info.pArea, a);
    // Area b sits at index 1, behind the starting index 2, so it counts as not found and the
    // placement falls back to the start of the first area.
    info = {c, 2};  // the search runs forward from the car's index
    EXPECT_FLOAT_EQ(straight.GetFirstInfo(&info, b, 100.0f), 0.0f);
    EXPECT_EQ(info.pArea, a);

    // Outside the list the areas' own links apply: c has no next area, a no previous one.
    info = {c, 2};
    EXPECT_EQ(straight.GetAreaNext(info), nullptr);
    // With no next area the move leaves info as it was, so pArea does not become null at the end
    // of the road.
    straight.MoveToNext(info);
    EXPECT_EQ(info.pArea, c);
    info = {a, 0};
    EXPECT_EQ(straight.GetAreaPrev(info), nullptr);
    info = {b, 1};
    straight.MoveToPrev(info);
    EXPECT_EQ(info.pArea, a);
}

TEST_F(ThreeAreas, JunctionChainGrowsByDecisionsAndStaysBounded) {
    AddSplit();
    vx::CAreaProcessorJunction junction;
    // The chain takes in the previous area as well, then runs forward for as long as there is only
    // one way on.
    junction.Init(b);  // chain: a, b, c (c has no next area)
    ASSERT_EQ(junction.GetChainLength(), 3);
    SAreaProcessorInfo info;
    // 80000 lies beyond b's end, and the placement does not walk on into c: it stops 10 mm short
    // of b's 50000.
    EXPECT_FLOAT_EQ(junction.GetFirstInfo(&info, b, 80000.0f), 50000.0f - 10.0f);
    EXPECT_EQ(info.nIndex, 1);
    EXPECT_EQ(junction.ReferAreaNext(info), c);

    // From a only: the branch at a's end is open.
    vx::CAreaProcessorJunction split;
    split.Init(a);
    ASSERT_EQ(split.GetChainLength(), 1);  // a has no previous area
    info = {a, 0};
    // ReferAreaNext() reports only what has been decided, so it is null at an open branch, where
    // GetAreaNext() falls back to the first link.
    EXPECT_EQ(split.ReferAreaNext(info), nullptr);
    EXPECT_EQ(split.GetAreaNext(info), b);
    // The decide line is given within the area; adding the odometer at the area's start, here
    // 1000, makes it an odometer value.
    EXPECT_FLOAT_EQ(split.GetDecideOdo(info, 1000.0f), 1000.0f + a->fDecideAZ);
    split.JudgeBranch(0, a->fDecideAZ - 1.0f, 0.5f);  // before the decide line: nothing
    EXPECT_EQ(split.GetChainLength(), 1);
    // The decision appends d, and as d has a single way on, c follows at once: the chain is a, d,
    // c.
    split.DecideBranch(0.5f);  // right of the split (0): the second branch
    EXPECT_EQ(split.ReferAreaNext(info), d);
    split.MoveToNext(info);
    EXPECT_EQ(info.pArea, d);
    EXPECT_EQ(split.GetChainLength(), 3);  // d then c

    // A loop without branches would extend for ever: the chain stops at its room.
    SAreaData* ring = course.AddArea({{20000.0f, 0.0f}});
    CTestCourse::Link(ring, ring);
    vx::CAreaProcessorJunction bounded;
    bounded.Init(ring);
    EXPECT_EQ(bounded.GetChainLength(), vx::CAreaProcessorJunction::CHAIN_MAX);
    // At the last index there is no room to step on, so the move keeps the index where it is and
    // does not run past the chain.
    info = {ring, vx::CAreaProcessorJunction::CHAIN_MAX - 1};
    bounded.MoveToNext(info);
    EXPECT_EQ(info.pArea, ring);
    EXPECT_EQ(info.nIndex, vx::CAreaProcessorJunction::CHAIN_MAX - 1);
}

TEST_F(ThreeAreas, FreeRunChoosesBySideAndNeverMovesToNoArea) {
    AddSplit();
    vx::CAreaProcessorFreeRun free;
    free.Init(a);
    SAreaProcessorInfo info;
    // In an area of 50 m the two limits cross. 40000 is cut to 20000 and not raised again, while 0
    // is raised to 30000.
    EXPECT_FLOAT_EQ(free.GetFirstInfo(&info, a, 40000.0f), 20000.0f);  // upper bound first
    EXPECT_FLOAT_EQ(free.GetFirstInfo(&info, a, 0.0f), 30000.0f);
    EXPECT_EQ(info.pArea, a);

    EXPECT_EQ(free.ReferAreaNext(info), nullptr);
    free.BranchFreely(40000.0f, 100.0f);  // near the end, right side: second next area
    EXPECT_EQ(free.ReferAreaNext(info), d);
    free.BranchFreely(20000.0f, 100.0f);  // mid-area: choices cleared
    EXPECT_EQ(free.ReferAreaNext(info), nullptr);
    free.BranchFreely(40000.0f, -100.0f);
    EXPECT_EQ(free.ReferAreaNext(info), b);
    free.MoveToNext(info);
    EXPECT_EQ(info.pArea, b);
    // The way back is the area the car came from.
    EXPECT_EQ(free.GetAreaPrev(info), a);

    // Moving on before anything was chosen takes the area's own first link.
    free.BranchFreely(20000.0f, 0.0f);
    free.MoveToNext(info);
    EXPECT_EQ(info.pArea, c);
    free.BranchFreely(20000.0f, 0.0f);
    free.MoveToNext(info);  // c has no next area: it stays
    EXPECT_EQ(info.pArea, c);
    EXPECT_NE(free.GetAreaNow(info), nullptr);
}

TEST_F(ThreeAreas, OneWayPlacementWalksAreasByItsBranchFlag) {
    AddSplit();
    vx::CAreaProcessorUniDirectional first;
    first.Init(0);
    SAreaProcessorInfo info;
    // 125000 from a's start passes a and b at 50000 each and leaves 25000 in c.
    EXPECT_FLOAT_EQ(first.GetFirstInfo(&info, a, 125000.0f), 25000.0f);
    EXPECT_EQ(info.pArea, c);
    // A negative distance walks backwards: 10000 before b's start is 40000 in a.
    EXPECT_FLOAT_EQ(first.GetFirstInfo(&info, b, -10000.0f), 40000.0f);
    EXPECT_EQ(info.pArea, a);
    EXPECT_EQ(first.GetJctOperation(), vx::EJctOperation_OneWayFirst);

    vx::CAreaProcessorUniDirectional second;
    second.Init(1);
    EXPECT_EQ(second.GetJctOperation(), vx::EJctOperation_OneWaySecond);
    // With flag 1 the road runs a, d, c, and the way back from c takes the second previous link to
    // d as well.
    info = {a, 0};
    EXPECT_EQ(second.GetAreaNext(info), d);
    second.MoveToNext(info);
    second.MoveToNext(info);
    EXPECT_EQ(info.pArea, c);
    EXPECT_EQ(second.GetAreaPrev(info), d);
}

TEST_F(ThreeAreas, JunctionBlocksNameTheRoadsNotTaken) {
    AddSplit();
    // Three different numbers show which field an answer came from. The 9 belongs to b's merge and
    // must not turn up while b is the road driven.
    d->eBlockNotTaken = static_cast<vx::EJctBlockId>(7);
    d->eBlockMerge = static_cast<vx::EJctBlockId>(8);
    b->eBlockMerge = static_cast<vx::EJctBlockId>(9);
    vx::CAreaProcessorUniDirectional first;
    first.Init(0);
    vx::SJctBlockDisp const atA = first.GetInfoJctBlockDisp({a, 0});
    EXPECT_EQ(atA.eNext, 7);  // a splits: d is not taken
    vx::SJctBlockDisp const atB = first.GetInfoJctBlockDisp({b, 0});
    EXPECT_EQ(atB.ePrev, 7);  // came from a, where d was the other branch
    EXPECT_EQ(atB.eNext, 8);  // d merges into c
    vx::SJctBlockDisp const atC = first.GetInfoJctBlockDisp({c, 0});
    EXPECT_EQ(atC.ePrev, 8);  // merge at c's start, partner of b is d
}

TEST(ShippedCourses, LoopsHaveNoJunctionStateOrBlocks) {
    vx::Init_AllArea();
    // Counts through the stages by number, from Chicago to New York, and uses each as an index
    // into StageAry.
    for (int stage = vx::EStage_Chicago; stage <= vx::EStage_NewYork; ++stage) {
        vx::CAreaProcessorLoop loop;
        loop.Init(vx::StageAry[stage].pAreaList);
        ASSERT_EQ(loop.GetAreaCount(), 1);
        vx::CSectionManager window;
        window.Init(loop);
        vx::SFirstPoint first;
        first.pArea = vx::StageAry[stage].pAreaList[0];
        first.fAZ = 1000.0f;
        window.SetFirst(first);
        EXPECT_EQ(window.GetJctState(), vx::EJctState_Left);
        vx::SJctBlockDisp const blocks = loop.GetInfoJctBlockDisp(window.AreaInfo);
        EXPECT_EQ(blocks.ePrev, 0);
        EXPECT_EQ(blocks.eNext, 0);
    }
}

class SectionWindow : public ThreeAreas {
protected:
    // Init() has to come before SetFirst(), which needs the processor. base is the odometer
    // reading at the start of the given area, so the car's odometer is base + odo.
    void Place(vx::CAreaProcessorBase& proc, SAreaData const* area, float odo, float base) {
        window.Init(proc);
        vx::SFirstPoint first;
        first.pArea = area;
        first.fAZ = odo;
        first.fSigmaAZMax = base;
        window.SetFirst(first);
    }
    vx::CSectionManager window;
};

TEST_F(SectionWindow, OneAreaLoopCrossesItsSeamAtAnySpeed) {
    SAreaData* ring = course.AddArea({{100000.0f, 6.2831853f}}, 10000.0f);
    CTestCourse::Link(ring, ring);
    SAreaData const* ringList[] = {ring, nullptr};
    vx::CAreaProcessorLoop loop;
    loop.Init(ringList);
    for (float step : {500.0f, 9000.0f, 19000.0f}) {
        Place(loop, ring, 95000.0f, 0.0f);
        ASSERT_EQ(window.nSectCur, ring->nSection - 1);
        float odo = 95000.0f;
        // Stops as soon as the base moves on, which marks the crossing of the seam. The bound of
        // 150000 ends the loop if that never happens.
        while (window.fSigmaAZMax == 0.0f && odo < 150000.0f) {
            odo += step;
            window.Drive(odo);
        }
        EXPECT_EQ(window.AreaInfo.pArea, ring) << step;
        EXPECT_FLOAT_EQ(window.fSigmaAZMax, 100000.0f) << step;
        EXPECT_GE(window.nSectCur, 0);
        // A large step can leave the window behind the car, since one call moves it only a limited
        // number of sections; a second call at the same odometer lets it arrive.
        window.Drive(odo);  // catch up
        EXPECT_EQ(window.nSectCur, ring->SearchSectionCur(odo - 100000.0f)) << step;
    }
}

TEST_F(SectionWindow, DriveMovesAtMostTwoSectionsPerCall) {
    vx::CAreaProcessorStraight straight;
    straight.Init(list);
    Place(straight, a, 5000.0f, 0.0f);
    ASSERT_EQ(window.nSectCur, 0);
    // 35000 lies in the fourth section of 10000 each, index 3. The first call gets from 0 to 2,
    // the next one to 3.
    window.Drive(35000.0f);  // three sections ahead
    EXPECT_EQ(window.nSectCur, 2);
    window.Drive(35000.0f);
    EXPECT_EQ(window.nSectCur, 3);
    window.Drive(55000.0f);  // into b
    EXPECT_EQ(window.AreaInfo.pArea, b);
    EXPECT_EQ(window.nSectCur, 0);
    EXPECT_FLOAT_EQ(window.fSigmaAZMax, 50000.0f);
    // Sect[1] is the section the car is in and Sect[0] the one behind it, which here still belongs
    // to the area before.
    EXPECT_FLOAT_EQ(window.Sect[1].fStartOdo, 50000.0f);
    EXPECT_FLOAT_EQ(window.Sect[0].fStartOdo, 40000.0f);  // a's last section
    window.Drive(45000.0f);  // back into a
    EXPECT_EQ(window.AreaInfo.pArea, a);
    // Going back over the border takes a's length off the base again: 50000 - 50000 = 0.
    EXPECT_FLOAT_EQ(window.fSigmaAZMax, 0.0f);
    EXPECT_EQ(window.nSectCur, 4);
}

TEST_F(SectionWindow, SectionQueriesPastTheEndOfAStraightListClampToTheLastSection) {
    vx::CAreaProcessorStraight straight;
    straight.Init(list);
    Place(straight, c, 45000.0f, 100000.0f);
    // A float argument is an odometer reading, an int a number of sections from the current one.
    // The list ends at 150000, so 400000 becomes the far end of the last section.
    vx::SSectInfo const byOdo = window.GetSectInfo_InterArea(400000.0f);
    EXPECT_EQ(byOdo.pArea, c);
    EXPECT_EQ(byOdo.nSect, c->nSection - 1);
    EXPECT_FLOAT_EQ(byOdo.fRate, 1.0f);
    vx::SSectInfo const byIndex = window.GetSectInfo_InterArea(10);
    EXPECT_EQ(byIndex.pArea, c);
    // By index the clamp lands on the line that closes the last section: index nSection with rate
    // 0, where the odometer query gave nSection - 1 with rate 1. Both name the same place.
    EXPECT_EQ(byIndex.nSect, c->nSection);
    EXPECT_FLOAT_EQ(byIndex.fRate, 0.0f);
    vx::SSectInfo const back = window.GetSectInfo_InterArea(-7);  // into b
    EXPECT_EQ(back.pArea, b);
    // The car is in section 4 of c; seven back is -3, and adding b's five sections gives 2.
    EXPECT_EQ(back.nSect, 4 - 7 + b->nSection);
    vx::SPathInfo const path = window.GetPathInfo_InterArea(20000.0f);
    // The odometer 20000 lies two areas behind the car, so the query has to walk back over b into
    // a.
    EXPECT_EQ(path.pArea, a);
    EXPECT_FLOAT_EQ(path.fAZ, 20000.0f);
}

}  // namespace
