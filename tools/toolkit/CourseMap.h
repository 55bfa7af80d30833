#pragma once

#include "toolkit/CourseRoad.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include <array>
#include <string>
#include <vector>

// The city maps drawn around a course: road pieces (surface, kerbs and walls on the ground file's
// own faces), background blocks along both sides, a water plane where the city has one, the sky
// dome and, in the cities that have one, the start gate with its lap board; plus the map sheet
// that cuts the course line into areas and lists what is drawn in each. All of it is computed
// from a built course (clCourseRoad), so it follows the course source wherever that moves.
//
// Units: display units (100 mm) unless a name says otherwise.
namespace nsToolkit {

struct stMapCity {
    int courseId;                 // 1 Chicago .. 4 New York
    char const* prefix;           // model and texture name prefix ("chi")
    char const* directory;        // model directory, ending in '/'
    char const* sheet;            // map sheet path
    char const* attractSheet;     // attract map sheet path
    int areaCount;                // areas of the sheet including the finish area
    char const* roadTexture;      // texture file names, all from the city's stage list
    char const* wallTexture;
    char const* buildingTexture;
    char const* waterTexture;     // null: no water plane
    char const* boardTexture;     // null: no lap board on the start gate
    bool night;
};

// Rows in course-id order.
extern stMapCity const MAP_CITIES[4];

constexpr float MAP_FAR_CULL = 38000.0f;   // the map meshes' far clip of the configuration
constexpr float MAP_LOD_STEP = 9000.0f;    // each step farther away lists the next lower variant
constexpr float LAP_BOARD_STEP = -0.313f;  // horizontal texture offset from one lap picture to the next
constexpr int LAP_PICTURES = 3;

// Numbered area i of count covers line points first..last (both included); together they cover
// every point of the line once, in order.
struct stAreaRange {
    int first;
    int last;
};
std::vector<stAreaRange> SplitLinePoints(int pointCount, int areaCount);

// The map's model names of a course: every model of its stage list in the map's directory but
// the sky dome, in list order.
std::vector<std::string> MapModelNames(stMapCity const& city);

// The camera of line point: 20 m behind it and 4 m up, looking along the course at it, as a view
// matrix (world to camera, in the row-vector convention of clMatrix44f: rows 0-2 the rotation,
// row 3 the translation, display units).
std::array<float, 16> AreaCameraPose(clCourseRoad const& road, int point);

// The first-frame cameras of the four courses (in course-id order, one per map area of each, the
// finish area's at the start) as the C++ source of src/seq/util/RaceSceneAreaData.cpp.
std::string WriteAreaCameraSource(std::vector<std::vector<std::array<float, 16>>> const& courses);
// The cameras of one course: one per area of its map, at each numbered area's first line point.
std::vector<std::array<float, 16>> AreaCameraPoses(clCourseRoad const& road, stMapCity const& city);

struct stMapEntry {
    std::string model;
    int fog;
    int feature;
};

struct stMapArea {
    std::string name;
    int first;  // line points; -1 for the finish area
    int last;
    std::vector<stMapEntry> entries;
};

class clCourseMap {
public:
    // Builds every model, texture and area of a city; false with the reason on failure.
    bool Build(clCourseRoad const& road, stMapCity const& city, std::string* error);

    std::vector<std::string> const& modelNames() const { return m_names; }
    std::vector<std::string> const& modelFiles() const { return m_models; }  // one per name
    std::vector<stMapArea> const& areas() const { return m_areas; }
    std::string const& skyModel() const { return m_sky; }
    // Texture file names (in the model directory) and their bytes.
    std::vector<std::pair<std::string, std::string>> const& textures() const { return m_textures; }
    // The map sheet in the program's CSV syntax.
    std::string Sheet() const;

private:
    struct stPiece;
    void BuildTextures();
    std::string RoadPiece(stPiece const& piece) const;
    std::string BackgroundPiece(stPiece const& piece, std::vector<stRoadPoint>* centres) const;
    std::string WaterPlane() const;
    std::string SkyDome() const;
    void BuildAreas(std::vector<stPiece> const& pieces);

    clCourseRoad const* m_road = nullptr;
    stMapCity m_city{};
    std::vector<std::string> m_names;
    std::vector<std::string> m_models;
    std::vector<stMapArea> m_areas;
    std::string m_sky;
    std::vector<std::pair<std::string, std::string>> m_textures;
    std::vector<std::vector<stRoadPoint>> m_samples;
    std::vector<stRoadPoint> m_clearings;  // ground scenery spots kept free of blocks  // per model: where it stands (none: always seen)
};

}  // namespace nsToolkit
