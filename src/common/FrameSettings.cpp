#include "common/FrameSettings.h"

#include <atomic>

namespace nsFrameSettings {
namespace {

int const kDefaultFrameRate = 60;

// Written by the main thread; the sound thread and loader threads may read them at any time.
std::atomic<int> s_frameRate{kDefaultFrameRate};
std::atomic<float> s_frameSec{0.0f};
std::atomic<float> s_framePer{1.0f};
std::atomic<MainThreadTest> s_mainThreadTest{nullptr};

}  // namespace

void Publish(int const rate, float const frameSec, float const framePer) {
    s_frameRate = rate;
    s_frameSec = frameSec;
    s_framePer = framePer;
}

void Clear() {
    Publish(kDefaultFrameRate, 0.0f, 1.0f);
    s_mainThreadTest = nullptr;
}

MainThreadTest SetMainThreadTest(MainThreadTest const test) { return s_mainThreadTest.exchange(test); }

int FrameRate() { return s_frameRate; }

float FrameSec() { return s_frameSec; }

float FramePer() { return s_framePer; }

bool IsMainThread() {
    MainThreadTest const test = s_mainThreadTest;
    return test != nullptr && test();
}

}  // namespace nsFrameSettings
