// The single-play rule screen over the sample tree: the pages and voices for players with and
// without a PIN, the end waiting for the background loading, join state 16 on every frame, the
// opponents chosen with their trails and photos, and what it releases when killed early.
#include "seq/ScreenHarness.h"

#include "game/clGhost.h"
#include "seq/clSeqGameRuleSingleThread.h"
#include "seq/util/menu/rule/clGameRule1_2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int BUDGET = 2000;
constexpr int RULE_IMAGE = 354;  // a picture of page 1

class GameRuleSingle : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        stGamePlayer& own = ownEntry();
        own.m_player = 2;
        own.m_car_id = 1;
        game()->m_course = enGameCourseId_Chicago;
        // The frames run unpaced: a loader thread that gets no core would hold the screen past its
        // budget. Cases that watch the loader themselves set their own watcher.
        watch = [](int frame) {
            if (frame == 100) WaitForTheLoader();
        };
    }
    static clSeqGameRuleSingleThread* Screen() { return LiveScreen<clSeqGameRuleSingleThread>(); }
    static void WaitForTheLoader() {
        clFileCacheManager* const cache = clFileCacheManager::getInstance();
        auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (cache->getLoadWaitCount() > 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(GameRuleSingle, APinPlayerHearsPageThreeAndAPlayerWithoutPinPageTwo) {
    struct stCase {
        bool pin;
        int secondVoice;
        int secondPage;
    };
    for (stCase const c : {stCase{false, 157, 1}, stCase{true, 158, 2}}) {
        game()->m_use_pin = c.pin;
        sound.clear();
        std::size_t const published = Published("join").size();
        std::vector<int> pages;
        watch = [&pages](int frame) {
            if (clSeqGameRuleSingleThread const* const rule = Screen()) {
                if (pages.empty() || pages.back() != rule->GetPage()) pages.push_back(rule->GetPage());
            }
            // The frames run unpaced: on a loaded machine the loader thread might still be reading
            // the cars' files when the last page has gone, which would hold the screen on. Long
            // before that, the frame waits for the loader, as a paced cabinet's frames would.
            if (frame == 100) WaitForTheLoader();
        };
        stRun const run = RunScreen(&SeqGameRuleSingle, BUDGET);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        std::vector<int> voices;
        for (int const id : sound.oneshots()) {
            if (id >= 156 && id <= 158) voices.push_back(id);
        }
        EXPECT_EQ((std::vector<int>{156, c.secondVoice}), voices) << c.pin;
        EXPECT_EQ((std::vector<int>{0, c.secondPage}), pages) << c.pin;
        // Each page: a 35-frame entrance, 300 frames shown, a 15-frame exit; the next page's voice
        // comes in the frame after.
        ASSERT_EQ(1u, OneshotFrames(c.secondVoice).size());
        EXPECT_EQ(OneshotFrames(156)[0] + 35 + 300 + 15 + 1, OneshotFrames(c.secondVoice)[0]);
        // The last page's exit has played in frame v + 350; the body returns in the next turn,
        // which the run counts as its last.
        EXPECT_EQ(OneshotFrames(c.secondVoice)[0] + 35 + 300 + 15 + 2, run.frames) << "ends the frame after the exit";
        EXPECT_EQ((std::vector<int>{16}), PublishedSequence("join"));
        EXPECT_EQ(static_cast<std::size_t>(run.frames - 1), Published("join").size() - published) << "every frame it yields";
    }
}

TEST_F(GameRuleSingle, WithLoadsPendingItEndsWhenTheQueueIsEmptyWithoutDrawingAPage) {
    constexpr int RELEASE = 800;
    CaptureFrame(200);
    CaptureFrame(RELEASE - 20);
    // From frame 1 the loader is held and one more file waits in its queue until RELEASE.
    watch = [](int frame) {
        clFileCacheManager* const cache = clFileCacheManager::getInstance();
        if (frame == 1) {
            cache->entry("data/csv/adjust_2d/menu_param.csv", 77);
            cache->loadWait(77);
        }
        if (frame >= 1 && frame < RELEASE) cache->stop();
        if (frame == RELEASE) {
            cache->startLoad(clFileCacheManager::SPLIT_128K);
            // The frames run unpaced: on a loaded machine the loader thread might not have been
            // scheduled within the budget's frames. The frame waits for it, so the screen finds the
            // queue empty in its next turn.
            WaitForTheLoader();
        }
    };
    bool doneBeforeRelease = false;
    Watch const held = watch;
    watch = [&](int frame) {
        held(frame);
        if (frame == RELEASE - 1 && Screen() != nullptr) doneBeforeRelease = Screen()->IsDone();
    };
    stRun const run = RunScreen(&SeqGameRuleSingle, 4000);
    EXPECT_FALSE(run.overran);
    EXPECT_TRUE(doneBeforeRelease) << "both pages had played out";
    EXPECT_GT(run.frames, RELEASE);
    SavePicture(200, "rule_single_page1");
    SavePicture(RELEASE - 20, "rule_single_after_pages");
    EXPECT_GT(LitSamples(200), 0) << "page 1";
    EXPECT_EQ(0, LitSamples(RELEASE - 20)) << "no page while the loading ends";
}

// Page 1 shows the skyline of the city the race runs in: where its background shows, the page has
// the sky of the chosen city's picture, for every city.
TEST_F(GameRuleSingle, PageOneShowsTheBackgroundOfTheChosenCity) {
    constexpr int SHOWN = 60;  // in the page's loop, after its entrance
    constexpr int SKY_X = 900;
    constexpr int SKY_Y = 400;
    for (int const course : {enGameCourseId_Chicago, enGameCourseId_London, enGameCourseId_SanFrancisco,
                             enGameCourseId_NewYork}) {
        game()->m_course = course;
        CaptureFrame(SHOWN);
        RunScreen(&SeqGameRuleSingle, SHOWN + 2);
        SavePicture(SHOWN, "rule_single_page1_course" + std::to_string(course));
        stRGBA const sky = GroundOfImage(clGameRule1_2D::COURSE_BACKGROUNDS[course - 1]);
        stRGBA const shown = At(SHOWN, SKY_X, SKY_Y);
        EXPECT_NEAR(sky.r, shown.r, 8) << "course " << course;
        EXPECT_NEAR(sky.g, shown.g, 8) << "course " << course;
        EXPECT_NEAR(sky.b, shown.b, 8) << "course " << course;
    }
}

TEST_F(GameRuleSingle, TheOpponentsAreChosenWithTheirTrailsAndPhotos) {
    stRun const run = RunScreen(&SeqGameRuleSingle, BUDGET);
    EXPECT_FALSE(run.overran);
    clGhost const* const ghost = clGhost::getInstance();
    int opponents = 0;
    for (int slot = 0; slot < 7; ++slot) {
        stGhostExtract const& extract = ghost->m_extract[static_cast<std::size_t>(slot)];
        stGamePlayer const& entry = game()->m_entry[static_cast<std::size_t>(4 + slot)];
        EXPECT_EQ(extract.IsFilled() ? 6 : 0, entry.m_player) << slot;
        if (!extract.IsFilled()) continue;
        ++opponents;
        EXPECT_FALSE(game()->m_config.Sampling.sFileAry[static_cast<std::size_t>(slot)].empty()) << "trail of slot " << slot;
        std::vector<std::uint8_t> photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
        clImageResourceManager::getInstance()->getFotaviBuffer(1609 + slot, photo.data(), FOTAVI_BUFFER_SIZE);
        std::uint8_t const* const none = clImageResourceManager::getInstance()->fotavi().NoDataPicture();
        if (extract.m_photo_file[0] != '\0') {
            EXPECT_FALSE(std::equal(photo.begin(), photo.end(), none)) << "photo of slot " << slot;
        }
    }
    EXPECT_GT(opponents, 0) << "the default ghosts at least";
}

// An eleven-entry race (four cabinets and seven opponents): the screen ends only once every car's
// files are loaded. Prints the frames from the screen's start until the queue was empty (the
// loader runs on its own thread: the figure depends on the machine, so it is reported, not
// asserted).
TEST_F(GameRuleSingle, AnElevenEntryRaceEndsWithEveryCarLoaded) {
    for (int pcb = 1; pcb < 4; ++pcb) {
        stGamePlayer& cabinet = game()->m_entry[static_cast<std::size_t>(pcb)];
        cabinet.m_player = 2 + pcb;
        cabinet.m_car_id = 1 + 2 * pcb;
    }
    clFileCacheManager const* const cache = clFileCacheManager::getInstance();
    int loadedAt = -1;
    int queued = 0;
    int loaded = 0;
    watch = [&](int frame) {
        queued = std::max(queued, cache->getLoadWaitCount());
        loaded = std::max(loaded, cache->getLoadCount());
        if (frame > 0 && loadedAt < 0 && cache->getLoadWaitCount() == 0) loadedAt = frame;
    };
    stRun const run = RunScreen(&SeqGameRuleSingle, 4000);
    EXPECT_FALSE(run.overran);
    int present = 0;
    for (stGamePlayer const& entry : game()->m_entry) present += entry.m_player != 0 ? 1 : 0;
    EXPECT_EQ(11, present);
    // The loader thread can empty the queue between two frames, so only what it loaded is sure.
    EXPECT_GT(loaded, 0) << "the cars' files were loaded (longest queue seen: " << queued << ")";
    EXPECT_EQ(0, cache->getLoadWaitCount());
    EXPECT_EQ(0, cache->getFailedCount());
    ASSERT_GE(loadedAt, 0);
    EXPECT_LE(loadedAt, run.frames);
    std::printf("[BENCH] rule screen: %d files of 11 cars loaded %d frames after the screen's start\n",
                loaded, loadedAt);
}

TEST_F(GameRuleSingle, KilledEarlyItStillFreesThePagePicturesAndLoadsThePhotos) {
    bool liveWhileShown = false;
    watch = [&liveWhileShown](int frame) {
        if (frame == 20) liveWhileShown = clImageResourceManager::getInstance()->isLive(RULE_IMAGE);
    };
    stRun const run = RunScreen(&SeqGameRuleSingle, 60);
    EXPECT_TRUE(run.overran);
    EXPECT_TRUE(liveWhileShown);
    EXPECT_FALSE(clImageResourceManager::getInstance()->isLive(RULE_IMAGE));
    int withPhoto = 0;
    for (int slot = 0; slot < 7; ++slot) {
        stGhostExtract const& extract = clGhost::getInstance()->m_extract[static_cast<std::size_t>(slot)];
        if (!extract.IsFilled() || extract.m_photo_file[0] == '\0') continue;
        std::vector<std::uint8_t> photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
        clImageResourceManager::getInstance()->getFotaviBuffer(1609 + slot, photo.data(), FOTAVI_BUFFER_SIZE);
        std::uint8_t const* const none = clImageResourceManager::getInstance()->fotavi().NoDataPicture();
        withPhoto += std::equal(photo.begin(), photo.end(), none) ? 0 : 1;
    }
    EXPECT_GT(withPhoto, 0) << "loaded by the destructor";
}

}  // namespace
