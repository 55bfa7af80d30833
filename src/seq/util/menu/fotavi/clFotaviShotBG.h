#pragma once

#include <memory>

class clSpriteAnime;
class clSpriteManager;

// The photo-shot screen's background with its countdown digit, stepped down once a second from
// the start value of the 2-D tuning sheet; drawn as a batch of its own. Owned by the photo-shot
// screen, on its fiber.
class clFotaviShotBG {
public:
    static constexpr int SPRITE_ENTRIES = 16;
    static constexpr int ANIME = 91;
    static constexpr int DIGIT_PLACEHOLDER = 440;
    static constexpr int count_list[10] = {437, 438, 439, 440, 441, 442, 443, 444, 445, 446};
    static constexpr char const TABLE_PATH[] = "data/csv/adjust_2d/menu_param.csv";

    clFotaviShotBG();
    ~clFotaviShotBG();
    clFotaviShotBG(clFotaviShotBG const&) = delete;
    clFotaviShotBG& operator=(clFotaviShotBG const&) = delete;

    void SetCountStart() { m_started = true; }
    void Update();
    // A whole second has passed since the start or the last step.
    bool CheckCountTime() const;
    // Steps the digit down by one; only while it is above 0.
    void DownOneCount();
    int GetCount() const { return m_count; }
    bool CheckAnimeEnd() const;
    void SetAnime(int mode, int start, int count);
    void Draw();
    void DrawSpriteManager();

    clSpriteAnime* getAnime() const { return m_anime.get(); }
    clSpriteManager* getSpriteManager() const { return m_sprite_manager.get(); }

private:
    std::unique_ptr<clSpriteManager> m_sprite_manager;
    std::unique_ptr<clSpriteAnime> m_anime;  // attached to m_sprite_manager
    float m_elapsed = 0.0f;  // s since the countdown started or stepped
    int m_count = 0;         // the digit shown
    bool m_started = false;
};
