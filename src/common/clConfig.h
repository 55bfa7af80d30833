#pragma once

#include "common/teSingleton.h"

#include <cstdint>
#include <string>

class clCSVObject;

// The machine configuration of the cabinet, read once at start-up from "data/csv/config.csv" and
// then read field by field by every subsystem; nothing writes it afterwards.
//
// The table is searched for a "Value" column and for each key's row. Every key has two defaults:
// one for a readable table that lacks the key's row, one for a missing table (or one without the
// "Value" column); they differ for a few keys (the 2-D main size, the key-pad board, the steering
// margins, the map far clip). Booleans are true only for the exact text "TRUE".
class clConfig : public teSingleton<clConfig> {
public:
    clConfig();
    ~clConfig() = default;
    clConfig(clConfig const&) = delete;
    clConfig& operator=(clConfig const&) = delete;

    // The machine configuration; without one (a scene built by a tool or a test), one with the
    // values of a missing file, which does not become the instance.
    static clConfig const& getInstanceOrDefaults();
    static char const* getVersionString();
    static char const* getReleaseDate();
    static char const* getRevisionString();
    static int getGhostDummyIdOffset();

    // The window, render and 2-D sizes must all be positive: a zero size would make a window or
    // frame buffer of no pixels. False, with a line naming the key and the file in message, when
    // one is not.
    bool checkScreenSizes(std::string* message) const;

    static constexpr std::int32_t kMinFrameRate = 1;
    static constexpr std::int32_t kMaxFrameRate = 240;

    bool USE_DRAW_SHADER{};
    bool USE_JAMMA_DEVICE{};
    bool USE_CAMERA_DEVICE{};
    bool USE_MOUSE_DEVICE{};
    bool USE_KEY_PAD_BOARD_DEVICE{};
    bool STR_BRAKE_DIGITAL{};
    float STR_STEERING_MARGIN{};
    float STR_ACCEL_MARGIN{};
    bool USE_STR_DEVICE_LOG{};
    bool CAMERA_DEBUG{};
    bool USE_BOOT_RUN{};
    bool USE_RACE_SOUND{};
    bool USE_SYNC_CONTROL{};
    std::int32_t FRAME_RATE{};  // kMinFrameRate..kMaxFrameRate; 60 without sync control
    bool USE_PERFORMANCE_BAR{};
    bool USE_GHOST_LOG{};
    std::int32_t VIDEO_XSIZE{};
    std::int32_t VIDEO_YSIZE{};
    std::int32_t RENDER_3D_XSIZE{};
    std::int32_t RENDER_3D_YSIZE{};
    std::int32_t MAIN_XSIZE{};
    std::int32_t MAIN_YSIZE{};
    // Fixed switches: the same whatever the table holds.
    bool USE_LDR = true;
    bool USE_SCENE1 = true;
    bool USE_SCENE2 = true;
    bool USE_CAR_OBJECT = true;
    bool USE_SCENE_STENCIL = false;
    float MAP_MESH_FAR_CLIP{};
    bool USE_CAR_SHADER{};
    float CAR_LDR_SCALE{};
    bool USE_MAP_SHADER{};
    bool USE_OTHER_CAR_SHADER{};
    bool USE_EFFECT_OBJECT_SHADER{};
    bool CALC_MAP_POSTURE{};
    std::int32_t MAP_MESH_MAX{};
    // Fixed switches: a 16-bit depth buffer, car-manager drawing, no map drawing.
    bool USE_DEPTH_16BIT = true;
    bool USE_CAR_MANAGER = true;
    bool USE_MAP = false;
    bool ALL_CAR_SELECT{};
    float SMOKE_RATE_PARM{};
    float SPARK_RATE_PARM{};
    float BLACKMARK_RATE_PARM{};
    float NITRO_FIRE_RATE_PARM{};
    float BURNOUT_RATE_PARAM{};
    bool RIVAL_CAR_OVER_WRITE{};
    bool FINISH_CALL{};
    bool RIVAL_SMOKE{};
    bool RIVAL_SPARK{};
    bool RIVAL_BLACKMARK{};
    bool RIVAL_NITRO_FIRE{};
    bool RIVAL_BURNOUT{};
    std::int32_t RIVAL_BURNOUT_MEMBER{};
    bool USE_TIRE_SHADER{};
    bool USE_LOD_CAR{};
    float CHANGE_LOD_CAR_HIGH{};
    float CHANGE_LOD_CAR_MIDDLE{};
    float CHANGE_LOD_CAR_LOW{};
    float CANCEL_CAR_ENV_MAP{};
    float CANCEL_CAR_SPECULAR{};
    bool USE_CAR_ENV_MAP{};
    bool USE_LOD_CAR_BODY{};
    bool USE_LOD_CAR_TIRE{};
    bool FLEXIBLE_LOD{};
    bool USE_EFFECT_BLUR{};
    bool USE_EFFECT_TONE_MAP{};
    bool USE_MAP_FOG{};
    bool USE_MAP_ALPHA{};
    bool USE_MAP_ENV_MAP{};
    bool USE_INDEX_MESH{};
    bool MENU_LIGHT_CONTROL{};
    bool USE_CORVETTE_LOC_TEST{};
    bool USE_STREAM_ASSERT{};

private:
    void applyFileMissingDefaults();
    void readTable(clCSVObject const& table, int valueColumn);
    void checkFrameRate();
};

// Read the cell of key's row in valueColumn of table. False, with out unchanged, when out is null,
// no cell holds the key, or the key's row has no cell in the value column. A boolean is true
// exactly for the text "TRUE".
bool GetCSVInt(int* out, clCSVObject const& table, int valueColumn, std::string const& key);
bool GetCSVFloat(float* out, clCSVObject const& table, int valueColumn, std::string const& key);
bool GetCSVBool(bool* out, clCSVObject const& table, int valueColumn, std::string const& key);
