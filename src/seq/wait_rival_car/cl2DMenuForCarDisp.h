#pragma once

#include "seq/system/clMenuCarDispFrame.h"

#include <array>
#include <memory>

namespace nsSeqWaitRivalCar {

class clCarMenu;

// What the battle rule screen gives its rival-car display.
struct stWaitRivalCarParam {
    float yaw = 0.0f;    // degrees
    float scale = 1.0f;
    float unused[3] = {0.0f, 550.0f, -1.0f};
    std::array<float, 3> eye{-20.29531f, -20.490925f, -148.3466f};
    std::array<float, 3> target{13.181245f, -20.490925f, -2.129572f};
    float height = 0.0f;  // added to the eye's Y
};
static_assert(sizeof(stWaitRivalCarParam) == 12 * sizeof(float), "twelve floats");

// The rival car turning under the battle rule screen's ready title, drawn between the 2-D layers.
class cl2DMenuForCarDisp {
public:
    static constexpr float NEAR_CLIP = 5.0f;
    static constexpr char const* LIGHTING_ROW = "Wait Rival Car Light1";
    static constexpr char const* CAR_MATRIX_ROW = "Wait Rival Car";
    static constexpr char const* CAMERA_SHEET = "data/csv/load_csv/seq_camera.csv";
    static constexpr char const* CAMERA_ROW = "Wait Rival Car";

    // The parameter with eye, target and height from the camera sheet's row "Wait Rival Car"
    // ("POS_X" and the six cells after it) where the sheet has them.
    static stWaitRivalCarParam ReadParam(stWaitRivalCarParam param);

    explicit cl2DMenuForCarDisp(stWaitRivalCarParam const& param);
    ~cl2DMenuForCarDisp();
    cl2DMenuForCarDisp(cl2DMenuForCarDisp const&) = delete;
    cl2DMenuForCarDisp& operator=(cl2DMenuForCarDisp const&) = delete;

    // One frame of the turntable and the display's lights into the light table's current set.
    void Update(float framePer);
    void Draw();

    clCarMenu* Menu() const { return m_menu.get(); }
    clMenuCarDispFrame& Frame() { return *m_frame; }

private:
    std::unique_ptr<clMenuCarDispFrame> m_frame;
    std::unique_ptr<clCarMenu> m_menu;
};

}  // namespace nsSeqWaitRivalCar
