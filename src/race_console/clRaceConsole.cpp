/*
 * Conducts the race HUD. Each Update takes one snapshot of the game's records, compares it with
 * the values last seen and turns the differences into voices, animations and widget calls. The
 * race passes from the ready display to the race proper and ends with SetGoal or SetTimeUp, called
 * from outside; m_goal decides whether UpdateRace or UpdateGoal runs. Draw picks what is visible
 * from the flags Update leaves behind, and on its first call also readies the race music. An
 * attract replay follows the same path without sound.
 */
#include "race_console/clRaceConsole.h"

#include "audio/SNDInterface.h"
#include "common/Rand.h"
#include "common/clConfig.h"
#include "common/clMenuParamSheet.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "race_console/HudAnime.h"
#include "race_console/clAttractRivalMarkerFrontManager.h"
#include "race_console/clFotavi_Pos.h"
#include "race_console/clLastSpurtKeep.h"
#include "race_console/clLastSpurtPush.h"
#include "race_console/clNitroManager.h"
#include "race_console/clRaceFinish.h"
#include "race_console/clRaceFinishPosition.h"
#include "race_console/clRaceReady.h"
#include "race_console/clRemainFt.h"
#include "race_console/clRemainKiloMeter.h"
#include "race_console/clRemainMile.h"
#include "race_console/clRivalMarkerBackManager.h"
#include "race_console/clRivalMarkerFrontManager.h"
#include "race_console/clSign2D.h"
#include "race_console/clTachoMeter.h"
#include "race_console/clTimeUpCount.h"

#include <algorithm>
#include <limits>

using namespace nsRaceConsole;

namespace {

constexpr float FEET_PER_METRE = 3.28084f;
constexpr double MILES_PER_METRE = 0.000621;
constexpr float FEET_COUNTDOWN_FEET = 1600.0f;  // the feet countdown shows from here to the goal
constexpr int BANNER_FRAMES = 180;

bool Attract() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_attract_replay;
}

// "USE_RACE_SOUND": on unless the configuration read says otherwise.
bool UseRaceSound() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_RACE_SOUND;
}

void Play(int oneshot) {
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(oneshot));
}

bool Playing(int oneshot) {
    return nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(oneshot));
}

// Truncates to whole metres before converting, then again to whole miles: 1611 m gives 1.0004 and
// so 1, while 1610 m gives 0.9998 and so 0.
int WholeMiles(float metres) {
    return SaturatedTruncate(static_cast<double>(SaturatedTruncate(metres)) * MILES_PER_METRE);
}

}  // namespace

// The play state's copies of the engine's records; an empty record without a play state.
struct clRaceConsole::stReadings {
    float rest = 0.0f;                              // s
    // The largest float stands for "far away", so a missing record can never look close to the
    // goal.
    float own = std::numeric_limits<float>::max();  // m to the goal
    float ownFeet = std::numeric_limits<float>::max();
    float entry[VEHICLE_IDS];                       // m to the goal per vehicle id
    bool inUse[VEHICLE_IDS] = {};
    int ownEntry = 0;
    int ahead = 0;
    int gear = 0;
    int nitro = 0;
    int sign = 0;
    int rank = 0;
    int course = enGameCourseId_Chicago;
    bool attract = false;
    bool attractMarker = false;
    bool kilometres = false;

    static stReadings Read() {
        stReadings r;
        // An array member cannot be given this value for all its elements by a short initializer,
        // so it is filled here, before the early return.
        std::fill(std::begin(r.entry), std::end(r.entry), std::numeric_limits<float>::max());
        r.kilometres = KilometreUnit();
        clGame const* const game = clGame::getInstance();
        if (game == nullptr) return r;
        r.rest = game->m_info_play.fRestTime;
        r.own = game->m_info_play.fGoalDistance;
        // While the distance is still the largest float this product overflows to infinity, which
        // the nearness tests also take as far away.
        r.ownFeet = r.own * FEET_PER_METRE;
        // Bounded by the smaller count so that neither these arrays nor the game's entries are
        // overrun.
        for (int i = 0; i < std::min(VEHICLE_IDS, clGame::ENTRY_COUNT); ++i) {
            r.entry[i] = game->m_info_play.fDistance[i];
            r.inUse[i] = clGame::GetStGamePlayer(&game->m_entry[static_cast<std::size_t>(i)]) != 0;
        }
        r.ownEntry = game->m_own_pcb;
        r.ahead = game->m_info_rival.nAhead;
        r.gear = game->m_info_meter.nGear;
        r.nitro = game->m_info_meter.bNitroOn;
        r.sign = game->m_info_sign.nSign;
        r.rank = game->m_play_result.nRank;
        r.course = game->m_course;
        r.attract = game->m_attract_replay;
        r.attractMarker = game->m_attract_marker;
        return r;
    }
};

// Reports 1 once per change and overwrites the stored value in the same step, so a caller that
// needs the old value must copy it first.
int clRaceConsole::Check2DInfoParam(int value, int* stored) {
    if (value == *stored) return 0;
    *stored = value;
    return 1;
}

int clRaceConsole::RaceBgm(int course, int alternation) {
    int const c = std::clamp(course - 1, 0, 3);
    // Each course owns two neighbouring tracks: course 3 with alternation 1 gives 2 * 2 + 1 = 5.
    // An alternation of 0 or 1 stays within the course's pair; the clamp only keeps the index
    // inside the table.
    return RACE_BGM[static_cast<std::size_t>(std::clamp(2 * c + alternation, 0, 7))];
}

clRaceConsole::clRaceConsole() {
    // Read before the widgets are built, since several start from the current course, gear and
    // position.
    stReadings const r = stReadings::Read();
    m_nitro = std::make_unique<clNitroManager>();
    m_ready = std::make_unique<clRaceReady>(r.course);
    m_meter = std::make_unique<clTachoMeter>(r.gear);
    m_position = std::make_unique<clFotavi_Pos>(r.ahead);
    m_feet = std::make_unique<clRemainFt>();
    m_finish = std::make_unique<clRaceFinish>();
    m_finish_position = std::make_unique<clRaceFinishPosition>();
    m_sign = std::make_unique<clSign2D>();
    m_mile = std::make_unique<clRemainMile>();
    m_kilo = std::make_unique<clRemainKiloMeter>();
    m_time = std::make_unique<clTimeUpCount>();
    m_keep = std::make_unique<clLastSpurtKeep>();
    m_push = std::make_unique<clLastSpurtPush>();
    m_front_markers = std::make_unique<clRivalMarkerFrontManager>();
    m_attract_front_markers = std::make_unique<clAttractRivalMarkerFrontManager>();
    m_back_markers = std::make_unique<clRivalMarkerBackManager>();
    ReadConfiguration();
    // Seeded with the values the widgets were built from, so the first Update does not take them
    // for a change and animate it.
    m_last_rank = r.ahead;
    m_last_gear = r.gear;
    // The engine leaves the largest float until it fills its record: saturate, never truncate it raw.
    m_last_metres = SaturatedTruncate(r.own);
    m_last_miles = WholeMiles(r.own);
}

// Defined where the widget types are complete, which std::unique_ptr needs to delete them.
clRaceConsole::~clRaceConsole() = default;

void clRaceConsole::ReadConfiguration() {
    clMenuParamSheet const sheet;
    int const voices = sheet.row("RaceReadyVoice");
    char const* const titles[3] = {"voice_ready_frame", "voice_set_frame", "voice_go_frame"};
    for (int i = 0; i < 3; ++i) {
        int const column = sheet.column(titles[i]);
        // A missing row or column leaves the value the member already has.
        if (voices >= 0 && column >= 0) m_voice_frame[i] = sheet.cellInt(column, voices);
    }
    int const line = sheet.row("race_console");
    int const column = sheet.column("spurt_feet");
    if (line >= 0 && column >= 0) m_spurt_feet = sheet.cellInt(column, line);
    // The sheet can shorten the last spurt but not start it earlier than the default distance.
    m_spurt_feet = std::clamp(m_spurt_feet, 0, SPURT_FEET_DEFAULT);
}

int clRaceConsole::GetVoiceFrame(int voice) const {
    return m_voice_frame[std::clamp(voice, 0, 2)];
}

void clRaceConsole::StartReadySet() {
    m_ready_active = true;
    // An attract replay never draws the ready display, so its city intro stays silent: it would
    // only speak the course sounds over the replay.
    if (!Attract()) m_ready->SetAnime();
}

void clRaceConsole::SetTimeUp() {
    // An attract replay shows the time up but keeps quiet.
    if (!Attract()) Play(TIME_UP_VOICE);
    // Takes the rest of the HUD off the screen; Draw shows the time widget regardless of this
    // flag.
    m_hud_visible = false;
    m_time_up = true;
    m_time->TimeUp();
}

void clRaceConsole::SetGoal() {
    if (!Attract()) {
        // The stream is readied before it is started, and it plays the finish music from here on.
        nsAudio::SNDStreamReady(FINISH_MUSIC, static_cast<nsAudio::emSndReadyType>(0));
        nsAudio::SNDStreamGo(0);
        Play(GOAL_VOICE);
    }
    // From the next Update on UpdateRace no longer runs, so gear, position, sign and nitro changes
    // stop reaching the widgets.
    m_goal = true;
    m_finish->Goal();
    m_meter->Goal();
    m_position->Goal();
    m_feet->Goal();
    m_nitro->Goal();
}

void clRaceConsole::SetGoalResultPosition() {
    m_finish_position->Goal();
}

// The shown flags come first because a banner that was never started has an animation state that
// means nothing here.
bool clRaceConsole::BannerPlaying() const {
    return (m_push_shown && !m_push->getAnime()->isBound()) || (m_keep_shown && !m_keep->getAnime()->isBound());
}

// Not the opposite of BannerPlaying: before any banner has been shown both return false.
bool clRaceConsole::BannerEnded() const {
    if (m_push_shown) return m_push->getAnime()->isBound();
    if (m_keep_shown) return m_keep->getAnime()->isBound();
    return false;
}

// Starts the last spurt once per race, when the own car or any other entry in use comes within
// m_spurt_feet of the goal. With 1000 feet configured, 304 m (997 feet) starts it and 305 m (1001
// feet) does not yet.
void clRaceConsole::UpdateLastSpurt(stReadings const& r) {
    if (r.attract || m_time_up || m_last_spurt) return;
    float const spurt = static_cast<float>(m_spurt_feet);
    // The own distance counts on its own too: a player racing alone still gets the last spurt.
    bool near = spurt > r.ownFeet;
    for (int i = 0; i < VEHICLE_IDS && !near; ++i) {
        near = r.inUse[i] && i != r.ownEntry && spurt > r.entry[i] * FEET_PER_METRE;
    }
    if (!near) return;
    m_last_spurt = true;
    // Cars ahead call for the push banner, which has a second voice that Update plays after the
    // first; a leader gets the keep banner with a single voice.
    if (r.ahead > 0) {
        m_push_shown = true;
        m_push_follow_up = true;
        Play(PUSH_VOICE);
        m_push->getAnime()->setAnime(4, 0, BANNER_FRAMES, 1);
    } else {
        m_keep_shown = true;
        Play(KEEP_VOICE);
        m_keep->getAnime()->setAnime(4, 0, BANNER_FRAMES, 1);
    }
    // Makes room for the banner; UpdateDistance brings the readout back after it ends.
    m_readout_visible = false;
}

void clRaceConsole::UpdateDistance(stReadings const& r) {
    int const m = SaturatedTruncate(r.own);
    // Nothing below runs until the whole-metre value changes, so the readout returns with the
    // first new metre after the banner, not on the very frame it ends.
    if (m == std::max(m_last_metres, 0)) return;
    m_last_metres = m;
    if (m_last_spurt && BannerEnded()) {
        // Below 1600 feet the feet countdown joins in. Its flag lets the appearing animation start
        // only once.
        if (r.ownFeet < FEET_COUNTDOWN_FEET && !m_feet_shown) {
            m_feet_shown = true;
            m_feet->SetAnime(6, 0, 30);
        }
        m_readout_visible = true;
    }
}

// Calls out a mile mark when the whole miles left drop. Going from 2 to 1 means the 2-mile mark
// has just been passed, so the old value p is the one shown. Only marks 1 to 5 count.
void clRaceConsole::UpdateMileCallOut(stReadings const& r) {
    if (r.kilometres || m_time_up) return;
    int const miles = WholeMiles(r.own);
    int const p = std::max(m_last_miles, 0);
    if (p >= 1 && p <= 5 && p > miles && m_readout_visible) {
        if (!r.attract) Play(DISTANCE_CHIME);
        m_mile->SetAnime(4, 380, 10, p);
    }
    // Stored even when nothing was shown, so a mark passed while the readout was hidden is not
    // called out late.
    m_last_miles = miles;
}

void clRaceConsole::UpdateGoal(stReadings const& r) {
    m_finish->Update();
    m_finish_position->Update();
    // The finish voice waits for the goal voice to end, then is chosen once.
    if (m_finish_voice || Playing(GOAL_VOICE)) return;
    // A rank above 0 draws from the upper part of the table and rank 0 from the lower. The clamp
    // caps the index at 3, whichever way Rand::Get treats its upper bound.
    int const k = std::clamp(r.rank > 0 ? Rand::Get(2, 4) : Rand::Get(0, 2), 0, 3);
    if (!r.attract) Play(FINISH_VOICE[static_cast<std::size_t>(k)]);
    m_finish_voice = true;
}

// Speaks each voice once, when the ready display reaches its frame. With frames 10, 40 and 70,
// frame 40 skips the first voice because 10 is no longer above the last frame spoken, and plays
// the second. The frames must therefore rise: of two voices on the same frame only the first is
// heard.
void clRaceConsole::UpdateReadyVoices(bool attract) {
    int const voices[3] = {READY_VOICE, SET_VOICE, GO_VOICE};
    for (int i = 0; i < 3; ++i) {
        int const f = m_ready->GetSoundFrame();
        if (f >= m_voice_frame[i] && m_voice_frame[i] > m_last_voice_frame) {
            m_last_voice_frame = m_voice_frame[i];
            if (!attract) Play(voices[i]);
            // Go also starts the race music, which the first Draw has readied.
            if (voices[i] == GO_VOICE && UseRaceSound() && !attract) nsAudio::SNDStreamGo(0);
        }
    }
}

void clRaceConsole::UpdateRace(stReadings const& r) {
    bool const kilometres = r.kilometres;
    if (Check2DInfoParam(r.sign, &m_last_sign) != 0) m_sign->SetSign(r.sign);
    if (Check2DInfoParam(r.gear, &m_last_gear) != 0) m_meter->ChangeGear(r.gear);
    if (m_ready_active) {
        UpdateReadyVoices(r.attract);
        // No animation before the start: the numeral is swapped in place.
        if (Check2DInfoParam(r.ahead, &m_last_rank) != 0) m_position->ReadyReplaceImage(r.ahead);
        // Both conditions are needed: the display stays until the go frame has passed and its
        // animation has ended, so no voice is cut off.
        if (m_ready->GetSoundFrame() > m_voice_frame[2] && m_ready->CheckAnimeEnd()) m_ready_active = false;
        m_ready->Update();
        if (kilometres) m_kilo->UpdateReady();
    } else {
        if (kilometres) m_kilo->UpdateKilo(m_readout_visible);
        // Copied first because the check overwrites m_last_rank, and the direction of the change
        // needs the old count.
        int const before = m_last_rank;
        if (Check2DInfoParam(r.ahead, &m_last_rank) != 0) {
            // More cars ahead means a place lost: from 2 to 3 slides down, from 3 to 2 slides up.
            if (r.ahead > before) {
                m_position->DownRank(r.ahead);
            } else {
                m_position->UpRank(r.ahead);
            }
        }
    }
    if (!r.attract && !m_time_up) m_sign->Update();
    if (kilometres) {
        m_kilo->Update();
    } else {
        m_mile->Update();
    }
    if (r.nitro != m_nitro_state) {
        // The old state decides: leaving 0 starts a burn and leaving 1 ends it. The new state is
        // stored in either case, so each change acts once.
        if (m_nitro_state == 0) {
            m_nitro->StartNitro();
        } else if (m_nitro_state == 1) {
            m_nitro->EndNitro();
        }
        m_nitro_state = r.nitro;
    }
}

void clRaceConsole::UpdateFeet() {
    if (!m_feet_shown) return;
    // The loop layout depends on GetDigit, so it is set again when that value changes and once
    // more when the appearing animation gives way to the loop.
    if (Check2DInfoParam(m_feet->GetDigit(), &m_last_feet_layout) != 0) m_feet->SetLoopAnime(m_last_feet_layout);
    if (m_feet->CheckAppearAnimeEnd()) m_feet->SetLoopAnime(m_feet->GetDigit());
    m_feet->Update();
}

void clRaceConsole::Update() {
    stReadings const r = stReadings::Read();
    UpdateLastSpurt(r);
    // Polled each frame so that the second push voice follows the first instead of overlapping it.
    if (m_push_follow_up && !Playing(PUSH_VOICE)) {
        Play(PUSH_FOLLOW_UP_VOICE);
        m_push_follow_up = false;
    }
    // Whole seconds only: 12.9 s is passed on as 12, and the widget is told when the number
    // changes. A negative rest is held to 0.
    int const rest = SaturatedTruncate(r.rest);
    if (rest != m_last_rest) {
        m_last_rest = std::max(rest, 0);
        m_time->SetTime(m_last_rest);
    }
    UpdateDistance(r);
    // Placed between its neighbours on purpose: it overrides what UpdateDistance may have shown,
    // and the mile call-out after it reads the flag.
    if (BannerPlaying()) m_readout_visible = false;
    UpdateMileCallOut(r);
    if (m_goal) {
        UpdateGoal(r);
    } else {
        UpdateRace(r);
    }
    // These run in both phases, so closing animations started by SetGoal keep advancing.
    UpdateFeet();
    m_nitro->Update();
    m_meter->Update();
    m_position->Update();
    m_time->Update();
    m_keep->Update();
    m_push->Update();
    m_front_markers->Update();
    m_attract_front_markers->Update();
    m_back_markers->Update();
}

void clRaceConsole::Draw() {
    stReadings const r = stReadings::Read();
    // Happens once, on the first Draw, and has to come before the go voice starts the stream.
    if (!m_music_readied) {
        if (!r.attract) {
            clGame* const game = clGame::getInstance();
            int const c = std::clamp(r.course - 1, 0, 3);
            int const t = game != nullptr ? game->GetRaceSound(c) : 0;
            nsAudio::SNDStreamReady(RaceBgm(r.course, t), static_cast<nsAudio::emSndReadyType>(0));
            // Advances the course's counter so that its next race asks for a different
            // alternation.
            if (game != nullptr) game->SetRaceSound(c, t + 1);
        }
        m_music_readied = true;
    }
    // Rival markers belong to the running race and vanish at the goal or at time up.
    if (m_hud_visible && !m_goal) {
        if (r.attract && r.attractMarker) {
            m_attract_front_markers->Draw();
        } else {
            m_front_markers->Draw();
        }
        m_back_markers->Draw();
    }
    // An attract replay gets the markers and nothing of the HUD below.
    if (r.attract) return;
    if (m_hud_visible) {
        if (m_feet_shown) m_feet->Draw();
        if (m_ready_active) m_ready->Draw();
        if (m_goal) {
            m_finish->Draw();
            m_finish_position->Draw();
        } else {
            m_sign->Draw();
            if (m_readout_visible) {
                if (r.kilometres) {
                    m_kilo->Draw();
                } else {
                    m_mile->Draw();
                }
            }
            m_keep->Draw();
            m_push->Draw();
        }
        m_nitro->Draw();
        m_meter->Draw();
        m_position->Draw();
    }
    // Outside the visibility test because SetTimeUp hides the HUD while this widget must remain.
    if (!m_goal) m_time->Draw();
}
