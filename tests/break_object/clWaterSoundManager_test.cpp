// The hydrants' water sound: one one-shot for all spraying hydrants, placed at the nearest one in
// the own car's axes, stopped with the last release.
#include "break_object/clWaterSoundManager.h"

#include "audio/SNDRecord.h"
#include "break_object/clWaterSoundSource.h"
#include "game/clGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nsAudio::SNDRecord;

// A hydrant at a fixed place: x and z sit in elements 12 and 14 of an otherwise identity matrix,
// the translation of a column-major transform. The slot number travels through it: SetUse leaves
// the number here, and the tests hand it back to SetNoUse. It starts at 0, which is also a valid
// slot, so a value of 0 does not by itself prove a registration.
class clHydrantStandIn : public clWaterSoundSource {
public:
    explicit clHydrantStandIn(float x, float z) {
        m_listener = clMatrix44f::Identity();
        m_listener[12] = x;
        m_listener[14] = z;
    }
    void SetSoundIndex(int index) override { m_index = index; }
    int GetSoundIndex() const override { return m_index; }
    clMatrix44f GetListenerMatrix() const override { return m_listener; }

private:
    clMatrix44f m_listener;
    int m_index = 0;
};

class WaterSoundTest : public ::testing::Test {
protected:
    // Both objects are singletons, created with a bare new and then reached through getInstance();
    // TearDown destroys them in reverse order, so each test starts with an empty table.
    void SetUp() override {
        clGame* const game = new clGame();
        // Must agree with the enGameEntry(0) that OwnCarAt writes to, or the placed car would not
        // be the own car.
        game->m_own_pcb = 0;
        new clWaterSoundManager();
    }
    void TearDown() override {
        teSingleton<clWaterSoundManager>::destroyInstance();
        teSingleton<clGame>::destroyInstance();
    }
    static clWaterSoundManager& Water() { return *clWaterSoundManager::getInstance(); }
    // The own car at (x, 0, z), turned so that its x axis points along world -z.
    static void OwnCarAt(float x, float z) {
        SInfoCarDisp disp;
        // Elements 0 to 2 hold the car's x axis, here (0, 0, -1), and elements 8 to 10 its z axis,
        // here (1, 0, 0). The quarter turn makes a position left in world axes differ from one in
        // the car's axes.
        disp.mBody = clMatrix44f::Identity();
        disp.mBody[0] = 0.0f;
        disp.mBody[2] = -1.0f;
        disp.mBody[8] = 1.0f;
        disp.mBody[10] = 0.0f;
        disp.mBody[12] = x;
        disp.mBody[14] = z;
        clGame::getInstance()->m_car_param.SetSInfoCarDisp(enGameEntry(0), disp);
    }
    static std::vector<SNDRecord::stCall> Calls(SNDRecord const& record, SNDRecord::emKind kind) {
        std::vector<SNDRecord::stCall> out;
        for (SNDRecord::stCall const& call : record.calls()) {
            if (call.kind == kind && call.id == clWaterSoundManager::ONESHOT_WATER) out.push_back(call);
        }
        return out;
    }
};

TEST_F(WaterSoundTest, ASecondHydrantDoesNotRestartTheWaterWhichStopsWithTheLastRelease) {
    SNDRecord record;
    clHydrantStandIn first(0.0f, 0.0f);
    clHydrantStandIn second(50.0f, 0.0f);
    Water().SetUse(&first);
    Water().SetUse(&second);
    EXPECT_EQ(first.GetSoundIndex(), 0);
    EXPECT_EQ(second.GetSoundIndex(), 1);
    ASSERT_EQ(Calls(record, SNDRecord::ONESHOT_PLAY).size(), 1u);
    EXPECT_FLOAT_EQ(Calls(record, SNDRecord::ONESHOT_PLAY)[0].volume, 1.1f);
    // Slot 0 becomes null while the second hydrant keeps index 1: entries are not moved up, since
    // each hydrant holds on to its number.
    Water().SetNoUse(first.GetSoundIndex());
    EXPECT_TRUE(Calls(record, SNDRecord::ONESHOT_STOP).empty());
    EXPECT_EQ(Water().GetEntry(0), nullptr);
    Water().SetNoUse(second.GetSoundIndex());
    EXPECT_EQ(Calls(record, SNDRecord::ONESHOT_STOP).size(), 1u);
    EXPECT_EQ(Water().GetUseCount(), 0);
    Water().SetNoUse(0);
    EXPECT_EQ(Water().GetUseCount(), 0) << "a release at 0 stays at 0";
}

TEST_F(WaterSoundTest, TheWaterFollowsTheNearerHydrantInTheOwnCarsAxes) {
    SNDRecord record;
    clHydrantStandIn far(0.0f, 400.0f);
    clHydrantStandIn near(0.0f, 100.0f);
    Water().Update();
    EXPECT_TRUE(Calls(record, SNDRecord::ONESHOT_POS).empty()) << "nothing registered: the place stays";
    Water().SetUse(&far);
    Water().SetUse(&near);
    OwnCarAt(0.0f, 0.0f);
    Water().Update();
    // From z = 0 the hydrants are 400 and 100 away, so the near one wins: offset (0, 0, 100) gives
    // -100 along the car's x axis. From z = 350 they are 50 and 250 away, and the offset of 50
    // gives -50.
    OwnCarAt(0.0f, 350.0f);
    Water().Update();
    std::vector<SNDRecord::stCall> const places = Calls(record, SNDRecord::ONESHOT_POS);
    ASSERT_EQ(places.size(), 2u);
    // The car's x axis is world -z and its z axis world +x.
    EXPECT_FLOAT_EQ(places[0].pos[0], -100.0f);
    EXPECT_FLOAT_EQ(places[0].pos[2], 0.0f);
    EXPECT_FLOAT_EQ(places[1].pos[0], -50.0f) << "now the far one is nearer";
}

TEST_F(WaterSoundTest, WithTheTableFullAHydrantGetsNoEntryAndItsReleaseFreesNoneOfTheOthers) {
    // One hydrant more than there are slots. The vector gets its full size at once, so the
    // addresses passed to SetUse stay valid.
    std::vector<clHydrantStandIn> hydrants(clWaterSoundManager::SLOT_COUNT + 1, clHydrantStandIn(0.0f, 0.0f));
    for (clHydrantStandIn& h : hydrants) Water().SetUse(&h);
    clHydrantStandIn const& last = hydrants.back();
    EXPECT_EQ(last.GetSoundIndex(), -1);
    // The refused hydrant releases with -1, which must not clear a slot.
    Water().SetNoUse(last.GetSoundIndex());
    for (int i = 0; i < clWaterSoundManager::SLOT_COUNT; ++i) {
        EXPECT_EQ(Water().GetEntry(i), &hydrants[static_cast<std::size_t>(i)]) << i;
    }
}

}  // namespace
