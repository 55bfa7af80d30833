/*
 * Checks that the sound core takes heap memory through its allocation hook at start-up and that
 * rendering takes none. Replacing the global operator new and delete covers this whole program,
 * while the counting hook sees what the core asks for itself; both counters must stay still over
 * 200 periods. The second test covers aligned blocks and their table of 32 records.
 */
#include "XarnTestUtil.h"

#include "xarnCore/fx/xarnCoreFxFRVB.h"
#include "xarnCore/xarnCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Every C++ allocation of this test program passes through here; while counting is on, each one
// is counted.
namespace {
std::atomic<bool> g_countNew{false};
std::atomic<int> g_newCalls{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_countNew.load(std::memory_order_relaxed)) {
        g_newCalls.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would read as out of memory here, so a request for 0 bytes
    // asks for 1.
    if (void* const p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

std::atomic<int> g_hookAllocations{0};

void* CountingAlloc(uint32_t size) {
    g_hookAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void CountingFree(void* p) { std::free(p); }

TEST(xarnCoreAllocation, AllMemoryComesFromTheHookAtInitialisationAndNoneIsTakenPerPeriod) {
    xarnCoreSetHeapAllocFunc(CountingAlloc);
    xarnCoreSetHeapFreeFunc(CountingFree);
    g_hookAllocations = 0;
    ASSERT_TRUE(xarnCoreInitOffline());
    EXPECT_GT(g_hookAllocations.load(), 0);
    EXPECT_EQ(CountingAlloc, xarnCoreGetHeapAllocFunc());
    // The getter answers with the core's own free function, not the installed CountingFree, so the
    // two getters are not symmetrical.
    EXPECT_EQ(xarnCoreHeapFree, xarnCoreGetHeapFreeFunc());

    // 64 looping voices with pitch, panning and effect sends into the reverb.
    std::unique_ptr<uint8_t[]> reverb(new uint8_t[xarnCoreFxFRVBGetBufferSize()]);
    ASSERT_TRUE(xarnCoreFxFRVBInit(reverb.get(), nullptr));
    xarnCoreFxBusSetFx(0, 0, XARN_FX_FRVB, reverb.get());
    nsXarnTest::LoopedTone const tone(440.0, 0.1);
    for (int i = 0; i < 64; ++i) {
        int32_t const v = xarnCoreAcquireVoice();
        tone.PlayOn(v, {0.5f, 0.5f, 0.2f, 0.1f, 0.3f, 0.3f});
        xarnCoreVoiceSetPitch(v, 0.5f + 0.02f * static_cast<float>(i));
        xarnCoreVoiceSetFxVolume(v, 0.2f);
    }
    // One period runs before the counters are read, so work done in the voices' first period is
    // not measured.
    xarnCoreRenderPeriod();

    int const hookBefore = g_hookAllocations.load();
    g_newCalls = 0;
    g_countNew = true;
    for (int period = 0; period < 200; ++period) {
        // Pitches climb from 0.7 to 0.899 while the index goes round the 64 voices, so rates keep
        // changing during the measurement.
        xarnCoreVoiceSetPitch(period % 64, 0.7f + 0.001f * static_cast<float>(period));
        xarnCoreRenderPeriod();
    }
    g_countNew = false;
    EXPECT_EQ(0, g_newCalls.load());
    EXPECT_EQ(hookBefore, g_hookAllocations.load());

    EXPECT_TRUE(xarnCoreQuit());
    // The hooks are put back after the quit, since until then blocks from CountingAlloc may still
    // need CountingFree.
    xarnCoreSetHeapAllocFunc(nullptr);
    xarnCoreSetHeapFreeFunc(nullptr);
}

TEST(xarnCoreAllocation, AlignedAllocationsRoundUpAndAreGivenBackWhole) {
    void* const p = xarnCoreHeapAllocAlign(64, 100);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 64);
    xarnCoreHeapFree(p);  // the address sanitizer reports a free of the rounded address
    std::vector<void*> taken;
    for (int i = 0; i < 32; ++i) {
        taken.push_back(xarnCoreHeapAllocAlign(16, 8));
        ASSERT_NE(nullptr, taken.back()) << i;
    }
    EXPECT_EQ(nullptr, xarnCoreHeapAllocAlign(16, 8)) << "all 32 records taken";
    for (void* const q : taken) {
        xarnCoreHeapFree(q);
    }
}

}  // namespace
