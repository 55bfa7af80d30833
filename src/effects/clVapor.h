#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <cstdint>
#include <vector>

class clCarDispInterface;
class clStripVertices;

// One vapour ribbon: a ring of points written a pair (one cross-section, its two edges) at a
// time. Points keep their written alpha for one frame, show their base alpha from the next, fade
// from age 16 on and wobble along the tail. A full ring overwrites its oldest pair. Points the
// own car drives through, and points of other cars' ribbons that pass behind the camera or come
// close to the own car, are struck out.
class clVapor {
public:
    struct stVertexData {
        clVector3f position;
        float texU = 0.0f;
        float texV = 0.0f;
        float alpha = 0.0f;
        float baseAlpha = 0.0f;
        bool live = false;
        int32_t age = 0;
        bool removed = false;
    };

    // What one update tests the points against, taken once per frame for all ribbons.
    struct stSurroundings {
        clVector3f outline[8];      // the own car's outline, x and z
        int32_t outlineCount = 0;   // its valid points; fewer than 3: no outline
        float carX = 0.0f;          // the own car's position
        float carZ = 0.0f;
        bool hasCar = false;        // false: no own car known, no test against it
        clVector3f camera;          // the camera's position
        float backX = 0.0f;         // 200 x the camera's backward axis, x and z
        float backZ = 0.0f;
    };

    // This frame's wobble: its amplitude and the two draws that must agree for points to move.
    struct stWobble {
        float amplitude = 0.0f;
        int32_t r1 = 0;
        int32_t r2 = 1;
    };

    static constexpr float OWN_HALF_WIDTH = 0.15f;
    static constexpr float OTHER_HALF_WIDTH = 0.4f;
    static constexpr int WOBBLE_STEPS = 14;

    // capacity: a positive even number of points; a smaller one is raised to 2 and an odd one by 1.
    clVapor(int capacity, clCarDispInterface const* car, bool isOwnCar);

    // One cross-section at the frame's translation, across its X and Y axes turned by angle.
    void AddData(float alpha, clMatrix44f const& frame, clMatrix44f const& secondFrame, int node,
                 clVector3f const& position, float sign, float angle, float baseAlpha);
    // One frame of ageing, wobble and removal; returns whether the ribbon asks for face culling
    // (its last cross-section was added with a positive sign).
    bool Update(stSurroundings const& around, stWobble const& wobble);
    // Appends the ribbon's newest run of live points to the shared strip; false when it draws
    // nothing. Fades the run's far end into the records as it goes.
    bool AppendTo(clStripVertices& strip);

    int GetCapacity() const { return m_capacity; }
    int GetWriteIndex() const { return m_writeIndex; }
    int GetLastPairIndex() const { return m_lastPairIndex; }
    bool GetDrawFlag() const { return m_drawFlag; }
    void SetDrawFlag(bool draw) { m_drawFlag = draw; }
    bool IsOwnCar() const { return m_isOwnCar; }
    float GetHalfWidth() const { return m_halfWidth; }
    bool GetCullRequest() const { return m_cullRequest; }
    stVertexData const& GetPoint(int slot) const { return m_points[static_cast<std::size_t>(Wrap(slot))]; }
    stVertexData& Point(int slot) { return m_points[static_cast<std::size_t>(Wrap(slot))]; }

private:
    int Wrap(int i) const;
    void Write(stVertexData const& point, float baseAlpha);
    clVector3f Normal(int q) const;
    void WobbleStep(stWobble const& wobble, int& q, float& phase);
    void Remove(stVertexData& point, stSurroundings const& around) const;
    bool InsideOutline(stVertexData const& point, stSurroundings const& around) const;
    // The newer-to-older index t's slot: t = 0 is the newest point.
    int Back(int t) const { return Wrap(m_writeIndex - 1 - t); }

    int32_t m_capacity = 2;
    bool m_drawFlag = true;
    bool m_isOwnCar = false;
    std::vector<stVertexData> m_points;
    int32_t m_writeIndex = 0;
    int32_t m_lastPairIndex = 0;
    float m_halfWidth = OTHER_HALF_WIDTH;
    bool m_cullRequest = false;
    std::vector<float> m_baseAlphas;
};
