/*
 * Plays lamp patterns as a small state machine that is stepped once per frame. Selecting a pattern
 * resets all state, records the rings' present levels as the start of a fade and applies a start
 * state; each later step works out which lamps are lit from phases, random timers and button
 * switches. Both paths end in SetKb, the one place that turns this state into driver calls. With
 * TYPE_NONE neither path sends anything, so the lamps keep what they last showed.
 */
#include "system/clLampPack.h"

#include "common/Rand.h"
#include "system/clKickback.h"

#include <algorithm>
#include <cmath>

namespace {

// The order top, centre, bottom is also the index order of m_ring_level and m_ring_start, and it
// sets the direction of the wave in UpdateAttractC.
constexpr unsigned char g_ring_list[3] = {clKickback::LAMP_RING_TOP, clKickback::LAMP_RING_CENTER,
                                          clKickback::LAMP_RING_BOTTOM};
// The ring bits are left out because the rings get their levels through setLampFloat; including
// them would let the on/off calls in SetKb overwrite the fade.
constexpr unsigned char SWITCHED = 0x01 | clKickback::LAMP_VIEW | clKickback::LAMP_NITRO |
                                   clKickback::LAMP_SHEET_KEY | clKickback::LAMP_PIN_KEY;
// Index i here belongs to m_timer[i], and the seat must stay last: Flicker(1) starts at SEAT_TIMER
// and runs to the end.
constexpr unsigned char FLICKER_LAMPS[4] = {clKickback::LAMP_NITRO, clKickback::LAMP_VIEW, clKickback::LAMP_PIN_KEY,
                                            clKickback::LAMP_SHEET_KEY};
constexpr int SEAT_TIMER = 3;
constexpr int FLICKER_FRAMES = 20;
constexpr float MENU_RING = 0.3f;

// A dip of the ring level: (cos(x turns) + 1) / 2 inside (0, 1), 1 outside.
float Dip(float x) {
    // The cosine is 1 at both ends and -1 at x = 0.5, so the level falls from 1 to 0 and returns
    // without a jump at the edges.
    if (x > 0.0f && x < 1.0f) {
        return static_cast<float>((std::cos(static_cast<double>(x) * 2.0 * M_PI) + 1.0) / 2.0);
    }
    return 1.0f;
}

void Advance(float& phase, float step) {
    phase += step;
    // Subtracting 1 instead of resetting to 0 keeps the overshoot, so the period does not drift.
    while (phase > 1.0f) {
        phase -= 1.0f;
    }
}

}  // namespace

clLampPack::clLampPack() {
    Init();
}

clLampPack::~clLampPack() {
    // The argument is passed by value, so the type survives the reset in Init and the pattern's
    // start state is applied once more.
    SetType(m_type);
}

void clLampPack::Init() {
    m_type = TYPE_NONE;
    m_nitro_on = m_view_on = m_pin_key_on = false;
    m_nitro_off = m_view_off = m_pin_key_off = false;
    m_lit = 0;
    m_blink = 0;
    std::fill(std::begin(m_ring_level), std::end(m_ring_level), 0.0f);
    m_fade = 0.0f;
    m_phase_chase = m_phase_breath = m_phase_wave = m_phase_seat = 0.0f;
    m_countdown = 0;
    std::fill(std::begin(m_timer), std::end(m_timer), 0);
    clKickback* const kb = clKickback::getInstance();
    for (int i = 0; i < 3; ++i) {
        m_ring_start[i] = kb != nullptr ? kb->getLampFloat(g_ring_list[i]) : 0.0f;
    }
}

void clLampPack::SetType(enType type) {
    // Init also clears the button switches, so they must be set again after each call, even for
    // the same type.
    Init();
    m_type = type;
    switch (type) {
        case TYPE_ATTRACT_A: InitAttractA(); break;
        case TYPE_ATTRACT_B: InitAttractB(); break;
        case TYPE_ATTRACT_C: InitAttractC(); break;
        case TYPE_GAME_MENU: InitGameMenu(); break;
        case TYPE_GAME_RACE: InitGameRace(); break;
        default: break;
    }
}

void clLampPack::Update() {
    switch (m_type) {
        case TYPE_ATTRACT_A: UpdateAttractA(); break;
        case TYPE_ATTRACT_B: UpdateAttractB(); break;
        case TYPE_ATTRACT_C: UpdateAttractC(); break;
        case TYPE_GAME_MENU: UpdateGameMenu(); break;
        case TYPE_GAME_RACE: UpdateGameRace(); break;
        default: break;
    }
}

void clLampPack::OffAllLamp() {
    if (clKickback* const kb = clKickback::getInstance()) {
        kb->clrLamp(0xFF);
    }
}

unsigned char clLampPack::Controlled() const {
    unsigned char set = SWITCHED;
    if (m_nitro_off) {
        set &= static_cast<unsigned char>(~clKickback::LAMP_NITRO);
    }
    if (m_view_off) {
        set &= static_cast<unsigned char>(~clKickback::LAMP_VIEW);
    }
    if (m_pin_key_off) {
        set &= static_cast<unsigned char>(~clKickback::LAMP_PIN_KEY);
    }
    return set;
}

unsigned char clLampPack::ButtonsOn() const {
    return static_cast<unsigned char>((m_nitro_on ? clKickback::LAMP_NITRO : 0) |
                                      (m_view_on ? clKickback::LAMP_VIEW : 0) |
                                      (m_pin_key_on ? clKickback::LAMP_PIN_KEY : 0));
}

// --- start states: the seat lit, every other switched lamp off -------------------------------------

void clLampPack::InitAttractA() {
    // 0xE8 is the three ring bits (0x80, 0x40, 0x20) plus the seat (0x08).
    m_lit = 0xE8;
    SetKb();
}

void clLampPack::InitAttractB() {
    m_lit = clKickback::LAMP_SHEET_KEY;
    std::fill(std::begin(m_ring_level), std::end(m_ring_level), 1.0f);
    SetKb();
}

void clLampPack::InitAttractC() {
    InitAttractB();
}

void clLampPack::InitGameMenu() {
    m_lit = clKickback::LAMP_SHEET_KEY;
    std::fill(std::begin(m_ring_level), std::end(m_ring_level), MENU_RING);
    SetKb();
}

void clLampPack::InitGameRace() {
    InitGameMenu();
}

// --- frames ----------------------------------------------------------------------------------------

void clLampPack::UpdateAttractA() {
    m_lit = 0xFF;
    SetKb();
}

void clLampPack::UpdateAttractB() {
    m_lit = clKickback::LAMP_SHEET_KEY;
    // The phase gains 1/180 per frame, so each of the three lamps is lit for about 60 frames in
    // turn.
    if (m_phase_chase < 1.0f / 3.0f) {
        m_lit |= clKickback::LAMP_NITRO;
    } else if (m_phase_chase < 2.0f / 3.0f) {
        m_lit |= clKickback::LAMP_VIEW;
    } else {
        m_lit |= clKickback::LAMP_PIN_KEY;
    }
    // The factor 1.5 fits the dip into the first two thirds of the 120-frame cycle: lowest level
    // 0.2 at phase 1/3, then about 40 frames at full level.
    float const level = 0.2f + 0.8f * Dip(1.5f * m_phase_breath);
    std::fill(std::begin(m_ring_level), std::end(m_ring_level), level);
    Advance(m_phase_chase, 1.0f / 180.0f);
    Advance(m_phase_breath, 1.0f / 120.0f);
    SetKb();
}

void clLampPack::UpdateAttractC() {
    m_lit = 0;
    Flicker(4);
    for (int i = 0; i < 3; ++i) {
        // Each ring starts its dip 0.2 of a cycle (36 frames) after the one above: top at phase 0
        // to 0.4, centre 0.2 to 0.6, bottom 0.4 to 0.8, then all are full.
        m_ring_level[i] = 0.2f + 0.8f * Dip(2.5f * m_phase_wave - 0.5f * static_cast<float>(i));
    }
    Advance(m_phase_wave, 1.0f / 180.0f);
    SetKb();
}

void clLampPack::UpdateGameMenu() {
    m_lit = ButtonsOn();
    m_blink = ButtonsOn();
    if (m_phase_seat < 0.5f) {
        m_lit |= clKickback::LAMP_SHEET_KEY;
    }
    std::fill(std::begin(m_ring_level), std::end(m_ring_level), MENU_RING);
    Advance(m_phase_seat, 1.0f / 120.0f);
    SetKb();
}

void clLampPack::UpdateGameRace() {
    m_lit = ButtonsOn();
    m_blink = ButtonsOn();
    Flicker(1);
    std::fill(std::begin(m_ring_level), std::end(m_ring_level), MENU_RING);
    SetKb();
}

// Every 20 frames each flickering lamp gets a random on-time of 1 to 19 frames. One draw: the
// seat; four: Nitro, View, ten-key and seat.
void clLampPack::Flicker(int draws) {
    int const first = draws == 1 ? SEAT_TIMER : 0;
    m_countdown -= 1;
    // Init leaves the countdown at 0, so the first call draws at once and no lamp runs on an unset
    // timer.
    if (m_countdown <= 0) {
        m_countdown = FLICKER_FRAMES;
        for (int i = first; i < 4; ++i) {
            m_timer[i] = Rand::Get(1, 20);
        }
    }
    for (int i = first; i < 4; ++i) {
        // Counting down before the test makes a drawn value n last n frames: 2 gives 1, then 0,
        // both lit, then -1, dark until the next draw.
        m_timer[i] -= 1;
        if (m_timer[i] >= 0) {
            m_lit |= FLICKER_LAMPS[i];
        }
    }
}

void clLampPack::SetKb() {
    // The fade takes 20 calls to complete, and the start state's call is the first of them.
    m_fade = std::min(1.0f, m_fade + 0.05f);
    clKickback* const kb = clKickback::getInstance();
    if (kb == nullptr) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // A ring bit in m_lit overrides the stored level. Halfway through the fade, a ring that
        // started at 0.8 with target 0.3 shows 0.55.
        float const target = (m_lit & g_ring_list[i]) != 0 ? 1.0f : std::max(0.0f, m_ring_level[i]);
        kb->setLampFloat(g_ring_list[i], (1.0f - m_fade) * m_ring_start[i] + m_fade * target, false);
    }
    unsigned char const controlled = Controlled();
    // The three masks are disjoint and together make up the controlled set, so each switched lamp
    // gets one command per frame. With Nitro in use and the seat lit, controlled is 0x1F and m_lit
    // 0x0C: 0x13 is cleared, 0x04 blinks and 0x08 is steady.
    kb->clrLamp(static_cast<unsigned char>(controlled & ~m_lit));
    kb->setLamp(static_cast<unsigned char>(controlled & m_lit & m_blink), true);
    kb->setLamp(static_cast<unsigned char>(controlled & m_lit & ~m_blink), false);
}
