/*
 * Shows one of four pictures for the found count, loading sprites again only when the clamped
 * index changes.
 */
#include "seq/attract/clLinkCountBadge.h"

#include "seq/attract/AttractPage.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::array<int, 4> FOUND_IMAGES = {448, 449, 450, 451};

int FoundIndex(int const found) {
    // A count of 1 gives 0 and 4 gives 3; 0 and 7 clamp to 0 and 3, keeping table lookups in
    // range.
    return std::clamp(found - 1, 0, 3);
}

}  // namespace

int clLinkCountBadge::Image(int const found) {
    return FOUND_IMAGES[static_cast<std::size_t>(FoundIndex(found))];
}

void clLinkCountBadge::Load() {
    m_anime.freeSprite();
    m_anime.setAnime(ANIME, ANM_HOLD, 0, FRAMES, 1);
    ShowIndex(FoundIndex(nsAttractPage::FoundCount()));
}

void clLinkCountBadge::Update() {
    int const index = FoundIndex(nsAttractPage::FoundCount());
    if (index != m_index) {
        // The old sprites are freed before ShowIndex sets another replacement and loads again.
        m_anime.freeSprite();
        ShowIndex(index);
    }
    m_anime.update();
}

void clLinkCountBadge::Draw() {
    m_anime.draw();
}

void clLinkCountBadge::Free() {
    m_anime.freeSprite();
}

void clLinkCountBadge::ShowIndex(int const index) {
    m_index = index;
    m_anime.setImageReplace(IMAGE, FOUND_IMAGES[static_cast<std::size_t>(index)]);
    m_anime.loadSprite();
}
