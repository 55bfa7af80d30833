#pragma once

#include "zvSound2/common/CzvSound2_3DSurround.h"

// The 3-D result of one voice: what the calculator gives the system core at key-on and update.
struct ZVS_SOUND2_3D_RETPARAM {
    ZVS_SOUND2_SURROUND_MATRIX_PARAM sMatrix;  // row = wave channel, column = speaker; column 3 the LFE
    float fReverb;          // dB added to the effect send
    float fLowPassFilter;   // 0..1, 1 open
    float fHighPassFilter;  // 0..1, 1 open
    float fPriority;        // 0..1, scales a tone priority below 1000
    float fPitch;           // pitch rate, 1 unchanged
    float fDistVol;         // linear level of distance, cone and dynamics
    float fDistDecibel;     // the same in dB, not below the zero level
    float fPan;             // azimuth in degrees in the listener's frame
};

// The neutral result: full matrix, open filters, unchanged pitch.
ZVS_SOUND2_3D_RETPARAM zvSound2Neutral3DResult();
