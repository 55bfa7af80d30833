// The saves a coin and a play's end make on the frame's thread, with the save worker running: the
// worker writes them, in the order they were made and with the values of the moment of the call,
// while the frame goes on; the pages that show the operator a result still get the real one.
#include "testmode/clTestMode.h"

#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemThread.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"
#include "system/clCoin.h"
#include "system/clSystemQ7.h"
#include "support/BoardCoins.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::seconds kPatience(30);

std::int32_t WordAt(std::string const& body, std::size_t index) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 && 4 * index + i < body.size(); ++i) {
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[4 * index + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

bool EndsWith(std::string const& text, std::string const& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Holds the first write of one file at the point before its copy is replaced, and records which
// thread wrote that file and the bodies written to its copy in tree 0, in their order.
struct stHold {
    std::mutex lock;
    std::condition_variable changed;
    std::string file;
    std::thread::id frame;  // the test's own thread, which stands for the frame's
    std::thread::id writer;
    bool arrived = false;
    bool released = false;
    bool gaveUp = false;  // the write was held so long that the hold was given up
    std::vector<std::string> bodies;
};

stHold* s_hold = nullptr;

void HoldWrite(std::string const& temporary, std::string const& copy) {
    stHold& hold = *s_hold;
    std::unique_lock<std::mutex> lock(hold.lock);
    if (hold.file.empty() || !EndsWith(copy, hold.file)) return;
    if (copy.rfind(clFileSaveSystem::Save0Path, 0) == 0) {
        std::ifstream in(temporary, std::ios::binary);
        std::string const framed{std::istreambuf_iterator<char>(in), {}};
        std::string body;
        clFileSaveSystem::Unframe(framed, body);
        hold.bodies.push_back(body);
    }
    if (hold.arrived) return;
    hold.writer = std::this_thread::get_id();
    hold.arrived = true;
    hold.changed.notify_all();
    // Held on the frame's own thread the test could never release it.
    if (hold.writer == hold.frame) return;
    hold.gaveUp = !hold.changed.wait_for(lock, kPatience, [&hold] { return hold.released; });
}

int FailEveryWrite(std::string const&) {
    return EIO;
}

class FrameSaves : public ::testing::Test {
protected:
    void SetUp() override {
        for (char const* name : {"GAME_PCB_ID", "GAME_TOTAL_MACHINES", "GAME_NET_GROUP"}) unsetenv(name);
        CreateSaveDirectories();
        s_hold = &m_hold;
        m_hold.frame = std::this_thread::get_id();
        m_previousHook = clFileSaveSystem::SetBeforeReplaceHook(&HoldWrite);
        new clFileSaveSystemThread();
        clTestMode::sm_instance = nullptr;
        m_store = std::make_unique<clTestMode>();
    }
    void TearDown() override {
        Release();
        clCoin::destroyInstance();
        clSystemQ7::sm_jamma_flag = false;
        SetBoardCoins(0);
        clFileSaveSystemThread::destroyInstance();
        clFileSaveSystem::SetBeforeReplaceHook(m_previousHook);
        s_hold = nullptr;
        m_store.reset();
        clTestMode::sm_instance = nullptr;
    }

    void ResetHold() {
        std::lock_guard<std::mutex> const lock(m_hold.lock);
        m_hold.file.clear();
        m_hold.writer = {};
        m_hold.arrived = false;
        m_hold.released = false;
        m_hold.gaveUp = false;
        m_hold.bodies.clear();
    }
    void Hold(char const* file) {
        std::lock_guard<std::mutex> const lock(m_hold.lock);
        m_hold.file = file;
    }
    // Waits, within bounds, until the held file's write has reached the hook.
    bool Arrived() {
        std::unique_lock<std::mutex> lock(m_hold.lock);
        return m_hold.changed.wait_for(lock, kPatience, [this] { return m_hold.arrived; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> const lock(m_hold.lock);
            m_hold.released = true;
        }
        m_hold.changed.notify_all();
    }
    std::thread::id Writer() {
        std::lock_guard<std::mutex> const lock(m_hold.lock);
        return m_hold.writer;
    }
    bool GaveUp() {
        std::lock_guard<std::mutex> const lock(m_hold.lock);
        return m_hold.gaveUp;
    }
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> const lock(m_hold.lock);
        return m_hold.bodies;
    }
    static std::string Stored(char const* name) {
        std::string body;
        clFileSaveSystem::ReadCopy(0, name, body);
        return body;
    }

    TempDir m_dir;
    ScopedWorkingDirectory m_cwd{m_dir.path()};
    stHold m_hold;
    clFileSaveSystem::BeforeReplaceHook m_previousHook = nullptr;
    std::unique_ptr<clTestMode> m_store;
};

TEST_F(FrameSaves, ACountedCoinIsWrittenByTheSaveWorkerInOrderWhileTheFrameGoesOn) {
    clSystemQ7::sm_jamma_flag = true;  // the I/O board's coin counters are read
    SetBoardCoins(0);
    clCoin* const coin = new clCoin();
    coin->update();
    nsTestModeFile::FinishSaves();  // whatever the first look at the counters saved
    Hold(clTestMode::COIN_FILE);

    std::vector<std::int32_t> totals;
    SetBoardCoins(1);
    coin->update();  // returns while the worker is held on this coin's write
    totals.push_back(m_store->m_param[TM_TOTAL_COIN]);
    ASSERT_TRUE(Arrived()) << "no write of coin.bin after a counted coin";
    EXPECT_NE(m_hold.frame, Writer()) << "coin.bin was written on the counting thread";
    // Two more coins while the first write is still held: their writes queue behind it.
    for (int coins : {2, 3}) {
        SetBoardCoins(coins);
        coin->update();
        totals.push_back(m_store->m_param[TM_TOTAL_COIN]);
    }
    EXPECT_FALSE(GaveUp()) << "the counting thread waited for the held write";
    ASSERT_EQ(3u, totals.size());
    EXPECT_GT(totals[0], 0);
    EXPECT_GT(totals[2], totals[1]);

    Release();
    nsTestModeFile::FinishSaves();
    std::vector<std::int32_t> written;
    for (std::string const& body : Bodies()) written.push_back(WordAt(body, 2));
    EXPECT_EQ(totals, written) << "each write carries the totals of its own coin, in the order of the coins";
    EXPECT_EQ(totals[2], WordAt(Stored(clTestMode::COIN_FILE), 2));
}

struct stPlayEndSave {
    char const* file;
    std::function<void(clTestMode&, std::int32_t)> set;
    std::function<void(clTestMode&)> save;
    std::size_t word;  // where the file keeps the value set
};

void SetWord(clTestMode& store, int position, std::int32_t value) {
    store.m_param[static_cast<std::size_t>(position)] = value;
}

TEST_F(FrameSaves, APlaysEndSavesAreWrittenByTheSaveWorkerInOrderWithTheValuesOfTheirCalls) {
    std::vector<stPlayEndSave> const saves = {
        {clTestMode::BOOKKEEPING1_FILE, [](clTestMode& s, std::int32_t v) { SetWord(s, TM_BK1_FIRST + 2, v); },
         [](clTestMode& s) { s.SaveParamBK1(); }, 2},
        {clTestMode::BOOKKEEPING2_FILE, [](clTestMode& s, std::int32_t v) { SetWord(s, TM_PLAY_SECONDS, v); },
         [](clTestMode& s) { s.SaveParamBK2(); }, 0},
        {clTestMode::BOOKKEEPING3_FILE, [](clTestMode& s, std::int32_t v) { s.m_course_play_total = v; },
         [](clTestMode& s) { s.SaveParamBK3(); }, 2},
        {clTestMode::BOOKKEEPING4_FILE, [](clTestMode& s, std::int32_t v) { SetWord(s, TM_PICTURE_PIN_USE, v); },
         [](clTestMode& s) { s.SaveParamBK4(); }, 0},
        {clTestMode::BOOKKEEPING5_FILE, [](clTestMode& s, std::int32_t v) { SetWord(s, TM_AERO_SET, v); },
         [](clTestMode& s) { s.SaveParamBK5(); }, 0},
        {clTestMode::BOOKKEEPING6_FILE, [](clTestMode& s, std::int32_t v) { SetWord(s, TM_WHEEL_FIRST, v); },
         [](clTestMode& s) { s.SaveParamBK6(); }, 0},
        {clTestMode::COIN_FILE, [](clTestMode& s, std::int32_t v) { SetWord(s, TM_TOTAL_COIN, v); },
         [](clTestMode& s) { s.SaveCoin(); }, 2},
        {clTestMode::CLOCK_FILE, [](clTestMode& s, std::int32_t v) { s.m_clock_offset[0] = v; },
         [](clTestMode& s) { s.SaveClockDifference(); }, 0},
        {clTestMode::DUMMY_GHOST_ID_FILE, [](clTestMode& s, std::int32_t v) { s.m_dummy_ghost_id[0] = v; },
         [](clTestMode& s) { s.SaveDummyGhostId(); }, 0},
    };
    std::int32_t value = 50;
    for (stPlayEndSave const& save : saves) {
        SCOPED_TRACE(save.file);
        value += 10;
        ResetHold();
        Hold(save.file);
        save.set(*m_store, value);
        save.save(*m_store);
        ASSERT_TRUE(Arrived()) << "the file was not written";
        EXPECT_NE(m_hold.frame, Writer()) << "written on the frame's thread";
        // While the first write is held: a second save queues behind it, and a change made after
        // that save must not reach the disk.
        save.set(*m_store, value + 1);
        save.save(*m_store);
        save.set(*m_store, value + 2);
        EXPECT_FALSE(GaveUp()) << "the frame's thread waited for the held write";
        Release();
        nsTestModeFile::FinishSaves();
        std::vector<std::int32_t> written;
        for (std::string const& body : Bodies()) written.push_back(WordAt(body, save.word));
        EXPECT_EQ((std::vector<std::int32_t>{value, value + 1}), written);
        EXPECT_EQ(value + 1, WordAt(Stored(save.file), save.word));
    }
}

// Without a result to show, a save only hands its write over; under clWaitForSaves it waits for
// the write and says whether it was stored, as the DATA CLEAR page's resets need.
TEST_F(FrameSaves, ASaveWaitedForReportsTheWritesRealOutcome) {
    auto const previous = clFileSaveSystem::SetWriteFaultHook(&FailEveryWrite);
    testing::internal::CaptureStdout();
    bool const handedOver = m_store->SaveCoin();
    bool waitedFailed = true;
    int clock = 0;
    {
        nsTestModeFile::clWaitForSaves const waited;
        waitedFailed = !m_store->SaveCoin();
        clock = m_store->SaveClockDifference();
    }
    testing::internal::GetCapturedStdout();
    clFileSaveSystem::SetWriteFaultHook(previous);
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(waitedFailed);
    EXPECT_NE(0, clock);

    nsTestModeFile::clWaitForSaves const waited;
    m_store->m_param[TM_TOTAL_COIN] = 61;
    EXPECT_TRUE(m_store->SaveCoin());
    EXPECT_EQ(0, m_store->SaveClockDifference());
    EXPECT_EQ(61, WordAt(Stored(clTestMode::COIN_FILE), 2)) << "stored by the time the save returned";
}

// A load reads what the saves before it wrote, even when the worker had not run them yet.
TEST_F(FrameSaves, ALoadAfterASaveReadsTheSavedValues) {
    Hold(clTestMode::COIN_FILE);
    m_store->m_param[TM_TOTAL_COIN] = 71;
    m_store->SaveCoin();
    ASSERT_TRUE(Arrived());
    m_store->m_param[TM_TOTAL_COIN] = 0;
    std::thread release([this] { Release(); });
    EXPECT_TRUE(m_store->LoadCoin());
    release.join();
    EXPECT_EQ(71, m_store->m_param[TM_TOTAL_COIN]);
}

TEST_F(FrameSaves, TheWorkersEndWritesEverySaveStillQueued) {
    Hold(clTestMode::COIN_FILE);
    m_store->m_param[TM_TOTAL_COIN] = 81;
    m_store->SaveCoin();
    ASSERT_TRUE(Arrived());
    m_store->m_param[TM_PLAY_SECONDS] = 82;
    m_store->SaveParamBK2();
    m_store->m_param[TM_TOTAL_COIN] = 83;
    m_store->SaveCoin();
    std::thread release([this] { Release(); });
    clFileSaveSystemThread::destroyInstance();
    release.join();
    EXPECT_EQ(83, WordAt(Stored(clTestMode::COIN_FILE), 2));
    EXPECT_EQ(82, WordAt(Stored(clTestMode::BOOKKEEPING2_FILE), 0));
}

}  // namespace
