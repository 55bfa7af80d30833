#pragma once

#include "common/clMatrix44f.h"
#include "seq/system/clMenuCarDispFrame.h"

#include <array>
#include <memory>
#include <utility>

class clRacerShutter;
class clRacerTitle;

namespace nsSeqWaitRivalCarAndEntryList {

class clCarMenu;

// What the entry list gives its display (filled from its car matrix row).
struct stRacerListParam {
    float angle_x = 0.0f;  // degrees, every car's turn about X
    float angle_y = 0.0f;  // degrees, every car's turn about Y
    float unused = 0.0f;
    float offset_x = 0.0f;  // pixels added to every icon position
    float offset_y = 0.0f;
};
static_assert(sizeof(stRacerListParam) == 20, "five floats");

// The entry list's picture: the title panel behind, one racer icon per race entry placed on the
// panel's dots with the racer's car standing under it, and the closing shutter in front. The cars
// and icons are drawn off-screen into the menu car buffer (frame buffer 10), each car with the
// projection centre shifted under its icon, and the buffer is laid between the panel and the
// shutter. No floor mirror, no shadows. Main thread (built in the entry list's constructor, drawn
// in the frame loop's draw phase; the entry list updates the widgets on its fiber).
class cl2DMenuForCarDisp {
public:
    static constexpr float NEAR_CLIP = 5.0f;
    static constexpr int SLOT_COUNT = 8;
    static constexpr int NO_ENTRY = 11;
    static constexpr int PHOTO_PLACEHOLDER = 375;
    static constexpr int FIRST_PHOTO = 1605;  // + race entry
    static constexpr int EMPTY_PHOTO = 1616;
    static constexpr int FIRST_DOT = 327;     // + slot: where the panel places each icon
    static constexpr char const* LIGHTING_ROW = "Wait Rival Car and Entry List Light1";

    cl2DMenuForCarDisp(clMatrix44f const& camera, stRacerListParam const& param);
    ~cl2DMenuForCarDisp();
    cl2DMenuForCarDisp(cl2DMenuForCarDisp const&) = delete;
    cl2DMenuForCarDisp& operator=(cl2DMenuForCarDisp const&) = delete;

    void Draw();

    // The projection centre, in -1..1 screen units, that puts the view's middle under a point of
    // the screen (pixels, y downward).
    static std::pair<float, float> ProjectionCentre(float x, float y);
    // The race entries the eight slots show, in order: each slot the next entry with a player,
    // NO_ENTRY once none is left.
    static std::array<int, SLOT_COUNT> SlotEntries();

    clCarMenu* Slot(int i) const { return m_cars.at(static_cast<std::size_t>(i)).get(); }
    int SlotEntry(int i) const { return m_entries.at(static_cast<std::size_t>(i)); }
    clRacerTitle& Title() const { return *m_title; }
    clRacerShutter& Shutter() const { return *m_shutter; }
    clMenuCarDispFrame& Frame() const { return *m_frame; }
    clMatrix44f const& Camera() const { return m_camera; }

private:
    std::unique_ptr<clCarMenu> MakeSlot(int entry, stRacerListParam const& param) const;
    void DrawSlot(clCarMenu& slot, clMatrix44f const& view);

    float m_offset[2] = {0.0f, 0.0f};
    clMatrix44f m_camera = clMatrix44f::Identity();
    std::unique_ptr<clMenuCarDispFrame> m_frame;  // car buffer, view, lights, light table owner
    std::array<std::unique_ptr<clCarMenu>, SLOT_COUNT> m_cars;
    std::array<int, SLOT_COUNT> m_entries{};
    std::unique_ptr<clRacerTitle> m_title;
    std::unique_ptr<clRacerShutter> m_shutter;
};

}  // namespace nsSeqWaitRivalCarAndEntryList
