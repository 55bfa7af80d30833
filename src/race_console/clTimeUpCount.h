#pragma once

#include <memory>

class clSpriteAnime;

// The HUD's rest time in whole seconds, then the time-up animation and its loop.
class clTimeUpCount {
public:
    clTimeUpCount();
    ~clTimeUpCount();
    clTimeUpCount(clTimeUpCount const&) = delete;
    clTimeUpCount& operator=(clTimeUpCount const&) = delete;

    // Called only when the whole seconds change, so a countdown passes every value: the leading
    // digit is blanked on the way past 99 and 9.
    void SetTime(int seconds);
    void TimeUp();
    void SetAnime(int mode, int start, int count);
    void Update();
    void Draw();
    clSpriteAnime* getAnime() const { return m_anime.get(); }

private:
    std::unique_ptr<clSpriteAnime> m_anime;
    bool m_time_up = false;
};
