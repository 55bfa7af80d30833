#pragma once
// The race display's benchmarks read their files from parts of the sample tree: these steps of the
// data generator are written into a fresh directory, which becomes the working directory.
#include "common/clCSVObjectManager.h"
#include "toolkit/BuildPaths.h"
#include "common/clConfig.h"
#include "common/teSingleton.h"
#include "datagen/DataGenerator.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nsBench {

// The sample trees a benchmark program writes are removed when the program ends, so that runs do not
// pile trees up under the temporary directory.
class clSampleTreesRemovedAtExit {
public:
    static void Add(boost::filesystem::path const& root) {
        static clSampleTreesRemovedAtExit trees;
        trees.m_roots.push_back(root);
    }
    ~clSampleTreesRemovedAtExit() {
        for (boost::filesystem::path const& root : m_roots) {
            boost::system::error_code ignored;
            boost::filesystem::remove_all(root, ignored);
        }
    }

private:
    std::vector<boost::filesystem::path> m_roots;
};

// Runs, in the generator's order, the steps whose names `wanted` accepts, into a new directory under
// the temporary directory named after `pattern` ("%" become random characters), and makes it the
// working directory. The number of steps run, or -1 when one of them failed.
inline int WriteSampleSteps(char const* pattern, std::function<bool(std::string const&)> const& wanted) {
    boost::filesystem::path const root = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(pattern);
    clSampleTreesRemovedAtExit::Add(root);
    nsDataGen::stContext const context{root.string(), GAME_ASSET_DIR};
    // The generator runs its steps sorted by name: later steps add to the files of earlier ones.
    std::vector<nsDataGen::stStep> steps = nsDataGen::Steps();
    std::sort(steps.begin(), steps.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    int ran = 0;
    for (nsDataGen::stStep const& step : steps) {
        if (!wanted(step.name)) continue;
        if (!step.run(context)) return -1;
        ++ran;
    }
    boost::filesystem::current_path(root);
    return ran;
}

// Creates the singleton T unless one exists (another benchmark of the program may keep its managers
// to the end of the process); destroys only what it created.
template <typename T>
class clKeepOrMake {
public:
    template <typename... Args>
    explicit clKeepOrMake(Args&&... args) : m_made(T::getInstance() == nullptr) {
        if (m_made) new T(std::forward<Args>(args)...);
    }
    ~clKeepOrMake() {
        if (m_made) teSingleton<T>::destroyInstance();
    }
    clKeepOrMake(clKeepOrMake const&) = delete;
    clKeepOrMake& operator=(clKeepOrMake const&) = delete;

private:
    bool m_made;
};

// What a race display of a course needs, each kept when another benchmark made it: render state,
// matrices, configuration (drawing shaders off while this lives), texture table, light sets, draw
// manager, tables, play state, and the course line read afresh from the working directory.
class clBenchRaceWorld {
public:
    explicit clBenchRaceWorld(enGameCourseId course) : m_line((clLineManager::Initialize(), course)) {
        m_drawShader = clConfig::getInstance()->USE_DRAW_SHADER;
        clConfig::getInstance()->USE_DRAW_SHADER = false;
    }
    ~clBenchRaceWorld() { clConfig::getInstance()->USE_DRAW_SHADER = m_drawShader; }
    clBenchRaceWorld(clBenchRaceWorld const&) = delete;
    clBenchRaceWorld& operator=(clBenchRaceWorld const&) = delete;

private:
    struct stTextures {
        stTextures() : made(mm_control_texture == nullptr) {
            if (made) mmCreateTextureControler();
        }
        ~stTextures() {
            if (made) mmDestoryTextureControler();
        }
        bool made;
    };

    clKeepOrMake<clRenderState> const m_renderState;
    clKeepOrMake<clMatrixStack> const m_matrices;
    clKeepOrMake<clConfig> const m_config;
    stTextures const m_textures;
    clKeepOrMake<clLightControl> const m_lights;
    clKeepOrMake<clDrawManager> const m_drawManager;
    clKeepOrMake<clCSVObjectManager> const m_tables{64u};
    clKeepOrMake<clGame> const m_game;
    clKeepOrMake<clLineManager> const m_line;
    bool m_drawShader = false;
};

// The steps that write the cars, wheels and traffic cars.
inline bool IsVehicleStep(std::string const& name) {
    return name.rfind("vehicle_", 0) == 0;
}

}  // namespace nsBench
