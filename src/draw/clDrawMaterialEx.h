#pragma once

#include "common/clMatrix44f.h"
#include "draw/clDrawMaterial.h"

// A material with animated texture coordinates: a scroll, sprite-sheet steps, and a second
// scroll of the colour map's coordinates. update() advances them once per frame.
class clDrawMaterialEx : public clDrawMaterial {
public:
    clDrawMaterialEx(char const* directory, MDLRoot const& root, MDLMaterial const& record, bool objectFlag,
                     bool environmentFlag, enCourseId course);
    ~clDrawMaterialEx() override = default;

    void update() override;
    clDrawShader* setup(float alpha, int featureBits, bool vertexColours) override;
    void cancel(bool restore) override;
    void clear() override;

    float getU() const { return textureMatrix[12]; }
    float getV() const { return textureMatrix[13]; }

    float scrollSpeedU = 0.0f;
    float scrollSpeedV = 0.0f;
    int stepCounter = 0;
    int stepCount = 0;
    float stepTimer = 0.0f;
    float stepRate = 0.0f;
    float secondScrollSpeed = 0.0f;
    float secondScrollOffset = 0.0f;
    // Elements 12 and 13 are the current u and v offsets.
    clMatrix44f textureMatrix = clMatrix44f::Identity();
};
