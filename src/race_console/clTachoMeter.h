#pragma once

#include <cstdint>
#include <memory>

class clSpriteAnime;

// The HUD meter: speed digits, gear, gearbox and unit labels, the rev lamp and the rev needle, a
// second animation drawn where the body shows its needle placeholder and turned with the revs.
class clTachoMeter {
public:
    explicit clTachoMeter(int gear);
    ~clTachoMeter();
    clTachoMeter(clTachoMeter const&) = delete;
    clTachoMeter& operator=(clTachoMeter const&) = delete;

    void ChangeGear(int gear);
    void SetAnime(int mode, int start, int count);
    void Goal();
    void Update();
    void Draw();
    clSpriteAnime* getBody() const { return m_body.get(); }
    clSpriteAnime* getNeedle() const { return m_needle.get(); }

    // The needle's angle in radians for a tachometer value (0 to 8000).
    static float NeedleRadians(float tacho);

private:
    std::unique_ptr<clSpriteAnime> m_body;
    std::unique_ptr<clSpriteAnime> m_needle;
    std::uint8_t m_rev_lamp = 0;
    bool m_goal = false;
};
