/*
 * Holds the fixed tables of the sample cars, fitted wheels, vinyls and traffic cars, and turns a
 * table row plus an id or index into file names, node names and sheet keys. The vector tables are
 * function-local statics, built on the first call and handed out by const reference, so references
 * to their rows stay valid while the program runs. Wheel positions and spoke counts of the cars
 * are not literals here: they are copied from the race configuration. IsVehicleModel rebuilds the
 * model paths from the same tables and helpers, so a row added to a table is recognised there too.
 */
#include "datagen/VehicleCatalogue.h"

#include "game/CarTypeList.h"


namespace nsDataGen {

std::vector<stSampleCar> const& SampleCars() {
    // The wheel geometry is the race configuration's car-type row of each car; the body is drawn
    // around it.
    static std::vector<stSampleCar> const cars = [] {
        // Each row is filled by position: the two empty braces and the 0 after the directory are
        // front, rear and spork, which the loop below sets, so a field inserted into stSampleCar
        // shifts the values behind it. The first row has a second use: WheelModel places the nodes
        // of the fitted wheels at the positions of SampleCars().front().
        std::vector<stSampleCar> list = {
            {1, "zr1", "car/chi_zr1", {}, {}, 0, 11.8f, 7.6f, 9.4f, 8.6f, 9.4f, 2.0f, -8.5f, {0.0f, 0.0f}},
            {2, "srt10", "car/dod_srt10", {}, {}, 0, 11.6f, 7.8f, 9.5f, 8.0f, 9.0f, -0.5f, -9.5f, {0.0f, 0.0f}},
            {3, "mgt", "car/for_mgt", {}, {}, 0, 13.6f, 8.8f, 9.4f, 8.6f, 10.2f, 4.0f, -10.0f, {0.0f, 0.0f}},
            {4, "fgt", "car/for_fgt", {}, {}, 0, 11.0f, 7.2f, 9.8f, 9.0f, 10.0f, 8.0f, -4.5f, {0.0f, 0.0f}},
            {5, "z34", "car/nis_z34", {}, {}, 0, 13.2f, 8.2f, 9.3f, 8.4f, 8.2f, 3.5f, -9.0f, {0.0f, 0.0f}},
            {6, "bnr34", "car/nis_bnr34", {}, {}, 0, 13.6f, 8.6f, 8.9f, 8.4f, 9.2f, 4.5f, -9.0f, {0.2f, 0.1f}},
            {7, "fd3s", "car/maz_fd3s", {}, {}, 0, 12.4f, 7.4f, 8.8f, 7.8f, 8.6f, 3.0f, -8.0f, {0.0f, 0.0f}},
            {8, "cz4a", "car/mit_cz4a", {}, {}, 0, 14.6f, 9.0f, 9.0f, 8.8f, 9.6f, 5.0f, -11.0f, {0.25f, 0.1f}},
        };
        for (stSampleCar& car : list) {
            // The row is looked up by the car's id, not by its place in the list, so the id must
            // be right before this point.
            SConfigCarType const& row = CarTypeRow(car.id);
            car.front = {row.fFront[0], row.fFront[1], row.fFront[2]};
            car.rear = {row.fRear[0], row.fRear[1], row.fRear[2]};
            car.spork = row.nSpork;
        }
        return list;
    }();
    return cars;
}

std::string CarModelDirectory(stSampleCar const& car) {
    return std::string("data/model/") + car.directory + "/";
}

std::vector<stSampleWheel> const& SampleWheels() {
    // Two rows share each stem and differ in variant, so ids 2 and 3 both lead to the re30 models.
    // A stem must also occur in WheelDesigns, because the wheel model files are written from that
    // table. Only id 5 overrides the spork, with 6.
    static std::vector<stSampleWheel> const wheels = {
        {2, "RE30 - Bronze", "re30", 1, 0},
        {3, "RE30 - Chrome Silver", "re30", 2, 0},
        {4, "TE37 - Bronze", "te37", 1, 0},
        {5, "TE37 - White", "te37", 2, 6},
        {6, "GT-C - Mercury Silver", "gtc", 1, 0},
        {7, "GT-C - Spark Silver", "gtc", 2, 0},
        {8, "SS-EX - Diamond Cut", "supe", 1, 0},
        {9, "SS-EX - Shining Silver", "supe", 2, 0},
        {10, "BL-10-SX Triple Chrome Plated", "bl10", 1, 0},
        {11, "BL-10-SX - Spark Silver", "bl10", 2, 0},
        {12, "X401 - Triple Chrome Plated", "x401", 1, 0},
        {13, "X401 - Deep Black", "x401", 2, 0},
    };
    return wheels;
}

std::vector<stWheelDesign> const& WheelDesigns() {
    // The spoke count shapes the wheel models at levels 0 and 1, where Rim builds solid spokes; at
    // level 2 it builds only a flat disc.
    static std::vector<stWheelDesign> const designs = {
        {"re30", 10, {{{176, 120, 60}, {215, 220, 228}}}},
        {"te37", 6, {{{170, 112, 48}, {245, 245, 245}}}},
        {"gtc", 5, {{{150, 156, 166}, {196, 200, 210}}}},
        {"supe", 8, {{{225, 228, 235}, {188, 192, 200}}}},
        {"bl10", 10, {{{240, 240, 250}, {180, 186, 196}}}},
        {"x401", 5, {{{235, 235, 245}, {36, 36, 40}}}},
    };
    return designs;
}

std::vector<stVinyl> const& Vinyls() {
    // The position in the list is the vinyl id less one: id 2 is "Line Single". Inserting an entry
    // renumbers those behind it and changes the file names VinylFile returns for them.
    static std::vector<stVinyl> const vinyls = {
        {"Default Vinyl", "def"},      {"Line Single", "lineS"},   {"Line Double", "lineW"},
        {"Line TireTrack", "lineT"},   {"Fire Solid", "fireS"},    {"Fire Gradation", "fireG"},
        {"Fire Paint", "fireC"},       {"Trival 1", "tri1"},       {"Trival 2", "tri2"},
        {"orvex blipso", "orvB"},      {"orvex vortix", "orvV"},   {"Competition 1", "comp1"},
        {"Competition 2", "comp2"},    {"Japanism 1", "jap1"},     {"Japanism 2", "jap2"},
        {"Graffiti 1", "graf1"},       {"Graffiti 2", "graf2"},
    };
    return vinyls;
}

std::string VinylFile(stSampleCar const& car, int vinyl, int aero) {
    std::string const stem = car.stem;
    // The car-select list already names these two default vinyls beside the car's other textures.
    if (vinyl == 1 && aero == 1 && stem == "srt10") {
        return "srt10_N_def_01.dds";
    }
    if (vinyl == 1 && aero == 1 && stem == "mgt") {
        return "mgt_N_def_02.dds";
    }
    // Car zr1 with vinyl 2 and aero 2 gives "vinyl/zr1_A_lineS_01.dds". An aero other than 2
    // counts as normal. A vinyl outside 1-17 makes at() throw std::out_of_range; id 0 does so too,
    // since -1 becomes a huge unsigned index.
    return "vinyl/" + stem + (aero == 2 ? "_A_" : "_N_") + Vinyls().at(static_cast<std::size_t>(vinyl - 1)).tag +
           "_01.dds";
}

char const* ShadowKey(int index) {
    // The fin changes fastest, then the wing, then the aero body, in step with how ShadowFile
    // takes the index apart. Reordering the keys alone would pair them with the wrong pictures.
    static char const* const keys[SHADOW_KEY_COUNT] = {
        "Normal",           "Normal + FIN",           "GT Wing St",          "GT Wing St + FIN",
        "GT Wing 3D",       "GT Wing 3D + FIN",       "Aero + Normal",       "Aero + Normal + FIN",
        "Aero + GT Wing St", "Aero + GT Wing St + FIN", "Aero + GT Wing 3D", "Aero + GT Wing 3D + FIN",
    };
    return keys[index];
}

std::string ShadowFile(stSampleCar const& car, int index) {
    static char const* const shapes[3] = {"nw", "gtst", "gt3d"};
    // For index 9: 9 >= 6 is the aero body, (9 % 6) / 2 = 1 is the straight GT wing, and 9 is odd,
    // so there is a fin. Car zr1 then gets "zr1_A_shadow_gtst_fin.dds".
    bool const aero = index >= 6;
    int const wing = (index % 6) / 2;
    bool const fin = index % 2 == 1;
    return std::string(car.stem) + (aero ? "_A_shadow_" : "_N_shadow_") + shapes[wing] + (fin ? "_fin" : "") + ".dds";
}

char const* PartRowKey(int index) {
    // Entry for entry the same order as the node names in PartNullName, so that one index gives a
    // sheet row's key and its value.
    static char const* const keys[PART_NULL_COUNT] = {
        "FIN",           "Normal Wing", "GT-Wing Straight",    "GT-Wing 3D",       "Normal Bonnet",
        "AeroBonnet",    "Carbon Bonnet", "e-Bonnet(BodyColor)", "e-Bonnet(Carbon)", "Rear Lamp Half",
        "Rear Lamp Off", "Light On",    "Light Off",
    };
    return keys[index];
}

std::string PartNullName(stSampleCar const& car, int index) {
    // The model step relies on these positions: 0 is the fin, wing 1-3 is used as the index
    // itself, bonnet 1-5 is index 3 + bonnet, and 9-12 are the lamp states. Moving an entry would
    // give a mesh another part's name.
    static char const* const parts[PART_NULL_COUNT] = {
        "fin",         "wing_normal", "wing_gt_st", "wing_gt_3d",  "bonnet_normal", "bonnet_aero",  "bonnet_carbon",
        "bonnet_e_bc", "bonnet_e_cb", "rear_lamp_half", "rear_lamp_off", "light_on", "light_off",
    };
    return std::string(car.stem) + "_" + parts[index] + "_null";
}

char const* StageKey(int course) {
    static char const* const keys[STAGE_COUNT] = {"Chicago", "London", "Sanfrancisco", "NewYork"};
    // Courses count from 1 and the array from 0, so course must lie in 1-4; StageSpecularFile uses
    // the same shift and city order.
    return keys[course - 1];
}

std::string StageSpecularFile(stSampleCar const& car, int course) {
    static char const* const cities[STAGE_COUNT] = {"chi", "lon", "san", "ny"};
    return std::string(car.stem) + "_stage_spe_" + cities[course - 1] + ".dds";
}

std::string BodyColourFile(stSampleCar const& car, int colour) {
    // The fixed "0" makes a two-digit number of a one-digit colour: colour 3 of zr1 is
    // "zr1_body01_col_03.dds".
    return std::string(car.stem) + "_body01_col_0" + std::to_string(colour) + ".dds";
}

std::string BaseSpecularFile(stSampleCar const& car) {
    return std::string(car.stem) + "_body01_spe.dds";
}

std::string TireLowFile(stSampleCar const& car) {
    return std::string(car.stem) + "_tire_low_col.dds";
}

std::string TireSpecularFile(char const* stem) {
    return std::string(stem) + "_tire_spe.dds";
}

std::string CarbonFile(stSampleCar const& car) {
    return std::string(car.stem) + "_body03_col.dds";
}

std::string TrimFile(stSampleCar const& car) {
    return std::string(car.stem) + "_body02_col.dds";
}

std::array<unsigned char, 3> BodyColour(int colour) {
    static std::array<unsigned char, 3> const colours[8] = {
        {{200, 24, 28}},  {{28, 64, 200}},  {{240, 200, 20}}, {{236, 236, 232}},
        {{28, 28, 32}},   {{24, 150, 60}},  {{240, 110, 16}}, {{120, 40, 160}},
    };
    // The colour id is 1-8, so colour 1 reads entry 0.
    return colours[colour - 1];
}

char const* BodyModelFile(int aero, int lod) {
    static char const* const files[2][3] = {{"normal.bin", "normal_middle.bin", "normal_low.bin"},
                                            {"aeroA.bin", "aeroA_middle.bin", "aeroA_low.bin"}};
    // aero counts from 1 but lod from 0: aero 2 at lod 1 is "aeroA_middle.bin".
    return files[aero - 1][lod];
}

char const* TireModelFile(int lod) {
    static char const* const files[3] = {"TIRE_H_ROOT.bin", "TIRE_M_ROOT.bin", "TIRE_L_ROOT.bin"};
    return files[lod];
}

char const* WheelModelSuffix(int lod) {
    static char const* const suffixes[3] = {"_high", "_mid", "_low"};
    return suffixes[lod];
}

// Compares the path as a whole string with every name it can build: nine files for each car, three
// for each wheel design and one for each traffic car. A path spelt differently, with backslashes
// for example, does not match. The names must stay equal to those WriteVehicleModels builds, or a
// model would have two writers or none. Lamp models under data/model/effect are not matched.
bool IsVehicleModel(std::string const& path) {
    for (stSampleCar const& car : SampleCars()) {
        for (int lod = 0; lod < 3; ++lod) {
            for (std::string const& file : {std::string(BodyModelFile(1, lod)), std::string(BodyModelFile(2, lod)),
                                            std::string(TireModelFile(lod))}) {
                if (path == CarModelDirectory(car) + file) {
                    return true;
                }
            }
        }
    }
    for (stWheelDesign const& design : WheelDesigns()) {
        for (int lod = 0; lod < 3; ++lod) {
            if (path == std::string("data/model/wheel/") + design.stem + "/" + design.stem + WheelModelSuffix(lod) + ".bin") {
                return true;
            }
        }
    }
    for (stTrafficCar const& car : TrafficCars()) {
        if (path == std::string(TRAFFIC_DIRECTORY) + car.stem + ".bin") {
            return true;
        }
    }
    return false;
}

std::vector<stTrafficCar> const& TrafficCars() {
    // Cabin ends are shares of the length measured from the rear: for ot_l, 52 long, the cabin
    // runs from 0.05 * 52 = 2.6 to 0.78 * 52 = 40.56.
    static std::vector<stTrafficCar> const cars = {
        {"ot_l", 52.0f, 9.6f, 20.0f, 0.78f, 0.05f, {{230, 230, 224}}},
        {"ot_m1", 46.0f, 8.8f, 14.5f, 0.62f, 0.25f, {{40, 90, 170}}},
        {"ot_m2", 44.0f, 8.6f, 14.0f, 0.64f, 0.28f, {{170, 36, 36}}},
        {"ot_m3", 45.0f, 8.7f, 14.2f, 0.62f, 0.26f, {{60, 130, 70}}},
        {"ot_lm", 48.0f, 9.2f, 17.5f, 0.66f, 0.12f, {{90, 90, 96}}},
        {"ot_ll", 80.0f, 12.0f, 30.0f, 0.97f, 0.03f, {{240, 180, 20}}},
    };
    return cars;
}

}  // namespace nsDataGen
