#pragma once

#include "audio/SNDRecord.h"
#include "toolkit/BuildPaths.h"
#include "data/anime/sprite_anime_data.h"
#include "datagen/DataGenerator.h"
#include "datagen/HudSample.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "system/clAppSystem.h"
#include "testmode/clTestMode.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>

// The HUD elements' surroundings in a working directory of their own: the sample HUD animations
// and adjustment sheet written there, the frame settings, the play state, the operator's settings
// and the player store, and a sound record.
class HudWorld {
public:
    HudWorld() : m_cwd(m_dir.path()) {
        clAppSystem::create();
        for (int number : nsDataGen::HudAnimationNumbers()) {
            boost::filesystem::path const path(sprite_anime_data_file[number]);
            boost::filesystem::create_directories(path.parent_path());
            std::ofstream(path.string(), std::ios::binary) << nsDataGen::HudAnimationFile(number);
        }
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name == "tables_menu_param") step.run(nsDataGen::stContext{m_dir.path(), GAME_ASSET_DIR});
        }
        game = std::make_unique<clGame>();
    }
    ~HudWorld() {
        game.reset();
        clGame::sm_instance = nullptr;
        clGhostManager::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        clAppSystem::destroy();
    }
    HudWorld(HudWorld const&) = delete;
    HudWorld& operator=(HudWorld const&) = delete;

    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
    clTestMode settings;
    clGhostManager store;
    nsAudio::SNDRecord sounds;  // the sounds asked for while the world lives
    std::unique_ptr<clGame> game;
};
