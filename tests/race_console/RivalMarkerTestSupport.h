#pragma once

#include "game/clGame.h"
#include "system/clAppSystem.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>

// The play state and the tuning sheet the rival markers read, in a working directory of the
// test's own: a race of eleven entries with entry 0 as this cabinet's car, all others racing.
class RivalMarkerWorld {
public:
    static constexpr char const* SHEET = "data/csv/rival_marker/rival_marker.csv";

    RivalMarkerWorld() : m_cwd(m_dir.path()) {
        clAppSystem::create();
        m_game = new clGame();
        clGame& game = *m_game;
        game.m_own_pcb = 0;
        for (int i = 0; i < clGame::ENTRY_COUNT; ++i) {
            game.m_entry[i].m_player = i == 0 ? enGamePlayer_Own : enGamePlayer_Ghost;
            game.m_entry[i].m_racing = true;
            game.m_info_play.fDistance[i] = 1000.0f;
        }
        game.m_info_play.fGoalDistance = 1000.0f;
    }
    ~RivalMarkerWorld() {
        clGame::destroyInstance();
        clAppSystem::getInstance()->setFrameRate(60);
    }
    RivalMarkerWorld(RivalMarkerWorld const&) = delete;
    RivalMarkerWorld& operator=(RivalMarkerWorld const&) = delete;

    clGame& game() { return *m_game; }

    // Writes the sheet with the rows given (each "Item,key,values..." under a title row of its own).
    static void WriteSheet(std::string const& rows) {
        boost::filesystem::create_directories(boost::filesystem::path(SHEET).parent_path());
        std::ofstream(SHEET, std::ios::binary) << "<<menu_param>>\r\n" << rows << "<<end_menu_param>>\r\n";
    }
    // Front: largest and smallest size, their distances ahead, the height, the fade distance.
    static std::string FrontRow(float scaleMax, float scaleMin, float distMax, float distMin, float height,
                                float alphaDist) {
        return "Name,fscale_max,a,b,c,d,e\r\nFront," + Cells({scaleMax, scaleMin, distMax, distMin, height, alphaDist});
    }
    // Back: sizes, distances behind (smallest size, largest size), unused, rates, step, eye offset.
    static std::string BackRow(float scaleMax, float scaleMin, float distMin, float distMax, float rateX, float rateY,
                               int alphaStep, float cameraBack) {
        return "Name,bscale_max,a,b,c,d,e,f,g,h\r\nBack," +
               Cells({scaleMax, scaleMin, distMin, distMax, 0.0f, rateX, rateY, static_cast<float>(alphaStep),
                      cameraBack});
    }
    // Back_Alpha: four distances (the third fully shown, the fourth gone), line scale, view cosine.
    static std::string BackAlphaRow(float full, float gone, float lineScale, float viewCos) {
        return "Name,alpha_len_A,a,b,c,d,e\r\nBack_Alpha," + Cells({0.0f, 0.0f, full, gone, lineScale, viewCos});
    }

private:
    static std::string Cells(std::initializer_list<float> values) {
        std::string out;
        for (float const v : values) {
            out += (out.empty() ? "" : ",") + std::to_string(v);
        }
        return out + "\r\n";
    }

    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
    clGame* m_game;
};
