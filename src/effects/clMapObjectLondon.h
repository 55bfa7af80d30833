#pragma once

#include "effects/clMapObjectInterface.h"
#include "effects/clStartGate.h"

#include <array>
#include <memory>

class clAnimModel;
class clDrawMotion;
class clDrawObject;
class clDrawPrimitiveVBO;
class clDrawNode;

// London: the airship that crosses on the first lap and comes back the other way on later laps,
// the Ferris wheel whose gondolas hang upright while it turns, two barricades shown by stretch,
// and the lap board on the start gate.
class clMapObjectLondon : public clMapObjectInterface {
public:
    clMapObjectLondon(clDrawObject* const* mapObjects, unsigned count);
    ~clMapObjectLondon() override;

    void Update() override;
    void Draw() override;

    int GetAirshipState() const { return m_airshipState; }
    int GetAirshipMotion() const { return m_airshipMotion; }
    clDrawMotion const& GetAirshipMotion(int which) const { return *m_airshipMotions[static_cast<std::size_t>(which)]; }
    int GetWheelState() const { return m_wheelState; }
    clAnimModel const& GetWheel() const { return *m_wheel; }
    bool IsBarricadeVisible(int i) const { return m_barricadeVisible[static_cast<std::size_t>(i)]; }
    MapOther::clStartGate const& GetStartGate() const { return m_gate; }

private:
    std::unique_ptr<clDrawObject> m_airship;
    std::array<std::unique_ptr<clDrawMotion>, 2> m_airshipMotions;  // first lap, later laps
    int m_airshipState = 0;   // 0 hidden, 1 flying
    int m_airshipMotion = 0;  // which motion flies
    std::unique_ptr<clAnimModel> m_wheel;
    std::array<clDrawNode*, 20> m_gondolaNodes{};
    std::unique_ptr<clDrawPrimitiveVBO> m_gondolas;
    int m_wheelState = 0;  // 0 stopped and hidden, 1-3 the stretch it turns in
    std::array<std::unique_ptr<clDrawObject>, 2> m_barricades;
    std::array<bool, 2> m_barricadeVisible{};
    MapOther::clStartGate m_gate;
};
