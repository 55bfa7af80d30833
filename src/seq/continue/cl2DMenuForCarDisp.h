#pragma once

#include "common/clMatrix44f.h"
#include "seq/system/clMenuCarDispFrame.h"

#include <array>
#include <memory>

class clDrawMotion;
class clDrawObject;

namespace nsContinue {

class clCarModel;

// What the continue screen gives its car display (filled from the screen's sheets).
struct stContinueCarParam {
    float yaw = 0.0f;            // radians, initial heading
    float spin_step = 0.0f;      // added to the tyre speed every update
    float spin_growth = 0.0f;    // added to the spin step (times the frame factor) after the launch
    float unused0 = 0.0f;
    float speed = 0.0f;          // forward speed right after the launch, display units per frame
    float acceleration = 0.0f;   // added to the speed (times the frame factor) after the launch
    float unused1[3] = {0.0f, 0.0f, 0.0f};
    std::array<float, 3> eye{0.0f, 0.0f, -50.0f};
    std::array<float, 3> target{0.0f, 0.0f, 0.0f};
    float height = 0.0f;         // added to the eye's Y
};
static_assert(sizeof(stContinueCarParam) == 64, "sixteen floats");

// The continue screen's menu car display: the own race entry's car on the mirror floor, with a
// smoke billboard that the screen switches on when the car drives off.
class cl2DMenuForCarDisp {
public:
    static constexpr float NEAR_CLIP = 1.0f;
    static constexpr char const* LIGHTING_ROW = "Continue Light1";
    static constexpr char const* CAR_MATRIX_ROW = "Continue";
    static constexpr char const* SMOKE_MODEL = "data/model/menu/billboard/Continue/ef_cn_smoke_set.bin";
    static constexpr char const* SMOKE_MOTION = "data/model/menu/billboard/Continue/ef_cn_smoke_set_m.bin";
    static constexpr int SMOKE_FADE_IN_FRAMES = 10;
    static constexpr int SMOKE_FADE_OUT_FRAME = 25;
    static constexpr float SMOKE_FADE_IN_STEP = 0.1f;
    static constexpr float SMOKE_FADE_OUT_STEP = 0.028f;

    // The smoke's state; the screen switches it on, places it and counts its frames.
    struct stSmoke {
        bool on = false;
        clMatrix44f matrix = clMatrix44f::Identity();
        float alpha = 0.0f;
        int frames = 0;
    };

    explicit cl2DMenuForCarDisp(stContinueCarParam const& param);
    ~cl2DMenuForCarDisp();
    cl2DMenuForCarDisp(cl2DMenuForCarDisp const&) = delete;
    cl2DMenuForCarDisp& operator=(cl2DMenuForCarDisp const&) = delete;

    // One frame of the car picture over whatever is bound now.
    void Draw();

    // The smoke's fade level after one more draw while it is on, `frames` being the owner's count:
    // up by a tenth to 1 over the first 10 frames, held to frame 25, then down to 0.
    static float NextSmokeAlpha(float alpha, int frames);

    clCarModel* Car() const { return m_car.get(); }
    stSmoke& Smoke() { return m_smoke; }
    clDrawMotion* SmokeMotion() const { return m_smoke_motion.get(); }
    clDrawObject* SmokeObject() const { return m_smoke_object.get(); }
    clMenuCarDispFrame& Frame() { return *m_frame; }

private:
    void DrawSmoke();

    std::unique_ptr<clMenuCarDispFrame> m_frame;
    std::unique_ptr<clCarModel> m_car;
    std::unique_ptr<clDrawObject> m_smoke_object;
    std::unique_ptr<clDrawMotion> m_smoke_motion;
    stSmoke m_smoke;
};

}  // namespace nsContinue
