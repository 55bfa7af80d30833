#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clBazier.h"
#include "effects/clLightProject.h"

#include <array>

class clCarEffectData;

// What the car light draw manager keeps of one car's lights: the world matrices and switches of
// its ten head-light nodes and eight tail-light points, the spot projector, and the screen-space
// history of each tail light from which its trail is drawn.
class clCarLightDrawObject {
public:
    static constexpr int HEAD_NODES = 10;
    static constexpr int TAIL_POINTS = 8;
    static constexpr int SAMPLES = 10;
    // Moves shorter than this on screen (squared pixels) refresh the newest sample instead.
    static constexpr float MIN_MOVE_SQUARED = 13.0f;

    struct stSample {
        clVector3f screenPos;  // window x, window y, depth 0..1
        float level = 0.0f;
        int age = -1;  // -1: empty
    };
    // One point of a drawn trail: the smoothed window position, its world position and level.
    struct stTrailPoint {
        clVector3f window;
        clVector3f world;
        float level = 0.0f;
    };

    explicit clCarLightDrawObject(clCarEffectData const& data);

    // A new window position of tail point j (onScreen false: it could not be projected or lies
    // outside the depth range).
    void SampleTrail(int j, clVector3f const& window, bool onScreen);
    // The live samples from the newest on, smoothed through the curve; fewer than three: none.
    int TrailPoints(int j, clMatrix44f const& view, clMatrix44f const& projection, int const* viewport,
                    std::array<stTrailPoint, SAMPLES>* out);
    // One frame of ageing for every lit point.
    void AgeTrails();
    // Every trail emptied and every glow put out.
    void ResetTrails();
    // Projects tail point j with the current matrices, samples it and draws its ribbon.
    void DrawTailLight(int j);

    clBazier<3> curve{SAMPLES};
    clLightProject projector;
    std::array<clMatrix44f, HEAD_NODES> headMatrix;
    std::array<bool, HEAD_NODES> headNodeFlag{};
    bool headDrawFlag = true;
    bool fogDrawFlag = true;
    std::array<std::array<stSample, SAMPLES>, TAIL_POINTS> trail{};
    std::array<clVector3f, TAIL_POINTS> lastScreenPos{};
    std::array<clMatrix44f, TAIL_POINTS> tailMatrix;
    std::array<float, TAIL_POINTS> trailWidth{};
    std::array<bool, TAIL_POINTS> tailNodeFlag{};
    bool tailDrawFlag = true;
    std::array<float, TAIL_POINTS> glowLevel{};
    std::array<float, TAIL_POINTS> glowTarget{};
};
