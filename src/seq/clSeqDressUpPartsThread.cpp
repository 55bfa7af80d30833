/*
 * Runs the screen on which an awarded part is presented with three cars and the player keeps one
 * of them. The constructor picks the award row, reads that part's camera and motion values and
 * builds the widgets; Run then goes through Present, Choose and Decide in that order and sets the
 * next sequence. Frames pass through Step, which updates the widgets and ends the turn, while Draw
 * shows them. The turning cars live in the display, and Decide reads from it which car stands in
 * the centre and copies that car's parts into the player's own entry.
 */
#include "seq/clSeqDressUpPartsThread.h"

#include "audio/SNDInterface.h"
#include "audio/clAudioStreamManage.h"
#include "common/clCSVObject.h"
#include "common/clFader.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "effects/clCarDispInterface.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "seq/dress_up_parts/DressUpAwardRow.h"
#include "seq/dress_up_parts/cl2DMenuForCarDisp.h"
#include "seq/dress_up_parts/clCarMenu.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqMenuInput.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqSheet.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clCommonBG.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "seq/util/menu/dress_up/clDressUpTitle.h"
#include "seq/util/menu/dress_up/clEquipIcon.h"
#include "seq/util/menu/dress_up/clKiraKira.h"
#include "system/clApplication.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"

#include <algorithm>
#include <cmath>
#include <string>

using nsDressUpParts::cl2DMenuForCarDisp;
using nsDressUpParts::clCarMenu;

namespace {

constexpr char const* SEQ_PARAM_SHEET = "data/csv/load_csv/seq_param.csv";
constexpr char const* SEQ_CAMERA_SHEET = "data/csv/load_csv/seq_camera.csv";
constexpr int CAMERA_CELLS = 7;
constexpr float FADE_SECONDS = 0.5f;
constexpr float SECOND_UNITS = 60.0f;  // frame factors in one second
constexpr float FLY_IN_SHARE = 0.1f;   // of the fly-in offsets taken away per frame
constexpr int CENTRE = 1;

enum : int {
    SE_PARTS_GET = 16,
    SE_PARTS_EQUIP = 17,
    SE_PARTS_EQUIP_AFTER = 18,
    SE_DRIVE_OFF = 22,
    VOICE_TITLE = 165,
    VOICE_KEPT_AWARD = 175,
    VOICE_KEPT_OTHER = 176,
    GUIDE_LEFT = 200,
    GUIDE_RIGHT = 220,
};
// The voice of each part kind once the title stands (wheel, vinyl, aero, bonnet, fin, wing).
constexpr int KIND_VOICE[GET_PARTS_TYPE_COUNT] = {168, 169, 166, 171, 167, 170};
// The first frame of each kind's sparkle; each plays 240 frames.
constexpr int SPARKLE_START[GET_PARTS_TYPE_COUNT] = {1, 240, 240, 480, 960, 720};
constexpr int SPARKLE_FRAMES = 240;
// The title's segments after its appearance: settle, idle loop, decided loop, leave.
constexpr int TITLE_SETTLE_START = 160;
constexpr int TITLE_SETTLE_FRAMES = 20;
constexpr int TITLE_IDLE_START = 180;
constexpr int TITLE_IDLE_FRAMES = 60;
constexpr int TITLE_DECIDED_START = 300;
constexpr int TITLE_DECIDED_FRAMES = 60;
constexpr int TITLE_LEAVE_START = 350;
constexpr int TITLE_LEAVE_FRAMES = 60;

clFader* ScreenFader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

// Wraps a single step past either end, -1 to 2 and 3 to 0; Choose moves the cursor by at most one
// before calling it.
int WrapPlace(int const cursor) { return cursor < 0 ? 2 : (cursor > 2 ? 0 : cursor); }

// `count` cells from the right of a found cell into `out`; a missing key leaves `out` alone.
template <std::size_t N>
void ReadCells(stSeqSheetCell const& cell, unsigned rowOffset, std::array<float, N>& out) {
    if (cell.sheet == nullptr) return;
    for (std::size_t k = 0; k < N; ++k) {
        out[k] = cell.sheet->getCellFloat(cell.column + static_cast<unsigned>(k), cell.row + rowOffset);
    }
}

}  // namespace

struct clSeqDressUpPartsThread::stPimpl {
    int m_mode = 0;
    char const* m_kind_name = "wheel";
    bool m_notice = false;
    bool m_stream_ready = false;
    float m_time = CHOICE_SECONDS;  // s left to choose
    enGetPartsType m_kind = GET_PARTS_WHEEL;
    // Counts from 1; the parts table, the title and the display take the row minus 1. Without a
    // play state row 1 stays.
    int m_row = 1;
    stDressUpCarParam m_param = drsup_car_param;
    std::unique_ptr<clOperationManual> m_manual;
    std::unique_ptr<clCommonBG> m_background;
    std::unique_ptr<clDressUpTitle> m_title;
    std::unique_ptr<clKiraKira> m_sparkle;
    std::unique_ptr<clLampPack> m_lamp;
    std::unique_ptr<cl2DMenuForCarDisp> m_display;
    std::unique_ptr<clTimeCount> m_time_count;
};

clFiber* CreateDressUpParts() { return CreateScreen<clSeqDressUpPartsThread>(clSeqDressUpPartsThread::NAME); }

int SeqDressUpParts() { return RunScreen<clSeqDressUpPartsThread>(clSeqDressUpPartsThread::NAME); }

stDressUpCarParam clSeqDressUpPartsThread::ReadCarParam(enGetPartsType const kind) {
    // Starts from the defaults, so a sheet or key that is missing leaves its own values as they
    // were and does not disturb the others.
    stDressUpCarParam param = drsup_car_param;
    std::string const word = DressUpKindWord(kind);
    stSeqSheetCell const places =
        FindSeqSheetCell(SEQ_CAMERA_SHEET, "<<camera_data>>", "<<end_camera_data>>", "Dress Up Parts " + word + " Left", "POS_X");
    // Only the Left row is looked up; centre and right are taken as the two rows directly beneath
    // it, so the sheet must keep these three together in that order.
    ReadCells(places, 0, param.camera_left);
    ReadCells(places, 1, param.camera_center);
    ReadCells(places, 2, param.camera_right);

    stSeqSheetCell const screen = FindSeqSheetCell(SEQ_PARAM_SHEET, "<<param_data>>", "<<end_param_data>>", "Dress Up", "turn speed");
    // The test cannot be dropped although ReadCells has its own: with no sheet the eight zeros in
    // cells would overwrite the defaults.
    if (screen.sheet != nullptr) {
        std::array<float, 8> cells{};
        ReadCells(screen, 0, cells);
        param.turn_speed = cells[0];
        param.setting_a = static_cast<std::int32_t>(std::trunc(cells[1]));
        param.setting_b = cells[2];
        param.spin_step = cells[3];
        param.spin_step_growth = cells[4];
        param.spin_step_limit = cells[5];
        param.launch_speed = cells[6];
        param.launch_acceleration = cells[7];
    }

    stSeqSheetCell const award =
        FindSeqSheetCell(SEQ_CAMERA_SHEET, "<<camera_data>>", "<<end_camera_data>>", "Dress Up Parts " + word + " Get", "POS_X");
    ReadCells(award, 0, param.camera_award);
    return param;
}

clSeqDressUpPartsThread::clSeqDressUpPartsThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    if (clGame* const game = clGame::getInstance()) {
        // The row is settled first, because kind, settings, title and display follow from it; it
        // is noted in the play state as well.
        p.m_row = ChooseDressUpAwardRow(*game).row;
        game->m_dressup_progress = p.m_row;
    }
    stGetPartsData const* const award = GetPartsData(p.m_row - 1);
    int const kind = award != nullptr ? static_cast<int>(award->kind) : 0;
    // A missing award becomes kind 0, the wheel, and a kind outside the range is pulled into it,
    // since the value is used as an index into the voice, sparkle and name tables.
    p.m_kind = static_cast<enGetPartsType>(std::clamp(kind, 0, GET_PARTS_TYPE_COUNT - 1));
    static char const* const KIND_NAMES[GET_PARTS_TYPE_COUNT] = {"wheel", "vinyl", "aero", "bonnet", "fin", "wing"};
    p.m_kind_name = KIND_NAMES[p.m_kind];
    p.m_param = ReadCarParam(p.m_kind);

    p.m_manual = std::make_unique<clOperationManual>();
    p.m_background = std::make_unique<clCommonBG>();
    p.m_title = std::make_unique<clDressUpTitle>(p.m_kind, p.m_row - 1);
    p.m_sparkle = std::make_unique<clKiraKira>();
    p.m_display = std::make_unique<cl2DMenuForCarDisp>(p.m_mode, p.m_kind, p.m_param, p.m_row - 1);
    p.m_time_count = std::make_unique<clTimeCount>(static_cast<int>(CHOICE_SECONDS), true);
    p.m_lamp = std::make_unique<clLampPack>();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
}

clSeqDressUpPartsThread::~clSeqDressUpPartsThread() {
    stPimpl& p = *m_pimpl;
    // Killed before its fade-out ended, the screen must not leave the next one covered.
    if (clFader* const fader = ScreenFader()) fader->setFade(0.0f, 1.0f, 0.0f, true);
    // Taken down in the exact reverse of the order in which they were built. The members are
    // declared in a different order, so implicit destruction would take the time count and the
    // display before the lamps.
    p.m_lamp.reset();
    p.m_time_count.reset();
    p.m_display.reset();
    p.m_sparkle.reset();
    p.m_title.reset();
    p.m_background.reset();
    p.m_manual.reset();
}

int clSeqDressUpPartsThread::Row() const { return m_pimpl->m_row; }
enGetPartsType clSeqDressUpPartsThread::Kind() const { return m_pimpl->m_kind; }
float clSeqDressUpPartsThread::RemainingSeconds() const { return m_pimpl->m_time; }
cl2DMenuForCarDisp& clSeqDressUpPartsThread::Display() const { return *m_pimpl->m_display; }

void clSeqDressUpPartsThread::Draw() {
    stPimpl& p = *m_pimpl;
    // The music is readied once, on the first draw, and left waiting; Present starts it when the
    // fade-in is over.
    if (!p.m_stream_ready) {
        nsAudio::SNDStreamReady(BGM_AWARD, nsAudio::SND_READY_WAIT_GO);
        p.m_stream_ready = true;
    }
    p.m_background->getSpriteManager()->draw(0, 0, 0, 0);
    p.m_background->Draw();
    // The icons go first: drawing one records where its marker stands, and the display places
    // each car under its icon's marker.
    for (int record = 0; record < cl2DMenuForCarDisp::PLACES; ++record) {
        p.m_display->Car(record).Icon().Draw();
    }
    p.m_display->Draw();
    p.m_manual->Draw();
    p.m_title->Draw();
    p.m_sparkle->Draw();
    p.m_time_count->Draw();
}

// The flag only decides whether the time display is updated in this frame. The seconds themselves
// are taken off in Choose.
void clSeqDressUpPartsThread::Step(bool const countdown) {
    stPimpl& p = *m_pimpl;
    if (countdown) p.m_time_count->Update();
    p.m_background->Update();
    p.m_display->Update();
    p.m_manual->Update();
    p.m_title->Update();
    p.m_sparkle->Update();
    p.m_lamp->Update();
    nsScreenSteps::PublishJoinState(JOIN_STATE);
    clFiber::Yield();
}

template <typename Done>
void clSeqDressUpPartsThread::StepUntil(bool const countdown, Done&& done) {
    // The condition is asked before each frame, so one that already holds costs no frame. It may
    // keep a running sum, as it is called once per frame.
    while (!done()) {
        Step(countdown);
    }
}

void clSeqDressUpPartsThread::SetCentreHighlight() {
    cl2DMenuForCarDisp& display = *m_pimpl->m_display;
    for (int record = 0; record < cl2DMenuForCarDisp::PLACES; ++record) {
        display.Car(record).m_highlighted = display.Car(record).Place() == CENTRE;
    }
}

// Lighting and shadow, the fade-in, the sparkle, the title and the cars' arrival.
void clSeqDressUpPartsThread::Present() {
    stPimpl& p = *m_pimpl;
    cl2DMenuForCarDisp& display = *p.m_display;
    display.InitLight();
    if (clLightControl* const lights = clLightControl::getInstance()) {
        lights->setLighting(lights->getCurrentSet(), true);
    }
    if (clShadowManager* const shadows = clShadowManager::getInstance()) {
        shadows->SetLightVector(0, clVector3f(0.0f, 1.0f, 0.0f));
        display.m_shadow = shadows->CreateShadow("");
        display.m_shadow.SetDrawFlag(true);
        display.m_shadow.SetPolygonDraw(true);
        display.m_shadow.SetPolyScale(display.m_shadow_scale[0], display.m_shadow_scale[1]);
    }
    SetCentreHighlight();

    clFader* const fader = ScreenFader();
    if (fader != nullptr) fader->setFade(0.0f, 1.0f, FADE_SECONDS, true);
    StepUntil(false, [fader] { return fader == nullptr || fader->getFade() == fader->getTarget(); });

    nsAudio::SNDStreamGo(0);
    nsScreenSteps::Play(SE_PARTS_GET);
    p.m_sparkle->getAnime()->setAnime(ANM_VANISH, SPARKLE_START[p.m_kind], SPARKLE_FRAMES, 1);
    // Waits about a second by adding up frame factors to 60: at a factor of 1 that takes 60
    // frames, at a factor of 2 it takes 30.
    float waited = 0.0f;
    StepUntil(false, [&waited] {
        bool const done = waited >= SECOND_UNITS;
        waited += clAppSystem::CurrentFramePer();
        return done;
    });

    nsScreenSteps::Play(VOICE_TITLE);
    p.m_title->AppearFirst();
    clSpriteAnime& title = *p.m_title->getAnime();
    StepUntil(false, [&title] { return title.isBound(); });
    title.setAnime(ANM_HOLD, TITLE_SETTLE_START, TITLE_SETTLE_FRAMES, 1);
    nsScreenSteps::Play(KIND_VOICE[p.m_kind]);

    for (int record = 0; record < cl2DMenuForCarDisp::PLACES; ++record) {
        display.Car(record).m_highlighted = true;
        display.Car(record).Icon().AppearFirst();
    }
    p.m_manual->Start();
    std::array<float, 6>& flyIn = display.Car(1).m_fly_in;
    while (!title.isBound()) {
        // Each frame takes a tenth off what is left, so 10 becomes 9, then 8.1: fast at first and
        // then slowing. The offsets approach 0 without reaching it, so the end of the title's
        // segment closes the loop, not their value.
        for (float& offset : flyIn) offset -= FLY_IN_SHARE * offset;
        Step(true);
    }

    title.setAnime(ANM_LOOP, TITLE_IDLE_START, TITLE_IDLE_FRAMES, 1);
    StepUntil(true, [&p] { return p.m_manual->CheckAnimeEnd(); });
    p.m_manual->SetAnime(ANM_LOOP, clOperationManual::IDLE_START, clOperationManual::IDLE_FRAMES);
    // Menu input is opened only after the guide has finished appearing, with the choice about to
    // begin; Decide closes it again as its first step.
    SeqEnableMenuInput(true);
    p.m_time_count->AppearFirst();
}

// The ten seconds of choice: each wheel step moves the cars one place and locks the wheel out for
// about 20 frames; the pedal, or the time running out, ends it.
void clSeqDressUpPartsThread::Choose() {
    stPimpl& p = *m_pimpl;
    cl2DMenuForCarDisp& display = *p.m_display;
    // The cursor is the record of the car to stand in the centre, not a place on the screen. The
    // other variable remembers the last cursor handled, so that a voice starts on a change and not
    // on every frame.
    int cursor = 1;
    int announced = 1;
    bool locked = false;
    bool justTurned = false;
    float lockTimer = TURN_LOCK_FRAMES;
    int shown = static_cast<int>(p.m_time);
    float const secondsPerFrame = nsScreenSteps::SecondsPerFrame();
    while (true) {
        p.m_time -= secondsPerFrame;
        // The number changes only with the whole second. The cast cuts toward zero, so 9.98 shows
        // 9, and just below zero it still gives 0 and no negative number is shown.
        if (static_cast<int>(p.m_time) != shown) {
            shown = static_cast<int>(p.m_time);
            if (shown < clTimeCount::WARNING_FROM) nsScreenSteps::Play(nsScreenSteps::LAST_SECONDS_TICK);
            p.m_time_count->Change(shown);
        }
        // While the wheel is locked neither the pedal nor the end of the time is looked at, so a
        // decision cannot fall in the middle of a turn; a time-out then takes effect after the
        // lock is released.
        if (locked) {
            if (justTurned) {
                // Follows the turn's nonzero call with a zero on the next pass, so one wheel step
                // hands the display a direction once.
                display.Change(0);
                justTurned = false;
            }
            lockTimer -= clAppSystem::CurrentFramePer();
            if (lockTimer < 0.0f) {
                lockTimer = TURN_LOCK_FRAMES;
                locked = false;
            }
        } else if (SeqAccelPressed()) {
            return;
        } else if (p.m_time < 0.0f) {
            p.m_time = 0.0f;
            return;
        } else {
            int const step = SeqCursorStep();
            if (step != 0) {
                // The cars move against the cursor, so that the cursor names the car record in the centre.
                cursor += step < 0 ? -1 : 1;
                // A step of -1 from cursor 1 makes the cursor 0 and passes +1 to the cars.
                display.Change(step < 0 ? +1 : -1);
                p.m_manual->Change(step < 0 ? GUIDE_LEFT : GUIDE_RIGHT);
                locked = true;
                justTurned = true;
            }
        }
        // Comes before the voice lookup, which uses the cursor as an index: a step of -1 from 0
        // gives -1 and must become 2 first.
        cursor = WrapPlace(cursor);
        if (cursor != announced) {
            nsScreenSteps::Restart(voice_id[static_cast<std::size_t>(cursor)]);
            announced = cursor;
        }
        Step(true);
    }
}

// The centre car's parts become the own entry's; the title flares, the camera closes in and the
// kept car drives off in the part's smoke.
void clSeqDressUpPartsThread::Decide() {
    stPimpl& p = *m_pimpl;
    cl2DMenuForCarDisp& display = *p.m_display;
    SeqEnableMenuInput(false);
    nsAudio::SNDStreamReady(BGM_DECIDED, nsAudio::SND_READY_WAIT_GO);
    Step(false);
    nsAudio::SNDStreamGo(0);

    display.m_zoom = true;
    clGame* const game = clGame::getInstance();
    for (int record = 0; record < cl2DMenuForCarDisp::PLACES; ++record) {
        clCarMenu& car = display.Car(record);
        // The place is recorded for every car, but parts are written only from the centre one, and
        // only if the player has an entry that can be written. This happens before the closing
        // animations, so the result does not wait for them.
        car.m_slot = car.Place();
        if (car.m_slot == CENTRE && car.Car() != nullptr && game != nullptr) {
            stCarParts const parts = car.Car()->GetParam().GetParts();
            if (stGamePlayer* const own = SeqOwnEntryForWrite(*game)) clGame::SetStGamePlayerParts(own, parts);
        }
        car.m_decided = true;
        car.Icon().Decide();
    }
    p.m_manual->Decide();
    p.m_title->Decide();
    p.m_time_count->Decide();
    // Choice 1 counts as taking the award and brings the two equip sounds, one now and one when
    // the title's animation is over; another choice has just its voice.
    bool const award = display.m_choice == 1;
    if (award) {
        nsScreenSteps::Play(VOICE_KEPT_AWARD);
        nsScreenSteps::Play(SE_PARTS_EQUIP);
    } else {
        nsScreenSteps::Play(VOICE_KEPT_OTHER);
    }
    clSpriteAnime& title = *p.m_title->getAnime();
    StepUntil(true, [&title] { return title.isBound(); });
    if (award) nsScreenSteps::Play(SE_PARTS_EQUIP_AFTER);
    title.setAnime(ANM_LOOP, TITLE_DECIDED_START, TITLE_DECIDED_FRAMES, 1);
    SetCentreHighlight();

    float waited = 0.0f;
    StepUntil(false, [&waited] {
        bool const done = waited >= SECOND_UNITS;
        waited += clAppSystem::CurrentFramePer();
        return done;
    });
    Step(true);

    title.setAnime(ANM_HOLD, TITLE_LEAVE_START, TITLE_LEAVE_FRAMES, 1);
    nsScreenSteps::Play(SE_DRIVE_OFF);
    bool first = true;
    while (!title.isBound()) {
        // Looks up which record stands in the centre for the display's current selection; the
        // record number alone does not tell, as the cars change places.
        int const record = cl2DMenuForCarDisp::car_index_arr[static_cast<std::size_t>(display.m_selection)][CENTRE];
        clCarMenu& kept = display.Car(record);
        kept.LaunchCar();
        // The smoke takes the car's matrix once, in the first frame that has a car, so it stays
        // near the starting point instead of following the car.
        if (first && kept.Car() != nullptr) {
            display.m_billboard_matrix = kept.Car()->GetMatrix();
            display.m_billboard_on = true;
            first = false;
        }
        Step(false);
    }

    // Leaves the picture covered; the destructor puts the fader back to 1 for the next screen.
    clFader* const fader = ScreenFader();
    if (fader != nullptr) fader->setFade(1.0f, 0.0f, FADE_SECONDS, true);
    StepUntil(false, [fader] { return fader == nullptr || fader->getFade() == fader->getTarget(); });
}

void clSeqDressUpPartsThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    Present();
    Choose();
    Decide();
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}
