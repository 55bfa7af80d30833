#pragma once

#include "race_console/RaceConsoleTables.h"

#include <array>
#include <memory>

class clNitro;
class clSpriteAnime;

// The HUD's nitro gauge: the frame, one widget per shot (one shot, three for a PIN player) and a
// flame over the shot that burns. Each shot burns once; the last one still in stock burns next.
class clNitroManager {
public:
    clNitroManager();
    ~clNitroManager();
    clNitroManager(clNitroManager const&) = delete;
    clNitroManager& operator=(clNitroManager const&) = delete;

    void StartNitro();
    void EndNitro();
    void Goal();
    void Update();
    void Draw();

    int GetNitroCount() const { return m_nitro_count; }
    int GetNitroRemain() const { return m_nitro_remain; }
    clNitro* GetNitro(int shot) const;
    clSpriteAnime* getLayout() const { return m_layout_anime.get(); }
    clSpriteAnime* getFire() const { return m_fire_anime.get(); }

    // The configured count held to the shots the gauge has.
    static int ShotCount(int configured);

private:
    std::unique_ptr<clSpriteAnime> m_layout_anime;
    std::unique_ptr<clSpriteAnime> m_fire_anime;
    std::array<std::unique_ptr<clNitro>, nsRaceConsole::NITRO_SHOTS> m_nitro;
    int m_nitro_count = 1;   // 1..3
    int m_nitro_remain = 1;  // shots not yet used
    bool m_appeared = false;
    bool m_nitro_on = false;  // the nitro-on byte the frame last followed
    bool m_goal = false;
};
