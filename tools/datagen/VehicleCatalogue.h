#pragma once

#include <array>
#include <string>
#include <vector>

// The eight cars, the twelve fitted wheels and the six traffic cars of the sample tree: what the
// car sheets, the models and the textures are all made from, so that they agree. Lengths are in
// display units (100 mm); a car faces +z with its left side at +x.
namespace nsDataGen {

struct stSampleCar {
    int id;                     // car id 1-8
    char const* stem;           // file stem: "zr1" names data/csv/car/zr1.csv and zr1_body01_col_01.dds
    char const* directory;      // under data/model/: "car/chi_zr1"
    std::array<float, 3> front; // the race engine's front-left wheel: half track, hub height, axle z
    std::array<float, 3> rear;  // rear-left wheel; z negative
    int spork;                  // spoke count the race engine is told
    float roofHeight;           // top of the roof
    float deckHeight;           // top of the bonnet and boot
    float halfWidth;            // widest half of the body
    float noseOverhang;         // body ahead of the front axle
    float tailOverhang;         // body behind the rear axle
    float cabinFront;           // z of the windscreen's foot
    float cabinRear;            // z of the rear window's foot
    std::array<float, 2> bodyHeight;  // lift of the body: normal, aero
};

std::vector<stSampleCar> const& SampleCars();

// The wheels of every car: the race engine's radius of a tyre of scaling 1, the tyre's width, and
// the radii of the rim and its hub. Wheel faces are painted with spokes at the angles
// 2 pi k / spokes from straight up.
constexpr float TIRE_RADIUS = 3.14f;
constexpr float TIRE_WIDTH = 2.3f;
constexpr float RIM_RADIUS = 2.1f;
constexpr float HUB_RADIUS = 0.45f;

// The model directory of a car: "data/model/car/chi_zr1/".
std::string CarModelDirectory(stSampleCar const& car);

struct stSampleWheel {
    int id;                // wheel id 2-13
    char const* name;      // its column header in wheel.csv
    char const* stem;      // "re30": directory data/model/wheel/re30/, models re30_high.bin ...
    int variant;           // colour variant 1 or 2 of its design
    int sporkOverride;     // 0 keeps the car's spork
};

std::vector<stSampleWheel> const& SampleWheels();

struct stWheelDesign {
    char const* stem;
    int spokes;
    std::array<std::array<unsigned char, 3>, 2> colours;  // the two colour variants
};

std::vector<stWheelDesign> const& WheelDesigns();

// Vinyl ids 1-17: the column header of the car sheets and the short tag of the file names.
struct stVinyl {
    char const* name;
    char const* tag;
};
std::vector<stVinyl> const& Vinyls();

// The vinyl texture of a car, relative to its model directory: one file per vinyl and aero serves
// all eight body colours. aero is 1 or 2.
std::string VinylFile(stSampleCar const& car, int vinyl, int aero);

// The shadow keys of the car sheets by index, and their texture files relative to the model
// directory; index = (aero 2 ? 6 : 0) + (wing 1: 0, wing 2: 2, wing 3: 4) + (fin 2 ? 1 : 0).
constexpr int SHADOW_KEY_COUNT = 12;
char const* ShadowKey(int index);
std::string ShadowFile(stSampleCar const& car, int index);

// The part-null rows of the car sheets (in the display's part order) and the node names of a car.
constexpr int PART_NULL_COUNT = 13;
char const* PartRowKey(int index);
std::string PartNullName(stSampleCar const& car, int index);

// The stage keys of "<<specular>>", course 1-4, and a car's specular texture for each.
constexpr int STAGE_COUNT = 4;
char const* StageKey(int course);
std::string StageSpecularFile(stSampleCar const& car, int course);

std::string BodyColourFile(stSampleCar const& car, int colour);  // colour 1-8
std::string BaseSpecularFile(stSampleCar const& car);
std::string TireLowFile(stSampleCar const& car);
// The specular picture of a tyre model (stem of a car) or of a fitted wheel's models and sheet
// column (stem of a wheel design): "<stem>_tire_spe.dds" in the model's directory.
std::string TireSpecularFile(char const* stem);
std::string CarbonFile(stSampleCar const& car);
// Cells of flat colours (trim, glass with its alpha, lamps on and off, tail lamps half lit and
// off, nitro) in a 4 x 2 grid, the first row at v below 0.5.
std::string TrimFile(stSampleCar const& car);

// Body colours 1-8 (RGB).
std::array<unsigned char, 3> BodyColour(int colour);

// The model files of a car, by level of detail 0-2.
char const* BodyModelFile(int aero, int lod);
char const* TireModelFile(int lod);
char const* WheelModelSuffix(int lod);  // "_high", "_mid", "_low"

// Every model file the vehicle steps write (bodies, tyres, fitted wheels, traffic cars), so that
// the placeholder models step leaves them, and their textures, to them.
bool IsVehicleModel(std::string const& path);

constexpr char const* DROP_SHADOW_PATH = "data/model/shadow/shadow_car00.dds";

struct stTrafficCar {
    char const* stem;  // data/model/car/othercar/<stem>.bin and its texture <stem>.dds
    float length;
    float halfWidth;
    float height;
    float cabinFront;  // share of the length from the rear where the cabin starts and ends
    float cabinRear;
    std::array<unsigned char, 3> colour;
};
std::vector<stTrafficCar> const& TrafficCars();
constexpr char const* TRAFFIC_DIRECTORY = "data/model/car/othercar/";

}  // namespace nsDataGen
