#pragma once

#include "common/clShaderManager.h"
#include "toolkit/BuildPaths.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "toolkit/ShaderSources.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// What a benchmark that enters sprites needs around its sprite managers: a run directory of its
// own (the working directory while it lives) with the sprite programs, the render state, the
// matrix stack and the texture controller; all gone again, in reverse, at the end. Needs the
// benchmark window.
class clBenchSpriteContext {
public:
    explicit clBenchSpriteContext(char const* name) {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        m_dir = mkdtemp(pattern.data());
        std::filesystem::current_path(m_dir);
        std::vector<nsToolkit::stShaderSource> sources;
        std::string error;
        if (nsToolkit::ReadShaderSources(GAME_ASSET_DIR, &sources, &error) &&
            nsToolkit::WriteShaderSources(m_dir, sources, &error)) {
            new clShaderManager();
        }
        new clRenderState();
        new clMatrixStack();
        mmCreateTextureControler();
    }
    ~clBenchSpriteContext() {
        mmDestoryTextureControler();
        clMatrixStack::destroyInstance();
        clRenderState::destroyInstance();
        clShaderManager::destroyInstance();
        std::filesystem::current_path("/tmp");
        std::filesystem::remove_all(m_dir);
    }
    clBenchSpriteContext(clBenchSpriteContext const&) = delete;
    clBenchSpriteContext& operator=(clBenchSpriteContext const&) = delete;

    std::string const& dir() const { return m_dir; }

private:
    std::string m_dir;
};
