/*
 * Measures the processor cost of drawing a crowded scene, once with the real driver and once with
 * the GL calls swallowed. Both benchmarks open the window, build a clScene and call its frame()
 * once per iteration. The scene writes its model, texture and motion files into a temporary
 * directory, makes that the working directory, creates the drawing singletons and then loads the
 * objects from those files. frame() relies on those singletons, and the benchmark clears the
 * matrix stack after it. The call table is exchanged only after the scene is built and is put back
 * before the scene is destroyed.
 */
#include "support/NullGLStateCalls.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "graphics/GLExtensions.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "graphics/mesh/clMeshVBO.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/DrawShaderWriter.h"
#include "toolkit/ModelWriter.h"

#include <GL/glew.h>
#include <SDL.h>
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// One frame of a scene of 500 drawable objects, as the race scene draws it: per object the world
// matrix is written and update() called (animated ones also step their motion and apply it), each
// is drawn with translucent meshes queued, then the queue is drawn. Four generated models share
// the 500: a lit cube, a textured quad, a translucent quad and an animated two-node model.
//
// BM_Frame/driver/N runs against Mesa under Xvfb (N = 1: with the permutation programs); the time
// includes the driver's work on the calling thread. BM_Frame/ours runs the same frame with a call
// table that sends nothing to OpenGL, so its CPU time is the time spent in our code.

namespace {

constexpr int kObjects = 500;


bool OpenWindow() {
    return OpenBenchWindow(640, 480);
}

void WriteBytes(std::string const& path, std::string const& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a 2 by 2 quad in the plane z = 0, facing +z, with the same colour at its four corners.
// The bounding radius 1.5 encloses the corners, which lie about 1.41 from the centre, so larger
// corners need a larger radius.
nsToolkit::stMeshDesc Quad(std::array<float, 4> colour) {
    nsToolkit::stMeshDesc mesh;
    mesh.bound = {0, 0, 0, 1.5f};
    float const corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto const& c : corners) {
        mesh.positions.insert(mesh.positions.end(), {c[0], c[1], 0.0f});
        mesh.normals.insert(mesh.normals.end(), {0.0f, 0.0f, 1.0f});
        mesh.colours.insert(mesh.colours.end(), colour.begin(), colour.end());
        // Maps a corner coordinate from -1..1 to 0..1: the corner (1, -1) gets the texture
        // coordinate (1, 0).
        mesh.texCoords.insert(mesh.texCoords.end(), {(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    }
    // Two triangles share the diagonal from corner 0 to corner 2. Both run counter-clockwise seen
    // from +z, which agrees with the normals.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// The scene: its run directory, the managers and the 500 objects.
class clScene {
public:
    explicit clScene(bool shaders) {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/draw-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        std::filesystem::current_path(m_dir);
        if (shaders) {
            std::string error;
            if (!nsToolkit::WriteDrawShaders(nsToolkit::RepositoryAssetDirectory(), m_dir + "/data/draw", &error)) {
                // A failure here is only reported; the construction goes on with USE_DRAW_SHADER
                // still set as asked.
                std::fprintf(stderr, "%s\n", error.c_str());
            }
        }
        new clRenderState();
        new clMatrixStack();
        clConfig* const config = new clConfig();
        // Set before the draw manager and the objects are made, so they are constructed under the
        // chosen setting.
        config->USE_DRAW_SHADER = shaders;
        mmCreateTextureControler();
        clLightControl* const lights = new clLightControl();
        clLight sun;
        sun.diffuse[0] = sun.diffuse[1] = sun.diffuse[2] = 0.8f;
        sun.position[1] = 1.0f;
        lights->setLight(0, 0, sun);
        lights->setEnable(0, 0, true);
        lights->setLighting(0, true);
        new clDrawManager();
        m_view = std::make_unique<clMMVIEW>(0, 0, 640, 480, 60.0f, 1.0f, 200.0f);
        buildModels();
        for (int i = 0; i < kObjects; ++i) {
            // The kinds take turns, which gives 125 objects of each. Kind 3 is the animated model,
            // and its motions are appended in object order; frame() depends on that order to pair
            // them again.
            int const kind = i % 4;
            auto object = std::make_unique<clDrawObject>(m_paths[kind].c_str(), kind == 3, true, false, COURSE_ID_NONE);
            if (kind == 3) {
                // The value i % 30 spreads the players: object 3 gets 3, object 7 gets 7 and
                // object 31 gets 1.
                m_motions.emplace_back(object->createMotion(m_motionPath.c_str(), static_cast<float>(i % 30), 0));
            }
            m_objects.push_back(std::move(object));
        }
    }

    // Takes things down in the reverse order of their creation: motions before the objects that
    // made them, objects before the managers, and the managers from last to first. A manager added
    // to the constructor belongs at the mirrored place here.
    ~clScene() {
        m_motions.clear();
        m_objects.clear();
        teSingleton<clDrawManager>::destroyInstance();
        teSingleton<clLightControl>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        teSingleton<clMatrixStack>::destroyInstance();
        teSingleton<clRenderState>::destroyInstance();
        // The view is a member and dies only after this body has run. Clearing the static pointer
        // now keeps it from pointing at a destroyed view when the next scene is built.
        clMMVIEW::active = nullptr;
        // Leaves the run directory before deleting it, so the process is not left with a working
        // directory that no longer exists.
        std::filesystem::current_path("/");
        std::filesystem::remove_all(m_dir);
    }

    void frame(float time) {
        m_view->setupView();
        clDrawManager& manager = *clDrawManager::getInstance();
        manager.clrAlphaMesh();
        std::size_t motion = 0;
        for (int i = 0; i < kObjects; ++i) {
            clDrawObject& object = *m_objects[static_cast<std::size_t>(i)];
            clMatrix44f& matrix = *object.getMatrix();
            matrix = clMatrix44f::Identity();
            // Elements 12 to 14 hold the translation. The objects form four layers of 5 rows by 25
            // columns: object 137 is in column 12, row 0, layer 1, so it stands at x = 0, y = -4
            // plus the bobbing, z = -38. The sine moves it by at most 0.5 and repeats about every
            // 63 frames.
            matrix[12] = static_cast<float>(i % 25) * 1.6f - 19.2f;
            matrix[13] = static_cast<float>((i / 25) % 5) * 2.0f - 4.0f + 0.5f * std::sin(0.1f * time);
            matrix[14] = -30.0f - static_cast<float>(i / 125) * 8.0f;
            object.update();
            if (object.isAnimated()) {
                // The counter advances only for animated objects, so isAnimated() must hold for
                // exactly the objects that were given a motion; otherwise the players shift to the
                // wrong objects or the index runs past the vector.
                clDrawMotion& player = *m_motions[motion++];
                // Loops the motion: a player at or past its end frame goes back to the start and
                // is not stepped as well in that frame.
                if (player.getFrame() >= player.getEndFrame()) {
                    player.setFrameToStart();
                } else {
                    player.shiftFrameToEnd();
                }
                object.setMotion(&player);
                object.effectMotion();
            }
            object.draw(true, true);
        }
        // Comes after the loop, so the translucent meshes blend over the opaque ones of the whole
        // scene, whatever the order of the objects.
        manager.drawAlphaMesh();
    }

private:
    void buildModels() {
        using namespace nsToolkit;
        WriteBytes(m_dir + "/checker.dds", WriteDDS(enDDSFormat::RGBA8, CheckerImage(32, 32, 4), true));
        stModelDesc cube;
        cube.materials.resize(1);
        cube.materials[0].shininess = 16.0f;
        stNodeDesc cubeNode;
        cubeNode.name = "cube";
        cubeNode.boundRadius = 2.0f;
        cubeNode.meshes.push_back(MakeCubeMesh(0.8f, 0));
        cube.topNodes = {cubeNode};

        stModelDesc textured;
        textured.materials.resize(1);
        textured.materials[0].textures[0] = 0;
        textured.textures = {"checker.dds"};
        stNodeDesc quadNode;
        quadNode.name = "quad";
        quadNode.boundRadius = 2.0f;
        quadNode.meshes.push_back(Quad({1, 1, 1, 1}));
        textured.topNodes = {quadNode};

        // Starts as a copy of the textured model to reuse its node and bounding radius. The fresh
        // material also drops the reference to texture 0, which would otherwise name an entry of
        // the list just emptied.
        stModelDesc glass = textured;
        glass.textures.clear();
        glass.materials[0] = stMaterialDesc{};
        glass.materials[0].flags = 0x1;
        glass.materials[0].blendOn = 1;
        // With the quad's alpha of 0.5, these factors mix half of its colour with half of what is
        // already in the buffer.
        glass.materials[0].blendSrc = GL_SRC_ALPHA;
        glass.materials[0].blendDst = GL_ONE_MINUS_SRC_ALPHA;
        glass.topNodes[0].meshes[0] = Quad({0.3f, 0.6f, 1.0f, 0.5f});

        stModelDesc animated;
        animated.materials.resize(1);
        stNodeDesc body;
        body.name = "body";
        body.motionNamed = true;
        body.meshes.push_back(MakeCubeMesh(0.5f, 0));
        stNodeDesc arm;
        arm.name = "arm";
        arm.motionNamed = true;
        arm.translation = {0.8f, 0, 0};
        arm.meshes.push_back(MakeCubeMesh(0.3f, 0));
        body.children = {arm};
        animated.topNodes = {body};
        animated.bones = {{"body", "arm", 0}};

        // The position in this array is the kind used by the constructor, which treats index 3 as
        // animated, so the animated model must stay last.
        stModelDesc const* const models[4] = {&cube, &textured, &glass, &animated};
        for (int i = 0; i < 4; ++i) {
            m_paths[i] = m_dir + "/model" + std::to_string(i) + ".mdl";
            WriteBytes(m_paths[i], WriteModel(*models[i]));
        }
        stMotionDesc motion;
        motion.lastFrame = 30;
        motion.framesPerSecond = 60;
        stTrackDesc track;
        // The track carries the name of the arm node, and base[6] repeats that node's x offset of
        // 0.8; a change to the node concerns both.
        track.name = "arm";
        track.base[6] = 0.8f;
        track.channels[5].push_back({1, {0.0f, 0.0f, 30.0f, 3.0f}});
        motion.tracks = {track};
        m_motionPath = m_dir + "/swing.mtn";
        WriteBytes(m_motionPath, WriteMotion(motion));
    }

    std::string m_dir;
    std::string m_paths[4];
    std::string m_motionPath;
    std::unique_ptr<clMMVIEW> m_view;
    std::vector<std::unique_ptr<clDrawObject>> m_objects;
    std::vector<std::unique_ptr<clDrawMotion>> m_motions;
};

void BM_FrameWithDriver(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    clScene scene(state.range(0) != 0);
    float time = 0.0f;
    for (auto _ : state) {
        scene.frame(time);
        clMatrixStack::getInstance()->ClearMatrix();
        // Waits until the driver has carried out the frame, so its work falls into the iteration
        // that caused it.
        glFinish();
        time += 1.0f;
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_FrameWithDriver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameOurCode(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    // Built while the real call table is installed, so the loading goes through OpenGL and only
    // the frames are swallowed.
    clScene scene(false);
    clNullGLStateCalls none;
    clGLStateCalls* const previous = SetGLStateCalls(&none);
    float time = 0.0f;
    for (auto _ : state) {
        scene.frame(time);
        clMatrixStack::getInstance()->ClearMatrix();
        time += 1.0f;
    }
    // Must happen before the function ends: the null table is a local destroyed before the scene,
    // and the scene's destructor needs a live table.
    SetGLStateCalls(previous);
    clMeshVBO::forcibly_cancel();
    state.counters["objects"] = kObjects;
    // The table counts draws over the whole run, and kAvgIterations divides by the iterations:
    // 5000 draws in 10 iterations show as 500.
    state.counters["draws/frame"] =
        benchmark::Counter(static_cast<double>(none.draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameOurCode)->Unit(benchmark::kMillisecond);

}  // namespace
