/*
 * Four benchmarks share one scene recipe and time Update and Draw of two marker managers
 * separately. Each opens the window through Window(), builds a fresh clRivalScene, and loops over
 * a single call or draw sequence. The scene first writes its own shaders, parameter table and
 * animation into a temporary directory that it makes the working directory, then creates the
 * singletons, places the cars and loads the camera matrices. The two managers are built last, on
 * top of all that. The draw benchmarks call Update once before timing, so that Draw has current
 * marker state to work from.
 */
#include "common/MathUtil.h"
#include "toolkit/BuildPaths.h"
#include "common/clImageResourceManager.h"
#include "common/clShaderManager.h"
#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clEffectManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "race_console/clRivalMarkerBackManager.h"
#include "race_console/clRivalMarkerFrontManager.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"
#include "toolkit/AnmWriter.h"
#include "toolkit/ShaderSources.h"

#include "support/BenchRaceCars.h"
#include "support/BenchWindow.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// One race frame of the rival markers with ten rivals (entries 1 to 10 racing, entry 0 the
// player) spread along a straight ahead of and behind the player: Update and Draw of the front
// boards' manager and of the back badges' manager, each timed alone. The front boards draw through
// Mesa with the marker program and the scene depth (an effect manager is present), ending with
// glFinish; the badges are entered into the sequence layer, whose frame is closed and drawn.

namespace {

// Used only for the reported item rate. The scene places clGame::ENTRY_COUNT cars, so this has to
// stay one less than that count for the rate to be per rival.
constexpr int kRivals = 10;

class clRivalScene {
public:
    clRivalScene() {
        char pattern[] = "/tmp/rival-marker-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        // The data paths below are relative, so the working directory must change before any of
        // them is created or opened.
        std::filesystem::current_path(m_dir);
        std::vector<nsToolkit::stShaderSource> sources;
        std::string error;
        // The write is tried only if the read succeeded, and the shader manager is created only if
        // both did, after its source files are in place.
        if (nsToolkit::ReadShaderSources(GAME_ASSET_DIR, &sources, &error) &&
            nsToolkit::WriteShaderSources(m_dir, sources, &error)) {
            new clShaderManager();
        }
        std::filesystem::create_directories("data/csv/rival_marker");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the managers are built. Each name row is followed by its value row:
        // fscale_max pairs with 0.6 and a with 0.3 in the Front row.
        std::ofstream("data/csv/rival_marker/rival_marker.csv")
            << "<<menu_param>>\nName,fscale_max,a,b,c,d,e\nFront,0.6,0.3,200,10,2,0\n"
               "Name,bscale_max,a,b,c,d,e,f,g,h\nBack,1,0.5,60,5,0,0.15,0.15,32,1\n"
               "Name,alpha_len_A,a,b,c,d,e\nBack_Alpha,0,0,40,70,40,0.85\n<<end_menu_param>>\n";
        // The path comes from the game's own animation table; its folders are created first
        // because ofstream does not create them.
        std::filesystem::path const anime(sprite_anime_data_file[21]);
        std::filesystem::create_directories(anime.parent_path());
        nsToolkit::stAnmFrame frame;
        // The sample animation is a single frame holding a single element.
        frame.elements.push_back(nsToolkit::AnmPlace(375, -60.0f, -160.0f));
        std::ofstream(anime, std::ios::binary) << nsToolkit::WriteAnm({frame});

        clAppSystem::create();
        new clRenderState();
        new clMatrixStack();
        mmCreateTextureControler();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        new clGraphics();
        clGame* const game = new clGame();
        game->m_own_pcb = 0;
        game->m_info_play.fGoalDistance = 1000.0f;
        new clLineManager(enGameCourseId_Chicago);
        new clEffectManager(enGameCourseId_Chicago);
        // Entry 0 goes through the same formula as the rest: i = 0 gives -3 and -50, i = 5 gives 3
        // and 0, i = 10 gives -3 and 50.
        for (int i = 0; i < clGame::ENTRY_COUNT; ++i) {
            // Rivals from 50 m behind to 50 m ahead, alternating sides.
            PlaceBenchCar(*game, i, i == 0 ? enGamePlayer_Own : enGamePlayer_Ghost, i % 2 == 0 ? -3.0f : 3.0f,
                          static_cast<float>(i * 10 - 50));
        }
        clMatrix44f view;
        clMatrix44f projection;
        CreateLookAtMatrix(&view, 0.0f, 3.0f, 6.0f, 0.0f, 1.0f, -20.0f, 0.0f, 1.0f, 0.0f);
        // The 4:3 aspect matches the 640 x 480 window that Window() opens; change both together.
        CreatePerspectiveMatrix(&projection, 60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_PROJECTION, projection);
        front = std::make_unique<clRivalMarkerFrontManager>();
        back = std::make_unique<clRivalMarkerBackManager>();
    }
    // Both managers are released by hand because members are destroyed only after this body, when
    // the singletons would already be gone. The rest goes in roughly the reverse order of
    // creation.
    ~clRivalScene() {
        back.reset();
        front.reset();
        clEffectManager::destroyInstance();
        clLineManager::destroyInstance();
        clGame::destroyInstance();
        clGraphics::destroyInstance();
        clImageResourceManager::destroyInstance();
        mmDestoryTextureControler();
        clMatrixStack::destroyInstance();
        clRenderState::destroyInstance();
        clShaderManager::destroyInstance();
        clAppSystem::destroy();
        // The process leaves the temporary directory before deleting it, so it is not left with a
        // working directory that no longer exists.
        std::filesystem::current_path("/tmp");
        std::filesystem::remove_all(m_dir);
    }

    std::unique_ptr<clRivalMarkerFrontManager> front;
    std::unique_ptr<clRivalMarkerBackManager> back;

private:
    std::string m_dir;
};

// On failure the benchmark is already marked as skipped, so the caller must return at once, before
// building a scene.
bool Window(benchmark::State& state) {
    if (!OpenBenchWindow(640, 480)) {
        state.SkipWithError("no OpenGL window");
        return false;
    }
    return true;
}

void BM_RivalMarkerFrontUpdate(benchmark::State& state) {
    if (!Window(state)) return;
    clRivalScene scene;
    // Nothing moves the cars between iterations, so every Update sees the same positions.
    for (auto _ : state) {
        scene.front->Update();
    }
    // Ten items per iteration: 1000 iterations report 10000 markers, which gives a rate per marker
    // instead of per frame.
    state.SetItemsProcessed(state.iterations() * kRivals);
}
BENCHMARK(BM_RivalMarkerFrontUpdate)->Unit(benchmark::kMicrosecond);

void BM_RivalMarkerFrontDraw(benchmark::State& state) {
    if (!Window(state)) return;
    clRivalScene scene;
    scene.front->Update();
    for (auto _ : state) {
        scene.front->Draw();
        // Waiting inside the loop charges the rendering to the iteration that issued it; otherwise
        // queued commands could finish outside the timing.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kRivals);
}
BENCHMARK(BM_RivalMarkerFrontDraw)->Unit(benchmark::kMicrosecond);

void BM_RivalMarkerBackUpdate(benchmark::State& state) {
    if (!Window(state)) return;
    clRivalScene scene;
    for (auto _ : state) {
        scene.back->Update();
    }
    state.SetItemsProcessed(state.iterations() * kRivals);
}
BENCHMARK(BM_RivalMarkerBackUpdate)->Unit(benchmark::kMicrosecond);

void BM_RivalMarkerBackDraw(benchmark::State& state) {
    if (!Window(state)) return;
    clRivalScene scene;
    scene.back->Update();
    clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
    // The badges' Draw has to fall between begin and end, and the layer is drawn only once closed.
    // All of it is timed, so the result covers the layer's own drawing as well as the badges'
    // entry.
    for (auto _ : state) {
        layer->begin();
        scene.back->Draw();
        layer->end();
        layer->draw(0, 0, 0, 0);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kRivals);
}
BENCHMARK(BM_RivalMarkerBackDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
