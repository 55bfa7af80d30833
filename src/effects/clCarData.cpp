/*
 * Turns a choice of car and parts into file paths, node names and sizes by reading the car's CSV
 * sheet and the wheel sheet once, in the constructor. The env section supplies the directory that
 * the later sections put before their file names, and the wheel sheet comes last so that a
 * non-standard wheel can replace what the car sheet said about wheels. A reader that misses an
 * entry leaves the field at its default or earlier value and the rest is still read. The getters
 * only hand out what was stored, and their pointers lead into strings owned by the object, so they
 * end with it.
 */
#include "effects/clCarData.h"

#include "common/clCSVObjectManager.h"
#include "effects/clCarSheetSection.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// Indexed by car id - 1, through GetCsvFile.
constexpr char const* CSV_FILES[8] = {
    "data/csv/car/zr1.csv", "data/csv/car/srt10.csv", "data/csv/car/mgt.csv",  "data/csv/car/fgt.csv",
    "data/csv/car/z34.csv", "data/csv/car/bnr34.csv", "data/csv/car/fd3s.csv", "data/csv/car/cz4a.csv",
};

// Column headers of "<<vinyl-color>>" by vinyl id 1-17.
constexpr char const* VinylNames[enCarPartsVinylId_Max] = {
    nullptr,          "Default Vinyl",  "Line Single",   "Line Double",   "Line TireTrack", "Fire Solid",
    "Fire Gradation", "Fire Paint",     "Trival 1",      "Trival 2",      "orvex blipso",   "orvex vortix",
    "Competition 1",  "Competition 2",  "Japanism 1",    "Japanism 2",    "Graffiti 1",     "Graffiti 2",
};

// Row keys of "<<shadow>>" by (aero 2 ? 6 : 0) + (wing 1: 0, wing 2: 2, wing 3: 4) + (fin 2 ? 1 : 0).
constexpr char const* ShadowNames[12] = {
    "Normal",           "Normal + FIN",           "GT Wing St",        "GT Wing St + FIN",
    "GT Wing 3D",       "GT Wing 3D + FIN",       "Aero + Normal",     "Aero + Normal + FIN",
    "Aero + GT Wing St", "Aero + GT Wing St + FIN", "Aero + GT Wing 3D", "Aero + GT Wing 3D + FIN",
};

// Row keys of "<<parts>>" in enPartsNull order.
constexpr char const* PartsNames[clCarData::PARTS_NULL_COUNT] = {
    "FIN",           "Normal Wing",   "GT-Wing Straight", "GT-Wing 3D",       "Normal Bonnet",
    "AeroBonnet",    "Carbon Bonnet", "e-Bonnet(BodyColor)", "e-Bonnet(Carbon)", "Rear Lamp Half",
    "Rear Lamp Off", "Light On",      "Light Off",
};

// Row keys of "<<specular>>" by course 1-4.
constexpr char const* StageNames[5] = {nullptr, "Chicago", "London", "Sanfrancisco", "NewYork"};

// Column headers of wheel.csv by wheel id; the standard wheel 1 is described by the car sheet.
constexpr char const* WHEEL_LIST[enCarPartsWheelId_Max] = {
    nullptr,
    nullptr,
    "RE30 - Bronze",
    "RE30 - Chrome Silver",
    "TE37 - Bronze",
    "TE37 - White",
    "GT-C - Mercury Silver",
    "GT-C - Spark Silver",
    "SS-EX - Diamond Cut",
    "SS-EX - Shining Silver",
    "BL-10-SX Triple Chrome Plated",
    "BL-10-SX - Spark Silver",
    "X401 - Triple Chrome Plated",
    "X401 - Deep Black",
};

// Levels of detail are columns in the car sheet's model section but rows in the wheel sheet, where
// the column is already taken by the wheel.
constexpr char const* RACE_MODEL_HEADERS[clCarData::LOD_COUNT] = {"LOD high", "LOD middle", "LOD low"};
constexpr char const* WHEEL_MODEL_KEYS[clCarData::LOD_COUNT] = {"High Model", "Middle Model", "Low Model"};

// Builds a row key: "%sBody Color%d" with "Aero + " and 3 gives "Aero + Body Color3". A format
// without %d ignores the number, so such callers pass 0. Text beyond 63 characters would be cut
// off.
std::string Formatted(char const* format, char const* word, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, word, number);
    return text;
}

// The result points into the given string, so it must be a stored member and not a temporary.
char const* NullWhenEmpty(std::string const& text) {
    return text.empty() ? nullptr : text.c_str();
}

// Both limits are included. The car sheet and the wheel sheet pass through this same test.
bool ValidSpork(int spork) {
    return spork >= clCarData::MIN_WHEEL_SPORK && spork <= clCarData::MAX_WHEEL_SPORK;
}

}  // namespace

// Everything read from the sheets. An empty string means that no value was found, and the numbers
// start at values that work without a sheet, such as a scale of 1.
struct clCarData::stPimpl {
    stPimpl(clCarConstructParam const& param, bool menu) : m_param(param), m_menu(menu) {}

    clCarConstructParam m_param;
    bool m_menu;
    std::string m_model_directory;
    // Starts as the car's own directory and changes only when ReadWheel finds one for the chosen
    // wheel. Paths built before and after that differ.
    std::string m_wheel_directory;
    std::array<std::string, LOD_COUNT> m_body_model_path;
    std::array<std::string, LOD_COUNT> m_wheel_model_path;
    std::array<std::string, LOD_COUNT> m_tire_model_path;
    std::string m_base_texture;           // file name
    std::string m_base_specular_texture;  // file name
    std::array<std::string, COLOR_COUNT> m_color_texture;  // paths, index colour - 1
    std::array<std::string, COLOR_COUNT> m_vinyl_texture;  // paths of the chosen vinyl, index colour - 1
    std::string m_shadow_texture;
    std::string m_specular_texture;
    std::array<std::string, PARTS_NULL_COUNT> m_parts_null_name;
    std::string m_drop_shadow_texture;
    std::string m_wheel_high_base_texture;  // file name
    std::string m_wheel_high_color_texture;
    std::string m_wheel_low_base_texture;   // file name
    std::string m_wheel_low_color_texture;
    std::string m_wheel_default_low_base_texture;  // path: always the car's own wheel
    std::string m_wheel_high_base_specular;  // file name
    std::string m_wheel_high_specular;
    std::string m_wheel_low_base_specular;   // file name
    std::string m_wheel_low_specular;
    float m_front_tire_scaling = 1.0f;
    float m_rear_tire_scaling = 1.0f;
    clVector3f m_front_tire_translate;
    clVector3f m_rear_tire_translate;
    int m_wheel_spork = DEFAULT_WHEEL_SPORK;
    float m_body_height = 0.0f;
    clVector2f m_shadow_scale{1.0f, 1.0f};

    // The aero body changes what most sections look up: another row, a key prefix or, in other2,
    // another column.
    bool aero() const { return m_param.GetAeroId() == enCarPartsAeroId_Set; }

    // Each reader stores what it finds and says whether it found everything.
    bool ReadEnv(clCSVObject const& sheet);
    bool ReadModel(clCSVObject const& sheet);
    bool ReadBaseTexture(clCSVObject const& sheet);
    bool ReadBodyColor(clCSVObject const& sheet);
    bool ReadVinylColor(clCSVObject const& sheet);
    bool ReadShadow(clCSVObject const& sheet);
    bool ReadSpecular(clCSVObject const& sheet);
    bool ReadParts(clCSVObject const& sheet);
    bool ReadTire(clCSVObject const& sheet);
    bool ReadOther(clCSVObject const& sheet);
    bool ReadOther2(clCSVObject const& sheet);
    bool ReadWheel(clCSVObject const& sheet);
};

namespace {

// Stores directory + the name found under (key, header); an unnamed value leaves target as it was.
bool StoreJoined(clCarSheetSection const& section, std::string const& key, std::string const& header,
                 std::string const& directory, std::string* target) {
    std::string const name = section.name(key, header);
    // Stops here so that a missing name does not become a path of the directory alone, which the
    // getters would take for a real file.
    if (name.empty()) {
        return false;
    }
    *target = directory + name;
    return true;
}

// For values kept without a directory: bare file names and the names of nodes in the model.
bool StoreName(clCarSheetSection const& section, std::string const& key, std::string const& header,
               std::string* target) {
    return StoreJoined(section, key, header, std::string(), target);
}

// The three levels of a model row: one header per level, or the menu's one header for all three.
bool StoreModelRow(clCarSheetSection const& section, std::string const& key, bool menu,
                   std::string const& directory, std::array<std::string, clCarData::LOD_COUNT>* paths) {
    bool all = true;
    for (int lod = 0; lod < clCarData::LOD_COUNT; ++lod) {
        char const* const header = menu ? "Menu" : RACE_MODEL_HEADERS[lod];
        // The call stands before "&& all" on purpose: the other way round, the first missing entry
        // would short-circuit the rest and they would never be stored. The readers below use the
        // same order.
        all = StoreJoined(section, key, header, directory, &(*paths)[static_cast<std::size_t>(lod)]) && all;
    }
    return all;
}

}  // namespace

// Must run before the other readers. A name of "abc" gives "data/model/abc/"; the closing slash is
// needed because StoreJoined simply appends the file name. Without an entry both directories stay
// empty and later paths are bare file names.
bool clCarData::stPimpl::ReadEnv(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "env");
    std::string const name = section.name("Directory", "Path");
    if (name.empty()) {
        return false;
    }
    m_model_directory = "data/model/" + name + "/";
    m_wheel_directory = m_model_directory;
    return true;
}

// Picks the body row by aero, while the tyre row is the same for both bodies.
bool clCarData::stPimpl::ReadModel(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "model");
    bool all = StoreModelRow(section, aero() ? "Aero Body" : "Normal Body", m_menu, m_model_directory,
                             &m_body_model_path);
    all = StoreModelRow(section, "Default Tire", m_menu, m_model_directory, &m_tire_model_path) && all;
    // Any other wheel gets its models from ReadWheel. If that finds none, the paths stay empty and
    // GetWheelModelPath returns null.
    if (m_param.GetWheelId() == enCarPartsWheelId_Default) {
        all = StoreModelRow(section, "Default Wheel", m_menu, m_model_directory, &m_wheel_model_path) && all;
    }
    return all;
}

// Reads the base and specular names for the chosen body and the low texture of the car's own
// wheel. Names found before a missing row are kept even though the result is false.
bool clCarData::stPimpl::ReadBaseTexture(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "base-texture");
    if (section.findColumn("Texture") < 0) {
        return false;
    }
    char const* const word = aero() ? "Aero" : "Normal";
    // Values of this section are taken as written, "0" included.
    bool all = true;
    for (auto const& [key, target] : {std::make_pair(Formatted("%s Base", word, 0), &m_base_texture),
                                      std::make_pair(Formatted("%s Specular", word, 0), &m_base_specular_texture)}) {
        // The row is looked up first because a cell may be empty and still count as found here.
        if (section.findRow(key) >= 0) {
            *target = section.cell(key, "Texture");
        } else {
            all = false;
        }
    }
    if (section.findRow("Wheel Low Base") < 0) {
        return false;
    }
    m_wheel_low_base_texture = section.cell("Wheel Low Base", "Texture");
    if (!m_wheel_low_base_texture.empty()) {
        // An empty name would make a path of the bare directory.
        m_wheel_low_color_texture = m_wheel_directory + m_wheel_low_base_texture;
        // Copied now, while the path still describes the car's own wheel: ReadWheel may later
        // replace m_wheel_low_color_texture but leaves this one alone.
        m_wheel_default_low_base_texture = m_wheel_low_color_texture;
    }
    return all;
}

// Stores the paths of all colours and not just the chosen one, so that GetColorTexName can be
// asked for another colour. The rows have no aero variant, hence the empty word.
bool clCarData::stPimpl::ReadBodyColor(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "body-color");
    bool all = true;
    for (int color = 1; color <= COLOR_COUNT; ++color) {
        all = StoreJoined(section, Formatted("%sBody Color%d", "", color), "Texture", m_model_directory,
                          &m_color_texture[static_cast<std::size_t>(color - 1)]) &&
              all;
    }
    return all;
}

// Reads one column, that of the chosen vinyl, for every body colour. With no vinyl chosen the
// paths stay empty and GetVinylTexName returns null.
bool clCarData::stPimpl::ReadVinylColor(clCSVObject const& sheet) {
    int const vinyl = m_param.GetVinylId();
    // The range check also keeps out the null entry at index 0, from which no std::string may be
    // built.
    if (vinyl < 1 || vinyl >= enCarPartsVinylId_Max) {
        return false;
    }
    clCarSheetSection const section(sheet, "vinyl-color");
    char const* const word = aero() ? "Aero + " : "";
    bool all = true;
    for (int color = 1; color <= COLOR_COUNT; ++color) {
        all = StoreJoined(section, Formatted("%sBody Color%d", word, color), VinylNames[vinyl], m_model_directory,
                          &m_vinyl_texture[static_cast<std::size_t>(color - 1)]) &&
              all;
    }
    return all;
}

bool clCarData::stPimpl::ReadShadow(clCSVObject const& sheet) {
    int const wing = m_param.GetWingId();
    // Aero with the 3D wing and a fin gives 6 + 4 + 1 = 11, the last key; a plain car gives 0. A
    // wing that is neither the default nor the 3D one counts as the straight GT wing, so the index
    // stays within the 12 names.
    int const index = (aero() ? 6 : 0) + (wing == enCarPartsWingId_Default ? 0 : wing == enCarPartsWingId_GTWing3D ? 4 : 2) +
                      (m_param.GetFinId() == enCarPartsFinId_NotUse ? 0 : 1);
    clCarSheetSection const section(sheet, "shadow");
    return StoreJoined(section, ShadowNames[index], "Texture", m_model_directory, &m_shadow_texture);
}

bool clCarData::stPimpl::ReadSpecular(clCSVObject const& sheet) {
    int const stage = m_param.GetStageId();
    // Courses outside 1 to 4 have no row, and index 0 of StageNames is null. The specular path
    // then stays empty and its getter returns null.
    if (stage < 1 || stage > 4) {
        return false;
    }
    clCarSheetSection const section(sheet, "specular");
    return StoreJoined(section, StageNames[stage], "Param", m_model_directory, &m_specular_texture);
}

// The loop index is the enPartsNull value that GetPartsNullName uses later, so the table of keys
// and the enum must keep the same order.
bool clCarData::stPimpl::ReadParts(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "parts");
    bool all = true;
    for (int part = 0; part < PARTS_NULL_COUNT; ++part) {
        all = StoreName(section, PartsNames[part], "Null Name", &m_parts_null_name[static_cast<std::size_t>(part)]) &&
              all;
    }
    return all;
}

// With aero, each key gets the prefix, as in "Aero + Front Scaling". There is no fallback to the
// plain row if the aero row is missing.
bool clCarData::stPimpl::ReadTire(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "tire");
    std::string const prefix = aero() ? "Aero + " : "";
    int const param = section.findColumn("Param");
    int const axes[3] = {section.findColumn("X"), section.findColumn("Y"), section.findColumn("Z")};
    bool all = true;
    for (auto const& [key, target] : {std::make_pair(prefix + "Front Scaling", &m_front_tire_scaling),
                                      std::make_pair(prefix + "Rear Scaling", &m_rear_tire_scaling)}) {
        int const row = section.findRow(key);
        // A missing row or column becomes 0 and fails the test below together with a zero or
        // negative cell. The scale then keeps its default of 1, so a tyre cannot vanish or turn
        // inside out.
        float const value = row >= 0 && param >= 0 ? section.cellFloat(param, row) : 0.0f;
        if (value > 0.0f) {
            *target = value;
        } else {
            all = false;
        }
    }
    for (auto const& [key, target] : {std::make_pair(prefix + "Front Translate", &m_front_tire_translate),
                                      std::make_pair(prefix + "Rear Translate", &m_rear_tire_translate)}) {
        int const row = section.findRow(key);
        // A translation is taken whole or not at all: if one axis column is missing, the vector
        // stays as it was. Zero and negative values are valid here, unlike for the scales.
        if (row < 0 || axes[0] < 0 || axes[1] < 0 || axes[2] < 0) {
            all = false;
            continue;
        }
        *target = clVector3f(section.cellFloat(axes[0], row), section.cellFloat(axes[1], row),
                             section.cellFloat(axes[2], row));
    }
    return all;
}

// Reads values that do not depend on the chosen parts. Without the Param column nothing is read.
bool clCarData::stPimpl::ReadOther(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "other");
    int const param = section.findColumn("Param");
    if (param < 0) {
        return false;
    }
    bool all = true;
    int const sporkRow = section.findRow("Wheel Spork");
    // A spork the race engine would refuse counts as missing, so that the race still starts.
    if (sporkRow >= 0 && ValidSpork(section.cellInt(param, sporkRow))) {
        m_wheel_spork = section.cellInt(param, sporkRow);
    } else {
        all = false;
    }
    // Built from the common model directory and not from the car's own, so cars can share one
    // drop-shadow picture.
    all = StoreJoined(section, "Shadow Texture", "Param", "data/model/", &m_drop_shadow_texture) && all;
    int const scaleX = section.findRow("Shadow Scale X");
    int const scaleY = section.findRow("Shadow Scale Y");
    // The two scales are independent: if only one row exists, the other axis keeps its default of
    // 1 and the result is false.
    if (scaleX >= 0) {
        m_shadow_scale.x = section.cellFloat(param, scaleX);
    }
    if (scaleY >= 0) {
        m_shadow_scale.y = section.cellFloat(param, scaleY);
    }
    return all && scaleX >= 0 && scaleY >= 0;
}

// Here the body type selects the column and the row is fixed, the reverse of the model section.
// Without an entry the height stays 0.
bool clCarData::stPimpl::ReadOther2(clCSVObject const& sheet) {
    clCarSheetSection const section(sheet, "other2");
    int const column = section.findColumn(aero() ? "Aero Body" : "Normal Body");
    int const row = section.findRow("Body Height");
    if (column < 0 || row < 0) {
        return false;
    }
    m_body_height = section.cellFloat(column, row);
    return true;
}

// Replaces the car sheet's wheel values with those of a non-standard wheel.
bool clCarData::stPimpl::ReadWheel(clCSVObject const& sheet) {
    int const wheel = m_param.GetWheelId();
    // The standard wheel leaves here, so everything the car sheet gave for it stays in force. The
    // check also keeps out the null entries of WHEEL_LIST before one is turned into a string.
    if (wheel < enCarPartsWheelId_RE30Bronze || wheel >= enCarPartsWheelId_Max) {
        return false;
    }
    clCarSheetSection const section(sheet, "wheel");
    std::string const header = WHEEL_LIST[wheel];
    // The directory first: the paths after it are in the wheel's own directory.
    bool all = StoreJoined(section, "Directory", header, "data/model/", &m_wheel_directory);
    // Only a newly found directory needs the slash. Without one, m_wheel_directory is still the
    // car's and already ends in a slash, and the paths below are built from it.
    if (all) {
        m_wheel_directory += "/";
    }
    for (int lod = 0; lod < LOD_COUNT; ++lod) {
        // In the menu all three levels read the same row, so a level asked for there gives the
        // same model.
        all = StoreJoined(section, m_menu ? "Menu Model" : WHEEL_MODEL_KEYS[lod], header, m_wheel_directory,
                          &m_wheel_model_path[static_cast<std::size_t>(lod)]) &&
              all;
    }
    // One row of the wheel sheet. path tells whether the directory goes before the name or the
    // bare file name is stored.
    struct stValue {
        char const* key;
        bool path;
        std::string* target;
    };
    stValue const values[] = {
        {"High Base Texture", false, &m_wheel_high_base_texture},
        {"High Color Texture", true, &m_wheel_high_color_texture},
        {"Low Base Texture", false, &m_wheel_low_base_texture},
        {"Low Color Texture", true, &m_wheel_low_color_texture},
        {"High Base Specular", false, &m_wheel_high_base_specular},
        {"High Specular", true, &m_wheel_high_specular},
        {"Low Base Specular", false, &m_wheel_low_base_specular},
        {"Low Specular", true, &m_wheel_low_specular},
    };
    // A value missing here leaves its target as it was: the two low textures then keep the car
    // sheet's entries, while the others stay empty.
    for (stValue const& value : values) {
        all = StoreJoined(section, value.key, header, value.path ? m_wheel_directory : std::string(), value.target) &&
              all;
    }
    int const row = section.findRow("Wheel Spork");
    int const column = section.findColumn(header);
    // A wheel's own spork replaces the car sheet's. If it is missing or out of range, the earlier
    // value stays: the car sheet's if that was valid, otherwise the default.
    if (row >= 0 && column >= 0 && ValidSpork(section.cellInt(column, row))) {
        m_wheel_spork = section.cellInt(column, row);
    } else {
        all = false;
    }
    return all;
}

// Ids above 8 share the last file, so 8 and 9 both give index 7. An id below 1 gives null, and the
// constructor then reads neither sheet.
char const* clCarData::GetCsvFile(int carId) {
    if (carId < 1) {
        return nullptr;
    }
    return CSV_FILES[carId > 8 ? 7 : carId - 1];
}

// Reads everything at once and ignores the readers' results, so an incomplete sheet still gives a
// usable object with defaults in the gaps.
clCarData::clCarData(clCarConstructParam const& param, bool menu) : m_pimpl(std::make_unique<stPimpl>(param, menu)) {
    stPimpl& p = *m_pimpl;
    char const* const file = GetCsvFile(param.GetCarId());
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    // Without a file or the CSV cache the object keeps its defaults: null or empty names, scales
    // of 1 and the default spork.
    if (file != nullptr && cache != nullptr) {
        clCSVObject const* const car = cache->LoadObject(file);
        clCSVObject const* const wheel = cache->LoadObject(WHEEL_CSV_FILE);
        if (car->isOpen()) {
            // In this order: the directories of env prefix what the later sections name.
            p.ReadEnv(*car);
            p.ReadModel(*car);
            p.ReadBaseTexture(*car);
            p.ReadBodyColor(*car);
            p.ReadVinylColor(*car);
            p.ReadShadow(*car);
            p.ReadSpecular(*car);
            p.ReadParts(*car);
            p.ReadTire(*car);
            p.ReadOther(*car);
            p.ReadOther2(*car);
        }
        // Does not depend on the car sheet having opened, but must come after it, since the later
        // of the two readers decides the shared wheel fields.
        if (wheel->isOpen()) {
            p.ReadWheel(*wheel);
        }
    }
    // Applied after the sheets, so it multiplies the sheet's scale, or the default of 1 where
    // there was none. Earlier, ReadOther would overwrite it.
    if (menu) {
        p.m_shadow_scale.x *= MENU_SHADOW_SCALE.x;
        p.m_shadow_scale.y *= MENU_SHADOW_SCALE.y;
    }
}

// Defined here because the unique_ptr needs the complete stPimpl to delete it, and the struct is
// complete only in this file.
clCarData::~clCarData() = default;

clCarConstructParam const& clCarData::GetParam() const { return m_pimpl->m_param; }
bool clCarData::IsMenu() const { return m_pimpl->m_menu; }

namespace {

// A level out of range and a level without a path both give null, so a caller has one case to
// test.
char const* LodPath(std::array<std::string, clCarData::LOD_COUNT> const& paths, int lod) {
    return lod >= 0 && lod < clCarData::LOD_COUNT ? NullWhenEmpty(paths[static_cast<std::size_t>(lod)]) : nullptr;
}

// Colours count from 1: colour 1 is at index 0, and colour 0 gives null like any other value out
// of range.
char const* ColorPath(std::array<std::string, clCarData::COLOR_COUNT> const& paths, int color) {
    return color >= 1 && color <= clCarData::COLOR_COUNT ? NullWhenEmpty(paths[static_cast<std::size_t>(color - 1)])
                                                         : nullptr;
}

}  // namespace

char const* clCarData::GetBodyModelPath(int lod) const { return LodPath(m_pimpl->m_body_model_path, lod); }
char const* clCarData::GetTireModelPath(int lod) const { return LodPath(m_pimpl->m_tire_model_path, lod); }
char const* clCarData::GetWheelModelPath(int lod) const { return LodPath(m_pimpl->m_wheel_model_path, lod); }
char const* clCarData::GetModelDirectory() const { return NullWhenEmpty(m_pimpl->m_model_directory); }
char const* clCarData::GetBaseTexName() const { return NullWhenEmpty(m_pimpl->m_base_texture); }
char const* clCarData::GetBaseSpecularTexName() const { return NullWhenEmpty(m_pimpl->m_base_specular_texture); }
// Uses the colour chosen at construction; the overload below accepts any other, as every colour's
// path is stored.
char const* clCarData::GetColorTexName() const { return GetColorTexName(m_pimpl->m_param.GetColorId()); }
char const* clCarData::GetColorTexName(enCarPartsBodyColorId color) const {
    return ColorPath(m_pimpl->m_color_texture, color);
}
char const* clCarData::GetVinylTexName() const { return GetVinylTexName(m_pimpl->m_param.GetColorId()); }
char const* clCarData::GetVinylTexName(enCarPartsBodyColorId color) const {
    return ColorPath(m_pimpl->m_vinyl_texture, color);
}
char const* clCarData::GetShadowTexName() const { return NullWhenEmpty(m_pimpl->m_shadow_texture); }
char const* clCarData::GetSpecularTexName() const { return NullWhenEmpty(m_pimpl->m_specular_texture); }
// Null means that the part is out of range or that the sheet names no node for it.
char const* clCarData::GetPartsNullName(enPartsNull part) const {
    return part >= 0 && part < PARTS_NULL_COUNT ? NullWhenEmpty(m_pimpl->m_parts_null_name[part]) : nullptr;
}
char const* clCarData::GetDropShadowTexName() const { return NullWhenEmpty(m_pimpl->m_drop_shadow_texture); }

// From here on the wheel getters return an empty string and not null when nothing was found, so
// callers must test the first character and not the pointer.
char const* clCarData::GetWheelDirectory() const { return m_pimpl->m_wheel_directory.c_str(); }
char const* clCarData::GetWheelHighBaseTexture() const { return m_pimpl->m_wheel_high_base_texture.c_str(); }
char const* clCarData::GetWheelHighColorTexture() const { return m_pimpl->m_wheel_high_color_texture.c_str(); }
char const* clCarData::GetWheelLowBaseTexture() const { return m_pimpl->m_wheel_low_base_texture.c_str(); }
char const* clCarData::GetWheelLowColorTexture() const { return m_pimpl->m_wheel_low_color_texture.c_str(); }
char const* clCarData::GetWheelHighBaseSpecularMap() const { return m_pimpl->m_wheel_high_base_specular.c_str(); }
char const* clCarData::GetWheelHighSpecularMap() const { return m_pimpl->m_wheel_high_specular.c_str(); }
char const* clCarData::GetWheelLowBaseSpecularMap() const { return m_pimpl->m_wheel_low_base_specular.c_str(); }
char const* clCarData::GetWheelLowSpecularMap() const { return m_pimpl->m_wheel_low_specular.c_str(); }
char const* clCarData::GetWheelDefaultLowBaseTexture() const {
    return m_pimpl->m_wheel_default_low_base_texture.c_str();
}

float clCarData::GetFrontTireScaling() const { return m_pimpl->m_front_tire_scaling; }
float clCarData::GetRearTireScaling() const { return m_pimpl->m_rear_tire_scaling; }
clVector3f clCarData::GetFrontTireTranslate() const { return m_pimpl->m_front_tire_translate; }
clVector3f clCarData::GetRearTireTranslate() const { return m_pimpl->m_rear_tire_translate; }
// Either the default or a value that passed ValidSpork; a sheet's out-of-range value never gets
// this far.
int clCarData::GetWheelSpork() const { return m_pimpl->m_wheel_spork; }
float clCarData::GetBodyHeight() const { return m_pimpl->m_body_height; }
// Already includes the menu factor when the object was built for the menu, so callers must not
// apply it again.
clVector2f clCarData::GetShadowScale() const { return m_pimpl->m_shadow_scale; }
