#pragma once

#include "seq/system/clMenuCarDispFrame.h"
#include "seq/wait_rival_car/cl2DMenuForCarDisp.h"

#include <memory>

namespace nsSeqWaitRival {

class clCarMenu;

// Yaw, scale, camera eye, target and height: the same record as the battle rule screen's display.
using stWaitRivalCarParam = nsSeqWaitRivalCar::stWaitRivalCarParam;

// The player's own car, lit by two lights and standing on a floor that mirrors it, on the
// rival-car display screen; it stands where the car-matrix sheet puts it and does not turn.
//
// The light table and the shadow manager outlive the display whoever made them, unless the
// display made them itself: a screen that follows may already be using them.
class cl2DMenuForCarDisp {
public:
    static constexpr float NEAR_CLIP = 5.0f;
    static constexpr char const* LIGHTING_ROW = "Wait Rival Car Light1";
    static constexpr char const* CAR_MATRIX_ROW = "Wait Rival Car";
    // Where the camera lines go on the debug console.
    static constexpr int CONSOLE = 10;
    static constexpr int CONSOLE_COLUMN = 5;
    static constexpr int CONSOLE_ROW = 6;

    // The defaults with eye, target and height from the camera sheet's "Wait Rival Car" row.
    static stWaitRivalCarParam ReadParam() {
        return nsSeqWaitRivalCar::cl2DMenuForCarDisp::ReadParam(stWaitRivalCarParam{});
    }

    explicit cl2DMenuForCarDisp(stWaitRivalCarParam const& param);
    ~cl2DMenuForCarDisp();
    cl2DMenuForCarDisp(cl2DMenuForCarDisp const&) = delete;
    cl2DMenuForCarDisp& operator=(cl2DMenuForCarDisp const&) = delete;

    void Draw();

    clCarMenu* Menu() const { return m_menu.get(); }
    clMenuCarDispFrame& Frame() { return *m_frame; }
    nsPelnor::clViewerCamera& Camera() { return m_frame->Camera(); }
    clLight const& Light(int index) const { return m_frame->OwnLight(index); }

private:
    std::unique_ptr<clMenuCarDispFrame> m_frame;
    std::unique_ptr<clCarMenu> m_menu;
};

}  // namespace nsSeqWaitRival
