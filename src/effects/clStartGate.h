#pragma once

#include <cstdint>
#include <vector>

class clDrawMaterialEx;
class clDrawObject;

namespace MapOther {

// The lap board on the start gate: the map materials that show it scroll by one picture per lap,
// while the own car is in the second half of the new lap.
class clStartGate {
public:
    static constexpr float TEXTURE_STEP = -0.313f;

    // Collects every scrolling material of the objects whose diffuse texture is the texture-table
    // entry in use under the file name board, in object and material order.
    void Collect(clDrawObject* const* objects, unsigned count, char const* board);
    // The own car's lap count and half-lap flag.
    void Update(int32_t lap, bool halfLap);

    int32_t GetLap() const { return m_lap; }
    std::vector<clDrawMaterialEx*> const& GetMaterials() const { return m_materials; }

private:
    float m_step = TEXTURE_STEP;
    int32_t m_lap = 0;
    std::vector<clDrawMaterialEx*> m_materials;  // the map's, not owned
};

}  // namespace MapOther
