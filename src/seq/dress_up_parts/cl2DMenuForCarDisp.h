#pragma once

#include "common/clMatrix44f.h"
#include "draw/clLightControl.h"
#include "effects/clShadowHandle.h"
#include "seq/dress_up_parts/clViewerLight.h"
#include "seq/dress_up_parts/stDressUpCarParam.h"
#include "seq/system/clMenuCarDispFrame.h"

#include <array>
#include <memory>

class clDrawMotion;
class clDrawObject;
struct stCarParts;

namespace nsDressUpParts {

class clCarMenu;

// The award screen's menu car display: three versions of the player's car side by side, each under
// its 2-D equip icon and seen through its own camera. Car record 0 wears the current parts,
// record 1 the awarded part, record 2 the stock part of the award's kind. The player moves the
// cars between the places (0 left, 1 centre, 2 right); their cameras glide to their new places.
// After the decision the centre camera closes in, and when the kept car drives off the part's
// smoke billboard plays where it stood. Main thread only (built and updated by the award screen,
// drawn in the frame loop's draw phase).
class cl2DMenuForCarDisp {
public:
    static constexpr int PLACES = 3;
    static constexpr float NEAR_CLIP = 1.0f;
    static constexpr float GLIDE_SHARE = 0.05f;  // of the measured place step, per draw and frame factor
    static constexpr float ZOOM_SHARE = 0.2f;    // of the remaining way, per update (camera) or draw (copies)
    static constexpr float DEPTH_INTO_CENTRE = 45.0f;
    static constexpr float DEPTH_OUT_OF_CENTRE = -45.0f;
    static constexpr int BILLBOARD_FADE_IN_FRAMES = 10;
    static constexpr float BILLBOARD_FADE_IN_STEP = 0.1f;
    // The car in place p is car record car_index_arr[selection][p].
    static constexpr std::array<std::array<int, PLACES>, PLACES> car_index_arr = {{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}};

    // One place camera: eye, target and the height added to the eye's Y.
    struct stPlaceStep {
        std::array<float, 3> eye{};
        std::array<float, 3> target{};
        float height = 0.0f;
    };

    // mode: always 0 from the award screen. kind: the award's part kind (held within 0..5).
    // row: the award table's row index (0..35) whose part the awarded car wears.
    cl2DMenuForCarDisp(int mode, enGetPartsType kind, stDressUpCarParam const& param, int row);
    ~cl2DMenuForCarDisp();
    cl2DMenuForCarDisp(cl2DMenuForCarDisp const&) = delete;
    cl2DMenuForCarDisp& operator=(cl2DMenuForCarDisp const&) = delete;

    // Light 0 of the light table's current set from the kind's lighting row, also into the light
    // viewer. False only when the lighting sheet cannot be opened.
    bool InitLight();
    // One frame of bookkeeping: the close-in, the cars, the choice, the billboard's motion.
    void Update();
    // Moves every car one place to the right (+1) or left (-1); 0 restarts the depth strokes and
    // measures the cameras' way to their places again.
    void Change(int step);
    // One frame of the three cars over whatever is bound now.
    void Draw();

    // The three part sets (current, awarded, stock) for the own entry's parts `current`, body
    // colour `colour`, the award's kind and the award row's kind name and part id.
    static std::array<stCarParts, PLACES> PartSets(stCarParts const& current, int colour, enGetPartsType kind,
                                                   char const* awardName, int awardPart);
    // The billboard's fade level after one more draw while it is on, `frames` updates after it was
    // switched on: up by a tenth over the first 10, then, after 15 (wing) or 25 (others), down.
    static float NextBillboardAlpha(float alpha, int frames, enGetPartsType kind);
    // A value gliding one draw towards its place camera by `step` x share, never past it.
    static float Glide(float value, float target, float step, float share);

    clCarMenu& Car(int record) const { return *m_cars.at(static_cast<std::size_t>(record)); }
    // The car record whose slot (wrapped) is `place`; null when none.
    clCarMenu* CarInPlace(int place) const;
    nsPelnor::clViewerCamera const& PlaceCamera(int place) const { return m_place_cameras.at(static_cast<std::size_t>(place)); }
    stPlaceStep const& PlaceStep(int place) const { return m_steps.at(static_cast<std::size_t>(place)); }
    clViewerLight& LightViewer() { return m_light_viewer; }
    clLight const& OwnLight() const { return m_light; }
    clMenuCarDispFrame& Frame() { return *m_frame; }
    clDrawMotion* BillboardMotion() const { return m_billboard_motion.get(); }
    enGetPartsType Kind() const { return m_kind; }

    // Read and written by the award screen.
    clShadowHandle m_shadow;  // the one car shadow, created by the screen
    int m_selection = 0;
    bool m_zoom = false;  // set at the decision: the centre camera closes in
    int m_choice = 1;     // 2 - slot of the awarded car: 1 while it stands in the centre
    bool m_billboard_on = false;
    clMatrix44f m_billboard_matrix = clMatrix44f::Identity();
    float m_billboard_alpha = 0.0f;
    int m_billboard_frames = 0;  // updates since the billboard was switched on
    std::array<float, 2> m_shadow_scale{1.0f, 1.0f};

private:
    void GlideCamera(int place);
    // Projection centre under the marker of the icon of the car shown in `place`, and the look-at
    // from `camera` with the up vector of the place camera.
    void ApplyCamera(int place, nsPelnor::clViewerCamera const& camera);
    void DrawCars(int place, bool mirror);
    void DrawBillboard();

    std::unique_ptr<clMenuCarDispFrame> m_frame;
    std::array<nsPelnor::clViewerCamera, PLACES> m_place_cameras{};
    nsPelnor::clViewerCamera m_award_camera;
    std::array<std::unique_ptr<clCarMenu>, PLACES> m_cars;
    enGetPartsType m_kind = GET_PARTS_WHEEL;
    std::unique_ptr<clDrawObject> m_billboard_object;
    std::unique_ptr<clDrawMotion> m_billboard_motion;
    std::array<stPlaceStep, PLACES> m_steps{};
    clLight m_light;
    clViewerLight m_light_viewer{1};
};

}  // namespace nsDressUpParts
