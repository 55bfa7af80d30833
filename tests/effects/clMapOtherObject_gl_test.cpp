// The animated scenery of the generated cities, driven through the own car's tracking record on
// the course centre line: what is shown at which points and laps, the trains' swing, the smoke
// of the airplanes, the snow switches, the sounds' started marks and the lap boards.
#include "effects/clMapOtherObject.h"

#include "audio/clAudioEnvSound.h"
#include "audio/clAudioEnvSoundPoint.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterialEx.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/MapOtherData.h"
#include "effects/clAnimModel.h"
#include "effects/clEffectManager.h"
#include "effects/clSnowEffect.h"
#include "draw/clLightControl.h"
#include "effects/clMap.h"
#include "effects/clMapObjectChicago.h"
#include "effects/clMapObjectLondon.h"
#include "effects/clMapObjectNewYork.h"
#include "effects/clMapObjectSanfrancisco.h"
#include "effects/clSmokeManager.h"
#include "effects/clStartGate.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "support/CourseTreeFiles.h"
#include "support/GLTestWindow.h"
#include "support/OfflineSoundFront.h"
#include "support/TempDir.h"
#include "effects/MapTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The generated cities, written once; each test builds one map (which builds its scenery).
class SceneryTest : public nsMapTest::clCityMapsTest {
protected:
    // The map goes first, while the effect manager, the environment sound and the world it was
    // built over still exist. The tests create the two singletons with a bare new, so this is
    // where they are deleted. The base fixture is torn down last.
    void TearDown() override {
        m_map.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<nsAudio::clAudioEnvSound>::destroyInstance();
        m_world.reset();
        clCityMapsTest::TearDown();
    }

    // The map of a course with a course line (or none) and, optionally, the race's effect manager.
    template <typename City>
    City& Build(int course, bool line = true, bool effects = false) {
        // The old world is destroyed before the new one is constructed; assigning the new one
        // directly would let both exist for a moment. A map left from an earlier Build is not
        // dropped here, so a test that builds twice must reset m_map itself first.
        m_world.reset();
        m_world = std::make_unique<nsMapTest::clMapWorld>(tree(), line ? course : 0);
        // The new object is reached afterwards through getInstance and is deleted in TearDown, so
        // the pointer is not kept.
        if (effects) new clEffectManager(static_cast<enGameCourseId>(course));
        m_map = std::make_unique<clMap>(static_cast<enGameCourseId>(course), false);
        // The cast yields null when the course's scenery is not a City, which catches a course id
        // and a template argument that do not belong together. ASSERT_NE cannot stand here,
        // because it leaves the function with a plain return and Build returns a reference.
        City* const city = dynamic_cast<City*>(m_map->GetOtherObject()->GetObject());
        EXPECT_NE(city, nullptr);
        return *city;
    }

    // Puts the own entry (entry 2) at a point, lap and half-lap flag and runs one map update.
    void At(int point, int lap = 1, bool half = false, bool registered = true) {
        // The record has to be in place before the update that reads it. Calling At again with the
        // same arguments still runs another update, and the tests use that to let motions and
        // counters go on at a fixed point.
        nsMapTest::clMapWorld::PutOwnCar(point, 2, lap, half, registered);
        m_map->Update();
    }

    // The world is declared before the map, so that implicit destruction, which runs in reverse
    // order, also drops the map first.
    std::unique_ptr<nsMapTest::clMapWorld> m_world;
    std::unique_ptr<clMap> m_map;
};

TEST_F(SceneryTest, ChicagosBarricadeGoesForGoodAtPoint23AndTheTrainRunsOnlyBy224To232) {
    clMapObjectChicago& chicago = Build<clMapObjectChicago>(enGameCourseId_Chicago);
    EXPECT_TRUE(chicago.IsBarricadeVisible());
    EXPECT_FALSE(chicago.IsTrainVisible());
    struct stCase {
        int point;
        bool barricade;
        bool train;
    };
    // The rows build on each other and cannot be reordered. Point 5 comes after 23 to show that
    // the barricade stays away even where it would have stood before. For the train, 223 and 233
    // lie just outside the stretch and 224 and 232 are its first and last points.
    for (stCase const c : {stCase{0, true, false}, stCase{22, true, false}, stCase{23, false, false},
                           stCase{5, false, false}, stCase{223, false, false}, stCase{224, false, true},
                           stCase{232, false, true}, stCase{233, false, false}}) {
        At(c.point);
        EXPECT_EQ(chicago.IsBarricadeVisible(), c.barricade) << "point " << c.point;
        EXPECT_EQ(chicago.IsTrainVisible(), c.train) << "point " << c.point;
    }
    // The train plays forward while shown and stays put while hidden.
    At(230);
    float const frame = chicago.GetTrainMotion().getFrame();
    At(231);
    EXPECT_GT(chicago.GetTrainMotion().getFrame(), frame);
    // This update hides the train. The frame is read after it, so that two hidden updates are
    // compared and not a shown one with a hidden one.
    At(240);
    float const hidden = chicago.GetTrainMotion().getFrame();
    At(241);
    EXPECT_EQ(chicago.GetTrainMotion().getFrame(), hidden);
    // An unregistered record changes nothing.
    At(228, 1, false, false);
    // Point 228 lies inside 224 to 232, so a registered record would have shown the train. It
    // stays hidden as point 241 left it.
    EXPECT_FALSE(chicago.IsTrainVisible());
}

TEST_F(SceneryTest, LondonsAirshipFliesFrom107To129OnLapOneAndFrom169To9AfterTheMiddleOfLapTwo) {
    clMapObjectLondon& london = Build<clMapObjectLondon>(enGameCourseId_London);
    struct stCase {
        int point, lap;
        bool half;
        int state;
    };
    // The rows are one drive in order. Point 170 on lap 2 without the half flag gives 0, so the
    // point and lap alone do not start the second flight. That flight runs on over the line: 185,
    // 3 and 9 all give 1 while lap and flag stay the same, and 10 ends it.
    stCase const cases[] = {
        {100, 1, false, 0}, {106, 1, false, 0}, {107, 1, false, 1}, {129, 1, true, 1}, {130, 1, true, 0},
        {180, 1, true, 0},  {5, 2, false, 0},   {170, 2, false, 0}, {168, 2, true, 0}, {169, 2, true, 1},
        {185, 2, true, 1},  {3, 2, true, 1},    {9, 2, true, 1},    {10, 2, true, 0},  {120, 3, false, 0},
    };
    for (stCase const& c : cases) {
        At(c.point, c.lap, c.half);
        EXPECT_EQ(london.GetAirshipState(), c.state) << "point " << c.point << " lap " << c.lap;
        // The row before this one has state 0, so this is the very update that starts the flight.
        // The frame is compared with >= because the same update may already have moved the motion
        // on from its starting frame. Point 169 below works the same way with motion 1.
        if (c.point == 107) {
            EXPECT_EQ(london.GetAirshipMotion(), 0);
            EXPECT_GE(london.GetAirshipMotion(0).getFrame(), 2000.0f) << "from frame 2000 of the first-lap motion";
        }
        if (c.point == 169) {
            EXPECT_EQ(london.GetAirshipMotion(), 1);
            EXPECT_GE(london.GetAirshipMotion(1).getFrame(), 970.0f);
        }
    }
}

TEST_F(SceneryTest, LondonsWheelTurnsAtItsStretchesAndTheBarricadesStandAtTheirs) {
    clMapObjectLondon& london = Build<clMapObjectLondon>(enGameCourseId_London);
    struct stCase {
        int point;
        int wheel;
        bool barricade1, barricade2;
    };
    // Most rows come in pairs, the last point of a stretch and the first of the next: 103 and 104
    // for the wheel going from 0 to 2, 131 and 132 for the end of the first barricade. The second
    // barricade stands across the line, from 188 round to 5, hence it is there in the first rows
    // too.
    for (stCase const c : {stCase{0, 1, false, true}, stCase{1, 0, false, true}, stCase{5, 0, false, true},
                           stCase{6, 0, false, false}, stCase{103, 0, false, false}, stCase{104, 2, false, false},
                           stCase{116, 2, false, false}, stCase{117, 2, true, false}, stCase{131, 2, true, false},
                           stCase{132, 2, false, false}, stCase{148, 2, false, false}, stCase{149, 0, false, false},
                           stCase{186, 0, false, false}, stCase{187, 3, false, false}, stCase{188, 3, false, true}}) {
        At(c.point);
        EXPECT_EQ(london.GetWheelState(), c.wheel) << "point " << c.point;
        EXPECT_EQ(london.IsBarricadeVisible(0), c.barricade1) << "point " << c.point;
        EXPECT_EQ(london.IsBarricadeVisible(1), c.barricade2) << "point " << c.point;
    }
    // Both points lie between 104 and 148, where the wheel state is 2, so the frame changes
    // through turning and not through a change of state.
    At(120);
    float const frame = london.GetWheel().GetMotion().getFrame();
    At(121);
    EXPECT_NE(london.GetWheel().GetMotion().getFrame(), frame) << "the wheel turns";
}

// The horizontal texture offsets of the board's materials.
std::vector<float> BoardOffsets(MapOther::clStartGate const& gate) {
    std::vector<float> offsets;
    for (clDrawMaterialEx const* material : gate.GetMaterials()) offsets.push_back(material->getU());
    return offsets;
}

TEST_F(SceneryTest, TheLapBoardsShiftOncePerLapInTheLapsSecondHalf) {
    for (int course : {enGameCourseId_London, enGameCourseId_NewYork}) {
        SCOPED_TRACE(course);
        // The gate belongs to the scenery inside m_map, so this pointer is good until the reset at
        // the end of the pass.
        MapOther::clStartGate const* gate = nullptr;
        if (course == enGameCourseId_London) {
            gate = &Build<clMapObjectLondon>(course).GetStartGate();
        } else {
            gate = &Build<clMapObjectNewYork>(course).GetStartGate();
        }
        // The loop below reads element 0 of the offsets without a check of its own, so a gate
        // without materials has to end the test here.
        ASSERT_EQ(gate->GetMaterials().size(), 1u) << "the board of the gate's road piece";
        struct stCase {
            int lap;
            bool half;
            float offset;
        };
        // The half-lap rows are doubled to show that a second update in the same half does not
        // shift the board again. The first half of lap 2 keeps the old offset, and its second half
        // adds another -0.313, giving -0.626.
        for (stCase const c : {stCase{1, false, 0.0f}, stCase{1, true, -0.313f}, stCase{1, true, -0.313f},
                               stCase{2, false, -0.313f}, stCase{2, true, -0.626f}, stCase{2, true, -0.626f}}) {
            At(10, c.lap, c.half);
            // The scrolling material keeps its offset within one texture width.
            float const apart = BoardOffsets(*gate)[0] - c.offset;
            // Whole texture widths are taken out before comparing. If the material holds 0.687
            // where -0.313 is expected, apart is 1.0, rounds to 1 and leaves 0.
            EXPECT_NEAR(apart - std::round(apart), 0.0f, 1e-5f) << "lap " << c.lap << " half " << c.half;
        }
        // The next pass calls Build, which destroys the world at once, so the map standing on it
        // has to be gone by then.
        m_map.reset();
    }
}

TEST_F(SceneryTest, NewYorkSwitchesSnowOnAndTheAddedSnowFromLapTwoAndSweepsItsSearchLights) {
    clMapObjectNewYork& newYork = Build<clMapObjectNewYork>(enGameCourseId_NewYork, true, true);
    clSnowEffect const& snow = clEffectManager::getInstance()->GetSnowEffect();
    At(40, 1);
    EXPECT_TRUE(snow.IsEnable());
    EXPECT_FALSE(snow.IsAddSnow());
    EXPECT_TRUE(newYork.IsSearchLightActive(0));
    EXPECT_FALSE(newYork.IsSearchLightActive(1));
    // The two lights overlap: light 0 is still on here when light 1 has come on, and at point 100
    // of lap 2 light 1 is on alone.
    At(80, 1);
    EXPECT_TRUE(newYork.IsSearchLightActive(0));
    EXPECT_TRUE(newYork.IsSearchLightActive(1));
    At(100, 2);
    EXPECT_TRUE(snow.IsAddSnow());
    EXPECT_FALSE(newYork.IsSearchLightActive(0));
    EXPECT_TRUE(newYork.IsSearchLightActive(1));
    At(109, 2);
    EXPECT_FALSE(newYork.IsSearchLightActive(1));
}

TEST_F(SceneryTest, SanFranciscosTrainsSwingBetweenTheirFramesAndTrainCStartsBackward) {
    clMapObjectSanfrancisco& sf = Build<clMapObjectSanfrancisco>(enGameCourseId_SanFrancisco, false);
    EXPECT_TRUE(sf.GetTrain(2).backward);
    EXPECT_EQ(sf.GetTrain(2).motion->getFrame(), 830.0f);
    // Update is called directly because At would first put the own car on a course line, and this
    // world was built without one.
    m_map->Update();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sf.GetTrain(i).visible) << "no course line: every train runs";
    EXPECT_LT(sf.GetTrain(2).motion->getFrame(), 830.0f) << "train C runs backward first";
    EXPECT_GT(sf.GetTrain(0).motion->getFrame(), 580.0f);
    // Train A reaches its end, turns, reaches its start and turns again.
    clDrawMotion const& motion = *sf.GetTrain(0).motion;
    int turns = 0;
    bool backward = sf.GetTrain(0).backward;
    // The limit of 20000 updates makes a train that never turns fail at the count below instead of
    // looping for ever.
    for (int k = 0; k < 20000 && turns < 3; ++k) {
        m_map->Update();
        if (sf.GetTrain(0).backward != backward) {
            backward = sf.GetTrain(0).backward;
            // On the update that flips the direction the frame must equal the limit exactly. A
            // train now running backward has just turned at the end frame, one now running forward
            // at the start frame, so a step past the limit has to be cut back to it.
            EXPECT_EQ(motion.getFrame(), backward ? motion.getEndFrame() : motion.getStartFrame());
            ++turns;
        }
    }
    EXPECT_EQ(turns, 3);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(sf.GetAirplane(i).active) << "no course line: no airplane sets off";
}

TEST_F(SceneryTest, SanFranciscosAirplanesSmokeEveryThirdUpdateCountingFromTheSecond) {
    clMapObjectSanfrancisco& sf = Build<clMapObjectSanfrancisco>(enGameCourseId_SanFrancisco, true, true);
    clSmokeManager const& smoke = clEffectManager::getInstance()->GetSmokeManager();
    At(332);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(sf.GetAirplane(i).active);
    int withSmoke = 0;
    for (int i = 0; i < 8; ++i) withSmoke += sf.GetAirplane(i).smokeNode != nullptr ? 1 : 0;
    // The totals of 8 and 16 expected below assume eight smoking airplanes, so there is no point
    // in going on with fewer.
    ASSERT_EQ(withSmoke, 8) << "every generated airplane has its emitter node";
    // The counter ran to 1 above; the next update sets the airplanes off (no smoke yet) and every
    // third update from there adds one particle per airplane.
    std::vector<int> live;
    // With the counter at 1, these seven updates take it from 2 to 8. Smoke updates fall on 2, 5
    // and 8, which are k = 0, 3 and 6. The one at k = 0 still adds nothing, so live reads 0, 0, 0,
    // 8, 8, 8, 16. The last value also needs the first eight particles to live for three more
    // updates.
    for (int k = 0; k < 7; ++k) {
        At(360);
        int steam = 0;
        for (int slot = 0; slot < clSmokeManager::CAPACITY[clSmokeManager::LAYER_STEAM]; ++slot) {
            steam += smoke.GetSteam(slot).IsLive() ? 1 : 0;
        }
        live.push_back(steam);
    }
    EXPECT_EQ(live, (std::vector<int>{0, 0, 0, 8, 8, 8, 16})) << "the first smoke update of a set-off airplane";
}

TEST_F(SceneryTest, SanFranciscosSoundsStartNearTheListenerAndStopWithTheRace) {
    clMapObjectSanfrancisco& sf = Build<clMapObjectSanfrancisco>(enGameCourseId_SanFrancisco, true, true);
    // Made without a data directory, unlike in ScenerySoundTest below, so this test looks at the
    // started marks and not at playing voices. TearDown deletes it through the singleton.
    nsAudio::clAudioEnvSound& sound = *new nsAudio::clAudioEnvSound();
    auto const listenAt = [&](clVector3f const& at) { sound.m_listener.vPosition = zvVECTOR3{at.x, at.y, at.z}; };
    // Far from train A: nothing starts.
    listenAt(clVector3f(1e6f, 0.0f, 0.0f));
    At(70);
    // The train has to be shown here, otherwise the missing start could come from a hidden train
    // and not from the distance.
    ASSERT_TRUE(sf.GetTrain(0).visible);
    ASSERT_NE(sf.GetTrain(0).nodes[0], nullptr);
    EXPECT_FALSE(sf.GetTrain(0).emitters[0].started);
    // Within 2500 of the train's node: it starts.
    clVector3f node;
    sf.GetTrain(0).nodes[0]->getModelPosition(&node);
    // The position was read after the last update and the train moves on in the next one. A
    // distance of 2400 leaves 100 to spare within the 2500 limit.
    listenAt(clVector3f(node.x + 2400.0f, node.y, node.z));
    At(71);
    EXPECT_TRUE(sf.GetTrain(0).emitters[0].started);
    // Time-up clears the mark at the next update; leaving the train's stretch does too.
    clGame::getInstance()->m_time_up = true;
    At(72);
    EXPECT_FALSE(sf.GetTrain(0).emitters[0].started);
    clGame::getInstance()->m_time_up = false;
    // The listener has not moved, so clearing time-up alone is enough for the train to start
    // again.
    At(73);
    EXPECT_TRUE(sf.GetTrain(0).emitters[0].started);
    At(120);
    EXPECT_FALSE(sf.GetTrain(0).emitters[0].started);

    // An airplane is heard once: its mark is never cleared.
    At(360);
    clVector3f smokeAt;
    sf.GetAirplane(0).smokeNode->getModelPosition(&smokeAt);
    listenAt(smokeAt);
    // Three updates in a row contain one smoke update wherever the counter stands.
    for (int k = 0; k < 3; ++k) At(360);
    EXPECT_TRUE(sf.GetAirplane(0).emitter.started);
    clGame::getInstance()->m_finish = true;
    for (int k = 0; k < 3; ++k) At(360);
    EXPECT_TRUE(sf.GetAirplane(0).emitter.started);
}

// The same over the sample environment bank and the offline mixer: the emitters' voices play.
class ScenerySoundTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        boost::filesystem::path const sound = boost::filesystem::path(tree()) / "data/sound";
        // The city tree is shared by the tests of the suite, so an earlier test may already have
        // made this link, and creating it twice would fail.
        if (!boost::filesystem::exists(sound)) {
            boost::filesystem::create_directory_symlink(boost::filesystem::path(SoundSampleRoot()) / "data/sound", sound);
        }
        m_front = std::make_unique<OfflineSoundFront>();
        ASSERT_TRUE(nsAudio::clAudio::getInstance()->isStarted());
    }
    void TearDown() override {
        // The map and the environment sound are destroyed here while the sound front is still up;
        // it goes last, the reverse of SetUp.
        SceneryTest::TearDown();
        m_front.reset();
    }

    clMapObjectSanfrancisco& City() {
        clMapObjectSanfrancisco& sf = Build<clMapObjectSanfrancisco>(enGameCourseId_SanFrancisco, true, true);
        // It reads its data below tree(), where SetUp put the sound link. ListenAt goes through
        // this singleton, so City has to be called first.
        new nsAudio::clAudioEnvSound(tree());
        return sf;
    }
    static void ListenAt(clVector3f const& at) {
        nsAudio::clAudioEnvSound::getInstance()->m_listener.vPosition = zvVECTOR3{at.x, at.y, at.z};
    }

    std::unique_ptr<OfflineSoundFront> m_front;
};

TEST_F(ScenerySoundTest, ATrainIsHeardWithin2500StopsBeyond3000AndCanStartAgain) {
    clMapObjectSanfrancisco& sf = City();
    At(70);
    clVector3f node;
    sf.GetTrain(0).nodes[0]->getModelPosition(&node);
    nsAudio::clAudioEnvSoundPoint const& voice = *sf.GetTrain(0).emitters[0].point;
    struct stCase {
        float away;
        bool playing;
    };
    // Starting and stopping have different limits, so 2900 appears twice: a voice that is playing
    // goes on there, and one that stopped at 3100 stays silent until the listener is back at 2400.
    // Each distance is 100 away from the nearer limit, which leaves room for the train's movement
    // since its node was read.
    for (stCase const c : {stCase{2600.0f, false}, stCase{2400.0f, true}, stCase{2900.0f, true},
                           stCase{3100.0f, false}, stCase{2900.0f, false}, stCase{2400.0f, true}}) {
        ListenAt(clVector3f(node.x + c.away, node.y, node.z));
        At(70);
        EXPECT_EQ(voice.isPlay(), c.playing) << c.away << " away";
    }
    // The last row left the listener at 2400 with the voice playing, so the silence that follows
    // comes from time-up and not from the distance.
    clGame::getInstance()->m_time_up = true;
    At(70);
    EXPECT_FALSE(voice.isPlay()) << "time-up stops it at the next update";
}

TEST_F(ScenerySoundTest, AnAirplaneIsHeardOnceAndFallsSilentWithinThreeUpdatesOfTheGoal) {
    clMapObjectSanfrancisco& sf = City();
    At(360);
    clVector3f smokeAt;
    sf.GetAirplane(0).smokeNode->getModelPosition(&smokeAt);
    ListenAt(smokeAt);
    nsAudio::clAudioEnvSoundPoint const& voice = *sf.GetAirplane(0).emitter.point;
    for (int k = 0; k < 3; ++k) At(360);
    EXPECT_TRUE(voice.isPlay());
    clGame::getInstance()->m_finish = true;
    for (int k = 0; k < 3; ++k) At(360);
    EXPECT_FALSE(voice.isPlay());
    clGame::getInstance()->m_finish = false;
    // Six updates contain two smoke updates, with the race flag cleared and the listener still in
    // place, so the voice had the chance to start again.
    for (int k = 0; k < 6; ++k) At(360);
    EXPECT_FALSE(voice.isPlay()) << "heard once per race";
}

}  // namespace
