#pragma once

#include "effects/clCarDispInterface.h"
#include "game/clCarConstructParam.h"

#include <array>
#include <memory>

// The display of one car on screen, in a race or a menu: the car's body, tyre and wheel models at
// three levels of detail (a menu build has the nearest only), the fitted parts shown on the body,
// the paint and the chosen wheel merged into pooled frame buffers, placed each frame by a world
// matrix and drawn at the level its distance from the camera chooses. Main thread only.
class clCarDisp2 : public clCarDispInterface {
public:
    // entry is the game entry 0-10 the display is built for, -1 for none.
    clCarDisp2(clCarConstructParam const& param, bool menu, int entry);
    // Car carId with default parts, wheel wheelId when it is 0 or more.
    clCarDisp2(int carId, int wheelId, bool screenEnv, bool menu);
    // Three explicit model paths (any may be null) at every level; no textures or materials.
    clCarDisp2(char const* body, char const* tire, char const* wheel, bool screenEnv);
    ~clCarDisp2() override;

    void Update() override;
    void Draw(emDrawID id) override;
    bool ResetCarParts(stCarParts const& parts) override;
    bool ResetCarParts(clCarConstructParam const& param) override;
    void SetMatrix(clMatrix44f const& matrix) override;
    void SetTireMatrix(emTireID tire, clMatrix44f const& matrix) override;
    void SetTireLocalMatrix(emTireID tire, clMatrix44f const& matrix) override;
    void SetTireSpeedRotate(emTireID tire, float angle) override;
    void SetTireSpeedRotateMatrix(emTireID tire, clMatrix44f const& matrix) override;
    clMatrix44f const& GetMatrix() const override { return m_matrix; }
    clCarConstructParam const& GetParam() const override { return m_param; }
    clVector3f const& GetLocalTirePos(emTireID tire) const override;
    clDrawObject* GetBodyModel(emLodID lod) override;
    clDrawObject* GetBodyModel(emLodID lod) const override;
    clDrawObject* GetTireModel(emLodID lod) const override;
    clDrawObject* GetWheelModel(emLodID lod) const override;
    clDrawObject* GetTireModel(emLodID lod);
    clDrawObject* GetWheelModel(emLodID lod);
    clDrawNode* GetVaporNode(emVaporID id) const override;
    // A negative base is refused (the old one stays): it would choose no level at all.
    void SetLodBaseLv(int base) override;
    int GetLodLv() const override;
    float GetBodyHeight() const override;
    int GetWheelSpork() const override;
    clVector2f GetShadowScale() const override;
    float GetTireRadius(emTireID tire) const override;
    void InitializeNode(clCarData const& data) override;
    void InitializeMaterial(clCarData const& data) override;

    // Switches between menu and race appearance; false, changing nothing, when already so.
    bool ResetMenuSet(bool menu);

    int GetEntry() const { return m_entry; }
    bool IsMenu() const { return m_menu; }
    // The level whose tyres and wheels are drawn, and the material mask the last body draw used.
    int GetTireLodLv() const;
    std::uint32_t GetLastBodyMask() const;

    class clPimpl;

private:
    void Build(clCarConstructParam const& param);
    // Each tyre's place in the nearest level there is.
    void RefreshLocalTirePos();

    std::array<clVector3f, 4> m_local_tire_pos{};
    clMatrix44f m_matrix = clMatrix44f::Identity();
    clCarConstructParam m_param;
    bool m_menu = false;
    int m_entry = -1;
    std::unique_ptr<clPimpl> m_pimpl;
};
