#pragma once

#include <cstdint>

// A lamp pattern played on the cabinet lamps while a screen is shown: the sequence that owns the
// pack selects a pattern, sets the switches of the buttons it uses and calls Update() once per
// frame. The three ring lamps are dimmed and cross-fade from what they showed before; the other
// lamps are switched on, off or blinking. Main thread (sequence fibers) only.
class clLampPack {
public:
    enum enType { TYPE_NONE, TYPE_ATTRACT_A, TYPE_ATTRACT_B, TYPE_ATTRACT_C, TYPE_GAME_MENU, TYPE_GAME_RACE };

    clLampPack();
    ~clLampPack();
    clLampPack(clLampPack const&) = delete;
    clLampPack& operator=(clLampPack const&) = delete;

    void SetType(enType type);
    void Update();
    static void OffAllLamp();

    void Init();
    void InitAttractA();
    void InitAttractB();
    void InitAttractC();
    void InitGameMenu();
    void InitGameRace();
    void UpdateAttractA();
    void UpdateAttractB();
    void UpdateAttractC();
    void UpdateGameMenu();
    void UpdateGameRace();
    void SetKb();

    // Set by the sequence right after SetType: lamps of buttons in use (lit and blinking, patterns
    // 4 and 5) and lamps the pack must never touch.
    bool m_nitro_on = false;
    bool m_view_on = false;
    bool m_pin_key_on = false;
    bool m_nitro_off = false;
    bool m_view_off = false;
    bool m_pin_key_off = false;

private:
    unsigned char Controlled() const;
    unsigned char ButtonsOn() const;
    void Flicker(int draws);

    enType m_type = TYPE_NONE;
    std::uint8_t m_lit = 0;    // lamps lit this frame; a ring bit puts that ring at full level
    std::uint8_t m_blink = 0;  // lit lamps that blink
    float m_ring_level[3] = {};  // top, centre, bottom
    float m_ring_start[3] = {};
    float m_fade = 0.0f;  // 0 to 1, from m_ring_start to the pattern
    float m_phase_chase = 0.0f;
    float m_phase_breath = 0.0f;
    float m_phase_wave = 0.0f;
    float m_phase_seat = 0.0f;
    std::int32_t m_countdown = 0;  // frames to the next random draw
    std::int32_t m_timer[4] = {};  // on-times of Nitro, View, ten-key and seat, in frames
};
