/*
 * Two benchmarks, of which only the first needs a window and a scene. clHudScene generates sample
 * files, creates the singletons, then builds nine HUD elements whose animations share one
 * clSpriteManager. Its frame() opens that manager, updates every element, draws every element and
 * closes the manager again. Teardown runs the other way: elements first, then the sprite manager,
 * then the singletons. The generator benchmark works alone in a temporary directory of its own.
 */
#include "common/clImageResourceManager.h"
#include "toolkit/BuildPaths.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "datagen/DataGenerator.h"
#include "datagen/HudSample.h"
#include "game/clGame.h"
#include "race_console/clFotavi_Pos.h"
#include "race_console/clLastSpurtKeep.h"
#include "race_console/clLastSpurtPush.h"
#include "race_console/clRaceReady.h"
#include "race_console/clRemainFt.h"
#include "race_console/clRemainKiloMeter.h"
#include "race_console/clRemainMile.h"
#include "race_console/clTachoMeter.h"
#include "race_console/clTimeUpCount.h"
#include "system/clAppSystem.h"
#include "testmode/clTestMode.h"

#include "support/BenchSpriteContext.h"
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The race HUD elements of the time, distance, meter, ready-set-go and position, all showing at
// once on the sample atlases and animations: BM_HudElementsEnter times one frame's Update and Draw
// of every element, that is entering their sprites into a sprite manager and closing its frame
// (the CPU cost per race frame; nothing is drawn). BM_HudSampleStep times the generator step that
// writes the HUD's sample pictures and animations.

namespace {

class clHudScene {
    clBenchSpriteContext m_context;  // first in, last out: the managers the elements need

public:
    clHudScene() : m_context("hud-bench"), m_rows(ImageFileList, ImageFileList + IMAGE_FILE_COUNT) {
        std::string const dir = m_context.dir();
        // Steps run in the order of the generator's list, not of the names in the condition, and a
        // name absent from the list is passed over without an error.
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name == "sprites_hud" || step.name == "tables_menu_param") {
                step.run(nsDataGen::stContext{dir, GAME_ASSET_DIR});
            }
        }
        // The manager gets a pointer into m_rows, which outlives it: the destructor's body
        // destroys the manager before any member is released.
        clImageResourceManager::create(m_rows.data(), IMAGE_FILE_COUNT);
        clAppSystem::create();
        new clTestMode();
        new clGame();
        clGame::getInstance()->m_info_play.fGoalDistance = 900.0f;
        sprites = std::make_unique<clSpriteManager>(512);
        time = std::make_unique<clTimeUpCount>();
        keep = std::make_unique<clLastSpurtKeep>();
        push = std::make_unique<clLastSpurtPush>();
        meter = std::make_unique<clTachoMeter>(2);
        feet = std::make_unique<clRemainFt>();
        mile = std::make_unique<clRemainMile>();
        kilo = std::make_unique<clRemainKiloMeter>();
        ready = std::make_unique<clRaceReady>(1);
        pos = std::make_unique<clFotavi_Pos>(3);
        // Eleven animations for nine elements, since the meter has a body and a needle and the
        // ready display a start and a city part. Each is handed a raw pointer, so the sprite
        // manager must exist before this loop and a new element's animations have to be added to
        // the list.
        for (clSpriteAnime* a : {time->getAnime(), keep->getAnime(), push->getAnime(), meter->getBody(), meter->getNeedle(),
                                 feet->getAnime(), mile->getAnime(), kilo->getAnime(), ready->getStart(), ready->getCity(),
                                 pos->getAnime()}) {
            a->setSpriteManager(sprites.get());
        }
        // These states are set once; the frames that follow let the elements run on from here
        // without resetting them.
        time->SetTime(123);
        keep->getAnime()->setAnime(4, 0, 180, 1);
        push->getAnime()->setAnime(4, 0, 180, 1);
        feet->SetLoopAnime(1);
        mile->SetAnime(4, 380, 10, 3);
        kilo->SetAnime(4, 620, 10, 12);
        ready->SetAnime();
    }
    // The explicit resets are needed because members are destroyed only after this body; without
    // them the elements would outlive the singletons destroyed below.
    ~clHudScene() {
        pos.reset();
        ready.reset();
        kilo.reset();
        mile.reset();
        feet.reset();
        meter.reset();
        push.reset();
        keep.reset();
        time.reset();
        sprites.reset();
        clGame::destroyInstance();
        clTestMode::destroyInstance();
        clAppSystem::destroy();
        clImageResourceManager::destroyInstance();
    }

    // An element added to the scene needs a line in both halves, with its Draw between begin and
    // end.
    void frame() {
        sprites->begin();
        time->Update();
        keep->Update();
        push->Update();
        meter->Update();
        feet->Update();
        mile->Update();
        kilo->Update();
        ready->Update();
        pos->Update();
        time->Draw();
        keep->Draw();
        push->Draw();
        meter->Draw();
        feet->Draw();
        mile->Draw();
        kilo->Draw();
        ready->Draw();
        pos->Draw();
        sprites->end();
    }

    std::unique_ptr<clSpriteManager> sprites;
    std::unique_ptr<clTimeUpCount> time;
    std::unique_ptr<clLastSpurtKeep> keep;
    std::unique_ptr<clLastSpurtPush> push;
    std::unique_ptr<clTachoMeter> meter;
    std::unique_ptr<clRemainFt> feet;
    std::unique_ptr<clRemainMile> mile;
    std::unique_ptr<clRemainKiloMeter> kilo;
    std::unique_ptr<clRaceReady> ready;
    std::unique_ptr<clFotavi_Pos> pos;

private:
    std::vector<stImageFileData> m_rows;
};

void BM_HudElementsEnter(benchmark::State& state) {
    if (!OpenBenchWindow(1360, 768)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    clHudScene scene;
    // One untimed frame first keeps work done only on a first frame out of the measurement.
    scene.frame();
    std::size_t sprites = 0;
    for (auto _ : state) {
        scene.frame();
        sprites += scene.sprites->getPackets().size();
    }
    // Mean packets per timed frame: 200 iterations of 30 packets sum to 6000, and 6000 / 200
    // reports 30.
    state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudElementsEnter)->Unit(benchmark::kMicrosecond);

void BM_HudSampleStep(benchmark::State& state) {
    // mkdtemp replaces the X characters in place, so this must be a writable array, not a pointer
    // to a literal.
    char pattern[] = "/tmp/hud-step-XXXXXX";
    std::string const dir = mkdtemp(pattern);
    // The search through the step list is timed too. Every iteration writes to the same directory,
    // which is removed only after the loop.
    for (auto _ : state) {
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name == "sprites_hud") step.run(nsDataGen::stContext{dir, GAME_ASSET_DIR});
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HudSampleStep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
