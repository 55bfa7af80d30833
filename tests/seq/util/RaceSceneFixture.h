#pragma once

// What the race scene's tests share: a run directory with the managers a scene needs (or, for the
// order tests, with no data at all), and a race of the engine driven by the auto-pilot whose
// records feed the scene as the race sequences feed it.
#include "Zevi/vxCMcPilot.h"
#include "Zevi/vxCSeq.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/clEffectManager.h"
#include "effects/clCarFBOManager.h"
#include "game/CarTypeList.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/ghost/GhostData.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "common/clCreateHitData.h"
#include "common/clShaderManager.h"
#include "seq/util/clRaceScene.h"
#include "support/CourseTreeFiles.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "common/ScreenSize.h"
#include "toolkit/HeadlessRace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nsRaceSceneTest {

// The scene's managers in a directory of their own: configuration (window-sized render target),
// texture table, draw manager, table cache, play state, opponent slots; the ground files of the
// directory when it has them.
class clSceneWorld {
public:
    explicit clSceneWorld(std::string const& directory) : m_cwd(directory) {
        clConfig* const config = new clConfig();
        config->RENDER_3D_XSIZE = GLTestWindow::WIDTH;
        config->RENDER_3D_YSIZE = GLTestWindow::HEIGHT;
        config->VIDEO_XSIZE = GLTestWindow::WIDTH;
        config->VIDEO_YSIZE = GLTestWindow::HEIGHT;
        SCREEN_RENDER_W = SCREEN_REAL_W = GLTestWindow::WIDTH;
        SCREEN_RENDER_H = SCREEN_REAL_H = GLTestWindow::HEIGHT;
        mmCreateTextureControler();
        new clDrawManager();
        new clCSVObjectManager(64);
        new clGame();
        new clGhost();
        m_fbo = std::make_unique<clCarFBOManager>();
        auto* const hits = new clCreateHitData();
        std::string error;
        m_grounds = hits->Load(&error);
    }
    ~clSceneWorld() {
        clCreateHitData::destroyInstance();
        m_fbo.reset();
        clCarFBOManager::sm_instance = nullptr;
        teSingleton<clGhost>::destroyInstance();
        teSingleton<clGame>::destroyInstance();
        teSingleton<clCSVObjectManager>::destroyInstance();
        teSingleton<clDrawManager>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        clMMVIEW::active = nullptr;
    }
    clSceneWorld(clSceneWorld const&) = delete;
    clSceneWorld& operator=(clSceneWorld const&) = delete;

    bool HasGrounds() const { return m_grounds; }

private:
    ScopedWorkingDirectory m_cwd;
    std::unique_ptr<clCarFBOManager> m_fbo;
    bool m_grounds = false;
};

// The race sequences' construction record: console, post effects and shadows on.
inline clRaceScene::stConstructParam RaceParam(int course) {
    clRaceScene::stConstructParam param;
    param.m_kind = 4;
    param.m_course = course;
    return param;
}

inline clCarConstructParam CarParam(int car, int course) {
    clCarConstructParam param;
    param.SetCarId(car);
    param.SetScreenEnv(true);
    param.SetStageId(course);
    return param;
}

// A Single race of the engine with the auto-pilot at the wheel and seven CPU rivals, whose cars
// the scene builds (own entry 0, opponents 4-10), fed to the scene every frame as the race
// sequences feed it.
class clPilotRace {
public:
    static constexpr int OWN_ENTRY = 0;

    clPilotRace(clRaceScene& scene, int course) : m_scene(scene) {
        clGame& game = *clGame::getInstance();
        game.m_own_pcb = OWN_ENTRY;
        game.m_course = course;
        scene.CreateCar(OWN_ENTRY, CarParam(enGameCarId_FordGT, course), true);
        SConfigPlay config;
        config.fFrameRate = 60.0f;
        config.eMode = enGameMode_Single;
        config.RaceField.eCourse = static_cast<enGameCourseId>(course);
        config.eView = EPlayView_Chase;
        config.nNitroNum = 3;
        config.Friend.nOwnPcbId = OWN_ENTRY;
        config.Friend.bPresent[OWN_ENTRY] = 1;
        scene.GetSConfigCarType(static_cast<enGameEntry>(OWN_ENTRY), &config.MyCar.CarType);
        config.Friend.CarType[OWN_ENTRY] = config.MyCar.CarType;
        for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) {
            int const entry = 4 + slot;
            scene.CreateCar(entry, CarParam(1 + slot, course), false);
            config.Target.nPcbId[slot] = OWN_ENTRY;
            scene.GetSConfigCarType(static_cast<enGameEntry>(entry), &config.Target.CarType[slot]);
        }
        m_started = game.CSeqInit(config) == 0 && vx::CSeq::bIsInitialized;
        game.m_race_running = m_started;
        if (m_started) m_pilot.SetFirst(*vx::CSeq::pMachine);
    }
    ~clPilotRace() {
        if (m_started) clGame::getInstance()->CSeqEnd();
        clGame::getInstance()->m_race_running = false;
    }
    clPilotRace(clPilotRace const&) = delete;
    clPilotRace& operator=(clPilotRace const&) = delete;

    bool Started() const { return m_started; }

    // One race frame: the engine's step, the records into the scene, the chase camera, Update.
    void Step() {
        clGame& game = *clGame::getInstance();
        game.CSeqExec(nsToolkit::HeadlessPilotInput(m_pilot, *vx::CSeq::pMachine, 1.0f));
        game.UpdateInfo();
        for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
            SInfoCarDisp disp;
            SInfoCarEffect effect;
            bool const shown = game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(entry), &disp);
            game.m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(entry), &effect);
            if (shown) m_scene.SetCarParam(entry, disp, effect);
        }
        SInfoCarCamera camera;
        game.m_car_param.GetSInfoCarCamera(&camera);
        m_scene.SetCameraParam(camera.fFov * 180.0f / 3.14159265f, 1000000.0f, camera.fDistance);
        clMatrix44f view;
        std::copy(std::begin(camera.mView), std::end(camera.mView), view.m.begin());
        m_scene.SetViewMatrix(view);
        m_scene.Update();
    }

private:
    clRaceScene& m_scene;
    vx::CMcPilot m_pilot;
    bool m_started = false;
};

// The scene drawn over a sky-blue window: the window's pixels after it.
inline RgbaImage Picture(clRaceScene& scene) {
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.Draw();
    return ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
}

// Keeps a picture as name.ppm in the directory GL_TEST_PICTURES names, if any.
inline void Keep(RgbaImage const& image, std::string const& name) {
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
}

// Pixels of the middle third (both ways) that differ between two pictures.
inline int MiddleThirdDifference(RgbaImage const& a, RgbaImage const& b) {
    int changed = 0;
    for (int y = GLTestWindow::HEIGHT / 3; y < 2 * GLTestWindow::HEIGHT / 3; ++y) {
        for (int x = GLTestWindow::WIDTH / 3; x < 2 * GLTestWindow::WIDTH / 3; ++x) {
            changed += PixelNear(a.at(x, y), b.at(x, y), 8) ? 0 : 1;
        }
    }
    return changed;
}

// The test car display's effect rates off (-1) and no rival forced to show effects: the effect
// levels come from the race alone until a test sets one.
inline void TestCarRatesOff() {
    clConfig& config = *clConfig::getInstance();
    config.SMOKE_RATE_PARM = config.SPARK_RATE_PARM = config.BLACKMARK_RATE_PARM = -1.0f;
    config.NITRO_FIRE_RATE_PARM = config.BURNOUT_RATE_PARAM = -1.0f;
    config.RIVAL_SMOKE = config.RIVAL_SPARK = config.RIVAL_BLACKMARK = false;
    config.RIVAL_NITRO_FIRE = config.RIVAL_BURNOUT = config.RIVAL_CAR_OVER_WRITE = false;
}

// The picture chain's composite programs and frame buffers with the scene at the window's size,
// for the tests of the effect passes: the shader table of the working directory, the scene and
// post targets resized, the frame buffer manager. Puts the targets' sizes back when it goes.
class clScenePostTargets {
public:
    clScenePostTargets() {
        new clShaderManager();
        for (emFrameBufferID id : {FBO_SCENE, FBO_POST}) {
            m_saved[id] = *GetFramBufferObjectParam(id);
            stFrameBufferObjectParam resized = m_saved[id];
            resized.width = GLTestWindow::WIDTH;
            resized.height = GLTestWindow::HEIGHT;
            m_resized = m_resized && SetFramBufferObjectParam(id, resized);
        }
        new clFrameBufferObjectManager();
    }
    ~clScenePostTargets() {
        clEffectManager::sm_drawFilter = nullptr;
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (auto const& [id, param] : m_saved) SetFramBufferObjectParam(id, param);
        teSingleton<clShaderManager>::destroyInstance();
    }
    clScenePostTargets(clScenePostTargets const&) = delete;
    clScenePostTargets& operator=(clScenePostTargets const&) = delete;

    bool Resized() const { return m_resized; }

private:
    std::map<emFrameBufferID, stFrameBufferObjectParam> m_saved;
    bool m_resized = true;
};

// One frame drawn twice through the effect manager's draw seam: with every effect, and without the
// member `leftOut` ("smoke", "destroy", ...). The sky glow is left out of both: it lags a pass
// behind, so two pictures of one frame would differ over the whole sky. Keeps them as `name` and
// `name`_without.
inline std::pair<RgbaImage, RgbaImage> WithAndWithout(clRaceScene& scene, std::string const& leftOut,
                                                       std::string const& name) {
    static std::string s_leftOut;
    s_leftOut = leftOut;
    clEffectManager::sm_drawFilter = [](char const* member) { return std::string(member) != "bloom"; };
    RgbaImage with = Picture(scene);
    clEffectManager::sm_drawFilter = [](char const* member) {
        return std::string(member) != "bloom" && s_leftOut != member;
    };
    RgbaImage without = Picture(scene);
    clEffectManager::sm_drawFilter = nullptr;
    Keep(with, name);
    Keep(without, name + "_without");
    return {std::move(with), std::move(without)};
}

}  // namespace nsRaceSceneTest
