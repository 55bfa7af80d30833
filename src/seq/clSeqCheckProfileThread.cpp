/*
 * Shows a player's profile for a limited time, with their cars on a ring beside a profile window.
 * The constructor builds the ring from sheet values, and the first Draw loads the record by PIN
 * into the ring and reorders the cars. Run repeats UpdateAll and a yield until the time or a
 * button ends it, then plays the exit animation and, outside debug mode, a fade. Debug mode skips
 * the record, so the ring keeps its own line-up.
 */
#include "seq/clSeqCheckProfileThread.h"

#include "audio/SNDInterface.h"
#include "common/MathUtil.h"
#include "common/clCSVObject.h"
#include "common/clFader.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "effects/clCarDisp2.h"
#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "seq/check_profile/cl2DMenuForCarDisp.h"
#include "seq/check_profile/clCarModel.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqPinForStore.h"
#include "seq/system/SeqSheet.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/check_profile/clProfileWindow.h"
#include "seq/util/menu/common/clCommonBG.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clLampPack.h"

#include <algorithm>

namespace {

constexpr float DEFAULT_RADIUS = 80.0f;
// The three segments of the frame animation follow one another: the intro covers 0 + 20 = 20, the
// loop 20 + 60 = 80, and the exit starts at 80.
constexpr int INTRO_FRAMES = 20;
constexpr int LOOP_START = 20;
constexpr int LOOP_FRAMES = 60;
constexpr int EXIT_START = 80;
constexpr int EXIT_FRAMES = 20;

// Set by the launchers: the screen runs on its own from the developers' menu.
bool debug_flag = false;

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

// The ring's radius and parameters: defaults, then the screen's rows of the parameter and camera
// sheets where both their row and column are found.
std::pair<float, nsProfile::stProfileCarParam> RingParameters() {
    float radius = DEFAULT_RADIUS;
    nsProfile::stProfileCarParam param;
    stSeqSheetCell const sizes =
        FindSeqSheetCell("data/csv/load_csv/seq_param.csv", "<<param_data>>", "<<end_param_data>>", "Check Profile", "car rad");
    // Only "car rad" is looked up by name; the other three values are the columns right after it,
    // so the sheet's column order must hold.
    if (sizes.sheet != nullptr) {
        radius = sizes.sheet->getCellFloat(sizes.column, sizes.row);
        param.scale = sizes.sheet->getCellFloat(sizes.column + 1, sizes.row);
        param.anime_lift = sizes.sheet->getCellFloat(sizes.column + 2, sizes.row);
        param.anime_scale = sizes.sheet->getCellFloat(sizes.column + 3, sizes.row);
    }
    stSeqSheetCell const camera =
        FindSeqSheetCell("data/csv/load_csv/seq_camera.csv", "<<camera_data>>", "<<end_camera_data>>", "Check Profile", "POS_X");
    if (camera.sheet != nullptr) {
        // Counted from POS_X, columns 0-2 are the eye, 3-5 the target and 6 the height.
        for (unsigned i = 0; i < 3; ++i) {
            param.eye[i] = camera.sheet->getCellFloat(camera.column + i, camera.row);
            param.target[i] = camera.sheet->getCellFloat(camera.column + 3 + i, camera.row);
        }
        param.height = camera.sheet->getCellFloat(camera.column + 6, camera.row);
    }
    return {radius, param};
}

// Car id 0, an empty ring place, and ids above 8 count as unplayed, so a positive result also
// proves that car - 1 is a valid index.
std::uint32_t Plays(stGhostPinPlayerData const& record, int car) {
    return car >= 1 && car <= 8 ? record.m_custom[static_cast<std::size_t>(car - 1)].m_count : 0u;
}

}  // namespace

struct clSeqCheckProfileThread::stPimpl {
    bool m_intro_done = false;
    std::unique_ptr<clProfileWindow> m_window;
    std::unique_ptr<clCommonBG> m_background;
    std::unique_ptr<nsProfile::cl2DMenuForCarDisp> m_ring;
    std::unique_ptr<clSpriteAnime> m_frame_anime;
    float m_remain = SHOW_TIME;  // s
    std::unique_ptr<clLampPack> m_lamp;
    // Copied at construction, so a launcher that changes debug_flag later does not alter a screen
    // already built.
    bool m_debug = false;
};

clFiber* CreateSeqProfile() {
    // The constructor reads the flag, so it must be set before CreateScreen.
    debug_flag = false;
    return CreateScreen<clSeqCheckProfileThread>(clSeqCheckProfileThread::NAME);
}

int SeqCheckProfile() {
    debug_flag = true;
    return RunScreen<clSeqCheckProfileThread>(clSeqCheckProfileThread::NAME);
}

clSeqCheckProfileThread::clSeqCheckProfileThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    p.m_debug = debug_flag;
    auto const [radius, param] = RingParameters();
    p.m_window = std::make_unique<clProfileWindow>();
    p.m_background = std::make_unique<clCommonBG>();
    p.m_ring = std::make_unique<nsProfile::cl2DMenuForCarDisp>(radius, param, p.m_debug);
    p.m_frame_anime = std::make_unique<clSpriteAnime>();
    p.m_frame_anime->setAnime(FRAME_ANIME, ANM_ONCE, 0, INTRO_FRAMES, 1);
    p.m_frame_anime->loadSprite();
    p.m_lamp = std::make_unique<clLampPack>();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
}

clSeqCheckProfileThread::~clSeqCheckProfileThread() {
    stPimpl& p = *m_pimpl;
    // The sprite is freed while its animation object exists; the parts after it go in the reverse
    // of their building order.
    p.m_frame_anime->freeSprite();
    p.m_lamp.reset();
    p.m_ring.reset();
    p.m_background.reset();
    p.m_window.reset();
}

nsProfile::cl2DMenuForCarDisp& clSeqCheckProfileThread::Ring() const { return *m_pimpl->m_ring; }

bool clSeqCheckProfileThread::IsDebug() const { return m_pimpl->m_debug; }

// Closes the gaps, puts the last driven car first and sorts the rest by plays, with ties going to
// the lower id; unused places at the end are 0. Example: cars 1, 2, 3, 4 with last car 4 and plays
// of 5, 5 and 9 for cars 1, 2 and 3. The swap gives 4, 2, 3, 1, the first sort 4, 3, 2, 1, and the
// tie between 2 and 1 ends in 4, 3, 1, 2.
std::array<int, 8> clSeqCheckProfileThread::LineUp(std::array<int, 8> const& shown, stGhostPinPlayerData const& record) {
    std::array<int, 8> cars{};
    int n = 0;
    for (int const car : shown) {
        if (car != 0) cars[static_cast<std::size_t>(n++)] = car;
    }
    int const last = record.m_history.m_car;
    // If the last car is not among those shown, the first shown car stays in front; the sorts
    // start at place 1 either way.
    for (int i = 0; i < n; ++i) {
        if (cars[static_cast<std::size_t>(i)] == last) {
            std::swap(cars[0], cars[static_cast<std::size_t>(i)]);
            break;
        }
    }
    if (n > 2) {
        auto const at = [&cars](int i) -> int& { return cars[static_cast<std::size_t>(i)]; };
        for (int i = 1; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (Plays(record, at(j)) > Plays(record, at(i))) std::swap(at(i), at(j));
            }
        }
        // This pass swaps only cars with equal counts, so the descending order from the pass above
        // is kept.
        for (int i = 1; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (Plays(record, at(j)) == Plays(record, at(i)) && at(j) < at(i)) std::swap(at(i), at(j));
            }
        }
    }
    return cars;
}

void clSeqCheckProfileThread::FirstDraw() {
    stPimpl& p = *m_pimpl;
    nsProfile::cl2DMenuForCarDisp& ring = *p.m_ring;
    stGhostPinPlayerData& record = ring.Record();
    clGame const* const game = clGame::getInstance();
    clGhostManager const* const store = clGhostManager::getInstance();
    if (game != nullptr && store != nullptr) {
        store->searchByPin(SeqOwnPinForStore(*game).data(), record);
    }
    std::array<int, 8> shown{};
    std::array<std::unique_ptr<clCarDisp2>, 8> displays;
    for (int i = 0; i < 8; ++i) {
        std::unique_ptr<clCarDisp2>& slot = ring.Car(i).CarSlot();
        if (slot != nullptr) {
            int const car = static_cast<int>(slot->GetParam().GetCarId());
            shown[static_cast<std::size_t>(i)] = car;
            if (Plays(record, car) > 0) {
                slot->ResetCarParts(clGame::UnpackParts(record.m_custom[static_cast<std::size_t>(car - 1)].m_dress));
            }
        }
        // The displays are taken out of the eight slots before one is put back; moving one
        // straight into an occupied slot would destroy the display there.
        displays[static_cast<std::size_t>(i)] = std::move(slot);
    }
    std::array<int, 8> const order = LineUp(shown, record);
    for (int i = 0; i < 8; ++i) {
        int const car = order[static_cast<std::size_t>(i)];
        for (int j = 0; j < 8 && car != 0; ++j) {
            // A display already moved is null, so two places with the same car id take two
            // different displays.
            if (shown[static_cast<std::size_t>(j)] == car && displays[static_cast<std::size_t>(j)] != nullptr) {
                ring.Car(i).CarSlot() = std::move(displays[static_cast<std::size_t>(j)]);
                break;
            }
        }
        nsProfile::clCarModel& model = ring.Car(i);
        if (car != 0 && Plays(record, car) > 0) {
            model.m_driven = true;
            model.m_shadow.SetDrawFlag(true);
            model.m_shadow.SetPolygonDraw(true);
        }
    }
    p.m_window->LoadPin();
}

void clSeqCheckProfileThread::Draw() {
    stPimpl& p = *m_pimpl;
    if (!m_first_draw_done) {
        m_first_draw_done = true;
        if (!p.m_debug) FirstDraw();
    }
    p.m_background->getSpriteManager()->draw(0, 0, 0, 0);
    p.m_background->Draw();
    p.m_ring->Draw();
    p.m_background->Draw();
    p.m_window->Draw();
    p.m_frame_anime->draw();
}

void clSeqCheckProfileThread::UpdateAll() {
    stPimpl& p = *m_pimpl;
    p.m_window->Update();
    p.m_background->Update();
    nsProfile::cl2DMenuForCarDisp& ring = *p.m_ring;
    nsPelnor::clViewerCamera& camera = ring.Frame().Camera();
    // Camera and cars are updated before the projection below, so the photo uses this frame's view
    // and position and does not trail by one.
    camera.Update();
    for (int i = 0; i < nsProfile::cl2DMenuForCarDisp::CARS; ++i) ring.Car(i).Update();
    // The photo stands over the first ring place, seen through the ring's camera.
    nsProfile::clCarModel const& first = ring.Car(0);
    clMatrix44f projection = clMatrix44f::Identity();
    CreatePerspectiveMatrix(&projection, clMenuCarDispFrame::FIELD_OF_VIEW,
                            static_cast<float>(SCREEN_W) / static_cast<float>(SCREEN_H),
                            nsProfile::cl2DMenuForCarDisp::NEAR_CLIP, clMenuCarDispFrame::FAR_CLIP);
    int const viewport[4] = {0, 0, SCREEN_W, SCREEN_H};
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // A result of 0 leaves the photo where it was. The projected y counts from the bottom edge and
    // the sprite's from the top, hence SCREEN_H - y: with a height of 720, y = 500 would give 220
    // before the lift.
    if (ProjectPosition(first.m_position[0] - first.m_csv_offset[0], first.m_position[1] - first.m_csv_offset[1],
                        first.m_position[2] - first.m_csv_offset[2], camera.m_view, projection, viewport, &x, &y,
                        &z) != 0) {
        ring.PhotoAnime().setPosition(x, static_cast<float>(SCREEN_H) - y - ring.AnimeLift());
    }
    ring.PhotoAnime().update();
    // Written each frame into whichever set is current, so the ring's two lights carry over when
    // the current set changes.
    if (clLightControl* const table = clLightControl::getInstance()) {
        int const set = table->getCurrentSet();
        table->setLight(set, 0, ring.Frame().OwnLight(0));
        table->setLight(set, 1, ring.Frame().OwnLight(1));
    }
    p.m_frame_anime->update();
    p.m_lamp->Update();
}

void clSeqCheckProfileThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clInputDevice const* const input = clInputDevice::getInstance();
    float const secondsPerFrame = nsScreenSteps::SecondsPerFrame();
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(VOICE_OPEN));
    for (;;) {
        // m_intro_done lets the loop start once; without it a later isBound could restart it.
        if (!p.m_intro_done && p.m_frame_anime->isBound()) {
            p.m_intro_done = true;
            p.m_frame_anime->setAnime(FRAME_ANIME, ANM_LOOP, LOOP_START, LOOP_FRAMES, 1);
        }
        p.m_remain -= secondsPerFrame;
        if (p.m_remain < 0.0f) {
            p.m_remain = 0.0f;
            break;
        }
        // Without an input device only the timer ends the screen.
        if (input != nullptr && input->getTrigger(clInputDevice::BUTTON_VIEW_CHANGE | clInputDevice::BUTTON_ACCEL,
                                                  clInputDevice::DEVICE_ALL)) {
            break;
        }
        UpdateAll();
        clFiber::Yield();
    }
    // Replaces the intro or the loop at once, even when a button comes during the intro.
    p.m_frame_anime->setAnime(FRAME_ANIME, ANM_ONCE, EXIT_START, EXIT_FRAMES, 1);
    if (!p.m_debug) {
        clGame::getInstance()->m_profile_shown = true;
        if (clFader* const fader = Fader()) {
            fader->setFade(1.0f, 0.0f, FADE_TIME, true);
            // UpdateAll goes on during the fade, so the exit animation runs under it and not after
            // it.
            while (fader->getFade() != fader->getTarget()) {
                UpdateAll();
                clFiber::Yield();
            }
        }
    }
    // Passes straight through if the fade outlasted the exit animation; in debug mode or without a
    // fader this is the only wait.
    while (!p.m_frame_anime->isBound()) {
        UpdateAll();
        clFiber::Yield();
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}
