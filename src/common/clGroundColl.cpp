/*
 * Validates a ground-collision file and answers height, normal and wall questions over its grid of
 * cells. mapping turns the raw bytes into a view, setGround installs views for the two layers, and
 * the static queries go from (x, z) to a cell and then through its faces. An object follows a
 * moving point with two slots, the current and the previous position: setPosition swaps them,
 * chkWall tests the movement between them, and pushBack, stop, reflect or slide then correct the
 * current one. The installed views are shared by all objects and not owned here.
 */
#include "common/clGroundColl.h"

#include "common/clPlaneHitManager.h"
#include "common/clByteView.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

// Borrowed pointers, null while a layer is not installed. The owner must keep a view alive while
// it is listed here.
stGroundCollFile const* clGroundColl::sm_headlist[LAYER_COUNT] = {nullptr, nullptr};
float clGroundColl::sm_high_y = 0.0f;

namespace {

// True when [offset, offset + count * size) lies inside the file.
bool Inside(std::size_t fileSize, uint64_t offset, uint64_t count, uint64_t size) {
    // The space behind offset is computed only after offset is known to lie in the file, so the
    // subtraction cannot wrap. In a file of 100 bytes, offset 90 leaves 10, and one item of 20
    // bytes is refused.
    return offset <= fileSize && count * size <= fileSize - offset;
}

bool Fail(std::string* error, std::string const& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

float Length2(float x, float z) {
    return std::sqrt(x * x + z * z);
}

// The view of an installed layer, or null for an unknown or empty layer.
stGroundCollFile const* Layer(stGroundCollFile const* const (&layers)[2], int layer) {
    return layer == 0 || layer == 1 ? layers[layer] : nullptr;
}

// The first face or block wall of the cell holding a number that is not finite, named; empty
// when there is none. The words of a face: 4 bounds, 9 vertex and 9 edge coordinates, the mask,
// the attribute, then the 4 plane values.
std::string FirstNonFinite(clByteView const& bytes, stGroundColl const& cell) {
    for (int32_t i = 0; i < cell.faceCount; ++i) {
        uint32_t const at = cell.faces + static_cast<uint32_t>(i) * stGroundCollFile::FACE_SIZE;
        for (uint32_t word = 0; word < 28; ++word) {
            // Words 22 and 23 are the mask and the attribute, which are integers. An attribute of
            // -1 has all bits set and would read as not-a-number, so testing them would refuse
            // good faces.
            if (word == 22 || word == 23) {
                continue;
            }
            if (!std::isfinite(bytes.f32(at + 4 * word))) {
                return "face " + std::to_string(i) + " holds a value that is not a number";
            }
        }
    }
    for (int32_t i = 0; i < cell.wallCount; ++i) {
        uint32_t const at = cell.walls + static_cast<uint32_t>(i) * stGroundCollFile::WALL_SIZE;
        for (uint32_t word = 0; word < 8; ++word) {
            if (!std::isfinite(bytes.f32(at + 4 * word))) {
                return "block wall " + std::to_string(i) + " holds a value that is not a number";
            }
        }
    }
    return {};
}

}  // namespace

bool clGroundColl::mapping(std::vector<uint8_t> const& file, stGroundCollFile* view,
                           std::string* error) {
    using F = stGroundCollFile;
    if (file.size() < F::HEADER_SIZE) {
        return Fail(error, "shorter than its header");
    }
    // Offsets inside the file are 32-bit, and the size is narrowed to 32 bits for the byte view
    // below.
    if (file.size() > std::numeric_limits<uint32_t>::max()) {
        return Fail(error, "larger than 4 GiB");
    }
    clByteView const bytes(file.data(), static_cast<uint32_t>(file.size()));
    int32_t const nx = bytes.i32(0);
    int32_t const nz = bytes.i32(4);
    float const cellSizeX = bytes.f32(8);
    float const cellSizeZ = bytes.f32(12);
    float const offsetX = bytes.f32(32);
    float const offsetZ = bytes.f32(36);
    uint32_t const cellTable = bytes.u32(40);
    if (nx <= 0 || nz <= 0) {
        return Fail(error, "grid without cells");
    }
    // A cell size of 0, a negative one or one that is not a number would put every point into
    // cells no grid has.
    if (!(cellSizeX > 0.0f) || !(cellSizeZ > 0.0f) || !std::isfinite(cellSizeX) ||
        !std::isfinite(cellSizeZ) || !std::isfinite(offsetX) || !std::isfinite(offsetZ)) {
        return Fail(error, "grid cell size or offset is not a positive finite number");
    }
    // Multiplied in 64 bits: a grid of 70000 by 70000 has 4900000000 cells, more than 32 bits can
    // hold.
    uint64_t const cells = static_cast<uint64_t>(nx) * static_cast<uint64_t>(nz);
    // The table ends with one extra cell whose first word is 0.
    if (!Inside(file.size(), cellTable, cells + 1, F::CELL_SIZE)) {
        return Fail(error, "cell table outside the file");
    }
    std::vector<stGroundColl> decoded(static_cast<std::size_t>(cells));
    for (uint64_t cell = 0; cell < cells; ++cell) {
        uint32_t const at = static_cast<uint32_t>(cellTable + cell * F::CELL_SIZE);
        stGroundColl& c = decoded[static_cast<std::size_t>(cell)];
        c.faces = bytes.u32(at);
        c.faceCount = bytes.i32(at + 4);
        c.walls = bytes.u32(at + 8);
        c.wallCount = bytes.i32(at + 12);
        // A face offset of 0 is the end mark of the table. A cell without faces therefore still
        // needs a non-zero offset, or the table counts as too short.
        if (c.faces == 0) {
            return Fail(error, "cell table ends after " + std::to_string(cell) + " of " +
                                   std::to_string(cells) + " cells");
        }
        if (c.faceCount < 0 || c.wallCount < 0) {
            return Fail(error, "cell " + std::to_string(cell) + " has a negative count");
        }
        // Ranges are checked even for a count of 0, so the offsets of an empty cell must not lie
        // beyond the end of the file either.
        if (!Inside(file.size(), c.faces, static_cast<uint64_t>(c.faceCount), F::FACE_SIZE) ||
            !Inside(file.size(), c.walls, static_cast<uint64_t>(c.wallCount), F::WALL_SIZE)) {
            return Fail(error, "cell " + std::to_string(cell) + " points outside the file");
        }
    }
    if (bytes.u32(static_cast<uint32_t>(cellTable + cells * F::CELL_SIZE)) != 0) {
        return Fail(error, "cell table does not end after its cells");
    }
    // A face or wall that is not a number answers every query with one: refused here, once,
    // rather than handed to the effects as heights.
    for (std::size_t index = 0; index < decoded.size(); ++index) {
        std::string const bad = FirstNonFinite(bytes, decoded[index]);
        if (!bad.empty()) {
            return Fail(error, "cell " + std::to_string(index) + ": " + bad);
        }
    }
    // The view is filled only after the last check, so a refused file leaves the caller's view
    // unchanged. It keeps a pointer to the bytes of file, so that vector must outlive the view and
    // must not be resized.
    view->data = file.data();
    view->size = file.size();
    view->nx = nx;
    view->nz = nz;
    view->cellSizeX = cellSizeX;
    view->cellSizeZ = cellSizeZ;
    view->offsetX = offsetX;
    view->offsetZ = offsetZ;
    view->cellTable = cellTable;
    view->cells = std::move(decoded);
    return true;
}

// Only the pointers are stored. Objects made earlier keep cell pointers into the old view in their
// slots until init resets both, so call init on them before using them with a new view.
void clGroundColl::setGround(stGroundCollFile const* hit, stGroundCollFile const* shadow) {
    sm_headlist[LAYER_HIT] = hit;
    sm_headlist[LAYER_DROP_SHADOW] = shadow;
}

stGroundCollFile const* clGroundColl::getGround(int layer) {
    return Layer(sm_headlist, layer);
}

// Gives the cell under (x, z), or null outside the grid. With an offset of 100 and a cell size of
// 50, x = -30 gives column 70 / 50 = 1.4 and so cell 1. The conversion cuts towards zero, so a
// column between -1 and 0, such as -0.5, uses border cell 0. The result points into the view and
// lives no longer than it.
stGroundColl const* clGroundColl::findCell(stGroundCollFile const& view, float x, float z) {
    float const column = (x + view.offsetX) / view.cellSizeX;
    float const row = (z + view.offsetZ) / view.cellSizeZ;
    // Compared as floats first: a point far outside the grid (or not a number) is never
    // converted to an integer it does not fit.
    if (!(column > -1.0f && column < static_cast<float>(view.nx)) ||
        !(row > -1.0f && row < static_cast<float>(view.nz))) {
        return nullptr;
    }
    int32_t const ix = static_cast<int32_t>(column);
    int32_t const iz = static_cast<int32_t>(row);
    if (ix >= view.nx || iz >= view.nz) {
        return nullptr;
    }
    // Cells are stored row by row along x: in a grid 10 cells wide, column 3 of row 2 is cell 23.
    return &view.cells[static_cast<std::size_t>(ix) + static_cast<std::size_t>(iz) * view.nx];
}

bool clGroundColl::holds(stGroundCollPlane const& face, float x, float z) {
    // Written as a negated "inside" test so that a coordinate that is not a number is refused.
    if (!(x >= face.xMin && z >= face.zMin && x <= face.xMax && z <= face.zMax)) {
        return false;
    }
    for (int j = 0; j < 3; ++j) {
        stVector3 const& v = face.vertex[j];
        stVector3 const& e = face.edge[j];
        // The sign tells on which side of the edge the point lies in the x-z plane, and a positive
        // value is outside. For an edge from (0, 0) along +x the term is z itself: z = 0.5 is
        // refused, z = -0.5 passes, and z = 0, on the edge, counts as inside. The test thus
        // depends on the direction in which the edges run round the face.
        if (-e.z * (x - v.x) + (z - v.z) * e.x > 0.0f) {
            return false;
        }
    }
    return true;
}

float clGroundColl::faceHeight(stGroundCollPlane const& face, float x, float y, float z) {
    // A vertical face has no height over (x, z): the point's own y stands for it.
    if (face.b == 0.0f) {
        return y;
    }
    // The bracket divided by b is how far y lies above the plane, measured vertically. With a = c
    // = 0, b = 1, d = -5 and y = 8 it is 3, which gives a height of 5.
    return y - (face.a * x + face.c * z + face.d + face.b * y) / face.b;
}

namespace {

bool BoundsHold(float const (&bounds)[4], float x, float z) {
    return x >= bounds[0] && z >= bounds[1] && x <= bounds[2] && z <= bounds[3];
}

// The first face of the cell that holds (x, z).
bool FirstFaceHolding(stGroundCollFile const& view, stGroundColl const& cell, float x, float z,
                      stGroundCollPlane* out) {
    // Faces are tried in file order and the first match wins. The bounds are read first, so that
    // most misses need not decode the whole face. A rejected face may still have been written to
    // out, so out counts only when the result is true.
    for (int32_t i = 0; i < cell.faceCount; ++i) {
        float bounds[4];
        if (!view.faceBounds(cell, i, bounds) || !BoundsHold(bounds, x, z)) {
            continue;
        }
        if (view.face(cell, i, out) && clGroundColl::holds(*out, x, z)) {
            return true;
        }
    }
    return false;
}

// The installed layer and its cell under (x, z); null when the layer is not installed or the
// point lies outside its grid.
stGroundColl const* CellUnder(stGroundCollFile const* view, float x, float z) {
    return view != nullptr ? clGroundColl::findCell(*view, x, z) : nullptr;
}

void PutNormal(stGroundCollPlane const& face, stVector3* normal) {
    if (normal != nullptr) {
        *normal = {face.a, face.b, face.c};
    }
}

}  // namespace

// Where faces lie above one another, this takes the first in file order whatever its height;
// chkPointHeightDifference is the query that compares levels. The outputs are untouched on false,
// normal and attribute may be null, and point and height may not.
bool clGroundColl::chkPoint(emGroundLayerId layer, stVector3 const* point, float* height,
                            stVector3* normal, uint32_t* attribute) {
    stGroundCollFile const* const view = Layer(sm_headlist, layer);
    stGroundColl const* const cell = CellUnder(view, point->x, point->z);
    stGroundCollPlane face;
    if (cell == nullptr || !FirstFaceHolding(*view, *cell, point->x, point->z, &face)) {
        return false;
    }
    *height = faceHeight(face, point->x, point->y, point->z);
    PutNormal(face, normal);
    if (attribute != nullptr) {
        *attribute = static_cast<uint32_t>(face.attribute);
    }
    return true;
}

// Looks for the highest face that the point, raised by margin, is not behind; if there is none, it
// takes the face whose plane is vertically nearest and sets fallback. Take upward faces at heights
// 0 and 10. For y = 8 and margin 1 the raised point is at 9 and the answer is 0; with margin 3 it
// is at 11 and the answer is 10. For y = -2 and margin 1 it lies below both, and the nearest, 0,
// is returned with fallback true.
bool clGroundColl::chkPointHeightDifference(emGroundLayerId layer, stVector3 const* point,
                                            float margin, float* height, stVector3* normal,
                                            uint32_t* attribute, bool* fallback) {
    if (fallback != nullptr) {
        *fallback = false;
    }
    stGroundCollFile const* const view = Layer(sm_headlist, layer);
    // Without a layer, height keeps the caller's value. Past this point it is overwritten with the
    // start value of the search, so after a later false it holds -100000 and no ground height.
    if (view == nullptr) {
        return false;
    }
    *height = -100000.0f;
    stGroundColl const* const cell = findCell(*view, point->x, point->z);
    if (cell == nullptr) {
        return false;
    }
    float const x = point->x;
    float const z = point->z;
    float const raised = point->y + margin;
    bool taken = false;
    bool haveNearest = false;
    float nearestDistance = 1e12f;
    stGroundCollPlane chosen;
    stGroundCollPlane nearest;
    for (int32_t i = 0; i < cell->faceCount; ++i) {
        float bounds[4];
        if (!view->faceBounds(*cell, i, bounds) || !BoundsHold(bounds, x, z)) {
            continue;
        }
        stGroundCollPlane face;
        if (!view->face(*cell, i, &face) || !holds(face, x, z)) {
            continue;
        }
        float const h = faceHeight(face, x, raised, z);
        // Signed height of the raised point over the plane; a vertical face counts as touching.
        float const k = face.b != 0.0f
                            ? (face.a * x + face.c * z + face.d + face.b * raised) / face.b
                            : 0.0f;
        stVector3 const& v0 = face.vertex[0];
        // Distance of the raised point from the face, along the face normal. With normal (0, 1,
        // 0), a vertex at y = 10 and a raised y of 9 it is -1, so the point is behind the face.
        float const side =
            (x - v0.x) * face.a + (raised - v0.y) * face.b + (z - v0.z) * face.c;
        // Equal heights are accepted, so of two faces at the same height the later one gives the
        // normal and the attribute.
        if (side >= 0.0f && h >= *height) {
            *height = h;
            chosen = face;
            taken = true;
        } else if (std::fabs(k) <= nearestDistance) {
            nearestDistance = std::fabs(k);
            nearest = face;
            haveNearest = true;
        }
    }
    if (!taken && !haveNearest) {
        return false;
    }
    // The nearest face counts only when no face passed the side test, even if its plane was closer
    // than the chosen one.
    if (!taken) {
        chosen = nearest;
        *height = faceHeight(nearest, x, raised, z);
        if (fallback != nullptr) {
            *fallback = true;
        }
    }
    PutNormal(chosen, normal);
    if (attribute != nullptr) {
        *attribute = static_cast<uint32_t>(chosen.attribute);
    }
    return true;
}

// Decides on the first face whose bounds contain the point. If the point is then outside that
// triangle the answer is false and later faces are not tried, where chkPoint would go on
// searching.
bool clGroundColl::chkPoint2(emGroundLayerId layer, stVector3 const* point, float* height,
                             stVector3* normal) {
    stGroundCollFile const* const view = Layer(sm_headlist, layer);
    stGroundColl const* const cell = CellUnder(view, point->x, point->z);
    if (cell == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < cell->faceCount; ++i) {
        float bounds[4];
        if (!view->faceBounds(*cell, i, bounds) || !BoundsHold(bounds, point->x, point->z)) {
            continue;
        }
        stGroundCollPlane face;
        if (!view->face(*cell, i, &face) || !holds(face, point->x, point->z)) {
            return false;
        }
        *height = faceHeight(face, point->x, point->y, point->z);
        PutNormal(face, normal);
        return true;
    }
    return false;
}

bool clGroundColl::chkPointC(emGroundLayerId, stVector3 const*, float*, stVector3*) {
    return false;
}

// Fills out, which needs room for nine pointers, with the cells round (x, z), row by row: out[4]
// is the middle cell, out[0] the one at the lower x and z, out[5] the neighbour towards +x. Places
// outside the grid stay null.
void clGroundColl::getBlock(float x, float z, int layer, stGroundColl const** out) {
    for (int i = 0; i < 9; ++i) {
        out[i] = nullptr;
    }
    stGroundCollFile const* const view = Layer(sm_headlist, layer);
    if (view == nullptr) {
        return;
    }
    float const column = (x + view->offsetX) / view->cellSizeX;
    float const row = (z + view->offsetZ) / view->cellSizeZ;
    // Beyond one cell outside the grid no neighbour lies inside it.
    if (!(column > -2.0f && column < static_cast<float>(view->nx) + 1.0f) ||
        !(row > -2.0f && row < static_cast<float>(view->nz) + 1.0f)) {
        return;
    }
    // A point just outside still sees the border cells: a column of -1.5 becomes -1, whose
    // neighbour at dx = 1 is column 0.
    int64_t const ix = static_cast<int64_t>(column);
    int64_t const iz = static_cast<int64_t>(row);
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
            int64_t const cx = ix + dx;
            int64_t const cz = iz + dz;
            if (cx >= 0 && cz >= 0 && cx < view->nx && cz < view->nz) {
                out[(dz + 1) * 3 + (dx + 1)] =
                    &view->cells[static_cast<std::size_t>(cx + cz * view->nx)];
            }
        }
    }
}

// Returns the earlier value so that the caller can restore it.
float clGroundColl::setWallHigh(float high) {
    return std::exchange(sm_high_y, high);
}

// Hands the faces of the hit layer that have a negative attribute to the plane manager as
// triangles and returns how many. The result is -1 without a manager and 0 without a hit layer.
// Faces are taken cell by cell, so a face stored in two cells is handed over twice.
int clGroundColl::createWall() {
    clPlaneHitManager* const planes = clPlaneHitManager::getInstance();
    if (planes == nullptr) {
        return -1;
    }
    stGroundCollFile const* const view = sm_headlist[LAYER_HIT];
    if (view == nullptr) {
        return 0;
    }
    int added = 0;
    for (stGroundColl const& cell : view->cells) {
        for (int32_t i = 0; i < cell.faceCount; ++i) {
            stGroundCollPlane face;
            if (!view->face(cell, i, &face) || face.attribute >= 0) {
                continue;
            }
            clPlaneHitManager::stPlane plane;
            for (int j = 0; j < 3; ++j) {
                plane.vertex[j] = face.vertex[j];
            }
            plane.count = 3;
            planes->addPlane(plane);
            ++added;
        }
    }
    return added;
}

void clGroundColl::ReadGround(enGameCourseId course) {
    int const id = static_cast<int>(course);
    if (id < 1 || id > 4) {
        return;
    }
    for (char const* name : FILE_NAME[id - 1]) {
        std::ifstream probe(name, std::ios::binary);
    }
}

// Finds where two segments cross in the x-z plane; touching at an end counts, while parallel and
// zero-length segments do not. s / d and t / d are the fractions along the first and the second
// segment. For (0,0)-(4,0) and (1,-1)-(1,1), d = 8, s = 2 and t = 4, so they cross at x = 4 * 2 /
// 8 = 1, z = 0. The y of out is not written.
bool clGroundColl::chkLineCross_(float x0, float z0, float x1, float z1, float x2, float z2,
                                 float x3, float z3, stVector3* out) {
    if ((x0 == x1 && z0 == z1) || (x2 == x3 && z2 == z3)) {
        return false;
    }
    float const d = (x1 - x0) * (z3 - z2) - (x3 - x2) * (z1 - z0);
    if (d == 0.0f) {
        return false;
    }
    float const s = (x3 - x2) * (z0 - z2) - (z3 - z2) * (x0 - x2);
    float const t = (x1 - x0) * (z0 - z2) - (z1 - z0) * (x0 - x2);
    // Both fractions must lie in 0 to 1. Comparing s and t with d avoids a division, but the
    // comparisons turn round when d is negative.
    bool const cross = d > 0.0f ? (s >= 0.0f && s <= d && t >= 0.0f && t <= d)
                                : (s <= 0.0f && s >= d && t <= 0.0f && t >= d);
    if (!cross) {
        return false;
    }
    out->x = x0 + (x1 - x0) * s / d;
    out->z = z0 + (z1 - z0) * s / d;
    return true;
}

clGroundColl::clGroundColl(float x, float y, float z) {
    init(x, y, z);
}

// Both slots get the start position, but ground is looked up only for slot 0. The first
// setPosition moves on to slot 1 and so leaves slot 0 as the previous position, with its cell and
// face ready for chkWall.
void clGroundColl::init(float x, float y, float z) {
    m_wallNormal = {};
    m_wallHit = {};
    m_reflectPower = 0.0f;
    m_retVec = {};
    for (stSlot& slot : m_slot) {
        slot = stSlot{};
        slot.x = x;
        slot.y = y;
        slot.z = z;
    }
    m_current = 0;
    groundStep(m_slot[0], x, y, z);
}

// Moves a slot to (x, z) and sets its y to the ground there; without a face, y stays as given.
// When hasFace is false, slot.face may hold a face that was tried and rejected, so read it only
// after checking hasFace.
void clGroundColl::groundStep(stSlot& slot, float x, float y, float z) {
    slot.x = x;
    slot.y = y;
    slot.z = z;
    stGroundCollFile const* const view = sm_headlist[LAYER_HIT];
    slot.cell = CellUnder(view, x, z);
    slot.hasFace = slot.cell != nullptr && FirstFaceHolding(*view, *slot.cell, x, z, &slot.face);
    if (slot.hasFace) {
        slot.y = faceHeight(slot.face, x, y, z);
    }
    slot.onGround = slot.hasFace;
}

// The old current slot becomes the previous one and the older position is overwritten. Call it
// once per step, since chkWall and pushBack work on the movement between the two slots.
bool clGroundColl::setPosition(float x, float y, float z) {
    m_current = 1 - m_current;
    groundStep(cur(), x, y, z);
    return cur().onGround;
}

// Unlike groundStep, a miss here leaves the slot's position and face as they were and changes only
// cell and hasFace. The face is read into a local for that reason, and onGround is not updated.
void clGroundColl::chkGround_(float x, float y, float z) {
    stSlot& slot = cur();
    stGroundCollFile const* const view = sm_headlist[LAYER_HIT];
    slot.cell = CellUnder(view, x, z);
    stGroundCollPlane face;
    slot.hasFace = slot.cell != nullptr && FirstFaceHolding(*view, *slot.cell, x, z, &face);
    if (slot.hasFace) {
        slot.face = face;
        slot.x = x;
        slot.y = faceHeight(face, x, y, z);
        slot.z = z;
    }
}

// Bit j of wallEdges marks the edge from vertex j to the next one as a wall, so a mask of 5 means
// edges 0-1 and 2-0. The first marked edge that the line crosses wins, in index order and not by
// distance.
bool clGroundColl::chkPlaneWall_(stGroundCollPlane const* face, stLine const* line) {
    for (int j = 0; j < 3; ++j) {
        if ((face->wallEdges & (1u << j)) == 0) {
            continue;
        }
        stVector3 const& a = face->vertex[j];
        stVector3 const& b = face->vertex[(j + 1) % 3];
        stVector3 at;
        if (chkLineCross_(line->x0, line->z0, line->x1, line->z1, a.x, a.z, b.x, b.z, &at)) {
            float const nx = -(b.z - a.z);
            float const nz = b.x - a.x;
            // The normal is the edge turned by a quarter: an edge along +x gives (0, 0, 1). An
            // edge whose ends share x and z would have length 0 here, but chkLineCross_ has
            // already refused it.
            float const length = Length2(nx, nz);
            m_wallHit = {at.x, 0.0f, at.z};
            m_wallNormal = {nx / length, 0.0f, nz / length};
            return true;
        }
    }
    return false;
}

// Tests the movement against the block walls of one cell, which must belong to the installed hit
// layer because the walls are read through that view. The first wall crossed in file order sets
// m_wallHit and m_wallNormal; on false both keep their earlier values.
bool clGroundColl::chkBlockWall_(stGroundColl const* cell, stLine const* line) {
    stGroundCollFile const* const view = sm_headlist[LAYER_HIT];
    if (cell == nullptr || view == nullptr) {
        return false;
    }
    float const xMin = std::fmin(line->x0, line->x1);
    float const xMax = std::fmax(line->x0, line->x1);
    float const zMin = std::fmin(line->z0, line->z1);
    float const zMax = std::fmax(line->z0, line->z1);
    for (int32_t i = 0; i < cell->wallCount; ++i) {
        stGroundCollWall wall;
        if (!view->wall(*cell, i, &wall)) {
            continue;
        }
        // Skips walls whose box does not meet the box of the movement. Boxes that only touch go on
        // to the crossing test.
        if (!(wall.xMin <= xMax && wall.xMax >= xMin && wall.zMin <= zMax && wall.zMax >= zMin)) {
            continue;
        }
        stLine const& w = wall.line;
        stVector3 at;
        if (chkLineCross_(line->x0, line->z0, line->x1, line->z1, w.x0, w.z0, w.x1, w.z1, &at)) {
            float const nx = w.z0 - w.z1;
            float const nz = w.x1 - w.x0;
            float const length = Length2(nx, nz);
            m_wallHit = {at.x, 0.0f, at.z};
            m_wallNormal = {nx / length, 0.0f, nz / length};
            return true;
        }
    }
    return false;
}

bool clGroundColl::wallOfSlot(stSlot const& slot, stLine const& movement) {
    // The face's own wall edges are tried first; the cell's block walls count only when none of
    // those is crossed.
    if (slot.hasFace && slot.face.wallEdges != 0 && chkPlaneWall_(&slot.face, &movement)) {
        return true;
    }
    return chkBlockWall_(slot.cell, &movement);
}

// Tests the movement from the previous to the current position, first with the cell and face it
// started from. Only these two places are looked at, so the check relies on steps that do not skip
// a cell. Call it before pushBack or reflect, which use the hit point and normal it stores.
bool clGroundColl::chkWall() {
    stLine const movement{prev().x, prev().z, cur().x, cur().z};
    return wallOfSlot(prev(), movement) || wallOfSlot(cur(), movement);
}

// Puts the current position 2 units before the hit point, towards the previous position. Coming
// from (0, 0) to (10, 0) with a hit at (6, 0), the hit moves to (4, 0) and m_retVec becomes (-6,
// 0, 0). Without any movement there is no direction to push, so hit and return vector are cleared
// and the result is false. The hit point itself is moved, so a second call pushes from the new
// place.
bool clGroundColl::pushBack() {
    stSlot& now = cur();
    stSlot const& before = prev();
    float const vx = before.x - now.x;
    float const vz = before.z - now.z;
    float const length = Length2(vx, vz);
    if (length == 0.0f) {
        m_wallHit = {};
        m_retVec = {};
        return false;
    }
    m_wallHit.x += 2.0f * vx / length;
    m_wallHit.z += 2.0f * vz / length;
    // Has to be taken before groundStep, which overwrites the current x and z.
    m_retVec = {m_wallHit.x - now.x, 0.0f, m_wallHit.z - now.z};
    groundStep(now, m_wallHit.x, now.y, m_wallHit.z);
    // No ground at the pushed point: the current slot goes back to the previous position and no
    // correction is reported, though the result is still true.
    if (!now.hasFace) {
        m_retVec = {};
        groundStep(now, before.x, before.y, before.z);
    }
    return true;
}

bool clGroundColl::stop() {
    return pushBack() && cur().onGround;
}

// Mirrors the movement at the wall normal found by chkWall and returns its unit direction;
// m_reflectPower gets its length. For a step from (0, 0) to (3, 1) and normal (-1, 0), m = (-3,
// -1) and the product is 3, so r = (-3, 1): x turns round and z goes on. The sign of the normal
// does not matter, because it enters twice.
bool clGroundColl::reflect(stVector3* out) {
    float const mx = prev().x - cur().x;
    float const mz = prev().z - cur().z;
    float const nm = m_wallNormal.x * mx + m_wallNormal.z * mz;
    float const rx = 2.0f * nm * m_wallNormal.x - mx;
    float const rz = 2.0f * nm * m_wallNormal.z - mz;
    m_reflectPower = Length2(rx, rz);
    bool const reflected = m_reflectPower > 0.0f;
    if (reflected) {
        *out = {rx / m_reflectPower, 0.0f, rz / m_reflectPower};
    } else {
        *out = {};
    }
    // Comes last because it moves the current position from which the reflection is computed.
    pushBack();
    return reflected;
}

int clGroundColl::slide() {
    pushBack();
    // The wall direction is the normal turned by a quarter: normal (0, 0, 1) gives (-1, 0). The
    // point is then moved one unit along it.
    float const wx = -m_wallNormal.z;
    float const wz = m_wallNormal.x;
    float const along = (prev().x - cur().x) * wx + (prev().z - cur().z) * wz;
    float const sign = along > 0.0f ? 1.0f : -1.0f;
    groundStep(cur(), cur().x + sign * wx, cur().y, cur().z + sign * wz);
    // Without ground at the new point, chkWall may store another hit for the next pushBack to
    // start from. Otherwise that call starts from the point the first one left.
    if (!cur().hasFace) {
        chkWall();
    }
    if (!pushBack()) {
        return m_current;
    }
    return cur().onGround ? 1 : 0;
}

// Looks for a wall between two points, first among the planes of the plane manager and then, when
// those give no hit, in the hit layer's grid. In both cases the y of the hit is replaced by a
// ground height from layer. None of the four pointers may be null.
bool clGroundColl::chk2Point(emGroundLayerId layer, stVector3 const* from, stVector3 const* to,
                             stVector3* hit, stVector3* normal) {
    if (clPlaneHitManager const* const planes = clPlaneHitManager::getInstance()) {
        stVector3 const a{from->x, from->y + 1.0f, from->z};
        stVector3 const b{to->x, to->y + 1.0f, to->z};
        if (planes->chk(a, b, *hit, *normal)) {
            // A separate variable is needed: the height query writes its start value to the output
            // before it reads the y of the point, so passing the y of hit as both would spoil the
            // search.
            float height = hit->y;
            chkPointHeightDifference(layer, hit, 0.0f, &height, nullptr, nullptr, nullptr);
            hit->y = height;
            return true;
        }
    }
    // A temporary object plays the step: the constructor stores from as the first position and
    // setPosition makes it the previous one.
    clGroundColl mover(from->x, from->y, from->z);
    mover.setPosition(to->x, to->y, to->z);
    if (!mover.chkWall()) {
        return false;
    }
    // Moves the hit 2 units back towards from, so the reported point lies before the wall and not
    // on it.
    mover.pushBack();
    if (!mover.getFlag()) {
        return false;
    }
    *hit = {mover.m_wallHit.x, 0.0f, mover.m_wallHit.z};
    // The hit has y = 0 here, so the search starts from height 0 and not from the height of from
    // or to.
    float height = hit->y;
    chkPointHeightDifference(layer, hit, 0.0f, &height, nullptr, nullptr, nullptr);
    hit->y = height;
    *normal = mover.m_wallNormal;
    return true;
}
