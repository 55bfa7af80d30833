// The defaults of the car display face, for a display that overrides only what it must.
#include "effects/clCarDispInterface.h"

#include "game/clCarConstructParam.h"

#include <gtest/gtest.h>

namespace {

class clBareDisp : public clCarDispInterface {
public:
    void Update() override {}
    void Draw(emDrawID) override {}
    bool ResetCarParts(stCarParts const&) override { return true; }
    bool ResetCarParts(clCarConstructParam const&) override { return true; }
    void SetMatrix(clMatrix44f const&) override {}
    void SetTireMatrix(emTireID, clMatrix44f const&) override {}
    void SetTireLocalMatrix(emTireID, clMatrix44f const&) override {}
    void SetTireSpeedRotate(emTireID, float) override {}
    void SetTireSpeedRotateMatrix(emTireID, clMatrix44f const&) override {}
    clMatrix44f const& GetMatrix() const override { return m_matrix; }
    clCarConstructParam const& GetParam() const override { return m_param; }
    clVector3f const& GetLocalTirePos(emTireID) const override { return m_pos; }
    clDrawObject* GetBodyModel(emLodID) override { return nullptr; }
    clDrawObject* GetBodyModel(emLodID) const override { return nullptr; }
    clDrawObject* GetTireModel(emLodID) const override { return nullptr; }
    clDrawObject* GetWheelModel(emLodID) const override { return nullptr; }
    clDrawNode* GetVaporNode(emVaporID) const override { return nullptr; }
    void InitializeNode(clCarData const&) override {}
    void InitializeMaterial(clCarData const&) override {}

private:
    clMatrix44f m_matrix = clMatrix44f::Identity();
    clCarConstructParam m_param;
    clVector3f m_pos;
};

TEST(CarDispInterface, ADisplayWithoutOverridesReportsTheDefaults) {
    std::unique_ptr<clCarDispInterface> disp = std::make_unique<clBareDisp>();
    disp->SetLodBaseLv(2);
    EXPECT_EQ(disp->GetLodLv(), 1);
    EXPECT_EQ(disp->GetBodyHeight(), 0.0f);
    EXPECT_EQ(disp->GetWheelSpork(), 5);
    EXPECT_EQ(disp->GetShadowScale().x, 1.0f);
    EXPECT_EQ(disp->GetShadowScale().y, 1.0f);
    for (int tire : {0, 1, 2, 3, 4, -1}) {
        EXPECT_FLOAT_EQ(disp->GetTireRadius(static_cast<clCarDispInterface::emTireID>(tire)), 3.14f) << tire;
    }
}

TEST(CarDispInterface, TheEnumerationsHaveTheirFixedValues) {
    EXPECT_EQ(clCarDispInterface::DRAW_ID_BODY_ALPHA, 3);
    EXPECT_EQ(clCarDispInterface::TIRE_ID_RR, 3);
    EXPECT_EQ(clCarDispInterface::LOD_ID_LOW, 2);
    EXPECT_EQ(clCarDispInterface::VAPOR_ID_R, 1);
}

}  // namespace
