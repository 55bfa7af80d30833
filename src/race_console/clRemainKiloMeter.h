#pragma once

#include <memory>

class clSpriteAnime;

// The call-out of every whole kilometre passed, with the distance chime: one call-out at a time;
// a kilometre passed while one shows is called out after it, if the readout is then shown.
class clRemainKiloMeter {
public:
    clRemainKiloMeter();
    ~clRemainKiloMeter();
    clRemainKiloMeter(clRemainKiloMeter const&) = delete;
    clRemainKiloMeter& operator=(clRemainKiloMeter const&) = delete;

    // Before the start: follows the distance without calling anything out.
    void UpdateReady();
    void UpdateKilo(bool show);
    void SetAnime(int mode, int start, int count, int km);
    void Update();
    void Draw();
    bool IsActive() const { return m_active; }
    int GetKilo() const { return m_kilo; }
    clSpriteAnime* getAnime() const { return m_anime.get(); }

private:
    std::unique_ptr<clSpriteAnime> m_anime;
    bool m_active = false;
    float m_timer = 0.0f;  // s towards the next counted second
    int m_seconds = 0;
    int m_kilo = 0;  // whole kilometres to the goal last seen
};
