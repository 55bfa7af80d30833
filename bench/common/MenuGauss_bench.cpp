/*
 * Sets up a window, shader files in a temporary directory and the graphics managers, records a
 * pattern between Begin and End of the menu blur, then times repeated Draw calls on that one
 * capture. The managers are created before the blur object and destroyed after it, in reverse
 * order.
 */
#include "common/clShaderManager.h"
#include "toolkit/BuildPaths.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/util/menu/common/clMenuGauss.h"
#include "toolkit/ShaderSources.h"

#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// One blurred Draw of the menu background at the cabinet's 1360 x 768: the sharp copy, the two
// 15-tap passes at half size and the blurred copy, through Mesa, ended with glFinish. The capture
// holds a checker of black and white drawn once.

namespace {

constexpr int W = 1360;
constexpr int H = 768;

void BM_MenuGaussBlurredDraw(benchmark::State& state) {
    if (!OpenBenchWindow(W, H, true)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    char pattern[] = "/tmp/menu-gauss-bench-XXXXXX";
    // mkdtemp writes the final name into its argument, so the pattern has to be a writable array.
    std::string const dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);
    std::vector<nsToolkit::stShaderSource> sources;
    std::string error;
    if (!nsToolkit::ReadShaderSources(GAME_ASSET_DIR, &sources, &error) ||
        !nsToolkit::WriteShaderSources(dir, sources, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    new clShaderManager();
    new clRenderState();
    new clMatrixStack();
    // The parameters are copied, resized and stored back before the frame buffer manager is
    // created, so the new sizes are in place by then. The half-size buffer becomes 680 x 384.
    stFrameBufferObjectParam capture = *GetFramBufferObjectParam(FBO_MENU_GAUSS);
    capture.width = W;
    capture.height = H;
    stFrameBufferObjectParam blur = *GetFramBufferObjectParam(FBO_MENU_GAUSS_HALF);
    blur.width = W / 2;
    blur.height = H / 2;
    SetFramBufferObjectParam(FBO_MENU_GAUSS, capture);
    SetFramBufferObjectParam(FBO_MENU_GAUSS_HALF, blur);
    new clFrameBufferObjectManager();
    {
        clMenuGauss gauss;
        gauss.SetAlpha(1.0f);
        gauss.Begin();
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        for (int y = 0; y < H; y += 64) {
            // Odd rows start 64 pixels in: y = 0 paints black at x = 0, 128 and so on, y = 64 at x
            // = 64, 192 and so on.
            for (int x = (y / 64) % 2 * 64; x < W; x += 128) {
                glScissor(x, y, 64, 64);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        }
        // Left on, the scissor would clip later drawing to the last 64 x 64 square.
        glDisable(GL_SCISSOR_TEST);
        gauss.End();
        gauss.Draw();  // loads the weights once
        // Waits for the warm-up draw, so none of its work falls into the first timed iteration.
        glFinish();
        for (auto _ : state) {
            gauss.Draw();
            glFinish();
        }
    }
    clFrameBufferObjectManager::destroyInstance();
    clMatrixStack::destroyInstance();
    clRenderState::destroyInstance();
    clShaderManager::destroyInstance();
    // Leaves the temporary directory before it is deleted.
    std::filesystem::current_path("/tmp");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuGaussBlurredDraw)->Unit(benchmark::kMillisecond);

}  // namespace
