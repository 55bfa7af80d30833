/*
 * Finds the map materials that show a given board texture and shifts their texture matrix as laps
 * are counted. Collect must run before the first Update, since materials added later miss the
 * steps already made. The pointers are kept, so the map objects must outlive their use here.
 */
#include "effects/clStartGate.h"

#include "draw/clDrawMaterial.h"
#include "draw/clDrawMaterialEx.h"
#include "draw/clDrawObject.h"
#include "draw/clMMTEXCTRL.h"

#include <cstring>

namespace MapOther {

namespace {

bool ShowsBoard(clDrawMaterial const& material, char const* board) {
    int const slot = material.textureSlot[clDrawMaterial::SLOT_DIFFUSE];
    if ((material.flags & clDrawMaterial::FLAG_SCROLL) == 0 || mm_control_texture == nullptr || slot < 0 ||
        slot >= clMMTEXCTRL::SLOT_COUNT) {
        return false;
    }
    clMMTEXCTRL const& entry = mm_control_texture[slot];
    return entry.glName >= 1 && entry.refCount >= 1 && std::strcmp(entry.name, board) == 0;
}

}  // namespace

// Appends without clearing or checking for duplicates: a material collected twice would move two
// steps per lap.
void clStartGate::Collect(clDrawObject* const* objects, unsigned count, char const* board) {
    for (unsigned i = 0; i < count; ++i) {
        if (objects[i] == nullptr) {
            continue;
        }
        for (int m = 0; clDrawMaterial* const material = objects[i]->getMaterial(m); ++m) {
            if (ShowsBoard(*material, board)) {
                if (auto* const scrolling = dynamic_cast<clDrawMaterialEx*>(material)) {
                    m_materials.push_back(scrolling);
                }
            }
        }
    }
}

void clStartGate::Update(int32_t lap, bool halfLap) {
    // Makes at most one step per call. When lap becomes 1, the first call with halfLap set adds
    // -0.313 and raises m_lap to 1, so later calls do nothing until lap 2. A jump of two laps is
    // caught up over two calls.
    if (m_lap < lap && halfLap) {
        for (clDrawMaterialEx* const material : m_materials) {
            material->textureMatrix[12] += m_step;
        }
        ++m_lap;
    }
}

}  // namespace MapOther
