#pragma once

class clSpriteManager;

// Fades the whole 2-D layer to black or to white and back: a level between 1 (clear, nothing
// drawn) and 0 (fully covered) that moves toward a target at a constant speed per 1/60 s, and a
// cover sprite (the black or the white mask image) over the layer with opacity 1 - level.
class clFader {
public:
    static constexpr int BLACK_MASK_IMAGE = 59;
    static constexpr int WHITE_MASK_IMAGE = 117;

    // Binds manager, or the default sprite manager when it is null. Starts covered
    // (level 0, target 0), speed 1, black, and takes one user of both mask images for good.
    explicit clFader(clSpriteManager* manager);
    virtual ~clFader() = default;
    clFader(clFader const&) = delete;
    clFader& operator=(clFader const&) = delete;

    // Starts a fade from `from` to `to` (both clamped into 0..1) over time seconds; time 0 jumps
    // to the target at once and keeps the speed.
    void setFade(float from, float to, float time, bool black);
    float getFade() const { return m_level; }
    // One frame's step toward the target, scaled by the frame factor; never overshoots.
    void update();
    // Enters the cover sprite while the level is below 1; the bound manager's frame must be open.
    virtual void draw();
    void setSpriteManager(clSpriteManager* manager);

    float getTarget() const { return m_target; }
    float getSpeed() const { return m_speed; }
    bool isBlack() const { return m_black; }

private:
    clSpriteManager* m_manager = nullptr;
    float m_target = 0.0f;
    float m_level = 0.0f;
    float m_speed = 1.0f;  // level per 1/60 s
    bool m_black = true;
};
