/*
 * Keeps a list of steam emitters, fades each one by whether the own car's outline covers it, and
 * draws it with one of three shared plume models. The constructor fills the list from named nodes
 * of the placement models, on New York only. Each frame Update decides visibility and intensity,
 * and Draw reads those results, so Update has to run first. Both stop at the same Active test,
 * which leaves the emitters' state frozen while the own car is elsewhere.
 */
#include "effects/clStageSteamer.h"

#include "common/Rand.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/EffectVectors.h"
#include "effects/clEffectManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace nsEffectVectors;

char const* const clStageSteamer::PLUME_MODEL[3] = {
    "data/model/effect/steamer/ef_steamer_uv01.bin",
    "data/model/effect/steamer/ef_steamer_uv02.bin",
    "data/model/effect/steamer/ef_steamer_uv03.bin",
};
char const* const clStageSteamer::AREA_MODEL[2] = {
    "data/model/effect/steamer/area4_ef_null.bin",
    "data/model/effect/steamer/area5_ef_null.bin",
};
char const* const clStageSteamer::AREA_NODE[2] = {"area4_ef_%d", "area5_ef_%d"};

namespace {

constexpr int COURSE_NEWYORK = 4;

struct stSpare {
    clVector3f position;
    bool inUse = false;
};

clGame const* Game() { return clGame::getInstance(); }

clMatrix44f CameraWorld() {
    clEffectManager const* const effects = clEffectManager::getInstance();
    return (effects != nullptr ? effects->GetViewMatrix() : clMatrix44f::Identity()).inverse();
}

// True when p lies on the inner side of every edge of the outline's first `count` points; a
// point on the inner side of none keeps its state (`changed` false).
bool Covered(float const (*outline)[3], int count, clVector3f const& p, bool& changed) {
    // Only x and z count; height is ignored. The outline must be convex and wound so that inside
    // gives negative products. For the (x, z) corners (0,0), (0,2), (2,2), (2,0), the point (1,1)
    // is inner to all 4 edges and covered, while (3,1) is inner to 3 and uncovered. An outline
    // collapsed to one point gives only zero products, so the old state stays.
    int inner = 0;
    for (int i = 0; i < count; ++i) {
        float const* a = outline[i];
        float const* b = outline[(i + 1) % count];
        if ((b[0] - a[0]) * (p.z - a[2]) - (b[2] - a[2]) * (p.x - a[0]) < 0.0f) ++inner;
    }
    changed = inner > 0;
    return inner == count;
}

}  // namespace

struct clStageSteamer::stPimpl {
    std::array<std::unique_ptr<clDrawObject>, 3> plumeModels;
    clMatrix44f scratch = clMatrix44f::Identity();
    std::array<stSpare, SPARE_SLOTS> spares{};
    std::vector<stSteParam> emitters;
};

// The plume models are loaded on every course, the placement models only on New York. Their
// positions are copied into the emitters here; afterwards the first placement model still matters,
// because Active tests it for null.
clStageSteamer::clStageSteamer() : m_pimpl(std::make_unique<stPimpl>()) {
    for (int k = 0; k < 3; ++k) {
        m_pimpl->plumeModels[k] = std::make_unique<clDrawObject>(PLUME_MODEL[k], true, false, false, enCourseId(0));
    }
    clGame const* const game = Game();
    if (game == nullptr || game->m_course != COURSE_NEWYORK) return;
    for (int k = 0; k < 2; ++k) {
        m_areaModels[k] = std::make_unique<clDrawObject>(AREA_MODEL[k], false, true, false, enCourseId(0));
        clDrawObject const& area = *m_areaModels[k];
        NodeLookup const find = [&area](std::string const& name, clVector3f& position) {
            clDrawNode const* const node = area.getNamedNode2(name.c_str());
            if (node == nullptr) return false;
            position = Row(*node->getMatrix(), 3);
            return true;
        };
        CollectEmitters(AREA_NODE[k], find, m_pimpl->emitters);
    }
}

clStageSteamer::~clStageSteamer() {
    for (auto& area : m_areaModels) area.reset();
    m_pimpl->emitters.clear();
    for (auto& plume : m_pimpl->plumeModels) plume.reset();
}

void clStageSteamer::CollectEmitters(char const* format, NodeLookup const& find, std::vector<stSteParam>& out) {
    for (int n = 1;; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        stSteParam emitter;
        // Numbering must be contiguous from 1: with nodes 1, 2 and 4 present, the search ends at 3
        // and node 4 gets no plume.
        if (!find(name, emitter.position)) return;
        emitter.variant = Rand::Get(0, 3);
        out.push_back(emitter);
    }
}

std::vector<clStageSteamer::stSteParam> const& clStageSteamer::GetEmitters() const { return m_pimpl->emitters; }
std::vector<clStageSteamer::stSteParam>& clStageSteamer::Emitters() { return m_pimpl->emitters; }

bool clStageSteamer::Active() const {
    clGame const* const game = Game();
    clLineManager const* const line = clLineManager::getInstance();
    if (m_areaModels[0] == nullptr || game == nullptr || line == nullptr || game->m_course != COURSE_NEWYORK) {
        return false;
    }
    // The own car may have no line point, which counts as inactive. Both ends of the range are
    // included, so points 20 and 50 still steam.
    clLineManager::stPoint const* const own = line->GetPointData(game->OwnEntry());
    return own != nullptr && own->m_point >= FIRST_POINT && own->m_point <= LAST_POINT;
}

void clStageSteamer::Update() {
    if (!Active()) return;
    Move();
    // Emitters of one variant share a model, so each model is updated once here and not once per
    // emitter.
    for (auto& plume : m_pimpl->plumeModels) plume->update();
}

void clStageSteamer::Move() {
    clGame const* const game = Game();
    if (game == nullptr) return;
    SInfoCarHit hit;
    if (!game->m_car_param.GetSInfoCarHit(static_cast<enGameEntry>(game->OwnEntry()), &hit)) return;
    // Only the record's own points: the zeroed padding would pull the origin into the outline.
    int const points = std::clamp(static_cast<int>(hit.nOutline), 0, 8);
    clMatrix44f const camera = CameraWorld();
    clVector3f const c = Row(camera, 3);
    clVector3f const k = Row(camera, 2);
    float const kLength = Length(k);
    float const kx = kLength != 0.0f ? k.x / kLength : k.x;
    float const kz = kLength != 0.0f ? k.z / kLength : k.z;
    for (stSteParam& e : m_pimpl->emitters) {
        clVector3f d = Minus(c, e.position);
        float const dist = Length(d);
        if (dist != 0.0f) d = Times(d, 1.0f / dist);
        // d points from the emitter to the camera and k backward, so a negative horizontal product
        // means the vent is behind the camera. Height plays no part in the product, but it does
        // count in the distance.
        e.inView = !(d.x * kx + d.z * kz < 0.0f || dist > VIEW_DISTANCE);
        // Vents out of view keep their covered flag and intensity, and resume from there when seen
        // again.
        if (!e.inView) continue;
        if (points >= 3) {
            bool changed = false;
            bool const covered = Covered(hit.vOutline, points, e.position, changed);
            if (changed) e.covered = covered;
        } else {
            e.covered = false;  // no outline to stand on
        }
        // One step is 0.01 per call, so a full fade takes about 100 calls. A car that leaves
        // halfway turns the fade round from the current value without a jump.
        e.intensity = std::clamp(e.intensity + (e.covered ? -0.01f : 0.01f), 0.0f, 1.0f);
    }
}

clMatrix44f clStageSteamer::PlumeMatrix(stSteParam const& emitter, clVector3f const& back) {
    float const h = std::sqrt(back.x * back.x + back.z * back.z);
    // For a backward axis of (0, 0, 1) this gives x = (1, 0, 0) and z = (0, 0, -1). When the
    // camera looks straight up or down h is 0; the factor 1 avoids the division, and both
    // horizontal rows become zero, leaving the plume without width.
    float const inv = h != 0.0f ? 1.0f / h : 1.0f;
    clVector3f const x(back.z * inv, 0.0f, -back.x * inv);
    clVector3f const z(-back.x * inv, 0.0f, -back.z * inv);
    clVector3f const s = emitter.scale;
    return RowsMatrix(Times(x, s.x), clVector3f(0.0f, s.y, 0.0f), Times(z, s.z), emitter.position);
}

void clStageSteamer::Draw() {
    if (!Active()) return;
    clVector3f const back = Normalised(Row(CameraWorld(), 2));
    for (stSteParam const& e : m_pimpl->emitters) {
        // The variant indexes the three plume models, so values outside 0..2 are skipped before
        // the access.
        if (!e.inView || e.variant < 0 || e.variant > 2) continue;
        clDrawObject& plume = *m_pimpl->plumeModels[static_cast<std::size_t>(e.variant)];
        // Matrix and alpha belong to the shared model and must be set again right before each
        // draw, or the plume would take those of the previous emitter.
        m_pimpl->scratch = PlumeMatrix(e, back);
        *plume.getMatrix() = m_pimpl->scratch;
        plume.alpha = e.intensity;
        plume.draw(false, true, true);
    }
}

// Takes the first free spare slot; with all seven in use the position is dropped.
void clStageSteamer::Set(clVector3f position) {
    for (stSpare& spare : m_pimpl->spares) {
        if (spare.inUse) continue;
        spare.position = position;
        spare.inUse = true;
        return;
    }
}

int clStageSteamer::SpareSlotsInUse() const {
    return static_cast<int>(std::count_if(m_pimpl->spares.begin(), m_pimpl->spares.end(),
                                          [](stSpare const& s) { return s.inUse; }));
}
