#pragma once

#include "common/clSpriteAnime.h"

#include <map>

// A numbered collection of animations updated and drawn together, in ascending number order.
class clSpriteAnimeCluster {
public:
    clSpriteAnimeCluster() = default;
    clSpriteAnimeCluster(clSpriteAnimeCluster const&) = delete;
    clSpriteAnimeCluster& operator=(clSpriteAnimeCluster const&) = delete;

    // Animation n, made on first use on the default sprite manager.
    clSpriteAnime& operator[](int n);
    void update();
    void draw();
    // Destroys the animations (without releasing their images: freeSprite them first).
    void clear();
    void clear(int n);
    int size() const { return static_cast<int>(m_animes.size()); }

private:
    std::map<int, clSpriteAnime> m_animes;
};
