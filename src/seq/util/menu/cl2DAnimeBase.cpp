/*
 * Owns the player and the private sprite manager that widgets build on. A widget drawing its own
 * batch attaches the player once, then calls DrawOwnBatch each frame.
 */
#include "seq/util/menu/cl2DAnimeBase.h"

#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"

cl2DAnimeBase::cl2DAnimeBase()
    : m_sprite_manager(std::make_unique<clSpriteManager>(SPRITE_ENTRIES)),
      m_anime(std::make_unique<clSpriteAnime>()) {}

cl2DAnimeBase::~cl2DAnimeBase() {
    // Members go in reverse declaration order: the player first, then its possible manager.
    m_anime.reset();
    m_sprite_manager.reset();
}

void cl2DAnimeBase::AttachOwnBatch() {
    m_anime->setSpriteManager(m_sprite_manager.get());
}

void cl2DAnimeBase::DrawOwnBatch(bool const drawNow) {
    m_sprite_manager->begin();
    m_anime->draw();
    m_sprite_manager->end();
    // Without drawNow the batch only waits in the manager until the owner draws it.
    if (drawNow) {
        m_sprite_manager->draw(0, 0, 0, 0);
    }
}
