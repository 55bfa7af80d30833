#pragma once

// The frame settings as the lower folders read them: the frame settings object of system/
// publishes its values here when it is created and whenever its frame rate changes, and installs
// its main-thread test; destroying it clears them. Without it the answers are those of a tool or a
// test that runs no frame loop: 60 frames per second, a ratio of 1, 0 seconds per frame (so that
// the sound tick does not advance) and no main thread.
namespace nsFrameSettings {

using MainThreadTest = bool (*)();

// rate frames per second, seconds per frame and the ratio 60 x seconds per frame.
void Publish(int rate, float frameSec, float framePer);
// Back to the answers without frame settings; the main-thread test is removed as well.
void Clear();
// Returns the previous test; nullptr removes it.
MainThreadTest SetMainThreadTest(MainThreadTest test);

int FrameRate();
float FrameSec();
float FramePer();
// Whether the caller runs on the frame loop's thread outside every sequence.
bool IsMainThread();

}  // namespace nsFrameSettings
