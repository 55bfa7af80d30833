#pragma once

// A ground layer for the flight tests: one plane through the origin rising towards +z.
#include "common/clGroundColl.h"
#include "common/stGroundCollFile.h"
#include "toolkit/GroundFileWriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace nsBreakObjectTest {

// A ground layer made of one plane through the origin rising by `degrees` towards +z.
class clGroundLayer {
public:
    explicit clGroundLayer(float degrees, float half = 1000.0f) {
        float const rise = half * std::tan(degrees * 3.14159265f / 180.0f);
        nsToolkit::stGroundFileSpec spec;
        spec.cellX = spec.cellZ = 2.0f * half;
        spec.offsetX = spec.offsetZ = half;
        float const a[3][3] = {{-half, -rise, -half}, {-half, rise, half}, {half, rise, half}};
        float const b[3][3] = {{-half, -rise, -half}, {half, rise, half}, {half, -rise, -half}};
        spec.faces = {nsToolkit::MakeGroundFace(a), nsToolkit::MakeGroundFace(b)};
        std::string const text = nsToolkit::MakeGroundFile(spec);
        m_bytes.assign(text.begin(), text.end());
        std::string error;
        m_ok = clGroundColl::mapping(m_bytes, &m_view, &error);
        clGroundColl::setGround(&m_view, nullptr);
    }
    ~clGroundLayer() { clGroundColl::setGround(nullptr, nullptr); }
    clGroundLayer(clGroundLayer const&) = delete;
    clGroundLayer& operator=(clGroundLayer const&) = delete;
    bool ok() const { return m_ok; }

private:
    std::vector<uint8_t> m_bytes;
    stGroundCollFile m_view;
    bool m_ok = false;
};

}  // namespace nsBreakObjectTest
