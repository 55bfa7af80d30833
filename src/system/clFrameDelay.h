#pragma once

#include <chrono>

// A developer switch that makes this cabinet's frames slower: GAME_FRAME_DELAY_MS=N (a whole number
// from 1 to MOST) sleeps N milliseconds at the end of every frame, beyond the frame's own pace.
// A cabinet so slowed shows how its linked partners bear a cabinet that falls behind (a loaded or
// failing machine); tests of linked cabinets run one so. Any other value, or none, adds nothing.
class clFrameDelay {
public:
    static constexpr char const* ENVIRONMENT = "GAME_FRAME_DELAY_MS";
    static constexpr int MOST = 1000;

    // The delay a switch's value asks for; zero for none or for a value that is no whole number
    // from 1 to MOST.
    static std::chrono::milliseconds Parse(char const* text);
    static std::chrono::milliseconds FromEnvironment();

    explicit clFrameDelay(std::chrono::milliseconds delay) : m_delay(delay) {}
    clFrameDelay() : clFrameDelay(FromEnvironment()) {}

    // Sleeps the delay; at once without one.
    void EndFrame() const;
    std::chrono::milliseconds Delay() const { return m_delay; }

private:
    std::chrono::milliseconds m_delay;
};
