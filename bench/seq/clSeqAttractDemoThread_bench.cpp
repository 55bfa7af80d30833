// The attract replay against Mesa under Xvfb on the generated sample tree (London), at the game's
// 1360 x 768: the replay's own work per frame (the records of one frame copied into the scene, the
// race car parameter block and the play state, and the rival icons placed), the photo card's
// drawing, and the scene's Update and Draw beside them, each ended by glFinish where it draws.
// Also reports the bytes the loaded recording holds.
#include "common/FastMath.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "common/clImageResourceManager.h"
#include "common/clShaderManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clCarFBOManager.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/clCreateHitData.h"
#include "seq/attract/clAttractDemoRecording.h"
#include "seq/attract/clSeqAttractDemoThread.h"
#include "game/clAtractGame.h"
#include "seq/util/clRaceScene.h"
#include "support/BenchWindow.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;

// The lambda initialises a function-local static, so the set-up runs on the first call and its
// result, failure included, is what later calls get back; a failed set-up is not tried again in
// this process.
bool Prepare() {
    static bool const ready = [] {
        // The filter returns true for a step that is to run, so every step but the three named
        // here is written. A count of zero or less ends the set-up before a window is opened.
        int const ran = nsBench::WriteSampleSteps("attract-demo-bench-%%%%-%%%%", [](std::string const& name) {
            return name != "default_ghosts" && name != "sound" && name != "music";
        });
        if (ran <= 0) {
            std::fprintf(stderr, "a step of the sample tree failed\n");
            return false;
        }
        if (!OpenBenchWindow(WINDOW_W, WINDOW_H, true)) return false;
        // The three width and three height globals are set to the same size, and before the
        // managers below are built.
        SCREEN_W = SCREEN_REAL_W = SCREEN_RENDER_W = WINDOW_W;
        SCREEN_H = SCREEN_REAL_H = SCREEN_RENDER_H = WINDOW_H;
        fastmath_init();
        // The managers live to the end of the process.
        clConfig* const config = clConfig::getInstance() != nullptr ? clConfig::getInstance() : new clConfig();
        config->RENDER_3D_XSIZE = config->VIDEO_XSIZE = WINDOW_W;
        config->RENDER_3D_YSIZE = config->VIDEO_YSIZE = WINDOW_H;
        clAppSystem::create();
        // The pointer from new is dropped and the object is reached through getInstance()
        // afterwards, so an instance that already exists in the process is kept rather than
        // replaced.
        if (clShaderManager::getInstance() == nullptr) new clShaderManager();
        if (clRenderState::getInstance() == nullptr) new clRenderState();
        if (clMatrixStack::getInstance() == nullptr) new clMatrixStack();
        if (mm_control_texture == nullptr) mmCreateTextureControler();
        if (clCSVObjectManager::getInstance() == nullptr) new clCSVObjectManager(64);
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        if (clDrawManager::getInstance() == nullptr) new clDrawManager();
        if (clGame::getInstance() == nullptr) new clGame();
        if (clGhost::getInstance() == nullptr) new clGhost();
        if (clCarFBOManager::getInstance() == nullptr) new clCarFBOManager();
        if (clCreateHitData::getInstance() == nullptr) {
            std::string error;
            (new clCreateHitData())->Load(&error);
        }
        if (clAtractGame::getInstance() == nullptr) new clAtractGame(0);
        // Set outside the null check, so an instance that was already there is put on the same
        // course too.
        clAtractGame::getInstance()->m_state = 0;  // London
        clGame::getInstance()->m_own_pcb = 0;
        return true;
    }();
    return ready;
}

// The replay page, built once, and its recording's frame count.
clSeqAttractDemoThread* Page(benchmark::State& state) {
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static page keeps loading out of those calls. Prepare() has to succeed first, or
    // the page stays null.
    static std::unique_ptr<clSeqAttractDemoThread> const page =
        Prepare() ? std::make_unique<clSeqAttractDemoThread>() : nullptr;
    // The null test comes first, as the second operand dereferences the page. On failure the run
    // is already marked as skipped, so callers just return.
    if (page == nullptr || !page->IsRecordingValid()) {
        state.SkipWithError("no sample tree, no OpenGL window (run under xvfb-run) or no valid recording");
        return nullptr;
    }
    return page.get();
}

// The callers use this as a modulus, so it has to be above zero; it also bounds the index they
// pass to ReplayStepForBench.
int Frames(clSeqAttractDemoThread const& page) {
    return page.GetRecording().frameCount() - clAttractDemoRecording::HUD_FRAME_SHORTFALL;
}

void BM_AttractDemoReplayOwnWork(benchmark::State& state) {
    clSeqAttractDemoThread* const page = Page(state);
    if (page == nullptr) return;
    int const frames = Frames(*page);
    int i = 0;
    for (auto _ : state) {
        if (!page->ReplayStepForBench(i)) {
            state.SkipWithError("a recorded frame could not be shown");
            return;
        }
        // Wraps to the start of the recording: with 300 usable frames, 299 is followed by 0.
        i = (i + 1) % frames;
    }
    state.counters["recording_bytes"] = static_cast<double>(page->RecordingBytes());
}

void BM_AttractDemoPhotoCard(benchmark::State& state) {
    clSeqAttractDemoThread* const page = Page(state);
    if (page == nullptr) return;
    // One fixed frame is posed, updated and drawn before the loop, so that only the card's drawing
    // is timed, over and over on the same state.
    page->ReplayStepForBench(200);
    page->GetScene()->Update();
    page->GetScene()->Draw();
    for (auto _ : state) {
        page->DrawPlayerMarker();
        // Waits until the GL commands are complete; without it the loop could time little more
        // than their submission.
        glFinish();
    }
}

void BM_AttractDemoSceneUpdateAndDraw(benchmark::State& state) {
    clSeqAttractDemoThread* const page = Page(state);
    if (page == nullptr) return;
    int const frames = Frames(*page);
    int i = 0;
    for (auto _ : state) {
        // This step lies inside the timed loop, so the result includes the work that
        // BM_AttractDemoReplayOwnWork measures alone.
        page->ReplayStepForBench(i);
        page->GetScene()->Update();
        glViewport(0, 0, WINDOW_W, WINDOW_H);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        page->GetScene()->Draw();
        glFinish();
        i = (i + 1) % frames;
    }
    // Leaves no active view behind for whatever runs next in this process.
    clMMVIEW::active = nullptr;
}

BENCHMARK(BM_AttractDemoReplayOwnWork)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AttractDemoPhotoCard)->Unit(benchmark::kMicrosecond);
// The fixed count makes each run cover the same frames, 0 to 59 if the recording has that many.
BENCHMARK(BM_AttractDemoSceneUpdateAndDraw)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
