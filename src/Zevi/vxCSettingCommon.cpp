/*
 * Holds the constant tables from which CSetting puts a car's parameters together, and the one
 * function that fits the body to a car's tyre dimensions. CSetting copies the tables into its own
 * set and changes only that copy, so the values here stay the same for every build. Many tables
 * are picked by index or carry their own length, so their order and their counts matter as much as
 * their values. Lengths are in mm and speeds in mm/s.
 */
#include "Zevi/vxCSettingCommon.h"

#include <algorithm>

namespace vx {

// The second value is the reciprocal of the first, so the two have to change together.
SEnvData const DefaultEnv = {60, 1.0f / 60.0f, 9800.0f, 1500.0f};
SPowerData const normalPower = {{1.3f, 1.07f, 1.12f, 1.05f}};
SPowerData const rivalPower = {{1.4f, 1.0f, 1.0f, 1.2f}};

// The curve has 17 points and the 16 after it counts the intervals between them, one fewer. Adding
// a point means raising that count too.
SEngineData const EngineData = {
    {0.7f, 0.75f, 0.75f, 0.7f, 0.65f, 0.682759f, 0.772414f, 0.855172f, 0.917241f, 0.958621f, 0.993103f, 0.993103f,
     0.993103f, 0.988621f, 0.855172f, 0.582759f, 0.003448f},
    16, 132240.0f, 10000.0f, 4900.0f, 56.152f, 50.0f};

// The number after the ratios must match how many there are. All three boxes run from 2.5 to 0.7,
// so more gears mean smaller steps, not a higher top ratio. The car feature row picks the box
// through nF[10].
SGearData const GearBox_Ary[3] = {
    {{2.5f, 1.135f, 0.825f, 0.7f}, 4, 7.11f, 73500.0f, 0.76f, 0.62f},
    {{2.5f, 1.23f, 0.93f, 0.78f, 0.7f}, 5, 7.11f, 73500.0f, 0.76f, 0.64f},
    {{2.5f, 1.34f, 1.07f, 0.89f, 0.77f, 0.7f}, 6, 7.11f, 73500.0f, 0.76f, 0.64f},
};

SWheelData const normalWheel = {300.0f, 3000.0f};
// At 50000 mm/s (180 km/h) the three terms are 281, 623 and 1152.5, together about 2056. The
// quadratic term overtakes the linear one only above roughly 27000 mm/s.
float const normalDrag[3] = {281.0f, 0.01246f, 4.61e-07f};
float const normalAero[3] = {0.0f, 0.0f, 4.01e-07f};

// 110..220, 120..260 and 130..310 km/h.
SBrakeData const Brake_Ary[3] = {
    {30555.555f, 61111.109f, 0.35f, 0.5f},
    {33333.332f, 72222.219f, 0.4f, 0.7f},
    {36111.109f, 86111.109f, 0.45f, 0.9f},
};
// Indexed by the second tune step: none gives stage 0, steps 1 to 8 stage 1, and 9 or more stage
// 2. The values index Brake_Ary, so they must stay within 0..2; AddFeature also multiplies by
// them.
int8_t const nPhaseBrake[25] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

// Only a base: SetBodyDimension replaces the tracks, axle distances, hub height, radii and nSpork,
// while the remaining values reach the car as they stand here.
SBodyData const normalBody = {1460.0f, 1390.0f, 1230.0f, 1170.0f, 890.0f, 0.5f, 450000.0f,
                              0.0f,    860.0f,  300.0f,  0.314f,  300.0f, 300.0f, 3};

namespace {

// One range serves all the damper curves below, so a change here affects the normal, hard and
// heavy suspension together.
constexpr float DAMPER_RANGE = 3000.0f;

// Each damper curve lists 33 points for the 32 intervals given where it is used. They are macros
// so that two suspensions can share one initializer list.
#define VX_NORMAL_COMPRESSION                                                                                   \
    {0.0f, 200.908f, 289.295f, 342.529f, 384.78f, 423.601f, 461.35f, 498.764f, 536.073f, 573.35f, 610.617f,    \
     647.88f, 685.142f, 722.404f, 759.666f, 796.928f, 834.19f, 871.452f, 908.714f, 945.976f, 983.237f, 1020.5f, \
     1057.76f, 1095.02f, 1132.29f, 1169.55f, 1206.81f, 1244.07f, 1281.33f, 1318.59f, 1355.86f, 1393.12f,       \
     1430.38f}
#define VX_NORMAL_REBOUND                                                                                        \
    {0.0f, 688.42f, 938.813f, 1129.97f, 1291.58f, 1434.76f, 1565.09f, 1685.83f, 1799.06f, 1906.24f, 2008.39f,   \
     2106.28f, 2200.51f, 2291.57f, 2379.81f, 2465.56f, 2549.07f, 2630.56f, 2710.22f, 2788.2f, 2864.64f,         \
     2939.66f, 3013.37f, 3085.86f, 3157.21f, 3227.5f, 3296.79f, 3365.14f, 3432.61f, 3499.24f, 3565.09f,         \
     3630.19f, 3694.58f}
// About 1.34 times the normal compression, from 270.129 against 200.908 up to 1923.2 against
// 1430.38.
#define VX_HARD_COMPRESSION                                                                                      \
    {0.0f, 270.129f, 388.968f, 460.543f, 517.352f, 569.548f, 620.302f, 670.607f, 720.771f, 770.891f, 820.997f,  \
     871.099f, 921.2f, 971.3f, 1021.4f, 1071.5f, 1121.6f, 1171.7f, 1221.8f, 1271.9f, 1322.0f, 1372.1f, 1422.2f, \
     1472.3f, 1522.4f, 1572.5f, 1622.6f, 1672.7f, 1722.8f, 1772.9f, 1823.0f, 1873.1f, 1923.2f}
#define VX_HARD_REBOUND                                                                                           \
    {0.0f, 897.102f, 1223.4f, 1472.5f, 1683.1f, 1869.68f, 2039.52f, 2196.85f, 2344.42f, 2484.08f, 2617.19f,      \
     2744.76f, 2867.56f, 2986.21f, 3101.21f, 3212.95f, 3321.78f, 3427.97f, 3531.77f, 3633.39f, 3733.01f,          \
     3830.77f, 3926.82f, 4021.28f, 4114.26f, 4205.85f, 4296.15f, 4385.22f, 4473.14f, 4559.98f, 4645.78f,          \
     4730.62f, 4814.53f}

}  // namespace

SSusData const normalSus = {{0.0f, 0.080006f, 247.478f, -105.0f, 65.0f},
                            {VX_NORMAL_COMPRESSION, 32, DAMPER_RANGE},
                            {VX_NORMAL_REBOUND, 32, DAMPER_RANGE}};
SSusData const hardSus = {{0.0f, 0.16f, 175.0f, -90.0f, 120.0f},
                          {VX_HARD_COMPRESSION, 32, DAMPER_RANGE},
                          {VX_HARD_REBOUND, 32, DAMPER_RANGE}};
// Differs from hardSus only in the fourth value of the first group, -70 instead of -90; the damper
// curves are the same.
SSusData const heavySus = {{0.0f, 0.16f, 175.0f, -70.0f, 120.0f},
                           {VX_HARD_COMPRESSION, 32, DAMPER_RANGE},
                           {VX_HARD_REBOUND, 32, DAMPER_RANGE}};
// The order matters, because SetTune takes entry 0, the normal suspension, for the finished set.
SSusData const* const SusPtAry[3] = {&normalSus, &hardSus, &heavySus};

#undef VX_NORMAL_COMPRESSION
#undef VX_NORMAL_REBOUND
#undef VX_HARD_COMPRESSION
#undef VX_HARD_REBOUND

// The count after each list of breakpoints is one less than the number of points, and the list
// that ends the group needs one value per point: five breakpoints, count 4, five values.
STireData const TireAry = {
    // Lateral: rises with the slip angle, ignores the slip ratio.
    {{{0.0f, 0.04f, 0.24f, 0.5f, 1.0f}, 4, 0.166667f, 0.074359f, {0.0f, 0.355f, 0.805f, 1.0f, 1.1f}},
     {{-1.0f, 0.0f, 1.0f}, 2, 0.112821f, 0.107692f, {1.0f, 1.0f, 1.0f}},
     1.833f},
    // Longitudinal: follows the slip curve, falls with the slip angle.
    {{{0.0f, 0.04f, 0.241538f, 1.0f}, 3, 0.166667f, 0.074359f, {0.989744f, 0.85f, 0.450513f, 0.097436f}},
     {{-1.0f, -0.148462f, 0.0f, 0.117949f, 1.0f}, 4, 0.112821f, 0.107692f,
      {-0.989744f, -0.573974f, 0.0f, 1.35f, 1.5f}},
     1.0f},
    4909.8f,
    1500.0f};

namespace {

// (k / 32)^0.65
float const normalBodyAttArray[33] = {
    0.000000f, 0.105112f, 0.164938f, 0.214675f, 0.258816f, 0.299215f, 0.336861f, 0.372363f, 0.406126f,
    0.438440f, 0.469518f, 0.499526f, 0.528592f, 0.556821f, 0.584300f, 0.611099f, 0.637280f, 0.662894f,
    0.687986f, 0.712594f, 0.736753f, 0.760493f, 0.783840f, 0.806818f, 0.829449f, 0.851753f, 0.873746f,
    0.895445f, 0.916865f, 0.938018f, 0.958918f, 0.979575f, 1.000000f};

// Rises quickly and then levels off: entry 8 of 32 already holds 0.594 and entry 16 holds 0.845.
float const testCounterPowerArray[33] = {
    0.0f,      0.137699f, 0.233407f, 0.313062f, 0.382246f, 0.443621f, 0.498758f, 0.548698f, 0.594182f,
    0.635766f, 0.673879f, 0.708867f, 0.741013f, 0.770551f, 0.797681f, 0.822573f, 0.845375f, 0.866217f,
    0.885213f, 0.902465f, 0.918063f, 0.93209f,  0.94462f,  0.95572f,  0.965451f, 0.973872f, 0.981032f,
    0.986981f, 0.991762f, 0.995417f, 0.997985f, 0.999502f, 1.0f};

}  // namespace

// The tables point at the arrays above instead of copying them, and 32 is the index of the last
// entry, not the number of entries.
STableData const normalBodyAttTable = {32, normalBodyAttArray};
STableData const testCounterPowerTable = {32, testCounterPowerArray};

// CopyDefault starts from entry 1, but SetTune then installs entry 0, so that is the one a
// finished set carries.
SSwayData const BodySwayAry[3] = {
    {4.0816327e-05f, 0.0785f, &normalBodyAttTable, 25.0f, 6.0f, 1.57f},
    {3.2916392e-05f, 0.069777779f, &normalBodyAttTable, 25.0f, 6.0f, 1.57f},
    {3.0921459e-05f, 0.052333333f, &normalBodyAttTable, 35.0f, 9.0f, 1.57f},
};
// A copy of an entry, so it must stay below BodySwayAry, which has to be initialised first.
SSwayData const SwayData = BodySwayAry[1];
SSwayData const normalBodySway = {3.4013607e-05f, 0.087222226f, &normalBodyAttTable, 25.0f, 6.0f, 1.57f};

float const AntiStallData[6] = {111111.11f, 44444.445f, 83333.33f, 41666.664f, 1.2f, 0.5233334f};
float const MuRateData[4] = {40000.0f, -55000.0f, 50000.0f, 1.3f};
float const RoadAidData[2] = {2200.0f, 2300.0f};
float const SteerResponce_Ary[3] = {1.1f, 0.2f, 0.1f};
SYawLimit const YawLimit_Metro = {13888.9f, 3.27462f, 1.29f, 2777.78f, 0.0f};

SCounterDriftData const testCounterDrift = {{0.0f, 50000.0f, 1.0f, 58333.3f}, {1.0f, 69444.4f, 1.0f, 83333.3f}};
SCounterPowerData const testCounterPower = {&testCounterPowerTable, 0.2f};
SCounterBrakingData const testCounterBraking = {&testCounterPowerTable, 0.1f};
SMomentData const testMoment = {{18.0f, 0.1f, 24.0f, 0.6666667f}, {0.0f, 0.0f}};
// The first group goes from 1.2 at 19444.4 mm/s (70 km/h) to 0.9 at 66666.7 mm/s (240 km/h).
SSteerData const testSteer = {{1.2f, 19444.4f, 0.9f, 66666.7f}, 0.15f, 1.0466667f};

// The two ends that CSetting blends between, entry by entry, so both rows must keep the same
// order. Entry 1 runs from 0.95 to 1.06, for example.
STuneData const noviceTune_Ary = {{1.0f, 0.95f, 1.0f, 1.0f, 1.0f}};
STuneData const fullTune_Ary = {{1.394f, 1.06f, 1.2075f, 1.0519f, 1.2075f}};

// 280, 247 and 200 km/h; one noise period per 200 m of course.
CCamSway::SData const CamSwayData = {{77777.77f, 68611.11f, 55555.55f}, {1.5f, 1.0f, 0.45f}, 5e-06f};


namespace {

// Fills a row from the few values that differ between cars. f10 selects the gear box, f11 switches
// bSoundFlag1, and the last byte, the sound kind, is 0 for every row.
constexpr SCarFeature Feature(int8_t f9, int8_t f10, int8_t f11, float camDistance) {
    return {{0, 0, 0, 0, 0, 0, 0, 0, 0, f9, f10, f11, 0, 0}, camDistance, 0.0f, 75.0f};
}

}  // namespace

// Rows by car id: the base and per-step bytes F0..F8 add nothing to any car.
SCarFeature const CarFeatureAry[CAR_ROW_COUNT] = {
    Feature(0, 1, 1, 0.0f),    // none
    Feature(5, 0, 0, 0.0f),    // Corvette ZR1
    Feature(5, 0, 0, 0.0f),    // Viper SRT10
    Feature(5, 0, 0, 0.0f),    // Mustang V8 GT
    Feature(5, 0, 0, 60.0f),   // Ford GT
    Feature(5, 0, 0, -50.0f),  // Nissan Z34
    Feature(5, 0, 1, 0.0f),    // Nissan R34
    Feature(5, 0, 1, -170.0f), // Mazda RX-7
    Feature(5, 0, 1, 0.0f),    // Mitubishi EvoX
    Feature(5, 0, 1, 0.0f),
    Feature(5, 0, 1, 0.0f),
    Feature(5, 0, 1, 0.0f),
    Feature(5, 0, 1, 0.0f),
};

// Expects a body already filled with defaults, as it writes only the fields that depend on the
// tyres.
void SetBodyDimension(SBodyData& body, STireDimension const& dimension) {
    // x is measured from the car's centre line, so the track is twice that: 730 gives 1460.
    body.fTrackF = 2.0f * dimension.vFront.x;
    body.fTrackR = 2.0f * dimension.vRear.x;
    body.fAxleF = dimension.vFront.z;
    // The rear axle lies at negative z, and the body wants a positive distance: -1300 becomes
    // 1300.
    body.fAxleR = -dimension.vRear.z;
    body.fHubHeight = dimension.vFront.y;
    body.fRadiusF = dimension.vFront.y;
    body.fRadiusR = dimension.vFront.y;
    // Keeps the count at 1 or more even when the dimensions give 0 or a negative number.
    body.nSpork = std::max(1, dimension.nSpork);
}

}  // namespace vx
