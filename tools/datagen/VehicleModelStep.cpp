// The body, tyre and wheel models of the eight sample cars and the six fitted wheel designs.
//
// A body is a painted lower body cut by wheel arches, a glass cabin with a painted roof and a dark
// interior, and under its top node one node per optional part (fin, three wings with their vapour
// nodes, five bonnets, lamp states) and the nitro node, named as the car's sheet names them. The
// tyre models hold the four tyres where the race engine expects the wheels, each with a spinning
// node that carries the car's standard wheel; the wheel models hold the same nodes with the fitted
// wheel on the spinning ones (and, at the low level, the tyre too, which then has no model of its
// own). Lower levels of detail take fewer sections and segments. A second step writes each body's
// lamp model, whose nodes the car light shows and hides (brake, glow, position and head lamps).
#include "datagen/DataGenerator.h"
#include "datagen/VehicleCatalogue.h"
#include "datagen/VehicleMeshes.h"

#include "toolkit/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nsDataGen {

namespace {

using nsToolkit::stMaterialDesc;
using nsToolkit::stMeshDesc;
using nsToolkit::stModelDesc;
using nsToolkit::stNodeDesc;

constexpr float CLEARANCE = 1.4f;
constexpr float ARCH_RADIUS = 3.6f;

char const* const TIRE_NAMES[4] = {"FL", "FR", "RL", "RR"};

// Body materials, by index.
enum enBodyMaterial { MAT_PAINT, MAT_GLASS, MAT_TRIM, MAT_CARBON, MAT_LAMP_ON, MAT_LAMP_OFF, MAT_TAIL_HALF, MAT_TAIL_OFF, MAT_NITRO, MAT_COUNT };

struct stLod {
    float sectionStep;  // display units between body sections
    int segments;       // around a tyre
    bool solidSpokes;   // spokes as blocks (else painted on the disc only)
};

stLod const LODS[3] = {{0.8f, 28, true}, {2.0f, 16, true}, {5.0f, 10, false}};

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

std::array<float, 4> Rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// The outline of a body along its length.
class clBodyShape {
public:
    clBodyShape(stSampleCar const& car, bool aero) : m_car(car), m_aero(aero) {
        m_front = car.front[2] + car.noseOverhang;
        m_rear = car.rear[2] - car.tailOverhang;
    }
    float front() const { return m_front; }
    float rear() const { return m_rear; }
    float length() const { return m_front - m_rear; }

    float top(float z) const {
        float const nose = Clamp01((z - (m_front - 4.0f)) / 4.0f);
        float const tail = Clamp01(((m_rear + 2.0f) - z) / 2.0f);
        return m_car.deckHeight - 2.6f * nose * nose - 1.0f * tail * tail;
    }
    float bottom(float z) const {
        float y = CLEARANCE - (m_aero ? 0.3f : 0.0f);
        for (float const axle : {m_car.front[2], m_car.rear[2]}) {
            float const d = z - axle;
            if (std::fabs(d) < ARCH_RADIUS) {
                y = std::max(y, m_car.front[1] + std::sqrt(ARCH_RADIUS * ARCH_RADIUS - d * d));
            }
        }
        float const end = std::max(Clamp01((z - (m_front - 1.5f)) / 1.5f), Clamp01(((m_rear + 1.0f) - z) / 1.0f));
        return y + 0.9f * end;
    }
    float halfWidth(float z) const {
        float const t = std::max(Clamp01((z - (m_front - 6.0f)) / 6.0f), Clamp01(((m_rear + 4.0f) - z) / 4.0f));
        return m_car.halfWidth * (1.0f - 0.14f * t * t);
    }

    // Texture coordinates of the body: faces that look up or along the car take the top half of
    // the texture (u along the car from the rear, v across it), faces that look sideways the lower
    // half (v up the side); both sides share their texels.
    UVMap uv() const {
        float const rear = m_rear;
        float const length = this->length();
        float const width = m_car.halfWidth;
        float const height = m_car.roofHeight;
        return [rear, length, width, height](Vec3 const& p, Vec3 const& n) {
            float const u = Clamp01((p[2] - rear) / length);
            if (std::fabs(n[0]) > 0.6f) {
                return stUV{u, 0.5f + 0.5f * Clamp01(p[1] / height)};
            }
            return stUV{u, 0.25f + 0.24f * std::max(-1.0f, std::min(1.0f, p[0] / width))};
        };
    }

private:
    stSampleCar const& m_car;
    bool m_aero;
    float m_front;
    float m_rear;
};

// Materials other than the paint and the carbon take their colour from a cell of the car's trim
// texture (the renderer lights a texture, not a material colour).
UVMap Cell(int material) {
    int const cell = material == MAT_GLASS ? 1 : material == MAT_LAMP_ON ? 2 : material == MAT_LAMP_OFF ? 3
                   : material == MAT_TAIL_HALF ? 4 : material == MAT_TAIL_OFF ? 5 : material == MAT_NITRO ? 3 : 0;
    return [cell](Vec3 const&, Vec3 const&) { return stUV{0.125f + 0.25f * static_cast<float>(cell % 4), cell < 4 ? 0.25f : 0.75f}; };
}

// The sections of the lower body from the rear to the front: every step, and the arch edges.
std::vector<float> SectionPositions(clBodyShape const& shape, stSampleCar const& car, float step) {
    std::vector<float> zs;
    int const count = std::max(2, static_cast<int>(std::ceil(shape.length() / step)));
    for (int i = 0; i <= count; ++i) {
        zs.push_back(shape.rear() + shape.length() * static_cast<float>(i) / static_cast<float>(count));
    }
    for (float const axle : {car.front[2], car.rear[2]}) {
        for (float const d : {-ARCH_RADIUS, -0.7f * ARCH_RADIUS, 0.0f, 0.7f * ARCH_RADIUS, ARCH_RADIUS}) {
            zs.push_back(axle + d);
        }
    }
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::fabs(a - b) < 0.05f; }), zs.end());
    return zs;
}

std::array<Vec3, 8> Slab(float x0, float x1, float y0Rear, float y1Rear, float y0Front, float y1Front, float zRear,
                         float zFront) {
    std::array<Vec3, 8> c{};
    for (int i = 0; i < 8; ++i) {
        bool const front = (i & 4) != 0;
        float const y = (i & 2) ? (front ? y1Front : y1Rear) : (front ? y0Front : y0Rear);
        c[static_cast<std::size_t>(i)] = {(i & 1) ? x1 : x0, y, front ? zFront : zRear};
    }
    return c;
}

void LowerBody(clMeshBuilder& paint, clBodyShape const& shape, stSampleCar const& car, float step) {
    std::vector<float> const zs = SectionPositions(shape, car, step);
    UVMap const uv = shape.uv();
    for (std::size_t i = 0; i + 1 < zs.size(); ++i) {
        float const z0 = zs[i];
        float const z1 = zs[i + 1];
        float const w0 = shape.halfWidth(z0);
        float const w1 = shape.halfWidth(z1);
        Vec3 const lb0{w0 - 0.3f, shape.bottom(z0), z0}, lb1{w1 - 0.3f, shape.bottom(z1), z1};
        Vec3 const lt0{w0 - 0.7f, shape.top(z0), z0}, lt1{w1 - 0.7f, shape.top(z1), z1};
        Vec3 const ls0{w0, 0.5f * (shape.bottom(z0) + shape.top(z0)) + 0.6f, z0};
        Vec3 const ls1{w1, 0.5f * (shape.bottom(z1) + shape.top(z1)) + 0.6f, z1};
        auto mirror = [](Vec3 const& p) { return Vec3{-p[0], p[1], p[2]}; };
        // Each side bulges out at its shoulder line.
        paint.quad(lb0, lb1, ls1, ls0, {1, 0, 0}, uv);
        paint.quad(ls0, ls1, lt1, lt0, {1, 0.3f, 0}, uv);
        paint.quad(mirror(lb0), mirror(lb1), mirror(ls1), mirror(ls0), {-1, 0, 0}, uv);
        paint.quad(mirror(ls0), mirror(ls1), mirror(lt1), mirror(lt0), {-1, 0.3f, 0}, uv);
        paint.quad(lt0, lt1, mirror(lt1), mirror(lt0), {0, 1, 0}, uv);
        paint.quad(lb0, lb1, mirror(lb1), mirror(lb0), {0, -1, 0}, uv);
        for (auto const& end : {std::make_pair(i == 0, -1.0f), std::make_pair(i + 2 == zs.size(), 1.0f)}) {
            if (!end.first) {
                continue;
            }
            bool const rear = end.second < 0.0f;
            Vec3 const b = rear ? lb0 : lb1, s = rear ? ls0 : ls1, t = rear ? lt0 : lt1;
            Vec3 const out{0, 0, end.second};
            paint.quad(b, s, mirror(s), mirror(b), out, uv);
            paint.quad(s, t, mirror(t), mirror(s), out, uv);
        }
    }
}

struct stCabin {
    float rearFoot, roofRear, roofFront, frontFoot, base, roof, baseHalf, roofHalf;
};

stCabin CabinOf(clBodyShape const& shape, stSampleCar const& car) {
    stCabin c{};
    c.frontFoot = car.cabinFront;
    c.rearFoot = car.cabinRear;
    c.roofFront = c.frontFoot - 5.0f;
    c.roofRear = c.rearFoot + 4.0f;
    if (c.roofFront - c.roofRear < 2.0f) {
        float const middle = 0.5f * (c.roofFront + c.roofRear);
        c.roofFront = middle + 1.0f;
        c.roofRear = middle - 1.0f;
    }
    c.base = std::min(shape.top(c.frontFoot), shape.top(c.rearFoot)) - 0.05f;
    c.roof = car.roofHeight;
    c.baseHalf = car.halfWidth - 1.2f;
    c.roofHalf = car.halfWidth - 2.6f;
    return c;
}

// The cabin: glass all round under a painted roof, seats and dashboard inside.
void Cabin(clMeshBuilder& paint, clMeshBuilder& glass, clMeshBuilder& trim, clBodyShape const& shape,
           stSampleCar const& car) {
    stCabin const c = CabinOf(shape, car);
    UVMap const uv = shape.uv();
    auto roofFilter = [](Vec3 const& n) { return n[1] > 0.95f; };
    auto glassFilter = [](Vec3 const& n) { return n[1] <= 0.95f && n[1] > -0.5f; };
    // Three blocks: rear window, roof, windscreen.
    std::array<float, 4> const zs{c.rearFoot, c.roofRear, c.roofFront, c.frontFoot};
    std::array<float, 4> const tops{c.base + 0.2f, c.roof, c.roof, c.base + 0.2f};
    std::array<float, 4> const halves{c.baseHalf, c.roofHalf, c.roofHalf, c.baseHalf};
    for (int i = 0; i < 3; ++i) {
        std::array<Vec3, 8> corners{};
        for (int k = 0; k < 8; ++k) {
            int const at = i + ((k & 4) ? 1 : 0);
            float const half = (k & 2) ? halves[static_cast<std::size_t>(at)] : c.baseHalf + 0.1f;
            float const y = (k & 2) ? tops[static_cast<std::size_t>(at)] : c.base;
            corners[static_cast<std::size_t>(k)] = {(k & 1) ? half : -half, y, zs[static_cast<std::size_t>(at)]};
        }
        glass.block(corners, Cell(MAT_GLASS), glassFilter);
        paint.block(corners, uv, roofFilter);
    }
    float const seat = c.base + 0.2f;
    for (float const x : {-1.0f, 1.0f}) {
        trim.box({x * 0.6f, seat - 0.2f, c.roofRear - 1.0f}, {x * (c.baseHalf - 0.8f), seat + 2.4f, c.roofRear + 1.5f},
                 Cell(MAT_TRIM));
    }
    trim.box({-c.baseHalf + 0.3f, seat - 0.2f, c.frontFoot - 3.5f}, {c.baseHalf - 0.3f, seat + 1.0f, c.frontFoot - 1.0f},
             Cell(MAT_TRIM));
}

// Under-body between the wheels, grille, mirrors and, for the aero body, splitter, skirts and
// diffuser.
void Details(clMeshBuilder& paint, clMeshBuilder& trim, clBodyShape const& shape, stSampleCar const& car, bool aero) {
    UVMap const uv = shape.uv();
    UVMap const dark = Cell(MAT_TRIM);
    float const inner = std::min(car.front[0], car.rear[0]) - 0.5f * TIRE_WIDTH - 0.4f;
    trim.box({-inner, CLEARANCE, shape.rear() + 1.0f}, {inner, shape.top(0.0f) - 1.5f, shape.front() - 1.0f}, dark);
    float const nose = shape.front();
    float const grilleTop = shape.top(nose - 0.5f) - 0.4f;
    trim.box({-3.2f, CLEARANCE + 1.4f, nose - 0.6f}, {3.2f, std::max(CLEARANCE + 2.2f, grilleTop), nose + 0.05f}, dark);
    stCabin const c = CabinOf(shape, car);
    for (float const x : {-1.0f, 1.0f}) {
        float const mirrorX = x * (c.baseHalf + 0.2f);
        paint.box({mirrorX, c.base + 0.6f, c.frontFoot - 2.2f}, {mirrorX + x * 1.1f, c.base + 1.4f, c.frontFoot - 1.4f}, uv);
    }
    if (!aero) {
        return;
    }
    trim.box({-shape.halfWidth(nose) + 0.4f, CLEARANCE - 0.5f, nose - 1.5f},
             {shape.halfWidth(nose) - 0.4f, CLEARANCE - 0.2f, nose + 0.8f}, dark);
    for (float const x : {-1.0f, 1.0f}) {
        float const z0 = car.rear[2] + ARCH_RADIUS + 0.2f;
        float const z1 = car.front[2] - ARCH_RADIUS - 0.2f;
        paint.box({x * (car.halfWidth - 0.4f), CLEARANCE - 0.4f, z0}, {x * (car.halfWidth + 0.3f), CLEARANCE + 1.0f, z1},
                  uv);
    }
    trim.box({-car.halfWidth + 2.0f, CLEARANCE - 0.4f, shape.rear() - 0.6f},
             {car.halfWidth - 2.0f, CLEARANCE + 0.6f, shape.rear() + 1.6f}, dark);
}

stNodeDesc Node(std::string const& name, std::vector<stMeshDesc> meshes, Vec3 const& at = {0, 0, 0}) {
    stNodeDesc node;
    node.name = name;
    node.translation = at;
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (stMeshDesc const& mesh : meshes) {
        for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], mesh.positions[i + k]);
                high[k] = std::max(high[k], mesh.positions[i + k]);
            }
        }
    }
    if (low[0] <= high[0]) {
        node.boundCentre = {0.5f * (low[0] + high[0]), 0.5f * (low[1] + high[1]), 0.5f * (low[2] + high[2])};
        float const dx = high[0] - low[0], dy = high[1] - low[1], dz = high[2] - low[2];
        node.boundRadius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz) + 0.01f;
    }
    node.meshes = std::move(meshes);
    return node;
}

std::vector<stMeshDesc> Meshes(std::vector<clMeshBuilder*> const& builders) {
    std::vector<stMeshDesc> meshes;
    for (clMeshBuilder* builder : builders) {
        if (!builder->empty()) {
            meshes.push_back(builder->take());
        }
    }
    return meshes;
}

// The three wings: lip spoiler, straight carbon wing on posts, swept painted wing with big end
// plates. Each carries its two vapour nodes at its tips.
stNodeDesc Wing(stSampleCar const& car, clBodyShape const& shape, int wing) {
    UVMap const uv = shape.uv();
    UVMap const dark = Cell(MAT_TRIM);
    float const deck = shape.top(shape.rear() + 2.5f);
    float const z0 = shape.rear() + 0.4f;
    float const tipX = car.halfWidth - (wing == 1 ? 1.6f : 0.6f);
    float tipY = deck + 0.7f;
    float tipZ = z0;
    clMeshBuilder paint(MAT_PAINT);
    clMeshBuilder trim(MAT_TRIM);
    clMeshBuilder carbon(MAT_CARBON);
    if (wing == 1) {
        paint.block(Slab(-tipX, tipX, deck - 0.3f, deck + 0.7f, deck - 0.3f, deck + 0.1f, z0, z0 + 1.8f), uv);
    } else {
        float const height = wing == 2 ? 3.2f : 3.0f;
        for (float const x : {-3.2f, 3.2f}) {
            trim.box({x - 0.15f, deck - 0.2f, z0 + 1.2f}, {x + 0.15f, deck + height, z0 + 2.4f}, dark);
        }
        float const plateHigh = wing == 2 ? 1.2f : 2.2f;
        for (float const x : {-tipX, tipX}) {
            trim.box({x - 0.1f, deck + height - 0.8f, z0 - 0.3f}, {x + 0.1f, deck + height + plateHigh, z0 + 3.4f}, dark);
        }
        if (wing == 2) {
            carbon.block(Slab(-tipX, tipX, deck + height, deck + height + 0.6f, deck + height, deck + height + 0.25f, z0,
                              z0 + 3.2f),
                         uv);
            tipY = deck + height + 0.5f;
        } else {
            // Swept: the tips sit higher and further back than the middle.
            for (float const side : {-1.0f, 1.0f}) {
                std::array<Vec3, 8> c{};
                for (int k = 0; k < 8; ++k) {
                    bool const tip = ((k & 1) != 0) == (side > 0.0f);
                    float const x = tip ? side * tipX : 0.0f;
                    float const lift = tip ? 1.3f : 0.0f;
                    float const back = tip ? -0.8f : 0.0f;
                    float const y = deck + height + lift + ((k & 2) ? ((k & 4) ? 0.25f : 0.7f) : 0.0f);
                    c[static_cast<std::size_t>(k)] = {x, y, back + ((k & 4) ? z0 + 3.2f : z0)};
                }
                paint.block(c, uv);
            }
            tipY = deck + height + 1.8f;
            tipZ = z0 - 0.8f;
        }
    }
    stNodeDesc node = Node(PartNullName(car, wing), Meshes({&paint, &trim, &carbon}));
    std::string const prefix = "w" + std::to_string(wing) + "_vapor_";
    node.children.push_back(Node(prefix + "l", {}, {tipX, tipY, tipZ}));
    node.children.push_back(Node(prefix + "r", {}, {-tipX, tipY, tipZ}));
    return node;
}

stNodeDesc Fin(stSampleCar const& car, clBodyShape const& shape) {
    stCabin const c = CabinOf(shape, car);
    clMeshBuilder paint(MAT_PAINT);
    std::array<Vec3, 8> corners{};
    for (int k = 0; k < 8; ++k) {
        float const x = (k & 1) ? 0.18f : -0.18f;
        bool const front = (k & 4) != 0;
        float const z = front ? c.roofRear + 0.3f : c.rearFoot + 0.5f;
        float const base = front ? c.roof : c.base + 0.6f;
        float const y = (k & 2) ? (front ? c.roof + 1.3f : base + 0.25f) : base - 0.05f;
        corners[static_cast<std::size_t>(k)] = {x, y, z};
    }
    paint.block(corners, shape.uv());
    return Node(PartNullName(car, 0), Meshes({&paint}));
}

// Bonnets 1-5: plain, with a scoop, carbon, and the two vented ones.
stNodeDesc Bonnet(stSampleCar const& car, clBodyShape const& shape, int bonnet) {
    float const z0 = car.cabinFront + 0.4f;
    float const z1 = shape.front() - 4.2f;
    float const half = shape.halfWidth(z1) - 2.0f;
    float const y = shape.top(z1);
    bool const carbonPanel = bonnet == 3 || bonnet == 5;
    clMeshBuilder panel(carbonPanel ? MAT_CARBON : MAT_PAINT);
    clMeshBuilder extra(MAT_PAINT);
    clMeshBuilder vents(MAT_TRIM);
    UVMap const uv = shape.uv();
    panel.box({-half, y - 0.1f, z0}, {half, y + 0.12f, z1}, uv);
    if (bonnet == 2) {
        extra.block(Slab(-1.8f, 1.8f, y, y + 0.9f, y, y + 0.2f, z0 + 0.5f, z0 + 0.5f + 0.6f * (z1 - z0)), uv);
    }
    if (bonnet == 4 || bonnet == 5) {
        for (float const x : {-1.0f, 1.0f}) {
            vents.box({x * 1.0f, y + 0.1f, z0 + 0.3f * (z1 - z0)}, {x * (half - 0.6f), y + 0.25f, z0 + 0.7f * (z1 - z0)},
                      Cell(MAT_TRIM));
        }
    }
    return Node(PartNullName(car, 3 + bonnet), Meshes({&panel, &extra, &vents}));
}

// Head lamps (parts 11 and 12) at the nose, tail lamps (9 and 10) at the tail.
stNodeDesc Lamps(stSampleCar const& car, clBodyShape const& shape, int part) {
    bool const head = part >= 11;
    int const material = part == 9 ? MAT_TAIL_HALF : part == 10 ? MAT_TAIL_OFF : part == 11 ? MAT_LAMP_ON : MAT_LAMP_OFF;
    clMeshBuilder lamps(material);
    float const z0 = head ? shape.front() - 2.6f : shape.rear() - 0.05f;
    float const z1 = head ? shape.front() - 1.0f : shape.rear() + 0.35f;
    float const y = shape.top(0.5f * (z0 + z1));
    float const w = shape.halfWidth(0.5f * (z0 + z1));
    for (float const x : {-1.0f, 1.0f}) {
        lamps.box({x * (w - 3.2f), y - (head ? 0.7f : 1.6f), z0}, {x * (w - 0.9f), y + (head ? 0.15f : -0.5f), z1},
                  Cell(material));
    }
    return Node(PartNullName(car, part), Meshes({&lamps}));
}

// The points the car's lights shine from and trail behind, facing forward, +x being the car's left.
// Head lights "HL_NULL_L1" / "R1" at the middle of each head lamp and, by car, one to four more
// ("L2".."L5") spread across it; tail lights "TR_L1".."TR_L4" / "TR_R1".."R4" across each tail
// lamp, from its middle inwards. They carry no meshes.
int HeadLampsPerSide(stSampleCar const& car) { return 2 + car.id % 4; }

std::vector<stNodeDesc> LightPoints(stSampleCar const& car, clBodyShape const& shape) {
    // Across the lamp from its middle, alternately outwards and inwards, a little lower each time.
    constexpr float HEAD_ACROSS[5] = {0.0f, 0.8f, -0.8f, 0.4f, -0.4f};
    std::vector<stNodeDesc> points;
    for (bool const head : {true, false}) {
        float const z0 = head ? shape.front() - 2.6f : shape.rear() - 0.05f;
        float const z1 = head ? shape.front() - 1.0f : shape.rear() + 0.35f;
        float const z = head ? z1 : z0;
        float const y = shape.top(0.5f * (z0 + z1)) - (head ? 0.3f : 1.0f);
        float const x = shape.halfWidth(0.5f * (z0 + z1)) - 2.0f;
        int const count = head ? HeadLampsPerSide(car) : 4;
        for (float const side : {1.0f, -1.0f}) {
            for (int k = 0; k < count; ++k) {
                std::string const name = std::string(head ? "HL_NULL_" : "TR_") + (side > 0.0f ? "L" : "R") +
                                         std::to_string(k + 1);
                float const across = head ? HEAD_ACROSS[k] : -0.35f * static_cast<float>(k);
                float const lower = head ? 0.1f * static_cast<float>((k + 1) / 2) : 0.0f;
                points.push_back(Node(name, {}, {side * (x + across), y - lower, z}));
            }
        }
    }
    return points;
}


// The exhaust pipes' ends at the tail, where the exhaust flames come out: one pair on every car,
// a second pair further out on the even car ids. Left is +x.
std::vector<stNodeDesc> ExhaustPipes(stSampleCar const& car, clBodyShape const& shape) {
    std::vector<stNodeDesc> pipes;
    int const pairs = car.id % 2 == 0 ? 2 : 1;
    for (int pair = 1; pair <= pairs; ++pair) {
        float const x = pair == 1 ? 2.4f : 3.6f;
        pipes.push_back(Node("EF_MF_L" + std::to_string(pair), {}, {x, 2.45f, shape.rear() - 0.2f}));
        pipes.push_back(Node("EF_MF_R" + std::to_string(pair), {}, {-x, 2.45f, shape.rear() - 0.2f}));
    }
    return pipes;
}

// The nitro kit that the nitro flag fits: wide polished tips over the exhaust ends, shown for the
// whole race (the flames are the car effects' own, while nitro burns). Each tip is an
// eight-sided tube reaching a little past the tail, its end a rim around a dark bore.
stNodeDesc Nitro(stSampleCar const& car, clBodyShape const& shape) {
    constexpr int SIDES = 8;
    constexpr float RADIUS = 0.4f;
    constexpr float BORE = 0.45f * RADIUS;
    constexpr float PI_F = 3.14159265f;
    float const zIn = shape.rear() + 0.3f;
    float const zOut = shape.rear() - 0.35f;
    clMeshBuilder tips(MAT_NITRO);
    for (stNodeDesc const& pipe : ExhaustPipes(car, shape)) {
        float const x = pipe.translation[0];
        float const y = pipe.translation[1];
        auto const at = [x, y](float radius, float angle, float z) {
            return Vec3{x + radius * std::cos(angle), y + radius * std::sin(angle), z};
        };
        for (int s = 0; s < SIDES; ++s) {
            float const a0 = 2.0f * PI_F * static_cast<float>(s) / SIDES;
            float const a1 = 2.0f * PI_F * static_cast<float>(s + 1) / SIDES;
            float const mid = 0.5f * (a0 + a1);
            tips.quad(at(RADIUS, a0, zIn), at(RADIUS, a1, zIn), at(RADIUS, a1, zOut), at(RADIUS, a0, zOut),
                      {std::cos(mid), std::sin(mid), 0.0f}, Cell(MAT_NITRO));
            tips.quad(at(BORE, a0, zOut), at(BORE, a1, zOut), at(RADIUS, a1, zOut), at(RADIUS, a0, zOut), {0.0f, 0.0f, -1.0f},
                      Cell(MAT_NITRO));
            tips.triangle(at(0.0f, 0.0f, zOut), at(BORE, a0, zOut), at(BORE, a1, zOut), {0.0f, 0.0f, -1.0f}, Cell(MAT_TRIM));
        }
    }
    return Node("NITRO", Meshes({&tips}));
}

std::vector<stMaterialDesc> BodyMaterials() {
    std::vector<stMaterialDesc> materials(MAT_COUNT);
    for (stMaterialDesc& material : materials) {
        material.textures[0] = 3;  // the trim cells
    }
    stMaterialDesc& paint = materials[MAT_PAINT];
    paint.textures[0] = 0;  // the base texture: the car display draws the merged paint over it
    paint.textures[1] = 1;  // the base specular: the display swaps in the stage's
    paint.textures[2] = 1;
    paint.specular = Rgba(0.6f, 0.6f, 0.6f);
    paint.shininess = 40.0f;
    stMaterialDesc& glass = materials[MAT_GLASS];
    glass.flags = 1;  // drawn in the translucent pass, through the alpha of its cell
    glass.blendOn = 1;
    glass.blendSrc = 0x0302;  // GL_SRC_ALPHA
    glass.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    glass.depthWrite = 0;
    glass.specular = Rgba(0.5f, 0.5f, 0.5f);
    glass.shininess = 60.0f;
    materials[MAT_CARBON].textures[0] = 2;
    materials[MAT_CARBON].specular = Rgba(0.5f, 0.5f, 0.5f);
    materials[MAT_CARBON].shininess = 30.0f;
    materials[MAT_LAMP_OFF].specular = Rgba(0.8f, 0.8f, 0.8f);
    materials[MAT_LAMP_OFF].shininess = 50.0f;
    materials[MAT_NITRO].specular = Rgba(0.9f, 0.9f, 0.9f);
    materials[MAT_NITRO].shininess = 80.0f;
    // Lamps that are on glow whatever the light.
    materials[MAT_LAMP_ON].lit = 0;
    materials[MAT_TAIL_HALF].lit = 0;
    return materials;
}

std::string BodyModel(stSampleCar const& car, int aero, int lod) {
    clBodyShape const shape(car, aero == 2);
    clMeshBuilder paint(MAT_PAINT);
    clMeshBuilder glass(MAT_GLASS);
    clMeshBuilder trim(MAT_TRIM);
    LowerBody(paint, shape, car, LODS[lod].sectionStep);
    Cabin(paint, glass, trim, shape, car);
    Details(paint, trim, shape, car, aero == 2);
    stNodeDesc body = Node(std::string(car.stem) + "_body", Meshes({&paint, &trim, &glass}));
    body.children.push_back(Fin(car, shape));
    for (int wing = 1; wing <= 3; ++wing) {
        body.children.push_back(Wing(car, shape, wing));
    }
    for (int bonnet = 1; bonnet <= 5; ++bonnet) {
        body.children.push_back(Bonnet(car, shape, bonnet));
    }
    for (int part = 9; part <= 12; ++part) {
        body.children.push_back(Lamps(car, shape, part));
    }
    body.children.push_back(Nitro(car, shape));
    // The file shows the default car (normal wing and bonnet, lamps off); the display switches
    // every part node itself.
    for (stNodeDesc& part : body.children) {
        bool const shown = part.name == PartNullName(car, 1) || part.name == PartNullName(car, 4) ||
                           part.name == PartNullName(car, 10) || part.name == PartNullName(car, 12);
        part.flag = shown ? 1 : 0;
    }
    for (stNodeDesc& pipe : ExhaustPipes(car, shape)) {
        body.children.push_back(pipe);
    }
    for (stNodeDesc const& point : LightPoints(car, shape)) body.children.push_back(point);
    stModelDesc model;
    model.materials = BodyMaterials();
    model.textures = {BodyColourFile(car, 1), BaseSpecularFile(car), CarbonFile(car), TrimFile(car)};
    model.topNodes.push_back(body);
    return nsToolkit::WriteModel(model);
}

// The face of a wheel, seen from its outer side, within the upper right quarter of the tyre
// textures; the tread runs along the lower half and the inner wall fills the upper left quarter.
stUV TireTextureUV(Vec3 const& p, Vec3 const& n) {
    if (std::fabs(n[0]) < 0.5f) {
        return {0.25f, 0.05f + 0.4f * Clamp01(0.5f + p[0] / TIRE_WIDTH)};
    }
    bool const outer = n[0] * p[0] > 0.0f || std::fabs(p[0]) < 1e-3f;
    float const r = TIRE_RADIUS;
    float const z = p[0] > 0.0f ? p[2] : -p[2];  // the picture shows the wheel from outside on both sides
    if (!outer) {
        return {0.25f + 0.24f * z / r, 0.75f + 0.24f * p[1] / r};
    }
    return {0.75f + 0.24f * z / r, 0.75f + 0.24f * p[1] / r};
}

// A wheel face texture that is the whole picture (the fitted wheels' high-detail colour textures).
stUV FaceTextureUV(Vec3 const& p, Vec3 const&) {
    float const z = p[0] > 0.0f ? p[2] : -p[2];
    return {0.5f + 0.48f * z / RIM_RADIUS, 0.5f + 0.48f * p[1] / RIM_RADIUS};
}

void TireRing(clMeshBuilder& tire, float side, int segments) {
    tire.ring(RIM_RADIUS, TIRE_RADIUS, -side * 0.5f * TIRE_WIDTH, side * 0.5f * TIRE_WIDTH, segments, TireTextureUV);
}

// A rim on the outer side (sign side): a recessed dish, spokes and a hub.
void Rim(clMeshBuilder& rim, float side, int spokes, stLod const& lod, UVMap const& uv) {
    float const outer = side * 0.5f * TIRE_WIDTH;
    if (!lod.solidSpokes) {
        rim.disc(RIM_RADIUS, outer - side * 0.05f, side, lod.segments, uv);
        return;
    }
    rim.disc(RIM_RADIUS, outer - side * 0.8f, side, lod.segments, uv);
    rim.spokes(spokes, HUB_RADIUS, RIM_RADIUS, outer - side * 0.7f, outer - side * 0.15f, 0.35f, uv);
    rim.disc(HUB_RADIUS + 0.1f, outer - side * 0.1f, side, lod.segments / 2, uv);
}

std::array<Vec3, 4> TirePositions(stSampleCar const& car) {
    return {Vec3{car.front[0], car.front[1], car.front[2]}, Vec3{-car.front[0], car.front[1], car.front[2]},
            Vec3{car.rear[0], car.rear[1], car.rear[2]}, Vec3{-car.rear[0], car.rear[1], car.rear[2]}};
}

// The one material of a tyre or wheel model: its texture 0 as diffuse, texture 1 as specular.
stMaterialDesc WheelMaterial(float specular, float shininess) {
    stMaterialDesc material;
    material.textures[0] = 0;
    material.textures[1] = 1;
    material.specular = Rgba(specular, specular, specular);
    material.shininess = shininess;
    return material;
}

std::string TireModel(stSampleCar const& car, int lod) {
    stModelDesc model;
    model.materials = {WheelMaterial(0.3f, 20.0f)};
    model.textures = {TireLowFile(car), TireSpecularFile(car.stem)};
    std::array<Vec3, 4> const at = TirePositions(car);
    for (int i = 0; i < 4; ++i) {
        float const side = i % 2 == 0 ? 1.0f : -1.0f;
        clMeshBuilder tire(0), rim(0);
        TireRing(tire, side, LODS[lod].segments);
        Rim(rim, side, car.spork, LODS[lod], TireTextureUV);
        stNodeDesc node = Node(std::string("TIRE_") + TIRE_NAMES[i], Meshes({&tire}), at[static_cast<std::size_t>(i)]);
        node.children.push_back(Node(std::string("TIRE_ROT_") + TIRE_NAMES[i], Meshes({&rim})));
        model.topNodes.push_back(node);
    }
    return nsToolkit::WriteModel(model);
}

// A fitted wheel: at the high and middle levels its rim alone (the car's tyre model keeps the
// tyre), at the low level tyre and rim together on the spinning node, in the tyre texture layout.
std::string WheelModel(stWheelDesign const& design, int lod) {
    std::string const stem = design.stem;
    bool const low = lod == 2;
    stModelDesc model;
    model.materials = {WheelMaterial(0.9f, 60.0f)};
    model.textures = {stem + (low ? "_tire_col1.dds" : "_col1.dds"), TireSpecularFile(design.stem)};
    std::array<Vec3, 4> const at = TirePositions(SampleCars().front());
    for (int i = 0; i < 4; ++i) {
        float const side = i % 2 == 0 ? 1.0f : -1.0f;
        clMeshBuilder rim(0);
        if (low) {
            TireRing(rim, side, LODS[lod].segments);
        }
        Rim(rim, side, design.spokes, LODS[lod], low ? UVMap(TireTextureUV) : UVMap(FaceTextureUV));
        // The display hides the tyre node's own meshes (and thereby its children's): the spinning
        // node hangs one level further down so that the wheel stays visible.
        stNodeDesc node = Node(std::string("TIRE_") + TIRE_NAMES[i], {}, at[static_cast<std::size_t>(i)]);
        stNodeDesc hub = Node(std::string("WHEEL_") + TIRE_NAMES[i], {});
        hub.children.push_back(Node(std::string("TIRE_ROT_") + TIRE_NAMES[i], Meshes({&rim})));
        node.children.push_back(hub);
        model.topNodes.push_back(node);
    }
    return nsToolkit::WriteModel(model);
}

// The lamp models the car light switches node by node, in the body's space: lit faces just
// outside the body's lamps, and soft glows (colour fading to nothing at the rim, no texture) drawn
// added. Nodes ending "_m" serve by day, "_n" at night; "ef_headlight" and "ef_brakegrow" both.
enum enLampMaterial { LAMP_SOLID, LAMP_GLOW };
using Rgba4 = std::array<float, 4>;

// A rectangle across x and y at depth z facing +z (front) or -z.
stMeshDesc LampFace(float x0, float x1, float y0, float y1, float z, Rgba4 const& colour, bool front) {
    stMeshDesc mesh;
    mesh.materialIndex = LAMP_SOLID;
    mesh.positions = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
    float const n = front ? 1.0f : -1.0f;
    mesh.normals = {0, 0, n, 0, 0, n, 0, 0, n, 0, 0, n};
    for (int k = 0; k < 4; ++k) mesh.colours.insert(mesh.colours.end(), colour.begin(), colour.end());
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.bound = {0.5f * (x0 + x1), 0.5f * (y0 + y1), z, 0.5f * std::hypot(x1 - x0, y1 - y0) + 0.01f};
    return mesh;
}

// An ellipse of radii rx, ry at (x, y, z): the colour at its centre, nothing at its rim.
stMeshDesc LampGlow(float x, float y, float z, float rx, float ry, Rgba4 const& colour) {
    constexpr int SEGMENTS = 16;
    stMeshDesc mesh;
    mesh.materialIndex = LAMP_GLOW;
    mesh.positions = {x, y, z};
    mesh.colours = {colour[0], colour[1], colour[2], colour[3]};
    for (int s = 0; s < SEGMENTS; ++s) {
        double const a = 2.0 * 3.14159265358979 * s / SEGMENTS;
        mesh.positions.insert(mesh.positions.end(), {x + rx * static_cast<float>(std::cos(a)), y + ry * static_cast<float>(std::sin(a)), z});
        mesh.colours.insert(mesh.colours.end(), {colour[0], colour[1], colour[2], 0.0f});
        mesh.indices.insert(mesh.indices.end(), {0, static_cast<std::uint16_t>(1 + s), static_cast<std::uint16_t>(1 + (s + 1) % SEGMENTS)});
    }
    mesh.bound = {x, y, z, std::max(rx, ry)};
    return mesh;
}

stNodeDesc LampNode(std::string const& name, std::vector<stMeshDesc> meshes) {
    stNodeDesc node = Node(name, std::move(meshes));
    node.motionNamed = true;
    return node;
}

std::string LampModel(stSampleCar const& car, bool aero) {
    clBodyShape const shape(car, aero);
    // The tail lamps' outer faces (as the body's lamp boxes) and the head lamps' front faces.
    float const tailZ = shape.rear() - 0.05f;
    float const tailTop = shape.top(shape.rear() + 0.15f);
    float const tailW = shape.halfWidth(shape.rear() + 0.15f);
    float const headZ = shape.front() - 1.0f;
    float const headTop = shape.top(shape.front() - 1.8f);
    float const headW = shape.halfWidth(shape.front() - 1.8f);
    auto const tails = [&](float back, Rgba4 const& colour) {
        std::vector<stMeshDesc> faces;
        for (float const x : {-1.0f, 1.0f}) {
            float const a = x * (tailW - 3.2f);
            float const b = x * (tailW - 0.9f);
            faces.push_back(LampFace(std::min(a, b), std::max(a, b), tailTop - 1.6f, tailTop - 0.5f, tailZ - back, colour, false));
        }
        return faces;
    };
    auto const heads = [&](Rgba4 const& colour) {
        std::vector<stMeshDesc> faces;
        for (float const x : {-1.0f, 1.0f}) {
            float const a = x * (headW - 3.2f);
            float const b = x * (headW - 0.9f);
            faces.push_back(LampFace(std::min(a, b), std::max(a, b), headTop - 0.7f, headTop + 0.15f, headZ + 0.05f, colour, true));
        }
        return faces;
    };
    // Side-marker lamps at the head lamps' outer lower corners, and their glow.
    auto const markers = [&](Rgba4 const& colour, bool glow) {
        std::vector<stMeshDesc> meshes;
        for (float const x : {-1.0f, 1.0f}) {
            float const a = x * (headW - 1.6f);
            float const b = x * (headW - 0.9f);
            if (glow) {
                meshes.push_back(LampGlow(0.5f * (a + b), headTop - 0.95f, headZ + 0.15f, 1.2f, 0.7f, colour));
            } else {
                meshes.push_back(LampFace(std::min(a, b), std::max(a, b), headTop - 1.1f, headTop - 0.8f, headZ + 0.1f, colour, true));
            }
        }
        return meshes;
    };
    // The high stop lamp on the boot lid, hidden by the standard wing's own lamps.
    auto const highStop = [&](Rgba4 const& colour) {
        float const z = shape.rear() + 0.6f;
        float const y = shape.top(z);
        return std::vector<stMeshDesc>{LampFace(-1.5f, 1.5f, y, y + 0.3f, z - 0.02f, colour, false)};
    };
    std::vector<stMeshDesc> glows;
    for (float const x : {-1.0f, 1.0f}) {
        glows.push_back(LampGlow(x * (tailW - 2.05f), tailTop - 1.05f, tailZ - 0.25f, 2.6f, 1.6f, {1.0f, 0.12f, 0.08f, 0.6f}));
    }
    Rgba4 const dull{0.32f, 0.04f, 0.04f, 1.0f};
    Rgba4 const tailDay{0.55f, 0.05f, 0.05f, 1.0f};
    Rgba4 const tailNight{0.75f, 0.08f, 0.06f, 1.0f};
    Rgba4 const brake{1.0f, 0.12f, 0.1f, 1.0f};
    Rgba4 const amber{1.0f, 0.55f, 0.1f, 1.0f};
    stModelDesc model;
    stMaterialDesc solid;
    solid.cullOn = 0;
    solid.lit = 0;
    stMaterialDesc glow = solid;
    glow.blendOn = 1;
    glow.blendSrc = 0x0302;  // GL_SRC_ALPHA
    glow.blendDst = 1;       // GL_ONE
    glow.depthWrite = 0;
    model.materials = {solid, glow};
    stNodeDesc top = Node(std::string("ef_") + car.stem, {});
    top.children = {
        LampNode("ef_position_off_m", tails(0.1f, dull)), LampNode("ef_position_off_n", tails(0.1f, dull)),
        LampNode("ef_position_m", tails(0.12f, tailDay)), LampNode("ef_position_n", tails(0.12f, tailNight)),
        LampNode("ef_brake_m", tails(0.15f, brake)), LampNode("ef_brake_n", tails(0.15f, brake)),
        LampNode("ef_brakegrow", glows),
        LampNode("ef_headlight", heads({1.0f, 0.97f, 0.85f, 1.0f})),
        LampNode("ef_alpha_posi_m", markers({1.0f, 0.55f, 0.1f, 0.35f}, true)),
        LampNode("ef_alpha_posi_n", markers({1.0f, 0.55f, 0.1f, 0.6f}, true)),
        LampNode("ef_brake_nw_m", highStop(brake)), LampNode("ef_brake_nw_n", highStop(brake)),
    };
    // The position lamps' amber side markers belong to the position nodes.
    for (stNodeDesc& node : top.children) {
        if (node.name.rfind("ef_position_", 0) == 0 && node.name.find("_off_") == std::string::npos) {
            for (stMeshDesc& marker : markers(amber, false)) node.meshes.push_back(marker);
        }
    }
    model.topNodes.push_back(top);
    return nsToolkit::WriteModel(model);
}

// The light model of a body: what the car's effect sheet names ("lmap" for the fgt, as the
// preload list spells it).
std::string LampModelPath(stSampleCar const& car, bool aero) {
    std::string const stem = car.stem;
    return "data/model/effect/ef_" + stem + "/ef_" + stem + (aero ? "_a01" : "") + (stem == "fgt" ? "_lmap.bin" : "_lamp.bin");
}

bool WriteLampModels(stContext const& context) {
    for (stSampleCar const& car : SampleCars()) {
        for (bool const aero : {false, true}) {
            if (!WriteFile(context, LampModelPath(car, aero), LampModel(car, aero))) return false;
        }
    }
    return true;
}

bool WriteVehicleModels(stContext const& context) {
    for (stSampleCar const& car : SampleCars()) {
        std::string const directory = CarModelDirectory(car);
        for (int lod = 0; lod < 3; ++lod) {
            for (int aero = 1; aero <= 2; ++aero) {
                if (!WriteFile(context, directory + BodyModelFile(aero, lod), BodyModel(car, aero, lod))) {
                    return false;
                }
            }
            if (!WriteFile(context, directory + TireModelFile(lod), TireModel(car, lod))) {
                return false;
            }
        }
    }
    for (stWheelDesign const& design : WheelDesigns()) {
        std::string const directory = std::string("data/model/wheel/") + design.stem + "/";
        for (int lod = 0; lod < 3; ++lod) {
            if (!WriteFile(context, directory + design.stem + WheelModelSuffix(lod) + ".bin", WheelModel(design, lod))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

}  // namespace nsDataGen

DATAGEN_STEP("vehicle_models", nsDataGen::WriteVehicleModels);
// After "models", whose placeholder cubes of the same files it replaces.
DATAGEN_STEP("vehicle_lamp_models", nsDataGen::WriteLampModels);
