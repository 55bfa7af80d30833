#include "toolkit/CourseMap.h"

#include "common/SeqCacheList.h"
#include "toolkit/CourseScenery.h"
#include "toolkit/LabelFont.h"
#include "toolkit/SteamVents.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>

namespace nsToolkit {

stMapCity const MAP_CITIES[4] = {
    {1, "chi", "data/model/stage/chicago/", "data/csv/map/area/map_chicago.csv",
     "data/csv/map/area/map_atract_chicago.csv", 24, "chi_road_01.dds", "chi_road_02.dds", "chi_land_01.dds",
     nullptr, nullptr, false},
    {2, "lon", "data/model/stage/london/", "data/csv/map/area/map_london.csv",
     "data/csv/map/area/map_atract_london.csv", 57, "lon_road_01.dds", "lon_road_02.dds", "lon_land_01.dds",
     "lon_other_02.dds", "lon_other_01.dds", false},
    {3, "san", "data/model/stage/sanfrancisco/", "data/csv/map/area/map_san_francisco.csv",
     "data/csv/map/area/map_atract_san_francisco.csv", 24, "san_road_02.dds", "san_road_10.dds", "san_bld_10.dds",
     "san_other_01.dds", nullptr, false},
    {4, "ny", "data/model/stage/newyork/", "data/csv/map/area/map_new_york.csv",
     "data/csv/map/area/map_atract_new_york.csv", 61, "ny_road_01.dds", "ny_road_02.dds", "ny_land_01.dds", nullptr,
     "ny_road_38.dds", true},
};

namespace {

constexpr std::size_t MAX_MESH_VERTICES = 65535;  // 16-bit indices
constexpr double ROAD_REPEAT_MM = 10000.0;        // road texture length along the course
constexpr double WALL_REPEAT_MM = 4000.0;
constexpr double WALL_HEIGHT_MM = 1000.0;         // as high as the ground file's wall faces
constexpr double BUILDING_STEP_MM = 28000.0;      // one block per side every step
constexpr double BUILDING_SETBACK_MM = 5000.0;    // from the road edge to a block's front
constexpr float BUILDING_FOOT = 300.0f;           // blocks reach this far below the road
constexpr float FACADE_REPEAT = 120.0f;           // one facade tile per 12 m
constexpr float SKY_RADIUS = 20000.0f;            // the dome's least radius
constexpr float SKY_MARGIN = 5000.0f;             // from the farthest line point to the dome's wall
constexpr float WATER_DEPTH = 60.0f;              // below the lowest road
constexpr float WATER_MARGIN = 4000.0f;
constexpr int TEXTURE_SIDE = 64;
constexpr char const* VENT_PLATE_TEXTURE = "steam_vent_plate.dds";
constexpr float VENT_PLATE_LENGTH = 14.0f;  // display units along the road
constexpr float VENT_PLATE_WIDTH = 10.0f;
constexpr float VENT_PLATE_LIFT = 0.5f;     // over the road, so that the road never shows through

enum enPieceKind { PIECE_ROAD, PIECE_BACKGROUND, PIECE_WATER };
enum enMaterial { MAT_SURFACE, MAT_WALL, MAT_BOARD };

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

bool StartsWith(std::string const& text, std::string const& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The lower-variant level of a name's suffix: 0 for the full model.
int LowLevel(std::string const& suffix) {
    if (suffix == "_low" || suffix == "_lowA") return 1;
    if (suffix == "_lowB") return 2;
    if (suffix == "_lowC") return 3;
    return 0;
}

// A mesh list that opens a new mesh of the material whenever the current one would pass the
// 16-bit index limit.
class clMeshes {
public:
    void Triangle(int material, float const xyz[9], float const uv[6], bool faceUp) {
        stMeshDesc& mesh = Open(material);
        float const e0[3] = {xyz[3] - xyz[0], xyz[4] - xyz[1], xyz[5] - xyz[2]};
        float const e1[3] = {xyz[6] - xyz[0], xyz[7] - xyz[1], xyz[8] - xyz[2]};
        float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
        float const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        float const sign = (faceUp && n[1] < 0.0f) ? -1.0f : 1.0f;
        for (float& c : n) c = length > 0.0f ? sign * c / length : 0.0f;
        for (int v = 0; v < 3; ++v) {
            mesh.indices.push_back(static_cast<uint16_t>(mesh.positions.size() / 3));
            mesh.positions.insert(mesh.positions.end(), {xyz[3 * v], xyz[3 * v + 1], xyz[3 * v + 2]});
            mesh.normals.insert(mesh.normals.end(), {n[0], n[1], n[2]});
            mesh.texCoords.insert(mesh.texCoords.end(), {uv[2 * v], uv[2 * v + 1]});
        }
    }

    // A quad a, b, c, d (in order around it) with its texture coordinates.
    void Quad(int material, stRoadPoint const q[4], float const uv[8]) {
        float const t0[9] = {q[0].x, q[0].y, q[0].z, q[1].x, q[1].y, q[1].z, q[2].x, q[2].y, q[2].z};
        float const u0[6] = {uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]};
        float const t1[9] = {q[0].x, q[0].y, q[0].z, q[2].x, q[2].y, q[2].z, q[3].x, q[3].y, q[3].z};
        float const u1[6] = {uv[0], uv[1], uv[4], uv[5], uv[6], uv[7]};
        Triangle(material, t0, u0, false);
        Triangle(material, t1, u1, false);
    }

    // An upright box on a horizontal footprint: centre, unit axis a (along), half sizes, from y0 to
    // y1; four sides and a roof, the sides tiled by repeat.
    void Box(int material, stRoadPoint c, float ax, float az, float halfA, float halfB, float y0, float y1,
             float repeat) {
        float const bx = -az, bz = ax;
        stRoadPoint corner[4];
        float const signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            corner[i] = {c.x + signs[i][0] * halfA * ax + signs[i][1] * halfB * bx, 0.0f,
                         c.z + signs[i][0] * halfA * az + signs[i][1] * halfB * bz};
        }
        float const top = (y1 - y0) / repeat;
        for (int i = 0; i < 4; ++i) {
            stRoadPoint const& p = corner[i];
            stRoadPoint const& q = corner[(i + 1) % 4];
            float const width = std::hypot(q.x - p.x, q.z - p.z) / repeat;
            stRoadPoint const side[4] = {{p.x, y0, p.z}, {q.x, y0, q.z}, {q.x, y1, q.z}, {p.x, y1, p.z}};
            float const uv[8] = {0.0f, top, width, top, width, 0.0f, 0.0f, 0.0f};
            Quad(material, side, uv);
        }
        stRoadPoint const roof[4] = {{corner[0].x, y1, corner[0].z}, {corner[1].x, y1, corner[1].z},
                                     {corner[2].x, y1, corner[2].z}, {corner[3].x, y1, corner[3].z}};
        float const plain[8] = {0.01f, 0.01f, 0.02f, 0.01f, 0.02f, 0.02f, 0.01f, 0.02f};
        Quad(material, roof, plain);
    }

    std::vector<stMeshDesc> Finish() {
        for (stMeshDesc& mesh : m_meshes) {
            float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
            for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                lo[i % 3] = std::min(lo[i % 3], mesh.positions[i]);
                hi[i % 3] = std::max(hi[i % 3], mesh.positions[i]);
            }
            float const half[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
            mesh.bound = {lo[0] + half[0], lo[1] + half[1], lo[2] + half[2],
                          std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]) + 1.0f};
        }
        return std::move(m_meshes);
    }

private:
    stMeshDesc& Open(int material) {
        for (auto it = m_meshes.rbegin(); it != m_meshes.rend(); ++it) {
            if (it->materialIndex == material) {
                if (it->positions.size() / 3 + 3 <= MAX_MESH_VERTICES) return *it;
                break;
            }
        }
        m_meshes.emplace_back();
        m_meshes.back().materialIndex = material;
        return m_meshes.back();
    }

    std::vector<stMeshDesc> m_meshes;
};

// One node at the origin holding the meshes; the materials name the textures in order.
std::string ModelOf(std::string const& name, std::vector<stMaterialDesc> materials,
                    std::vector<std::string> textures, std::vector<stMeshDesc> meshes) {
    stModelDesc model;
    model.materials = std::move(materials);
    model.textures = std::move(textures);
    stNodeDesc node;
    node.name = name;
    // The node's sphere holds every mesh's sphere: the meshes lie in world coordinates.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (stMeshDesc const& mesh : meshes) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], mesh.bound[k] - mesh.bound[3]);
            hi[k] = std::max(hi[k], mesh.bound[k] + mesh.bound[3]);
        }
    }
    if (!meshes.empty()) {
        float const half[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
        node.boundCentre = {lo[0] + half[0], lo[1] + half[1], lo[2] + half[2]};
        node.boundRadius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    }
    node.meshes = std::move(meshes);
    model.topNodes.push_back(std::move(node));
    return WriteModel(model);
}

stMaterialDesc Textured(int16_t texture, bool lit) {
    stMaterialDesc material;
    material.textures[MDL_TEXTURE_DIFFUSE] = texture;
    material.cullOn = 0;
    material.lit = lit ? 1 : 0;
    material.ambient = {0.6f, 0.6f, 0.6f, 1.0f};
    return material;
}

stRoadPoint Horizontal(stRoadPoint a, stRoadPoint b) {
    float const dx = b.x - a.x, dz = b.z - a.z;
    float const length = std::max(1e-6f, std::hypot(dx, dz));
    return {dx / length, 0.0f, dz / length};
}

float HorizontalDistance(stRoadPoint a, stRoadPoint b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

// Pictures.
using Rgb = std::array<int, 3>;

void Put(stImage& image, int x, int y, Rgb c) {
    uint8_t* p = &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)];
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::clamp(c[k], 0, 255));
    p[3] = 255;
}

stImage Blank(int width, int height) {
    stImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    return image;
}

Rgb Shade(Rgb c, int delta) {
    return {c[0] + delta, c[1] + delta, c[2] + delta};
}

// A square picture whose every pixel colour comes from pixel(x, y).
template <typename Pixel>
stImage Paint(Pixel const& pixel) {
    stImage image = Blank(TEXTURE_SIDE, TEXTURE_SIDE);
    for (int y = 0; y < TEXTURE_SIDE; ++y) {
        for (int x = 0; x < TEXTURE_SIDE; ++x) Put(image, x, y, pixel(x, y));
    }
    return image;
}

// Asphalt across u (0 left edge, 1 right edge) with kerb bands, edge lines and a dashed centre.
stImage RoadPicture(double kerbFraction, bool night, uint32_t seed) {
    Rgb const asphalt = night ? Rgb{48, 48, 56} : Rgb{92, 92, 96};
    Rgb const paint = night ? Rgb{200, 200, 170} : Rgb{235, 235, 225};
    int const kerb = std::max(2, static_cast<int>(std::lround(kerbFraction * TEXTURE_SIDE)));
    return Paint([&](int x, int y) {
        if (x < kerb || x >= TEXTURE_SIDE - kerb) return ((y / 8) % 2 == 0) ? Rgb{200, 40, 32} : paint;
        bool const edge = x == kerb || x == TEXTURE_SIDE - kerb - 1;
        bool const centre = (x == TEXTURE_SIDE / 2 || x == TEXTURE_SIDE / 2 - 1) && y < TEXTURE_SIDE / 2;
        return edge || centre ? paint : Shade(asphalt, static_cast<int>(Hash(seed, x, y) % 17) - 8);
    });
}

stImage WallPicture(bool night, uint32_t seed) {
    Rgb const concrete = night ? Rgb{70, 70, 78} : Rgb{170, 168, 160};
    return Paint([&](int x, int y) {
        bool const seam = x % 32 == 0 || y > TEXTURE_SIDE - 6;
        return Shade(concrete, seam ? -40 : static_cast<int>(Hash(seed, x, y) % 13) - 6);
    });
}

// A facade of 4 x 4 windows; at night most windows are lit. Pixel (0, 0) is plain wall (roofs).
stImage FacadePicture(bool night, uint32_t seed) {
    Rgb const wall = night ? Rgb{34, 36, 52} : Rgb{150, 120, 100};
    return Paint([&](int x, int y) {
        int const wx = x % 16, wy = y % 16;
        if (wx < 4 || wx >= 12 || wy < 4 || wy >= 13) return Shade(wall, static_cast<int>(Hash(seed, x, y) % 9) - 4);
        bool const lit = Hash(seed + 1, x / 16, y / 16) % 4 != 0;
        return night ? (lit ? Rgb{250, 220, 120} : Rgb{20, 22, 30}) : Rgb{110, 150, 190};
    });
}

// A cast-iron grate: a rim round rows of dark slots.
stImage VentPlatePicture() {
    Rgb const iron{78, 78, 82};
    return Paint([&](int x, int y) {
        bool const rim = x < 6 || x >= TEXTURE_SIDE - 6 || y < 6 || y >= TEXTURE_SIDE - 6;
        bool const slot = !rim && (y - 6) % 8 >= 3 && x >= 10 && x < TEXTURE_SIDE - 10;
        return rim ? Shade(iron, 25) : slot ? Rgb{12, 12, 14} : iron;
    });
}

// The road's height under (x, z) in the sections first..end, in display units; `fallback` off the road.
float RoadHeight(stCourse const& course, int first, int end, float x, float z, float fallback) {
    for (stCourseTriangle const& t : CourseTriangles(course, first, end, false)) {
        float const* a = &t.xyz[0];
        float const* b = &t.xyz[3];
        float const* c = &t.xyz[6];
        float const d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
        if (d == 0.0f) continue;
        float const u = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d;
        float const v = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d;
        if (u < 0.0f || v < 0.0f || u + v > 1.0f) continue;
        return u * a[1] + v * b[1] + (1.0f - u - v) * c[1];
    }
    return fallback;
}

// New York's vent plates in the sections first..end: a plate lies in the piece holding the section
// nearest to its vent, turned along the road there, each corner on the road.
std::vector<std::array<stRoadPoint, 4>> VentPlates(stCourse const& course, int first, int end) {
    std::vector<std::array<stRoadPoint, 4>> plates;
    int const sections = course.source.sections;
    for (int area = 0; area < STEAM_VENT_AREAS; ++area) {
        for (std::array<float, 3> const& vent : SteamVentPositions(course, area)) {
            int nearest = 0;
            double best = std::numeric_limits<double>::max();
            for (int s = 0; s < sections; ++s) {
                stSectionRow const& row = course.rows[static_cast<std::size_t>(s)];
                double const d = std::hypot(row.x * DISPLAY_PER_MM - vent[0], row.z * DISPLAY_PER_MM - vent[2]);
                if (d < best) {
                    best = d;
                    nearest = s;
                }
            }
            if (nearest < first || nearest >= end) continue;
            stSectionRow const& a = course.rows[static_cast<std::size_t>(nearest)];
            stSectionRow const& b = course.rows[static_cast<std::size_t>(nearest) + 1];
            float const dx = static_cast<float>((b.x - a.x) * DISPLAY_PER_MM);
            float const dz = static_cast<float>((b.z - a.z) * DISPLAY_PER_MM);
            float const length = std::hypot(dx, dz);
            if (length == 0.0f) continue;
            float const ax = dx / length * VENT_PLATE_LENGTH / 2, az = dz / length * VENT_PLATE_LENGTH / 2;
            float const cx = -dz / length * VENT_PLATE_WIDTH / 2, cz = dx / length * VENT_PLATE_WIDTH / 2;
            std::array<stRoadPoint, 4> plate{};
            float const signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                float const x = vent[0] + signs[k][0] * ax + signs[k][1] * cx;
                float const z = vent[2] + signs[k][0] * az + signs[k][1] * cz;
                int const from = std::max(0, nearest - 1);
                int const to = std::min(sections, nearest + 2);
                plate[static_cast<std::size_t>(k)] = {x, RoadHeight(course, from, to, x, z, vent[1]) + VENT_PLATE_LIFT, z};
            }
            plates.push_back(plate);
        }
    }
    return plates;
}

stImage WaterPicture(uint32_t seed) {
    return Paint([&](int x, int y) { return Shade(Rgb{40, 90, 130}, static_cast<int>(Hash(seed, x, y / 3) % 21) - 10); });
}

// From the horizon (bottom rows) to the zenith (top rows); a starry dark blue at night.
stImage SkyPicture(bool night, uint32_t seed) {
    Rgb const zenith = night ? Rgb{4, 6, 24} : Rgb{60, 110, 200};
    Rgb const horizon = night ? Rgb{30, 30, 60} : Rgb{200, 220, 240};
    return Paint([&](int x, int y) {
        if (night && Hash(seed, x, y) % 97 == 0) return Rgb{230, 230, 255};
        double const t = static_cast<double>(y) / (TEXTURE_SIDE - 1);
        Rgb c;
        for (int k = 0; k < 3; ++k) c[k] = static_cast<int>(zenith[k] + (horizon[k] - zenith[k]) * t);
        return c;
    });
}

// LAP_PICTURES lap numbers across one strip: picture k starts at the offset k steps of
// LAP_BOARD_STEP away (wrapped), so each step of the material's offset shows the next.
stImage LapBoardPicture(bool night) {
    int const width = 256, height = 32;
    stImage image = Blank(width, height);
    Rgb const ground = night ? Rgb{10, 20, 60} : Rgb{20, 40, 110};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) Put(image, x, y, ground);
    }
    double const span = -LAP_BOARD_STEP;
    for (int k = 0; k < LAP_PICTURES; ++k) {
        double start = std::fmod(LAP_BOARD_STEP * k, 1.0);
        if (start < 0.0) start += 1.0;
        int const x0 = static_cast<int>(std::lround(start * width));
        std::string const text = "LAP " + std::to_string(k + 1);
        int const scale = 4;
        int const textWidth = static_cast<int>(text.size()) * LABEL_ADVANCE * scale;
        int const x = x0 + (static_cast<int>(span * width) - textWidth) / 2;
        DrawLabel(image, text, x, (height - LABEL_GLYPH_H * scale) / 2, scale, {255, 230, 60, 255});
    }
    return image;
}

}  // namespace

std::vector<stAreaRange> SplitLinePoints(int pointCount, int areaCount) {
    std::vector<stAreaRange> areas;
    if (pointCount <= 0 || areaCount <= 0) return areas;
    for (int i = 0; i < areaCount; ++i) {
        int const first = static_cast<int>(static_cast<long long>(i) * pointCount / areaCount);
        int const end = static_cast<int>(static_cast<long long>(i + 1) * pointCount / areaCount);
        areas.push_back({first, std::max(first, end - 1)});
    }
    return areas;
}

std::vector<std::string> MapModelNames(stMapCity const& city) {
    std::vector<std::string> names;
    stSeqCacheList const list = nsSeqStageList::SeqStageList(city.courseId);
    std::string const directory = city.directory;
    std::string const sky = std::string(city.prefix) + "_sky";
    for (int i = 0; i < list.count; ++i) {
        stSeqCacheRow const& row = list.rows[i];
        if (row.kind != stSeqCacheRow::ROW_PATH || row.path == nullptr) continue;
        std::string const path = row.path;
        if (!StartsWith(path, directory) || path.size() < 4 || path.compare(path.size() - 4, 4, ".bin") != 0) continue;
        std::string const name = path.substr(directory.size(), path.size() - directory.size() - 4);
        if (name.find('/') != std::string::npos || name == sky) continue;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

std::array<float, 16> AreaCameraPose(clCourseRoad const& road, int point) {
    stRoadPoint const p = road.linePoint(point);
    stRoadPoint const q = road.linePoint(point + 1);
    stRoadPoint const f = Horizontal(p, q);
    // Eye 20 m behind the point and 4 m up, looking along the course, slightly down at the point.
    float const eye[3] = {p.x - 200.0f * f.x, p.y + 40.0f, p.z - 200.0f * f.z};
    float back[3] = {eye[0] - p.x, eye[1] - p.y, eye[2] - p.z};
    float const bl = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]);
    for (float& c : back) c /= bl;
    // right = world up x back; up = back x right.
    float right[3] = {back[2], 0.0f, -back[0]};
    float const rl = std::sqrt(right[0] * right[0] + right[2] * right[2]);
    for (float& c : right) c /= rl;
    float const up[3] = {back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
                         back[0] * right[1] - back[1] * right[0]};
    // The camera's axes are the view's columns; its translation takes the eye to the origin.
    float const* const axes[3] = {right, up, back};
    std::array<float, 16> view{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) view[static_cast<std::size_t>(i * 4 + j)] = axes[j][i];
        view[static_cast<std::size_t>(12 + i)] = -(eye[0] * axes[i][0] + eye[1] * axes[i][1] + eye[2] * axes[i][2]);
    }
    view[15] = 1.0f;
    return view;
}

std::vector<std::array<float, 16>> AreaCameraPoses(clCourseRoad const& road, stMapCity const& city) {
    std::vector<std::array<float, 16>> cameras;
    for (stAreaRange const& range : SplitLinePoints(road.linePointCount(), city.areaCount - 1)) {
        cameras.push_back(AreaCameraPose(road, range.first));
    }
    cameras.push_back(AreaCameraPose(road, 0));  // the finish area: the goal is the start line
    return cameras;
}

std::string WriteAreaCameraSource(std::vector<std::vector<std::array<float, 16>>> const& courses) {
    static char const* const NAMES[4] = {"CHICAGO_AREA", "LONDON_AREA", "SANFRANCISCO_AREA", "NEWYORK_AREA"};
    std::string out =
        "// Written by course_tables from tools/courses and the maps' area split; do not edit.\n"
        "#include \"seq/util/RaceSceneAreaData.h\"\n\nnamespace nsRaceSceneArea {\n";
    for (std::size_t c = 0; c < courses.size() && c < 4; ++c) {
        out += "\nfloat const " + std::string(NAMES[c]) + "[" + std::to_string(courses[c].size()) + "][16] = {\n";
        for (std::array<float, 16> const& camera : courses[c]) {
            out += "    {";
            for (int k = 0; k < 16; ++k) {
                char value[32];
                std::snprintf(value, sizeof value, "%.9g", static_cast<double>(camera[static_cast<std::size_t>(k)]));
                std::string literal = value;
                if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
                out += std::string(k == 0 ? "" : k % 4 == 0 ? ",  " : ", ") + literal + "f";
            }
            out += "},\n";
        }
        out += "};\n";
    }
    out += "\nstAreaTable const AREA_DATA[COURSE_COUNT] = {\n";
    for (char const* name : NAMES) {
        out += "    {" + std::string(name) + ", static_cast<int>(sizeof " + name + " / sizeof " + name + "[0])},\n";
    }
    out += "};\n\n}  // namespace nsRaceSceneArea\n";
    return out;
}

struct clCourseMap::stPiece {
    int model;
    enPieceKind kind;
    int index;   // 1-based piece number of its kind
    int level;   // 0 full, 1.. the lower variants
    int count;   // pieces of its kind
};

bool clCourseMap::Build(clCourseRoad const& road, stMapCity const& city, std::string* error) {
    m_road = &road;
    m_city = city;
    m_names = MapModelNames(city);
    if (m_names.empty()) {
        *error = std::string("no map models in the stage list of ") + city.directory;
        return false;
    }
    std::string const prefix = city.prefix;
    std::vector<stPiece> pieces;
    int roads = 0, backgrounds = 0;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        std::string const& name = m_names[i];
        stPiece piece{static_cast<int>(i), PIECE_WATER, 0, 0, 0};
        for (auto const& [kind, stem] : {std::pair{PIECE_ROAD, prefix + "_road_"}, std::pair{PIECE_BACKGROUND, prefix + "_bkg_"}}) {
            if (!StartsWith(name, stem)) continue;
            std::size_t end = stem.size();
            while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
            if (end == stem.size()) continue;
            piece.kind = kind;
            piece.index = std::stoi(name.substr(stem.size(), end - stem.size()));
            piece.level = LowLevel(name.substr(end));
        }
        if (piece.kind == PIECE_WATER) {
            std::size_t const low = name.find("_low");
            piece.level = low == std::string::npos ? 0 : LowLevel(name.substr(low));
        }
        (piece.kind == PIECE_ROAD ? roads : backgrounds) =
            std::max(piece.kind == PIECE_ROAD ? roads : backgrounds, piece.kind == PIECE_WATER ? 0 : piece.index);
        pieces.push_back(piece);
    }
    if (roads == 0) {
        *error = std::string("no road pieces in the stage list of ") + city.directory;
        return false;
    }
    m_clearings.clear();
    for (stSceneryPlace const& place : SceneryPlaces()) {
        if (place.courseId == city.courseId && place.height == 0.0f) m_clearings.push_back(SceneryTarget(road, place));
    }
    BuildTextures();
    m_models.assign(m_names.size(), std::string());
    m_samples.assign(m_names.size(), {});
    for (stPiece& piece : pieces) {
        piece.count = piece.kind == PIECE_ROAD ? roads : backgrounds;
        std::size_t const at = static_cast<std::size_t>(piece.model);
        if (piece.kind == PIECE_ROAD) {
            m_models[at] = RoadPiece(piece);
            int const sections = road.course().source.sections;
            for (int s = (piece.index - 1) * sections / roads; s < piece.index * sections / roads; ++s) {
                stSectionRow const& row = road.course().rows[static_cast<std::size_t>(s)];
                m_samples[at].push_back({static_cast<float>(row.x * DISPLAY_PER_MM), 0.0f,
                                         static_cast<float>(row.z * DISPLAY_PER_MM)});
            }
        } else if (piece.kind == PIECE_BACKGROUND) {
            m_models[at] = BackgroundPiece(piece, &m_samples[at]);
        } else {
            m_models[at] = WaterPlane();
        }
    }
    m_sky = SkyDome();
    BuildAreas(pieces);
    return true;
}

void clCourseMap::BuildTextures() {
    bool const night = m_city.night;
    uint32_t const seed = static_cast<uint32_t>(m_city.courseId);
    stCourseSource const& source = m_road->course().source;
    double const kerbFraction = source.kerbWidth / std::max(1.0, 2.0 * source.width);
    m_textures = {
        {m_city.roadTexture, WriteDDS(enDDSFormat::DXT1, RoadPicture(kerbFraction, night, seed), true)},
        {m_city.wallTexture, WriteDDS(enDDSFormat::DXT1, WallPicture(night, seed), true)},
        {m_city.buildingTexture, WriteDDS(enDDSFormat::DXT1, FacadePicture(night, seed), true)},
        {std::string(m_city.prefix) + "_sky.dds", WriteDDS(enDDSFormat::DXT1, SkyPicture(night, seed), true)},
    };
    if (m_city.waterTexture != nullptr) {
        m_textures.push_back({m_city.waterTexture, WriteDDS(enDDSFormat::DXT1, WaterPicture(seed), true)});
    }
    if (m_city.boardTexture != nullptr) {
        m_textures.push_back({m_city.boardTexture, WriteDDS(enDDSFormat::DXT1, LapBoardPicture(night), true)});
    }
    if (m_city.courseId == STEAM_VENT_COURSE) {
        m_textures.push_back({VENT_PLATE_TEXTURE, WriteDDS(enDDSFormat::DXT1, VentPlatePicture(), true)});
    }
}

std::string clCourseMap::RoadPiece(stPiece const& piece) const {
    stCourse const& course = m_road->course();
    int const sections = course.source.sections;
    int const first = (piece.index - 1) * sections / piece.count;
    int const end = piece.index * sections / piece.count;
    clMeshes meshes;
    for (int s = first; s < end; ++s) {
        stSectionRow const& a = course.rows[static_cast<std::size_t>(s)];
        stSectionRow const& b = course.rows[static_cast<std::size_t>(s) + 1];
        double const chord = std::max(1.0, std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.z) - a.z));
        double const dx = (b.x - a.x) / chord, dz = (b.z - a.z) / chord;
        // The lower variants leave the walls out.
        for (stCourseTriangle const& t : CourseTriangles(course, s, s + 1, piece.level == 0)) {
            float uv[6];
            for (int v = 0; v < 3; ++v) {
                double const x = t.xyz[3 * v] / DISPLAY_PER_MM - a.x;
                double const z = t.xyz[3 * v + 2] / DISPLAY_PER_MM - a.z;
                double const along = x * dx + z * dz;
                if (t.wall) {
                    uv[2 * v] = static_cast<float>((a.az + along) / WALL_REPEAT_MM);
                    double const height = t.xyz[3 * v + 1] / DISPLAY_PER_MM - a.y;
                    uv[2 * v + 1] = static_cast<float>(1.0 - std::clamp(height / WALL_HEIGHT_MM, 0.0, 1.0));
                } else {
                    double const lateral = x * a.latX + z * a.latZ;
                    uv[2 * v] = static_cast<float>((lateral - a.left) / (static_cast<double>(a.right) - a.left));
                    uv[2 * v + 1] = static_cast<float>(std::fmod(a.az, ROAD_REPEAT_MM * 64.0) / ROAD_REPEAT_MM +
                                                       along / ROAD_REPEAT_MM);
                }
            }
            meshes.Triangle(t.wall ? MAT_WALL : MAT_SURFACE, t.xyz, uv, !t.wall);
        }
    }
    std::vector<stMaterialDesc> materials = {Textured(0, true), Textured(1, true)};
    std::vector<std::string> textures = {m_city.roadTexture, m_city.wallTexture};
    bool const gate = m_city.boardTexture != nullptr && piece.index == 1 && piece.level == 0;
    if (gate) {
        // The start gate over line point 0: two posts, a beam and the lap board facing the grid.
        double const az = m_road->lineOdometer(0);
        stRoadPoint const left = m_road->Across(az, -0.08), right = m_road->Across(az, 1.08);
        stRoadPoint const ahead = m_road->Across(az + 1000.0, 0.5), centre = m_road->Across(az, 0.5);
        stRoadPoint const f = Horizontal(centre, ahead);
        stRoadPoint const l = Horizontal(left, right);
        float const base = std::min(left.y, right.y) - 10.0f;
        float const span = HorizontalDistance(left, right);
        meshes.Box(MAT_WALL, left, f.x, f.z, 3.0f, 3.0f, base, centre.y + 70.0f, FACADE_REPEAT);
        meshes.Box(MAT_WALL, right, f.x, f.z, 3.0f, 3.0f, base, centre.y + 70.0f, FACADE_REPEAT);
        stRoadPoint const middle{(left.x + right.x) / 2, 0.0f, (left.z + right.z) / 2};
        meshes.Box(MAT_WALL, middle, l.x, l.z, span / 2, 3.0f, centre.y + 60.0f, centre.y + 70.0f, FACADE_REPEAT);
        float const half = span * 0.3f, low = centre.y + 44.0f, high = centre.y + 59.0f;
        stRoadPoint const front{middle.x - 3.5f * f.x, 0.0f, middle.z - 3.5f * f.z};
        stRoadPoint const board[4] = {{front.x - half * l.x, low, front.z - half * l.z},
                                      {front.x + half * l.x, low, front.z + half * l.z},
                                      {front.x + half * l.x, high, front.z + half * l.z},
                                      {front.x - half * l.x, high, front.z - half * l.z}};
        float const span_u = -LAP_BOARD_STEP;
        float const uv[8] = {0.0f, 1.0f, span_u, 1.0f, span_u, 0.0f, 0.0f, 0.0f};
        meshes.Quad(MAT_BOARD, board, uv);
        stMaterialDesc scrolling = Textured(2, false);
        scrolling.flags = 0x2;  // scrolling material record; it moves only when the lap board steps it
        scrolling.hasAnimation = true;
        materials.push_back(scrolling);
        textures.push_back(m_city.boardTexture);
    }
    if (m_city.courseId == STEAM_VENT_COURSE) {
        std::vector<std::array<stRoadPoint, 4>> const plates = VentPlates(course, first, end);
        if (!plates.empty()) {
            int const material = static_cast<int>(materials.size());
            float const uv[8] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
            for (std::array<stRoadPoint, 4> const& plate : plates) meshes.Quad(material, plate.data(), uv);
            materials.push_back(Textured(static_cast<int16_t>(textures.size()), true));
            textures.push_back(VENT_PLATE_TEXTURE);
        }
    }
    return ModelOf(m_names[static_cast<std::size_t>(piece.model)], materials, textures, meshes.Finish());
}

std::string clCourseMap::BackgroundPiece(stPiece const& piece, std::vector<stRoadPoint>* centres) const {
    stCourse const& course = m_road->course();
    double const length = m_road->length();
    double const start = length * (piece.index - 1) / piece.count;
    double const end = length * piece.index / piece.count;
    double const roadWidth = std::max(1.0, 2.0 * course.source.width);
    bool const night = m_city.night;
    clMeshes meshes;
    int slot = 0;
    for (double az = start + BUILDING_STEP_MM / 2; az < end; az += BUILDING_STEP_MM, ++slot) {
        if (piece.level > 0 && slot % (piece.level + 1) != 0) continue;  // lower variants: fewer blocks
        for (int side = 0; side < 2; ++side) {
            uint32_t const h = Hash(static_cast<uint32_t>(m_city.courseId), static_cast<uint32_t>(az / 1000.0),
                                    static_cast<uint32_t>(side));
            float const along = 50.0f + static_cast<float>(h % 60);                 // half sizes
            float const depth = 50.0f + static_cast<float>((h >> 8) % 40);
            float const height = (night ? 250.0f : 120.0f) + static_cast<float>((h >> 16) % (night ? 700 : 400));
            double const setback = BUILDING_SETBACK_MM + depth / DISPLAY_PER_MM;
            double const across = side == 0 ? -setback / roadWidth : 1.0 + setback / roadWidth;
            stRoadPoint const c = m_road->Across(az, across);
            stRoadPoint const f = Horizontal(m_road->Across(az - 1000.0, 0.5), m_road->Across(az + 1000.0, 0.5));
            // No block stands on any part of the road or its walls.
            bool clear = true;
            float const fx = -f.z, fz = f.x;
            for (int i = -1; i <= 1 && clear; ++i) {
                for (int j = -1; j <= 1 && clear; ++j) {
                    float const x = c.x + i * (along + 20.0f) * f.x + j * (depth + 20.0f) * fx;
                    float const z = c.z + i * (along + 20.0f) * f.z + j * (depth + 20.0f) * fz;
                    float y = 0.0f;
                    clear = !GroundHeightAt(m_road->ground(), x, z, &y);
                }
            }
            for (stRoadPoint const& spot : m_clearings) {
                clear = clear && HorizontalDistance(spot, c) > SCENERY_CLEARING + std::max(along, depth);
            }
            if (!clear) continue;
            meshes.Box(MAT_SURFACE, c, f.x, f.z, along, depth, c.y - BUILDING_FOOT, c.y + height, FACADE_REPEAT);
            centres->push_back(c);
        }
    }
    stMaterialDesc facade = Textured(0, false);
    facade.cullOn = 1;
    return ModelOf(m_names[static_cast<std::size_t>(piece.model)], {facade}, {m_city.buildingTexture},
                   meshes.Finish());
}

std::string clCourseMap::WaterPlane() const {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int p = 0; p < m_road->linePointCount(); ++p) {
        stRoadPoint const q = m_road->linePoint(p);
        float const v[3] = {q.x, q.y, q.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    float const y = lo[1] - WATER_DEPTH;
    clMeshes meshes;
    int const tiles = 8;
    float const x0 = lo[0] - WATER_MARGIN, z0 = lo[2] - WATER_MARGIN;
    float const w = (hi[0] - lo[0] + 2 * WATER_MARGIN) / tiles, d = (hi[2] - lo[2] + 2 * WATER_MARGIN) / tiles;
    float const repeat = 500.0f;
    for (int i = 0; i < tiles; ++i) {
        for (int j = 0; j < tiles; ++j) {
            float const ax = x0 + i * w, az = z0 + j * d;
            stRoadPoint const q[4] = {{ax, y, az}, {ax + w, y, az}, {ax + w, y, az + d}, {ax, y, az + d}};
            float const uv[8] = {ax / repeat, az / repeat, (ax + w) / repeat, az / repeat,
                                 (ax + w) / repeat, (az + d) / repeat, ax / repeat, (az + d) / repeat};
            meshes.Quad(MAT_SURFACE, q, uv);
        }
    }
    std::string const name = std::string(m_city.prefix) + "_water";
    return ModelOf(name, {Textured(0, true)}, {m_city.waterTexture != nullptr ? m_city.waterTexture : m_city.wallTexture},
                   meshes.Finish());
}

std::string clCourseMap::SkyDome() const {
    float cx = 0.0f, cz = 0.0f, lowY = 1e30f;
    int const points = m_road->linePointCount();
    for (int p = 0; p < points; ++p) {
        stRoadPoint const q = m_road->linePoint(p);
        cx += q.x / points;
        cz += q.z / points;
        lowY = std::min(lowY, q.y);
    }
    float const cy = lowY - 1000.0f;
    // The dome is placed in the world, not around the camera: a camera outside it looks past its
    // wall into nothing, so it reaches beyond the course's farthest line point.
    float radius = SKY_RADIUS;
    for (int p = 0; p < points; ++p) {
        stRoadPoint const q = m_road->linePoint(p);
        radius = std::max(radius, std::hypot(q.x - cx, q.z - cz) + SKY_MARGIN);
    }
    int const slices = 24, stacks = 8;
    clMeshes meshes;
    auto const at = [&](int slice, int stack) {
        double const around = 2.0 * 3.14159265358979 * slice / slices;
        double const up = 0.5 * 3.14159265358979 * stack / stacks;
        return stRoadPoint{cx + static_cast<float>(radius * std::cos(up) * std::cos(around)),
                           cy + static_cast<float>(radius * std::sin(up)),
                           cz + static_cast<float>(radius * std::cos(up) * std::sin(around))};
    };
    for (int i = 0; i < slices; ++i) {
        for (int j = 0; j < stacks; ++j) {
            stRoadPoint const q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            float const u0 = static_cast<float>(i) / slices, u1 = static_cast<float>(i + 1) / slices;
            float const v0 = 1.0f - static_cast<float>(j) / stacks, v1 = 1.0f - static_cast<float>(j + 1) / stacks;
            float const uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
            meshes.Quad(MAT_SURFACE, q, uv);
        }
    }
    stMaterialDesc sky = Textured(0, false);
    sky.depthWrite = 0;
    return ModelOf(std::string(m_city.prefix) + "_sky", {sky}, {std::string(m_city.prefix) + "_sky.dds"},
                   meshes.Finish());
}

void clCourseMap::BuildAreas(std::vector<stPiece> const& pieces) {
    int const points = m_road->linePointCount();
    std::vector<stRoadPoint> line;
    for (int p = 0; p < points; ++p) line.push_back(m_road->linePoint(p));
    // The nearest distance from any of the given line points to a model's samples.
    auto const distance = [&](std::vector<int> const& at, std::size_t model) {
        if (m_samples[model].empty()) return 0.0f;
        float best = std::numeric_limits<float>::max();
        for (int p : at) {
            for (stRoadPoint const& s : m_samples[model]) {
                best = std::min(best, HorizontalDistance(line[static_cast<std::size_t>(p)], s));
            }
        }
        return best;
    };
    // Per kind and piece number, the full model and its lower variants by level.
    auto const entries = [&](std::vector<int> const& at) {
        std::vector<stMapEntry> list;
        for (enPieceKind kind : {PIECE_ROAD, PIECE_BACKGROUND, PIECE_WATER}) {
            for (stPiece const& full : pieces) {
                if (full.kind != kind || full.level != 0) continue;
                float const d = distance(at, static_cast<std::size_t>(full.model));
                if (d > MAP_FAR_CULL) continue;
                int const wanted = static_cast<int>(d / MAP_LOD_STEP);
                stPiece chosen = full;
                for (stPiece const& low : pieces) {
                    bool const same = low.kind == kind && low.index == full.index &&
                                      (kind != PIECE_WATER || m_names[static_cast<std::size_t>(low.model)].find(
                                                                  m_names[static_cast<std::size_t>(full.model)]) == 0);
                    if (same && low.level <= wanted && low.level > chosen.level) chosen = low;
                }
                list.push_back({m_names[static_cast<std::size_t>(chosen.model)], 1, kind == PIECE_BACKGROUND ? 0 : 1});
            }
        }
        return list;
    };
    m_areas.clear();
    int const numbered = m_city.areaCount - 1;
    std::vector<stAreaRange> const ranges = SplitLinePoints(points, numbered);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        std::vector<int> at;
        for (int p = ranges[i].first; p <= ranges[i].last; ++p) at.push_back(p);
        std::string const name = (i < 10 ? "AREA_0" : "AREA_") + std::to_string(i);
        m_areas.push_back({name, ranges[i].first, ranges[i].last, entries(at)});
    }
    m_areas.push_back({"FINISH", -1, -1, entries({points - 1, 0, 1 % points})});
}

std::string clCourseMap::Sheet() const {
    std::string out;
    auto const row = [&out](std::string const& line) { out += line + "\r\n"; };
    row("<<data-directory>>");
    row(m_city.directory);
    row("<<model-data>>");
    for (std::string const& name : m_names) row(name);
    row("<</model-data>>");
    row("<<split-data>>");
    for (stMapArea const& area : m_areas) {
        row(area.first < 0 ? "<<area>>," + area.name
                           : "<<area>>," + area.name + "," + std::to_string(area.first) + "," + std::to_string(area.last));
        for (stMapEntry const& entry : area.entries) {
            row(entry.model + "," + std::to_string(entry.fog) + "," + std::to_string(entry.feature));
        }
        row("<</area>>");
    }
    row("<</split-data>>");
    return out;
}

}  // namespace nsToolkit
