/*
 * Keeps one slot highlighted across the dot row and the icons. The constructor puts each icon's
 * animation in the place of a dot picture in the row's animation, and Change then moves both
 * together, with m_slot remembering which icon to shrink next time. For the entrance the caller
 * runs AppearFirst, polls CheckAppearFirstEnd and then calls SetFirstLoop, with Update running
 * each frame.
 */
#include "seq/util/menu/car_select/clCarIconManager.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/car_select/clCarIcon.h"
#include "seq/util/menu/car_select/clCarIconDot.h"

using namespace nsCarSelect;

namespace {

constexpr float SELECTED_DEPTH = 0.01f;  // the layer draws larger depths first
constexpr float OTHER_DEPTH = 0.1f;

}  // namespace

clCarIconManager::clCarIconManager() : m_dot_row(std::make_unique<clCarIconDot>()) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (images != nullptr) {
        images->load(ICON_SMALL);
        images->load(ICON_LARGE);
    }
    for (int k = 0; k < SLOT_COUNT; ++k) {
        if (images != nullptr) {
            images->load(icon_l_after[k]);
            images->load(icon_s_after[k]);
        }
        auto& icon = m_icons[static_cast<std::size_t>(k)];
        icon = std::make_unique<clCarIcon>(k);
        m_dot_row->getAnime()->setImageReplace(img_dot_id[k], icon->getAnime());
        icon->getAnime()->setImageReplace(ICON_SMALL, icon_s_after[k]);
        icon->getAnime()->setImageReplace(ICON_LARGE, icon_l_after[k]);
    }
}

clCarIconManager::~clCarIconManager() {
    for (auto& icon : m_icons) {
        icon.reset();
    }
    m_dot_row.reset();
}

void clCarIconManager::ReplaceTuneIcon(int const slot) {
    if (slot < 0 || slot >= SLOT_COUNT) return;
    clSpriteAnime* const anime = GetIcon(slot)->getAnime();
    anime->setImageReplace(ICON_SMALL, icon_tune_s_car[slot]);
    anime->setImageReplace(ICON_LARGE, icon_tune_l_car[slot]);
}

void clCarIconManager::Change(int const slot) {
    if (slot < 0 || slot >= SLOT_COUNT) return;  // the row has no such slot
    m_dot_row->Change(slot);
    // The old icon is deselected before the new one is selected, so that a call with the current
    // slot still ends selected. From slot 3, Change(5) shrinks icon 3 and enlarges icon 5; a
    // second Change(5) replays the enlargement.
    GetIcon(m_slot)->Change(0);
    GetIcon(slot)->Change(1);
    m_slot = slot;
    // The end slots lose their outward arrow for good once selected.
    if (slot == 0) {
        GetIcon(0)->getAnime()->setImageReplace(CURSOR_LEFT, 1);
    } else if (slot == SLOT_COUNT - 1) {
        GetIcon(SLOT_COUNT - 1)->getAnime()->setImageReplace(CURSOR_RIGHT, 1);
    }
}

void clCarIconManager::AppearFirst() { GetIcon(FIRST_SLOT)->AppearFirst(); }

// Starts the same loop that clCarIcon::Update picks for a selected icon. Called before the
// entrance has ended, it would cut that short.
void clCarIconManager::SetFirstLoop() { GetIcon(FIRST_SLOT)->getAnime()->setAnime(ANIME_ICON, ANM_LOOP, 75, 120, 1); }

bool clCarIconManager::CheckAppearFirstEnd() const {
    clCarIcon const* const icon = GetIcon(FIRST_SLOT);
    return icon != nullptr && icon->getAnime()->isBound();
}

// Asks the dot row only: a backward step is set to 10 frames there and to 15 in the icons, so they
// may still be moving.
bool clCarIconManager::CheckAnimeEnd() const { return m_dot_row->getAnime()->isBound(); }

void clCarIconManager::Decide() {
    for (auto& icon : m_icons) {
        icon->Decide();
    }
}

void clCarIconManager::Update() {
    m_dot_row->Update();
    for (auto& icon : m_icons) {
        icon->Update();
    }
}

void clCarIconManager::Draw() {
    m_dot_row->Draw();
    for (int k = 0; k < SLOT_COUNT; ++k) {
        clCarIcon* const icon = GetIcon(k);
        if (icon != nullptr) {
            // Set at each draw because m_slot moves; the selected icon comes last in depth and so
            // lies over its neighbours.
            icon->getAnime()->setZ(k == m_slot ? SELECTED_DEPTH : OTHER_DEPTH);
            icon->Draw();
        }
    }
}
