/*
 * Fills the configuration object from a key/value table, driven by a list that pairs each key name
 * with a member pointer and its two defaults. The constructor finds the value column, then either
 * reads every listed key or stores the defaults for an unusable table, and afterwards settles the
 * frame rate. The typed GetCSV functions share one row lookup, and their false result is what
 * makes readTable fall back to a default. Adding a setting takes a field in the class and an entry
 * in kKeys.
 */
#include "common/clConfig.h"

#include "common/ConfigFileReport.h"
#include "common/clCSVObject.h"

#include <cstdio>
#include <variant>

namespace {

char const kConfigPath[] = "data/csv/config.csv";
char const kValueColumnKey[] = "Value";
char const kEffectFullKey[] = "EFFECT_FULL";
std::int32_t const kUnsyncedFrameRate = 60;
// Replaces an out-of-range rate in checkFrameRate. The FRAME_RATE entry in kKeys carries its own
// 55s, so a change here does not reach them.
std::int32_t const kDefaultFrameRate = 55;

char const kVersion[] = "RCX100-1-NA-HDD0-A01";
char const kReleaseDate[] = "01/03/2011  MON  09:15:00";
char const kRevision[] = "REV. 1.00.0001";

using Field = std::variant<bool clConfig::*, float clConfig::*, std::int32_t clConfig::*>;

// One setting: where it is stored and what it gets when the table does not supply it. Both
// defaults are double whatever the field's type, which holds every int32 and float exactly; for a
// bool, any value but 0 means true.
struct stKey {
    char const* name;
    Field field;
    double rowMissing;   // the table is readable but has no row for the key
    double fileMissing;  // no table, or no "Value" column
    // When set, a missing row copies this field (already read) instead of rowMissing.
    float clConfig::* rowMissingFrom = nullptr;
};

// In the order they are read: the two CANCEL_ keys follow the CHANGE_LOD_ keys they copy.
stKey const kKeys[] = {
    {"USE_DRAW_SHADER", &clConfig::USE_DRAW_SHADER, 1, 1},
    {"USE_JAMMA_DEVICE", &clConfig::USE_JAMMA_DEVICE, 1, 1},
    {"USE_CAMERA_DEVICE", &clConfig::USE_CAMERA_DEVICE, 1, 1},
    {"USE_MOUSE_DEVICE", &clConfig::USE_MOUSE_DEVICE, 0, 0},
    {"USE_KEY_PAD_BOARD_DEVICE", &clConfig::USE_KEY_PAD_BOARD_DEVICE, 1, 0},
    {"STR_BRAKE_DIGITAL", &clConfig::STR_BRAKE_DIGITAL, 1, 1},
    {"STR_STEERING_MARGIN", &clConfig::STR_STEERING_MARGIN, 0.1, 0.2},
    {"STR_ACCEL_MARGIN", &clConfig::STR_ACCEL_MARGIN, 0.1, 0.2},
    {"USE_STR_DEVICE_LOG", &clConfig::USE_STR_DEVICE_LOG, 0, 0},
    {"CAMERA_DEBUG", &clConfig::CAMERA_DEBUG, 0, 0},
    {"USE_BOOT_RUN", &clConfig::USE_BOOT_RUN, 1, 1},
    {"USE_RACE_SOUND", &clConfig::USE_RACE_SOUND, 1, 1},
    {"USE_SYNC_CONTROL", &clConfig::USE_SYNC_CONTROL, 1, 1},
    {"FRAME_RATE", &clConfig::FRAME_RATE, 55, 55},
    {"USE_PERFORMANCE_BAR", &clConfig::USE_PERFORMANCE_BAR, 0, 0},
    {"USE_GHOST_LOG", &clConfig::USE_GHOST_LOG, 0, 0},
    {"VIDEO_XSIZE", &clConfig::VIDEO_XSIZE, 1360, 1360},
    {"VIDEO_YSIZE", &clConfig::VIDEO_YSIZE, 768, 768},
    {"RENDER_3D_XSIZE", &clConfig::RENDER_3D_XSIZE, 1120, 1120},
    {"RENDER_3D_YSIZE", &clConfig::RENDER_3D_YSIZE, 630, 630},
    {"MAIN_XSIZE", &clConfig::MAIN_XSIZE, 1360, 1120},
    {"MAIN_YSIZE", &clConfig::MAIN_YSIZE, 768, 630},
    {"MAP_MESH_FAR_CLIP", &clConfig::MAP_MESH_FAR_CLIP, 38000.0, 37800.0},
    {"USE_CAR_SHADER", &clConfig::USE_CAR_SHADER, 1, 1},
    {"CAR_LDR_SCALE", &clConfig::CAR_LDR_SCALE, 0.8, 0.8},
    {"USE_MAP_SHADER", &clConfig::USE_MAP_SHADER, 0, 0},
    {"USE_OTHER_CAR_SHADER", &clConfig::USE_OTHER_CAR_SHADER, 0, 0},
    {"USE_EFFECT_OBJECT_SHADER", &clConfig::USE_EFFECT_OBJECT_SHADER, 0, 0},
    {"CALC_MAP_POSTURE", &clConfig::CALC_MAP_POSTURE, 1, 1},
    {"ALL_CAR_SELECT", &clConfig::ALL_CAR_SELECT, 0, 0},
    {"SMOKE_RATE_PARM", &clConfig::SMOKE_RATE_PARM, -1.0, -1.0},
    {"SPARK_RATE_PARM", &clConfig::SPARK_RATE_PARM, -1.0, -1.0},
    {"BLACKMARK_RATE_PARM", &clConfig::BLACKMARK_RATE_PARM, -1.0, -1.0},
    {"NITRO_FIRE_RATE_PARM", &clConfig::NITRO_FIRE_RATE_PARM, -1.0, -1.0},
    {"BURNOUT_RATE_PARAM", &clConfig::BURNOUT_RATE_PARAM, -1.0, -1.0},
    {"FINISH_CALL", &clConfig::FINISH_CALL, 0, 0},
    {"RIVAL_CAR_OVER_WRITE", &clConfig::RIVAL_CAR_OVER_WRITE, 0, 0},
    {"RIVAL_SMOKE", &clConfig::RIVAL_SMOKE, 0, 0},
    {"RIVAL_SPARK", &clConfig::RIVAL_SPARK, 0, 0},
    {"RIVAL_BLACKMARK", &clConfig::RIVAL_BLACKMARK, 0, 0},
    {"RIVAL_NITRO_FIRE", &clConfig::RIVAL_NITRO_FIRE, 0, 0},
    {"RIVAL_BURNOUT", &clConfig::RIVAL_BURNOUT, 0, 0},
    {"RIVAL_BURNOUT_MEMBER", &clConfig::RIVAL_BURNOUT_MEMBER, 3, 3},
    {"MAP_MESH_MAX", &clConfig::MAP_MESH_MAX, 0, 0},
    {"USE_TIRE_SHADER", &clConfig::USE_TIRE_SHADER, 0, 0},
    {"USE_LOD_CAR", &clConfig::USE_LOD_CAR, 1, 1},
    {"FLEXIBLE_LOD", &clConfig::FLEXIBLE_LOD, 0, 0},
    {"CHANGE_LOD_CAR_HIGH", &clConfig::CHANGE_LOD_CAR_HIGH, 250.0, 250.0},
    {"CHANGE_LOD_CAR_MIDDLE", &clConfig::CHANGE_LOD_CAR_MIDDLE, 300.0, 300.0},
    {"CHANGE_LOD_CAR_LOW", &clConfig::CHANGE_LOD_CAR_LOW, 350.0, 350.0},
    {"CANCEL_CAR_ENV_MAP", &clConfig::CANCEL_CAR_ENV_MAP, 0, 350.0, &clConfig::CHANGE_LOD_CAR_LOW},
    {"CANCEL_CAR_SPECULAR", &clConfig::CANCEL_CAR_SPECULAR, 0, 300.0,
     &clConfig::CHANGE_LOD_CAR_MIDDLE},
    {"USE_CAR_ENV_MAP", &clConfig::USE_CAR_ENV_MAP, 1, 1},
    {"USE_LOD_CAR_BODY", &clConfig::USE_LOD_CAR_BODY, 1, 1},
    {"USE_LOD_CAR_TIRE", &clConfig::USE_LOD_CAR_TIRE, 1, 1},
    {"USE_EFFECT_BLUR", &clConfig::USE_EFFECT_BLUR, 1, 1},
    {"USE_EFFECT_TONE_MAP", &clConfig::USE_EFFECT_TONE_MAP, 1, 1},
    {"USE_MAP_FOG", &clConfig::USE_MAP_FOG, 1, 1},
    {"USE_MAP_ALPHA", &clConfig::USE_MAP_ALPHA, 1, 1},
    {"USE_MAP_ENV_MAP", &clConfig::USE_MAP_ENV_MAP, 1, 1},
    {"MENU_LIGHT_CONTROL", &clConfig::MENU_LIGHT_CONTROL, 0, 0},
    {"USE_CORVETTE_LOC_TEST", &clConfig::USE_CORVETTE_LOC_TEST, 0, 0},
    {"USE_INDEX_MESH", &clConfig::USE_INDEX_MESH, 1, 1},
    {"USE_STREAM_ASSERT", &clConfig::USE_STREAM_ASSERT, 0, 0},
};

void Store(clConfig& config, Field const& field, double const value) {
    // The variant holds a pointer to member and get_if returns a pointer to that, hence the two
    // stars: *member is the member pointer, and config.* applies it.
    if (auto const* member = std::get_if<bool clConfig::*>(&field)) {
        config.**member = value != 0.0;
    } else if (auto const* member = std::get_if<float clConfig::*>(&field)) {
        config.**member = static_cast<float>(value);
    } else {
        // The only alternative left of the three. A new type in Field needs its own branch here
        // and in Read, otherwise std::get throws.
        config.*std::get<std::int32_t clConfig::*>(field) = static_cast<std::int32_t>(value);
    }
}

// Reads the key's cell into its field by the field's type; false when the row is missing.
bool Read(clConfig& config, Field const& field, clCSVObject const& table, int const valueColumn,
          std::string const& key) {
    if (auto const* member = std::get_if<bool clConfig::*>(&field)) {
        return GetCSVBool(&(config.**member), table, valueColumn, key);
    }
    if (auto const* member = std::get_if<float clConfig::*>(&field)) {
        return GetCSVFloat(&(config.**member), table, valueColumn, key);
    }
    // Read through a local because GetCSVInt takes an int*, while the field is a std::int32_t. The
    // field is left alone when the row is missing, so the caller can store a default.
    int value = 0;
    if (!GetCSVInt(&value, table, valueColumn, key)) {
        return false;
    }
    config.*std::get<std::int32_t clConfig::*>(field) = value;
    return true;
}

// The row of key when it has a cell in valueColumn, else -1.
int FindValueRow(clCSVObject const& table, int const valueColumn, std::string const& key) {
    // Catches a failed column search, whose -1 would turn into a huge index in the unsigned
    // comparison below.
    if (valueColumn < 0) {
        return -1;
    }
    // getColumnNo yields the row of the match. The whole sheet is searched, not just a key column,
    // so the first cell equal to the key wins, wherever it stands.
    int const row = table.getColumnNo(key);
    // A row too short for the value column counts as missing: with valueColumn 2, a row of two
    // cells gives -1 and the setting gets its default. A cell that is present but empty does
    // count, and reads as 0 for an integer and false for a boolean.
    if (row < 0 || static_cast<unsigned>(valueColumn) >= table.getRow(row).size()) {
        return -1;
    }
    return row;
}

}  // namespace

bool GetCSVInt(int* out, clCSVObject const& table, int valueColumn, std::string const& key) {
    // A null out takes the same path as a missing row, so the single test below covers both and
    // nothing is written on failure.
    int const row = out == nullptr ? -1 : FindValueRow(table, valueColumn, key);
    if (row < 0) {
        return false;
    }
    *out = table.getCellInt(valueColumn, row);
    return true;
}

bool GetCSVFloat(float* out, clCSVObject const& table, int valueColumn, std::string const& key) {
    int const row = out == nullptr ? -1 : FindValueRow(table, valueColumn, key);
    if (row < 0) {
        return false;
    }
    *out = table.getCellFloat(valueColumn, row);
    return true;
}

bool GetCSVBool(bool* out, clCSVObject const& table, int valueColumn, std::string const& key) {
    // Success means that the cell exists, not that it says "TRUE": "true" or "1" stores false and
    // still returns true, so no default is applied.
    int const row = out == nullptr ? -1 : FindValueRow(table, valueColumn, key);
    if (row < 0) {
        return false;
    }
    *out = table.getCell(valueColumn, row) == "TRUE";
    return true;
}

// Repeats the constructor's two tests on a table of its own, so a non-empty text is returned in
// the same cases in which the constructor falls back to the defaults. It needs no clConfig and
// leaves the instance alone.
std::string ConfigFileReport() {
    clCSVObject const table(kConfigPath);
    if (!table.isOpen()) return std::string("[CONFIG] ") + kConfigPath + " cannot be read: the defaults are used";
    if (table.getRowNo(kValueColumnKey) < 0) {
        return std::string("[CONFIG] ") + kConfigPath + " has no \"" + kValueColumnKey + "\" column: the defaults are used";
    }
    return std::string();
}

clConfig::clConfig() {
    sm_instance = this;
    clCSVObject const table(kConfigPath);
    // getRowNo yields the column of the match, here that of the "Value" heading. -1 stands for
    // both an unreadable file and a missing heading, which are then handled alike.
    int const valueColumn = table.isOpen() ? table.getRowNo(kValueColumnKey) : -1;
    if (valueColumn < 0) {
        applyFileMissingDefaults();
    } else {
        readTable(table, valueColumn);
    }
    // Runs after either way of filling the fields, so without sync control a FRAME_RATE given in
    // the table has no effect. The defaults for a missing file turn sync control on and thus keep
    // 55.
    if (!USE_SYNC_CONTROL) {
        FRAME_RATE = kUnsyncedFrameRate;
    }
    checkFrameRate();
}

void clConfig::applyFileMissingDefaults() {
    for (stKey const& key : kKeys) {
        Store(*this, key.field, key.fileMissing);
    }
}

void clConfig::readTable(clCSVObject const& table, int const valueColumn) {
    for (stKey const& key : kKeys) {
        // Read has already stored the value when it returns true; only a missing key goes on to
        // the defaults below.
        if (Read(*this, key.field, table, valueColumn, key.name)) {
            continue;
        }
        // The source field was filled earlier in this loop, so it holds the table's value or its
        // own default. With CHANGE_LOD_CAR_LOW at 400 and no CANCEL_CAR_ENV_MAP row, the latter
        // becomes 400; with neither row it becomes 350.
        if (key.rowMissingFrom != nullptr) {
            Store(*this, key.field, this->*key.rowMissingFrom);
        } else {
            Store(*this, key.field, key.rowMissing);
        }
    }
    // Must follow the loop, because it overrides rates and rival switches that the loop has just
    // set, even those given in the table. RIVAL_BURNOUT_MEMBER keeps its value. The key is not in
    // kKeys since it has no field of its own.
    bool effectFull = false;
    if (GetCSVBool(&effectFull, table, valueColumn, kEffectFullKey) && effectFull) {
        SMOKE_RATE_PARM = 1.0f;
        SPARK_RATE_PARM = 1.0f;
        BLACKMARK_RATE_PARM = 1.0f;
        NITRO_FIRE_RATE_PARM = 1.0f;
        BURNOUT_RATE_PARAM = 1.0f;
        RIVAL_CAR_OVER_WRITE = true;
        RIVAL_SMOKE = true;
        RIVAL_SPARK = true;
        RIVAL_BLACKMARK = true;
        RIVAL_NITRO_FIRE = true;
        RIVAL_BURNOUT = true;
    }
}

// A rate of 0 or below would make the frame period infinite or negative; an absurd one would
// only spin the frame loop. Either way the cabinet's usual rate is safer than the value.
void clConfig::checkFrameRate() {
    // Both ends are accepted: 1 and 240 pass, while 0 and 241 are reported and become 55.
    if (FRAME_RATE >= kMinFrameRate && FRAME_RATE <= kMaxFrameRate) {
        return;
    }
    std::fprintf(stderr, "[CONFIG] FRAME_RATE %d is outside %d..%d in %s: using %d\n",
                 static_cast<int>(FRAME_RATE), static_cast<int>(kMinFrameRate),
                 static_cast<int>(kMaxFrameRate), kConfigPath, static_cast<int>(kDefaultFrameRate));
    FRAME_RATE = kDefaultFrameRate;
}

// Tests the sizes in the order listed and stops at the first bad one, so message names a single
// key even if several are wrong. It is not written on success and may be null. A cell without
// leading digits, such as "abc", reads as 0 and is caught here too.
bool clConfig::checkScreenSizes(std::string* message) const {
    struct {
        char const* key;
        std::int32_t value;
    } const sizes[] = {
        {"VIDEO_XSIZE", VIDEO_XSIZE},         {"VIDEO_YSIZE", VIDEO_YSIZE},
        {"RENDER_3D_XSIZE", RENDER_3D_XSIZE}, {"RENDER_3D_YSIZE", RENDER_3D_YSIZE},
        {"MAIN_XSIZE", MAIN_XSIZE},           {"MAIN_YSIZE", MAIN_YSIZE},
    };
    for (auto const& size : sizes) {
        if (size.value <= 0) {
            if (message != nullptr) {
                *message = std::string(kConfigPath) + ": " + size.key + " is " +
                           std::to_string(size.value) + ", but every screen size must be positive";
            }
            return false;
        }
    }
    return true;
}

clConfig const& clConfig::getInstanceOrDefaults() {
    if (clConfig const* const config = getInstance()) return *config;
    // Built once, on the first call that finds no instance, and never deleted, so the returned
    // reference stays valid until the process ends. A caller that keeps it does not switch to an
    // instance created later.
    static clConfig const* const defaults = [] {
        clConfig* const made = new clConfig();
        // The constructor has just registered the new object as the instance; clearing that keeps
        // getInstance from handing out this stand-by object.
        sm_instance = nullptr;
        return made;
    }();
    return *defaults;
}

// This and the two getters below return pointers to constant arrays, which callers may keep but
// must not free.
char const* clConfig::getVersionString() { return kVersion; }

char const* clConfig::getReleaseDate() { return kReleaseDate; }

char const* clConfig::getRevisionString() { return kRevision; }

int clConfig::getGhostDummyIdOffset() { return 10; }
