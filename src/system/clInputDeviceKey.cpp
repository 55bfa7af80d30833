/*
 * Turns the PC keyboard into held and newly pressed key bits, and from these into button words and
 * driving values. Two sources feed it: setEventKey records presses and releases as they arrive,
 * and update merges them with the backend's polled key state. The getters read what update stored,
 * so an event shows up at the next update and a pressed bit lasts until the one after. Everything
 * is indexed by position in KEY_CHANGE_LIST, 32 keys to a word. While the device is disabled,
 * update returns at once and the last state stands.
 */
#include "system/clInputDeviceKey.h"

#include "system/clInputBackend.h"
#include "system/clInputDevice.h"

// The position of a symbol is its emKeyID and hence its bit: SDLK_RETURN is the fifth entry, so
// index 4, KEY_RETURN. Inserting or removing an entry shifts all later ones, and the enum values
// must move with them.
SDLKey const clInputDeviceKey::KEY_CHANGE_LIST[KEY_COUNT] = {
    SDLK_UNKNOWN, SDLK_BACKSPACE, SDLK_TAB, SDLK_CLEAR, SDLK_RETURN, SDLK_PAUSE,
    SDLK_ESCAPE, SDLK_SPACE, SDLK_EXCLAIM, SDLK_QUOTEDBL, SDLK_HASH, SDLK_DOLLAR,
    SDLK_AMPERSAND, SDLK_QUOTE, SDLK_LEFTPAREN, SDLK_RIGHTPAREN, SDLK_ASTERISK, SDLK_PLUS,
    SDLK_COMMA, SDLK_MINUS, SDLK_PERIOD, SDLK_SLASH, SDLK_0, SDLK_1,
    SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7,
    SDLK_8, SDLK_9, SDLK_COLON, SDLK_SEMICOLON, SDLK_LESS, SDLK_EQUALS,
    SDLK_GREATER, SDLK_QUESTION, SDLK_AT, SDLK_LEFTBRACKET, SDLK_BACKSLASH, SDLK_RIGHTBRACKET,
    SDLK_CARET, SDLK_UNDERSCORE, SDLK_BACKQUOTE, SDLK_a, SDLK_b, SDLK_c,
    SDLK_d, SDLK_e, SDLK_f, SDLK_g, SDLK_h, SDLK_i,
    SDLK_j, SDLK_k, SDLK_l, SDLK_m, SDLK_n, SDLK_o,
    SDLK_p, SDLK_q, SDLK_r, SDLK_s, SDLK_t, SDLK_u,
    SDLK_v, SDLK_w, SDLK_x, SDLK_y, SDLK_z, SDLK_DELETE,
    SDLK_KP0, SDLK_KP1, SDLK_KP2, SDLK_KP3, SDLK_KP4, SDLK_KP5,
    SDLK_KP6, SDLK_KP7, SDLK_KP8, SDLK_KP9, SDLK_KP_PERIOD, SDLK_KP_DIVIDE,
    SDLK_KP_MULTIPLY, SDLK_KP_MINUS, SDLK_KP_PLUS, SDLK_KP_ENTER, SDLK_KP_EQUALS, SDLK_UP,
    SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT, SDLK_INSERT, SDLK_HOME, SDLK_END,
    SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,
    SDLK_F5, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10,
    SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15, SDLK_NUMLOCK,
    SDLK_CAPSLOCK, SDLK_SCROLLOCK, SDLK_RSHIFT, SDLK_LSHIFT, SDLK_RCTRL, SDLK_LCTRL,
    SDLK_RALT, SDLK_LALT, SDLK_RMETA, SDLK_LMETA, SDLK_LSUPER, SDLK_RSUPER,
    SDLK_MODE, SDLK_COMPOSE, SDLK_HELP, SDLK_PRINT, SDLK_SYSREQ, SDLK_BREAK,
    SDLK_MENU, SDLK_POWER, SDLK_EURO, SDLK_UNDO,
};

static_assert(sizeof(clInputDeviceKey::KEY_CHANGE_LIST) / sizeof(SDLKey) == clInputDeviceKey::KEY_COUNT);

// Bit 37 is bit 5 of word 1. There is no length to check against, so the caller must keep the bit
// inside the array.
bool IsOnBit(std::uint32_t const* words, unsigned int, unsigned int bit) {
    return ((words[bit / 32] >> (bit % 32)) & 1u) != 0;
}

clInputDeviceKey::clInputDeviceKey() {
    m_enable = true;
}

bool clInputDeviceKey::getButtonKey(emKeyID key) const {
    // The range test comes first: index 160 would give word 5, which already belongs to the newly
    // pressed keys.
    return key < KEY_COUNT && ((m_key_state[key / 32] >> (key % 32)) & 1u) != 0;
}

bool clInputDeviceKey::getTriggerKey(emKeyID key) const {
    return key < KEY_COUNT && ((m_key_state[WORDS + key / 32] >> (key % 32)) & 1u) != 0;
}

bool clInputDeviceKey::getButtonArrayKey(emKeyID const* keys, unsigned int count) const {
    for (unsigned int i = 0; i < count; ++i) {
        if (!getButtonKey(keys[i])) {
            return false;
        }
    }
    return true;
}

float clInputDeviceKey::getHandle() const {
    float const right = getButtonKey(KEY_RIGHT) ? 1.0f : 0.0f;
    float const left = getButtonKey(KEY_LEFT) ? 1.0f : 0.0f;
    return right - left;
}

float clInputDeviceKey::getAccel() const {
    return getButtonKey(KEY_UP) || getButtonKey(KEY_RETURN) ? 1.0f : 0.0f;
}

float clInputDeviceKey::getBrake() const {
    return getButtonKey(KEY_DOWN) ? 1.0f : 0.0f;
}

void clInputDeviceKey::setEventKey(SDLKey key, bool down) {
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (KEY_CHANGE_LIST[i] != key) {
            continue;
        }
        // KEY_UP, index 89, lands in word 2 as bit 25.
        std::uint32_t const bit = 1u << (i % 32);
        if (down) {
            m_event_key[i / 32] |= bit;
        } else {
            m_event_key[i / 32] &= ~bit;
        }
        return;
    }
}

void clInputDeviceKey::update() {
    if (!m_enable) {
        return;
    }
    clInputBackend& backend = clInputBackend::get();
    // A copy, so that polled keys do not stick in m_event_key, where a release event would be
    // needed to clear them.
    std::array<std::uint32_t, WORDS> held = m_event_key;
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (backend.isKeyDown(KEY_CHANGE_LIST[i])) {
            held[i / 32] |= 1u << (i % 32);
        }
    }
    for (int w = 0; w < WORDS; ++w) {
        // The old held word is still needed here, so it is overwritten only afterwards. With 0x10
        // held before and 0x50 now, Return stays held and Escape (0x40) is the new press.
        m_key_state[WORDS + w] = held[w] & ~m_key_state[w];
        m_key_state[w] = held[w];
    }

    // Built from the key words just stored, so this has to follow the loop above.
    std::uint32_t button = 0;
    if (getButtonKey(KEY_RETURN)) {
        button |= clInputDevice::BUTTON_ACCEL | clInputDevice::BUTTON_RETURN;
    }
    if (getButtonKey(KEY_UP)) {
        button |= clInputDevice::BUTTON_STICK_UP;
    }
    if (getButtonKey(KEY_DOWN)) {
        button |= clInputDevice::BUTTON_STICK_DOWN;
    }
    if (getButtonKey(KEY_LEFT)) {
        button |= clInputDevice::BUTTON_STEER_LEFT;
    }
    if (getButtonKey(KEY_RIGHT)) {
        button |= clInputDevice::BUTTON_STEER_RIGHT;
    }
    m_trigger = button & ~m_button;
    m_button = button;
}
