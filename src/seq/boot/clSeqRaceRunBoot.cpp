/*
 * Plays a course's recorded lap as a fiber, so that the course's data is loaded and drawn before a
 * real race needs it. The constructor takes the course from the game object, builds scene and cars
 * and reads the records; Run then poses the scene for one record at a time and gives up its turn
 * after each, and Draw paints what the last step left. The game's current course must therefore be
 * set before a fiber is launched. The free functions at the end either build one such fiber for an
 * owner to draw or run the courses one after another. Without records a fiber ends without showing
 * a frame.
 */
#include "seq/boot/clSeqRaceRunBoot.h"

#include "audio/SNDInterface.h"
#include "audio/clAudioEnvSound.h"
#include "effects/clCarResourceManager.h"
#include "effects/clEffectManager.h"
#include "effects/clMap.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "seq/util/clRaceReadyCamera.h"
#include "seq/util/clRaceScene.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clKickback.h"
#include "system/clScopedFrameControl.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr float RAD_TO_DEG = 57.29578f;
constexpr float FAR_CLIP = 1000000.0f;
constexpr float TEXT_COLOUR[4] = {1.0f, 0.2f, 0.2f, 1.0f};
constexpr int TEXT_ROW = 700;
constexpr int PERCENT_ROW = 730;

// Car building, stepping and display creation share this test, so they agree on which entries take
// part.
bool Used(clGame const& game, int entry) {
    return clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) != enGamePlayer_None;
}

// Step replaces only the view matrix, so the field of view and distance set here hold for the
// whole run.
void ResetCamera(SInfoCarCamera* camera) {
    *camera = SInfoCarCamera();
    clMatrix44f const identity = clMatrix44f::Identity();
    std::copy(identity.m.begin(), identity.m.end(), std::begin(camera->mView));
    camera->fFov = clSeqRaceRunBoot::FIELD_OF_VIEW;
    camera->fDistance = clSeqRaceRunBoot::DISTANCE;
}

}  // namespace

clSeqRaceRunBoot::clSeqRaceRunBoot() : m_fader(nullptr) {
    ResetCamera(&m_camera);
    clGame& game = *clGame::getInstance();
    m_course = game.m_course;
    if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractSingle();
    game.SetSConfigPlay(false);

    clRaceScene::stConstructParam param;
    param.m_kind = 4;
    param.m_course = m_course;
    param.m_console = true;
    param.m_post_effect = true;
    param.m_shadow = true;
    param.m_test_car = true;
    param.m_attract = false;
    m_scene = std::make_unique<clRaceScene>(param);
    m_ready_camera = std::make_unique<clRaceReadyCamera>();
    // Needs the scene made above, because the cars are created inside it.
    BuildCars();

    // Stays set for the life of the fiber object; the destructor clears it.
    game.m_race_running = true;
    if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractFaceLoad();
    m_scene->SetPreDraw(false);
    ResetCamera(&m_camera);
    m_fader.setFade(0.0f, 0.0f, 0.0f, true);
    LoadRecords();
    PlaceFonts();
}

clSeqRaceRunBoot::~clSeqRaceRunBoot() {
    // The start time stays at -1 until the first Yield, so a fiber that never showed a frame logs
    // nothing.
    if (m_started_at >= 0.0) {
        std::string const shown =
            nsBoot::nsRun::PercentText(nsBoot::nsRun::LoadingPercent(m_course, m_counter, m_estimate));
        std::printf("[BOOT] course %d: %d frames in %.1f s, slowest frame %.3f s, ending at %s\n", m_course, m_counter,
                    m_last_yield_at - m_started_at, m_slowest, shown.c_str());
        std::fflush(stdout);
    }
    if (clGame* const game = clGame::getInstance()) game->m_race_running = false;
    nsAudio::SNDStreamStop();
    if (nsAudio::clAudioEnvSound* const env = nsAudio::clAudioEnvSound::getInstance()) env->Reset();
    // Records, camera and scene are released by hand, in this order, while the fonts and the fader
    // still exist.
    m_records.clear();
    m_ready_camera.reset();
    m_scene.reset();
}

// Creates a car for each used entry. A display already held by the resource manager is handed to
// the scene; otherwise the scene gets only the parameters. The own entry is flagged in both cases.
void clSeqRaceRunBoot::BuildCars() {
    clGame const& game = *clGame::getInstance();
    clCarResourceManager const* const resources = clCarResourceManager::getInstance();
    int const own = game.OwnEntry();
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (!Used(game, entry)) continue;
        clCarConstructParam param = nsBoot::nsRun::GetCarParam(entry);
        param.SetStageId(m_course);
        clCarDisp2* const display =
            resources != nullptr ? resources->GetCarDisp(static_cast<enGameEntry>(entry)) : nullptr;
        if (display != nullptr) {
            m_scene->CreateCar(entry, display, param, entry == own);
        } else {
            m_scene->CreateCar(entry, param, entry == own);
        }
    }
}

// Every failure leaves m_records empty, which Run takes as nothing to play. An empty path returns
// without a message; a missing file or one that fails to parse is logged.
void clSeqRaceRunBoot::LoadRecords() {
    m_records.clear();
    char const* const path = nsBoot::nsRun::RunFile(m_course);
    if (path[0] == '\0') return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("[BOOT] no boot-run file %s: the course is skipped\n", path);
        std::fflush(stdout);
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    if (!nsBoot::nsRun::ParseRunFile(bytes.str(), &m_records, &error)) {
        std::printf("[BOOT] boot-run file %s %s: the course is skipped\n", path, error.c_str());
        std::fflush(stdout);
        // The parser may have stored records before it failed; clearing them keeps a partial lap
        // from being played.
        m_records.clear();
    }
}

// The places are offsets from the screen's middle: on a 1280-wide screen the label is at 480, the
// dots at 750 and the percentage at 580. The strings themselves are set in Yield, since they
// change with the frame count.
void clSeqRaceRunBoot::PlaceFonts() {
    float const half = static_cast<float>(SCREEN_W) / 2.0f;
    struct stPlace {
        clSpriteFont* font;
        float x;
        float y;
    };
    stPlace const places[3] = {{&m_label, half - 160.0f, static_cast<float>(TEXT_ROW)},
                               {&m_dots, half + 110.0f, static_cast<float>(TEXT_ROW)},
                               {&m_percent, half - 60.0f, static_cast<float>(PERCENT_ROW)}};
    for (stPlace const& place : places) {
        place.font->setFontType(FONT_TYPE);
        place.font->setDatrums(TEXT_ANCHOR);
        place.font->setModulateColor(TEXT_COLOUR[0], TEXT_COLOUR[1], TEXT_COLOUR[2], TEXT_COLOUR[3]);
        place.font->setPosition(place.x, place.y);
    }
}

void clSeqRaceRunBoot::Run(void*) {
    m_scene->StartRace();
    if (m_records.empty()) return;
    int const count = static_cast<int>(m_records.size());
    int lastArea = -1;
    for (int i = 0; i < count; i += nsBoot::nsRun::PLAY_STEP) {
        clMap const* const map = m_scene->GetMap();
        // Read before Step, so an area change made by the scene update inside Step is noticed on
        // the next pass.
        int const area = map != nullptr ? map->GetAreaIndex() : -1;
        Step(i);
        Yield();
        // Looks around at regular record intervals and whenever the area changed. Record 0 meets
        // the first condition, so the lap opens with a turn.
        if (i % nsBoot::nsRun::VIEW_EVENT_RECORDS == 0 || area != lastArea) {
            lastArea = area;
            // Each view is turned from this same copy, so the angles do not add up: k = 0 gives 0
            // degrees, k = 1 gives 72 and k = 4 gives 288. Each view costs one displayed frame,
            // while cars and record stay as Step left them.
            clMatrix44f const base = m_view;
            for (int k = 0; k < nsBoot::nsRun::TURN_VIEWS; ++k) {
                SetView(nsBoot::nsRun::TurnInPlace(base, 72.0f * static_cast<float>(k)));
                Yield();
            }
        }
    }
}

// Poses everything for one record, then updates the scene once. The index must lie within
// m_records; Run's loop bound ensures that.
void clSeqRaceRunBoot::Step(int index) {
    m_index = index;
    stLogger const& record = m_records[static_cast<std::size_t>(index)];
    std::copy(record.camera.m.begin(), record.camera.m.end(), std::begin(m_camera.mView));
    m_cars.Init();
    SInfoCarEffect const effect = nsBoot::nsRun::MakeEffect(record.disp, index);
    clGame& game = *clGame::getInstance();
    int const own = game.OwnEntry();
    // Every car stands on the recorded place: each is drawn there once.
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (entry != own && !Used(game, entry)) continue;
        m_scene->SetCarParam(entry, record.disp, effect);
        m_cars.SetSInfoCarDisp(static_cast<enGameEntry>(entry), record.disp);
        m_cars.SetSInfoCarEffect(static_cast<enGameEntry>(entry), effect);
    }
    // The car data published to the game carries the recorded camera. The scene gets the one moved
    // back below, so this must come before m_camera's view is overwritten.
    m_cars.SetSInfoCarCamera(m_camera);
    game.m_car_param = m_cars;
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        // Switches the blur every 500 records so that both settings get drawn: record 490 gives 0,
        // record 500 gives 1, and record 1000 gives 0 again.
        effects->SetBlurParameter(index % 1000 >= 500 ? 1.0f : 0.0f, 1.0f);
    }
    // The scene takes degrees while the camera holds radians: 0.8 becomes about 45.8.
    m_scene->SetCameraParam(m_camera.fFov * RAD_TO_DEG, FAR_CLIP, m_camera.fDistance);
    m_view = nsBoot::nsRun::MoveBack(record.camera, nsBoot::nsRun::CAMERA_BACK);
    std::copy(m_view.m.begin(), m_view.m.end(), std::begin(m_camera.mView));
    m_scene->SetViewMatrix(m_view);
    m_scene->Update();
    if (clKickback* const wheel = clKickback::getInstance()) wheel->initLamp();
}

// Leaves m_view alone, so it still holds the step's own camera after a turn.
void clSeqRaceRunBoot::SetView(clMatrix44f const& view) {
    m_scene->SetViewMatrix(view);
}

// Hides the base class's Yield and must end by calling it with its qualified name. The work before
// that call prepares the texts and mask for the frame shown while the fiber waits.
void clSeqRaceRunBoot::Yield() {
    double const now = clApplication::Now();
    if (m_started_at < 0.0) m_started_at = now;
    // The first call has no earlier frame to measure from and is left out of the slowest time.
    if (m_last_yield_at >= 0.0) m_slowest = std::max(m_slowest, now - m_last_yield_at);
    m_last_yield_at = now;
    ++m_counter;
    m_fader.update();
    m_dots.setString(nsBoot::nsRun::DotText(m_counter), false);
    clMap const* const map = m_scene->GetMap();
    int const areas = map != nullptr ? map->GetAreaIndexMax() : 0;
    m_estimate = nsBoot::nsRun::EstimateFrames(static_cast<std::uint32_t>(m_records.size()), areas, m_course);
    m_label.setString(std::string(LABEL), false);
    m_percent.setString(
        nsBoot::nsRun::PercentText(nsBoot::nsRun::LoadingPercent(m_course, m_counter, m_estimate)), false);
    clFiber::Yield();
}

// The order matters: the mask covers the scene, and the texts go over the mask. Hiding the texts
// does not stop the scene from being drawn.
void clSeqRaceRunBoot::Draw() {
    m_scene->SetDraw2D(true);
    m_scene->Draw();
    m_fader.draw();
    if (!m_show_text) return;
    m_label.draw();
    m_dots.draw();
    m_percent.draw();
}

clFiber* CreateSeqRaceRunBootThread(int course) {
    clGame* const game = clGame::getInstance();
    // The course is written before the launch because the constructor copies it. A number out of
    // range leaves the game's current course, which is then the one built.
    if (game != nullptr && course >= 1 && course <= nsBoot::nsRun::COURSE_COUNT) game->m_course = course;
    clApplication* const application = clApplication::getInstance();
    if (application == nullptr) return nullptr;
    return application->m_fibers.Launch<clSeqRaceRunBoot>();
}

clCarConstructParam GetSeqRaceRunBootCarParam(int entry) {
    return nsBoot::nsRun::GetCarParam(entry);
}

void SetSeqRaceRunBootDrawFont(clFiber* fiber, bool show) {
    // The cast gives null for a null fiber and for a fiber of another type, so both are ignored.
    if (auto* const course = dynamic_cast<clSeqRaceRunBoot*>(fiber)) course->SetDrawFont(show);
}

int SeqRaceRunBoot() {
    clScopedFrameControl const unpaced(true);
    clGraphics* const graphics = clGraphics::getInstance();
    if (graphics != nullptr) graphics->getFader()->setFade(1.0f, 1.0f, 0.0f, true);
    nsAudio::SNDLoadVolumeCSVData();

    // Remembers whether the manager was made here, so that one belonging to a caller survives this
    // function. The new object is reached through getInstance afterwards, so its constructor has
    // to register it.
    bool const ownsResources = clCarResourceManager::getInstance() == nullptr;
    if (ownsResources) new clCarResourceManager();
    clGame& game = *clGame::getInstance();
    if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractSingle();
    game.SetSConfigPlay(false);
    // Displays are made once, ahead of the fibers, so each course's BuildCars can find and reuse
    // them.
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (!Used(game, entry)) continue;
        clCarResourceManager::getInstance()->CreateCarDisp(static_cast<enGameEntry>(entry),
                                                           nsBoot::nsRun::GetCarParam(entry), false);
    }
    nsAudio::SNDSetMasterVolume(0, true);
    clApplication& application = *clApplication::getInstance();
    for (int course = 1; course <= nsBoot::nsRun::COURSE_COUNT; ++course) {
        game.m_course = course;
        clSeqRaceRunBoot* const fiber = application.m_fibers.Launch<clSeqRaceRunBoot>();
        if (fiber == nullptr) break;
        application.m_fibers.SetDraw(fiber);
        // Any result other than SEQ_ID_NONE ends the run and skips the remaining courses; the
        // clean-up below still happens.
        if (application.Exec(fiber) != SEQ_ID_NONE) break;
    }
    if (ownsResources) {
        delete clCarResourceManager::getInstance();
        // Cleared by hand so that a later getInstance does not return the deleted manager.
        clCarResourceManager::sm_instance = nullptr;
    }
    if (graphics != nullptr) graphics->getFader()->setFade(1.0f, 1.0f, 0.0f, true);
    return 0;
}
