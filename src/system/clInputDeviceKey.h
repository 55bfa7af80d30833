#pragma once

#include "system/clInputInterface.h"

#include <SDL/SDL_keysym.h>

#include <array>
#include <cstdint>

// The PC keyboard (development): every SDL key as held and newly pressed, and a small button
// word: Return is accelerator/decide, the arrows are the stick and the steering. No auto-repeat.
// So that a PC without a joypad can play, the keys also drive: Left and Right steer fully, Up and
// Return accelerate, Down brakes. A key is held while SDL's key state or its last key event says
// so (events pushed into SDL's queue do not reach its key state).
class clInputDeviceKey : public clInputInterface {
public:
    // Index into KEY_CHANGE_LIST: every SDL key symbol except the international ones, ascending.
    enum emKeyID : std::uint16_t {
        KEY_UNKNOWN = 0,
        KEY_RETURN = 4,
        KEY_ESCAPE = 6,
        KEY_SPACE = 7,
        KEY_Z = 70,
        KEY_DELETE = 71,
        KEY_KP0 = 72,
        KEY_KP9 = 81,
        KEY_KP_MULTIPLY = 84,
        KEY_KP_ENTER = 87,
        KEY_UP = 89,
        KEY_DOWN = 90,
        KEY_RIGHT = 91,
        KEY_LEFT = 92,
        KEY_UNDO = 135,
        KEY_COUNT = 136
    };
    static SDLKey const KEY_CHANGE_LIST[KEY_COUNT];

    clInputDeviceKey();

    void update() override;
    // -1 while only Left is held, +1 while only Right is held, else 0.
    float getHandle() const override;
    // 1 while Up or Return is held.
    float getAccel() const override;
    // 1 while Down is held.
    float getBrake() const override;
    // A key event of SDL's queue (the aggregator's event pump).
    void setEventKey(SDLKey key, bool down);
    bool getButtonKey(emKeyID key) const;
    bool getTriggerKey(emKeyID key) const;
    // Every listed key is held (true for an empty list).
    bool getButtonArrayKey(emKeyID const* keys, unsigned int count) const;
    // Escape newly pressed at the last update.
    bool isExit() const { return getTriggerKey(KEY_ESCAPE); }

private:
    static constexpr int WORDS = (KEY_COUNT + 31) / 32;
    // Words 0 to 4: held keys, bit i for emKeyID i; words 5 to 9: newly pressed keys.
    std::array<std::uint32_t, 2 * WORDS> m_key_state{};
    // Bit i while the last event of emKeyID i was a press.
    std::array<std::uint32_t, WORDS> m_event_key{};
};

// Bit `bit` of an array of 32-bit words, bit 0 of word 0 first (the words are 32 bits wide on
// every target). The middle argument is unused.
bool IsOnBit(std::uint32_t const* words, unsigned int, unsigned int bit);
