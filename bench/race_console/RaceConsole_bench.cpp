#include "common/MathUtil.h"
#include "toolkit/BuildPaths.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "datagen/DataGenerator.h"
#include "effects/clEffectManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "race_console/clRaceConsole.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"
#include "testmode/clTestMode.h"

#include "support/BenchSpriteContext.h"
#include "support/BenchRaceCars.h"
#include "support/BenchWindow.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// One race frame of the whole race HUD with seven opponents (entries 4 to 10 racing around the
// player on entry 0), after the start, on the sample HUD data: BM_RaceConsoleUpdate times the
// console's Update (every element's state from the play state's records), BM_RaceConsoleDraw its
// Draw into the sequence layer (the elements' sprites entered and the frame closed; the front
// boards draw through Mesa, ending with glFinish).

namespace {

constexpr int kFirstOpponent = 4;

class clConsoleScene {
    clBenchSpriteContext m_context;  // first in, last out

public:
    clConsoleScene() : m_context("race-console-bench") {
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name == "sprites_hud" || step.name == "tables_menu_param" || step.name == "tables_rival_marker" ||
                step.name == "sprite_rival_marker") {
                step.run(nsDataGen::stContext{m_context.dir(), GAME_ASSET_DIR});
            }
        }
        clAppSystem::create();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        new clGraphics();
        new clTestMode();
        clGame* const game = new clGame();
        game->m_own_pcb = 0;
        game->m_use_pin = true;
        game->m_config.nNitroNum = 3;
        game->m_info_play.fGoalDistance = 1000.0f;
        game->m_info_play.fRestTime = 80.0f;
        game->m_info_rival.nAhead = 3;
        new clLineManager(enGameCourseId_Chicago);
        new clEffectManager(enGameCourseId_Chicago);
        for (auto& entry : game->m_entry) entry.m_player = 0;
        // The player and seven opponents from 30 m behind to 30 m ahead, alternating sides.
        PlaceBenchCar(*game, 0, enGamePlayer_Own, 0.0f, 0.0f);
        for (int i = kFirstOpponent; i < clGame::ENTRY_COUNT; ++i) {
            PlaceBenchCar(*game, i, enGamePlayer_Ghost, i % 2 == 0 ? -3.0f : 3.0f, static_cast<float>((i - 7) * 10));
        }
        clMatrix44f view;
        clMatrix44f projection;
        CreateLookAtMatrix(&view, 0.0f, 3.0f, 6.0f, 0.0f, 1.0f, -20.0f, 0.0f, 1.0f, 0.0f);
        CreatePerspectiveMatrix(&projection, 60.0f, 1360.0f / 768.0f, 1.0f, 1000.0f);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_PROJECTION, projection);
        console = std::make_unique<clRaceConsole>();
        console->StartReadySet();
        // Past the start: the ready display has ended and a burn is on.
        for (int i = 0; i < 400 && console->IsReadyActive(); ++i) frame();
        game->m_info_meter.bNitroOn = 1;
        frame();
    }
    ~clConsoleScene() {
        console.reset();
        clEffectManager::destroyInstance();
        clLineManager::destroyInstance();
        clGame::destroyInstance();
        clTestMode::destroyInstance();
        clGraphics::destroyInstance();
        clImageResourceManager::destroyInstance();
        clAppSystem::destroy();
    }

    void draw() {
        clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
        layer->begin();
        console->Draw();
        layer->end();
        glFinish();
    }
    void frame() {
        console->Update();
        draw();
    }

    std::unique_ptr<clRaceConsole> console;
};

void BM_RaceConsoleUpdate(benchmark::State& state) {
    if (!OpenBenchWindow(1360, 768)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    clConsoleScene scene;
    for (auto _ : state) scene.console->Update();
}
BENCHMARK(BM_RaceConsoleUpdate)->Unit(benchmark::kMicrosecond);

void BM_RaceConsoleDraw(benchmark::State& state) {
    if (!OpenBenchWindow(1360, 768)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    clConsoleScene scene;
    std::size_t sprites = 0;
    for (auto _ : state) {
        scene.draw();
        sprites += clGraphics::getInstance()->getSpriteManager()->getPackets().size();
    }
    state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaceConsoleDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
