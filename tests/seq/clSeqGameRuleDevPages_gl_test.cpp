// The developer rule pages over the sample tree: each ends with id 0 publishing join state 16;
// page 1 without battle participants runs no exchange; page 2 outside a battle neither sends nor
// keeps photos.
#include "seq/ScreenHarness.h"

#include "seq/clSeqGameRule1Thread.h"
#include "seq/clSeqGameRule2Thread.h"
#include "seq/clSeqGameRule3Thread.h"
#include "seq/clSeqWaitThread.h"
#include "seq/util/clBattlePhotoTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Frames a screen may run before RunScreen gives up on it and reports it as overran.
constexpr int BUDGET = 1500;

class GameRuleDevPages : public ScreenHarness {};

TEST_F(GameRuleDevPages, EachPageEndsWithId0AtJoinState16WithItsVoice) {
    struct stCase {
        int (*launcher)();
        int voice;  // -1: none
    };
    for (stCase const c : {stCase{&SeqGameRule1, 156}, stCase{&SeqGameRule2, -1}, stCase{&SeqGameRule3, 158}}) {
        // The recorder keeps its one-shots from case to case. Without this, page 2 would still
        // find voice 156 from page 1 and fail its empty list.
        sound.clear();
        // The publications are not cleared, so each case notes the count here and later asks for a
        // higher one, which shows that this page published too.
        std::size_t const published = Published("join").size();
        stRun const run = RunScreen(c.launcher, BUDGET);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        std::vector<int> voices;
        for (int const id : sound.oneshots()) {
            if (id >= 156 && id <= 158) voices.push_back(id);
        }
        // The whole list is compared, so a voice played twice fails as well, and page 2 must play
        // none of 156 to 158.
        EXPECT_EQ(c.voice < 0 ? std::vector<int>{} : std::vector<int>{c.voice}, voices);
        EXPECT_GT(Published("join").size(), published);
        EXPECT_EQ((std::vector<int>{16}), PublishedSequence("join"));
        // An entrance of 35 frames, 180 shown and a 15-frame exit at the least.
        EXPECT_GE(run.frames, 35 + 180 + 15);
    }
}

TEST_F(GameRuleDevPages, PageOneWithoutParticipantsSkipsTheExchange) {
    game()->m_mode = enGameMode_Battle;
    game()->m_battle_bits = 0;
    // Differs from the expected -1, so the test also fails when the watcher never meets a live
    // page.
    int turn = -2;
    watch = [&turn](int) {
        if (clSeqGameRule1Thread const* const page = LiveScreen<clSeqGameRule1Thread>()) turn = page->GetTurn();
    };
    stRun const run = RunScreen(&SeqGameRule1, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(-1, turn);
}

TEST_F(GameRuleDevPages, PageTwoOutsideABattleNeitherSendsNorKeepsPhotos) {
    game()->m_mode = enGameMode_Single;
    // The mask names cabinets 0 and 1 although the mode is single play, so only the mode can keep
    // the page from exchanging photos.
    game()->m_battle_bits = 0b0011;
    std::vector<uint8_t> photo(clBattlePhotoTable::PHOTO_BYTES, 0x33);
    // Image 1606 is where the photo of cabinet 1, the partner in the mask, is kept (1605 + 1). The
    // fill of 0x33 makes an overwrite visible.
    clImageResourceManager::getInstance()->setFotaviBuffer(1606, photo.data(), static_cast<int>(photo.size()));
    // A copy taken before the run; the byte comparison below also catches a changed sequence, mask
    // or acknowledgement.
    stNetFaceData const before = clNet::getInstance()->getFaceData(0);
    int passes = -1;
    watch = [&passes](int) {
        if (clSeqGameRule2Thread const* const page = LiveScreen<clSeqGameRule2Thread>()) passes = page->GetPasses();
    };
    stRun const run = RunScreen(&SeqGameRule2, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, passes);
    stNetFaceData const after = clNet::getInstance()->getFaceData(0);
    EXPECT_TRUE(std::equal(before.data(), before.data() + stNetFaceData::SIZE, after.data())) << "nothing published";
    std::vector<uint8_t> kept(photo.size());
    clImageResourceManager::getInstance()->getFotaviBuffer(1606, kept.data(), static_cast<int>(kept.size()));
    EXPECT_EQ(photo, kept);
}

TEST_F(GameRuleDevPages, TheIdleScreenEndsWithId0AfterTenFrames) {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    // Starts from a different split type, so that the SPLIT_128K read at the end must have been
    // set during the run.
    cache->startLoad(clFileCacheManager::SPLIT_NONE);
    stRun const run = RunScreen(&SeqWait, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(clSeqWaitThread::FRAMES + 1, run.frames) << "ten turns, then the one that returns";
    EXPECT_EQ(clFileCacheManager::SPLIT_128K, cache->getSplitLoad()) << "loading resumed with split type 1";
}

}  // namespace
