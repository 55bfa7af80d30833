#include "MiddlewareFixture.h"
#include "toolkit/BuildPaths.h"
#include "StreamTestFiles.h"

#include "support/BuildTreeSoundDriver.h"
#include "support/TempDir.h"
#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/XarnTestUtil.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2File.h"
#include "zvSound2/common/zvSound2Stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using nsStreamTest::CountingFrames;
using nsStreamTest::WaitFor;

// The middleware with its real mixer thread on the driver library of the build tree, writing
// the mix into a WAV file at the real-time rate.
class StreamOutput : public ::testing::Test {
protected:
    void SetUp() override {
        nsSoundTest::UseBuildTreeDriver(GAME_ZQADRV_PATH, m_Dir.file("no-daemon"), "wav:" + m_Dir.file("out.wav"));
    }
    void TearDown() override {
        nsSoundTest::StopUsingBuildTreeDriver();
    }
    TempDir m_Dir;
};

TEST_F(StreamOutput, ALongFilePlaysWithoutAGapWhileTheMainThreadIsBusy) {
    uint32_t const frames = 72000;
    std::string const path = m_Dir.file("long.wav");
    nsStreamTest::WriteBytes(path, nsStreamTest::Wav(CountingFrames(frames)));
    std::string const config = nsMiddlewareTest::TestConfig();
    ASSERT_EQ(zvSound2Init(config.data(), config.size()), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2StreamInit(1), ZVD_SOUND2_OK);
    // A quarter of a second a chunk: the file is read in six chunks while it plays.
    zvSound2StreamSetBuffer(0, 48000, 0, 0, 0, 2);
    ASSERT_EQ(zvSound2StreamAllocate(), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK);

    // The main thread computes without pause for longer than the file plays.
    auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1800);
    volatile double sink = 0.0;
    while (std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 1000; ++i) sink = sink + i * 0.5;
    }
    EXPECT_TRUE(WaitFor([] { return zvSound2StreamGetStatus(0) == CzvSound2Stream::STATUS_IDLE; }));
    EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_OK);
    // Idle means the stream's voice has handed its last samples to the mixer; the driver writes
    // that period out after it, which a loaded machine can hold up. The sound system is shut once
    // the driver has written twice more since.
    std::string const out = m_Dir.file("out.wav");
    auto const written = [&out] {
        std::error_code error;
        return std::filesystem::file_size(out, error);
    };
    for (int write = 0; write < 2; ++write) {
        std::uintmax_t const before = written();
        EXPECT_TRUE(WaitFor([&written, before] { return written() > before; }));
    }
    zvSound2StreamQuit();
    zvSound2Quit();

    nsXarnTest::WavFile const wav = nsXarnTest::ReadWav(out);
    ASSERT_EQ(wav.channels, 6u);
    size_t first = 0;
    while (first < wav.frames() && wav.at(first, 0) == 0) ++first;
    ASSERT_GE(wav.frames(), first + frames) << "the whole file was mixed";
    // Frame i of the file is heard as frame first + i, every one of them (the first period ramps up).
    for (size_t i = 256; i < frames; ++i) {
        int64_t const want = static_cast<int64_t>(i % 30000 + 1) * 65536;
        if (wav.at(first + i, 0) != want || wav.at(first + i, 1) != -want) {
            FAIL() << "frame " << i << " of the file is heard as " << wav.at(first + i, 0) << ", expected " << want;
        }
    }
    EXPECT_EQ(wav.at(first + frames, 0), 0) << "nothing after the end";
}

// How many mixer voices were held when a stream's reader opened its file, through an open hook
// over the installed one; -1 until it opens.
std::atomic<int> g_heldAtOpen{-1};
ZVS_SOUND2_FILE_OPEN_FUNC g_open = nullptr;

int32_t OpenNotingHeldVoices(char const* name, void* argument) {
    int held = 0;
    for (int32_t v = 0; v < xarnCoreGetNumVoices(); ++v) {
        if (!xarnCoreVoiceIsReleased(v, xarnCoreVoiceGetUniqueID(v))) ++held;
    }
    g_heldAtOpen.store(held);
    return g_open(name, argument);
}

// The mixer mixes a stopped play's voice from the stream's buffer until the end of the period in
// which it lets that voice go; the next play's reader fills the same buffer once it has opened its
// file. Five plays on one stream, each stopped while the mixer reads it and started again at once.
TEST_F(StreamOutput, AStreamStartedAgainRightAfterAStopFillsItsBufferOnlyOnceTheMixerHasLetGoOfThePlayBefore) {
    std::string const path = m_Dir.file("long.wav");
    nsStreamTest::WriteBytes(path, nsStreamTest::Wav(CountingFrames(72000)));
    std::string const config = nsMiddlewareTest::TestConfig();
    ASSERT_EQ(zvSound2Init(config.data(), config.size()), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2StreamInit(1), ZVD_SOUND2_OK);
    zvSound2StreamSetBuffer(0, 48000, 0, 0, 0, 2);
    ASSERT_EQ(zvSound2StreamAllocate(), ZVD_SOUND2_OK);
    g_open = zvSound2GetFileOpenFunc();
    zvSound2SetFileOpenFunc(OpenNotingHeldVoices);
    struct stHookBack {
        ~stHookBack() {
            zvSound2StreamQuit();
            zvSound2SetFileOpenFunc(g_open);
            zvSound2Quit();
        }
    } const hookBack;

    for (int play = 0; play < 5; ++play) {
        g_heldAtOpen.store(-1);
        ASSERT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK) << "play " << play;
        ASSERT_TRUE(WaitFor([] { return g_heldAtOpen.load() >= 0; })) << "play " << play;
        EXPECT_EQ(g_heldAtOpen.load(), 0) << "play " << play << ": the mixer still held the voice of the play before";
        ASSERT_TRUE(WaitFor([] { return zvSound2StreamGetPlaySamples(0) > 4800; })) << "play " << play;
        ASSERT_EQ(zvSound2StreamStop(0), ZVD_SOUND2_OK) << "play " << play;
    }
}

}  // namespace
