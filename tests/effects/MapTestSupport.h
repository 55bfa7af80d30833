#pragma once

#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "support/CourseTreeFiles.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>

// What the tests of the course map, its scenery and the first-frame drawing share: the managers
// a map needs in a directory of their own, the own car put on the course line, and the generated
// city maps.
namespace nsMapTest {

inline void WriteFile(std::string const& path, std::string const& bytes) {
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The course files, animated models, city maps and placed scenery of the four cities.
inline bool WriteCityMaps(std::string const& root) {
    return nsCourseTree::RunStep(root, "tracks") && nsCourseTree::RunStep(root, "models_animated") &&
           nsCourseTree::RunStep(root, "tracks_map") && nsCourseTree::RunStep(root, "tracks_scenery");
}

// The course files with the light sheets, street lights and traffic lines, written once per test
// program into a directory of their own; empty when a step failed.
inline std::string CourseDisplayTree() {
    static std::unique_ptr<TempDir> const dir = [] {
        auto made = std::make_unique<TempDir>();
        bool const written = nsCourseTree::RunStep(made->path(), "tracks") &&
                             nsCourseTree::RunStep(made->path(), "tracks_display");
        return written ? std::move(made) : std::unique_ptr<TempDir>();
    }();
    return dir ? dir->path() : std::string();
}

// In directory as the working directory: configuration, texture table, light sets, draw manager,
// table cache, the play and, for course 1-4, its course line. drawShader is the configuration's
// USE_DRAW_SHADER, under which materials take their environment maps (programs from data/draw).
class clMapWorld {
public:
    clMapWorld(std::string const& directory, int course, bool drawShader = false) : m_cwd(directory) {
        clConfig* const config = new clConfig();
        config->USE_DRAW_SHADER = drawShader;
        mmCreateTextureControler();
        new clLightControl();
        new clDrawManager();
        new clCSVObjectManager(64);
        new clGame();
        if (course >= 1 && course <= 4) {
            new clLineManager(static_cast<enGameCourseId>(course));
        }
    }
    ~clMapWorld() {
        teSingleton<clLineManager>::destroyInstance();
        teSingleton<clGame>::destroyInstance();
        teSingleton<clCSVObjectManager>::destroyInstance();
        teSingleton<clDrawManager>::destroyInstance();
        teSingleton<clLightControl>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        clMMVIEW::active = nullptr;
    }
    clMapWorld(clMapWorld const&) = delete;
    clMapWorld& operator=(clMapWorld const&) = delete;

    // Puts the own entry on a line point with a lap and half-lap flag.
    static void PutOwnCar(int point, int entry = 0, int lap = 1, bool half = false, bool registered = true) {
        clGame::getInstance()->m_own_pcb = entry;
        clLineManager::stPoint record;
        record.m_registered = registered;
        record.m_point = point;
        record.m_lap = lap;
        record.m_half_lap = half;
        clLineManager::getInstance()->setPointData(entry, record);
    }

    // Gives the own entry a valid display record whose body stands at (x, y, z), unturned.
    static void PutOwnBody(float x, float y, float z, int entry = 0) {
        SInfoCarDisp disp;
        disp.mBody = clMatrix44f::Identity();
        disp.mBody[12] = x;
        disp.mBody[13] = y;
        disp.mBody[14] = z;
        clGame::getInstance()->m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(entry), disp);
    }

private:
    ScopedWorkingDirectory m_cwd;
};

// Tests that draw over the generated city maps, written once per suite.
class clCityMapsTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        sm_written = WriteCityMaps(sm_tree->path());
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written) << "the city maps could not be written";
    }
    static std::string const& tree() { return sm_tree->path(); }

private:
    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
};

}  // namespace nsMapTest
