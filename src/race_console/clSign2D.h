#pragma once

#include <memory>

class clSpriteAnime;

// The road-sign warning of the race HUD: the caution sign of the id the engine reports for the
// stretch ahead (red, yellow, blue or the looping exclamation), with the corner-guide sound at
// the sheet's frames of the sign's segment, one cue per update.
class clSign2D {
public:
    static constexpr int SIGN_MAX = 14;

    clSign2D();
    ~clSign2D();
    clSign2D(clSign2D const&) = delete;
    clSign2D& operator=(clSign2D const&) = delete;

    void SetSign(int id);
    void Update();
    void Draw();

    int GetSign() const { return m_sign; }
    int GetLastSoundFrame() const { return m_last_sound_frame; }
    clSpriteAnime* getAnime() const { return m_anime.get(); }

    // The cue frames of a sign id for the colour's first frame f; empty for a hidden id.
    struct stCues {
        int count = 0;
        int frame[6] = {};
    };
    stCues Cues(int id) const;

private:
    int m_blue_frame = 0;
    int m_yellow_frame = 0;
    int m_red_frame = 0;
    int m_exclamation_frame = 0;
    int m_last_sound_frame = 0;  // the frame of the last cue fired; -1 while no sign shows
    int m_sign = 0;              // 0..14
    std::unique_ptr<clSpriteAnime> m_anime;
};
