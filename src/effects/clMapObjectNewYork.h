#pragma once

#include "effects/clMapObjectInterface.h"
#include "effects/clStartGate.h"

#include <array>
#include <memory>

class clAnimModel;
class clDrawObject;

// New York: the night's snow (heavier from the second lap), two search lights that sweep while
// the car passes them, and the lap board on the start gate.
class clMapObjectNewYork : public clMapObjectInterface {
public:
    clMapObjectNewYork(clDrawObject* const* mapObjects, unsigned count);
    ~clMapObjectNewYork() override;

    void Update() override;
    void Draw() override;

    bool IsSearchLightActive(int i) const { return m_active[static_cast<std::size_t>(i)]; }
    clAnimModel const& GetSearchLight(int i) const { return *m_lights[static_cast<std::size_t>(i)]; }
    MapOther::clStartGate const& GetStartGate() const { return m_gate; }

private:
    MapOther::clStartGate m_gate;
    std::array<std::unique_ptr<clAnimModel>, 2> m_lights;
    std::array<bool, 2> m_active{};
};
