/*
 * Drives the exhaust flames frame by frame without drawing and checks their pipes, their particles
 * and the timing of the nitro, double-accel and back-fire flames. Build writes a small body model
 * to a temporary directory, loads it and creates the flames on it; Frame then passes them the
 * car's place and the three flags. The particles they emit live in the nitro fire manager, which
 * is reached through the effect manager singleton, so that singleton has to exist before the first
 * Frame and outlive the flames. Frame does not age those particles: a test that follows them calls
 * the manager's Update itself.
 */
#include "effects/clCarAfterFire.h"

#include "common/Rand.h"
#include "draw/clDrawObject.h"
#include "effects/EffectVectors.h"
#include "effects/clCarEffectData.h"
#include "effects/clEffectManager.h"
#include "effects/clNitroFireManager.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"
#include "support/TempDir.h"
#include "toolkit/ModelWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nsEffectVectors;

// A body model of one empty node with the named children at the car's tail (z -20, x +-3).
std::string BodyModel(std::vector<std::string> const& pipes) {
    nsToolkit::stNodeDesc body;
    body.name = "test_body";
    for (std::string const& name : pipes) {
        nsToolkit::stNodeDesc pipe;
        pipe.name = name;
        // The seventh character picks the side: EF_MF_L1 has an L there and gets x 3, while any
        // other letter gets x -3. A name has to be long enough to reach that position.
        pipe.translation = {name[6] == 'L' ? 3.0f : -3.0f, 2.0f, -20.0f};
        body.children.push_back(pipe);
    }
    nsToolkit::stModelDesc model;
    model.materials.emplace_back();
    model.topNodes.push_back(body);
    return nsToolkit::WriteModel(model);
}

class CarAfterFire : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random waits and particle sizes repeat from run to run; the tests
        // still check them as ranges.
        Rand::SetSeed(114);
        // The pointer is not kept: the manager is reached through its singleton and destroyed that
        // way in TearDown.
        new clEffectManager(static_cast<enGameCourseId>(1));
    }
    void TearDown() override {
        // The flames go first, because their end removes their particles from the effect manager,
        // and they were built on a pointer to the body.
        m_fire.reset();
        m_body.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
    }
    void Build(std::vector<std::string> const& pipes) {
        // The old flames have to go before the body they were built on is replaced below.
        m_fire.reset();
        std::string const path = m_dir.file("body" + std::to_string(m_models++) + ".bin");
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before the model is loaded from it.
        std::ofstream(path, std::ios::binary) << BodyModel(pipes);
        m_body = std::make_unique<clDrawObject>(path.c_str(), false, false, false, COURSE_ID_NONE);
        ASSERT_TRUE(m_body->isLoaded());
        clCarEffectData const data{clCarConstructParam()};
        m_fire = std::make_unique<clCarAfterFire>(data, m_body.get());
    }
    // One frame with the car at z along -z, with the engine's three flags.
    void Frame(bool nitro, bool doubleAccel = false, bool backFire = false, float z = -100.0f) {
        // The parameter is a member reused from frame to frame, so the matrix and all three flags
        // are written anew on each call and nothing lingers from the last one.
        m_param.matrix = clMatrix44f::Identity();
        m_param.matrix[14] = z;
        m_param.effectInfo.bNitro = nitro ? 1 : 0;
        m_param.effectInfo.bAid = doubleAccel ? 1 : 0;
        m_param.effectInfo.bAfterFire = backFire ? 1 : 0;
        m_fire->Update(m_param);
    }
    static clNitroFireManager& Fire() { return clEffectManager::getInstance()->GetNitroFireManager(); }
    static int LiveParticles() {
        int live = 0;
        // Counts the slots of the whole manager, whoever emitted into them, so a test with other
        // emitters has to allow for theirs.
        for (int slot = 0; slot < clNitroFireManager::AFTER_FIRE_CAPACITY; ++slot) {
            live += Fire().GetAfterFireParticle(slot).IsLive() ? 1 : 0;
        }
        return live;
    }

    TempDir m_dir;
    int m_models = 0;
    std::unique_ptr<clDrawObject> m_body;
    std::unique_ptr<clCarAfterFire> m_fire;
    clCarEffect::stUpdateParam m_param;
};

TEST_F(CarAfterFire, APipeIsEveryExhaustNodeOfTheBodyAndNoneMeansNoFlames) {
    struct stCase {
        std::vector<std::string> nodes;
        int pipes;
    };
    // The first case has two near misses: one name with the side letter but another prefix, and
    // one with the prefix but neither L nor R. Neither makes a pipe.
    stCase const cases[] = {{{"HL_NULL_L1", "EF_MF_X1"}, 0},
                            {{"EF_MF_L1", "EF_MF_R1"}, 2},
                            {{"EF_MF_L1", "EF_MF_L2", "EF_MF_R1", "EF_MF_R2"}, 4}};
    for (stCase const& c : cases) {
        Build(c.nodes);
        EXPECT_EQ(m_fire->GetPipeCount(), c.pipes);
        int const before = LiveParticles();
        Frame(true);
        EXPECT_EQ(LiveParticles() - before, c.pipes) << "one nitro particle per pipe and frame";
    }
}

TEST_F(CarAfterFire, APipesMatrixIsItsNodeInTheCarsWorld) {
    Build({"EF_MF_L1", "EF_MF_R1"});
    Frame(false, false, false, -100.0f);
    // Pipe numbers are fixed places, not a running count: L1 is 0 and R1 is 4, so a body with one
    // pipe on each side leaves 1 empty.
    EXPECT_TRUE(m_fire->HasPipe(0));
    EXPECT_FALSE(m_fire->HasPipe(1));
    EXPECT_TRUE(m_fire->HasPipe(4));
    clVector3f const left = Row(m_fire->GetMufflerMatrix(0), 3);
    EXPECT_EQ(left.x, 3.0f);
    EXPECT_EQ(left.y, 2.0f);
    // The node's own z of -20 is added to the car's -100.
    EXPECT_EQ(left.z, -120.0f);
    EXPECT_EQ(Row(m_fire->GetMufflerMatrix(4), 3).x, -3.0f);
}

// Each particle of the nitro stream lives 5 frames, moving 1.6 a frame along its pipe's -z and
// shrinking to 0.7 of its start size over the last frames.
TEST_F(CarAfterFire, ANitroParticleLivesFiveFramesMovingBackAlongThePipe) {
    Build({"EF_MF_L1"});
    Frame(true);
    Frame(false);
    ASSERT_EQ(LiveParticles(), 2) << "the update that ends the nitro still emits";
    clNitroFireManager::stAfterFireParticle const& p = Fire().GetAfterFireParticle(0);
    // The particle points at the pipe's matrix and keeps its position relative to it, which is why
    // z below starts from 0 and not from the pipe's world place of -120.
    EXPECT_EQ(p.emitterMatrix, &m_fire->GetMufflerMatrix(0));
    float const start = p.scale.x;
    EXPECT_GE(start, 1.5f * 1.1f);
    EXPECT_LT(start, 2.5f * 1.1f);
    // Factors of the start size after updates one to four: a particle starting at 2.0 is 2.0, 2.0,
    // 1.8 and 1.6. The fifth update ends it.
    float const shrink[] = {1.0f, 1.0f, 0.9f, 0.8f};
    for (int age = 1; age <= 4; ++age) {
        Fire().Update();
        ASSERT_TRUE(p.IsLive()) << age;
        EXPECT_NEAR(p.position.z, -1.6f * static_cast<float>(age), 1e-5f) << age;
        EXPECT_NEAR(p.scale.x, start * shrink[age - 1], 1e-5f) << age;
    }
    Fire().Update();
    EXPECT_FALSE(p.IsLive());
}

TEST_F(CarAfterFire, NitroSwitchedOnEndsTheDoubleAccelFlameAndShowsTheNitroFlame) {
    Build({"EF_MF_L1", "EF_MF_R1"});
    Frame(false, true);
    EXPECT_FALSE(m_fire->IsDoubleAccelIdle());
    EXPECT_FALSE(m_fire->IsDoubleAccelEnding());
    // The double-accel flag stays up, so it is the nitro alone that ends that flame.
    Frame(true, true);
    EXPECT_TRUE(m_fire->IsDoubleAccelEnding());
    EXPECT_FALSE(m_fire->IsNitroFireIdle());
    EXPECT_EQ(m_fire->GetNitroFrameCount(), 1);
    Frame(false, true);
    EXPECT_TRUE(m_fire->IsNitroFireIdle()) << "idle in the update after the nitro ends";
}

// Flame j is due 3 to 6 frames after flame j-1. The start's own update counts every waiting flame
// down once and restarts flame 0, whose next wait is 0 or 1.
TEST_F(CarAfterFire, TheDoubleAccelFlamesStartStaggeredThreeToSixFramesApart) {
    Build({"EF_MF_L1"});
    Frame(false, true);
    EXPECT_GE(m_fire->GetFlameDelay(0), 0);
    EXPECT_LE(m_fire->GetFlameDelay(0), 1);
    EXPECT_GE(m_fire->GetFlameDelay(1), 2);
    EXPECT_LE(m_fire->GetFlameDelay(1), 5);
    for (int j = 2; j < clCarAfterFire::FLAME_COUNT; ++j) {
        // Both flames of a pair were counted down together, so their gap is unchanged: waits of 4
        // and 9 become 3 and 8, still 5 apart. Flame 1 is left out because flame 0 has already
        // taken a new wait.
        int const gap = m_fire->GetFlameDelay(j) - m_fire->GetFlameDelay(j - 1);
        EXPECT_GE(gap, 3) << j;
        EXPECT_LE(gap, 6) << j;
    }
}

TEST_F(CarAfterFire, ABackFireRestartsOnlyWhileNeitherOtherFlameShows) {
    Build({"EF_MF_L1"});
    Frame(false);
    EXPECT_EQ(m_fire->GetShiftFireFrameCount(), 65535) << "none since the build";
    Frame(true, false, true);
    EXPECT_EQ(m_fire->GetShiftFireFrameCount(), 65535) << "ignored during nitro";
    // One update without nitro lets its flame go idle; until then a back-fire would be ignored.
    Frame(false);
    Frame(false, false, true);
    EXPECT_EQ(m_fire->GetShiftFireFrameCount(), 1);
    for (int i = 0; i < 300; ++i) Frame(false);
    // The count stops at 256 instead of reaching 301, so a long-finished back-fire stays distinct
    // from the 65535 of one that never started.
    EXPECT_EQ(m_fire->GetShiftFireFrameCount(), 256);
}

TEST_F(CarAfterFire, TheNitroFlameGrowsToTwiceItsSizeCollapsesAndSettles) {
    struct stCase {
        int frame;
        float t;
    };
    // Up to frame 4, t is frame / 2; from frame 5 it is (frame - 5) / 3. So frame 4 gives x 4.6
    // and z 2, frame 5 drops to 0, and frame 8 would reach 1, where the size then stays.
    stCase const cases[] = {{0, 0.0f}, {2, 1.0f}, {4, 2.0f}, {5, 0.0f}, {6, 0.3333333f}, {7, 0.6666666f}};
    for (stCase const& c : cases) {
        clVector3f const s = clCarAfterFire::NitroFlameScale(c.frame);
        EXPECT_NEAR(s.x, 2.3f * c.t, 1e-5f) << c.frame;
        EXPECT_NEAR(s.z, c.t, 1e-5f) << c.frame;
    }
    for (int frame : {8, 100}) {
        clVector3f const s = clCarAfterFire::NitroFlameScale(frame);
        EXPECT_EQ(s.y, 2.3f);
        EXPECT_EQ(s.z, 1.0f);
    }
}

// The stream's particles point at the pipes' matrices inside the car: they go with it.
TEST_F(CarAfterFire, TheStreamsParticlesGoWithTheCar) {
    Build({"EF_MF_L1", "EF_MF_R1"});
    clMatrix44f const other = clMatrix44f::Identity();
    clNitroFireManager::stAfterFireParticle foreign;
    foreign.colorSpeed = clVector4f();
    foreign.emitterMatrix = &other;
    ASSERT_TRUE(Fire().AddAfterFireObject(foreign));
    Frame(true);
    // One foreign particle and one from each of the two pipes.
    ASSERT_EQ(LiveParticles(), 3);
    // Destroying the flames has to end the particles that point at their matrices, or the manager
    // would be left with dangling pointers.
    m_fire.reset();
    EXPECT_EQ(LiveParticles(), 1) << "another emitter's particle stays";
}

}  // namespace
