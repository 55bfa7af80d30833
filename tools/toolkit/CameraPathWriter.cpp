#include "toolkit/CameraPathWriter.h"

#include "toolkit/ByteWriter.h"

#include <cmath>

namespace nsToolkit {

std::string WriteCameraPath(std::vector<stCameraKey> const& keys) {
    clByteWriter out;
    out.i32(static_cast<int32_t>(keys.size()));
    for (stCameraKey const& key : keys) {
        for (float const v : key.eye) out.f32(v);
        for (float const v : key.target) out.f32(v);
        out.f32(key.roll);
    }
    return out.bytes();
}

std::vector<stCameraKey> CircleCameraPath(int frames, float turns, float startRadius, float endRadius,
                                          float startHeight, float endHeight, float rollDegrees) {
    constexpr float PI = 3.14159265358979f;
    std::vector<stCameraKey> keys;
    keys.reserve(static_cast<std::size_t>(frames > 0 ? frames : 0));
    for (int i = 0; i < frames; ++i) {
        float const u = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 0.0f;
        // Eased so that the camera sets off and settles slowly.
        float const s = 0.5f - 0.5f * std::cos(PI * u);
        float const angle = 2.0f * PI * turns * s;
        float const radius = startRadius + (endRadius - startRadius) * s;
        stCameraKey key;
        // Behind the car is -z in its frame; the angle turns the camera round to its left side.
        key.eye[0] = radius * std::sin(angle);
        key.eye[1] = startHeight + (endHeight - startHeight) * s;
        key.eye[2] = -radius * std::cos(angle);
        key.target[1] = 6.0f;
        key.roll = rollDegrees * std::sin(PI * u);
        keys.push_back(key);
    }
    return keys;
}

}  // namespace nsToolkit
