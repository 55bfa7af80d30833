/*
 * Keeps the animations in an ordered map and passes update, draw and removal on to them.
 */
#include "common/clSpriteAnimeCluster.h"

clSpriteAnime& clSpriteAnimeCluster::operator[](int n) {
    // Built in place, since an animation cannot be copied.
    return m_animes.try_emplace(n, nullptr).first->second;
}

void clSpriteAnimeCluster::update() {
    for (auto& entry : m_animes) {
        entry.second.update();
    }
}

void clSpriteAnimeCluster::draw() {
    for (auto& entry : m_animes) {
        entry.second.draw();
    }
}

void clSpriteAnimeCluster::clear() {
    m_animes.clear();
}

void clSpriteAnimeCluster::clear(int n) {
    m_animes.erase(n);
}
