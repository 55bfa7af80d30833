#pragma once

#include "common/clVector3f.h"

#include <cstdint>
#include <vector>

// One stretch of the course line with its own exposure: entering it starts a transition of the
// tone mapping to Rate, leaving it one back to 1.0.
struct stToneMapData {
    std::int32_t StartPoint = -1;  // first course-line point, inclusive
    std::int32_t EndPoint = -1;    // last course-line point, inclusive
    float Rate = 1.0f;
    float InCounter = 0.0f;   // flash amount on entering
    float OutCounter = 0.0f;  // flash amount on leaving
    float Bloom = 0.0f;       // bloom boost while the transition runs
    float FocusOut = 0.0f;    // frames of the flash ramp
    float FocusWait = 0.0f;   // frame at which the ease starts
    float FocusReverse = 0.0f;  // frames of the whole transition
};

// The post-effect settings of one course as its effect file gives them; every value keeps its
// default where the file says nothing usable.
struct stEffectParam {
    bool colorControlEnable = true;
    float gamma = 1.0f;
    float contrast = 0.0f;
    bool fogEnable = false;
    float fogNear = 10000.0f;
    float fogFar = 1000000.0f;
    clVector3f fogColor{1.0f, 1.0f, 1.0f};
    bool bloomEnable = false;
    float dispersionRev = 6.0f;
    float dispersionSun = 6.0f;
    float skyMinRate = 1.0f;
    float skyMaxRate = 1.0f;
    float skyAttenuation = 1.0f;
    float brightRate = 1.0f;
    clVector3f skyColor{1.0f, 1.0f, 1.0f};
    bool toneMapEnable = false;
    std::vector<stToneMapData> toneMapData;
};
