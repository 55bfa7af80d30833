#pragma once

#include <array>
#include <cstdint>
#include <memory>

// One input device: its raw input turned into a word of the common button bits (held, newly
// pressed, and newly pressed or auto-repeated this frame) and up to a few axes from -1 to 1.
// Updated once per frame on the main thread.
class clInputInterface {
public:
    // A held button repeats this many frames after its press, then every REPEAT_NEXT frames.
    static constexpr int REPEAT_FIRST = 30;
    static constexpr int REPEAT_NEXT = 8;

    virtual ~clInputInterface() = default;
    virtual void update() = 0;
    virtual float getHandle() const { return 0.0f; }
    virtual float getAccel() const { return 0.0f; }
    virtual float getBrake() const { return 0.0f; }

    // Scripted input (tests and tools): this frame's held buttons are `held`, whatever the device
    // reads, with the usual press and repeat.
    void updateScripted(std::uint32_t held);

    bool isEnable() const { return m_enable; }
    int getAxisNum() const { return m_axis_num; }
    // Axis `index`, or 0 for an axis the device does not have.
    float getAxis(int index) const;
    int getButtonNum() const { return m_button_num; }
    std::uint32_t getButton() const { return m_button; }
    std::uint32_t getTrigger() const { return m_trigger; }
    std::uint32_t getRepeat() const { return m_repeat; }
    std::uint32_t getLamp() const { return m_lamp; }
    void setLamp(std::uint32_t bits) { m_lamp |= bits; }
    void clrLamp(std::uint32_t bits) { m_lamp &= ~bits; }

protected:
    // Gives the device `count` axes, all 0.
    void setAxisNum(int count);
    // New presses and auto-repeats of m_button against the held bits of the frame before.
    void pressAndRepeat(std::uint32_t old);

    bool m_enable = false;
    int m_axis_num = 0;
    std::unique_ptr<float[]> m_axis;
    std::array<std::int8_t, 32> m_repeat_count{};  // frames to the next repeat, per button bit
    int m_button_num = 0;
    std::uint32_t m_button = 0;
    std::uint32_t m_trigger = 0;
    std::uint32_t m_repeat = 0;
    std::uint32_t m_lamp = 0;  // kept for the callers; no device drives lamps
};
