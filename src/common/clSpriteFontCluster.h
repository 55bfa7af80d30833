#pragma once

#include "common/clSpriteFont.h"

#include <map>

// A numbered collection of texts drawn together, in ascending number order.
class clSpriteFontCluster {
public:
    clSpriteFontCluster() = default;
    clSpriteFontCluster(clSpriteFontCluster const&) = delete;
    clSpriteFontCluster& operator=(clSpriteFontCluster const&) = delete;

    // Text n, made on first use on the default sprite manager.
    clSpriteFont& operator[](int n);
    void update() {}
    void draw();
    void clear() { m_fonts.clear(); }
    void clear(int n) { m_fonts.erase(n); }
    int size() const { return static_cast<int>(m_fonts.size()); }

private:
    std::map<int, clSpriteFont> m_fonts;
};
