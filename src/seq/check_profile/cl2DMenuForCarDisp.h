#pragma once

#include "game/ghost/stGhostPinPlayerData.h"
#include "seq/system/clMenuCarDispFrame.h"

#include <array>
#include <memory>

class clSpriteAnime;

namespace nsProfile {

class clCarModel;

// What the profile screen gives its ring of cars.
struct stProfileCarParam {
    float tilt = 0.0f;              // written into every car's tilt (each update replaces it)
    float yaw = 0.5235988f;         // radians; every car turns by this plus pi
    float scale = 1.0f;             // of every car, on all three axes
    float anime_lift = 50.0f;       // the photo animation stands this far above the first car's point
    float anime_scale = 1.0f;
    std::array<float, 3> light_position{0.0f, 150.0f, 33.0f};  // the own lights without a lighting sheet
    std::array<float, 3> eye{-20.29531f, -20.490925f, -148.3466f};
    std::array<float, 3> target{13.181245f, -20.490925f, -2.129572f};
    float height = 0.0f;
};
static_assert(sizeof(stProfileCarParam) == 60, "fifteen floats");

// The profile's menu car display: all eight cars on a ring, the cars the player has driven lit and
// mirrored in the floor, the others only as dim flipped copies, with the player's photo and course
// rank badge in a 2-D animation over them.
class cl2DMenuForCarDisp {
public:
    static constexpr float NEAR_CLIP = 5.0f;
    static constexpr int CARS = clMenuCarDispFrame::CAR_COUNT;
    static constexpr char const* LIGHTING_ROW = "Check Profile Light1";
    static constexpr char const* CAR_MATRIX_ROW = "Check Profile car1";  // car 1; the next rows cars 2-8
    static constexpr int PHOTO_ANIME = 21;
    static constexpr int PHOTO_PLACEHOLDER = 375;
    static constexpr int PHOTO_IMAGE = 1604;
    static constexpr int BADGE_PLACEHOLDER = 458;
    static constexpr int BADGE_FIRST = 785;  // rank 1; ranks 2-8 follow
    static constexpr float FIRST_CAR_TURN = 0.003f;  // radians per update, car index 0 only
    // Ring place of car index i (car id i + 1).
    static constexpr std::array<int, CARS> RING_ORDER = {0, 7, 1, 6, 2, 5, 3, 4};

    // debugMode: the profile runs on its own from the developers' menu; the display then also
    // deletes the light table it created.
    cl2DMenuForCarDisp(float radius, stProfileCarParam const& param, bool debugMode = false);
    ~cl2DMenuForCarDisp();
    cl2DMenuForCarDisp(cl2DMenuForCarDisp const&) = delete;
    cl2DMenuForCarDisp& operator=(cl2DMenuForCarDisp const&) = delete;

    // One frame of the ring over whatever is bound now; queues the photo animation.
    void Draw();

    // Ring place k (0-7) at angle -90 + 45 k degrees on a circle of the radius.
    static std::array<float, 3> RingPlace(float radius, int place);
    // The badge for a record: the best (smallest) course rank 1-8 gives image 785 + rank - 1; a
    // record without a rank keeps the placeholder image.
    static int BadgeImage(stGhostPinPlayerData const& record);

    clCarModel& Car(int index) { return *m_cars.at(static_cast<std::size_t>(index)); }
    clSpriteAnime& PhotoAnime() { return *m_photo; }
    float AnimeLift() const { return m_anime_lift; }
    stGhostPinPlayerData& Record() { return m_record; }
    bool HasRecord() const { return m_has_record; }
    int Badge() const { return m_badge; }
    clMenuCarDispFrame& Frame() { return *m_frame; }

private:
    // The mirror pass of every car with a display; their own matrices into saved.
    void DrawMirrors(std::array<clMatrix44f, CARS>& saved);
    void DrawDriven();

    std::unique_ptr<clMenuCarDispFrame> m_frame;
    std::array<std::unique_ptr<clCarModel>, CARS> m_cars;
    std::unique_ptr<clSpriteAnime> m_photo;
    float m_anime_lift = 0.0f;
    float m_anime_scale = 1.0f;
    stGhostPinPlayerData m_record;
    bool m_has_record = false;
    int m_badge = BADGE_PLACEHOLDER;
    bool m_debug = false;
};

}  // namespace nsProfile
