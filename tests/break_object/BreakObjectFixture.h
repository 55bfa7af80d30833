#pragma once

// What the roadside objects' tests share: a run directory with a parameter table, a straight course
// line along +z on Chicago (one point every LINE_STEP units), the play state with the own car in
// entry 0, and placement records made to order.
#include "break_object/clBOManager.h"
#include "break_object/clBO_Base.h"
#include "break_object/stEditorObjectInfo.h"
#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "Zevi/vxEPlayState.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace nsBreakObjectTest {

constexpr float LINE_STEP = 100.0f;
constexpr int LINE_POINTS = 100;
constexpr float HALF = 2.0f;    // every object's box: 4 x 4 x 4 units round its origin
constexpr float HEIGHT = 2.0f;  // the origin above the ground position

// One model-section line: the eight values, then a box of half size HALF and axis normals.
inline std::string ObjectLine(std::string const& name, float weight, float rollMax = 2.0f, float rollMin = 0.5f) {
    std::ostringstream line;
    line << name << "," << weight << "," << HEIGHT << ",1," << rollMax << "," << rollMin << ",1.5,0.5,0.15";
    float const corners[8][3] = {{HALF, -HALF, -HALF}, {-HALF, -HALF, -HALF}, {-HALF, -HALF, HALF}, {HALF, -HALF, HALF},
                                 {HALF, HALF, -HALF},  {-HALF, HALF, -HALF},  {-HALF, HALF, HALF},  {HALF, HALF, HALF}};
    for (auto const& c : corners) line << "," << c[0] << "," << c[1] << "," << c[2];
    float const normals[6][3] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (auto const& n : normals) line << "," << n[0] << "," << n[1] << "," << n[2];
    return line.str();
}

inline std::string KeyLine() {
    std::string keys = "name,weight,height,hit_correct,roll_max,roll_min,blow_y_max,speed_reduce,slope_blow_y";
    for (char const* corner : {"BR_D", "BL_D", "FL_D", "FR_D", "BR_U", "BL_U", "FL_U", "FR_U"}) {
        for (char const* axis : {"x", "y", "z"}) keys += std::string(",vtx_") + corner + "_" + axis;
    }
    for (int face = 1; face <= 6; ++face) {
        for (char const* axis : {"x", "y", "z"}) keys += ",nml" + std::to_string(face) + "_" + axis;
    }
    return keys;
}

// A table with a line for every object name, weight 10, no random spread.
inline std::string Table(float spread = 0.0f) {
    std::string text = "<<model_data>>\n" + KeyLine() + "\n";
    for (char const* name : clBO_Base::OBJECT_NAME) text += ObjectLine(name, 10.0f) + "\n";
    text += "<<end_model_data>>\n<<common_adjust_data>>\nname,rand_ofs,blow_ofs_xz,speed_ofs,reflect\n";
    text += "common_param," + std::to_string(spread) + ",10,0.05,-0.3\n<<end_common_adjust_data>>\n";
    return text;
}

// A record of the type standing on the ground at (x, 0, z).
inline stEditorObjectInfo Record(int type, float x, float z) {
    stEditorObjectInfo record;
    record.type = type;
    record.pos[0] = x;
    record.pos[2] = z;
    record.worldMatrix[12] = x;
    record.worldMatrix[13] = HEIGHT;
    record.worldMatrix[14] = z;
    return record;
}

// An object standing on the course line's point.
inline stEditorObjectInfo AtPoint(int type, int point, float side = 0.0f) {
    return Record(type, side, LINE_STEP * static_cast<float>(point));
}

// A car's hit record: a rectangle round (x, z), half width w and half length l, its outline in
// eight points in the order the tests need (the inside on the negative side of every edge).
inline SInfoCarHit CarHit(float x, float z, float speed, float w = 3.0f, float l = 5.0f) {
    float const corners[4][2] = {{x + w, z - l}, {x - w, z - l}, {x - w, z + l}, {x + w, z + l}};
    SInfoCarHit hit;
    for (int i = 0; i < 4; ++i) {
        float const* a = corners[i];
        float const* b = corners[(i + 1) % 4];
        hit.vOutline[2 * i][0] = a[0];
        hit.vOutline[2 * i][2] = a[1];
        hit.vOutline[2 * i + 1][0] = 0.5f * (a[0] + b[0]);
        hit.vOutline[2 * i + 1][2] = 0.5f * (a[1] + b[1]);
    }
    hit.nOutline = 8;
    hit.vMotion[2] = speed;
    return hit;
}

// The run directory, the play state and the course line; the table and placement are written
// by the tests.
class clObjectWorld {
public:
    clObjectWorld() : m_cwd(m_dir.path()) {
        std::filesystem::create_directories("data/line");
        std::filesystem::create_directories("data/csv/map/line");
        std::filesystem::create_directories("data/csv/break_object");
        std::filesystem::create_directories("data/editor/object_bin_file/ajust_game");
        std::vector<clLineManager::stVector3> points(LINE_POINTS);
        for (int i = 0; i < LINE_POINTS; ++i) points[static_cast<std::size_t>(i)] = {0.0f, 0.0f, LINE_STEP * i};
        clLineManager::SaveLines(enGameCourseId_Chicago, points.data(), LINE_POINTS, true);
        clLineManager::Initialize();
        new clCSVObjectManager(8);
        clGame* const game = new clGame();
        game->m_own_pcb = 0;
        game->m_course = enGameCourseId_Chicago;
        game->m_entry[0].m_player = enGamePlayer_Own;
        game->m_play_state.eState = vx::EPlayState_Run;
        new clLineManager(enGameCourseId_Chicago);
        clLineManager::getInstance()->EntryPoint(0, false);
        WriteTable(Table());
    }
    ~clObjectWorld() {
        clLineManager::destroyInstance();
        teSingleton<clGame>::destroyInstance();
        teSingleton<clCSVObjectManager>::destroyInstance();
        clLineManager::Initialize();
    }
    clObjectWorld(clObjectWorld const&) = delete;
    clObjectWorld& operator=(clObjectWorld const&) = delete;

    static void WriteTable(std::string const& text) {
        clCSVObjectManager::getInstance()->Free(clBO_Base::TABLE_PATH);
        std::ofstream(clBO_Base::TABLE_PATH) << text;
    }
    static void WritePlacement(char const* name, std::vector<uint8_t> const& bytes) {
        std::ofstream out(std::string("data/editor/object_bin_file/ajust_game/") + name + ".bin", std::ios::binary);
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Writes Chicago's race file and reads the placement files again.
    static void Place(std::vector<stEditorObjectInfo> const& records) {
        WritePlacement("chicago", WriteEditorObjectFile(records));
        clBOManager::Initialize();
    }
    // The own car (entry 0) on the line's point, at the place and moving at the speed given.
    static void SetOwnCar(int point, float x, float z, float speed, int entry = 0) {
        clGame& game = *clGame::getInstance();
        SInfoCarDisp disp;
        disp.mBody = clMatrix44f::Identity();
        disp.mBody[12] = x;
        disp.mBody[14] = z;
        game.m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(entry), disp);
        game.m_car_param.SetSInfoCarHit(static_cast<enGameEntry>(entry), CarHit(x, z, speed));
        clLineManager::stPoint track = *clLineManager::getInstance()->GetPointData(entry);
        track.m_point = point;
        clLineManager::getInstance()->setPointData(entry, track);
    }
    static clCSVObject const& LoadedTable() { return *clCSVObjectManager::getInstance()->LoadObject(clBO_Base::TABLE_PATH); }

private:
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
};

}  // namespace nsBreakObjectTest
