#pragma once

#include <memory>

class clSpriteAnime;

// The call-out of a whole mile passed (the race HUD starts it for 5 down to 1): appear, loop for
// three counted seconds, exit and hold.
class clRemainMile {
public:
    clRemainMile();
    ~clRemainMile();
    clRemainMile(clRemainMile const&) = delete;
    clRemainMile& operator=(clRemainMile const&) = delete;

    void SetAnime(int mode, int start, int count, int miles);
    void CancelAnime();
    void Update();
    void Draw();
    bool IsActive() const { return m_active; }
    clSpriteAnime* getAnime() const { return m_anime.get(); }

private:
    std::unique_ptr<clSpriteAnime> m_anime;
    bool m_active = false;
    float m_timer = 0.0f;  // s towards the next counted second
    int m_seconds = 0;     // seconds counted since the call-out started
    int m_miles = 0;
};
