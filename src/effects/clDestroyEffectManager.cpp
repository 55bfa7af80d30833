/*
 * Runs the debris thrown out of broken roadside objects, together with a set of sprays, from pools
 * allocated once in the constructor. A request picks its tint from a colour table read at
 * construction, then takes idle bursts from the pool of its type; when none is idle, the request
 * is counted but shows nothing. Rubbish needs two calls in order: first the matrix the particles
 * start from, then the request itself. After that, the per-frame update and draw calls carry each
 * burst through to its end.
 */
#include "effects/clDestroyEffectManager.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "effects/clDestoryCup.h"
#include "effects/clDestoryLeaf.h"
#include "effects/clDestoryPaper.h"
#include "effects/clDestoryPet.h"
#include "effects/clDestoryTrash.h"
#include "effects/clEffectFfw.h"
#include "game/clGame.h"

namespace {

constexpr clVector4f WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr clVector4f BLACK{0.0f, 0.0f, 0.0f, 1.0f};
// Row layout of the colour sheet: shadow colours start at row 1, lit colours at row 4, both
// indexed by course - 1, so course 2 uses rows 2 and 5. Rows 8 to 27 give 20 colours, indexed from
// 0 by light.
constexpr int FIRST_LIT_ROW = 4;
constexpr int NEW_YORK_MAP_ROW = 7;
constexpr int FIRST_NEW_YORK_ROW = 8;
constexpr int LAST_ROW = 27;
constexpr int COURSE_NEW_YORK = 4;

// Cells 1 to 3 of a row; white unless all three are there.
clVector4f RowColor(clCSVObject const& sheet, int row) {
    clCSVObject::Row const& cells = sheet.getRow(static_cast<unsigned>(row));
    // Column 3 is the highest one read, so a row needs at least four cells; column 0 is not used
    // for the colour.
    if (cells.size() < 4) return WHITE;
    return clVector4f(sheet.getCellFloat(1, static_cast<unsigned>(row)), sheet.getCellFloat(2, static_cast<unsigned>(row)),
                      sheet.getCellFloat(3, static_cast<unsigned>(row)), 1.0f);
}

}  // namespace

char const* const clDestroyEffectManager::COLOR_FILE = "data/csv/break_object_light/destroy_pat.csv";

clDestroyEffectManager::clDestroyEffectManager(int /*course*/) {
    for (auto& spray : m_spray) spray = std::make_unique<clEffectFfw>();
    for (int j = 0; j < BURST_COUNT; ++j) {
        m_leaf[j] = std::make_unique<clDestoryLeaf>();
        m_paper[j] = std::make_unique<clDestoryPaper>();
        m_trash[j] = std::make_unique<clDestoryTrash>();
        m_pet[j] = std::make_unique<clDestoryPet>();
        m_cup[j] = std::make_unique<clDestoryCup>();
    }
    // Without a cache the sheet is read into a local object, which may go out of scope afterwards
    // because ReadColors keeps only copies of the colours.
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    if (cache != nullptr) {
        ReadColors(cache->LoadObject(COLOR_FILE));
    } else {
        clCSVObject const sheet(COLOR_FILE);
        ReadColors(&sheet);
    }
}

// Defined here because unique_ptr needs the complete effect types to delete them, and the includes
// above supply those.
clDestroyEffectManager::~clDestroyEffectManager() = default;

void clDestroyEffectManager::ReadColors(clCSVObject const* sheet) {
    // White goes in first, so a null or unopened sheet leaves usable colours; clearing the list
    // keeps a repeated read from appending to the old one.
    for (int i = 0; i < COURSE_COUNT; ++i) m_shadowColor[i] = m_litColor[i] = WHITE;
    m_newYorkMapColor = WHITE;
    m_newYorkLightColors.clear();
    if (sheet == nullptr || !sheet->isOpen()) return;
    for (int i = 0; i < COURSE_COUNT; ++i) {
        m_shadowColor[i] = RowColor(*sheet, 1 + i);
        m_litColor[i] = RowColor(*sheet, FIRST_LIT_ROW + i);
    }
    m_newYorkMapColor = RowColor(*sheet, NEW_YORK_MAP_ROW);
    for (int row = FIRST_NEW_YORK_ROW; row <= LAST_ROW; ++row) m_newYorkLightColors.push_back(RowColor(*sheet, row));
}

// A light index of -2 selects the shadow colour. For the first courses every other index gives the
// lit colour; in New York -1 falls back to the map colour, 0 takes sheet row 8, 19 takes row 27,
// and 20 or more gives white. Other courses get black.
clVector4f clDestroyEffectManager::ColorFor(int course, int lightIndex) const {
    bool const threeCities = course >= 1 && course <= COURSE_COUNT;
    if (lightIndex == -2) {
        if (threeCities) return m_shadowColor[course - 1];
        return course == COURSE_NEW_YORK ? m_newYorkMapColor : BLACK;
    }
    if (threeCities) return m_litColor[course - 1];
    if (course != COURSE_NEW_YORK) return BLACK;
    if (lightIndex < 0) return m_newYorkMapColor;
    if (lightIndex < static_cast<int>(m_newYorkLightColors.size())) {
        return m_newYorkLightColors[static_cast<std::size_t>(lightIndex)];
    }
    return WHITE;
}

void clDestroyEffectManager::SetEffect(int type, clVector3f position, clVector3f velocity, clMatrix44f const& matrix,
                                       int lightIndex) {
    // Counted before looking for an idle burst, so dropped requests are included.
    if (type >= 0 && type < DEBRIS_TYPE_COUNT) ++m_requests[type];
    clGame const* const game = clGame::getInstance();
    // With no game the course is 0, which ColorFor turns into black.
    clVector4f const color = ColorFor(game != nullptr ? game->m_course : 0, lightIndex);
    switch (type) {
        case DEBRIS_LEAVES:
            for (auto& leaf : m_leaf) {
                if (leaf->active) continue;
                leaf->Set(position, velocity, matrix, color, lightIndex);
                return;
            }
            return;
        case DEBRIS_PAPER:
            for (auto& paper : m_paper) {
                if (paper->active) continue;
                paper->Set(position, velocity, matrix, color, lightIndex);
                return;
            }
            return;
        case DEBRIS_RUBBISH: {
            int started = 0;
            // A generic lambda, since the three burst classes share no base type here.
            auto const start = [&](auto& burst) {
                if (burst.active) return;
                burst.Set(position, velocity, matrix, color, lightIndex);
                ++started;
            };
            // The count is tested between rounds, not inside one: with all idle, round 0 starts
            // one of each kind and the loop ends; if one of them is busy, round 0 starts two and
            // round 1 can add up to three more.
            for (int j = 0; j < BURST_COUNT && started < 3; ++j) {
                start(*m_trash[j]);
                start(*m_pet[j]);
                start(*m_cup[j]);
            }
            return;
        }
        default: return;
    }
}

// Call before SetEffect for rubbish, because bursts ignore a new matrix while emitting. The walk
// must stay the same as the one there, so that the bursts given the matrix are those started next.
void clDestroyEffectManager::SetRubbishMatrix(clMatrix44f const& matrix) {
    int handed = 0;
    auto const hand = [&](auto& burst) {
        if (burst.active) return;
        burst.SetMat(matrix);
        ++handed;
    };
    for (int j = 0; j < BURST_COUNT && handed < 3; ++j) {
        hand(*m_trash[j]);
        hand(*m_pet[j]);
        hand(*m_cup[j]);
    }
}

void clDestroyEffectManager::Update(int /*linePoint*/, clVector3f const& /*viewDirection*/) {
    for (auto& spray : m_spray) spray->Update();
    // Idle bursts are updated too, since particles can outlive the emission that made them.
    for (int j = 0; j < BURST_COUNT; ++j) {
        m_leaf[j]->Update();
        m_paper[j]->Update();
        m_trash[j]->Update();
        m_pet[j]->Update();
        m_cup[j]->Update();
    }
}

void clDestroyEffectManager::Draw() {
    for (auto& spray : m_spray) {
        spray->Draw();
        spray->ParticleDraw();
    }
    auto const draw = [](auto& burst) {
        // The live count is passed along with the flag because a burst that has stopped emitting
        // may still have particles in the air.
        if (BurstDrawn(burst.active, burst.GetBurst().CountLive())) burst.Draw();
    };
    for (int j = 0; j < BURST_COUNT; ++j) {
        draw(*m_leaf[j]);
        draw(*m_paper[j]);
        draw(*m_trash[j]);
        draw(*m_pet[j]);
        draw(*m_cup[j]);
    }
}

void clDestroyEffectManager::SetSprayDrawEnable(bool on) {
    for (auto& spray : m_spray) spray->drawEnable = on;
}

// True only if both of the first two sprays are on.
bool clDestroyEffectManager::IsSprayDrawEnable() const { return m_spray[0]->drawEnable && m_spray[1]->drawEnable; }

int clDestroyEffectManager::GetRequestCount(int type) const {
    return type >= 0 && type < DEBRIS_TYPE_COUNT ? m_requests[type] : 0;
}

clEffectFfw& clDestroyEffectManager::GetSpray(int i) { return *m_spray[Clamp(i, SPRAY_COUNT)]; }
clDestoryLeaf& clDestroyEffectManager::GetLeaf(int j) { return *m_leaf[Slot(j)]; }
clDestoryPaper& clDestroyEffectManager::GetPaper(int j) { return *m_paper[Slot(j)]; }
clDestoryTrash& clDestroyEffectManager::GetTrash(int j) { return *m_trash[Slot(j)]; }
clDestoryPet& clDestroyEffectManager::GetPet(int j) { return *m_pet[Slot(j)]; }
clDestoryCup& clDestroyEffectManager::GetCup(int j) { return *m_cup[Slot(j)]; }
