/*
 * Tests positioned voices, from the geometry of source and listener to the mixed speakers and the
 * pitch of the channel. The first test moves a source past the listener and compares panning and
 * Doppler shift with values worked out independently; the second checks which inputs a positioned
 * key-on refuses. The 3-D part is started with its own configuration after the Middleware and is
 * shut down before the Middleware goes away.
 */
#include "MiddlewareFixture.h"

#include "zvSound2/common/CzvSound2System.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using nsMiddlewareTest::ConstantTone;
using nsMiddlewareTest::Middleware;

// A 3-D voice driving past the listener from left to right, 5 m ahead, 8 m per 16 ms tick.
TEST(ThreeDVoices, PassingSourcePansAcrossAndItsDopplerFollowsTheApproach) {
    Middleware mw;
    nsToolkit::stSound3DConfig c3;
    std::string const image = nsToolkit::WriteSound3DConfig(c3);
    ASSERT_EQ(zvSound2_3DInit(image.data(), image.size()), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2_3DSetDopplerLimit(2.0f), ZVD_SOUND2_OK);
    // Fills all 32 parameter sets with flat curves, so that distance changes neither volume,
    // priority nor filters, whichever set the voice uses.
    for (int n = 0; n < 32; ++n) {
        // Full level at every distance, fully directional: only the direction matters.
        float const dist[10] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
        float const one[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        float gains[10];
        for (float& g : gains) {
            g = 1.0f;
        }
        zvSound2_3DSetTableDistance(n, dist);
        zvSound2_3DSetTableVolume(n, gains);
        zvSound2_3DSetTablePriority(n, one);
        zvSound2_3DSetTableLowPassFilter(n, one);
        zvSound2_3DSetTableHighPassFilter(n, one);
        zvSound2_3DSetRadiusDistance(n, 0.0f);
    }
    nsToolkit::stZvbBank bank;
    bank.tones = {ConstantTone(48000 * 4)};
    int32_t const handle = mw.Register(bank);
    ZVS_SOUND2_3D_LISTENER lis{};
    // The listener looks along -z with y up, so a source at z = -5 is ahead and a negative x is on
    // the left.
    lis.vHead = {0, 0, -1};
    lis.vUp = {0, 1, 0};
    lis.nMicType = -1;
    float const step = 8.0f;
    zvVECTOR3 pos{-40, 0, -5};
    zvVECTOR3 const vel{step, 0, 0};
    uint32_t id = 0;
    ASSERT_EQ(zvSound2_3DKeyOnHandle(handle, 0, &lis, &pos, &vel, 0.0f, &id), ZVD_SOUND2_OK);
    float firstLeft = 0.0f;
    float firstRight = 0.0f;
    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    for (int tick = 0; tick <= 10; ++tick) {
        std::vector<float> const out = mw.Step();
        int32_t const ch = Middleware::ChannelOf(id);
        ASSERT_GE(ch, 0);
        // Reads the pitch in cents directly from the voice's channel, which is why a valid channel
        // is asserted first.
        float const cents = _zvSound2GetCzvSound2System()->m_pVoiceCh->Ch(ch)->fCurPitch;
        // Doppler from the calculator's law with the direction of the source seen from the listener.
        float const len = std::sqrt(pos.x * pos.x + 25.0f);
        // Speeds are in metres per tick: sound covers 340 * 0.016 = 5.44 m while the source covers
        // 8. At x = -40 the rate is 1 + 8 * 0.992 / 5.44, about 2.46, which the limit cuts to 2,
        // or 1200 cents. At x = 0 it is 1, or 0 cents, and at x = 8 the raw rate is negative, so
        // the lower bound of 0.5 also keeps the logarithm defined.
        float const rate = 1.0f - step * (pos.x / len) / (340.0f * 0.016f);
        float const expected = 1200.0f * std::log2(std::min(2.0f, std::max(0.5f, rate)));
        EXPECT_NEAR(cents, expected, 1.5f) << "tick " << tick;
        EXPECT_EQ(cents > 0.0f, pos.x < 0.0f) << "approaching raises, receding lowers; tick " << tick;
        if (tick == 0) {
            // Front and rear are added per side because the source starts about 83 degrees to the
            // left, between the speakers at -30 and -110.
            firstLeft = out[Middleware::L] + out[Middleware::LS];
            firstRight = out[Middleware::R] + out[Middleware::RS];
        }
        lastLeft = out[Middleware::L] + out[Middleware::LS];
        lastRight = out[Middleware::R] + out[Middleware::RS];
        // The position moves after the checks, so the expectation always uses the position that
        // the last Step has rendered.
        pos.x += step;
        ASSERT_EQ(zvSound2_3DUpdate(id, &lis, &pos, &vel, 0.0f), ZVD_SOUND2_OK);
    }
    EXPECT_GT(firstLeft, 0.3f);
    EXPECT_LT(firstRight, 0.01f);
    EXPECT_GT(lastRight, 0.3f);
    EXPECT_LT(lastLeft, 0.01f);
    zvSound2_3DQuit();
}

// Each null pointer gets its own code even though no calculator exists yet, so these checks come
// before the parameters are computed.
TEST(ThreeDVoices, KeyOnNeedsPositionVelocityAndAWorkingListener) {
    Middleware mw;
    nsToolkit::stZvbBank bank;
    bank.tones = {ConstantTone(4800)};
    int32_t const handle = mw.Register(bank);
    ZVS_SOUND2_3D_LISTENER lis{};
    lis.vHead = {0, 0, -1};
    lis.vUp = {0, 1, 0};
    zvVECTOR3 const p{0, 0, -1};
    uint32_t id = 0;
    EXPECT_EQ(zvSound2_3DKeyOnHandle(handle, 0, &lis, nullptr, &p, 0.0f, &id), ZVD_SOUND2_ERROR_3D_POSITION_NULL);
    EXPECT_EQ(zvSound2_3DKeyOnHandle(handle, 0, &lis, &p, nullptr, 0.0f, &id), ZVD_SOUND2_ERROR_3D_VELOCITY_NULL);
    EXPECT_EQ(zvSound2_3DKeyOnHandle(handle, 0, nullptr, &p, &p, 0.0f, &id), ZVD_SOUND2_ERROR_3D_LISTENER_NULL);
    EXPECT_EQ(zvSound2_3DKeyOnHandle(handle, 0, &lis, &p, &p, 0.0f, &id), ZVD_SOUND2_ERROR_3D_NOT_GET_PARAM)
        << "no calculator yet";
    std::string const image = nsToolkit::WriteSound3DConfig(nsToolkit::stSound3DConfig{});
    ASSERT_EQ(zvSound2_3DInit(image.data(), image.size()), ZVD_SOUND2_OK);
    // A zero head vector gives no viewing direction, so the key-on fails even with the calculator
    // running.
    lis.vHead = {0, 0, 0};
    EXPECT_EQ(zvSound2_3DKeyOnHandle(handle, 0, &lis, &p, &p, 0.0f, &id), ZVD_SOUND2_ERROR_3D_NOT_GET_PARAM);
    EXPECT_EQ(Middleware::ChannelOf(id), -1) << "no voice starts";
    zvSound2_3DQuit();
}

}  // namespace
