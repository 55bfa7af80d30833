#pragma once

#include <memory>

class clSpriteAnime;

// The finish banner: hidden until the goal, then played once and held.
class clRaceFinish {
public:
    clRaceFinish();
    ~clRaceFinish();
    clRaceFinish(clRaceFinish const&) = delete;
    clRaceFinish& operator=(clRaceFinish const&) = delete;

    void Goal();
    void Update();
    void Draw();
    clSpriteAnime* getAnime() const { return m_anime.get(); }

private:
    std::unique_ptr<clSpriteAnime> m_anime;
};
