// The post-effect files of the four cities: a small contrast everywhere, fog over London (from
// 120 m to 1.2 km; the display unit is 10 cm), the sky glow on the day courses and tone mapping
// with one zone per tunnel of the course line, in which the picture flashes on entering and eases
// to a brighter exposure. The glow adds a share of the sky over the picture: a quarter of it away
// from the sun, up to 0.7 of it towards the sun. Named "tracks_effect_map" so
// that it runs after the "tables" step and replaces its placeholders.
#include "datagen/DataGenerator.h"
#include "toolkit/CourseGeometry.h"

#include <cstdio>
#include <string>

namespace {

struct stCityEffect {
    char const* path;
    float gamma;
    float contrast;
    bool fog;
    bool bloom;  // the night course has no sky glow
};

// Rows in course-id order 1..4.
stCityEffect const CITIES[4] = {
    {"data/csv/effect/map/map_effect_chicago.csv", 1.0f, 0.12f, false, true},
    {"data/csv/effect/map/map_effect_london.csv", 1.05f, 0.08f, true, true},
    {"data/csv/effect/map/map_effect_sanfrancisco.csv", 1.0f, 0.1f, false, true},
    {"data/csv/effect/map/map_effect_newyork.csv", 0.95f, 0.15f, false, false},
};

// Tunnel zones: the exposure eases to TUNNEL_RATE after a flash of TUNNEL_FLASH, and back to 1.0
// after a smaller one on leaving.
constexpr float TUNNEL_RATE = 0.6f;
constexpr float TUNNEL_FLASH = 0.3f;
constexpr float TUNNEL_OUT_FLASH = 0.2f;

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string Zone(int first, int last) {
    return "<<data>>\r\nStartPoint," + std::to_string(first) + "\r\nEndPoint," + std::to_string(last) +
           "\r\nRate," + Number(TUNNEL_RATE) + "\r\nInCounter," + Number(TUNNEL_FLASH) + "\r\nOutCounter," +
           Number(TUNNEL_OUT_FLASH) + "\r\nBloom,1\r\nFocusOut,8\r\nFocusWait,60\r\nFocusReverse,120\r\n<<end-data>>\r\n";
}

std::string EffectSheet(stCityEffect const& city, nsToolkit::stCourse const& course) {
    std::string out = "// Post effects of the course: colour control, fog, sky glow, tone zones\r\n";
    out += "<<color-control>>\r\n,Param\r\nEnable,1\r\nGamma," + Number(city.gamma) + "\r\nContrast," +
           Number(city.contrast) + "\r\n<<end-color-control>>\r\n";
    out += "<<fog>>\r\n,Param1,Param2,Param3\r\nEnable," + std::string(city.fog ? "1" : "0") +
           "\r\nNear,1200\r\nFar,12000\r\nColor,0.72,0.74,0.78\r\n<<end-fog>>\r\n";
    out += "<<bloom>>\r\n,Param1,Param2,Param3\r\nEnable," + std::string(city.bloom ? "1" : "0") +
           "\r\nDispersionRev,4\r\nDispersionSun,8\r\nSkyMinRate,0.25\r\nSkyMaxRate,0.7\r\nSkyAttenuation,2\r\n"
           "SkyColor,1,0.95,0.85\r\nBrightRate,1\r\n<<end-bloom>>\r\n";
    out += "<<tone-mapping>>\r\n,Param\r\nEnable,1\r\n";
    for (auto const& run : nsToolkit::CourseLineRuns(course, 0)) out += Zone(run.first, run.second);
    out += "<<end-tone-mapping>>\r\n";
    return out;
}

bool WriteEffectMaps(nsDataGen::stContext const& context) {
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        if (!nsToolkit::LoadCourse(id, &course, &error)) {
            std::fprintf(stderr, "[DATAGEN] %s\n", error.c_str());
            return false;
        }
        stCityEffect const& city = CITIES[id - 1];
        if (!nsDataGen::WriteFile(context, city.path, EffectSheet(city, course))) return false;
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tracks_effect_map", WriteEffectMaps);
