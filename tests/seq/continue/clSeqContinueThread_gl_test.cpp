// The continue screen: the count from 15 in whole seconds with its ticks, the continue bought by a
// coin or by the pedal, a coin short of the price setting the count to 30, the time-out clearing
// the continue state, a cost of 0, the skip-continue path that shows nothing and still saves, and
// the picture of the screen, whose credit line reads even where the race left the window white.
#include "seq/MenuCarScreenManagers.h"
#include "seq/ScreenHarness.h"

#include "common/clFotaviImageResourceManager.h"
#include "game/ghost/GhostData.h"
#include "seq/clSeqContinueThread.h"
#include "system/clCoin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int TICK = 34;
constexpr int SE_DECIDE = 3;
constexpr int SE_DRIVE_OFF = 22;
constexpr int VOICE_CONTINUE = 185;
constexpr int BUDGET = 2400;

// The car buffers of the menu car display at a small size: the software renderer then draws the
// car quickly.
class ContinueScreen : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        count.clear();
        canContinue.clear();
        coinFrames.clear();
        m_managers.Create(340, 192);
        coin = new clCoin();
        coin->setCost(clCoin::COST_PLAY, 2);
        coin->setCost(clCoin::COST_CONTINUE, 2);
        game()->m_use_pin = false;
        game()->m_pin_yn = 2;
        game()->m_photo_consent = false;  // nothing to save unless a case asks for it
        watch = [this](int frame) {
            if (clSeqContinueThread const* const screen = LiveScreen<clSeqContinueThread>()) {
                count[frame] = screen->GetCount();
                canContinue[frame] = screen->CanContinue();
            }
            auto const coinAt = coinFrames.find(frame);
            if (coinAt != coinFrames.end()) coin->addCoin(0, coinAt->second);
        };
    }
    void TearDown() override {
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
        clCoin::destroyInstance();
        m_managers.Destroy();
        ScreenHarness::TearDown();
    }

    // The frame in which the count first showed n (-1 when it never did).
    int FrameOf(int n) const {
        for (auto const& [frame, value] : count) {
            if (value == n) return frame;
        }
        return -1;
    }

    MenuCarScreenManagers m_managers;
    clCoin* coin = nullptr;
    std::map<int, int> count;
    std::map<int, bool> canContinue;
    std::map<int, int> coinFrames;  // frame -> coins inserted then
};

TEST_F(ContinueScreen, CountsFromFifteenInWholeSecondsAndTimesOutOneSecondAfterZero) {
    game()->m_continue = true;
    game()->m_continued_course = {1, 1, 1, 1};
    stRun const run = RunScreen([] { return ::SeqContinue(); }, BUDGET);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(run.id, 0);
    int const fourteen = FrameOf(14);
    ASSERT_GT(fourteen, 0);
    EXPECT_EQ(FrameOf(0) - fourteen, 14 * 60);
    EXPECT_EQ(FrameOf(-1) - FrameOf(0), 60);
    EXPECT_EQ(count.at(fourteen - 1), 15);
    std::vector<int> const ticks = OneshotFrames(TICK);
    ASSERT_EQ(ticks.size(), 6u);
    for (int n = 5; n >= 0; --n) EXPECT_EQ(ticks[static_cast<std::size_t>(5 - n)], FrameOf(n) - 1) << n;
    EXPECT_EQ(OneshotFrames(VOICE_CONTINUE).size(), 1u);
    EXPECT_FALSE(game()->m_continue);
    for (uint8_t const flag : game()->m_continued_course) EXPECT_EQ(flag, 0);
    EXPECT_TRUE(OneshotFrames(SE_DECIDE).empty());
    EXPECT_EQ(PublishedSequence("join").back(), clSeqContinueThread::JOIN_STATE);
}

struct stContinueCase {
    char const* name;
    bool freePlay;
    int cost;
    int credits;
    std::vector<std::pair<int, int>> coins;  // frame, coins
    int pedalFrame;                          // -1: no pedal
    bool canContinue;
    bool continued;
    int creditsLeft;
    bool thirty;  // the count went to 30 on a coin short of the price
};

void PrintTo(stContinueCase const& c, std::ostream* os) { *os << c.name; }

class ContinueScreenCases : public ContinueScreen, public ::testing::WithParamInterface<stContinueCase> {};

TEST_P(ContinueScreenCases, ACoinOrThePedalBuysAContinueAsThePriceAllows) {
    stContinueCase const& c = GetParam();
    coin->setFreePlay(c.freePlay);
    coin->setCost(clCoin::COST_CONTINUE, c.cost);
    coin->addCoin(0, c.credits);
    for (auto const& [frame, n] : c.coins) coinFrames[frame] = n;
    int const pedal = c.pedalFrame;
    script = [pedal](int frame) {
        stScreenInput in;
        in.pedal = frame == pedal;
        return in;
    };
    stRun const run = RunScreen([] { return ::SeqContinue(); }, BUDGET);
    EXPECT_FALSE(run.overran);
    ASSERT_FALSE(canContinue.empty());
    EXPECT_EQ(canContinue.at(250), c.canContinue);
    EXPECT_EQ(game()->m_continue, c.continued);
    EXPECT_EQ(game()->m_continue_count, c.continued ? 1 : 0);
    EXPECT_EQ(game()->m_continued_course[static_cast<std::size_t>(game()->m_course - 1)], c.continued ? 1 : 0);
    EXPECT_EQ(coin->getCoin(0), c.creditsLeft);
    EXPECT_EQ(FrameOf(30) >= 0, c.thirty);
    EXPECT_EQ(OneshotFrames(SE_DRIVE_OFF).size(), c.continued ? 1u : 0u);
    if (c.continued) {
        ASSERT_FALSE(OneshotFrames(SE_DECIDE).empty());
        int const decided = OneshotFrames(SE_DECIDE).front();
        EXPECT_LE(decided - (c.coins.empty() ? pedal : c.coins.back().first), 2) << "the continue is taken at once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Price, ContinueScreenCases,
    ::testing::Values(
        stContinueCase{"FreePlayPedal", true, 2, 0, {}, 300, true, true, 0, false},
        stContinueCase{"EnoughCreditsOneMoreCoin", false, 2, 2, {{300, 1}}, -1, true, true, 1, false},
        stContinueCase{"EnoughCreditsPedal", false, 2, 3, {}, 300, true, true, 1, false},
        stContinueCase{"ShortCoinSetsThirtyCompletingCoinContinues", false, 3, 1, {{300, 1}, {400, 1}}, -1, false,
                       true, 0, true},
        stContinueCase{"ShortPedalDoesNothing", false, 2, 1, {}, 300, false, false, 1, false},
        stContinueCase{"CostZeroPedal", false, 0, 0, {}, 300, true, true, 0, false},
        // Credits that change without paying (taken back) buy nothing: the payment is refused.
        stContinueCase{"CreditsTakenBackAreNoContinue", false, 2, 2, {{300, -2}}, -1, true, false, 0, false}),
    [](::testing::TestParamInfo<stContinueCase> const& info) { return std::string(info.param.name); });

TEST_F(ContinueScreen, TheViewChangeButtonTakesASecondOffEachPress) {
    script = [](int frame) {
        stScreenInput in;
        in.viewChange = frame >= 200 && frame < 400 && frame % 4 == 0;
        return in;
    };
    stRun const run = RunScreen([] { return ::SeqContinue(); }, BUDGET);
    ASSERT_FALSE(run.overran);
    EXPECT_LT(run.frames, 600) << "sixteen presses end the count long before fifteen seconds";
    EXPECT_GE(FrameOf(-1), 0);
}

struct stSkipCase {
    char const* name;
    bool pinPlayer;  // a new PIN player: the save then waits 90 frames for the transfer
};

void PrintTo(stSkipCase const& c, std::ostream* os) { *os << c.name; }

class ContinueScreenSkip : public ContinueScreen, public ::testing::WithParamInterface<stSkipCase> {};

TEST_P(ContinueScreenSkip, ShowsNothingPublishesNothingAndStillSaves) {
    game()->m_skip_continue = true;
    game()->m_continue = true;
    game()->m_continued_course = {1, 1, 1, 1};
    game()->m_photo_consent = true;
    game()->m_photo_taken = true;
    game()->m_time_up = false;
    clGhostId saved(clGhostId::TYPE_NPL, 0, 0);
    if (GetParam().pinPlayer) {
        game()->m_use_pin = true;
        game()->m_pin_registered = true;
        std::uint8_t const pin[12] = {5, 5, 5, 5, 255, 255, 255, 255, 255, 255, 255, 255};
        clGame::SetStGamePlayerPinCode(&ownEntry(), reinterpret_cast<char const*>(pin));
        saved = clGhostId(clGhostId::TYPE_PPL, 0, clTestMode::getInstance()->GetCabinetSerial());
    }
    CaptureFrame(2);
    stRun const run = RunScreen([] { return ::SeqContinue(); }, BUDGET);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(run.id, 0);
    EXPECT_GE(run.frames, GetParam().pinPlayer ? 90 : 0);
    EXPECT_EQ(LitSamples(2), 0);
    EXPECT_TRUE(sound.calls().empty());
    EXPECT_TRUE(Published("join").empty());
    EXPECT_FALSE(game()->m_continue);
    for (uint8_t const flag : game()->m_continued_course) EXPECT_EQ(flag, 0);
    std::string body;
    EXPECT_TRUE(clFileSaveSystem::ReadCopy(0, nsGhostData::GetGhostFileName(saved, enGameCourseId_Chicago), body));
    EXPECT_TRUE(clFileSaveSystem::ReadCopy(1, nsGhostData::GetPhotoFileName(saved, enGameCourseId_Chicago), body));
    EXPECT_EQ(body.size(), static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
}

INSTANTIATE_TEST_SUITE_P(Skip, ContinueScreenSkip,
                         ::testing::Values(stSkipCase{"PlayerWithoutPin", false}, stSkipCase{"NewPinPlayer", true}),
                         [](::testing::TestParamInfo<stSkipCase> const& info) { return std::string(info.param.name); });

TEST_F(ContinueScreen, APinPlayersSaveKeepsTheScreenRunningForTheTransfer) {
    game()->m_use_pin = true;
    game()->m_pin_registered = true;
    game()->m_photo_consent = true;
    std::uint8_t const pin[12] = {5, 5, 5, 5, 255, 255, 255, 255, 255, 255, 255, 255};
    clGame::SetStGamePlayerPinCode(&ownEntry(), reinterpret_cast<char const*>(pin));
    script = [](int frame) {
        stScreenInput in;
        in.viewChange = frame >= 200 && frame % 4 == 0;
        return in;
    };
    int lastJoin = -1;
    stRun const run = RunScreen([] { return ::SeqContinue(); }, BUDGET);
    ASSERT_FALSE(run.overran);
    auto const joins = Published("join");
    ASSERT_FALSE(joins.empty());
    lastJoin = joins.back().second;
    EXPECT_GE(run.frames - 1, lastJoin);
    EXPECT_GE(lastJoin - FrameOf(-1), 90) << "join state 27 is published through the 90 frames of the transfer";
    EXPECT_EQ(clGhostManager::getInstance()->getPinPlayerSize(), 1);
}

// The picture once the white fade has cleared: the background, and the seconds left.
TEST_F(ContinueScreen, PictureShowsTheBackgroundOnceTheWhiteFadeHasCleared) {
    coin->addCoin(0, 1);
    CaptureFrame(150);
    stRun const run = RunScreen([] { return ::SeqContinue(); }, 200);
    EXPECT_TRUE(run.overran);
    ASSERT_TRUE(HasPicture(150));
    SavePicture(150, "continue");
    EXPECT_GT(LitSamples(150), 0);
    stRGBA const centre = At(150, 680, 300);
    EXPECT_FALSE(centre.r > 250 && centre.g > 250 && centre.b > 250) << "still white";
    // The seconds left stand at the upper right, in the countdown's yellow, as on the menus.
    int yellow = 0;
    for (int y = 20; y < 150; y += 4) {
        for (int x = 1040; x < 1300; x += 4) {
            stRGBA const p = At(150, x, y);
            yellow += p.r > 200 && p.g > 180 && p.b < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 100) << "the countdown's digits";
}

// Relative luminance of a screen colour (sRGB), 0 for black to 1 for white.
double Luminance(stRGBA const& p) {
    auto const linear = [](int channel) {
        double const c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}

// After a race the 2-D layer goes straight to the window, which nothing clears: wherever the screen
// draws nothing, the white of its opening fade stays. The credit line's white letters stand along
// the bottom edge, under the car's mirror image: the ground around them is dark enough to read them
// (a contrast of at least 4.5 to 1 with white), and they are letters, not a white band.
TEST_F(ContinueScreen, TheCreditLineReadsOnADarkGroundThoughTheRaceLeftTheWindowWhite) {
    clGraphics::getInstance()->setUseBuffer(false);
    captureGround = {1.0f, 1.0f, 1.0f, 1.0f};
    coin->addCoin(0, 1);
    CaptureFrame(150);
    stRun const run = RunScreen([] { return ::SeqContinue(); }, 200);
    EXPECT_TRUE(run.overran);
    ASSERT_TRUE(HasPicture(150));
    SavePicture(150, "continue_over_white");
    constexpr int LEFT = 400;
    constexpr int RIGHT = 800;
    // The letters of "n PLAYS  CREDIT n/n".
    int letters = 0;
    int samples = 0;
    for (int y = 690; y < 740; y += 2) {
        for (int x = LEFT; x < RIGHT; x += 2) {
            stRGBA const p = At(150, x, y);
            letters += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            ++samples;
        }
    }
    EXPECT_GT(letters, 100) << "the credit line's letters";
    EXPECT_LT(letters, samples / 3) << "a white band, not letters";
    // The ground under the letters, down to the screen's edge.
    double brightest = 0.0;
    for (int y = 744; y < 768; y += 2) {
        for (int x = LEFT; x < RIGHT; x += 2) brightest = std::max(brightest, Luminance(At(150, x, y)));
    }
    EXPECT_GE((1.0 + 0.05) / (brightest + 0.05), 4.5) << "the ground's luminance " << brightest;
}

}  // namespace
