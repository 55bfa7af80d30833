// Frames of the race scene as the free run draws them on Chicago: eleven car objects (the own car
// on the auto-pilot, the seven opponents of a Single race as CPU rivals, entries 1 to 3 fed 15, 30
// and 45 units behind the own car) and the traffic; per frame the engine's step, Update, Draw and
// the buffer swap, ended by glFinish. Reports the median and the worst frame of 1800 (wall time)
// and the process's CPU time per frame ("cpu_ms") against Mesa under Xvfb, at the sample
// configuration's window (1360 x 768) and 3-D size (1120 x 630), and the median as a number of
// BM_FullWindowFill frames ("window_fills"). The scene is composited by the effect manager through
// its frame buffers and programs, as in the game.
#include "Zevi/vxEPlayState.h"
#include "common/FastMath.h"
#include "common/Rand.h"
#include "common/clShaderManager.h"
#include "effects/clCarFBOManager.h"
#include "game/clCarManager.h"
#include "game/clGame.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "main/FrameBufferParams.h"
#include "common/clCreateHitData.h"
#include "support/BenchWindow.h"
#include "support/NullGLStateCalls.h"
#include "support/ReadFailureWatch.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clEffectManager.h"
#include "effects/EffectScreen.h"
#include "draw/clDrawScreen.h"

#include "seq/util/RaceSceneFixture.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;
constexpr int RENDER_W = 1120;
constexpr int RENDER_H = 630;
constexpr int FRAMES = 1800;  // BENCH_RACE_FRAMES=N runs N instead (a quick look)

// The whole sample tree, as the game and the tests read it: every file a race reads is there.
bool Prepare(benchmark::State& state) {
    static bool const ready = [] {
        int const ran = nsBench::WriteSampleSteps("game-bench-%%%%-%%%%", [](std::string const&) { return true; });
        return ran == static_cast<int>(nsDataGen::Steps().size()) && OpenBenchWindow(WINDOW_W, WINDOW_H, true);
    }();
    if (!ready) state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
    return ready;
}

// Ends the watch over a race benchmark's set-up and frames: false, the benchmark failed with the
// first such line, when a file the race reads could not be read or a load was refused.
bool ReadEverything(benchmark::State& state, clReadFailureWatch& watch) {
    std::vector<std::string> const failures = watch.Failures();
    if (failures.empty()) return true;
    std::string const why = "a file the race reads is missing (" + std::to_string(failures.size()) +
                            " lines): " + failures.front();
    state.SkipWithError(why.c_str());
    return false;
}

// BENCH_RACE_STEPS=1 also prints, per drawing step of the scene (from one traced step to the
// next), the wall time, the process's CPU time (the renderer's threads with ours) and the fragments
// shaded, summed over the frames: glFinish ends each step, so the steps add up to more than the
// frames take without it. llvmpipe's counts do not change with the draw order (a fragment counts
// before its depth test), so an order that hides more shows in the CPU time, not in the fragments.
struct stStepCost {
    double ms = 0.0;
    double cpu_ms = 0.0;
    double main_cpu_ms = 0.0;
    GLuint64 fragments = 0;
};
std::map<std::string, stStepCost> g_step_costs;
// The same costs of the frame being drawn only, for BENCH_RACE_SLOW's report of single frames.
std::map<std::string, stStepCost> g_frame_step_costs;
std::string g_step;
std::chrono::steady_clock::time_point g_step_start;
double g_step_cpu_start = 0.0;
double g_step_main_cpu_start = 0.0;
GLuint g_fragment_query = 0;

// The CPU time of the whole process (the renderer's threads with ours): on a loaded machine it
// varies less than the wall time, so before/after comparisons read it beside the median.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The calling thread's own CPU time: the game's step, our drawing calls, llvmpipe's binning and
// vertex work all run on it, one after another, while llvmpipe's own threads shade.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// A frame in three parts, wall and calling-thread CPU: the race's step (no GL), the scene's Draw
// (our calls, binning and every wait on the renderer inside the frame) and the swap with the
// final glFinish (the renderer finishing what the frame left queued).
struct stFrameSplit {
    double update_ms = 0.0, update_cpu_ms = 0.0;
    double draw_ms = 0.0, draw_cpu_ms = 0.0;
    double swap_ms = 0.0, swap_cpu_ms = 0.0;
};

void PrintFrameSplit(stFrameSplit const& split, int frames) {
    std::printf("split step %.2f ms (%.2f CPU) draw %.2f ms (%.2f CPU) swap %.2f ms (%.2f CPU) per frame\n",
                split.update_ms / frames, split.update_cpu_ms / frames, split.draw_ms / frames,
                split.draw_cpu_ms / frames, split.swap_ms / frames, split.swap_cpu_ms / frames);
}

// BENCH_RACE_PICTURE=file.ppm writes the window of the 100th frame, so that a change meant to
// leave the picture alone can be checked byte for byte (the frame is the same from run to run).
constexpr int PICTURE_FRAME = 100;

void WritePicture(char const* path) {
    if (path == nullptr) return;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(WINDOW_W) * WINDOW_H * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_W, WINDOW_H, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << WINDOW_W << " " << WINDOW_H << "\n255\n";
    std::size_t const row = static_cast<std::size_t>(WINDOW_W) * 3;
    for (int y = WINDOW_H - 1; y >= 0; --y) {
        out.write(reinterpret_cast<char const*>(pixels.data() + static_cast<std::size_t>(y) * row),
                  static_cast<std::streamsize>(row));
    }
    if (!out) std::fprintf(stderr, "BENCH_RACE_PICTURE: could not write %s\n", path);
}

// BENCH_RACE_STEPS=waits times the steps as the frame runs, without a glFinish or a query between
// them: a step's wall time beyond our thread's CPU time is then where it waited for the renderer.
bool g_steps_wait_only = false;

void EndStep() {
    if (!g_steps_wait_only) glFinish();
    if (g_step.empty()) return;
    GLuint64 fragments = 0;
    if (!g_steps_wait_only) {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glGetQueryObjectui64v(g_fragment_query, GL_QUERY_RESULT, &fragments);
    }
    stStepCost step;
    step.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_step_start).count();
    step.cpu_ms = ProcessCpuMs() - g_step_cpu_start;
    step.main_cpu_ms = ThreadCpuMs() - g_step_main_cpu_start;
    step.fragments = fragments;
    for (stStepCost* const cost : {&g_step_costs[g_step], &g_frame_step_costs[g_step]}) {
        cost->ms += step.ms;
        cost->cpu_ms += step.cpu_ms;
        cost->main_cpu_ms += step.main_cpu_ms;
        cost->fragments += step.fragments;
    }
    g_step.clear();
}

void BeginStep(char const* step) {
    EndStep();
    if (g_fragment_query == 0) glGenQueries(1, &g_fragment_query);
    g_step = step;
    if (!g_steps_wait_only) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, g_fragment_query);
    g_step_start = std::chrono::steady_clock::now();
    g_step_cpu_start = ProcessCpuMs();
    g_step_main_cpu_start = ThreadCpuMs();
}

void PrintStepCosts(int frames) {
    for (auto const& [step, cost] : g_step_costs) {
        std::printf("step %-26s %9.2f ms/frame %9.2f ms CPU/frame %8.2f ms ours/frame %12.0f fragments/frame\n",
                    step.c_str(), cost.ms / frames, cost.cpu_ms / frames, cost.main_cpu_ms / frames,
                    static_cast<double>(cost.fragments) / frames);
    }
}

// BENCH_RACE_SLOW=factor prints every frame whose wall time, process CPU time or calling thread's
// CPU time exceeds factor times that measure's median: its index, the race state it was drawn in,
// its three times and, with BENCH_RACE_STEPS, the three steps that went furthest over their own
// median CPU time (process or ours, whichever is further). The worst frames are rare, so a mean
// per step hides them; this says which frames they are and where in the frame their time went.
struct stFrameCost {
    double ms = 0.0;
    double cpu_ms = 0.0;
    double main_cpu_ms = 0.0;
    int race_state = 0;
    std::map<std::string, stStepCost> steps;
};

template <typename Value>
double Median(std::vector<stFrameCost> const& frames, Value const& value) {
    if (frames.empty()) return 0.0;
    std::vector<double> values;
    values.reserve(frames.size());
    for (stFrameCost const& frame : frames) values.push_back(value(frame));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// How far each step of a frame went over its median (process CPU or ours, the larger), furthest first.
std::vector<std::pair<double, std::string>> StepExcesses(stFrameCost const& frame,
                                                         std::map<std::string, stStepCost> const& medians) {
    std::vector<std::pair<double, std::string>> excesses;
    for (auto const& [step, cost] : frame.steps) {
        stStepCost const& median = medians.at(step);
        excesses.emplace_back(std::max(cost.cpu_ms - median.cpu_ms, cost.main_cpu_ms - median.main_cpu_ms), step);
    }
    std::sort(excesses.rbegin(), excesses.rend());
    return excesses;
}

void PrintSlowFrames(std::vector<stFrameCost> const& frames, double factor) {
    double const wall = Median(frames, [](stFrameCost const& frame) { return frame.ms; });
    double const cpu = Median(frames, [](stFrameCost const& frame) { return frame.cpu_ms; });
    double const ours = Median(frames, [](stFrameCost const& frame) { return frame.main_cpu_ms; });
    std::map<std::string, stStepCost> medians;
    for (auto const& [step, unused] : g_step_costs) {
        auto const of = [&step = step](stFrameCost const& frame) -> stStepCost {
            auto const found = frame.steps.find(step);
            return found != frame.steps.end() ? found->second : stStepCost{};
        };
        medians[step].cpu_ms = Median(frames, [&of](stFrameCost const& frame) { return of(frame).cpu_ms; });
        medians[step].main_cpu_ms = Median(frames, [&of](stFrameCost const& frame) { return of(frame).main_cpu_ms; });
    }
    std::printf("slow frames: above %.1f x the median of %.2f ms wall, %.2f ms CPU, %.2f ms ours\n", factor, wall,
                cpu, ours);
    for (std::size_t index = 0; index < frames.size(); ++index) {
        stFrameCost const& frame = frames[index];
        if (frame.ms <= factor * wall && frame.cpu_ms <= factor * cpu && frame.main_cpu_ms <= factor * ours) continue;
        std::printf("slow frame %4zu state %d: %7.2f ms wall %7.2f ms CPU %7.2f ms ours", index, frame.race_state,
                    frame.ms, frame.cpu_ms, frame.main_cpu_ms);
        std::vector<std::pair<double, std::string>> const excesses = StepExcesses(frame, medians);
        for (std::size_t rank = 0; rank < std::min<std::size_t>(3, excesses.size()); ++rank) {
            stStepCost const& cost = frame.steps.at(excesses[rank].second);
            std::printf(" | %s %.2f wall %.2f CPU %.2f ours", excesses[rank].second.c_str(), cost.ms, cost.cpu_ms,
                        cost.main_cpu_ms);
        }
        std::printf("\n");
    }
}

// BENCH_RACE_SKIP=a,b leaves out the effect manager's members of those names (as its draw filter
// knows them: bloom, blur, lensflare, carlights, reduction, smoke, ...), to see what each one costs.
std::string g_skipped;
bool DrawsMember(char const* member) {
    std::string const name = std::string(",") + member + ",";
    return ("," + g_skipped + ",").find(name) == std::string::npos;
}

// Entries 1 to 3 follow the own car in a line, each `gap` units further back along its heading.
void FeedFollowers(clRaceScene& scene) {
    SInfoCarDisp own;
    SInfoCarEffect effect;
    clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &own);
    for (int entry = 1; entry <= 3; ++entry) {
        SInfoCarDisp disp = own;
        float const back = 15.0f * static_cast<float>(entry);
        disp.mBody[12] -= back * own.mBody[8];
        disp.mBody[13] -= back * own.mBody[9];
        disp.mBody[14] -= back * own.mBody[10];
        scene.SetCarParam(entry, disp, effect);
    }
}

// Chicago's race world with what a race scene needs beside it (car buffers, ghosts, hit data,
// programs and frame buffers at the benchmark's render size), seeded alike for every run; kept or
// made for the benchmark's life. The members are made in this order: the frame buffers take the
// sizes set before them.
class clChicagoRaceWorld {
public:
    clChicagoRaceWorld() = default;

private:
    static bool Seed() {
        fastmath_init();
        Rand::SetSeed(59);
        return true;
    }
    static bool SizeScreens() {
        std::string error;
        clCreateHitData::getInstance()->Load(&error);
        clConfig* const config = clConfig::getInstance();
        config->RENDER_3D_XSIZE = RENDER_W;
        config->RENDER_3D_YSIZE = RENDER_H;
        SCREEN_RENDER_W = RENDER_W;
        SCREEN_RENDER_H = RENDER_H;
        SCREEN_REAL_W = WINDOW_W;
        SCREEN_REAL_H = WINDOW_H;
        ApplyFrameBufferSizes(false);
        return true;
    }

    bool const m_seeded = Seed();
    nsBench::clBenchRaceWorld const m_world{enGameCourseId_Chicago};
    nsBench::clKeepOrMake<clCarFBOManager> const m_buffers;
    nsBench::clKeepOrMake<clGhost> const m_ghosts;
    nsBench::clKeepOrMake<clCreateHitData> const m_hits;
    bool const m_sized = SizeScreens();
    nsBench::clKeepOrMake<clShaderManager> const m_programs;
    nsBench::clKeepOrMake<clFrameBufferObjectManager> const m_frame_buffers;
};

// Times `count` frames, each `draw` followed by the buffer swap and ended by glFinish: their wall
// times in ms, sorted.
std::vector<double> TimeSwappedFrames(benchmark::State& state, int count, std::function<void()> const& draw) {
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        for (int frame = 0; frame < count; ++frame) {
            auto const start = std::chrono::steady_clock::now();
            draw();
            SDL_GL_SwapBuffers();
            glFinish();
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

// The median of BM_FullWindowFill, which runs first: BM_RaceSceneFrame reports its own as so many fills.
double g_fill_median_ms = 0.0;

// The reference of the race frame: one textured quad over the whole window, drawn as the effect
// manager puts its finished picture on the screen (a render-size colour texture with linear filters
// through the screen quad), then the buffer swap, ended by glFinish. The race frame's median divided
// by this one's reads as a number of window fills, which holds across machines and loads more
// than milliseconds do. As many frames as BM_RaceSceneFrame.
void BM_FullWindowFill(benchmark::State& state) {
    if (!Prepare(state)) return;
    nsBench::clKeepOrMake<clRenderState> const renderState;
    nsBench::clKeepOrMake<clMatrixStack> const matrices;
    char const* const asked = std::getenv("BENCH_RACE_FRAMES");
    int const count = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : FRAMES;
    // A picture that varies in every texel, so that no sampling shortcut makes it cheaper than a scene.
    std::vector<unsigned char> texels(static_cast<std::size_t>(RENDER_W) * RENDER_H * 3);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, RENDER_W, RENDER_H, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    clRenderState::getInstance()->Setup();
    clDrawScreen quad;
    std::vector<double> const frames = TimeSwappedFrames(state, count, [&quad, texture] {
        glViewport(0, 0, WINDOW_W, WINDOW_H);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        nsEffectScreen::DrawTexture(quad, texture);
    });
    glDeleteTextures(1, &texture);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.empty() ? 0.0 : frames.back();
    g_fill_median_ms = frames.empty() ? 0.0 : frames[frames.size() / 2];
}

BENCHMARK(BM_FullWindowFill)->Iterations(1)->Unit(benchmark::kSecond);

// The renderer's cost of one small pass, the kind the post chain and the smoke's reduced buffer
// are made of: PASS_COUNT passes a frame, each drawing one textured quad into a 128 x 64 frame
// buffer (the bloom's size), then the swap, ended by glFinish. With argument 1 each pass samples
// what the pass before it drew, as the chain's passes do; with 0 every pass samples a texture no
// pass draws. Reports the median frame and that median per pass ("pass_ms"). Mesa's llvmpipe
// shades each frame buffer's commands as a batch of its own and wakes all of its threads for it,
// however few tiles it covers; and a pass that samples a texture still being drawn waits, on the
// calling thread, until everything queued before it is shaded. 300 frames unless
// BENCH_RACE_FRAMES says otherwise.
constexpr int PASS_COUNT = 20;
constexpr int PASS_W = 128;
constexpr int PASS_H = 64;

void BM_SmallPassChain(benchmark::State& state) {
    if (!Prepare(state)) return;
    bool const dependent = state.range(0) != 0;
    char const* const asked = std::getenv("BENCH_RACE_FRAMES");
    int const count = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 300;
    // Two targets drawn in turn and a third that only ever gets sampled.
    GLuint textures[3] = {};
    GLuint buffers[2] = {};
    glGenTextures(3, textures);
    glGenFramebuffersEXT(2, buffers);
    std::vector<unsigned char> const texels(static_cast<std::size_t>(PASS_W) * PASS_H * 4, 128);
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PASS_W, PASS_H, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    for (int i = 0; i < 2; ++i) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, buffers[i]);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textures[i], 0);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    nsBench::clKeepOrMake<clRenderState> const renderState;
    nsBench::clKeepOrMake<clMatrixStack> const matrices;
    clRenderState::getInstance()->Setup();
    clDrawScreen quad;
    std::vector<double> const frames = TimeSwappedFrames(state, count, [&] {
        for (int pass = 0; pass < PASS_COUNT; ++pass) {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, buffers[pass & 1]);
            glViewport(0, 0, PASS_W, PASS_H);
            nsEffectScreen::DrawTexture(quad, dependent ? textures[1 - (pass & 1)] : textures[2]);
        }
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, WINDOW_W, WINDOW_H);
    });
    glDeleteFramebuffersEXT(2, buffers);
    glDeleteTextures(3, textures);
    double const median = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = median;
    state.counters["pass_ms"] = median / PASS_COUNT;
}

BENCHMARK(BM_SmallPassChain)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RaceSceneFrame(benchmark::State& state) {
    if (!Prepare(state)) return;
    clReadFailureWatch watch;
    clChicagoRaceWorld const world;
    char const* const asked = std::getenv("BENCH_RACE_FRAMES");
    int const count = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : FRAMES;
    std::vector<double> frames;
    std::vector<stFrameCost> costs;
    stFrameSplit split;
    double cpu = 0.0;
    int cars = 0;
    {
        clRaceScene scene(nsRaceSceneTest::RaceParam(1));
        nsRaceSceneTest::clPilotRace race(scene, 1);
        for (int entry = 1; entry <= 3; ++entry) scene.CreateCar(entry, nsRaceSceneTest::CarParam(entry + 4, 1), false);
        // As the race sequence does once its cars are built, before the first frame.
        scene.DrawFirst();
        for (int entry = 0; entry < clCarManager::ENTRY_COUNT; ++entry) {
            cars += scene.GetCarManager().GetCarObject(entry) != nullptr ? 1 : 0;
        }
        if (!race.Started()) {
            state.SkipWithError("the race engine refused the race");
            return;
        }
        char const* const stepMode = std::getenv("BENCH_RACE_STEPS");
        g_steps_wait_only = stepMode != nullptr && std::string(stepMode) == "waits";
        bool const steps = stepMode != nullptr && (g_steps_wait_only || GLEW_ARB_pipeline_statistics_query);
        char const* const skip = std::getenv("BENCH_RACE_SKIP");
        g_skipped = skip != nullptr ? skip : "";
        if (!g_skipped.empty()) clEffectManager::sm_drawFilter = &DrawsMember;
        for (auto _ : state) {
            frames.clear();
            costs.clear();
            double const cpuStart = ProcessCpuMs();
            for (int frame = 0; frame < count; ++frame) {
                auto const start = std::chrono::steady_clock::now();
                double const mainStart = ThreadCpuMs();
                double const frameCpuStart = ProcessCpuMs();
                g_frame_step_costs.clear();
                race.Step();
                FeedFollowers(scene);
                auto const drawStart = std::chrono::steady_clock::now();
                double const mainDrawStart = ThreadCpuMs();
                glViewport(0, 0, WINDOW_W, WINDOW_H);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                if (steps) {
                    clRaceScene::sm_trace = &BeginStep;
                    BeginStep("Draw");
                }
                scene.Draw();
                auto const drawEnd = std::chrono::steady_clock::now();
                double const mainDrawEnd = ThreadCpuMs();
                if (steps) {
                    EndStep();
                    clRaceScene::sm_trace = nullptr;
                }
                if (frame == PICTURE_FRAME) WritePicture(std::getenv("BENCH_RACE_PICTURE"));
                SDL_GL_SwapBuffers();
                glFinish();
                split.update_ms += std::chrono::duration<double, std::milli>(drawStart - start).count();
                split.update_cpu_ms += mainDrawStart - mainStart;
                split.draw_ms += std::chrono::duration<double, std::milli>(drawEnd - drawStart).count();
                split.draw_cpu_ms += mainDrawEnd - mainDrawStart;
                split.swap_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawEnd).count();
                split.swap_cpu_ms += ThreadCpuMs() - mainDrawEnd;
                frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                stFrameCost cost;
                cost.ms = frames.back();
                cost.cpu_ms = ProcessCpuMs() - frameCpuStart;
                cost.main_cpu_ms = ThreadCpuMs() - mainStart;
                cost.race_state = clGame::getInstance()->m_play_state.eState;
                cost.steps = g_frame_step_costs;
                costs.push_back(std::move(cost));
            }
            cpu = ProcessCpuMs() - cpuStart;
        }
    }
    if (!ReadEverything(state, watch)) return;
    char const* const slow = std::getenv("BENCH_RACE_SLOW");
    if (slow != nullptr && std::atof(slow) > 0.0) PrintSlowFrames(costs, std::atof(slow));
    clEffectManager::sm_drawFilter = nullptr;
    if (!g_step_costs.empty()) PrintStepCosts(count);
    std::sort(frames.begin(), frames.end());
    state.counters["cars"] = cars;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["cpu_ms"] = frames.empty() ? 0.0 : cpu / static_cast<double>(frames.size());
    // The first frame builds the renderer's programs and is left out of the worst frame's budget.
    double worstAfterFirst = 0.0;
    for (std::size_t index = 1; index < costs.size(); ++index) worstAfterFirst = std::max(worstAfterFirst, costs[index].ms);
    state.counters["worst_after_first_ms"] = worstAfterFirst;
    double const median = frames.empty() ? 0.0 : frames[frames.size() / 2];
    // The count-down's frames (the race's first 8 s, the reduced buffer at its larger size, the
    // start smoke) weigh more here than in a whole race: their count and the median of the rest.
    std::vector<double> running;
    for (stFrameCost const& frame : costs) {
        if (frame.race_state != vx::EPlayState_CountDown) running.push_back(frame.ms);
    }
    std::sort(running.begin(), running.end());
    state.counters["countdown_frames"] = static_cast<double>(costs.size() - running.size());
    state.counters["run_median_ms"] = running.empty() ? 0.0 : running[running.size() / 2];
    state.counters["over_2x_median"] = static_cast<double>(
        std::count_if(costs.begin(), costs.end(), [median](stFrameCost const& frame) { return frame.ms > 2.0 * median; }));
    if (!frames.empty()) PrintFrameSplit(split, static_cast<int>(frames.size()));
    if (g_fill_median_ms > 0.0 && !frames.empty()) state.counters["window_fills"] = frames[frames.size() / 2] / g_fill_median_ms;
    clMMVIEW::active = nullptr;
}

BENCHMARK(BM_RaceSceneFrame)->Iterations(1)->Unit(benchmark::kSecond);

// The race frame of BM_RaceSceneFrame with the post chain off (the scene copied to the window) or
// on (Chicago's tone zones and sky glow, the nitro blur switched on and off every 60 frames so
// that blur and glow passes alternate while it burns, the lens flare); with range(1) set, through
// a call table that sends no state, buffer or draw call to OpenGL, so that the thread's CPU time
// is mostly our own code's. Reports the median wall time and the mean CPU time of the calling
// thread per frame; 300 frames unless BENCH_RACE_FRAMES says otherwise.
void BM_RacePostChain(benchmark::State& state) {
    if (!Prepare(state)) return;
    bool const chain = state.range(0) != 0;
    bool const ourCodeOnly = state.range(1) != 0;
    clReadFailureWatch watch;
    clChicagoRaceWorld const world;
    char const* const asked = std::getenv("BENCH_RACE_FRAMES");
    int const count = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 300;
    std::vector<double> frames;
    double cpu = 0.0;
    {
        clRaceScene scene(nsRaceSceneTest::RaceParam(1));
        nsRaceSceneTest::clPilotRace race(scene, 1);
        for (int entry = 1; entry <= 3; ++entry) scene.CreateCar(entry, nsRaceSceneTest::CarParam(entry + 4, 1), false);
        if (!race.Started() || clEffectManager::getInstance() == nullptr) {
            state.SkipWithError("the race engine refused the race");
            return;
        }
        clEffectManager& effects = *clEffectManager::getInstance();
        effects.SetPostEffectEnable(chain);
        clNullGLStateCalls none;
        for (auto _ : state) {
            frames.clear();
            clGLStateCalls* const previous = ourCodeOnly ? SetGLStateCalls(&none) : nullptr;
            double const cpuStart = ThreadCpuMs();
            for (int frame = 0; frame < count; ++frame) {
                auto const start = std::chrono::steady_clock::now();
                race.Step();
                FeedFollowers(scene);
                if (chain) effects.SetBlurParameter((frame / 60) % 2 == 1 ? 1.0f : 0.0f, 1.0f);
                glViewport(0, 0, WINDOW_W, WINDOW_H);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                scene.Draw();
                SDL_GL_SwapBuffers();
                glFinish();
                frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            cpu = ThreadCpuMs() - cpuStart;
            if (ourCodeOnly) SetGLStateCalls(previous);
        }
    }
    if (!ReadEverything(state, watch)) return;
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["cpu_ms"] = frames.empty() ? 0.0 : cpu / static_cast<double>(frames.size());
    clMMVIEW::active = nullptr;
}

BENCHMARK(BM_RacePostChain)
    ->ArgNames({"chain", "our_code"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
