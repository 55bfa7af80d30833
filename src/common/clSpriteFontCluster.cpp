/*
 * Builds numbered texts in place in a map, so references survive later insertions.
 */
#include "common/clSpriteFontCluster.h"

clSpriteFont& clSpriteFontCluster::operator[](int n) {
    return m_fonts.try_emplace(n, nullptr).first->second;
}

void clSpriteFontCluster::draw() {
    for (auto& entry : m_fonts) {
        entry.second.draw();
    }
}
