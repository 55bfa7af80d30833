/*
 * Builds the text of a sample configuration table from a fixed list of key and value pairs. The
 * values are kept as text, not as numbers or booleans, so the output shows them exactly as typed,
 * such as 0.1 or 38000.0. One function walks the list in order and joins each pair into a line; it
 * reads no input and gives the same text on every call.
 */
#include "toolkit/SampleConfigTable.h"

namespace nsToolkit {

namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing here is
// freed. Neither may be null, because each is appended to a std::string as a C string.
struct stRow {
    char const* key;
    char const* value;
};

// The cabinet's own set-up: a 1360 x 768 window with a 1120 x 630 render size, paced at 55 frames,
// every device present, the developer switches off.
stRow const kRows[] = {
    {"USE_DRAW_SHADER", "TRUE"},
    {"USE_JAMMA_DEVICE", "TRUE"},
    {"USE_CAMERA_DEVICE", "TRUE"},
    {"USE_MOUSE_DEVICE", "FALSE"},
    {"USE_KEY_PAD_BOARD_DEVICE", "TRUE"},
    {"STR_BRAKE_DIGITAL", "TRUE"},
    {"STR_STEERING_MARGIN", "0.1"},
    {"STR_ACCEL_MARGIN", "0.1"},
    {"USE_STR_DEVICE_LOG", "FALSE"},
    {"CAMERA_DEBUG", "FALSE"},
    {"USE_BOOT_RUN", "TRUE"},
    {"USE_RACE_SOUND", "TRUE"},
    {"USE_SYNC_CONTROL", "TRUE"},
    {"FRAME_RATE", "55"},
    {"USE_PERFORMANCE_BAR", "FALSE"},
    {"USE_GHOST_LOG", "FALSE"},
    {"VIDEO_XSIZE", "1360"},
    {"VIDEO_YSIZE", "768"},
    {"RENDER_3D_XSIZE", "1120"},
    {"RENDER_3D_YSIZE", "630"},
    {"MAIN_XSIZE", "1360"},
    {"MAIN_YSIZE", "768"},
    {"MAP_MESH_FAR_CLIP", "38000.0"},
    {"USE_CAR_SHADER", "TRUE"},
    {"CAR_LDR_SCALE", "0.8"},
    {"USE_MAP_SHADER", "FALSE"},
    {"USE_OTHER_CAR_SHADER", "FALSE"},
    {"USE_EFFECT_OBJECT_SHADER", "FALSE"},
    {"CALC_MAP_POSTURE", "TRUE"},
    {"ALL_CAR_SELECT", "FALSE"},
    {"SMOKE_RATE_PARM", "-1.0"},
    {"SPARK_RATE_PARM", "-1.0"},
    {"BLACKMARK_RATE_PARM", "-1.0"},
    {"NITRO_FIRE_RATE_PARM", "-1.0"},
    {"BURNOUT_RATE_PARAM", "-1.0"},
    {"FINISH_CALL", "FALSE"},
    {"RIVAL_CAR_OVER_WRITE", "FALSE"},
    {"RIVAL_SMOKE", "FALSE"},
    {"RIVAL_SPARK", "FALSE"},
    {"RIVAL_BLACKMARK", "FALSE"},
    {"RIVAL_NITRO_FIRE", "FALSE"},
    {"RIVAL_BURNOUT", "FALSE"},
    {"RIVAL_BURNOUT_MEMBER", "3"},
    {"MAP_MESH_MAX", "0"},
    {"USE_TIRE_SHADER", "FALSE"},
    {"USE_LOD_CAR", "TRUE"},
    {"FLEXIBLE_LOD", "FALSE"},
    {"CHANGE_LOD_CAR_HIGH", "250.0"},
    {"CHANGE_LOD_CAR_MIDDLE", "300.0"},
    {"CHANGE_LOD_CAR_LOW", "350.0"},
    {"CANCEL_CAR_ENV_MAP", "350.0"},
    {"CANCEL_CAR_SPECULAR", "300.0"},
    {"USE_CAR_ENV_MAP", "TRUE"},
    {"USE_LOD_CAR_BODY", "TRUE"},
    {"USE_LOD_CAR_TIRE", "TRUE"},
    {"USE_EFFECT_BLUR", "TRUE"},
    {"USE_EFFECT_TONE_MAP", "TRUE"},
    {"USE_MAP_FOG", "TRUE"},
    {"USE_MAP_ALPHA", "TRUE"},
    {"USE_MAP_ENV_MAP", "TRUE"},
    {"MENU_LIGHT_CONTROL", "FALSE"},
    {"USE_CORVETTE_LOC_TEST", "FALSE"},
    {"USE_INDEX_MESH", "TRUE"},
    {"USE_STREAM_ASSERT", "FALSE"},
    {"EFFECT_FULL", "FALSE"},
};

}  // namespace

// The loop takes its length from kRows, so a row added there appears in the text, at the same
// place in the order, with no change here.
std::string MakeSampleConfigTable() {
    std::string text =
        "// Machine configuration. Booleans are on only for TRUE; a missing row takes its default.\n"
        "Key,Value\n";
    for (stRow const& row : kRows) {
        // Nothing is quoted or escaped, so a key or value must hold no comma or line break. The
        // frame rate row becomes FRAME_RATE,55 and a comma within the value would give it a third
        // column.
        text += row.key;
        text += ',';
        text += row.value;
        text += '\n';
    }
    return text;
}

}  // namespace nsToolkit
