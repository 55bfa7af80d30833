// The debris of broken roadside objects and the hydrant's water spray, without a window: which
// bursts a request starts, the colour it takes from the colour file for the course and the
// object's lighting, how a burst launches, fills its pool and lets its particles die, what its
// draw takes in, and how a spray grows, switches off and launches its drops.
#include "effects/clDestoryCup.h"
#include "effects/clDestoryLeaf.h"
#include "effects/clDestoryPaper.h"
#include "effects/clDestoryPet.h"
#include "effects/clDestoryTrash.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clEffectFfw.h"

#include "common/FastMath.h"
#include "common/Rand.h"
#include "game/clGame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Course numbers as they select rows in the colour sheet. Rows 1 to 3 hold the shadow colours of
// courses 1 to 3 and rows 4 to 6 their lit colours. Row 7 is New York's map colour, and rows 8 to
// 27 are its 20 light rows.
constexpr int CHICAGO = 1;
constexpr int LONDON = 2;
constexpr int SANFRANCISCO = 3;
constexpr int NEWYORK = 4;

// Row r of the sample sheet holds (r / 100, r / 200, r / 400): every row tells itself apart.
clVector4f RowColor(int r) {
    return clVector4f(static_cast<float>(r) / 100.0f, static_cast<float>(r) / 200.0f, static_cast<float>(r) / 400.0f,
                      1.0f);
}

// The header is row 0 and counts towards rows, so Sheet(28) ends with row 27. An empty row still
// writes its line end, which keeps the numbers of the rows after it. A short row has its name and
// red but no green or blue.
std::string Sheet(int rows, int emptyRow = -1, int shortRow = -1) {
    std::string text = "Name,R,G,B\r\n";
    for (int r = 1; r < rows; ++r) {
        clVector4f const c = RowColor(r);
        if (r == emptyRow) {
            text += "\r\n";
        } else if (r == shortRow) {
            text += "row" + std::to_string(r) + "," + std::to_string(c.x) + "\r\n";
        } else {
            text += "row" + std::to_string(r) + "," + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                    std::to_string(c.z) + "\r\n";
        }
    }
    return text;
}

void ExpectColor(clVector4f const& got, clVector4f const& want, std::string const& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
    // The sheet has no column for w, so it does not pass through text and is compared more
    // tightly.
    EXPECT_FLOAT_EQ(got.w, want.w) << what;
}

// Also the colour that a row or cell missing from the file falls back to.
clVector4f const WHITE(1.0f, 1.0f, 1.0f, 1.0f);

// A working directory with the colour file (or without it), and a game whose course a case sets.
class DebrisTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastmath_init();
        // A fixed seed makes the random spreads and launch heights repeat from run to run.
        Rand::SetSeed(124);
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        new clGame();
    }
    void TearDown() override {
        // The game goes while the temporary directory is still the working directory. That is left
        // next, before m_dir is destroyed along with the fixture.
        teSingleton<clGame>::destroyInstance();
        m_cwd.reset();
    }
    // Has to be called before the clDestroyEffectManager is made: the tests ask for colours right
    // after constructing it, with no load call between.
    void WriteColorFile(std::string const& text) {
        std::filesystem::path const path = std::filesystem::path(m_dir.path()) / clDestroyEffectManager::COLOR_FILE;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static void SetCourse(int course) { clGame::getInstance()->m_course = course; }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

clVector3f const AT(100.0f, 5.0f, -40.0f);
clVector3f const HIT(0.0f, 0.0f, -2000.0f);

TEST_F(DebrisTest, RequestsStartOnlyFreeBurstsAndRubbishStopsAfterTheSlotThatMadeThree) {
    clDestroyEffectManager debris;
    clMatrix44f const car = clMatrix44f::Identity();
    for (int j = 0; j < 3; ++j) debris.SetEffect(0, AT, HIT, car, -1);
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(debris.GetLeaf(j).active) << j;
    clVector3f const firstStart = debris.GetLeaf(0).GetBurst().GetEmitPosition();
    // All three leaf bursts are busy, so this request must not move any of them to x = -500. It is
    // still counted, which is why the count below is 4.
    debris.SetEffect(0, clVector3f(-500.0f, 0.0f, 0.0f), HIT, car, -1);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(debris.GetLeaf(j).GetBurst().GetEmitPosition().x, firstStart.x) << "a fourth leaf request starts nothing";
    }
    EXPECT_EQ(debris.GetRequestCount(0), 4);

    debris.SetEffect(1, AT, HIT, car, -1);
    EXPECT_TRUE(debris.GetPaper(0).active);
    EXPECT_FALSE(debris.GetPaper(1).active);

    debris.SetEffect(2, AT, HIT, car, -1);
    struct stState {
        bool trash, pet, cup;
    };
    auto const state = [&](int j) {
        return stState{debris.GetTrash(j).active, debris.GetPet(j).active, debris.GetCup(j).active};
    };
    EXPECT_TRUE(state(0).trash && state(0).pet && state(0).cup) << "all free: slot 0 only";
    EXPECT_FALSE(state(1).trash || state(1).pet || state(1).cup);

    // Slot 0's bottle and cup run out (50 and 40 updates) while a fresh rubbish burst stays busy.
    clDestroyEffectManager busy;
    busy.GetTrash(0).Set(AT, HIT, car, WHITE, 0);
    // With slot 0's trash busy, that slot starts two bursts, so slot 1 is taken as well and starts
    // three: five in all. The count is compared with three after a whole slot, not after each
    // burst, so slot 1 is not cut short.
    busy.SetEffect(2, AT, HIT, car, -1);
    EXPECT_TRUE(busy.GetPet(0).active && busy.GetCup(0).active);
    EXPECT_TRUE(busy.GetTrash(1).active && busy.GetPet(1).active && busy.GetCup(1).active)
        << "two started at slot 0: slot 1 is searched too";
    EXPECT_FALSE(busy.GetTrash(2).active || busy.GetPet(2).active || busy.GetCup(2).active);

    // A type that is not known must be ignored, negative or too large, and not used as an index.
    for (int type : {3, -1, 99}) busy.SetEffect(type, AT, HIT, car, -1);
    EXPECT_FALSE(busy.GetPaper(0).active) << "unknown types start nothing";
    EXPECT_FALSE(busy.GetLeaf(0).active);
}

TEST_F(DebrisTest, TheColourFollowsTheCourseAndTheObjectsLightIndex) {
    WriteColorFile(Sheet(28));
    clDestroyEffectManager debris;
    ASSERT_EQ(debris.GetNewYorkLightColors().size(), 20u);
    struct stCase {
        int course;
        int lightIndex;
        clVector4f want;
    };
    // For New York, index i reads row 8 + i, so 5 gives row 13 and 19 gives row 27. Index 20 is
    // past the table and gives white, and a negative index gives row 7. The other courses use
    // their shadow row for -2 and their lit row for -1 and above, however large. Course 0 has no
    // rows and gives black with an alpha of 1.
    stCase const cases[] = {
        {NEWYORK, 5, RowColor(13)},      {NEWYORK, 0, RowColor(8)},       {NEWYORK, 19, RowColor(27)},
        {NEWYORK, 20, WHITE},            {NEWYORK, -1, RowColor(7)},      {NEWYORK, -2, RowColor(7)},
        {CHICAGO, -2, RowColor(1)},      {CHICAGO, -1, RowColor(4)},      {CHICAGO, 0, RowColor(4)},
        {CHICAGO, 25, RowColor(4)},      {LONDON, -2, RowColor(2)},       {LONDON, 3, RowColor(5)},
        {SANFRANCISCO, -2, RowColor(3)}, {SANFRANCISCO, -1, RowColor(6)}, {0, -2, clVector4f(0.0f, 0.0f, 0.0f, 1.0f)},
        {0, 3, clVector4f(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (stCase const& c : cases) {
        std::string const what = "course " + std::to_string(c.course) + " light " + std::to_string(c.lightIndex);
        ExpectColor(debris.ColorFor(c.course, c.lightIndex), c.want, what);
    }
    // A request takes the colour of the current course into every burst it starts.
    SetCourse(NEWYORK);
    // The last argument is the object's light index, here 5, so row 8 + 5 = 13 is expected.
    debris.SetEffect(0, AT, HIT, clMatrix44f::Identity(), 5);
    ExpectColor(debris.GetLeaf(0).GetBurst().GetBurstColor(), RowColor(13), "New York leaves, light 5");
    SetCourse(CHICAGO);
    debris.SetEffect(2, AT, HIT, clMatrix44f::Identity(), -2);
    ExpectColor(debris.GetCup(0).GetBurst().GetBurstColor(), RowColor(1), "Chicago cups in shadow");
    SetCourse(0);
    debris.SetEffect(1, AT, HIT, clMatrix44f::Identity(), -1);
    ExpectColor(debris.GetPaper(0).GetBurst().GetBurstColor(), clVector4f(0.0f, 0.0f, 0.0f, 1.0f), "no course: black");
}

TEST_F(DebrisTest, RowsAndCellsTheFileLacksGiveWhiteAndNewYorkRowsStillCount) {
    // Row 9 without cells, row 4 with only one colour cell, and nothing after row 11.
    WriteColorFile(Sheet(12, 9, 4));
    clDestroyEffectManager debris;
    ASSERT_EQ(debris.GetNewYorkLightColors().size(), 20u) << "every New York row read counts";
    ExpectColor(debris.GetNewYorkLightColors()[0], RowColor(8), "row 8");
    // The blank line keeps its place in the table as white. If it were skipped, row 10 would move
    // up to index 1 and every later light index would be off by one.
    ExpectColor(debris.GetNewYorkLightColors()[1], WHITE, "row 9 without cells");
    ExpectColor(debris.GetNewYorkLightColors()[3], RowColor(11), "row 11");
    // The file ends with row 11, index 3, so indices 4 to 19 stand for rows 12 to 27, which do not
    // exist.
    for (int i = 4; i < 20; ++i) ExpectColor(debris.GetNewYorkLightColors()[i], WHITE, "row beyond the file");
    // Row 4 holds a readable red of 0.04, but an incomplete row is not used in part: the whole
    // colour becomes white.
    ExpectColor(debris.GetLitColor(0), WHITE, "row 4 with one cell");
    ExpectColor(debris.GetShadowColor(0), RowColor(1), "row 1");
    ExpectColor(debris.GetNewYorkMapColor(), RowColor(7), "row 7");
}

TEST_F(DebrisTest, WithoutTheColourFileEveryColourIsWhiteAndNewYorkHasNoRows) {
    clDestroyEffectManager debris;
    // Without a file the table is empty and not filled with 20 white entries, so the lookups for
    // light 0 and 5 below must cope with an empty table.
    EXPECT_TRUE(debris.GetNewYorkLightColors().empty());
    for (int course : {CHICAGO, LONDON, SANFRANCISCO, NEWYORK}) {
        for (int light : {-2, -1, 0, 5}) {
            ExpectColor(debris.ColorFor(course, light), WHITE, std::to_string(course) + " " + std::to_string(light));
        }
    }
}

// Updates a burst n times.
template <typename Burst>
void Step(Burst& burst, int n) {
    for (int i = 0; i < n; ++i) burst.Update();
}

// The speed a particle added with speed v has after its first update: each kind's rule, step by step.
clVector3f LeafStep(clVector3f v) { return clVector3f(v.x, std::max(-1.0f, v.y - 0.015f), v.z); }
// The fall is limited to -1 before the drag is applied, so paper sinks at 0.998 at most: -1 +
// 0.002. The tests compare exactly, so these steps must keep their order.
clVector3f PaperStep(clVector3f v) {
    v.x -= 0.002f * v.x;
    v.y = std::max(-1.0f, v.y - 0.01f);
    v.y -= 0.002f * v.y;
    v.z -= 0.002f * v.z;
    return v;
}
// Falls faster than paper, by 0.025 an update, and has no limit on the falling speed; the drag
// again comes after the fall.
clVector3f RubbishStep(clVector3f v) {
    v.x -= 0.002f * v.x;
    v.y = v.y - 0.025f;
    v.y -= 0.002f * v.y;
    v.z -= 0.002f * v.z;
    return v;
}
// For the bottle and the cup: the same fall of 0.025, without drag, so the horizontal speed never
// changes.
clVector3f FallingStep(clVector3f v) { return clVector3f(v.x, v.y - 0.025f, v.z); }

// The own car stands (the game's hit records are empty): the spreads are 0, so every particle is
// added with the base velocity exactly, which its first update then changes by its kind's rule.
TEST_F(DebrisTest, WithTheOwnCarStandingEveryParticleStartsWithTheBaseVelocity) {
    auto const check = [&](auto& burst, char const* kind, clVector3f (*step)(clVector3f)) {
        burst.Set(AT, HIT, clMatrix44f::Identity(), WHITE, 0);
        // Read after Set, because the base velocity is settled there for the whole burst,
        // including any random part.
        clVector3f const want = step(burst.GetBurst().GetBaseVelocity());
        int seen = 0;
        for (int update = 1; update <= 5; ++update) {
            burst.Update();
            for (int slot = 0; slot < std::decay_t<decltype(burst)>::CAPACITY; ++slot) {
                stParticleObject const& p = burst.GetBurst().GetParticle(slot);
                // A count of 1 marks a particle that has had exactly one update, so each one is
                // compared once, while it still carries a single step of change.
                if (p.count != 1) continue;  // added in this update
                ++seen;
                EXPECT_EQ(p.positionSpeed.x, want.x) << kind << " update " << update;
                EXPECT_EQ(p.positionSpeed.y, want.y) << kind << " update " << update;
                EXPECT_EQ(p.positionSpeed.z, want.z) << kind << " update " << update;
            }
        }
        // One particle is added per update, so five updates must show five new ones. Without this
        // check, a burst that emitted nothing would pass.
        EXPECT_EQ(seen, 5) << kind;
    };
    clDestoryLeaf leaf;
    clDestoryPaper paper;
    clDestoryTrash trash;
    clDestoryPet pet;
    clDestoryCup cup;
    check(leaf, "leaf", LeafStep);
    check(paper, "paper", PaperStep);
    check(trash, "trash", RubbishStep);
    check(pet, "pet", FallingStep);
    check(cup, "cup", FallingStep);
}

// The same hit with the own car at speed 5000: the particles spread around the base.
TEST_F(DebrisTest, TheOwnCarsSpeedSpreadsTheLaunch) {
    SInfoCarHit moving;
    moving.vMotion[2] = 5000.0f;
    // Entered for game entry 0, the own car, before the burst is set and updated.
    clGame::getInstance()->m_car_param.SetSInfoCarHit(static_cast<enGameEntry>(0), moving);
    clDestoryPet pet;
    pet.Set(AT, HIT, clMatrix44f::Identity(), WHITE, 0);
    clVector3f const want = FallingStep(pet.GetBurst().GetBaseVelocity());
    float spread = 0.0f;
    for (int update = 0; update < 5; ++update) {
        pet.Update();
        // None has died yet, so the particle added in this update is in the slot with the same
        // number.
        stParticleObject const& p = pet.GetBurst().GetParticle(update);
        // The spread in x is at most 100 x 5000 x 0.000036 = 18 either way, plus a little for
        // rounding.
        EXPECT_LE(std::fabs(p.positionSpeed.x - want.x), 100.0f * 5000.0f * 0.000036f + 1e-3f);
        spread += std::fabs(p.positionSpeed.x - want.x) + std::fabs(p.positionSpeed.z - want.z);
    }
    // A single particle may land close to the base, so the differences of all five are added up
    // before asking for a spread.
    EXPECT_GT(spread, 0.0f);
}

TEST_F(DebrisTest, AZeroHitLaunchesAtTheLowEndOfTheRangeFromTheUnmovedPoint) {
    clVector3f const zero(0.0f, 0.0f, 0.0f);
    // The bin is moved but not turned, so 10 along its Y axis is 10 up in the world: 2 + 10 = 12.
    clMatrix44f bin = clMatrix44f::Identity();
    bin[12] = 30.0f;
    bin[13] = 2.0f;
    bin[14] = -7.0f;
    auto const check = [&](auto& burst, char const* kind, float low, clVector3f const& from) {
        // Leaf and paper start from AT. The rubbish bursts ignore it and start from the matrix
        // given to SetMat. A zero hit adds no lead, so the starting points can be compared
        // exactly.
        burst.Set(AT, zero, clMatrix44f::Identity(), WHITE, 0);
        clVector3f const base = burst.GetBurst().GetBaseVelocity();
        EXPECT_EQ(base.x, 0.0f) << kind;
        EXPECT_EQ(base.y, low) << kind;
        EXPECT_EQ(base.z, 0.0f) << kind;
        clVector3f const e = burst.GetBurst().GetEmitPosition();
        EXPECT_EQ(e.x, from.x) << kind;
        EXPECT_EQ(e.y, from.y) << kind;
        EXPECT_EQ(e.z, from.z) << kind;
    };
    clDestoryLeaf leaf;
    clDestoryPaper paper;
    clDestoryTrash trash;
    clDestoryPet pet;
    clDestoryCup cup;
    trash.SetMat(bin);
    pet.SetMat(bin);
    cup.SetMat(bin);
    clVector3f const binTop(30.0f, 12.0f, -7.0f);  // 10 up the bin's Y axis
    check(leaf, "leaf", 0.0f, AT);
    check(paper, "paper", 0.1f, AT);
    check(trash, "trash", 0.1f, binTop);
    check(pet, "pet", 0.1f, binTop);
    check(cup, "cup", 0.1f, binTop);
}

TEST_F(DebrisTest, SetAndSetMatWhileEmittingChangeNothingOfTheRunningBurst) {
    clDestoryTrash trash;
    clMatrix44f first = clMatrix44f::Identity();
    first[12] = 50.0f;
    clMatrix44f second = clMatrix44f::Identity();
    second[12] = -50.0f;
    trash.SetMat(first);
    trash.Set(AT, HIT, clMatrix44f::Identity(), RowColor(3), 0);
    Step(trash, 3);
    clVector3f const emit = trash.GetBurst().GetEmitPosition();
    clVector3f const base = trash.GetBurst().GetBaseVelocity();
    clMatrix44f turned = clMatrix44f::Identity();
    turned[0] = 0.0f;
    turned[2] = 1.0f;
    turned[8] = -1.0f;
    turned[10] = 0.0f;
    // Every argument differs from the first call, so anything taken over by mistake would show in
    // one of the checks below.
    trash.Set(clVector3f(0.0f, 0.0f, 0.0f), clVector3f(900.0f, 0.0f, 0.0f), turned, WHITE, 0);
    trash.SetMat(second);
    EXPECT_EQ(trash.GetBurst().GetFrameCount(), 3);
    EXPECT_EQ(trash.GetBurst().GetEmitPosition().x, emit.x);
    EXPECT_EQ(trash.GetBurst().GetEmitPosition().z, emit.z);
    EXPECT_EQ(trash.GetBurst().GetBaseVelocity().z, base.z);
    EXPECT_EQ(trash.GetBurst().GetObjectMatrix(), clMatrix44f::Identity());
    ExpectColor(trash.GetBurst().GetBurstColor(), RowColor(3), "colour kept");
    // The matrix refused while emitting is not the one the next burst starts from either.
    Step(trash, 37);
    // The 3 updates above and these 37 make the 40 after which trash stops emitting and Set is
    // accepted again.
    ASSERT_FALSE(trash.active);
    trash.Set(AT, clVector3f(0.0f, 0.0f, 0.0f), clMatrix44f::Identity(), WHITE, 0);
    // The zero hit adds no lead, so x is the bin's own: 50 from the matrix accepted before the
    // burst, not -50 from the refused one.
    EXPECT_EQ(trash.GetBurst().GetEmitPosition().x, 50.0f);
}

TEST_F(DebrisTest, ARubbishBurstWithoutSetMatEmitsAroundTenUpPlusTheLead) {
    clDestoryTrash trash;
    trash.Set(AT, HIT, clMatrix44f::Identity(), WHITE, 0);
    clVector3f const base = trash.GetBurst().GetBaseVelocity();
    clVector3f const e = trash.GetBurst().GetEmitPosition();
    // The emission point is led by five updates' worth of the horizontal base velocity. With z at
    // 400 that is 2000; the height gets no lead and stays at 10.
    EXPECT_FLOAT_EQ(e.x, 5.0f * base.x);
    EXPECT_EQ(e.y, 10.0f);
    EXPECT_FLOAT_EQ(e.z, 5.0f * base.z);
    // w = -0.5 x (0, 0, -2000) = (0, 0, 1000): 1000 x 0.0004 x 1000 along z.
    EXPECT_FLOAT_EQ(base.z, 400.0f);
    trash.Update();
    stParticleObject const& p = trash.GetBurst().GetParticle(0);
    // By now the particle has moved once by its speed. Taking that speed off gives the point where
    // it was added, which may be up to 5 from the emission point in x and up to 1 in height.
    EXPECT_LE(std::fabs(p.position.x - p.positionSpeed.x - e.x), 5.0f + 1e-3f);
    EXPECT_LE(std::fabs(p.position.y - p.positionSpeed.y - e.y), 1.0f + 1e-3f);
}

TEST_F(DebrisTest, APaperBurstHoldsTenParticlesUntilItsFirstDiesInItsFortyNinthUpdate) {
    clDestoryPaper paper;
    paper.Set(AT, HIT, clMatrix44f::Identity(), WHITE, 0);
    for (int update = 1; update <= 50; ++update) {
        paper.Update();
        // The pool fills by one an update up to 10. The particle from update 1 dies in update 49,
        // leaving 9. In update 50 the second one dies while a new one takes the free slot, so the
        // number stays at 9.
        int const want = update <= 10 ? update : update <= 48 ? 10 : 9;
        EXPECT_EQ(paper.GetBurst().CountLive(), want) << "after update " << update;
        if (update == 10 || update == 48) {
            EXPECT_FALSE(paper.AddObject(stParticleObject())) << "a full pool refuses the add, update " << update;
        }
    }
    EXPECT_FALSE(paper.active) << "fifty updates of emission";
    // The ten held are the first ten: the adds between were refused, not swapped in.
    int oldest = 0;
    for (int slot = 0; slot < clDestoryPaper::CAPACITY; ++slot) {
        oldest = std::max(oldest, paper.GetBurst().GetParticle(slot).count);
    }
    // The first two are dead, so the oldest is the one added in update 3, which has had 48 updates
    // by update 50. A pool that replaced old particles with new ones would show a smaller number.
    EXPECT_EQ(oldest, 48);
}

TEST_F(DebrisTest, ParticlesKeepFullAlphaThirtyNineUpdatesAndAreFreedInTheirFortyNinth) {
    clDestoryCup cup;
    cup.Set(AT, HIT, clMatrix44f::Identity(), WHITE, 0);
    cup.Update();
    // Slot 0 can be watched through one reference for its whole life. The cup stops emitting after
    // 40 updates, so no new particle takes the slot before this one dies in update 49.
    stParticleObject const& first = cup.GetBurst().GetParticle(0);
    for (int age = 1; age <= 49; ++age) {
        if (age > 1) cup.Update();
        if (age <= 39) {
            EXPECT_EQ(first.color.w, 1.0f) << age;
        } else if (age < 49) {
            EXPECT_GT(first.color.w, 0.0f) << age;
            EXPECT_LT(first.color.w, 1.0f) << age;
        }
        // A negative count marks a free slot. It must turn negative at age 49 and not one update
        // earlier or later.
        EXPECT_EQ(first.count < 0, age == 49) << age;
    }
}

// No effect manager: the camera is at the origin looking down -z, its Z axis (0, 0, 1).
TEST_F(DebrisTest, TheDrawTakesParticlesAtAndBeforeTheCameraAndLeavesThoseBehind) {
    struct stCase {
        clVector3f at;
        bool drawn;
    };
    // The camera's Z axis points backwards, so a positive z means behind. Exactly 0 is still
    // drawn, while 0.01 is already left out.
    stCase const cases[] = {
        {clVector3f(0.0f, 0.0f, 0.0f), true},     // exactly at the camera
        {clVector3f(0.0f, 0.0f, -50.0f), true},   // ahead
        {clVector3f(40.0f, 0.0f, 0.0f), true},    // beside, in the camera's plane
        {clVector3f(0.0f, 0.0f, 50.0f), false},   // behind
        {clVector3f(0.0f, 30.0f, 0.01f), false},  // just behind
    };
    for (stCase const& c : cases) {
        clDestoryLeaf leaf;
        stParticleObject p;
        p.position = c.at;
        p.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
        // No change of colour, so fading cannot be the reason why a particle is left out of the
        // draw.
        p.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, 0.0f);
        // Added without Set, so the burst is not emitting; its particles must still be updated and
        // drawn.
        ASSERT_TRUE(leaf.AddObject(p));
        leaf.Draw();
        EXPECT_EQ(leaf.GetBurst().GetDrawnCount(), 0) << "a particle not yet updated is not drawn";
        leaf.Update();
        leaf.Draw();
        EXPECT_EQ(leaf.GetBurst().GetDrawnCount(), c.drawn ? 1 : 0) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

TEST_F(DebrisTest, ARubbishBurstStaysDrawnAfterItsFortiethUpdateUntilItsParticlesDie) {
    clDestroyEffectManager debris;
    clMatrix44f ahead = clMatrix44f::Identity();
    ahead[14] = -100.0f;  // in view of the camera at the origin
    debris.SetRubbishMatrix(ahead);
    // The zero hit keeps the particles near the bin, 100 ahead of the camera, where the draw can
    // count them.
    debris.SetEffect(2, AT, clVector3f(0.0f, 0.0f, 0.0f), clMatrix44f::Identity(), -1);
    int update = 0;
    for (; update < 40; ++update) debris.Update(0, clVector3f());
    clDestoryTrash const& trash = debris.GetTrash(0);
    // Emission is over, yet the manager must go on updating and drawing a burst that is no longer
    // active, or its particles would vanish in the air.
    ASSERT_FALSE(trash.active) << "forty updates of emission";
    debris.Update(0, clVector3f());
    ++update;
    debris.Draw();
    EXPECT_EQ(trash.GetBurst().GetDrawnCount(), 5) << "stopped emitting, its five particles still fly";
    // The limit of 200 ends the loop if the particles never die, so the test fails instead of
    // hanging.
    while (trash.GetBurst().CountLive() > 0 && update < 200) {
        debris.Update(0, clVector3f());
        ++update;
    }
    // The fifth and last particle is added in update 5, and its 49th update is number 5 + 48 = 53.
    EXPECT_EQ(update, 5 + 48) << "the pool is full from update 5 on: its last particle dies in its 49th";
}

// No effect manager: the camera is at the origin looking down -z.
clVector3f const IN_VIEW(0.0f, 0.0f, -100.0f);
clVector3f const BEHIND(0.0f, 0.0f, 100.0f);

TEST_F(DebrisTest, ASprayGrowsByHalfSevenTimesToThreePointTwoAndKeepsOn) {
    clEffectFfw spray;
    spray.Set(IN_VIEW);
    // Six steps of 0.5 reach 3.0. The seventh would make 3.5 and is held at 3.2, where the spray
    // stays.
    float const want[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.2f, 3.2f};
    for (float w : want) {
        spray.Update();
        EXPECT_FLOAT_EQ(spray.GetStrength().y, w);
        EXPECT_EQ(spray.GetStrength().x, spray.GetStrength().y);
        EXPECT_EQ(spray.GetStrength().z, spray.GetStrength().y);
    }
    EXPECT_TRUE(spray.GetEffectVisibFlag(0));
    EXPECT_EQ(spray.GetActiveFrames(), 8);
    // A second Set on a running spray must not start the growth again, so the strength below is
    // still 3.2.
    spray.Set(clVector3f(5.0f, 0.0f, -100.0f));
    EXPECT_EQ(spray.GetSprayPosition().x, 5.0f) << "set while on: only moved";
    EXPECT_FLOAT_EQ(spray.GetStrength().y, 3.2f);
}

TEST_F(DebrisTest, AfterThirtyThousandUpdatesASprayShrinksAwayInSixteenAndStartsCountingAfresh) {
    clEffectFfw spray;
    spray.Set(IN_VIEW);
    for (int update = 0; update < clEffectFfw::ACTIVE_LIMIT; ++update) spray.Update();
    EXPECT_FLOAT_EQ(spray.GetStrength().y, 3.2f);
    for (int shrink = 1; shrink <= 15; ++shrink) {
        spray.Update();
        ASSERT_TRUE(spray.GetEffectVisibFlag(0)) << shrink;
        // Each update takes off 0.2, so the fifteenth leaves 0.2 and the sixteenth reaches 0.
        // Repeated subtraction gathers rounding errors, hence the tolerance.
        EXPECT_NEAR(spray.GetStrength().y, 3.2f - 0.2f * static_cast<float>(shrink), 1e-4f) << shrink;
    }
    spray.Update();
    EXPECT_FALSE(spray.GetEffectVisibFlag(0)) << "off in the sixteenth shrinking update";
    // The count has to return to 0 here. If it stayed at the limit, a spray set again would begin
    // to shrink at once instead of growing.
    EXPECT_EQ(spray.GetActiveFrames(), 0);
    spray.Set(IN_VIEW);
    spray.Update();
    EXPECT_TRUE(spray.GetEffectVisibFlag(0)) << "set again, it grows afresh";
    EXPECT_GT(spray.GetStrength().y, 0.0f);
}

TEST_F(DebrisTest, ASpraySetBehindTheCameraIsOffAfterItsFirstUpdateForAnyNumber) {
    clEffectFfw spray;
    spray.Set(BEHIND);
    // Set switches the spray on without looking at the camera; Update is where being behind it is
    // noticed.
    EXPECT_TRUE(spray.GetEffectVisibFlag(0));
    for (int update = 0; update < 5; ++update) {
        spray.Update();
        // The flag can be asked for with any number, even -1, which must not be used as an index.
        for (int index : {0, 1, 7, -1}) EXPECT_FALSE(spray.GetEffectVisibFlag(index)) << update << " " << index;
    }
    EXPECT_FLOAT_EQ(spray.GetStrength().y, 0.5f) << "the update that switched it off still grew it once";
    EXPECT_EQ(spray.CountLiveDrops(), 0);
}

TEST_F(DebrisTest, ADropEmittedBeforeTheSprayHasGrownIsFreedInTheSameUpdate) {
    clEffectFfw spray;
    for (int i = 0; i < 3; ++i) spray.Update();  // off: the emission timer runs on
    spray.Set(IN_VIEW);
    spray.Update();  // the fourth update emits, at strength 0
    // A drop is emitted every fourth update and before the spray grows, so this one has strength 0
    // and is freed straight away.
    EXPECT_EQ(spray.CountLiveDrops(), 0);
    for (int i = 0; i < 4; ++i) spray.Update();
    // By the next emission the spray has grown four times, 4 x 0.5 = 2.0. The update that emits
    // also moves the drop once, which is why its count below is 1.
    ASSERT_EQ(spray.CountLiveDrops(), 1) << "the next drop, at strength 2.0, lives";
    int slot = 0;
    while (slot < clEffectFfw::DROP_COUNT && spray.GetDrop(slot).count < 0) ++slot;
    stParticleObject const& drop = spray.GetDrop(slot);
    ASSERT_EQ(drop.count, 1);
    EXPECT_FLOAT_EQ(drop.scale.y, 10.0f);
    EXPECT_GE(drop.position.y, 60.0f - 1.0f) << "launched from the column's top, 30 x 2.0";
}

TEST_F(DebrisTest, ARunningSprayNeverHasMoreThanElevenDropsAndItsDropsOutliveIt) {
    clEffectFfw spray;
    spray.Set(IN_VIEW);
    int most = 0;
    for (int update = 0; update < 400; ++update) {
        spray.Update();
        most = std::max(most, spray.CountLiveDrops());
        for (int slot = 0; slot < clEffectFfw::DROP_COUNT; ++slot) {
            EXPECT_LE(spray.GetDrop(slot).scale.y, 32.5f);
        }
    }
    // With a drop every 4 updates, at most 11 in the air means that a drop lives no longer than 44
    // updates.
    EXPECT_EQ(most, 11);
    // Switched off behind the camera: nothing more is emitted, the drops in the air live on.
    spray.Set(BEHIND);
    spray.Update();
    ASSERT_FALSE(spray.GetEffectVisibFlag(0));
    // The spray has moved behind the camera, but its drops keep the positions they were launched
    // to in front of it, so the draw below still takes them in.
    int const left = spray.CountLiveDrops();
    EXPECT_GT(left, 0);
    spray.ParticleDraw();
    EXPECT_GT(spray.GetDrawnDrops(), 0) << "drops of a stopped spray are still drawn";
    // One update more than the longest life of a drop, so none can be left when nothing new is
    // emitted.
    for (int update = 0; update < 45; ++update) spray.Update();
    EXPECT_EQ(spray.CountLiveDrops(), 0);
}

TEST_F(DebrisTest, TheColumnSwitchReachesBothSpraysAndABinsMatrixGoesToFreeBurstsOnly) {
    clDestroyEffectManager debris;
    EXPECT_FALSE(debris.IsSprayDrawEnable());
    debris.SetSprayDrawEnable(true);
    EXPECT_TRUE(debris.GetSpray(0).drawEnable && debris.GetSpray(1).drawEnable);
    clMatrix44f bin = clMatrix44f::Identity();
    bin[12] = 70.0f;
    debris.GetPet(0).Set(AT, HIT, clMatrix44f::Identity(), WHITE, 0);  // busy: keeps its own
    debris.SetRubbishMatrix(bin);
    // Pet 0 is busy, so slot 0 starts only two bursts and slot 1 is used as well. That is why
    // trash 1 can be checked too. The zero hit leaves x at the bin's 70.
    debris.SetEffect(2, AT, clVector3f(0.0f, 0.0f, 0.0f), clMatrix44f::Identity(), -1);
    EXPECT_EQ(debris.GetTrash(0).GetBurst().GetEmitPosition().x, 70.0f);
    EXPECT_EQ(debris.GetCup(0).GetBurst().GetEmitPosition().x, 70.0f);
    EXPECT_EQ(debris.GetTrash(1).GetBurst().GetEmitPosition().x, 70.0f);
    EXPECT_NE(debris.GetPet(0).GetBurst().GetEmitPosition().x, 70.0f);
}

}  // namespace
