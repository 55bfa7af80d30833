/*
 * Builds and draws a strip of road with a wall on either side around a car's current section.
 * Request records the place, and Disp has Fill turn the section rows into quads, draws them and
 * drops the request. All state is static, so a later Request replaces an earlier one, and the area
 * data must stay alive until Disp has run. Init has to create the primitive list first, or nothing
 * is filled or drawn.
 */
#include "Zevi/vxDispMesh.h"

#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxCSlit.h"
#include "draw/clDrawPrimitiveList.h"

#include <algorithm>
#include <cmath>

namespace vx {

CSlit const* CDispMesh::pSlit = nullptr;
SAreaData const* CDispMesh::pAreaData = nullptr;
int CDispMesh::nSectionCur = 0;
bool CDispMesh::bRequested = false;

namespace {

using stVector2 = clDrawPrimitiveList::stVector2;
using stVector3 = clDrawPrimitiveList::stVector3;

constexpr float DISPLAY = 0.01f;               // display units per mm
constexpr float UV_WIDTH = 0.0000166667f;      // 1 / 60000 mm of road width
stVector2 const vUVw[4] = {{0.023f, 1.0f}, {0.023f, 0.0f}, {0.012f, 0.0f}, {0.012f, 1.0f}};

stVector3 Point(geo::CVector3 const& v, float lift = 0.0f) {
    return {v.x * DISPLAY, (v.y + lift) * DISPLAY, v.z * DISPLAY};
}

float HalfWidth(SSectionData const& s) {
    // Half the texture span: a road 12000 mm wide gives 0.2, so u runs from 0.3 to 0.7. From 30000
    // mm on the full texture is used.
    return std::clamp(std::fabs(s.fRight - s.fLeft) * UV_WIDTH, 0.0f, 0.5f);
}

// The quads between two section rows of one area.
void Quad(clDrawPrimitiveList& list, SSectionData const& a, SSectionData const& b) {
    float const h = HalfWidth(a);
    float const k = HalfWidth(b);
    stVector3 const road[4] = {Point(a.GetV3Left()), Point(a.GetV3Right()), Point(b.GetV3Right()),
                               Point(b.GetV3Left())};
    stVector2 const uv[4] = {{0.5f - h, 1.0f}, {0.5f + h, 1.0f}, {0.5f + k, 0.0f}, {0.5f - k, 0.0f}};
    list.entryRoad(road, uv);
    stVector3 const left[4] = {Point(a.GetV3Left()), Point(b.GetV3Left()),
                               Point(b.GetV3Left(), CDispMesh::WALL_HEIGHT),
                               Point(a.GetV3Left(), CDispMesh::WALL_HEIGHT)};
    list.entryRoad(left, vUVw);
    // Starts from b where the left wall starts from a, so both walls wind the same way when seen
    // from the road.
    stVector3 const right[4] = {Point(b.GetV3Right()), Point(a.GetV3Right()),
                                Point(a.GetV3Right(), CDispMesh::WALL_HEIGHT),
                                Point(b.GetV3Right(), CDispMesh::WALL_HEIGHT)};
    list.entryRoad(right, vUVw);
}

// Row `index` counted from the area's first row into its neighbours: before row 0 from the end
// of the previous area, beyond the last from the start of the next one (or the second next).
SSectionData const* Row(SAreaData const* area, int index, bool second) {
    if (area == nullptr || area->pSection == nullptr) return nullptr;
    if (index < 0) {
        SAreaData const* const prev = area->pPrev;
        // Index -1 in front of an area of 50 sections is row 49 of that area; its row 50 is
        // skipped, being the place where row 0 lies.
        if (prev == nullptr || prev->pSection == nullptr || prev->nSection + index < 0) return nullptr;
        return &prev->pSection[prev->nSection + index];
    }
    // Row nSection is valid, so an area holds one row more than it has sections.
    if (index <= area->nSection) return &area->pSection[index];
    SAreaData const* const next = second ? area->pNext2 : area->pNext;
    // Continues at row 1 of the next area: with 50 sections, index 51 gives 1. Only the direct
    // neighbour is searched, and anything further yields null.
    int const i = index - area->nSection;
    if (next == nullptr || next->pSection == nullptr || i > next->nSection) return nullptr;
    return &next->pSection[i];
}

}  // namespace

void CDispMesh::Init() {
    // The pointer is not kept, because the other methods reach the list through getInstance and
    // End destroys it.
    if (clDrawPrimitiveList::getInstance() == nullptr) new clDrawPrimitiveList(CAPACITY);
}

void CDispMesh::End() {
    teSingleton<clDrawPrimitiveList>::destroyInstance();
}

void CDispMesh::Request(CSlit const& slit) {
    pSlit = &slit;
    pAreaData = slit.GetArea();
    nSectionCur = slit.nSectCur;
    bRequested = true;
}

bool CDispMesh::Fill() {
    clDrawPrimitiveList* const list = clDrawPrimitiveList::getInstance();
    // Returns before clearing, so a refused call leaves the list as it was.
    if (list == nullptr || !bRequested || pAreaData == nullptr) return false;
    list->clear();
    for (int j = nSectionCur - BEHIND; j < nSectionCur + AHEAD; ++j) {
        SSectionData const* const a = Row(pAreaData, j, false);
        SSectionData const* const b = Row(pAreaData, j + 1, false);
        // A missing row, as at an open end of the course, just leaves out its quad.
        if (a != nullptr && b != nullptr) Quad(*list, *a, *b);
        // Where the road splits at the area's end, the other branch too.
        if (j + 1 > pAreaData->nSection && pAreaData->pNext2 != nullptr) {
            // At j equal to nSection this is still the current area's last row, so both branches
            // start from the same edge.
            SSectionData const* const a2 = Row(pAreaData, j, true);
            SSectionData const* const b2 = Row(pAreaData, j + 1, true);
            if (a2 != nullptr && b2 != nullptr) Quad(*list, *a2, *b2);
        }
    }
    return true;
}

void CDispMesh::Disp() {
    if (!bRequested) return;
    bool const filled = Fill();
    // Cleared only after Fill, which tests the flag. A request is used up even if Fill fails, so
    // each frame needs its own.
    bRequested = false;
    if (filled) clDrawPrimitiveList::getInstance()->draw();
}

}  // namespace vx
