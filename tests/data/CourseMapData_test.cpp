// The city maps written beside each course: the map sheets read by the map's own rules, the
// models, textures and sky domes they name load, the road drawn lies on the ground driven on, the
// lap boards scroll, and the animated scenery stands by the line points its tables name.
#include "datagen/DataGenerator.h"
#include "draw/MDLMaterial.h"
#include "draw/MTNRoot.h"
#include "draw/clKITEXDDS.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "common/clCSVObject.h"
#include "effects/MapOtherData.h"
#include "effects/OtherCarWakeData.h"
#include "support/CourseTreeFiles.h"
#include "support/TempDir.h"
#include "toolkit/CourseMap.h"
#include "toolkit/CourseRoad.h"
#include "toolkit/CourseScenery.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nsToolkit::MAP_CITIES;
using nsToolkit::stMapCity;

// One entry per course, in the order of MAP_CITIES, and the FINISH area is counted in: 24 means 23
// numbered areas and the goal. A change to how many areas a city's line is split into must be made
// here too.
int const AREA_COUNTS[4] = {24, 57, 24, 61};

using nsCourseTree::GROUND_FILES;
using nsCourseTree::LINE_FILES;
using nsCourseTree::ReadCourseLine;
using nsCourseTree::ReadWhole;
using nsCourseTree::RunStep;
using nsCourseTree::stPoint;

// The chain stops at the first step that fails, so false can leave a half-written tree behind. The
// fixture therefore refuses to run its tests on such a tree.
bool RunMapSteps(std::string const& root) {
    return RunStep(root, "tracks") && RunStep(root, "models_animated") && RunStep(root, "tracks_map") &&
           RunStep(root, "tracks_scenery");
}


// A map sheet read by the map's rules: markers are whole cells searched from the top and from
// the left; an area's entries run to the first "<</area>>" at or below its row.
struct stSheetArea {
    std::string name;
    // Inclusive range of line points. Both stay at -1 for the FINISH area, so a loop over point
    // ranges must leave that area out.
    int first = -1, last = -1;
    // models, fog and feature run in parallel: the same index in the three lists describes one
    // entry row of the sheet.
    std::vector<int> models;  // indexes into the model list; -1: names no model
    std::vector<int> fog;
    std::vector<int> feature;
};

struct stSheet {
    bool valid = false;
    std::string directory;
    std::vector<std::string> models;
    std::vector<stSheetArea> areas;
};

// Returns a sheet with valid false when the file does not open or a section marker is missing or
// out of order. Callers check valid before they use the other members.
stSheet ReadSheet(std::string const& path) {
    stSheet sheet;
    clCSVObject csv(path);
    if (!csv.isOpen()) return sheet;
    // Mind the accessors: the result of getColumnNo is used as the second argument of getCell, the
    // position down the sheet, and that of getRowNo as the first, the position across. Swapping
    // them to suit their names would read the wrong cells.
    int const dataRow = csv.getColumnNo("<<data-directory>>");
    int const m0 = csv.getColumnNo("<<model-data>>"), m1 = csv.getColumnNo("<</model-data>>");
    int const s0 = csv.getColumnNo("<<split-data>>"), s1 = csv.getColumnNo("<</split-data>>");
    // A missing end marker gives a negative position, which is below its start marker's, so the
    // two order checks catch that case as well as reversed markers.
    if (dataRow < 0 || m0 < 0 || m1 < m0 || s0 < 0 || s1 < s0) return sheet;
    sheet.directory = csv.getCell(static_cast<unsigned>(csv.getRowNo("<<data-directory>>")), dataRow + 1);
    unsigned const cm = static_cast<unsigned>(csv.getRowNo("<<model-data>>"));
    for (int row = m0 + 1; row < m1; ++row) sheet.models.push_back(csv.getCell(cm, static_cast<unsigned>(row)));
    unsigned const cs = static_cast<unsigned>(csv.getRowNo("<<split-data>>"));
    // The search starts just below the split-data marker and goes on from the row after each hit.
    // An area marker at or beyond the section's end stops the loop, so nothing after the split
    // data is taken for an area.
    for (int a = csv.getColumnNo("<<area>>", 0, static_cast<unsigned>(s0 + 1)); a >= 0 && a < s1;
         a = csv.getColumnNo("<<area>>", 0, static_cast<unsigned>(a + 1))) {
        stSheetArea area;
        unsigned const row = static_cast<unsigned>(a);
        // The marker's own row carries the area's data: the name one cell to the right of the
        // marker, then the first and the last line point.
        area.name = csv.getCell(cs + 1, row);
        // The goal area has no point range to read, so the two cells beside its name are left
        // alone and the range keeps its -1 values.
        if (area.name.find("FINISH") == std::string::npos) {
            area.first = csv.getCellInt(cs + 2, row);
            area.last = csv.getCellInt(cs + 3, row);
        }
        int const end = csv.getColumnNo("<</area>>", 0, row);
        for (int e = a + 1; e < end; ++e) {
            std::string const& name = csv.getCell(cs, static_cast<unsigned>(e));
            // Blank rows are skipped before any of the three lists grows, which keeps the lists in
            // step. An entry index therefore counts named rows, not sheet rows.
            if (name.empty()) continue;
            auto const it = std::find(sheet.models.begin(), sheet.models.end(), name);
            // The name is turned into its place in the model list. A name that is not listed is
            // kept as -1 instead of being dropped, so that the test of the areas can report the
            // entry.
            area.models.push_back(it == sheet.models.end() ? -1 : static_cast<int>(it - sheet.models.begin()));
            area.fog.push_back(csv.getCellInt(cs + 1, static_cast<unsigned>(e)));
            std::string const& feature = csv.getCell(cs + 2, static_cast<unsigned>(e));
            // An empty cell counts as set: empty gives 1, "1" gives 1 and "0" gives 0.
            area.feature.push_back(feature.empty() || csv.getCellInt(cs + 2, static_cast<unsigned>(e)) != 0);
        }
        sheet.areas.push_back(area);
    }
    sheet.valid = true;
    return sheet;
}

// The steps run once for the whole suite and the tests share the one tree they write, so a test
// must treat that tree as read-only. A test that needs another run, like the one comparing two
// runs, makes its own TempDir.
class CourseMapData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sm_dir = std::make_unique<TempDir>();
        sm_written = RunMapSteps(sm_dir->path());
    }
    static void TearDownTestSuite() { sm_dir.reset(); }
    // A fatal failure here keeps the test body from running, so failed steps are reported as such
    // and not as a string of missing files.
    void SetUp() override { ASSERT_TRUE(sm_written) << "the course and map steps failed"; }

    // Dereferences sm_dir, so it can be used only between the suite's set-up and tear-down.
    static std::string path(std::string const& relative) { return sm_dir->file(relative); }

    static inline std::unique_ptr<TempDir> sm_dir;
    static inline bool sm_written = false;
};

TEST_F(CourseMapData, EverySheetSplitsItsWholeLineIntoItsAreasWithTheFinishLast) {
    for (int course = 0; course < 4; ++course) {
        stMapCity const& city = MAP_CITIES[course];
        std::vector<stPoint> const line = ReadCourseLine(ReadWhole(path(LINE_FILES[course])));
        ASSERT_FALSE(line.empty());
        for (char const* file : {city.sheet, city.attractSheet}) {
            SCOPED_TRACE(file);
            stSheet const sheet = ReadSheet(path(file));
            ASSERT_TRUE(sheet.valid);
            EXPECT_EQ(sheet.directory, city.directory);
            ASSERT_EQ(static_cast<int>(sheet.areas.size()), AREA_COUNTS[course]);
            EXPECT_EQ(sheet.areas.back().name, "FINISH");
            EXPECT_FALSE(sheet.areas.back().models.empty()) << "the goal has its surroundings";
            // A tally for each line point. Counting shows gaps and overlaps alike: a point between
            // two areas ends at 0, and a point claimed by two areas ends at 2.
            std::vector<int> covered(line.size(), 0);
            // The last area is the goal, which has no range, so it is left out here. Writing the
            // bound as a + 1 also keeps the unsigned arithmetic from wrapping around on an empty
            // list.
            for (std::size_t a = 0; a + 1 < sheet.areas.size(); ++a) {
                stSheetArea const& area = sheet.areas[a];
                SCOPED_TRACE(area.name);
                EXPECT_EQ(area.name.find("FINISH"), std::string::npos);
                // These three checks must come before the tally, and must be fatal, because the
                // range is used directly as indexes into covered.
                ASSERT_LE(0, area.first);
                ASSERT_LE(area.first, area.last);
                ASSERT_LT(area.last, static_cast<int>(line.size()));
                for (int p = area.first; p <= area.last; ++p) ++covered[static_cast<std::size_t>(p)];
                EXPECT_FALSE(area.models.empty());
            }
            // This loop takes in the FINISH area too: its entries must name listed models and have
            // fog set like those of the numbered areas.
            for (stSheetArea const& area : sheet.areas) {
                for (std::size_t e = 0; e < area.models.size(); ++e) {
                    EXPECT_GE(area.models[e], 0) << area.name << " entry " << e << " names no model of the list";
                    EXPECT_EQ(area.fog[e], 1);
                }
            }
            for (std::size_t p = 0; p < covered.size(); ++p) {
                EXPECT_EQ(covered[p], 1) << "line point " << p << " lies in one numbered area";
            }
        }
    }
}

TEST_F(CourseMapData, EveryModelTextureAndSkyTheSheetsNameLoads) {
    for (stMapCity const& city : MAP_CITIES) {
        stSheet const sheet = ReadSheet(path(city.sheet));
        ASSERT_TRUE(sheet.valid);
        std::vector<std::string> models;
        for (std::string const& name : sheet.models) models.push_back(sheet.directory + name + ".bin");
        // The sky dome is not taken from the sheet's model list, so its file name is built from
        // the city's prefix and put through the same checks as the rest.
        models.push_back(sheet.directory + city.prefix + "_sky.bin");
        for (std::string const& model : models) {
            SCOPED_TRACE(model);
            clModel const file(path(model).c_str());
            MDLRoot const root = file.getRoot();
            ASSERT_TRUE(root) << "the model loader refuses the file";
            ASSERT_GE(root.topNodeCount(), 1u);
            MDLNode const node = root.topNode(0);
            ASSERT_GE(node.meshCount(), 1u);
            for (uint32_t m = 0; m < node.meshCount(); ++m) {
                // With 65535 vertices the highest index is 65534, which still fits 16 bits and
                // leaves the value 65535 unused.
                EXPECT_LE(node.mesh(m).vertexCount(), 65535) << "mesh " << m << " fits 16-bit indices";
                EXPECT_GT(node.mesh(m).triangleCount(), 0);
            }
            for (int32_t t = 0; t < root.textureCount(); ++t) {
                // A model names its textures without a directory, and they are looked up beside
                // the model files.
                std::string const texture = sheet.directory + root.textureName(t);
                std::string const bytes = ReadWhole(path(texture));
                clKITEXDDS dds;
                EXPECT_EQ(dds.parse(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size())),
                          enDDSError::NONE)
                    << texture;
            }
        }
        EXPECT_NE(ReadWhole(path(sheet.directory + city.prefix + "_sky.dds")), "");
    }
}

// The base piece of a map model name: its name without a lower variant's suffix.
std::string BaseOf(std::string const& name) {
    // Cuts at the first "_low" and drops whatever follows, so "x_road_3_low" and "x_road_3" both
    // give "x_road_3". A name without it comes back unchanged.
    std::size_t const low = name.find("_low");
    return low == std::string::npos ? name : name.substr(0, low);
}

// Checks both directions: a piece clearly inside the cull distance must be listed, and one clearly
// outside must not be. Between MAP_FAR_CULL - 300 and MAP_FAR_CULL + 300 either answer passes,
// because the sampled distance is too coarse to judge there.
TEST_F(CourseMapData, EachAreaListsThePiecesWithinTheFarCullOfItsPoints) {
    float const margin = 300.0f;  // pieces are measured from their middles, not their corners
    for (int course = 0; course < 4; ++course) {
        stMapCity const& city = MAP_CITIES[course];
        SCOPED_TRACE(city.sheet);
        std::vector<stPoint> const line = ReadCourseLine(ReadWhole(path(LINE_FILES[course])));
        stSheet const sheet = ReadSheet(path(city.sheet));
        ASSERT_TRUE(sheet.valid);
        // Every 16th vertex of each full road and background piece.
        std::vector<std::pair<std::string, std::vector<stPoint>>> pieces;
        for (std::string const& name : sheet.models) {
            // BaseOf changes a lower variant's name, so the first comparison drops those variants.
            // What remains must be a road or a background piece, and other models are not
            // measured.
            if (BaseOf(name) != name || (name.find("_road_") == std::string::npos && name.find("_bkg_") == std::string::npos)) {
                continue;
            }
            clModel const file(path(city.directory + name + ".bin").c_str());
            ASSERT_TRUE(file.getRoot()) << name;
            std::vector<stPoint> samples;
            MDLNode const node = file.getRoot().topNode(0);
            for (uint32_t m = 0; m < node.meshCount(); ++m) {
                auto const positions = node.mesh(m).positions();
                // Positions are a flat run of x, y, z, so a step of 48 floats is 16 vertices.
                // Starting at 0 gives a small mesh at least its first vertex as a sample.
                for (uint32_t i = 0; i + 2 < positions.size(); i += 48) {
                    samples.push_back({positions[i], positions[i + 1], positions[i + 2]});
                }
            }
            pieces.push_back({name, samples});
        }
        for (std::size_t a = 0; a + 1 < sheet.areas.size(); ++a) {
            stSheetArea const& area = sheet.areas[a];
            std::set<std::string> listed;
            // Names are folded to their base, so an area that lists just a lower variant of a
            // piece still counts as listing that piece.
            for (int model : area.models) listed.insert(BaseOf(sheet.models[static_cast<std::size_t>(model)]));
            for (auto const& [name, samples] : pieces) {
                float nearest = 1e30f;
                for (int p = area.first; p <= area.last; ++p) {
                    for (stPoint const& s : samples) {
                        // The distance is taken in x and z alone, so a height difference between
                        // the road and a piece does not push the piece out of range.
                        nearest = std::min(nearest, std::hypot(s.x - line[static_cast<std::size_t>(p)].x,
                                                               s.z - line[static_cast<std::size_t>(p)].z));
                    }
                }
                if (nearest < nsToolkit::MAP_FAR_CULL - margin) {
                    EXPECT_EQ(listed.count(name), 1u) << area.name << " misses " << name << " at " << nearest;
                } else if (nearest > nsToolkit::MAP_FAR_CULL + margin) {
                    EXPECT_EQ(listed.count(name), 0u) << area.name << " lists " << name << " at " << nearest;
                }
            }
        }
    }
}

// The heights of the road pieces' surface triangles over (x, z).
std::vector<float> SurfaceHeights(std::vector<std::vector<float>> const& triangles, float x, float z) {
    // Each mesh is a flat list with nine floats per triangle, three corners of x, y, z. The
    // point's barycentric weights a, b and c are found in the x-z plane and then applied to the
    // corner heights. For corners (0, 4, 0), (1, 8, 0), (0, 12, 1) and the point (0.25, 0.25), d
    // is 1, the weights are 0.5, 0.25, 0.25, and the height is 2 + 2 + 3 = 7.
    std::vector<float> heights;
    for (std::vector<float> const& mesh : triangles) {
        for (std::size_t t = 0; t + 9 <= mesh.size(); t += 9) {
            float const* v = &mesh[t];
            float const d = (v[5] - v[8]) * (v[0] - v[6]) + (v[6] - v[3]) * (v[2] - v[8]);
            // A triangle that is vertical or has no area covers nothing when seen from above, and
            // its d would be a division by zero.
            if (d == 0.0f) continue;
            float const a = ((v[5] - v[8]) * (x - v[6]) + (v[6] - v[3]) * (z - v[8])) / d;
            float const b = ((v[8] - v[2]) * (x - v[6]) + (v[0] - v[6]) * (z - v[8])) / d;
            float const c = 1.0f - a - b;
            // The weights are all non-negative inside the triangle. The small tolerance keeps a
            // point on an edge shared by two triangles from being lost to rounding in both; it may
            // then be found twice, which does no harm to a caller looking for the nearest height.
            if (a < -1e-5f || b < -1e-5f || c < -1e-5f) continue;
            heights.push_back(a * v[1] + b * v[4] + c * v[7]);
        }
    }
    return heights;
}

TEST_F(CourseMapData, TheRoadDrawnLiesOnTheGroundDrivenOn) {
    for (int course = 0; course < 4; ++course) {
        stMapCity const& city = MAP_CITIES[course];
        SCOPED_TRACE(city.sheet);
        nsToolkit::clCourseRoad road;
        std::string error;
        ASSERT_TRUE(road.Load(city.courseId, &error)) << error;
        // The ground file is read once per course and handed to GroundHeightAt for each point, so
        // the drawn road is compared with the written ground data and not with the road it was
        // made from.
        std::string const ground = ReadWhole(path(GROUND_FILES[course]));
        // Surface triangles (material 0) of the full road pieces.
        std::vector<std::vector<float>> triangles;
        for (std::string const& name : nsToolkit::MapModelNames(city)) {
            if (name.find("_road_") == std::string::npos || name.find("_low") != std::string::npos) continue;
            clModel const file(path(city.directory + name + ".bin").c_str());
            ASSERT_TRUE(file.getRoot()) << name;
            MDLNode const node = file.getRoot().topNode(0);
            for (uint32_t m = 0; m < node.meshCount(); ++m) {
                MDLMesh const mesh = node.mesh(m);
                if (mesh.materialIndex() != 0) continue;
                std::vector<float> corners;
                auto const positions = mesh.positions();
                auto const indices = mesh.indices();
                for (uint32_t i = 0; i < indices.size(); ++i) {
                    // Indices are resolved into plain corners here. Three indices with three
                    // floats each make the nine floats per triangle that SurfaceHeights steps by.
                    for (uint32_t k = 0; k < 3; ++k) corners.push_back(positions[3u * indices[i] + k]);
                }
                triangles.push_back(corners);
            }
        }
        int checked = 0;
        for (int k = 0; k < 1000; ++k) {
            // Points are spread evenly along the lap. As k stops at 999, the last one lies a
            // thousandth of the length before the end and does not repeat the start.
            double const az = road.length() * k / 1000.0;
            // 37 and 100 share no factor, so any hundred successive points take a hundred
            // different places across the road. For k = 3, 111 % 100 is 11 and the place is 0.05 +
            // 0.099 = 0.149. The values run from 0.05 to 0.941, which stays clear of both edges.
            double const across = 0.05 + 0.9 * ((k * 37) % 100) / 100.0;
            nsToolkit::stRoadPoint const at = road.Across(az, across);
            float height = 0.0f;
            ASSERT_TRUE(nsToolkit::GroundHeightAt(ground, at.x, at.z, &height)) << "point " << k << " is on the road";
            std::vector<float> const drawn = SurfaceHeights(triangles, at.x, at.z);
            ASSERT_FALSE(drawn.empty()) << "point " << k << " has road drawn over it";
            float nearest = 1e30f;
            // Several road surfaces can lie over the same x and z, so the one closest to the
            // ground height is judged. Taking the first or the highest could compare the ground
            // with another stretch of road.
            for (float h : drawn) nearest = std::min(nearest, std::fabs(h - height));
            EXPECT_LE(nearest, 0.05f) << "point " << k << " at odometer " << az;
            ++checked;
        }
        EXPECT_EQ(checked, 1000);
    }
}

TEST_F(CourseMapData, TheLapBoardsScrollOnTheStartGateDrawnAtTheStart) {
    for (stMapCity const& city : MAP_CITIES) {
        SCOPED_TRACE(city.sheet);
        std::string const gate = city.directory + std::string(city.prefix) + "_road_1.bin";
        clModel const file(path(gate).c_str());
        MDLRoot const root = file.getRoot();
        ASSERT_TRUE(root);
        int boards = 0;
        for (int32_t m = 0; m < root.materialCount(); ++m) {
            MDLMaterial const material = root.material(m);
            int16_t const texture = material.textureIndex(MDLMaterial::TEX_DIFFUSE);
            // Scrolling materials with a diffuse texture are what counts as a board here. A
            // negative index means the material has no such texture, and must not reach
            // textureName.
            if ((material.flags() & MDLMaterial::FLAG_SCROLL) == 0 || texture < 0) continue;
            EXPECT_STREQ(root.textureName(texture), city.boardTexture);
            ++boards;
            // The board shows one picture: its strip is one step wide.
            MDLNode const node = root.topNode(0);
            for (uint32_t k = 0; k < node.meshCount(); ++k) {
                MDLMesh const mesh = node.mesh(k);
                if (mesh.materialIndex() != m) continue;
                float lo = 1e30f, hi = -1e30f;
                auto const uv = mesh.texCoords();
                // Texture coordinates come in pairs and the board scrolls sideways, so just the
                // first of each pair is measured.
                for (uint32_t i = 0; i < uv.size(); i += 2) {
                    lo = std::min(lo, uv[i]);
                    hi = std::max(hi, uv[i]);
                }
                // LAP_BOARD_STEP is negative, hence the sign: the width must equal the size of one
                // step, so that moving by one step replaces the whole picture.
                EXPECT_NEAR(hi - lo, -nsToolkit::LAP_BOARD_STEP, 1e-4f);
            }
        }
        // A city without a board texture must have no scrolling board at all, and a city with one
        // exactly one.
        EXPECT_EQ(boards, city.boardTexture != nullptr ? 1 : 0);
        if (city.boardTexture == nullptr) continue;
        stSheet const sheet = ReadSheet(path(city.sheet));
        ASSERT_TRUE(sheet.valid);
        auto const listed = [&](stSheetArea const& area) {
            for (int model : area.models) {
                // The full name is compared without BaseOf, so a lower variant of the gate does
                // not satisfy the check.
                if (model >= 0 && sheet.models[static_cast<std::size_t>(model)] == std::string(city.prefix) + "_road_1") {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(listed(sheet.areas.front())) << "the gate is drawn in the first area";
        EXPECT_TRUE(listed(sheet.areas.back())) << "and around the goal";
    }
}

// One placed piece of scenery: its model, the course, the points of its table and, for animated
// pieces, the frames its motions must reach.
struct stScenery {
    // The course indexes LINE_FILES. The range includes both ends, and a first greater than last
    // means that it runs over the end of the line and on from point 0.
    int course;
    char const* model;
    MapOther::stPointRange range;
    std::vector<std::pair<char const*, int>> motions;
};

std::vector<stScenery> SceneryCases() {
    using namespace MapOther;
    // The compiled tables mix two conventions. Ranges with an end field stop before it, so 1 is
    // taken off, while those with a last field are used as they are. A motion paired with frame 1
    // comes from an entry here that names no frame, and need only reach frame 1.
    std::vector<stScenery> cases = {
        {0, Chicago::BARRICADE_MODEL, {0, Chicago::BARRICADE_HIDE_POINT - 1}, {}},
        {0, Chicago::TRAIN_DATA.model, {Chicago::TRAIN_DATA.first, Chicago::TRAIN_DATA.end - 1},
         {{Chicago::TRAIN_DATA.motion, 1}}},
        {1, London::AIRSHIP_MODEL, {London::AIRSHIP_FRAME_LAP1_DATA[0].point, London::AIRSHIP_FRAME_LAP1_DATA[1].point},
         {{London::AIRSHIP_MOTION, London::AIRSHIP_FRAME_LAP1_DATA[0].frame},
          {London::AIRSHIP_REVERSE_MOTION, London::AIRSHIP_FRAME_LAP2_DATA[0].frame}}},
        {1, London::FRAME_MODEL, {London::FERRIS_WHEEL_AREA[1].first, London::FERRIS_WHEEL_AREA[1].end - 1},
         {{London::FRAME_MOTION, 1}}},
        {1, London::BARRICADE_MODEL[0], London::BARRICADE_RANGE[0], {}},
        {1, London::BARRICADE_MODEL[1], London::BARRICADE_RANGE[1], {}},
        {3, NewYork::SEARCH_LIGHT_DATA[0].model, {NewYork::SEARCH_LIGHT_DATA[0].first, NewYork::SEARCH_LIGHT_DATA[0].last},
         {{NewYork::SEARCH_LIGHT_DATA[0].motion, 1}}},
        {3, NewYork::SEARCH_LIGHT_DATA[1].model, {NewYork::SEARCH_LIGHT_DATA[1].first, NewYork::SEARCH_LIGHT_DATA[1].last},
         {{NewYork::SEARCH_LIGHT_DATA[1].motion, 1}}},
    };
    for (Sanfrancisco::stTrainData const& train : Sanfrancisco::TRAIN_DATA) {
        cases.push_back({2, train.model, {train.first, train.end - 1}, {{train.motion, train.frame}}});
    }
    // The planes share one range of points, unlike the trains above, which each bring their own.
    for (Sanfrancisco::stAirPlaneData const& plane : Sanfrancisco::AIRPLANE_DATA) {
        cases.push_back({2, plane.model, Sanfrancisco::AIRPLANE_RANGE, {{plane.motion, plane.frame}}});
    }
    return cases;
}

TEST_F(CourseMapData, EveryPieceOfSceneryStandsByThePointsOfItsTable) {
    for (stScenery const& scenery : SceneryCases()) {
        SCOPED_TRACE(scenery.model);
        std::vector<stPoint> const line = ReadCourseLine(ReadWhole(path(LINE_FILES[scenery.course])));
        ASSERT_FALSE(line.empty());
        int const count = static_cast<int>(line.size());
        clModel const file(path(scenery.model).c_str());
        ASSERT_TRUE(file.getRoot());
        // The piece's place is the translation of its first top node, not its vertices, so the
        // models must be written with their position in that node.
        clVector3f const at = file.getRoot().topNode(0).translation();
        // Steps from first to last, going past the line's end when the range wraps. With 353
        // points, first 340 and last 10, the span is 353 - 340 + 10 = 23, and the loop visits 24
        // points: 340 to 352, then 0 to 10.
        int const span = scenery.range.first <= scenery.range.last ? scenery.range.last - scenery.range.first
                                                                   : count - scenery.range.first + scenery.range.last;
        float nearest = 1e30f;
        for (int k = 0; k <= span; ++k) {
            stPoint const& p = line[static_cast<std::size_t>((scenery.range.first + k) % count)];
            nearest = std::min(nearest, std::hypot(p.x - at.x, p.z - at.z));
        }
        EXPECT_LE(nearest, 300.0f) << "horizontally from the nearest point of its range";
        for (auto const& [motion, frames] : scenery.motions) {
            clMotion const track(path(motion).c_str());
            ASSERT_TRUE(track.getRoot()) << motion;
            // The motion must last at least as long as the frame its table asks for; a longer
            // motion passes.
            EXPECT_GE(track.getRoot().lastFrame(), static_cast<float>(frames)) << motion;
        }
    }
}

TEST_F(CourseMapData, NoBlockStandsInTheClearingOfAPieceOfSceneryOnTheGround) {
    for (stMapCity const& city : MAP_CITIES) {
        nsToolkit::clCourseRoad road;
        std::string error;
        ASSERT_TRUE(road.Load(city.courseId, &error)) << error;
        std::vector<nsToolkit::stRoadPoint> spots;
        for (nsToolkit::stSceneryPlace const& place : nsToolkit::SceneryPlaces()) {
            // Just the pieces standing at height 0 need free ground. Those placed higher may have
            // blocks beneath them.
            if (place.courseId == city.courseId && place.height == 0.0f) {
                spots.push_back(nsToolkit::SceneryTarget(road, place));
            }
        }
        for (std::string const& name : nsToolkit::MapModelNames(city)) {
            if (name.find("_bkg_") == std::string::npos) continue;
            clModel const file(path(city.directory + name + ".bin").c_str());
            ASSERT_TRUE(file.getRoot()) << name;
            MDLNode const node = file.getRoot().topNode(0);
            for (uint32_t m = 0; m < node.meshCount(); ++m) {
                auto const positions = node.mesh(m).positions();
                for (uint32_t i = 0; i + 2 < positions.size(); i += 3) {
                    for (nsToolkit::stRoadPoint const& spot : spots) {
                        // Measured in x and z alone, so a vertex high above the spot counts as
                        // standing in the clearing. The check is fatal because one misplaced block
                        // would otherwise report each of its vertices.
                        ASSERT_GT(std::hypot(positions[i] - spot.x, positions[i + 2] - spot.z), nsToolkit::SCENERY_CLEARING)
                            << name;
                    }
                }
            }
        }
    }
}

TEST_F(CourseMapData, EveryLineHasThePointsTheCompiledTablesName) {
    using namespace MapOther;
    int const minimum[4] = {353, 189, 354, 211};
    // The highest point number taken from the tables for each course. San Francisco starts at 0
    // and gets its value from the planes below; the wake rows can then raise any of the four.
    int named[4] = {Chicago::TRAIN_DATA.end, London::FERRIS_WHEEL_AREA[2].first, 0, NewYork::SEARCH_LIGHT_DATA[1].last};
    for (Sanfrancisco::stAirPlaneData const& plane : Sanfrancisco::AIRPLANE_DATA) named[2] = std::max(named[2], plane.point);
    for (int course = 0; course < 4; ++course) {
        stWakeDataList const& wake = WAKE_DATA_LIST[course];
        for (int i = 0; i < wake.count; ++i) named[course] = std::max(named[course], wake.rows[i].threshold);
        std::size_t const points = ReadCourseLine(ReadWhole(path(LINE_FILES[course]))).size();
        EXPECT_GE(static_cast<int>(points), minimum[course]) << LINE_FILES[course];
        // Strictly greater, because points are numbered from 0: a table that names point 188 needs
        // a line of at least 189 points.
        EXPECT_GT(static_cast<int>(points), named[course]) << LINE_FILES[course];
    }
}

TEST_F(CourseMapData, TwoRunsWriteTheSameBytes) {
    TempDir other;
    ASSERT_TRUE(RunMapSteps(other.path()));
    int compared = 0;
    for (auto it = boost::filesystem::recursive_directory_iterator(path("data"));
         it != boost::filesystem::recursive_directory_iterator(); ++it) {
        if (!boost::filesystem::is_regular_file(it->path())) continue;
        // Takes off the tree's root and the slash after it, which leaves a path such as "data/..."
        // that can be looked up in the second tree.
        std::string const relative = it->path().string().substr(sm_dir->path().size() + 1);
        ASSERT_EQ(ReadWhole(it->path().string()), ReadWhole(other.file(relative))) << relative;
        ++compared;
    }
    // Without a lower bound, a walk that found hardly any files would pass with nothing compared.
    EXPECT_GT(compared, 100);
}

TEST(CourseMapSplit, AreasCoverEveryPointOnceInOrder) {
    struct stCase {
        int points, areas;
    };
    // The first two cases have the point counts of the first two courses, with the goal area left
    // out. 7 into 7 leaves one point for each area, and 10 into 3 does not divide evenly.
    for (stCase const c : {stCase{353, 23}, stCase{189, 56}, stCase{7, 7}, stCase{10, 3}}) {
        std::vector<nsToolkit::stAreaRange> const ranges = nsToolkit::SplitLinePoints(c.points, c.areas);
        ASSERT_EQ(static_cast<int>(ranges.size()), c.areas);
        // The point the next range must start at. For ranges 0-3, 4-6 and 7-9 it goes 0, 4, 7 and
        // ends at 10, the number of points, so a gap, an overlap or a short end would each show.
        int next = 0;
        for (nsToolkit::stAreaRange const& range : ranges) {
            EXPECT_EQ(range.first, next);
            EXPECT_LE(range.first, range.last);
            next = range.last + 1;
        }
        EXPECT_EQ(next, c.points);
    }
}

// The sky dome stands in the world, not around the camera: every line point (and the cameras
// that follow the cars along it) lies inside its rim with room to spare, above the rim's height,
// so that every view upward meets the dome.
TEST_F(CourseMapData, TheSkyDomeReachesBeyondEveryLinePointOfItsCourse) {
    float const margin = 2000.0f;  // a following camera's distance from the line, and more
    for (int course = 0; course < 4; ++course) {
        stMapCity const& city = MAP_CITIES[course];
        SCOPED_TRACE(city.prefix);
        std::vector<stPoint> const line = ReadCourseLine(ReadWhole(path(LINE_FILES[course])));
        ASSERT_FALSE(line.empty());
        clModel const file(path(std::string(city.directory) + city.prefix + "_sky.bin").c_str());
        ASSERT_TRUE(file.getRoot());
        std::vector<stPoint> vertices;
        MDLNode const node = file.getRoot().topNode(0);
        for (uint32_t m = 0; m < node.meshCount(); ++m) {
            auto const positions = node.mesh(m).positions();
            for (uint32_t i = 0; i + 2 < positions.size(); i += 3) {
                vertices.push_back({positions[i], positions[i + 1], positions[i + 2]});
            }
        }
        ASSERT_FALSE(vertices.empty());
        // The rim: the lowest ring of vertices, once each, in order around its middle.
        float rimY = 1e30f;
        for (stPoint const& v : vertices) rimY = std::min(rimY, v.y);
        std::vector<stPoint> rim;
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (stPoint const& v : vertices) {
            if (v.y > rimY + 1.0f) continue;
            // Meshes can repeat a vertex, and two equal neighbours in the rim would make an edge
            // of length 0, by which the room below is divided. Vertices less than 1 unit apart are
            // therefore taken as one.
            bool const known = std::any_of(rim.begin(), rim.end(), [&v](stPoint const& r) {
                return std::hypot(r.x - v.x, r.z - v.z) < 1.0f;
            });
            if (known) continue;
            rim.push_back(v);
            lo[0] = std::min(lo[0], v.x);
            lo[1] = std::min(lo[1], v.z);
            hi[0] = std::max(hi[0], v.x);
            hi[1] = std::max(hi[1], v.z);
        }
        ASSERT_GE(rim.size(), 3u);
        // The middle of the bounds is used, not the mean of the vertices, so an uneven spacing of
        // the rim's vertices does not pull it to one side.
        float const cx = (lo[0] + hi[0]) / 2, cz = (lo[1] + hi[1]) / 2;
        // Sorting by angle around the middle turns the loose vertices into a closed outline. The
        // direction matters: with rising angles the inside lies on the side where room is
        // positive.
        std::sort(rim.begin(), rim.end(), [cx, cz](stPoint const& a, stPoint const& b) {
            return std::atan2(a.z - cz, a.x - cx) < std::atan2(b.z - cz, b.x - cx);
        });
        float deepest = 1e30f;  // the least room between a line point and the rim's nearest side
        std::size_t at = 0;
        for (std::size_t p = 0; p < line.size(); ++p) {
            EXPECT_GT(line[p].y, rimY) << "line point " << p << " lies above the rim";
            for (std::size_t e = 0; e < rim.size(); ++e) {
                stPoint const& a = rim[e];
                stPoint const& b = rim[(e + 1) % rim.size()];
                float const side = std::hypot(b.x - a.x, b.z - a.z);
                // The cross product divided by the edge's length is the signed distance from the
                // edge, positive inside. For a = (10, -10), b = (10, 10) and the point (4, 0) in x
                // and z, it is (0 + 120) / 20 = 6; for the point (13, 0) it is -3. This takes the
                // rim to be convex.
                float const room = ((b.x - a.x) * (line[p].z - a.z) - (b.z - a.z) * (line[p].x - a.x)) / side;
                if (room < deepest) {
                    deepest = room;
                    at = p;
                }
            }
        }
        // One check on the smallest room covers each pair of point and edge, and a point outside
        // the rim fails it too, since its room is negative.
        EXPECT_GE(deepest, margin) << "line point " << at << " at (" << line[at].x << ", " << line[at].z
                                   << ") lies this far inside the rim";
    }
}

}  // namespace
