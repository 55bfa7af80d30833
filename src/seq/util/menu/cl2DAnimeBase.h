#pragma once

#include "common/clSpriteAnimeDummyBox.h"

#include <memory>

class clSpriteAnime;
class clSpriteManager;

// The base of every animated 2-D widget of the menus, the race HUD and the attract overlay: one
// animation player, a private sprite manager for widgets that draw as a batch of their own, a dummy
// box that records where a placeholder element sits, and the few numbers that say which part of
// the animation plays. Owners drive a widget through the six operations below, once per frame,
// on the fiber of the screen that owns it; the base operations do nothing.
//
// A widget's own destructor releases what loadSprite took (freeSprite of m_anime); the base then
// deletes the player and, after it, the sprite manager the player may be attached to.
class cl2DAnimeBase {
public:
    static constexpr int SPRITE_ENTRIES = 32;

    cl2DAnimeBase();
    virtual ~cl2DAnimeBase();
    cl2DAnimeBase(cl2DAnimeBase const&) = delete;
    cl2DAnimeBase& operator=(cl2DAnimeBase const&) = delete;

    virtual void Restart() {}
    virtual void AppearFirst() {}
    virtual void Decide() {}
    virtual void Change(int) {}
    virtual void Update() {}
    virtual void Draw() {}

    clSpriteAnime* getAnime() const { return m_anime.get(); }
    clSpriteManager* getSpriteManager() const { return m_sprite_manager.get(); }

    // Declared in this order so that the player goes before the manager it may be attached to.
    std::unique_ptr<clSpriteManager> m_sprite_manager;
    std::unique_ptr<clSpriteAnime> m_anime;  // enters the sequence layer unless a widget attaches it
    clSpriteAnimeDummyBox m_dummy_box;
    bool m_is_change = false;  // a transition started by Change plays; Update starts the follow-up
    bool m_is_decide = false;  // confirmed; live displays stop refreshing
    bool m_is_appear = false;  // the owner has started the appear segment itself
    int m_state = 1;           // the widget's selection or level; 1 where it needs none

protected:
    // The own-batch variant: after loadSprite the player enters its sprites into the private manager.
    void AttachOwnBatch();
    // The own-batch variant's draw: the player's sprites go into the private manager as one batch.
    void DrawOwnBatch(bool drawNow);
};
