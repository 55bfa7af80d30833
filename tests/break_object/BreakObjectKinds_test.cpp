// The kinds knocked over, swapped to a broken model or blown away whole, and the shrub: what a
// slow and a fast hit do to each (flags, broken box, resting faces, tumbling bounds, sound,
// debris, the model shown), and their lives after the hit.
#include "audio/SNDRecord.h"
#include "break_object/clBO_Bicycle.h"
#include "break_object/clBO_BusStopSign.h"
#include "break_object/clBO_CardBoard.h"
#include "break_object/clBO_ConeSankaku.h"
#include "break_object/clBO_Dust_Box01.h"
#include "break_object/clBO_Dust_Box02.h"
#include "break_object/clBO_Fence01.h"
#include "break_object/clBO_Guard_Pipe.h"
#include "break_object/clBO_GuidePost.h"
#include "break_object/clBO_RoadWay_Sign01.h"
#include "break_object/clBO_RoadWay_Sign02.h"
#include "break_object/clBO_RoadWay_Sign03.h"
#include "break_object/clBO_San_SBench.h"
#include "break_object/clBO_San_SGPipe.h"
#include "break_object/clBO_San_SGuard.h"
#include "break_object/clBO_San_SPole.h"
#include "break_object/clBO_San_SRoof.h"
#include "break_object/clBO_Shruddery.h"
#include "break_object/clBO_Telephone_Room.h"
#include "break_object/clObjectSoundManager.h"
#include "effects/clDestroyEffectManager.h"

#include "break_object/BreakObjectFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nsBreakObjectTest;

// A table sends one hit through object after object and compares the state left behind with the
// expected row. Two longer tests then call Update repeatedly to watch a bicycle's life run out and
// a shrub being armed again. Hit plays the manager's part: it sets the flags itself and calls
// HitMoment, so no collision test is involved. Shown reduces an object's model pointers to one of
// four values that a row can name. Sound and debris are reached through a singleton and a static
// pointer, which the fixture sets before a test and clears after it.
enum emShown { INTACT, BREAK, HIGH, LOW };

// Wraps the constructor of T in one common function type, so that rows for different classes fit
// the same column and an object is built only when its row runs.
template <typename T>
std::function<std::unique_ptr<clBO_Base>(stEditorObjectInfo const&, clCSVObject const&)> Maker() {
    return [](stEditorObjectInfo const& r, clCSVObject const& t) { return std::make_unique<T>(r, t); };
}

class BOKindsTest : public ::testing::Test {
protected:
    // The sound manager is a singleton, so its pointer is not kept here and TearDown destroys it
    // by type. sm_debris only borrows m_debris.
    void SetUp() override {
        new clObjectSoundManager();
        clBO_Base::sm_debris = &m_debris;
    }
    void TearDown() override {
        // Cleared while m_debris still exists, because the static pointer outlives the fixture and
        // would otherwise dangle into the next test.
        clBO_Base::sm_debris = nullptr;
        teSingleton<clObjectSoundManager>::destroyInstance();
    }
    // Gives an object the flags and the blow of a car standing 10 units behind the origin on z.
    // The speed agrees with the flag: 150 lies above and 50 below the limit of 100 that the
    // manager's tests find between slow and fast.
    static void Hit(clBO_Base& object, bool fast) {
        object.flags |= clBO_Base::FLAG_HIT | (fast ? clBO_Base::FLAG_FAST_HIT : clBO_Base::FLAG_SLOW_HIT);
        clMatrix44f car = clMatrix44f::Identity();
        car[14] = -10.0f;
        object.HitMoment(car, clVector3f(0.0f, 0.0f, fast ? 150.0f : 50.0f));
    }
    // Compares pointers to tell which model an object shows. A kind that does not derive from
    // clBO_BrokenModelObject has no second model to show and counts as INTACT.
    static emShown Shown(clBO_Base const& object) {
        auto const* broken = dynamic_cast<clBO_BrokenModelObject const*>(&object);
        if (broken == nullptr || broken->ShownModel() == object.model()) return INTACT;
        // The telephone box is handled before the general case because it has two broken models.
        // Once the intact model is ruled out, whatever is not the high one counts as LOW.
        if (auto const* box = dynamic_cast<clBO_Telephone_Room const*>(&object)) {
            return broken->ShownModel() == box->highModel() ? HIGH : LOW;
        }
        return broken->ShownModel() == broken->breakModel() ? BREAK : INTACT;
    }
    clObjectWorld m_world;
    clDestroyEffectManager m_debris;
};

// Each row is one kind and one speed. Slow and fast rows of a kind differ only where the speed
// matters: bin A throws rubbish at both speeds, while bin B throws it on a fast hit only and
// changes its sound from 86 to 87.
TEST_F(BOKindsTest, EachKindAnswersASlowAndAFastHitAsItShould) {
    struct stCase {
        char const* name;
        std::function<std::unique_ptr<clBO_Base>(stEditorObjectInfo const&, clCSVObject const&)> make;
        int type;
        bool fast;
        // The flag and the box are separate results. A slow hit on the bus stop sign sets the flag
        // but leaves the first corner at HALF, while a fast one also moves the corner to 0.2093.
        bool broken;
        float corner0x;  // the hit box's first corner after the hit
        float faces;
        float rollMin;
        float rollMax;
        // -1 stands for a hit without a sound, as with the shrub.
        int sound;
        int rubbish;
        int leaves;
        emShown shown;
        // -1 for a kind without a broken model, such as the triangle cone.
        int breakIndex;
        int landing;
    } const cases[] = {
        {"bicycle fast", Maker<clBO_Bicycle>(), 3, true, true, 0.7996f, 6, 0.5f, 2, 106, 0, 0, BREAK, 34, 107},
        {"bicycle slow", Maker<clBO_Bicycle>(), 3, false, false, HALF, 4, 0.5f, 2, 106, 0, 0, INTACT, 34, 107},
        {"cardboard fast", Maker<clBO_CardBoard>(), 8, true, true, 5.0409f, 6, 0.5f, 2, 101, 0, 0, BREAK, 38, 102},
        {"cardboard slow", Maker<clBO_CardBoard>(), 8, false, false, HALF, 6, 0.5f, 2, 101, 0, 0, INTACT, 38, 102},
        {"bin A fast", Maker<clBO_Dust_Box01>(), 10, true, true, 4.2766f, 6, 0.5f, 2, 84, 1, 0, BREAK, 39, 85},
        {"bin A slow", Maker<clBO_Dust_Box01>(), 10, false, false, HALF, 4, 0.5f, 2, 84, 1, 0, INTACT, 39, 85},
        {"bin B fast", Maker<clBO_Dust_Box02>(), 11, true, true, 4.0f, 6, 0.5f, 2, 87, 1, 0, BREAK, 40, 88},
        {"bin B slow", Maker<clBO_Dust_Box02>(), 11, false, false, HALF, 6, 0.5f, 2, 86, 0, 0, INTACT, 40, 88},
        {"bus stop sign fast", Maker<clBO_BusStopSign>(), 7, true, true, 0.2093f, 6, 0.5f, 2, 89, 0, 0, BREAK, 37, 90},
        {"bus stop sign slow", Maker<clBO_BusStopSign>(), 7, false, true, HALF, 4, 1.0f, 1.1f, 89, 0, 0, BREAK, 37, 90},
        {"road sign 1 fast", Maker<clBO_RoadWay_Sign01>(), 20, true, true, 1.3923f, 6, 0.5f, 2, 89, 0, 0, BREAK, 46, 90},
        {"road sign 1 slow", Maker<clBO_RoadWay_Sign01>(), 20, false, true, HALF, 4, 1.0f, 1.1f, 89, 0, 0, BREAK, 46, 90},
        {"road sign 2 fast", Maker<clBO_RoadWay_Sign02>(), 21, true, true, 0.899f, 6, 0.5f, 2, 89, 0, 0, BREAK, 47, 90},
        {"road sign 3 fast", Maker<clBO_RoadWay_Sign03>(), 22, true, true, 2.7639f, 6, 0.5f, 2, 89, 0, 0, BREAK, 48, 90},
        {"barricade fast", Maker<clBO_Fence01>(), 13, true, true, 9.9877f, 6, 0.5f, 2, 74, 0, 0, BREAK, 41, 75},
        {"barricade slow", Maker<clBO_Fence01>(), 13, false, true, 9.9877f, 4, 1.0f, 1.1f, 74, 0, 0, BREAK, 41, 75},
        {"telephone box fast", Maker<clBO_Telephone_Room>(), 30, true, true, HALF, 6, 0.5f, 2, 104, 0, 0, HIGH, 49, 105},
        {"telephone box slow", Maker<clBO_Telephone_Room>(), 30, false, true, HALF, 6, 0.5f, 2, 103, 0, 0, LOW, 49, 105},
        {"triangle cone fast", Maker<clBO_ConeSankaku>(), 9, true, false, HALF, 6, 0.5f, 2, 67, 0, 0, INTACT, -1, 68},
        {"triangle cone slow", Maker<clBO_ConeSankaku>(), 9, false, false, HALF, 4, 0.5f, 2, 67, 0, 0, INTACT, -1, 68},
        {"guide post slow", Maker<clBO_GuidePost>(), 15, false, false, HALF, 4, 0.5f, 2, 69, 0, 0, INTACT, -1, 70},
        {"guard pipe fast", Maker<clBO_Guard_Pipe>(), 14, true, false, HALF, 6, 0.5f, 3.5f, 69, 0, 0, INTACT, -1, 70},
        {"guard pipe slow", Maker<clBO_Guard_Pipe>(), 14, false, false, HALF, 5, 0.5f, 1.01f, 69, 0, 0, INTACT, -1, 70},
        {"San bench fast", Maker<clBO_San_SBench>(), 23, true, false, HALF, 6, 1.5f, 6, 97, 0, 0, INTACT, -1, 96},
        {"San bench slow", Maker<clBO_San_SBench>(), 23, false, false, HALF, 6, 0.5f, 2, 96, 0, 0, INTACT, -1, 96},
        {"San guard pipe fast", Maker<clBO_San_SGPipe>(), 24, true, false, HALF, 6, 1.5f, 6, 97, 0, 0, INTACT, -1, 96},
        {"San guard rail slow", Maker<clBO_San_SGuard>(), 25, false, false, HALF, 6, 0.5f, 2, 96, 0, 0, INTACT, -1, 96},
        {"San pole fast", Maker<clBO_San_SPole>(), 26, true, false, HALF, 6, 1.5f, 6, 97, 0, 0, INTACT, -1, 96},
        {"San roof slow", Maker<clBO_San_SRoof>(), 27, false, false, HALF, 6, 0.5f, 2, 96, 0, 0, INTACT, -1, 96},
        {"shrub fast", Maker<clBO_Shruddery>(), 28, true, false, HALF, 6, 0.5f, 2, -1, 0, 1, INTACT, -1, 0},
    };
    for (stCase const& c : cases) {
        // A new debris manager and a new sound record for each row let the counts start at zero,
        // so a row sees only what its own hit caused. Both are declared before the object and
        // therefore outlive it.
        clDestroyEffectManager debris;
        clBO_Base::sm_debris = &debris;
        nsAudio::SNDRecord record;
        std::unique_ptr<clBO_Base> object = c.make(Record(c.type, 0.0f, 0.0f), clObjectWorld::LoadedTable());
        // Type, break model index and landing sound are checked before the hit, so they must come
        // from the constructor.
        EXPECT_EQ(object->type, c.type) << c.name;
        EXPECT_EQ(object->breakModelIndex, c.breakIndex) << c.name;
        EXPECT_EQ(object->landingSound, c.landing) << c.name;
        Hit(*object, c.fast);
        EXPECT_EQ((object->flags & clBO_Base::FLAG_BROKEN_MODEL) != 0, c.broken) << c.name;
        EXPECT_FLOAT_EQ(object->param().box[0].x, c.corner0x) << c.name;
        EXPECT_EQ(object->faceCount, c.faces) << c.name;
        EXPECT_FLOAT_EQ(object->rollMin, c.rollMin) << c.name;
        EXPECT_FLOAT_EQ(object->rollMax, c.rollMax) << c.name;
        // The whole list is compared, so a second sound fails the row just as a missing one does.
        EXPECT_EQ(record.oneshots(), c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound}) << c.name;
        EXPECT_EQ(debris.GetRequestCount(2), c.rubbish) << c.name;
        EXPECT_EQ(debris.GetRequestCount(0), c.leaves) << c.name;
        EXPECT_EQ(Shown(*object), c.shown) << c.name;
    }
}

// The same 62 frames are run for both speeds: the blinking and the end of life must agree, and
// only the model shown may differ.
TEST_F(BOKindsTest, ASlowBicycleFliesWholeAndBlinksOutWhileAFastOneShowsItsBrokenModelThroughout) {
    for (bool const fast : {false, true}) {
        clBO_Bicycle bicycle(Record(3, 0.0f, 0.0f), clObjectWorld::LoadedTable());
        EXPECT_EQ(Shown(bicycle), INTACT) << "standing";
        Hit(bicycle, fast);
        std::vector<int> visible;
        for (int frame = 1; frame <= 62; ++frame) {
            bicycle.Update();
            EXPECT_EQ(Shown(bicycle), fast ? BREAK : INTACT) << frame;
            // After frame f there are 60 - f frames left. Frame 29 leaves 31 (visible), frame 30
            // leaves 30 (hidden), frame 31 leaves 29 (visible again) and frame 60 leaves 0
            // (hidden).
            if (frame == 29 || frame == 30 || frame == 31 || frame == 60) visible.push_back(bicycle.IsLifeVisible());
        }
        EXPECT_EQ(visible, (std::vector<int>{1, 0, 1, 0})) << "blinking from 30 frames left, gone at 0";
        EXPECT_TRUE(bicycle.IsExpired());
        // The matrix is copied after expiry, so one more Update must leave it exactly as it was.
        clMatrix44f const stopped = bicycle.worldMatrix;
        bicycle.Update();
        EXPECT_EQ(bicycle.worldMatrix, stopped) << "an expired object no longer moves";
    }
}

// The hit flag doubles as the shrub's lock: while it is set the shrub cannot be hit again, and
// Update clears it once when the lap allows.
TEST_F(BOKindsTest, AShrubThrowsLeavesOnceInTheFirstLapAndOnceMoreFromTheSecond) {
    clLineManager& line = *clLineManager::getInstance();
    // Copies the whole track point, changes the lap alone and writes it back, so the other values
    // of the point stay as they were.
    auto const setLap = [&line](int lap) {
        clLineManager::stPoint track = *line.GetPointData(0);
        track.m_lap = lap;
        line.setPointData(0, track);
    };
    clBO_Shruddery shrub(Record(28, 0.0f, 0.0f), clObjectWorld::LoadedTable());
    Hit(shrub, false);
    shrub.Update();
    EXPECT_TRUE(shrub.IsHit()) << "still the first lap";
    setLap(2);
    shrub.Update();
    EXPECT_FALSE(shrub.IsHit()) << "armed again in the second lap";
    Hit(shrub, true);
    setLap(3);
    shrub.Update();
    EXPECT_TRUE(shrub.IsHit()) << "armed only once";
    // Two hits were given, the slow one in the first lap and the fast one after the new arming,
    // and each asked for leaves once.
    EXPECT_EQ(m_debris.GetRequestCount(0), 2);
    EXPECT_EQ(shrub.lifeCount, clBO_Base::LIFE_FRAMES) << "a shrub never flies";

    clBO_Shruddery late(Record(28, 0.0f, 0.0f), clObjectWorld::LoadedTable());
    // The lap is still 3 from above. This Update uses up the one new arming while there is no hit
    // to clear, so the hit that follows stays set.
    late.Update();  // the second lap has begun before any hit
    Hit(late, true);
    late.Update();
    EXPECT_TRUE(late.IsHit()) << "first hit in the second lap: leaves once";
}

}  // namespace
